/*
 * Drives the defaults, limits, comparison, unit conversion and filing of the fence's parameters,
 * gates and columns from tables with one row per field. Each table is built on first use, and the
 * record methods near the end hand theirs to a shared template that walks it from first row to
 * last. Row order is therefore the filed layout, and the start of the parameter table is also
 * matched by position to the settings keys, so moving or inserting a row changes how stored data
 * is read. The enumeration functions work apart from this, on text tables indexed by the
 * enumeration's value.
 */
#include "kvnFenceRecords.h"

#include "kvnFieldEntityUnitTransform.h"
#include "kvnSiteStoredFields.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// An absolute tolerance, applied to values in whatever unit the record currently holds; it does
// not scale with their size.
constexpr double kEqualTol = 1e-10;

// One field of a record: how it is filed, its default in metres (or plain),
// its limits in metres and whether a unit change converts it.
template <class R>
struct Field
{
  // The kind picks both the member pointer to use and the width in the file: the two enum and
  // integer groups all live in an int member, but are filed as 8, 16 or 32 bits.
  enum Kind
  {
    kDouble,
    kBool,
    kEnum8,
    kInt16,
    kInt32,
    kPoint
  };
  Kind kind;
  // Just one of these four pointers is set in a row, the one its kind calls for. The loops below
  // dereference it without a null check, so a kind that does not match its pointer is undefined
  // behaviour.
  double R::*d;
  bool R::*b;
  int R::*i;
  OdGePoint3d R::*p;
  // Holds the default of flags and integers too: a flag is 1.0 or 0.0, and an int fits a double
  // exactly.
  double defaultValue;
  bool metres;  // the default is a length in metres
  bool limited;
  // Metres for a double, plain numbers for an integer; read only when limited is set.
  double minimum, maximum;
  bool converts;
};

// A length with a metre default and metre limits. The value itself is kept in the drawing's unit,
// so defaulting and clamping both need the database.
template <class R>
Field<R> length(double R::*d, double def, double lo, double hi, bool converts = true)
{
  return { Field<R>::kDouble, d, nullptr, nullptr, nullptr, def, true, true, lo, hi, converts };
}
// A double that defaults to 0 and is never clamped. The caller states whether it converts, since
// angles and lengths both come through here.
template <class R>
Field<R> plainDouble(double R::*d, bool converts)
{
  return { Field<R>::kDouble, d, nullptr, nullptr, nullptr, 0.0, false, false, 0, 0, converts };
}
template <class R>
Field<R> flag(bool R::*b, bool def)
{
  return { Field<R>::kBool, nullptr, b, nullptr, nullptr, def ? 1.0 : 0.0, false, false, 0, 0, false };
}
// Limits are optional. Enumeration rows leave them out, so validate lets an out-of-range
// enumeration value stand and the text functions deal with it.
template <class R>
Field<R> integer(typename Field<R>::Kind kind, int R::*i, int def, bool limited = false, int lo = 0, int hi = 0)
{
  return { kind, nullptr, nullptr, i, nullptr, double(def), false, limited, double(lo), double(hi), false };
}
template <class R>
Field<R> point(OdGePoint3d R::*p)
{
  return { Field<R>::kPoint, nullptr, nullptr, nullptr, p, 0.0, false, false, 0, 0, true };
}

// The rails and vertical boards, in the order both records file them; the
// gate's rail height has a lower maximum than the fence's.
template <class R>
std::vector<Field<R>> railAndBoardFields(double railHeightMax)
{
  typedef Field<R> F;
  // R is spelled out in these calls because the members belong to the shared base: from
  // &R::RailWidth the compiler would deduce SFenceRailsAndBoards and produce rows of the wrong
  // type. Given R, the base member pointer converts to one of the derived record.
  return {
    length<R>(&R::RailLowerOffset, 0.3, 0.0, 2.0),
    length<R>(&R::RailUpperOffset, 0.3, 0.0, 2.0),
    integer<R>(F::kInt16, &R::RailNumbers, 4, true, 0, 50),
    integer<R>(F::kEnum8, &R::RailSectionType, SFenceParameters::kRectangular),
    length<R>(&R::RailDiameter, 0.05, 0.01, 0.4),
    length<R>(&R::RailWidth, 0.04, 0.01, 0.2),
    length<R>(&R::RailHeight, 0.08, 0.01, railHeightMax),
    integer<R>(F::kEnum8, &R::BoardVType, SFenceParameters::kBoardRectangular),
    integer<R>(F::kEnum8, &R::BoardVStyle, SFenceParameters::kSquare),
    length<R>(&R::BoardVWidth, 0.12, 0.01, 1000.0),
    length<R>(&R::BoardVTickness, 0.02, 0.01, 1000.0),
    length<R>(&R::BoardVDiameter, 0.05, 0.01, 1000.0),
    length<R>(&R::BoardVHeight, 1.3, 0.0, 2.0),
    length<R>(&R::BoardVSpacing, 0.08, 0.0, 2.0),
    // A plain 0 by default, clamped like the other lengths.
    F{ F::kDouble, &R::BoardVLowerOffset, nullptr, nullptr, nullptr, 0.0, false, true, 0.0, 2.0, true },
  };
}

// R is deduced from the first argument alone, which is what lets callers pass a braced list of
// rows as the second.
template <class R>
void append(std::vector<Field<R>>& to, const std::vector<Field<R>>& rows)
{
  to.insert(to.end(), rows.begin(), rows.end());
}

typedef Field<SFenceParameters> PF;
typedef SFenceParameters P;

// The first 36 rows are the user's settings and the last six are results of the build. A new
// setting placed among the first 36 needs its key at the same position in kSettingsKeys.
std::vector<PF> makeParameterFields()
{
  std::vector<PF> fields = {
    length(&P::Elevation, 0.0, 0.0, 10.0),
    integer<P>(PF::kEnum8, &P::BoardType, P::kVerticalBoards),
    flag(&P::AlternateBoards, true),
    flag(&P::Stepped, false),
    flag(&P::Side, false),
    flag(&P::UVScrambling, true),
    integer<P>(PF::kEnum8, &P::ColumnType, P::kRectangular),
    length(&P::ColumnDiameter, 0.1, 0.01, 0.3),
    length(&P::ColumnLenght, 0.1, 0.05, 0.4),
    length(&P::ColumnWidth, 0.1, 0.05, 0.4),
    length(&P::ColumnHeight, 1.3, 0.3, 5.0),
    length(&P::ColumnSpacing, 2.0, 0.1, 50.0),
    integer<P>(PF::kEnum8, &P::CapType, P::kCapNone),
    length(&P::CapDiameter, 0.075, 0.01, 0.4),
    length(&P::CapTickness, 0.02, 0.01, 0.4),
    length(&P::CapHeight, 0.04, 0.01, 0.2),
    length(&P::CapExtraWide, 0.01, 0.0, 0.2),
  };
  // 17 rows stand before these 15, so the shared block ends at row 32 and the four X board rows
  // that follow complete the 36 stored settings.
  append(fields, railAndBoardFields<P>(5.0));
  append(fields, {
    integer<P>(PF::kEnum8, &P::BoardXType, P::kRectangular),
    length(&P::BoardXTickness, 0.02, 0.01, 0.2),
    length(&P::BoardXDiameter, 0.05, 0.01, 0.2),
    length(&P::BoardXWidth, 0.12, 0.01, 0.4),
    plainDouble(&P::BuildHeight, true),
    plainDouble(&P::MaxStep, true),
    plainDouble(&P::TerrainLength, false),
    plainDouble(&P::SurfaceArea, false),
    integer<P>(PF::kInt32, &P::ColumnsCount, 0),
    integer<P>(PF::kInt32, &P::BoardsCount, 0),
  });
  return fields;
}

const std::vector<PF>& parameterFields()
{
  static const std::vector<PF> fields = makeParameterFields();
  return fields;
}

typedef Field<SFenceGate> GF;
typedef SFenceGate G;

std::vector<GF> makeGateFields()
{
  // Placement comes first, then the gate's own shape, then the shared rails and boards. Only Width
  // and the shared rows carry limits; station and the points convert with the unit, while
  // direction and OpeningAngle do not.
  std::vector<GF> fields = {
    flag(&G::placed, false),
    integer<G>(GF::kInt32, &G::firstLeafMesh, -1),
    integer<G>(GF::kInt32, &G::secondLeafMesh, -1),
    integer<G>(GF::kEnum8, &G::GateType, G::kDoubleLeaf),
    plainDouble(&G::station, true),
    point(&G::centre),
    point(&G::startHinge),
    point(&G::endHinge),
    point(&G::angleHandle),
    plainDouble(&G::direction, false),
    plainDouble(&G::OpeningAngle, false),
    length(&G::Width, 2.0, 0.01, 10.0),
  };
  // 0.2 is the top rail height in metres for a gate, against 5.0 for the fence, so a height copied
  // from a fence can shrink when the gate is validated.
  append(fields, railAndBoardFields<G>(0.2));
  return fields;
}

const std::vector<GF>& gateFields()
{
  static const std::vector<GF> fields = makeGateFields();
  return fields;
}

typedef Field<SFenceColumn> CF;
typedef SFenceColumn C;

// Columns offer neither setDefaults nor validate, so a new column gets its starting values from
// the initialisers in the struct.
const std::vector<CF>& columnFields()
{
  static const std::vector<CF> fields = {
    integer<C>(CF::kEnum8, &C::kind, C::kRegular),
    point(&C::position),
    plainDouble(&C::rotation, false),
    plainDouble(&C::station, true),
    plainDouble(&C::reserved, true),
    plainDouble(&C::stepExtra, true),
  };
  return fields;
}

// Overwrites every field in the table, computed ones included. Only rows marked metres go through
// the database's unit; the others take their default as it stands.
template <class R>
void setDefaultsOf(R& r, const std::vector<Field<R>>& fields, OdDbDatabase* pDb)
{
  for (const Field<R>& f : fields)
    switch (f.kind)
    {
    case Field<R>::kDouble:
      r.*f.d = f.metres ? kvnFieldEntityUnitTransform::getDefaultDistance(pDb, f.defaultValue) : f.defaultValue;
      break;
    case Field<R>::kBool:
      r.*f.b = f.defaultValue != 0.0;
      break;
    case Field<R>::kPoint:
      r.*f.p = OdGePoint3d::kOrigin;
      break;
    default:
      r.*f.i = int(f.defaultValue);
      break;
    }
}

// Clamps in place and reports nothing, so a caller that must know of a change has to compare
// before and after. With limits 0 and 50, a RailNumbers of 60 becomes 50 and -3 becomes 0.
template <class R>
void validateOf(R& r, const std::vector<Field<R>>& fields, OdDbDatabase* pDb)
{
  for (const Field<R>& f : fields)
  {
    if (!f.limited)
      continue;
    // The bounds are handed over in metres and the value in the drawing's unit, with the database
    // there to relate the two.
    if (f.kind == Field<R>::kDouble)
      kvnFieldEntityUnitTransform::ValidateDistance(pDb, r.*f.d, f.minimum, f.maximum);
    else if (f.kind != Field<R>::kBool && f.kind != Field<R>::kPoint)
      r.*f.i = std::min(std::max(r.*f.i, int(f.minimum)), int(f.maximum));
  }
}

// Stops at the first field that differs. Computed fields count as well, so two fences with the
// same settings but different build results are unequal.
template <class R>
bool isEqualOf(const R& a, const R& b, const std::vector<Field<R>>& fields)
{
  for (const Field<R>& f : fields)
    switch (f.kind)
    {
    case Field<R>::kDouble:
      // Written as a negated <= so that NaN counts as different; a plain > would let it pass as
      // equal. A record holding NaN is thus unequal even to itself.
      if (!(std::fabs(a.*f.d - b.*f.d) <= kEqualTol))
        return false;
      break;
    case Field<R>::kBool:
      if (a.*f.b != b.*f.b)
        return false;
      break;
    case Field<R>::kPoint:
      if (!(a.*f.p).isEqualTo(b.*f.p, OdGeTol(kEqualTol)))
        return false;
      break;
    default:
      if (a.*f.i != b.*f.i)
        return false;
      break;
    }
  return true;
}

// Changes only the rows marked as converting, and keeps no note of the unit. Calling it twice
// converts twice, so the caller must apply it once per unit change.
template <class R>
void convertUnitsOf(R& r, const std::vector<Field<R>>& fields, const kvnFieldEntityUnitTransform& units)
{
  for (const Field<R>& f : fields)
  {
    if (!f.converts)
      continue;
    if (f.kind == Field<R>::kDouble)
      r.*f.d = units.convertDistance(r.*f.d);
    else if (f.kind == Field<R>::kPoint)
    {
      // Each coordinate converts as a distance from the origin, so points keep their place
      // relative to one another.
      OdGePoint3d& p = r.*f.p;
      p.set(units.convertDistance(p.x), units.convertDistance(p.y), units.convertDistance(p.z));
    }
  }
}

// Writes the bare values with no count, names or version. The switch lists every kind without a
// default, so a new kind must be added here, in readOf and in filedBytesOf together.
template <class R>
void writeOf(const R& r, const std::vector<Field<R>>& fields, OdDbDwgFiler* filer)
{
  for (const Field<R>& f : fields)
    switch (f.kind)
    {
    case Field<R>::kDouble:
      filer->wrDouble(r.*f.d);
      break;
    case Field<R>::kBool:
      filer->wrBool(r.*f.b);
      break;
    case Field<R>::kEnum8:
      // Narrowed to 8 bits: the enumerators, at most 6, fit easily, but a value outside -128 to
      // 127 would not come back as it was.
      filer->wrInt8(OdInt8(r.*f.i));
      break;
    case Field<R>::kInt16:
      filer->wrInt16(OdInt16(r.*f.i));
      break;
    case Field<R>::kInt32:
      filer->wrInt32(OdInt32(r.*f.i));
      break;
    case Field<R>::kPoint:
      filer->wrPoint3d(r.*f.p);
      break;
    }
}

// Must mirror writeOf in order and width, because a mismatch in one field shifts every field after
// it. Values are stored as read, without clamping.
template <class R>
void readOf(R& r, const std::vector<Field<R>>& fields, OdDbDwgFiler* filer)
{
  for (const Field<R>& f : fields)
    switch (f.kind)
    {
    case Field<R>::kDouble:
      r.*f.d = filer->rdDouble();
      break;
    case Field<R>::kBool:
      r.*f.b = filer->rdBool();
      break;
    case Field<R>::kEnum8:
      r.*f.i = filer->rdInt8();
      break;
    case Field<R>::kInt16:
      r.*f.i = filer->rdInt16();
      break;
    case Field<R>::kInt32:
      r.*f.i = filer->rdInt32();
      break;
    case Field<R>::kPoint:
      r.*f.p = filer->rdPoint3d();
      break;
    }
}

// Adds up one record from its table, so the size follows when a row is added. A column comes to
// 63: 2 for kind, 25 for position and 4 x 9 for the doubles. A gate comes to 258, of which 108 are
// the shared rails and boards.
template <class R>
OdUInt64 filedBytesOf(const std::vector<Field<R>>& fields)
{
  // Tagged streams: a kind byte before each value.
  OdUInt64 bytes = 0;
  for (const Field<R>& f : fields)
    switch (f.kind)
    {
    case Field<R>::kDouble:
      bytes += 9;
      break;
    // One kind byte and three 8-byte coordinates.
    case Field<R>::kPoint:
      bytes += 25;
      break;
    case Field<R>::kInt32:
      bytes += 5;
      break;
    case Field<R>::kInt16:
      bytes += 3;
      break;
    // Flags and 8-bit enumerations: the kind byte and one byte of value.
    default:
      bytes += 2;
      break;
    }
  return bytes;
}

// A text table with its length, since the array's size is lost once it is held as a pointer.
struct EnumTexts
{
  const char* const* texts;
  int count;
};

// The position of a text in its table is the enumeration's value, so the order must follow the
// enumerators in the header. QT_TRANSLATE_NOOP only marks the text for translation; the lookup
// happens in toText and toValue, in the language active at that moment.
const char* const kBoardTypes[] = { QT_TRANSLATE_NOOP("QObject", "No boards"),
  QT_TRANSLATE_NOOP("QObject", "Vertical boards"), QT_TRANSLATE_NOOP("QObject", "X boards") };
const char* const kBoardStyles[] = { QT_TRANSLATE_NOOP("QObject", "Square"), QT_TRANSLATE_NOOP("QObject", "Round"),
  QT_TRANSLATE_NOOP("QObject", "Chamfer"), QT_TRANSLATE_NOOP("QObject", "Gothic"),
  QT_TRANSLATE_NOOP("QObject", "French gothic"), QT_TRANSLATE_NOOP("QObject", "Rounded fillet"),
  QT_TRANSLATE_NOOP("QObject", "Modern") };
const char* const kSectionTypes[] = { QT_TRANSLATE_NOOP("QObject", "Rectangular"),
  QT_TRANSLATE_NOOP("QObject", "Circular"), QT_TRANSLATE_NOOP("QObject", "Trunk") };
const char* const kBoardSectionTypes[] = { QT_TRANSLATE_NOOP("QObject", "Rectangular"),
  QT_TRANSLATE_NOOP("QObject", "Circular"), QT_TRANSLATE_NOOP("QObject", "Semi-circular") };
const char* const kCapTypes[] = { QT_TRANSLATE_NOOP("QObject", "None"), QT_TRANSLATE_NOOP("QObject", "Sphere"),
  QT_TRANSLATE_NOOP("QObject", "Prism"), QT_TRANSLATE_NOOP("QObject", "Pyramid"),
  QT_TRANSLATE_NOOP("QObject", "Prism pyramid"), QT_TRANSLATE_NOOP("QObject", "Prism sphere") };
const char* const kGateTypes[] = { QT_TRANSLATE_NOOP("QObject", "Left"), QT_TRANSLATE_NOOP("QObject", "Right"),
  QT_TRANSLATE_NOOP("QObject", "Double leaf") };

// The counts are written by hand and must grow with the tables, or the added texts can be neither
// shown nor recognised.
EnumTexts textsOf(kvnFenceEnum which)
{
  switch (which)
  {
  case kvnFenceEnum::BoardType:
    return { kBoardTypes, 3 };
  case kvnFenceEnum::BoardStyle:
    return { kBoardStyles, 7 };
  case kvnFenceEnum::SectionType:
    return { kSectionTypes, 3 };
  case kvnFenceEnum::BoardSectionType:
    return { kBoardSectionTypes, 3 };
  case kvnFenceEnum::CapType:
    return { kCapTypes, 6 };
  // Leaves the switch for the final return, so every path returns a table without a default label.
  case kvnFenceEnum::GateType:
    break;
  }
  return { kGateTypes, 3 };
}

OdString toText(kvnFenceEnum which, int value)
{
  const EnumTexts t = textsOf(which);
  // Keeps the index inside the table, which matters because validate does not limit enumerations
  // and a filed value may be out of range.
  if (value < 0 || value >= t.count)
    value = 0;
  return OdString::fromQString(QObject::tr(t.texts[value]));
}

// Compares with the translated texts, so a text produced under another language is not recognised
// and gives 0. If two translations were the same, the lower value would win.
int toValue(kvnFenceEnum which, const OdString& text)
{
  const EnumTexts t = textsOf(which);
  const QString given = text.toQString();
  for (int i = 0; i < t.count; ++i)
    if (given == QObject::tr(t.texts[i]))
      return i;
  return 0;
}

} // namespace

// Resets the build results to 0 along with the settings, so the counts and measures hold again
// only after a build.
void SFenceParameters::setDefaults(OdDbDatabase* pDb) { setDefaultsOf(*this, parameterFields(), pDb); }
void SFenceParameters::validate(OdDbDatabase* pDb) { validateOf(*this, parameterFields(), pDb); }
bool SFenceParameters::isEqual(const SFenceParameters& other) const
{
  return isEqualOf(*this, other, parameterFields());
}
void SFenceParameters::convertUnits(const kvnFieldEntityUnitTransform& units)
{
  convertUnitsOf(*this, parameterFields(), units);
}
// The version argument is ignored: the layout is the table's alone, and a change to it has to be
// told apart by whoever files the record.
void SFenceParameters::dwgOutFields(OdDbDwgFiler* filer, int) const { writeOf(*this, parameterFields(), filer); }
void SFenceParameters::dwgInFields(OdDbDwgFiler* filer, int) { readOf(*this, parameterFields(), filer); }

namespace {

// The settings keys of the first 36 fields, in field order.
const char* const kSettingsKeys[] = { "/Elevation", "/BoardType", "/AlternateBoards", "/Stepped", "/Side",
  "/UVScrambling", "/CoulumnType", "/ColumnDiameter", "/ColumnLenght", "/ColumnWidth", "/ColumnHeight",
  "/ColumnSpacing", "/CapType", "/CapDiameter", "/CapTickness", "/CapHeight", "/CapExtraWide", "/RailLoweroffset",
  "/RailUpperOffset", "/RailNumbers", "/RailSectionType", "/RailDiameter", "/RailWidth", "/RailHeight",
  "/BoardVType", "/BoardVStyle", "/BoardVWidth", "/BoardVTickness", "/BoardVDiameter", "/BoardVHeight",
  "/BoardVSpacing", "/BoardVLowerOffset", "/BoardXType", "/BoardXTickness", "/BoardXDiameter", "/BoardXWidth" };
// Taken from the key table, so it follows the number of keys; parameterFields must have at least
// that many rows.
constexpr size_t kSettingsFields = sizeof(kSettingsKeys) / sizeof(kSettingsKeys[0]);

// The first 36 fields under their keys.
const std::vector<kvnStoredField<SFenceParameters>>& parameterSettings()
{
  static const std::vector<kvnStoredField<SFenceParameters>> rows = [] {
    std::vector<kvnStoredField<SFenceParameters>> out;
    const std::vector<PF>& fields = parameterFields();
    // Pairs key i with field i and copies the member pointers, of which only the one for the
    // field's kind is set. Position 19, for example, joins "/RailNumbers" to the RailNumbers row.
    for (size_t i = 0; i < kSettingsFields; ++i)
      out.push_back({ kSettingsKeys[i], fields[i].d, fields[i].i, fields[i].b });
    return out;
  }();
  return rows;
}

// The remembered gate's keys and fields, in the order they are written.
const std::vector<kvnStoredField<SFenceGate>>& gateSettings()
{
  typedef SFenceGate G;
  static const std::vector<kvnStoredField<G>> rows = {
    { "/GateType", nullptr, &G::GateType, nullptr }, { "/Width", &G::Width, nullptr, nullptr },
    { "/OpeningAngle", &G::OpeningAngle, nullptr, nullptr }, { "/RailLoweroffset", &G::RailLowerOffset, nullptr, nullptr },
    { "/RailUpperOffset", &G::RailUpperOffset, nullptr, nullptr }, { "/RailNumbers", nullptr, &G::RailNumbers, nullptr },
    { "/RailSectionType", nullptr, &G::RailSectionType, nullptr }, { "/RailDiameter", &G::RailDiameter, nullptr, nullptr },
    { "/RailWidth", &G::RailWidth, nullptr, nullptr }, { "/RailHeight", &G::RailHeight, nullptr, nullptr },
    { "/BoardVType", nullptr, &G::BoardVType, nullptr }, { "/BoardVStyle", nullptr, &G::BoardVStyle, nullptr },
    { "/BoardVWidth", &G::BoardVWidth, nullptr, nullptr }, { "/BoardVTickness", &G::BoardVTickness, nullptr, nullptr },
    { "/BoardVDiameter", &G::BoardVDiameter, nullptr, nullptr }, { "/BoardVHeight", &G::BoardVHeight, nullptr, nullptr },
    { "/BoardVSpacing", &G::BoardVSpacing, nullptr, nullptr },
    { "/BoardVLowerOffset", &G::BoardVLowerOffset, nullptr, nullptr },
  };
  // Only the gate's design is listed. Its placement, station, hinges, direction and leaf meshes
  // belong to one particular fence and are not remembered.
  return rows;
}

// Kept apart from the fence's group because both use the same key names, such as "/RailWidth". The
// name is what finds settings already stored, so changing it would leave them behind.
QString gateSettingsGroup() { return QStringLiteral("kvnFanceGateParams"); }

} // namespace

QString fenceSettingsGroup() { return QStringLiteral("kvnDbFence"); }

// The computed fields are not among the rows, so build results do not reach the settings.
void SFenceParameters::saveToSettings(OdDbDatabase* pDb) const
{
  kvnSaveStoredFields(*this, pDb, fenceSettingsGroup(), parameterSettings());
}

// A stored text that does not read counts as 0, then clamped.
void SFenceParameters::loadFromSettings(OdDbDatabase* pDb)
{
  // For an enumeration, 0 is its first value and not necessarily its default: an unreadable
  // BoardType becomes kNoBoards, although the default is vertical boards.
  kvnLoadStoredParams(*this, pDb, fenceSettingsGroup(), parameterSettings(), kvnUnreadStored::readsAsZero);
}

void SFenceGate::saveToSettings(OdDbDatabase* pDb) const
{
  kvnSaveStoredFields(*this, pDb, gateSettingsGroup(), gateSettings());
}

void SFenceGate::loadFromSettings(OdDbDatabase* pDb)
{
  // Unreadable values count as 0 here too, so such a GateType becomes kLeft and not the default
  // double leaf.
  kvnLoadStoredParams(*this, pDb, gateSettingsGroup(), gateSettings(), kvnUnreadStored::readsAsZero);
}

// Also clears the placement: placed turns false, both leaf mesh indices return to -1 and the
// points go to the origin.
void SFenceGate::setDefaults(OdDbDatabase* pDb) { setDefaultsOf(*this, gateFields(), pDb); }
void SFenceGate::validate(OdDbDatabase* pDb) { validateOf(*this, gateFields(), pDb); }
bool SFenceGate::isEqual(const SFenceGate& other) const { return isEqualOf(*this, other, gateFields()); }
void SFenceGate::convertUnits(const kvnFieldEntityUnitTransform& units) { convertUnitsOf(*this, gateFields(), units); }
void SFenceGate::dwgOutFields(OdDbDwgFiler* filer, int) const { writeOf(*this, gateFields(), filer); }
void SFenceGate::dwgInFields(OdDbDwgFiler* filer, int) { readOf(*this, gateFields(), filer); }

bool SFenceColumn::isEqual(const SFenceColumn& other) const { return isEqualOf(*this, other, columnFields()); }
void SFenceColumn::convertUnits(const kvnFieldEntityUnitTransform& units)
{
  convertUnitsOf(*this, columnFields(), units);
}
void SFenceColumn::dwgOutFields(OdDbDwgFiler* filer, int) const { writeOf(*this, columnFields(), filer); }
void SFenceColumn::dwgInFields(OdDbDwgFiler* filer, int) { readOf(*this, columnFields(), filer); }

OdUInt64 fenceGateFiledBytes() { return filedBytesOf(gateFields()); }
// Lets a reader reject an impossible count before allocating: 6300 bytes left can hold at most 100
// columns of 63 bytes.
OdUInt64 fenceColumnFiledBytes() { return filedBytesOf(columnFields()); }

// Each pair below goes through the same two helpers and differs only in the enumeration. For a
// value inside the enumeration, text and back gives the same value as long as the language stays
// the same and its translations differ.
OdString boardTypeToText(int value) { return toText(kvnFenceEnum::BoardType, value); }
int textToBoardType(const OdString& text) { return toValue(kvnFenceEnum::BoardType, text); }
OdString boardStyleToText(int value) { return toText(kvnFenceEnum::BoardStyle, value); }
int textToBoardStyle(const OdString& text) { return toValue(kvnFenceEnum::BoardStyle, text); }
OdString sectionTypeToText(int value) { return toText(kvnFenceEnum::SectionType, value); }
int textToSectionType(const OdString& text) { return toValue(kvnFenceEnum::SectionType, text); }
OdString boardSectionTypeToText(int value) { return toText(kvnFenceEnum::BoardSectionType, value); }
int textToBoardSectionType(const OdString& text) { return toValue(kvnFenceEnum::BoardSectionType, text); }
OdString capTypeToText(int value) { return toText(kvnFenceEnum::CapType, value); }
int textToCapType(const OdString& text) { return toValue(kvnFenceEnum::CapType, text); }
OdString gateTypeToText(int value) { return toText(kvnFenceEnum::GateType, value); }
int textToGateType(const OdString& text) { return toValue(kvnFenceEnum::GateType, text); }

// Index i of the result is the text of value i, so a choice's position can serve directly as the
// value.
OdStringArray fenceEnumTexts(kvnFenceEnum which)
{
  const EnumTexts t = textsOf(which);
  OdStringArray out;
  for (int i = 0; i < t.count; ++i)
    out.append(toText(which, i));
  return out;
}
