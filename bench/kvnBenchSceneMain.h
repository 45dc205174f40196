// The main of a benchmark on one scene in the test application: the test
// program's set-up, `prepare` on the application, the scene started (the
// message `failure` and exit code 1 when it cannot be), the benchmarks with
// `current` on the scene, then `finish` on the scene before it goes.
#pragma once

#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <type_traits>

// The scene's type is taken from `current` alone.
template <class Scene>
int kvnRunSceneBenchmarks(int argc, char** argv, Scene*& current, const char* failure,
                          const std::function<void(kvnTestApplication&)>& prepare = {},
                          const std::function<void(std::remove_reference_t<Scene>&)>& finish = {})
{
  kvn::testing::prepareTestProgram(argc, argv, true);
  kvnTestApplication app(argc, argv);
  if (prepare)
    prepare(app);
  Scene scene;
  if (!scene.start())
  {
    std::fprintf(stderr, "%s\n", failure);
    return 1;
  }
  current = &scene;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  current = nullptr;
  if (finish)
    finish(scene);
  return 0;
}
