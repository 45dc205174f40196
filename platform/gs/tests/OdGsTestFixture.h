#ifndef OD_GS_TEST_FIXTURE_H
#define OD_GS_TEST_FIXTURE_H

// A running platform with the standard entities, the graphics system and a
// new metric drawing.
#include "../../db/tests/OdDbServicesTestUtils.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbGeometricEntities.h"
#include "OdGs.h"

#include <gtest/gtest.h>

#include <memory>

class GsDbTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_runtime.reset(new OdDbRuntimeScope);
    odDbRegisterGeometricEntities();
    odgsInitialize();
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  }
  void TearDown() override
  {
    m_pDb.release();
    odgsUninitialize();
    odDbUnregisterGeometricEntities();
    m_runtime.reset();
  }

  // Appends to model space, or to the given block; the entity is closed after.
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
