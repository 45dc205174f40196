/*
 * Checks the two steps from OBJ text to a renderer shape. The first test gives text straight to
 * readObjMeshText and compares every array of the result; the second writes small files, imports
 * them with importObjMesh into a live context and scene and looks at what comes back. Between them
 * they fix who refuses what: a negative index passes through the parser, but the import returns
 * null for it.
 */
#include "kvnObjMeshReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
struct LineCase
{
  const char* what;
  const char* text;
  // Flat arrays: three floats to a position or normal, two to a texture coordinate, so the third
  // number of a vt line is dropped.
  std::vector<float> positions, normals, texcoords;
  // Zero-based, while the text counts from one: "1/2/3" gives position 0, texture 1, normal 2.
  // Mind the order when adding rows: normals come before texcoords above, but texture indices
  // before normal indices here.
  std::vector<int> positionIndices, texcoordIndices, normalIndices;
  size_t faces;
};
} // namespace

TEST(kvnObjMeshReader, LineRules)
{
  // Several rows put a valid line after the bad one, so a parser that merely skipped the bad line
  // would fail them. A negative index is lowered by one like the others, -1 to -2, not counted
  // back from the end.
  const std::vector<LineCase> cases = {
    {"positions", "v 1 2 3\nv -1.5 2.5e1 +3\n", {1, 2, 3, -1.5f, 25, 3}, {}, {}, {}, {}, {}, 0},
    {"normal", "vn 0 0 1\n", {}, {0, 0, 1}, {}, {}, {}, {}, 0},
    {"texture with three numbers", "vt 0.5 0.25 0\n", {}, {}, {0.5f, 0.25f}, {}, {}, {}, 0},
    {"texture with two numbers ends the reading", "vt 0.5 0.25\nv 1 1 1\n", {}, {}, {}, {}, {}, {}, 0},
    {"face", "f 1/1/1 2/2/2 3/3/3\n", {}, {}, {}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, 1},
    {"face of position, texture, normal", "f 1/2/3 4/5/6 7/8/9\n", {}, {}, {}, {0, 3, 6}, {1, 4, 7}, {2, 5, 8}, 1},
    {"face without texture ends the reading", "f 1//1 2//2 3//3\nv 1 1 1\n", {}, {}, {}, {}, {}, {}, 0},
    {"quad adds its first triangle", "f 1/1/1 2/2/2 3/3/3 4/4/4\n", {}, {}, {}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, 1},
    {"comments and one-character lines", "# v 9 9 9\nv\n \nv 1 2 3\n", {1, 2, 3}, {}, {}, {}, {}, {}, 0},
    {"tab after v is no position line", "v\t1 2 3\nv 4 5 6\n", {4, 5, 6}, {}, {}, {}, {}, {}, 0},
    {"tabs between numbers", "v 1\t2 \t3\n", {1, 2, 3}, {}, {}, {}, {}, {}, 0},
    {"carriage returns", "v 1 2 3\r\nvt 0 1 0\r\nf 1/1/1 1/1/1 1/1/1\r\n", {1, 2, 3}, {}, {0, 1}, {0, 0, 0}, {0, 0, 0},
     {0, 0, 0}, 1},
    {"malformed position keeps what came before", "v 1 2 3\nv 1 x 3\nv 7 8 9\n", {1, 2, 3}, {}, {}, {}, {}, {}, 0},
    {"other statements are ignored", "o ball\ng a\ns 1\nusemtl m\nv 1 2 3\n", {1, 2, 3}, {}, {}, {}, {}, {}, 0},
    {"empty file", "", {}, {}, {}, {}, {}, {}, 0},
    {"no line feed at the end", "v 1 2 3", {1, 2, 3}, {}, {}, {}, {}, {}, 0},
    {"non-finite numbers end the reading", "v 1 2 3\nv nan 0 0\n", {1, 2, 3}, {}, {}, {}, {}, {}, 0},
    {"negative index", "f -1/1/1 2/2/2 3/3/3\n", {}, {}, {}, {-2, 1, 2}, {0, 1, 2}, {0, 1, 2}, 1},
  };
  for (const LineCase& c : cases)
  {
    const kvnObjMeshData mesh = readObjMeshText(QByteArray(c.text));
    EXPECT_EQ(c.positions, mesh.positions) << c.what;
    EXPECT_EQ(c.normals, mesh.normals) << c.what;
    EXPECT_EQ(c.texcoords, mesh.texcoords) << c.what;
    EXPECT_EQ(c.positionIndices, mesh.positionIndices) << c.what;
    EXPECT_EQ(c.texcoordIndices, mesh.texcoordIndices) << c.what;
    EXPECT_EQ(c.normalIndices, mesh.normalIndices) << c.what;
    // Only the number of faces is compared: a quad counts as one face with three indices.
    EXPECT_EQ(c.faces, mesh.faceSizes.size()) << c.what;
  }
}

TEST(kvnObjMeshReader, MakesAShapeOnlyFromIndicesInRange)
{
  const int plugin = pvrRegisterPlugin(kPvrPluginName);
  pvr_context context = nullptr;
  ASSERT_EQ(PVR_SUCCESS, pvrCreateContext(kPvrApiVersion, &plugin, 1, 1, nullptr, nullptr, &context));
  pvr_scene scene = nullptr;
  ASSERT_EQ(PVR_SUCCESS, pvrContextCreateScene(context, &scene));
  QTemporaryDir dir;
  // The QFile is closed as the lambda ends, so the text is on disk before the import opens the
  // path.
  const auto write = [&dir](const char* name, const char* text) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return dir.filePath(name).toUtf8();
  };
  const QByteArray good = write("good.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n");
  const QByteArray outOfRange = write("range.obj", "v 0 0 0\nv 1 0 0\nvt 0 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n");
  const QByteArray negative = write("negative.obj", "v 0 0 0\nvt 0 0 0\nvn 0 0 1\nf -1/1/1 1/1/1 1/1/1\n");
  // The positions are in range here; only texture 2 of 1 can make the import fail.
  const QByteArray texture = write("texture.obj", "v 0 0 0\nvt 0 0 0\nvn 0 0 1\nf 1/2/1 1/1/1 1/1/1\n");
  const QByteArray empty = write("empty.obj", "");

  pvr_shape shape = importObjMesh(good, scene, context);
  ASSERT_NE(nullptr, shape);
  size_t triangles = 0;
  EXPECT_EQ(PVR_SUCCESS, pvrMeshGetTriangleCount(shape, &triangles));
  EXPECT_EQ(1u, triangles);
  // Attached: detaching it succeeds once.
  EXPECT_EQ(PVR_SUCCESS, pvrSceneDetachShape(scene, shape));
  pvrObjectDelete(shape);
  for (const QByteArray& bad : {outOfRange, negative, texture})
    EXPECT_EQ(nullptr, importObjMesh(bad, scene, context)) << bad.constData();
  EXPECT_EQ(nullptr, importObjMesh(dir.filePath("missing.obj").toUtf8(), scene, context));
  // An empty file is no failure but a shape without triangles. With a null scene there is nothing
  // to detach it from before it is deleted.
  shape = importObjMesh(empty, nullptr, context);
  ASSERT_NE(nullptr, shape);
  EXPECT_EQ(PVR_SUCCESS, pvrMeshGetTriangleCount(shape, &triangles));
  EXPECT_EQ(0u, triangles);
  pvrObjectDelete(shape);
  pvrObjectDelete(scene);
  pvrObjectDelete(context);
}
