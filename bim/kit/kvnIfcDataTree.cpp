#include "kvnIfcDataTree.h"

#include "OdDAI.h"
#include "OdDbObject.h"

#include <QObject>

namespace kvn
{
namespace ifc
{
std::shared_ptr<AttribDataNode> AttribDataNode::create(Version version)
{
  auto node = std::make_shared<AttribDataNode>();
  node->m_version = version;
  return node;
}

std::shared_ptr<AttribDataNode> AttribDataNode::create(const QString& name, const QString& value, const QString& type,
                                                       int dataType, const std::shared_ptr<AttribDataNode>& parent,
                                                       Version version)
{
  auto node = create(version);
  node->m_name = name;
  node->m_value = value;
  node->m_type = type;
  node->m_dataType = dataType;
  if (parent)
  {
    node->m_parent = parent;
    parent->m_children->push_back(node);
  }
  return node;
}

int AttribDataNode::row() const
{
  const std::shared_ptr<AttribDataNode> parent = getParent();
  if (!parent)
    return 0;
  const Children& siblings = *parent->getChildren();
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this)
      return int(i);
  return int(siblings.size());
}

QVariant AttribDataNode::getData(int column) const
{
  switch (column)
  {
  case 0: return m_name;
  case 1: return m_value;
  case 2: return m_type;
  default: return QVariant();
  }
}

QVariant AttribDataNode::getHeadearData(int section)
{
  switch (section)
  {
  case 0: return QObject::tr("Name");
  case 1: return QObject::tr("Value");
  case 2: return QObject::tr("Type");
  default: return QVariant();
  }
}

const DisplayTexts& DisplayTexts::get()
{
  static const DisplayTexts texts = [] {
    DisplayTexts t;
    t.attr = QObject::tr("attr");
    t.trueText = QObject::tr("True");
    t.falseText = QObject::tr("False");
    t.unknown = QObject::tr("Unknown");
    t.notAvailable = QObject::tr("N/A");
    t.notAvailableOd = OdString(t.notAvailable.toStdWString().c_str());
    t.notAvailableLowerOd = OdString(QObject::tr("n/a").toStdWString().c_str());
    t.psets = OdString(QObject::tr("psets").toStdWString().c_str());
    t.types = OdString(QObject::tr("types").toStdWString().c_str());
    return t;
  }();
  return texts;
}

void makePSetsNode(std::shared_ptr<AttribDataNode>& out, const std::shared_ptr<AttribDataNode>& parent)
{
  out.reset();
  if (!parent)
    return;
  std::shared_ptr<AttribDataNode> properties;
  for (const auto& child : *parent->getChildren())
    if (child && child->getDataType() == kPropertiesNode)
    {
      properties = child;
      break;
    }
  if (!properties)
    properties = AttribDataNode::create(QObject::tr("properties"), QString(), QString(), kPropertiesNode, parent,
                                        kVersionUnknown);
  out = AttribDataNode::create(QObject::tr("psets"), QString(), QStringLiteral("psets"), kGroupNode, properties,
                               kVersionUnknown);
}

namespace
{
bool validVersion(Version version) { return version >= kIfc2x3 && version <= kIfc4x3; }

template <class Collect>
bool collectFromEntity(const std::shared_ptr<AttribDataNode>& node, Version version, Collect collect)
{
  if (!node || !validVersion(version) || node->hasDaiInstance())
    return false;
  const OdDbObjectId id = node->getDwgId();
  if (id.isNull() || id.isErased())
    return false;
  OdDbObjectPtr object = id.openObject(OdDb::kForRead);
  IReprItemData* data = object.isNull() ? nullptr : dynamic_cast<IReprItemData*>(object.get());
  return data && collect(*data);
}
} // namespace

bool collectElementAttrs(const std::shared_ptr<AttribDataNode>& node, unsigned long part, Version version)
{
  return collectFromEntity(node, version,
                           [&](IReprItemData& data) { return data.collectElementAttrs(node, part, version); });
}

bool collectPSetsAndQSets(const std::shared_ptr<AttribDataNode>& node, unsigned long part, Version version)
{
  return collectFromEntity(node, version,
                           [&](IReprItemData& data) { return data.collectPSetsAndQSets(node, part, version); });
}

} // namespace ifc
} // namespace kvn

namespace
{
using kvn::ifc::AttribDataNode;

class DataTreeModel : public QAbstractItemModel
{
public:
  void setRoot(const std::shared_ptr<AttribDataNode>& root)
  {
    beginResetModel();
    m_root = root;
    endResetModel();
  }

  QModelIndex index(int row, int column, const QModelIndex& parent) const override
  {
    const AttribDataNode* owner = nodeOf(parent);
    if (!owner || row < 0 || column < 0 || column > 2 || row >= int(owner->getChildren()->size()))
      return QModelIndex();
    return createIndex(row, column, (*owner->getChildren())[std::size_t(row)].get());
  }

  QModelIndex parent(const QModelIndex& child) const override
  {
    const AttribDataNode* node = child.isValid() ? static_cast<const AttribDataNode*>(child.internalPointer()) : nullptr;
    const std::shared_ptr<AttribDataNode> up = node ? node->getParent() : nullptr;
    if (!up || up.get() == m_root.get())
      return QModelIndex();
    const std::shared_ptr<AttribDataNode> above = up->getParent();
    if (!above)
      return QModelIndex();
    const int row = up->row();
    return row < int(above->getChildren()->size()) ? createIndex(row, 0, up.get()) : QModelIndex();
  }

  int rowCount(const QModelIndex& parent) const override
  {
    if (parent.isValid() && parent.column() != 0)
      return 0;
    const AttribDataNode* node = nodeOf(parent);
    return node ? int(node->getChildren()->size()) : 0;
  }

  int columnCount(const QModelIndex&) const override { return 3; }

  QVariant data(const QModelIndex& index, int role) const override
  {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
      return QVariant();
    return static_cast<const AttribDataNode*>(index.internalPointer())->getData(index.column());
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override
  {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
      return QVariant();
    return AttribDataNode::getHeadearData(section);
  }

  // Rows of a tree built from a drawing entity are read-only.
  Qt::ItemFlags flags(const QModelIndex& index) const override
  {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

private:
  const AttribDataNode* nodeOf(const QModelIndex& index) const
  {
    return index.isValid() ? static_cast<const AttribDataNode*>(index.internalPointer()) : m_root.get();
  }

  std::shared_ptr<AttribDataNode> m_root;
};
} // namespace

kvnBimVisDataTreeModelHelper::kvnBimVisDataTreeModelHelper() : m_model(std::make_shared<DataTreeModel>()) {}

void kvnBimVisDataTreeModelHelper::setDataTree(const std::shared_ptr<kvn::ifc::AttribDataNode>& root)
{
  m_root = root;
  static_cast<DataTreeModel*>(m_model.get())->setRoot(root);
}
