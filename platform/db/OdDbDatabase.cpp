/*
 * Holds a drawing's contents and answers for them: objects are reached by handle or by index
 * through stubs, which live in chunks whose addresses stay fixed. A stub is found through a dense
 * array indexed by handle, or through a hash table for handles too far apart. OdDbDatabase is the
 * public face, and OdDbDatabaseImpl behind it owns the stubs, the reactors and the ids of the
 * standard tables and records. Adding an object runs from addOdDbObject through a stub and attach
 * to the reactors. A new drawing must be given its host services and then initialized once, while
 * it is still empty; a drawing that was read gets its standard ids from resolveStandardIds
 * instead.
 */
#include "OdDbDatabase.h"
#include "OdDbEditScopes.h"
#include "OdDbAuditInfo.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbBlockThreads.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDictionary.h"
#include "OdDbDimStyleTable.h"
#include "OdFileDependencyManager.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdDbObjectImpl.h"
#include "OdDbObjectWalk.h"
#include "OdDbRegAppTable.h"
#include "OdDbTaggedFiler.h"
#include "OdDbTextStyleTable.h"
#include "OdDbUCSTable.h"
#include "OdDbViewTable.h"
#include "OdDbViewportTable.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <algorithm>
#include <cstring>
#include <new>

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbDatabaseReactor, OdRxObject)

namespace
{
// Creation goes through OdRxObjectImpl, which adds the reference count to the class;
// ODDB_DATABASE_CONSTR ignores its argument and calls this.
OdRxObjectPtr newDatabase() { return OdRxObjectImpl<OdDbDatabase>::createObject(); }

// Hooks through which layouts are filled in and asked for their block, so that this code needs no
// layout class. Both start null, and each use tests for that.
OdDbLayoutInitializer g_layoutInitializer = nullptr;
OdDbLayoutBlockGetter g_layoutBlockGetter = nullptr;
}
#define ODDB_DATABASE_CONSTR(ClassName) newDatabase()
ODRX_CONS_DEFINE_MEMBERS(OdDbDatabase, OdRxObject, ODDB_DATABASE_CONSTR)

void odDbSetLayoutInitializer(OdDbLayoutInitializer initializer) { g_layoutInitializer = initializer; }
void odDbSetLayoutBlockGetter(OdDbLayoutBlockGetter getter) { g_layoutBlockGetter = getter; }

// Database reactor defaults: nothing.
void OdDbDatabaseReactor::objectAppended(const OdDbDatabase*, const OdDbObject*) {}
void OdDbDatabaseReactor::objectUnAppended(const OdDbDatabase*, const OdDbObject*) {}
void OdDbDatabaseReactor::objectReAppended(const OdDbDatabase*, const OdDbObject*) {}
void OdDbDatabaseReactor::objectOpenedForModify(const OdDbDatabase*, const OdDbObject*) {}
void OdDbDatabaseReactor::objectModified(const OdDbDatabase*, const OdDbObject*) {}
void OdDbDatabaseReactor::objectErased(const OdDbDatabase*, const OdDbObject*, bool) {}
void OdDbDatabaseReactor::headerSysVarWillChange(const OdDbDatabase*, const OdString&) {}
void OdDbDatabaseReactor::headerSysVarChanged(const OdDbDatabase*, const OdString&) {}
void OdDbDatabaseReactor::proxyResurrectionCompleted(const OdDbDatabase*, const OdString&, OdDbObjectIdArray&) {}
void OdDbDatabaseReactor::beginSave(const OdDbDatabase*, const OdString&) {}
void OdDbDatabaseReactor::saveComplete(const OdDbDatabase*, const OdString&) {}
void OdDbDatabaseReactor::abortSave(const OdDbDatabase*) {}
void OdDbDatabaseReactor::goodbye(const OdDbDatabase*) {}

// ---------------------------------------------------------------------------
// The implementation: stubs and handles.
OdDbDatabaseImpl::OdDbDatabaseImpl(OdDbDatabase* pDb) : m_pDb(pDb) { m_table.assign(1024, nullptr); }

OdDbDatabaseImpl::~OdDbDatabaseImpl()
{
  // A manager kept beyond its drawing finds files without it.
  if (!m_pDependencies.isNull())
    static_cast<OdFileDependencyManager*>(m_pDependencies.get())->setDatabase(nullptr);
  // The memory came from plain operator new in blocks that may span several chunks, so it is freed
  // by m_chunkBlocks and not by m_chunks, whose later entries can point into the middle of a
  // block. No stub destructor runs.
  for (void* pBlock : m_chunkBlocks)
    ::operator delete(pBlock);
}

namespace
{
// Handles mostly come in sequence: neighbouring slots keep the table walk local.
inline size_t hashHandle(OdUInt64 h) { return static_cast<size_t>(h ^ (h >> 32)); }
}

// Tells whether a handle may live in the array indexed by handle. Space already there can always
// be used; beyond it the limit grows with the stubs: with 1000 stubs, handles up to 8095 qualify
// (4 * 1000 + 4096 is the first that does not).
bool OdDbDatabaseImpl::fitsDense(OdUInt64 handle, OdUInt64 stubs) const
{
  // Dense while at least about one handle in four below the highest has a stub.
  return handle < m_byHandle.size() || handle < 4 * stubs + 4096;
}

void OdDbDatabaseImpl::growDense(OdUInt64 handle)
{
  // Growing by half keeps a run of rising handles from resizing at each step: with 256 slots,
  // handle 256 gives max(257, 384, 256) = 384 slots.
  const size_t size = m_byHandle.size();
  odResizeZeroed(m_byHandle, std::max<size_t>({static_cast<size_t>(handle) + 1, size + size / 2, 256}));
}

// The slot count must be a power of two, because positions are taken with a mask of size - 1. The
// table starts at 1024 and addSparse only doubles it, which keeps this true. Each stub is placed
// anew, since its position depends on the mask.
void OdDbDatabaseImpl::rehash(size_t slots)
{
  std::vector<OdDbStub*> old;
  old.swap(m_table);
  m_table.assign(slots, nullptr);
  const size_t mask = m_table.size() - 1;
  for (OdDbStub* p : old)
  {
    if (!p)
      continue;
    size_t i = hashHandle(p->m_handle.value()) & mask;
    while (m_table[i])
      i = (i + 1) & mask;
    m_table[i] = p;
  }
}

// Makes room for count more stubs without counting them. Existing chunks are not moved, so
// pointers to stubs stay valid while the pool grows.
void OdDbDatabaseImpl::reserveStubs(OdUInt32 count, OdUInt64 highestHandle)
{
  const OdUInt64 need = static_cast<OdUInt64>(m_numStubs) + count;
  if ((static_cast<OdUInt64>(m_chunks.size()) << kChunkBits) < need)
  {
    // Rounded up to whole chunks, less those already there. The missing ones come from a single
    // allocation that is then cut into chunk-sized pieces.
    const size_t chunks = static_cast<size_t>(((need + kChunkMask) >> kChunkBits) - m_chunks.size());
    // Both lists get their room before the memory is taken. The push_backs after it then cannot
    // throw, which would leak the new block.
    m_chunks.reserve(m_chunks.size() + chunks);
    m_chunkBlocks.reserve(m_chunkBlocks.size() + 1);
    OdDbStub* pBlock = static_cast<OdDbStub*>(::operator new((sizeof(OdDbStub) << kChunkBits) * chunks));
    m_chunkBlocks.push_back(pBlock);
    for (size_t k = 0; k < chunks; ++k)
      m_chunks.push_back(pBlock + (k << kChunkBits));
  }
  const OdUInt64 stubs = static_cast<OdUInt64>(m_numStubs) + count;
  // The array is stretched only when the highest handle is dense enough for the stubs to come.
  // Otherwise one far-off handle would cost an array as long as its value.
  if (highestHandle >= m_byHandle.size() && fitsDense(highestHandle, stubs))
    odResizeZeroed(m_byHandle, static_cast<size_t>(highestHandle) + 1);
}

// Counts stubs that do not exist yet and returns the index of the first. The caller must construct
// all of them, because detachAll and takeOver walk everything up to m_numStubs and would read raw
// memory.
OdUInt32 OdDbDatabaseImpl::countStubs(OdUInt32 count)
{
  reserveStubs(count);
  const OdUInt32 first = m_numStubs;
  m_numStubs += count;
  return first;
}

// Sizes the dense array for a batch and moves the handle seed past it. It must run after
// countStubs, since the limit uses the new m_numStubs, and before placeStub runs on several
// threads, since that must not meet a resize. With 1000 stubs and a highest handle of 20000, the
// array covers handles up to 8095, the rest go to the hash table, and the seed becomes at least
// 20001.
void OdDbDatabaseImpl::holdHandles(OdUInt32 count, OdUInt64 highestHandle)
{
  if (!count)
    return;
  // Dense up to the handle the stubs are dense enough for, sparse beyond it.
  const OdUInt64 dense = std::min<OdUInt64>(highestHandle, 4 * static_cast<OdUInt64>(m_numStubs) + 4095);
  if (dense >= m_byHandle.size())
    odResizeZeroed(m_byHandle, static_cast<size_t>(dense) + 1);
  if (highestHandle >= m_handseed)
    m_handseed = highestHandle + 1;
}

// Enters one constructed stub in the dense array; may run on several threads at once. It only
// reads the hash table, which is why a handle beyond the array is reported as kSparse and left to
// the caller. A zero handle counts as taken, as it can name no object.
OdDbDatabaseImpl::Placed OdDbDatabaseImpl::placeStub(OdUInt32 index)
{
  OdDbStub* pStub = stubAt(index);
  const OdUInt64 handle = pStub->m_handle.value();
  if (!handle)
    return kTaken;
  if (handle >= m_byHandle.size())
    return kSparse;
  // The handle may have gone into the hash table before the array grew far enough to cover it, so
  // an empty slot alone does not prove it free.
  if (findSparse(handle))
    return kTaken;
  OdDbStub* pFree = nullptr;
  // The slot is claimed only if it is still null, so of two stubs with the same handle exactly one
  // gets it, whichever thread comes first. Relaxed order is enough, as only the slot itself is
  // contested here and the stubs are not read through it.
  return __atomic_compare_exchange_n(&m_byHandle[static_cast<size_t>(handle)], &pFree, pStub, false, __ATOMIC_RELAXED,
                                     __ATOMIC_RELAXED)
             ? kPlaced
             : kTaken;
}

// Makes a batch of stubs whose handles come from handleAt, called with 0 to count - 1 and possibly
// from several threads. Sets taken when some handle was zero or already in use; the stub concerned
// still exists and can be reached by its index, but not by that handle.
OdUInt32 OdDbDatabaseImpl::makeStubs(OdUInt32 count, OdUInt64 highestHandle,
                                     const std::function<OdUInt64(OdUInt32)>& handleAt, bool& taken)
{
  const OdUInt32 first = countStubs(count);
  holdHandles(count, highestHandle);
  const OdUInt32 kBlock = 16384;
  // One list for each block, so that threads collect sparse stubs without a lock. A count of 40000
  // gives (40000 + 16383) / 16384 = 3 lists, picked by begin / kBlock.
  std::vector<std::vector<OdUInt32>> sparse((count + kBlock - 1) / kBlock);
  std::atomic<bool> anyTaken{false}, outOfMemory{false};
  OdDbDrawingFormat::forBlocks(count, kBlock, OdDbDrawingFormat::blockThreads(count), [&](OdUInt32 begin, OdUInt32 end) {
    // Every stub counted is made, whatever happens after.
    for (OdUInt32 i = begin; i < end; ++i)
      constructStub(first + i, handleAt(i));
    // Only the push_back into the sparse list can run out of memory here. The exception is kept
    // inside the worker as a flag and thrown again once all blocks are done, when every counted
    // stub has been constructed.
    try
    {
      for (OdUInt32 i = begin; i < end; ++i)
      {
        const Placed placed = placeStub(first + i);
        if (placed == kTaken)
          anyTaken = true;
        else if (placed == kSparse)
          sparse[begin / kBlock].push_back(i);
      }
    }
    catch (const std::bad_alloc&)
    {
      outOfMemory = true;
    }
  });
  if (outOfMemory)
    throw std::bad_alloc();
  // The hash table can rehash on insertion, so this part runs on one thread after the others have
  // finished. The lists are walked in index order: of two stubs with the same sparse handle, the
  // lower index is the one that is found.
  for (const std::vector<OdUInt32>& part : sparse)
    for (OdUInt32 i : part)
      if (!placeSparse(first + i))
        anyTaken = true;
  taken = anyTaken;
  return first;
}

bool OdDbDatabaseImpl::placeSparse(OdUInt32 index)
{
  // The lookup covers stubs entered earlier in the same batch as well, which is how duplicates
  // among the sparse handles show up.
  OdDbStub* pStub = stubAt(index);
  if (findStub(pStub->m_handle.value()))
    return false;
  addSparse(pStub);
  return true;
}

// Walks from the handle's own slot until the stub or an empty slot turns up. The walk ends because
// addSparse keeps at least three slots in ten empty.
OdDbStub* OdDbDatabaseImpl::findSparse(OdUInt64 handle) const
{
  if (!m_tableUsed)
    return nullptr;
  const size_t mask = m_table.size() - 1;
  size_t i = hashHandle(handle) & mask;
  while (OdDbStub* p = m_table[i])
  {
    if (p->m_handle.value() == handle)
      return p;
    i = (i + 1) & mask;
  }
  return nullptr;
}

// Returns null for a zero or unknown handle. The stub it finds may have no object, when its handle
// was only reserved.
OdDbStub* OdDbDatabaseImpl::findStub(OdUInt64 handle) const
{
  if (!handle)
    return nullptr;
  // An empty dense slot is not the final answer: a stub entered in the hash table stays there when
  // the array later grows past its handle.
  if (handle < m_byHandle.size())
    if (OdDbStub* p = m_byHandle[handle])
      return p;
  return findSparse(handle);
}

// Makes a stub without asking whether the handle is in use. Callers look first with findStub, or
// pass m_handseed, which lies above the handles given out so far.
OdDbStub* OdDbDatabaseImpl::newStub(OdUInt64 handle)
{
  const OdUInt32 index = nextIndex(handle);
  constructStub(index, handle);
  OdDbStub* pStub = stubAt(index);
  if (!placeDense(pStub, handle))
    addSparse(pStub);
  return pStub;
}

// Returns null, with nothing made or counted, when the handle already has a stub.
OdDbStub* OdDbDatabaseImpl::newUniqueStub(OdUInt64 handle)
{
  if (findStub(handle))
    return nullptr;
  return newStub(handle);
}

// Builds the stub in place in chunk memory that is still raw. The index must be counted already,
// and the stub carries it so that it can be traced back to its position.
void OdDbDatabaseImpl::constructStub(OdUInt32 index, OdUInt64 handle)
{
  OdDbStub* pStub = new (stubAt(index)) OdDbStub;
  pStub->m_handle = handle;
  pStub->m_pDb = m_pDb;
  pStub->m_index = index;
}

// The index of the next stub (made by the caller), its pool grown when full.
OdUInt32 OdDbDatabaseImpl::nextIndex(OdUInt64 handle)
{
  const OdUInt32 index = m_numStubs;
  if ((index >> kChunkBits) >= m_chunks.size())
  {
    // As in reserveStubs, room in both lists comes before the allocation so that the new chunk
    // cannot be lost. The count goes up only after that, so a failed allocation leaves it
    // unchanged.
    m_chunks.reserve(m_chunks.size() + 1);
    m_chunkBlocks.reserve(m_chunkBlocks.size() + 1);
    OdDbStub* pChunk = static_cast<OdDbStub*>(::operator new(sizeof(OdDbStub) << kChunkBits));
    m_chunkBlocks.push_back(pChunk);
    m_chunks.push_back(pChunk);
  }
  ++m_numStubs;
  // The seed stays above the highest handle seen: at 100, handle 250 moves it to 251, while handle
  // 40 leaves it alone.
  if (handle >= m_handseed)
    m_handseed = handle + 1;
  return index;
}

// Returns false when the handle lies too far out or its slot is held by another stub; newStub then
// uses the hash table. The density test counts the new stub too, since nextIndex has run by now.
bool OdDbDatabaseImpl::placeDense(OdDbStub* pStub, OdUInt64 handle)
{
  if (!fitsDense(handle, m_numStubs))
    return false;
  if (handle >= m_byHandle.size())
    growDense(handle);
  if (m_byHandle[handle])
    return false;
  m_byHandle[handle] = pStub;
  return true;
}

void OdDbDatabaseImpl::addSparse(OdDbStub* pStub)
{
  // Doubles the table before it is more than 70 percent full. With 1024 slots the 717th stub
  // triggers it, as 7170 exceeds 7168.
  if ((m_tableUsed + 1) * 10 > m_table.size() * 7)
    rehash(m_table.size() * 2);
  const size_t mask = m_table.size() - 1;
  size_t i = hashHandle(pStub->m_handle.value()) & mask;
  while (m_table[i])
    i = (i + 1) & mask;
  m_table[i] = pStub;
  ++m_tableUsed;
}

// Ties an object and its stub together in both directions. The stub holds one reference to the
// object, which detachAll gives back: with adopt the caller hands over its own, otherwise a new
// one is added.
void OdDbDatabaseImpl::attach(OdDbStub* pStub, OdDbObject* pObject, OdDbStub* pOwner, bool adopt)
{
  pStub->setObject(pObject);
  pStub->m_flags |= OdDbStub::kObjectLoaded;
  if (!adopt)
    pObject->addRef();
  OdDbObjectOpener::setStub(pObject, pStub);
  OdDbObjectOpener::setOwnerStub(pObject, pOwner);
  // An object can arrive already erased, and the stub must say so too, because ids are asked about
  // erasure without opening the object.
  if (pObject->isErased())
    pStub->m_flags |= OdDbStub::kErased;
}

// Cuts all links first and releases the objects in a second pass. A release can destroy an object,
// and by then neither it nor the others still point to a stub or an owner.
void OdDbDatabaseImpl::detachAll()
{
  std::vector<OdDbObject*> objects;
  objects.reserve(m_numStubs);
  for (OdUInt32 i = 0; i < m_numStubs; ++i)
  {
    OdDbStub* pStub = stubAt(i);
    if (OdDbObject* pObj = pStub->m_pObject)
    {
      OdDbObjectOpener::setStub(pObj, nullptr);
      OdDbObjectOpener::setOwnerStub(pObj, nullptr);
      pStub->setObject(nullptr);
      objects.push_back(pObj);
    }
  }
  for (OdDbObject* pObj : objects)
    pObj->release();
}

// Gives pTo the content that was read into pFrom while both database objects keep their identity.
// The implementations are swapped whole, and whatever belongs to the database object rather than
// to the drawing is then swapped back.
void OdDbDatabaseImpl::takeOver(OdDbDatabase* pTo, OdDbDatabase* pFrom)
{
  std::swap(pTo->m_pImpl, pFrom->m_pImpl);
  OdDbDatabaseImpl* a = pTo->m_pImpl.get();
  OdDbDatabaseImpl* b = pFrom->m_pImpl.get();
  a->m_pDb = pTo;
  b->m_pDb = pFrom;
  std::swap(a->m_reactors, b->m_reactors);
  // The dependency manager points to its database, so it has to stay with the one it was made for.
  std::swap(a->m_pDependencies, b->m_pDependencies);
  // Reactors attached while the read filled pFrom belong to the drawing read:
  // moved over with the reference they hold.
  for (OdDbDatabaseReactor* r : b->m_reactors)
    if (a->m_reactors.contains(r))
      r->release();
    else
      a->m_reactors.append(r);
  b->m_reactors.clear();
  std::swap(a->m_pServices, b->m_pServices);
  std::swap(a->m_pController, b->m_pController);
  std::swap(a->m_undoDisabled, b->m_undoDisabled);
  std::swap(a->m_undoBlocked, b->m_undoBlocked);
  std::swap(a->m_groupStarted, b->m_groupStarted);
  // A formatter is made for one database.
  a->m_pFormatter.release();
  b->m_pFormatter.release();
  // Each stub names its database, so after the swap the stubs on both sides still name the other
  // one. The work is split by chunk, and each stub is written by one thread only.
  for (OdDbDatabaseImpl* p : {a, b})
    OdDbDrawingFormat::forBlocks(p->m_numStubs, 1u << kChunkBits, OdDbDrawingFormat::blockThreads(p->m_numStubs),
                                 [p](OdUInt32 begin, OdUInt32 end) {
                                   for (OdUInt32 i = begin; i < end; ++i)
                                     p->stubAt(i)->m_pDb = p->m_pDb;
                                 });
}

// ---------------------------------------------------------------------------
// Notifications.
namespace
{
template <class F>
void forEachDbReactor(const OdDbDatabaseImpl* p, F f)
{
  if (p->m_reactors.isEmpty())
    return;
  // A reactor one told removes (or ends, which removes it) is not told, nor
  // touched: the list is looked at again before each.
  const auto reactors = p->m_reactors;
  OdDbRebuildScope rebuilding;
  // The loop runs over a copy, so a reactor may add or remove others while it is told. One added
  // meanwhile is not in the copy and first hears of the next event.
  for (OdDbDatabaseReactor* r : reactors)
  {
    if (!p->m_reactors.contains(r))
      continue;
    // Holds the reactor during its own call: if it removes itself there, the list's reference
    // goes, and without this one it could be destroyed while still running.
    OdDbDatabaseReactorPtr keep(r);
    f(r);
  }
}
}

// The notifications about objects call noteEdit before any reactor is told, and do so even when
// none is attached. Those about header variables, saving and goodbye do not.
void OdDbDatabaseImpl::fireAppended(const OdDbObject* pObj)
{
  noteEdit();
  forEachDbReactor(this, [&](OdDbDatabaseReactor* r) { r->objectAppended(m_pDb, pObj); });
}
void OdDbDatabaseImpl::fireUnappended(const OdDbObject* pObj)
{
  noteEdit();
  forEachDbReactor(this, [&](OdDbDatabaseReactor* r) { r->objectUnAppended(m_pDb, pObj); });
}
void OdDbDatabaseImpl::fireReappended(const OdDbObject* pObj)
{
  noteEdit();
  forEachDbReactor(this, [&](OdDbDatabaseReactor* r) { r->objectReAppended(m_pDb, pObj); });
}
void OdDbDatabaseImpl::fireOpenedForModify(const OdDbObject* pObj)
{
  noteEdit();
  forEachDbReactor(this, [&](OdDbDatabaseReactor* r) { r->objectOpenedForModify(m_pDb, pObj); });
}
void OdDbDatabaseImpl::fireModified(const OdDbObject* pObj)
{
  noteEdit();
  // Graphics kept for this object show it as it was before the change, so they are dropped before
  // a reactor can ask for them.
  if (!m_keptProxyGraphics.empty())
    m_keptProxyGraphics.erase(pObj->m_pStub);
  forEachDbReactor(this, [&](OdDbDatabaseReactor* r) { r->objectModified(m_pDb, pObj); });
}
void OdDbDatabaseImpl::fireErased(const OdDbObject* pObj, bool erased)
{
  noteEdit();
  forEachDbReactor(this, [&](OdDbDatabaseReactor* r) { r->objectErased(m_pDb, pObj, erased); });
}
void OdDbDatabaseImpl::fireHeaderWillChange(const OdString& name)
{
  forEachDbReactor(this, [&](OdDbDatabaseReactor* r) { r->headerSysVarWillChange(m_pDb, name); });
}
void OdDbDatabaseImpl::fireHeaderChanged(const OdString& name)
{
  forEachDbReactor(this, [&](OdDbDatabaseReactor* r) { r->headerSysVarChanged(m_pDb, name); });
}
void OdDbDatabaseImpl::fireBeginSave(const OdString& intendedName)
{
  forEachDbReactor(this, [&](OdDbDatabaseReactor* r) { r->beginSave(m_pDb, intendedName); });
}
void OdDbDatabaseImpl::fireSaveComplete(const OdString& actualName)
{
  forEachDbReactor(this, [&](OdDbDatabaseReactor* r) { r->saveComplete(m_pDb, actualName); });
}
void OdDbDatabaseImpl::fireAbortSave()
{
  forEachDbReactor(this, [&](OdDbDatabaseReactor* r) { r->abortSave(m_pDb); });
}
void OdDbDatabaseImpl::fireGoodbye()
{
  forEachDbReactor(this, [&](OdDbDatabaseReactor* r) { r->goodbye(m_pDb); });
}

// Looks up the extents kept for a block. On a miss it returns false but still sets edits; the
// caller computes the extents and passes that same number to keepBlockExtents.
bool OdDbDatabaseImpl::keptBlockExtents(const OdDbStub* pBlock, BlockExtents& extents, OdUInt64& edits)
{
  std::lock_guard<std::mutex> guard(m_blockExtentsLock);
  // A lowered flag means that the kept extents are out of date. They are cleared here, under the
  // lock, at the next question.
  if (!m_blockExtentsKept.load())
  {
    m_blockExtents.clear();
    m_blockExtentsKept.store(true);
  }
  edits = m_edits.load();
  const auto it = m_blockExtents.find(pBlock);
  if (it == m_blockExtents.end())
    return false;
  extents = it->second;
  return true;
}

void OdDbDatabaseImpl::keepBlockExtents(const OdDbStub* pBlock, OdUInt64 edits, const BlockExtents& extents)
{
  std::lock_guard<std::mutex> guard(m_blockExtentsLock);
  // Extents computed while the drawing changed may mix old and new geometry, so they are kept only
  // if no edit came between. If edits was 7 at the lookup and m_edits is 8 now, the result is
  // dropped and the next lookup misses again.
  if (m_blockExtentsKept.load() && m_edits.load() == edits)
    m_blockExtents[pBlock] = extents;
}

// ---------------------------------------------------------------------------
// The database.
OdDbDatabase::OdDbDatabase() : m_pImpl(new OdDbDatabaseImpl(this)) {}

// Reactors hear goodbye first, while the objects are still attached and can be looked at. What
// they throw is swallowed, as an exception leaving a destructor would end the program. The objects
// go last, after the undo, transaction and formatter state.
OdDbDatabase::~OdDbDatabase()
{
  try
  {
    m_pImpl->fireGoodbye();
  }
  catch (...)
  {
  }
  // Gives back the reference addReactor took for each entry.
  for (OdDbDatabaseReactor* r : m_pImpl->m_reactors)
    r->release();
  m_pImpl->m_reactors.clear();
  m_pImpl->m_group.clear();
  m_pImpl->m_redo.clear();
  m_pImpl->m_transactions.clear();
  m_pImpl->m_pController.release();
  m_pImpl->m_pFormatter.release();
  m_pImpl->detachAll();
}

OdDbHostAppServices* OdDbDatabase::appServices() const { return m_pImpl->m_pServices; }
void OdDbDatabase::setAppServices(OdDbHostAppServices* pServices)
{
  m_pImpl->m_pServices = pServices;
  // The formatter came from the former services; dropping it makes the next formatter() call ask
  // the new ones.
  m_pImpl->m_pFormatter.release();
}

// Made at the first call and then kept. The reference should not be held across setAppServices or
// takeOver, both of which let go of the formatter.
OdDbUnitsFormatter& OdDbDatabase::formatter()
{
  if (m_pImpl->m_pFormatter.isNull())
  {
    if (!m_pImpl->m_pServices)
      throw OdError(eNotInitializedYet, L"the database has no host services for its units formatter");
    OdDbUnitsFormatterPtr pFormatter = m_pImpl->m_pServices->newUnitsFormatter(this);
    if (pFormatter.isNull())
      throw OdError(eNotInitializedYet, L"the host services give no units formatter");
    m_pImpl->m_pFormatter = pFormatter.get();
  }
  return *static_cast<OdDbUnitsFormatter*>(m_pImpl->m_pFormatter.get());
}

// Puts an object into the drawing under the given handle, or under the next free one when the
// handle is null. The checks throw before a stub is made, so a refused object leaves the drawing
// as it was.
OdDbObjectId OdDbDatabase::addOdDbObject(OdDbObject* pObject, OdDbObjectId ownerId, OdDbHandle handle)
{
  if (!pObject)
    throw OdError(eNullObjectPointer);
  if (pObject->database())
    throw OdError(eAlreadyInDb);
  if (!ownerId.isNull() && ownerId.database() != this)
    throw OdError(eWrongDatabase);
  OdDbStub* pStub = nullptr;
  if (!handle.isNull())
  {
    // A stub without an object is a handle reserved earlier, by getOdDbObjectId for example. It is
    // filled instead of refused, so ids given out before the object existed now lead to it.
    pStub = m_pImpl->findStub(handle.value());
    if (pStub && pStub->m_pObject)
      throw OdError(eHandleInUse, L"the handle " + handle.ascii() + L" is in use");
    if (!pStub)
      pStub = m_pImpl->newStub(handle.value());
  }
  else
    pStub = m_pImpl->newStub(m_pImpl->m_handseed);
  m_pImpl->attach(pStub, pObject, ownerId.stub());
  m_pImpl->recordAppend(pStub);
  // The object hears of its owner through its own setOwnerId once it has its
  // id, so that classes that register with their owner can (the base class
  // finds the owner set already and records nothing).
  if (!ownerId.isNull())
    pObject->setOwnerId(ownerId);
  m_pImpl->setModified();
  m_pImpl->fireAppended(pObject);
  return OdDbObjectId(pStub);
}

// With createIfNotFound an unknown handle gets a stub without an object, to be filled later by
// addOdDbObject. That stub counts in numObjects, and the handle seed moves past it.
OdDbObjectId OdDbDatabase::getOdDbObjectId(const OdDbHandle& handle, bool createIfNotFound, OdUInt32)
{
  if (handle.isNull())
    return OdDbObjectId();
  OdDbStub* pStub = m_pImpl->findStub(handle.value());
  if (!pStub && createIfNotFound)
    pStub = m_pImpl->newStub(handle.value());
  return OdDbObjectId(pStub);
}

OdDbHandle OdDbDatabase::handseed() const { return OdDbHandle(m_pImpl->m_handseed); }
// Counts stubs, so reserved handles without an object are included. It is also the upper bound for
// the index of oddbObjectIdAt, which gives a null id from there on.
OdUInt32 OdDbDatabase::numObjects() const { return m_pImpl->m_numStubs; }

OdDbObjectId oddbObjectIdAt(const OdDbDatabase* pDb, OdUInt32 index)
{
  const OdDbDatabaseImpl* pImpl = OdDbDatabaseImpl::of(pDb);
  return pImpl && index < pImpl->numStubs() ? OdDbObjectId(pImpl->stubAt(index)) : OdDbObjectId();
}

// These getters return stored ids without any search. An id is null until buildDefaultContent or a
// read has filled it, and stays null when the drawing has no such record.
OdDbObjectId OdDbDatabase::getBlockTableId() const { return m_pImpl->m_blockTable; }
OdDbObjectId OdDbDatabase::getLayerTableId() const { return m_pImpl->m_layerTable; }
OdDbObjectId OdDbDatabase::getTextStyleTableId() const { return m_pImpl->m_textStyleTable; }
OdDbObjectId OdDbDatabase::getLinetypeTableId() const { return m_pImpl->m_linetypeTable; }
OdDbObjectId OdDbDatabase::getViewTableId() const { return m_pImpl->m_viewTable; }
OdDbObjectId OdDbDatabase::getUCSTableId() const { return m_pImpl->m_ucsTable; }
OdDbObjectId OdDbDatabase::getViewportTableId() const { return m_pImpl->m_viewportTable; }
OdDbObjectId OdDbDatabase::getRegAppTableId() const { return m_pImpl->m_regAppTable; }
OdDbObjectId OdDbDatabase::getDimStyleTableId() const { return m_pImpl->m_dimStyleTable; }
OdDbObjectId OdDbDatabase::getNamedObjectsDictionaryId() const { return m_pImpl->m_nod; }
OdDbObjectId OdDbDatabase::getModelSpaceId() const { return m_pImpl->m_modelSpace; }
OdDbObjectId OdDbDatabase::getPaperSpaceId() const { return m_pImpl->m_paperSpace; }
OdDbObjectId OdDbDatabase::getLayerZeroId() const { return m_pImpl->m_layerZero; }
OdDbObjectId OdDbDatabase::getLinetypeByLayerId() const { return m_pImpl->m_ltByLayer; }
OdDbObjectId OdDbDatabase::getLinetypeByBlockId() const { return m_pImpl->m_ltByBlock; }
OdDbObjectId OdDbDatabase::getLinetypeContinuousId() const { return m_pImpl->m_ltContinuous; }
OdDbObjectId OdDbDatabase::byLayerMaterialId() const { return m_pImpl->m_matByLayer; }
OdDbObjectId OdDbDatabase::byBlockMaterialId() const { return m_pImpl->m_matByBlock; }
OdDbObjectId OdDbDatabase::globalMaterialId() const { return m_pImpl->m_matGlobal; }
OdDbObjectId OdDbDatabase::getRegAppAcadId() const { return m_pImpl->m_regAppAcad; }
OdDbObjectId OdDbDatabase::getTextStyleStandardId() const { return m_pImpl->m_textStyleStandard; }
OdDbObjectId OdDbDatabase::getDimStyleStandardId() const { return m_pImpl->m_dimStyleStandard; }
OdDbObjectId OdDbDatabase::getPlotStyleNameNormalId() const { return m_pImpl->m_plotStyleNormal; }

// The search reads the table without opening it for write; that happens only when the layer has to
// be added. A layer made here is set not to plot, while one that is found is returned as it is.
OdDbObjectId OdDbDatabase::getLayerDefpointsId(bool createIfNotFound)
{
  OdDbSymbolTable* pTable = static_cast<OdDbSymbolTable*>(odDbObjectOf(getLayerTableId()));
  if (!pTable)
    return OdDbObjectId();
  OdDbObjectId id = pTable->findRecord(L"Defpoints", false);
  if (id.isNull() && createIfNotFound)
  {
    OdDbSymbolTablePtr pOpen = getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(L"Defpoints");
    pLayer->setIsPlottable(false);
    id = pOpen->add(pLayer);
  }
  return id;
}

namespace
{
// Finds a dictionary directly below the named objects dictionary, and adds it when create is set.
// The getters built on it are const, yet with create they do change the drawing. Without a named
// objects dictionary the result is null in either case.
OdDbObjectId namedDictionary(const OdDbDatabase* pDb, const OdChar* key, bool create, bool withDefault = false)
{
  OdDbObjectId nodId = pDb->getNamedObjectsDictionaryId();
  OdDbDictionary* pNod = dynamic_cast<OdDbDictionary*>(odDbObjectOf(nodId));
  if (!pNod)
    return OdDbObjectId();
  // Keys are compared without regard to case, and erased entries are passed over, so an erased
  // dictionary does not stop a new one from being made.
  for (const OdDbDictionary::Entry& e : pNod->entries())
    if (!e.id.isErased() && e.key.iCompare(key) == 0)
      return e.id;
  if (!create)
    return OdDbObjectId();
  OdDbDictionaryPtr pOpen = nodId.safeOpenObject(OdDb::kForWrite);
  OdDbDictionaryPtr pDict = withDefault ? OdDbDictionaryPtr(OdDbDictionaryWithDefault::createObject().get())
                                        : OdDbDictionary::createObject();
  return pOpen->setAt(key, pDict);
}
}

OdDbObjectId OdDbDatabase::getGroupDictionaryId(bool c) const { return namedDictionary(this, ODDB_DICT_GROUP, c); }
OdDbObjectId OdDbDatabase::getLayoutDictionaryId(bool c) const { return namedDictionary(this, ODDB_DICT_LAYOUT, c); }
OdDbObjectId OdDbDatabase::getMaterialDictionaryId(bool c) const
{
  return namedDictionary(this, ODDB_DICT_MATERIAL, c);
}
OdDbObjectId OdDbDatabase::getPlotSettingsDictionaryId(bool c) const
{
  return namedDictionary(this, ODDB_DICT_PLOTSETTINGS, c);
}
OdDbObjectId OdDbDatabase::getPlotStyleNameDictionaryId(bool c) const
{
  // The one dictionary here that is made with a default entry; buildDefaultContent sets that
  // default to the plot style Normal.
  return namedDictionary(this, ODDB_DICT_PLOTSTYLENAME, c, true);
}
OdDbObjectId OdDbDatabase::getVisualStyleDictionaryId(bool c) const
{
  return namedDictionary(this, ODDB_DICT_VISUALSTYLE, c);
}
OdDbObjectId OdDbDatabase::getMLStyleDictionaryId(bool c) const
{
  return namedDictionary(this, ODDB_DICT_MLINESTYLE, c);
}
OdDbObjectId OdDbDatabase::getMLeaderStyleDictionaryId(bool c) const
{
  return namedDictionary(this, ODDB_DICT_MLEADERSTYLE, c);
}
OdDbObjectId OdDbDatabase::getTableStyleDictionaryId(bool c) const
{
  return namedDictionary(this, ODDB_DICT_TABLESTYLE, c);
}
OdDbObjectId OdDbDatabase::getColorDictionaryId(bool c) const { return namedDictionary(this, ODDB_DICT_COLOR, c); }
OdDbObjectId OdDbDatabase::getScaleListDictionaryId(bool c) const
{
  return namedDictionary(this, ODDB_DICT_SCALELIST, c);
}

OdDbObjectId OdDbDatabase::currentSpaceId() const { return getTILEMODE() ? getModelSpaceId() : getPaperSpaceId(); }

// The block knows its layout, so no dictionary is searched. Null when the current space has no
// block, or when its block has no layout set.
OdDbObjectId OdDbDatabase::currentLayoutId() const
{
  OdDbBlockTableRecord* pBlock = dynamic_cast<OdDbBlockTableRecord*>(odDbObjectOf(currentSpaceId()));
  return pBlock ? pBlock->m_layoutId : OdDbObjectId();
}

OdDbObjectId OdDbDatabase::findLayoutNamed(const OdString& layoutName) const
{
  OdDbDictionary* pDict = dynamic_cast<OdDbDictionary*>(odDbObjectOf(getLayoutDictionaryId(false)));
  if (!pDict)
    return OdDbObjectId();
  for (const OdDbDictionary::Entry& e : pDict->entries())
    if (!e.id.isErased() && e.key.iCompare(layoutName) == 0)
      return e.id;
  return OdDbObjectId();
}

// Takes the id of a layout or of its block. A layout is turned into its block by the installed
// getter; without a getter only block ids are accepted.
void OdDbDatabase::setCurrentLayout(const OdDbObjectId& layoutOrBlockId)
{
  OdDbObjectPtr pObj = layoutOrBlockId.openObject();
  if (pObj.isNull())
    throw OdError(eNullObjectId);
  OdDbObjectId blockId = layoutOrBlockId;
  if (!dynamic_cast<OdDbBlockTableRecord*>(pObj.get()))
  {
    blockId = g_layoutBlockGetter ? g_layoutBlockGetter(pObj.get()) : OdDbObjectId();
    if (blockId.isNull())
      throw OdError(eWrongObjectType, L"not a layout or layout block");
  }
  if (blockId == getModelSpaceId())
  {
    setTILEMODE(true);
    return;
  }
  OdDbBlockTableRecord* pBlock = dynamic_cast<OdDbBlockTableRecord*>(odDbObjectOf(blockId));
  // The first 12 characters are exactly the length of *Paper_Space, so numbered blocks such as
  // *Paper_Space0 pass too, while an ordinary block is refused.
  if (!pBlock || OdDbSymbolTable::recordName(blockId).left(12).iCompare(L"*Paper_Space") != 0)
    throw OdError(eWrongObjectType, L"not a layout block");
  // The new sheet is set before TILEMODE goes off, so that currentSpaceId gives the right block
  // from that moment. The viewport number belonged to the former sheet and starts again at 1.
  m_pImpl->m_paperSpace = blockId;
  m_pImpl->m_paperViewport = 1;
  setTILEMODE(false);
}

void OdDbDatabase::setCurrentLayout(const OdString& layoutName)
{
  // Model is answered before the dictionary is searched, so it works even in a drawing without
  // layouts.
  if (layoutName.iCompare(L"Model") == 0)
  {
    setTILEMODE(true);
    return;
  }
  OdDbObjectId id = findLayoutNamed(layoutName);
  if (id.isNull())
    throw OdError(eKeyNotFound, L"No layout named \"" + layoutName + L"\"");
  setCurrentLayout(id);
}

OdDbObjectId OdDbDatabase::activeViewportId() const
{
  return getTILEMODE() ? m_pImpl->m_activeVport : OdDbObjectId();
}

// In model space the number is fixed at 2 and the stored one is left out; the stored number
// applies to the current paper space only.
OdInt16 OdDbDatabase::getCVPORT() const { return getTILEMODE() ? OdInt16(2) : m_pImpl->m_paperViewport; }

void OdDbDatabase::setCVPORT(OdInt16 number)
{
  if (number < 1)
    throw OdError(eInvalidInput, L"CVPORT must be 1 or more");
  // In model space a valid number is accepted without effect: after setCVPORT(3) with TILEMODE on,
  // getCVPORT still gives 2.
  if (!getTILEMODE())
    m_pImpl->m_paperViewport = number;
}

// Copies the record's origin and axes into the header and remembers the record. Refused, with
// nothing changed, unless the id is a record owned by this drawing's UCS table.
OdResult OdDbDatabase::setCurrentUCS(const OdDbObjectId& ucsId)
{
  OdDbUCSTableRecordPtr pUcs = OdDbUCSTableRecord::cast(ucsId.openObject());
  if (pUcs.isNull() || pUcs->ownerId() != getUCSTableId())
    return eInvalidInput;
  setUCSORG(pUcs->origin());
  setUCSXDIR(pUcs->xAxis());
  setUCSYDIR(pUcs->yAxis());
  m_pImpl->m_currentUcs = ucsId;
  return eOk;
}

OdResult OdDbDatabase::setCurrentUCS(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis)
{
  setUCSORG(origin);
  setUCSXDIR(xAxis);
  setUCSYDIR(yAxis);
  // A system given by its values has no name, so the remembered record is forgotten.
  m_pImpl->m_currentUcs = OdDbObjectId();
  return eOk;
}

// Names the current UCS only while the header still agrees with the remembered record. If the
// record has its origin at (0,0,0) and UCSORG is then set to (5,0,0), the result is null; setting
// it back makes the name return, as the id itself is kept.
OdDbObjectId OdDbDatabase::getUCSNAME() const
{
  const OdDbObjectId id = m_pImpl->m_currentUcs;
  if (id.isNull() || id.isErased())
    return OdDbObjectId();
  OdDbUCSTableRecordPtr pUcs = OdDbUCSTableRecord::cast(id.openObject());
  if (pUcs.isNull() || !pUcs->origin().isEqualTo(getUCSORG()) || !pUcs->xAxis().isEqualTo(getUCSXDIR()) ||
      !pUcs->yAxis().isEqualTo(getUCSYDIR()))
    return OdDbObjectId();
  return id;
}

// Returns the existing record when the name is registered, so it can be called repeatedly. A new
// name is checked by setName before the record is added, and a bad one throws with the table
// unchanged.
OdDbObjectId OdDbDatabase::newRegApp(const OdString& regAppName)
{
  OdDbSymbolTable* pTable = dynamic_cast<OdDbSymbolTable*>(odDbObjectOf(getRegAppTableId()));
  if (!pTable)
    throw OdError(eNotInDatabase);
  OdDbObjectId id = pTable->findRecord(regAppName, false);
  if (!id.isNull())
    return id;
  OdDbSymbolTablePtr pOpen = getRegAppTableId().safeOpenObject(OdDb::kForWrite);
  OdDbRegAppTableRecordPtr pApp = OdDbRegAppTableRecord::createObject();
  OdResult res = pApp->setName(regAppName);
  if (res != eOk)
    throw OdError(res, L"Invalid application name: \"" + regAppName + L"\"");
  return pOpen->add(pApp);
}

// Takes one reference for each reactor. Null and a reactor already on the list are ignored, so
// adding twice still needs only one removeReactor.
void OdDbDatabase::addReactor(OdDbDatabaseReactor* pReactor) const
{
  if (!pReactor || m_pImpl->m_reactors.contains(pReactor))
    return;
  pReactor->addRef();
  m_pImpl->m_reactors.append(pReactor);
}

void OdDbDatabase::removeReactor(OdDbDatabaseReactor* pReactor) const
{
  // Released only if it was on the list, and only after it has left it, since the release may
  // destroy it.
  if (pReactor && m_pImpl->m_reactors.remove(pReactor))
    pReactor->release();
}

bool OdDbDatabase::isModified() const { return m_pImpl->m_modified; }
// A reserved handle is enough to make the drawing count as not empty, and initialize would refuse
// it as well.
bool OdDbDatabase::isEmpty() const { return m_pImpl->m_numStubs == 0; }

void OdDbDatabase::auditDatabase(OdDbAuditInfo* pAuditInfo) { odDbAuditEntities(this, pAuditInfo); }
OdFileDependencyManagerPtr OdDbDatabase::fileDependencyManager() const
{
  // Made at the first request and then shared by later callers. It may outlive the drawing, which
  // is why the implementation's destructor clears its database pointer.
  if (m_pImpl->m_pDependencies.isNull())
  {
    OdSmartPtr<OdFileDependencyManager> manager = OdRxObjectImpl<OdFileDependencyManager>::createObject();
    manager->setDatabase(const_cast<OdDbDatabase*>(this));
    m_pImpl->m_pDependencies = manager;
  }
  return OdFileDependencyManagerPtr(static_cast<OdFileDependencyManager*>(m_pImpl->m_pDependencies.get()));
}

// ---------------------------------------------------------------------------
// Content of a new drawing.
namespace
{
typedef OdDbObjectId (*OdDbStandardGetter)();

OdDbObjectId addTable(OdDbDatabase* pDb, OdDbObject* pTable) { return pDb->addOdDbObject(pTable); }

// The class is looked up by name at run time. The result is null when it is not registered, and
// buildDefaultContent then leaves out the objects of that class.
OdDbObjectPtr createByClass(const OdChar* className)
{
  OdRxClass* pClass = odrxGetClass(className);
  return pClass ? OdDbObject::cast(pClass->create()) : OdDbObjectPtr();
}

OdDbNamedObjectInitializer& namedInitializer()
{
  static OdDbNamedObjectInitializer s = nullptr;
  return s;
}
OdDbInitializeHook& initializeHook()
{
  static OdDbInitializeHook s = nullptr;
  return s;
}
}

void odDbSetNamedObjectInitializer(OdDbNamedObjectInitializer initializer) { namedInitializer() = initializer; }
void odDbSetInitializeHook(OdDbInitializeHook hook) { initializeHook() = hook; }

// Fills an empty drawing with its tables, standard records, dictionaries and header values. The
// order matters twice: later steps use ids stored by earlier ones, and handles come from the
// rising seed, so moving a step changes the handles of what follows.
void OdDbDatabaseImpl::buildDefaultContent(OdDb::MeasurementValue measurement)
{
  OdDbDatabase* pDb = m_pDb;
  m_measurement = measurement;
  m_header.setDefaults(measurement);
  m_dimVars.setDefaults(measurement);
  // The limits come after m_measurement and the header defaults, so that they are not overwritten
  // by those.
  setDefaultPaperLimits();

  m_blockTable = addTable(pDb, OdDbBlockTable::createObject());
  m_layerTable = addTable(pDb, OdDbLayerTable::createObject());
  m_textStyleTable = addTable(pDb, OdDbTextStyleTable::createObject());
  m_linetypeTable = addTable(pDb, OdDbLinetypeTable::createObject());
  m_viewTable = addTable(pDb, OdDbViewTable::createObject());
  m_ucsTable = addTable(pDb, OdDbUCSTable::createObject());
  m_viewportTable = addTable(pDb, OdDbViewportTable::createObject());
  m_regAppTable = addTable(pDb, OdDbRegAppTable::createObject());
  m_dimStyleTable = addTable(pDb, OdDbDimStyleTable::createObject());
  m_nod = pDb->addOdDbObject(OdDbDictionary::createObject());

  {
    OdDbSymbolTablePtr pTable = m_linetypeTable.safeOpenObject(OdDb::kForWrite);
    const OdChar* names[] = {ODDB_LINETYPE_BYBLOCK, ODDB_LINETYPE_BYLAYER, ODDB_LINETYPE_CONTINUOUS};
    OdDbObjectId* ids[] = {&m_ltByBlock, &m_ltByLayer, &m_ltContinuous};
    for (int i = 0; i < 3; ++i)
    {
      OdDbLinetypeTableRecordPtr pLt = OdDbLinetypeTableRecord::createObject();
      pLt->setName(names[i]);
      if (i == 2)
        pLt->setComments(L"Solid line");
      *ids[i] = pTable->add(pLt);
    }
  }
  {
    OdDbSymbolTablePtr pTable = m_regAppTable.safeOpenObject(OdDb::kForWrite);
    OdDbRegAppTableRecordPtr pApp = OdDbRegAppTableRecord::createObject();
    pApp->setName(L"ACAD");
    m_regAppAcad = pTable->add(pApp);
  }
  {
    OdDbSymbolTablePtr pTable = m_textStyleTable.safeOpenObject(OdDb::kForWrite);
    OdDbTextStyleTableRecordPtr pStyle = OdDbTextStyleTableRecord::createObject();
    pStyle->setName(ODDB_TEXTSTYLE_STANDARD);
    pStyle->setFileName(L"txt");
    pStyle->setPriorSize(measurement == OdDb::kMetric ? 2.5 : 0.2);
    m_textStyleStandard = pTable->add(pStyle);
  }
  // The dimension variables must name the text style before they are copied into the standard
  // dimension style below; set later, the style would keep a null text style.
  m_dimVars.txsty = m_textStyleStandard;
  {
    OdDbSymbolTablePtr pTable = m_dimStyleTable.safeOpenObject(OdDb::kForWrite);
    OdDbDimStyleTableRecordPtr pStyle = OdDbDimStyleTableRecord::createObject();
    pStyle->setName(ODDB_DIMSTYLE_STANDARD);
    pStyle->setDimVars(m_dimVars);
    m_dimStyleStandard = pTable->add(pStyle);
  }
  {
    OdDbSymbolTablePtr pTable = m_blockTable.safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr pModel = OdDbBlockTableRecord::createObject();
    pModel->setName(ODDB_MODEL_SPACE);
    m_modelSpace = pTable->add(pModel);
    OdDbBlockTableRecordPtr pPaper = OdDbBlockTableRecord::createObject();
    pPaper->setName(ODDB_PAPER_SPACE);
    m_paperSpace = pTable->add(pPaper);
  }
  {
    OdDbSymbolTablePtr pTable = m_viewportTable.safeOpenObject(OdDb::kForWrite);
    OdDbViewportTableRecordPtr pVport = OdDbViewportTableRecord::createObject();
    pVport->setName(ODDB_VIEWPORT_ACTIVE);
    pVport->setGridIncrements(measurement == OdDb::kMetric ? OdGePoint2d(10.0, 10.0) : OdGePoint2d(0.5, 0.5));
    pVport->setSnapIncrements(measurement == OdDb::kMetric ? OdGePoint2d(10.0, 10.0) : OdGePoint2d(0.5, 0.5));
    m_activeVport = pTable->add(pVport);
  }

  // The standard dictionaries.
  pDb->getGroupDictionaryId(true);
  OdDbObjectId layoutDict = pDb->getLayoutDictionaryId(true);
  OdDbObjectId materialDict = pDb->getMaterialDictionaryId(true);
  pDb->getPlotSettingsDictionaryId(true);
  OdDbObjectId plotStyleDict = pDb->getPlotStyleNameDictionaryId(true);
  pDb->getVisualStyleDictionaryId(true);

  {
    OdDbDictionaryWithDefaultPtr pDict = plotStyleDict.safeOpenObject(OdDb::kForWrite);
    OdDbObjectPtr pNormal = createByClass(L"OdDbPlaceHolder");
    if (!pNormal.isNull())
    {
      m_plotStyleNormal = pDict->setAt(L"Normal", pNormal);
      pDict->setDefaultId(m_plotStyleNormal);
    }
  }
  {
    OdDbDictionaryPtr pDict = materialDict.safeOpenObject(OdDb::kForWrite);
    const OdChar* names[] = {L"ByBlock", L"ByLayer", L"Global"};
    OdDbObjectId* ids[] = {&m_matByBlock, &m_matByLayer, &m_matGlobal};
    for (int i = 0; i < 3; ++i)
    {
      OdDbObjectPtr pMat = createByClass(L"OdDbMaterial");
      if (pMat.isNull())
        break;
      // The initializer sees the material before setAt puts it into the drawing, so at this point
      // it has no id yet.
      if (namedInitializer())
        namedInitializer()(pMat, names[i]);
      *ids[i] = pDict->setAt(names[i], pMat);
    }
  }
  {
    // Layer 0 comes this late because it refers to the continuous linetype, the Normal plot style
    // and the Global material, whose ids must exist first.
    OdDbSymbolTablePtr pTable = m_layerTable.safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(L"0");
    pLayer->setLinetypeObjectId(m_ltContinuous);
    pLayer->setPlotStyleName(m_plotStyleNormal);
    pLayer->setMaterialId(m_matGlobal);
    m_layerZero = pTable->add(pLayer);
  }
  {
    OdDbDictionaryPtr pDict = layoutDict.safeOpenObject(OdDb::kForWrite);
    const OdChar* names[] = {L"Model", L"Layout1"};
    // Same order as the names: Model goes with the model space block and index 0, Layout1 with the
    // paper space block and index 1.
    OdDbObjectId blocks[] = {m_modelSpace, m_paperSpace};
    for (int i = 0; i < 2; ++i)
    {
      OdDbObjectPtr pLayout = createByClass(L"OdDbLayout");
      if (pLayout.isNull())
        break;
      OdDbObjectId layoutId = pDict->setAt(names[i], pLayout);
      // Unlike a material, a layout is initialized after setAt, so it already has its id and its
      // place in the dictionary when it is given its block.
      if (g_layoutInitializer)
        g_layoutInitializer(pLayout, names[i], blocks[i], i);
      OdDbBlockTableRecordPtr pBlock = blocks[i].safeOpenObject(OdDb::kForWrite);
      // The way back from block to layout, which currentLayoutId relies on.
      pBlock->setLayoutId(layoutId);
    }
  }

  m_header.CLAYER = m_layerZero;
  m_header.CELTYPE = m_ltByLayer;
  m_header.TEXTSTYLE = m_textStyleStandard;
  m_header.DIMSTYLE = m_dimStyleStandard;
  m_header.CMATERIAL = m_matByLayer;
  // The hook runs last and finds a finished drawing. What it adds is still outside undo and does
  // not leave the drawing marked as modified, because initialize handles both around this call.
  if (initializeHook())
    initializeHook()(pDb);
}

void OdDbDatabase::initialize(OdDb::MeasurementValue measurement)
{
  if (m_pImpl->m_numStubs)
    throw OdError(eAlreadyInDb, L"the database has content already");
  // A counter and not a flag, so that a block set further out survives this one. It has to come
  // down on the failing path too, or undo would stay blocked for good.
  ++m_pImpl->m_undoBlocked;
  try
  {
    m_pImpl->buildDefaultContent(measurement);
  }
  catch (...)
  {
    --m_pImpl->m_undoBlocked;
    throw;
  }
  --m_pImpl->m_undoBlocked;
  // Each added object marked the drawing as modified; a new drawing should start out unmodified.
  m_pImpl->m_modified = false;
}

// The standard ids of a drawing that was read, found by their names.
void OdDbDatabaseImpl::resolveStandardIds()
{
  // Null when the table is missing or has no such record. The table ids must therefore be set
  // before this function runs, as must the named objects dictionary for the materials and plot
  // styles.
  auto record = [](const OdDbObjectId& tableId, const OdChar* name) {
    OdDbSymbolTable* pTable = dynamic_cast<OdDbSymbolTable*>(odDbObjectOf(tableId));
    return pTable ? pTable->findRecord(name, false) : OdDbObjectId();
  };
  m_modelSpace = record(m_blockTable, ODDB_MODEL_SPACE);
  m_paperSpace = record(m_blockTable, ODDB_PAPER_SPACE);
  m_layerZero = record(m_layerTable, L"0");
  m_ltByLayer = record(m_linetypeTable, ODDB_LINETYPE_BYLAYER);
  m_ltByBlock = record(m_linetypeTable, ODDB_LINETYPE_BYBLOCK);
  m_ltContinuous = record(m_linetypeTable, ODDB_LINETYPE_CONTINUOUS);
  m_regAppAcad = record(m_regAppTable, L"ACAD");
  m_textStyleStandard = record(m_textStyleTable, ODDB_TEXTSTYLE_STANDARD);
  m_dimStyleStandard = record(m_dimStyleTable, ODDB_DIMSTYLE_STANDARD);
  m_activeVport = record(m_viewportTable, ODDB_VIEWPORT_ACTIVE);
  // Asked for without creating, so that resolving the ids adds nothing to a drawing that was just
  // read.
  OdDbDictionary* pMaterials = dynamic_cast<OdDbDictionary*>(odDbObjectOf(m_pDb->getMaterialDictionaryId(false)));
  m_matByLayer = pMaterials ? pMaterials->findEntry(L"ByLayer") : OdDbObjectId();
  m_matByBlock = pMaterials ? pMaterials->findEntry(L"ByBlock") : OdDbObjectId();
  m_matGlobal = pMaterials ? pMaterials->findEntry(L"Global") : OdDbObjectId();
  OdDbDictionary* pStyles = dynamic_cast<OdDbDictionary*>(odDbObjectOf(m_pDb->getPlotStyleNameDictionaryId(false)));
  m_plotStyleNormal = pStyles ? pStyles->findEntry(L"Normal") : OdDbObjectId();
}

OdDbDatabasePtr odDbCreateDatabase(OdDbHostAppServices* pServices, OdDb::MeasurementValue measurement)
{
  odDbRootInitialize();
  OdDbDatabasePtr pDb = OdDbDatabase::createObject();
  // The services are set before the content is built, so that they can be asked for while
  // initialize runs.
  pDb->setAppServices(pServices);
  pDb->initialize(measurement);
  return pDb;
}

// Runs the work at once, or queues it while the drawing is loading. A caller cannot count on the
// work being done on return, so whatever it captures must live until the read is over. An empty
// function is ignored.
void OdDbDatabase::runWhenRead(std::function<void()> work)
{
  if (!work)
    return;
  if (isDatabaseLoading())
  {
    // Work may be queued from several reading threads, so the list is changed under its lock. Work
    // that runs at once is called without it.
    std::lock_guard<std::mutex> guard(m_pImpl->m_whenReadLock);
    m_pImpl->m_whenRead.push_back(std::move(work));
    return;
  }
  work();
}

bool OdDbDatabase::isDatabaseLoading() const
{
  return m_pImpl->m_loading;
}

// Makes ownerId the owner of an object that may or may not be in a drawing yet. A new one is added
// to pDb; one that has a database keeps its id and handle and only changes its owner, and pDb is
// not used. pObject must not be null.
OdDbObjectId odDbTakeObject(OdDbDatabase* pDb, OdDbObject* pObject, const OdDbObjectId& ownerId)
{
  if (!pObject->database())
    return pDb->addOdDbObject(pObject, ownerId);
  pObject->setOwnerId(ownerId);
  return pObject->objectId();
}
