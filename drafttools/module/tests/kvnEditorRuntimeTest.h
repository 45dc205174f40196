#ifndef KVN_EDITOR_RUNTIME_TEST_H
#define KVN_EDITOR_RUNTIME_TEST_H

// The drawing run time for each test with the editor started in it: for
// previews and trackers that need no console.
#include "../../../dbcore/occbridge/tests/kvnRuntimeTest.h"

#include "OdEdInitialize.h"

class kvnEditorRuntimeTest : public kvnRuntimeTest
{
protected:
  void registerClasses() override { odedInitialize(); }
  void unregisterClasses() override { odedUninitialize(); }
};

#endif
