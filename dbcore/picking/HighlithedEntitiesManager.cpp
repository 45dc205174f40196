#include "HighlithedEntitiesManager.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include "OdDbEntity.h"
#include "OdError.h"
#include "OdGs.h"
#include "OdGsModel.h"

#include <algorithm>
#include <cstdint>

namespace {

// The service object of T's id and T itself, or null.
template <class T>
T* serviceOf(QPointer<QObject>& object)
{
  IkvnApplication* app = IkvnApplication::instance();
  object = app ? app->findService(QString::fromLatin1(T::serviceId())) : nullptr;
  return object ? qobject_cast<T*>(object.data()) : nullptr;
}

// Multiplicative hashing, the product's high half taken first: the low bits
// of aligned pointers are alike, and only high bits of the product see every
// bit of the pointer.
size_t homeSlot(const void* key, size_t mask)
{
  const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
  return size_t((h >> 32) | (h << 32)) & mask;
}

} // namespace

size_t HighlithedEntitiesManager::KeySet::slotOf(const void* key) const
{
  const size_t mask = m_slots.size() - 1;
  size_t i = homeSlot(key, mask);
  while (m_slots[i] && m_slots[i] != key)
    i = (i + 1) & mask;
  return i;
}

bool HighlithedEntitiesManager::KeySet::contains(const void* key) const
{
  return m_size && m_slots[slotOf(key)] == key;
}

bool HighlithedEntitiesManager::KeySet::insert(const void* key)
{
  if ((m_size + 1) * 2 > m_slots.size())
  {
    std::vector<const void*> old(std::max<size_t>(16, m_slots.size() * 2), nullptr);
    old.swap(m_slots);
    m_size = 0;
    for (const void* kept : old)
      if (kept)
        insert(kept);
  }
  const size_t i = slotOf(key);
  if (m_slots[i])
    return false;
  m_slots[i] = key;
  ++m_size;
  return true;
}

void HighlithedEntitiesManager::KeySet::erase(const void* key)
{
  if (!m_size)
    return;
  size_t i = slotOf(key);
  if (m_slots[i] != key)
    return;
  m_slots[i] = nullptr;
  --m_size;
  // Moves back the keys of the run after the hole that would no longer be found.
  const size_t mask = m_slots.size() - 1;
  for (size_t j = (i + 1) & mask; m_slots[j]; j = (j + 1) & mask)
  {
    const size_t home = homeSlot(m_slots[j], mask);
    const bool stays = i < j ? (home > i && home <= j) : (home > i || home <= j);
    if (stays)
      continue;
    m_slots[i] = m_slots[j];
    m_slots[j] = nullptr;
    i = j;
  }
}

void HighlithedEntitiesManager::KeySet::clear()
{
  std::fill(m_slots.begin(), m_slots.end(), nullptr);
  m_size = 0;
}

HighlithedEntitiesManager::HighlithedEntitiesManager(OdGsView* pView) : m_pView(pView)
{
  m_pConsole = serviceOf<IkvnConsole>(m_consoleObject);
  m_pViews = serviceOf<IkvnViewSystem>(m_viewsObject);
  if (IkvnConsole* pConsole = console())
    pConsole->setHighlightEnabled(false);
}

HighlithedEntitiesManager::~HighlithedEntitiesManager()
{
  clear();
  if (IkvnConsole* pConsole = console())
    pConsole->setHighlightEnabled(true);
}

HighlithedEntitiesManager::KeptNode* HighlithedEntitiesManager::KeptPool::add(OdDbStub* id, OdGsMarker marker)
{
  if (m_used == m_chunks.size() * kChunk)
    m_chunks.emplace_back(new KeptNode[kChunk]);
  KeptNode* pNode = &m_chunks[m_used / kChunk][m_used % kChunk];
  ++m_used;
  pNode->set(id, marker);
  return pNode;
}

const HighlithedEntitiesManager::KeptNode* HighlithedEntitiesManager::keep(const OdGiPathNode& path)
{
  KeptNode* pHead = nullptr;
  KeptNode* pPrevious = nullptr;
  for (const OdGiPathNode* p = &path; p; p = p->parent())
  {
    KeptNode* pNode = m_pool.add(p->persistentDrawableId(), p->selectionMarker());
    if (pPrevious)
      pPrevious->setParent(pNode);
    else
      pHead = pNode;
    pPrevious = pNode;
  }
  return pHead;
}

bool HighlithedEntitiesManager::append(const OdGiPathNode* pNode)
{
  if (!pNode)
    return false;
  const OdDbObjectId id(pNode->persistentDrawableId());
  if (id.isNull() || !id.isValid())
    return false;
  if (!m_keys.insert(pNode))
    return false;
  const size_t pooled = m_pool.size();
  try
  {
    const KeptNode* pCopy = keep(*pNode);
    highlight(*pCopy, true);
    m_copies.push_back(pCopy);
  }
  catch (...)
  {
    m_pool.shrink(pooled);
    m_keys.erase(pNode);
    throw;
  }
  m_nodes.push_back(pNode);
  m_ids.push_back(id);
  return true;
}

bool HighlithedEntitiesManager::remove(const OdGiPathNode* pNode)
{
  if (!pNode)
    return false;
  if (!m_keys.contains(pNode))
    return false;
  const auto found = std::find(m_nodes.begin(), m_nodes.end(), pNode);
  const size_t index = size_t(found - m_nodes.begin());
  const KeptNode& copy = *m_copies[index];
  const OdDbObjectId id(copy.persistentDrawableId());
  if (id.isNull())
    return false;
  OdDbObjectPtr pObject = id.openObject(OdDb::kForWrite);
  if (pObject.isNull())
    return false;
  if (!pObject->isKindOf(OdDbEntity::desc()))
    throw OdError(eNotThatKindOfClass);
  pObject.release();
  highlight(copy, false);
  m_nodes.erase(found);
  m_keys.erase(pNode);
  m_copies.erase(m_copies.begin() + std::ptrdiff_t(index));
  const auto idAt = std::find(m_ids.begin(), m_ids.end(), id);
  if (idAt != m_ids.end())
    m_ids.erase(idAt);
  return true;
}

void HighlithedEntitiesManager::clear()
{
  m_nodes.clear();
  m_keys.clear();
  m_copies.clear();
  m_pool.shrink(0);
  m_ids.clear();
}

void HighlithedEntitiesManager::highlight(const KeptNode& path, bool on)
{
  OdGsModel* pModel = nullptr;
  OdGsCache* pTopCache = nullptr;  // the top object's, where the model was found there
  for (const KeptNode* pNode = &path; pNode && !pModel; pNode = pNode->parent())
  {
    // The object an open for read would give (none for a null, invalid or
    // erased id), asked only for its class and graphics node, which need no open.
    const OdDbObject* pObject = odDbReadableObject(OdDbObjectId(pNode->persistentDrawableId()));
    if (!pObject)
      return;
    // The cache is read first, so that its model is on its way while the class is checked.
    OdGsCache* pCache = pObject->gsNode();
    __builtin_prefetch(pCache);
    const OdRxClass* pClass = pObject->isA();
    if (pClass != m_pEntityClass)
    {
      if (!pObject->isKindOf(OdDbEntity::desc()))
        throw OdError(eNotThatKindOfClass);
      m_pEntityClass = pClass;
    }
    if (pCache)
    {
      pModel = pCache->model();
      if (!pNode->parent())
        pTopCache = pCache;
    }
  }
  if (!pModel)
    return;

  const OdDbObjectId id(path.persistentDrawableId());
  IkvnConsole* pConsole = console();
  IkvnViewSystem* pViews = viewSystem();
  OdDbDatabase* pDb = pConsole || pViews ? id.database() : nullptr;
  if (on && pConsole && pDb && pConsole->currentDatabase() == pDb)
  {
    OdDbSelectionSetPtr pSet = pConsole->workingSelectionSet(pDb);
    if (!pSet.isNull() && !pSet->isMember(id))
      pSet->append(id);
  }
  // The highlight is a flag of the path's top node: nothing is drawn again
  // but the view.
  if (!pTopCache || !pTopCache->highlightTop(path, on))
    pModel->highlight(path, on);
  IkvnView* pDocView = pViews && pDb ? pViews->viewOfDatabase(pDb, 0, 0, false) : nullptr;
  if (pDocView)
    pDocView->refresh(true);
  else if (m_pView)
    m_pView->invalidate();
}
