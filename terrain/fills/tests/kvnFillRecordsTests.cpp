// The item and placement records, their defaults and units, the dictionary
// form with its imports, and the block an item names.
#include "kvnFillTestFixture.h"
#include "kvnFillRecords.h"
#include "kvnRecordingFiler.h"
#include "kvnSourceObjectPath.h"

#include <QTemporaryDir>

#include <cmath>

namespace {

// A quarter turn in radians. Its cosine comes out near 6e-17 rather than zero, so a matrix built
// from it has to be compared with a tolerance.
constexpr double kHalfPi = 1.57079632679489661923;

} // namespace

// Writes an item to a filer, rewinds it and reads it into a default item, so operator== shows
// whether a field was lost on the way.
TEST_F(FillTest, AnItemKeepsEveryFieldAndALaterVersionIsRefused)
{
  FillItem a = item("Oak", kOrientRandom, 0.25);
  a.distance = 3.5;
  a.density = 0.7;
  a.distanceMode = kDistanceDensity;
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  a.dwgOut(f);
  f->rewind();
  FillItem b;
  ASSERT_EQ(b.dwgIn(f), eOk);
  EXPECT_EQ(a, b);

  // Orientation and mode are filed in a byte.
  a.orientation = 200;
  // A fresh filer leaves nothing of the first record in front of this one, and b is read over, so
  // its earlier values must be replaced.
  f = filer();
  a.dwgOut(f);
  f->rewind();
  ASSERT_EQ(b.dwgIn(f), eOk);
  // The byte comes back signed: 200 is read as 200 - 256 = -56, which is why the expected value is
  // cast.
  EXPECT_EQ(b.orientation, OdInt8(200));

  // A hand-written record that starts with version 2. The read must fail without touching the name
  // the item already has.
  f = filer();
  f->wrInt32(2);
  f->wrDouble(1.0);
  f->rewind();
  FillItem c = item("Kept");
  EXPECT_NE(c.dwgIn(f), eOk);
  EXPECT_EQ(c.name, OdString("Kept"));
}

TEST_F(FillTest, APlacementIsFiledColumnByColumnAndReadAtItsLevel)
{
  FillPlacement p;
  p.itemIndex = 3;
  p.blockRecordId = m_pDb->getModelSpaceId();
  // The product applies the rotation first and the translation second, so the offset (10, 20, 3)
  // itself is not turned.
  p.transform = OdGeMatrix3d::translation(OdGeVector3d(10, 20, 3)) *
                OdGeMatrix3d::rotation(kHalfPi, OdGeVector3d::kZAxis, OdGePoint3d::kOrigin);
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  p.dwgOut(f);
  // A marker behind the record: reading 77 afterwards proves that dwgIn consumed exactly the
  // record, neither less nor more.
  f->wrInt32(77);
  f->rewind();
  EXPECT_EQ(f->rdInt32(), 3);
  // The first pointer is the block reference's, left null in this placement; it is read only to
  // reach the block record's id behind it.
  f->rdSoftPointerId();
  EXPECT_EQ(f->rdSoftPointerId(), p.blockRecordId);
  // Four values for each column: X turns to (0, 1, 0), Y to (-1, 0, 0), Z stays, and the last
  // column holds the translation. A row-wise record would put 10 at index 3 instead of 12.
  const double expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 3, 1};
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(f->rdDouble(), expected[i], 1e-12) << i;
  f->rewind();
  FillPlacement full;
  full.dwgIn(f, 6);
  EXPECT_EQ(full.itemIndex, 3);
  EXPECT_EQ(full.blockRecordId, p.blockRecordId);
  EXPECT_TRUE(full.transform.isEqualTo(p.transform));
  EXPECT_EQ(f->rdInt32(), 77);

  // Level 5: the record ends after the reference's handle.
  f = filer();
  f->wrInt32(4);
  f->wrSoftPointerId(OdDbObjectId());
  f->wrInt32(78);
  f->rewind();
  FillPlacement old;
  // Block and transform are preset so that the checks below show the read clearing them to null
  // and identity, instead of leaving what a reused placement held.
  old.blockRecordId = p.blockRecordId;
  old.transform = p.transform;
  old.dwgIn(f, 5);
  EXPECT_EQ(old.itemIndex, 4);
  EXPECT_TRUE(old.blockRecordId.isNull());
  EXPECT_TRUE(old.transform.isEqualTo(OdGeMatrix3d::kIdentity));
  EXPECT_EQ(f->rdInt32(), 78);
}

TEST_F(FillTest, ItemDefaultsAndConversionFollowTheDrawingUnit)
{
  struct Case { const char* name; OdDb::UnitsValue units; double distance; double density; };
  // The defaults are 10 m and 0.2 per square metre. Lengths scale by the unit and densities by the
  // inverse square: in millimetres 10 * 1000 = 10000 and 0.2 / 1000000 = 2e-7.
  const Case cases[] = {
    {"metres", OdDb::kUnitsMeters, 10.0, 0.2},
    {"millimetres", OdDb::kUnitsMillimeters, 10000.0, 2e-7},
    {"feet", OdDb::kUnitsFeet, 10.0 / 0.3048, 0.2 * 0.3048 * 0.3048},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_pDb->setINSUNITS(c.units);
    FillItem it = item("Oak", kOrientLeft, 0.5);
    resetFillItem(it, m_pDb);
    // The tolerance is relative, because a fixed 1e-6 would accept even zero for the millimetre
    // density of 2e-7.
    EXPECT_NEAR(it.distance, c.distance, 1e-6 * c.distance);
    EXPECT_NEAR(it.density, c.density, 1e-6 * c.density);
    EXPECT_TRUE(it.name.isEmpty());
    EXPECT_EQ(it.orientation, kOrientFront);
  }
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  kvnFieldEntityUnitTransform units;
  // Converts from metres to the drawing's unit, now millimetres: distance 2 becomes 2000 and
  // density 3 becomes 3 / 1000000 = 3e-6. Angle and orientation carry no length and must stay.
  units.initConvertFrom(m_pDb, OdDb::kUnitsMeters);
  FillItem it = item("Oak", kOrientLeft, 0.5);
  it.distance = 2.0;
  it.density = 3.0;
  it.convertUnits(units);
  EXPECT_NEAR(it.distance, 2000.0, 1e-9);
  EXPECT_NEAR(it.density, 3e-6, 1e-18);
  EXPECT_EQ(it.angle, 0.5);
  EXPECT_EQ(it.orientation, kOrientLeft);
}

TEST_F(FillTest, TheBlockOfAnItemIsFoundByName)
{
  const OdDbObjectId oak = addBlock("Oak");
  EXPECT_EQ(resolveFillItemBlock(item("Oak"), m_pDb), oak);
  // An unknown name and a missing drawing both give a null id, so callers have to test the result
  // before opening it.
  EXPECT_TRUE(resolveFillItemBlock(item("Birch"), m_pDb).isNull());
  EXPECT_TRUE(resolveFillItemBlock(item("Oak"), nullptr).isNull());
}

TEST_F(FillTest, TheElementsListKeepsItsValueTypesAndReadsBackItsItems)
{
  const OdDbObjectId oak = addBlock("Oak");
  {
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(oak);
    ASSERT_TRUE(setSourceObjectPath(block->objectId(), QStringLiteral("Trees/Oak")));
  }
  FillItem a = item("Oak", kOrientRight, 0.1);
  a.distanceMode = kDistanceBounds;
  const QVariantList list = fillItemsToElements({a, item("Birch")}, m_pDb);
  // The list is flat, eight values to an item: a leading 7, then the seven values it announces,
  // with the name at offset 6 and the content path at offset 7. Two items make 16.
  ASSERT_EQ(list.size(), 16);
  EXPECT_EQ(list[0].type(), QVariant::Int);
  EXPECT_EQ(list[1].type(), QVariant::Double);
  EXPECT_EQ(list[4].type(), QVariant::Int);
  EXPECT_EQ(list[6].type(), QVariant::String);
  EXPECT_EQ(list[7].toString(), QStringLiteral("Trees/Oak"));
  EXPECT_EQ(list[15].toString(), QString()) << "no block, no path";

  const FillItemList back = fillItemsFromElements(list, m_pDb);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0], a);
  EXPECT_EQ(back[1].name, OdString("Birch"));

  struct Case { const char* name; QVariantList list; size_t items; };
  // Fifteen values are not whole groups of eight, so nothing is read, not even the complete first
  // group.
  QVariantList wrongLength = list.mid(0, 15);
  QVariantList secondWithout7 = list;
  // Index 8 is the leading value of the second group. Reading stops there and keeps the first
  // item, whereas an unnamed item is only skipped and Birch behind it is still read.
  secondWithout7[8] = 6;
  QVariantList unnamedFirst = list;
  unnamedFirst[6] = QString();
  const Case cases[] = {
    {"15 values", wrongLength, 0},
    {"second group starts with 6", secondWithout7, 1},
    {"an item without a name is dropped", unnamedFirst, 1},
    {"empty", QVariantList(), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fillItemsFromElements(c.list, m_pDb).size(), c.items) << c.name;
}

TEST(FillContentPaths, OnlyPathsInsideTheLibraryAreAccepted)
{
  QTemporaryDir library;
  ASSERT_TRUE(QDir(library.path()).mkpath(QStringLiteral("Trees/Oak")));
  QTemporaryDir outside;
  // The link lies inside the library but leads out of it, so checking the text of the path is not
  // enough; its target has to be resolved.
  ASSERT_TRUE(QFile::link(outside.path(), library.path() + QStringLiteral("/Escape")));
  struct Case { const char* path; bool accepted; };
  // A ".." is refused even where it would end inside the library, while "." is accepted. A refusal
  // is an empty result, which a path that does not exist gives too.
  const Case cases[] = {
    {"Trees/Oak", true},
    {"Trees/./Oak", true},
    {"Trees/../Trees/Oak", false},
    {"../x", false},
    {"/etc", false},
    {"/Trees/Oak", false},
    {"C:/Trees", false},
    {"Trees\\Oak", false},
    {"Escape", false},
    {"Missing/Thing", false},
    {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!confinedContentPath(library.path(), QString::fromLatin1(c.path)).isEmpty(), c.accepted) << c.path;
}

TEST_F(FillTest, ARefusedContentPathKeepsTheItemAndSaysSo)
{
  QVariantList list;
  list << 7 << 1.0 << 0.0 << 0.2 << 0 << 0 << QStringLiteral("Oak") << QStringLiteral("../../etc");
  // The history size is taken before the call, so the growth checked at the end comes from this
  // read.
  const int before = m_console->history().size();
  const FillItemList items = fillItemsFromElements(list, m_pDb);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, OdString("Oak"));
  EXPECT_TRUE(historyHas(QStringLiteral("\"Oak\""))) << "one line names the item";
  EXPECT_GT(m_console->history().size(), before);
}

TEST_F(FillTest, CopiesOfAFillWithoutOwnerGoToTheSpaceBeingDrawnIn)
{
  const OdDbObjectId model = m_pDb->getModelSpaceId();
  const OdDbObjectId paper = m_pDb->getPaperSpaceId();
  // In a layout, viewport 1 is paper space itself and higher numbers look into the model. The last
  // row would give paper without an owner, so it shows that the owner decides first.
  const struct {
    bool layout;
    OdInt16 viewport;
    bool owned;
    OdDbObjectId expected;
  } cases[] = {
    {false, 2, false, model},
    {true, 1, false, paper},
    {true, 2, false, model},  // a model viewport of the layout is active
    {true, 1, true, model},   // an owned fill keeps its copies by it
  };
  for (const auto& c : cases) {
    m_pDb->setCurrentLayout(c.layout ? paper : model);
    if (c.layout)
      m_pDb->setCVPORT(c.viewport);
    EXPECT_EQ(fillTargetSpace(m_pDb, c.owned ? model : OdDbObjectId()), c.expected)
      << c.layout << " " << c.viewport << " " << c.owned;
  }
  EXPECT_TRUE(fillTargetSpace(nullptr, OdDbObjectId()).isNull());
}

TEST_F(FillTest, ACopyTakingAnotherBlockStandsWhereItsPlacementSaysWhateverTheBlocksOrigins)
{
  // The second block's origin lies away from the first's: a copy moved to it keeps its placement;
  // a copy moved by hand is put where its placement says, even when the placement is the same.
  const OdDbObjectId oak = addBlock("Oak");
  const OdDbObjectId elm = addBlock("Elm");
  // A reference's position is where the block's origin lands: with the first placement Elm stands
  // at (10 + 5, 20 - 2, 0 + 1) = (15, 18, 1), while Oak stands at (10, 20, 0).
  OdDbBlockTableRecordPtr(elm.safeOpenObject(OdDb::kForWrite))->setOrigin(OdGePoint3d(5.0, -2.0, 1.0));
  const OdGeMatrix3d first = OdGeMatrix3d::translation(OdGeVector3d(10.0, 20.0, 0.0));
  // The turn is applied after the move, so it also swings the copy about the drawing's origin.
  const OdGeMatrix3d second = OdGeMatrix3d::rotation(0.5, OdGeVector3d::kZAxis) * first;
  const struct {
    const char* name;
    OdDbObjectId from, to;
    OdGeMatrix3d then;
    bool byHand;
  } cases[] = {
    {"to a block of another origin, same place", oak, elm, first, false},
    {"to a block of another origin, moved", oak, elm, second, false},
    {"back to the block at the origin, moved", elm, oak, second, false},
    {"the same block, moved", elm, elm, second, false},
    {"the same block and place, the copy moved by hand", elm, elm, first, true},
    {"to a block of another origin, same place, the copy moved by hand", oak, elm, first, true},
  };
  for (const auto& c : cases) {
    FillPlacementList placements;
    FillPlacedCounts counts;
    FillPlacement wanted;
    wanted.blockRecordId = c.from;
    wanted.transform = first;
    // Starting from an empty list, this call creates the copy; the second call gets the same list
    // back and has to change that copy instead of making another.
    reconcileFillPlacements(placements, {wanted}, m_pDb.get(), m_pDb->getModelSpaceId(), counts);
    ASSERT_EQ(placements.size(), 1u) << c.name;
    const OdDbObjectId copy = placements[0].blockReferenceId;
    // Only the reference moves here; the stored placement still says first. Where block and place
    // are also unchanged, comparing placements alone would find nothing to do. The temporary
    // pointer closes the reference before the next call.
    if (c.byHand)
      OdDbBlockReferencePtr(copy.safeOpenObject(OdDb::kForWrite))->setBlockTransform(second);
    wanted.blockRecordId = c.to;
    wanted.transform = c.then;
    reconcileFillPlacements(placements, {wanted}, m_pDb.get(), m_pDb->getModelSpaceId(), counts);
    ASSERT_EQ(placements.size(), 1u) << c.name;
    EXPECT_EQ(placements[0].blockReferenceId, copy) << c.name << ": the copy is kept";
    EXPECT_EQ(placements[0].blockRecordId, c.to) << c.name << ": the placement kept is the new one";
    EXPECT_TRUE(placements[0].transform.isEqualTo(c.then, OdGeTol(1e-12))) << c.name;
    OdDbBlockReferencePtr reference = copy.safeOpenObject();
    EXPECT_EQ(reference->blockTableRecord(), c.to) << c.name;
    EXPECT_TRUE(reference->blockTransform().isEqualTo(c.then, OdGeTol(1e-9))) << c.name;
    EXPECT_TRUE(reference->position().isEqualTo(c.then * OdDbBlockTableRecordPtr(c.to.safeOpenObject())->origin(),
                                                OdGeTol(1e-9)))
      << c.name << ": the block's origin stands at the placement";
  }
}
