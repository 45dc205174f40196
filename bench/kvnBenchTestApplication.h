// The main of a benchmark in the test application on an offscreen display:
// the benchmarks, then `finish` before the application goes.
#pragma once

#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

// The main of a benchmark whose scenes are never torn down: the test
// program's set-up, the benchmarks, then an exit that runs no destructors.
inline int kvnRunBenchmarksWithoutTeardown(int argc, char** argv)
{
  kvn::testing::prepareTestProgram(argc, argv, true);
  kvnTestApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::fflush(nullptr);
  std::_Exit(0);
}
