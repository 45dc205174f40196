/*
 * Holds the choices for creating a group and moves them between a struct and the application
 * settings. The constructor fills in translated defaults, loading replaces them with stored values
 * and repairs those out of range, and saving writes all three fields back under the same keys.
 */
#include "kvnGroupOptions.h"

#include "kvnOptionKeys.h"

#include <QObject>
#include <QSettings>

namespace kvn {
namespace groups {

namespace {

QString keyOf(const char* name)
{
  return groupCreateKeyRoot().toQString() + QLatin1Char('/') + QLatin1String(name);
}

OdString defaultName() { return OdString::fromQString(QObject::tr("Group")); }

} // namespace

OdString groupCreateKeyRoot() { return utils::prop::makeDialogKeyPrefix(OD_T("_group_create_func_20221215_1048")); }

GroupCreateOptions::GroupCreateOptions()
  : name(defaultName()), description(OdString::fromQString(QObject::tr("None")))
{
}

bool GroupCreateOptions::load(QSettings* settings)
{
  if (!settings)
    return false;
  bool ok = false;
  const int method = settings->value(keyOf("doCreateBy"), doCreateBy).toInt(&ok);
  // A stored 7 or a text that is no number ends as 1. A missing key keeps the current value, which
  // passes the same test.
  doCreateBy = ok && (method == 0 || method == 1) ? method : 1;
  name = OdString::fromQString(settings->value(keyOf("name"), name.toQString()).toString());
  if (name.isEmpty())
    name = defaultName();
  description = OdString::fromQString(settings->value(keyOf("description"), description.toQString()).toString());
  return true;
}

bool GroupCreateOptions::save(QSettings* settings) const
{
  if (!settings)
    return false;
  settings->setValue(keyOf("doCreateBy"), doCreateBy);
  settings->setValue(keyOf("name"), name.toQString());
  settings->setValue(keyOf("description"), description.toQString());
  return true;
}

} // namespace groups
} // namespace kvn
