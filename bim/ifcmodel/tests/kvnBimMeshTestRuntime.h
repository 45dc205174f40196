#ifndef KVN_BIM_MESH_TEST_RUNTIME_H
#define KVN_BIM_MESH_TEST_RUNTIME_H

// The start of a run time for the IFC mesh tests: the platform, the graphics
// system, the mesh class and the test's other drawing classes, each registered
// unless it already is. The fixture takes them off again in its own order.
#include "kvnDbPolyMesh.h"

#include "OdDbServicesTestUtils.h"
#include "OdGs.h"

#include <memory>

namespace kvntest
{
template <class... Classes>
std::unique_ptr<OdDbRuntimeScope> startMeshRuntime()
{
  std::unique_ptr<OdDbRuntimeScope> runtime(new OdDbRuntimeScope);
  odgsInitialize();
  if (!kvnDbPolyMesh::desc())
    kvnDbPolyMesh::rxInit();
  ((Classes::desc() ? void() : Classes::rxInit()), ...);
  return runtime;
}
} // namespace kvntest

#endif
