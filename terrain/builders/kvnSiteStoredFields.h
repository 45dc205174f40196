#ifndef KVN_SITE_STORED_FIELDS_H
#define KVN_SITE_STORED_FIELDS_H

// The fields of a record that a command keeps in the settings, as a table:
// saved under the record's section with the drawing's unit beside them, and
// loaded back brought into the drawing's unit and clamped.
#include "kvnFieldEntityUnitTransform.h"
#include "kvnTerrainCommandSupport.h"

#include "OdDbDatabase.h"
#include "IkvnDrawingUnits.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <cmath>
#include <memory>

// A field of Params kept under a name (the suffix of a settings key after its
// section, or a dictionary's key): a number (d), a choice (i) or a switch (b),
// one of them set.
template <class Params>
struct kvnStoredField
{
  const char* suffix;
  double Params::*d;
  int Params::*i;
  bool Params::*b;
};

// The field's value in params.
template <class Params>
QVariant kvnStoredValue(const Params& params, const kvnStoredField<Params>& f)
{
  if (f.d)
    return params.*f.d;
  if (f.i)
    return params.*f.i;
  return params.*f.b;
}

// The value into the field of params, read as the field's type.
template <class Params>
void kvnSetStoredValue(Params& params, const kvnStoredField<Params>& f, const QVariant& value)
{
  if (f.d)
    params.*f.d = value.toDouble();
  else if (f.i)
    params.*f.i = value.toInt();
  else
    params.*f.b = value.toBool();
}

// The fields (any range of kvnStoredField<Params>) under the section.
template <class Params, class Fields>
void kvnWriteStoredFields(QSettings& settings, const QString& section, const Params& params, const Fields& fields)
{
  for (const kvnStoredField<Params>& f : fields)
    settings.setValue(section + QLatin1String(f.suffix), kvnStoredValue(params, f));
}

// The fields into the command settings, then the drawing's unit
// ("/DisplaysUnit") the lengths are in.
template <class Params, class Fields>
void kvnSaveStoredFields(const Params& params, OdDbDatabase* db, const QString& section, const Fields& fields)
{
  std::unique_ptr<QSettings> local;
  QSettings& settings = kvnCommandSettings(local);
  kvnWriteStoredFields(settings, section, params, fields);
  settings.setValue(section + QStringLiteral("/DisplaysUnit"), int(kvnDrawingUnit(db)));
}

// What a stored number or choice that does not read gives: the field kept, or 0
// (then clamped like any other value).
enum class kvnUnreadStored
{
  keepsField,
  readsAsZero
};

// The stored fields into params; a number that is not finite keeps the field,
// one that does not read does as unread says, and so does a choice.
template <class Params, class Fields>
void kvnLoadStoredFields(QSettings& settings, const QString& section, Params& params, const Fields& fields,
                         kvnUnreadStored unread = kvnUnreadStored::keepsField)
{
  const bool zero = unread == kvnUnreadStored::readsAsZero;
  for (const kvnStoredField<Params>& f : fields)
  {
    const QString key = section + QLatin1String(f.suffix);
    bool ok = false;
    if (f.d)
    {
      // A text that does not read converts to 0.
      const double v = settings.value(key, params.*f.d).toDouble(&ok);
      if ((ok || zero) && std::isfinite(v))
        params.*f.d = v;
    }
    else if (f.i)
    {
      const int v = settings.value(key, params.*f.i).toInt(&ok);
      if (ok || zero)
        params.*f.i = v;
    }
    else
      params.*f.b = settings.value(key, params.*f.b).toBool();
  }
}

// The defaults, the stored fields brought from the unit they were saved in
// (the drawing's when none is stored), then the record's limits.
template <class Params, class Fields>
void kvnLoadStoredParams(Params& params, OdDbDatabase* db, const QString& section, const Fields& fields,
                         kvnUnreadStored unread = kvnUnreadStored::keepsField)
{
  params.setDefaults(db);
  std::unique_ptr<QSettings> local;
  QSettings& settings = kvnCommandSettings(local);
  kvnLoadStoredFields(settings, section, params, fields, unread);
  const int stored = settings.value(section + QStringLiteral("/DisplaysUnit"), int(kvnDrawingUnit(db))).toInt();
  kvnFieldEntityUnitTransform units;
  units.initConvertFromStored(db, stored);
  params.convertUnits(units);
  params.validate(db);
}

#endif
