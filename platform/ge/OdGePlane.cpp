/*
 * Supplies the default surface queries, the frame shared by planar entities, and the plane built
 * on that frame. A frame is an origin, two axes that may be skew and of any length, and a unit
 * normal. setFrame derives the normal from the axes and reverseNormal flips it together with the v
 * axis, so distances, projections and intersections can use it without normalising. The set
 * overloads end in setFrame unless they refuse their input first, and a refused call leaves the
 * earlier frame in place.
 */
#include "OdGePlane.h"
#include "OdGeLine3d.h"
#include "OdGeMatrix3d.h"

#include <cmath>

namespace
{
// The parameter at which base + t * d meets the plane through origin with the
// unit normal; false when d is zero or runs parallel to the plane.
bool meetingParam(const OdGePoint3d& origin, const OdGeVector3d& normal, const OdGePoint3d& base, const OdGeVector3d& d,
  const OdGeTol& tol, double& t)
{
  // This test comes first because the length divides below.
  const double len = d.length();
  if (len <= 0.0)
    return false;
  const double nd = normal.dotProduct(d);
  // Dividing by the length gives the sine of the angle between d and the plane, so the tolerance
  // does not depend on how long d is.
  if (std::fabs(nd) / len <= tol.equalVector())
    return false;
  // Solves normal . (base + t * d - origin) = 0. For the plane z = 0, a base at z = 5 and d = (0,
  // 0, -2) this is -5 / -2 = 2.5.
  t = normal.dotProduct(origin - base) / nd;
  return true;
}
} // namespace

// ----------------------------------------------------------------- OdGeSurface

double OdGeSurface::distanceTo(const OdGePoint3d& point, const OdGeTol& tol) const
{
  // The default queries rest on closestPointTo: isOn calls distanceTo, which calls it, and project
  // returns its result.
  return closestPointTo(point, tol).distanceTo(point);
}

bool OdGeSurface::project(const OdGePoint3d& point, OdGePoint3d& projPoint, const OdGeTol& tol) const
{
  projPoint = closestPointTo(point, tol);
  return true;
}

bool OdGeSurface::isOn(const OdGePoint3d& point, const OdGeTol& tol) const
{
  return distanceTo(point, tol) <= tol.equalPoint();
}

// --------------------------------------------------------------- OdGePlanarEnt

OdGePlanarEnt::OdGePlanarEnt()
  : m_uAxis(OdGeVector3d::kXAxis), m_vAxis(OdGeVector3d::kYAxis), m_normal(OdGeVector3d::kZAxis)
{
}

void OdGePlanarEnt::setFrame(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis)
{
  // The cross product is zero for parallel axes as well as for a zero axis, so one test covers
  // both.
  const OdGeVector3d n = uAxis.crossProduct(vAxis);
  if (n.isZeroLength(OdGeContext::gZeroTol))
  {
    // Parallel or zero axes span no plane.
    odgeReportError(eInvalidInput);
    // Returning before the first assignment keeps the old origin, axes and normal consistent with
    // each other.
    return;
  }
  m_origin = origin;
  // The axes are stored unnormalised, because their lengths set the scale of the u and v
  // parameters.
  m_uAxis = uAxis;
  m_vAxis = vAxis;
  m_normal = n.normal(OdGeContext::gZeroTol);
}

void OdGePlanarEnt::getCoordSystem(OdGePoint3d& origin, OdGeVector3d& axis1, OdGeVector3d& axis2) const
{
  origin = m_origin;
  axis1 = m_uAxis;
  axis2 = m_vAxis;
}

void OdGePlanarEnt::get(OdGePoint3d& uPnt, OdGePoint3d& origin, OdGePoint3d& vPnt) const
{
  origin = m_origin;
  uPnt = m_origin + m_uAxis;
  vPnt = m_origin + m_vAxis;
}

bool OdGePlanarEnt::intersectWith(const OdGeLinearEnt3d& line, OdGePoint3d& point, const OdGeTol& tol) const
{
  const OdGePoint3d base = line.evalPoint(0.0);
  // The step from parameter 0 to 1 serves as the direction, so the t found below is in the line's
  // own parameter and can be compared with its interval.
  const OdGeVector3d d = line.evalPoint(1.0) - base;
  double t = 0.0;
  if (!meetingParam(m_origin, m_normal, base, d, tol, t))
    return false;
  const OdGeInterval range = line.interval();
  // Converts the point tolerance from a distance into a parameter: with a direction of length 10
  // it shrinks to a tenth. The length is not zero here, since meetingParam has accepted the
  // direction.
  const double paramTol = tol.equalPoint() / d.length();
  if (range.isBoundedBelow() && t < range.lowerBound() - paramTol)
    return false;
  if (range.isBoundedAbove() && t > range.upperBound() + paramTol)
    return false;
  point = base + d * t;
  return true;
}

bool OdGePlanarEnt::isParallelTo(const OdGeLinearEnt3d& line, const OdGeTol& tol) const
{
  // A line is parallel to the plane when it is perpendicular to the normal, hence the swapped test
  // here and in isPerpendicularTo.
  return line.direction().isPerpendicularTo(m_normal, tol);
}

bool OdGePlanarEnt::isParallelTo(const OdGePlanarEnt& plane, const OdGeTol& tol) const
{
  return m_normal.isParallelTo(plane.m_normal, tol);
}

bool OdGePlanarEnt::isPerpendicularTo(const OdGeLinearEnt3d& line, const OdGeTol& tol) const
{
  return line.direction().isParallelTo(m_normal, tol);
}

bool OdGePlanarEnt::isPerpendicularTo(const OdGePlanarEnt& plane, const OdGeTol& tol) const
{
  return m_normal.isPerpendicularTo(plane.m_normal, tol);
}

bool OdGePlanarEnt::isCoplanarTo(const OdGePlanarEnt& plane, const OdGeTol& tol) const
{
  // Once the normals are parallel, the height of one origin above the other plane decides for the
  // whole plane.
  return isParallelTo(plane, tol) && std::fabs(m_normal.dotProduct(plane.m_origin - m_origin)) <= tol.equalPoint();
}

bool OdGePlanarEnt::project(const OdGePoint3d& point, const OdGeVector3d& projectDirection, OdGePoint3d& projPoint,
  const OdGeTol& tol) const
{
  double t = 0.0;
  if (!meetingParam(m_origin, m_normal, point, projectDirection, tol, t))
    return false;
  projPoint = point + projectDirection * t;
  return true;
}

OdGePoint3d OdGePlanarEnt::evalPoint(const OdGePoint2d& param) const
{
  return m_origin + m_uAxis * param.x + m_vAxis * param.y;
}

OdGePoint2d OdGePlanarEnt::paramOf(const OdGePoint3d& point, const OdGeTol&) const
{
  // Least squares in the (possibly skew) axes: the parameter of the
  // point's orthogonal projection.
  const OdGeVector3d w = point - m_origin;
  // Example with u = (1, 0, 0), v = (1, 1, 0) and w = (3, 2, 7): a = 1, b = 1, c = 2, e = 3, f =
  // 5, so den = 1 and the result is (1, 2). The height 7 drops out.
  const double a = m_uAxis.dotProduct(m_uAxis), b = m_uAxis.dotProduct(m_vAxis), c = m_vAxis.dotProduct(m_vAxis);
  const double e = m_uAxis.dotProduct(w), f = m_vAxis.dotProduct(w);
  const double den = a * c - b * b;
  if (den == 0.0)
    return OdGePoint2d();
  return OdGePoint2d((c * e - b * f) / den, (a * f - b * e) / den);
}

OdGePoint3d OdGePlanarEnt::closestPointTo(const OdGePoint3d& point, const OdGeTol&) const
{
  // Removes the component along the normal, which gives the foot point only because the normal has
  // unit length.
  return point - m_normal * m_normal.dotProduct(point - m_origin);
}

bool OdGePlanarEnt::isOn(const OdGePoint3d& point, const OdGeTol& tol) const
{
  return std::fabs(m_normal.dotProduct(point - m_origin)) <= tol.equalPoint();
}

OdGePlanarEnt& OdGePlanarEnt::transformBy(const OdGeMatrix3d& xfm)
{
  // The images of three points rebuild the frame, so translation cancels out of the axes and the
  // normal is derived anew, staying perpendicular under uneven scaling. A matrix that flattens the
  // axes onto one line is refused by setFrame.
  const OdGePoint3d o = xfm * m_origin;
  const OdGeVector3d u = (xfm * (m_origin + m_uAxis)) - o;
  const OdGeVector3d v = (xfm * (m_origin + m_vAxis)) - o;
  setFrame(o, u, v);
  return *this;
}

bool OdGePlanarEnt::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGePlanarEnt& plane = static_cast<const OdGePlanarEnt&>(other);
  // Coplanar planes may face opposite ways, so the direction of the normals is compared as well.
  return isCoplanarTo(plane, tol) && m_normal.isCodirectionalTo(plane.m_normal, tol);
}

OdGePlanarEnt& OdGePlanarEnt::reverseNormal()
{
  // Both change sign because u x (-v) = -(u x v). The point formerly at (u, v) is now at (u, -v).
  m_vAxis.negate();
  m_normal.negate();
  return *this;
}

// ------------------------------------------------------------------- OdGePlane

const OdGePlane OdGePlane::kXYPlane;
// The axis order gives the normal: Y x Z = X here, and Z x X = Y for the next one.
const OdGePlane OdGePlane::kYZPlane(OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, OdGeVector3d::kZAxis);
const OdGePlane OdGePlane::kZXPlane(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis);

// Keeps the default frame of the base class, with the axes X and Y and the normal Z.
OdGePlane::OdGePlane()
{
}

// Here and in the constructors below, input that set refuses leaves the default frame of the base
// class.
OdGePlane::OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& normal)
{
  set(origin, normal);
}

OdGePlane::OdGePlane(const OdGePoint3d& uPnt, const OdGePoint3d& origin, const OdGePoint3d& vPnt)
{
  set(uPnt, origin, vPnt);
}

OdGePlane::OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis)
{
  set(origin, uAxis, vAxis);
}

OdGePlane::OdGePlane(double a, double b, double c, double d)
{
  set(a, b, c, d);
}

OdGePlane& OdGePlane::set(const OdGePoint3d& origin, const OdGeVector3d& normal)
{
  if (normal.isZeroLength(OdGeContext::gZeroTol))
  {
    odgeReportError(eInvalidInput);
    return *this;
  }
  OdGeVector3d x, y;
  // A normal alone does not fix the axes, so they are chosen here; setFrame then derives the
  // stored normal from them.
  OdGeMatrix3d::arbitraryAxes(normal, x, y);
  setFrame(origin, x, y);
  return *this;
}

OdGePlane& OdGePlane::set(const OdGePoint3d& uPnt, const OdGePoint3d& origin, const OdGePoint3d& vPnt)
{
  setFrame(origin, uPnt - origin, vPnt - origin);
  return *this;
}

OdGePlane& OdGePlane::set(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis)
{
  setFrame(origin, uAxis, vAxis);
  return *this;
}

OdGePlane& OdGePlane::set(double a, double b, double c, double d)
{
  const OdGeVector3d n(a, b, c);
  const double len2 = n.lengthSqrd();
  if (len2 <= 0.0)
  {
    odgeReportError(eInvalidInput);
    return *this;
  }
  // Starts from the plane's point nearest the coordinate origin. For 2z - 6 = 0, len2 is 4 and the
  // point is (0, 0, 2) * 6 / 4 = (0, 0, 3).
  return set(OdGePoint3d::kOrigin + n * (-d / len2), n);
}

void OdGePlane::getCoefficients(double& a, double& b, double& c, double& d) const
{
  // The coefficients come back with a unit normal: a plane set from 0, 0, 2, -6 returns 0, 0, 1,
  // -3.
  a = m_normal.x;
  b = m_normal.y;
  c = m_normal.z;
  d = -m_normal.dotProduct(m_origin.asVector());
}

double OdGePlane::signedDistanceTo(const OdGePoint3d& point) const
{
  // Positive on the side the normal points to, so reverseNormal changes the sign.
  return m_normal.dotProduct(point - m_origin);
}

double OdGePlane::distanceTo(const OdGePoint3d& point) const
{
  return std::fabs(signedDistanceTo(point));
}

bool OdGePlane::intersectWith(const OdGePlane& plane, OdGeLine3d& line, const OdGeTol& tol) const
{
  const OdGeVector3d& n1 = m_normal;
  const OdGeVector3d& n2 = plane.m_normal;
  const OdGeVector3d dir = n1.crossProduct(n2);
  // For unit normals this length is the sine of the angle between the planes; rejecting small
  // values also keeps den away from zero.
  if (dir.length() <= tol.equalVector())
    return false;
  const double h1 = n1.dotProduct(m_origin.asVector()), h2 = n2.dotProduct(plane.m_origin.asVector());
  const double c = n1.dotProduct(n2);
  const double den = 1.0 - c * c;
  // Solves n1 . p = h1 and n2 . p = h2 with p in the span of both normals, the line's point
  // nearest the coordinate origin. For z = 3 and x = 2, c is 0, p is (2, 0, 3) and the line runs
  // along Y.
  const OdGePoint3d p = OdGePoint3d::kOrigin + (n1 * (h1 - h2 * c) + n2 * (h2 - h1 * c)) / den;
  line.set(p, dir);
  return true;
}
