// Pool builds: one outline built in each build mode (the draft and medium
// modes trade accuracy for speed), a move of a built pool against a rebuild
// (a move at unit scale keeps the meshes), and the build's growth with the
// number of outline vertices, the edge features against a plain build, and
// one curved pool in a metre and in a millimetre drawing.
#include "kvnDbPolyMesh.h"
#include "kvnDbSwimPool.h"
#include "kvnFieldEntityUnitTransform.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdGeMatrix3d.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

OdDbDatabasePtr poolDrawing()
{
  static std::unique_ptr<OdDbRuntimeScope> runtime;
  if (!runtime)
  {
    runtime.reset(new OdDbRuntimeScope);
    kvnDbXSpline::rxInit();
    kvnDbPolyMesh::rxInit();
    if (!kvnDbPolyShapeBase::desc())
      kvnDbPolyShapeBase::rxInit();
    if (!kvnDbPolyShape::desc())
      kvnDbPolyShape::rxInit();
    kvnDbSwimPool::rxInit();
  }
  OdDbDatabasePtr db = odDbCreateDatabase(&runtime->services(), OdDb::kMetric);
  db->setINSUNITS(OdDb::kUnitsMeters);
  return db;
}

// A regular polygon of the given vertex count, 12 m across.
OdDbPolylinePtr polygon(int vertices)
{
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  for (int i = 0; i < vertices; ++i)
  {
    const double a = 2.0 * M_PI * i / vertices;
    p->addVertexAt(unsigned(i), OdGePoint2d(6.0 * std::cos(a), 6.0 * std::sin(a)));
  }
  p->setClosed(true);
  return p;
}

kvnDbSwimPoolPtr poolIn(OdDbDatabase* db, int vertices, int mode)
{
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(pool);
  SSwimPoolParameters p = pool->getParameters();
  p.BuildMode = mode;
  pool->setParameters(p);
  pool->setCurve(OdDbCurvePtr(polygon(vertices)));
  return pool;
}

void BM_PoolBuildMode(benchmark::State& state)
{
  OdDbDatabasePtr db = poolDrawing();
  kvnDbSwimPoolPtr pool = poolIn(db, 8, int(state.range(0)));
  for (auto _ : state)
    pool->build(true);
  state.counters["meshes"] = pool->meshes().getMeshCount();
}
BENCHMARK(BM_PoolBuildMode)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PoolMoveBuilt(benchmark::State& state)
{
  OdDbDatabasePtr db = poolDrawing();
  kvnDbSwimPoolPtr pool = poolIn(db, 8, 1);
  pool->build(true);
  for (auto _ : state)
    pool->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0.5, 0.0, 0.0)));
  state.counters["rebuild asked"] = pool->needsRebuild() ? 1 : 0;
}
BENCHMARK(BM_PoolMoveBuilt)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PoolBuildVertices(benchmark::State& state)
{
  OdDbDatabasePtr db = poolDrawing();
  kvnDbSwimPoolPtr pool = poolIn(db, int(state.range(0)), 1);
  for (auto _ : state)
    pool->build(true);
}
BENCHMARK(BM_PoolBuildVertices)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(3);

// The medium build of the octagon without edges (0) and with a glass edge, a
// safety step and an attached basin on three of its sides (1).
void BM_PoolBuildEdges(benchmark::State& state)
{
  OdDbDatabasePtr db = poolDrawing();
  kvnDbSwimPoolPtr pool = poolIn(db, 8, 1);
  if (state.range(0) == 1)
  {
    const double side = 12.0 * std::sin(M_PI / 8.0);
    OdArray<SSwimPoolEdge> edges;
    for (int kind : { int(SWIMPOOL_EDGE_GLASS), int(SWIMPOOL_EDGE_SAFETY_STEP), int(SWIMPOOL_EDGE_POOL) })
    {
      SSwimPoolEdge e;
      e.EdgeType = kind;
      e.StartParam = (2 * edges.size() + 0.2) * side;
      e.EndParam = (2 * edges.size() + 0.8) * side;
      edges.append(e);
    }
    pool->setEdges(edges, true, false);
  }
  for (auto _ : state)
    pool->build(true);
  state.counters["meshes"] = pool->meshes().getMeshCount();
}
BENCHMARK(BM_PoolBuildEdges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// An 8 x 4 m outline with its long sides bowed out, the rounded infinity
// coping, the medium build, in metres (0) and in millimetres (1).
void BM_PoolBuildCurvedUnits(benchmark::State& state)
{
  const bool millimetres = state.range(0) == 1;
  const double scale = millimetres ? 1000.0 : 1.0;
  OdDbDatabasePtr db = poolDrawing();
  if (millimetres)
    db->setINSUNITS(OdDb::kUnitsMillimeters);
  OdDbPolylinePtr outline = OdDbPolyline::createObject();
  outline->addVertexAt(0, OdGePoint2d(0, 0), 0.25);
  outline->addVertexAt(1, OdGePoint2d(8 * scale, 0));
  outline->addVertexAt(2, OdGePoint2d(8 * scale, 4 * scale), 0.25);
  outline->addVertexAt(3, OdGePoint2d(0, 4 * scale));
  outline->setClosed(true);
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(pool);
  pool->resetUnitTransform(db);
  SSwimPoolParameters p = pool->getParameters();
  p.BuildMode = SWIMPOOL_BUILD_MEDIUM;
  p.CopingType = SWIMPOOL_BORDER_INFINITY_ROUNDED;
  if (millimetres)
  {
    kvnFieldEntityUnitTransform toDrawing;
    toDrawing.initConvertFrom(db, OdDb::kUnitsMeters);
    p.convertUnits(toDrawing);
  }
  pool->setParameters(p);
  pool->setCurve(OdDbCurvePtr(outline));
  for (auto _ : state)
    pool->build(true);
  double faces = 0;
  for (int i = 0; i < pool->meshes().getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (pool->meshes().getMeshAt(i, mesh) && !mesh.isNull())
      faces += double(mesh->getFaces().size());
  }
  state.counters["meshes"] = pool->meshes().getMeshCount();
  state.counters["faces"] = faces;
}
BENCHMARK(BM_PoolBuildCurvedUnits)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
