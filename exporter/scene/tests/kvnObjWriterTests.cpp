// The export's own OBJ writer against the library's: the same scene written
// by both reads back as the same faces, corner by corner (normals made
// unit), in the same materials, and the material files are the same.
#include "kvnObjWriter.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
aiMaterial* material(const char* name, const aiColor3D& diffuse, const char* texture = nullptr)
{
  aiMaterial* pMaterial = new aiMaterial;
  const aiString libraryName(name);
  pMaterial->AddProperty(&libraryName, AI_MATKEY_NAME);
  pMaterial->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
  if (texture)
  {
    const aiString path(texture);
    pMaterial->AddProperty(&path, AI_MATKEY_TEXTURE_DIFFUSE(0));
  }
  return pMaterial;
}

// Faces of the given sizes over consecutive corners: a corner's position
// from its number, its normal tilted, its texture coordinates off the grid.
aiMesh* mesh(const char* name, unsigned materialIndex, const std::vector<unsigned>& faceSizes, bool uvs)
{
  aiMesh* pMesh = new aiMesh;
  pMesh->mName = aiString(name);
  pMesh->mMaterialIndex = materialIndex;
  unsigned corners = 0;
  for (unsigned n : faceSizes)
    corners += n;
  pMesh->mNumVertices = corners;
  pMesh->mVertices = new aiVector3D[corners];
  pMesh->mNormals = new aiVector3D[corners];
  if (uvs)
  {
    pMesh->mTextureCoords[0] = new aiVector3D[corners];
    pMesh->mNumUVComponents[0] = 2;
  }
  for (unsigned i = 0; i < corners; ++i)
  {
    // Every third corner repeats the one before: values written once.
    const unsigned k = i % 3 == 2 ? i - 1 : i;
    pMesh->mVertices[i] = aiVector3D(float(k % 4), float(k / 4) * 0.5f, 0.25f * float(k % 3));
    pMesh->mNormals[i] = aiVector3D(0.1f * float(k % 2), 0.0f, 1.0f).Normalize();
    if (uvs)
      pMesh->mTextureCoords[0][i] = aiVector3D(0.125f * float(k), 0.3f + 0.05f * float(k % 5), 0.0f);
  }
  pMesh->mNumFaces = unsigned(faceSizes.size());
  pMesh->mFaces = new aiFace[faceSizes.size()];
  unsigned next = 0;
  for (size_t f = 0; f < faceSizes.size(); ++f)
  {
    aiFace& face = pMesh->mFaces[f];
    face.mNumIndices = faceSizes[f];
    face.mIndices = new unsigned[faceSizes[f]];
    for (unsigned c = 0; c < faceSizes[f]; ++c)
      face.mIndices[c] = next++;
  }
  pMesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE | aiPrimitiveType_POLYGON;
  return pMesh;
}

aiNode* node(const char* name, aiNode* pParent, const aiMatrix4x4& transform, const std::vector<unsigned>& meshes)
{
  aiNode* pNode = new aiNode(name);
  pNode->mParent = pParent;
  pNode->mTransformation = transform;
  pNode->mNumMeshes = unsigned(meshes.size());
  pNode->mMeshes = new unsigned[meshes.size()];
  std::copy(meshes.begin(), meshes.end(), pNode->mMeshes);
  return pNode;
}

// Two materials (one with a texture), two meshes (one without texture
// coordinates, one with a quad) under a turned node and one mesh again
// under a scaled one in a node below it.
std::unique_ptr<aiScene> scene()
{
  std::unique_ptr<aiScene> pScene(new aiScene);
  pScene->mNumMaterials = 2;
  pScene->mMaterials = new aiMaterial*[2]{material("Plain", aiColor3D(1, 1, 1)),
                                          material("Wood", aiColor3D(0.5f, 0.25f, 0), "wood.png")};
  pScene->mNumMeshes = 2;
  pScene->mMeshes = new aiMesh*[2]{mesh("Deck_Mesh", 1, {3, 3, 4}, true), mesh("Rail_Mesh", 0, {3, 3}, false)};
  aiNode* pRoot = new aiNode("RootNode");
  pScene->mRootNode = pRoot;
  aiMatrix4x4 turned, moved, scaled;
  aiMatrix4x4::RotationY(0.5f, turned);
  aiMatrix4x4::Translation(aiVector3D(10, 0, -2), moved);
  aiMatrix4x4::Scaling(aiVector3D(2, 3, 2), scaled);
  aiNode* pDeck = node("Deck", pRoot, moved * turned, {0, 1});
  aiNode* pBelow = node("Below", pDeck, scaled, {0});
  pDeck->mNumChildren = 1;
  pDeck->mChildren = new aiNode*[1]{pBelow};
  pRoot->mNumChildren = 1;
  pRoot->mChildren = new aiNode*[1]{pDeck};
  return pScene;
}

struct Corner
{
  aiVector3D position, normal, uv;
};

// Each mesh read back: its material's name and its triangles' corners.
std::vector<std::pair<std::string, std::vector<Corner>>> readBack(const QString& path)
{
  Assimp::Importer importer;
  const aiScene* pRead = importer.ReadFile(path.toStdString(), aiProcess_Triangulate);
  std::vector<std::pair<std::string, std::vector<Corner>>> meshes;
  if (!pRead)
  {
    ADD_FAILURE() << importer.GetErrorString();
    return meshes;
  }
  for (unsigned m = 0; m < pRead->mNumMeshes; ++m)
  {
    const aiMesh& read = *pRead->mMeshes[m];
    aiString name;
    pRead->mMaterials[read.mMaterialIndex]->Get(AI_MATKEY_NAME, name);
    meshes.emplace_back(name.C_Str(), std::vector<Corner>());
    for (unsigned f = 0; f < read.mNumFaces; ++f)
      for (unsigned c = 0; c < read.mFaces[f].mNumIndices; ++c)
      {
        const unsigned i = read.mFaces[f].mIndices[c];
        meshes.back().second.push_back({read.mVertices[i], read.HasNormals() ? read.mNormals[i] : aiVector3D(),
                                        read.HasTextureCoords(0) ? read.mTextureCoords[0][i] : aiVector3D()});
      }
  }
  return meshes;
}

QByteArray contents(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void expectNear(const aiVector3D& a, const aiVector3D& b, const char* what)
{
  EXPECT_NEAR(a.x, b.x, 1e-5) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5) << what;
}
} // namespace

TEST(ObjWriter, ASceneReadsBackAsTheLibrarysOwnWritingOfIt)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkpath("library") && QDir(dir.path()).mkpath("own"));
  const std::unique_ptr<aiScene> pScene = scene();
  const QString library = dir.filePath("library/site.v2.obj"), own = dir.filePath("own/site.v2.obj");
  {
    Assimp::Exporter exporter;
    ASSERT_EQ(exporter.Export(pScene.get(), "obj", library.toStdString(), aiProcess_FlipUVs), aiReturn_SUCCESS)
        << exporter.GetErrorString();
  }
  QString error;
  ASSERT_TRUE(kvnWriteObj(*pScene, own, error)) << error.toStdString();

  EXPECT_EQ(contents(dir.filePath("own/site.v2.mtl")), contents(dir.filePath("library/site.v2.mtl")));
  EXPECT_TRUE(contents(dir.filePath("own/site.v2.mtl")).contains("map_Kd wood.png"));
  const auto expected = readBack(library), written = readBack(own);
  ASSERT_EQ(written.size(), expected.size());
  ASSERT_EQ(expected.size(), 3u);
  for (size_t m = 0; m < expected.size(); ++m)
  {
    SCOPED_TRACE(m);
    EXPECT_EQ(written[m].first, expected[m].first);
    ASSERT_EQ(written[m].second.size(), expected[m].second.size());
    for (size_t c = 0; c < expected[m].second.size(); ++c)
    {
      SCOPED_TRACE(c);
      expectNear(written[m].second[c].position, expected[m].second[c].position, "position");
      // Unit normals (the library's writer leaves them scaled with the node).
      aiVector3D normal = expected[m].second[c].normal;
      expectNear(written[m].second[c].normal, normal.NormalizeSafe(), "normal");
      expectNear(written[m].second[c].uv, expected[m].second[c].uv, "texture coordinates");
    }
  }
}

// A file that cannot be written answers false with the reason.
TEST(ObjWriter, AFileThatCannotBeWrittenSaysWhy)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::unique_ptr<aiScene> pScene = scene();
  QString error;
  EXPECT_FALSE(kvnWriteObj(*pScene, dir.filePath("missing/site.obj"), error));
  EXPECT_TRUE(error.contains("site")) << error.toStdString();
}
