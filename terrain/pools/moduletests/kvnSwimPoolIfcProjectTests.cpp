// A pool in a drawing with a default IFC project: it joins the project with
// its owner, leaves it when erased and comes back when unerased or undone;
// without the BIM module it only takes its owner and erases as ever.
#include "kvnSwimPoolModuleFixture.h"

#include "kvnFakeIfcProject.h"

TEST_F(SwimPoolModuleTest, TheDefaultIfcProjectListsThePoolWhileItExists)
{
  OdDbObjectId id;
  {
    kvnIfcProjectScope scope(m_pDb);
    id = addPool(0, 0, 6, 4);
    kvnExpectProjectMembership(scope, id, OD_T("swimpool"), OD_T("swimpool"), true);
    kvnDbSwimPoolPtr pool = id.safeOpenObject();
    const unsigned long meshes = pool->getVisDataCount(0);
    ASSERT_GT(meshes, 0u);
    EXPECT_NE(pool->getVisDataAt(meshes - 1, 0), nullptr);
    EXPECT_EQ(pool->getVisDataAt(meshes, 0), nullptr) << "past the last mesh";
    EXPECT_EQ(pool->getVisDataAt(meshes + 100, 0), nullptr);
  }
  // Without the BIM module.
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite)->erase(true), eOk);
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite, true)->erase(false), eOk);
  const OdDbObjectId other = addPool(10, 0, 3, 3);
  EXPECT_EQ(kvnDbSwimPoolPtr(other.safeOpenObject())->ownerId(), m_pDb->getModelSpaceId());
}
