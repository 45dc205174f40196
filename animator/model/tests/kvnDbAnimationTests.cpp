// The animation entity and the track blocks: duration, names, selection,
// copies, erasing, the templates and bound objects, the module's classes.
#include "kvnAnimationDrawingTest.h"
#include "kvnAnimationTesting.h"

#include "AnimationGripAppData.h"
#include "kvnAnimator.h"

#include "OdDb3dSolid.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdGeExtents3d.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QUuid>

namespace
{
// Fixture for tests on the animation entity and its tracks. It adds a helper that puts a finished
// track into an animation, and one that lets timers fire, since regenerating a block can be put
// off to the event loop.
class AnimationEntityTest : public kvnAnimationDrawingTest
{
protected:
  // The animation must be open for write. The returned pointer shares the track with the
  // animation, so a test can go on changing it after the call.
  kvnAnimationTrackPtr addTrack(kvnDbAnimation* animation, const QString& name, int start = 0)
  {
    kvnAnimationTrackPtr track(new kvnAnimationTrack());
    track->setName(name);
    track->setStartMillisecond(start);
    animation->editTracks().push_back(track);
    // Runs when the track is already in the list, so the search for a free name must not count the
    // track itself: the first "Camera" keeps its name.
    animation->makeTrackNameUnique(track);
    animation->connetTrackSignals(track.get());
    return track;
  }
  // Runs the event loop until the deferred regenerations are due.
  static void waitForDeferredWork()
  {
    QElapsedTimer clock;
    clock.start();
    // Waits the full 400 ms even when nothing is pending, because some tests check that nothing
    // happens and have no event to wait for. The short sleep keeps the loop from using a whole
    // core.
    while (clock.elapsed() < 400)
    {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
    QCoreApplication::processEvents();
  }
};
} // namespace

// An index or position of -1 stands for none. The duration is the latest end among the tracks, not
// the sum of their lengths.
TEST_F(AnimationEntityTest, ANewAnimationHasNothingSelectedAndLastsNothing)
{
  kvnDbAnimationPtr animation = newAnimation().safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(animation->currentPositionMs(), -1);
  EXPECT_EQ(animation->selectedTrackIndex(), -1);
  EXPECT_EQ(animation->selectedElementIndex(), -1);
  EXPECT_EQ(animation->selectedSceneCutIndex(), -1);
  EXPECT_EQ(animation->totalDurationMs(), 0);
  EXPECT_FALSE(animation->areGizmosHidden());

  kvnAnimationTrackPtr first = addTrack(animation, QStringLiteral("A"), 500);
  first->addElement();
  first->elementAt(0).setValue(2000, 1.0);
  // The start of 500 plus the last key at 2000 gives 2500.
  EXPECT_EQ(animation->totalDurationMs(), 2500);
  addTrack(animation, QStringLiteral("B"), 3000);
  EXPECT_EQ(animation->totalDurationMs(), 3000) << "an empty track counts with its start";
}

// A taken name gets a blank and the first free number, starting at 1. The number is appended to
// the whole name without reading one already there, so a second "Camera 1" becomes "Camera 1 1".
// Names are compared with regard to case, so "camera" is free.
TEST_F(AnimationEntityTest, TrackNamesAreMadeUnique)
{
  kvnDbAnimationPtr animation = newAnimation().safeOpenObject(OdDb::kForWrite);
  addTrack(animation, QStringLiteral("Camera"));
  EXPECT_EQ(addTrack(animation, QStringLiteral("Camera"))->trackName(), QStringLiteral("Camera 1"));
  EXPECT_EQ(addTrack(animation, QStringLiteral("Camera"))->trackName(), QStringLiteral("Camera 2"));
  EXPECT_EQ(addTrack(animation, QStringLiteral("Camera 1"))->trackName(), QStringLiteral("Camera 1 1"));
  EXPECT_EQ(addTrack(animation, QStringLiteral("camera"))->trackName(), QStringLiteral("camera"));
}

TEST_F(AnimationEntityTest, StaleSelectionIndexesSelectNothing)
{
  kvnDbAnimationPtr animation = newAnimation().safeOpenObject(OdDb::kForWrite);
  kvnAnimationTrackPtr track = addTrack(animation, QStringLiteral("A"));
  track->addElement();
  struct Case
  {
    int trackIndex, elementIndex;
    bool track, element;
  };
  // The animation has one track with one element. An element index is of use only together with a
  // valid track: {1, 0} selects nothing, although 0 would be a valid element of the first track.
  const Case cases[] = {{0, 0, true, true}, {0, 1, true, false}, {1, 0, false, false},
                        {-1, 0, false, false}, {0, -1, true, false}};
  for (const Case& c : cases)
  {
    // The setters accept any index. The range is checked on reading, so an index that has become
    // stale gives a null result and no access outside the list.
    animation->setSelectedTrackIndex(c.trackIndex);
    animation->setSelectedElementIndex(c.elementIndex);
    EXPECT_EQ(bool(animation->selectedTrack()), c.track) << c.trackIndex << "," << c.elementIndex;
    EXPECT_EQ(animation->selectedElement() != nullptr, c.element) << c.trackIndex << "," << c.elementIndex;
  }
  kvnDbAnimationPtr other = newAnimation().safeOpenObject(OdDb::kForWrite);
  // A track of another animation is reported as -1, not as an error.
  EXPECT_EQ(other->indexOf(track.get()), -1);
  EXPECT_EQ(animation->indexOf(track.get()), 0);
}

// Copies an animation with two tracks and two cuts onto one that already has a track. The copy
// must stand on its own: new track objects, new block references, and cuts that point to the new
// tracks.
TEST_F(AnimationEntityTest, CopyContentReplacesTracksAndCutsAndKeepsTheName)
{
  kvnDbAnimationPtr source = newAnimation(QStringLiteral("Source")).safeOpenObject(OdDb::kForWrite);
  source->setDescription(QStringLiteral("the path to the door"));
  kvnAnimationTrackPtr camera = addTrack(source, QStringLiteral("Camera"));
  camera->setEntityUniqueName(m_pDb, QStringLiteral("Camera"));
  camera->addElement();
  camera->elementAt(0).setValue(100, xyz(1, 2, 3));
  kvnAnimationTrackPtr sun = addTrack(source, QStringLiteral("Sun"), 250);
  kvnCameraCut cut;
  // The cut uses the second track, so a copy that simply took the first one would be noticed.
  cut.cameraTrack = sun;
  cut.clipName = QStringLiteral("Terrace");
  source->sceneCuts().append(cut);
  kvnCameraCut stray;
  stray.cameraTrack = kvnAnimationTrackPtr(new kvnAnimationTrack());
  source->sceneCuts().append(stray);

  // Copying onto itself must change nothing. If the target's tracks were cleared first, the source
  // would be lost; if they were appended, there would be four.
  source->copyContent(source);
  EXPECT_EQ(source->constTracks().size(), 2u);
  EXPECT_EQ(source->sceneCuts().size(), 2);

  kvnDbAnimationPtr target = newAnimation(QStringLiteral("Target")).safeOpenObject(OdDb::kForWrite);
  addTrack(target, QStringLiteral("Old"));
  source->copyContent(target);
  EXPECT_EQ(target->animationName(), QStringLiteral("Target"));
  EXPECT_EQ(target->animationDescription(), QStringLiteral("the path to the door"));
  ASSERT_EQ(target->constTracks().size(), 2u);
  const kvnAnimationTrackPtr copied = target->constTracks()[0];
  EXPECT_NE(copied.get(), camera.get());
  EXPECT_EQ(copied->trackName(), QStringLiteral("Camera"));
  EXPECT_EQ(copied->numElements(), 1);
  EXPECT_EQ(copied->elementAt(0).values(), camera->elementAt(0).values());
  // The elements know their track. After the copy they must point to the new one, not to the
  // source's.
  EXPECT_EQ(copied->elementAt(0).parentTrack(), copied.get());
  EXPECT_FALSE(copied->blockReferenceId().isNull()) << "the copy makes its own block";
  EXPECT_NE(copied->blockReferenceId(), camera->blockReferenceId());
  EXPECT_EQ(target->constTracks()[1]->startMillisecond(), 250);
  ASSERT_EQ(target->sceneCuts().size(), 2);
  // The cut is moved over to the target's own second track, found through the place of the
  // original in the source.
  EXPECT_EQ(target->sceneCuts()[0].cameraTrack.get(), target->constTracks()[1].get());
  EXPECT_EQ(target->sceneCuts()[0].clipName, QStringLiteral("Terrace"));
  EXPECT_FALSE(target->sceneCuts()[1].cameraTrack) << "a cut of a foreign track keeps no track";
}

// The track's reference is a separate entity in model space, not a part of the animation, so
// erasing the animation has to erase it too.
TEST_F(AnimationEntityTest, ErasingTheAnimationRemovesItsBlockReferences)
{
  const OdDbObjectId id = newAnimation();
  OdDbObjectId reference;
  {
    // The block closes the animation before it is opened again for erasing. The reference's id is
    // kept, as it can still be asked about its state afterwards.
    kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
    kvnAnimationTrackPtr camera = addTrack(animation, QStringLiteral("Camera"));
    camera->setEntityUniqueName(m_pDb, QStringLiteral("Camera"));
    reference = camera->blockReferenceId();
  }
  ASSERT_FALSE(reference.isNull());
  EXPECT_EQ(countInModelSpace(kvnDbTempBlockReference::desc()), 1);
  id.safeOpenObject(OdDb::kForWrite)->erase();
  EXPECT_EQ(countInModelSpace(kvnDbTempBlockReference::desc()), 0);
  EXPECT_TRUE(reference.isErased());
}

TEST_F(AnimationEntityTest, CameraAndEnvironmentTemplates)
{
  struct Case
  {
    const char* name;
    OdUInt16 colour;
    // Exact volumes prove the shapes without looking at faces: 0.1 * 0.02 / 3 = 0.000667 for the
    // pyramid and 4.18879 for the sphere.
    double volume;
  };
  const double pi = 3.14159265358979323846;
  // The camera is a square pyramid 0.1 long (its base 0.1 * sqrt(2) wide), the sun a unit sphere.
  const Case cases[] = {{"Camera", 5, 0.1 / 3 * 0.02}, {"Environment", 2, 4.0 / 3 * pi}};
  for (const Case& c : cases)
  {
    kvnAnimationTrack track;
    track.setEntityUniqueName(m_pDb, QString::fromLatin1(c.name));
    OdDb3dSolidPtr solid = OdDb3dSolid::cast(track.templateEntity());
    ASSERT_FALSE(solid.isNull()) << c.name;
    EXPECT_EQ(track.templateName(), QString::fromLatin1(c.name));
    EXPECT_EQ(solid->colorIndex(), c.colour) << c.name;
    double volume = 0;
    ASSERT_EQ(solid->getVolume(volume), eOk);
    EXPECT_NEAR(volume, c.volume, 1e-9) << c.name;
    OdDbBlockReferencePtr reference = track.getEntityForPaint(true, false);
    ASSERT_FALSE(reference.isNull()) << c.name;
    EXPECT_TRUE(reference->isKindOf(kvnDbTempBlockReference::desc()));
    // A new reference starts hidden and without any movement; showing and placing it are separate
    // steps.
    EXPECT_EQ(reference->visibility(), OdDb::kInvisible);
    EXPECT_TRUE(reference->blockTransform().isEqualTo(OdGeMatrix3d::kIdentity));

    // The same name again changes nothing; an empty one drops the template.
    const OdDbObjectId before = track.blockReferenceId();
    const OdDbEntityPtr kept = track.templateEntity();
    track.setEntityUniqueName(m_pDb, QString::fromLatin1(c.name));
    EXPECT_EQ(track.templateEntity().get(), kept.get());
    EXPECT_EQ(track.blockReferenceId(), before);
    track.setEntityUniqueName(m_pDb, QString());
    EXPECT_TRUE(track.templateEntity().isNull());
    EXPECT_TRUE(track.templateName().isEmpty());
    // Dropping the template does not remove the reference from the drawing, so destroyBlock is
    // called for that.
    EXPECT_EQ(track.blockReferenceId(), before);
    track.destroyBlock();
  }
  OdGeExtents3d extents;
  kvnAnimationTrack camera;
  camera.setEntityUniqueName(m_pDb, QStringLiteral("Camera"));
  // The pyramid is turned to look along +X from its tip at the origin.
  OdDbEntityPtr pyramid = camera.templateEntity();
  ASSERT_EQ(pyramid->getGeomExtents(extents), eOk);
  EXPECT_NEAR(extents.maxPoint().x, 0.1, 1e-9);
  EXPECT_NEAR(extents.minPoint().x, 0.0, 1e-9);
  camera.destroyBlock();
}

// Binding a track to an entity builds a block with the geometry moved so that the bottom centre of
// its extents lies at the block's origin. The track's transforms then act around that point,
// wherever the entity stands in the drawing.
TEST_F(AnimationEntityTest, ABoundReferenceLandsBottomCentreAtTheBlockOrigin)
{
  const OdDbObjectId bound = newBlockReference(OdGePoint3d(10, 20, 5));
  kvnAnimationTrack track;
  track.setEntityId(bound);
  EXPECT_EQ(track.trackTypeIdentifier(), QStringLiteral("Entity"));
  OdDbBlockReferencePtr reference = track.getEntityForPaint(true, false);
  ASSERT_FALSE(reference.isNull());
  OdDbBlockTableRecordPtr block = reference->blockTableRecord().safeOpenObject();
  // QUuid gives a null value for text it cannot parse, so a value that is not null shows that the
  // name has the form of a UUID.
  EXPECT_EQ(QUuid(block->getName().toQString()).isNull(), false) << "the block is named by a UUID";
  OdGeExtents3d extents;
  ASSERT_EQ(block->getGeomExtents(extents), eOk);
  // The reference's block spans (10..12, 20..24, 5..8): its bottom centre is (11, 22, 5).
  EXPECT_TRUE(pointsNear(extents.minPoint(), OdGePoint3d(-1, -2, 0)));
  EXPECT_TRUE(pointsNear(extents.maxPoint(), OdGePoint3d(1, 2, 3)));

  // The same id again does not regenerate.
  const OdDbObjectId first = block->objectId();
  // Both objects are closed first, so they cannot stand in the way if the call needs to open them
  // for writing.
  reference.release();
  block.release();
  track.setEntityId(bound);
  OdDbBlockReferencePtr again = track.getEntityForPaint(true, false);
  EXPECT_EQ(again->blockTableRecord(), first);

  // Wrong kinds of objects are the caller's error.
  kvnAnimationTrack wrong;
  EXPECT_THROW(wrong.setEntityId(m_pDb->getLayerZeroId()), OdError);
  kvnAnimationTrack wrongReference;
  // This setter takes the id as it is; the wrong class is noticed when the object is opened for
  // painting. setEntityId above refuses at once.
  wrongReference.setBlockReferenceId(m_pDb->getLayerZeroId());
  EXPECT_THROW(wrongReference.getEntityForPaint(true, false), OdError);
  again.release();
  track.destroyBlock();
}

// A track bound to an entity and one with a template behave alike when shown and hidden, but not
// when destroyed: the block of the bound track is kept, the one made for the template is erased.
TEST_F(AnimationEntityTest, DestroyAndHideOnBoundAndUnboundTracks)
{
  const OdDbObjectId bound = newBlockReference(OdGePoint3d(0, 0, 0));
  kvnAnimationTrack entityTrack;
  entityTrack.setEntityId(bound);
  kvnAnimationTrack cameraTrack;
  cameraTrack.setEntityUniqueName(m_pDb, QStringLiteral("Camera"));
  auto visibility = [](const OdDbObjectId& id) { return OdDbEntityPtr(id.safeOpenObject())->visibility(); };
  // The temporary visibility is kept apart from the entity's stored visibility. It is used to hide
  // the bound object while the track's block stands in for it.
  auto tempVisibility = [](const OdDbObjectId& id) { return OdDbEntityPtr(id.safeOpenObject())->tempVisibility(); };

  // Drawing code hid the bound object; showing the track block makes it visible again.
  OdDbEntityPtr(bound.safeOpenObject(OdDb::kForWrite))->setTempVisibility(OdDb::kInvisible);
  for (kvnAnimationTrack* track : {&entityTrack, &cameraTrack})
  {
    track->hideBlock(false);
    EXPECT_EQ(visibility(track->blockReferenceId()), OdDb::kVisible);
    track->hideBlock(true);
    EXPECT_EQ(visibility(track->blockReferenceId()), OdDb::kInvisible);
  }
  // The last call in the loop hid the block again, yet the bound object stays visible: hiding the
  // block does not hide the object a second time.
  EXPECT_EQ(tempVisibility(bound), OdDb::kVisible);

  // Hidden once more, so that the check after destroyBlock tests that function and not the earlier
  // hideBlock.
  OdDbEntityPtr(bound.safeOpenObject(OdDb::kForWrite))->setTempVisibility(OdDb::kInvisible);
  // The ids are taken beforehand because destroyBlock clears the one in the track.
  const OdDbObjectId entityReference = entityTrack.blockReferenceId();
  const OdDbObjectId entityBlock = OdDbBlockReferencePtr(entityReference.safeOpenObject())->blockTableRecord();
  const OdDbObjectId cameraReference = cameraTrack.blockReferenceId();
  const OdDbObjectId cameraBlock = OdDbBlockReferencePtr(cameraReference.safeOpenObject())->blockTableRecord();
  entityTrack.destroyBlock();
  cameraTrack.destroyBlock();
  EXPECT_TRUE(entityReference.isErased());
  EXPECT_FALSE(entityBlock.isErased()) << "the block of a bound track stays";
  EXPECT_TRUE(cameraReference.isErased());
  EXPECT_TRUE(cameraBlock.isErased());
  EXPECT_EQ(tempVisibility(bound), OdDb::kVisible);
  EXPECT_TRUE(entityTrack.blockReferenceId().isNull());
}

TEST_F(AnimationEntityTest, TheDeferredRegenerationRunsLaterAndNotForAGoneTrack)
{
  // Held by a unique_ptr so that the track can be destroyed while a regeneration is still waiting.
  auto camera = std::make_unique<kvnAnimationTrack>();
  camera->setEntityUniqueName(m_pDb, QStringLiteral("Camera"));
  const OdDbObjectId first = camera->blockReferenceId();
  // With true the work is put off to the event loop. Nothing happens to the block before
  // waitForDeferredWork, which leaves time to erase it.
  camera->regenerateBlock(m_pDb, true);
  // The deferred run finds the reference erased meanwhile and makes a new one.
  OdDbObjectPtr(first.safeOpenObject(OdDb::kForWrite))->erase();
  camera->setBlockReferenceId(OdDbObjectId());
  waitForDeferredWork();
  EXPECT_FALSE(camera->blockReferenceId().isNull());
  EXPECT_NE(camera->blockReferenceId(), first);

  // Gone before the timer: nothing runs on it.
  camera->regenerateBlock(m_pDb, true);
  camera.reset();
  // There is nothing left to compare; the test passes if the pending call does not touch the
  // destroyed track.
  waitForDeferredWork();

  // The drawing closed before the timer: nothing runs in it.
  OdDbDatabasePtr other = m_services.createDatabase(true, OdDb::kMetric);
  OdDbLinePtr line = OdDbLine::createObject();
  line->setEndPoint(OdGePoint3d(1, 0, 0));
  const OdDbObjectId lineId = addToModelSpace(line, other);
  line.release();
  kvnAnimationTrack track;
  track.setEntityId(lineId);
  ASSERT_FALSE(track.blockReferenceId().isNull());
  track.regenerateBlock(other, true);
  // Cleared so that a regeneration running by mistake would show itself by filling in a new id.
  // Here the track lives on and the drawing goes, the opposite of the case before.
  track.setBlockReferenceId(OdDbObjectId());
  other.release();
  waitForDeferredWork();
  EXPECT_TRUE(track.blockReferenceId().isNull());
}

// Blocks are shown just for the animation being edited. While that one plays, the camera's model
// is hidden as well and the bound object stays visible. Playing without editing shows neither.
TEST_F(AnimationEntityTest, InvalidateDrawingsHidesTheBlocksOfAnimationsNotEdited)
{
  const OdDbObjectId id = newAnimation();
  kvnAnimationTrackPtr camera, object;
  {
    kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
    camera = addTrack(animation, QStringLiteral("Camera"));
    camera->setEntityUniqueName(m_pDb, QStringLiteral("Camera"));
    object = addTrack(animation, QStringLiteral("Box"));
    object->setEntityId(newBlockReference(OdGePoint3d()));
  }
  auto visible = [](const kvnAnimationTrackPtr& track) {
    return OdDbEntityPtr(track->blockReferenceId().safeOpenObject())->visibility() == OdDb::kVisible;
  };
  struct Case
  {
    bool edited, playing;
    bool camera, object;
  };
  const Case cases[] = {{false, false, false, false}, {true, false, true, true}, {true, true, false, true},
                        {false, true, false, false}};
  for (const Case& c : cases)
  {
    // Both functions return references to values shared by the process. They are reset after the
    // loop so that other tests do not find an animation being edited or played.
    kvnAnimator::globalEditingAnimationId() = c.edited ? id : OdDbObjectId();
    kvnAnimator::isPlaying() = c.playing;
    kvnDbAnimationPtr(id.safeOpenObject(OdDb::kForWrite))->invalidateDrawings();
    EXPECT_EQ(visible(camera), c.camera) << c.edited << c.playing;
    EXPECT_EQ(visible(object), c.object) << c.edited << c.playing;
  }
  kvnAnimator::globalEditingAnimationId() = OdDbObjectId();
  kvnAnimator::isPlaying() = false;

  // A reference that was erased meanwhile is forgotten.
  OdDbObjectPtr(camera->blockReferenceId().safeOpenObject(OdDb::kForWrite))->erase();
  kvnDbAnimationPtr(id.safeOpenObject(OdDb::kForWrite))->invalidateDrawings();
  // Clearing the id lets the track make a new reference later, instead of trying to open an erased
  // one.
  EXPECT_TRUE(camera->blockReferenceId().isNull());
}

// Moves the keys of a location item so that the object travels at a given speed in units per
// second. The result tells whether any key time changed.
TEST_F(AnimationEntityTest, KeyTimesFollowASpeed)
{
  kvnDbAnimationPtr animation = newAnimation().safeOpenObject(OdDb::kForWrite);
  kvnAnimationTrackPtr track = addTrack(animation, QStringLiteral("Walk"));
  track->addElement();
  kvnAnimationItem& item = track->elementAt(0);
  item.setValue(0, xyz(0, 0, 0));
  item.setValue(100, xyz(10, 0, 0));
  item.setValue(200, xyz(10, 0, 0));
  // A speed of 0 would need endless time. This call and the next two are refused and must leave
  // the keys as they are, or the exact result below would differ.
  EXPECT_FALSE(item.recalcKFTimesByDistance(animation, track.get(), 0));
  EXPECT_FALSE(item.recalcKFTimesByDistance(nullptr, track.get(), 2));
  kvnAnimationTrack stranger;
  EXPECT_FALSE(item.recalcKFTimesByDistance(animation, &stranger, 2));
  ASSERT_TRUE(item.recalcKFTimesByDistance(animation, track.get(), 2));
  // Ten units at speed 2 take 5 s, so the second key moves from 100 to 5000. The third lies at the
  // same point, adds no distance and falls on the same time, which leaves two keys.
  EXPECT_EQ(item.values().keys(), (QList<int>{0, 5000}));
  EXPECT_FALSE(item.recalcKFTimesByDistance(animation, track.get(), 2)) << "nothing changes the second time";
  // Without a library object there is no speed hint.
  EXPECT_FALSE(item.recalcConstrainedValues(animation, track.get()));

  track->addElement();
  kvnAnimationItem& path = track->elementAt(1);
  path.setAnimationType(kvnAnimationItem::LocationBySpline, OdGePoint3d());
  // Removes whatever values the item has after the change of type, so that the three keys below
  // are the whole path.
  path.clearValues();
  path.setValue(0, xyz(0, 0, 0));
  path.setValue(1, xyz(5, 0, 0));
  path.setValue(2, xyz(10, 0, 0));
  ASSERT_TRUE(path.recalcKFTimesByDistance(animation, track.get(), 10));
  const QList<int> keys = path.values().keys();
  ASSERT_EQ(keys.size(), 3);
  // At speed 10 the points at 5 and 10 units are reached after 500 and 1000 ms. The 2 ms leave
  // room for rounding in the length of the spline.
  EXPECT_NEAR(keys[1], 500, 2);
  EXPECT_NEAR(keys[2], 1000, 2);
  animation->downgradeOpen();
  // Speed 1 would make the times ten times longer, so false here comes from the open mode and not
  // from keys that already fit.
  EXPECT_FALSE(path.recalcKFTimesByDistance(animation, track.get(), 1)) << "the animation must be open for write";
}

TEST_F(AnimationEntityTest, RegistrationCodes)
{
  ASSERT_NE(kvnDbAnimation::desc(), nullptr);
  // The error is caught by hand because the code inside it is compared as well, which EXPECT_THROW
  // would not do.
  try
  {
    kvnDbAnimation::rxInit();
    FAIL() << "a second registration is refused";
  }
  catch (const OdError& error)
  {
    EXPECT_EQ(error.code(), eExtendedError);
  }
  EXPECT_EQ(kvnDbAnimation::desc()->dxfName(), OdString(OD_T("kvnDbAnimation")));
  EXPECT_EQ(kvnDbAnimation::desc()->appName(), OdString(OD_T("kvnDbAnimation")));
  EXPECT_EQ(kvnDbAnimation::desc()->proxyFlags(), 3071u);
  EXPECT_EQ(kvnDbTempBlockReference::desc()->proxyFlags(), 0u);
  EXPECT_TRUE(kvnDbTempBlockReference::createObject()->isPlanar());
}

// Checks the module's classes and shared objects while it is loaded, then unloads it within the
// test and checks that they are gone.
TEST_F(AnimationEntityTest, TheModuleRegistersAndRemovesItsClassesAndObjects)
{
  EXPECT_NE(kvnDbTempBlockReference::desc(), nullptr);
  EXPECT_NE(AnimationGripAppData::desc(), nullptr);
  EXPECT_EQ(kvnDbAnimation::gizmoSolids().size(), 7u);
  EXPECT_EQ(kvnDbAnimation::animationIconImage().width, 32);
  EXPECT_EQ(kvnDbAnimation::northArrowImage().height, 32);
  EXPECT_NE(kvnDbAnimation::northArrowImage().pixels, nullptr);
  EXPECT_NE(kvnAnimator::instance(), nullptr);
  const std::vector<OdDb3dSolidPtr> solids = kvnDbAnimation::makeGizmoSolids();
  // The first six solids come in pairs of one colour, and the second solid of the first pair is
  // the tip of the X axis. The order matters to code that picks a solid by its index.
  const OdUInt16 colours[] = {1, 1, 3, 3, 5, 5, 2};
  for (size_t i = 0; i < solids.size(); ++i)
    EXPECT_EQ(solids[i]->colorIndex(), colours[i]) << i;
  OdGeExtents3d tip;
  ASSERT_EQ(solids[1]->getGeomExtents(tip), eOk);
  EXPECT_NEAR(tip.maxPoint().x, 1.0, 1e-9) << "the X tip ends at unit length";

  // The drawing goes first, since its objects must not outlive the registration of their classes.
  // The test's own reference to the module is dropped before the modules are unloaded.
  m_pDb.release();
  m_module.release();
  unloadModules();
  EXPECT_EQ(kvnDbAnimation::desc(), nullptr);
  EXPECT_EQ(kvnDbTempBlockReference::desc(), nullptr);
  EXPECT_EQ(AnimationGripAppData::desc(), nullptr);
  EXPECT_TRUE(kvnDbAnimation::gizmoSolids().empty());
  EXPECT_EQ(kvnDbAnimation::animationIconImage().pixels, nullptr);
  try
  {
    // The class was already removed with the module, so removing it again must report that it is
    // not registered.
    AnimationGripAppData::rxUninit();
    FAIL() << "an unknown class cannot be removed";
  }
  catch (const OdError& error)
  {
    EXPECT_EQ(error.code(), eNotInitializedYet);
  }
}

// Uses no fixture, because the classes of the drawing library must not be registered. The
// assertion on OdDbEntity stops the test if they are.
TEST(AnimationModule, InitAppBeforeTheDrawingClassesRegistersNothing)
{
  ASSERT_EQ(OdDbEntity::desc(), nullptr);
  OdRxWin32Module<kvnAnimator> module;
  try
  {
    module.initApp();
    FAIL() << "initApp needs the drawing classes";
  }
  catch (const OdError& error)
  {
    EXPECT_EQ(error.code(), eNotInitializedYet);
  }
  // A failed start must leave nothing half registered, so that a later attempt with the drawing
  // classes loaded begins from a clean state.
  EXPECT_EQ(kvnDbAnimation::desc(), nullptr);
  EXPECT_EQ(kvnDbTempBlockReference::desc(), nullptr);
}
