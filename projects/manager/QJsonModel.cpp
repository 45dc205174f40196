/*
 * Shows a JSON document as a two-column tree, key and value, that Qt views can display and edit.
 * Loading parses the text, builds a tree of JsonModelItem and swaps it in as the root; json()
 * walks the tree back into a document. Each parent owns its children, and a model index carries a
 * plain pointer to its item, so replacing the tree must happen inside a model reset. The root
 * itself is never shown: an invalid index stands for it.
 */
#include "QJsonModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

JsonModelItem* JsonModelItem::child(int row) const
{
  return row >= 0 && row < childCount() ? m_children[size_t(row)].get() : nullptr;
}

// Found by searching the parent's children for this pointer, so the cost grows with the number of
// siblings. The root has no parent and reports 0.
int JsonModelItem::row() const
{
  if (!m_parent)
    return 0;
  for (int i = 0; i < m_parent->childCount(); ++i)
    if (m_parent->child(i) == this)
      return i;
  return 0;
}

// Builds the tree recursively and spends one from maxDepth per level. With maxDepth 1 the root and
// its members load, but a member of a member reaches -1 and returns null, which every caller
// passes up: the whole load fails rather than giving a cut tree.
std::unique_ptr<JsonModelItem> JsonModelItem::load(const QJsonValue& value, JsonModelItem* parent, int maxDepth)
{
  if (maxDepth < 0)
    return nullptr;
  auto item = std::make_unique<JsonModelItem>(parent);
  item->setType(value.type());
  auto take = [&](const QString& key, const QJsonValue& member) {
    std::unique_ptr<JsonModelItem> child = load(member, item.get(), maxDepth - 1);
    if (!child)
      return false;
    child->setKey(key);
    item->appendChild(std::move(child));
    return true;
  };
  if (value.isObject())
  {
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
      if (!take(it.key(), it.value()))
        return nullptr;
  }
  else if (value.isArray())
  {
    const QJsonArray array = value.toArray();
    // Array elements get their position as key, so a view shows 0, 1, 2; toJson does not write
    // these keys.
    for (int i = 0; i < array.size(); ++i)
      if (!take(QString::number(i), array.at(i)))
        return nullptr;
  }
  else
    item->setValue(value.toVariant().toString());
  return item;
}

// Leaves are written from their stored text. Containers are rebuilt from their children, and any
// text of their own is ignored.
QJsonValue JsonModelItem::toJson() const
{
  if (m_type == QJsonValue::Object)
  {
    QJsonObject object;
    for (const auto& child : m_children)
      object.insert(child->key(), child->toJson());
    return object;
  }
  if (m_type == QJsonValue::Array)
  {
    QJsonArray array;
    for (const auto& child : m_children)
      array.append(child->toJson());
    return array;
  }
  return QJsonValue(m_value);
}

QJsonModel::QJsonModel(QObject* parent)
  : QAbstractItemModel(parent), m_root(std::make_unique<JsonModelItem>()),
    m_headers{QCoreApplication::translate("QJsonModel", "Property"), QCoreApplication::translate("QJsonModel", "Value")}
{
}

// The constructors that load start from the empty root and drop the result of the load, so after
// bad input the model is simply empty.
QJsonModel::QJsonModel(const QByteArray& json, QObject* parent) : QJsonModel(parent)
{
  loadJson(json);
}

QJsonModel::QJsonModel(const QString& fileName, QObject* parent) : QJsonModel(parent)
{
  load(fileName);
}

QJsonModel::QJsonModel(QIODevice* device, QObject* parent) : QJsonModel(parent)
{
  load(device);
}

QJsonModel::~QJsonModel() = default;

bool QJsonModel::loadJson(const QByteArray& json)
{
  const QJsonDocument document = QJsonDocument::fromJson(json);
  if (document.isNull())
    return false;
  // The new tree is complete before the reset begins. Text that does not parse or nests too deeply
  // therefore leaves the old tree, and the indexes into it, as they were.
  std::unique_ptr<JsonModelItem> root =
    JsonModelItem::load(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), nullptr);
  if (!root)
    return false;
  beginResetModel();
  m_root = std::move(root);
  endResetModel();
  return true;
}

bool QJsonModel::load(const QString& fileName)
{
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) && load(&file);
}

bool QJsonModel::load(QIODevice* device)
{
  return device && loadJson(device->readAll());
}

QJsonDocument QJsonModel::json() const
{
  const QJsonValue value = m_root->toJson();
  // A document holds an array or an object at the top, so a root that is not an array is written
  // as an object.
  return value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
}

bool QJsonModel::save(const QString& fileName) const
{
  // QSaveFile writes to a temporary file and replaces the old one in commit(), which also returns
  // false after a failed write.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write(json().toJson(QJsonDocument::Indented));
  return file.commit();
}

QModelIndex QJsonModel::findKey(const QString& key, const QModelIndex& parent, bool recursive) const
{
  // Depth first; the depth of the tree is bounded when it is loaded.
  const int rows = rowCount(parent);
  // All keys of this level are compared before any child is entered, so in {"a":{"x":1},"x":2} a
  // search for "x" finds the outer one.
  for (int row = 0; row < rows; ++row)
  {
    const QModelIndex candidate = index(row, 0, parent);
    if (itemAt(candidate)->key() == key)
      return candidate;
  }
  if (recursive)
    for (int row = 0; row < rows; ++row)
    {
      const QModelIndex candidate = index(row, 0, parent);
      if (rowCount(candidate) > 0)
      {
        const QModelIndex found = findKey(key, candidate, true);
        if (found.isValid())
          return found;
      }
    }
  return QModelIndex();
}

// An invalid index means the root, which lets the top level be handled like any other. Valid
// indexes must come from this model's current tree, since the pointer is used unchecked.
JsonModelItem* QJsonModel::itemAt(const QModelIndex& index) const
{
  return index.isValid() ? static_cast<JsonModelItem*>(index.internalPointer()) : m_root.get();
}

QModelIndex QJsonModel::index(int row, int column, const QModelIndex& parent) const
{
  // hasIndex checks row and column against rowCount and columnCount. Both columns of a row carry
  // the same item pointer.
  if (!hasIndex(row, column, parent))
    return QModelIndex();
  JsonModelItem* child = itemAt(parent)->child(row);
  return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex QJsonModel::parent(const QModelIndex& index) const
{
  if (!index.isValid())
    return QModelIndex();
  JsonModelItem* parent = itemAt(index)->parent();
  // Top-level items report no parent, as the root has no index of its own.
  if (!parent || parent == m_root.get())
    return QModelIndex();
  // Parents are given in column 0, the only column that has children in rowCount.
  return createIndex(parent->row(), 0, parent);
}

int QJsonModel::rowCount(const QModelIndex& parent) const
{
  return parent.column() > 0 ? 0 : itemAt(parent)->childCount();
}

int QJsonModel::columnCount(const QModelIndex&) const
{
  return 2;
}

QVariant QJsonModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid())
    return QVariant();
  const JsonModelItem* item = itemAt(index);
  if (role == Qt::DisplayRole)
    return index.column() == 0 ? item->key() : index.column() == 1 ? item->value() : QVariant();
  if (role == Qt::EditRole && index.column() == 1)
    return item->value();
  return QVariant();
}

bool QJsonModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (role != Qt::EditRole || !index.isValid() || index.column() != 1)
    return false;
  // The edit is stored as text whatever type the variant had, and changes the tree in memory only;
  // save() writes it out.
  itemAt(index)->setValue(value.toString());
  emit dataChanged(index, index, {Qt::EditRole});
  return true;
}

QVariant QJsonModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
    return QVariant();
  return section >= 0 && section < m_headers.size() ? m_headers[section] : QString();
}

Qt::ItemFlags QJsonModel::flags(const QModelIndex& index) const
{
  Qt::ItemFlags result = QAbstractItemModel::flags(index);
  if (index.isValid() && index.column() == 1)
  {
    const QJsonValue::Type type = itemAt(index)->type();
    // Arrays and objects stay read-only because toJson takes their content from the children, so
    // text typed there would be lost.
    if (type != QJsonValue::Array && type != QJsonValue::Object)
      result |= Qt::ItemIsEditable;
  }
  return result;
}
