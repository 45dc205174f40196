#ifndef KVN_BENCH_WAVY_MESH_H
#define KVN_BENCH_WAVY_MESH_H

// A terrain as one polygon mesh: a jittered grid of about the given number of
// triangles over a wavy surface (fixed seed), side sideOf(triangles) long.
#include "kvnDbPolyMesh.h"

#include <cmath>
#include <random>

inline double benchWavySide(int triangles) { return std::floor(std::sqrt(triangles / 2.0)); }
inline double benchWavyHeight(double x, double y) { return 5.0 * std::sin(x / 40.0) * std::cos(y / 55.0); }

// The grid's points and faces (3 and three indices per triangle); uvs, when
// given, gets each point's place over the side as texture coordinates.
inline void benchWavyGrid(int triangles, OdGePoint3dArray& points, OdArray<OdInt32>& faces,
                          OdArray<OdGePoint3d>* uvs = nullptr)
{
  const int side = static_cast<int>(benchWavySide(triangles));
  std::mt19937 random(42);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  for (int y = 0; y <= side; ++y)
    for (int x = 0; x <= side; ++x)
    {
      const double px = x + (x > 0 && x < side ? jitter(random) : 0.0);
      const double py = y + (y > 0 && y < side ? jitter(random) : 0.0);
      points.append(OdGePoint3d(px, py, benchWavyHeight(px, py)));
      if (uvs)
        uvs->append(OdGePoint3d(px / side, py / side, 0.0));
    }
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
    {
      const OdInt32 a = y * (side + 1) + x, b = a + 1, c = a + side + 1, d = c + 1;
      for (OdInt32 v : {3, a, b, d, 3, a, d, c})
        faces.append(v);
    }
}

// Null when the mesh does not build.
inline kvnDbPolyMeshPtr benchWavyMesh(int triangles)
{
  OdGePoint3dArray points;
  OdArray<OdInt32> faces;
  benchWavyGrid(triangles, points, faces);
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  if (!mesh->buildV3(points, faces, 30.0))
    return kvnDbPolyMeshPtr();
  return mesh;
}

#endif
