// The linear fill in its drawing: filing of every version, rebuilds that
// reuse the copies by index, page edits, copies, erase and undo, the
// dictionary.
#include "CObjectsLegendManager.h"
#include "IkvnTerrainModellerModule.h"
#include "kvnDbVersion.h"
#include "kvnFillTestFixture.h"

#include "OdDbDatabase.h"
#include "OdRxClass.h"

#include <QTemporaryDir>

// Tests the linear fill on one common drawing: a guide 20 long with two paths of copies, made by
// furnished(). The tests change the guide, the paths or the stored placements, call rebuild() or
// setPaths(), and compare block reference ids before and after to see which copies were kept,
// replaced or erased. Others write records by hand and read them back, or send the fill through a
// clone, an undo, a dictionary or a saved drawing. Placements are held per path, and copiesOf()
// adds up the two.
class LinearFillTest : public FillTest
{
protected:
  // The centre path has a copy at 0, 5, 10, 15 and 20, with A and B in turn: 5 copies. The second
  // path has one at 0, 4, up to 20 on both sides of the guide: 2 * 6 = 12. The counts of 5, 12 and
  // 17 in the tests below rest on these numbers.
  OdDbObjectId furnished()
  {
    addBlock("A");
    addBlock("B");
    return addLinearFill(line(20), {path(kPathCenter, 0, {spaced("A", 5), spaced("B", 5)}),
                                    path(kPathLeftRight, 3, {spaced("B", 4)})});
  }
  // Asks for paths 0 and 1 by index, so it suits a fill with the two paths of furnished().
  static size_t copiesOf(const kvnDbLinearFill* fill)
  {
    return fill->placementsOf(0).size() + fill->placementsOf(1).size();
  }
};

TEST_F(LinearFillTest, EveryFieldComesBackAndOldVersionsReadShortPlacements)
{
  kvnDbLinearFillPtr fill = furnished().safeOpenObject();
  ASSERT_EQ(fill->placementsOf(0).size(), 5u);
  ASSERT_EQ(fill->placementsOf(1).size(), 12u);
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kUndoFiler, OdDb::kCopyFiler})
  {
    SCOPED_TRACE(int(type));
    kvnDbLinearFillPtr back;
    ASSERT_NO_FATAL_FAILURE(writeAndReadBack(fill.get(), back, type));
    LinearFillPathList a, b;
    fill->getPaths(a);
    back->getPaths(b);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
      EXPECT_EQ(a[i].position, b[i].position);
      EXPECT_EQ(a[i].distance, b[i].distance);
      EXPECT_EQ(a[i].items, b[i].items);
      ASSERT_EQ(fill->placementsOf(int(i)).size(), back->placementsOf(int(i)).size());
      for (size_t j = 0; j < fill->placementsOf(int(i)).size(); ++j)
      {
        EXPECT_EQ(fill->placementsOf(int(i))[j].blockReferenceId, back->placementsOf(int(i))[j].blockReferenceId);
        EXPECT_TRUE(fill->placementsOf(int(i))[j].transform.isEqualTo(back->placementsOf(int(i))[j].transform));
      }
    }
    EXPECT_EQ(back->placedCountByName(), fill->placedCountByName());
    EXPECT_EQ(back->pathData().points().size(), fill->pathData().points().size());
    EXPECT_TRUE(back->isHookAttached());
  }

  // Kept by value, so its reference id can go into the hand-written records and be compared
  // afterwards.
  const FillPlacement first = fill->placementsOf(0)[0];
  for (int version = 0; version <= 2; ++version)
  {
    SCOPED_TRACE(version);
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    fill->kvnDbXSpline::dwgOutFields(f);
    // The version is written as a negative number where version 0 has its path count. A count is
    // not negative, so the sign tells the two apart.
    if (version > 0)
      f->wrInt16(OdInt16(-version));
    f->wrInt16(1);
    f->wrInt8(kPathRight);
    f->wrDouble(-2.5);
    f->wrInt16(1);
    spaced("A", 3).dwgOut(f);
    f->wrInt16(1);
    f->wrInt32(0);
    f->wrSoftPointerId(first.blockReferenceId);
    f->wrInt16(1);
    f->wrString(OD_T("A"));
    f->wrInt16(1);
    // The later fields stand at the end: version 1 adds the draped path and version 2 the units.
    // The order has to stay as it is, because the record is read in sequence.
    if (version >= 1)
      fill->pathData().dwgOut(f);
    if (version >= 2)
      fill->unitTransform().dwgOutFields(f);
    f->rewind();
    kvnDbLinearFillPtr back = kvnDbLinearFill::createObject();
    ASSERT_EQ(back->dwgInFields(f), eOk);
    LinearFillPathList paths;
    back->getPaths(paths);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].position, kPathRight);
    EXPECT_EQ(paths[0].distance, -2.5);
    ASSERT_EQ(back->placementsOf(0).size(), 1u);
    EXPECT_EQ(back->placementsOf(0)[0].blockReferenceId, first.blockReferenceId);
    // The short placement holds no block record, so the id stays null after reading.
    EXPECT_TRUE(back->placementsOf(0)[0].blockRecordId.isNull());
    // Versions 0 and 1 store no unit, and metres are still expected for them.
    EXPECT_EQ(back->unitTransform().getLastUnit(), OdDb::kUnitsMeters);
    // Written back it is the current version.
    OdSmartPtr<OdDbTaggedFiler> g = filer();
    back->dwgOutFields(g);
    g->rewind();
    // Reads the spline's fields first, which brings the filer to the version word.
    back->kvnDbXSpline::dwgInFields(g);
    EXPECT_EQ(g->rdInt16(), -3);
  }
}

// A refused record must leave the fill it was read into as it was: the target is given one path at
// distance 7 and must still have it afterwards.
TEST_F(LinearFillTest, BrokenRecordsAreRefusedAndAPathOfMoreThan32767CopiesIsWrittenWide)
{
  kvnDbLinearFillPtr fill = furnished().safeOpenObject(OdDb::kForWrite);
  expectRefused<kvnDbLinearFill>(
    fill.get(),
    {
      {"a version above the wide one", [&](OdDbTaggedFiler* f) { fill->kvnDbXSpline::dwgOutFields(f); f->wrInt16(-5); f->wrInt16(0); }},
      {"more paths than the record holds", [&](OdDbTaggedFiler* f) { fill->kvnDbXSpline::dwgOutFields(f); f->wrInt16(-3); f->wrInt16(900); }},
      {"a negative placement count", [&](OdDbTaggedFiler* f) {
         fill->kvnDbXSpline::dwgOutFields(f); f->wrInt16(-3); f->wrInt16(1); f->wrInt8(0); f->wrDouble(0); f->wrInt16(0);
         f->wrInt16(-1); }},
      {"cut short", [&](OdDbTaggedFiler* f) { fill->kvnDbXSpline::dwgOutFields(f); f->wrInt16(-3); }},
      {"a spline that does not read", [&](OdDbTaggedFiler* f) { f->wrInt32(12345); }},
    },
    [](kvnDbLinearFill* target) { target->setPaths({path(kPathLeft, 7, {})}, false); },
    [](const kvnDbLinearFill* target) {
      LinearFillPathList paths;
      target->getPaths(paths);
      ASSERT_EQ(paths.size(), 1u);
      EXPECT_EQ(paths[0].distance, 7.0);
    });

  // 33000 is more than the 32767 an Int16 can hold. The placements are set directly, without a
  // layout or block references.
  FillPlacementList many(33000);
  many.back().itemIndex = 32999;
  fill->setPlacementsDirect(0, many);
  kvnDbLinearFillPtr back;
  ASSERT_NO_FATAL_FAILURE(writeAndReadBack(fill.get(), back));
  ASSERT_EQ(back->placementsOf(0).size(), 33000u);
  EXPECT_EQ(back->placementsOf(0).back().itemIndex, 32999);
  // The path after the long one still reads right, so the wider count leaves the filer in the
  // correct place.
  EXPECT_EQ(back->placementsOf(1).size(), 12u);
}

// The centre path has a copy for every full 5 along the guide and one at its start: 20 gives 5, 12
// gives 3 and 30 gives 7. Copies are matched by index, so the first three keep their ids through
// both changes.
TEST_F(LinearFillTest, ARebuildReusesCopiesByIndexAsTheGuideChanges)
{
  const OdDbObjectId id = furnished();
  kvnDbLinearFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
  const FillPlacementList before = fill->placementsOf(0);
  ASSERT_EQ(before.size(), 5u);
  // Shorter: the last copies go, the others stay and move.
  fill->setPassingPointAt(1, OdGePoint3d(12, 0, 0));
  fill->rebuild();
  ASSERT_EQ(fill->placementsOf(0).size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(fill->placementsOf(0)[i].blockReferenceId, before[i].blockReferenceId);
  EXPECT_TRUE(before[3].blockReferenceId.isErased());
  EXPECT_TRUE(before[4].blockReferenceId.isErased());
  // Longer: the kept ones stay, new ones follow.
  fill->setPassingPointAt(1, OdGePoint3d(30, 0, 0));
  fill->rebuild();
  ASSERT_EQ(fill->placementsOf(0).size(), 7u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(fill->placementsOf(0)[i].blockReferenceId, before[i].blockReferenceId);
  // Compares with the whole drawing, so a copy left behind by either path would show up.
  EXPECT_EQ(references().size(), copiesOf(fill));
}

// A setPaths() with a rebuild keeps the block references when the paths still match, so the ids do
// not change when a distance is edited. The guide lies on the x axis, which makes the first copy's
// y the distance itself.
TEST_F(LinearFillTest, APageEditWithTheSamePathsKeepsTheCopies)
{
  const OdDbObjectId id = furnished();
  kvnDbLinearFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
  const FillPlacementList before = fill->placementsOf(1);
  LinearFillPathList paths;
  fill->getPaths(paths);
  paths[1].distance = 4;
  fill->setPaths(paths, true);
  ASSERT_EQ(fill->placementsOf(1).size(), before.size());
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(fill->placementsOf(1)[i].blockReferenceId, before[i].blockReferenceId);
  EXPECT_NEAR(OdDbBlockReference::cast(before[0].blockReferenceId.safeOpenObject().get())->position().y, 4.0, 1e-7)
    << "moved to the new distance";

  // Dropping a path erases its copies; without a rebuild every copy goes.
  fill->setPaths({paths[0]}, true);
  for (const FillPlacement& p : before)
    EXPECT_TRUE(p.blockReferenceId.isErased());
  EXPECT_EQ(references().size(), fill->placementsOf(0).size());
  // The path is unchanged, yet without a rebuild its copies are erased too, not kept for later.
  fill->setPaths({paths[0]}, false);
  EXPECT_TRUE(references().empty());
}

TEST_F(LinearFillTest, APlacementNamingAnotherClassIsTreatedAsMissing)
{
  const OdDbObjectId id = furnished();
  kvnDbLinearFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
  FillPlacementList placements = fill->placementsOf(0);
  // The fill's own id is a valid, open object that is not a block reference, so a check for null
  // or erased ids would not catch it. The rebuild has to put a new block reference in its place.
  placements[0].blockReferenceId = id;
  fill->setPlacementsDirect(0, placements);
  fill->rebuild();
  EXPECT_NE(fill->placementsOf(0)[0].blockReferenceId, id);
  EXPECT_FALSE(OdDbBlockReference::cast(fill->placementsOf(0)[0].blockReferenceId.safeOpenObject().get()).isNull());
  EXPECT_EQ(fill->placementsOf(1).size(), 12u) << "the other paths are laid out too";
}

TEST_F(LinearFillTest, MovesCarryTheCopiesAndErasingTakesThemWithUndo)
{
  const OdDbObjectId id = furnished();
  std::vector<OdDbObjectId> ids;
  {
    kvnDbLinearFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
    for (int p = 0; p < 2; ++p)
      for (const FillPlacement& pl : fill->placementsOf(p))
        ids.push_back(pl.blockReferenceId);
    const OdGePoint3d before = OdDbBlockReference::cast(ids[0].safeOpenObject().get())->position();
    // A transform moves the existing copies along with the fill, so the number of layouts done
    // must stay the same.
    const int builds = fill->buildCount();
    ASSERT_EQ(fill->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 7, 0))), eOk);
    EXPECT_NEAR(OdDbBlockReference::cast(ids[0].safeOpenObject().get())->position().y, before.y + 7, 1e-9);
    // Closing and opening again lets work put off until the close happen before the count is
    // compared.
    fill.release();
    fill = id.safeOpenObject();
    EXPECT_EQ(fill->buildCount(), builds) << "a move lays nothing out again";
  }
  // Opens a new undo step after the move, so the undo brings back the erased fill and its copies
  // without reversing the move.
  m_pDb->startUndoRecord();
  id.safeOpenObject(OdDb::kForWrite)->erase();
  for (const OdDbObjectId& r : ids)
    EXPECT_TRUE(r.isErased());
  m_pDb->undo();
  for (const OdDbObjectId& r : ids)
    EXPECT_FALSE(r.isErased());
  kvnDbLinearFillPtr fill = id.safeOpenObject();
  EXPECT_EQ(copiesOf(fill), ids.size());
}

TEST_F(LinearFillTest, TheServiceCopiesTheCopiesAndAFailureSharesNone)
{
  const OdDbObjectId id = furnished();
  IkvnTerrainModellerModule* service = getTerrainModeller();
  ASSERT_NE(service, nullptr);
  kvnDbLinearFillPtr source = id.safeOpenObject();
  EXPECT_FALSE(service->afterCopy(nullptr, m_pDb));
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  // A clone starts with the source's placements, ids included. Until afterCopy() gives it block
  // references of its own, both fills point at the same copies.
  kvnDbLinearFillPtr copy = kvnDbLinearFill::cast(source->clone());
  space->appendOdDbEntity(copy);
  ASSERT_TRUE(service->afterCopy(copy, m_pDb));
  for (int p = 0; p < 2; ++p)
    for (size_t j = 0; j < copy->placementsOf(p).size(); ++j)
      EXPECT_NE(copy->placementsOf(p)[j].blockReferenceId, source->placementsOf(p)[j].blockReferenceId);

  kvnDbLinearFillPtr broken = kvnDbLinearFill::cast(source->clone());
  space->appendOdDbEntity(broken);
  FillPlacementList placements = broken->placementsOf(0);
  // A null reference cannot be duplicated, which makes duplicateOwnedObjects() fail part of the
  // way through the paths.
  placements[2].blockReferenceId = OdDbObjectId();
  broken->setPlacementsDirect(0, placements);
  EXPECT_FALSE(broken->duplicateOwnedObjects());
  for (int p = 0; p < 2; ++p)
    for (size_t j = 0; j < broken->placementsOf(p).size(); ++j)
    {
      const OdDbObjectId now = broken->placementsOf(p)[j].blockReferenceId;
      // After the failure a placement may be empty or have its own copy, but must not name the
      // source's. Otherwise erasing or moving one fill would act on the copies of the other.
      EXPECT_TRUE(now.isNull() || now != source->placementsOf(p)[j].blockReferenceId) << p << " " << j;
    }
}

TEST_F(LinearFillTest, TheDictionaryRoundTripsAndStopsAtAGroupWithoutItsSeven)
{
  kvnDbLinearFillPtr fill = furnished().safeOpenObject();
  QMap<QString, QVariant> d = fill->getParametersDictionary();
  EXPECT_EQ(d.value(QStringLiteral("EntityType")).toString(), QStringLiteral("LinearFill"));
  EXPECT_EQ(d.value(QStringLiteral("PathCount")).toInt(), 2);
  EXPECT_EQ(d.value(QStringLiteral("PathPosition_1")).toInt(), kPathLeftRight);
  kvnDbLinearFillPtr back = newLinearFill(line(20));
  back->setParametersByDictionary(d);
  LinearFillPathList a, b;
  fill->getPaths(a);
  back->getPaths(b);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
  {
    EXPECT_EQ(a[i].items, b[i].items);
    EXPECT_EQ(a[i].distance, b[i].distance);
  }

  QVariantList first = d.value(QStringLiteral("Elements_0")).toList();
  // Two items of eight entries each: a leading 7 and the seven values it announces.
  ASSERT_EQ(first.size(), 16);
  // Index 8 is the leading number of the second item. With 6 there the group is not accepted,
  // which ends the reading at path 0, so path 1 is lost as well. The list is a copy and has to be
  // inserted again.
  first[8] = 6;
  d.insert(QStringLiteral("Elements_0"), first);
  back->setParametersByDictionary(d);
  back->getPaths(b);
  EXPECT_TRUE(b.empty()) << "that path and the later ones are dropped";
  d.insert(QStringLiteral("PathCount"), 0);
  back->setParametersByDictionary(d);
  back->getPaths(b);
  EXPECT_TRUE(b.empty());
  kvnDbLinearFillPtr empty = newLinearFill(line(5));
  EXPECT_EQ(empty->getParametersDictionary().size(), 1);
  // Parameters are taken from a fill of the same class; an area fill is turned down.
  EXPECT_FALSE(empty->copyParametersFrom(newAreaFill(square(5))));
  EXPECT_TRUE(empty->copyParametersFrom(fill));
  empty->getPaths(b);
  EXPECT_EQ(b.size(), 2u);
}

TEST_F(LinearFillTest, InvalidateEntityRelaysAndTheLegendCounts)
{
  const OdDbObjectId id = furnished();
  invalidateThroughConsole<kvnDbLinearFill>(id);
  kvnDbLinearFillPtr fill = id.safeOpenObject();
  EXPECT_EQ(copiesOf(fill), 17u);
  CObjectsLegendManager legend;
  fill->addInLegend(legend, 0);
  ASSERT_EQ(legend.categoryCount(), 1);
  int total = 0;
  for (const LegendItem& it : legend.items(0))
    total += it.count;
  EXPECT_EQ(total, 17);
  // On the centre path B has the second and fourth of the five copies, and the second path is all
  // B.
  EXPECT_EQ(fill->placedCountByName().value(QStringLiteral("B")), 2 + 12);
}

TEST_F(LinearFillTest, ASavedFillOpensAsALinearFillWithItsCopiesAndDrapedGuide)
{
  // The ground has to be there before the fill is made, or there would be nothing to drape the
  // guide on.
  addBorder(m_pDb, square(40, 1.0), true);
  const OdDbObjectId id = furnished();
  size_t copies = 0, draped = 0;
  {
    kvnDbLinearFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
    copies = copiesOf(fill);
    draped = fill->pathData().points().size();
    ASSERT_GE(draped, 2u) << "the guide draped on the terrain";
    // The draped guide moves with the fill.
    const OdGePoint3d first = fill->pathData().points()[0];
    ASSERT_EQ(fill->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 1, 0))), eOk);
    EXPECT_TRUE(fill->pathData().points()[0].isEqualTo(first + OdGeVector3d(1, 1, 0)));
  }
  OdDbDatabasePtr read = savedAndRead(m_pDb, "linear.dwg");
  ASSERT_FALSE(read.isNull());
  // Object ids belong to one database, so the fill is found in the read drawing by its handle,
  // which is saved with it.
  OdDbObjectPtr object = read->getOdDbObjectId(id.getHandle()).safeOpenObject();
  // Compares the exact class, so a proxy or a parent class would fail here although the object
  // opened.
  ASSERT_TRUE(object->isA() == kvnDbLinearFill::desc());
  kvnDbLinearFillPtr fill = kvnDbLinearFill::cast(object);
  EXPECT_EQ(copiesOf(fill), copies);
  EXPECT_EQ(fill->pathData().points().size(), draped);
  EXPECT_EQ(fill->buildCount(), 0) << "nothing is rebuilt on opening";
}

// An empty path list is enough, because the unit belongs to the fill and not to its copies.
TEST_F(LinearFillTest, TheUnitIsTakenAgainOnlyUnderAWriteOpen)
{
  expectUnitTakenOnlyUnderWriteOpen<kvnDbLinearFill>(addLinearFill(line(20), LinearFillPathList()));
}
