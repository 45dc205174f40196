#include "OdGeCurve3d.h"
#include "OdGeMathPrivate.h"

#include <cmath>
#include <algorithm>
#include <vector>

namespace
{
  // 5-point Gauss-Legendre nodes and weights on [-1, 1].
  const double kGaussX[5] = { -0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831, 0.9061798459386640 };
  const double kGaussW[5] = { 0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
    0.2369268850561891 };

  double speed(const OdGeCurve3d& curve, double t)
  {
    OdGeVector3dArray d;
    curve.evalPoint(t, 1, d);
    return d[0].length();
  }

  double gaussLength(const OdGeCurve3d& curve, double a, double b)
  {
    const double h = 0.5 * (b - a), m = 0.5 * (a + b);
    double s = 0.0;
    for (int i = 0; i < 5; ++i)
      s += kGaussW[i] * speed(curve, m + h * kGaussX[i]);
    return s * h;
  }

  double adaptiveLength(const OdGeCurve3d& curve, double a, double b, double whole, double tol, int depth)
  {
    const double m = 0.5 * (a + b);
    const double left = gaussLength(curve, a, m), right = gaussLength(curve, m, b);
    if (depth <= 0 || std::fabs(left + right - whole) <= tol)
      return left + right;
    return adaptiveLength(curve, a, m, left, tol * 0.5, depth - 1)
      + adaptiveLength(curve, m, b, right, tol * 0.5, depth - 1);
  }

  double distToChord(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b)
  {
    const OdGeVector3d ab = b - a;
    const double len2 = ab.lengthSqrd();
    if (len2 <= 0.0)
      return p.distanceTo(a);
    const double t = OdGeMath::clamp((p - a).dotProduct(ab) / len2, 0.0, 1.0);
    return p.distanceTo(a + ab * t);
  }
}

void OdGeCurve3d::getInterval(OdGeInterval& range, OdGePoint3d& startPoint, OdGePoint3d& endPoint) const
{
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
  if (samples < 2)
    samples = 2;
  if (!(upper > lower))
    return lower;
  const double step = (upper - lower) / samples;
  std::vector<double> dist(samples + 1);
  for (int i = 0; i <= samples; ++i)
    dist[i] = evalPoint(i == samples ? upper : lower + step * i).distSqrd(point);

  double bestParam = lower, bestDist = dist[0];
  for (int i = 0; i <= samples; ++i)
  {
    const bool localMin = (i == 0 || dist[i] <= dist[i - 1]) && (i == samples || dist[i] <= dist[i + 1]);
    if (!localMin)
      continue;
    // Golden-section search in the bracket around the sample, then Newton
    // steps on f(t) = C'(t).(C(t) - P) to polish.
    double a = std::max(lower, lower + step * (i - 1)), b = std::min(upper, lower + step * (i + 1));
    const double g = 0.6180339887498949;
    double c = b - g * (b - a), d = a + g * (b - a);
    double fc = evalPoint(c).distSqrd(point), fd = evalPoint(d).distSqrd(point);
    for (int k = 0; k < 80 && (b - a) > 1.e-15 * (1.0 + std::fabs(a)); ++k)
    {
      if (fc < fd)
      {
        b = d; d = c; fd = fc;
        c = b - g * (b - a);
        fc = evalPoint(c).distSqrd(point);
      }
      else
      {
        a = c; c = d; fc = fd;
        d = a + g * (b - a);
        fd = evalPoint(d).distSqrd(point);
      }
    }
    double t = 0.5 * (a + b);
    // Near the minimum the squared distance is too flat to compare in
    // floating point; the Newton steps are judged by the gradient instead.
    OdGeVector3dArray der;
    OdGePoint3d p = evalPoint(t, 2, der);
    double f = der[0].dotProduct(p - point);
    for (int k = 0; k < 8 && f != 0.0; ++k)
    {
      const double fp = der[1].dotProduct(p - point) + der[0].lengthSqrd();
      if (!(fp > 0.0))
        break;
      const double tn = OdGeMath::clamp(t - f / fp, lower, upper);
      OdGeVector3dArray dn;
      const OdGePoint3d pn = evalPoint(tn, 2, dn);
      const double fn = dn[0].dotProduct(pn - point);
      if (!(std::fabs(fn) < std::fabs(f)) || std::fabs(tn - t) > 2.0 * step)
        break;
      t = tn;
      p = pn;
      f = fn;
      der = dn;
    }
    double ft = p.distSqrd(point);
    for (double end : { lower, upper })
    {
      if ((end == lower && i == 0) || (end == upper && i == samples))
      {
        const double fe = evalPoint(end).distSqrd(point);
        if (fe < ft)
        {
          t = end;
          ft = fe;
        }
      }
    }
    if (ft <= bestDist)
    {
      bestDist = ft;
      bestParam = t;
    }
  }
  return bestParam;
}

double OdGeCurve3d::paramOf(const OdGePoint3d& point, const OdGeTol&) const
{
  const OdGeInterval range = interval();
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
  param = t;
  return true;
}

bool OdGeCurve3d::isOn(double param, const OdGeTol&) const
{
  return interval().contains(param);
}

bool OdGeCurve3d::hasStartPoint(OdGePoint3d& startPoint) const
{
  const OdGeInterval range = interval();
  if (!range.isBoundedBelow())
    return false;
  startPoint = evalPoint(range.lowerBound());
  return true;
}

bool OdGeCurve3d::hasEndPoint(OdGePoint3d& endPoint) const
{
  const OdGeInterval range = interval();
  if (!range.isBoundedAbove())
    return false;
  endPoint = evalPoint(range.upperBound());
  return true;
}

bool OdGeCurve3d::isClosed(const OdGeTol& tol) const
{
  OdGePoint3d s, e;
  return hasStartPoint(s) && hasEndPoint(e) && s.isEqualTo(e, tol);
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
  if (!(toParam > fromParam))
    return 0.0;
  const int spans = std::max(1, numericSpans() / 4);
  const double step = (toParam - fromParam) / spans;
  const double eps = std::max(tol, 1.e-15) / spans;
  double total = 0.0;
  for (int i = 0; i < spans; ++i)
  {
    const double a = fromParam + step * i, b = (i + 1 == spans) ? toParam : a + step;
    total += adaptiveLength(*this, a, b, gaussLength(*this, a, b), eps, 30);
  }
  return total;
}

double OdGeCurve3d::length(double tol) const
{
  const OdGeInterval range = interval();
  if (!range.isBounded())
    return -1.0;
  return length(range.lowerBound(), range.upperBound(), tol);
}

double OdGeCurve3d::paramAtLength(double datumParam, double len, bool posParamDir, double tol) const
{
  const OdGeInterval range = interval();
  const double sign = posParamDir ? 1.0 : -1.0;
  double limit;
  if (posParamDir)
    limit = range.isBoundedAbove() ? range.upperBound() : datumParam + 1.e6;
  else
    limit = range.isBoundedBelow() ? range.lowerBound() : datumParam - 1.e6;
  if (len <= 0.0)
    return datumParam;
  const double total = length(datumParam, limit, tol);
  if (len >= total)
    return limit;
  // Safeguarded Newton on L(t) - len between datum and limit.
  double lo = datumParam, hi = limit;
  double t = datumParam + (limit - datumParam) * (len / total);
  for (int k = 0; k < 60; ++k)
  {
    const double l = length(datumParam, t, tol * 0.1);
    const double err = l - len;
    if (std::fabs(err) <= tol)
      break;
    if (err > 0.0)
      hi = t;
    else
      lo = t;
    const double v = speed(*this, t);
    double tn = v > 0.0 ? t - sign * err / v : 0.5 * (lo + hi);
    if ((tn - lo) * (tn - hi) > 0.0)
      tn = 0.5 * (lo + hi);
    t = tn;
  }
  return t;
}

OdGePoint3d OdGeCurve3d::midPoint(double tol) const
{
  const OdGeInterval range = interval();
  if (!range.isBounded())
    return evalPoint(range.element());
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
  while (maxDepth < 20 && (static_cast<long long>(spans) << (maxDepth + 1)) <= kMaxSamplePoints)
    ++maxDepth;
  emit(fromParam, evalPoint(fromParam));
  std::vector<Span> stack;
  for (int i = spans - 1; i >= 0; --i)
  {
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
    if (s.depth >= maxDepth || distToChord(pm, s.pa, s.pb) <= approxEps)
    {
      emit(s.b, s.pb);
      continue;
    }
    stack.push_back({ m, s.b, pm, s.pb, s.depth + 1 });
    stack.push_back({ s.a, m, s.pa, pm, s.depth + 1 });
  }
}
