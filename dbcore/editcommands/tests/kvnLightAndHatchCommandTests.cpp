// "addlight" and "hatch" in a top view of the view system's stand-in, with
// scripted hovers and picks, and their trackers' hover pick.
#include "kvnCommandTrackers.h"
#include "kvnEditCommandSet.h"
#include "kvnDbXSpline.h"
#include "kvnHatchPropHelpers.h"
#include "kvnModelSpaceOf.h"
#include "PickHelper.h"

#include "IkvnViewSystem.h"
#include "OdDbServicesTestUtils.h"
#include "OdPropServicesImpl.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include "ExDbCommandContext.h"
#include "OdGiWorldDraw.h"
#include "OdDbCircle.h"
#include "OdDbAttribute.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbHatch.h"
#include "OdDbHostAppServices.h"
#include "OdDbLight.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdEdException.h"
#include "OdEdInitialize.h"
#include "OdRxClass.h"
#include "OdEdInputSource.h"
#include "OdRxDynamicLinker.h"
#include "OdStaticRxObject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

namespace {

OdDbObjectIdArray one(const OdDbObjectId& id)
{
  OdDbObjectIdArray ids;
  ids.append(id);
  return ids;
}

// A closed curve that is drawn but gives no geometry to build a boundary of.
class ClosedSketch : public OdDbCurve
{
public:
  ODDB_DECLARE_MEMBERS(ClosedSketch);
  ClosedSketch() = default;
  bool isClosed() const override { return true; }

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    // The last point repeats the first, so the drawn outline is a closed triangle. Its lower side
    // runs from (10,0) to (14,0), where the pick at (12,0) in the multiple mode test lands.
    const OdGePoint3d pts[4] = {{10, 0, 0}, {14, 0, 0}, {14, 4, 0}, {10, 0, 0}};
    pWd->geometry().polyline(4, pts);
    return true;
  }
};

} // namespace

ODRX_DEFINE_MEMBERS_EX(ClosedSketch, OdDbCurve, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("CLOSEDSKETCH"), OD_T("HatchTests"));

namespace {

class LightAndHatchTest : public ::testing::Test
{
protected:
  // Builds from the bottom up: services and runtime classes, then the view module, then the
  // database, and last the view, which needs both the module and the database. The console is
  // registered before a command runs, because multiple mode restarts through it.
  void SetUp() override
  {
    registerPropServices();
    odedInitialize();
    if (!kvnDbXSpline::desc())
      kvnDbXSpline::rxInit();
    ClosedSketch::rxInit();
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
    m_pViewModule = odrxDynamicLinker()->loadModule(OD_T("kvnViewSystem"), false);
    ASSERT_FALSE(m_pViewModule.isNull());
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    m_console.current = m_pDb.get();
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    // Settings outlive a test, and a colour or MultiInsert value left by one would change the
    // next, so they are cleared here and again in TearDown.
    kvnFindService<IkvnAppSettings>()->settings().clear();
    m_pView = getViewSystem()->viewOfDatabase(m_pDb.get(), 0, 0, true);
    ASSERT_NE(m_pView, nullptr);
    // The eye stands at height 100 straight above the origin with Y up, so the view looks along Z
    // and a cursor point's z, be it 0 or 50, does not decide what it hits.
    m_pView->setView(OdGePoint3d(0, 0, 100), OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis, 40, 40, 50, false);
    ASSERT_NE(gsView(), nullptr);
  }
  // Runs in reverse order. The context and the source go first because they were given the
  // database and the graphics view; the views go before the database they show; the module pointer
  // is released before the module is unloaded; ClosedSketch stays registered until the database
  // that may hold one is let go.
  void TearDown() override
  {
    m_pContext.release();
    m_pSource.release();
    kvnFindService<IkvnAppSettings>()->settings().clear();
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    if (IkvnViewSystem* views = getViewSystem())
      views->releaseViews(m_pDb.get());
    m_pDb = nullptr;
    m_pViewModule.release();
    odrxDynamicLinker()->unloadModule(OD_T("kvnViewSystem"));
    ClosedSketch::rxUninit();
    if (kvnDbXSpline::desc())
      kvnDbXSpline::rxUninit();
    odedUninitialize();
    unregisterPropServices();
  }
  OdGsView* gsView() const { return m_pView->graphicsView(); }
  // Replaces the fixture's source and context, so the returned pointer is good only until the next
  // call. In a script "~" moves the cursor without answering a prompt, "!" picks a point and "^C"
  // cancels.
  ExDbCommandContext* context(std::initializer_list<const OdChar*> script)
  {
    m_pSource = OdEdScriptedInputSource::createObject(script);
    m_pSource->setActiveView(gsView());
    m_pContext = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
    return m_pContext.get();
  }
  // Refreshes the view after appending, since hovers and picks work through the view. What is
  // added to the entity later, such as an attribute, needs a refresh of its own.
  OdDbObjectId add(OdDbEntity* entity)
  {
    entity->setDatabaseDefaults(m_pDb);
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = ms->appendOdDbEntity(entity);
    m_pView->refresh(true);
    return id;
  }
  // Runs counter-clockwise from (x0, y0). The side from (x0, y0 + size) back to the start exists
  // only when closed is true: square(0, 0, 4, true) has a left side that can be picked at (0,2).
  OdDbObjectId square(double x0, double y0, double size, bool closed)
  {
    OdDbPolylinePtr pl = OdDbPolyline::createObject();
    pl->addVertexAt(0, OdGePoint2d(x0, y0));
    pl->addVertexAt(1, OdGePoint2d(x0 + size, y0));
    pl->addVertexAt(2, OdGePoint2d(x0 + size, y0 + size));
    pl->addVertexAt(3, OdGePoint2d(x0, y0 + size));
    pl->setClosed(closed);
    return add(pl);
  }
  // Makes a hatch that belongs to the database but to no block, so the tracker has an id to work
  // on while model space stays as it was. It has a pattern but no loops yet.
  OdDbObjectId preview()
  {
    OdDbHatchPtr h = OdDbHatch::createObject();
    h->setDatabaseDefaults(m_pDb);
    h->setAssociative(true);
    setHatchPattern(h, m_pDb, OdDbHatch::kPreDefined, OD_T("BRSTONE"));
    return m_pDb->addOdDbObject(h);
  }
  static OdDbObjectIdArray assocIds(const OdDbObjectId& hatchId)
  {
    OdDbObjectIdArray ids;
    OdDbHatchPtr h = hatchId.safeOpenObject();
    h->getAssocObjIds(ids);
    return ids;
  }

  OdDbRuntimeScope m_runtime;
  OdRxModulePtr m_pViewModule;
  OdDbDatabasePtr m_pDb;
  kvnFakeConsole m_console;
  IkvnView* m_pView = nullptr;
  OdEdScriptedInputSourcePtr m_pSource;
  ExDbCommandContextPtr m_pContext;
};

} // namespace

TEST_F(LightAndHatchTest, TheHoverPickBoxIsPickboxPixelsRoundTheTruncatedCursor)
{
  m_pDb->appServices()->setPICKBOX(3);
  const OdGePoint3d world = gsView()->worldToDeviceMatrix().inverse() * OdGePoint3d(100.7, 50.2, 0);
  OdGsDCPoint corners[2];
  kvnHoverPickRectangle(nullptr, gsView(), world, corners);
  // The cursor (100.7, 50.2) is cut to (100, 50) and widened by 3 each way: 97 to 103 and 47 to
  // 53. Rounding to 101 would give 98 to 104 in x.
  EXPECT_EQ(corners[0].x, 97);
  EXPECT_EQ(corners[0].y, 47);
  EXPECT_EQ(corners[1].x, 103);
  EXPECT_EQ(corners[1].y, 53);
}

TEST_F(LightAndHatchTest, TheHoverPickTakesTheFirstHitAndAnAttributeCountsForItsReference)
{
  const OdDbObjectId line = add([] {
    OdDbLinePtr l = OdDbLine::createObject();
    l->setStartPoint(OdGePoint3d(-10, 0, 0));
    l->setEndPoint(OdGePoint3d(10, 0, 0));
    return l;
  }());
  EXPECT_EQ(kvnHoverPick(m_pDb, gsView(), OdGePoint3d(0, 0, 0)), line);
  EXPECT_TRUE(kvnHoverPick(m_pDb, gsView(), OdGePoint3d(0, 15, 0)).isNull());

  // A reference of an empty block whose attribute stands at (0, -10).
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(OD_T("Label"));
  OdDbObjectId blockId;
  {
    OdDbBlockTablePtr blocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    blockId = blocks->add(block);
  }
  OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
  ref->setBlockTableRecord(blockId);
  const OdDbObjectId refId = add(ref);
  {
    OdDbBlockReferencePtr r = refId.safeOpenObject(OdDb::kForWrite);
    OdDbAttributePtr a = OdDbAttribute::createObject();
    a->setDatabaseDefaults(m_pDb);
    a->setPosition(OdGePoint3d(-2, -10, 0));
    a->setHeight(2);
    a->setTextString(OD_T("Oak"));
    r->appendAttribute(a);
  }
  // The refresh in add() came before the attribute existed, so the hover needs this second one.
  m_pView->refresh(true);
  // The text begins at (-2, -10) and is 2 high, so this point falls inside it. The block is empty,
  // which leaves the attribute as the only thing to hit, yet the id returned is the reference's.
  EXPECT_EQ(kvnHoverPick(m_pDb, gsView(), OdGePoint3d(-1, -9.5, 0)), refId);
}

TEST_F(LightAndHatchTest, AddLightPlacesTheLightOnTheDrawingPlaneOrOnTheEntityUnderTheCursor)
{
  // Lifts the UCS plane to height 2, which tells a light placed on it from one left at z 0 or at
  // the cursor's z 50.
  m_pDb->setUCSORG(OdGePoint3d(0, 0, 2));
  // A ring lying at height 7 (the picking of this test program hits curves).
  OdDbCirclePtr ring = OdDbCircle::createObject();
  ring->setCenter(OdGePoint3d(10, 10, 7));
  ring->setRadius(2);
  add(ring);
  _addlight_func(context({OD_T("~3,4,50"), OD_T("!3,4,50"), OD_T("~12,10,50"), OD_T("!12,10,50")}));
  const std::vector<OdDbLightPtr> lights = kvnModelSpaceOf<OdDbLight>(m_pDb);
  ASSERT_EQ(lights.size(), 1u);
  const OdDbLightPtr& light = lights.front();
  // Over empty space the top view puts the light on the UCS plane.
  EXPECT_TRUE(light->position().isEqualTo(OdGePoint3d(3, 4, 2), OdGeTol(1e-9)))
    << light->position().x << "," << light->position().y << "," << light->position().z;
  // Over the ring the target is where the pick meets it, not the plane.
  OdGePoint3d onSolid;
  ASSERT_TRUE(PickHelper::getPointOnEntity(m_pDb, OdGePoint3d(12, 10, 50), gsView(), onSolid, 5000));
  EXPECT_TRUE(light->targetLocation().isEqualTo(onSolid, OdGeTol(1e-9)));
  EXPECT_NEAR(light->targetLocation().z, 7.0, 1e-6);
  EXPECT_TRUE(light->lightDirection().normal().isEqualTo((onSolid - light->position()).normal(), OdGeTol(1e-9)));
  EXPECT_EQ(light->name(), OdString(OD_T("New Light")));
  EXPECT_TRUE(light->isOn());
  EXPECT_TRUE(light->hasTarget());
  EXPECT_EQ(light->shadowParameters().extendedLightLength, 0.15);
  EXPECT_EQ(light->shadowParameters().extendedLightWidth, 0.15);
  EXPECT_EQ(light->shadowParameters().extendedLightRadius, 0.15);

  // A cancel at the target leaves the drawing as it was.
  _addlight_func(context({OD_T("!1,1,50"), OD_T("^C")}));
  // The one light is from the first run. This command ends the cancel itself, whereas _hatch_func
  // lets OdEdCancel out to its caller.
  EXPECT_EQ(kvnModelSpaceOf<OdDbLight>(m_pDb).size(), 1u);
}

TEST_F(LightAndHatchTest, ATargetOnThePositionKeepsTheLightsDirection)
{
  OdDbLightPtr light = OdDbLight::createObject();
  light->setDatabaseDefaults(m_pDb);
  light->setHasTarget(true);
  OdGePlane plane;
  ASSERT_TRUE(m_pView->workingPlane(plane));
  OdStaticRxObject<kvnDbLightTracker> tracker(light.get(), m_pDb.get(), gsView(), plane);
  tracker.setValue(OdGePoint3d(3, 4, 50));
  tracker.setTargetMode(true);
  // In target mode setValue moves the target and leaves the position. From (3,4) to (6,8) on the
  // working plane the direction is (3,4,0), or (0.6,0.8,0) at length 1.
  tracker.setValue(OdGePoint3d(6, 8, 50));
  const OdGeVector3d direction = light->lightDirection();
  EXPECT_TRUE(direction.normal().isEqualTo(OdGeVector3d(0.6, 0.8, 0), OdGeTol(1e-9)));
  tracker.setValue(OdGePoint3d(3, 4, 50));
  EXPECT_TRUE(light->targetLocation().isEqualTo(light->position()));
  // A target equal to the position gives a zero vector, which has no direction. Plain equality
  // shows that the old value was kept, not worked out again.
  EXPECT_EQ(light->lightDirection(), direction);
}

TEST_F(LightAndHatchTest, TheHatchTrackerFillsTheClosedCurveUnderTheCursorAndKeepsItOverAnOpenOne)
{
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(8, 0, 0), OdGePoint3d(8, 8, 0), OdGePoint3d(0, 8, 0),
                               OdGePoint3d(0, 0, 0)})
    points.append(p);
  kvnDbXSplinePtr spline = kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Spline);
  ASSERT_TRUE(spline->isClosed());
  const OdDbObjectId splineId = add(spline);
  square(12, 0, 4, false);
  const OdDbObjectId hatchId = preview();
  OdStaticRxObject<kvnHatchCurveTracker> tracker(hatchId);
  tracker.setValue(OdGePoint3d(8, 0, 0));
  EXPECT_FALSE(tracker.isBound()) << "no view yet";
  // Hands the tracker the view it picks in; the setValue that did nothing above now binds. Paired
  // with removeDrawables at the end of the test.
  tracker.addDrawables(gsView());
  tracker.setValue(OdGePoint3d(8, 0, 0));
  ASSERT_TRUE(tracker.isBound());
  EXPECT_EQ(tracker.curveId(), splineId);
  {
    OdDbHatchPtr h = hatchId.safeOpenObject();
    EXPECT_EQ(h->numLoops(), 1);
    EXPECT_EQ(h->patternName(), OdString(OD_T("BRSTONE")));
    double area = 0;
    ASSERT_EQ(h->getArea(area), eOk);
    // The spline passes through the corners of an 8 by 8 square but bends between them, so only a
    // rough lower limit is checked.
    EXPECT_GT(area, 30.0);
  }
  EXPECT_EQ(assocIds(hatchId), one(splineId));
  // Over the open polyline the preview keeps its boundary.
  tracker.setValue(OdGePoint3d(12, 2, 0));
  EXPECT_EQ(tracker.curveId(), splineId);
  EXPECT_EQ(assocIds(hatchId), one(splineId));
  // A closed polyline becomes the single loop.
  const OdDbObjectId closed = square(20, 0, 4, true);
  tracker.setValue(OdGePoint3d(20, 2, 0));
  EXPECT_EQ(tracker.curveId(), closed);
  EXPECT_EQ(assocIds(hatchId), one(closed));
  {
    OdDbHatchPtr h = hatchId.safeOpenObject();
    // The new curve takes the place of the spline's loop; added to it, there would be two loops
    // and two source ids.
    EXPECT_EQ(h->numLoops(), 1);
  }
  tracker.removeDrawables(gsView());
}

TEST_F(LightAndHatchTest, HatchPlacesAnAssociativeCopyThatFollowsItsCurveAndRemembersItsStyle)
{
  const OdDbObjectId bed = square(0, 0, 4, true);
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("AcDbHatch/DUD_Color"), QStringLiteral("3"));
  // The pick at (30,30) meets nothing and uses up the first prompt; the pick at (0,2), on the
  // bed's left side, answers the second.
  _hatch_func(context({OD_T("~30,30"), OD_T("!30,30"), OD_T("~0,2"), OD_T("!0,2")}));
  std::vector<OdDbHatchPtr> hatches = kvnModelSpaceOf<OdDbHatch>(m_pDb);
  ASSERT_EQ(hatches.size(), 1u);
  const OdDbObjectId placed = hatches.front()->objectId();
  EXPECT_TRUE(hatches.front()->associative());
  EXPECT_EQ(hatches.front()->colorIndex(), 3);
  EXPECT_EQ(hatches.front()->patternName(), OdString(OD_T("BRSTONE")));
  EXPECT_EQ(assocIds(placed), one(bed));
  hatches.clear();
  EXPECT_EQ(m_pSource->prompts().size(), 2u) << "empty space asks again";
  // The preview is gone; the bed listens to the placed hatch only.
  {
    OdDbObjectPtr curve = bed.safeOpenObject();
    EXPECT_EQ(curve->getPersistentReactors(), one(placed));
  }
  // Moving a corner of the bed reshapes the hatch.
  {
    OdDbPolylinePtr pl = bed.safeOpenObject(OdDb::kForWrite);
    // The corner goes from (4,4) to (8,8). The end of the scope closes the polyline, before the
    // hatch is opened and measured.
    pl->setPointAt(2, OdGePoint2d(8, 8));
  }
  {
    OdDbHatchPtr h = placed.safeOpenObject();
    double area = 0;
    ASSERT_EQ(h->getArea(area), eOk);
    // The diagonal from (0,0) to (8,8) cuts the new shape into two triangles of base 4 and height
    // 8, 16 each, so 32 in all; the unmoved square has 16.
    EXPECT_NEAR(area, 4 * 8 / 2.0 * 2, 1e-9);
  }
  // A run cancelled after the preview took the bed leaves nothing behind:
  // no preview listening to the bed.
  EXPECT_THROW(_hatch_func(context({OD_T("~0,2"), OD_T("^C")})), OdEdCancel);
  {
    OdDbObjectPtr curve = bed.safeOpenObject();
    EXPECT_EQ(curve->getPersistentReactors(), one(placed));
  }
  EXPECT_EQ(kvnModelSpaceOf<OdDbHatch>(m_pDb).size(), 1u);
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("AcDbHatch/DUD_MultiInsert")).toBool(), false);
  // Single mode: no second run.
  QCoreApplication::processEvents();
  // A restart comes through the event loop, so waiting events are run first; without that the
  // check could pass before a restart had its turn.
  EXPECT_FALSE(m_console.history.contains(QStringLiteral("hatch")));
}

TEST_F(LightAndHatchTest, MultipleModeStartsTheCommandAgainAndABadBoundaryIsRefused)
{
  square(0, 0, 4, true);
  add(ClosedSketch::createObject());
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("AcDbHatch/DUD_MultiInsert"), true);
  // The first pick hits the sketch, which claims to be closed but yields no boundary, so one error
  // is reported and the command asks again. The second pick places the hatch on the square.
  _hatch_func(context({OD_T("!12,0"), OD_T("!0,2")}));
  EXPECT_EQ(kvnModelSpaceOf<OdDbHatch>(m_pDb).size(), 1u);
  // A reference into the present source, which the next context() call replaces.
  const std::vector<OdString>& errors = m_pSource->errors();
  EXPECT_EQ(errors.size(), 1u);
  QElapsedTimer waited;
  waited.start();
  // The restart shows up after the command has returned, so events are pumped every 5 ms until it
  // does, for about 10 seconds at most. After a timeout the comparison below fails.
  while (!m_console.history.contains(QStringLiteral("hatch")) && waited.elapsed() < 10000)
  {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
  EXPECT_EQ(m_console.history, QStringList({QStringLiteral("hatch")}));
  // Cancelled at the pick: nothing placed, the preview gone.
  EXPECT_THROW(_hatch_func(context({OD_T("^C")})), OdEdCancel);
  EXPECT_EQ(kvnModelSpaceOf<OdDbHatch>(m_pDb).size(), 1u);
}
