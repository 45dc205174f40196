#ifndef KVN_PLY_WRITER_H
#define KVN_PLY_WRITER_H

// A library scene written as PLY, as text or little-endian binary: one
// vertex list of every mesh under its node's whole transform, positions as
// double properties from the scene's origin (so survey coordinates keep
// their millimetres), normals and texture coordinates as floats, then the
// triangles. The header's comment names the unit.
#include "kvnSceneMaterials.h"

#include <QString>

// False with the reason in error when the scene cannot be written; what was
// written of the file then is the caller's to remove.
bool kvnWritePly(const aiScene& scene, const QString& path, bool binary, QString& error,
                 const kvnSceneOrigin& origin = kvnSceneOrigin(), const QString& unit = QString());

#endif
