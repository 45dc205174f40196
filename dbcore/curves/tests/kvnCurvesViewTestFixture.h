/*
 * Loads the view system module on top of the curve fixture, after the base set-up, and unloads it
 * before the base tear-down.
 */
#ifndef KVN_CURVES_VIEW_TEST_FIXTURE_H
#define KVN_CURVES_VIEW_TEST_FIXTURE_H
// The curve fixture with the view system's stand-in loaded.
#include "kvnCurvesTestFixture.h"
#include "kvnTestSupport.h"

#include "IkvnViewSystem.h"
#include "OdRxDynamicLinker.h"

class CurvesViewTest : public CurvesTest
{
protected:
  void SetUp() override
  {
    CurvesTest::SetUp();
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
    m_pViewModule = odrxDynamicLinker()->loadModule(OD_T("kvnViewSystem"), false);
    ASSERT_FALSE(m_pViewModule.isNull());
    ASSERT_NE(getViewSystem(), nullptr);
  }
  void TearDown() override
  {
    // The module pointer goes before the unload, so that it does not outlive the module it points
    // to.
    m_pViewModule.release();
    odrxDynamicLinker()->unloadModule(OD_T("kvnViewSystem"));
    CurvesTest::TearDown();
  }

  OdRxModulePtr m_pViewModule;
};

#endif
