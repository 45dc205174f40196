#include "kvnIfcRecords.h"

#include <QCoreApplication>

namespace kvn {
namespace ifc {
namespace v4_3_TC1 {

void fillPSet(DwgSerializableProps& set, const PsetRow* rows, int count)
{
  DwgSerializableProps::PropMap& props = set.getProps();
  for (int i = 0; i < count; ++i)
  {
    const PsetRow& row = rows[i];
    const QString key = QString::fromLatin1(row.key);
    props.emplace(key.toStdWString(),
                  Prop(QCoreApplication::translate("QObject", row.key),
                       *row.description ? QCoreApplication::translate("QObject", row.description) : QString(),
                       row.kind, OdString(row.ifcType), OdString()));
  }
}

} // namespace v4_3_TC1
} // namespace ifc
} // namespace kvn
