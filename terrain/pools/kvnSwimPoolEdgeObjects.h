#ifndef KVN_SWIM_POOL_EDGE_OBJECTS_H
#define KVN_SWIM_POOL_EDGE_OBJECTS_H

// The block references placed along a pool's "Object" edges: each edge's
// block found by its name, the references laid at the edge's spacing beside
// the pool, moved with it and erased before each build.
#include "kvnSwimPoolRecords.h"

#include <Geom_BSplineCurve.hxx>

class OdDbDatabase;
class OdDbSelectionSet;
class OdGeMatrix3d;

class kvnSwimPoolEdgeObjects
{
public:
  // Each "Object" edge takes the block its name finds in the drawing; the
  // other edges none.
  static void resolve(OdArray<SSwimPoolEdge>& edges, OdDbDatabase* db);
  static void erase(OdArray<SSwimPoolEdge>& edges);
  // The references of one "Object" edge, offset to the right of its curve,
  // appended to the block record space (the one that holds the pool).
  static void place(OdDbDatabase* db, const OdDbObjectId& space, double offset,
                    const opencascade::handle<Geom_BSplineCurve>& edge, SSwimPoolEdge& record);
  static void transform(const OdArray<SSwimPoolEdge>& edges, const OdGeMatrix3d& xform,
                        const OdDbSelectionSet* selection);
};

#endif
