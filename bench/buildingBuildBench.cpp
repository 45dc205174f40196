// The building's build on a curved 40 x 12 outline: the openings of 20, 100
// and 200 windows cut one by one against one boolean on the same walls and
// tools (volumes checked equal before a time counts); the whole build, flat
// and pitched, in a metre and a millimetre drawing with its triangle count;
// and the whole build with 0, 20, 100 and 200 windows placed on its walls,
// each with one active cutting shape. The terrain module is loaded as the
// program loads it, with the set-up of the building's module tests.
#include "kvnBenchBuildingScene.h"
#include "kvnBuildingOpenings.h"
#include "kvnDbBuilding.h"
#include "kvnDbPitchedRoof.h"
#include "kvnDbPolyMesh.h"
#include "kvnOCTools.h"
#include "kvnProfileSweeps.h"
#include "kvnSweepHelpers.h"
#include "kvnBenchSceneMain.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

kvnBenchBuildingScene* g_scene = nullptr;

// A rounded 40 x 12 outline through 16 points, counter-clockwise, in the unit's scale.
OdGePoint3dArray curvedOutline(double unit)
{
  OdGePoint3dArray points;
  for (int i = 0; i < 16; ++i)
  {
    const double a = 2 * M_PI * i / 16;
    const double c = std::cos(a), s = std::sin(a);
    points.append(OdGePoint3d(20 * unit * std::copysign(std::pow(std::fabs(c), 0.5), c),
                              6 * unit * std::copysign(std::pow(std::fabs(s), 0.5), s), 0));
  }
  return points;
}

OdDbDatabasePtr drawing(OdDb::UnitsValue units)
{
  return g_scene->drawing(units);
}

kvnDbBuildingPtr building(OdDbDatabase* pDb, double unit, Roof_Types roof)
{
  const OdDbObjectId id =
    g_scene->addBuilding(pDb, curvedOutline(unit), kvnDbXSpline::PointTangentsMode::Spline, roof);
  return kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
}

// CPU seconds of every thread of the process: on a loaded machine the wall
// time of a parallel boolean says more about the free cores than the work.
double processCpuSeconds()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double volume(const TopoDS_Shape& shape)
{
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

opencascade::handle<Geom_BSplineCurve> closedPolygon(const std::vector<gp_Pnt>& corners)
{
  const int n = int(corners.size()) + 1;
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal knots(1, n);
  TColStd_Array1OfInteger mults(1, n);
  for (int i = 0; i < n; ++i)
  {
    poles.SetValue(i + 1, corners[i % corners.size()]);
    knots.SetValue(i + 1, i);
    mults.SetValue(i + 1, (i == 0 || i == n - 1) ? 2 : 1);
  }
  return new Geom_BSplineCurve(poles, knots, mults, 1);
}

// The walls of the curved building and n window tools spread along them.
struct OpeningsFixture
{
  TopoDS_Shape walls;
  std::vector<TopoDS_Shape> tools;

  explicit OpeningsFixture(int n)
  {
    OdDbDatabasePtr pDb = drawing(OdDb::kUnitsMeters);
    kvnDbBuildingPtr b = building(pDb, 1.0, Plane);
    const opencascade::handle<Geom_BSplineCurve> outline = kvnOCTools::ocConvertCurve(b.get(), false);
    const TopoDS_Wire section =
      BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(0, 0.3, 0), gp_Pnt(0, 0.3, 6), gp_Pnt(0, 0, 6), true);
    walls = kvnSweep::sweepProfileAlongCurve(outline, section, false, kvnSweep::zAxisDirection(), false, 0.0785);
    const double first = outline->FirstParameter(), last = outline->LastParameter();
    const double spacing = 100.0 / std::max(n, 1);
    const double half = std::min(0.4, 0.3 * spacing);
    for (int i = 0; i < n; ++i)
    {
      const double u = first + (last - first) * (i + 0.5) / n;
      gp_Pnt p;
      gp_Vec t;
      outline->D1(u, p, t);
      t.SetZ(0);
      t.Normalize();
      const gp_Vec outward(t.Y(), -t.X(), 0);  // right of a counter-clockwise outline
      const gp_Pnt a = p.Translated(t * -half), c = p.Translated(t * half);
      const auto window = closedPolygon({gp_Pnt(a.X(), a.Y(), 1), gp_Pnt(c.X(), c.Y(), 1), gp_Pnt(c.X(), c.Y(), 2.2),
                                         gp_Pnt(a.X(), a.Y(), 2.2)});
      tools.push_back(kvnBuildingOpenings::makeTool(window, outward, 0.3, 0.25, 0.0, 0.0));
    }
  }
};

bool checkedEqual(OpeningsFixture& f, benchmark::State& state)
{
  TopoDS_Shape together = f.walls, apart = f.walls;
  kvnBuildingOpenings::cutAll(together, f.tools);
  kvnBuildingOpenings::cutOneByOne(apart, f.tools);
  const double a = volume(together), b = volume(apart);
  if (std::fabs(a - b) > 1e-6 * std::fabs(b))
  {
    state.SkipWithError("the two cuts differ in volume");
    return false;
  }
  state.counters["wall_volume"] = a;
  return true;
}

void Openings(benchmark::State& state)
{
  const int n = int(state.range(0));
  // 0: the plain cut per tool (the reference), 1: the one boolean,
  // 2: one cut per tool with the one boolean's options (the earlier reference).
  const int form = int(state.range(1));
  OpeningsFixture fixture(n);
  if (!checkedEqual(fixture, state))
    return;
  double cpu = 0.0;
  for (auto _ : state)
  {
    TopoDS_Shape walls = fixture.walls;
    const double before = processCpuSeconds();
    if (form == 1)
      kvnBuildingOpenings::cutAll(walls, fixture.tools);
    else if (form == 2)
      for (const TopoDS_Shape& tool : fixture.tools)
        kvnBuildingOpenings::cutAll(walls, {tool});
    else
      kvnBuildingOpenings::cutOneByOne(walls, fixture.tools);
    cpu += processCpuSeconds() - before;
    benchmark::DoNotOptimize(walls);
  }
  state.counters["all_threads_cpu_ms"] = 1000.0 * cpu / double(state.iterations());
  state.SetLabel(form == 1 ? "one boolean" : form == 2 ? "one by one, the boolean's options" : "one by one");
}

int triangles(const kvnDbBuilding& b)
{
  int count = 0;
  for (int i = 0; i < b.meshes().getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (b.meshes().getMeshAt(i, mesh) && !mesh.isNull())
      count += int(mesh->getFaces().size());
  }
  return count;
}

// The timed builds with their all-thread CPU, their per-step times and the triangles of the last.
void timeBuilds(benchmark::State& state, kvnDbBuilding& b)
{
  double cpu = 0.0;
  kvnDbBuilding::BuildStepTimes steps;
  for (auto _ : state)
  {
    const double before = processCpuSeconds();
    b.invalidateBuilding(true, true);
    cpu += processCpuSeconds() - before;
    const kvnDbBuilding::BuildStepTimes& last = b.lastBuildStepTimes();
    steps.sweep += last.sweep;
    steps.roof += last.roof;
    steps.openings += last.openings;
    steps.meshing += last.meshing;
  }
  const double runs = double(state.iterations());
  state.counters["all_threads_cpu_ms"] = 1000.0 * cpu / runs;
  state.counters["sweep_ms"] = steps.sweep / runs;
  state.counters["roof_ms"] = steps.roof / runs;
  state.counters["openings_ms"] = steps.openings / runs;
  state.counters["meshing_ms"] = steps.meshing / runs;
  state.counters["triangles"] = triangles(b);
}

void WholeBuild(benchmark::State& state)
{
  const bool millimetres = state.range(0) != 0;
  const Roof_Types roof = state.range(1) != 0 ? Pitches : Plane;
  OdDbDatabasePtr pDb = drawing(millimetres ? OdDb::kUnitsMillimeters : OdDb::kUnitsMeters);
  kvnDbBuildingPtr b = building(pDb, millimetres ? 1000.0 : 1.0, roof);
  timeBuilds(state, *b);
  state.SetLabel(std::string(millimetres ? "mm" : "m") + (roof == Plane ? " flat" : " pitched") + " " +
                 b->lastBuildError().toStdString());
}

// The whole build of the curved building with n windows placed along its
// walls, outside, each window's block one active cutting shape. Before a time
// counts, every window must give its cutting shape and the build must succeed
// with more triangles than the same building without windows.
void WindowsBuild(benchmark::State& state)
{
  const int n = int(state.range(0));
  const Roof_Types roof = state.range(1) != 0 ? Pitches : Plane;
  OdDbDatabasePtr pDb = drawing(OdDb::kUnitsMeters);
  const OdDbObjectId id =
    g_scene->addBuilding(pDb, curvedOutline(1.0), kvnDbXSpline::PointTangentsMode::Spline, roof);
  kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite))->invalidateBuilding(true, true);
  const int bare = triangles(*kvnDbBuilding::cast(id.safeOpenObject()));
  {
    const opencascade::handle<Geom_BSplineCurve> outline =
      kvnOCTools::ocConvertCurve(kvnDbBuilding::cast(id.safeOpenObject()).get(), false);
    // About 100 m of outline: windows narrower than their spacing.
    const double width = std::min(1.2, 0.6 * 100.0 / std::max(n, 1));
    const OdDbObjectId block = g_scene->addWindowBlock(pDb, true, width, 1.2);
    const double first = outline->FirstParameter(), last = outline->LastParameter();
    for (int i = 0; i < n; ++i)
    {
      gp_Pnt p;
      gp_Vec t;
      outline->D1(first + (last - first) * (i + 0.5) / n, p, t);
      t.SetZ(0);
      t.Normalize();
      // Right of the counter-clockwise outline is outside.
      const OdDbObjectId placed =
        g_scene->addPlacedAt(pDb, OdGePoint3d(p.X(), p.Y(), 1.0), OdGeVector3d(t.Y(), -t.X(), 0.0));
      g_scene->placeOnBuilding(id, placed, block);
      OdArray<OdDbObjectId> shapes;
      OdArray<OdGeMatrix3d> matrices;
      if (kvnDbPlaceObjectOnSurface::cast(placed.safeOpenObject(OdDb::kForWrite))
            ->GetCutFillSplineArray(&shapes, matrices) != 1)
      {
        state.SkipWithError("a window gives no cutting shape");
        return;
      }
    }
  }
  kvnDbBuildingPtr b = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
  b->invalidateBuilding(true, true);
  if (!b->lastBuildError().isEmpty() || (n > 0 && triangles(*b) <= bare))
  {
    state.SkipWithError(("the windows opened nothing: " + b->lastBuildError().toStdString()).c_str());
    return;
  }
  timeBuilds(state, *b);
  state.SetLabel(std::to_string(n) + " windows, " + (roof == Plane ? "flat" : "pitched"));
}

} // namespace

BENCHMARK(Openings)->Args({20, 0})->Args({20, 1})->Args({100, 0})->Args({100, 1})->Args({200, 0})->Args({200, 1})
  ->Args({200, 2})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WholeBuild)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond)
  ->Iterations(2);

BENCHMARK(WindowsBuild)->Args({0, 0})->Args({20, 0})->Args({100, 0})->Args({200, 0})->Args({0, 1})->Args({20, 1})
  ->Args({100, 1})->Args({200, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
  return kvnRunSceneBenchmarks(
      argc, argv, g_scene, "buildingBuildBench: the terrain module did not load",
      {},
      [](kvnBenchBuildingScene& scene) { scene.stop(); });
}
