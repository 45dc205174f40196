/*
 * Checks knot vectors and 3D NURBS curves, where possible against closed-form answers such as a
 * quarter circle, a Bezier cubic or a rectangle's perimeter. Small builders turn brace lists into
 * the library's arrays, and several tests start from the two shared curves made with them. Where
 * no formula is at hand, the expected value comes from the curve itself, by finite differences, by
 * scaling or by building it at the origin. The refusal test swaps the library's global error
 * handler for a recording one and must put the old one back, because the handler is shared by the
 * whole process.
 */
#include "GeTestUtils.h"

#include "OdGeNurbCurve3d.h"
#include "OdGeKnotVector.h"
#include "OdGeMatrix3d.h"
#include "OdError.h"

#include <cmath>
#include <memory>

using getest::kPi;
using getest::kEps;

namespace
{
  OdGeKnotVector knots(std::initializer_list<double> values)
  {
    OdGeDoubleArray a;
    for (double v : values)
      a.append(v);
    return OdGeKnotVector(a);
  }

  OdGePoint3dArray points(std::initializer_list<OdGePoint3d> values)
  {
    OdGePoint3dArray a;
    for (const OdGePoint3d& p : values)
      a.append(p);
    return a;
  }

  OdGeDoubleArray doubles(std::initializer_list<double> values)
  {
    OdGeDoubleArray a;
    for (double v : values)
      a.append(v);
    return a;
  }

  // Quarter of the unit circle as a rational quadratic.
  OdGeNurbCurve3d quarterCircle()
  {
    // The middle weight of a circular arc is the cosine of half its sweep, here cos 45 degrees =
    // 0.7071. With weight 1 the same three points would give a parabola, and the radius checks
    // would fail.
    const double w = std::sqrt(0.5);
    return OdGeNurbCurve3d(2, knots({ 0, 0, 0, 1, 1, 1 }),
      points({ OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0) }), doubles({ 1, w, 1 }));
  }

  OdGeNurbCurve3d bezierCubic()
  {
    // Four points of degree 3 take 4 + 3 + 1 = 8 knots, all at the ends, so the curve is a single
    // Bezier span. No weights are passed, which keeps it polynomial.
    return OdGeNurbCurve3d(3, knots({ 0, 0, 0, 0, 1, 1, 1, 1 }),
      points({ OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(3, 2, 0), OdGePoint3d(4, 0, 0) }));
  }

  // The error handler is a plain function pointer and cannot capture, so the code it receives is
  // kept here. Reset it to eOk before use, or an earlier error could satisfy the check.
  OdResult g_lastError = eOk;
  void recordError(OdResult r) { g_lastError = r; }
}

TEST(OdGeKnotVector, DistinctKnotsAndMultiplicities)
{
  const OdGeKnotVector kv = knots({ 0, 0, 0, 1, 2, 2, 3, 3, 3 });
  EXPECT_DOUBLE_EQ(kv.tolerance(), OdGeKnotVector::globalKnotTolerance);
  OdGeDoubleArray distinct;
  OdGeIntArray mult;
  kv.getDistinctKnots(distinct, &mult);
  ASSERT_EQ(distinct.size(), 4u);
  const double expectedKnots[] = { 0, 1, 2, 3 };
  const int expectedMult[] = { 3, 1, 2, 3 };
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_DOUBLE_EQ(distinct[i], expectedKnots[i]);
    EXPECT_EQ(mult[i], expectedMult[i]);
  }
  struct IndexCase { int index, multiplicity; };
  // An int argument picks a knot by position and yields the multiplicity of the whole run it
  // belongs to: indices 4 and 5 both fall on the pair of twos and give 2. Positions beyond either
  // end, 9 and -1, give 0 instead of an error.
  const IndexCase byIndex[] = { { 0, 3 }, { 2, 3 }, { 3, 1 }, { 4, 2 }, { 5, 2 }, { 8, 3 }, { 9, 0 }, { -1, 0 } };
  for (const IndexCase& c : byIndex)
    EXPECT_EQ(kv.multiplicityAt(c.index), c.multiplicity) << "index " << c.index;
  // A double argument picks by value instead, so the literal's type chooses the overload: 2.0 asks
  // about the knot value 2, while a plain 2 would ask about the third knot, a zero of multiplicity
  // 3.
  EXPECT_EQ(kv.multiplicityAt(2.0), 2);
  EXPECT_EQ(kv.multiplicityAt(1.5), 0);
  EXPECT_EQ(kv.numIntervals(), 3);
  EXPECT_DOUBLE_EQ(kv.startParam(), 0.0);
  EXPECT_DOUBLE_EQ(kv.endParam(), 3.0);
  EXPECT_TRUE(kv.contains(3.0));
  EXPECT_FALSE(kv.contains(3.1));
  EXPECT_TRUE(kv.isOn(1.0));
  EXPECT_FALSE(kv.isOn(1.5));

  OdGeInterval span;
  // The result is the index of the knot that opens the span: 1.5 lies between knots 3 and 4, which
  // are 1 and 2. Repeated knots enclose no span, so the parameter 0 gives the last of the zeros,
  // index 2, and the end parameter 3 gives index 5, the last span with any width.
  EXPECT_EQ(kv.getInterval(3, 1.5, span), 3);
  EXPECT_DOUBLE_EQ(span.lowerBound(), 1.0);
  EXPECT_DOUBLE_EQ(span.upperBound(), 2.0);
  EXPECT_EQ(kv.getInterval(3, 3.0, span), 5);
  EXPECT_EQ(kv.getInterval(3, 0.0, span), 2);
}

TEST(OdGeKnotVector, EditingAndTolerance)
{
  OdGeKnotVector kv = knots({ 0, 0, 0, 1, 2, 2, 3, 3, 3 });
  kv.insert(1.5);
  ASSERT_EQ(kv.length(), 10);
  EXPECT_DOUBLE_EQ(kv[4], 1.5);
  // A value that is already a knot is inserted again and raises its multiplicity, here from 2 to
  // 3.
  kv.insert(2.0);
  EXPECT_EQ(kv.multiplicityAt(2.0), 3);
  kv.insertAt(0, -1.0, 2);
  EXPECT_DOUBLE_EQ(kv[1], -1.0);
  // The int overload again: position 0 now holds the first of the two inserted -1 knots.
  EXPECT_EQ(kv.multiplicityAt(0), 2);

  OdGeKnotVector r = knots({ 0, 0, 0, 1, 2, 2, 3, 3, 3 });
  r.reverse();
  // Reversal mirrors each knot within the same range, k becoming 0 + 3 - k, and so keeps the order
  // ascending. The double knot 2 turns into a double 1 and the single 1 into a single 2.
  const double reversed[] = { 0, 0, 0, 1, 1, 2, 3, 3, 3 };
  for (int i = 0; i < 9; ++i)
    EXPECT_DOUBLE_EQ(r[i], reversed[i]);

  // The range 0 to 3 is stretched linearly to 0 to 6, so the 2 at index 5 becomes 4.
  r.setRange(0.0, 6.0);
  EXPECT_DOUBLE_EQ(r[5], 4.0);

  // Knots within the tolerance are one knot.
  OdGeKnotVector close = knots({ 0, 1, 1 + 1.e-10, 2 });
  EXPECT_EQ(close.multiplicityAt(1.0), 2);
  OdGeDoubleArray distinct;
  close.getDistinctKnots(distinct);
  EXPECT_EQ(distinct.size(), 3u);
  // The two middle knots are 1e-10 apart, which exceeds the new tolerance, so they now count
  // separately.
  close.setTolerance(1.e-12);
  close.getDistinctKnots(distinct);
  EXPECT_EQ(distinct.size(), 4u);

  // The arguments are the number of knots and the degree. Each end takes degree + 1 = 4 knots: 8
  // leaves no interior knot, while 10 leaves two, at 1/3 and 2/3.
  const OdGeKnotVector uniform(8, 3);
  const double expected[] = { 0, 0, 0, 0, 1, 1, 1, 1 };
  for (int i = 0; i < 8; ++i)
    EXPECT_DOUBLE_EQ(uniform[i], expected[i]);
  const OdGeKnotVector uniform2(10, 3);
  EXPECT_DOUBLE_EQ(uniform2[4], 1.0 / 3);
  EXPECT_DOUBLE_EQ(uniform2[5], 2.0 / 3);
}

TEST(OdGeNurbCurve3d, RationalQuarterCircleLiesOnTheCircle)
{
  const OdGeNurbCurve3d arc = quarterCircle();
  EXPECT_TRUE(arc.isRational());
  EXPECT_EQ(arc.degree(), 2);
  EXPECT_EQ(arc.order(), 3);
  EXPECT_EQ(arc.numControlPoints(), 3);
  // The zero tolerance asks for the very double that was passed in.
  EXPECT_NEAR(arc.weightAt(1), std::sqrt(0.5), 0.0);
  for (int i = 0; i <= 20; ++i)
  {
    const double t = i / 20.0;
    const OdGePoint3d p = arc.evalPoint(t);
    EXPECT_NEAR(p.asVector().length(), 1.0, 1.e-14) << "t = " << t;
    EXPECT_DOUBLE_EQ(p.z, 0.0);
  }
  EXPECT_POINT_NEAR(arc.startPoint(), OdGePoint3d(1, 0, 0), 1.e-15);
  EXPECT_POINT_NEAR(arc.endPoint(), OdGePoint3d(0, 1, 0), 1.e-15);
  EXPECT_POINT_NEAR(arc.evalPoint(0.5), OdGePoint3d(std::sqrt(0.5), std::sqrt(0.5), 0), 1.e-15);

  OdGeVector3dArray d;
  arc.evalPoint(0.0, 1, d);
  ASSERT_EQ(d.size(), 1u);
  // At a clamped start the rational derivative is degree * (w1 / w0) * (P1 - P0) = 2 * 0.7071 *
  // (0, 1, 0), which is (0, sqrt 2, 0).
  EXPECT_VECTOR_NEAR(d[0], OdGeVector3d(0, std::sqrt(2.0), 0), 1.e-14);
  // Tangents stay perpendicular to the radius.
  for (double t : { 0.1, 0.5, 0.8 })
  {
    const OdGePoint3d p = arc.evalPoint(t, 1, d);
    EXPECT_NEAR(d[0].dotProduct(p.asVector()), 0.0, 1.e-13);
  }
  EXPECT_NEAR(arc.length(), kPi / 2, 1.e-10);
  EXPECT_POINT_NEAR(arc.closestPointTo(OdGePoint3d(2, 2, 0)), OdGePoint3d(std::sqrt(0.5), std::sqrt(0.5), 0), 1.e-10);
  // This point faces the part of the circle below the x axis, outside the arc's domain, so the
  // nearest point is the arc's start rather than a foot of a perpendicular.
  EXPECT_POINT_NEAR(arc.closestPointTo(OdGePoint3d(5, -1, 3)), OdGePoint3d(1, 0, 0), 1.e-12);
  EXPECT_TRUE(arc.isOn(OdGePoint3d(0.6, 0.8, 0)));
  // The point is on the full circle but not on this quarter, so the test must respect the domain.
  EXPECT_FALSE(arc.isOn(OdGePoint3d(0.6, -0.8, 0)));
}

TEST(OdGeNurbCurve3d, TheLengthOfALargeCurveEndsAtTheTolerancePrecisionAllows)
{
  // A 100 km quarter circle (a site in millimetres): an absolute tolerance far
  // below what its sums can resolve still gives the length, at once.
  for (double radius : { 1.e5, 1.e8 })
  {
    // Around a length of 1.57e8 neighbouring doubles are about 3e-8 apart, so an error of 1e-10,
    // 1e-12 or 0 cannot be reached by refining. The result is therefore judged by a relative error
    // of 1e-9. By symmetry, half the parameter range is half the arc, pi / 4 times the radius.
    OdGeNurbCurve3d arc = quarterCircle();
    arc.transformBy(OdGeMatrix3d::scaling(radius));
    EXPECT_NEAR(arc.length(1.e-10), kPi / 2 * radius, 1.e-9 * radius) << radius;
    EXPECT_NEAR(arc.length(0.0, 0.5, 1.e-12), kPi / 4 * radius, 1.e-9 * radius) << radius;
    EXPECT_NEAR(arc.length(0.0, 1.0, 0.0), kPi / 2 * radius, 1.e-9 * radius) << radius;
  }
}

namespace
{
  // A NURBS curve that counts the evaluations of its derivatives.
  class CountedNurbCurve3d : public OdGeNurbCurve3d
  {
  public:
    using OdGeNurbCurve3d::OdGeNurbCurve3d;
    using OdGeNurbCurve3d::evalPoint;
    // Overriding this overload would hide the other evalPoint forms, hence the using declaration
    // above. The count covers calls that reach this virtual overload, and the result is the base
    // class's own.
    OdGePoint3d evalPoint(double param, int numDeriv, OdGeVector3dArray& derivatives) const override
    {
      ++evaluations;
      return OdGeNurbCurve3d::evalPoint(param, numDeriv, derivatives);
    }
    // Mutable because evalPoint is const and the curves under test are const too.
    mutable long long evaluations = 0;
  };

  // A building's 12 x 10 m outline, closed, from x, y: as a polygon (degree 1)
  // and as a cubic through rounded corners.
  CountedNurbCurve3d buildingOutline(int degree, double x, double y, double unit)
  {
    const double corners[][2] = { { 0, 0 }, { 12, 0 }, { 12, 10 }, { 0, 10 }, { 0, 0 } };
    OdGePoint3dArray p;
    for (const auto& c : corners)
      p.append(OdGePoint3d(x + unit * c[0], y + unit * c[1], 0));
    if (degree == 3)
    {
      // The corners' thirds, so that the cubic runs along each edge.
      OdGePoint3dArray smooth;
      // Each edge contributes the points at a quarter and three quarters of its length, so no
      // control point sits on a corner and the cubic cuts it round. On the 12 unit edge these are
      // 3 and 9.
      for (int i = 0; i < 4; ++i)
      {
        const OdGeVector3d edge = p[i + 1] - p[i];
        smooth.append(p[i] + edge * 0.25);
        smooth.append(p[i] + edge * 0.75);
      }
      smooth.append(smooth[0]);
      smooth.append(smooth[1]);
      smooth.append(smooth[2]);
      p = smooth;
    }
    OdGeDoubleArray k;
    // The point count is taken only now, because the cubic branch replaces the list: 5 points for
    // degree 1, and 8 + 3 = 11 for degree 3. The knots follow as n + degree + 1, which is 7 and
    // 15.
    const int n = int(p.size());
    for (int i = 0; i <= degree; ++i)
      k.append(0.0);
    for (int i = 1; i < n - degree; ++i)
      k.append(double(i) / (n - degree));
    for (int i = 0; i <= degree; ++i)
      k.append(1.0);
    return CountedNurbCurve3d(degree, OdGeKnotVector(k), p);
  }
}

// A building's outline at survey coordinates (a lot at 500000, 5000000 in
// metres and in millimetres, or moved by 10^6) is as long as at the origin and
// takes about as many evaluations: the curve's rounding there is no reason to
// refine.
TEST(OdGeNurbCurve3d, TheLengthOfAnOutlineAtSurveyCoordinatesIsTheLengthAtTheOrigin)
{
  const struct
  {
    double x, y, unit;
  } places[] = { { 5.e5, 5.e6, 1.0 }, { 1.e6, 0.0, 1.0 }, { 5.e8, 5.e9, 1000.0 }, { -3.e6, 7.e6, 1.0 } };
  for (int degree : { 1, 3 })
    for (const auto& place : places)
    {
      SCOPED_TRACE(testing::Message() << "degree " << degree << " at " << place.x << ", " << place.y << " unit "
                                      << place.unit);
      const CountedNurbCurve3d origin = buildingOutline(degree, 0.0, 0.0, place.unit);
      const CountedNurbCurve3d far = buildingOutline(degree, place.x, place.y, place.unit);
      // Lengths do not change under translation, so the curve at the origin, where rounding is
      // small, serves as the reference for the distant one.
      const double reference = origin.length();
      EXPECT_NEAR(far.length(), reference, 1.e-9 * reference);
      EXPECT_NEAR(far.length(0.0, 0.4), origin.length(0.0, 0.4), 1.e-9 * reference);
      if (degree == 1)
      {
        // Only the polygon has a simple exact length, 2 * (12 + 10) = 44 units. The cubic is
        // compared with its copy at the origin alone.
        EXPECT_NEAR(reference, 44.0 * place.unit, 1.e-9 * reference);
      }
      // Both counters have seen the same two length calls by now. Calls added above must be made
      // on both curves, and paramAtLength stays below so that its evaluations do not enter the
      // comparison. The constant leaves room when the count at the origin is small.
      EXPECT_LE(far.evaluations, 4 * origin.evaluations + 10000) << origin.evaluations;
      const double half = far.paramAtLength(0.0, 0.5 * reference);
      EXPECT_NEAR(half, origin.paramAtLength(0.0, 0.5 * reference), 1.e-6);
    }
}

TEST(OdGeNurbCurve3d, TheLengthOfAWavyOutlineInMillimetresIsTheMetreLengthScaled)
{
  // A 40 m wavy cubic outline of 60 control points, in metres and in millimetres.
  const auto outline = [](double unit) {
    OdGeDoubleArray k;
    OdGePoint3dArray p;
    for (int i = 0; i < 60; ++i)
      p.append(OdGePoint3d(unit * 40.0 * i / 59.0, unit * 3.0 * std::sin(i * 0.7), 0));
    for (int i = 0; i < 4; ++i)
      k.append(0.0);
    // Sixty points of degree 3 need 64 knots: 4 at each end and these 56 between them.
    for (int i = 1; i < 57; ++i)
      k.append(i / 57.0);
    for (int i = 0; i < 4; ++i)
      k.append(1.0);
    return OdGeNurbCurve3d(3, OdGeKnotVector(k), p);
  };
  const double metres = outline(1.0).length(0.0, 1.0);
  EXPECT_NEAR(outline(1000.0).length(0.0, 1.0), 1000.0 * metres, 1.e-9 * 1000.0 * metres);
  // Partial lengths are held to a tolerance based on the whole length, so a short piece such as 0
  // to 0.1 is not judged more strictly than the full curve.
  for (double t : { 0.1, 0.37, 0.9 })
    EXPECT_NEAR(outline(1000.0).length(0.0, t), 1000.0 * outline(1.0).length(0.0, t), 1.e-9 * 1000.0 * metres);
}

TEST(OdGeNurbCurve3d, DerivativesMatchFiniteDifferences)
{
  OdGeNurbCurve3d c(3, knots({ 0, 0, 0, 0, 0.4, 1, 1, 1, 1 }),
    points({ OdGePoint3d(0, 0, 0), OdGePoint3d(1, 3, 1), OdGePoint3d(2, -1, 2), OdGePoint3d(4, 2, 0), OdGePoint3d(5, 0, 1) }),
    doubles({ 1, 2, 0.5, 1.5, 1 }));
  const double h = 1.e-5;
  // The samples keep clear of the interior knot at 0.4 by far more than h. A cubic's third
  // derivative may jump at a simple knot, so a difference taken across it would match neither
  // side.
  for (double t : { 0.1, 0.35, 0.6, 0.9 })
  {
    OdGeVector3dArray d;
    c.evalPoint(t, 3, d);
    ASSERT_EQ(d.size(), 3u);
    const OdGeVector3d d1 = (c.evalPoint(t + h) - c.evalPoint(t - h)) / (2 * h);
    // Dividing by h squared, 1e-10, magnifies the rounding of the points, so the second derivative
    // gets a looser tolerance than the first.
    const OdGeVector3d d2 = (c.evalPoint(t + h).asVector() - c.evalPoint(t).asVector() * 2.0 + c.evalPoint(t - h).asVector()) / (h * h);
    EXPECT_VECTOR_NEAR(d[0], d1, 1.e-6 * (1 + d1.length()));
    EXPECT_VECTOR_NEAR(d[1], d2, 1.e-3 * (1 + d2.length()));
    OdGeVector3dArray dh;
    c.evalPoint(t + h, 2, dh);
    OdGeVector3dArray dl;
    c.evalPoint(t - h, 2, dl);
    // Differences the computed second derivatives, which the previous check has covered. A third
    // difference of the points would divide by about 1e-15 and drown in rounding.
    const OdGeVector3d d3 = (dh[1] - dl[1]) / (2 * h);
    EXPECT_VECTOR_NEAR(d[2], d3, 1.e-4 * (1 + d3.length()));
  }
}

TEST(OdGeNurbCurve3d, ClampedCubicEndsAndBezierPoint)
{
  const OdGePoint3dArray cps = points({ OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(2, 2, 1),
    OdGePoint3d(3, 0, 1), OdGePoint3d(5, 1, 2) });
  const OdGeNurbCurve3d c(3, knots({ 0, 0, 0, 0, 1, 2, 2, 2, 2 }), cps);
  EXPECT_FALSE(c.isRational());
  EXPECT_DOUBLE_EQ(c.startParam(), 0.0);
  EXPECT_DOUBLE_EQ(c.endParam(), 2.0);
  EXPECT_POINT_NEAR(c.startPoint(), cps[0], 1.e-15);
  EXPECT_POINT_NEAR(c.endPoint(), cps[4], 1.e-15);
  OdGeVector3dArray d;
  c.evalPoint(0.0, 1, d);
  // The end derivative of a clamped curve is degree * (P1 - P0) divided by the width of the end
  // span. Both end spans, 0 to 1 and 1 to 2, have width 1, which leaves the factor 3.
  EXPECT_VECTOR_NEAR(d[0], (cps[1] - cps[0]) * 3.0, 1.e-13);
  c.evalPoint(2.0, 1, d);
  EXPECT_VECTOR_NEAR(d[0], (cps[4] - cps[3]) * 3.0, 1.e-13);
  OdGePoint3d s, e;
  EXPECT_TRUE(c.hasStartPoint(s));
  EXPECT_TRUE(c.hasEndPoint(e));
  EXPECT_FALSE(c.isClosed());

  const OdGeNurbCurve3d b = bezierCubic();
  // (P0 + 3 P1 + 3 P2 + P3) / 8.
  EXPECT_POINT_NEAR(b.evalPoint(0.5), OdGePoint3d(2, 1.5, 0), 1.e-15);
  // Above the degree every derivative is zero.
  b.evalPoint(0.3, 4, d);
  // The list holds one entry per requested order, the first derivative at index 0, so d[3] is the
  // fourth derivative of a cubic.
  ASSERT_EQ(d.size(), 4u);
  EXPECT_VECTOR_NEAR(d[3], OdGeVector3d(), 1.e-12);
}

TEST(OdGeNurbCurve3d, ClosestPointAndParamOf)
{
  const OdGeNurbCurve3d b = bezierCubic();
  for (double t : { 0.0, 0.3, 0.55, 1.0 })
  {
    OdGeVector3dArray d;
    const OdGePoint3d p = b.evalPoint(t, 1, d);
    EXPECT_NEAR(b.paramOf(p), t, 1.e-9);
    // Off the curve along its normal in the plane.
    const OdGeVector3d n = OdGeVector3d(-d[0].y, d[0].x, 0).normal();
    if (t > 0.0 && t < 1.0)
    {
      EXPECT_NEAR(b.paramOf(p + n * 0.05), t, 1.e-8);
      // The curve lies in the plane z = 0, so raising the point by 2 adds the same 4 to each
      // squared distance and leaves the nearest point where it was.
      EXPECT_POINT_NEAR(b.closestPointTo(p + n * 0.05 + OdGeVector3d(0, 0, 2)), p, 1.e-8);
    }
  }
  EXPECT_POINT_NEAR(b.closestPointTo(OdGePoint3d(-3, -1, 0)), OdGePoint3d(0, 0, 0), 1.e-12);
  // The query point is straight above the curve's midpoint (2, 1.5, 0), so the distance is its
  // height.
  EXPECT_NEAR(b.distanceTo(OdGePoint3d(2, 1.5, 3)), 3.0, 1.e-9);
}

TEST(OdGeNurbCurve3d, DefinitionDataRoundTrip)
{
  const OdGeNurbCurve3d arc = quarterCircle();
  OdGeKnotVector kv;
  OdGePoint3dArray cps;
  OdGeDoubleArray w;
  getest::expectDefinition(arc, 2, true, false, kv, cps, w);
  EXPECT_EQ(kv.length(), 6);
  EXPECT_EQ(cps.size(), 3u);
  EXPECT_EQ(w.size(), 3u);

  OdGeNurbCurve3d copy;
  ASSERT_TRUE(copy.set(2, kv, cps, w, false));
  EXPECT_TRUE(copy.isEqualTo(arc));
  // The caller owns the copy, so the smart pointer takes it at once.
  std::unique_ptr<OdGeEntity3d> clone(arc.copy());
  EXPECT_TRUE(clone->isKindOf(OdGe::kSplineEnt3d));
  EXPECT_TRUE(clone->isEqualTo(arc));

  // A polynomial curve turned rational by one weight.
  OdGeNurbCurve3d b = bezierCubic();
  // A curve without weights reports 1 for each of them. Setting a single weight below makes the
  // curve rational and gives all four points a weight.
  EXPECT_DOUBLE_EQ(b.weightAt(2), 1.0);
  b.setWeightAt(1, 3.0);
  EXPECT_EQ(b.numWeights(), 4);
  EXPECT_TRUE(b.isRational());
  EXPECT_THROW(b.weightAt(7), OdError);
  // The end knots are repeated, so the curve ends exactly on its last control point and moving
  // that point moves the end.
  b.setControlPointAt(3, OdGePoint3d(9, 9, 9));
  EXPECT_POINT_NEAR(b.endPoint(), OdGePoint3d(9, 9, 9), 1.e-15);
}

TEST(OdGeNurbCurve3d, InconsistentDefinitionIsRefused)
{
  const OdGeNurbCurve3d good = quarterCircle();
  struct Case { const char* name; int degree; OdGeKnotVector kv; OdGePoint3dArray cps; OdGeDoubleArray w; };
  const OdGePoint3dArray three = points({ OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0) });
  // Each row breaks one rule and keeps the others where it can. The degree zero row has the 3 + 0
  // + 1 = 4 knots its count asks for, and the row with too few points has 3 + 3 + 1 = 7, so the
  // knot count alone cannot explain those refusals.
  const Case cases[] = {
    { "too few knots", 2, knots({ 0, 0, 1, 1, 1 }), three, OdGeDoubleArray() },
    { "decreasing knots", 2, knots({ 0, 0, 0, 1, 0.5, 1 }), three, OdGeDoubleArray() },
    { "weights of the wrong count", 2, knots({ 0, 0, 0, 1, 1, 1 }), three, doubles({ 1, 1 }) },
    { "zero weight", 2, knots({ 0, 0, 0, 1, 1, 1 }), three, doubles({ 1, 0, 1 }) },
    { "degree zero", 0, knots({ 0, 1, 2, 3 }), three, OdGeDoubleArray() },
    { "too few control points", 3, knots({ 0, 0, 0, 0, 1, 1, 1 }), three, OdGeDoubleArray() },
    { "empty domain", 2, knots({ 0, 0, 0, 0, 0, 0 }), three, OdGeDoubleArray() },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdGeNurbCurve3d curve = good;
    EXPECT_THROW(curve.set(c.degree, c.kv, c.cps, c.w), OdError);
    // A refused set leaves the earlier definition whole; the curve must not be half overwritten.
    EXPECT_TRUE(curve.isEqualTo(good));
  }
  // With a handler that returns, set answers false.
  const OdGeContext::ErrorFunc saved = OdGeContext::gErrorFunc;
  OdGeContext::gErrorFunc = &recordError;
  OdGeNurbCurve3d curve = good;
  g_lastError = eOk;
  EXPECT_FALSE(curve.set(2, knots({ 0, 1 }), three, OdGeDoubleArray()));
  // The handler is restored before the remaining checks, so later tests meet the usual throwing
  // behaviour.
  OdGeContext::gErrorFunc = saved;
  EXPECT_EQ(g_lastError, eInvalidInput);
  EXPECT_TRUE(curve.isEqualTo(good));
}

TEST(OdGeNurbCurve3d, ReverseTransformIntervalPeriodic)
{
  const OdGeNurbCurve3d arc = quarterCircle();
  OdGeNurbCurve3d r = arc;
  r.reverseParam();
  EXPECT_POINT_NEAR(r.startPoint(), OdGePoint3d(0, 1, 0), 1.e-15);
  EXPECT_POINT_NEAR(r.endPoint(), OdGePoint3d(1, 0, 0), 1.e-15);
  for (double t : { 0.1, 0.4, 0.75 })
    EXPECT_POINT_NEAR(r.evalPoint(t), arc.evalPoint(1.0 - t), 1.e-14);

  OdGeNurbCurve3d moved = arc;
  // The rotation acts first and the translation second, as the right-hand factor is applied to the
  // point first.
  const OdGeMatrix3d m = OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)) * OdGeMatrix3d::rotation(0.5, OdGeVector3d::kXAxis);
  moved.transformBy(m);
  for (double t : { 0.0, 0.3, 1.0 })
    EXPECT_POINT_NEAR(moved.evalPoint(t), m * arc.evalPoint(t), 1.e-14);

  OdGeNurbCurve3d part = arc;
  ASSERT_TRUE(part.setInterval(OdGeInterval(0.25, 0.75)));
  EXPECT_POINT_NEAR(part.startPoint(), arc.evalPoint(0.25), 1.e-15);
  EXPECT_POINT_NEAR(part.endPoint(), arc.evalPoint(0.75), 1.e-15);
  // The lower bound -1 lies outside the curve's knot range 0 to 1, and the request is answered
  // with false.
  EXPECT_FALSE(part.setInterval(OdGeInterval(-1.0, 0.5)));

  // A closed periodic curve repeats outside its domain.
  const double w = std::sqrt(0.5);
  // Four quarter arcs share their end points: 9 points and 9 + 2 + 1 = 12 knots. The double knots
  // at 1, 2 and 3 make the quadratic pass through every second control point, so the parameter 2
  // gives (-1, 0, 0).
  const OdGeNurbCurve3d circle(2, knots({ 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4 }),
    points({ OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(-1, 1, 0), OdGePoint3d(-1, 0, 0),
      OdGePoint3d(-1, -1, 0), OdGePoint3d(0, -1, 0), OdGePoint3d(1, -1, 0), OdGePoint3d(1, 0, 0) }),
    doubles({ 1, w, 1, w, 1, w, 1, w, 1 }), true);
  double period = 0.0;
  EXPECT_TRUE(circle.isPeriodic(period));
  EXPECT_DOUBLE_EQ(period, 4.0);
  EXPECT_TRUE(circle.isClosed());
  // With a period of 4, 5.5 wraps back to 1.5 and -0.5 forward to 3.5.
  EXPECT_POINT_NEAR(circle.evalPoint(5.5), circle.evalPoint(1.5), 1.e-14);
  EXPECT_POINT_NEAR(circle.evalPoint(-0.5), circle.evalPoint(3.5), 1.e-14);
  EXPECT_POINT_NEAR(circle.evalPoint(2.0), OdGePoint3d(-1, 0, 0), 1.e-15);
  EXPECT_NEAR(circle.length(), 2 * kPi, 1.e-9);
}
