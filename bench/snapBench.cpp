// The object snap manager over drawings of 10^5 and 10^6 entities (lines,
// arcs, circles, polylines and 10^3 references of a block of 100 entities),
// one view zoomed to the extents and one to a street-sized window: 10^3
// snap queries against the view's bare crossing selection of the same
// aperture boxes with a reactor that only opens each entity; the tracking
// walk of a drawing of 10^6 entities without arcs against one plain walk of
// model space that opens every entity.
#include "OSnapManager.h"

#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdEdInitialize.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsLayoutHelper.h"
#include "OdGsView.h"

#include "kvnBenchTestApplication.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kvnBenchCheck.h"

namespace {

const int kSize = 1000;  // device pixels
// Used both as the snap manager's APERTURE and as half the width of the box in BM_BareSelection,
// so the two search the same area.
const int kAperture = 10;

// Entity i gets a unit cell of a square grid, filled row by row, and side is the grid's width in
// drawing units. The runtime must exist before the database and the device are created from its
// services.
struct Scene
{
  std::unique_ptr<OdDbRuntimeScope> runtime;
  OdDbDatabasePtr db;
  OdGsDevicePtr device;
  OdGiContextForDbDatabasePtr giContext;
  OdGsLayoutHelperPtr helper;
  double side = 0;

  Scene(int n, bool withArcs)
  {
    runtime.reset(new OdDbRuntimeScope);
    runtime->services().setAPERTURE(kAperture);
    odedInitialize();
    db = odDbCreateDatabase(&runtime->services(), OdDb::kMetric);
    OdDbObjectId blockId;
    {
      // The inner scope closes the block table and the block before model space is opened and
      // references to the block are made.
      OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
      block->setName(OD_T("TREE"));
      blockId = table->add(block);
      for (int i = 0; i < 100; ++i)
      {
        OdDbLinePtr l = OdDbLine::createObject();
        const double a = i * 2 * M_PI / 100;
        // The start point stays at the origin, so the block is a star of 100 spokes. With a radius
        // of 0.4 it fits in a unit cell when placed at the cell's centre.
        l->setEndPoint(OdGePoint3d(0.4 * std::cos(a), 0.4 * std::sin(a), 0));
        block->appendOdDbEntity(l);
      }
    }
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const int cells = n;
    // Rounding down and adding one makes the square large enough: 317 cells a side for 100,000
    // entities and 1001 for 1,000,000.
    const int grid = int(std::sqrt(double(cells))) + 1;
    side = grid;
    // Yields 1000 references: one in 100 entities for n = 100,000, one in 1000 for n = 1,000,000.
    // n must be at least 1000, because the loop takes remainders by this value.
    const int refEvery = n / 1000;
    for (int i = 0; i < n; ++i)
    {
      const double x = (i % grid) * 1.0, y = (i / grid) * 1.0;
      OdDbEntityPtr e;
      // Takes the last index of each group, such as 99 and 199 for n = 100,000. With arcs these
      // are indices whose remainder by 4 is 3, so the references stand in place of circles.
      if (i % refEvery == refEvery - 1)
      {
        OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
        r->setBlockTableRecord(blockId);
        r->setPosition(OdGePoint3d(x + 0.5, y + 0.5, 0));
        e = r;
      }
      else
        switch (i % (withArcs ? 4 : 2))
        {
        case 0:
        {
          OdDbLinePtr l = OdDbLine::createObject();
          l->setStartPoint(OdGePoint3d(x, y, 0));
          l->setEndPoint(OdGePoint3d(x + 0.7, y + 0.3, 0));
          e = l;
          break;
        }
        case 1:
        {
          OdDbPolylinePtr p = OdDbPolyline::createObject();
          p->addVertexAt(0, OdGePoint2d(x, y + 0.1));
          p->addVertexAt(1, OdGePoint2d(x + 0.6, y + 0.1));
          p->addVertexAt(2, OdGePoint2d(x + 0.6, y + 0.8));
          e = p;
          break;
        }
        // This case and the next are reached only with arcs; otherwise the remainder is 0 or 1.
        case 2:
        {
          OdDbArcPtr a = OdDbArc::createObject();
          a->setCenter(OdGePoint3d(x + 0.5, y + 0.5, 0));
          a->setRadius(0.3);
          a->setStartAngle(0.2);
          a->setEndAngle(2.5);
          e = a;
          break;
        }
        default:
        {
          OdDbCirclePtr c = OdDbCircle::createObject();
          c->setCenter(OdGePoint3d(x + 0.5, y + 0.5, 0));
          c->setRadius(0.2);
          e = c;
          break;
        }
        }
      ms->appendOdDbEntity(e);
    }
    // Closes model space, open for writing until here, before the views are set up on the drawing.
    ms.release();
    device = OdGsDevice::cast(runtime->services().gsBitmapDevice());
    giContext = OdGiContextForDbDatabase::createObject();
    giContext->setDatabase(db);
    helper = OdDbGsManager::setupActiveLayoutViews(device, giContext);
    // Device y grows downwards, so the lower left corner is (0, kSize) and the upper right is
    // (kSize, 0).
    helper->onSize(OdGsDCRect(OdGsDCPoint(0, kSize), OdGsDCPoint(kSize, 0)));
  }
  OdGsView* view() const { return helper->activeView(); }
  // 0: the extents, 1: a window of 60 x 60 units in the middle.
  void zoom(int kind)
  {
    // The width decides how much an aperture box of 20 pixels meets. At the extents of 1,000,000
    // entities a pixel is about 1 unit and the box covers some 400 cells; in the street window a
    // pixel is 0.06 units and the box is 1.2 units wide.
    const double w = kind ? 60.0 : side;
    view()->setView(OdGePoint3d(side / 2, side / 2, 1), OdGePoint3d(side / 2, side / 2, 0), OdGeVector3d::kYAxis, w,
                    w);
    view()->update();
  }
};

// Scenes are built on first request and shared by the later cases. The view keeps the last zoom,
// so a case that depends on it has to call zoom() first.
std::map<std::pair<int, bool>, std::unique_ptr<Scene>> g_scenes;

Scene& scene(int n, bool withArcs = true)
{
  std::unique_ptr<Scene>& s = g_scenes[{n, withArcs}];
  if (!s)
    s.reset(new Scene(n, withArcs));
  return *s;
}

std::vector<OdGsDCPoint> cursorPixels()
{
  // The fixed seed gives the snap queries and the bare selection the same cursor positions. The
  // margin of one aperture keeps the boxes inside the device, from 0 to 1000.
  std::mt19937 rnd(7);
  std::uniform_int_distribution<int> pix(kAperture, kSize - kAperture);
  std::vector<OdGsDCPoint> out;
  for (int i = 0; i < 1000; ++i)
    out.emplace_back(pix(rnd), pix(rnd));
  return out;
}

// Uses the view's current matrix, so the points hold only for the zoom that was set when they were
// computed.
OdGePoint3d toWorld(OdGsView* view, const OdGsDCPoint& p)
{
  return view->worldToDeviceMatrix().inverse() * OdGePoint3d(p.x, p.y, 0);
}

class NoIntersections : public OSnapManager
{
public:
  // The low 16 mode bits without the one for intersections.
  unsigned snapModes() override { return 0xFFFF & ~snapModeBit(OdDb::kOsModeIntersec); }
};

// Only intersections: the pass runs over every candidate curve.
class IntersectionsOnly : public OSnapManager
{
public:
  unsigned snapModes() override { return snapModeBit(OdDb::kOsModeIntersec); }
};

// range(2): 0 every mode, 1 every mode but intersections, 2 intersections only.
void BM_SnapQuery(benchmark::State& state)
{
  Scene& s = scene(int(state.range(0)));
  s.zoom(int(state.range(1)));
  OdStaticRxObject<OSnapManager> full;
  OdStaticRxObject<NoIntersections> partial;
  OdStaticRxObject<IntersectionsOnly> intersections;
  // The casts give the branches one common type. The managers differ only in the modes they
  // report.
  OdBaseSnapManager& manager = state.range(2) == 2   ? static_cast<OdBaseSnapManager&>(intersections)
                               : state.range(2) == 1 ? static_cast<OdBaseSnapManager&>(partial)
                                                     : full;
  const std::vector<OdGsDCPoint> pixels = cursorPixels();
  std::vector<OdGePoint3d> points;
  for (const OdGsDCPoint& p : pixels)
    points.push_back(toWorld(s.view(), p));
  double candidates = 0, pairs = 0, queries = 0;
  long long snapped = 0;
  for (auto _ : state)
    for (const OdGePoint3d& at : points)
    {
      // snap() takes the point by reference, so it gets a copy and each round starts from the same
      // cursor positions.
      OdGePoint3d p = at;
      bool tracking = false, cancel = false;
      const bool hit = manager.snap(s.view(), p, nullptr, &tracking, &cancel);
      benchmark::DoNotOptimize(hit);
      snapped += hit ? 1 : 0;
      candidates += manager.candidateCurves().size();
      pairs += manager.intersectionPairs();
      ++queries;
    }
  // The cursor lies among the entities at every query: most snap to something.
  kvnBenchCheck(state, snapped > 0 && candidates > 0,
                "the queries snapped " + std::to_string(snapped) + " times among " + std::to_string(candidates) + " curves");
  // Averages over single queries, 1000 to an iteration, not over iterations.
  state.counters["curves/query"] = candidates / queries;
  state.counters["pairs/query"] = pairs / queries;
  state.SetLabel(std::string(state.range(1) ? "street" : "extents") +
                 (state.range(2) == 1 ? ", no intersections" : state.range(2) == 2 ? ", intersections only" : ""));
}

// Opens each entity the selection reports, nothing more.
struct OpenEach : public OdGsSelectionReactor
{
  long opened = 0;
  OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport&) override
  {
    // Something drawn without a persistent object has a null id and is not counted.
    OdDbObjectId id(node.persistentDrawableId());
    if (!id.isNull())
    {
      OdDbObjectPtr p = id.openObject();
      opened += p.isNull() ? 0 : 1;
    }
    // Lets the selection go on to the next entity; stopping early would make the baseline too
    // cheap.
    return kContinue;
  }
};

void BM_BareSelection(benchmark::State& state)
{
  Scene& s = scene(int(state.range(0)));
  s.zoom(int(state.range(1)));
  const std::vector<OdGsDCPoint> pixels = cursorPixels();
  OpenEach reactor;
  for (auto _ : state)
    for (const OdGsDCPoint& p : pixels)
    {
      // The corners lie one aperture away from the cursor: for (500, 500) the box goes from (490,
      // 490) to (510, 510).
      const OdGsDCPoint box[2] = {OdGsDCPoint(p.x - kAperture, p.y - kAperture),
                                  OdGsDCPoint(p.x + kAperture, p.y + kAperture)};
      s.view()->select(box, 2, &reactor, OdGsView::kCrossing);
    }
  benchmark::DoNotOptimize(reactor.opened);
  // The count runs on over the iterations, so it is tested only for being above 0.
  kvnBenchCheck(state, reactor.opened > 0, "the aperture boxes met nothing");
  state.SetLabel(state.range(1) ? "street" : "extents");
}

void BM_InitTrackingPoints(benchmark::State& state)
{
  Scene& s = scene(1000000, false);
  OdStaticRxObject<OSnapManager> manager;
  for (auto _ : state)
    benchmark::DoNotOptimize(manager.initTrackingPoints(s.db));
  state.counters["centres"] = double(manager.centerPoints().size());
  state.counters["insertions"] = double(manager.insertionPoints().size());
  // Lines, polylines and references of a block of lines: nothing to track.
  kvnBenchExpect(state, "tracking points", (long long)(manager.insertionPoints().size() + manager.centerPoints().size()), 0);
}

void BM_PlainWalk(benchmark::State& state)
{
  Scene& s = scene(1000000, false);
  long n = 0;
  for (auto _ : state)
  {
    // Reset in each round, so the check below sees the count of one walk and not a sum.
    n = 0;
    OdDbBlockTableRecordPtr ms = s.db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      n += it->entity().isNull() ? 0 : 1;
    benchmark::DoNotOptimize(n);
  }
  kvnBenchExpect(state, "entities opened", n, 1000000);
}

} // namespace

// The arguments are entity count, view and snap modes. The last two cases repeat the extents view
// with part of the modes, to be read against the full run of the same size. One iteration already
// holds 1000 queries.
BENCHMARK(BM_SnapQuery)->Args({100000, 0, 0})->Args({100000, 1, 0})->Args({1000000, 0, 0})->Args({1000000, 1, 0})
  ->Args({100000, 0, 1})->Args({1000000, 0, 2})
  ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareSelection)->Args({100000, 0})->Args({100000, 1})->Args({1000000, 0})->Args({1000000, 1})
  ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InitTrackingPoints)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->Iterations(2);

// No teardown of the scenes.
int main(int argc, char** argv)
{
  return kvnRunBenchmarksWithoutTeardown(argc, argv);
}
