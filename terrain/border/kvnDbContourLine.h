#ifndef KVN_DB_CONTOUR_LINE_H
#define KVN_DB_CONTOUR_LINE_H

// A contour line: a curve of constant elevation the terrain passes through.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIParametersEntity.
// Placed objects pass on to the garden wall it carries (kvnCarriedWallPlaceObjects).

#include "kvnIMultiMaterialEntity.h"
#include "kvnCarriedWallPlaceObjects.h"
#include "kvnIPickable.h"
#include "kvnTerrainParents.h"

class kvnDbContourLine : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity,
  public kvnCarriedWallPlaceObjects
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbContourLine);

  kvnDbContourLine() = default;

  KVN_TERRAIN_NO_MATERIAL_SLOTS
};
typedef OdSmartPtr<kvnDbContourLine> kvnDbContourLinePtr;

#endif
