#ifndef FBX_TEST_SCENES_H
#define FBX_TEST_SCENES_H

// Scenes built in test code and written with Assimp's exporter ("fbxa": the
// ASCII files that Assimp 5.2 reads back).
#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

namespace fbxtest
{
// A scene of a root node, one material of the given name and one empty mesh.
inline std::unique_ptr<aiScene> oneMeshScene(const char* materialName)
{
  auto scene = std::make_unique<aiScene>();
  scene->mRootNode = new aiNode("Root");
  scene->mNumMaterials = 1;
  scene->mMaterials = new aiMaterial*[1]{new aiMaterial()};
  aiString name(materialName);
  scene->mMaterials[0]->AddProperty(&name, AI_MATKEY_NAME);
  scene->mNumMeshes = 1;
  scene->mMeshes = new aiMesh*[1]{new aiMesh()};
  return scene;
}

// A node that shows the scene's first mesh.
inline aiNode* meshNode(const char* name)
{
  aiNode* node = new aiNode(name);
  node->mNumMeshes = 1;
  node->mMeshes = new unsigned int[1]{0};
  return node;
}

// A node's channel of position and rotation keys, at scale 1.
inline aiNodeAnim* keyedChannel(const char* node, std::initializer_list<aiVectorKey> positions,
                                std::initializer_list<aiQuatKey> rotations)
{
  aiNodeAnim* c = new aiNodeAnim();
  c->mNodeName = aiString(node);
  c->mNumPositionKeys = unsigned(positions.size());
  c->mPositionKeys = new aiVectorKey[positions.size()];
  unsigned i = 0;
  for (const aiVectorKey& k : positions)
    c->mPositionKeys[i++] = k;
  c->mNumRotationKeys = unsigned(rotations.size());
  c->mRotationKeys = new aiQuatKey[rotations.size()];
  i = 0;
  for (const aiQuatKey& k : rotations)
    c->mRotationKeys[i++] = k;
  c->mNumScalingKeys = 1;
  c->mScalingKeys = new aiVectorKey[1]{aiVectorKey(0.0, aiVector3D(1, 1, 1))};
  return c;
}

// Names the animation and gives it the one channel.
inline void setAnimation(aiAnimation* a, const char* name, double ticksPerSecond, double duration, aiNodeAnim* channel)
{
  a->mName = aiString(name);
  a->mTicksPerSecond = ticksPerSecond;
  a->mDuration = duration;
  a->mNumChannels = 1;
  a->mChannels = new aiNodeAnim*[1]{channel};
}

// A node "Leaf" (or the given name) with one mesh: a quad, and a triangle
// sharing two of its corners when withTriangle; a material; optionally a
// 2-second animation "Sway" at 30 frames per second.
inline std::unique_ptr<aiScene> builtScene(bool animated, bool withTriangle = true, const char* nodeName = "Leaf")
{
  auto scene = oneMeshScene("Bark");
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
  aiNode* child = meshNode(nodeName);
  scene->mRootNode->addChildren(1, &child);
  if (animated)
  {
    scene->mNumAnimations = 1;
    scene->mAnimations = new aiAnimation*[1]{new aiAnimation()};
    setAnimation(scene->mAnimations[0], "Sway", 30, 60,
                 keyedChannel(nodeName, {aiVectorKey(0.0, aiVector3D(0, 0, 0)), aiVectorKey(60.0, aiVector3D(0, 0, 1))},
                              {aiQuatKey(0.0, aiQuaternion())}));
  }
  return scene;
}

// A skinned figure: bones "Hips" > "Knee" > "Foot" beside a mesh node "Body"
// whose quad's first two corners follow "Hips" and last two "Knee" (0.75)
// and "Foot" (0.25); stacks "Walk" (Knee turns 90 degrees about z over one
// second) and "Run" (Hips moves 2 along x over two seconds). Assimp's
// exporter writes key times as seconds, so the animations count one tick a
// second. With morph, an animation mesh "Bulge" lifts the quad by 1 and
// "Walk" keys its weight 0 at 0 s and 1 at 1 s (the exporter writes the
// shape; Assimp 5.2 reads no animation meshes back from it).
inline std::unique_ptr<aiScene> skinnedScene(bool morph = false)
{
  auto scene = oneMeshScene("Skin");
  aiMesh* mesh = scene->mMeshes[0];
  mesh->mName = aiString("BodyMesh");
  mesh->mPrimitiveTypes = aiPrimitiveType_POLYGON;
  mesh->mNumVertices = 4;
  mesh->mVertices = new aiVector3D[4]{{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}};
  mesh->mNumFaces = 1;
  mesh->mFaces = new aiFace[1];
  mesh->mFaces[0].mNumIndices = 4;
  mesh->mFaces[0].mIndices = new unsigned int[4]{0, 1, 2, 3};
  aiNode* hips = new aiNode("Hips");
  aiNode* knee = new aiNode("Knee");
  aiNode* foot = new aiNode("Foot");
  aiMatrix4x4::Translation(aiVector3D(0, 1, 0), knee->mTransformation);
  aiMatrix4x4::Translation(aiVector3D(0, 1, 0), foot->mTransformation);
  knee->addChildren(1, &foot);
  hips->addChildren(1, &knee);
  aiNode* top[2] = {hips, meshNode("Body")};
  scene->mRootNode->addChildren(2, top);

  auto makeBone = [](const char* name, const aiMatrix4x4& offset, std::initializer_list<aiVertexWeight> weights) {
    aiBone* b = new aiBone();
    b->mName = aiString(name);
    b->mOffsetMatrix = offset;
    b->mNumWeights = unsigned(weights.size());
    b->mWeights = new aiVertexWeight[weights.size()];
    unsigned i = 0;
    for (const aiVertexWeight& w : weights)
      b->mWeights[i++] = w;
    return b;
  };
  aiMatrix4x4 kneeOffset, footOffset;
  aiMatrix4x4::Translation(aiVector3D(0, -1, 0), kneeOffset);
  aiMatrix4x4::Translation(aiVector3D(0, -2, 0), footOffset);
  mesh->mNumBones = 3;
  mesh->mBones = new aiBone*[3]{makeBone("Hips", aiMatrix4x4(), {{0, 1.0f}, {1, 1.0f}}),
                                makeBone("Knee", kneeOffset, {{2, 0.75f}, {3, 0.75f}}),
                                makeBone("Foot", footOffset, {{2, 0.25f}, {3, 0.25f}})};

  scene->mNumAnimations = 2;
  scene->mAnimations = new aiAnimation*[2]{new aiAnimation(), new aiAnimation()};
  aiAnimation* walk = scene->mAnimations[0];
  setAnimation(walk, "Walk", 1, 1,
               keyedChannel("Knee", {aiVectorKey(0.0, aiVector3D(0, 1, 0))},
                            {aiQuatKey(0.0, aiQuaternion()),
                             aiQuatKey(1.0, aiQuaternion(aiVector3D(0, 0, 1), float(M_PI / 2)))}));
  if (morph)
  {
    mesh->mNumAnimMeshes = 1;
    mesh->mAnimMeshes = new aiAnimMesh*[1]{new aiAnimMesh()};
    aiAnimMesh* am = mesh->mAnimMeshes[0];
    am->mName = aiString("Bulge");
    am->mNumVertices = 4;
    am->mVertices = new aiVector3D[4]{{0, 0, 1}, {1, 0, 1}, {1, 2, 1}, {0, 2, 1}};
    am->mWeight = 1.0f;
    walk->mNumMorphMeshChannels = 1;
    walk->mMorphMeshChannels = new aiMeshMorphAnim*[1]{new aiMeshMorphAnim()};
    aiMeshMorphAnim* m = walk->mMorphMeshChannels[0];
    m->mName = aiString("BodyMesh");
    m->mNumKeys = 2;
    m->mKeys = new aiMeshMorphKey[2];
    for (unsigned k = 0; k < 2; ++k)
    {
      m->mKeys[k].mTime = 1.0 * k;
      m->mKeys[k].mNumValuesAndWeights = 1;
      m->mKeys[k].mValues = new unsigned int[1]{0};
      m->mKeys[k].mWeights = new double[1]{double(k)};
    }
  }
  setAnimation(scene->mAnimations[1], "Run", 1, 2,
               keyedChannel("Hips", {aiVectorKey(0.0, aiVector3D(0, 0, 0)), aiVectorKey(2.0, aiVector3D(2, 0, 0))},
                            {aiQuatKey(0.0, aiQuaternion())}));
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
