// A model converted by kvnModelConvert into the formats it came from: the
// triangles come back where they were (the same count, corners and extents
// as the general 3D library reads both), for one mesh and for a scene of
// placed instances, and every file written opens in the outside readers;
// placed copies of a block share one mesh in glTF.
#include "kvnConverterRun.h"
#include "kvnGltfCheck.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

QString home(const QString& name) { return kvnConverterHome(name); }

// The program's exit code and error output; -1 when it did not finish.
int convert(const QStringList& arguments, QString& errors)
{
  const kvnConverterRunResult run = kvnConverterRun(arguments);
  errors = run.err;
  return run.finished ? run.exitCode : -1;
}

using Corner = std::array<double, 3>;
using Triangle = std::array<Corner, 3>;

// The triangles of a file as the library reads it, each placed by its node
// and the nodes above it.
std::vector<Triangle> placedTriangles(const QString& path)
{
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(path.toStdString(), 0);
  std::vector<Triangle> triangles;
  if (!scene || !scene->mRootNode)
  {
    ADD_FAILURE() << path.toStdString() << ": " << importer.GetErrorString();
    return triangles;
  }
  std::vector<std::pair<const aiNode*, aiMatrix4x4>> open{{scene->mRootNode, aiMatrix4x4()}};
  while (!open.empty())
  {
    const aiNode* node = open.back().first;
    const aiMatrix4x4 placed = open.back().second * node->mTransformation;
    open.pop_back();
    for (unsigned k = 0; k < node->mNumMeshes; ++k)
    {
      const aiMesh* mesh = scene->mMeshes[node->mMeshes[k]];
      for (unsigned f = 0; f < mesh->mNumFaces; ++f)
      {
        if (mesh->mFaces[f].mNumIndices != 3)
          continue;
        Triangle t;
        for (int c = 0; c < 3; ++c)
        {
          const aiVector3D v = placed * mesh->mVertices[mesh->mFaces[f].mIndices[c]];
          t[size_t(c)] = {v.x, v.y, v.z};
        }
        triangles.push_back(t);
      }
    }
    for (unsigned c = 0; c < node->mNumChildren; ++c)
      open.emplace_back(node->mChildren[c], placed);
  }
  return triangles;
}

std::array<Corner, 2> extents(const std::vector<Triangle>& triangles)
{
  std::array<Corner, 2> box{{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}}};
  for (const Triangle& t : triangles)
    for (const Corner& c : t)
      for (size_t i = 0; i < 3; ++i)
      {
        box[0][i] = std::min(box[0][i], c[i]);
        box[1][i] = std::max(box[1][i], c[i]);
      }
  return box;
}

bool near(const Corner& a, const Corner& b, double tol)
{
  return std::fabs(a[0] - b[0]) <= tol && std::fabs(a[1] - b[1]) <= tol && std::fabs(a[2] - b[2]) <= tol;
}

// Whether the two hold the same corners, in any order.
bool sameCorners(const Triangle& a, const Triangle& b, double tol)
{
  for (const Corner& c : a)
    if (!near(c, b[0], tol) && !near(c, b[1], tol) && !near(c, b[2], tol))
      return false;
  for (const Corner& c : b)
    if (!near(c, a[0], tol) && !near(c, a[1], tol) && !near(c, a[2], tol))
      return false;
  return true;
}

// The output's triangles are the input's: the same count and extents, and
// each triangle of the one has its corners in a triangle of the other.
void expectSameTriangles(const std::vector<Triangle>& input, const std::vector<Triangle>& output)
{
  ASSERT_FALSE(input.empty());
  ASSERT_EQ(output.size(), input.size());
  const std::array<Corner, 2> in = extents(input), out = extents(output);
  double size = 0.0;
  for (size_t i = 0; i < 3; ++i)
    size = std::max(size, in[1][i] - in[0][i]);
  const double tol = 1e-5 * size;
  EXPECT_TRUE(near(in[0], out[0], tol) && near(in[1], out[1], tol))
      << "extents (" << out[0][0] << " " << out[0][1] << " " << out[0][2] << ")-(" << out[1][0] << " " << out[1][1]
      << " " << out[1][2] << "), wanted (" << in[0][0] << " " << in[0][1] << " " << in[0][2] << ")-(" << in[1][0]
      << " " << in[1][1] << " " << in[1][2] << ")";
  std::vector<bool> used(input.size(), false);
  size_t unmatched = 0;
  for (const Triangle& t : output)
  {
    size_t i = 0;
    while (i < input.size() && (used[i] || !sameCorners(t, input[i], tol)))
      ++i;
    if (i == input.size())
      ++unmatched;
    else
      used[i] = true;
  }
  EXPECT_EQ(unmatched, 0u) << "triangles of the output found nowhere in the input";
}

// A count of the summary "assimp info" (Debian's assimp-utils) reads without
// post-processing ("Faces", "Nodes", "Meshes"); -1 when it did not run or answer.
int assimpInfoCount(const QString& path, const QString& what, QString& output)
{
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("assimp"));
  if (tool.isEmpty())
  {
    output = QStringLiteral("assimp info is not installed; install it with scripts/install-deps");
    return -1;
  }
  QProcess process;
  process.start(tool, {QStringLiteral("info"), path, QStringLiteral("-r")});
  if (!process.waitForFinished(120000) || process.exitCode() != 0)
    return -1;
  output = QString::fromUtf8(process.readAllStandardOutput());
  const QRegularExpressionMatch count =
      QRegularExpression(QStringLiteral("(?:^|\\n)%1:\\s*(\\d+)").arg(what)).match(output);
  return count.hasMatch() ? count.captured(1).toInt() : -1;
}
int assimpInfoFaces(const QString& path, QString& output) { return assimpInfoCount(path, "Faces", output); }

// Every file and folder below a folder, relative to it, sorted.
QStringList filesBelow(const QString& folder)
{
  return kvn::testing::entriesBelow(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

// An irregular closed solid of eight corners and twelve triangles; the
// corner (1, 2, 3) among them.
const float kCorners[8][3] = {{1, 2, 3},   {3, 2, 3},   {3, 2.5f, 3},   {1, 2.5f, 3},
                              {1.5f, 2, 6}, {3, 2, 5.5f}, {3, 2.5f, 5}, {1, 2.75f, 6.5f}};
const unsigned short kTriangles[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
// A tetrahedron.
const float kTetraCorners[4][3] = {{0, 0, 0}, {2, 0, 0}, {0, 1.5f, 0}, {0.5f, 0.5f, 2}};
const unsigned short kTetraTriangles[4][3] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};

QString writeSolidObj(const QString& path)
{
  QByteArray obj = "o solid\n";
  for (const auto& c : kCorners)
    obj += "v " + QByteArray::number(c[0]) + ' ' + QByteArray::number(c[1]) + ' ' + QByteArray::number(c[2]) + '\n';
  for (const auto& t : kTriangles)
    obj += "f " + QByteArray::number(t[0] + 1) + ' ' + QByteArray::number(t[1] + 1) + ' ' +
           QByteArray::number(t[2] + 1) + '\n';
  return kvn::testing::writeFile(path, obj);
}

// A glTF of the solid (mesh 0) and the tetrahedron (mesh 1), its data in the
// file; nodes: the glTF "nodes" array, scene: the root nodes' indices.
QString writeGltf(const QString& path, const QByteArray& nodes, const QByteArray& scene)
{
  QByteArray data;
  auto put = [&data](const void* bytes, int size) { data.append(static_cast<const char*>(bytes), size); };
  put(kCorners, sizeof(kCorners));
  put(kTriangles, sizeof(kTriangles));
  put(kTetraCorners, sizeof(kTetraCorners));
  put(kTetraTriangles, sizeof(kTetraTriangles));
  const int a = int(sizeof(kCorners)), b = a + int(sizeof(kTriangles)), c = b + int(sizeof(kTetraCorners));
  const QByteArray json = QStringLiteral(R"({
  "asset": {"version": "2.0"},
  "scene": 0, "scenes": [{"nodes": %1}],
  "nodes": %2,
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]},
             {"primitives": [{"attributes": {"POSITION": 2}, "indices": 3}]}],
  "buffers": [{"byteLength": %3, "uri": "data:application/octet-stream;base64,%4"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": %5},
                  {"buffer": 0, "byteOffset": %5, "byteLength": %6},
                  {"buffer": 0, "byteOffset": %7, "byteLength": %8},
                  {"buffer": 0, "byteOffset": %9, "byteLength": %10}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 8, "type": "VEC3", "min": [1, 2, 3], "max": [3, 2.75, 6.5]},
                {"bufferView": 1, "componentType": 5123, "count": 36, "type": "SCALAR"},
                {"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC3", "min": [0, 0, 0], "max": [2, 1.5, 2]},
                {"bufferView": 3, "componentType": 5123, "count": 12, "type": "SCALAR"}]
})")
                             .arg(QString::fromUtf8(scene), QString::fromUtf8(nodes))
                             .arg(data.size())
                             .arg(QString::fromLatin1(data.toBase64()))
                             .arg(a)
                             .arg(b - a)
                             .arg(b)
                             .arg(c - b)
                             .arg(c)
                             .arg(data.size() - c)
                             .toUtf8();
  return kvn::testing::writeFile(path, json);
}

// The scene through the library's own writer, as the fixture in another format.
QString writeVia(const QString& source, const char* formatId, const QString& path)
{
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(source.toStdString(), 0);
  if (!scene)
    return QString();
  Assimp::Exporter exporter;
  return exporter.Export(scene, formatId, path.toStdString()) == AI_SUCCESS ? path : QString();
}

// The instances: turned by a quarter and less, scaled unevenly, mirrored,
// turned under an uneven scale (skewed), nested, and a second mesh twice.
const char* const kInstances = R"([
  {"mesh": 0, "translation": [10, 0, 0], "rotation": [0.0691723, 0.1383446, 0.2075169, 0.9659258]},
  {"mesh": 0, "translation": [0, 5, 0], "scale": [1, 2, 0.5]},
  {"mesh": 0, "translation": [0, 0, -8], "scale": [-1, 1, 1]},
  {"scale": [3, 1, 1], "translation": [-6, 1, 2], "children": [4, 5]},
  {"mesh": 0, "rotation": [0, 0, 0.3826834, 0.9238795]},
  {"translation": [0, 3, 0], "rotation": [0.5, 0.5, 0.5, 0.5], "children": [6]},
  {"mesh": 1, "translation": [1, 0, 0]},
  {"mesh": 1, "translation": [2, -4, 1], "rotation": [0.7071068, 0, 0, 0.7071068]}
])";

struct Fixture
{
  const char* name;
  QString input;
  size_t triangles;
  // Stored in glTF, where the copies of an entity share its mesh.
  size_t gltfStored;
};

// The fixtures: one mesh and the instanced scene, each as glTF, OBJ and COLLADA.
std::vector<Fixture> fixtures()
{
  const QString single = writeGltf(home("in/single.gltf"), R"([{"mesh": 0}])", "[0]");
  const QString placed = writeGltf(home("in/placed.gltf"), kInstances, "[0, 1, 2, 3, 7]");
  // The nested instance is an entity of its own: three meshes of the placed
  // scene, the OBJ file's copies all apart.
  return {{"one mesh, glTF", single, 12, 12},
          {"one mesh, OBJ", writeSolidObj(home("in/solid.obj")), 12, 12},
          {"one mesh, COLLADA", writeVia(single, "collada", home("in/single.dae")), 12, 12},
          {"instances, glTF", placed, 4 * 12 + 2 * 4, 2 * 12 + 4},
          {"instances, OBJ", writeVia(placed, "obj", home("in/placed.obj")), 4 * 12 + 2 * 4, 4 * 12 + 2 * 4},
          {"instances, COLLADA", writeVia(placed, "collada", home("in/placed.dae")), 4 * 12 + 2 * 4, 2 * 12 + 4}};
}

} // namespace

TEST(ModelRoundTrip, TrianglesComeBackWhereTheyWereInEveryFormat)
{
  for (const Fixture& fixture : fixtures())
  {
    SCOPED_TRACE(fixture.name);
    ASSERT_FALSE(fixture.input.isEmpty());
    const std::vector<Triangle> input = placedTriangles(fixture.input);
    ASSERT_EQ(input.size(), fixture.triangles);
    const struct
    {
      const char* suffix;
      QStringList files;
    } outputs[] = {{"gltf", {"model.bin", "model.gltf"}},
                   {"glb", {"model.glb"}},
                   {"obj", {"model.mtl", "model.obj"}},
                   {"dae", {"model.dae"}}};
    for (const auto& output : outputs)
    {
      SCOPED_TRACE(output.suffix);
      const QString folder = home("out");
      QDir(folder).removeRecursively();
      QDir().mkpath(folder);
      const QString written = folder + "/model." + output.suffix;
      QString errors;
      ASSERT_EQ(convert({fixture.input, written}, errors), 0) << errors.toStdString();
      EXPECT_EQ(filesBelow(folder), output.files) << "no textures, no textures folder";
      expectSameTriangles(input, placedTriangles(written));

      QString info;
      const bool gltf = QLatin1String(output.suffix).startsWith(QLatin1String("gl"));
      EXPECT_EQ(assimpInfoFaces(written, info), int(gltf ? fixture.gltfStored : fixture.triangles))
          << info.toStdString();
      if (gltf)
      {
        const kvn::testing::OutsideCheck check = kvn::testing::kvnGltfCheck(written);
        ASSERT_TRUE(check.available) << check.skipMessage.toStdString();
        EXPECT_TRUE(check.ok) << check.error.toStdString();
        EXPECT_EQ(check.json.value("numErrors").toInt(-1), 0) << QJsonDocument(check.json).toJson().toStdString();
      }
    }
  }
}

namespace {

// The texture coordinate the import projects a corner of a face without
// coordinates to, in the file's Y-up frame (the drawing's (x, -z, y)), as
// the export writes it (v flipped).
std::array<double, 2> projected(const aiVector3D& p, const aiVector3D& n)
{
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  double u, v;
  if (ax > az && ax > ay)  // along the drawing's x
    u = n.x < 0 ? p.z : -p.z, v = -p.y;
  else if (az > ay)  // along the drawing's y
    u = n.z > 0 ? p.x : -p.x, v = -p.y;
  else  // along the drawing's z
    u = p.x, v = n.y < 0 ? -p.z : p.z;
  return {u, 1.0 - v};
}

} // namespace

TEST(ModelRoundTrip, ACubeWithoutNormalsKeepsItsEdgesAndGetsProjectedTextureCoordinates)
{
  // Eight corners and six quadrilaterals, nothing else.
  const QString cube = kvn::testing::writeFile(home("in/cube.obj"),
                                               "v 0 0 0\nv 2 0 0\nv 2 1 0\nv 0 1 0\nv 0 0 3\nv 2 0 3\nv 2 1 3\nv 0 1 3\n"
                                               "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n");
  for (const char* suffix : {"obj", "gltf"})
  {
    SCOPED_TRACE(suffix);
    const QString written = home(QStringLiteral("out/cube.") + suffix);
    QDir().mkpath(home("out"));
    QString errors;
    ASSERT_EQ(convert({cube, written}, errors), 0) << errors.toStdString();
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(written.toStdString(), 0);
    ASSERT_TRUE(scene != nullptr) << importer.GetErrorString();
    unsigned triangles = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
    {
      const aiMesh* mesh = scene->mMeshes[m];
      ASSERT_TRUE(mesh->HasNormals() && mesh->HasTextureCoords(0));
      for (unsigned f = 0; f < mesh->mNumFaces; ++f, ++triangles)
      {
        const unsigned* corner = mesh->mFaces[f].mIndices;
        const aiVector3D* v = mesh->mVertices;
        const aiVector3D face = ((v[corner[1]] - v[corner[0]]) ^ (v[corner[2]] - v[corner[0]])).Normalize();
        for (int c = 0; c < 3; ++c)
        {
          // The face's own normal at every corner: no edge of the cube is smoothed.
          EXPECT_NEAR(std::fabs(mesh->mNormals[corner[c]] * face), 1.0, 1e-6);
          const std::array<double, 2> uv = projected(v[corner[c]], face);
          const aiVector3D& t = mesh->mTextureCoords[0][corner[c]];
          EXPECT_NEAR(t.x, uv[0], 1e-6);
          EXPECT_NEAR(t.y, uv[1], 1e-6);
        }
      }
    }
    EXPECT_EQ(triangles, 12u);
  }
}

namespace {

// A DXF drawing of a block of one square face placed copies times, in rows
// of side copies two units apart.
QString writePlacedFaces(const QString& path, int copies, int side)
{
  QByteArray dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
                   "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nTILE\n70\n0\n10\n0\n20\n0\n30\n0\n3\nTILE\n"
                   "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n"
                   "13\n0\n23\n1\n33\n0\n0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < copies; ++i)
    dxf += QStringLiteral("0\nINSERT\n8\n0\n2\nTILE\n10\n%1\n20\n%2\n30\n0\n")
               .arg(2 * (i % side))
               .arg(2 * (i / side))
               .toLatin1();
  return kvn::testing::writeFile(path, dxf + "0\nENDSEC\n0\nEOF\n");
}

} // namespace

TEST(ModelRoundTrip, PlacedCopiesOfABlockBecomeNodesSharingOneMeshInGltf)
{
  const int copies = 2000, side = 50;
  const QString drawing = writePlacedFaces(home("in/tiles.dxf"), copies, side);
  for (const char* suffix : {"glb", "gltf"})
  {
    SCOPED_TRACE(suffix);
    const QString written = home(QStringLiteral("out/tiles.") + suffix);
    QDir().mkpath(home("out"));
    QString errors;
    ASSERT_EQ(convert({drawing, written}, errors), 0) << errors.toStdString();
    QString info;
    EXPECT_EQ(assimpInfoCount(written, "Nodes", info), copies + 1) << info.toStdString();
    EXPECT_EQ(assimpInfoCount(written, "Meshes", info), 1) << info.toStdString();
    EXPECT_EQ(assimpInfoCount(written, "Faces", info), 2) << info.toStdString();
    const kvn::testing::OutsideCheck check = kvn::testing::kvnGltfCheck(written);
    ASSERT_TRUE(check.available) << check.skipMessage.toStdString();
    EXPECT_TRUE(check.ok) << check.error.toStdString();
    EXPECT_EQ(check.json.value("numErrors").toInt(-1), 0) << QJsonDocument(check.json).toJson().toStdString();
    // Every copy's two triangles where it was placed: x over the rows, the drawing's y as -z,
    // in metres (a file without a unit is read in millimetres).
    const std::vector<Triangle> placed = placedTriangles(written);
    ASSERT_EQ(placed.size(), size_t(2 * copies));
    const std::array<Corner, 2> box = extents(placed);
    const double m = 0.001;
    EXPECT_NEAR(box[0][0], 0.0, 1e-6);
    EXPECT_NEAR(box[1][0], m * (2.0 * (side - 1) + 1.0), 1e-6);
    EXPECT_NEAR(box[0][2], -m * (2.0 * (copies / side - 1) + 1.0), 1e-6);
    EXPECT_NEAR(box[1][2], 0.0, 1e-6);
  }
}

namespace {

// Blocks that each insert the next twice, the second copy one unit further,
// over `levels` levels down to one square face: 2^levels copies at
// levels + 1 places (a file of a few kilobytes).
QString writeFanOut(const QString& path, int levels)
{
  const auto block = [](int i, const QByteArray& body) {
    const QByteArray name = "B" + QByteArray::number(i);
    return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n" + name + "\n" + body +
           "0\nENDBLK\n8\n0\n";
  };
  const auto insert = [](int i, int x) {
    return "0\nINSERT\n8\n0\n2\nB" + QByteArray::number(i) + "\n10\n" + QByteArray::number(x) + "\n20\n0\n30\n0\n";
  };
  QByteArray dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n";
  for (int i = 0; i < levels; ++i)
    dxf += block(i, insert(i + 1, 0) + insert(i + 1, 1));
  dxf += block(levels, "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n"
                       "13\n0\n23\n1\n33\n0\n");
  dxf += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + insert(0, 0) + "0\nENDSEC\n0\nEOF\n";
  return kvn::testing::writeFile(path, dxf);
}

} // namespace

// The fan-out of forty levels exports whole, as the program shows it: the
// face at each of its 41 places, once, and no word of a part.
TEST(ModelRoundTrip, BlocksPlacedAgainWhereTheyWereExportWhole)
{
  const int levels = 40;
  const QString drawing = writeFanOut(home("in/fanout.dxf"), levels);
  for (const char* suffix : {"obj", "glb"})
  {
    SCOPED_TRACE(suffix);
    const QString written = home(QStringLiteral("out/fanout.") + suffix);
    QDir().mkpath(home("out"));
    const kvnConverterRunResult run = kvnConverterRun({drawing, written});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE((run.out + run.err).contains(QStringLiteral("drawn in part"))) << run.err.toStdString();
    QString info;
    EXPECT_EQ(assimpInfoFaces(written, info), std::string(suffix) == "glb" ? 2 : 2 * (levels + 1))
        << info.toStdString();
    if (std::string(suffix) == "glb")
    {
      const kvn::testing::OutsideCheck check = kvn::testing::kvnGltfCheck(written);
      ASSERT_TRUE(check.available) << check.skipMessage.toStdString();
      EXPECT_TRUE(check.ok) << check.error.toStdString();
      EXPECT_EQ(check.json.value("numErrors").toInt(-1), 0) << QJsonDocument(check.json).toJson().toStdString();
    }
    const std::vector<Triangle> placed = placedTriangles(written);
    ASSERT_EQ(placed.size(), size_t(2 * (levels + 1)));
    const std::array<Corner, 2> box = extents(placed);
    // glTF in metres; the file without a unit is read in millimetres.
    const double unit = std::string(suffix) == "glb" ? 0.001 : 1.0;
    EXPECT_NEAR(box[0][0], 0.0, 1e-6);
    EXPECT_NEAR(box[1][0], unit * (levels + 1.0), 1e-6);
  }
}
