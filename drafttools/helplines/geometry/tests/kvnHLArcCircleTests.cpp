// The arc and circle constructions: hand-computed arcs by every method, the
// straight fallbacks, circles by points, radius and tangents, the order of
// multiple solutions and the cases without a solution.
#include "kvnHLArcCircleConstructions.h"
#include "kvnHLGeometryTestFixture.h"

#include <cmath>

namespace {

using namespace HL;

const double kPi = 3.14159265358979323846;

HLLineData lineRecord(const OdGePoint3d& p, const OdGeVector3d& d) { return {p, d, true}; }

// The points sit on the unit circle at angles 0, pi/2 and pi, so an arc's length equals its sweep
// in radians and the expected values can be found by hand.
TEST(HLArcConstructions, ArcThroughThreePointsByEveryMethod)
{
  const OdGePoint3d s(1, 0, 0), m(0, 1, 0), e(-1, 0, 0);
  struct Case
  {
    int method;
    double length, angle, start, end;
  };
  // Methods 4, 5 and 6 hold the start, the end or the middle of the arc and give it the length; 8,
  // 9 and 10 do the same with the angle. So method 5 runs from pi - 1 to pi, and method 6 half a
  // radian to either side of pi / 2. The sweep is held between 0 and a full turn: angle 7 goes
  // back 2 pi from the end, angle -1 gives an empty arc at 0, and length 100 stops at 2 pi.
  const Case cases[] = {
      {0, 1.0, 1.0, 0.0, kPi},           {4, 1.0, 1.0, 0.0, 1.0},
      {5, 1.0, 1.0, kPi - 1, kPi},       {6, 1.0, 1.0, (kPi - 1) / 2, (kPi + 1) / 2},
      {8, 1.0, 0.5, 0.0, 0.5},           {9, 1.0, 7.0, kPi - 2 * kPi, kPi},
      {10, 1.0, 1.0, (kPi - 1) / 2, (kPi + 1) / 2}, {8, 1.0, -1.0, 0.0, 0.0},
      {4, 100.0, 1.0, 0.0, 2 * kPi},
  };
  for (const Case& c : cases)
  {
    HLLineData line;
    HLArcData arc;
    ASSERT_TRUE(arcThrough3Points(s, m, e, c.method, c.length, c.angle, line, arc)) << c.method;
    EXPECT_FALSE(line.valid);
    ASSERT_TRUE(arc.valid);
    EXPECT_TRUE(near(arc.centre, OdGePoint3d::kOrigin));
    EXPECT_NEAR(arc.radius, 1.0, 1e-12);
    EXPECT_TRUE(near(arc.xAxis, OdGeVector3d::kXAxis));
    EXPECT_TRUE(near(arc.yAxis, OdGeVector3d::kYAxis));
    EXPECT_NEAR(arc.startAngle, c.start, 1e-12) << c.method << " " << c.angle;
    EXPECT_NEAR(arc.endAngle, c.end, 1e-12) << c.method << " " << c.angle;
  }
  // The other way round the arc runs clockwise: about -z.
  HLLineData line;
  HLArcData arc;
  ASSERT_TRUE(arcThrough3Points(e, m, s, 0, 1.0, 1.0, line, arc));
  // The record has no flag for the sense of travel, so the axes carry it: x axis (-1, 0, 0) and y
  // axis (0, 1, 0) have the cross product (0, 0, -1).
  EXPECT_TRUE(near(arc.xAxis.crossProduct(arc.yAxis), -OdGeVector3d::kZAxis));
}

TEST(HLArcConstructions, CollinearPointsGiveTheStraightFallback)
{
  const OdGePoint3d s(0, 0, 0), m(1, 0, 0), e(4, 0, 0);
  struct Case
  {
    int method;
    double length;
    OdGePoint3d point;
    OdGeVector3d direction;
  };
  // The chord is 4 long. Method 0 gives it whole, method 4 takes length 1 from the start, and
  // method 5 starts at 4 - 1 = 3 so as to finish at the end point. Method 6 is centred on the
  // chord's midpoint 2, not on the middle point at 1, so length 2 begins at 1. Method 8 works by
  // angle, which a straight line can't supply, so it gets the whole chord and the length 2 plays
  // no part.
  const Case cases[] = {{0, 1.0, s, OdGeVector3d(4, 0, 0)},
                        {4, 1.0, s, OdGeVector3d(1, 0, 0)},
                        {5, 1.0, OdGePoint3d(3, 0, 0), OdGeVector3d(1, 0, 0)},
                        {6, 2.0, OdGePoint3d(1, 0, 0), OdGeVector3d(2, 0, 0)},
                        {8, 2.0, s, OdGeVector3d(4, 0, 0)}};
  for (const Case& c : cases)
  {
    HLLineData line;
    HLArcData arc;
    ASSERT_TRUE(arcThrough3Points(s, m, e, c.method, c.length, 1.0, line, arc)) << c.method;
    EXPECT_FALSE(arc.valid);
    ASSERT_TRUE(line.valid);
    EXPECT_TRUE(near(line.point, c.point)) << c.method;
    EXPECT_TRUE(near(line.direction, c.direction)) << c.method;
  }
  HLLineData line;
  // With both points alike the chord has length 0, and scaling it to length 1 would divide 0 by 0.
  // The fallback still reports a valid line, so its numbers must be finite.
  ASSERT_TRUE(straightArcFallback(s, s, 4, 3.0, line));
  EXPECT_TRUE(line.valid);
  EXPECT_TRUE(std::isfinite(line.direction.x)) << "coincident points give no NaN";
}

TEST(HLArcConstructions, TangentArcLeavesTheStartTowardsTheTangentPoint)
{
  HLLineData line;
  HLArcData arc;
  ASSERT_TRUE(tangentArc(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(2, 0, 0), 0, 1.0, 1.0, line, arc));
  ASSERT_TRUE(arc.valid);
  EXPECT_TRUE(near(arc.centre, OdGePoint3d(1, 0, 0)));
  EXPECT_NEAR(arc.radius, 1.0, 1e-12);
  EXPECT_NEAR(arc.endAngle - arc.startAngle, kPi, 1e-12);
  // Both halves of this circle join the same ends with a sweep of pi, so the midpoint is what
  // tells them apart: leaving towards +y, the arc has to pass (1, 1, 0).
  const double middle = (arc.startAngle + arc.endAngle) / 2;
  EXPECT_TRUE(near(arc.centre + arc.xAxis * std::cos(middle) + arc.yAxis * std::sin(middle), OdGePoint3d(1, 1, 0)));

  line = HLLineData();
  ASSERT_TRUE(tangentArc(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(3, 0, 0), 0, 1.0, 1.0, line, arc));
  EXPECT_TRUE(line.valid) << "a tangent along the chord gives the straight fallback";
}

TEST(HLCircleConstructions, CircleThroughThreePointsAndItsCoveringLines)
{
  HLLineData line;
  HLCircleData c;
  ASSERT_TRUE(circleThrough3Points(OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(-1, 0, 0), line, c));
  ASSERT_TRUE(c.valid);
  EXPECT_TRUE(near(c.centre, OdGePoint3d::kOrigin));
  EXPECT_NEAR(c.radius, 1.0, 1e-12);
  EXPECT_TRUE(near(c.normal, OdGeVector3d::kZAxis));

  struct Case
  {
    const char* name;
    double p1, p2, p3, point, direction;
  };
  // Collinear points have no circle, and the answer is the line over the two outermost points,
  // whichever argument lies between: 1, 0, 2 starts at 0 with direction 2, just as 0, 1, 2 does.
  const Case cases[] = {{"second between", 0, 1, 2, 0, 2}, {"first between", 1, 0, 2, 0, 2}, {"third between", 0, 2, 1, 0, 2}};
  for (const Case& k : cases)
  {
    HLLineData l;
    HLCircleData none;
    ASSERT_TRUE(circleThrough3Points(OdGePoint3d(k.p1, 0, 0), OdGePoint3d(k.p2, 0, 0), OdGePoint3d(k.p3, 0, 0), l, none));
    EXPECT_FALSE(none.valid);
    EXPECT_TRUE(near(l.point, OdGePoint3d(k.point, 0, 0))) << k.name;
    EXPECT_TRUE(near(l.direction, OdGeVector3d(k.direction, 0, 0))) << k.name;
  }
}

TEST(HLCircleConstructions, CirclesThroughPointsWithARadius)
{
  HLCircleList out;
  // Half the chord is 1, so the centres stand sqrt(2 - 1) = 1 off its midpoint. The side point
  // fixes the plane, which two points alone leave open, and also which centre comes first.
  ASSERT_TRUE(circlesThrough2PointsWithRadius(OdGePoint3d(-1, 0, 0), OdGePoint3d(1, 0, 0), std::sqrt(2.0),
                                              OdGePoint3d(0, 5, 0), out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(near(out[0].centre, OdGePoint3d(0, 1, 0))) << "the side point's side first";
  EXPECT_TRUE(near(out[1].centre, OdGePoint3d(0, -1, 0)));
  out.clear();
  // The radius is half the chord here, so the offset is 0, both centres fall on the origin and the
  // circle is listed once. At 0.9 the radius is too short to reach both points.
  ASSERT_TRUE(circlesThrough2PointsWithRadius(OdGePoint3d(-1, 0, 0), OdGePoint3d(1, 0, 0), 1.0, OdGePoint3d(0, 5, 0), out));
  EXPECT_EQ(out.size(), 1u) << "exactly two radii apart";
  EXPECT_FALSE(circlesThrough2PointsWithRadius(OdGePoint3d(-1, 0, 0), OdGePoint3d(1, 0, 0), 0.9, OdGePoint3d(0, 5, 0), out));
  EXPECT_FALSE(circlesThrough2PointsWithRadius(OdGePoint3d(-1, 0, 0), OdGePoint3d(1, 0, 0), 2.0, OdGePoint3d(3, 0, 0), out))
      << "side point on the chord's line";

  out.clear();
  // The cursor is dropped along the normal into the point's plane, from (2, 0, 5) to (2, 0, 0),
  // and the circles pass through both points. Half the chord is 1 and the offset is again 1.
  ASSERT_TRUE(circlesThroughPointWithRadius(OdGePoint3d::kOrigin, OdGePoint3d(2, 0, 5), std::sqrt(2.0),
                                            OdGeVector3d::kZAxis, out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(near(out[0].centre, OdGePoint3d(1, 1, 0)));
  EXPECT_TRUE(near(out[1].centre, OdGePoint3d(1, -1, 0)));
  EXPECT_FALSE(circlesThroughPointWithRadius(OdGePoint3d::kOrigin, OdGePoint3d(0, 0, 3), 1.0, OdGeVector3d::kZAxis, out))
      << "the cursor on the point in the plane";
  EXPECT_FALSE(circlesThroughPointWithRadius(OdGePoint3d::kOrigin, OdGePoint3d(5, 0, 0), 1.0, OdGeVector3d::kZAxis, out));
  EXPECT_FALSE(circlesThroughPointWithRadius(OdGePoint3d::kOrigin, OdGePoint3d(1, 0, 0), 1.0, OdGeVector3d(), out));
}

TEST(HLCircleConstructions, CircleThroughTwoPointsTangentToALine)
{
  struct Case
  {
    const char* name;
    OdGePoint3d p1, p2, q;
    OdGeVector3d d;
    OdGePoint3d centre;
    double radius;
  };
  // In the first row the circle touches at the origin, so its centre height h satisfies h^2 = 1 +
  // (2 - h)^2, giving 1.25. In the others the chord's line meets the tangent line at the origin,
  // at distances 1 and 4 from the points, so the tangent point is sqrt(1 * 4) = 2 away. Both x = 2
  // and x = -2 would do; the one along the line's direction is expected.
  const Case cases[] = {
      {"chord parallel to the line", {-1, 2, 0}, {1, 2, 0}, {5, 0, 0}, {1, 0, 0}, {0, 1.25, 0}, 1.25},
      {"chord across the line", {0, 1, 0}, {0, 4, 0}, {-3, 0, 0}, {1, 0, 0}, {2, 2.5, 0}, 2.5},
      // The tangent point is found along the line's unit direction.
      {"a long direction", {0, 1, 0}, {0, 4, 0}, {-3, 0, 0}, {5, 0, 0}, {2, 2.5, 0}, 2.5},
  };
  for (const Case& c : cases)
  {
    HLLineData line;
    HLCircleData circle;
    ASSERT_TRUE(circleThrough2PointsTangentToLine(c.p1, c.p2, c.q, c.d, line, circle)) << c.name;
    ASSERT_TRUE(circle.valid) << c.name;
    EXPECT_TRUE(near(circle.centre, c.centre, 1e-9)) << c.name;
    EXPECT_NEAR(circle.radius, c.radius, 1e-9) << c.name;
  }
  HLLineData line;
  HLCircleData circle;
  ASSERT_TRUE(circleThrough2PointsTangentToLine(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 0, 0), OdGePoint3d(9, 0, 0),
                                                OdGeVector3d::kXAxis, line, circle));
  EXPECT_TRUE(line.valid) << "both points on the line: the chord";
  EXPECT_FALSE(circle.valid);
  EXPECT_FALSE(circleThrough2PointsTangentToLine(OdGePoint3d(0, 1, 0), OdGePoint3d(0, -1, 0), OdGePoint3d(),
                                                 OdGeVector3d::kXAxis, line, circle))
      << "the points on both sides of the line";
  EXPECT_FALSE(circleThrough2PointsTangentToLine(OdGePoint3d(0, 1, 0), OdGePoint3d(0, 4, 0), OdGePoint3d(0, 0, 5),
                                                 OdGeVector3d::kXAxis, line, circle))
      << "the line off the chord's plane";
}

TEST(HLCircleConstructions, CirclesTangentToTwoLines)
{
  const HLLineList axes = {lineRecord(OdGePoint3d(), OdGeVector3d::kXAxis), lineRecord(OdGePoint3d(), OdGeVector3d::kYAxis)};
  HLCircleList out;
  // A centre (r, r) at distance r from (1, 2) needs r^2 - 6r + 5 = 0, so r is 5 or 1, and the
  // larger circle is expected first.
  ASSERT_TRUE(circlesTangentTo2LinesThroughPoint(axes, OdGePoint3d(1, 2, 0), out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(near(out[0].centre, OdGePoint3d(5, 5, 0), 1e-9));
  EXPECT_NEAR(out[0].radius, 5.0, 1e-9);
  EXPECT_TRUE(near(out[1].centre, OdGePoint3d(1, 1, 0), 1e-9));
  EXPECT_NEAR(out[1].radius, 1.0, 1e-9);
  EXPECT_FALSE(circlesTangentTo2LinesThroughPoint({axes[0]}, OdGePoint3d(1, 2, 0), out));
  EXPECT_FALSE(circlesTangentTo2LinesThroughPoint({axes[0], lineRecord(OdGePoint3d(0, 1, 0), OdGeVector3d::kXAxis)},
                                                  OdGePoint3d(1, 2, 0), out));
  EXPECT_FALSE(circlesTangentTo2LinesThroughPoint(axes, OdGePoint3d(), out)) << "the point on the corner";

  out.clear();
  ASSERT_TRUE(circlesTangentTo2LinesWithRadius(axes, 1.0, std::nullopt, out));
  ASSERT_EQ(out.size(), 4u);
  // The order is part of what is tested: first the two centres on the bisector y = -x, then the
  // two on y = x. Swapping signs in the construction would show up here.
  const OdGePoint3d order[4] = {{1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}};
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(near(out[i].centre, order[i], 1e-9)) << i;
  out.clear();
  // Given a point, the call returns one circle instead of four: the one in the quadrant of (0.9,
  // 0.8), whose centre is about 0.22 away.
  ASSERT_TRUE(circlesTangentTo2LinesWithRadius(axes, 1.0, OdGePoint3d(0.9, 0.8, 0), out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(near(out[0].centre, OdGePoint3d(1, 1, 0), 1e-9));
  EXPECT_FALSE(circlesTangentTo2LinesWithRadius({axes[0], lineRecord(OdGePoint3d(0, 1, 0), OdGeVector3d::kXAxis)}, 1.0,
                                                std::nullopt, out));
  EXPECT_FALSE(circlesTangentTo2LinesWithRadius(axes, 0.0, std::nullopt, out)) << "no radius";

  HLCircleData corner;
  ASSERT_TRUE(circleInCornerWithRadius(axes, 1.0, corner));
  EXPECT_TRUE(near(corner.centre, OdGePoint3d(1, 1, 0), 1e-9));
}

TEST(HLCircleConstructions, CircleByPointAndCursor)
{
  HLCircleData c;
  ASSERT_TRUE(circleByPointAndCursor(OdGePoint3d(), OdGePoint3d(2, 0, 0), true, OdGeVector3d::kZAxis, c));
  EXPECT_TRUE(near(c.centre, OdGePoint3d()));
  EXPECT_NEAR(c.radius, 2.0, 1e-12);
  // With the flag false the two points are the ends of a diameter rather than centre and rim, so
  // distance 2 gives radius 1. The normal of length 3 comes back as a unit vector.
  ASSERT_TRUE(circleByPointAndCursor(OdGePoint3d(), OdGePoint3d(2, 0, 0), false, OdGeVector3d(0, 0, 3), c));
  EXPECT_TRUE(near(c.centre, OdGePoint3d(1, 0, 0)));
  EXPECT_NEAR(c.radius, 1.0, 1e-12);
  EXPECT_TRUE(near(c.normal, OdGeVector3d::kZAxis));
  // The radius runs along x, so x can't be the circle's normal as well. The check asks for a
  // normal across x without fixing which one. A zero normal is refused, not replaced.
  ASSERT_TRUE(circleByPointAndCursor(OdGePoint3d(), OdGePoint3d(2, 0, 0), true, OdGeVector3d::kXAxis, c));
  EXPECT_NEAR(c.normal.dotProduct(OdGeVector3d::kXAxis), 0.0, 1e-12) << "a normal along the radius is replaced";
  EXPECT_FALSE(circleByPointAndCursor(OdGePoint3d(), OdGePoint3d(2, 0, 0), true, OdGeVector3d(), c));
}

TEST(HLCircleConstructions, CirclesTangentToThreeLines)
{
  // The legs are 4 and 3 and the hypotenuse 5, so the inscribed radius is (4 + 3 - 5) / 2 = 1.
  // Three such lines also have three circles touching from outside, which are not returned.
  const HLLineList triangle = {lineRecord(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis),
                               lineRecord(OdGePoint3d(4, 0, 0), OdGeVector3d(-4, 3, 0)),
                               lineRecord(OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis)};
  HLCircleList out;
  ASSERT_TRUE(circlesTangentTo3Lines(triangle, out));
  ASSERT_EQ(out.size(), 1u) << "a triangle gives the inscribed circle";
  EXPECT_TRUE(near(out[0].centre, OdGePoint3d(1, 1, 0), 1e-9));
  EXPECT_NEAR(out[0].radius, 1.0, 1e-9);

  // The parallels are 2 apart, which forces radius 1 and centre height 1, with one circle on
  // either side of the transversal. The loop below takes the absolute x, so their order is left
  // open.
  const HLLineList parallels = {lineRecord(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis),
                                lineRecord(OdGePoint3d(0, 2, 0), OdGeVector3d::kXAxis),
                                lineRecord(OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis)};
  out.clear();
  ASSERT_TRUE(circlesTangentTo3Lines(parallels, out));
  ASSERT_EQ(out.size(), 2u) << "two parallels and a transversal";
  for (const HLCircleData& c : out)
  {
    EXPECT_NEAR(c.radius, 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(c.centre.x), 1.0, 1e-9);
    EXPECT_NEAR(c.centre.y, 1.0, 1e-9);
  }
  EXPECT_FALSE(circlesTangentTo3Lines({triangle[0], triangle[1]}, out));
  EXPECT_FALSE(circlesTangentTo3Lines({triangle[0], triangle[1], lineRecord(OdGePoint3d(), OdGeVector3d())}, out));
}

TEST(HLCircleConstructions, CirclesOfARadiusTangentToCirclesAndLines)
{
  const HLCircleData c1{OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis, 1.0, true};
  const HLCircleData c2{OdGePoint3d(4, 0, 0), OdGeVector3d::kZAxis, 1.0, true};
  HLCircleList out;
  ASSERT_TRUE(circlesTangentTo2CirclesWithRadius(c1, c2, 1.5, 3, 3, out));
  ASSERT_FALSE(out.empty());
  // Two circles touch from outside when their centres are the sum of the radii apart, and from
  // inside when they are the difference apart. Here 1.5 + 1 = 2.5 from both centres gives (2, 1.5)
  // and (2, -1.5). Touching from inside needs a distance of 0.5, which can't be met with given
  // centres 4 apart.
  auto touches = [](const HLCircleData& a, const HLCircleData& b) {
    const double d = a.centre.distanceTo(b.centre);
    return std::fabs(d - (a.radius + b.radius)) < 1e-6 || std::fabs(d - std::fabs(a.radius - b.radius)) < 1e-6;
  };
  for (const HLCircleData& c : out)
  {
    EXPECT_NEAR(c.radius, 1.5, 1e-9);
    EXPECT_NEAR(c.centre.z, 0.0, 1e-12);
    EXPECT_TRUE(touches(c, c1) && touches(c, c2));
  }
  const HLCircleData above{OdGePoint3d(4, 0, 1), OdGeVector3d::kZAxis, 1.0, true};
  EXPECT_FALSE(circlesTangentTo2CirclesWithRadius(c1, above, 1.5, 3, 3, out)) << "parallel planes";
  const HLCircleData tilted{OdGePoint3d(4, 0, 0), OdGeVector3d::kXAxis, 1.0, true};
  EXPECT_FALSE(circlesTangentTo2CirclesWithRadius(c1, tilted, 1.5, 3, 3, out));

  out.clear();
  // The line runs at z = 2 and is first brought into the circle's plane as y = 3. A centre is then
  // at y = 2 or y = 4, and of these just (0, 2, 0) touches the unit circle, at distance 1 + 1.
  ASSERT_TRUE(circlesTangentToCircleAndLineWithRadius(c1, lineRecord(OdGePoint3d(0, 3, 2), OdGeVector3d::kXAxis), 1.0, 3,
                                                      3, out));
  ASSERT_FALSE(out.empty());
  for (const HLCircleData& c : out)
  {
    EXPECT_NEAR(std::fabs(c.centre.y - 3.0), 1.0, 1e-9) << "touches the line brought into the plane";
    EXPECT_TRUE(touches(c, c1));
  }

  // Dispatch by what was given.
  out.clear();
  // No lines and two circles take the two-circle construction. With a single circle the second
  // partner is lacking, so the call fails and leaves the list empty.
  EXPECT_TRUE(circlesTangentToTwoWithRadius({}, {c1, c2}, 1.5, out));
  EXPECT_FALSE(out.empty());
  out.clear();
  EXPECT_FALSE(circlesTangentToTwoWithRadius({}, {c1}, 1.5, out));
  EXPECT_TRUE(out.empty());
}

} // namespace
