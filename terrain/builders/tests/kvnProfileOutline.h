#ifndef KVN_PROFILE_OUTLINE_H
#define KVN_PROFILE_OUTLINE_H
// The points of an object's terrain profile outline in metres, from a drawing
// of the given unit (none without an outline).
#include "CObjectTerrainConstrain.h"
#include "TPolyline.h"

#include "OdGePoint3d.h"

#include <memory>
#include <vector>

template <class Object>
std::vector<OdGePoint3d> kvnProfileOutlineIn(const Object& object, double unit)
{
  std::vector<OdGePoint3d> points;
  std::shared_ptr<CObjectTerrainConstrain> profile;
  object.getTerrainProfiles(profile);
  const std::shared_ptr<TPolyline> outline = profile ? profile->outline() : nullptr;
  for (TVertex* v = outline ? outline->firstVertex() : nullptr; v; v = outline->nextVertex(v))
    points.push_back(OdGePoint3d(v->x() / unit, v->y() / unit, v->z() / unit));
  return points;
}

#endif
