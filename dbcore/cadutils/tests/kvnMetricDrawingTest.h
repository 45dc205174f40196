#ifndef KVN_METRIC_DRAWING_TEST_H
#define KVN_METRIC_DRAWING_TEST_H

// A run time and one new metric drawing per test. The classes a fixture's
// drawing needs are registered after the run time starts and before the
// drawing is made, and removed after the drawing is released.
#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"

#include <gtest/gtest.h>

#include <memory>

class kvnMetricDrawingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_runtime.reset(new OdDbRuntimeScope);
    registerClasses();
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  }
  void TearDown() override
  {
    m_pDb.release();
    unregisterClasses();
    m_runtime.reset();
  }
  virtual void registerClasses() {}
  virtual void unregisterClasses() {}

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
};

#endif
