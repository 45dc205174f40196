#include "kvnModifyOptions.h"

#include "kvnEditOptionsGroup.h"
#include "kvnModifyKeys.h"

#include "OdRxClass.h"

#include <QObject>
#include <QSettings>

namespace kvn {
namespace drafttools {

namespace {

void readDouble(QSettings& s, const QString& prefix, const char* name, double& field)
{
  field = s.value(prefix + QLatin1String(name), field).toDouble();
}

void readInt(QSettings& s, const QString& prefix, const char* name, int& field)
{
  field = s.value(prefix + QLatin1String(name), field).toInt();
}

void readBool(QSettings& s, const QString& prefix, const char* name, bool& field)
{
  field = s.value(prefix + QLatin1String(name), field).toBool();
}

void repairLength(double& field, double fallback)
{
  if (!isLengthInRange(field))
    field = fallback;
}

void write(QSettings& s, const QString& prefix, const char* name, const QVariant& value)
{
  s.setValue(prefix + QLatin1String(name), value);
}

} // namespace

namespace chamfer {

bool Options::load(QSettings* settings)
{
  if (!settings)
    return false;
  const QString& p = settingsPrefix();
  const Options defaults;
  readDouble(*settings, p, "length", length);
  readDouble(*settings, p, "lengths.first", lengths.first);
  readDouble(*settings, p, "lengths.second", lengths.second);
  readDouble(*settings, p, "angleAndLength.first", angleAndLength.first);
  readDouble(*settings, p, "angleAndLength.second", angleAndLength.second);
  readInt(*settings, p, "method", method);
  readInt(*settings, p, "option", option);
  repairLength(length, defaults.length);
  repairLength(lengths.first, defaults.lengths.first);
  repairLength(lengths.second, defaults.lengths.second);
  if (!isAngleInRange(angleAndLength.first))
    angleAndLength.first = defaults.angleAndLength.first;
  repairLength(angleAndLength.second, defaults.angleAndLength.second);
  // Only two lines, in any of the four forms, are carried out.
  if (method != 0)
    method = 0;
  if (option < 0 || option > 3)
    option = 0;
  return true;
}

bool Options::save(QSettings* settings) const
{
  if (!settings)
    return false;
  const QString& p = settingsPrefix();
  write(*settings, p, "length", length);
  write(*settings, p, "lengths.first", lengths.first);
  write(*settings, p, "lengths.second", lengths.second);
  write(*settings, p, "angleAndLength.first", angleAndLength.first);
  write(*settings, p, "angleAndLength.second", angleAndLength.second);
  write(*settings, p, "method", method);
  write(*settings, p, "option", option);
  return true;
}

} // namespace chamfer

namespace fillet {

bool Options::load(QSettings* settings)
{
  if (!settings)
    return false;
  const QString& p = settingsPrefix();
  readDouble(*settings, p, "radius", radius);
  readInt(*settings, p, "method", method);
  readBool(*settings, p, "doFlip", doFlip);
  repairLength(radius, Options().radius);
  if (method != 0)
    method = 0;
  return true;
}

bool Options::save(QSettings* settings) const
{
  if (!settings)
    return false;
  const QString& p = settingsPrefix();
  write(*settings, p, "radius", radius);
  write(*settings, p, "method", method);
  write(*settings, p, "doFlip", doFlip);
  return true;
}

} // namespace fillet

namespace trim {

bool Options::load(QSettings* settings)
{
  if (!settings)
    return false;
  const QString& p = settingsPrefix();
  readBool(*settings, p, "doBreak", doBreak);
  readBool(*settings, p, "doInside", doInside);
  readInt(*settings, p, "method", method);
  readInt(*settings, p, "option", option);
  if (method != 0)
    method = 0;
  if (option != 0)
    option = 0;
  return true;
}

bool Options::save(QSettings* settings) const
{
  if (!settings)
    return false;
  const QString& p = settingsPrefix();
  write(*settings, p, "doBreak", doBreak);
  write(*settings, p, "doInside", doInside);
  write(*settings, p, "method", method);
  write(*settings, p, "option", option);
  return true;
}

} // namespace trim


namespace {

OdString traitsGroup(const OdDbEntity* entity, const OdString& prefix)
{
  return entity ? entity->isA()->name() : prefix;
}

} // namespace

void loadEntityTraits(OdDbDatabasePtr pDb, const OdDbEntity* entity, bool& multiInsert, const OdString& prefix)
{
  loadEditOptionsSettings(pDb, multiInsert, traitsGroup(entity, prefix));
}

void saveEntityTraits(OdDbDatabase* pDb, const OdDbEntity* entity, bool multiInsert, const OdString& prefix)
{
  saveEditOptionsSettings(pDb, multiInsert, traitsGroup(entity, prefix));
}

} // namespace drafttools
} // namespace kvn
