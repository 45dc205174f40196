// Fence builds: the column sort against the exchange sort it replaces and a
// bare sort of the keys, straight round rails as prisms against pipe shells
// of the same profile, the layout along spines of growing length, and a
// fence's extents from its parts' kept bounds against a recording of its drawing.
#include "kvnDbFence.h"
#include "kvnDbPolyMesh.h"
#include "kvnSweepHelpers.h"

#include "OdDbServicesTestUtils.h"
#include "kvnBenchSiteDrawing.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdGiRecorder.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Trsf.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <memory>
#include <random>

#include "kvnBenchCheck.h"

namespace {

// Columns as a layout leaves them before sorting: vertex and regular columns
// in walking order, gate columns appended at the end.
OdArray<SFenceColumn> unsortedColumns(int count)
{
  std::mt19937 random(7);
  std::uniform_real_distribution<double> at(0.0, count * 0.1);
  OdArray<SFenceColumn> columns;
  columns.reserve(size_t(count));
  for (int i = 0; i < count; ++i)
  {
    SFenceColumn c;
    c.kind = i % 50 == 0 ? SFenceColumn::kSpineVertex : SFenceColumn::kRegular;
    c.station = i * 0.1;
    columns.push_back(c);
  }
  for (int g = 0; g < 10; ++g)
  {
    const double s = at(random);
    SFenceColumn a, b;
    a.kind = SFenceColumn::kGateStart;
    a.station = s + 0.013;
    b.kind = SFenceColumn::kGateEnd;
    b.station = s + 1.013;
    columns.push_back(a);
    columns.push_back(b);
  }
  return columns;
}

// The exchange sort as the layout was first written: every position against
// every later one.
void exchangeSort(OdArray<SFenceColumn>& columns)
{
  for (size_t j = 0; j < columns.size(); ++j)
    for (size_t k = j + 1; k < columns.size(); ++k)
      if (columns[j].station > columns[k].station)
        std::swap(columns[j], columns[k]);
}

// The last round's keys, in order, as many as expected.
void sortedChecked(benchmark::State& state, const std::vector<double>& keys, long long expected)
{
  kvnBenchExpect(state, "keys sorted", (long long)keys.size(), expected);
  kvnBenchCheck(state, std::is_sorted(keys.begin(), keys.end()), "the keys are not in order");
}

// The columns that are no gate's and stand inside a gate's opening.
long long insideGates(const OdArray<SFenceColumn>& columns)
{
  long long inside = 0;
  for (const SFenceColumn& c : columns)
  {
    if (c.kind != SFenceColumn::kRegular && c.kind != SFenceColumn::kSpineVertex)
      continue;
    bool in = false;
    for (const SFenceColumn& g : columns)
      in = in || (g.kind == SFenceColumn::kGateStart && c.station > g.station && c.station < g.station + 1.0);
    inside += in;
  }
  return inside;
}

// dropsInGates: the sort also drops the columns inside the gates' openings.
template <class Sort>
void sortColumns(benchmark::State& state, Sort sort, bool dropsInGates)
{
  const OdArray<SFenceColumn> input = unsortedColumns(int(state.range(0)));
  std::vector<double> stations;
  for (auto _ : state)
  {
    OdArray<SFenceColumn> columns = input;
    sort(columns);
    benchmark::DoNotOptimize(columns.size());
    state.PauseTiming();
    stations.clear();
    for (const SFenceColumn& c : columns)
      stations.push_back(c.station);
    state.ResumeTiming();
  }
  const long long dropped = dropsInGates ? insideGates(input) : 0;
  kvnBenchCheck(state, !dropsInGates || dropped > 0, "no column stands in a gate");
  sortedChecked(state, stations, (long long)input.size() - dropped);
}

void BM_ColumnSortExchange(benchmark::State& state) { sortColumns(state, exchangeSort, false); }
BENCHMARK(BM_ColumnSortExchange)->Arg(20800)->Arg(62400)->Unit(benchmark::kMillisecond);

void BM_ColumnSortStable(benchmark::State& state) { sortColumns(state, sortFenceColumns, true); }
BENCHMARK(BM_ColumnSortStable)->Arg(20800)->Arg(62400)->Unit(benchmark::kMillisecond);

void BM_ColumnSortBareKeys(benchmark::State& state)
{
  const OdArray<SFenceColumn> input = unsortedColumns(int(state.range(0)));
  std::vector<double> keys;
  for (const SFenceColumn& c : input)
    keys.push_back(c.station);
  std::vector<double> last;
  for (auto _ : state)
  {
    std::vector<double> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    benchmark::DoNotOptimize(sorted.data());
    last.swap(sorted);
  }
  sortedChecked(state, last, (long long)keys.size());
}
BENCHMARK(BM_ColumnSortBareKeys)->Arg(20800)->Arg(62400)->Unit(benchmark::kMillisecond);

TopoDS_Wire roundProfile(double d)
{
  const gp_Circ circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), d / 2);
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle)).Wire();
}

double volumeOf(const TopoDS_Shape& shape)
{
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

// A rail of each run: 2 m along a straight spine at a small slope.
void railEnds(int i, OdGePoint3d& s, OdGePoint3d& e)
{
  s.set(2.0 * i, 0.0, 0.5 + 0.01 * i);
  e.set(2.0 * (i + 1), 0.0, 0.5 + 0.01 * (i + 1));
}

// Rails of a round profile, each built by `build` from the profile and its
// ends; the volume of the first is reported.
template <class Build>
void roundRails(benchmark::State& state, Build build)
{
  const TopoDS_Wire profile = roundProfile(0.05);
  double volume = 0.0;
  long long built = 0;
  for (auto _ : state)
  {
    volume = 0.0;
    built = 0;
    for (int i = 0; i < state.range(0); ++i)
    {
      OdGePoint3d s, e;
      railEnds(i, s, e);
      const TopoDS_Shape solid = build(profile, s, e);
      built += !solid.IsNull();
      if (i == 0)
        volume = volumeOf(solid);
    }
  }
  state.counters["volume of the first, um3"] = volume * 1e9;
  // Every rail built; the first a cylinder of 5 cm across and its length.
  kvnBenchExpect(state, "rails built", built, state.range(0));
  OdGePoint3d s, e;
  railEnds(0, s, e);
  const double cylinder = M_PI * 0.025 * 0.025 * s.distanceTo(e);
  kvnBenchCheck(state, std::fabs(volume - cylinder) < 0.01 * cylinder,
                "the first rail holds " + std::to_string(volume) + " m3 for " + std::to_string(cylinder));
}

void BM_RoundRailsPipeShell(benchmark::State& state)
{
  roundRails(state, [](const TopoDS_Wire& profile, const OdGePoint3d& s, const OdGePoint3d& e) {
    // The profile stood up at the rail's start, then a pipe shell along the rail.
    gp_Trsf stand;
    stand.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), M_PI / 2);
    const TopoDS_Shape standing = BRepBuilderAPI_Transform(profile, stand, true).Shape();
    const TopoDS_Wire spine =
      BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Pnt(s.x, s.y, s.z), gp_Pnt(e.x, e.y, e.z))).Wire();
    gp_Trsf toStart;
    toStart.SetTranslation(gp_Vec(s.x, s.y, s.z));
    const TopoDS_Shape placed = BRepBuilderAPI_Transform(standing, toStart, true).Shape();
    return kvnSweep::makePipeShellSolid(spine, &placed, nullptr, gp_Dir(0, 0, 1), true);
  });
}
BENCHMARK(BM_RoundRailsPipeShell)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RoundRailsPrism(benchmark::State& state)
{
  roundRails(state, [](const TopoDS_Wire& profile, const OdGePoint3d& s, const OdGePoint3d& e) {
    return fenceStraightMember(profile, s, e);
  });
}
BENCHMARK(BM_RoundRailsPrism)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole build of a straight fence with spacing 0.1 and no rails or
// boards, so the layout and the templates are what is measured.
void BM_FenceLayoutSpacing01(benchmark::State& state)
{
  OdDbDatabasePtr db = kvnBenchSiteDrawing<kvnDbXSpline, kvnDbPolyMesh, kvnDbFence>();
  const double length = double(state.range(0));
  int columns = 0, vertexColumns = 0;
  for (auto _ : state)
  {
    kvnDbFencePtr fence = kvnDbFence::createObject();
    OdGePoint3dArray points;
    points.append(OdGePoint3d(0, 0, 0));
    points.append(OdGePoint3d(length, 0, 0));
    kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(fence.get()));
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    ms->appendOdDbEntity(fence);
    fence->resetUnits(db);
    SFenceParameters p;
    p.setDefaults(db);
    p.ColumnSpacing = 0.1;
    p.RailNumbers = 0;
    p.BoardType = SFenceParameters::kNoBoards;
    p.UVScrambling = false;
    fence->setParams(p, true);
    columns = int(fence->columns().size());
    state.PauseTiming();
    vertexColumns = 0;
    for (const SFenceColumn& c : fence->columns())
      vertexColumns += c.kind == SFenceColumn::kSpineVertex;
    state.ResumeTiming();
    fence->erase(true);
  }
  state.counters["columns"] = columns;
  // A column at each of the spine's two ends and ten regular ones a metre.
  kvnBenchExpect(state, "columns at the spine's ends", vertexColumns, 2);
  kvnBenchExpect(state, "columns", columns, 10 * state.range(0) + 2);
}
BENCHMARK(BM_FenceLayoutSpacing01)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A fence's extents, as a saved drawing's header, a zoom or a pick asks them:
// from its parts' kept bounds under their placements, against a recording of
// its drawing, which visits every vertex of every placed part. A fence of ten
// columns a metre; both give the same box.
template <bool Recorded>
void fenceExtents(benchmark::State& state)
{
  OdDbDatabasePtr db = kvnBenchSiteDrawing<kvnDbXSpline, kvnDbPolyMesh, kvnDbFence>();
  const double length = double(state.range(0));
  kvnDbFencePtr fence = kvnDbFence::createObject();
  OdGePoint3dArray points;
  points.append(OdGePoint3d(0, 0, 0));
  points.append(OdGePoint3d(length, 0, 0));
  kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(fence.get()));
  OdDbBlockTableRecordPtr(db->getModelSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(fence);
  fence->resetUnits(db);
  SFenceParameters p;
  p.setDefaults(db);
  p.ColumnSpacing = 0.1;
  p.UVScrambling = false;
  fence->setParams(p, true);
  OdGeExtents3d extents;
  for (auto _ : state)
  {
    if (Recorded)
      extents = odgiRecordDrawable(fence.get(), nullptr).extents();
    else
      fence->getGeomExtents(extents);
    benchmark::DoNotOptimize(extents);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(fence->columns().size()));
  const OdGeExtents3d drawn = odgiRecordDrawable(fence.get(), nullptr).extents();
  kvnBenchCheck(state, extents.isValidExtents() && drawn.isValidExtents(), "the fence has no extents");
  kvnBenchCheck(state, extents.minPoint().distanceTo(drawn.minPoint()) < 1e-9 &&
                         extents.maxPoint().distanceTo(drawn.maxPoint()) < 1e-9,
                "the extents are not those of the drawing");
  kvnBenchCheck(state, drawn.maxPoint().z > 0.5 && drawn.maxPoint().x >= length,
                "the drawing is not the fence's: its top at " + std::to_string(drawn.maxPoint().z));
}

void BM_FenceExtentsKeptBounds(benchmark::State& state) { fenceExtents<false>(state); }
BENCHMARK(BM_FenceExtentsKeptBounds)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FenceExtentsRecorded(benchmark::State& state) { fenceExtents<true>(state); }
BENCHMARK(BM_FenceExtentsRecorded)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
