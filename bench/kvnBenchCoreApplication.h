// The main of a benchmark that runs with Qt's core application alive (event
// loops, processes, translations): as benchmark's own main, inside it.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>

inline int kvnRunCoreApplicationBenchmarks(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
