/*
 * Tests the angle, orientation and intersection routines of kvnOCTools against values known from
 * simple geometry. The cases pin down conventions that callers depend on: which end of an angle
 * range is kept, which sign means counter-clockwise, whose height an intersection takes and in
 * what order points come back. Only the curve against curve test needs the drawing runtime, and it
 * sets that up and takes it down itself.
 */
#include "kvnOCTools.h"

#include "OdGeCircArc3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeKnotVector.h"
#include "OdGePlane.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLine.h"
#include "OdDbCircle.h"
#include "OdDbSpline.h"
#include "OdDbServicesTestUtils.h"

#include <Geom_Circle.hxx>
#include <gp_Ax2.hxx>
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>

namespace
{
  const double kPi = 3.14159265358979323846;

  // A closed degree-1 NURBS through the points (repeating the first at the end).
  OdGeNurbCurve3d closedPolygon(std::initializer_list<OdGePoint3d> corners)
  {
    OdGePoint3dArray pts;
    for (const auto& p : corners)
      pts.append(p);
    pts.append(pts[0]);
    OdGeDoubleArray k;
    k.append(0.0);
    // Repeating the first and last knot clamps the curve to its end points, and corner i then sits
    // at parameter i. Eight corners give 9 points and the knots 0, 0, 1 to 8, 8, which are the 9 +
    // 1 + 1 = 11 that degree 1 requires.
    for (int i = 0; i < int(pts.size()); ++i)
      k.append(double(i));
    k.append(double(pts.size() - 1));
    return OdGeNurbCurve3d(1, OdGeKnotVector(k), pts);
  }
}

TEST(kvnOCToolsAngles, FoldingAndDirections)
{
  EXPECT_NEAR(kvnOCTools::NormalizzeAng0_2PI(-kPi / 2), 1.5 * kPi, 1e-12);
  // A full turn stays a full turn and is not folded to 0, so the upper end belongs to the range.
  EXPECT_EQ(kvnOCTools::NormalizzeAng0_2PI(2 * 3.14159265358979323846), 2 * 3.14159265358979323846);
  EXPECT_NEAR(kvnOCTools::NormalizzeAng0_2PI(7 * kPi), kPi, 1e-12);
  EXPECT_NEAR(kvnOCTools::normalizzeDevAng0_2PI(1.5 * kPi), -0.5 * kPi, 1e-12);
  // Half a turn keeps its positive sign, while 1.5 pi becomes -0.5 pi.
  EXPECT_EQ(kvnOCTools::normalizzeDevAng0_2PI(kPi), kPi);
  // Heights are ignored: points that differ only in z have no direction in plan, and the angle is
  // then exactly 0.
  EXPECT_EQ(kvnOCTools::calcAbsAngle(OdGePoint3d(1, 1, 0), OdGePoint3d(1, 1, 5)), 0.0);
  EXPECT_NEAR(kvnOCTools::calcAbsAngle(gp_Pnt2d(0, 0), gp_Pnt2d(-1, 0)), kPi, 1e-15);
  EXPECT_NEAR(kvnOCTools::calcAbsAngle(gp_Pnt(0, 0, 0), gp_Pnt(0, -1, 3)), -kPi / 2, 1e-15);
}

TEST(kvnOCToolsOrientation, OpenCurvesByTheirTurnAndClosedOnesByTheirArea)
{
  // Counter-clockwise arc (left turn): -1 for drawing curves.
  const OdGeCircArc3d ccw(OdGePoint3d(), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 1.0, 0.0, kPi);
  EXPECT_EQ(kvnOCTools::getCurveOrientation(&ccw), -1);
  const OdGeCircArc3d cw(OdGePoint3d(), -OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 1.0, 0.0, kPi);
  EXPECT_EQ(kvnOCTools::getCurveOrientation(&cw), 1);
  const OdGeLineSeg3d straight(OdGePoint3d(), OdGePoint3d(1, 1, 0));
  EXPECT_EQ(kvnOCTools::getCurveOrientation(&straight), 0);

  // A concave outline run counter-clockwise whose middle sample sits at a
  // reflex corner: the turn there is to the right, the area says otherwise.
  const OdGeNurbCurve3d concave = closedPolygon(
    { OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0), OdGePoint3d(3, 4, 0), OdGePoint3d(3, 1, 0),
      OdGePoint3d(1, 1, 0), OdGePoint3d(1, 4, 0), OdGePoint3d(0, 4, 0) });
  // Parameters run from 0 to 8, so the middle one, 4, is the corner (3, 1). The path arrives there
  // going down and leaves going left, a right turn, yet the enclosed area is 16 - 6 = 10 and
  // counter-clockwise.
  EXPECT_EQ(kvnOCTools::getCurveOrientation(&concave), -1);
  OdGeNurbCurve3d reversed = concave;
  reversed.reverseParam();
  EXPECT_EQ(kvnOCTools::getCurveOrientation(&reversed), 1);

  // The Open CASCADE overload counts counter-clockwise as +1.
  const opencascade::handle<Geom_Curve> circle = new Geom_Circle(gp_Ax2(gp_Pnt(), gp_Dir(0, 0, 1)), 1.0);
  EXPECT_EQ(kvnOCTools::getCurveOrientation(circle), 1);
  const opencascade::handle<Geom_Curve> down = new Geom_Circle(gp_Ax2(gp_Pnt(), gp_Dir(0, 0, -1)), 1.0);
  EXPECT_EQ(kvnOCTools::getCurveOrientation(down), -1);
}

TEST(kvnOCToolsIntersections, SegmentAgainstPolygon)
{
  OdGePoint3dArray polygon;
  for (const auto& p : { OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 4), OdGePoint3d(4, 4, 4) })
    polygon.append(p);
  gp_Pnt crossing;
  int segment = 0;
  // In plan the segment crosses the edge from (0, 0, 0) to (4, 0, 4) at x = 1, where that edge is
  // 1 high. The Z of the crossing thus comes from the polygon, not from the segment at z = 0, and
  // the first edge has number 1.
  ASSERT_EQ(kvnOCTools::getClosestPointToPoligon(polygon, gp_Pnt(1, -1, 0), gp_Pnt(1, 1, 0), crossing, segment), eOk);
  EXPECT_EQ(segment, 1);
  EXPECT_NEAR(crossing.X(), 1.0, 1e-9);
  EXPECT_NEAR(crossing.Z(), 1.0, 1e-9);
  EXPECT_EQ(kvnOCTools::getClosestPointToPoligon(polygon, gp_Pnt(10, 10, 0), gp_Pnt(11, 10, 0), crossing, segment),
    eExtendedError);
  // The -1 replaces the 1 left by the call before, so a miss does not keep a stale number.
  EXPECT_EQ(segment, -1);
}

TEST(kvnOCToolsIntersections, CurvesAtDifferentHeightsMeetInPlanInAFixedOrder)
{
  OdDbRuntimeScope runtime;
  odDbRegisterGeometricEntities();
  {
    // The inner block releases the circle and the line before the entity classes are unregistered.
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setCenter(OdGePoint3d(0, 0, 0));
    circle->setRadius(2.0);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(-5, 0.5, 3));
    line->setEndPoint(OdGePoint3d(5, 0.5, 3));
    OdGePoint3dArray reference;
    OdGeDoubleArray p1, p2;
    // The run with one thread sets the reference. The run with four must give the same points in
    // the same order, however the work is shared out.
    for (int threads : { 1, 4 })
    {
      omp_set_num_threads(threads);
      OdGePoint3dArray points;
      OdGeDoubleArray t1, t2;
      ASSERT_TRUE(kvnOCTools::ocCurveCurveIntersections(circle.get(), line.get(), points, &t1, &t2, 1e-6));
      ASSERT_EQ(points.size(), 2u) << threads;
      ASSERT_EQ(t1.size(), 2u);
      ASSERT_EQ(t2.size(), 2u);
      for (const auto& p : points)
      {
        EXPECT_NEAR(p.y, 0.5, 1e-6);
        // The line lies at z = 3 and the circle at z = 0; the points carry 0. In plan they are at
        // x = plus and minus sqrt(4 - 0.25), about 1.936.
        EXPECT_NEAR(p.z, 0.0, 1e-9);
        EXPECT_NEAR(OdGePoint3d(p.x, p.y, 0).distanceTo(OdGePoint3d::kOrigin), 2.0, 1e-6);
      }
      if (reference.isEmpty())
        reference = points;
      else
        EXPECT_TRUE(kvnOCTools::odgeArrayEqual(reference, points));
    }
    // The thread count outlives the test, so it is set back to the number of processors.
    omp_set_num_threads(omp_get_num_procs());
    OdGePoint3dArray none;
    EXPECT_FALSE(kvnOCTools::ocCurveCurveIntersections(circle.get(), nullptr, none, nullptr, nullptr, 1e-6));

    OdSmartPtr<OdDbCurve> asCurve;
    EXPECT_TRUE(kvnOCTools::isDbCurve(OdSmartPtr<OdDbEntity>(line.get()), asCurve));
    EXPECT_EQ(asCurve.get(), line.get());
  }
  odDbUnregisterGeometricEntities();
}

TEST(kvnOCToolsIntersections, SplineAgainstPlaneSorted)
{
  OdGePoint3dArray pts;
  for (int i = 0; i < 6; ++i)
    pts.append(OdGePoint3d(i, (i % 2) ? 2.0 : -2.0, 0));
  OdGeDoubleArray k;
  // Ten knots for 6 control points of degree 3, as 6 + 3 + 1 requires.
  for (double v : { 0.0, 0.0, 0.0, 0.0, 0.33, 0.66, 1.0, 1.0, 1.0, 1.0 })
    k.append(v);
  const OdGeNurbCurve3d curve(3, OdGeKnotVector(k), pts);
  const OdGePlane plane(OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis);
  OdGePoint3dArray points;
  OdGeDoubleArray params;
  kvnOCTools::ocCurvePlaneIntersection(plane, &curve, points, params, true, pts[0]);
  ASSERT_GE(points.size(), 3u);
  ASSERT_EQ(params.size(), points.size());
  for (unsigned i = 0; i < points.size(); ++i)
  {
    EXPECT_NEAR(points[i].y, 0.0, 1e-7);
    if (i > 0)
    {
      // The control points advance in x, so x grows along the curve, and sorting from its start
      // must give rising x.
      EXPECT_LT(points[i - 1].x, points[i].x);
    }
  }
  for (double t : params)
    EXPECT_NEAR(curve.evalPoint(t).y, 0.0, 1e-7);
}
