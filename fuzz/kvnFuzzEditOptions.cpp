// The settings file as the edit commands read their options from it: every
// record loads whatever the file holds, clamped, and what it then writes
// reads back the same.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnEditOptions.h"

#include <QFile>
#include <QSettings>

#include <cmath>

using namespace kvn::drafttools;

std::vector<std::pair<QString, QByteArray>> kvnFuzzEditOptionsSeeds()
{
  const QString path = kvnFuzzPath(QStringLiteral("editoptions-seed.ini"));
  QFile::remove(path);
  {
    QSettings s(path, QSettings::IniFormat);
    CopyOptions copy;
    copy.doCopyBy = 1;
    copy.copiesCount = 12;
    copy.save(&s);
    ScaleOptions scale;
    scale.scale[1] = 0.5;
    scale.save(&s);
    s.setValue(mirrorKeyRoot().toQString() + QStringLiteral("/doMirrorBy"), 2);
    s.setValue(rotateKeyRoot().toQString() + QStringLiteral("/copiesCount"), 5000);
    s.setValue(wipeoutKeyRoot().toQString() + QStringLiteral("/doDeleteOriginal"), 0.25);
    s.sync();
  }
  QFile file(path);
  const QByteArray all = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  return {{QStringLiteral("options.ini"), all}, {QStringLiteral("empty.ini"), QByteArray()}};
}

namespace {

void checkCount(int mode, unsigned count)
{
  if (count > 1000 || (mode == 0 && count < 3) || (mode == 1 && count < 1))
    kvnFuzzFail("a stored count was taken out of its bounds");
}

} // namespace

int kvnFuzzEditOptions(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QString path = kvnFuzzWrite(QStringLiteral("editoptions.ini"),
                                    QByteArray(reinterpret_cast<const char*>(data), int(size)));
  QSettings settings(path, QSettings::IniFormat);
  CopyOptions copy;
  MirrorOptions mirror;
  RotateOptions rotate;
  ScaleOptions scale;
  WipeoutOptions wipeout;
  if (!copy.load(&settings) || !mirror.load(&settings) || !rotate.load(&settings) || !scale.load(&settings) ||
      !wipeout.load(&settings))
    kvnFuzzFail("a load with settings answered false");
  checkCount(copy.doCopyBy, copy.copiesCount);
  checkCount(rotate.doRotateBy, rotate.copiesCount);
  if (!std::isfinite(wipeout.maxAngularDeflection) || !std::isfinite(scale.scale[0]) ||
      !std::isfinite(scale.scale[1]) || !std::isfinite(scale.scale[2]))
    kvnFuzzFail("a stored value that is no number was taken");
  copy.save(&settings);
  scale.save(&settings);
  CopyOptions copyAgain;
  ScaleOptions scaleAgain;
  copyAgain.load(&settings);
  scaleAgain.load(&settings);
  if (copyAgain.doCopyBy != copy.doCopyBy || copyAgain.copiesCount != copy.copiesCount ||
      scaleAgain.doScaleBy != scale.doScaleBy || scaleAgain.scale[2] != scale.scale[2] ||
      scaleAgain.doScaleZ != scale.doScaleZ)
    kvnFuzzFail("options changed on their way through the settings");
  return 0;
}
