#ifndef KVN_DB_ROAD_JUNCTION_H
#define KVN_DB_ROAD_JUNCTION_H

// A junction where roads meet.
// Its fields, filing and build come with its subsystem.
// Mix-ins still to join, in place: kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "OdDbEntity.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnTerrainParents.h"
#include "kvnIPickable.h"

class kvnDbRoadJunction : public OdDbEntity, public kvnIMultiMaterialEntity, public kvnIPickable
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbRoadJunction);

  kvnDbRoadJunction() = default;

  KVN_TERRAIN_NO_MATERIAL_SLOTS
};
typedef OdSmartPtr<kvnDbRoadJunction> kvnDbRoadJunctionPtr;

#endif
