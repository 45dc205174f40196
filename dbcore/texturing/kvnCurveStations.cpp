/*
 * Measures arc length along a 2D or 3D curve and finds the curve point nearest to a given one,
 * with a table that the constructor builds once. The table holds stations along the curve with
 * their points and lengths, polynomial coefficients for non-rational B-splines, and a ball about
 * each block of spans. nearest gets a first answer from the most promising block, then uses
 * lengths and balls as bounds to skip spans that cannot beat it; nearestOnSpan searches a single
 * span. lengthAt adds part of a span to a tabled length. Stations fall on each smoothness break,
 * so a span lies within one smooth piece, which the coefficients and the quadrature rely on.
 */
#include "kvnCurveStations.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <gp_Vec.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
  // Spans in a block. Block b has spans 32b to 32b + 31 and so stations 32b to 32b + 32;
  // neighbouring blocks share a station.
  constexpr size_t kBlock = 32;

  bool finite(const gp_Pnt2d& p) { return std::isfinite(p.X()) && std::isfinite(p.Y()); }
  bool finite(const gp_Pnt& p) { return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z()); }

  // The 7-point Kronrod rule and the 3-point Gauss rule inside it, nodes on
  // [0, 1] from the outside in.
  const double kNodes[4] = { 0.960491268708020283423507092629080, 0.774596669241483377035853079956480,
    0.434243749346802558002071502844628, 0.0 };
  // Weights in the order of kNodes. The first three count twice, once for each side, and with the
  // centre they add up to 2, the length of [-1, 1]; lengthOnSpan therefore scales by half the
  // span.
  const double kKronrod[4] = { 0.104656226026467265193823857192073, 0.268488089868333440728569280666710,
    0.401397414775962222905051818618432, 0.450916538658474142345110087045571 };
  // The Gauss nodes are kNodes[1] and the centre, so the second rule needs no further evaluation
  // of the curve.
  const double kGaussEdge = 5.0 / 9.0, kGaussCentre = 8.0 / 9.0;

  // The foot is clamped to the segment: for q (3,4), a (0,0), b (2,0) the ratio 6/4 becomes 1 and
  // the distance is taken to b. When a and b coincide it is the distance to a.
  template <class Vector, class Point>
  double segmentDistance(const Point& q, const Point& a, const Point& b)
  {
    const Vector ab(a, b), aq(a, q);
    const double s = ab.SquareMagnitude() > 0.0 ? std::min(1.0, std::max(0.0, aq.Dot(ab) / ab.SquareMagnitude())) : 0.0;
    return (aq - ab * s).Magnitude();
  }
}

template <class Curve>
kvnCurveStations<Curve>::kvnCurveStations(const opencascade::handle<Curve>& curve, int minimum) : m_curve(curve)
{
  using Adaptor = typename kvnCurveTraits<Curve>::Adaptor;
  const double f = curve->FirstParameter(), l = curve->LastParameter();
  // A range that is empty or not finite leaves one station and no spans. nearest and lengthAt test
  // for fewer than two stations before they use a span.
  if (!std::isfinite(f) || !std::isfinite(l) || !(l > f))
  {
    m_parameters = { f };
    m_lengths = { 0.0 };
    m_points = { curve->Value(f) };
    return;
  }
  const Adaptor adaptor(curve, f, l);
  const int pieces = adaptor.NbIntervals(GeomAbs_CN);
  TColStd_Array1OfReal breaks(1, pieces + 1);
  adaptor.Intervals(breaks, GeomAbs_CN);
  m_parameters.push_back(f);
  for (int i = 1; i <= pieces; ++i)
  {
    const double a = std::max(f, breaks(i)), b = std::min(l, breaks(i + 1));
    if (!(b > a))
      continue;
    // Shares the wanted number of spans out by parameter length, rounded up. With minimum 10 on
    // [0, 4], a piece [0, 1] gets ceil(2.5) = 3 spans and [1, 4] gets ceil(7.5) = 8.
    const int n = std::max(1, int(std::ceil(minimum * (b - a) / (l - f))));
    for (int j = 1; j < n; ++j)
      m_parameters.push_back(a + (b - a) * j / n);
    m_parameters.push_back(b);
  }
  // The last station is exactly the curve's end, whatever the rounding of the breaks, as range
  // checks compare with it.
  m_parameters.back() = l;
  const size_t spans = m_parameters.size() - 1;
  m_points.resize(spans + 1);
  for (size_t i = 0; i <= spans; ++i)
    m_points[i] = curve->Value(m_parameters[i]);

  // Between knots a non-rational B-spline is a polynomial, so its Taylor series ends at the degree
  // and is exact. Other curves are evaluated through D2.
  const auto bspline = opencascade::handle<typename kvnCurveTraits<Curve>::BSpline>::DownCast(curve);
  if (!bspline.IsNull() && !bspline->IsRational() && bspline->Degree() <= 25)
  {
    m_degree = bspline->Degree();
    m_coefficients.resize(spans * size_t(m_degree + 1));
    for (size_t i = 0; i < spans; ++i)
    {
      // Expanding about the middle keeps the offset within half a span and the rounding small.
      // Degree 3 stores four vectors: the point, D1, D2/2 and D3/6.
      const double middle = 0.5 * (m_parameters[i] + m_parameters[i + 1]);
      Vector* c = &m_coefficients[i * size_t(m_degree + 1)];
      c[0] = Vector(Point(), curve->Value(middle));
      double factorial = 1.0;
      for (int k = 1; k <= m_degree; ++k)
      {
        factorial *= k;
        c[k] = curve->DN(middle, k) / factorial;
      }
    }
  }

  m_lengths.assign(spans + 1, 0.0);
  m_bulges.assign(spans, 0.0);
  for (size_t i = 0; i < spans; ++i)
  {
    const double span = lengthOnSpan(i, m_parameters[i], m_parameters[i + 1]);
    m_lengths[i + 1] = m_lengths[i] + span;
    // The span lies within the ellipse on its stations whose axis is its
    // length, so within this distance of its chord.
    const double chord = m_points[i].Distance(m_points[i + 1]);
    // Half the minor axis of that ellipse: a span of length 5 over a chord of 4 gives 0.5 *
    // sqrt(25 - 16) = 1.5. The maximum with 0 catches rounding on straight spans.
    m_bulges[i] = 0.5 * std::sqrt(std::max(0.0, span * span - chord * chord));
  }
  m_total = 1.0 + m_lengths.back();

  for (size_t from = 0; from < spans; from += kBlock)
  {
    const size_t to = std::min(spans, from + kBlock);
    Vector sum;
    for (size_t i = from; i <= to; ++i)
      sum += Vector(Point(), m_points[i]);
    const Point centre = Point().Translated(sum / double(to - from + 1));
    double radius = 0.0, half = 0.0;
    for (size_t i = from; i <= to; ++i)
      radius = std::max(radius, centre.Distance(m_points[i]));
    for (size_t i = from; i < to; ++i)
      half = std::max(half, 0.5 * (m_lengths[i + 1] - m_lengths[i]));
    // A point of a span is at most half the span's length from one of its stations. The farthest
    // station plus half the longest span thus gives a ball that holds the whole block.
    m_blockCentres.push_back(centre);
    m_blockRadii.push_back(radius + half);
  }
}

// Gives the span that starts at or before t. With stations 0, 1, 2, 3, t = 1 gives span 1, and t =
// 3 is pulled back from 3 to the last span, 2. Needs at least two stations, or spans - 1 wraps
// around.
template <class Curve>
size_t kvnCurveStations<Curve>::spanOf(double t) const
{
  const size_t spans = m_parameters.size() - 1;
  const size_t i = size_t(std::upper_bound(m_parameters.begin(), m_parameters.end(), t) - m_parameters.begin());
  return std::min(spans - 1, i > 0 ? i - 1 : 0);
}

template <class Curve>
void kvnCurveStations<Curve>::evaluate(size_t span, double t, Point& p, Vector& d1, Vector& d2) const
{
  if (m_degree < 0)
  {
    m_curve->D2(t, p, d1, d2);
    return;
  }
  const Vector* c = &m_coefficients[span * size_t(m_degree + 1)];
  const double u = t - 0.5 * (m_parameters[span] + m_parameters[span + 1]);
  Vector value = c[m_degree];
  d1 = Vector();
  d2 = Vector();
  for (int k = m_degree - 1; k >= 0; --k)
  {
    // Horner's scheme for the value and two derivatives at once. The order matters: d2 needs the
    // old d1, and d1 the old value.
    d2 = d2 * u + d1 * 2.0;
    d1 = d1 * u + value;
    value = value * u + c[k];
  }
  p = Point().Translated(value);
}

template <class Curve>
bool kvnCurveStations<Curve>::nearest(const Point& q, double& t, double& dist) const
{
  return nearest(q, m_parameters.front(), m_parameters.back(), t, dist);
}

// Returns false, with t and dist untouched, for a null curve, a point that is not finite or a
// range that misses the curve. The range is cut to the curve first.
template <class Curve>
bool kvnCurveStations<Curve>::nearest(const Point& q, double first, double last, double& t, double& dist) const
{
  if (m_curve.IsNull() || !finite(q))
    return false;
  first = std::max(first, m_parameters.front());
  last = std::min(last, m_parameters.back());
  if (!(last >= first))
    return false;
  if (m_parameters.size() < 2 || last == first)
  {
    t = first;
    dist = q.Distance(m_curve->Value(t));
    return true;
  }
  const size_t from = spanOf(first), to = spanOf(last);
  const size_t firstBlock = from / kBlock, lastBlock = to / kBlock;
  // A first answer from the spans on either side of the nearest station of
  // the block that may come nearest.
  size_t block = firstBlock;
  double blockBound = std::numeric_limits<double>::infinity();
  for (size_t b = firstBlock; b <= lastBlock; ++b)
  {
    // The least distance that any point of the block can have; it is negative when q lies inside
    // the ball.
    const double d = q.Distance(m_blockCentres[b]) - m_blockRadii[b];
    if (d < blockBound)
    {
      blockBound = d;
      block = b;
    }
  }
  size_t closest = std::max(from, block * kBlock);
  double closestSquare = q.SquareDistance(m_points[closest]);
  for (size_t i = closest + 1; i <= std::min(to + 1, (block + 1) * kBlock); ++i)
  {
    const double d = q.SquareDistance(m_points[i]);
    if (d < closestSquare)
    {
      closestSquare = d;
      closest = i;
    }
  }
  // The nearest station belongs to two spans: station 4 to spans 3 and 4. At either end of the
  // range both indices fall on the same span, which is then searched once.
  const size_t left = closest > from ? closest - 1 : from, right = std::min(closest, to);
  nearestOnSpan(q, left, first, last, t, dist);
  if (right != left)
  {
    double tr = 0.0, dr = 0.0;
    nearestOnSpan(q, right, first, last, tr, dr);
    if (dr < dist)
    {
      dist = dr;
      t = tr;
    }
  }
  // Any other span is searched only if its bounds allow a nearer point: its
  // block's ball, the ellipse on its stations and the band about its chord.
  // The margin covers the rounding of the tabled lengths.
  for (size_t b = firstBlock; b <= lastBlock; ++b)
  {
    if (q.Distance(m_blockCentres[b]) - m_blockRadii[b] - 1e-9 * m_total >= dist)
      continue;
    const size_t end = std::min(to, (b + 1) * kBlock - 1);
    for (size_t i = std::max(from, b * kBlock); i <= end; ++i)
    {
      if (i == left || i == right)
        continue;
      const double span = m_lengths[i + 1] - m_lengths[i], margin = 1e-9 * (1.0 + span);
      // If both stations are farther than dist plus half the span, no point between them can be
      // nearer. Comparing squares saves the roots for spans that fail here.
      const double reach = dist + 0.5 * span + margin;
      const double sa = q.SquareDistance(m_points[i]), sb = q.SquareDistance(m_points[i + 1]);
      if (std::min(sa, sb) >= reach * reach)
        continue;
      // For a point x of the span, the distances from q to both stations add up to at most twice
      // |qx| plus the span, which gives this lower bound.
      if (0.5 * (std::sqrt(sa) + std::sqrt(sb) - span) - margin >= dist)
        continue;
      if (segmentDistance<Vector>(q, m_points[i], m_points[i + 1]) - m_bulges[i] - margin >= dist)
        continue;
      double ti = 0.0, di = 0.0;
      nearestOnSpan(q, i, first, last, ti, di);
      if (di < dist)
      {
        dist = di;
        t = ti;
      }
    }
  }
  return true;
}

template <class Curve>
void kvnCurveStations<Curve>::nearestOnSpan(const Point& q, size_t span, double first, double last, double& t,
  double& dist) const
{
  // The span is cut to the asked range. The better end is taken first, so t and dist are set even
  // if the search inside finds nothing.
  const double a = std::max(first, m_parameters[span]), b = std::min(last, m_parameters[span + 1]);
  Point pa = m_points[span], pb = m_points[span + 1];
  Vector d1, d2;
  if (a != m_parameters[span])
    evaluate(span, a, pa, d1, d2);
  if (b != m_parameters[span + 1])
    evaluate(span, b, pb, d1, d2);
  t = a;
  dist = q.Distance(pa);
  if (q.Distance(pb) < dist)
  {
    t = b;
    dist = q.Distance(pb);
  }
  if (!(b > a))
    return;
  // Newton on the squared distance within one polynomial piece, started at
  // the chord's foot; a span where it does not settle is left to the full
  // extrema search over that span.
  const Vector chord(pa, pb);
  double x = a;
  if (chord.SquareMagnitude() > 0.0)
    x = a + (b - a) * std::min(1.0, std::max(0.0, Vector(pa, q).Dot(chord) / chord.SquareMagnitude()));
  bool settled = false;
  Point p;
  for (int i = 0; i < 40 && !settled; ++i)
  {
    evaluate(span, x, p, d1, d2);
    const Vector w(q, p);
    // Half the first and second derivative of the squared distance. Where h is not positive, a
    // Newton step could run to a maximum, so the loop gives up.
    const double g = d1.Dot(w), h = d2.Dot(w) + d1.SquareMagnitude();
    if (!(h > 0.0))
      break;
    const double next = std::min(b, std::max(a, x - g / h));
    // The step is held within the span, so an iterate pushed against an end repeats and settles
    // there. The epsilon term lets large parameters settle despite their coarse rounding.
    settled = std::fabs(next - x) <= 1e-13 * (b - a) + 4.0 * std::numeric_limits<double>::epsilon() * std::fabs(x);
    x = next;
  }
  if (settled)
  {
    // p still belongs to the iterate before the last step.
    evaluate(span, x, p, d1, d2);
    const double d = q.Distance(p);
    if (d < dist)
    {
      dist = d;
      t = x;
    }
    return;
  }
  typename kvnCurveTraits<Curve>::Projector projector(q, m_curve, a, b);
  if (projector.NbPoints() > 0 && projector.LowerDistance() < dist)
  {
    dist = projector.LowerDistance();
    t = projector.LowerDistanceParameter();
  }
}

template <class Curve>
double kvnCurveStations<Curve>::lengthOnSpan(size_t span, double a, double b) const
{
  const double centre = 0.5 * (a + b), half = 0.5 * (b - a);
  double speeds[7];
  for (int i = 0; i < 7; ++i)
  {
    Point p;
    Vector d1, d2;
    // Indices 0 to 2 run from the left end inwards, 3 is the centre and 4 to 6 run outwards, so
    // speeds[i] and speeds[6 - i] mirror each other.
    evaluate(span, centre + half * (i < 3 ? -kNodes[i] : (i == 3 ? 0.0 : kNodes[6 - i])), p, d1, d2);
    speeds[i] = d1.Magnitude();
  }
  double kronrod = kKronrod[3] * speeds[3];
  for (int i = 0; i < 3; ++i)
    kronrod += kKronrod[i] * (speeds[i] + speeds[6 - i]);
  const double gauss = kGaussEdge * (speeds[1] + speeds[5]) + kGaussCentre * speeds[3];
  // The two rules agree where the speed is smooth over the span; elsewhere
  // the adaptive integration decides.
  if (std::fabs(kronrod - gauss) * half <= 1e-11 * m_total)
    return kronrod * half;
  typename kvnCurveTraits<Curve>::Adaptor adaptor(m_curve, a, b);
  return GCPnts_AbscissaPoint::Length(adaptor, a, b);
}

template <class Curve>
double kvnCurveStations<Curve>::lengthAt(double t) const
{
  if (m_curve.IsNull())
    return 0.0;
  const double f = m_parameters.front(), l = m_parameters.back();
  // Also taken for NaN, for which the comparisons fail; spanOf is reached only with t inside the
  // table.
  if (!(t >= f && t <= l) || m_parameters.size() < 2)
  {
    typename kvnCurveTraits<Curve>::Adaptor adaptor(m_curve, m_curve->FirstParameter(), m_curve->LastParameter());
    return GCPnts_AbscissaPoint::Length(adaptor, m_curve->FirstParameter(), t);
  }
  const size_t i = spanOf(t);
  // At a station the tabled length comes back unchanged, so the end of the curve gives exactly the
  // last entry.
  if (t == m_parameters[i])
    return m_lengths[i];
  if (t == m_parameters[i + 1])
    return m_lengths[i + 1];
  return m_lengths[i] + lengthOnSpan(i, m_parameters[i], t);
}

// The member templates are defined in this source file, so other sources can link only against the
// curve types instantiated here.
template class kvnCurveStations<Geom2d_Curve>;
template class kvnCurveStations<Geom_Curve>;
