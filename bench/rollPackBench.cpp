// Roll packing against first-fit-decreasing, and on 1 against 8 threads.
#include "kvnRollPacker.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <random>

namespace
{
  std::vector<double> lengthsOf(int n)
  {
    std::mt19937 gen(1234 + unsigned(n));
    std::uniform_real_distribution<double> d(0.01, 12.5);
    std::vector<double> l(static_cast<size_t>(n));
    for (double& v : l)
      v = d(gen);
    return l;
  }

  void BM_Pack(benchmark::State& state)
  {
    const std::vector<double> lengths = lengthsOf(int(state.range(0)));
    const int threads = int(state.range(1));
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    std::vector<std::vector<uint64_t>> rolls, ffd;
    for (auto _ : state)
      packLengthsIntoRolls(lengths, 25.0, rolls);
    omp_set_num_threads(before);
    packLengthsFirstFitDecreasing(lengths, 25.0, ffd);
    double total = 0.0;
    for (double l : lengths)
      total += l;
    state.counters["rolls"] = double(rolls.size());
    state.counters["ffd"] = double(ffd.size());
    state.counters["lower"] = std::ceil(total / 25.0);
    state.counters["ratio"] = double(rolls.size()) / double(ffd.size());
  }
  BENCHMARK(BM_Pack)->ArgsProduct({ { 8, 16, 32, 64, 128 }, { 1, 8 } })->Unit(benchmark::kMillisecond);

  void BM_FirstFitDecreasing(benchmark::State& state)
  {
    const std::vector<double> lengths = lengthsOf(int(state.range(0)));
    std::vector<std::vector<uint64_t>> rolls;
    for (auto _ : state)
      packLengthsFirstFitDecreasing(lengths, 25.0, rolls);
  }
  BENCHMARK(BM_FirstFitDecreasing)->Arg(8)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
