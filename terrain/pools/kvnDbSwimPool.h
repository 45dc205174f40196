#ifndef KVN_DB_SWIM_POOL_H
#define KVN_DB_SWIM_POOL_H

// A swimming pool over its shape.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbPolyShape is reached through kvnTerrainPolyShapeParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnDbCurveContainer, kvnIParametersEntity, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnTerrainParents.h"

class kvnDbSwimPool : public kvnTerrainPolyShapeParent, public kvnIPickable, public kvnIMultiMaterialEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbSwimPool);

  kvnDbSwimPool() = default;

  KVN_TERRAIN_NO_MATERIAL_SLOTS
};
typedef OdSmartPtr<kvnDbSwimPool> kvnDbSwimPoolPtr;

#endif
