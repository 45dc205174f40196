// A fence in a drawing with a default IFC project: it joins the project with
// its owner, leaves it when erased and comes back when unerased or undone,
// and its erase is never refused for the project's sake.
#include "kvnBorderTestFixture.h"

#include "kvnDbFence.h"
#include "kvnFakeIfcProject.h"

namespace {

class FenceIfcProjectTest : public BorderTest
{
};

} // namespace

TEST_F(FenceIfcProjectTest, TheDefaultIfcProjectListsTheFenceWhileItExists)
{
  OdDbDatabasePtr pDb = newDrawing();
  ASSERT_FALSE(pDb.isNull());
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  kvnIfcProjectScope scope(pDb);
  OdDbObjectId id;
  {
    kvnDbFencePtr fence = kvnDbFence::createObject();
    OdGePoint3dArray points;
    points.append(OdGePoint3d(0, 0, 0));
    points.append(OdGePoint3d(8, 0, 0));
    kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(fence.get()));
    fence->setDatabaseDefaults(pDb);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    id = space->appendOdDbEntity(fence);
  }
  kvnExpectProjectMembership(scope, id, OD_T("fence"), OD_T("fence"), true);

  // A fence of another drawing stays out of this drawing's project.
  OdDbDatabasePtr other = newDrawing();
  kvnDbFencePtr stranger = kvnDbFence::createObject();
  OdGePoint3dArray points;
  points.append(OdGePoint3d(0, 0, 0));
  points.append(OdGePoint3d(3, 0, 0));
  kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(stranger.get()));
  OdDbBlockTableRecordPtr space = other->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId strangerId = space->appendOdDbEntity(stranger);
  stranger = nullptr;
  EXPECT_FALSE(scope.project()->holds(strangerId));
  EXPECT_EQ(scope.project()->nodes.size(), 1u);
}
