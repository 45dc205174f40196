#ifndef KVN_POLY_MESH_ALGORITHMS_H
#define KVN_POLY_MESH_ALGORITHMS_H

// Repairs and merges of polygon meshes that work on the records directly.
// Every function checks the ids it follows first and leaves its mesh as it
// was when it fails. New meshes are in no drawing and have no drawing data:
// the caller appends them and calls setupVisualization.
#include "kvnDbPolyMesh.h"

#include "OdGeMatrix3d.h"

#include <utility>
#include <vector>

namespace kvn {
namespace polymesh {
namespace algorithm {

enum class Result : OdInt32 { Success = 0, InvalidVertexIndex = 2, DegenerateLoop = 3, EmptyMesh = 4 };

// The flag is true when the mesh was changed.
typedef std::pair<bool, Result> Outcome;

// Snaps coordinates, normals and texture coordinates within tolerance of zero
// (and NaN) to 0; a component already 0 counts as snapped.
Outcome fixZeroes(OdSmartPtr<kvnDbPolyMesh> mesh, double tolerance);

// Makes the loops counter-clockwise seen from +Z (holes clockwise) by their
// signed area in the XY plane. Every loop is checked before one is reversed.
Outcome fixCCW(OdSmartPtr<kvnDbPolyMesh> mesh, double tolerance);

// Each face's normal from its outer loop (Newell); the tolerance is unused.
Outcome recomputeFaceNormals(OdSmartPtr<kvnDbPolyMesh> mesh, double tolerance);

// One mesh of all meshes, each vertex placed by its mesh's transformation.
// Throws OdError_InvalidIndex for a mesh whose records name ids outside its lists.
kvnDbPolyMeshPtr mergePolyMeshes(const std::vector<kvnDbPolyMeshPtr>& meshes);
// As above from ids; an id that does not open is skipped and counted in
// skipped; an object of another class throws OdError_NotThatKindOfClass.
kvnDbPolyMeshPtr mergePolyMeshes(const std::vector<OdDbObjectId>& ids, unsigned int* skipped = nullptr);
// One mesh per input with one copy per matrix, the k-th matrix of all groups
// placing the k-th copy. instanceCount must be the number of matrices, else
// OdError_InvalidIndex and nothing is made.
std::vector<kvnDbPolyMeshPtr> mergePolyMeshes(const std::vector<kvnDbPolyMeshPtr>& meshes,
                                              const std::vector<std::vector<OdGeMatrix3d>>& transformGroups,
                                              int instanceCount);
// One copy per placement; faces of placeholderMaterial take the placement's
// material. A mesh without faces throws OdError_InvalidIndex.
std::vector<kvnDbPolyMeshPtr> mergePolyMeshes(const std::vector<kvnDbPolyMeshPtr>& meshes,
                                              std::vector<std::pair<OdGeMatrix3d, OdDbStub*>> placements,
                                              OdDbStub* placeholderMaterial);

// The matrix that carries normals along with a placement: its axes, normalised,
// inverted and transposed.
OdGeMatrix3d normalMatrixOf(const OdGeMatrix3d& placement);

// Throws OdError_InvalidIndex when a record of the mesh names an id outside its lists.
void checkRecordIds(const kvnDbPolyMesh& mesh);

} // namespace algorithm
} // namespace polymesh
} // namespace kvn

#endif
