// Objects: open modes, erase and unerase, hand-over and id swap, extended
// data, reactors and the order of their notifications.
#include "OdDbCoreTestUtils.h"
#include "OdDbDictionary.h"
#include "OdDbRegAppTable.h"
#include "OdDbStub.h"
#include "OdResBuf.h"

#include <QTemporaryDir>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Where the reactors write. A test points it at a local vector and must set it back to null before
// that vector goes out of scope; while it is null, notes are dropped.
std::vector<std::string>* g_log = nullptr;
void note(const std::string& s)
{
  if (g_log)
    g_log->push_back(s);
}

// Notes the name of each notification but not the object it concerns, so the tests check order and
// number. The tests create it through OdStaticRxObject, as it lives on the stack.
class LogReactor : public OdDbObjectReactor
{
public:
  void openedForModify(const OdDbObject*) override { note("openedForModify"); }
  void modified(const OdDbObject*) override { note("modified"); }
  void modifiedXData(const OdDbObject*) override { note("modifiedXData"); }
  void erased(const OdDbObject*, bool erasing) override { note(erasing ? "erased" : "unerased"); }
  void objectClosed(const OdDbObjectId&) override { note("objectClosed"); }
  void goodbye(const OdDbObject*) override { note("goodbye"); }
  void modifyUndone(const OdDbObject*) override { note("modifyUndone"); }
  void unappended(const OdDbObject*) override { note("unappended"); }
  void reappended(const OdDbObject*) override { note("reappended"); }
};

// The drawing's side of the same log. The "db:" prefix tells its entries from those of object
// reactors, and system variable and save entries also carry the name they were given.
class LogDbReactor : public OdDbDatabaseReactor
{
public:
  void objectAppended(const OdDbDatabase*, const OdDbObject*) override { note("db:appended"); }
  void objectOpenedForModify(const OdDbDatabase*, const OdDbObject*) override { note("db:openedForModify"); }
  void objectModified(const OdDbDatabase*, const OdDbObject*) override { note("db:modified"); }
  void objectErased(const OdDbDatabase*, const OdDbObject*, bool erased) override
  {
    note(erased ? "db:erased" : "db:unerased");
  }
  void objectUnAppended(const OdDbDatabase*, const OdDbObject*) override { note("db:unappended"); }
  void objectReAppended(const OdDbDatabase*, const OdDbObject*) override { note("db:reappended"); }
  void headerSysVarWillChange(const OdDbDatabase*, const OdString& name) override
  {
    note("db:willChange " + name.toUtf8());
  }
  void headerSysVarChanged(const OdDbDatabase*, const OdString& name) override { note("db:changed " + name.toUtf8()); }
  void beginSave(const OdDbDatabase*, const OdString& name) override { note("db:beginSave " + name.toUtf8()); }
  void saveComplete(const OdDbDatabase*, const OdString& name) override { note("db:saveComplete " + name.toUtf8()); }
  void abortSave(const OdDbDatabase*) override { note("db:abortSave"); }
};

// A persistent reactor: an object of the database that hears of another.
class kvnTestWatcher : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(kvnTestWatcher);
  // The prefix sets this apart from the plain "modified" of a transient reactor on the same
  // object.
  void modified(const OdDbObject*) override { note("persistent:modified"); }

protected:
  kvnTestWatcher() = default;
};
}

// Defines the class description; the test that uses the class registers it with odDbInitClass and
// takes it out again with rxUninit.
ODRX_DEFINE_MEMBERS_EX(kvnTestWatcher, OdDbObject, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNTESTWATCHER"), OD_T("kvnTest"))

TEST_F(DbTest, OpenModesGuardReadsAndWrites)
{
  OdDbObjectId id = addTestObject(1);
  {
    kvnTestObjectPtr pRead = id.safeOpenObject(OdDb::kForRead);
    EXPECT_TRUE(pRead->isReadEnabled());
    EXPECT_FALSE(pRead->isWriteEnabled());
    // Caught by hand instead of with EXPECT_THROW, because the error code matters as well as the
    // throw.
    try
    {
      pRead->setValue(5);
      ADD_FAILURE() << "write through a read open";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), eWasNotOpenForWrite);
    }
    // The same pointer gains write access and gives it up again without the object being closed in
    // between.
    pRead->upgradeOpen();
    pRead->setValue(5);
    pRead->downgradeOpen();
    EXPECT_FALSE(pRead->isWriteEnabled());
  }
  // Closed again: a raw pointer kept past the open can neither read nor write.
  kvnTestObject* pRaw = static_cast<kvnTestObject*>(odDbObjectOf(id));
  // The object still lives in memory after the close, so the pointer is valid; it is the open
  // state that refuses access.
  EXPECT_FALSE(pRaw->isReadEnabled());
  EXPECT_THROW(pRaw->value(), OdError);
  // The value written between upgradeOpen and downgradeOpen outlives the close.
  EXPECT_EQ(kvnTestObjectPtr(id.safeOpenObject())->value(), 5);

  // Objects in no database are always writable.
  kvnTestObjectPtr pFree = kvnTestObject::createObject();
  EXPECT_TRUE(pFree->isWriteEnabled());
  EXPECT_NO_THROW(pFree->setValue(1));

  // Id errors.
  struct Case
  {
    OdDbObjectId id;
    OdResult code;
  };
  OdDbObjectId erased = addTestObject(2);
  erased.safeOpenObject(OdDb::kForWrite)->erase();
  // One id for each way an open can fail. The last asks for an unused handle with true, which
  // yields an id that has no object behind it; the same request with false, at the end of the
  // test, yields a null id.
  const Case cases[] = {{OdDbObjectId::kNull, eNullObjectId},
                        {erased, eWasErased},
                        {m_pDb->getOdDbObjectId(OdDbHandle(0xFFFFF), true), eKeyNotFound}};
  for (const Case& c : cases)
  {
    // Each failure is seen two ways: openObject returns the code and leaves the pointer null,
    // while safeOpenObject throws an OdError with that code.
    OdDbObjectPtr p;
    EXPECT_EQ(c.id.openObject(p), c.code);
    EXPECT_TRUE(p.isNull());
    try
    {
      c.id.safeOpenObject();
      ADD_FAILURE();
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), c.code);
    }
  }
  EXPECT_TRUE(m_pDb->getOdDbObjectId(OdDbHandle(0xFFFFE), false).isNull());
}

TEST_F(DbTest, EraseAndUnerase)
{
  OdDbObjectId id = addTestEntity(OdGePoint3d(1, 0, 0));
  {
    // Both calls go through one open: the first erases, the second reports that there is nothing
    // left to erase. The unerase below mirrors this with eWasNotErased.
    OdDbObjectPtr p = id.safeOpenObject(OdDb::kForWrite);
    EXPECT_EQ(p->erase(), eOk);
    EXPECT_EQ(p->erase(), eWasErased);
  }
  EXPECT_TRUE(id.isErased());
  EXPECT_TRUE(id.openObject().isNull());
  // Stays open for read across the unerase, so the count going from 0 to 1 shows that the record
  // follows its entities' state without being reopened.
  OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
  EXPECT_EQ(pSpace->numEntities(), 0u);
  EXPECT_TRUE(pSpace->newIterator()->done());
  {
    // The second argument admits erased objects; without it the open fails, as the check above
    // shows.
    OdDbObjectPtr p = id.safeOpenObject(OdDb::kForWrite, true);
    EXPECT_EQ(p->erase(false), eOk);
    EXPECT_EQ(p->erase(false), eWasNotErased);
  }
  EXPECT_FALSE(id.isErased());
  EXPECT_EQ(pSpace->numEntities(), 1u);
  // The standard records stay.
  EXPECT_EQ(m_pDb->getLayerZeroId().safeOpenObject(OdDb::kForWrite)->erase(), eCannotBeErased);
  EXPECT_EQ(m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite)->erase(), eCannotBeErased);
}

TEST_F(DbTest, HandOverToGivesTheIdAndKeepsNeitherXDataNorExtensionDictionary)
{
  // Extended data is accepted only for registered applications, so the name has to be in the table
  // before setXData.
  m_pDb->newRegApp(L"KVN");
  OdDbObjectId id = addTestEntity(OdGePoint3d(1, 2, 3));
  const OdDbHandle handle = id.getHandle();
  {
    kvnTestEntityPtr pOld = id.safeOpenObject(OdDb::kForWrite);
    // Extended data is a chain of items: group 1001 names the application and the groups after it
    // hold its data, here a string under 1000.
    OdResBufPtr pXd = OdResBuf::newRb(1001, L"KVN");
    pXd->setNext(OdResBuf::newRb(1000, L"data"));
    pOld->setXData(pXd);
    pOld->createExtensionDictionary();
    kvnTestEntityPtr pNew = kvnTestEntity::createObject();
    pNew->copyFrom(pOld);
    // A position of its own tells the new object from the old one, which stays at (1, 2, 3).
    pNew->position = OdGePoint3d(7, 8, 9);
    // The two false arguments leave the extended data and the extension dictionary behind, which
    // the checks after the reopen confirm.
    pOld->handOverTo(pNew, false, false);
    // The identity moves at once, before either object is closed: the old one has no id left, and
    // the new one has both the id and the owner.
    EXPECT_TRUE(pOld->objectId().isNull());
    EXPECT_EQ(pNew->objectId(), id);
    EXPECT_EQ(pNew->ownerId(), m_pDb->getModelSpaceId());
  }
  // Reopened through the id taken before the hand-over, which now leads to the new object under
  // the same handle.
  kvnTestEntityPtr pNow = id.safeOpenObject();
  EXPECT_EQ(pNow->getDbHandle(), handle);
  EXPECT_EQ(pNow->position, OdGePoint3d(7, 8, 9));
  EXPECT_TRUE(pNow->xData(L"KVN").isNull());
  EXPECT_TRUE(pNow->extensionDictionary().isNull());
}

TEST_F(DbTest, SwapIdWithExchangesIdentities)
{
  OdDbObjectId a = addTestObject(1), b = addTestObject(2);
  const std::string da = describeId(a), db = describeId(b);
  {
    OdDbObjectPtr pA = a.safeOpenObject(OdDb::kForWrite);
    // The pointer stays with its object, and it is the id that changes: after the call pA answers
    // to b, and opening a gives the object that was under b.
    pA->swapIdWith(b);
    EXPECT_EQ(pA->objectId(), b);
  }
  EXPECT_EQ(describeId(a), db);
  EXPECT_EQ(describeId(b), da);
}

TEST_F(DbTest, ExtendedDataPerApplicationWithChecks)
{
  m_pDb->newRegApp(L"KVN");
  m_pDb->newRegApp(L"OTHER");
  OdDbObjectId id = addTestObject(1);
  kvnTestObjectPtr p = id.safeOpenObject(OdDb::kForWrite);
  OdResBufPtr pXd = OdResBuf::newRb(1001, L"KVN");
  // setNext returns the item just attached, so the calls can be strung together. The chain reads
  // KVN, 42, OTHER, "x": the data of two applications set in one call.
  pXd->setNext(OdResBuf::newRb(1070, OdInt16(42)))->setNext(OdResBuf::newRb(1001, L"OTHER"))->setNext(
    OdResBuf::newRb(1000, L"x"));
  p->setXData(pXd);
  // Asked for in lower case, the data is found and carries the name KVN in capitals.
  OdResBufPtr pKvn = p->xData(L"kvn");
  ASSERT_FALSE(pKvn.isNull());
  EXPECT_EQ(pKvn->getString(), OdString(L"KVN"));
  // The returned chain holds one application's share: its name, then 42, then the end, although
  // OTHER followed in the chain that was set.
  EXPECT_EQ(pKvn->next()->getInt16(), 42);
  EXPECT_TRUE(pKvn->next()->next().isNull());
  // An application alone removes its data; the other stays.
  p->setXData(OdResBuf::newRb(1001, L"KVN"));
  EXPECT_TRUE(p->xData(L"KVN").isNull());
  EXPECT_FALSE(p->xData(L"OTHER").isNull());
  // Unregistered applications and bad items change nothing.
  OdResBufPtr pBad = OdResBuf::newRb(1001, L"UNKNOWN");
  pBad->setNext(OdResBuf::newRb(1000, L"y"));
  EXPECT_THROW(p->setXData(pBad), OdError);
  OdResBufPtr pNoApp = OdResBuf::newRb(1000, L"z");
  // The chain starts with a string and no 1001 before it, so the data belongs to no application.
  EXPECT_THROW(p->setXData(pNoApp), OdError);
  // After both refusals one application is left, OTHER, since KVN was removed above.
  EXPECT_EQ(p->xDataApplications().size(), 1u);
}

// A reactor that a reactor told before it removes (as a reactor ending
// removes itself) is not told, nor touched, at that notification: at a
// drawing's goodbye, and at an object appended.
TEST_F(DbTest, AReactorRemovedByOneToldBeforeItIsNotTold)
{
  struct Counting : OdStaticRxObject<OdDbDatabaseReactor>
  {
    int told = 0;
    Counting* removes = nullptr;
    // Counts before removing, so told also records a call during which the other reactor went
    // away.
    void removeOther(const OdDbDatabase* pDb)
    {
      ++told;
      if (removes)
        pDb->removeReactor(removes);
    }
    void objectAppended(const OdDbDatabase* pDb, const OdDbObject*) override { removeOther(pDb); }
    void goodbye(const OdDbDatabase* pDb) override { removeOther(pDb); }
  };
  for (const bool atGoodbye : {false, true})
  {
    SCOPED_TRACE(atGoodbye ? "goodbye" : "appended");
    // A drawing for each pass, since the goodbye pass has to end it and the fixture's own must
    // stay.
    OdDbDatabasePtr pDb = newDatabase();
    Counting first, second;
    first.removes = &second;
    // The order of adding matters: first must be told before second for its removal to come in
    // time.
    pDb->addReactor(&first);
    pDb->addReactor(&second);
    // Releasing the only pointer ends the drawing and sends goodbye. That leaves pDb null, so the
    // removal at the end is skipped in this pass.
    if (atGoodbye)
      pDb.release();
    else
      addTestObject(1, pDb.get());
    EXPECT_EQ(first.told, 1);
    EXPECT_EQ(second.told, 0);
    if (!pDb.isNull())
      pDb->removeReactor(&first);
  }
}

TEST_F(DbTest, ReactorsHearInTheOrderTheSystemRelieson)
{
  std::vector<std::string> log;
  g_log = &log;
  OdStaticRxObject<LogReactor> reactor;
  OdStaticRxObject<LogDbReactor> dbReactor;
  m_pDb->addReactor(&dbReactor);
  // The class must be registered before the watcher is created and added to the drawing.
  odDbInitClass<kvnTestWatcher>();

  OdDbObjectId id = addTestEntity(OdGePoint3d(0, 0, 0));
  OdDbObjectId watcher = m_pDb->addOdDbObject(kvnTestWatcher::createObject());
  {
    OdDbObjectPtr p = id.safeOpenObject(OdDb::kForWrite);
    p->addReactor(&reactor);
    // The persistent reactor is given as an id, not a pointer: the watcher is itself an object of
    // the drawing.
    p->addPersistentReactor(watcher);
  }
  // Adding the entity and the reactors has already filled the log; the sequence under test starts
  // here.
  log.clear();
  {
    kvnTestEntityPtr p = id.safeOpenObject(OdDb::kForWrite);
    // The two markers show when things are sent: openedForModify comes with the open for write,
    // before any change, and modified waits until the object closes. The change between them adds
    // no entry.
    note("-- changing");
    p->setPosition(OdGePoint3d(1, 1, 1));
    note("-- closing");
  }
  {
    OdDbObjectPtr p = id.safeOpenObject(OdDb::kForWrite);
    p->erase();
  }
  // A read open closes without modified notifications.
  {
    // The entity is erased by now, so it is opened with true. Closing it yields just the second of
    // the two neighbouring objectClosed entries below.
    OdDbObjectPtr p = id.safeOpenObject(OdDb::kForRead, true);
  }
  m_pDb->setLTSCALE(2.0);
  // When a changed object closes, its transient reactor hears first, then the persistent one, then
  // the drawing's, and objectClosed ends the group. An erase puts its own pair, object before
  // drawing, ahead of that group.
  const std::vector<std::string> expected = {"openedForModify",
                                             "db:openedForModify",
                                             "-- changing",
                                             "-- closing",
                                             "modified",
                                             "persistent:modified",
                                             "db:modified",
                                             "objectClosed",
                                             "openedForModify",
                                             "db:openedForModify",
                                             "erased",
                                             "db:erased",
                                             "modified",
                                             "persistent:modified",
                                             "db:modified",
                                             "objectClosed",
                                             "objectClosed",
                                             "db:willChange LTSCALE",
                                             "db:changed LTSCALE"};
  EXPECT_EQ(log, expected);

  // Appending tells the database reactors.
  log.clear();
  addTestEntity(OdGePoint3d(5, 5, 5));
  // The new entity has no reactors of its own, so the three entries come from the drawing's
  // reactor.
  EXPECT_EQ(log, std::vector<std::string>({"db:openedForModify", "db:appended", "db:modified"}));
  m_pDb->removeReactor(&dbReactor);
  {
    // The entity is still erased, hence the true; an open for read is enough to remove a transient
    // reactor.
    OdDbObjectPtr p = id.safeOpenObject(OdDb::kForRead, true);
    p->removeReactor(&reactor);
  }
  g_log = nullptr;
  kvnTestWatcher::rxUninit();
}

// Several threads read the drawing at once while the writing thread waits:
// their opens leave the open state, the count of holders and the reactors
// alone, and anything that would write is refused on those threads.
// A save is announced before the drawing is written and after, complete or not.
TEST_F(DbTest, ReactorsHearOfSaves)
{
  std::vector<std::string> log;
  g_log = &log;
  OdStaticRxObject<LogDbReactor> dbReactor;
  m_pDb->addReactor(&dbReactor);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const OdString good = OdString::fromQString(dir.filePath(QStringLiteral("a.dwg")));
  // The folder "missing" is not created, so the file cannot be opened for writing and the save
  // fails.
  const OdString bad = OdString::fromQString(dir.filePath(QStringLiteral("missing/b.dwg")));
  m_pDb->writeFile(good);
  // The failed save is announced like the good one, but ends with abortSave in place of
  // saveComplete, and the error still reaches the caller.
  EXPECT_THROW(m_pDb->writeFile(bad), OdError);
  m_pDb->removeReactor(&dbReactor);
  g_log = nullptr;
  const std::vector<std::string> expected = {"db:beginSave " + good.toUtf8(), "db:saveComplete " + good.toUtf8(),
                                             "db:beginSave " + bad.toUtf8(), "db:abortSave"};
  EXPECT_EQ(log, expected);
}

TEST_F(DbTest, SharedReadsOnWorkerThreadsLeaveTheOpenStateAlone)
{
  std::vector<OdDbObjectId> ids;
  for (int i = 0; i < 64; ++i)
    ids.push_back(addTestObject(i));
  // Keeps the setup below out of the log, which is switched on just before the threads start.
  g_log = nullptr;
  std::vector<std::string> log;
  OdStaticRxObject<LogReactor> reactor;
  {
    // The first object carries the reactor, so a regular open or close of it by a reader would
    // leave an entry in the log.
    OdDbObjectPtr p = ids[0].safeOpenObject(OdDb::kForWrite);
    p->addReactor(&reactor);
  }
  // One object stays open for read here, one for write; the others are closed.
  kvnTestObjectPtr pHeldRead = ids[1].safeOpenObject(OdDb::kForRead);
  // Open for write here while the readers go over the same object; they must still get it, for
  // read.
  kvnTestObjectPtr pHeldWrite = ids[2].safeOpenObject(OdDb::kForWrite);
  std::vector<long> refs;
  // Taken with both held pointers in place and without opening anything, so that the counts can be
  // compared as they are once the threads have ended.
  for (const OdDbObjectId& id : ids)
    refs.push_back(odDbObjectOf(id)->numRefs());
  g_log = &log;
  // Atomic because the eight threads add to them at the same time.
  std::atomic<int> sum{0}, refused{0}, failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      // Turns the opens of this thread into shared reads for as long as it lives. It applies to
      // its own thread: the waiting thread, which makes none, finds isActive false at the end.
      OdDbSharedReadScope scope;
      for (int round = 0; round < 200; ++round)
        for (const OdDbObjectId& id : ids)
        {
          kvnTestObjectPtr p = id.openObject(OdDb::kForRead);
          // Holds for ids[2] too: though open for write on the waiting thread, it must look open
          // for read and not for write here.
          if (p.isNull() || !p->isReadEnabled() || p->isWriteEnabled() || p->openMode() != OdDb::kForRead)
          {
            ++failures;
            continue;
          }
          sum += p->value();
        }
      // Writing is for the waiting thread.
      OdDbObjectPtr pWrite;
      // The first of four refusals each thread must meet: an open for write, an open for notify,
      // an upgrade, and a write through a read pointer. Just eInvalidContext counts, so a success
      // or another error leaves the total below 8 * 4 = 32.
      if (ids[3].openObject(pWrite, OdDb::kForWrite) == eInvalidContext && pWrite.isNull())
        ++refused;
      if (ids[3].openObject(pWrite, OdDb::kForNotify) == eInvalidContext)
        ++refused;
      kvnTestObjectPtr pRead = ids[3].openObject(OdDb::kForRead);
      try
      {
        pRead->upgradeOpen();
      }
      catch (const OdError& e)
      {
        if (e.code() == eInvalidContext)
          ++refused;
      }
      kvnTestObjectPtr pOpenHere = ids[2].openObject(OdDb::kForRead);
      try
      {
        pOpenHere->setValue(7);  // open for write on the waiting thread, not here
      }
      catch (const OdError& e)
      {
        if (e.code() == eInvalidContext)
          ++refused;
      }
    });
  // Joined before any check, as the threads use this function's locals by reference.
  for (std::thread& t : threads)
    t.join();
  g_log = nullptr;
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(refused.load(), 8 * 4);
  int expected = 0;
  for (const OdDbObjectId& id : ids)
    expected += kvnTestObjectPtr(id.safeOpenObject())->value();
  // Each of the 8 threads adds up the values 200 times, so the total is 1600 times the sum read
  // here on one thread. A single skipped read with a nonzero value would break the equality.
  EXPECT_EQ(sum.load(), expected * 8 * 200);
  // The message is evaluated only when the check fails, and then the log has a first entry to
  // show.
  EXPECT_TRUE(log.empty()) << "no close ran on the readers: " << log.front();
  // A reader that took or dropped a reference for good would leave a count different from the one
  // before.
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(odDbObjectOf(ids[i])->numRefs(), refs[i]) << i;
  // Each object is as the waiting thread left it.
  EXPECT_FALSE(odDbObjectOf(ids[0])->isReadEnabled());
  EXPECT_TRUE(pHeldRead->isReadEnabled());
  EXPECT_FALSE(pHeldRead->isWriteEnabled());
  EXPECT_TRUE(pHeldWrite->isWriteEnabled());
  // The write open held during the reads still works on this thread.
  pHeldWrite->setValue(9);
  EXPECT_FALSE(OdDbSharedReadScope::isActive());
  {
    kvnTestObjectPtr p = ids[0].safeOpenObject(OdDb::kForWrite);
    p->removeReactor(&reactor);
  }
}

// The stub alone tells what an open for read would give (odDbReadableObject):
// an entity with its cache, an object that is no entity, or nothing for a
// null, erased or unappended id; a hand-over to another class is followed.
TEST_F(DbTest, TheStubTellsWhatAnOpenForReadWouldGive)
{
  // The address of a local serves as the cache pointer: it is compared and not followed.
  char mark = 0;
  OdGsCache* const pMark = reinterpret_cast<OdGsCache*>(&mark);
  const OdDbObjectId entity = addTestEntity(OdGePoint3d(1, 0, 0)), object = addTestObject(1),
                     erased = addTestEntity(OdGePoint3d(2, 0, 0));
  // An open for read is enough to set the cache.
  entity.safeOpenObject()->setGsNode(pMark);
  erased.safeOpenObject(OdDb::kForWrite)->erase(true);
  // Started just before the append, so the undo takes back that entity and not the erase above.
  // The id outlives the undo and leads to nothing.
  m_pDb->startUndoRecord();
  const OdDbObjectId unappended = addTestEntity(OdGePoint3d(3, 0, 0));
  m_pDb->undo();
  struct Case
  {
    const char* name;
    OdDbObjectId id;
    OdDbReadable expected;
    OdGsCache* cache;
  };
  const Case cases[] = {
      {"an entity", entity, OdDbReadable::kEntity, pMark},
      {"an object", object, OdDbReadable::kNoEntity, nullptr},
      {"an erased entity", erased, OdDbReadable::kNothing, nullptr},
      {"an undone append", unappended, OdDbReadable::kNothing, nullptr},
      {"a null id", OdDbObjectId(), OdDbReadable::kNothing, nullptr},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Starts as a non-null mark, so a null result shows that the call cleared it.
    OdGsCache* pCache = pMark;
    EXPECT_EQ(odDbReadableEntity(c.id, pCache), c.expected);
    EXPECT_EQ(pCache, c.cache);
    const OdDbObject* pReadable = odDbReadableObject(c.id);
    // Both functions must agree: there is an object for an entity and for a non-entity, and none
    // where the answer is kNothing.
    EXPECT_EQ(pReadable != nullptr, c.expected != OdDbReadable::kNothing);
    if (pReadable)
    {
      EXPECT_EQ(pReadable->isKindOf(OdDbEntity::desc()), c.expected == OdDbReadable::kEntity);
    }
  }
  // Unerased, and handed over to an object that is no entity and back.
  erased.safeOpenObject(OdDb::kForWrite, true)->erase(false);
  OdGsCache* pCache = nullptr;
  EXPECT_EQ(odDbReadableEntity(erased, pCache), OdDbReadable::kEntity);
  {
    // Held across both hand-overs: once the first one has put it out of the drawing, this pointer
    // is what lets it take the id back.
    OdDbObjectPtr pOld = erased.safeOpenObject(OdDb::kForWrite);
    kvnTestObjectPtr pNew = kvnTestObject::createObject();
    pOld->handOverTo(pNew, false, false);
    // The same id now answers for an object of another class, while both objects are still open.
    EXPECT_EQ(odDbReadableEntity(erased, pCache), OdDbReadable::kNoEntity);
    pNew->handOverTo(pOld, false, false);
  }
  EXPECT_EQ(odDbReadableEntity(erased, pCache), OdDbReadable::kEntity);
}

// The stub keeps the graphics cache of its resident object, whatever brings
// an object in or takes it out (the caches are opaque: never read here).
TEST_F(DbTest, TheStubKeepsTheGraphicsCacheOfItsResidentObject)
{
  char marks[3] = {};
  OdGsCache* const c0 = reinterpret_cast<OdGsCache*>(&marks[0]);
  OdGsCache* const c1 = reinterpret_cast<OdGsCache*>(&marks[1]);
  OdGsCache* const c2 = reinterpret_cast<OdGsCache*>(&marks[2]);
  // Reads the stub's field directly, without opening the object, so the stub can be compared with
  // what the object itself reports.
  const auto stubCache = [](const OdDbObjectId& id) { return id.stub()->m_pGsNode; };
  const OdDbObjectId a = addTestEntity(OdGePoint3d(1, 0, 0)), b = addTestEntity(OdGePoint3d(2, 0, 0));
  EXPECT_EQ(stubCache(a), nullptr);
  a.safeOpenObject()->setGsNode(c0);
  b.safeOpenObject()->setGsNode(c1);
  EXPECT_EQ(stubCache(a), c0);
  EXPECT_EQ(stubCache(b), c1);

  // Swapped identities: each stub the cache of the object it now holds.
  a.safeOpenObject(OdDb::kForWrite)->swapIdWith(b);
  // The caches move with their objects: a began with c0 and now holds the object that has c1, and
  // b the reverse. Stub and object must name the same cache.
  EXPECT_EQ(stubCache(a), a.safeOpenObject()->gsNode());
  EXPECT_EQ(stubCache(a), c1);
  EXPECT_EQ(stubCache(b), c0);

  // Handed over: the stub takes the new object's cache; the old object, out
  // of the database, no longer reaches the stub.
  {
    kvnTestEntityPtr pOld = a.safeOpenObject(OdDb::kForWrite);
    kvnTestEntityPtr pNew = kvnTestEntity::createObject();
    pNew->copyFrom(pOld);
    // Set while the new object is in no drawing, so the stub can learn of c2 only through the
    // hand-over.
    pNew->setGsNode(c2);
    pOld->handOverTo(pNew, false, false);
    EXPECT_EQ(stubCache(a), c2);
    // The old object has lost its id. Were it still tied to the stub, this would put c0 over the
    // new object's c2.
    pOld->setGsNode(c0);
    EXPECT_EQ(stubCache(a), c2);
    // The new object does reach the stub, and a null cache is passed on like any other.
    pNew->setGsNode(nullptr);
    EXPECT_EQ(stubCache(a), nullptr);
  }

  // An object with a cache appended brings it to its stub.
  kvnTestEntityPtr pLoose = kvnTestEntity::createObject();
  // The cache is set before the entity has a stub; the append has to carry c1 over.
  pLoose->setGsNode(c1);
  const OdDbObjectId c =
      OdDbBlockTableRecordPtr(m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(pLoose);
  EXPECT_EQ(stubCache(c), c1);
}
