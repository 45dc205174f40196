#ifndef KVN_3MF_WRITER_H
#define KVN_3MF_WRITER_H

// A library scene written as a 3MF package (the format's core): one
// object per mesh under its node's whole transform, its distinct vertices
// written from the scene's origin in double precision (the full precision
// of the text, in millimetres as the model declares, Z up), one build item
// per object. Each library material is a base material of one group, its
// display colour the material's diffuse colour or, for a texture, the
// picture's mean colour; each object takes its mesh's.
#include "kvnSceneMaterials.h"

#include <QString>

// False with the reason in error when the scene cannot be written; nothing
// is left at path then. textureFolder: the folder the materials' relative
// texture paths start from.
bool kvnWrite3mf(const aiScene& scene, const QString& path, const QString& textureFolder, QString& error,
                 const kvnSceneOrigin& origin = kvnSceneOrigin());

#endif
