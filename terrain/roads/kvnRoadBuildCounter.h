#ifndef KVN_ROAD_BUILD_COUNTER_H
#define KVN_ROAD_BUILD_COUNTER_H

// The build counter of roads and junctions: one step on, wrapping below 2^32.
#include "OdaCommon.h"

inline OdUInt32 nextBuildVersion(OdUInt32 v)
{
  return OdUInt32((OdUInt64(v) + 1) % 4294967295ull);
}

#endif
