// The Fence command with scripted answers: one fence per run in single
// insert, fences until cancel in multi insert, the one being drawn erased on
// cancel, and the parameters remembered in the settings.
#include "kvnScriptedCommandFixture.h"
#include "kvnSiteEntityTestFixture.h"

#include "kvnDbFence.h"
#include "kvnFencesCommands.h"
#include "kvnOCMaterialManager.h"
#include "CBillOfMaterials.h"

#include <QSettings>

namespace {

class FenceCommandTest : public kvnScriptedSiteCommandTest<ScriptedCurvesTest, kvnDbFence, kvnFenceCommand>
{
protected:
  void SetUp() override
  {
    kvnScriptedSiteCommandTest::SetUp();
    // Settings outlive a test, so the group is emptied before each one; a ColumnSpacing or
    // InsertMode left by one test would otherwise steer the command in the next.
    QSettings().remove(QStringLiteral("kvnDbFence"));
  }

  std::vector<kvnDbFencePtr> fences() { return siteEntities(); }
};

} // namespace

TEST_F(FenceCommandTest, SingleInsertDrawsOneBuiltFenceAndRemembersItsParameters)
{
  QSettings settings;
  settings.setValue(QStringLiteral("kvnDbFence/ColumnSpacing"), 2.5);
  // Mode 1 is the single insert: the run ends after one fence without a cancel, and the stored
  // mode is still 1 afterwards.
  settings.setValue(QStringLiteral("kvnDbFence/InsertMode"), 1);
  run({ OD_T("0,0"), OD_T("10,0"), OD_T("") });
  const std::vector<kvnDbFencePtr> made = fences();
  ASSERT_EQ(made.size(), 1u);
  SFenceParameters p;
  made[0]->getParams(p);
  EXPECT_DOUBLE_EQ(p.ColumnSpacing, 2.5) << "the remembered parameters";
  EXPECT_EQ(made[0]->columns().size(), 5u) << "built: vertices at 0 and 10, columns at 2.5, 5, 7.5";
  EXPECT_GT(made[0]->railMeshes().getMeshCount(), 0);
  EXPECT_DOUBLE_EQ(settings.value(QStringLiteral("kvnDbFence/ColumnSpacing")).toDouble(), 2.5);
  // The unit is stored next to the lengths, since a remembered spacing of 2.5 has no meaning
  // without it.
  EXPECT_EQ(settings.value(QStringLiteral("kvnDbFence/DisplaysUnit")).toInt(), int(OdDb::kUnitsMeters));
  EXPECT_EQ(settings.value(QStringLiteral("kvnDbFence/InsertMode")).toInt(), 1);
  ASSERT_TRUE(made[0]->materialManager());
  EXPECT_EQ(made[0]->materialManager()->getCount(), 6);
  EXPECT_EQ(made[0]->getBOMForRead().rowCount(), 4) << "length, surface, columns, boards";
}

TEST_F(FenceCommandTest, MultiInsertDrawsUntilCancelAndCancelErasesTheFenceBeingDrawn)
{
  std::vector<kvnDbFencePtr> made;
  // The lambda stores whichever mode the shared check asks for under the fence's own settings key.
  // An ASSERT inside a called function leaves only that function, so the wrapper stops this test
  // as well; without it made[1] below could be read from a vector that was never filled.
  ASSERT_NO_FATAL_FAILURE(expectMultiInsertUntilCancel(
    [](int mode) { QSettings().setValue(QStringLiteral("kvnDbFence/InsertMode"), mode); }, made));
  EXPECT_GT(made[1]->columns().size(), 1u);
}

TEST_F(FenceCommandTest, ThePanelNeedsARunningDrawingAndOffersTheFenceChoices)
{
  expectThePanelNeedsARunningDrawing(OD_T("##0FENCEStepped"), OD_T("True"), OD_T("##0FENCECapType"), 6u);
}
