// One cursor step of a help-line hover preview (the point pick in a view of
// 10,000 entities, opening the entity under the cursor and its frame there:
// closest point and two derivatives) on a spline of 10,000 control points
// and on a polyline of 10,000 vertices, beside the curve's own closest-point
// call at the same cursor points in the same run.
#include "kvnFakeConsole.h"
#include "kvnHLDrawableManagers.h"
#include "kvnHLViewModel.h"
#include "kvnBenchSceneMain.h"
#include "kvnBenchViewScene.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include "OdDbServicesTestUtils.h"

#include "IkvnViewSystem.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdDbSpline.h"
#include "OdGePoint2d.h"
#include "OdRxDynamicLinker.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kvnBenchCheck.h"

namespace {

const int kEntities = 10000;
const int kVertices = 10000;
const int kCursors = 64;

struct Scene : kvnBenchViewScene
{
  OdDbObjectId spline, polyline;
  std::vector<OdGePoint3d> splineCursors, polylineCursors;
  std::unique_ptr<HL::kvnHLViewModel> viewModel;

  bool start()
  {
    if (!openGeometric())
      return false;
    fill();
    if (!show())
      return false;
    viewModel.reset(new HL::kvnHLViewModel(db, HL::OptSide, OD_T("benchhover")));
    return true;
  }

  // Short lines on a grid over the square 0..1000, a wave of a spline across
  // its lower half and a zigzag polyline across its upper half.
  void fill()
  {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kEntities - 2; ++i)
    {
      const double x = 5.0 + (i % 100) * 10.0, y = 5.0 + (i / 100) * 10.0;
      OdDbLinePtr l = OdDbLine::createObject();
      l->setStartPoint(OdGePoint3d(x, y, 0));
      l->setEndPoint(OdGePoint3d(x + 2, y + 1, 0));
      space->appendOdDbEntity(l);
    }
    OdGePoint3dArray poles;
    OdGeDoubleArray knots;
    const int degree = 3;
    for (int i = 0; i < kVertices; ++i)
      poles.append(OdGePoint3d(1000.0 * i / (kVertices - 1), 250 + 3.0 * std::sin(i * 0.05), 0));
    for (int i = 0; i <= degree; ++i)
      knots.append(0.0);
    for (int i = 1; i < kVertices - degree; ++i)
      knots.append(double(i));
    for (int i = 0; i <= degree; ++i)
      knots.append(double(kVertices - degree));
    OdDbSplinePtr s = OdDbSpline::createObject();
    s->setNurbsData(degree, false, false, false, poles, knots, OdGeDoubleArray(), 1e-10, 1e-10);
    spline = space->appendOdDbEntity(s);
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    for (int i = 0; i < kVertices; ++i)
      p->addVertexAt(unsigned(i), OdGePoint2d(1000.0 * i / (kVertices - 1), 750 + ((i % 2) ? 0.5 : -0.5)));
    polyline = space->appendOdDbEntity(p);
    double start = 0, end = 0;
    s->getStartParam(start);
    s->getEndParam(end);
    for (int i = 0; i < kCursors; ++i)
    {
      OdGePoint3d q;
      s->getPointAtParam(start + (end - start) * (i + 0.5) / kCursors, q);
      splineCursors.push_back(q);
      p->getPointAtParam((kVertices - 1) * (i + 0.5) / kCursors, q);
      polylineCursors.push_back(q);
    }
  }

  ~Scene()
  {
    viewModel.reset();
    close();
    runtime.reset();
  }
};

Scene* g_scene = nullptr;

const std::vector<OdGePoint3d>& cursorsOf(int curve)
{
  return curve == 0 ? g_scene->splineCursors : g_scene->polylineCursors;
}

void BM_HoverUpdate(benchmark::State& state)
{
  HL::kvnHLPerpendicularDrawableManager manager(g_scene->viewModel.get(), g_scene->db);
  const std::vector<OdGePoint3d>& cursors = cursorsOf(int(state.range(0)));
  const OdDbObjectId wanted = state.range(0) == 0 ? g_scene->spline : g_scene->polyline;
  std::size_t i = 0, hits = 0;
  for (auto _ : state)
  {
    manager.update(cursors[i++ % cursors.size()]);
    hits += manager.hoveredEntity() && manager.hoveredEntity()->objectId() == wanted;
  }
  state.counters["hit"] = double(hits) / double(state.iterations());
  state.SetLabel(state.range(0) == 0 ? "spline" : "polyline");
  // Every cursor lies on the curve: each step hovered it.
  kvnBenchExpect(state, "steps that hovered the curve", (long long)hits, (long long)state.iterations());
}

void BM_OwnClosestPoint(benchmark::State& state)
{
  const OdDbObjectId id = state.range(0) == 0 ? g_scene->spline : g_scene->polyline;
  OdDbCurvePtr curve = id.safeOpenObject();
  const std::vector<OdGePoint3d>& cursors = cursorsOf(int(state.range(0)));
  std::size_t i = 0;
  OdGePoint3d closest;
  OdResult found = eOk;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(found = curve->getClosestPointTo(cursors[i++ % cursors.size()], closest));
  }
  state.SetLabel(state.range(0) == 0 ? "spline" : "polyline");
  // The last cursor lies on the curve: it is its own closest point.
  const OdGePoint3d& cursor = cursors[(i - 1) % cursors.size()];
  kvnBenchCheck(state, found == eOk && closest.distanceTo(cursor) < 1e-6,
                "the closest point lies " + std::to_string(closest.distanceTo(cursor)) + " from the cursor on the curve");
}

} // namespace

BENCHMARK(BM_HoverUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OwnClosestPoint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  return kvnRunSceneBenchmarks(argc, argv, g_scene, "helpLineHoverBench: the view was not made");
}
