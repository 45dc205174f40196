#ifndef KVN_EDITOR_RUNTIME_TEST_H
#define KVN_EDITOR_RUNTIME_TEST_H

// The drawing runtime and the editor started for each test, for previews
// and trackers that need no console.
#include "OdDbServicesTestUtils.h"
#include "OdEdInitialize.h"

#include <gtest/gtest.h>

#include <memory>

class kvnEditorRuntimeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_runtime.reset(new OdDbRuntimeScope);
    odedInitialize();
  }
  void TearDown() override
  {
    odedUninitialize();
    m_runtime.reset();
  }
  std::unique_ptr<OdDbRuntimeScope> m_runtime;
};

#endif
