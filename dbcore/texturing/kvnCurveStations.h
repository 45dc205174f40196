#ifndef KVN_CURVE_STATIONS_H
#define KVN_CURVE_STATIONS_H

// The nearest point and the arc length along one curve for many points.
// Stations split the curve into spans that never straddle a knot; their
// points and arc lengths are computed once. A query looks only at spans whose
// stations allow a point nearer than the best found so far, and integrates
// the arc length only from the station before its parameter. Nothing changes
// after construction, so meshing threads share one set of stations.
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>
#include <gp_Vec2d.hxx>

#include <vector>

class Geom2dAdaptor_Curve;
class Geom2dAPI_ProjectPointOnCurve;
class Geom2d_BSplineCurve;
class GeomAdaptor_Curve;
class GeomAPI_ProjectPointOnCurve;
class Geom_BSplineCurve;

// The types that go with a plane or a space curve.
template <class Curve>
struct kvnCurveTraits;
template <>
struct kvnCurveTraits<Geom2d_Curve>
{
  using Point = gp_Pnt2d;
  using Vector = gp_Vec2d;
  using Adaptor = Geom2dAdaptor_Curve;
  using Projector = Geom2dAPI_ProjectPointOnCurve;
  using BSpline = Geom2d_BSplineCurve;
};
template <>
struct kvnCurveTraits<Geom_Curve>
{
  using Point = gp_Pnt;
  using Vector = gp_Vec;
  using Adaptor = GeomAdaptor_Curve;
  using Projector = GeomAPI_ProjectPointOnCurve;
  using BSpline = Geom_BSplineCurve;
};

template <class Curve>
class kvnCurveStations
{
public:
  using Point = typename kvnCurveTraits<Curve>::Point;
  using Vector = typename kvnCurveTraits<Curve>::Vector;

  kvnCurveStations() = default;
  // At least minimum stations over the curve, and one at every knot.
  explicit kvnCurveStations(const opencascade::handle<Curve>& curve, int minimum = 256);

  bool isNull() const { return m_curve.IsNull(); }
  double length() const { return m_lengths.empty() ? 0.0 : m_lengths.back(); }

  // The nearest point of the curve between first and last, both ends
  // included; false when the range misses the curve or q is not finite.
  bool nearest(const Point& q, double first, double last, double& t, double& dist) const;
  bool nearest(const Point& q, double& t, double& dist) const;
  // The arc length from the curve's first parameter to t.
  double lengthAt(double t) const;

private:
  size_t spanOf(double t) const;
  void evaluate(size_t span, double t, Point& p, Vector& d1, Vector& d2) const;
  void nearestOnSpan(const Point& q, size_t span, double first, double last, double& t, double& dist) const;
  double lengthOnSpan(size_t span, double a, double b) const;

  opencascade::handle<Curve> m_curve;
  std::vector<double> m_parameters, m_lengths, m_bulges;
  std::vector<Point> m_points;
  // A non-rational B-spline is one polynomial per span: its coefficients
  // about the span's middle, so an evaluation does not locate its knot.
  int m_degree = -1;
  std::vector<Vector> m_coefficients;
  // Balls holding blocks of spans, so a query skips the blocks far off.
  std::vector<Point> m_blockCentres;
  std::vector<double> m_blockRadii;
  // The tolerance scale of the integration: 1 + the curve's length.
  double m_total = 1.0;
};

extern template class kvnCurveStations<Geom2d_Curve>;
extern template class kvnCurveStations<Geom_Curve>;

#endif
