#include "kvnIfcCheck.h"

namespace kvn
{
namespace testing
{
IfcCheck kvnIfcCheck(const QString& file, const QStringList& arguments)
{
  return kvnRunNodeCheck(QStringLiteral(KVN_IFCCHECK_DIR), QStringLiteral("web-ifc"), QStringLiteral("IFC reader"),
                         file, arguments);
}
} // namespace testing
} // namespace kvn
