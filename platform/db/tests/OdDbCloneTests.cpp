// Deep clone and wblock clone with id translation.
#include "OdDbCoreTestUtils.h"
#include "OdDbDictionary.h"
#include "OdDbIdMapping.h"
#include "OdDbLayerTable.h"
#include "OdDbTaggedFiler.h"

namespace
{
OdDbObjectId addLayer(OdDbDatabase* pDb, const OdChar* name, OdInt16 color)
{
  OdDbLayerTablePtr pTable = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
  pLayer->setName(name);
  pLayer->setColorIndex(color);
  return pTable->add(pLayer);
}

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
    pB->createExtensionDictionary();
  }
  OdDbObjectIdArray ids;
  ids.append(a);
  ids.append(b);
  OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
  m_pDb->deepCloneObjects(ids, m_pDb->getModelSpaceId(), *pMap);

  OdDbObjectId a2 = cloneOf(*pMap, a), b2 = cloneOf(*pMap, b);
  ASSERT_FALSE(a2.isNull());
  ASSERT_FALSE(b2.isNull());
  EXPECT_NE(a2, a);
  kvnTestEntityPtr pA2 = a2.safeOpenObject(), pB2 = b2.safeOpenObject();
  EXPECT_EQ(pA2->target, b2);
  EXPECT_EQ(pB2->target, outside);
  EXPECT_EQ(pA2->position, OdGePoint3d(1, 0, 0));
  EXPECT_EQ(pA2->ownerId(), m_pDb->getModelSpaceId());
  // The clone has its own extension dictionary, owned by it.
  ASSERT_FALSE(pB2->extensionDictionary().isNull());
  EXPECT_NE(pB2->extensionDictionary(), kvnTestEntityPtr(b.safeOpenObject())->extensionDictionary());
  EXPECT_EQ(pB2->extensionDictionary().safeOpenObject()->ownerId(), b2);
  OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
  EXPECT_EQ(pSpace->numEntities(), 5u);
}

TEST_F(DbTest, WblockCloneIntoAnotherDrawingMatchesRecordsByName)
{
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
  OdDbObjectId destWalls = addLayer(pDest, L"WALLS", 5);

  OdDbObjectIdArray ids;
  ids.append(a);
  ids.append(b);
  OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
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
  EXPECT_EQ(pB2->linetypeId(), pDest->getLinetypeByLayerId());
  OdDbBlockTableRecordPtr pSpace = pDest->getModelSpaceId().safeOpenObject();
  EXPECT_EQ(pSpace->numEntities(), 2u);
}

// The sequence the system's own classes use in their subWblockClone.
TEST_F(DbTest, WblockCloneFilerCopiesAnObjectIntoAnotherDrawing)
{
  OdDbObjectId source = addTestObject(6);
  OdDbDatabasePtr pDest = newDatabase();
  OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
  pMap->setDestDb(pDest);
  OdDbObjectPtr pSource = source.safeOpenObject();
  kvnTestObjectPtr pClone = kvnTestObject::createObject();
  pDest->addOdDbObject(pClone);
  OdDbWblockCloneFilerPtr pFiler = OdDbWblockCloneFiler::createObject(pMap);
  pSource->dwgOut(pFiler);
  pFiler->seek(0, OdDb::kSeekFromStart);
  pClone->dwgIn(pFiler);
  pMap->assign(OdDbIdPair(source, pClone->objectId(), true, true));
  pClone->setOdDbObjectIdsInFlux();
  pFiler->defaultProcessReferences();
  EXPECT_EQ(pClone->describe(), describeId(source));
}
