#ifndef KVN_DB_ROAD_H
#define KVN_DB_ROAD_H

// A road along its axis.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIParametersEntity, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnTerrainParents.h"

class kvnDbRoad : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbRoad);

  kvnDbRoad() = default;

  KVN_TERRAIN_NO_MATERIAL_SLOTS
};
typedef OdSmartPtr<kvnDbRoad> kvnDbRoadPtr;

#endif
