#include "kvnLawnPlacement.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbEntity.h"
#include "OdDbObjectIterator.h"

#include <algorithm>

namespace
{
// Overlapping in plan with some area in common; touching is no overlap.
bool overlaps(const OdGeExtents3d& a, const OdGeExtents3d& b)
{
  return a.minPoint().x < b.maxPoint().x && b.minPoint().x < a.maxPoint().x && a.minPoint().y < b.maxPoint().y &&
         b.minPoint().y < a.maxPoint().y;
}

bool holds(const OdGeExtents3d& outer, const OdGeExtents3d& inner)
{
  return outer.minPoint().x <= inner.minPoint().x && outer.minPoint().y <= inner.minPoint().y &&
         outer.maxPoint().x >= inner.maxPoint().x && outer.maxPoint().y >= inner.maxPoint().y;
}

double planArea(const OdGeExtents3d& e)
{
  return (e.maxPoint().x - e.minPoint().x) * (e.maxPoint().y - e.minPoint().y);
}
} // namespace

kvnLawnPlacement::kvnLawnPlacement(const OdGeExtents3d& lawn, const OdGeExtents3d& ground,
                                   std::vector<OdGeExtents3d> obstacles)
  : m_lawn(lawn), m_ground(ground), m_obstacles(std::move(obstacles))
{
  if (m_lawn.isValidExtents())
    m_obstacles.push_back(m_lawn);
}

std::vector<OdGeExtents3d> kvnLawnPlacement::boxesOf(const OdDbBlockTableRecord* space,
                                                     const std::vector<OdDbObjectId>& skipped)
{
  std::vector<OdGeExtents3d> boxes;
  if (!space)
    return boxes;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    const OdDbObjectId id = it->objectId();
    if (std::find(skipped.begin(), skipped.end(), id) != skipped.end())
      continue;
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject().get());
    OdGeExtents3d box;
    if (!entity.isNull() && entity->getGeomExtents(box) == eOk && box.isValidExtents())
      boxes.push_back(box);
  }
  return boxes;
}

kvnLawnPlacement kvnLawnPlacement::around(const std::vector<OdGeExtents3d>& boxes, const OdGeExtents3d& lawn)
{
  OdGeExtents3d ground;
  std::vector<OdGeExtents3d> obstacles;
  if (lawn.isValidExtents())
    for (const OdGeExtents3d& box : boxes)
    {
      // What lies on the lawn (its contour, its texts) hides nothing beside it.
      if (holds(lawn, box))
        continue;
      if (holds(box, lawn))
      {
        if (!ground.isValidExtents() || planArea(box) < planArea(ground))
          ground = box;
      }
      else
        obstacles.push_back(box);
    }
  return kvnLawnPlacement(lawn, ground, std::move(obstacles));
}

OdGeExtents3d kvnLawnPlacement::beside(const OdGeExtents3d& extents, const OdGeExtents3d& other, Side side, double gap)
{
  const OdGePoint3d& low = extents.minPoint();
  const OdGePoint3d& high = extents.maxPoint();
  const OdGePoint3d& lawnLow = other.minPoint();
  const OdGePoint3d& lawnHigh = other.maxPoint();
  OdGeVector3d move;
  switch (side)
  {
  case kRight:
    move = OdGeVector3d(lawnHigh.x + gap - low.x, lawnHigh.y - high.y, 0.0);
    break;
  case kLeft:
    move = OdGeVector3d(lawnLow.x - gap - high.x, lawnHigh.y - high.y, 0.0);
    break;
  case kAbove:
    move = OdGeVector3d(lawnLow.x - low.x, lawnHigh.y + gap - low.y, 0.0);
    break;
  case kBelow:
    move = OdGeVector3d(lawnLow.x - low.x, lawnLow.y - gap - high.y, 0.0);
    break;
  }
  return OdGeExtents3d(low + move, high + move);
}

bool kvnLawnPlacement::free(const OdGeExtents3d& place) const
{
  for (const OdGeExtents3d& obstacle : m_obstacles)
    if (overlaps(place, obstacle))
      return false;
  return true;
}

OdGeExtents3d kvnLawnPlacement::choose(const std::vector<OdGeExtents3d>& places) const
{
  if (places.empty())
    return OdGeExtents3d();
  if (m_ground.isValidExtents())
    for (const OdGeExtents3d& place : places)
      if (free(place) && holds(m_ground, place))
        return place;
  for (const OdGeExtents3d& place : places)
    if (free(place))
      return place;
  return places.front();
}
