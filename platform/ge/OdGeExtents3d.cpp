#include "OdGeExtents3d.h"
#include "OdGeExtents2d.h"
#include "OdGeMatrix3d.h"
#include "OdGeMatrix2d.h"

#include <algorithm>

// --------------------------------------------------------------- OdGeExtents3d

const OdGeExtents3d OdGeExtents3d::kInvalid;

void OdGeExtents3d::comparingSet(const OdGePoint3d& p1, const OdGePoint3d& p2)
{
  m_min.set(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::min(p1.z, p2.z));
  m_max.set(std::max(p1.x, p2.x), std::max(p1.y, p2.y), std::max(p1.z, p2.z));
}

OdGeExtents3d& OdGeExtents3d::addPoint(const OdGePoint3d& p)
{
  if (!isValidExtents())
  {
    m_min = m_max = p;
    return *this;
  }
  m_min.set(std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z));
  m_max.set(std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z));
  return *this;
}

OdGeExtents3d& OdGeExtents3d::addPoints(const OdGePoint3dArray& points)
{
  for (unsigned int i = 0; i < points.size(); ++i)
    addPoint(points[i]);
  return *this;
}

OdGeExtents3d& OdGeExtents3d::addExt(const OdGeExtents3d& extents)
{
  if (extents.isValidExtents())
  {
    addPoint(extents.m_min);
    addPoint(extents.m_max);
  }
  return *this;
}

void OdGeExtents3d::expandBy(const OdGeVector3d& vect)
{
  if (!isValidExtents())
    return;
  const OdGePoint3d a = m_min + vect, b = m_max + vect;
  addPoint(a);
  addPoint(b);
}

bool OdGeExtents3d::isValidExtents() const
{
  return m_max.x >= m_min.x && m_max.y >= m_min.y && m_max.z >= m_min.z;
}

OdGePoint3d OdGeExtents3d::center() const
{
  return OdGePoint3d((m_min.x + m_max.x) * 0.5, (m_min.y + m_max.y) * 0.5, (m_min.z + m_max.z) * 0.5);
}

bool OdGeExtents3d::isWithinRange(const OdGePoint3d& p) const
{
  return p.x >= m_min.x && p.x <= m_max.x && p.y >= m_min.y && p.y <= m_max.y && p.z >= m_min.z && p.z <= m_max.z;
}

bool OdGeExtents3d::isWithinRange(const OdGeExtents3d& extents) const
{
  return extents.isValidExtents() && isWithinRange(extents.m_min) && isWithinRange(extents.m_max);
}

bool OdGeExtents3d::isWithinRange(const OdGePoint3d& c, double range) const
{
  if (!isValidExtents())
    return false;
  for (int i = 0; i < 3; ++i)
    if (m_min[i] < c[i] - range || m_max[i] > c[i] + range)
      return false;
  return true;
}

bool OdGeExtents3d::contains(const OdGePoint3d& p, const OdGeTol& tol) const
{
  const double t = tol.equalPoint();
  for (int i = 0; i < 3; ++i)
    if (p[i] < m_min[i] - t || p[i] > m_max[i] + t)
      return false;
  return true;
}

bool OdGeExtents3d::contains(const OdGeExtents3d& extents, const OdGeTol& tol) const
{
  return extents.isValidExtents() && contains(extents.m_min, tol) && contains(extents.m_max, tol);
}

bool OdGeExtents3d::isDisjoint(const OdGeExtents3d& extents, const OdGeTol& tol) const
{
  if (!isValidExtents() || !extents.isValidExtents())
    return true;
  const double t = tol.equalPoint();
  for (int i = 0; i < 3; ++i)
    if (extents.m_min[i] > m_max[i] + t || extents.m_max[i] < m_min[i] - t)
      return true;
  return false;
}

OdGeExtents3d::IntersectionStatus OdGeExtents3d::intersectWith(const OdGeExtents3d& extents,
  OdGeExtents3d* pResult) const
{
  if (pResult)
    *pResult = OdGeExtents3d();
  if (!isValidExtents() || !extents.isValidExtents())
    return kIntersectUnknown;
  if (isDisjoint(extents, OdGeContext::gZeroTol))
    return kIntersectNot;
  if (pResult)
  {
    pResult->m_min.set(std::max(m_min.x, extents.m_min.x), std::max(m_min.y, extents.m_min.y),
      std::max(m_min.z, extents.m_min.z));
    pResult->m_max.set(std::min(m_max.x, extents.m_max.x), std::min(m_max.y, extents.m_max.y),
      std::min(m_max.z, extents.m_max.z));
  }
  if (isWithinRange(extents))
    return kIntersectOpIn;
  if (extents.isWithinRange(*this))
    return kIntersectOpOut;
  return kIntersectOk;
}

void OdGeExtents3d::transformBy(const OdGeMatrix3d& xfm)
{
  if (!isValidExtents())
    return;
  const OdGePoint3d lo = m_min, hi = m_max;
  *this = OdGeExtents3d();
  for (int i = 0; i < 8; ++i)
  {
    const OdGePoint3d corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    addPoint(xfm * corner);
  }
}

OdGeExtents3d& OdGeExtents3d::translate(const OdGeVector3d& shift)
{
  if (isValidExtents())
  {
    m_min += shift;
    m_max += shift;
  }
  return *this;
}

bool OdGeExtents3d::isEqualTo(const OdGeExtents3d& extents, const OdGeTol& tol) const
{
  return m_min.isEqualTo(extents.m_min, tol) && m_max.isEqualTo(extents.m_max, tol);
}

// --------------------------------------------------------------- OdGeExtents2d

const OdGeExtents2d OdGeExtents2d::kInvalid;

void OdGeExtents2d::comparingSet(const OdGePoint2d& p1, const OdGePoint2d& p2)
{
  m_min.set(std::min(p1.x, p2.x), std::min(p1.y, p2.y));
  m_max.set(std::max(p1.x, p2.x), std::max(p1.y, p2.y));
}

OdGeExtents2d& OdGeExtents2d::addPoint(const OdGePoint2d& p)
{
  if (!isValidExtents())
  {
    m_min = m_max = p;
    return *this;
  }
  m_min.set(std::min(m_min.x, p.x), std::min(m_min.y, p.y));
  m_max.set(std::max(m_max.x, p.x), std::max(m_max.y, p.y));
  return *this;
}

OdGeExtents2d& OdGeExtents2d::addPoints(const OdGePoint2dArray& points)
{
  for (unsigned int i = 0; i < points.size(); ++i)
    addPoint(points[i]);
  return *this;
}

OdGeExtents2d& OdGeExtents2d::addExt(const OdGeExtents2d& extents)
{
  if (extents.isValidExtents())
  {
    addPoint(extents.m_min);
    addPoint(extents.m_max);
  }
  return *this;
}

void OdGeExtents2d::expandBy(const OdGeVector2d& vect)
{
  if (!isValidExtents())
    return;
  const OdGePoint2d a = m_min + vect, b = m_max + vect;
  addPoint(a);
  addPoint(b);
}

bool OdGeExtents2d::isValidExtents() const
{
  return m_max.x >= m_min.x && m_max.y >= m_min.y;
}

OdGePoint2d OdGeExtents2d::center() const
{
  return OdGePoint2d((m_min.x + m_max.x) * 0.5, (m_min.y + m_max.y) * 0.5);
}

bool OdGeExtents2d::isWithinRange(const OdGePoint2d& p) const
{
  return p.x >= m_min.x && p.x <= m_max.x && p.y >= m_min.y && p.y <= m_max.y;
}

bool OdGeExtents2d::isWithinRange(const OdGeExtents2d& extents) const
{
  return extents.isValidExtents() && isWithinRange(extents.m_min) && isWithinRange(extents.m_max);
}

bool OdGeExtents2d::isWithinRange(const OdGePoint2d& c, double range) const
{
  if (!isValidExtents())
    return false;
  for (unsigned int i = 0; i < 2; ++i)
    if (m_min[i] < c[i] - range || m_max[i] > c[i] + range)
      return false;
  return true;
}

bool OdGeExtents2d::contains(const OdGePoint2d& p, const OdGeTol& tol) const
{
  const double t = tol.equalPoint();
  return p.x >= m_min.x - t && p.x <= m_max.x + t && p.y >= m_min.y - t && p.y <= m_max.y + t;
}

bool OdGeExtents2d::contains(const OdGeExtents2d& extents, const OdGeTol& tol) const
{
  return extents.isValidExtents() && contains(extents.m_min, tol) && contains(extents.m_max, tol);
}

bool OdGeExtents2d::isDisjoint(const OdGeExtents2d& extents, const OdGeTol& tol) const
{
  if (!isValidExtents() || !extents.isValidExtents())
    return true;
  const double t = tol.equalPoint();
  return extents.m_min.x > m_max.x + t || extents.m_max.x < m_min.x - t || extents.m_min.y > m_max.y + t
    || extents.m_max.y < m_min.y - t;
}

OdGeExtents2d::IntersectionStatus OdGeExtents2d::intersectWith(const OdGeExtents2d& extents,
  OdGeExtents2d* pResult) const
{
  if (pResult)
    *pResult = OdGeExtents2d();
  if (!isValidExtents() || !extents.isValidExtents())
    return kIntersectUnknown;
  if (isDisjoint(extents, OdGeContext::gZeroTol))
    return kIntersectNot;
  if (pResult)
  {
    pResult->m_min.set(std::max(m_min.x, extents.m_min.x), std::max(m_min.y, extents.m_min.y));
    pResult->m_max.set(std::min(m_max.x, extents.m_max.x), std::min(m_max.y, extents.m_max.y));
  }
  if (isWithinRange(extents))
    return kIntersectOpIn;
  if (extents.isWithinRange(*this))
    return kIntersectOpOut;
  return kIntersectOk;
}

void OdGeExtents2d::transformBy(const OdGeMatrix2d& xfm)
{
  if (!isValidExtents())
    return;
  const OdGePoint2d lo = m_min, hi = m_max;
  *this = OdGeExtents2d();
  for (int i = 0; i < 4; ++i)
    addPoint(xfm * OdGePoint2d((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y));
}

OdGeExtents2d& OdGeExtents2d::translate(const OdGeVector2d& shift)
{
  if (isValidExtents())
  {
    m_min += shift;
    m_max += shift;
  }
  return *this;
}

bool OdGeExtents2d::isEqualTo(const OdGeExtents2d& extents, const OdGeTol& tol) const
{
  return m_min.isEqualTo(extents.m_min, tol) && m_max.isEqualTo(extents.m_max, tol);
}
