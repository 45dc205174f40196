#ifndef KVN_LAWN_PLACEMENT_H
#define KVN_LAWN_PLACEMENT_H
// Where a lawn's roll sheet and tables go: beside the lawn, clear of the
// other objects of its space, inside the ground that holds the lawn (the
// smallest object whose extents hold the lawn's, a lot's border or terrain)
// where they fit there.
#include "kvnSpaceExtents.h"

#include "OdDbObjectId.h"
#include "OdGeExtents3d.h"
#include "OdGePoint3d.h"

#include <memory>
#include <vector>

class OdDbBlockTableRecord;

class kvnLawnPlacement
{
public:
  // The objects of a space but the skipped ones (the lawn and its sources:
  // open for write while it lays out), asked by region: through the space's
  // kept extents (kvnSpaceExtents), or, where those cannot follow the space
  // (a drawing being read) or a comparison asks for it, read from every
  // object of the space once.
  class Space
  {
  public:
    Space(const OdDbObjectId& space, std::vector<OdDbObjectId> skipped);
    using Box = kvnSpaceExtents::Found;
    // Among them every one whose extents meet the region in plan, in the
    // space's order when the whole space was read.
    void meeting(const OdGeExtents3d& region, std::vector<Box>& found) const;
    // The first of the ids in the space's order.
    OdDbObjectId firstInOrder(const std::vector<OdDbObjectId>& ids) const;
    // Every layout reads the whole space (to compare with the kept extents).
    static bool& readWholeSpace();

  private:
    OdDbObjectId m_space;
    std::vector<OdDbObjectId> m_skipped;
    mutable bool m_read = false;
    mutable std::vector<Box> m_all;
  };
  // The extents of the objects of a space but the skipped ones, in order.
  static std::vector<Space::Box> boxesOf(const OdDbBlockTableRecord* space, const std::vector<OdDbObjectId>& skipped);
  // The lawn's surroundings in the space: what lies on the lawn is no
  // obstacle, the smallest that holds it is the ground (the first in the
  // space's order of the smallest).
  static kvnLawnPlacement around(std::shared_ptr<const Space> space, const OdGeExtents3d& lawn);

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
  const OdGeExtents3d& ground() const { return m_ground; }

private:
  kvnLawnPlacement(std::shared_ptr<const Space> space, const OdGeExtents3d& lawn, const OdGeExtents3d& ground);
  bool free(const OdGeExtents3d& place) const;
  std::shared_ptr<const Space> m_space;
  OdGeExtents3d m_lawn, m_ground;
  std::vector<OdGeExtents3d> m_obstacles;
};

#endif
