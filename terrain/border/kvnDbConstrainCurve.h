#ifndef KVN_DB_CONSTRAIN_CURVE_H
#define KVN_DB_CONSTRAIN_CURVE_H

// A constraint curve: a line the terrain must follow.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIParametersEntity.
// Placed objects pass on to the garden wall it carries (kvnCarriedWallPlaceObjects).

#include "kvnIMultiMaterialEntity.h"
#include "kvnCarriedWallPlaceObjects.h"
#include "kvnIPickable.h"
#include "kvnTerrainParents.h"

class kvnDbConstrainCurve : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity,
  public kvnCarriedWallPlaceObjects
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbConstrainCurve);

  kvnDbConstrainCurve() = default;

  KVN_TERRAIN_NO_MATERIAL_SLOTS
  // A closed curve with the hole flag cuts a hole like a profile; the flag comes with the curve's own fields.
  bool getHoleFlag() const { return false; }
};
typedef OdSmartPtr<kvnDbConstrainCurve> kvnDbConstrainCurvePtr;

#endif
