#ifndef OD_GE_EXTENTS_T_H
#define OD_GE_EXTENTS_T_H

// The axis-aligned box of OdGeExtents2d and OdGeExtents3d, written once over
// the point, vector and point array of its space (N axes). A default box is
// invalid (minimum above maximum) and becomes valid with its first point.
#include "OdGeGbl.h"
#include "OdGeTol.h"

#include <algorithm>

template <class Self, class Point, class Vector, class PointArray, unsigned N>
class OdGeExtentsT
{
public:
  // Result of intersectWith; values below kIntersectOpIn mean "no overlap known".
  enum IntersectionStatus
  {
    kIntersectUnknown = 0, // one of the boxes is invalid
    kIntersectNot = 1,     // the boxes are apart
    kIntersectOpIn = 2,    // the other box lies inside this one
    kIntersectOpOut = 3,   // this box lies inside the other one
    kIntersectOk = 4       // the boxes overlap partly
  };

  const Point& minPoint() const { return m_min; }
  const Point& maxPoint() const { return m_max; }
  // Stores the corners as given.
  void set(const Point& min, const Point& max) { m_min = min; m_max = max; }
  // Stores the box spanned by two opposite corners in any order.
  void comparingSet(const Point& p1, const Point& p2)
  {
    for (unsigned i = 0; i < N; ++i)
    {
      m_min[i] = std::min(p1[i], p2[i]);
      m_max[i] = std::max(p1[i], p2[i]);
    }
  }

  Self& addPoint(const Point& p)
  {
    if (!isValidExtents())
      m_min = m_max = p;
    else
      for (unsigned i = 0; i < N; ++i)
      {
        m_min[i] = std::min(m_min[i], p[i]);
        m_max[i] = std::max(m_max[i], p[i]);
      }
    return self();
  }
  Self& addPoints(const PointArray& points)
  {
    for (unsigned int i = 0; i < points.size(); ++i)
      addPoint(points[i]);
    return self();
  }
  // Adds a valid box; an invalid one changes nothing.
  Self& addExt(const Self& extents)
  {
    if (extents.isValidExtents())
    {
      addPoint(extents.m_min);
      addPoint(extents.m_max);
    }
    return self();
  }
  // Grows the box so that it also covers itself moved by vect.
  void expandBy(const Vector& vect)
  {
    if (!isValidExtents())
      return;
    const Point a = m_min + vect, b = m_max + vect;
    addPoint(a);
    addPoint(b);
  }

  // Maximum not below minimum on every axis.
  bool isValidExtents() const
  {
    for (unsigned i = 0; i < N; ++i)
      if (!(m_max[i] >= m_min[i]))
        return false;
    return true;
  }
  Point center() const
  {
    Point c;
    for (unsigned i = 0; i < N; ++i)
      c[i] = (m_min[i] + m_max[i]) * 0.5;
    return c;
  }
  Vector diagonal() const { return m_max - m_min; }

  // The point (or box) lies within this box, boundaries included.
  bool isWithinRange(const Point& p) const
  {
    for (unsigned i = 0; i < N; ++i)
      if (!(p[i] >= m_min[i] && p[i] <= m_max[i]))
        return false;
    return true;
  }
  bool isWithinRange(const Self& extents) const
  {
    return extents.isValidExtents() && isWithinRange(extents.m_min) && isWithinRange(extents.m_max);
  }
  // Both corners lie within range of center on every axis.
  bool isWithinRange(const Point& c, double range) const
  {
    if (!isValidExtents())
      return false;
    for (unsigned i = 0; i < N; ++i)
      if (m_min[i] < c[i] - range || m_max[i] > c[i] + range)
        return false;
    return true;
  }
  bool contains(const Point& p, const OdGeTol& tol = OdGeContext::gTol) const
  {
    const double t = tol.equalPoint();
    for (unsigned i = 0; i < N; ++i)
      if (!(p[i] >= m_min[i] - t && p[i] <= m_max[i] + t))
        return false;
    return true;
  }
  bool contains(const Self& extents, const OdGeTol& tol = OdGeContext::gTol) const
  {
    return extents.isValidExtents() && contains(extents.m_min, tol) && contains(extents.m_max, tol);
  }
  bool isDisjoint(const Self& extents, const OdGeTol& tol = OdGeContext::gTol) const
  {
    if (!isValidExtents() || !extents.isValidExtents())
      return true;
    const double t = tol.equalPoint();
    for (unsigned i = 0; i < N; ++i)
      if (extents.m_min[i] > m_max[i] + t || extents.m_max[i] < m_min[i] - t)
        return true;
    return false;
  }
  // Status of the overlap; pResult, when given, receives the common box
  // (invalid when there is none).
  IntersectionStatus intersectWith(const Self& extents, Self* pResult = 0) const
  {
    if (pResult)
      *pResult = Self();
    if (!isValidExtents() || !extents.isValidExtents())
      return kIntersectUnknown;
    if (isDisjoint(extents, OdGeContext::gZeroTol))
      return kIntersectNot;
    if (pResult)
      for (unsigned i = 0; i < N; ++i)
      {
        pResult->m_min[i] = std::max(m_min[i], extents.m_min[i]);
        pResult->m_max[i] = std::min(m_max[i], extents.m_max[i]);
      }
    if (isWithinRange(extents))
      return kIntersectOpIn;
    if (extents.isWithinRange(self()))
      return kIntersectOpOut;
    return kIntersectOk;
  }

  Self& translate(const Vector& shift)
  {
    if (isValidExtents())
    {
      m_min += shift;
      m_max += shift;
    }
    return self();
  }

  bool isEqualTo(const Self& extents, const OdGeTol& tol = OdGeContext::gTol) const
  {
    return m_min.isEqualTo(extents.m_min, tol) && m_max.isEqualTo(extents.m_max, tol);
  }
  bool operator==(const Self& extents) const { return isEqualTo(extents); }
  bool operator!=(const Self& extents) const { return !isEqualTo(extents); }

protected:
  constexpr OdGeExtentsT(const Point& min, const Point& max) : m_min(min), m_max(max) {}

  // The box around the transformed corners (2^N of them).
  template <class Matrix>
  void transformCorners(const Matrix& xfm)
  {
    if (!isValidExtents())
      return;
    const Point lo = m_min, hi = m_max;
    self() = Self();
    for (unsigned k = 0; k < (1u << N); ++k)
    {
      Point corner;
      for (unsigned i = 0; i < N; ++i)
        corner[i] = (k & (1u << i)) ? hi[i] : lo[i];
      addPoint(xfm * corner);
    }
  }

  Point m_min;
  Point m_max;

private:
  Self& self() { return static_cast<Self&>(*this); }
  const Self& self() const { return static_cast<const Self&>(*this); }
};

#endif
