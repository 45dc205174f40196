#ifndef KVN_SITE_BIM_TEST_FIXTURE_H
#define KVN_SITE_BIM_TEST_FIXTURE_H
// The BIM module's fixture with the terrain module and the view system loaded
// beside it, and the console they type at.
#include "kvnBimModuleFixture.h"
#include "kvnConsoleService.h"

class kvnSiteBimTest : public kvnBimModuleFixture
{
protected:
  void SetUp() override
  {
    kvnBimModuleFixture::SetUp();
    ASSERT_FALSE(loadModule(OD_T("kvnTerrainModeller")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
    ASSERT_NE(console(), nullptr);
  }

  kvnConsoleService* console() const { return dynamic_cast<kvnConsoleService*>(m_console); }
  QString transcript() const { return console()->history().join(QLatin1Char('\n')); }
};

#endif
