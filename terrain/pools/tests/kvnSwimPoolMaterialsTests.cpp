// The pool's material slots and how its meshes answer markers.
#include "kvnSwimPoolTestFixture.h"

#include "kvnOCMaterialManager.h"

#include "OdDbSubentPath.h"

namespace {

class SwimPoolMaterialsTest : public SwimPoolFixture
{
};

} // namespace

TEST_F(SwimPoolMaterialsTest, TwentySlotsWithTheirFiledSpellings)
{
  const std::shared_ptr<kvnOCMaterialManager> manager = kvnDbSwimPool::createMaterialManager(m_pDb);
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->getCount(), 20);
  EXPECT_EQ(manager->iniSectionName(), QStringLiteral("kvnDbSwimPool"));
  struct Case
  {
    int slot;
    const char* key;
    const char* category;
  };
  const Case cases[] = {
    { 0, "Coping", "SwimmingPool/Coping" },
    { 1, "InfinitiTop", "SwimmingPool/Grid" },
    { 2, "ExtenalWall", "SwimmingPool/External Wall" },
    { 4, "FootingWall", "SwimmingPool/Fundation" },
    { 6, "InfinitiEnder", "SwimmingPool/Grid" },
    { 19, "WaterFall", "SwimmingPool/Water" },
  };
  for (const Case& c : cases)
  {
    QString key, category;
    manager->getIniName(c.slot, key);
    manager->getMaterialCategory(c.slot, category);
    EXPECT_EQ(key, QLatin1String(c.key)) << c.slot;
    EXPECT_EQ(category, QLatin1String(c.category)) << c.slot;
  }
}

TEST_F(SwimPoolMaterialsTest, MarkersLeadToOnePathAndUnknownMarkersChangeNothing)
{
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
  addToModelSpace(pool);
  OdDbFullSubentPathArray paths;
  ASSERT_EQ(pool->getSubentPathsAtGsMarker(OdDb::kEdgeSubentType, 17, OdGePoint3d(), OdGeMatrix3d(), paths), eOk);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(int(paths[0].subentId().type()), 5);
  EXPECT_EQ(paths[0].subentId().index(), 17);
  EXPECT_FALSE(pool->supportGsMarkerMaterial(17));
  EXPECT_TRUE(pool->getGsMarkerMaterial(17).isNull());
  EXPECT_EQ(pool->setGsMarkerMaterial(17, OdDbObjectId()), eOk);
  EXPECT_TRUE(pool->subentPtr(paths[0]).isNull());
}
