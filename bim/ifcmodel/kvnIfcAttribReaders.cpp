/*
 * Turns IFC instances into label and text rows, records or tree nodes for display.
 * getAttributeRows runs a recursive walk over explicit attributes, follows references and sorts
 * the rows into four lists by the start of their label; one WalkGuard bounds the whole walk. The
 * relation readers are driven by kInverseKinds, which tells how to find the other end of a
 * relation and what writes its rows. The set readers list properties or quantities, and the door
 * and window data build on the lookup of a single property. The readers that open ids catch
 * OdError and leave in place what they had already appended.
 */
#include "kvnIfcAttribReaders.h"

#include "kvnIfcAttribTrees.h"
#include "kvnIfcUnits.h"

#include <QObject>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace kvn
{
namespace ifc
{
namespace
{
// The one place where ids are opened: a null or erased id gives a null pointer instead of reaching
// openObject. Callers test the pointer or pass it to readers that accept null.
OdDAI::ApplicationInstancePtr openLive(const OdDAIObjectId& id)
{
  return id.isNull() || id.isErased() ? OdDAI::ApplicationInstancePtr() : id.openObject();
}

bool isLive(const OdDAIObjectId& id) { return !id.isNull() && !id.isErased(); }

QString textOf(const OdDAI::ApplicationInstance* instance, const char* attribute)
{
  return instance ? attributeText(instance->getAttr(attribute)) : QString();
}

OdString odTextOf(const OdDAI::ApplicationInstance* instance, const char* attribute)
{
  // A null instance goes on as an empty value. Text stored as OdString is returned as it is; other
  // types take the way through attributeText.
  const OdRxValue value = instance ? instance->getAttr(attribute) : OdRxValue();
  if (const OdString* text = value.get<OdString>())
    return *text;
  return OdString::fromQString(attributeText(value));
}

// An enumeration's item as the schema writes it; empty when unset.
QString enumTextOf(const OdDAI::ApplicationInstance* instance, const char* attribute)
{
  if (!instance)
    return QString();
  const OdRxValue value = instance->getAttr(attribute);
  if (const OdDAI::Enum* e = value.get<OdDAI::Enum>())
    return QString::fromLatin1(e->getTextValue());
  return valueText(value);
}

// Unset attributes read as the empty value.
OdDAI::ApplicationInstancePtr referenced(const OdDAI::ApplicationInstance* instance, const char* attribute)
{
  return instance ? openLive(referencedId(instance->getAttr(attribute))) : OdDAI::ApplicationInstancePtr();
}

// The ids are not tested for liveness here; callers pass each one through openLive.
OdDAIObjectIds referencedList(const OdDAI::ApplicationInstance* instance, const char* attribute)
{
  return instance ? referencedIds(instance->getAttr(attribute)) : OdDAIObjectIds();
}

// (prefix + label, text) when the attribute is set and its text is not empty.
void appendIfText(const OdDAI::ApplicationInstance* instance, const char* attribute, const char* label,
                  DisplayRows& rows, const QString& prefix)
{
  const QString text = textOf(instance, attribute);
  if (!text.isEmpty())
    rows.emplace_back(prefix + QLatin1String(label), text);
}

// A null instance is allowed, since enumTextOf reads it as empty; appendVoidsAttribs relies on
// this when the opening is gone.
void appendEnumIfText(const OdDAI::ApplicationInstance* instance, const char* attribute, const char* label,
                      DisplayRows& rows, const QString& prefix)
{
  const QString text = enumTextOf(instance, attribute);
  if (!text.isEmpty())
    rows.emplace_back(prefix + QLatin1String(label), text);
}

// The label "HasOpenings" with 2 becomes "HasOpenings[2]".
QString indexed(const QString& label, int i) { return label + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'); }

// --- the attribute walk ---------------------------------------------------

struct WalkLists
{
  // Each of the four pointers may be null; route then drops the rows meant for that list.
  DisplayRows* attributes;
  DisplayRows* ownerHistory;
  DisplayRows* objectPlacement;
  DisplayRows* unitsInContext;
};

struct WalkGuard
{
  // The instances now being walked, from the root down to the current one; meeting one of them
  // again means a cycle.
  std::vector<OdDbStub*> path;
  // Instances that may still be entered, counted over the whole walk and not given back on return,
  // so that wide graphs end as well as deep ones.
  int budget = kAttributeWalkBudget;
};

// Only the start of the label decides the list, so all rows below a top-level owner history follow
// it. The cut is the length of that start plus the slash: "ownerhistory/creationdate" loses 12 + 1
// characters and is listed as "creationdate".
void route(const QString& label, const QString& text, const WalkLists& lists)
{
  static const struct
  {
    const char* start;
    int cut;
    DisplayRows* WalkLists::*list;
  } routes[] = {{"ownerhistory", 13, &WalkLists::ownerHistory},
                {"objectplacement", 16, &WalkLists::objectPlacement},
                {"unitsincontext", 15, &WalkLists::unitsInContext}};
  // A quick way out: the three starts begin with o or u, so other labels skip the comparisons. A
  // route starting with another letter needs this test widened too.
  const QChar first = label.isEmpty() ? QChar() : label.at(0).toLower();
  if (first == QLatin1Char('o') || first == QLatin1Char('u'))
  {
    for (const auto& r : routes)
      if (label.startsWith(QLatin1String(r.start), Qt::CaseInsensitive))
      {
        // A matching row without a list is dropped, not moved to the general attributes.
        if (DisplayRows* list = lists.*(r.list))
          list->emplace_back(label.mid(r.cut), text);
        return;
      }
  }
  if (lists.attributes)
    lists.attributes->emplace_back(label, text);
}

// Declared ahead because walk and walkAttribute call each other through walkInto.
bool walk(const OdDAIObjectId& id, const WalkLists& lists, bool nested, const QString& prefix, WalkGuard& guard);

// A referenced instance walked below the label; false when the guard stops it.
bool walkInto(const OdDAIObjectId& id, const WalkLists& lists, const QString& label, WalkGuard& guard)
{
  return walk(id, lists, true, label, guard);
}

// One attribute's rows; the add-row flag as the walk keeps it.
void walkAttribute(const OdDAI::ApplicationInstance* instance, const OdDAI::Attribute* attribute,
                   const WalkLists& lists, bool nested, const QString& prefix, WalkGuard& guard, bool& addRow)
{
  const int kind = attribute->domainKind();
  const std::string& name = attribute->lowerName();
  if (kind == tkDefined || kind == tkExtended || kind == tkAny || kind == tkLast)
    return;
  // Compared without the path, so these attributes are left out at every depth and the walk does
  // not descend through them into shapes or property sets.
  if (name == "representation" || name == "haspropertysets" || name == "representationmaps")
    return;
  // Unset attributes (and values of another shape than declared) read as empty.
  const OdRxValue value = instance->getAttr(name.c_str());
  if (value.isEmpty())
    return;
  // The attribute names as texts, made once per thread.
  thread_local std::unordered_map<const OdDAI::Attribute*, QString> names;
  // An empty text marks an entry just made by the lookup. Adding other entries later does not
  // invalidate this reference.
  QString& known = names[attribute];
  if (known.isEmpty())
    known = QString::fromLatin1(name.c_str());
  // A copy, because the label may grow below while the cached name must stay as it is.
  QString label = known;
  // Only nested walks use the prefix: "relativeplacement" below "objectplacement" becomes
  // "objectplacement/relativeplacement".
  if (nested)
    label = prefix + QLatin1Char('/') + label;
  bool handled = false;
  // The flag handled tells whether getValueText made a text of the value; references, selects and
  // sequences that it left alone are treated below.
  QString text = getValueText(value, kind, handled);
  if (!handled)
  {
    text.clear();
    if (kind == tkObjectId)
    {
      const OdDAIObjectId* target = value.get<OdDAIObjectId>();
      // A dead reference falls through to route and leaves a row with empty text. A live one
      // returns from here without a row of its own, even when the guard stops the walk.
      if (target && isLive(*target))
      {
        walkInto(*target, lists, label, guard);
        return;
      }
    }
    else if (kind == tkSelect)
    {
      if (const OdDAI::Select* select = value.get<OdDAI::Select>())
      {
        // A plain value held by the select is tried first; only when it cannot be shown is the
        // select read as a reference and walked into.
        bool converted = false;
        const OdRxValue plain = getSelectValue(*select, converted);
        bool shown = false;
        const QString held = converted ? getValueText(plain, select->kind(), shown) : QString();
        OdDAIObjectId target;
        if (converted && shown)
          label += QLatin1Char('/') + held;
        else if (select->getHandle(target) && isLive(target))
        {
          walkInto(target, lists, label, guard);
          // The rows of the target stand for this attribute, so its own row is held back at the
          // end.
          addRow = false;
        }
      }
    }
    else if (kind == tkSequence)
    {
      if (const OdDAI::Aggregate* aggregate = value.get<OdDAI::Aggregate>())
      {
        QStringList texts;
        // A single string member changes the separator for the whole list: the numbers 1 and 2
        // give "1, 2", the strings a and b give "a | b".
        QString separator = QStringLiteral(", ");
        int counter = 0;
        for (int i = 0, n = aggregate->getMemberCount(); i < n; ++i)
        {
          const OdRxValue member = aggregate->getValue(i);
          OdDAIObjectId target;
          // Six significant digits are kept: 1234.5678 is shown as 1234.57.
          if (const double* d = member.get<double>())
            texts << QString::number(*d, 'g', 6);
          else if (const int* k = member.get<int>())
            texts << QString::number(*k);
          else if (const OdString* s = member.get<OdString>())
          {
            texts << s->toQString();
            separator = QStringLiteral(" | ");
          }
          else if (const OdDAIObjectId* ref = member.get<OdDAIObjectId>())
            target = *ref;
          else if (const OdDAI::Select* select = member.get<OdDAI::Select>())
            select->getHandle(target);
          else
            continue;
          // Members that can refer to an instance come here, with a null target when a select
          // holds no handle. Dead targets still take a number: live, dead, live are walked as [0]
          // and [2].
          if (member.get<OdDAIObjectId>() || member.get<OdDAI::Select>())
          {
            if (isLive(target))
              walkInto(target, lists, indexed(label, counter), guard);
            ++counter;
            addRow = false;
          }
        }
        text = texts.join(separator);
      }
    }
  }
  // The flag belongs to walk and outlives this call, so it is put back to true before the next
  // attribute is read.
  if (!addRow)
  {
    addRow = true;
    return;
  }
  route(label, text, lists);
}

bool walk(const OdDAIObjectId& id, const WalkLists& lists, bool nested, const QString& prefix, WalkGuard& guard)
{
  OdDAI::ApplicationInstancePtr instance = openLive(id);
  if (instance.isNull() || !instance->getInstanceType())
    return false;
  // Stops on depth, on a spent budget and on cycles. Only the current path is searched, so an
  // instance shared by two branches is walked in both, while A to B to A stops at the second A.
  if (int(guard.path.size()) >= kAttributeWalkDepth || guard.budget <= 0 ||
      std::find(guard.path.begin(), guard.path.end(), id.getNested()) != guard.path.end())
    return false;
  --guard.budget;
  guard.path.push_back(id.getNested());
  bool addRow = true;
  for (const OdDAI::Attribute* attribute : instance->getInstanceType()->explicitAttributes())
  {
    try
    {
      walkAttribute(instance, attribute, lists, nested, prefix, guard, addRow);
    }
    catch (const OdError&)
    {
      // An attribute of another shape than its declaration: no rows of it.
    }
  }
  // Reached even when an attribute throws OdError, because that is caught inside the loop; the
  // path thus matches the open calls again.
  guard.path.pop_back();
  return true;
}

// --- relations -------------------------------------------------------------

struct InverseKind
{
  ElementInversesData::Flag flag;
  const char* inverse;
  const char* otherEnd; // the attribute naming the object at the other end, when it is one
  const char* label;
  const char* segment;  // the other end's path step in the data rows
  // Writes the rows of the object at the other end. It is used only when relationRows is null, and
  // then otherEnd, segment and otherRows must all be set, as they are used without a test.
  void (*otherRows)(const OdDAI::ApplicationInstance*, DisplayRows&, const QString&);
  // When set, it writes all rows of the relation and the row reader ignores otherEnd, segment and
  // otherRows. The records still use otherEnd, as for HasOpenings.
  void (*relationRows)(const OdDAI::ApplicationInstance*, DisplayRows&, const QString&);
};

// The order here is the order in which relations are read and reported. An entry without otherEnd
// needs relationRows and a matching branch in appendRecords, whose last branch expects coverings
// or surface features.
const InverseKind kInverseKinds[] = {
    {ElementInversesData::FillsVoids, "fillsvoids", "relatingopeningelement", "FillsVoids",
     "RelatingOpeningElement/", getIfcOpeningElementAttrs, nullptr},
    {ElementInversesData::ConnectedTo, "connectedto", "relatedelement", "ConnectedTo", "RelatedElement/",
     getIfcElementAttrs, nullptr},
    {ElementInversesData::IsInterferedByElements, "isinterferedbyelements", "relatingelement",
     "IsInterferedByElements", "RelatingElement/", getRelatedObjectAttrs, nullptr},
    {ElementInversesData::InterferesElements, "interfereselements", "relatedelement", "InterferesElements",
     "RelatedElement/", getRelatedObjectAttrs, nullptr},
    {ElementInversesData::HasProjections, "hasprojections", "relatedfeatureelement", "HasProjections",
     "RelatedFeatureElement/", appendIdentityAttribs, nullptr},
    {ElementInversesData::HasOpenings, "hasopenings", "relatedopeningelement", "HasOpenings", nullptr, nullptr,
     appendVoidsAttribs},
    {ElementInversesData::IsConnectionRealization, "isconnectionrealization", nullptr, "IsConnectionRealization",
     nullptr, nullptr, appendConnectionRealizationAttribs},
    {ElementInversesData::ProvidesBoundaries, "providesboundaries", nullptr, "ProvidesBoundaries", nullptr, nullptr,
     appendSpaceBoundaryAttribs},
    {ElementInversesData::ConnectedFrom, "connectedfrom", "relatingelement", "ConnectedFrom", "RelatingElement/",
     appendIdentityAttribs, nullptr},
    {ElementInversesData::HasCoverings, "hascoverings", nullptr, "HasCoverings", nullptr, nullptr,
     appendCoveringsAttribs},
    {ElementInversesData::HasSurfaceFeatures, "hassurfacefeatures", nullptr, "HasSurfaceFeatures", nullptr, nullptr,
     appendSurfaceFeaturesAttribs}};

// Only an IfcElement passes; an id of another kind reads like a dead one, and both inverse readers
// return false for it.
OdDAI::ApplicationInstancePtr openElement(const OdDAIObjectId& id)
{
  OdDAI::ApplicationInstancePtr instance = openLive(id);
  return !instance.isNull() && instance->isKindOf("IfcElement") ? instance : OdDAI::ApplicationInstancePtr();
}

void appendRecords(const InverseKind& k, const OdDAI::ApplicationInstance* relation,
                   std::vector<ElementInversesAttrData>& records)
{
  const OdString label(k.label);
  // A named other end gives at most one record per relation. The flags handled below have none and
  // are told apart one by one.
  if (k.otherEnd)
  {
    if (OdDAI::ApplicationInstancePtr other = referenced(relation, k.otherEnd))
      appendElementInversesAttrData(other, label, records);
  }
  else if (k.flag == ElementInversesData::IsConnectionRealization)
    appendElementInversesAttrData(relation, label, records);
  else if (k.flag == ElementInversesData::ProvidesBoundaries)
  {
    if (OdDAI::ApplicationInstancePtr space = referenced(relation, "relatingspace"))
      appendElementInversesAttrData(space, label, records);
  }
  else
  {
    // With the table as it stands only HasCoverings and HasSurfaceFeatures get this far; each live
    // member gives a record of its own.
    const char* members = k.flag == ElementInversesData::HasCoverings ? "relatedcoverings" : "relatedsurfacefeatures";
    for (const OdDAIObjectId& id : referencedList(relation, members))
      if (OdDAI::ApplicationInstancePtr member = openLive(id))
        appendElementInversesAttrData(member, label, records);
  }
}

// The property must not be null; callers test that first.
bool isSetProperty(const OdDAI::ApplicationInstance* property) { return property->isKindOf("IfcSimpleProperty"); }

// The nominal value text of a single value, false when it holds no plain value.
bool singleValueText(const OdDAI::ApplicationInstance* property, QString& text, bool& include)
{
  // There are two answers: the return value tells whether a value was read, include whether its
  // text is to be shown. Clearing include first keeps it false on the early returns.
  include = false;
  if (!property->isKindOf("IfcPropertySingleValue"))
    return false;
  const OdRxValue nominal = property->getAttr("nominalvalue");
  return !nominal.isEmpty() && getNominalValueText(nominal, text, include);
}

// The display row of a simple property.
void appendSimpleProperty(const OdDAI::ApplicationInstance* property, DisplayRows& rows, const QString& prefix)
{
  QString text;
  bool include = false;
  // Simple properties of other kinds, such as list or enumerated values, fail this test and give
  // no row.
  if (singleValueText(property, text, include) && include)
    rows.emplace_back(prefix + textOf(property, "name"), text);
}

// The children of a representation node whose data type is the one asked.
const kvnIBimRepresentationNode* childOfType(const kvnIBimRepresentationNode* node,
                                            kvnIBimRepresentationNode::DataType type)
{
  // The first matching child wins; the pointer returned is still owned by the node.
  for (const auto& child : node->getChildren())
    if (child && child->getDataType() == type)
      return child.get();
  return nullptr;
}

// The sill height or area of one set node; false for a named set whose instance is gone.
bool additionalDataOfSet(const kvnIBimRepresentationNode* set, DisplayRows& rows)
{
  // The set's name chooses the one property to look up: a "Dimensions" set yields at most one Area
  // row. A set of any other name counts as success without rows.
  const QString name = set->getName().toQString();
  const char* wanted = nullptr;
  if (name.compare(QLatin1String("constraints"), Qt::CaseInsensitive) == 0)
    wanted = "Sill Height";
  else if (name.compare(QLatin1String("dimensions"), Qt::CaseInsensitive) == 0)
    wanted = "Area";
  else
    return true;
  const OdDAIObjectId id = set->getDAIObjId();
  if (!isLive(id))
    return false;
  // A missing or empty property adds no row but is still a success; only the dead id above gives
  // false.
  const QString value = getPSetPropertyValue(openLive(id), OdString(wanted));
  if (!value.isEmpty())
    rows.emplace_back(QString::fromLatin1(wanted), value);
  return true;
}

bool additionalData(const kvnIBimRepresentationNode* node, DisplayRows& rows)
{
  if (!node)
    return false;
  try
  {
    const kvnIBimRepresentationNode* properties = childOfType(node, kvnIBimRepresentationNode::Properties);
    // A node without a property branch is a normal case and gives true with no rows.
    if (!properties)
      return true;
    for (const auto& child : properties->getChildren())
    {
      if (!child)
        continue;
      // Sets may hang directly below Properties or one step lower, under a PropertySets node. The
      // first such node ends the search, so children after it are not read.
      if (child->getDataType() == kvnIBimRepresentationNode::PropertySets)
      {
        for (const auto& set : child->getChildren())
          if (set && !additionalDataOfSet(set.get(), rows))
            return false;
        return true;
      }
      if (!additionalDataOfSet(child.get(), rows))
        return false;
    }
    return true;
  }
  catch (const OdError&)
  {
    return false;
  }
}
} // namespace

// --- attributes -------------------------------------------------------------

bool getAttributeRows(const OdDAIObjectId& id, DisplayRows* attributes, DisplayRows* ownerHistory,
                      DisplayRows* objectPlacement, DisplayRows* unitsInContext, bool nested, const QString& prefix)
{
  // A new guard for each call, so one large instance does not use up the budget of the next.
  WalkGuard guard;
  try
  {
    return walk(id, WalkLists{attributes, ownerHistory, objectPlacement, unitsInContext}, nested, prefix, guard);
  }
  catch (const OdError&)
  {
    return false;
  }
}

bool getAttributes(const OdDAIObjectId& id, DisplayRows& attributes, DisplayRows& ownerHistory,
                   DisplayRows& objectPlacement, DisplayRows& unitsInContext)
{
  // Starts unnested, so top-level labels have no prefix and route finds "ownerhistory" at their
  // very start.
  return getAttributeRows(id, &attributes, &ownerHistory, &objectPlacement, &unitsInContext, false, QString());
}

std::unique_ptr<DisplayRows> getProductAttributes(const OdDAIObjectId& id)
{
  // The result is never null: a dead id gives an empty list, an OdError the rows gathered until
  // then.
  auto rows = std::make_unique<DisplayRows>();
  try
  {
    if (OdDAI::ApplicationInstancePtr instance = openLive(id))
    {
      appendIdentityAttribs(instance, *rows, QString());
      appendIfText(instance, "objecttype", "ObjectType", *rows, QString());
    }
  }
  catch (const OdError&)
  {
  }
  return rows;
}

void getIfcProfileDefAttrs(const OdDAI::ApplicationInstance* profile, DisplayRows& rows, const QString& prefix)
{
  if (!profile)
    return;
  // Here testAttr decides, not the text, so a set attribute gets its row even if the text is
  // empty, unlike in appendIfText.
  if (profile->testAttr("profiletype"))
    rows.emplace_back(prefix + QStringLiteral("ProfileType"), enumTextOf(profile, "profiletype"));
  if (profile->testAttr("profilename"))
    rows.emplace_back(prefix + QStringLiteral("ProfileName"), textOf(profile, "profilename"));
}

void collectIfcProfileDefAttrs(const OdDAI::ApplicationInstance* profile, const std::shared_ptr<AttribDataNode>& parent)
{
  if (!profile || !parent)
    return;
  if (profile->testAttr("profiletype"))
    AttribDataNode::create(QStringLiteral("profiletype"), enumTextOf(profile, "profiletype"),
                           QStringLiteral("ifcprofiletypeenum"), AttribDataNode::Attribute, parent, kVersionUnknown);
  addAttributeNodeIfSet(profile, "profilename", QStringLiteral("ifclabel"), parent);
}

void appendAttribPair(const OdDAI::ApplicationInstance* instance, const OdString& attribute, DisplayRows& rows)
{
  if (!instance || attribute.isEmpty())
    return;
  // The lookup uses the lower-case name while the row keeps the caller's spelling: "GlobalId" is
  // read as "globalid" and shown as "GlobalId". Lowering a copy leaves the argument unchanged.
  const OdAnsiString lower(OdString(attribute).makeLower());
  const QString text = textOf(instance, lower.c_str());
  if (!text.isEmpty())
    rows.emplace_back(attribute.toQString(), text);
}

// --- relation path readers --------------------------------------------------

void appendIdentityAttribs(const OdDAI::ApplicationInstance* instance, DisplayRows& rows, const QString& prefix)
{
  // The base of the relation readers below; a null instance or an empty text gives no row, so
  // callers need no test of their own.
  appendIfText(instance, "globalid", "GlobalId", rows, prefix);
  appendIfText(instance, "name", "Name", rows, prefix);
  appendIfText(instance, "description", "Description", rows, prefix);
}

void appendSpatialElementAttribs(const OdDAI::ApplicationInstance* element, DisplayRows& rows, const QString& prefix)
{
  appendIdentityAttribs(element, rows, prefix);
  appendIfText(element, "longname", "LongName", rows, prefix);
}

void getIfcElementAttrs(const OdDAI::ApplicationInstance* element, DisplayRows& rows, const QString& prefix)
{
  appendIdentityAttribs(element, rows, prefix);
  appendIfText(element, "tag", "Tag", rows, prefix);
}

void getIfcOpeningElementAttrs(const OdDAI::ApplicationInstance* opening, DisplayRows& rows, const QString& prefix)
{
  appendIdentityAttribs(opening, rows, prefix);
  appendEnumIfText(opening, "predefinedtype", "PredefinedType", rows, prefix);
}

void getRelatedObjectAttrs(const OdDAI::ApplicationInstance* object, DisplayRows& rows, const QString& prefix)
{
  if (!object)
    return;
  // An element shows its Tag, a spatial element its LongName; objects that are neither take the
  // element path.
  if (object->isKindOf("IfcElement"))
    getIfcElementAttrs(object, rows, prefix);
  else if (object->isKindOf("IfcSpatialElement"))
    appendSpatialElementAttribs(object, rows, prefix);
  else
    getIfcElementAttrs(object, rows, prefix);
}

void appendVoidsAttribs(const OdDAI::ApplicationInstance* relation, DisplayRows& rows, const QString& prefix)
{
  appendIdentityAttribs(relation, rows, prefix);
  // The type is that of the opening, but its row stands directly under the relation's prefix, as
  // "HasOpenings[0]/PredefinedType".
  appendEnumIfText(referenced(relation, "relatedopeningelement"), "predefinedtype", "PredefinedType", rows, prefix);
}

void appendConnectionRealizationAttribs(const OdDAI::ApplicationInstance* relation, DisplayRows& rows,
                                        const QString& prefix)
{
  appendIdentityAttribs(relation, rows, prefix);
  appendIfText(relation, "connectiontype", "ConnectionType", rows, prefix);
}

void appendSpaceBoundaryAttribs(const OdDAI::ApplicationInstance* relation, DisplayRows& rows, const QString& prefix)
{
  appendIdentityAttribs(relation, rows, prefix);
  OdDAI::ApplicationInstancePtr space = referenced(relation, "relatingspace");
  if (space.isNull())
    return;
  // Only the identity rows go below "RelatingSpace/"; the type and the elevation that follow stay
  // directly under prefix.
  appendIdentityAttribs(space, rows, prefix + QStringLiteral("RelatingSpace/"));
  appendEnumIfText(space, "predefinedtype", "PredefinedType", rows, prefix);
  double elevation = 0;
  // The space end can also be an external spatial element, which has no flooring elevation, so the
  // class is tested before the attribute is read.
  if (space->isKindOf("IfcSpace") && space->testAttr("elevationwithflooring") &&
      space->getAttr("elevationwithflooring").toReal(elevation))
    rows.emplace_back(prefix + QStringLiteral("ElevationWithFlooring"), QString::number(elevation, 'g', 6));
}

void appendCoveringsAttribs(const OdDAI::ApplicationInstance* relation, DisplayRows& rows, const QString& prefix)
{
  appendIdentityAttribs(relation, rows, prefix);
  const OdDAIObjectIds coverings = referencedList(relation, "relatedcoverings");
  // A dead id gives no rows but still uses up its index: with live, dead, live the rows are
  // numbered 0 and 2.
  for (unsigned i = 0; i < coverings.size(); ++i)
    appendIdentityAttribs(openLive(coverings[i]), rows,
                          prefix + indexed(QStringLiteral("RelatedCoverings"), int(i)) + QLatin1Char('/'));
}

void appendSurfaceFeaturesAttribs(const OdDAI::ApplicationInstance* relation, DisplayRows& rows,
                                  const QString& prefix)
{
  appendIdentityAttribs(relation, rows, prefix);
  const OdDAIObjectIds features = referencedList(relation, "relatedsurfacefeatures");
  // The label is a temporary byte array that lives until the call returns. That is enough, because
  // appendEnumIfText copies it into the row.
  for (unsigned i = 0; i < features.size(); ++i)
    appendEnumIfText(openLive(features[i]), "predefinedtype",
                     (indexed(QStringLiteral("RelatedSurfaceFeatures"), int(i)) + QStringLiteral("/PredefinedType"))
                         .toLatin1()
                         .constData(),
                     rows, prefix);
}

// --- inverse readers ---------------------------------------------------------

ElementInversesAttrData::ElementInversesAttrData()
  : extraInfo(OdString::fromQString(DisplayTexts::get().notAvailable))
{
}

ElementInversesData::ElementInversesData(std::shared_ptr<Lists> lists, bool all) : m_lists(std::move(lists))
{
  // The flags are turned on together or left for callers to choose through set. The lists stay
  // shared with the caller, who reads the rows from them afterwards.
  if (all)
    m_flags.set();
}

namespace
{
std::size_t position(ElementInversesData::Flag flag)
{
  // The cast to unsigned catches negative values too. This exception is not an OdError, so the
  // catch blocks of the readers let it pass.
  if (unsigned(flag) >= unsigned(ElementInversesData::kConfItemCount))
    throw std::out_of_range("invalid bitset position");
  return std::size_t(flag);
}
} // namespace

bool ElementInversesData::get(Flag flag) const { return m_flags[position(flag)]; }

void ElementInversesData::set(Flag flag, bool value) { m_flags[position(flag)] = value; }

std::shared_ptr<DisplayRows> ElementInversesData::getAttribs(Flag flag)
{
  // Null stands for a flag that is off as well as for missing lists, and the entry of a flag may
  // itself be null, so the result must be tested.
  if (!m_flags[position(flag)] || !m_lists)
    return nullptr;
  return (*m_lists)[std::size_t(flag)];
}

void appendElementInversesAttrData(const OdDAI::ApplicationInstance* object, const OdString& inverseName,
                                   std::vector<ElementInversesAttrData>& records)
{
  if (!object)
    return;
  // extraInfo keeps the "not available" text from the constructor, since nothing below fills it.
  ElementInversesAttrData record;
  record.inverseName = inverseName;
  record.typeName = OdString(object->typeName().c_str());
  record.name = odTextOf(object, "name");
  record.tag = odTextOf(object, "tag");
  record.globalId = odTextOf(object, "globalid");
  records.push_back(record);
}

bool getElementInversesAttrs(const OdDAIObjectId& element, std::vector<ElementInversesAttrData>& records)
{
  try
  {
    OdDAI::ApplicationInstancePtr instance = openElement(element);
    if (instance.isNull())
      return false;
    // This form takes no flags and reads each kind in the table. True means that the element could
    // be read, even if no record came of it.
    for (const InverseKind& k : kInverseKinds)
      for (const OdDAIObjectId& id : referencedIds(instance->getInverseAttr(k.inverse)))
        if (OdDAI::ApplicationInstancePtr relation = openLive(id))
          appendRecords(k, relation, records);
    return true;
  }
  catch (const OdError&)
  {
    return false;
  }
}

bool getElementInversesAttrs(const OdDAIObjectId& element, ElementInversesData& data)
{
  // With no flag on there is nothing to read, so the element is not even opened.
  if (!data.anyFlagIsSet())
    return false;
  try
  {
    OdDAI::ApplicationInstancePtr instance = openElement(element);
    if (instance.isNull())
      return false;
    for (const InverseKind& k : kInverseKinds)
    {
      if (!data.get(k.flag))
        continue;
      // A kind needs both its flag and a list; without the list it is skipped before its inverse
      // attribute is read.
      const std::shared_ptr<DisplayRows> rows = data.getAttribs(k.flag);
      if (!rows)
        continue;
      const OdDAIObjectIds relations = referencedIds(instance->getInverseAttr(k.inverse));
      for (unsigned i = 0; i < relations.size(); ++i)
      {
        OdDAI::ApplicationInstancePtr relation = openLive(relations[i]);
        if (relation.isNull())
          continue;
        // The index is the position in the id list, so dead relations leave gaps. For i = 1 of
        // ConnectedTo the prefix is "ConnectedTo[1]/", and the other element's name lands at
        // "ConnectedTo[1]/RelatedElement/Name".
        const QString prefix = indexed(QLatin1String(k.label), int(i)) + QLatin1Char('/');
        if (k.relationRows)
        {
          // These functions write the relation's identity rows themselves; going on to the code
          // below would list them twice.
          k.relationRows(relation, *rows, prefix);
          continue;
        }
        appendIdentityAttribs(relation, *rows, prefix);
        if (OdDAI::ApplicationInstancePtr other = referenced(relation, k.otherEnd))
          k.otherRows(other, *rows, prefix + QLatin1String(k.segment));
      }
    }
    return true;
  }
  catch (const OdError&)
  {
    return false;
  }
}

// --- property and quantity sets -----------------------------------------------

void getIfcPropertyAttrs(const OdDAI::ApplicationInstance* property, DisplayRows& rows, const QString& prefix)
{
  if (property && isSetProperty(property))
    appendSimpleProperty(property, rows, prefix);
}

void collectIfcPropertyAttrs(const OdDAI::ApplicationInstance* property,
                             const std::shared_ptr<AttribDataNode>& parent)
{
  if (!property || !parent || !isSetProperty(property))
    return;
  QString text;
  bool include = false;
  // The same two tests as in appendSimpleProperty, so the tree and the rows show the same
  // properties.
  if (singleValueText(property, text, include) && include)
    AttribDataNode::create(textOf(property, "name"), text, QStringLiteral("ifcvalue"), AttribDataNode::Instance,
                           parent, kVersionUnknown);
}

bool getPSetProperty(const OdDAIObjectId& set, DisplayRows& rows)
{
  try
  {
    OdDAI::ApplicationInstancePtr instance = openLive(set);
    if (instance.isNull() ||
        (!instance->isKindOf("IfcPropertySet") && !instance->isKindOf("IfcPreDefinedPropertySet")))
      return false;
    // A predefined set keeps its values in attributes of its own, so it goes through the attribute
    // walk. The null lists drop its owner history, placement and unit rows.
    if (!instance->testAttr("hasproperties"))
      return getAttributeRows(set, &rows, nullptr, nullptr, nullptr, false, QString());
    appendIdentityAttribs(instance, rows, QString());
    for (const OdDAIObjectId& id : referencedIds(instance->getAttr("hasproperties")))
    {
      OdDAI::ApplicationInstancePtr property = openLive(id);
      if (property.isNull())
        continue;
      // Complex properties are passed over without a row; any other class ends the reading with
      // false, and the rows added so far remain.
      if (isSetProperty(property))
        appendSimpleProperty(property, rows, QString());
      else if (!property->isKindOf("IfcComplexProperty"))
        return false;
    }
    return true;
  }
  catch (const OdError&)
  {
    return false;
  }
}

bool getQSetProperty(const OdDAIObjectId& set, DisplayRows& rows)
{
  try
  {
    OdDAI::ApplicationInstancePtr instance = openLive(set);
    if (instance.isNull() || !instance->isKindOf("IfcElementQuantity"))
      return false;
    // Written before the quantities are tested, so a false result can come with these rows already
    // in the list.
    appendIdentityAttribs(instance, rows, QString());
    appendIfText(instance, "methodofmeasurement", "MethodOfMeasurement", rows, QString());
    if (!instance->testAttr("quantities"))
      return false;
    for (const OdDAIObjectId& id : referencedIds(instance->getAttr("quantities")))
    {
      OdDAI::ApplicationInstancePtr quantity = openLive(id);
      if (quantity.isNull())
        continue;
      // A simple quantity gets its row without a test of the text, unlike a simple property;
      // complex quantities are passed over.
      if (quantity->isKindOf("IfcPhysicalSimpleQuantity"))
        rows.emplace_back(textOf(quantity, "name"), getQuantityValueText(quantity));
      else if (!quantity->isKindOf("IfcPhysicalComplexQuantity"))
        return false;
    }
    return true;
  }
  catch (const OdError&)
  {
    return false;
  }
}

QString getPSetPropertyValue(const OdDAI::ApplicationInstance* set, const OdString& name)
{
  // An empty name is refused because it would otherwise match a property that has no name.
  if (!set || name.isEmpty() || !set->testAttr("hasproperties"))
    return QString();
  const QString wanted = name.toQString();
  try
  {
    for (const OdDAIObjectId& id : referencedIds(set->getAttr("hasproperties")))
    {
      OdDAI::ApplicationInstancePtr property = openLive(id);
      // Case is ignored, so "sill height" answers to "Sill Height". A property of that name which
      // is not a single value is passed over and the search goes on.
      if (property.isNull() || !isSetProperty(property) ||
          textOf(property, "name").compare(wanted, Qt::CaseInsensitive) != 0 ||
          !property->isKindOf("IfcPropertySingleValue"))
        continue;
      // An unset value ends the search with an empty text, while a value that cannot be read as
      // plain text lets it go on to the next property of the same name.
      if (!property->testAttr("nominalvalue"))
        return QString();
      QString text;
      bool include = false;
      if (!singleValueText(property, text, include))
        continue;
      // A value that was read but is not to be shown comes back empty, so callers cannot tell it
      // from a missing property.
      return include ? text : QString();
    }
  }
  catch (const OdError&)
  {
  }
  return QString();
}

// --- door and window data ---------------------------------------------------------

bool getMainViewAdditionalDataForDoor(const kvnIBimRepresentationNode* node, DisplayRows& rows)
{
  // Doors and windows share one reader, which goes by the names of the sets and does not test what
  // kind of object the node stands for.
  return additionalData(node, rows);
}

bool getMainViewAdditionalDataForWindow(const kvnIBimRepresentationNode* node, DisplayRows& rows)
{
  return additionalData(node, rows);
}
} // namespace ifc
} // namespace kvn
