#ifndef KVN_GEOMETRY_SERVICES_H
#define KVN_GEOMETRY_SERVICES_H

// Geometry of database entities without the graphics system: extents kept
// per drawing and entity, device-rectangle and pick-line hits, walks over
// blocks. The extents of a drawing go when the drawing goes (a reactor on
// it), and an entity's when it changes, so a new drawing at the address of
// an old one never sees the old one's extents.
#include "OdDbObjectIterator.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdGeBoundBlock3d.h"
#include "OdGeExtents3d.h"
#include "OdGeLinearEnt3d.h"
#include "OdGeMatrix3d.h"

#include <QHash>
#include <QMap>
#include <QRecursiveMutex>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>


// One drawing's entity boxes by entity key: the entries in the order they
// came, in blocks of a fixed size (the list grows without copies or fresh
// pages), found through an open-addressing index of (key hash, position)
// pairs, at most half full. Removal moves the last entry into the gap.
// A walk in the order the entries came (a block's entities, as the drawing's
// first pass measured them) finds each one after the last found without the index.
class kvnExtentsMap
{
public:
  // What is kept of an entity: its axis-aligned box, when it has extents.
  struct Entry
  {
    const void* key;
    bool valid;
    OdGeBoundBlock3d box;
  };
  const Entry* find(const void* key)
  {
    if (m_next < m_size && at(m_next).key == key)
      return &at(m_next++);
    if (m_size == 0)
      return nullptr;
    const OdUInt32 position = m_index[slotOf(key, hashOf(key))].position;
    if (!position)
      return nullptr;
    m_next = position;
    return &at(position - 1);
  }
  // The key must not be there yet. Extents that are not valid keep no box.
  const Entry& insert(const void* key, const OdGeExtents3d& extents);
  bool remove(const void* key);
  int size() const { return static_cast<int>(m_size); }

private:
  struct Slot
  {
    OdUInt32 tag;       // the key's hash
    OdUInt32 position;  // the entry's position + 1; 0 for a free slot
  };
  static OdUInt64 hashOf(const void* key) { return (reinterpret_cast<OdUInt64>(key) >> 3) * 0x9E3779B97F4A7C15ull; }
  // The slot holding the key, or the free slot where it would go.
  OdUInt32 slotOf(const void* key, OdUInt64 hash) const
  {
    const OdUInt32 mask = static_cast<OdUInt32>(m_index.size() - 1);
    const OdUInt32 tag = static_cast<OdUInt32>(hash >> 32);
    for (OdUInt32 i = tag & mask;; i = (i + 1) & mask)
    {
      const Slot& slot = m_index[i];
      if (slot.position == 0 || (slot.tag == tag && at(slot.position - 1).key == key))
        return i;
    }
  }
  void rebuildIndex(std::size_t capacity);
  static const std::size_t kBlock = 1024;
  Entry& at(std::size_t i) const { return m_blocks[i / kBlock][i % kBlock]; }

  std::vector<std::unique_ptr<Entry[]>> m_blocks;
  std::size_t m_size = 0;
  std::vector<Slot> m_index;
  std::size_t m_next = 0;  // the entry after the last one found
};

class kvnExtentsCache
{
public:
  kvnExtentsCache();
  ~kvnExtentsCache();

  // The entity's extents through the transform (see cachedGeomExtents).
  bool extents(const OdDbObject* pObject, const OdGeMatrix3d& xform, OdGeBoundBlock3d& box);
  void remove(const OdDbObject* pObject);
  bool hasMap(const OdDbDatabase* pDb) const { return m_maps.count(pDb) != 0; }
  // Measures every entity of every block not measured yet.
  void fill(OdDbDatabase* pDb);
  // The same in steps: starts the drawing's map (empty, followed from now on)
  // and its walk; each fillSome measures at most count entities more and
  // answers whether the walk is done. A query meanwhile measures what it asks.
  void startFill(OdDbDatabase* pDb);
  bool fillSome(const OdDbDatabase* pDb, int count);
  void drop(const OdDbDatabase* pDb);
  // Drops the maps of drawings not in the list.
  void keepOnly(const QList<OdDbDatabase*>& open);
  int entryCount(const OdDbDatabase* pDb) const
  {
    auto map = m_maps.find(pDb);
    return map == m_maps.end() ? 0 : map->second.size();
  }

private:
  class Reactor;
  kvnExtentsMap* mapOf(const OdDbDatabase* pDb);
  void forgetLast() { m_lastDb = nullptr, m_lastMap = nullptr; }

  // Where a walk in steps stands: the blocks left (model space last, the
  // next taken) and the entities of the one being walked (a snapshot).
  struct FillCursor
  {
    std::vector<OdDbObjectId> blocks;
    OdDbObjectIteratorPtr entities;
  };

  std::unordered_map<const OdDbDatabase*, kvnExtentsMap> m_maps;
  std::unordered_map<const OdDbDatabase*, FillCursor> m_fills;
  // The map asked for last: most queries in a row are about one drawing.
  const OdDbDatabase* m_lastDb = nullptr;
  kvnExtentsMap* m_lastMap = nullptr;
  std::unique_ptr<Reactor> m_reactor;
};

// Samples of a curve for a rectangle test: one per 0.1 drawing units of its
// length, at least 2, but never more than its extent on the device allows
// (two samples per device pixel).
int kvnCurveSampleCount(double worldLength, double devicePixels);

#endif
