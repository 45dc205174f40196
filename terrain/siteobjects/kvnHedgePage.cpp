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

// The key prefix is set without naming a page or object, so it outlasts the call. Each function
// here that writes or parses keys sets it first, or the keys would carry whatever prefix was set
// before.
void useHedgePrefix() { setPropKeyPrefix(OD_T("Hedge")); }

} // namespace

// Array index and page position differ: CornerParam is table[3] but stands at position 4, and
// HedgeSide comes last yet opens the page at 0. writeProperties uses both kinds of number, so
// inserting or moving a row means checking it as well.
const std::array<kvnHedgeParameter, 8>& kvnHedgeParameters()
{
  using P = SHedgeParameters;
  using Row = kvnHedgeParameter;
  using C = SCurbParameters;
  // Defaults in metres; page labels are marked for QObject::tr. What a
  // record older than the corner fields gives is a new record's.
  static const std::array<Row, 8> table = {
    Row::length("HedgeWidth", &P::width).defaults(0.3).page(1, QT_TRANSLATE_NOOP("QObject", "Hedge width"))
      .pageAs("Width").publish().store("/HedgeWidth"),
    Row::length("HedgeHeight", &P::height).defaults(2.0).page(2, QT_TRANSLATE_NOOP("QObject", "Hedge height"))
      .pageAs("Height").publish().store("/HedgeHeight"),
    Row::elsewhere("Body"),
    Row::number("CornerParam", &P::cornerParam).keptByDefaults().sinceVersion(3, 10.0)
      .page(4, QT_TRANSLATE_NOOP("QObject", "Fillet size percent")).store("/CornerParam"),
    Row::length("CornerMaxWidth", &P::cornerMaxWidth).keptByDefaults().sinceVersion(3, 0.575)
      .page(5, QT_TRANSLATE_NOOP("QObject", "Corner max width")).pageShowsNumber(),
    Row::boolean("ClosureRevol", &P::closureRevol).keptByDefaults().sinceVersion(3, 0.0)
      .page(6, QT_TRANSLATE_NOOP("QObject", "Closure revol")).store("/ClosureRevol"),
    Row::choice16("CornerType", &P::cornerType).keptByDefaults().sinceVersion(3, P::kSharp)
      .page(3, QT_TRANSLATE_NOOP("QObject", "Corner type")).texts(&C::cornerTypeToText, &C::cornerTypeFromText,
                                                                  &C::cornerTypeTexts)
      .store("/HedgeCornerModes").keptWhenUnread(),
    Row::choice16("HedgeSide", &P::side).defaults(P::kRight).page(0, QT_TRANSLATE_NOOP("QObject", "Side"))
      .texts(&C::sideToText, &C::sideFromText, &C::sideTexts).publish().store("/HedgeSide").keptWhenUnread(),
  };
  return table;
}

void SHedgeParameters::setDefaults(OdDbDatabase* db)
{
  kvnSetParameterDefaults(db, *this, kvnHedgeParameters());
}

bool SHedgeParameters::writeProperties(OdDbDatabase*, OdPropContext& parent, bool) const
{
  useHedgePrefix();
  OdPropContext c = pageCategory(parent, "Hedge Params", "Hedge Params");
  const auto& table = kvnHedgeParameters();
  // These are page positions: side, width, height and corner type. Position 4, the corner size, is
  // left out because its label and presence depend on the shape.
  pageRows(c, *this, table, 0, 3);
  // The corner's size only for a shaped corner, named by its shape.
  if (cornerType != kSharp)
    pageProperty(c, table[3].pageName(),
                 cornerType == kFillet ? table[3].label : QT_TRANSLATE_NOOP("QObject", "Chamfer size percent"),
                 OdVariant(cornerParam), "double");
  pageRows(c, *this, table, 5, 6);
  return true;
}

// The result tells whether the key belongs to this page, changed whether a field was written. A
// recognised key with unusable text therefore returns true with changed false.
bool SHedgeParameters::setProperty(OdDbDatabase* db, const OdString& key, const OdString& value, bool& changed)
{
  useHedgePrefix();
  const QString name = parsePropKey(key, kPageKeyLetter).toQString();
  changed = false;
  const kvnHedgeParameter* row = kvnPageParameter<SHedgeParameters>(kvnHedgeParameters(), name);
  if (!row)
    return false;
  if (row->real)
  {
    double v = 0.0;
    if (!unformatLength(db, value, v))
      return true;  // not a number: the field keeps its value
    // Infinity and NaN are dropped the same way as text that is no number.
    if (std::isfinite(v))
    {
      this->*row->real = v;
      changed = true;
    }
    return true;
  }
  // A flag is true only for "True" in any letter case; other text clears it. Choices and flags
  // report a change even when the value is the same.
  if (row->choice)
    this->*row->choice = row->choiceOf(value);
  else
    this->*row->flag = value.iCompare(OD_T("True")) == 0;
  changed = true;
  return true;
}

bool SHedgeParameters::possibleValues(const OdString& key, OdStringArray& values)
{
  useHedgePrefix();
  const QString name = parsePropKey(key, kPageKeyLetter).toQString();
  const kvnHedgeParameter* row = kvnPageParameter<SHedgeParameters>(kvnHedgeParameters(), name);
  // Only the corner type and the side have a list of texts; for other keys values is left
  // untouched.
  if (!row || !row->choices)
    return false;
  values.append(row->choices());
  return true;
}

void SHedgeParameters::saveToIni(OdDbDatabase* db) const
{
  kvnSaveParameters(db, kvnDbHedge::getIniSectionName(), *this, kvnHedgeParameters());
}

void SHedgeParameters::loadFromIni(OdDbDatabase* db)
{
  // Defaults come first so that an option never stored still has a value, and validate comes last
  // because stored values may lie outside the limits. CornerMaxWidth has no stored option and is
  // not loaded.
  setDefaults(db);
  kvnLoadParameters(db, kvnDbHedge::getIniSectionName(), *this, kvnHedgeParameters());
  validate(db);
}
