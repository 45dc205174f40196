/*
 * Measures each entity's extents once and answers later queries from memory, fills that memory for
 * a whole drawing in steps, and works out how finely to sample a curve. The cache holds one map
 * per drawing, created on first use together with a reactor on the drawing. A change or erase only
 * removes the entity's entry, and the next query measures it anew. The shortcut to the last map
 * used has to be cleared before a map is erased.
 */
#include "kvnGeometryServices.h"

#include "kvnBlockWalk.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbObjectIterator.h"
#include "OdDbSymbolTable.h"
#include "OdDbXRefMan.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Minimum above maximum on purpose: isValid rejects such a box, which is how an entity without
// extents is marked.
OdGeExtents3d emptyExtents()
{
  return OdGeExtents3d(OdGePoint3d(1e20, 1e20, 1e20), OdGePoint3d(-1e20, -1e20, -1e20));
}

bool isValid(const OdGeExtents3d& e)
{
  // Equal corners pass, so a point or a flat entity counts as having extents.
  return e.maxPoint().x >= e.minPoint().x && e.minPoint().y <= e.maxPoint().y && e.minPoint().z <= e.maxPoint().z;
}

} // namespace

class kvnExtentsCache::Reactor : public OdDbDatabaseReactor
{
public:
  explicit Reactor(kvnExtentsCache* cache) : m_cache(cache) {}
  void objectModified(const OdDbDatabase* pDb, const OdDbObject* pObject) override { forget(pDb, pObject); }
  void objectErased(const OdDbDatabase* pDb, const OdDbObject* pObject, bool) override { forget(pDb, pObject); }
  void goodbye(const OdDbDatabase* pDb) override
  {
    // The shortcut goes first: a new drawing at the same address would otherwise be given a
    // pointer to the erased map.
    m_cache->forgetLast();
    m_cache->m_maps.erase(pDb);
    m_cache->m_fills.erase(pDb);
  }
  // Reference counting does nothing here, as the cache owns the reactor through a unique_ptr.
  void addRef() override {}
  void release() override {}

private:
  void forget(const OdDbDatabase* pDb, const OdDbObject* pObject)
  {
    auto map = m_cache->m_maps.find(pDb);
    if (map != m_cache->m_maps.end() && pObject)
      map->second.remove(pObject->objectId().operator OdDbStub*());
  }
  kvnExtentsCache* m_cache;
};

const kvnExtentsMap::Entry& kvnExtentsMap::insert(const void* key, const OdGeExtents3d& extents)
{
  // Doubles from 16, so the size stays a power of two, as the masks need: the ninth entry (18 >
  // 16) brings 32 slots. Free slots always remain, and these end the probing in slotOf.
  if ((m_size + 1) * 2 > m_index.size())
    rebuildIndex(std::max<std::size_t>(16, m_index.size() * 2));
  if (m_size == m_blocks.size() * kBlock)
    m_blocks.emplace_back(new Entry[kBlock]);
  Entry& entry = at(m_size++);
  entry.key = key;
  entry.valid = isValid(extents);
  if (entry.valid)
    entry.box.set(extents.minPoint(), extents.maxPoint());
  const OdUInt64 hash = hashOf(key);
  m_index[slotOf(key, hash)] = Slot{static_cast<OdUInt32>(hash >> 32), static_cast<OdUInt32>(m_size)};
  return entry;
}

bool kvnExtentsMap::remove(const void* key)
{
  // Has to come before the mask is worked out, since the index has no slots until the first
  // insert.
  if (m_size == 0)
    return false;
  const OdUInt32 mask = static_cast<OdUInt32>(m_index.size() - 1);
  OdUInt32 gap = slotOf(key, hashOf(key));
  const OdUInt32 position = m_index[gap].position;
  if (position == 0)
    return false;
  // The last entry fills the removed one's place.
  if (position != m_size)
  {
    const Entry& last = at(m_size - 1);
    // The last entry's slot is looked up while that entry is still in its place, because slotOf
    // compares keys through the position. With 5 entries, removing position 2 makes that slot say
    // 2, and entry 5 is then copied there.
    m_index[slotOf(last.key, hashOf(last.key))].position = position;
    at(position - 1) = last;
  }
  // m_next may now point past the end or at another entry; find checks both the range and the key
  // before it uses it.
  --m_size;
  // Later slots of the run move back over the gap when their home allows it.
  m_index[gap].position = 0;
  // Probing stops at a free slot, so a gap left inside a run would hide the entries behind it.
  // With the gap at 3, the slot at 4 moves back if its home is 3 (1 >= 1) but stays if its home is
  // 4 (0 < 1). The mask makes the distances right across the end of the index.
  for (OdUInt32 i = (gap + 1) & mask; m_index[i].position != 0; i = (i + 1) & mask)
  {
    const OdUInt32 home = m_index[i].tag & mask;
    if (((i - home) & mask) >= ((i - gap) & mask))
    {
      m_index[gap] = m_index[i];
      m_index[i].position = 0;
      gap = i;
    }
  }
  return true;
}

void kvnExtentsMap::rebuildIndex(std::size_t capacity)
{
  m_index.assign(capacity, Slot{0, 0});
  for (std::size_t k = 0; k < m_size; ++k)
  {
    const void* key = at(k).key;
    const OdUInt64 hash = hashOf(key);
    m_index[slotOf(key, hash)] = Slot{static_cast<OdUInt32>(hash >> 32), static_cast<OdUInt32>(k + 1)};
  }
}

kvnExtentsCache::kvnExtentsCache() : m_reactor(std::make_unique<Reactor>(this)) {}

kvnExtentsCache::~kvnExtentsCache()
{
  // Drawings that have closed are no longer in m_maps, as goodbye erased them, so the reactor is
  // removed from open ones only.
  for (auto& map : m_maps)
    map.first->removeReactor(m_reactor.get());
}

bool kvnExtentsCache::extents(const OdDbObject* pObject, const OdGeMatrix3d& xform, OdGeBoundBlock3d& box)
{
  // Most queries are in the drawing's own coordinates: no transform to apply.
  const bool identity =
    &xform == &OdGeMatrix3d::kIdentity || std::memcmp(&xform, &OdGeMatrix3d::kIdentity, sizeof(OdGeMatrix3d)) == 0;
  if (!pObject || (!identity && xform.scale() < 1e-10))
    return false;
  const OdDbDatabase* pDb = pObject->database();
  if (!pDb)
    return false;
  kvnExtentsMap* map = mapOf(pDb);
  const void* key = pObject->objectId().operator OdDbStub*();
  const kvnExtentsMap::Entry* entry = map->find(key);
  if (!entry)
  {
    OdGeExtents3d e = emptyExtents();
    const OdDbEntity* pEntity = OdDbEntity::cast(pObject).get();
    OdGeExtents3d measured;
    if (pEntity && pEntity->getGeomExtents(measured) == eOk)
      e = measured;
    // An entity without extents is stored too, as a entry that is not valid, so the failed
    // measurement is not repeated until the entity changes.
    entry = &map->insert(key, e);
  }
  if (!entry->valid)
    return false;
  box = entry->box;  // an axis-aligned box
  // Transforms the caller's copy; the stored box stays in the drawing's own coordinates.
  if (!identity)
    box.transformBy(xform);
  return true;
}

kvnExtentsMap* kvnExtentsCache::mapOf(const OdDbDatabase* pDb)
{
  if (pDb == m_lastDb)
    return m_lastMap;
  auto map = m_maps.find(pDb);
  if (map == m_maps.end())
  {
    pDb->addReactor(m_reactor.get());
    map = m_maps.emplace(pDb, kvnExtentsMap()).first;
  }
  m_lastDb = pDb;
  // The pointer survives later insertions, because an unordered_map does not move its elements
  // when it grows.
  m_lastMap = &map->second;
  return m_lastMap;
}

void kvnExtentsCache::remove(const OdDbObject* pObject)
{
  if (!pObject)
    return;
  auto map = m_maps.find(pObject->database());
  if (map != m_maps.end())
    map->second.remove(pObject->objectId().operator OdDbStub*());
}

void kvnExtentsCache::fill(OdDbDatabase* pDb)
{
  startFill(pDb);
  fillSome(pDb, INT_MAX);
}

void kvnExtentsCache::startFill(OdDbDatabase* pDb)
{
  if (!pDb)
    return;
  mapOf(pDb);
  FillCursor& cursor = m_fills[pDb];
  // A walk already under way for this drawing is given up and starts again.
  cursor = FillCursor();
  cursor.blocks = kvnWalkedBlocks(pDb);
  // The walk goes backwards: model space last in the list, first measured.
  std::reverse(cursor.blocks.begin(), cursor.blocks.end());
}

bool kvnExtentsCache::fillSome(const OdDbDatabase* pDb, int count)
{
  auto found = m_fills.find(pDb);
  if (found == m_fills.end())
    return true;
  FillCursor& cursor = found->second;
  while (count > 0)
  {
    if (cursor.entities.isNull())
    {
      if (cursor.blocks.empty())
        break;
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(cursor.blocks.back().openObject());
      cursor.blocks.pop_back();
      // An attached drawing is measured in its model space, as the walk does.
      if (!block.isNull() && block->isFromExternalReference())
      {
        // These entities are stored in the map of the attached drawing, since extents goes by the
        // entity's own database. When that drawing is not available the block is skipped.
        OdDbDatabase* xref = OdDbXRefMan::xrefDatabase(block);
        block = xref ? OdDbBlockTableRecord::cast(xref->getModelSpaceId().openObject()) : OdDbBlockTableRecordPtr();
      }
      if (block.isNull())
        continue;
      cursor.entities = block->newIterator();
    }
    // Entities erased since the snapshot are passed over; those added are
    // measured when asked for.
    for (; count > 0 && !cursor.entities->done(); cursor.entities->step(), --count)
    {
      OdDbEntityPtr entity = cursor.entities->entity(OdDb::kForRead);
      OdGeBoundBlock3d box;
      if (!entity.isNull() && !entity->isErased())
        extents(entity, OdGeMatrix3d::kIdentity, box);
    }
    // Released at once, so that a count used up exactly at the end of the last block still reports
    // the walk as done.
    if (cursor.entities->done())
      cursor.entities.release();
  }
  if (!cursor.entities.isNull() || !cursor.blocks.empty())
    return false;
  m_fills.erase(found);
  return true;
}

void kvnExtentsCache::drop(const OdDbDatabase* pDb)
{
  forgetLast();
  m_fills.erase(pDb);
  // The reactor was added together with the map, so it is removed only if there was one.
  if (m_maps.erase(pDb))
    pDb->removeReactor(m_reactor.get());
}

void kvnExtentsCache::keepOnly(const QList<OdDbDatabase*>& open)
{
  // Collected first, because drop erases from m_maps and would invalidate the iterator of the
  // loop.
  std::vector<const OdDbDatabase*> closed;
  for (const auto& map : m_maps)
    if (!open.contains(const_cast<OdDbDatabase*>(map.first)))
      closed.push_back(map.first);
  for (const OdDbDatabase* pDb : closed)
    drop(pDb);
}

int kvnCurveSampleCount(double worldLength, double devicePixels)
{
  const double byLength = std::max(2.0, std::floor(worldLength / 0.1));
  const double byDevice = std::max(2.0, std::ceil(2.0 * devicePixels) + 2.0);
  // A length of 5 gives 50 samples and 10 device pixels give 22, so 22 are taken. The 1e6 limit is
  // applied before the cast, which keeps huge lengths within int.
  return static_cast<int>(std::min({byLength, byDevice, 1e6}));
}
