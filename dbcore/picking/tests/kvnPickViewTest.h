#ifndef KVN_PICK_VIEW_TEST_H
#define KVN_PICK_VIEW_TEST_H

// A drawing seen through one view of a pixel device, for the tests that
// pick in it; the application's ray pick and selection filter are reset
// after each test.
#include "kvnPixelDevice.h"
#include "kvnTestApplication.h"

#include "../../../platform/gs/tests/OdGsTestFixture.h"

#include "OdGiContextForDbDatabase.h"
#include "OdGsModel.h"

class kvnPickViewTest : public GsDbTest
{
protected:
  void SetUp() override
  {
    GsDbTest::SetUp();
    m_pDevice = kvnPixelDevice(m_pDb, m_pContext);
    m_pView = kvnAddView(m_pDevice);
    m_pModel = m_pDevice->createModel();
  }
  void TearDown() override
  {
    kvnTestApplication::instance()->setEntityRayHit(nullptr);
    kvnFindService<IkvnPicking>()->clearSelectionFilter(0);
    m_pView.release();
    m_pModel.release();
    m_pDevice.release();
    m_pContext.release();
    GsDbTest::TearDown();
  }
  // The model space drawn in the view.
  void showModelSpace()
  {
    OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
    ASSERT_TRUE(m_pView->add(pSpace, m_pModel));
  }

  OdGiContextForDbDatabasePtr m_pContext;
  OdGsDevicePtr m_pDevice;
  OdGsViewPtr m_pView;
  OdGsModelPtr m_pModel;
};

#endif
