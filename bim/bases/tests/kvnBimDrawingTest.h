#ifndef KVN_BIM_DRAWING_TEST_H
#define KVN_BIM_DRAWING_TEST_H

// A running platform and a new metric drawing for the BIM object tests.
#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"

#include <gtest/gtest.h>

#include <memory>

class BimDrawingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_runtime.reset(new OdDbRuntimeScope);
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  }
  void TearDown() override
  {
    m_pDb.release();
    m_runtime.reset();
  }

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
};

#endif
