// The fills' layouts, each next to the plain form it is held to (fixed seeds,
// answers compared before timing):
//  - the area layout of about 10 000 and 30 000 copies over an irregular
//    120-vertex outline on a terrain of about 200 000 triangles, against a
//    plain loop over the same candidates doing only the polygon test and one
//    height query each;
//  - one side of a linear fill along a 1 km sinuous guide, 2 m beside it,
//    every 0.5 m, in a metre and a millimetre drawing, against Open
//    CASCADE's uniform abscissa on the same side curve;
//  - a linear fill of four paths on one thread and on the machine's threads.
#include "kvnBenchTerrain.h"
#include "kvnAreaFillLayout.h"
#include "kvnDbAreaFill.h"
#include "kvnDbLinearFill.h"
#include "kvnLinearFillLayout.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <TopoDS_Wire.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_UniformAbscissa.hxx>
#include <GeomAdaptor_Curve.hxx>

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "kvnBenchCheck.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

const TMeshBuilder& terrain() { return benchTerrain(); }

// An irregular 120-gon around the terrain's middle, of about the given area.
TopoDS_Shape outlineOfArea(double area)
{
  std::mt19937 random(7);
  std::uniform_real_distribution<double> wobble(0.85, 1.15);
  const double radius = std::sqrt(area / kPi);
  const double c = std::sqrt(100000.0);
  BRepBuilderAPI_MakePolygon polygon;
  for (int i = 0; i < 120; ++i) {
    const double a = 2.0 * kPi * i / 120.0, r = radius * wobble(random);
    polygon.Add(gp_Pnt(c + r * std::cos(a), c + r * std::sin(a), 0.0));
  }
  polygon.Close();
  return polygon.Wire();
}

AreaFillParameters gridOfOne()
{
  AreaFillParameters p;
  p.RowDistanceAdapted = p.ElementsDistanceAdapted = p.RowDistance = p.ElementsDistance = 1.0;
  p.RowAngle = 0.2;
  return p;
}

FillItemList oneItem()
{
  FillItem item;
  item.name = OD_T("Shrub");
  return {item};
}

FillBlockResolver blocks()
{
  QMap<QString, OdDbObjectId> map;
  // Any non-null id serves: the layout only carries it.
  static OdDbStub* stub = reinterpret_cast<OdDbStub*>(new char[64]());
  map.insert(QStringLiteral("Shrub"), OdDbObjectId(stub));
  return FillBlockResolver(map);
}

FillHeightFunction heights()
{
  const TMeshBuilder* mesh = &terrain();
  return [mesh](double x, double y, double& z) { return mesh->zAt(OdGePoint3d(x, y, 0.0), z); };
}

// The same candidates as the layout, doing only the polygon test and one height each.
int plainLoop(const AreaFillPolygon& polygon, const AreaFillParameters& p, const FillHeightFunction& height)
{
  const AreaFillSweep size = areaFillSweepSize(polygon, p);
  double cx = 0.0, cy = 0.0;
  for (const OdGePoint3d& v : polygon.vertices()) {
    cx += v.x;
    cy += v.y;
  }
  cx /= double(polygon.vertices().size());
  cy /= double(polygon.vertices().size());
  double largest = 0.0;
  for (const OdGePoint3d& v : polygon.vertices())
    largest = std::max(largest, std::hypot(v.x - cx, v.y - cy));
  const double r = (largest + p.RowDistanceAdapted) * 1.1, a = p.RowAngle;
  double sx = cx + r * std::cos(a + kPi / 2), sy = cy + r * std::sin(a + kPi / 2);
  int found = 0;
  for (int i = 0; i < size.rows; ++i) {
    double qx = sx + r * std::cos(a + kPi), qy = sy + r * std::sin(a + kPi);
    sx += p.RowDistanceAdapted * std::cos(a - kPi / 2);
    sy += p.RowDistanceAdapted * std::sin(a - kPi / 2);
    for (int k = 0; k < size.positionsPerRow; ++k) {
      double z = 0.0;
      if (polygon.contains(qx, qy) && height(qx, qy, z))
        ++found;
      qx += p.ElementsDistanceAdapted * std::cos(a);
      qy += p.ElementsDistanceAdapted * std::sin(a);
    }
  }
  return found;
}

void checkAreaAnswers(double area)
{
  const AreaFillPolygon polygon(outlineOfArea(area));
  FillPlacementList out;
  QRandomGenerator jitter(1);
  layoutAreaFill(polygon, gridOfOne(), oneItem(), blocks(), heights(), jitter, out);
  const int plain = plainLoop(polygon, gridOfOne(), heights());
  if (int(out.size()) != plain) {
    std::fprintf(stderr, "area layout: %zu copies against %d of the plain loop\n", out.size(), plain);
    std::abort();
  }
}

// The copies of the grid of one metre inside the outline: about one a square
// metre of its area, and as many as the peer's.
void copiesChecked(benchmark::State& state, long long copies, long long peer)
{
  const double area = double(state.range(0));
  kvnBenchCheck(state, std::fabs(double(copies) - area) < 0.05 * area,
                std::to_string(copies) + " copies over " + std::to_string(area) + " m2");
  kvnBenchExpect(state, "copies", copies, peer);
}

// The copies the layout places inside the outline.
long long layoutCopies(const AreaFillPolygon& polygon)
{
  FillPlacementList out;
  QRandomGenerator jitter(1);
  layoutAreaFill(polygon, gridOfOne(), oneItem(), blocks(), heights(), jitter, out);
  return (long long)out.size();
}

void BM_AreaLayout(benchmark::State& state)
{
  const double area = double(state.range(0));
  checkAreaAnswers(area);
  const AreaFillPolygon polygon(outlineOfArea(area));
  const FillBlockResolver lookup = blocks();
  const FillHeightFunction height = heights();
  size_t copies = 0;
  for (auto _ : state) {
    FillPlacementList out;
    QRandomGenerator jitter(1);
    layoutAreaFill(polygon, gridOfOne(), oneItem(), lookup, height, jitter, out);
    copies = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["copies"] = double(copies);
  copiesChecked(state, (long long)copies, plainLoop(polygon, gridOfOne(), height));
}
BENCHMARK(BM_AreaLayout)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_AreaPlainLoop(benchmark::State& state)
{
  const AreaFillPolygon polygon(outlineOfArea(double(state.range(0))));
  const FillHeightFunction height = heights();
  int found = 0;
  for (auto _ : state) {
    found = plainLoop(polygon, gridOfOne(), height);
    benchmark::DoNotOptimize(found);
  }
  state.counters["copies"] = found;
  copiesChecked(state, found, layoutCopies(polygon));
}
BENCHMARK(BM_AreaPlainLoop)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// The rebuild of a fill whose layout did not change: the layout and the
// reconciliation with the references of the first build, which opens each
// one and writes none.
struct PlacedFill
{
  std::unique_ptr<OdDbRuntimeScope> runtime;
  OdDbDatabasePtr db;
  OdDbObjectId block;
  FillPlacementList placements;
};

PlacedFill& placedFill(double area)
{
  static std::map<double, PlacedFill> fills;
  static std::unique_ptr<OdDbRuntimeScope> runtime;
  if (!runtime)
    runtime.reset(new OdDbRuntimeScope);
  PlacedFill& fill = fills[area];
  if (fill.db.isNull()) {
    fill.db = odDbCreateDatabase(&runtime->services(), OdDb::kMetric);
    OdDbBlockTablePtr table = fill.db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
    record->setName(OD_T("Shrub"));
    fill.block = table->add(record);
    QMap<QString, OdDbObjectId> map;
    map.insert(QStringLiteral("Shrub"), fill.block);
    const AreaFillPolygon polygon(outlineOfArea(area));
    FillPlacementList target;
    QRandomGenerator jitter(1);
    layoutAreaFill(polygon, gridOfOne(), oneItem(), FillBlockResolver(map), heights(), jitter, target);
    FillPlacedCounts counts;
    reconcileFillPlacements(fill.placements, target, fill.db, fill.db->getModelSpaceId(), counts);
  }
  return fill;
}

void BM_AreaUnchangedRebuild(benchmark::State& state)
{
  const double area = double(state.range(0));
  PlacedFill& fill = placedFill(area);
  QMap<QString, OdDbObjectId> map;
  map.insert(QStringLiteral("Shrub"), fill.block);
  const FillBlockResolver lookup(map);
  const AreaFillPolygon polygon(outlineOfArea(area));
  const FillHeightFunction height = heights();
  const FillPlacementList before = fill.placements;
  FillPlacedCounts counts;
  for (auto _ : state) {
    FillPlacementList target;
    QRandomGenerator jitter(1);
    layoutAreaFill(polygon, gridOfOne(), oneItem(), lookup, height, jitter, target);
    counts.clear();
    reconcileFillPlacements(fill.placements, target, fill.db, fill.db->getModelSpaceId(), counts);
  }
  // Every copy kept its reference.
  bool replaced = fill.placements.size() != before.size();
  for (size_t i = 0; !replaced && i < before.size(); ++i)
    replaced = fill.placements[i].blockReferenceId != before[i].blockReferenceId;
  kvnBenchCheck(state, !replaced, "the unchanged rebuild replaced a reference");
  copiesChecked(state, (long long)fill.placements.size(), layoutCopies(polygon));
  state.counters["copies"] = double(fill.placements.size());
}
BENCHMARK(BM_AreaUnchangedRebuild)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// A 1 km sinuous guide in drawing units of the given size per metre.
LinearFillGuide sinuousGuide(double unit)
{
  LinearFillGuide guide;
  kvnDbLinearFillPtr fill;
  std::vector<OdGePoint3d> points;
  for (int i = 0; i <= 40; ++i)
    points.push_back(OdGePoint3d(i * 23.0 * unit, 30.0 * unit * std::sin(i * 0.6), 0.0));
  // A cubic B-spline through the points' polygon: clamped uniform knots.
  guide.degree = 3;
  guide.points = points;
  const int n = int(points.size());
  for (int i = 0; i < 4; ++i)
    guide.knots.push_back(0.0);
  for (int i = 1; i < n - 3; ++i)
    guide.knots.push_back(double(i));
  for (int i = 0; i < 4; ++i)
    guide.knots.push_back(double(n - 3));
  guide.deflection = 0.01 * unit;
  return guide;
}

LinearFillSideItems spacedItems(double spacing)
{
  LinearFillSideItems side;
  FillItem item;
  item.name = OD_T("Shrub");
  item.distance = spacing;
  side.items = {item};
  side.blocks = {blocks().blockOf(item)};
  side.footprints = {std::nan("")};
  return side;
}

void checkSideAnswers(double unit)
{
  const opencascade::handle<Geom_BSplineCurve> curve = linearFillSideCurve(sinuousGuide(unit), 2.0 * unit, 1);
  FillPlacementList out;
  placeAlongSide(curve, spacedItems(0.5 * unit), out);
  GeomAdaptor_Curve adaptor(curve);
  for (size_t i = 0; i < out.size(); i += 97) {
    const double q = 0.5 * unit * double(i);
    GCPnts_AbscissaPoint fromStart(adaptor, q, curve->FirstParameter());
    const gp_Pnt expected = curve->Value(fromStart.Parameter());
    const OdGePoint3d got = out[i].transform * OdGePoint3d::kOrigin;
    if (std::fabs(got.x - expected.X()) > 1e-8 * unit * 1000 || std::fabs(got.y - expected.Y()) > 1e-8 * unit * 1000) {
      std::fprintf(stderr, "linear side: position %zu differs from the arc length from the start\n", i);
      std::abort();
    }
  }
}

// One position each 0.5 m of the side curve from its start: as many as its
// length holds, which is more than the guide's kilometre; the uniform
// abscissa takes the curve's end besides.
void sideChecked(benchmark::State& state, long long positions, double unit, bool withEnd)
{
  const opencascade::handle<Geom_BSplineCurve> curve = linearFillSideCurve(sinuousGuide(unit), 2.0 * unit, 1);
  GeomAdaptor_Curve adaptor(curve);
  const double length = GCPnts_AbscissaPoint::Length(adaptor) / unit;
  kvnBenchCheck(state, length > 900, "the side curve is " + std::to_string(length) + " m long");
  kvnBenchExpect(state, "positions", positions, (long long)std::floor(length / 0.5 + 1e-9) + (withEnd ? 2 : 1));
}

void BM_LinearSide(benchmark::State& state)
{
  const double unit = state.range(0) == 0 ? 1.0 : 1000.0;
  checkSideAnswers(unit);
  const LinearFillGuide guide = sinuousGuide(unit);
  const LinearFillSideItems side = spacedItems(0.5 * unit);
  size_t positions = 0;
  for (auto _ : state) {
    // The side curve is part of the work: the offset's wire comes from the deflection.
    FillPlacementList out;
    placeAlongSide(linearFillSideCurve(guide, 2.0 * unit, 1), side, out);
    positions = out.size();
  }
  state.counters["positions"] = double(positions);
  sideChecked(state, (long long)positions, unit, false);
}
BENCHMARK(BM_LinearSide)->Arg(0)->Arg(1)->ArgName("mm")->Unit(benchmark::kMillisecond);

void BM_LinearSideUniformAbscissa(benchmark::State& state)
{
  const double unit = state.range(0) == 0 ? 1.0 : 1000.0;
  const LinearFillGuide guide = sinuousGuide(unit);
  int positions = 0;
  for (auto _ : state) {
    const opencascade::handle<Geom_BSplineCurve> curve = linearFillSideCurve(guide, 2.0 * unit, 1);
    GeomAdaptor_Curve adaptor(curve);
    GCPnts_UniformAbscissa division(adaptor, 0.5 * unit);
    positions = division.NbPoints();
    for (int i = 1; i <= positions; ++i)
      benchmark::DoNotOptimize(curve->Value(division.Parameter(i)));
  }
  state.counters["positions"] = positions;
  sideChecked(state, positions, unit, true);
}
BENCHMARK(BM_LinearSideUniformAbscissa)->Arg(0)->Arg(1)->ArgName("mm")->Unit(benchmark::kMillisecond);

void BM_LinearFourPaths(benchmark::State& state)
{
  const int threads = int(state.range(0));
  const LinearFillGuide guide = sinuousGuide(1.0);
  std::vector<LinearFillPath> paths(4);
  const int positions[4] = {kPathCenter, kPathLeft, kPathRight, kPathLeftRight};
  std::vector<LinearFillSideItems> sides;
  for (int i = 0; i < 4; ++i) {
    paths[size_t(i)].position = positions[i];
    paths[size_t(i)].distance = 2.0 + i;
    sides.push_back(spacedItems(0.5 + 0.1 * i));
  }
  std::vector<FillPlacementList> reference, results;
  std::vector<bool> refused;
  kvnDbLinearFill::layoutPaths(guide, paths, sides, nullptr, reference, refused, 1);
  size_t copies = 0;
  for (auto _ : state) {
    kvnDbLinearFill::layoutPaths(guide, paths, sides, nullptr, results, refused, threads);
    copies = 0;
    for (const FillPlacementList& list : results)
      copies += list.size();
  }
  // The same placements as on one thread, on each of the four paths.
  size_t expected = 0;
  bool same = results.size() == 4 && reference.size() == 4;
  for (size_t i = 0; same && i < results.size(); ++i) {
    expected += reference[i].size();
    same = !reference[i].empty() && results[i].size() == reference[i].size();
    for (size_t j = 0; same && j < results[i].size(); ++j)
      same = results[i][j].transform.isEqualTo(reference[i][j].transform);
  }
  kvnBenchCheck(state, same, "the placements differ from those on one thread");
  kvnBenchExpect(state, "copies", (long long)copies, (long long)expected);
  state.counters["copies"] = double(copies);
}
BENCHMARK(BM_LinearFourPaths)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
