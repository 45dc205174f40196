// The spawner entity: its markers, its reactions to the changes of the
// entities it works on, its recompute entry points, erasing and copies.
#include "kvnSpawnerFixture.h"

#include "OdDbIdMapping.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdError.h"
#include "OdGiRecorder.h"

#include <cmath>
#include <set>

namespace {

// Fixture for tests that change a bed or a spawner and then look at the instance list, the drawn
// records or the erased state. It adds one block named Oak to what SpawnerTest sets up. The
// helpers take object ids and hold an object open for the length of one call, so the tests release
// or downgrade a pointer of their own before they call them.
class SpawnerEntityTest : public SpawnerTest
{
protected:
  void SetUp() override
  {
    SpawnerTest::SetUp();
    m_block = makeBlock("Oak");
  }
  void moveBy(const OdDbObjectId& id, double dx)
  {
    OdDbEntityPtr entity = id.safeOpenObject(OdDb::kForWrite);
    entity->transformBy(OdGeMatrix3d::translation(OdGeVector3d(dx, 0, 0)));
  }
  QVector<OdGeMatrix3d> recomputed(const OdDbObjectId& spawner)
  {
    kvnDbAssetsSpawner::tryToRecomputeAssetsSpawner(spawner);
    return instancesOf(spawner);
  }
  // takeRecording hands over what record has just gathered, so draws do not add up. The loop over
  // the units counts on this: a marker left from the metre draw would fail the millimetre check.
  OdGiRecordedGeometry drawn(const OdDbObjectId& spawner)
  {
    kvnDbAssetsSpawnerPtr s = spawner.safeOpenObject();
    m_recorder.record(s);
    return m_recorder.takeRecording();
  }
  OdDbObjectId m_block;
  OdGiRecorder m_recorder;
};

} // namespace

TEST_F(SpawnerEntityTest, MarkersStandAtTheBoxCornersEachOnceWhereTwoBoxesMeet)
{
  // The boxes share the edge x = 10. Of their 4 + 4 corners (10, 0) and (10, 10) coincide, so 6
  // places remain, and 6 x 5 = 30 circles. A flat box has its lower and upper corners at one
  // height, and these must not count twice either.
  const OdDbObjectId a = addRectangle(0, 0, 10, 10), b = addRectangle(10, 0, 20, 10);
  const OdDbObjectId spawner = addSpawner({a, b}, plainInfo(m_block, 1.0));
  std::set<std::pair<double, double>> centres;
  int circles = 0;
  // Held: the records live in the recording.
  const OdGiRecordedGeometry recording = drawn(spawner);
  for (const OdGiRecord& r : recording.records())
    {
      ++circles;
      centres.insert(std::make_pair(r.center.x, r.center.y));
    }
  EXPECT_EQ(centres.size(), 6u) << "two flat boxes side by side share two corners";
  EXPECT_EQ(circles, 30) << "five circles a corner";
  // A tenth of a metre in every drawing unit.
  for (const auto& unit : {std::make_pair(OdDb::kUnitsMeters, 0.1), std::make_pair(OdDb::kUnitsMillimeters, 100.0),
                           std::make_pair(OdDb::kUnitsCentimeters, 10.0)})
  {
    // No recompute follows the change of units, so the marker size has to be worked out at draw
    // time from the unit in force: 0.1 m becomes 100 in a millimetre drawing. The tolerance scales
    // along with it.
    m_pDb->setINSUNITS(unit.first);
    const OdGiRecordedGeometry markers = drawn(spawner);
    ASSERT_FALSE(markers.records().empty());
    for (const OdGiRecord& r : markers.records())
      EXPECT_NEAR(r.majorAxis.length(), unit.second, 1e-9 * unit.second) << int(unit.first);
  }
  m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  // A spawner whose only associated id is not an entity draws nothing and does not fail.
  OdDbObjectId layer = m_pDb->getLayerZeroId();
  kvnDbAssetsSpawnerPtr s = spawner.safeOpenObject(OdDb::kForWrite);
  s->clearAssociatedObjectsArray();
  EXPECT_THROW(s->addAssociatedEntity(layer), OdError) << "the list takes it before the check";
  s->downgradeOpen();
  // The throw does not roll the list back. The entry stays, and code that walks the list has to
  // cope with an id that opens as something other than an entity.
  EXPECT_EQ(s->associatedEntities().size(), 1);
  EXPECT_NO_THROW(drawn(spawner));
  EXPECT_EQ(s->strayAssociatedHandles().size(), 1u);
}

TEST_F(SpawnerEntityTest, ErasingTheOnlyBedErasesTheSpawnerOnlyWithBothSwitchesOn)
{
  struct Case
  {
    const char* what;
    bool application, own, erased;
  };
  const Case cases[] = {
    {"both on", true, true, true},
    {"the application's off", false, true, false},
    {"the spawner's own off", true, false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    setAutoRecompute(c.application);
    const OdDbObjectId bed = addRectangle(0, 0, 10, 10);
    const OdDbObjectId spawner = addSpawner({bed}, plainInfo(m_block, 1.0));
    // The temporary pointer closes the spawner at the end of the statement, so it is not held open
    // for write when the erase below makes it react.
    kvnDbAssetsSpawnerPtr(spawner.safeOpenObject(OdDb::kForWrite))->enableAutoRecompute(c.own);
    OdDbEntityPtr(bed.safeOpenObject(OdDb::kForWrite))->erase(true);
    EXPECT_EQ(spawner.isErased(), c.erased);
  }
}

TEST_F(SpawnerEntityTest, AChangeOfOneOfTwoBedsRefillsAndErasingItKeepsTheSpawner)
{
  setAutoRecompute(true);
  const OdDbObjectId a = addRectangle(0, 0, 10, 10, false), b = addRectangle(20, 0, 30, 10, false);
  const OdDbObjectId spawner = addSpawner({a, b}, plainInfo(m_block, 1.0));
  ASSERT_TRUE(kvnDbAssetsSpawner::tryToRecomputeAssetsSpawner(spawner));
  EXPECT_EQ(instancesOf(spawner).size(), 200);
  // Nothing here asks for a recompute; the change of the bed itself has to set it off. The bed
  // goes to x = 220 to 230 while the terrain ends at x = 100, so its 100 points find no ground and
  // 200 drops to 100.
  moveBy(b, 200.0);  // off the terrain
  EXPECT_EQ(instancesOf(spawner).size(), 100);
  // The other bed is still a live association, and that is what keeps the spawner. Having no
  // instances does not count as having no beds.
  OdDbEntityPtr(a.safeOpenObject(OdDb::kForWrite))->erase(true);
  EXPECT_FALSE(spawner.isErased());
  EXPECT_EQ(instancesOf(spawner).size(), 0) << "the erased bed is skipped, the other is off the terrain";
}

TEST_F(SpawnerEntityTest, UndoAndAClearedListDoNotRecompute)
{
  setAutoRecompute(true);
  const OdDbObjectId bed = addRectangle(0, 0, 10, 10, false);
  const OdDbObjectId spawner = addSpawner({bed}, plainInfo(m_block, 1.0));
  kvnDbAssetsSpawner::tryToRecomputeAssetsSpawner(spawner);
  // The record has to start before the move, so that one undo takes back both the bed and the
  // refill the move set off.
  m_pDb->startUndoRecord();
  moveBy(bed, 50.0);
  const QVector<OdGeMatrix3d> moved = instancesOf(spawner);
  EXPECT_EQ(moved.first().getCsOrigin().x, 50.0);
  // Equal instances alone would not tell a restored list from a freshly computed one. The
  // terrain's query counter does, as a refill asks the terrain for its heights.
  const long before = m_terrain.queries;
  m_pDb->undo();
  EXPECT_EQ(m_terrain.queries, before) << "undo brings the previous instances back without a computation";
  EXPECT_EQ(instancesOf(spawner).first().getCsOrigin().x, 0.0);

  kvnDbAssetsSpawnerPtr(spawner.safeOpenObject(OdDb::kForWrite))->clearAssociatedObjectsArray();
  // Read after the list is cleared, so that whatever the clearing itself costs stays out of the
  // comparison.
  const long cleared = m_terrain.queries;
  moveBy(bed, 5.0);
  EXPECT_EQ(m_terrain.queries, cleared);
  // The bed goes on naming the spawner as its reactor, so being notified is no proof that the
  // notifier is still in the list.
  EXPECT_TRUE(OdDbEntityPtr(bed.safeOpenObject())->hasPersistentReactor(spawner)) << "the reactor entry stays";
}

TEST_F(SpawnerEntityTest, RecomputeEntryPoints)
{
  EXPECT_EQ(kvnDbAssetsSpawner::recalculateAllAssetsSpawners(nullptr), eNullPtr);
  EXPECT_EQ(int(eNullPtr), 418);
  EXPECT_EQ(kvnDbAssetsSpawner::recalculateAllAssetsSpawners(m_pDb), eOk) << "a drawing without spawners";
  const OdDbObjectId bed = addRectangle(0, 0, 10, 10, false);
  // This spawner has a bed but no AssetSpawnInfo, so there is nothing to place, and the entry
  // point answers false instead of throwing.
  kvnDbAssetsSpawnerPtr empty = kvnDbAssetsSpawner::createObject();
  empty->setDatabaseDefaults(m_pDb);
  const OdDbObjectId emptyId = addToModelSpace(empty);
  empty->addAssociatedEntity(bed);
  empty.release();
  EXPECT_FALSE(kvnDbAssetsSpawner::tryToRecomputeAssetsSpawner(emptyId)) << "no entries";
  EXPECT_FALSE(kvnDbAssetsSpawner::tryToRecomputeAssetsSpawner(OdDbObjectId()));
  EXPECT_THROW(kvnDbAssetsSpawner::tryToRecomputeAssetsSpawner(bed), OdError) << "not a spawner";
  const OdDbObjectId spawner = addSpawner({bed}, plainInfo(m_block, 1.0));
  // The spawner without entries still stands in the drawing. One that has nothing to fill must not
  // turn the result of the whole run away from eOk.
  EXPECT_EQ(kvnDbAssetsSpawner::recalculateAllAssetsSpawners(m_pDb), eOk);
  EXPECT_EQ(instancesOf(spawner).size(), 100);
  OdDbEntityPtr(spawner.safeOpenObject(OdDb::kForWrite))->erase(true);
  EXPECT_FALSE(kvnDbAssetsSpawner::tryToRecomputeAssetsSpawner(spawner)) << "erased";
}

// With the plan asked for, each instance draws the block's plan drawing where
// it stands; without it only the markers are drawn.
TEST_F(SpawnerEntityTest, EachInstanceDrawsThePlanOfItsBlockWhenAsked)
{
  OdDbDatabasePtr plan = m_runtime->services().createDatabase(true, OdDb::kMetric);
  {
    OdDbBlockTableRecordPtr space = plan->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    // The start point stays at the origin of the plan, which an instance's transform carries to
    // the instance's own origin. That is what lets the start of a drawn line stand for its
    // instance.
    line->setEndPoint(OdGePoint3d(0.5, 0, 0));
    space->appendOdDbEntity(line);
  }
  const QString path = m_dir.filePath(QStringLiteral("oak-plan.dwg"));
  plan->writeFile(OdString::fromQString(path));
  {
    kvnDbXBlockPtr block = m_block.safeOpenObject(OdDb::kForWrite);
    block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OdString::fromQString(path), OdString());
    ASSERT_TRUE(block->makeInstances());
  }
  const OdDbObjectId spawner = addSpawner({addRectangle(0, 0, 3, 3)}, plainInfo(m_block, 1.0));
  const QVector<OdGeMatrix3d> filled = recomputed(spawner);
  ASSERT_FALSE(filled.isEmpty());
  // Two-point polylines pick the plan lines out from among the marker circles. The multiset keeps
  // repeats, so an instance drawn twice fails, and rounding to a millionth absorbs differences in
  // the last digits of the doubles.
  auto lineStarts = [&]() {
    std::multiset<std::pair<double, double>> starts;
    const OdGiRecordedGeometry recording = drawn(spawner);
    for (const OdGiRecord r : recording.records())
      if (r.kind == OdGiRecord::kPolyline && r.points.size() == 2)
        starts.insert({std::round(r.points[0].x * 1e6) / 1e6, std::round(r.points[0].y * 1e6) / 1e6});
    return starts;
  };
  EXPECT_TRUE(lineStarts().empty()) << "the plan is not asked for";
  {
    kvnDbAssetsSpawnerPtr s = spawner.safeOpenObject(OdDb::kForWrite);
    s->spawnObjectsInfoForWrite()[0].drawnRepresentations << int(kvnDbXBlock::kCAD2D);
  }
  std::multiset<std::pair<double, double>> expected;
  for (const OdGeMatrix3d& m : filled)
  {
    const OdGePoint3d at = m * OdGePoint3d::kOrigin;
    expected.insert({std::round(at.x * 1e6) / 1e6, std::round(at.y * 1e6) / 1e6});
  }
  EXPECT_EQ(lineStarts(), expected);
}

TEST_F(SpawnerEntityTest, ACopyWithItsBedKeepsItsAssociationInsideTheCopy)
{
  const OdDbObjectId bed = addRectangle(0, 0, 10, 10), other = addRectangle(20, 0, 30, 10);
  const OdDbObjectId spawner = addSpawner({bed, other}, plainInfo(m_block, 1.0));
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  m_pDb->deepCloneObjects(OdDbObjectIdArray({spawner, bed}), m_pDb->getModelSpaceId(), *map);
  OdDbIdPair spawnerPair(spawner), bedPair(bed);
  ASSERT_TRUE(map->compute(spawnerPair));
  ASSERT_TRUE(map->compute(bedPair));
  kvnDbAssetsSpawnerPtr copy = spawnerPair.value().safeOpenObject();
  ASSERT_EQ(copy->associatedEntities().size(), 2);
  EXPECT_EQ(copy->associatedEntities()[0], bedPair.value()) << "the copied bed";
  EXPECT_EQ(copy->associatedEntities()[1], other) << "not copied: the same bed";
  EXPECT_EQ(copy->spawnObjectsInfoForRead()[0].spawnedXBlockId, m_block);
  copy.release();

  // Written into another drawing: the bed and the block go with it; the bed
  // left behind is no association there.
  OdDbDatabasePtr other2 = m_runtime->services().createDatabase(true, OdDb::kMetric);
  OdDbIdMappingPtr wmap = OdDbIdMapping::createObject();
  m_pDb->wblockCloneObjects(OdDbObjectIdArray({spawner, bed}), other2->getModelSpaceId(), *wmap, OdDb::kDrcIgnore);
  OdDbIdPair wSpawner(spawner), wBed(bed);
  ASSERT_TRUE(wmap->compute(wSpawner));
  ASSERT_TRUE(wmap->compute(wBed));
  kvnDbAssetsSpawnerPtr written = wSpawner.value().safeOpenObject();
  EXPECT_EQ(written->database(), other2.get());
  ASSERT_FALSE(written->associatedEntities().isEmpty());
  EXPECT_EQ(written->associatedEntities()[0], wBed.value());
  // An id here is either null or belongs to the target. One that still pointed at the source would
  // hang once that drawing is closed.
  for (const OdDbObjectId& id : written->associatedEntities())
    EXPECT_TRUE(id.isNull() || id.database() == other2.get()) << "no id of the source drawing";
  const OdDbObjectId block = written->spawnObjectsInfoForRead()[0].spawnedXBlockId;
  EXPECT_TRUE(block.isNull() || block.database() == other2.get());
}

TEST_F(SpawnerEntityTest, SaveAndOpenBringTheSpawnerBackWithItsInstancesAndReactors)
{
  const OdDbObjectId bed = addRectangle(0, 0, 10, 10);
  AssetSpawnInfo info = plainInfo(m_block, 1.0);
  info.drawnRepresentations << 0 << 1;
  const OdDbObjectId spawner = addSpawner({bed}, info);
  const QVector<OdGeMatrix3d> filled = recomputed(spawner);
  ASSERT_EQ(filled.size(), 81);
  const QString path = m_dir.filePath(QStringLiteral("beds.dwg"));
  m_pDb->writeFile(OdString::fromQString(path));
  OdDbDatabasePtr back = m_runtime->services().readFile(OdString::fromQString(path));
  // Object ids belong to one loaded database. The handle is what survives the file, so the lookup
  // and the comparisons below go through handles.
  kvnDbAssetsSpawnerPtr read = back->getOdDbObjectId(spawner.getHandle()).safeOpenObject();
  ASSERT_EQ(read->spawnObjectsInfoForRead().size(), 1);
  // No recompute is called on the drawing read back, so the 81 transforms have to come out of the
  // file in the same order.
  EXPECT_EQ(read->spawnObjectsInfoForRead()[0].instances, filled);
  EXPECT_EQ(read->spawnObjectsInfoForRead()[0].drawnRepresentations, QVector<int>({0, 1}));
  ASSERT_EQ(read->associatedEntities().size(), 1);
  const OdDbObjectId readBed = read->associatedEntities()[0];
  EXPECT_EQ(readBed.getHandle(), bed.getHandle());
  EXPECT_TRUE(OdDbEntityPtr(readBed.safeOpenObject())->hasPersistentReactor(read->objectId()));
  EXPECT_EQ(read->spawnObjectsInfoForRead()[0].spawnedXBlockId.getHandle(), m_block.getHandle());
}

TEST_F(SpawnerEntityTest, AnAssociatedObjectOfAnotherClassIsNamedOnceAndSkipped)
{
  const OdDbObjectId bed = addRectangle(0, 0, 10, 10, false);
  const OdDbObjectId spawner = addSpawner({bed}, plainInfo(m_block, 1.0));
  // The list takes the layer table before the check refuses it.
  kvnDbAssetsSpawnerPtr s = spawner.safeOpenObject(OdDb::kForWrite);
  s->clearAssociatedObjectsArray();
  s->addAssociatedEntity(bed);
  try
  {
    s->addAssociatedEntity(m_pDb->getLayerTableId());
  }
  catch (const OdError&)
  {
  }
  // Cleared so that the handle looked for below can only come from the recompute, not from the
  // refused add.
  m_console.printed.clear();
  s->recomputeAll();
  EXPECT_EQ(s->spawnObjectsInfoForRead()[0].instances.size(), 100) << "the bed is filled";
  EXPECT_TRUE(m_console.printed.contains(m_pDb->getLayerTableId().getHandle().ascii().toQString()))
    << m_console.printed.toStdString();
}
