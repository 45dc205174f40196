// The timed loop of a benchmark that does the same work once per item of a
// list each round and adds up what each item gave.
#pragma once

#include <benchmark/benchmark.h>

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
