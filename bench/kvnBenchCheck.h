// The checks a benchmark makes after its timed loop: a case whose last
// result is not the right one fails (skipped with the reason) instead of
// reporting a time.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

// Fails the case with `why` unless `ok`; returns ok.
inline bool kvnBenchCheck(benchmark::State& state, bool ok, const std::string& why)
{
  if (!ok)
    state.SkipWithError(why.c_str());
  return ok;
}

// Fails the case unless the count `got` of `what` is `expected`.
inline bool kvnBenchExpect(benchmark::State& state, const char* what, long long got, long long expected)
{
  return kvnBenchCheck(state, got == expected,
                       std::string(what) + " " + std::to_string(got) + " for " + std::to_string(expected));
}
