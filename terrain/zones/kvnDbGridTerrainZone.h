#ifndef KVN_DB_GRID_TERRAIN_ZONE_H
#define KVN_DB_GRID_TERRAIN_ZONE_H

// A terrain zone raised or lowered over a grid.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnTerrainParents.h"

class kvnDbGridTerrainZone : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbGridTerrainZone);

  kvnDbGridTerrainZone() = default;

  KVN_TERRAIN_NO_MATERIAL_SLOTS
};
typedef OdSmartPtr<kvnDbGridTerrainZone> kvnDbGridTerrainZonePtr;

#endif
