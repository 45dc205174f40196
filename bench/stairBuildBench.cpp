// The stair build on a quarter arc of radius 6 with coverings: the whole
// build (and its body sweep, coverings and meshing apart) at the machine's thread count against one thread, for flights of
// about 15, 30, 60 and 120 steps. Each case first checks that the meshes of
// both thread counts are the same (count, slots, marker ranges, triangles).
#include "kvnDbPolyMesh.h"
#include "kvnDbStair.h"
#include "kvnBenchStair.h"
#include "kvnBenchSiteDrawing.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

OdDbDatabasePtr benchDrawing() { return kvnBenchSiteDrawing<kvnDbXSpline, kvnDbPolyMesh, kvnDbStair>(); }

// What must not depend on the thread count: per mesh its slot, the first
// marker of its range and its triangle count (the range's length).
struct MeshList
{
  std::vector<int> slotIds;
  std::vector<OdInt64> startMarkers;
  std::vector<size_t> triangles;
  int count = 0;
  bool operator==(const MeshList& o) const
  {
    return slotIds == o.slotIds && startMarkers == o.startMarkers && triangles == o.triangles && count == o.count;
  }
  size_t triangleCount() const
  {
    size_t sum = 0;
    for (size_t t : triangles)
      sum += t;
    return sum;
  }
};

MeshList meshList(const kvnDbStair* stair)
{
  MeshList list;
  list.count = stair->meshes().getMeshCount();
  for (int i = 0; i < list.count; ++i)
  {
    int slot = -1;
    stair->meshes().getMeshReafIdAt(i, slot);
    list.slotIds.push_back(slot);
    kvnDbPolyMeshPtr mesh;
    stair->meshes().getMeshAt(i, mesh);
    list.startMarkers.push_back(mesh.isNull() ? -1 : mesh->startGsMarker());
    list.triangles.push_back(mesh.isNull() ? 0 : size_t(mesh->getFaces().size()));
  }
  return list;
}

// Arguments: the steps asked for, one thread (1) or all (0).
void StairBuild(benchmark::State& state)
{
  const int steps = int(state.range(0));
  const bool oneThread = state.range(1) != 0;
  // The rise stays at 5 cm at least (the build refuses less): the long flights are higher.
  const double height = steps <= 30 ? 2.5 : 0.05 * (steps - 0.5);
  const double rise = height / (steps - 0.5);
  OdDbDatabasePtr db = benchDrawing();
  kvnDbStairPtr stair = benchQuarterArcStair(db);
#ifdef _OPENMP
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
#endif
  // Descending outwards, away from the arc's centre, so the long flights do not fold over it.
  stair->setParams(0.0, height, rise, 0.3, 0.3, true, 0.02, 0.02, true);
  const MeshList reference = meshList(stair);
#ifdef _OPENMP
  omp_set_num_threads(oneThread ? 1 : threads);
#endif
  stair->Build(true);
  if (!(meshList(stair) == reference))
  {
    state.SkipWithError("the meshes differ between thread counts");
    return;
  }
  double body = 0, coverings = 0, meshing = 0, bodyMesh = 0;
  for (auto _ : state)
  {
    stair->Build(true);
    benchmark::DoNotOptimize(stair->meshes().getMeshCount());
    body += stair->lastPhaseTimes().body;
    coverings += stair->lastPhaseTimes().coverings;
    meshing += stair->lastPhaseTimes().meshing;
    bodyMesh += stair->lastPhaseTimes().bodyMesh;
  }
  state.counters["body_ms"] = body / double(state.iterations());
  state.counters["coverings_ms"] = coverings / double(state.iterations());
  state.counters["meshing_ms"] = meshing / double(state.iterations());
  // Made beside the coverings' sweeps, inside coverings_ms.
  state.counters["body_mesh_ms"] = bodyMesh / double(state.iterations());
  state.counters["steps"] = kvnDbStair::stepCount(height, rise);
  state.counters["meshes"] = reference.count;
  state.counters["triangles"] = double(reference.triangleCount());
  state.counters["height_m"] = height;
#ifdef _OPENMP
  omp_set_num_threads(threads);
#endif
}

} // namespace

BENCHMARK(StairBuild)->Args({15, 0})->Args({15, 1})->Args({30, 0})->Args({30, 1})->Args({60, 0})->Args({60, 1})
  ->Args({120, 0})->Args({120, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
