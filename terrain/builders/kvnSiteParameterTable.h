#ifndef KVN_SITE_PARAMETER_TABLE_H
#define KVN_SITE_PARAMETER_TABLE_H

// A site kind's parameters declared once: one row per parameter, in the order
// the record files them, giving its name (the dictionary's key, and the
// page's unless it has one of its own), how it is filed, what it measures, its
// default, the record version that added it, its page row, its settings key
// and its range. The filing, the dictionary, the page, the settings and the
// ranges are made from it.
// Beside it, the named rows of a kind's bill of materials.
#include "CBillOfMaterials.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnPropEditRefusal.h"
#include "kvnSiteDictionary.h"
#include "kvnSiteStoredFields.h"
#include "kvnTerrainCommandSupport.h"
#include "kvnTerrainPages.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdPropContext.h"
#include "OdVariant.h"
#include "IkvnDrawingUnits.h"

#include <QMap>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

// How a row is filed; "elsewhere" marks the place where the record files
// fields that are not parameters, "spare" a Double filed as 0 and not read.
enum class kvnParamFiled
{
  real,
  int8,
  int16,
  int32,
  boolean,
  uint8,
  elsewhere,
  spare
};

// What a row's value is: a length in drawing units (defaults and ranges in
// metres), a plain number (a percentage), an angle in radians, a choice shown
// as a combo, a switch, or a count per area (defaults per square metre, shown
// as a plain number).
enum class kvnParamUnit
{
  length,
  number,
  angle,
  choice,
  flag,
  perArea
};

template <class Params>
struct kvnSiteParameter
{
  const char* name = nullptr;
  kvnParamFiled filed = kvnParamFiled::real;
  kvnParamUnit unit = kvnParamUnit::length;
  double Params::*real = nullptr;
  OdInt32 Params::*choice = nullptr;
  bool Params::*flag = nullptr;
  // The default (metres for a length); without one, the defaults keep the field.
  bool hasDefault = true;
  double byDefault = 0.0;
  // An older record than since does not file the row and gives before, or
  // leaves the field as it was.
  int since = 0;
  double before = 0.0;
  bool olderKeeps = false;
  // The page row (-1: not on the page), its label (marked for QObject::tr),
  // its key when not the name; an optional row is left off a page asked without them.
  int pageRow = -1;
  const char* label = nullptr;
  const char* pageKey = nullptr;
  bool pageOptional = false;
  // A length the page shows as a plain number.
  bool pageNumber = false;
  // A length the kind derives from others: not converted between units.
  bool derivedLength = false;
  // A choice given as no number keeps its field (else it reads as 0).
  bool unreadKeeps = false;
  // A choice's text and back, and its texts in the palette's order.
  OdString (*choiceText)(int) = nullptr;
  int (*choiceOf)(const OdString&) = nullptr;
  OdStringArray (*choices)() = nullptr;
  // In the parameters dictionary; taken there as QVariant converts any value
  // (a text that is no number as 0) when asGiven.
  bool published = false;
  bool asGiven = false;
  // The settings key after the section (nullptr: not stored).
  const char* stored = nullptr;
  // The range in metres, clamped when low <= high.
  double low = 1.0;
  double high = 0.0;

  constexpr kvnSiteParameter defaults(double v) const { auto r = *this; r.byDefault = v; return r; }
  constexpr kvnSiteParameter keptByDefaults() const { auto r = *this; r.hasDefault = false; return r; }
  constexpr kvnSiteParameter sinceVersion(int v, double older) const
  {
    auto r = *this;
    r.since = v;
    r.before = older;
    return r;
  }
  constexpr kvnSiteParameter sinceVersionKept(int v) const
  {
    auto r = *this;
    r.since = v;
    r.olderKeeps = true;
    return r;
  }
  constexpr kvnSiteParameter page(int row, const char* text) const
  {
    auto r = *this;
    r.pageRow = row;
    r.label = text;
    return r;
  }
  // The record files the field in a place of its own, not at the row.
  constexpr kvnSiteParameter filedByRecord() const { auto r = *this; r.filed = kvnParamFiled::elsewhere; return r; }
  constexpr kvnSiteParameter pageAs(const char* key) const { auto r = *this; r.pageKey = key; return r; }
  constexpr kvnSiteParameter derivedByKind() const { auto r = *this; r.derivedLength = true; return r; }
  constexpr kvnSiteParameter pageShowsNumber() const { auto r = *this; r.pageNumber = true; return r; }
  constexpr kvnSiteParameter keptWhenUnread() const { auto r = *this; r.unreadKeeps = true; return r; }
  constexpr kvnSiteParameter optionalOnPage() const { auto r = *this; r.pageOptional = true; return r; }
  constexpr kvnSiteParameter publish() const { auto r = *this; r.published = true; return r; }
  constexpr kvnSiteParameter publishAsGiven() const { auto r = publish(); r.asGiven = true; return r; }
  constexpr kvnSiteParameter store(const char* key) const { auto r = *this; r.stored = key; return r; }
  constexpr kvnSiteParameter range(double lo, double hi) const
  {
    auto r = *this;
    r.low = lo;
    r.high = hi;
    return r;
  }
  constexpr kvnSiteParameter texts(OdString (*text)(int), int (*of)(const OdString&), OdStringArray (*all)()) const
  {
    auto r = *this;
    r.choiceText = text;
    r.choiceOf = of;
    r.choices = all;
    return r;
  }

  static constexpr kvnSiteParameter length(const char* name, double Params::*field)
  {
    kvnSiteParameter r;
    r.name = name;
    r.real = field;
    return r;
  }
  // A plain number filed as a Double, not converted between units.
  static constexpr kvnSiteParameter number(const char* name, double Params::*field)
  {
    kvnSiteParameter r = length(name, field);
    r.unit = kvnParamUnit::number;
    return r;
  }
  // An angle in radians filed as a Double, not converted between units.
  static constexpr kvnSiteParameter angle(const char* name, double Params::*field)
  {
    kvnSiteParameter r = length(name, field);
    r.unit = kvnParamUnit::angle;
    return r;
  }
  // A count per area filed as a Double, converted by the square of the length factor.
  static constexpr kvnSiteParameter perArea(const char* name, double Params::*field)
  {
    kvnSiteParameter r = length(name, field);
    r.unit = kvnParamUnit::perArea;
    return r;
  }
  // A choice filed as an Int8.
  static constexpr kvnSiteParameter choice8(const char* name, OdInt32 Params::*field)
  {
    kvnSiteParameter r = choice16(name, field);
    r.filed = kvnParamFiled::int8;
    return r;
  }
  // A choice filed as an Int32.
  static constexpr kvnSiteParameter choice32(const char* name, OdInt32 Params::*field)
  {
    kvnSiteParameter r = choice16(name, field);
    r.filed = kvnParamFiled::int32;
    return r;
  }
  // A choice filed as an Int16.
  static constexpr kvnSiteParameter choice16(const char* name, OdInt32 Params::*field)
  {
    kvnSiteParameter r;
    r.name = name;
    r.filed = kvnParamFiled::int16;
    r.unit = kvnParamUnit::choice;
    r.choice = field;
    return r;
  }
  // A choice filed as a UInt8.
  static constexpr kvnSiteParameter choiceU8(const char* name, OdInt32 Params::*field)
  {
    kvnSiteParameter r = choice16(name, field);
    r.filed = kvnParamFiled::uint8;
    return r;
  }
  // A count filed as an Int32 (no page row of its own).
  static constexpr kvnSiteParameter count(const char* name, OdInt32 Params::*field)
  {
    kvnSiteParameter r = choice16(name, field);
    r.filed = kvnParamFiled::int32;
    r.unit = kvnParamUnit::number;
    return r;
  }
  static constexpr kvnSiteParameter boolean(const char* name, bool Params::*field)
  {
    kvnSiteParameter r;
    r.name = name;
    r.filed = kvnParamFiled::boolean;
    r.unit = kvnParamUnit::flag;
    r.flag = field;
    return r;
  }
  static constexpr kvnSiteParameter elsewhere(const char* name)
  {
    kvnSiteParameter r;
    r.name = name;
    r.filed = kvnParamFiled::elsewhere;
    return r;
  }
  static constexpr kvnSiteParameter spare(const char* name)
  {
    kvnSiteParameter r;
    r.name = name;
    r.filed = kvnParamFiled::spare;
    r.hasDefault = false;
    return r;
  }

  bool isLength() const { return real && unit == kvnParamUnit::length && !derivedLength; }
  const char* pageName() const { return pageKey ? pageKey : name; }
  QVariant value(const Params& p) const
  {
    if (flag)
      return QVariant(p.*flag);
    if (choice)
      return QVariant(int(p.*choice));
    return real ? QVariant(p.*real) : QVariant();
  }
  // A choice's value as v gives it: false, the field kept, when the row keeps
  // unread choices and v is no number.
  bool takeChoice(Params& p, const QVariant& v) const
  {
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok && unreadKeeps)
      return false;
    p.*choice = n;
    return true;
  }
};

// The rows in the filed order; other() files what the record keeps elsewhere
// at its row.
template <class Params, class Table, class Other>
void kvnWriteParameters(OdDbDwgFiler* filer, const Params& p, const Table& table, Other other)
{
  for (const kvnSiteParameter<Params>& r : table)
    switch (r.filed)
    {
    case kvnParamFiled::real: filer->wrDouble(p.*r.real); break;
    case kvnParamFiled::int8: filer->wrInt8(OdInt8(p.*r.choice)); break;
    case kvnParamFiled::int16: filer->wrInt16(OdInt16(p.*r.choice)); break;
    case kvnParamFiled::int32: filer->wrInt32(p.*r.choice); break;
    case kvnParamFiled::boolean: filer->wrBool(p.*r.flag); break;
    case kvnParamFiled::uint8: filer->wrUInt8(OdUInt8(p.*r.choice)); break;
    case kvnParamFiled::elsewhere: other(r); break;
    case kvnParamFiled::spare: filer->wrDouble(0.0); break;
    }
}

// A table without fields filed elsewhere.
template <class Params, class Table>
void kvnWriteParameters(OdDbDwgFiler* filer, const Params& p, const Table& table)
{
  kvnWriteParameters(filer, p, table, [](const kvnSiteParameter<Params>&) {});
}

// The rows a record of the version files, read in their order; the others
// take the value an older record gives. other() reads what the record keeps
// elsewhere at its row; when it returns a bool, false ends the read there.
template <class Params, class Table, class Other>
void kvnReadParameters(OdDbDwgFiler* filer, int version, Params& p, const Table& table, Other other)
{
  for (const kvnSiteParameter<Params>& r : table)
  {
    const bool filed = version >= r.since;
    if (!filed && r.olderKeeps)
      continue;
    switch (r.filed)
    {
    case kvnParamFiled::real: p.*r.real = filed ? filer->rdDouble() : r.before; break;
    case kvnParamFiled::int8: p.*r.choice = filed ? filer->rdInt8() : OdInt32(r.before); break;
    case kvnParamFiled::int16: p.*r.choice = filed ? filer->rdInt16() : OdInt32(r.before); break;
    case kvnParamFiled::int32: p.*r.choice = filed ? filer->rdInt32() : OdInt32(r.before); break;
    case kvnParamFiled::boolean: p.*r.flag = filed ? filer->rdBool() : r.before != 0.0; break;
    case kvnParamFiled::uint8: p.*r.choice = filed ? filer->rdUInt8() : OdInt32(r.before); break;
    case kvnParamFiled::spare:
      if (filed)
        filer->rdDouble();
      break;
    case kvnParamFiled::elsewhere:
      if constexpr (std::is_same<decltype(other(r)), bool>::value)
      {
        if (!other(r))
          return;
      }
      else
        other(r);
      break;
    }
  }
}

template <class Params, class Table>
void kvnReadParameters(OdDbDwgFiler* filer, int version, Params& p, const Table& table)
{
  kvnReadParameters(filer, version, p, table, [](const kvnSiteParameter<Params>&) {});
}

// The defaults, lengths in the drawing's unit; rows without one keep their field.
template <class Params, class Table>
void kvnSetParameterDefaults(OdDbDatabase* db, Params& p, const Table& table)
{
  for (const kvnSiteParameter<Params>& r : table)
  {
    if (!r.hasDefault || r.filed == kvnParamFiled::elsewhere || r.filed == kvnParamFiled::spare)
      continue;
    if (r.real && r.unit == kvnParamUnit::length)
      p.*r.real = kvnFieldEntityUnitTransform::getDefaultDistance(db, r.byDefault);
    else if (r.real && r.unit == kvnParamUnit::perArea)
    {
      const double perMetre = kvnFieldEntityUnitTransform::getDefaultDistance(db, 1.0);
      p.*r.real = r.byDefault / (perMetre * perMetre);
    }
    else if (r.real)
      p.*r.real = r.byDefault;
    else if (r.flag)
      p.*r.flag = r.byDefault != 0.0;
    else
      p.*r.choice = OdInt32(r.byDefault);
  }
}

// The published rows into the dictionary.
template <class Params, class Table>
void kvnPutParameters(QMap<QString, QVariant>& dictionary, const Params& p, const Table& table)
{
  for (const kvnSiteParameter<Params>& r : table)
    if (r.published)
      dictionary.insert(QString::fromLatin1(r.name), r.value(p));
}

// The published rows the dictionary holds: a choice as its number, a switch
// as kvnTakeDictionaryFlag reads it, a length only when it is a finite number
// (else the field stays); a row published as given as QVariant converts it.
template <class Params, class Table>
void kvnTakeParameters(const QMap<QString, QVariant>& dictionary, Params& p, const Table& table)
{
  for (const kvnSiteParameter<Params>& r : table)
  {
    if (!r.published)
      continue;
    const auto it = dictionary.constFind(QLatin1String(r.name));
    if (it == dictionary.constEnd())
      continue;
    if (r.asGiven && r.choice)
      p.*r.choice = it->toInt();
    else if (r.asGiven && r.flag)
      p.*r.flag = it->toBool();
    else if (r.asGiven)
      p.*r.real = it->toDouble();
    else if (r.choice)
      r.takeChoice(p, *it);
    else if (r.flag)
      kvnTakeDictionaryFlag(dictionary, r.name, p.*r.flag);
    else
      kvnTakeDictionaryDistance(dictionary, r.name, p.*r.real);
  }
}

// The page rows in their order.
template <class Params, class Table>
std::vector<const kvnSiteParameter<Params>*> kvnPageRows(const Table& table)
{
  std::vector<const kvnSiteParameter<Params>*> rows;
  for (const kvnSiteParameter<Params>& r : table)
    if (r.pageRow >= 0)
      rows.push_back(&r);
  std::sort(rows.begin(), rows.end(), [](auto a, auto b) { return a->pageRow < b->pageRow; });
  return rows;
}

// A row's page type: lengths as distances, numbers as doubles, choices as
// combos, switches as bools; and its value there.
template <class Params>
const char* kvnParameterPageType(const kvnSiteParameter<Params>& r)
{
  if (r.flag)
    return "bool";
  if (r.choice)
    return "combo";
  if (r.unit == kvnParamUnit::angle)
    return "angle";
  return r.unit == kvnParamUnit::number || r.unit == kvnParamUnit::perArea || r.pageNumber ? "double" : "distance";
}

template <class Params>
OdVariant kvnParameterPageValue(const kvnSiteParameter<Params>& r, const Params& p)
{
  if (r.flag)
    return OdVariant(p.*r.flag);
  if (r.choice)
    return OdVariant(r.choiceText(int(p.*r.choice)));
  return OdVariant(p.*r.real);
}

// The page rows into the category, each keyed by its page name.
template <class Params, class Table>
void kvnWriteParameterPage(OdPropContext& category, const Params& p, const Table& table, bool withoutOptional)
{
  for (const kvnSiteParameter<Params>* r : kvnPageRows<Params>(table))
  {
    if (withoutOptional && r->pageOptional)
      continue;
    const OdString type = OdString::fromQString(QLatin1String(kvnParameterPageType(*r)));
    OdPropContext row = category.addProperty(
      OdString::fromQString(QLatin1String(r->pageName())),
      OdPropContext::valueToString(category.source(), kvnParameterPageValue(*r, p), type), type);
    row.setVisibleName(OdString::fromQString(QObject::tr(r->label)));
  }
}

// The page row of the path prefix + name: a choice from its text, a switch
// as the page gives it, a length read in the drawing's unit, a number as
// typed. Null when no row has the path; taken tells whether the value was
// read (a length or number that does not read leaves the field).
template <class Params, class Table>
const kvnSiteParameter<Params>* kvnEditParameterPage(OdDbDatabase* db, const OdString& prefix, const OdString& path,
                                                     const OdString& value, Params& p, const Table& table,
                                                     bool& taken)
{
  for (const kvnSiteParameter<Params>& r : table)
  {
    if (r.pageRow < 0 || path != prefix + OdString::fromQString(QLatin1String(r.pageName())))
      continue;
    if (r.choice)
    {
      p.*r.choice = r.choiceOf(value);
      taken = true;
    }
    else if (r.flag)
    {
      p.*r.flag = kvnPageSwitchValue(value);
      taken = true;
    }
    else if (r.unit == kvnParamUnit::angle)
      taken = kvnReadDrawingAngle(db, value, p.*r.real);
    else if (r.unit == kvnParamUnit::number)
    {
      bool ok = false;
      const double v = value.toQString().trimmed().toDouble(&ok);
      taken = ok && std::isfinite(v);
      if (taken)
        p.*r.real = v;
    }
    else
      taken = kvnReadDrawingLength(db, value, p.*r.real);
    // Text that is no number says so, in the row's name.
    if (!taken)
      kvnRefusePropertyEdit(QObject::tr("\"%1\" is refused for %2: it is no number.")
                              .arg(value.toQString().trimmed(), QObject::tr(r.label ? r.label : r.name)));
    return &r;
  }
  return nullptr;
}

// The page row of the name (its page key), null when none.
template <class Params, class Table>
const kvnSiteParameter<Params>* kvnPageParameter(const Table& table, const QString& name)
{
  for (const kvnSiteParameter<Params>& r : table)
    if (r.pageRow >= 0 && name == QLatin1String(r.pageName()))
      return &r;
  return nullptr;
}

// The choices of the path's combo row; false when the path names none.
template <class Params, class Table>
bool kvnParameterChoices(const OdString& prefix, const OdString& path, const Table& table, OdStringArray& values)
{
  for (const kvnSiteParameter<Params>& r : table)
    if (r.choices && path == prefix + OdString::fromQString(QLatin1String(r.pageName())))
    {
      values = r.choices();
      return true;
    }
  return false;
}

// The stored rows under the section of the settings.
template <class Params, class Table>
void kvnWriteParameterSettings(QSettings& settings, const QString& section, const Params& p, const Table& table)
{
  for (const kvnSiteParameter<Params>& r : table)
    if (r.stored)
      settings.setValue(section + QLatin1String(r.stored), r.value(p));
}

// The stored rows under the section into p: a choice or switch as it reads,
// a number only when it is a finite one; a number or choice that does not
// read as unread says.
template <class Params, class Table>
void kvnReadParameterSettings(QSettings& settings, const QString& section, Params& p, const Table& table,
                              kvnUnreadStored unread = kvnUnreadStored::keepsField)
{
  const bool zero = unread == kvnUnreadStored::readsAsZero;
  for (const kvnSiteParameter<Params>& r : table)
  {
    if (!r.stored)
      continue;
    const QString key = section + QLatin1String(r.stored);
    bool ok = false;
    if (r.choice)
    {
      const int v = settings.value(key, int(p.*r.choice)).toInt(&ok);
      if (ok || zero || !r.unreadKeeps)
        p.*r.choice = v;
      continue;
    }
    if (r.flag)
    {
      p.*r.flag = settings.value(key, p.*r.flag).toBool();
      continue;
    }
    const double v = settings.value(key, p.*r.real).toDouble(&ok);
    if ((ok || zero) && std::isfinite(v))
      p.*r.real = v;
  }
}

// The stored rows into the command settings, then the drawing's unit ("/DisplaysUnit").
template <class Params, class Table>
void kvnSaveParameters(OdDbDatabase* db, const QString& section, const Params& p, const Table& table)
{
  std::unique_ptr<QSettings> local;
  QSettings& settings = kvnCommandSettings(local);
  kvnWriteParameterSettings(settings, section, p, table);
  settings.setValue(section + QStringLiteral("/DisplaysUnit"), int(kvnDrawingUnit(db)));
}

// The stored rows from the command settings, then brought from the unit they were stored in.
template <class Params, class Table>
void kvnLoadParameters(OdDbDatabase* db, const QString& section, Params& p, const Table& table)
{
  std::unique_ptr<QSettings> local;
  QSettings& settings = kvnCommandSettings(local);
  kvnReadParameterSettings(settings, section, p, table);
  const int unit = settings.value(section + QStringLiteral("/DisplaysUnit"), int(kvnDrawingUnit(db))).toInt();
  kvnFieldEntityUnitTransform convert;
  convert.initConvertFromStored(db, unit);
  p.convertUnits(convert);
}

// Every length with a range clamped to it.
template <class Params, class Table>
void kvnClampParameters(OdDbDatabase* db, Params& p, const Table& table)
{
  for (const kvnSiteParameter<Params>& r : table)
    if (r.real && r.low <= r.high)
      kvnFieldEntityUnitTransform::ValidateDistance(db, p.*r.real, r.low, r.high);
}

// The first row with a range whose value changed from before to after and
// lies outside its range (in the drawing's unit) or is no finite number; null
// when every changed value may be used.
template <class Params, class Table>
const kvnSiteParameter<Params>* kvnChangedOutOfRange(OdDbDatabase* db, const Params& before, const Params& after,
                                                      const Table& table)
{
  const double unit = kvnFieldEntityUnitTransform::getDefaultDistance(db, 1.0);
  for (const kvnSiteParameter<Params>& r : table)
  {
    if (!r.real || !(r.low <= r.high) || after.*r.real == before.*r.real)
      continue;
    const double v = after.*r.real;
    const double scale = r.isLength() ? unit : 1.0;
    if (!std::isfinite(v) || v < r.low * scale || v > r.high * scale)
      return &r;
  }
  return nullptr;
}

// The refusal of a value typed for a row with a range, said in the user's
// words: the text as typed, the row's name, and the range in the drawing's
// unit. Always false.
template <class Params>
bool kvnRefuseOutOfRange(OdDbDatabase* db, const kvnSiteParameter<Params>& row, const OdString& typed)
{
  const bool length = row.isLength();
  const double scale = length ? kvnFieldEntityUnitTransform::getDefaultDistance(db, 1.0) : 1.0;
  const QString unit = length ? kvnFieldEntityUnitTransform::getDistanceSuffix(db, 0).toQString() : QString();
  const QString name = QObject::tr(row.label ? row.label : row.name);
  return kvnRefusePropertyEdit(QObject::tr("\"%1\" is refused for %2: it must be a number from %3 to %4%5.")
                                 .arg(typed.toQString().trimmed(), name)
                                 .arg(row.low * scale)
                                 .arg(row.high * scale)
                                 .arg(unit.isEmpty() ? QString() : QStringLiteral(" ") + unit));
}

// Every length, and count per area, of the table converted once.
template <class Params, class Table>
void kvnConvertParameterLengths(const kvnFieldEntityUnitTransform& units, Params& p, const Table& table)
{
  for (const kvnSiteParameter<Params>& r : table)
    if (r.isLength())
      p.*r.real = units.convertDistance(p.*r.real);
    else if (r.real && r.unit == kvnParamUnit::perArea)
      p.*r.real = units.convertDensity(p.*r.real);
}

// A row of a kind's bill of materials: its name (marked for QObject::tr) and
// the kind of quantity it measures.
struct kvnSiteBomRow
{
  const char* name;
  BomUnitKind unit;
};

// The rows into the bill, each with its value (values[i] for rows[i]).
template <std::size_t N>
void kvnAddBomRows(CBillOfMaterials& bom, const kvnSiteBomRow (&rows)[N], const double (&values)[N])
{
  for (std::size_t i = 0; i < N; ++i)
    bom.addRow(OdString::fromQString(QObject::tr(rows[i].name)), rows[i].unit, values[i]);
}

#endif
