// Curve probing and the line constructions on small hand-computed cases:
// lines along the axes, unit circles, points on a unit grid.
#include "kvnHLCurveProbing.h"
#include "kvnHLGeometryTestFixture.h"

#include "OdDbPoint.h"

#include <cmath>

namespace {

using namespace HL;

const double kPi = 3.14159265358979323846;

HLLineData lineRecord(const OdGePoint3d& p, const OdGeVector3d& d) { return {p, d, true}; }

TEST_F(HLGeometryTest, LinearOrArcDataOfLinesArcsCirclesAndOthers)
{
  HLLineData l;
  HLArcData a;
  ASSERT_TRUE(curveLinearOrArcData(line(OdGePoint3d(1, 1, 0), OdGePoint3d(1, 4, 0)), &l, &a));
  EXPECT_TRUE(l.valid);
  EXPECT_FALSE(a.valid);
  EXPECT_TRUE(near(l.direction, OdGeVector3d::kYAxis));
  EXPECT_NEAR(l.point.x, 1.0, 1e-12);

  // The line record still holds the first call's result; without this reset the check that an arc
  // leaves it invalid could fail on the old flag.
  l = HLLineData();
  ASSERT_TRUE(curveLinearOrArcData(arc(OdGePoint3d(2, 0, 0), 3.0, 0.5, 2.0), &l, &a));
  EXPECT_FALSE(l.valid);
  EXPECT_TRUE(a.valid);
  EXPECT_TRUE(near(a.centre, OdGePoint3d(2, 0, 0)));
  EXPECT_DOUBLE_EQ(a.radius, 3.0);
  EXPECT_NEAR(a.startAngle, 0.5, 1e-12);
  EXPECT_NEAR(a.endAngle, 2.0, 1e-12);
  EXPECT_TRUE(near(a.xAxis.crossProduct(a.yAxis), OdGeVector3d::kZAxis));

  a = HLArcData();
  ASSERT_TRUE(curveLinearOrArcData(circle(OdGePoint3d::kOrigin, 1.0), nullptr, &a));
  EXPECT_NEAR(a.endAngle - a.startAngle, 2 * kPi, 1e-12) << "a circle is a full arc";

  // A spline, a null entity and a point have neither line nor arc data, and the call answers with
  // false.
  EXPECT_FALSE(curveLinearOrArcData(wave(), &l, &a));
  EXPECT_FALSE(curveLinearOrArcData(nullptr, &l, &a));
  OdDbPointPtr point = OdDbPoint::createObject();
  EXPECT_FALSE(curveLinearOrArcData(point, &l, &a));
}

TEST_F(HLGeometryTest, FrameOnLinesArcsPolylinesAndSplines)
{
  struct Case
  {
    const char* name;
    OdDbEntityPtr entity;
    OdGePoint3d at;
    OdGeVector3d tangent, side;
    bool centre;
    OdGePoint3d curvatureCentre;
  };
  // In these rows the side is tangent x z, whichever side of the curve the point is on: the first
  // point lies above its line, the third below, and both give -y. On the arc, (0, 5, 0) goes to
  // the nearest point (0, 2, 0), where the counter-clockwise tangent is -x and the side +y, away
  // from the centre. Straight pieces have no curvature centre, so its point is compared just for
  // the arc.
  const Case cases[] = {
      {"line along x", line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)), OdGePoint3d(2, 3, 0), OdGeVector3d::kXAxis,
       -OdGeVector3d::kYAxis, false, OdGePoint3d()},
      {"arc: outside of the bend", arc(OdGePoint3d::kOrigin, 2.0, 0.0, kPi), OdGePoint3d(0, 5, 0),
       -OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, true, OdGePoint3d::kOrigin},
      {"polyline, first side", corner(), OdGePoint3d(2, -1, 0), OdGeVector3d::kXAxis, -OdGeVector3d::kYAxis, false,
       OdGePoint3d()},
      {"polyline, second side", corner(), OdGePoint3d(5, 2, 0), OdGeVector3d::kYAxis, OdGeVector3d::kXAxis, false,
       OdGePoint3d()},
  };
  for (const Case& c : cases)
  {
    OdGeVector3d tangent;
    HLCurvatureCentre centre;
    const OdGeVector3d side = curveFrameAt(c.at, c.entity, tangent, centre);
    EXPECT_TRUE(near(tangent, c.tangent, 1e-7)) << c.name;
    EXPECT_TRUE(near(side, c.side, 1e-7)) << c.name;
    EXPECT_EQ(centre.valid, c.centre) << c.name;
    if (c.centre)
    {
      EXPECT_TRUE(near(centre.point, c.curvatureCentre, 1e-7)) << c.name;
    }
  }

  // A spline: the tangent is the spline's own, the side across it.
  OdDbSplinePtr s = wave();
  OdGeVector3d tangent;
  HLCurvatureCentre centre;
  const OdGeVector3d side = curveFrameAt(OdGePoint3d(3, 2, 0), s, tangent, centre);
  // There are no hand-computed values for the spline, so the expected tangent comes from the
  // curve's own derivative at the closest point. It is scaled first because the frame's tangent
  // has length 1.
  OdGePoint3d closest;
  ASSERT_EQ(s->getClosestPointTo(OdGePoint3d(3, 2, 0), closest), eOk);
  OdGeVector3d own;
  ASSERT_EQ(s->getFirstDeriv(closest, own), eOk);
  EXPECT_TRUE(near(tangent, own.normal(), 1e-7));
  EXPECT_NEAR(side.length(), 1.0, 1e-12);
  EXPECT_NEAR(side.dotProduct(tangent), 0.0, 1e-9);
  EXPECT_TRUE(centre.valid) << "the wave bends there";
}

TEST_F(HLGeometryTest, FrameFallsBackForNonCurvesAndDegenerateDerivatives)
{
  OdDbPointPtr point = OdDbPoint::createObject();
  // No entity, an entity that isn't a curve, and a line of zero length, whose derivative has no
  // direction. They share the fixed frame of side x and tangent y, so callers get usable unit
  // vectors regardless.
  const OdDbEntityPtr fallbacks[] = {OdDbEntityPtr(), point, line(OdGePoint3d(1, 1, 0), OdGePoint3d(1, 1, 0))};
  for (const OdDbEntityPtr& entity : fallbacks)
  {
    OdGeVector3d tangent;
    HLCurvatureCentre centre;
    centre.point.set(7, 7, 7);
    EXPECT_EQ(curveFrameAt(OdGePoint3d(3, 3, 0), entity, tangent, centre), OdGeVector3d::kXAxis);
    EXPECT_EQ(tangent, OdGeVector3d::kYAxis);
    EXPECT_FALSE(centre.valid);
  }
}

TEST_F(HLGeometryTest, OsculatingCircleOrTangent)
{
  HLLineData l;
  HLArcData c;
  ASSERT_TRUE(osculatingCircleOrTangent(OdGePoint3d(2, 2, 0), line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)), l, c));
  EXPECT_TRUE(l.valid);
  EXPECT_FALSE(c.valid);
  EXPECT_TRUE(near(l.point, OdGePoint3d(2, 0, 0)));
  EXPECT_TRUE(l.direction.isCodirectionalTo(OdGeVector3d::kXAxis));

  l = HLLineData();
  ASSERT_TRUE(osculatingCircleOrTangent(OdGePoint3d(2, -3, 0), corner(), l, c));
  EXPECT_TRUE(l.valid) << "a straight polyline segment gives the tangent";

  l = HLLineData();
  // The nearest point to (10, 1, 0) is (6, 1, 0), at angle 0 and so inside the arc's span from -1
  // to 1. The answer is the circle the arc lies on, given as a full turn although the arc covers 2
  // radians.
  ASSERT_TRUE(osculatingCircleOrTangent(OdGePoint3d(10, 1, 0), arc(OdGePoint3d(1, 1, 0), 5.0, -1.0, 1.0), l, c));
  EXPECT_FALSE(l.valid);
  ASSERT_TRUE(c.valid);
  EXPECT_NEAR(c.radius, 5.0, 1e-9);
  EXPECT_TRUE(near(c.centre, OdGePoint3d(1, 1, 0), 1e-9));
  EXPECT_NEAR(c.endAngle - c.startAngle, 2 * kPi, 1e-12);

  OdDbPointPtr point = OdDbPoint::createObject();
  EXPECT_FALSE(osculatingCircleOrTangent(OdGePoint3d(1, 1, 0), point, l, c));
}

TEST_F(HLGeometryTest, BisectorsOfTwoLinesAndOfAnArc)
{
  const HLLineList crossing = {lineRecord(OdGePoint3d(0, 0, 0), OdGeVector3d(2, 0, 0)),
                               lineRecord(OdGePoint3d(0, 3, 0), OdGeVector3d(0, 1, 0))};
  HLLineList out;
  OdString message;
  // The lines meet at the origin although neither record's direction is tied to the other's
  // length. Directions are scaled before adding: the raw sum would be (2, 1, 0), which is no
  // bisector. The second line is their difference.
  ASSERT_TRUE(bisectLines(crossing, HLArcData(), 0, out, message));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(near(out[0].point, OdGePoint3d::kOrigin));
  EXPECT_TRUE(near(out[0].direction, OdGeVector3d(1, 1, 0).normal())) << "the sum of the unit directions first";
  EXPECT_TRUE(near(out[1].direction, OdGeVector3d(1, -1, 0).normal()));
  out.clear();
  ASSERT_TRUE(bisectLines(crossing, HLArcData(), 1, out, message));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_TRUE(near(out[2].direction, -OdGeVector3d(1, 1, 0).normal()));
  EXPECT_TRUE(message.isEmpty());

  struct Failing
  {
    const char* name;
    HLLineList lines;
    const char* message;
  };
  // These failures are reported through the message while the call still returns true. The skew
  // pair comes with the gap at +1 and at -1, so that a test on the signed distance alone would be
  // caught. The parallel pair runs in opposite directions with different lengths, which must still
  // count as parallel.
  const Failing failing[] = {
      {"skew above", {lineRecord(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis), lineRecord(OdGePoint3d(0, 0, 1), OdGeVector3d::kYAxis)},
       "Lines don't lie on the same plane"},
      {"skew below", {lineRecord(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis), lineRecord(OdGePoint3d(0, 0, -1), OdGeVector3d::kYAxis)},
       "Lines don't lie on the same plane"},
      {"parallel", {lineRecord(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis), lineRecord(OdGePoint3d(0, 1, 0), OdGeVector3d(-3, 0, 0))},
       "Lines are parallel"},
      {"zero direction", {lineRecord(OdGePoint3d(0, 0, 0), OdGeVector3d()), lineRecord(OdGePoint3d(0, 1, 0), OdGeVector3d::kXAxis)},
       "Wrong line data"},
  };
  for (const Failing& f : failing)
  {
    out.clear();
    // On OdString, empty() clears the string; the question whether it is empty is isEmpty().
    // Without this line a message from the row before could satisfy the comparison.
    message.empty();
    EXPECT_TRUE(bisectLines(f.lines, HLArcData(), 1, out, message)) << f.name;
    EXPECT_TRUE(out.empty()) << f.name;
    EXPECT_EQ(message, OdString(f.message)) << f.name;
  }

  out.clear();
  message.empty();
  // One line and no valid arc is too little to work on, and here the result is false, unlike the
  // failures in the table.
  EXPECT_FALSE(bisectLines({crossing[0]}, HLArcData(), 0, out, message));
  EXPECT_EQ(message, OdString("Incorrect input data"));

  // The start angle keeps its default 0, so the arc's middle is at pi / 2, the point (1, 3, 0).
  // From there towards the centre (1, 1, 0) the direction is -y.
  HLArcData half;
  half.centre = OdGePoint3d(1, 1, 0);
  half.radius = 2.0;
  half.xAxis = OdGeVector3d::kXAxis;
  half.yAxis = OdGeVector3d::kYAxis;
  half.endAngle = kPi;
  half.valid = true;
  out.clear();
  ASSERT_TRUE(bisectLines({}, half, 0, out, message));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(near(out[0].point, OdGePoint3d(1, 1, 0)));
  EXPECT_TRUE(near(out[0].direction, -OdGeVector3d::kYAxis)) << "away from the arc's middle";
  out.clear();
  // Mode 2 adds the direction towards the arc's middle. It isn't a unit vector: 2.4 is 1.2 times
  // the radius 2.
  ASSERT_TRUE(bisectLines({}, half, 2, out, message));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(near(out[1].direction, OdGeVector3d(0, 2.4, 0)));

  // Both axes now lie along x, so their cross product is zero and the arc has no normal. Again the
  // call returns true and the message tells.
  half.yAxis = OdGeVector3d(2, 0, 0);
  out.clear();
  message.empty();
  EXPECT_TRUE(bisectLines({}, half, 0, out, message));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(message, OdString("Invalid arc axis"));
}

TEST_F(HLGeometryTest, AngleLines)
{
  HLSegmentList out;
  ASSERT_TRUE(angleLines(0.0, OdGePoint3d(1, 1, 0), OdGeVector3d::kYAxis, OdGeVector3d::kXAxis, OdGeVector3d::kZAxis, 0, out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(near(out[0].second, out[1].second)) << "angle 0: two identical lines";

  out.clear();
  // The turning axis is tangent x side, here y x x = -z. Turning y by a right angle about -z gives
  // +x, so the first end is (2, 1, 0), and the turn the other way gives (0, 1, 0). The ends are 1
  // from the base although the tangent is 3 long, so it is scaled first.
  ASSERT_TRUE(angleLines(kPi / 2, OdGePoint3d(1, 1, 0), OdGeVector3d(0, 3, 0), OdGeVector3d::kXAxis, OdGeVector3d::kZAxis, 1, out));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_TRUE(near(out[0].second, OdGePoint3d(2, 1, 0)));
  EXPECT_TRUE(near(out[1].second, OdGePoint3d(0, 1, 0)));
  EXPECT_EQ(out[0].lineMode, 1);
  EXPECT_TRUE(near(out[2].second, OdGePoint3d(0, 1, 0)));
  EXPECT_EQ(out[2].lineMode, 2) << "the opposites are segments";

  // Tangent and side parallel: the reference normal gives the axis.
  out.clear();
  // The cross product of tangent and side is zero here, so z takes its place as the axis, and y
  // turned about +z goes to -x.
  ASSERT_TRUE(angleLines(kPi / 2, OdGePoint3d(), OdGeVector3d::kYAxis, OdGeVector3d::kYAxis, OdGeVector3d::kZAxis, 0, out));
  EXPECT_TRUE(near(out[0].second, OdGePoint3d(-1, 0, 0)));
}

TEST_F(HLGeometryTest, AxisLines)
{
  const OdGePoint3d b(1, 2, 3);
  struct Case
  {
    const char* name;
    OdGePoint3d second;
    bool valid;
    int axis, mode;
    bool flip;
    int align;
    std::vector<std::pair<OdGePoint3d, OdGePoint3d>> lines;
  };
  // Axes 0 to 2 are x, y and z, 3 points at the second point and 4 gives the three axes together.
  // An axis segment takes just its own coordinate from the second point: (9, 7, 9) ends the y
  // segment at (1, 7, 3). A difference of 0.00001 counts as none, so the segment gets length 1.
  // Centred, the y difference 6 - 2 = 4 goes both ways, from -2 to 6. Without a usable second
  // point, axis 3 falls back to x, and the flip applies to that too.
  const Case cases[] = {
      {"all axes, lines", {}, false, 4, 0, false, 0,
       {{b, OdGePoint3d(2, 2, 3)}, {b, OdGePoint3d(1, 3, 3)}, {b, OdGePoint3d(1, 2, 4)}}},
      {"x ray flipped", {}, false, 0, 1, true, 0, {{b, OdGePoint3d(0, 2, 3)}}},
      {"y segment to the second point", OdGePoint3d(9, 7, 9), true, 1, 2, false, 0, {{b, OdGePoint3d(1, 7, 3)}}},
      {"z segment, second point level", OdGePoint3d(9, 7, 3.00001), true, 2, 2, false, 0, {{b, OdGePoint3d(1, 2, 4)}}},
      {"y segment centred", OdGePoint3d(9, 6, 9), true, 1, 2, false, 1, {{OdGePoint3d(1, -2, 3), OdGePoint3d(1, 6, 3)}}},
      {"towards the second point", OdGePoint3d(4, 6, 3), true, 3, 0, false, 0, {{b, OdGePoint3d(4, 6, 3)}}},
      {"towards no second point", {}, false, 3, 1, true, 0, {{b, OdGePoint3d(0, 2, 3)}}},
      {"towards the base itself", OdGePoint3d(1, 2, 3.00001), true, 3, 0, false, 0, {{b, OdGePoint3d(2, 2, 3)}}},
  };
  for (const Case& c : cases)
  {
    HLSegmentList out;
    ASSERT_TRUE(axisLines(b, c.second, c.valid, c.axis, c.mode, c.flip, c.align, out)) << c.name;
    // This has to stop the test on a mismatch, because the loop indexes the expected lines by the
    // size of the result.
    ASSERT_EQ(out.size(), c.lines.size()) << c.name;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
      EXPECT_TRUE(near(out[i].first, c.lines[i].first)) << c.name << " " << i;
      EXPECT_TRUE(near(out[i].second, c.lines[i].second)) << c.name << " " << i;
      EXPECT_EQ(out[i].lineMode, c.mode) << c.name;
    }
  }
}

TEST_F(HLGeometryTest, TangentPointsAndTangentSegments)
{
  OdGePoint3d p1, p2;
  // The tangent points lie at x = r^2 / d = 1 / 2 and y = +-sqrt(1 - 0.25); the one with negative
  // y comes first for normal z.
  ASSERT_TRUE(tangentPointsFromPoint(OdGePoint3d::kOrigin, 1.0, OdGePoint3d(2, 0, 0), OdGeVector3d::kZAxis, p1, p2));
  EXPECT_TRUE(near(p1, OdGePoint3d(0.5, -std::sqrt(0.75), 0)));
  EXPECT_TRUE(near(p2, OdGePoint3d(0.5, std::sqrt(0.75), 0)));
  ASSERT_TRUE(tangentPointsFromPoint(OdGePoint3d::kOrigin, 1.0, OdGePoint3d(1, 0, 0), OdGeVector3d::kZAxis, p1, p2));
  EXPECT_TRUE(near(p1, OdGePoint3d(1, 0, 0)));
  EXPECT_TRUE(near(p2, OdGePoint3d(1, 0, 0))) << "a point on the circle gives itself twice";
  EXPECT_FALSE(tangentPointsFromPoint(OdGePoint3d::kOrigin, 1.0, OdGePoint3d(0.5, 0, 0), OdGeVector3d::kZAxis, p1, p2));
  EXPECT_FALSE(tangentPointsFromPoint(OdGePoint3d::kOrigin, 5e-5, OdGePoint3d(2, 0, 0), OdGeVector3d::kZAxis, p1, p2));

  HLSegmentData s1, s2;
  ASSERT_TRUE(outerTangentSegments(OdGePoint3d::kOrigin, 1.0, OdGePoint3d(4, 0, 0), 1.0, OdGeVector3d::kZAxis, s1, s2));
  EXPECT_TRUE(near(s1.first, OdGePoint3d(0, 1, 0)));
  EXPECT_TRUE(near(s1.second, OdGePoint3d(4, 1, 0)));
  EXPECT_TRUE(near(s2.first, OdGePoint3d(0, -1, 0)));

  // Touching both circles: each end on its circle, the segment across both radii.
  const OdGePoint3d c1(0, 0, 0), c2(6, 0, 0);
  // A tangent is at right angles to the radius at either end, hence the two zero dot products.
  // With the centres 6 apart the segments are sqrt(36 - 1) long for the outer pair and sqrt(36 -
  // 9) for the inner one.
  for (bool inner : {false, true})
  {
    ASSERT_TRUE(inner ? innerTangentSegments(c1, 1.0, c2, 2.0, OdGeVector3d::kZAxis, s1, s2)
                      : outerTangentSegments(c1, 1.0, c2, 2.0, OdGeVector3d::kZAxis, s1, s2));
    for (const HLSegmentData& s : {s1, s2})
    {
      EXPECT_NEAR(s.first.distanceTo(c1), 1.0, 1e-9) << inner;
      EXPECT_NEAR(s.second.distanceTo(c2), 2.0, 1e-9) << inner;
      EXPECT_NEAR((s.second - s.first).dotProduct(s.first - c1), 0.0, 1e-9) << inner;
      EXPECT_NEAR((s.second - s.first).dotProduct(s.second - c2), 0.0, 1e-9) << inner;
    }
  }
  // Callers must pass the smaller circle first, or equal ones, as the outer construction refuses a
  // larger first radius instead of swapping.
  EXPECT_FALSE(outerTangentSegments(c1, 2.0, c2, 1.0, OdGeVector3d::kZAxis, s1, s2)) << "the first circle larger";
  EXPECT_FALSE(outerTangentSegments(c1, 1.0, c1, 1.0, OdGeVector3d::kZAxis, s1, s2)) << "one centre";
  // Inner tangents need the centres at least the sum of the radii apart, and 3 + 3.5 is more than
  // 6.
  EXPECT_FALSE(innerTangentSegments(c1, 3.0, c2, 3.5, OdGeVector3d::kZAxis, s1, s2)) << "overlapping";
}

TEST_F(HLGeometryTest, LinesIntersection)
{
  OdGePoint3d x;
  ASSERT_TRUE(linesIntersection(lineRecord(OdGePoint3d(-3, 0, 0), OdGeVector3d::kXAxis),
                                lineRecord(OdGePoint3d(2, 5, 0), OdGeVector3d(0, -2, 0)), x));
  EXPECT_TRUE(near(x, OdGePoint3d(2, 0, 0)));
  // For skew lines the order of the arguments matters: the result lies on the second line, here 3
  // above the first, so true doesn't mean that the lines really meet.
  ASSERT_TRUE(linesIntersection(lineRecord(OdGePoint3d(-3, 0, 0), OdGeVector3d::kXAxis),
                                lineRecord(OdGePoint3d(2, 5, 3), OdGeVector3d::kYAxis), x));
  EXPECT_TRUE(near(x, OdGePoint3d(2, 0, 3))) << "skew: where the second crosses the first's plane";
  EXPECT_FALSE(linesIntersection(lineRecord(OdGePoint3d(), OdGeVector3d::kXAxis),
                                 lineRecord(OdGePoint3d(0, 1, 0), OdGeVector3d(2, 0, 0)), x));
}

} // namespace
