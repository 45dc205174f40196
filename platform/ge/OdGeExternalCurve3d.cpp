/*
 * Forwards the curve interface to a privately held native curve, with a fixed answer for each
 * query when there is none. Construction, copying, assignment and setNativeCurve() all clone the
 * curve through copyOf(), so no two objects share one. That matters because setInterval(),
 * reverseParam() and transformBy() modify the held curve in place.
 */
#include "OdGeExternalCurve3d.h"

#include <algorithm>

namespace
{
  OdSharedPtr<OdGeCurve3d> copyOf(const OdGeCurve3d& curve)
  {
    // copy() returns an OdGeEntity3d pointer, but the clone has the class of the source curve, so
    // the downcast holds. The shared pointer takes ownership of it.
    return OdSharedPtr<OdGeCurve3d>(static_cast<OdGeCurve3d*>(curve.copy()));
  }
}

OdGeExternalCurve3d::OdGeExternalCurve3d(const OdGeCurve3d& nativeCurve) : m_native(copyOf(nativeCurve))
{
}

OdGeExternalCurve3d::OdGeExternalCurve3d(const OdGeExternalCurve3d& other) : OdGeCurve3d(other)
{
  if (!other.m_native.isNull())
    m_native = copyOf(*other.m_native);
}

OdGeExternalCurve3d& OdGeExternalCurve3d::operator=(const OdGeExternalCurve3d& other)
{
  if (this != &other)
    m_native = other.m_native.isNull() ? OdSharedPtr<OdGeCurve3d>() : copyOf(*other.m_native);
  return *this;
}

bool OdGeExternalCurve3d::isNativeCurve(OdGeCurve3d*& nativeCurve) const
{
  // Hands out a fresh clone, so changes the caller makes to it do not reach this curve.
  nativeCurve = m_native.isNull() ? nullptr : static_cast<OdGeCurve3d*>(m_native->copy());
  return nativeCurve != nullptr;
}

void OdGeExternalCurve3d::setNativeCurve(const OdGeCurve3d& nativeCurve)
{
  m_native = copyOf(nativeCurve);
}

bool OdGeExternalCurve3d::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const auto& o = static_cast<const OdGeExternalCurve3d&>(other);
  // Two empty curves are equal; an empty one never equals one with a native curve.
  if (m_native.isNull() || o.m_native.isNull())
    return m_native.isNull() && o.m_native.isNull();
  return m_native->isEqualTo(*o.m_native, tol);
}

bool OdGeExternalCurve3d::isOn(const OdGePoint3d& point, const OdGeTol& tol) const
{
  return !m_native.isNull() && m_native->isOn(point, tol);
}

OdGeInterval OdGeExternalCurve3d::interval() const
{
  return m_native.isNull() ? OdGeInterval(0.0, 0.0) : m_native->interval();
}

bool OdGeExternalCurve3d::setInterval(const OdGeInterval& range)
{
  return !m_native.isNull() && m_native->setInterval(range);
}

OdGePoint3d OdGeExternalCurve3d::evalPoint(double param) const
{
  return m_native.isNull() ? OdGePoint3d::kOrigin : m_native->evalPoint(param);
}

OdGePoint3d OdGeExternalCurve3d::evalPoint(double param, int numDeriv, OdGeVector3dArray& derivatives) const
{
  if (!m_native.isNull())
    return m_native->evalPoint(param, numDeriv, derivatives);
  // The array is sized and filled even for an empty curve, so callers can still index numDeriv
  // entries; a negative count gives an empty array.
  derivatives.resize(std::max(0, numDeriv));
  for (auto& v : derivatives)
    v = OdGeVector3d::kIdentity;
  return OdGePoint3d::kOrigin;
}

bool OdGeExternalCurve3d::hasStartPoint(OdGePoint3d& point) const
{
  return !m_native.isNull() && m_native->hasStartPoint(point);
}

bool OdGeExternalCurve3d::hasEndPoint(OdGePoint3d& point) const
{
  return !m_native.isNull() && m_native->hasEndPoint(point);
}

OdGeCurve3d& OdGeExternalCurve3d::reverseParam()
{
  if (!m_native.isNull())
    m_native->reverseParam();
  return *this;
}

OdGeExternalCurve3d& OdGeExternalCurve3d::transformBy(const OdGeMatrix3d& xfm)
{
  if (!m_native.isNull())
    m_native->transformBy(xfm);
  return *this;
}
