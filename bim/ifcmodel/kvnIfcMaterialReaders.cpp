/*
 * Lists an IFC material definition in two forms: flat label and value rows, with the path to
 * nested entities in the label, and a tree of typed AttribDataNode objects. getMaterialAttrs and
 * collectMaterialDefinition open the instance, let kindOf pick its kMaterialKinds entry and call
 * that entry's reader. Readers descend through referenceRows and memberRows, or referenceNode and
 * collectionNodes. Attribute reads run inside guarded, so a value that throws OdError costs its
 * own row or node, not the listing. A tree node needs its DAI id before its reader runs, since the
 * material reader finds its instance by that id.
 */
#include "kvnIfcMaterialReaders.h"

#include "kvnIfcAttribTrees.h"
#include "kvnIfcModelLookups.h"
#include "kvnIfcUnits.h"

#include <QObject>

namespace kvn
{
namespace ifc
{
namespace
{
typedef std::shared_ptr<AttribDataNode> NodePtr;
typedef const OdDAI::ApplicationInstance* Instance;
// The version handed to each AttribDataNode::create call here; the readers do not depend on the
// schema version but on which attributes are set.
const Version v0 = kVersionUnknown;

OdDAI::ApplicationInstancePtr openLive(const OdDAIObjectId& id)
{
  // Null and erased ids both give a null pointer, so callers need a single test before they read.
  return id.isNull() || id.isErased() ? OdDAI::ApplicationInstancePtr() : id.openObject();
}

// One attribute's reading: a value of another shape than its declaration
// (the data access refuses it) gives no rows of that attribute.
template <class Read> void guarded(Read read)
{
  // Only OdError is caught, and whatever read did before the throw is kept. Guards nest: an inner
  // one confines a failure to one member, the outer one covers reading the member list itself.
  try
  {
    read();
  }
  catch (const OdError&)
  {
  }
}

// False for a null instance, which lets the callers that test it first skip their own null check.
bool isSet(Instance instance, const char* attribute) { return instance && instance->testAttr(attribute); }

// An empty string stands for a null instance.
QString textOf(Instance instance, const char* attribute)
{
  return instance ? attributeText(instance->getAttr(attribute)) : QString();
}

QString enumTextOf(Instance instance, const char* attribute)
{
  // A value that is no Enum falls back to the general text, so it still shows something instead of
  // an empty cell.
  const OdRxValue value = instance ? instance->getAttr(attribute) : OdRxValue();
  if (const OdDAI::Enum* e = value.get<OdDAI::Enum>())
    return QString::fromLatin1(e->getTextValue());
  return valueText(value);
}

// Six significant digits: 0.2 gives "0.2" and 1234567 gives "1.23457e+06". A value that does not
// read as a real gives an empty string, not "0".
QString realText(const OdRxValue& value)
{
  double d = 0;
  return value.toReal(d) ? QString::number(d, 'g', 6) : QString();
}

QString realTextOf(Instance instance, const char* attribute)
{
  return instance ? realText(instance->getAttr(attribute)) : QString();
}

// On false, out holds nothing to rely on; the result tells a real 0 from an unreadable value.
bool intOf(Instance instance, const char* attribute, int& out)
{
  return instance && instance->getAttr(attribute).toInt(out);
}

QString intTextOf(Instance instance, const char* attribute)
{
  int i = 0;
  return intOf(instance, attribute, i) ? QString::number(i) : QString();
}

// "True" when it reads as true, else "False".
QString booleanTextOf(Instance instance, const char* attribute)
{
  // The instance must not be null here; the caller tests isSet first. A Logical is tried before a
  // plain bool, and its unknown state shows as false.
  const OdRxValue value = instance->getAttr(attribute);
  bool b = false;
  if (const OdDAI::Logical* l = value.get<OdDAI::Logical>())
    b = l->value == OdDAI::Logical::kTrue;
  else if (!value.toBool(b))
    b = false;
  return b ? DisplayTexts::get().trueText : DisplayTexts::get().falseText;
}

// "true", "false" or "unknown".
QString logicalTextOf(Instance instance, const char* attribute)
{
  // Keeps the third state that booleanTextOf folds into false, so an unknown value reads
  // differently in the tree and in the rows. It needs a non-null instance too.
  const OdRxValue value = instance->getAttr(attribute);
  if (const OdDAI::Logical* l = value.get<OdDAI::Logical>())
    return l->value == OdDAI::Logical::kTrue    ? QStringLiteral("true")
           : l->value == OdDAI::Logical::kFalse ? QStringLiteral("false")
                                                : QStringLiteral("unknown");
  if (const bool* b = value.get<bool>())
    return *b ? QStringLiteral("true") : QStringLiteral("false");
  return QStringLiteral("unknown");
}

// Unset attributes read as the empty value.
OdDAI::ApplicationInstancePtr referenced(Instance instance, const char* attribute)
{
  // A reference to an erased entity gives a null pointer, the same as an unset one.
  return instance ? openLive(referencedId(instance->getAttr(attribute))) : OdDAI::ApplicationInstancePtr();
}

OdDAIObjectIds listOf(Instance instance, const char* attribute)
{
  return instance ? referencedIds(instance->getAttr(attribute)) : OdDAIObjectIds();
}

// A material definition's properties: the attribute where a schema lists
// them, else the inverse of the properties' "material".
OdDAIObjectIds propertiesOf(Instance material)
{
  // When the attribute is set its list is used alone; the inverse is not merged in, so no property
  // set is listed twice.
  if (isSet(material, "hasproperties"))
    return listOf(material, "hasproperties");
  return material ? referencedIds(material->getInverseAttr("hasproperties")) : OdDAIObjectIds();
}

// The instance must not be null: the name is read without a test.
QString typeNameOf(Instance instance) { return QString::fromLatin1(instance->typeName().c_str()); }

// The collection text brings its own opening bracket: "ForLayerSet/" with "MaterialLayers[" and 0
// gives "ForLayerSet/MaterialLayers[0]/".
QString memberPrefix(const QString& prefix, const char* collection, int i)
{
  return prefix + QLatin1String(collection) + QString::number(i) + QStringLiteral("]/");
}

void addRow(DisplayRows& rows, const QString& prefix, const char* label, const QString& value)
{
  rows.emplace_back(prefix + QLatin1String(label), value);
}

// The display row of an attribute when it holds a value, in the text format gives it.
template <class Format>
void valueRow(Instance i, const char* attribute, DisplayRows& rows, const QString& prefix, const char* label,
              Format format)
{
  // The test is on the value, not on its text: a value that the format cannot turn into text still
  // gets a row with an empty cell. When the format throws, no row has been added yet.
  guarded([&] {
    const OdRxValue value = i->getAttr(attribute);
    if (!value.isEmpty())
      addRow(rows, prefix, label, format(value));
  });
}

// Display rows of a text, enumeration, real or integer attribute when it is set.
void textRow(Instance i, const char* attribute, DisplayRows& rows, const QString& prefix, const char* label)
{
  valueRow(i, attribute, rows, prefix, label, [](const OdRxValue& value) { return attributeText(value); });
}

void enumRow(Instance i, const char* attribute, DisplayRows& rows, const QString& prefix, const char* label)
{
  // Goes by isSet instead of valueRow, since enumTextOf reads the attribute itself.
  guarded([&] {
    if (isSet(i, attribute))
      addRow(rows, prefix, label, enumTextOf(i, attribute));
  });
}

void realRow(Instance i, const char* attribute, DisplayRows& rows, const QString& prefix, const char* label)
{
  valueRow(i, attribute, rows, prefix, label, realText);
}

void intRow(Instance i, const char* attribute, DisplayRows& rows, const QString& prefix, const char* label)
{
  // A value that is set but does not read as an integer gives a row with empty text.
  valueRow(i, attribute, rows, prefix, label, [](const OdRxValue& value) {
    int k = 0;
    return value.toInt(k) ? QString::number(k) : QString();
  });
}

// The referenced entity's rows below prefix + step.
void referenceRows(Instance i, const char* attribute, DisplayRows& rows, const QString& prefix, const char* step,
                   MaterialRowsReader reader)
{
  // The step carries its own slash, so "Material/" leads to labels such as "Material/Name". A null
  // or erased target adds no rows.
  guarded([&] {
    if (OdDAI::ApplicationInstancePtr target = referenced(i, attribute))
      reader(target, rows, prefix + QLatin1String(step));
  });
}

// Each member's rows below prefix + collection + i + "]/".
void memberRows(const OdDAIObjectIds& members, DisplayRows& rows, const QString& prefix, const char* collection,
                MaterialRowsReader reader)
{
  // The guard sits inside the loop, so one unreadable member does not stop the next. Numbers
  // follow the position in the list: when the second of three members is erased, the rows show 0
  // and 2.
  for (unsigned m = 0; m < members.size(); ++m)
    guarded([&] {
      if (OdDAI::ApplicationInstancePtr member = openLive(members[m]))
        reader(member, rows, memberPrefix(prefix, collection, int(m)));
    });
}

// "offsetvalues": a row per real, numbered from 0.
void offsetRows(Instance i, DisplayRows& rows, const QString& prefix)
{
  guarded([&] {
    if (!isSet(i, "offsetvalues"))
      return;
    const OdRxValue value = i->getAttr("offsetvalues");
    const OdDAI::Aggregate* aggregate = value.get<OdDAI::Aggregate>();
    if (!aggregate)
      return;
    const OdDoubleArray values = aggregate->getDoubles();
    // Collected apart and inserted at the end, so a throw halfway leaves no partial list in rows.
    DisplayRows read;
    for (unsigned k = 0; k < values.size(); ++k)
      read.emplace_back(prefix + QStringLiteral("OffsetValues[") + QString::number(k) + QLatin1Char(']'),
                        QString::number(values[k], 'g', 6));
    rows.insert(rows.end(), read.begin(), read.end());
  });
}

// --- typed rows -----------------------------------------------------------

NodePtr attributeRow(const NodePtr& parent, const char* name, const QString& value, const char* type,
                     int dataType = AttribDataNode::Attribute)
{
  // Callers drop the returned node, so the parent passed here is what ties it to the tree.
  return AttribDataNode::create(QString::fromLatin1(name), value, QString::fromLatin1(type), dataType, parent, v0);
}

void textNode(Instance i, const char* attribute, const char* type, const NodePtr& parent)
{
  guarded([&] { addAttributeNodeIfSet(i, attribute, QString::fromLatin1(type), parent); });
}

// The typed row of an attribute when it is set (or always), in the text textOf reads.
void setAttributeNode(Instance i, const char* attribute, const char* type, const NodePtr& parent,
                      QString (*textOf)(Instance, const char*), bool always = false)
{
  // textOf is the function parameter here and hides the function of that name above; enumNode,
  // realNode and intNode each pass the reader for their kind of value.
  guarded([&] {
    if (always || isSet(i, attribute))
      attributeRow(parent, attribute, textOf(i, attribute), type);
  });
}

void enumNode(Instance i, const char* attribute, const char* type, const NodePtr& parent)
{
  setAttributeNode(i, attribute, type, parent, enumTextOf);
}

// The text is that of realTextOf, so tree and rows show reals with the same six digits.
void realNode(Instance i, const char* attribute, const char* type, const NodePtr& parent, bool always = false)
{
  setAttributeNode(i, attribute, type, parent, realTextOf, always);
}

void intNode(Instance i, const char* attribute, const char* type, const NodePtr& parent)
{
  setAttributeNode(i, attribute, type, parent, intTextOf);
}

// A reference node (name the attribute, value the target's type name, type
// "attr") for the referenced entity, filled by the reader.
void referenceNode(Instance i, const char* attribute, int dataType, const NodePtr& parent, MaterialNodeReader reader)
{
  // A null or erased target leaves no node at all, not an empty one.
  guarded([&] {
    OdDAI::ApplicationInstancePtr target = referenced(i, attribute);
    if (target.isNull())
      return;
    NodePtr node = AttribDataNode::create(QString::fromLatin1(attribute), typeNameOf(target),
                                          DisplayTexts::get().attr, dataType, parent, v0);
    // Must come before the reader: collectMaterialOfNode ignores the instance and opens the
    // material again through this id. When the reader throws, the node stays with what it had
    // received.
    node->setDaiId(target->id());
    if (reader)
      reader(target, node);
  });
}

NodePtr collectionNode(const NodePtr& parent, const char* name, const char* kind)
{
  // The value is left empty; the kind ("set", "list" or "array") stands in the type column
  // instead.
  return AttribDataNode::create(QString::fromLatin1(name), QString(), QString::fromLatin1(kind),
                                AttribDataNode::AttributeSet, parent, v0);
}

NodePtr memberNode(Instance member, const QString& name, const QString& type, int dataType, const NodePtr& parent)
{
  NodePtr node = AttribDataNode::create(name, QString(), type, dataType, parent, v0);
  // Set at once, because the caller hands the node straight to a reader that may look the instance
  // up by this id.
  node->setDaiId(member->id());
  return node;
}

// A member node named by "name", else by the type name without "ifc", of the member's type.
NodePtr namedMemberNode(Instance member, int dataType, const NodePtr& parent)
{
  // mid(3) drops the "ifc" prefix: an unnamed "ifcmateriallayer" is shown as "materiallayer".
  const QString type = typeNameOf(member);
  return memberNode(member, getInstanceNameOr(member, type.mid(3)), type, dataType, parent);
}

// A collection node of the members (none when there are none), each member
// node filled by the reader.
void collectionNodes(const OdDAIObjectIds& members, const char* name, const char* kind, int dataType,
                     const NodePtr& parent, MaterialNodeReader reader)
{
  if (members.isEmpty())
    return;
  // Made before the members are opened, so a list whose members are all erased still shows as an
  // empty collection.
  const NodePtr collection = collectionNode(parent, name, kind);
  for (const OdDAIObjectId& id : members)
    guarded([&] {
      if (OdDAI::ApplicationInstancePtr member = openLive(id))
        reader(member, namedMemberNode(member, dataType, collection));
    });
}

// "offsetvalues": an array node of the reals, numbered from `first`.
void offsetNodes(Instance i, const NodePtr& parent, int first)
{
  // With first = 1 two offsets become offsetvalues[1] and offsetvalues[2]; with first = 0 they
  // start at offsetvalues[0]. The reals are read before the array node is made, so a failed read
  // leaves no empty array behind.
  guarded([&] {
    if (!isSet(i, "offsetvalues"))
      return;
    const OdRxValue value = i->getAttr("offsetvalues");
    const OdDAI::Aggregate* aggregate = value.get<OdDAI::Aggregate>();
    if (!aggregate)
      return;
    const OdDoubleArray values = aggregate->getDoubles();
    if (values.isEmpty())
      return;
    const NodePtr array = collectionNode(parent, "offsetvalues", "array");
    for (unsigned k = 0; k < values.size(); ++k)
      AttribDataNode::create(QStringLiteral("offsetvalues[") + QString::number(int(k) + first) + QLatin1Char(']'),
                             QString::number(values[k], 'g', 6), QStringLiteral("ifclengthmeasure"),
                             AttribDataNode::AttributeSet, array, v0);
  });
}

// Fits the material reader, which takes only a node, to the signature that the table and the
// collection helpers call.
void collectMaterialOfNode(Instance, const NodePtr& node) { collectIfcMaterialAttrs(node); }

void collectProfileOfNode(Instance profile, const NodePtr& node) { collectIfcProfileDefAttrs(profile, node); }

// One entry per entity type. Both readers must handle that same type, as kindOf picks the entry
// once for rows and tree alike.
struct MaterialKind
{
  const char* entity;
  MaterialRowsReader rows;
  MaterialNodeReader nodes;
};

// Subtypes before their supertypes.
const MaterialKind kMaterialKinds[] = {
    {"IfcMaterial", getIfcMaterialAttrs, collectMaterialOfNode},
    {"IfcMaterialList", getIfcMaterialListAttrs, collectIfcMaterialListAttrs},
    {"IfcMaterialLayerWithOffsets", getIfcMaterialLayerWithOffsetsAttrs, collectIfcMaterialLayerWithOffsetsAttrs},
    {"IfcMaterialLayer", getIfcMaterialLayerAttrs, collectIfcMaterialLayerAttrs},
    {"IfcMaterialLayerSet", getIfcMaterialLayerSetAttrs, collectIfcMaterialLayerSetAttrs},
    {"IfcMaterialLayerSetUsage", getIfcMaterialLayerSetUsageAttrs, collectIfcMaterialLayerSetUsageAttrs},
    {"IfcMaterialConstituent", getIfcMaterialConstituentAttrs, collectIfcMaterialConstituentAttrs},
    {"IfcMaterialConstituentSet", getIfcMaterialConstituentSetAttrs, collectIfcMaterialConstituentSetAttrs},
    {"IfcMaterialProfileWithOffsets", getIfcMaterialProfileWithOffsetsAttrs,
     collectIfcMaterialProfileWithOffsetsAttrs},
    {"IfcMaterialProfile", getIfcMaterialProfileAttrs, collectIfcMaterialProfileAttrs},
    {"IfcMaterialProfileSet", getIfcMaterialProfileSetAttrs, collectIfcMaterialProfileSetAttrs},
    {"IfcMaterialProfileSetUsageTapering", getIfcMaterialProfileSetUsageTaperingAttrs,
     collectIfcMaterialProfileSetUsageTaperingAttrs},
    {"IfcMaterialProfileSetUsage", getIfcMaterialProfileSetUsageAttrs, collectIfcMaterialProfileSetUsageAttrs}};

// The first match wins, and isKindOf also accepts subtypes: an IfcMaterialLayerWithOffsets is an
// IfcMaterialLayer too, so with the entries swapped its offsets would no longer be listed. A null
// instance or an unlisted type gives null.
const MaterialKind* kindOf(Instance material)
{
  if (material)
    for (const MaterialKind& k : kMaterialKinds)
      if (material->isKindOf(k.entity))
        return &k;
  return nullptr;
}
} // namespace

QString getInstanceName(const OdDAI::ApplicationInstance* instance) { return textOf(instance, "name"); }

// An unset name and an empty one are treated alike: both give the fallback.
QString getInstanceNameOr(const OdDAI::ApplicationInstance* instance, const QString& fallback)
{
  const QString name = getInstanceName(instance);
  return name.isEmpty() ? fallback : name;
}

// The texts stand in the order of the IFC numbers, so point 1 is "Bottom left", 5 "Mid-depth
// centre" and 20 the last entry.
QString cardinalPointText(int point)
{
  static const char* const texts[] = {
      QT_TRANSLATE_NOOP("QObject", "Bottom left"),
      QT_TRANSLATE_NOOP("QObject", "Bottom centre"),
      QT_TRANSLATE_NOOP("QObject", "Bottom right"),
      QT_TRANSLATE_NOOP("QObject", "Mid-depth left"),
      QT_TRANSLATE_NOOP("QObject", "Mid-depth centre"),
      QT_TRANSLATE_NOOP("QObject", "Mid-depth right"),
      QT_TRANSLATE_NOOP("QObject", "Top left"),
      QT_TRANSLATE_NOOP("QObject", "Top centre"),
      QT_TRANSLATE_NOOP("QObject", "Top right"),
      QT_TRANSLATE_NOOP("QObject", "Geometric centroid"),
      QT_TRANSLATE_NOOP("QObject", "Bottom in line with the geometric centroid"),
      QT_TRANSLATE_NOOP("QObject", "Left in line with the geometric centroid"),
      QT_TRANSLATE_NOOP("QObject", "Right in line with the geometric centroid"),
      QT_TRANSLATE_NOOP("QObject", "Top in line with the geometric centroid"),
      QT_TRANSLATE_NOOP("QObject", "Shear centre"),
      QT_TRANSLATE_NOOP("QObject", "Bottom in line with the shear centre"),
      QT_TRANSLATE_NOOP("QObject", "Left in line with the shear centre"),
      QT_TRANSLATE_NOOP("QObject", "Right in line with the shear centre"),
      QT_TRANSLATE_NOOP("QObject", "Top in line with the shear centre"),
      QT_TRANSLATE_NOOP("QObject", "Lowest point inside of pipe or channel profile (centre of flat bottom)")};
  // The bounds must match the length of the array. Any other number is shown as it is, so 0 gives
  // "0" and 25 gives "25". Translation happens here and not in the static table, so it follows the
  // language in force at the call.
  if (point >= 1 && point <= 20)
    return QObject::tr(texts[point - 1]);
  return QString::number(point);
}

// --- dispatch ------------------------------------------------------------

bool getMaterialAttrs(OdDAIObjectId material, DisplayRows& rows)
{
  // The outer catch is for opening the instance and finding its kind, which no guard covers.
  try
  {
    OdDAI::ApplicationInstancePtr instance = openLive(material);
    const MaterialKind* kind = kindOf(instance);
    if (!kind)
      return false;
    kind->rows(instance, rows, QString());
    // True means that the kind is known, even if no attribute was set and rows did not grow.
    return true;
  }
  catch (const OdError&)
  {
    return false;
  }
}

bool getAssociatedMaterialAttrs(const OdDAI::ApplicationInstance* object, DisplayRows& rows)
{
  OdDAIObjectId material;
  // The material id is filled by the first call, so the order of the two operands matters.
  return getAssociatedMaterialId(object, material) && getMaterialAttrs(material, rows);
}

bool getMaterialAttrsIfAny(const OdDAIObjectId& element, DisplayRows& rows)
{
  try
  {
    // The callback's result tells the lookup whether this owner led to a material of a known kind.
    return lookUpMaterialOwners(openLive(element), [&](const OdDAI::ApplicationInstance* owner) {
      return getAssociatedMaterialAttrs(owner, rows);
    });
  }
  catch (const OdError&)
  {
    return false;
  }
}

void collectMaterialDefinition(const std::shared_ptr<AttribDataNode>& node)
{
  if (!node)
    return;
  try
  {
    // The node must already carry the DAI id of the definition. An erased instance or an unlisted
    // kind leaves the node as it was.
    OdDAI::ApplicationInstancePtr instance = openLive(node->getDaiId());
    if (const MaterialKind* kind = kindOf(instance))
      kind->nodes(instance, node);
  }
  catch (const OdError&)
  {
  }
}

// --- IfcMaterial, its properties, constituents and lists ---------------------------

void getIfcMaterialAttrs(const OdDAI::ApplicationInstance* material, DisplayRows& rows, const QString& prefix)
{
  if (!material)
    return;
  // Added without an isSet test, so an unnamed material still gets a "Name" row with empty text;
  // description and category appear only when they hold a value.
  guarded([&] { addRow(rows, prefix, "Name", textOf(material, "name")); });
  textRow(material, "description", rows, prefix, "Description");
  textRow(material, "category", rows, prefix, "Category");
  // This guard covers finding the property list; memberRows guards only the single members.
  guarded([&] { memberRows(propertiesOf(material), rows, prefix, "HasProperties[", getIfcMaterialPropertiesAttrs); });
}

void getIfcMaterialPropertiesAttrs(const OdDAI::ApplicationInstance* properties, DisplayRows& rows,
                                   const QString& prefix)
{
  if (!properties)
    return;
  // The case of labels differs between entities: "name" here and for layers and profiles, "Name"
  // for materials and constituents. It is part of the output, so keep it when editing.
  textRow(properties, "name", rows, prefix, "name");
  textRow(properties, "description", rows, prefix, "Description");
  guarded([&] {
    const OdDAIObjectIds members = listOf(properties, "properties");
    for (unsigned i = 0; i < members.size(); ++i)
      guarded([&] {
        // Does not go through memberRows: an erased member is passed on as a null pointer instead
        // of being skipped.
        getIfcPropertyAttrs(openLive(members[i]), rows, memberPrefix(prefix, "Properties[", int(i)));
      });
  });
}

void getIfcMaterialConstituentAttrs(const OdDAI::ApplicationInstance* constituent, DisplayRows& rows,
                                    const QString& prefix)
{
  if (!constituent)
    return;
  textRow(constituent, "name", rows, prefix, "Name");
  textRow(constituent, "description", rows, prefix, "Description");
  // Inside a constituent set the prefix grows at each level, giving labels such as
  // "MaterialConstituents[0]/Material/Name".
  referenceRows(constituent, "material", rows, prefix, "Material/", getIfcMaterialAttrs);
  realRow(constituent, "fraction", rows, prefix, "fraction");
  textRow(constituent, "category", rows, prefix, "category");
}

void getIfcMaterialConstituentSetAttrs(const OdDAI::ApplicationInstance* set, DisplayRows& rows,
                                       const QString& prefix)
{
  if (!set)
    return;
  textRow(set, "name", rows, prefix, "name");
  textRow(set, "description", rows, prefix, "Description");
  guarded([&] {
    // The set is reached through listOf, so a set without constituents adds no rows here and its
    // name and description still stand.
    memberRows(listOf(set, "materialconstituents"), rows, prefix, "MaterialConstituents[",
               getIfcMaterialConstituentAttrs);
  });
}

void getIfcMaterialListAttrs(const OdDAI::ApplicationInstance* list, DisplayRows& rows, const QString& prefix)
{
  // A material list has no name of its own, so its rows are just those of its members.
  if (list)
    guarded([&] { memberRows(listOf(list, "materials"), rows, prefix, "Materials[", getIfcMaterialAttrs); });
}

void collectIfcMaterialAttrs(const std::shared_ptr<AttribDataNode>& node)
{
  if (!node)
    return;
  // Opened from the node's id and not passed in, so whoever builds the node has to call setDaiId
  // first.
  OdDAI::ApplicationInstancePtr material = openLive(node->getDaiId());
  if (material.isNull())
    return;
  textNode(material, "name", "ifclabel", node);
  textNode(material, "description", "ifctext", node);
  textNode(material, "category", "ifclabel", node);
  guarded([&] {
    // Property sets are marked Instance, while materials, layers and constituents are marked
    // EntityReference.
    collectionNodes(propertiesOf(material), "hasproperties", "set", AttribDataNode::Instance, node,
                    collectIfcMaterialPropertiesAttrs);
  });
}

void collectIfcMaterialPropertiesAttrs(const OdDAI::ApplicationInstance* properties,
                                       const std::shared_ptr<AttribDataNode>& parent)
{
  if (!properties)
    return;
  textNode(properties, "name", "ifclabel", parent);
  textNode(properties, "description", "ifctext", parent);
  guarded([&] {
    // Each property gets its node before its reader runs, so a property whose reader throws still
    // shows its name and type.
    collectionNodes(listOf(properties, "properties"), "properties", "set", AttribDataNode::Instance, parent,
                    collectIfcPropertyAttrs);
  });
}

void collectIfcMaterialConstituentAttrs(const OdDAI::ApplicationInstance* constituent,
                                        const std::shared_ptr<AttribDataNode>& parent)
{
  if (!constituent)
    return;
  textNode(constituent, "name", "ifclabel", parent);
  textNode(constituent, "description", "ifctext", parent);
  // The constituent's material becomes a node of its own below this one, where the row form only
  // lengthens the label.
  referenceNode(constituent, "material", AttribDataNode::EntityReference, parent, collectMaterialOfNode);
  realNode(constituent, "fraction", "ifcnormalisedratiomeasure", parent);
  textNode(constituent, "category", "ifclabel", parent);
}

void collectIfcMaterialConstituentSetAttrs(const OdDAI::ApplicationInstance* set,
                                           const std::shared_ptr<AttribDataNode>& parent)
{
  if (!set)
    return;
  textNode(set, "name", "ifclabel", parent);
  textNode(set, "description", "ifctext", parent);
  guarded([&] {
    // Constituents without a name are shown as "materialconstituent", through namedMemberNode.
    collectionNodes(listOf(set, "materialconstituents"), "materialconstituents", "set",
                    AttribDataNode::EntityReference, parent, collectIfcMaterialConstituentAttrs);
  });
}

void collectIfcMaterialListAttrs(const OdDAI::ApplicationInstance* list, const std::shared_ptr<AttribDataNode>& parent)
{
  if (list)
    guarded([&] {
      // The member nodes already carry their ids when collectMaterialOfNode runs, which it needs
      // to find the material.
      collectionNodes(listOf(list, "materials"), "materials", "set", AttribDataNode::EntityReference, parent,
                      collectMaterialOfNode);
    });
}

// --- layers ----------------------------------------------------------------------

void getIfcMaterialLayerAttrs(const OdDAI::ApplicationInstance* layer, DisplayRows& rows, const QString& prefix)
{
  if (!layer)
    return;
  referenceRows(layer, "material", rows, prefix, "Material/", getIfcMaterialAttrs);
  // Always gives a row, with empty text when no real can be read, so a layer's thickness cell is
  // present even when unset.
  guarded([&] { addRow(rows, prefix, "LayerThickness", realTextOf(layer, "layerthickness")); });
  guarded([&] {
    // Shown only when set, and then as one of two texts: an unknown value appears as the false
    // text.
    if (isSet(layer, "isventilated"))
      addRow(rows, prefix, "IsVentilated", booleanTextOf(layer, "isventilated"));
  });
  textRow(layer, "name", rows, prefix, "name");
  textRow(layer, "description", rows, prefix, "Description");
  textRow(layer, "category", rows, prefix, "category");
  intRow(layer, "priority", rows, prefix, "priority");
}

void getIfcMaterialLayerWithOffsetsAttrs(const OdDAI::ApplicationInstance* layer, DisplayRows& rows,
                                         const QString& prefix)
{
  // No null check is needed: the base reader returns at once for null, and the two calls after it
  // test isSet, which is false for null.
  getIfcMaterialLayerAttrs(layer, rows, prefix);
  enumRow(layer, "offsetdirection", rows, prefix, "OffsetDirection");
  offsetRows(layer, rows, prefix);
}

void getIfcMaterialLayerSetAttrs(const OdDAI::ApplicationInstance* set, DisplayRows& rows, const QString& prefix)
{
  if (!set)
    return;
  // Members go straight to the plain layer reader and not through kindOf, so a layer with offsets
  // inside a set is listed without its offsets.
  guarded([&] { memberRows(listOf(set, "materiallayers"), rows, prefix, "MaterialLayers[", getIfcMaterialLayerAttrs); });
  textRow(set, "layersetname", rows, prefix, "LayerSetName");
  textRow(set, "description", rows, prefix, "Description");
  // A derived attribute, so it is asked for with getDerivedAttr and not tested with isSet; when it
  // gives no real the row has empty text.
  guarded([&] { addRow(rows, prefix, "TotalThickness", realText(set->getDerivedAttr("totalthickness"))); });
}

void getIfcMaterialLayerSetUsageAttrs(const OdDAI::ApplicationInstance* usage, DisplayRows& rows,
                                      const QString& prefix)
{
  if (!usage)
    return;
  // The whole layer set is nested below the usage, so a layer's material is found at
  // "ForLayerSet/MaterialLayers[0]/Material/Name".
  referenceRows(usage, "forlayerset", rows, prefix, "ForLayerSet/", getIfcMaterialLayerSetAttrs);
  enumRow(usage, "layersetdirection", rows, prefix, "LayerSetDirection");
  enumRow(usage, "directionsense", rows, prefix, "DirectionSense");
  realRow(usage, "offsetfromreferenceline", rows, prefix, "OffsetFromReferenceLine");
  realRow(usage, "referenceextent", rows, prefix, "ReferenceExtent");
}

void collectIfcMaterialLayerAttrs(const OdDAI::ApplicationInstance* layer, const std::shared_ptr<AttribDataNode>& parent)
{
  if (!layer)
    return;
  textNode(layer, "name", "ifclabel", parent);
  textNode(layer, "description", "ifctext", parent);
  textNode(layer, "category", "ifclabel", parent);
  referenceNode(layer, "material", AttribDataNode::EntityReference, parent, collectMaterialOfNode);
  // Only added when set, whereas the row form always lists the thickness.
  realNode(layer, "layerthickness", "ifcnonnegativelengthmeasure", parent);
  guarded([&] {
    // isSet also protects logicalTextOf from a null instance. The tree keeps "unknown" as a value
    // of its own.
    if (isSet(layer, "isventilated"))
      attributeRow(parent, "isventilated", logicalTextOf(layer, "isventilated"), "ifclogical");
  });
  intNode(layer, "priority", "ifcinteger", parent);
}

void collectIfcMaterialLayerWithOffsetsAttrs(const OdDAI::ApplicationInstance* layer,
                                             const std::shared_ptr<AttribDataNode>& parent)
{
  // As in the row form, a null layer passes through all three calls without adding anything.
  collectIfcMaterialLayerAttrs(layer, parent);
  enumNode(layer, "offsetdirection", "ifclayersetdirectionenum", parent);
  // Layer offsets are numbered from 0, as in the rows; profile offsets in the tree start at 1.
  offsetNodes(layer, parent, 0);
}

void collectIfcMaterialLayerSetAttrs(const OdDAI::ApplicationInstance* set,
                                     const std::shared_ptr<AttribDataNode>& parent)
{
  if (!set)
    return;
  guarded([&] {
    const OdDAIObjectIds layers = listOf(set, "materiallayers");
    if (layers.isEmpty())
      return;
    // A single layer hangs directly below parent, and only two or more get a "materiallayers"
    // list. The count is of ids, so two layers of which one is erased still make a list, with one
    // member in it.
    const NodePtr holder = layers.size() == 1 ? parent : collectionNode(parent, "materiallayers", "list");
    for (const OdDAIObjectId& id : layers)
      guarded([&] {
        // Like the rows, this uses the plain layer reader for every member, whatever its subtype.
        if (OdDAI::ApplicationInstancePtr layer = openLive(id))
          collectIfcMaterialLayerAttrs(layer, namedMemberNode(layer, AttribDataNode::EntityReference, holder));
      });
  });
  textNode(set, "layersetname", "ifclabel", parent);
  textNode(set, "description", "ifctext", parent);
  guarded([&] {
    // Added even when the derived value is no real; its text is then empty.
    attributeRow(parent, "totalthickness", realText(set->getDerivedAttr("totalthickness")), "ifclengthmeasure");
  });
}

void collectIfcMaterialLayerSetUsageAttrs(const OdDAI::ApplicationInstance* usage,
                                          const std::shared_ptr<AttribDataNode>& parent)
{
  if (!usage)
    return;
  // The set's nodes go directly below the usage's own parent, with no "forlayerset" node between,
  // unlike the row form and the profile set usage. A null set returns at once and the usage's own
  // attributes still follow.
  guarded([&] { collectIfcMaterialLayerSetAttrs(referenced(usage, "forlayerset"), parent); });
  enumNode(usage, "layersetdirection", "ifclayersetdirectionenum", parent);
  enumNode(usage, "directionsense", "ifcdirectionsenseenum", parent);
  realNode(usage, "offsetfromreferenceline", "ifclengthmeasure", parent);
  realNode(usage, "referenceextent", "ifcpositivelengthmeasure", parent);
}

// --- profiles --------------------------------------------------------------------

void getIfcMaterialProfileAttrs(const OdDAI::ApplicationInstance* profile, DisplayRows& rows, const QString& prefix)
{
  if (!profile)
    return;
  textRow(profile, "name", rows, prefix, "name");
  textRow(profile, "description", rows, prefix, "Description");
  referenceRows(profile, "material", rows, prefix, "Material/", getIfcMaterialAttrs);
  intRow(profile, "priority", rows, prefix, "priority");
  textRow(profile, "category", rows, prefix, "category");
}

void getIfcMaterialProfileWithOffsetsAttrs(const OdDAI::ApplicationInstance* profile, DisplayRows& rows,
                                           const QString& prefix)
{
  // A null profile is handled by the two callees: the base reader returns and offsetRows finds
  // nothing set.
  getIfcMaterialProfileAttrs(profile, rows, prefix);
  offsetRows(profile, rows, prefix);
}

void getIfcMaterialProfileSetAttrs(const OdDAI::ApplicationInstance* set, DisplayRows& rows, const QString& prefix)
{
  if (!set)
    return;
  textRow(set, "name", rows, prefix, "Name");
  textRow(set, "description", rows, prefix, "Description");
  guarded([&] {
    // As with layers, offsets of a member profile are not listed from within a set.
    memberRows(listOf(set, "materialprofiles"), rows, prefix, "MaterialProfiles[", getIfcMaterialProfileAttrs);
  });
  referenceRows(set, "compositeprofile", rows, prefix, "CompositeProfile/", getIfcCompositeProfileDefAttrs);
}

void getIfcCompositeProfileDefAttrs(const OdDAI::ApplicationInstance* profile, DisplayRows& rows,
                                    const QString& prefix)
{
  if (!profile)
    return;
  // The base profile reader is called directly, so it gets its own guard; if it throws, the member
  // profiles and the label are still read.
  guarded([&] { getIfcProfileDefAttrs(profile, rows, prefix); });
  guarded([&] { memberRows(listOf(profile, "profiles"), rows, prefix, "MaterialProfiles[", getIfcProfileDefAttrs); });
  textRow(profile, "label", rows, prefix, "Label");
}

void getIfcMaterialProfileSetUsageAttrs(const OdDAI::ApplicationInstance* usage, DisplayRows& rows,
                                        const QString& prefix)
{
  if (!usage)
    return;
  referenceRows(usage, "forprofileset", rows, prefix, "ForProfileSet/", getIfcMaterialProfileSetAttrs);
  guarded([&] {
    int point = 0;
    // Both tests are needed: the point must be set and read as an integer, else there is no row.
    // The rows show the text, so 5 becomes "Mid-depth centre".
    if (isSet(usage, "cardinalpoint") && intOf(usage, "cardinalpoint", point))
      addRow(rows, prefix, "CardinalPoint", cardinalPointText(point));
  });
  realRow(usage, "referenceextent", rows, prefix, "ReferenceExtent");
}

void getIfcMaterialProfileSetUsageTaperingAttrs(const OdDAI::ApplicationInstance* usage, DisplayRows& rows,
                                                const QString& prefix)
{
  if (!usage)
    return;
  // The base usage comes first, so the start set and point stand before those of the tapered end.
  getIfcMaterialProfileSetUsageAttrs(usage, rows, prefix);
  referenceRows(usage, "forprofileendset", rows, prefix, "ForProfileEndSet/", getIfcMaterialProfileSetAttrs);
  guarded([&] {
    int point = 0;
    // Read the same way as "cardinalpoint", so both ends are shown by cardinalPointText.
    if (isSet(usage, "cardinalendpoint") && intOf(usage, "cardinalendpoint", point))
      addRow(rows, prefix, "CardinalEndPoint", cardinalPointText(point));
  });
}

void collectIfcMaterialProfileAttrs(const OdDAI::ApplicationInstance* profile,
                                    const std::shared_ptr<AttribDataNode>& parent)
{
  if (!profile)
    return;
  textNode(profile, "name", "ifclabel", parent);
  textNode(profile, "description", "ifctext", parent);
  referenceNode(profile, "material", AttribDataNode::EntityReference, parent, collectMaterialOfNode);
  // The profile definition itself appears in the tree only; the row reader of this entity does not
  // list it.
  referenceNode(profile, "profile", AttribDataNode::Instance, parent, collectProfileOfNode);
  intNode(profile, "priority", "ifcinteger", parent);
  textNode(profile, "category", "ifclabel", parent);
}

void collectIfcMaterialProfileWithOffsetsAttrs(const OdDAI::ApplicationInstance* profile,
                                               const std::shared_ptr<AttribDataNode>& parent)
{
  collectIfcMaterialProfileAttrs(profile, parent);
  // Numbered from 1, whereas offsetRows numbers the same values from 0.
  offsetNodes(profile, parent, 1);
}

void collectIfcMaterialProfileSetAttrs(const OdDAI::ApplicationInstance* set,
                                       const std::shared_ptr<AttribDataNode>& parent)
{
  if (!set)
    return;
  textNode(set, "name", "ifclabel", parent);
  textNode(set, "description", "ifctext", parent);
  guarded([&] {
    const OdDAIObjectIds profiles = listOf(set, "materialprofiles");
    if (profiles.isEmpty())
      return;
    // Made even for a single profile, unlike the layers, where one member goes directly below
    // parent.
    const NodePtr list = collectionNode(parent, "materialprofiles", "list");
    for (const OdDAIObjectId& id : profiles)
      guarded([&] {
        // The type text is fixed and the name has no fallback: an unnamed profile gets an empty
        // name, where namedMemberNode would use its type.
        if (OdDAI::ApplicationInstancePtr profile = openLive(id))
          collectIfcMaterialProfileAttrs(profile, memberNode(profile, getInstanceName(profile),
                                                             QStringLiteral("ifcmaterialprofile"),
                                                             AttribDataNode::EntityReference, list));
      });
  });
  // Usually unset, in which case referenceNode adds nothing.
  referenceNode(set, "compositeprofile", AttribDataNode::Instance, parent, collectIfcCompositeProfileDefAttrs);
}

void collectIfcCompositeProfileDefAttrs(const OdDAI::ApplicationInstance* profile,
                                        const std::shared_ptr<AttribDataNode>& parent)
{
  if (!profile)
    return;
  // Guarded on its own, so that a failure in the general profile attributes does not cost the
  // member profiles below.
  guarded([&] { collectIfcProfileDefAttrs(profile, parent); });
  guarded([&] {
    const OdDAIObjectIds members = listOf(profile, "profiles");
    if (members.isEmpty())
      return;
    const NodePtr set = collectionNode(parent, "profiles", "set");
    for (const OdDAIObjectId& id : members)
      guarded([&] {
        // Members are read as general profiles, so a composite inside a composite is not opened up
        // further by this function.
        if (OdDAI::ApplicationInstancePtr member = openLive(id))
          collectIfcProfileDefAttrs(member, memberNode(member, getInstanceName(member), QStringLiteral("ifcprofiledef"),
                                                       AttribDataNode::Instance, set));
      });
  });
  textNode(profile, "label", "ifclabel", parent);
}

void collectIfcMaterialProfileSetUsageAttrs(const OdDAI::ApplicationInstance* usage,
                                            const std::shared_ptr<AttribDataNode>& parent)
{
  if (!usage)
    return;
  // The profile set gets a node of its own here, and its attributes go below that node.
  referenceNode(usage, "forprofileset", AttribDataNode::Instance, parent, collectIfcMaterialProfileSetAttrs);
  // The tree keeps the bare number, so 5 stays "5" where the rows show its text.
  intNode(usage, "cardinalpoint", "ifccardinalpointreference", parent);
  realNode(usage, "referenceextent", "ifcpositivelengthmeasure", parent);
}

void collectIfcMaterialProfileSetUsageTaperingAttrs(const OdDAI::ApplicationInstance* usage,
                                                    const std::shared_ptr<AttribDataNode>& parent)
{
  if (!usage)
    return;
  // Adds the start set and point; the end set below uses the same reader, so both ends have the
  // same structure in the tree.
  collectIfcMaterialProfileSetUsageAttrs(usage, parent);
  referenceNode(usage, "forprofileendset", AttribDataNode::Instance, parent, collectIfcMaterialProfileSetAttrs);
  intNode(usage, "cardinalendpoint", "ifccardinalpointreference", parent);
}
} // namespace ifc
} // namespace kvn
