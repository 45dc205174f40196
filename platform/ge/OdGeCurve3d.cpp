/*
 * Supplies numerical defaults that rest on little more than a curve's interval and its evalPoint:
 * closest parameter, arc length, parameter at a length and sample points. The point queries form a
 * chain: distanceTo evaluates closestPointTo, which evaluates paramOf, which passes the search to
 * OdGeNumeric. midPoint likewise joins length with paramAtLength. The links are mostly virtual, so
 * a curve that overrides one with an exact formula changes the results built on it too.
 * numericSpans sets how coarsely search, length and adaptive sampling start.
 */
#include "OdGeCurve3d.h"
#include "OdGeCurveT.h"
#include "OdGeMathPrivate.h"
#include "OdGeCurveNumeric.h"
#include "OdGeSpaceTraits.h"

#include <cmath>
#include <algorithm>
#include <vector>

namespace
{
  // 5-point Gauss-Legendre nodes and weights on [-1, 1].
  const double kGaussX[5] = { -0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831, 0.9061798459386640 };
  // The weights add up to 2, the width of [-1, 1], so scaling the sum by half the width of [a, b]
  // gives the length.
  const double kGaussW[5] = { 0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
    0.2369268850561891 };

  // Integrates the speed |C'(t)| over [a, b]. The rule is exact where the speed is a polynomial of
  // degree 9 or less, as on a line, where it is constant.
  double gaussLength(const OdGeCurve3d& curve, double a, double b)
  {
    const double h = 0.5 * (b - a), m = 0.5 * (a + b);
    double s = 0.0;
    for (int i = 0; i < 5; ++i)
      s += kGaussW[i] * OdGeNumeric::speed<OdGeSpace3d>(curve, m + h * kGaussX[i]);
    return s * h;
  }

  // Halves [a, b] until the two halves agree with the whole within tol, at
  // most depth times deep and splits times in all (shared by the caller's spans).
  double adaptiveLength(const OdGeCurve3d& curve, double a, double b, double whole, double tol, int depth,
    int& splits)
  {
    const double m = 0.5 * (a + b);
    const double left = gaussLength(curve, a, m), right = gaussLength(curve, m, b);
    // Even when the depth or the budget runs out, the sum of the halves is returned, the finer of
    // the two estimates. A NaN never passes the tolerance test, so these two limits are what ends
    // the recursion then.
    if (depth <= 0 || splits <= 0 || std::fabs(left + right - whole) <= tol)
      return left + right;
    --splits;
    // Each half gets half the tolerance, so the errors allowed to the parts add up to tol. left
    // and right go along as the new wholes, which saves integrating them again.
    return adaptiveLength(curve, a, m, left, tol * 0.5, depth - 1, splits)
      + adaptiveLength(curve, m, b, right, tol * 0.5, depth - 1, splits);
  }

  double distToChord(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b)
  {
    const OdGeVector3d ab = b - a;
    const double len2 = ab.lengthSqrd();
    // A chord of no length, as on a span that closes on itself, has no direction to project on.
    if (len2 <= 0.0)
      return p.distanceTo(a);
    // The clamp measures to the segment, not its line: with a chord from x = 0 to x = 10, a point
    // at x = 12 gives t = 1.2, cut to 1, and a distance of 2 instead of 0.
    const double t = OdGeMath::clamp((p - a).dotProduct(ab) / len2, 0.0, 1.0);
    return p.distanceTo(a + ab * t);
  }
}

void OdGeCurve3d::getInterval(OdGeInterval& range, OdGePoint3d& startPoint, OdGePoint3d& endPoint) const
{
  // An end point is written only where the interval has that bound; otherwise the caller's value
  // stays as it was.
  range = interval();
  if (range.isBoundedBelow())
    startPoint = evalPoint(range.lowerBound());
  if (range.isBoundedAbove())
    endPoint = evalPoint(range.upperBound());
}

bool OdGeCurve3d::setInterval(const OdGeInterval&)
{
  return false;
}

double OdGeCurve3d::closestParamNumeric(const OdGePoint3d& point, double lower, double upper, int samples) const
{
  return OdGeNumeric::closestParam<OdGeSpace3d>(*this, point, lower, upper, samples);
}

double OdGeCurve3d::paramOf(const OdGePoint3d& point, const OdGeTol&) const
{
  const OdGeInterval range = interval();
  // An open side is searched only as far as parameter 1e6 from zero, since the search needs a
  // finite range to divide into spans.
  const double lower = range.isBoundedBelow() ? range.lowerBound() : -1.e6;
  const double upper = range.isBoundedAbove() ? range.upperBound() : 1.e6;
  return closestParamNumeric(point, lower, upper, numericSpans());
}

OdGePoint3d OdGeCurve3d::closestPointTo(const OdGePoint3d& point, const OdGeTol& tol) const
{
  return evalPoint(paramOf(point, tol));
}

double OdGeCurve3d::distanceTo(const OdGePoint3d& point, const OdGeTol& tol) const
{
  return closestPointTo(point, tol).distanceTo(point);
}

bool OdGeCurve3d::isOn(const OdGePoint3d& point, const OdGeTol& tol) const
{
  return distanceTo(point, tol) <= tol.equalPoint();
}

bool OdGeCurve3d::isOn(const OdGePoint3d& point, double& param, const OdGeTol& tol) const
{
  const double t = paramOf(point, tol);
  if (evalPoint(t).distanceTo(point) > tol.equalPoint())
    return false;
  // Written only on success, so the caller's param keeps its value when the point is off the
  // curve.
  param = t;
  return true;
}

bool OdGeCurve3d::isOn(double param, const OdGeTol&) const
{
  return interval().contains(param);
}

bool OdGeCurve3d::hasStartPoint(OdGePoint3d& startPoint) const
{
  return OdGeCurveT::startPoint(*this, startPoint);
}

bool OdGeCurve3d::hasEndPoint(OdGePoint3d& endPoint) const
{
  return OdGeCurveT::endPoint(*this, endPoint);
}

bool OdGeCurve3d::isClosed(const OdGeTol& tol) const
{
  // Works through the virtual hasStartPoint and hasEndPoint, so a curve unbounded on either side
  // is not closed.
  return OdGeCurveT::closed<OdGePoint3d>(*this, tol);
}

bool OdGeCurve3d::isPeriodic(double&) const
{
  return false;
}

bool OdGeCurve3d::isLinear(const OdGeTol&) const
{
  return false;
}

double OdGeCurve3d::length(double fromParam, double toParam, double tol) const
{
  if (fromParam > toParam)
    std::swap(fromParam, toParam);
  // Written as a negation so that a NaN parameter also ends here with 0.
  if (!(toParam > fromParam))
    return 0.0;
  // The default of 32 gives 8 spans; the maximum keeps a small numericSpans from giving none.
  const int spans = std::max(1, numericSpans() / 4);
  const double step = (toParam - fromParam) / spans;
  std::vector<double> first(static_cast<size_t>(spans));
  double estimate = 0.0, reach = 0.0;
  // The first pass must finish before any refining, because the tolerance depends on the whole
  // length and on the largest coordinate. Coordinates near 1e6 raise it to at least 1e-6, or
  // 1.25e-7 for each of 8 spans.
  for (int i = 0; i < spans; ++i)
  {
    const double a = fromParam + step * i, b = (i + 1 == spans) ? toParam : a + step;
    first[static_cast<size_t>(i)] = gaussLength(*this, a, b);
    estimate += first[static_cast<size_t>(i)];
    const OdGePoint3d p = evalPoint(a);
    reach = std::max({reach, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  }
  // The tolerance is absolute, but never finer than 1e-13 of the length nor
  // than 1e-12 of the coordinates: a long curve in small units, or a short
  // one far from the origin (survey coordinates), has derivatives that carry
  // the rounding of its coordinates and would refine far below what it can
  // resolve. The splits are bounded besides, whatever the curve.
  const double eps = std::max({tol, 1.e-15, 1.e-13 * std::fabs(estimate), 1.e-12 * reach}) / spans;
  // One budget for all the spans together: 1536 splits when there are 8.
  int splits = 64 * spans + 1024;
  double total = 0.0;
  for (int i = 0; i < spans; ++i)
  {
    const double a = fromParam + step * i, b = (i + 1 == spans) ? toParam : a + step;
    total += adaptiveLength(*this, a, b, first[static_cast<size_t>(i)], eps, 30, splits);
  }
  return total;
}

double OdGeCurve3d::length(double tol) const
{
  const OdGeInterval range = interval();
  // No real length is negative, so -1 marks an unbounded curve.
  if (!range.isBounded())
    return -1.0;
  return length(range.lowerBound(), range.upperBound(), tol);
}

double OdGeCurve3d::paramAtLength(double datumParam, double len, bool posParamDir, double tol) const
{
  return OdGeNumeric::paramAtLength<OdGeSpace3d>(*this, datumParam, len, posParamDir, tol);
}

OdGePoint3d OdGeCurve3d::midPoint(double tol) const
{
  const OdGeInterval range = interval();
  if (!range.isBounded())
    return evalPoint(range.element());
  // The tolerance follows the curve's size: a length of 10 caps it at 1.1e-8. The half length and
  // the search for its parameter share it, so they agree.
  const double tolLen = std::min(tol, 1.e-9 * (1.0 + length(1.e-9)));
  const double half = 0.5 * length(range.lowerBound(), range.upperBound(), tolLen);
  return evalPoint(paramAtLength(range.lowerBound(), half, true, tolLen));
}

void OdGeCurve3d::getSamplePoints(int numSample, OdGePoint3dArray& pointArray) const
{
  pointArray.clear();
  const OdGeInterval range = interval();
  if (!range.isBounded())
    return;
  // One sample would divide by zero in the step below.
  if (numSample < 2)
    numSample = 2;
  const double lower = range.lowerBound(), upper = range.upperBound();
  const double step = (upper - lower) / (numSample - 1);
  pointArray.reserve(numSample);
  for (int i = 0; i < numSample; ++i)
    pointArray.append(evalPoint(i + 1 == numSample ? upper : lower + step * i));
}

void OdGeCurve3d::getSamplePoints(double fromParam, double toParam, double approxEps,
  OdGePoint3dArray& pointArray, OdGeDoubleArray& paramArray) const
{
  pointArray.clear();
  paramArray.clear();
  appendSamplePoints(fromParam, toParam, approxEps, pointArray, &paramArray);
}

void OdGeCurve3d::appendSamplePoints(double fromParam, double toParam, double approxEps,
  OdGePoint3dArray& pointArray, OdGeDoubleArray* pParamArray) const
{
  if (approxEps <= 0.0)
    approxEps = OdGeContext::gTol.equalPoint();
  struct Span { double a, b; OdGePoint3d pa, pb; int depth; };
  // At least two spans, so the whole range is not judged by a single midpoint, where an S-shaped
  // curve may cross its own chord.
  const int spans = std::max(2, numericSpans() / 4);
  const double step = (toParam - fromParam) / spans;
  auto emit = [&](double t, const OdGePoint3d& p) {
    pointArray.append(p);
    if (pParamArray)
      pParamArray->append(t);
  };
  // At most about kMaxSamplePoints points for the whole curve: a curve that
  // never gets flat enough (huge or broken coordinates) costs no more than that.
  const int kMaxSamplePoints = 1 << 15;
  int maxDepth = 0;
  // Each level can double the spans: 8 of them allow a depth of 12, since 8 * 4096 = 32768. The
  // wide type keeps the shift from overflowing.
  while (maxDepth < 20 && (static_cast<long long>(spans) << (maxDepth + 1)) <= kMaxSamplePoints)
    ++maxDepth;
  // The start is emitted once here, and each finished span then adds only its end, so neighbours
  // do not repeat their common point.
  emit(fromParam, evalPoint(fromParam));
  std::vector<Span> stack;
  for (int i = spans - 1; i >= 0; --i)
  {
    // Computed just like the next span's a, so neighbours share the same parameter. A negative
    // step works as well and gives the points in reverse order.
    const double a = fromParam + step * i, b = (i + 1 == spans) ? toParam : fromParam + step * (i + 1);
    stack.push_back({ a, b, evalPoint(a), evalPoint(b), 0 });
  }
  // Depth-first, right half pushed first, so points come out in order.
  while (!stack.empty())
  {
    const Span s = stack.back();
    stack.pop_back();
    const double m = 0.5 * (s.a + s.b);
    const OdGePoint3d pm = evalPoint(m);
    // Only the midpoint is tested. On a full circle of radius 10 cut into 8 spans it lies 0.76 off
    // the chord, then 0.19, then 0.048, so an approxEps of 0.1 stops at depth 2 with 33 points.
    if (s.depth >= maxDepth || distToChord(pm, s.pa, s.pb) <= approxEps)
    {
      emit(s.b, s.pb);
      continue;
    }
    stack.push_back({ m, s.b, pm, s.pb, s.depth + 1 });
    stack.push_back({ s.a, m, s.pa, pm, s.depth + 1 });
  }
}
