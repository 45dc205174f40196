// Copies of dimension variables within and across drawings, the one-walk
// answer of the styles in use, and the linetype and lineweight names.
#include "kvnDimStyleCopies.h"
#include "kvnDimVarTables.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleOverrides.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbLinetypeTable.h"
#include "OdDbLinetypeTableRecord.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbSymbolTable.h"
#include "OdDbTextStyleTable.h"
#include "OdDbTextStyleTableRecord.h"
#include "OdDmUtil.h"
#include "OdResBuf.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace kvn::utils::dim;

// Builds small metric drawings in memory and runs the copy functions on them, with a fresh fixture
// for each fixture test. The helpers add named records, dimensions and block references; those
// that create records hand back ids, because the record is closed when the helper returns. A test
// then opens what it needs by id, runs a copy and reads the result from the target. Inner scopes
// close records opened for write before the same ids are opened again. Beside the copies that
// succeed, the tests pin the refusals: null arguments, a record copied onto itself, and extended
// data across drawings.
class DimStyleCopiesTest : public ::testing::Test
{
protected:
  OdDbDatabasePtr newDatabase() { return m_runtime.services().createDatabase(true, OdDb::kMetric); }
  // The record gets its id from the add to the table, and the table must be open for write for
  // that. The smart pointers close both on return, so a test can open the style again in the mode
  // it needs.
  static OdDbObjectId newStyle(OdDbDatabase* pDb, const OdChar* name)
  {
    OdSmartPtr<OdDbDimStyleTableRecord> style = OdDbDimStyleTableRecord::createObject();
    style->setName(name);
    OdDbSymbolTablePtr styles = pDb->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    return styles->add(style);
  }
  // A symbol table finds its records by name, so the name is set before the add. The table id has
  // to match the type of the record, which the three callers below take care of.
  static OdDbObjectId addRecord(const OdDbObjectId& tableId, OdDbSymbolTableRecord* pRecord, const OdChar* name)
  {
    pRecord->setName(name);
    OdDbSymbolTablePtr table = tableId.safeOpenObject(OdDb::kForWrite);
    return table->add(pRecord);
  }
  static OdDbObjectId newBlock(OdDbDatabase* pDb, const OdChar* name)
  {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    return addRecord(pDb->getBlockTableId(), block, name);
  }
  static OdDbObjectId newTextStyle(OdDbDatabase* pDb, const OdChar* name)
  {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
    return addRecord(pDb->getTextStyleTableId(), style, name);
  }
  static OdDbObjectId newLinetype(OdDbDatabase* pDb, const OdChar* name)
  {
    OdDbLinetypeTableRecordPtr linetype = OdDbLinetypeTableRecord::createObject();
    return addRecord(pDb->getLinetypeTableId(), linetype, name);
  }
  // The defaults come first because they also give the dimension the drawing's current style; the
  // style passed in must come after them to last. The points stay as created, since the tests
  // using this helper ask about styles.
  static void addDimension(OdDbDatabase* pDb, const OdDbObjectId& space, const OdDbObjectId& style)
  {
    OdSmartPtr<OdDbAlignedDimension> dim = OdDbAlignedDimension::createObject();
    dim->setDatabaseDefaults(pDb);
    dim->setDimensionStyle(style);
    OdDbBlockTableRecordPtr block = space.safeOpenObject(OdDb::kForWrite);
    block->appendOdDbEntity(dim);
  }
  // The owner may be a layout's block or an ordinary block, so the same helper nests blocks and
  // can close a ring of references.
  static void addReference(OdDbDatabase* pDb, const OdDbObjectId& space, const OdDbObjectId& block)
  {
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setDatabaseDefaults(pDb);
    ref->setBlockTableRecord(block);
    OdDbBlockTableRecordPtr owner = space.safeOpenObject(OdDb::kForWrite);
    owner->appendOdDbEntity(ref);
  }
  // Gives a style's variables in a form two styles can be compared in. The map of text style names
  // is left empty, so no caller-supplied name stands in for the text style. SetUp must have run,
  // as both arrow members are dereferenced.
  std::unique_ptr<DimStyleVars> varsOf(OdDbDatabase* pDb, const OdDbObjectId& styleId)
  {
    TextStyleNames textStyles;
    OdSmartPtr<OdDbDimStyleTableRecord> style = styleId.safeOpenObject();
    return getDimStyleVars(style, textStyles, *m_arrows, *m_arrowTexts);
  }
  void SetUp() override
  {
    // The table comes before the list because the list is built from it.
    m_arrows = arrowheadNames();
    m_arrowTexts = arrowheadNameList(*m_arrows);
  }

  // Declared first, so it is constructed before the other members and destroyed after them. The
  // drawings are locals of the test bodies and are released while this is still alive.
  OdDbRuntimeScope m_runtime;
  std::unique_ptr<ArrowheadTable> m_arrows;
  std::unique_ptr<TextList> m_arrowTexts;
};

// Two ways to one answer: dimStylesInUse collects the styles in a single walk, isDimStyleInUse is
// asked about one style at a time. They have to agree on nested blocks, paper space, a ring of
// references and a block that nothing refers to.
TEST_F(DimStyleCopiesTest, OneWalkAnswersAsThePerStyleWalk)
{
  OdDbDatabasePtr pDb = newDatabase();
  const OdDbObjectId nested = newStyle(pDb, OD_T("Nested")), paper = newStyle(pDb, OD_T("Paper")),
                     unused = newStyle(pDb, OD_T("Unused")), orphan = newStyle(pDb, OD_T("Orphan"));
  const OdDbObjectId outer = newBlock(pDb, OD_T("Outer")), inner = newBlock(pDb, OD_T("Inner")),
                     lone = newBlock(pDb, OD_T("Lone"));
  // Model space reaches Nested in two steps, through Outer and then Inner.
  addReference(pDb, pDb->getModelSpaceId(), outer);
  addReference(pDb, outer, inner);
  // Closes a ring, Outer to Inner and back to Outer. A walk that did not remember the blocks it
  // had visited would not come to an end here.
  addReference(pDb, inner, outer);
  addDimension(pDb, inner, nested);
  addDimension(pDb, pDb->getPaperSpaceId(), paper);
  // Nothing refers to Lone, so its dimension is not reached from a layout and Orphan must not
  // count as used.
  addDimension(pDb, lone, orphan);
  const DimStylesInUse inUse = dimStylesInUse(pDb);
  // The loop compares the two functions with each other, not with fixed answers, so it would also
  // pass if both found nothing. The size check after it settles that: Nested and Paper make 2,
  // while Unused, Orphan and Standard stay out.
  for (const OdDbObjectId& id : {nested, paper, unused, orphan, pDb->getDimStyleStandardId()})
    EXPECT_EQ(inUse.count(id) == 1, isDimStyleInUse(pDb, id));
  EXPECT_EQ(2u, inUse.size());
  EXPECT_TRUE(dimStylesInUse(nullptr).empty());
}

// Within one drawing the ids of arrows, linetypes and text styles remain valid, so a copied style
// must hold the same arrow id as its source. The test goes from style to style, then from style to
// drawing and back to a style.
TEST_F(DimStyleCopiesTest, CopiesWithinOneDrawingKeepTheIds)
{
  OdDbDatabasePtr pDb = newDatabase();
  const OdDbObjectId fromId = newStyle(pDb, OD_T("From")), toId = newStyle(pDb, OD_T("To"));
  const OdDbObjectId arrow = OdDmUtil::getArrowId(OD_T("ArchTick"), pDb);
  {
    // The source stays open for write while it is copied. The scope ends before either style is
    // opened again by id.
    OdSmartPtr<OdDbDimStyleTableRecord> from = fromId.safeOpenObject(OdDb::kForWrite);
    from->setDimasz(7.5);
    from->setDimblk(arrow);
    from->setDimpost(OD_T("<> m"));
    from->setDimtaln(true);
    ASSERT_TRUE(setAnnotative(from, true));
    // Opened for read on purpose of the check below: the copy has to bring the target to write
    // mode itself, since the caller did not.
    OdSmartPtr<OdDbDimStyleTableRecord> to = toId.safeOpenObject();
    EXPECT_FALSE(copyDimStyle(from, from)) << "the same record";
    EXPECT_FALSE(copyDimStyle(nullptr, to));
    ASSERT_TRUE(copyDimStyle(from, to));
  }
  OdSmartPtr<OdDbDimStyleTableRecord> to = toId.safeOpenObject();
  EXPECT_EQ(7.5, to->dimasz());
  EXPECT_EQ(arrow, to->dimblk());
  EXPECT_EQ(OdString(OD_T("<> m")), to->dimpost());
  EXPECT_FALSE(to->dimtaln()) << "DIMTALN is not copied";
  EXPECT_TRUE(isAnnotative(to));
  // From has DIMTALN set and To has not, yet the two tables must be equal. That holds only as long
  // as the compared variables leave DIMTALN out.
  EXPECT_EQ(*varsOf(pDb, fromId), *varsOf(pDb, toId));

  // Style to drawing and back.
  ASSERT_TRUE(applyDimStyleToDatabase(to, pDb));
  EXPECT_EQ(7.5, pDb->getDIMASZ());
  EXPECT_EQ(arrow, pDb->getDIMBLK());
  // A value set after the first copy, so that finding 3.25 in the style proves the way back from
  // drawing to style and not a leftover of the earlier step.
  pDb->setDIMEXE(3.25);
  OdSmartPtr<OdDbDimStyleTableRecord> readOnly = fromId.safeOpenObject();
  ASSERT_TRUE(copyDatabaseDimVarsToStyle(pDb, readOnly)) << "opens the record for write";
  EXPECT_EQ(3.25, readOnly->dimexe());
  // A missing target and a missing source are both answered with false.
  EXPECT_FALSE(copyDatabaseDimVars(pDb, nullptr));
  EXPECT_FALSE(applyDimStyleToDatabase(nullptr, pDb));
}

// An id belongs to one drawing, so a style copied to another drawing cannot keep the source's ids.
// Each record it refers to must be found in the target by name or brought over, and the new style
// must then point to the target's own record.
TEST_F(DimStyleCopiesTest, CopiesAcrossDrawingsCarryArrowsLinetypesAndTextStylesByName)
{
  OdDbDatabasePtr pFrom = newDatabase(), pTo = newDatabase();
  // Garden dash and the font are created in the source alone, so the copy has to bring them into
  // the target.
  const OdDbObjectId dashedId = newLinetype(pFrom, OD_T("Garden dash"));
  const OdDbObjectId fontId = newTextStyle(pFrom, OD_T("Beschriftung äö"));
  // Shared exists in both drawings under different ids. The target's id is kept to show later that
  // its record was neither replaced nor renamed.
  const OdDbObjectId sharedTarget = newTextStyle(pTo, OD_T("Shared"));
  newTextStyle(pFrom, OD_T("Shared"));

  const OdDbObjectId fromId = newStyle(pFrom, OD_T("Site"));
  {
    OdSmartPtr<OdDbDimStyleTableRecord> from = fromId.safeOpenObject(OdDb::kForWrite);
    from->setDimblk1(OdDmUtil::getArrowId(OD_T("Dot"), pFrom));
    from->setDimltype(dashedId);
    from->setDimtxsty(fontId);
  }
  const OdDbObjectId toId = newStyle(pTo, OD_T("Site"));
  {
    OdSmartPtr<OdDbDimStyleTableRecord> from = fromId.safeOpenObject();
    OdSmartPtr<OdDbDimStyleTableRecord> to = toId.safeOpenObject();
    ASSERT_TRUE(copyDimStyle(from, to));
  }
  OdSmartPtr<OdDbDimStyleTableRecord> to = toId.safeOpenObject();
  // The drawing of the id is checked as well as the name. An id carried over unchanged would still
  // show the name Dot, but it would belong to pFrom.
  EXPECT_EQ(pTo.get(), to->dimblk1().database());
  EXPECT_EQ(OdString(OD_T("Dot")), OdDmUtil::arrowName(to->dimblk1()));
  EXPECT_EQ(pTo.get(), to->dimltype().database());
  EXPECT_EQ(OdString(OD_T("Garden dash")), linetypeDisplayName(to->dimltype()));
  // Asserted, because the lines below open the record behind this id and would read the wrong
  // drawing's font otherwise.
  ASSERT_EQ(pTo.get(), to->dimtxsty().database());
  OdDbTextStyleTableRecordPtr copiedFont = to->dimtxsty().safeOpenObject();
  EXPECT_EQ(OdString(OD_T("Beschriftung äö")), copiedFont->getName());

  // A record the target has by name is taken, not cloned again.
  const OdDbObjectId again = copyLinetypeToDatabase(dashedId, pTo);
  // The style copy has already brought Garden dash over, so a second request must return that same
  // id. A new id would mean a second record for one name.
  EXPECT_EQ(to->dimltype(), again);
  // A null id stands for no linetype and gives a null id back.
  EXPECT_TRUE(copyLinetypeToDatabase(OdDbObjectId(), pTo).isNull());
  ASSERT_TRUE(copyTextStyles(pFrom, pTo));
  OdDbSymbolTablePtr targetStyles = pTo->getTextStyleTableId().safeOpenObject();
  // Copying the whole table meets Shared on both sides; the name must still lead to the id the
  // target had before.
  EXPECT_EQ(sharedTarget, targetStyles->getAt(OD_T("Shared")));
  EXPECT_FALSE(copyTextStyles(pFrom, nullptr));

  // Drawing variables across drawings.
  pFrom->setDIMLTEX1(dashedId);
  pFrom->setDIMTXT(4.0);
  ASSERT_TRUE(copyDatabaseDimVars(pFrom, pTo));
  EXPECT_EQ(4.0, pTo->getDIMTXT());
  // DIMLTEX1 refers to the same source linetype as the style's DIMLTYPE did, so both must end at
  // one record in the target.
  EXPECT_EQ(to->dimltype(), pTo->getDIMLTEX1());
}

// Setting a variable on a dimension leaves its style alone and stores the value as an override in
// the dimension's extended data. Clearing must remove that data, after which the dimension reads
// its style's value again.
TEST_F(DimStyleCopiesTest, OverridesOfADimensionAreCleared)
{
  OdDbDatabasePtr pDb = newDatabase();
  OdSmartPtr<OdDbAlignedDimension> dim = OdDbAlignedDimension::createObject();
  dim->setDatabaseDefaults(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(dim);
  dim->setDimasz(9.0);
  // DIMTALN is kept under an application name of its own, apart from the ACAD data that holds
  // DIMASZ, so clearing has two places to visit.
  dim->setDimtaln(true);
  // Makes sure there is something to clear; without stored overrides the checks after the clearing
  // would prove nothing.
  ASSERT_FALSE(dim->xData(OD_T("ACAD")).isNull());
  EXPECT_FALSE(clearDimensionOverrides(nullptr));
  ASSERT_TRUE(clearDimensionOverrides(dim));
  // Two results count as cleared: no ACAD data at all, or a chain that consists of its head, the
  // application name, and nothing after it.
  EXPECT_TRUE(dim->xData(OD_T("ACAD")).isNull() || dim->xData(OD_T("ACAD"))->next().isNull());
  EXPECT_TRUE(dim->xData(OD_T("ACAD_DSTYLE_DIMTALN")).isNull());
  // The dimension now shows its style's size. The drawing's DIMASZ can serve as the expected value
  // because it has not been changed since the drawing was made.
  EXPECT_EQ(pDb->getDIMASZ(), dim->dimasz());
}

// An override is written for a variable where the drawing's value departs from the style's. The
// first call finds no difference and must leave no overrides; the second follows two changes to
// the drawing.
TEST_F(DimStyleCopiesTest, DrawingVariablesBecomeOverridesWhereTheyDiffer)
{
  OdDbDatabasePtr pDb = newDatabase();
  OdSmartPtr<OdDbAlignedDimension> dim = OdDbAlignedDimension::createObject();
  dim->setDatabaseDefaults(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(dim);
  EXPECT_FALSE(applyDbDimVarsToDimension(nullptr, dim));
  EXPECT_FALSE(applyDbDimVarsToDimension(pDb, nullptr));
  ASSERT_TRUE(applyDbDimVarsToDimension(pDb, dim));
  EXPECT_TRUE(dim->xData(OD_T("ACAD")).isNull() || dim->xData(OD_T("ACAD"))->next().isNull())
      << "no override where nothing differs";
  // A multiple of the present value differs from the style whatever the default is, as long as
  // that is not zero.
  pDb->setDIMASZ(pDb->getDIMASZ() * 3.0);
  pDb->setDIMGAP(0.75);
  ASSERT_TRUE(applyDbDimVarsToDimension(pDb, dim));
  EXPECT_DOUBLE_EQ(dim->dimasz(), pDb->getDIMASZ());
  EXPECT_DOUBLE_EQ(dim->dimgap(), 0.75);
  OdSmartPtr<OdDbDimStyleTableRecord> style = pDb->getDIMSTYLE().safeOpenObject();
  // The new size belongs to this dimension alone; writing it into the style would change other
  // dimensions that use the style.
  EXPECT_NE(style->dimasz(), dim->dimasz()) << "the style keeps its own value";
}

// The group codes of a dimension's overrides, in their order.
std::vector<int> overrideCodes(const OdDbObject* pObject)
{
  // The order is kept and the tests compare whole vectors, so an extra code, a missing one and a
  // changed order each make a comparison fail.
  std::vector<int> codes;
  for (const OdDbDimStyleOverride& o : oddbGetDimStyleOverrides(pObject))
    codes.push_back(o.groupCode);
  return codes;
}

TEST_F(DimStyleCopiesTest, OnlyTheVariablesThatDifferAreWrittenWithoutTolerance)
{
  // Each row changes at most one drawing variable and names the group codes that may appear then.
  // DIMDLE moves by 1e-12, far below what four decimals show, and must still be written as 46:
  // values are compared exactly, not as texts.
  const struct
  {
    const char* name;
    std::function<void(OdDbDatabase*)> change;
    std::vector<int> written;
  } rows[] = {
    {"nothing differs", [](OdDbDatabase*) {}, {}},
    {"only DIMDSEP", [](OdDbDatabase* db) { db->setDIMDSEP(db->getDIMDSEP() == ',' ? '.' : ','); }, {278}},
    {"only DIMSOXD", [](OdDbDatabase* db) { db->setDIMSOXD(!db->getDIMSOXD()); }, {175}},
    {"DIMDLE by 1e-12", [](OdDbDatabase* db) { db->setDIMDLE(db->getDIMDLE() + 1e-12); }, {46}},
  };
  for (const auto& row : rows)
  {
    // A new drawing for each row, so that a change made by one row cannot appear as a difference
    // in the next.
    OdDbDatabasePtr fresh = newDatabase();
    OdSmartPtr<OdDbAlignedDimension> dim = OdDbAlignedDimension::createObject();
    dim->setDatabaseDefaults(fresh);
    dim->setDimensionStyle(fresh->getDIMSTYLE());
    OdDbBlockTableRecordPtr freshSpace = fresh->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    freshSpace->appendOdDbEntity(dim);
    // The change is made after the dimension has its style, so the drawing's variable and the
    // style part ways at this point.
    row.change(fresh);
    ASSERT_TRUE(copyDifferentDimVars(fresh, dim)) << row.name;
    EXPECT_EQ(overrideCodes(dim), row.written) << row.name;
    // A second copy onto a dimension that already has the override must give the same list:
    // nothing is added twice and nothing is dropped.
    ASSERT_TRUE(applyDbDimVarsToDimension(fresh, dim));
    EXPECT_EQ(overrideCodes(dim), row.written) << "the apply command's name is the same copy: " << row.name;
  }
  OdDbDatabasePtr pDb = newDatabase();
  OdSmartPtr<OdDbAlignedDimension> dim = OdDbAlignedDimension::createObject();
  EXPECT_FALSE(copyDifferentDimVars(nullptr, dim));
  EXPECT_FALSE(copyDifferentDimVars(pDb, nullptr));
}

// Unlike the copy of differences, copyDimVars also writes values equal to the style's. It accepts
// a drawing or a style as source and a dimension, a style or a drawing as target, and the test
// goes through several of these pairs.
TEST_F(DimStyleCopiesTest, EveryVariableOfADrawingOrAStyleBecomesAnOverride)
{
  OdDbDatabasePtr pDb = newDatabase(), pOther = newDatabase();
  const OdDbObjectId fontId = newTextStyle(pDb, OD_T("Labels"));
  // The same name in the other drawing but a different id, which lets the test tell a lookup by
  // name from a copied id.
  const OdDbObjectId otherFont = newTextStyle(pOther, OD_T("Labels"));
  const OdDbObjectId styleId = newStyle(pDb, OD_T("Kerb"));
  {
    OdSmartPtr<OdDbDimStyleTableRecord> style = styleId.safeOpenObject(OdDb::kForWrite);
    style->setDimtxsty(fontId);
    style->setDimasz(4.5);
    // Set so that the later check has something to miss: were DIMTALN copied, the target dimension
    // would read true.
    style->setDimtaln(true);
  }
  OdSmartPtr<OdDbAlignedDimension> here = OdDbAlignedDimension::createObject(),
                                   there = OdDbAlignedDimension::createObject();
  here->setDatabaseDefaults(pDb);
  there->setDatabaseDefaults(pOther);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr otherSpace = pOther->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  // The id outlives the pointer and is used to open this dimension again for read.
  const OdDbObjectId hereId = space->appendOdDbEntity(here);
  otherSpace->appendOdDbEntity(there);

  // From the drawing: all of them, also those that do not differ.
  ASSERT_TRUE(copyDimVars(pDb, here.get()));
  // Nothing was changed in the drawing, so a copy of differences would write no codes here; 70 or
  // more show that equal values are written too.
  EXPECT_GE(overrideCodes(here).size(), 70u);
  EXPECT_TRUE(here->xData(OD_T("ACAD_DSTYLE_DIMTALN")).isNull()) << "DIMTALN is not copied";
  // The cast picks the overload, as a bare nullptr would fit more than one pointer type.
  EXPECT_FALSE(copyDimVars(static_cast<OdDbDatabase*>(nullptr), here.get()));

  // From a style of another drawing: the text style of the same name there.
  {
    OdSmartPtr<OdDbDimStyleTableRecord> style = styleId.safeOpenObject();
    ASSERT_TRUE(copyDimVars(style.get(), there.get()));
  }
  // The style refers to Labels in pDb, and the dimension in pOther must refer to Labels there.
  EXPECT_EQ(there->dimtxsty(), otherFont) << "the record of that name, not a clone";
  EXPECT_DOUBLE_EQ(there->dimasz(), 4.5);
  EXPECT_FALSE(there->dimtaln()) << "DIMTALN is not copied";

  // A dimension open for read is opened for write for a style's values.
  here.release();
  {
    OdSmartPtr<OdDbDimStyleTableRecord> style = styleId.safeOpenObject();
    OdDbDimensionPtr readOnly = hereId.safeOpenObject();
    ASSERT_TRUE(copyDimVars(style.get(), readOnly.get()));
    EXPECT_DOUBLE_EQ(readOnly->dimasz(), 4.5);
    // Style and dimension share a drawing here, so the font id is kept as it is.
    EXPECT_EQ(readOnly->dimtxsty(), fontId);
    EXPECT_FALSE(copyDimVars(style.get(), static_cast<OdDbDimension*>(nullptr)));
  }
  // The other holders under the same name.
  OdSmartPtr<OdDbDimStyleTableRecord> style = styleId.safeOpenObject();
  EXPECT_FALSE(copyDimVars(style.get(), style.get())) << "the same record";
  ASSERT_TRUE(copyDimVars(style.get(), pDb.get()));
  EXPECT_DOUBLE_EQ(pDb->getDIMASZ(), 4.5);
  // Moves the drawing away from the 4.5 just copied in, so that 2.0 in the other drawing can only
  // have come from the last copy.
  pDb->setDIMASZ(2.0);
  ASSERT_TRUE(copyDimVars(pDb.get(), pOther.get()));
  EXPECT_DOUBLE_EQ(pOther->getDIMASZ(), 2.0);
}

// Names are looked up without regard to case, and a null id is shown as ByBlock.
TEST_F(DimStyleCopiesTest, LinetypeNames)
{
  OdDbDatabasePtr pDb = newDatabase();
  const OdDbObjectId dashedId = newLinetype(pDb, OD_T("Hedge"));
  EXPECT_EQ(pDb->getLinetypeByBlockId(), linetypeIdFromName(OD_T("byblock"), pDb));
  EXPECT_EQ(pDb->getLinetypeByLayerId(), linetypeIdFromName(OD_T("BYLAYER"), pDb));
  EXPECT_EQ(pDb->getLinetypeContinuousId(), linetypeIdFromName(OD_T("continuous"), pDb));
  EXPECT_EQ(dashedId, linetypeIdFromName(OD_T("hEDGE"), pDb));
  // An unknown name gives a null id; the lookup does not fall back to Continuous or to another
  // linetype.
  EXPECT_TRUE(linetypeIdFromName(OD_T("Fence"), pDb).isNull());
  EXPECT_TRUE(linetypeIdFromName(OD_T("Hedge"), nullptr).isNull());
  EXPECT_EQ(OdString(OD_T("ByBlock")), linetypeDisplayName(OdDbObjectId()));
  EXPECT_EQ(OdString(OD_T("Hedge")), linetypeDisplayName(dashedId));
  EXPECT_EQ(linetypeNameOf(OdDbObjectId()), linetypeDisplayName(OdDbObjectId()));
  EXPECT_EQ(linetypeNameOf(dashedId), OdString(OD_T("Hedge")));
}

// Extended data is copied as a whole or not at all. An object that has some keeps it, and source
// and target must be in the same drawing.
TEST_F(DimStyleCopiesTest, ExtendedDataGoesOnlyToAnObjectOfTheSameDrawingWithoutAny)
{
  OdDbDatabasePtr pDb = newDatabase(), pOther = newDatabase();
  // Extended data can be attached only under a registered application name, so both names are
  // registered in both drawings before setXData is used.
  for (OdDbDatabase* db : {pDb.get(), pOther.get()})
  {
    db->newRegApp(OD_T("KVN"));
    db->newRegApp(OD_T("PLAN"));
  }
  // Builds the smallest chain with content: group 1001 holds the application name and opens its
  // section, group 1000 holds one string.
  const auto tagged = [](const OdChar* app, const OdChar* text) {
    OdResBufPtr rb = OdResBuf::newRb(1001, app);
    rb->setNext(OdResBuf::newRb(1000, text));
    return rb;
  };
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr otherSpace = pOther->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const auto add = [&](OdDbDatabase* db) {
    OdSmartPtr<OdDbAlignedDimension> dim = OdDbAlignedDimension::createObject();
    dim->setDatabaseDefaults(db);
    (db == pDb.get() ? space : otherSpace)->appendOdDbEntity(dim);
    return dim;
  };
  // Asks for the extended data without an application name, which gives the sections of all
  // applications in one chain. For the source this makes KVN, kerb, PLAN, entrance, hence the 4
  // expected below.
  const auto texts = [](const OdDbObject* p) {
    std::vector<std::string> out;
    for (OdResBufPtr rb = p->xData(); !rb.isNull(); rb = rb->next())
      out.push_back(rb->valueText().toUtf8());
    return out;
  };
  OdSmartPtr<OdDbAlignedDimension> from = add(pDb), to = add(pDb), full = add(pDb), bare = add(pDb),
                                   elsewhere = add(pOther), empty = add(pDb), other = add(pDb);
  from->setXData(tagged(OD_T("KVN"), OD_T("kerb")));
  // setXData replaces the section of the application it names, so the KVN data from the line
  // before stays.
  from->setXData(tagged(OD_T("PLAN"), OD_T("entrance")));
  full->setXData(tagged(OD_T("PLAN"), OD_T("own")));

  // Every application's data, as a copy of its own.
  ASSERT_TRUE(copyXDataIfNone(from, to));
  EXPECT_EQ(texts(to), texts(from));
  EXPECT_EQ(texts(to).size(), 4u);
  // Changes the copy after the fact: if both objects shared one chain, the source would now read
  // "changed".
  to->setXData(tagged(OD_T("KVN"), OD_T("changed")));
  EXPECT_EQ(texts(from)[1], "kerb") << "the source keeps its own chain";

  // The bare source appears twice with different answers. Across drawings it is refused; within
  // one drawing the result is true although nothing is there to copy, so true means the copy was
  // allowed, not that data arrived.
  const struct
  {
    const char* name;
    const OdDbObject* from;
    OdDbObject* to;
    bool copied;
    std::vector<std::string> after;
  } rows[] = {
    {"into an object with extended data", from, full, false, {"PLAN", "own"}},
    {"from an object without any", bare, elsewhere, false, {}},
    {"across drawings", from, elsewhere, false, {}},
    {"from an object without any, same drawing", bare, empty, true, {}},
    {"no source", nullptr, other, false, {}},
  };
  for (const auto& row : rows)
  {
    EXPECT_EQ(copyXData(row.from, row.to), row.copied) << row.name;
    // Checked for refused rows as well, since a refusal must leave the target's data as it was.
    EXPECT_EQ(texts(row.to), row.after) << row.name;
  }
  EXPECT_FALSE(copyXDataIfNone(from, nullptr));
  // An object not yet in a drawing takes nothing.
  OdSmartPtr<OdDbAlignedDimension> loose = OdDbAlignedDimension::createObject();
  EXPECT_FALSE(copyXDataIfNone(from, loose));
  EXPECT_FALSE(copyXDataIfNone(loose, to));
}

// The number is the width in hundredths of a millimetre, so "0.25 MM" gives 25 and "2.11 mm" gives
// 211. ByLayer is -1 and ByBlock -2, in any case of letters. A text without its unit, such as
// "0.25", is not read as a width and gives -3.
TEST(DimStyleLineweights, TextsReadAsTheTableGivesThem)
{
  const struct
  {
    const OdChar* text;
    int weight;
  } cases[] = {{OD_T("0.00 mm"), 0},  {OD_T("0.05 mm"), 5},   {OD_T("0.25 MM"), 25}, {OD_T("1.06 mm"), 106},
               {OD_T("2.00 mm"), 200}, {OD_T("bylayer"), -1}, {OD_T("ByBlock"), -2}, {OD_T("2.11 mm"), 211},
               {OD_T("0.25"), -3},     {OD_T(""), -3}};
  for (const auto& c : cases)
  {
    EXPECT_EQ(c.weight, int(lineweightFromText(c.text))) << OdString(c.text).toQString().toStdString();
    // The two spellings of the function are held to the same table, so they cannot drift apart
    // unnoticed.
    EXPECT_EQ(c.weight, int(lineWeightFromText(c.text)));
  }
  EXPECT_EQ(int(lineWeightFromText(OD_T("1.00 MM"))), 100);
}

} // namespace
