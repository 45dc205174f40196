#ifndef KVN_DB_FENCE_H
#define KVN_DB_FENCE_H

// A fence along its path.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIParametersEntity, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnIStaticRegisteredToTerrain.h"
#include "kvnTerrainParents.h"

class kvnDbFence : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity, public kvnIStaticRegisteredToTerrain
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbFence);

  kvnDbFence() = default;

  KVN_TERRAIN_NO_MATERIAL_SLOTS
};
typedef OdSmartPtr<kvnDbFence> kvnDbFencePtr;

#endif
