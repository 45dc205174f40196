// PRC files another program wrote (fixtures/README.md): read with the
// occurrences, their placements, the triangles, the lines and the colours
// it wrote, and each written again with that program's bytes.
#include "OdPrcFile.h"
#include "OdPrcTestFixture.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

class PrcFixtureTest : public OdPrcTestFixture
{
};

std::string fixture(const char* name)
{
  std::ifstream in(std::string(KVN_PRC_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

OdPrcFilePtr readFixture(const char* name)
{
  const std::string bytes = fixture(name);
  OdString error;
  OdPrcFilePtr pFile = OdPrcFile::readFile(bytes.data(), bytes.size(), error);
  EXPECT_FALSE(pFile.isNull()) << name << ": " << error.toQString().toStdString();
  return pFile;
}

OdPrcFileStructure& onlyStructure(const OdPrcFile& file)
{
  EXPECT_EQ(file.fileStructures().size(), 1u);
  return *file.fileStructures()[0];
}

template <class T> T* open(const OdPrcObjectId& id)
{
  T* p = dynamic_cast<T*>(id.openObject());
  EXPECT_NE(p, nullptr);
  return p;
}

// The body of an occurrence's part: its only representation item.
const OdPrcPolyBrepModel* bodyOf(const OdPrcProductOccurrence& occ)
{
  const OdPrcPartDefinition* part =
    open<OdPrcPartDefinition>(occ.referencesOfProductOccurrence().getCorrespondingPartDefinition());
  if (!part || part->representationItem().size() != 1)
    return nullptr;
  return open<OdPrcPolyBrepModel>(part->representationItem()[0]);
}

// The colour a body is shown in: its line style's material's diffuse colour.
OdPrcRgbColor diffuseOf(const OdPrcFileStructure& fs, const OdPrcPolyBrepModel& body, double* pAlpha = nullptr)
{
  const OdPrcCategory1LineStyle* style =
    open<OdPrcCategory1LineStyle>(body.representationItemContent().graphics().lineStyle());
  if (!style || !style->isMaterial())
    return OdPrcRgbColor{-1, -1, -1};
  const OdPrcMaterial& m = fs.fileStructureGlobals().materials()[style->color()];
  if (pAlpha)
    *pAlpha = m.diffuseAlpha;
  return fs.fileStructureGlobals().colors()[m.diffuse];
}

const OdPrc3dTess* tessOf(const OdPrcPolyBrepModel& body)
{
  return dynamic_cast<const OdPrc3dTess*>(body.representationItemContent().tessellation().get());
}

std::string bytesOf(const OdPrcFile& file)
{
  OdMemoryStreamPtr stream = OdMemoryStream::createNew();
  file.writeFile(stream);
  return std::string(reinterpret_cast<const char*>(stream->data()), size_t(stream->length()));
}

OdUInt32 wordAt(const std::string& bytes, size_t at)
{
  OdUInt32 v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | OdUInt8(bytes[at + size_t(i)]);
  return v;
}

// Block k of a file of one structure: 1..5 the structure's sections, 6 the model file.
std::pair<size_t, size_t> block(const std::string& bytes, int k)
{
  const size_t offsets = 3 + 8 + 32 + 4 + 16 + 4 + 4;
  const size_t begin = wordAt(bytes, offsets + 4 * size_t(k));
  return {begin, k < 6 ? wordAt(bytes, offsets + 4 * size_t(k) + 4) : bytes.size()};
}

std::string inflated(const std::string& bytes, int k)
{
  const std::pair<size_t, size_t> at = block(bytes, k);
  std::string out(1 << 16, '\0');
  uLongf size = uLongf(out.size());
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data() + at.first),
                       uLong(at.second - at.first)),
            Z_OK);
  out.resize(size);
  return out;
}

// The file with section k's bit stream replaced, the offsets after it moved.
std::string withSection(const std::string& bytes, int k, const std::string& raw)
{
  uLongf size = compressBound(uLong(raw.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 6);
  packed.resize(size);
  const std::pair<size_t, size_t> at = block(bytes, k);
  std::string out = bytes.substr(0, at.first) + packed + bytes.substr(at.second);
  const size_t offsets = 3 + 8 + 32 + 4 + 16 + 4 + 4;
  for (int i = k + 1; i <= 7; ++i)
  {
    const OdUInt32 moved = OdUInt32(wordAt(bytes, offsets + 4 * size_t(i)) + packed.size() - (at.second - at.first));
    for (int b = 0; b < 4; ++b)
      out[offsets + 4 * size_t(i) + size_t(b)] = char(OdUInt8(moved >> (8 * b)));
  }
  return out;
}

} // namespace

// One occurrence of one part holding one body: the cube's twelve triangles
// over its eight corners, without normals (the reader recalculates them),
// red by its line style's material, placed by a coordinate system.
TEST_F(PrcFixtureTest, TheCubeIsReadAsItsWriterWroteIt)
{
  OdPrcFilePtr pFile = readFixture("cube.prc");
  ASSERT_FALSE(pFile.isNull());
  EXPECT_EQ(pFile->readVersion(), 8137u);
  EXPECT_EQ(pFile->modelFileData().unit().unit(), 0x1.693e93e93e93fp-2);  // one point in millimetres
  const OdPrcFileStructure& fs = onlyStructure(*pFile);
  ASSERT_EQ(pFile->modelFileData().startRootOccurrences().size(), 1u);
  const OdPrcProductOccurrence* root = open<OdPrcProductOccurrence>(pFile->modelFileData().startRootOccurrences()[0]);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name().name(), OD_T("root"));
  EXPECT_EQ(fs.fileStructureTree().internalData().getRootProductOccurrence(), pFile->modelFileData().startRootOccurrences()[0]);
  EXPECT_FALSE(root->hasLocation());
  const OdPrcPolyBrepModel* body = bodyOf(*root);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->representationItemContent().name().name(), OD_T("surface"));
  EXPECT_TRUE(diffuseOf(fs, *body) == (OdPrcRgbColor{1.0, 0.0, 0.0}));
  ASSERT_EQ(body->representationItemContent().localCoordinateSystem(), 0u);
  const OdGeMatrix3d& axes = fs.fileStructureGlobals().coordinateSystems()[0].axes;
  EXPECT_NEAR(axes.entry[0][0], 1.0, 1e-12);
  EXPECT_EQ(axes.entry[0][1], 0x1p-53);

  const OdPrc3dTess* tess = tessOf(*body);
  ASSERT_NE(tess, nullptr);
  EXPECT_TRUE(tess->mustRecalculateNormals());
  EXPECT_TRUE(tess->normalCoordinate().isEmpty());
  EXPECT_EQ(tess->creaseAngle(), 0x1.9d786c226809dp+4);
  ASSERT_EQ(tess->coordinates().size(), 24u);
  // Every coordinate is one of the cube's two planes; the eight corners differ.
  const double low = 0x1.12c69914b238ep+4, high = 0x1.80d96fe72c232p+6;
  std::set<int> corners;
  for (OdUInt32 p = 0; p < 24; p += 3)
  {
    int corner = 0;
    for (int k = 0; k < 3; ++k)
    {
      const double v = tess->coordinates()[p + OdUInt32(k)];
      EXPECT_TRUE(v == low || v == high) << v;
      corner = 2 * corner + (v == high ? 1 : 0);
    }
    corners.insert(corner);
  }
  EXPECT_EQ(corners.size(), 8u);
  ASSERT_EQ(tess->faceTessellation().size(), 1u);
  const OdPrcTessFace& face = tess->faceTessellation()[0];
  EXPECT_EQ(face.usedEntitiesFlag(), 2u);
  ASSERT_EQ(face.sizesTriangulated().size(), 1u);
  EXPECT_EQ(face.sizesTriangulated()[0], 12u);
  ASSERT_EQ(tess->triangulatedIndex().size(), 36u);
  const OdUInt32 firstTriangle[] = {0, 6, 9};
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(tess->triangulatedIndex()[OdUInt32(k)], firstTriangle[k]);
}

// Two triangles over four points, green at half opacity: the style's
// transparency and the material's alphas as written.
TEST_F(PrcFixtureTest, TheSurfaceKeepsItsColourAndTransparency)
{
  OdPrcFilePtr pFile = readFixture("surface.prc");
  ASSERT_FALSE(pFile.isNull());
  const OdPrcFileStructure& fs = onlyStructure(*pFile);
  const OdPrcProductOccurrence* root = open<OdPrcProductOccurrence>(fs.fileStructureTree().internalData().getRootProductOccurrence());
  ASSERT_NE(root, nullptr);
  const OdPrcPolyBrepModel* body = bodyOf(*root);
  ASSERT_NE(body, nullptr);
  double alpha = 0;
  EXPECT_TRUE(diffuseOf(fs, *body, &alpha) == (OdPrcRgbColor{0.2, 0.6, 0.4}));
  EXPECT_EQ(alpha, 0.5);
  const OdPrcCategory1LineStyle* style = open<OdPrcCategory1LineStyle>(body->representationItemContent().graphics().lineStyle());
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->transparency(), 128);
  const OdPrc3dTess* tess = tessOf(*body);
  ASSERT_NE(tess, nullptr);
  EXPECT_EQ(tess->coordinates().size(), 12u);
  EXPECT_EQ(tess->triangulatedIndex().size(), 6u);
  ASSERT_EQ(tess->faceTessellation().size(), 1u);
  EXPECT_EQ(tess->faceTessellation()[0].sizesTriangulated()[0], 2u);
  // The square is flat: one of its coordinates is the same at every point.
  for (OdUInt32 p = 0; p < 12; p += 3)
    EXPECT_EQ(tess->coordinates()[p + 2], tess->coordinates()[2]);
}

// Two named occurrences under a root, each with a location and its own
// part; the second cube, blue, moved along x by twice its side.
TEST_F(PrcFixtureTest, GroupsAreOccurrencesWithTheirLocations)
{
  OdPrcFilePtr pFile = readFixture("groups.prc");
  ASSERT_FALSE(pFile.isNull());
  const OdPrcFileStructure& fs = onlyStructure(*pFile);
  const OdPrcObjectIdArray& occurrences = fs.fileStructureTree().productOccurrence();
  ASSERT_EQ(occurrences.size(), 3u);
  const OdPrcProductOccurrence* root = open<OdPrcProductOccurrence>(occurrences[2]);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name().name(), OD_T("root"));
  EXPECT_EQ(fs.fileStructureTree().internalData().getRootProductOccurrence(), occurrences[2]);
  ASSERT_EQ(pFile->modelFileData().startRootOccurrences().size(), 1u);
  EXPECT_EQ(pFile->modelFileData().startRootOccurrences()[0], occurrences[2]);
  ASSERT_EQ(root->referencesOfProductOccurrence().getSonProductOccurrences().size(), 2u);
  const char* names[] = {"left", "right"};
  const OdPrcRgbColor colours[] = {{1, 0, 0}, {0, 0, 1}};
  double lowX[2] = {0, 0}, highX[2] = {0, 0};
  for (int i = 0; i < 2; ++i)
  {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(root->referencesOfProductOccurrence().getSonProductOccurrences()[OdUInt32(i)], occurrences[OdUInt32(i)]);
    const OdPrcProductOccurrence* occ = open<OdPrcProductOccurrence>(occurrences[OdUInt32(i)]);
    ASSERT_NE(occ, nullptr);
    EXPECT_EQ(occ->name().name(), OdString(names[i]));
    // The writer's placement: the identity as its arithmetic left it.
    ASSERT_TRUE(occ->hasLocation());
    EXPECT_EQ(occ->location().entry[0][0], 0x1.ffffffffffffep-1);
    EXPECT_EQ(occ->location().entry[0][1], 0x1p-54);
    EXPECT_EQ(occ->location().entry[0][3], 0x1p-45);
    EXPECT_EQ(occ->location().entry[3][3], 1.0);
    const OdPrcPolyBrepModel* body = bodyOf(*occ);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(diffuseOf(fs, *body) == colours[i]);
    const OdPrc3dTess* tess = tessOf(*body);
    ASSERT_NE(tess, nullptr);
    ASSERT_EQ(tess->coordinates().size(), 24u);
    lowX[i] = highX[i] = tess->coordinates()[0];
    for (OdUInt32 p = 0; p < 24; p += 3)
    {
      lowX[i] = std::min(lowX[i], tess->coordinates()[p]);
      highX[i] = std::max(highX[i], tess->coordinates()[p]);
    }
  }
  const double side = highX[0] - lowX[0];
  EXPECT_NEAR(highX[1] - lowX[1], side, 1e-9);
  EXPECT_NEAR(lowX[1] - lowX[0], 2 * side, 1e-9);
}

// Read and written again, each file is its writer's bytes: the header, the
// schema, every section in the same encodings and compressed the same.
TEST_F(PrcFixtureTest, WrittenAgainEachFileIsItsWritersBytes)
{
  for (const char* name : {"cube.prc", "surface.prc", "groups.prc", "lines.prc"})
  {
    SCOPED_TRACE(name);
    const std::string theirs = fixture(name);
    OdPrcFilePtr pFile = readFixture(name);
    ASSERT_FALSE(pFile.isNull());
    const std::string ours = bytesOf(*pFile);
    for (int k = 1; k <= 6; ++k)
      EXPECT_EQ(inflated(ours, k), inflated(theirs, k)) << "section " << k;
    EXPECT_TRUE(ours == theirs);
  }
}

// A damaged file of the other writer is refused whole, with a reason.
TEST_F(PrcFixtureTest, DamagedSectionsAreRefusedWhole)
{
  const std::string cube = fixture("cube.prc");
  const std::string globals = inflated(cube, 1), tessellation = inflated(cube, 3);
  struct Case
  {
    const char* name;
    std::string bytes;
  };
  std::string schema = globals;
  schema[0] = char(OdUInt8(schema[0]) | 0x80);
  const Case cases[] = {
    {"a tessellation cut short", withSection(cube, 3, tessellation.substr(0, tessellation.size() - 40))},
    {"a tessellation with more after its end", withSection(cube, 3, tessellation + std::string(4, '\xFF'))},
    {"a schema", withSection(cube, 1, schema)},
    {"the file cut short", cube.substr(0, cube.size() - 1)},
  };
  {
    // The section packed again as it was reads.
    OdString error;
    const std::string same = withSection(cube, 3, tessellation);
    ASSERT_FALSE(OdPrcFile::readFile(same.data(), same.size(), error).isNull()) << error.toQString().toStdString();
  }
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdString error;
    EXPECT_TRUE(OdPrcFile::readFile(c.bytes.data(), c.bytes.size(), error).isNull());
    EXPECT_FALSE(error.isEmpty());
  }
}

// The path's three segments and its end point, each a curve of its own wire
// body: one edge along a polyline of two points, blue by its line style's
// colour. The points are the path's corners as the writer placed them.
TEST_F(PrcFixtureTest, LinesAreWireBodiesOfPolylines)
{
  OdPrcFilePtr pFile = readFixture("lines.prc");
  ASSERT_FALSE(pFile.isNull());
  const OdPrcFileStructure& fs = onlyStructure(*pFile);
  const OdPrcProductOccurrence* root = open<OdPrcProductOccurrence>(fs.fileStructureTree().internalData().getRootProductOccurrence());
  ASSERT_NE(root, nullptr);
  const OdPrcPartDefinition* part =
    open<OdPrcPartDefinition>(root->referencesOfProductOccurrence().getCorrespondingPartDefinition());
  ASSERT_NE(part, nullptr);
  const OdArray<OdPrcTopoContext>& contexts = fs.fileStructureGeometry().topologicalContexts();
  ASSERT_EQ(contexts.size(), 1u);
  ASSERT_EQ(part->representationItem().size(), 4u);
  ASSERT_EQ(contexts[0].bodies.size(), 4u);
  std::vector<OdGePoint3d> ends;
  for (OdUInt32 i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(i);
    const OdPrcWireCurve* curve = open<OdPrcWireCurve>(part->representationItem()[i]);
    ASSERT_NE(curve, nullptr);
    ASSERT_TRUE(curve->hasWireBody());
    EXPECT_EQ(curve->contextIndex(), 0u);
    EXPECT_EQ(curve->bodyIndex(), i);
    const OdPrcCategory1LineStyle* style =
      open<OdPrcCategory1LineStyle>(curve->representationItemContent().graphics().lineStyle());
    ASSERT_NE(style, nullptr);
    ASSERT_FALSE(style->isMaterial());
    EXPECT_TRUE(fs.fileStructureGlobals().colors()[style->color()] == (OdPrcRgbColor{0, 0, 1}));
    const OdPrcSingleWireBody& body = contexts[0].bodies[i];
    EXPECT_FALSE(body.hasTrim);
    ASSERT_EQ(body.curve.points.size(), 2u);
    EXPECT_EQ(body.curve.start, 0.0);
    EXPECT_EQ(body.curve.end, 1.0);
    ends.push_back(body.curve.points[0]);
    if (i > 0)
    {
      EXPECT_TRUE(body.curve.points[0] == contexts[0].bodies[i - 1].curve.points[1]);
    }
    if (i == 3)
      ends.push_back(body.curve.points[1]);
  }
  // (0,0,0), (1,0,0), (1,1,0), (0,1,1) and the end again, scaled alike.
  const double side = ends[1].x - ends[0].x;
  ASSERT_GT(side, 0.0);
  const double corners[][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}, {0, 1, 1}};
  for (size_t k = 0; k < ends.size(); ++k)
  {
    const OdGeVector3d d = ends[k] - ends[0];
    EXPECT_NEAR(d.x, corners[k][0] * side, 1e-9 * side) << k;
    EXPECT_NEAR(d.y, corners[k][1] * side, 1e-9 * side) << k;
    EXPECT_NEAR(d.z, corners[k][2] * side, 1e-9 * side) << k;
  }
}

// Damaged geometry of the lines is refused whole with its reason: a
// geometry section cut short, extra geometry listing other bodies than the
// geometry holds, and a curve naming a body that is not there.
TEST_F(PrcFixtureTest, DamagedWireGeometryIsRefusedWhole)
{
  const std::string lines = fixture("lines.prc");
  // The same file written with its last body gone (its curve left without one).
  OdPrcFilePtr pFile = readFixture("lines.prc");
  ASSERT_FALSE(pFile.isNull());
  OdPrcFileStructure& fs = onlyStructure(*pFile);
  fs.fileStructureGeometry().topologicalContexts()[0].bodies.removeLast();
  const OdPrcPartDefinition* part = open<OdPrcPartDefinition>(fs.fileStructureTree().partDefinition()[0]);
  ASSERT_NE(part, nullptr);
  open<OdPrcWireCurve>(part->representationItem()[3])->clearWireBody();
  const std::string fewer = bytesOf(*pFile);
  const std::string geometry = inflated(lines, 4);
  struct Case
  {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
    {"the geometry cut short", withSection(lines, 4, geometry.substr(0, geometry.size() / 2)), "end"},
    {"extra geometry of fewer bodies", withSection(lines, 5, inflated(fewer, 5)), "extra geometry"},
    {"a curve of a body not held", withSection(withSection(lines, 4, inflated(fewer, 4)), 5, inflated(fewer, 5)),
     "wire body that does not exist"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdString error;
    EXPECT_TRUE(OdPrcFile::readFile(c.bytes.data(), c.bytes.size(), error).isNull());
    EXPECT_NE(error.toQString().toStdString().find(c.reason), std::string::npos) << error.toQString().toStdString();
  }
}
