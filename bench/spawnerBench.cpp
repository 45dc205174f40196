// The spawner's terrain placement over a 1 km x 1 km terrain of about 200000
// triangles (fixed seed), beside the plain loop that asks the same mesh query
// the border answers with (TMeshBuilder::zAt, what kvnDbBorder::getElevation
// calls) for the same grid points on one thread:
//  - Spawn/<points>/<collisions>: a recomputation on all threads of one
//    closed square outline of 1 km (10,000 and 100,000 grid points) or of
//    four closed squares of 499.5 m (996,004 points: the grid limit is
//    249,999 points per outline), with footprint collisions or without;
//  - PlainHeights/<points>: the plain loop over the same points.
// Each case first checks that the placement gives the same instances on one
// thread and on all.
#include "kvnBenchTerrain.h"
#include "kvnDbAssetsSpawner.h"
#include "kvnDbVersion.h"
#include "kvnDbXBlock.h"
#include "kvnFakeProjectManager.h"
#include "kvnFakeTerrainModeller.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnSpawnPlacement.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"
#include "kvnUniversalRegistrationQObject.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPoint.h"
#include "OdDbPolyline.h"
#include "OdDbServicesTestUtils.h"
#include "OdStaticRxObject.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "kvnBenchCheck.h"

#include <string>

namespace {

const double kSide = 1000.0;

const TMeshBuilder& terrain()
{
  static TMeshBuilder* mesh = newBenchTerrain(kSide, true);
  return *mesh;
}

// The terrain service with the border's query over the bench mesh.
class MeshTerrain : public kvnFakeTerrainModeller
{
public:
  OdDbObjectId border;
  OdDbObjectId getMainBorderId(OdDbDatabase*) override { return border; }
  bool getElevation(const OdRxObjectPtr& object, double x, double y, double& z, bool) const override
  {
    return !object.isNull() && terrain().zAt(OdGePoint3d(x, y, 0.0), z);
  }
};

struct Scene
{
  std::unique_ptr<OdDbRuntimeScope> runtime;
  OdDbDatabasePtr db;
  QTemporaryDir dir;
  kvnFakeProjectManager projects;
  OdStaticRxObject<MeshTerrain> service;
  kvnUniversalRegistrationQObject carrier;
  OdDbObjectId block;
  // Spawners by case: 0 one outline, 1 four outlines.
  OdDbObjectId oneOutline, fourOutlines;
};
Scene* g_scene = nullptr;

OdDbObjectId addSquare(OdDbDatabase* db, double x0, double y0, double side)
{
  OdDbPolylinePtr pline = OdDbPolyline::createObject();
  pline->setDatabaseDefaults(db);
  pline->addVertexAt(0, OdGePoint2d(x0, y0));
  pline->addVertexAt(1, OdGePoint2d(x0 + side, y0));
  pline->addVertexAt(2, OdGePoint2d(x0 + side, y0 + side));
  pline->addVertexAt(3, OdGePoint2d(x0, y0 + side));
  pline->setClosed(true);
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return ms->appendOdDbEntity(pline);
}

OdDbObjectId addSpawner(OdDbDatabase* db, const OdDbObjectIdArray& beds)
{
  kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::createObject();
  spawner->setDatabaseDefaults(db);
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId id = ms->appendOdDbEntity(spawner);
  for (const OdDbObjectId& bed : beds)
    spawner->addAssociatedEntity(bed);
  AssetSpawnInfo info;
  info.spawnedXBlockId = g_scene->block;
  spawner->spawnObjectsInfoForWrite().append(info);
  return id;
}

// The spawner of a case with its density and collision switch.
OdDbObjectId prepared(int points, bool collisions)
{
  const OdDbObjectId id = points >= 1000000 ? g_scene->fourOutlines : g_scene->oneOutline;
  kvnDbAssetsSpawnerPtr spawner = id.safeOpenObject(OdDb::kForWrite);
  AssetSpawnInfo& info = spawner->spawnObjectsInfoForWrite()[0];
  info.density = points >= 1000000 ? 1.0 : std::sqrt(double(points)) / kSide;
  info.spawnOnCollision = !collisions;
  info.instances.clear();
  return id;
}

QVector<OdGeMatrix3d> recompute(const OdDbObjectId& id)
{
  kvnDbAssetsSpawnerPtr spawner = id.safeOpenObject(OdDb::kForWrite);
  spawner->recomputeAll();
  return spawner->spawnObjectsInfoForRead()[0].instances;
}

// The instances placed, the same on one thread and on all.
int checkThreads(const OdDbObjectId& id)
{
  kvnSpawnPlacement::setThreadCount(1);
  const QVector<OdGeMatrix3d> one = recompute(id);
  kvnSpawnPlacement::setThreadCount(0);
  if (one.isEmpty() || recompute(id) != one)
  {
    std::fprintf(stderr, "spawnerBench: the instances differ between one thread and all\n");
    std::abort();
  }
  return one.size();
}

// The grid points of a case, as the placement makes them (without jitter).
std::vector<OdGePoint3d> gridPoints(int points)
{
  std::vector<OdGePoint3d> grid;
  if (points >= 1000000)
  {
    for (int q = 0; q < 4; ++q)
      for (int i = 0; i < 499; ++i)
        for (int j = 0; j < 499; ++j)
          grid.emplace_back(500.0 * (q % 2) + i, 500.0 * (q / 2) + j, 0.0);
    return grid;
  }
  const int n = int(std::sqrt(double(points)) + 0.5);
  const double step = kSide / n;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      grid.emplace_back(i * step, j * step, 0.0);
  return grid;
}

void Spawn(benchmark::State& state)
{
  const OdDbObjectId id = prepared(int(state.range(0)), state.range(1) != 0);
  const int untimed = checkThreads(id);
  int placed = 0;
  for (auto _ : state)
    placed = recompute(id).size();
  // The untimed rounds' instances, no more than a grid point each.
  kvnBenchCheck(state, placed > 0 && std::size_t(placed) <= gridPoints(int(state.range(0))).size(),
                std::to_string(placed) + " instances placed");
  kvnBenchExpect(state, "instances", placed, untimed);
  state.counters["instances"] = placed;
}

void PlainHeights(benchmark::State& state)
{
  const std::vector<OdGePoint3d> grid = gridPoints(int(state.range(0)));
  const TMeshBuilder& mesh = terrain();
  double sum = 0.0;
  long long heights = 0;
  for (auto _ : state)
  {
    heights = 0;
    for (const OdGePoint3d& p : grid)
    {
      double z = 0.0;
      if (mesh.zAt(p, z))
      {
        sum += z;
        ++heights;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  // All but the grid points along the terrain's ragged edge find a height.
  kvnBenchCheck(state, heights <= (long long)grid.size() && 100 * heights >= 97 * (long long)grid.size(),
                std::to_string(heights) + " heights for " + std::to_string(grid.size()) + " points");
  state.counters["points"] = double(grid.size());
}

} // namespace

BENCHMARK(Spawn)->Args({10000, 0})->Args({10000, 1})->Args({100000, 0})->Args({100000, 1})->Args({1000000, 0})
  ->Args({1000000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(PlainHeights)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  kvn::testing::prepareTestProgram(argc, argv, true);
  kvnTestApplication app(argc, argv);
  Scene scene;
  g_scene = &scene;
  scene.runtime.reset(new OdDbRuntimeScope);
  kvnDbXBlock::rxInit();
  kvnDbAssetsSpawner::rxInit();
  scene.db = scene.runtime->services().createDatabase(true, OdDb::kMetric);
  scene.db->setINSUNITS(OdDb::kUnitsMeters);
  stampKvnDbVersion(scene.db);
  scene.projects.m_root = scene.dir.filePath(QStringLiteral("project"));
  app.registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &scene.projects);
  terrain();
  {
    OdDbPointPtr point = OdDbPoint::createObject();
    point->setDatabaseDefaults(scene.db);
    OdDbBlockTableRecordPtr ms = scene.db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    scene.service.border = ms->appendOdDbEntity(point);
  }
  scene.carrier.setObject(OdRxObjectPtr(&scene.service), {});
  app.registerService(QString::fromLatin1(IkvnTerrainModellerModule::serviceId()), &scene.carrier);
  {
    const QString folder = scene.projects.m_root + QStringLiteral("/Objects/xBlocks/Shrub");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/Shrub.dwg"));
    if (file.open(QIODevice::WriteOnly))
      file.write("drawing");
    file.close();
    OdDbObjectId container;
    kvnOdDbXBlocksManager::createXBlock(scene.db, OD_T("Shrub.dwg"), OD_T("Shrub"), false, scene.block, container);
    kvnDbXBlockPtr block = scene.block.safeOpenObject(OdDb::kForWrite);
    block->setFootPrint(OdGeVector3d(0.6, 0.6, 1.0));
  }
  scene.oneOutline = addSpawner(scene.db, {addSquare(scene.db, 0.0, 0.0, kSide)});
  OdDbObjectIdArray quarters;
  for (int q = 0; q < 4; ++q)
    quarters.append(addSquare(scene.db, 500.0 * (q % 2) - 0.25, 500.0 * (q / 2) - 0.25, 499.5));
  scene.fourOutlines = addSpawner(scene.db, quarters);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  app.unregisterService(QString::fromLatin1(IkvnTerrainModellerModule::serviceId()), &scene.carrier);
  scene.carrier.setObject(OdRxObjectPtr(), {});
  app.unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &scene.projects);
  scene.db.release();
  g_scene = nullptr;
  return 0;
}
