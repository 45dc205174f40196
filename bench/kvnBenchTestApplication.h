// The main of a benchmark in the test application on an offscreen display:
// the benchmarks, then `finish` before the application goes.
#pragma once

#include "kvnTestApplication.h"

#include <benchmark/benchmark.h>

#include <functional>

inline int kvnRunTestApplicationBenchmarks(int argc, char** argv, const std::function<void()>& finish = {})
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int s_argc = argc;
  kvnTestApplication app(s_argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (finish)
    finish();
  return 0;
}
