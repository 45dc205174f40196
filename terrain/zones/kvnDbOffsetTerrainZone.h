#ifndef KVN_DB_OFFSET_TERRAIN_ZONE_H
#define KVN_DB_OFFSET_TERRAIN_ZONE_H

// A terrain zone offset from its outline.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnTerrainParents.h"

class kvnDbOffsetTerrainZone : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbOffsetTerrainZone);

  kvnDbOffsetTerrainZone() = default;

  KVN_TERRAIN_NO_MATERIAL_SLOTS
};
typedef OdSmartPtr<kvnDbOffsetTerrainZone> kvnDbOffsetTerrainZonePtr;

#endif
