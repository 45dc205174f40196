/*
 * Holds the rules for a junction's parameters: defaults, limits, unit conversion, palette rows,
 * drawing record and application settings. Nearly all of it runs over the one table in
 * parameters(), whose rows tie a name to a member, a unit, a default, a page position and a
 * settings key. The type and the mode are enumerations without a member in the table, so each
 * method handles them by hand beside the table call. Limits are applied in validate alone;
 * loadFromIni calls it, while the palette setter and the record reader do not.
 */
#include "SRoadJunctionParams.h"

#include "OdDbXmlPropRoadJunction.h"
#include "kvnDbRoadJunction.h"
#include "kvnTerrainPages.h"

#include "IkvnAppSettings.h"
#include "IkvnDrawingUnits.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnSiteParameterTable.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"

#include <QObject>
#include <QSettings>
#include <QVariantList>

#include <array>
#include <cmath>
#include <cstring>

namespace {

const double kPi = 3.14159265358979323846;

OdString tr(const char* text) { return kvnTerrainTr(QObject::tr(text)); }

// Lengths limited to 0.01 m - 100 m; a value that is no number takes the lower limit.
void limitLength(OdDbDatabase* pDb, double& value)
{
  // NaN compares false with every bound and could slip through a range check; zero lies below 0.01
  // m and is lifted to it.
  if (std::isnan(value))
    value = 0.0;
  kvnFieldEntityUnitTransform::ValidateDistance(pDb, value, 0.01, 100.0);
}

// Angles are in radians. One full turn is taken off a value above pi before the limits apply, so
// 350 degrees (6.109) becomes -10 degrees (-0.175) rather than the upper limit. Only one turn is
// removed; whatever still lies outside the range is cut to the nearer limit.
void limitAngle(double& angle)
{
  if (std::isnan(angle))
    angle = 0.0;
  if (angle > kPi)
    angle -= 2.0 * kPi;
  if (angle < -SRoadJunctionParams::kMaxEngagementAngle)
    angle = -SRoadJunctionParams::kMaxEngagementAngle;
  if (angle > SRoadJunctionParams::kMaxEngagementAngle)
    angle = SRoadJunctionParams::kMaxEngagementAngle;
}

// Text other than "true", in any case, counts as false, "1" included.
bool isTrue(const OdString& value)
{
  return value.toQString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

// A length or angle text in the drawing's format; false for text that is no finite number.
bool parse(OdDbDatabase* pDb, const OdString& text, bool angle, double& out)
{
  const OdUnitsFormatter* units = pDb ? &pDb->formatter() : nullptr;
  return angle ? OdUnitsFormatter::tryUnformatAngle(units, text, out)
               : OdUnitsFormatter::tryUnformatLinear(units, text, out);
}

// Null when no settings service is found; saveToIni then writes nothing and loadFromIni stops at
// the defaults.
QSettings* settingsOf()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? &app->settings() : nullptr;
}

// The suffix brings its own leading slash, as the store keys in the table do.
QString key(const char* suffix)
{
  return kvnDbRoadJunction::getIniSectionName() + QString::fromLatin1(suffix);
}

using Row = kvnSiteParameter<SRoadJunctionParams>;

// The parameters in their filed order, the type and the mode (Int32s) filed
// by the record at their rows; the foot path out is filed from version 3 on,
// the engagement widths from 4, the mode from 5 (an older record leaves
// them). Defaults in metres; page labels are marked for QObject::tr; the
// centre is stored as one list.
const std::array<Row, 25>& parameters()
{
  using P = SRoadJunctionParams;
  // The row order is the order of the values in the drawing record, so moving or removing a row
  // makes existing drawings read wrongly; a new one belongs at the end with the version that
  // introduced it. The page numbers are separate: the mode is filed last but has page position 0.
  // The name is what the palette and published() look up, and it can differ from the settings key
  // in case, as footPathLeftWidth and "/FootPathLeftWidth" do.
  static const std::array<Row, 25> table = {
    Row::elsewhere("JunctionType").page(1, QT_TRANSLATE_NOOP("QObject", "Junction Type")),
    Row::boolean("FootPathOut", &P::FootPathOut).sinceVersionKept(3).store("/FootPathOut"),
    Row::length("Elevation", &P::Elevation).page(2, QT_TRANSLATE_NOOP("QObject", "Elevation")).store("/Elevation"),
    Row::angle("EngagementAngleLeft", &P::EngagementAngleLeft)
      .page(3, QT_TRANSLATE_NOOP("QObject", "Engagement Angle Left")).store("/EngagementAngleLeft"),
    Row::angle("EngagementAngleRight", &P::EngagementAngleRight)
      .page(6, QT_TRANSLATE_NOOP("QObject", "Engagement Angle Right")).store("/EngagementAngleRight"),
    Row::length("EngagementRadiusLeft", &P::EngagementRadiusLeft).defaults(3.0)
      .page(4, QT_TRANSLATE_NOOP("QObject", "Engagement Radius Left")).store("/EngagementRadiusLeft"),
    Row::length("EngagementRadiusRight", &P::EngagementRadiusRight).defaults(3.0)
      .page(7, QT_TRANSLATE_NOOP("QObject", "Engagement Radius Right")).store("/EngagementRadiusRight"),
    Row::length("EngagementWidthLeft", &P::EngagementWidthLeft).defaults(4.0).sinceVersionKept(4)
      .page(5, QT_TRANSLATE_NOOP("QObject", "Engagement Width Left")).store("/EngagementWidthLeft"),
    Row::length("EngagementWidthRight", &P::EngagementWidthRight).defaults(4.0).sinceVersionKept(4)
      .page(8, QT_TRANSLATE_NOOP("QObject", "Engagement Width Right")).store("/EngagementWidthRight"),
    Row::boolean("FootPathLeftCreate", &P::FootPathLeftCreate).defaults(1.0)
      .page(9, QT_TRANSLATE_NOOP("QObject", "Foot Path Left")).store("/FootPathLeftCreate"),
    Row::boolean("FootPathRightCreate", &P::FootPathRightCreate).defaults(1.0)
      .page(10, QT_TRANSLATE_NOOP("QObject", "Foot Path Right")).store("/FootPathRightCreate"),
    Row::length("footPathLeftWidth", &P::footPathLeftWidth).defaults(2.0)
      .page(11, QT_TRANSLATE_NOOP("QObject", "Foot Path Width Left")).store("/FootPathLeftWidth"),
    Row::length("footPathRightWidth", &P::footPathRightWidth).defaults(2.0)
      .page(12, QT_TRANSLATE_NOOP("QObject", "Foot Path Width Right")).store("/FootPathRightWidth"),
    Row::length("roadWayWidth", &P::roadWayWidth).defaults(4.0)
      .page(13, QT_TRANSLATE_NOOP("QObject", "RoadWay Width")).store("/RoadWayWidth"),
    Row::length("RoadWayThick", &P::RoadWayThick).defaults(0.1).store("/RoadWayThick"),
    Row::length("footPathThick", &P::footPathThick).defaults(0.3)
      .page(14, QT_TRANSLATE_NOOP("QObject", "Foot Path Thick")).store("/FootPathThick"),
    Row::length("zebraCrossingLength", &P::zebraCrossingLength).defaults(3.0)
      .page(15, QT_TRANSLATE_NOOP("QObject", "Zebra Crossing Length")).store("/ZebraCrossingLength"),
    Row::boolean("CreateZebraCrossingTop", &P::CreateZebraCrossingTop)
      .page(16, QT_TRANSLATE_NOOP("QObject", "Zebra Crossing Top")).store("/CreateZebraCrossingTop"),
    Row::boolean("CreateZebraCrossingBottom", &P::CreateZebraCrossingBottom)
      .page(17, QT_TRANSLATE_NOOP("QObject", "Zebra Crossing Bottom")).store("/CreateZebraCrossingBottom"),
    Row::boolean("CreateZebraCrossingLeft", &P::CreateZebraCrossingLeft)
      .page(18, QT_TRANSLATE_NOOP("QObject", "Zebra Crossing Left")).store("/CreateZebraCrossingLeft"),
    Row::boolean("CreateZebraCrossingRight", &P::CreateZebraCrossingRight)
      .page(19, QT_TRANSLATE_NOOP("QObject", "Zebra Crossing Right")).store("/CreateZebraCrossingRight"),
    Row::length("centerX", &P::centerX),
    Row::length("centerY", &P::centerY),
    Row::length("centerZ", &P::centerZ),
    Row::elsewhere("JunctionMode").page(0, QT_TRANSLATE_NOOP("QObject", "Junction Mode")),
  };
  return table;
}

// The type's row (else the mode's) of the two the record files.
bool isType(const Row& r) { return std::strcmp(r.name, "JunctionType") == 0; }

// Tells whether a row is shown for the current type and mode. A right side junction in rural mode
// hides the left engagement rows, the foot path thickness and all the zebra crossing rows. Hiding
// affects the page only: the value stays in the member. The names must match the table exactly,
// since an unknown one falls through to true and is shown.
bool published(const SRoadJunctionParams& p, const OdString& name)
{
  const bool left = p.hasLeftSide(), right = p.hasRightSide(), road = p.isRoadMode();
  if (name == OD_T("EngagementAngleLeft") || name == OD_T("EngagementRadiusLeft") ||
      name == OD_T("EngagementWidthLeft"))
    return left;
  if (name == OD_T("EngagementAngleRight") || name == OD_T("EngagementRadiusRight") ||
      name == OD_T("EngagementWidthRight"))
    return right;
  if (name == OD_T("footPathThick") || name == OD_T("zebraCrossingLength") ||
      name == OD_T("CreateZebraCrossingTop") || name == OD_T("CreateZebraCrossingBottom"))
    return road;
  // The side crossings need both conditions, road mode and a branch on that side.
  if (name == OD_T("CreateZebraCrossingLeft"))
    return road && left;
  if (name == OD_T("CreateZebraCrossingRight"))
    return road && right;
  return true;
}

} // namespace

void SRoadJunctionParams::setDefaults(OdDbDatabasePtr database)
{
  // These two have no member in the table, so the table call below cannot set them.
  JunctionType = JUNCTION_RIGHT_SIDE;
  JunctionMode = JUNCTION_MODE_ROAD;
  kvnSetParameterDefaults(database.get(), *this, parameters());
}

void SRoadJunctionParams::validate(OdDbDatabasePtr database)
{
  // Elevation and the centre are absent from both groups: they are positions, for which zero and
  // negative values are valid.
  limitAngle(EngagementAngleLeft);
  limitAngle(EngagementAngleRight);
  // The radii, branch widths and crossing length too: a zero radius has no
  // tangent circle and a zero width no mouth.
  for (double* length : {&footPathLeftWidth, &footPathRightWidth, &footPathThick, &RoadWayThick, &roadWayWidth,
                         &EngagementRadiusLeft, &EngagementRadiusRight, &EngagementWidthLeft, &EngagementWidthRight,
                         &zebraCrossingLength})
    limitLength(database.get(), *length);
}

void SRoadJunctionParams::convertUnits(const kvnFieldEntityUnitTransform& transform)
{
  // Elevation and the centre coordinates are length rows too, so they are scaled along with the
  // widths and radii.
  kvnConvertParameterLengths(transform, *this, parameters());
}

bool SRoadJunctionParams::getPropertyValues(OdDbDatabasePtr database, OdPropContext& parent, bool) const
{
  OdDbDatabase* pDb = database.get();
  for (const Row* r : kvnPageRows<SRoadJunctionParams>(parameters()))
  {
    const OdString name(r->name);
    if (!published(*this, name))
      continue;
    OdString value, type;
    if (r->filed == kvnParamFiled::elsewhere)
    {
      // The text is translated, and setPropertyValue compares the edited text with the same
      // translation.
      value = isType(*r) ? OdDbXmlPropRoadJunction::JunctionType2String(JunctionType)
                         : OdDbXmlPropRoadJunction::JunctionMode2String(JunctionMode);
      type = OD_T("combo");
    }
    else if (r->flag)
    {
      // flag and real are pointers to members, and -> binds tighter than ->*, so this reads the
      // member of this object that the row names. A null flag marks a row that is not a boolean.
      value = this->*r->flag ? OD_T("true") : OD_T("false");
      type = OD_T("bool");
    }
    else
    {
      const bool angle = r->unit == kvnParamUnit::angle;
      type = angle ? OD_T("angle") : OD_T("distance");
      // Without a database there is no drawing format to follow, so the plain value conversion is
      // used instead.
      const double v = this->*r->real;
      if (!pDb)
        value = OdPropContext::valueToString(nullptr, OdVariant(v), type);
      else
        value = angle ? pDb->formatter().formatAngle(v) : pDb->formatter().formatLinear(v);
    }
    // The untranslated name is the key for later edits; only the visible label is translated, at
    // each call, so the static table holds no text bound to one language.
    parent.addProperty(name, value, type).setVisibleName(tr(r->label));
  }
  return true;
}

// Takes a name without its category. False for an unknown name lets the caller try the materials.
// Rows hidden by published() are still accepted, and a number is stored as read, without limits.
bool SRoadJunctionParams::setPropertyValue(OdDbDatabasePtr database, const OdString& name, const OdString& value)
{
  const Row* r = kvnPageParameter<SRoadJunctionParams>(parameters(), name.toQString());
  if (!r)
    return false;
  if (r->filed == kvnParamFiled::elsewhere)
  {
    if (isType(*r))
      JunctionType = OdDbXmlPropRoadJunction::String2JunctionType(value);
    else
      JunctionMode = OdDbXmlPropRoadJunction::String2JunctionMode(value);
    return true;
  }
  if (r->flag)
  {
    this->*r->flag = isTrue(value);
    return true;
  }
  // The row's unit decides how the text is read, so the same digits can mean a length in one row
  // and an angle in another.
  return parse(database.get(), value, r->unit == kvnParamUnit::angle, this->*r->real);
}

bool SRoadJunctionParams::getPropertyPossibleValues(const OdString& name, OdArray<OdString>& values, bool) const
{
  if (name == OD_T("JunctionType"))
  {
    // Both lists offer the exact texts that the String2 functions compare with, so each choice
    // reads back as its own value.
    for (ROAD_JUNCTION_TYPE t : {JUNCTION_LEFT_SIDE, JUNCTION_RIGHT_SIDE, JUNCTION_TWO_SIDES})
      values.append(OdDbXmlPropRoadJunction::JunctionType2String(t));
    return true;
  }
  if (name == OD_T("JunctionMode"))
  {
    values.append(OdDbXmlPropRoadJunction::JunctionMode2String(JUNCTION_MODE_ROAD));
    values.append(OdDbXmlPropRoadJunction::JunctionMode2String(JUNCTION_MODE_RURAL));
    return true;
  }
  return false;
}

OdResult SRoadJunctionParams::dwgInFields(OdDbDwgFiler* filer, OdInt32 version)
{
  // The callback runs at the rows filed elsewhere and must read exactly what the record holds
  // there. The mode exists from version 5 on; reading it from a version 4 record would consume
  // data that belongs to whatever follows. Such a record leaves JunctionMode as it was.
  kvnReadParameters(filer, version, *this, parameters(), [&](const Row& r) {
    if (isType(r))
      JunctionType = ROAD_JUNCTION_TYPE(filer->rdInt32());
    else if (version > 4)
      JunctionMode = ROAD_JUNCTION_MODE(filer->rdInt32());
  });
  return filer->filerStatus();
}

void SRoadJunctionParams::dwgOutFields(OdDbDwgFiler* filer, OdInt32) const
{
  // The version is not consulted: the mode is written every time, so the record has to carry
  // version 5 or higher for dwgInFields to read it back.
  kvnWriteParameters(filer, *this, parameters(),
                     [&](const Row& r) { filer->wrInt32(isType(r) ? OdInt32(JunctionType) : OdInt32(JunctionMode)); });
}

void SRoadJunctionParams::saveToIni(OdDbDatabasePtr database) const
{
  QSettings* settings = settingsOf();
  if (!settings)
    return;
  settings->setValue(key("/JunctionType"), int(JunctionType));
  settings->setValue(key("/JunctionMode"), int(JunctionMode));
  kvnWriteParameterSettings(*settings, kvnDbRoadJunction::getIniSectionName(), *this, parameters());
  // The centre rows have no settings key of their own, so the three coordinates are stored here in
  // x, y, z order, which loadFromIni relies on.
  settings->setValue(key("/JunctionCenter"), QVariantList{centerX, centerY, centerZ});
  // The lengths are stored as they stand in the drawing's unit; this number lets a drawing with
  // another unit convert them on loading.
  settings->setValue(key("/DisplaysUnit"), int(kvnDrawingUnit(database.get())));
}

void SRoadJunctionParams::loadFromIni(OdDbDatabasePtr database)
{
  // Defaults come first, so that a missing or unusable setting leaves a sensible value behind.
  setDefaults(database);
  QSettings* settings = settingsOf();
  if (!settings)
    return;
  const int type = settings->value(key("/JunctionType"), int(JunctionType)).toInt();
  // A number outside the enumeration keeps the default, the right side. The test relies on the
  // left side being the lowest value and two sides the highest.
  JunctionType = type >= JUNCTION_LEFT_SIDE && type <= JUNCTION_TWO_SIDES ? ROAD_JUNCTION_TYPE(type) : JunctionType;
  const int mode = settings->value(key("/JunctionMode"), int(JunctionMode)).toInt();
  JunctionMode = mode == JUNCTION_MODE_RURAL ? JUNCTION_MODE_RURAL : JUNCTION_MODE_ROAD;
  kvnReadParameterSettings(*settings, kvnDbRoadJunction::getIniSectionName(), *this, parameters());
  // A missing key gives an empty list, and a list that does not have three entries is ignored as a
  // whole; within a list of three, each bad entry is skipped by itself.
  const QVariantList center = settings->value(key("/JunctionCenter")).toList();
  if (center.size() == 3)
  {
    double* fields[] = {&centerX, &centerY, &centerZ};
    for (int i = 0; i < 3; ++i)
    {
      // A number that does not read, or is not finite, keeps the field.
      bool ok = false;
      const double v = center[i].toDouble(&ok);
      if (ok && std::isfinite(v))
        *fields[i] = v;
    }
  }
  const int units = int(kvnDrawingUnit(database.get()));
  // If no unit was stored, the drawing's own unit is assumed, so the numbers are taken as they
  // are.
  const int stored = settings->value(key("/DisplaysUnit"), units).toInt();
  kvnFieldEntityUnitTransform transform;
  transform.initConvertFromStored(database.get(), stored);
  // Conversion has to come before the limits. A width stored as 4 in metres becomes 4000 in a
  // millimetre drawing; limited first, it would count as 4 mm and be raised to 10 mm, the 0.01 m
  // minimum.
  convertUnits(transform);
  validate(database);
}

// Compares all 25 parameters by hand, so a new table row needs a new term here or a change to it
// goes unnoticed. Numbers are compared exactly, without tolerance, and a NaN in either record
// makes them unequal.
bool SRoadJunctionParams::operator==(const SRoadJunctionParams& o) const
{
  return JunctionType == o.JunctionType && JunctionMode == o.JunctionMode && FootPathOut == o.FootPathOut &&
         Elevation == o.Elevation && centerX == o.centerX && centerY == o.centerY && centerZ == o.centerZ &&
         EngagementAngleLeft == o.EngagementAngleLeft && EngagementAngleRight == o.EngagementAngleRight &&
         EngagementRadiusLeft == o.EngagementRadiusLeft && EngagementRadiusRight == o.EngagementRadiusRight &&
         EngagementWidthLeft == o.EngagementWidthLeft && EngagementWidthRight == o.EngagementWidthRight &&
         FootPathLeftCreate == o.FootPathLeftCreate && FootPathRightCreate == o.FootPathRightCreate &&
         footPathLeftWidth == o.footPathLeftWidth && footPathRightWidth == o.footPathRightWidth &&
         roadWayWidth == o.roadWayWidth && RoadWayThick == o.RoadWayThick && footPathThick == o.footPathThick &&
         zebraCrossingLength == o.zebraCrossingLength && CreateZebraCrossingTop == o.CreateZebraCrossingTop &&
         CreateZebraCrossingBottom == o.CreateZebraCrossingBottom &&
         CreateZebraCrossingLeft == o.CreateZebraCrossingLeft && CreateZebraCrossingRight == o.CreateZebraCrossingRight;
}
