// The layer manager's page and the drawing units conversion:
//   Refresh/N           one page refresh (build the text, three parses) of N layers
//   Build/N             the page text alone (its size is the counter "bytes")
//   Notifications/N     200 layer-table notifications, then the event loop runs
//   Convert/N           the units conversion of N point entities, per entity
//   PlainScale/N        the same coordinates scaled in an array
//   build/bench/layerPageBench
#include "kvnApplication.h"
#include "kvnBenchApplication.h"
#include "kvnLayersTableReactor.h"
#include "odqLayerPropertyManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLayerTable.h"
#include "OdDbPoint.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

namespace {

kvnApplication* g_app = nullptr;

struct LayerScene
{
  OdDbDatabasePtr pDb;
  std::unique_ptr<odqLayerPropertyManager> manager;
};
std::map<int, std::unique_ptr<LayerScene>> g_layers;

LayerScene& layerScene(int count)
{
  auto& slot = g_layers[count];
  if (slot)
    return *slot;
  slot = std::make_unique<LayerScene>();
  slot->pDb = g_app->hostAppServices()->createDatabase(true, OdDb::kMetric);
  {
    OdDbLayerTablePtr pTable = slot->pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    for (int i = 1; i < count; ++i)
    {
      OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
      pLayer->setName(OdString::fromQString(QStringLiteral("Survey layer %1").arg(i)));
      pLayer->setDescription(OD_T("Levels \"as surveyed\" <2024>"));
      pLayer->setIsOff(i % 7 == 0);
      pTable->add(pLayer);
    }
  }
  slot->manager.reset(createLayerPropertyManager(slot->pDb.get(), nullptr));
  return *slot;
}

void Refresh(benchmark::State& state)
{
  LayerScene& scene = layerScene(int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(refreshPage(scene.manager.get()));
}

void Build(benchmark::State& state)
{
  LayerScene& scene = layerScene(int(state.range(0)));
  qint64 bytes = 0;
  for (auto _ : state)
  {
    const QString text = layerPageText(scene.manager.get());
    bytes = text.size() * 2;
    benchmark::DoNotOptimize(text.constData());
  }
  state.counters["bytes"] = double(bytes);
}

void Notifications(benchmark::State& state)
{
  LayerScene& scene = layerScene(int(state.range(0)));
  kvnLayersTableReactorPtr reactor = scene.manager->tableReactor;
  OdDbObjectPtr pTable = scene.pDb->getLayerTableId().safeOpenObject();
  for (auto _ : state)
  {
    for (int i = 0; i < 200; ++i)
      reactor->modified(pTable.get());
    QCoreApplication::processEvents();
  }
}

struct PointScene
{
  OdDbDatabasePtr pDb;
  std::vector<OdGePoint3d> points;
};
std::map<int, std::unique_ptr<PointScene>> g_points;

PointScene& pointScene(int count)
{
  auto& slot = g_points[count];
  if (slot)
    return *slot;
  slot = std::make_unique<PointScene>();
  slot->pDb = g_app->hostAppServices()->createDatabase(true, OdDb::kMetric);
  slot->pDb->disableUndoRecording(true);
  OdDbBlockTableRecordPtr pSpace = slot->pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  slot->points.reserve(count);
  for (int i = 0; i < count; ++i)
  {
    const OdGePoint3d p((i % 1000) * 1000.0, (i / 1000) * 1000.0, (i % 13) * 10.0);
    OdDbPointPtr pPoint = OdDbPoint::createObject();
    pPoint->setPosition(p);
    pSpace->appendOdDbEntity(pPoint);
    slot->points.push_back(p);
  }
  return *slot;
}

void Convert(benchmark::State& state)
{
  PointScene& scene = pointScene(int(state.range(0)));
  bool up = true;
  for (auto _ : state)
  {
    // Millimetres to metres and back, one conversion per iteration.
    g_app->convertDrawingUnits(scene.pDb, up ? OdDb::kUnitsMillimeters : OdDb::kUnitsMeters,
                               up ? OdDb::kUnitsMeters : OdDb::kUnitsMillimeters);
    up = !up;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void PlainScale(benchmark::State& state)
{
  PointScene& scene = pointScene(int(state.range(0)));
  std::vector<OdGePoint3d> points = scene.points;
  double factor = 0.001;
  for (auto _ : state)
  {
    for (OdGePoint3d& p : points)
      p.set(p.x * factor, p.y * factor, p.z * factor);
    factor = 1.0 / factor;
    benchmark::DoNotOptimize(points.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(Refresh)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(Build)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(Notifications)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(Convert)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PlainScale)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  return kvnRunApplicationBenchmarks(argc, argv, g_app, [] {
    g_layers.clear();
    g_points.clear();
  });
}
