#ifndef KVN_DB_BUILDING_H
#define KVN_DB_BUILDING_H

// A building over its outline.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnPlaceObjectManager, kvnIParametersEntity, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnTerrainParents.h"

class kvnDbBuilding : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbBuilding);

  kvnDbBuilding() = default;

  KVN_TERRAIN_NO_MATERIAL_SLOTS
};
typedef OdSmartPtr<kvnDbBuilding> kvnDbBuildingPtr;

#endif
