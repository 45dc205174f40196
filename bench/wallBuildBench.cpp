// Garden wall builds along zigzag paths of growing point count, segmented
// against curved, and the filed record of a built wall written and read back.
#include "kvnDbPolyMesh.h"
#include "kvnBenchWall.h"
#include "kvnBenchSiteDrawing.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "kvnBenchCheck.h"

namespace {

OdDbDatabasePtr drawing() { return kvnBenchSiteDrawing<kvnDbXSpline, kvnDbPolyMesh, kvnDbWall>(); }

// The wall is made once, before the loop, so the time covers BuildWall alone, and from the second
// pass on it rebuilds a wall that is already built. The benchmark's argument is the number of path
// points.
void buildWall(benchmark::State& state, WALL_BUILD_MODE mode)
{
  OdDbDatabasePtr db = drawing();
  kvnDbWallPtr wall = kvnBenchZigzagWall(db, int(state.range(0)), mode);
  for (auto _ : state)
    wall->BuildWall();
  // The wall's meshes stand at least as high as the wall, along its path.
  OdGeExtents3d box;
  long long faces = 0;
  for (int i = 0; i < wall->meshManager().getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    // A slot without a mesh is passed over; a wall with no mesh at all still fails below, because
    // faces stays 0.
    if (!wall->meshManager().getMeshAt(i, mesh) || mesh.isNull())
      continue;
    faces += mesh->getFaces().size();
    // Vertices are held in the mesh's own coordinates, so each goes through the mesh's
    // transformation before it can share one box with the other meshes.
    for (const kvn::polymesh::Vertex& v : mesh->getVertices())
      box.addPoint(OdGePoint3d(v.getPosition()).transformBy(mesh->getTransformation()));
  }
  kvnBenchCheck(state,
                faces > 0 && box.isValidExtents() &&
                  box.maxPoint().z - box.minPoint().z >= wall->getTotalWallHeight() - 1e-6 &&
                  box.maxPoint().x - box.minPoint().x > 0,
                "the built wall's meshes do not stand along its path");
  state.counters["meshes"] = wall->meshManager().getMeshCount();
  // A path of n points has n - 1 spans, so the arguments 2, 9 and 33 report 1, 8 and 32.
  state.counters["spans"] = double(state.range(0) - 1);
}

void BM_WallBuildSegmented(benchmark::State& state) { buildWall(state, WALL_SEGMENTED); }
void BM_WallBuildCurved(benchmark::State& state) { buildWall(state, WALL_CURVED); }
BENCHMARK(BM_WallBuildSegmented)->Arg(2)->Arg(9)->Arg(33)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WallBuildCurved)->Arg(2)->Arg(9)->Arg(33)->Unit(benchmark::kMillisecond);

void BM_WallRecordRoundTrip(benchmark::State& state)
{
  OdDbDatabasePtr db = drawing();
  kvnDbWallPtr wall = kvnBenchZigzagWall(db, int(state.range(0)), WALL_SEGMENTED);
  wall->BuildWall();
  // Declared outside the loop so that the last wall read outlives it and can be compared.
  kvnDbWallPtr last;
  OdResult read = eOk;
  for (auto _ : state)
  {
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kCopyFiler, db);
    wall->dwgOutFields(f);
    // Writing leaves the filer at its end; without the rewind the read would not start at the
    // first field.
    f->rewind();
    kvnDbWallPtr back = kvnDbWall::createObject();
    read = back->dwgInFields(f);
    benchmark::DoNotOptimize(read);
    last = back;  // the one before freed here, as it was
  }
  // The record read back is the wall's.
  const SWallParameters got = last->getParams(), given = wall->getParams();
  // The numbers are compared exactly, without a tolerance, since filing them should not round.
  kvnBenchCheck(state,
                read == eOk && got.buildMode == given.buildMode && got.wallWidth == given.wallWidth &&
                  got.wallHeight == given.wallHeight && got.pointHeights == given.pointHeights &&
                  last->getTotalWallHeight() == wall->getTotalWallHeight(),
                "the wall read back is not the one written");

}
BENCHMARK(BM_WallRecordRoundTrip)->Arg(9)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
