#ifndef OD_GE_CURVE_T_H
#define OD_GE_CURVE_T_H

// What the 2d and 3d curves share, written once over their point and vector
// types (not installed API).
#include "OdGeGbl.h"
#include "OdGeInterval.h"
#include "OdGeMathPrivate.h"
#include "OdGeTol.h"

#include <algorithm>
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

  // The parameter of the closest point to point of a circular arc about
  // center, x and y its unit axes, over the angles [s, e].
  template <class Arc, class Point, class Vector>
  double arcParamOf(const Arc& arc, const Point& center, const Vector& x, const Vector& y, double s, double e,
    const Point& point)
  {
    const Vector w = point - center;
    const double px = w.dotProduct(x), py = w.dotProduct(y);
    if (px == 0.0 && py == 0.0)
      return s;
    return closestAngle(std::atan2(py, px), s, e, [&arc](double t) { return arc.evalPoint(t); }, point);
  }

  // A line's or ray's base point and unit direction.
  template <class Point, class Vector>
  void setPointAndDirection(Point& base, Vector& direction, const Point& point, const Vector& vect)
  {
    base = point;
    direction = vect.normal(OdGeContext::gZeroTol);
  }

  // The end angle moved by whole turns so that it is not below the start.
  inline double endNotBelowStart(double startAng, double endAng)
  {
    if (endAng < startAng)
      endAng += OdGeMath::k2Pi * std::ceil((startAng - endAng) / OdGeMath::k2Pi);
    return endAng;
  }

  // Whether a circle passes through p1, p1 + a and p1 + b: false, with the
  // status kLinearlyDependentArg1Arg2Arg3, when the length of a x b is
  // negligible against theirs.
  template <class Vector>
  bool spanCircle(const Vector& a, const Vector& b, double crossLength, OdGeError& status)
  {
    const double scale = std::max(a.lengthSqrd(), b.lengthSqrd());
    if (scale <= 0.0 || crossLength <= 1.e-12 * scale)
    {
      status = OdGe::kLinearlyDependentArg1Arg2Arg3;
      return false;
    }
    return true;
  }

  // An arc through three points; an error reported where they are in line.
  template <class Arc, class Point>
  Arc& setThroughPoints(Arc& arc, const Point& startPoint, const Point& point, const Point& endPoint)
  {
    OdGeError status = OdGe::kOk;
    arc.set(startPoint, point, endPoint, status);
    if (status != OdGe::kOk)
      odgeReportError(eInvalidInput);
    return arc;
  }

  // An arc's angles set from a bounded interval; false for an unbounded one.
  template <class Arc>
  bool setAngleInterval(Arc& arc, const OdGeInterval& range)
  {
    if (!range.isBounded())
      return false;
    arc.setAngles(range.lowerBound(), range.upperBound());
    return true;
  }

  // The angles [start, end] go once round, within the vector tolerance.
  inline bool wholeTurn(double start, double end, const OdGeTol& tol)
  {
    return end - start >= OdGeMath::k2Pi - tol.equalVector();
  }

  // The angles of an arc whose sense is turned round (t becomes -t), the
  // start brought into [0, 2 pi).
  inline void reverseAngles(double& start, double& end)
  {
    const double s = -end, e = -start;
    const double shift = OdGeMath::normalizeAngle(s) - s;
    start = s + shift;
    end = e + shift;
  }

  // A closed arc's period, a whole turn; false for an open one.
  template <class Arc>
  bool arcPeriod(const Arc& arc, double& period)
  {
    if (!arc.isClosed())
      return false;
    period = OdGeMath::k2Pi;
    return true;
  }

  // Moves a circle's center, its unit axis x and its radius to their images
  // under xfm; X and Y are the images of its radii along x and y. Where those
  // are not of one length and perpendicular (the image is no circle), the
  // error is reported and the circle left as it was.
  template <class Matrix, class Point, class Vector>
  bool moveCircle(const Matrix& xfm, Point& center, Vector& x, const Vector& y, double& radius, Vector& X, Vector& Y)
  {
    const Point c = xfm * center;
    X = (xfm * (center + x * radius)) - c;
    Y = (xfm * (center + y * radius)) - c;
    const double lx = X.length(), ly = Y.length();
    const double scale = std::max(lx, ly);
    if (scale <= 0.0 || std::fabs(lx - ly) > 1.e-9 * scale || std::fabs(X.dotProduct(Y)) > 1.e-9 * scale * scale)
    {
      odgeReportError(eInvalidInput);
      return false;
    }
    center = c;
    radius = lx;
    x = X / lx;
    return true;
  }
}

#endif
