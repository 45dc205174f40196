/*
 * Builds, for each test derived from it, a chain in which later steps use earlier ones: the
 * context takes the drawing, the device takes the context and its size, and the view and model
 * come from the device. The view starts without drawables; a test adds them.
 */
#ifndef OD_GS_DEVICE_TEST_FIXTURE_H
#define OD_GS_DEVICE_TEST_FIXTURE_H

#include "OdGiContextForDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsTestFixture.h"

// The drawing's context on a vectorizing device of 1000 x 1000 pixels, with
// one view on it and one model.
class GsDeviceDbTest : public GsDbTest
{
protected:
  void SetUp() override
  {
    GsDbTest::SetUp();
    m_pContext = OdGiContextForDbDatabase::createObject();
    m_pContext->setDatabase(m_pDb);
    m_pDevice = OdRxObjectImpl<OdGsBaseVectorizeDevice, OdGsDevice>::createObject();
    m_pDevice->setUserGiContext(m_pContext);
    m_pDevice->onSize(OdGsDCRect(OdGsDCPoint(0, 1000), OdGsDCPoint(1000, 0)));
    m_pView = m_pDevice->createView();
    m_pDevice->addView(m_pView);
    m_pModel = m_pDevice->createModel();
  }
  void TearDown() override
  {
    // The order runs from user to used, ending with the drawing the context refers to.
    m_pView.release();
    m_pModel.release();
    m_pDevice.release();
    m_pContext.release();
    GsDbTest::TearDown();
  }

  OdGiContextForDbDatabasePtr m_pContext;
  OdGsDevicePtr m_pDevice;
  OdGsViewPtr m_pView;
  OdGsModelPtr m_pModel;
};

#endif
