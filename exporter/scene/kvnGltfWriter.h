#ifndef KVN_GLTF_WRITER_H
#define KVN_GLTF_WRITER_H

// A library scene written as glTF 2.0, in time and memory linear in its
// nodes and corners: JSON beside one binary buffer ("<base>.bin") or both
// in one binary file. Nodes whose mesh lists are equal share one glTF mesh
// (a primitive per library mesh), which is written once; a primitive's
// equal corners are joined (-0 as 0), its normals made unit, its texture
// coordinates kept as the scene holds them (as the library's writer leaves
// them after its flip and the export's). Materials, textures, images and samplers are
// the library's glTF 2 writer's own, taken from its output for a scene of
// the materials alone.
// The root node gets the scene's origin as its translation, in double
// precision.
#include "kvnSceneMaterials.h"

#include <QString>

// False with the reason in error when the scene cannot be written; what
// was written of the files then is the caller's to remove.
bool kvnWriteGltf(const aiScene& scene, const QString& path, bool binary, QString& error,
                  const kvnSceneOrigin& origin = kvnSceneOrigin());

#endif
