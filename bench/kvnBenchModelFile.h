// What a general 3D file holds as another reader (Assimp's importer) reads
// it back, for the benchmarks that check the files they time.
#pragma once

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <string>

struct kvnBenchModelFile
{
  long long triangles = -1;  // -1: the file did not read
  double width = 0.0;        // of the whole scene in x, its transforms applied
};

inline kvnBenchModelFile kvnBenchReadModelFile(const std::string& path)
{
  kvnBenchModelFile f;
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate | aiProcess_PreTransformVertices);
  if (!scene)
    return f;
  f.triangles = 0;
  double lo = 1e300, hi = -1e300;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m)
  {
    const aiMesh* mesh = scene->mMeshes[m];
    f.triangles += mesh->mNumFaces;
    for (unsigned v = 0; v < mesh->mNumVertices; ++v)
    {
      lo = std::min(lo, double(mesh->mVertices[v].x));
      hi = std::max(hi, double(mesh->mVertices[v].x));
    }
  }
  f.width = hi >= lo ? hi - lo : 0.0;
  return f;
}
