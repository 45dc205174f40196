/*
 * Checks the self-crossing and curve-against-curve tests of kvnOCTools on hand-made curves and on
 * random ones. For the random curves the expected answer comes from a slow reference that turns
 * the curve into a polyline and tries its segments pairwise, and the tool has to agree with one
 * thread and with four. The generator has a fixed seed, so each run sees the same sequence of
 * generator values.
 */
#include "kvnOCTools.h"

#include "OdGeKnotVector.h"
#include "OdGeLineSeg3d.h"
#include "OdGeNurbCurve3d.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <random>

namespace
{
  // An interpolating cubic through the points (chord-length parameters).
  opencascade::handle<Geom_BSplineCurve> through(const std::vector<gp_Pnt>& pts, bool closed)
  {
    OdGePoint3dArray controls;
    OdGeDoubleArray knots;
    // A uniform cubic B-spline whose control polygon is the points.
    std::vector<gp_Pnt> p = pts;
    if (closed)
      p.push_back(pts[0]);
    for (const auto& q : p)
      controls.append(kvnOCTools::ocPtConv(q));
    // At least four controls are needed. The list then has 4 + (n - 4) + 4 = n + 4 knots, as
    // degree 3 requires: n = 5 gives 0, 0, 0, 0, 1, 2, 2, 2, 2.
    const int n = int(controls.size());
    for (int i = 0; i < 4; ++i)
      knots.append(0.0);
    for (int i = 1; i < n - 3; ++i)
      knots.append(double(i));
    for (int i = 0; i < 4; ++i)
      knots.append(double(n - 3));
    return kvnOCTools::ocConvertCurve(3, false, controls, OdGeDoubleArray(), knots, false);
  }

  // Every segment against every other, as plainly as it can be written.
  bool plainSelfCrossing(const opencascade::handle<Geom_BSplineCurve>& c, double tol)
  {
    const TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromBSpline(c, true, 0.08726646259971647);
    OdGePoint3dArray pts;
    kvnOCTools::ocWireToPolyline(wire, pts, true, OdGeContext::gTol.equalPoint());
    const OdGeTol t(tol, tol);
    for (int i = 1; i < int(pts.size()); ++i)
      for (int k = 1; k < int(pts.size()); ++k)
      {
        // Neighbouring segments share an end point and would always count as touching.
        if (std::abs(i - k) <= 1)
          continue;
        // A meeting at the very first point is ignored, because a closed curve returns there
        // without crossing itself.
        OdGePoint3d at;
        if (OdGeLineSeg3d(pts[i - 1], pts[i]).intersectWith(OdGeLineSeg3d(pts[k - 1], pts[k]), at, t)
          && !at.isEqualTo(pts[0]))
          return true;
      }
    return false;
  }
}

TEST(kvnOCToolsCrossing, SelfCrossingCases)
{
  // A figure eight crosses itself; a plain arc and a closed loop do not.
  const auto eight = through({ gp_Pnt(0, 0, 0), gp_Pnt(2, 2, 0), gp_Pnt(4, 0, 0), gp_Pnt(2, -2, 0), gp_Pnt(0, 2, 0),
                               gp_Pnt(-2, 0, 0), gp_Pnt(0, -2, 0), gp_Pnt(2, 0, 0) },
    false);
  EXPECT_TRUE(kvnOCTools::ocIsCurveAutoIntersecting(eight, 1e-9));
  const auto arc = through({ gp_Pnt(0, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(2, 1.5, 0), gp_Pnt(3, 1, 0), gp_Pnt(4, 0, 0) },
    false);
  EXPECT_FALSE(kvnOCTools::ocIsCurveAutoIntersecting(arc, 1e-9));
  const auto loop = through({ gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 4, 0), gp_Pnt(0, 4, 0) }, true);
  EXPECT_FALSE(kvnOCTools::ocIsCurveAutoIntersecting(loop, 1e-9));
  // A curve that cannot be built counts as crossing.
  EXPECT_TRUE(kvnOCTools::ocIsCurveAutoIntersecting(nullptr, 1e-9));

  OdGeNurbCurve3d ge;
  kvnOCTools::ocConvertCurve(eight.get(), ge);
  EXPECT_TRUE(kvnOCTools::odIsCurveAutoIntersecting(ge, 1e-9));
}

TEST(kvnOCToolsCrossing, AgreesWithEverySegmentAgainstEveryOtherOnRandomCurves)
{
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-10.0, 10.0);
  int crossings = 0;
  for (int round = 0; round < 40; ++round)
  {
    std::vector<gp_Pnt> pts;
    // Between 5 and 11 points; odd rounds close the polygon by repeating the first point.
    const int n = 5 + round % 7;
    for (int i = 0; i < n; ++i)
      pts.push_back(gp_Pnt(u(rng), u(rng), 0));
    const auto curve = through(pts, round % 2 == 1);
    const bool expected = plainSelfCrossing(curve, 1e-9);
    crossings += expected;
    // The answer must not depend on how the work is split among threads.
    for (int threads : { 1, 4 })
    {
      omp_set_num_threads(threads);
      EXPECT_EQ(kvnOCTools::ocIsCurveAutoIntersecting(curve, 1e-9), expected) << round << " " << threads;
    }
  }
  // The thread count outlives this test, so it is set back to the number of processors.
  omp_set_num_threads(omp_get_num_procs());
  // Guards the sample itself: both answers must occur, or agreement would prove little.
  EXPECT_GT(crossings, 5);
  EXPECT_LT(crossings, 40);
}

TEST(kvnOCToolsCrossing, PairsOfCurves)
{
  const auto a = through({ gp_Pnt(0, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(2, 0, 0), gp_Pnt(3, 1, 0) }, false);
  const auto b = through({ gp_Pnt(0, 2, 0), gp_Pnt(1, -1, 0), gp_Pnt(2, 2, 0), gp_Pnt(3, -1, 0) }, false);
  // A B-spline stays within the hull of its controls, so x from 10 to 13 cannot meet a, whose x
  // ends at 3.
  const auto far = through({ gp_Pnt(10, 10, 0), gp_Pnt(11, 11, 0), gp_Pnt(12, 10, 0), gp_Pnt(13, 11, 0) }, false);
  EXPECT_TRUE(kvnOCTools::ocIsCurveIntersectingCurve(a, b, 1e-9));
  EXPECT_FALSE(kvnOCTools::ocIsCurveIntersectingCurve(a, far, 1e-9));
  EXPECT_TRUE(kvnOCTools::ocIsCurveIntersectingCurve(a, nullptr, 1e-9));
}
