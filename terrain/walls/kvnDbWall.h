#ifndef KVN_DB_WALL_H
#define KVN_DB_WALL_H

// A garden wall along its axis.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnPlaceObjectManager, kvnIParametersEntity, kvnADbBimWall, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnTerrainParents.h"

class kvnDbWall : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbWall);

  kvnDbWall() = default;

  KVN_TERRAIN_NO_MATERIAL_SLOTS
};
typedef OdSmartPtr<kvnDbWall> kvnDbWallPtr;

#endif
