/*
 * Keeps a circular arc in space as a centre, a unit normal, a unit reference vector perpendicular
 * to it, a radius and two angles. The second in-plane axis is not stored; it is formed as normal x
 * refVec wherever it is needed, so a change to either vector moves the evaluated points. Setters
 * bring their input into this form, and evaluation, parameter search and transformation rely on
 * it. Much of the angle arithmetic is handed to the OdGeCurveT helpers, which the plane arc uses
 * as well.
 */
#include "OdGeCircArc3d.h"
#include "OdGeEllipArc3d.h"
#include "OdGePlane.h"
#include "OdGeMatrix3d.h"
#include "OdGeMathPrivate.h"
#include "OdGeCurveT.h"

#include <cmath>

namespace
{
  // Unit vector of v made perpendicular to the unit vector n (falls back to
  // the arbitrary-axis vector of n when v has no perpendicular part).
  OdGeVector3d perpendicularPart(const OdGeVector3d& v, const OdGeVector3d& n)
  {
    OdGeVector3d r = v - n * v.dotProduct(n);
    // The limit grows with the length of v, so a long vector almost parallel to n is rejected as
    // well as a zero one. For v = (0, 0, 5) and n = (0, 0, 1) the remainder is zero and the
    // fallback axis is used.
    if (r.length() <= 1.e-12 * (1.0 + v.length()))
    {
      OdGeVector3d y;
      OdGeMatrix3d::arbitraryAxes(n, r, y);
      return r;
    }
    return r.normalize(OdGeContext::gZeroTol);
  }
}

OdGeCircArc3d::OdGeCircArc3d()
  : m_normal(OdGeVector3d::kZAxis), m_refVec(OdGeVector3d::kXAxis), m_radius(1.0), m_startAng(0.0),
    m_endAng(OdGeMath::k2Pi)
{
}

OdGeCircArc3d::OdGeCircArc3d(const OdGePoint3d& center, const OdGeVector3d& normal, double radius)
  : OdGeCircArc3d()
{
  set(center, normal, radius);
}

OdGeCircArc3d::OdGeCircArc3d(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& refVec,
  double radius, double startAng, double endAng)
  : OdGeCircArc3d()
{
  set(center, normal, refVec, radius, startAng, endAng);
}

// Delegating first makes this a unit circle, which remains if the three points span no circle,
// because set then writes no member.
OdGeCircArc3d::OdGeCircArc3d(const OdGePoint3d& startPoint, const OdGePoint3d& pnt, const OdGePoint3d& endPoint)
  : OdGeCircArc3d()
{
  set(startPoint, pnt, endPoint);
}

OdGeCircArc3d& OdGeCircArc3d::set(const OdGePoint3d& center, const OdGeVector3d& normal, double radius)
{
  m_center = center;
  m_normal = normal.isZeroLength(OdGeContext::gZeroTol) ? OdGeVector3d::kZAxis : normal.normal(OdGeContext::gZeroTol);
  OdGeVector3d y;
  // Needs the final m_normal, so it comes after the zero-length fallback. The y axis is dropped
  // since it can be rebuilt from the other two.
  OdGeMatrix3d::arbitraryAxes(m_normal, m_refVec, y);
  m_radius = radius;
  m_startAng = 0.0;
  m_endAng = OdGeMath::k2Pi;
  return *this;
}

OdGeCircArc3d& OdGeCircArc3d::set(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& refVec,
  double radius, double startAng, double endAng)
{
  m_center = center;
  m_radius = radius;
  setAxes(normal, refVec);
  return setAngles(startAng, endAng);
}

OdGeCircArc3d& OdGeCircArc3d::set(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3,
  OdGeError& status)
{
  const OdGeVector3d a = p2 - p1, b = p3 - p1;
  const OdGeVector3d n = a.crossProduct(b);
  // No member has been written yet, so a refusal leaves the arc as it was. The length of n is
  // twice the area of the triangle.
  if (!OdGeCurveT::spanCircle(a, b, n.length(), status))
    return *this;
  // Circumcenter: p1 + ((|a|^2 b - |b|^2 a) x (a x b)) / (2 |a x b|^2).
  const OdGeVector3d num = (b * a.lengthSqrd() - a * b.lengthSqrd()).crossProduct(n);
  // For (0,0,0), (2,0,0), (0,2,0): n = (0,0,4), num = (32,32,0), and dividing by 2 * 16 gives the
  // center (1,1,0).
  const OdGePoint3d c = p1 + num / (2.0 * n.lengthSqrd());
  m_center = c;
  m_normal = n.normal(OdGeContext::gZeroTol);
  m_refVec = (p1 - c).normal(OdGeContext::gZeroTol);
  m_radius = (p1 - c).length();
  m_startAng = 0.0;
  // Since n = a x b, the points run counter-clockwise about the normal and the sweep from p1 to p3
  // passes p2. In the example above p2 lies at pi/2 and p3 at 3 pi/2.
  m_endAng = (p1 - c).angleTo(p3 - c, m_normal);
  status = OdGe::kOk;
  return *this;
}

OdGeCircArc3d& OdGeCircArc3d::set(const OdGePoint3d& startPoint, const OdGePoint3d& pnt, const OdGePoint3d& endPoint)
{
  return OdGeCurveT::setThroughPoints(*this, startPoint, pnt, endPoint);
}

void OdGeCircArc3d::getPlane(OdGePlane& plane) const
{
  plane.set(m_center, m_refVec, m_normal.crossProduct(m_refVec));
}

OdGeCircArc3d& OdGeCircArc3d::setAxes(const OdGeVector3d& normal, const OdGeVector3d& refVec)
{
  m_normal = normal.isZeroLength(OdGeContext::gZeroTol) ? OdGeVector3d::kZAxis : normal.normal(OdGeContext::gZeroTol);
  // Works against the normal just stored, so the two assignments cannot be swapped.
  m_refVec = perpendicularPart(refVec, m_normal);
  return *this;
}

OdGeCircArc3d& OdGeCircArc3d::setAngles(double startAng, double endAng)
{
  m_startAng = startAng;
  m_endAng = OdGeCurveT::endNotBelowStart(startAng, endAng);
  return *this;
}

bool OdGeCircArc3d::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeCircArc3d& arc = static_cast<const OdGeCircArc3d&>(other);
  // Sweeps and start points are compared instead of raw angles and reference vectors, so the same
  // arc described from another reference vector still matches. Angles 1 to 2 from one vector equal
  // 0 to 1 from that vector turned by 1.
  return m_center.isEqualTo(arc.m_center, tol) && std::fabs(m_radius - arc.m_radius) <= tol.equalPoint()
    && m_normal.isCodirectionalTo(arc.m_normal, tol)
    && std::fabs((m_endAng - m_startAng) - (arc.m_endAng - arc.m_startAng)) <= tol.equalVector()
    && startPoint().isEqualTo(arc.startPoint(), tol);
}

bool OdGeCircArc3d::setInterval(const OdGeInterval& range)
{
  return OdGeCurveT::setAngleInterval(*this, range);
}

OdGePoint3d OdGeCircArc3d::evalPoint(double param) const
{
  const OdGeVector3d y = m_normal.crossProduct(m_refVec);
  return m_center + (m_refVec * std::cos(param) + y * std::sin(param)) * m_radius;
}

OdGePoint3d OdGeCircArc3d::evalPoint(double param, int numDeriv, OdGeVector3dArray& derivatives) const
{
  OdGeCurveT::arcDerivatives(m_refVec, m_normal.crossProduct(m_refVec), m_radius, param, numDeriv, derivatives);
  return evalPoint(param);
}

double OdGeCircArc3d::paramOf(const OdGePoint3d& point, const OdGeTol&) const
{
  return OdGeCurveT::arcParamOf(*this, m_center, m_refVec, m_normal.crossProduct(m_refVec), m_startAng, m_endAng,
    point);
}

OdGePoint3d OdGeCircArc3d::closestPointTo(const OdGePoint3d& point, const OdGeTol& tol) const
{
  return evalPoint(paramOf(point, tol));
}

bool OdGeCircArc3d::isClosed(const OdGeTol& tol) const
{
  return OdGeCurveT::wholeTurn(m_startAng, m_endAng, tol);
}

bool OdGeCircArc3d::isPeriodic(double& period) const
{
  return OdGeCurveT::arcPeriod(*this, period);
}

OdGeCurve3d& OdGeCircArc3d::reverseParam()
{
  // With the normal turned round, P'(s) = P(-s).
  m_normal.negate();
  // Negating the normal flips the sine axis, so the range has to be mirrored too; with the old
  // angles the arc would cover other points of the circle.
  OdGeCurveT::reverseAngles(m_startAng, m_endAng);
  return *this;
}

double OdGeCircArc3d::length(double fromParam, double toParam, double) const
{
  return std::fabs(toParam - fromParam) * m_radius;
}

double OdGeCircArc3d::paramAtLength(double datumParam, double len, bool posParamDir, double) const
{
  if (m_radius <= 0.0)
    return datumParam;
  // Radius 2 and length pi move the parameter by pi/2. The result is not held to the arc's own
  // interval.
  return datumParam + (posParamDir ? len : -len) / m_radius;
}

OdGeCircArc3d& OdGeCircArc3d::transformBy(const OdGeMatrix3d& xfm)
{
  // X and Y receive the images of the two axes. Mirroring x to -x on an arc about +Z gives X along
  // (-1,0,0) and Y along (0,1,0), so the normal becomes -Z.
  OdGeVector3d X, Y;
  // The normal built from the images of both axes, so mirrored arcs keep their points.
  if (OdGeCurveT::moveCircle(xfm, m_center, m_refVec, m_normal.crossProduct(m_refVec), m_radius, X, Y))
    m_normal = X.crossProduct(Y).normal(OdGeContext::gZeroTol);
  return *this;
}
