#ifndef KVN_MESH_BUILDER_TO_SHELL_H
#define KVN_MESH_BUILDER_TO_SHELL_H

// A builder's visible triangles as a polygon mesh entity: texture
// coordinates, faces turning counter-clockwise seen from above, the
// constraint segments as hard edges, coincident vertices made one.
#include "TMeshBuilder.h"
#include "TPolyline.h"

#include "OdArray.h"
#include "OdGePoint3d.h"
#include "OdGePoint3dArray.h"
#include "OdString.h"

#include <memory>
#include <utility>
#include <vector>

class kvnDbPolyMesh;
class kvnTextureSpace;
template <class T> class OdSmartPtr;

struct TShellData
{
  OdGePoint3dArray points;
  OdArray<OdGePoint3d> uvs;
  OdArray<OdInt32> faces;
  // Vertex index pairs of the constraint segments (from 0).
  std::vector<std::pair<OdInt32, OdInt32>> hardEdges;
  OdInt32 faceCount = 0;
};

// Steps before the mesh build: compacts the builder, then fills data. False
// for a null builder or one without triangles.
bool meshBuilderToShellData(TMeshBuilder* builder, const std::shared_ptr<kvnTextureSpace>& space,
                            const TConstraintEdgeManager* edges, TShellData& data);

// Every vertex j that lies within tolerance of a vertex i before it in the
// pairwise walk (i in order, then every other j in order) takes i's point and
// texture coordinate. The pairs are found through an ordering by x, so the
// cost is that of a sort; clusters of close points get the pairwise rule.
void mergeCoincidentVertices(OdGePoint3dArray& points, OdArray<OdGePoint3d>& uvs, double tolerance);

// The last GS marker used, 0 when nothing was built.
OdInt64 meshBuilderToShell(OdInt64 startMarker, TMeshBuilder* builder, const OdSmartPtr<kvnDbPolyMesh>& mesh,
                           double creaseAngle, const OdString& materialName,
                           const std::shared_ptr<kvnTextureSpace>& space, const TConstraintEdgeManager* edges);

#endif
