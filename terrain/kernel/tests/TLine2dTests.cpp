/*
 * Pins the conventions of the plan line and plane helpers with small inputs worked by hand. Lines
 * are checked as a*x + b*y + c = 0 and planes through the heights they give. Degenerate input has
 * to be reported by the return value.
 */
#include "TLine2d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

OdGePoint3d P(double x, double y, double z = 0.0) { return OdGePoint3d(x, y, z); }

TEST(TLine2d, ThroughPointsAndParallels)
{
  TLine2d l;
  // The ends must be further apart than some tolerance between 1e-11 and 1e-9; a refused line
  // stays undefined.
  EXPECT_FALSE(l.setThroughPoints(P(0, 0), P(1e-11, 0)));
  EXPECT_FALSE(l.isDefined());
  EXPECT_TRUE(l.setThroughPoints(P(0, 0), P(1e-9, 0)));
  ASSERT_TRUE(l.setThroughPoints(P(0, 0), P(1, 0)));
  EXPECT_DOUBLE_EQ(l.a, 0);
  EXPECT_DOUBLE_EQ(l.b, 1);
  EXPECT_DOUBLE_EQ(l.c, 0);

  struct Case { double d; double a, b, c; };
  // A positive distance lies left of p->q: 0, -1, 2 means -y + 2 = 0, so y = 2.
  for (const Case& c : {Case{2, 0, -1, 2}, Case{-2, 0, -1, -2}}) {
    TLine2d p;
    ASSERT_TRUE(p.setParallelAtDistance(P(0, 0), P(1, 0), c.d));
    EXPECT_DOUBLE_EQ(p.a + 0.0, c.a);
    EXPECT_DOUBLE_EQ(p.b, c.b);
    EXPECT_DOUBLE_EQ(p.c, c.c);
  }
}

TEST(TLine2d, IntersectEvaluateSolve)
{
  TLine2d y0, y1, x3;
  y0.setThroughPoints(P(0, 0), P(1, 0));
  y1.setThroughPoints(P(0, 1), P(1, 1));
  x3.setThroughPoints(P(3, -1), P(3, 1));
  OdGePoint3d out;
  // The result is a code, not a success flag: 0 crossing, 1 parallel, 2 coincident.
  EXPECT_EQ(y0.intersect(y1, out), 1);
  EXPECT_EQ(y0.intersect(y0, out), 2);
  EXPECT_EQ(y0.intersect(x3, out), 0);
  EXPECT_NEAR(out.x, 3, 1e-12);
  EXPECT_NEAR(out.y, 0, 1e-12);

  TLine2d vx; // x = 3 with a = 1
  vx.a = 1;
  vx.b = 0;
  vx.c = -3;
  // 1*1 + 0*5 - 3 is -2; the expected 2 is its magnitude.
  EXPECT_DOUBLE_EQ(vx.evaluate(P(1, 5), 0x41), 2);
  OdGePoint3d q = P(0, 0);
  // Solving for x (1) needs a nonzero a, solving for y (2) a nonzero b.
  EXPECT_FALSE(y0.solvePoint(q, 1));
  EXPECT_FALSE(vx.solvePoint(q, 2));
  EXPECT_TRUE(vx.solvePoint(q, 1));
  EXPECT_DOUBLE_EQ(q.x, 3);
  EXPECT_EQ(y0.side(P(0, 1)), 1) << "the normal points left of p->q";
}

TEST(TLine2d, AnglesAndDistances)
{
  EXPECT_NEAR(wrapAnglePi(3 * M_PI / 2), -M_PI / 2, 1e-12);
  // The range includes +pi, so pi is not turned into -pi.
  EXPECT_DOUBLE_EQ(wrapAnglePi(M_PI), M_PI);
  EXPECT_NEAR(wrapAngle2Pi(-M_PI / 2), 3 * M_PI / 2, 1e-12);
  EXPECT_DOUBLE_EQ(pointLineDistance(P(0, 2), P(0, 0), P(1, 0)), 2);
  // Coincident line points give 0, not the distance to that point.
  EXPECT_DOUBLE_EQ(pointLineDistance(P(0, 2), P(1, 1), P(1, 1)), 0);
  EXPECT_DOUBLE_EQ(distance3d(P(0, 0, 0), P(1, 2, 2)), 3);
}

TEST(TPlane, ThroughPointsAndHeights)
{
  TPlane plane;
  double z = 7;
  EXPECT_FALSE(plane.zAt(0, 0, z));
  // A failed query overwrites the caller's height with 0.
  EXPECT_EQ(z, 0);
  EXPECT_FALSE(plane.setThroughPoints(P(0, 0, 0), P(1, 1, 1), P(2, 2, 2)));
  ASSERT_TRUE(plane.setThroughPoints(P(0, 0, 0), P(1, 0, 1), P(0, 1, 0)));
  // The plane is z = x and extends beyond its three points.
  EXPECT_TRUE(plane.zAt(2, 5, z));
  EXPECT_DOUBLE_EQ(z, 2);
  TPlane vertical;
  // A vertical plane is valid, but has no single height at x, y.
  ASSERT_TRUE(vertical.setThroughPoints(P(0, 0, 0), P(1, 0, 0), P(0, 0, 1)));
  z = 3;
  EXPECT_FALSE(vertical.zAt(0.5, 0, z));
  EXPECT_EQ(z, 0);
}

} // namespace
