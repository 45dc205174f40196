#ifndef KVN_FLAT_ID_MAP_H
#define KVN_FLAT_ID_MAP_H

// The id of a key: one flat table probed in line (no block per entry), at
// most half full. Ids are given in the order keys first come, as a node map
// gives them; equal keys are those Equal calls equal. Hash's value is spread
// by kvnMixHash.
#include "kvnHashMix.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

template <class Key, class Hash, class Equal> class kvnFlatIdMap
{
public:
  typedef std::uint32_t Id;
  struct Found
  {
    Id id;
    bool created;
  };
  explicit kvnFlatIdMap(std::size_t expected)
  {
    std::size_t capacity = 16;
    while (capacity < expected * 2)
      capacity <<= 1;
    m_slots.resize(capacity);
  }
  // The id of key; a missing key gets next.
  Found emplace(const Key& key, Id next)
  {
    if ((m_size + 1) * 2 > m_slots.size())
      grow();
    Slot* slot = &m_slots[indexOf(key)];
    if (slot->id != kFree)
      return Found{slot->id, false};
    slot->key = key;
    slot->id = next;
    ++m_size;
    return Found{next, true};
  }
  // The id of key; kMissing when it has none.
  Id find(const Key& key) const { return m_slots[indexOf(key)].id; }
  std::size_t size() const { return m_size; }
  // Empty again, keeping its capacity.
  void clear()
  {
    if (m_size == 0)
      return;
    std::fill(m_slots.begin(), m_slots.end(), Slot());
    m_size = 0;
  }
  static const Id kMissing = 0xFFFFFFFFu;
  // Asks for the line where key's search starts, so that a few searches
  // wait on memory together rather than one after another.
  void prefetch(const Key& key) const
  {
    __builtin_prefetch(&m_slots[std::size_t(kvnMixHash(Hash()(key))) & (m_slots.size() - 1)]);
  }

private:
  static const Id kFree = kMissing;
  struct Slot
  {
    Key key{};
    Id id = kFree;
  };
  // The slot of key, or the free one where it would go.
  std::size_t indexOf(const Key& key) const
  {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = std::size_t(kvnMixHash(Hash()(key))) & mask;; i = (i + 1) & mask)
    {
      const Slot& slot = m_slots[i];
      if (slot.id == kFree || Equal()(slot.key, key))
        return i;
    }
  }
  void grow()
  {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    for (const Slot& slot : old)
      if (slot.id != kFree)
        m_slots[indexOf(slot.key)] = slot;
  }
  std::vector<Slot> m_slots;
  std::size_t m_size = 0;
};

#endif
