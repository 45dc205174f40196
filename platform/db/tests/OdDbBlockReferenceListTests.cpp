// A block lists each of its references once, however many there are.
#include "OdDbBlockReference.h"
#include "OdDbCoreTestUtils.h"

#include <set>

namespace
{
OdDbObjectId newBlock(OdDbDatabase* pDb, const OdChar* name)
{
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
  pBlock->setName(name);
  return OdDbSymbolTablePtr(pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(pBlock);
}

std::vector<OdDbObjectId> referencesOf(const OdDbObjectId& blockId)
{
  OdDbObjectIdArray ids;
  OdDbBlockTableRecordPtr(blockId.safeOpenObject())->getBlockReferenceIds(ids);
  return std::vector<OdDbObjectId>(ids.begin(), ids.end());
}
}

TEST_F(DbTest, EachReferenceIsListedOnceByItsBlock)
{
  const OdDbObjectId tree = newBlock(m_pDb, L"Tree");
  const OdDbObjectId bush = newBlock(m_pDb, L"Bush");
  std::vector<OdDbObjectId> refs;
  {
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < 200; ++i)
    {
      OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
      pRef->setBlockTableRecord(tree);
      pRef->setPosition(OdGePoint3d(i, 0, 0));
      refs.push_back(pSpace->appendOdDbEntity(pRef));
    }
  }
  // Every fourth moves to another block; every reference is opened and closed again.
  std::vector<OdDbObjectId> onTree, onBush;
  for (size_t i = 0; i < refs.size(); ++i)
  {
    OdDbBlockReferencePtr pRef = refs[i].safeOpenObject(OdDb::kForWrite);
    if (i % 4 == 0)
    {
      pRef->setBlockTableRecord(bush);
      onBush.push_back(refs[i]);
    }
    else
      onTree.push_back(refs[i]);
  }
  EXPECT_EQ(referencesOf(tree), onTree);
  EXPECT_EQ(referencesOf(bush), onBush);

  const OdString path = tempFile("references.dwg");
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
  const std::vector<OdDbObjectId> readTree = referencesOf(pRead->getOdDbObjectId(tree.getHandle()));
  std::set<OdUInt64> handles;
  for (const OdDbObjectId& id : readTree)
    handles.insert(id.getHandle().value());
  EXPECT_EQ(readTree.size(), onTree.size());
  EXPECT_EQ(handles.size(), onTree.size());
}
