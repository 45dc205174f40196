// The box of the drawing a point typed off the view is picked about, in a
// view of a model space of 10^6 lines: as the view's graphics keep it
// (brought up to date, nothing changed since), beside the walk of model
// space's entities it replaced, one walk of the drawing per typed point.
#include "kvnBenchSceneMain.h"
#include "kvnBenchViewScene.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdDbObjectIterator.h"

#include <benchmark/benchmark.h>

#include "kvnBenchCheck.h"

namespace {

const int kSide = 1000;

struct Scene : kvnBenchViewScene
{
  IkvnView* view = nullptr;

  bool start()
  {
    if (!openGeometric())
      return false;
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kSide * kSide; ++i)
    {
      const double x = i % kSide, y = i / kSide;
      OdDbLinePtr l = OdDbLine::createObject();
      l->setStartPoint(OdGePoint3d(x, y, 0));
      l->setEndPoint(OdGePoint3d(x + 0.5, y + 0.5, 0));
      space->appendOdDbEntity(l);
    }
    space.release();
    view = show();
    return view && view->drawingExtents().isValidExtents();
  }

  ~Scene()
  {
    close();
    runtime.reset();
  }
};

Scene* g_scene = nullptr;

// The grid's box: 0..999.5 both ways.
bool isTheGrid(const OdGeExtents3d& box)
{
  return box.isValidExtents() && box.minPoint().distanceTo(OdGePoint3d(0, 0, 0)) < 1e-9 &&
         box.maxPoint().distanceTo(OdGePoint3d(kSide - 0.5, kSide - 0.5, 0)) < 1e-9;
}

void BM_ViewKeptExtents(benchmark::State& state)
{
  OdGeExtents3d box;
  for (auto _ : state)
  {
    box = g_scene->view->drawingExtents();
    benchmark::DoNotOptimize(box);
  }
  kvnBenchCheck(state, isTheGrid(box), "the view's box is not the grid's");
}

void BM_ModelSpaceWalk(benchmark::State& state)
{
  OdGeExtents3d all;
  for (auto _ : state)
  {
    all = OdGeExtents3d();
    OdDbBlockTableRecordPtr space = g_scene->db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->entity();
      OdGeExtents3d box;
      if (!entity.isNull() && entity->getGeomExtents(box) == eOk && box.isValidExtents())
        all.addExt(box);
    }
    benchmark::DoNotOptimize(all);
  }
  kvnBenchCheck(state, isTheGrid(all), "the walk's box is not the grid's");
}

} // namespace

BENCHMARK(BM_ViewKeptExtents)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelSpaceWalk)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  return kvnRunSceneBenchmarks(argc, argv, g_scene, "the view system did not load or show the drawing");
}
