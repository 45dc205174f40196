// One cursor update of the fillet tracker, the trim position tracker and
// the trim side tracker in a view of a model space of 10^6 lines and arcs,
// at points near a line and near an arc, beside the bare view selection of
// the same pick square with the same reactor in the same run.
#include "kvnFakeConsole.h"
#include "kvnModifyFrame.h"
#include "kvnModifyTrackers.h"
#include "kvnBenchSceneMain.h"
#include "kvnBenchViewScene.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include "OdDbServicesTestUtils.h"

#include "IkvnViewSystem.h"

#include "OdDbArc.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLine.h"
#include "OdGsView.h"
#include "OdRxDynamicLinker.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "kvnBenchCheck.h"

using namespace kvn::drafttools;

namespace {

// A grid of 1000 x 1000 cells of one unit: a short line in the even cells,
// a small arc in the odd ones; the first line of the fillet crosses the
// lower edge.
const int kSide = 1000;

struct Scene : kvnBenchViewScene
{
  OdGsView* view = nullptr;
  OdDbLinePtr first, line;
  OdDbArcPtr arc;
  OdGePoint3d nearLine, nearArc;

  bool start()
  {
    if (!openGeometric())
      return false;
    fill();
    IkvnView* v = show();
    if (!v)
      return false;
    view = v->graphicsView();
    return true;
  }

  void fill()
  {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kSide * kSide; ++i)
    {
      const double x = (i % kSide) + 0.25, y = (i / kSide) + 0.25;
      if (i % 2 == 0)
      {
        OdDbLinePtr l = OdDbLine::createObject();
        l->setStartPoint(OdGePoint3d(x, y, 0));
        l->setEndPoint(OdGePoint3d(x + 0.5, y + 0.5, 0));
        space->appendOdDbEntity(l);
        if (i == kSide * 500 + 500)
          line = l;
      }
      else
      {
        OdDbArcPtr a = OdDbArc::createObject();
        a->setCenter(OdGePoint3d(x + 0.25, y + 0.25, 0));
        a->setRadius(0.25);
        a->setStartAngle(0);
        a->setEndAngle(3.0);
        space->appendOdDbEntity(a);
        if (i == kSide * 500 + 501)
          arc = a;
      }
    }
    first = OdDbLine::createObject();
    first->setStartPoint(OdGePoint3d(490, 480, 0));
    first->setEndPoint(OdGePoint3d(510, 520, 0));
    space->appendOdDbEntity(first);
    nearLine = OdGePoint3d(500.5, 500.5, 0);
    nearArc = OdGePoint3d(501.5, 500.75, 0);
  }

  ~Scene()
  {
    first.release();
    line.release();
    arc.release();
    close();
    runtime.reset();
  }
};

Scene* g_scene = nullptr;

const OdGePoint3d& cursorOf(const benchmark::State& state)
{
  return state.range(0) == 0 ? g_scene->nearLine : g_scene->nearArc;
}

void label(benchmark::State& state) { state.SetLabel(state.range(0) == 0 ? "near a line" : "near an arc"); }

void BM_BareSelect(benchmark::State& state)
{
  const OdGePoint3d& cursor = cursorOf(state);
  OdDbObjectId picked;
  for (auto _ : state)
  {
    OdGsDCPoint box[2];
    kvn::utils::tracker::pickBox(g_scene->view, g_scene->db, cursor, box);
    DbLineSelectionReactor reactor;
    g_scene->view->select(box, 2, &reactor, OdGsView::kPoint);
    benchmark::DoNotOptimize(reactor.line.get());
    picked = reactor.line.isNull() ? OdDbObjectId() : reactor.line->objectId();
  }
  // Near the arc the pick square still holds the line of the cell before it.
  kvnBenchCheck(state, picked == g_scene->line->objectId(), "the selection did not give the line beside the cursor");
  label(state);
}

void BM_FilletUpdate(benchmark::State& state)
{
  fillet::Options options;
  options.radius = 0.1;
  fillet::TwoLineTracker tracker(g_scene->db, &options, g_scene->first, 140, OdGePoint3d(495, 490, 0));
  const OdGePoint3d& cursor = cursorOf(state);
  for (auto _ : state)
    tracker.setValue(cursor);
  kvnBenchCheck(state,
                tracker.isValid() && !tracker.lineUnderCursor().isNull() &&
                    tracker.lineUnderCursor()->objectId() == g_scene->line->objectId(),
                "the fillet did not meet the line beside the cursor");
  label(state);
}

void BM_TrimPositionUpdate(benchmark::State& state)
{
  trim::Options options;
  OdDbEntity* entity = state.range(0) == 0 ? (OdDbEntity*)g_scene->line.get() : (OdDbEntity*)g_scene->arc.get();
  trim::OnePointPositionTracker tracker(g_scene->db, &options, entity, 140);
  const OdGePoint3d& cursor = cursorOf(state);
  for (auto _ : state)
    tracker.setValue(cursor);
  // Both cursors lie on their curve: the trim point is the cursor.
  kvnBenchCheck(state, tracker.hasPoint() && !tracker.hasExtension() && tracker.point().distanceTo(cursor) < 1e-9,
                "the trim point is not the cursor on the curve");
  label(state);
}

void BM_TrimSideUpdate(benchmark::State& state)
{
  trim::Options options;
  OdDbEntity* entity = state.range(0) == 0 ? (OdDbEntity*)g_scene->line.get() : (OdDbEntity*)g_scene->arc.get();
  const OdGePoint3d trimPoint = state.range(0) == 0 ? OdGePoint3d(500.5, 500.5, 0) : OdGePoint3d(501.5, 500.75, 0);
  trim::OnePointSideTracker tracker(g_scene->db, &options, entity, trimPoint, 140);
  const OdGePoint3d cursor = state.range(0) == 0 ? OdGePoint3d(500.6, 500.6, 0) : OdGePoint3d(501.7, 500.6, 0);
  for (auto _ : state)
    tracker.setValue(cursor);
  kvnBenchCheck(state, tracker.isValid(), "the trim side was not found");
  label(state);
}

} // namespace

BENCHMARK(BM_BareSelect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilletUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrimPositionUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrimSideUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  return kvnRunSceneBenchmarks(argc, argv, g_scene, "modifyTrackerBench: the view was not made");
}
