/*
 * Shows the blocks and polygon meshes reachable from model space as a tree in a modal dialog,
 * where meshes can be shown, hidden or flattened. collectModelStatistics drives it:
 * buildScenegraphTree walks the block records into ScenegraphItem nodes, ScenegraphModel hands
 * them to Qt as raw pointers inside its indexes, and ScenegraphDialog acts on the object id of the
 * selected node. The nodes are a snapshot, so the dialog asks its factory for a new tree when
 * meshes were replaced or found missing. Flattening also needs the way up, from a mesh to its
 * places in model space, which collectModelSpaceTransforms climbs.
 */
#include "kvnScenegraph.h"
#include "IkvnMessages.h"

#include "kvnOCParallel.h"
#include "kvnPolyMeshAlgorithms.h"
#include "kvnPolyMeshCommands.h"
#include "kvnPolyMeshSplit.h"

#include "kvnConversions.h"
#include "kvnRenderSessionsSuspended.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "kvnBlockWalk.h"

#include "OdDbBlockReference.h"
#include "OdDbObjectIterator.h"
#include "OdRxClass.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QtAlgorithms>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <atomic>
#include <unordered_map>

namespace {

QString qs(const OdString& text)
{
  return kvnToQString(text);
}

} // namespace

namespace kvn {
namespace ui {

// The parent is only a back pointer: the item does not enter the parent's children here, so
// whoever makes it must append it as well.
ScenegraphItem::ScenegraphItem(OdDbObjectId objectId, const QString& itemName, const QString& itemType, int itemCount,
                               ScenegraphItem* parentItem)
  : id(objectId), name(itemName), type(itemType), count(itemCount), parent(parentItem)
{
}

// An item owns its children, so deleting one frees its whole subtree, and model indexes that point
// into it must not be used afterwards.
ScenegraphItem::~ScenegraphItem() { qDeleteAll(children); }

QVariant ScenegraphItem::data(int column) const
{
  if (column < 0 || column > 3)
    return QVariant();
  // The root has no object id, which marks it as the source of the column titles; headerData()
  // relies on this.
  if (!id.isValid())
  {
    static const char* const headers[] = {"Type", "Name", "Stats", "Id"};
    return QCoreApplication::translate("kvn::ui::ScenegraphDialog", headers[column]);
  }
  if (column == 0)
    return type;
  if (column == 1)
    return name;
  if (column == 3)
    return qs(id.getHandle().ascii());
  // The Stats column opens the object on each request, so it follows changes made after the tree
  // was built; an object that no longer opens gives an empty cell.
  OdDbObjectPtr object = id.openObject();
  if (object.isNull())
    return QVariant();
  if (kvnDbPolyMesh* mesh = kvnDbPolyMesh::cast(object).get())
  {
    if (!parent)
      return count;
    // The count shown is the parent's, since a mesh item's own stays 1. When model space
    // references a block three times, that block has one item with count 3, and each mesh under it
    // shows 3. Counts of blocks further up are not multiplied in.
    return QStringLiteral("count: %1, vertices: %2, edges: %3, faces: %4, visualization double faces: %5")
      .arg(parent->count)
      .arg(mesh->getVertices().size())
      .arg(mesh->getEdges().size())
      .arg(mesh->getFaces().size())
      .arg(mesh->doesVisualizationDoubleFaces() ? QStringLiteral("true") : QStringLiteral("false"));
  }
  if (OdDbBlockTableRecord* block = OdDbBlockTableRecord::cast(object).get())
  {
    OdDbObjectIdArray ids;
    block->getBlockReferenceIds(ids, true, false);
    const int direct = int(ids.size());
    ids.clear();
    block->getBlockReferenceIds(ids, false, false);
    return QStringLiteral("direct references count: %1, indirect references count: %2").arg(direct).arg(ids.size());
  }
  return count;
}

ScenegraphModel::~ScenegraphModel() = default;

// Fetches the item through the data role Qt::UserRole + 1, which ScenegraphModel::data() answers
// with the item's address, so this also works for an index of a proxy model that forwards data.
// Null for an invalid index.
ScenegraphItem* ScenegraphModel::itemOf(const QModelIndex& index)
{
  if (!index.isValid())
    return nullptr;
  QVariant value = index.data(Qt::UserRole + 1);
  if (value.userType() != QMetaType::VoidStar)
    value.convert(QMetaType::VoidStar);
  return static_cast<ScenegraphItem*>(value.value<void*>());
}

QModelIndex ScenegraphModel::index(int row, int column, const QModelIndex& parent) const
{
  // hasIndex checks row and column against rowCount() and columnCount(), so child() is asked for
  // existing rows only.
  if (!hasIndex(row, column, parent))
    return QModelIndex();
  ScenegraphItem* parentItem = parent.isValid() ? static_cast<ScenegraphItem*>(parent.internalPointer()) : m_root.get();
  ScenegraphItem* child = parentItem ? parentItem->child(row) : nullptr;
  // The item's address travels in the index; parent(), rowCount() and data() cast it back, so
  // nothing but a ScenegraphItem may be stored there.
  return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex ScenegraphModel::parent(const QModelIndex& child) const
{
  if (!child.isValid())
    return QModelIndex();
  ScenegraphItem* p = static_cast<ScenegraphItem*>(child.internalPointer())->parentItem();
  // The root is never shown and has no index, so its children report an invalid parent, which Qt
  // takes as the top level.
  if (!p || p == m_root.get())
    return QModelIndex();
  // Column 0 is required here: rowCount() gives children to the first column only, and Qt compares
  // parent indexes with their column.
  return createIndex(p->row(), 0, p);
}

int ScenegraphModel::rowCount(const QModelIndex& parent) const
{
  if (parent.column() > 0)
    return 0;
  if (parent.isValid())
    return static_cast<ScenegraphItem*>(parent.internalPointer())->childCount();
  return m_root ? m_root->childCount() : 0;
}

// Without a root the top level has no columns either, so an unfilled model is simply empty.
int ScenegraphModel::columnCount(const QModelIndex& parent) const { return parent.isValid() || m_root ? 4 : 0; }

QVariant ScenegraphModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid())
    return QVariant();
  ScenegraphItem* item = static_cast<ScenegraphItem*>(index.internalPointer());
  if (role == Qt::UserRole + 1)
    return QVariant::fromValue(static_cast<void*>(item));
  if (role == Qt::DisplayRole)
    return item->data(index.column());
  return QVariant();
}

QVariant ScenegraphModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (m_root && orientation == Qt::Horizontal && role == Qt::DisplayRole)
    return m_root->data(section);
  return QVariant();
}

Qt::ItemFlags ScenegraphModel::flags(const QModelIndex& index) const
{
  return index.isValid() ? QAbstractItemModel::flags(index) : Qt::NoItemFlags;
}

ScenegraphDialog::ScenegraphDialog(const QString& title, QWidget* parent) : QDialog(parent)
{
  setModal(true);
  setWindowTitle(title);
  setupUi();
  connectSignals();
}

ScenegraphDialog::~ScenegraphDialog()
{
  // The handlers capture this, while the buttons are child widgets that the base class deletes
  // after this body has run. Cutting the connections here keeps a late signal from reaching a
  // half-destroyed dialog.
  for (const QMetaObject::Connection& c : connections)
    disconnect(c);
  connections.clear();
  modelFactory = nullptr;
}

void ScenegraphDialog::setupUi()
{
  // The layout belongs to the dialog, the buttons are its child widgets and the rows join the
  // layout at the end, so Qt's parent ownership frees them all and nothing is deleted by hand.
  mainLayout = new QVBoxLayout(this);
  const auto button = [this](QHBoxLayout* row, const char* text) {
    QPushButton* b = new QPushButton(tr(text), this);
    row->addWidget(b);
    return b;
  };
  expandLayout = new QHBoxLayout;
  expandAllButton = button(expandLayout, "Expand all");
  collapseAllButton = button(expandLayout, "Collapse all");
  treeLayout = new QHBoxLayout;
  treeView = new QTreeView(this);
  treeLayout->addWidget(treeView);
  visibilityLayout = new QHBoxLayout;
  showSelectedButton = button(visibilityLayout, "Show selected");
  hideSelectedButton = button(visibilityLayout, "Hide selected");
  showUnselectedButton = button(visibilityLayout, "Show unselected");
  hideUnselectedButton = button(visibilityLayout, "Hide unselected");
  showAllButton = button(visibilityLayout, "Show all");
  flattenLayout = new QHBoxLayout;
  flatBlockButton = button(flattenLayout, "Flat block and merge polymeshes");
  flatBlockByMaterialButton = button(flattenLayout, "Flat block and merge polymeshes by material");
  // The other button already gives one mesh per material.
  flatBlockByMaterialButton->setEnabled(false);
  flatBlockByMaterialButton->setToolTip(tr("\"Flat block and merge polymeshes\" already merges by material."));
  closeLayout = new QHBoxLayout;
  closeButton = button(closeLayout, "Close");
  for (QHBoxLayout* row : {expandLayout, treeLayout, visibilityLayout, flattenLayout, closeLayout})
    mainLayout->addLayout(row);
}

void ScenegraphDialog::connectSignals()
{
  const auto on = [this](QPushButton* b, std::function<void()> f) {
    // The button is also the context object, so a connection ends with its button at the latest;
    // the handle is kept for the destructor.
    connections.append(connect(b, &QPushButton::clicked, b, [f] { f(); }));
  };
  on(closeButton, [this] {
    // Set before closing because showModal() returns it; closing the window by other means leaves
    // the value as it was.
    result = 2;
    close();
  });
  on(expandAllButton, [this] { treeView->expandAll(); });
  on(collapseAllButton, [this] { treeView->collapseAll(); });
  on(showSelectedButton, [this] { showSelected(); });
  on(hideSelectedButton, [this] { hideSelected(); });
  on(showUnselectedButton, [this] { showUnselected(); });
  on(hideUnselectedButton, [this] { hideUnselected(); });
  on(showAllButton, [this] { showAll(); });
  on(flatBlockButton, [this] { flatBlockAndMergePolymeshes(); });
}

// The model stays the caller's: the dialog keeps a plain pointer, so the model, or the one the
// factory puts in its place, must live until this returns. With an empty factory the tree is not
// rebuilt after a change.
int ScenegraphDialog::showModal(ScenegraphModel* model, ModelFactory modelFactory)
{
  std::unique_ptr<ScenegraphDialog> dialog(new ScenegraphDialog(QString(), nullptr));
  dialog->modelFactory = std::move(modelFactory);
  dialog->setModel(model);
  kvnRunModalDialog(dialog.get());
  return dialog->result;
}

void ScenegraphDialog::setModel(ScenegraphModel* newModel)
{
  model = newModel;
  // A new model brings a new selection model, so after a rebuild nothing is selected and
  // selectionModel() must be asked for again.
  treeView->setModel(model);
  treeView->setSelectionMode(QAbstractItemView::SingleSelection);
}

OdDbObjectId ScenegraphDialog::currentObject() const
{
  QItemSelectionModel* selection = treeView->selectionModel();
  // Qt can keep a current index after the selection is cleared, so the selection is checked first.
  // A null id tells the callers that nothing is selected.
  if (!selection || !selection->hasSelection())
    return OdDbObjectId();
  ScenegraphItem* item = ScenegraphModel::itemOf(selection->currentIndex());
  return item ? item->objectId() : OdDbObjectId();
}

void ScenegraphDialog::report(const QString& text) const
{
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(text), 0);
}

void ScenegraphDialog::refreshDisplay(OdDbDatabase* db)
{
  if (IkvnViewSystem* views = getViewSystem())
    views->refreshDatabaseViews(db);
}

int ScenegraphDialog::setSelected(bool visible)
{
  const OdDbObjectId id = currentObject();
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(id.openObject());
  // Nothing selected and a selected block both end here; the result is the number of meshes
  // changed, 0 or 1.
  if (mesh.isNull())
    return 0;
  mesh->upgradeOpen();
  mesh->setVisibility(visible ? OdDb::kVisible : OdDb::kInvisible, true);
  OdDbDatabase* db = mesh->database();
  // The mesh, open for write, is let go before the redraw reads it; its database was fetched
  // beforehand for that reason.
  mesh.release();
  refreshDisplay(db);
  return 1;
}

int ScenegraphDialog::showSelected() { return setSelected(true); }
int ScenegraphDialog::hideSelected() { return setSelected(false); }

// The current mesh (when there is one) gets the opposite of visible, every other mesh of the tree visible.
int ScenegraphDialog::setOthers(const OdDbObjectId& current, bool visible, int* skipped)
{
  int missing = 0, changed = 0;
  OdDbDatabase* db = nullptr;
  // A null current, as showAll() passes, skips this step and leaves no mesh out of the walk. A
  // current object that is not a mesh ends the call before anything changes, and skipped keeps the
  // caller's value.
  if (!current.isNull())
  {
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(current.openObject());
    if (mesh.isNull())
      return 0;
    mesh->upgradeOpen();
    mesh->setVisibility(visible ? OdDb::kInvisible : OdDb::kVisible, true);
    db = mesh->database();
    ++changed;
  }
  std::vector<ScenegraphItem*> stack;
  if (model && model->rootItem())
    stack.push_back(model->rootItem().get());
  while (!stack.empty())
  {
    ScenegraphItem* item = stack.back();
    stack.pop_back();
    // Children are pushed before the checks below, so the contents of a block are reached although
    // the block's own item is passed over. A mesh whose block stands under two parents is visited
    // twice: it gets the same visibility again and adds 2 to changed.
    for (ScenegraphItem* child : item->children)
      stack.push_back(child);
    const OdDbObjectId id = item->objectId();
    // The type text must equal the class name that buildScenegraphTree() stores in mesh items, or
    // no mesh would be found here.
    if (!id.isValid() || id == current || item->type != QLatin1String("kvnDbPolyMesh"))
      continue;
    // A mesh erased since the tree was made is passed over and counted.
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(id.openObject(OdDb::kForWrite));
    if (mesh.isNull())
    {
      ++missing;
      continue;
    }
    mesh->setVisibility(visible ? OdDb::kVisible : OdDb::kInvisible, true);
    db = mesh->database();
    ++changed;
  }
  if (skipped)
    *skipped = missing;
  if (missing)
    report(tr("%1 meshes of the tree no longer exist and were left out.").arg(missing));
  if (db)
    refreshDisplay(db);
  // Comes last, because the factory frees the items the walk has used.
  if (missing && modelFactory)
    setModel(modelFactory());
  return changed;
}

int ScenegraphDialog::showUnselected(int* skipped)
{
  const OdDbObjectId current = currentObject();
  // Without a selection this must stop: a null current would make setOthers() treat the whole tree
  // as unselected.
  return current.isNull() ? 0 : setOthers(current, true, skipped);
}

int ScenegraphDialog::hideUnselected(int* skipped)
{
  const OdDbObjectId current = currentObject();
  return current.isNull() ? 0 : setOthers(current, false, skipped);
}

int ScenegraphDialog::showAll(int* skipped) { return setOthers(OdDbObjectId(), true, skipped); }

bool ScenegraphDialog::flatBlockAndMergePolymeshes()
{
  QItemSelectionModel* selection = treeView->selectionModel();
  if (!selection || !selection->hasSelection())
    return false;
  // Lives until the function returns, so it spans the transaction, the rebuild of the tree and the
  // redraw.
  kvnRenderSessionsSuspended suspended;
  const OdDbObjectId id = currentObject();
  OdDbDatabase* db = nullptr;
  {
    // Opened only to learn the database the transaction needs; the inner scope closes the mesh
    // again before the transaction starts.
    kvnDbPolyMeshPtr probe = kvnDbPolyMesh::cast(id.openObject());
    if (probe.isNull())
      return false;
    db = probe->database();
  }
  try
  {
    kvnTransactionScope transaction(db);
    // Opened inside the transaction, so it is closed before an abort puts it back.
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(id.safeOpenObject());
    // A mesh without per-face materials comes back as the only part, the source itself, so the
    // source may be erased only after the merge has read it.
    const std::vector<kvnDbPolyMeshPtr> parts = kvn::polymesh::algorithm::splitPolyMeshByMaterial(mesh);
    const std::vector<std::vector<OdGeMatrix3d>> placements =
      collectModelSpaceTransforms(OdDbEntityPtr(mesh.get()), mesh->getTransformation());
    // Counts the placements over all lists: a block referenced twice from model space gives two
    // lists of one matrix, so 2. The sum is atomic because the loop adds to it in parallel.
    std::atomic<int> n(0);
    kvnParallelFor(0, int(placements.size()), [&](int i) { n += int(placements[i].size()); }, 64);
    std::vector<kvnDbPolyMeshPtr> merged = kvn::polymesh::algorithm::mergePolyMeshes(parts, placements, n.load());
    kvnParallelFor(0, int(merged.size()), [&](int i) { merged[i]->setupVisualization(true, true); }, 2);
    // The placements lead into model space, so the merged meshes go there, whichever block held
    // the source. Erasing the source removes it from its block, and so from each reference to that
    // block.
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    mesh->upgradeOpen();
    mesh->erase(true);
    for (const kvnDbPolyMeshPtr& m : merged)
      space->appendOdDbEntity(m);
    merged.clear();
    space.release();
    mesh.release();
    transaction.end();
  }
  catch (const OdError& error)
  {
    // Leaving the try block before end() drops the transaction uncommitted, so the source mesh is
    // back in place. The tree still matches the drawing and is not rebuilt. Exceptions other than
    // OdError pass on to the caller.
    report(tr("The mesh could not be flattened: %1").arg(error.description().toQString()));
    return false;
  }
  // Done after the commit, so that the new tree lists the merged meshes and no longer the erased
  // one.
  if (modelFactory)
    setModel(modelFactory());
  refreshDisplay(db);
  return true;
}

} // namespace ui
} // namespace kvn

// Climbs from one reference to the block that holds it, then to the references of that block,
// until model space is reached. Each path that arrives adds one matrix to list; T is the placement
// gathered below this reference.
void collectReferenceTransforms(const OdDbObjectId& referenceId, const OdGeMatrix3d& T, std::vector<OdGeMatrix3d>& list,
                                const OdDbObjectId& modelSpaceId, int depth)
{
  if (depth > kvnBlockWalkDepthLimit)
    return;
  OdDbBlockReferencePtr reference = OdDbBlockReference::cast(referenceId.openObject());
  if (reference.isNull())
    return;
  // The outer transform stands on the left, so the inner one applies first. If the inner reference
  // moves x by 2 and the outer one scales by 10, a point at x = 1 goes to 3 and then to 30; the
  // other order would give 12.
  const OdGeMatrix3d placed = reference->blockTransform() * T;
  // The only place that adds to list: a path that ends in a block without references leaves
  // nothing behind.
  if (reference->ownerId() == modelSpaceId)
  {
    list.push_back(placed);
    return;
  }
  OdDbBlockTableRecordPtr owner = OdDbBlockTableRecord::cast(reference->ownerId().openObject());
  if (owner.isNull())
    return;
  // A chain through a block already on it places a block inside itself,
  // which no drawing shows; the chains count against the view's budget.
  const OdDbBlockExpansion expansion(owner);
  // The expansion object stays alive through the loop below, so the owner counts as being on the
  // chain for as long as the recursion is above it.
  if (!expansion.entered())
    return;
  OdDbObjectIdArray ids;
  owner->getBlockReferenceIds(ids, true, false);
  for (const OdDbObjectId& id : ids)
  {
    if (!OdDbNestedDrawBudget::take())
      break;
    collectReferenceTransforms(id, placed, list, modelSpaceId, depth + 1);
  }
}

// Gives one inner list per direct reference to the mesh's block, with a matrix per path from there
// to model space. The result is empty when the mesh has no database or its owner does not open as
// a block.
std::vector<std::vector<OdGeMatrix3d>> collectModelSpaceTransforms(OdDbEntityPtr mesh, const OdGeMatrix3d& T0)
{
  std::vector<std::vector<OdGeMatrix3d>> result;
  OdDbDatabase* db = mesh->database();
  if (!db)
    return result;
  const OdDbObjectId modelSpace = db->getModelSpaceId();
  if (mesh->ownerId() == modelSpace)
  {
    // A mesh lying in model space itself has exactly one placement, its own transform.
    result.push_back({T0});
    return result;
  }
  OdDbBlockTableRecordPtr owner = OdDbBlockTableRecord::cast(mesh->ownerId().openObject());
  if (owner.isNull())
    return result;
  // Must exist before the climb starts, as collectReferenceTransforms() draws on it through the
  // static take().
  const OdDbNestedDrawBudget budget(owner.get());
  const OdDbBlockExpansion expansion(owner);
  if (!expansion.entered())
    return result;
  OdDbObjectIdArray ids;
  owner->getBlockReferenceIds(ids, true, false);
  // Sized first, so that result[i] belongs to ids[i]; a reference from which no path reaches model
  // space keeps an empty list.
  result.resize(ids.size());
  for (unsigned int i = 0; i < ids.size(); ++i)
    collectReferenceTransforms(ids[i], T0, result[i], modelSpace);
  return result;
}

void buildScenegraphTree(const OdDbObjectId& modelSpaceId, const OdDbBlockTableRecord* modelSpace,
                         std::shared_ptr<kvn::ui::ScenegraphModel>& model,
                         std::shared_ptr<kvn::ui::ScenegraphItem>& root)
{
  using kvn::ui::ScenegraphItem;
  // On a rebuild the caller's old model is let go before the old root, so the items outlive the
  // model whose indexes point at them.
  model = std::make_shared<kvn::ui::ScenegraphModel>();
  root = std::make_shared<ScenegraphItem>();
  const QString blockType = QStringLiteral("AcDbBlockTableRecord");
  const QString meshType = qs(kvnDbPolyMesh::desc()->name());
  // Model space is the root's only child and thus the one top-level row; the root itself only
  // supplies the column titles.
  ScenegraphItem* space = new ScenegraphItem(modelSpaceId, qs(modelSpace->getName()), blockType, 1, root.get());
  root->appendChild(space);
  const OdDbNestedDrawBudget budget(modelSpace);
  std::vector<std::pair<ScenegraphItem*, OdDbObjectId>> stack{{space, modelSpaceId}};
  while (!stack.empty())
  {
    const auto popped = stack.back();
    stack.pop_back();
    // A block is expanded under each of its parents, but never inside itself;
    // below the blocks model space references, the nodes count against the
    // view's budget.
    int depth = -2;
    bool within = false;
    for (ScenegraphItem* up = popped.first; up; up = up->parentItem())
    {
      // Starting at -2 cancels the item itself and the hidden root: model space comes out as 0 and
      // a block it references as 1.
      ++depth;
      // The item's own id is left out, as it would always match. If A holds B and B refers to A,
      // the inner A still gets an item, but it finds A above itself and is not expanded.
      within = within || (up != popped.first && up->id == popped.second);
    }
    if (within || depth >= kvnBlockWalkDepthLimit)
      continue;
    // One map per expanded item, so repeated references merge only within the same parent. It
    // starts with the block itself, so a direct reference to itself raises its own count and adds
    // no child.
    std::unordered_map<OdDbStub*, ScenegraphItem*> seen{{popped.second, popped.first}};
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(popped.second.openObject());
    if (block.isNull())
      continue;
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done() && OdDbNestedDrawBudget::take(depth); it->step())
    {
      OdDbEntityPtr entity = OdDbEntity::cast(it->objectId().openObject());
      if (entity.isNull())
        continue;
      if (entity->isKindOf(kvnDbPolyMesh::desc()))
        popped.first->appendChild(new ScenegraphItem(entity->objectId(), QString(), meshType, 1, popped.first));
      else if (OdDbBlockReference* reference = OdDbBlockReference::cast(entity).get())
      {
        const OdDbObjectId inner = reference->blockTableRecord();
        const auto at = seen.find(inner);
        if (at != seen.end())
        {
          ++at->second->count;
          continue;
        }
        OdDbBlockTableRecordPtr innerBlock = OdDbBlockTableRecord::cast(inner.openObject());
        // A block that does not open still gets an item, with an empty name; when its turn comes
        // on the stack, it is left without children.
        ScenegraphItem* item = new ScenegraphItem(inner, innerBlock.isNull() ? QString() : qs(innerBlock->getName()),
                                                  blockType, 1, popped.first);
        popped.first->appendChild(item);
        seen.emplace(inner, item);
        stack.emplace_back(item, inner);
      }
    }
  }
  // Handed over only when the tree is complete, so a view cannot meet rows that were added without
  // the insert signals Qt expects.
  model->setRootItem(root);
}

void collectModelStatistics(OdEdCommandContext* pCmdCtx)
{
  // Returns quietly without a context or services, and below without a database or user IO; a
  // context of the wrong class throws instead.
  if (!pCmdCtx || !IkvnServices::instance())
    return;
  OdDbCommandContextPtr ctx = OdDbCommandContext::cast(pCmdCtx);
  if (ctx.isNull())
    throw OdError_NotThatKindOfClass(pCmdCtx->isA(), OdDbCommandContext::desc());
  OdDbDatabase* db = ctx->database();
  if (!db || !pCmdCtx->userIO())
    return;
  pCmdCtx->userIO()->putString(
    OdString::fromQString(QCoreApplication::translate("kvnPolyMeshCommands", "Starting collecting model statistics")));
  const OdDbObjectId spaceId = db->getModelSpaceId();
  // These hold the tree for the whole run of the dialog, which gets only raw pointers. Each call
  // of build replaces both, so a model or item pointer from before the call must not be used after
  // it.
  std::shared_ptr<kvn::ui::ScenegraphModel> model;
  std::shared_ptr<kvn::ui::ScenegraphItem> root;
  // Model space is opened for each build only: a flatten writes to it meanwhile.
  const auto build = [&]() -> kvn::ui::ScenegraphModel* {
    OdDbBlockTableRecordPtr space = spaceId.safeOpenObject();
    buildScenegraphTree(spaceId, space, model, root);
    return model.get();
  };
  build();
  kvn::ui::ScenegraphDialog::showModal(model.get(), build);
}
