// A block lists each of its references once, however many there are.
#include "OdDbBlockReference.h"
#include "OdDbCoreTestUtils.h"
#include "OdDbUndoController.h"

#include <set>

namespace
{
std::vector<OdDbObjectId> referencesOf(const OdDbObjectId& blockId)
{
  OdDbObjectIdArray ids;
  OdDbBlockTableRecordPtr(blockId.safeOpenObject())->getBlockReferenceIds(ids);
  return std::vector<OdDbObjectId>(ids.begin(), ids.end());
}
}

TEST_F(DbTest, EachReferenceIsListedOnceByItsBlock)
{
  const OdDbObjectId tree = newTestBlock(m_pDb, L"Tree");
  const OdDbObjectId bush = newTestBlock(m_pDb, L"Bush");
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

// References leaving a block, few or most of them, leave the others listed in
// their order; one coming back is listed last; undo gives both blocks their
// lists as they were, and a drawing written and read again lists them all.
TEST_F(DbTest, ReferencesLeavingABlockLeaveTheOthersInOrderAndUndoListsThemAsTheyWere)
{
  const struct
  {
    const char* name;
    int every;  // every such reference stays, the others leave
  } cases[] = {{"a quarter leave", 4}, {"three quarters leave", -4}, {"all but one leave", 0}};
  OdSmartPtr<ExUndoController> pController = ExUndoController::createObject();
  m_pDb->setUndoController(pController);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdDbObjectId tree = newTestBlock(m_pDb, OdString(c.name) + L" tree");
    const OdDbObjectId bush = newTestBlock(m_pDb, OdString(c.name) + L" bush");
    std::vector<OdDbObjectId> refs;
    {
      OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      for (int i = 0; i < 200; ++i)
      {
        OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
        pRef->setBlockTableRecord(tree);
        refs.push_back(pSpace->appendOdDbEntity(pRef));
      }
    }
    m_pDb->startUndoRecord();
    std::vector<OdDbObjectId> onTree, onBush;
    for (int i = 0; i < 200; ++i)
    {
      const bool stays = c.every > 0 ? i % c.every != 0 : c.every < 0 ? i % -c.every == 0 : i == 117;
      if (stays)
        onTree.push_back(refs[size_t(i)]);
      else
      {
        OdDbBlockReferencePtr(refs[size_t(i)].safeOpenObject(OdDb::kForWrite))->setBlockTableRecord(bush);
        onBush.push_back(refs[size_t(i)]);
      }
    }
    EXPECT_EQ(referencesOf(tree), onTree);
    EXPECT_EQ(referencesOf(bush), onBush);
    OdDbBlockReferencePtr(onBush.front().safeOpenObject(OdDb::kForWrite))->setBlockTableRecord(tree);
    onTree.push_back(onBush.front());
    onBush.erase(onBush.begin());
    EXPECT_EQ(referencesOf(tree), onTree);
    EXPECT_EQ(referencesOf(bush), onBush);

    const OdString path = tempFile("leaving.dwg");
    m_pDb->writeFile(path);
    OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
    std::set<OdUInt64> read, written;
    for (const OdDbObjectId& id : referencesOf(pRead->getOdDbObjectId(tree.getHandle())))
      read.insert(id.getHandle().value());
    for (const OdDbObjectId& id : onTree)
      written.insert(id.getHandle().value());
    EXPECT_EQ(read, written);

    m_pDb->undo();
    EXPECT_EQ(referencesOf(tree), refs);
    EXPECT_TRUE(referencesOf(bush).empty());
  }
}

// A command that inserts a block records the new reference, not the block's
// list of references: its undo data does not grow with that list; undo and
// redo take the reference out of the list and back.
TEST_F(DbTest, AnInsertRecordsTheReferenceNotTheBlock)
{
  const OdDbObjectId tree = newTestBlock(m_pDb, L"Tree");
  OdSmartPtr<ExUndoController> pController = ExUndoController::createObject();
  m_pDb->setUndoController(pController);
  auto insert = [&](int i) {
    OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
    pRef->setBlockTableRecord(tree);
    pRef->setPosition(OdGePoint3d(i, 0, 0));
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return pSpace->appendOdDbEntity(pRef);
  };
  OdDbObjectId last;
  auto bytesOfOneInsert = [&] {
    m_pDb->startUndoRecord();
    const OdUInt64 before = pController->numBytes();
    last = insert(-1);
    m_pDb->startUndoRecord();
    return pController->numBytes() - before;
  };
  const OdUInt64 small = bytesOfOneInsert();
  for (int i = 0; i < 5000; ++i)
    insert(i);
  m_pDb->startUndoRecord();
  EXPECT_EQ(bytesOfOneInsert(), small);
  EXPECT_EQ(referencesOf(tree).size(), 5002u);
  m_pDb->undo();
  EXPECT_EQ(referencesOf(tree).size(), 5001u);
  m_pDb->redo();
  const std::vector<OdDbObjectId> after = referencesOf(tree);
  ASSERT_EQ(after.size(), 5002u);
  EXPECT_EQ(after.back(), last);
}

namespace
{
// A reference that counts the calls of its own transform setter.
class CountingReference : public OdDbBlockReference
{
public:
  OdResult setBlockTransform(const OdGeMatrix3d& xform) override
  {
    ++setterCalls;
    return OdDbBlockReference::setBlockTransform(xform);
  }
  int setterCalls = 0;
};
}

// The base transform applies the matrix through the base setter: a derived
// setter is not re-entered, and the matrix is applied once.
TEST_F(DbTest, TheBaseTransformDoesNotReenterADerivedTransformSetter)
{
  OdSmartPtr<CountingReference> pRef(new CountingReference, kOdRxObjAttach);
  pRef->setPosition(OdGePoint3d(1, 2, 3));
  ASSERT_EQ(pRef->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0))), eOk);
  EXPECT_EQ(pRef->setterCalls, 0);
  EXPECT_TRUE(pRef->position().isEqualTo(OdGePoint3d(11, 2, 3)));
}
