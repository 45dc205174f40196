#ifndef KVN_OBJ_MESH_READER_H
#define KVN_OBJ_MESH_READER_H

// The preview meshes' strict OBJ subset: "v", "vn", "vt" (three numbers,
// two kept) and triangles whose corners all carry position, texture and
// normal indices. A malformed line ends the reading; what came before it
// still makes the mesh.
#include "PvrRender.h"

#include <QByteArray>

#include <vector>

struct kvnObjMeshData
{
  std::vector<float> positions, normals, texcoords;
  std::vector<int> positionIndices, texcoordIndices, normalIndices, faceSizes;

  // Every index names an element of its array.
  bool indicesInRange() const;
};

kvnObjMeshData readObjMeshText(const QByteArray& text);
// The new shape, attached to the scene when one is given; none when the
// file cannot be opened, an index is out of range or the mesh is refused.
pvr_shape importObjMesh(const char* path, pvr_scene scene, pvr_context context);
pvr_shape createObjMesh(const kvnObjMeshData& mesh, pvr_scene scene, pvr_context context);

#endif
