#ifndef OD_GE_EXTENTS_2D_H
#define OD_GE_EXTENTS_2D_H

#include "OdGePoint2d.h"
#include "OdGePoint2dArray.h"

class OdGeMatrix2d;

// Axis-aligned box. A default box is invalid (minimum above maximum) and
// becomes valid with its first point.
class OdGeExtents2d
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

  constexpr OdGeExtents2d() : m_min(1.e20, 1.e20), m_max(-1.e20, -1.e20) {}
  constexpr OdGeExtents2d(const OdGePoint2d& min, const OdGePoint2d& max) : m_min(min), m_max(max) {}

  static const OdGeExtents2d kInvalid;

  const OdGePoint2d& minPoint() const { return m_min; }
  const OdGePoint2d& maxPoint() const { return m_max; }
  // Stores the corners as given.
  void set(const OdGePoint2d& min, const OdGePoint2d& max) { m_min = min; m_max = max; }
  // Stores the box spanned by two opposite corners in any order.
  void comparingSet(const OdGePoint2d& p1, const OdGePoint2d& p2);

  OdGeExtents2d& addPoint(const OdGePoint2d& point);
  OdGeExtents2d& addPoints(const OdGePoint2dArray& points);
  // Adds a valid box; an invalid one changes nothing.
  OdGeExtents2d& addExt(const OdGeExtents2d& extents);
  // Grows the box so that it also covers itself moved by vect.
  void expandBy(const OdGeVector2d& vect);

  // Maximum not below minimum on every axis.
  bool isValidExtents() const;
  OdGePoint2d center() const;
  OdGeVector2d diagonal() const { return m_max - m_min; }

  // The point (or box) lies within this box, boundaries included.
  bool isWithinRange(const OdGePoint2d& point) const;
  bool isWithinRange(const OdGeExtents2d& extents) const;
  // Both corners lie within range of center on every axis.
  bool isWithinRange(const OdGePoint2d& center, double range) const;
  bool contains(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  bool contains(const OdGeExtents2d& extents, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isDisjoint(const OdGeExtents2d& extents, const OdGeTol& tol = OdGeContext::gTol) const;
  // Status of the overlap; pResult, when given, receives the common box
  // (invalid when there is none).
  IntersectionStatus intersectWith(const OdGeExtents2d& extents, OdGeExtents2d* pResult = 0) const;

  // The box around the transformed four corners.
  void transformBy(const OdGeMatrix2d& xfm);
  OdGeExtents2d& translate(const OdGeVector2d& shift);

  bool isEqualTo(const OdGeExtents2d& extents, const OdGeTol& tol = OdGeContext::gTol) const;
  bool operator==(const OdGeExtents2d& extents) const { return isEqualTo(extents); }
  bool operator!=(const OdGeExtents2d& extents) const { return !isEqualTo(extents); }

private:
  OdGePoint2d m_min;
  OdGePoint2d m_max;
};

#endif
