// The grip manager over drawings of 10^5 and 10^6 lines in one view: the
// selection of every line against a plain loop asking each line for its
// grips; a transform of every selected line, and of 10^3 of them, with the
// manager attached against the same loop without it; hovering at 10^3 device points with
// every line selected against the same with 10^3 lines selected.
#include "OdExGripManager.h"

#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include "OdDbServicesTestUtils.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdGeMatrix3d.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsLayoutHelper.h"
#include "OdGsView.h"

#include "kvnBenchTestApplication.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "kvnBenchCheck.h"

#include <cmath>

namespace {

struct Scene
{
  std::unique_ptr<OdDbRuntimeScope> runtime;
  OdDbDatabasePtr db;
  OdEdScriptedInputSourcePtr source;
  ExDbCommandContextPtr context;
  OdGsDevicePtr device;
  OdGiContextForDbDatabasePtr giContext;
  OdGsLayoutHelperPtr helper;
  std::vector<OdDbObjectId> lines, fewLines;
  OdDbSelectionSetPtr all, few;
  OdDbSelectionSetPtr current;
  std::unique_ptr<OdStaticRxObject<OdExGripManager>> manager;

  explicit Scene(int n)
  {
    runtime.reset(new OdDbRuntimeScope);
    // The figures are of grips shown for every selected entity.
    runtime->services().setGRIPOBJLIMIT(0);
    odedInitialize();
    db = odDbCreateDatabase(&runtime->services(), OdDb::kMetric);
    source = OdEdScriptedInputSource::createObject();
    context = ExDbCommandContext::createObject(source.get(), db.get());
    device = OdGsDevice::cast(runtime->services().gsBitmapDevice());
    giContext = OdGiContextForDbDatabase::createObject();
    giContext->setDatabase(db);
    {
      OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      const int side = int(std::sqrt(double(n))) + 1;
      for (int i = 0; i < n; ++i)
      {
        const double x = (i % side) * 1.0, y = (i / side) * 1.0;
        OdDbLinePtr l = OdDbLine::createObject();
        l->setStartPoint(OdGePoint3d(x, y, 0));
        l->setEndPoint(OdGePoint3d(x + 0.5, y + 0.25, 0));
        lines.push_back(ms->appendOdDbEntity(l));
      }
    }
    helper = OdDbGsManager::setupActiveLayoutViews(device, giContext);
    helper->onSize(OdGsDCRect(OdGsDCPoint(0, 1000), OdGsDCPoint(1000, 0)));
    const double side = std::sqrt(double(n)) + 1;
    helper->activeView()->setView(OdGePoint3d(side / 2, side / 2, 1), OdGePoint3d(side / 2, side / 2, 0),
                                  OdGeVector3d::kYAxis, side, side);
    all = OdDbSelectionSet::createObject(db);
    few = OdDbSelectionSet::createObject(db);
    for (size_t i = 0; i < lines.size(); ++i)
    {
      all->append(lines[i]);
      if (i % (lines.size() / 1000) == 0 && few->numEntities() < 1000)
      {
        few->append(lines[i]);
        fewLines.push_back(lines[i]);
      }
    }
    current = all;
  }
  ~Scene()
  {
    manager.reset();
    helper.release();
    device.release();
    giContext.release();
    context.release();
    source.release();
    all.release();
    few.release();
    current.release();
    db.release();
    odedUninitialize();
  }
  void attach()
  {
    manager.reset(new OdStaticRxObject<OdExGripManager>());
    manager->attachHost(helper, helper->gsModel(), context.get(), [this](OdDbCommandContext*) { return current; });
  }
  // The grips leave the view and the manager the drawing.
  void detach()
  {
    if (!manager)
      return;
    manager->syncWithSelection(nullptr);
    manager->detachHost();
    manager.reset();
  }
};

// A line shows three grips: its ends and its middle.
constexpr long long kGripsPerLine = 3;

// The warm grips the manager shows.
long long warmGrips(const OdExGripManager& manager)
{
  OdExGripDataPtrArray warm;
  manager.gripsWithStatus(kGripWarm, warm);
  return (long long)warm.size();
}

std::map<int, std::unique_ptr<Scene>> g_scenes;

Scene& scene(int n)
{
  std::unique_ptr<Scene>& s = g_scenes[n];
  if (!s)
  {
    // One scene at a time; the one left is not torn down (the run ends with _Exit).
    for (auto& other : g_scenes)
      (void)other.second.release();
    s.reset(new Scene(n));
  }
  return *s;
}

void BM_SyncAll(benchmark::State& state)
{
  Scene& s = scene(int(state.range(0)));
  OdDbSelectionSetPtr empty = OdDbSelectionSet::createObject(s.db);
  for (auto _ : state)
  {
    state.PauseTiming();
    s.detach();
    s.attach();
    state.ResumeTiming();
    s.current = s.all;
    s.manager->syncWithSelection(s.all);
  }
  // The last selection shows every line's grips.
  kvnBenchExpect(state, "grips shown", s.manager ? warmGrips(*s.manager) : -1, kGripsPerLine * (long long)s.lines.size());
  s.detach();
}

void BM_PlainGripLoop(benchmark::State& state)
{
  Scene& s = scene(int(state.range(0)));
  const OdGeVector3d dir = OdGeVector3d::kZAxis;
  size_t count = 0;
  for (auto _ : state)
  {
    count = 0;
    for (const OdDbObjectId& id : s.lines)
    {
      // As the manager asks: the grip data, else the grip points.
      OdDbEntityPtr e = id.openObject();
      OdDbGripDataPtrArray grips;
      if (e->getGripPoints(grips, 0.01, 5, dir, 0) == eOk)
        count += grips.size();
      else
      {
        OdGePoint3dArray points;
        if (e->getGripPoints(points) == eOk)
          count += points.size();
      }
    }
    benchmark::DoNotOptimize(count);
  }
  kvnBenchExpect(state, "grips asked", (long long)count, kGripsPerLine * (long long)s.lines.size());
}

// Moves the lines up and down; with arg 1 the manager shows every line's
// grips (and with hover, the cursor moves over the view after each move).
void transformLines(benchmark::State& state, Scene& s, const std::vector<OdDbObjectId>& moved, bool hover)
{
  if (state.range(1))
  {
    s.attach();
    s.current = s.all;
    s.manager->syncWithSelection(s.all);
    if (hover)
      s.manager->hoverAt(0, 0);
  }
  const OdGePoint3d start = OdDbLinePtr(moved.back().openObject())->startPoint();
  double dy = 1e-3;
  int moves = 0;
  for (auto _ : state)
  {
    ++moves;
    const OdGeMatrix3d move = OdGeMatrix3d::translation(OdGeVector3d(0, dy, 0));
    dy = -dy;
    for (const OdDbObjectId& id : moved)
    {
      OdDbEntityPtr e = id.openObject(OdDb::kForWrite);
      e->transformBy(move);
    }
    QCoreApplication::processEvents();  // the queued rebuild of the burst
    if (hover && s.manager)
      s.manager->hoverAt(500, 500);
  }
  // The moves alternate up and down: the last line is where they left it,
  // and the manager still shows every line's grips (warm, or under the cursor).
  const OdGePoint3d end = OdDbLinePtr(moved.back().openObject())->startPoint();
  kvnBenchCheck(state, std::fabs(end.y - start.y - (moves % 2 ? 1e-3 : 0.0)) < 1e-9, "the lines are not where they were moved");
  if (s.manager)
    kvnBenchExpect(state, "grips after the moves", warmGrips(*s.manager) + (long long)s.manager->hoverGrips.size(),
                   kGripsPerLine * (long long)s.lines.size());
  s.detach();
  state.SetLabel(state.range(1) ? "with grips" : "bare");
}

// Arg 1: with the manager attached to every line's selection.
void BM_TransformAll(benchmark::State& state)
{
  Scene& s = scene(int(state.range(0)));
  transformLines(state, s, s.lines, false);
}

// 10^3 of the lines moved, as an edit of a few among many selected, and the
// first hover after it.
void BM_TransformFew(benchmark::State& state)
{
  Scene& s = scene(int(state.range(0)));
  transformLines(state, s, s.fewLines, true);
}

// Arg 1: every line selected; 0: 10^3 lines selected.
void BM_Hover(benchmark::State& state)
{
  Scene& s = scene(int(state.range(0)));
  s.attach();
  s.current = state.range(1) ? s.all : s.few;
  s.manager->syncWithSelection(s.current);
  s.manager->setHoverHighlight(false);
  std::mt19937 rnd(11);
  std::uniform_int_distribution<int> pix(0, 999);
  std::vector<std::pair<int, int>> points;
  for (int i = 0; i < 1000; ++i)
    points.emplace_back(pix(rnd), pix(rnd));
  OdExGripDataPtrArray warm;
  s.manager->gripsWithStatus(kGripWarm, warm);
  s.manager->hoverAt(0, 0);  // builds the grid once
  const auto hovers = [&]() {
    long long over = 0;
    for (const auto& p : points)
      over += s.manager->hoverAt(p.first, p.second) ? 1 : 0;
    return over;
  };
  // A round starts where the one before it left the hover.
  hovers();
  const long long expected = hovers();
  long long over = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(over = hovers());
  // The last round found the grips the untimed one before it found, among the grips shown.
  kvnBenchExpect(state, "points over a grip", over, expected);
  kvnBenchExpect(state, "grips shown", warmGrips(*s.manager) + (long long)s.manager->hoverGrips.size(),
                 (long long)warm.size());
  s.detach();
  s.current = s.all;
  state.SetLabel(state.range(1) ? "all selected" : "1000 selected");
}

} // namespace

BENCHMARK(BM_SyncAll)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PlainGripLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TransformAll)->Args({100000, 0})->Args({100000, 1})->Args({1000000, 0})->Args({1000000, 1})
  ->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TransformFew)->Args({100000, 0})->Args({100000, 1})->Args({1000000, 0})->Args({1000000, 1})
  ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Hover)->Args({100000, 0})->Args({100000, 1})->Args({1000000, 0})->Args({1000000, 1})
  ->Unit(benchmark::kMillisecond)->Iterations(2);

// No teardown of the scenes (see scene()).
int main(int argc, char** argv)
{
  return kvnRunBenchmarksWithoutTeardown(argc, argv);
}
