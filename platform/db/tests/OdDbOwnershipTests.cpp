// Entities moved from one owner to a block keep their ids; undo moves them back.
#include "OdDbCoreTestUtils.h"
#include "OdDbUndoController.h"
#include "kvnTestSupport.h"

namespace
{
// The ids come in the block's own order, so comparing the result with a vector checks the order of
// the entities as well as which ones are there.
std::vector<OdDbObjectId> entitiesOf(const OdDbObjectId& blockId)
{
  OdDbBlockTableRecordPtr pBlock = blockId.safeOpenObject();
  std::vector<OdDbObjectId> ids;
  for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
    ids.push_back(it->objectId());
  return ids;
}

OdDbObjectId ownerOf(const OdDbObjectId& id) { return id.safeOpenObject()->ownerId(); }
}

TEST_F(DbTest, ABlockTakesOverEntitiesOfAnotherBlockKeepingTheirIds)
{
  const OdDbObjectId space = m_pDb->getModelSpaceId();
  const OdDbObjectId a = addTestEntity(OdGePoint3d(1, 0, 0));
  const OdDbObjectId b = addTestEntity(OdGePoint3d(2, 0, 0));
  const OdDbObjectId c = addTestEntity(OdGePoint3d(3, 0, 0));
  const OdDbObjectId tree = newTestBlock(m_pDb, OD_T("Tree"));
  // Made in model space like the others, then moved to the tree before the undo record starts. The
  // later undo therefore leaves it in the tree.
  const OdDbObjectId kept = addTestEntity(OdGePoint3d(4, 0, 0));
  {
    // Entities of another block and of this one, one given twice.
    OdDbBlockTableRecordPtr pTree = tree.safeOpenObject(OdDb::kForWrite);
    OdDbObjectIdArray first;
    first.append(kept);
    ASSERT_EQ(pTree->assumeOwnershipOf(first), eOk);
  }
  EXPECT_EQ(entitiesOf(tree), std::vector<OdDbObjectId>({kept}));

  m_pDb->startUndoRecord();
  {
    // The inner scope closes the block, open for write, before entitiesOf and undo() open it
    // again.
    OdDbBlockTableRecordPtr pTree = tree.safeOpenObject(OdDb::kForWrite);
    OdDbObjectIdArray ids;
    // The list c, kept, a, c covers three situations: kept is already in the tree and stays first,
    // c and a are appended in the order given, and the second c adds nothing. The result is kept,
    // c, a.
    ids.append(c);
    ids.append(kept);
    ids.append(a);
    ids.append(c);
    ASSERT_EQ(pTree->assumeOwnershipOf(ids), eOk);
  }
  EXPECT_EQ(entitiesOf(tree), std::vector<OdDbObjectId>({kept, c, a})) << "appended in order, each once";
  EXPECT_EQ(entitiesOf(space), std::vector<OdDbObjectId>({b}));
  EXPECT_EQ(ownerOf(a), tree);
  EXPECT_EQ(ownerOf(c), tree);
  EXPECT_EQ(kvnTestEntityPtr(a.safeOpenObject())->position, OdGePoint3d(1, 0, 0)) << "the same object";

  m_pDb->undo();
  EXPECT_EQ(entitiesOf(tree), std::vector<OdDbObjectId>({kept}));
  // Undo puts a and c back at their old places around b. Appending them again would give b first.
  EXPECT_EQ(entitiesOf(space), std::vector<OdDbObjectId>({a, b, c}));
  EXPECT_EQ(ownerOf(a), space);
  m_pDb->redo();
  EXPECT_EQ(entitiesOf(tree), std::vector<OdDbObjectId>({kept, c, a}));
  EXPECT_EQ(ownerOf(c), tree);

  // The drawing reads back with the entities where they went.
  const OdString path = tempFile("moved.dwg");
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = OdDbDatabase::createObject();
  pRead->setAppServices(&m_runtime->services());
  pRead->readFile(path);
  // The block is looked up by name because ids of m_pDb mean nothing in the database read. It
  // holds kept, c and a; model space is left with b.
  OdDbBlockTableRecordPtr pTree = OdDbSymbolTablePtr(pRead->getBlockTableId().safeOpenObject())->getAt(OD_T("Tree")).safeOpenObject();
  EXPECT_EQ(pTree->numEntities(), 3u);
  EXPECT_EQ(OdDbBlockTableRecordPtr(pRead->getModelSpaceId().safeOpenObject())->numEntities(), 1u);
}

TEST_F(DbTest, AnEntityHeldByAnObjectMovesIntoABlock)
{
  // An entity owned by another entity (no block lists it) becomes the block's.
  const OdDbObjectId holder = addTestEntity(OdGePoint3d(0, 0, 0));
  kvnTestEntityPtr pHeld = kvnTestEntity::createObject();
  // Adding with holder as owner sets the owner id without listing the entity in a block, so the
  // move has no block to take it out of.
  const OdDbObjectId held = m_pDb->addOdDbObject(pHeld, holder);
  // Drops the reference from creation, so the entity is not still open when the block takes it
  // over.
  pHeld.release();
  const OdDbObjectId tree = newTestBlock(m_pDb, OD_T("Tree"));
  OdDbObjectIdArray ids;
  ids.append(held);
  ASSERT_EQ(OdDbBlockTableRecordPtr(tree.safeOpenObject(OdDb::kForWrite))->assumeOwnershipOf(ids), eOk);
  EXPECT_EQ(entitiesOf(tree), std::vector<OdDbObjectId>({held}));
  EXPECT_EQ(ownerOf(held), tree);
  EXPECT_EQ(entitiesOf(m_pDb->getModelSpaceId()), std::vector<OdDbObjectId>({holder}));
}

TEST_F(DbTest, AMoveThatCannotBeDoneChangesNothing)
{
  const OdDbObjectId space = m_pDb->getModelSpaceId();
  const OdDbObjectId a = addTestEntity(OdGePoint3d(1, 0, 0));
  const OdDbObjectId erased = addTestEntity(OdGePoint3d(2, 0, 0));
  erased.safeOpenObject(OdDb::kForWrite)->erase();
  OdDbDatabasePtr pOther = newDatabase();
  const OdDbObjectId foreign = addTestEntity(OdGePoint3d(3, 0, 0), pOther);
  const OdDbObjectId object = addTestObject(7);
  const OdDbObjectId tree = newTestBlock(m_pDb, OD_T("Tree"));

  // Each case pairs one id that cannot be moved with the result code it must give.
  struct Case
  {
    const char* name;
    OdDbObjectId bad;
    OdResult expected;
  };
  const Case cases[] = {
    {"null id", OdDbObjectId(), eNullObjectId},
    {"erased entity", erased, eWasErased},
    {"entity of another drawing", foreign, eWrongDatabase},
    {"an object that is no entity", object, eNotAnEntity},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbObjectIdArray ids;
    // The good id comes first on purpose. Code that moved entities while walking the list would
    // already have taken a when it met the bad id, and the checks below would show it.
    ids.append(a);
    ids.append(c.bad);
    EXPECT_EQ(OdDbBlockTableRecordPtr(tree.safeOpenObject(OdDb::kForWrite))->assumeOwnershipOf(ids), c.expected);
    EXPECT_TRUE(entitiesOf(tree).empty());
    EXPECT_EQ(ownerOf(a), space);
    // The erased entity is not expected here, since the block's iterator passes over erased
    // entities by default.
    EXPECT_EQ(entitiesOf(space), std::vector<OdDbObjectId>({a}));
  }
  // A block in no drawing takes nothing.
  OdDbBlockTableRecordPtr pLoose = OdDbBlockTableRecord::createObject();
  OdDbObjectIdArray ids;
  ids.append(a);
  EXPECT_EQ(pLoose->assumeOwnershipOf(ids), eNotInDatabase);
  EXPECT_EQ(ownerOf(a), space);
}

TEST_F(DbTest, WhatAnErasedObjectHoldsIsNotSavedAndComesBackWithIt)
{
  // An entity held by an entity that holds another: erased, the holder takes both along.
  const OdDbObjectId holder = addTestEntity(OdGePoint3d(0, 0, 0));
  const OdDbObjectId kept = addTestEntity(OdGePoint3d(1, 0, 0));
  kvnTestEntityPtr pHeld = kvnTestEntity::createObject();
  const OdDbObjectId held = m_pDb->addOdDbObject(pHeld, holder);
  pHeld.release();
  kvnTestEntityPtr pNested = kvnTestEntity::createObject();
  const OdDbObjectId nested = m_pDb->addOdDbObject(pNested, held);
  pNested.release();
  // The order matters: the first round erases the holder and the second brings it back. Model
  // space then reads back with 1 entity (kept) and with 2 (holder and kept); held and nested are
  // in no block and are not counted.
  const struct
  {
    bool erased;
    int resident;
  } cases[] = {{true, 1}, {false, 2}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.erased);
    if (holder.isErased() != c.erased)
    {
      // The second argument allows an erased object to be opened. The second round needs it, as
      // the holder is erased by then and erase(false) restores it.
      ASSERT_EQ(holder.safeOpenObject(OdDb::kForWrite, true)->erase(c.erased), eOk);
    }
    const OdString path = tempFile("held.dwg");
    m_pDb->writeFile(path);
    OdDbDatabasePtr pRead = OdDbDatabase::createObject();
    pRead->setAppServices(&m_runtime->services());
    ASSERT_NO_THROW(pRead->readFile(path));
    EXPECT_EQ(OdDbBlockTableRecordPtr(pRead->getModelSpaceId().safeOpenObject())->numEntities(), unsigned(c.resident));
    // One check serves both rounds: with the holder erased neither handle leads to an object, and
    // with it restored both do.
    for (const OdDbObjectId& id : {held, nested})
      EXPECT_EQ(pRead->getOdDbObjectId(id.getHandle()).openObject().isNull(), c.erased);
    EXPECT_FALSE(pRead->getOdDbObjectId(kept.getHandle()).openObject().isNull());
  }
}

TEST_F(DbTest, AnOwnerTheDrawingDoesNotHoldRefusesTheSaveAndKeepsTheOldFile)
{
  const OdString path = tempFile("kept.dwg");
  addTestEntity(OdGePoint3d(0, 0, 0));
  m_pDb->writeFile(path);
  // The bytes of the good save, compared at the end to show that the refused save left the file
  // untouched.
  const QByteArray before = kvn::testing::readFile(path.toQString());
  ASSERT_FALSE(before.isEmpty());

  // An object whose owner is an object of another drawing.
  OdDbDatabasePtr pOther = newDatabase();
  kvnTestEntityPtr pStray = kvnTestEntity::createObject();
  const OdDbObjectId stray = m_pDb->addOdDbObject(pStray);
  // The owner is set directly on the object, so it points into a database that m_pDb does not
  // save. pOther stays alive through the save, so the id itself remains valid.
  pStray->setOwnerId(pOther->getModelSpaceId());
  pStray.release();
  try
  {
    m_pDb->writeFile(path);
    // Reached when writeFile returns normally; without it a save that went through could pass
    // unnoticed up to the last check.
    ADD_FAILURE() << "saved";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eInvalidDrawing);
    // The message must name the stray object by handle and class, so that the object can be found
    // in the drawing.
    EXPECT_TRUE(e.description().toQString().contains(stray.getHandle().ascii().toQString() + " of class kvnTestEntity"))
      << e.description().toQString().toStdString();
  }
  EXPECT_EQ(kvn::testing::readFile(path.toQString()), before);
}
