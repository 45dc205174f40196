/*
 * Checks the reduction of plain triangle arrays, without a drawing. A test builds a mesh, changes
 * a few reduction parameters and passes both through reduce, which spreads them over the long
 * argument list of reduceTrianglesMesh and gathers the four result arrays in an Output. Faces go
 * in and come out as groups of four integers, the corner count 3 and then three vertex indices.
 * Results are mostly judged by counts, places and orientation, so the tests leave open which
 * vertices a reduction keeps. The target count and the box mapping are also called directly.
 */
#include "kvnMeshReducer.h"
#include "kvnMeshReduceTestMeshes.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

namespace {

// Points, normals and texture coordinates run parallel, one entry per vertex, and the faces index
// all three.
struct Output
{
  OdArray<OdGePoint3d> points;
  OdArray<OdInt32> faces;
  OdArray<OdGeVector3d> normals;
  OdArray<OdGePoint3d> uvs;
  OdInt32 triangles() const { return OdInt32(faces.length() / 4); }
};

// Texture coordinates go in by default and normals do not, because testGrid fills the former and
// leaves the normals empty; withNormals needs a mesh with one normal per point. The smoothing
// settings of the parameters are not passed on, so changing them has no effect in these tests.
bool reduce(const TestMesh& m, const MeshReductionParams& p, Output& out, bool withNormals = false,
            bool withUvs = true)
{
  return kvnMeshReducer::reduceTrianglesMesh(
    m.points.getPtr(), m.faces.getPtr(), withNormals ? m.normals.getPtr() : nullptr,
    withUvs ? m.uvs.getPtr() : nullptr, out.points, out.faces, out.normals, out.uvs, OdInt32(m.points.length()),
    OdInt32(m.faces.length()), p.simplificationQualityPercentage, p.simplificationTolerance, p.lockBoundaries,
    p.preventUVFoldovers, p.preventXYFoldovers, p.joinVerticesThreshold, p.joinNormalsThreshold, p.joinUVsThreshold,
    p.eliminateTJuntions, p.joinVerticesBasedOnBB, p.normalDivergenceDeg, p.uvDistance, false);
}

// Twice the signed area in the xy plane, positive for counter-clockwise corners: (0, 0), (1, 0),
// (0, 1) gives 1. It serves texture coordinates as well, since they are held as points.
double signedArea2d(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c)
{
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Holds for any successful run, bare input included: the reducer has to deliver a normal and a
// texture coordinate for each point even when it was given none.
void expectWellFormed(const Output& out, OdInt32 inputTriangles)
{
  // Comes first because the loop below reads up to faces[i + 3]. A failure here leaves this helper
  // only, and the calling test goes on.
  ASSERT_EQ(out.faces.length() % 4, 0u);
  EXPECT_LE(out.triangles(), inputTriangles);
  EXPECT_EQ(out.normals.length(), out.points.length());
  EXPECT_EQ(out.uvs.length(), out.points.length());
  for (unsigned i = 0; i < out.faces.length(); i += 4)
  {
    EXPECT_EQ(out.faces[i], 3);
    for (int k = 1; k <= 3; ++k)
    {
      EXPECT_GE(out.faces[i + k], 0);
      EXPECT_LT(out.faces[i + k], OdInt32(out.points.length()));
    }
  }
  for (const OdGePoint3d& p : out.points)
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

// Many tests rest on these defaults: the boundary lock, for instance, holds wherever a test does
// not switch it off. SameArraysInAndOut writes the same values as literals, so a changed default
// has to be changed there too.
TEST(MeshReductionParamsTest, DefaultsAreTheOneSet)
{
  const MeshReductionParams p;
  EXPECT_EQ(p.simplificationQualityPercentage, 50.0);
  EXPECT_EQ(p.simplificationTolerance, 0.0);
  EXPECT_TRUE(p.lockBoundaries);
  EXPECT_TRUE(p.preventUVFoldovers);
  EXPECT_FALSE(p.preventXYFoldovers);
  EXPECT_EQ(p.joinVerticesThreshold, 0.0001);
  EXPECT_EQ(p.joinNormalsThreshold, 0.0001);
  EXPECT_EQ(p.joinUVsThreshold, 0.0001);
  EXPECT_FALSE(p.eliminateTJuntions);
  EXPECT_TRUE(p.joinVerticesBasedOnBB);
  EXPECT_EQ(p.normalDivergenceDeg, 25.0);
  EXPECT_EQ(p.uvDistance, 0.0001);
  EXPECT_TRUE(p.smoothNormals);
  EXPECT_EQ(p.smoothNormalsAngle, 50.0);
}

TEST(MeshReducerKitTest, TargetRule)
{
  // The target does not sink to zero for a tiny mesh: 10 % of 3 triangles is 0.3 and gives 1. For
  // 801 triangles 25 % is 200.25 and gives 200.
  EXPECT_EQ(kvnMeshReducer::targetTriangleCount(3, 10.0), 1);
  EXPECT_EQ(kvnMeshReducer::targetTriangleCount(800, 50.0), 400);
  EXPECT_EQ(kvnMeshReducer::targetTriangleCount(801, 25.0), 200);

  // A curved open grid: a target within 2 %, the automatic target somewhere
  // in between, and tolerance only (100, negative) with no tolerance keeps it.
  const TestMesh grid = testGrid(20);
  struct Case
  {
    double percentage;
    OdInt32 atLeast, atMost;
  };
  // The grid has 2 * 20 * 20 = 800 triangles. For 50 % the count may stop 2 % short of 400, at
  // 392. Zero selects the automatic target, where the bounds ask just that something went and
  // something stayed.
  const Case cases[] = {{50.0, 392, 400}, {10.0, 70, 80}, {0.0, 2, 799}, {100.0, 800, 800}, {-5.0, 800, 800}};
  for (const Case& c : cases)
  {
    MeshReductionParams p;
    p.simplificationQualityPercentage = c.percentage;
    Output out;
    ASSERT_TRUE(reduce(grid, p, out)) << c.percentage;
    EXPECT_GE(out.triangles(), c.atLeast) << c.percentage;
    EXPECT_LE(out.triangles(), c.atMost) << c.percentage;
    expectWellFormed(out, grid.triangles());
  }
}

TEST(MeshReducerKitTest, AutomaticTargetStopsAtItsShareOfTheDiagonal)
{
  // A flat grid has no error: the automatic target thins it far; a strong
  // wave stops it early.
  MeshReductionParams p;
  // Zero stands for the automatic target here, not for an empty result.
  p.simplificationQualityPercentage = 0.0;
  Output flat, wavy;
  ASSERT_TRUE(reduce(testGrid(20, 0.0), p, flat));
  ASSERT_TRUE(reduce(testGrid(20, 3.0), p, wavy));
  // The lock is on by default, so the 80 border points stay, and a sheet with 80 border points
  // needs at least 80 - 2 = 78 triangles. Fewer than 100 is therefore close to the least possible.
  EXPECT_LT(flat.triangles(), 100);
  EXPECT_GT(wavy.triangles(), 400);
}

TEST(MeshReducerKitTest, ErrorToleranceLimitsTheTarget)
{
  MeshReductionParams p;
  // The count alone would lead to 80 triangles. An error of 1e-6 is used up early on a wave of
  // height 1, so more than half of the 800 must stay: the tolerance wins over the target.
  p.simplificationQualityPercentage = 10.0;
  p.simplificationTolerance = 1e-6;
  Output out;
  ASSERT_TRUE(reduce(testGrid(20, 1.0), p, out));
  EXPECT_GT(out.triangles(), 400);
}

TEST(MeshReducerKitTest, VertexJoinOffLeavesTheSoupUnjoined)
{
  // Unshared triangles are joined by the vertex join; without it every
  // triangle is its own border and stays.
  const TestMesh soup = testGrid(10, 1.0, true);
  MeshReductionParams p;
  Output joined, apart;
  ASSERT_TRUE(reduce(soup, p, joined));
  // The grid has 200 triangles, so the default half is 100, and 98 allows for stopping 2 % short.
  EXPECT_LE(joined.triangles(), 100);
  EXPECT_GE(joined.triangles(), 98);
  // A negative threshold switches the join off altogether, which is different from a very small
  // one.
  p.joinVerticesThreshold = -1.0;
  ASSERT_TRUE(reduce(soup, p, apart));
  EXPECT_EQ(apart.triangles(), 200);
  // 200 triangles with three corners each: no two vertices were merged.
  EXPECT_EQ(apart.points.length(), 600u);
}

// Two strips whose shared column carries normals (texture coordinates) a
// little apart: the seam's copies merge only through their join.
TestMesh seamGrid(bool normalSeam)
{
  // The flat grid has nine points on the column x = 4. Each gets a copy at the same place, and the
  // triangles to the right are moved over to the copies.
  TestMesh m = testGrid(8, 0.0);
  for (unsigned i = 0; i < m.points.length(); ++i)
    m.normals.append(OdGeVector3d::kZAxis);
  // Taken before the loop because copies are appended to the same array. They also lie at x = 4,
  // so a loop over the growing length would copy the copies without end.
  const unsigned original = m.points.length();
  for (unsigned v = 0; v < original; ++v)
    if (m.points[v].x == 4.0)
    {
      m.points.append(m.points[v]);
      // The offset of 5e-5 is below the default join thresholds of 0.0001, so the two copies join
      // by default and stay apart once the matching join is off.
      m.normals.append(normalSeam ? OdGeVector3d(5e-5, 0.0, 1.0) : OdGeVector3d::kZAxis);
      m.uvs.append(normalSeam ? m.uvs[v] : m.uvs[v] + OdGeVector3d(5e-5, 0.0, 0.0));
      const OdInt32 copy = OdInt32(m.points.length() - 1);
      for (unsigned f = 0; f < m.faces.length(); f += 4)
      {
        // One corner beyond the column is enough to place a triangle on the right, as the seam
        // follows grid edges and no triangle crosses it.
        bool right = false;
        for (int k = 1; k <= 3; ++k)
          right = right || m.points[m.faces[f + k]].x > 4.0;
        for (int k = 1; k <= 3 && right; ++k)
          if (m.faces[f + k] == OdInt32(v))
            m.faces[f + k] = copy;
      }
    }
  return m;
}

// Counts the vertices beyond the first at each place. Places are compared exactly, without a
// tolerance, so nine unjoined pairs give 9.
std::size_t repeatedPlaces(const Output& out)
{
  std::set<std::tuple<double, double, double>> places;
  for (const OdGePoint3d& p : out.points)
    places.insert(std::make_tuple(p.x, p.y, p.z));
  return out.points.length() - places.size();
}

TEST(MeshReducerKitTest, NormalAndTextureJoinsEachSwitchedOffAlone)
{
  for (bool normalSeam : {true, false})
  {
    const TestMesh m = seamGrid(normalSeam);
    MeshReductionParams p;
    // At 100 % without a tolerance no triangle is removed for the count, so a difference between
    // the two runs comes from the joins.
    p.simplificationQualityPercentage = 100.0;
    p.normalDivergenceDeg = 0.0;
    p.uvDistance = 0.0;
    Output on, off;
    ASSERT_TRUE(reduce(m, p, on, true));
    (normalSeam ? p.joinNormalsThreshold : p.joinUVsThreshold) = -1.0;
    // Just the threshold of the attribute that differs has turned negative. The other attribute is
    // equal on both copies, so its join, still on, cannot be what keeps them apart.
    ASSERT_TRUE(reduce(m, p, off, true));
    EXPECT_EQ(repeatedPlaces(on), 0u) << normalSeam;
    EXPECT_EQ(repeatedPlaces(off), 9u) << normalSeam;
  }
}

TEST(MeshReducerKitTest, VertexJoinThresholdAsBoundingBoxPercentage)
{
  // Two triangles of a 10 by 10 quad whose shared corners lie 0.01 apart.
  TestMesh m;
  // Points 0 and 3 differ by 0.01 in x, and points 2 and 4 by 0.01 in y; points 1 and 5 have no
  // partner.
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0),
                               OdGePoint3d(0.01, 0, 0), OdGePoint3d(10, 10.01, 0), OdGePoint3d(0, 10, 0)})
    m.points.append(p);
  for (OdInt32 v : {3, 0, 1, 2, 3, 3, 4, 5})
    m.faces.append(v);
  MeshReductionParams p;
  p.simplificationQualityPercentage = 100.0;
  p.joinVerticesThreshold = 0.05;
  Output absolute, percent;
  p.joinVerticesBasedOnBB = false;
  ASSERT_TRUE(reduce(m, p, absolute, false, false));
  p.joinVerticesBasedOnBB = true;  // 0.05 % of the diagonal is about 0.007
  ASSERT_TRUE(reduce(m, p, percent, false, false));
  // Taken as a length, 0.05 covers the gaps of 0.01, so both pairs join and six points become
  // four. Taken as a percentage it falls short of the gaps and all six stay.
  EXPECT_EQ(absolute.points.length(), 4u);
  EXPECT_EQ(percent.points.length(), 6u);
}

TEST(MeshReducerKitTest, TJunctionsRemoved)
{
  // The top triangle's long edge carries the middle point of the two below.
  TestMesh m;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(1, 2, 0),
                               OdGePoint3d(1, -1, 0), OdGePoint3d(1, 0, 0)})
    m.points.append(p);
  // Point 4 at (1, 0) halves the edge from 0 to 1 of the first triangle, which does not use it,
  // while the two lower triangles meet there.
  for (OdInt32 v : {3, 0, 1, 2, 3, 0, 4, 3, 3, 4, 1, 3})
    m.faces.append(v);
  MeshReductionParams p;
  p.simplificationQualityPercentage = 100.0;
  p.simplificationTolerance = 1e-9;
  Output kept, removed;
  ASSERT_TRUE(reduce(m, p, kept, false, false));
  EXPECT_EQ(kept.triangles(), 3);
  p.eliminateTJuntions = true;
  // The split adds a triangle, so the run must lose one to stay under the input's count.
  p.lockBoundaries = false;
  ASSERT_TRUE(reduce(m, p, removed, false, false));
  // Splitting the top triangle at point 4 makes four triangles out of three, so one has to go
  // again.
  EXPECT_LE(removed.triangles(), 3);
  // Every edge of the result is shared or on the outline: no point lies inside another edge.
  for (unsigned f = 0; f < removed.faces.length(); f += 4)
    for (int k = 0; k < 3; ++k)
    {
      const OdGePoint3d a = removed.points[removed.faces[f + 1 + k]];
      const OdGePoint3d b = removed.points[removed.faces[f + 1 + (k + 1) % 3]];
      for (const OdGePoint3d& q : removed.points)
      {
        // The share of the way from a to b at which q projects onto the edge, 0 at a and 1 at b.
        // The margins of 1e-6 leave out the two ends themselves.
        const double along = (q - a).dotProduct(b - a) / (b - a).lengthSqrd();
        if (along > 1e-6 && along < 1.0 - 1e-6)
        {
          // A point that projects inside the edge must lie off it. Point 4 against the unsplit
          // edge from 0 to 1 would give a share of 0.5 and a distance of 0, and fail.
          EXPECT_GT((q - (a + (b - a) * along)).length(), 1e-9);
        }
      }
    }
}

// A sliver whose apex lies on its own long edge within the T-junction
// tolerance is not split by its own corner (the halves would repeat it): the
// result holds triangles of three corners only.
TEST(MeshReducerKitTest, ASliverIsNotSplitAtItsOwnApex)
{
  // The apex is 1e-7 above the middle of the edge from 0 to 1. The sliver thus keeps a tiny area
  // and does not count as a zero-area triangle, yet its own corner looks like a T-junction on that
  // edge.
  TestMesh m;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(1, 1e-7, 0),
                               OdGePoint3d(5, 5, 0), OdGePoint3d(6, 5, 0), OdGePoint3d(5, 6, 0)})
    m.points.append(p);
  for (OdInt32 v : {3, 0, 1, 2, 3, 3, 4, 5})
    m.faces.append(v);
  MeshReductionParams p;
  p.simplificationQualityPercentage = 100.0;
  p.simplificationTolerance = 1e-9;
  p.eliminateTJuntions = true;
  Output out;
  ASSERT_TRUE(reduce(m, p, out, false, false));
  expectWellFormed(out, 2);
  // Both triangles must come through: a split would give more, and dropping the sliver would give
  // fewer.
  EXPECT_EQ(out.triangles(), 2);
  for (unsigned f = 0; f < out.faces.length(); f += 4)
  {
    const OdGePoint3d a = out.points[out.faces[f + 1]], b = out.points[out.faces[f + 2]],
                      c = out.points[out.faces[f + 3]];
    EXPECT_FALSE(a == b || b == c || a == c) << "a triangle repeats a corner";
  }
}

// Grid points have whole numbers for x and y, so they can be compared and looked up exactly. A
// side of 16 gives 64 places.
std::set<std::pair<double, double>> borderPlaces(const TestMesh& m, int side)
{
  std::set<std::pair<double, double>> places;
  for (const OdGePoint3d& p : m.points)
    if (p.x == 0 || p.y == 0 || p.x == side || p.y == side)
      places.insert({p.x, p.y});
  return places;
}

TEST(MeshReducerKitTest, BoundariesKeptWithTheLockAndMovedWithout)
{
  const TestMesh grid = testGrid(16);
  const auto border = borderPlaces(grid, 16);
  MeshReductionParams p;
  // 10 % of 512 triangles is about 51, but the 64 border points alone need 64 - 2 = 62. With the
  // lock on the target is out of reach, so the run shows that the lock goes before the target.
  p.simplificationQualityPercentage = 10.0;
  for (bool lock : {true, false})
  {
    p.lockBoundaries = lock;
    Output out;
    ASSERT_TRUE(reduce(grid, p, out));
    std::size_t kept = 0;
    // Border points that moved no longer match a place in the set and are not counted.
    for (const OdGePoint3d& q : out.points)
      kept += border.count({q.x, q.y});
    if (lock)
    {
      EXPECT_EQ(kept, border.size());
    }
    else
    {
      EXPECT_LT(kept, border.size());
    }
  }
}

TEST(MeshReducerKitTest, NoTextureOrPlanFoldOverWithTheGuards)
{
  // Every input triangle is counter-clockwise in plan and in texture space;
  // with the guards on every result triangle (and so every pair of neighbours) is too.
  TestMesh grid = testGrid(24, 4.0);
  MeshReductionParams p;
  // 5 % of 1152 triangles is about 58, which forces long collapses over a steep wave. The texture
  // guard is on by default and the plan guard is not; the lock is off so that border points take
  // part as well.
  p.simplificationQualityPercentage = 5.0;
  p.preventXYFoldovers = true;
  p.lockBoundaries = false;
  Output out;
  ASSERT_TRUE(reduce(grid, p, out));
  for (unsigned f = 0; f < out.faces.length(); f += 4)
  {
    const OdInt32 a = out.faces[f + 1], b = out.faces[f + 2], c = out.faces[f + 3];
    // Strictly above zero, so a triangle flattened to a line fails just as a reversed one does.
    EXPECT_GT(signedArea2d(out.uvs[a], out.uvs[b], out.uvs[c]), 0.0);
    EXPECT_GT(signedArea2d(out.points[a], out.points[b], out.points[c]), 0.0);
  }
}

// Edges held by more than two triangles, by their ends' places in plan.
typedef std::pair<double, double> PlanPlace;
// Edges are counted by vertex index, so copies of a vertex at one place make separate edges. The
// answer is given in places because indices change between input and result.
std::set<std::pair<PlanPlace, PlanPlace>> crowdedEdges(const Output& out)
{
  std::map<std::pair<OdInt32, OdInt32>, int> count;
  for (unsigned f = 0; f < out.faces.length(); f += 4)
    for (int k = 0; k < 3; ++k)
    {
      const OdInt32 a = out.faces[f + 1 + k], b = out.faces[f + 1 + (k + 1) % 3];
      // Sorting the ends lets both directions of an edge meet in one entry, which starts at zero.
      ++count[{std::min(a, b), std::max(a, b)}];
    }
  std::set<std::pair<PlanPlace, PlanPlace>> crowded;
  for (const auto& e : count)
    if (e.second > 2)
    {
      const PlanPlace a(out.points[e.first.first].x, out.points[e.first.first].y);
      const PlanPlace b(out.points[e.first.second].x, out.points[e.first.second].y);
      // Sorted again, now by place, as the order of the indices says nothing about the order of
      // the places.
      crowded.insert({std::min(a, b), std::max(a, b)});
    }
  return crowded;
}

TEST(MeshReducerKitTest, IrregularFansStayManifold)
{
  // A flap on an inner edge of a grid makes that edge non-manifold: it and
  // its ends stay, and no other edge comes to more than two triangles. A
  // grid with some triangles wound the other way still reaches its target.
  struct Case
  {
    const char* name;
    bool flap;
  };
  for (const Case& c : {Case{"flap", true}, Case{"mixed winding", false}})
  {
    TestMesh grid = testGrid(16);
    // Rows hold 17 points, so a is (8, 8), number 144, and b is (9, 9), number 162. They are the
    // ends of a cell's diagonal, which two triangles share already; the flap is the third.
    const OdInt32 a = 8 * 17 + 8, b = 9 * 17 + 9;
    if (c.flap)
    {
      grid.points.append(OdGePoint3d(8.5, 8.5, 5.0));
      grid.uvs.append(OdGePoint3d(0.5, 0.5, 0.0));
      for (OdInt32 v : {3, a, b, OdInt32(grid.points.length() - 1)})
        grid.faces.append(v);
    }
    else
      for (unsigned f = 0; f < grid.faces.length(); f += 4 * 7)
        std::swap(grid.faces[f + 2], grid.faces[f + 3]);
    MeshReductionParams p;
    p.lockBoundaries = false;
    // The triangles turned round below are clockwise in texture space from the start, so this case
    // runs without the texture guard.
    p.preventUVFoldovers = false;
    Output out;
    ASSERT_TRUE(reduce(grid, p, out)) << c.name;
    expectWellFormed(out, grid.triangles());
    const OdInt32 target = kvnMeshReducer::targetTriangleCount(grid.triangles(), 50.0);
    EXPECT_LE(out.triangles(), target) << c.name;
    // Integer arithmetic: the 512 triangles of the mixed grid have a target of 256, and the count
    // may lie between 243 and 256.
    EXPECT_GE(out.triangles(), target * 95 / 100) << c.name;
    const auto crowded = crowdedEdges(out);
    if (c.flap)
    {
      const std::set<std::pair<PlanPlace, PlanPlace>> flapEdge = {{PlanPlace(8, 8), PlanPlace(9, 9)}};
      // The edge must still be there with both ends in their old places, and it must be the only
      // crowded one.
      EXPECT_EQ(crowded, flapEdge);
    }
    else
    {
      EXPECT_TRUE(crowded.empty()) << c.name;
    }
  }
}

TEST(MeshReducerKitTest, NormalsAndBoxMappingFilledForBareInput)
{
  const TestMesh grid = testGrid(10);
  MeshReductionParams p;
  Output out;
  ASSERT_TRUE(reduce(grid, p, out, false, false));
  for (unsigned v = 0; v < out.points.length(); ++v)
  {
    const double len = out.normals[v].length();
    // A filled normal has unit length, or is zero.
    EXPECT_TRUE(std::fabs(len - 1.0) < 1e-9 || len == 0.0);
    // The mapping has to fit the normal that came out, so normals must be settled before the
    // texture coordinates are derived from them.
    const OdGePoint3d expected = kvnMeshReducer::boxMapping(out.points[v], out.normals[v]);
    EXPECT_EQ(out.uvs[v], expected);
  }
}

TEST(MeshReducerKitTest, BoxMappingUsesTheGivenNormals)
{
  TestMesh grid = testGrid(10);
  // The grid faces up while its given normals point along -x, so a mapping taken from the geometry
  // would give other values than the expected (-y, -z).
  for (unsigned i = 0; i < grid.points.length(); ++i)
    grid.normals.append(OdGeVector3d(-1.0, 0.0, 0.0));
  MeshReductionParams p;
  Output out;
  ASSERT_TRUE(reduce(grid, p, out, true, false));
  for (unsigned v = 0; v < out.points.length(); ++v)
  {
    EXPECT_EQ(out.normals[v], OdGeVector3d(-1.0, 0.0, 0.0));
    EXPECT_EQ(out.uvs[v], OdGePoint3d(-out.points[v].y, -out.points[v].z, 0.0));
  }
}

TEST(MeshReducerKitTest, BoxMappingRule)
{
  // The axis of the normal is dropped, and opposite normals mirror one coordinate: +x gives (y,
  // -z) and -x gives (-y, -z). The last two cases fix the choice without a clear winner: z goes
  // before x on a tie, and a zero normal counts as +z.
  const OdGePoint3d p(1.0, 2.0, 3.0);
  EXPECT_EQ(kvnMeshReducer::boxMapping(p, OdGeVector3d(1, 0, 0)), OdGePoint3d(2, -3, 0));
  EXPECT_EQ(kvnMeshReducer::boxMapping(p, OdGeVector3d(-1, 0, 0)), OdGePoint3d(-2, -3, 0));
  EXPECT_EQ(kvnMeshReducer::boxMapping(p, OdGeVector3d(0, 1, 0)), OdGePoint3d(-1, -3, 0));
  EXPECT_EQ(kvnMeshReducer::boxMapping(p, OdGeVector3d(0, -1, 0)), OdGePoint3d(1, -3, 0));
  EXPECT_EQ(kvnMeshReducer::boxMapping(p, OdGeVector3d(0, 0, 1)), OdGePoint3d(1, -2, 0));
  EXPECT_EQ(kvnMeshReducer::boxMapping(p, OdGeVector3d(0, 0, -1)), OdGePoint3d(1, 2, 0));
  EXPECT_EQ(kvnMeshReducer::boxMapping(p, OdGeVector3d(1, 0, 1)), OdGePoint3d(1, -2, 0));
  EXPECT_EQ(kvnMeshReducer::boxMapping(p, OdGeVector3d()), OdGePoint3d(1, -2, 0));
}

TEST(MeshReducerKitTest, SameArraysInAndOut)
{
  const TestMesh grid = testGrid(12);
  MeshReductionParams p;
  Output apart;
  ASSERT_TRUE(reduce(grid, p, apart, false, true));
  // These arrays are input and output at once, so the reducer must be done with the input before
  // it changes them: the raw pointers lead into the arrays it fills.
  TestMesh same = grid;
  OdArray<OdGeVector3d> normals;
  // The literals repeat the default parameters of the first run; with other values the comparison
  // below would mean nothing.
  ASSERT_TRUE(kvnMeshReducer::reduceTrianglesMesh(
    same.points.getPtr(), same.faces.getPtr(), nullptr, same.uvs.getPtr(), same.points, same.faces, normals, same.uvs,
    OdInt32(same.points.length()), OdInt32(same.faces.length()), 50.0, 0.0, 1, 1, 0, 0.0001, 0.0001, 0.0001, 0, 1,
    25.0, 0.0001, false));
  EXPECT_EQ(same.points, apart.points);
  EXPECT_EQ(same.faces, apart.faces);
  EXPECT_EQ(same.uvs, apart.uvs);
  EXPECT_EQ(normals, apart.normals);
}

TEST(MeshReducerKitTest, SameResultOnOneAndSeveralThreads)
{
  // Large enough for the parallel loops; bare input so the fill writes normals and mappings.
  const TestMesh grid = testGrid(80, 2.0, true);
  MeshReductionParams p;
  Output one, many;
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
  ASSERT_TRUE(reduce(grid, p, one, false, false));
  // Asking for at least four makes the second run differ from the first even where the default is
  // one thread.
  omp_set_num_threads(std::max(4, threads));
  ASSERT_TRUE(reduce(grid, p, many, false, false));
  omp_set_num_threads(threads);
  // Equality is exact, so the threads must not change the order in which values are summed or
  // vertices are numbered.
  EXPECT_EQ(one.points, many.points);
  EXPECT_EQ(one.faces, many.faces);
  EXPECT_EQ(one.normals, many.normals);
  EXPECT_EQ(one.uvs, many.uvs);
}

TEST(MeshReducerKitTest, ClosedSphereWithSeamReachesItsTarget)
{
  // 2320 triangles, so the target is 464 and 454 is the least allowed. The radius check below is
  // tight: the middle of an edge on the equator lies about 0.03 inside the sphere, far more than
  // the allowed 1e-4, so points may not settle on the chords.
  const TestMesh sphere = testSphere(30, 40);
  MeshReductionParams p;
  p.simplificationQualityPercentage = 20.0;
  Output out;
  ASSERT_TRUE(reduce(sphere, p, out, true, true));
  const OdInt32 target = kvnMeshReducer::targetTriangleCount(sphere.triangles(), 20.0);
  EXPECT_LE(out.triangles(), target);
  EXPECT_GE(out.triangles(), target * 98 / 100);
  expectWellFormed(out, sphere.triangles());
  // The surface stays on the sphere.
  for (const OdGePoint3d& q : out.points)
    EXPECT_NEAR(q.asVector().length(), 10.0, 1e-4);
}

TEST(MeshReducerKitTest, MalformedInputAnswersFalseAndTouchesNothing)
{
  // A grid of side 2 has nine points, numbered 0 to 8, so index 9 in the cases below is the first
  // one out of range.
  const TestMesh grid = testGrid(2);
  struct Case
  {
    const char* name;
    OdArray<OdInt32> faces;
  };
  auto faces = [](std::initializer_list<OdInt32> v) {
    OdArray<OdInt32> f;
    for (OdInt32 i : v)
      f.append(i);
    return f;
  };
  const Case cases[] = {{"length not a multiple of 4", faces({3, 0, 1, 2, 3, 0, 1})},
                        {"count other than 3", faces({4, 0, 1, 2})},
                        {"negative index", faces({3, 0, -1, 2})},
                        {"index past the vertices", faces({3, 0, 1, 9})},
                        {"empty", faces({})}};
  for (const Case& c : cases)
  {
    // The arrays start with recognisable entries, so even clearing them before the input is
    // checked would show.
    Output out;
    out.points.append(OdGePoint3d(7, 7, 7));
    out.faces.append(42);
    out.normals.append(OdGeVector3d(0, 7, 0));
    out.uvs.append(OdGePoint3d(1, 2, 3));
    const Output before = out;
    EXPECT_FALSE(kvnMeshReducer::reduceTrianglesMesh(
      grid.points.getPtr(), c.faces.getPtr(), nullptr, nullptr, out.points, out.faces, out.normals, out.uvs, 9,
      OdInt32(c.faces.length()), 50.0, 0.0, 1, 1, 0, 0.0001, 0.0001, 0.0001, 0, 1, 25.0, 0.0001, false))
      << c.name;
    EXPECT_EQ(out.points, before.points) << c.name;
    EXPECT_EQ(out.faces, before.faces) << c.name;
    EXPECT_EQ(out.normals, before.normals) << c.name;
    EXPECT_EQ(out.uvs, before.uvs) << c.name;
  }
}

TEST(MeshReducerKitTest, NonFiniteAndZeroAreaTrianglesDropped)
{
  TestMesh grid = testGrid(6);
  const OdInt32 base = OdInt32(grid.points.length());
  grid.points.append(OdGePoint3d(std::numeric_limits<double>::quiet_NaN(), 0, 0));
  grid.points.append(OdGePoint3d(std::numeric_limits<double>::infinity(), 1, 0));
  // The added points need texture coordinates too, as the reducer reads one for each point.
  for (int i = 0; i < 2; ++i)
    grid.uvs.append(OdGePoint3d());
  // One triangle with a NaN corner, one with an infinite corner, one with two equal corners and
  // one with three.
  for (OdInt32 v : {3, 0, base, 1, 3, base + 1, 2, 3, 3, 0, 0, 1, 3, 4, 4, 4})
    grid.faces.append(v);
  MeshReductionParams p;
  p.simplificationQualityPercentage = 100.0;
  Output out;
  ASSERT_TRUE(reduce(grid, p, out));
  expectWellFormed(out, grid.triangles());
  // The grid's own 2 * 6 * 6 = 72 triangles stay, and the four bad ones are gone.
  EXPECT_EQ(out.triangles(), 72);
  for (unsigned f = 0; f < out.faces.length(); f += 4)
  {
    // The cross product's length is twice the area. A NaN fails the comparison as well, since it
    // is not greater than zero.
    const OdGePoint3d a = out.points[out.faces[f + 1]];
    EXPECT_GT((out.points[out.faces[f + 2]] - a).crossProduct(out.points[out.faces[f + 3]] - a).length(), 0.0);
  }
}

TEST(MeshReducerKitTest, NonFiniteNormalsAndTextureCoordinatesDropTheirTriangles)
{
  // Found by the fuzz target: a NaN normal or texture coordinate reached the result.
  for (bool normal : {true, false})
  {
    // Point 8 is (1, 1), an inner point that six triangles share. One bad value there must cost
    // those triangles and not the whole run, which still has to succeed.
    TestMesh grid = testGrid(6);
    for (unsigned i = 0; i < grid.points.length(); ++i)
      grid.normals.append(OdGeVector3d::kZAxis);
    (normal ? grid.normals[8].x : grid.uvs[8].x) = std::numeric_limits<double>::quiet_NaN();
    MeshReductionParams p;
    Output out;
    ASSERT_TRUE(reduce(grid, p, out, true, true));
    expectWellFormed(out, grid.triangles());
    for (unsigned v = 0; v < out.points.length(); ++v)
    {
      EXPECT_TRUE(std::isfinite(out.normals[v].x) && std::isfinite(out.normals[v].y) && std::isfinite(out.normals[v].z));
      EXPECT_TRUE(std::isfinite(out.uvs[v].x) && std::isfinite(out.uvs[v].y));
    }
  }
}

} // namespace
