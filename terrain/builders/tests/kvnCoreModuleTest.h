#ifndef KVN_CORE_MODULE_TEST_H
#define KVN_CORE_MODULE_TEST_H
// The platform, an editor under the test's command group and the core module
// loaded, with the terrain module after it when asked.
#include "kvnModuleTest.h"

class kvnCoreModuleTest : public kvnModuleTest
{
protected:
  explicit kvnCoreModuleTest(const OdString& commandGroup, bool withTerrain = false)
    : m_commandGroup(commandGroup), m_withTerrain(withTerrain)
  {
  }

  void SetUp() override
  {
    startPlatform();
    startEditor(m_commandGroup);
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    if (m_withTerrain)
    {
      ASSERT_FALSE(loadModule(OD_T("kvnTerrainModeller")).isNull());
    }
  }
  void TearDown() override { stopPlatform(); }

private:
  OdString m_commandGroup;
  bool m_withTerrain;
};

#endif
