/*
 * Finds the units of an IFC project and turns each into a pair of label texts. A caller goes from
 * the project to its unit assignment, from there to the unit ids, and from the ids to their
 * labels. Unit types, prefixes and SI names are found by their row in the IFC 4.3 enumerations,
 * currencies and derived types by their text. The helpers that reduce an attribute value to the
 * ids it names also serve the tree code.
 */
#include "kvnIfcUnits.h"

#include "OdDAIModel.h"
#include "OdDAISchema.h"
#include "kvnSharedConstants.h"

#include <QObject>

namespace
{
OdDAI::ApplicationInstancePtr openLive(const OdDAIObjectId& id)
{
  if (id.isNull() || id.isErased())
    return OdDAI::ApplicationInstancePtr();
  return id.openObject();
}

// The text of an attribute's enumeration item or label ("LENGTHUNIT", "EUR").
QString itemText(const OdDAI::ApplicationInstance* unit, const char* attribute)
{
  if (!unit->testAttr(attribute))
    return QString();
  OdRxValue value = unit->getAttr(attribute);
  // The pointer leads into value, so it must not be used once this assignment has replaced the
  // content.
  if (const OdDAI::Select* select = value.get<OdDAI::Select>())
    value = select->value();
  // The forms a value can take are tried in turn. One that fits none gives an empty text, which
  // leads to an empty label.
  if (const OdDAI::Enum* item = value.get<OdDAI::Enum>())
    return QString::fromLatin1(item->getTextValue());
  if (const OdRxValue::Enum* item = value.get<OdRxValue::Enum>())
    return item->text.toQString();
  if (const OdString* text = value.get<OdString>())
    return text->toQString();
  if (const OdAnsiString* text = value.get<OdAnsiString>())
    return QString::fromUtf8(text->c_str());
  return QString();
}

// The row of an item: its place in the IFC 4.3 list of the enumeration, so
// files of every schema find the same row; -1 for an item the list lacks.
int itemRow(const char* enumeration, const QString& item)
{
  const OdDAI::Schema* schema = OdDAI::Schema::ifc4x3();
  const OdDAI::NamedType* type = schema ? schema->find(enumeration) : nullptr;
  // The cast below relies on the kind tested here; a name that is no enumeration must not get past
  // this line.
  if (!type || type->namedKind() != OdDAI::NamedType::kEnumeration || item.isEmpty())
    return -1;
  const QByteArray text = item.toLatin1();
  return static_cast<const OdDAI::EnumerationType*>(type)->find(text.constData());
}

// The table's rows must stand in the order of the schema's enumeration, since the row number is
// all that links the two.
template <size_t N>
QString itemLabel(const std::array<QString, N>& table, const char* enumeration,
                  const OdDAI::ApplicationInstance* unit, const char* attribute)
{
  return tableLabel(table, itemRow(enumeration, itemText(unit, attribute)));
}

// The currency row whose label begins with the code, else the code itself.
QString currencyLabel(const QString& code)
{
  if (code.isEmpty())
    return QString();
  // The added space makes the whole code match and not just a beginning: " eur" becomes "EUR " and
  // finds a label starting with that, but none starting with "EURO". A code without a row is
  // returned as it came, neither trimmed nor in capitals.
  const QString start = code.trimmed().toUpper() + QLatin1Char(' ');
  for (const QString& label : ifcCurrencyLabels)
    if (label.startsWith(start))
      return label;
  return code;
}

} // namespace

kvn::ifc::UnitLabels kvn::ifc::labelUnit(const OdDAI::ApplicationInstance* unit)
{
  UnitLabels labels;
  if (!unit)
    return labels;
  // The kindType depends only on the attribute being set, so a unit type without a row leaves kind
  // empty but still names its enumeration.
  const auto unitType = [&] {
    labels.kind = itemLabel(ifcUnitTypeLabels, "ifcunitenum", unit, "unittype");
    if (unit->testAttr("unittype"))
      labels.kindType = QStringLiteral("ifcunitenum");
  };
  if (unit->isKindOf("ifcsiunit"))
  {
    unitType();
    // A set prefix takes the place of the unit name: MILLI with METRE is labelled by the row of
    // MILLI alone. If the prefix has no row, the name stays empty and the unit name is not tried.
    labels.name = unit->testAttr("prefix") ? itemLabel(ifcSIPrefixLabels, "ifcsiprefix", unit, "prefix")
                                           : itemLabel(ifcSIUnitNameLabels, "ifcsiunitname", unit, "name");
  }
  else if (unit->isKindOf("ifcconversionbasedunit") || unit->isKindOf("ifccontextdependentunit"))
  {
    unitType();
    labels.name = itemText(unit, "name");
  }
  else if (unit->isKindOf("ifcmonetaryunit"))
  {
    // A monetary unit has no unit type, so the currency fills the kind and a fixed word fills the
    // name.
    labels.kind = currencyLabel(itemText(unit, "currency"));
    labels.name = QObject::tr("Currency");
    if (unit->testAttr("currency"))
      labels.kindType = QStringLiteral("ifccurrencyenum");
  }
  else if (unit->isKindOf("ifcderivedunit"))
  {
    const QString type = itemText(unit, "unittype");
    // Found by text and not by row, so the order of this table does not matter. A type without an
    // entry leaves kind empty.
    const auto it = ifcDerivedUnitTypeLabels.find(OdString::fromQString(type));
    if (!type.isEmpty() && it != ifcDerivedUnitTypeLabels.end())
      labels.kind = it->second;
    if (unit->testAttr("unittype"))
      labels.kindType = QStringLiteral("ifcderivedunitenum");
    labels.name = unit->testAttr("userdefinedtype") ? itemText(unit, "userdefinedtype") : notAvailableText.toQString();
  }
  return labels;
}

std::pair<QString, QString> kvn::ifc::getUnitVisData(const OdDAIObjectId& unit)
{
  const OdDAI::ApplicationInstancePtr instance = openLive(unit);
  if (instance.isNull())
    return {};
  const UnitLabels labels = labelUnit(instance);
  // One missing text drops the other too, so a caller gets either a full pair or two empty
  // strings.
  if (labels.kind.isEmpty() || labels.name.isEmpty())
    return {};
  return {labels.kind, labels.name};
}

std::shared_ptr<kvn::ifc::UnitVisData> kvn::ifc::UnitAssignment::getUnitsVisData(const OdDAIObjectIds& units)
{
  auto data = std::make_shared<UnitVisData>();
  for (const OdDAIObjectId& unit : units)
  {
    // Incomplete pairs are skipped, so a position in the result does not tell which id it came
    // from. The returned pointer itself is never null.
    std::pair<QString, QString> pair = getUnitVisData(unit);
    if (!pair.first.isEmpty() && !pair.second.isEmpty())
      data->push_back(std::move(pair));
  }
  return data;
}

OdDAIObjectId kvn::ifc::referencedId(const OdRxValue& value)
{
  OdDAIObjectId id;
  if (const OdDAIObjectId* direct = value.get<OdDAIObjectId>())
    id = *direct;
  else if (const OdDAI::Select* select = value.get<OdDAI::Select>())
    select->getHandle(id);
  return id;
}

OdDAIObjectIds kvn::ifc::referencedIds(const OdRxValue& value)
{
  OdDAIObjectIds ids;
  if (const OdDAIObjectIds* direct = value.get<OdDAIObjectIds>())
  {
    for (const OdDAIObjectId& id : *direct)
      if (!id.isNull())
        ids.append(id);
    return ids;
  }
  const OdDAI::Aggregate* list = value.get<OdDAI::Aggregate>();
  // A value that is no list leaves the pointer null, which makes n zero and skips the loop.
  for (int i = 0, n = list ? list->getMemberCount() : 0; i < n; ++i)
  {
    const OdDAIObjectId id = referencedId(list->getValue(i));
    if (!id.isNull())
      ids.append(id);
  }
  return ids;
}

OdDAIObjectId kvn::ifc::project::getUnitsInContext(const OdDAIObjectId& project)
{
  const OdDAI::ApplicationInstancePtr instance = openLive(project);
  if (instance.isNull() || !instance->testAttr("unitsincontext"))
    return OdDAIObjectId();
  return referencedId(instance->getAttr("unitsincontext"));
}

OdDAIObjectIds kvn::ifc::UnitAssignment::getUnits(const OdDAIObjectId& unitAssignment)
{
  const OdDAI::ApplicationInstancePtr instance = openLive(unitAssignment);
  if (instance.isNull() || !instance->testAttr("units"))
    return OdDAIObjectIds();
  // The members are selects of unit entities; anything else is no list.
  const OdRxValue value = instance->getAttr("units");
  if (const OdDAIObjectIds* direct = value.get<OdDAIObjectIds>())
  {
    OdDAIObjectIds ids;
    // Sized first and then filled from the front, so the count stays that of the members: A, null,
    // B becomes A, B, null.
    ids.resize(direct->size());
    unsigned int at = 0;
    for (const OdDAIObjectId& id : *direct)
      if (!id.isNull())
        ids[at++] = id;
    return ids;
  }
  const OdDAI::Aggregate* list = value.get<OdDAI::Aggregate>();
  if (!list)
    return OdDAIObjectIds();
  OdDAIObjectIds ids;
  ids.resize(unsigned(list->getMemberCount()));
  unsigned int at = 0;
  for (int i = 0, n = list->getMemberCount(); i < n; ++i)
  {
    // A member that holds a value other than an instance: no list of units.
    const OdDAI::detail::Value::Kind kind = list->raw().items()[size_t(i)].kind();
    // One member of another kind empties the whole result, whereas an unset member only leaves a
    // null id at the end.
    if (kind != OdDAI::detail::Value::kRef && kind != OdDAI::detail::Value::kUnset)
      return OdDAIObjectIds();
    const OdDAIObjectId id = referencedId(list->getValue(i));
    if (!id.isNull())
      ids[at++] = id;
  }
  return ids;
}
