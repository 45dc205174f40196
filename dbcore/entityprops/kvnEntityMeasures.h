#ifndef KVN_ENTITY_MEASURES_H
#define KVN_ENTITY_MEASURES_H
// The names the lawn layout measures its outlines with.
#include "kvnCurveSegments.h"

using kvnMeasureSegment = kvnCurveSegment;

// entityEndPoints; the reference given is released.
inline bool entitySnapPoints(OdDbEntityPtr entity, OdGePoint3dArray& points)
{
  const bool found = entityEndPoints(entity, points);
  entity.release();
  return found;
}

inline bool entityMeasureSegments(OdDbEntityPtr entity, std::vector<kvnMeasureSegment>& segments)
{
  return curveToSegments(entity, segments);
}

#endif
