#include "kvnIfcCheck.h"

#include <QJsonArray>

namespace kvn
{
namespace testing
{
IfcCheck kvnIfcCheck(const QString& file, const QStringList& arguments)
{
  return kvnRunNodeCheck(QStringLiteral(KVN_IFCCHECK_DIR), QStringLiteral("web-ifc"), QStringLiteral("IFC reader"),
                         file, arguments);
}

QStringList kvnIfcSchemaFaults(const IfcCheck& check)
{
  const QJsonObject schema = check.json.value(QStringLiteral("schemaCheck")).toObject();
  if (!schema.value(QStringLiteral("checked")).toBool())
    return {QStringLiteral("the schema-level check did not run: ") +
            (schema.isEmpty() ? QStringLiteral("no answer") : schema.value(QStringLiteral("reason")).toString())};
  QStringList faults;
  for (const QJsonValue& fault : schema.value(QStringLiteral("faults")).toArray())
    faults << fault.toString();
  return faults;
}
} // namespace testing
} // namespace kvn
