/*
 * Keeps objects under string keys and lasting numeric ids, and holds the process-wide registry
 * with the class and service dictionaries inside it. A dictionary stores its entries in a vector
 * whose positions are the ids, with a map from the key to the id beside it; one lock per
 * dictionary covers both. Iterators walk a copy made under that lock, so callers may change the
 * dictionary while they iterate. The registry is installed and replaced through setSysRegistry,
 * and the two inner dictionaries are looked up through it on request. Clean-up gathers ids first
 * and removes the entries afterwards.
 */
#include "OdRxDictionary.h"

#include "OdRxClass.h"
#include "OdRxKernelInternal.h"
#include "OdRxObjectImpl.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <mutex>
#include <string>
#include <vector>

ODRX_NO_CONS_DEFINE_MEMBERS(OdRxDictionaryIterator, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdRxDictionary, OdRxObject)

namespace {

// The system registry and its class and service dictionaries: the run time
// marks the objects without reference counting that these hold.
bool isRunTimeDictionary(const OdRxDictionary* pDict);

struct Entry
{
  OdString key;
  OdRxObjectPtr object;  // null for a removed entry; ids are not reused
};

// Its copies hold references, so an object removed from the dictionary during the walk stays alive
// until the iterator goes, and later additions are not seen.
class DictionaryIteratorImpl : public OdRxDictionaryIterator
{
public:
  void init(std::vector<std::pair<OdUInt32, Entry>>&& items) { m_items = std::move(items); }

  OdString getKey() const override { return done() ? OdString() : m_items[m_pos].second.key; }
  OdUInt32 id() const override { return done() ? OdRxDictionary::kNoId : m_items[m_pos].first; }
  OdRxObjectPtr object() const override
  {
    return done() ? OdRxObjectPtr() : m_items[m_pos].second.object;
  }
  bool done() const override { return m_pos >= m_items.size(); }
  // Gives whether there is a current entry after the step; past the end it stays put, so further
  // calls are harmless.
  bool next() override
  {
    if (!done())
      ++m_pos;
    return !done();
  }

private:
  std::vector<std::pair<OdUInt32, Entry>> m_items;
  size_t m_pos = 0;
};

// Holds to three rules under m_mutex: a live entry's key, in index form, maps to its position; a
// null object marks a removed entry; and m_count is the number of live entries.
class DictionaryImpl : public OdRxDictionary
{
public:
  // For an empty dictionary only: keys already indexed under the other rule might no longer be
  // found.
  void setCaseSensitive(bool caseSensitive) { m_caseSensitive = caseSensitive; }

  OdRxObjectPtr getAt(const OdString& key) const override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    OdUInt32 id = findId(key);
    // The reference is taken while the lock is held, so a removal on another thread cannot destroy
    // the object before the caller has it.
    return id == kNoId ? OdRxObjectPtr() : m_entries[id].object;
  }
  OdRxObjectPtr getAt(OdUInt32 id) const override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return validId(id) ? m_entries[id].object : OdRxObjectPtr();
  }
  OdRxObjectPtr putAt(const OdString& key, OdRxObject* pObject, OdUInt32* pRetId) override
  {
    if (!pObject)
      throw OdError(eNullPtr);
    OdRxObjectPtr pPrevious;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      OdUInt32 id = findId(key);
      if (id == kNoId)
      {
        // The next id is the vector's size, holes included. After three entries and the removal of
        // id 1, a new key gets id 3, not 1.
        id = static_cast<OdUInt32>(m_entries.size());
        m_entries.push_back(Entry{key, OdRxObjectPtr(pObject)});
        m_index[indexKey(key)] = id;
        ++m_count;
      }
      else
      {
        // Holds the old object across the assignment. If its last reference went here, its
        // destructor would run under the lock and could not call this dictionary without deadlock.
        // The entry keeps its id and the spelling of its first key.
        pPrevious = m_entries[id].object;
        m_entries[id].object = pObject;
      }
      if (pRetId)
        *pRetId = id;
    }
    if (isRunTimeDictionary(this))
      OdRxInternal::noteHeld(pObject);
    return pPrevious;
  }
  OdRxObjectPtr putAt(OdUInt32 id, OdRxObject* pObject) override
  {
    if (!pObject)
      throw OdError(eNullPtr);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces live entries only; the id of a removed entry cannot be brought back, because its
    // key is gone.
    if (!validId(id))
      throw OdError_InvalidIndex();
    OdRxObjectPtr pPrevious = m_entries[id].object;
    m_entries[id].object = pObject;
    if (isRunTimeDictionary(this))
      OdRxInternal::noteHeld(pObject);
    return pPrevious;
  }
  bool resetKey(OdUInt32 id, const OdString& newKey) override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!validId(id))
      return false;
    // With "a" at id 0 and "b" at id 1, renaming 0 to "b" is refused. Where case is ignored,
    // renaming 0 to "A" finds id 0 itself and only the spelling changes.
    OdUInt32 other = findId(newKey);
    if (other == id)
    {
      m_entries[id].key = newKey;  // same key, maybe another letter case
      return true;
    }
    if (other != kNoId)
      return false;
    // Must come before the key is overwritten, since the old index key is worked out from it.
    m_index.erase(indexKey(m_entries[id].key));
    m_entries[id].key = newKey;
    m_index[indexKey(newKey)] = id;
    return true;
  }
  OdRxObjectPtr remove(const OdString& key) override
  {
    OdRxObjectPtr pPrevious;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      OdUInt32 id = findId(key);
      if (id != kNoId)
        pPrevious = removeId(id);
    }
    return pPrevious;
  }
  OdRxObjectPtr remove(OdUInt32 id) override
  {
    OdRxObjectPtr pPrevious;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (validId(id))
        pPrevious = removeId(id);
    }
    return pPrevious;
  }
  bool has(const OdString& key) const override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return findId(key) != kNoId;
  }
  bool has(OdUInt32 id) const override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return validId(id);
  }
  OdUInt32 idAt(const OdString& key) const override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return findId(key);
  }
  OdString keyAt(OdUInt32 id) const override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return validId(id) ? m_entries[id].key : OdString();
  }
  OdUInt32 numEntries() const override
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
  }
  OdRxDictionaryIteratorPtr newIterator(OdRx::DictIterType type) override
  {
    std::vector<std::pair<OdUInt32, Entry>> items;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      items.reserve(m_count);
      // Ids grow in the order of first insertion and are not reused, so walking them upwards gives
      // that order without sorting.
      for (OdUInt32 id = 0; id < m_entries.size(); ++id)
      {
        if (!m_entries[id].object.isNull())
          items.emplace_back(id, m_entries[id]);
      }
    }
    if (type == OdRx::kDictReversed)
      std::reverse(items.begin(), items.end());
    else if (type == OdRx::kDictSorted)
    {
      // Sorts the copy by index key, after the lock is released. "B" comes before "a" in a
      // case-sensitive dictionary (66 before 97), but after it where case is ignored.
      std::stable_sort(items.begin(), items.end(), [this](const auto& a, const auto& b) {
        return indexKey(a.second.key) < indexKey(b.second.key);
      });
    }
    OdSmartPtr<DictionaryIteratorImpl> pIt = OdRxObjectImpl<DictionaryIteratorImpl>::createObject();
    pIt->init(std::move(items));
    return OdRxDictionaryIteratorPtr(pIt);
  }
  bool isCaseSensitive() const override { return m_caseSensitive; }

private:
  std::wstring indexKey(const OdString& key) const
  {
    std::wstring k = key.toStdWString();
    if (!m_caseSensitive)
    {
      for (wchar_t& c : k)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    }
    return k;
  }
  // The caller holds m_mutex, as for validId and removeId; the mutex is not recursive, so these
  // helpers must not lock it again.
  OdUInt32 findId(const OdString& key) const
  {
    auto it = m_index.find(indexKey(key));
    return it == m_index.end() ? kNoId : it->second;
  }
  bool validId(OdUInt32 id) const { return id < m_entries.size() && !m_entries[id].object.isNull(); }
  OdRxObjectPtr removeId(OdUInt32 id)
  {
    m_index.erase(indexKey(m_entries[id].key));
    OdRxObjectPtr pPrevious = m_entries[id].object;
    // The emptied entry stays in the vector, as erasing it would shift the ids of all later ones.
    m_entries[id].object = nullptr;
    m_entries[id].key = OdString();
    --m_count;
    return pPrevious;
  }

  bool m_caseSensitive = true;
  mutable std::mutex m_mutex;
  std::vector<Entry> m_entries;
  std::map<std::wstring, OdUInt32> m_index;
  OdUInt32 m_count = 0;
};

// A plain pointer: the registry outlives the statics of the process unless
// odrxUninitialize takes it down (what it holds may be gone by then).
OdRxDictionary* g_pSysRegistry = nullptr;
// Kept as plain pointers for comparison only. putAt asks isRunTimeDictionary while it may hold its
// own lock, and a lookup through the registry there would lock the same mutex twice when the
// dictionary is the registry.
const OdRxDictionary* g_pClassDictionary = nullptr;
const OdRxDictionary* g_pServiceDictionary = nullptr;

bool isRunTimeDictionary(const OdRxDictionary* pDict)
{
  return pDict && (pDict == g_pSysRegistry || pDict == g_pClassDictionary || pDict == g_pServiceDictionary);
}

// Removes the entries holding pObject from a dictionary and the dictionaries inside it.
void dropFrom(OdRxDictionary* pDict, const OdRxUncountedMark* pObject, int depth,
              std::vector<OdRxObjectPtr>& released)
{
  // An entry that holds pObject is removed whole and not searched further. The ids stay good until
  // the removal below, whatever else is removed.
  std::vector<OdUInt32> ids;
  std::vector<OdRxDictionaryPtr> inner;
  for (OdRxDictionaryIteratorPtr it = pDict->newIterator(OdRx::kDictCollated); !it->done(); it->next())
  {
    OdRxObjectPtr pEntry = it->object();
    if (OdRxInternal::isHolding(pEntry.get(), pObject))
      ids.push_back(it->id());
    else if (depth < 4)
    {
      // Calls run from depth 0 to depth 4 and go no deeper, which also ends the walk if a
      // dictionary contains itself.
      if (OdRxDictionary* pInner = dynamic_cast<OdRxDictionary*>(pEntry.get()))
        inner.push_back(pInner);
    }
  }
  for (OdUInt32 id : ids)
    released.push_back(pDict->remove(id));
  for (const OdRxDictionaryPtr& pInner : inner)
    dropFrom(pInner.get(), pObject, depth + 1, released);
}

} // namespace

OdRxDictionaryPtr odrxCreateRxDictionary(bool caseSensitive)
{
  OdSmartPtr<DictionaryImpl> pDict = OdRxObjectImpl<DictionaryImpl>::createObject();
  pDict->setCaseSensitive(caseSensitive);
  return OdRxDictionaryPtr(pDict);
}

OdRxDictionaryPtr odrxSysRegistry() { return OdRxDictionaryPtr(g_pSysRegistry); }

OdRxDictionaryPtr odrxClassDictionary()
{
  if (!g_pSysRegistry)
    return OdRxDictionaryPtr();
  // The temporary from getAt lives to the end of the statement, so the object is still held when
  // the new pointer adds its own reference.
  return OdRxDictionaryPtr(static_cast<OdRxDictionary*>(g_pSysRegistry->getAt(ODRX_CLASS_DICTIONARY).get()));
}

OdRxDictionaryPtr odrxServiceDictionary()
{
  if (!g_pSysRegistry)
    return OdRxDictionaryPtr();
  return OdRxDictionaryPtr(static_cast<OdRxDictionary*>(g_pSysRegistry->getAt(ODRX_SERVICE_DICTIONARY).get()));
}

namespace OdRxInternal {
void setSysRegistry(OdRxObject* pRegistry)
{
  // The old registry is released last. Installing the same one again therefore never takes its
  // count to zero, and code run by the release already sees the new state.
  OdRxDictionary* pOld = g_pSysRegistry;
  g_pSysRegistry = static_cast<OdRxDictionary*>(pRegistry);
  g_pClassDictionary = g_pServiceDictionary = nullptr;
  if (g_pSysRegistry)
  {
    g_pSysRegistry->addRef();
    // Looked up once, so the class and service dictionaries must be in the registry before it is
    // installed, or isRunTimeDictionary will not know them.
    g_pClassDictionary = dynamic_cast<OdRxDictionary*>(g_pSysRegistry->getAt(ODRX_CLASS_DICTIONARY).get());
    g_pServiceDictionary = dynamic_cast<OdRxDictionary*>(g_pSysRegistry->getAt(ODRX_SERVICE_DICTIONARY).get());
  }
  if (pOld)
    pOld->release();
}

void dropFromRegistry(const OdRxUncountedMark* pObject)
{
  if (!g_pSysRegistry || !pObject)
    return;
  // Keeps the removed objects until the whole walk is over, so their destructors run when no
  // dictionary is locked by it.
  std::vector<OdRxObjectPtr> released;
  dropFrom(g_pSysRegistry, pObject, 0, released);
}

void releaseSysRegistry()
{
  // Keeps the registry alive past setSysRegistry(nullptr) below. The class dictionary, left in it,
  // goes with the registry's last reference, when odrxClassDictionary() already gives null.
  OdRxDictionaryPtr pRegistry(g_pSysRegistry);
  if (pRegistry.isNull())
    return;
  // Services and the other entries first, latest first: they may still use classes.
  std::vector<OdUInt32> ids;
  OdUInt32 classesId = pRegistry->idAt(ODRX_CLASS_DICTIONARY);
  for (OdRxDictionaryIteratorPtr it = pRegistry->newIterator(OdRx::kDictCollated); !it->done(); it->next())
  {
    if (it->id() != classesId)
      ids.push_back(it->id());
  }
  // The returned pointer is dropped at the end of each statement, so one object is let go before
  // the next is removed. Entries with ids 0, 1 and 2, where 0 is the class dictionary, go in the
  // order 2, 1.
  for (auto it = ids.rbegin(); it != ids.rend(); ++it)
    pRegistry->remove(*it);
  setSysRegistry(nullptr);
}
}
