// The spawn entry: its defaults, the full constructor, moves, and
// the spawner's record in every version it reads, with broken records refused.
#include "kvnSpawnerFixture.h"

#include "OdError.h"

namespace {

// Writes records field by field instead of through the spawner's own dwgOutFields, which lets a
// test choose the version word and the fields that follow it.
class SpawnRecordTest : public SpawnerTest
{
protected:
  // A spawner record as a spawner of the version wrote it: the common entity
  // data, the version word, the associated ids, the entries.
  OdSmartPtr<OdDbTaggedFiler> record(int version, const OdDbObjectIdArray& associated,
                                     const std::vector<AssetSpawnInfo>& infos, bool autoRecompute = false)
  {
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    kvnDbAssetsSpawnerPtr empty = kvnDbAssetsSpawner::createObject();
    // The qualified call bypasses the virtual override, so only the common entity data is written
    // and the spawner's part can follow by hand.
    empty->OdDbEntity::dwgOutFields(f);
    f->wrInt32(version);
    f->wrInt32(OdInt32(associated.size()));
    for (const OdDbObjectId& id : associated)
      f->wrSoftPointerId(id);
    f->wrInt32(OdInt32(infos.size()));
    for (const AssetSpawnInfo& info : infos)
    {
      // The order is the file format, not that of the constructor's arguments: randomPos sits
      // between the first two reals. A field moved here shifts all that follow it for the reader.
      f->wrSoftPointerId(info.spawnedXBlockId);
      f->wrDouble(info.density);
      f->wrBool(info.randomPos);
      f->wrDouble(info.normalMaxAngle);
      f->wrDouble(info.scaleMaxDiff);
      f->wrDouble(info.axisRotationMaxAngle);
      f->wrVector3d(info.normal);
      // Each later version adds fields in the middle of an entry. A version 100 entry goes from
      // the normal straight to the instance count; 101 puts the collision flag between them, and
      // 102 adds the placement mode, the angle and two list counts after the flag.
      if (version >= 101)
        f->wrBool(info.spawnOnCollision);
      if (version >= 102)
      {
        f->wrUInt8(OdUInt8(info.placeMode));
        f->wrDouble(info.excludedNormalsAngle);
        // Both exclusion lists are filed as empty whatever the entry holds, so entries read from
        // this record cannot be compared with expectSame when theirs are filled.
        f->wrInt32(0);
        f->wrInt32(0);
      }
      // Each matrix takes sixteen doubles, row by row; the two instances of fullInfo make 32.
      f->wrInt32(OdInt32(info.instances.size()));
      for (const OdGeMatrix3d& m : info.instances)
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c)
            f->wrDouble(m[r][c]);
      if (version >= 103)
      {
        f->wrInt32(OdInt32(info.drawnRepresentations.size()));
        for (int r : info.drawnRepresentations)
          f->wrUInt8(OdUInt8(r));
      }
    }
    // Written once after the last entry, since the switch belongs to the spawner and not to an
    // entry.
    if (version >= 104)
      f->wrBool(autoRecompute);
    // The same filer is handed to the reader, which has to start at the first field.
    f->seek(0, OdDb::kSeekFromStart);
    return f;
  }
  static AssetSpawnInfo fullInfo(const OdDbObjectId& block)
  {
    // Every scalar here differs from its default, such as 0.3 against 0.2 and 30.0 against 45.0,
    // so a field lost on the way cannot pass as a default.
    AssetSpawnInfo info(block, 2.5, 10.0, 0.3, 90.0, false, false, OdGeVector3d(0, 1, 0),
                        {OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)), OdGeMatrix3d::scaling(2.0)},
                        InstancePlacementMode(2), {OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, -1)}, 30.0,
                        {std::make_pair(-1.0, 2.0)});
    info.drawnRepresentations << 0 << 1;
    return info;
  }
};

// Reals are compared exactly, as copying, moving and binary filing should not round them.
void expectSame(const AssetSpawnInfo& a, const AssetSpawnInfo& b)
{
  EXPECT_EQ(a.spawnedXBlockId, b.spawnedXBlockId);
  EXPECT_EQ(a.density, b.density);
  EXPECT_EQ(a.normalMaxAngle, b.normalMaxAngle);
  EXPECT_EQ(a.axisRotationMaxAngle, b.axisRotationMaxAngle);
  EXPECT_EQ(a.scaleMaxDiff, b.scaleMaxDiff);
  EXPECT_EQ(a.randomPos, b.randomPos);
  EXPECT_EQ(a.spawnOnCollision, b.spawnOnCollision);
  EXPECT_EQ(a.drawnRepresentations, b.drawnRepresentations);
  EXPECT_EQ(a.instances, b.instances);
  EXPECT_EQ(a.normal, b.normal);
  EXPECT_EQ(int(a.placeMode), int(b.placeMode));
  EXPECT_EQ(a.excludedNormals, b.excludedNormals);
  EXPECT_EQ(a.excludedNormalsAngle, b.excludedNormalsAngle);
  // The sizes have to agree before the loop indexes both lists. A failed ASSERT leaves this helper
  // only; the calling test goes on.
  ASSERT_EQ(a.excludedElevationRanges.size(), b.excludedElevationRanges.size());
  for (unsigned i = 0; i < a.excludedElevationRanges.size(); ++i)
    EXPECT_EQ(a.excludedElevationRanges[i], b.excludedElevationRanges[i]);
}

} // namespace

TEST_F(SpawnRecordTest, DefaultsAndTheFullConstructorsOrderOfTheThirdAndFourthReals)
{
  const AssetSpawnInfo d;
  EXPECT_TRUE(d.spawnedXBlockId.isNull());
  EXPECT_EQ(d.density, 1.0);
  EXPECT_EQ(d.normalMaxAngle, 0.0);
  EXPECT_EQ(d.axisRotationMaxAngle, 180.0);
  EXPECT_EQ(d.scaleMaxDiff, 0.2);
  EXPECT_TRUE(d.randomPos);
  EXPECT_TRUE(d.spawnOnCollision);
  EXPECT_EQ(d.normal, OdGeVector3d(0, 0, 1));
  EXPECT_EQ(int(d.placeMode), int(PlaceOnTerrain));
  EXPECT_EQ(d.excludedNormalsAngle, 45.0);
  EXPECT_TRUE(d.instances.isEmpty() && d.drawnRepresentations.isEmpty() && d.excludedNormals.isEmpty() &&
              d.excludedElevationRanges.isEmpty());

  // Each real has its own value, so two swapped arguments would show.
  const AssetSpawnInfo full(OdDbObjectId(), 2.0, 3.0, 4.0, 5.0, false, false, OdGeVector3d(1, 0, 0), {},
                            PlaceAroundObjects, {}, 7.0, {});
  EXPECT_EQ(full.normalMaxAngle, 3.0);
  EXPECT_EQ(full.scaleMaxDiff, 4.0) << "the third real";
  EXPECT_EQ(full.axisRotationMaxAngle, 5.0) << "the fourth real";
  EXPECT_EQ(full.excludedNormalsAngle, 7.0);
  EXPECT_TRUE(full.drawnRepresentations.isEmpty());
}

TEST_F(SpawnRecordTest, AMoveTakesTheListsAndLeavesTheSourceEmptyWhileACopyKeepsThem)
{
  AssetSpawnInfo source = fullInfo(OdDbObjectId());
  // Taken before the move, because the source has lost its lists afterwards and can no longer
  // serve as the reference.
  const AssetSpawnInfo copy = source;
  expectSame(copy, source);
  AssetSpawnInfo moved(std::move(source));
  expectSame(moved, copy);
  // Reads the moved-from entry on purpose: empty lists are a promise of AssetSpawnInfo that this
  // test pins down.
  EXPECT_TRUE(source.instances.isEmpty() && source.drawnRepresentations.isEmpty() &&
              source.excludedNormals.isEmpty() && source.excludedElevationRanges.isEmpty());
  AssetSpawnInfo assigned;
  assigned = std::move(moved);
  expectSame(assigned, copy);
  EXPECT_TRUE(moved.instances.isEmpty() && moved.excludedNormals.isEmpty());
}

TEST_F(SpawnRecordTest, TheLatestRecordReadsBackEveryField)
{
  const OdDbObjectId block = makeBlock("Oak");
  const OdDbObjectId bed = addRectangle(0, 0, 10, 10);
  kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::createObject();
  spawner->setDatabaseDefaults(m_pDb);
  addToModelSpace(spawner);
  spawner->addAssociatedEntity(bed);
  spawner->spawnObjectsInfoForWrite().append(fullInfo(block));
  // A default entry after the full one shows that the reader consumed exactly the first entry's
  // lists; a miscount would spoil this one.
  spawner->spawnObjectsInfoForWrite().append(AssetSpawnInfo());
  spawner->enableAutoRecompute(false);
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  spawner->dwgOutFields(f);
  f->seek(0, OdDb::kSeekFromStart);
  kvnDbAssetsSpawnerPtr read = kvnDbAssetsSpawner::createObject();
  ASSERT_EQ(read->dwgInFields(f), eOk);
  EXPECT_EQ(read->associatedEntities(), QVector<OdDbObjectId>({bed}));
  ASSERT_EQ(read->spawnObjectsInfoForRead().size(), 2);
  expectSame(read->spawnObjectsInfoForRead()[0], spawner->spawnObjectsInfoForRead()[0]);
  expectSame(read->spawnObjectsInfoForRead()[1], AssetSpawnInfo());
  EXPECT_FALSE(read->didEnableAutoRecompute());
}

TEST_F(SpawnRecordTest, OlderRecordsKeepTheDefaultsOfTheFieldsTheyLack)
{
  const OdDbObjectId block = makeBlock("Oak");
  AssetSpawnInfo written = fullInfo(block);
  // Replaces the mode 2 of fullInfo; the value 1 is what the rows from version 102 on expect.
  written.placeMode = PlaceAroundObjects;
  struct Case
  {
    int version;
    bool spawnOnCollision;
    int placeMode;
    double angle;
    int representations;
    bool autoRecompute;
  };
  // The reader's own switch is off before reading: records before 104 leave it so.
  const Case cases[] = {
    {100, true, 0, 45.0, 0, false}, {101, false, 0, 45.0, 0, false}, {102, false, 1, 30.0, 0, false},
    {103, false, 1, 30.0, 2, false}, {104, false, 1, 30.0, 2, true},
  };
  // Each row changes only what its version adds. At 101 the filed false replaces the default true,
  // while mode 0 and angle 45.0 stay; at 102 they become 1 and 30.0; at 103 the two
  // representations appear, and at 104 the switch turns on.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.version);
    kvnDbAssetsSpawnerPtr read = kvnDbAssetsSpawner::createObject();
    read->enableAutoRecompute(false);
    // The switch is passed as true for every version, but record() files it only from 104 on.
    ASSERT_EQ(read->dwgInFields(record(c.version, {}, {written}, true)), eOk);
    const AssetSpawnInfo& info = read->spawnObjectsInfoForRead()[0];
    EXPECT_EQ(info.spawnedXBlockId, block);
    EXPECT_EQ(info.density, 2.5);
    EXPECT_EQ(info.scaleMaxDiff, 0.3);
    EXPECT_EQ(info.axisRotationMaxAngle, 90.0);
    EXPECT_EQ(info.spawnOnCollision, c.spawnOnCollision);
    EXPECT_EQ(int(info.placeMode), c.placeMode);
    EXPECT_EQ(info.excludedNormalsAngle, c.angle);
    EXPECT_EQ(info.drawnRepresentations.size(), c.representations);
    // The instances follow the version-dependent fields, so finding both in every version shows
    // that the reader skipped exactly the fields the record lacks.
    EXPECT_EQ(info.instances.size(), 2);
    EXPECT_EQ(read->didEnableAutoRecompute(), c.autoRecompute);
  }
}

TEST_F(SpawnRecordTest, BrokenRecordsAreRefusedAndChangeNothing)
{
  const OdDbObjectId bed = addRectangle(0, 0, 10, 10);
  struct Case
  {
    const char* what;
    std::function<OdSmartPtr<OdDbTaggedFiler>()> make;
    OdResult expected;
  };
  // Builds a record whose counts claim ids or entries that are not there: only one bool follows
  // them.
  const auto counts = [this](OdInt32 associated, OdInt32 specs) {
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    kvnDbAssetsSpawner::createObject()->OdDbEntity::dwgOutFields(f);
    f->wrInt32(104);
    f->wrInt32(associated);
    f->wrInt32(specs);
    f->wrBool(true);
    f->seek(0, OdDb::kSeekFromStart);
    return f;
  };
  // Builds one entry with a null block id, complete up to its list counts, to test the counts
  // inside an entry.
  const auto instanceCount = [this](OdInt32 count, OdInt32 ranges) {
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    kvnDbAssetsSpawner::createObject()->OdDbEntity::dwgOutFields(f);
    f->wrInt32(104);
    f->wrInt32(0);
    f->wrInt32(1);
    f->wrSoftPointerId(OdDbObjectId());
    // The five values in filing order: density, the randomPos flag at index 1, then three reals.
    for (int i = 0; i < 5; ++i)
      i == 1 ? f->wrBool(true) : f->wrDouble(1.0);
    f->wrVector3d(OdGeVector3d::kZAxis);
    f->wrBool(true);
    f->wrUInt8(0);
    f->wrDouble(45.0);
    f->wrInt32(ranges);
    f->wrInt32(0);
    f->wrInt32(count);
    // Data for a single matrix; a count of 1000 would need 16000 doubles.
    for (int i = 0; i < 16; ++i)
      f->wrDouble(0.0);
    f->seek(0, OdDb::kSeekFromStart);
    return f;
  };
  // 105 is one above the latest version record() knows, and 0x7fffffff is the largest OdInt32, so
  // a reader that sized its list from the count unchecked would ask for a huge block.
  const Case cases[] = {
    {"a newer version", [&] { return record(105, {}, {}); }, eInvalidFileVersion},
    {"more associated ids than the record holds", [&] { return counts(1000000, 0); }, eInvalidInput},
    {"more entries than the record holds", [&] { return counts(0, 0x7fffffff); }, eInvalidInput},
    {"more instances than the record holds", [&] { return instanceCount(1000, 0); }, eInvalidInput},
    {"more ranges than the record holds", [&] { return instanceCount(0, 100000); }, eInvalidInput},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    kvnDbAssetsSpawnerPtr read = kvnDbAssetsSpawner::createObject();
    // The reader starts with one association and one entry, so that a refused record has something
    // it could wrongly clear or extend.
    read->addAssociatedEntity(bed);
    read->spawnObjectsInfoForWrite().append(AssetSpawnInfo());
    OdResult res = eOk;
    // A refusal may come back as a result or be thrown; both end in res.
    try
    {
      res = read->dwgInFields(c.make());
    }
    catch (const OdError& e)
    {
      res = e.code();
    }
    EXPECT_NE(res, eOk);
    // The version case is held to its exact code; for the count cases a failure of whatever code
    // is enough.
    if (c.expected == eInvalidFileVersion)
    {
      EXPECT_EQ(res, eInvalidFileVersion);
    }
    EXPECT_EQ(read->associatedEntities().size(), 1);
    EXPECT_EQ(read->spawnObjectsInfoForRead().size(), 1);
  }
}

TEST_F(SpawnRecordTest, AnUnknownHandleReadsAsANullIdThatRecomputationSkips)
{
  // The ids to be lost come from a second drawing, since a soft pointer is filed as a handle that
  // the reading drawing resolves for itself.
  OdDbDatabasePtr other = m_runtime->services().createDatabase(true, OdDb::kMetric);
  OdDbObjectId far;
  {
    OdDbBlockTableRecordPtr ms = other->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // Thousands of points push the last handle well past those in use in the small test drawing,
    // where it then names nothing.
    for (int i = 0; i < 3000; ++i)
      far = ms->appendOdDbEntity(OdDbPoint::createObject());
  }
  const OdDbObjectId bed = addRectangle(0, 0, 10, 10);
  AssetSpawnInfo info = plainInfo(far, 1.0);
  kvnDbAssetsSpawnerPtr read = kvnDbAssetsSpawner::createObject();
  read->setDatabaseDefaults(m_pDb);
  // The spawner joins the drawing before it reads, which gives it the id looked for among the
  // reactors at the end.
  const OdDbObjectId id = addToModelSpace(read);
  ASSERT_EQ(read->dwgInFields(record(104, {far, bed}, {info})), eOk);
  ASSERT_EQ(read->associatedEntities().size(), 2);
  // The unresolved id keeps its place as null instead of being dropped, so bed stays at index 1.
  EXPECT_TRUE(read->associatedEntities()[0].isNull());
  EXPECT_EQ(read->associatedEntities()[1], bed);
  EXPECT_TRUE(read->spawnObjectsInfoForRead()[0].spawnedXBlockId.isNull());
  // Recomputation meets a null associated id and a null block here and has to get past both
  // without throwing.
  read->recomputeAll();
  EXPECT_TRUE(read->spawnObjectsInfoForRead()[0].spawnedXBlockId.isNull()) << "no block in this drawing";
  OdDbEntityPtr entity = bed.safeOpenObject();
  EXPECT_TRUE(entity->hasPersistentReactor(id)) << "the record's reading made the reactor entry";
}
