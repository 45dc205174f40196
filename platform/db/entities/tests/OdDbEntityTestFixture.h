#ifndef OD_DB_ENTITY_TEST_FIXTURE_H
#define OD_DB_ENTITY_TEST_FIXTURE_H

// A running platform with the standard entities and a new metric drawing.
#include "../../tests/OdDbServicesTestUtils.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbGeometricEntities.h"

#include <gtest/gtest.h>

#include <memory>

class EntityDbTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_runtime.reset(new OdDbRuntimeScope);
    odDbRegisterGeometricEntities();
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  }
  void TearDown() override
  {
    m_pDb.release();
    odDbUnregisterGeometricEntities();
    m_runtime.reset();
  }

  // Appends to model space, or to the given block.
  OdDbObjectId append(OdDbEntity* pEnt, OdDbObjectId blockId = OdDbObjectId())
  {
    OdDbBlockTableRecordPtr pSpace =
      (blockId.isNull() ? m_pDb->getModelSpaceId() : blockId).safeOpenObject(OdDb::kForWrite);
    return pSpace->appendOdDbEntity(pEnt);
  }

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
};

#endif
