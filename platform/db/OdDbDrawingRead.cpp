// Reading of the drawing file: checks of the frame, every object read into a
// new database (in parallel over objects), the owners checked, then handed over.

#include "OdDbDrawingFormat.h"

#include "OdDbDatabaseImpl.h"
#include "OdDbDrawingPreview.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbEntity.h"
#include "OdDbHostAppServices.h"
#include "OdDbLinetypeTable.h"
#include "OdDbObjectImpl.h"
#include "OdDbProxyObject.h"
#include "OdDbSymbolTable.h"
#include "OdDbTaggedFiler.h"
#include "OdRxClass.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegExp>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <array>
#include "OdStreamBuf.h"
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

using namespace OdDbDrawingFormat;

namespace
{
OdString displayName(const OdString& fileName) { return fileName.isEmpty() ? OdString(L"drawing") : fileName; }

// One object record: u32 class, u64 handle, u64 owner, u32 length, data.
struct ObjectRecord
{
  OdUInt32 classIndex;
  OdUInt64 owner;
  const OdUInt8* pData;
  OdUInt32 length;
};

inline ObjectRecord recordAt(const OdUInt8* p)
{
  ObjectRecord rec;
  std::memcpy(&rec.classIndex, p, 4);
  std::memcpy(&rec.owner, p + 12, 8);
  std::memcpy(&rec.length, p + 20, 4);
  rec.pData = p + kRecordHead;
  return rec;
}

struct ObjectFailure
{
  OdResult code = eOk;
  OdString text;
};

// Makes the object of a record (a proxy when its class is not loaded),
// attaches it to its stub and reads it; false with the reason when it cannot.
bool readObject(OdDbDatabaseImpl* pImpl, OdDbStub* pStub, const ObjectRecord& rec, const ClassEntry& c,
                OdDbTaggedFiler* pFiler, ObjectFailure& failure, OdDbStub*& pOwnerRead)
{
  try
  {
    OdDbObjectPtr pObj;
    if (c.pClass)
    {
      // The class is an OdDbObject class (checked with the class table).
      OdRxObjectPtr pNew = c.pClass->create();
      pObj.attach(static_cast<OdDbObject*>(pNew.detach()));
    }
    if (pObj.isNull())
    {
      OdDbProxyData* pProxy = &odDbNewProxy(c.isEntity, pObj);
      pProxy->originalClassName = c.name;
      pProxy->originalDxfName = c.dxfName;
      pProxy->applicationDescription = c.appName;
    }
    // The stub takes over the reference of the new object.
    OdDbStub* pOwner = pFiler->idOfHandle(rec.owner).stub();
    if (rec.owner && !pOwner)
    {
      failure.code = eInvalidDrawing;
      failure.text = OdString().format(L"the object %ls of class %ls names the owner %llX, which the drawing does not hold",
                                       pStub->m_handle.ascii().c_str(), c.name.c_str(), (unsigned long long)rec.owner);
      return false;
    }
    OdDbObject* pRaw = pObj.detach();
    pImpl->attach(pStub, pRaw, pOwner, true);
    pFiler->openForRead(rec.pData, rec.length);
    OdResult res;
    try
    {
      res = pRaw->dwgIn(pFiler);
    }
    catch (const OdError& e)
    {
      failure.code = e.code() == eEndOfObject ? eInvalidDrawing : e.code();
      failure.text = OdString().format(L"the object %ls of class %ls cannot be read: ",
                                       pStub->m_handle.ascii().c_str(), c.name.c_str()) +
                     e.description();
      return false;
    }
    if (res != eOk)
    {
      failure.code = eInvalidDrawing;
      failure.text = OdString().format(L"the object %ls of class %ls cannot be read: %ls",
                                       pStub->m_handle.ascii().c_str(), c.name.c_str(), odResultText(res));
      return false;
    }
    if (!pFiler->atEnd())
    {
      failure.code = eInvalidDrawing;
      failure.text = OdString().format(L"the object %ls of class %ls has %llu bytes its class does not read",
                                       pStub->m_handle.ascii().c_str(), c.name.c_str(),
                                       (unsigned long long)(pFiler->length() - pFiler->tell()));
      return false;
    }
    // Resident and closed; the stub holds the only reference.
    OdDbObjectOpener::setOpenFlags(pRaw, 0, 0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0010 | 0x0020 | 0x0080);
    pOwnerRead = OdDbObjectOpener::ownerStub(pRaw);
    return true;
  }
  catch (const OdError& e)
  {
    failure.code = e.code();
    failure.text = e.description();
  }
  catch (const std::exception& e)
  {
    failure.code = eOutOfMemory;
    failure.text = OdString().format(L"the object %ls cannot be made: %hs", pStub->m_handle.ascii().c_str(), e.what());
  }
  return false;
}

// Drawings with fewer objects are read on one thread.
const OdUInt32 kParallelObjects = 32768;
const OdUInt32 kObjectsPerTask = 2048;

unsigned readerThreads(OdUInt32 numObjects)
{
  return numObjects < kParallelObjects ? 1u : OdDbDrawingFormat::largeFileThreads();
}

using OdDbDrawingFormat::forBlocks;

// Where the records of a drawing are, and which of them a module's class reads.
struct ObjectRecords
{
  std::vector<const OdUInt8*> records;
  std::vector<bool> onAnyThread;  // by class: a platform class or a proxy
  std::vector<bool> listsOwned;   // by class: a block or a symbol table
  std::vector<OdUInt32> ofModules; // records of module classes, in file order
  std::vector<OdUInt32> containers; // records of blocks and symbol tables
  std::unique_ptr<OdDbStub*[]> owners;  // each object's owner once read (all are read or the read fails)
};

// Reads the objects of a drawing whose stubs exist (from firstStub on, in file
// order). Those of the platform's own classes and the proxies are read first,
// with many objects on several threads (each with its filer and its share of
// the database's object arena); the objects of classes that a module
// registered follow on this thread in file order, once all others are read.
// A failure is reported for the first failing object in file order.
void readObjects(OdDbDatabaseImpl* pImpl, ObjectRecords& objects, OdUInt32 firstStub,
                 const std::vector<ClassEntry>& classes, OdDbTaggedFiler* pFiler, const Reader& r)
{
  const OdUInt32 numObjects = static_cast<OdUInt32>(objects.records.size());
  objects.owners.reset(new OdDbStub*[numObjects]);
  const unsigned threads = readerThreads(numObjects);
  std::atomic<OdUInt32> nextTask{0};
  std::atomic<OdUInt32> firstFailure{numObjects};
  std::mutex failureMutex;
  ObjectFailure failure;
  auto fail = [&](OdUInt32 i, const ObjectFailure& f) {
    std::lock_guard<std::mutex> lock(failureMutex);
    if (i < firstFailure.load())
    {
      firstFailure.store(i);
      failure = f;
    }
  };
  auto readAt = [&](OdUInt32 i, OdDbTaggedFiler* pThreadFiler, ObjectFailure& f) {
    const ObjectRecord rec = recordAt(objects.records[i]);
    return readObject(pImpl, pImpl->stubAt(firstStub + i), rec, classes[rec.classIndex], pThreadFiler, f,
                      objects.owners[i]);
  };
  // The named-objects dictionary and the objects it holds come first, so that
  // every reader asking it (the format stamp) gets one answer for the file:
  // the dictionary, its entries of platform classes, then its other entries.
  std::vector<char> early(numObjects, 0);
  if (!pImpl->m_nod.isNull())
  {
    // They are found in parts on several threads and taken in file order.
    const OdUInt64 nod = pImpl->m_nod.getHandle().value();
    const OdUInt32 kBlock = 16384;
    std::vector<std::array<std::vector<OdUInt32>, 3>> found((numObjects + kBlock - 1) / kBlock);
    std::atomic<bool> outOfMemory{false};
    forBlocks(numObjects, kBlock, threads, [&](OdUInt32 begin, OdUInt32 end) {
      std::array<std::vector<OdUInt32>, 3>& mine = found[begin / kBlock];
      try
      {
        for (OdUInt32 i = begin; i < end; ++i)
        {
          const ObjectRecord rec = recordAt(objects.records[i]);
          OdUInt64 handle;
          std::memcpy(&handle, objects.records[i] + 4, 8);
          if (handle == nod)
            mine[0].push_back(i);
          else if (rec.owner == nod)
            mine[objects.onAnyThread[rec.classIndex] ? 1 : 2].push_back(i);
        }
      }
      catch (const std::bad_alloc&)
      {
        outOfMemory = true;
      }
    });
    if (outOfMemory)
      throw std::bad_alloc();
    std::vector<OdUInt32> order[3];
    for (const std::array<std::vector<OdUInt32>, 3>& part : found)
      for (int g = 0; g < 3; ++g)
        order[g].insert(order[g].end(), part[g].begin(), part[g].end());
    OdDbObjectArena::Scope arenaScope(&pImpl->m_arena);
    ObjectFailure f;
    // Out of file order here: an entry before the first failure so far is still read.
    for (const std::vector<OdUInt32>& group : order)
      for (OdUInt32 i : group)
      {
        early[i] = 1;
        if (i < firstFailure.load() && !readAt(i, pFiler, f))
          fail(i, f);
      }
  }
  // Every object before the first failure is read, so the failure reported is
  // the first in file order whatever the threads did.
  auto work = [&](OdDbTaggedFiler* pThreadFiler) {
    OdDbObjectArena::Scope arenaScope(&pImpl->m_arena);
    ObjectFailure f;
    for (;;)
    {
      const OdUInt32 begin = nextTask.fetch_add(kObjectsPerTask);
      if (begin >= numObjects || begin >= firstFailure.load())
        break;
      const OdUInt32 end = std::min(numObjects, begin + kObjectsPerTask);
      for (OdUInt32 i = begin; i < end && i < firstFailure.load(); ++i)
      {
        OdUInt32 classIndex;
        std::memcpy(&classIndex, objects.records[i], 4);
        if (early[i] || !objects.onAnyThread[classIndex] || readAt(i, pThreadFiler, f))
          continue;
        fail(i, f);
        break;
      }
    }
  };
  if (threads == 1)
    work(pFiler);
  else
  {
    std::vector<OdDbTaggedFilerPtr> filers;
    for (unsigned t = 1; t < threads; ++t)
    {
      filers.push_back(OdDbTaggedFiler::create(OdDb::kFileFiler, pImpl->m_pDb));
      filers.back()->setContext(pFiler->context());
    }
    std::vector<std::thread> workers;
    try
    {
      for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(work, filers[t - 1].get());
    }
    catch (const std::system_error&)
    {
      // Fewer threads than asked: the others share the work.
    }
    work(pFiler);
    for (std::thread& worker : workers)
      worker.join();
  }
  // Module objects come last, also on one thread: their readers then see the
  // named-objects dictionary and its entries (the format stamp among them).
  {
    OdDbObjectArena::Scope arenaScope(&pImpl->m_arena);
    ObjectFailure f;
    for (OdUInt32 i : objects.ofModules)
    {
      if (i >= firstFailure.load())
        break;
      if (early[i])
        continue;
      if (!readAt(i, pFiler, f))
      {
        fail(i, f);
        break;
      }
    }
  }
  if (firstFailure.load() < numObjects)
    r.fail(failure.code, failure.text);
}

// Every object a block or a symbol table lists names that container as its
// owner, and every object that names one as its owner is listed by it: a
// damaged owner handle must not hand an object to the wrong container. The
// owners come from the read (no walk over the objects themselves). Both
// checks run in parts on several threads; when one fails they run again in
// order on this thread, so that the first failure is the one reported.
void checkOwners(OdDbDatabaseImpl* pImpl, OdUInt32 first, const ObjectRecords& objects, const Reader& r)
{
  const OdUInt32 count = static_cast<OdUInt32>(objects.records.size());
  const unsigned threads = readerThreads(count);
  auto isContainer = [](const OdDbObject* p) {
    return p && (p->isKindOf(OdDbBlockTableRecord::desc()) || p->isKindOf(OdDbSymbolTable::desc()));
  };
  auto describe = [](const OdDbStub* p) {
    return OdString().format(L"the object %ls of class %ls", p->m_handle.ascii().c_str(),
                             p->m_pObject->isA()->name().c_str());
  };
  auto indexOf = [&](const OdDbStub* p) {
    return p->m_index >= first && p->m_index - first < count ? p->m_index - first : count;
  };
  // The lists in file order, cut into parts: a block's own list, a copy of a table's.
  struct Part
  {
    const OdDbStub* pContainer;
    const OdDbObjectId* pIds;
    OdUInt32 n;
  };
  const OdUInt32 kPart = 16384;
  std::vector<Part> parts;
  std::vector<OdDbObjectIdArray> tableLists;
  tableLists.reserve(objects.containers.size());
  std::vector<char> container(count, 0);
  for (OdUInt32 k : objects.containers)
  {
    container[k] = 1;
    const OdDbStub* pStub = pImpl->stubAt(first + k);
    const OdDbObject* pObj = pStub->m_pObject;
    const OdDbObjectIdArray* pList;
    if (const OdDbBlockTableRecord* pBlock = dynamic_cast<const OdDbBlockTableRecord*>(pObj))
      pList = &pBlock->entityIds();
    else
    {
      OdDbObjectOpener::ReadScope scope(pObj);
      tableLists.emplace_back();
      // Raw pointers: a smart pointer's release would close the object.
      for (OdDbSymbolTableIteratorPtr it = static_cast<const OdDbSymbolTable*>(pObj)->newIterator(true, false);
           !it->done(); it->step(true, false))
        tableLists.back().append(it->getRecordId());
      pList = &tableLists.back();
    }
    for (OdUInt32 at = 0; at < pList->size(); at += kPart)
      parts.push_back(Part{pStub, pList->getPtr() + at, std::min(kPart, pList->size() - at)});
  }
  std::vector<OdUInt8> listed(count, 0);
  std::atomic<bool> failed{false};
  // False at the first child of the part that names another owner (thrown when reporting).
  auto checkPart = [&](const Part& part, bool report) {
    for (OdUInt32 j = 0; j < part.n; ++j)
    {
      OdDbStub* pChild = part.pIds[j].stub();
      if (!pChild || !pChild->m_pObject)
        continue;
      const OdUInt32 i = indexOf(pChild);
      const OdDbStub* pOwner = i < count ? objects.owners[i] : OdDbObjectOpener::ownerStub(pChild->m_pObject);
      if (pOwner != part.pContainer)
      {
        if (report)
          r.fail(eInvalidDrawing,
                 describe(pChild) + L" is listed by " + describe(part.pContainer) + L" but names another owner");
        return false;
      }
      // A child listed twice may be noted by two threads at once.
      if (i < count)
        __atomic_store_n(&listed[i], 1, __ATOMIC_RELAXED);
    }
    return true;
  };
  // False at the first object in [begin, end) that names a container that does not list it.
  auto checkObjects = [&](OdUInt32 begin, OdUInt32 end, bool report) {
    // Most objects share an owner: its kind is looked up once.
    const OdDbStub* pLastOwner = nullptr;
    bool lastIsContainer = false;
    for (OdUInt32 i = begin; i < end; ++i)
    {
      const OdDbStub* pOwner = objects.owners[i];
      if (listed[i] || !pOwner)
        continue;
      if (pOwner != pLastOwner)
      {
        const OdUInt32 k = indexOf(pOwner);
        lastIsContainer = k < count ? container[k] != 0 : isContainer(pOwner->m_pObject);
        pLastOwner = pOwner;
      }
      // A table's or block's own extension dictionary is not one of its records.
      if (lastIsContainer && pOwner->m_pObject &&
          pOwner->m_pObject->extensionDictionary().stub() == pImpl->stubAt(first + i))
        continue;
      if (lastIsContainer)
      {
        if (report)
          r.fail(eInvalidDrawing, describe(pImpl->stubAt(first + i)) + L" names " + describe(pOwner) +
                                    L" as its owner, which does not list it");
        return false;
      }
    }
    return true;
  };
  forBlocks(static_cast<OdUInt32>(parts.size()), 1, threads, [&](OdUInt32 begin, OdUInt32 end) {
    for (OdUInt32 p = begin; p < end && !failed.load(std::memory_order_relaxed); ++p)
      if (!checkPart(parts[p], false))
        failed = true;
  });
  if (failed)
    for (const Part& part : parts)
      checkPart(part, true);
  forBlocks(count, 65536, threads, [&](OdUInt32 begin, OdUInt32 end) {
    if (!failed.load(std::memory_order_relaxed) && !checkObjects(begin, end, false))
      failed = true;
  });
  if (failed)
    checkObjects(0, count, true);
}

// Checks the frame of a drawing (magic, format version, length, end marker)
// and reads the flags.
OdUInt32 checkFrame(Reader& head, const OdUInt8* pData, size_t size, const OdUInt8* pEnd)
{
  if (size < 8 || std::memcmp(pData, kMagic, 8) != 0)
    head.fail(eInvalidDrawing, L"not a drawing of this program (wrong magic)");
  if (size < kFixedHeader + kTrailer)
    head.fail(eInvalidDrawing, OdString().format(L"the drawing is cut off (%llu bytes)", (unsigned long long)size));
  head.take(8, "magic");
  const OdUInt32 format = head.get<OdUInt32>("header");
  if (format > kFormatVersion)
    head.fail(eInvalidFileVersion,
              OdString().format(L"the drawing has format version %u, this program reads up to %u", format,
                                kFormatVersion));
  if (format == 0)
    head.fail(eInvalidFileVersion, L"the drawing has format version 0");
  const OdUInt32 flags = head.get<OdUInt32>("header");
  const OdUInt64 length = head.get<OdUInt64>("header");
  if (length > size)
    head.fail(eInvalidDrawing, OdString().format(L"the drawing is cut off: %llu of %llu bytes",
                                                 (unsigned long long)size, (unsigned long long)length));
  if (length < size)
    head.fail(eInvalidDrawing, OdString().format(L"the drawing has %llu bytes more than it should",
                                                 (unsigned long long)(size - length)));
  if (std::memcmp(pEnd, kEndMagic, 4) != 0)
    head.fail(eInvalidDrawing, L"the drawing's end marker is missing");
  return flags;
}

// The body of a drawing after its head: decrypted into decrypted where a
// password protects it, once the password is found right.
void openBody(OdDbDatabase* pDb, Reader& head, const OdUInt8* pData, size_t size, OdUInt32 flags,
              const OdString& password, std::vector<OdUInt8>& decrypted, const OdUInt8*& pBody, size_t& bodySize)
{
  if (flags & kFlagPassword)
  {
    const OdUInt8* salt = head.take(16, "password data");
    const OdUInt8* check = head.take(32, "password data");
    if (password.isEmpty())
      head.fail(ePasswordIncorrect, L"the drawing is protected by a password");
    QByteArray derived = pbkdf2(passwordBytes(password),
                                QByteArray(reinterpret_cast<const char*>(salt), 16), kKdfIterations, 64);
    if (std::memcmp(derived.constData() + 32, check, 32) != 0)
      head.fail(ePasswordIncorrect, L"wrong password");
    // Saved again with the same password.
    OdDbDatabaseImpl::of(pDb)->m_password = password;
    OdDbDatabaseImpl::of(pDb)->m_hasPassword = true;
    const size_t start = head.pos();
    decrypted.assign(pData + start, pData + size - kTrailer);
    applyKeystream(decrypted.data(), decrypted.size(), derived.left(32));
    pBody = decrypted.data();
    bodySize = decrypted.size();
  }
  else
  {
    pBody = pData + head.pos();
    bodySize = size - kTrailer - head.pos();
  }
}

// What a drawing's body lists before its header variables are read.
struct BodyContents
{
  OdUInt32 headerLen = 0, numClasses = 0, numObjects = 0;
  const OdUInt8* pHeader = nullptr;
  std::vector<ClassEntry> classes;
  ObjectRecords objects;
};

void readClasses(Reader& r, BodyContents& body)
{
  body.numClasses = r.get<OdUInt32>("class table");
  if (body.numClasses > r.left())
    r.fail(eInvalidDrawing, L"the class table is damaged");
  body.classes.resize(body.numClasses);
  for (ClassEntry& c : body.classes)
  {
    c.name = r.text("class table");
    c.dxfName = r.text("class table");
    c.appName = r.text("class table");
    c.isEntity = r.get<OdUInt8>("class table") != 0;
    OdRxClass* pClass = odrxGetClass(c.name);
    if (pClass && pClass->isDerivedFrom(OdDbObject::desc()) && pClass->constructor())
      c.pClass = pClass;
  }
}

// First pass over the object list: an id for every object, so that
// references read in any order; bodyAt is where the body starts among the
// summed bytes.
void listObjects(Reader& r, CrcCursor& crc, size_t bodyAt, OdDbDatabaseImpl* pImpl, OdUInt64 handseed,
                 BodyContents& body)
{
  const OdUInt32 numClasses = body.numClasses;
  ObjectRecords& objects = body.objects;
  const OdUInt32 numObjects = body.numObjects = r.get<OdUInt32>("object list");
  if (numObjects > r.left() / kRecordHead)
    r.fail(eInvalidDrawing, L"the object list is damaged");
  objects.onAnyThread.resize(numClasses);
  objects.listsOwned.resize(numClasses);
  for (OdUInt32 k = 0; k < numClasses; ++k)
  {
    const OdRxClass* pClass = body.classes[k].pClass;
    objects.onAnyThread[k] = !pClass || !pClass->module();
    objects.listsOwned[k] = pClass && (pClass->isDerivedFrom(OdDbBlockTableRecord::desc()) ||
                                       pClass->isDerivedFrom(OdDbSymbolTable::desc()));
  }
  pImpl->reserveStubs(numObjects, handseed);
  objects.records.reserve(numObjects);
  for (OdUInt32 i = 0; i < numObjects; ++i)
  {
    // u32 class, u64 handle, u64 owner, u32 length
    crc.cover(bodyAt + r.pos() + kRecordHead);
    const OdUInt8* pRec = r.take(kRecordHead, "object list");
    objects.records.push_back(pRec);
    OdUInt32 classIndex, length;
    OdUInt64 handle;
    std::memcpy(&classIndex, pRec, 4);
    std::memcpy(&handle, pRec + 4, 8);
    std::memcpy(&length, pRec + 20, 4);
    r.take(length, "object list");
    if (classIndex >= numClasses)
      r.fail(eInvalidDrawing, OdString().format(L"object %llX has an unknown class", (unsigned long long)handle));
    if (!objects.onAnyThread[classIndex])
      objects.ofModules.push_back(i);
    if (objects.listsOwned[classIndex])
      objects.containers.push_back(i);
    if (!handle || !pImpl->newUniqueStub(handle))
      r.fail(eInvalidDrawing,
             OdString().format(L"object handle %llX is null or used twice", (unsigned long long)handle));
  }
  if (r.left() != 0)
    r.fail(eInvalidDrawing, L"the drawing has data after its last object");
}

// The body's sections up to its objects: header variables (kept for later),
// classes, preview image and the object list.
void readSections(Reader& r, CrcCursor& crc, size_t bodyAt, OdDbDatabaseImpl* pImpl, OdUInt64 handseed,
                  BodyContents& body)
{
  body.headerLen = r.get<OdUInt32>("header variables");
  body.pHeader = r.take(body.headerLen, "header variables");

  readClasses(r, body);

  const OdUInt32 thumbSize = r.get<OdUInt32>("preview image");
  const OdUInt8* pThumb = r.take(thumbSize, "preview image");
  pImpl->m_thumbnail.resize(thumbSize);
  if (thumbSize)
    std::memcpy(pImpl->m_thumbnail.asArrayPtr(), pThumb, thumbSize);

  listObjects(r, crc, bodyAt, pImpl, handseed, body);
}

// Header variables (they name records, so they come after the ids).
OdDbTaggedFilerPtr readHeaderVariables(OdDbDatabase* pDb, const BodyContents& body, const OdString& shown,
                                       Reader& r)
{
  OdDbDatabaseImpl* pImpl = pDb->impl();
  OdDbTaggedFilerPtr pFiler = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  pFiler->openForRead(body.pHeader, body.headerLen);
  pFiler->setContext(shown + L", header");
  OdDbObjectId* tables[] = {&pImpl->m_blockTable,   &pImpl->m_layerTable,  &pImpl->m_textStyleTable,
                            &pImpl->m_linetypeTable, &pImpl->m_viewTable,   &pImpl->m_ucsTable,
                            &pImpl->m_viewportTable, &pImpl->m_regAppTable, &pImpl->m_dimStyleTable,
                            &pImpl->m_nod,           &pImpl->m_paperSpace};
  for (OdDbObjectId* pId : tables)
    *pId = pFiler->rdHardPointerId();
  pImpl->readHeader(pFiler);
  if (!pFiler->atEnd())
    r.fail(eInvalidDrawing, L"the header variables do not match this program's");
  return pFiler;
}

// Reads a whole drawing into pDb (empty, not yet shared with anyone).
void readDrawing(OdDbDatabase* pDb, const OdUInt8* pData, size_t size, const OdString& fileName,
                 const OdString& password)
{
  const OdString shown = displayName(fileName);
  Reader head(pData, size, shown);
  const OdUInt32 flags = checkFrame(head, pData, size, size >= 4 ? pData + size - 4 : pData);
  OdUInt32 storedCrc;
  std::memcpy(&storedCrc, pData + size - kTrailer, 4);
  // An encrypted body is checked whole before it is decrypted; a plain one
  // while the first pass walks it, and nothing is taken from it before the
  // checksum matched (a failure before that is a checksum failure when the
  // checksum does not match).
  CrcCursor crc(pData, size - kTrailer);
  auto checkSum = [&] {
    if (crc.finish() != storedCrc)
      head.fail(eInvalidDrawing, L"checksum mismatch: the drawing is damaged");
  };
  if (flags & kFlagPassword)
    checkSum();
  const OdUInt32 version = head.get<OdUInt32>("header");
  const OdUInt32 measurement = head.get<OdUInt32>("header");
  const OdUInt64 handseed = head.get<OdUInt64>("header");

  std::vector<OdUInt8> decrypted;
  const OdUInt8* pBody;
  size_t bodySize;
  openBody(pDb, head, pData, size, flags, password, decrypted, pBody, bodySize);
  // Where the body starts among the summed bytes (an encrypted one is summed already).
  const size_t bodyAt = static_cast<size_t>(pBody - pData);

  Reader r(pBody, bodySize, shown);
  OdDbDatabaseImpl* pImpl = pDb->impl();
  pImpl->m_loading = true;
  if (version > OdDb::kDHL_CURRENT && version != OdDb::kDHL_Unknown && version != OdDb::kDHL_Max)
    r.fail(eInvalidDrawing, OdString().format(L"the drawing names the version %u, which no drawing has", version));
  pImpl->m_originalVersion = static_cast<OdDb::DwgVersion>(version);
  pImpl->m_measurement = measurement == OdDb::kMetric ? OdDb::kMetric : OdDb::kEnglish;

  BodyContents body;
  try
  {
    readSections(r, crc, bodyAt, pImpl, handseed, body);
  }
  catch (const OdError&)
  {
    checkSum();
    throw;
  }
  checkSum();
  if (handseed > pImpl->m_handseed)
    pImpl->m_handseed = handseed;

  OdDbTaggedFilerPtr pFiler = readHeaderVariables(pDb, body, shown, r);
  OdDbObjectId paperSpace = pImpl->m_paperSpace;

  // Objects: the stubs were made in file order.
  const OdUInt32 firstStub = pImpl->numStubs() - body.numObjects;
  readObjects(pImpl, body.objects, firstStub, body.classes, pFiler, r);
  checkOwners(pImpl, firstStub, body.objects, r);
  pImpl->resolveStandardIds();
  if (!paperSpace.isNull())
    pImpl->m_paperSpace = paperSpace;
  if (pImpl->m_blockTable.isNull() || pImpl->m_modelSpace.isNull() || pImpl->m_layerTable.isNull() ||
      pImpl->m_nod.isNull())
    r.fail(eInvalidDrawing, L"the drawing lacks its standard tables");
  pImpl->m_loading = false;
  pImpl->m_modified = false;
}

// Moves what pFrom holds into the empty pTo.
void takeOver(OdDbDatabase* pTo, OdDbDatabase* pFrom)
{
  OdDbDatabaseImpl::takeOver(pTo, pFrom);
  pTo->impl()->resolveStandardIds();
  pTo->impl()->m_modified = false;
}
}

namespace OdDbDrawingFormat
{
void populateMapping(void* p, size_t n)
{
  const size_t kPart = 4 * 1024 * 1024;
  const OdUInt32 parts = static_cast<OdUInt32>((n + kPart - 1) / kPart);
  const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  forBlocks(parts, 1, threads, [&](OdUInt32 begin, OdUInt32 end) {
    for (OdUInt32 i = begin; i < end; ++i)
      madvise(static_cast<char*>(p) + i * kPart, std::min(kPart, n - i * kPart), MADV_POPULATE_READ);
  });
}

void checkDrawingFrame(const OdUInt8* pHead, size_t headSize, size_t size, const OdUInt8* pEnd,
                       const OdString& fileName)
{
  Reader head(pHead, headSize, displayName(fileName));
  checkFrame(head, pHead, size, pEnd);
}

void readInto(OdDbDatabase* pDb, const OdUInt8* pData, size_t size, const OdString& fileName,
              const OdString& password)
{
  odDbRootInitialize();
  OdDbDatabasePtr pTemp = OdDbDatabase::createObject();
  pTemp->setAppServices(pDb->appServices());
  readDrawing(pTemp, pData, size, fileName, password);
  OdDbObjectId paperHandle = pTemp->getPaperSpaceId();
  OdDbHandle paper = paperHandle.getHandle();
  takeOver(pDb, pTemp);
  if (!paper.isNull())
  {
    OdDbObjectId id = pDb->getOdDbObjectId(paper, false);
    if (!id.isNull())
      pDb->impl()->m_paperSpace = id;
  }
}
} // namespace OdDbDrawingFormat
