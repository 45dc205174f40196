#ifndef KVN_VIEW_DATA_COLLECTOR_MESH_H
#define KVN_VIEW_DATA_COLLECTOR_MESH_H

// One entity's triangles for one material, as the view data collector hands them on.
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdArray.h"
#include "OdGePoint3dArray.h"
#include "OdGeVector3dArray.h"

#include <functional>

namespace kvnViewDataCollector {

// The kind of a triangle edge.
enum EdgeKind
{
  kPlainEdge = 0,
  kVisibleEdge = 1,  // a feature line of the shape
  kSmoothEdge = 2,   // between faces of one smooth surface
};

struct MeshData
{
  OdArray<OdGePoint3d> points;
  // Every face a triangle: 3, i, j, k.
  OdArray<OdInt32> faceList;
  // One per point.
  OdArray<OdGeVector3d> normals;
  // One per point; the collector writes (0, 0, 0).
  OdArray<OdGePoint3d> mappingCoords;
  // One per corner: entry 3t + c is the kind of the edge from corner c to corner (c + 1) mod 3 of triangle t.
  OdArray<OdInt32> edgeKinds;

  unsigned int triangleCount() const { return faceList.size() / 4; }
};

// Entity, material (null: none), mesh, the block that holds the entity, its
// owner, and the transform from the block's coordinates to model space.
typedef std::function<void(const OdDbObjectId& entity, const OdDbObjectId& material, const MeshData& mesh,
                           const OdDbObjectId& block, const OdDbObjectId& owner, const OdGeMatrix3d& toModel)>
    CollectCallback;

} // namespace kvnViewDataCollector

#endif
