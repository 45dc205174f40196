// The "wall" command with scripted answers: one wall per run in single insert,
// walls until the input ends in multi insert, the one being drawn erased, and
// the parameters remembered, converted and clamped through the settings.
#include "kvnScriptedCommandFixture.h"
#include "../../builders/tests/kvnSiteEntityTestFixture.h"

#include "kvnDbWall.h"
#include "kvnOCMaterialManager.h"
#include "kvnWallsCommands.h"
#include "kvnWallParamsExpect.h"


#include <QSettings>

#include <cmath>

namespace {

// Runs the wall command against scripted point and option answers, then reads the drawn walls back
// from the site entities and compares them with the stored settings. The "kvnDbWall" settings
// group is the state that the command, the parameter loader and the tests share. SetUp and
// TearDown both clear it, so a test starts from the defaults and leaves nothing behind for the
// next one.
class WallCommandTest : public kvnScriptedSiteCommandTest<ScriptedCurvesTest, kvnDbWall, kvnBuildWallCommand>
{
protected:
  void SetUp() override
  {
    kvnScriptedSiteCommandTest::SetUp();
    // In QSettings, removing a group name drops every key below it, so WallWidth, InsertMode and
    // the rest go together.
    settings().remove(QStringLiteral("kvnDbWall"));
  }
  void TearDown() override
  {
    settings().remove(QStringLiteral("kvnDbWall"));
    kvnScriptedSiteCommandTest::TearDown();
  }
  QSettings& settings() { return kvnCommandSettings(m_local); }

  std::vector<kvnDbWallPtr> walls() { return siteEntities(); }

  std::unique_ptr<QSettings> m_local;
};

} // namespace

TEST_F(WallCommandTest, AFirstRunWithEmptySettingsDrawsOneWallWithTheDefaultsAndRemembersThem)
{
  // The empty last answer ends the point input, so the three points become one wall.
  run({ OD_T("0,0"), OD_T("10,0"), OD_T("10,5"), OD_T("") });
  const std::vector<kvnDbWallPtr> made = walls();
  ASSERT_EQ(made.size(), 1u);
  const SWallParameters p = made[0]->getParams();
  // The heights are checked one by one below.
  expectSameParams(p, SWallParameters{ WALL_CURVED, 0.0, 0.3, 2.0, 0.1, 0.0, 0, false, p.pointHeights });
  // One height is expected per editable point.
  EXPECT_EQ(p.pointHeights.size(), unsigned(made[0]->getNumBasicEditablePoints()));
  for (double h : p.pointHeights)
    EXPECT_DOUBLE_EQ(h, 2.0);
  ASSERT_TRUE(made[0]->materialManager());
  EXPECT_EQ(made[0]->materialManager()->getCount(), 2);
  EXPECT_FALSE(made[0]->isRebuildGuarded());
  EXPECT_DOUBLE_EQ(settings().value(QStringLiteral("kvnDbWall/WallWidth")).toDouble(), 0.3);
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbWall/wallBuildMode")).toInt(), 1);
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbWall/DisplaysUnit")).toInt(), int(OdDb::kUnitsMeters));
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbWall/InsertMode")).toInt(), 1);
}

TEST_F(WallCommandTest, StoredLengthsAreConvertedFromTheirUnitAndClamped)
{
  struct Case
  {
    const char* name;
    int unit;
    double width, topHeight, overhang, elevation;
    double expectWidth, expectTop, expectOverhang, expectElevation;
  };
  // Row one converts units: 300 mm becomes 0.3 and 100 mm becomes 0.1. Row two clamps at both
  // ends: width 20 drops to 10, while top height 0.01 rises to 0.05. NaN yields the default
  // instead of a bound.
  const Case cases[] = {
    { "millimetres", int(OdDb::kUnitsMillimeters), 300.0, 100.0, 0.0, 0.0, 0.3, 0.1, 0.0, 0.0 },
    { "beyond the bounds", int(OdDb::kUnitsMeters), 20.0, 0.01, 1.0, 5000.0, 10.0, 0.05, 0.5, 1000.0 },
    { "not finite: the defaults", int(OdDb::kUnitsMeters), std::nan(""), std::nan(""), std::nan(""), std::nan(""),
      0.3, 0.1, 0.0, 0.0 },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each case writes the unit and all four lengths, so nothing from the previous case leaks in.
    settings().setValue(QStringLiteral("kvnDbWall/DisplaysUnit"), c.unit);
    settings().setValue(QStringLiteral("kvnDbWall/WallWidth"), c.width);
    settings().setValue(QStringLiteral("kvnDbWall/WallTopHeight"), c.topHeight);
    settings().setValue(QStringLiteral("kvnDbWall/WallTopOverang"), c.overhang);
    settings().setValue(QStringLiteral("kvnDbWall/Elevation"), c.elevation);
    SWallParameters p;
    loadWallParamsFromSettings(p, m_pDb);
    EXPECT_NEAR(p.wallWidth, c.expectWidth, 1e-9);
    EXPECT_NEAR(p.wallTopHeight, c.expectTop, 1e-9);
    EXPECT_NEAR(p.wallTopOverhang, c.expectOverhang, 1e-9);
    EXPECT_NEAR(p.elevation, c.expectElevation, 1e-9);
  }
}

TEST_F(WallCommandTest, MultiInsertDrawsUntilTheInputEndsAndErasesOnlyThePendingWall)
{
  std::vector<kvnDbWallPtr> made;
  // The lambda lets the shared check store the insert mode under the wall's own key.
  expectMultiInsertUntilCancel(
    [this](int mode) { settings().setValue(QStringLiteral("kvnDbWall/InsertMode"), mode); }, made);
}

TEST_F(WallCommandTest, ThePanelNeedsARunningDrawingAndOffersTheWallChoices)
{
  expectThePanelNeedsARunningDrawing(OD_T("##0WALLHeight"), OD_T("3"), OD_T("##0WALLSteppedMode"), 3u);
}
