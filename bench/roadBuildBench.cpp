// The road build's lofts on a curved axis: "Road 2" sections of 1000 and
// 4000 units, the three parallel loops at the machine's thread count against
// one thread, and the long road against the short one.
#include "CRoadElevationProfile.h"
#include "CRoadSectionManager.h"
#include "TPolyline.h"
#include "kvnDbRoad.h"
#include "kvnOCTextureManager.h"
#include "kvnRoadLofts.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>
#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

// A gently winding axis of about the given plan length.
opencascade::handle<Geom_BSplineCurve> axisOfLength(double length)
{
  const int n = 41;
  TColgp_Array1OfPnt points(1, n);
  for (int i = 0; i < n; ++i)
  {
    const double x = length * i / (n - 1);
    points.SetValue(i + 1, gp_Pnt(x, 0.05 * length * std::sin(6.0 * x / length), 0.0));
  }
  return GeomAPI_PointsToBSpline(points).Curve();
}

void RoadLofts(benchmark::State& state)
{
  const double length = double(state.range(0));
  const bool oneThread = state.range(1) != 0;
#ifdef _OPENMP
  const int threads = omp_get_max_threads();
  omp_set_num_threads(oneThread ? 1 : threads);
#endif
  const opencascade::handle<Geom_BSplineCurve> axis = axisOfLength(length);
  CRoadSectionManager section;
  kvnDbRoad::createSection(ROAD_SECTION_ROAD2, section);
  CRoadElevationProfile profile;
  profile.addPoint(0.0, 10.0);
  profile.addPoint(GCPnts_AbscissaPoint::Length(GeomAdaptor_Curve(axis)), 30.0);
  int stations = 0;
  for (auto _ : state)
  {
    TPolyline outline;
    kvnOCTextureManager faces;
    stations = kvnBuildRoadLofts(axis, section, profile, outline, faces);
    benchmark::DoNotOptimize(faces.nbTexturedFaces());
  }
  state.counters["stations"] = stations;
#ifdef _OPENMP
  omp_set_num_threads(threads);
#endif
}

} // namespace

// Arguments: plan length, one thread (1) or all (0).
BENCHMARK(RoadLofts)->Args({1000, 0})->Args({1000, 1})->Args({4000, 0})->Args({4000, 1})
  ->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
