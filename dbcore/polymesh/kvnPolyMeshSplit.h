#ifndef KVN_POLY_MESH_SPLIT_H
#define KVN_POLY_MESH_SPLIT_H

// One new mesh per material of a mesh with a material per face.
#include "kvnDbPolyMesh.h"

#include <vector>

namespace kvn {
namespace polymesh {
namespace algorithm {

// The meshes in the order their materials are first met, each with the faces
// of its material and the vertices and edges they use, numbered densely in
// order of first use; edges and vertices keep only the ids present there.
// A mesh not in per-face mode comes back alone. Ids beyond the source's lists
// throw OdError_InvalidIndex before anything is made.
std::vector<kvnDbPolyMeshPtr> splitPolyMeshByMaterial(kvnDbPolyMeshPtr source);

} // namespace algorithm
} // namespace polymesh
} // namespace kvn

#endif
