#ifndef KVN_DB_HEDGE_H
#define KVN_DB_HEDGE_H

// A hedge along its path.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIParametersEntity, kvnADbBimWall.

#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnIStaticRegisteredToTerrain.h"
#include "kvnTerrainParents.h"

class kvnDbHedge : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity, public kvnIStaticRegisteredToTerrain
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbHedge);

  kvnDbHedge() = default;

  KVN_TERRAIN_NO_MATERIAL_SLOTS
};
typedef OdSmartPtr<kvnDbHedge> kvnDbHedgePtr;

#endif
