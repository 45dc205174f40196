#ifndef KVN_DB_AREA_FILL_H
#define KVN_DB_AREA_FILL_H

// Objects spread over an area.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIParametersEntity.

#include "kvnIStaticRegisteredToTerrain.h"
#include "kvnTerrainParents.h"

class kvnDbAreaFill : public kvnTerrainXSplineParent, public kvnIStaticRegisteredToTerrain
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbAreaFill);

  kvnDbAreaFill() = default;
};
typedef OdSmartPtr<kvnDbAreaFill> kvnDbAreaFillPtr;

#endif
