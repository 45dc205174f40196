#ifndef KVN_GRID_ZONE_PARAMS_H
#define KVN_GRID_ZONE_PARAMS_H

// A grid zone's parameters as getParams gives them, for the zone tests. The
// fields start out of range, so a value getParams leaves unset never passes
// for a real one.
#include "kvnDbGridTerrainZone.h"

#include <limits>

struct kvnGridZoneParams
{
  OdUInt8 source = 0xFF;
  int rows = -1;
  int columns = -1;
  double rotation = std::numeric_limits<double>::quiet_NaN();
  double elevation = std::numeric_limits<double>::quiet_NaN();
};

inline kvnGridZoneParams kvnGridZoneParamsOf(const kvnDbGridTerrainZone* zone)
{
  kvnGridZoneParams p;
  zone->getParams(p.source, p.rows, p.columns, p.rotation, p.elevation);
  return p;
}

#endif
