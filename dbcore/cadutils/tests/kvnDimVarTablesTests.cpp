// The dimension-variable tables of a drawing and of a style, their
// comparison, and which styles the drawing's dimensions use.
#include "kvnDimVarTables.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbSymbolTable.h"
#include "OdDbTextStyleTable.h"

#include <gtest/gtest.h>

using namespace kvn::utils::dim;

namespace {

// Turns the dimension variables of a drawing or of a style into tables of display texts and checks
// their content, their comparison and the search for styles in use. SetUp makes the arrowhead
// table, its list of names and the map of text style names; the helpers pass these same inputs for
// drawing and style, so two tables differ only through the variables. Other helpers add styles,
// blocks, dimensions and references, from which the last test builds nested and unreachable
// blocks.
class DimVarTablesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    m_arrows = arrowheadNames();
    m_arrowTexts = arrowheadNameList(*m_arrows);
    // The text differs from the style's real name, Standard, so a table that shows it must have
    // taken it from this map and not from the record.
    m_textStyles[m_pDb->getTextStyleStandardId()] = OD_T("Standard (shown)");
  }
  std::unique_ptr<DimVarTexts> ofDatabase() { return dimVarTextsOfDatabase(m_pDb, m_textStyles, *m_arrows, *m_arrowTexts); }
  // Works from an id, so the style must already be in the table of a drawing. It is opened for
  // read and closed again on return, leaving a test free to open it for write.
  std::unique_ptr<DimVarTexts> ofStyle(const OdDbObjectId& id)
  {
    OdSmartPtr<OdDbDimStyleTableRecord> style = id.safeOpenObject();
    return dimVarTextsOfStyle(style, m_textStyles, *m_arrows, *m_arrowTexts);
  }
  // Compares the drawing's variables with those of its current style, so a test can change the
  // drawing alone to make the answer true.
  bool overridden() { return currentDimVarsDifferFromStyle(m_pDb, m_textStyles, *m_arrows, *m_arrowTexts); }
  OdDbObjectId newStyle(const OdChar* name)
  {
    OdSmartPtr<OdDbDimStyleTableRecord> style = OdDbDimStyleTableRecord::createObject();
    style->setName(name);
    OdDbSymbolTablePtr styles = m_pDb->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    return styles->add(style);
  }
  OdDbObjectId newBlock(const OdChar* name)
  {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(name);
    OdDbBlockTablePtr blocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    return blocks->add(block);
  }
  // The style is set after the defaults, which would otherwise put the drawing's current style
  // back.
  void addDimension(const OdDbObjectId& space, const OdDbObjectId& style)
  {
    OdSmartPtr<OdDbAlignedDimension> dim = OdDbAlignedDimension::createObject();
    dim->setDatabaseDefaults(m_pDb);
    dim->setDimensionStyle(style);
    OdDbBlockTableRecordPtr block = space.safeOpenObject(OdDb::kForWrite);
    block->appendOdDbEntity(dim);
  }
  void addReference(const OdDbObjectId& space, const OdDbObjectId& block)
  {
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setDatabaseDefaults(m_pDb);
    ref->setBlockTableRecord(block);
    OdDbBlockTableRecordPtr owner = space.safeOpenObject(OdDb::kForWrite);
    owner->appendOdDbEntity(ref);
  }

  // Comes before the drawing among the members, so the drawing is released first and the runtime
  // after it.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  std::unique_ptr<ArrowheadTable> m_arrows;
  std::unique_ptr<TextList> m_arrowTexts;
  TextStyleNames m_textStyles;
};

TEST(DimVarTexts, RealTexts)
{
  const struct
  {
    double value;
    const char* text;
  } cases[] = {{1.0, "1.0"},         {0.125, "0.125"}, {2.5, "2.5"},         {0.00004, "0.0"},
               {-0.00004, "0.0"},     {1.00001, "1.0"}, {-3.25, "-3.25"},     {999999.5, "999999.5"},
               {1234567.0, "1.2346E+06"}};
  for (const auto& c : cases)
    EXPECT_EQ(dimRealText(c.value).toUtf8(), c.text) << c.value;
}

// Pins the size of the table and one sample of each kind of text: a quoted string, an arrow's
// display name, a text style, a flag and a lineweight. Keys are the variable names without their
// DIM prefix.
TEST_F(DimVarTablesTest, TheTablesHoldEveryVariableInItsForm)
{
  const std::unique_ptr<DimVarTexts> db = ofDatabase();
  EXPECT_EQ(db->size(), 79u);
  // DIMTALN has no entry, so a difference in that variable alone does not show when two tables are
  // compared.
  EXPECT_EQ(db->count(OD_T("taln")), 0u);
  // A text variable is shown in quotation marks, so one without content appears as two marks and
  // not as a blank.
  EXPECT_EQ(db->at(OD_T("post")).toUtf8(), "\"\"");
  EXPECT_EQ(db->at(OD_T("blk")).toUtf8(), "Closed filled");
  EXPECT_EQ(db->at(OD_T("txsty")).toUtf8(), "Standard (shown)");
  EXPECT_EQ(db->at(OD_T("anno")).toUtf8(), "false");
  EXPECT_EQ(db->at(OD_T("lwd")).toUtf8(), "kLnWtByBlock");
  EXPECT_TRUE(db->at(OD_T("tol")) == OD_T("false"));
  EXPECT_EQ(*ofStyle(m_pDb->getDIMSTYLE()), *db) << "a new drawing's variables are its style's";
  EXPECT_FALSE(overridden());
}

// The comparison works on the texts, so a difference too small to be seen is no override. A
// DIMSCALE of 1.00001 and one of 1 both read "1.0", while a doubled DIMASZ gives another text.
TEST_F(DimVarTablesTest, OverridesAreTextDifferences)
{
  m_pDb->setDIMSCALE(1.00001);
  EXPECT_FALSE(overridden()) << "equal to four decimals";
  m_pDb->setDIMASZ(m_pDb->getDIMASZ() * 2);
  EXPECT_TRUE(overridden());
}

TEST_F(DimVarTablesTest, UserArrowsAndTextStylesTheCallerDoesNotKnow)
{
  // An ordinary block used as an arrow. It has no entry of its own in the arrowhead table, so the
  // three arrow variables show the general text for user arrows.
  const OdDbObjectId arrow = newBlock(OD_T("MyArrow"));
  const OdDbObjectId styleId = newStyle(OD_T("Site"));
  OdDbTextStyleTableRecordPtr text = OdDbTextStyleTableRecord::createObject();
  text->setName(OD_T("Labels"));
  // Labels is added to the drawing but not to m_textStyles, so the table has to read the name from
  // the record itself.
  OdDbSymbolTablePtr texts = m_pDb->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId textId = texts->add(text);
  // Closes the text style table, which was open for write, before the style tables are read.
  texts.release();
  {
    OdSmartPtr<OdDbDimStyleTableRecord> style = styleId.safeOpenObject(OdDb::kForWrite);
    style->setDimblk(arrow);
    style->setDimblk1(arrow);
    style->setDimblk2(arrow);
    style->setDimtxsty(textId);
  }
  const std::unique_ptr<DimVarTexts> table = ofStyle(styleId);
  for (const OdChar* key : {OD_T("blk"), OD_T("blk1"), OD_T("blk2")})
    EXPECT_EQ(table->at(key).toUtf8(), "Use arrow...") << OdString(key).toUtf8();
  EXPECT_EQ(table->at(OD_T("txsty")).toUtf8(), "Labels") << "its own name, not an error";
}

// What counts is whether a layout reaches the dimension. Nested is found from model space through
// Outer and Inner, Paper directly in paper space; Orphan does have a dimension, but no reference
// leads to its block.
TEST_F(DimVarTablesTest, StylesUsedInNestedBlocksAndOnPaperAreInUse)
{
  const OdDbObjectId nested = newStyle(OD_T("Nested")), paper = newStyle(OD_T("Paper")),
                     unused = newStyle(OD_T("Unused")), orphan = newStyle(OD_T("Orphan"));
  const OdDbObjectId outer = newBlock(OD_T("Outer")), inner = newBlock(OD_T("Inner")), lone = newBlock(OD_T("Lone"));
  addReference(m_pDb->getModelSpaceId(), outer);
  addReference(outer, inner);
  addReference(inner, outer); // a cycle is followed once
  addDimension(inner, nested);
  addDimension(m_pDb->getPaperSpaceId(), paper);
  addDimension(lone, orphan);
  EXPECT_TRUE(isDimStyleUsed(m_pDb, nested));
  EXPECT_TRUE(isDimStyleUsed(m_pDb, paper)) << "a layout still shows it";
  EXPECT_FALSE(isDimStyleUsed(m_pDb, unused));
  EXPECT_FALSE(isDimStyleUsed(m_pDb, orphan)) << "a block no layout reaches";
  // A null style id and a missing drawing are both answered with false.
  EXPECT_FALSE(isDimStyleUsed(m_pDb, OdDbObjectId()));
  EXPECT_FALSE(isDimStyleInUse(nullptr, nested));
}

} // namespace
