// Roll packing against first-fit-decreasing, and on 1 against 8 threads.
#include "kvnRollPacker.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "kvnBenchCheck.h"

#include <string>

namespace
{
  // Every length in one roll, no roll over its length (within the fit slack),
  // no fewer rolls than the lengths' total needs and no more than `most`.
  void expectLayout(benchmark::State& state, const std::vector<double>& lengths,
    const std::vector<std::vector<uint64_t>>& rolls, std::size_t most)
  {
    // Counts rather than flags, so that a length packed twice fails just like one left out.
    std::vector<int> placed(lengths.size(), 0);
    double total = 0.0, fullest = 0.0;
    for (const auto& roll : rolls)
    {
      double used = 0.0;
      for (uint64_t i : roll)
        if (i < lengths.size())
        {
          ++placed[i];
          used += lengths[i];
        }
      fullest = std::max(fullest, used);
    }
    bool once = true;
    for (std::size_t i = 0; i < lengths.size(); ++i)
    {
      once = once && placed[i] == 1;
      total += lengths[i];
    }
    kvnBenchCheck(state, once, "a length is not in exactly one roll");
    kvnBenchCheck(state, fullest <= 25.0 + 1e-6, "a roll holds " + std::to_string(fullest));
    // The lower bound is the total over the roll length, rounded up: lengths adding up to 130 need
    // at least ceil(5.2) = 6 rolls of 25.
    kvnBenchCheck(state, double(rolls.size()) >= std::ceil(total / 25.0) && rolls.size() <= most,
      std::to_string(rolls.size()) + " rolls");
  }

  std::vector<double> lengthsOf(int n)
  {
    // The seed follows from n, so both benchmarks pack the same lengths at the same n, in every
    // run.
    std::mt19937 gen(1234 + unsigned(n));
    // No length exceeds half a roll, so any two of them fit together into one roll of 25.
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
    // The setting outlasts the loop, so the old count is kept and put back; otherwise the code
    // that follows would inherit the 1 or 8 threads of this run.
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    std::vector<std::vector<uint64_t>> rolls, ffd;
    for (auto _ : state)
      packLengthsIntoRolls(lengths, 25.0, rolls);
    omp_set_num_threads(before);
    // Runs once, outside the timing, to give the check its upper bound and the ratio its divisor.
    packLengthsFirstFitDecreasing(lengths, 25.0, ffd);
    // Never more rolls than first-fit-decreasing.
    expectLayout(state, lengths, rolls, ffd.size());
    double total = 0.0;
    for (double l : lengths)
      total += l;
    state.counters["rolls"] = double(rolls.size());
    state.counters["ffd"] = double(ffd.size());
    state.counters["lower"] = std::ceil(total / 25.0);
    // At most 1 where the check holds: 49 rolls against 50 give 0.98.
    state.counters["ratio"] = double(rolls.size()) / double(ffd.size());
  }
  BENCHMARK(BM_Pack)->ArgsProduct({ { 8, 16, 32, 64, 128 }, { 1, 8 } })->Unit(benchmark::kMillisecond);

  void BM_FirstFitDecreasing(benchmark::State& state)
  {
    const std::vector<double> lengths = lengthsOf(int(state.range(0)));
    std::vector<std::vector<uint64_t>> rolls;
    for (auto _ : state)
      packLengthsFirstFitDecreasing(lengths, 25.0, rolls);
    // The upper bound is the trivial one here, a roll for each length.
    expectLayout(state, lengths, rolls, lengths.size());
  }
  BENCHMARK(BM_FirstFitDecreasing)->Arg(8)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
