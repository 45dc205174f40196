#ifndef KVN_SITE_OBJECT_PAGE_H
#define KVN_SITE_OBJECT_PAGE_H

// What the parameter pages of the lofted site objects (curb, hedge) share:
// their categories and typed properties under the page's key prefix (set by
// the caller), the settings their commands keep, and the drawing's unit.
#include "OdDbDatabase.h"
#include "CBillOfMaterials.h"
#include "IkvnApplication.h"
#include "OdPropContext.h"
#include "kvnFieldEntityUnitTransform.h"

#include <QSettings>

#include <cmath>
#include <cstddef>
#include <memory>

namespace kvn {
namespace siteobjects {

const OdChar kPageKeyLetter = L'0';

OdString pageKey(const char* name);
OdPropContext pageCategory(OdPropContext& parent, const char* name, const char* label);
void pageProperty(OdPropContext& parent, const char* name, const char* label, const OdVariant& value,
                  const char* type);
// The application's settings; a local object when there is no application.
QSettings& pageSettings(std::unique_ptr<QSettings>& local);
// The bill-of-materials page: its id, the show switch ("BOM_SHOW") and the rows under the prefix.
void writeBomPage(const CBillOfMaterials& bom, OdDbDatabase* db, const OdString& prefix, OdPropContext& root);
bool isBomShowKey(const OdString& path);
// A length typed on a page, in the drawing's format: false without a drawing
// or when the text does not read.
bool unformatLength(OdDbDatabase* db, const OdString& value, double& length);

// A field of Params the command keeps in the settings under its section and
// the suffix: a number (d), a choice (i) or a switch (b), one of them set.
template <class Params>
struct StoredField
{
  const char* suffix;
  double Params::*d;
  OdInt32 Params::*i;
  bool Params::*b;
};

// The fields, then the drawing's unit ("/DisplaysUnit") the lengths are in.
template <class Params, std::size_t N>
void saveStoredFields(const Params& params, OdDbDatabase* db, const QString& section,
                      const StoredField<Params> (&fields)[N])
{
  std::unique_ptr<QSettings> local;
  QSettings& settings = pageSettings(local);
  for (const StoredField<Params>& f : fields)
  {
    const QString key = section + QLatin1String(f.suffix);
    if (f.d)
      settings.setValue(key, params.*f.d);
    else if (f.i)
      settings.setValue(key, int(params.*f.i));
    else
      settings.setValue(key, params.*f.b);
  }
  settings.setValue(section + QStringLiteral("/DisplaysUnit"), int(kvnDrawingUnit(db)));
}

// The stored fields into params; a number that does not read or is not finite,
// and a choice that does not read, keep the field.
template <class Params, std::size_t N>
void loadStoredFields(QSettings& settings, const QString& section, Params& params,
                      const StoredField<Params> (&fields)[N])
{
  for (const StoredField<Params>& f : fields)
  {
    const QString key = section + QLatin1String(f.suffix);
    bool ok = false;
    if (f.d)
    {
      const double v = settings.value(key, params.*f.d).toDouble(&ok);
      if (ok && std::isfinite(v))
        params.*f.d = v;
    }
    else if (f.i)
    {
      const int v = settings.value(key, int(params.*f.i)).toInt(&ok);
      if (ok)
        params.*f.i = v;
    }
    else
      params.*f.b = settings.value(key, params.*f.b).toBool();
  }
}

// The defaults, the stored fields brought from the unit they were saved in
// (the drawing's when none is stored), then the record's limits.
template <class Params, std::size_t N>
void loadStoredParams(Params& params, OdDbDatabase* db, const QString& section, const StoredField<Params> (&fields)[N])
{
  params.setDefaults(db);
  std::unique_ptr<QSettings> local;
  QSettings& settings = pageSettings(local);
  loadStoredFields(settings, section, params, fields);
  const int stored = settings.value(section + QStringLiteral("/DisplaysUnit"), int(kvnDrawingUnit(db))).toInt();
  kvnFieldEntityUnitTransform units;
  units.initConvertFromStored(db, stored);
  params.convertUnits(units);
  params.validate(db);
}

} // namespace siteobjects
} // namespace kvn

#endif
