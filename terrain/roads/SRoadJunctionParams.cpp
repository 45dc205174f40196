#include "SRoadJunctionParams.h"

#include "OdDbXmlPropRoadJunction.h"
#include "kvnDbRoadJunction.h"
#include "kvnTerrainPages.h"

#include "IkvnAppSettings.h"
#include "IkvnDrawingUnits.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnSiteStoredFields.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"

#include <QObject>
#include <QSettings>
#include <QVariantList>

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

OdString tr(const char* text) { return kvnTerrainTr(QObject::tr(text)); }

// Lengths limited to 0.01 m - 100 m; a value that is no number takes the lower limit.
void limitLength(OdDbDatabase* pDb, double& value)
{
  if (std::isnan(value))
    value = 0.0;
  kvnFieldEntityUnitTransform::ValidateDistance(pDb, value, 0.01, 100.0);
}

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

bool isTrue(const OdString& value)
{
  return value.toQString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

// A length or angle text in the drawing's format; false for text that is no finite number.
bool parse(OdDbDatabase* pDb, const OdString& text, bool angle, double& out)
{
  try
  {
    double v = 0.0;
    if (pDb)
      v = angle ? pDb->formatter().unformatAngle(text) : pDb->formatter().unformatLinear(text);
    else
      v = angle ? OdUnitsFormatter::unformatA(text) : OdUnitsFormatter::unformatL(text);
    if (!std::isfinite(v))
      return false;
    out = v;
    return true;
  }
  catch (const OdError&)
  {
    return false;
  }
}

QSettings* settingsOf()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? &app->settings() : nullptr;
}

QString key(const char* suffix)
{
  return kvnDbRoadJunction::getIniSectionName() + QString::fromLatin1(suffix);
}

const kvnStoredField<SRoadJunctionParams> kStored[] = {
  {"/Elevation", &SRoadJunctionParams::Elevation, nullptr, nullptr},
  {"/EngagementAngleLeft", &SRoadJunctionParams::EngagementAngleLeft, nullptr, nullptr},
  {"/EngagementAngleRight", &SRoadJunctionParams::EngagementAngleRight, nullptr, nullptr},
  {"/EngagementRadiusLeft", &SRoadJunctionParams::EngagementRadiusLeft, nullptr, nullptr},
  {"/EngagementRadiusRight", &SRoadJunctionParams::EngagementRadiusRight, nullptr, nullptr},
  {"/EngagementWidthLeft", &SRoadJunctionParams::EngagementWidthLeft, nullptr, nullptr},
  {"/EngagementWidthRight", &SRoadJunctionParams::EngagementWidthRight, nullptr, nullptr},
  {"/FootPathLeftWidth", &SRoadJunctionParams::footPathLeftWidth, nullptr, nullptr},
  {"/FootPathRightWidth", &SRoadJunctionParams::footPathRightWidth, nullptr, nullptr},
  {"/RoadWayWidth", &SRoadJunctionParams::roadWayWidth, nullptr, nullptr},
  {"/RoadWayThick", &SRoadJunctionParams::RoadWayThick, nullptr, nullptr},
  {"/FootPathThick", &SRoadJunctionParams::footPathThick, nullptr, nullptr},
  {"/ZebraCrossingLength", &SRoadJunctionParams::zebraCrossingLength, nullptr, nullptr},
  {"/FootPathOut", nullptr, nullptr, &SRoadJunctionParams::FootPathOut},
  {"/FootPathLeftCreate", nullptr, nullptr, &SRoadJunctionParams::FootPathLeftCreate},
  {"/FootPathRightCreate", nullptr, nullptr, &SRoadJunctionParams::FootPathRightCreate},
  {"/CreateZebraCrossingTop", nullptr, nullptr, &SRoadJunctionParams::CreateZebraCrossingTop},
  {"/CreateZebraCrossingBottom", nullptr, nullptr, &SRoadJunctionParams::CreateZebraCrossingBottom},
  {"/CreateZebraCrossingLeft", nullptr, nullptr, &SRoadJunctionParams::CreateZebraCrossingLeft},
  {"/CreateZebraCrossingRight", nullptr, nullptr, &SRoadJunctionParams::CreateZebraCrossingRight},
};

enum Kind
{
  kLength,
  kAngle,
  kFlag,
  kType,
  kMode
};

struct Property
{
  const char* name;
  Kind kind;
  const char* label;
  double SRoadJunctionParams::*length;
  bool SRoadJunctionParams::*flag;
};

// The page in its order, with the field each name sets.
const Property kProperties[] = {
  {"JunctionMode", kMode, "Junction Mode", nullptr, nullptr},
  {"JunctionType", kType, "Junction Type", nullptr, nullptr},
  {"Elevation", kLength, "Elevation", &SRoadJunctionParams::Elevation, nullptr},
  {"EngagementAngleLeft", kAngle, "Engagement Angle Left", &SRoadJunctionParams::EngagementAngleLeft, nullptr},
  {"EngagementRadiusLeft", kLength, "Engagement Radius Left", &SRoadJunctionParams::EngagementRadiusLeft, nullptr},
  {"EngagementWidthLeft", kLength, "Engagement Width Left", &SRoadJunctionParams::EngagementWidthLeft, nullptr},
  {"EngagementAngleRight", kAngle, "Engagement Angle Right", &SRoadJunctionParams::EngagementAngleRight, nullptr},
  {"EngagementRadiusRight", kLength, "Engagement Radius Right", &SRoadJunctionParams::EngagementRadiusRight,
   nullptr},
  {"EngagementWidthRight", kLength, "Engagement Width Right", &SRoadJunctionParams::EngagementWidthRight, nullptr},
  {"FootPathLeftCreate", kFlag, "Foot Path Left", nullptr, &SRoadJunctionParams::FootPathLeftCreate},
  {"FootPathRightCreate", kFlag, "Foot Path Right", nullptr, &SRoadJunctionParams::FootPathRightCreate},
  {"footPathLeftWidth", kLength, "Foot Path Width Left", &SRoadJunctionParams::footPathLeftWidth, nullptr},
  {"footPathRightWidth", kLength, "Foot Path Width Right", &SRoadJunctionParams::footPathRightWidth, nullptr},
  {"roadWayWidth", kLength, "RoadWay Width", &SRoadJunctionParams::roadWayWidth, nullptr},
  {"footPathThick", kLength, "Foot Path Thick", &SRoadJunctionParams::footPathThick, nullptr},
  {"zebraCrossingLength", kLength, "Zebra Crossing Length", &SRoadJunctionParams::zebraCrossingLength, nullptr},
  {"CreateZebraCrossingTop", kFlag, "Zebra Crossing Top", nullptr, &SRoadJunctionParams::CreateZebraCrossingTop},
  {"CreateZebraCrossingBottom", kFlag, "Zebra Crossing Bottom", nullptr,
   &SRoadJunctionParams::CreateZebraCrossingBottom},
  {"CreateZebraCrossingLeft", kFlag, "Zebra Crossing Left", nullptr, &SRoadJunctionParams::CreateZebraCrossingLeft},
  {"CreateZebraCrossingRight", kFlag, "Zebra Crossing Right", nullptr,
   &SRoadJunctionParams::CreateZebraCrossingRight},
};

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
  if (name == OD_T("CreateZebraCrossingLeft"))
    return road && left;
  if (name == OD_T("CreateZebraCrossingRight"))
    return road && right;
  return true;
}

} // namespace

void SRoadJunctionParams::setDefaults(OdDbDatabasePtr database)
{
  OdDbDatabase* pDb = database.get();
  auto metres = [pDb](double m) { return kvnFieldEntityUnitTransform::getDefaultDistance(pDb, m); };
  JunctionType = JUNCTION_RIGHT_SIDE;
  JunctionMode = JUNCTION_MODE_ROAD;
  FootPathOut = false;
  Elevation = centerX = centerY = centerZ = 0.0;
  EngagementAngleLeft = EngagementAngleRight = 0.0;
  EngagementRadiusLeft = EngagementRadiusRight = metres(3.0);
  EngagementWidthLeft = EngagementWidthRight = metres(4.0);
  FootPathLeftCreate = FootPathRightCreate = true;
  footPathLeftWidth = footPathRightWidth = metres(2.0);
  RoadWayThick = metres(0.1);
  footPathThick = metres(0.3);
  roadWayWidth = metres(4.0);
  zebraCrossingLength = metres(3.0);
  CreateZebraCrossingTop = CreateZebraCrossingBottom = CreateZebraCrossingLeft = CreateZebraCrossingRight = false;
}

void SRoadJunctionParams::validate(OdDbDatabasePtr database)
{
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
  for (double* length : {&Elevation, &centerX, &centerY, &centerZ, &EngagementRadiusLeft, &EngagementRadiusRight,
                         &EngagementWidthLeft, &EngagementWidthRight, &footPathLeftWidth, &footPathRightWidth,
                         &roadWayWidth, &RoadWayThick, &footPathThick, &zebraCrossingLength})
    *length = transform.convertDistance(*length);
}

bool SRoadJunctionParams::getPropertyValues(OdDbDatabasePtr database, OdPropContext& parent, bool) const
{
  OdDbDatabase* pDb = database.get();
  for (const Property& prop : kProperties)
  {
    const OdString name(prop.name);
    if (!published(*this, name))
      continue;
    OdString value, type;
    switch (prop.kind)
    {
    case kMode:
      value = OdDbXmlPropRoadJunction::JunctionMode2String(JunctionMode);
      type = OD_T("combo");
      break;
    case kType:
      value = OdDbXmlPropRoadJunction::JunctionType2String(JunctionType);
      type = OD_T("combo");
      break;
    case kLength:
      value = pDb ? pDb->formatter().formatLinear(this->*prop.length)
                  : OdPropContext::valueToString(nullptr, OdVariant(this->*prop.length), OD_T("distance"));
      type = OD_T("distance");
      break;
    case kAngle:
      value = pDb ? pDb->formatter().formatAngle(this->*prop.length)
                  : OdPropContext::valueToString(nullptr, OdVariant(this->*prop.length), OD_T("angle"));
      type = OD_T("angle");
      break;
    case kFlag:
      value = this->*prop.flag ? OD_T("true") : OD_T("false");
      type = OD_T("bool");
      break;
    }
    parent.addProperty(name, value, type).setVisibleName(tr(prop.label));
  }
  return true;
}

bool SRoadJunctionParams::setPropertyValue(OdDbDatabasePtr database, const OdString& name, const OdString& value)
{
  for (const Property& prop : kProperties)
  {
    if (name != OdString(prop.name))
      continue;
    switch (prop.kind)
    {
    case kMode:
      JunctionMode = OdDbXmlPropRoadJunction::String2JunctionMode(value);
      return true;
    case kType:
      JunctionType = OdDbXmlPropRoadJunction::String2JunctionType(value);
      return true;
    case kLength:
    case kAngle:
      return parse(database.get(), value, prop.kind == kAngle, this->*prop.length);
    case kFlag:
      this->*prop.flag = isTrue(value);
      return true;
    }
  }
  return false;
}

bool SRoadJunctionParams::getPropertyPossibleValues(const OdString& name, OdArray<OdString>& values, bool) const
{
  if (name == OD_T("JunctionType"))
  {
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
  JunctionType = ROAD_JUNCTION_TYPE(filer->rdInt32());
  if (version > 2)
    FootPathOut = filer->rdBool();
  for (double* v : {&Elevation, &EngagementAngleLeft, &EngagementAngleRight, &EngagementRadiusLeft,
                    &EngagementRadiusRight})
    *v = filer->rdDouble();
  if (version > 3)
  {
    EngagementWidthLeft = filer->rdDouble();
    EngagementWidthRight = filer->rdDouble();
  }
  FootPathLeftCreate = filer->rdBool();
  FootPathRightCreate = filer->rdBool();
  for (double* v : {&footPathLeftWidth, &footPathRightWidth, &roadWayWidth, &RoadWayThick, &footPathThick,
                    &zebraCrossingLength})
    *v = filer->rdDouble();
  for (bool* b : {&CreateZebraCrossingTop, &CreateZebraCrossingBottom, &CreateZebraCrossingLeft,
                  &CreateZebraCrossingRight})
    *b = filer->rdBool();
  centerX = filer->rdDouble();
  centerY = filer->rdDouble();
  centerZ = filer->rdDouble();
  if (version > 4)
    JunctionMode = ROAD_JUNCTION_MODE(filer->rdInt32());
  return filer->filerStatus();
}

void SRoadJunctionParams::dwgOutFields(OdDbDwgFiler* filer, OdInt32) const
{
  filer->wrInt32(JunctionType);
  filer->wrBool(FootPathOut);
  for (double v : {Elevation, EngagementAngleLeft, EngagementAngleRight, EngagementRadiusLeft, EngagementRadiusRight,
                   EngagementWidthLeft, EngagementWidthRight})
    filer->wrDouble(v);
  filer->wrBool(FootPathLeftCreate);
  filer->wrBool(FootPathRightCreate);
  for (double v : {footPathLeftWidth, footPathRightWidth, roadWayWidth, RoadWayThick, footPathThick,
                   zebraCrossingLength})
    filer->wrDouble(v);
  for (bool b : {CreateZebraCrossingTop, CreateZebraCrossingBottom, CreateZebraCrossingLeft, CreateZebraCrossingRight})
    filer->wrBool(b);
  filer->wrDouble(centerX);
  filer->wrDouble(centerY);
  filer->wrDouble(centerZ);
  filer->wrInt32(JunctionMode);
}

void SRoadJunctionParams::saveToIni(OdDbDatabasePtr database) const
{
  QSettings* settings = settingsOf();
  if (!settings)
    return;
  settings->setValue(key("/JunctionType"), int(JunctionType));
  settings->setValue(key("/JunctionMode"), int(JunctionMode));
  kvnWriteStoredFields(*settings, kvnDbRoadJunction::getIniSectionName(), *this, kStored);
  settings->setValue(key("/JunctionCenter"), QVariantList{centerX, centerY, centerZ});
  settings->setValue(key("/DisplaysUnit"), int(kvnDrawingUnit(database.get())));
}

void SRoadJunctionParams::loadFromIni(OdDbDatabasePtr database)
{
  setDefaults(database);
  QSettings* settings = settingsOf();
  if (!settings)
    return;
  const int type = settings->value(key("/JunctionType"), int(JunctionType)).toInt();
  JunctionType = type >= JUNCTION_LEFT_SIDE && type <= JUNCTION_TWO_SIDES ? ROAD_JUNCTION_TYPE(type) : JunctionType;
  const int mode = settings->value(key("/JunctionMode"), int(JunctionMode)).toInt();
  JunctionMode = mode == JUNCTION_MODE_RURAL ? JUNCTION_MODE_RURAL : JUNCTION_MODE_ROAD;
  kvnLoadStoredFields(*settings, kvnDbRoadJunction::getIniSectionName(), *this, kStored);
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
  const int stored = settings->value(key("/DisplaysUnit"), units).toInt();
  kvnFieldEntityUnitTransform transform;
  transform.initConvertFromStored(database.get(), stored);
  convertUnits(transform);
  validate(database);
}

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
