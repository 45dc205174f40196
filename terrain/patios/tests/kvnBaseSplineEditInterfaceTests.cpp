// The default spline edit interface: no heights of its own, and the preview
// spline draped over the main border's terrain.
#include "kvnBaseSplineEditInterface.h"
#include "kvnBorderTestFixture.h"

#include "kvnDbXSpline.h"

typedef BorderTest SplineEditInterfaceTest;

TEST_F(SplineEditInterfaceTest, PointsKeepTheirHeightAndTheProfileFollowsTheTerrain)
{
  kvnBaseSplineEditInterface edit;
  // Starts away from zero, so the check below proves that the query writes 0.0 even though it
  // returns false.
  double z = 4.0;
  EXPECT_FALSE(edit.queryElevation(OdGePoint3d(1, 2, 3), z));
  EXPECT_EQ(z, 0.0);
  EXPECT_TRUE(edit.getProfileImplemented());

  OdDbDatabasePtr pDb = newDrawing();
  OdGePoint3dArray line;
  line.push_back(OdGePoint3d(2, 2, 0));
  line.push_back(OdGePoint3d(8, 9, 0));
  OdSmartPtr<OdDbSpline> spline(kvnDbXSpline::fromPassingPoints(line, kvnOdDbSplineStaticEx::Sharp).get());
  OdGePoint3dArray points;
  // One point is put in beforehand, so the isEmpty check shows that a failed call clears the array
  // instead of leaving old points.
  points.push_back(OdGePoint3d());
  // No drawing, no border: nothing.
  EXPECT_FALSE(edit.getProfile(OdDbDatabasePtr(), spline, points));
  EXPECT_FALSE(edit.getProfile(pDb, spline, points));
  EXPECT_TRUE(points.isEmpty());

  // The same drawing and spline now succeed, so the border alone makes the difference. Its height
  // of 3 is what each profile point must take, although the line was drawn at 0.
  addBorder(pDb, square(10.0, 3.0), true);
  ASSERT_TRUE(edit.getProfile(pDb, spline, points));
  // Stops here on an empty profile, since first() and last() below need points.
  ASSERT_GE(points.size(), 2u);
  EXPECT_NEAR(points.first().x, 2.0, 1e-6);
  EXPECT_NEAR(points.last().y, 9.0, 1e-6);
  for (const OdGePoint3d& p : points)
    EXPECT_NEAR(p.z, 3.0, 1e-9);

  // A closed spline repeats its first point.
  OdGePoint3dArray loop;
  // The last point repeats the first, which is what makes the spline closed.
  for (const OdGePoint3d& p : {OdGePoint3d(2, 2, 0), OdGePoint3d(2, 8, 0), OdGePoint3d(8, 8, 0), OdGePoint3d(2, 2, 0)})
    loop.push_back(p);
  OdSmartPtr<OdDbSpline> closed(kvnDbXSpline::fromPassingPoints(loop, kvnOdDbSplineStaticEx::Sharp).get());
  ASSERT_TRUE(closed->isClosed());
  ASSERT_TRUE(edit.getProfile(pDb, closed, points));
  EXPECT_EQ(points.first(), points.last());
}

// The profile of a curved spline is sampled alike in metres and millimetres:
// the same points, a thousand times further in millimetres.
TEST_F(SplineEditInterfaceTest, TheProfileOfACurveHasTheSamePointsInMetresAndMillimetres)
{
  kvnBaseSplineEditInterface edit;
  std::vector<OdGePoint3dArray> profiles;
  // Each pass scales border, height and curve by s: the point at x = 25 lies at 25000 in the
  // millimetre drawing.
  for (const double s : {1.0, 1000.0}) {
    SCOPED_TRACE(s);
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(s == 1.0 ? OdDb::kUnitsMeters : OdDb::kUnitsMillimeters);
    addBorder(pDb, square(40.0 * s, 3.0 * s), true);
    OdGePoint3dArray through;
    for (const OdGePoint3d& p : {OdGePoint3d(2, 2, 0), OdGePoint3d(10, 30, 0), OdGePoint3d(25, 8, 0),
                                 OdGePoint3d(37, 35, 0)})
      through.push_back(p * s);
    OdSmartPtr<OdDbSpline> spline(kvnDbXSpline::fromPassingPoints(through, kvnOdDbSplineStaticEx::Spline).get());
    OdGePoint3dArray points;
    ASSERT_TRUE(edit.getProfile(pDb, spline, points));
    // Dividing by s brings both profiles back to metres, so they can be compared point by point.
    for (OdGePoint3d& p : points)
      p = OdGePoint3d(p.x / s, p.y / s, p.z / s);
    profiles.push_back(points);
  }
  // The curve passes through four points, so more than ten shows that it was sampled between them.
  ASSERT_GT(profiles[0].size(), 10u) << "a curve, sampled";
  // Equal sizes are asserted first because the loop indexes both profiles with one counter.
  ASSERT_EQ(profiles[1].size(), profiles[0].size());
  // The tolerance applies after scaling back: 1e-5 here is 0.01 in the millimetre drawing's own
  // units.
  for (unsigned i = 0; i < profiles[0].size(); ++i)
    EXPECT_LT(profiles[1][i].distanceTo(profiles[0][i]), 1e-5) << i;
}
