#ifndef KVN_GLTF_CHECK_H
#define KVN_GLTF_CHECK_H

// The outside glTF validator of the tests (tools/gltfcheck: gltf-validator
// under node): validates a ".gltf" or ".glb" file the tests wrote.
#include "kvnOutsideCheck.h"

namespace kvn
{
namespace testing
{
// json: the report's numErrors, numWarnings, numInfos, numHints, the
// messages' codes and the primitives' attribute names.
OutsideCheck kvnGltfCheck(const QString& file);
} // namespace testing
} // namespace kvn

#endif
