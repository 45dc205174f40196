/*
 * Serves a tree of content nodes to Qt views as a one-column model and writes edits back into the
 * nodes. An index carries a raw node pointer, so index(), parent() and indexOfNode() translate
 * between rows and nodes, while data() and setData() map a role to one property of the node. The
 * invalid index stands for the root, which is why top-level rows have no parent. insertRows(),
 * removeRows() and setRoot() wrap their changes in the begin and end notifications that views and
 * proxies depend on. Indexes do not keep nodes alive, so one must not be used after its node has
 * left the tree.
 */
#include "kvnContentsCatalogModel.h"

#include <QSortFilterProxyModel>
#include <QUuid>

using namespace kvnCatalog;

namespace kvnCatalog {

// Peels off one proxy per pass until the index belongs to a catalog model. A proxy that maps to
// nothing yields an invalid index, which ends the loop with null.
kvnIContentItem* itemFromIndex(const QModelIndex& index)
{
  QModelIndex current = index;
  while (current.isValid()) {
    if (auto* proxy = qobject_cast<const QSortFilterProxyModel*>(current.model())) {
      current = proxy->mapToSource(current);
      continue;
    }
    // The internal pointer is a node only in indexes made by this model class, so the model is
    // checked before the cast.
    if (!qobject_cast<const kvnContentsCatalogModel*>(current.model()))
      return nullptr;
    return static_cast<kvnIContentItem*>(current.internalPointer());
  }
  return nullptr;
}

} // namespace kvnCatalog

kvnContentsCatalogModel::kvnContentsCatalogModel(QObject* parent) : QAbstractItemModel(parent) {}

// An invalid index means the root, so the result is null while no tree is set. An index of another
// model goes through itemFromIndex() and can also give null, hence the checks in the callers.
kvnIContentItem* kvnContentsCatalogModel::node(const QModelIndex& index) const
{
  if (!index.isValid())
    return m_root.get();
  return index.model() == this ? static_cast<kvnIContentItem*>(index.internalPointer()) : itemFromIndex(index);
}

// The root maps to the invalid index, the reverse of node(). A node without a parent gets row 0,
// and a negative row from the parent's lookup gives no index.
QModelIndex kvnContentsCatalogModel::indexOfNode(kvnIContentItem* item) const
{
  if (!item || item == m_root.get())
    return QModelIndex();
  kvnIContentItem* up = item->parent();
  const int row = up ? up->indexOfChild(item) : 0;
  return row < 0 ? QModelIndex() : createIndex(row, 0, item);
}

QModelIndex kvnContentsCatalogModel::index(int row, int column, const QModelIndex& parent) const
{
  kvnIContentItem* up = node(parent);
  if (!up || column != 0 || row < 0 || row >= up->childCount())
    return QModelIndex();
  return createIndex(row, 0, up->child(row).get());
}

// Casts the internal pointer without looking at the model, so the index must be one this model
// created.
QModelIndex kvnContentsCatalogModel::parent(const QModelIndex& index) const
{
  if (!index.isValid())
    return QModelIndex();
  kvnIContentItem* up = static_cast<kvnIContentItem*>(index.internalPointer())->parent();
  return indexOfNode(up);
}

int kvnContentsCatalogModel::rowCount(const QModelIndex& parent) const
{
  kvnIContentItem* up = node(parent);
  return up ? up->childCount() : 0;
}

int kvnContentsCatalogModel::columnCount(const QModelIndex&) const { return 1; }

// A category "Trees" described as "Green" with a child "Oak" described as "Tall" gives "Trees,
// Green", a line break and "Oak, Tall". Grandchildren add nothing.
QString kvnContentsCatalogModel::filterText(kvnIContentItem* item)
{
  QString text = item->displayName() + QStringLiteral(", ") + item->description();
  if (item->type() == kCategory)
    for (int i = 0; i < item->childCount(); ++i) {
      const kvnContentItemPtr child = item->child(i);
      text += QLatin1Char('\n') + child->displayName() + QStringLiteral(", ") + child->description();
    }
  return text;
}

QVariant kvnContentsCatalogModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid())
    return QVariant();
  kvnIContentItem* item = node(index);
  if (!item)
    return QVariant();
  switch (role) {
  case Qt::DisplayRole:
  case Qt::EditRole:
    return item->displayName();
  case Qt::DecorationRole:
    return item->image();
  case Qt::ToolTipRole:
  case Qt::WhatsThisRole:
    // The placeholder is replaced in a copy, so the node keeps "%ROOT%" and DescriptionRole still
    // returns the raw text.
    return QString(item->description()).replace(QLatin1String("%ROOT%"), contentRootFolder().absolutePath());
  case TypeRole:
    return item->type();
  case ItemIdRole:
    return item->itemId();
  case DescriptionRole:
    return item->description();
  case ImagePathRole:
    return item->imagePath();
  case ItemPathRole:
    return item->itemPath();
  case ItemUrlRole:
    return item->itemUrl();
  case CanRenameRole:
    return item->canRename();
  case CanRemoveRole:
    return item->canRemove();
  case CanAddRemoveItemsRole: {
    kvnContentCategory* category = contentCategory(item);
    return category ? category->canAddRemoveItems() : false;
  }
  case FilterTextRole:
    return filterText(item);
  default:
    return QVariant();
  }
}

// A value equal to the present one returns false and sends no dataChanged, so false does not have
// to mean failure. Roles without a case here go to the base class, which refuses them.
bool kvnContentsCatalogModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (!index.isValid())
    return false;
  kvnIContentItem* item = itemFromIndex(index);
  if (!item)
    return false;
  const QString text = value.toString();
  switch (role) {
  case Qt::DisplayRole:
    if (text == item->displayName())
      return false;
    item->setDisplayName(text);
    break;
  case TypeRole:
    if (value.toInt() == item->type())
      return false;
    item->setType(value.toInt());
    break;
  case ItemIdRole:
    if (text == item->itemId())
      return false;
    item->setItemId(text);
    break;
  case DescriptionRole:
    if (text == item->description())
      return false;
    item->setDescription(text);
    break;
  case ImagePathRole:
    if (text == item->imagePath())
      return false;
    item->setImagePath(text);
    break;
  case ItemPathRole:
    if (text == item->itemPath())
      return false;
    item->setItemPath(text);
    break;
  case ItemUrlRole:
    if (text == item->itemUrl())
      return false;
    item->setItemUrl(text);
    break;
  case CanRenameRole:
    if (value.toBool() == item->canRename())
      return false;
    // One call sets both flags, so the other one is read back and passed on unchanged.
    item->setCanRenameRemove(value.toBool(), item->canRemove());
    break;
  case CanRemoveRole:
    if (value.toBool() == item->canRemove())
      return false;
    item->setCanRenameRemove(item->canRename(), value.toBool());
    break;
  case CanAddRemoveItemsRole: {
    kvnContentCategory* category = contentCategory(item);
    if (!category || category->canAddRemoveItems() == value.toBool())
      return false;
    category->setCanAddRemoveItems(value.toBool());
    break;
  }
  default:
    return QAbstractItemModel::setData(index, value, role);
  }
  emit dataChanged(index, index, {role});
  return true;
}

QVariant kvnContentsCatalogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
    return m_headerText;
  return QAbstractItemModel::headerData(section, orientation, role);
}

bool kvnContentsCatalogModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                            int role)
{
  // Header text is taken for DisplayRole alone. A call that leaves the role at its default,
  // EditRole, ends in the base class, which refuses it.
  if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) {
    m_headerText = value.toString();
    return true;
  }
  return QAbstractItemModel::setHeaderData(section, orientation, value, role);
}

// Inserts new categories, under category parents only; row may equal the child count, which
// appends. Callers that want an entry change the type afterwards. The fresh uuid keeps ids apart:
// under the id "Viewer Assets" a row gets "Viewer Assets/" plus the uuid.
bool kvnContentsCatalogModel::insertRows(int row, int count, const QModelIndex& parent)
{
  kvnIContentItem* up = node(parent);
  if (!up || up->type() != kCategory || count < 1 || row < 0 || row > up->childCount())
    return false;
  beginInsertRows(parent, row, row + count - 1);
  for (int i = 0; i < count; ++i) {
    auto category = std::make_shared<kvnContentCategory>();
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString id = up->itemId() + QLatin1Char('/') + uuid;
    // Under a folder category whose id is no path the new one still lies in
    // its folder: a folder category's file keeps no plain children.
    const QString path = up->isFileSystemItem() ? QDir::cleanPath(up->itemPath()) + QLatin1Char('/') + uuid : id;
    category->assignFields(kCategory, id, path, QString(), QStringLiteral("New Category"),
                           QStringLiteral("New Category"), QString());
    category->setParent(up);
    category->syncWithDisk();
    // Adding i keeps the new rows in the contiguous range announced to beginInsertRows().
    up->insertChild(row + i, category);
  }
  endInsertRows();
  return true;
}

// The range must lie wholly within the children: with 3 children, row 2 and count 2 is refused.
// Indexes of removed nodes are dead afterwards.
bool kvnContentsCatalogModel::removeRows(int row, int count, const QModelIndex& parent)
{
  kvnIContentItem* up = node(parent);
  if (!up || up->type() != kCategory || count < 1 || row < 0 || row + count > up->childCount())
    return false;
  beginRemoveRows(parent, row, row + count - 1);
  up->removeChildren(row, count);
  endRemoveRows();
  return true;
}

Qt::ItemFlags kvnContentsCatalogModel::flags(const QModelIndex& index) const
{
  return QAbstractItemModel::flags(index);
}

QModelIndex kvnContentsCatalogModel::indexForPath(const QString& path, const QModelIndex& start) const
{
  // Both slash styles separate parts, and empty parts from leading or doubled separators are
  // dropped.
  const QStringList parts =
    QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  kvnIContentItem* current = m_root.get();
  QModelIndex parentIndex;
  if (start.isValid()) {
    current = node(start);
    parentIndex = start;
    if (!current || current->type() != kCategory)
      return QModelIndex();
  }
  if (!current)
    return QModelIndex();
  // Remembers the deepest match. With a child A that holds B, "A/X/B" skips X and gives B, while
  // "A/X" ends without a last match and gives A. When nothing matches, the result is invalid even
  // if a start index was given.
  QModelIndex descended;
  for (int p = 0; p < parts.size(); ++p) {
    int found = -1;
    for (int i = 0; i < current->childCount(); ++i)
      if (current->child(i)->description() == parts.at(p)) {
        found = i;
        break;
      }
    if (found < 0)
      continue;
    const QModelIndex childIndex = index(found, 0, parentIndex);
    if (p == parts.size() - 1)
      return childIndex;
    current = current->child(found).get();
    parentIndex = childIndex;
    descended = childIndex;
  }
  return descended;
}

// The size is kept even without a tree, so that refreshThumbnails() can pass it to a root set
// later.
void kvnContentsCatalogModel::setThumbnailSize(const QSize& size)
{
  m_thumbnailSize = size;
  if (m_root)
    contentItem(m_root.get())->setThumbnailSize(size);
}

void kvnContentsCatalogModel::refreshThumbnails()
{
  if (!m_root)
    return;
  // setRoot() does not hand the size to a new tree, so it is passed on again before reloading.
  contentItem(m_root.get())->setThumbnailSize(m_thumbnailSize);
  m_root->refreshThumbnail(true);
}

// A reset invalidates the persistent indexes too, so whoever recorded some must record them again
// afterwards. A null root leaves the model without rows.
void kvnContentsCatalogModel::setRoot(const kvnContentItemPtr& root)
{
  beginResetModel();
  m_root = root;
  endResetModel();
}
