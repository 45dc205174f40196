/*
 * Builds trees of AttribDataNode rows and groups for one IFC instance, one drawing entity or a
 * whole IFC model. The collectors first look for a live IFC instance behind the node; without one,
 * those for element attributes, sets, material and relations ask the drawing object through
 * IReprItemData. The node's IFC or drawing id therefore has to be set before a collector runs.
 * Sets, materials, relations and type land in group nodes that the helpers create on demand.
 * Attribute values pass through one chain of text functions, which tell an unreadable value, an
 * empty string and a not-available placeholder apart so that callers can drop rows.
 */
#include "kvnIfcAttribTrees.h"

#include "kvnIfcElementGroups.h"
#include "kvnIfcMaterialReaders.h"
#include "kvnIfcModelLookups.h"
#include "kvnIfcUnits.h"

#include "OdDbObject.h"

#include <QObject>

namespace kvn
{
namespace ifc
{
namespace
{
// Stamped on the nodes created here. The IFC route does not evaluate the version; the drawing
// route works with the version argument of the collectors instead.
const Version v0 = kVersionUnknown;

// Opens an instance, or gives a null pointer for a null or erased id, so callers test the pointer
// and not the id.
OdDAI::ApplicationInstancePtr openLive(const OdDAIObjectId& id)
{
  return id.isNull() || id.isErased() ? OdDAI::ApplicationInstancePtr() : id.openObject();
}

// The switch between the two data sources: a null result sends most collectors on to the drawing
// object. A null node counts as having no instance.
OdDAI::ApplicationInstancePtr instanceOf(const std::shared_ptr<AttribDataNode>& node)
{
  return node ? openLive(node->getDaiId()) : OdDAI::ApplicationInstancePtr();
}

// Display text of one attribute. A null instance or an unset attribute gives an empty string, so
// results of openLive can be passed unchecked. A string that is set but empty comes back as the
// not-available text, because valueText formats it.
QString text(const OdDAI::ApplicationInstance* instance, const char* attribute)
{
  return instance && instance->testAttr(attribute) ? valueText(instance->getAttr(attribute)) : QString();
}

QString fullType(const OdDAI::ApplicationInstance* instance)
{
  return QString::fromLatin1(instance->typeName().c_str());
}

// The type name without "ifc" ("propertyset").
QString shortType(const OdDAI::ApplicationInstance* instance) { return fullType(instance).mid(3); }

// Creates a leaf below the parent. Passing the parent to create() is enough here; nodes created
// with a null parent are linked by hand with setParent and push_back.
std::shared_ptr<AttribDataNode> row(const QString& name, const QString& value, const QString& type,
                                    const std::shared_ptr<AttribDataNode>& parent,
                                    int dataType = AttribDataNode::Attribute)
{
  return AttribDataNode::create(name, value, type, dataType, parent, v0);
}

// Takes the parent first and a plain literal as type. The qualified call picks the overload of the
// enclosing namespace, which takes the instance first.
void addAttributeNodeIfSet(const std::shared_ptr<AttribDataNode>& parent, const OdDAI::ApplicationInstance* instance,
                           const char* attribute, const char* type)
{
  kvn::ifc::addAttributeNodeIfSet(instance, attribute, QString::fromLatin1(type), parent);
}

// Gives the parent's group node of one kind, creating it on first use, so repeated calls share a
// group. A null parent gives null, which lets calls be chained.
std::shared_ptr<AttribDataNode> findOrMake(const std::shared_ptr<AttribDataNode>& parent, int dataType,
                                           const char* name)
{
  if (!parent)
    return nullptr;
  // Compares the data type and not the name, since the name is translated text and depends on the
  // user's language.
  for (const auto& child : *parent->getChildren())
    if (child && child->getDataType() == dataType)
      return child;
  const QString t = QObject::tr(name);
  return AttribDataNode::create(t, QString(), t, dataType, parent, v0);
}

// Both ends are included. The test relies on the enumerators being declared in ascending order of
// schema version.
bool validVersion(Version version) { return version >= kIfc2x3 && version <= kIfc4x3; }

// The drawing object's answer for a node without a live IFC instance.
template <class Collect>
bool collectFromEntity(const std::shared_ptr<AttribDataNode>& node, Version version, Collect collect)
{
  if (!node || !validVersion(version))
    return false;
  const OdDbObjectId id = node->getDwgId();
  if (id.isNull() || id.isErased())
    return false;
  // The smart pointer keeps the object open while collect runs; data points into it and must not
  // outlive it.
  OdDbObjectPtr object = id.safeOpenObject(OdDb::kForRead);
  // Objects that do not implement IReprItemData give a null pointer here, and the collector
  // reports false.
  IReprItemData* data = dynamic_cast<IReprItemData*>(object.get());
  return data && collect(*data);
}

// Adds one row per single value of a property set whose node already carries its IFC id. Other
// property kinds, such as enumerated or table values, are passed over without ending the loop.
void addPropertyValueRows(const std::shared_ptr<AttribDataNode>& set)
{
  OdDAI::ApplicationInstancePtr instance = instanceOf(set);
  if (instance.isNull() || (!instance->isKindOf("IfcPropertySet") && !instance->isKindOf("IfcPreDefinedPropertySet")))
    return;
  // Tested before the global id row is written, so a set without this attribute stays without
  // rows.
  if (!instance->testAttr("hasproperties"))
    return;
  addAttributeNodeIfSet(set, instance, "globalid", "ifcgloballyuniqueid");
  const QString notAvailable = DisplayTexts::get().notAvailable;
  for (const OdDAIObjectId& id : referencedIds(instance->getAttr("hasproperties")))
  {
    OdDAI::ApplicationInstancePtr property = openLive(id);
    if (property.isNull() || !property->isKindOf("IfcPropertySingleValue") || !property->testAttr("nominalvalue"))
      continue;
    QString value;
    bool include = false;
    // Three ways for a value to drop out: its kind has no text form, the text is empty, or it is
    // the not-available placeholder. The loop goes on with the next property.
    if (getNominalValueText(property->getAttr("nominalvalue"), value, include) && include && !value.isEmpty() &&
        value != notAvailable)
      row(text(property, "name"), value, QStringLiteral("ifcvalue"), set);
  }
}

// The counterpart for quantity sets. Here the global id and method rows come before the test for
// quantities, so a set without quantities still shows them.
void addQuantityValueRows(const std::shared_ptr<AttribDataNode>& set)
{
  OdDAI::ApplicationInstancePtr instance = instanceOf(set);
  if (instance.isNull())
    return;
  addAttributeNodeIfSet(set, instance, "globalid", "ifcgloballyuniqueid");
  addAttributeNodeIfSet(set, instance, "methodofmeasurement", "ifclabel");
  if (!instance->testAttr("quantities"))
    return;
  const QString notAvailable = DisplayTexts::get().notAvailable;
  for (const OdDAIObjectId& id : referencedIds(instance->getAttr("quantities")))
  {
    OdDAI::ApplicationInstancePtr quantity = openLive(id);
    if (quantity.isNull() || !quantity->isKindOf("IfcPhysicalSimpleQuantity"))
      continue;
    // Filled by getQuantityValueText with the measure type that matches the quantity's kind, for
    // instance "ifcareameasure" for an IfcQuantityArea.
    QString type;
    const QString value = getQuantityValueText(quantity, &type);
    if (!value.isEmpty() && value != notAvailable)
      row(text(quantity, "name"), value, type, set);
  }
}

// Adds one set below the group and fills it. The id has to be on the node before
// addPropertyValueRows, which finds the instance through it. The group must not be null.
void addPropertySetNode(const std::shared_ptr<AttribDataNode>& psets, const OdDAI::ApplicationInstance* set)
{
  auto node = AttribDataNode::create(text(set, "name"), QString(), shortType(set), AttribDataNode::PropertySet,
                                     nullptr, v0);
  node->setDaiId(set->id());
  node->setParent(psets);
  psets->getChildren()->push_back(node);
  addPropertyValueRows(node);
}

// Gathers sets from two places: the relations in "isdefinedby", as occurrences have them, and the
// direct list "haspropertysets" of type objects. The group nodes are made when the first matching
// set turns up, so an instance without sets gets no empty groups.
bool collectIfcPSetsAndQSets(const std::shared_ptr<AttribDataNode>& node, const OdDAI::ApplicationInstance* instance,
                             bool skipPSets, bool skipQSets)
{
  std::shared_ptr<AttribDataNode> psets, qsets;
  const OdRxValue definedBy = instance->getInverseAttr("isdefinedby");
  for (const OdDAIObjectId& id : referencedIds(definedBy))
  {
    OdDAI::ApplicationInstancePtr rel = openLive(id);
    if (rel.isNull() || !rel->isKindOf("IfcRelDefinesByProperties") || !rel->testAttr("relatingpropertydefinition"))
      continue;
    OdDAI::ApplicationInstancePtr definition = openLive(referencedId(rel->getAttr("relatingpropertydefinition")));
    if (definition.isNull())
      continue;
    if (!skipQSets && definition->isKindOf("IfcElementQuantity"))
    {
      // makeQSetsNode creates a new node on each call, so the result is kept in qsets; without
      // this test two quantity sets would end up in two separate groups.
      if (!qsets)
        qsets = makeQSetsNode(node);
      auto set = AttribDataNode::create(text(definition, "name"), QString(), shortType(definition),
                                        AttribDataNode::QuantitySet, nullptr, v0);
      set->setDaiId(definition->id());
      set->setParent(qsets);
      qsets->getChildren()->push_back(set);
      addQuantityValueRows(set);
    }
    else if (!skipPSets && definition->isKindOf("IfcPropertySet"))
    {
      if (!psets)
        makePSetsNode(psets, node);
      addPropertySetNode(psets, definition);
    }
  }
  // A type object lists its sets directly instead of through relations. The group may exist
  // already from the loop above and is then reused.
  if (instance->testAttr("haspropertysets"))
  {
    const OdDAIObjectIds sets = referencedIds(instance->getAttr("haspropertysets"));
    if (!sets.isEmpty() && !psets)
      makePSetsNode(psets, node);
    for (const OdDAIObjectId& id : sets)
    {
      OdDAI::ApplicationInstancePtr set = openLive(id);
      if (!set.isNull())
        addPropertySetNode(psets, set);
    }
  }
  return true;
}

// One group per inverse attribute name: two relations met under "hasopenings" share the group
// "hasopenings". The group's type text is that of the first relation that created it.
std::shared_ptr<AttribDataNode> findOrAddInverseGroup(const std::shared_ptr<AttribDataNode>& relations,
                                                      const char* attribute, const OdDAI::ApplicationInstance* rel)
{
  const QString name = QString::fromLatin1(attribute);
  for (const auto& child : *relations->getChildren())
    if (child && child->getName() == name)
      return child;
  return AttribDataNode::create(name, QString(), fullType(rel), AttribDataNode::Relations, relations, v0);
}

// Adds a row that carries the object's id, so the object can be found again from the node. A null
// object or group adds nothing, which lets callers pass a failed lookup straight in.
void addInstanceRow(const std::shared_ptr<AttribDataNode>& group, const OdDAI::ApplicationInstance* object,
                    const QString& name, const char* valueAttribute, int dataType)
{
  if (!object || !group)
    return;
  auto r = row(name, text(object, valueAttribute), fullType(object), group, dataType);
  r->setDaiId(object->id());
}

// Follows a single-valued reference of the relation. Null relation, unset attribute and erased
// target all end in a null pointer.
OdDAI::ApplicationInstancePtr referenced(const OdDAI::ApplicationInstance* relation, const char* attribute)
{
  if (!relation || !relation->testAttr(attribute))
    return OdDAI::ApplicationInstancePtr();
  return openLive(referencedId(relation->getAttr(attribute)));
}

// The unit's name in the name column, its kind in the value column; a unit
// without a name adds no row.
void addUnitRow(const std::shared_ptr<AttribDataNode>& units, const OdDAI::ApplicationInstance* unit)
{
  const UnitLabels labels = labelUnit(unit);
  if (!labels.name.isEmpty())
    row(labels.name, labels.kind, labels.kindType, units);
}
} // namespace

// Formats a value by the given kind. If the stored type does not match the kind, numbers give an
// empty text, while strings, enumerations and binaries give the not-available text. handled tells
// whether the kind is known here, not whether a value was found.
QString getValueText(const OdRxValue& value, int kind, bool& handled)
{
  handled = true;
  const DisplayTexts& texts = DisplayTexts::get();
  switch (kind)
  {
  case tkInteger:
    if (const int* i = value.get<int>())
      return QString::number(*i);
    return QString();
  case tkReal:
    // Six significant digits: 0.25 gives "0.25", but 1234567.0 gives "1.23457e+06".
    if (const double* d = value.get<double>())
      return QString::number(*d, 'g', 6);
    return QString();
  case tkBoolean:
  case tkLogical:
    if (const bool* b = value.get<bool>())
      return *b ? texts.trueText : texts.falseText;
    // A logical has a third state. With kind tkLogical, a value neither true nor false reads as
    // unknown; with tkBoolean it reads as false. The fallback below treats an absent value the
    // same way.
    if (const OdDAI::Logical* l = value.get<OdDAI::Logical>())
      return l->value == OdDAI::Logical::kTrue ? texts.trueText
             : l->value == OdDAI::Logical::kFalse ? texts.falseText
             : kind == tkLogical ? texts.unknown : texts.falseText;
    return kind == tkLogical ? texts.unknown : texts.falseText;
  case tkBinary:
  {
    const OdDAI::Binary* b = value.get<OdDAI::Binary>();
    return b && !b->digits.empty() ? QString::fromStdString(b->digits) : texts.notAvailable;
  }
  // Either string class may be stored; the narrow one is read as UTF-8. An empty string becomes
  // the not-available text, which the set readers compare against in order to skip the row.
  case tkString:
  {
    QString t;
    if (const OdString* s = value.get<OdString>())
      t = s->toQString();
    else if (const OdAnsiString* a = value.get<OdAnsiString>())
      t = QString::fromUtf8(a->c_str());
    return t.isEmpty() ? texts.notAvailable : t;
  }
  case tkEnumeration:
  {
    QString t;
    if (const OdDAI::Enum* e = value.get<OdDAI::Enum>())
      t = QString::fromLatin1(e->getTextValue());
    else if (const OdRxValue::Enum* e = value.get<OdRxValue::Enum>())
      t = e->text.toQString();
    return t.isEmpty() ? texts.notAvailable : t;
  }
  case tkNumber:
    if (const OdDAI::Number* n = value.get<OdDAI::Number>())
      return QString::number(n->value, 'g', 6);
    if (const double* d = value.get<double>())
      return QString::number(*d, 'g', 6);
    if (const int* i = value.get<int>())
      return QString::number(*i);
    return QString();
  // These kinds count as handled although there is nothing to format, so the caller receives the
  // placeholder and not a failure.
  case tkNull:
  case tkDefined:
  case tkExtended:
  case tkAny:
  case tkLast:
    return texts.notAvailable;
  // Object ids, selects, sequences and the -1 of valueText end here; valueText turns them into an
  // empty string.
  default:
    handled = false;
    return QString();
  }
}

// Finds the kind from the stored type and formats the value. References and lists have no text
// form and give an empty string.
QString valueText(const OdRxValue& value)
{
  // A select carries its own kind, so that one is used and its stored type is not probed. A select
  // nested in a select is not unwrapped and gives an empty string.
  if (const OdDAI::Select* select = value.get<OdDAI::Select>())
  {
    bool handled = false;
    const QString t = getValueText(select->value(), select->kind(), handled);
    return handled ? t : QString();
  }
  // get() returns a pointer, so these tests ask which type is stored: an integer 0 or a false
  // still matches. If none matches, -1 leads to the unhandled branch.
  int kind = -1;
  if (value.get<int>())
    kind = tkInteger;
  else if (value.get<double>())
    kind = tkReal;
  else if (value.get<bool>())
    kind = tkBoolean;
  else if (value.get<OdDAI::Logical>())
    kind = tkLogical;
  else if (value.get<OdDAI::Binary>())
    kind = tkBinary;
  else if (value.get<OdString>() || value.get<OdAnsiString>())
    kind = tkString;
  else if (value.get<OdDAI::Enum>() || value.get<OdRxValue::Enum>())
    kind = tkEnumeration;
  else if (value.get<OdDAI::Number>())
    kind = tkNumber;
  bool handled = false;
  const QString t = getValueText(value, kind, handled);
  return handled ? t : QString();
}

// Reads the value attribute that belongs to the quantity's kind. An IfcQuantityArea with areavalue
// 12.5 gives "12.5" and the type "ifcareameasure". Null or an entity outside the table gives an
// empty string and leaves type untouched.
QString getQuantityValueText(const OdDAI::ApplicationInstance* quantity, QString* type)
{
  static const struct
  {
    const char* kind;
    const char* attribute;
    const char* type;
  } kinds[] = {{"IfcQuantityLength", "lengthvalue", "ifclengthmeasure"},
               {"IfcQuantityArea", "areavalue", "ifcareameasure"},
               {"IfcQuantityVolume", "volumevalue", "ifcvolumemeasure"},
               {"IfcQuantityCount", "countvalue", "ifccountmeasure"},
               {"IfcQuantityWeight", "weightvalue", "ifcmassmeasure"},
               {"IfcQuantityTime", "timevalue", "ifctimemeasure"}};
  if (!quantity)
    return QString();
  for (const auto& k : kinds)
  {
    if (!quantity->isKindOf(k.kind))
      continue;
    // Set before the value is read, so the type is reported even when the text turns out empty.
    if (type)
      *type = QString::fromLatin1(k.type);
    // The number may be stored as real, integer or number, so the three are tried in turn. An
    // unset value matches none and gives an empty string.
    const OdRxValue v = quantity->getAttr(k.attribute);
    if (const double* d = v.get<double>())
      return QString::number(*d, 'g', 6);
    if (const int* i = v.get<int>())
      return QString::number(*i);
    if (const OdDAI::Number* n = v.get<OdDAI::Number>())
      return QString::number(n->value, 'g', 6);
    return QString();
  }
  return QString();
}

// Differs from valueText for strings: an empty string stays empty and does not become the
// placeholder. addAttributeNodeIfSet relies on this to leave out rows of empty attributes.
QString attributeText(const OdRxValue& value)
{
  if (const OdString* s = value.get<OdString>())
    return s->toQString();
  if (const OdAnsiString* a = value.get<OdAnsiString>())
    return QString::fromUtf8(a->c_str());
  return valueText(value);
}

// Unwraps a select that holds a simple value. converted turns false for references, nested selects
// and sequences, which have no single value to show.
OdRxValue getSelectValue(const OdDAI::Select& select, bool& converted)
{
  converted = true;
  switch (select.kind())
  {
  case tkInteger:
  case tkReal:
  case tkBoolean:
  case tkLogical:
  case tkBinary:
  case tkString:
  case tkEnumeration:
  case tkNumber:
    return select.value();
  case tkObjectId:
  case tkSelect:
  case tkSequence:
    converted = false;
    return OdRxValue();
  // Kinds such as tkNull count as converted with an empty value; getValueText then decides by the
  // kind whether the placeholder applies.
  default:
    return OdRxValue();
  }
}

// Returns false when the value is no select or cannot be unwrapped; text is then empty. On true,
// include still has to be checked, since it stays false for a kind that getValueText does not
// know.
bool getNominalValueText(const OdRxValue& nominal, QString& text, bool& include)
{
  text.clear();
  include = false;
  const OdDAI::Select* select = nominal.get<OdDAI::Select>();
  if (!select)
    return false;
  bool converted = false;
  const OdRxValue value = getSelectValue(*select, converted);
  if (!converted)
    return false;
  text = getValueText(value, select->kind(), include);
  // Strips a type wrapper such as "ifclabel(F30)": the bracket is at index 8 of 13 characters, so
  // mid(9, 3) leaves "F30". The search takes the first bracket, so inner ones survive:
  // "ifctext(a(b))" gives "a(b)".
  if (text.startsWith(QLatin1String("ifc")) && text.contains(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')))
  {
    const int open = text.indexOf(QLatin1Char('('));
    text = text.mid(open + 1, text.size() - open - 2);
  }
  // Comes after the stripping so that an empty wrapper like "ifclabel()" also ends as the
  // placeholder, which callers filter out.
  if (text.isEmpty())
    text = DisplayTexts::get().notAvailable;
  return true;
}

// Adds a row named after the attribute when its text is not empty. There is no separate test for
// an unset attribute; a value without text is what keeps the row out.
void addAttributeNodeIfSet(const OdDAI::ApplicationInstance* instance, const char* attribute, const QString& type,
                           const std::shared_ptr<AttribDataNode>& parent, int dataType)
{
  if (!instance || !attribute || !*attribute)
    return;
  const QString value = attributeText(instance->getAttr(attribute));
  if (!value.isEmpty())
    row(QString::fromLatin1(attribute), value, type, parent, dataType);
}

// Finds or creates the relations group inside the node's properties group. The chain passes a null
// on, so the result is null if there is no properties node.
std::shared_ptr<AttribDataNode> makeInversesDataNodeIfAny(const std::shared_ptr<AttribDataNode>& parent)
{
  return findOrMake(makePropsDataNodeIfAny(parent), AttribDataNode::Relations, "relations");
}

std::shared_ptr<AttribDataNode> makeTypedByDataNodeIfAny(const std::shared_ptr<AttribDataNode>& parent)
{
  return findOrMake(makePropsDataNodeIfAny(parent), AttribDataNode::TypedBy, "typedby");
}

std::shared_ptr<AttribDataNode> makeMaterialsDataNodeIfAny(const std::shared_ptr<AttribDataNode>& parent)
{
  return findOrMake(makePropsDataNodeIfAny(parent), AttribDataNode::Materials, "materials");
}

// Unlike its neighbours this one does not search for an existing group: each call creates another.
// A caller with several sets has to keep the returned node.
std::shared_ptr<AttribDataNode> makeQSetsNode(const std::shared_ptr<AttribDataNode>& parent)
{
  const QString t = QObject::tr("qsets");
  return AttribDataNode::create(t, QString(), t, AttribDataNode::QuantitySets, makePropsDataNodeIfAny(parent), v0);
}

// The row stands for the relation itself, with its connection type as value, and not for an object
// at its other end.
void addConnectionRealizationNode(const std::shared_ptr<AttribDataNode>& group, const OdDAIObjectId& relation)
{
  OdDAI::ApplicationInstancePtr rel = openLive(relation);
  addInstanceRow(group, rel, text(rel, "name"), "connectiontype", AttribDataNode::RelatedObject);
}

// Follows the named attribute of the relation to the other element and shows its name and tag. A
// relation or element that is gone adds no row.
void addRelatedElementNode(const std::shared_ptr<AttribDataNode>& group, const OdDAIObjectId& relation,
                           const OdString& attribute)
{
  // Holds the narrow form of the name; it must live as long as the pointer from c_str() is in use.
  const OdAnsiString name(attribute);
  OdDAI::ApplicationInstancePtr object = referenced(openLive(relation), name.c_str());
  addInstanceRow(group, object, text(object, "name"), "tag", AttribDataNode::RelatedObject);
}

void addFillingOpeningNode(const std::shared_ptr<AttribDataNode>& group, const OdDAIObjectId& relation)
{
  OdDAI::ApplicationInstancePtr opening = referenced(openLive(relation), "relatingopeningelement");
  addInstanceRow(group, opening, text(opening, "name"), "predefinedtype", AttribDataNode::Instance);
}

void addBoundingSpaceNode(const std::shared_ptr<AttribDataNode>& group, const OdDAIObjectId& relation)
{
  OdDAI::ApplicationInstancePtr space = referenced(openLive(relation), "relatingspace");
  if (space.isNull())
    return;
  // An unset name falls back to the long name, and if that is unset too, to a placeholder. A space
  // with just the long name "Kitchen" is listed as "Kitchen".
  QString name = text(space, "name");
  if (name.isEmpty())
    name = text(space, "longname");
  if (name.isEmpty())
    name = DisplayTexts::get().notAvailableLowerOd.toQString();
  addInstanceRow(group, space, name, "predefinedtype", AttribDataNode::Instance);
}

// One covering relation can name several coverings, so it may add several rows to the group;
// erased ones are passed over.
void addCoveringNodes(const std::shared_ptr<AttribDataNode>& group, const OdDAIObjectId& relation)
{
  OdDAI::ApplicationInstancePtr rel = openLive(relation);
  if (rel.isNull() || !rel->testAttr("relatedcoverings"))
    return;
  for (const OdDAIObjectId& id : referencedIds(rel->getAttr("relatedcoverings")))
  {
    OdDAI::ApplicationInstancePtr covering = openLive(id);
    addInstanceRow(group, covering, text(covering, "name"), "predefinedtype", AttribDataNode::Instance);
  }
}

// This and the following functions take the open relation instead of its id. Those without an
// attribute parameter share one signature, so collectInverses can keep them in its table.
void addRelatedElementRow(const std::shared_ptr<AttribDataNode>& group, const OdDAI::ApplicationInstance* relation,
                          const char* attribute)
{
  if (relation)
    addRelatedElementNode(group, relation->id(), OdString(attribute));
}

void addFilledOpeningRow(const std::shared_ptr<AttribDataNode>& group, const OdDAI::ApplicationInstance* relation)
{
  if (relation)
    addFillingOpeningNode(group, relation->id());
}

void addConnectionRealizationRow(const std::shared_ptr<AttribDataNode>& group,
                                 const OdDAI::ApplicationInstance* relation)
{
  if (relation)
    addConnectionRealizationNode(group, relation->id());
}

void addBoundedSpaceRow(const std::shared_ptr<AttribDataNode>& group, const OdDAI::ApplicationInstance* relation)
{
  if (relation)
    addBoundingSpaceNode(group, relation->id());
}

void addCoveringRows(const std::shared_ptr<AttribDataNode>& group, const OdDAI::ApplicationInstance* relation)
{
  if (relation)
    addCoveringNodes(group, relation->id());
}

void addSurfaceFeatureRows(const std::shared_ptr<AttribDataNode>& group, const OdDAI::ApplicationInstance* relation)
{
  if (!relation || !relation->testAttr("relatedsurfacefeatures"))
    return;
  for (const OdDAIObjectId& id : referencedIds(relation->getAttr("relatedsurfacefeatures")))
  {
    OdDAI::ApplicationInstancePtr feature = openLive(id);
    // The null test has to come first, because fullType below dereferences the instance.
    if (feature.isNull())
      continue;
    auto r = row(text(feature, "name"), text(feature, "predefinedtype"), fullType(feature), group,
                 AttribDataNode::Instance);
    r->setDaiId(feature->id());
  }
}

// Adds the identity rows directly below the node, not in a properties group. With a live instance
// the result is true even if no attribute is set; part and version matter just for the drawing
// object.
bool collectElementAttrs(const std::shared_ptr<AttribDataNode>& node, unsigned long part, Version version)
{
  if (OdDAI::ApplicationInstancePtr instance = instanceOf(node))
  {
    static const char* const rows[][2] = {{"globalid", "ifcgloballyuniqueid"},
                                          {"name", "ifclabel"},
                                          {"description", "ifctext"},
                                          {"objecttype", "ifclabel"},
                                          {"tag", "ifcidentifier"}};
    // An attribute that is set gets its row even if its text is empty or the placeholder, unlike
    // in addAttributeNodeIfSet.
    for (const auto& r : rows)
      if (instance->testAttr(r[0]))
        row(QString::fromLatin1(r[0]), valueText(instance->getAttr(r[0])), QString::fromLatin1(r[1]), node);
    return true;
  }
  return collectFromEntity(node, version,
                           [&](IReprItemData& data) { return data.collectElementAttrs(node, part, version); });
}

// The skip flags steer the IFC route; the drawing object's collector is called without them.
bool collectPSetsAndQSets(const std::shared_ptr<AttribDataNode>& node, unsigned long part, Version version,
                          bool skipPSets, bool skipQSets)
{
  if (OdDAI::ApplicationInstancePtr instance = instanceOf(node))
    return collectIfcPSetsAndQSets(node, instance, skipPSets, skipQSets);
  return collectFromEntity(node, version,
                           [&](IReprItemData& data) { return data.collectPSetsAndQSets(node, part, version); });
}

// Hangs the material below the properties group and lets collectMaterialDefinition fill in the
// details. An instance without a material is no failure: the result is true and no node is added.
bool collectMaterial(const std::shared_ptr<AttribDataNode>& node, unsigned long part, Version version)
{
  if (OdDAI::ApplicationInstancePtr instance = instanceOf(node))
  {
    OdDAI::ApplicationInstancePtr material = openLive(getMaterialIdIfAny(instance->id()));
    if (!material.isNull())
    {
      const QString name = text(material, "name");
      // Layer sets and similar definitions may have no name, so a fixed label stands in and the
      // node does not show up blank.
      auto m = AttribDataNode::create(name.isEmpty() ? QStringLiteral("material") : name, QString(),
                                      fullType(material), AttribDataNode::EntityReference, nullptr, v0);
      m->setDaiId(material->id());
      const std::shared_ptr<AttribDataNode> properties = makePropsDataNodeIfAny(node);
      m->setParent(properties);
      properties->getChildren()->push_back(m);
      collectMaterialDefinition(m);
    }
    return true;
  }
  return collectFromEntity(node, version,
                           [&](IReprItemData& data) { return data.collectMaterial(node, part, version); });
}

// Groups the objects an element or a space is related to by inverse attribute. A wall with two
// openings gets one group "hasopenings" with two rows, each with an opening's name and tag. True
// means the entity kind is covered, even if nothing was added.
bool collectInverses(const std::shared_ptr<AttribDataNode>& node, unsigned long part, Version version)
{
  OdDAI::ApplicationInstancePtr instance = instanceOf(node);
  if (instance.isNull())
    return collectFromEntity(node, version,
                             [&](IReprItemData& data) { return data.collectInverses(node, part, version); });
  typedef void (*Rows)(const std::shared_ptr<AttribDataNode>&, const OdDAI::ApplicationInstance*);
  // An entry has either an attribute, which leads to one related element, or a function for
  // relations that need other rows. The loop tests rows first, so an entry with neither would pass
  // a null attribute on. Table order is the order of the groups; containment in the spatial
  // structure is not among them.
  static const struct
  {
    const char* inverse;
    const char* attribute;  // for a related element row
    Rows rows;
  } table[] = {{"fillsvoids", nullptr, addFilledOpeningRow},
               {"connectedto", "relatedelement", nullptr},
               {"isinterferedbyelements", "relatingelement", nullptr},
               {"interfereselements", "relatedelement", nullptr},
               {"hasprojections", "relatedfeatureelement", nullptr},
               {"hasopenings", "relatedopeningelement", nullptr},
               {"isconnectionrealization", nullptr, addConnectionRealizationRow},
               {"providesboundaries", nullptr, addBoundedSpaceRow},
               {"connectedfrom", "relatingelement", nullptr},
               {"hascoverings", nullptr, addCoveringRows},
               {"hassurfacefeatures", nullptr, addSurfaceFeatureRows}};
  if (instance->isKindOf("IfcElement"))
  {
    // Leaving before the group is made keeps an empty relations node out of the tree.
    if (!doesHaveElementInverses(instance->id(), false))
      return true;
    const std::shared_ptr<AttribDataNode> relations = makeInversesDataNodeIfAny(node);
    for (const auto& t : table)
    {
      const OdRxValue list = instance->getInverseAttr(t.inverse);
      for (const OdDAIObjectId& id : referencedIds(list))
      {
        OdDAI::ApplicationInstancePtr rel = openLive(id);
        if (rel.isNull())
          continue;
        const std::shared_ptr<AttribDataNode> group = findOrAddInverseGroup(relations, t.inverse, rel);
        if (t.rows)
          t.rows(group, rel);
        else
          addRelatedElementRow(group, rel, t.attribute);
      }
    }
    return true;
  }
  // In the IFC schema a space is no IfcElement, so it needs its own branch. Its boundary relations
  // are read from the space's side, towards the bounding building element.
  if (instance->isKindOf("IfcSpace"))
  {
    const OdDAIObjectIds bounds = referencedIds(instance->getInverseAttr("boundedby"));
    if (!bounds.isEmpty())
    {
      const std::shared_ptr<AttribDataNode> relations = makeInversesDataNodeIfAny(node);
      for (const OdDAIObjectId& id : bounds)
        if (OdDAI::ApplicationInstancePtr rel = openLive(id))
          addRelatedElementRow(findOrAddInverseGroup(relations, "boundedby", rel), rel, "relatedbuildingelement");
    }
    return true;
  }
  return false;
}

// Adds the instance's type object with its own sets and material below a typed-by group. There is
// no drawing route: without a live instance the result is false. An instance without a type gives
// true and adds nothing.
bool collectTypedBy(const std::shared_ptr<AttribDataNode>& node, unsigned long part, Version version)
{
  OdDAI::ApplicationInstancePtr instance = instanceOf(node);
  if (instance.isNull())
    return false;
  OdDAI::ApplicationInstancePtr type = openLive(getTypedByObjectId(instance));
  if (type.isNull())
    return true;
  const std::shared_ptr<AttribDataNode> typedBy = makeTypedByDataNodeIfAny(node);
  auto typeNode =
      AttribDataNode::create(text(type, "name"), QString(), shortType(type), AttribDataNode::TypeObject, nullptr, v0);
  typeNode->setDaiId(type->id());
  typeNode->setParent(typedBy);
  typedBy->getChildren()->push_back(typeNode);
  // The type's id is already on typeNode, so these calls read the type and not the occurrence.
  // Their results are ignored, since a type without such data is normal.
  collectPSetsAndQSets(typeNode, part, version);
  collectMaterial(typeNode, part, version);
  collectInverses(typeNode, part, version);
  return true;
}

// Writes the identity rows of a proxy from values the caller supplies, so no IFC instance is
// needed. The node still has to exist and the version be in the supported range; otherwise nothing
// is added.
bool collectRepresentationNodeElementAttrsForIfcBuildingProxy(const std::shared_ptr<AttribDataNode>& node,
                                                              unsigned long, Version version,
                                                              const OdAnsiString& guid, const OdString& name,
                                                              const OdString& description,
                                                              const OdString& objectType, const OdString& tag)
{
  if (!node || !validVersion(version))
    return false;
  row(QStringLiteral("globalid"), QString::fromLatin1(guid.c_str()), QStringLiteral("ifcgloballyuniqueid"), node);
  row(QStringLiteral("name"), name.toQString(), QStringLiteral("ifclabel"), node);
  row(QStringLiteral("description"), description.toQString(), QStringLiteral("ifctext"), node);
  // The object type is the one row left out when empty; name, description and tag are written even
  // if blank.
  if (!objectType.isEmpty())
    row(QStringLiteral("objecttype"), objectType.toQString(), QStringLiteral("ifclabel"), node);
  row(QStringLiteral("tag"), tag.toQString(), QStringLiteral("ifcidentifier"), node);
  // Follows the IFC rule that USERDEFINED needs an object type to explain it: "Ramp edge" gives
  // USERDEFINED, an empty object type gives NOTDEFINED.
  row(QStringLiteral("predefinedtype"), objectType.isEmpty() ? QStringLiteral("NOTDEFINED") : QStringLiteral("USERDEFINED"),
      QStringLiteral("ifcbuildingelementproxytypeenum"), node);
  return true;
}

// Builds the tree of the whole model: domains, domain, class group, then elements and types.
// groupModelElements does the grouping and gets its nodes through Makers; a null model or root
// gives false.
bool collectModelElements(OdSmartPtr<OdDAI::Model> model, const std::shared_ptr<AttribDataNode>& root)
{
  if (model.isNull() || !root)
    return false;
  typedef std::shared_ptr<AttribDataNode> NodePtr;
  // A local struct cannot use the variables of the enclosing function, so it carries its own copy
  // of the root pointer.
  struct Makers
  {
    NodePtr root;
    NodePtr group(const QString& name, int dataType, const NodePtr& parent)
    {
      return AttribDataNode::create(name, QString(), name, dataType, parent, v0);
    }
    NodePtr domains() { return group(QObject::tr("domains"), AttribDataNode::Domains, root); }
    NodePtr domain(const NodePtr& domains, const OdString& key)
    {
      return group(key.toQString(), AttribDataNode::Domain, domains);
    }
    // Forms the plural by adding an "s" to the class text, so "wall" becomes "walls".
    NodePtr classGroup(const NodePtr& domain, const OdString& classText)
    {
      return group(classText.toQString() + QLatin1Char('s'), AttribDataNode::ClassGroup, domain);
    }
    NodePtr typed(const NodePtr& classGroup) { return group(QObject::tr("typed"), AttribDataNode::Typed, classGroup); }
    // The node is created without parent and without property rows: attach() links it and placed()
    // fills it.
    NodePtr element(const OdDAI::ApplicationInstance* element)
    {
      NodePtr node = AttribDataNode::create(text(element, "name"), QString(), shortType(element),
                                            AttribDataNode::Instance, nullptr, v0);
      node->setDaiId(element->id());
      return node;
    }
    // In contrast to element(), a type node is filled right here, before it is linked. That works
    // because the collectors need its id and not its parent.
    NodePtr type(const OdDAI::ApplicationInstance* type, const OdDAI::ApplicationInstance*)
    {
      NodePtr node =
          AttribDataNode::create(text(type, "name"), QString(), shortType(type), AttribDataNode::Typed, nullptr, v0);
      node->setDaiId(type->id());
      collectPSetsAndQSets(node, 0, v0);
      collectMaterial(node, 0, v0);
      collectInverses(node, 0, v0);
      return node;
    }
    // Both directions have to be set: the child's parent and the parent's list of children.
    void attach(const NodePtr& parent, const NodePtr& child)
    {
      child->setParent(parent);
      parent->getChildren()->push_back(child);
    }
    // The unknown version is enough here as long as the instance is alive, since the version
    // counts just on the drawing route.
    void placed(const NodePtr& node)
    {
      collectPSetsAndQSets(node, 0, v0);
      collectMaterial(node, 0, v0);
      collectInverses(node, 0, v0);
    }
  } makers{root};
  return groupModelElements<NodePtr>(model.get(), makers);
}

// Tree of one IFC instance, or null if the id is null or erased. The collectors' results are
// ignored, so a part that has no data does not cost the caller the rest.
std::shared_ptr<AttribDataNode> AttribDataNode::getDataTree(const OdDAIObjectId& id)
{
  OdDAI::ApplicationInstancePtr instance = openLive(id);
  if (instance.isNull())
    return nullptr;
  auto root = create(v0);
  // Must come before the collectors, which reach the instance through the node's id.
  root->setDaiId(id);
  root->setDataType(Element);
  collectElementAttrs(root, 0, v0);
  collectPSetsAndQSets(root, 0, v0);
  collectMaterial(root, 0, v0);
  collectInverses(root, 0, v0);
  collectTypedBy(root, 0, v0);
  if (instance->isKindOf("IfcProject"))
  {
    // A project also lists the units of its context. The group is made when there are units to
    // show, and erased units are skipped.
    const OdDAIObjectIds units = UnitAssignment::getUnits(project::getUnitsInContext(id));
    if (!units.isEmpty())
    {
      const QString t = QObject::tr("units");
      auto node = create(t, QString(), t, Units, root, v0);
      for (const OdDAIObjectId& unitId : units)
        if (OdDAI::ApplicationInstancePtr unit = openLive(unitId))
          addUnitRow(node, unit);
    }
  }
  return root;
}

// Tree of a drawing entity, or null for an unknown version or a null or erased id. The root has a
// drawing id in place of an IFC id, which leads the collectors to the object's IReprItemData.
std::shared_ptr<AttribDataNode> AttribDataNode::getDataTree(const OdDbObjectId& entity, unsigned long part,
                                                            Version version)
{
  if (version == kVersionUnknown || entity.isNull() || entity.isErased())
    return nullptr;
  auto root = create(v0);
  root->setDwgId(entity);
  root->setDataType(Element);
  collectElementAttrs(root, part, version);
  collectPSetsAndQSets(root, part, version);
  collectMaterial(root, part, version);
  collectInverses(root, part, version);
  // Has no drawing route, so it adds something just when the root has come to refer to a live IFC
  // instance.
  collectTypedBy(root, part, version);
  return root;
}
} // namespace ifc
} // namespace kvn
