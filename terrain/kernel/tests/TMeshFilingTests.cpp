/*
 * Stores meshes and reads them back in two forms: the tagged filer record of the builder and the
 * binary exchange file, which also carries a name, polylines and a boundary. Each form gets a
 * round trip starting from smallMesh and a set of damaged inputs made by hand, through record for
 * the filer and Bytes for the file. A refused read must return false and leave the builder empty,
 * so those tests fill their targets beforehand. The exchange file tests pass their data through a
 * file in the current test home.
 */
#include "TMeshBuilder.h"

#include "kvnTestSupport.h"

#include "OdDbTaggedFiler.h"

#include <QDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

OdGePoint3d P(double x, double y, double z = 0.0) { return OdGePoint3d(x, y, z); }

// A strip of triangles (1,2,3), (2,3,4), (3,4,5) over five vertices. Most fields vary with the
// index, so swapped or shifted values show up in a comparison. The smallest x is 10 and the
// smallest y is 20, which the origin checks rely on.
void smallMesh(TMeshBuilder& b)
{
  for (int i = 0; i < 5; ++i) {
    TMeshVertex v;
    v.x = 10 + i;
    v.y = 20 + i * i;
    v.z = 30 - i;
    v.nx = 0.1 * i;
    v.ny = 0.2;
    v.nz = 0.3;
    v.u = i;
    v.v = -i;
    v.w = 0.5;
    b.appendVertexRecord(v);
  }
  for (int k = 0; k < 3; ++k) {
    TMeshTriangle t;
    t.a = 1 + k;
    t.b = 2 + k;
    t.c = 3 + k;
    // Only the middle triangle is hidden, so flags that are lost or moved by one place are
    // noticed.
    t.visible = k == 1 ? 0 : 1;
    b.appendTriangle(t);
  }
  b.buildEdges();
}

void expectSameMesh(const TMeshBuilder& a, const TMeshBuilder& b, bool flags = true)
{
  ASSERT_EQ(a.vertexCount(), b.vertexCount());
  for (int i = 1; i <= a.vertexCount(); ++i) {
    const TMeshVertex& p = a.vertex(i);
    const TMeshVertex& q = b.vertex(i);
    // A comparison of bytes, stricter than ==, since 0.0 and -0.0 differ. It relies on the nine
    // doubles standing first in the vertex without gaps.
    EXPECT_EQ(std::memcmp(&p, &q, 9 * sizeof(double)), 0) << "vertex " << i;
  }
  ASSERT_EQ(a.triangleCount(), b.triangleCount());
  for (int k = 1; k <= a.triangleCount(); ++k) {
    EXPECT_EQ(a.triangle(k).a, b.triangle(k).a);
    EXPECT_EQ(a.triangle(k).b, b.triangle(k).b);
    EXPECT_EQ(a.triangle(k).c, b.triangle(k).c);
    if (flags) {
      EXPECT_EQ(a.triangle(k).visible, b.triangle(k).visible) << "triangle " << k;
    }
  }
}

TEST(TMeshFiling, BuilderRoundTrip)
{
  TMeshBuilder a;
  smallMesh(a);
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  a.dwgOutFields(filer.get());
  // Reading starts where the filer stands, which after writing is the end.
  filer->rewind();
  TMeshBuilder b;
  ASSERT_TRUE(b.dwgInFields(filer.get()));
  expectSameMesh(a, b);
  ASSERT_EQ(b.edgeCount(), a.edgeCount());
  for (int e = 1; e <= a.edgeCount(); ++e) {
    EXPECT_EQ(a.edge(e).a, b.edge(e).a);
    EXPECT_EQ(a.edge(e).b, b.edge(e).b);
  }
  // Reader and writer must agree on the length of the record: a field written but not read would
  // leave data behind.
  EXPECT_TRUE(filer->atEnd());
}

// A builder record written by hand: version, vertices, triangles, edges.
OdSmartPtr<OdDbTaggedFiler> record(int version, int vertices, int vertexData, std::vector<std::array<int, 3>> tris,
                                   std::vector<std::array<int, 2>> edges, int triangleCount = std::numeric_limits<int>::min())
{
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  f->wrInt32(version);
  f->wrInt32(vertices);
  // Follows vertexData and not the announced count, so a record can promise 1000 vertices and hold
  // three.
  for (int i = 0; i < vertexData; ++i)
    for (int k = 0; k < 9; ++k)
      f->wrDouble(i + k);
  // The smallest int stands for "not given", because a negative count such as -5 is itself a case
  // to write.
  f->wrInt32(triangleCount != std::numeric_limits<int>::min() ? triangleCount : static_cast<int>(tris.size()));
  for (const auto& t : tris) {
    f->wrInt32(t[0]);
    f->wrInt32(t[1]);
    f->wrInt32(t[2]);
    // Version 1 has no flag field. The flag written for later versions is false, so a visible
    // triangle in the version 1 test can only come from the reader's own default.
    if (version > 1)
      f->wrBool(false);
  }
  f->wrInt32(static_cast<int>(edges.size()));
  for (const auto& e : edges) {
    f->wrInt32(e[0]);
    f->wrInt32(e[1]);
  }
  f->rewind();
  return f;
}

TEST(TMeshFiling, VersionOneReadsEveryTriangleVisible)
{
  auto f = record(1, 3, 3, {{1, 2, 3}}, {{1, 2}});
  TMeshBuilder b;
  ASSERT_TRUE(b.dwgInFields(f.get()));
  EXPECT_EQ(b.triangleFlag(1), 1);
  EXPECT_EQ(b.edgeCount(), 1);
}

TEST(TMeshFiling, DamagedBuilderRecordsLeaveTheBuilderEmpty)
{
  struct Case { const char* name; OdSmartPtr<OdDbTaggedFiler> filer; };
  const Case cases[] = {
      {"unknown version", record(3, 3, 3, {{1, 2, 3}}, {})},
      {"negative vertex count", record(2, -1, 0, {}, {})},
      {"vertex count above the data", record(2, 1000, 3, {{1, 2, 3}}, {})},
      {"vertex count above capacity", record(2, 5000001, 0, {}, {})},
      {"triangle index outside", record(2, 3, 3, {{1, 2, 4}}, {})},
      {"triangle index zero", record(2, 3, 3, {{0, 2, 3}}, {})},
      {"negative triangle count", record(2, 3, 3, {}, {}, -5)},
      {"triangle count above the data", record(2, 3, 3, {{1, 2, 3}}, {}, 7)},
      {"edge index outside", record(2, 3, 3, {{1, 2, 3}}, {{1, 9}})},
  };
  for (const Case& c : cases) {
    TMeshBuilder b;
    // Filled first: a failed read must also clear what the builder held before.
    smallMesh(b);
    EXPECT_FALSE(b.dwgInFields(c.filer.get())) << c.name;
    EXPECT_EQ(b.vertexCount(), 0) << c.name;
    EXPECT_EQ(b.triangleCount(), 0) << c.name;
    EXPECT_EQ(b.edgeCount(), 0) << c.name;
    // The failure has to show on the filer too, for callers that look at its status and not at the
    // return value.
    EXPECT_NE(c.filer->filerStatus(), eOk) << c.name;
  }
}

QString tempPath(const char* name)
{
  return QDir(kvn::testing::currentHome()->path()).filePath(name);
}

// Exchange files written by hand.
struct Bytes
{
  QByteArray data;
  Bytes& raw(std::initializer_list<unsigned char> b)
  {
    for (unsigned char c : b)
      data.append(static_cast<char>(c));
    return *this;
  }
  // Stored with the low byte first, whatever the byte order of the machine running the test.
  Bytes& i32(qint32 v)
  {
    unsigned char b[4];
    qToLittleEndian(v, b);
    data.append(reinterpret_cast<const char*>(b), 4);
    return *this;
  }
  // Copies the bit pattern without any arithmetic, so a NaN reaches the file as a NaN.
  Bytes& f64(double v)
  {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    unsigned char b[8];
    qToLittleEndian(bits, b);
    data.append(reinterpret_cast<const char*>(b), 8);
    return *this;
  }
  Bytes& magic() { return raw({0xEE, 0xFF, 0x00, 0x11, 0x53, 0x46, 0x46}); }
  // Nine doubles, 72 bytes: the position, then six zeros for the remaining fields.
  Bytes& vertex(double x, double y, double z)
  {
    f64(x).f64(y).f64(z);
    for (int i = 0; i < 6; ++i)
      f64(0);
    return *this;
  }
};

// A complete valid file of 348 bytes. The sections follow in a fixed order: magic, version, name,
// vertices, triangles, polylines, boundary, each list led by its count.
Bytes goodFile()
{
  Bytes b;
  // The name length counts units of two bytes, so 2 is followed by four bytes. The high byte 0x01
  // of the first unit must not reach the name.
  b.magic().i32(1).i32(2).raw({'A', 0x01, 'b', 0x00});
  b.i32(3).vertex(100, 200, 5).vertex(110, 200, 6).vertex(100, 210, 7);
  b.i32(1).i32(1).i32(2).i32(3);
  // A polyline has a byte for closed, a point count and x, y, z for each point; the boundary after
  // it has only x and y.
  b.i32(1).raw({1}).i32(2).f64(101).f64(201).f64(8).f64(102).f64(202).f64(9);
  b.i32(2).f64(100).f64(200).f64(110).f64(210);
  return b;
}

TEST(TMeshFiling, ExchangeFileReadsWithItsOrigin)
{
  const QString path = tempPath("site.sff");
  kvn::testing::writeFile(path, goodFile().data);
  TMeshBuilder b;
  TPolylineManager lines;
  TPolyline boundary;
  std::string name;
  // A zero origin means none is set yet. The read then takes the smallest coordinates, (100, 200,
  // 5), and subtracts them: vertex 2 gets x = 110 - 100 = 10, vertex 3 gets z = 7 - 5 = 2.
  OdGePoint3d origin(0, 0, 0);
  ASSERT_TRUE(b.readSurroundFile(origin, path.toStdWString(), name, lines, boundary)) << b.lastError();
  EXPECT_EQ(name, "Ab") << "each unit's low byte";
  EXPECT_EQ(origin.x, 100);
  EXPECT_EQ(origin.y, 200);
  EXPECT_EQ(origin.z, 5);
  ASSERT_EQ(b.vertexCount(), 3);
  EXPECT_EQ(b.vertex(2).x, 10);
  EXPECT_EQ(b.vertex(3).z, 2);
  ASSERT_EQ(b.triangleCount(), 1);
  EXPECT_EQ(b.triangleFlag(1), 1);
  ASSERT_EQ(lines.count(), 1);
  EXPECT_TRUE(lines.first()->isClosed());
  EXPECT_EQ(lines.first()->lastVertex()->getPoint().z, 4);
  ASSERT_EQ(boundary.vertexCount(), 2);
  EXPECT_TRUE(boundary.isClosed());
  EXPECT_EQ(boundary.lastVertex()->getPoint().x, 10);
  // The file has no height for the boundary, and the origin's 5 must not be subtracted from the 0
  // put in its place.
  EXPECT_EQ(boundary.lastVertex()->getPoint().z, 0);

  // A second import keeps the origin of the first.
  OdGePoint3d kept(50, 50, 0);
  ASSERT_TRUE(b.readSurroundFile(kept, path.toStdWString(), name, lines, boundary));
  EXPECT_EQ(b.vertex(1).x, 50);
  EXPECT_EQ(kept.x, 50);
  // The same manager was passed twice, so one line means that the second read replaced the first
  // one's content.
  EXPECT_EQ(lines.count(), 1);
}

TEST(TMeshFiling, ExchangeFileRoundTrip)
{
  TMeshBuilder a;
  smallMesh(a);
  TPolylineManager lines;
  TPolyline* l = lines.addNew();
  l->appendPoint(P(1, 2, 3));
  l->appendPoint(P(4, 5, 6));
  TPolyline boundary;
  boundary.appendPoint(P(7, 8, 0));
  const QString path = tempPath("round.sff");
  ASSERT_TRUE(a.writeSurroundFile(path.toStdWString(), "terrain", &lines, &boundary));
  TMeshBuilder b;
  TPolylineManager lines2;
  TPolyline boundary2;
  std::string name;
  OdGePoint3d origin(1e-12, 0, 0); // within 1e-10 of zero: the file's minimum corner becomes the origin
  ASSERT_TRUE(b.readSurroundFile(origin, path.toStdWString(), name, lines2, boundary2));
  // The corner comes from the mesh vertices alone: the polyline starts at x = 1 and the boundary
  // at x = 7, yet the origin is 10.
  EXPECT_EQ(origin.x, 10);
  // Read again with the origin the first read found: the same positions.
  TMeshBuilder c;
  ASSERT_TRUE(c.readSurroundFile(origin, path.toStdWString(), name, lines2, boundary2));
  expectSameMesh(b, c, false);
  EXPECT_EQ(name, "terrain");
  ASSERT_EQ(b.vertexCount(), a.vertexCount());
  for (int i = 1; i <= a.vertexCount(); ++i) {
    // The coordinates are small whole numbers, so subtracting the origin and adding it back loses
    // nothing. The other vertex fields are not shifted.
    EXPECT_EQ(b.vertex(i).x + origin.x, a.vertex(i).x);
    EXPECT_EQ(b.vertex(i).nx, a.vertex(i).nx);
    EXPECT_EQ(b.vertex(i).v, a.vertex(i).v);
  }
  ASSERT_EQ(lines2.count(), 1);
  EXPECT_EQ(lines2.first()->vertexCount(), 2);
}

TEST(TMeshFiling, BrokenExchangeFilesAreRefusedWithNothingLeft)
{
  auto truncated = [](int cut) {
    Bytes b = goodFile();
    b.data.chop(cut);
    return b;
  };
  struct Case { const char* name; Bytes bytes; };
  std::vector<Case> cases;
  for (int i = 0; i < 7; ++i) {
    Bytes b = goodFile();
    // Flipping one bit always gives a different byte, so each of the seven positions is tested
    // alone in an otherwise valid file.
    b.data[i] = static_cast<char>(b.data[i] ^ 0x20);
    cases.push_back({"magic byte changed", b});
  }
  // The five zeros are empty name, vertex, triangle, polyline and boundary sections, which leaves
  // the version as the only reason to refuse.
  cases.push_back({"version 2", Bytes().magic().i32(2).i32(0).i32(0).i32(0).i32(0).i32(0)});
  cases.push_back({"version -1", Bytes().magic().i32(-1).i32(0).i32(0).i32(0).i32(0).i32(0)});
  cases.push_back({"negative name length", Bytes().magic().i32(1).i32(-3)});
  cases.push_back({"negative vertex count", Bytes().magic().i32(1).i32(0).i32(-1)});
  cases.push_back({"vertex count beyond the bytes", Bytes().magic().i32(1).i32(0).i32(1000000).vertex(1, 2, 3)});
  // Here the 72 * 5000001 bytes are really present, so the refusal must come from the capacity
  // limit and not from a lack of data.
  cases.push_back({"vertex count beyond capacity", [] {
                     Bytes b;
                     b.magic().i32(1).i32(0).i32(5000001);
                     b.data.append(QByteArray(72 * 5000001, '\0'));
                     return b;
                   }()});
  cases.push_back({"triangle index outside", Bytes().magic().i32(0).i32(0).i32(3).vertex(0, 0, 0).vertex(1, 0, 0)
                                                 .vertex(0, 1, 0).i32(1).i32(1).i32(2).i32(4).i32(0).i32(0)});
  cases.push_back({"triangle index zero", Bytes().magic().i32(0).i32(0).i32(3).vertex(0, 0, 0).vertex(1, 0, 0)
                                              .vertex(0, 1, 0).i32(1).i32(0).i32(2).i32(3).i32(0).i32(0)});
  cases.push_back({"a vertex that is not a number", Bytes().magic().i32(0).i32(0).i32(1)
                                                        .vertex(std::nan(""), 0, 0).i32(0).i32(0).i32(0)});
  // Cuts of 1 to 30 bytes end within the boundary points. With 40 or 80 gone, 308 or 268 bytes
  // remain, which ends within the polyline's points at bytes 264 to 312.
  for (int cut : {1, 8, 16, 20, 30, 40, 80})
    cases.push_back({"ends inside an item", truncated(cut)});
  cases.push_back({"empty", Bytes()});
  const QString path = tempPath("broken.sff");
  for (const Case& c : cases) {
    kvn::testing::writeFile(path, c.bytes.data);
    TMeshBuilder b;
    smallMesh(b);
    TPolylineManager lines;
    lines.addNew()->appendPoint(P(1, 1, 1));
    TPolyline boundary;
    boundary.appendPoint(P(2, 2, 2));
    std::string name = "old";
    OdGePoint3d origin(0, 0, 0);
    EXPECT_FALSE(b.readSurroundFile(origin, path.toStdWString(), name, lines, boundary)) << c.name;
    EXPECT_EQ(b.vertexCount(), 0) << c.name;
    EXPECT_EQ(b.triangleCount(), 0) << c.name;
    EXPECT_EQ(lines.count(), 0) << c.name;
    EXPECT_EQ(boundary.vertexCount(), 0) << c.name;
    // The origin is set only by a successful read; a cut file whose vertices are intact must not
    // leave its 100 here.
    EXPECT_EQ(origin.x, 0) << c.name;
    EXPECT_FALSE(b.lastError().empty()) << c.name;
  }
  TMeshBuilder b;
  TPolylineManager lines;
  TPolyline boundary;
  std::string name;
  OdGePoint3d origin(0, 0, 0);
  EXPECT_FALSE(b.readSurroundFile(origin, tempPath("missing.sff").toStdWString(), name, lines, boundary));
}

} // namespace
