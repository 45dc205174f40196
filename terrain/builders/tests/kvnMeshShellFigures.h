// Triangles, area and enclosed volume of a mesh cache's drawing shells, for
// tests and benchmarks that compare a build's meshes with known figures.
#pragma once

#include "CEntityMeshManager.h"
#include "kvnDbPolyMesh.h"

#include <cstdlib>

struct kvnMeshShellFigures
{
  long triangles = 0;
  double area = 0.0, volume = 0.0;

  // Adds every mesh of the cache; false when one cannot be read (the others
  // are still added).
  bool add(const CEntityMeshManager& cache)
  {
    bool all = true;
    for (int i = 0; i < cache.getMeshCount(); ++i)
    {
      kvnDbPolyMeshPtr mesh;
      if (!cache.getMeshAt(i, mesh) || mesh.isNull())
      {
        all = false;
        continue;
      }
      OdInt32 nv = 0, nf = 0;
      const OdGePoint3d* v = nullptr;
      const OdInt32* list = nullptr;
      mesh->getShellData(nv, v, nf, list);
      for (OdInt32 k = 0; k < nf;)
      {
        const OdInt32 n = std::abs(list[k]);
        for (OdInt32 j = 2; j < n; ++j)
        {
          const OdGePoint3d& a = v[list[k + 1]];
          const OdGePoint3d& b = v[list[k + j]];
          const OdGePoint3d& c = v[list[k + j + 1]];
          area += 0.5 * (b - a).crossProduct(c - a).length();
          volume += a.asVector().dotProduct(b.asVector().crossProduct(c.asVector())) / 6.0;
          ++triangles;
        }
        k += n + 1;
      }
    }
    return all;
  }
};
