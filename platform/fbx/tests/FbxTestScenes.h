#ifndef FBX_TEST_SCENES_H
#define FBX_TEST_SCENES_H

// Scenes built in test code and written with Assimp's exporter ("fbxa": the
// ASCII files that Assimp 5.2 reads back).
#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <memory>
#include <string>

namespace fbxtest
{
// A node "Leaf" (or the given name) with one mesh: a quad, and a triangle
// sharing two of its corners when withTriangle; a material; optionally a
// 2-second animation "Sway" at 30 frames per second.
inline std::unique_ptr<aiScene> builtScene(bool animated, bool withTriangle = true, const char* nodeName = "Leaf")
{
  auto scene = std::make_unique<aiScene>();
  scene->mRootNode = new aiNode("Root");
  scene->mNumMaterials = 1;
  scene->mMaterials = new aiMaterial*[1]{new aiMaterial()};
  aiString name("Bark");
  scene->mMaterials[0]->AddProperty(&name, AI_MATKEY_NAME);
  scene->mNumMeshes = 1;
  scene->mMeshes = new aiMesh*[1]{new aiMesh()};
  aiMesh* mesh = scene->mMeshes[0];
  mesh->mPrimitiveTypes = aiPrimitiveType_POLYGON | (withTriangle ? aiPrimitiveType_TRIANGLE : 0);
  mesh->mNumVertices = withTriangle ? 7 : 4;
  mesh->mVertices = new aiVector3D[7]{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}};
  mesh->mNumFaces = withTriangle ? 2 : 1;
  mesh->mFaces = new aiFace[2];
  mesh->mFaces[0].mNumIndices = 4;
  mesh->mFaces[0].mIndices = new unsigned int[4]{0, 1, 2, 3};
  mesh->mFaces[1].mNumIndices = 3;
  mesh->mFaces[1].mIndices = new unsigned int[3]{4, 5, 6};
  aiNode* child = new aiNode(nodeName);
  child->mNumMeshes = 1;
  child->mMeshes = new unsigned int[1]{0};
  scene->mRootNode->addChildren(1, &child);
  if (animated)
  {
    scene->mNumAnimations = 1;
    scene->mAnimations = new aiAnimation*[1]{new aiAnimation()};
    aiAnimation* a = scene->mAnimations[0];
    a->mName = aiString("Sway");
    a->mTicksPerSecond = 30;
    a->mDuration = 60;
    a->mNumChannels = 1;
    a->mChannels = new aiNodeAnim*[1]{new aiNodeAnim()};
    aiNodeAnim* c = a->mChannels[0];
    c->mNodeName = aiString(nodeName);
    c->mNumPositionKeys = 2;
    c->mPositionKeys = new aiVectorKey[2]{aiVectorKey(0.0, aiVector3D(0, 0, 0)), aiVectorKey(60.0, aiVector3D(0, 0, 1))};
    c->mNumRotationKeys = 1;
    c->mRotationKeys = new aiQuatKey[1]{aiQuatKey(0.0, aiQuaternion())};
    c->mNumScalingKeys = 1;
    c->mScalingKeys = new aiVectorKey[1]{aiVectorKey(0.0, aiVector3D(1, 1, 1))};
  }
  return scene;
}

// Writes the scene; an empty text when it worked, else the exporter's reason.
inline std::string exportScene(const aiScene* scene, const char* format, const std::string& path)
{
  Assimp::Exporter exporter;
  return exporter.Export(scene, format, path) == AI_SUCCESS ? std::string() : std::string(exporter.GetErrorString());
}
}

#endif
