// The timed loops of benchmarks that repeat one piece of work: once per item
// of a list each round, adding up what each item gave, or the whole work
// each round, its answer compared with one taken before the timing.
#pragma once

#include <benchmark/benchmark.h>

#include <utility>

// Runs count(item) for every item each round; the sum of the last round.
template <class Items, class Count>
long long kvnBenchSumEachRound(benchmark::State& state, const Items& items, Count count)
{
  long long sum = 0;
  for (auto _ : state)
  {
    sum = 0;
    for (const auto& item : items)
      sum += count(item);
    benchmark::DoNotOptimize(sum);
  }
  return sum;
}

// Runs work once before the timing and once each round: the first answer
// and the last round's.
template <class Work>
auto kvnBenchSameEachRound(benchmark::State& state, Work work) -> std::pair<decltype(work()), decltype(work())>
{
  const auto before = work();
  auto last = before;
  for (auto _ : state)
  {
    last = work();
    benchmark::DoNotOptimize(last);
  }
  return {before, last};
}
