#ifndef KVN_DB_RADIAL_TERRAIN_ZONE_H
#define KVN_DB_RADIAL_TERRAIN_ZONE_H

// A terrain zone shaped around a centre.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnTerrainParents.h"

class kvnDbRadialTerrainZone : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbRadialTerrainZone);

  kvnDbRadialTerrainZone() = default;

  KVN_TERRAIN_NO_MATERIAL_SLOTS
};
typedef OdSmartPtr<kvnDbRadialTerrainZone> kvnDbRadialTerrainZonePtr;

#endif
