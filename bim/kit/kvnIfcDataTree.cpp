/*
 * Builds the attribute trees shown in the BIM panels and answers an item model's questions about
 * rows, columns and headers. A parent owns its children through a shared list while a child points
 * back weakly, so no ownership cycle arises. Property set groups hang below one "properties" node
 * per parent, which is found again by its data type and not by its translated name.
 */
#include "kvnIfcDataTree.h"
#include "kvnSharedConstants.h"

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
  // A node given a parent by setParent alone is not in the list: with three siblings it answers 3,
  // one past the last row.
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
  // Built once, so the texts keep the language in force at the first call; a translator installed
  // later does not change them.
  static const DisplayTexts texts = [] {
    DisplayTexts t;
    t.attr = QObject::tr("attr");
    t.trueText = QObject::tr("True");
    t.falseText = QObject::tr("False");
    t.unknown = QObject::tr("Unknown");
    t.notAvailableOd = notAvailableText;
    t.notAvailable = notAvailableText.toQString();
    t.notAvailableLowerOd = OdString(QObject::tr("n/a").toStdWString().c_str());
    t.psets = OdString(QObject::tr("psets").toStdWString().c_str());
    t.types = OdString(QObject::tr("types").toStdWString().c_str());
    return t;
  }();
  return texts;
}

std::shared_ptr<AttribDataNode> makePropsDataNodeIfAny(const std::shared_ptr<AttribDataNode>& parent)
{
  if (!parent)
    return nullptr;
  // Reusing an existing node keeps repeated calls from adding a second "properties" row.
  for (const auto& child : *parent->getChildren())
    if (child && child->getDataType() == kPropertiesNode)
      return child;
  const QString text = QObject::tr("properties");
  return AttribDataNode::create(text, QString(), text, kPropertiesNode, parent, kVersionUnknown);
}

void makePSetsNode(std::shared_ptr<AttribDataNode>& out, const std::shared_ptr<AttribDataNode>& parent)
{
  out.reset();
  if (!parent)
    return;
  // The name is translated but the type stays a fixed word. Unlike the properties node, a new
  // group is appended on every call.
  out = AttribDataNode::create(QObject::tr("psets"), QString(), QStringLiteral("psets"), kGroupNode,
                               makePropsDataNodeIfAny(parent), kVersionUnknown);
}

} // namespace ifc
} // namespace kvn
