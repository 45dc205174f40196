#ifndef KVN_ENTITY_MEASURES_H
#define KVN_ENTITY_MEASURES_H
// Points and segment measures of drawing entities, as layouts and labels
// of area entities use them.
#include "OdDbEntity.h"
#include "OdGePoint3d.h"
#include "OdGePoint3dArray.h"

#include <vector>

// Appends the entity's end snaps, or its node snaps when it has none; false
// when neither gave a point. The reference given is released.
bool entitySnapPoints(OdDbEntityPtr entity, OdGePoint3dArray& points);

struct kvnMeasureSegment
{
  OdGePoint3d start;
  OdGePoint3d end;
  OdGePoint3d middle;
  double length = 0.0;
  // The new segments turn clockwise in total.
  bool clockwise = false;
};

// One record per piece of the curve entity's geometric curve (tolerance
// 1e-6); false for an entity that is no curve or does not convert.
bool entityMeasureSegments(OdDbEntityPtr entity, std::vector<kvnMeasureSegment>& segments);

#endif
