// Light grips through the grip extension, in a parallel view and in a
// perspective document view of the view system's stand-in.
#include "OdDbLightGripPointsPE.h"

#include "IkvnViewSystem.h"
#include "OdDbServicesTestUtils.h"
#include "kvnTestSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLight.h"
#include "OdDbLine.h"
#include "OdGePlane.h"
#include "OdRxClass.h"
#include "OdRxDynamicLinker.h"
#include "OdGsView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class LightGripsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_runtime.reset(new OdDbRuntimeScope);
    OdDbLightGripPointsPE::attach();
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    OdDbLightPtr light = OdDbLight::createObject();
    light->setPosition(OdGePoint3d(0, 0, 5));
    light->setTargetLocation(OdGePoint3d(4, 0, 1));
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    m_light = space->appendOdDbEntity(light);
  }
  void TearDown() override
  {
    if (!m_pViewModule.isNull())
    {
      m_pViewModule.release();
      odrxDynamicLinker()->unloadModule(OD_T("kvnViewSystem"));
    }
    m_pDb.release();
    OdDbLightGripPointsPE::detach();
    m_runtime.reset();
  }

  OdGePoint3dArray grips()
  {
    OdGePoint3dArray points;
    EXPECT_EQ(pe()->getGripPoints(OdDbLightPtr(m_light.safeOpenObject()), points), eOk);
    return points;
  }
  void move(std::initializer_list<int> indices, const OdGeVector3d& offset)
  {
    OdDbLightPtr light = m_light.safeOpenObject(OdDb::kForWrite);
    OdIntArray list;
    for (int i : indices)
      list.append(i);
    EXPECT_EQ(pe()->moveGripPointsAt(light, list, offset), eOk);
  }
  OdDbLightPtr light() { return m_light.safeOpenObject(); }
  static OdDbGripPointsPE* pe() { return OdDbGripPointsPE::cast(OdDbLight::desc()->getX(OdDbGripPointsPE::desc())).get(); }

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
  OdDbObjectId m_light;
  OdRxModulePtr m_pViewModule;
};

} // namespace

TEST_F(LightGripsTest, PositionTargetAndMidpoint)
{
  const OdGePoint3dArray points = grips();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[2], OdGePoint3d(2, 0, 3));
  {
    OdDbLightPtr l = m_light.safeOpenObject(OdDb::kForWrite);
    l->setTargetLocation(l->position());
  }
  const OdGePoint3dArray two = grips();
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], two[1]);
}

TEST_F(LightGripsTest, MovesInAParallelView)
{
  const OdGeVector3d offset(1, 2, 0);
  move({0}, offset);
  EXPECT_EQ(light()->position(), OdGePoint3d(1, 2, 5));
  EXPECT_EQ(light()->targetLocation(), OdGePoint3d(4, 0, 1));
  move({1}, offset);
  EXPECT_EQ(light()->targetLocation(), OdGePoint3d(5, 2, 1));
  move({2}, offset);
  EXPECT_EQ(light()->position(), OdGePoint3d(2, 4, 5));
  EXPECT_EQ(light()->targetLocation(), OdGePoint3d(6, 4, 1));
  move({0, 1}, -offset);
  EXPECT_EQ(light()->position(), OdGePoint3d(1, 2, 5));
  EXPECT_EQ(light()->targetLocation(), OdGePoint3d(5, 2, 1));
  move({}, offset);
  EXPECT_EQ(light()->position(), OdGePoint3d(1, 2, 5));
}

TEST_F(LightGripsTest, APerspectiveDragKeepsTheGripsDepth)
{
  odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
  m_pViewModule = odrxDynamicLinker()->loadModule(OD_T("kvnViewSystem"), false);
  ASSERT_FALSE(m_pViewModule.isNull());
  IkvnView* view = getViewSystem()->viewOfDatabase(m_pDb.get(), 0, 0, true);
  ASSERT_NE(view, nullptr);
  view->setView(OdGePoint3d(0, -40, 30), OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis, 20, 20, 50, true);
  ASSERT_TRUE(view->graphicsView() && view->graphicsView()->isPerspective());
  OdGePlane working;
  ASSERT_TRUE(view->workingPlane(working));
  move({0}, OdGeVector3d(3, 0, 0));
  const OdGePoint3d moved = light()->position();
  EXPECT_NEAR(working.normal().dotProduct(moved - OdGePoint3d(0, 0, 5)), 0.0, 1e-9);
  EXPECT_FALSE(moved.isEqualTo(OdGePoint3d(3, 0, 5)));
  EXPECT_GT(moved.x, 0.0);
}

TEST_F(LightGripsTest, OtherVariantsAndEntitiesAreNotHandled)
{
  OdDbGripDataPtrArray data;
  OdDbLightPtr l = light();
  EXPECT_EQ(pe()->getGripPoints(l, data, 1.0, 5, OdGeVector3d::kZAxis, 0), eNotHandled);
  OdGePoint3dArray snaps;
  EXPECT_EQ(pe()->getOsnapPoints(l, OdDb::kOsModeEnd, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), snaps,
                                 OdGeMatrix3d()),
            eNotHandled);
  OdDbLinePtr line = OdDbLine::createObject();
  OdGePoint3dArray points;
  EXPECT_EQ(pe()->getGripPoints(line, points), eNotHandled);
  EXPECT_TRUE(points.isEmpty());
  OdDbVoidPtrArray appData;
  EXPECT_EQ(pe()->moveGripPointsAt(line, appData, OdGeVector3d(), 0), eNotHandled);
}
