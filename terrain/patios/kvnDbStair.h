#ifndef KVN_DB_STAIR_H
#define KVN_DB_STAIR_H

// A garden stair along its path.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIParametersEntity, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnTerrainParents.h"

class kvnDbStair : public kvnIMultiMaterialEntity, public kvnTerrainXSplineParent, public kvnIPickable
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbStair);

  kvnDbStair() = default;

  KVN_TERRAIN_NO_MATERIAL_SLOTS
};
typedef OdSmartPtr<kvnDbStair> kvnDbStairPtr;

#endif
