/*
 * Checks circular and elliptical arcs in space and circular arcs in the plane against points,
 * lengths and angles worked out by hand. The tests build an arc from axes or from three points,
 * then evaluate it, project points onto it, reverse it or transform it. They share no state, but
 * steps inside a test often build on the arc left by the step before. Failures are checked both as
 * status values and as OdError exceptions, along with the arc staying unchanged. The last test
 * covers sampling by chord tolerance and by count.
 */
#include "GeTestUtils.h"

#include "OdGeCircArc3d.h"
#include "OdGeEllipArc3d.h"
#include "OdGeCircArc2d.h"
#include "OdGePlane.h"
#include "OdGeMatrix3d.h"
#include "OdGeScale3d.h"
#include "OdGeMatrix2d.h"
#include "OdGeLine2d.h"
#include "OdError.h"

#include <cmath>
#include <memory>

using getest::kPi;
using getest::kEps;

TEST(OdGeCircArc3d, EvaluatesByAngleFromRefVec)
{
  const OdGeCircArc3d circle(OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis, 2.0);
  EXPECT_VECTOR_NEAR(circle.refVec(), OdGeVector3d::kXAxis, kEps);
  EXPECT_DOUBLE_EQ(circle.startAng(), 0.0);
  EXPECT_DOUBLE_EQ(circle.endAng(), 2 * kPi);
  EXPECT_TRUE(circle.isClosed());
  double period = 0.0;
  EXPECT_TRUE(circle.isPeriodic(period));
  EXPECT_DOUBLE_EQ(period, 2 * kPi);

  struct Case { double t; OdGePoint3d p; };
  // Each expected point is the centre plus 2 (cos t, sin t, 0): t = pi/2 gives (1, 1 + 2, 0).
  const Case onZ[] = { { 0.0, OdGePoint3d(3, 1, 0) }, { kPi / 2, OdGePoint3d(1, 3, 0) }, { kPi, OdGePoint3d(-1, 1, 0) },
    { 3 * kPi / 2, OdGePoint3d(1, -1, 0) } };
  for (const Case& c : onZ)
    EXPECT_POINT_NEAR(circle.evalPoint(c.t), c.p, 1.e-12);

  // Seen from below the angles run the other way.
  const OdGeCircArc3d below(OdGePoint3d(1, 1, 0), -OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 2.0, 0.0, kPi);
  // The quarter-turn direction is normal x reference, here -Z x X = -Y, so the point is (1, 1 - 2,
  // 0).
  EXPECT_POINT_NEAR(below.evalPoint(kPi / 2), OdGePoint3d(1, -1, 0), 1.e-12);

  OdGeVector3dArray d;
  // The array receives the derivatives without the point itself: d[0] is 2 (-sin t, cos t) and
  // d[1] is 2 (-cos t, -sin t), both taken at t = 0.
  circle.evalPoint(0.0, 2, d);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_VECTOR_NEAR(d[0], OdGeVector3d(0, 2, 0), 1.e-12);
  EXPECT_VECTOR_NEAR(d[1], OdGeVector3d(-2, 0, 0), 1.e-12);

  // The reference vector is made perpendicular to the normal.
  const OdGeCircArc3d tilted(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d(1, 0, 1), 1.0, 0.0, kPi);
  // Taking the Z component out of (1, 0, 1) leaves (1, 0, 0), which is already a unit vector.
  EXPECT_VECTOR_NEAR(tilted.refVec(), OdGeVector3d::kXAxis, kEps);
}

TEST(OdGeCircArc3d, ThroughThreePoints)
{
  OdGeError status = OdGe::kOk;
  OdGeCircArc3d arc;
  // The arguments are start, a point passed on the way, and end. The middle point selects which of
  // the two arcs between the ends is meant.
  arc.set(OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(-1, 0, 0), status);
  EXPECT_EQ(status, OdGe::kOk);
  EXPECT_POINT_NEAR(arc.center(), OdGePoint3d::kOrigin, kEps);
  EXPECT_NEAR(arc.radius(), 1.0, kEps);
  EXPECT_VECTOR_NEAR(arc.normal(), OdGeVector3d::kZAxis, kEps);
  EXPECT_NEAR(arc.endAng() - arc.startAng(), kPi, kEps);
  EXPECT_POINT_NEAR(arc.startPoint(), OdGePoint3d(1, 0, 0), kEps);
  EXPECT_POINT_NEAR(arc.endPoint(), OdGePoint3d(-1, 0, 0), kEps);

  // Clockwise seen from +Z: the normal turns to -Z and the arc still passes the middle point.
  arc.set(OdGePoint3d(-1, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(1, 0, 0), status);
  EXPECT_VECTOR_NEAR(arc.normal(), -OdGeVector3d::kZAxis, kEps);
  EXPECT_TRUE(arc.isOn(OdGePoint3d(0, 1, 0)));
  EXPECT_FALSE(arc.isOn(OdGePoint3d(0, -1, 0)));

  // In the plane y = 2 around (1,2,3), radius 2, three quarters of a turn.
  const OdGePoint3d c(1, 2, 3);
  arc.set(c + OdGeVector3d(2, 0, 0), c + OdGeVector3d(0, 0, 2), c + OdGeVector3d(0, 0, -2), status);
  EXPECT_EQ(status, OdGe::kOk);
  EXPECT_POINT_NEAR(arc.center(), c, 1.e-12);
  EXPECT_NEAR(arc.radius(), 2.0, 1.e-12);
  // The arc leaves +X towards +Z, and X x Z = -Y gives the normal. Going on through -X to -Z makes
  // 3 pi/2, so the length is 2 * 3 pi/2 = 3 pi.
  EXPECT_VECTOR_NEAR(arc.normal(), OdGeVector3d(0, -1, 0), 1.e-12);
  EXPECT_NEAR(arc.endAng() - arc.startAng(), 3 * kPi / 2, 1.e-12);
  EXPECT_POINT_NEAR(arc.evalPoint(arc.startAng() + kPi / 2), c + OdGeVector3d(0, 0, 2), 1.e-12);
  EXPECT_NEAR(arc.length(), 3 * kPi, 1.e-12);

  // Points on one line are refused and leave the arc as it was.
  const OdGeCircArc3d before = arc;
  arc.set(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1), OdGePoint3d(3, 3, 3), status);
  EXPECT_EQ(status, OdGe::kLinearlyDependentArg1Arg2Arg3);
  EXPECT_TRUE(arc.isEqualTo(before));
  // Without a status argument the same refusal arrives as an exception. Coinciding points, as in
  // the next check, count as dependent too.
  EXPECT_THROW(OdGeCircArc3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0)), OdError);
  EXPECT_THROW(arc.set(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0)), OdError);
}

TEST(OdGeCircArc3d, ClosestPointParamAndLength)
{
  const OdGeCircArc3d arc(OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 2.0, 0.0, kPi / 2);
  // The point first drops to the arc's plane, z = 0. From the centre it then lies at (4, 4), an
  // angle of pi/4, so each coordinate is 1 + 2 cos(pi/4) = 1 + sqrt(2).
  EXPECT_POINT_NEAR(arc.closestPointTo(OdGePoint3d(5, 5, 3)), OdGePoint3d(1 + std::sqrt(2.0), 1 + std::sqrt(2.0), 0), 1.e-12);
  EXPECT_NEAR(arc.paramOf(OdGePoint3d(1, 3, 0)), kPi / 2, 1.e-12);
  // Outside the sweep the nearer end wins.
  EXPECT_POINT_NEAR(arc.closestPointTo(OdGePoint3d(1, -5, 0)), OdGePoint3d(3, 1, 0), 1.e-12);
  // The end (1, 3, 0) is about 6.2 away and the start (3, 1, 0) about 8.0, so the end wins.
  EXPECT_POINT_NEAR(arc.closestPointTo(OdGePoint3d(-5, 1.5, 0)), OdGePoint3d(1, 3, 0), 1.e-12);
  EXPECT_NEAR(arc.length(), kPi, 1.e-12);
  // Length is radius times angle, 2 * pi/4 = pi/2; the next check inverts the same relation.
  EXPECT_NEAR(arc.length(0.0, kPi / 4), kPi / 2, 1.e-12);
  EXPECT_NEAR(arc.paramAtLength(0.0, kPi / 2), kPi / 4, 1.e-12);
  // The generic middle point by length.
  EXPECT_POINT_NEAR(arc.midPoint(), OdGePoint3d(1 + std::sqrt(2.0), 1 + std::sqrt(2.0), 0), 1.e-9);
  EXPECT_FALSE(arc.isClosed());

  // Angles across zero: [3pi/2, 5pi/2].
  const OdGeCircArc3d across(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 1.0, 3 * kPi / 2, kPi / 2);
  // The end angle was given below the start angle, so it is raised by a full turn: pi/2 + 2 pi = 5
  // pi/2.
  EXPECT_NEAR(across.endAng(), 5 * kPi / 2, kEps);
  // Direction +X is angle 0, but the parameter must lie within the arc's own range, so it comes
  // back as 2 pi.
  EXPECT_NEAR(across.paramOf(OdGePoint3d(2, 0, 0)), 2 * kPi, 1.e-12);
  EXPECT_TRUE(across.isOn(OdGePoint3d(1, 0, 0)));
  EXPECT_FALSE(across.isOn(OdGePoint3d(-1, 0, 0)));
}

TEST(OdGeCircArc3d, PlaneAxesIntervalAndReverse)
{
  OdGeCircArc3d arc(OdGePoint3d(0, 0, 1), OdGeVector3d::kZAxis, 3.0);
  OdGePlane plane;
  arc.getPlane(plane);
  EXPECT_VECTOR_NEAR(plane.normal(), OdGeVector3d::kZAxis, kEps);
  EXPECT_POINT_NEAR(plane.pointOnPlane(), OdGePoint3d(0, 0, 1), 0.0);

  // Angle 0 on a chosen X direction, then a part of the circle.
  arc.setAxes(OdGeVector3d::kZAxis, OdGeVector3d::kYAxis);
  // The axes have to be set first, because the interval is measured from the new reference
  // direction. With angle 0 on +Y, the half turn runs from (0, 3, 1) to (0, -3, 1).
  ASSERT_TRUE(arc.setInterval(OdGeInterval(0.0, kPi)));
  EXPECT_POINT_NEAR(arc.startPoint(), OdGePoint3d(0, 3, 1), 1.e-12);
  EXPECT_POINT_NEAR(arc.endPoint(), OdGePoint3d(0, -3, 1), 1.e-12);
  OdGeInterval range;
  arc.getInterval(range);
  EXPECT_DOUBLE_EQ(range.upperBound(), kPi);
  EXPECT_FALSE(arc.setInterval(OdGeInterval()));

  // Taken before reversing, as (-3, 0, 1). Swapping the ends alone could also describe the other
  // half of the circle, which this point rules out.
  const OdGePoint3d mid = arc.evalPoint(kPi / 2);
  arc.reverseParam();
  EXPECT_POINT_NEAR(arc.startPoint(), OdGePoint3d(0, -3, 1), 1.e-12);
  EXPECT_POINT_NEAR(arc.endPoint(), OdGePoint3d(0, 3, 1), 1.e-12);
  EXPECT_TRUE(arc.isOn(mid));
  // Reversing must also leave the start angle within [0, 2 pi).
  EXPECT_GE(arc.startAng(), 0.0);
  EXPECT_LT(arc.startAng(), 2 * kPi);
}

TEST(OdGeCircArc3d, TransformBy)
{
  const OdGeCircArc3d original(OdGePoint3d(1, 0, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 1.0, 0.0, kPi / 2);
  const OdGeMatrix3d xforms[] = {
    OdGeMatrix3d::rotation(0.7, OdGeVector3d(1, 2, 3), OdGePoint3d(4, 5, 6)) * OdGeMatrix3d::scaling(2.5),
    OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis)),
    OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)),
    // Scaling along the normal only leaves a circle.
    OdGeMatrix3d::scaling(OdGeScale3d(1, 1, 4)),
  };
  for (const OdGeMatrix3d& m : xforms)
  {
    OdGeCircArc3d arc = original;
    arc.transformBy(m);
    // Comparing at equal parameters demands more than the same shape: the angles must still run
    // from the same start in the same sense. Under the mirroring this works only if the normal
    // turns over.
    for (double t : { 0.0, 0.3, 1.0, kPi / 2 })
      EXPECT_POINT_NEAR(arc.evalPoint(t), m * original.evalPoint(t), 1.e-12);
  }
  // A circle does not stay a circle under a non-uniform scaling in its plane.
  OdGeCircArc3d arc = original;
  // The refusal must leave the arc as it was, which the comparison after it confirms.
  EXPECT_THROW(arc.transformBy(OdGeMatrix3d::scaling(OdGeScale3d(2, 1, 1))), OdError);
  EXPECT_TRUE(arc.isEqualTo(original));
}

TEST(OdGeEllipArc3d, EvaluatesByParametricAngle)
{
  // The axis vectors supply directions only; their lengths 2 and 5 are dropped, and the radii come
  // from 3.0 and 1.0.
  const OdGeEllipArc3d e(OdGePoint3d(1, 2, 3), OdGeVector3d(2, 0, 0), OdGeVector3d(0, 5, 0), 3.0, 1.0);
  EXPECT_VECTOR_NEAR(e.majorAxis(), OdGeVector3d::kXAxis, 0.0);
  EXPECT_VECTOR_NEAR(e.normal(), OdGeVector3d::kZAxis, 0.0);
  struct Case { double t; OdGePoint3d p; };
  // The parameter is not the polar angle: t = pi/3 gives the offset (3 * 0.5, sqrt(3)/2), which
  // lies at only pi/6 from the major axis.
  const Case cases[] = { { 0.0, OdGePoint3d(4, 2, 3) }, { kPi / 2, OdGePoint3d(1, 3, 3) }, { kPi, OdGePoint3d(-2, 2, 3) },
    { kPi / 3, OdGePoint3d(1 + 1.5, 2 + std::sqrt(3.0) / 2, 3) } };
  for (const Case& c : cases)
    EXPECT_POINT_NEAR(e.evalPoint(c.t), c.p, 1.e-12);
  OdGeVector3dArray d;
  e.evalPoint(0.0, 2, d);
  EXPECT_VECTOR_NEAR(d[0], OdGeVector3d(0, 1, 0), 1.e-12);
  EXPECT_VECTOR_NEAR(d[1], OdGeVector3d(-3, 0, 0), 1.e-12);
  EXPECT_TRUE(e.isClosed());
  EXPECT_FALSE(e.isCircular());

  // Circumference of the 3 x 1 ellipse: 4 a E(e), e^2 = 8/9.
  EXPECT_NEAR(e.length(), 13.364893220555259, 1.e-9);
  // A circle given as an ellipse.
  EXPECT_NEAR(OdGeEllipArc3d(OdGeCircArc3d(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, 2.0)).length(), 4 * kPi, 1.e-10);

  EXPECT_POINT_NEAR(e.closestPointTo(OdGePoint3d(9, 2, 3)), OdGePoint3d(4, 2, 3), 1.e-9);
  EXPECT_POINT_NEAR(e.closestPointTo(OdGePoint3d(1, 9, 3)), OdGePoint3d(1, 3, 3), 1.e-9);
  EXPECT_NEAR(e.paramOf(e.evalPoint(2.0)), 2.0, 1.e-9);
}

TEST(OdGeEllipArc3d, IntervalReverseAndTransform)
{
  OdGeEllipArc3d e(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 2.0, 1.0);
  ASSERT_TRUE(e.setInterval(OdGeInterval(0.0, kPi / 2)));
  EXPECT_POINT_NEAR(e.startPoint(), OdGePoint3d(2, 0, 0), 1.e-12);
  EXPECT_POINT_NEAR(e.endPoint(), OdGePoint3d(0, 1, 0), 1.e-12);
  EXPECT_FALSE(e.isClosed());

  OdGeEllipArc3d r = e;
  r.reverseParam();
  EXPECT_POINT_NEAR(r.startPoint(), OdGePoint3d(0, 1, 0), 1.e-12);
  EXPECT_POINT_NEAR(r.endPoint(), OdGePoint3d(2, 0, 0), 1.e-12);
  EXPECT_TRUE(r.isOn(e.evalPoint(0.7)));

  // A shear maps the ellipse onto another one with new principal axes.
  OdGeMatrix3d shear;
  // Adds 0.8 y to x, so the images of the old axes, (2, 0) and (0.8, 1), are no longer
  // perpendicular.
  shear.entry[0][1] = 0.8;
  const OdGeMatrix3d m = OdGeMatrix3d::translation(OdGeVector3d(1, 1, 1)) * shear;
  OdGeEllipArc3d t = e;
  t.transformBy(m);
  EXPECT_NEAR(t.majorAxis().dotProduct(t.minorAxis()), 0.0, 1.e-12);
  EXPECT_POINT_NEAR(t.startPoint(), m * e.startPoint(), 1.e-12);
  EXPECT_POINT_NEAR(t.endPoint(), m * e.endPoint(), 1.e-12);
  // Checked by position, since the parameters are now counted from a different major axis.
  for (double s : { 0.2, 0.9, 1.4 })
    EXPECT_TRUE(t.isOn(m * e.evalPoint(s), OdGeTol(1.e-9)));
  // Changing to the new principal axes shifts the parametric angles by a constant, so the sweep
  // stays pi/2.
  EXPECT_NEAR(t.endAng() - t.startAng(), kPi / 2, 1.e-12);
}

TEST(OdGeCircArc2d, ThreePointsAndSense)
{
  OdGeCircArc2d ccw(OdGePoint2d(1, 0), OdGePoint2d(0, 1), OdGePoint2d(-1, 0));
  EXPECT_FALSE(ccw.isClockWise());
  EXPECT_POINT2D_NEAR(ccw.center(), OdGePoint2d(0, 0), kEps);
  EXPECT_NEAR(ccw.radius(), 1.0, kEps);
  EXPECT_NEAR(ccw.endAng() - ccw.startAng(), kPi, kEps);
  EXPECT_POINT2D_NEAR(ccw.evalPoint(kPi / 2), OdGePoint2d(0, 1), kEps);
  // Bulge of the arc as a polyline segment.
  EXPECT_NEAR(std::tan((ccw.endAng() - ccw.startAng()) / 4), 1.0, kEps);

  OdGeCircArc2d cw(OdGePoint2d(-1, 0), OdGePoint2d(0, 1), OdGePoint2d(1, 0));
  EXPECT_TRUE(cw.isClockWise());
  EXPECT_POINT2D_NEAR(cw.startPoint(), OdGePoint2d(-1, 0), kEps);
  EXPECT_POINT2D_NEAR(cw.endPoint(), OdGePoint2d(1, 0), kEps);
  // Angles grow along the direction of travel in either sense, so a quarter turn from (-1, 0)
  // clockwise also reaches the top.
  EXPECT_POINT2D_NEAR(cw.evalPoint(kPi / 2), OdGePoint2d(0, 1), kEps);
  EXPECT_NEAR(cw.endAng() - cw.startAng(), kPi, kEps);

  // A short clockwise arc through three points of the circle around (2, 2), radius 5.
  const OdGePoint2d c(2, 2);
  // All three offsets have length 5 and go from +Y to +X, a clockwise quarter turn of length 5 *
  // pi/2.
  const OdGePoint2d p1 = c + OdGeVector2d(0, 5), p2 = c + OdGeVector2d(3, 4), p3 = c + OdGeVector2d(5, 0);
  OdGeCircArc2d small(p1, p2, p3);
  EXPECT_TRUE(small.isClockWise());
  EXPECT_POINT2D_NEAR(small.center(), c, 1.e-12);
  EXPECT_NEAR(small.endAng() - small.startAng(), kPi / 2, 1.e-12);
  // The offset (6, 8) is twice (3, 4), so its nearest point on the arc is p2.
  EXPECT_POINT2D_NEAR(small.closestPointTo(c + OdGeVector2d(6, 8)), p2, 1.e-12);
  EXPECT_NEAR(small.length(), 2.5 * kPi, 1.e-12);

  OdGeError status = OdGe::kOk;
  small.set(OdGePoint2d(0, 0), OdGePoint2d(1, 1), OdGePoint2d(2, 2), status);
  EXPECT_EQ(status, OdGe::kLinearlyDependentArg1Arg2Arg3);

  OdGeCircArc2d reversed = ccw;
  reversed.reverseParam();
  EXPECT_POINT2D_NEAR(reversed.startPoint(), OdGePoint2d(-1, 0), 1.e-12);
  EXPECT_POINT2D_NEAR(reversed.endPoint(), OdGePoint2d(1, 0), 1.e-12);
  // The middle is found from the arc's own limits, so the check does not depend on which start
  // angle reversing chose.
  EXPECT_POINT2D_NEAR(reversed.evalPoint(0.5 * (reversed.startAng() + reversed.endAng())), OdGePoint2d(0, 1), 1.e-12);

  // Mirroring turns the sense round and keeps the points.
  OdGeCircArc2d mirrored = ccw;
  mirrored.transformBy(OdGeMatrix2d::mirroring(OdGeLine2d(OdGePoint2d(0, 0), OdGeVector2d(1, 0))));
  EXPECT_TRUE(mirrored.isClockWise());
  // The parameter that gave (0, 1) before the mirroring now gives its image (0, -1).
  EXPECT_POINT2D_NEAR(mirrored.evalPoint(kPi / 2), OdGePoint2d(0, -1), 1.e-12);
}

TEST(OdGeCurve3d, SamplePointsKeepChordsWithinEpsilon)
{
  const OdGeCircArc3d arc(OdGePoint3d(1, 2, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 10.0, 0.0, kPi);
  OdGePoint3dArray pts;
  OdGeDoubleArray params;
  arc.getSamplePoints(0.0, kPi, 1.e-3, pts, params);
  ASSERT_GE(pts.size(), 3u);
  // Stops the test here if the counts differ, because the loop indexes both arrays with the same
  // i.
  ASSERT_EQ(pts.size(), params.size());
  EXPECT_POINT_NEAR(pts.first(), arc.startPoint(), 1.e-12);
  EXPECT_POINT_NEAR(pts.last(), arc.endPoint(), 1.e-12);
  for (unsigned int i = 0; i + 1 < pts.size(); ++i)
  {
    EXPECT_LT(params[i], params[i + 1]);
    EXPECT_POINT_NEAR(pts[i], arc.evalPoint(params[i]), 1.e-12);
    // The sagitta of each chord: r (1 - cos(dt / 2)).
    const double dt = params[i + 1] - params[i];
    // At radius 10 the tolerance allows a step of about 0.0283, so the half circle needs at least
    // 112 chords, or 113 points.
    EXPECT_LE(10.0 * (1.0 - std::cos(dt / 2)), 1.e-3);
  }
  // Subdivision stops once a chord is close enough, so the count stays modest.
  EXPECT_LT(pts.size(), 200u);

  // This overload takes a count and replaces the earlier points. Five even steps over [0, pi] put
  // pts[2] at pi/2, which is (1, 2 + 10, 0).
  arc.getSamplePoints(5, pts);
  ASSERT_EQ(pts.size(), 5u);
  EXPECT_POINT_NEAR(pts[2], OdGePoint3d(1, 12, 0), 1.e-12);
}
