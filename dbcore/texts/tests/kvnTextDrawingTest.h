#ifndef KVN_TEXT_DRAWING_TEST_H
#define KVN_TEXT_DRAWING_TEST_H
// A run time with the rich text class and one metric drawing.
#include "kvnDbTextRTF.h"

#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"

#include <gtest/gtest.h>

class TextDrawingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    kvnDbTextRTF::rxInit();
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
  }
  void TearDown() override
  {
    m_pDb = nullptr;
    kvnDbTextRTF::rxUninit();
  }

  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
};

#endif
