// The run time of a benchmark: the system services and the database started
// once per program, with each of the classes that is not registered yet
// registered, in their order.
#pragma once

#include "OdDbDatabase.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <type_traits>

template <class... Classes>
void kvnBenchDbRuntime()
{
  struct Runtime
  {
    OdStaticRxObject<ExSystemServices> services;
    Runtime()
    {
      odrxInitialize(&services);
      odDbRootInitialize();
      const auto registerOne = [](auto* none) {
        using Class = std::remove_pointer_t<decltype(none)>;
        if (!Class::desc())
          Class::rxInit();
      };
      (registerOne(static_cast<Classes*>(nullptr)), ...);
      (void)registerOne;  // used by none when no class is given
    }
  };
  static Runtime s_runtime;
}
