// The general 3D reader through its service face on small files written
// here: the read's settings, the mesh arrays, the scene checks, the blocks,
// references and materials it builds, and the refusals.
#include "AssimpHelper.h"
#include "kvnArchiveWriter.h"
#include "kvnAssimpMaterials.h"
#include "kvnClaimedPictures.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "OdAssimpRead.h"
#include "kvnDbPolyMesh.h"
#include "kvnImporterReaderTest.h"
#include "kvnTestSupport.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdError.h"
#include "entities/OdDbMaterial.h"

#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <omp.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// A material service that records what each createMaterial is given and
// makes a plain dictionary material of the name.
class RecordingMaterials : public QObject, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule)

public:
  // The arguments of one createMaterial call, grouped by type and so not in the parameters' order.
  // flags holds f1 to f4; values holds roughness, clearcoat, clearcoat roughness and metalness, in
  // that order.
  struct Call
  {
    QString name, diffuseMap, opacityMap, specularMap, normalMap;
    QColor diffuse, emissive, specular;
    float opacity;
    bool flags[4];
    double values[4];
    QVector2D scale, offset;
  };
  std::vector<Call> calls;
  bool refuse = false;  // answer a null id, as a service that cannot make the material

  bool convertXMLMaterial2Json(const QString&, OdDbDatabase*, const OdDbObjectId&) override { return false; }
  // Looks the name up in the drawing's material dictionary, where createMaterial below puts what
  // it makes. That link is what lets a second import into the same drawing find its materials and
  // ask for no new ones. An unknown name gives an empty array, not an array with a null id.
  OdDbObjectIdArray findSessionMaterialsByName(OdDbDatabase* pDb, const QString& name, bool) const override
  {
    OdDbObjectIdArray found;
    OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject();
    const OdDbObjectId id = dictionary->getAt(OdString::fromQString(name));
    if (!id.isNull())
      found.append(id);
    return found;
  }
  OdDbObjectId createMaterial(OdDbDatabase* pDb, const QString& name, const QString& diffuseMap, const QColor& diffuse,
                              float opacity, const QString& opacityMap, bool f1, bool f2, bool f3, bool f4,
                              const QColor& emissive, const QColor& specular, const QString& specularMap,
                              const QString& normalMap, double roughness, double clearcoat, double clearcoatRoughness,
                              double metalness, QVector2D scale, QVector2D offset) override
  {
    // Recorded before the refusal is looked at, so a refused request counts as a call too. The
    // braces fill Call by position: a field added or moved there must be added or moved here.
    calls.push_back({name, diffuseMap, opacityMap, specularMap, normalMap, diffuse, emissive, specular, opacity,
                     {f1, f2, f3, f4}, {roughness, clearcoat, clearcoatRoughness, metalness}, scale, offset});
    if (refuse)
      return OdDbObjectId();
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OdString::fromQString(name));
    OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    return dictionary->setAt(OdString::fromQString(name), material);
  }
};

// The outcome of one import. When the reader throws, ok stays false, error holds the text, and the
// ids hold whatever was set before the throw.
struct Built
{
  bool ok = false;
  OdDbObjectId reference, block;
  std::string error;
};

class General3dImportTest : public kvnImporterReaderTest
{
protected:
  // The texture folder cache lasts as long as the process, so folders found by an earlier test
  // would otherwise help this one find its textures.
  void SetUp() override
  {
    startReader();
    clearTextureFolderCache();
  }
  // The service goes first, while the application still runs: m_materials is a member of the
  // fixture and must not stay registered after the fixture is gone.
  void TearDown() override
  {
    withMaterials(false);
    stopReader();
  }
  // Registers or unregisters only on a change of state, which m_materialsOn remembers. Repeated
  // calls do nothing, so TearDown may switch the service off in a test that had it off already.
  void withMaterials(bool on)
  {
    const QString id = QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId());
    if (on && !m_materialsOn)
      app()->registerService(id, &m_materials);
    if (!on && m_materialsOn)
      app()->unregisterService(id, &m_materials);
    m_materialsOn = on;
  }
  QString write(const QString& name, const QByteArray& content)
  {
    return kvn::testing::writeFile(m_dir.filePath(name), content);
  }
  // Runs the reader into the fixture's drawing and turns an OdError into text, so that a test can
  // print it or look into it. Another kind of exception is not caught and fails the test.
  Built import(const QString& path, const LoadingOptions& options = LoadingOptions())
  {
    Built b;
    try
    {
      b.ok = m_helper.import(path.toUtf8(), options, m_db.get(), b.reference, b.block);
    }
    catch (const OdError& error)
    {
      b.error = error.description().toQString().toStdString();
    }
    return b;
  }
  // The blocks of the drawing other than the spaces.
  std::vector<OdDbBlockTableRecordPtr> blocks()
  {
    std::vector<OdDbBlockTableRecordPtr> found;
    OdDbBlockTablePtr table = m_db->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
    {
      OdDbBlockTableRecordPtr block = it->getRecordId().safeOpenObject();
      // Model space and the paper spaces are blocks of the table as well, marked as layouts;
      // skipping them leaves the mesh blocks and model blocks.
      if (!block->isLayout())
        found.push_back(block);
    }
    return found;
  }
  // Opens the block's entities for reading, in the order in which the block lists them. The test
  // of two nodes relies on that order when it compares the first and the second origin.
  static std::vector<OdDbEntityPtr> entities(const OdDbObjectId& blockId)
  {
    std::vector<OdDbEntityPtr> found;
    OdDbBlockTableRecordPtr block = blockId.safeOpenObject();
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
      found.push_back(it->objectId().safeOpenObject());
    return found;
  }
  int modelSpaceCount() { return int(entities(m_db->getModelSpaceId()).size()); }

  AssimpHelper m_helper;
  RecordingMaterials m_materials;
  bool m_materialsOn = false;
  QTemporaryDir m_dir;
};

// A glTF file whose two nodes place one triangle mesh of material "Wood".
QByteArray twoNodeGltf(const char* translation0, const char* translation1)
{
  QByteArray buffer;
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  buffer.append(reinterpret_cast<const char*>(positions), sizeof(positions));
  // Three indices fill 6 bytes, as the second buffer view says. The fourth is padding that brings
  // the buffer to 36 + 8 = 44 bytes, the byteLength written in the JSON.
  const quint16 indices[4] = {0, 1, 2, 0};
  buffer.append(reinterpret_cast<const char*>(indices), sizeof(indices));
  // The translations are pasted in as JSON text, so a caller writes them with their brackets, such
  // as [0,5,0]. The nodes get no names; a test that needs one puts it in afterwards.
  return QByteArray(R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],
"nodes":[{"mesh":0,"translation":)") + translation0 + R"(},{"mesh":0,"translation":)" + translation1 + R"(}],
"meshes":[{"name":"Tri","primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],
"materials":[{"name":"Wood","pbrMetallicRoughness":{"baseColorFactor":[1.0,0.5,0.0,1.0]}}],
"buffers":[{"byteLength":44,"uri":"data:application/octet-stream;base64,)" + buffer.toBase64() + R"("}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}]})";
}
} // namespace

TEST(General3dSettings, SuffixesAreExactAndTheModelFolderUsesForwardSlashes)
{
  AssimpHelper helper;
  // The count with the first and last entries pins the list and its ends; a suffix added to the
  // reader has to be counted here.
  EXPECT_EQ(helper.supportedSuffixes().size(), 62);
  EXPECT_EQ(helper.supportedSuffixes().first(), QStringLiteral("3ds"));
  EXPECT_EQ(helper.supportedSuffixes().last(), QStringLiteral("stp"));
  struct Suffix { const char* suffix; bool accepted; };
  // The match is exact: upper case and a leading dot are refused, while a suffix of two parts such
  // as mesh.xml is accepted.
  for (const Suffix& c : {Suffix{"obj", true}, Suffix{"OBJ", false}, Suffix{"mesh.xml", true}, Suffix{".obj", false},
                          Suffix{"", false}, Suffix{"dwg", false}})
    EXPECT_EQ(helper.isSuffixSupported(QString::fromLatin1(c.suffix)), c.accepted) << c.suffix;

  // Block names: the mesh name made valid, the index, the uuid.
  struct Name { const char* mesh; const char* start; };
  // Characters a block name may not hold become underscores and leading blanks go, so "  *x" with
  // index 7 starts "_x 7 {". An empty mesh name leaves the index in front, without a blank before
  // it.
  for (const Name& c : {Name{"Tri", "Tri 7 {"}, Name{"", "7 {"}, Name{"a:b/c", "a_b_c 7 {"}, Name{"  *x", "_x 7 {"},
                        Name{"tab\tname", "tab_name 7 {"}})
  {
    const QString name = assimpMeshBlockName(QString::fromLatin1(c.mesh).replace(QStringLiteral("\\t"), QStringLiteral("\t")), 7).toQString();
    EXPECT_TRUE(name.startsWith(QLatin1String(c.start))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QLatin1Char('}'))) << name.toStdString();
    EXPECT_EQ(OdDbSymbolTableRecord::validateName(OdString::fromQString(name), false), eOk) << name.toStdString();
  }
  // The limit holds for the whole block name: 400 letters, the index and the uuid must come to 255
  // characters together.
  EXPECT_EQ(assimpMeshBlockName(QString(400, QLatin1Char('m')), 1).getLength(), 255);

  struct Folder { const char* path; const char* folder; };
  // The folder keeps its closing slash, so a texture's file name can be put straight behind it. A
  // bare file name has no folder and gives an empty string.
  for (const Folder& c : {Folder{"C:\\models\\bench.obj", "C:/models/"}, Folder{"/home/u/bench.obj", "/home/u/"},
                          Folder{"bench.obj", ""}})
    EXPECT_EQ(assimpModelFolder(QString::fromLatin1(c.path)), QString::fromLatin1(c.folder)) << c.path;
}

TEST(General3dSettings, MaterialValuesTheirDefaultsAndTheNameRule)
{
  // One material as a file might give it, and the values expected of it. With hasColour or
  // hasOpacity false the property is not set at all, which is how the defaults are reached.
  struct Case
  {
    const char* name;
    bool hasColour;
    aiColor4D colour;
    bool hasOpacity;
    float opacity;
    unsigned index;
    QString expectedName;
    QColor expectedColour;
    float expectedOpacity;
  };
  // Channels are cut, not rounded: 0.5 * 255 = 127.5 gives 127. The colour's own alpha, 0.3 for
  // Wood, has no part in the opacity, which comes from the opacity property. An opacity of 0 is
  // read as 1, so a material is not made invisible by it.
  const Case cases[] = {
    {"", false, {}, false, 0, 0, "0", QColor(128, 128, 128), 1.0f},
    {"Wood", true, {1.0f, 0.5f, 0.0f, 0.3f}, true, 0.25f, 3, "Wood 3", QColor(255, 127, 0), 0.25f},
    {"Zero", false, {}, true, 0.0f, 1, "Zero 1", QColor(128, 128, 128), 1.0f},
    // Out of range the colour is taken at its bound, not wrapped in 8 bits.
    {"Bright", true, {1.5f, -0.5f, 2.0f, 1}, false, 0, 2, "Bright 2", QColor(255, 0, 255), 1.0f},
  };
  for (const Case& c : cases)
  {
    aiMaterial material;
    if (*c.name)
    {
      aiString name(c.name);
      material.AddProperty(&name, AI_MATKEY_NAME);
    }
    if (c.hasColour)
      material.AddProperty(&c.colour, 1, AI_MATKEY_COLOR_DIFFUSE);
    if (c.hasOpacity)
      material.AddProperty(&c.opacity, 1, AI_MATKEY_OPACITY);
    // The height map is added first on purpose: if the reader simply took the first texture it
    // met, the result would be h.png.
    aiString normals("n.png"), height("h.png");
    material.AddProperty(&height, AI_MATKEY_TEXTURE(aiTextureType_HEIGHT, 0));
    material.AddProperty(&normals, AI_MATKEY_TEXTURE(aiTextureType_NORMALS, 0));
    const kvnAssimpMaterialValues v = readAssimpMaterial(material, c.index);
    EXPECT_EQ(v.name, c.expectedName) << c.name;
    EXPECT_EQ(v.diffuse, c.expectedColour) << c.name;
    EXPECT_FLOAT_EQ(v.opacity, c.expectedOpacity) << c.name;
    EXPECT_EQ(v.normalMap, QStringLiteral("n.png")) << "the normals slot before the height slot";
    EXPECT_TRUE(v.diffuseMap.isEmpty() && v.opacityMap.isEmpty() && v.specularMap.isEmpty()) << c.name;
  }
}

TEST(General3dSettings, EachOptionAddsItsStepsAndProperties)
{
  // One option switched on by itself and the post-processing steps it must add to those of the
  // plain options.
  struct Case
  {
    const char* name;
    std::function<void(LoadingOptions&)> set;
    unsigned int steps;
  };
  // Most options map to one step. triangulate brings the sort by primitive type along, and the
  // first entry shows that default options ask for no optional step.
  const Case cases[] = {
    {"none", [](LoadingOptions&) {}, 0},
    {"forceGenNormals", [](LoadingOptions& o) { o.forceGenNormals = true; }, aiProcess_ForceGenNormals},
    {"genNormals", [](LoadingOptions& o) { o.genNormals = true; }, aiProcess_GenNormals},
    {"joinIdenticalVertices", [](LoadingOptions& o) { o.joinIdenticalVertices = true; }, aiProcess_JoinIdenticalVertices},
    {"triangulate", [](LoadingOptions& o) { o.triangulate = true; }, aiProcess_Triangulate | aiProcess_SortByPType},
    {"flipUVs", [](LoadingOptions& o) { o.flipUVs = true; }, aiProcess_FlipUVs},
    {"preTransformVertices", [](LoadingOptions& o) { o.preTransformVertices = true; }, aiProcess_PreTransformVertices},
    {"optimizeMeshes", [](LoadingOptions& o) { o.optimizeMeshes = true; }, aiProcess_OptimizeMeshes},
    {"validateDataStructure", [](LoadingOptions& o) { o.validateDataStructure = true; }, aiProcess_ValidateDataStructure},
    {"fixInfacingNormals", [](LoadingOptions& o) { o.fixInfacingNormals = true; }, aiProcess_FixInfacingNormals},
    {"findDegenerates", [](LoadingOptions& o) { o.findDegenerates = true; }, aiProcess_FindDegenerates},
    {"findInvalidData", [](LoadingOptions& o) { o.findInvalidData = true; }, aiProcess_FindInvalidData},
    {"genUVCoords", [](LoadingOptions& o) { o.genUVCoords = true; }, aiProcess_GenUVCoords},
    {"findInstances", [](LoadingOptions& o) { o.findInstances = true; }, aiProcess_FindInstances},
    {"globalScale", [](LoadingOptions& o) { o.globalScale = true; }, aiProcess_GlobalScale},
  };
  // Fresh options for each case keep the switches apart. The removal of redundant materials is
  // expected in every mask, the one without options included.
  for (const Case& c : cases)
  {
    LoadingOptions options;
    c.set(options);
    EXPECT_EQ(assimpReadFlags(options), c.steps | aiProcess_RemoveRedundantMaterials) << c.name;
  }

  // Copies the properties into a plain vector of pairs, so that one comparison covers keys, values
  // and their order.
  const auto integers = [](const OdAssimpReadRequest& r) {
    std::vector<std::pair<std::string, int>> all(r.integerProperties.begin(), r.integerProperties.end());
    return all;
  };
  LoadingOptions plain;
  OdAssimpReadRequest request = assimpReadRequest("/m/a.obj", plain);
  EXPECT_EQ(request.path, "/m/a.obj");
  EXPECT_EQ(request.timeLimit, 60u) << "a minute for a small file";
  EXPECT_TRUE(request.floatProperties.empty());
  // The value 3 joins the library's bits for points (1) and lines (2), the primitive types dropped
  // when meshes are sorted by type. The comparison below is also one of order.
  const std::vector<std::pair<std::string, int>> expected = {{AI_CONFIG_PP_SBP_REMOVE, 3},
                                                             {AI_CONFIG_PP_PTV_KEEP_HIERARCHY, 1},
                                                             {AI_CONFIG_IMPORT_IFC_CUSTOM_TRIANGULATION, 0},
                                                             {AI_CONFIG_IMPORT_IFC_SKIP_SPACE_REPRESENTATIONS, 0}};
  EXPECT_EQ(integers(request), expected);
  LoadingOptions all;
  // Both float properties appear once their options are on, while the plain request above had
  // none. Each carries the number set here, 0.25 and 2.5.
  all.findDegenerates = true;
  all.findDegeneratesTolerance = 0.25f;
  all.globalScale = true;
  all.globalScaleFactor = 2.5f;
  all.skipIfcSpaceRepresentation = true;
  request = assimpReadRequest("a.obj", all);
  const std::vector<std::pair<std::string, float>> floats = {{"PP_FD_CHECKAREA", 0.25f},
                                                             {AI_CONFIG_GLOBAL_SCALE_FACTOR_KEY, 2.5f}};
  EXPECT_EQ(request.floatProperties, floats);
  // The last integer property is the one about IFC spaces, which was 0 in the plain request; the
  // option turns it to 1.
  EXPECT_EQ(integers(request).back().second, 1);
}

TEST(General3dSettings, MeshArraysTurnTheFrameAndProjectTextureCoordinates)
{
  using V = std::array<float, 3>;
  // One vertex with an optional normal and texture channels, and a face list.
  struct Case
  {
    // The normal is given in the file's axes, while position and texture are expected in the
    // drawing's. channels is the number of texture channels the vertex gets.
    const char* name;
    aiVector3D normal;
    bool hasNormal;
    int channels;
    V position, texture;
  };
  // The file's (x, y, z) becomes (x, -z, y), so the vertex (1, 2, 3) lands at (1, -3, 2). Without
  // a channel the texture is projected along the main axis of the turned normal: facing -x, u =
  // -(-3) = 3 and v = -2, with 1 as the third number. A channel of the file is taken over as it
  // is.
  const Case cases[] = {
    {"no normal, a channel", {}, false, 1, {1, -3, 2}, {9, 9, 9}},
    {"facing -x", {-1, 0, 0}, true, 0, {1, -3, 2}, {3, -2, 1}},   // u = -Y, v = -Z
    {"facing +z (file +y)", {0, 1, 0}, true, 0, {1, -3, 2}, {1, 3, 1}},  // u = X, v = -Y
    {"facing -z (file -y)", {0, -1, 0}, true, 0, {1, -3, 2}, {1, -3, 1}},
    {"facing +y (file -z)", {0, 0, -1}, true, 0, {1, -3, 2}, {-1, -2, 1}},
    {"two channels: the last", {0, 1, 0}, true, 2, {1, -3, 2}, {0.5f, 0.25f, 0}},
  };
  for (const Case& c : cases)
  {
    aiMesh mesh;
    mesh.mNumVertices = 1;
    // The arrays are made with new[] because aiMesh frees them itself in its destructor; the same
    // holds for the faces and their indices below.
    mesh.mVertices = new aiVector3D[1]{aiVector3D(1, 2, 3)};
    if (c.hasNormal)
      mesh.mNormals = new aiVector3D[1]{c.normal};
    for (int k = 0; k < c.channels; ++k)
      mesh.mTextureCoords[k] = new aiVector3D[1]{k == 0 ? aiVector3D(9, 9, 9) : aiVector3D(0.5f, 0.25f, 0)};
    const kvnAssimpMeshArrays a = assimpMeshArrays(mesh);
    EXPECT_EQ(a.positions.at(0), c.position) << c.name;
    EXPECT_EQ(a.textureCoordinates.at(0), c.texture) << c.name;
    // A missing normal is reported as zeros and not worked out from the faces.
    if (!c.hasNormal)
    {
      EXPECT_EQ(a.normals.at(0), (V{0, 0, 0})) << c.name;
    }
  }

  aiMesh mesh;
  mesh.mNumVertices = 7;
  mesh.mVertices = new aiVector3D[7];
  mesh.mNumFaces = 4;
  mesh.mFaces = new aiFace[4];
  // The face list holds a corner count before each face's indices. The faces of two corners and of
  // one are left out, so nine numbers remain: 3 and its three, 4 and its four. The kept faces
  // share no vertex, so giving each corner its own number changes nothing here.
  const std::vector<std::vector<unsigned>> faces = {{0, 1, 2}, {3, 4}, {3, 4, 5, 6}, {6}};
  for (size_t f = 0; f < faces.size(); ++f)
  {
    mesh.mFaces[f].mNumIndices = unsigned(faces[f].size());
    mesh.mFaces[f].mIndices = new unsigned[faces[f].size()];
    std::copy(faces[f].begin(), faces[f].end(), mesh.mFaces[f].mIndices);
  }
  EXPECT_EQ(assimpMeshArrays(mesh).faceList, (std::vector<int>{3, 0, 1, 2, 4, 3, 4, 5, 6}));

  // Neither normals nor texture coordinates: each face's corners are its
  // own, projected along the face's normal; a corner of two faces twice.
  aiMesh bare;
  // Points 0 and 1 belong to both faces. The faces look along different axes, so one texture
  // coordinate per point could not serve both, and the four points become six corners.
  const aiVector3D points[] = {{1, 2, 3}, {2, 2, 3}, {1, 2, 2}, {1, 3, 3}};
  bare.mNumVertices = 4;
  bare.mVertices = new aiVector3D[4]{points[0], points[1], points[2], points[3]};
  bare.mNumFaces = 2;
  bare.mFaces = new aiFace[2];
  const unsigned corners[2][3] = {{0, 1, 2}, {0, 3, 1}};  // facing the drawing's +z, then +y
  for (int f = 0; f < 2; ++f)
  {
    bare.mFaces[f].mNumIndices = 3;
    bare.mFaces[f].mIndices = new unsigned[3]{corners[f][0], corners[f][1], corners[f][2]};
  }
  const kvnAssimpMeshArrays a = assimpMeshArrays(bare);
  EXPECT_EQ(a.faceList, (std::vector<int>{3, 0, 1, 2, 3, 3, 4, 5}));
  // File point 0 stands at corners 0 and 3 with the same position (1, -3, 2). Its texture differs:
  // (1, 3) from the face looking along +z, (-1, -2) from the one looking along +y.
  EXPECT_EQ(a.positions, (std::vector<V>{{1, -3, 2}, {2, -3, 2}, {1, -2, 2}, {1, -3, 2}, {1, -3, 3}, {2, -3, 2}}));
  EXPECT_EQ(a.textureCoordinates,
            (std::vector<V>{{1, 3, 1}, {2, 3, 1}, {1, 2, 1}, {-1, -2, 1}, {-1, -3, 1}, {-2, -2, 1}}));
  // The face normal serves the projection alone; the six corners still report zero normals.
  EXPECT_EQ(a.normals, std::vector<V>(6, V{0, 0, 0}));
}

// A bare mesh past the size where its corners are filled on helper threads
// (triangles, quads and faces of two corners, which give none): the same
// arrays on one thread and on four.
TEST(General3dSettings, BareMeshArraysAreTheSameOnOneThreadAndOnMany)
{
  const unsigned n = 100;  // a grid of 101 x 101 points, 10,000 faces
  aiMesh bare;
  bare.mNumVertices = (n + 1) * (n + 1);
  bare.mVertices = new aiVector3D[bare.mNumVertices];
  // Point (i, j) has the index j * 101 + i. So from a point a, a + 1 is its neighbour along i, a +
  // 101 the one along j and a + 102 the one across the cell.
  for (unsigned j = 0; j <= n; ++j)
    for (unsigned i = 0; i <= n; ++i)
      bare.mVertices[j * (n + 1) + i] = aiVector3D(float(i), float(std::sin(0.1 * i + 0.2 * j)), float(j));
  bare.mNumFaces = n * n;
  bare.mFaces = new aiFace[bare.mNumFaces];
  for (unsigned j = 0; j < n; ++j)
    for (unsigned i = 0; i < n; ++i)
    {
      const unsigned a = j * (n + 1) + i;
      // Along a row the kind follows i + j: multiples of 5 give two corners, other even sums a
      // triangle, other odd sums a quad. Cell (0, 0) is {0, 1}, cell (1, 0) the quad {1, 2, 103,
      // 102}, cell (2, 0) the triangle {2, 3, 104}. A fifth of the cells, 2,000, have two corners,
      // so 8,000 faces must remain.
      const std::vector<unsigned> corners = (i + j) % 5 == 0   ? std::vector<unsigned>{a, a + 1}
                                            : (i + j) % 2 == 0 ? std::vector<unsigned>{a, a + 1, a + n + 2}
                                                               : std::vector<unsigned>{a, a + 1, a + n + 2, a + n + 1};
      aiFace& face = bare.mFaces[j * n + i];
      face.mNumIndices = unsigned(corners.size());
      face.mIndices = new unsigned[corners.size()];
      std::copy(corners.begin(), corners.end(), face.mIndices);
    }
  // The thread count is a setting that outlives this test, so it is kept here and put back after
  // the two runs.
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
  const kvnAssimpMeshArrays one = assimpMeshArrays(bare);
  omp_set_num_threads(4);
  const kvnAssimpMeshArrays many = assimpMeshArrays(bare);
  omp_set_num_threads(threads);
  // Compared exactly, floats included: the order and the values may not depend on how the faces
  // are shared out among the threads.
  EXPECT_EQ(one.faceList, many.faceList);
  EXPECT_EQ(one.positions, many.positions);
  EXPECT_EQ(one.normals, many.normals);
  EXPECT_EQ(one.textureCoordinates, many.textureCoordinates);
  // The faces of two corners are left out.
  EXPECT_EQ(one.faceList.size() - one.positions.size(), size_t(n * n - n * n / 5));
}

TEST(General3dSettings, ScenesThatDoNotHoldTogetherAreRefusedWithTheirReason)
{
  // Builds a scene of one material, one mesh with one triangle and a chain of depth nodes, the
  // root counted as the first. The arguments are the numbers a broken file could get wrong. The
  // scene owns what hangs on it and frees it when it goes.
  const auto sceneOf = [](unsigned materialIndex, unsigned faceIndex, unsigned nodeMesh, unsigned depth) {
    auto scene = std::make_unique<aiScene>();
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1]{new aiMaterial};
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh*[1]{new aiMesh};
    aiMesh* mesh = scene->mMeshes[0];
    mesh->mMaterialIndex = materialIndex;
    mesh->mNumVertices = 3;
    mesh->mVertices = new aiVector3D[3];
    mesh->mNumFaces = 1;
    mesh->mFaces = new aiFace[1];
    mesh->mFaces[0].mNumIndices = 3;
    mesh->mFaces[0].mIndices = new unsigned[3]{0, 1, faceIndex};
    scene->mRootNode = new aiNode;
    aiNode* node = scene->mRootNode;
    for (unsigned d = 1; d < depth; ++d)
    {
      node->mNumChildren = 1;
      node->mChildren = new aiNode*[1]{new aiNode};
      node->mChildren[0]->mParent = node;
      node = node->mChildren[0];
    }
    // The mesh hangs on the deepest node, so the check has to walk the whole chain to see the
    // index it names.
    node->mNumMeshes = 1;
    node->mMeshes = new unsigned[1]{nodeMesh};
    return scene;
  };
  struct Case
  {
    const char* name;
    unsigned material, face, nodeMesh, depth;
    const char* reason;
  };
  // Each refused case breaks one thing and leaves the rest sound. Indices count from 0, so naming
  // material 1 of 1 is already past the end. The depth limit belongs to the allowed range: that
  // many levels pass, and one more is refused.
  const Case cases[] = {
    {"sound", 0, 2, 0, 3, ""},
    {"material past the count", 1, 2, 0, 1, "mesh 0 names material 1 of 1"},
    {"face past the vertices", 0, 3, 0, 1, "mesh 0 has a face naming vertex 3 of 3"},
    {"node mesh past the meshes", 0, 2, 1, 1, "a node names mesh 1 of 1"},
    {"deepest allowed", 0, 2, 0, kvnAssimpMaxNodeDepth, ""},
    {"too deep", 0, 2, 0, kvnAssimpMaxNodeDepth + 1, "the node tree is deeper than 10000 levels"},
  };
  for (const Case& c : cases)
  {
    auto scene = sceneOf(c.material, c.face, c.nodeMesh, c.depth);
    EXPECT_EQ(checkAssimpScene(*scene), c.reason) << c.name;
    // aiNode's destructor recurses; the deep chains are taken apart by hand.
    std::vector<aiNode*> chain;
    // The chain is listed from the root down before a link is cut, since the loop needs the child
    // pointers to go on.
    for (aiNode* n = scene->mRootNode; n; n = n->mNumChildren ? n->mChildren[0] : nullptr)
      chain.push_back(n);
    for (aiNode* n : chain)
    {
      delete[] n->mChildren;
      n->mChildren = nullptr;
      n->mNumChildren = 0;
    }
    // Starts at 1 because the root still belongs to the scene, which deletes it at the end of the
    // case. With its children cut off, that deletion goes one level deep.
    for (size_t i = 1; i < chain.size(); ++i)
      delete chain[i];
  }
}

TEST_F(General3dImportTest, AnObjBecomesMeshBlocksPlacedInOneModelBlockWithItsMaterials)
{
  withMaterials(true);
  write(QStringLiteral("bench.mtl"), "newmtl Wood\nKd 1 0.5 0\nd 0.25\nnewmtl Leaf\nKd 0 1 0\n");
  // Two objects, each with its own material, so the file must give two meshes: a quad on vertices
  // 1 to 4 and a triangle on 5 to 7.
  const QString obj = write(QStringLiteral("bench.obj"),
                            "mtllib bench.mtl\no seat\nv 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nusemtl Wood\nf 1 2 3 4\n"
                            "o back\nv 0 1 0\nv 1 1 0\nv 1 2 0\nusemtl Leaf\nf 5 6 7\n");
  const int before = app()->renderSuspensions();
  Built b = import(obj);
  ASSERT_TRUE(b.ok) << b.error;
  // Drawing is suspended once for the import and must be resumed as often as it was suspended, or
  // the view would stay frozen.
  EXPECT_EQ(app()->renderSuspensions(), before + 1);
  EXPECT_EQ(app()->renderResumptions(), app()->renderSuspensions());

  // Two mesh blocks and the model block; one reference in model space.
  const std::vector<OdDbBlockTableRecordPtr> all = blocks();
  ASSERT_EQ(all.size(), 3u);
  OdDbBlockTableRecordPtr model = b.block.safeOpenObject();
  EXPECT_TRUE(model->getName().toQString().startsWith(QStringLiteral("Imported Model {")));
  EXPECT_EQ(model->blockScaling(), OdDbBlockTableRecord::kAny);
  ASSERT_EQ(modelSpaceCount(), 1);
  OdDbBlockReferencePtr placed = b.reference.safeOpenObject();
  EXPECT_EQ(placed->blockTableRecord(), b.block);
  OdDbBlockTableRecordPtr modelSpace = m_db->getModelSpaceId().safeOpenObject();
  // The default options leave the drawing in metres, and the import writes that unit into model
  // space.
  EXPECT_EQ(modelSpace->blockInsertUnits(), OdDb::kUnitsMeters);

  const std::vector<OdDbEntityPtr> references = entities(b.block);
  ASSERT_EQ(references.size(), 2u);
  QStringList names;
  // Each entry of the model block must be a reference to a block holding exactly one mesh, so
  // geometry is reached through two levels of blocks.
  for (const OdDbEntityPtr& e : references)
  {
    OdDbBlockReferencePtr reference = OdDbBlockReference::cast(e);
    ASSERT_FALSE(reference.isNull());
    OdDbBlockTableRecordPtr meshBlock = reference->blockTableRecord().safeOpenObject();
    // OBJ meshes come without names: the index and the uuid.
    names << meshBlock->getName().toQString().section(QLatin1Char(' '), 0, 0);
    const std::vector<OdDbEntityPtr> inside = entities(meshBlock->objectId());
    ASSERT_EQ(inside.size(), 1u);
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(inside[0]);
    ASSERT_FALSE(mesh.isNull());
    EXPECT_GE(mesh->getVertices().size(), 3u);
  }
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("0"), QStringLiteral("1")}));

  // Materials by scene index: the file's colour and opacity, the fixed values.
  ASSERT_GE(m_materials.calls.size(), 2u);
  const RecordingMaterials::Call* wood = nullptr;
  // Searched by the start of the name, because the number behind it is the material's index in the
  // scene, which the library decides.
  for (const auto& call : m_materials.calls)
    if (call.name.startsWith(QStringLiteral("Wood ")))
      wood = &call;
  ASSERT_NE(wood, nullptr);
  // Kd 1 0.5 0 from the material file, with 0.5 cut to 127; the line d 0.25 gives the opacity
  // below. wood points into calls and is not used after the second import, which might move the
  // records.
  EXPECT_EQ(wood->diffuse, QColor(255, 127, 0));
  EXPECT_FLOAT_EQ(wood->opacity, 0.25f);
  EXPECT_EQ(wood->emissive, QColor(0, 0, 0));
  EXPECT_EQ(wood->specular, QColor(32, 32, 32));
  // These values do not come from the file. They are the fixed part of the reader's request: the
  // third flag on, roughness 0.1, the other three numbers 0.
  EXPECT_EQ(std::vector<bool>(wood->flags, wood->flags + 4), (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(std::vector<double>(wood->values, wood->values + 4), (std::vector<double>{0.1, 0, 0, 0}));
  EXPECT_EQ(wood->scale, QVector2D(1, 1));
  EXPECT_EQ(wood->offset, QVector2D(0, 0));

  // A second import finds the session materials and makes none.
  const size_t made = m_materials.calls.size();
  // The drawing now holds a material of each name, which the service's search finds, so the count
  // of createMaterial calls must not move.
  Built again = import(obj);
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(m_materials.calls.size(), made);
}

TEST_F(General3dImportTest, NodesPlaceOneMeshTwiceInTheDrawingsFrameAndUnits)
{
  withMaterials(true);
  const QString gltf = write(QStringLiteral("twice.gltf"), twoNodeGltf("[0,5,0]", "[2,0,0]"));
  LoadingOptions options;
  options.unitScale = 0.001;  // a drawing in millimetres
  Built b = import(gltf, options);
  ASSERT_TRUE(b.ok) << b.error;
  // Both nodes name the same mesh, so it gets one block with two references and not a copy for
  // each node.
  ASSERT_EQ(blocks().size(), 2u) << "one mesh block, the model block";
  const std::vector<OdDbEntityPtr> references = entities(b.block);
  ASSERT_EQ(references.size(), 2u);
  std::vector<OdGePoint3d> origins;
  OdDbObjectId meshBlock;
  for (const OdDbEntityPtr& e : references)
  {
    OdDbBlockReferencePtr reference = OdDbBlockReference::cast(e);
    // The first reference settles which block is meant, and the later one must name the same.
    if (meshBlock.isNull())
      meshBlock = reference->blockTableRecord();
    EXPECT_EQ(reference->blockTableRecord(), meshBlock);
    const OdGeMatrix3d m = reference->blockTransform();
    origins.push_back(OdGePoint3d(m(0, 3), m(1, 3), m(2, 3)));
    // 1 m of the file is 1000 mm; the file's (1, 0, 0) stays along x.
    const OdGeVector3d x = m * OdGePoint3d(1, 0, 0) - m * OdGePoint3d(0, 0, 0);
    EXPECT_NEAR(x.x, 1000.0, 1e-6);
  }
  // The file's up (y) is the drawing's up (z).
  ASSERT_EQ(origins.size(), 2u);
  // The first node's (0, 5, 0) metres turns to (0, 0, 5) and scales to 5000 along z. The second
  // node's (2, 0, 0) keeps its axis.
  EXPECT_TRUE(origins[0].isEqualTo(OdGePoint3d(0, 0, 5000))) << origins[0].x << " " << origins[0].y << " " << origins[0].z;
  EXPECT_TRUE(origins[1].isEqualTo(OdGePoint3d(2000, 0, 0)));
  // The mesh's vertices themselves in the Z-up frame: the file's (0, 1, 0) at (0, 0, 1).
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(entities(meshBlock)[0]);
  // The height here is 1 and not 1000: the turn into the drawing's axes is made in the vertices,
  // while the unit scale stays in the reference's transform.
  bool up = false;
  for (const auto& v : mesh->getVertices())
    up = up || v.getPosition().isEqualTo(OdGePoint3d(0, 0, 1));
  EXPECT_TRUE(up);
}

// A node far from the origin (survey coordinates with millimetres, in the
// file's metres and Y up) comes into a millimetre drawing at its full
// position, not at the library's single-precision step of a quarter metre:
// in each format that writes node translations as text or doubles.
TEST_F(General3dImportTest, ANodeAtSurveyCoordinatesIsPlacedToTheMillimetre)
{
  withMaterials(false);
  const QByteArray t = "2600000.1234 12.5 -1200000.5678";
  // The formats place a node called Far at the same spot. Its name is the key under which the
  // exact translation is found again, so the glTF text, which comes without names, gets one put
  // in.
  const struct
  {
    const char* name;
    QByteArray text;
  } files[] = {
    {"far.gltf", twoNodeGltf("[2600000.1234,12.5,-1200000.5678]", "[0,0,0]")
                   .replace(R"("nodes":[{"mesh":0)", R"("nodes":[{"name":"Far","mesh":0)")},
    {"far.dae", R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
<library_geometries><geometry id="g" name="g"><mesh>
<source id="p"><float_array id="pa" count="9">0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor source="#pa" count="3" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
<vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
<triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p></triangles>
</mesh></geometry></library_geometries>
<library_visual_scenes><visual_scene id="s"><node id="Far" name="Far"><matrix>1 0 0 2600000.1234 0 1 0 12.5 0 0 1 -1200000.5678 0 0 0 1</matrix><instance_geometry url="#g"/></node></visual_scene></library_visual_scenes>
<scene><instance_visual_scene url="#s"/></scene></COLLADA>
)"},
    {"far.x3d", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile='Interchange' version='3.3'><Scene><Transform DEF='Far' translation='" + t +
                  "'><Shape><IndexedFaceSet coordIndex='0 1 2 -1'><Coordinate point='0 0 0 1 0 0 0 1 0'/></IndexedFaceSet></Shape></Transform></Scene></X3D>\n"},
    // X is left-handed: its Z is the other way.
    {"far.x", "xof 0303txt 0032\nFrame Far {\n FrameTransformMatrix {\n 1.0, 0.0, 0.0, 0.0,\n 0.0, 1.0, 0.0, 0.0,\n 0.0, 0.0, 1.0, 0.0,\n "
                "2600000.1234, 12.5, 1200000.5678, 1.0;;\n }\n Mesh m {\n 3;\n 0.0;0.0;0.0;,\n 1.0;0.0;0.0;,\n 0.0;1.0;0.0;;\n 1;\n 3;0,1,2;;\n }\n}\n"},
  };
  for (const auto& f : files)
  {
    SCOPED_TRACE(f.name);
    LoadingOptions options;
    options.unitScale = 0.001;  // a drawing in millimetres
    Built b = import(write(QString::fromLatin1(f.name), f.text), options);
    ASSERT_TRUE(b.ok) << b.error;
    // Set when a reference past the limit is met. Without it a node placed near the origin would
    // be skipped below and the test would pass unproven.
    bool far = false;
    for (const OdDbEntityPtr& e : entities(b.block))
    {
      const OdGeMatrix3d m = OdDbBlockReference::cast(e)->blockTransform();
      // The glTF file has a second node at the origin; its reference is passed over.
      if (m(0, 3) < 1e6)
        continue;
      far = true;
      // The file's (x, y, z) is the drawing's (x, -z, y), in millimetres.
      EXPECT_NEAR(m(0, 3), 2600000123.4, 1e-2);
      // The file's z of -1200000.5678 m changes its sign on the way to y: 1200000567.8 mm. The
      // tolerance is a hundredth of a millimetre, while a quarter-metre step would be off by up to
      // 125 mm.
      EXPECT_NEAR(m(1, 3), 1200000567.8, 1e-2);
      EXPECT_NEAR(m(2, 3), 12500.0, 1e-2);
    }
    EXPECT_TRUE(far) << "the far node's reference";
  }
}

// A 3MF package is Z up in the unit its model declares: a triangle with a
// corner 1 m, 2 m and 3 m along the axes, written in millimetres, in metres
// and in the unit left to its default, comes into a millimetre drawing at
// (1000, 2000, 3000), z up.
TEST_F(General3dImportTest, A3mfPackageIsReadInItsUnitAndZUp)
{
  withMaterials(true);
  // The unit is attribute text pasted into the model element, with its leading blank. The empty
  // one leaves the attribute out, and the expected size shows that millimetres are then assumed.
  const struct
  {
    const char* unit;
    double value;  // the corner's coordinate of 1 m in the file's unit
  } units[] = {{" unit=\"millimeter\"", 1000.0}, {" unit=\"meter\"", 1.0}, {"", 1000.0}};
  int n = 0;
  for (const auto& u : units)
  {
    SCOPED_TRACE(u.unit);
    // Writes the model part and keeps the package's folder: section drops the last two pieces of
    // the path, 3D and 3dmodel.model. The corner comes to 1, 2 and 3 times the value, so an
    // exchange of axes would show.
    const QString folder = write(QStringLiteral("pkg%1/3D/3dmodel.model").arg(n),
                                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model%1 xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">"
                                                "<resources><object id=\"1\" type=\"model\"><mesh><vertices>"
                                                "<vertex x=\"0\" y=\"0\" z=\"0\"/><vertex x=\"%2\" y=\"%3\" z=\"%4\"/><vertex x=\"0\" y=\"%3\" z=\"0\"/>"
                                                "</vertices><triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/></triangles></mesh></object></resources>"
                                                "<build><item objectid=\"1\"/></build></model>\n")
                                   .arg(QLatin1String(u.unit))
                                   .arg(u.value)
                                   .arg(2 * u.value)
                                   .arg(3 * u.value)
                                   .toUtf8())
                             .section(QLatin1Char('/'), 0, -3);
    // The package needs this list of content types and, below, the relationship that names the
    // model part; by them a reader finds its way to the mesh.
    write(QStringLiteral("pkg%1/[Content_Types].xml").arg(n),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/></Types>\n");
    write(QStringLiteral("pkg%1/_rels/.rels").arg(n),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
          "</Relationships>\n");
    // The archive goes beside its folder, not into it. The increment moves the next unit on to a
    // new folder and a new file.
    const QString file = QFileInfo(folder).absolutePath() + QStringLiteral("/model%1.3mf").arg(n++);
    QString error;
    // The entries are named relative to the folder, as they must stand in the package.
    ASSERT_TRUE(kvnWriteArchive(file, folder, {"[Content_Types].xml", "_rels/.rels", "3D/3dmodel.model"}, &error))
      << error.toStdString();
    LoadingOptions options;
    options.unitScale = 0.001;  // a drawing in millimetres
    Built b = import(file, options);
    ASSERT_TRUE(b.ok) << b.error;
    OdGeExtents3d box;
    // The vertices are measured after the reference has placed them, so it does not matter whether
    // the unit and the axes are handled in the mesh or in the transform.
    for (const OdDbEntityPtr& e : entities(b.block))
    {
      OdDbBlockReferencePtr reference = OdDbBlockReference::cast(e);
      ASSERT_FALSE(reference.isNull());
      for (const OdDbEntityPtr& inside : entities(reference->blockTableRecord()))
        for (const auto& v : kvnDbPolyMesh::cast(inside)->getVertices())
          box.addPoint(reference->blockTransform() * v.getPosition());
    }
    ASSERT_TRUE(box.isValidExtents());
    // The triangle has a corner at the origin and one at the far end of all three axes, so the two
    // ends of the box are points of the file.
    EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(0, 0, 0), OdGeTol(1e-6)))
      << box.minPoint().x << " " << box.minPoint().y << " " << box.minPoint().z;
    EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(1000, 2000, 3000), OdGeTol(1e-3)))
      << box.maxPoint().x << " " << box.maxPoint().y << " " << box.maxPoint().z;
  }
}

TEST_F(General3dImportTest, TheModelReferenceIsLeftOutWhenItIsPlacedAfterTheImport)
{
  withMaterials(true);
  const QString gltf = write(QStringLiteral("tri.gltf"), twoNodeGltf("[0,0,0]", "[1,0,0]"));
  struct Case { bool current, place; int references; };
  // The reference is left out when both options are set; one alone still gives it.
  for (const Case& c : {Case{false, false, 1}, Case{true, false, 1}, Case{false, true, 1}, Case{true, true, 0}})
  {
    // The four imports share one drawing and their references pile up, so the difference is
    // checked and not the total.
    const int before = modelSpaceCount();
    LoadingOptions options;
    options.loadInCurrentFile = c.current;
    options.placeAfterImport = c.place;
    Built b = import(gltf, options);
    ASSERT_TRUE(b.ok) << b.error;
    // The block is handed back in every case, so the model can still be placed when the import
    // made no reference.
    EXPECT_FALSE(b.block.isNull());
    EXPECT_EQ(modelSpaceCount() - before, c.references);
    EXPECT_EQ(b.reference.isNull(), c.references == 0);
  }
}

TEST_F(General3dImportTest, ASceneWithoutMaterialsOrServiceStillBuilds)
{
  // An STL file carries no material; the library gives it its own default.
  const QString stl = write(QStringLiteral("part.stl"),
                            "solid part\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                            "endloop\nendfacet\nendsolid part\n");
  // A service that makes no material still leaves the mesh in the model.
  struct Case { bool service, refuse; };
  // The refusing run comes before the accepting one on purpose. An accepted material stays in the
  // drawing, the next search would find it, and the refusing run would see no call.
  for (const Case& c : {Case{false, false}, Case{true, true}, Case{true, false}})
  {
    SCOPED_TRACE(testing::Message() << c.service << c.refuse);
    withMaterials(c.service);
    m_materials.calls.clear();
    m_materials.refuse = c.refuse;
    Built b = import(stl);
    ASSERT_TRUE(b.ok) << b.error;
    ASSERT_EQ(entities(b.block).size(), 1u);
    OdDbBlockReferencePtr reference = OdDbBlockReference::cast(entities(b.block)[0]);
    ASSERT_EQ(entities(reference->blockTableRecord()).size(), 1u);
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(entities(reference->blockTableRecord())[0]);
    ASSERT_FALSE(mesh.isNull());
    // With a service there is exactly one request, even when it is refused: a null answer is not
    // asked for again, and the mesh is built all the same.
    EXPECT_EQ(m_materials.calls.size(), c.service ? 1u : 0u);
  }
  m_materials.refuse = false;
}

TEST_F(General3dImportTest, TheDefaultMaterialIsMadeOnceWithTheCheckerOfTheTemplates)
{
  const OdCmEntityColor grey(128, 128, 128);
  const OdDbObjectId first = getDefaultMaterial(QStringLiteral("IfcDefaultMaterial"), m_db.get(), grey);
  // Asking again for the same name must give the id already made, not a second entry.
  EXPECT_EQ(getDefaultMaterial(QStringLiteral("IfcDefaultMaterial"), m_db.get(), grey), first);
  OdDbMaterialPtr material = first.safeOpenObject();
  OdDbMaterialColor colour;
  OdDbMaterialMap map;
  material->diffuse(colour, map);
  // Override means that the material's own colour counts and not the colour of the entity wearing
  // it.
  EXPECT_EQ(colour.method(), OdDbMaterialColor::kOverride);
  EXPECT_EQ(colour.color(), grey);
  EXPECT_TRUE(map.sourceFileName().toQString().endsWith(QStringLiteral("/templates/uvChecker.png")));

  // With a project open the checker comes from the project's Templates folder instead. The empty
  // name stands for another material than the one above, so a new one is made and the change can
  // be seen.
  withProject(m_dir.filePath(QStringLiteral("project")));
  const OdDbObjectId named = getDefaultMaterial(QString(), m_db.get(), grey);
  OdDbMaterialPtr other = named.safeOpenObject();
  EXPECT_EQ(other->name(), OdString(OD_T("kvnDefaultMaterial")));
  other->diffuse(colour, map);
  EXPECT_EQ(map.sourceFileName().toQString(), m_dir.filePath(QStringLiteral("project")) + QStringLiteral("/Templates/uvChecker.png"));
}

TEST_F(General3dImportTest, TexturePathsAreFoundBesideTheModelAndThroughTheCache)
{
  // The file contents do not matter, as paths are looked up without opening the picture.
  const QString models = m_dir.filePath(QStringLiteral("models"));
  write(QStringLiteral("models/sub/a.png"), "x");
  write(QStringLiteral("models/sub/b.png"), "x");
  write(QStringLiteral("models/beside.png"), "x");
  write(QStringLiteral("rel/c.png"), "x");
  const QString folder = models + QLatin1Char('/');
  const QString here = QDir::currentPath();
  // One case is found relative to the working folder, so that folder is moved to the temporary one
  // and put back after the loop.
  ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
  struct Case { QString given, found; };
  // A path that exists stays as it is. Leading slashes are stripped before the name is tried
  // against the working folder and the model's folder, so "//beside.png" is found beside the
  // model. A path with no match comes back unchanged, backslashes included.
  const Case direct[] = {
    {m_dir.filePath(QStringLiteral("rel/c.png")), m_dir.filePath(QStringLiteral("rel/c.png"))},
    {QStringLiteral("/rel/c.png"), QStringLiteral("rel/c.png")},  // found from the working folder
    {QStringLiteral("beside.png"), models + QStringLiteral("/beside.png")},
    {QStringLiteral("//beside.png"), models + QStringLiteral("/beside.png")},
    {QStringLiteral("C:\\old\\nowhere.png"), QStringLiteral("C:\\old\\nowhere.png")},  // no search without a project
  };
  for (const Case& c : direct)
  {
    QString path = c.given;
    resolveTexturePath(path, folder);
    EXPECT_EQ(path, c.found) << c.given.toStdString();
  }
  QDir::setCurrent(here);

  // The search, then the cache for a sibling, also for a later import.
  withProject(m_dir.filePath(QStringLiteral("project")));
  // The folder C:/old does not hold the file, so the search goes by the name a.png and meets it in
  // sub. The cache then keeps one pair: the folder named and the folder found.
  QString a = QStringLiteral("C:/old/a.png");
  resolveTexturePath(a, folder);
  EXPECT_EQ(a, models + QStringLiteral("/sub/a.png"));
  EXPECT_EQ(textureFolderCacheSize(), 1);
  // b.png was not asked for before. It is found because it names the same folder as a.png, and the
  // cache holds folders, not files.
  withProject(QString());  // no search possible now: only the cache finds it
  QString b = QStringLiteral("C:/old/b.png");
  resolveTexturePath(b, folder);
  EXPECT_EQ(b, models + QStringLiteral("/sub/b.png"));
}

TEST_F(General3dImportTest, TheOpacityMaskGoesIntoTheProjectNeverBesideAModelsTexture)
{
  // One opaque pixel among transparent ones: the mask must show two different values, which a
  // blank picture could not.
  QImage leaf(4, 4, QImage::Format_ARGB32);
  leaf.fill(QColor(0, 255, 0, 0));
  leaf.setPixelColor(0, 0, QColor(0, 255, 0, 255));
  const QString library = m_dir.filePath(QStringLiteral("library"));
  QDir().mkpath(library);
  const QString leafPath = library + QStringLiteral("/leaf.png");
  ASSERT_TRUE(leaf.save(leafPath));
  // This format has no alpha channel, so the saved picture gives nothing to make a mask from.
  QImage opaque(4, 4, QImage::Format_RGB32);
  opaque.fill(Qt::green);
  const QString opaquePath = library + QStringLiteral("/bark.png");
  ASSERT_TRUE(opaque.save(opaquePath));

  EXPECT_TRUE(writeOpacityMask(opaquePath, m_db.get()).isEmpty()) << "no alpha channel";
  const QString project = m_dir.filePath(QStringLiteral("project"));
  withProject(project);
  const QString mask = writeOpacityMask(leafPath, m_db.get());
  // The mask keeps the texture's full file name, extension included, so leaf.png and leaf.jpg
  // would not share a mask name.
  EXPECT_EQ(mask, project + QStringLiteral("/Textures/leaf.png.alpha.png"));
  EXPECT_FALSE(QFileInfo::exists(leafPath + QStringLiteral(".alpha.png")));
  const QImage written(mask);
  ASSERT_FALSE(written.isNull());
  EXPECT_NE(written.pixelColor(0, 0), written.pixelColor(1, 1));
  // A mask already in the project is not overwritten, as a material may still point to it.
  const QString second = writeOpacityMask(leafPath, m_db.get());
  EXPECT_NE(second, mask) << "a free name";
  EXPECT_EQ(QFileInfo(second).absolutePath(), project + QStringLiteral("/Textures"));
  // Without a project the mask has no other place than beside the texture.
  withProject(QString());
  EXPECT_EQ(writeOpacityMask(leafPath, m_db.get()), leafPath + QStringLiteral(".alpha.png"));
}

TEST_F(General3dImportTest, TheOpacityMaskIsReadScaledAndAHugePictureIsRefusedWithAWarning)
{
  // Longer than the limit on one side. The mask is cut to the limit there and the 30 rows shrink
  // in proportion to 20, without a warning.
  QImage wide(6000, 30, QImage::Format_ARGB32);
  wide.fill(QColor(0, 255, 0, 100));
  const QString widePath = m_dir.filePath(QStringLiteral("wide.png"));
  ASSERT_TRUE(wide.save(widePath));
  const QImage mask(writeOpacityMask(widePath, m_db.get()));
  EXPECT_EQ(mask.size(), QSize(kOpacityMaskMaxSide, 20));
  EXPECT_TRUE(m_services.warnings.empty());

  // 23000 x 23000 pixels in a few bytes: refused from its header, said once.
  const QString huge = write(QStringLiteral("huge.png"), kvnPngClaiming(23000, 23000));
  // 23000 * 23000 is 529,000,000 pixels, well past the 67,108,864 allowed. The answer is an empty
  // path, one warning and no file beside the picture.
  EXPECT_TRUE(writeOpacityMask(huge, m_db.get()).isEmpty());
  ASSERT_EQ(m_services.warnings.size(), 1u);
  EXPECT_EQ(m_services.warnings[0], "No opacity mask is made of huge.png: the picture of 23000 x 23000 pixels is "
                                    "larger than the 67108864 pixels read whole");
  EXPECT_FALSE(QFileInfo::exists(huge + QStringLiteral(".alpha.png")));
}

TEST_F(General3dImportTest, FilesTheLibraryRefusesOrDoesNotSurviveLeaveNothing)
{
  withMaterials(true);
  const QString junk = write(QStringLiteral("junk.obj"), "this is no model\n\x01\x02");
  const QString empty = write(QStringLiteral("empty.ply"), "");
  const QString cycle = QStringLiteral(KVN_FBX_FIXTURES) + QStringLiteral("/self_connected_node.fbx");
  // Unreadable content, an empty file, a node connected to itself and a file that does not exist:
  // different failures that must look the same to the caller.
  for (const QString& path : {junk, empty, cycle, m_dir.filePath(QStringLiteral("missing.3ds"))})
  {
    const int suspended = app()->renderSuspensions();
    Built b = import(path);
    EXPECT_FALSE(b.ok) << path.toStdString();
    // The text is filled in from an OdError, so this also shows that the failure came as that
    // exception and not as a plain false.
    EXPECT_NE(b.error.find("cannot be imported: "), std::string::npos) << b.error;
    // Nothing half-built may stay behind: neither mesh blocks nor a model block, and no reference
    // in model space.
    EXPECT_TRUE(blocks().empty()) << path.toStdString();
    EXPECT_EQ(modelSpaceCount(), 0);
    // The suspension happens even for a file that cannot be read, so the resumption must follow on
    // the path of the exception as well.
    EXPECT_EQ(app()->renderSuspensions(), suspended + 1);
    EXPECT_EQ(app()->renderResumptions(), app()->renderSuspensions()) << "resumed on the way out";
  }
}

#include "kvnGeneral3dImportTests.moc"
