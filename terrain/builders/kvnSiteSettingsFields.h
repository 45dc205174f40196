#ifndef KVN_SITE_SETTINGS_FIELDS_H
#define KVN_SITE_SETTINGS_FIELDS_H

// Parameter fields kept in the settings, one key a field below the section
// ("Section/Suffix"): a table of rows written and read in one loop. A stored
// number that does not read, or is not finite, keeps the field.
#include <QSettings>
#include <QString>
#include <QVariant>

#include <cmath>
#include <cstddef>

template <class Params, class T>
struct kvnSettingsField
{
  const char* suffix;
  T Params::*field;
};

inline void kvnReadSettingValue(const QVariant& stored, double& value)
{
  bool ok = false;
  const double v = stored.toDouble(&ok);
  if (ok && std::isfinite(v))
    value = v;
}

inline void kvnReadSettingValue(const QVariant& stored, bool& value) { value = stored.toBool(); }

template <class Params, class T, std::size_t N>
void kvnSaveSettingsFields(QSettings& settings, const QString& section, const Params& params,
                           const kvnSettingsField<Params, T> (&fields)[N])
{
  for (const kvnSettingsField<Params, T>& f : fields)
    settings.setValue(section + QString::fromLatin1(f.suffix), params.*f.field);
}

template <class Params, class T, std::size_t N>
void kvnLoadSettingsFields(const QSettings& settings, const QString& section, Params& params,
                           const kvnSettingsField<Params, T> (&fields)[N])
{
  for (const kvnSettingsField<Params, T>& f : fields)
    kvnReadSettingValue(settings.value(section + QString::fromLatin1(f.suffix), params.*f.field), params.*f.field);
}

#endif
