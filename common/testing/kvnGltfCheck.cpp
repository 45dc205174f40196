#include "kvnGltfCheck.h"

namespace kvn
{
namespace testing
{
OutsideCheck kvnGltfCheck(const QString& file)
{
  return kvnRunNodeCheck(QStringLiteral(KVN_GLTFCHECK_DIR), QStringLiteral("gltf-validator"),
                         QStringLiteral("glTF validator"), file);
}
} // namespace testing
} // namespace kvn
