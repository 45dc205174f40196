// The curb's parameter page: its categories and properties, the edit parser,
// the combo choices and the command's stored options.
#include "kvnDbCurb.h"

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

namespace {

using namespace kvn::siteobjects;
const OdChar kKeyLetter = kPageKeyLetter;

void useCurbPrefix() { setPropKeyPrefix(OD_T("Curb")); }

OdPropContext category(OdPropContext& parent, const char* name, const char* label)
{
  return pageCategory(parent, name, label);
}

void property(OdPropContext& parent, const char* name, const char* label, const OdVariant& value, const char* type)
{
  pageProperty(parent, name, label, value, type);
}

// The texts of the side and the corner type, in the order of their values.
const char* const kSideTexts[] = { QT_TRANSLATE_NOOP("QObject", "Center"), QT_TRANSLATE_NOOP("QObject", "Left"),
  QT_TRANSLATE_NOOP("QObject", "Right") };
const char* const kCornerTexts[] = { QT_TRANSLATE_NOOP("QObject", "Sharp"), QT_TRANSLATE_NOOP("QObject", "Fillet"),
  QT_TRANSLATE_NOOP("QObject", "Chamfer") };

// The translated text of a choice's value; a value outside gives the fallback's.
OdString choiceText(int value, const char* const (&texts)[3], int fallback)
{
  return OdString::fromQString(QObject::tr(texts[value >= 0 && value < 3 ? value : fallback]));
}

// The value of a choice's translated text; a text that is none gives the fallback.
int choiceValue(const OdString& text, const char* const (&texts)[3], int fallback)
{
  const QString t = text.toQString();
  for (int i = 0; i < 3; ++i)
    if (t == QObject::tr(texts[i]))
      return i;
  return fallback;
}

}

OdString SCurbParameters::sideToText(int side) { return choiceText(side, kSideTexts, kCenter); }
int SCurbParameters::sideFromText(const OdString& text) { return choiceValue(text, kSideTexts, kCenter); }
OdString SCurbParameters::cornerTypeToText(int type) { return choiceText(type, kCornerTexts, kChamfer); }
int SCurbParameters::cornerTypeFromText(const OdString& text) { return choiceValue(text, kCornerTexts, kChamfer); }

OdStringArray SCurbParameters::sideTexts()
{
  OdStringArray texts;
  for (int s : {kCenter, kLeft, kRight})
    texts.push_back(sideToText(s));
  return texts;
}

OdStringArray SCurbParameters::cornerTypeTexts()
{
  OdStringArray texts;
  for (int t : {kSharp, kFillet, kChamfer})
    texts.push_back(cornerTypeToText(t));
  return texts;
}

bool SCurbParameters::writeProperties(OdDbDatabase*, OdPropContext& parent, bool) const
{
  useCurbPrefix();
  {
    OdPropContext c = category(parent, "Curb Params", "Curb Params");
    property(c, "CurbSide", "Side", OdVariant(sideToText(curbSide)), "combo");
    property(c, "Width", "Curb width", OdVariant(width), "distance");
    property(c, "Height", "Curb height", OdVariant(height), "distance");
    property(c, "CornerMaxWidth", "Corner max width", OdVariant(cornerMaxWidth), "distance");
  }
  {
    OdPropContext c = category(parent, "VertexTopRight", "Vertex top right");
    property(c, "CornerTypeVDX", "Corner type", OdVariant(cornerTypeToText(cornerTypeVDX)), "combo");
    property(c, "ParamPercentVDX", "Param percent", OdVariant(paramPercentVDX), "double");
  }
  {
    OdPropContext c = category(parent, "VertexTopLeft", "Vertex top left");
    property(c, "CornerTypeVSX", "Corner type", OdVariant(cornerTypeToText(cornerTypeVSX)), "combo");
    property(c, "ParamPercentVSX", "Param percent", OdVariant(paramPercentVSX), "double");
  }
  return true;
}

bool SCurbParameters::setProperty(OdDbDatabase* db, const OdString& key, const OdString& value, bool& changed)
{
  useCurbPrefix();
  const QString name = parsePropKey(key, kKeyLetter).toQString();
  changed = false;
  struct Number
  {
    const char* name;
    double SCurbParameters::*field;
  };
  for (const Number& n : {Number{"Width", &SCurbParameters::width}, Number{"Height", &SCurbParameters::height},
                          Number{"CornerMaxWidth", &SCurbParameters::cornerMaxWidth},
                          Number{"ParamPercentVDX", &SCurbParameters::paramPercentVDX},
                          Number{"ParamPercentVSX", &SCurbParameters::paramPercentVSX}})
  {
    if (name != QLatin1String(n.name))
      continue;
    double v = 0.0;
    if (!unformatLength(db, value, v))
      return true;  // not a number: the field keeps its value
    if (std::isfinite(v) && std::fabs(v - this->*n.field) > 1e-10)
    {
      this->*n.field = v;
      changed = true;
    }
    return true;
  }
  struct Choice
  {
    const char* name;
    OdInt32 SCurbParameters::*field;
    int (*fromText)(const OdString&);
  };
  for (const Choice& c : {Choice{"CurbSide", &SCurbParameters::curbSide, &SCurbParameters::sideFromText},
                          Choice{"CornerTypeVDX", &SCurbParameters::cornerTypeVDX, &SCurbParameters::cornerTypeFromText},
                          Choice{"CornerTypeVSX", &SCurbParameters::cornerTypeVSX, &SCurbParameters::cornerTypeFromText}})
  {
    if (name != QLatin1String(c.name))
      continue;
    const int v = c.fromText(value);
    if (v != this->*c.field)
    {
      this->*c.field = v;
      changed = true;
    }
    return true;
  }
  return false;
}

bool SCurbParameters::possibleValues(const OdString& key, OdStringArray& values)
{
  useCurbPrefix();
  const QString name = parsePropKey(key, kKeyLetter).toQString();
  if (name == QLatin1String("CurbSide"))
  {
    for (int s : {kCenter, kLeft, kRight})
      values.push_back(sideToText(s));
    return true;
  }
  if (name == QLatin1String("CornerTypeVDX") || name == QLatin1String("CornerTypeVSX"))
  {
    for (int t : {kSharp, kFillet, kChamfer})
      values.push_back(cornerTypeToText(t));
    return true;
  }
  return false;
}

namespace {
const kvnStoredField<SCurbParameters> kStored[] = {
  {"/CurbWidth", &SCurbParameters::width, nullptr, nullptr},
  {"/CurbHeight", &SCurbParameters::height, nullptr, nullptr},
  {"/CornerMaxWidth", &SCurbParameters::cornerMaxWidth, nullptr, nullptr},
  {"/CurbSide", nullptr, &SCurbParameters::curbSide, nullptr},
  {"/CornerParamVDX", &SCurbParameters::paramPercentVDX, nullptr, nullptr},
  {"/CornerModeVDX", nullptr, &SCurbParameters::cornerTypeVDX, nullptr},
  {"/CornerParamVSX", &SCurbParameters::paramPercentVSX, nullptr, nullptr},
  {"/CornerModeVSX", nullptr, &SCurbParameters::cornerTypeVSX, nullptr},
};
}

void SCurbParameters::saveToIni(OdDbDatabase* db) const
{
  kvnSaveStoredFields(*this, db, kvnDbCurb::getIniSectionName(), kStored);
}

void SCurbParameters::loadFromIni(OdDbDatabase* db)
{
  kvnLoadStoredParams(*this, db, kvnDbCurb::getIniSectionName(), kStored);
}
