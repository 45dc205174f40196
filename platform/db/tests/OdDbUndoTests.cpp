// Undo groups and transactions.
#include "OdDbCoreTestUtils.h"
#include "OdDbLayerTable.h"
#include "OdDbUndoController.h"
#include "OdDbPolyline.h"
#include "OdDbTaggedFiler.h"

#include <memory>
#include <string>

namespace
{
std::vector<OdGePoint3d> positions(OdDbDatabase* pDb)
{
  std::vector<OdGePoint3d> result;
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
    result.push_back(kvnTestEntityPtr(it->entity())->position);
  return result;
}
}

// Undo brings back the state before each kind of edit, redo the state after.
TEST_F(DbTest, UndoRestoresModifyEraseAppendAndHeader)
{
  OdDbObjectId a = addTestEntity(OdGePoint3d(1, 0, 0));
  OdDbObjectId b = addTestEntity(OdGePoint3d(2, 0, 0));
  const std::vector<OdGePoint3d> start = positions(m_pDb);

  struct Edit
  {
    const char* name;
    std::function<void()> run;
  };
  const Edit edits[] = {
    {"modify", [&] { kvnTestEntityPtr(a.safeOpenObject(OdDb::kForWrite))->setPosition(OdGePoint3d(9, 9, 9)); }},
    {"erase", [&] { b.safeOpenObject(OdDb::kForWrite)->erase(); }},
    {"append", [&] { addTestEntity(OdGePoint3d(3, 0, 0)); }},
    {"transform",
     [&] {
       OdDbEntityPtr p = a.safeOpenObject(OdDb::kForWrite);
       p->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 5, 0)));
       p->setColorIndex(3);
     }},
  };
  for (const Edit& e : edits)
  {
    SCOPED_TRACE(e.name);
    m_pDb->startUndoRecord();
    e.run();
    const std::vector<OdGePoint3d> after = positions(m_pDb);
    EXPECT_NE(after, start);
    m_pDb->undo();
    EXPECT_EQ(positions(m_pDb), start);
    EXPECT_TRUE(m_pDb->hasRedo());
    m_pDb->redo();
    EXPECT_EQ(positions(m_pDb), after);
    m_pDb->undo();
    EXPECT_EQ(positions(m_pDb), start);
  }
  EXPECT_EQ(OdDbEntityPtr(a.safeOpenObject())->colorIndex(), 256);

  // Header variables are undone too.
  m_pDb->startUndoRecord();
  m_pDb->setLTSCALE(5.0);
  m_pDb->setSysVar(L"PDMODE", OdResBuf::newRb(OdResBuf::kRtInt16, OdInt16(3)));
  m_pDb->undo();
  EXPECT_EQ(m_pDb->getLTSCALE(), 1.0);
  EXPECT_EQ(m_pDb->getPDMODE(), 0);
}

TEST_F(DbTest, UndoGroupsAreUndoneOneByOne)
{
  OdDbObjectId a = addTestEntity(OdGePoint3d(0, 0, 0));
  for (int i = 1; i <= 3; ++i)
  {
    m_pDb->startUndoRecord();
    kvnTestEntityPtr(a.safeOpenObject(OdDb::kForWrite))->setPosition(OdGePoint3d(i, 0, 0));
    // A second write open in the same group records nothing new.
    kvnTestEntityPtr(a.safeOpenObject(OdDb::kForWrite))->setPosition(OdGePoint3d(i, 1, 0));
  }
  for (int i = 2; i >= 0; --i)
  {
    m_pDb->undo();
    EXPECT_EQ(kvnTestEntityPtr(a.safeOpenObject())->position, OdGePoint3d(i, i ? 1 : 0, 0));
  }
  EXPECT_FALSE(m_pDb->hasUndo());
  EXPECT_THROW(m_pDb->undo(), OdError);
  // A new change drops the redo.
  m_pDb->startUndoRecord();
  kvnTestEntityPtr(a.safeOpenObject(OdDb::kForWrite))->setPosition(OdGePoint3d(7, 0, 0));
  EXPECT_FALSE(m_pDb->hasRedo());
}

// An ended group is undone alone: the edits after its end form the next one.
TEST_F(DbTest, AnEndedUndoGroupIsOneUndo)
{
  OdDbObjectId a = addTestEntity(OdGePoint3d(0, 0, 0));
  m_pDb->startUndoRecord();
  kvnTestEntityPtr(a.safeOpenObject(OdDb::kForWrite))->setPosition(OdGePoint3d(1, 0, 0));
  OdDbObjectId b = addTestEntity(OdGePoint3d(5, 0, 0));
  m_pDb->endUndoRecord();
  kvnTestEntityPtr(a.safeOpenObject(OdDb::kForWrite))->setPosition(OdGePoint3d(2, 0, 0));
  m_pDb->undo();
  EXPECT_EQ(kvnTestEntityPtr(a.safeOpenObject())->position, OdGePoint3d(1, 0, 0)) << "the edit after the end";
  EXPECT_FALSE(b.isErased());
  m_pDb->undo();
  EXPECT_EQ(kvnTestEntityPtr(a.safeOpenObject())->position, OdGePoint3d(0, 0, 0)) << "the ended group at once";
  EXPECT_TRUE(b.isErased());
  m_pDb->endUndoRecord();
  EXPECT_FALSE(m_pDb->hasUndo()) << "an empty group is no undo";
}

TEST_F(DbTest, UndoNotifiesAndRecordingCanBeSwitchedOff)
{
  OdDbObjectId a = addTestEntity(OdGePoint3d(0, 0, 0));
  m_pDb->startUndoRecord();
  m_pDb->disableUndoRecording(true);
  kvnTestEntityPtr(a.safeOpenObject(OdDb::kForWrite))->setPosition(OdGePoint3d(1, 0, 0));
  m_pDb->disableUndoRecording(false);
  EXPECT_FALSE(m_pDb->hasUndo());
  {
    kvnTestEntityPtr p = a.safeOpenObject(OdDb::kForRead);
    p->disableUndoRecording(true);
    p->upgradeOpen();
    p->setPosition(OdGePoint3d(2, 0, 0));
  }
  EXPECT_FALSE(m_pDb->hasUndo());
}

TEST_F(DbTest, UndoControllerHistoryIsBounded)
{
  ExUndoControllerPtr pController = ExUndoController::createObject();
  pController->setLimits(3, 1000);
  m_pDb->setUndoController(pController);
  OdDbObjectId a = addTestEntity(OdGePoint3d(0, 0, 0));
  for (int i = 1; i <= 10; ++i)
  {
    m_pDb->startUndoRecord();
    kvnTestEntityPtr(a.safeOpenObject(OdDb::kForWrite))->setPosition(OdGePoint3d(i, 0, 0));
  }
  m_pDb->startUndoRecord();
  EXPECT_EQ(pController->numGroups(), 3u);
  EXPECT_LE(pController->numBytes(), 1000u);
  for (int i = 0; i < 3; ++i)
    m_pDb->undo();
  EXPECT_EQ(kvnTestEntityPtr(a.safeOpenObject())->position, OdGePoint3d(7, 0, 0));
  EXPECT_FALSE(m_pDb->hasUndo());
}

TEST_F(DbTest, AbortedTransactionRestoresWhatItChanged)
{
  OdDbObjectId a = addTestEntity(OdGePoint3d(1, 0, 0));
  OdDbObjectId b = addTestEntity(OdGePoint3d(2, 0, 0));
  const std::vector<OdGePoint3d> start = positions(m_pDb);

  m_pDb->startTransaction();
  kvnTestEntityPtr(a.safeOpenObject(OdDb::kForWrite))->setPosition(OdGePoint3d(5, 5, 5));
  m_pDb->startTransaction();
  b.safeOpenObject(OdDb::kForWrite)->erase();
  OdDbObjectId c = addTestEntity(OdGePoint3d(3, 0, 0));
  m_pDb->endTransaction();  // the inner changes join the outer transaction
  m_pDb->setLTSCALE(3.0);
  EXPECT_EQ(m_pDb->numActiveTransactions(), 1);
  m_pDb->abortTransaction();

  EXPECT_EQ(positions(m_pDb), start);
  EXPECT_TRUE(c.isErased());
  EXPECT_EQ(m_pDb->getLTSCALE(), 1.0);
  EXPECT_EQ(m_pDb->numActiveTransactions(), 0);
  EXPECT_THROW(m_pDb->abortTransaction(), OdError);

  // An ended transaction keeps its changes.
  m_pDb->startTransaction();
  kvnTestEntityPtr(a.safeOpenObject(OdDb::kForWrite))->setPosition(OdGePoint3d(6, 6, 6));
  m_pDb->endTransaction();
  EXPECT_EQ(kvnTestEntityPtr(a.safeOpenObject())->position, OdGePoint3d(6, 6, 6));
}

// The states of a transaction fill more than one of the log's blocks, one
// of them larger than a block; an abort brings back each, also in the next
// transaction, which reuses the blocks kept.
TEST_F(DbTest, AbortedTransactionsRestoreStatesAcrossTheLogsBlocks)
{
  std::vector<OdDbObjectId> ids;
  for (int i = 0; i < 3000; ++i)
    ids.push_back(addTestEntity(OdGePoint3d(i, 0, 0)));
  const std::vector<OdGePoint3d> start = positions(m_pDb);
  OdDbPolylinePtr pLine = OdDbPolyline::createObject();
  for (unsigned int i = 0; i < 100000; ++i)
    pLine->addVertexAt(i, OdGePoint2d(i, 0.5 * i));
  const OdDbObjectId lineId =
    OdDbBlockTableRecordPtr(m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(pLine);
  pLine.release();
  for (int round = 0; round < 2; ++round)
  {
    m_pDb->startTransaction();
    for (size_t i = 0; i < ids.size(); ++i)
    {
      kvnTestEntityPtr(ids[i].safeOpenObject(OdDb::kForWrite))->setPosition(OdGePoint3d(0, double(i), 7));
      if (i == ids.size() / 2)
        OdDbPolylinePtr(lineId.safeOpenObject(OdDb::kForWrite))->setPointAt(7, OdGePoint2d(-1, -1));
    }
    m_pDb->abortTransaction();
    std::vector<OdGePoint3d> back;
    for (const OdDbObjectId& id : ids)
      back.push_back(kvnTestEntityPtr(id.safeOpenObject())->position);
    EXPECT_EQ(back, start) << "round " << round;
    OdDbPolylinePtr pBack = lineId.safeOpenObject();
    ASSERT_EQ(pBack->numVerts(), 100000u);
    OdGePoint2d p;
    pBack->getPointAt(7, p);
    EXPECT_EQ(p, OdGePoint2d(7, 3.5)) << "round " << round;
    pBack->getPointAt(99999, p);
    EXPECT_EQ(p, OdGePoint2d(99999, 0.5 * 99999)) << "round " << round;
  }
}

// Undo and redo of appends keep the block's list of entities exact (also
// when the block itself changed in the same group), and a drawing saved after
// an undo lists only the entities that are there.
TEST_F(DbTest, UndoAndRedoOfAppendsKeepTheBlockList)
{
  const OdDbObjectId spaceId = m_pDb->getModelSpaceId();
  auto listed = [&] {
    OdDbBlockTableRecordPtr pSpace = spaceId.safeOpenObject();
    return std::vector<OdDbObjectId>(pSpace->entityIds().begin(), pSpace->entityIds().end());
  };
  addTestEntity(OdGePoint3d(0, 0, 0));
  const std::vector<OdDbObjectId> start = listed();

  m_pDb->startUndoRecord();
  addTestEntity(OdGePoint3d(1, 0, 0));
  addTestEntity(OdGePoint3d(2, 0, 0));
  const std::vector<OdDbObjectId> afterFirst = listed();
  m_pDb->startUndoRecord();
  addTestEntity(OdGePoint3d(3, 0, 0));
  {
    OdDbBlockTableRecordPtr pSpace = spaceId.safeOpenObject(OdDb::kForWrite);
    pSpace->setComments(L"changed");
  }
  addTestEntity(OdGePoint3d(4, 0, 0));
  const std::vector<OdDbObjectId> afterSecond = listed();
  ASSERT_EQ(afterSecond.size(), start.size() + 4);

  m_pDb->undo();
  EXPECT_EQ(listed(), afterFirst);
  EXPECT_EQ(OdDbBlockTableRecordPtr(spaceId.safeOpenObject())->comments(), OdString());
  m_pDb->undo();
  EXPECT_EQ(listed(), start);

  const OdString path = tempFile("undone.dwg");
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
  EXPECT_EQ(OdDbBlockTableRecordPtr(pRead->getModelSpaceId().safeOpenObject())->entityIds().size(), start.size());

  m_pDb->redo();
  EXPECT_EQ(listed(), afterFirst);
  m_pDb->redo();
  EXPECT_EQ(listed(), afterSecond);
  EXPECT_EQ(OdDbBlockTableRecordPtr(spaceId.safeOpenObject())->comments(), OdString(L"changed"));
  EXPECT_EQ(positions(m_pDb).size(), afterSecond.size());
}

// A command that appends one entity to a large block records the entity, not
// the block: its undo data does not grow with the block.
TEST_F(DbTest, AnAppendRecordsTheEntityNotTheBlock)
{
  OdSmartPtr<ExUndoController> pController = ExUndoController::createObject();
  m_pDb->setUndoController(pController);
  auto bytesOfOneAppend = [&] {
    m_pDb->startUndoRecord();
    const OdUInt64 before = pController->numBytes();
    addTestEntity(OdGePoint3d(-1, -1, 0));
    m_pDb->startUndoRecord();
    return pController->numBytes() - before;
  };
  const OdUInt64 small = bytesOfOneAppend();
  for (int i = 0; i < 20000; ++i)
    addTestEntity(OdGePoint3d(i, 0, 0));
  EXPECT_EQ(bytesOfOneAppend(), small);
  EXPECT_LT(small, 1024u);
  m_pDb->undo();
  EXPECT_EQ(OdDbBlockTableRecordPtr(m_pDb->getModelSpaceId().safeOpenObject())->entityIds().size(), 20001u);
}

// Upkeep leaves an unmodified drawing unmodified and records nothing; a drawing
// modified before stays modified.
TEST_F(DbTest, UpkeepScopeIsNoEdit)
{
  m_pDb->startUndoRecord();
  {
    OdDbUpkeepScope upkeep(m_pDb);
    addTestEntity(OdGePoint3d(1, 0, 0));
  }
  EXPECT_FALSE(m_pDb->isModified());
  EXPECT_EQ(positions(m_pDb).size(), 1u);
  EXPECT_FALSE(m_pDb->hasUndo());

  m_pDb->startUndoRecord();
  addTestEntity(OdGePoint3d(2, 0, 0));
  ASSERT_TRUE(m_pDb->isModified());
  {
    OdDbUpkeepScope upkeep(m_pDb);
    addTestEntity(OdGePoint3d(3, 0, 0));
  }
  EXPECT_TRUE(m_pDb->isModified());
  m_pDb->undo();
  EXPECT_EQ(positions(m_pDb).size(), 2u);
}

// A hand-over to an object of another class is undone and redone whole: each
// object comes back under the id with its class, data, extended data and
// extension dictionary, and the drawing's reactors (the graphics among them)
// hear of each change.
TEST_F(DbTest, UndoAndRedoOfAHandOverBringBackEachObject)
{
  struct Counter : OdDbDatabaseReactor
  {
    int modified = 0;
    void objectModified(const OdDbDatabase*, const OdDbObject*) override { ++modified; }
  };
  OdStaticRxObject<Counter> reactor;
  m_pDb->newRegApp(L"KVN");
  const auto tagged = [](const wchar_t* text) {
    OdResBufPtr pXd = OdResBuf::newRb(1001, L"KVN");
    pXd->setNext(OdResBuf::newRb(1000, text));
    return pXd;
  };
  const auto tagOf = [](const OdDbObject* p) {
    OdResBufPtr pXd = p->xData(L"KVN");
    return pXd.isNull() || pXd->next().isNull() ? OdString() : pXd->next()->getString();
  };
  const OdDbObjectId id = addTestEntity(OdGePoint3d(1, 2, 3));
  OdDbObjectId dictionary;
  {
    kvnTestEntityPtr p = id.safeOpenObject(OdDb::kForWrite);
    p->setXData(tagged(L"old"));
    p->createExtensionDictionary();
    dictionary = p->extensionDictionary();
  }
  m_pDb->addReactor(&reactor);
  m_pDb->startUndoRecord();
  {
    OdDbObjectPtr pOld = id.safeOpenObject(OdDb::kForWrite);
    OdDbPolylinePtr pNew = OdDbPolyline::createObject();
    pNew->addVertexAt(0, OdGePoint2d(5, 5));
    pNew->addVertexAt(1, OdGePoint2d(6, 5));
    pNew->setXData(tagged(L"new"));
    pOld->handOverTo(pNew, false, true);
  }
  const auto isPolyline = [&] {
    OdDbPolylinePtr p = OdDbPolyline::cast(id.openObject());
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(p->numVerts(), 2u);
    EXPECT_EQ(tagOf(p), OdString(L"new"));
    EXPECT_EQ(p->extensionDictionary(), dictionary);
  };
  isPolyline();
  reactor.modified = 0;
  m_pDb->undo();
  {
    kvnTestEntityPtr p = kvnTestEntity::cast(id.openObject());
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(p->position, OdGePoint3d(1, 2, 3));
    EXPECT_EQ(tagOf(p), OdString(L"old"));
    EXPECT_EQ(p->extensionDictionary(), dictionary);
    EXPECT_EQ(p->ownerId(), m_pDb->getModelSpaceId());
  }
  EXPECT_GT(reactor.modified, 0);
  reactor.modified = 0;
  m_pDb->redo();
  isPolyline();
  EXPECT_GT(reactor.modified, 0);
  m_pDb->removeReactor(&reactor);
}

namespace
{
// The whole record of an object as the undo filer writes it.
std::vector<OdUInt8> recordOf(const OdDbObjectId& id)
{
  OdDbObjectPtr p = id.safeOpenObject();
  OdSmartPtr<OdDbTaggedFiler> pFiler = OdDbTaggedFiler::create(OdDb::kUndoFiler, id.database());
  p->dwgOut(pFiler);
  return std::vector<OdUInt8>(pFiler->data(), pFiler->data() + pFiler->length());
}

OdCmColor namedColor()
{
  OdCmColor c;
  c.setRGB(10, 20, 30);
  c.setNames(L"Moss", L"Garden book");
  return c;
}
}

// Setters that record one field (colour, visibility) and setters that ask for
// the whole state, inside a setter scope where a write open records nothing:
// undo, redo and an abort, also through a nested transaction, restore exactly
// the records the whole states restore.
TEST_F(DbTest, PartialRecordsRestoreWhatWholeStatesRestore)
{
  struct Case
  {
    const char* name;
    bool setterScope;
  };
  const Case cases[] = {{"whole states", false}, {"setter scope", true}};
  enum Way
  {
    kUndo,
    kAbort,
    kNestedAbort
  };
  for (const Case& c : cases)
    for (Way way : {kUndo, kAbort, kNestedAbort})
    {
      SCOPED_TRACE(std::string(c.name) + " way " + std::to_string(int(way)));
      const OdDbObjectId a = addTestEntity(OdGePoint3d(1, 0, 0));
      const OdDbObjectId b = addTestEntity(OdGePoint3d(2, 0, 0));
      const OdDbObjectId untouched = addTestEntity(OdGePoint3d(3, 0, 0));
      OdDbEntityPtr(b.safeOpenObject(OdDb::kForWrite))->setColor(namedColor());
      const std::vector<OdUInt8> before[] = {recordOf(a), recordOf(b), recordOf(untouched)};

      if (way == kUndo)
        m_pDb->startUndoRecord();
      else
        m_pDb->startTransaction();
      if (way == kNestedAbort)
        m_pDb->startTransaction();
      {
        std::unique_ptr<OdDbSetterUndoScope> scope(c.setterScope ? new OdDbSetterUndoScope(m_pDb) : nullptr);
        {
          // One field, another field, then a whole-state change after them.
          kvnTestEntityPtr pA = a.safeOpenObject(OdDb::kForWrite);
          pA->setVisibility(OdDb::kInvisible);
          OdCmColor red;
          red.setRGB(255, 0, 0);
          pA->setColor(red);
          pA->setPosition(OdGePoint3d(7, 7, 7));
          pA->setVisibility(OdDb::kVisible);
        }
        {
          // The named colour comes back with its names; twice in one open.
          OdDbEntityPtr pB = b.safeOpenObject(OdDb::kForWrite);
          pB->setColorIndex(3);
          pB->setVisibility(OdDb::kInvisible);
          pB->setColorIndex(5);
        }
        OdDbObjectPtr(untouched.safeOpenObject(OdDb::kForWrite));
      }
      const std::vector<OdUInt8> after[] = {recordOf(a), recordOf(b), recordOf(untouched)};
      EXPECT_NE(after[0], before[0]);
      EXPECT_NE(after[1], before[1]);
      if (way == kNestedAbort)
        m_pDb->endTransaction();  // joins the outer one
      if (way == kUndo)
      {
        m_pDb->undo();
        for (int i = 0; i < 3; ++i)
          EXPECT_EQ(recordOf(i == 0 ? a : i == 1 ? b : untouched), before[i]) << i;
        m_pDb->redo();
        for (int i = 0; i < 3; ++i)
          EXPECT_EQ(recordOf(i == 0 ? a : i == 1 ? b : untouched), after[i]) << i;
        m_pDb->undo();
      }
      else
        m_pDb->abortTransaction();
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(recordOf(i == 0 ? a : i == 1 ? b : untouched), before[i]) << i;
      EXPECT_EQ(OdDbEntityPtr(b.safeOpenObject())->color().colorName(), OdString(L"Moss"));
      EXPECT_EQ(m_pDb->numActiveTransactions(), 0);
    }
}

// An object recorded by one transaction or group is recorded again by the
// next, and a transaction inside another records for itself.
TEST_F(DbTest, EachTransactionAndGroupRecordsTheObjectsItChanges)
{
  const OdDbObjectId a = addTestEntity(OdGePoint3d(0, 0, 0));
  auto move = [&](double x) { kvnTestEntityPtr(a.safeOpenObject(OdDb::kForWrite))->setPosition(OdGePoint3d(x, 0, 0)); };
  auto position = [&] { return kvnTestEntityPtr(a.safeOpenObject())->position.x; };
  for (bool setterScope : {false, true})
  {
    SCOPED_TRACE(setterScope);
    std::unique_ptr<OdDbSetterUndoScope> scope(setterScope ? new OdDbSetterUndoScope(m_pDb) : nullptr);
    move(0);
    m_pDb->startTransaction();
    move(1);
    m_pDb->endTransaction();
    m_pDb->startTransaction();
    move(2);
    m_pDb->startTransaction();
    move(3);
    m_pDb->abortTransaction();
    EXPECT_EQ(position(), 2);
    m_pDb->abortTransaction();
    EXPECT_EQ(position(), 1);

    m_pDb->startUndoRecord();
    move(4);
    m_pDb->startUndoRecord();
    move(5);
    m_pDb->undo();
    EXPECT_EQ(position(), 4);
    m_pDb->undo();
    EXPECT_EQ(position(), 1);
    m_pDb->endUndoRecord();
  }
}

// A partial record taken back by a class that does not know it is refused.
TEST_F(DbTest, APartialRecordOfAnUnknownClassIsRefused)
{
  const OdDbObjectId a = addTestEntity(OdGePoint3d(0, 0, 0));
  m_pDb->startTransaction();
  {
    OdDbSetterUndoScope scope(m_pDb);
    OdDbObjectPtr p = a.safeOpenObject(OdDb::kForWrite);
    p->assertWriteEnabled(false, true);
    OdDbDwgFiler* pFiler = p->undoFiler();
    ASSERT_NE(pFiler, nullptr);
    pFiler->wrAddress(OdDbObject::desc());
    pFiler->wrUInt8(1);
  }
  try
  {
    m_pDb->abortTransaction();
    ADD_FAILURE() << "no error";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eNotApplicable);
  }
  EXPECT_EQ(m_pDb->numActiveTransactions(), 0);
}

// A replacement of another class under the old object's identity, as the kind
// change of a dimension makes it: the new object, added without an owner,
// takes the old one's id, handle and place in its block; the old one keeps
// the new id without an owner and is erased. One undo gives both back.
TEST_F(DbTest, AnIdentitySwapWithANewObjectIsUndoneWhole)
{
  const OdDbObjectId id = addTestEntity(OdGePoint3d(1, 2, 3));
  const OdDbHandle handle = id.getHandle();
  const auto spaceIds = [&] {
    std::vector<OdDbObjectId> ids;
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(false); !it->done(); it->step())
      ids.push_back(it->objectId());
    return ids;
  };
  const std::vector<OdDbObjectId> before = spaceIds();
  m_pDb->startUndoRecord();
  OdDbObjectId otherId;
  {
    kvnTestEntityPtr pOld = id.safeOpenObject(OdDb::kForWrite);
    OdDbPolylinePtr pNew = OdDbPolyline::createObject();
    pNew->addVertexAt(0, OdGePoint2d(5, 5));
    otherId = m_pDb->addOdDbObject(pNew);
    ASSERT_TRUE(pNew->ownerId().isNull());
    pOld->swapIdWith(otherId, false, false);
    EXPECT_EQ(pNew->objectId(), id);
    EXPECT_EQ(pNew->ownerId(), m_pDb->getModelSpaceId());
    EXPECT_EQ(pOld->objectId(), otherId);
    EXPECT_TRUE(pOld->ownerId().isNull());
    ASSERT_EQ(pOld->erase(), eOk);
  }
  EXPECT_EQ(id.getHandle(), handle);
  EXPECT_FALSE(OdDbPolyline::cast(id.openObject()).isNull());
  EXPECT_EQ(spaceIds(), before) << "the new object sits where the old one was";
  EXPECT_TRUE(otherId.isErased());

  m_pDb->undo();
  kvnTestEntityPtr pBack = kvnTestEntity::cast(id.openObject());
  ASSERT_FALSE(pBack.isNull());
  EXPECT_EQ(pBack->position, OdGePoint3d(1, 2, 3));
  EXPECT_EQ(pBack->ownerId(), m_pDb->getModelSpaceId());
  EXPECT_EQ(id.getHandle(), handle);
  pBack.release();
  EXPECT_EQ(spaceIds(), before);
  EXPECT_TRUE(otherId.openObject().isNull()) << "the added object goes with the undo";
}

// The reactors that hear of the objects an undo or a redo restores know it
// (isUndoing); they hear of a change made by an edit without it.
TEST_F(DbTest, TheReactorsOfARestoredObjectHearThatTheDrawingIsUndoing)
{
  struct Heard : OdDbDatabaseReactor
  {
    std::vector<bool> undoing;
    void objectModified(const OdDbDatabase* pDb, const OdDbObject*) override { undoing.push_back(pDb->isUndoing()); }
    void addRef() override {}
    void release() override {}
  } heard;
  OdDbObjectId a = addTestEntity(OdGePoint3d(0, 0, 0));
  m_pDb->addReactor(&heard);
  m_pDb->startUndoRecord();
  kvnTestEntityPtr(a.safeOpenObject(OdDb::kForWrite))->setPosition(OdGePoint3d(1, 0, 0));
  EXPECT_EQ(heard.undoing, std::vector<bool>({false}));
  m_pDb->undo();
  m_pDb->redo();
  EXPECT_EQ(heard.undoing, std::vector<bool>({false, true, true}));
  EXPECT_FALSE(m_pDb->isUndoing());
  m_pDb->removeReactor(&heard);
}
