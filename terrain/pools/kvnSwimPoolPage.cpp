// The pool's parameter page "Swim Pool Params" and its settings group: the
// defaults, the page writer and setter, the combo choices, the stored values
// with the unit they were written in, and the ranges.
#include "kvnSwimPoolRecords.h"

#include "kvnDbSwimPool.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnPatiosPropSupport.h"
#include "kvnTerrainCommandSupport.h"

#include "OdPropContext.h"
#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"
#include "OdVariant.h"
#include "IkvnDrawingUnits.h"

#include <QObject>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using PoolLength = double SSwimPoolParameters::*;
using PageDistance = kvnPatiosProp::LengthRow<SSwimPoolParameters>;
using kvnPatiosProp::latin;

// The page's lengths in the order the page shows them.
const PageDistance kPageDistances[] = {
  {"Elevation", QT_TRANSLATE_NOOP("QObject", "Elevation"), &SSwimPoolParameters::Elevation},
  {"AboveGround", QT_TRANSLATE_NOOP("QObject", "Above Ground"), &SSwimPoolParameters::AboveGround},
  {"HorizontalOffset", QT_TRANSLATE_NOOP("QObject", "Hor Offset"), &SSwimPoolParameters::HorizontalOffset},
  {"Depth", QT_TRANSLATE_NOOP("QObject", "Depth"), &SSwimPoolParameters::Depth},
  {"WallThickness", QT_TRANSLATE_NOOP("QObject", "Wall Thickness"), &SSwimPoolParameters::WallThickness},
  {"WallFootingSize", QT_TRANSLATE_NOOP("QObject", "Wall Footing Size"), &SSwimPoolParameters::WallFootingSize},
  {"WallFootingThickness", QT_TRANSLATE_NOOP("QObject", "Wall Footing Thickness"),
   &SSwimPoolParameters::WallFootingThickness},
  {"BottomThickness", QT_TRANSLATE_NOOP("QObject", "Bottom Thickness"), &SSwimPoolParameters::BottomThickness},
  {"WaterLevel", QT_TRANSLATE_NOOP("QObject", "Water Level"), &SSwimPoolParameters::WaterLevel},
  {"WaterMeshTiled", QT_TRANSLATE_NOOP("QObject", "Water mesh quality size"), &SSwimPoolParameters::WaterMeshTiled},
};

const PageDistance kCopingDistances[] = {
  {"CopingWidth", QT_TRANSLATE_NOOP("QObject", "Coping Width"), &SSwimPoolParameters::CopingWidth},
  {"CopingThickness", QT_TRANSLATE_NOOP("QObject", "Coping Thickness"), &SSwimPoolParameters::CopingThickness},
};

struct StoredLength
{
  const char* suffix;
  PoolLength field;
};

// The settings keys between the build mode and the coping type, in stored order.
const StoredLength kStoredLengths[] = {
  {"/Elevation", &SSwimPoolParameters::Elevation},
  {"/Depth", &SSwimPoolParameters::Depth},
  {"/WaterLevel", &SSwimPoolParameters::WaterLevel},
  {"/WaterMeshTiled", &SSwimPoolParameters::WaterMeshTiled},
  {"/AboveGround", &SSwimPoolParameters::AboveGround},
  {"/HorizontalOffset", &SSwimPoolParameters::HorizontalOffset},
  {"/WallThickness", &SSwimPoolParameters::WallThickness},
  {"/WallFootingSize", &SSwimPoolParameters::WallFootingSize},
  {"/WallFootingThickness", &SSwimPoolParameters::WallFootingThickness},
  {"/BottomThickness", &SSwimPoolParameters::BottomThickness},
  {"/CopingWidth", &SSwimPoolParameters::CopingWidth},
  {"/CopingTickness", &SSwimPoolParameters::CopingThickness},
};

struct Range
{
  PoolLength field;
  double low;
  double high;
};

// Metres, clamped in this order.
const Range kRanges[] = {
  {&SSwimPoolParameters::Elevation, -100.0, 5000.0},
  {&SSwimPoolParameters::AboveGround, -100.0, 100.0},
  {&SSwimPoolParameters::HorizontalOffset, -1000.0, 1000.0},
  {&SSwimPoolParameters::Depth, 0.2, 20.0},
  {&SSwimPoolParameters::WaterLevel, 0.0, 20.0},
  {&SSwimPoolParameters::WallThickness, 0.1, 1.0},
  {&SSwimPoolParameters::WallFootingSize, 0.1, 2.0},
  {&SSwimPoolParameters::WallFootingThickness, 0.1, 1.0},
  {&SSwimPoolParameters::BottomThickness, 0.1, 1.0},
  {&SSwimPoolParameters::CopingWidth, 0.1, 1.0},
  {&SSwimPoolParameters::CopingThickness, -100.0, 100.0},
  {&SSwimPoolParameters::WaterMeshTiled, 0.0, 10.0},
};

void addProperty(OdPropContext& parent, const char* key, const char* label, const OdVariant& value, const char* type)
{
  const OdString typeText = latin(type);
  OdPropContext p =
    parent.addProperty(latin(key), OdPropContext::valueToString(parent.source(), value, typeText), typeText);
  p.setVisibleName(OdString::fromQString(QObject::tr(label)));
}

void addDistances(OdPropContext& parent, const PageDistance* first, const PageDistance* last,
                  const SSwimPoolParameters& p)
{
  for (const PageDistance* d = first; d != last; ++d)
    addProperty(parent, d->key, d->label, OdVariant(p.*(d->field)), "distance");
}

QString group() { return kvnDbSwimPool::getIniSectionName(); }

} // namespace

const char* SSwimPoolParameters::pageCategory() { return "Swim Pool Params"; }

OdString SSwimPoolParameters::pagePath(const char* key) { return latin(pageCategory()) + OD_T("/") + latin(key); }

void SSwimPoolParameters::setDefaults(OdDbDatabase* pDb)
{
  const auto m = [pDb](double metres) { return kvnFieldEntityUnitTransform::getDefaultDistance(pDb, metres); };
  Elevation = m(0.0);
  AboveGround = m(0.0);
  HorizontalOffset = m(0.0);
  Depth = m(2.0);
  WaterLevel = m(0.4);
  WallThickness = m(0.3);
  WallFootingSize = m(1.0);
  WallFootingThickness = m(0.3);
  BottomThickness = m(0.1);
  CopingWidth = m(0.35);
  CopingThickness = m(0.035);
  BuildMode = SWIMPOOL_BUILD_FINAL;
  CopingType = SWIMPOOL_BORDER_STANDARD;
}

bool SSwimPoolParameters::getPropertyValues(OdDbDatabase*, OdPropContext& parent, bool withoutBuildMode) const
{
  OdPropContext c = parent.addCategory(latin(pageCategory()));
  c.setVisibleName(OdString::fromQString(QObject::tr("Swim Pool Params")));
  if (!withoutBuildMode)
    addProperty(c, "BuildMode", QT_TRANSLATE_NOOP("QObject", "Build Mode"),
                OdVariant(OdDbXmlPropSwimPoolEnums::BuildMode2String(SWIMPOOL_BUILD_MODE(BuildMode))), "combo");
  addDistances(c, std::begin(kPageDistances), std::end(kPageDistances), *this);
  addProperty(c, "CopingType", QT_TRANSLATE_NOOP("QObject", "Coping Type"),
              OdVariant(OdDbXmlPropSwimPoolEnums::BorderType2String(SWIMPOOL_BORDER_TYPE(CopingType))), "combo");
  addDistances(c, std::begin(kCopingDistances), std::end(kCopingDistances), *this);
  return true;
}

bool SSwimPoolParameters::setPropertyValue(OdDbDatabase* pDb, const OdString& path, const OdString& value)
{
  if (path == pagePath("BuildMode"))
  {
    BuildMode = OdDbXmlPropSwimPoolEnums::String2BuildMode(value);
    return true;
  }
  if (path == pagePath("CopingType"))
  {
    CopingType = OdDbXmlPropSwimPoolEnums::String2BorderType(value);
    return true;
  }
  const OdString prefix = latin(pageCategory()) + OD_T("/");
  bool taken = false;
  const auto kept = [] {};
  if (kvnPatiosProp::editLengthRow(kPageDistances, pDb, prefix, path, value, *this, kept, taken) ||
      kvnPatiosProp::editLengthRow(kCopingDistances, pDb, prefix, path, value, *this, kept, taken))
    return taken;
  return false;
}

bool SSwimPoolParameters::getPropertyPossibleValues(const OdString& path, OdStringArray& values)
{
  if (path == pagePath("CopingType"))
  {
    values = OdDbXmlPropSwimPoolEnums::borderTypeChoices();
    return true;
  }
  if (path == pagePath("BuildMode"))
  {
    values = OdDbXmlPropSwimPoolEnums::buildModeChoices();
    return true;
  }
  return false;
}

void SSwimPoolParameters::saveToSettings(OdDbDatabase* pDb) const
{
  std::unique_ptr<QSettings> local;
  QSettings& settings = kvnCommandSettings(local);
  const QString g = group();
  settings.setValue(g + QStringLiteral("/BuildMode"), int(BuildMode));
  for (const StoredLength& s : kStoredLengths)
    settings.setValue(g + QLatin1String(s.suffix), this->*(s.field));
  settings.setValue(g + QStringLiteral("/CopingType"), int(CopingType));
  settings.setValue(g + QStringLiteral("/DisplaysUnit"), int(kvnDrawingUnit(pDb)));
}

void SSwimPoolParameters::loadFromSettings(OdDbDatabase* pDb)
{
  setDefaults(pDb);
  std::unique_ptr<QSettings> local;
  QSettings& settings = kvnCommandSettings(local);
  const QString g = group();
  BuildMode = settings.value(g + QStringLiteral("/BuildMode"), int(BuildMode)).toInt();
  for (const StoredLength& s : kStoredLengths)
  {
    bool ok = false;
    const double v = settings.value(g + QLatin1String(s.suffix), this->*(s.field)).toDouble(&ok);
    // A stored text that is no finite number leaves the default.
    if (ok && std::isfinite(v))
      this->*(s.field) = v;
  }
  CopingType = settings.value(g + QStringLiteral("/CopingType"), int(CopingType)).toInt();
  const int unit = settings.value(g + QStringLiteral("/DisplaysUnit"), int(kvnDrawingUnit(pDb))).toInt();
  kvnFieldEntityUnitTransform convert;
  convert.initConvertFromStored(pDb, unit);
  convertUnits(convert);
  validate(pDb);
}

void SSwimPoolParameters::validate(OdDbDatabase* pDb)
{
  for (const Range& r : kRanges)
    kvnFieldEntityUnitTransform::ValidateDistance(pDb, this->*(r.field), r.low, r.high);
  Depth = std::fabs(Depth);
  WaterLevel = std::fabs(WaterLevel);
  AboveGround = std::fabs(AboveGround);
  AboveGround = std::min(AboveGround, Depth);
  WaterLevel = std::min(WaterLevel, Depth);
}
