/*
 * Carries the wall's parameter record between its fields and the texts of a property page. One
 * table of rows, kvnWallParameters, drives the writer, the setter and the unit conversion: a row
 * ties a field to its page key, its label and its default. The build mode and the point heights
 * lie outside the rows' fields, so the functions treat them on their own. The writer, the setter
 * and the list of choices set the shared key prefix first, since keys are built and parsed with
 * it.
 */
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

// The texts shown and the texts recognised both pass through here, so a value is read back in the
// language it was shown in.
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

OdStringArray steppedModeTexts()
{
  OdStringArray texts;
  // The index in the list is the mode: 0 None, 1 Before, 2 After.
  for (int mode = 0; mode < 3; ++mode)
    texts.append(SteppedMode2String(mode));
  return texts;
}

// A row's names serve different readers: the coping height is "TopHeight" in a page key,
// "WallTopHeight" as the parameter and "/WallTopHeight" in the settings. Changing one of them
// leaves the other two as they are.
const std::array<kvnWallParameter, 10>& kvnWallParameters()
{
  using P = SWallParameters;
  using Row = kvnWallParameter;
  // Defaults in metres; page labels are marked for QObject::tr.
  static const std::array<Row, 10> table = {
    Row::length("Elevation", &P::elevation).sinceVersionKept(2).page(0, QT_TRANSLATE_NOOP("QObject", "Elevation"))
      .publish().store("/Elevation"),
    Row::elsewhere("ApplyElevation"),
    Row::length("WallWidth", &P::wallWidth).defaults(0.3).page(1, QT_TRANSLATE_NOOP("QObject", "Wall width"))
      .pageAs("Width").publish().store("/WallWidth"),
    Row::length("WallHeight", &P::wallHeight).defaults(2.0).page(2, QT_TRANSLATE_NOOP("QObject", "Wall height"))
      .pageAs("Height").publish().store("/WallHeight"),
    Row::length("WallTopHeight", &P::wallTopHeight).defaults(0.1)
      .page(3, QT_TRANSLATE_NOOP("QObject", "Top wall height")).pageAs("TopHeight").publish().store("/WallTopHeight"),
    Row::length("WallTopOverang", &P::wallTopOverhang)
      .page(4, QT_TRANSLATE_NOOP("QObject", "Top wall overang")).pageAs("TopOverang").publish()
      .store("/WallTopOverang"),
    Row::choice16("SteppedMode", &P::steppedMode).page(5, QT_TRANSLATE_NOOP("QObject", "Stepped"))
      .texts(&SteppedMode2String, &String2SteppedMode, &steppedModeTexts).publish().store("/SteppedMode"),
    Row::boolean("WallSide", &P::wallSide).page(6, QT_TRANSLATE_NOOP("QObject", "Side")).publish()
      .store("/WallSide"),
    Row::elsewhere("CanCreateWall"),
    Row::elsewhere("BuildMode"),
  };
  return table;
}

OdString WallSide2String(bool right) { return right ? tr("Right") : tr("Left"); }
bool String2WallSide(const OdString& text) { return text == tr("Right"); }

void convertWallParamsUnits(SWallParameters& p, const kvnFieldEntityUnitTransform& units)
{
  kvnConvertParameterLengths(units, p, kvnWallParameters());
  // The rows hold single fields, so the list of point heights needs a pass of its own.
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
  for (const kvnWallParameter* r : kvnPageRows<SWallParameters>(kvnWallParameters()))
  {
    // The side is a combo of its two texts; the elevation merges.
    if (r->isLength())
    {
      OdPropContext prop = distance(r->pageName(), r->label, p.*r->real);
      if (r->real == &SWallParameters::elevation)
        prop.attr(OD_T("Merge"), OD_T("true"));
    }
    else
      c.addProperty(key(r->pageName()), r->choice ? r->choiceText(p.*r->choice) : WallSide2String(p.*r->flag),
                    OD_T("combo"))
        .setVisibleName(tr(r->label));
  }
}

bool setWallParamsProperty(SWallParameters& p, OdDbDatabasePtr db, const OdString& name, const OdString& value)
{
  setPropKeyPrefix(OD_T("WALL"));
  const OdString n = parsePropKey(name, kPlain);
  if (n.isEmpty())
    return false;
  // The build mode's row names no field, so it has to be taken before the lookup in the rows.
  if (n == OD_T("BuildMode"))
  {
    p.buildMode = String2WallBuildMode(value);
    return true;
  }
  const kvnWallParameter* r = kvnPageParameter<SWallParameters>(kvnWallParameters(), n.toQString());
  if (!r)
    return false;
  if (r->choice)
  {
    p.*r->choice = r->choiceOf(value);
    return true;
  }
  if (r->flag)
  {
    p.*r->flag = String2WallSide(value);
    return true;
  }
  // What is left is a length. It is parsed into a local first, so a text that throws leaves p
  // untouched.
  double length = 0.0;
  try
  {
    length = db.isNull() ? OdUnitsFormatter::unformatL(value) : db->formatter().unformatLinear(value);
  }
  catch (const OdError&)
  {
    return false;  // not a length: the record keeps its value
  }
  p.*r->real = length;
  // A new wall height levels the wall: with point heights 2.0 and 2.5, setting 1.8 makes both 1.8.
  if (r->real == &SWallParameters::wallHeight)
    for (double& h : p.pointHeights)
      h = length;
  return true;
}

bool getWallParamsPossibleValues(const OdString& name, OdArray<OdString>& values)
{
  setPropKeyPrefix(OD_T("WALL"));
  // The choices are the same texts the setter recognises; a length or an unknown key yields false
  // and leaves the array as it was.
  const OdString n = parsePropKey(name, kPlain);
  if (n == OD_T("WallSide"))
  {
    values.append(tr("Left"));
    values.append(tr("Right"));
    return true;
  }
  if (n == OD_T("SteppedMode"))
  {
    values.append(steppedModeTexts());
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
