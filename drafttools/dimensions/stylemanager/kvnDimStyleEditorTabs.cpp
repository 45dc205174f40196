/*
 * Builds the tabbed property page of the dimension style editor from one static table of rows, and
 * writes edits of that page back into the editor's working style record. Each field row pairs a
 * function that turns a style variable into text with one that parses text and stores it, plus a
 * list of choices for combos and a rule for enabling. The whole page is written by one recursive
 * walk over the table, while an edit or a request for choices finds its row by key. Some values
 * live in the editor as well as in the record, so that switching an option off and on again does
 * not lose them.
 */
#include "kvnDimStyleEditorTabs.h"

#include "kvnDimEntityHelpers.h"
#include "kvnDimStyleCopies.h"
#include "kvnDimVarTables.h"
#include "kvnDimensionStyleEditor.h"
#include "kvnDraftToolsParsers.h"

#include "OdPropContext.h"
#include "OdPropServices.h"

#include "OdDbBaseDatabasePE.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdDmUtil.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>

namespace kvn {
namespace drafttools {
namespace dimensions {

namespace {

using namespace utils::dim;
using Record = OdDbDimStyleTableRecord;
using Editor = DimensionStyleEditor;

using ShowFn = OdString (*)(const Editor&, const Record&);
using EditFn = bool (*)(Editor&, Record&, const OdString&);
using ListFn = TextList (*)(const Editor&, const Record&);
using RuleFn = bool (*)(const Editor&, const Record&);

// How a field is shown and read back.
struct Access
{
  // Passed to addProperty as the property type of a field. For tabs and groups it is instead the
  // mark by which writeRows knows that it must open a category.
  const char* type;
  // Null for tabs, groups and the button; shownValue then gives an empty text.
  ShowFn show;
  // Returns false when the text cannot be taken, true when it was handled. When it is null, the
  // row does not count as a field key for isStyleFieldKey and editStyleField.
  EditFn edit;
  // Set for the combo rows, null elsewhere; styleFieldChoices finds its row by this pointer.
  ListFn choices;
};

// One row of the page: level 0 is a tab, 1 its groups and fields, 2 what a
// group holds, 3 what a group inside a group holds.
struct FieldRow
{
  // Together with the order of the rows this is the whole tree: a row belongs to the nearest row
  // above it whose level is one lower.
  int level;
  // Matched without regard to case. A group and a field may share a key, as
  // group_angular_dimensions does, because lookups skip rows that lack the wanted function.
  const char* key;
  // English source text, translated when the page is written. It may be null, as for the overall
  // scale value, whose radio button above already carries the text.
  const char* label;
  Access access;
  // Worked out anew at each write of the page, so an edit of one variable can enable or disable
  // other rows the next time the page is written.
  RuleFn enabled; // none: the field follows its group
  bool fill;      // label_align "fill"
};

// Looks the text up in the QObject translation context, so translations of the labels have to be
// filed there. Qt hands back the source text when it finds none.
OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }
// These words are property values and not labels, so they are not translated.
OdString boolText(bool flag) { return flag ? OdString(OD_T("true")) : OdString(OD_T("false")); }
OdString numberText(double value) { return OdPropContext::valueToString(nullptr, OdVariant(value), OD_T("double")); }

// Margin for sign and zero tests. It has to stay below the 1e-9 that editTolerance adds to
// separate two equal values, or the separated pair would still count as equal.
const double kZero = 1e-10;

// The member's value type.
template <class M> struct ValueOf;
// Matches const getters without arguments and yields their return type. The zero suppression
// editors compute in int and use this type to cast the result back to what the variable holds.
template <class C, class T> struct ValueOf<T (C::*)() const>
{
  using type = T;
};

// Null when the record is in no database or when the database offers no such extension. The
// callers treat the two directions differently: showing falls back to a plain number, reading
// refuses the text.
OdDbUnitsFormatter* unitsOf(const Record& r)
{
  // Null for a record that has not been added to a drawing.
  OdDbDatabase* pDb = r.database();
  OdDbBaseDatabasePEPtr pe = pDb ? OdDbBaseDatabasePE::cast(pDb) : OdDbBaseDatabasePEPtr();
  return pe.isNull() ? nullptr : pe->formatter(pDb);
}

// Lengths and angles in the working copy's drawing's units.
template <OdString (OdUnitsFormatter::*Format)(double) const> OdString unitsText(const Record& r, double value)
{
  // The formatter's member function is a template argument, so lengths and angles share this
  // fallback.
  if (OdDbUnitsFormatter* units = unitsOf(r))
    return (units->*Format)(value);
  return numberText(value);
}
OdString distanceText(const Record& r, double value) { return unitsText<&OdUnitsFormatter::formatLinear>(r, value); }
OdString angleText(const Record& r, double value) { return unitsText<&OdUnitsFormatter::formatAngle>(r, value); }

// Turns infinities and NaN into no value. The range checks further down rely on this: a NaN
// compares false with everything, so a test such as v < -kZero would let it through.
std::optional<double> finite(double value) { return std::isfinite(value) ? std::optional<double>(value) : std::nullopt; }

// Through the working copy's drawing; no drawing, no value.
template <double (OdUnitsFormatter::*Read)(const OdString&) const>
std::optional<double> readUnits(const Record& r, const OdString& text)
{
  // The text is read in the units of the record's own drawing, the same source that unitsText
  // writes with, so a shown value can be read back in the same format.
  OdDbUnitsFormatter* units = unitsOf(r);
  if (!units)
    return std::nullopt;
  // Text that the formatter rejects with an OdError is ordinary user input here, so it becomes no
  // value and the edit returns false.
  try
  {
    return finite((units->*Read)(text));
  }
  catch (const OdError&)
  {
    return std::nullopt;
  }
}
// Counterpart of distanceText.
std::optional<double> readDistance(const Record& r, const OdString& text)
{
  return readUnits<&OdUnitsFormatter::unformatLinear>(r, text);
}
// Counterpart of angleText.
std::optional<double> readAngle(const Record& r, const OdString& text)
{
  return readUnits<&OdUnitsFormatter::unformatAngle>(r, text);
}

// For plain factors without units. Unlike readDistance it needs no drawing, so it also works on a
// record outside a database.
std::optional<double> readNumber(const OdString& text)
{
  const std::optional<double> number = parseDoubleValue(text);
  return number ? finite(*number) : std::nullopt;
}

std::optional<unsigned> positionIn(const TextList& list, const OdString& text) { return utils::db::indexOfText(text, list); }

// ---- Plain fields

template <auto Get> OdString showSwitch(const Editor&, const Record& r) { return boolText((r.*Get)()); }
// The pattern most editors here follow: parse first, return false with the record untouched when
// that fails, and call the setter last.
template <auto Set> bool editSwitch(Editor&, Record& r, const OdString& value)
{
  const std::optional<bool> flag = parseBoolValue(value);
  if (!flag)
    return false;
  (r.*Set)(*flag);
  return true;
}
// Getter and setter are template arguments, not stored pointers. Each use therefore creates its
// own pair of ordinary functions that fit the plain pointers of Access, and the row can be a
// constant.
template <auto Get, auto Set> constexpr Access switchField() { return {"bool", &showSwitch<Get>, &editSwitch<Set>, nullptr}; }

template <auto Get> OdString showDistance(const Editor&, const Record& r) { return distanceText(r, (r.*Get)()); }
template <auto Set, bool NonNegative> bool editDistance(Editor&, Record& r, const OdString& value)
{
  const std::optional<double> v = readDistance(r, value);
  // With NonNegative set, -0.5 is refused, while rounding noise such as -1e-11 passes and is
  // stored as it came.
  if (!v || (NonNegative && *v < -kZero))
    return false;
  (r.*Set)(*v);
  return true;
}
// Negative values are accepted unless the row asks otherwise, as the alternate units rounding
// does.
template <auto Get, auto Set, bool NonNegative = false> constexpr Access distanceField()
{
  return {"distance", &showDistance<Get>, &editDistance<Set, NonNegative>, nullptr};
}

template <auto Get> OdString showAngle(const Editor&, const Record& r) { return angleText(r, (r.*Get)()); }
template <auto Set> bool editAngle(Editor&, Record& r, const OdString& value)
{
  const std::optional<double> v = readAngle(r, value);
  if (!v)
    return false;
  (r.*Set)(*v);
  return true;
}
template <auto Get, auto Set> constexpr Access angleField() { return {"angle", &showAngle<Get>, &editAngle<Set>, nullptr}; }

template <auto Get> OdString showNumber(const Editor&, const Record& r) { return numberText((r.*Get)()); }
template <auto Set, bool NonNegative> bool editNumber(Editor&, Record& r, const OdString& value)
{
  const std::optional<double> v = readNumber(value);
  // The same margin as for distances; of the rows built by numberField, the alternate units
  // multiplier asks for it.
  if (!v || (NonNegative && *v < -kZero))
    return false;
  (r.*Set)(*v);
  return true;
}
template <auto Get, auto Set, bool NonNegative = false> constexpr Access numberField()
{
  return {"double", &showNumber<Get>, &editNumber<Set, NonNegative>, nullptr};
}

template <auto Get> OdString showColour(const Editor&, const Record& r) { return dimColorText((r.*Get)()); }
template <auto Set> bool editColour(Editor& e, Record& r, const OdString& value)
{
  // The property services do the parsing, so without them no colour can be edited. The text is
  // resolved against the editor's database, not that of the record.
  OdPropServices* services = getPropServices();
  OdCmColor colour;
  if (!services || !services->parseColor(e.m_database.get(), value, colour))
    return false;
  (r.*Set)(colour);
  return true;
}
template <auto Get, auto Set> constexpr Access colourField()
{
  return {"odcolor", &showColour<Get>, &editColour<Set>, nullptr};
}

// Shows the name behind the stored id; editLinetype goes the other way, from a name to an id.
template <auto Get> OdString showLinetype(const Editor&, const Record& r) { return linetypeDisplayName((r.*Get)()); }
template <auto Set> bool editLinetype(Editor& e, Record& r, const OdString& value)
{
  // The name is looked up in the drawing being edited, which need not be the database the working
  // record lives in.
  const OdDbObjectId inDrawing = linetypeIdFromName(value, e.m_database);
  if (inDrawing.isNull() || inDrawing.isErased())
    return false;
  // An object id has meaning only inside its own database, so the linetype is brought into the
  // record's database and the id found there is the one stored. A record without a database yields
  // a null id and is refused below.
  const OdDbObjectId id = r.database() ? copyLinetypeToDatabase(inDrawing, r.database()) : OdDbObjectId();
  if (id.isNull() || id.isErased())
    return false;
  (r.*Set)(id);
  return true;
}
template <auto Get, auto Set> constexpr Access linetypeField()
{
  return {"linetype", &showLinetype<Get>, &editLinetype<Set>, nullptr};
}

// The property services supply the wording when they are present; the switch is the fallback
// without them.
OdString lineweightText(OdDb::LineWeight weight)
{
  if (OdPropServices* services = getPropServices())
    return services->lineweightToText(int(weight));
  // The numeric enum values are hundredths of a millimetre: 25 gives "0.25 mm", 5 gives "0.05 mm"
  // through the two-digit padding, and 211 gives "2.11 mm". The three special weights are not
  // widths and have to be caught before that division.
  switch (weight)
  {
  case OdDb::kLnWtByLayer: return tr("ByLayer");
  case OdDb::kLnWtByBlock: return tr("ByBlock");
  case OdDb::kLnWtByLwDefault: return tr("Default");
  default: return OdString::fromQString(QString::asprintf("%d.%02d mm", int(weight) / 100, int(weight) % 100));
  }
}
template <auto Get> OdString showLineweight(const Editor&, const Record& r) { return lineweightText((r.*Get)()); }
// There is no refusal here: whatever weight lineweightFromText returns for the text is stored, and
// the edit counts as done.
template <auto Set> bool editLineweight(Editor&, Record& r, const OdString& value)
{
  (r.*Set)(lineweightFromText(value));
  return true;
}
template <auto Get, auto Set> constexpr Access lineweightField()
{
  return {"lineweight", &showLineweight<Get>, &editLineweight<Set>, nullptr};
}

template <auto Get> OdString showText(const Editor&, const Record& r) { return (r.*Get)(); }
// Any text is accepted, the empty one included, so a suffix can be cleared.
template <auto Set> bool editText(Editor&, Record& r, const OdString& value)
{
  (r.*Set)(value);
  return true;
}
template <auto Get, auto Set> constexpr Access textField() { return {"string", &showText<Get>, &editText<Set>, nullptr}; }

// A combo: the value is the entry at the variable minus the offset (none
// when the list has no such entry); an edit stores the entry's position plus
// the offset. Get and Set are members of the record or functions of it.
template <auto Get, ListFn Choices, int Offset> OdString showEntry(const Editor& e, const Record& r)
{
  const TextList list = Choices(e, r);
  // The subtraction is done in signed long so that a value below the offset goes negative and is
  // caught by the next line instead of wrapping round. With Offset 1, a stored 2 shows entry 1 and
  // a stored 0 gives -1, hence an empty text.
  const long at = long(std::invoke(Get, &r)) - Offset;
  return at >= 0 && at < long(list.size()) ? list[unsigned(at)] : OdString();
}
template <class S> struct SetArg;
// Finds the type to which a list position must be cast before it is stored. This form fits record
// setters that take a const reference, the next one free functions that take the record and a
// value; a setter of another shape does not compile in listField.
template <class C, class T> struct SetArg<void (C::*)(const T&)>
{
  using type = T;
};
template <class T> struct SetArg<void (*)(Record*, T)>
{
  using type = T;
};
template <auto Set, ListFn Choices, int Offset> bool editEntry(Editor& e, Record& r, const OdString& value)
{
  // The list is built from the record as it stands before the edit, the same state from which the
  // shown entry was taken.
  const std::optional<unsigned> at = positionIn(Choices(e, r), value);
  if (!at)
    return false;
  using Arg = typename SetArg<decltype(Set)>::type;
  // The reverse of showEntry: with Offset 1, picking entry 1 stores 2. std::invoke lets the same
  // line call a member of the record or a free function.
  std::invoke(Set, &r, Arg(int(*at) + Offset));
  return true;
}
// The same Choices function feeds display, edit and the offered list. That keeps positions in
// step: a list given to one of them alone would shift the meaning of the stored number.
template <auto Get, auto Set, ListFn Choices, int Offset = 0> constexpr Access listField()
{
  return {"combo", &showEntry<Get, Choices, Offset>, &editEntry<Set, Choices, Offset>, Choices};
}

// Adapts a list function without arguments to the ListFn signature, for lists that do not depend
// on the record.
template <TextList (*List)()> TextList fixed(const Editor&, const Record&) { return List(); }
// The precision lists take the record, so they are built afresh for its current settings at each
// call and must not be kept across an edit.
TextList linearPrecisions(const Editor&, const Record& r) { return precisionList(&r); }
TextList alternatePrecisions(const Editor&, const Record& r) { return altUnitsPrecisionList(&r); }
TextList angularPrecisions(const Editor&, const Record& r) { return angularPrecisionList(&r); }

// ---- Zero suppression: leading and trailing bits, feet and inches

template <auto Get, int Bit> OdString showZeroBit(const Editor&, const Record& r)
{
  // True when the bit is set, which means that the zeros are suppressed and not that they are
  // shown.
  return boolText((int((r.*Get)()) & Bit) != 0);
}
template <auto Get, auto Set, int Bit> bool editZeroBit(Editor&, Record& r, const OdString& value)
{
  const std::optional<bool> flag = parseBoolValue(value);
  if (!flag)
    return false;
  // Several rows share this one variable, so the current bits are read and one of them is changed.
  // With 12 stored, switching off bit 4 leaves 8 and the trailing setting survives; switching it
  // on again gives 12.
  const int bits = int((r.*Get)());
  (r.*Set)(typename ValueOf<decltype(Get)>::type(*flag ? bits | Bit : bits & ~Bit));
  return true;
}
template <auto Get, auto Set, int Bit> constexpr Access zeroBitField()
{
  return {"bool", &showZeroBit<Get, Bit>, &editZeroBit<Get, Set, Bit>, nullptr};
}

// Feet and inches do not have a bit each that could be masked: the variable holds them as one
// combined code, which the helper functions take apart and put together.
template <auto Get, bool Feet> OdString showZeroUnit(const Editor&, const Record& r)
{
  const int bits = int((r.*Get)());
  return boolText(Feet ? zeroFeetSuppressed(bits) : zeroInchesSuppressed(bits));
}
template <auto Get, auto Set, bool Feet> bool editZeroUnit(Editor&, Record& r, const OdString& value)
{
  const std::optional<bool> flag = parseBoolValue(value);
  if (!flag)
    return false;
  // The whole value goes into the helper, as the feet setting cannot be changed without knowing
  // the inches setting, and the other way round.
  const int bits = int((r.*Get)());
  (r.*Set)(typename ValueOf<decltype(Get)>::type(Feet ? suppressZeroFeet(bits, *flag) : suppressZeroInches(bits, *flag)));
  return true;
}
template <auto Get, auto Set, bool Feet> constexpr Access zeroUnitField()
{
  return {"bool", &showZeroUnit<Get, Feet>, &editZeroUnit<Get, Set, Feet>, nullptr};
}

// ---- Arrowheads: 0 first, 1 second, 2 leader

TextList arrowChoices(const Editor& e, const Record&) { return e.arrowTexts(); }

template <int Which> OdString showArrow(const Editor& e, const Record& r)
{
  // With dimsah off both ends share dimblk, and dimblk1 and dimblk2 are not consulted. The leader
  // has its own variable and ignores dimsah.
  const OdDbObjectId id = Which == 2 ? r.dimldrblk() : !r.dimsah() ? r.dimblk() : Which == 0 ? r.dimblk1() : r.dimblk2();
  return arrowDisplayName(id, e.arrowTable(), e.arrowTexts());
}

template <int Which> bool editArrow(Editor& e, Record& r, const OdString& value)
{
  const TextList& texts = e.arrowTexts();
  // The position serves to recognise the last entry; the block itself is found by the text in the
  // table below.
  const std::optional<unsigned> at = positionIn(texts, value);
  if (!at)
    return false;
  // The entry of a block of the user's changes nothing.
  if (*at + 1 == texts.size())
    return true;
  const ArrowheadTable byDisplay = getArrowBlockTable();
  const auto found = byDisplay.find(value);
  // The arrowhead has to be resolved to an id inside the record's database, so a record without
  // one cannot take the edit.
  if (found == byDisplay.end() || !r.database())
    return false;
  // The table leads from the displayed text to the block name, and getArrowId from that name to an
  // id in the record's database.
  const OdDbObjectId arrow = OdDmUtil::getArrowId(found->second, r.database());
  // The shared block and the switch are read before any setter runs, because the last branch needs
  // the state from before the edit.
  const OdDbObjectId common = r.dimblk();
  const bool separate = r.dimsah();
  if (Which == 2)
    r.setDimldrblk(arrow);
  else if (arrow == (Which == 0 ? r.dimblk2() : r.dimblk1()))
  {
    // Both ends alike.
    r.setDimblk(arrow);
    r.setDimsah(false);
  }
  else
  {
    (r.*(Which == 0 ? &Record::setDimblk1 : &Record::setDimblk2))(arrow);
    // Once dimsah is on, dimblk no longer counts, so the end that was not edited must receive the
    // former shared block. If both ends were A and the first becomes B, the result is dimblk1 = B,
    // dimblk2 = A and dimsah on; without this step the second end could change its look too.
    if (!separate)
    {
      (r.*(Which == 0 ? &Record::setDimblk2 : &Record::setDimblk1))(common);
      r.setDimsah(true);
    }
  }
  return true;
}
template <int Which> constexpr Access arrowField() { return {"combo", &showArrow<Which>, &editArrow<Which>, &arrowChoices}; }

// ---- Symbols

OdString showCenterMark(const Editor&, const Record& r) { return centerMarkTypeText(r.dimcen(), centerMarkList()); }
bool editCenterMark(Editor& e, Record& r, const OdString& value)
{
  const std::optional<unsigned> at = positionIn(centerMarkList(), value);
  if (!at)
    return false;
  // The size comes from the editor because dimcen is 0 while the type is none. With 2.5 kept
  // there, entry 0 stores 0, and a later pick of entry 1 stores 2.5 or of entry 2 stores -2.5.
  const double size = std::fabs(e.m_centerMarkSize);
  r.setDimcen(*at == 0 ? 0.0 : *at == 1 ? size : -size);
  return true;
}
// The magnitude is shown from the editor's copy, so the size stays visible while the type is none.
OdString showCenterMarkSize(const Editor& e, const Record& r) { return distanceText(r, std::fabs(e.m_centerMarkSize)); }
bool editCenterMarkSize(Editor& e, Record& r, const OdString& value)
{
  const std::optional<double> v = readDistance(r, value);
  if (!v)
    return false;
  // The sign of dimcen carries the type and must survive a new size: with dimcen at -2.5, typing 3
  // stores -3. The editor's copy gets the same signed number, which is why its readers take the
  // absolute value.
  const double size = r.dimcen() < -kZero ? -*v : *v;
  e.m_centerMarkSize = size;
  r.setDimcen(size);
  return true;
}

// ---- Text

OdString showTextStyle(const Editor& e, const Record& r)
{
  const OdDbObjectId id = r.dimtxsty();
  if (id.isValid() && !id.isErased())
  {
    // The editor's own map is asked first, which spares opening the style. A style that is not in
    // the map is opened for its name.
    const auto found = e.m_previewTextStyles.find(id);
    if (found != e.m_previewTextStyles.end())
      return found->second;
    OdDbSymbolTableRecordPtr style = OdDbSymbolTableRecord::cast(id.openObject());
    if (!style.isNull())
      return style->getName();
  }
  // Reached when the id is null, erased or does not open as a symbol table record.
  return tr("No textstyle available");
}
bool editTextStyle(Editor& e, Record& r, const OdString& value)
{
  // Names can be picked only if the map holds them, and the comparison is exact. The map is keyed
  // by id, so the search has to run over its values, and the first entry with that name decides.
  for (const auto& entry : e.m_previewTextStyles)
    if (entry.second == value)
    {
      if (!entry.first.isValid() || entry.first.isErased())
        return false;
      // The id is stored as it is, with no copying between drawings as for linetypes, so the map
      // must hold ids that the record can refer to.
      r.setDimtxsty(entry.first);
      return true;
    }
  return false;
}
// The order is that of the map's keys, not of the names. editTextStyle searches by name, so it
// does not depend on this order.
TextList textStyleChoices(const Editor& e, const Record&)
{
  TextList names;
  for (const auto& entry : e.m_previewTextStyles)
    names.push_back(entry.second);
  return names;
}

// Framed text is a negative text gap, as the tolerance method Basic reads it.
OdString showFrame(const Editor&, const Record& r) { return boolText(r.dimgap() < -kZero); }
bool editFrame(Editor&, Record& r, const OdString& value)
{
  const std::optional<bool> flag = parseBoolValue(value);
  if (!flag)
    return false;
  // Taking the absolute value first makes the edit repeatable: ticking the box twice on a gap of
  // 0.625 gives -0.625 both times and does not flip the sign back. A gap of 0 carries no sign and
  // shows as unframed.
  const double gap = std::fabs(r.dimgap());
  r.setDimgap(*flag ? -gap : gap);
  return true;
}

// These small pairs give the helpers the exact signatures that listField and SetArg need, a reader
// of a const record and a setter of record and position.
int alignmentShown(const Record* r) { return textAlignmentIndex(r); }
void alignmentSet(Record* r, int position) { setTextAlignment(r, position); }
// The switch is presented as a list of two entries, with the position 0 for off and 1 for on.
int directionShown(const Record* r) { return r->dimtxtdirection() ? 1 : 0; }
void directionSet(Record* r, int position) { r->setDimtxtdirection(position != 0); }

// ---- Fit

int fitShown(const Record* r) { return fitOptionIndex(r); }
void fitSet(Record* r, int position) { setFitOption(r, position); }

OdString showAnnotative(const Editor&, const Record& r) { return boolText(isAnnotative(&r)); }
bool editAnnotative(Editor&, Record& r, const OdString& value)
{
  const std::optional<bool> flag = parseBoolValue(value);
  // The flag first: a refused flag leaves the scale as it was.
  if (!flag || !setAnnotative(&r, *flag))
    return false;
  // An annotative style keeps no fixed scale, so dimscale goes to 0. The editor's m_overallScale
  // is left alone and can still be restored by editOverall.
  if (*flag)
    r.setDimscale(0.0);
  return true;
}
OdString showToLayout(const Editor&, const Record& r) { return boolText(scaleToLayout(&r)); }
bool editToLayout(Editor&, Record& r, const OdString& value)
{
  // A radio button is left by choosing its neighbour, so only true is an edit. False and
  // unreadable text both compare unequal to it and are refused.
  if (parseBoolValue(value) != std::optional<bool>(true))
    return false;
  // A scale of 0 is how the style says that the scale comes from the layout.
  r.setDimscale(0.0);
  return true;
}
OdString showOverall(const Editor&, const Record& r) { return boolText(useOverallScale(&r)); }
bool editOverall(Editor& e, Record& r, const OdString& value)
{
  if (parseBoolValue(value) != std::optional<bool>(true))
    return false;
  // Brings back the scale remembered by the editor. After 2.5 was in use and the layout option
  // stored 0, choosing this radio puts 2.5 into dimscale again.
  r.setDimscale(e.m_overallScale);
  return true;
}
OdString showOverallValue(const Editor& e, const Record&) { return numberText(e.m_overallScale); }
bool editOverallValue(Editor& e, Record& r, const OdString& value)
{
  const std::optional<double> v = readNumber(value);
  if (!v)
    return false;
  // Editor and record are written together: the page shows the editor's number, while the drawing
  // works with dimscale.
  e.m_overallScale = *v;
  r.setDimscale(*v);
  return true;
}

// ---- Primary units

OdString showScaleFactor(const Editor&, const Record& r) { return numberText(std::fabs(r.dimlfac())); }
OdString showLayoutOnly(const Editor&, const Record& r) { return boolText(r.dimlfac() < -kZero); }
bool editLayoutOnly(Editor&, Record& r, const OdString& value)
{
  const std::optional<bool> flag = parseBoolValue(value);
  if (!flag)
    return false;
  // The magnitude is kept and the sign alone is set: a factor of 2 becomes -2 when the box is
  // ticked and 2 again when it is cleared, however often either is repeated.
  const double factor = std::fabs(r.dimlfac());
  r.setDimlfac(*flag ? -factor : factor);
  return true;
}

OdString showSeparator(const Editor&, const Record& r)
{
  // dimdsep stores the character's code, for instance 46 for a full stop. It is turned into a
  // one-character string because the table holds strings.
  const OdString character = OdString::fromQString(QString(QChar(ushort(r.dimdsep()))));
  for (const auto& entry : decimalSeparatorTable())
    if (entry.second == character)
      return entry.first;
  // A separator that the table does not list shows as empty; the record keeps it until another one
  // is chosen.
  return OdString();
}
bool editSeparator(Editor&, Record& r, const OdString& value)
{
  const SeparatorTable table = decimalSeparatorTable();
  const std::optional<unsigned> at = findSeparatorIndex(value, true, table);
  if (!at)
    return false;
  // Stores the code of the first character of the table's second part, so each entry of the table
  // needs a non-empty one. The first part is the label that the user sees.
  r.setDimdsep(OdInt16(table[*at].second.toQString().at(0).unicode()));
  return true;
}
TextList separatorChoices(const Editor&, const Record&)
{
  TextList labels;
  for (const auto& entry : decimalSeparatorTable())
    labels.push_back(entry.first);
  return labels;
}

template <bool Prefix> OdString showPost(const Editor&, const Record& r)
{
  // Prefix and suffix are two halves of a single style string, so each row shows one half of the
  // split.
  const PrefixSuffix parts = splitDimPost(&r);
  return Prefix ? parts.first : parts.second;
}
template <bool Prefix> bool editPost(Editor&, Record& r, const OdString& value)
{
  const PrefixSuffix parts = splitDimPost(&r);
  // The string is written as a whole, so the half that was not edited is passed back in, together
  // with the marker for placing alternate units below. That marker is read before the call changes
  // the string; leaving it out would lose the choice made in the Placement group.
  setDimPost(&r, Prefix ? value : parts.first, Prefix ? parts.second : value, endsWithBelowMarker(&r));
  return true;
}
template <bool Prefix> OdString showAltPost(const Editor&, const Record& r)
{
  const PrefixSuffix parts = splitDimAPost(&r);
  return Prefix ? parts.first : parts.second;
}
template <bool Prefix> bool editAltPost(Editor&, Record& r, const OdString& value)
{
  const PrefixSuffix parts = splitDimAPost(&r);
  // The alternate string is rebuilt in the same way, but without a marker to carry over.
  setDimAPost(&r, Prefix ? value : parts.first, Prefix ? parts.second : value);
  return true;
}

// A radio pair stored in one switch: the second radio is the switch.
template <bool (*Get)(const Record*), void (*Set)(Record*, bool), bool Second>
OdString showRadio(const Editor&, const Record& r)
{
  // Both buttons read the same switch and compare it with their own side, so exactly one of the
  // two shows true.
  return boolText(Get(&r) == Second);
}
template <bool (*Get)(const Record*), void (*Set)(Record*, bool), bool Second>
bool editRadio(Editor&, Record& r, const OdString& value)
{
  const std::optional<bool> flag = parseBoolValue(value);
  if (!flag)
    return false;
  // With the switch on, choosing the first button calls Set with (true == false), hence false, and
  // choosing the second with (true == true), hence true. Sending false to a button selects its
  // partner.
  Set(&r, *flag == Second);
  return true;
}
template <bool (*Get)(const Record*), void (*Set)(Record*, bool), bool Second> constexpr Access radioField()
{
  return {"radio", &showRadio<Get, Set, Second>, &editRadio<Get, Set, Second>, nullptr};
}
// Wrappers with the exact function types that radioField takes as template arguments.
bool belowShown(const Record* r) { return endsWithBelowMarker(r); }
void belowSet(Record* r, bool below) { setBelowPrimary(r, below); }

// ---- Tolerances

int methodShown(const Record* r) { return toleranceMethod(r); }
void methodSet(Record* r, int method) { setToleranceMethod(r, method); }

template <bool Upper> OdString showTolerance(const Editor&, const Record& r)
{
  const double v = Upper ? r.dimtp() : r.dimtm();
  // Hides the 1e-9 that editTolerance may add: an upper value stored as 1e-9 to keep it apart from
  // a lower 0 still shows as 0.
  return distanceText(r, std::fabs(v) <= 1e-8 ? 0.0 : v);
}
template <bool Upper> bool editTolerance(Editor&, Record& r, const OdString& value)
{
  const std::optional<double> read = readDistance(r, value);
  if (!read)
    return false;
  double v = *read;
  // Read before any setter, since the setters below change values from which the method is
  // derived.
  const int method = toleranceMethod(&r);
  // Symmetrical has one value for both directions, so both variables are written whichever row was
  // edited, and they cannot drift apart.
  if (method == 1)
  {
    r.setDimtp(v);
    r.setDimtm(v);
    return true;
  }
  // Equal values would read as Symmetrical.
  const bool apart = method == 2 || method == 3;
  if (Upper)
  {
    // Typing an upper value of 0.5 over a lower one of 0.5 stores 0.500000001. The step is larger
    // than kZero, so the pair counts as different, and too small to matter in the drawing.
    if (apart && std::fabs(v - r.dimtm()) <= kZero)
      v += 1e-9;
    r.setDimtp(v);
  }
  else
  {
    // When the lower value is typed, the stored upper one is moved and the typed number stays
    // exact. In both branches the upper value ends up as the larger one.
    if (apart && std::fabs(r.dimtp() - v) <= kZero)
      r.setDimtp(r.dimtp() + 1e-9);
    r.setDimtm(v);
  }
  return true;
}
bool operationalShown(const Record* r) { return r->getDIMTALN(); }
void operationalSet(Record* r, bool on) { r->setDIMTALN(on); }

// ---- Enabling rules

bool editing(const Editor& e, const Record&) { return e.m_editing; }
bool fixedLength(const Editor&, const Record& r) { return r.dimfxlon(); }
// Without a mark the size has no meaning, so its field is disabled while dimcen is 0; choosing a
// type enables it again.
bool centerMarked(const Editor&, const Record& r) { return std::fabs(r.dimcen()) > kZero; }
bool notAnnotative(const Editor&, const Record& r) { return !isAnnotative(&r); }
bool overallScale(const Editor&, const Record& r) { return useOverallScale(&r); }
bool fractions(const Editor&, const Record& r) { return fractionFormatEnabled(&r); }
bool decimals(const Editor&, const Record& r) { return decimalSeparatorEnabled(&r); }
// Tests the same bit 4 that the Leading row edits, because the sub-unit factor and suffix apply
// when leading zeros are suppressed. The two have to change together.
bool leadingZeros(const Editor&, const Record& r) { return (r.dimzin() & 4) != 0; }
bool alternate(const Editor&, const Record& r) { return r.dimalt(); }
// Groups that also depend on the style have to test m_editing themselves, since a row has a single
// rule and this one takes the place of the plain editing rule.
bool editingAlternate(const Editor& e, const Record& r) { return e.m_editing && r.dimalt(); }
bool alternateLeadingZeros(const Editor&, const Record& r) { return r.dimalt() && (r.dimaltz() & 4) != 0; }
bool anyTolerance(const Editor&, const Record& r) { return toleranceMethod(&r) != 0; }
bool editingAnyTolerance(const Editor& e, const Record& r) { return e.m_editing && toleranceMethod(&r) != 0; }
bool upperTolerance(const Editor&, const Record& r) { return upperToleranceEnabled(&r); }
bool lowerTolerance(const Editor&, const Record& r) { return lowerToleranceEnabled(&r); }
// Covers methods 2, 3 and 4; with 0 or 1 the groups that use this rule are disabled.
bool editingTwoValues(const Editor& e, const Record& r)
{
  const int method = toleranceMethod(&r);
  return e.m_editing && method >= 2 && method <= 4;
}

// These rows have no functions. writeRows compares the type texts, so they must differ from the
// type of each field.
constexpr Access kTab{"tab", nullptr, nullptr, nullptr};
constexpr Access kGroup{"category", nullptr, nullptr, nullptr};

// Shortens the member pointers in the table and is undefined right after it.
#define R Record
// The order is the order on the page, and the levels must not skip a step: a level 3 row straight
// after a level 1 row would end the walk in writeRows early and drop the rows that follow. Rows
// may share a variable: Fraction height scale and Scaling for height both edit dimtfac, so a
// change in one shows in the other. Display alternate units stands directly on its tab, with no
// group above it to follow, and so carries the editing rule itself.
const FieldRow kRows[] = {
  {0, "tab_lines", "Lines", kTab, nullptr, false},
  {1, "group_dimension_lines", "Dimension lines", kGroup, &editing, false},
  {2, "dimension_lines_color", "Color", colourField<&R::dimclrd, &R::setDimclrd>(), nullptr, false},
  {2, "dimension_lines_linetype", "Linetype", linetypeField<&R::dimltype, &R::setDimltype>(), nullptr, false},
  {2, "dimension_lines_lineweight", "Lineweight", lineweightField<&R::dimlwd, &R::setDimlwd>(), nullptr, false},
  {2, "dimension_lines_extend_beyond_ticks", "Extend beyond ticks", distanceField<&R::dimdle, &R::setDimdle>(), nullptr,
   false},
  {2, "dimension_lines_baseline_spacing", "Baseline spacing", distanceField<&R::dimdli, &R::setDimdli>(), nullptr, false},
  {2, "dimension_lines_suppress_dimline_1", "Suppress dim line 1", switchField<&R::dimsd1, &R::setDimsd1>(), nullptr,
   false},
  {2, "dimension_lines_suppress_dimline_2", "Suppress dim line 2", switchField<&R::dimsd2, &R::setDimsd2>(), nullptr,
   false},
  {1, "group_extension_lines", "Extension lines", kGroup, &editing, false},
  {2, "extension_lines__color", "Color", colourField<&R::dimclre, &R::setDimclre>(), nullptr, false},
  {2, "extension_lines__linetype_ext_line1", "Linetype ext line 1", linetypeField<&R::dimltex1, &R::setDimltex1>(),
   nullptr, false},
  {2, "extension_lines__linetype_ext_line2", "Linetype ext line 2", linetypeField<&R::dimltex2, &R::setDimltex2>(),
   nullptr, false},
  {2, "extension_lines__lineweight", "Lineweight", lineweightField<&R::dimlwe, &R::setDimlwe>(), nullptr, false},
  {2, "extension_lines__extend_beyond_dim_lines", "Extend beyond dim lines", distanceField<&R::dimexe, &R::setDimexe>(),
   nullptr, false},
  {2, "extension_lines__offset_from_origin", "Offset from origin", distanceField<&R::dimexo, &R::setDimexo>(), nullptr,
   false},
  {2, "extension_lines__fixed_lenght_extention_lines", "Fixed length extension lines",
   switchField<&R::dimfxlon, &R::setDimfxlon>(), nullptr, false},
  {2, "extension_lines__fixed_lenght_extention_lenght", "Length", distanceField<&R::dimfxl, &R::setDimfxl>(),
   &fixedLength, true},
  {2, "extension_lines__suppress_ext_line1", "Suppress ext line 1", switchField<&R::dimse1, &R::setDimse1>(), nullptr,
   false},
  {2, "extension_lines__suppress_ext_line2", "Suppress ext line 2", switchField<&R::dimse2, &R::setDimse2>(), nullptr,
   false},

  {0, "tab_symbs_and_arrs", "Symbols and Arrows", kTab, nullptr, false},
  {1, "group_arrowheads", "Arrowheads", kGroup, &editing, false},
  {2, "arrow_heads_first", "First", arrowField<0>(), nullptr, false},
  {2, "arrow_heads_second", "Second", arrowField<1>(), nullptr, false},
  {2, "arrow_heads_leader", "Leader", arrowField<2>(), nullptr, false},
  {2, "arrow_heads_arrow_size", "Arrow size", distanceField<&R::dimasz, &R::setDimasz>(), nullptr, false},
  {1, "group_center_marks", "Center marks", kGroup, &editing, false},
  {2, "center_marks_type", "Type", {"combo", &showCenterMark, &editCenterMark, &fixed<&centerMarkList>}, nullptr,
   false},
  {2, "center_marks_value", "Value", {"distance", &showCenterMarkSize, &editCenterMarkSize, nullptr}, &centerMarked,
   true},
  {1, "group_dimension_break", "Dimension break", kGroup, &editing, false},
  {2, "dimension_break_break_size", "Break size", distanceField<&R::dimgap, &R::setDimgap>(), nullptr, false},
  {1, "group_arc_lenght_symbol", "Zid lenght symbol", kGroup, &editing, false},
  {2, "arc_lenght_symbol_type", "Type", listField<&R::dimarcsym, &R::setDimarcsym, &fixed<&arcSymbolPositionList>>(),
   nullptr, false},
  {1, "group_radius_jog_dimension", "Radius jog dimension", kGroup, &editing, false},
  {2, "radius_jog_dimension_jog_angle", "Jog angle", angleField<&R::dimjogang, &R::setDimjogang>(), nullptr, false},
  {1, "group_linear_jog_dimension", "Linear jog dimension", kGroup, &editing, false},
  {2, "linear_jog_dimension_jog_height_factor", "Jog height factor", numberField<&R::dimtfac, &R::setDimtfac>(), nullptr,
   false},

  {0, "tab_text", "Text", kTab, nullptr, false},
  {1, "group_text_appareance", "Text appareance", kGroup, &editing, false},
  {2, "text_appearance_text_style", "Text style", {"combo", &showTextStyle, &editTextStyle, &textStyleChoices},
   nullptr, false},
  {2, "text_appearance_text_style_button", "... [TODO]", {"button", nullptr, nullptr, nullptr}, nullptr, false},
  {2, "text_appearance_text_color", "Text color", colourField<&R::dimclrt, &R::setDimclrt>(), nullptr, false},
  {2, "text_appearance_fill_color", "Fill color", colourField<&R::dimtfillclr, &R::setDimtfillclr>(), nullptr, false},
  {2, "text_appearance_text_height", "Text height", distanceField<&R::dimtxt, &R::setDimtxt>(), nullptr, false},
  {2, "text_appearance_fraction_height_scale", "Fraction height scale", numberField<&R::dimtfac, &R::setDimtfac>(),
   nullptr, false},
  {2, "text_appearance_draw_frame_around_text", "Draw frame around text", {"bool", &showFrame, &editFrame, nullptr},
   nullptr, false},
  {1, "group_text_placement", "Text placement", kGroup, &editing, false},
  {2, "text_placement_vertical", "Vertical", listField<&R::dimtad, &R::setDimtad, &fixed<&verticalPositionNames>>(),
   nullptr, false},
  {2, "text_placement_horizontal", "Horizontal",
   listField<&R::dimjust, &R::setDimjust, &fixed<&horizontalJustificationNames>>(), nullptr, false},
  {2, "text_placement_view_direction", "View direction",
   listField<&directionShown, &directionSet, &fixed<&textDirectionNames>>(), nullptr, false},
  {2, "text_placement_offset_from_dim_line", "Offset from dim line", distanceField<&R::dimexo, &R::setDimexo>(),
   nullptr, false},
  {1, "group_text_alignment", "Linear jog alignment", kGroup, &editing, false},
  {2, "text_alignment_type", "Type", listField<&alignmentShown, &alignmentSet, &fixed<&textAlignmentNames>>(), nullptr,
   false},

  {0, "tab_fit", "Fit", kTab, nullptr, false},
  {1, "group_fit_options", "Fit options", kGroup, &editing, false},
  {2, "fit_options_type", "Type", listField<&fitShown, &fitSet, &fixed<&fitOptionNames>>(), nullptr, false},
  {2, "fit_options_suppress_arrows", "Suppress arrows if they don't fit inside extension lines",
   switchField<&R::dimsoxd, &R::setDimsoxd>(), nullptr, false},
  {1, "group_fit_text_placement", "Fit text placement", kGroup, &editing, false},
  {2, "text_placement_place_option", "When text is not in the default position, place it",
   listField<&R::dimtmove, &R::setDimtmove, &fixed<&textMovementNames>>(), nullptr, false},
  {1, "group_scale_for_dimension_features", "Scale for dimension features", kGroup, &editing, false},
  {2, "scale_for_dimension_features_annotative", "Annotative", {"bool", &showAnnotative, &editAnnotative, nullptr},
   nullptr, false},
  {2, "scale_for_dimension_features_scale_dimensions_to_layout", "Scale dimensions to layout",
   {"radio", &showToLayout, &editToLayout, nullptr}, &notAnnotative, false},
  {2, "scale_for_dimension_features_use_overall_scale_of", "Use overall scale of",
   {"radio", &showOverall, &editOverall, nullptr}, &notAnnotative, false},
  {2, "scale_for_dimension_features_use_overall_scale_of_value", nullptr,
   {"double", &showOverallValue, &editOverallValue, nullptr}, &overallScale, false},
  {1, "group_fine_tuning", "Fine tuning", kGroup, &editing, false},
  {2, "fine_tuning_place_text_manually", "Place text manually", switchField<&R::dimupt, &R::setDimupt>(), nullptr,
   false},
  {2, "fine_tuning_draw_dim_line_between_ext_lines", "Draw dim line between ext lines",
   switchField<&R::dimtofl, &R::setDimtofl>(), nullptr, false},

  {0, "tab_primary_units", "Primary units", kTab, nullptr, false},
  {1, "group_linear_dimensions", "Linear dimensions", kGroup, &editing, false},
  {2, "linear_dimensions_unit_format", "Unit format", listField<&R::dimlunit, &R::setDimlunit, &fixed<&unitFormatList>, 1>(),
   nullptr, false},
  {2, "linear_dimensions_precision", "Precision", listField<&R::dimdec, &R::setDimdec, &linearPrecisions>(), nullptr,
   false},
  {2, "linear_dimensions_fraction_format", "Fraction format",
   listField<&R::dimfrac, &R::setDimfrac, &fixed<&fractionStackingNames>>(), &fractions, false},
  {2, "linear_dimensions_decimal_separator", "Decimal separator",
   {"combo", &showSeparator, &editSeparator, &separatorChoices}, &decimals, false},
  {2, "linear_dimensions_round_off", "Round off", distanceField<&R::dimrnd, &R::setDimrnd>(), nullptr, false},
  {2, "linear_dimensions_prefix", "Prefix", {"string", &showPost<true>, &editPost<true>, nullptr}, nullptr, false},
  {2, "linear_dimensions_suffix", "Suffix", {"string", &showPost<false>, &editPost<false>, nullptr}, nullptr, false},
  {2, "group_measurement_scale", "Measurement scale", kGroup, &editing, false},
  {3, "measurement_scale_scale_factor", "Scale factor",
   {"double", &showScaleFactor, &editNumber<&R::setDimlfac, true>, nullptr}, nullptr, false},
  {3, "measurement_scale_apply_to_layout_dimensions_only", "Apply to layout dimensions only",
   {"bool", &showLayoutOnly, &editLayoutOnly, nullptr}, nullptr, false},
  {2, "group_linear_dimensions_zero_suppression", "Zero suppression", kGroup, &editing, false},
  {3, "linear_dimensions_zero_suppression_leading", "Leading", zeroBitField<&R::dimzin, &R::setDimzin, 4>(), nullptr,
   false},
  {3, "linear_dimensions_zero_suppression_sub_units_factor", "Sub-units factor", numberField<&R::dimmzf, &R::setDimmzf>(),
   &leadingZeros, false},
  {3, "linear_dimensions_zero_suppression_sub_unit_suffix", "Sub-unit suffix", textField<&R::dimmzs, &R::setDimmzs>(),
   &leadingZeros, false},
  {3, "linear_dimensions_zero_suppression_trailing", "Trailing", zeroBitField<&R::dimzin, &R::setDimzin, 8>(), nullptr,
   false},
  {3, "linear_dimensions_zero_suppression_0_feet", "0 Feet", zeroUnitField<&R::dimzin, &R::setDimzin, true>(), nullptr,
   false},
  {3, "linear_dimensions_zero_suppression_0_inches", "0 Inches", zeroUnitField<&R::dimzin, &R::setDimzin, false>(),
   nullptr, false},
  {1, "group_angular_dimensions", "Angular dimensions", kGroup, &editing, false},
  {2, "angular_dimensions_units_format", "Units Format", listField<&R::dimaunit, &R::setDimaunit, &fixed<&angleFormatList>>(),
   nullptr, false},
  {2, "group_angular_dimensions", "Precision", listField<&R::dimadec, &R::setDimadec, &angularPrecisions>(), nullptr,
   false},
  {2, "group_angular_dimensions_zero_suppression", "Zero suppression", kGroup, &editing, false},
  {3, "angular_dimensions_zero_suppression_leading", "Leading", zeroBitField<&R::dimazin, &R::setDimazin, 1>(), nullptr,
   false},
  {3, "angular_dimensions_zero_suppression_trailing", "Trailing", zeroBitField<&R::dimazin, &R::setDimazin, 2>(),
   nullptr, false},

  {0, "tab_alternate_units", "Alternate units", kTab, nullptr, false},
  {1, "alternate_units_display_alternate_units", "Display alternate units", switchField<&R::dimalt, &R::setDimalt>(),
   &editing, false},
  {1, "group_alternate_units", "Alternate units", kGroup, &editing, false},
  {2, "alternate_units_unit_format", "Unit format", listField<&R::dimaltu, &R::setDimaltu, &fixed<&unitFormatList>, 1>(),
   &alternate, false},
  {2, "alternate_units_precision", "Precision", listField<&R::dimaltd, &R::setDimaltd, &alternatePrecisions>(),
   &alternate, false},
  {2, "alternate_units_multiplier_for_alt_units", "Multiplier for alt units",
   numberField<&R::dimaltf, &R::setDimaltf, true>(), &alternate, false},
  {2, "alternate_units_round_distances_to", "Round distances to",
   distanceField<&R::dimaltrnd, &R::setDimaltrnd, true>(), &alternate, false},
  {2, "alternate_units_prefix", "Prefix", {"string", &showAltPost<true>, &editAltPost<true>, nullptr}, &alternate,
   false},
  {2, "alternate_units_suffix", "Suffix", {"string", &showAltPost<false>, &editAltPost<false>, nullptr}, &alternate,
   false},
  {1, "group_alternate_units_zero_suppression", "Zero suppression", kGroup, &editingAlternate, false},
  {2, "alternate_units_zero_suppression_leading", "Leading", zeroBitField<&R::dimaltz, &R::setDimaltz, 4>(), &alternate,
   false},
  {2, "alternate_units_zero_suppression_subunits_factor", "Sub-units factor",
   numberField<&R::dimaltmzf, &R::setDimaltmzf>(), &alternateLeadingZeros, false},
  {2, "alternate_units_zero_suppression_subunit_suffix", "Sub-unit suffix",
   textField<&R::dimaltmzs, &R::setDimaltmzs>(), &alternateLeadingZeros, false},
  {2, "alternate_units_zero_suppression_trailing", "Trailing", zeroBitField<&R::dimaltz, &R::setDimaltz, 8>(),
   &alternate, false},
  {2, "alternate_units_zero_suppression_0_feet", "0 Feet", zeroUnitField<&R::dimaltz, &R::setDimaltz, true>(),
   &alternate, false},
  {2, "alternate_units_zero_suppression_0_inches", "0 Inches", zeroUnitField<&R::dimaltz, &R::setDimaltz, false>(),
   &alternate, false},
  {1, "group_placement", "Placement", kGroup, &editingAlternate, false},
  {2, "placement_after_primary_value", "After primary value", radioField<&belowShown, &belowSet, false>(), &alternate,
   false},
  {2, "placement_below_primary_value", "Below primary value", radioField<&belowShown, &belowSet, true>(), &alternate,
   false},

  {0, "tab_tolerances", "Tolerances", kTab, nullptr, false},
  {1, "group_tolerance_format", "Tolerance format", kGroup, &editing, false},
  {2, "tolerance_format_method", "Method", listField<&methodShown, &methodSet, &fixed<&toleranceDisplayNames>>(),
   nullptr, false},
  {2, "tolerance_format_precision", "Precision", listField<&R::dimtdec, &R::setDimtdec, &linearPrecisions>(),
   &anyTolerance, false},
  {2, "tolerance_format_upper_value", "Upper Value", {"distance", &showTolerance<true>, &editTolerance<true>, nullptr},
   &upperTolerance, false},
  {2, "tolerance_format_lower_value", "Lower Value", {"distance", &showTolerance<false>, &editTolerance<false>, nullptr},
   &lowerTolerance, false},
  {2, "tolerance_format_scaling_for_height", "Scaling for height", numberField<&R::dimtfac, &R::setDimtfac>(),
   &anyTolerance, false},
  {2, "tolerance_format_vertical_position", "Vertical position",
   listField<&R::dimtolj, &R::setDimtolj, &fixed<&toleranceJustificationNames>>(), nullptr, false},
  {2, "group_tolerance_alignment", "Tolerance alignment", kGroup, &editingTwoValues, false},
  {3, "tolerance_alignment_align_decimal_separators", "Align decimal separators",
   radioField<&operationalShown, &operationalSet, false>(), nullptr, false},
  {3, "tolerance_alignment_align_operational_symbols", "Align operational symbols",
   radioField<&operationalShown, &operationalSet, true>(), nullptr, false},
  {2, "group_tolerance_format_zero_suppression", "Zero suppression", kGroup, &editingAnyTolerance, false},
  {3, "tolerance_format_zero_suppression_leading", "Leading", zeroBitField<&R::dimtzin, &R::setDimtzin, 4>(), nullptr,
   false},
  {3, "tolerance_format_zero_suppression_trailing", "Trailing", zeroBitField<&R::dimtzin, &R::setDimtzin, 8>(), nullptr,
   false},
  {3, "tolerance_format_zero_suppression_0_feet", "0 feet", zeroUnitField<&R::dimtzin, &R::setDimtzin, true>(), nullptr,
   false},
  {3, "tolerance_format_zero_suppression_0_inches", "0 inches", zeroUnitField<&R::dimtzin, &R::setDimtzin, false>(),
   nullptr, false},
  {1, "group_alternate_unit_tolerance", "Alternate unit tolerance", kGroup, &editingTwoValues, false},
  {2, "alternate_unit_tolerance_precision", "Precision", listField<&R::dimalttd, &R::setDimalttd, &alternatePrecisions>(),
   nullptr, false},
  {2, "group_alternate_unit_tolerance_zero_suppression", "Zero suppression", kGroup, &editing, false},
  {3, "alternate_unit_tolerance_zero_suppression_leading", "Leading", zeroBitField<&R::dimalttz, &R::setDimalttz, 4>(),
   nullptr, false},
  {3, "alternate_unit_tolerance_zero_suppression_trailing", "Trailing",
   zeroBitField<&R::dimalttz, &R::setDimalttz, 8>(), nullptr, false},
  {3, "alternate_unit_tolerance_zero_suppression_0_feet", "0 feet",
   zeroUnitField<&R::dimalttz, &R::setDimalttz, true>(), nullptr, false},
  {3, "alternate_unit_tolerance_zero_suppression_0_inches", "0 inches",
   zeroUnitField<&R::dimalttz, &R::setDimalttz, false>(), nullptr, false},
};
#undef R

// The labels that are no texts of the system's own stay as they are.
OdString labelOf(const FieldRow& row)
{
  // The OdString and translation calls below need a real text, so a row without a label is
  // answered first.
  if (!row.label)
    return OdString();
  if (!strcmp(row.label, "... [TODO]"))
    return OdString(row.label);
  return tr(row.label);
}

// iCompare gives 0 for texts that are equal apart from case. The name is the bare key from the
// table, so callers have to pass it in that form.
bool isKey(const OdString& key, const char* name) { return !key.iCompare(OdString(name)); }

OdString shownValue(const Editor& e, const Record& r, const FieldRow& row)
{
  // The button has a type but no value to show.
  if (!row.access.show)
    return OdString();
  // A value no list or table covers shows empty; the page is always written.
  try
  {
    // One failing field must not stop the rest of the page, so its exception ends here and the
    // field is written with an empty value.
    return row.access.show(e, r);
  }
  catch (const OdError&)
  {
  }
  catch (const std::exception&)
  {
  }
  return OdString();
}

// The rows from first on at the level, with what each holds; the row after them.
size_t writeRows(const Editor& e, const Record* r, OdPropContext& parent, size_t first, int level)
{
  const size_t count = sizeof(kRows) / sizeof(kRows[0]);
  // The walk ends at the first row of a different level and returns its index. The group Dimension
  // lines is row 1 and its fields are rows 2 to 8; the inner call starts at 2 and returns 9, the
  // row of Extension lines, where the outer call goes on.
  size_t i = first;
  while (i < count && kRows[i].level == level)
  {
    const FieldRow& row = kRows[i];
    const OdString name = dimensionStyleEditorName(row.key);
    const bool tab = !strcmp(row.access.type, kTab.type);
    // Tabs and groups both open a category and go one level deeper; anything else is a field.
    if (tab || !strcmp(row.access.type, kGroup.type))
    {
      OdPropContext box = parent.addCategory(name);
      box.setVisibleName(labelOf(row));
      // Groups are kept from being folded and follow their rule. A tab gets neither setting.
      if (!tab)
      {
        box.setExpandable(false);
        // The rules read the record, so without one the groups keep their default state.
        if (r && row.enabled)
          box.setEnabled(row.enabled(e, *r));
      }
      // The inner call consumes everything the box holds and returns the next row to handle here.
      // For a box without content it returns i + 1 at once.
      i = writeRows(e, r, box, i + 1, level + 1);
      continue;
    }
    // Advances before the test below; otherwise the continue for a missing record would stay on
    // the same row for ever.
    ++i;
    // Without a working style the page still gets its tabs and groups, but no fields.
    if (!r)
      continue;
    OdPropContext field = parent.addProperty(name, shownValue(e, *r, row), OdString(row.access.type));
    field.setVisibleName(labelOf(row));
    // A field without a rule gets no setting of its own, so that its group decides.
    if (row.enabled)
      field.setEnabled(row.enabled(e, *r));
    if (row.fill)
      field.setLabelAlignment(8);
  }
  return i;
}

const FieldRow* rowOf(const OdString& key, bool (*wanted)(const FieldRow&))
{
  // A plain search from the top, in which the first match counts. The filter is applied together
  // with the key: for group_angular_dimensions the group row is passed over because it has neither
  // edit nor choices, and the precision field is found.
  for (const FieldRow& row : kRows)
    if (wanted(row) && isKey(key, row.key))
      return &row;
  return nullptr;
}

// True for the rows a user can change; leaves out tabs, groups and the button.
bool edits(const FieldRow& row) { return row.access.edit != nullptr; }
bool offers(const FieldRow& row) { return row.access.choices != nullptr; }

} // namespace

void writeStyleTabs(const DimensionStyleEditor& editor, OdPropContext& tabControl)
{
  // Starts at the first row on level 0, so the entire table is written into the tab control. The
  // record pointer may be null.
  writeRows(editor, editor.m_workingStyle.get(), tabControl, 0, 0);
}

bool styleFieldChoices(const DimensionStyleEditor& editor, const OdString& key, OdArray<OdString>& values)
{
  const FieldRow* row = rowOf(key, &offers);
  if (!row || editor.m_workingStyle.isNull())
    return false;
  // The texts are appended to what the caller's array already holds. When the function returns
  // false, the array is unchanged.
  for (const OdString& text : row->access.choices(editor, *editor.m_workingStyle))
    values.push_back(text);
  return true;
}

// Needs no editor and no working style, so it says whether the key can be edited at all and not
// whether the field is enabled now.
bool isStyleFieldKey(const OdString& key) { return rowOf(key, &edits) != nullptr; }

bool editStyleField(DimensionStyleEditor& editor, const OdString& key, const OdString& value)
{
  const FieldRow* row = rowOf(key, &edits);
  // Unknown keys, keys without an edit function and a missing working style all give the same
  // false.
  if (!row || editor.m_workingStyle.isNull())
    return false;
  // The change goes into the working style and, for some rows, into fields of the editor. Enabling
  // rules are not checked here, and the page is not rewritten; a caller that wants to show the
  // effect on other rows has to write the tabs again.
  return row->access.edit(editor, *editor.m_workingStyle, value);
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn
