#ifndef OD_GE_CURVE_NUMERIC_H
#define OD_GE_CURVE_NUMERIC_H

// Numerical searches shared by the curves of the plane and of space (not
// installed API). Curve is OdGeCurve2d or OdGeCurve3d, Tr its space traits.
#include "OdGeMathPrivate.h"
#include "OdGeSpaceTraits.h"
#include "OdGeInterval.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace OdGeNumeric
{
  template <class Tr>
  double speed(const typename Tr::Curve& curve, double t)
  {
    typename Tr::VectorArray d;
    curve.evalPoint(t, 1, d);
    return d[0].length();
  }

  // Parameter of the point nearest to point over [lower, upper]: samples
  // spans, a golden-section search around every local minimum, then Newton
  // steps on C'(t).(C(t) - P).
  template <class Tr>
  double closestParam(const typename Tr::Curve& curve, const typename Tr::Point& point, double lower, double upper,
    int samples)
  {
    typedef typename Tr::Point Point;
    typedef typename Tr::VectorArray VectorArray;
    if (samples < 2)
      samples = 2;
    if (!(upper > lower))
      return lower;
    const double step = (upper - lower) / samples;
    std::vector<double> dist(samples + 1);
    for (int i = 0; i <= samples; ++i)
      dist[i] = (curve.evalPoint(i == samples ? upper : lower + step * i) - point).lengthSqrd();

    double bestParam = lower, bestDist = dist[0];
    for (int i = 0; i <= samples; ++i)
    {
      const bool localMin = (i == 0 || dist[i] <= dist[i - 1]) && (i == samples || dist[i] <= dist[i + 1]);
      if (!localMin)
        continue;
      auto sq = [&](double t) { return (curve.evalPoint(t) - point).lengthSqrd(); };
      double a = std::max(lower, lower + step * (i - 1)), b = std::min(upper, lower + step * (i + 1));
      const double g = 0.6180339887498949;
      double c = b - g * (b - a), d = a + g * (b - a);
      double fc = sq(c), fd = sq(d);
      for (int k = 0; k < 80 && (b - a) > 1.e-15 * (1.0 + std::fabs(a)); ++k)
      {
        if (fc < fd)
        {
          b = d; d = c; fd = fc;
          c = b - g * (b - a);
          fc = sq(c);
        }
        else
        {
          a = c; c = d; fc = fd;
          d = a + g * (b - a);
          fd = sq(d);
        }
      }
      double t = 0.5 * (a + b);
      // Near the minimum the squared distance is too flat to compare in
      // floating point; the Newton steps are judged by the gradient instead.
      VectorArray der;
      Point p = curve.evalPoint(t, 2, der);
      double f = der[0].dotProduct(p - point);
      for (int k = 0; k < 8 && f != 0.0; ++k)
      {
        const double fp = der[1].dotProduct(p - point) + der[0].lengthSqrd();
        if (!(fp > 0.0))
          break;
        const double tn = OdGeMath::clamp(t - f / fp, lower, upper);
        VectorArray dn;
        const Point pn = curve.evalPoint(tn, 2, dn);
        const double fn = dn[0].dotProduct(pn - point);
        if (!(std::fabs(fn) < std::fabs(f)) || std::fabs(tn - t) > 2.0 * step)
          break;
        t = tn;
        p = pn;
        f = fn;
        der = dn;
      }
      double ft = (p - point).lengthSqrd();
      for (double end : { lower, upper })
      {
        if ((end == lower && i == 0) || (end == upper && i == samples))
        {
          const double fe = sq(end);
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

  // Parameter at arc length len from datumParam, forwards or backwards;
  // the curve's end when the length runs past it.
  template <class Tr>
  double paramAtLength(const typename Tr::Curve& curve, double datumParam, double len, bool posParamDir, double tol)
  {
    const OdGeInterval range = curve.interval();
    const double sign = posParamDir ? 1.0 : -1.0;
    double limit;
    if (posParamDir)
      limit = range.isBoundedAbove() ? range.upperBound() : datumParam + 1.e6;
    else
      limit = range.isBoundedBelow() ? range.lowerBound() : datumParam - 1.e6;
    if (len <= 0.0)
      return datumParam;
    const double total = curve.length(datumParam, limit, tol);
    if (len >= total)
      return limit;
    // Safeguarded Newton on L(t) - len between datum and limit.
    double lo = datumParam, hi = limit;
    double t = datumParam + (limit - datumParam) * (len / total);
    for (int k = 0; k < 60; ++k)
    {
      const double l = curve.length(datumParam, t, tol * 0.1);
      const double err = l - len;
      if (std::fabs(err) <= tol)
        break;
      if (err > 0.0)
        hi = t;
      else
        lo = t;
      const double v = speed<Tr>(curve, t);
      double tn = v > 0.0 ? t - sign * err / v : 0.5 * (lo + hi);
      if ((tn - lo) * (tn - hi) > 0.0)
        tn = 0.5 * (lo + hi);
      // A step below the parameter's resolution: the length cannot get closer
      // (a curve far from the origin resolves its length only so finely).
      const bool still = std::fabs(tn - t) <= 4.0 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::fabs(t));
      t = tn;
      if (still)
        break;
    }
    return t;
  }
}

#endif
