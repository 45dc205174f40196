// What the curb and the hedge do alike, as the lofted site objects they are.
#include "kvnSiteObjectTestFixture.h"

namespace {

struct Curb
{
  static kvnDbCurbPtr add(OdDbDatabase* pDb, std::initializer_list<OdGePoint3d> through)
  {
    return CurbTest::addCurb(pDb, through);
  }
  static void build(kvnDbCurb& curb) { curb.BuildCurb(); }
  static constexpr const char* materialTime = "Curb Material";
  static constexpr const char* buildTime = "Curbe";
};

struct Hedge
{
  static kvnDbHedgePtr add(OdDbDatabase* pDb, std::initializer_list<OdGePoint3d> through)
  {
    return HedgeTest::addHedge(pDb, through);
  }
  static void build(kvnDbHedge& hedge) { hedge.BuildHedge(); }
  static constexpr const char* materialTime = "Hedge Material";
  static constexpr const char* buildTime = "Hedge";
};

} // namespace

template <class Kind>
class LoftedSiteObjectTest : public SiteObjectTest
{
};

using LoftedKinds = ::testing::Types<Curb, Hedge>;
TYPED_TEST_SUITE(LoftedSiteObjectTest, LoftedKinds);

TYPED_TEST(LoftedSiteObjectTest, AFailedBuildKeepsThePreviousBodyAndRowAndANestedBuildTouchesNothing)
{
  OdDbDatabasePtr pDb = this->newDrawing();
  auto object = TypeParam::add(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)});
  const int meshes = object->meshManager().getMeshCount();
  const OdString id = object->getBOMForRead().getId();
  ASSERT_GT(meshes, 0);
  // A build inside a build.
  object->disableRebuild();
  TypeParam::build(*object);
  object->enabledRebuild();
  EXPECT_EQ(object->getBOMForRead().getId(), id);
  EXPECT_EQ(object->getBOMForRead().rowCount(), 1);
  // A section of no width cannot be lofted.
  auto p = object->getParams();
  p.width = 0.0;
  p.height = 0.0;
  this->m_console->clearHistory();
  object->setParams(p, true);
  EXPECT_EQ(object->meshManager().getMeshCount(), meshes);
  EXPECT_EQ(object->getBOMForRead().getId(), id);
  EXPECT_TRUE(this->historyHas(QStringLiteral("the build failed")));
  EXPECT_FALSE(object->isRebuildDisabled());
}

// The first build times the making of the materials and the build, each under its own name; a
// later build times only itself.
TYPED_TEST(LoftedSiteObjectTest, TheBuildsTimingLinesCarryTheKindsNames)
{
  OdDbDatabasePtr pDb = this->newDrawing();
  this->m_console->clearHistory();
  auto object = TypeParam::add(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)});
  ASSERT_GT(object->meshManager().getMeshCount(), 0);
  EXPECT_EQ(this->buildsOf(TypeParam::materialTime), 1) << this->m_console->history().join('\n').toStdString();
  const int builds = this->buildsOf(TypeParam::buildTime);
  EXPECT_GE(builds, 1);
  TypeParam::build(*object);
  EXPECT_EQ(this->buildsOf(TypeParam::buildTime), builds + 1);
  EXPECT_EQ(this->buildsOf(TypeParam::materialTime), 1);
}
