// The filed record of an animation (tracks, items, keyframes, cuts) as a
// drawing file holds it, and the bytes of one keyframe value. A refused
// record must leave the animation as it was; one that reads must write and
// read back the same.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "kvnAnimationKeyValue.h"
#include "kvnDbAnimation.h"
#include "kvnXBlockAnimationList.h"

namespace
{
void registerClasses()
{
  if (!kvnDbTempBlockReference::desc())
    kvnDbTempBlockReference::rxInit();
  if (!kvnDbAnimation::desc())
    kvnDbAnimation::rxInit();
}

kvnDbAnimationPtr sampleAnimation(OdDbDatabase* pDb)
{
  kvnDbAnimationPtr animation = kvnDbAnimation::createObject();
  animation->setDatabaseDefaults(pDb);
  animation->setName(QStringLiteral("Walk"));
  kvnAnimationTrackPtr camera(new kvnAnimationTrack());
  camera->setName(QStringLiteral("Camera"));
  camera->addElement();
  camera->elementAt(0).setAnimationType(kvnAnimationItem::LocationBySpline, OdGePoint3d());
  camera->addElement();
  kvnAnimationItem::setSpecialCustomParamType(camera->elementAt(1), QStringLiteral("Sky Sequence"));
  camera->elementAt(1).setValue(0, QStringLiteral("Cirrus"));
  camera->elementAt(1).setValue(10, true);
  camera->setBlockTransform(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
  animation->editTracks().push_back(camera);
  kvnCameraCut cut;
  cut.cameraTrack = camera;
  cut.fps = 29.97;
  animation->sceneCuts().append(cut);
  animation->hideAnimationGizmos() = true;
  return animation;
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzAnimationSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  kvnDbAnimationPtr animation = sampleAnimation(pDb);
  const std::vector<OdUInt8> record = kvnFuzzRecordOf(animation, pDb);
  return {{QStringLiteral("animation.bin"),
           QByteArray(reinterpret_cast<const char*>(record.data()), int(record.size()))}};
}

int kvnFuzzAnimation(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  kvnDbAnimationPtr animation = kvnDbAnimation::createObject();
  animation->setName(QStringLiteral("kept"));
  if (kvnFuzzReadRecord(animation, pDb, data, size) != eOk)
  {
    if (animation->animationName() != QLatin1String("kept") || !animation->constTracks().empty())
      kvnFuzzFail("a refused animation record left a half-read animation");
    return 0;
  }
  kvnFuzzCheckRecordRoundTrip(animation, kvnDbAnimation::createObject(), pDb, "animation");
  // Evaluating what was read must hold too.
  for (const kvnAnimationTrackPtr& track : animation->constTracks())
    for (int ms : {-1, 0, 500, 100000})
    {
      track->computeTranslationAtMillisecond(ms);
      track->computeRotationAtMillisecond(ms, OdGePoint3d());
      track->computeScaleAtMillisecond(ms);
      track->computeValueAtMillisecond(QStringLiteral("Fov"), ms, 1.0);
    }
  return 0;
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzKeyframeValueSeeds()
{
  std::vector<std::pair<QString, QByteArray>> out;
  out.emplace_back(QStringLiteral("double.bin"), kvnKeyframeValueBytes(2.5));
  out.emplace_back(QStringLiteral("point.bin"), kvnKeyframeValueBytes(QVariantList{1.0, 2, 3.5, 0, 0, 0}));
  out.emplace_back(QStringLiteral("entity.bin"),
                   kvnKeyframeValueBytes(QVariantList{0.0, 0.0, 0.0, QStringLiteral("drawing_OdDbLine_1F")}));
  out.emplace_back(QStringLiteral("texts.bin"), kvnKeyframeValueBytes(QStringList{QStringLiteral("a")}));
  return out;
}

int kvnFuzzKeyframeValue(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const QVariant value = kvnKeyframeValueFromBytes(bytes);
  const QByteArray written = kvnKeyframeValueBytes(value);
  const QVariant again = kvnKeyframeValueFromBytes(written);
  if (kvnKeyframeValueBytes(again) != written)
    kvnFuzzFail("a keyframe value read back writes differently");
  if (value.isValid() != again.isValid())
    kvnFuzzFail("a keyframe value that read does not read again");
  return 0;
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzBlockAnimationsSeeds()
{
  std::vector<std::pair<QString, QByteArray>> out;
  out.emplace_back(QStringLiteral("parts.txt"), QByteArray("door:open,close;wheel:spin"));
  out.emplace_back(QStringLiteral("malformed.txt"), QByteArray(";;a:b:c;:x;door:;gate:swing,,"));
  return out;
}

// The content library's animation texts of a block: every part named, with
// names that hold none of the separators.
int kvnFuzzBlockAnimations(const uint8_t* data, size_t size)
{
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
  for (const kvnBlockPartAnimations& part : splitBlockAnimations(text))
  {
    if (part.first.isEmpty() || part.first.contains(QLatin1Char(':')) || part.first.contains(QLatin1Char(';')))
      kvnFuzzFail("a block part without a clean name");
    for (const QString& animation : part.second)
      if (animation.isEmpty() || animation.contains(QLatin1Char(',')) || animation.contains(QLatin1Char(';')))
        kvnFuzzFail("a block animation without a clean name");
  }
  return 0;
}
