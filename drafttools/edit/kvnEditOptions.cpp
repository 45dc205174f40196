#include "kvnEditOptions.h"

#include "kvnTransformKeys.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

namespace kvn {
namespace drafttools {

namespace {

QString keyOf(const OdString& root, const char* name) { return root.toQString() + QLatin1Char('/') + QLatin1String(name); }

// A stored value of the wrong type keeps the field.
void readInt(QSettings& s, const QString& key, int& field)
{
  bool ok = false;
  const int value = s.value(key, field).toInt(&ok);
  if (ok)
    field = value;
}

void readUInt(QSettings& s, const QString& key, unsigned& field)
{
  bool ok = false;
  const unsigned value = s.value(key, field).toUInt(&ok);
  if (ok)
    field = value;
}

void readBool(QSettings& s, const QString& key, bool& field)
{
  const QVariant value = s.value(key, field);
  const QString text = value.toString().trimmed().toLower();
  if (value.type() == QVariant::Bool || text == QLatin1String("true") || text == QLatin1String("false") ||
      text == QLatin1String("1") || text == QLatin1String("0"))
    field = value.toBool();
}

void readDouble(QSettings& s, const QString& key, double& field)
{
  bool ok = false;
  const double value = s.value(key, field).toDouble(&ok);
  if (ok && std::isfinite(value))
    field = value;
}

} // namespace

OdString copyKeyRoot() { return copy::rootKey(); }
OdString mirrorKeyRoot() { return mirror::rootKey(); }
OdString rotateKeyRoot() { return rotate::rootKey(); }
OdString scaleKeyRoot() { return scale::rootKey(); }
OdString wipeoutKeyRoot() { return wipeout::rootKey(); }

unsigned clampCopiesCount(int mode, unsigned count)
{
  if (mode == 0)
    count = std::max(count, 3u);
  else if (mode == 1)
    count = std::max(count, 1u);
  return std::min(count, 1000u);
}

bool CopyOptions::load(QSettings* settings)
{
  if (!settings)
    return false;
  const OdString root = copyKeyRoot();
  readInt(*settings, keyOf(root, "doCopyBy"), doCopyBy);
  readUInt(*settings, keyOf(root, "copiesCount"), copiesCount);
  copiesCount = clampCopiesCount(doCopyBy, copiesCount);
  return true;
}

bool CopyOptions::save(QSettings* settings) const
{
  if (!settings)
    return false;
  const OdString root = copyKeyRoot();
  settings->setValue(keyOf(root, "doCopyBy"), doCopyBy);
  settings->setValue(keyOf(root, "copiesCount"), copiesCount);
  return true;
}

bool MirrorOptions::load(QSettings* settings)
{
  if (!settings)
    return false;
  const OdString root = mirrorKeyRoot();
  readInt(*settings, keyOf(root, "doMirrorBy"), doMirrorBy);
  readBool(*settings, keyOf(root, "doDeleteOriginal"), doDeleteOriginal);
  return true;
}

bool MirrorOptions::save(QSettings* settings) const
{
  if (!settings)
    return false;
  const OdString root = mirrorKeyRoot();
  settings->setValue(keyOf(root, "doMirrorBy"), doMirrorBy);
  settings->setValue(keyOf(root, "doDeleteOriginal"), doDeleteOriginal);
  return true;
}

bool RotateOptions::load(QSettings* settings)
{
  if (!settings)
    return false;
  const OdString root = rotateKeyRoot();
  readInt(*settings, keyOf(root, "doRotateBy"), doRotateBy);
  readUInt(*settings, keyOf(root, "copiesCount"), copiesCount);
  readBool(*settings, keyOf(root, "doFlip"), doFlip);
  copiesCount = clampCopiesCount(doRotateBy, copiesCount);
  return true;
}

bool RotateOptions::save(QSettings* settings) const
{
  if (!settings)
    return false;
  const OdString root = rotateKeyRoot();
  settings->setValue(keyOf(root, "doRotateBy"), doRotateBy);
  settings->setValue(keyOf(root, "copiesCount"), copiesCount);
  settings->setValue(keyOf(root, "doFlip"), doFlip);
  return true;
}

bool ScaleOptions::load(QSettings* settings)
{
  if (!settings)
    return false;
  const OdString root = scaleKeyRoot();
  readBool(*settings, keyOf(root, "doCopy"), doCopy);
  readInt(*settings, keyOf(root, "doScaleBy"), doScaleBy);
  // A method that makes no matrix would leave the command without input.
  if (doScaleBy < 0 || doScaleBy > 2)
    doScaleBy = 0;
  loadScale3d(scale, keyOf(root, "scale"), settings);
  readBool(*settings, keyOf(root, "doScaleX"), doScaleX);
  readBool(*settings, keyOf(root, "doScaleY"), doScaleY);
  readBool(*settings, keyOf(root, "doScaleZ"), doScaleZ);
  return true;
}

bool ScaleOptions::save(QSettings* settings) const
{
  if (!settings)
    return false;
  const OdString root = scaleKeyRoot();
  settings->setValue(keyOf(root, "doCopy"), doCopy);
  settings->setValue(keyOf(root, "doScaleBy"), doScaleBy);
  saveScale3d(scale, keyOf(root, "scale"), settings);
  settings->setValue(keyOf(root, "doScaleX"), doScaleX);
  settings->setValue(keyOf(root, "doScaleY"), doScaleY);
  settings->setValue(keyOf(root, "doScaleZ"), doScaleZ);
  return true;
}

bool WipeoutOptions::load(QSettings* settings)
{
  if (!settings)
    return false;
  const OdString root = wipeoutKeyRoot();
  readInt(*settings, keyOf(root, "doWipoutBy"), doWipoutBy);
  // The deflection is stored under this name.
  readDouble(*settings, keyOf(root, "doDeleteOriginal"), maxAngularDeflection);
  readBool(*settings, keyOf(root, "doEraseSelectedEntities"), doEraseSelectedEntities);
  return true;
}

bool WipeoutOptions::save(QSettings* settings) const
{
  if (!settings)
    return false;
  const OdString root = wipeoutKeyRoot();
  settings->setValue(keyOf(root, "doWipoutBy"), doWipoutBy);
  settings->setValue(keyOf(root, "doDeleteOriginal"), maxAngularDeflection);
  settings->setValue(keyOf(root, "doEraseSelectedEntities"), doEraseSelectedEntities);
  return true;
}

void loadScale3d(double values[3], const QString& key, QSettings* settings)
{
  if (!settings)
    return;
  const char* suffixes[3] = {".sx", ".sy", ".sz"};
  for (int i = 0; i < 3; ++i)
    readDouble(*settings, key + QLatin1String(suffixes[i]), values[i]);
}

void saveScale3d(const double values[3], const QString& key, QSettings* settings)
{
  if (!settings)
    return;
  const char* suffixes[3] = {".sx", ".sy", ".sz"};
  for (int i = 0; i < 3; ++i)
    settings->setValue(key + QLatin1String(suffixes[i]), values[i]);
}

} // namespace drafttools
} // namespace kvn
