#ifndef KVN_CAPTURE_TEST_GRID_H
#define KVN_CAPTURE_TEST_GRID_H

// A sub-division mesh of n x n quads, each two triangles, flat or wavy,
// moved along x, with leaning vertex normals where asked; for the
// collector's tests and its benchmark.
#include "OdDbBlockTableRecord.h"
#include "OdDbSubDMesh.h"

#include <cmath>

inline void kvnAddCaptureTestGrid(OdDbBlockTableRecord* space, int n, double offset, bool wavy, bool normals = false)
{
  OdGePoint3dArray points;
  OdInt32Array faces;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      points.append(OdGePoint3d(offset + i, j, wavy ? 0.3 * std::sin(0.7 * i) * std::cos(0.5 * j) : 0.0));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
    {
      const int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
      for (int f : {3, a, b, c, 3, a, c, d})
        faces.append(f);
    }
  OdDbSubDMeshPtr mesh = OdDbSubDMesh::createObject();
  mesh->setSubDMesh(points, faces, 0);
  if (normals)
  {
    OdGeVector3dArray leaning;
    for (unsigned v = 0; v < points.size(); ++v)
      leaning.append(OdGeVector3d(0.2 * std::sin(1.7 * v), 0.1 * (v % 3), 1.0).normal());
    mesh->setVertexNormalArray(leaning);
  }
  space->appendOdDbEntity(mesh);
}

#endif
