#ifndef KVN_ROADS_TEST_FIXTURE_H
#define KVN_ROADS_TEST_FIXTURE_H
// The start of the road tests: the platform, an editor of the test's name
// and the terrain module, with the core module before it unless left out.
#include "kvnModuleTest.h"

class kvnRoadsModuleTest : public kvnModuleTest
{
protected:
  // Call under ASSERT_NO_FATAL_FAILURE: a module that does not load ends the set-up.
  void startRoadTests(const OdChar* editorName, bool withCore = true)
  {
    startPlatform();
    startEditor(editorName);
    if (withCore)
    {
      ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    }
    ASSERT_FALSE(loadModule(OD_T("kvnTerrainModeller")).isNull());
  }
};

#endif
