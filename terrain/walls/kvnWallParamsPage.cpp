#include "kvnWallParamsPage.h"

#include "OdError.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIndexedPropKeys.h"
#include "kvnTerrainPages.h"

#include <QObject>

namespace {

const OdChar kPlain = L'0';

OdString tr(const char* text) { return kvnTerrainTr(QObject::tr(text)); }

OdString key(const char* name) { return makePropKey(OdString(name), kPlain); }

} // namespace

OdString WallBuildMode2String(int mode) { return mode == WALL_SEGMENTED ? tr("Segmented") : tr("Curved"); }

WALL_BUILD_MODE String2WallBuildMode(const OdString& text)
{
  return text == tr("Segmented") ? WALL_SEGMENTED : WALL_CURVED;
}

OdString SteppedMode2String(int mode)
{
  switch (mode)
  {
  case 1:
    return tr("Before");
  case 2:
    return tr("After");
  default:
    return tr("None");
  }
}

int String2SteppedMode(const OdString& text)
{
  if (text == tr("Before"))
    return 1;
  if (text == tr("After"))
    return 2;
  return 0;
}

OdString WallSide2String(bool right) { return right ? tr("Right") : tr("Left"); }
bool String2WallSide(const OdString& text) { return text == tr("Right"); }

void convertWallParamsUnits(SWallParameters& p, const kvnFieldEntityUnitTransform& units)
{
  p.elevation = units.convertDistance(p.elevation);
  p.wallWidth = units.convertDistance(p.wallWidth);
  p.wallHeight = units.convertDistance(p.wallHeight);
  p.wallTopHeight = units.convertDistance(p.wallTopHeight);
  p.wallTopOverhang = units.convertDistance(p.wallTopOverhang);
  for (double& h : p.pointHeights)
    h = units.convertDistance(h);
}

void writeWallParamsPage(const SWallParameters& p, OdPropContext& ctx)
{
  setPropKeyPrefix(OD_T("WALL"));
  OdPropContext c = ctx.addCategory(OD_T("Wall Params"));
  c.setVisibleName(tr("Wall Params"));
  c.attr(OD_T("Merge"), OD_T("true"));
  auto distance = [&](const char* name, const char* label, double value) -> OdPropContext {
    OdPropContext prop =
      c.addProperty(key(name), OdPropContext::valueToString(ctx.source(), OdVariant(value), OD_T("distance")),
                    OD_T("distance"));
    prop.setVisibleName(tr(label));
    return prop;
  };
  distance("Elevation", "Elevation", p.elevation).attr(OD_T("Merge"), OD_T("true"));
  distance("Width", "Wall width", p.wallWidth);
  distance("Height", "Wall height", p.wallHeight);
  distance("TopHeight", "Top wall height", p.wallTopHeight);
  distance("TopOverang", "Top wall overang", p.wallTopOverhang);
  c.addProperty(key("SteppedMode"), SteppedMode2String(p.steppedMode), OD_T("combo")).setVisibleName(tr("Stepped"));
  c.addProperty(key("WallSide"), WallSide2String(p.wallSide), OD_T("combo")).setVisibleName(tr("Side"));
}

bool setWallParamsProperty(SWallParameters& p, OdDbDatabasePtr db, const OdString& name, const OdString& value)
{
  setPropKeyPrefix(OD_T("WALL"));
  const OdString n = parsePropKey(name, kPlain);
  if (n.isEmpty())
    return false;
  if (n == OD_T("BuildMode"))
  {
    p.buildMode = String2WallBuildMode(value);
    return true;
  }
  if (n == OD_T("SteppedMode"))
  {
    p.steppedMode = String2SteppedMode(value);
    return true;
  }
  if (n == OD_T("WallSide"))
  {
    p.wallSide = String2WallSide(value);
    return true;
  }
  struct Length
  {
    const OdChar* name;
    double SWallParameters::*field;
  };
  static const Length lengths[] = { { OD_T("Elevation"), &SWallParameters::elevation },
                                    { OD_T("Width"), &SWallParameters::wallWidth },
                                    { OD_T("Height"), &SWallParameters::wallHeight },
                                    { OD_T("TopHeight"), &SWallParameters::wallTopHeight },
                                    { OD_T("TopOverang"), &SWallParameters::wallTopOverhang } };
  for (const Length& l : lengths)
  {
    if (n != l.name)
      continue;
    double length = 0.0;
    try
    {
      length = db.isNull() ? OdUnitsFormatter::unformatL(value) : db->formatter().unformatLinear(value);
    }
    catch (const OdError&)
    {
      return false;  // not a length: the record keeps its value
    }
    p.*l.field = length;
    if (l.field == &SWallParameters::wallHeight)
      for (double& h : p.pointHeights)
        h = length;
    return true;
  }
  return false;
}

bool getWallParamsPossibleValues(const OdString& name, OdArray<OdString>& values)
{
  setPropKeyPrefix(OD_T("WALL"));
  const OdString n = parsePropKey(name, kPlain);
  if (n == OD_T("WallSide"))
  {
    values.append(tr("Left"));
    values.append(tr("Right"));
    return true;
  }
  if (n == OD_T("SteppedMode"))
  {
    for (int mode = 0; mode < 3; ++mode)
      values.append(SteppedMode2String(mode));
    return true;
  }
  if (n == OD_T("BuildMode"))
  {
    values.append(WallBuildMode2String(0));
    values.append(WallBuildMode2String(1));
    return true;
  }
  return false;
}
