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
};

struct Hedge
{
  static kvnDbHedgePtr add(OdDbDatabase* pDb, std::initializer_list<OdGePoint3d> through)
  {
    return HedgeTest::addHedge(pDb, through);
  }
  static void build(kvnDbHedge& hedge) { hedge.BuildHedge(); }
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
