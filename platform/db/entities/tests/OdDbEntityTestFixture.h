#ifndef OD_DB_ENTITY_TEST_FIXTURE_H
#define OD_DB_ENTITY_TEST_FIXTURE_H

// A running platform with the standard entities and a new metric drawing.
#include "../../tests/OdDbServicesTestUtils.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbGeometricEntities.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

// A point list written out in place.
inline OdGePoint3dArray points3d(std::initializer_list<OdGePoint3d> points)
{
  OdGePoint3dArray result;
  for (const OdGePoint3d& p : points)
    result.append(p);
  return result;
}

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

  // A new block of that name in the block table, open for write.
  OdDbBlockTableRecordPtr addBlock(const OdString& name)
  {
    OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    pBlock->setName(name);
    pTable->add(pBlock);
    return pBlock;
  }

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
};

#endif
