// The road build's lofts on a curved axis: "Road 2" sections of 1000 and
// 4000 units, the three parallel loops at the machine's thread count against
// one thread, the long road against the short one, and one road in a metre
// and in a millimetre drawing.
#include "CRoadElevationProfile.h"
#include "CRoadSectionManager.h"
#include "TMeshBuilder.h"
#include "TPolyline.h"
#include "kvnDbRoad.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnOCTextureManager.h"
#include "kvnRoadLofts.h"
#include "kvnBenchRoadTerrain.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <thread>
#ifdef _OPENMP
#include <omp.h>
#endif

#include "kvnBenchCheck.h"

namespace {

// A road's result: its stations, its outline's vertices and its textured faces.
struct RoadFigures
{
  int stations = 0, outline = 0, faces = 0;
};

// The road of that plan length (in metres, whatever the drawing's unit):
// 256 stations over 1000 m and 1022 over 4000 m, the outline a vertex each
// side of every station, the seven surfaces of the "Road 2" section.
void expectRoad(benchmark::State& state, const RoadFigures& r, double length)
{
  kvnBenchExpect(state, "stations", r.stations, length == 4000.0 ? 1022 : 256);
  kvnBenchExpect(state, "outline vertices", r.outline, 2LL * r.stations);
  kvnBenchExpect(state, "textured surfaces", r.faces, 7);
}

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
  RoadFigures road;
  for (auto _ : state)
  {
    TPolyline outline;
    kvnOCTextureManager faces;
    stations = kvnBuildRoadLofts(axis, section, profile, outline, faces);
    benchmark::DoNotOptimize(faces.nbTexturedFaces());
    road = {stations, outline.vertexCount(), faces.nbTexturedFaces()};
  }
  expectRoad(state, road, length);
  state.counters["stations"] = stations;
#ifdef _OPENMP
  omp_set_num_threads(threads);
#endif
}

// A rolling terrain of about the given number of triangles (fixed seed) over
// the 1000-unit road's extent, its edges built as the border keeps them.
const TMeshBuilder& terrainOf(int triangles)
{
  static std::map<int, std::unique_ptr<TMeshBuilder>> made;
  std::unique_ptr<TMeshBuilder>& slot = made[triangles];
  if (!slot)
  {
    slot.reset(new TMeshBuilder);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(-100.0, 1100.0), y(-300.0, 300.0);
    for (int i = 0; i < triangles / 2; ++i)
    {
      const double px = x(rng), py = y(rng);
      slot->addVertex(px, py, 10.0 + 5.0 * std::sin(px / 60.0) * std::cos(py / 45.0));
    }
    slot->triangulate(true, false);
    slot->buildEdges();
  }
  return *slot;
}

// The 1000-unit "Road 2" taking its side slopes from a terrain through the
// indexed profile query, as the road build asks the border for them.
void RoadOnTerrain(benchmark::State& state)
{
  const TMeshBuilder& terrain = terrainOf(int(state.range(0)));
  const opencascade::handle<Geom_BSplineCurve> axis = axisOfLength(1000.0);
  CRoadSectionManager section;
  kvnDbRoad::createSection(ROAD_SECTION_ROAD2, section);
  CRoadElevationProfile profile;
  profile.addPoint(0.0, 10.0);
  profile.addPoint(GCPnts_AbscissaPoint::Length(GeomAdaptor_Curve(axis)), 30.0);
  const kvnRoadTerrainSection across = benchRoadTerrainAcross(terrain);
  RoadFigures road;
  for (auto _ : state)
  {
    TPolyline outline;
    kvnOCTextureManager faces;
    const int stations = kvnBuildRoadLofts(axis, section, profile, outline, faces, across);
    benchmark::DoNotOptimize(stations);
    road = {stations, outline.vertexCount(), faces.nbTexturedFaces()};
  }
  expectRoad(state, road, 1000.0);
  state.counters["triangles"] = terrain.triangleCount();
}

} // namespace

// Arguments: plan length, one thread (1) or all (0).
// The same 1000 m road in a metre and in a millimetre drawing (range 1000):
// the axis, the section and the profile scaled, the stations and the loft
// work the same.
void RoadLoftsInUnits(benchmark::State& state)
{
  const double unit = double(state.range(0));
  const opencascade::handle<Geom_BSplineCurve> axis = axisOfLength(1000.0 * unit);
  CRoadSectionManager section;
  kvnDbRoad::createSection(ROAD_SECTION_ROAD2, section);
  if (unit != 1.0)
  {
    // Without a drawing a transform converts into metres: from kilometres it
    // multiplies by the thousand that millimetres need.
    kvnFieldEntityUnitTransform thousand;
    thousand.initConvertFrom(nullptr, OdDb::kUnitsKilometers);
    section.convertUnits(thousand);
  }
  CRoadElevationProfile profile;
  profile.addPoint(0.0, 10.0);
  profile.addPoint(GCPnts_AbscissaPoint::Length(GeomAdaptor_Curve(axis)) / unit, 30.0);
  int stations = 0;
  RoadFigures road;
  for (auto _ : state)
  {
    TPolyline outline;
    kvnOCTextureManager faces;
    stations = kvnBuildRoadLofts(axis, section, profile, outline, faces, kvnRoadTerrainSection(), unit);
    benchmark::DoNotOptimize(faces.nbTexturedFaces());
    road = {stations, outline.vertexCount(), faces.nbTexturedFaces()};
  }
  expectRoad(state, road, 1000.0);
  state.counters["stations"] = stations;
}

BENCHMARK(RoadLoftsInUnits)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK(RoadLofts)->Args({1000, 0})->Args({1000, 1})->Args({4000, 0})->Args({4000, 1})
  ->Unit(benchmark::kMillisecond)->Iterations(2);

// Argument: about this many terrain triangles.
BENCHMARK(RoadOnTerrain)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
