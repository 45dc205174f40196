// The main of a benchmark of the IFC import into proxies: the test
// application (offscreen unless a platform is set), one run time with its
// graphics for the whole run (`runtime`, which the cases draw in), the mesh
// and proxy classes, the IFC services while `withServices`, and the cases
// `registerCases` adds before the benchmarks run.
#pragma once

#include "kvnDbIfcReprProxy.h"
#include "kvnDbPolyMesh.h"
#include "kvnIfcServices.h"
#include "kvnTestApplication.h"

#include "OdDbServicesTestUtils.h"
#include "OdGs.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>

inline int kvnRunIfcImportBenchmarks(int argc, char** argv, std::unique_ptr<OdDbRuntimeScope>& runtime,
                                     bool withServices, const std::function<void()>& registerCases = {})
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  kvnTestApplication app(argc, argv);
  runtime.reset(new OdDbRuntimeScope);
  odgsInitialize();
  {
    std::optional<kvn::ifc::ServicesManager> services;
    if (withServices)
      services.emplace();
    kvnDbPolyMesh::rxInit();
    kvnDbIfcReprProxy::rxInit();
    if (registerCases)
      registerCases();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kvnDbIfcReprProxy::rxUninit();
    kvnDbPolyMesh::rxUninit();
  }
  runtime.reset();
  return 0;
}
