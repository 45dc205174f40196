#ifndef KVN_UNIT_SQUARE_MESH_H
#define KVN_UNIT_SQUARE_MESH_H
// A unit square of two triangles at height z, built and set up for drawing:
// the mesh the builders' tests cache and convert.
#include "kvnDbPolyMesh.h"

#include <gtest/gtest.h>

inline kvnDbPolyMeshPtr kvnUnitSquareMesh(double z = 0.0)
{
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, z), OdGePoint3d(1, 0, z), OdGePoint3d(1, 1, z), OdGePoint3d(0, 1, z)})
    points.append(p);
  OdArray<OdInt32> faces;
  for (OdInt32 v : {3, 0, 1, 2, 3, 0, 2, 3})
    faces.append(v);
  EXPECT_TRUE(mesh->buildV3(points, faces, 30.0));
  mesh->updateGeometryExtents();
  mesh->setupVisualization(1, false, true, false);
  return mesh;
}

#endif
