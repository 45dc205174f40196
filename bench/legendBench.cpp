// The objects legend of a large planting plan: 20 000 placed objects of 50
// blocks and 500 area fills in a drawing made by the console, with the
// terrain modeller and the console loaded as the program loads them.
//   BM_PlainWalk    one walk of the drawing that only tests each entity's class
//   BM_Collect      one collect of the legend's list over the drawing
//   BM_MoveCommand  a command that moves 10 000 of the placed objects, each
//                   move telling the main legend (as a change of a placed
//                   object does), and the rebuild queued after it; argument 1
//                   with the main legend in the drawing, 0 without one
// The legend's work in the command is the time with the legend less the time
// without; the counter "rebuilds" is the number of rebuilds queued per run.
#include "CObjectsLegendManager.h"
#include "kvnDbAreaFill.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbXBlock.h"
#include "kvnFakeProjectManager.h"
#include "kvnObjectsLegend.h"
#include "kvnOdDbXBlocksManager.h"

#include "kvnServices.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdPropServicesImpl.h"
#include "kvnBlockWalk.h"
#include "kvnConsoleService.h"
#include "kvnModuleTest.h"
#include "kvnBenchModuleScene.h"
#include "kvnBenchSceneMain.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include "kvnBenchCheck.h"

namespace {

constexpr int kBlocks = 50;
constexpr int kPlaced = 20000;
constexpr int kFills = 500;
constexpr int kMoved = 10000;

class LegendScene : public kvnBenchModuleScene
{
public:
  bool start()
  {
    startEditorAt(m_home, OD_T("legendBench"));
    if (loadModule(OD_T("kvnConsole.dll")).isNull() || loadModule(OD_T("kvnTerrainModeller")).isNull())
      return false;
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    if (!m_console || !IkvnServices::instance())
      return false;
    m_projects.m_root = m_projectDir.path();
    IkvnServices::instance()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    m_pDb = newDrawing(m_console);
    if (m_pDb.isNull())
      return false;
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    fill();
    addCommand(QStringLiteral("benchmove"), [this](OdEdCommandContext*) { moveObjects(); });
    m_console->executeCommand(QStringLiteral("legend"));
    m_legend = kvnObjectsLegend::getMainLegendId(m_pDb);
    return !m_legend.isNull();
  }

  ~LegendScene() override
  {
    m_pDb.release();
    if (IkvnServices* services = IkvnServices::instance())
      services->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    stopEditorAndPlatform();
  }

  OdDbDatabase* db() const { return m_pDb.get(); }
  // The main legend in the drawing or not.
  void useLegend(bool on)
  {
    if (!on)
    {
      kvnObjectsLegend::resetMainLegendId(m_pDb);
      return;
    }
    kvnObjectsLegendPtr legend = m_legend.safeOpenObject(OdDb::kForWrite);
    legend->setMainLegendId(m_pDb);
  }
  // Runs the command and the rebuild queued after it; the rebuilds queued.
  int runMove()
  {
    m_rebuilds = 0;
    m_console->runScript({QStringLiteral("benchmove")});
    return m_rebuilds;
  }
  bool rebuildPending() const { return kvnObjectsLegend::isMainLegendRebuildQueued(m_pDb); }
  OdDbObjectId placed(int i) const { return m_placed[size_t(i)]; }
  // Where the moves have left the moved objects: 0.01 to the right after an odd count.
  double shift() const { return m_forth ? 0.0 : 0.01; }

private:
  void fill()
  {
    std::vector<OdDbObjectId> definitions;
    for (int b = 0; b < kBlocks; ++b)
    {
      OdDbObjectId blockId, definitionId;
      kvnDbXBlockPtr block = kvnOdDbXBlocksManager::newBlockInContainer(m_pDb, blockId, definitionId);
      block->setName(OdString::fromQString(QStringLiteral("Plant%1").arg(b)));
      definitions.push_back(definitionId);
    }
    kvnOdDbXBlocksManager::nameChanged();
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kPlaced; ++i)
    {
      kvnDbPlaceObjectOnSurfacePtr placed = kvnDbPlaceObjectOnSurface::createObject();
      placed->setDatabaseDefaults(m_pDb);
      placed->resetUnits(m_pDb);
      m_placed.push_back(space->appendOdDbEntity(placed));
      placed->setInsertPoint(OdGePoint3d(i % 200, i / 200, 0), OdGeVector3d::kZAxis, true);
      placed->setBlockTableRecord(definitions[size_t(i % kBlocks)]);
    }
    for (int f = 0; f < kFills; ++f)
    {
      const double x = 300.0 + 10.0 * (f % 25), y = 10.0 * (f / 25);
      OdGePoint3dArray outline;
      for (const OdGePoint3d& p : {OdGePoint3d(x, y, 0), OdGePoint3d(x, y + 6, 0), OdGePoint3d(x + 6, y + 6, 0),
                                   OdGePoint3d(x + 6, y, 0), OdGePoint3d(x, y, 0)})
        outline.push_back(p);
      kvnDbAreaFillPtr fill = kvnDbAreaFill::createObject();
      kvnDbXSpline::fromPassingPoints(outline, kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(fill.get()));
      fill->setDatabaseDefaults(m_pDb);
      fill->resetUnitTransform(m_pDb);
      AreaFillParameters params;
      params.RowDistance = 2.0;
      params.ElementsDistance = 2.0;
      params.CoveredPartPercent = 100.0;
      fill->setParameters(params, false);
      FillItem item;
      item.name = OdString::fromQString(QStringLiteral("Plant%1").arg(f % kBlocks));
      fill->setItems({item}, false);
      space->appendOdDbEntity(fill);
      fill->rebuild();
    }
  }

  void moveObjects()
  {
    const OdGeMatrix3d step = OdGeMatrix3d::translation(OdGeVector3d(m_forth ? 0.01 : -0.01, 0, 0));
    m_forth = !m_forth;
    for (int i = 0; i < kMoved; ++i)
    {
      kvnDbPlaceObjectOnSurfacePtr placed = m_placed[size_t(i)].safeOpenObject(OdDb::kForWrite);
      placed->transformBy(step);
      const bool pending = rebuildPending();
      kvnObjectsLegend::updateMainLegendId(m_pDb);
      m_rebuilds += !pending && rebuildPending();
    }
  }

  QTemporaryDir m_home;
  QTemporaryDir m_projectDir;
  kvnFakeProjectManager m_projects;
  kvnConsoleService* m_console = nullptr;
  OdDbDatabasePtr m_pDb;
  OdDbObjectId m_legend;
  std::vector<OdDbObjectId> m_placed;
  int m_rebuilds = 0;
  bool m_forth = true;
};

LegendScene* g_scene = nullptr;

void BM_PlainWalk(benchmark::State& state)
{
  int found = 0;
  for (auto _ : state)
  {
    found = 0;
    kvnForEachEntity(g_scene->db(), [&found](OdDbEntity* entity, bool&) {
      found += entity->isKindOf(kvnDbPlaceObjectOnSurface::desc()) || entity->isKindOf(kvnDbAreaFill::desc());
    });
    benchmark::DoNotOptimize(found);
  }
  state.counters["objects"] = found;
  kvnBenchExpect(state, "placed objects and fills", found, kPlaced + kFills);
}

void BM_Collect(benchmark::State& state)
{
  CObjectsLegendManager list;
  for (auto _ : state)
  {
    list.collect(g_scene->db(), kvnDbXBlock::kCAD2D);
    benchmark::DoNotOptimize(list.categoryCount());
  }
  int placed = 0;
  for (int c = 0; c < list.categoryCount(); ++c)
    for (int i = 0; i < list.itemCount(c); ++i)
      placed += list.itemAt(c, i)->count;
  state.counters["counted"] = placed;
  // The placed objects and the nine copies (a grid of 2 over 6 by 6) of each fill.
  kvnBenchExpect(state, "objects counted", placed, kPlaced + 9 * kFills);
}

void BM_MoveCommand(benchmark::State& state)
{
  const bool withLegend = state.range(0) != 0;
  g_scene->useLegend(withLegend);
  int rebuilds = 0;
  for (auto _ : state)
  {
    rebuilds = g_scene->runMove();
    if (g_scene->rebuildPending())
    {
      state.SkipWithError("the queued rebuild did not run after the command");
      return;
    }
  }
  state.counters["rebuilds"] = rebuilds;
  // One rebuild queued with the legend, none without; the first objects
  // moved, the others where they were put.
  kvnBenchExpect(state, "rebuilds queued", rebuilds, withLegend ? 1 : 0);
  const OdGePoint3d first = kvnDbPlaceObjectOnSurfacePtr(g_scene->placed(0).safeOpenObject())->position();
  const OdGePoint3d firstUnmoved = kvnDbPlaceObjectOnSurfacePtr(g_scene->placed(kMoved).safeOpenObject())->position();
  kvnBenchCheck(state, first.distanceTo(OdGePoint3d(g_scene->shift(), 0, 0)) < 1e-9, "the first object is not where the moves took it");
  kvnBenchCheck(state, firstUnmoved.distanceTo(OdGePoint3d(kMoved % 200, kMoved / 200, 0)) < 1e-9, "an object not moved has moved");
  g_scene->useLegend(true);
}

} // namespace

BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Collect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveCommand)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  return kvnRunSceneBenchmarks(argc, argv, g_scene, "legendBench: the drawing was not made");
}
