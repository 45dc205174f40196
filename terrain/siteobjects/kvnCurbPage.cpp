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

// Each function below that writes or parses page keys calls this first, because the prefix is set
// apart from the calls that depend on it.
void useCurbPrefix() { setPropKeyPrefix(OD_T("Curb")); }

OdPropContext category(OdPropContext& parent, const char* name, const char* label)
{
  return pageCategory(parent, name, label);
}

// The texts of the side and the corner type, in the order of their values.
const char* const kSideTexts[] = { QT_TRANSLATE_NOOP("QObject", "Center"), QT_TRANSLATE_NOOP("QObject", "Left"),
  QT_TRANSLATE_NOOP("QObject", "Right") };
const char* const kCornerTexts[] = { QT_TRANSLATE_NOOP("QObject", "Sharp"), QT_TRANSLATE_NOOP("QObject", "Fillet"),
  QT_TRANSLATE_NOOP("QObject", "Chamfer") };

// The translated text of a choice's value; a value outside gives the fallback's.
OdString choiceText(int value, const char* const (&texts)[3], int fallback)
{
  // The fallback indexes the table unchecked, so it must itself be 0 to 2. With kChamfer as the
  // fallback, a corner type of 7 reads as the text of Chamfer.
  return OdString::fromQString(QObject::tr(texts[value >= 0 && value < 3 ? value : fallback]));
}

// The value of a choice's translated text; a text that is none gives the fallback.
int choiceValue(const OdString& text, const char* const (&texts)[3], int fallback)
{
  // The comparison is with the texts in the language now in use, so a text kept from another
  // language ends in the fallback. The caller cannot tell that from a real match.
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

// One table describes the eight parameters for the defaults, the unit conversion, the page, the
// stored options, the dictionary and the current file record, so a change to a row reaches all of
// them. The number given to page() is independent of the row's place here: CurbSide stands fourth
// in the table but is page row 0.
const std::array<kvnCurbParameter, 8>& kvnCurbParameters()
{
  using P = SCurbParameters;
  using Row = kvnCurbParameter;
  // Defaults in metres; page labels are marked for QObject::tr. Page rows 0-3
  // are the curb's, 4-5 its top right corner's, 6-7 its top left corner's.
  const char* const cornerType = QT_TRANSLATE_NOOP("QObject", "Corner type");
  const char* const percent = QT_TRANSLATE_NOOP("QObject", "Param percent");
  // Built on the first call and shared by all later ones. The rows may keep the two label pointers
  // above, since these point to string literals.
  static const std::array<Row, 8> table = {
    Row::length("CurbWidth", &P::width).defaults(0.3).page(1, QT_TRANSLATE_NOOP("QObject", "Curb width"))
      .pageAs("Width").publish().store("/CurbWidth"),
    Row::length("CurbHeight", &P::height).defaults(2.0).page(2, QT_TRANSLATE_NOOP("QObject", "Curb height"))
      .pageAs("Height").publish().store("/CurbHeight"),
    Row::length("CornerMaxWidth", &P::cornerMaxWidth).defaults(0.0)
      .page(3, QT_TRANSLATE_NOOP("QObject", "Corner max width")).publish().store("/CornerMaxWidth"),
    Row::choice16("CurbSide", &P::curbSide).defaults(P::kCenter).page(0, QT_TRANSLATE_NOOP("QObject", "Side"))
      .texts(&P::sideToText, &P::sideFromText, &P::sideTexts).publish().store("/CurbSide").keptWhenUnread(),
    Row::number("ParamPercentVDX", &P::paramPercentVDX).keptByDefaults().page(5, percent)
      .store("/CornerParamVDX"),
    Row::choice16("CornerTypeVDX", &P::cornerTypeVDX).keptByDefaults().page(4, cornerType)
      .texts(&P::cornerTypeToText, &P::cornerTypeFromText, &P::cornerTypeTexts).store("/CornerModeVDX")
      .keptWhenUnread(),
    Row::number("ParamPercentVSX", &P::paramPercentVSX).keptByDefaults().page(7, percent)
      .store("/CornerParamVSX"),
    Row::choice16("CornerTypeVSX", &P::cornerTypeVSX).keptByDefaults().page(6, cornerType)
      .texts(&P::cornerTypeToText, &P::cornerTypeFromText, &P::cornerTypeTexts).store("/CornerModeVSX")
      .keptWhenUnread(),
  };
  return table;
}

// Splits the page rows into three categories by the numbers the table gives them: 0 to 3, 4 to 5
// and 6 to 7. A parameter with a new page number needs one of these ranges widened, or a category
// of its own.
bool SCurbParameters::writeProperties(OdDbDatabase*, OdPropContext& parent, bool) const
{
  useCurbPrefix();
  const auto& table = kvnCurbParameters();
  OdPropContext curb = category(parent, "Curb Params", "Curb Params");
  pageRows(curb, *this, table, 0, 3);
  OdPropContext right = category(parent, "VertexTopRight", "Vertex top right");
  pageRows(right, *this, table, 4, 5);
  OdPropContext left = category(parent, "VertexTopLeft", "Vertex top left");
  pageRows(left, *this, table, 6, 7);
  return true;
}

// True means that the key is one of the curb's, not that anything moved; changed reports that. The
// property source relies on the difference to accept an edit without rebuilding the curb.
bool SCurbParameters::setProperty(OdDbDatabase* db, const OdString& key, const OdString& value, bool& changed)
{
  useCurbPrefix();
  const QString name = parsePropKey(key, kKeyLetter).toQString();
  changed = false;
  const kvnCurbParameter* row = kvnPageParameter<SCurbParameters>(kvnCurbParameters(), name);
  if (!row)
    return false;
  // A row points either to a real member or to a choice member, and this test decides which one is
  // dereferenced below.
  if (row->real)
  {
    double v = 0.0;
    if (!unformatLength(db, value, v))
      return true;  // not a number: the field keeps its value
    // Differences up to 1e-10 count as no edit: 0.3 typed over 0.300000000001 leaves changed
    // false. NaN and infinity are accepted as input but not stored.
    if (std::isfinite(v) && std::fabs(v - this->*row->real) > 1e-10)
    {
      this->*row->real = v;
      changed = true;
    }
    return true;
  }
  const int v = row->choiceOf(value);
  if (v != this->*row->choice)
  {
    this->*row->choice = v;
    changed = true;
  }
  return true;
}

bool SCurbParameters::possibleValues(const OdString& key, OdStringArray& values)
{
  useCurbPrefix();
  const QString name = parsePropKey(key, kKeyLetter).toQString();
  const kvnCurbParameter* row = kvnPageParameter<SCurbParameters>(kvnCurbParameters(), name);
  // Rows without a list of choices, such as the curb's width, leave values untouched.
  if (!row || !row->choices)
    return false;
  // Appended, so choices already gathered by the caller stay in the list.
  values.append(row->choices());
  return true;
}

void SCurbParameters::saveToIni(OdDbDatabase* db) const
{
  kvnSaveParameters(db, kvnDbCurb::getIniSectionName(), *this, kvnCurbParameters());
}

void SCurbParameters::loadFromIni(OdDbDatabase* db)
{
  // The defaults go in before the stored options are read over them, and validate comes last
  // because stored values can lie outside their ranges.
  setDefaults(db);
  kvnLoadParameters(db, kvnDbCurb::getIniSectionName(), *this, kvnCurbParameters());
  validate(db);
}
