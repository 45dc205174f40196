// The filed record of an animation (tracks, items, keyframes, cuts) as a
// drawing file holds it, the bytes of one keyframe value, and the edits of
// the animation's property page. A refused
// record must leave the animation as it was; one that reads must write and
// read back the same.
#include "kvnFuzzBodies.h"
#include "kvnFuzzBytes.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "kvnAnimationKeyValue.h"
#include "kvnDbAnimation.h"
#include "kvnXBlockAnimationList.h"
#include "OdDbXmlPropAnimation.h"

#include <QDomDocument>

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbTempBlockReference, kvnDbAnimation>;

// Builds the seed animation in memory without adding it to the drawing. One track carries a spline
// element and a custom parameter element, and a cut refers to that track, so one record holds
// tracks, items, keyframes and cuts together.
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
  // The two keyframes of this item differ in type, a text at 0 and a bool at 10, so the record has
  // to keep the type along with each value.
  camera->elementAt(1).setValue(0, QStringLiteral("Cirrus"));
  camera->elementAt(1).setValue(10, true);
  camera->setBlockTransform(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
  animation->editTracks().push_back(camera);
  kvnCameraCut cut;
  // The cut holds the same track pointer that was pushed into the animation, not a second track.
  cut.cameraTrack = camera;
  cut.fps = 29.97;
  animation->sceneCuts().append(cut);
  animation->hideAnimationGizmos() = true;
  return animation;
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzAnimationSeeds()
{
  // Has to come before the first createObject, which needs the classes registered.
  SetUp::start();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  kvnDbAnimationPtr animation = sampleAnimation(pDb);
  const std::vector<OdUInt8> record = kvnFuzzRecordOf(animation, pDb);
  return {{QStringLiteral("animation.bin"), kvnFuzzBytes(record)}};
}

int kvnFuzzAnimation(const uint8_t* data, size_t size)
{
  SetUp::start();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  kvnDbAnimationPtr animation = kvnDbAnimation::createObject();
  // A marker: a new animation has no tracks, so this name and an empty track list are what the
  // refusal check below looks for.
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
      // The results are dropped; what matters is that evaluation copes with a time before the
      // start, the start itself, half a second and 100 seconds, whatever keyframes the record
      // brought.
      track->computeTranslationAtMillisecond(ms);
      track->computeRotationAtMillisecond(ms, OdGePoint3d());
      track->computeScaleAtMillisecond(ms);
      // Asked of every track, whether or not it has a parameter of this name.
      track->computeValueAtMillisecond(QStringLiteral("Fov"), ms, 1.0);
    }
  return 0;
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzKeyframeValueSeeds()
{
  std::vector<std::pair<QString, QByteArray>> out;
  out.emplace_back(QStringLiteral("double.bin"), kvnKeyframeValueBytes(2.5));
  // The list mixes doubles (1.0 and 3.5) with ints (2 and the zeros), so its elements differ in
  // type although all are numbers.
  out.emplace_back(QStringLiteral("point.bin"), kvnKeyframeValueBytes(QVariantList{1.0, 2, 3.5, 0, 0, 0}));
  out.emplace_back(QStringLiteral("entity.bin"),
                   kvnKeyframeValueBytes(QVariantList{0.0, 0.0, 0.0, QStringLiteral("drawing_OdDbLine_1F")}));
  out.emplace_back(QStringLiteral("texts.bin"), kvnKeyframeValueBytes(QStringList{QStringLiteral("a")}));
  return out;
}

// Reads, writes, reads and writes again, then compares the two writings. The input itself is not
// compared with the first writing, since different bytes may read as the same value.
int kvnFuzzKeyframeValue(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const QVariant value = kvnKeyframeValueFromBytes(bytes);
  const QByteArray written = kvnKeyframeValueBytes(value);
  const QVariant again = kvnKeyframeValueFromBytes(written);
  // Bytes are compared rather than the variants: a NaN is unequal to itself, yet it can still be
  // written the same way twice.
  if (kvnKeyframeValueBytes(again) != written)
    kvnFuzzFail("a keyframe value read back writes differently");
  // Bytes that do not read give an invalid value, which is written too and must come back invalid.
  if (value.isValid() != again.isValid())
    kvnFuzzFail("a keyframe value that read does not read again");
  return 0;
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzBlockAnimationsSeeds()
{
  std::vector<std::pair<QString, QByteArray>> out;
  // Semicolons split the parts, a colon ends the part's name and commas split its animations: door
  // has open and close, wheel has spin.
  out.emplace_back(QStringLiteral("parts.txt"), QByteArray("door:open,close;wheel:spin"));
  // Holds empty parts, a second colon (a:b:c), a part without a name (:x), one without animations
  // (door:) and trailing commas.
  out.emplace_back(QStringLiteral("malformed.txt"), QByteArray(";;a:b:c;:x;door:;gate:swing,,"));
  return out;
}

// The content library's animation texts of a block: every part named, with
// names that hold none of the separators.
int kvnFuzzBlockAnimations(const uint8_t* data, size_t size)
{
  // Bytes that are not valid UTF-8 become replacement characters, so any input gives a text to
  // split.
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
  for (const kvnBlockPartAnimations& part : splitBlockAnimations(text))
  {
    if (part.first.isEmpty() || part.first.contains(QLatin1Char(':')) || part.first.contains(QLatin1Char(';')))
      kvnFuzzFail("a block part without a clean name");
    // An animation's name is checked for commas and semicolons; a colon in it is not counted
    // against it.
    for (const QString& animation : part.second)
      if (animation.isEmpty() || animation.contains(QLatin1Char(',')) || animation.contains(QLatin1Char(';')))
        kvnFuzzFail("a block animation without a clean name");
  }
  return 0;
}

namespace
{
// An animation in model space whose selected track holds one element of each type.
OdDbObjectId pageAnimation(OdDbDatabase* pDb)
{
  kvnDbAnimationPtr animation = kvnDbAnimation::createObject();
  animation->setDatabaseDefaults(pDb);
  kvnAnimationTrackPtr track(new kvnAnimationTrack());
  track->setName(QStringLiteral("Gate"));
  animation->editTracks().push_back(track);
  animation->setSelectedTrackIndex(0);
  // Set before any element exists; index 1 becomes the LocationBySpline element once the loop
  // below has run.
  animation->setSelectedElementIndex(1);
  // The order gives the element numbers used in the page seeds: Element0 is LocationByPoints,
  // Element1 the spline, Element5 RotationToEntity, Element6 CustomParameter and Element7 the
  // last. Reordering the list changes what those edits reach.
  const kvnAnimationItem::AnimationType types[] = {
    kvnAnimationItem::LocationByPoints, kvnAnimationItem::LocationBySpline, kvnAnimationItem::Scale,
    kvnAnimationItem::RotationByAngles, kvnAnimationItem::RotationToTarget, kvnAnimationItem::RotationToEntity,
    kvnAnimationItem::CustomParameter,  kvnAnimationItem::LocationBySplineAndRotation};
  for (kvnAnimationItem::AnimationType type : types)
  {
    track->addElement();
    kvnAnimationItem& item = track->elementAt(track->numElements() - 1);
    item.setAnimationType(type, OdGePoint3d());
    // Every type but the spline gets the same three keyframes, a list, a number and a text, so the
    // page also meets values that do not suit the element's type.
    if (type != kvnAnimationItem::LocationBySpline)
      item.setValues({{0, QVariantList{1.0, 2.0, 3.0}}, {500, 2.5}, {1000, QStringLiteral("x")}});
  }
  // The page reaches the animation through its object id, which it gets by being appended here.
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId id = space->appendOdDbEntity(animation);
  animation->connetTrackSignals(track.get());
  return id;
}

// Opens the animation just long enough to write its record. The pointer is released on return, so
// the animation is not still held open when the page next edits it.
std::vector<OdUInt8> recordOfAnimation(const OdDbObjectId& id, OdDbDatabase* pDb)
{
  OdDbObjectPtr animation = id.safeOpenObject();
  return kvnFuzzRecordOf(animation, pDb);
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzAnimationPageSeeds()
{
  std::vector<std::pair<QString, QByteArray>> out;
  // The lines build on each other: Element0 turns into a spline only after its row was edited, and
  // AddElement appends a ninth element, index 8, which the last line removes.
  out.emplace_back(QStringLiteral("edits.txt"),
                   QByteArray("Animation/Name\tDoor\n"
                              "Animation/Element0/row1/ValueY\t50\n"
                              "Animation/Element1/row-1/ValueX\t9\n"
                              "Animation/Element1/row-2/DeltaTime\t4000\n"
                              "Animation/Element2/row0/Value\t0.5\n"
                              "Animation/Element3/row2/Yaw\t-90\n"
                              "Animation/Element5/row0/TargetEntity\tdrawing_OdDbLine_2A\n"
                              "Animation/Element5/row0/SelectEntity\t\n"
                              "Animation/Element6/ParameterType\tOn/Off\n"
                              "Animation/Element6/row0/BoolValue\ttrue\n"
                              "Animation/Element0/AnimationType\tLocation By Spline\n"
                              "Animation/Element0/AddRow\t\n"
                              "Animation/Element4/row0/RemoveValue\t\n"
                              "Animation/AddElement\t\n"
                              "Animation/Element8/RemoveElement\t\n"));
  // The track has elements 0 to 7, so -1 and 99 miss on either side; 1e300 and nan are no indices,
  // and 2147483648 is one more than a 32-bit int holds. The last lines name another page, a path
  // without a property and a bare slash.
  out.emplace_back(QStringLiteral("bad.txt"),
                   QByteArray("Animation/Element-1/AddRow\t\n"
                              "Animation/Element99/AddRow\t\n"
                              "Animation/Element1e300/AddRow\t\n"
                              "Animation/Elementnan/row0/ValueX\t1\n"
                              "Animation/Element0/row2147483648/ValueX\t1\n"
                              "Animation/Element0/row-2/DirZ\tinf\n"
                              "Animation/Element0/row0/DeltaTime\t1e300\n"
                              "Animation/Element0/row0/DeltaTime\t-1e300\n"
                              "Pages/Name\tx\n"
                              "Animation/Element2/row0/Pitch\t1'-3 1/2\"\n"
                              "Animation\t\n"
                              "/\t/\n"));
  return out;
}

// Edits typed in the palette: lines of a path and a value split by a tab, each
// handed to the animation page in turn. A refused request changes nothing;
// every request leaves a track with elements and a page that reads.
int kvnFuzzAnimationPage(const uint8_t* data, size_t size)
{
  SetUp::start();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  const OdDbObjectId id = pageAnimation(pDb);
  OdPropBasePtr source = OdDbXmlPropAnimation::createObject();
  source->setObjectStub(id);
  // Empty input still yields one empty line, and so one request with an empty path.
  const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char*>(data), int(size)).split('\n');
  // Lines past the 64th are ignored, which bounds a run that writes the whole record at least once
  // per line.
  for (int i = 0; i < lines.size() && i < 64; ++i)
  {
    // Only the first tab splits, so later ones stay in the value. Without a tab the whole line is
    // the path and the value is empty.
    const int tab = lines[i].indexOf('\t');
    const QString path = QString::fromUtf8(tab < 0 ? lines[i] : lines[i].left(tab));
    const QString value = tab < 0 ? QString() : QString::fromUtf8(lines[i].mid(tab + 1));
    const std::vector<OdUInt8> before = recordOfAnimation(id, pDb);
    OdPropSource::Action_t action = 0;
    bool taken = false;
    try
    {
      taken = source->setPropertyValue(OdString::fromQString(path), OdString::fromQString(value), action);
    }
    catch (const OdError& error)
    {
      // A bad edit has to be answered with false; an OdError that escapes the page counts as a
      // failure.
      kvnFuzzFail(("an edit of the page threw: " + error.description().toQString()).toUtf8().constData());
    }
    if (action != 0)
      kvnFuzzFail("an edit of the page set an action");
    // The second record is written only for a refused edit; one that was taken may change the
    // animation.
    if (!taken && recordOfAnimation(id, pDb) != before)
      kvnFuzzFail("a refused edit of the page changed the animation");
    kvnDbAnimationPtr animation = id.safeOpenObject();
    const kvnAnimationTrackPtr track = animation->selectedTrack();
    // Holds after taken edits as well, so removing elements must never leave the track with none.
    if (!track || track->numElements() < 1)
      kvnFuzzFail("an edit of the page left the track without elements");
    // Closed before the page is asked again, so that this pointer does not keep the animation open
    // during the next edit.
    animation.release();
    OdStringArray values, other;
    // Asked for refused paths as well; the lists themselves are not looked at.
    source->getPropertyPossibleValues(OdString::fromQString(path), values, other);
  }
  OdString xml;
  if (!source->getPropertyValuesXml(xml))
    kvnFuzzFail("the page of an edited animation shows nothing");
  QDomDocument page;
  // XML allows a single root, so the page's text is wrapped in one. Typed text has to come out
  // escaped: a name such as a<b written raw would fail to parse here.
  if (!page.setContent(QStringLiteral("<Properties>") + xml.toQString() + QStringLiteral("</Properties>")))
    kvnFuzzFail("the page of an edited animation is no XML");
  return 0;
}
