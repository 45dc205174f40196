#ifndef KVN_SCENE_MATERIALS_H
#define KVN_SCENE_MATERIALS_H

// What the scene writers share: the scene's origin, distinct values, and a scene holding
// copies of a scene's materials and nothing else (what the library's
// writers write of it is their writing of the materials).
#include "kvnFlatIdMap.h"

#include <assimp/SceneCombiner.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <memory>

// Where a written scene's root stands, in the file's unit and axes, at full
// precision: the scene's coordinates are kept from it.
struct kvnSceneOrigin
{
  double x = 0.0, y = 0.0, z = 0.0;
  bool isZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }
  // A vertex under its node's whole transform from the root, as it stands
  // from the origin, in double precision.
  std::array<double, 3> placed(const aiMatrix4x4& m, const aiVector3D& v) const
  {
    const double vx = v.x, vy = v.y, vz = v.z;
    return {{x + double(m.a1) * vx + double(m.a2) * vy + double(m.a3) * vz + double(m.a4),
             y + double(m.b1) * vx + double(m.b2) * vy + double(m.b3) * vz + double(m.b4),
             z + double(m.c1) * vx + double(m.c2) * vy + double(m.c3) * vz + double(m.c4)}};
  }
};

// Distinct triples of floats, numbered from 0 in the order first met (-0 as 0).
class kvnValueIndex
{
public:
  // The number of the triple and whether it is new.
  std::pair<uint32_t, bool> enter(float x, float y, float z)
  {
    const Triple key{{x + 0.0f, y + 0.0f, z + 0.0f}};
    const auto found = m_ids.emplace(key, uint32_t(m_ids.size()));
    return {found.id, found.created};
  }
  uint32_t count() const { return uint32_t(m_ids.size()); }

private:
  typedef std::array<float, 3> Triple;
  struct TripleHash
  {
    size_t operator()(const Triple& t) const
    {
      uint32_t bits[3];
      std::memcpy(bits, t.data(), sizeof bits);
      uint64_t h = 1469598103934665603ull;
      for (uint32_t b : bits)
        h = (h ^ b) * 1099511628211ull;
      return size_t(h);
    }
  };
  // Alike in every bit (so a NaN meets itself).
  struct TripleEqual
  {
    bool operator()(const Triple& a, const Triple& b) const { return std::memcmp(a.data(), b.data(), sizeof a) == 0; }
  };
  kvnFlatIdMap<Triple, TripleHash, TripleEqual> m_ids{0};
};

inline std::unique_ptr<aiScene> kvnMaterialsOnlyScene(const aiScene& scene)
{
  std::unique_ptr<aiScene> materials(new aiScene);
  materials->mRootNode = new aiNode("RootNode");
  materials->mNumMaterials = scene.mNumMaterials;
  materials->mMaterials = new aiMaterial*[std::max(1u, scene.mNumMaterials)];
  for (unsigned m = 0; m < scene.mNumMaterials; ++m)
    Assimp::SceneCombiner::Copy(&materials->mMaterials[m], scene.mMaterials[m]);
  return materials;
}

#endif
