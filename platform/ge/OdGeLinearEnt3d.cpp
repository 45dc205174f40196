/*
 * Implements the 3D line, ray and segment on one representation, a point plus a vector scaled by
 * the parameter. Shared operations work on the infinite line first and consult interval() when the
 * ends matter. Lines and rays keep a unit vector while a segment keeps its full extent, so
 * conversions between distance and parameter divide by the vector's length. Tests against planes
 * are turned into tests against the plane's normal.
 */
#include "OdGeLinearEnt3d.h"
#include "OdGeLine3d.h"
#include "OdGeRay3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGePlane.h"
#include "OdGeMatrix3d.h"
#include "OdGeMathPrivate.h"
#include "OdGeCurveT.h"

#include <cmath>

const OdGeLine3d OdGeLine3d::kXAxis(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis);
const OdGeLine3d OdGeLine3d::kYAxis(OdGePoint3d::kOrigin, OdGeVector3d::kYAxis);
const OdGeLine3d OdGeLine3d::kZAxis(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);

namespace
{
  using OdGeCurveT::clampToRange;
  using OdGeCurveT::paramInRange;
}

// ------------------------------------------------------------- OdGeLinearEnt3d

void OdGeLinearEnt3d::getLine(OdGeLine3d& line) const
{
  // Parameters do not carry over from a segment: its 1 is the end point, while on the line a
  // parameter is a distance.
  line.set(m_point, m_vector);
}

void OdGeLinearEnt3d::getPerpPlane(const OdGePoint3d& point, OdGePlane& plane) const
{
  plane.set(point, direction());
}

OdGePlane OdGeLinearEnt3d::perpPlane(const OdGePoint3d& point) const
{
  return OdGePlane(point, direction());
}

// Finds where the two infinite lines come closest, then requires that gap to be within tolerance
// and both parameters to lie in their intervals. intPoint is written only on success.
bool OdGeLinearEnt3d::intersectWith(const OdGeLinearEnt3d& line, OdGePoint3d& intPoint, const OdGeTol& tol) const
{
  const OdGeVector3d& d1 = m_vector;
  const OdGeVector3d& d2 = line.m_vector;
  // Must come before normal() is used below, because a zero vector has no direction.
  if (d1.isZeroLength(OdGeContext::gZeroTol) || d2.isZeroLength(OdGeContext::gZeroTol))
    return false;
  // For unit vectors the cross product's length is the sine of the angle, so this test does not
  // depend on how long the entities are.
  if (d1.normal().crossProduct(d2.normal()).length() <= tol.equalVector())
    return false;
  // Closest points of the two infinite lines.
  const OdGeVector3d w = m_point - line.m_point;
  const double a = d1.dotProduct(d1), b = d1.dotProduct(d2), c = d2.dotProduct(d2);
  const double d = d1.dotProduct(w), e = d2.dotProduct(w);
  // Equals the squared length of the cross product of d1 and d2, which rounding can bring down to
  // zero even after the angle test.
  const double den = a * c - b * b;
  if (den <= 0.0)
    return false;
  // Both parameters follow from the connecting vector being perpendicular to both directions. With
  // d1 (2, 0, 0) from the origin and d2 (0, 4, 0) from (1, -1, 0), den is 64, s is 0.5 and t is
  // 0.25, and both lines reach (1, 0, 0).
  const double s = (b * e - c * d) / den;
  const double t = (a * e - b * d) / den;
  const OdGePoint3d q1 = m_point + d1 * s;
  const OdGePoint3d q2 = line.m_point + d2 * t;
  // A larger gap means the lines are skew.
  if (q1.distanceTo(q2) > tol.equalPoint())
    return false;
  // The tolerance is a distance, so it is divided by the vector's length to become a parameter. On
  // a segment of length 2 it is halved.
  if (!paramInRange(interval(), s, tol.equalPoint() / std::sqrt(a)))
    return false;
  if (!paramInRange(line.interval(), t, tol.equalPoint() / std::sqrt(c)))
    return false;
  // The midpoint treats both lines alike when they pass within tolerance without touching exactly.
  intPoint = q1 + (q2 - q1) * 0.5;
  return true;
}

bool OdGeLinearEnt3d::intersectWith(const OdGePlanarEnt& plane, OdGePoint3d& intPoint, const OdGeTol& tol) const
{
  return plane.intersectWith(*this, intPoint, tol);
}

bool OdGeLinearEnt3d::isParallelTo(const OdGeLinearEnt3d& line, const OdGeTol& tol) const
{
  return m_vector.isParallelTo(line.m_vector, tol);
}

bool OdGeLinearEnt3d::isParallelTo(const OdGePlanarEnt& plane, const OdGeTol& tol) const
{
  // A line is parallel to a plane when it is perpendicular to the plane's normal; the
  // perpendicular test below swaps the two in the same way.
  return m_vector.isPerpendicularTo(plane.normal(), tol);
}

bool OdGeLinearEnt3d::isPerpendicularTo(const OdGeLinearEnt3d& line, const OdGeTol& tol) const
{
  return m_vector.isPerpendicularTo(line.m_vector, tol);
}

bool OdGeLinearEnt3d::isPerpendicularTo(const OdGePlanarEnt& plane, const OdGeTol& tol) const
{
  return m_vector.isParallelTo(plane.normal(), tol);
}

bool OdGeLinearEnt3d::isColinearTo(const OdGeLinearEnt3d& line, const OdGeTol& tol) const
{
  if (!isParallelTo(line, tol))
    return false;
  // Distance of the other's point from this infinite line.
  const OdGeVector3d u = direction();
  const OdGeVector3d w = line.m_point - m_point;
  // Removes the part of w along the line and leaves the perpendicular offset. With u (1, 0, 0) and
  // w (5, 0.3, 0) the distance is 0.3, however far along the line the other point lies.
  return (w - u * w.dotProduct(u)).length() <= tol.equalPoint();
}

bool OdGeLinearEnt3d::isOn(const OdGePlane& plane, const OdGeTol& tol) const
{
  // One point on the plane and a parallel direction put the whole line on it.
  return plane.isOn(m_point, tol) && isParallelTo(plane, tol);
}

OdGePoint3d OdGeLinearEnt3d::evalPoint(double param, int numDeriv, OdGeVector3dArray& derivatives) const
{
  OdGeCurveT::lineDerivatives(m_vector, numDeriv, derivatives);
  return evalPoint(param);
}

double OdGeLinearEnt3d::paramOf(const OdGePoint3d& point, const OdGeTol&) const
{
  return OdGeCurveT::lineParamOf(interval(), m_point, m_vector, point);
}

OdGePoint3d OdGeLinearEnt3d::closestPointTo(const OdGePoint3d& point, const OdGeTol& tol) const
{
  // Goes through paramOf, so the point and the parameter reported for one query agree.
  return evalPoint(paramOf(point, tol));
}

double OdGeLinearEnt3d::length(double fromParam, double toParam, double) const
{
  // Speed is constant along the entity, so no integration is needed and the tolerance is unused.
  // On a segment of length 5, parameters 0.2 to 0.6 span 2; their order does not matter.
  return std::fabs(toParam - fromParam) * m_vector.length();
}

double OdGeLinearEnt3d::paramAtLength(double datumParam, double len, bool posParamDir, double) const
{
  const double speed = m_vector.length();
  // Without extent no parameter step covers any distance, and the division below would fail.
  if (speed <= 0.0)
    return datumParam;
  // The result is not limited to the interval. On a segment of length 10, moving 2 from parameter
  // 0.5 gives 0.7, or 0.3 against the parameter direction.
  return datumParam + (posParamDir ? len : -len) / speed;
}

OdGeLinearEnt3d& OdGeLinearEnt3d::transformBy(const OdGeMatrix3d& xfm)
{
  // The far point is transformed first, while m_point still has its old value. Taking the
  // difference of two transformed points cancels any translation in the vector.
  const OdGePoint3d end = xfm * (m_point + m_vector);
  m_point = xfm * m_point;
  m_vector = end - m_point;
  // Lines and rays keep unit directions, so that parameters stay distances.
  if (!isKindOf(OdGe::kLineSeg3d))
    m_vector.normalize(OdGeContext::gZeroTol);
  return *this;
}

bool OdGeLinearEnt3d::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  // Equal types are what make the cast below valid.
  if (other.type() != type())
    return false;
  const OdGeLinearEnt3d& line = static_cast<const OdGeLinearEnt3d&>(other);
  switch (type())
  {
  case OdGe::kLineSeg3d:
    // Direction counts: the same segment with its ends swapped is not equal.
    return m_point.isEqualTo(line.m_point, tol) && (m_point + m_vector).isEqualTo(line.m_point + line.m_vector, tol);
  case OdGe::kRay3d:
    return m_point.isEqualTo(line.m_point, tol) && m_vector.isCodirectionalTo(line.m_vector, tol);
  default:
    // Lines are equal as sets of points, whatever their base points and whichever way they run.
    return isColinearTo(line, tol);
  }
}

// ------------------------------------------------------------------ OdGeLine3d

OdGeLine3d& OdGeLine3d::set(const OdGePoint3d& point, const OdGeVector3d& vect)
{
  OdGeCurveT::setPointAndDirection(m_point, m_vector, point, vect);
  return *this;
}

OdGeLine3d& OdGeLine3d::set(const OdGePoint3d& point1, const OdGePoint3d& point2)
{
  return set(point1, point2 - point1);
}

// ------------------------------------------------------------------- OdGeRay3d

OdGeRay3d& OdGeRay3d::set(const OdGePoint3d& point, const OdGeVector3d& vect)
{
  OdGeCurveT::setPointAndDirection(m_point, m_vector, point, vect);
  return *this;
}

OdGeRay3d& OdGeRay3d::set(const OdGePoint3d& point1, const OdGePoint3d& point2)
{
  return set(point1, point2 - point1);
}

OdGeCurve3d& OdGeRay3d::reverseParam()
{
  return *this;
}

// --------------------------------------------------------------- OdGeLineSeg3d

OdGeLineSeg3d& OdGeLineSeg3d::set(const OdGePoint3d& startPoint, const OdGePoint3d& endPoint)
{
  m_point = startPoint;
  m_vector = endPoint - startPoint;
  return *this;
}

OdGeLineSeg3d& OdGeLineSeg3d::set(const OdGePoint3d& point, const OdGeVector3d& vect)
{
  m_point = point;
  // Kept at full length, since it fixes where the segment ends.
  m_vector = vect;
  return *this;
}

void OdGeLineSeg3d::getBisector(OdGePlane& plane) const
{
  plane.set(midPoint(), direction());
}

OdGeCurve3d& OdGeLineSeg3d::reverseParam()
{
  // The point must move before the vector is negated, or it would step away from the old end. A
  // start at 1 with vector 4 becomes a start at 5 with vector -4, which ends at 1.
  m_point += m_vector;
  m_vector.negate();
  return *this;
}
