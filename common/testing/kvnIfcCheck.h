#ifndef KVN_IFC_CHECK_H
#define KVN_IFC_CHECK_H

// The outside IFC reader of the tests (tools/ifccheck: web-ifc under node):
// opens a file the tests wrote and hands back what it read as JSON.
#include "kvnOutsideCheck.h"

namespace kvn
{
namespace testing
{
// json: schema, counts, instances, meshes, openMs (saveMs).
using IfcCheck = OutsideCheck;

// Runs check.js on the file with the extra arguments ("--ids", "1,2", "--types", "IFCWALL", "--save").
IfcCheck kvnIfcCheck(const QString& file, const QStringList& arguments = QStringList());
} // namespace testing
} // namespace kvn

// Skips the test with the printed reason when the outside reader is not installed.
#define KVN_IFC_CHECK_OR_SKIP(check)                                                                \
  if ((check).available)                                                                            \
  {                                                                                                 \
  }                                                                                                 \
  else                                                                                              \
    GTEST_SKIP() << (check).skipMessage.toStdString()

#endif
