// The collector's simplifier: triangles with their normals and the kinds of
// their edges, from shells drawn straight into it.
#include "kvnCaptureTestFixture.h"
#include "kvnViewDataCollectorSimplifier.h"

#include "OdDbDictionary.h"
#include "OdDbMaterial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace kvnViewDataCollector;

namespace {

const double kPi = 3.14159265358979323846;

// Input for one shellProc call. The face list holds a corner count followed by that many point
// indices, for each face in turn. An empty visibility or normal list means the shell is drawn
// without that data.
struct Shell
{
  std::vector<OdGePoint3d> points;
  std::vector<OdInt32> faces;
  // One entry per edge in face list order, counts not included: {3, 0, 1, 2} takes three entries,
  // the last for the closing edge (2,0).
  std::vector<OdUInt8> edgeVisibility;
  std::vector<OdGeVector3d> vertexNormals;
};

// The one mesh (no material) a shell gives.
MeshData capture(const Shell& shell, kvnViewDataCollectorSimplifier* pSimplifier = nullptr)
{
  // Used when the caller passes no simplifier. A caller that passes its own can read the edge
  // counts afterwards and draw again with the edges already met still remembered.
  kvnViewDataCollectorSimplifier own;
  kvnViewDataCollectorSimplifier& s = pSimplifier ? *pSimplifier : own;
  OdGiEdgeData edges;
  edges.setVisibility(shell.edgeVisibility.data());
  OdGiVertexData vertices;
  vertices.setNormals(shell.vertexNormals.data());
  s.setShellOutput(true, false);
  s.shellProc(OdInt32(shell.points.size()), shell.points.data(), OdInt32(shell.faces.size()), shell.faces.data(),
              shell.edgeVisibility.empty() ? nullptr : &edges, nullptr,
              shell.vertexNormals.empty() ? nullptr : &vertices);
  // Returned by value, since the local simplifier and its meshes end with this call. A shell that
  // gave no mesh yields an empty one.
  return s.meshes().empty() ? MeshData() : s.meshes().begin()->second;
}

std::vector<OdInt32> kinds(const MeshData& mesh)
{
  return std::vector<OdInt32>(mesh.edgeKinds.begin(), mesh.edgeKinds.end());
}

// The kind of the triangle edge between two points (by position), either direction.
OdInt32 kindBetween(const MeshData& mesh, const OdGePoint3d& a, const OdGePoint3d& b)
{
  // Each triangle has four face list entries (the count 3, then its corners) and three edge kinds,
  // kind c belonging to the edge from corner c to the next. For t = 1, c = 2 that is entries 7 and
  // 5 and kind 5. Corners are not shared between triangles, hence the match by position. Only an
  // edge running from a to b matches, so the neighbour's side of a shared edge is reached by
  // swapping the points.
  for (unsigned int t = 0; t < mesh.triangleCount(); ++t)
    for (int c = 0; c < 3; ++c)
    {
      const OdGePoint3d& p = mesh.points[mesh.faceList[4 * t + 1 + c]];
      const OdGePoint3d& q = mesh.points[mesh.faceList[4 * t + 1 + (c + 1) % 3]];
      if (p.isEqualTo(a) && q.isEqualTo(b))
        return mesh.edgeKinds[3 * t + c];
    }
  return -1;
}

// Two triangles along the x axis, the second turned about it by the angle.
Shell fold(double degrees)
{
  // The fourth point turns about the x axis: 0 degrees puts it at (0.5, -1, 0), flat with the
  // first triangle, and 90 degrees at (0.5, 0, 1). The second triangle runs along the shared edge
  // in the opposite direction, so its normal is (0, sin a, cos a) and the angle between the two
  // normals is exactly the given one.
  const double a = degrees * kPi / 180.0;
  return {{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0.5, 1, 0),
           OdGePoint3d(0.5, -std::cos(a), std::sin(a))},
          {3, 0, 1, 2, 3, 1, 0, 3},
          {},
          {}};
}

} // namespace

TEST(EdgeClassificationTest, ALoneTriangleHasThreeBorderEdges)
{
  const MeshData mesh = capture({{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)}, {3, 0, 1, 2}, {}, {}});
  ASSERT_EQ(mesh.triangleCount(), 1u);
  EXPECT_EQ(kinds(mesh), (std::vector<OdInt32>{1, 1, 1}));
  ASSERT_EQ(mesh.points.size(), 3u);
  EXPECT_EQ(mesh.mappingCoords.size(), 3u);
  EXPECT_TRUE(mesh.normals[0].isEqualTo(OdGeVector3d::kZAxis));
}

TEST(EdgeClassificationTest, TheDiagonalOfASplitQuadIsSmoothItsOutlineVisible)
{
  const std::vector<OdGePoint3d> p{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0),
                                   OdGePoint3d(0, 1, 0)};
  const MeshData mesh = capture({p, {3, 0, 1, 2, 3, 0, 2, 3}, {}, {}});
  ASSERT_EQ(mesh.triangleCount(), 2u);
  // The first triangle holds the diagonal as 2 to 0, the second as 0 to 2, so both lookups must
  // succeed and both sides must be smooth.
  EXPECT_EQ(kindBetween(mesh, p[0], p[2]) + kindBetween(mesh, p[2], p[0]), 2 * kSmoothEdge);
  for (int i = 0; i < 4; ++i)
  {
    const OdInt32 forward = kindBetween(mesh, p[i], p[(i + 1) % 4]);
    EXPECT_EQ(forward == -1 ? kindBetween(mesh, p[(i + 1) % 4], p[i]) : forward, kVisibleEdge) << i;
  }
}

TEST(EdgeClassificationTest, AFoldIsAFeatureAboveEightyDegrees)
{
  struct Case
  {
    // The two cases nearest 80 degrees differ in cosine by only about 3.4e-10, so a cosine test
    // with a coarser tolerance could not tell them apart.
    double degrees;
    OdInt32 shared;
  };
  // Within a hair of the limit the angle itself decides, not its cosine.
  for (const Case& c : {Case{90, kVisibleEdge}, Case{60, kSmoothEdge}, Case{0, kSmoothEdge}, Case{85, kVisibleEdge},
                        Case{80 + 1e-8, kVisibleEdge}, Case{80 - 1e-8, kSmoothEdge}})
  {
    const Shell shell = fold(c.degrees);
    const MeshData mesh = capture(shell);
    ASSERT_EQ(mesh.triangleCount(), 2u);
    EXPECT_EQ(kindBetween(mesh, shell.points[0], shell.points[1]), c.shared) << c.degrees;
    EXPECT_EQ(kindBetween(mesh, shell.points[1], shell.points[0]), c.shared) << c.degrees;
    // An outer edge has no second triangle, so it stays visible at every fold angle, also when the
    // shared edge is smooth.
    EXPECT_EQ(kindBetween(mesh, shell.points[1], shell.points[2]), kVisibleEdge) << c.degrees;
  }
}

TEST(EdgeClassificationTest, VertexNormalsAwayFromTheFaceMakeACylinderSmooth)
{
  // A cylinder's side of eight quads split into triangles, with radial vertex normals.
  Shell shell;
  const int n = 8;
  for (int k = 0; k < n; ++k)
  {
    const double a = 2 * kPi * k / n;
    for (double z : {0.0, 1.0})
    {
      // Bottom points get even indices and top points odd ones, which the face indices below rely
      // on.
      shell.points.push_back(OdGePoint3d(std::cos(a), std::sin(a), z));
      shell.vertexNormals.push_back(OdGeVector3d(std::cos(a), std::sin(a), 0));
    }
  }
  for (int k = 0; k < n; ++k)
  {
    // The modulo closes the ring: for k = 7, b1 is 0 and t1 is 1, so the last quad shares its edge
    // with the first. Without it the seam would be two borders.
    const int b0 = 2 * k, t0 = 2 * k + 1, b1 = 2 * ((k + 1) % n), t1 = b1 + 1;
    shell.faces.insert(shell.faces.end(), {3, b0, b1, t1, 3, b0, t1, t0});
  }
  const MeshData mesh = capture(shell);
  ASSERT_EQ(mesh.triangleCount(), 16u);
  // The side's vertical lines lie between faces 45 degrees apart, but every
  // vertex normal is 22.5 degrees from its faces: all smooth; the rims are borders.
  EXPECT_EQ(kindBetween(mesh, shell.points[2], shell.points[3]), kSmoothEdge);
  // Points 0 and 2 are neighbours on the bottom rim, where only one triangle meets the edge.
  EXPECT_EQ(kindBetween(mesh, shell.points[0], shell.points[2]), kVisibleEdge);
  // The normals are the vertex normals.
  EXPECT_TRUE(mesh.normals[0].isEqualTo(shell.vertexNormals[0]));
}

TEST(EdgeClassificationTest, EveryEdgeOfTheLastLoopReadsItsOwnVisibility)
{
  // The triangle's edges: (0,1) visible, (1,2) visible, (2,0) hidden.
  const MeshData mesh =
      capture({{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)}, {3, 0, 1, 2}, {1, 1, 0}, {}});
  ASSERT_EQ(mesh.triangleCount(), 1u);
  EXPECT_EQ(kinds(mesh), (std::vector<OdInt32>{1, 1, 0}));
  // And silhouette entries analysed as a fold would be.
  const MeshData second =
      capture({{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)}, {3, 0, 1, 2}, {0, 1, 2}, {}});
  // Entry 2 leaves edge (2,0) to the analysis, and as no other triangle meets it there, it comes
  // out as a border, kind 1. Entry 0 hides its edge although that is a border too.
  EXPECT_EQ(kinds(second), (std::vector<OdInt32>{0, 1, 1}));
}

TEST(EdgeClassificationTest, ATriangleWithoutNormalGetsTheSineOfItsFirstAngle)
{
  struct Case
  {
    OdGePoint3d third;
    double length;
  };
  // The right angle gives sine 1 and the 30 degree angle 0.5. The second case also shows that the
  // edge lengths are divided out: the plain cross product of its edges would have length tan 30,
  // about 0.577.
  for (const Case& c : {Case{OdGePoint3d(0, 1, 0), 1.0}, Case{OdGePoint3d(1, std::tan(kPi / 6), 0), 0.5}})
  {
    kvnViewDataCollectorSimplifier s;
    const OdGePoint3d points[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), c.third};
    const OdInt32 indices[3] = {0, 1, 2};
    s.setVertexData(3, points, nullptr);
    // The triangle is passed in directly with a null normal, so the simplifier has to work one out
    // from the points set just before.
    s.triangleOut(indices, nullptr);
    const MeshData& mesh = s.meshes().begin()->second;
    ASSERT_EQ(mesh.normals.size(), 3u);
    EXPECT_NEAR(mesh.normals[0].length(), c.length, 1e-12);
  }
}

TEST(EdgeClassificationTest, AShellDrawnTwiceWithinOneDrawableIsNotClassifiedAgain)
{
  kvnViewDataCollectorSimplifier s;
  const Shell once{{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)}, {3, 0, 1, 2}, {1, 2, 2}, {}};
  capture(once, &s);
  // The second drawing must add nothing to these counts, as the edge sets are not cleared in
  // between.
  const size_t visible = s.visibleEdgeCount(), smooth = s.smoothEdgeCount();
  capture(once, &s);
  EXPECT_EQ(s.visibleEdgeCount(), visible);
  EXPECT_EQ(s.smoothEdgeCount(), smooth);
  s.clearEdgeSets();
  EXPECT_EQ(s.visibleEdgeCount(), 0u);
}

TEST(EdgeClassificationTest, IndicesOutsideTheVertexListAreRefused)
{
  kvnViewDataCollectorSimplifier s;
  const OdGePoint3d points[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  // Index 7 points past the three vertices. The short list below fails differently: it announces
  // three corners but holds two.
  const OdInt32 faces[4] = {3, 0, 1, 7};
  EXPECT_THROW(s.shellProc(3, points, 4, faces), OdError);
  const OdInt32 shortList[3] = {3, 0, 1};
  EXPECT_THROW(s.shellProc(3, points, 3, shortList), OdError);
  // Neither refused shell may leave a partly written mesh behind.
  EXPECT_TRUE(s.meshes().empty());
}

class EdgeClassificationDrawingTest : public CaptureDrawingTest
{
protected:
  // Adds a material to the drawing's dictionary, so that each name gives a database id of its own
  // to tell the meshes apart by.
  OdDbStub* material(const OdString& name)
  {
    OdDbDictionaryPtr materials = m_pDb->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr m = OdDbMaterial::createObject();
    m->setName(name);
    return materials->setAt(name, m).stub();
  }
};

TEST_F(EdgeClassificationDrawingTest, PerFaceMaterialsChooseTheMeshAndNullEntriesTheTraitsMaterial)
{
  kvnViewDataCollectorSimplifier s;
  OdDbStub* const oak = material(OD_T("Oak"));
  OdDbStub* const traits = material(OD_T("Gravel"));
  s.setCurrentMaterial(OdDbObjectId(traits));
  const OdGePoint3d points[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)};
  const OdInt32 faces[8] = {3, 0, 1, 2, 3, 0, 2, 3};
  // One entry per face: the first triangle goes to oak, and the null entry sends the second to the
  // current material, which must be set before the shell is drawn.
  OdDbStub* materials[2] = {oak, nullptr};
  OdGiFaceData faceData;
  faceData.setMaterials(materials);
  s.setShellOutput(true, false);
  s.shellProc(4, points, 8, faces, nullptr, &faceData);
  // Checked before the lookups below, because indexing a map with a missing key adds an empty
  // entry.
  ASSERT_EQ(s.meshes().size(), 2u);
  EXPECT_EQ(s.meshes()[OdDbObjectId(oak)].triangleCount(), 1u);
  EXPECT_EQ(s.meshes()[OdDbObjectId(traits)].triangleCount(), 1u);
}

namespace {

// A wavy grid of n x n quads split into triangles, with vertex normals that
// lean away from the faces here and there, and a hole of one quad.
Shell wavyGrid(int n)
{
  Shell shell;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
    {
      shell.points.push_back(OdGePoint3d(i, j, 0.4 * std::sin(0.9 * i) * std::cos(0.6 * j)));
      shell.vertexNormals.push_back(OdGeVector3d(0.1 * std::sin(1.3 * i + j), 0.05 * (j % 3), 1.0).normal());
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
    {
      if (i == n / 2 && j == n / 2)
        continue;
      // Rows are n + 1 points long. For n = 100, i = 2, j = 1 the corners are 103, 104, 205 and
      // 204, and both triangles share the diagonal from a to c.
      const int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
      shell.faces.insert(shell.faces.end(), {3, a, b, c, 3, a, c, d});
    }
  return shell;
}

} // namespace

TEST(EdgeClassificationTest, ALargeShellIsClassifiedAndWrittenAlikeOnOneAndManyThreads)
{
  const Shell grid = wavyGrid(100);
  Shell doubled = grid;  // one edge met twice: the walk's own order decides
  doubled.faces.insert(doubled.faces.end(), grid.faces.begin(), grid.faces.begin() + 4);
  // Faces of no area (left out) within the list: the triangles after them come earlier.
  Shell collapsed = grid;
  // Both positions are worked out before the first insertion and rounded down to a multiple of
  // four, so each insertion falls between two triangles: 26664 and 59992 in a list of 79992
  // entries. The inserted face names corner 7 twice and so has no area.
  for (size_t at : {collapsed.faces.size() / 3 / 4 * 4, collapsed.faces.size() / 4 * 3 / 4 * 4})
    collapsed.faces.insert(collapsed.faces.begin() + std::ptrdiff_t(at), {3, 7, 8, 7});
  for (const Shell* shell : {&grid, static_cast<const Shell*>(&doubled), static_cast<const Shell*>(&collapsed)})
    for (bool normals : {true, false})
    {
      Shell drawn = *shell;
      if (!normals)
        drawn.vertexNormals.clear();
      // Each run needs a fresh simplifier, or edges remembered from the run before would not be
      // classified again. The thread count is set outside the simplifier and outlives it, so it is
      // put back to 0 at the end.
      const auto run = [&](int threads, size_t& visible, size_t& smooth) {
        setCollectorThreads(threads);
        kvnViewDataCollectorSimplifier s;
        const MeshData mesh = capture(drawn, &s);
        visible = s.visibleEdgeCount();
        smooth = s.smoothEdgeCount();
        setCollectorThreads(0);
        return mesh;
      };
      size_t visible1, smooth1, visibleN, smoothN;
      const MeshData one = run(1, visible1, smooth1), many = run(6, visibleN, smoothN);
      // The grid has 2 * (100 * 100 - 1) = 19998 triangles, the doubled one 19999, and the
      // collapsed one 19998 again once its two flat faces are left out.
      ASSERT_EQ(one.triangleCount(), drawn.faces.size() / 4 - (shell == &collapsed ? 2 : 0));
      EXPECT_EQ(visibleN, visible1);
      EXPECT_EQ(smoothN, smooth1);
      // Keeps the equal counts above from being met by two empty sets.
      EXPECT_GT(smooth1, 0u);
      if (shell == &grid)
      {
        EXPECT_GT(visible1, 0u);  // the border and the hole
      }
      EXPECT_EQ(kinds(many), kinds(one)) << normals;
      for (const auto* arrays : {&one, &many})
        ASSERT_EQ(arrays->points.size(), 3 * one.triangleCount());
      // Compared byte for byte, without tolerance, so the thread count may not change even the
      // last bit of a coordinate. The size check above must come first, since the length is taken
      // from one mesh and read from both.
      EXPECT_EQ(std::memcmp(many.points.getPtr(), one.points.getPtr(), one.points.size() * sizeof(OdGePoint3d)), 0);
      EXPECT_EQ(std::memcmp(many.normals.getPtr(), one.normals.getPtr(), one.normals.size() * sizeof(OdGeVector3d)), 0);
      EXPECT_EQ(std::vector<OdInt32>(many.faceList.begin(), many.faceList.end()),
                std::vector<OdInt32>(one.faceList.begin(), one.faceList.end()));
      ASSERT_EQ(many.mappingCoords.size(), one.mappingCoords.size());
      EXPECT_EQ(std::memcmp(many.mappingCoords.getPtr(), one.mappingCoords.getPtr(),
                            one.mappingCoords.size() * sizeof(OdGePoint3d)),
                0);
      for (const auto* arrays : {&one, &many})
        for (unsigned t = 0; t < arrays->triangleCount(); ++t)
          ASSERT_EQ(arrays->faceList[4 * t], 3) << t;
    }
}
