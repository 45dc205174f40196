// The view data collector over whole drawings, with and without welding,
// beside the floor: copying the same triangles out of the meshes' own shell
// data into arrays. Drawings: 1,000 meshes of about 1,000 triangles, one mesh
// of about 100,000 and one of about 1,000,000 triangles; the collector on
// all its threads and on one.
#include "OdDbServicesTestUtils.h"
#include "kvnCaptureTestGrid.h"
#include "kvnViewDataCollector.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbObjectIterator.h"
#include "OdDbSubDMesh.h"
#include "OdGs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace {

struct Platform
{
  OdDbRuntimeScope runtime;
  std::map<int, OdDbDatabasePtr> drawings;
  Platform() { odgsInitialize(); }
  ~Platform()
  {
    drawings.clear();
    odgsUninitialize();
  }
  // 0: 1,000 meshes of 968 triangles; 1: one of 2 x 224^2 = 100,352; 2: one of 2 x 708^2 = 1,002,528.
  OdDbDatabase* drawing(int kind)
  {
    OdDbDatabasePtr& db = drawings[kind];
    if (db.isNull())
    {
      db = runtime.services().createDatabase(true, OdDb::kMetric);
      OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      if (kind == 0)
        for (int m = 0; m < 1000; ++m)
          kvnAddCaptureTestGrid(space, 22, 30.0 * m, true);
      else
        kvnAddCaptureTestGrid(space, kind == 1 ? 224 : 708, 0.0, true);
    }
    return db;
  }
};

Platform& platform()
{
  static Platform p;
  return p;
}

// The floor: every triangle's three corners copied out of the shells into arrays.
size_t copyTriangles(OdDbDatabase* db, std::vector<OdGePoint3d>& out)
{
  out.clear();
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdDbSubDMeshPtr mesh = OdDbSubDMesh::cast(it->entity().get());
    OdGePoint3dArray points;
    OdInt32Array faces;
    mesh->getVertices(points);
    mesh->getFaceArray(faces);
    for (unsigned i = 0; i + 3 < faces.size(); i += 4)
      for (int k = 1; k <= 3; ++k)
        out.push_back(points[faces[i + k]]);
  }
  return out.size() / 3;
}

size_t collect(OdDbDatabase* db, bool weld)
{
  size_t triangles = 0;
  kvnViewDataCollector::CollectCallback callback =
      [&](const OdDbObjectId&, const OdDbObjectId&, const kvnViewDataCollector::MeshData& mesh, const OdDbObjectId&,
          const OdDbObjectId&, const OdGeMatrix3d&) { triangles += mesh.triangleCount(); };
  kvnViewDataCollector::Statics::collectData(db, &callback, false, weld);
  return triangles;
}

void PlainCopy(benchmark::State& state)
{
  OdDbDatabase* db = platform().drawing(int(state.range(0)));
  std::vector<OdGePoint3d> out;
  size_t triangles = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(triangles = copyTriangles(db, out));
  // Every triangle of the drawing's grids, its corners copied.
  const size_t expected = state.range(0) == 0 ? size_t(1000) * 2 * 22 * 22
                                              : size_t(2) * (state.range(0) == 1 ? 224 * 224 : 708 * 708);
  if (triangles != expected || out.size() != 3 * expected)
    state.SkipWithError("the copy did not take every triangle of the drawing");
  state.counters["triangles"] = double(triangles);
}

void collectCase(benchmark::State& state)
{
  OdDbDatabase* db = platform().drawing(int(state.range(0)));
  const bool weld = state.range(1) != 0;
  std::vector<OdGePoint3d> out;
  const size_t expected = copyTriangles(db, out);
  size_t triangles = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(triangles = collect(db, weld));
  if (triangles != expected)
    state.SkipWithError("the collector's triangles differ from the drawing's");
  state.counters["triangles"] = double(triangles);
}

void Collect(benchmark::State& state) { collectCase(state); }

// The same on one thread: a figure the machine's other load does not move.
void CollectOneThread(benchmark::State& state)
{
  kvnViewDataCollector::setCollectorThreads(1);
  collectCase(state);
  kvnViewDataCollector::setCollectorThreads(0);
}

} // namespace

BENCHMARK(PlainCopy)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(Collect)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(CollectOneThread)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
