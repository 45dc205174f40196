/*
 * Compares kvnCurveStations with the geometry kernel's own projection and arc length integration.
 * Small builders make plane and space curves, pointsAbout scatters query points around them, and
 * expectFullProjection works out the nearest point the slow way before asking the stations for
 * theirs. Each query checks distance, parameter and length from the curve's start together, so the
 * three answers must agree with one another as well as with the kernel. The second test repeats
 * this on parts of a curve and on queries that must be refused.
 */
#include "kvnCurveStations.h"
#include "kvnPlanSplines.h"
#include "kvnPolylineReference.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAPI_PointsToBSpline.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Ax2d.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
  const double kPi = 3.14159265358979323846;

  // The road section as one degree-1 curve.
  opencascade::handle<Geom2d_Curve> closedSection()
  {
    const std::vector<gp_Pnt2d> corners = roadSectionCorners();
    TColgp_Array1OfPnt2d poles(1, int(corners.size()));
    TColStd_Array1OfReal knots(1, int(corners.size()));
    TColStd_Array1OfInteger mults(1, int(corners.size()));
    for (int i = 1; i <= int(corners.size()); ++i)
    {
      poles.SetValue(i, corners[size_t(i - 1)]);
      knots.SetValue(i, i - 1.0);
      // Degree 1 needs multiplicity 2 at both end knots for the curve to start and end on its
      // poles. With 5 corners the multiplicities 2, 1, 1, 1, 2 add up to 7, which is poles plus
      // degree plus one, and parameter 3 is the fourth corner.
      mults.SetValue(i, i == 1 || i == int(corners.size()) ? 2 : 1);
    }
    return new Geom2d_BSplineCurve(poles, knots, mults, 1);
  }

  // A road axis in plan: a point every 5 m, waves of 4 m.
  opencascade::handle<Geom2d_Curve> wavyPlan(double length, int degree)
  {
    // Both ends count: 100 m gives 21 points with x from 0 to 100.
    const int n = int(length / 5.0) + 1;
    TColgp_Array1OfPnt2d pts(1, n);
    for (int i = 1; i <= n; ++i)
      pts.SetValue(i, gp_Pnt2d((i - 1) * 5.0, 4.0 * std::sin((i - 1) * 0.6)));
    // Equal lower and upper degree pin the result, so degree 1 yields a polyline with a kink at
    // its inner knots and degree 3 a smooth curve.
    return opencascade::handle<Geom2d_Curve>(Geom2dAPI_PointsToBSpline(pts, degree, degree).Curve());
  }

  // A closed, periodic loop of about 60 m with a rise and fall.
  opencascade::handle<Geom_Curve> closedLoop()
  {
    opencascade::handle<TColgp_HArray1OfPnt> pts = new TColgp_HArray1OfPnt(1, 12);
    for (int i = 1; i <= 12; ++i)
    {
      const double a = 2.0 * kPi * (i - 1) / 12.0;
      pts->SetValue(i, gp_Pnt(10.0 * std::cos(a) + (i % 3), 8.0 * std::sin(a), std::sin(2.0 * a)));
    }
    // The first point is not repeated as a thirteenth, because the periodic flag makes the
    // interpolation close the loop itself.
    GeomAPI_Interpolate interpolate(pts, true, 1e-9);
    interpolate.Perform();
    return opencascade::handle<Geom_Curve>(interpolate.Curve());
  }

  // The point's left in plan; in space also lifted a little.
  gp_Vec2d sideOf(const gp_Vec2d& d) { return gp_Vec2d(-d.Y(), d.X()); }
  gp_Vec sideOf(const gp_Vec& d)
  {
    // Z cross the direction points left in plan: along X it gives Y. A vertical direction gives a
    // null vector, which cannot be normalized, so X stands in.
    gp_Vec side = gp_Vec(0, 0, 1).Crossed(d);
    side = side.Magnitude() > 1e-12 ? side.Normalized() : gp_Vec(1, 0, 0);
    return side + gp_Vec(0, 0, 0.4);
  }

  // Moves the curve's point at t sideways by across and along the tangent by along. Where the
  // derivative vanishes there is no tangent, and the point itself is returned.
  template <class Curve>
  typename kvnCurveTraits<Curve>::Point offsetFrom(const opencascade::handle<Curve>& c, double t, double across,
    double along)
  {
    typename kvnCurveTraits<Curve>::Point p;
    typename kvnCurveTraits<Curve>::Vector d;
    c->D1(t, p, d);
    if (d.Magnitude() <= 1e-12)
      return p;
    d.Normalize();
    return p.Translated(sideOf(d) * across + d * along);
  }

  // Points on the curve, beside it, far off it, and beyond both ends; size is
  // the curve's scale across.
  template <class Curve>
  auto pointsAbout(const opencascade::handle<Curve>& c, double size)
  {
    std::vector<decltype(c->Value(0.0))> out;
    const double f = c->FirstParameter(), l = c->LastParameter();
    // The parameters crowd towards both ends, where a search may slip from an inner foot to an end
    // point. With six offsets each they give 66 points, and the loop below adds 6 more.
    for (const double s : { 0.0, 1e-7, 1e-4, 0.013, 0.25, 0.5, 0.613, 0.777, 0.9999, 1.0 - 1e-7, 1.0 })
      for (const double across : { 0.0, 0.02, -0.3, 0.7, -3.0, 11.0 })
        out.push_back(offsetFrom(c, f + (l - f) * s, across * size, 0.0));
    for (const double along : { 0.01, 0.5, 4.0 })
    {
      out.push_back(offsetFrom(c, f, 0.1 * size, -along * size));
      out.push_back(offsetFrom(c, l, -0.2 * size, along * size));
    }
    return out;
  }

  // The expected answer comes from the kernel's projector limited to first..last, while lengths
  // are measured from the start of the whole curve even when the range begins later.
  template <class Projector, class Adaptor, class Curve, class Point>
  void expectFullProjection(const opencascade::handle<Curve>& c, const std::vector<Point>& points, double first,
    double last, const std::string& name)
  {
    const kvnCurveStations<Curve> stations(c);
    Adaptor adaptor(c, c->FirstParameter(), c->LastParameter());
    const double length = GCPnts_AbscissaPoint::Length(adaptor);
    EXPECT_NEAR(stations.length(), length, 1e-9 * (1.0 + length)) << name;
    for (size_t i = 0; i < points.size(); ++i)
    {
      const Point& q = points[i];
      // The nearest point of the range: its extrema and its two ends.
      double t = first, dist = q.Distance(c->Value(first));
      // The projector reports only perpendicular feet, and a point beyond an end may have none.
      // The two ends are therefore candidates from the outset, and a foot replaces them only when
      // it is nearer.
      if (q.Distance(c->Value(last)) < dist)
      {
        t = last;
        dist = q.Distance(c->Value(last));
      }
      Projector full(q, c, first, last);
      if (full.NbPoints() > 0 && full.LowerDistance() < dist)
      {
        t = full.LowerDistanceParameter();
        dist = full.LowerDistance();
      }
      const double u = GCPnts_AbscissaPoint::Length(adaptor, c->FirstParameter(), t);
      double ts = 0.0, ds = 0.0;
      // A failed assertion leaves this helper only, so the remaining points of this curve are
      // skipped while the calling test goes on.
      ASSERT_TRUE(stations.nearest(q, first, last, ts, ds)) << name << " " << i;
      EXPECT_NEAR(ds, dist, 1e-9 * (1.0 + dist)) << name << " " << i;
      EXPECT_NEAR(q.Distance(c->Value(ts)), ds, 1e-12 * (1.0 + ds)) << name << " " << i;
      // The same point, or one exactly as near (the two ends of an arc seen
      // from its centre's far side).
      if (c->Value(ts).Distance(c->Value(t)) > 1e-6)
      {
        // Two different places are accepted only as a tie, hence the tolerance a thousand times
        // tighter than above.
        EXPECT_NEAR(ds, dist, 1e-12 * (1.0 + dist)) << name << " " << i;
      }
      EXPECT_NEAR(stations.lengthAt(ts), GCPnts_AbscissaPoint::Length(adaptor, c->FirstParameter(), ts),
        1e-8 * (1.0 + length)) << name << " " << i;
      EXPECT_NEAR(stations.lengthAt(t), u, 1e-8 * (1.0 + length)) << name << " " << i;
    }
  }

  template <class Curve>
  void expectWholeCurve(const opencascade::handle<Curve>& c, double size, const std::string& name)
  {
    // The branch must be chosen at compile time, since the plane projector does not accept space
    // curves and points, nor the other way round.
    if constexpr (std::is_same_v<Curve, Geom2d_Curve>)
      expectFullProjection<Geom2dAPI_ProjectPointOnCurve, Geom2dAdaptor_Curve>(c, pointsAbout(c, size),
        c->FirstParameter(), c->LastParameter(), name);
    else
      expectFullProjection<GeomAPI_ProjectPointOnCurve, GeomAdaptor_Curve>(c, pointsAbout(c, size),
        c->FirstParameter(), c->LastParameter(), name);
  }
}

TEST(kvnCurveStations, NearestPointAndLengthAreThoseOfTheFullProjection)
{
  expectWholeCurve(closedSection(), 1.0, "closed section");
  expectWholeCurve(wavyPlan(100.0, 3), 1.0, "plan cubic");
  expectWholeCurve(wavyPlan(1000.0, 1), 1.0, "plan polyline");
  // The arc starts at parameter 0.3, not 0, and spans about 4.41 radians, or 13.2 m at radius 3.
  // Length must still count from its start.
  const opencascade::handle<Geom2d_Curve> arc =
    new Geom2d_TrimmedCurve(new Geom2d_Circle(gp_Ax2d(gp_Pnt2d(1, 2), gp_Dir2d(1, 0)), 3.0), 0.3, 1.5 * kPi);
  expectWholeCurve(arc, 1.0, "circular arc");
  expectWholeCurve(opencascade::handle<Geom_Curve>(kvnRoadAxis(1000.0)), 1.0, "axis");
  expectWholeCurve(closedLoop(), 1.0, "closed loop");
}

TEST(kvnCurveStations, ARangeOfTheCurveGivesItsOwnNearestPoint)
{
  const opencascade::handle<Geom2d_Curve> plan = wavyPlan(100.0, 3);
  const double f = plan->FirstParameter(), l = plan->LastParameter();
  // The ranges are an inner piece, the first hundredth and the last 30 percent. The query points
  // still surround the whole curve, so for many of them the nearest point is an end of the range.
  for (const auto& range : { std::pair<double, double>(f + 0.2 * (l - f), f + 0.45 * (l - f)),
         std::pair<double, double>(f, f + 0.01 * (l - f)), std::pair<double, double>(l - 0.3 * (l - f), l) })
    expectFullProjection<Geom2dAPI_ProjectPointOnCurve, Geom2dAdaptor_Curve>(plan, pointsAbout(plan, 1.0),
      range.first, range.second, "range");

  const kvnCurveStations<Geom2d_Curve> stations(plan);
  double t = 0.0, dist = 0.0;
  // A range wholly past the last parameter holds no point of the curve, and a NaN coordinate has
  // no nearest point; both must answer false.
  EXPECT_FALSE(stations.nearest(gp_Pnt2d(1, 1), l + 1.0, l + 2.0, t, dist));
  EXPECT_FALSE(stations.nearest(gp_Pnt2d(std::nan(""), 1), t, dist));
}
