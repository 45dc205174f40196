#include "kvnDbPolyMesh.h"
#include "kvnPolyMeshRayIndex.h"
#include "kvnPolyMeshTestFixture.h"

#include "OdGeLine3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeRay3d.h"
#include "OdDbServicesTestUtils.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

using namespace kvn::polymesh;

namespace {

class PolyMeshRayIndex : public PolyMeshDrawingTest
{
protected:
  void SetUp() override
  {
    PolyMeshDrawingTest::SetUp();
    // The full test's threads wait for one another at every pick; two keep the comparison quick on a busy machine.
    m_threads = omp_get_max_threads();
    omp_set_num_threads(2);
  }
  void TearDown() override
  {
    omp_set_num_threads(m_threads);
    PolyMeshDrawingTest::TearDown();
  }
  int m_threads = 1;
};

// A bumpy grid of n x n cells: every other cell a quad, the others two
// triangles; a cell in four holds a square hole; a second sheet of quads lies
// above part of it so that lines cross more than one face.
kvnDbPolyMeshPtr bumpyMesh(int n, unsigned int seed)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> bump(-0.4, 0.4);
  OdGePoint3dArray points;
  auto height = [](double x, double y) { return std::sin(x * 0.7) * std::cos(y * 0.5) * 2.0; };
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      points.append(OdGePoint3d(i, j, height(i, j) + bump(random)));
  OdArray<OdInt32> faceList;
  auto at = [n](int i, int j) { return OdInt32(j * (n + 1) + i); };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
    {
      const OdInt32 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      if ((i + j) % 2 == 0)
      {
        faceList.append(4), faceList.append(a), faceList.append(b), faceList.append(c), faceList.append(d);
        if (i % 4 == 0 && j % 4 == 0)
        {
          // A hole in the middle of the quad, on the quad's mean height.
          const double z = (points[a].z + points[b].z + points[c].z + points[d].z) / 4.0;
          const OdInt32 h = OdInt32(points.size());
          points.append(OdGePoint3d(i + 0.3, j + 0.3, z));
          points.append(OdGePoint3d(i + 0.3, j + 0.7, z));
          points.append(OdGePoint3d(i + 0.7, j + 0.7, z));
          points.append(OdGePoint3d(i + 0.7, j + 0.3, z));
          faceList.append(-4), faceList.append(h), faceList.append(h + 1), faceList.append(h + 2),
            faceList.append(h + 3);
        }
      }
      else
      {
        faceList.append(3), faceList.append(a), faceList.append(b), faceList.append(c);
        faceList.append(3), faceList.append(a), faceList.append(c), faceList.append(d);
      }
    }
  // The upper sheet over the first third.
  for (int j = 0; j < n / 3; ++j)
    for (int i = 0; i < n / 3; ++i)
    {
      const OdInt32 k = OdInt32(points.size());
      points.append(OdGePoint3d(i, j, 6.0 + bump(random)));
      points.append(OdGePoint3d(i + 1, j, 6.0 + bump(random)));
      points.append(OdGePoint3d(i + 1, j + 1, 6.0 + bump(random)));
      points.append(OdGePoint3d(i, j + 1, 6.0 + bump(random)));
      faceList.append(4), faceList.append(k), faceList.append(k + 1), faceList.append(k + 2), faceList.append(k + 3);
    }
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  if (!mesh->buildV3(points, faceList, 30.0))
    return kvnDbPolyMeshPtr();
  mesh->setupVisualization(1, false, true, false);
  return mesh;
}

struct Answer
{
  OdResult result = eOk;
  int index = -1;
  OdGePoint3d point;
  OdGeVector3d normal;
};

Answer pick(const kvnDbPolyMesh& mesh, const OdGeLinearEnt3d& line, const OdGeMatrix3d& matrix, bool indexed)
{
  Answer a;
  a.result = mesh.rayIntersect(line, matrix, a.index, a.point, &a.normal, indexed);
  return a;
}

void expectSame(const Answer& full, const Answer& fast, const std::string& what)
{
  EXPECT_EQ(full.result, fast.result) << what;
  if (full.result != eOk || fast.result != eOk)
    return;
  EXPECT_EQ(full.index, fast.index) << what;
  EXPECT_EQ(full.point.x, fast.point.x) << what;
  EXPECT_EQ(full.point.y, fast.point.y) << what;
  EXPECT_EQ(full.point.z, fast.point.z) << what;
  EXPECT_TRUE(full.normal == fast.normal) << what;
}

} // namespace

// Lines of every kind, through faces, holes, edges and corners, from above, from
// below and aslant, placed by a matrix: the index answers what testing every face answers.
TEST_F(PolyMeshRayIndex, AnswersWhatEveryFaceAnswers)
{
  kvnDbPolyMeshPtr mesh = bumpyMesh(24, 7);
  ASSERT_FALSE(mesh.isNull());
  mesh->transformBy(OdGeMatrix3d::translation(OdGeVector3d(100, 50, 3)));
  const OdGeMatrix3d placed = OdGeMatrix3d::rotation(0.3, OdGeVector3d::kZAxis, OdGePoint3d(100, 50, 0));
  std::mt19937 random(11);
  std::uniform_real_distribution<double> across(-2.0, 26.0), tilt(-0.8, 0.8), cell(0, 24);
  int hits = 0, tried = 0;
  for (const OdGeMatrix3d& matrix : {OdGeMatrix3d::kIdentity, placed})
  {
    const OdGeMatrix3d toWorld = matrix * mesh->getTransformation();
    auto world = [&](double x, double y, double z) { return OdGePoint3d(x, y, z).transformBy(toWorld); };
    auto worldDir = [&](double x, double y, double z) { return OdGeVector3d(x, y, z).transformBy(toWorld); };
    for (int k = 0; k < 300; ++k)
    {
      // Grid points and cell middles hit edges and corners exactly; the rest lands anywhere.
      const bool onGrid = k % 4 == 0;
      const double x = onGrid ? std::floor(cell(random)) : across(random);
      const double y = onGrid ? std::floor(cell(random)) + (k % 8 == 0 ? 0.5 : 0.0) : across(random);
      const OdGePoint3d from = world(x, y, 20.0);
      const OdGeVector3d down = k % 3 == 0 ? worldDir(0, 0, -1) : worldDir(tilt(random), tilt(random), -1);
      const OdGeLine3d line(from, down);
      const OdGeRay3d upward(world(x, y, -20.0), -down);
      const OdGeLineSeg3d shortSegment(from, from + down * 15.0);
      const OdGeLinearEnt3d* lines[] = {&line, &upward, &shortSegment};
      const char* names[] = {"line", "ray", "segment"};
      for (int l = 0; l < 3; ++l)
      {
        const Answer full = pick(*mesh, *lines[l], matrix, false);
        const Answer fast = pick(*mesh, *lines[l], matrix, true);
        expectSame(full, fast, std::string(names[l]) + " #" + std::to_string(k));
        hits += full.result == eOk;
        ++tried;
      }
    }
  }
  // Both hits and misses were asked.
  EXPECT_GT(hits, 0);
  EXPECT_LT(hits, tried);
  // A line along the sheet's plane and one beside everything.
  const OdGeLine3d along(OdGePoint3d(-50, 3, 200), OdGeVector3d::kXAxis);
  expectSame(pick(*mesh, along, OdGeMatrix3d::kIdentity, false), pick(*mesh, along, OdGeMatrix3d::kIdentity, true),
             "along");
}

// The picking threads read the face list as it is: a buffer the mesh shares
// with a copy someone holds is never copied under them.
TEST_F(PolyMeshRayIndex, PickingOnThreadsLeavesASharedFaceListShared)
{
  kvnDbPolyMeshPtr mesh = bumpyMesh(8, 3);
  ASSERT_FALSE(mesh.isNull());
  const OdArray<kvn::polymesh::Face> held = mesh->getFaces();
  ASSERT_EQ(held.asArrayPtr(), mesh->getFaces().asArrayPtr());
  const OdGeLine3d line(OdGePoint3d(3.3, 4.6, 20), -OdGeVector3d::kZAxis);
  EXPECT_EQ(pick(*mesh, line, OdGeMatrix3d::kIdentity, false).result, eOk);
  EXPECT_EQ(held.asArrayPtr(), mesh->getFaces().asArrayPtr());
}

// Hits at one distance: the face turned more towards the line's origin wins,
// of faces turned alike the first; a hit nearer by more than the tie distance
// wins whatever its turn. Both tests answer alike, in either face order.
TEST_F(PolyMeshRayIndex, OfEqualHitsTheFaceTurnedTowardsTheOriginWins)
{
  const double t30 = std::tan(30.0 * M_PI / 180.0);
  // Flat: the square z = lift, normal +z; tilted: the plane z = x tan 30 over
  // the same square, normal turned 30 degrees towards -x; shifted: a flat
  // square overlapping the first; under: the flat square turned over.
  auto flat = [](double lift) {
    return OdGePoint3dArray{OdGePoint3d(-1, -1, lift), OdGePoint3d(1, -1, lift), OdGePoint3d(1, 1, lift),
                            OdGePoint3d(-1, 1, lift)};
  };
  const OdGePoint3dArray tilted{OdGePoint3d(-1, -1, -t30), OdGePoint3d(1, -1, t30), OdGePoint3d(1, 1, t30),
                                OdGePoint3d(-1, 1, -t30)};
  const OdGePoint3dArray shifted{OdGePoint3d(-0.5, -0.5, 0), OdGePoint3d(1.5, -0.5, 0), OdGePoint3d(1.5, 1.5, 0),
                                 OdGePoint3d(-0.5, 1.5, 0)};
  const OdGePoint3dArray under{OdGePoint3d(-1, -1, 0), OdGePoint3d(-1, 1, 0), OdGePoint3d(1, 1, 0),
                               OdGePoint3d(1, -1, 0)};
  const OdGeVector3d down = -OdGeVector3d::kZAxis;
  // Down and leaning towards +x by 25 degrees: 5 degrees off the tilted face's normal, 25 off the flat one's.
  const OdGeVector3d aslant(std::sin(25.0 * M_PI / 180.0), 0, -std::cos(25.0 * M_PI / 180.0));
  struct Case
  {
    const char* name;
    OdGePoint3dArray first, second;
    OdGeVector3d direction;
    int firstWins; // 1: the first face, 0: the second
  };
  const Case cases[] = {
    {"two flat faces", flat(0), shifted, down, 1},
    {"flat and tilted, from above", flat(0), tilted, down, 1},
    {"tilted and flat, from above", tilted, flat(0), down, 0},
    {"flat and tilted, aslant", flat(0), tilted, aslant, 0},
    {"tilted and flat, aslant", tilted, flat(0), aslant, 1},
    {"the flat face a little lower, aslant", flat(-1e-6), tilted, aslant, 0},
    {"the flat face a little higher, aslant", flat(1e-6), tilted, aslant, 1},
    {"turned over and flat, from above", under, flat(0), down, 0},
    {"turned over and flat, from below", under, flat(0), -down, 1},
  };
  for (const Case& c : cases)
  {
    OdGePoint3dArray points(c.first);
    points.append(c.second);
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    ASSERT_TRUE(mesh->buildV3(points, OdArray<OdInt32>{4, 0, 1, 2, 3, 4, 4, 5, 6, 7}, 1.0)) << c.name;
    mesh->setupVisualization(1, false, true, false);
    ASSERT_EQ(mesh->getFaces().size(), 2u) << c.name;
    // Through (0, 0.25, 0), where the flat and tilted faces cross, from a point 4 away.
    for (const OdGeMatrix3d& matrix :
         {OdGeMatrix3d::kIdentity, OdGeMatrix3d::rotation(0.7, OdGeVector3d::kYAxis) *
                                     OdGeMatrix3d::translation(OdGeVector3d(30, -5, 2)) * OdGeMatrix3d::scaling(3.0)})
    {
      const OdGePoint3d hitAt = OdGePoint3d(0, 0.25, 0).transformBy(matrix);
      const OdGeVector3d along = OdGeVector3d(c.direction).transformBy(matrix).normal();
      const OdGeLine3d line(hitAt - along * 4.0, along);
      const Answer full = pick(*mesh, line, matrix, false);
      ASSERT_EQ(full.result, eOk) << c.name;
      EXPECT_EQ(full.index, c.firstWins ? 1 : 2) << c.name;
      expectSame(full, pick(*mesh, line, matrix, true), c.name);
    }
  }
}

// Picks without the index on a mesh of fewer faces than threads: the threads
// that find nothing are through and merge while others are still starting.
TEST_F(PolyMeshRayIndex, ManyUnindexedPicksOfAFewFacesAllGiveTheOneAnswer)
{
  const OdGePoint3dArray points{OdGePoint3d(-1, -1, 0), OdGePoint3d(1, -1, 0), OdGePoint3d(1, 1, 0),
                                OdGePoint3d(-1, 1, 0),  OdGePoint3d(-1, -1, 1), OdGePoint3d(1, -1, 1),
                                OdGePoint3d(1, 1, 1),   OdGePoint3d(-1, 1, 1)};
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(mesh->buildV3(points, OdArray<OdInt32>{4, 0, 1, 2, 3, 4, 4, 5, 6, 7}, 1.0));
  mesh->setupVisualization(1, false, true, false);
  const OdGeLine3d line(OdGePoint3d(0.25, 0.5, 5), -OdGeVector3d::kZAxis);
  const Answer first = pick(*mesh, line, OdGeMatrix3d::kIdentity, false);
  ASSERT_EQ(first.result, eOk);
  int differing = 0;
  for (int i = 0; i < 20000; ++i)
  {
    const Answer again = pick(*mesh, line, OdGeMatrix3d::kIdentity, false);
    if (again.result != first.result || again.index != first.index || again.point != first.point)
      ++differing;
  }
  EXPECT_EQ(differing, 0);
}

// The first pick builds the index; changing vertices or faces, or building the
// mesh again, drops it, and the next pick sees the new shape.
TEST_F(PolyMeshRayIndex, IsBuiltByTheFirstPickAndDroppedByEveryChange)
{
  kvnDbPolyMeshPtr mesh = bumpyMesh(6, 3);
  ASSERT_FALSE(mesh.isNull());
  EXPECT_FALSE(mesh->hasRayIndex());
  const OdGeLine3d line(OdGePoint3d(2.5, 3.5, 50), -OdGeVector3d::kZAxis);
  int index = 0;
  OdGePoint3d at;
  ASSERT_EQ(mesh->rayIntersect(line, OdGeMatrix3d::kIdentity, index, at, nullptr), eOk);
  EXPECT_TRUE(mesh->hasRayIndex());
  const double before = at.z;

  // A move of the mesh keeps the index (it lives in the mesh's own coordinates).
  mesh->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 10)));
  EXPECT_TRUE(mesh->hasRayIndex());
  ASSERT_EQ(mesh->rayIntersect(line, OdGeMatrix3d::kIdentity, index, at, nullptr), eOk);
  EXPECT_NEAR(at.z, before + 10, 1e-9);

  // Every vertex raised by 100: a stale index would still find the old place or nothing.
  for (Vertex& v : mesh->vertices())
    v.position().z += 100;
  EXPECT_FALSE(mesh->hasRayIndex());
  ASSERT_EQ(mesh->rayIntersect(line, OdGeMatrix3d::kIdentity, index, at, nullptr), eOk);
  EXPECT_NEAR(at.z, before + 110, 1e-9);
  EXPECT_TRUE(mesh->hasRayIndex());

  // A new build somewhere else.
  const OdGePoint3dArray square{OdGePoint3d(40, 40, 0), OdGePoint3d(41, 40, 0), OdGePoint3d(41, 41, 0),
                                OdGePoint3d(40, 41, 0)};
  ASSERT_TRUE(mesh->buildV3(square, OdArray<OdInt32>{4, 0, 1, 2, 3}, 30.0));
  EXPECT_FALSE(mesh->hasRayIndex());
  EXPECT_NE(mesh->rayIntersect(line, OdGeMatrix3d::kIdentity, index, at, nullptr), eOk);
  const OdGeLine3d onSquare(OdGePoint3d(40.5, 40.5, 50), -OdGeVector3d::kZAxis);
  EXPECT_EQ(mesh->rayIntersect(onSquare, OdGeMatrix3d::kIdentity, index, at, nullptr), eOk);

  // Faces turned over: the normal follows.
  OdGeVector3d normal;
  ASSERT_EQ(mesh->rayIntersect(onSquare, OdGeMatrix3d::kIdentity, index, at, &normal), eOk);
  const OdGeVector3d up = normal;
  mesh->reverseFaces();
  mesh->recomputeFaceNormals();
  ASSERT_EQ(mesh->rayIntersect(onSquare, OdGeMatrix3d::kIdentity, index, at, &normal), eOk);
  EXPECT_TRUE(normal.isEqualTo(-up)) << normal.z;
}

// A face whose loop names a missing vertex fails both tests alike.
TEST_F(PolyMeshRayIndex, AFaceNamingAMissingVertexFailsBothTestsAlike)
{
  kvnDbPolyMeshPtr mesh = bumpyMesh(4, 5);
  ASSERT_FALSE(mesh.isNull());
  mesh->faces()[2].outerLoop()[1] = 100000;
  const OdGeLine3d far(OdGePoint3d(500, 500, 50), -OdGeVector3d::kZAxis);
  int index = 0;
  OdGePoint3d at;
  EXPECT_ANY_THROW(mesh->rayIntersect(far, OdGeMatrix3d::kIdentity, index, at, nullptr, false));
  EXPECT_ANY_THROW(mesh->rayIntersect(far, OdGeMatrix3d::kIdentity, index, at, nullptr, true));
  const kvnPolyMeshRayIndex index2(mesh->getVertices(), mesh->getFaces());
  EXPECT_EQ(index2.looseFaceCount(), 1u);
  EXPECT_EQ(index2.faceCount(), mesh->getFaces().size());
}
