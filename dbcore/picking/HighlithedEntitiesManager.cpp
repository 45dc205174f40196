/*
 * Keeps a list of highlighted pick paths and switches their highlight on and off through the
 * graphics model. An append records the caller's pointer as key, copies the path, highlights the
 * copy and puts the entity into the console's working selection; a remove looks the key up and
 * works from the copy alone. Highlighting first tries the model used last and otherwise walks the
 * path for one. The node, copy and id lists grow and shrink together, and the first two share
 * their indices.
 */
#include "HighlithedEntitiesManager.h"

#include "kvnServices.h"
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
  IkvnServices* app = IkvnServices::instance();
  object = app ? app->findService(QString::fromLatin1(T::serviceId())) : nullptr;
  return object ? qobject_cast<T*>(object.data()) : nullptr;
}

} // namespace

void HighlithedEntitiesManager::KeySet::grow()
{
  // The size starts at 16 and doubles, so it stays a power of two, as the slot mask requires. Keys
  // must be inserted anew because their home slot depends on the mask. With 16 slots the ninth key
  // triggers this, since 9 * 2 exceeds 16; the new table is large enough that these inserts do not
  // grow it again.
  std::vector<const void*> old(std::max<size_t>(16, m_slots.size() * 2), nullptr);
  old.swap(m_slots);
  m_size = 0;
  for (const void* kept : old)
    if (kept)
      insert(kept);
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
    // A key stays when its home lies after the hole and up to its own slot, counted round the end
    // of the table. With 16 slots, hole 14 and a key in slot 1, home 15 stays, but home 14 moves
    // into the hole, because a search from 14 would stop there.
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
  // The slots are emptied but kept, so the next paths need no new table.
  std::fill(m_slots.begin(), m_slots.end(), nullptr);
  m_size = 0;
}

HighlithedEntitiesManager::HighlithedEntitiesManager(OdGsView* pView) : m_pView(pView)
{
  m_pConsole = serviceOf<IkvnConsole>(m_consoleObject);
  m_pViews = serviceOf<IkvnViewSystem>(m_viewsObject);
  // The console's own highlighting is off for as long as this list lives; the destructor turns it
  // on again.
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
  // A chunk is added when the existing ones are full: node 256 becomes the first of the second
  // chunk. After a shrink the count is lower, and old nodes are overwritten by set.
  if (m_used == m_chunks.size() * kChunk)
    m_chunks.emplace_back(new KeptNode[kChunk]);
  KeptNode* pNode = &m_chunks[m_used / kChunk][m_used % kChunk];
  ++m_used;
  pNode->set(id, marker);
  return pNode;
}

const HighlithedEntitiesManager::KeptNode* HighlithedEntitiesManager::keepUpper(const OdGiPathNode& path)
{
  KeptNode* pHead = nullptr;
  KeptNode* pPrevious = nullptr;
  for (const OdGiPathNode* p = &path; p; p = p->parent())
  {
    KeptNode* pNode = m_pool.add(p->persistentDrawableId(), p->selectionMarker());
    // A node is made before its parent is known, so the link is set one step later. The last node
    // keeps the null parent that set gave it.
    if (pPrevious)
      pPrevious->setParent(pNode);
    else
      pHead = pNode;
    pPrevious = pNode;
  }
  return pHead;
}

inline void HighlithedEntitiesManager::addToWorkingSet(const OdDbObjectId& id, OdDbDatabase* pDb)
{
  IkvnConsole* pConsole = console();
  if (pConsole && pDb && pConsole->currentDatabase() == pDb)
  {
    OdDbSelectionSetPtr pSet = pConsole->workingSelectionSet(pDb);
    if (!pSet.isNull() && !pSet->isMember(id))
      pSet->append(id);
  }
}

inline void HighlithedEntitiesManager::refreshView(OdDbDatabase* pDb)
{
  IkvnViewSystem* pViews = viewSystem();
  IkvnView* pDocView = pViews && pDb ? pViews->viewOfDatabase(pDb, 0, 0, false) : nullptr;
  if (pDocView)
    pDocView->refresh(true);
  else if (m_pView)
    m_pView->invalidate();
}

inline bool HighlithedEntitiesManager::highlightInLastModel(const KeptNode& path, bool on)
{
  OdGsCache* pCache = nullptr;
  OdUInt32 slot = 0;
  const OdDbObjectId id(path.persistentDrawableId());
  // The order matters: the count of destroyed models is compared before m_pLastModel is used,
  // since after a destruction that pointer may dangle. A path with a parent always goes the long
  // way.
  if (path.parent() || !m_pLastModel || odDbReadableEntity(id, pCache) != OdDbReadable::kEntity || !pCache ||
      m_modelsDestroyed != odgsModelsDestroyed() || !m_pLastModel->cacheSlot(pCache, slot))
    return false;
  OdDbDatabase* pDb = console() || viewSystem() ? id.database() : nullptr;
  if (on)
    addToWorkingSet(id, pDb);
  m_pLastModel->highlightSlot(slot, on);
  refreshView(pDb);
  return true;
}

inline void HighlithedEntitiesManager::highlight(const KeptNode& path, bool on)
{
  if (!highlightInLastModel(path, on))
    highlightThroughNodes(path, on);
}

bool HighlithedEntitiesManager::append(const OdGiPathNode* pNode)
{
  if (!pNode)
    return false;
  const OdDbObjectId id(pNode->persistentDrawableId());
  if (id.isNull() || !id.isValid())
    return false;
  // The key goes in first, which also rejects duplicates. If copying or highlighting throws, the
  // handler takes the key and the new pool nodes out again, so the path can be appended later.
  if (!m_keys.insert(pNode))
    return false;
  const size_t pooled = m_pool.size();
  try
  {
    KeptNode copy(id, pNode->selectionMarker());
    if (const OdGiPathNode* pParent = pNode->parent())
      copy.setParent(keepUpper(*pParent));
    highlight(copy, true);
    m_copies.push_back(copy);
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
  // Copied by value, because the highlight needs it and the vector element is erased below.
  const KeptNode copy = m_copies[index];
  const OdDbObjectId id(copy.persistentDrawableId());
  if (id.isNull())
    return false;
  // The open only tests that the object can be written and is an entity; it is closed again before
  // the highlight changes. A failure up to here leaves the list as it was.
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
  // Two paths may end in the same entity, so one occurrence of the id goes and others remain.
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
  // The copies point into the pool, so they are dropped before its nodes are given up for reuse.
  m_pool.shrink(0);
  m_ids.clear();
}

void HighlithedEntitiesManager::highlightThroughNodes(const KeptNode& path, bool on)
{
  OdGsModel* pModel = nullptr;
  OdGsCache* pTopCache = nullptr;  // the top object's, where the model was found there
  for (const KeptNode* pNode = &path; pNode && !pModel; pNode = pNode->parent())
  {
    // What an open for read would give (nothing for a null, invalid or erased
    // id), told by the stub, which also keeps the entity's graphics node.
    OdGsCache* pCache = nullptr;
    const OdDbReadable readable = odDbReadableEntity(OdDbObjectId(pNode->persistentDrawableId()), pCache);
    if (readable == OdDbReadable::kNothing)
      return;
    if (readable == OdDbReadable::kNoEntity)
      throw OdError(eNotThatKindOfClass);
    // An entity without a graphics node passes the search on to its parent, for instance from a
    // line in a block to the block's insert.
    if (!pCache)
      continue;
    pModel = pCache->model();
    if (!pNode->parent())
      pTopCache = pCache;
  }
  if (!pModel)
    return;
  // Model and count are stored together; highlightInLastModel trusts the pointer only while the
  // count is unchanged.
  m_pLastModel = pModel;
  m_modelsDestroyed = odgsModelsDestroyed();

  const OdDbObjectId id(path.persistentDrawableId());
  OdDbDatabase* pDb = console() || viewSystem() ? id.database() : nullptr;
  if (on)
    addToWorkingSet(id, pDb);
  // The highlight is a flag of the path's top node: nothing is drawn again
  // but the view.
  if (!pTopCache || !pTopCache->highlightTop(path, on))
    pModel->highlight(path, on);
  refreshView(pDb);
}
