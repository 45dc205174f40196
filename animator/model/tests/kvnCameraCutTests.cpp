// Camera cuts, the saved scene state around playback, named views and the
// current view from a camera track, with renderers that record their calls.
#include "kvnAnimationDrawingTest.h"
#include "kvnAnimationTesting.h"
#include "kvnFakePhysicsRender.h"
#include "kvnRecordingEngineRender.h"
#include "kvnRecordingViewSystem.h"

#include "kvnAnimator.h"

#include "OdDbAbstractViewportData.h"
#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdDbViewTable.h"
#include "OdDbViewTableRecord.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdRxObjectImpl.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cmath>

namespace
{
// A view system whose current named view the test sets.
class NamedViewSystem : public kvnRecordingViewSystem
{
public:
  // A null id, the default, means that no named view is current. The test of setNamedView sets it
  // to the requested view first, to reach the case where nothing is to be done.
  OdDbObjectId current;
  OdDbObjectId currentNamedView(OdRxObject*) const override { return current; }
};

// Fixture with a recording engine renderer, a recording view system and a real graphics view on
// the active viewport. The scene state and camera functions read and write that view, so a test
// can compare its camera with known numbers, while the renderer's journal shows which calls were
// made and in what order.
class CameraCutTest : public kvnAnimationDrawingTest
{
protected:
  void SetUp() override
  {
    // The base comes first because setGsView below needs the open drawing in m_pDb.
    kvnAnimationDrawingTest::SetUp();
    // Both services are registered by the address of a fixture member. TearDown has to unregister
    // them before the fixture is destroyed, or the application would keep dangling pointers.
    app()->registerService(QString::fromLatin1(IkvnEngineRender::serviceId()), &m_engine);
    app()->registerService(QStringLiteral("kvn.IViewSystem"), &m_views);
    m_pDevice = OdRxObjectImpl<OdGsBaseVectorizeDevice, OdGsDevice>::createObject();
    // 800 by 600 pixels has the same 4:3 ratio as the 8 by 6 field set below. The ratio checks in
    // the tests rely on this.
    m_pDevice->onSize(OdGsDCRect(OdGsDCPoint(0, 600), OdGsDCPoint(800, 0)));
    m_pView = m_pDevice->createView();
    m_pDevice->addView(m_pView);
    // The starting camera looks at the origin along +Y in parallel projection. The restore test
    // recognises it by its target, its ratio and its projection.
    m_pView->setView(OdGePoint3d(0, -10, 0), OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, 8, 6);
    setGsView(m_pView.get());
  }
  void TearDown() override
  {
    // The viewport was given a raw pointer, so it is cleared while the view still exists and the
    // drawing is still open. The rest of the teardown runs in the reverse order of SetUp.
    setGsView(nullptr);
    m_pView.release();
    m_pDevice.release();
    app()->unregisterService(QStringLiteral("kvn.IViewSystem"), &m_views);
    app()->unregisterService(QString::fromLatin1(IkvnEngineRender::serviceId()), &m_engine);
    kvnAnimationDrawingTest::TearDown();
  }
  // The cast yields the protocol extension for the viewport's class, which holds no object of its
  // own, so the viewport is passed again as an argument. This helper serves the active viewport of
  // m_pDb; a test with a second drawing sets that one's view itself.
  void setGsView(OdGsView* view)
  {
    OdDbObjectPtr vp = m_pDb->activeViewportId().safeOpenObject();
    OdDbAbstractViewportData::cast(vp)->setGsView(vp, view);
  }
  // Adds a view record to the drawing's view table and returns its id. Just the name and the
  // target are set, since the target is what the tests look for in the viewport afterwards.
  OdDbObjectId newNamedView(const OdString& name, const OdGePoint3d& target)
  {
    OdDbViewTablePtr views = m_pDb->getViewTableId().safeOpenObject(OdDb::kForWrite);
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::createObject();
    view->setName(name);
    view->setTarget(target);
    return views->add(view);
  }

  kvnRecordingEngineRender m_engine;
  NamedViewSystem m_views;
  OdGsDevicePtr m_pDevice;
  OdGsViewPtr m_pView;
};
} // namespace

TEST(CameraCut, ANewCutHasTheProductionDefaults)
{
  const kvnCameraCut cut;
  EXPECT_EQ(cut.fps, 24.0);
  EXPECT_EQ(cut.imageWidth, 1920);
  EXPECT_EQ(cut.imageHeight, 1080);
  EXPECT_EQ(cut.maxIterations, 50);
  // With encoding 1 and format 4 a single frame gets the ending .jpg and the whole clip .mp4, as
  // the table of frame paths below shows.
  EXPECT_EQ(cut.encoding, 1);
  EXPECT_EQ(cut.outputFormat, 4);
  EXPECT_EQ(cut.quality, 1);
  EXPECT_FALSE(cut.isImage);
  EXPECT_FALSE(cut.enablePathTracing);
  EXPECT_TRUE(cut.clipName.isEmpty());
  EXPECT_FALSE(cut.cameraTrack);
}

// Saves twice with different cameras and restores once. The second save must not replace the first
// state, because by then the viewport may already show the animation's camera and the view from
// before playback would be lost.
TEST_F(CameraCutTest, TheFirstSavedStateStaysAndIsRestoredOnce)
{
  const OdDbObjectId animation = newAnimation();
  const OdDbObjectId viewport = m_pDb->activeViewportId();
  kvnCameraCut cut;
  // The other values keep their defaults, which is why the journal shows a height of 1080 and 50
  // iterations next to the width of 800.
  cut.imageWidth = 800;
  cut.enablePathTracing = true;
  kvnDbAnimation::saveSceneState(animation, viewport, cut);
  EXPECT_TRUE(kvnDbAnimation::sceneHasSavedState(animation, viewport));
  // The whole list is compared, so an extra call or another order fails too. The production
  // settings are sent before the mode is switched.
  EXPECT_EQ(m_engine.journal,
            (QStringList{"set AnimationProduction/ImageWidth=800 0 0", "set AnimationProduction/ImageHeight=1080 0 0",
                         "set AnimationProduction/MaxIterations=50 0 0",
                         "set AnimationProduction/EnablePathTracing=true 0 0", "mode 0 1 0 1"}));
  // Target, field ratio and projection all differ from the starting camera, so each check after
  // the restore can tell the first state from the second.
  m_pView->setView(OdGePoint3d(50, 50, 50), OdGePoint3d(1, 1, 1), OdGeVector3d::kZAxis, 3, 2, OdGsView::kPerspective);
  kvnDbAnimation::saveSceneState(animation, viewport, cut);

  // Drops what both saves recorded, so that the next comparison sees the calls of the restore
  // alone.
  m_engine.journal.clear();
  m_engine.scene = 7;
  kvnDbAnimation::restoreSceneState(animation, viewport);
  EXPECT_FALSE(kvnDbAnimation::sceneHasSavedState(animation, viewport));
  EXPECT_EQ(m_engine.journal, (QStringList{"scene 7", "mode 0 0 1 0"}));
  OdDbObjectPtr vp = viewport.safeOpenObject();
  OdDbAbstractViewportDataPtr data = OdDbAbstractViewportData::cast(vp);
  EXPECT_TRUE(pointsNear(data->target(vp), OdGePoint3d::kOrigin)) << "the first state came back";
  // The ratio is enough to tell the states apart: 8 / 6 is 1.333, while the second camera had 3 /
  // 2 = 1.5.
  EXPECT_NEAR(data->fieldWidth(vp) / data->fieldHeight(vp), 8.0 / 6.0, 1e-9);
  EXPECT_FALSE(data->isPerspective(vp));

  // A still image uses the image production keys.
  m_engine.journal.clear();
  cut.isImage = true;
  // isProducing returns a reference to a flag shared by the whole process. It is set just around
  // the save and put back at once, so that later saves and other tests do not run as a production.
  kvnAnimator::isProducing() = true;
  kvnDbAnimation::saveSceneState(animation, viewport, cut);
  kvnAnimator::isProducing() = false;
  EXPECT_EQ(m_engine.journal.first(), QStringLiteral("set ImageProduction/ImageWidth=800 0 0"));
  // Compared with the animation's "mode 0 1 0 1", the first two digits have changed places.
  EXPECT_EQ(m_engine.journal.last(), QStringLiteral("mode 1 0 0 1"));
  // The saved states are reached through static functions and not held by the fixture, so the last
  // one is given back before the drawing closes.
  kvnDbAnimation::restoreSceneState(animation, viewport);
}

TEST_F(CameraCutTest, AStateSavedInADrawingGoesWithIt)
{
  // Another drawing saves its view and is closed before it is given back.
  {
    // The drawing is declared first in this block and therefore destroyed last, after the
    // animation and viewport pointers into it have been released.
    OdDbDatabasePtr other = m_services.createDatabase(true, OdDb::kMetric);
    kvnDbAnimationPtr walk = kvnDbAnimation::createObject();
    const OdDbObjectId animation = addToModelSpace(walk, other);
    OdDbObjectPtr vp = other->activeViewportId().safeOpenObject();
    OdDbAbstractViewportData::cast(vp)->setGsView(vp, m_pView.get());
    // Closed before the save, which opens the viewport by its id; an object still open for reading
    // could not be opened for writing there.
    vp.release();
    kvnDbAnimation::saveSceneState(animation, other->activeViewportId(), kvnCameraCut());
    EXPECT_TRUE(kvnDbAnimation::sceneHasSavedState(animation, other->activeViewportId()));
    vp = other->activeViewportId().safeOpenObject();
    // The view belongs to the fixture and outlives this drawing, so the two are separated before
    // the drawing closes. The saved state itself is left in place on purpose: closing the drawing
    // has to remove it.
    OdDbAbstractViewportData::cast(vp)->setGsView(vp, nullptr);
  }
  // This drawing's animation of the same handle has none; the closed
  // drawing's ids are not kept to be compared.
  const OdDbObjectId animation = newAnimation();
  const OdDbObjectId viewport = m_pDb->activeViewportId();
  EXPECT_FALSE(kvnDbAnimation::sceneHasSavedState(animation, viewport));
  // A full save and restore in this drawing shows that the entry left by the closed one does not
  // block a new state.
  kvnDbAnimation::saveSceneState(animation, viewport, kvnCameraCut());
  EXPECT_TRUE(kvnDbAnimation::sceneHasSavedState(animation, viewport));
  kvnDbAnimation::restoreSceneState(animation, viewport);
  EXPECT_FALSE(kvnDbAnimation::sceneHasSavedState(animation, viewport));
}

// Asks for the same view twice: first while the view system reports it as current, then while it
// reports none. The first request must leave the drawing and the renderer untouched; the second
// writes the field, switches the scene, moves the viewport and notifies the view system.
TEST_F(CameraCutTest, SetNamedViewWritesTheFieldOnceForANewView)
{
  const OdDbObjectId gate = newNamedView(OD_T("Gate"), OdGePoint3d(3, 4, 0));
  m_views.current = gate;
  kvnDbAnimation::setNamedView(gate);
  OdDbDictionaryPtr dictionary = m_pDb->getNamedObjectsDictionaryId().safeOpenObject();
  EXPECT_TRUE(dictionary->getAt(OD_T("NamedView")).isNull()) << "the current view changes nothing";
  EXPECT_TRUE(m_engine.journal.isEmpty());

  m_views.current = OdDbObjectId();
  kvnDbAnimation::setNamedView(gate);
  OdDbFieldPtr field = OdDbField::cast(dictionary->getAt(OD_T("NamedView"), OdDb::kForRead));
  ASSERT_FALSE(field.isNull());
  // The field stores the view's handle as a decimal number, although handles are usually shown in
  // hexadecimal: a handle of 2A would be stored as "42". The renderer gets the same number as its
  // scene.
  EXPECT_EQ(field->getFieldCode(), OdString().format(L"%llu", (unsigned long long)OdUInt64(gate.getHandle())));
  EXPECT_EQ(m_engine.journal, QStringList{QStringLiteral("scene %1").arg(OdUInt64(gate.getHandle()))});
  OdDbObjectPtr vp = m_pDb->activeViewportId().safeOpenObject();
  EXPECT_TRUE(pointsNear(OdDbAbstractViewportData::cast(vp)->target(vp), OdGePoint3d(3, 4, 0)));
  EXPECT_EQ(m_views.updatedDb, m_pDb.get());

  // The id of a layer is valid but does not lead to a view, so the call throws instead of ignoring
  // it.
  EXPECT_THROW(kvnDbAnimation::setNamedView(m_pDb->getLayerZeroId()), OdError);
}

// Drives the viewport from a track with a location, a field of view and a depth of field. The
// items are told apart by their type or parameter name, and all keys lie at time 0, the current
// position, so no interpolation enters the expected numbers.
TEST_F(CameraCutTest, TheCurrentViewFollowsTheCameraTrack)
{
  const OdDbObjectId id = newAnimation();
  kvnAnimationTrackPtr camera(new kvnAnimationTrack());
  camera->setEntityUniqueName(m_pDb, QStringLiteral("Camera"));
  camera->addElement();
  camera->elementAt(0).setValue(0, xyz(10, 0, 2));
  camera->addElement();
  kvnAnimationItem::setSpecialCustomParamType(camera->elementAt(1), QStringLiteral("Fov"));
  camera->elementAt(1).setValue(0, 60.0);
  camera->addElement();
  kvnAnimationItem::setSpecialCustomParamType(camera->elementAt(2), QStringLiteral("Depth Of Field"));
  camera->elementAt(2).setValue(0, 5.0);
  kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
  animation->editTracks().push_back(camera);
  animation->setCurrentPosition(0);
  // Made visible first, so that the check for kInvisible further down proves that
  // updateCurrentView did the hiding.
  OdDbEntityPtr(camera->blockReferenceId().safeOpenObject(OdDb::kForWrite))->setVisibility(OdDb::kVisible);

  animation->updateCurrentView(camera);
  const double pi = 3.14159265358979323846;
  // 60 degrees one unit ahead: the field is 2 tan 30 = 1.1547 wide, the lens 36 / (pi / 3).
  EXPECT_NEAR(m_pView->fieldWidth(), 2 * std::tan(pi / 6), 1e-9);
  EXPECT_NEAR(m_pView->lensLength(), 36 / (pi / 3), 1e-9);
  // The height is derived from the width and the viewport's ratio: 1.1547 / 1.3333 = 0.8660.
  EXPECT_NEAR(m_pView->fieldWidth() / m_pView->fieldHeight(), 8.0 / 6.0, 1e-9);
  EXPECT_TRUE(m_pView->isPerspective());
  // Backed off along the view direction (from the camera at (10, 0, 2) towards -X).
  const OdGeVector3d look = (m_pView->target() - m_pView->position()).normal();
  EXPECT_TRUE(look.isEqualTo(OdGeVector3d(1, 0, 0), OdGeTol(1e-9)));
  // With the numbers above the diagonal is sqrt(0.75 + 1.3333) = 1.4434 and the lens 34.377, so
  // the distance is 1.4434 * 34.377 / 42 = 1.1814. Measured back from the target at x = 11, the
  // position is x = 9.8186.
  const double backOff = std::sqrt(std::pow(m_pView->fieldHeight(), 2) + std::pow(m_pView->fieldWidth(), 2)) *
                         m_pView->lensLength() / 42.0;
  EXPECT_NEAR(m_pView->position().x, 10 + 1 - backOff, 1e-6);
  EXPECT_EQ(OdDbEntityPtr(camera->blockReferenceId().safeOpenObject())->visibility(), OdDb::kInvisible)
    << "the camera's own model is hidden";

  // The engine renderer gets the depth of field once, between a suspend and a resume.
  EXPECT_EQ(m_engine.journal, (QStringList{"suspend", "set Camera/DepthOfFieldEnaled=true 0 0",
                                           "set Camera/DepthOfFieldFocalDistance=5 0 0",
                                           "set Camera/DepthOfFieldFocalRegion=1 1 0", "resume"}));
  m_engine.journal.clear();
  // The change is 0.005 from the last value sent. Not even the suspend and resume pair may appear
  // in the journal.
  camera->elementAt(2).setValue(0, 5.005);
  animation->updateCurrentView(camera);
  EXPECT_TRUE(m_engine.journal.isEmpty()) << "a change below 0.01 is not passed on";
  // A negative depth switches the effect off, and the distance is sent as 0 instead of -2.
  camera->elementAt(2).setValue(0, -2.0);
  animation->updateCurrentView(camera);
  EXPECT_TRUE(m_engine.journal.contains(QStringLiteral("set Camera/DepthOfFieldEnaled=false 0 0")));
  EXPECT_TRUE(m_engine.journal.contains(QStringLiteral("set Camera/DepthOfFieldFocalDistance=0 0 0")));

  // A transform that collapses the unit step looks from the origin along X.
  camera->addElement();
  camera->elementAt(3).setAnimationType(kvnAnimationItem::Scale, OdGePoint3d());
  // Scaling by 0 moves the camera point and the point one unit ahead of it to the same place, so
  // their difference gives no direction and a default has to be used.
  camera->elementAt(3).setValue(0, 0.0);
  animation->updateCurrentView(camera);
  // Just y and z are compared with 0, because the back-off still shifts the position along X.
  EXPECT_NEAR(m_pView->position().y, 0, 1e-9);
  EXPECT_NEAR(m_pView->position().z, 0, 1e-9);
  EXPECT_TRUE(m_pView->upVector().isEqualTo(OdGeVector3d::kZAxis)) << "a collapsed transform has no up of its own";
  const OdGeVector3d along = (m_pView->target() - m_pView->position()).normal();
  EXPECT_TRUE(along.isEqualTo(OdGeVector3d(1, 0, 0), OdGeTol(1e-9)));
}

// Runs the scene state and the camera update against the physics renderer. It receives its
// settings as JSON objects, where the engine renderer gets single key and value calls.
TEST_F(CameraCutTest, ThePhysicsRendererGetsTheProductionAndTheDepthOfField)
{
  kvnFakePhysicsRender physics;
  app()->registerService(QString::fromLatin1(IkvnPhysicsRenderModule::serviceId()), &physics);
  const OdDbObjectId id = newAnimation();
  const OdDbObjectId viewport = m_pDb->activeViewportId();

  // Saving the scene writes the cut's size into the production settings of its kind.
  kvnCameraCut cut;
  cut.imageWidth = 640;
  cut.maxIterations = 12;
  kvnDbAnimation::saveSceneState(id, viewport, cut);
  EXPECT_EQ(physics.animationJson.value(QStringLiteral("ImageWidth")).toInt(), 640);
  EXPECT_EQ(physics.animationJson.value(QStringLiteral("ImageHeight")).toInt(), 1080);
  EXPECT_EQ(physics.animationJson.value(QStringLiteral("MaxIterations")).toInt(), 12);
  // An animation cut must leave the settings for still images alone; the image cut below fills
  // them.
  EXPECT_TRUE(physics.imageJson.isEmpty());
  physics.scene = 9;
  kvnDbAnimation::restoreSceneState(id, viewport);
  cut.isImage = true;
  kvnAnimator::isProducing() = true;
  kvnDbAnimation::saveSceneState(id, viewport, cut);
  kvnAnimator::isProducing() = false;
  EXPECT_EQ(physics.imageJson.value(QStringLiteral("ImageWidth")).toInt(), 640);
  kvnDbAnimation::restoreSceneState(id, viewport);
  // Each save records one mode call, and each restore the scene followed by a mode call. The list
  // covers both rounds, the animation first and then the image.
  EXPECT_EQ(physics.journal, (QStringList{"mode 0 1 0", "scene 9", "mode 0 0 1", "mode 1 0 0", "scene 9", "mode 0 0 1"}));

  // The camera's depth of field reaches the scene's camera settings, when the scene has them.
  kvnAnimationTrackPtr camera(new kvnAnimationTrack());
  camera->setEntityUniqueName(m_pDb, QStringLiteral("Camera"));
  camera->addElement();
  camera->elementAt(0).setValue(0, xyz(10, 0, 2));
  camera->addElement();
  kvnAnimationItem::setSpecialCustomParamType(camera->elementAt(1), QStringLiteral("Depth Of Field"));
  camera->elementAt(1).setValue(0, 3.0);
  camera->addElement();
  kvnAnimationItem::setSpecialCustomParamType(camera->elementAt(2), QStringLiteral("Focus Distance"));
  // The names shift on the way to the renderer: the track's "Depth Of Field" of 3 arrives as
  // DofFocusDistance, and its "Focus Distance" of 0.25 as DofLensRadius.
  camera->elementAt(2).setValue(0, 0.25);
  kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
  animation->editTracks().push_back(camera);
  animation->setCurrentPosition(0);

  animation->updateCurrentView(camera);
  EXPECT_TRUE(physics.sceneJson.isEmpty()) << "a scene without camera settings is left alone";

  // Starts as false, so the true read back below must have been written by the update.
  QJsonObject dof{{QStringLiteral("value"), false}};
  physics.sceneJson.insert(QStringLiteral("CameraTitle"), QJsonObject{{QStringLiteral("DofEnabled"), dof}});
  // The track has not changed since the previous call, yet the settings must be written now that
  // the scene has them. The write may therefore not depend on a changed depth.
  animation->updateCurrentView(camera);
  QJsonObject written =
    physics.sceneJson.value(QStringLiteral("CameraTitle")).toObject().value(QStringLiteral("DofEnabled")).toObject();
  EXPECT_TRUE(written.value(QStringLiteral("value")).toBool());
  EXPECT_DOUBLE_EQ(written.value(QStringLiteral("DofFocusDistance")).toDouble(), 3.0);
  EXPECT_DOUBLE_EQ(written.value(QStringLiteral("DofLensRadius")).toDouble(), 0.25);

  // A negative depth turns it off and clamps the distance at 0.
  camera->elementAt(1).setValue(0, -1.5);
  animation->updateCurrentView(camera);
  // QJsonObject is a value type, so the earlier result does not follow the scene and has to be
  // read again.
  written =
    physics.sceneJson.value(QStringLiteral("CameraTitle")).toObject().value(QStringLiteral("DofEnabled")).toObject();
  EXPECT_FALSE(written.value(QStringLiteral("value")).toBool());
  EXPECT_DOUBLE_EQ(written.value(QStringLiteral("DofFocusDistance")).toDouble(), 0.0);
  // The renderer is a local variable and must be unregistered before it goes out of scope. The
  // checks above are EXPECTs, so a failed one still gets here.
  app()->unregisterService(QString::fromLatin1(IkvnPhysicsRenderModule::serviceId()), &physics);
}

namespace
{
TEST(CameraCut, FramePathsFollowTheFormatTheNumberAndTheFolder)
{
  QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
  const QString key = QString::fromLatin1(kvnCameraCut::kProductionPathKey);
  // The ".." is there to be resolved: the expected paths start with /films/out.
  settings.setValue(key, QStringLiteral("/films/garden/../out"));
  kvnAnimationTrackPtr camera(new kvnAnimationTrack());
  // A colon is not allowed in file names on Windows; it becomes an underscore in the paths below.
  camera->setName(QStringLiteral("Cam: 1"));
  struct Case
  {
    // A frame of -1 asks for the finished clip, whose ending follows the format. A frame from 0 on
    // goes into a folder named like the clip, with the number appended and an ending chosen by the
    // encoding. For a still image the number is ignored, as frame 12 shows, and the format decides
    // the ending.
    bool image;
    int format, encoding, frame;
    const char* path;
  } cases[] = {
    {false, 4, 1, 7, "/films/out/Cam_ 1 take/Cam_ 1 take_7.jpg"},
    {false, 4, 1, -1, "/films/out/Cam_ 1 take.mp4"},
    {false, 3, 3, 0, "/films/out/Cam_ 1 take/Cam_ 1 take_0.png"},
    {false, 3, 0, 2, "/films/out/Cam_ 1 take/Cam_ 1 take_2.jpg"},
    {false, 9, 0, 3, "/films/out/Cam_ 1 take/Cam_ 1 take_3.jpg"},
    {false, 9, 0, -1, "/films/out/Cam_ 1 take.png"},
    {true, 1, 0, 12, "/films/out/Cam_ 1 take.png"},
    {true, 2, 0, -1, "/films/out/Cam_ 1 take.hdr"},
    {false, 42, 0, -1, "/films/out/Cam_ 1 take.avi"},
  };
  for (const Case& c : cases)
  {
    kvnCameraCut cut;
    cut.cameraTrack = camera;
    cut.clipName = QStringLiteral("take");
    cut.isImage = c.image;
    cut.outputFormat = c.format;
    cut.encoding = c.encoding;
    EXPECT_EQ(cut.framePath(c.frame), QString::fromLatin1(c.path)) << c.format << " " << c.frame;
  }
  // Removed so that the cut without a track falls back to the default folder, and no later test
  // finds this path.
  settings.remove(key);
  kvnCameraCut noTrack;
  // No track and no clip name: the base is the blank between them, in the videos folder.
  const QString videos = kvnFindService<IkvnAppSettings>()->expandPathVariables(QStringLiteral("{Video}"));
  // The expected path is built from the expanded variable, since the videos folder differs between
  // machines. The ending comes from the default format 4.
  EXPECT_EQ(noTrack.framePath(-1), QDir::cleanPath(QFileInfo(videos + QStringLiteral("/ .mp4")).absoluteFilePath()));
}
} // namespace
