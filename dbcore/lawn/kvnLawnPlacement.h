#ifndef KVN_LAWN_PLACEMENT_H
#define KVN_LAWN_PLACEMENT_H
// Where a lawn's roll sheet and tables go: beside the lawn, clear of the
// other objects of its space, inside the ground that holds the lawn (the
// smallest object whose extents hold the lawn's, a lot's border or terrain)
// where they fit there.
#include "OdDbObjectId.h"
#include "OdGeExtents3d.h"
#include "OdGePoint3d.h"

#include <vector>

class OdDbBlockTableRecord;

class kvnLawnPlacement
{
public:
  kvnLawnPlacement(const OdGeExtents3d& lawn, const OdGeExtents3d& ground, std::vector<OdGeExtents3d> obstacles);
  // The extents of the objects of a space but the skipped ones (the lawn and
  // its sources: open for write while it lays out), read once for every
  // contour's surroundings.
  static std::vector<OdGeExtents3d> boxesOf(const OdDbBlockTableRecord* space, const std::vector<OdDbObjectId>& skipped);
  // The lawn's surroundings among those boxes: what lies on the lawn is no
  // obstacle, the smallest that holds it is the ground.
  static kvnLawnPlacement around(const std::vector<OdGeExtents3d>& boxes, const OdGeExtents3d& lawn);

  enum Side
  {
    kRight,
    kLeft,
    kAbove,
    kBelow
  };
  // The extents moved to lie on that side of the other, gap away: to the
  // right and left top-aligned, above and below left-aligned.
  static OdGeExtents3d beside(const OdGeExtents3d& extents, const OdGeExtents3d& other, Side side, double gap);
  // Beside the lawn.
  OdGeExtents3d beside(const OdGeExtents3d& extents, Side side, double gap) const
  {
    return beside(extents, m_lawn, side, gap);
  }
  // The first of the places that meets no obstacle and lies in the ground;
  // else the first that meets no obstacle; else the first.
  OdGeExtents3d choose(const std::vector<OdGeExtents3d>& places) const;
  void addObstacle(const OdGeExtents3d& extents) { m_obstacles.push_back(extents); }

private:
  bool free(const OdGeExtents3d& place) const;
  OdGeExtents3d m_lawn, m_ground;
  std::vector<OdGeExtents3d> m_obstacles;
};

#endif
