#ifndef KVN_DRAWING_CORE_TEST_H
#define KVN_DRAWING_CORE_TEST_H

// The readers' plainest fixture: the platform with the drawing core loaded
// and one metric drawing on the test's host services.
#include "kvnModuleTest.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbSymbolTable.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

// The drawing's blocks that are no layout.
inline int kvnNonLayoutBlockCount(OdDbDatabase* pDb)
{
  int n = 0;
  OdDbBlockTablePtr table = pDb->getBlockTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
    n += OdDbBlockTableRecordPtr(it->getRecordId().safeOpenObject())->isLayout() ? 0 : 1;
  return n;
}

class kvnDrawingCoreTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    m_db = odDbCreateDatabase(&m_services, OdDb::kMetric);
  }
  void TearDown() override
  {
    m_db.release();
    stopPlatform();
  }
  int blockCount() { return kvnNonLayoutBlockCount(m_db); }

  OdStaticRxObject<OdDbTestHostServices> m_services;
  OdDbDatabasePtr m_db;
};

#endif
