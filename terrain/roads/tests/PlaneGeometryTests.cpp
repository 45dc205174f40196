/*
 * Checks the plane geometry helpers and the three-point circle mostly through tables of input and
 * expected result. The tests cover angle wrapping, comparisons with a tolerance, distances that
 * ignore height, and the chord that keeps an arc within a given deviation. Degenerate input must
 * be refused or answered with finite numbers.
 */
#include "TCircle2d.h"
#include "kvnPlaneGeometryHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
const double kPi = 3.14159265358979323846;
// NaN compares unequal even to itself, so rows that expect it are recognised with isnan.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(PlaneGeometryHelpers, Angles)
{
  struct Case
  {
    double in;
    double out; // NaN: NaN expected
  };
  const Case cases[] = {
    {7 * kPi / 2, -kPi / 2}, {kPi, kPi}, {-3 * kPi, -kPi}, {0.5, 0.5}, {-kPi, -kPi}, {kNaN, kNaN}, {kInf, kNaN},
    {-kInf, kNaN}, {1e300, std::remainder(1e300, 2 * kPi)}, {-1e17, std::remainder(-1e17, 2 * kPi)},
  };
  // 7pi/2 loses two full turns and becomes -pi/2. Both ends of the range are valid results: pi
  // stays pi, while -3pi becomes -pi.
  for (const Case& c : cases)
  {
    const double r = normalizeAnglePi(c.in);
    if (std::isnan(c.out))
      EXPECT_TRUE(std::isnan(r)) << c.in;
    else
    {
      EXPECT_NEAR(r, c.out, 1e-9) << c.in;
      // The value has a tolerance but the range has none, so a result that rounding pushes past pi
      // fails.
      EXPECT_GE(r, -kPi) << c.in;
      EXPECT_LE(r, kPi) << c.in;
    }
  }
  // The height of 5 differs from the other points' heights, which shows that z plays no part.
  const OdGePoint3d o(0, 0, 5);
  EXPECT_EQ(angleBetweenPoints2d(o, OdGePoint3d(0, 0, -3)), 0.0);
  EXPECT_DOUBLE_EQ(angleBetweenPoints2d(o, OdGePoint3d(-1, 0, 0)), kPi);
  EXPECT_DOUBLE_EQ(angleBetweenPoints2d(o, OdGePoint3d(0, -1, 0)), -kPi / 2);
  EXPECT_TRUE(std::isnan(angleBetweenPoints2d(o, OdGePoint3d(kNaN, 0, 0))));
  EXPECT_TRUE(std::isnan(angleBetweenPoints2d(OdGePoint3d(0, kNaN, 0), o)));
}

TEST(PlaneGeometryHelpers, ComparisonsAndDistances)
{
  // With zero tolerance equal values are neither greater nor less; below, a difference of 0.1
  // passes a tolerance of 0.05 but not one of 0.2.
  EXPECT_FALSE(isGreaterWithTol(1.0, 1.0, 0));
  EXPECT_FALSE(isLessWithTol(1.0, 1.0, 0));
  EXPECT_TRUE(isGreaterWithTol(1.1, 1.0, 0.05));
  EXPECT_FALSE(isGreaterWithTol(1.1, 1.0, 0.2));
  EXPECT_TRUE(isLessWithTol(0.9, 1.0, 0.05));
  EXPECT_DOUBLE_EQ(distance2d(OdGePoint3d(0, 0, 5), OdGePoint3d(3, 4, -7)), 5.0);
  EXPECT_DOUBLE_EQ(distance2dSquared(OdGePoint3d(0, 0, 5), OdGePoint3d(3, 4, -7)), 25.0);
  EXPECT_TRUE(pointsEqual2d(OdGePoint2d(0, 0), OdGePoint2d(1e-10, 0)));
  EXPECT_FALSE(pointsEqual2d(OdGePoint2d(0, 0), OdGePoint2d(2e-10, 0)));
  EXPECT_FALSE(pointsEqual2d(OdGePoint2d(0, 0), OdGePoint2d(0, -2e-10)));
}

TEST(TCircle2d, CirclesAndChords)
{
  struct Case
  {
    OdGePoint3d a, b, c;
    double radius, length, chord;
  };
  // The chord follows from radius r and deviation t as 2*sqrt(2rt - t*t): for r = 1 and t = 0.01
  // that is 2*sqrt(0.0199) = 0.28213. The last row expects the quarter arc from the first to the
  // third point, although the second lies on the other side.
  const Case cases[] = {
    {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, 1.0, kPi, 0.28213472},
    {{10, 0, 0}, {0, 10, 0}, {-10, 0, 0}, 10.0, 10 * kPi, 0.89420356},
    {{1, 0, 0}, {0, -1, 0}, {0, 1, 0}, 1.0, kPi / 2, 0.28213472},
  };
  for (const Case& c : cases)
  {
    TCircle2d circle;
    ASSERT_TRUE(circle.setThroughThreePoints(c.a, c.b, c.c));
    EXPECT_NEAR(circle.radius(), c.radius, 1e-9);
    EXPECT_NEAR(circle.F, -c.radius * c.radius, 1e-7);
    double length = 0;
    EXPECT_NEAR(arcChordForTolerance(c.a, c.b, c.c, 0.01, length), c.chord, 1e-8);
    EXPECT_NEAR(length, c.length, 1e-9);
  }
  // Preset values show that a failed fit leaves the circle as it was, first for two nearly
  // coincident points, then for three on one line.
  TCircle2d kept;
  kept.centreX = 4;
  kept.m_radius = 2;
  EXPECT_FALSE(kept.setThroughThreePoints(OdGePoint3d(0, 0, 0), OdGePoint3d(5e-9, 0, 0), OdGePoint3d(1, 1, 0)));
  EXPECT_FALSE(kept.setThroughThreePoints(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 2, 0)));
  EXPECT_EQ(kept.centreX, 4.0);
  EXPECT_EQ(kept.radius(), 2.0);

  // No circle through the points: a straight run with a finite answer.
  struct Degenerate
  {
    OdGePoint3d a, b, c;
    double length;
  };
  const Degenerate flat[] = {
    {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, std::sqrt(8.0)},
    {{0, 0, 0}, {0, 0, 0}, {3, 4, 0}, 5.0},
    {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, 0.0},
  };
  for (const Degenerate& d : flat)
  {
    // Starts at -1 so that a length of zero, as in the last row, must really have been written.
    double length = -1;
    const double chord = arcChordForTolerance(d.a, d.b, d.c, 0.01, length);
    EXPECT_TRUE(std::isfinite(chord));
    EXPECT_GT(chord, 0.0);
    EXPECT_NEAR(length, d.length, 1e-12);
    // The last row gives 0 divided by a positive chord, not 0 by 0.
    EXPECT_TRUE(std::isfinite(length / chord));
  }
}
