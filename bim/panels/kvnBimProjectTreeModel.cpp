/*
 * Turns the BIM objects reachable from a project id into a tree of items and serves it to Qt
 * views. The constructor walks the objects with a stack and records each item in a map by object
 * id; new rows find their parent through that map, both in the walk and in appendProduct. Indexes
 * carry raw item pointers, which stay valid because rows are only added while the model lives. The
 * root item is not a row itself: it stands for the invalid index and holds the header texts.
 */
#include "kvnBimProjectTreeModel.h"

#include "kvnBimBases.h"
#include "kvnDbBimSpatial.h"

#include "OdDbObject.h"

#include <set>
#include <vector>

namespace
{
QVariant text(const OdString& s) { return QVariant(s.toQString()); }

} // namespace

kvnBimProjectTreeModel::kvnBimProjectTreeModel(OdDbObjectId projectId, QObject* parent)
  : QAbstractItemModel(parent),
    m_rootItem(new kvnBimProjectTreeItem({tr("Instanced Types"), tr("Name"), tr("Description")}, nullptr))
{
  try
  {
    setupModelData(projectId, m_rootItem);
  }
  catch (...)
  {
    // The destructor does not run when a constructor throws, so the items built so far have to be
    // freed here before the error goes on to the caller.
    delete m_rootItem;
    throw;
  }
}

kvnBimProjectTreeModel::~kvnBimProjectTreeModel()
{
  // The root owns the items; the map only points at them and must not delete anything.
  delete m_rootItem;
  m_items.clear();
}

kvnBimProjectTreeItem* kvnBimProjectTreeModel::itemOf(const OdDbObjectId& id) const
{
  const auto it = m_items.find(id);
  return it == m_items.end() ? nullptr : it->second;
}

kvnBimProjectTreeItem* kvnBimProjectTreeModel::itemAt(const QModelIndex& index) const
{
  // The invalid index means the root, which lets rowCount, columnCount and index treat the top
  // level like any other parent.
  return index.isValid() ? static_cast<kvnBimProjectTreeItem*>(index.internalPointer()) : m_rootItem;
}

void kvnBimProjectTreeModel::setupModelData(OdDbObjectId projectId, kvnBimProjectTreeItem* root)
{
  // The id pushed last is taken first, so children appear in the reverse order of their list. A
  // site with buildings B1, B2 and product P leaves B1, B2, P on the stack: P becomes row 0, B2
  // row 1 and B1 row 2, provided each names that site as its parent.
  std::vector<OdDbObjectId> stack{projectId};
  // A spatial element's children are put on the stack once, so references
  // that run in a circle end; a product reached twice still gets two rows.
  std::set<OdDbObjectId> expanded;
  while (!stack.empty())
  {
    const OdDbObjectId id = stack.back();
    if (id.isNull())
      return;
    stack.pop_back();
    // This pointer holds the object for the whole pass, so the raw pointers taken from the casts
    // below can still be used after the temporary smart pointers are gone.
    OdDbObjectPtr pObj = id.safeOpenObject();
    kvnBimProjectTreeItem* parent = nullptr;
    std::array<QVariant, 3> texts;
    std::vector<OdDbObjectId> children;
    if (kvnDbBimProject* project = kvnDbBimProject::cast(pObj).get())
    {
      parent = root;
      texts = {QStringLiteral("Project"), text(project->getLongName()), text(project->getDescription())};
      children.push_back(project->getSite());
    }
    else if (kvnDbBimSite* site = kvnDbBimSite::cast(pObj).get())
    {
      // The parent row comes from the object's own back reference, not from the list that led
      // here. Children are pushed only after the row of the object listing them was made, so a
      // parent that agrees with the list is already in the map.
      parent = itemOf(site->getProject());
      texts = {QStringLiteral("Site"), text(site->getName()), text(site->getDescription())};
      children = site->getBuildings();
      children.insert(children.end(), site->getProducts().begin(), site->getProducts().end());
    }
    else if (kvnDbBimBuilding* building = kvnDbBimBuilding::cast(pObj).get())
    {
      parent = itemOf(building->getSite());
      texts = {QStringLiteral("Building"), text(building->getName()), text(building->getDescription())};
      children = building->getBuildingStoreys();
      children.insert(children.end(), building->getContainsElements().begin(),
                      building->getContainsElements().end());
    }
    else if (kvnDbBimBuildingStorey* storey = kvnDbBimBuildingStorey::cast(pObj).get())
    {
      parent = itemOf(storey->getBuilding());
      texts = {QStringLiteral("Building Storey"), text(storey->getName()), text(storey->getDescription())};
      children.assign(storey->getBuildingElements().begin(), storey->getBuildingElements().end());
      children.insert(children.end(), storey->getContainsElements().begin(), storey->getContainsElements().end());
    }
    else if (kvnADbBimProduct* product = dynamic_cast<kvnADbBimProduct*>(pObj.get()))
    {
      parent = itemOf(product->getParentSpacialStructure());
      texts = {text(product->getVisualizationName()), text(product->getName()), text(product->getDescription())};
    }
    // An object whose parent has no row is left out with what hangs below it.
    if (!parent)
      continue;
    kvnBimProjectTreeItem* item = new kvnBimProjectTreeItem(texts, parent);
    item->setObjectId(id);
    parent->appendChild(item);
    // A second row for the same product takes over the map entry, so itemOf returns the newest
    // one.
    m_items[id] = item;
    if (expanded.insert(id).second)
      stack.insert(stack.end(), children.begin(), children.end());
  }
}

int kvnBimProjectTreeModel::columnCount(const QModelIndex& parent) const { return itemAt(parent)->getColumnCount(); }

int kvnBimProjectTreeModel::rowCount(const QModelIndex& parent) const
{
  // Only column 0 has children, matching parent(), which gives its indexes in column 0. The
  // invalid index has column -1 and passes on to the root.
  if (parent.column() > 0)
    return 0;
  return itemAt(parent)->getChildCount();
}

QModelIndex kvnBimProjectTreeModel::index(int row, int column, const QModelIndex& parent) const
{
  if (!hasIndex(row, column, parent))
    return QModelIndex();
  kvnBimProjectTreeItem* child = itemAt(parent)->getChild(row);
  return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex kvnBimProjectTreeModel::parent(const QModelIndex& index) const
{
  if (!index.isValid())
    return QModelIndex();
  kvnBimProjectTreeItem* parentItem = itemAt(index)->getParentItem();
  // The project row hangs from the root, which has no index of its own, so it must report an
  // invalid parent to count as top level.
  if (!parentItem || parentItem == m_rootItem)
    return QModelIndex();
  return createIndex(parentItem->row(), 0, parentItem);
}

QVariant kvnBimProjectTreeModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid() || role != Qt::DisplayRole)
    return QVariant();
  return itemAt(index)->getData(static_cast<kvnBimProjectTreeItem::ColumnType>(index.column()));
}

Qt::ItemFlags kvnBimProjectTreeModel::flags(const QModelIndex& index) const
{
  return index.isValid() ? QAbstractItemModel::flags(index) : Qt::NoItemFlags;
}

QVariant kvnBimProjectTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QVariant();
  // A section outside the three columns ends as an invalid QVariant through the range check in
  // getData.
  return m_rootItem->getData(static_cast<kvnBimProjectTreeItem::ColumnType>(section));
}

void kvnBimProjectTreeModel::appendProduct(kvnADbBimProduct* product, const QString& kind)
{
  if (!product)
    return;
  kvnBimProjectTreeItem* parent = itemOf(product->getParentSpacialStructure());
  if (!parent)
    return;
  const int n = parent->getChildCount();
  // Views must be told the place before the child list changes, and endInsertRows may follow only
  // once the item is in it. With three children present, n is 3 and the new row is 3. The parent
  // is never the root here, because the root is not in the map, so a real index is right.
  beginInsertRows(createIndex(parent->row(), 0, parent), n, n);
  kvnBimProjectTreeItem* item =
    new kvnBimProjectTreeItem({kind, text(product->getName()), text(product->getDescription())}, parent);
  item->setObjectId(product->getDbObjectId());
  parent->appendChild(item);
  m_items[product->getDbObjectId()] = item;
  endInsertRows();
}

bool kvnBimProjectTreeModel::updateItem(OdDbObjectId id)
{
  // Only a project has its texts read again; a row of another kind keeps its texts and still
  // yields true.
  kvnBimProjectTreeItem* item = itemOf(id);
  if (!item)
    return false;
  OdDbObjectPtr pObj = id.openObject();
  if (kvnDbBimProject* project = kvnDbBimProject::cast(pObj).get())
  {
    item->setData({QStringLiteral("Project"), text(project->getLongName()), text(project->getDescription())});
    const QModelIndex place = index(0, 0);
    emit dataChanged(place, place, {});
  }
  return true;
}
