// The area fill in its drawing: filing in every version, save and open,
// transform, erase and undo, rebuilds through the console and the terrain,
// copies through the service and the legend.
#include "CObjectsLegendManager.h"
#include "IkvnTerrainModellerModule.h"
#include "kvnDbAssetsSpawner.h"
#include "kvnDbVersion.h"
#include "kvnFillTestFixture.h"
#include "kvnInvalidateEntityCommand.h"

#include "OdDbDatabase.h"
#include "OdDbEditScopes.h"
#include "OdDbSelectionSet.h"
#include "OdStaticRxObject.h"
#include "OdRxClass.h"

#include <QTemporaryDir>

#include <cmath>
#include <optional>

namespace {

// Counts the openings for write of the objects it watches.
class WriteCounter : public OdDbObjectReactor
{
public:
  void openedForModify(const OdDbObject*) override { ++opens; }
  // One counter is attached to many references at once, so this is their total.
  int opens = 0;
};

// Compares all that a record should carry over. Path data is compared by its number of points and
// the material managers by their presence, not by content.
void expectSameFill(const kvnDbAreaFill* a, const kvnDbAreaFill* b)
{
  AreaFillParameters pa, pb;
  a->getParameters(pa);
  b->getParameters(pb);
  EXPECT_TRUE(pa == pb);
  FillItemList ia, ib;
  a->getItems(ia);
  b->getItems(ib);
  EXPECT_EQ(ia, ib);
  // Must stop here on a difference: the loop below uses the first list's size to index the second.
  ASSERT_EQ(a->placements().size(), b->placements().size());
  for (size_t i = 0; i < a->placements().size(); ++i)
  {
    const FillPlacement& x = a->placements()[i];
    const FillPlacement& y = b->placements()[i];
    EXPECT_EQ(x.itemIndex, y.itemIndex);
    EXPECT_EQ(x.blockReferenceId, y.blockReferenceId);
    EXPECT_EQ(x.blockRecordId, y.blockRecordId);
    EXPECT_TRUE(x.transform.isEqualTo(y.transform));
  }
  EXPECT_EQ(a->placedCountByName(), b->placedCountByName());
  EXPECT_EQ(a->pathData().points().size(), b->pathData().points().size());
  EXPECT_EQ(a->unitTransform().getLastUnit(), b->unitTransform().getLastUnit());
  EXPECT_EQ(a->applyMaterial(), b->applyMaterial());
  EXPECT_EQ(bool(a->materialManager()), bool(b->materialManager()));
  EXPECT_EQ(a->materialName(), b->materialName());
}

} // namespace

class AreaFillLifeTest : public FillTest
{
protected:
  // A fill with values that a lost field would change: two items, one of them turned and angled, a
  // row angle, and the material switched on. It hands back an id, with the fill closed, so each
  // test opens it in the mode it needs.
  OdDbObjectId furnished()
  {
    addBlock("A");
    addBlock("B");
    AreaFillParameters p = gridParams(4, 5);
    p.RowAngle = 0.3;
    const OdDbObjectId id = addAreaFill(square(20), p, {item("A", kOrientRight, 0.1), item("B")});
    kvnDbAreaFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
    fill->setApplyMaterial(true);
    return id;
  }
};

TEST_F(AreaFillLifeTest, EveryFieldComesBackThroughFileUndoAndCopyFilers)
{
  kvnDbAreaFillPtr fill = furnished().safeOpenObject();
  // With no placements the comparison of the lists would pass without testing anything.
  ASSERT_FALSE(fill->placements().empty());
  ASSERT_TRUE(bool(fill->materialManager()));
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kUndoFiler, OdDb::kCopyFiler})
  {
    SCOPED_TRACE(int(type));
    kvnDbAreaFillPtr back;
    // A fatal failure in the helper returns from the helper alone; without this wrapper the test
    // would go on with a null pointer.
    ASSERT_NO_FATAL_FAILURE(writeAndReadBack(fill.get(), back, type));
    expectSameFill(fill, back);
    EXPECT_TRUE(back->isHookAttached());
  }
}

TEST_F(AreaFillLifeTest, OldVersionsAreReadWithTheirFieldsAndTheDrawingsUnit)
{
  kvnDbAreaFillPtr fill = furnished().safeOpenObject();
  const FillPlacement first = fill->placements()[0];
  // Writes each older record by hand, field by field, in the order the reader expects. A field
  // belongs to a version and all later ones, so the `version >=` tests below show the layout
  // growing.
  for (int version = 0; version <= 6; ++version)
  {
    SCOPED_TRACE(version);
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    fill->kvnDbXSpline::dwgOutFields(f);
    f->wrInt8(1);
    // The doubles run from 1 to 11, so a reader one field off gets a wrong value; ElementsXArea is
    // the last and must be 11.
    for (int i = 0; i < 11; ++i)
      f->wrDouble(1.0 + i);
    // The version is stored negative in front of the total. Version 0 has no such number: its next
    // value is the total itself, here 42, and the sign is what tells the two apart.
    if (version > 0)
      f->wrInt16(OdInt16(-version));
    f->wrInt16(42);
    f->wrDouble(3.0);
    f->wrDouble(4.0);
    f->wrInt16(1);
    item("A").dwgOut(f);
    // One placement follows: its item index and reference and, from version 6, its block record
    // and matrix.
    f->wrInt16(1);
    f->wrInt32(first.itemIndex);
    f->wrSoftPointerId(first.blockReferenceId);
    if (version >= 6)
    {
      f->wrSoftPointerId(first.blockRecordId);
      // The column is the outer loop, so the sixteen numbers go out column by column; swapping the
      // loops would transpose the matrix.
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
          f->wrDouble(first.transform(r, c));
    }
    // One pair of name and count follows: seven copies of "A".
    f->wrInt16(1);
    f->wrString(OD_T("A"));
    f->wrInt16(7);
    if (version >= 1)
      fill->pathData().dwgOut(f);
    if (version >= 2)
    {
      // The drawing is switched to inches just while the unit block is filled, then back to
      // metres. The record's unit thus differs from the drawing's, and the last check can tell
      // which one was used.
      kvnFieldEntityUnitTransform inches;
      m_pDb->setINSUNITS(OdDb::kUnitsInches);
      inches.Reset(m_pDb);
      m_pDb->setINSUNITS(OdDb::kUnitsMeters);
      inches.dwgOutFields(f);
    }
    if (version >= 3)
      f->wrSoftPointerId(OdDbObjectId());
    if (version >= 4)
    {
      // The first flag is the material's: it is true here, so it must read as true from version 4
      // and as false before it.
      f->wrBool(true);
      f->wrBool(false);
    }
    f->rewind();
    kvnDbAreaFillPtr back = kvnDbAreaFill::createObject();
    ASSERT_EQ(back->dwgInFields(f), eOk);
    AreaFillParameters p;
    back->getParameters(p);
    EXPECT_EQ(p.PositionType, 1);
    EXPECT_EQ(p.ElementsXArea, 11.0);
    EXPECT_EQ(p.TotalElements, 42);
    EXPECT_EQ(p.ElementsDistanceAdapted, 4.0);
    ASSERT_EQ(back->placements().size(), 1u);
    EXPECT_EQ(back->placements()[0].blockReferenceId, first.blockReferenceId);
    // Records older than version 6 hold no block record id, so it comes back null.
    EXPECT_EQ(back->placements()[0].blockRecordId.isNull(), version < 6);
    EXPECT_EQ(back->placedCountByName().value(QStringLiteral("A")), 7);
    EXPECT_EQ(back->applyMaterial(), version >= 4);
    // A record without a unit block counts in the reading drawing's unit.
    EXPECT_EQ(back->unitTransform().getLastUnit(), version >= 2 ? OdDb::kUnitsInches : OdDb::kUnitsMeters);
  }
}

TEST_F(AreaFillLifeTest, BrokenRecordsAreRefusedWithTheFillUnchanged)
{
  kvnDbAreaFillPtr fill = furnished().safeOpenObject();
  // A complete record, from which the "cut short" case below takes all but the last nine bytes.
  OdSmartPtr<OdDbTaggedFiler> whole = filer();
  fill->dwgOutFields(whole);
  const OdUInt64 length = whole->length();
  // Writes a valid beginning, up to the two doubles after the total, so that each case goes wrong
  // at the field it is about.
  const auto head = [&fill](OdDbTaggedFiler* f, int version) {
    fill->kvnDbXSpline::dwgOutFields(f);
    f->wrInt8(0);
    for (int i = 0; i < 11; ++i)
      f->wrDouble(1.0);
    f->wrInt16(OdInt16(-version));
    f->wrInt16(0);
    f->wrDouble(1.0);
    f->wrDouble(1.0);
  };
  expectRefused<kvnDbAreaFill>(
    fill.get(),
    {
      {"a version above the wide one", [&](OdDbTaggedFiler* f) { head(f, 8); }},
      {"a negative item count", [&](OdDbTaggedFiler* f) { head(f, 6); f->wrInt16(-3); }},
      {"more placements than the record holds", [&](OdDbTaggedFiler* f) {
         // Announces 3000 placements and then holds a single number; the count has to be checked
         // against what is left in the record.
         head(f, 6); f->wrInt16(0); f->wrInt16(3000); f->wrInt32(0); }},
      {"an item of version 2", [&](OdDbTaggedFiler* f) { head(f, 6); f->wrInt16(1); f->wrInt32(2); }},
      {"cut short", [&](OdDbTaggedFiler* f) { f->setData(whole->data(), length - 9); }},
    },
    [](kvnDbAreaFill* target) { target->setItems({item("Kept")}, false); },
    [](const kvnDbAreaFill* target) {
      // The target held the item "Kept" before the read, so finding it afterwards shows that the
      // refused record replaced nothing.
      FillItemList items;
      target->getItems(items);
      ASSERT_EQ(items.size(), 1u);
      EXPECT_EQ(items[0].name, OdString("Kept"));
    });
}

TEST_F(AreaFillLifeTest, MoreThan32767PlacementsAreWrittenWideAndReadBackWhole)
{
  kvnDbAreaFillPtr fill = newAreaFill(square(10));
  // 40000 is more than the 32767 a 16-bit count can hold, and each index is its own position, so a
  // lost or shifted entry shows at the end of the list.
  FillPlacementList many(40000);
  for (size_t i = 0; i < many.size(); ++i)
    many[i].itemIndex = OdInt32(i);
  // Puts the list in as it is, with no blocks or references behind it; the entries exist for the
  // record alone.
  fill->setPlacementsDirect(many);
  AreaFillParameters p;
  fill->getParameters(p);
  // The total has a 16-bit place in the ordinary record too, so it must go over the limit along
  // with the list.
  p.TotalElements = 40000;
  // False leaves the layout alone; a rebuild would replace the 40000 entries.
  fill->setParameters(p, false);
  kvnDbAreaFillPtr back;
  ASSERT_NO_FATAL_FAILURE(writeAndReadBack(fill.get(), back));
  ASSERT_EQ(back->placements().size(), 40000u);
  EXPECT_EQ(back->placements().back().itemIndex, 39999);

  // Ordinary sizes keep the ordinary version.
  kvnDbAreaFillPtr small = newAreaFill(square(10));
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  small->dwgOutFields(f);
  f->rewind();
  // Reads past the base class's fields, the position type and the eleven doubles to reach the
  // version number.
  small->kvnDbXSpline::dwgInFields(f);
  f->rdInt8();
  for (int i = 0; i < 11; ++i)
    f->rdDouble();
  // The ordinary version 6, stored negative.
  EXPECT_EQ(f->rdInt16(), -6);
}

TEST_F(AreaFillLifeTest, ASavedFillOpensAsAnAreaFillWithItsCopies)
{
  const OdDbObjectId id = furnished();
  // Noted inside a block of its own, so the fill is closed again before the drawing is saved.
  size_t copies = 0;
  {
    kvnDbAreaFillPtr fill = id.safeOpenObject();
    copies = fill->placements().size();
  }
  OdDbDatabasePtr read = savedAndRead(m_pDb, "fills.dwg");
  ASSERT_FALSE(read.isNull());
  // Object ids belong to one drawing; the handle is what finds the same fill in the one read back.
  OdDbObjectPtr object = read->getOdDbObjectId(id.getHandle()).safeOpenObject();
  ASSERT_TRUE(object->isA() == kvnDbAreaFill::desc()) << object->isA()->name().toQString().toStdString();
  kvnDbAreaFillPtr fill = kvnDbAreaFill::cast(object);
  ASSERT_EQ(fill->placements().size(), copies);
  EXPECT_EQ(fill->buildCount(), 0) << "nothing is rebuilt on opening";
  // The stored ids must lead to real block references in the new drawing, not just be as many as
  // before.
  for (const FillPlacement& p : fill->placements())
    EXPECT_FALSE(OdDbBlockReference::cast(p.blockReferenceId.safeOpenObject().get()).isNull());
}

// Reading a fill's record touches its spawner only when a drawing is read:
// undo and copies leave the spawner's list as it is.
TEST_F(AreaFillLifeTest, OnlyAReadDrawingPutsTheSpawnersListRight)
{
  const OdDbObjectId id = furnished();
  OdDbObjectId spawnerId;
  {
    kvnDbAreaFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
    fill->ensureAssetsSpawner();
    spawnerId = fill->assetsSpawnerId();
  }
  ASSERT_TRUE(spawnerId.isValid());
  const OdDbObjectId other = addAreaFill(square(5), gridParams(1, 1), {item("A")});
  // Makes the spawner's list wrong on purpose: it now names a second fill that does not refer to
  // it.
  kvnDbAssetsSpawner::cast(spawnerId.safeOpenObject(OdDb::kForWrite).get())->addAssociatedEntity(other);
  for (OdDb::FilerType type : {OdDb::kUndoFiler, OdDb::kCopyFiler})
  {
    SCOPED_TRACE(int(type));
    kvnDbAreaFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
    OdSmartPtr<OdDbTaggedFiler> f = filer(type);
    fill->dwgOutFields(f);
    f->rewind();
    // The counter lives on the stack, so it has to be taken off the spawner before the end of each
    // pass.
    OdStaticRxObject<WriteCounter> counter;
    spawnerId.safeOpenObject()->addReactor(&counter);
    // The fill reads its own record back, so any write to the spawner would come from the reading
    // itself.
    ASSERT_EQ(fill->dwgInFields(f), eOk);
    kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::cast(spawnerId.safeOpenObject().get());
    spawner->removeReactor(&counter);
    EXPECT_EQ(counter.opens, 0);
    // The stray entry is still there: undo and copy filers repair nothing.
    EXPECT_EQ(spawner->associatedEntities().size(), 2);
  }
  OdDbDatabasePtr read = savedAndRead(m_pDb, "spawner.dwg");
  ASSERT_FALSE(read.isNull());
  const OdDbObjectId readFill = read->getOdDbObjectId(id.getHandle());
  // The fill is opened and let go again before the spawner is looked at, so its record has been
  // read by then.
  readFill.safeOpenObject(OdDb::kForWrite);
  kvnDbAssetsSpawnerPtr spawner =
    kvnDbAssetsSpawner::cast(read->getOdDbObjectId(spawnerId.getHandle()).safeOpenObject().get());
  ASSERT_FALSE(spawner.isNull());
  // After a real read the stray fill is gone from the list and the rightful one remains.
  EXPECT_EQ(spawner->associatedEntities(), QVector<OdDbObjectId>{readFill});
}

TEST_F(AreaFillLifeTest, AnUnchangedRebuildWritesNoCopyAndReconcilesCounts)
{
  const OdDbObjectId id = furnished();
  kvnDbAreaFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
  const FillPlacementList before = fill->placements();
  OdStaticRxObject<WriteCounter> counter;
  // Watches each reference, so a single needless write among them raises the count.
  for (const FillPlacement& p : before)
    p.blockReferenceId.safeOpenObject()->addReactor(&counter);
  fill->rebuild();
  // A layout that comes out the same must not touch its references, or each rebuild would mark
  // them all as changed.
  EXPECT_EQ(counter.opens, 0);
  ASSERT_EQ(fill->placements().size(), before.size());
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(fill->placements()[i].blockReferenceId, before[i].blockReferenceId);

  // Fewer positions: the surplus goes from the end, the rest are kept.
  AreaFillParameters p;
  fill->getParameters(p);
  // Wider rows need fewer copies. The rebuild follows at once, because setParameters is called
  // with true.
  p.RowDistance = 8;
  fill->setParameters(p, true);
  const size_t fewer = fill->placements().size();
  ASSERT_LT(fewer, before.size());
  for (size_t i = 0; i < fewer; ++i)
    EXPECT_EQ(fill->placements()[i].blockReferenceId, before[i].blockReferenceId);
  for (size_t i = fewer; i < before.size(); ++i)
    EXPECT_TRUE(before[i].blockReferenceId.isErased());
  // The space must hold as many references as the list: none orphaned, none missing.
  EXPECT_EQ(references().size(), fewer);
  // More: the first ones are kept, new references appended.
  p.RowDistance = 2;
  fill->setParameters(p, true);
  EXPECT_GT(fill->placements().size(), before.size());
  EXPECT_EQ(references().size(), fill->placements().size());
  // The counter is about to go out of scope, so it is removed from each surviving reference;
  // erased ones are skipped because safeOpenObject throws on them.
  for (const FillPlacement& pl : before)
    if (!pl.blockReferenceId.isErased())
      pl.blockReferenceId.safeOpenObject()->removeReactor(&counter);
}

TEST_F(AreaFillLifeTest, AnErasedOrForeignReferenceIsReplaced)
{
  const OdDbObjectId id = furnished();
  kvnDbAreaFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
  // A copy of the list: changes to it count once it is handed back through setPlacementsDirect.
  FillPlacementList placements = fill->placements();
  placements[0].blockReferenceId.safeOpenObject(OdDb::kForWrite)->erase();
  // The fill's own id is valid and opens, so testing for null or erased would not catch it; the
  // class has to be checked.
  placements[1].blockReferenceId = id;  // an object of another class
  fill->setPlacementsDirect(placements);
  fill->rebuild();
  for (int i : {0, 1})
  {
    const OdDbObjectId now = fill->placements()[size_t(i)].blockReferenceId;
    EXPECT_FALSE(now.isErased());
    EXPECT_FALSE(OdDbBlockReference::cast(now.safeOpenObject().get()).isNull());
  }
}

TEST_F(AreaFillLifeTest, AMoveCarriesTheCopiesOnceAndSeatsThemOnTheTerrain)
{
  // The terrain is flat at height 1.5, so each copy is expected at that z before and after the
  // moves.
  addBorder(m_pDb, square(100, 1.5), true);
  const OdDbObjectId id = furnished();
  std::vector<OdGePoint3d> before;
  {
    kvnDbAreaFillPtr fill = id.safeOpenObject();
    for (const FillPlacement& p : fill->placements())
      before.push_back(OdDbBlockReference::cast(p.blockReferenceId.safeOpenObject().get())->position());
  }
  ASSERT_FALSE(before.empty());
  EXPECT_NEAR(before[0].z, 1.5, 1e-9);
  // Both passes move the same fill by 10, so the second starts from the first one's result and
  // ends at +20.
  for (bool selected : {false, true})
  {
    SCOPED_TRACE(selected);
    kvnDbAreaFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
    const OdGeMatrix3d move = OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0));
    // A command's one transform of a selection holding the copies too: each moves once.
    std::optional<OdDbTransformOnceScope> once;
    if (selected)
    {
      // The scope has to be open before the copies move, so that the fill's transform can tell
      // they have had theirs; otherwise they would end up at +30.
      once.emplace(m_pDb);
      for (const FillPlacement& p : fill->placements())
        OdDbEntity::cast(p.blockReferenceId.safeOpenObject(OdDb::kForWrite).get())->transformBy(move);
    }
    // Throws away what the set-up queued, so that the check below sees the move alone.
    takeQueued();
    ASSERT_EQ(fill->transformBy(move), eOk);
    // Ends the command's scope before the positions are checked.
    once.reset();
    EXPECT_TRUE(takeQueued().isEmpty()) << "a move lays nothing out again";
    for (size_t i = 0; i < before.size(); ++i)
    {
      const OdGePoint3d now =
        OdDbBlockReference::cast(fill->placements()[i].blockReferenceId.safeOpenObject().get())->position();
      EXPECT_NEAR(now.x, before[i].x + (selected ? 20 : 10), 1e-9);
      EXPECT_NEAR(now.z, 1.5, 1e-9);
    }
  }
}

TEST_F(AreaFillLifeTest, AScaleQueuesARebuildThatRunsAfterTheCommand)
{
  const OdDbObjectId id = furnished();
  // The queued command names the fill by this text.
  const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(id);
  size_t before = 0;
  int builds = 0;
  {
    kvnDbAreaFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
    before = fill->placements().size();
    builds = fill->buildCount();
    // Empties the queue first, because the list is compared as a whole further down.
    takeQueued();
    ASSERT_EQ(fill->transformBy(OdGeMatrix3d::scaling(2.0)), eOk);
    EXPECT_EQ(fill->buildCount(), builds) << "not laid out inside the transform";
  }
  const QStringList queued = takeQueued();
  // Exactly one command for the one transform, naming this fill.
  ASSERT_EQ(queued, QStringList{QStringLiteral("InvalidateEntity ") + reference});
  EXPECT_EQ(m_console->queuedCount(), 1);
  // The fill was closed at the end of the block above, so the queued command can open it for
  // write.
  m_console->runQueueNow();
  kvnDbAreaFillPtr fill = id.safeOpenObject();
  EXPECT_EQ(fill->buildCount(), builds + 1);
  // Scaling by 2 gives four times the area, but the rows at the edges don't multiply exactly, so
  // more than three times is asked for.
  EXPECT_GT(fill->placements().size(), 3 * before) << "four times the area at the same spacing";
}

TEST_F(AreaFillLifeTest, EraseTakesTheCopiesAndUndoBringsThemBack)
{
  addBorder(m_pDb, square(100), true);
  const OdDbObjectId id = furnished();
  kvnDbBorder::StaticAddToUpdateList(m_pDb, id);
  FillPlacementList placements;
  {
    kvnDbAreaFillPtr fill = id.safeOpenObject();
    placements = fill->placements();
  }
  // Opens a new undo step, so the undo below takes back the erase and not the making of the fill.
  m_pDb->startUndoRecord();
  // The pointer is a temporary and closes at the end of the line, so the fill's erase is complete
  // before its copies are checked.
  id.safeOpenObject(OdDb::kForWrite)->erase();
  for (const FillPlacement& p : placements)
    EXPECT_TRUE(p.blockReferenceId.isErased());
  EXPECT_TRUE(references().empty());
  m_pDb->undo();
  EXPECT_FALSE(id.isErased());
  for (const FillPlacement& p : placements)
    EXPECT_FALSE(p.blockReferenceId.isErased());
  {
    kvnDbAreaFillPtr fill = id.safeOpenObject();
    EXPECT_EQ(fill->placements().size(), placements.size());
    // Being back is not enough: the fill must also be hooked up again to react to later changes.
    EXPECT_TRUE(fill->isHookAttached());
  }
  m_pDb->redo();
  EXPECT_TRUE(id.isErased());
  // Redo must take the copies along again, although the fill's own erase call is not repeated
  // here.
  for (const FillPlacement& p : placements)
    EXPECT_TRUE(p.blockReferenceId.isErased());
}

TEST_F(AreaFillLifeTest, AnOutlineEditRebuildsAtCloseButNotDuringUndo)
{
  const OdDbObjectId id = furnished();
  int builds = 0;
  {
    kvnDbAreaFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
    builds = fill->buildCount();
    m_pDb->startUndoRecord();
    // Moves the third corner from (20,20) to (30,30). Closing the fill at the end of the block is
    // what sets off the rebuild.
    fill->setPassingPointAt(2, OdGePoint3d(30, 30, 0));
  }
  kvnDbAreaFillPtr fill = id.safeOpenObject();
  EXPECT_EQ(fill->buildCount(), builds + 1);
  // Closed before the undo, which has to write to the same object.
  fill.release();
  m_pDb->undo();
  fill = id.safeOpenObject();
  EXPECT_EQ(fill->getPassingPoints()[2], OdGePoint3d(20, 20, 0));
  EXPECT_EQ(fill->buildCount(), builds + 1) << "undo brings the old outline and copies back without a build";
}

TEST_F(AreaFillLifeTest, ARandomFillNeedsNoRebuildRightAfterOne)
{
  addBorder(m_pDb, square(100), true);
  addBlock("A");
  AreaFillParameters p = gridParams(3, 3);
  // Positions are drawn at random, so a layout that started anew each time would look changed
  // whenever it was compared.
  p.PositionType = kAreaFillRandom;
  const OdDbObjectId id = addAreaFill(square(30), p, {item("A")});
  kvnDbAreaFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
  const FillPlacementList placed = fill->placements();
  ASSERT_FALSE(placed.empty());
  // Asked several times, since one lucky draw could match; asking must neither advance the random
  // sequence nor move anything.
  for (int i = 0; i < 5; ++i)
    EXPECT_FALSE(fill->needsRebuild());
  EXPECT_EQ(fill->placements().size(), placed.size()) << "the question changes nothing";
  // An unchanged fill rebuilt must give the very same positions, so the random sequence has to be
  // repeatable.
  fill->rebuild();
  ASSERT_EQ(fill->placements().size(), placed.size());
  for (size_t i = 0; i < placed.size(); ++i)
    EXPECT_TRUE(fill->placements()[i].transform.isEqualTo(placed[i].transform)) << "the same layout";
  fill->setPassingPointAt(2, OdGePoint3d(40, 40, 0));
  EXPECT_TRUE(fill->needsRebuild()) << "after an outline change";
  fill->rebuild();
  EXPECT_FALSE(fill->needsRebuild());
  // The terrain goes: the draped outline would differ.
  fill.release();
  // The fill was released first; its answer now has to come from comparing with a terrain that no
  // longer exists.
  kvnDbBorder::getMainBorderId(m_pDb).safeOpenObject(OdDb::kForWrite)->erase();
  fill = id.safeOpenObject();
  EXPECT_TRUE(fill->needsRebuild()) << "after a terrain change";
}

TEST_F(AreaFillLifeTest, ATerrainBuildRelaysARandomFillOnceWithoutAChain)
{
  const OdDbObjectId borderId = addBorder(m_pDb, square(100), true);
  addBlock("A");
  AreaFillParameters p = gridParams(3, 3);
  p.PositionType = kAreaFillRandom;
  const OdDbObjectId id = addAreaFill(square(30), p, {item("A")});
  // Registers the fill with the terrain, so that the border's update reaches it.
  kvnDbBorder::StaticAddToUpdateList(m_pDb, id);
  int builds = 0;
  {
    kvnDbAreaFillPtr fill = id.safeOpenObject();
    builds = fill->buildCount();
  }
  // Both the queue and the recorded direct calls are emptied, so what is left over from the set-up
  // does not count as a relay.
  takeQueued();
  takeCalls("runCommandNow");
  {
    kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get());
    // Updates the entities registered with the border; the block then closes the border before the
    // fill is looked at.
    border->UpdateAllEntityLinked(OdDbObjectId());
  }
  kvnDbAreaFillPtr fill = id.safeOpenObject();
  // At most one more build: none at all is accepted too, since an up-to-date fill needs none.
  EXPECT_LE(fill->buildCount(), builds + 1);
  EXPECT_TRUE(takeQueued().isEmpty()) << "no further build queued";
}

TEST_F(AreaFillLifeTest, TheServiceCopiesAFillsCopiesAndRefusesOtherEntities)
{
  const OdDbObjectId id = furnished();
  IkvnTerrainModellerModule* service = getTerrainModeller();
  ASSERT_NE(service, nullptr);
  // A null entity is answered with false.
  EXPECT_FALSE(service->afterCopy(nullptr, m_pDb));
  OdDbEntityPtr line = OdDbEntity::cast(addBorder(m_pDb, square(5), false).safeOpenObject(OdDb::kForWrite).get());
  EXPECT_FALSE(service->afterCopy(line, m_pDb)) << "a kind with nothing to let go of";
  line.release();

  kvnDbAreaFillPtr source = id.safeOpenObject();
  EXPECT_FALSE(source->assetsSpawnerId().isValid());
  // The clone still names the source's references, which both fills would then move and erase;
  // afterCopy is what gives it its own.
  kvnDbAreaFillPtr copy = kvnDbAreaFill::cast(source->clone());
  source.release();
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  // The copy enters the drawing before the service is called on it.
  space->appendOdDbEntity(copy);
  kvnDbAreaFillPtr again = id.safeOpenObject();
  ASSERT_EQ(copy->placements().size(), again->placements().size());
  ASSERT_TRUE(service->afterCopy(copy, m_pDb));
  for (size_t i = 0; i < copy->placements().size(); ++i)
  {
    EXPECT_NE(copy->placements()[i].blockReferenceId, again->placements()[i].blockReferenceId);
    EXPECT_FALSE(copy->placements()[i].blockReferenceId.isErased());
  }

  // A copy that fails part-way names none of the source's copies.
  kvnDbAreaFillPtr broken = kvnDbAreaFill::cast(again->clone());
  space->appendOdDbEntity(broken);
  FillPlacementList placements = broken->placements();
  // A null reference at index 1 makes the copying stop after index 0 has succeeded.
  placements[1].blockReferenceId = OdDbObjectId();
  broken->setPlacementsDirect(placements);
  EXPECT_FALSE(service->afterCopy(broken, m_pDb));
  // From the failure on, the references are null and no longer the source's, so erasing this copy
  // can't take the source's copies along.
  for (size_t i = 1; i < broken->placements().size(); ++i)
    EXPECT_TRUE(broken->placements()[i].blockReferenceId.isNull()) << i;
  // The one copied before the failure is the copy's own and stays.
  EXPECT_NE(broken->placements()[0].blockReferenceId, again->placements()[0].blockReferenceId);
}

TEST_F(AreaFillLifeTest, TheLegendCountsCopiesPerBlockUnderPlant)
{
  kvnDbAreaFillPtr fill = furnished().safeOpenObject();
  CObjectsLegendManager legend;
  fill->addInLegend(legend, 0);
  ASSERT_EQ(legend.categoryCount(), 1);
  EXPECT_EQ(legend.category(0)->name, QStringLiteral("Plant"));
  int total = 0;
  for (const LegendItem& it : legend.items(0))
  {
    total += it.count;
    // Each legend line is one block name with its number of copies.
    EXPECT_EQ(it.count, fill->placedCountByName().value(it.name));
  }
  // The sum catches copies that belong to no line, which the comparison by name would miss.
  EXPECT_EQ(total, int(fill->placements().size()));
}

TEST_F(AreaFillLifeTest, TheDictionaryRoundTripsAndCopiesComeOnlyFromAreaFills)
{
  kvnDbAreaFillPtr fill = furnished().safeOpenObject();
  const QMap<QString, QVariant> d = fill->getParametersDictionary();
  EXPECT_EQ(d.value(QStringLiteral("EntityType")).toString(), QStringLiteral("AreaFill"));
  // The number has to stay an integer in the dictionary, not turn into text or a double.
  EXPECT_EQ(d.value(QStringLiteral("TotalElements")).type(), QVariant::Int);
  kvnDbAreaFillPtr back = newAreaFill(square(20));
  // Starts from a fill without these items and parameters, so what matches afterwards came through
  // the dictionary.
  back->setParametersByDictionary(d);
  AreaFillParameters a, b;
  fill->getParameters(a);
  back->getParameters(b);
  EXPECT_TRUE(a == b);
  FillItemList ia, ib;
  fill->getItems(ia);
  back->getItems(ib);
  EXPECT_EQ(ia, ib);

  kvnDbLinearFillPtr linear = newLinearFill(line(5));
  kvnDbAreaFillPtr target = newAreaFill(square(20));
  // A linear fill and a null source are both refused, and the target's items stay empty.
  EXPECT_FALSE(target->copyParametersFrom(linear));
  EXPECT_FALSE(target->copyParametersFrom(nullptr));
  FillItemList none;
  target->getItems(none);
  EXPECT_TRUE(none.empty());
  // Items of a fill in millimetres arrive in metres.
  kvnDbAreaFillPtr millimetres = newAreaFill(square(20));
  FillItem big = item("A");
  big.distance = 2000.0;
  millimetres->setItems({big}, false);
  // The drawing is in millimetres just while the fill takes its unit, then in metres again, which
  // leaves a millimetre fill beside a metre one.
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  millimetres->resetUnitTransform(m_pDb);
  m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  ASSERT_TRUE(target->copyParametersFrom(millimetres));
  target->getItems(none);
  ASSERT_EQ(none.size(), 1u);
  // 2000 mm in the source must arrive as 2.0 in the target.
  EXPECT_NEAR(none[0].distance, 2.0, 1e-12);
}

TEST_F(AreaFillLifeTest, TheTerrainHooksAnswerUnderBothNames)
{
  kvnDbAreaFillPtr fill = furnished().safeOpenObject();
  // Each hook has two names that callers may use, so both must give the same answer.
  EXPECT_EQ(fill->getApplyMaterial(), fill->applyMaterial());
  EXPECT_EQ(fill->firstMaterialName(), fill->materialName());
  EXPECT_EQ(fill->placementChanged(), fill->needsRebuild());
  // Two empty names would also be equal, so the name must have something in it.
  EXPECT_FALSE(fill->materialName().isEmpty());
}

TEST_F(AreaFillLifeTest, InvalidateEntityRelaysAFillThroughTheConsole)
{
  const OdDbObjectId id = furnished();
  invalidateThroughConsole<kvnDbAreaFill>(id);
  kvnDbAreaFillPtr fill = id.safeOpenObject();
  EXPECT_FALSE(fill->placements().empty());
  // As many references as placements: the relay left no old copies behind.
  EXPECT_EQ(references().size(), fill->placements().size());
}

TEST_F(AreaFillLifeTest, TheUnitIsTakenAgainOnlyUnderAWriteOpen)
{
  // Made without items, so the check is about the unit and no copies get in its way.
  expectUnitTakenOnlyUnderWriteOpen<kvnDbAreaFill>(addAreaFill(square(20), gridParams(2, 2), {}));
}
