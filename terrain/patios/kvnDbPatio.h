#ifndef KVN_DB_PATIO_H
#define KVN_DB_PATIO_H

// A patio over its outline.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIParametersEntity, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnTerrainParents.h"

class kvnDbPatio : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbPatio);

  kvnDbPatio() = default;

  KVN_TERRAIN_NO_MATERIAL_SLOTS
};
typedef OdSmartPtr<kvnDbPatio> kvnDbPatioPtr;

#endif
