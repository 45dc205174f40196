// The command module's dimension utilities: lists and texts that go both
// ways, tick types that resolve to arrowhead blocks, precisions per unit
// format, the font table of a drawing, DIMPOST parts, the active space.
#include "OdDbCoreTestUtils.h"
#include "kvnDimensionUtility.h"

#include "OdDbTextStyleTable.h"
#include "OdDbTextStyleTableRecord.h"
#include "OdDmUtil.h"
#include "OdRxDynamicLinker.h"

namespace
{
class DimensionUtilityTest : public DbTest
{
};

TEST_F(DimensionUtilityTest, ListsAndTextsGoBothWays)
{
  QStringList modes, ticks, positions;
  kvnDimensionUtility::addModeList(modes);
  kvnDimensionUtility::addTickSymbolList(ticks);
  kvnDimensionUtility::addTextVerticalPositionList(positions);
  // The sizes are asserted first because the loops below index the lists with them.
  ASSERT_EQ(modes.size(), 3);
  ASSERT_EQ(positions.size(), 5) << "DIMTAD 0 to 4";
  ASSERT_GT(ticks.size(), 1);
  // The number of a mode is its place in the list, so reordering the list changes what the numbers
  // mean. The same holds for the tick types and, through their own pair of functions, for the
  // vertical positions.
  for (int i = 0; i < modes.size(); ++i)
  {
    EXPECT_EQ(kvnDimensionUtility::convertModeToStr(i), modes[i]);
    EXPECT_EQ(kvnDimensionUtility::convertModeFromStr(modes[i]), i);
  }
  for (int i = 0; i < positions.size(); ++i)
    EXPECT_EQ(kvnDimensionUtility::VerticalPositionFromStr(kvnDimensionUtility::VerticalPositionToStr(i)), i);
  for (int i = 0; i < ticks.size(); ++i)
    EXPECT_EQ(kvnDimensionUtility::TickSymbolFromStr(kvnDimensionUtility::TickSymbolToString(i)), i);
  // Texts that name nothing, and numbers out of range.
  for (const char* unknown : {"", "diagonal", "aligned "})
  {
    EXPECT_EQ(kvnDimensionUtility::convertModeFromStr(QString::fromLatin1(unknown)), -1) << unknown;
    EXPECT_EQ(kvnDimensionUtility::TickSymbolFromStr(QString::fromLatin1(unknown)), -1) << unknown;
    EXPECT_EQ(kvnDimensionUtility::VerticalPositionFromStr(QString::fromLatin1(unknown)), -1) << unknown;
  }
  // There are three modes, 0 to 2, so 3 is the first number past the end.
  EXPECT_TRUE(kvnDimensionUtility::convertModeToStr(3).isEmpty());
  EXPECT_TRUE(kvnDimensionUtility::TickSymbolToString(-1).isEmpty());
}

// Tick type 0 is none; every other one names an arrowhead whose block a
// new drawing gets, and the block's name gives the tick type back.
TEST_F(DimensionUtilityTest, TickTypesResolveToArrowheadBlocks)
{
  EXPECT_TRUE(kvnDimensionUtility::TickSymbolToBlkName(0).isEmpty());
  QStringList ticks;
  kvnDimensionUtility::addTickSymbolList(ticks);
  // The loop starts at 1 because type 0 has no block name to look up.
  for (int t = 1; t < ticks.size(); ++t)
  {
    const OdString name = kvnDimensionUtility::TickSymbolToBlkName(t);
    SCOPED_TRACE(name.toUtf8());
    const OdDbObjectId block = OdDmUtil::getArrowId(name, m_pDb);
    // A null id would make the way back through arrowName meaningless, so the test stops here.
    ASSERT_FALSE(block.isNull());
    EXPECT_EQ(kvnDimensionUtility::TickSymbolFromBlkName(OdDmUtil::arrowName(block)), t);
  }
  // The filled default arrowhead has a name of its own but counts as type 0, the type whose block
  // name is empty.
  EXPECT_EQ(kvnDimensionUtility::TickSymbolFromBlkName(OD_T("ClosedFilled")), 0);
  EXPECT_EQ(kvnDimensionUtility::TickSymbolFromBlkName(OD_T("_ARCHTICK")), 1) << "case and underscore";
}

// Nine precisions per linear unit format, each read back; decimal and
// fractional formats differ.
TEST_F(DimensionUtilityTest, PrecisionsPerUnitFormat)
{
  for (int lunits = 1; lunits <= 5; ++lunits)
  {
    QStringList list;
    kvnDimensionUtility::addPrecisionList(lunits, list);
    // The next loop indexes the list up to 8, so a shorter list has to stop the test.
    ASSERT_EQ(list.size(), 9) << lunits;
    for (int p = 0; p < 9; ++p)
    {
      EXPECT_EQ(list[p], kvnDimensionUtility::getPrecisionToString(lunits, p));
      // The reader gets the text without the unit format, so a text has to tell its precision by
      // itself in all five formats.
      EXPECT_EQ(kvnDimensionUtility::getPrecisionFromString(list[p]), p) << lunits;
    }
  }
  EXPECT_EQ(kvnDimensionUtility::getPrecisionToString(2, 3), QStringLiteral("0.000"));
  EXPECT_NE(kvnDimensionUtility::getPrecisionToString(5, 3), kvnDimensionUtility::getPrecisionToString(2, 3));
  EXPECT_EQ(kvnDimensionUtility::getPrecisionToString(0, 2), kvnDimensionUtility::getPrecisionToString(2, 2))
      << "an unknown format writes decimals";
  // Precisions run from 0 to 8; 9 is the first one refused, with an empty text.
  EXPECT_TRUE(kvnDimensionUtility::getPrecisionToString(2, 9).isEmpty());
  EXPECT_EQ(kvnDimensionUtility::getPrecisionFromString(QStringLiteral("0.0.0")), -1);
}

TEST_F(DimensionUtilityTest, TheFontTableHoldsTheDrawingsTextStyles)
{
  OdDbTextStyleTablePtr pTable = m_pDb->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
  OdDbTextStyleTableRecordPtr pStyle = OdDbTextStyleTableRecord::createObject();
  pStyle->setName(OD_T("Arial_Bold"));
  const OdDbObjectId bold = pTable->add(pStyle);
  // The table was opened for writing. The pointer is let go here so that init does not meet it
  // still open when it reads the styles.
  pTable.release();

  SFontStyleDataReference fonts;
  EXPECT_FALSE(fonts.filled);
  // init fills the entries from the drawing and sets the flag, which a new table does not have.
  kvnDimensionUtility::init(m_pDb, fonts);
  EXPECT_TRUE(fonts.filled);
  QStringList names;
  kvnDimensionUtility::addFontStyleList(fonts, names);
  EXPECT_TRUE(names.contains(QStringLiteral("Standard")));
  EXPECT_TRUE(names.contains(QStringLiteral("Arial_Bold")));
  EXPECT_EQ(kvnDimensionUtility::findObjectIDByFontName(fonts, QStringLiteral("Arial_Bold")), bold);
  EXPECT_EQ(kvnDimensionUtility::findFontNameByObjectID(fonts, bold), QStringLiteral("Arial_Bold"));
  // Font names are matched with their case, unlike the names of arrowhead blocks above. A failed
  // search gives a null id or an empty text.
  EXPECT_TRUE(kvnDimensionUtility::findObjectIDByFontName(fonts, QStringLiteral("arial_bold")).isNull());
  EXPECT_TRUE(kvnDimensionUtility::findFontNameByObjectID(fonts, OdDbObjectId()).isEmpty());
  // Added once; the same name again takes the new id.
  kvnDimensionUtility::addFontStyle(fonts, QStringLiteral("Arial_Bold"), m_pDb->getTextStyleStandardId());
  QStringList again;
  kvnDimensionUtility::addFontStyleList(fonts, again);
  // An equal count shows that the entry was replaced and not added a second time under the same
  // name.
  EXPECT_EQ(again.size(), names.size());
  EXPECT_EQ(kvnDimensionUtility::findObjectIDByFontName(fonts, QStringLiteral("Arial_Bold")),
            m_pDb->getTextStyleStandardId());
  // A reset of a copy leaves the first as it was; moves keep the flag.
  SFontStyleDataReference copy = fonts;
  copy.reset();
  EXPECT_FALSE(copy.filled);
  EXPECT_TRUE(copy.entries.empty());
  EXPECT_TRUE(fonts.filled);
  EXPECT_EQ(fonts.entries.size(), std::size_t(names.size()));
  // The source was reset before the move, so the flag carried over is false.
  SFontStyleDataReference moved = std::move(copy);
  EXPECT_FALSE(moved.filled);
  fonts.reset();
  EXPECT_TRUE(fonts.entries.empty());
  EXPECT_FALSE(fonts.filled);
}

TEST_F(DimensionUtilityTest, DimpostPartsAroundThePlaceholder)
{
  // The text is cut at the first placeholder, and a second one stays in the suffix: "a<>b<>c"
  // gives "a" and "b<>c". Without a placeholder the whole text becomes the prefix.
  const struct
  {
    const char* post;
    const char* prefix;
    const char* suffix;
  } cases[] = {{"L=<> m", "L=", " m"}, {"<>", "", ""}, {"", "", ""}, {"<>mm", "", "mm"}, {"approx", "approx", ""},
               {"a<>b<>c", "a", "b<>c"}};
  for (const auto& c : cases)
  {
    // Both strings start out filled, so a part that is empty has to be cleared and not just left
    // alone.
    QString prefix = QStringLiteral("x"), suffix = QStringLiteral("y");
    kvnDimensionUtility::splitPost(QString::fromLatin1(c.post), prefix, suffix);
    EXPECT_EQ(prefix, QString::fromLatin1(c.prefix)) << c.post;
    EXPECT_EQ(suffix, QString::fromLatin1(c.suffix)) << c.post;
  }
}

TEST_F(DimensionUtilityTest, TheModuleLoadsByNameAndGivesTheSpaceAndUcs)
{
  EXPECT_FALSE(odrxDynamicLinker()->loadModule(OD_T("ExCommands"), false).isNull());
  // For this drawing the active space is model space, and the normal of its coordinate system is
  // the Z axis.
  EXPECT_EQ(ExCommandsUtils::activeBlockTableRecord(m_pDb), m_pDb->getModelSpaceId());
  EXPECT_EQ(ExCommandsUtils::ucsNormal(m_pDb), OdGeVector3d::kZAxis);
  // Without a drawing the normal falls back to the Z axis and the space is a null id, so both
  // calls accept null.
  EXPECT_EQ(ExCommandsUtils::ucsNormal(nullptr), OdGeVector3d::kZAxis);
  EXPECT_TRUE(ExCommandsUtils::activeBlockTableRecord(nullptr).isNull());
}
} // namespace
