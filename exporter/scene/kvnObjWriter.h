#ifndef KVN_OBJ_WRITER_H
#define KVN_OBJ_WRITER_H

// A library scene written as Wavefront OBJ, streamed to the file in memory
// linear in its largest mesh: each mesh under its node's whole transform,
// its positions, texture coordinates (flipped as the library's writer flips
// them) and normals each written once per distinct value within the mesh,
// before its group of faces. The materials (".mtl" beside it, named by the
// "mtllib" line) are the library's OBJ writer's own, taken from its output
// for a scene of the materials alone. Positions are written from the
// scene's origin in double precision; the head's comment names the unit.
#include "kvnSceneMaterials.h"

#include <QString>

// False with the reason in error when the scene cannot be written; what
// was written of the files then is the caller's to remove.
bool kvnWriteObj(const aiScene& scene, const QString& path, QString& error,
                 const kvnSceneOrigin& origin = kvnSceneOrigin(), const QString& unit = QString());

#endif
