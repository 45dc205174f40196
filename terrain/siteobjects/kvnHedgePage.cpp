// The hedge's parameter page: its category and properties, the edit parser,
// the combo choices and the command's stored options. The side and corner
// texts are the curb's.
#include "kvnDbCurb.h"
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

const kvnStoredField<SHedgeParameters> kStored[] = {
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
    double v = 0.0;
    if (!unformatLength(db, value, v))
      return true;  // not a number: the field keeps its value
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
  kvnSaveStoredFields(*this, db, kvnDbHedge::getIniSectionName(), kStored);
}

void SHedgeParameters::loadFromIni(OdDbDatabase* db)
{
  kvnLoadStoredParams(*this, db, kvnDbHedge::getIniSectionName(), kStored);
}
