#ifndef KVN_RUNTIME_TEST_H
#define KVN_RUNTIME_TEST_H

// The drawing runtime for each test, with one more part of the platform
// started in it and stopped before it ends.
#include "OdDbServicesTestUtils.h"
#include "OdEdInitialize.h"

#include <gtest/gtest.h>

#include <memory>

template <void (*Start)(), void (*Stop)()>
class kvnRuntimeTestWith : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_runtime.reset(new OdDbRuntimeScope);
    Start();
  }
  void TearDown() override
  {
    Stop();
    m_runtime.reset();
  }
  std::unique_ptr<OdDbRuntimeScope> m_runtime;
};

// The editor started: for previews and trackers that need no console.
using kvnEditorRuntimeTest = kvnRuntimeTestWith<odedInitialize, odedUninitialize>;

#endif
