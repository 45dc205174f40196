// The terrain builders' hot loops on synthetic terrains with fixed seeds:
//  - the shell conversion without the mesh build, next to a std::sort of the
//    same vertex positions (the coincident-vertex pass is the step to watch);
//  - grid refinement: the grid with its height queries next to the rebuild
//    that follows them in the same call.
#include "CMeshBuilderCollector.h"
#include "ThruSectionsAlgo.h"
#include "kvnMeshBuilderToShell.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>

namespace {

// A hilly terrain of about 2n triangles, triangulated once per size.
TMeshBuilder& terrain(int points)
{
  static std::map<int, std::unique_ptr<TMeshBuilder>> cache;
  auto& slot = cache[points];
  if (!slot)
  {
    slot.reset(new TMeshBuilder);
    std::mt19937 random(42);
    const double side = std::sqrt(double(points)) * 2.0;
    std::uniform_real_distribution<double> where(0.0, side);
    for (int i = 0; i < points; ++i)
    {
      const double x = where(random), y = where(random);
      slot->addVertex(x, y, 5.0 * std::sin(x / 40.0) * std::cos(y / 55.0));
    }
    slot->triangulate(true, false);
  }
  return *slot;
}

void ShellConversion(benchmark::State& state)
{
  TMeshBuilder& builder = terrain(int(state.range(0)));
  TShellData data;
  for (auto _ : state)
  {
    meshBuilderToShellData(&builder, nullptr, nullptr, data);
    benchmark::DoNotOptimize(data.points.getPtr());
  }
  state.counters["triangles"] = builder.triangleCount();
}

// A surveyed grid: columns of equal x.
void ShellConversionOfAGrid(benchmark::State& state)
{
  static TMeshBuilder builder;
  const int side = int(state.range(0));
  if (builder.vertexCount() == 0)
  {
    TBox2d box;
    box.minX = box.minY = 0.0;
    box.maxX = box.maxY = side - 1;
    builder.buildGrid(box, 1.0, 1.0, 0.0, side * side);
  }
  TShellData data;
  for (auto _ : state)
  {
    meshBuilderToShellData(&builder, nullptr, nullptr, data);
    benchmark::DoNotOptimize(data.points.getPtr());
  }
  state.counters["triangles"] = builder.triangleCount();
}

void SortOfTheSamePositions(benchmark::State& state)
{
  TMeshBuilder& builder = terrain(int(state.range(0)));
  std::vector<OdGePoint3d> positions;
  for (T_SINT32 i = 1; i <= builder.vertexCount(); ++i)
    positions.emplace_back(builder.vertex(i).x, builder.vertex(i).y, builder.vertex(i).z);
  for (auto _ : state)
  {
    std::vector<OdGePoint3d> copy = positions;
    std::sort(copy.begin(), copy.end(), [](const OdGePoint3d& a, const OdGePoint3d& b) { return a.x < b.x; });
    benchmark::DoNotOptimize(copy.data());
  }
}

// One call of grid refinement, its two halves timed apart.
void GridRefinement(benchmark::State& state)
{
  const int gridPoints = int(state.range(0));
  double queries = 0.0, rebuild = 0.0;
  for (auto _ : state)
  {
    state.PauseTiming();
    TMeshBuilder builder;
    builder.append(&terrain(50000), false);
    CMeshBuilderCollector collector(&builder);
    OdGePoint3d min, max;
    builder.boundingBox(min, max);
    const double spacing = std::sqrt((max.x - min.x) * (max.y - min.y) / gridPoints);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    TBox2d box;
    box.minX = min.x, box.minY = min.y, box.maxX = max.x, box.maxY = max.y;
    TMeshBuilder grid;
    grid.buildGrid(box, spacing, spacing, 0.0, 600000);
    collector.addGridPoints(grid);
    const auto t1 = std::chrono::steady_clock::now();
    collector.buildMesh(nullptr, false);
    const auto t2 = std::chrono::steady_clock::now();
    queries += std::chrono::duration<double>(t1 - t0).count();
    rebuild += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["grid_and_queries_s"] = benchmark::Counter(queries, benchmark::Counter::kAvgIterations);
  state.counters["rebuild_s"] = benchmark::Counter(rebuild, benchmark::Counter::kAvgIterations);
}

// A path zigzagging every few metres, so that every fourth bend becomes a joint.
TPolyline& zigzag(int vertices)
{
  static std::map<int, std::unique_ptr<TPolyline>> cache;
  auto& slot = cache[vertices];
  if (!slot)
  {
    slot.reset(new TPolyline);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    for (int i = 0; i < vertices; ++i)
      slot->appendPoint(OdGePoint3d(i * 3.0, (i % 4 == 1 ? 2.0 : 0.0) + jitter(random), 0.1 * i));
  }
  return *slot;
}

void LoftPiecewiseWithJoints(benchmark::State& state)
{
  for (auto _ : state)
  {
    ThruSectionsAlgo algo(zigzag(int(state.range(0))));
    algo.setPiecewise(true);
    algo.setSolid(false);
    algo.setCornerJoints(true, 0.05);
    algo.setCornerType(2, 1);
    algo.setCornerParam(2, 50);
    algo.build();
    state.counters["results"] = algo.resultCount();
  }
}

void LoftOnceThroughTheSections(benchmark::State& state)
{
  for (auto _ : state)
  {
    ThruSectionsAlgo algo(zigzag(int(state.range(0))));
    algo.setSolid(false);
    algo.setCornerType(2, 1);
    algo.setCornerParam(2, 50);
    algo.build();
    state.counters["results"] = algo.resultCount();
  }
}

} // namespace

BENCHMARK(LoftPiecewiseWithJoints)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoftOnceThroughTheSections)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ShellConversion)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(ShellConversionOfAGrid)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(SortOfTheSamePositions)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(GridRefinement)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
