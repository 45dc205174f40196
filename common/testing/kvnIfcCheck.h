#ifndef KVN_IFC_CHECK_H
#define KVN_IFC_CHECK_H

// The outside IFC reader of the tests (tools/ifccheck: web-ifc under node):
// opens a file the tests wrote and hands back what it read as JSON.
#include "kvnOutsideCheck.h"

namespace kvn
{
namespace testing
{
// json: schema, counts, instances, meshes, openMs (saveMs), schemaCheck.
using IfcCheck = OutsideCheck;

// Runs check.js on the file with the extra arguments ("--ids", "1,2", "--types", "IFCWALL", "--save").
IfcCheck kvnIfcCheck(const QString& file, const QStringList& arguments = QStringList());

// The faults of the reader's schema-level check (tools/ifccheck/schema.js:
// references, required attributes, aggregate bounds, instance numbers,
// GlobalIds); one fault saying why when the check did not run.
QStringList kvnIfcSchemaFaults(const IfcCheck& check);
} // namespace testing
} // namespace kvn

// Fails the test, with the install line, when the outside reader is not installed.
#define KVN_IFC_CHECK_REQUIRED(check)                                                               \
  if ((check).available)                                                                            \
  {                                                                                                 \
  }                                                                                                 \
  else                                                                                              \
    GTEST_FAIL() << (check).skipMessage.toStdString()
// The older name: it fails as well.
#define KVN_IFC_CHECK_OR_SKIP(check) KVN_IFC_CHECK_REQUIRED(check)

#endif
