#ifndef KVN_MODULE_ENTRY_POINTS_H
#define KVN_MODULE_ENTRY_POINTS_H

// The two entry points a loaded module's library exports, as the dynamic
// linker calls them: the module object, the same on every call, and the
// platform version the module was built for.
#include "OdRxModule.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <vector>

inline void kvnExpectModuleEntryPoints(OdRxModule* module)
{
  void* handle = module->sysData();
  ASSERT_NE(handle, nullptr);
  auto create = reinterpret_cast<OdRxCreateModuleObjectFn>(dlsym(handle, "odrxCreateModuleObject"));
  auto version = reinterpret_cast<OdRxGetAPIVersionFn>(dlsym(handle, "odrxGetAPIVersion"));
  ASSERT_NE(create, nullptr);
  ASSERT_NE(version, nullptr);
  void* h1 = nullptr;
  void* h2 = nullptr;
  EXPECT_EQ(create(h1), module);
  EXPECT_EQ(create(h2), module) << "one object";
  int v[4] = {};
  version(v[0], v[1], v[2], v[3]);
  EXPECT_EQ((std::vector<int>(v, v + 4)), (std::vector<int>{24, 1, 0, 0}));
}

#endif
