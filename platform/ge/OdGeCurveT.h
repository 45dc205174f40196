#ifndef OD_GE_CURVE_T_H
#define OD_GE_CURVE_T_H

// What the 2d and 3d curves share, written once over their point and vector
// types (not installed API).
#include "OdGeInterval.h"
#include "OdGeMathPrivate.h"
#include "OdGeTol.h"

#include <cmath>

namespace OdGeCurveT
{
  // t brought into the interval's bounds, where it has them.
  inline double clampToRange(const OdGeInterval& range, double t)
  {
    if (range.isBoundedBelow() && t < range.lowerBound())
      t = range.lowerBound();
    if (range.isBoundedAbove() && t > range.upperBound())
      t = range.upperBound();
    return t;
  }

  // The parameter lies in the interval, widened by the point tolerance
  // converted to parameter units.
  inline bool paramInRange(const OdGeInterval& range, double t, double paramTol)
  {
    if (range.isBoundedBelow() && t < range.lowerBound() - paramTol)
      return false;
    if (range.isBoundedAbove() && t > range.upperBound() + paramTol)
      return false;
    return true;
  }

  // The point at the curve's lower (upper) bound; false when it has none.
  template <class Curve, class Point>
  bool startPoint(const Curve& curve, Point& point)
  {
    const OdGeInterval range = curve.interval();
    if (!range.isBoundedBelow())
      return false;
    point = curve.evalPoint(range.lowerBound());
    return true;
  }
  template <class Curve, class Point>
  bool endPoint(const Curve& curve, Point& point)
  {
    const OdGeInterval range = curve.interval();
    if (!range.isBoundedAbove())
      return false;
    point = curve.evalPoint(range.upperBound());
    return true;
  }
  // Both ends exist and meet.
  template <class Point, class Curve>
  bool closed(const Curve& curve, const OdGeTol& tol)
  {
    Point s, e;
    return curve.hasStartPoint(s) && curve.hasEndPoint(e) && s.isEqualTo(e, tol);
  }

  // A line's derivatives: its vector, then zero vectors.
  template <class Vector, class Array>
  void lineDerivatives(const Vector& vector, int numDeriv, Array& derivatives)
  {
    derivatives.resize(numDeriv > 0 ? numDeriv : 0);
    for (int i = 0; i < numDeriv; ++i)
      derivatives[i] = (i == 0) ? vector : Vector::kIdentity;
  }
  // The parameter of the foot of point on the line origin + t * vector, in its interval.
  template <class Point, class Vector>
  double lineParamOf(const OdGeInterval& range, const Point& origin, const Vector& vector, const Point& point)
  {
    const double len2 = vector.lengthSqrd();
    if (len2 <= 0.0)
      return clampToRange(range, 0.0);
    return clampToRange(range, (point - origin).dotProduct(vector) / len2);
  }

  // A circular arc's derivatives at param, x and y its unit axes: each a
  // quarter turn further round.
  template <class Vector, class Array>
  void arcDerivatives(const Vector& x, const Vector& y, double radius, double param, int numDeriv, Array& derivatives)
  {
    derivatives.resize(numDeriv > 0 ? numDeriv : 0);
    for (int k = 1; k <= numDeriv; ++k)
    {
      const double a = param + k * OdGeMath::kHalfPi;
      derivatives[k - 1] = (x * std::cos(a) + y * std::sin(a)) * radius;
    }
  }

  // The parameter of the closest point of an angular interval [s, e] to
  // the direction angle theta (any value), given as a point test.
  template <class EvalFn, class Point>
  double closestAngle(double theta, double s, double e, EvalFn eval, const Point& point)
  {
    const double t = s + OdGeMath::normalizeAngle(theta - s);
    if (t <= e)
      return t;
    return eval(s).distanceTo(point) <= eval(e).distanceTo(point) ? s : e;
  }
}

#endif
