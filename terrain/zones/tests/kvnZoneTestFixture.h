#ifndef KVN_ZONE_TEST_FIXTURE_H
#define KVN_ZONE_TEST_FIXTURE_H

// The terrain module loaded and a new metric drawing, for the zone tests.
#include "kvnModuleTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"

#include <gtest/gtest.h>

class ZoneTestBase : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    startEditor(OD_T("ZONE_TESTS"));
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnTerrainModeller")).isNull());
    m_pDb = OdDbDatabase::createObject();
    m_pDb->initialize(OdDb::kMetric);
  }
  void TearDown() override
  {
    m_pDb = nullptr;
    stopPlatform();
  }

  // The zone in model space.
  void addToModelSpace(OdDbEntity* zone)
  {
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(zone);
  }

  OdDbDatabasePtr m_pDb;
};

#endif
