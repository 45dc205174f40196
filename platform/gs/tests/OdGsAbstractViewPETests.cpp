// The view extension of graphics views (cameras copied between views and
// viewports both ways) and database objects as drawables (id and cache node).
#include "OdGsTestFixture.h"

#include "OdDbLine.h"
#include "OdDbViewportTable.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsAbstractViewPE.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsModelImpl.h"

#include <gtest/gtest.h>

namespace
{
// Equality is an absolute tolerance of 1e-9 on the length of the difference, so vectors must agree
// in length as well as in direction. That suits the small coordinates used below.
bool same(const OdGeVector3d& a, const OdGeVector3d& b) { return (a - b).length() < 1e-9; }
bool same(const OdGePoint3d& a, const OdGePoint3d& b) { return a.distanceTo(b) < 1e-9; }
}

class GsViewPETest : public GsDbTest
{
protected:
  void SetUp() override
  {
    GsDbTest::SetUp();
    m_pDevice = OdRxObjectImpl<OdGsBaseVectorizeDevice, OdGsDevice>::createObject();
    // Device y runs downwards, so the lower left corner is (0, 600). The 4:3 shape equals that of
    // each camera's field below (100 x 75, 40 x 30, 20 x 15, 16 x 12).
    m_pDevice->onSize(OdGsDCRect(OdGsDCPoint(0, 600), OdGsDCPoint(800, 0)));
    m_pView = m_pDevice->createView();
    m_pDevice->addView(m_pView);
  }
  void TearDown() override
  {
    // The view goes before its device, and both before the drawing is torn down, since a test may
    // have given the view a context on that drawing.
    m_pView.release();
    m_pDevice.release();
    GsDbTest::TearDown();
  }
  OdGsDevicePtr m_pDevice;
  OdGsViewPtr m_pView;
};

TEST_F(GsViewPETest, ViewCameraCopiesToTheActiveViewportAndBack)
{
  OdAbstractViewPEPtr pViewPE = OdAbstractViewPE::cast(m_pView);
  ASSERT_FALSE(pViewPE.isNull());
  struct Camera
  {
    const char* name;
    OdGePoint3d position, target;
    OdGeVector3d up;
    double w, h;
    bool perspective;
  };
  // Each up vector is perpendicular to its line of sight, so it can be compared as given: for the
  // iso, (-10, -10, 10) times (1, 1, 2) is -10 - 10 + 20 = 0.
  const Camera cameras[] = {
    {"plan", OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 75, false},
    {"twisted plan", OdGePoint3d(1, 2, 5), OdGePoint3d(1, 2, 0), OdGeVector3d(1, 1, 0).normal(), 40, 30, false},
    {"south-west iso", OdGePoint3d(-10, -10, 10), OdGePoint3d::kOrigin, OdGeVector3d(1, 1, 2).normal(), 20, 15, false},
    {"perspective", OdGePoint3d(0, -30, 5), OdGePoint3d(0, 0, 5), OdGeVector3d::kZAxis, 16, 12, true},
  };
  // One viewport record stays open for write through the loop and each camera overwrites the
  // previous one, so a part that setView left unwritten would show up as the last camera's value.
  OdDbObjectPtr pVp = m_pDb->activeViewportId().safeOpenObject(OdDb::kForWrite);
  OdAbstractViewPEPtr pVpPE = OdAbstractViewPE::cast(pVp);
  for (const Camera& c : cameras)
  {
    m_pView->setView(c.position, c.target, c.up, c.w, c.h,
                     c.perspective ? OdGsView::kPerspective : OdGsView::kParallel);
    EXPECT_TRUE(same(pViewPE->direction(m_pView), c.position - c.target)) << c.name;
    ASSERT_TRUE(pVpPE->setView(pVp, m_pView.get())) << c.name;
    EXPECT_TRUE(same(pVpPE->target(pVp), c.target)) << c.name;
    EXPECT_TRUE(same(pVpPE->upVector(pVp), c.up)) << c.name;
    EXPECT_EQ(pVpPE->isPerspective(pVp), c.perspective) << c.name;
    // Back into another view: the same camera.
    OdGsViewPtr pOther = m_pDevice->createView();
    ASSERT_TRUE(OdAbstractViewPE::cast(pOther)->setView(pOther, pVp.get())) << c.name;
    EXPECT_TRUE(same(pOther->position(), c.position)) << c.name;
    EXPECT_TRUE(same(pOther->target(), c.target)) << c.name;
    EXPECT_TRUE(same(pOther->upVector(), c.up)) << c.name;
    EXPECT_DOUBLE_EQ(pOther->fieldHeight(), c.h) << c.name;
    EXPECT_EQ(pOther->isPerspective(), c.perspective) << c.name;
    EXPECT_TRUE(pViewPE->worldToEye(m_pView).isEqualTo(m_pView->viewingMatrix())) << c.name;
  }
}

TEST_F(GsViewPETest, ViewOffsetMovesCameraAndTarget)
{
  OdDbViewportTableRecordPtr pVp = m_pDb->activeViewportId().safeOpenObject(OdDb::kForWrite);
  pVp->setTarget(OdGePoint3d(10, 0, 0));
  pVp->setViewDirection(OdGeVector3d::kZAxis);
  pVp->setViewTwist(0.0);
  pVp->setCenterPoint(OdGePoint2d(5, 7));
  pVp->setHeight(20);
  pVp->setWidth(30);
  ASSERT_TRUE(odgsAbstractViewPE()->setView(m_pView, pVp.get()));
  // With the view straight down and no twist, the eye's axes are the world's, so the centre (5, 7)
  // is added to the target: (10 + 5, 0 + 7, 0). The position is that plus the unit view direction.
  EXPECT_TRUE(same(m_pView->target(), OdGePoint3d(15, 7, 0)));
  EXPECT_TRUE(same(m_pView->position(), OdGePoint3d(15, 7, 1)));
  // The offset went into the camera, so none is left over.
  EXPECT_TRUE(OdAbstractViewPE::cast(m_pView)->viewOffset(m_pView).isEqualTo(OdGeVector2d::kIdentity));
  // The extension refuses objects that are no graphics view.
  EXPECT_THROW(odgsAbstractViewPE()->target(pVp), OdError);
}

TEST_F(GsViewPETest, ViewExtentsAreThoseOfTheShownModel)
{
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setStartPoint(OdGePoint3d(0, 0, 0));
  pLine->setEndPoint(OdGePoint3d(10, 4, 0));
  append(pLine);
  pLine.release();
  OdGiContextForDbDatabasePtr pContext = OdGiContextForDbDatabase::createObject();
  pContext->setDatabase(m_pDb);
  m_pView->setUserGiContext(pContext);
  m_pView->setView(OdGePoint3d(0, 0, 1), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 1, 1);
  OdGsModelPtr pModel = m_pDevice->createModel();
  OdDbObjectPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
  m_pView->add(pSpace.get(), pModel);
  // The line spans 10 x 4 units. At 4:3 a field 10 wide is 7.5 high, which holds the 4, so the
  // width decides, and the target is the middle of the line, (5, 2).
  ASSERT_TRUE(OdAbstractViewPE::cast(m_pView)->zoomExtents(m_pView));
  EXPECT_TRUE(same(m_pView->target(), OdGePoint3d(5, 2, 0)));
  EXPECT_NEAR(m_pView->fieldWidth(), 10.0, 1e-9);
  // The view outlives this test's locals until TearDown, so it drops the space and the model while
  // they still exist.
  m_pView->eraseAll();
}

TEST_F(GsDbTest, DatabaseObjectsAnswerTheirIdAndKeepTheirCacheNode)
{
  OdDbLinePtr pLine = OdDbLine::createObject();
  EXPECT_EQ(pLine->id(), nullptr);  // in no database yet
  const OdDbObjectId id = append(pLine);
  EXPECT_EQ(pLine->id(), id.stub());
  EXPECT_TRUE(pLine->isPersistent());
  EXPECT_EQ(OdGsModelImpl::persistentId(pLine.get()), id.stub());

  OdGsNode node;
  EXPECT_EQ(pLine->gsNode(), nullptr);
  pLine->setGsNode(&node);
  EXPECT_EQ(pLine->gsNode(), &node);
  // Clones and copies do not take it.
  OdDbObjectPtr pClone = pLine->clone();
  EXPECT_EQ(OdDbObject::cast(pClone)->gsNode(), nullptr);
  EXPECT_EQ(OdDbObject::cast(pClone)->id(), nullptr);
  pClone->copyFrom(pLine);
  EXPECT_EQ(OdDbObject::cast(pClone)->gsNode(), nullptr);
  // The node is a local declared after the line and so is destroyed before it; the line must
  // forget its address first.
  pLine->setGsNode(nullptr);
  EXPECT_EQ(pLine->gsNode(), nullptr);
}
