// The settings file as the edit commands read their options from it: every
// record loads whatever the file holds, clamped, and what it then writes
// reads back the same; the modify commands' records too, repaired to their
// ranges and to the forms that are carried out.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnEditOptions.h"
#include "kvnModifyKeys.h"
#include "kvnModifyOptions.h"

#include <QFile>
#include <QSettings>

#include <cmath>

using namespace kvn::drafttools;

// Drives the option records through a real INI file. The seeds are one file that mixes saved
// records with raw values, and an empty one; the body writes the input to disk, opens it with
// QSettings and loads the records from it. Bounds are checked on the loaded members before
// anything is saved, because the saves go into the same settings object and replace what the input
// held. A second load then has to give equal members.
std::vector<std::pair<QString, QByteArray>> kvnFuzzEditOptionsSeeds()
{
  const QString path = kvnFuzzPath(QStringLiteral("editoptions-seed.ini"));
  // QSettings keeps the keys already in a file, so one left by an earlier call would mix into the
  // seed.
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
    // Set as a raw key, past the record's own save; 5000 lies above the 1000 that checkCount()
    // accepts, so the load has to bring it down.
    s.setValue(rotateKeyRoot().toQString() + QStringLiteral("/copiesCount"), 5000);
    s.setValue(wipeoutKeyRoot().toQString() + QStringLiteral("/doDeleteOriginal"), 0.25);
    chamfer::Options chamferOptions;
    chamferOptions.option = 3;
    chamferOptions.save(&s);
    s.setValue(fillet::settingsPrefix() + QStringLiteral("radius"), QStringLiteral("wide"));
    s.setValue(trim::settingsPrefix() + QStringLiteral("method"), 7);
    s.sync();
  }
  QFile file(path);
  const QByteArray all = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  return {{QStringLiteral("options.ini"), all}, {QStringLiteral("empty.ini"), QByteArray()}};
}

namespace {

// Mode 0 needs 3 to 1000 and mode 1 needs 1 to 1000; other modes have only the upper bound. So (0,
// 2) fails while (1, 2) passes. A negative count turns huge as unsigned and fails the upper bound.
void checkCount(int mode, unsigned count)
{
  if (count > 1000 || (mode == 0 && count < 3) || (mode == 1 && count < 1))
    kvnFuzzFail("a stored count was taken out of its bounds");
}

// The modify records as a command gets them.
void checkModifyOptions(QSettings& settings)
{
  chamfer::Options c;
  fillet::Options f;
  trim::Options t;
  create::Options g;
  if (!c.load(&settings) || !f.load(&settings) || !t.load(&settings) || !g.load(&settings))
    kvnFuzzFail("a modify load with settings answered false");
  for (double length : {c.length, c.lengths.first, c.lengths.second, c.angleAndLength.second, f.radius})
    if (!isLengthInRange(length))
      kvnFuzzFail("a stored length out of its range was taken");
  // The pair holds the angle first, so its second half was checked with the lengths above.
  if (!isAngleInRange(c.angleAndLength.first))
    kvnFuzzFail("a stored chamfer angle out of its range was taken");
  if (!c.canPick() || !f.canPick() || !t.canPick())
    kvnFuzzFail("a stored form that is not carried out was taken");
  c.save(&settings);
  chamfer::Options again;
  again.load(&settings);
  if (again.length != c.length || again.option != c.option || again.angleAndLength != c.angleAndLength)
    kvnFuzzFail("chamfer options changed on their way through the settings");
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
  // isfinite() rejects NaN as well as the infinities; a plain range comparison can let NaN
  // through, since comparing it with a bound is false.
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
  checkModifyOptions(settings);
  return 0;
}
