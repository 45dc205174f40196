// A new metric drawing in metres for the site objects' benchmarks: the run
// time started on the first call, and each of the classes that is not
// registered yet registered, in their order.
#pragma once

#include "OdDbServicesTestUtils.h"

#include "OdDbDatabase.h"

#include <memory>
#include <type_traits>

template <class... Classes>
OdDbDatabasePtr kvnBenchSiteDrawing()
{
  static std::unique_ptr<OdDbRuntimeScope> runtime;
  if (!runtime)
    runtime.reset(new OdDbRuntimeScope);
  const auto registerOne = [](auto* none) {
    using Class = std::remove_pointer_t<decltype(none)>;
    if (!Class::desc())
      Class::rxInit();
  };
  (registerOne(static_cast<Classes*>(nullptr)), ...);
  OdDbDatabasePtr db = odDbCreateDatabase(&runtime->services(), OdDb::kMetric);
  db->setINSUNITS(OdDb::kUnitsMeters);
  return db;
}
