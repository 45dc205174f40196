// The gate page: which properties each gate shows, the setter's limits and
// rebuild flag, its own keys only, and the remembered gate across units.
#include "kvnFenceRecordPageFixture.h"

#include "kvnIndexedPropKeys.h"

#include <QSettings>
#include <QString>

#include <functional>

namespace {

// Checks a gate's property page from both sides: what the page shows for a given record, and what
// the setter does with text sent back under the page's keys. Pages are made by the base fixture
// from a defaulted record with a change applied. The setter is called on a record directly, with
// no fence, and reports whether the key and value were taken and, separately, whether a rebuild is
// needed. The last test sends a gate through the settings into a drawing of another unit.
class GatePageTest : public kvnFenceRecordPageTest<SFenceGate>
{
protected:
  GatePageTest() : kvnFenceRecordPageTest("##GFENCEGATE") {}
  static OdString key(const char* name)
  {
    // Set on each call, so a test may switch to the fence's prefix in between and still get gate
    // keys afterwards.
    setPropKeyPrefix(OD_T("FENCEGATE"));
    return makePropKey(OdString::fromQString(QLatin1String(name)), L'G');
  }
};

} // namespace

TEST_F(GatePageTest, EachGateShowsItsSizes)
{
  // A circular section has one diameter in place of width and height, and a trunk section keeps
  // both. Names are checked as hidden too, since a page that showed all of them would pass
  // otherwise.
  expectBranches({
    { "circular rails, rectangular boards",
      [](SFenceGate& g) { g.RailSectionType = SFenceParameters::kCircular; },
      { "GateType", "OpeningAngle", "Width", "RailDiameter", "BoardVWidth", "BoardVTickness", "BoardVStyle" },
      { "RailWidth", "RailHeight", "BoardVDiameter" } },
    { "trunk rails, round boards",
      [](SFenceGate& g) {
        g.RailSectionType = SFenceParameters::kTrunk;
        g.BoardVType = SFenceParameters::kBoardCircular;
      },
      { "RailWidth", "RailHeight", "BoardVDiameter", "BoardVHeight" }, { "RailDiameter", "BoardVStyle", "BoardVWidth" } },
  });
  // The path is empty for a property that isn't shown, so this also fails if the style is missing
  // from the page.
  EXPECT_TRUE(pathOf(pageOf([](SFenceGate&) {}), "BoardVStyle").endsWith(QStringLiteral("/VBoards")))
    << "a rectangular board's style stands beside its size";
}

TEST_F(GatePageTest, TheSetterClampsTellsTheRebuildAndKnowsOnlyItsKeys)
{
  SFenceGate gate;
  gate.setDefaults(m_pDb);
  // Starts as true so that the false expected below must have been written by the setter.
  bool rebuild = true;
  EXPECT_TRUE(gate.setPropertyValue(m_pDb, key("OpeningAngle"), OD_T("45"), rebuild));
  EXPECT_FALSE(rebuild) << "the opening is applied when the gate is drawn";
  EXPECT_GT(gate.OpeningAngle, 0.0);
  EXPECT_TRUE(gate.setPropertyValue(m_pDb, key("Width"), OD_T("15"), rebuild));
  EXPECT_TRUE(rebuild);
  EXPECT_DOUBLE_EQ(gate.Width, 10.0);
  struct Count
  {
    const char* text;
    int stored;
  };
  // A count out of range is accepted and clamped to 0 to 50, so the setter returns true while
  // storing something other than the text.
  for (const Count& c : { Count{ "70", 50 }, Count{ "-2", 0 }, Count{ "7", 7 } })
  {
    ASSERT_TRUE(gate.setPropertyValue(m_pDb, key("RailNumbers"), OdString::fromQString(QLatin1String(c.text)), rebuild));
    EXPECT_EQ(gate.RailNumbers, c.stored) << c.text;
  }
  // Unknown enumeration text is taken as the first value, unlike a length that can't be read,
  // which is refused further down.
  EXPECT_TRUE(gate.setPropertyValue(m_pDb, key("GateType"), OD_T("no such type"), rebuild));
  EXPECT_EQ(gate.GateType, 0);

  // Kept to prove that the two refused edits leave the whole record alone, not just its width.
  const SFenceGate before = gate;
  // The property name is the same as the gate's; only the prefix and the letter tell the keys
  // apart.
  setPropKeyPrefix(OD_T("FENCE"));
  const OdString fenceKey = makePropKey(OD_T("Width"), L'0');
  EXPECT_FALSE(gate.setPropertyValue(m_pDb, fenceKey, OD_T("3"), rebuild)) << "a fence key";
  EXPECT_FALSE(rebuild);
  EXPECT_FALSE(gate.setPropertyValue(m_pDb, key("Width"), OD_T("wide"), rebuild)) << "no length";
  EXPECT_TRUE(gate.isEqual(before));

  OdStringArray choices;
  EXPECT_TRUE(SFenceGate::getPropertyPossibleValues(key("GateType"), choices));
  EXPECT_EQ(choices.size(), 3u);
  // Emptied so that the next count covers the board styles alone.
  choices.clear();
  EXPECT_TRUE(SFenceGate::getPropertyPossibleValues(key("BoardVStyle"), choices));
  EXPECT_EQ(choices.size(), 7u);
  EXPECT_FALSE(SFenceGate::getPropertyPossibleValues(key("Width"), choices));
}

TEST_F(GatePageTest, TheRememberedGateComesBackInAnotherUnitClamped)
{
  QSettings settings;
  settings.remove(QStringLiteral("kvnFanceGateParams"));
  SFenceGate fresh, defaults;
  fresh.loadFromSettings(m_pDb);
  defaults.setDefaults(m_pDb);
  EXPECT_TRUE(fresh.isEqual(defaults)) << "no stored gate: the defaults";

  SFenceGate gate;
  gate.setDefaults(m_pDb);
  gate.Width = 1.5;
  gate.RailNumbers = 6;
  gate.OpeningAngle = 0.75;
  gate.BoardVHeight = 1.9;
  gate.saveToSettings(m_pDb);
  // The stored key has its own spelling, with a small o, and saved gates depend on it.
  EXPECT_TRUE(settings.contains(QStringLiteral("kvnFanceGateParams/RailLoweroffset")));
  OdDbDatabasePtr mm = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  mm->setINSUNITS(OdDb::kUnitsMillimeters);
  SFenceGate back;
  back.loadFromSettings(mm);
  // Saved as 1.5 in metres and loaded into millimetres, the width is scaled by 1000, while the
  // rail count and the angle keep their numbers.
  EXPECT_DOUBLE_EQ(back.Width, 1500.0);
  EXPECT_DOUBLE_EQ(back.BoardVHeight, 1900.0);
  EXPECT_EQ(back.RailNumbers, 6);
  EXPECT_DOUBLE_EQ(back.OpeningAngle, 0.75) << "radians stay";
  settings.remove(QStringLiteral("kvnFanceGateParams"));
}
