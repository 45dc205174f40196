// One cursor update of the snap selection tracker, with every snap mode on,
// over 100 and 1,000 lines inside the pick box of a drawing of 100,000
// entities, beside the crossing pick of the same box alone (the view's
// selection with a counting reactor) in the same run.
#include "kvnBenchGs.h"
#include "kvnBenchModelView.h"
#include "kvnSnapSelectionPointTracker.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbGeometricEntities.h"
#include "OdDbHostAppServices.h"
#include "OdDbLine.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsModel.h"
#include "OdGsView.h"
#include "OdResBuf.h"
#include "OdRxObjectImpl.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "kvnBenchCheck.h"

namespace
{
const int kDrawing = 100000;
const OdGePoint3d kCursor(500, 500, 0);

kvnBenchRuntime& runtime()
{
  static kvnBenchRuntime s_runtime;
  return s_runtime;
}

// 1000 x 1000 units in 1000 x 1000 pixels; PICKBOX 10 is a box of ten units
// around the cursor at (500, 500). `inBox` short lines lie in the box, the
// rest of the drawing's lines on a grid outside it.
struct Scene
{
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr pDb;
  OdGiContextForDbDatabasePtr pContext;
  OdGsDevicePtr pDevice;
  OdGsViewPtr pView;
  OdGsModelPtr pModel;

  explicit Scene(int inBox)
  {
    runtime();
    odDbRegisterGeometricEntities();
    pDb = odDbCreateDatabase(&host, OdDb::kMetric);
    host.setOSMODE(OdInt16(0x3fff));
    pDb->setSysVar(OD_T("PICKBOX"), OdResBuf::newRb(5003, OdInt16(10)));
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < inBox; ++i)
    {
      const double t = double(i) / inBox;
      OdDbLinePtr pLine = OdDbLine::createObject();
      pLine->setStartPoint(OdGePoint3d(496 + 8 * t, 497, 0));
      pLine->setEndPoint(OdGePoint3d(496 + 8 * t, 503, 0));
      pSpace->appendOdDbEntity(pLine);
    }
    for (int i = inBox; i < kDrawing; ++i)
    {
      const int cell = i % 99856; // 316 x 316 cells, the middle ones left free
      const double x = 1.0 + (cell % 316) * 3.16, y = 1.0 + (cell / 316) * 3.16;
      if (x > 480 && x < 520 && y > 480 && y < 520)
        continue;
      OdDbLinePtr pLine = OdDbLine::createObject();
      pLine->setStartPoint(OdGePoint3d(x, y, 0));
      pLine->setEndPoint(OdGePoint3d(x + 1, y + 0.5, 0));
      pSpace->appendOdDbEntity(pLine);
    }
    pSpace.release();
    kvnBenchViewModelSpace(*this, OdGePoint3d(500, 500, 10), OdGePoint3d(500, 500, 0), 1000);
  }
};

Scene& scene(int inBox)
{
  static std::map<int, std::unique_ptr<Scene>> s_scenes;
  std::unique_ptr<Scene>& s = s_scenes[inBox];
  if (!s)
    s.reset(new Scene(inBox));
  return *s;
}

void BM_SnapTrackerUpdate(benchmark::State& state)
{
  Scene& s = scene(int(state.range(0)));
  kvn::utils::tracker::SnapSelectionPointTracker tracker(s.pDb, s.pView, nullptr);
  size_t candidates = 0;
  for (auto _ : state)
  {
    tracker.setValue(kCursor);
    candidates = tracker.candidates().size();
    benchmark::DoNotOptimize(candidates);
  }
  state.counters["candidates"] = double(candidates);
  // Each line in the box gives its two ends, its middle, the foot of the
  // perpendicular and the nearest point, all near the cursor.
  std::set<OdDbStub*> lines;
  bool near = true;
  for (const auto& c : tracker.candidates())
  {
    lines.insert((OdDbStub*)c.object);
    near = near && std::fabs(c.point.x - kCursor.x) <= 10 && std::fabs(c.point.y - kCursor.y) <= 10;
  }
  kvnBenchExpect(state, "candidates", (long long)candidates, 5 * state.range(0));
  kvnBenchExpect(state, "lines with candidates", (long long)lines.size(), state.range(0));
  kvnBenchCheck(state, near, "a candidate lies outside the pick box");
}
BENCHMARK(BM_SnapTrackerUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CrossingPickAlone(benchmark::State& state)
{
  Scene& s = scene(int(state.range(0)));
  OdGsDCPoint box[2];
  kvn::utils::tracker::pickBox(s.pView, s.pDb, kCursor, box);
  kvnBenchTimeSelect(state, s.pView, box, 2, OdGsView::kCrossing);
  // Every line in the box, and none of the grid outside it.
  kvnBenchExpect(state, "lines picked", (long long)state.counters["hits"], state.range(0));
}
BENCHMARK(BM_CrossingPickAlone)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
