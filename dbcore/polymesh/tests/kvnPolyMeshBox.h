#ifndef KVN_POLY_MESH_BOX_H
#define KVN_POLY_MESH_BOX_H

// A closed box of six quads built by the mesh's own builder, offset along x.
#include "kvnDbPolyMesh.h"

#include <gtest/gtest.h>

namespace kvn {
namespace testing {

// The box from corner over size, its hidden-line shell made when asked.
inline kvnDbPolyMeshPtr builtBoxMesh(const OdGePoint3d& corner, const OdGeVector3d& size, bool hiddenLine = false)
{
  OdGePoint3dArray points;
  for (int i = 0; i < 8; ++i)
    points.append(OdGePoint3d(corner.x + size.x * (i & 1), corner.y + size.y * ((i >> 1) & 1),
                              corner.z + size.z * ((i >> 2) & 1)));
  const OdInt32 quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  OdArray<OdInt32> faces;
  for (const auto& q : quads)
  {
    faces.append(4);
    for (OdInt32 v : q)
      faces.append(v);
  }
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  EXPECT_TRUE(mesh->buildV3(points, faces, 30.0));
  mesh->setupVisualization(1, false, true, hiddenLine);
  return mesh;
}

inline kvnDbPolyMeshPtr builtBoxMesh(double x = 0, double size = 1)
{
  return builtBoxMesh(OdGePoint3d(x, 0, 0), OdGeVector3d(size, size, size));
}

} // namespace testing
} // namespace kvn

#endif
