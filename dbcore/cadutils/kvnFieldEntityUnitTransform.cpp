/*
 * Tracks changes of the drawing's unit as conversion factors, and converts, limits and labels
 * values for display. The state is five factors and m_lastUnit, the unit they lead to. Reset, the
 * initConvertFrom calls or dwgInFields set a starting point; ODAUnitChanged then compares
 * m_lastUnit with the drawing's unit and recomputes. The display methods ignore that state and
 * work from the drawing's current unit, and the precision methods search one shared table.
 */
#include "kvnFieldEntityUnitTransform.h"

#include "IkvnDrawingUnits.h"
#include "kvnConversions.h"
#include "kvnSharedConstants.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdUnitsFormatter.h"

#include <cmath>

namespace {

// Rounded separately: 2.20462 * 0.453592 is about 0.999998, so a weight converted there and back
// drifts slightly.
const double kLbPerKg = 2.20462;
const double kKgPerLb = 0.453592;
// The reciprocal of 4.882428, so the two density conversions cancel out.
const double kLbFt2PerKgM2 = 0.2048161283689181;
const double kKgM2PerLbFt2 = 4.882428;
const double kFeetPerMetre = 3.28084;


// The units that have a short name ("mm", "ft", "ya") and their count per metre.
struct UnitRow
{
  OdDb::UnitsValue units;
  const OdChar* name;
  double perMetre;
};
const UnitRow kUnitRows[] = {{OdDb::kUnitsInches, L"in", 39.37008},   {OdDb::kUnitsFeet, L"ft", kFeetPerMetre},
                             {OdDb::kUnitsMillimeters, L"mm", 1000.0}, {OdDb::kUnitsCentimeters, L"cm", 100.0},
                             {OdDb::kUnitsMeters, L"m", 1.0},          {OdDb::kUnitsKilometers, L"km", 0.001},
                             {OdDb::kUnitsYards, L"ya", 1.093613}};

// Null for a unit outside the table; getAbsoluteValue then falls back to 1.0 and unitName to null.
const UnitRow* unitRow(OdDb::UnitsValue units)
{
  for (const UnitRow& row : kUnitRows)
    if (row.units == units)
      return &row;
  return nullptr;
}

// The short name of the units, else null.
const OdChar* unitName(OdDb::UnitsValue units)
{
  const UnitRow* row = unitRow(units);
  return row ? row->name : nullptr;
}

}  // namespace

OdDb::UnitsValue kvnFieldEntityUnitTransform::unitsOf(OdDbDatabase* pDb)
{
  return kvnDrawingUnit(pDb);
}

void kvnFieldEntityUnitTransform::Reset(OdDbDatabase* pDb)
{
  // Nothing is left to convert, so ODAUnitChanged returns false until the drawing's unit changes.
  m_distanceFactor = m_weightFactor = m_areaDensityFactor = m_areaFactor = m_displayBaseFactor = 1.0;
  m_lastUnit = unitsOf(pDb);
}

void kvnFieldEntityUnitTransform::initConvertFrom(OdDbDatabase* pDb, OdDb::UnitsValue from)
{
  m_lastUnit = from;
  // Needed because ODAUnitChanged returns early for equal units and does not set every factor on
  // that path.
  m_distanceFactor = m_weightFactor = m_areaDensityFactor = m_areaFactor = m_displayBaseFactor = 1.0;
  ODAUnitChanged(pDb);
}

void kvnFieldEntityUnitTransform::initConvertFromStored(OdDbDatabase* pDb, int stored)
{
  // A stored number outside the enum's range counts as the drawing's own unit, which leaves all
  // factors at 1.
  initConvertFrom(pDb, stored < OdDb::kUnitsUndefined || stored > OdDb::kUnitsMax ? unitsOf(pDb)
                                                                                 : OdDb::UnitsValue(stored));
}

// The factors describe the latest change only and do not accumulate. Going from millimetres to
// metres gives a distance factor of 1 / 1000 = 0.001 and true; asking again without another change
// gives 1 and false.
bool kvnFieldEntityUnitTransform::ODAUnitChanged(OdDbDatabase* pDb)
{
  const OdDb::UnitsValue units = unitsOf(pDb);
  const OdDb::UnitsValue last = m_lastUnit;
  m_weightFactor = 1.0;
  if (units == last)
  {
    m_distanceFactor = 1.0;
    return false;
  }
  m_areaDensityFactor = 1.0;
  const bool metric = isDecimalUnit(units);
  const bool lastMetric = isDecimalUnit(last);
  // Leads from the drawing's unit to metres or feet: 1 / 1000 = 0.001 for millimetres, 3.28084 /
  // 39.37008 = about 0.0833 for inches. Its square does the same for areas.
  m_displayBaseFactor = getAbsoluteValue(metric ? OdDb::kUnitsMeters : OdDb::kUnitsFeet) / getAbsoluteValue(units);
  m_areaFactor = m_displayBaseFactor * m_displayBaseFactor;
  // Weight and density change only when crossing between the metric and the other units;
  // millimetres to metres leaves both at 1.
  if (!metric && lastMetric)
  {
    m_areaDensityFactor = kLbFt2PerKgM2;
    m_weightFactor = kLbPerKg;
  }
  else if (metric && !lastMetric)
  {
    m_areaDensityFactor = kKgM2PerLbFt2;
    m_weightFactor = kKgPerLb;
  }
  // Inches to millimetres gives 1000 / 39.37008, about 25.4.
  m_distanceFactor = getAbsoluteValue(units) / getAbsoluteValue(last);
  m_lastUnit = units;
  return true;
}

bool kvnFieldEntityUnitTransform::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  // A version number. The fields after it must keep the order in which dwgInFields reads them.
  pFiler->wrInt32(0);
  pFiler->wrDouble(m_distanceFactor);
  pFiler->wrDouble(m_weightFactor);
  pFiler->wrDouble(m_areaDensityFactor);
  pFiler->wrDouble(m_areaFactor);
  pFiler->wrDouble(m_displayBaseFactor);
  pFiler->wrInt32(static_cast<OdInt32>(m_lastUnit));
  return true;
}

bool kvnFieldEntityUnitTransform::dwgInFields(OdDbDwgFiler* pFiler)
{
  const OdInt32 version = pFiler->rdInt32();
  if (pFiler->filerStatus() != eOk)
    return false;
  // A negative version marks a record without fields: nothing more is read and the members keep
  // their values.
  if (version < 0)
    return true;
  // Read into locals first, so that a failed or rejected read leaves the object as it was.
  double factors[5];
  for (double& factor : factors)
    factor = pFiler->rdDouble();
  const OdInt32 units = pFiler->rdInt32();
  if (pFiler->filerStatus() != eOk)
    return false;
  for (double factor : factors)
  {
    if (!std::isfinite(factor))
    {
      pFiler->setError(eInvalidDrawing, OD_T("unit transform: a factor is no finite number"));
      return false;
    }
  }
  // Checked before the cast, so m_lastUnit never takes a number outside the enum's range from a
  // file.
  if (units < OdDb::kUnitsUndefined || units > OdDb::kUnitsMax)
  {
    pFiler->setError(eInvalidDrawing, OdString().format(OD_T("unit transform: unit %d is out of range"),
                                                        static_cast<int>(units)));
    return false;
  }
  m_distanceFactor = factors[0];
  m_weightFactor = factors[1];
  m_areaDensityFactor = factors[2];
  m_areaFactor = factors[3];
  m_displayBaseFactor = factors[4];
  m_lastUnit = static_cast<OdDb::UnitsValue>(units);
  return true;
}

double kvnFieldEntityUnitTransform::getAbsoluteValue(OdDb::UnitsValue units)
{
  const UnitRow* row = unitRow(units);
  return row ? row->perMetre : 1.0;
}

bool kvnFieldEntityUnitTransform::isDecimalUnit(OdDb::UnitsValue units)
{
  // Relies on the platform numbering millimetres, centimetres, metres and kilometres
  // consecutively. A unit outside this range takes the feet and pounds branches.
  return units >= OdDb::kUnitsMillimeters && units <= OdDb::kUnitsKilometers;
}

bool kvnFieldEntityUnitTransform::isDecimalUnit(OdDbDatabase* pDb) { return isDecimalUnit(unitsOf(pDb)); }

double kvnFieldEntityUnitTransform::getDefaultDistance(OdDbDatabase* pDb, double metres)
{
  return metres * getAbsoluteValue(unitsOf(pDb));
}

void kvnFieldEntityUnitTransform::ValidateDistance(OdDbDatabase* pDb, double& value, double minMetres,
                                                   double maxMetres)
{
  ValidateDistance(unitsOf(pDb), value, minMetres, maxMetres);
}

// The limits are in metres, the value in the given units: 0.5 to 2 metres means 500 to 2000 in
// millimetres, so 2500 becomes 2000. The upper limit is applied last and wins if the two are
// reversed.
void kvnFieldEntityUnitTransform::ValidateDistance(OdDb::UnitsValue units, double& value, double minMetres,
                                                   double maxMetres)
{
  const double factor = getAbsoluteValue(units);
  const double lower = minMetres * factor;
  const double upper = maxMetres * factor;
  if (lower > value)
    value = lower;
  if (value > upper)
    value = upper;
}

// The largest unit named in the mask wins, but only flags of the drawing's own system count.
// Metres and millimetres together give metres in a metric drawing; a drawing in feet ignores both
// and keeps feet.
OdDb::UnitsValue kvnFieldEntityUnitTransform::displayUnit(OdDbDatabase* pDb, int mask)
{
  const OdDb::UnitsValue units = unitsOf(pDb);
  if (isDecimalUnit(units))
  {
    if (mask & kDisplayKilometers)
      return OdDb::kUnitsKilometers;
    if (mask & kDisplayMeters)
      return OdDb::kUnitsMeters;
    if (mask & kDisplayCentimeters)
      return OdDb::kUnitsCentimeters;
    if (mask & kDisplayMillimeters)
      return OdDb::kUnitsMillimeters;
    return units;
  }
  if (mask & kDisplayYards)
    return OdDb::kUnitsYards;
  if (mask & kDisplayFeet)
    return OdDb::kUnitsFeet;
  if (mask & kDisplayInches)
    return OdDb::kUnitsInches;
  return units;
}

double kvnFieldEntityUnitTransform::fixDistance(OdDbDatabase* pDb, double x, int mask)
{
  // With the metres flag, 2500 in a millimetre drawing gives 2500 * 1 / 1000 = 2.5.
  // getDistanceSuffix needs the same mask for the label to match.
  return x * getAbsoluteValue(displayUnit(pDb, mask)) / getAbsoluteValue(unitsOf(pDb));
}

OdString kvnFieldEntityUnitTransform::getDistanceSuffix(OdDbDatabase* pDb, int mask)
{
  const OdChar* name = unitName(displayUnit(pDb, mask));
  return name ? OdString(name) : OdString();
}

double kvnFieldEntityUnitTransform::fixArea(OdDbDatabase* pDb, double area)
{
  const OdDb::UnitsValue units = unitsOf(pDb);
  // Areas end up in square metres or square feet: 144 square inches times 0.0833 squared is 1
  // square foot.
  const double base = (isDecimalUnit(units) ? 1.0 : kFeetPerMetre) / getAbsoluteValue(units);
  return area * base * base;
}

double kvnFieldEntityUnitTransform::fixAreaDensity(OdDbDatabase* pDb, double value) { return fixArea(pDb, value); }

namespace {

// The unit's name with the power sign appended ("m²", "ft³").
OdString poweredSuffix(OdDb::UnitsValue units, bool inBaseUnit, bool metric, const OdChar* power)
{
  const OdChar* name = inBaseUnit ? (metric ? L"m" : L"ft") : unitName(units);
  // Happens only outside the base unit, when the drawing's unit has no short name.
  if (!name)
    return OdString();
  OdString text(name);
  text += power;
  return text;
}

}  // namespace

// With inBaseUnit the suffix fits a value from fixArea, without it an area still in drawing units.
OdString kvnFieldEntityUnitTransform::getAreaSuffix(OdDbDatabase* pDb, bool inBaseUnit)
{
  const OdDb::UnitsValue units = unitsOf(pDb);
  return poweredSuffix(units, inBaseUnit, isDecimalUnit(units), L"\u00b2");
}

OdString kvnFieldEntityUnitTransform::getVolumSuffix(OdDbDatabase* pDb, bool inBaseUnit)
{
  const OdDb::UnitsValue units = unitsOf(pDb);
  return poweredSuffix(units, inBaseUnit, isDecimalUnit(units), L"\u00b3");
}

OdString kvnFieldEntityUnitTransform::getWeightSuffix(OdDbDatabase* pDb)
{
  return isDecimalUnit(pDb) ? OdString(OD_T("kg")) : OdString(OD_T("lb"));
}

OdString kvnFieldEntityUnitTransform::getAreaDensitySuffix(OdDbDatabase* pDb)
{
  return isDecimalUnit(pDb) ? OdString(L"kg/m\u00b2") : OdString(L"lb/ft\u00b2");
}

OdString kvnFieldEntityUnitTransform::linearFormat(OdDbDatabase* pDb, double value, int precision)
{
  if (!pDb)
    return OdString();
  // A negative precision asks for the drawing's own setting.
  if (precision < 0)
    return pDb->formatter().formatLinear(value);
  // The drawing's units at the given precision; its header is left alone.
  const OdDbUnitsSettings s = pDb->formatter().settings();
  return OdUnitsFormatter::formatL(value, s.lUnits, precision, s.dimzin, s.unitMode);
}

// Keeps the table's order but skips other kinds, so a position in this list is not an index as
// findPrecisionElement returns it.
QStringList kvnFieldEntityUnitTransform::getPrecisionList(short kind)
{
  QStringList list;
  for (const LinearPrecisionFormat& entry : linearPrecisionFormats)
  {
    if (entry.unitsFormat != kind)
      continue;
    const OdString& text = entry.text;
    list.append(kvnToQString(text));
  }
  return list;
}

// Appends to what the list already holds.
void kvnFieldEntityUnitTransform::addPrecisionList(short kind, OdArray<OdString>& list)
{
  for (const LinearPrecisionFormat& entry : linearPrecisionFormats)
  {
    if (entry.unitsFormat == kind)
      list.append(OdString(entry.text));
  }
}

// Searches entries of all kinds, ignoring case; the first match wins when two kinds share a text.
int kvnFieldEntityUnitTransform::findPrecisionElement(const OdString& text)
{
  for (int i = 0; i < int(linearPrecisionFormats.size()); ++i)
  {
    if (text.iCompare(linearPrecisionFormats[size_t(i)].text) == 0)
      return i;
  }
  return -1;
}

int kvnFieldEntityUnitTransform::getPrecisionFromString(const OdString& text)
{
  const int index = findPrecisionElement(text);
  // An unknown text gives 0, the same as an entry with precision 0; findPrecisionElement tells
  // them apart.
  return index < 0 ? 0 : linearPrecisionFormats[size_t(index)].precision;
}

// Needs both kind and precision to match, and gives an empty text for a pair the table lacks.
OdString kvnFieldEntityUnitTransform::getPrecisionToString(short kind, int precision)
{
  for (const LinearPrecisionFormat& entry : linearPrecisionFormats)
  {
    if (entry.unitsFormat == kind && entry.precision == precision)
      return OdString(entry.text);
  }
  return OdString();
}
