#ifndef KVN_BIM_DRAWING_TEST_H
#define KVN_BIM_DRAWING_TEST_H

// A running platform and a new metric drawing for the BIM object tests; a
// fixture's own classes (or services) start before the drawing is made and
// stop after it is gone.
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbServicesTestUtils.h"

#include <gtest/gtest.h>

#include <memory>

class BimDrawingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_runtime.reset(new OdDbRuntimeScope);
    startClasses();
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  }
  void TearDown() override
  {
    m_pDb.release();
    stopClasses();
    m_runtime.reset();
  }
  virtual void startClasses() {}
  virtual void stopClasses() {}

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
};

// The drawing with an empty BIM dictionary under "KVN_BIM_DICT".
class BimDictionaryTest : public BimDrawingTest
{
protected:
  void SetUp() override
  {
    BimDrawingTest::SetUp();
    OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    m_dictId = pNod->setAt(OD_T("KVN_BIM_DICT"), OdDbDictionary::createObject());
  }
  OdDbDictionaryPtr dict(OdDb::OpenMode mode = OdDb::kForWrite) { return m_dictId.safeOpenObject(mode); }

  OdDbObjectId m_dictId;
};

#endif
