// Height edits of a NURBS surface's grips and stretch through the view
// system's stand-in: the screen movement of the offset becomes a height.
#include "kvnCurvesViewTestFixture.h"
#include "kvnDbXNurbs.h"
#include "kvnTestSupport.h"

#include "IkvnViewSystem.h"
#include "OdDbGripData.h"
#include "OdRxDynamicLinker.h"

#include <cmath>

namespace {

class XNurbsViewTest : public CurvesViewTest
{
protected:
  void SetUp() override
  {
    CurvesViewTest::SetUp();
    kvnDbXNurbs::rxInit();
    stampDrawing();
  }
  void TearDown() override
  {
    kvnDbXNurbs::rxUninit();
    CurvesViewTest::TearDown();
  }

  static OdGePoint3dArray points(const kvnDbXNurbs* s)
  {
    OdGePoint3dArray out;
    s->getStretchPoints(out);
    return out;
  }

  // The height change the screen movement of offset at world gives.
  static double screenHeight(IkvnView* view, const OdGePoint3d& world, const OdGeVector3d& offset)
  {
    OdGePoint2d s1, s2;
    EXPECT_TRUE(view->worldToScreen(world, s1));
    EXPECT_TRUE(view->worldToScreen(world + offset, s2));
    const double dx = s2.x - s1.x, dy = s2.y - s1.y;
    return std::fabs(dx) > std::fabs(dy) ? -dx : dy;
  }

};

} // namespace

TEST_F(XNurbsViewTest, GripAndStretchMovesChangeHeightsByTheirScreenMovement)
{
  kvnDbXNurbsPtr s = kvnDbXNurbs::fromRectAndSize({0, 0, 2}, {9, 6, 5}, 2, 2);
  addToModelSpace(s);
  s->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 1)));
  IkvnView* view = getViewSystem()->viewOfDatabase(m_pDb.get(), 0, 0, true);
  ASSERT_NE(view, nullptr);

  OdDbGripDataPtrArray grips;
  ASSERT_EQ(s->getGripPoints(grips, 0, 0, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_GT(grips.size(), 3u);
  // A mostly vertical and a mostly horizontal screen movement of one grip.
  for (const OdGeVector3d& offset : {OdGeVector3d(0.5, 2, 0), OdGeVector3d(3, 0.25, 0)})
  {
    SCOPED_TRACE(offset.x);
    const OdGePoint3dArray before = points(s);
    const double dz = screenHeight(view, grips[3]->gripPoint(), offset);
    ASSERT_NE(dz, 0.0);
    OdDbVoidPtrArray data;
    data.push_back(grips[3]->appData());
    ASSERT_EQ(s->moveGripPointsAt(data, offset, 0), eOk);
    const OdGePoint3dArray after = points(s);
    ASSERT_EQ(after.size(), before.size());
    for (unsigned i = 0; i < after.size(); ++i)
    {
      EXPECT_DOUBLE_EQ(after[i].x, before[i].x) << i;
      EXPECT_DOUBLE_EQ(after[i].y, before[i].y) << i;
      EXPECT_NEAR(after[i].z, before[i].z + (i == 3 ? dz : 0.0), 1e-9) << i;
    }
    grips.clear();
    ASSERT_EQ(s->getGripPoints(grips, 0, 0, OdGeVector3d::kZAxis, 0), eOk);
  }

  // Stretching lifts the whole net by the movement at its first stored point.
  const OdGePoint3dArray before = points(s);
  const OdGeVector3d offset(0, -1.5, 0);
  const double dz = screenHeight(view, before[0], offset);
  ASSERT_NE(dz, 0.0);
  ASSERT_EQ(s->moveStretchPointsAt(OdIntArray(), offset), eOk);
  const OdGePoint3dArray after = points(s);
  for (unsigned i = 0; i < after.size(); ++i)
    EXPECT_NEAR(after[i].z, before[i].z + dz, 1e-9) << i;
}
