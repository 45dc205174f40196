/*
 * Lays blocks along one side of a linear fill's path by arc length. The guide's data becomes a
 * B-spline, linearFillSideCurve offsets it to the left or right, and placeAlongSide walks the
 * result, turning each distance into a curve parameter through CurveAbscissa and appending one
 * placement per position. Item blocks and footprints must be gathered beforehand, in item order.
 * Two mutex-guarded caches, of side curves and of measured curves, outlive the calls, so that a
 * rebuild with an unchanged path skips the offsetting and the measuring.
 */
#include "kvnLinearFillLayout.h"

#include "kvnDbXBlock.h"
#include "kvnOCTools.h"
#include "kvnOdDbXBlocksManager.h"

#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BSplCLib.hxx>
#include <BSplCLib_CacheParams.hxx>
#include <CPnts_AbscissaPoint.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TopoDS_Wire.hxx>
#include <math.hxx>
#include <math_Vector.hxx>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <cmath>

namespace {

constexpr double kThreeDegrees = 0.05235987755982988;
// Offsets up to and including this distance count as none: the side then runs on the guide itself.
constexpr double kSideThreshold = 0.01;
constexpr double kDensityThreshold = 1e-7;
// A position counts while its abscissa is within the side's length by this much.
constexpr double kEndTolerance = 1e-9;

} // namespace

// A position outside 0 to kPathLeftRight reads as "Center", so the table is not indexed past its
// ends.
QString pathPositionText(int position)
{
  static const char* const texts[] = {"Center", "Left", "Right", "Left+Right"};
  return QString::fromLatin1(texts[position >= 0 && position <= kPathLeftRight ? position : 0]);
}

// Answers a null handle when the conversion throws, so callers test IsNull before use.
opencascade::handle<Geom_BSplineCurve> LinearFillGuide::curve() const
{
  OdGePoint3dArray p;
  OdGeDoubleArray k, w;
  p.reserve(points.size());
  for (const OdGePoint3d& point : points)
    p.push_back(point);
  for (double v : knots)
    k.push_back(v);
  for (double v : weights)
    w.push_back(v);
  try
  {
    return kvnOCTools::ocConvertCurve(degree, rational, p, w, k, false);
  }
  catch (const Standard_Failure&)
  {
    return opencascade::handle<Geom_BSplineCurve>();
  }
}

// True for an empty list as well, which is why placeAlongSide tests for empty items separately.
bool LinearFillSideItems::allResolved() const
{
  for (const OdDbObjectId& id : blocks)
    if (id.isNull())
      return false;
  return true;
}

// Keeps items, blocks and footprints parallel: every item gets an entry in each, even when its
// block is null, because placeAlongSide reads all three with one index.
LinearFillSideItems gatherLinearFillItems(const FillItemList& items, OdDbDatabase* pDb)
{
  LinearFillSideItems side;
  side.items = items;
  const FillBlockResolver resolver(pDb);
  for (const FillItem& item : items)
  {
    const OdDbObjectId block = resolver.blockOf(item);
    double width = 0.0;
    bool hasWidth = false;
    if (item.distanceMode == kDistanceBounds && !block.isNull())
    {
      kvnDbXBlockPtr xblock = kvnOdDbXBlocksManager::getxBlockFromTableRecord(block);
      if (!xblock.isNull())
      {
        width = xblock->footPrint().x;
        hasWidth = true;
      }
    }
    side.blocks.push_back(block);
    // NaN marks a "Bounds" item whose block has no footprint: w keeps its value.
    side.footprints.push_back(hasWidth ? width : std::nan(""));
  }
  return side;
}

namespace
{
// Gauss-Legendre nodes and weights on [-1, 1] for a piece of a span.
struct GaussRule
{
  static constexpr int kOrder = 8;
  double nodes[kOrder];
  double weights[kOrder];
  // The library fills its vectors from index 1, the arrays here start at 0, hence the shift by one
  // in the copy.
  GaussRule()
  {
    math_Vector x(1, kOrder), w(1, kOrder);
    math::GaussPoints(kOrder, x);
    math::GaussWeights(kOrder, w);
    for (int i = 0; i < kOrder; ++i)
    {
      nodes[i] = x(i + 1);
      weights[i] = w(i + 1);
    }
  }
};

const GaussRule& gaussRule()
{
  static const GaussRule rule;
  return rule;
}
} // namespace

// Splits the curve at its distinct knots and sums the span lengths. With knots 0, 1, 2 and span
// lengths 4 and 6, m_knots is {0, 1, 2} and m_cumulative {0, 4, 10}. A null curve leaves the
// tables unfilled, and parameterAt then answers false.
CurveAbscissa::CurveAbscissa(const opencascade::handle<Geom_BSplineCurve>& curve) : m_curve(curve), m_span(curve)
{
  if (curve.IsNull())
    return;
  GeomAdaptor_Curve adaptor(curve);
  const double first = curve->FirstParameter(), last = curve->LastParameter();
  m_knots.push_back(first);
  for (int i = 1; i <= curve->NbKnots(); ++i)
  {
    const double k = curve->Knot(i);
    // Skips the first knot and repeated ones. The last parameter is appended after the loop
    // instead, so the final span ends exactly on it.
    if (k > m_knots.back() + 1e-15 && k < last)
      m_knots.push_back(k);
  }
  m_knots.push_back(last);
  // A span lies within one of the curve's smooth intervals: its length is the
  // curve's measure over it, without walking the intervals for each span.
  const bool line = curve->NbPoles() == 2 && !curve->IsRational();
  m_cumulative.push_back(0.0);
  for (size_t i = 1; i < m_knots.size(); ++i)
    m_cumulative.push_back(m_cumulative.back() +
                           (line ? GCPnts_AbscissaPoint::Length(adaptor, m_knots[i - 1], m_knots[i])
                                 : CPnts_AbscissaPoint::Length(adaptor, m_knots[i - 1], m_knots[i])));
  m_length = m_cumulative.back();
  // One empty table per span; spanTable fills it when a position first falls into that span.
  m_spans.resize(m_knots.size() - 1);
}

// The Taylor form of a span as the adaptor's cache holds it: the span's
// polynomial in a parameter normalised to [0, 1].
struct SpanSpeed::Polynomial
{
  explicit Polynomial(const Geom_BSplineCurve& curve)
    : params(curve.Degree(), curve.IsPeriodic(), curve.KnotSequence()), coefficients(1, curve.Degree() + 1, 1, 3)
  {
  }
  BSplCLib_CacheParams params;
  TColStd_Array2OfReal coefficients;
  bool made = false;
};

// Rational curves get no polynomial, since the cache is built without weights; their speed comes
// from the adaptor's D1.
SpanSpeed::SpanSpeed(const opencascade::handle<Geom_BSplineCurve>& curve) : m_curve(curve)
{
  if (!curve.IsNull() && !curve->IsRational())
    m_polynomial.reset(new Polynomial(*curve));
}

SpanSpeed::~SpanSpeed() = default;

// Must run before at() for a new span. The polynomial is dropped here because it describes only
// the span it was built for.
void SpanSpeed::load(double first, double last)
{
  m_adaptor.Load(m_curve, first, last);
  m_first = first;
  m_last = last;
  if (m_polynomial)
    m_polynomial->made = false;
}

// The speed is the length of the first derivative. Exactly at the loaded ends the trimmed adaptor
// answers, from inside the span, as a knot also belongs to the neighbouring span; between them the
// cached polynomial is used.
double SpanSpeed::at(double u)
{
  if (m_polynomial && u != m_first && u != m_last)
  {
    Polynomial& polynomial = *m_polynomial;
    BSplCLib_CacheParams& params = polynomial.params;
    if (!polynomial.made || !params.IsCacheValid(u))
    {
      double at = params.PeriodicNormalization(u);
      params.LocateParameter(at, m_curve->KnotSequence());
      BSplCLib::BuildCache(params.SpanStart, params.SpanLength, params.IsPeriodic, params.Degree, params.SpanIndex,
                           m_curve->KnotSequence(), m_curve->Poles(), nullptr, polynomial.coefficients);
      polynomial.made = true;
    }
    // Horner's rule from the highest coefficient, the derivative a step behind.
    const double t = (params.PeriodicNormalization(u) - params.SpanStart) / params.SpanLength;
    // The coefficients lie row by row, three doubles for each power of t, so the highest power
    // starts 3 * Degree doubles after the first: 9 for a cubic.
    const double* c = &polynomial.coefficients(1, 1) + 3 * params.Degree;
    double value[3] = {c[0], c[1], c[2]};
    double derivative[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < params.Degree; ++k)
    {
      c -= 3;
      // The derivative must be stepped before the value, as it needs the value from the step
      // before. For 2t² + 3t + 4 at t = 1 the derivative goes 0, 2, 7 and the value 2, 5, 9.
      for (int i = 0; i < 3; ++i)
        derivative[i] = derivative[i] * t + value[i];
      for (int i = 0; i < 3; ++i)
        value[i] = value[i] * t + c[i];
    }
    // The derivative so far is by t; since t is u's offset divided by SpanLength, dividing by
    // SpanLength gives it by u.
    const double factor = 1.0 / params.SpanLength;
    return gp_Vec(derivative[0] * factor, derivative[1] * factor, derivative[2] * factor).Magnitude();
  }
  gp_Pnt p;
  gp_Vec d;
  m_adaptor.D1(u, p, d);
  return d.Magnitude();
}

// Measures on whichever span m_span has loaded, so spanTable must have been called for the span
// that holds u.
double CurveAbscissa::speed(double u) const { return m_span.at(u); }

// Integrates the speed over [a, b] with the nodes mapped from [-1, 1]. A constant speed of 2 over
// [1, 4] gives a weighted sum of 4, times the half width 1.5, so 6.
double CurveAbscissa::lengthBetween(double a, double b) const
{
  const GaussRule& rule = gaussRule();
  const double half = 0.5 * (b - a), middle = 0.5 * (a + b);
  double sum = 0.0;
  for (int i = 0; i < GaussRule::kOrder; ++i)
    sum += rule.weights[i] * speed(middle + half * rule.nodes[i]);
  return sum * half;
}

// Halves the interval until both halves together agree with the single estimate to 1e-10 relative,
// or depth 12 is reached. The left half goes first so that parameters and running lengths are
// appended in ascending order; the table must already hold its start entry.
void CurveAbscissa::addPieces(SpanTable& table, double a, double b, double whole, int depth) const
{
  const double m = 0.5 * (a + b);
  const double left = lengthBetween(a, m), right = lengthBetween(m, b);
  // The halves' error is far below their difference from the whole.
  if (depth >= 12 || std::fabs(left + right - whole) <= 1e-10 * (left + right))
  {
    table.at.push_back(m);
    table.lengths.push_back(table.lengths.back() + left);
    table.at.push_back(b);
    table.lengths.push_back(table.lengths.back() + right);
    return;
  }
  addPieces(table, a, m, left, depth + 1);
  addPieces(table, m, b, right, depth + 1);
}

// Loads the span even when its table is already made, because solveInSpan goes on to call speed()
// on it. The method is const but changes cached state, so one CurveAbscissa must not serve two
// threads at once.
const CurveAbscissa::SpanTable& CurveAbscissa::spanTable(size_t span) const
{
  if (m_loaded != span)
  {
    // Trimmed to the span: its ends are evaluated from inside it.
    m_span.load(m_knots[span], m_knots[span + 1]);
    m_loaded = span;
  }
  SpanTable& table = m_spans[span];
  if (!table.made)
  {
    const double a = m_knots[span], b = m_knots[span + 1];
    // The start entry, parameter a at length 0, gives addPieces a running sum to extend and the
    // search in solveInSpan a lower bound.
    table.at.assign(1, a);
    table.lengths.assign(1, 0.0);
    addPieces(table, a, b, lengthBetween(a, b), 0);
    table.made = true;
  }
  return table;
}

// Finds the parameter lying local units of length after the span's start. On false, parameterAt
// falls back to the library's own solver.
bool CurveAbscissa::solveInSpan(size_t span, double local, double& u) const
{
  const SpanTable& table = spanTable(span);
  const double k0 = m_knots[span], k1 = m_knots[span + 1];
  if (local >= table.lengths.back())
  {
    u = k1;
    return true;
  }
  const auto after = std::upper_bound(table.lengths.begin(), table.lengths.end(), local);
  // The piece holding local starts at the last entry not above it. With lengths {0, 3, 7} and
  // local 5, upper_bound finds 7, so j is 1, the target is 2 and the part is 4.
  const size_t j = size_t(after - table.lengths.begin()) - 1;
  const double a = table.at[j], b = table.at[j + 1];
  const double target = local - table.lengths[j], part = table.lengths[j + 1] - table.lengths[j];
  if (!(part > 0.0))
    return false;
  // Newton on the length from the piece's start, kept within a bracket. Its
  // error squares at each step: a step of 1e-9 of the span leaves rounding.
  double lo = a, hi = b, x = a + (b - a) * (target / part);
  const double tolerance = 1e-9 * (k1 - k0);
  for (int iteration = 0; iteration < 60; ++iteration)
  {
    const double f = lengthBetween(a, x) - target;
    if (f < 0.0)
      lo = x;
    else
      hi = x;
    const double s = speed(x);
    // Where the speed is zero Newton has no step; a value below the bracket is set so that the
    // test further down bisects instead.
    double next = s > 0.0 ? x - f / s : lo - 1.0;
    if (std::fabs(next - x) <= tolerance)
    {
      u = std::min(std::max(next, a), b);
      return std::isfinite(u);
    }
    // A step that leaves the bracket is replaced by its midpoint, so the search keeps closing in
    // where Newton overshoots.
    if (!(next > lo && next < hi))
      next = 0.5 * (lo + hi);
    if (hi - lo <= tolerance)
    {
      u = next;
      return std::isfinite(u);
    }
    x = next;
  }
  return false;
}

// Answers false for a null curve, a q that is not finite, a negative one, or one past the length
// by more than the tolerance. With cumulative lengths {0, 4, 10}, q = 4 falls in the second span
// with local 0 and gives its start knot.
bool CurveAbscissa::parameterAt(double q, double& u) const
{
  if (m_curve.IsNull() || !std::isfinite(q) || q < 0.0 || q > m_length + kEndTolerance)
    return false;
  size_t span = size_t(std::upper_bound(m_cumulative.begin(), m_cumulative.end(), q) - m_cumulative.begin());
  span = span == 0 ? 0 : span - 1;
  // At q equal to the full length the search runs past the last span, so it is pulled back: for
  // {0, 4, 10} and q = 10, from 2 to 1.
  if (span + 1 >= m_knots.size())
    span = m_knots.size() - 2;
  // Within the end tolerance the last point is the curve's end.
  const double local = std::min(q - m_cumulative[span], m_cumulative[span + 1] - m_cumulative[span]);
  if (local <= 0.0)
  {
    u = m_knots[span];
    return true;
  }
  if (local >= m_cumulative[span + 1] - m_cumulative[span])
  {
    u = m_knots[span + 1];
    return true;
  }
  if (solveInSpan(span, local, u))
  {
    u = std::min(u, m_knots.back());
    return true;
  }
  // Fallback when the bracketed search fails: the same length is solved on the curve trimmed to
  // this span.
  GeomAdaptor_Curve adaptor(m_curve, m_knots[span], m_knots[span + 1]);
  GCPnts_AbscissaPoint point(adaptor, local, m_knots[span]);
  if (!point.IsDone())
    return false;
  u = std::min(point.Parameter(), m_knots.back());
  return true;
}

namespace
{
// Side 1 is left, any other non-zero side right. When no offset can be made, or neither sign lands
// on the wanted side, the guide itself is answered, so the fill then follows the path.
opencascade::handle<Geom_BSplineCurve> computeSideCurve(const LinearFillGuide& guide, double d, int side)
{
  opencascade::handle<Geom_BSplineCurve> c = guide.curve();
  if (c.IsNull() || side == 0 || d <= kSideThreshold)
    return c;
  try
  {
    const TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromBSpline(c, true, kThreeDegrees, guide.deflection);
    if (wire.IsNull())
      return c;
    const bool closed = c->IsClosed();
    const bool left = side == 1;
    // The offset's side depends on the wire's direction: the first try is
    // checked against the guide and the other sign taken when it lies wrong.
    for (double sign : {1.0, -1.0})
    {
      const double signedOffset = sign * (left ? d : -d);
      BRepOffsetAPI_MakeOffset offset(wire, GeomAbs_Intersection, !closed);
      offset.Perform(closed ? -signedOffset : signedOffset, 0.0);
      if (!offset.IsDone())
        return c;
      TopExp_Explorer it(offset.Shape(), TopAbs_WIRE);
      if (!it.More())
        return c;
      const TopoDS_Wire result = TopoDS::Wire(it.Current().Reversed());
      opencascade::handle<Geom_BSplineCurve> sideCurve = kvnOCTools::CreateBSplineFromLinearWire(result, false, 1.0);
      if (sideCurve.IsNull())
        return c;
      // The side runs the guide's way: it starts nearer the guide's start.
      const gp_Pnt start = c->StartPoint();
      // An open side is put into the guide's direction by its ends. A closed one starts where it
      // ends, so its direction is compared by tangents further down.
      if (!closed && sideCurve->EndPoint().Distance(start) < sideCurve->StartPoint().Distance(start))
        sideCurve->Reverse();
      const gp_Pnt probe = sideCurve->Value(0.5 * (sideCurve->FirstParameter() + sideCurve->LastParameter()));
      GeomAPI_ProjectPointOnCurve foot(probe, c);
      if (foot.NbPoints() == 0)
        return sideCurve;
      gp_Pnt p;
      gp_Vec t;
      c->D1(foot.LowerDistanceParameter(), p, t);
      // The plan cross product of the guide's tangent and the vector to the probe is positive on
      // the left: tangent (1, 0) and offset (0, 2) give 2. A wrong sign moves on to the other
      // offset.
      const double cross = t.X() * (probe.Y() - p.Y()) - t.Y() * (probe.X() - p.X());
      if ((cross > 0.0) != left)
        continue;
      gp_Pnt q;
      gp_Vec s;
      sideCurve->D1(0.5 * (sideCurve->FirstParameter() + sideCurve->LastParameter()), q, s);
      if (closed && s.Dot(t) < 0.0)
        sideCurve->Reverse();
      return sideCurve;
    }
    return c;
  }
  catch (const Standard_Failure&)
  {
    return c;
  }
}

// The last side curves made: a rebuild that changes the items but not the
// guide or the distances (the usual edit) takes them instead of offsetting again.
struct SideCurveKey
{
  LinearFillGuide guide;
  double distance;
  int side;
  // Compares exactly, without tolerance: the slightest change in a point, knot, weight or distance
  // makes a new curve.
  bool operator==(const SideCurveKey& o) const
  {
    return distance == o.distance && side == o.side && guide.degree == o.guide.degree &&
           guide.rational == o.guide.rational && guide.deflection == o.guide.deflection &&
           guide.points == o.guide.points && guide.knots == o.guide.knots && guide.weights == o.guide.weights;
  }
};

struct SideCurveCache
{
  std::mutex lock;
  // New entries go in front and the last drops off; a hit does not move its entry, so the oldest
  // made goes first.
  std::deque<std::pair<SideCurveKey, opencascade::handle<Geom_BSplineCurve>>> entries;
  static constexpr std::size_t kEntries = 16;
};

SideCurveCache& sideCurveCache()
{
  static SideCurveCache cache;
  return cache;
}

// A deep copy, so that changes a caller makes to its curve do not reach the cached one.
opencascade::handle<Geom_BSplineCurve> copyOf(const opencascade::handle<Geom_BSplineCurve>& c)
{
  return c.IsNull() ? c : opencascade::handle<Geom_BSplineCurve>::DownCast(c->Copy());
}
} // namespace

opencascade::handle<Geom_BSplineCurve> linearFillSideCurve(const LinearFillGuide& guide, double d, int side)
{
  if (side == 0 || d <= kSideThreshold)
    return computeSideCurve(guide, d, side);
  SideCurveKey key{guide, d, side};
  SideCurveCache& cache = sideCurveCache();
  {
    std::lock_guard<std::mutex> hold(cache.lock);
    for (const auto& entry : cache.entries)
      if (entry.first == key)
        return copyOf(entry.second);
  }
  // The offset is computed without the lock, so other threads are not held up. Two threads may
  // then make the same curve and store it twice; lookups take the first match.
  const opencascade::handle<Geom_BSplineCurve> made = computeSideCurve(guide, d, side);
  std::lock_guard<std::mutex> hold(cache.lock);
  cache.entries.emplace_front(std::move(key), copyOf(made));
  if (cache.entries.size() > SideCurveCache::kEntries)
    cache.entries.pop_back();
  return made;
}

// Rounds through the whole item list, at least enough to reach the end. For length 10 and
// distances 2 and 3 it is trunc(10 / 5) + 1 = 3: the walk visits 0, 3, 5, 8, 10 and 13, and
// parameterAt refuses the last. An empty list or a sum that is not positive gives 0.
double linearFillRepetitions(double length, const FillItemList& items)
{
  double sum = 0.0;
  for (const FillItem& item : items)
    sum += item.distance;
  if (items.empty() || !(sum > 0.0) || !std::isfinite(length))
    return 0.0;
  // The end counts within the tolerance the positions are held to.
  const double repetitions = std::trunc((length + kEndTolerance) / sum) + 1.0;
  return std::isfinite(repetitions) && repetitions > 0.0 ? repetitions : 0.0;
}

// Flattens what defines the curve into numbers, so that two handles to equal geometry give equal
// keys. The curve must not be null. A cubic with 4 poles and 2 knots gives 3 + 16 + 4 = 23 values.
std::vector<double> fillCurveKey(const opencascade::handle<Geom_BSplineCurve>& curve)
{
  std::vector<double> key = {double(curve->Degree()), curve->IsPeriodic() ? 1.0 : 0.0, curve->IsRational() ? 1.0 : 0.0};
  key.reserve(key.size() + 4 * std::size_t(curve->NbPoles()) + 2 * std::size_t(curve->NbKnots()));
  for (int i = 1; i <= curve->NbPoles(); ++i)
  {
    const gp_Pnt& pole = curve->Pole(i);
    key.insert(key.end(), {pole.X(), pole.Y(), pole.Z(), curve->Weight(i)});
  }
  for (int i = 1; i <= curve->NbKnots(); ++i)
    key.insert(key.end(), {curve->Knot(i), double(curve->Multiplicity(i))});
  return key;
}

namespace
{
// The last sides measured: a rebuild that changes only the items walks the
// same curves, so their span lengths and tables are taken instead of measured
// again. An entry is taken out while a side uses it (one thread at a time)
// and holds a copy of its curve of its own.
struct AbscissaCache
{
  std::mutex lock;
  std::deque<std::pair<std::vector<double>, std::unique_ptr<CurveAbscissa>>> entries;
  static constexpr std::size_t kEntries = 8;
};

AbscissaCache& abscissaCache()
{
  static AbscissaCache cache;
  return cache;
}

// Holds one measured curve for its lifetime. The constructor takes a matching entry out of the
// cache or measures a copy of the curve; a thread wanting the same curve meanwhile finds no entry
// and measures its own.
class AbscissaLease
{
public:
  explicit AbscissaLease(const opencascade::handle<Geom_BSplineCurve>& curve) : m_key(fillCurveKey(curve))
  {
    AbscissaCache& cache = abscissaCache();
    {
      std::lock_guard<std::mutex> hold(cache.lock);
      for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it)
        if (it->first == m_key)
        {
          m_abscissa = std::move(it->second);
          cache.entries.erase(it);
          break;
        }
    }
    if (!m_abscissa)
      m_abscissa.reset(new CurveAbscissa(opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy())));
  }
  // Puts the entry back in front with the span tables filled so far, so the least recently used
  // one is dropped.
  ~AbscissaLease()
  {
    AbscissaCache& cache = abscissaCache();
    std::lock_guard<std::mutex> hold(cache.lock);
    cache.entries.emplace_front(std::move(m_key), std::move(m_abscissa));
    if (cache.entries.size() > AbscissaCache::kEntries)
      cache.entries.pop_back();
  }
  // A copy would return the same entry to the cache twice.
  AbscissaLease(const AbscissaLease&) = delete;
  AbscissaLease& operator=(const AbscissaLease&) = delete;
  const CurveAbscissa& abscissa() const { return *m_abscissa; }

private:
  std::vector<double> m_key;
  std::unique_ptr<CurveAbscissa> m_abscissa;
};
} // namespace

// Appends to out without clearing it, so several sides can share one list. A null curve, an empty
// list or a single unresolved block adds nothing and still answers kPlaced.
LinearSideResult placeAlongSide(const opencascade::handle<Geom_BSplineCurve>& curve, const LinearFillSideItems& side,
                                FillPlacementList& out)
{
  if (curve.IsNull() || side.items.empty() || !side.allResolved())
    return LinearSideResult::kPlaced;
  const AbscissaLease lease(curve);
  const CurveAbscissa& abscissa = lease.abscissa();
  const double repetitions = linearFillRepetitions(abscissa.length(), side.items);
  // Checked while the count is still a double, before the cast to an integer and before anything
  // is added to out.
  if (repetitions * double(side.items.size()) > kMaxFillPositions)
    return LinearSideResult::kTooLarge;
  // q is the running distance along the curve, w the width of the last "Bounds" item that had a
  // footprint.
  double q = 0.0, w = 0.0;
  bool first = true;
  OdInt32 counter = 0;
  const long long count = (long long)repetitions;
  // The estimate is capped so that a high count does not claim all its memory up front; the list
  // still grows beyond it.
  out.reserve(out.size() + std::size_t(std::min(repetitions * double(side.items.size()), 16384.0)));
  FillTurn turned;
  for (long long r = 0; r < count; ++r)
  {
    for (size_t i = 0; i < side.items.size(); ++i)
    {
      const FillItem& item = side.items[i];
      // Counts positions, not placements: it rises for skipped ones too and runs on across rounds,
      // so with two items the second round starts at index 2.
      const OdInt32 index = counter++;
      // The first item stands at the curve's start whatever its own distance is.
      if (!first)
        q += item.distance;
      first = false;
      double u = 0.0;
      if (!abscissa.parameterAt(q, u))
        continue;
      // The parameter is already found, so what is added here shifts only later positions. A first
      // "Bounds" item of width 4 leaves q at 4; a second at distance 1 and width 6 stands at 5 and
      // leaves q at 5 + 4 + 6 = 15. A density of 0.25 adds sqrt(4) = 2.
      if (item.distanceMode == kDistanceBounds)
      {
        q += w;
        if (!std::isnan(side.footprints[i]))
        {
          w = side.footprints[i];
          q += w;
        }
      }
      else if (item.distanceMode == kDistanceDensity && std::fabs(item.density) > kDensityThreshold)
        q += std::sqrt(1.0 / item.density);
      gp_Pnt p;
      gp_Vec t;
      curve->D1(u, p, t);
      double a = 0.0;
      // A zero tangent cannot be normalised; the direction then stays 0.
      if (t.Magnitude() > 0.0)
      {
        t.Normalize();
        a = kvnOCTools::normalizzeDevAng0_2PI(kvnOCTools::calcAbsAngle(p, p.Translated(t)));
      }
      a = orientedTurn(a, item.orientation) - item.angle;
      FillPlacement placement;
      placement.itemIndex = index;
      placement.blockRecordId = side.blocks[i];
      // The rotation applies first, about the block's own origin, and then the move to the point;
      // the other order would swing the block around the world origin.
      placement.transform = OdGeMatrix3d::translation(OdGeVector3d(p.X(), p.Y(), p.Z())) * turned.rotation(a);
      out.push_back(placement);
    }
  }
  return LinearSideResult::kPlaced;
}
