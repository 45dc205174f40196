// Grips and snaps of a spline drawn on the terrain (one with a modify
// interface): at the terrain's height, and landing on the terrain under the
// cursor in a perspective view.
#include "kvnCurvesViewTestFixture.h"
#include "kvnTestApplication.h"

#include "IkvnModifySplineInterface.h"
#include "IkvnViewSystem.h"
#include "OdDbGripData.h"
#include "OdDbSplineGripPointsPE.h"
#include "OdGsView.h"
#include "kvnOCSplineNurbs.h"

namespace {

typedef kvnOdDbSplineStaticEx Ex;

// A path hook that draws nothing: the spline then lies on the terrain.
class QuietPath : public IkvnModifySplineInterface
{
public:
  void draw(OdGiCommonDraw*, bool) override {}
  bool hasNoTerrain(OdDbDatabasePtr) override { return false; }
  int clearPath() override { return 0; }
  bool updatePath(OdDbDatabasePtr, OdDbObjectPtr, bool) override { return true; }
  void drawPath(OdGiCommonDraw*) override {}
};

class TerrainSpline : public kvnDbXSpline
{
public:
  ODDB_DECLARE_MEMBERS(TerrainSpline);
  void attach(IkvnModifySplineInterface* hook) { setModifyInterface(hook); }
};
ODRX_DEFINE_MEMBERS_EX(TerrainSpline, kvnDbXSpline, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("TerrainSpline"),
                       OD_T("TerrainSpline"))
typedef OdSmartPtr<TerrainSpline> TerrainSplinePtr;

const double kGround = 5.0;

class SplineTerrainGripsTest : public CurvesViewTest
{
protected:
  void SetUp() override
  {
    CurvesViewTest::SetUp();
    OdDbPBSplineGripAppData::rxInit();
    TerrainSpline::rxInit();
    kvnTestApplication::instance()->terrainElevation = [](OdDbDatabase*, const OdGePoint2d&, double& z) {
      z = kGround;
      return true;
    };
    // The terrain seen under a point: straight below or above it.
    kvnTestApplication::instance()->clickedTerrain = [](OdDbDatabase*, const OdGePoint3d& p, OdGePoint3d& on) {
      on.set(p.x, p.y, kGround);
      return true;
    };
  }
  void TearDown() override
  {
    kvnTestApplication::instance()->terrainElevation = nullptr;
    kvnTestApplication::instance()->clickedTerrain = nullptr;
    TerrainSpline::rxUninit();
    OdDbPBSplineGripAppData::rxUninit();
    CurvesViewTest::TearDown();
  }

  // A spline at height 0 over the terrain at kGround, with or without the hook.
  TerrainSplinePtr spline(bool onTerrain)
  {
    TerrainSplinePtr s = TerrainSpline::createObject();
    kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), Ex::Sharp, kvnDbXSplinePtr(s.get()));
    addToModelSpace(s);
    if (onTerrain)
      s->attach(&m_hook);
    return s;
  }

  static OdGePoint3d controlPoint(const kvnDbXSpline* s, int k)
  {
    kvnOCSplineNurbs d;
    d.read(s);
    return d.points[k];
  }

  // Moves the grip of passing point 1 through its grip data.
  static void moveSecondPoint(TerrainSpline* s, const OdGeVector3d& offset)
  {
    OdDbGripDataPtrArray grips;
    ASSERT_EQ(s->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
    OdDbVoidPtrArray data;
    data.append(grips[1]->appData());
    ASSERT_EQ(s->moveGripPointsAt(data, offset, 0), eOk);
    for (OdDbGripDataPtr& g : grips)
      g->gripOpStatFunc()(g.get(), nullptr, OdDbGripOperations::kGripEnd);
  }

  QuietPath m_hook;
};

} // namespace

TEST_F(SplineTerrainGripsTest, GripsAndSnapsLieOnTheTerrainOnlyForASplineOnIt)
{
  for (bool onTerrain : {false, true})
  {
    SCOPED_TRACE(onTerrain);
    const double z = onTerrain ? kGround : 0.0;
    TerrainSplinePtr s = spline(onTerrain);
    OdGePoint3dArray points;
    ASSERT_EQ(s->getGripPoints(points), eOk);
    ASSERT_EQ(points.size(), 3u);
    for (const OdGePoint3d& p : points)
      EXPECT_EQ(p.z, z);
    OdDbGripDataPtrArray grips;
    ASSERT_EQ(s->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
    ASSERT_EQ(grips.size(), 3u);
    for (const OdDbGripDataPtr& g : grips)
    {
      EXPECT_EQ(g->gripPoint().z, z);
      g->gripOpStatFunc()(g.get(), nullptr, OdDbGripOperations::kGripEnd);
    }
    for (OdDb::OsnapMode mode : {OdDb::kOsModeEnd, OdDb::kOsModeMid, OdDb::kOsModeNear})
    {
      OdGePoint3dArray snaps;
      ASSERT_EQ(s->getOsnapPoints(mode, 0, OdGePoint3d(5, 1, 0), OdGePoint3d(), OdGeMatrix3d(), snaps), eOk);
      ASSERT_FALSE(snaps.isEmpty()) << mode;
      for (const OdGePoint3d& p : snaps)
        EXPECT_EQ(p.z, z) << mode;
    }
    // A moved point takes the terrain's height; its neighbours' handles follow the move only.
    moveSecondPoint(s.get(), OdGeVector3d(2, 0, 0));
    const OdGePoint3d moved = controlPoint(s, 3);
    EXPECT_NEAR(moved.x, 12.0, 1e-9);
    EXPECT_NEAR(moved.y, 0.0, 1e-9);
    EXPECT_NEAR(moved.z, z, 1e-9);
  }
}

// Seen in perspective from (0, -100, 100), the cursor's move of 2 along x on the
// ground plane carries the point at height 5 by 1.9 only: where the user sees it.
TEST_F(SplineTerrainGripsTest, InPerspectiveTheGripLandsOnTheTerrainUnderTheCursor)
{
  IkvnView* view = getViewSystem()->viewOfDatabase(m_pDb.get(), 0, 0, true);
  ASSERT_NE(view, nullptr);
  OdGsView* gs = view->graphicsView();
  ASSERT_NE(gs, nullptr);
  for (bool perspective : {false, true})
  {
    SCOPED_TRACE(perspective);
    gs->setView(OdGePoint3d(0, -100, 100), OdGePoint3d::kOrigin, OdGeVector3d(0, 1, 1).normal(), 50, 50,
                perspective ? OdGsView::kPerspective : OdGsView::kParallel);
    TerrainSplinePtr s = spline(true);
    moveSecondPoint(s.get(), OdGeVector3d(2, 0, 0));
    const OdGePoint3d moved = controlPoint(s, 3);
    EXPECT_NEAR(moved.x, perspective ? 11.9 : 12.0, 1e-9);
    EXPECT_NEAR(moved.y, 0.0, 1e-9);
    EXPECT_NEAR(moved.z, kGround, 1e-9);
  }
}
