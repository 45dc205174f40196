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

kvnLawnPlacement::Space::Space(const OdDbObjectId& space, std::vector<OdDbObjectId> skipped)
  : m_space(space), m_skipped(std::move(skipped))
{
}

bool& kvnLawnPlacement::Space::readWholeSpace()
{
  static bool whole = false;
  return whole;
}

void kvnLawnPlacement::Space::meeting(const OdGeExtents3d& region, std::vector<Box>& found) const
{
  found.clear();
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(m_space.openObject().get());
  if (space.isNull())
    return;
  if (!m_read && !readWholeSpace())
  {
    if (kvnSpaceExtents::meeting(space.get(), region, m_skipped, found))
      return;
  }
  if (!m_read)
  {
    m_all = boxesOf(space.get(), m_skipped);
    m_read = true;
  }
  found = m_all;
}

OdDbObjectId kvnLawnPlacement::Space::firstInOrder(const std::vector<OdDbObjectId>& ids) const
{
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(m_space.openObject().get());
  return kvnSpaceExtents::firstInOrder(space.get(), ids);
}

kvnLawnPlacement::kvnLawnPlacement(std::shared_ptr<const Space> space, const OdGeExtents3d& lawn,
                                   const OdGeExtents3d& ground)
  : m_space(std::move(space)), m_lawn(lawn), m_ground(ground)
{
  if (m_lawn.isValidExtents())
    m_obstacles.push_back(m_lawn);
}

std::vector<kvnLawnPlacement::Space::Box> kvnLawnPlacement::boxesOf(const OdDbBlockTableRecord* space,
                                                                    const std::vector<OdDbObjectId>& skipped)
{
  std::vector<Space::Box> boxes;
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
      boxes.push_back({id, box});
  }
  return boxes;
}

kvnLawnPlacement kvnLawnPlacement::around(std::shared_ptr<const Space> space, const OdGeExtents3d& lawn)
{
  OdGeExtents3d ground;
  if (lawn.isValidExtents() && space)
  {
    // Whatever holds the lawn meets it; of the smallest, the first in the space's order.
    std::vector<Space::Box> found;
    space->meeting(lawn, found);
    std::vector<OdDbObjectId> smallest;
    for (const Space::Box& box : found)
    {
      if (holds(lawn, box.extents) || !holds(box.extents, lawn))
        continue;
      const bool same = ground.isValidExtents() && planArea(box.extents) == planArea(ground);
      if (!ground.isValidExtents() || planArea(box.extents) < planArea(ground))
      {
        ground = box.extents;
        smallest = {box.id};
      }
      else if (same)
        smallest.push_back(box.id);
    }
    if (smallest.size() > 1)
    {
      const OdDbObjectId first = space->firstInOrder(smallest);
      for (const Space::Box& box : found)
        if (box.id == first)
          ground = box.extents;
    }
  }
  return kvnLawnPlacement(std::move(space), lawn, ground);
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
  if (!m_space || !m_lawn.isValidExtents())
    return true;
  // What lies on the lawn (its contour, its texts) hides nothing beside it; the ground is none.
  std::vector<Space::Box> found;
  m_space->meeting(place, found);
  for (const Space::Box& box : found)
    if (!holds(m_lawn, box.extents) && !holds(box.extents, m_lawn) && overlaps(place, box.extents))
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
