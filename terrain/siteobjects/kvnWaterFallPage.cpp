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

// Run at the start of writeProperties, setProperty and possibleValues, before a key is built or
// parsed.
void useWaterFallPrefix() { setPropKeyPrefix(OD_T("WATERFALL")); }

// %g keeps six significant digits, so 0.1 gives "0.1" and DBL_MAX gives "1.79769e+308", which is
// rounded down and still fits a double when read back. The longest result is far shorter than the
// buffer.
OdString printed(double v)
{
  char text[64];
  std::snprintf(text, sizeof text, "%g", v);
  return OdString(text);
}

} // namespace

// Built on the first call and then shared by reference. Row order matters: writeProperties takes
// the height's label from table[1]. The spare row has no page number, so Curvature is page 3 but
// table[4].
const std::array<kvnWaterFallParameter, 5>& kvnWaterFallParameters()
{
  using P = waterfallParams;
  using Row = kvnWaterFallParameter;
  // Page labels are marked for QObject::tr.
  static const std::array<Row, 5> table = {
    Row::length("Elevation", &P::elevation).keptByDefaults().page(0, QT_TRANSLATE_NOOP("QObject", "Elevation"))
      .store("/Elevation"),
    Row::length("Height", &P::height).keptByDefaults().page(1, QT_TRANSLATE_NOOP("QObject", "Height"))
      .store("/Height"),
    Row::spare("Unread"),
    Row::length("HorizontalOffset", &P::horizontalOffset).keptByDefaults()
      .page(2, QT_TRANSLATE_NOOP("QObject", "Horizontal offset")).store("/HorizontalOffset"),
    Row::number("Curvature", &P::curvature).keptByDefaults().page(3, QT_TRANSLATE_NOOP("QObject", "Curvature"))
      .store("/Curvature"),
  };
  return table;
}

void waterfallParams::writeProperties(OdDbDatabase*, OdPropContext& parent) const
{
  useWaterFallPrefix();
  OdPropContext c = pageCategory(parent, "Waterfall Params", "WaterFall Params");
  const auto& table = kvnWaterFallParameters();
  pageRows(c, *this, table, 0, 0);
  // The height with its least value and step.
  {
    // Height gets a row of its own because it carries limits. They only describe the field;
    // setProperty applies its own floor from minimumHeight.
    const OdString type(OD_T("distance"));
    OdPropContext h =
      c.addProperty(pageKey("Height"), OdPropContext::valueToString(c.source(), OdVariant(height), type), type);
    h.setVisibleName(OdString::fromQString(QObject::tr(table[1].label)));
    h.attr(OD_T("Min"), printed(0.1));
    h.attr(OD_T("Max"), printed(DBL_MAX));
    h.attr(OD_T("step"), printed(0.01));
  }
  pageRows(c, *this, table, 2, 3);
}

// The text is parsed into a local and checked before it is stored, so a false return leaves the
// parameters as they were.
bool waterfallParams::setProperty(OdDbDatabase* db, const OdString& key, const OdString& value)
{
  useWaterFallPrefix();
  const QString name = parsePropKey(key, kPageKeyLetter).toQString();
  const kvnWaterFallParameter* row = kvnPageParameter<waterfallParams>(kvnWaterFallParameters(), name);
  if (!row)
    return false;
  double waterfallParams::*field = row->real;
  double v = 0.0;
  if (!row->isLength())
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
  // Only the height has a floor; a smaller entry is raised to it and still answered with true.
  if (field == &waterfallParams::height)
    height = std::max(height, minimumHeight(db));
  return true;
}

bool waterfallParams::possibleValues(const OdString&, OdStringArray&)
{
  // No property offers a list of choices, so the array is left untouched.
  useWaterFallPrefix();
  return false;
}

void waterfallParams::saveToIni(OdDbDatabase* db) const
{
  kvnSaveParameters(db, kvnDbWaterFall::getIniSectionName(), *this, kvnWaterFallParameters());
}

void waterfallParams::loadFromIni(OdDbDatabase* db)
{
  // Lengths saved in another drawing's unit are brought into this one's.
  waterfallParams stored = *this;
  // Read into a copy, so this object changes once, after the height has been corrected.
  kvnLoadParameters(db, kvnDbWaterFall::getIniSectionName(), stored, kvnWaterFallParameters());
  stored.height = std::max(stored.height, minimumHeight(db));
  *this = stored;
}
