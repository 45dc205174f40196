#ifndef KVN_DB_CUTTING_SHAPE_H
#define KVN_DB_CUTTING_SHAPE_H

// A shape that cuts the terrain.
// Its fields, filing and build come with its subsystem.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).

#include "kvnTerrainParents.h"

class kvnDbCuttingShape : public kvnTerrainXSplineParent
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbCuttingShape);

  kvnDbCuttingShape() = default;
};
typedef OdSmartPtr<kvnDbCuttingShape> kvnDbCuttingShapePtr;

#endif
