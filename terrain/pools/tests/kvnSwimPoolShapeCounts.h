#ifndef KVN_SWIM_POOL_SHAPE_COUNTS_H
#define KVN_SWIM_POOL_SHAPE_COUNTS_H

// How many sub-shapes of a type (faces, edges) a shape holds, for the pool's
// profile and sweep tests.
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

inline int countOf(const TopoDS_Shape& shape, TopAbs_ShapeEnum type)
{
  int n = 0;
  for (TopExp_Explorer it(shape, type); it.More(); it.Next())
    ++n;
  return n;
}

#endif
