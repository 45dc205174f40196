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
    QSettings().remove(QStringLiteral("kvnDbFence"));
  }

  std::vector<kvnDbFencePtr> fences() { return siteEntities(); }
};

} // namespace

TEST_F(FenceCommandTest, SingleInsertDrawsOneBuiltFenceAndRemembersItsParameters)
{
  QSettings settings;
  settings.setValue(QStringLiteral("kvnDbFence/ColumnSpacing"), 2.5);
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
  EXPECT_EQ(settings.value(QStringLiteral("kvnDbFence/DisplaysUnit")).toInt(), int(OdDb::kUnitsMeters));
  EXPECT_EQ(settings.value(QStringLiteral("kvnDbFence/InsertMode")).toInt(), 1);
  ASSERT_TRUE(made[0]->materialManager());
  EXPECT_EQ(made[0]->materialManager()->getCount(), 6);
  EXPECT_EQ(made[0]->getBOMForRead().rowCount(), 4) << "length, surface, columns, boards";
}

TEST_F(FenceCommandTest, MultiInsertDrawsUntilCancelAndCancelErasesTheFenceBeingDrawn)
{
  QSettings().setValue(QStringLiteral("kvnDbFence/InsertMode"), 2);
  run({ OD_T("0,0"), OD_T("10,0"), OD_T(""), OD_T("0,5"), OD_T("10,5"), OD_T("") });
  const std::vector<kvnDbFencePtr> made = fences();
  ASSERT_EQ(made.size(), 2u) << "the third, cancelled, is gone";
  EXPECT_EQ(made[1]->layerId(), made[0]->layerId());
  EXPECT_EQ(made[1]->color(), made[0]->color());
  EXPECT_GT(made[1]->columns().size(), 1u);

  QSettings().setValue(QStringLiteral("kvnDbFence/InsertMode"), 1);
  run({});
  EXPECT_EQ(fences().size(), 2u) << "a cancelled run adds nothing";
}

TEST_F(FenceCommandTest, ThePanelNeedsARunningDrawingAndOffersTheFenceChoices)
{
  OdStaticRxObject<kvnFenceCommand> command;
  OdString xml;
  EXPECT_FALSE(command.getPropertyValuesXml(xml)) << "no drawing, no panel";
  OdPropSource::Action_t action = OdPropSource::Action_t();
  EXPECT_FALSE(command.setPropertyValue(OD_T("##0FENCEStepped"), OD_T("True"), action));
  OdStringArray values, icons;
  EXPECT_TRUE(command.getPropertyPossibleValues(OD_T("##0FENCECapType"), values, icons));
  EXPECT_EQ(values.size(), 6u);
}
