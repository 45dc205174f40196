// The fence's parameter page: its categories and properties with the
// conditions under which each is written, the setter and the combo choices.
#include "kvnFenceRecords.h"

#include "OdPropContext.h"
#include "kvnIndexedPropKeys.h"
#include "kvnTerrainCommandSupport.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"

#include <QObject>
#include <QString>

namespace {

// Shows a fence or gate record as categories of keyed properties and reads edited values back into
// it. getPropertyValues writes the properties that the record's current types call for.
// setPropertyValue reduces a key to its name and looks that up in tables pairing names with member
// pointers, and getPropertyPossibleValues uses the same choice tables. The key prefix is state
// shared by both pages, so it is set before keys are built or parsed, and the key letter separates
// fence keys from gate keys.
const OdChar kKeyLetter = L'0';

// Keys are "##0FENCE" and the property's name; every operation of the page
// sets the shared key prefix first.
void useFencePrefix() { setPropKeyPrefix(OD_T("FENCE")); }

// Relies on the prefix already being set by the page's entry point. Despite its name it also
// builds the gate's keys, when given that page's letter.
OdString fenceKey(const char* name, OdChar letter = kKeyLetter)
{
  return makePropKey(OdString::fromQString(QLatin1String(name)), letter);
}

// Sets the prefix itself, so the setter and the combo choices need no preparation. Callers take an
// empty name as a key that is not theirs.
QString fenceName(const OdString& key)
{
  useFencePrefix();
  return parsePropKey(key, kKeyLetter).toQString();
}

// The gate page's keys are "##GFENCEGATE" and the property's name.
const OdChar kGateKeyLetter = L'G';

void useGatePrefix() { setPropKeyPrefix(OD_T("FENCEGATE")); }

QString gateName(const OdString& key)
{
  useGatePrefix();
  return parsePropKey(key, kGateKeyLetter).toQString();
}

// The name identifies the category and stays untranslated; only the label goes through tr.
OdPropContext category(OdPropContext& parent, const char* name, const char* label, bool expanded)
{
  OdPropContext c = parent.addCategory(OdString::fromQString(QLatin1String(name)));
  c.setVisibleName(OdString::fromQString(QObject::tr(label)));
  c.attr(OD_T("expanded"), expanded ? OD_T("true") : OD_T("false"));
  return c;
}

void property(OdPropContext& parent, const char* name, const char* label, const OdVariant& value, const char* type,
              OdChar letter = kKeyLetter)
{
  const OdString typeText = OdString::fromQString(QLatin1String(type));
  // The same type text steers both the formatting of the value and the property's declared type,
  // so the two cannot drift apart.
  OdPropContext p = parent.addProperty(fenceKey(name, letter),
                                       OdPropContext::valueToString(parent.source(), value, typeText), typeText);
  p.setVisibleName(OdString::fromQString(QObject::tr(label)));
}

void distance(OdPropContext& parent, const char* name, const char* label, double value, OdChar letter = kKeyLetter)
{
  property(parent, name, label, OdVariant(value), "distance", letter);
}

// Takes no key letter, so flags get fence keys; the gate's page has none.
void flag(OdPropContext& parent, const char* name, const char* label, bool value)
{
  property(parent, name, label, OdVariant(value), "bool");
}

// Carries only the current text. The list to choose from is fetched later through
// getPropertyPossibleValues, which needs a row of the same name in the choice table.
void combo(OdPropContext& parent, const char* name, const char* label, const OdString& text,
           OdChar letter = kKeyLetter)
{
  property(parent, name, label, OdVariant(text), "combo", letter);
}

// A length of record R on its page, by the property's name.
template <class R>
struct PageLength
{
  const char* name;
  // A member pointer ties the row to a field and not to an object, so one static table serves
  // every record of type R.
  double R::*field;
};

// A choice of record R on its page: its field, its texts and how a text is read back.
template <class R>
struct PageChoice
{
  const char* name;
  int R::*field;
  kvnFenceEnum texts;
  // Has to understand the texts that the row's enum offers, since a picked text comes back through
  // it.
  int (*fromText)(const OdString&);
};

// The row of the table with the name; null when no row has it.
template <class Row, size_t N>
const Row* rowNamed(const Row (&rows)[N], const QString& name)
{
  // The comparison is exact and case-sensitive, and the first match wins, so names must be unique
  // within a table.
  for (const Row& r : rows)
    if (name == QLatin1String(r.name))
      return &r;
  return nullptr;
}

// The choice's texts into values; false without a choice.
template <class R>
bool choiceTexts(const PageChoice<R>* choice, OdStringArray& values)
{
  // Accepting null lets callers pass the result of rowNamed straight in. The texts are appended to
  // whatever values already holds.
  if (!choice)
    return false;
  values.append(fenceEnumTexts(choice->texts));
  return true;
}

// A count typed on a page; false, count untouched, for text that does not read.
bool readCount(const OdString& value, int& count)
{
  try
  {
    // A throw from toInt skips the assignment, which is why the old count survives.
    count = OdUnitsFormatterTool::toInt(value);
  }
  catch (const OdError&)
  {
    return false;
  }
  return true;
}

typedef SFenceParameters P;
// The names must repeat the keys written by getPropertyValues letter for letter, "CoulumnType"
// included; a name corrected on one side alone would no longer be found.
const PageChoice<P> kFenceChoices[] = { { "BoardType", &P::BoardType, kvnFenceEnum::BoardType, textToBoardType },
  { "CoulumnType", &P::ColumnType, kvnFenceEnum::SectionType, textToSectionType },
  { "CapType", &P::CapType, kvnFenceEnum::CapType, textToCapType },
  { "RailSectionType", &P::RailSectionType, kvnFenceEnum::SectionType, textToSectionType },
  { "BoardVStyle", &P::BoardVStyle, kvnFenceEnum::BoardStyle, textToBoardStyle },
  { "BoardVType", &P::BoardVType, kvnFenceEnum::BoardSectionType, textToBoardSectionType },
  { "BoardXType", &P::BoardXType, kvnFenceEnum::SectionType, textToSectionType } };

typedef SFenceGate G;
// A table of its own, because the gate has a GateType and no board type, column or cap. Names
// shared with the fence, such as "BoardVType", are kept apart by the key letter.
const PageChoice<G> kGateChoices[] = { { "GateType", &G::GateType, kvnFenceEnum::GateType, textToGateType },
  { "RailSectionType", &G::RailSectionType, kvnFenceEnum::SectionType, textToSectionType },
  { "BoardVType", &G::BoardVType, kvnFenceEnum::BoardSectionType, textToBoardSectionType },
  { "BoardVStyle", &G::BoardVStyle, kvnFenceEnum::BoardStyle, textToBoardStyle } };

// The "Rails" category a fence span and a gate leaf both show, with the keys' letter.
void railsCategory(const SFenceRailsAndBoards& r, OdPropContext& parent, OdChar letter)
{
  OdPropContext c = category(parent, "Rails", "Rails", true);
  distance(c, "RailLowerOffset", "Lower offset", r.RailLowerOffset, letter);
  distance(c, "RailUpperOffset", "Upper offset", r.RailUpperOffset, letter);
  property(c, "RailNumbers", "Numbers", OdVariant(OdInt16(r.RailNumbers & 0xFFFF)), "int", letter);
  combo(c, "RailSectionType", "Rail Section Type", sectionTypeToText(r.RailSectionType), letter);
  OdPropContext size = category(c, "RailSize", "Rail size", false);
  // Only the dimensions of the chosen section are shown: a circular rail has a diameter, any other
  // a width and a height. The hidden fields keep their values, so switching the type back brings
  // them up again.
  if (r.RailSectionType == SFenceParameters::kCircular)
    distance(size, "RailDiameter", "Diameter", r.RailDiameter, letter);
  else
  {
    distance(size, "RailWidth", "Width", r.RailWidth, letter);
    distance(size, "RailHeight", "Height", r.RailHeight, letter);
  }
}

// The "VBoards" category of a fence span or a gate leaf, with the keys' letter;
// a rectangular board's style stands in "Board size" on the fence's page and
// beside it on the gate's.
void verticalBoardsCategory(const SFenceRailsAndBoards& r, OdPropContext& parent, OdChar letter, bool styleInSize)
{
  OdPropContext c = category(parent, "VBoards", "Vertical Boards", true);
  combo(c, "BoardVType", "Type", boardSectionTypeToText(r.BoardVType), letter);
  // Decides both the size fields and whether a style is offered at all; a board of another type
  // shows its diameter alone.
  const bool rectangular = r.BoardVType == SFenceParameters::kBoardRectangular;
  OdPropContext size = category(c, "VBoardSize", "Board size", false);
  if (rectangular)
  {
    distance(size, "BoardVWidth", "Width", r.BoardVWidth, letter);
    distance(size, "BoardVTickness", "Tickness", r.BoardVTickness, letter);
    combo(styleInSize ? size : c, "BoardVStyle", "Style", boardStyleToText(r.BoardVStyle), letter);
  }
  else
    distance(size, "BoardVDiameter", "Diameter", r.BoardVDiameter, letter);
  distance(c, "BoardVHeight", "Height", r.BoardVHeight, letter);
  distance(c, "BoardVSpacing", "Spacing", r.BoardVSpacing, letter);
  distance(c, "BoardVLowerOffset", "Lower offset", r.BoardVLowerOffset, letter);
}

} // namespace

bool SFenceParameters::getPropertyValues(OdDbDatabase*, OdPropContext& parent) const
{
  // Must come before the first property, because fenceKey builds each key with the prefix in force
  // at that moment.
  useFencePrefix();
  {
    OdPropContext c = category(parent, "FenceParams", "Fence Params", true);
    distance(c, "Elevation", "Elevation", Elevation);
    combo(c, "BoardType", "Type", boardTypeToText(BoardType));
    flag(c, "AlternateBoards", "Alternate", AlternateBoards);
    flag(c, "Stepped", "Stepped", Stepped);
    flag(c, "Side", "Side", Side);
    flag(c, "UVScrambling", "UV Scrambling", UVScrambling);
  }
  {
    OdPropContext c = category(parent, "Coulumns", "Coulumns", true);
    combo(c, "CoulumnType", "Type", sectionTypeToText(ColumnType));
    {
      OdPropContext size = category(c, "CoulumnSize", "Coulumn size", false);
      // Here the rectangular type is the one tested, so any other column type shows a diameter.
      if (ColumnType == kRectangular)
      {
        distance(size, "ColumnLenght", "Length", ColumnLenght);
        distance(size, "ColumnWidth", "Width", ColumnWidth);
      }
      else
        distance(size, "ColumnDiameter", "Diameter", ColumnDiameter);
    }
    distance(c, "ColumnHeight", "Height", ColumnHeight);
    distance(c, "ColumnSpacing", "Spacing", ColumnSpacing);
    combo(c, "CapType", "Cap type", capTypeToText(CapType));
    // The three tests overlap on purpose for the combined caps: kCapPrismSphere shows diameter,
    // thickness and extra width, kCapPrismPyramid height, thickness and extra width, and plain
    // kCapSphere the diameter alone.
    if (CapType != kCapNone)
    {
      OdPropContext cup = category(c, "ColumnCup", "Cup size", false);
      if (CapType == kCapSphere || CapType == kCapPrismSphere)
        distance(cup, "CapDiameter", "Cap diameter", CapDiameter);
      if (CapType == kCapPyramid || CapType == kCapPrismPyramid)
        distance(cup, "CapHeight", "Cap height", CapHeight);
      if (CapType == kCapPrism || CapType == kCapPrismPyramid || CapType == kCapPrismSphere)
      {
        distance(cup, "CapTickness", "Cap thickness", CapTickness);
        distance(cup, "CapExtraWide", "Cap extra wide", CapExtraWide);
      }
    }
  }
  railsCategory(*this, parent, kKeyLetter);
  // Vertical and X boards exclude each other, and a fence with neither type gets no board
  // category.
  if (BoardType == kVerticalBoards)
    verticalBoardsCategory(*this, parent, kKeyLetter, true);
  if (BoardType == kXBoards)
  {
    OdPropContext c = category(parent, "XBoards", "X Boards", true);
    combo(c, "BoardXType", "Type", sectionTypeToText(BoardXType));
    OdPropContext size = category(c, "XBoardSize", "Board size", false);
    if (BoardXType == kCircular)
      distance(size, "BoardXDiameter", "Diameter", BoardXDiameter);
    else
    {
      distance(size, "BoardXTickness", "Tickness", BoardXTickness);
      distance(size, "BoardXWidth", "Width", BoardXWidth);
    }
  }
  return true;
}

// Tries lengths, flags, choices and finally the rail count. False means an unknown name or a text
// that could not be read, and the record is then unchanged.
bool SFenceParameters::setPropertyValue(OdDbDatabase* pDb, const OdString& key, const OdString& value)
{
  const QString name = fenceName(key);
  if (name.isEmpty())
    return false;
  // Each length is listed whatever types are chosen, so a value is accepted even while its
  // property is hidden. In this->*l->field the arrow binds first, so the row's member pointer is
  // fetched and then applied to this record.
  static const PageLength<P> lengths[] = { { "Elevation", &P::Elevation }, { "ColumnDiameter", &P::ColumnDiameter },
    { "ColumnLenght", &P::ColumnLenght }, { "ColumnWidth", &P::ColumnWidth }, { "ColumnHeight", &P::ColumnHeight },
    { "ColumnSpacing", &P::ColumnSpacing }, { "CapDiameter", &P::CapDiameter }, { "CapTickness", &P::CapTickness },
    { "CapHeight", &P::CapHeight }, { "CapExtraWide", &P::CapExtraWide }, { "RailLowerOffset", &P::RailLowerOffset },
    { "RailUpperOffset", &P::RailUpperOffset }, { "RailDiameter", &P::RailDiameter }, { "RailWidth", &P::RailWidth },
    { "RailHeight", &P::RailHeight }, { "BoardVDiameter", &P::BoardVDiameter }, { "BoardVWidth", &P::BoardVWidth },
    { "BoardVTickness", &P::BoardVTickness }, { "BoardVHeight", &P::BoardVHeight },
    { "BoardVSpacing", &P::BoardVSpacing }, { "BoardVLowerOffset", &P::BoardVLowerOffset },
    { "BoardXDiameter", &P::BoardXDiameter }, { "BoardXTickness", &P::BoardXTickness },
    { "BoardXWidth", &P::BoardXWidth } };
  // Not a length: the field keeps its value.
  if (const PageLength<P>* l = rowNamed(lengths, name))
    return kvnReadDrawingLength(pDb, value, this->*l->field);
  struct Flag
  {
    const char* name;
    bool SFenceParameters::*field;
  };
  static const Flag flags[] = { { "AlternateBoards", &SFenceParameters::AlternateBoards },
    { "Stepped", &SFenceParameters::Stepped }, { "Side", &SFenceParameters::Side },
    { "UVScrambling", &SFenceParameters::UVScrambling } };
  if (const Flag* f = rowNamed(flags, name))
  {
    // Only "true" in any letter case switches the flag on. Other text, such as "1" or "yes",
    // switches it off and still counts as handled.
    this->*f->field = value.toQString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    return true;
  }
  if (const PageChoice<P>* c = rowNamed(kFenceChoices, name))
  {
    this->*c->field = c->fromText(value);
    return true;
  }
  if (name == QLatin1String("RailNumbers"))
    return readCount(value, RailNumbers);
  return false;
}

bool SFenceParameters::getPropertyPossibleValues(const OdString& key, OdStringArray& values)
{
  // A name without a choice, such as "Elevation", finds no row and returns false with values
  // untouched.
  return choiceTexts(rowNamed(kFenceChoices, fenceName(key)), values);
}

bool SFenceGate::getPropertyValues(OdDbDatabase*, OdPropContext& parent) const
{
  // Replaces the prefix a fence page may have left behind; without it the gate's keys would not
  // parse in gateName.
  useGatePrefix();
  const OdChar g = kGateKeyLetter;
  {
    OdPropContext c = category(parent, "FenceGateParams", "Fence Gate Params", true);
    combo(c, "GateType", "Type", gateTypeToText(GateType), g);
    // Written through property directly because the type is "angle", which setPropertyValue reads
    // back with kvnReadDrawingAngle and not as a length.
    property(c, "OpeningAngle", "Opening angle", OdVariant(OpeningAngle), "angle", g);
    distance(c, "Width", "Width", Width, g);
  }
  railsCategory(*this, parent, g);
  // Shown for every gate, as the gate has no board type to switch it off.
  verticalBoardsCategory(*this, parent, g, false);
  return true;
}

bool SFenceGate::setPropertyValue(OdDbDatabase* pDb, const OdString& key, const OdString& value, bool& rebuild)
{
  // Cleared at once, so each failing return below reports that no build is needed.
  rebuild = false;
  const QString name = gateName(key);
  if (name.isEmpty())
    return false;
  static const PageLength<G> lengths[] = { { "Width", &G::Width }, { "RailLowerOffset", &G::RailLowerOffset },
    { "RailUpperOffset", &G::RailUpperOffset }, { "RailDiameter", &G::RailDiameter }, { "RailWidth", &G::RailWidth },
    { "RailHeight", &G::RailHeight }, { "BoardVDiameter", &G::BoardVDiameter }, { "BoardVWidth", &G::BoardVWidth },
    { "BoardVTickness", &G::BoardVTickness }, { "BoardVHeight", &G::BoardVHeight },
    { "BoardVSpacing", &G::BoardVSpacing }, { "BoardVLowerOffset", &G::BoardVLowerOffset } };
  // A text that does not read: the record keeps its value.
  bool wantsRebuild = true;
  if (const PageLength<G>* l = rowNamed(lengths, name))
  {
    if (!kvnReadDrawingLength(pDb, value, this->*l->field))
      return false;
  }
  else if (const PageChoice<G>* c = rowNamed(kGateChoices, name))
    this->*c->field = c->fromText(value);
  else if (name == QLatin1String("OpeningAngle"))
  {
    // A text that does not read leaves before validate, with rebuild still false.
    if (!kvnReadDrawingAngle(pDb, value, OpeningAngle))
      return false;
    // The opening is applied when the gate is drawn.
    wantsRebuild = false;
  }
  else if (name != QLatin1String("RailNumbers") || !readCount(value, RailNumbers))
    return false;
  // Reached only after a field was changed, so validate sees the record with its new value before
  // success is reported.
  validate(pDb);
  // Set only on success: a new "Width" asks for a build, since the posts depend on it, while a new
  // "OpeningAngle" does not.
  rebuild = wantsRebuild;
  return true;
}

bool SFenceGate::getPropertyPossibleValues(const OdString& key, OdStringArray& values)
{
  // gateName sets the gate's prefix, so this works whichever page was used last.
  return choiceTexts(rowNamed(kGateChoices, gateName(key)), values);
}
