/*
 * Presents a tree of representation nodes to Qt views and carries check-box clicks and name edits
 * back into the nodes, the drawing's working selection set and the IFC instances. Each index holds
 * a raw node pointer, so it is good only as long as its node lives. A click enters through a
 * delegate callback, which opens a ClickScope, lets runClick change the row and the rows below in
 * silence, then recomputes the mixed states above. Structural changes either swap nodes between
 * the two layout signals or report an append through notifyNodesChanged. The row cache answers
 * node-to-index lookups; its waiting appends must be taken in before the rows of a parent move.
 */
#include "kvnBimVisProjectTreeModel.h"

#include "kvnBimConsoleOps.h"
#include "kvnIBimModule.h"
#include "kvnSelectionHandOver.h"
#include "kvnTristateDelegate.h"

#include "IkvnGraphics.h"
#include "OdDAIModel.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdError.h"

#include <QObject>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

using kvn::ifc::model::RepresentationNode;

namespace
{
// Nodes without an entity carry a null id, and an entity may have been erased since the tree was
// built, so both are ruled out before an id is opened or put into a selection set.
bool isLive(const OdDbObjectId& id) { return !id.isNull() && !id.isErased(); }

// Suspends the render sessions and brackets a transaction for the life of the object.
class ClickScope
{
public:
  // Rendering is suspended before the transaction starts, and the destructor undoes the two in
  // reverse order, so the sessions do not resume while the transaction is still open.
  explicit ClickScope(OdDbDatabase* database) : m_database(database)
  {
    if (IkvnGraphics* app = kvnFindService<IkvnGraphics>())
      app->suspendRenderSessions();
    m_database->startTransaction();
  }
  // Runs on a normal return and while an exception unwinds, so the suspend and the transaction
  // start each get their counterpart.
  ~ClickScope()
  {
    m_database->endTransaction();
    if (IkvnGraphics* app = kvnFindService<IkvnGraphics>())
      app->resumeRenderSessions();
    // Comes last, when the transaction is closed and rendering is on again, so the redraw shows
    // the finished state.
    kvn::bim::ops::updateViews(m_database);
  }
  // A copy would end the transaction and resume the sessions a second time.
  ClickScope(const ClickScope&) = delete;
  ClickScope& operator=(const ClickScope&) = delete;

private:
  // Not owned; the database must outlive the scope.
  OdDbDatabase* m_database;
};
} // namespace

// The text is translated at the first call and then kept. Groups are recognised by comparing their
// type with it, so it must not change while a tree holds a group.
const OdString& kvnBimVisProjectTreeModel::projectsGroupType()
{
  static const OdString text = OdString::fromQString(QObject::tr("Projects"));
  return text;
}

kvnBimVisProjectTreeModel::kvnBimVisProjectTreeModel(OdDbDatabase* database,
                                                     std::shared_ptr<kvnIBimRepresentationTree> tree, QObject* parent)
  : QAbstractItemModel(parent), m_tree(std::move(tree)), m_database(database)
{
  // The members are tested rather than the parameters, because tree has already been moved from at
  // this point.
  if (!m_database || !m_tree)
    throw OdError(eNullPtr);
  // Both callbacks capture this, so neither delegate may report a click once the model is gone.
  m_visibilityDelegate = new kvnTristateDelegate(
      [this](const QModelIndex& index, Qt::CheckState state) { onVisibilityCheckChanged(index, state); }, this);
  m_selectionDelegate = new kvnTristateDelegate(
      [this](const QModelIndex& index, Qt::CheckState state) { onSelectionCheckChanged(index, state); }, this);
}

kvnBimVisProjectTreeModel::~kvnBimVisProjectTreeModel() = default;

// An invalid index stands for the hidden root, as Qt uses it for the top level. The result is null
// when the tree has no root.
kvnIBimRepresentationNode* kvnBimVisProjectTreeModel::nodeOf(const QModelIndex& index) const
{
  if (index.isValid())
    return static_cast<kvnIBimRepresentationNode*>(index.internalPointer());
  return m_tree->getRoot().get();
}

QModelIndex kvnBimVisProjectTreeModel::index(int row, int column, const QModelIndex& parent) const
{
  // hasIndex checks row and column against rowCount and columnCount, so getChild is asked for
  // existing rows only.
  if (!hasIndex(row, column, parent))
    return QModelIndex();
  kvnIBimRepresentationNode* owner = nodeOf(parent);
  if (!owner)
    return QModelIndex();
  const std::shared_ptr<kvnIBimRepresentationNode> child = owner->getChild(row);
  return child ? createIndex(row, column, child.get()) : QModelIndex();
}

QModelIndex kvnBimVisProjectTreeModel::parent(const QModelIndex& index) const
{
  if (!index.isValid())
    return QModelIndex();
  // Top-level nodes have the tree's root as parent, and the root has no index of its own, so they
  // report an invalid parent.
  const std::shared_ptr<kvnIBimRepresentationNode> up = nodeOf(index)->getParent();
  if (!up || up == m_tree->getRoot())
    return QModelIndex();
  // Column 0 by Qt's convention: children hang below the first column, which rowCount relies on
  // too.
  return createIndex(up->row(), 0, up.get());
}

int kvnBimVisProjectTreeModel::rowCount(const QModelIndex& parent) const
{
  if (parent.column() > 0)
    return 0;
  kvnIBimRepresentationNode* node = nodeOf(parent);
  return node ? node->getChildrenCount() : 0;
}

int kvnBimVisProjectTreeModel::columnCount(const QModelIndex& parent) const
{
  kvnIBimRepresentationNode* node = nodeOf(parent);
  // Without a root the four columns (type, selection, visibility, name) are still reported.
  return node ? node->getColumnCount() : 4;
}

QVariant kvnBimVisProjectTreeModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid())
    return QVariant();
  kvnIBimRepresentationNode* node = nodeOf(index);
  if (role == NodePointerRole)
    return QVariant::fromValue(static_cast<void*>(node));
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return node->getData(index.column());
  return QVariant();
}

bool kvnBimVisProjectTreeModel::setCheck(kvnIBimRepresentationNode* node, int column, int s)
{
  // A partly checked click counts as checked.
  const Qt::CheckState t = s == Qt::PartiallyChecked ? Qt::Checked : Qt::CheckState(s);
  // Qt's states are 0 unchecked, 1 partly checked and 2 checked, so s = 1 is stored as 2. Below, s
  // is compared with unchecked only, which the conversion leaves alone.
  const OdDbObjectId instance = node->getReprInstId();
  if (column == 2)
  {
    node->setVisible(t);
    // Hiding also switches the entity's highlight off. The live test must come first, since a null
    // or erased id cannot be opened.
    if (s == Qt::Unchecked && isLive(instance))
      OdDbEntity::cast(instance.openObject(OdDb::kForRead))->highlight(false);
    return true;
  }
  node->setSelected(t);
  return updateSelectionSet(instance, t);
}

bool kvnBimVisProjectTreeModel::updateSelectionSet(const OdDbObjectId& instance, Qt::CheckState t)
{
  // Inside a click the set that runClick stored is used, which spares one lookup per row.
  OdDbSelectionSetPtr set = m_inClick ? m_clickSet : kvn::bim::ops::workingSelectionSet(m_database);
  if (set.isNull())
    return false;
  // A node without a live entity has nothing to add or remove but still counts as done, so setData
  // goes on to notify the views.
  if (isLive(instance))
  {
    // The membership tests keep an entity from being added twice or removed when absent. A click
    // below a mixed parent meets rows that already have the wanted state.
    if (t == Qt::Checked && !set->isMember(instance))
      set->append(instance);
    else if (t == Qt::Unchecked && set->isMember(instance))
      set->remove(instance);
  }
  return true;
}

bool kvnBimVisProjectTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (!index.isValid())
    return false;
  const int column = index.column();
  // Column 2 is taken in the edit role only, columns 1 and 3 in any role; column 0, the type, is
  // refused.
  if (!(column == 2 && role == Qt::EditRole) && column != 1 && column != 3)
    return false;
  kvnIBimRepresentationNode* node = nodeOf(index);
  if (!node)
    return false;
  if (column == 3)
  {
    const QString text = value.toString();
    node->setName(OdString::fromQString(text));
    OdDAI::ApplicationInstancePtr ifc = node->getDAIObjId().openObject();
    // The node takes the new name in any case. The IFC attribute is written only where the
    // instance opens and its "name" tests as set.
    if (!ifc.isNull() && ifc->testAttr("name"))
    {
      OdDAI::Model* model = ifc->owningModel();
      // A model opened read-only has to be promoted before putAttr can write to it.
      if (model && model->mode() == OdDAI::Model::kReadOnly)
        model->promoteModelToReadWrite();
      ifc->putAttr("name", OdRxValue(OdString::fromQString(text)));
    }
  }
  else
  {
    const int s = value.toInt();
    if (!setCheck(node, column, s))
      return false;
    // Hiding deselects.
    if (column == 2 && s == Qt::Unchecked)
      setData(index.sibling(index.row(), 1), value, role);
  }
  // During a click runClick sends one refresh at the end instead of a signal per row.
  if (!m_inClick)
    emit dataChanged(index, index, {role});
  return true;
}

// setData's hiding with its deselection, with one open of the entity.
void kvnBimVisProjectTreeModel::hideRow(kvnIBimRepresentationNode* node)
{
  node->hideAndDeselect();
  updateSelectionSet(node->getReprInstId(), Qt::Unchecked);
}

// Walks the subtree parent first, one call level per tree level. The result of setCheck is
// ignored, so a row that reports false does not stop the rows after it.
void kvnBimVisProjectTreeModel::setCheckBelow(kvnIBimRepresentationNode* node, int column, int s)
{
  for (const std::shared_ptr<kvnIBimRepresentationNode>& child : node->getChildren())
  {
    if (!child)
      continue;
    if (column == 2 && s == Qt::Unchecked)
      hideRow(child.get());
    else
      setCheck(child.get(), column, s);
    setCheckBelow(child.get(), column, s);
  }
}

QVariant kvnBimVisProjectTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QVariant();
  return RepresentationNode::getHeadearData(section);
}

Qt::ItemFlags kvnBimVisProjectTreeModel::flags(const QModelIndex& index) const
{
  if (!index.isValid())
    return Qt::NoItemFlags;
  // The base class makes the row enabled and selectable; nodes that carry an IFC id can be edited
  // as well.
  Qt::ItemFlags f = QAbstractItemModel::flags(index);
  if (!nodeOf(index)->getDAIObjId().isNull())
    f |= Qt::ItemIsEditable;
  return f;
}

namespace
{
// Multiplicative hashing, the product's high half taken first: the low bits
// of aligned pointers are alike, and only high bits of the product see every
// bit of the pointer.
std::size_t homeSlot(const void* key, std::size_t mask)
{
  // mask must be the table size less one, with the size a power of two. With 64 slots the mask is
  // 63, and the slot is bits 32 to 37 of the product.
  const std::uint64_t h = std::uint64_t(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
  return std::size_t((h >> 32) | (h << 32)) & mask;
}
} // namespace

void kvnBimVisProjectTreeModel::RowCache::clear()
{
  // The slots are emptied but the table keeps its size, so a rebuild of a similar tree need not
  // grow it again.
  std::fill(m_slots.begin(), m_slots.end(), Slot{nullptr, 0});
  m_size = 0;
  m_runs.clear();
}

std::size_t kvnBimVisProjectTreeModel::RowCache::size()
{
  // Counting takes the waiting appends in first, since duplicates among them show only when they
  // enter the table.
  takeAppended();
  return m_size;
}

// Linear probing: returns the node's slot, or the empty slot where it would go. The loop ends
// because reserve leaves at least a quarter of the slots free. The table must not be empty, as a
// size of 0 would wrap the mask. Nodes are not taken out singly, so no probe chain is broken.
std::size_t kvnBimVisProjectTreeModel::RowCache::slotOf(const kvnIBimRepresentationNode* node) const
{
  const std::size_t mask = m_slots.size() - 1;
  std::size_t i = homeSlot(node, mask);
  while (m_slots[i].node && m_slots[i].node != node)
    i = (i + 1) & mask;
  return i;
}

int kvnBimVisProjectTreeModel::RowCache::rowOf(const kvnIBimRepresentationNode* node)
{
  takeAppended();
  // The size test also covers a table that has no slots yet, which slotOf could not handle.
  if (!m_size || !node)
    return -1;
  const Slot& slot = m_slots[slotOf(node)];
  return slot.node ? slot.row : -1;
}

void kvnBimVisProjectTreeModel::RowCache::assign(kvnIBimRepresentationNode* node, int row)
{
  // Waiting appends go in first, so the row given here replaces theirs and not the other way
  // round. reserve must precede put, which does not grow the table.
  takeAppended();
  reserve(1);
  put(Slot{node, row}, true);
}

void kvnBimVisProjectTreeModel::RowCache::put(const Slot& slot, bool replace)
{
  // A null node marks an empty slot, so it cannot be stored as a key.
  if (!slot.node)
    return;
  Slot& at = m_slots[slotOf(slot.node)];
  if (at.node && !replace)
    return;
  if (!at.node)
    ++m_size;
  at = slot;
}

void kvnBimVisProjectTreeModel::RowCache::reserve(std::size_t count)
{
  // The table may fill to three quarters. With 64 slots, 48 nodes pass (192 <= 192), and the 49th
  // (196 > 192) grows it to 256.
  if ((m_size + count) * 4 <= m_slots.size() * 3)
    return;
  // Growth is fourfold, with at least 64 slots, then doubles until the batch fits. For 1000 nodes
  // into an empty table, 64 doubles up to 2048, since 1024 * 3 = 3072 is still below 4000.
  std::size_t room = std::max<std::size_t>(64, m_slots.size() * 4);
  while ((m_size + count) * 4 > room * 3)
    room *= 2;
  std::vector<Slot> old(room, Slot{nullptr, 0});
  old.swap(m_slots);
  // put counts each node again as it is rehashed, so the size starts from zero.
  m_size = 0;
  for (const Slot& slot : old)
    if (slot.node)
      put(slot, true);
}

void kvnBimVisProjectTreeModel::RowCache::append(const std::shared_ptr<kvnIBimRepresentationNode>& parent, int row)
{
  // Consecutive rows of the same parent extend the last run: appends at rows 5, 6 and 7 leave one
  // run from 5 to 7. The run holds the parent by shared pointer, so it can still be read later.
  if (!m_runs.empty() && m_runs.back().parent == parent && m_runs.back().last + 1 == row)
    ++m_runs.back().last;
  else
    m_runs.push_back(Run{parent, row, row});
}

// A node appended twice keeps its first row, as the table would have taken
// the appends one by one.
void kvnBimVisProjectTreeModel::RowCache::takeAppended()
{
  if (m_runs.empty())
    return;
  std::size_t count = 0;
  // An upper bound, since a node may be in the table already. Reserving for the whole batch lets
  // the puts below run without growth.
  for (const Run& run : m_runs)
    count += std::size_t(run.last - run.first + 1);
  reserve(count);
  for (const Run& run : m_runs)
  {
    const kvnIBimRepresentationNode::Children& children = run.parent->getChildren();
    // The children are read now, not when they were appended, so a run is cut off where its parent
    // has fewer children by this time.
    const int end = std::min(run.last + 1, int(children.size()));
    for (int row = run.first; row < end; ++row)
      put(Slot{children[std::size_t(row)].get(), row}, false);
  }
  m_runs.clear();
}

void kvnBimVisProjectTreeModel::rebuildIndexCache()
{
  m_indexCache.clear();
  // The remembered parent vouches for a cache that has just been emptied, so it goes with it.
  m_lastAppendParent = nullptr;
  const std::shared_ptr<kvnIBimRepresentationNode> root = m_tree->getRoot();
  if (!root)
    return;
  // An explicit stack keeps a deep tree off the call stack. The visiting order does not matter, as
  // each node is stored with its own row. The root itself is not stored.
  std::vector<std::pair<QModelIndex, kvnIBimRepresentationNode*>> stack{{QModelIndex(), root.get()}};
  while (!stack.empty())
  {
    const std::pair<QModelIndex, kvnIBimRepresentationNode*> top = stack.back();
    stack.pop_back();
    const int count = top.second->getChildrenCount();
    for (int i = 0; i < count; ++i)
    {
      const std::shared_ptr<kvnIBimRepresentationNode> child = top.second->getChild(i);
      if (!child)
        continue;
      const QModelIndex at = createIndex(i, 0, child.get());
      stack.emplace_back(at, child.get());
      m_indexCache.assign(child.get(), i);
    }
  }
}

QModelIndex kvnBimVisProjectTreeModel::findIndex(kvnIBimRepresentationNode* node, bool buildIfEmpty) const
{
  if (!node)
    return QModelIndex();
  // The const_cast lets a const lookup fill the cache; the tree stays as it is. Without
  // buildIfEmpty, an empty cache gives an invalid index.
  if (buildIfEmpty && m_indexCache.empty())
    const_cast<kvnBimVisProjectTreeModel*>(this)->rebuildIndexCache();
  const int row = m_indexCache.rowOf(node);
  return row < 0 ? QModelIndex() : createIndex(row, 0, node);
}

void kvnBimVisProjectTreeModel::refreshLayout()
{
  m_indexCache.clear();
  m_lastAppendParent = nullptr;
  // A layout change still queued by notifyNodesChanged is covered by the signal below; its flush
  // then finds the flag down and sends nothing.
  m_layoutPending = false;
  emit layoutChanged();
}

void kvnBimVisProjectTreeModel::refreshAll() { emit dataChanged(QModelIndex(), QModelIndex()); }

void kvnBimVisProjectTreeModel::setCheckStateRecursive(const QModelIndex& index, Qt::CheckState state)
{
  if (!index.isValid() || !nodeOf(index))
    return;
  setData(index, int(state), Qt::EditRole);
  if (m_inClick && (index.column() == 1 || index.column() == 2))
  {
    // No view hears of single rows inside a click: the nodes below change directly.
    setCheckBelow(nodeOf(index), index.column(), int(state));
    return;
  }
  // Children are counted below column 0, because rowCount gives 0 for the other columns. The
  // recursion then returns to the clicked column.
  const QModelIndex first = index.sibling(index.row(), 0);
  const int rows = rowCount(first);
  for (int i = 0; i < rows; ++i)
    setCheckStateRecursive(this->index(i, index.column(), first), state);
}

void kvnBimVisProjectTreeModel::updateParentsCheckState(const QModelIndex& index, bool notify)
{
  const int column = index.column();
  if ((column != 1 && column != 2) || !index.isValid())
    return;
  kvnIBimRepresentationNode* node = nodeOf(index);
  bool visited = false;
  // Climbs from the parent to the root. The order matters: each level reads the states of its
  // children, which the step before has just set.
  for (std::shared_ptr<kvnIBimRepresentationNode> up = node->getParent(); up; up = up->getParent())
  {
    visited = true;
    const int count = up->getChildrenCount();
    if (count == 0)
      continue;
    const std::shared_ptr<kvnIBimRepresentationNode> first = up->getChild(0);
    // A null child counts as unchecked. Children 2, 2, 0 give a partly checked parent, 2, 2 a
    // checked one, and 1, 1 stays partly checked.
    const int state = first ? first->getData(column).toInt() : 0;
    bool differ = false;
    for (int i = 1; i < count && !differ; ++i)
    {
      const std::shared_ptr<kvnIBimRepresentationNode> child = up->getChild(i);
      differ = (child ? child->getData(column).toInt() : 0) != state;
    }
    const Qt::CheckState next = differ ? Qt::PartiallyChecked : Qt::CheckState(state);
    if (column == 1)
      up->setSelected(next);
    else
    {
      up->setVisible(next);
      // A parent whose children are all hidden loses its selection mark too, as a row hidden
      // directly does.
      if (next == Qt::Unchecked && up->isSelected() != Qt::Unchecked)
        up->setSelected(Qt::Unchecked);
    }
  }
  if (notify && visited)
    emit dataChanged(QModelIndex(), parent(index), {Qt::EditRole});
}

bool kvnBimVisProjectTreeModel::singleTopNode(const std::shared_ptr<kvnIBimRepresentationTree>& tree,
                                              std::shared_ptr<kvnIBimRepresentationNode>& top)
{
  if (!tree || !tree->getRoot() || tree->getRoot()->getChildrenCount() != 1)
    return false;
  // A single child that is null still gives false, so the callers can use top without a test.
  top = tree->getRoot()->getChild(0);
  return top != nullptr;
}

bool kvnBimVisProjectTreeModel::mergeWith(std::shared_ptr<kvnIBimRepresentationTree> other)
{
  const std::shared_ptr<kvnIBimRepresentationNode> root = m_tree->getRoot();
  std::shared_ptr<kvnIBimRepresentationNode> top;
  if (!root || !singleTopNode(other, top))
    return false;
  // A run waiting for row 0 of the root must be read before a group takes that place, or it would
  // store the group instead of the project.
  m_indexCache.takeAppended();
  emit layoutAboutToBeChanged();
  const std::shared_ptr<kvnIBimRepresentationNode> first = root->getChild(0);
  if (!first)
  {
    root->appendChild(top, false);
    top->setParent(root);
  }
  else if (first->getType().iCompare(projectsGroupType()) == 0)
  {
    first->appendChild(top, false);
    top->setParent(first);
  }
  else
  {
    // The existing project moves to row 0 of the new group and the new one to row 1, so the row
    // cached for the first still holds. The local pointer first keeps the project alive while the
    // root's row 0 is given to the group.
    const std::shared_ptr<RepresentationNode> group = RepresentationNode::create();
    group->setType(projectsGroupType());
    group->setDataType(kvnIBimRepresentationNode::Projects);
    group->appendChild(first, false);
    group->appendChild(top, false);
    group->setParentOfChildAt(0, group);
    group->setParentOfChildAt(1, group);
    group->setParent(root);
    root->setChildAt(0, group);
  }
  m_lastAppendParent = nullptr;
  emit layoutChanged();
  return true;
}

bool kvnBimVisProjectTreeModel::replaceProjectWith(std::shared_ptr<kvnIBimRepresentationTree> other)
{
  const std::shared_ptr<kvnIBimRepresentationNode> root = m_tree->getRoot();
  std::shared_ptr<kvnIBimRepresentationNode> top;
  if (!root || !singleTopNode(other, top))
    return false;
  m_indexCache.takeAppended();
  const OdDAIObjectId id = top->getDAIObjId();
  if (id.isNull() || id.isErased())
    return false;
  const std::shared_ptr<kvnIBimRepresentationNode> first = root->getChild(0);
  if (!first)
  {
    emit layoutAboutToBeChanged();
    top->setParent(root);
    root->appendChild(top, false);
    m_lastAppendParent = nullptr;
    emit layoutChanged();
    return true;
  }
  // Without a group the only project is replaced whatever its uuid; inside the group the uuid
  // decides, and no match leaves the tree as it was.
  if (first->getType() != projectsGroupType())
  {
    replaceChild(root, 0, top);
    return true;
  }
  const int count = first->getChildrenCount();
  for (int i = 0; i < count; ++i)
  {
    const std::shared_ptr<kvnIBimRepresentationNode> child = first->getChild(i);
    if (child && child->getDictUuid() == top->getDictUuid())
    {
      replaceChild(first, i, top);
      return true;
    }
  }
  return false;
}

void kvnBimVisProjectTreeModel::replaceChild(const std::shared_ptr<kvnIBimRepresentationNode>& parent, int at,
                                             const std::shared_ptr<kvnIBimRepresentationNode>& node)
{
  // Deeper than any IFC spatial tree: a walk up a damaged tree ends.
  const int kMaxDepth = 10000;
  // Holding the old node keeps its pointer, and those of the nodes it owns, usable for the
  // comparisons below and until the views have been told. The signal goes out before the
  // persistent indexes are listed, since selection models and views store such indexes in answer
  // to it.
  const std::shared_ptr<kvnIBimRepresentationNode> old = parent->getChild(at);
  emit layoutAboutToBeChanged();
  // Where each persistent index (the view's current row, selection and
  // expanded rows) stands below the node replaced: the rows down from it and
  // its IFC object. Below it they would keep pointers to the nodes it frees.
  const QModelIndexList before = persistentIndexList();
  struct Place
  {
    bool below = false;
    // Child rows from the replaced node down to the indexed one; empty for the replaced node
    // itself.
    std::vector<int> rows;
    OdDAIObjectId id;
  };
  std::vector<Place> places(size_t(before.size()));
  bool anyBelow = false;
  for (int i = 0; i < before.size(); ++i)
  {
    kvnIBimRepresentationNode* n = before[i].isValid() ? nodeOf(before[i]) : nullptr;
    Place& place = places[size_t(i)];
    if (n)
      place.id = n->getDAIObjId();
    std::shared_ptr<kvnIBimRepresentationNode> up;
    // Must run before the new node is put in, while row() and getParent() still describe the old
    // tree. Child 4 of child 2 of the old node is collected as 4, 2 and reversed to 2, 4. A walk
    // that ends at the root or at the depth limit leaves the place marked as not below.
    for (int depth = 0; n && n != old.get() && depth < kMaxDepth; ++depth)
    {
      place.rows.push_back(n->row());
      up = n->getParent();
      n = up.get();
    }
    place.below = n && n == old.get();
    anyBelow = anyBelow || place.below;
    std::reverse(place.rows.begin(), place.rows.end());
  }
  node->setParent(parent);
  parent->setChildAt(at, node);
  // Each moves to the new node of the same IFC object, else to the node at
  // the same rows below the new one, else becomes invalid.
  std::unordered_map<std::uint64_t, kvnIBimRepresentationNode*> byObject;
  // The map is built only when some index needs moving. emplace keeps the first node visited for a
  // handle.
  if (anyBelow)
    node->traverse([&](kvnIBimRepresentationNode* n) {
      if (!n->getDAIObjId().isNull())
        byObject.emplace(n->getDAIObjId().getHandle(), n);
    });
  QModelIndexList after;
  after.reserve(before.size());
  for (int i = 0; i < before.size(); ++i)
  {
    const Place& place = places[size_t(i)];
    if (!place.below)
    {
      // Other indexes stay valid as they are, because the swap at one row shifts no siblings.
      after.append(before[i]);
      continue;
    }
    kvnIBimRepresentationNode* n = nullptr;
    // A node with an IFC id is looked up by its handle alone and becomes invalid when the new tree
    // lacks it. The row path serves nodes without an id.
    if (!place.id.isNull())
    {
      const auto found = byObject.find(place.id.getHandle());
      n = found == byObject.end() ? nullptr : found->second;
    }
    else
    {
      std::shared_ptr<kvnIBimRepresentationNode> step = node;
      // Rows 2, 4 lead to child 2 of the new node and then to its child 4; a row past the end
      // stops the descent with null. With no rows the new node itself is the target.
      for (size_t r = 0; step && r < place.rows.size(); ++r)
        step = place.rows[r] < step->getChildrenCount() ? step->getChild(place.rows[r]) : nullptr;
      n = step.get();
    }
    after.append(n ? createIndex(n->row(), before[i].column(), n) : QModelIndex());
  }
  // Old and new indexes are paired by position, which is why invalid ones are appended too rather
  // than left out.
  changePersistentIndexList(before, after);
  m_lastAppendParent = nullptr;
  emit layoutChanged();
}

bool kvnBimVisProjectTreeModel::appendToCache(const std::shared_ptr<kvnIBimRepresentationNode>& parent,
                                              kvnIBimRepresentationNode* child)
{
  if (!parent || !child)
    return false;
  // True tells the caller that the change was an append and needs no rebuild now. It counts as one
  // only when child is the parent's last child.
  const kvnIBimRepresentationNode::Children& children = parent->getChildren();
  if (children.empty() || children.back().get() != child)
    return false;
  // An empty cache has nothing to keep in step; the next build will find the child in the tree.
  if (m_indexCache.empty())
    return true;
  // Only the child's row is new: every row before it keeps its index. Below
  // a parent the cache does not hold it waits for the next build.
  if (parent.get() != m_lastAppendParent && parent != m_tree->getRoot() && !m_indexCache.contains(parent.get()))
  {
    m_indexCache.clear();
    m_lastAppendParent = nullptr;
    return true;
  }
  // Remembering the parent spares the next append the contains() test, which would force the
  // waiting runs into the table each time and undo the batching.
  m_lastAppendParent = parent.get();
  m_indexCache.append(parent, int(children.size()) - 1);
  return true;
}

void kvnBimVisProjectTreeModel::notifyNodesChanged(const std::shared_ptr<kvnIBimRepresentationNode>& first,
                                                   const std::shared_ptr<kvnIBimRepresentationNode>& second)
{
  // Either argument may be the parent, so both orders are tried.
  if (appendToCache(first, second.get()) || appendToCache(second, first.get()))
  {
    // The flag lets one queued call serve the whole batch. With this as its context, Qt drops the
    // call if the model is destroyed first.
    if (!m_layoutPending)
    {
      m_layoutPending = true;
      QMetaObject::invokeMethod(this, [this]() { flushLayoutChange(); }, Qt::QueuedConnection);
    }
    return;
  }
  rebuildIndexCache();
  m_layoutPending = false;
  QList<QPersistentModelIndex> parents;
  // The cache is fresh, so no build is asked for. The root or a null node gives an invalid index,
  // which stands for the top level.
  parents << QPersistentModelIndex(findIndex(first.get(), false))
          << QPersistentModelIndex(findIndex(second.get(), false));
  emit layoutChanged(parents);
}

void kvnBimVisProjectTreeModel::flushLayoutChange()
{
  if (!m_layoutPending)
    return;
  m_layoutPending = false;
  emit layoutChanged();
}

void kvnBimVisProjectTreeModel::removeNode(std::shared_ptr<kvnIBimRepresentationNode> node,
                                           std::function<void()> removal)
{
  // The row is read before the removal, since the node may be gone afterwards.
  const QModelIndex at = findIndex(node.get(), false);
  beginRemoveRows(at.parent(), at.isValid() ? at.row() : -1, at.isValid() ? at.row() : -1);
  removal();
  // Rebuilt before endRemoveRows, so a view that looks up a node in answer to that signal gets its
  // row after the removal and no pointer to a removed node.
  rebuildIndexCache();
  endRemoveRows();
}

void kvnBimVisProjectTreeModel::runClick(const OdDbSelectionSetPtr& set, const std::function<void()>& change)
{
  m_inClick = true;
  m_clickSet = set;
  try
  {
    // A click changes the entities' visibility and the panels' selection
    // marks through their setters only: the visibility setter records itself.
    OdDbSetterUndoScope setters(m_database);
    change();
  }
  catch (...)
  {
    // Both ways out must reset the click state, or later edits would stay silent and go on using
    // this click's set. Rows changed before the exception are still repainted.
    m_inClick = false;
    m_clickSet.release();
    refreshAll();
    throw;
  }
  m_inClick = false;
  m_clickSet.release();
  refreshAll();
}

void kvnBimVisProjectTreeModel::onVisibilityCheckChanged(const QModelIndex& index, Qt::CheckState state)
{
  IkvnConsole* console = getConsole();
  OdDbSelectionSetPtr set = kvn::bim::ops::workingSelectionSet(m_database);
  // Hiding can only take entities out of the set and showing leaves it alone, so comparing the
  // counts is enough to tell whether the selection changed.
  const OdUInt32 before = set.isNull() ? 0 : set->numEntities();
  ClickScope scope(m_database);
  runClick(set, [&] { setCheckStateRecursive(index, state); });
  // Runs after the rows below are final, because the states above are computed from them.
  updateParentsCheckState(index, true);
  if (IkvnBimModule* bim = getBimModule())
    bim->representationInstanceVisibilityChanged();
  if (console && !set.isNull() && set->numEntities() != before)
    kvn::utils::db::applySelectionChange(set, console, true, m_database);
}

void kvnBimVisProjectTreeModel::onSelectionCheckChanged(const QModelIndex& index, Qt::CheckState state)
{
  IkvnConsole* console = getConsole();
  ClickScope scope(m_database);
  kvn::bim::ops::selectionChangeBracket(false);
  OdDbSelectionSetPtr set = kvn::bim::ops::workingSelectionSet(m_database);
  runClick(set, [&] { setCheckStateRecursive(index, state); });
  updateParentsCheckState(index, true);
  if (console && !set.isNull())
    kvn::utils::db::applySelectionChange(set, console, true, m_database);
}

// The model gets no QObject parent: the shared pointer owns it, and a parent would delete it a
// second time.
kvnBimVisProjectTreeModelHelper::kvnBimVisProjectTreeModelHelper(OdDbDatabase* database,
                                                                 std::shared_ptr<kvnIBimRepresentationTree> tree)
  : m_model(new std::shared_ptr<kvnBimVisProjectTreeModel>(
        std::make_shared<kvnBimVisProjectTreeModel>(database, std::move(tree), nullptr)))
{
}

// Deletes the holder and with it this object's share of the model. Trees handed out by getReprTree
// live on through their own shared pointers.
kvnBimVisProjectTreeModelHelper::~kvnBimVisProjectTreeModelHelper() { delete m_model; }

std::shared_ptr<kvnIBimRepresentationTree> kvnBimVisProjectTreeModelHelper::getReprTree() const
{
  return (*m_model)->getTree();
}

bool kvnBimVisProjectTreeModelHelper::mergeWith(std::shared_ptr<kvnIBimRepresentationTree> other)
{
  return (*m_model)->mergeWith(other);
}
