#include "kvnEditOptions.h"

#include "kvnTransformKeys.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

namespace kvn {
namespace drafttools {

namespace {

QString keyOf(const OdString& root, const char* name) { return root.toQString() + QLatin1Char('/') + QLatin1String(name); }

// A stored value of the wrong type keeps the field; so does a number that
// is not finite.
template <class T>
void readNumber(QSettings& s, const QString& key, T& field, T (QVariant::*convert)(bool*) const)
{
  bool ok = false;
  const T value = (s.value(key, field).*convert)(&ok);
  if (ok && std::isfinite(double(value)))
    field = value;
}

// Only a flag, or true, false, 1 or 0 in any case, changes the field.
void readBool(QSettings& s, const QString& key, bool& field)
{
  const QVariant value = s.value(key, field);
  const QString text = value.toString().trimmed().toLower();
  if (value.type() == QVariant::Bool || text == QLatin1String("true") || text == QLatin1String("false") ||
      text == QLatin1String("1") || text == QLatin1String("0"))
    field = value.toBool();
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
  readNumber(*settings, keyOf(root, "doCopyBy"), doCopyBy, &QVariant::toInt);
  readNumber(*settings, keyOf(root, "copiesCount"), copiesCount, &QVariant::toUInt);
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
  readNumber(*settings, keyOf(root, "doMirrorBy"), doMirrorBy, &QVariant::toInt);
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
  readNumber(*settings, keyOf(root, "doRotateBy"), doRotateBy, &QVariant::toInt);
  readNumber(*settings, keyOf(root, "copiesCount"), copiesCount, &QVariant::toUInt);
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
  readNumber(*settings, keyOf(root, "doScaleBy"), doScaleBy, &QVariant::toInt);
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
  readNumber(*settings, keyOf(root, "doWipoutBy"), doWipoutBy, &QVariant::toInt);
  // The deflection is stored under this name.
  readNumber(*settings, keyOf(root, "doDeleteOriginal"), maxAngularDeflection, &QVariant::toDouble);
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
    readNumber(*settings, key + QLatin1String(suffixes[i]), values[i], &QVariant::toDouble);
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
