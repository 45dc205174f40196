// Draping over the mesh through the edge grid, against every edge tested,
// and the triangle listing at a point.
#include "TMeshBuilder.h"
#include "TMeshChecks.h"

#include "kvnTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// A linear height function: interpolating inside a triangle whose corners lie on it gives the same
// plane again, up to rounding, so a test can check a draped height without knowing which triangle
// it came from.
double plane(double x, double y) { return 0.5 * x + 0.25 * y + 3.0; }

// An n x n grid of jittered points on a tilted plane, triangulated, edges built.
void gridMesh(TMeshBuilder& mesh, int n, double step, unsigned seed, double dx = 0.0)
{
  // The same seed repeats the same offsets, so a second call that changes only dx gives the same
  // grid shifted.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> jitter(-0.3 * step, 0.3 * step);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // Rim points stay unmoved, which keeps the outline an exact square of side (n - 1) * step.
      // Inner points move by at most 0.3 of a step, so neighbours in a row stay at least 0.4 of a
      // step apart.
      const bool edge = i == 0 || j == 0 || i == n - 1 || j == n - 1;
      const double x = dx + i * step + (edge ? 0.0 : jitter(rng));
      const double y = j * step + (edge ? 0.0 : jitter(rng));
      mesh.addVertex(x, y, plane(x, y));
    }
  ASSERT_TRUE(mesh.triangulate(false, false)) << mesh.lastError();
  mesh.buildEdges();
}

void randomPath(TPolyline& path, std::mt19937& rng, double lo, double hi, int points)
{
  std::uniform_real_distribution<double> coord(lo, hi);
  path.clear();
  for (int k = 0; k < points; ++k)
    path.appendPoint(OdGePoint3d(coord(rng), coord(rng), 0.0));
}

void expectSameProfile(const TPolyline& a, const TPolyline& b)
{
  // The counts must match first, as the walk below stops at the end of the shorter line.
  ASSERT_EQ(a.vertexCount(), b.vertexCount());
  for (TVertex *u = a.firstVertex(), *v = b.firstVertex(); u && v; u = a.nextVertex(u), v = b.nextVertex(v)) {
    // Compared for equality, with no tolerance: both drapes must arrive at the same numbers.
    EXPECT_EQ(u->x(), v->x());
    EXPECT_EQ(u->y(), v->y());
    EXPECT_EQ(u->z(), v->z());
    EXPECT_EQ(u->isFixed(), v->isFixed());
  }
}

} // namespace

TEST(TMeshDrape, IndexedDrapeGivesTheAllEdgesResultOnRandomPaths)
{
  TMeshBuilder mesh;
  gridMesh(mesh, 40, 2.5, 7);
  std::mt19937 rng(11);
  for (int run = 0; run < 60; ++run) {
    // Paths inside, crossing out of and wholly outside the mesh.
    TPolyline path;
    // The mesh spans 0 to 97.5 on both axes (39 steps of 2.5), so coordinates from -20 to 120 fall
    // on either side of its rim. The paths have 2 to 7 points.
    randomPath(path, rng, -20.0, 120.0, 2 + run % 6);
    TPolyline indexed, all;
    const bool a = mesh.drape(path, indexed);
    const bool b = mesh.drapeAllEdges(path, all);
    SCOPED_TRACE(run);
    EXPECT_EQ(a, b);
    expectSameProfile(indexed, all);
  }
}

TEST(TMeshDrape, ProfileFollowsThePathWithTheSurfaceHeights)
{
  TMeshBuilder mesh;
  gridMesh(mesh, 12, 1.0, 3);
  TPolyline path;
  path.appendPoint(OdGePoint3d(0.5, 0.5, 0.0));
  path.appendPoint(OdGePoint3d(10.5, 6.2, 0.0));
  path.appendPoint(OdGePoint3d(20.0, 6.2, 0.0)); // outside: dropped
  TPolyline profile;
  ASSERT_TRUE(mesh.drape(path, profile));
  ASSERT_GT(profile.vertexCount(), 10);
  // Starts below zero so that a first station of 0 passes.
  double last = -1.0;
  int fixed = 0;
  for (TVertex* v = profile.firstVertex(); v; v = profile.nextVertex(v)) {
    EXPECT_NEAR(v->z(), plane(v->x(), v->y()), 1e-9);
    EXPECT_GE(v->station(), last);
    last = v->station();
    // The mesh ends at x = 11, while the last path leg runs on to 20.
    EXPECT_LE(v->x(), 11.0 + 1e-9);
    fixed += v->isFixed() ? 1 : 0;
  }
  EXPECT_EQ(fixed, 2); // the two path vertices on the mesh
  TPolyline outside;
  outside.appendPoint(OdGePoint3d(50.0, 50.0, 0.0));
  outside.appendPoint(OdGePoint3d(60.0, 55.0, 0.0));
  // The profile still holds the earlier result here, so a drape that finds nothing has to empty it
  // as well as return false.
  EXPECT_FALSE(mesh.drape(outside, profile));
  EXPECT_EQ(profile.vertexCount(), 0);
}

TEST(TMeshDrape, GridFollowsAMeshRebuiltWithTheSameEdgeCount)
{
  TMeshBuilder mesh;
  gridMesh(mesh, 10, 1.0, 5);
  TPolyline path;
  path.appendPoint(OdGePoint3d(0.2, 4.5, 0.0));
  path.appendPoint(OdGePoint3d(8.8, 4.6, 0.0));
  TPolyline before;
  // This drape comes before the rebuild so that anything the mesh keeps from it would be out of
  // date afterwards.
  ASSERT_TRUE(mesh.drape(path, before));
  // The same mesh moved away: as many edges, none under the path any more.
  mesh.reset();
  // Seed 5 again gives equal offsets; the mesh now spans x from 100 to 109, while the path ends at
  // 8.8.
  gridMesh(mesh, 10, 1.0, 5, 100.0);
  TPolyline after, all;
  EXPECT_FALSE(mesh.drape(path, after));
  EXPECT_FALSE(mesh.drapeAllEdges(path, all));
  expectSameProfile(after, all);
}

TEST(TMeshDrape, TriangleListingNamesTheTrianglesAtThePoint)
{
  TMeshBuilder mesh;
  ASSERT_TRUE(tmeshcheck::meshOf(
    mesh, {OdGePoint3d(0.0, 0.0, 1.0), OdGePoint3d(10.0, 0.0, 2.0), OdGePoint3d(0.0, 10.0, 3.0)}, {{1, 2, 3}}));
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("trg_log.txt"));
  ASSERT_TRUE(mesh.dumpTrianglesAt(path, tagT_POINT2D{2.0, 2.0}));
  EXPECT_EQ(kvn::testing::readFile(path),
            QByteArray("Trg: 1\n"
                       "V1: (0, 0) count : 1 index : 1\n"
                       "V2: (10, 0) count : 1 index : 2\n"
                       "V3: (0, 10) count : 1 index : 3\n"));
  // A point off the mesh still counts as success. The file written above must come out empty, so a
  // listing replaces the old content and does not append to it.
  ASSERT_TRUE(mesh.dumpTrianglesAt(path, tagT_POINT2D{20.0, 20.0}));
  EXPECT_TRUE(kvn::testing::readFile(path).isEmpty());
  // The folder was not created, so the call fails although the point lies on the triangle.
  EXPECT_FALSE(mesh.dumpTrianglesAt(QDir(dir.path()).filePath(QStringLiteral("missing/trg_log.txt")),
                                    tagT_POINT2D{2.0, 2.0}));
}
