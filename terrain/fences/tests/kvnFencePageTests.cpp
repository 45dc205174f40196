// The fence's parameter page: which properties each record shows, the
// setter's conversions and key parsing, and the combo choices.
#include "kvnFenceRecordPageFixture.h"
#include "../../builders/tests/kvnKeyEdits.h"

#include <QString>

namespace {

// Checks the fence record as its property page sees it: the keys that appear for a given record,
// the text that the setter accepts, and the values offered for a choice. The page tests change a
// default record, turn it into the page's XML through the base fixture and search that text. The
// setter test sends key and text pairs to one record, so later checks see the sum of the edits. It
// then hands the record to a fence, which applies limits that the setter does not.
class FencePageTest : public kvnFenceRecordPageTest<SFenceParameters>
{
protected:
  // The prefix marks the keys that belong to this record; the setter test below shows keys with
  // other prefixes being refused.
  FencePageTest() : kvnFenceRecordPageTest("##0FENCE") {}
  // The quotes around the name keep a longer name with the same beginning from matching. The
  // search would also match a VisibleName with the same text, because that attribute ends in Name.
  static bool hasCategory(const QString& xml, const char* name)
  {
    return xml.contains(QStringLiteral("Name=\"") + QLatin1String(name) + QLatin1Char('"'));
  }
};

} // namespace

TEST_F(FencePageTest, EachRecordOpensItsBranches)
{
  // Each row gives a change to the default record, the keys that must then be on the page and the
  // keys that must not. The second list matters as much, since a branch left open would show sizes
  // that the chosen shape does not use.
  expectBranches({
    { "rectangular column, no cap", [](SFenceParameters&) {}, { "ColumnLenght", "ColumnWidth", "BoardVStyle", "RailWidth" },
      { "ColumnDiameter", "CapDiameter", "CapHeight", "BoardXType", "RailDiameter" } },
    { "trunk column", [](SFenceParameters& p) { p.ColumnType = SFenceParameters::kTrunk; }, { "ColumnDiameter" },
      { "ColumnLenght", "ColumnWidth" } },
    { "sphere cap", [](SFenceParameters& p) { p.CapType = SFenceParameters::kCapSphere; }, { "CapDiameter" },
      { "CapTickness", "CapHeight", "CapExtraWide" } },
    { "prism pyramid cap", [](SFenceParameters& p) { p.CapType = SFenceParameters::kCapPrismPyramid; },
      { "CapHeight", "CapTickness", "CapExtraWide" }, { "CapDiameter" } },
    { "prism sphere cap", [](SFenceParameters& p) { p.CapType = SFenceParameters::kCapPrismSphere; },
      { "CapDiameter", "CapTickness", "CapExtraWide" }, { "CapHeight" } },
    { "trunk rails", [](SFenceParameters& p) { p.RailSectionType = SFenceParameters::kTrunk; },
      { "RailWidth", "RailHeight" }, { "RailDiameter" } },
    { "round rails", [](SFenceParameters& p) { p.RailSectionType = SFenceParameters::kCircular; }, { "RailDiameter" },
      { "RailWidth", "RailHeight" } },
    { "round boards", [](SFenceParameters& p) { p.BoardVType = SFenceParameters::kBoardCircular; },
      { "BoardVDiameter" }, { "BoardVStyle", "BoardVWidth" } },
    { "X boards of trunk", [](SFenceParameters& p) {
        // The section of the X boards shows only once the board type is X boards, so both fields
        // have to be set.
        p.BoardType = SFenceParameters::kXBoards;
        p.BoardXType = SFenceParameters::kTrunk;
      },
      { "BoardXType", "BoardXTickness", "BoardXWidth" }, { "BoardXDiameter", "BoardVType" } },
    { "no boards", [](SFenceParameters& p) { p.BoardType = SFenceParameters::kNoBoards; }, { "RailNumbers" },
      { "BoardVType", "BoardXType" } },
  });
  EXPECT_FALSE(hasCategory(pageOf([](SFenceParameters&) {}), "ColumnCup"));
  // The number is written straight into the record without the setter. The cap category is hidden
  // for the default record, which has no cap, but not for this value.
  EXPECT_TRUE(hasCategory(pageOf([](SFenceParameters& p) { p.CapType = 9; }), "ColumnCup"));
  const QString xml = pageOf([](SFenceParameters&) {});
  EXPECT_TRUE(xml.contains(QStringLiteral("VisibleName=\"Fence Params\"")));
  EXPECT_TRUE(pathOf(xml, "BoardVStyle").endsWith(QStringLiteral("/VBoardSize")))
    << "a rectangular board's style stands in its size";
  EXPECT_TRUE(xml.contains(QStringLiteral("expanded=\"true\"")));
}

TEST_F(FencePageTest, TheSetterConvertsAndKnowsOnlyItsOwnKeys)
{
  SFenceParameters p;
  p.setDefaults(m_pDb);
  // The last field is the setter's expected answer. A path before the key, as in Rails/RailSize/,
  // is accepted, while a path without a key is refused.
  kvnExpectKeyEdits(
    {
      { "##0FENCEAlternateBoards", "1", true },
      { "##0FENCERailNumbers", "70", true },
      { "Rails/RailSize/##0FENCERailWidth", "0.07", true },
      { "##0FENCECoulumnType", "Trunk", true },
      { "##0FENCEBoardVStyle", "Modern", true },
      { "##GFENCEGATEWidth", "3", false },
      { "##0ROADWidth", "3", false },
      { "Rails", "x", false },
      { "##0FENCEColumnHeight", "tall", false },
    },
    [&](const char* key, const char* value) {
      return p.setPropertyValue(m_pDb, OdString::fromQString(QLatin1String(key)),
                                OdString::fromQString(QLatin1String(value)));
    });
  // The edit with "1" was still answered with true, so the answer means that the key was handled,
  // not that the text meant yes.
  EXPECT_FALSE(p.AlternateBoards) << "only True in any case is true";
  EXPECT_TRUE(p.setPropertyValue(m_pDb, OD_T("##0FENCEStepped"), OD_T("TRUE")));
  EXPECT_TRUE(p.Stepped);
  EXPECT_EQ(p.RailNumbers, 70) << "not clamped by the page";
  EXPECT_DOUBLE_EQ(p.RailWidth, 0.07);
  EXPECT_EQ(p.ColumnType, SFenceParameters::kTrunk);
  EXPECT_EQ(p.BoardVStyle, SFenceParameters::kModern);
  EXPECT_DOUBLE_EQ(p.ColumnHeight, 1.3) << "a text that is no length leaves the field";
  // An unknown choice is accepted and stored as 0, unlike a text that is no length, which is
  // refused and leaves the field alone.
  EXPECT_TRUE(p.setPropertyValue(m_pDb, OD_T("##0FENCECapType"), OD_T("Dome")));
  EXPECT_EQ(p.CapType, 0);

  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 9, 0, 0 } });
  fence->setParams(p, false);
  SFenceParameters held;
  fence->getParams(held);
  // The limit is applied when the record goes into the fence: 70 comes back as 50.
  EXPECT_EQ(held.RailNumbers, 50);

  OdStringArray values;
  EXPECT_TRUE(SFenceParameters::getPropertyPossibleValues(OD_T("##0FENCEBoardXType"), values));
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[2], OdString(OD_T("Trunk")));
  // Emptied so that the count below covers this call's values alone.
  values.clear();
  EXPECT_TRUE(SFenceParameters::getPropertyPossibleValues(OD_T("##0FENCEBoardVStyle"), values));
  EXPECT_EQ(values.size(), 7u);
  // Elevation is a free number, so it has no list to offer.
  EXPECT_FALSE(SFenceParameters::getPropertyPossibleValues(OD_T("##0FENCEElevation"), values));
}
