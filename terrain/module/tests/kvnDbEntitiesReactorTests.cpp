// The entities reactor through the console: creation under the host's
// extension dictionary, the firing of its command with the working selection
// and the context data, and its record through the filers.
#include "kvnDbEntitiesReactor.h"
#include "kvnTerrainModeller.h"

#include "OdPropServicesImpl.h"
#include "kvnConsoleService.h"
#include "kvnDbVersion.h"
#include "kvnModuleTest.h"
#include "kvnTerrainConsoleTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbIdMapping.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"
#include "OdDbTaggedFiler.h"
#include "OdDbDrawingFormat.h"
#include "OdDbObjectIterator.h"
#include <cstring>
#include "OdEdCommandContext.h"
#include "../../../dbcore/cadutils/tests/kvnIdArray.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What the probe command saw of each run.
struct Firing
{
  // Both stay null in a run without a reactor's context, since getContextParam then leaves its
  // outputs as they were.
  OdDbObjectId host, fired;
  // The observed ids come from the command's context, the selected ones from the working selection
  // set; the tests compare both with their order.
  OdDbObjectIdArray observed, selected;
};

// Registers a probe command that notes what it was given. The tests tie it to a reactor, modify
// entities, let the event queue run and then look at the noted runs.
class EntitiesReactorTest : public kvnTerrainConsoleTest
{
protected:
  EntitiesReactorTest() : kvnTerrainConsoleTest(OD_T("kvnEntitiesReactorTests")) {}

  void SetUp() override
  {
    kvnTerrainConsoleTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function only, so it is asked for here
    // before the console is used.
    ASSERT_FALSE(HasFatalFailure());
    // The flag m_touchFired is read at each run, not at registration, so a test may switch it at
    // any time.
    addCommand(QStringLiteral("ReactorProbe"), [this](OdEdCommandContext* ctx) {
      Firing run;
      kvnDbEntitiesReactor::getContextParam(ctx, run.host, run.fired, run.observed);
      // The set is that of the drawing the command runs in. Without one the run keeps an empty
      // selection.
      if (OdDbSelectionSetPtr set = m_console->selectionSet(ctx->baseDatabase()))
        run.selected = set->objectIdArray();
      // Noted before the edit below, so a firing caused by that edit would show up as a second
      // entry.
      m_runs.push_back(run);
      // The command edits what fired it: that posts nothing again.
      if (m_touchFired && !run.fired.isNull())
        OdDbEntity::cast(run.fired.safeOpenObject(OdDb::kForWrite).get())->setColorIndex(3);
    });
  }

  // Appends a horizontal line of length 10 at height y. The pointers go out of scope on return, so
  // callers may open the line anew by its id.
  static OdDbObjectId addLine(OdDbDatabase* pDb, double y)
  {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(0, y, 0));
    line->setEndPoint(OdGePoint3d(10, y, 0));
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(line);
  }

  // The write access ends with the statement, as the pointer is a temporary. Setting a colour the
  // entity already has counts too: two touches of one line give two runs in the firing test.
  static void touch(const OdDbObjectId& id)
  {
    OdDbEntity::cast(id.safeOpenObject(OdDb::kForWrite).get())->setColorIndex(5);
  }

  // Null when the host has no extension dictionary or no entry of that name. The result holds the
  // reactor open for reading, so callers release it before something else changes the reactor.
  static kvnDbEntitiesReactorPtr reactorOf(const OdDbObjectId& host)
  {
    OdDbObjectPtr object = host.safeOpenObject();
    if (object->extensionDictionary().isNull())
      return kvnDbEntitiesReactorPtr();
    OdDbDictionaryPtr dictionary = object->extensionDictionary().safeOpenObject();
    if (!dictionary->has(OD_T("kvnDbEntitiesReactor")))
      return kvnDbEntitiesReactorPtr();
    return kvnDbEntitiesReactor::cast(dictionary->getAt(OD_T("kvnDbEntitiesReactor")).safeOpenObject().get());
  }

  // A firing is posted to the Qt event queue, so nothing has run until the queue is worked off.
  // Several passes give events posted by handled events their turn as well.
  static void settle()
  {
    for (int i = 0; i < 5; ++i)
      QCoreApplication::processEvents();
  }

  std::vector<Firing> m_runs;
  bool m_touchFired = false;
};

} // namespace

TEST_F(EntitiesReactorTest, CreatedOnceUnderTheHostAndAttachedToWhatOpens)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId host = addLine(pDb, 0), a = addLine(pDb, 1), b = addLine(pDb, 2), gone = addLine(pDb, 3);
  gone.safeOpenObject(OdDb::kForWrite)->erase(true);
  // The erased line goes in with the others: the list keeps it in its place, {a, gone, b}, whereas
  // addObservedEntity further down passes it over.
  kvnDbEntitiesReactor::createEntitiesReactorCommand(host, kvnIdArray({a, gone, b}), OD_T("ReactorProbe"), true, false, false);
  kvnDbEntitiesReactorPtr reactor = reactorOf(host);
  ASSERT_FALSE(reactor.isNull());
  const OdDbObjectId reactorId = reactor->objectId();
  EXPECT_EQ(reactor->hostId(), host);
  EXPECT_EQ(reactor->observedEntities(), kvnIdArray({a, gone, b}));
  EXPECT_TRUE(a.safeOpenObject()->hasPersistentReactor(reactorId));
  EXPECT_TRUE(b.safeOpenObject()->hasPersistentReactor(reactorId));
  // Given up before the next call, which writes to this same reactor.
  reactor.release();

  // The second call takes the same reactor with its own settings; a keeps it attached.
  kvnDbEntitiesReactor::createEntitiesReactorCommand(host, kvnIdArray({b}), OD_T("ReactorProbe x"), false, true, true);
  reactor = reactorOf(host);
  EXPECT_EQ(reactor->objectId(), reactorId);
  EXPECT_EQ(reactor->actionCommand(), OdString(OD_T("ReactorProbe x")));
  // The new list replaces the old one and is not merged with it. Entities dropped from it are not
  // detached, as the check on a below shows.
  EXPECT_EQ(reactor->observedEntities(), kvnIdArray({b}));
  EXPECT_FALSE(reactor->selectHost());
  EXPECT_TRUE(reactor->selectObserved() && reactor->selectFired());
  EXPECT_TRUE(a.safeOpenObject()->hasPersistentReactor(reactorId));
  OdDbDictionaryPtr dictionary = host.safeOpenObject()->extensionDictionary().safeOpenObject();
  // A single entry proves that the second call found the existing reactor and did not put another
  // beside it.
  EXPECT_EQ(dictionary->numEntries(), 1u);
  reactor.release();

  // One more entity, once.
  kvnDbEntitiesReactorPtr open = kvnDbEntitiesReactor::cast(reactorId.safeOpenObject(OdDb::kForWrite).get());
  open->addObservedEntity(a);
  open->addObservedEntity(a);
  open->addObservedEntity(gone);
  // From {b}, the first call gives {b, a}; the repeated a and the erased line change nothing.
  EXPECT_EQ(open->observedEntities(), kvnIdArray({b, a}));
  open.release();
  OdDbObjectPtr entity = a.safeOpenObject();
  // The line a was attached by the first creation and never detached, then added again by
  // addObservedEntity. Its reactor list must still name the reactor just once.
  int attached = 0;
  for (const OdDbObjectId& r : entity->getPersistentReactors())
    attached += r == reactorId ? 1 : 0;
  EXPECT_EQ(attached, 1);
}

TEST_F(EntitiesReactorTest, FiringFillsTheSelectionAndTheContextForTheCommandOnly)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId host = addLine(pDb, 0), a = addLine(pDb, 1), b = addLine(pDb, 2);
  kvnDbEntitiesReactor::createEntitiesReactorCommand(host, kvnIdArray({a, b}), OD_T("ReactorProbe"), true, true, true);
  // Each modification posts a call of its own; the two are not merged into one run.
  touch(b);
  touch(b);
  EXPECT_TRUE(m_runs.empty()); // not within the modification
  settle();
  ASSERT_EQ(m_runs.size(), 2u);
  EXPECT_EQ(m_runs[0].host, host);
  EXPECT_EQ(m_runs[0].fired, b);
  EXPECT_EQ(m_runs[0].observed, kvnIdArray({a, b}));
  // Host first, then the fired entity, then the observed ones. b is both fired and observed but
  // stands in the set once, so {a, b} adds only a.
  EXPECT_EQ(m_runs[0].selected, kvnIdArray({host, b, a}));

  // Outside a reactor's command the outputs stay as they are.
  OdDbObjectId h = a, f = a;
  OdDbObjectIdArray o = kvnIdArray({host});
  kvnDbEntitiesReactor::getContextParam(m_console->commandContext(), h, f, o);
  EXPECT_EQ(h, a);
  EXPECT_EQ(f, a);
  EXPECT_EQ(o, kvnIdArray({host}));

  // Flags all off, or no command text: nothing runs.
  struct Case { const OdChar* command; bool host, observed, fired; };
  // The first case has a command but selects nothing, the second has all flags but an empty
  // command. Each call resets the one reactor of this host, and a stays observed, so only these
  // settings can keep the probe from running.
  for (const Case& c : {Case{OD_T("ReactorProbe"), false, false, false}, Case{OD_T(""), true, true, true}}) {
    m_runs.clear();
    kvnDbEntitiesReactor::createEntitiesReactorCommand(host, kvnIdArray({a, b}), c.command, c.host, c.observed, c.fired);
    touch(a);
    settle();
    EXPECT_TRUE(m_runs.empty());
  }
}

TEST_F(EntitiesReactorTest, ItsOwnCommandsEditsPostNothingAndGoneObjectsEndTheFiring)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId host = addLine(pDb, 0), a = addLine(pDb, 1);
  // Only the fired flag is on, which is enough for the command to run.
  kvnDbEntitiesReactor::createEntitiesReactorCommand(host, kvnIdArray({a}), OD_T("ReactorProbe"), false, false, true);
  m_touchFired = true;
  touch(a);
  settle();
  // A second round, so that a call posted by the command's own edit would have run before the
  // count is taken.
  settle();
  EXPECT_EQ(m_runs.size(), 1u);

  // The reactor, then the fired entity, erased before the posted call runs: a quiet end.
  m_touchFired = false;
  // The id is taken now because the loop needs it after the reactor is erased, when it could no
  // longer be looked up this way.
  const OdDbObjectId reactorId = reactorOf(host)->objectId();
  for (const OdDbObjectId& gone : {reactorId, a}) {
    m_runs.clear();
    // The touch comes before the erasing, so the call is already posted while both objects exist
    // and meets the erased one only when it runs.
    touch(a);
    gone.safeOpenObject(OdDb::kForWrite)->erase(true);
    settle();
    EXPECT_TRUE(m_runs.empty());
    // Back for the next case.
    gone.openObject(OdDb::kForWrite, true)->erase(false);
  }
}

TEST_F(EntitiesReactorTest, AnEntityOfTheDrawingBehindFiresNothingThere)
{
  OdDbDatabasePtr behind = newDrawing();
  const OdDbObjectId host = addLine(behind, 0), a = addLine(behind, 1);
  kvnDbEntitiesReactor::createEntitiesReactorCommand(host, kvnIdArray({a}), OD_T("ReactorProbe"), true, false, true);
  // The new drawing becomes the current one, which leaves the host and its observed line in a
  // drawing that is not.
  OdDbDatabasePtr front = newDrawing();
  const OdDbObjectId picked = addLine(front, 5);
  ASSERT_EQ(m_console->currentDatabase(), front.get());
  // A selection the user would have made in front. The firing from behind must neither run the
  // command nor replace this set.
  m_console->selectionSet(front)->append(picked);
  touch(a);
  settle();
  EXPECT_TRUE(m_runs.empty());
  EXPECT_EQ(m_console->selectionSet(front)->objectIdArray(), kvnIdArray({picked}));
}

TEST_F(EntitiesReactorTest, AWblockCopyObservesTheCopiesOfItsEntities)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId host = addLine(pDb, 0), a = addLine(pDb, 1);
  kvnDbEntitiesReactor::createEntitiesReactorCommand(host, kvnIdArray({a}), OD_T("ReactorProbe"), true, false, true);
  // Lines of its own first, so that the copies' handles are not the originals'.
  OdDbDatabasePtr other = newDrawing();
  for (double y : {5.0, 6.0, 7.0})
    addLine(other, y);
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  map->setDestDb(other);
  // Host and observed line are cloned in one call so that both have a copy to map to. The reactor
  // is not listed: it comes along under the host's extension dictionary.
  pDb->wblockCloneObjects(kvnIdArray({host, a}), other->getModelSpaceId(), *map, OdDb::kDrcIgnore);
  // Each pair starts with the original's id as key; compute fills in the id of the copy.
  OdDbIdPair hostCopy(host), aCopy(a);
  ASSERT_TRUE(map->compute(hostCopy) && map->compute(aCopy));
  ASSERT_EQ(hostCopy.value().database(), other.get());
  kvnDbEntitiesReactorPtr reactor = reactorOf(hostCopy.value());
  ASSERT_FALSE(reactor.isNull());
  EXPECT_EQ(reactor->hostId(), hostCopy.value());
  EXPECT_EQ(reactor->observedEntities(), kvnIdArray({aCopy.value()}));
}

TEST_F(EntitiesReactorTest, RecordRoundTripsAndBrokenRecordsAreRefused)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId host = addLine(pDb, 0), a = addLine(pDb, 1), b = addLine(pDb, 2);
  kvnDbEntitiesReactor::createEntitiesReactorCommand(host, kvnIdArray({a, b}), OD_T("ReactorProbe 1"), true, false, true);
  kvnDbEntitiesReactorPtr reactor = reactorOf(host);
  // The same reactor is written to each of these filers and read into a fresh object.
  for (OdDb::FilerType type : {OdDb::kCopyFiler, OdDb::kUndoFiler, OdDb::kDeepCloneFiler, OdDb::kWblockCloneFiler}) {
    SCOPED_TRACE(int(type));
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(type, pDb);
    reactor->dwgOutFields(filer.get());
    filer->rewind();
    kvnDbEntitiesReactorPtr copy = kvnDbEntitiesReactor::createObject();
    ASSERT_EQ(copy->dwgInFields(filer.get()), eOk);
    // Reading must take exactly as many values as were written; one too few would leave the filer
    // short of its end.
    EXPECT_TRUE(filer->atEnd());
    EXPECT_EQ(copy->actionCommand(), reactor->actionCommand());
    EXPECT_EQ(copy->hostId(), host);
    EXPECT_EQ(copy->observedEntities(), kvnIdArray({a, b}));
    EXPECT_TRUE(copy->selectHost() && copy->selectFired() && !copy->selectObserved());
  }

  // A file filer reads the older layout only from a drawing without "kvnDbVersion".
  const auto written = [&](bool versionFirst) {
    // Builds a record by hand in one of two layouts: the older has the version word before the
    // base class's fields, the newer after them.
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
    if (versionFirst)
      f->wrInt32(0);
    // The qualified call writes the base class's fields alone; the reactor's own follow by hand.
    reactor->OdDbObject::dwgOutFields(f.get());
    if (!versionFirst)
      f->wrInt32(0);
    f->wrString(OD_T("old"));
    f->wrBool(false);
    f->wrBool(true);
    f->wrBool(false);
    f->wrSoftPointerId(host);
    f->wrInt32(1);
    f->wrSoftPointerId(b);
    f->rewind();
    return f;
  };
  // The record's command and list, "old" and {b}, differ from the live reactor's, so a match can
  // only come from the record.
  const auto readsBack = [&](bool versionFirst) {
    kvnDbEntitiesReactorPtr read = kvnDbEntitiesReactor::createObject();
    // The filer is a temporary that lives until the end of this statement, long enough for the
    // read through its raw pointer.
    ASSERT_EQ(read->dwgInFields(written(versionFirst).get()), eOk);
    EXPECT_EQ(read->actionCommand(), OdString(OD_T("old")));
    EXPECT_EQ(read->observedEntities(), kvnIdArray({b}));
  };
  // Has to come before the stamp below, since a stamped drawing is read in the newer layout. A new
  // drawing that carries the version already skips this part.
  if (!databaseHasKvnDbVersion(pDb))
    readsBack(true);
  stampKvnDbVersion(pDb);
  readsBack(false);

  // A count beyond the record and a negative count: refused, nothing taken.
  struct Case { const char* name; OdInt32 version, count; };
  // No ids follow the count in either record, so a million runs past the end at the first id, and
  // -1 is no count at all.
  for (const Case& c : {Case{"beyond", 0, 1000000}, Case{"negative", 0, -1}}) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
    reactor->OdDbObject::dwgOutFields(f.get());
    f->wrInt32(c.version);
    f->wrString(OD_T("broken"));
    f->wrBool(false);
    f->wrBool(false);
    f->wrBool(false);
    f->wrSoftPointerId(host);
    f->wrInt32(c.count);
    f->rewind();
    kvnDbEntitiesReactorPtr target = kvnDbEntitiesReactor::createObject();
    // The record holds another command, "broken". Finding "kept" after the throw shows that the
    // fields are taken over only once the whole record has been read.
    target->setActionCommand(OD_T("kept"), true, true, true);
    EXPECT_THROW(target->dwgInFields(f.get()), OdError);
    EXPECT_EQ(target->actionCommand(), OdString(OD_T("kept")));
    EXPECT_TRUE(target->observedEntities().isEmpty());
  }
}

// The version word is read and its value passed over: a drawing whose
// reactor carries another one opens whole, the reactor with its settings and
// everything else of the drawing with it.
TEST_F(EntitiesReactorTest, AnyVersionWordReadsAndTheDrawingOpensWhole)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("reactor.dwg"));
  {
    OdDbDatabasePtr pDb = newDrawing();
    // Makes the reader expect the version word after the base class's fields, next to the command,
    // where the pattern below looks for it.
    stampKvnDbVersion(pDb);
    const OdDbObjectId host = addLine(pDb, 0.0), a = addLine(pDb, 1.0), b = addLine(pDb, 2.0);
    kvnDbEntitiesReactor::createEntitiesReactorCommand(host, kvnIdArray({a, b}), OD_T("ReactorProbe versioned"), true,
                                                       false, true);
    pDb->writeFile(OdString::fromQString(path));
  }
  // The reactor's record: the version word 0, then its command.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  file.close();
  const QByteArray command("ReactorProbe versioned");
  QByteArray record;
  // The byte pattern is a type tag, four zero bytes, a string tag, a four-byte length and the
  // text: 1 + 4 + 1 + 4 + 22 = 32 bytes for this command.
  record.append(char(OdDbTaggedFiler::kInt32)).append(4, '\0').append(char(OdDbTaggedFiler::kString));
  const OdUInt32 length = OdUInt32(command.size());
  record.append(reinterpret_cast<const char*>(&length), 4).append(command);
  const int at = bytes.indexOf(record);
  ASSERT_GE(at, 0);
  // A second match would leave it open which one is the reactor's record.
  ASSERT_EQ(bytes.indexOf(record, at + 1), -1);
  // Skips the tag and changes the first byte of the version word. The file keeps its length, so
  // nothing behind it moves.
  bytes[at + 1] = char(7);
  // The checksum covers all but the last eight bytes and is stored in the first four of those. For
  // 1000 bytes it runs over 0 to 991 and goes to 992 to 995. It must be renewed after the patch,
  // or it would no longer match the contents.
  const OdUInt32 crc = OdDbDrawingFormat::crc32(reinterpret_cast<const OdUInt8*>(bytes.constData()),
                                                size_t(bytes.size() - 8));
  std::memcpy(bytes.data() + bytes.size() - 8, &crc, 4);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
  file.close();

  OdDbDatabasePtr read = OdDbDatabase::createObject();
  read->readFile(OdString::fromQString(path));
  OdDbBlockTableRecordPtr space = read->getModelSpaceId().safeOpenObject();
  // The counter goes up only for lines, and the first one met is taken as the host, because the
  // host was appended first.
  int lines = 0;
  OdDbObjectId host;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (OdDbLine::cast(it->entity().get()).get() && lines++ == 0)
      host = it->objectId();
  EXPECT_EQ(lines, 3) << "the rest of the drawing";
  kvnDbEntitiesReactorPtr reactor = reactorOf(host);
  ASSERT_FALSE(reactor.isNull());
  EXPECT_EQ(reactor->actionCommand(), OdString(command.constData()));
  // Only the number is compared: the ids belong to the newly read database, not to the one that
  // was written.
  EXPECT_EQ(reactor->observedEntities().size(), 2u);
  EXPECT_TRUE(reactor->selectHost() && reactor->selectFired() && !reactor->selectObserved());
}
