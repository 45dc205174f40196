/*
 * Loads the drawings behind external-reference block records and tracks them in tables shared by
 * the whole process. load resolves the path, refuses cycles, reads the drawing, enters it in the
 * tables and then loads the references nested in it; unload takes the entry out again. One map
 * leads from host drawing and record handle down to the external database, the other from that
 * database back up to its host, and both have to change together under one mutex. attach and bind
 * build on load and unload.
 */
#include "OdDbXRefMan.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbHostAppServices.h"
#include "OdDbSymbolTable.h"
#include "OdDbIdMapping.h"
#include "OdError.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <mutex>

namespace {

struct Attached
{
  // This smart pointer is what keeps the external database alive; the database pointers used as
  // map keys and in place are raw and own nothing.
  OdDbDatabasePtr pXref;
  OdDbObjectId recordId;
};

// Loaded references by host drawing and record handle, and each external
// database's place in its host. Dropped when the host drawing goes.
struct XrefTables
{
  // Recursive because goodbye lets databases go while it holds the lock, and a nested host among
  // them can bring the same thread back into goodbye.
  std::recursive_mutex mutex;
  std::map<const OdDbDatabase*, std::map<OdUInt64, Attached>> byHost;
  std::map<const OdDbDatabase*, std::pair<const OdDbDatabase*, OdDbObjectId>> place;
};

XrefTables& tables()
{
  static XrefTables t;
  return t;
}

class HostGoodbye : public OdDbDatabaseReactor
{
public:
  void goodbye(const OdDbDatabase* pDb) override
  {
    XrefTables& t = tables();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    auto host = t.byHost.find(pDb);
    if (host != t.byHost.end())
    {
      for (auto& entry : host->second)
        t.place.erase(entry.second.pXref.get());
      // Releasing these databases can re-enter goodbye for nested hosts and change byHost. Moving
      // them to a local first means the host's own entry is already erased by then, and the
      // iterator is no longer in use.
      std::map<OdUInt64, Attached> gone;
      gone.swap(host->second);
      t.byHost.erase(host);
    }
    t.place.erase(pDb);
  }
  // The reactor is a single static object, so reference counting must not delete it.
  void addRef() override {}
  void release() override {}
};

HostGoodbye& goodbyeReactor()
{
  static HostGoodbye reactor;
  return reactor;
}

// The drawings this thread is reading as external references, outermost
// first: a drawing whose own references are loaded while it is being read
// has no place in the tables yet, so cycles are found here.
thread_local std::vector<QString> t_reading;

// A handle is unique only within its drawing, which is why byHost is keyed by the host first.
OdUInt64 keyOf(const OdDbBlockTableRecord* pRecord) { return OdUInt64(pRecord->objectId().getHandle()); }

QString drawingFile(const OdDbDatabase* pDb) { return pDb ? pDb->getFilename().toQString() : QString(); }

} // namespace

OdResult OdDbXRefMan::load(OdDbBlockTableRecord* pRecord)
{
  if (!pRecord || !pRecord->isFromExternalReference() || !pRecord->database())
    return eInvalidInput;
  OdDbDatabase* pHost = pRecord->database();
  // A reference that is already loaded is not read again, so picking up a changed file takes an
  // unload first.
  if (xrefDatabase(pRecord))
    return eOk;
  QString path = pRecord->pathName().toQString();
  // Qt takes a backslash as a separator only on Windows. For a host /work/a.dwg, the stored path
  // refs\b.dwg becomes refs/b.dwg here and /work/refs/b.dwg below; a host without a file name
  // leaves it relative to the current directory.
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!QDir::isAbsolutePath(path) && !drawingFile(pHost).isEmpty())
    path = QDir(QFileInfo(drawingFile(pHost)).absolutePath()).filePath(path);
  if (!QFileInfo(path).isFile())
    return eFileNotFound;
  // The canonical form resolves links and dot segments, so different spellings of one file compare
  // equal. It is not empty after the isFile test, so a host without a file, whose canonical path
  // is empty, never matches.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  // A drawing that references itself through the chain is not read again.
  for (const OdDbDatabase* pUp = pHost; pUp; pUp = hostDatabase(pUp))
    if (QFileInfo(drawingFile(pUp)).canonicalFilePath() == canonical)
      return eInvalidInput;
  for (const QString& reading : t_reading)
    if (reading == canonical)
      return eInvalidInput;
  OdDbHostAppServices* pServices = pHost->appServices();
  if (!pServices)
    return eNoDatabase;
  OdDbDatabasePtr pXref;
  // The chain this read adds to the thread's, taken off again on every way out.
  struct Restore
  {
    // The length from before the pushes, so one or two added entries come off alike. The guard
    // lives until load returns, which keeps the chain in force during loadAll as well.
    size_t size;
    ~Restore() { t_reading.resize(size); }
  } restore{t_reading.size()};
  // The outermost load adds its host too. If A references B and B references A, the list is A, B
  // while B's references load, so A is refused.
  if (t_reading.empty() && !drawingFile(pHost).isEmpty())
    t_reading.push_back(QFileInfo(drawingFile(pHost)).canonicalFilePath());
  t_reading.push_back(canonical);
  try
  {
    pXref = pServices->readFile(OdString::fromQString(path));
  }
  catch (const OdError& e)
  {
    // An exception that carries eOk still means that nothing was read, so it must not be reported
    // as success.
    return e.code() == eOk ? eCantOpenFile : e.code();
  }
  if (pXref.isNull())
    return eCantOpenFile;
  {
    XrefTables& t = tables();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    // Tested before operator[] below creates the entry. unload leaves the host's inner map in
    // place even when it becomes empty, so loading again does not register the reactor twice.
    if (t.byHost.find(pHost) == t.byHost.end())
      pHost->addReactor(&goodbyeReactor());
    t.byHost[pHost][keyOf(pRecord)] = Attached{pXref, pRecord->objectId()};
    t.place[pXref.get()] = {pHost, pRecord->objectId()};
  }
  // Its own references, each chain checked for cycles above.
  loadAll(pXref);
  // Nested references that failed do not change this result, because loadAll drops their codes.
  return eOk;
}

void OdDbXRefMan::unload(OdDbBlockTableRecord* pRecord)
{
  if (!pRecord || !pRecord->database())
    return;
  // Declared before the lock and so destroyed after it: the drawing is let go with the mutex free.
  OdDbDatabasePtr gone;
  XrefTables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto host = t.byHost.find(pRecord->database());
  if (host == t.byHost.end())
    return;
  auto entry = host->second.find(keyOf(pRecord));
  if (entry == host->second.end())
    return;
  gone = entry->second.pXref;
  t.place.erase(gone.get());
  host->second.erase(entry);
}

namespace {
template <class F>
void forEachReference(OdDbDatabase* pHost, F&& f)
{
  if (!pHost)
    return;
  OdDbSymbolTablePtr pBlocks = pHost->getBlockTableId().openObject(OdDb::kForRead);
  if (pBlocks.isNull())
    return;
  for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step())
  {
    OdDbBlockTableRecordPtr pRecord = OdDbBlockTableRecord::cast(it->getRecord().get());
    if (!pRecord.isNull() && pRecord->isFromExternalReference())
      f(pRecord.get());
  }
}
} // namespace

void OdDbXRefMan::unloadAll(OdDbDatabase* pHost)
{
  forEachReference(pHost, [](OdDbBlockTableRecord* pRecord) { unload(pRecord); });
}

void OdDbXRefMan::loadAll(OdDbDatabase* pHost)
{
  forEachReference(pHost, [](OdDbBlockTableRecord* pRecord) {
    // Records that report isUnloaded are passed over; for one already loaded, load returns at
    // once.
    if (!pRecord->isUnloaded())
      load(pRecord);
  });
}

// A lookup that never loads. The pointer is borrowed from the tables, so a caller that goes on to
// unload the record has to hold a smart pointer of its own, as bind does.
OdDbDatabase* OdDbXRefMan::xrefDatabase(const OdDbBlockTableRecord* pRecord)
{
  if (!pRecord || !pRecord->database())
    return nullptr;
  XrefTables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto host = t.byHost.find(pRecord->database());
  if (host == t.byHost.end())
    return nullptr;
  auto entry = host->second.find(keyOf(pRecord));
  return entry == host->second.end() ? nullptr : entry->second.pXref.get();
}

bool OdDbXRefMan::isResolved(const OdDbBlockTableRecord* pRecord) { return xrefDatabase(pRecord) != nullptr; }

OdDbObjectId OdDbXRefMan::xrefBlockId(const OdDbDatabase* pXrefDb)
{
  XrefTables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto found = t.place.find(pXrefDb);
  return found == t.place.end() ? OdDbObjectId() : found->second.second;
}

OdDbDatabase* OdDbXRefMan::hostDatabase(const OdDbDatabase* pXrefDb)
{
  XrefTables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto found = t.place.find(pXrefDb);
  return found == t.place.end() ? nullptr : const_cast<OdDbDatabase*>(found->second.first);
}

std::vector<OdDbDatabase*> OdDbXRefMan::referencedDatabases(OdDbDatabase* pHost)
{
  // Serves as both the result and the visited list. If the host references B and C and both
  // reference D, D is listed once; the host itself is left out, and nothing is followed below a
  // reference that is not loaded.
  std::vector<OdDbDatabase*> reached;
  std::vector<OdDbDatabase*> stack{pHost};
  while (!stack.empty())
  {
    OdDbDatabase* pDb = stack.back();
    stack.pop_back();
    forEachReference(pDb, [&](OdDbBlockTableRecord* pRecord) {
      OdDbDatabase* pXref = xrefDatabase(pRecord);
      if (!pXref || pXref == pHost)
        return;
      for (OdDbDatabase* seen : reached)
        if (seen == pXref)
          return;
      reached.push_back(pXref);
      stack.push_back(pXref);
    });
  }
  return reached;
}

OdResult OdDbXRefMan::load(OdDbDatabase* pHost, const OdString& blockName)
{
  if (!pHost)
    return eNoDatabase;
  OdDbSymbolTablePtr pBlocks = pHost->getBlockTableId().openObject(OdDb::kForRead);
  if (pBlocks.isNull())
    return eInvalidInput;
  OdDbBlockTableRecordPtr pRecord =
      OdDbBlockTableRecord::cast(pBlocks->getAt(blockName).openObject(OdDb::kForWrite).get());
  if (pRecord.isNull())
    return eKeyNotFound;
  return load(pRecord.get());
}

OdDbObjectId OdDbXRefMan::attach(OdDbDatabase* pHost, const OdString& path, const OdString& blockName, bool overlay,
                                 OdResult* pResult)
{
  const auto fail = [&](OdResult res) {
    if (pResult)
      *pResult = res;
    return OdDbObjectId();
  };
  if (!pHost)
    return fail(eNoDatabase);
  if (path.isEmpty() || blockName.isEmpty())
    return fail(eInvalidInput);
  OdDbSymbolTablePtr pBlocks = pHost->getBlockTableId().openObject(OdDb::kForWrite);
  if (pBlocks.isNull())
    return fail(eInvalidInput);
  if (!pBlocks->getAt(blockName).isNull())
    return fail(eDuplicateKey);
  OdDbBlockTableRecordPtr pRecord = OdDbBlockTableRecord::createObject();
  const OdResult named = pRecord->setName(blockName);
  if (named != eOk)
    return fail(named);
  pRecord->setPathName(path);
  pRecord->setIsFromOverlayReference(overlay);
  // The record joins the table before loading, because load rejects a record without a database
  // and keys its entry by the handle.
  const OdDbObjectId id = pBlocks->add(pRecord);
  // A failed load does not undo the attachment: the id comes back non-null with the failure in
  // pResult, so the id alone does not tell whether the reference resolved.
  const OdResult loaded = load(pRecord.get());
  if (pResult)
    *pResult = loaded;
  return id;
}

OdResult OdDbXRefMan::bind(OdDbBlockTableRecord* pRecord, bool insertBind)
{
  if (!pRecord || !pRecord->database() || !pRecord->isFromExternalReference())
    return eInvalidInput;
  if (!xrefDatabase(pRecord))
  {
    const OdResult loaded = load(pRecord);
    if (!xrefDatabase(pRecord))
      return loaded == eOk ? eInvalidInput : loaded;
  }
  // Held here: unloading below lets the tables go of the drawing.
  OdDbDatabasePtr pXref = xrefDatabase(pRecord);
  OdDbObjectIdArray ids;
  OdDbBlockTableRecordPtr pSpace = OdDbBlockTableRecord::cast(pXref->getModelSpaceId().openObject().get());
  if (!pSpace.isNull())
    for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
      ids.append(it->objectId());
  const OdString blockName = pRecord->getName();
  OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
  // The entities are cloned straight into the block record, which turns the drawing's model space
  // into the block's own content.
  pXref->wblockCloneObjects(ids, pRecord->objectId(), *pMap,
                            insertBind ? OdDb::kDrcIgnore : OdDb::kDrcXrefMangleName);
  if (!insertBind)
  {
    // Every record that came along takes the block's prefix.
    for (OdDbIdMappingIterPtr it = pMap->newIterator(); !it->done(); it->next())
    {
      OdDbIdPair pair;
      it->getMap(pair);
      // Pairs that were not cloned are skipped, so a record the host already had keeps its name.
      if (!pair.isCloned() || pair.value().isNull())
        continue;
      OdDbSymbolTableRecordPtr pSource = OdDbSymbolTableRecord::cast(pair.key().openObject().get());
      OdDbSymbolTableRecordPtr pClone = OdDbSymbolTableRecord::cast(pair.value().openObject(OdDb::kForWrite).get());
      if (pSource.isNull() || pClone.isNull())
        continue;
      OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(pClone->ownerId().openObject().get());
      OdString name;
      // Counts up until the name is free or already belongs to this clone: for block Plan and
      // source record Walls it tries Plan$0$Walls, then Plan$1$Walls. Without a table there is
      // nothing to collide with, and the first name is taken.
      for (int n = 0;; ++n)
      {
        name = blockName + OdString().format(L"$%d$", n) + pSource->getName();
        const OdDbObjectId taken = pTable.isNull() ? OdDbObjectId() : pTable->getAt(name);
        if (taken.isNull() || taken == pair.value())
          break;
      }
      pClone->setName(name);
    }
  }
  // The tables' entry goes only once the cloning and renaming are done; emptying the path then
  // ends the record's life as an external reference.
  unload(pRecord);
  pRecord->setPathName(OdString());
  pRecord->setIsFromOverlayReference(false);
  return eOk;
}

OdDbBlockTableRecordPtr OdDbXRefMan::drawnBlock(const OdDbBlockTableRecord* pBlock)
{
  // A null block comes back as a null pointer, just like an unresolved reference, so callers need
  // a single null test.
  if (!pBlock || !pBlock->isFromExternalReference())
    return OdDbBlockTableRecordPtr(pBlock);
  OdDbDatabase* pXref = xrefDatabase(pBlock);
  return pXref ? OdDbBlockTableRecord::cast(pXref->getModelSpaceId().openObject().get()) : OdDbBlockTableRecordPtr();
}
