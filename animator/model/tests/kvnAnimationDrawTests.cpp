// The drawing of animations: what a standard and a shaded regeneration record,
// the references placed and shown or hidden, the clip of library objects,
// visibility items, the renderers' sun settings, the scene state around
// playback and the view along the playing cut's camera.
#include "kvnAnimationDrawingTest.h"
#include "kvnAnimationTesting.h"
#include "kvnRecordingEngineRender.h"
#include "kvnFakePhysicsRender.h"

#include "kvnAnimator.h"
#include "kvnDbXBlock.h"
#include "kvnFakeProjectManager.h"
#include "kvnOdDbXBlocksManager.h"

#include "IkvnViewSystem.h"
#include "OdDbAbstractViewportData.h"
#include "OdDbBlockTable.h"
#include "OdDbLine.h"
#include "OdStaticRxObject.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGiRecorder.h"
#include "OdGsView.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace
{
// Also writes the scene settings brackets into the journal.
class RecordingPhysicsRender : public kvnFakePhysicsRender
{
public:
  void beginSceneSettingsChange() override { journal << QStringLiteral("begin"); }
  void endSceneSettingsChange() override { journal << QStringLiteral("end"); }
};

class AnimationDrawTest : public kvnAnimationDrawingTest
{
protected:
  void SetUp() override
  {
    kvnAnimationDrawingTest::SetUp();
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
    m_context = OdGiContextForDbDatabase::createObject();
    m_context->setDatabase(m_pDb);
    m_box = newBlockReference(OdGePoint3d(10, 20, 0));
    m_animationId = newAnimation();
  }
  void TearDown() override
  {
    kvnAnimator::globalEditingAnimationId() = OdDbObjectId();
    kvnAnimator::isPlaying() = false;
    kvnAnimator::isProducing() = false;
    for (auto service : m_services)
      app()->unregisterService(service.first, service.second);
    if (OdDbObjectPtr vp = m_pDb->activeViewportId().openObject())
      OdDbAbstractViewportData::cast(vp)->setGsView(vp, nullptr);
    m_context.release();
    kvnAnimationDrawingTest::TearDown();
  }
  void registerService(const char* id, QObject* object)
  {
    app()->registerService(QString::fromLatin1(id), object);
    m_services.push_back({QString::fromLatin1(id), object});
  }
  kvnDbAnimationPtr animation(OdDb::OpenMode mode = OdDb::kForWrite) const
  {
    return kvnDbAnimationPtr(kvnDbAnimation::cast(m_animationId.openObject(mode)));
  }
  // A track bound to the drawing object (or to the camera, the environment, a
  // library object by name), with one Location By Points key at 0.
  kvnAnimationTrackPtr addTrack(const OdDbObjectId& bound, const QString& uniqueName = QString())
  {
    kvnDbAnimationPtr a = animation();
    kvnAnimationTrackPtr track(new kvnAnimationTrack());
    a->editTracks().push_back(track);
    a->connetTrackSignals(track.get());
    if (!bound.isNull())
      track->setEntityId(bound);
    else
      track->setEntityUniqueName(m_pDb, uniqueName);
    track->addElement();
    track->elementAt(0).setValue(0, xyz(5, 0, 0));
    return track;
  }
  kvnAnimationItem& addItem(const kvnAnimationTrackPtr& track, const QString& name, kvnAnimationItem::ParameterType type)
  {
    track->addElement();
    kvnAnimationItem& item = track->elementAt(track->numElements() - 1);
    item.setAnimationType(kvnAnimationItem::CustomParameter, OdGePoint3d::kOrigin);
    item.clearValues();
    item.setCustomParameterName(name);
    item.setParamsType(type);
    return item;
  }
  OdGiRecordedGeometry draw(OdGiRegenType type)
  {
    kvnDbAnimationPtr a = animation(OdDb::kForRead);
    return odgiRecordDrawable(a, m_context, type);
  }
  static OdDbBlockReferencePtr reference(const kvnAnimationTrackPtr& track)
  {
    return OdDbBlockReference::cast(track->blockReferenceId().openObject());
  }
  static OdDbEntityPtr entity(const OdDbObjectId& id) { return OdDbEntity::cast(id.openObject()); }
  static int countKind(const OdGiRecordedGeometry& rec, OdGiRecord::Kind kind)
  {
    int n = 0;
    for (const OdGiRecord& r : rec.records())
      n += r.kind == kind ? 1 : 0;
    return n;
  }
  void edit() { kvnAnimator::globalEditingAnimationId() = m_animationId; }
  IkvnView* view() { return getViewSystem()->viewOfDatabase(m_pDb, 0, 0, true); }

  OdSmartPtr<OdGiContextForDbDatabase> m_context;
  OdDbObjectId m_box, m_animationId;
  std::vector<std::pair<QString, QObject*>> m_services;
};

// The objects the drawing wrote.
class ModifiedObjects : public OdDbDatabaseReactor
{
public:
  QList<OdDbObjectId> ids;
  void objectModified(const OdDbDatabase*, const OdDbObject* object) override { ids << object->objectId(); }
};

// The length of the first axis of a transform.
double scaleOf(const OdGeMatrix3d& m)
{
  return m.getCsXAxis().length();
}

} // namespace

// A standard regeneration draws the icon and nothing else, and only with a
// selected track, item and block reference; stale indexes draw nothing.
TEST_F(AnimationDrawTest, StandardRegenerationDrawsOnlyTheIconOfTheSelectedItem)
{
  kvnAnimationTrackPtr track = addTrack(m_box);
  edit();
  struct Case
  {
    int track, element;
    bool icon;
  } cases[] = {{0, 0, true}, {-1, 0, false}, {0, -1, false}, {3, 0, false}, {0, 7, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.track << "," << c.element);
    {
      kvnDbAnimationPtr a = animation();
      a->setSelectedTrackIndex(c.track);
      a->setSelectedElementIndex(c.element);
    }
    const OdGiRecordedGeometry rec = draw(kOdGiStandardDisplay);
    EXPECT_EQ(rec.drawables().size() > 1, false) << "no nested drawable";
    EXPECT_EQ(countKind(rec, OdGiRecord::kPolygon), c.icon ? 1 : 0);
    EXPECT_EQ(countKind(rec, OdGiRecord::kImage), c.icon ? 1 : 0);
    EXPECT_EQ(rec.records().size(), c.icon ? 2u : 0u);
    if (c.icon)
    {
      const OdGiRecord polygon = rec.records().front();
      EXPECT_TRUE(polygon.filled);
      EXPECT_EQ(rec.traitsOf(polygon).colorIndex(),
                kvnAnimationItem::colorIndexByAnimationType(track->elementAt(0).animationType()));
      EXPECT_NEAR(polygon.points[0].z, 0.51, 1e-12);
    }
  }
  // Without its reference the track shows no icon either.
  track->destroyBlock();
  {
    kvnDbAnimationPtr a = animation();
    a->setSelectedTrackIndex(0);
    a->setSelectedElementIndex(0);
  }
  EXPECT_TRUE(draw(kOdGiStandardDisplay).isEmpty());
}

// An animation that is not edited draws nothing in a shaded regeneration,
// hides its references and gives the bound objects their visibility back.
TEST_F(AnimationDrawTest, ShadedRegenerationOfAnotherAnimationHidesItsReferences)
{
  kvnAnimationTrackPtr track = addTrack(m_box);
  {
    OdDbBlockReferencePtr shown = track->blockReferenceId().safeOpenObject(OdDb::kForWrite);
    shown->setVisibility(OdDb::kVisible, true);
    OdDbEntityPtr bound = m_box.safeOpenObject(OdDb::kForWrite);
    bound->setTempVisibility(OdDb::kInvisible);
  }
  const OdGiRecordedGeometry rec = draw(kOdGiRenderCommand);
  EXPECT_TRUE(rec.isEmpty());
  EXPECT_EQ(reference(track)->visibility(), OdDb::kInvisible);
  EXPECT_EQ(entity(m_box)->tempVisibility(), OdDb::kVisible);
}

// The edited animation draws each reference at its track's transform, in
// place of the bound object, unselectable.
TEST_F(AnimationDrawTest, EditedAnimationPlacesTheReferenceAndHidesTheBoundObject)
{
  kvnAnimationTrackPtr track = addTrack(m_box);
  track->elementAt(0).setValue(1000, xyz(15, 0, 0));
  {
    kvnDbAnimationPtr a = animation();
    a->setCurrentPosition(500);
  }
  edit();
  const OdGiRecordedGeometry rec = draw(kOdGiRenderCommand);
  const OdGeMatrix3d& b = track->blockTransform();
  const OdGeMatrix3d expected =
    OdGeMatrix3d::translation(-b.translation()) * track->computeTransformAtMillisecond(500) * b;
  EXPECT_TRUE(matricesNear(reference(track)->blockTransform(), expected));
  EXPECT_TRUE(pointsNear(reference(track)->blockTransform() * OdGePoint3d::kOrigin, OdGePoint3d(10, 0, 0)));
  EXPECT_EQ(reference(track)->visibility(), OdDb::kVisible);
  EXPECT_EQ(entity(m_box)->tempVisibility(), OdDb::kInvisible);
  // The line of the block, drawn through the reference.
  ASSERT_EQ(countKind(rec, OdGiRecord::kPolyline), 1);
  bool nested = false;
  for (size_t i = 0; i < rec.drawables().size(); ++i)
    nested = nested || rec.drawables().id(i) == track->blockReferenceId().stub();
  EXPECT_TRUE(nested);
  for (const OdGiRecord& r : rec.records())
    EXPECT_EQ(rec.traitsOf(r).selectionFlags, OdGiSubEntityTraits::kSelectionIgnore);
  // Without a selected track no icon joins the track.
  EXPECT_EQ(countKind(rec, OdGiRecord::kImage), 0);
}

// Camera and sun symbols: hidden with the gizmos, while playing or
// producing; kept one size on screen in parallel and perspective views.
TEST_F(AnimationDrawTest, CameraLikeReferencesHideWithGizmosAndKeepTheirScreenSize)
{
  kvnAnimationTrackPtr camera = addTrack(OdDbObjectId(), QStringLiteral("Camera"));
  kvnAnimationTrackPtr object = addTrack(m_box);
  {
    kvnDbAnimationPtr a = animation();
    a->setCurrentPosition(0);
  }
  edit();
  struct Case
  {
    const char* name;
    bool gizmosHidden, playing, producing, shown;
  } cases[] = {{"shown", false, false, false, true},
               {"gizmos hidden", true, false, false, false},
               {"playing", false, true, false, false},
               {"producing", false, false, true, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    animation()->hideAnimationGizmos() = c.gizmosHidden;
    kvnAnimator::isPlaying() = c.playing;
    kvnAnimator::isProducing() = c.producing;
    draw(kOdGiRenderCommand);
    EXPECT_EQ(reference(camera)->visibility() == OdDb::kVisible, c.shown);
    EXPECT_EQ(reference(object)->visibility(), OdDb::kVisible);
  }
  kvnAnimator::isPlaying() = kvnAnimator::isProducing() = false;
  animation()->hideAnimationGizmos() = false;

  IkvnView* shown = view();
  ASSERT_NE(shown, nullptr);
  const OdGePoint3d p = reference(camera)->position();
  // Parallel: twice the field, twice the size.
  shown->setView(p + OdGeVector3d(0, -50, 10), p, OdGeVector3d::kZAxis, 40, 30, 50, false);
  draw(kOdGiRenderCommand);
  const double near = scaleOf(reference(camera)->blockTransform());
  shown->setView(p + OdGeVector3d(0, -50, 10), p, OdGeVector3d::kZAxis, 80, 60, 50, false);
  draw(kOdGiRenderCommand);
  EXPECT_NEAR(scaleOf(reference(camera)->blockTransform()) / near, 2.0, 1e-6);
  // Perspective: twice as far, twice the size.
  shown->setView(p + OdGeVector3d(0, -20, 0), p, OdGeVector3d::kZAxis, 40, 30, 50, true);
  draw(kOdGiRenderCommand);
  const double close = scaleOf(reference(camera)->blockTransform());
  shown->setView(p + OdGeVector3d(0, -40, 0), p, OdGeVector3d::kZAxis, 40, 30, 50, true);
  draw(kOdGiRenderCommand);
  EXPECT_NEAR(scaleOf(reference(camera)->blockTransform()) / close, 2.0, 1e-6);
  // Object tracks keep their size.
  EXPECT_NEAR(scaleOf(reference(object)->blockTransform()), 1.0, 1e-9);
}

// The first shaded draw of playback saves the viewport's state; the first
// one after it ends restores it.
TEST_F(AnimationDrawTest, PlaybackSavesTheSceneStateOnceAndItsEndRestoresIt)
{
  RecordingPhysicsRender physics;
  registerService(IkvnPhysicsRenderModule::serviceId(), &physics);
  addTrack(OdDbObjectId(), QStringLiteral("Camera"));
  {
    kvnDbAnimationPtr a = animation();
    a->setCurrentPosition(0);
    kvnCameraCut cut;
    cut.imageWidth = 640;
    a->sceneCuts().append(cut);
    a->setSelectedSceneCutIndex(0);
  }
  ASSERT_NE(view(), nullptr);
  const OdDbObjectId viewport = m_pDb->activeViewportId();
  {
    OdDbObjectPtr vp = viewport.safeOpenObject();
    OdDbAbstractViewportData::cast(vp)->setGsView(vp, view()->graphicsView());
  }
  edit();
  kvnAnimator::isPlaying() = true;
  draw(kOdGiRenderCommand);
  EXPECT_TRUE(kvnDbAnimation::sceneHasSavedState(m_animationId, viewport));
  EXPECT_EQ(physics.animationJson.value(QStringLiteral("ImageWidth")).toInt(), 640);
  draw(kOdGiRenderCommand);
  EXPECT_EQ(physics.journal.count(QStringLiteral("mode 0 1 0")), 1) << physics.journal.join(',').toStdString();
  kvnAnimator::isPlaying() = false;
  draw(kOdGiRenderCommand);
  EXPECT_FALSE(kvnDbAnimation::sceneHasSavedState(m_animationId, viewport));
  EXPECT_TRUE(physics.journal.contains(QStringLiteral("mode 0 0 1"))) << physics.journal.join(',').toStdString();

  // Saved while edited, restored by a draw once another animation is edited.
  kvnAnimator::isPlaying() = true;
  draw(kOdGiRenderCommand);
  kvnAnimator::isPlaying() = false;
  kvnAnimator::globalEditingAnimationId() = OdDbObjectId();
  draw(kOdGiRenderCommand);
  EXPECT_FALSE(kvnDbAnimation::sceneHasSavedState(m_animationId, viewport));
}

// "Object Animation" items give a library object its clip, written only
// when the clip or its time changes; visibility items, the last one winning.
TEST_F(AnimationDrawTest, ClipAndVisibilityItemsFollowTheCurrentPosition)
{
  // A library object's clip lives in the project's content folder.
  QTemporaryDir project;
  kvnFakeProjectManager projects(project.path());
  registerService("kvn.IProjMan", &projects);
  OdDbObjectId tree;
  {
    // A library object's block, as the drawing names and holds it.
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OD_T("Oak_kvnDbXBlock_"));
    const OdDbObjectId blockId = table->add(block);
    kvnDbXBlockPtr library = kvnDbXBlock::createObject();
    block->appendOdDbEntity(library);
    OdDbBlockReferencePtr insert = OdDbBlockReference::createObject();
    insert->setBlockTableRecord(blockId);
    tree = addToModelSpace(insert);
  }
  kvnAnimationTrackPtr track = addTrack(tree);
  ASSERT_EQ(track->trackTypeIdentifier(), QStringLiteral("Object"));
  track->setStartMillisecond(1000);
  kvnAnimationItem& clip = addItem(track, QObject::tr("Object Animation"), kvnAnimationItem::Text);
  clip.setValue(0, QStringLiteral("2:Walk"));
  clip.setValue(2000, QStringLiteral("2:Run"));
  kvnAnimationItem& first = addItem(track, QObject::tr("Visibility"), kvnAnimationItem::OnOff);
  first.setValue(0, false);
  kvnAnimationItem& last = addItem(track, QObject::tr("Visibility"), kvnAnimationItem::OnOff);
  last.setValue(0, true);
  last.setValue(2500, false);
  edit();

  auto libraryObject = [this, &track]() {
    OdDbBlockTableRecordPtr block = reference(track)->blockTableRecord().safeOpenObject();
    OdDbBlockReferencePtr inner = OdDbBlockReference::cast(block->newIterator()->objectId().openObject());
    return kvnOdDbXBlocksManager::getxBlockFromTableRecord(inner->blockTableRecord());
  };
  ASSERT_FALSE(libraryObject().isNull());
  struct Case
  {
    int now;
    const char* selection;
    int clipTime;
    bool visible;
  } cases[] = {{1500, "2:Walk", 500, true}, {3200, "2:Run", 200, true}, {3600, "2:Run", 600, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.now);
    animation()->setCurrentPosition(c.now);
    draw(kOdGiRenderCommand);
    EXPECT_EQ(libraryObject()->getAnimationAssetsSelection(), OdString(c.selection));
    EXPECT_EQ(libraryObject()->getAnimationsTime(), c.clipTime);
    EXPECT_EQ(reference(track)->visibility() == OdDb::kVisible, c.visible);
  }
  // Drawn again at the same time: the library object is not written.
  OdStaticRxObject<ModifiedObjects> modified;
  m_pDb->addReactor(&modified);
  draw(kOdGiRenderCommand);
  m_pDb->removeReactor(&modified);
  EXPECT_FALSE(modified.ids.contains(libraryObject()->objectId()));
}

// Environment items write the first matching key of each renderer, only when
// the value moves by more than 1e-6, inside one bracket per draw.
TEST_F(AnimationDrawTest, EnvironmentItemsDriveBothRenderersSunSettings)
{
  RecordingPhysicsRender physics;
  kvnRecordingEngineRender engine;
  registerService(IkvnPhysicsRenderModule::serviceId(), &physics);
  registerService(IkvnEngineRender::serviceId(), &engine);
  physics.sceneJson.insert(QStringLiteral("SunHeight"), 10.0);
  physics.sceneJson.insert(QStringLiteral("Haze"), 0.5);
  engine.settings.insert(QStringLiteral("Sun/Environment/Height"), 10.0);
  engine.settings.insert(QStringLiteral("Sun/Environment/SunHeight"), 99.0);
  engine.settings.insert(QStringLiteral("Sun/Environment/SunHaze"), 0.5);

  kvnAnimationTrackPtr sun = addTrack(OdDbObjectId(), QStringLiteral("Environment"));
  kvnAnimationItem& height = addItem(sun, QStringLiteral("Height"), kvnAnimationItem::Number);
  height.setValue(0, 20.0);
  kvnAnimationItem& haze = addItem(sun, QStringLiteral("Haze"), kvnAnimationItem::Number);
  haze.setValue(0, 0.5 + 1e-7);
  addItem(sun, QStringLiteral("Unknown"), kvnAnimationItem::Number).setValue(0, 3.0);
  animation()->setCurrentPosition(0);
  edit();

  // Not playing: the renderers are left alone.
  draw(kOdGiRenderCommand);
  EXPECT_EQ(physics.sceneJson.value(QStringLiteral("SunHeight")).toDouble(), 10.0);
  EXPECT_TRUE(engine.journal.filter(QStringLiteral("Sun/")).isEmpty());

  kvnAnimator::isPlaying() = true;
  physics.journal.clear();
  engine.journal.clear();
  draw(kOdGiRenderCommand);
  EXPECT_EQ(physics.sceneJson.value(QStringLiteral("SunHeight")).toDouble(), 20.0);
  EXPECT_EQ(physics.sceneJson.value(QStringLiteral("Haze")).toDouble(), 0.5) << "below the threshold";
  EXPECT_FALSE(physics.sceneJson.contains(QStringLiteral("Unknown")));
  EXPECT_EQ(physics.journal.filter(QRegularExpression(QStringLiteral("^(begin|end)$"))),
            (QStringList{"begin", "end"}));
  EXPECT_EQ(engine.settings.value(QStringLiteral("Sun/Environment/Height")).toDouble(), 20.0);
  EXPECT_EQ(engine.settings.value(QStringLiteral("Sun/Environment/SunHeight")).toDouble(), 99.0)
    << "the first key wins";
  const QStringList engineCalls = engine.journal.filter(QRegularExpression(QStringLiteral("^(suspend|resume|set Sun)")));
  EXPECT_EQ(engineCalls, (QStringList{"suspend", "set Sun/Environment/Height=20 1 0", "resume"}));

  // Nothing moves: no bracket at all.
  physics.journal.clear();
  engine.journal.clear();
  draw(kOdGiRenderCommand);
  EXPECT_TRUE(physics.journal.filter(QRegularExpression(QStringLiteral("^(begin|end)$"))).isEmpty());
  EXPECT_TRUE(engine.journal.filter(QRegularExpression(QStringLiteral("^(suspend|resume)$"))).isEmpty());
}

// While a cut plays, its camera track moves the view; another camera track
// leaves it alone.
TEST_F(AnimationDrawTest, OnlyThePlayingCutsCameraMovesTheView)
{
  IkvnView* shown = view();
  ASSERT_NE(shown, nullptr);
  kvnAnimationTrackPtr first = addTrack(OdDbObjectId(), QStringLiteral("Camera"));
  kvnAnimationTrackPtr second = addTrack(OdDbObjectId(), QStringLiteral("Camera"));
  second->elementAt(0).setValue(0, xyz(-30, 0, 0));
  {
    kvnDbAnimationPtr a = animation();
    a->setCurrentPosition(0);
    kvnCameraCut cut;
    cut.cameraTrack = second;
    a->sceneCuts().append(cut);
    a->setSelectedSceneCutIndex(0);
  }
  const OdGePoint3d start(0, -100, 0);
  auto reset = [shown, &start]() {
    shown->setView(start, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, 40, 30, 50, false);
  };
  // Where the second camera puts the view.
  reset();
  animation(OdDb::kForRead)->updateCurrentView(second);
  const OdGePoint3d fromSecond = shown->graphicsView()->position();
  ASSERT_FALSE(pointsNear(fromSecond, start));

  reset();
  edit();
  kvnAnimator::isPlaying() = true;
  draw(kOdGiRenderCommand);
  EXPECT_TRUE(pointsNear(shown->graphicsView()->position(), fromSecond, 1e-6));

  animation()->sceneCuts()[0].cameraTrack = first;
  animation()->sceneCuts()[0].cameraTrack = kvnAnimationTrackPtr(new kvnAnimationTrack());
  reset();
  draw(kOdGiRenderCommand);
  EXPECT_TRUE(pointsNear(shown->graphicsView()->position(), start, 1e-6));
}

// Erased and wrong objects: an erased bound object is skipped, a reference id
// naming another class is refused with the platform's error.
TEST_F(AnimationDrawTest, ErasedAndWrongObjectsOfATrack)
{
  kvnAnimationTrackPtr track = addTrack(m_box);
  edit();
  {
    OdDbEntityPtr bound = m_box.safeOpenObject(OdDb::kForWrite);
    bound->erase();
  }
  EXPECT_NO_THROW(draw(kOdGiRenderCommand));
  OdDbLinePtr line = OdDbLine::createObject();
  track->setBlockReferenceId(addToModelSpace(line));
  EXPECT_THROW(draw(kOdGiRenderCommand), OdError_NotThatKindOfClass);
}
