// Blocks nested deep and wide: their extents are measured once per block
// definition, and a reference draws at most a budget of the entities of the
// blocks inside it. Without that, these drawings take time exponential in
// their depth: the test program's time limit fails them.
#include "OdDbEntityTestFixture.h"
#include "OdDbBlockReference.h"
#include "OdDbLine.h"
#include "OdGeMatrix3d.h"
#include "OdGiRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
const double kPi = 3.14159265358979323846;

class NestedBlockTest : public EntityDbTest
{
protected:
  // Blocks prefix0 ... prefixN (N = levels): each inserts the next `copies` times side
  // by side along x, each copy one width of the next further (or `step`
  // further: copies that overlap); the last holds a line from (0,0) to
  // (1,0), or nothing. The blocks from the top.
  std::vector<OdDbObjectId> nestedBlocks(int levels, int copies, bool lineAtBottom, const OdString& prefix = L"N",
                                         double step = 0.0)
  {
    std::vector<OdDbObjectId> blocks(size_t(levels) + 1);
    OdDbBlockTableRecordPtr pBottom = addBlock(prefix + OdString().format(L"%d", levels));
    if (lineAtBottom)
    {
      OdDbLinePtr pLine = OdDbLine::createObject();
      pLine->setEndPoint(OdGePoint3d(1, 0, 0));
      pBottom->appendOdDbEntity(pLine);
    }
    blocks[size_t(levels)] = pBottom->objectId();
    double width = 1.0;
    for (int level = levels - 1; level >= 0; --level)
    {
      OdDbBlockTableRecordPtr pBlock = addBlock(prefix + OdString().format(L"%d", level));
      for (int k = 0; k < copies; ++k)
        pBlock->appendOdDbEntity(reference(blocks[size_t(level) + 1], OdGePoint3d(k * (step > 0.0 ? step : width), 0, 0)));
      width *= copies;
      blocks[size_t(level)] = pBlock->objectId();
    }
    return blocks;
  }

  static OdDbBlockReferencePtr reference(const OdDbObjectId& blockId, const OdGePoint3d& at, double rotation = 0.0)
  {
    OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
    pRef->setBlockTableRecord(blockId);
    pRef->setPosition(at);
    pRef->setRotation(rotation);
    return pRef;
  }

  // A reference in model space.
  OdDbObjectId insert(const OdDbObjectId& blockId, double rotation = 0.0)
  {
    return append(reference(blockId, OdGePoint3d::kOrigin, rotation));
  }

  static OdResult extentsOf(const OdDbObjectId& id, OdGeExtents3d& extents)
  {
    OdDbEntityPtr pEnt = id.safeOpenObject();
    return pEnt->getGeomExtents(extents);
  }

  const std::vector<std::string>& warnings() const { return m_runtime->services().warnings; }
};

void expectBox(const OdGeExtents3d& box, const OdGePoint3d& low, const OdGePoint3d& high)
{
  const double tol = 1e-9 * std::max(1.0, high.asVector().length());
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(box.minPoint()[i], low[i], tol) << i;
    EXPECT_NEAR(box.maxPoint()[i], high[i], tol) << i;
  }
}
} // namespace

// Each block inserts the next twice over forty levels: 2^40 lines, measured
// through forty block definitions; a turned reference too.
TEST_F(NestedBlockTest, ExtentsOfBlocksDoubledOverFortyLevels)
{
  const std::vector<OdDbObjectId> blocks = nestedBlocks(40, 2, true);
  const double width = std::ldexp(1.0, 40);
  OdGeExtents3d extents;
  ASSERT_EQ(extentsOf(insert(blocks[0]), extents), eOk);
  expectBox(extents, OdGePoint3d::kOrigin, OdGePoint3d(width, 0, 0));
  ASSERT_EQ(extentsOf(insert(blocks[0], 0.25 * kPi), extents), eOk);
  expectBox(extents, OdGePoint3d::kOrigin, OdGePoint3d(width * std::sqrt(0.5), width * std::sqrt(0.5), 0));
  OdDbBlockTableRecordPtr pTop = blocks[0].safeOpenObject();
  ASSERT_EQ(pTop->getGeomExtents(extents), eOk);
  expectBox(extents, OdGePoint3d::kOrigin, OdGePoint3d(width, 0, 0));
}

// Blocks nested 8 and 20 deep, each placing the next at (1,0) scaled 1.1 and
// turned 10 degrees, the innermost holding a line of 10 (as another
// program's drawing has them), placed plainly and turned in model space:
// the extents are the line's own placed end points at every depth, not a
// box turned again at each level; without turns as before.
TEST_F(NestedBlockTest, ExtentsOfNestedTurnedBlocksAreThoseOfTheirContent)
{
  const struct
  {
    int levels;
    double turn, outerTurn;
  } cases[] = {{8, 10.0, 0.0}, {20, 10.0, 0.0}, {8, 10.0, 30.0}, {2, 45.0, 0.0}, {8, 0.0, 0.0}, {20, 0.0, 90.0}};
  int made = 0;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.levels << " levels turned " << c.turn << ", placed turned " << c.outerTurn);
    const OdString prefix = OdString().format(L"T%d_", made++);
    OdDbBlockTableRecordPtr pInner = addBlock(prefix + OdString().format(L"%d", c.levels));
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setEndPoint(OdGePoint3d(10, 0, 0));
    pInner->appendOdDbEntity(pLine);
    OdDbObjectId below = pInner->objectId();
    OdGeMatrix3d placed = OdGeMatrix3d::rotation(c.outerTurn * kPi / 180.0, OdGeVector3d::kZAxis);
    for (int level = c.levels - 1; level >= 0; --level)
    {
      OdDbBlockTableRecordPtr pBlock = addBlock(prefix + OdString().format(L"%d", level));
      OdDbBlockReferencePtr pRef = reference(below, OdGePoint3d(1, 0, 0), c.turn * kPi / 180.0);
      pRef->setScaleFactors(OdGeScale3d(1.1, 1.1, 1.1));
      pBlock->appendOdDbEntity(pRef);
      below = pBlock->objectId();
    }
    const OdGeMatrix3d step = OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)) *
                              OdGeMatrix3d::rotation(c.turn * kPi / 180.0, OdGeVector3d::kZAxis) *
                              OdGeMatrix3d::scaling(1.1);
    for (int level = 0; level < c.levels; ++level)
      placed = placed * step;
    OdGeExtents3d expected;
    expected.addPoint(placed * OdGePoint3d::kOrigin);
    expected.addPoint(placed * OdGePoint3d(10, 0, 0));
    OdGeExtents3d extents;
    ASSERT_EQ(extentsOf(insert(below, c.outerTurn * kPi / 180.0), extents), eOk);
    expectBox(extents, expected.minPoint(), expected.maxPoint());
  }
}

// Blocks of references only, ending in an empty block or deeper than a walk
// goes: no extents, found at once for every block's reference (as the view
// measures every entity of every block when a drawing opens).
TEST_F(NestedBlockTest, ChainsOfReferencesWithoutExtentsEnd)
{
  struct Case
  {
    const char* name;
    const wchar_t* prefix;
    int levels;
    bool lineAtBottom;
  };
  const Case cases[] = {{"forty levels down to an empty block", L"Empty", 40, false},
                        {"a chain of 100,000 down to a line", L"Chain", 100000, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::vector<OdDbObjectId> blocks = nestedBlocks(c.levels, 1, c.lineAtBottom, c.prefix);
    OdGeExtents3d extents;
    EXPECT_NE(extentsOf(insert(blocks[0]), extents), eOk);
    for (size_t level = 0; level + 1 < blocks.size(); ++level)
    {
      OdDbBlockTableRecordPtr pBlock = blocks[level].safeOpenObject();
      OdDbObjectIteratorPtr it = pBlock->newIterator();
      ASSERT_FALSE(it->done());
      OdDbEntityPtr pRef = it->entity();
      const OdResult res = pRef->getGeomExtents(extents);
      // The last reference stands right above the line, if there is one.
      if (level + 2 == blocks.size())
      {
        ASSERT_EQ(res == eOk, c.lineAtBottom);
        if (c.lineAtBottom)
          expectBox(extents, OdGePoint3d::kOrigin, OdGePoint3d(1, 0, 0));
      }
    }
  }
}

// What is measured follows the drawing's changes, and their undo.
TEST_F(NestedBlockTest, MeasuredBlocksFollowChanges)
{
  const std::vector<OdDbObjectId> blocks = nestedBlocks(3, 2, true);
  const OdDbObjectId ref = insert(blocks[0]);
  OdGeExtents3d extents;
  ASSERT_EQ(extentsOf(ref, extents), eOk);
  expectBox(extents, OdGePoint3d::kOrigin, OdGePoint3d(8, 0, 0));

  OdDbBlockTableRecordPtr pBottom = blocks[3].safeOpenObject();
  const OdDbObjectId line = pBottom->newIterator()->objectId();
  pBottom.release();
  m_pDb->startUndoRecord();
  {
    OdDbLinePtr pLine = line.safeOpenObject(OdDb::kForWrite);
    pLine->setEndPoint(OdGePoint3d(2, 1, 0));
  }
  // The bottom block spans 2, its copies stand 1, 2 and 4 apart: 4 + 2 + 1 + 2.
  ASSERT_EQ(extentsOf(ref, extents), eOk);
  expectBox(extents, OdGePoint3d::kOrigin, OdGePoint3d(9, 1, 0));
  m_pDb->undo();
  ASSERT_EQ(extentsOf(ref, extents), eOk);
  expectBox(extents, OdGePoint3d::kOrigin, OdGePoint3d(8, 0, 0));
  // A new entity in a block inside.
  {
    OdDbBlockTableRecordPtr pMiddle = blocks[2].safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setStartPoint(OdGePoint3d(0, -3, 0));
    pMiddle->appendOdDbEntity(pLine);
  }
  ASSERT_EQ(extentsOf(ref, extents), eOk);
  expectBox(extents, OdGePoint3d(0, -3, 0), OdGePoint3d(8, 0, 0));
}

// A reference whose blocks would draw 2^40 lines draws up to the budget and
// says so once; a small nest draws whole, without a word.
TEST_F(NestedBlockTest, DrawingStopsAtTheBudgetOfNestedEntities)
{
  const std::vector<OdDbObjectId> small = nestedBlocks(3, 2, true);
  OdDbEntityPtr pSmall = insert(small[0]).safeOpenObject();
  EXPECT_EQ(odgiRecordDrawable(pSmall.get(), nullptr).records().size(), 8u);
  EXPECT_TRUE(warnings().empty());

  const std::vector<OdDbObjectId> deep = nestedBlocks(40, 2, true, L"Deep");
  OdDbEntityPtr pDeep = insert(deep[0]).safeOpenObject();
  const size_t drawn = odgiRecordDrawable(pDeep.get(), nullptr).records().size();
  EXPECT_GT(drawn, 0u);
  EXPECT_LE(drawn, size_t(OdDbNestedDrawBudget::kMaxNestedDrawn));
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_NE(warnings()[0].find("\"Deep0\" is drawn in part"), std::string::npos) << warnings()[0];
  odgiRecordDrawable(pDeep.get(), nullptr);
  EXPECT_EQ(warnings().size(), 1u) << "told once";
}

// The same nest written as DXF and read again (as a file of a few kilobytes
// from outside comes): it opens, measures and draws within the bounds.
TEST_F(NestedBlockTest, ADoubledNestReadFromDxfOpensMeasuredAndDrawnInPart)
{
  const std::vector<OdDbObjectId> blocks = nestedBlocks(40, 2, true, L"Twice");
  insert(blocks[0]);
  const OdString path((testing::TempDir() + "nested-blocks.dxf").c_str());
  m_pDb->writeFile(path, OdDb::kDxf);
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
  ASSERT_FALSE(pRead.isNull());
  OdDbBlockTableRecordPtr pSpace = pRead->getModelSpaceId().safeOpenObject();
  OdGeExtents3d extents;
  ASSERT_EQ(pSpace->getGeomExtents(extents), eOk);
  expectBox(extents, OdGePoint3d::kOrigin, OdGePoint3d(std::ldexp(1.0, 40), 0, 0));
  OdDbEntityPtr pRef = pSpace->newIterator()->entity();
  ASSERT_FALSE(pRef.isNull());
  EXPECT_LE(odgiRecordDrawable(pRef.get(), nullptr).records().size(), size_t(OdDbNestedDrawBudget::kMaxNestedDrawn));
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_NE(warnings()[0].find("\"Twice0\" is drawn in part"), std::string::npos) << warnings()[0];
}

// Blocks that each insert the next twice, one unit apart, over forty levels
// (as a file of a few kilobytes from outside comes): 2^40 copies of the line
// at 41 places. Each block placed again where it was drawn, with the same
// traits, draws nothing new: the reference draws each place once, whole,
// without a word; placed with other traits it draws again; another
// reference, or another draw, places its blocks anew.
TEST_F(NestedBlockTest, ABlockPlacedAgainWhereItWasDrawnDrawsOnce)
{
  const std::vector<OdDbObjectId> blocks = nestedBlocks(40, 2, true, L"Over", 1.0);
  OdDbEntityPtr pRef = insert(blocks[0]).safeOpenObject();
  const auto startsOf = [](const OdGiRecordedGeometry& rec) {
    std::vector<double> starts;
    for (const OdGiRecord& r : rec.records())
      starts.push_back(r.points[0].x);
    std::sort(starts.begin(), starts.end());
    return starts;
  };
  std::vector<double> places;
  for (int i = 0; i <= 40; ++i)
    places.push_back(i);
  EXPECT_EQ(startsOf(odgiRecordDrawable(pRef.get(), nullptr)), places);
  EXPECT_EQ(startsOf(odgiRecordDrawable(pRef.get(), nullptr)), places) << "drawn again";
  EXPECT_TRUE(warnings().empty()) << warnings()[0];
  {
    OdGiRecorder recorder;
    OdDbEntityPtr pSecond = insert(blocks[0]).safeOpenObject();
    recorder.record(pRef.get());
    recorder.record(pSecond.get());
    EXPECT_EQ(recorder.takeRecording().records().size(), 2 * places.size()) << "two references";
  }

  // A ByBlock line placed at one place by references red, green, red: by
  // themselves, or each through a ByBlock reference of a block between.
  OdDbBlockTableRecordPtr pLineBlock = addBlock(L"ByBlockLine");
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setEndPoint(OdGePoint3d(1, 0, 0));
  pLine->setColorIndex(0);
  pLineBlock->appendOdDbEntity(pLine);
  OdDbBlockTableRecordPtr pBetween = addBlock(L"Between");
  OdDbBlockReferencePtr pByBlock = reference(pLineBlock->objectId(), OdGePoint3d::kOrigin);
  pByBlock->setColorIndex(0);
  pBetween->appendOdDbEntity(pByBlock);
  for (const OdDbObjectId& placed : {pLineBlock->objectId(), pBetween->objectId()})
  {
    SCOPED_TRACE(placed == pLineBlock->objectId() ? "placed directly" : "placed through a ByBlock reference");
    OdDbBlockTableRecordPtr pColours = addBlock(placed == pLineBlock->objectId() ? L"Colours" : L"ColoursBetween");
    for (OdUInt16 colour : {1, 3, 1})
    {
      OdDbBlockReferencePtr pColoured = reference(placed, OdGePoint3d::kOrigin);
      pColoured->setColorIndex(colour);
      pColours->appendOdDbEntity(pColoured);
    }
    OdDbEntityPtr pColoursRef = insert(pColours->objectId()).safeOpenObject();
    const OdGiRecordedGeometry coloured = odgiRecordDrawable(pColoursRef.get(), nullptr);
    // The line shows the colour of the first reference around it that is not ByBlock.
    std::vector<OdUInt16> colours;
    for (const OdGiRecord& r : coloured.records())
    {
      OdUInt16 colour = 0;
      for (OdInt32 d = r.drawableIndex; d >= 0 && colour == 0; d = coloured.drawables().parent(size_t(d)))
      {
        OdDbEntityPtr pDrawnIn = OdDbObjectId(coloured.drawables().id(size_t(d))).safeOpenObject();
        colour = pDrawnIn->colorIndex();
      }
      colours.push_back(colour);
    }
    EXPECT_EQ(colours, (std::vector<OdUInt16>{1, 3}));
  }
}
