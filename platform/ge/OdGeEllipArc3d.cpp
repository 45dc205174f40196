/*
 * Keeps an elliptical arc as a centre, two unit perpendicular axes, two radii and an angle range,
 * and evaluates points from the cosine and sine of the parameter. setAxes() and setAngles()
 * establish the rules for axes and angles, and set() from explicit values goes through both. The
 * circle overload of set(), reverseParam() and transformBy() write the fields directly, so they
 * must keep those rules themselves.
 */
#include "OdGeEllipArc3d.h"
#include "OdGeCircArc3d.h"
#include "OdGePlane.h"
#include "OdGeMatrix3d.h"
#include "OdGeMathPrivate.h"
#include "OdGeCurveT.h"

#include <cmath>

OdGeEllipArc3d::OdGeEllipArc3d()
  : m_majorAxis(OdGeVector3d::kXAxis), m_minorAxis(OdGeVector3d::kYAxis), m_majorRadius(1.0), m_minorRadius(1.0),
    m_startAng(0.0), m_endAng(OdGeMath::k2Pi)
{
}

OdGeEllipArc3d::OdGeEllipArc3d(const OdGePoint3d& center, const OdGeVector3d& majorAxis,
  const OdGeVector3d& minorAxis, double majorRadius, double minorRadius, double startAng, double endAng)
  : OdGeEllipArc3d()
{
  set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAng, endAng);
}

OdGeEllipArc3d::OdGeEllipArc3d(const OdGeCircArc3d& arc) : OdGeEllipArc3d()
{
  set(arc);
}

OdGeEllipArc3d& OdGeEllipArc3d::set(const OdGePoint3d& center, const OdGeVector3d& majorAxis,
  const OdGeVector3d& minorAxis, double majorRadius, double minorRadius, double startAng, double endAng)
{
  m_center = center;
  m_majorRadius = majorRadius;
  m_minorRadius = minorRadius;
  setAxes(majorAxis, minorAxis);
  return setAngles(startAng, endAng);
}

OdGeEllipArc3d& OdGeEllipArc3d::set(const OdGeCircArc3d& arc)
{
  m_center = arc.center();
  m_majorAxis = arc.refVec();
  // normal x refVec, in this order, makes normal() return the circle's own normal.
  m_minorAxis = arc.normal().crossProduct(arc.refVec());
  m_majorRadius = m_minorRadius = arc.radius();
  m_startAng = arc.startAng();
  m_endAng = arc.endAng();
  return *this;
}

bool OdGeEllipArc3d::isCircular(const OdGeTol& tol) const
{
  return std::fabs(m_majorRadius - m_minorRadius) <= tol.equalPoint();
}

void OdGeEllipArc3d::getPlane(OdGePlane& plane) const
{
  plane.set(m_center, m_majorAxis, m_minorAxis);
}

OdGeEllipArc3d& OdGeEllipArc3d::setAxes(const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis)
{
  m_majorAxis = majorAxis.normal(OdGeContext::gZeroTol);
  // Removes the part of the minor axis along the major one: (1,1,0) against (1,0,0) leaves
  // (0,1,0).
  OdGeVector3d minor = minorAxis - m_majorAxis * minorAxis.dotProduct(m_majorAxis);
  // A zero minor axis, or one parallel to the major axis, leaves nothing to normalise, so a
  // perpendicular is taken instead.
  if (minor.length() <= 1.e-12 * (1.0 + minorAxis.length()))
    minor = m_majorAxis.perpVector();
  m_minorAxis = minor.normal(OdGeContext::gZeroTol);
  return *this;
}

OdGeEllipArc3d& OdGeEllipArc3d::setAngles(double startAng, double endAng)
{
  m_startAng = startAng;
  m_endAng = OdGeCurveT::endNotBelowStart(startAng, endAng);
  return *this;
}

bool OdGeEllipArc3d::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeEllipArc3d& e = static_cast<const OdGeEllipArc3d&>(other);
  // Sweeps are compared rather than raw angles, so 0..pi equals 2pi..3pi on the same ellipse. The
  // middle point tells apart ellipses that share centre, radii, normal and start point but are
  // turned differently.
  return m_center.isEqualTo(e.m_center, tol) && std::fabs(m_majorRadius - e.m_majorRadius) <= tol.equalPoint()
    && std::fabs(m_minorRadius - e.m_minorRadius) <= tol.equalPoint()
    && normal().isCodirectionalTo(e.normal(), tol)
    && std::fabs((m_endAng - m_startAng) - (e.m_endAng - e.m_startAng)) <= tol.equalVector()
    && startPoint().isEqualTo(e.startPoint(), tol) && evalPoint(0.5 * (m_startAng + m_endAng)).isEqualTo(
         e.evalPoint(0.5 * (e.m_startAng + e.m_endAng)), tol);
}

bool OdGeEllipArc3d::setInterval(const OdGeInterval& range)
{
  return OdGeCurveT::setAngleInterval(*this, range);
}

OdGePoint3d OdGeEllipArc3d::evalPoint(double param) const
{
  return m_center + m_majorAxis * (m_majorRadius * std::cos(param)) + m_minorAxis * (m_minorRadius * std::sin(param));
}

OdGePoint3d OdGeEllipArc3d::evalPoint(double param, int numDeriv, OdGeVector3dArray& derivatives) const
{
  derivatives.resize(numDeriv > 0 ? numDeriv : 0);
  for (int k = 1; k <= numDeriv; ++k)
  {
    // Each derivative of cos and sin is a shift by a quarter turn: for k = 1, cos(a) = -sin(param)
    // and sin(a) = cos(param). The centre drops out.
    const double a = param + k * OdGeMath::kHalfPi;
    derivatives[k - 1] = m_majorAxis * (m_majorRadius * std::cos(a)) + m_minorAxis * (m_minorRadius * std::sin(a));
  }
  return evalPoint(param);
}

bool OdGeEllipArc3d::isClosed(const OdGeTol& tol) const
{
  return OdGeCurveT::wholeTurn(m_startAng, m_endAng, tol);
}

bool OdGeEllipArc3d::isPeriodic(double& period) const
{
  return OdGeCurveT::arcPeriod(*this, period);
}

OdGeCurve3d& OdGeEllipArc3d::reverseParam()
{
  // With the minor axis turned round, P'(s) = P(-s).
  m_minorAxis.negate();
  // The range must follow the flipped axis: the piece 0..pi/2 is now covered by -pi/2..0.
  OdGeCurveT::reverseAngles(m_startAng, m_endAng);
  return *this;
}

OdGeEllipArc3d& OdGeEllipArc3d::transformBy(const OdGeMatrix3d& xfm)
{
  // P(t) = c' + u cos t + v sin t with u, v the images of the two radii;
  // the principal axes sit at t0 with tan 2 t0 = 2 u.v / (u.u - v.v).
  const OdGePoint3d c = xfm * m_center;
  // Transforming the tip of the radius and subtracting the new centre cancels any translation in
  // the matrix.
  const OdGeVector3d u = (xfm * (m_center + m_majorAxis * m_majorRadius)) - c;
  const OdGeVector3d v = (xfm * (m_center + m_minorAxis * m_minorRadius)) - c;
  const double uv = u.dotProduct(v), uu = u.lengthSqrd(), vv = v.lengthSqrd();
  double t0 = 0.0;
  const double scale = std::max(uu, vv);
  // Images that are still perpendicular keep t0 = 0. Without this test, uv = 0, uu = 1, vv = 4
  // would give atan2(0, -3) = pi and t0 = pi/2, swapping the axes for no gain.
  if (std::fabs(uv) > 1.e-14 * scale)
    t0 = 0.5 * std::atan2(2.0 * uv, uu - vv);
  // Example: u = (1,0,0), v = (1,1,0) gives t0 = 1.017, and a and b become perpendicular with
  // lengths 1.618 and 0.618.
  OdGeVector3d a = u * std::cos(t0) + v * std::sin(t0);
  OdGeVector3d b = v * std::cos(t0) - u * std::sin(t0);
  const double la = a.length(), lb = b.length();
  if (la <= 0.0 || lb <= 0.0)
  {
    // Flattened onto a line: no ellipse.
    odgeReportError(eInvalidInput);
    // If gErrorFunc returns instead of throwing, the arc stays unchanged, as no field has been
    // written yet.
    return *this;
  }
  m_center = c;
  m_majorAxis = a / la;
  m_minorAxis = b / lb;
  m_majorRadius = la;
  m_minorRadius = lb;
  // P(t) = c' + a cos(t - t0) + b sin(t - t0), so shifting both angles keeps the end points and
  // the sweep.
  m_startAng -= t0;
  m_endAng -= t0;
  return *this;
}
