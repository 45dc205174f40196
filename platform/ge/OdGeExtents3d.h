#ifndef OD_GE_EXTENTS_3D_H
#define OD_GE_EXTENTS_3D_H

#include "OdGePoint3d.h"
#include "OdGePoint3dArray.h"

class OdGeMatrix3d;

// Axis-aligned box. A default box is invalid (minimum above maximum) and
// becomes valid with its first point.
class OdGeExtents3d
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

  constexpr OdGeExtents3d() : m_min(1.e20, 1.e20, 1.e20), m_max(-1.e20, -1.e20, -1.e20) {}
  constexpr OdGeExtents3d(const OdGePoint3d& min, const OdGePoint3d& max) : m_min(min), m_max(max) {}

  static const OdGeExtents3d kInvalid;

  const OdGePoint3d& minPoint() const { return m_min; }
  const OdGePoint3d& maxPoint() const { return m_max; }
  // Stores the corners as given.
  void set(const OdGePoint3d& min, const OdGePoint3d& max) { m_min = min; m_max = max; }
  // Stores the box spanned by two opposite corners in any order.
  void comparingSet(const OdGePoint3d& p1, const OdGePoint3d& p2);

  OdGeExtents3d& addPoint(const OdGePoint3d& point);
  OdGeExtents3d& addPoints(const OdGePoint3dArray& points);
  // Adds a valid box; an invalid one changes nothing.
  OdGeExtents3d& addExt(const OdGeExtents3d& extents);
  // Grows the box so that it also covers itself moved by vect.
  void expandBy(const OdGeVector3d& vect);

  // Maximum not below minimum on every axis.
  bool isValidExtents() const;
  OdGePoint3d center() const;
  OdGeVector3d diagonal() const { return m_max - m_min; }

  // The point (or box) lies within this box, boundaries included.
  bool isWithinRange(const OdGePoint3d& point) const;
  bool isWithinRange(const OdGeExtents3d& extents) const;
  // Both corners lie within range of center on every axis.
  bool isWithinRange(const OdGePoint3d& center, double range) const;
  bool contains(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  bool contains(const OdGeExtents3d& extents, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isDisjoint(const OdGeExtents3d& extents, const OdGeTol& tol = OdGeContext::gTol) const;
  // Status of the overlap; pResult, when given, receives the common box
  // (invalid when there is none).
  IntersectionStatus intersectWith(const OdGeExtents3d& extents, OdGeExtents3d* pResult = 0) const;

  // The box around the transformed eight corners.
  void transformBy(const OdGeMatrix3d& xfm);
  OdGeExtents3d& translate(const OdGeVector3d& shift);

  bool isEqualTo(const OdGeExtents3d& extents, const OdGeTol& tol = OdGeContext::gTol) const;
  bool operator==(const OdGeExtents3d& extents) const { return isEqualTo(extents); }
  bool operator!=(const OdGeExtents3d& extents) const { return !isEqualTo(extents); }

private:
  OdGePoint3d m_min;
  OdGePoint3d m_max;
};

#endif
