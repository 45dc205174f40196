#ifndef KVN_IFC_WRITTEN_AND_CHECKED_H
#define KVN_IFC_WRITTEN_AND_CHECKED_H
// An IFC file written to a path and opened by the outside reader with the
// arguments given: a fatal failure when the file is not written, the reader
// is not installed or it does not open the file; what it read in check.
#include "kvnIfcCheck.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

template <class File>
void kvnWriteAndCheckIfc(const File& file, const QString& path, kvn::testing::IfcCheck& check,
                         const QStringList& arguments = QStringList())
{
  ASSERT_EQ(file->writeFile(OdString::fromQString(path)), eOk);
  check = kvn::testing::kvnIfcCheck(path, arguments);
  KVN_IFC_CHECK_REQUIRED(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
}

#endif
