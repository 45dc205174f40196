#ifndef KVN_BENCH_ROAD_TERRAIN_H
#define KVN_BENCH_ROAD_TERRAIN_H

// The terrain across a road's axis from a triangulation, as the road build
// asks the border for it: the plan line draped and turned into the section's
// profile (half width 200).
#include "TMeshBuilder.h"
#include "TPolyline.h"
#include "kvnDbRoad.h"
#include "kvnRoadLofts.h"

inline kvnRoadTerrainSection benchRoadTerrainAcross(const TMeshBuilder& terrain)
{
  return [&terrain](const OdGePoint3d& left, const OdGePoint3d& centre, const OdGePoint3d& right, TPolyline& out) {
    TPolyline path, draped;
    path.appendPoint(OdGePoint3d(left.x, left.y, 0.0));
    path.appendPoint(OdGePoint3d(right.x, right.y, 0.0));
    terrain.drape(path, draped);
    return kvnDbRoad::sectionFromProfile(draped, 200.0, left, centre, right, out);
  };
}

#endif
