// The help entities in a large drawing: "hlhide" over 10^6 light entities in
// model space and 100 blocks, 10^3 of them help entities, beside a plain
// read-only walk of every block in the same run; and the grip points of
// 10^3 selected unbounded help lines in a view beside those of 10^3 plain
// lines.
#include "kvnFakeConsole.h"
#include "kvnDbHelpArc.h"
#include "kvnDbHelpEntity.h"
#include "kvnDbHelpLinear.h"
#include "kvnDbHelpPoint.h"
#include "kvnHelpLineRegistration.h"
#include "kvnHLShowHide.h"
#include "kvnBenchSceneMain.h"
#include "kvnBenchViewScene.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include "OdDbServicesTestUtils.h"

#include "IkvnViewSystem.h"

#include "OdDbAbstractViewportData.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbGeometricEntities.h"
#include "OdDbGripRefresh.h"
#include "OdDbLine.h"
#include "OdDbPoint.h"
#include "OdRxDynamicLinker.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "kvnBenchCheck.h"

namespace {

const int kEntities = 1000000;
const int kBlocks = 100;
const int kHelp = 1000;
const int kGripLines = 1000;

struct Scene : kvnBenchViewScene
{
  std::vector<OdDbEntityPtr> helpLines, plainLines;

  bool start()
  {
    runtime.reset(new OdDbRuntimeScope);
    odDbRegisterGeometricEntities();
    rxInitHelpEntityClasses();
    if (!open())
      return false;
    if (!show())
      return false;
    fill();
    return true;
  }

  // Points spread over model space and 100 blocks, every thousandth a help
  // segment; the lines of the grip runs are kept open for read.
  void fill()
  {
    OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    std::vector<OdDbBlockTableRecordPtr> spaces;
    spaces.push_back(db->getModelSpaceId().safeOpenObject(OdDb::kForWrite));
    for (int b = 0; b < kBlocks; ++b)
    {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
      block->setName(OdString().format(L"B%d", b));
      table->add(block);
      spaces.push_back(block);
    }
    const int step = kEntities / kHelp;
    for (int i = 0; i < kEntities; ++i)
    {
      OdDbBlockTableRecord* space = spaces[i % 2 == 0 ? 0 : 1 + (i / 2) % kBlocks].get();
      const OdGePoint3d at((i % 1000) * 1.0, (i / 1000) % 1000 * 1.0, 0);
      if (i % step == 0)
      {
        kvnDbHelpSegmentPtr s = kvnDbHelpSegment::createObject();
        s->set(at, at + OdGeVector3d(1, 0, 0));
        space->appendOdDbEntity(s);
      }
      else
      {
        OdDbPointPtr p = OdDbPoint::createObject();
        p->setPosition(at);
        space->appendOdDbEntity(p);
      }
    }
    for (int i = 0; i < kGripLines; ++i)
    {
      const double y = 1.0 + i * 0.9;
      kvnDbHelpLinePtr h = kvnDbHelpLine::createObject();
      h->set(OdGePoint3d(0, y, 0), OdGePoint3d(1, y + 0.1, 0));
      spaces[0]->appendOdDbEntity(h);
      helpLines.push_back(h);
      OdDbLinePtr l = OdDbLine::createObject();
      l->setStartPoint(OdGePoint3d(100, y, 0));
      l->setEndPoint(OdGePoint3d(900, y, 0));
      spaces[0]->appendOdDbEntity(l);
      plainLines.push_back(l);
    }
  }

  ~Scene()
  {
    helpLines.clear();
    plainLines.clear();
    close();
    rxUninitHelpEntityClasses();
    runtime.reset();
  }
};

Scene* g_scene = nullptr;

void BM_PlainWalk(benchmark::State& state)
{
  std::size_t n = 0;
  for (auto _ : state)
  {
    n = 0;
    OdDbBlockTablePtr blocks = g_scene->db->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr b = blocks->newIterator(); !b->done(); b->step())
    {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(b->getRecordId().openObject());
      for (OdDbObjectIteratorPtr e = block->newIterator(); !e->done(); e->step())
      {
        OdDbEntityPtr entity = e->entity();
        n += !entity.isNull();
      }
    }
    benchmark::DoNotOptimize(n);
  }
  // The points and segments, and the lines of the grip runs.
  kvnBenchExpect(state, "entities walked", (long long)n, kEntities + 2LL * kGripLines);
}

void BM_HlHide(benchmark::State& state)
{
  bool show = false;
  std::size_t changed = 0;
  for (auto _ : state)
  {
    changed += HL::setHelpEntitiesVisible(g_scene->db.get(), show).changed;
    show = !show;
  }
  state.counters["changed"] = double(changed) / double(state.iterations());
  // Each round turns every help entity (the segments and the lines); the
  // last one left them as it set them.
  kvnBenchExpect(state, "help entities changed", (long long)changed, (long long)state.iterations() * (kHelp + kGripLines));
  kvnBenchCheck(state, g_scene->helpLines.front()->visibility() == (show ? OdDb::kInvisible : OdDb::kVisible),
                "a help line does not have the visibility the last round set");
}

void BM_Grips(benchmark::State& state)
{
  const std::vector<OdDbEntityPtr>& entities = state.range(0) == 0 ? g_scene->helpLines : g_scene->plainLines;
  std::size_t n = 0;
  for (auto _ : state)
  {
    // One grip refresh of the selection, as the view paints them.
    OdDbGripRefreshScope refresh;
    n = 0;
    for (const OdDbEntityPtr& e : entities)
    {
      OdGePoint3dArray grips;
      e->getGripPoints(grips);
      n += grips.size();
    }
    benchmark::DoNotOptimize(n);
  }
  state.SetLabel(state.range(0) == 0 ? "help lines" : "plain lines");
  // Three grips a line: its two points (a help line's two defining ones) and its middle.
  kvnBenchExpect(state, "grips", (long long)n, 3LL * kGripLines);
}

} // namespace

BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HlHide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grips)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  return kvnRunSceneBenchmarks(argc, argv, g_scene, "helpEntitiesBench: the view was not made");
}
