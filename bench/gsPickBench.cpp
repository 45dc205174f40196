// Picking in drawings of ten thousand and of one million lines: a point pick
// and a crossing window, in a view of the same 100 x 100 units at the middle
// of the drawing (1000 x 1000 pixels), so that both sizes test the same
// geometry and only the spatial index sees the difference. The drawing and
// its graphics model are built once per size.
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsSelectionReactor.h"
#include "OdRxObjectImpl.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"
#include "kvnBenchGs.h"
#include "kvnBenchLineGrid.h"
#include "kvnBenchModelView.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace
{
struct Scene : kvnBenchModelViewScene
{
  // Lines on a square grid of unit cells, one per cell.
  explicit Scene(int lines)
  {
    pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    const int side = kvnBenchLineGridSide(lines);
    {
      OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      for (int i = 0; i < lines; ++i)
        pSpace->appendOdDbEntity(kvnBenchLineGridLine(i, side));
    }
    const OdGePoint3d centre(side / 2.0, side / 2.0, 0.0);
    kvnBenchViewModelSpace(*this, centre + OdGeVector3d::kZAxis, centre, 100.0);
    kvnBenchPrimeSelection(pView);
  }
};

Scene& scene(int lines)
{
  static kvnBenchRuntime runtime;
  static std::map<int, std::unique_ptr<Scene>> scenes;
  std::unique_ptr<Scene>& pScene = scenes[lines];
  if (!pScene)
    pScene.reset(new Scene(lines));
  return *pScene;
}

// A pick on the line of the centre cell (device 500 + 10 * (0.4, -0.4)).
void BM_PointPick(benchmark::State& state)
{
  Scene& s = scene(int(state.range(0)));
  const OdGsDCPoint p(504, 496);
  kvnBenchTimeSelect(state, s.pView, &p, 1, OdGsView::kPoint);
}
BENCHMARK(BM_PointPick)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A crossing window of 40 x 40 pixels (about 16 lines).
void BM_CrossingWindow(benchmark::State& state)
{
  Scene& s = scene(int(state.range(0)));
  const OdGsDCPoint box[2] = {OdGsDCPoint(480, 520), OdGsDCPoint(520, 480)};
  kvnBenchTimeSelect(state, s.pView, box, 2, OdGsView::kCrossing);
}
BENCHMARK(BM_CrossingWindow)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
