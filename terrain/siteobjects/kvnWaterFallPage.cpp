// The waterfall's parameter page: its category and four properties, the edit
// parser and the command's stored values.
#include "kvnDbWaterFall.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"
#include "kvnIndexedPropKeys.h"
#include "kvnSiteObjectPage.h"
#include "IkvnDrawingUnits.h"

#include <QObject>
#include <QSettings>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace kvn::siteobjects;

namespace {

void useWaterFallPrefix() { setPropKeyPrefix(OD_T("WATERFALL")); }

OdString printed(double v)
{
  char text[64];
  std::snprintf(text, sizeof text, "%g", v);
  return OdString(text);
}

const kvnStoredField<waterfallParams> kStored[] = {
  {"/Elevation", &waterfallParams::elevation, nullptr, nullptr},
  {"/Height", &waterfallParams::height, nullptr, nullptr},
  {"/HorizontalOffset", &waterfallParams::horizontalOffset, nullptr, nullptr},
  {"/Curvature", &waterfallParams::curvature, nullptr, nullptr},
};

} // namespace

void waterfallParams::writeProperties(OdDbDatabase*, OdPropContext& parent) const
{
  useWaterFallPrefix();
  OdPropContext c = pageCategory(parent, "Waterfall Params", "WaterFall Params");
  pageProperty(c, "Elevation", "Elevation", OdVariant(elevation), "distance");
  {
    const OdString type(OD_T("distance"));
    OdPropContext h =
      c.addProperty(pageKey("Height"), OdPropContext::valueToString(c.source(), OdVariant(height), type), type);
    h.setVisibleName(OdString::fromQString(QObject::tr("Height")));
    h.attr(OD_T("Min"), printed(0.1));
    h.attr(OD_T("Max"), printed(DBL_MAX));
    h.attr(OD_T("step"), printed(0.01));
  }
  pageProperty(c, "HorizontalOffset", "Horizontal offset", OdVariant(horizontalOffset), "distance");
  pageProperty(c, "Curvature", "Curvature", OdVariant(curvature), "double");
}

bool waterfallParams::setProperty(OdDbDatabase* db, const OdString& key, const OdString& value)
{
  useWaterFallPrefix();
  const QString name = parsePropKey(key, kPageKeyLetter).toQString();
  double waterfallParams::*field = nullptr;
  for (const kvnStoredField<waterfallParams>& f : kStored)
    if (name == QLatin1String(f.suffix + 1))
      field = f.d;
  if (!field)
    return false;
  double v = 0.0;
  if (field == &waterfallParams::curvature)
  {
    // A percentage: a plain number, whatever the drawing's length format.
    bool ok = false;
    v = value.toQString().trimmed().toDouble(&ok);
    if (!ok)
      return false;
  }
  else
  {
    if (!unformatLength(db, value, v))
      return false;
  }
  if (!std::isfinite(v))
    return false;
  this->*field = v;
  if (field == &waterfallParams::height)
    height = std::max(height, minimumHeight(db));
  return true;
}

bool waterfallParams::possibleValues(const OdString&, OdStringArray&)
{
  useWaterFallPrefix();
  return false;
}

void waterfallParams::saveToIni(OdDbDatabase* db) const
{
  kvnSaveStoredFields(*this, db, kvnDbWaterFall::getIniSectionName(), kStored);
}

void waterfallParams::loadFromIni(OdDbDatabase* db)
{
  std::unique_ptr<QSettings> local;
  QSettings& settings = kvnCommandSettings(local);
  const QString section = kvnDbWaterFall::getIniSectionName();
  waterfallParams stored = *this;
  kvnLoadStoredFields(settings, section, stored, kStored);
  // Lengths saved in another drawing's unit are brought into this one's.
  const QString unitKey = section + QStringLiteral("/DisplaysUnit");
  if (settings.contains(unitKey))
  {
    kvnFieldEntityUnitTransform units;
    units.initConvertFromStored(db, settings.value(unitKey, int(kvnDrawingUnit(db))).toInt());
    stored.convertUnits(units);
  }
  stored.height = std::max(stored.height, minimumHeight(db));
  *this = stored;
}
