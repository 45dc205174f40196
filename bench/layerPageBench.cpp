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
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "kvnBenchCheck.h"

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
  slot->pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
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

// The layers a page text names, "Survey layer n", each counted once.
long long surveyLayers(const QString& text)
{
  std::set<int> layers;
  QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("Survey layer (\\d+)")).globalMatch(text);
  while (it.hasNext())
    layers.insert(it.next().captured(1).toInt());
  return (long long)layers.size();
}

// The page names every layer but layer 0, which the scene did not name.
void pageChecked(benchmark::State& state, const QString& text)
{
  kvnBenchExpect(state, "layers on the page", surveyLayers(text), state.range(0) - 1);
}

void Refresh(benchmark::State& state)
{
  LayerScene& scene = layerScene(int(state.range(0)));
  bool refreshed = false;
  for (auto _ : state)
    benchmark::DoNotOptimize(refreshed = refreshPage(scene.manager.get()));
  kvnBenchCheck(state, refreshed, "the refresh failed");
  pageChecked(state, scene.manager->lastPageText());
}

void Build(benchmark::State& state)
{
  LayerScene& scene = layerScene(int(state.range(0)));
  qint64 bytes = 0;
  QString last;
  for (auto _ : state)
  {
    const QString text = layerPageText(scene.manager.get());
    bytes = text.size() * 2;
    benchmark::DoNotOptimize(text.constData());
    last = text;
  }
  state.counters["bytes"] = double(bytes);
  pageChecked(state, last);
}

void Notifications(benchmark::State& state)
{
  LayerScene& scene = layerScene(int(state.range(0)));
  kvnLayersTableReactorPtr reactor = scene.manager->tableReactor;
  OdDbObjectPtr pTable = scene.pDb->getLayerTableId().safeOpenObject();
  long long rounds = 0, answered = 0;
  for (auto _ : state)
  {
    for (int i = 0; i < 200; ++i)
      reactor->modified(pTable.get());
    const bool posted = scene.manager->isRefreshPending();
    QCoreApplication::processEvents();
    ++rounds;
    answered += posted && !scene.manager->isRefreshPending();
  }
  // Each round posted one refresh, which the event loop ran.
  kvnBenchExpect(state, "rounds whose refresh ran", answered, rounds);
  pageChecked(state, scene.manager->lastPageText());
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
  slot->pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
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
  // The second point, (1000, 0, 10) in millimetres, watched after each round.
  OdDbObjectId second;
  {
    OdDbBlockTableRecordPtr pSpace = scene.pDb->getModelSpaceId().safeOpenObject();
    OdDbObjectIteratorPtr it = pSpace->newIterator();
    it->step();
    second = it->objectId();
  }
  long long wrongRounds = 0;
  for (auto _ : state)
  {
    // Millimetres to metres and back, one conversion per iteration.
    kvnFindService<IkvnDrawingUnits>()->convertDrawingUnits(scene.pDb, up ? OdDb::kUnitsMillimeters : OdDb::kUnitsMeters,
                               up ? OdDb::kUnitsMeters : OdDb::kUnitsMillimeters);
    state.PauseTiming();
    const OdGePoint3d at = OdDbPointPtr(second.safeOpenObject())->position();
    wrongRounds += at.distanceTo(up ? OdGePoint3d(1.0, 0.0, 0.01) : OdGePoint3d(1000.0, 0.0, 10.0)) > 1e-9;
    state.ResumeTiming();
    up = !up;
  }
  kvnBenchExpect(state, "rounds that left the second point elsewhere", wrongRounds, 0);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // After an even count of rounds the points are back where they were, else
  // in metres: a thousandth of the millimetres.
  const double factor = up ? 1.0 : 0.001;
  long long points = 0, moved = 0;
  OdDbBlockTableRecordPtr pSpace = scene.pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step(), ++points)
  {
    const OdGePoint3d& want = scene.points[size_t(points)];
    const OdGePoint3d got = OdDbPointPtr(it->entity())->position();
    moved += got.distanceTo(OdGePoint3d(want.x * factor, want.y * factor, want.z * factor)) > 1e-9 * (1.0 + want.asVector().length());
  }
  kvnBenchExpect(state, "points", points, state.range(0));
  kvnBenchExpect(state, "points not where the conversion puts them", moved, 0);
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
  // Scaled down and up in turn: after an odd count a thousandth of the points.
  const double scale = factor < 1.0 ? 1.0 : 0.001;
  long long moved = 0;
  for (size_t i = 0; i < points.size(); ++i)
  {
    const OdGePoint3d& want = scene.points[i];
    moved += points[i].distanceTo(OdGePoint3d(want.x * scale, want.y * scale, want.z * scale)) > 1e-6 * (1.0 + want.asVector().length());
  }
  kvnBenchExpect(state, "points not scaled", moved, 0);
}

} // namespace

BENCHMARK(Refresh)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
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
