// The converter's point pick over a model space of a million entities
// (lines, 3D boxes, and 1,000 references of a block of 100 lines), in a
// parallel and a perspective view on the bitmap device: the pick at one
// point against a plain loop that takes every entity's extents and meets the
// same ray with the boxes; and the same pick again, answered from its cache.
//   build/bench/converterPickBench
// Targets: the pick at most 2 x the plain loop; the repeat at most 1/100 of the pick.
#include "kvnBenchConverterHome.h"
#include "kvnConverterApplication.h"

#include "OdDb3dSolid.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbLine.h"
#include "OdDbObjectIterator.h"
#include "OdGeBoundBlock3d.h"
#include "OdGeRay3d.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsSelectionReactor.h"
#include "OdGsLayoutHelper.h"
#include "OdqServices.h"
#include "kvnBlockPick.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kvnBenchCheck.h"

namespace
{
// Entity n stands in the cell x = n % kSide, y = n / kSide. build, setView and the benchmarks all
// derive their positions from kSide, so a change here moves the centre box and the views together.
const int kSide = 1000;       // a grid of kSide x kSide cells, one entity each
const int kReferences = 1000; // of them block references
const int kBlockLines = 100;

// Members are destroyed in reverse order, so the helper, context and device are let go before the
// database they show.
struct Scene
{
  OdDbDatabasePtr db;
  OdGsDevicePtr device;
  OdGiContextForDbDatabasePtr context;
  OdGsLayoutHelperPtr helper;
  // The box under the views' centre.
  OdDbObjectId centre;
  OdGsView* view() const { return helper->activeView(); }
};
Scene* g_scene = nullptr;

// Returns kContinue so that the pick goes on after a hit; hits then counts everything reported,
// and a second entity under the point cannot go unnoticed. last is the entity of the latest report
// and stays null without one.
class CountingReactor : public OdGsSelectionReactor
{
public:
  int hits = 0;
  OdDbStub* last = nullptr;
  OdUInt32 selected(const OdGiPathNode& path, const OdGiViewport&) override
  {
    ++hits;
    last = path.persistentDrawableId();
    return kContinue;
  }
};

// Makes the block first, because the references need its id, then the million entities, and sets
// up the device last, on the finished drawing.
void build(Scene& scene, kvnConverterApplication& app)
{
  scene.db = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  OdDbDatabase* db = scene.db;
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite));
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(OD_T("Bed"));
  const OdDbObjectId blockId = blocks->add(block);
  for (int i = 0; i < kBlockLines; ++i) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(db);
    line->setStartPoint(OdGePoint3d(0.01 * i, 0.0, 0.0));
    line->setEndPoint(OdGePoint3d(0.01 * i, 0.8, 0.0));
    block->appendOdDbEntity(line);
  }
  // Lets go of the block and the table, both open for write, before the references to the block
  // are made.
  block.release();
  blocks.release();
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  // Here every = 1,000, equal to kSide, so the references all stand in column 500, one to a row.
  // In the other columns an even x gets a line and an odd x a box: 499 lines and 500 boxes a row.
  const int every = kSide * kSide / kReferences;
  for (int n = 0; n < kSide * kSide; ++n) {
    const double x = n % kSide, y = n / kSide;
    if (n % every == every / 2) {
      OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
      reference->setDatabaseDefaults(db);
      reference->setBlockTableRecord(blockId);
      reference->setPosition(OdGePoint3d(x + 0.1, y + 0.1, 0));
      space->appendOdDbEntity(reference);
    } else if (n % 2 == 0) {
      OdDbLinePtr line = OdDbLine::createObject();
      line->setDatabaseDefaults(db);
      line->setStartPoint(OdGePoint3d(x + 0.1, y + 0.5, 0));
      line->setEndPoint(OdGePoint3d(x + 0.9, y + 0.5, 0));
      space->appendOdDbEntity(line);
    } else {
      OdDb3dSolidPtr box = OdDb3dSolid::createObject();
      box->setDatabaseDefaults(db);
      box->createBox(0.6, 0.6, 0.6);
      OdGeMatrix3d place;
      place.setToTranslation(OdGeVector3d(x + 0.5, y + 0.5, 0.3));
      box->transformBy(place);
      const OdDbObjectId id = space->appendOdDbEntity(box);
      // n = 501 * 1000 + 501 = 501,501, the cell x = 501, y = 501. It is odd and not in the
      // references' column, so it holds a box. That box spans 501.2 to 501.8 in x and y, around
      // the 501.5 the views look at; the block reference beside it ends at 501.09.
      if (n == (kSide / 2 + 1) * kSide + kSide / 2 + 1)
        scene.centre = id;
    }
  }
  // Closes model space, open for write until here, so that the views and the benchmarks can open
  // it for reading.
  space.release();
  scene.device = OdGsDevice::cast(kvnFindService<IkvnDocuments>()->hostAppServices()->gsBitmapDevice());
  scene.context = OdGiContextForDbDatabase::createObject();
  scene.context->setDatabase(scene.db);
  scene.helper = OdDbGsManager::setupActiveLayoutViews(scene.device, scene.context);
  // The device is 1,000 by 1,000 pixels with y growing downwards, which puts the pick point (500,
  // 500) at its centre.
  scene.helper->onSize(OdGsDCRect(OdGsDCPoint(0, 1000), OdGsDCPoint(1000, 0)));
}

// c = 501.5 is the middle of the centre box. Both eyes stand straight above it, higher than the
// boxes' tops at 0.6.
void setView(bool perspective)
{
  const double c = kSide / 2.0 + 1.5;
  g_scene->view()->setView(OdGePoint3d(c, c, perspective ? 2000.0 : 100.0), OdGePoint3d(c, c, 0),
                           OdGeVector3d::kYAxis, kSide, kSide,
                           perspective ? OdGsView::kPerspective : OdGsView::kParallel);
}

// The pick met the box under the centre, and nothing else.
void pickChecked(benchmark::State& state, int hits, OdDbStub* last)
{
  kvnBenchExpect(state, "entities picked", hits, 1);
  // The null test keeps an unset centre from matching a pick that met nothing, as both would be
  // null.
  kvnBenchCheck(state, !g_scene->centre.isNull() && last == (OdDbStub*)g_scene->centre,
                "the pick did not meet the box under the centre");
}

// Relies on main having made the application before the benchmarks run; the callers use the result
// without a test.
kvnConverterApplication* converter()
{
  return qobject_cast<kvnConverterApplication*>(QCoreApplication::instance());
}

// A pick at the centre of the device, made new each time by moving the
// view a little (the cache is keyed on the view's matrix).
void BM_ConverterPick(benchmark::State& state)
{
  setView(state.range(0) != 0);
  int hits = 0;
  OdDbStub* last = nullptr;
  long long shift = 0;
  const OdGsDCPoint point(500, 500);
  for (auto _ : state) {
    state.PauseTiming();
    // The first shift is already 1, so no pick reuses the view set before the loop. Three
    // iterations move the centre by 3e-6 at most, while the box reaches 0.3 to each side, so the
    // same box is met.
    const double c = kSide / 2.0 + 1.5 + 1e-6 * double(++shift);
    const bool perspective = state.range(0) != 0;
    g_scene->view()->setView(OdGePoint3d(c, c, perspective ? 2000.0 : 100.0), OdGePoint3d(c, c, 0),
                             OdGeVector3d::kYAxis, kSide, kSide,
                             perspective ? OdGsView::kPerspective : OdGsView::kParallel);
    state.ResumeTiming();
    CountingReactor reactor;
    converter()->converterPicking().traverse_select(g_scene->view(), &point, 1, &reactor, OdGsView::kPoint, {}, 0);
    hits = reactor.hits;
    last = reactor.last;
  }
  state.counters["hits"] = hits;
  state.SetLabel(state.range(0) ? "perspective" : "parallel");
  pickChecked(state, hits, last);
}

// The first pick, outside the timing, fills the cache. The view then stays still, so the cache's
// key does not change. The check at the end also shows that a cached answer still reports its hit
// to a new reactor.
void BM_ConverterPickAgain(benchmark::State& state)
{
  setView(state.range(0) != 0);
  const OdGsDCPoint point(500, 500);
  CountingReactor first;
  converter()->converterPicking().traverse_select(g_scene->view(), &point, 1, &first, OdGsView::kPoint, {}, 0);
  int hits = 0;
  OdDbStub* last = nullptr;
  for (auto _ : state) {
    CountingReactor reactor;
    converter()->converterPicking().traverse_select(g_scene->view(), &point, 1, &reactor, OdGsView::kPoint, {}, 0);
    benchmark::DoNotOptimize(hits = reactor.hits);
    last = reactor.last;
  }
  state.SetLabel(state.range(0) ? "perspective" : "parallel");
  pickChecked(state, hits, last);
}

// Every entity's extents and the ray met with its box, nothing else.
void BM_PlainBoxLoop(benchmark::State& state)
{
  setView(state.range(0) != 0);
  // The ray is made once, outside the timing. The perspective ray starts at the view's eye, the
  // parallel one at height 100 above the same point.
  const kvnPickViewInfo info = kvnPickViewInfo::fromView(*g_scene->view(), OdGeMatrix3d());
  const double c = kSide / 2.0 + 1.5;
  OdGeRay3d ray;
  if (info.perspective)
    ray.set(info.eye, OdGePoint3d(c, c, 0) - info.eye);
  else
    ray.set(OdGePoint3d(c, c, 100), -OdGeVector3d::kZAxis);
  int met = 0;
  OdDbObjectId last;
  for (auto _ : state) {
    met = 0;
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(g_scene->db->getModelSpaceId().openObject());
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      OdDbEntityPtr entity = OdDbEntity::cast(it->objectId().openObject());
      OdGeExtents3d extents;
      // An entity that does not open or has no extents is passed over and counts as not met.
      if (entity.isNull() || entity->getGeomExtents(extents) != eOk)
        continue;
      // The slab test of the ray against the box.
      double t0 = -1e300, t1 = 1e300;
      // t0 and t1 bound the part of the line that lies in the slabs tested so far. For the centre
      // box in the parallel view, x and y hold 501.5, and z gives 99.4 to 100, so it is met. Its
      // neighbour at x = 503 fails on the first axis.
      bool inside = true;
      for (int k = 0; k < 3 && inside; ++k) {
        const double o = ray.pointOnLine()[k], d = ray.direction()[k];
        // The lines' extents have no thickness in y and z; the margin keeps rounding from losing
        // such flat boxes.
        const double lo = extents.minPoint()[k] - 1e-9, hi = extents.maxPoint()[k] + 1e-9;
        // A ray parallel to the slab would divide by zero, so the origin alone decides; the
        // parallel view takes this way for x and y.
        if (std::fabs(d) < 1e-300) {
          inside = o >= lo && o <= hi;
          continue;
        }
        double a = (lo - o) / d, b = (hi - o) / d;
        // A negative direction, such as z looking down, meets the upper side first.
        if (a > b)
          std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        inside = t0 <= t1;
      }
      met += inside ? 1 : 0;
      if (inside)
        last = it->objectId();
    }
  }
  state.counters["met"] = met;
  state.SetLabel(state.range(0) ? "perspective" : "parallel");
  // last names the entity met only if met is 1, which the check demands as well.
  pickChecked(state, met, (OdDbStub*)last);
}

} // namespace

BENCHMARK(BM_ConverterPick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainBoxLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
// Without a fixed count the library picks the number of iterations, and it may call the function
// several times, each with its own first pick.
BENCHMARK(BM_ConverterPickAgain)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  const kvnBenchConverterHome home;
  kvnConverterApplication app(argc, argv);
  if (!kvnBenchConverterModulesLoaded(app))
    return 1;
  // Declared after the application, so the drawing and its device are destroyed before it.
  Scene scene;
  build(scene, app);
  g_scene = &scene;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  g_scene = nullptr;
  return 0;
}
