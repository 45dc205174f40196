// The hedge maze's generators and its segment merge against plain work of the
// same size, in one run: each generator at 100 × 100 and 1,000 × 1,000 cells
// beside the construction of the fully linked grid, and the merge of a
// 300 × 300 maze's segments beside one plain pass over them.
#include "kvnMazeEdges.h"
#include "vadMazeGenerators.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
void BM_FullyLinkedGrid(benchmark::State& state)
{
  const auto n = std::uint32_t(state.range(0));
  for (auto _ : state)
  {
    vad::Grid<vad::CellInfoBase> grid(n, n, true);
    benchmark::DoNotOptimize(grid.cell(n - 1, n - 1).get());
  }
}
BENCHMARK(BM_FullyLinkedGrid)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

template <int Algorithm>
void BM_Generator(benchmark::State& state)
{
  const auto n = std::uint32_t(state.range(0));
  for (auto _ : state)
  {
    switch (Algorithm)
    {
    case 1: benchmark::DoNotOptimize(vad::maze::BinaryTreeGenerator().generate(n, n, 0).get()); break;
    case 2:
      benchmark::DoNotOptimize(vad::maze::DFSGenerator().generate(n, n, vad::CellCoord(0, 0), 0).get());
      break;
    case 3: benchmark::DoNotOptimize(vad::maze::KruskalsGenerator().generate(n, n, 0).get()); break;
    case 4: benchmark::DoNotOptimize(vad::maze::RecursiveDivisionGenerator().generate(n, n, 0).get()); break;
    default:
      benchmark::DoNotOptimize(vad::maze::PrimsGenerator().generate(n, n, vad::CellCoord(0, 0), 0).get());
      break;
    }
  }
}
BENCHMARK_TEMPLATE(BM_Generator, 0)->Name("BM_Prim")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Generator, 1)->Name("BM_BinaryTree")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Generator, 2)->Name("BM_DepthFirst")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Generator, 3)->Name("BM_Kruskal")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Generator, 4)->Name("BM_RecursiveDivision")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The segments the maze command makes of a maze: each link from both of its cells.
std::vector<OdGePoint3dArray> mazeSegments(std::uint32_t n)
{
  std::vector<OdGePoint3dArray> segments;
  auto grid = vad::maze::buildMazeGrid(3, n, n);
  for (std::uint32_t x = 0; x < n; ++x)
    for (std::uint32_t y = 0; y < n; ++y)
      for (const auto* l : grid->cell(x, y)->links)
      {
        OdGePoint3dArray s;
        s.push_back(OdGePoint3d(x * 2.0, y * 2.0, 0.0));
        s.push_back(OdGePoint3d(l->x * 2.0, l->y * 2.0, 0.0));
        segments.push_back(s);
      }
  return segments;
}

void BM_SegmentPass(benchmark::State& state)
{
  const std::vector<OdGePoint3dArray> segments = mazeSegments(300);
  for (auto _ : state)
  {
    // One plain pass: each segment copied into a polyline of its own.
    std::vector<OdGePoint3dArray> out;
    out.reserve(segments.size());
    double length = 0.0;
    for (const OdGePoint3dArray& s : segments)
    {
      length += s[0].distanceTo(s[1]);
      out.push_back(s);
    }
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SegmentPass)->Unit(benchmark::kMillisecond);

void BM_MergeConnectingEdges(benchmark::State& state)
{
  const std::vector<OdGePoint3dArray> segments = mazeSegments(300);
  for (auto _ : state)
    benchmark::DoNotOptimize(kvn::siteobjects::mergeConnectingEdges(segments).size());
}
BENCHMARK(BM_MergeConnectingEdges)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
