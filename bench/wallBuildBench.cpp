// Garden wall builds along zigzag paths of growing point count, segmented
// against curved, and the filed record of a built wall written and read back.
#include "kvnDbPolyMesh.h"
#include "kvnBenchWall.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

OdDbDatabasePtr drawing()
{
  static std::unique_ptr<OdDbRuntimeScope> runtime;
  if (!runtime)
  {
    runtime.reset(new OdDbRuntimeScope);
    kvnDbXSpline::rxInit();
    kvnDbPolyMesh::rxInit();
    kvnDbWall::rxInit();
  }
  OdDbDatabasePtr db = odDbCreateDatabase(&runtime->services(), OdDb::kMetric);
  db->setINSUNITS(OdDb::kUnitsMeters);
  return db;
}

void buildWall(benchmark::State& state, WALL_BUILD_MODE mode)
{
  OdDbDatabasePtr db = drawing();
  kvnDbWallPtr wall = kvnBenchZigzagWall(db, int(state.range(0)), mode);
  for (auto _ : state)
    wall->BuildWall();
  state.counters["meshes"] = wall->meshManager().getMeshCount();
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
  for (auto _ : state)
  {
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kCopyFiler, db);
    wall->dwgOutFields(f);
    f->rewind();
    kvnDbWallPtr back = kvnDbWall::createObject();
    benchmark::DoNotOptimize(back->dwgInFields(f));
  }
}
BENCHMARK(BM_WallRecordRoundTrip)->Arg(9)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
