/*
 * Evaluates a curve shifted sideways from a base curve by a signed distance. Each object keeps its
 * own deep copy of the base, because reverseParam and transformBy modify that base in place.
 * Evaluation takes the base's point and first two derivatives and moves the point along the unit
 * vector of tangent x normal. Without a base, evaluation gives the origin and the end point
 * queries return false.
 */
#include "OdGeOffsetCurve3d.h"
#include "OdGeMatrix3d.h"

#include <algorithm>
#include <cmath>

OdGeOffsetCurve3d::OdGeOffsetCurve3d(const OdGeCurve3d& baseCurve, const OdGeVector3d& planeNormal,
  double offsetDistance)
  : m_normal(planeNormal), m_distance(offsetDistance)
{
  setCurve(baseCurve);
}

OdGeOffsetCurve3d::OdGeOffsetCurve3d(const OdGeOffsetCurve3d& other)
  : OdGeCurve3d(other), m_normal(other.m_normal), m_distance(other.m_distance), m_range(other.m_range)
{
  // Sharing the pointer instead would let a change to one offset curve alter the other.
  if (!other.m_base.isNull())
    m_base = OdSharedPtr<OdGeCurve3d>(static_cast<OdGeCurve3d*>(other.m_base->copy()));
}

OdGeOffsetCurve3d& OdGeOffsetCurve3d::operator=(const OdGeOffsetCurve3d& other)
{
  if (this != &other)
  {
    // The temporary makes the deep copy, and this object takes it over.
    OdGeOffsetCurve3d tmp(other);
    m_base = tmp.m_base;
    m_normal = tmp.m_normal;
    m_distance = tmp.m_distance;
    m_range = tmp.m_range;
  }
  return *this;
}

OdGeOffsetCurve3d& OdGeOffsetCurve3d::setCurve(const OdGeCurve3d& baseCurve)
{
  m_base = OdSharedPtr<OdGeCurve3d>(static_cast<OdGeCurve3d*>(baseCurve.copy()));
  // A range set earlier is replaced by the new base's full interval, so setInterval has to follow
  // setCurve.
  m_range = m_base->interval();
  return *this;
}

bool OdGeOffsetCurve3d::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const auto& o = static_cast<const OdGeOffsetCurve3d&>(other);
  // Two curves without a base are equal whatever their normal and distance; the test also guards
  // the dereference below.
  if (m_base.isNull() || o.m_base.isNull())
    return m_base.isNull() && o.m_base.isNull();
  return std::fabs(m_distance - o.m_distance) <= tol.equalPoint() && m_normal.isEqualTo(o.m_normal, tol)
    && m_range == o.m_range && m_base->isEqualTo(*o.m_base, tol);
}

bool OdGeOffsetCurve3d::isOn(const OdGePoint3d& point, const OdGeTol& tol) const
{
  return !m_base.isNull() && closestPointTo(point, tol).distanceTo(point) <= tol.equalPoint();
}

bool OdGeOffsetCurve3d::setInterval(const OdGeInterval& range)
{
  // The range is checked against the base's interval, not the current one, so a narrowed curve can
  // be widened again.
  if (m_base.isNull() || !m_base->interval().contains(range))
    return false;
  m_range = range;
  return true;
}

OdGePoint3d OdGeOffsetCurve3d::evalPoint(double param) const
{
  OdGeVector3dArray d;
  return evalPoint(param, 0, d);
}

OdGePoint3d OdGeOffsetCurve3d::evalPoint(double param, int numDeriv, OdGeVector3dArray& derivatives) const
{
  derivatives.resize(std::max(0, numDeriv));
  if (m_base.isNull())
  {
    for (auto& v : derivatives)
      v = OdGeVector3d::kIdentity;
    return OdGePoint3d::kOrigin;
  }
  // Analytic first derivative: with w = C' x N, u = w / |w|,
  // u' = (w' - u (u . w')) / |w| and w' = C'' x N.
  OdGeVector3dArray base;
  // Two derivatives are requested even for a plain point: base[0] is C' and base[1] is C''.
  const OdGePoint3d c = m_base->evalPoint(param, 2, base);
  // The operand order fixes the side. For a tangent along X and a normal along Z the product
  // points along -Y, so a distance of 2 moves the point to y = -2.
  const OdGeVector3d w = base[0].crossProduct(m_normal);
  const double wl = w.length();
  // Where the tangent vanishes or is parallel to the normal there is no offset direction, and the
  // base point itself is returned.
  const OdGeVector3d u = wl > 0.0 ? w / wl : OdGeVector3d::kIdentity;
  const OdGePoint3d p = c + u * m_distance;
  if (numDeriv >= 1)
  {
    OdGeVector3d du = OdGeVector3d::kIdentity;
    if (wl > 0.0)
    {
      const OdGeVector3d wp = base[1].crossProduct(m_normal);
      du = (wp - u * u.dotProduct(wp)) / wl;
    }
    derivatives[0] = base[0] + du * m_distance;
  }
  // Higher orders by central differences of the first derivative.
  for (int k = 1; k < numDeriv; ++k)
  {
    // The step grows with the parameter so that it does not vanish in rounding: 1e-5 at 0, 1e-3 at
    // 99. Each order recurses into the lower ones, so the evaluations triple per order: 1, 3, 9
    // for numDeriv 1, 2, 3.
    const double h = 1.e-5 * (1.0 + std::fabs(param));
    OdGeVector3dArray a, b;
    evalPoint(param + h, k, a);
    evalPoint(param - h, k, b);
    derivatives[k] = (a[k - 1] - b[k - 1]) / (2.0 * h);
  }
  return p;
}

bool OdGeOffsetCurve3d::hasStartPoint(OdGePoint3d& point) const
{
  if (m_base.isNull() || !m_range.isBoundedBelow())
    return false;
  point = evalPoint(m_range.lowerBound());
  return true;
}

bool OdGeOffsetCurve3d::hasEndPoint(OdGePoint3d& point) const
{
  if (m_base.isNull() || !m_range.isBoundedAbove())
    return false;
  point = evalPoint(m_range.upperBound());
  return true;
}

OdGeCurve3d& OdGeOffsetCurve3d::reverseParam()
{
  if (m_base.isNull())
    return *this;
  // Running the base the other way turns its tangent; the offset stays on
  // the same side when the distance changes sign.
  const OdGePoint3d s = evalPoint(m_range.lowerBound()), e = evalPoint(m_range.upperBound());
  // The end points had to be taken before this call, since afterwards the same parameters give
  // other points.
  m_base->reverseParam();
  m_distance = -m_distance;
  m_range = m_base->interval();
  const double a = m_base->paramOf(e), b = m_base->paramOf(s);
  // The old end becomes the new start. If the parameters found are not increasing, the full base
  // interval stays in force.
  if (a < b)
    m_range.set(a, b);
  return *this;
}

OdGeOffsetCurve3d& OdGeOffsetCurve3d::transformBy(const OdGeMatrix3d& xfm)
{
  if (m_base.isNull())
    return *this;
  const OdGeVector3d n = m_normal;
  OdGeVector3d tn = n;
  tn.transformBy(xfm);
  // The normal may have any length, so its stretch is measured as a ratio. A uniform scale by 2
  // turns a distance of 5 into 10; a zero normal leaves the distance alone.
  const double scale = n.length() > 0.0 ? tn.length() / n.length() : 1.0;
  m_base->transformBy(xfm);
  m_normal = tn;
  m_distance *= scale;
  // A mirror turns the frame: keep the offset on the same side of the image.
  if (xfm.det() < 0.0)
    m_distance = -m_distance;
  return *this;
}
