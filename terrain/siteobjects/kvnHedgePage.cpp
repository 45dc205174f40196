// The hedge's parameter page: its category and properties, the edit parser,
// the combo choices and the command's stored options. The side and corner
// texts are the curb's.
#include "kvnDbCurb.h"
#include "IkvnApplication.h"
#include "kvnDbHedge.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"
#include "kvnIndexedPropKeys.h"
#include "kvnSiteObjectPage.h"

#include <QObject>
#include <QSettings>

#include <cmath>
#include <memory>

using namespace kvn::siteobjects;

namespace {

void useHedgePrefix() { setPropKeyPrefix(OD_T("Hedge")); }

struct StoredField
{
  const char* suffix;
  double SHedgeParameters::*d;
  OdInt32 SHedgeParameters::*i;
  bool SHedgeParameters::*b;
};
const StoredField kStored[] = {
  {"/HedgeWidth", &SHedgeParameters::width, nullptr, nullptr},
  {"/HedgeHeight", &SHedgeParameters::height, nullptr, nullptr},
  {"/HedgeSide", nullptr, &SHedgeParameters::side, nullptr},
  {"/CornerParam", &SHedgeParameters::cornerParam, nullptr, nullptr},
  {"/ClosureRevol", nullptr, nullptr, &SHedgeParameters::closureRevol},
  {"/HedgeCornerModes", nullptr, &SHedgeParameters::cornerType, nullptr},
};

} // namespace

void SHedgeParameters::setDefaults(OdDbDatabase* db)
{
  width = kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.3);
  height = kvnFieldEntityUnitTransform::getDefaultDistance(db, 2.0);
  side = kRight;
}

bool SHedgeParameters::writeProperties(OdDbDatabase*, OdPropContext& parent, bool) const
{
  useHedgePrefix();
  OdPropContext c = pageCategory(parent, "Hedge Params", "Hedge Params");
  pageProperty(c, "HedgeSide", "Side", OdVariant(SCurbParameters::sideToText(side)), "combo");
  pageProperty(c, "Width", "Hedge width", OdVariant(width), "distance");
  pageProperty(c, "Height", "Hedge height", OdVariant(height), "distance");
  pageProperty(c, "CornerType", "Corner type", OdVariant(SCurbParameters::cornerTypeToText(cornerType)), "combo");
  if (cornerType != kSharp)
    pageProperty(c, "CornerParam", cornerType == kFillet ? "Fillet size percent" : "Chamfer size percent",
                 OdVariant(cornerParam), "double");
  pageProperty(c, "CornerMaxWidth", "Corner max width", OdVariant(cornerMaxWidth), "double");
  pageProperty(c, "ClosureRevol", "Closure revol", OdVariant(closureRevol), "bool");
  return true;
}

bool SHedgeParameters::setProperty(OdDbDatabase* db, const OdString& key, const OdString& value, bool& changed)
{
  useHedgePrefix();
  const QString name = parsePropKey(key, kPageKeyLetter).toQString();
  changed = false;
  for (const auto& n : {std::make_pair("Width", &SHedgeParameters::width),
                        std::make_pair("Height", &SHedgeParameters::height),
                        std::make_pair("CornerParam", &SHedgeParameters::cornerParam),
                        std::make_pair("CornerMaxWidth", &SHedgeParameters::cornerMaxWidth)})
  {
    if (name != QLatin1String(n.first))
      continue;
    if (!db)
      return true;
    double v = 0.0;
    try
    {
      v = db->formatter().unformatLinear(value);
    }
    catch (const OdError&)
    {
      return true;  // not a number: the field keeps its value
    }
    if (std::isfinite(v))
    {
      this->*n.second = v;
      changed = true;
    }
    return true;
  }
  if (name == QLatin1String("HedgeSide"))
    side = SCurbParameters::sideFromText(value);
  else if (name == QLatin1String("CornerType"))
    cornerType = SCurbParameters::cornerTypeFromText(value);
  else if (name == QLatin1String("ClosureRevol"))
    closureRevol = value.iCompare(OD_T("True")) == 0;
  else
    return false;
  changed = true;
  return true;
}

bool SHedgeParameters::possibleValues(const OdString& key, OdStringArray& values)
{
  useHedgePrefix();
  const QString name = parsePropKey(key, kPageKeyLetter).toQString();
  if (name == QLatin1String("HedgeSide"))
  {
    for (int s : {kCenter, kLeft, kRight})
      values.push_back(SCurbParameters::sideToText(s));
    return true;
  }
  if (name == QLatin1String("CornerType"))
  {
    for (int t : {kSharp, kFillet, kChamfer})
      values.push_back(SCurbParameters::cornerTypeToText(t));
    return true;
  }
  return false;
}

void SHedgeParameters::saveToIni(OdDbDatabase* db) const
{
  std::unique_ptr<QSettings> local;
  QSettings& settings = pageSettings(local);
  const QString section = kvnDbHedge::getIniSectionName();
  for (const StoredField& f : kStored)
  {
    const QString key = section + QLatin1String(f.suffix);
    if (f.d)
      settings.setValue(key, this->*f.d);
    else if (f.i)
      settings.setValue(key, int(this->*f.i));
    else
      settings.setValue(key, this->*f.b);
  }
  settings.setValue(section + QStringLiteral("/DisplaysUnit"), int(kvnDrawingUnit(db)));
}

void SHedgeParameters::loadFromIni(OdDbDatabase* db)
{
  setDefaults(db);
  std::unique_ptr<QSettings> local;
  QSettings& settings = pageSettings(local);
  const QString section = kvnDbHedge::getIniSectionName();
  for (const StoredField& f : kStored)
  {
    const QString key = section + QLatin1String(f.suffix);
    bool ok = false;
    if (f.d)
    {
      const double v = settings.value(key, this->*f.d).toDouble(&ok);
      if (ok && std::isfinite(v))
        this->*f.d = v;
    }
    else if (f.i)
    {
      const int v = settings.value(key, int(this->*f.i)).toInt(&ok);
      if (ok)
        this->*f.i = v;
    }
    else
      this->*f.b = settings.value(key, this->*f.b).toBool();
  }
  const int stored = settings.value(section + QStringLiteral("/DisplaysUnit"), int(kvnDrawingUnit(db))).toInt();
  kvnFieldEntityUnitTransform units;
  units.initConvertFromStored(db, stored);
  convertUnits(units);
  validate(db);
}
