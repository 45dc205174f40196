/*
 * Supplies the plane curves: numeric defaults for a general curve, then closed forms for lines,
 * segments and arcs. The defaults need little more than interval and evalPoint from a derived
 * class; closest point, distance and the on-curve test all go back to paramOf, so overriding that
 * one method changes the others. Linear entities share a point and a vector, where the vector's
 * length sets the scale of the parameter. Arcs share a reference vector and a sense flag, which
 * perp turns into the second axis.
 */
#include "OdGeCurve2d.h"
#include "OdGeLinearEnt2d.h"
#include "OdGeLine2d.h"
#include "OdGeLineSeg2d.h"
#include "OdGeCircArc2d.h"
#include "OdGeMatrix2d.h"
#include "OdGeMathPrivate.h"
#include "OdGeCurveT.h"
#include "OdGeCurveNumeric.h"

#include <cmath>
#include <algorithm>

const OdGeLine2d OdGeLine2d::kXAxis(OdGePoint2d::kOrigin, OdGeVector2d::kXAxis);
const OdGeLine2d OdGeLine2d::kYAxis(OdGePoint2d::kOrigin, OdGeVector2d::kYAxis);

namespace
{
  using OdGeCurveT::clampToRange;
  using OdGeCurveT::paramInRange;
}

// ----------------------------------------------------------------- OdGeCurve2d

bool OdGeCurve2d::setInterval(const OdGeInterval&)
{
  // A curve that does not override this cannot be narrowed.
  return false;
}

double OdGeCurve2d::paramOf(const OdGePoint2d& point, const OdGeTol&) const
{
  // Dense sampling, then golden-section search around the best sample.
  const OdGeInterval range = interval();
  // An open end is replaced by a far finite bound so that the sampling has a range to divide.
  const double lower = range.isBoundedBelow() ? range.lowerBound() : -1.e6;
  const double upper = range.isBoundedAbove() ? range.upperBound() : 1.e6;
  const int samples = 64;
  const double step = (upper - lower) / samples;
  int best = 0;
  double bestDist = evalPoint(lower).distanceTo(point);
  for (int i = 1; i <= samples; ++i)
  {
    const double d = evalPoint(lower + step * i).distanceTo(point);
    if (d < bestDist)
    {
      bestDist = d;
      best = i;
    }
  }
  // The nearest point is looked for between the neighbours of the best sample, cut to the range.
  // With range 0 to 64 the step is 1, so best = 10 gives 9 to 11 and best = 0 gives 0 to 1.
  double a = std::max(lower, lower + step * (best - 1)), b = std::min(upper, lower + step * (best + 1));
  const double g = 0.6180339887498949;
  // The width shrinks by the factor g in each round, and the relative limit ends the loop near the
  // resolution of a double; the count of 100 guards against a width that rounding keeps from
  // shrinking further.
  for (int k = 0; k < 100 && (b - a) > 1.e-15 * (1.0 + std::fabs(a)); ++k)
  {
    // Since g is above one half, c lies below d. The end beyond the worse of the two points is
    // dropped, which finds the minimum if the distance has a single dip in the bracket.
    const double c = b - g * (b - a), d = a + g * (b - a);
    if (evalPoint(c).distanceTo(point) < evalPoint(d).distanceTo(point))
      b = d;
    else
      a = c;
  }
  return 0.5 * (a + b);
}

double OdGeCurve2d::closestParamNumeric(const OdGePoint2d& point, double lower, double upper, int samples) const
{
  return OdGeNumeric::closestParam<OdGeSpace2d>(*this, point, lower, upper, samples);
}

double OdGeCurve2d::paramAtLength(double datumParam, double len, bool posParamDir, double tol) const
{
  return OdGeNumeric::paramAtLength<OdGeSpace2d>(*this, datumParam, len, posParamDir, tol);
}

bool OdGeCurve2d::isPeriodic(double&) const
{
  // The period argument is left unwritten.
  return false;
}

OdGePoint2d OdGeCurve2d::closestPointTo(const OdGePoint2d& point, const OdGeTol& tol) const
{
  return evalPoint(paramOf(point, tol));
}

double OdGeCurve2d::distanceTo(const OdGePoint2d& point, const OdGeTol& tol) const
{
  return closestPointTo(point, tol).distanceTo(point);
}

bool OdGeCurve2d::isOn(const OdGePoint2d& point, const OdGeTol& tol) const
{
  return distanceTo(point, tol) <= tol.equalPoint();
}

bool OdGeCurve2d::hasStartPoint(OdGePoint2d& startPoint) const
{
  return OdGeCurveT::startPoint(*this, startPoint);
}

bool OdGeCurve2d::hasEndPoint(OdGePoint2d& endPoint) const
{
  return OdGeCurveT::endPoint(*this, endPoint);
}

bool OdGeCurve2d::isClosed(const OdGeTol& tol) const
{
  return OdGeCurveT::closed<OdGePoint2d>(*this, tol);
}

double OdGeCurve2d::length(double fromParam, double toParam, double) const
{
  // Composite 5-point Gauss-Legendre over 64 spans.
  static const double x[5] = { -0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831, 0.9061798459386640 };
  // The weights add up to 2, the width of the rule's own interval -1 to 1, so multiplying by the
  // half span h gives the true width. A constant speed of 3 over 0 to 2 yields 64 * 2 * 3 / 64 =
  // 6.
  static const double w[5] = { 0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
    0.2369268850561891 };
  // Reversed bounds give the same non-negative length.
  if (fromParam > toParam)
    std::swap(fromParam, toParam);
  const int spans = 64;
  const double step = (toParam - fromParam) / spans;
  double total = 0.0;
  OdGeVector2dArray d;
  for (int i = 0; i < spans; ++i)
  {
    const double m = fromParam + step * (i + 0.5), h = step * 0.5;
    for (int k = 0; k < 5; ++k)
    {
      // d[0] is the first derivative, and its length is the speed being integrated.
      evalPoint(m + h * x[k], 1, d);
      total += w[k] * d[0].length() * h;
    }
  }
  return total;
}

double OdGeCurve2d::length(double tol) const
{
  const OdGeInterval range = interval();
  // A negative result marks an unbounded curve, so callers have to test for it before adding
  // lengths up.
  if (!range.isBounded())
    return -1.0;
  return length(range.lowerBound(), range.upperBound(), tol);
}

void OdGeCurve2d::getSamplePoints(int numSample, OdGePoint2dArray& pointArray) const
{
  pointArray.clear();
  const OdGeInterval range = interval();
  if (!range.isBounded())
    return;
  // Two points are the least that include both ends, and this keeps the division below away from
  // zero.
  if (numSample < 2)
    numSample = 2;
  const double step = (range.upperBound() - range.lowerBound()) / (numSample - 1);
  // The last sample takes the upper bound itself, so rounding in step * i cannot miss the end
  // point.
  for (int i = 0; i < numSample; ++i)
    pointArray.append(evalPoint(i + 1 == numSample ? range.upperBound() : range.lowerBound() + step * i));
}

// ------------------------------------------------------------- OdGeLinearEnt2d

void OdGeLinearEnt2d::getLine(OdGeLine2d& line) const
{
  line.set(m_point, m_vector);
}

bool OdGeLinearEnt2d::intersectWith(const OdGeLinearEnt2d& line, OdGePoint2d& intPnt, const OdGeTol& tol) const
{
  const OdGeVector2d& d1 = m_vector;
  const OdGeVector2d& d2 = line.m_vector;
  const double l1 = d1.length(), l2 = d2.length();
  if (l1 <= 0.0 || l2 <= 0.0)
    return false;
  const double cross = d1.crossProduct(d2);
  // Divided by both lengths, the cross product is the sine of the angle between the directions, so
  // the parallel test does not depend on how long the vectors are.
  if (std::fabs(cross) / (l1 * l2) <= tol.equalVector())
    return false;
  const OdGeVector2d w = line.m_point - m_point;
  // Solves m_point + d1 * s = line.m_point + d2 * t; crossing with d2 removes t, and crossing with
  // d1 removes s. Segments (0,0)-(2,0) and (1,-1)-(1,1) have cross = 4 and w = (1,-1), giving s =
  // t = 0.5 and the point (1,0).
  const double s = w.crossProduct(d2) / cross;
  const double t = w.crossProduct(d1) / cross;
  // Parameters count in vector lengths, so the distance tolerance is divided by the length to
  // match. intPnt is written after both checks pass.
  if (!paramInRange(interval(), s, tol.equalPoint() / l1) || !paramInRange(line.interval(), t, tol.equalPoint() / l2))
    return false;
  intPnt = m_point + d1 * s;
  return true;
}

bool OdGeLinearEnt2d::isParallelTo(const OdGeLinearEnt2d& line, const OdGeTol& tol) const
{
  return m_vector.isParallelTo(line.m_vector, tol);
}

bool OdGeLinearEnt2d::isPerpendicularTo(const OdGeLinearEnt2d& line, const OdGeTol& tol) const
{
  return m_vector.isPerpendicularTo(line.m_vector, tol);
}

bool OdGeLinearEnt2d::isColinearTo(const OdGeLinearEnt2d& line, const OdGeTol& tol) const
{
  if (!isParallelTo(line, tol))
    return false;
  const OdGeVector2d u = direction();
  // Crossing a unit direction with the offset gives the distance of the other line's point from
  // this line, which can be compared with a point tolerance.
  return std::fabs(u.crossProduct(line.m_point - m_point)) <= tol.equalPoint();
}

OdGePoint2d OdGeLinearEnt2d::evalPoint(double param, int numDeriv, OdGeVector2dArray& derivatives) const
{
  OdGeCurveT::lineDerivatives(m_vector, numDeriv, derivatives);
  return evalPoint(param);
}

double OdGeLinearEnt2d::paramOf(const OdGePoint2d& point, const OdGeTol&) const
{
  return OdGeCurveT::lineParamOf(interval(), m_point, m_vector, point);
}

OdGePoint2d OdGeLinearEnt2d::closestPointTo(const OdGePoint2d& point, const OdGeTol& tol) const
{
  return evalPoint(paramOf(point, tol));
}

double OdGeLinearEnt2d::length(double fromParam, double toParam, double) const
{
  return std::fabs(toParam - fromParam) * m_vector.length();
}

OdGeLinearEnt2d& OdGeLinearEnt2d::transformBy(const OdGeMatrix2d& xfm)
{
  // The far end is mapped while m_point still holds its old value.
  const OdGePoint2d end = xfm * (m_point + m_vector);
  m_point = xfm * m_point;
  m_vector = end - m_point;
  // A segment's vector carries its end point and must keep its length, while other linear entities
  // go back to a unit vector. Scaling by 2 turns (1,0) into (2,0) for a segment, but a line keeps
  // (1,0).
  if (!isKindOf(OdGe::kLineSeg2d))
    m_vector.normalize(OdGeContext::gZeroTol);
  return *this;
}

bool OdGeLinearEnt2d::isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeLinearEnt2d& line = static_cast<const OdGeLinearEnt2d&>(other);
  // Segments must agree at start and end in the same order, so a reversed segment differs. Other
  // kinds match when colinear, whatever their base points.
  if (type() == OdGe::kLineSeg2d)
    return m_point.isEqualTo(line.m_point, tol) && (m_point + m_vector).isEqualTo(line.m_point + line.m_vector, tol);
  return isColinearTo(line, tol);
}

// ------------------------------------------------------------------ OdGeLine2d

OdGeLine2d& OdGeLine2d::set(const OdGePoint2d& point, const OdGeVector2d& vect)
{
  OdGeCurveT::setPointAndDirection(m_point, m_vector, point, vect);
  return *this;
}

OdGeLine2d& OdGeLine2d::set(const OdGePoint2d& point1, const OdGePoint2d& point2)
{
  return set(point1, point2 - point1);
}

// --------------------------------------------------------------- OdGeLineSeg2d

OdGeLineSeg2d& OdGeLineSeg2d::set(const OdGePoint2d& startPoint, const OdGePoint2d& endPoint)
{
  m_point = startPoint;
  m_vector = endPoint - startPoint;
  return *this;
}

OdGeLineSeg2d& OdGeLineSeg2d::set(const OdGePoint2d& point, const OdGeVector2d& vect)
{
  m_point = point;
  m_vector = vect;
  return *this;
}

OdGeCurve2d& OdGeLineSeg2d::reverseParam()
{
  // The start moves to the old end before the vector is negated. From (0,0) with (2,0) this gives
  // (2,0) with (-2,0); the other order would start at (-2,0).
  m_point += m_vector;
  m_vector.negate();
  return *this;
}

// --------------------------------------------------------------- OdGeCircArc2d

OdGeCircArc2d::OdGeCircArc2d()
  : m_radius(1.0), m_startAng(0.0), m_endAng(OdGeMath::k2Pi), m_refVec(OdGeVector2d::kXAxis), m_clockWise(false)
{
}

OdGeCircArc2d::OdGeCircArc2d(const OdGePoint2d& center, double radius) : OdGeCircArc2d()
{
  set(center, radius);
}

OdGeCircArc2d::OdGeCircArc2d(const OdGePoint2d& center, double radius, double startAng, double endAng,
  const OdGeVector2d& refVec, bool isClockWise)
  : OdGeCircArc2d()
{
  set(center, radius, startAng, endAng, refVec, isClockWise);
}

// The delegated unit circle stays in place when the points define no arc.
OdGeCircArc2d::OdGeCircArc2d(const OdGePoint2d& startPoint, const OdGePoint2d& point, const OdGePoint2d& endPoint)
  : OdGeCircArc2d()
{
  set(startPoint, point, endPoint);
}

OdGeCircArc2d& OdGeCircArc2d::set(const OdGePoint2d& center, double radius)
{
  return set(center, radius, 0.0, OdGeMath::k2Pi);
}

OdGeCircArc2d& OdGeCircArc2d::set(const OdGePoint2d& center, double radius, double startAng, double endAng,
  const OdGeVector2d& refVec, bool isClockWise)
{
  m_center = center;
  m_radius = radius;
  setRefVec(refVec);
  m_clockWise = isClockWise;
  return setAngles(startAng, endAng);
}

OdGeCircArc2d& OdGeCircArc2d::set(const OdGePoint2d& p1, const OdGePoint2d& p2, const OdGePoint2d& p3,
  OdGeError& status)
{
  const OdGeVector2d a = p2 - p1, b = p3 - p1;
  const double cross = a.crossProduct(b);
  if (!OdGeCurveT::spanCircle(a, b, std::fabs(cross), status))
    return *this;
  // Circumcenter relative to p1.
  const double a2 = a.lengthSqrd(), b2 = b.lengthSqrd();
  // Points (0,0), (2,0), (0,2) give a2 = b2 = cross = 4 and the offset (1,1). The sign of cross
  // stays in the divisor, so either turning sense yields the same center.
  const OdGeVector2d off((b.y * a2 - a.y * b2) / (2.0 * cross), (a.x * b2 - b.x * a2) / (2.0 * cross));
  m_center = p1 + off;
  m_radius = off.length();
  // Pointing the reference vector at p1 lets the start angle be zero.
  m_refVec = (p1 - m_center).normal(OdGeContext::gZeroTol);
  // Counter-clockwise when p1, p2, p3 turn left.
  m_clockWise = cross < 0.0;
  const OdGeVector2d v1 = p1 - m_center, v3 = p3 - m_center;
  // A clockwise sweep from p1 to p3 equals the counter-clockwise one from p3 to p1. For (0,0),
  // (0,2), (2,0) cross is -4, v1 to v3 is pi/2, and the swapped call gives the wanted 3 pi/2
  // through p2.
  double sweep = v1.angleToCCW(v3);
  if (m_clockWise)
    sweep = v3.angleToCCW(v1);
  m_startAng = 0.0;
  m_endAng = sweep;
  status = OdGe::kOk;
  return *this;
}

OdGeCircArc2d& OdGeCircArc2d::set(const OdGePoint2d& startPoint, const OdGePoint2d& point, const OdGePoint2d& endPoint)
{
  return OdGeCurveT::setThroughPoints(*this, startPoint, point, endPoint);
}

OdGeCircArc2d& OdGeCircArc2d::setAngles(double startAng, double endAng)
{
  m_startAng = startAng;
  m_endAng = OdGeCurveT::endNotBelowStart(startAng, endAng);
  return *this;
}

OdGeCircArc2d& OdGeCircArc2d::setRefVec(const OdGeVector2d& vect)
{
  // The stored vector has unit length because evalPoint multiplies it by the radius; a zero vector
  // becomes the X axis.
  m_refVec = vect.isZeroLength(OdGeContext::gZeroTol) ? OdGeVector2d::kXAxis : vect.normal(OdGeContext::gZeroTol);
  return *this;
}

OdGeCircArc2d& OdGeCircArc2d::setToComplement()
{
  // The rest of the circle: from the old end round to the old start.
  const double sweep = m_endAng - m_startAng;
  // The sweep was taken first because this overwrites the old start. An arc from 0 to pi/2 becomes
  // pi/2 to 2 pi in the same sense, and a full circle ends up with zero sweep.
  m_startAng = m_endAng;
  m_endAng = m_startAng + (OdGeMath::k2Pi - sweep);
  return *this;
}

OdGeVector2d OdGeCircArc2d::perp() const
{
  // The second axis carries the sense of the arc, so evalPoint can use one formula for both. A
  // clockwise arc with reference (1,0) gets (0,-1), and growing angles run downwards from there.
  return m_clockWise ? OdGeVector2d(m_refVec.y, -m_refVec.x) : m_refVec.perpVector();
}

bool OdGeCircArc2d::isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeCircArc2d& arc = static_cast<const OdGeCircArc2d&>(other);
  // The reference vector is not compared: equal sweep, sense and start point already fix the same
  // arc. An arc and its reverse differ through the sense flag.
  return m_center.isEqualTo(arc.m_center, tol) && std::fabs(m_radius - arc.m_radius) <= tol.equalPoint()
    && m_clockWise == arc.m_clockWise
    && std::fabs((m_endAng - m_startAng) - (arc.m_endAng - arc.m_startAng)) <= tol.equalVector()
    && startPoint().isEqualTo(arc.startPoint(), tol);
}

bool OdGeCircArc2d::setInterval(const OdGeInterval& range)
{
  return OdGeCurveT::setAngleInterval(*this, range);
}

OdGePoint2d OdGeCircArc2d::evalPoint(double param) const
{
  return m_center + (m_refVec * std::cos(param) + perp() * std::sin(param)) * m_radius;
}

OdGePoint2d OdGeCircArc2d::evalPoint(double param, int numDeriv, OdGeVector2dArray& derivatives) const
{
  OdGeCurveT::arcDerivatives(m_refVec, perp(), m_radius, param, numDeriv, derivatives);
  return evalPoint(param);
}

double OdGeCircArc2d::paramOf(const OdGePoint2d& point, const OdGeTol&) const
{
  return OdGeCurveT::arcParamOf(*this, m_center, m_refVec, perp(), m_startAng, m_endAng, point);
}

OdGePoint2d OdGeCircArc2d::closestPointTo(const OdGePoint2d& point, const OdGeTol& tol) const
{
  return evalPoint(paramOf(point, tol));
}

bool OdGeCircArc2d::isClosed(const OdGeTol& tol) const
{
  return OdGeCurveT::wholeTurn(m_startAng, m_endAng, tol);
}

OdGeCurve2d& OdGeCircArc2d::reverseParam()
{
  // Turning the sense round maps t to -t.
  m_clockWise = !m_clockWise;
  // The angles must follow the changed sense, or the same numbers would describe the arc mirrored
  // about the reference vector.
  OdGeCurveT::reverseAngles(m_startAng, m_endAng);
  return *this;
}

double OdGeCircArc2d::length(double fromParam, double toParam, double) const
{
  // Angle times radius is exact, so no tolerance is needed and the numeric integration of the base
  // is bypassed.
  return std::fabs(toParam - fromParam) * m_radius;
}

OdGeCircArc2d& OdGeCircArc2d::transformBy(const OdGeMatrix2d& xfm)
{
  // The axes passed in already include the present sense, so the sign of X x Y gives the new sense
  // directly and no toggle is needed: a clockwise arc stays clockwise under a rotation and turns
  // counter-clockwise under a mirror.
  OdGeVector2d X, Y;
  // A mirroring matrix turns the sense of the arc round.
  if (OdGeCurveT::moveCircle(xfm, m_center, m_refVec, perp(), m_radius, X, Y))
    m_clockWise = X.crossProduct(Y) < 0.0;
  return *this;
}
