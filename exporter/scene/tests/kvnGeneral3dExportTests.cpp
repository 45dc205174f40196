// The general 3D export through the scene it builds and the files it leaves:
// nodes, meshes and materials, the format ids, texture copies, placed copies
// sharing their mesh in glTF, failed writes that leave nothing, and the
// exporter service's choice by suffix.
#include "kvnExportTestSupport.h"

#include "kvnAssimpSceneReceiver.h"
#include "FbxManager.h"
#include "FbxScene.h"
#include "kvnExportInterface.h"
#include "kvnFakeMaterialRecords.h"
#include "kvnMaterialSurfaceLayer.h"
#include "kvnFakeProjectManager.h"
#include "kvnGltfCheck.h"
#include "kvnModelFileTranslations.h"
#include "kvnSafeArchive.h"
#include "kvnTestSupport.h"

#include "kvnServices.h"

#include "OdDbLight.h"
#include "OdUnitsFormatter.h"
#include "IkvnDrawingUnits.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <limits>

namespace {

// The file's bytes; empty when there is none.
QByteArray readAll(const QString& path) { return QFileInfo(path).isFile() ? kvn::testing::readFile(path) : QByteArray(); }
// Tests hand over paths in folders that nothing has made yet, such as a/stone.png below a fresh
// temporary folder, so they count on the helper making the folders on the way.
void writeAll(const QString& path, const QByteArray& bytes) { kvn::testing::writeFile(path, bytes); }

// Looks at the first texture of the type only. A material without one gives an empty string, so
// callers can check for absence with isEmpty().
QString textureOf(const aiMaterial* material, aiTextureType type)
{
  aiString path;
  return aiGetMaterialTexture(material, type, 0, &path) == AI_SUCCESS ? QString::fromUtf8(path.C_Str()) : QString();
}

// Shared ground for the tests: a drawing saved as site.dwg in a temporary folder, and an empty
// folder "out" beside it for the exports. As the drawing lies outside "out", a listing of that
// folder shows what an export left and nothing else.
class General3dExportTest : public ExportDrawingTest
{
protected:
  void SetUp() override
  {
    ExportDrawingTest::SetUp();
    // The name matters: the tests expect node and material names to begin with "site-", the base
    // name of this file.
    m_pDb->writeFile(OdString::fromQString(m_dir.filePath(QStringLiteral("site.dwg"))));
    m_out = m_dir.filePath(QStringLiteral("out"));
    QDir().mkpath(m_out);
  }
  // The scene as the writer completes it, without writing.
  struct Built
  {
    // Kept next to the scene it completed, so the plain pointer below is used only while its
    // receiver is alive. Tests also ask the receiver for storedBytes() and resolveTexturePath().
    std::unique_ptr<AssimpSceneReceiver> receiver;
    const aiScene* scene = nullptr;
  };
  // Runs the view export into a receiver for model.obj and completes the scene in memory. No model
  // file appears, but the textures are copied: tests read out/model_Textures straight after a
  // build. Since the receiver is told the file's name, its suffix can change the scene, and the
  // glTF test makes its own receiver for that reason.
  Built build(const QString& projectTextures = QString())
  {
    Built b;
    b.receiver.reset(new AssimpSceneReceiver(m_out + "/model.obj", m_out + "/model_Textures", projectTextures));
    exportDatabaseView(m_pDb, m_pDb->activeViewportId(), b.receiver.get(), 4);
    b.scene = b.receiver->completeScene();
    return b;
  }
  // Goes through the public entry point, files and all. The name is taken relative to "out" and
  // may hold a folder, as "missing/site.obj" does. An empty drawing makes the call throw OdError
  // instead of returning false.
  bool exportTo(const QString& name)
  {
    return exportGeneral3dFile(m_pDb, m_pDb->activeViewportId(), OdString::fromQString(m_out + "/" + name), 4);
  }

  QTemporaryDir m_dir;
  QString m_out;
};

// Completing a scene works with nothing drawn; it is the file export that refuses an empty
// drawing, as AFailedWriteLeavesNoFileAndKeepsTheOldOne checks. The default material holds index 0
// even here, which is why the other tests count a drawing's own materials from 1.
TEST_F(General3dExportTest, AnEmptyModelSpaceGivesTheRootAndTheDefaultMaterial)
{
  Built b = build();
  ASSERT_NE(b.scene, nullptr);
  EXPECT_STREQ(b.scene->mRootNode->mName.C_Str(), "RootNode");
  EXPECT_EQ(b.scene->mRootNode->mNumChildren, 0u);
  EXPECT_EQ(b.scene->mNumMeshes, 0u);
  ASSERT_EQ(b.scene->mNumMaterials, 1u);
  const aiMaterial* fallback = b.scene->mMaterials[0];
  aiString name;
  ASSERT_EQ(fallback->Get(AI_MATKEY_NAME, name), AI_SUCCESS);
  EXPECT_STREQ(name.C_Str(), "default_empty_white");
  float opacity = 0;
  EXPECT_EQ(fallback->Get(AI_MATKEY_OPACITY, opacity), AI_SUCCESS);
  EXPECT_EQ(opacity, 1.0f);
  aiColor3D diffuse;
  EXPECT_EQ(fallback->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse), AI_SUCCESS);
  EXPECT_EQ(diffuse, aiColor3D(1, 1, 1));
  // The counts are unsigned, so a sum of zero means that lights, cameras, animations and embedded
  // textures are all absent.
  EXPECT_EQ(b.scene->mNumLights + b.scene->mNumCameras + b.scene->mNumAnimations + b.scene->mNumTextures, 0u);
}

// One shell in a block is placed three times and a like shell stands in model space. The test
// follows how a ByBlock material resolves in each place, while the wood triangle stays wood
// throughout.
TEST_F(General3dExportTest, EachOccurrenceIsANodeWithItsOwnMeshesAndEachContextItsMaterials)
{
  const OdDbObjectId red = newMaterial(OD_T("Red"), 255, 0, 0), blue = newMaterial(OD_T("Blue"), 0, 0, 255),
                     wood = newMaterial(OD_T("Wood"));
  const OdDbObjectId block = newBlock(OD_T("Bench"));
  // One triangle of wood, one ByBlock.
  auto seat = [&](OdDbObjectId owner) {
    kvnTestShellPtr shell = square();
    // One entry for each of the square's two triangles. The null entry falls back to the shell's
    // own material, set to ByBlock below, and so to whatever the insert carries.
    shell->faceMaterials = {wood.stub(), nullptr};
    const OdDbObjectId id = append(shell, owner);
    shell->setMaterial(m_pDb->byBlockMaterialId());
    return id;
  };
  // The three inserts draw this same shell, so their node names share its handle and can differ
  // only in what follows it.
  const OdDbObjectId seatId = seat(block);
  const OdGeMatrix3d at[3] = {OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)),
                              OdGeMatrix3d::translation(OdGeVector3d(20, 0, 0)),
                              OdGeMatrix3d::translation(OdGeVector3d(30, 0, 0))};
  // Red is used twice on purpose: two inserts with the same context must end with the same
  // material index, while the blue one must not.
  insert(block, at[0], OdDbObjectId(), red);
  insert(block, at[1], OdDbObjectId(), red);
  insert(block, at[2], OdDbObjectId(), blue);
  seat(OdDbObjectId());  // ByBlock in model space: the default material
  // A light and a line give no node.
  append(OdDbLight::createObject());

  Built b = build();
  const aiNode* root = b.scene->mRootNode;
  ASSERT_EQ(root->mNumChildren, 4u);
  const QString base = QStringLiteral("site-kvnTestShell_O%1_USG").arg(quint64(OdUInt64(seatId.getHandle())));
  QStringList names;
  std::vector<unsigned> byBlock;  // the material of each node's ByBlock triangle
  for (unsigned i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(i);
    const aiNode* node = root->mChildren[i];
    const QString name = QString::fromUtf8(node->mName.C_Str());
    // Only the first three nodes come from the block. The fourth is the model space shell, which
    // has a handle of its own and so another base name.
    if (i < 3)
    {
      EXPECT_TRUE(name.startsWith(base)) << name.toStdString();
      EXPECT_EQ(name.size(), base.size() + 36);
      // In the library's matrix a4 is the x translation: first row, fourth column, the same cell
      // as entry[0][3] in the drawing's matrix. For the three inserts it is 10, 20 and 30.
      EXPECT_FLOAT_EQ(node->mTransformation.a4, float(at[i].entry[0][3]));
    }
    names << name;
    EXPECT_EQ(node->mParent, root);
    EXPECT_TRUE(node->mTransformation.a1 == 1.0f && node->mTransformation.d4 == 1.0f);
    ASSERT_EQ(node->mNumMeshes, 2u) << "a mesh for each material, the node's own";
    const aiMesh* first = b.scene->mMeshes[node->mMeshes[0]];
    const aiMesh* second = b.scene->mMeshes[node->mMeshes[1]];
    // A node's meshes come in rising material index. Under the inserts wood (1) precedes red (2)
    // or blue (3); in the fourth node the default material (0) precedes wood.
    EXPECT_LT(first->mMaterialIndex, second->mMaterialIndex);
    EXPECT_EQ(QString::fromUtf8(first->mName.C_Str()), name + "_Mesh");
    EXPECT_EQ(first->mNumVertices, 3u);
    EXPECT_EQ(first->mNumFaces, 1u);
    EXPECT_EQ(first->mNumUVComponents[0], 2u);
    EXPECT_EQ(first->mFaces[0].mIndices[2], 2u);
    // The placing belongs to the node's transform alone. Had it been worked into the vertices as
    // well, the first insert would show x values from 10 upwards and stand twice as far out.
    EXPECT_LE(first->mVertices[1].x, 1.0f) << "vertices stay in the block's coordinates";
    // Wood is index 1 in each node, so the mesh that is not 1 is the ByBlock one, whichever of the
    // two places it has.
    const aiMesh* other = first->mMaterialIndex == 1 ? second : first;
    byBlock.push_back(other->mMaterialIndex);
  }
  EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size()) << "every occurrence has its own name";
  // For an OBJ receiver the occurrences do not share meshes, not even the two red ones.
  // PlacedCopiesInGltfAreNodesSharingTheirContextsMesh holds the opposite rule for glTF.
  for (unsigned i = 0; i < 4; ++i)
    for (unsigned j = 0; j < i; ++j)
      EXPECT_NE(root->mChildren[i]->mMeshes[0], root->mChildren[j]->mMeshes[0]);
  // Wood came first (index 1); ByBlock is red twice, then blue, then the default.
  auto nameOf = [&](unsigned material) {
    aiString name;
    b.scene->mMaterials[material]->Get(AI_MATKEY_NAME, name);
    return QString::fromUtf8(name.C_Str());
  };
  EXPECT_EQ(nameOf(1), QStringLiteral("site-Mat_O%1").arg(quint64(OdUInt64(wood.getHandle()))));
  EXPECT_EQ(byBlock[0], byBlock[1]);
  EXPECT_EQ(nameOf(byBlock[0]), QStringLiteral("site-Mat_O%1").arg(quint64(OdUInt64(red.getHandle()))));
  EXPECT_EQ(nameOf(byBlock[2]), QStringLiteral("site-Mat_O%1").arg(quint64(OdUInt64(blue.getHandle()))));
  // With no insert around it there is nothing for ByBlock to take, so the model space triangle
  // falls to index 0.
  EXPECT_EQ(byBlock[3], 0u);
  aiColor3D diffuse;
  b.scene->mMaterials[byBlock[2]]->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
  EXPECT_EQ(diffuse, aiColor3D(0, 0, 1));
  // Four nodes with two meshes each refer to these four materials; the second red insert adds
  // none.
  EXPECT_EQ(b.scene->mNumMaterials, 4u);  // default, wood, red, blue
  // Eight triangles held, nothing reserved ahead of them.
  EXPECT_LT(b.receiver->storedBytes(), 8 * 200u);
}

// Guards the memory a receiver holds when one shell is split among several materials. The
// materials alternate from triangle to triangle, so each of the six meshes draws its triangles
// from the whole length of the strip.
TEST_F(General3dExportTest, AShellOfManyMaterialsHoldsAboutItsTriangles)
{
  // 600 triangles in a strip, their materials taking turns among six.
  std::vector<OdDbStub*> materials;
  for (int m = 0; m < 6; ++m)
    materials.push_back(newMaterial(OdString().format(L"M%d", m), 10 * m, 0, 0).stub());
  kvnTestShellPtr strip = kvnTestShell::createObject();
  // Triangle t uses vertices t, t + 1 and t + 2, so 600 triangles need 602 vertices. The
  // whole-number division sets them in pairs: (0,0), (0,1), (1,0), (1,1) and so on.
  for (int i = 0; i < 602; ++i)
    strip->vertices.emplace_back(i / 2, i % 2, 0);
  for (int t = 0; t < 600; ++t)
  {
    // A face is stored as its corner count followed by its vertex indices, hence the leading 3.
    strip->faces.insert(strip->faces.end(), {3, t, t + 1, t + 2});
    strip->faceMaterials.push_back(materials[size_t(t % 6)]);
  }
  append(strip);
  Built b = build();
  ASSERT_EQ(b.scene->mNumMeshes, 6u);
  unsigned corners = 0;
  for (unsigned m = 0; m < b.scene->mNumMeshes; ++m)
    corners += b.scene->mMeshes[m]->mNumVertices;
  // 600 triangles of three corners each: neighbours in the strip share no vertices in the meshes.
  EXPECT_EQ(corners, 1800u);
  // Room for the shell's triangles is made once, not once for each material.
  const size_t held = size_t(corners) * 3 * sizeof(aiVector3D) + 600 * (sizeof(aiFace) + 3 * sizeof(unsigned));
  // With 12-byte vectors and a 16-byte aiFace, the held data comes to 1800 * 36 + 600 * 28 = 81600
  // bytes, and the limit to 244800. Making room for all 600 triangles in each of the six meshes
  // would take about 489600 and fail here.
  EXPECT_LT(b.receiver->storedBytes(), 3 * held);
}

// Sets a material of plain colour against one with maps and scalar properties. What matters is
// both what is written and what is left out, since a property that is absent reads differently
// from one that holds a default.
TEST_F(General3dExportTest, MaterialsCarryTheirPropertiesAndLongNamesAreCut)
{
  QTemporaryDir textures;
  const QString diffuseFile = textures.filePath("bark.png"), normalFile = textures.filePath("bark_n.png");
  writeAll(diffuseFile, "diffuse");
  writeAll(normalFile, "normal");
  const OdDbObjectId plain = newMaterial(OD_T("Plain"), 51, 102, 255);
  const OdDbObjectId mapped = newMaterial(OD_T("Mapped"), 1, 2, 3, OdString::fromQString(diffuseFile));
  {
    // The inner block closes the material again when m goes out of scope, before the export below
    // reads it.
    OdDbMaterialPtr m = mapped.safeOpenObject(OdDb::kForWrite);
    OdDbMaterialMap map;
    OdDbMaterialColor color;
    // Must come before the map gets its file name: the same map object is used for the normal map
    // next, and opacity is meant to have a number and no picture.
    m->setOpacity(0.5, map);
    map.setSourceFileName(OdString::fromQString(normalFile));
    m->setNormalMap(map, OdDbMaterial::NormalMapMethod(0), 1.0);
    m->setReflectivity(0.25);
    m->setSpecular(color, OdDbMaterialMap(), 0.75);
    m->setTranslucence(0.125);
    // Expected back as 0.5 under $mat.emissiveIntensity, so the stored number is not passed on as
    // it stands.
    m->setSelfIllumination(1.5);
  }
  // The order of the shells settles the material indices: plain becomes 1 and mapped 2, after the
  // default at 0.
  for (OdDbObjectId material : {plain, mapped})
  {
    kvnTestShellPtr shell = square();
    append(shell);
    shell->setMaterial(material);
  }
  Built b = build();
  ASSERT_EQ(b.scene->mNumMaterials, 3u);
  const aiMaterial* p = b.scene->mMaterials[1];
  const aiMaterial* m = b.scene->mMaterials[2];
  aiColor3D diffuse;
  EXPECT_EQ(p->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse), AI_SUCCESS);
  // Colour channels run from 0 to 1 in the scene: 51 / 255 is 0.2, and 255 / 255 is 1.
  EXPECT_NEAR(diffuse.r, 0.2f, 1e-6);
  EXPECT_NEAR(diffuse.b, 1.0f, 1e-6);
  EXPECT_TRUE(textureOf(p, aiTextureType_DIFFUSE).isEmpty());
  float value = 0;
  EXPECT_NE(p->Get(AI_MATKEY_OPACITY, value), AI_SUCCESS) << "opaque: no opacity written";
  EXPECT_NE(p->Get(AI_MATKEY_REFLECTIVITY, value), AI_SUCCESS);

  EXPECT_NE(m->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse), AI_SUCCESS) << "a map takes the colour's place";
  // The maps point at their copies beside the export, relative to the file.
  EXPECT_EQ(textureOf(m, aiTextureType_DIFFUSE), QStringLiteral("model_Textures/bark.png"));
  EXPECT_EQ(textureOf(m, aiTextureType_NORMALS), QStringLiteral("model_Textures/bark_n.png"));
  EXPECT_EQ(readAll(m_out + "/model_Textures/bark.png"), QByteArray("diffuse"));
  const struct
  {
    const char* key;
    float expected;
  } scalars[] = {{"$mat.opacity", 0.5f},           {"$mat.reflectivity", 0.25f},
                 {"$mat.glossinessFactor", 0.75f}, {"$mat.transparencyfactor", 0.125f},
                 {"$mat.emissiveIntensity", 0.5f}};
  for (const auto& s : scalars)
  {
    // Starts at a value none of the properties has, so a read that fails cannot pass for the
    // expected number.
    float read = -1;
    EXPECT_EQ(m->Get(s.key, 0, 0, read), AI_SUCCESS) << s.key;
    EXPECT_FLOAT_EQ(read, s.expected) << s.key;
  }
  const aiMaterialProperty* opacity = nullptr;
  ASSERT_EQ(aiGetMaterialProperty(m, AI_MATKEY_OPACITY, &opacity), AI_SUCCESS);
  // The float read above succeeds for a float or a double property alike, so the stored type has
  // to be looked at separately.
  EXPECT_EQ(opacity->mType, aiPTI_Double);

  // A text longer than the library's strings is cut to 1023 bytes, not inside a character.
  const QString longPath = QStringLiteral("/textures/") + QString(600, QChar(0x00E9)) + QStringLiteral(".png");
  const aiString cut = b.receiver->resolveTexturePath(OdString::fromQString(longPath));
  // The leading "/textures/" takes 10 bytes and each accented letter 2. Of the 1023 bytes allowed,
  // 1013 are left, room for 506 whole letters or 1012 bytes, which gives 1022. In characters that
  // is 10 + 506 = 516, the count used in the next check.
  EXPECT_EQ(cut.length, 1022u);
  EXPECT_EQ(QString::fromUtf8(cut.C_Str()), longPath.left(516));
}

// Each case is a stored path and the copy it should lead to. The order of the cases is part of the
// test: the first stone.png takes the plain name, and the later ones are judged against it by
// content.
TEST_F(General3dExportTest, TexturesAreFoundCopiedOnceAndNeverMixedUp)
{
  QTemporaryDir elsewhere;
  const QString project = m_dir.filePath("project/Textures");
  writeAll(project + "/moved.png", "moved");
  writeAll(elsewhere.filePath("a/stone.png"), "stone A");
  writeAll(elsewhere.filePath("b/stone.png"), "stone B");
  writeAll(elsewhere.filePath("c/stone.png"), "stone A");
  // An earlier file of the name in the textures folder is kept.
  writeAll(m_out + "/model_Textures/kept.png", "earlier");
  writeAll(elsewhere.filePath("kept.png"), "newer");
  const struct
  {
    QString stored;
    QString copy;     // in the textures folder
    QByteArray bytes; // of the copy; empty: no copy made
  } cases[] = {
    {elsewhere.filePath("gone/moved.png"), "moved.png", "moved"},  // found in the project's textures
    {elsewhere.filePath("gone/none.png"), "none.png", ""},         // nowhere: its would-be path
    {elsewhere.filePath("a/stone.png"), "stone.png", "stone A"},
    {elsewhere.filePath("b/stone.png"), "stone_1.png", "stone B"},  // other content, a free name
    {elsewhere.filePath("c/stone.png"), "stone.png", "stone A"},    // same content, the same copy
    {elsewhere.filePath("kept.png"), "kept_1.png", "newer"},
  };
  std::vector<OdDbObjectId> materials;
  for (const auto& c : cases)
  {
    // The parent folder's name goes in front because two cases end in the same copy: "astone.png"
    // and "cstone.png" are two materials that share one texture file.
    materials.push_back(newMaterial(OdString::fromQString(QFileInfo(c.stored).path().section('/', -1) + c.copy),
                                    0, 0, 0, OdString::fromQString(c.stored)));
    kvnTestShellPtr shell = square();
    append(shell);
    shell->setMaterial(materials.back());
  }
  Built b = build(project);
  ASSERT_EQ(b.scene->mNumMaterials, 1u + std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
  {
    SCOPED_TRACE(cases[i].copy.toStdString());
    EXPECT_EQ(textureOf(b.scene->mMaterials[i + 1], aiTextureType_DIFFUSE), "model_Textures/" + cases[i].copy);
    // For none.png no file exists; readAll gives empty bytes for that, which equal the empty bytes
    // of the case.
    EXPECT_EQ(readAll(m_out + "/model_Textures/" + cases[i].copy), cases[i].bytes);
  }
  EXPECT_EQ(readAll(m_out + "/model_Textures/kept.png"), QByteArray("earlier"));
  // Six materials and a file that was there before leave five files: none.png has no copy, and the
  // third stone.png shares the first one's.
  EXPECT_EQ(filesBelow(m_out + "/model_Textures"),
            (QStringList{"kept.png", "kept_1.png", "moved.png", "stone.png", "stone_1.png"}));

  // The export finds the project's textures through the project service.
  kvnFakeProjectManager projects(m_dir.filePath("project"));
  const QString id = QString::fromLatin1(IkvnProjectManager::serviceId());
  // The first half handed the textures folder over directly. Here the export has to ask the
  // registered service for the project, whose folder is the parent of "Textures".
  ASSERT_TRUE(IkvnServices::instance()->registerService(id, &projects));
  const bool written = exportTo("garden.obj");
  // Unregistered before the result is asserted. A failed ASSERT returns from the test at once and
  // would leave the registry pointing at a local object that is gone.
  IkvnServices::instance()->unregisterService(id, &projects);
  ASSERT_TRUE(written);
  EXPECT_EQ(readAll(m_out + "/garden_Textures/moved.png"), QByteArray("moved"));
  EXPECT_TRUE(readAll(m_out + "/garden.mtl").contains("garden_Textures/moved.png"));
}

// Upper and lower case count alike and only the last suffix is used, so "s.v2.obj" is an OBJ file.
// An unknown or absent suffix gives an empty id.
TEST_F(General3dExportTest, FormatIdsComeFromTheSuffix)
{
  const struct
  {
    const char* path;
    const char* id;
  } cases[] = {{"/a/site.dae", "collada"}, {"/a/site.DAE", "collada"}, {"/a/site.obj", "obj"},
               {"/a/site.gltf", "gltf2"},  {"/a/site.GLB", "glb2"},    {"/a/site.stl", "stl"},
               {"/a/site.ply", "ply"},     {"/a/site.fbx", "fbx"},     {"/a/site.3mf", "3mf"},
               {"/a/site.x3d", "x3d"},     {"/a/s.v2.obj", "obj"},     {"/a/site.nope", ""},
               {"/a/site", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(AssimpSceneReceiver::formatId(QString::fromLatin1(c.path)), QString::fromLatin1(c.id)) << c.path;
}

// Reads a written file back with the library and, where installed, with the
// outside readers.
struct ReadBack
{
  unsigned meshes = 0, faces = 0, materials = 0;
  // True as soon as one mesh has a first set of texture coordinates; the others may lack it.
  bool uvs = false;
};
ReadBack readBack(const QString& path)
{
  // The importer owns the scene it reads and frees it at the end of this function, which is why
  // plain counts are returned and not the scene.
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(path.toStdString(), 0);
  ReadBack r;
  if (!scene)
  {
    // The failure is recorded but the test goes on with zero counts, so the caller's own
    // expectations fail too and need no check for a null scene.
    ADD_FAILURE() << path.toStdString() << ": " << importer.GetErrorString();
    return r;
  }
  r.meshes = scene->mNumMeshes;
  r.materials = scene->mNumMaterials;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i)
  {
    r.faces += scene->mMeshes[i]->mNumFaces;
    r.uvs = r.uvs || scene->mMeshes[i]->HasTextureCoords(0);
  }
  return r;
}

// What "assimp info" (Debian's assimp-utils) reads of a file: a count of its
// summary ("Faces", "Nodes", "Meshes"); -1 when the tool is not installed,
// -2 when it failed.
int assimpInfoCount(const QString& path, const QString& what, QString& output)
{
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("assimp"));
  if (tool.isEmpty())
    return -1;
  QProcess process;
  process.start(tool, {QStringLiteral("info"), path});
  // Waits at most two minutes. A tool that runs longer and one that ends with an error both give
  // -2.
  if (!process.waitForFinished(120000) || process.exitCode() != 0)
    return -2;
  // Set only when the tool ran to a good end. If the summary then lacks the wanted line, the
  // result is -2 as well, but the caller can print this text to see why.
  output = QString::fromUtf8(process.readAllStandardOutput());
  // The name must stand at the start of a line, with a colon and a number after it, so the same
  // word inside another entry is not picked up.
  const QRegularExpressionMatch count =
      QRegularExpression(QStringLiteral("(?:^|\\n)%1:\\s*(\\d+)").arg(what)).match(output);
  return count.hasMatch() ? count.captured(1).toInt() : -2;
}
int assimpInfoFaces(const QString& path, QString& output) { return assimpInfoCount(path, "Faces", output); }

// Each format is written into an emptied folder, compared with its exact list of files, read by
// the outside tool, checked for relative texture paths and then read by the library. The glTF
// forms also go through their own checker.
TEST_F(General3dExportTest, EveryFormatIsWrittenWithItsCompanionsAndReadsBack)
{
  QTemporaryDir textures;
  writeAll(textures.filePath("grass.png"), QByteArray::fromBase64(
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="));
  const OdDbObjectId grass = newMaterial(OD_T("Grass"), 0, 200, 0, OdString::fromQString(textures.filePath("grass.png")));
  const OdDbObjectId block = newBlock(OD_T("Box"));
  OdDb3dSolidPtr solid = box(1.0);
  append(solid, block);
  solid->setMaterial(m_pDb->byBlockMaterialId());
  // Lets go of the solid before the block is placed, so nothing holds it open while the export
  // draws it.
  solid.release();
  insert(block, OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0)), OdDbObjectId(), grass);
  // No material is given, so this copy takes the default. With the grass copy that makes the two
  // materials looked for when the file is read back.
  insert(block, OdGeMatrix3d::translation(OdGeVector3d(9, 0, 0)));
  const struct
  {
    const char* name;
    QStringList files;  // besides the textures folder
  } cases[] = {{"site.dae", {"site.dae"}},     {"site.obj", {"site.mtl", "site.obj"}},
               {"site.gltf", {"site.bin", "site.gltf"}}, {"site.glb", {"site.glb"}},
               {"site.stl", {"site.stl"}},     {"site.ply", {"site.ply"}},
               {"site.fbx", {"site.fbx"}},     {"site.3mf", {"site.3mf"}}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    QDir(m_out).removeRecursively();
    QDir().mkpath(m_out);
    ASSERT_TRUE(exportTo(c.name));
    QStringList expected = c.files;
    // The texture copy is expected for each format in the table, STL and PLY included.
    expected << "site_Textures/grass.png";
    expected.sort();
    EXPECT_EQ(filesBelow(m_out), expected);
    const QString suffix = QFileInfo(c.name).suffix();
    const QString written = m_out + "/" + c.name;
    QString info;
    const int infoFaces = assimpInfoFaces(written, info);
    EXPECT_NE(infoFaces, -1) << "assimp info: the tool is not installed; install it with: scripts/install-deps";
    // Two placed boxes with two triangles on each of six sides: 2 * 12 = 24.
    EXPECT_EQ(infoFaces, 24) << info.toStdString();
    // The texture by its path relative to the file, wherever the two are moved.
    const QString referring = suffix == "obj" ? m_out + "/site.mtl" : written;
    // These can be searched as plain bytes; a GLB file also keeps its JSON part as readable text.
    // For OBJ the reference stands in the material file, not in the model.
    if (suffix == "obj" || suffix == "dae" || suffix.startsWith("gl"))
    {
      EXPECT_TRUE(readAll(referring).contains("site_Textures/grass.png"));
      EXPECT_FALSE(readAll(referring).contains(QDir(m_out).absolutePath().toUtf8())) << "no absolute path";
    }
    const QString moved = m_dir.filePath("moved");
    // A rename onto a folder that exists would fail, so the one from an earlier format is cleared
    // first.
    QDir(moved).removeRecursively();
    // The whole output folder moves before the glTF check. A reference tied to the old place no
    // longer finds its file and shows up as an error there.
    ASSERT_TRUE(QDir().rename(m_out, moved));
    if (suffix.startsWith("gl"))
    {
      const kvn::testing::OutsideCheck check = kvn::testing::kvnGltfCheck(moved + "/" + c.name);
      ASSERT_TRUE(check.available) << check.skipMessage.toStdString();
      EXPECT_TRUE(check.ok) << check.error.toStdString();
      EXPECT_EQ(check.json.value("numErrors").toInt(-1), 0) << QJsonDocument(check.json).toJson().toStdString();
      const QJsonArray codes = check.json.value("codes").toArray();
      // Looked for by name on top of the error count, so they fail the test whatever severity the
      // checker gives them.
      for (const QJsonValue& code : codes)
        EXPECT_FALSE(code.toString().endsWith(":NON_RELATIVE_URI") || code.toString().endsWith(":IO_ERROR"))
            << code.toString().toStdString();
      if (suffix == "gltf")
      {
        for (const QJsonValue& attributes : check.json.value("attributes").toArray())
          EXPECT_TRUE(attributes.toArray().contains(QJsonValue("TEXCOORD_0")));
      }
    }
    // Moved back for all formats, ahead of the early continue below, because the reader uses the
    // path in the output folder and the next round clears that folder.
    ASSERT_TRUE(QDir().rename(moved, m_out));
    // The STL, PLY and 3MF readers merge or drop what the counts below look at.
    if (suffix == "stl" || suffix == "ply" || suffix == "3mf")
      continue;
    const ReadBack r = readBack(written);
    EXPECT_EQ(r.faces, 24u) << "two boxes of twelve triangles";
    EXPECT_GE(r.materials, 2u);
    EXPECT_TRUE(r.uvs);
  }
}

// For glTF a repeated block costs a node and not a new mesh. The test checks this in the
// receiver's scene first, then in the written GLB and glTF files, and at the end in the size of
// the data file.
TEST_F(General3dExportTest, PlacedCopiesInGltfAreNodesSharingTheirContextsMesh)
{
  // A square ByBlock, placed in red and blue by turns.
  const OdDbObjectId red = newMaterial(OD_T("Red"), 255, 0, 0), blue = newMaterial(OD_T("Blue"), 0, 0, 255);
  const OdDbObjectId block = newBlock(OD_T("Tile"));
  kvnTestShellPtr tile = square();
  append(tile, block);
  tile->setMaterial(m_pDb->byBlockMaterialId());
  tile.release();
  const unsigned copies = 300;
  // Lays the copies out in rows of 20, two units apart. The division is in whole numbers: copy 23
  // stands in column 3 of row 1, at (6, 2, 0).
  const auto at = [](unsigned i) { return OdGeVector3d(2.0 * (i % 20), 2.0 * (i / 20), 0); };
  for (unsigned i = 0; i < copies; ++i)
    insert(block, OdGeMatrix3d::translation(at(i)), OdDbObjectId(), i % 2 ? blue : red);

  // Built by hand and not with build(), which names an OBJ file: the .glb suffix is what lets the
  // copies share meshes.
  AssimpSceneReceiver receiver(m_out + "/model.glb", m_out + "/model_Textures", QString());
  exportDatabaseView(m_pDb, m_pDb->activeViewportId(), &receiver, 4);
  const aiScene* scene = receiver.completeScene();
  ASSERT_EQ(scene->mRootNode->mNumChildren, copies);
  EXPECT_EQ(scene->mNumMeshes, 2u) << "one mesh for each material context";
  for (unsigned i = 0; i < copies; ++i)
  {
    const aiNode* node = scene->mRootNode->mChildren[i];
    ASSERT_EQ(node->mNumMeshes, 1u);
    // Even copies are red and odd ones blue, and red is drawn first, so the meshes are numbered 0
    // for red and 1 for blue.
    EXPECT_EQ(node->mMeshes[0], i % 2) << i;
  }
  // Two squares of six corners give a limit of 2400 bytes. Held one by one, 300 squares would need
  // 1800 positions, or 21600 bytes at 12 bytes each, before anything else was counted.
  EXPECT_LT(receiver.storedBytes(), 2 * 6 * 200u) << "the two squares, held once";

  const double metres = OdUnitsFormatter::metersPerUnit(kvnDrawingUnit(m_pDb.get()));
  for (const QString name : {"site.glb", "site.gltf"})
  {
    SCOPED_TRACE(name.toStdString());
    const QString written = m_out + "/" + name;
    ASSERT_TRUE(exportTo(name));
    const kvn::testing::OutsideCheck check = kvn::testing::kvnGltfCheck(written);
    ASSERT_TRUE(check.available) << check.skipMessage.toStdString();
    EXPECT_TRUE(check.ok) << check.error.toStdString();
    EXPECT_EQ(check.json.value("numErrors").toInt(-1), 0) << QJsonDocument(check.json).toJson().toStdString();
    EXPECT_EQ(check.json.value("numWarnings").toInt(-1), 0) << QJsonDocument(check.json).toJson().toStdString();
    QString info;
    // The copies and the root node above them.
    EXPECT_EQ(assimpInfoCount(written, "Nodes", info), int(copies) + 1) << info.toStdString();
    EXPECT_EQ(assimpInfoCount(written, "Meshes", info), 2) << info.toStdString();
    // The tool counts the faces of the meshes, not of their placings: two squares of two triangles
    // each.
    EXPECT_EQ(assimpInfoCount(written, "Faces", info), 4) << info.toStdString();
    // The library reads every copy where it was placed.
    Assimp::Importer importer;
    const aiScene* read = importer.ReadFile(written.toStdString(), 0);
    ASSERT_TRUE(read && read->mRootNode) << importer.GetErrorString();
    ASSERT_EQ(read->mRootNode->mNumChildren, copies);
    for (unsigned i = 0; i < copies; ++i)
    {
      const aiNode* node = read->mRootNode->mChildren[i];
      ASSERT_EQ(node->mNumMeshes, 1u);
      EXPECT_EQ(node->mMeshes[0], i % 2);
      // In metres, glTF's unit.
      EXPECT_FLOAT_EQ(node->mTransformation.a4, float(metres * at(i).x));
      // Turning from Z up to Y up takes (x, y, z) to (x, z, -y). Copy 23 at (6, 2, 0) therefore
      // has 6 in a4 and -2 in c4, each times the metres in a drawing unit.
      EXPECT_FLOAT_EQ(node->mTransformation.c4, -float(metres * at(i).y)) << "Y-up";
    }
  }
  // The .bin file belongs to site.gltf, the last of the two written. The positions of 300 separate
  // squares, at four corners of 12 bytes, would take 14400 bytes alone.
  EXPECT_LT(QFileInfo(m_out + "/site.bin").size(), 1024) << "each mesh's data written once";

  // A write that fails leaves the earlier file.
  writeAll(m_out + "/site.glb", "the earlier export");
  // Starts as true so that the check below also fails if the export was not run at all.
  bool written = true;
  kvn::testing::withFileSizeLimit(4096, [&] { written = exportTo("site.glb"); });
  EXPECT_FALSE(written);
  EXPECT_EQ(readAll(m_out + "/site.glb"), QByteArray("the earlier export"));
}

// Goes through the ways an export can fail: nothing drawn, no folder, an unknown suffix, absent
// arguments and a write that stops part-way. After each it looks at the output folder for remains.
TEST_F(General3dExportTest, AFailedWriteLeavesNoFileAndKeepsTheOldOne)
{
  // Nothing drawn: refused with the reason, nothing written.
  try
  {
    exportTo("empty.obj");
    ADD_FAILURE() << "an empty drawing was exported";
  }
  catch (const OdError& e)
  {
    // Nothing to export is reported by an exception with a text for the user, while the failures
    // further down return false.
    EXPECT_EQ(e.description().toQString(), kvnNothingToExport());
  }
  EXPECT_TRUE(filesBelow(m_out).isEmpty());
  // Asked for separately, as a list of files would not show an empty folder.
  EXPECT_FALSE(QFileInfo::exists(m_out + "/empty_Textures"));
  // From here on the drawing has content, so the refusals that follow come from the path or the
  // arguments and not from an empty model.
  append(box(1.0));
  // No folder is made for the file.
  EXPECT_FALSE(exportTo("missing/site.obj"));
  EXPECT_FALSE(QFileInfo::exists(m_out + "/missing"));
  // A suffix no format writes: nothing at all.
  EXPECT_FALSE(exportTo("site.nope"));
  EXPECT_TRUE(filesBelow(m_out).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(m_out + "/site_Textures"));
  // No drawing, path or viewport.
  EXPECT_FALSE(exportGeneral3dFile(OdDbDatabasePtr(), m_pDb->activeViewportId(), OdString::fromQString(m_out + "/a.obj"), 4));
  EXPECT_FALSE(exportGeneral3dFile(m_pDb, m_pDb->activeViewportId(), OdString(), 4));
  EXPECT_FALSE(exportGeneral3dFile(m_pDb, OdDbObjectId(), OdString::fromQString(m_out + "/a.obj"), 4));
  EXPECT_TRUE(filesBelow(m_out).isEmpty());

  // A write that fails half-way (the file size limit holds for root too).
  for (int i = 0; i < 200; ++i)
    append(box(1.0 + i));
  writeAll(m_out + "/site.obj", "the earlier export");
  bool written = true;
  kvn::testing::withFileSizeLimit(4096, [&] { written = exportTo("site.obj"); });
  EXPECT_FALSE(written);
  EXPECT_EQ(readAll(m_out + "/site.obj"), QByteArray("the earlier export"));
  // The listing covers the companion files too: a site.mtl finished before the model ran into the
  // limit must not stay behind.
  EXPECT_EQ(filesBelow(m_out), QStringList{"site.obj"}) << "no companion, no staging folder left";
  // The same drawing and name succeed without the limit, which shows that the limit caused the
  // failure and that an existing file can be replaced.
  EXPECT_TRUE(exportTo("site.obj"));
  EXPECT_EQ(filesBelow(m_out), (QStringList{"site.mtl", "site.obj"}));
  EXPECT_FALSE(QFileInfo::exists(m_out + "/site_Textures")) << "no texture, no textures folder";
}

TEST_F(General3dExportTest, TheServiceChoosesByTheSuffixAndReleasesTheDrawing)
{
  append(box(1.0));
  kvnExportInterface service;
  // Callers may hold the service as a plain QObject, so the cast to the interface through Qt's
  // type information has to lead back to the same object.
  EXPECT_EQ(qobject_cast<kvnIExporter*>(static_cast<QObject*>(&service)), &service);
  const struct
  {
    const char* name;
    bool written;
    // Relative to the output folder. Both Datasmith suffixes lead to a folder named after the
    // file, with a .udatasmith file inside.
    const char* file;  // expected in the folder afterwards, or null
  } cases[] = {{"scene.udatasmith", true, "scene/scene.udatasmith"}, {"scene.datasmith", true, "scene/scene.udatasmith"},
               {"Model.DWG", false, nullptr},        {"model.dxf", false, nullptr},
               {"model.dwt", false, nullptr},        {"terrain.geo", false, nullptr},
               {"model.obj", true, "model.obj"},     {"model.Fbx", true, "model.Fbx"},
               {"noSuffix", false, nullptr},         {"model.nope", false, nullptr}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    QDir(m_out).removeRecursively();
    QDir().mkpath(m_out);
    // Taken before each export and compared after it, for the refused names as well: a reference
    // kept by the service would keep the drawing alive after its caller let go.
    const long before = m_pDb->numRefs();
    EXPECT_EQ(service.exportModel(m_pDb, OdString::fromQString(m_out + "/" + c.name), 4), c.written);
    EXPECT_EQ(m_pDb->numRefs(), before);
    // A file of the exact name asked for is right only where the case expects it there. For the
    // Datasmith names it must be absent, since their output goes one folder down.
    EXPECT_EQ(QFileInfo::exists(m_out + "/" + c.name), c.file != nullptr && QLatin1String(c.file) == c.name);
    if (c.file)
    {
      EXPECT_TRUE(QFileInfo::exists(m_out + "/" + c.file));
    }
  }
  EXPECT_FALSE(service.exportModel(OdDbDatabasePtr(), OdString::fromQString(m_out + "/model.obj"), 4));
}

} // namespace

namespace {
// An object's box as a file holds it, in double precision, with its colour.
struct ReadObject
{
  // Has no valid extents until a point is added; the tests skip objects whose box is still in that
  // state.
  OdGeExtents3d box;
  aiColor4D colour{0, 0, 0, 0};
  bool coloured = false;
};

// The nodes of a scene with their transforms from the root, in double
// precision; the translations of the nodes named given at full precision by
// the file (the reader keeps single precision only).
void readMeshes(const aiScene& scene, const std::map<std::string, OdGeVector3d>& translations,
                std::vector<ReadObject>& found)
{
  const auto toGe = [](const aiMatrix4x4& m) {
    OdGeMatrix3d g;
    // The sixteen cells lie one after the other, row by row, so row r and column c are at 4 * r +
    // c. The x translation a4 is cell 3 and lands in entry[0][3].
    const ai_real* cells = &m.a1;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        g.entry[r][c] = double(cells[4 * r + c]);
    return g;
  };
  // A stack of nodes still to visit, each with its parent's full transform, so a node can be
  // placed without going back up the tree.
  std::vector<std::pair<const aiNode*, OdGeMatrix3d>> nodes{{scene.mRootNode, OdGeMatrix3d()}};
  while (!nodes.empty())
  {
    const aiNode* node = nodes.back().first;
    OdGeMatrix3d own = toGe(node->mTransformation);
    const auto named = translations.find(node->mName.C_Str());
    if (named != translations.end())
    {
      // Only the translation is replaced; rotation and scale stay as the reader gave them. It has
      // to happen before the product with the parent below, which carries the exact value on to
      // the children.
      own.entry[0][3] = named->second.x;
      own.entry[1][3] = named->second.y;
      own.entry[2][3] = named->second.z;
    }
    // Reads the top of the stack, so it must come before pop_back(). The parent stands on the
    // left: a point goes through the node's own transform first.
    const OdGeMatrix3d m = nodes.back().second * own;
    nodes.pop_back();
    for (unsigned k = 0; k < node->mNumMeshes; ++k)
    {
      const aiMesh* mesh = scene.mMeshes[node->mMeshes[k]];
      ReadObject read;
      for (unsigned i = 0; i < mesh->mNumVertices; ++i)
        read.box.addPoint(m * OdGePoint3d(mesh->mVertices[i].x, mesh->mVertices[i].y, mesh->mVertices[i].z));
      const aiMaterial* material = scene.mMaterials[mesh->mMaterialIndex];
      // The base colour is tried first and the diffuse colour only if there is none, so formats
      // that store either one can be compared alike.
      read.coloured = aiGetMaterialColor(material, AI_MATKEY_BASE_COLOR, &read.colour) == AI_SUCCESS ||
                      aiGetMaterialColor(material, AI_MATKEY_COLOR_DIFFUSE, &read.colour) == AI_SUCCESS;
      // One entry for each use of a mesh by a node; a mesh placed twice is found twice, each time
      // with its own box.
      found.push_back(read);
    }
    // In the file's order.
    for (unsigned c = node->mNumChildren; c-- > 0;)
      nodes.emplace_back(node->mChildren[c], m);
  }
}

// The positions an OBJ file's groups or a 3MF model's objects write, in
// full: each group's or object's box.
std::vector<ReadObject> textBoxes(const QString& file)
{
  std::vector<ReadObject> found;
  if (file.endsWith(".3mf"))
  {
    QByteArray model;
    // An archive that cannot be read gives no boxes. The caller compares the number of boxes with
    // the number of meshes read, so that shows up as a failure there.
    if (!kvnReadArchiveMember(file, "3D/3DModel.model", model))
      return found;
    const QString text = QString::fromUtf8(model);
    const QRegularExpression vertex(QStringLiteral("<vertex x=\"([^\"]+)\" y=\"([^\"]+)\" z=\"([^\"]+)\""));
    // The first piece is what stands before the first object, so it is dropped; each later piece
    // runs up to the next object and holds only its own vertices.
    for (const QString& object : text.split("<object ").mid(1))
    {
      ReadObject read;
      for (auto it = vertex.globalMatch(object); it.hasNext();)
      {
        const QRegularExpressionMatch m = it.next();
        read.box.addPoint(OdGePoint3d(m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()));
      }
      found.push_back(read);
    }
    return found;
  }
  if (file.endsWith(".ply") || file.endsWith(".plyb"))
  {
    // The vertex element's x, y, z as the header declares them, as text or little-endian binary.
    const QByteArray bytes = readAll(file);
    // 11 is the length of "end_header" with its line end, so body is the first byte of the vertex
    // data.
    const int body = bytes.indexOf("end_header\n") + 11;
    long count = 0;
    std::vector<QByteArray> types;
    bool inVertex = false;
    // Only the properties listed under the vertex element are collected: an "element" line for
    // anything else switches the collecting off, and the vertex count found earlier is kept.
    for (const QByteArray& line : bytes.left(body).split('\n'))
    {
      const QList<QByteArray> w = line.simplified().split(' ');
      if (w[0] == "element")
        inVertex = w.value(1) == "vertex", count = inVertex ? w.value(2).toLong() : count;
      else if (w[0] == "property" && inVertex)
        types.push_back(w.value(1));
    }
    ReadObject read;
    const bool binary = bytes.contains("format binary_little_endian");
    const QList<QByteArray> words = binary ? QList<QByteArray>() : bytes.mid(body).simplified().split(' ');
    size_t record = 0;
    // Adds up the length of one binary vertex, counting 8 bytes for a double and 4 for any other
    // type. Three doubles followed by three floats make 36. The position is taken from the first
    // three properties, which share one type.
    for (const QByteArray& t : types)
      record += t == "double" ? 8 : 4;
    for (long i = 0; i < count; ++i)
    {
      double v[3];
      for (int a = 0; a < 3; ++a)
        if (!binary)
          v[a] = words.value(int(i * long(types.size()) + a)).toDouble();
        else if (types[size_t(a)] == "double")
          std::memcpy(&v[a], bytes.constData() + body + i * long(record) + 8 * a, 8);
        else
        {
          float f;
          std::memcpy(&f, bytes.constData() + body + i * long(record) + 4 * a, 4);
          v[a] = f;
        }
      read.box.addPoint(OdGePoint3d(v[0], v[1], v[2]));
    }
    found.push_back(read);
    return found;
  }
  // OBJ numbers its vertices through the whole file, so the points are gathered across groups and
  // not started afresh at each "g" line.
  std::vector<OdGePoint3d> points;
  for (const QByteArray& line : readAll(file).split('\n'))
  {
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() >= 4 && f[0] == "v")
      points.emplace_back(f[1].toDouble(), f[2].toDouble(), f[3].toDouble());
    else if (f[0] == "g")
      found.emplace_back();
    else if (f[0] == "f" && !found.empty())
      for (int i = 1; i < f.size(); ++i)
      {
        // A corner such as "5/2/7" names the vertex first. Numbers start at 1, so 5 means
        // points[4]; anything outside the points read so far is passed over.
        const size_t index = size_t(f[i].split('/').first().toLong());
        if (index >= 1 && index <= points.size())
          found.back().box.addPoint(points[index - 1]);
      }
  }
  return found;
}
// The boxes of the meshes the program's FBX import reads from a file, in
// metres and the drawing's axes (Z up): each mesh's control points through
// each of its nodes.
std::vector<OdGeExtents3d> fbxImportedBoxes(const QString& file)
{
  std::vector<OdGeExtents3d> boxes;
  FbxManager* manager = FbxManager::Create();
  FbxScenePtr scene = FbxScene::Create(manager, "read");
  FbxImporter* importer = FbxImporter::Create(manager, "");
  const std::string path = file.toStdString();
  const bool read = importer->Initialize(path.c_str(), -1, nullptr) && importer->Import(scene.get());
  // The status text belongs to the importer and has to be read before the importer is destroyed on
  // the next line.
  EXPECT_TRUE(read) << importer->GetStatus().str();
  importer->Destroy();
  if (read)
  {
    // Brings the scene to the drawing's Z up and to metres before any point is taken, so the
    // caller can compare with plain site coordinates.
    scene->ConvertAxisSystem(FbxAxisSystem::zUpRightHanded());
    scene->ConvertToMetres();
    for (int i = 0; i < scene->GetMeshCount(); ++i)
      for (int n = 0; scene->GetMesh(i)->GetNode(n); ++n)
      {
        const FbxNode* node = scene->GetMesh(i)->GetNode(n);
        const FbxAMatrix global = node->geometricTransform() * node->EvaluateGlobalTransform();
        OdGeExtents3d box;
        for (const FbxVector4& point : scene->GetMesh(i)->controlPoints())
        {
          const FbxVector4 p = global.MultT(point);
          box.addPoint(OdGePoint3d(p[0], p[1], p[2]));
        }
        boxes.push_back(box);
      }
  }
  // The scene was created from the manager, so it is let go before the manager is destroyed.
  scene.reset();
  manager->Destroy();
  return boxes;
}
} // namespace

// Each format in its own unit, in a metre and in a millimetre drawing, at
// the origin and far from it (survey coordinates, both signs): a 2 x 3 x 1 m
// box of the drawing and a 1 x 1 x 2 m box placed as a block read back
// through the library's readers at their size, within a millimetre, in the
// unit the format defines (glTF metres, 3MF millimetres Z up, COLLADA and FBX
// the unit they declare, read in metres; the formats without a unit in
// drawing units), each in its own colour; each file says its unit. Where
// the library reads single precision only, the positions are the file's own
// (OBJ, PLY, 3MF vertices; glTF, COLLADA, X3D and X roots', FBX nodes'
// translations); STL and 3DS, which hold no more, are held to that
// precision and say so. FBX files also read back through the program's own
// FBX import.
TEST_F(General3dExportTest, EachFormatIsWrittenInItsUnitAndReadsBackAtItsSize)
{
  struct Format
  {
    const char* suffix;
    double readPerMetre;  // reader units per metre; 0: drawing units
    bool zUp;
    // False where the format stores positions in single precision only; the comparison below then
    // allows for the step between such numbers.
    bool full;      // positions in double precision
    bool coloured;  // materials with colours
  };
  const Format formats[] = {{"glb", 1.0, false, true, true},  {"gltf", 1.0, false, true, true},
                            {"dae", 1.0, false, true, true},  {"fbx", 1.0, false, true, true},
                            {"3mf", 1000.0, true, true, true}, {"obj", 0.0, false, true, true},
                            {"stl", 0.0, false, false, false}, {"ply", 0.0, false, true, false},
                            {"3ds", 0.0, false, false, true},  {"x", 0.0, false, true, false},
                            {"x3d", 1.0, false, true, false},  {"stlb", 0.0, false, false, false},
                            {"plyb", 0.0, false, true, false}};
  const struct
  {
    OdDb::UnitsValue units;
    double perMetre;
  } drawings[] = {{OdDb::kUnitsMeters, 1.0}, {OdDb::kUnitsMillimeters, 1000.0}};
  // The survey site shows any loss of precision: near 2600000 neighbouring single precision
  // numbers are 0.25 apart, far more than the millimetre asked for. The negative site catches
  // mistakes with signs.
  const struct
  {
    const char* name;
    double x, y;  // metres
  } sites[] = {{"origin", 0.0, 0.0}, {"survey", 2600000.0, 1200000.0}, {"negative", -500000.0, -500000.0}};
  const OdDbObjectId red = newMaterial(OD_T("Red"), 255, 0, 0), blue = newMaterial(OD_T("Blue"), 0, 0, 255);
  for (const auto& drawing : drawings)
    for (const auto& site : sites)
    {
      SCOPED_TRACE(std::string(drawing.perMetre == 1.0 ? "metres " : "millimetres ") + site.name);
      m_pDb->setINSUNITS(drawing.units);
      const double u = drawing.perMetre;
      const OdGeVector3d at(site.x * u, site.y * u, 0.0);
      // One database serves all units and sites, and the block definitions stay in it, so each
      // needs its own name: "Box1origin", "Box1000survey" and so on.
      const OdDbObjectId block = newBlock(OdString::fromQString(QStringLiteral("Box%1%2").arg(u).arg(site.name)));
      OdDb3dSolidPtr content = CaptureDrawingTest::box(1 * u, 1 * u, 2 * u);
      append(content, block);
      content->setMaterial(m_pDb->byBlockMaterialId());
      content.release();
      const OdDbObjectId placed = insert(block, OdGeMatrix3d::translation(at + OdGeVector3d(10 * u, 4 * u, 0)),
                                         OdDbObjectId(), blue);
      OdDb3dSolidPtr solid = CaptureDrawingTest::box(2 * u, 3 * u, 1 * u, OdGePoint3d::kOrigin + at + OdGeVector3d(5 * u, 4 * u, 0));
      const OdDbObjectId drawn = append(solid);
      solid->setMaterial(red);
      solid.release();
      for (const Format& f : formats)
      {
        SCOPED_TRACE(f.suffix);
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        const QString file = m_out + "/site." + f.suffix;
        QString note;
        ASSERT_TRUE(exportGeneral3dFile(m_pDb, m_pDb->activeViewportId(), OdString::fromQString(file), 4, &note));
        Assimp::Importer importer;
        // The binary forms read by the format's own suffix.
        const QString readable = QString(f.suffix).endsWith('b') ? file + "." + QString(f.suffix).left(3) : file;
        // The reader is chosen by suffix and "stlb" is not one it is given: site.stlb is copied to
        // site.stlb.stl, and site.plyb to site.plyb.ply.
        ASSERT_TRUE(readable == file || QFile::copy(file, readable));
        // FBX read in metres: the file's scale from its unit.
        const aiScene* scene =
          importer.ReadFile(readable.toStdString(), f.suffix == QLatin1String("fbx") ? unsigned(aiProcess_GlobalScale) : 0u);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        std::vector<ReadObject> read;
        // FBX's in drawing units, read in metres.
        std::map<std::string, OdGeVector3d> translations = kvn::testing::nodeTranslationsIn(file);
        // The scene has been scaled to metres by the reader but the translations come from the
        // file's text in drawing units. In a millimetre drawing 10000 has to become 10 before it
        // can replace the node's own.
        for (auto& t : translations)
          t.second *= f.suffix == QLatin1String("fbx") ? 1.0 / u : 1.0;
        readMeshes(*scene, translations, read);
        const QString suffix = QString::fromLatin1(f.suffix);
        if (suffix == "obj" || suffix == "3mf" || suffix.startsWith("ply"))
        {
          // The positions as written; the colours as the reader gives them.
          std::vector<ReadObject> written = textBoxes(file);
          // The file's text yields a single box for PLY, so a single entry is kept to pair with
          // it.
          if (suffix.startsWith("ply"))
            read.resize(1);
          // Boxes and colours are paired by position in the two lists, which makes sense only if
          // both hold the same number of objects.
          ASSERT_EQ(written.size(), read.size());
          for (size_t i = 0; i < read.size(); ++i)
            read[i].box = written[i].box;
        }
        // The boxes from (5, 4, 0) to (7, 7, 1) m and from (10, 4, 0) to (11, 5, 2) m, in the reader's unit and axes.
        const double k = f.readPerMetre > 0.0 ? f.readPerMetre : u;
        // Takes a corner in metres from the site's own origin to the reader's unit and axes. At
        // the origin site (7, 7, 1) becomes (7, 1, -7) in a GLB file and (7000, 7000, 1000) in a
        // 3MF file.
        const auto inFile = [&](double x, double y, double z) {
          x += site.x, y += site.y;
          return f.zUp ? OdGePoint3d(x * k, y * k, z * k) : OdGePoint3d(x * k, z * k, -y * k);
        };
        const struct
        {
          OdGePoint3d a, b;
          aiColor4D colour;
        } wanted[] = {{inFile(5, 4, 0), inFile(7, 7, 1), aiColor4D(1, 0, 0, 1)},
                      {inFile(10, 4, 0), inFile(11, 5, 2), aiColor4D(0, 0, 1, 1)}};
        // A millimetre; single precision's step where the format holds no more.
        const double far = std::max(std::fabs(site.x), std::fabs(site.y)) * k;
        // A millimetre in the reader's unit. For STL and 3DS at the survey site in metres it grows
        // to 2 * 2600000 * 1.19e-7, about 0.62 m.
        const double tolerance = std::max(1e-3 * k, f.full ? 0.0 : 2.0 * far * std::numeric_limits<float>::epsilon());
        // STL and PLY hold one mesh, X3D one mesh a material.
        const bool oneMesh = suffix.startsWith("stl") || suffix.startsWith("ply") || suffix == "x3d";
        // Empty for the one-mesh formats, which skips the search for single objects; their overall
        // extents are compared further down instead.
        const std::vector<size_t> objects = oneMesh ? std::vector<size_t>{} : std::vector<size_t>{0, 1};
        for (size_t w : objects)
        {
          SCOPED_TRACE(w == 0 ? "the drawing's box" : "the placed box");
          OdGeExtents3d want;
          // Both corners are added as points, because the turned y axis means that the first
          // corner need not hold the smallest values.
          want.addPoint(wanted[w].a);
          want.addPoint(wanted[w].b);
          OdGeExtents3d got;
          int meshes = 0;
          // A mesh belongs to the wanted object when the middle of its box lies inside it. The two
          // objects stand 3 m apart in x, so the wider tolerance cannot mix them up, and an object
          // split into several meshes is gathered again.
          for (const ReadObject& r : read)
            if (r.box.isValidExtents() && want.contains(r.box.minPoint() + (r.box.maxPoint() - r.box.minPoint()) / 2.0))
            {
              got.addPoint(r.box.minPoint());
              got.addPoint(r.box.maxPoint());
              ++meshes;
              if (f.coloured)
              {
                EXPECT_TRUE(r.coloured);
                EXPECT_NEAR(r.colour.r, wanted[w].colour.r, 1e-3);
                EXPECT_NEAR(r.colour.g, wanted[w].colour.g, 1e-3);
                EXPECT_NEAR(r.colour.b, wanted[w].colour.b, 1e-3);
              }
            }
          std::string seen;
          for (const ReadObject& r : read)
            if (r.box.isValidExtents())
              seen += " [" + std::to_string(r.box.minPoint().x) + " " + std::to_string(r.box.minPoint().y) + " " + std::to_string(r.box.minPoint().z) + " / " + std::to_string(r.box.maxPoint().x) + " " + std::to_string(r.box.maxPoint().y) + " " + std::to_string(r.box.maxPoint().z) + "]";
          // Stops here if nothing was found, as the box built from the matches would have no
          // points to compare.
          ASSERT_GT(meshes, 0) << "the object is not where it stands:" << seen;
          for (int a = 0; a < 3; ++a)
          {
            EXPECT_NEAR(got.minPoint()[a], want.minPoint()[a], tolerance) << "axis " << a;
            EXPECT_NEAR(got.maxPoint()[a], want.maxPoint()[a], tolerance) << "axis " << a;
          }
        }
        if (oneMesh)
        {
          OdGeExtents3d got;
          for (const ReadObject& r : read)
            if (r.box.isValidExtents())
            {
              got.addPoint(r.box.minPoint());
              got.addPoint(r.box.maxPoint());
            }
          OdGeExtents3d want;
          // Together the two objects span (5, 4, 0) to (11, 7, 2) in metres from the site.
          for (const auto& w : wanted)
          {
            want.addPoint(w.a);
            want.addPoint(w.b);
          }
          for (int a = 0; a < 3; ++a)
          {
            EXPECT_NEAR(got.minPoint()[a], want.minPoint()[a], tolerance) << "axis " << a;
            EXPECT_NEAR(got.maxPoint()[a], want.maxPoint()[a], tolerance) << "axis " << a;
          }
        }
        if (suffix == "fbx")
        {
          // The program's own FBX import places both boxes within a millimetre, in metres.
          const std::vector<OdGeExtents3d> boxes = fbxImportedBoxes(file);
          for (const OdGePoint3d& corner : {OdGePoint3d(5, 4, 0), OdGePoint3d(7, 7, 1), OdGePoint3d(10, 4, 0), OdGePoint3d(11, 5, 2)})
          {
            // In metres, unlike the outer vector of the same name, which is in drawing units.
            const OdGePoint3d at = corner + OdGeVector3d(site.x, site.y, 0);
            // Each listed point is the lowest or the highest corner of one of the objects, so
            // finding all four within a millimetre fixes both the place and the size of both
            // boxes.
            EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const OdGeExtents3d& b) {
              return b.minPoint().distanceTo(at) < 1e-3 || b.maxPoint().distanceTo(at) < 1e-3;
            })) << std::fixed << at.x << " " << at.y << " " << at.z;
          }
        }
        if (suffix == "dae")
        {
          const QRegularExpressionMatch unit =
              QRegularExpression(QStringLiteral("<unit name=\"meter\" meter=\"([0-9.e-]+)\"")).match(QString::fromUtf8(readAll(file)));
          ASSERT_TRUE(unit.hasMatch());
          // The unit, or the metre and the root's scale where the root stands away from the origin.
          const QRegularExpressionMatch root = QRegularExpression(QStringLiteral("<node id=\"RootNode\"[^>]*>\\s*<matrix[^>]*>([^ ]+) "))
                                                 .match(QString::fromUtf8(readAll(file)));
          const double scale = root.hasMatch() ? root.captured(1).toDouble() : 1.0;
          // The unit may be the drawing's own with no scale at the root, or the metre with the
          // scale there. For millimetres 0.001 * 1 and 1 * 0.001 both give 1 / 1000; the product
          // is what a reader sees.
          EXPECT_NEAR(unit.captured(1).toDouble() * scale, 1.0 / u, 1e-6 / u);
          EXPECT_TRUE(readAll(file).contains("<up_axis>Y_UP</up_axis>"));
        }
        if (suffix == "3mf")
        {
          QByteArray model;
          ASSERT_TRUE(kvnReadArchiveMember(file, "3D/3DModel.model", model));
          EXPECT_TRUE(model.contains("unit=\"millimeter\""));
        }
        if (suffix == "obj")
        {
          EXPECT_TRUE(readAll(file).contains(u == 1.0 ? "# Unit: metres\n" : "# Unit: millimetres\n"));
        }
        if (suffix.startsWith("ply"))
        {
          // The line end in front makes sure that the comment has a header line to itself.
          EXPECT_TRUE(readAll(file).contains(u == 1.0 ? "\ncomment Unit: metres\n" : "\ncomment Unit: millimetres\n"));
        }
        // STL and 3DS say how near their single precision holds a site this far.
        const bool single = suffix.startsWith("stl") || suffix == "3ds";
        // Checked in both directions: the remark must appear for the single precision formats away
        // from the origin, and must not for other formats or for a site at the origin.
        EXPECT_EQ(note.contains("single precision"), single && site.x != 0.0) << note.toStdString();
        if (suffix.startsWith("gl"))
        {
          const kvn::testing::OutsideCheck check = kvn::testing::kvnGltfCheck(file);
          ASSERT_TRUE(check.available) << check.skipMessage.toStdString();
          EXPECT_EQ(check.json.value("numErrors").toInt(-1), 0) << QJsonDocument(check.json).toJson().toStdString();
        }
      }
      // Empties model space for the next site or unit; otherwise the boxes of this round would be
      // exported again and spoil the extents.
      OdDbEntityPtr(placed.safeOpenObject(OdDb::kForWrite))->erase();
      OdDbEntityPtr(drawn.safeOpenObject(OdDb::kForWrite))->erase();
    }
}

// The material's record gives the colour and texture the view draws: each
// format carries the record's diffuse colour where the drawing material's own
// is the inherited black, and the record's texture over the drawing
// material's placeholder map.
TEST_F(General3dExportTest, EachFormatCarriesTheColourAndTextureOfTheMaterialsRecord)
{
  FakeMaterials records;
  IkvnServices::instance()->registerService(QStringLiteral("kvn.IPhysicsMaterials"), &records);
  QTemporaryDir textures;
  const QByteArray pixel = QByteArray::fromBase64(
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
  writeAll(textures.filePath("grass.png"), pixel);
  // The two pictures have the same bytes, so the checks below tell them apart by file name and not
  // by content.
  writeAll(textures.filePath("uvChecker.png"), pixel);
  const OdDbObjectId grey = newMaterial(OD_T("Paving"), 0, 0, 0);
  const OdDbObjectId grass =
      newMaterial(OD_T("Lawn"), 128, 128, 128, OdString::fromQString(textures.filePath("uvChecker.png")));
  FakeRecord paving, lawn;
  paving.layer.insert("diffuseColor", vectorChannelValue(0.2f, 0.6f, 0.3f, 1.0f));
  lawn.layer.insert("diffuseColor", QJsonObject{{"valueType", 2},
                                                {"stringValue", textures.filePath("grass.png")},
                                                {"scalarValue", QJsonArray{1, 1, 1, 1}}});
  // Records are found by the handle of the drawing's material, so the materials have to exist
  // before their records can be entered.
  records.records.insert(OdUInt64(grey.getHandle()), paving);
  records.records.insert(OdUInt64(grass.getHandle()), lawn);
  for (const auto& placed : {std::make_pair(grey, 0.0), std::make_pair(grass, 5.0)})
  {
    OdDb3dSolidPtr solid = CaptureDrawingTest::box(1, 1, 1, OdGePoint3d(placed.second, 0, 0));
    const OdDbObjectId id = append(solid);
    solid.release();
    // The solid was released above, so it is opened again by its id to take the material.
    OdDbEntityPtr(id.safeOpenObject(OdDb::kForWrite))->setMaterial(placed.first);
  }
  for (const char* suffix : {"obj", "glb", "dae", "fbx"})
  {
    SCOPED_TRACE(suffix);
    QDir(m_out).removeRecursively();
    QDir().mkpath(m_out);
    const QString file = m_out + "/site." + suffix;
    ASSERT_TRUE(exportTo(QStringLiteral("site.") + suffix));
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(file.toStdString(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    // One material with the record's colour is enough, since the scene also holds others, such as
    // the one for the textured box.
    bool coloured = false;
    QStringList maps;
    for (unsigned m = 0; m < scene->mNumMaterials; ++m)
    {
      aiColor4D c;
      if (aiGetMaterialColor(scene->mMaterials[m], AI_MATKEY_BASE_COLOR, &c) == AI_SUCCESS ||
          aiGetMaterialColor(scene->mMaterials[m], AI_MATKEY_COLOR_DIFFUSE, &c) == AI_SUCCESS)
        coloured = coloured || (std::fabs(c.r - 0.2f) < 1e-3f && std::fabs(c.g - 0.6f) < 1e-3f &&
                                std::fabs(c.b - 0.3f) < 1e-3f);
      const QString map = textureOf(scene->mMaterials[m], aiTextureType_DIFFUSE);
      // A reader may list the colour texture as diffuse or as base colour, so names are gathered
      // from both and the checks do not depend on the format.
      const QString base = textureOf(scene->mMaterials[m], aiTextureType_BASE_COLOR);
      for (const QString& texture : {map, base})
        if (!texture.isEmpty())
          maps << QFileInfo(texture).fileName();
    }
    EXPECT_TRUE(coloured) << "the record's colour";
    EXPECT_TRUE(maps.contains("grass.png")) << maps.join(' ').toStdString();
    // The record's texture has to take the place of the drawing material's map and not merely be
    // added to it.
    EXPECT_FALSE(maps.contains("uvChecker.png")) << maps.join(' ').toStdString();
  }
  // The registry was given the address of a local object, so the entry is removed before that
  // object goes out of scope.
  IkvnServices::instance()->unregisterService(QStringLiteral("kvn.IPhysicsMaterials"), &records);
}
