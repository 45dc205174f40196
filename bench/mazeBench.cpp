// The hedge maze's generators and its segment merge against plain work of the
// same size, in one run: each generator at 100 × 100 and 1,000 × 1,000 cells
// beside the construction of the fully linked grid, and the merge of a
// 300 × 300 maze's segments beside one plain pass over them.
#include "kvnMazeEdges.h"
#include "vadMazeGenerators.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "kvnBenchCheck.h"

namespace
{
// The links of a grid's cells, each passage counted from both of its cells.
template <class Info>
long long linkEnds(const vad::Grid<Info>& grid)
{
  long long ends = 0;
  for (std::uint32_t x = 0; x < grid.width(); ++x)
    for (std::uint32_t y = 0; y < grid.height(); ++y)
      ends += (long long)grid.at(x, y).links.size();
  return ends;
}

void BM_FullyLinkedGrid(benchmark::State& state)
{
  const auto n = std::uint32_t(state.range(0));
  std::unique_ptr<vad::Grid<vad::CellInfoBase>> last;
  for (auto _ : state)
  {
    last.reset();
    auto grid = std::make_unique<vad::Grid<vad::CellInfoBase>>(n, n, true);
    benchmark::DoNotOptimize(grid->cell(n - 1, n - 1).get());
    state.PauseTiming();
    last = std::move(grid);
    state.ResumeTiming();
  }
  // Every cell linked to each of its neighbours.
  kvnBenchExpect(state, "link ends", linkEnds(*last), 4LL * n * (n - 1));
}
BENCHMARK(BM_FullyLinkedGrid)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

template <int Algorithm>
void BM_Generator(benchmark::State& state)
{
  const auto n = std::uint32_t(state.range(0));
  // The last maze of each kind kept for the check; the one before is freed
  // where the plain loop freed it, in the timed assignment.
  std::unique_ptr<vad::maze::PlainGrid> plain;
  decltype(vad::maze::DFSGenerator().generate(0, 0, vad::CellCoord(0, 0), 0)) walked;
  decltype(vad::maze::PrimsGenerator().generate(0, 0, vad::CellCoord(0, 0), 0)) grown;
  decltype(vad::maze::KruskalsGenerator().generate(0, 0, 0)) buckets;
  for (auto _ : state)
  {
    switch (Algorithm)
    {
    case 1: plain = vad::maze::BinaryTreeGenerator().generate(n, n, 0); break;
    case 2: walked = vad::maze::DFSGenerator().generate(n, n, vad::CellCoord(0, 0), 0); break;
    case 3: buckets = vad::maze::KruskalsGenerator().generate(n, n, 0); break;
    case 4: plain = vad::maze::RecursiveDivisionGenerator().generate(n, n, 0); break;
    default: grown = vad::maze::PrimsGenerator().generate(n, n, vad::CellCoord(0, 0), 0); break;
    }
    benchmark::DoNotOptimize(plain.get());
    benchmark::DoNotOptimize(walked.get());
    benchmark::DoNotOptimize(buckets.get());
    benchmark::DoNotOptimize(grown.get());
  }
  // A perfect maze: a tree over the cells, n × n - 1 passages.
  const long long ends = plain     ? linkEnds(*plain)
                         : walked  ? linkEnds(*walked)
                         : grown   ? linkEnds(*grown)
                         : buckets ? linkEnds(*buckets)
                                   : 0;
  kvnBenchExpect(state, "link ends", ends, 2LL * (std::int64_t(n) * n - 1));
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
  std::vector<OdGePoint3dArray> out;
  double length = 0.0;
  for (auto _ : state)
  {
    // One plain pass: each segment copied into a polyline of its own.
    out.clear();
    out.shrink_to_fit();
    out.reserve(segments.size());
    length = 0.0;
    for (const OdGePoint3dArray& s : segments)
    {
      length += s[0].distanceTo(s[1]);
      out.push_back(s);
    }
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(out.data());
  }
  // Each passage of the 300 × 300 maze from both its cells, two units long.
  kvnBenchExpect(state, "segments copied", (long long)out.size(), 2LL * (300 * 300 - 1));
  kvnBenchCheck(state, length == 2.0 * double(out.size()), "the segments are not two units long");
}
BENCHMARK(BM_SegmentPass)->Unit(benchmark::kMillisecond);

void BM_MergeConnectingEdges(benchmark::State& state)
{
  const std::vector<OdGePoint3dArray> segments = mazeSegments(300);
  std::vector<OdGePoint3dArray> merged;
  for (auto _ : state)
  {
    merged = kvn::siteobjects::mergeConnectingEdges(segments);
    benchmark::DoNotOptimize(merged.size());
  }
  long long pieces = 0;
  for (const OdGePoint3dArray& p : merged)
    pieces += (long long)p.size() - 1;
  // Every passage once, the two copies of each made one, in chains of many.
  kvnBenchExpect(state, "passages merged", pieces, 300 * 300 - 1);
  kvnBenchCheck(state, !merged.empty() && (long long)merged.size() < pieces / 2,
                std::to_string(merged.size()) + " chains of " + std::to_string(pieces) + " passages");
}
BENCHMARK(BM_MergeConnectingEdges)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
