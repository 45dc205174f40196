/*
 * Presents a tree of attribute nodes in three columns and writes edited values back to the DAI
 * instances behind it. setDataTree replaces the whole tree; the model shares ownership of the
 * root, while indexes carry raw node pointers that must not be used after a replacement. An edit
 * goes from setData through writeValue to the instance of the node's parent, and the node's own
 * text changes only after that write succeeded. The helper at the end hands one such model out by
 * shared pointer.
 */
#include "kvnBimVisDataTreeModel.h"

#include "OdDAIModel.h"
#include "OdDAISchema.h"

using kvn::ifc::AttribDataNode;

namespace
{
// Promotes a read-only model on demand, then reads the mode again, so a promotion without effect
// counts as not writable. An instance without an owning model is refused.
bool writable(OdDAI::ApplicationInstance* instance)
{
  OdDAI::Model* model = instance->owningModel();
  if (!model)
    return false;
  if (model->mode() == OdDAI::Model::kReadOnly)
    model->promoteModelToReadWrite();
  return model->mode() == OdDAI::Model::kReadWrite;
}

// The nominal value keeps the defined type it holds; the text converts into it or is refused.
bool writeNominalValue(OdDAI::ApplicationInstance* property, const QString& text)
{
  // The value stays in a local because the select pointer reads from it.
  const OdRxValue current = property->getAttr("nominalvalue");
  const OdDAI::Select* select = current.get<OdDAI::Select>();
  if (!select || !select->selectType() || !*select->underlyingTypeName())
    return false;
  const OdDAI::Select next =
      OdDAI::Select::make(select->selectType(), select->underlyingTypeName(), OdRxValue(OdString::fromQString(text)));
  return next.selectType() && property->putAttr("nominalvalue", OdRxValue(next));
}
} // namespace

kvnBimVisDataTreeModel::kvnBimVisDataTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

kvnBimVisDataTreeModel::~kvnBimVisDataTreeModel() = default;

void kvnBimVisDataTreeModel::setDataTree(std::shared_ptr<AttribDataNode> root)
{
  // The reset makes views drop their indexes, whose raw pointers belong to the old tree.
  beginResetModel();
  m_root = std::move(root);
  endResetModel();
}

AttribDataNode* kvnBimVisDataTreeModel::nodeOf(const QModelIndex& index) const
{
  // Gives null only for the invalid index while no tree is set; index() and rowCount() check for
  // that and show an empty model.
  return index.isValid() ? static_cast<AttribDataNode*>(index.internalPointer()) : m_root.get();
}

QModelIndex kvnBimVisDataTreeModel::index(int row, int column, const QModelIndex& parent) const
{
  if (!hasIndex(row, column, parent))
    return QModelIndex();
  AttribDataNode* owner = nodeOf(parent);
  if (!owner || row >= int(owner->getChildren()->size()))
    return QModelIndex();
  AttribDataNode* child = (*owner->getChildren())[std::size_t(row)].get();
  return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex kvnBimVisDataTreeModel::parent(const QModelIndex& index) const
{
  if (!index.isValid())
    return QModelIndex();
  // Top-level nodes have the root as parent, and the root has no index, so they report an invalid
  // one.
  const std::shared_ptr<AttribDataNode> up = nodeOf(index)->getParent();
  if (!up || up == m_root)
    return QModelIndex();
  return createIndex(up->row(), 0, up.get());
}

int kvnBimVisDataTreeModel::rowCount(const QModelIndex& parent) const
{
  if (parent.column() > 0)
    return 0;
  AttribDataNode* node = nodeOf(parent);
  return node ? int(node->getChildren()->size()) : 0;
}

int kvnBimVisDataTreeModel::columnCount(const QModelIndex&) const { return 3; }

QVariant kvnBimVisDataTreeModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid())
    return QVariant();
  AttribDataNode* node = nodeOf(index);
  if (role == NodePointerRole)
    return QVariant::fromValue(static_cast<void*>(node));
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return node->getData(index.column());
  return QVariant();
}

// Tries the name as an attribute of the instance first, then as the name of a property listed in
// "hasproperties". "FireRating" is tried as attribute "firerating"; if that is not there or
// refuses the text, the properties are compared with "FireRating" regardless of case. False means
// nothing was written.
bool kvnBimVisDataTreeModel::writeValue(const OdDAIObjectId& id, const QString& name, const QString& text)
{
  OdDAI::ApplicationInstancePtr instance = id.openObject();
  if (instance.isNull() || !writable(instance.get()))
    return false;
  const QByteArray attribute = name.toLower().toLatin1();
  if (!attribute.isEmpty() && instance->testAttr(attribute.constData()) &&
      instance->putAttr(attribute.constData(), OdRxValue(OdString::fromQString(text))))
    return true;
  if (!instance->testAttr("hasproperties"))
    return false;
  const OdRxValue list = instance->getAttr("hasproperties");
  const OdDAI::Aggregate* properties = list.get<OdDAI::Aggregate>();
  if (!properties)
    return false;
  bool written = false;
  // The loop does not stop at the first match: each single-value property of that name gets the
  // text, and one successful write is enough for true. Other kinds of simple property with the
  // same name are passed over.
  for (int i = 0; i < properties->getMemberCount(); ++i)
  {
    // The member's value holds the id the pointer reads.
    const OdRxValue member = properties->getValue(i);
    const OdDAIObjectId* propertyId = member.get<OdDAIObjectId>();
    OdDAI::ApplicationInstancePtr property = propertyId ? propertyId->openObject() : OdDAI::ApplicationInstancePtr();
    if (property.isNull() || !property->isKindOf("IfcSimpleProperty"))
      continue;
    const OdRxValue propertyName = property->getAttr("name");
    const OdString* nameText = propertyName.get<OdString>();
    if (!nameText || nameText->toQString().compare(name, Qt::CaseInsensitive) != 0)
      continue;
    if (property->isKindOf("IfcPropertySingleValue") && property->testAttr("nominalvalue") &&
        writeNominalValue(property.get(), text))
      written = true;
  }
  return written;
}

bool kvnBimVisDataTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (!index.isValid() || index.column() != 1)
    return false;
  AttribDataNode* node = nodeOf(index);
  const std::shared_ptr<AttribDataNode> up = node->getParent();
  // The node supplies the name and its parent the instance to write to, so a node whose parent has
  // no instance cannot be edited, nor can a properties node.
  if (!up || !up->hasDaiInstance() || node->getDataType() == kvn::ifc::kPropertiesNode)
    return false;
  const QString text = value.toString();
  if (!writeValue(up->getDaiId(), node->getName(), text))
    return false;
  // Reached only after the instance took the value; a refused edit leaves the displayed text as it
  // was.
  node->setValue(text);
  emit dataChanged(index, index, {role});
  return true;
}

QVariant kvnBimVisDataTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QVariant();
  // The titles come from a static function, so the header works even before a tree is set.
  return AttribDataNode::getHeadearData(section);
}

Qt::ItemFlags kvnBimVisDataTreeModel::flags(const QModelIndex& index) const
{
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = QAbstractItemModel::flags(index);
  AttribDataNode* node = nodeOf(index);
  const std::shared_ptr<AttribDataNode> up = node->getParent();
  // These are the same conditions on the node and its parent that setData tests; change both
  // together, or views will offer edits that setData refuses.
  if (up && up->hasDaiInstance() && node->getDataType() != kvn::ifc::kPropertiesNode)
    f |= Qt::ItemIsEditable;
  return f;
}

// The model is made without a QObject parent, because a parent would delete it as well as the
// shared pointer.
kvnBimVisDataTreeModelHelper::kvnBimVisDataTreeModelHelper()
  : m_model(new std::shared_ptr<kvnBimVisDataTreeModel>(std::make_shared<kvnBimVisDataTreeModel>(nullptr)))
{
}

// This gives up the helper's share only; the model lives on while a pointer from getModel is still
// held.
kvnBimVisDataTreeModelHelper::~kvnBimVisDataTreeModelHelper() { delete m_model; }

std::shared_ptr<QAbstractItemModel> kvnBimVisDataTreeModelHelper::getModel() const { return *m_model; }

void kvnBimVisDataTreeModelHelper::setDataTree(std::shared_ptr<AttribDataNode> root)
{
  (*m_model)->setDataTree(std::move(root));
}

std::shared_ptr<AttribDataNode> kvnBimVisDataTreeModelHelper::getDataTree() const { return (*m_model)->getDataTree(); }
