/*
 * Keeps a block as a base corner plus three edge vectors, with a flag telling whether it is known
 * to be axis-aligned. Most queries go through extents(), which derives the axis-aligned box from
 * the eight corners on each call, so nothing is cached that could go stale. The two set()
 * overloads fix the flag, and the operations that rebuild the block go through them.
 */
#include "OdGeBoundBlock3d.h"

#include <algorithm>
#include <cmath>

OdGeBoundBlock3d::OdGeBoundBlock3d() : m_isBox(true)
{
}

OdGeBoundBlock3d::OdGeBoundBlock3d(const OdGePoint3d& point1, const OdGePoint3d& point2) : m_isBox(true)
{
  set(point1, point2);
}

OdGeBoundBlock3d::OdGeBoundBlock3d(const OdGePoint3d& base, const OdGeVector3d& dir1, const OdGeVector3d& dir2,
  const OdGeVector3d& dir3)
  : m_isBox(false)
{
  set(base, dir1, dir2, dir3);
}

OdGeBoundBlock3d& OdGeBoundBlock3d::set(const OdGePoint3d& point1, const OdGePoint3d& point2)
{
  // The two points may be any opposite corners: (5,0,2) and (1,3,2) give base (1,0,2) and edges
  // (4,0,0), (0,3,0) and (0,0,0).
  OdGeExtents3d ext;
  ext.comparingSet(point1, point2);
  m_base = ext.minPoint();
  const OdGeVector3d d = ext.maxPoint() - ext.minPoint();
  m_dir[0].set(d.x, 0.0, 0.0);
  m_dir[1].set(0.0, d.y, 0.0);
  m_dir[2].set(0.0, 0.0, d.z);
  m_isBox = true;
  return *this;
}

OdGeBoundBlock3d& OdGeBoundBlock3d::set(const OdGePoint3d& base, const OdGeVector3d& dir1,
  const OdGeVector3d& dir2, const OdGeVector3d& dir3)
{
  m_base = base;
  m_dir[0] = dir1;
  m_dir[1] = dir2;
  m_dir[2] = dir3;
  // The flag is cleared even when the edges happen to run along the axes; setToBox(true) turns it
  // back on.
  m_isBox = false;
  return *this;
}

void OdGeBoundBlock3d::getMinMaxPoints(OdGePoint3d& minPoint, OdGePoint3d& maxPoint) const
{
  const OdGeExtents3d ext = extents();
  minPoint = ext.minPoint();
  maxPoint = ext.maxPoint();
}

OdGePoint3d OdGeBoundBlock3d::minPoint() const
{
  return extents().minPoint();
}

OdGePoint3d OdGeBoundBlock3d::maxPoint() const
{
  return extents().maxPoint();
}

OdGeExtents3d OdGeBoundBlock3d::extents() const
{
  OdGeExtents3d ext;
  // The bits of i choose which edges are added to the base, so i = 5 gives base + m_dir[0] +
  // m_dir[2].
  for (int i = 0; i < 8; ++i)
  {
    OdGePoint3d p = m_base;
    if (i & 1) p += m_dir[0];
    if (i & 2) p += m_dir[1];
    if (i & 4) p += m_dir[2];
    ext.addPoint(p);
  }
  return ext;
}

void OdGeBoundBlock3d::get(OdGePoint3d& base, OdGeVector3d& dir1, OdGeVector3d& dir2, OdGeVector3d& dir3) const
{
  base = m_base;
  dir1 = m_dir[0];
  dir2 = m_dir[1];
  dir3 = m_dir[2];
}

OdGePoint3d OdGeBoundBlock3d::center() const
{
  return m_base + (m_dir[0] + m_dir[1] + m_dir[2]) * 0.5;
}

OdGeBoundBlock3d& OdGeBoundBlock3d::setToBox(bool toBox)
{
  // Passing false changes nothing, and a block already flagged as a box is left as it is.
  if (toBox && !m_isBox)
  {
    const OdGeExtents3d ext = extents();
    set(ext.minPoint(), ext.maxPoint());
  }
  return *this;
}

OdGeBoundBlock3d& OdGeBoundBlock3d::extend(const OdGePoint3d& point)
{
  // An oriented block comes out axis-aligned, since the result is built from its extents.
  OdGeExtents3d ext = extents();
  ext.addPoint(point);
  return set(ext.minPoint(), ext.maxPoint());
}

OdGeBoundBlock3d& OdGeBoundBlock3d::swell(double distance)
{
  if (m_isBox)
  {
    const OdGeVector3d d(distance, distance, distance);
    const OdGeExtents3d ext = extents();
    return set(ext.minPoint() - d, ext.maxPoint() + d);
  }
  // Each face moves outwards along its own normal.
  OdGeVector3d shift;
  for (int i = 0; i < 3; ++i)
  {
    const OdGeVector3d n = m_dir[(i + 1) % 3].crossProduct(m_dir[(i + 2) % 3]);
    // Height of the block along the normal of the face spanned by the other two edges. For edges
    // (2,2,0), (4,0,0) and (0,0,1), the first has height 2, so distance 1 gives step (1,1,0).
    const double h = n.length() > 0.0 ? std::fabs(m_dir[i].dotProduct(n)) / n.length() : 0.0;
    const double len = m_dir[i].length();
    if (h > 0.0 && len > 0.0)
    {
      const OdGeVector3d step = m_dir[i] * (distance / h);
      shift += step;
      // Twice the step, because the base moves back by one step and the opposite face must still
      // advance by one.
      m_dir[i] += step * 2.0;
    }
  }
  m_base -= shift;
  return *this;
}

bool OdGeBoundBlock3d::contains(const OdGePoint3d& point, const OdGeTol& tol) const
{
  if (m_isBox)
    return extents().contains(point, tol);
  // Coordinates of the point along the three edge vectors must lie in [0, 1].
  OdGeMatrix3d frame;
  frame.setCoordSystem(m_base, m_dir[0], m_dir[1], m_dir[2]);
  OdGeMatrix3d inv;
  // Coplanar edges have no inverse, so a flat block is tested by its extents.
  if (!frame.inverse(inv, 0.0))
    return extents().contains(point, tol);
  const OdGePoint3d local = inv * point;
  for (int i = 0; i < 3; ++i)
  {
    const double len = m_dir[i].length();
    // Turns the length tolerance into a fraction of the edge: 0.01 on an edge of length 10 becomes
    // 0.001.
    const double t = len > 0.0 ? tol.equalPoint() / len : 0.0;
    if (local[i] < -t || local[i] > 1.0 + t)
      return false;
  }
  return true;
}

bool OdGeBoundBlock3d::isDisjoint(const OdGeBoundBlock3d& block) const
{
  // For oriented blocks, true proves separation, while false may also come from blocks that do not
  // touch.
  return extents().isDisjoint(block.extents());
}

OdGeBoundBlock3d& OdGeBoundBlock3d::transformBy(const OdGeMatrix3d& xfm)
{
  const OdGePoint3d base = xfm * m_base;
  const OdGeVector3d d0 = xfm * m_dir[0], d1 = xfm * m_dir[1], d2 = xfm * m_dir[2];
  // Must be read before set(), which clears the flag.
  const bool wasBox = m_isBox;
  set(base, d0, d1, d2);
  // A box stays a box when its edges still run along the world axes.
  if (wasBox)
  {
    const OdGeTol& tol = OdGeContext::gTol;
    const bool aligned = (d0.isZeroLength(tol) || d0.isParallelTo(OdGeVector3d::kXAxis, tol) || d0.isParallelTo(OdGeVector3d::kYAxis, tol) || d0.isParallelTo(OdGeVector3d::kZAxis, tol))
      && (d1.isZeroLength(tol) || d1.isParallelTo(OdGeVector3d::kXAxis, tol) || d1.isParallelTo(OdGeVector3d::kYAxis, tol) || d1.isParallelTo(OdGeVector3d::kZAxis, tol))
      && (d2.isZeroLength(tol) || d2.isParallelTo(OdGeVector3d::kXAxis, tol) || d2.isParallelTo(OdGeVector3d::kYAxis, tol) || d2.isParallelTo(OdGeVector3d::kZAxis, tol));
    if (aligned)
      setToBox(true);
    else
      m_isBox = false;
  }
  return *this;
}
