// Reading of the drawing file: checks of the frame, every object read into a
// new database (in parallel over objects), the owners checked, then handed over.

#include "OdDbDrawingFormat.h"

#include "OdDbBlockThreads.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDrawingPreview.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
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
#include <cctype>
#include <string>
#include "OdStreamBuf.h"
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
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

inline OdUInt64 handleAt(const OdUInt8* p)
{
  OdUInt64 handle;
  std::memcpy(&handle, p + 4, 8);
  return handle;
}

inline OdUInt64 ownerAt(const OdUInt8* p)
{
  OdUInt64 owner;
  std::memcpy(&owner, p + 12, 8);
  return owner;
}

inline ObjectRecord recordAt(const OdUInt8* p)
{
  ObjectRecord rec;
  std::memcpy(&rec.classIndex, p, 4);
  rec.owner = ownerAt(p);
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

const OdUInt32 kObjectsPerTask = 2048;

// A vector whose resize leaves the new elements unset: they are all written
// next, on several threads, which also bring in its pages.
template <class T>
struct UnsetAllocator : std::allocator<T>
{
  template <class U>
  struct rebind
  {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <class U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept
  {
  }
  template <class U>
  void construct(U* p) noexcept
  {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... args)
  {
    ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }
};
template <class T>
using UnsetVector = std::vector<T, UnsetAllocator<T>>;

// Where the records of a drawing are, and which of them a module's class reads.
struct ObjectRecords
{
  UnsetVector<const OdUInt8*> records;  // their heads hold the handles, read where needed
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
class ObjectsRead
{
public:
  ObjectsRead(OdDbDatabaseImpl* pImpl, ObjectRecords& objects, OdUInt32 firstStub,
              const std::vector<ClassEntry>& classes, OdDbTaggedFiler* pFiler)
    : m_pImpl(pImpl), m_objects(objects), m_firstStub(firstStub), m_classes(classes), m_pFiler(pFiler),
      m_numObjects(static_cast<OdUInt32>(objects.records.size())), m_threads(blockThreads(m_numObjects)),
      m_firstFailure(m_numObjects), m_early(m_numObjects, 0)
  {
    m_objects.owners.reset(new OdDbStub*[m_numObjects]);
  }

  void run(const Reader& r)
  {
    if (!m_pImpl->m_nod.isNull())
      readNamedObjectsFirst();
    readOnAllThreads();
    readModuleObjects();
    if (m_firstFailure.load() < m_numObjects)
      r.fail(m_failure.code, m_failure.text);
  }

private:
  void fail(OdUInt32 i, const ObjectFailure& f)
  {
    std::lock_guard<std::mutex> lock(m_failureMutex);
    if (i < m_firstFailure.load())
    {
      m_firstFailure.store(i);
      m_failure = f;
    }
  }

  bool readAt(OdUInt32 i, OdDbTaggedFiler* pThreadFiler, ObjectFailure& f)
  {
    const ObjectRecord rec = recordAt(m_objects.records[i]);
    return readObject(m_pImpl, m_pImpl->stubAt(m_firstStub + i), rec, m_classes[rec.classIndex], pThreadFiler, f,
                      m_objects.owners[i]);
  }

  // 1 for a record of a class read on any thread, 2 for a module's.
  int group(OdUInt32 i) const
  {
    return m_objects.onAnyThread[recordAt(m_objects.records[i]).classIndex] ? 1 : 2;
  }

  // The named-objects dictionary and the objects it holds come first, so that
  // every reader asking it (the format stamp) gets one answer for the file:
  // the dictionary, its entries of platform classes, then its other entries.
  void readNamedObjectsFirst()
  {
    OdDbObjectArena::Scope arenaScope(&m_pImpl->m_arena);
    ObjectFailure f;
    std::vector<OdUInt32> order[3];
    if (!listNamedObjectsByDictionary(order, f))
      listNamedObjectsByOwner(order);
    // Out of file order here: an entry before the first failure so far is still read.
    for (const std::vector<OdUInt32>& g : order)
      for (OdUInt32 i : g)
      {
        m_early[i] = 1;
        if (i < m_firstFailure.load() && !readAt(i, m_pFiler, f))
          fail(i, f);
      }
  }

  // The dictionary is found by its stub and read first; its entries are then
  // those it lists (and its own extension dictionary) that name it as their
  // owner. False when the dictionary could not be read as one.
  bool listNamedObjectsByDictionary(std::vector<OdUInt32> (&order)[3], ObjectFailure& f)
  {
    const OdUInt64 nod = m_pImpl->m_nod.getHandle().value();
    const OdDbStub* pNod = m_pImpl->m_nod.stub();
    const OdUInt32 nodIndex = pNod->m_index - m_firstStub;
    if (pNod->m_index < m_firstStub || nodIndex >= m_numObjects || handleAt(m_objects.records[nodIndex]) != nod)
      return false;
    m_early[nodIndex] = 1;
    if (!readAt(nodIndex, m_pFiler, f))
    {
      fail(nodIndex, f);
      return false;
    }
    const OdDbDictionary* pDict = dynamic_cast<const OdDbDictionary*>(pNod->m_pObject);
    if (!pDict)
      return false;
    auto take = [&](const OdDbObjectId& id) {
      const OdDbStub* pEntry = id.stub();
      if (!pEntry || pEntry->m_index < m_firstStub || pEntry->m_index - m_firstStub >= m_numObjects)
        return;
      const OdUInt32 i = pEntry->m_index - m_firstStub;
      if (!m_early[i] && ownerAt(m_objects.records[i]) == nod)
        order[group(i)].push_back(i);
    };
    for (const OdDbDictionary::Entry& entry : pDict->entries())
      take(entry.id);
    take(pDict->extensionDictionary());
    for (std::vector<OdUInt32>& g : order)
    {
      std::sort(g.begin(), g.end());
      g.erase(std::unique(g.begin(), g.end()), g.end());
    }
    return true;
  }

  // Else they are found in parts on several threads and taken in file order.
  void listNamedObjectsByOwner(std::vector<OdUInt32> (&order)[3])
  {
    const OdUInt64 nod = m_pImpl->m_nod.getHandle().value();
    const OdUInt32 kBlock = 16384;
    std::vector<std::array<std::vector<OdUInt32>, 3>> found((m_numObjects + kBlock - 1) / kBlock);
    std::atomic<bool> outOfMemory{false};
    forBlocks(m_numObjects, kBlock, m_threads, [&](OdUInt32 begin, OdUInt32 end) {
      std::array<std::vector<OdUInt32>, 3>& mine = found[begin / kBlock];
      try
      {
        for (OdUInt32 i = begin; i < end; ++i)
          if (m_early[i])
            continue;
          else if (handleAt(m_objects.records[i]) == nod)
            mine[0].push_back(i);
          else if (ownerAt(m_objects.records[i]) == nod)
            mine[group(i)].push_back(i);
      }
      catch (const std::bad_alloc&)
      {
        outOfMemory = true;
      }
    });
    if (outOfMemory)
      throw std::bad_alloc();
    for (const std::array<std::vector<OdUInt32>, 3>& part : found)
      for (int g = 0; g < 3; ++g)
        order[g].insert(order[g].end(), part[g].begin(), part[g].end());
  }

  // Every object before the first failure is read, so the failure reported is
  // the first in file order whatever the threads did.
  void readShare(OdDbTaggedFiler* pThreadFiler)
  {
    OdDbObjectArena::Scope arenaScope(&m_pImpl->m_arena);
    ObjectFailure f;
    for (;;)
    {
      const OdUInt32 begin = m_nextTask.fetch_add(kObjectsPerTask);
      if (begin >= m_numObjects || begin >= m_firstFailure.load())
        break;
      const OdUInt32 end = std::min(m_numObjects, begin + kObjectsPerTask);
      for (OdUInt32 i = begin; i < end && i < m_firstFailure.load(); ++i)
      {
        OdUInt32 classIndex;
        std::memcpy(&classIndex, m_objects.records[i], 4);
        if (m_early[i] || !m_objects.onAnyThread[classIndex] || readAt(i, pThreadFiler, f))
          continue;
        fail(i, f);
        break;
      }
    }
  }

  // The bulk of a large drawing: the arena's slabs are made for many objects
  // while it is read (not for the few objects read before and after it).
  void readOnAllThreads()
  {
    OdDbObjectArena::ManyScope many(m_pImpl->m_arena, m_numObjects >= kParallelObjects);
    if (m_threads == 1)
      readShare(m_pFiler);
    else
    {
      std::vector<OdDbTaggedFilerPtr> filers;
      for (unsigned t = 1; t < m_threads; ++t)
      {
        filers.push_back(OdDbTaggedFiler::create(OdDb::kFileFiler, m_pImpl->m_pDb));
        filers.back()->setContext(m_pFiler->context());
      }
      std::vector<std::thread> workers;
      try
      {
        for (unsigned t = 1; t < m_threads; ++t)
          workers.emplace_back([this, pThreadFiler = filers[t - 1].get()] { readShare(pThreadFiler); });
      }
      catch (const std::system_error&)
      {
        // Fewer threads than asked: the others share the work.
      }
      readShare(m_pFiler);
      for (std::thread& worker : workers)
        worker.join();
    }
    m_pImpl->m_arena.expectMany(false);
  }

  // Module objects come last, also on one thread: their readers then see the
  // named-objects dictionary and its entries (the format stamp among them).
  void readModuleObjects()
  {
    OdDbObjectArena::Scope arenaScope(&m_pImpl->m_arena);
    ObjectFailure f;
    for (OdUInt32 i : m_objects.ofModules)
    {
      if (i >= m_firstFailure.load())
        break;
      if (m_early[i])
        continue;
      if (!readAt(i, m_pFiler, f))
      {
        fail(i, f);
        break;
      }
    }
  }

  OdDbDatabaseImpl* m_pImpl;
  ObjectRecords& m_objects;
  const OdUInt32 m_firstStub;
  const std::vector<ClassEntry>& m_classes;
  OdDbTaggedFiler* m_pFiler;
  const OdUInt32 m_numObjects;
  const unsigned m_threads;
  std::atomic<OdUInt32> m_nextTask{0};
  std::atomic<OdUInt32> m_firstFailure;
  std::mutex m_failureMutex;
  ObjectFailure m_failure;
  std::vector<char> m_early;
};

void readObjects(OdDbDatabaseImpl* pImpl, ObjectRecords& objects, OdUInt32 firstStub,
                 const std::vector<ClassEntry>& classes, OdDbTaggedFiler* pFiler, const Reader& r)
{
  ObjectsRead(pImpl, objects, firstStub, classes, pFiler).run(r);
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
  const unsigned threads = blockThreads(count);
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
OdUInt32 checkFrame(Reader& head, const OdUInt8* pData, size_t size, const OdUInt8* pEnd, OdUInt32* pFormat = nullptr)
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
  if (pFormat)
    *pFormat = format;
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
  OdUInt32 keptDxfAt = 0;  // where the header's kept DXF data begins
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

// The first of the handles of the records listed that is null or used twice,
// after those of the first `held` stubs of the database, is reported.
void refuseHandleTwice(const OdDbDatabaseImpl* pImpl, OdUInt32 held, const UnsetVector<const OdUInt8*>& records,
                       const Reader& r)
{
  std::unordered_set<OdUInt64> seen;
  for (OdUInt32 k = 0; k < held; ++k)
    seen.insert(pImpl->stubAt(k)->m_handle.value());
  for (const OdUInt8* pRec : records)
    if (const OdUInt64 handle = handleAt(pRec); !handle || !seen.insert(handle).second)
      r.fail(eInvalidDrawing,
             OdString().format(L"object handle %llX is null or used twice", (unsigned long long)handle));
}

// The stubs of the objects listed, made in file order on several threads
// (a handle used twice is found by its slot; the first is then reported).
void makeStubs(OdDbDatabaseImpl* pImpl, const UnsetVector<const OdUInt8*>& records, OdUInt64 highest,
               const Reader& r)
{
  bool taken = false;
  const OdUInt32 first = pImpl->makeStubs(static_cast<OdUInt32>(records.size()), highest,
                                          [&](OdUInt32 i) { return handleAt(records[i]); }, taken);
  if (taken)
    refuseHandleTwice(pImpl, first, records, r);
}

// Records found by a walk over part of the object list, with what the first
// pass keeps of each.
struct ListedRecords
{
  std::vector<const OdUInt8*> records;
  std::vector<OdUInt64> handles;                // of the records, read once by the walk
  std::vector<OdUInt32> ofModules, containers;  // indices among these records
  const OdUInt8* pStop = nullptr;               // the first record at or after the part's end
  bool walked = false;
};

// The head of a record at p that fits before pEnd, of a known class and with
// a handle; false where it cannot be one.
inline bool recordHead(const OdUInt8* p, const OdUInt8* pEnd, OdUInt32 numClasses, OdUInt32& classIndex,
                       OdUInt64& handle, OdUInt64& owner, OdUInt32& length)
{
  if (static_cast<size_t>(pEnd - p) < kRecordHead)
    return false;
  std::memcpy(&classIndex, p, 4);
  std::memcpy(&handle, p + 4, 8);
  std::memcpy(&owner, p + 12, 8);
  std::memcpy(&length, p + 20, 4);
  return length <= static_cast<size_t>(pEnd - p) - kRecordHead && classIndex < numClasses && handle;
}

// Walks the records from p on while they start before pPartEnd (at most
// `most`), or until one is among those of pJoin (sorted); false at one that
// cannot be a record.
bool walkRecords(const OdUInt8* p, const OdUInt8* pPartEnd, const OdUInt8* pEnd, const ObjectRecords& kinds,
                 OdUInt32 numClasses, size_t most, ListedRecords& out,
                 const std::vector<const OdUInt8*>* pJoin = nullptr)
{
  size_t next = 0;
  // Each head's place is known only from the record before it: the bytes
  // ahead are asked for early, a cache line at a time.
  const size_t kAhead = 4096;
  const OdUInt8* pAsked = p;
  while (p < pPartEnd)
  {
    for (const OdUInt8* pUntil = p + std::min<size_t>(kAhead, pEnd - p); pAsked < pUntil; pAsked += 64)
      __builtin_prefetch(pAsked);
    if (pJoin)
    {
      while (next < pJoin->size() && (*pJoin)[next] < p)
        ++next;
      if (next < pJoin->size() && (*pJoin)[next] == p)
        break;
    }
    OdUInt32 classIndex, length;
    OdUInt64 handle, owner;
    if (out.records.size() >= most || !recordHead(p, pEnd, numClasses, classIndex, handle, owner, length))
      return false;
    const OdUInt32 i = static_cast<OdUInt32>(out.records.size());
    out.records.push_back(p);
    out.handles.push_back(handle);
    if (!kinds.onAnyThread[classIndex])
      out.ofModules.push_back(i);
    if (kinds.listsOwned[classIndex])
      out.containers.push_back(i);
    p += kRecordHead + length;
  }
  out.pStop = p;
  return true;
}

// The first place in [p, pLimit) from which eight records in a row look whole,
// or whole records reach the end; null where there is none within the first
// 256 KB (so that bytes made to look like records cost little).
const OdUInt8* guessRecordStart(const OdUInt8* p, const OdUInt8* pLimit, const OdUInt8* pEnd, OdUInt32 numClasses)
{
  const size_t kWindow = 256 * 1024;
  if (static_cast<size_t>(pLimit - p) > kWindow)
    pLimit = p + kWindow;
  for (; p < pLimit; ++p)
  {
    const OdUInt8* q = p;
    int whole = 0;
    OdUInt32 classIndex, length;
    OdUInt64 handle, owner;
    while (whole < 8 && q != pEnd && recordHead(q, pEnd, numClasses, classIndex, handle, owner, length))
    {
      q += kRecordHead + length;
      ++whole;
    }
    if (whole == 8 || (whole > 0 && q == pEnd))
      return p;
  }
  return nullptr;
}

// The records of a large object list found on several threads: each part of
// its bytes is walked from a guessed record start, and the parts are joined
// in order, each from the record where the walk before it stopped; the stubs
// of a whole list are made from firstStub on and placed by their handles (the
// walk keeps them) as the parts are joined, taken telling that a handle was
// null or held already. False (and no stub made) where the list is not whole,
// for the plain walk to report where.
bool listInParallel(OdDbDatabaseImpl* pImpl, const OdUInt8* pFirst, const OdUInt8* pEnd, OdUInt32 numObjects,
                    OdUInt32 numClasses, ObjectRecords& objects, OdUInt32& firstStub, bool& taken)
{
  const unsigned threads = blockThreads(numObjects);
  if (threads < 2)
    return false;
  const OdUInt32 parts = threads * 4;
  const size_t bytes = static_cast<size_t>(pEnd - pFirst);
  auto partStart = [&](OdUInt32 k) { return pFirst + bytes / parts * k + bytes % parts * k / parts; };
  std::vector<ListedRecords> listed(parts);
  std::atomic<bool> outOfMemory{false};
  forBlocks(parts, 1, threads, [&](OdUInt32 begin, OdUInt32 end) {
    for (OdUInt32 k = begin; k < end; ++k)
    {
      ListedRecords& part = listed[k];
      try
      {
        const OdUInt8* pFrom = k == 0 ? pFirst : guessRecordStart(partStart(k), partStart(k + 1), pEnd, numClasses);
        part.records.reserve(numObjects / parts + numObjects / parts / 4 + 16);
        part.handles.reserve(part.records.capacity());
        part.walked = pFrom && walkRecords(pFrom, partStart(k + 1), pEnd, objects, numClasses, numObjects, part);
      }
      catch (const std::bad_alloc&)
      {
        part.walked = false;
        outOfMemory = true;
      }
    }
  });
  if (outOfMemory)
    return false;
  // Where each part's records join the list: the records walked from where
  // the walk before it stopped until they meet the part's own (a guess that
  // led elsewhere), then the part's own from there.
  std::vector<ListedRecords> before(parts);
  std::vector<size_t> from(parts, 0), at(parts, 0);
  const OdUInt8* p = pFirst;
  size_t count = 0;
  for (OdUInt32 k = 0; k < parts; ++k)
  {
    ListedRecords& part = listed[k];
    at[k] = count;
    from[k] = part.records.size();
    if (p >= partStart(k + 1))
      continue;  // a record spans the whole part
    if (!part.walked)
      part = ListedRecords();
    from[k] = static_cast<size_t>(std::lower_bound(part.records.begin(), part.records.end(), p) - part.records.begin());
    if (from[k] == part.records.size() || part.records[from[k]] != p)
    {
      ListedRecords& walked = before[k];
      if (!walkRecords(p, partStart(k + 1), pEnd, objects, numClasses, numObjects - count, walked, &part.records))
        return false;
      count += walked.records.size();
      from[k] = static_cast<size_t>(std::lower_bound(part.records.begin(), part.records.end(), walked.pStop) -
                                    part.records.begin());
      if (from[k] == part.records.size() || part.records[from[k]] != walked.pStop)
      {
        from[k] = part.records.size();  // it met none of them
        p = walked.pStop;
        continue;
      }
    }
    count += part.records.size() - from[k];
    if (count > numObjects)
      return false;
    p = part.pStop;
  }
  if (p != pEnd || count != numObjects)
    return false;
  objects.records.resize(count);
  // The highest handle first: the table by handle gets its room before any
  // stub is placed in it.
  OdUInt64 highest = 0;
  std::vector<OdUInt64> highestOf(parts, 0);
  auto highestIn = [](const ListedRecords& list, size_t first) {
    OdUInt64 h = 0;
    for (size_t i = first; i < list.handles.size(); ++i)
      h = std::max(h, list.handles[i]);
    return h;
  };
  forBlocks(parts, 1, threads, [&](OdUInt32 begin, OdUInt32 end) {
    for (OdUInt32 k = begin; k < end; ++k)
      highestOf[k] = std::max(highestIn(before[k], 0), highestIn(listed[k], from[k]));
  });
  for (OdUInt64 h : highestOf)
    highest = std::max(highest, h);
  // The stubs are made and placed as the records are put in place; nothing
  // from here on fails before they are all made.
  firstStub = pImpl->countStubs(static_cast<OdUInt32>(count));
  pImpl->holdHandles(static_cast<OdUInt32>(count), highest);
  // Stubs whose handle is beyond the table by handle, in file order by part.
  std::vector<std::vector<OdUInt32>> sparse(parts);
  std::atomic<bool> anyTaken{false};
  // Records [first, end) of a list at the list's place `to`, and their stubs.
  auto copyOut = [&](const ListedRecords& list, size_t first, size_t to, std::vector<OdUInt32>& partSparse) {
    for (size_t i = first; i < list.records.size(); ++i, ++to)
    {
      objects.records[to] = list.records[i];
      const OdUInt32 index = firstStub + static_cast<OdUInt32>(to);
      pImpl->constructStub(index, list.handles[i]);
      if (outOfMemory.load(std::memory_order_relaxed))
        continue;
      const OdDbDatabaseImpl::Placed placed = pImpl->placeStub(index);
      if (placed == OdDbDatabaseImpl::kTaken)
        anyTaken.store(true, std::memory_order_relaxed);
      else if (placed == OdDbDatabaseImpl::kSparse)
      {
        try
        {
          partSparse.push_back(index);
        }
        catch (const std::bad_alloc&)
        {
          outOfMemory = true;
        }
      }
    }
  };
  forBlocks(parts, 1, threads, [&](OdUInt32 begin, OdUInt32 end) {
    for (OdUInt32 k = begin; k < end; ++k)
    {
      copyOut(before[k], 0, at[k], sparse[k]);
      copyOut(listed[k], from[k], at[k] + before[k].records.size(), sparse[k]);
    }
  });
  if (outOfMemory)
    throw std::bad_alloc();
  for (const std::vector<OdUInt32>& part : sparse)
    for (OdUInt32 index : part)
      if (!pImpl->placeSparse(index))
        anyTaken = true;
  taken = anyTaken;
  auto indicesOut = [](const std::vector<OdUInt32>& local, size_t first, size_t to, std::vector<OdUInt32>& out) {
    for (OdUInt32 i : local)
      if (i >= first)
        out.push_back(static_cast<OdUInt32>(to + i - first));
  };
  for (OdUInt32 k = 0; k < parts; ++k)
  {
    const size_t own = at[k] + before[k].records.size();
    indicesOut(before[k].ofModules, 0, at[k], objects.ofModules);
    indicesOut(listed[k].ofModules, from[k], own, objects.ofModules);
    indicesOut(before[k].containers, 0, at[k], objects.containers);
    indicesOut(listed[k].containers, from[k], own, objects.containers);
  }
  return true;
}

// First pass over the object list: where each record is, then an id for
// every object, so that references read in any order.
void listObjects(Reader& r, OdDbDatabaseImpl* pImpl, BodyContents& body)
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
  const OdUInt8* pFirst = r.take(0, "object list");
  OdUInt32 firstStub = 0;
  bool taken = false;
  if (listInParallel(pImpl, pFirst, pFirst + r.left(), numObjects, numClasses, objects, firstStub, taken))
  {
    r.take(r.left(), "object list");
    if (taken)
      refuseHandleTwice(pImpl, firstStub, objects.records, r);
    return;
  }
  // One record after the other, each fault reported where it is.
  objects.records.clear();
  objects.ofModules.clear();
  objects.containers.clear();
  objects.records.reserve(numObjects);
  OdUInt64 highest = 0;
  try
  {
    for (OdUInt32 i = 0; i < numObjects; ++i)
    {
      // u32 class, u64 handle, u64 owner, u32 length
      const OdUInt8* pRec = r.take(kRecordHead, "object list");
      OdUInt32 classIndex, length;
      std::memcpy(&classIndex, pRec, 4);
      const OdUInt64 handle = handleAt(pRec);
      std::memcpy(&length, pRec + 20, 4);
      r.take(length, "object list");
      if (classIndex >= numClasses)
        r.fail(eInvalidDrawing, OdString().format(L"object %llX has an unknown class", (unsigned long long)handle));
      if (!handle)
        r.fail(eInvalidDrawing, L"object handle 0 is null or used twice");
      objects.records.push_back(pRec);
      highest = std::max(highest, handle);
      if (!objects.onAnyThread[classIndex])
        objects.ofModules.push_back(i);
      if (objects.listsOwned[classIndex])
        objects.containers.push_back(i);
    }
    if (r.left() != 0)
      r.fail(eInvalidDrawing, L"the drawing has data after its last object");
  }
  catch (const OdError&)
  {
    // A handle used twice before the fault is the first fault in file order.
    refuseHandleTwice(pImpl, pImpl->numStubs(), objects.records, r);
    throw;
  }
  makeStubs(pImpl, objects.records, highest, r);
}

// The body's sections up to its objects: header variables (kept for later),
// classes, preview image and the object list.
void readSections(Reader& r, OdDbDatabaseImpl* pImpl, BodyContents& body)
{
  body.headerLen = r.get<OdUInt32>("header variables");
  body.pHeader = r.take(body.headerLen, "header variables");

  readClasses(r, body);

  const OdUInt32 thumbSize = r.get<OdUInt32>("preview image");
  const OdUInt8* pThumb = r.take(thumbSize, "preview image");
  pImpl->m_thumbnail.resize(thumbSize);
  if (thumbSize)
    std::memcpy(pImpl->m_thumbnail.asArrayPtr(), pThumb, thumbSize);

  listObjects(r, pImpl, body);
}

// Header variables (they name records, so they come after the ids).
OdDbTaggedFilerPtr readHeaderVariables(OdDbDatabase* pDb, BodyContents& body, const OdString& shown,
                                       OdUInt32 format, Reader& r)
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
  pImpl->readHeader(pFiler, format >= 2);
  body.keptDxfAt = static_cast<OdUInt32>(pFiler->tell());
  checkKeptDxfMark(pFiler, r);
  return pFiler;
}

// Reads a whole drawing into pDb (empty, not yet shared with anyone).
void readDrawing(OdDbDatabase* pDb, const OdUInt8* pData, size_t size, const OdString& fileName,
                 const OdString& password)
{
  const OdString shown = displayName(fileName);
  Reader head(pData, size, shown);
  OdUInt32 format = 0;
  const OdUInt32 flags = checkFrame(head, pData, size, size >= 4 ? pData + size - 4 : pData, &format);
  OdUInt32 storedCrc;
  std::memcpy(&storedCrc, pData + size - kTrailer, 4);
  // Nothing is taken from the body before its checksum matched (summed in
  // parts on several threads); an encrypted one is checked before it is decrypted.
  if (crc32Parallel(pData, size - kTrailer) != storedCrc)
    head.fail(eInvalidDrawing, L"checksum mismatch: the drawing is damaged");
  const OdUInt32 version = head.get<OdUInt32>("header");
  const OdUInt32 measurement = head.get<OdUInt32>("header");
  const OdUInt64 handseed = head.get<OdUInt64>("header");

  std::vector<OdUInt8> decrypted;
  const OdUInt8* pBody;
  size_t bodySize;
  openBody(pDb, head, pData, size, flags, password, decrypted, pBody, bodySize);

  Reader r(pBody, bodySize, shown);
  OdDbDatabaseImpl* pImpl = pDb->impl();
  pImpl->m_loading = true;
  pImpl->m_whenRead.clear();
  if (version > OdDb::kDHL_CURRENT && version != OdDb::kDHL_Unknown && version != OdDb::kDHL_Max)
    r.fail(eInvalidDrawing, OdString().format(L"the drawing names the version %u, which no drawing has", version));
  pImpl->m_originalVersion = static_cast<OdDb::DwgVersion>(version);
  pImpl->m_measurement = measurement == OdDb::kMetric ? OdDb::kMetric : OdDb::kEnglish;

  BodyContents body;
  readSections(r, pImpl, body);
  if (handseed > pImpl->m_handseed)
    pImpl->m_handseed = handseed;

  OdDbTaggedFilerPtr pFiler = readHeaderVariables(pDb, body, shown, format, r);
  OdDbObjectId paperSpace = pImpl->m_paperSpace;

  // Objects: the stubs were made in file order.
  const OdUInt32 firstStub = pImpl->numStubs() - body.numObjects;
  readObjects(pImpl, body.objects, firstStub, body.classes, pFiler, r);
  checkOwners(pImpl, firstStub, body.objects, r);
  readKeptDxf(pDb, body.pHeader + body.keptDxfAt, body.headerLen - body.keptDxfAt, r);
  pImpl->resolveStandardIds();
  if (!paperSpace.isNull())
    pImpl->m_paperSpace = paperSpace;
  if (pImpl->m_blockTable.isNull() || pImpl->m_modelSpace.isNull() || pImpl->m_layerTable.isNull() ||
      pImpl->m_nod.isNull())
    r.fail(eInvalidDrawing, L"the drawing lacks its standard tables");
  // What waited for the whole drawing; work that fails leaves the drawing as read.
  std::vector<std::function<void()>> whenRead;
  whenRead.swap(pImpl->m_whenRead);
  for (const std::function<void()>& work : whenRead)
    try
    {
      work();
    }
    catch (const OdError&)
    {
    }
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
void populatePages(void* p, size_t n, int advice)
{
  // Whole pages only: the range starts at the first page boundary in it.
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t skip = (page - reinterpret_cast<std::uintptr_t>(p) % page) % page;
  if (n <= skip)
    return;
  char* pStart = static_cast<char*>(p) + skip;
  n -= skip;
  const size_t kPart = 4 * 1024 * 1024;
  const OdUInt32 parts = static_cast<OdUInt32>((n + kPart - 1) / kPart);
  const unsigned threads = std::min(4u, workThreads());
  forBlocks(parts, 1, threads, [&](OdUInt32 begin, OdUInt32 end) {
    for (OdUInt32 i = begin; i < end; ++i)
      madvise(pStart + i * kPart, std::min(kPart, n - i * kPart), advice);
  });
}

void checkDrawingFrame(const OdUInt8* pHead, size_t headSize, size_t size, const OdUInt8* pEnd,
                       const OdString& fileName)
{
  Reader head(pHead, headSize, displayName(fileName));
  if (size < 8 || std::memcmp(pHead, kMagic, 8) != 0)
  {
    // Why the file is neither: the kind it is where its head tells.
    if (size == 0)
      head.fail(eInvalidDrawing, L"the file is empty (wrong magic)");
    if (headSize >= 6 && std::memcmp(pHead, "AC10", 4) == 0 && std::isdigit(pHead[4]) && std::isdigit(pHead[5]))
      head.fail(eInvalidDrawing,
                OdString().format(L"a DWG file of another program (%hs), which this program does not read; save it "
                                  L"there as DXF (wrong magic)",
                                  std::string(reinterpret_cast<const char*>(pHead), 6).c_str()));
    head.fail(eInvalidDrawing, L"neither a drawing of this program (wrong magic) nor a DXF file (which begins with "
                               L"group code 0 and SECTION, a comment or the binary DXF sentinel)");
  }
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
