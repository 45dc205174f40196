#ifndef OD_GE_BOUND_BLOCK_3D_H
#define OD_GE_BOUND_BLOCK_3D_H

#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"

// A box: axis-aligned (minimum and maximum point) or, after a transform that
// is not a pure translation and scaling, a parallelepiped given by a base
// corner and three edge vectors.
class OdGeBoundBlock3d
{
public:
  // A box of one point at the origin.
  OdGeBoundBlock3d();
  OdGeBoundBlock3d(const OdGePoint3d& point1, const OdGePoint3d& point2);
  OdGeBoundBlock3d(const OdGePoint3d& base, const OdGeVector3d& dir1, const OdGeVector3d& dir2,
    const OdGeVector3d& dir3);

  OdGeBoundBlock3d& set(const OdGePoint3d& point1, const OdGePoint3d& point2);
  OdGeBoundBlock3d& set(const OdGePoint3d& base, const OdGeVector3d& dir1, const OdGeVector3d& dir2,
    const OdGeVector3d& dir3);

  // Corners of the axis-aligned box around the block.
  void getMinMaxPoints(OdGePoint3d& minPoint, OdGePoint3d& maxPoint) const;
  OdGePoint3d minPoint() const;
  OdGePoint3d maxPoint() const;
  OdGeExtents3d extents() const;
  void get(OdGePoint3d& base, OdGeVector3d& dir1, OdGeVector3d& dir2, OdGeVector3d& dir3) const;
  OdGePoint3d basePoint() const { return m_base; }
  OdGeVector3d direction1() const { return m_dir[0]; }
  OdGeVector3d direction2() const { return m_dir[1]; }
  OdGeVector3d direction3() const { return m_dir[2]; }
  OdGePoint3d center() const;

  // Axis-aligned box (the edge vectors run along the world axes).
  bool isBox() const { return m_isBox; }
  // Replaces an oriented block by its axis-aligned box (toBox true).
  OdGeBoundBlock3d& setToBox(bool toBox);
  OdGeBoundBlock3d& extend(const OdGePoint3d& point);
  // Moves every face outwards by distance.
  OdGeBoundBlock3d& swell(double distance);

  bool contains(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  // Disjoint axis-aligned boxes around the two blocks.
  bool isDisjoint(const OdGeBoundBlock3d& block) const;

  OdGeBoundBlock3d& transformBy(const OdGeMatrix3d& xfm);

private:
  OdGePoint3d m_base;
  OdGeVector3d m_dir[3];
  bool m_isBox;
};

#endif
