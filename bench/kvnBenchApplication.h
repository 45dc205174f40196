#ifndef KVN_BENCH_APPLICATION_H
#define KVN_BENCH_APPLICATION_H

// The main of a benchmark that runs with the program's application object:
// an offscreen display and a temporary home, the benchmarks, then the
// program's exit path (drawings first, then the platform; the application
// object lives to the end of the process, as in the program).
#include "kvnApplication.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <functional>

inline int kvnRunApplicationBenchmarks(int argc, char** argv, kvnApplication*& app,
                                       const std::function<void()>& dropDrawings)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
  static int s_argc = argc;
  app = new kvnApplication(s_argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  dropDrawings();
  app->prepareExit();
  app->shutdownPlatform();
  return 0;
}

#endif
