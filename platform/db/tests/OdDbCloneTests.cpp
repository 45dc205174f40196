// Deep clone and wblock clone with id translation.
#include "OdDbCoreTestUtils.h"
#include "OdDbDictionary.h"
#include "OdDbIdMapping.h"
#include "OdDbLayerTable.h"
#include "OdDbTaggedFiler.h"

#include <algorithm>
#include <vector>

namespace
{
// Adds a layer with the given name and colour index and returns its id. The name is set before the
// record is added, since the table finds its records by name. The table is closed again on return.
OdDbObjectId addLayer(OdDbDatabase* pDb, const OdChar* name, OdInt16 color)
{
  OdDbLayerTablePtr pTable = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
  pLayer->setName(name);
  pLayer->setColorIndex(color);
  return pTable->add(pLayer);
}

// Gives the clone that the mapping holds for a source id. compute() looks up the pair's key and
// fills in its value; a source that is not in the mapping gives a null id, which callers can test.
OdDbObjectId cloneOf(OdDbIdMapping& map, const OdDbObjectId& id)
{
  OdDbIdPair pair(id);
  return map.compute(pair) ? pair.value() : OdDbObjectId();
}
}

TEST_F(DbTest, DeepCloneMapsReferencesAmongTheClones)
{
  OdDbObjectId a = addTestEntity(OdGePoint3d(1, 0, 0));
  OdDbObjectId b = addTestEntity(OdGePoint3d(2, 0, 0));
  OdDbObjectId outside = addTestEntity(OdGePoint3d(3, 0, 0));
  {
    kvnTestEntityPtr pA = a.safeOpenObject(OdDb::kForWrite);
    pA->target = b;  // cloned along: mapped
    kvnTestEntityPtr pB = b.safeOpenObject(OdDb::kForWrite);
    pB->target = outside;  // not cloned: kept
    // Made before cloning, so that the clone has to get a dictionary of its own instead of sharing
    // this one.
    pB->createExtensionDictionary();
  }
  OdDbObjectIdArray ids;
  ids.append(a);
  ids.append(b);
  OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
  // The mapping is filled by the call and is afterwards the only link from each source to its
  // clone.
  m_pDb->deepCloneObjects(ids, m_pDb->getModelSpaceId(), *pMap);

  OdDbObjectId a2 = cloneOf(*pMap, a), b2 = cloneOf(*pMap, b);
  ASSERT_FALSE(a2.isNull());
  ASSERT_FALSE(b2.isNull());
  EXPECT_NE(a2, a);
  kvnTestEntityPtr pA2 = a2.safeOpenObject(), pB2 = b2.safeOpenObject();
  // The target was cloned in the same call, so the reference now leads to the clone b2 and no
  // longer to b.
  EXPECT_EQ(pA2->target, b2);
  EXPECT_EQ(pB2->target, outside);
  EXPECT_EQ(pA2->position, OdGePoint3d(1, 0, 0));
  EXPECT_EQ(pA2->ownerId(), m_pDb->getModelSpaceId());
  // The clone has its own extension dictionary, owned by it.
  ASSERT_FALSE(pB2->extensionDictionary().isNull());
  EXPECT_NE(pB2->extensionDictionary(), kvnTestEntityPtr(b.safeOpenObject())->extensionDictionary());
  EXPECT_EQ(pB2->extensionDictionary().safeOpenObject()->ownerId(), b2);
  OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
  // Three originals and two clones make five; the entity outside the set was not cloned.
  EXPECT_EQ(pSpace->numEntities(), 5u);
}

TEST_F(DbTest, WblockCloneIntoAnotherDrawingMatchesRecordsByName)
{
  // The colours 1, 3 and 5 all differ, so a colour found later tells which record it came from.
  OdDbObjectId walls = addLayer(m_pDb, L"Walls", 1);
  OdDbObjectId trees = addLayer(m_pDb, L"Trees", 3);
  OdDbObjectId a = addTestEntity(OdGePoint3d(1, 0, 0));
  OdDbObjectId b = addTestEntity(OdGePoint3d(2, 0, 0));
  {
    kvnTestEntityPtr pA = a.safeOpenObject(OdDb::kForWrite);
    pA->setLayer(walls);
    pA->target = b;
    kvnTestEntityPtr pB = b.safeOpenObject(OdDb::kForWrite);
    pB->setLayer(trees);
  }
  OdDbDatabasePtr pDest = newDatabase();
  // The name differs from "Walls" only in case and must still match it.
  OdDbObjectId destWalls = addLayer(pDest, L"WALLS", 5);

  OdDbObjectIdArray ids;
  ids.append(a);
  ids.append(b);
  OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
  // With kDrcIgnore a record already in the destination wins over the source's record of the same
  // name.
  m_pDb->wblockCloneObjects(ids, pDest->getModelSpaceId(), *pMap, OdDb::kDrcIgnore);

  kvnTestEntityPtr pA2 = cloneOf(*pMap, a).safeOpenObject();
  kvnTestEntityPtr pB2 = cloneOf(*pMap, b).safeOpenObject();
  EXPECT_EQ(pA2->database(), pDest.get());
  EXPECT_EQ(pA2->target, pB2->objectId());
  // The existing layer of that name is used (and kept as it was) ...
  EXPECT_EQ(pA2->layerId(), destWalls);
  EXPECT_EQ(OdDbLayerTableRecordPtr(destWalls.safeOpenObject())->colorIndex(), 5);
  // ... a missing one is cloned into the destination.
  EXPECT_EQ(pB2->layerId().database(), pDest.get());
  EXPECT_EQ(pB2->layer(), OdString(L"Trees"));
  EXPECT_EQ(OdDbLayerTableRecordPtr(pB2->layerId().safeOpenObject())->colorIndex(), 3);
  // The linetype must be the destination's own ByLayer record; an id from the source drawing would
  // tie the two drawings together.
  EXPECT_EQ(pB2->linetypeId(), pDest->getLinetypeByLayerId());
  OdDbBlockTableRecordPtr pSpace = pDest->getModelSpaceId().safeOpenObject();
  // The new drawing's model space was empty, so it holds just the two clones.
  EXPECT_EQ(pSpace->numEntities(), 2u);
}

// The sequence the system's own classes use in their subWblockClone.
TEST_F(DbTest, WblockCloneFilerCopiesAnObjectIntoAnotherDrawing)
{
  OdDbObjectId source = addTestObject(6);
  OdDbDatabasePtr pDest = newDatabase();
  OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
  // The destination is set before the filer is made from this mapping.
  pMap->setDestDb(pDest);
  OdDbObjectPtr pSource = source.safeOpenObject();
  kvnTestObjectPtr pClone = kvnTestObject::createObject();
  // The clone joins the destination first, because it needs an id there before it can be entered
  // in the mapping.
  pDest->addOdDbObject(pClone);
  OdDbWblockCloneFilerPtr pFiler = OdDbWblockCloneFiler::createObject(pMap);
  pSource->dwgOut(pFiler);
  // Writing left the position at the end of the data; without going back to the start the clone
  // would have nothing to read.
  pFiler->seek(0, OdDb::kSeekFromStart);
  pClone->dwgIn(pFiler);
  // The pair must be in the mapping before the references are processed, so that references to the
  // source can be led to the clone.
  pMap->assign(OdDbIdPair(source, pClone->objectId(), true, true));
  // The ids just read still come from the source drawing. They are marked as in flux until the
  // next call translates them.
  pClone->setOdDbObjectIdsInFlux();
  pFiler->defaultProcessReferences();
  EXPECT_EQ(pClone->describe(), describeId(source));
}

namespace
{
// An entity that notes how its clones join their owners and whether its
// drawing was being read while it read its fields.
class kvnJoinProbe : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnJoinProbe);
  // What was seen at one call of appendToOwner: the owner, whether the pair was primary, and
  // whether the mapping already knew the source.
  struct Join
  {
    OdDbObjectId owner;
    bool primary;
    bool alreadyInMap;
  };
  // Kept on the clone, since appendToOwner is called on it. The list is not filed, so a clone
  // starts with an empty one and holds only its own joins.
  std::vector<Join> joins;
  bool readWhileLoading = false;

  void appendToOwner(OdDbIdPair& idPair, OdDbObject* pOwner, OdDbIdMapping& idMap) override
  {
    // A separate pair is used for the lookup, so the one passed on to the base class is not
    // altered. The lookup comes before the base call, which would otherwise influence the answer.
    OdDbIdPair known(idPair.key());
    const bool inMap = idMap.compute(known);
    OdDbEntity::appendToOwner(idPair, pOwner, idMap);
    joins.push_back(Join{pOwner ? pOwner->objectId() : OdDbObjectId(), idPair.isPrimary(), inMap});
  }
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override
  {
    const OdResult res = OdDbEntity::dwgInFields(pFiler);
    // Taken while the object is still being read, since the drawing's flag is down again once
    // loading ends. An object without a database counts as not loading.
    readWhileLoading = database() && database()->isDatabaseLoading();
    return res;
  }
};
typedef OdSmartPtr<kvnJoinProbe> kvnJoinProbePtr;
} // namespace

ODRX_DEFINE_MEMBERS_EX(kvnJoinProbe, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNJOINPROBE"), OD_T("kvnTests"))

namespace
{
class JoinProbeTest : public DbTest
{
protected:
  void SetUp() override
  {
    // The base set-up runs first, because the class can be registered only once the runtime is up.
    DbTest::SetUp();
    kvnJoinProbe::rxInit();
  }
  void TearDown() override
  {
    // The drawing may hold probes, so it is released before their class is unregistered, and only
    // then does the base tear down the rest.
    m_pDb.release();
    kvnJoinProbe::rxUninit();
    DbTest::TearDown();
  }
  OdDbObjectId addProbe(OdDbDatabase* pDb)
  {
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return pSpace->appendOdDbEntity(kvnJoinProbe::createObject());
  }
};
} // namespace

// Each clone joins its owner once, through its own appendToOwner, and is then
// in the owner's entities once; the pair is in the mapping only afterwards.
TEST_F(JoinProbeTest, ClonesJoinTheirOwnerThroughAppendToOwner)
{
  const OdDbObjectId probe = addProbe(m_pDb);
  OdDbDatabasePtr pOther = newDatabase();
  // The destination also picks the kind of cloning: the probe's own drawing means a deep clone,
  // the other one a wblock clone.
  struct Case
  {
    const char* name;
    OdDbDatabase* dest;
  } cases[] = {{"deep clone", m_pDb.get()}, {"wblock clone", pOther.get()}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbObjectIdArray ids;
    ids.append(probe);
    OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
    if (c.dest == m_pDb.get())
      m_pDb->deepCloneObjects(ids, m_pDb->getModelSpaceId(), *pMap);
    else
      m_pDb->wblockCloneObjects(ids, c.dest->getModelSpaceId(), *pMap, OdDb::kDrcIgnore);
    const OdDbObjectId copy = cloneOf(*pMap, probe);
    ASSERT_FALSE(copy.isNull());
    kvnJoinProbePtr pCopy = copy.safeOpenObject();
    // A fatal check, because the lines below read the first element.
    ASSERT_EQ(pCopy->joins.size(), 1u);
    EXPECT_EQ(pCopy->joins[0].owner, c.dest->getModelSpaceId());
    EXPECT_TRUE(pCopy->joins[0].primary);
    EXPECT_FALSE(pCopy->joins[0].alreadyInMap);
    EXPECT_EQ(pCopy->ownerId(), c.dest->getModelSpaceId());
    OdDbBlockTableRecordPtr pSpace = c.dest->getModelSpaceId().safeOpenObject();
    // Joining through appendToOwner and being cloned into the block must not list the entity
    // twice.
    EXPECT_EQ(std::count(pSpace->entityIds().begin(), pSpace->entityIds().end(), copy), 1);
    // Cloning also reads the fields through a filer, but that does not count as loading a drawing.
    EXPECT_FALSE(pCopy->readWhileLoading);
  }
}

// The drawing says it is being read while its objects read their fields, and
// not before or after.
TEST_F(JoinProbeTest, TheDrawingSaysWhileItIsBeingRead)
{
  addProbe(m_pDb);
  EXPECT_FALSE(m_pDb->isDatabaseLoading());
  const OdString path = tempFile("probe.dwg");
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
  ASSERT_FALSE(pRead.isNull());
  EXPECT_FALSE(pRead->isDatabaseLoading());
  OdDbBlockTableRecordPtr pSpace = pRead->getModelSpaceId().safeOpenObject();
  int probes = 0;
  // The cast gives null for an entity of another class, so only probes enter the body.
  for (const OdDbObjectId& id : pSpace->entityIds())
    if (kvnJoinProbePtr p = kvnJoinProbe::cast(id.openObject()))
    {
      ++probes;
      EXPECT_TRUE(p->readWhileLoading);
    }
  // Without this count the test would pass even if no probe had come back from the file.
  EXPECT_EQ(probes, 1);
}

// Clones made one by one into a block of many entities are each listed once,
// and the block's answer whether it lists an entity follows appends, undo,
// an aborted transaction and a move to another block.
TEST_F(DbTest, ABlockListsEachCloneOnceAndKnowsWhatItLists)
{
  std::vector<OdDbObjectId> sources;
  for (int i = 0; i < 100; ++i)
    sources.push_back(addTestEntity(OdGePoint3d(i, 0, 0)));
  const OdDbObjectId ms = m_pDb->getModelSpaceId();
  // Compares the block's quick answer with a count over its full list, then returns the answer. A
  // count of 0 must go with false and 1 with true; an entity listed twice fails if the block says
  // it lists it. The space is opened for each question, so it is not held open while clones are
  // made or undone.
  auto listed = [&](const OdDbObjectId& id) {
    OdDbBlockTableRecordPtr pSpace = ms.safeOpenObject();
    const OdDbObjectIdArray& ids = pSpace->entityIds();
    EXPECT_EQ(pSpace->listsEntity(id), std::count(ids.begin(), ids.end(), id) == 1) << describeId(id);
    return pSpace->listsEntity(id);
  };
  EXPECT_TRUE(listed(sources[7]));
  // Marks the state that undo returns to: the 100 sources are already there, the 40 clones are
  // not.
  m_pDb->startUndoRecord();
  std::vector<OdDbObjectId> clones;
  for (int i = 0; i < 40; ++i)
  {
    // A new mapping each time makes every clone a separate operation, not part of one batch.
    OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
    m_pDb->deepCloneObjects(OdDbObjectIdArray{sources[i]}, ms, *pMap);
    clones.push_back(cloneOf(*pMap, sources[i]));
  }
  for (const OdDbObjectId& clone : clones)
    EXPECT_TRUE(listed(clone));
  m_pDb->undo();
  for (const OdDbObjectId& clone : clones)
    EXPECT_FALSE(listed(clone)) << "undone clones are no longer listed";
  EXPECT_TRUE(listed(sources[99]));
  m_pDb->startTransaction();
  OdDbIdMappingPtr pAborted = OdDbIdMapping::createObject();
  m_pDb->deepCloneObjects(OdDbObjectIdArray{sources[0]}, ms, *pAborted);
  // The id is taken before the abort, so the block can still be asked about it afterwards.
  const OdDbObjectId aborted = cloneOf(*pAborted, sources[0]);
  EXPECT_TRUE(listed(aborted));
  m_pDb->abortTransaction();
  EXPECT_FALSE(listed(aborted)) << "an aborted clone is no longer listed";
  EXPECT_TRUE(listed(sources[0]));

  const OdDbObjectId other = newTestBlock(m_pDb, L"Other");
  {
    OdDbBlockTableRecordPtr pOther = other.safeOpenObject(OdDb::kForWrite);
    // This moves the entity and does not copy it, so it must appear in this block and vanish from
    // model space.
    ASSERT_EQ(pOther->assumeOwnershipOf(OdDbObjectIdArray{sources[3]}), eOk);
    EXPECT_TRUE(pOther->listsEntity(sources[3]));
  }
  EXPECT_FALSE(listed(sources[3])) << "moved to another block";
  // Taking one entity out must not disturb the answer for its neighbour in the list.
  EXPECT_TRUE(listed(sources[4]));
}
