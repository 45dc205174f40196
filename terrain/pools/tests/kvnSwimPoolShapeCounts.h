#ifndef KVN_SWIM_POOL_SHAPE_COUNTS_H
#define KVN_SWIM_POOL_SHAPE_COUNTS_H

// How many sub-shapes of a type (faces, edges) a shape holds, for the pool's
// profile and sweep tests.
#include "../../builders/tests/kvnShapeMeasures.h"

inline int countOf(const TopoDS_Shape& shape, TopAbs_ShapeEnum type)
{
  return kvnSubShapeCount(shape, type);
}

#endif
