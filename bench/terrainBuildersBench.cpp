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

#include "kvnBenchCheck.h"

#include <cmath>
#include <string>

namespace {

// The shell of the builder's triangles: a face record of three corners
// each, every vertex a point.
void expectShell(benchmark::State& state, const TMeshBuilder& builder, const TShellData& data)
{
  kvnBenchCheck(state, builder.triangleCount() > 0, "the terrain has no triangles");
  kvnBenchExpect(state, "shell faces", data.faceCount, builder.triangleCount());
  kvnBenchExpect(state, "face list", (long long)data.faces.size(), 4LL * builder.triangleCount());
  kvnBenchExpect(state, "shell points", (long long)data.points.size(), builder.vertexCount());
}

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
  expectShell(state, builder, data);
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
  // A square grid of points, two triangles a cell.
  expectShell(state, builder, data);
  const long long across = std::llround(std::sqrt(double(builder.vertexCount())));
  kvnBenchCheck(state, across * across == builder.vertexCount() && across >= side - 1, "the grid is not square");
  kvnBenchExpect(state, "grid triangles", builder.triangleCount(), 2 * (across - 1) * (across - 1));
  state.counters["triangles"] = builder.triangleCount();
}

void SortOfTheSamePositions(benchmark::State& state)
{
  TMeshBuilder& builder = terrain(int(state.range(0)));
  std::vector<OdGePoint3d> positions;
  for (T_SINT32 i = 1; i <= builder.vertexCount(); ++i)
    positions.emplace_back(builder.vertex(i).x, builder.vertex(i).y, builder.vertex(i).z);
  std::vector<OdGePoint3d> sorted;
  for (auto _ : state)
  {
    std::vector<OdGePoint3d> copy = positions;
    std::sort(copy.begin(), copy.end(), [](const OdGePoint3d& a, const OdGePoint3d& b) { return a.x < b.x; });
    benchmark::DoNotOptimize(copy.data());
    sorted.swap(copy);  // kept; the one before is freed here, as it was
  }
  const bool ordered = std::is_sorted(sorted.begin(), sorted.end(),
                                      [](const OdGePoint3d& a, const OdGePoint3d& b) { return a.x < b.x; });
  kvnBenchCheck(state, ordered && sorted.size() == positions.size() && !sorted.empty(), "the positions are not sorted");
}

// One call of grid refinement, its two halves timed apart.
void GridRefinement(benchmark::State& state)
{
  const int gridPoints = int(state.range(0));
  double queries = 0.0, rebuild = 0.0;
  long long refined = 0, gridded = 0;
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
    state.PauseTiming();
    refined = builder.triangleCount();
    gridded = grid.vertexCount();
    state.ResumeTiming();
  }
  // The grid's points added to the terrain's.
  kvnBenchCheck(state, gridded > 0 && refined > terrain(50000).triangleCount(),
                "the refined terrain has " + std::to_string(refined) + " triangles");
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
  long long results = 0;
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
    results = algo.resultCount();
  }
  // A loft a piece at least, the joints' besides.
  kvnBenchCheck(state, results >= state.range(0) - 1, std::to_string(results) + " lofts");
}

void LoftOnceThroughTheSections(benchmark::State& state)
{
  long long results = 0;
  for (auto _ : state)
  {
    ThruSectionsAlgo algo(zigzag(int(state.range(0))));
    algo.setSolid(false);
    algo.setCornerType(2, 1);
    algo.setCornerParam(2, 50);
    algo.build();
    state.counters["results"] = algo.resultCount();
    results = algo.resultCount();
  }
  kvnBenchExpect(state, "lofts", results, 1);
}

} // namespace

BENCHMARK(LoftPiecewiseWithJoints)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoftOnceThroughTheSections)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ShellConversion)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(ShellConversionOfAGrid)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(SortOfTheSamePositions)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(GridRefinement)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
