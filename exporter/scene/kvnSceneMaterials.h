#ifndef KVN_SCENE_MATERIALS_H
#define KVN_SCENE_MATERIALS_H

// A scene holding copies of a scene's materials and nothing else: what the
// library's writers write of it is their writing of the materials.
#include <assimp/SceneCombiner.h>
#include <assimp/scene.h>

#include <algorithm>
#include <memory>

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
