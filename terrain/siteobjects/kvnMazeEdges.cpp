#include "kvnMazeEdges.h"

#include "kvnDbVersion.h"

#include <cstdint>

namespace kvn {
namespace siteobjects {

namespace {

const double kJoin = 0.001;

std::uint64_t mixed(std::uint64_t h)
{
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebull;
  return h ^ (h >> 31);
}

// Dense ids of the end points, equal ends (on the 0.001 grid) sharing one;
// open addressing in flat arrays, so that a maze's segments take one probe each.
class PointIds
{
public:
  explicit PointIds(std::size_t expected)
  {
    std::size_t capacity = 16;
    while (capacity < expected * 2)
      capacity *= 2;
    m_slots.assign(capacity, -1);
    m_keys.reserve(expected);
  }
  std::uint32_t idOf(const kvnWeldKey& k)
  {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = mixed(std::uint64_t(k.x) * 0x9e3779b97f4a7c15ull ^ std::uint64_t(k.y) * 0xc2b2ae3d27d4eb4full ^
                           std::uint64_t(k.z)) & mask;
    for (;; at = (at + 1) & mask)
    {
      const std::int32_t slot = m_slots[at];
      if (slot < 0)
        break;
      if (m_keys[std::size_t(slot)] == k)
        return std::uint32_t(slot);
    }
    m_slots[at] = std::int32_t(m_keys.size());
    m_keys.push_back(k);
    if (m_keys.size() * 2 > m_slots.size())
      grow();
    return std::uint32_t(m_keys.size() - 1);
  }
  std::size_t count() const { return m_keys.size(); }

private:
  void grow()
  {
    std::vector<kvnWeldKey> keys;
    keys.swap(m_keys);
    m_slots.assign(m_slots.size() * 2, -1);
    m_keys.reserve(keys.size() * 2);
    for (const kvnWeldKey& k : keys)
      idOf(k);
  }
  std::vector<std::int32_t> m_slots;
  std::vector<kvnWeldKey> m_keys;
};

// A set of unordered id pairs, the same way.
class PairSet
{
public:
  explicit PairSet(std::size_t expected)
  {
    std::size_t capacity = 16;
    while (capacity < expected * 2)
      capacity *= 2;
    m_slots.assign(capacity, kEmpty);
  }
  // False when the pair was there already.
  bool insert(std::uint32_t a, std::uint32_t b)
  {
    const std::uint64_t key = a < b ? (std::uint64_t(a) << 32 | b) : (std::uint64_t(b) << 32 | a);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = mixed(key) & mask;; at = (at + 1) & mask)
    {
      if (m_slots[at] == key)
        return false;
      if (m_slots[at] == kEmpty)
      {
        m_slots[at] = key;
        if (++m_count * 2 > m_slots.size())
          grow();
        return true;
      }
    }
  }

private:
  static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);
  void grow()
  {
    std::vector<std::uint64_t> old;
    old.swap(m_slots);
    m_slots.assign(old.size() * 2, kEmpty);
    m_count = 0;
    for (std::uint64_t k : old)
      if (k != kEmpty)
        insert(std::uint32_t(k >> 32), std::uint32_t(k));
  }
  std::vector<std::uint64_t> m_slots;
  std::size_t m_count = 0;
};

// The polyline's points after the one it shares with the chain, from that end.
void appendWithoutFirst(const OdGePoint3dArray& e, bool fromFirst, std::vector<OdGePoint3d>& chain)
{
  const unsigned n = e.size();
  for (unsigned i = 1; i < n; ++i)
    chain.push_back(e[fromFirst ? i : n - 1 - i]);
}

} // namespace

std::vector<OdGePoint3dArray> mergeConnectingEdges(const std::vector<OdGePoint3dArray>& polylines)
{
  std::vector<OdGePoint3dArray> out;
  if (polylines.empty())
    return out;
  const double z0 = polylines.front().first().z;
  const auto keyOf = [z0](const OdGePoint3d& p) { return kvnWeldKey(OdGePoint3d(p.x, p.y, z0), kJoin); };
  // One polyline of each pair of ends, in either direction, the first met.
  PointIds ids(polylines.size());
  PairSet seen(polylines.size());
  struct Kept
  {
    const OdGePoint3dArray* points;
    std::uint32_t first, last;  // end point ids
  };
  std::vector<Kept> kept;
  kept.reserve(polylines.size());
  for (const OdGePoint3dArray& e : polylines)
  {
    if (e.size() < 2)
      continue;
    const std::uint32_t s = ids.idOf(keyOf(e.first())), t = ids.idOf(keyOf(e.last()));
    if (seen.insert(s, t))
      kept.push_back({&e, s, t});
  }
  // The kept polylines at each end point, in input order (offsets into one list).
  const std::size_t points = ids.count();
  std::vector<std::uint32_t> start(points + 1, 0);
  for (const Kept& k : kept)
  {
    ++start[k.first + 1];
    ++start[k.last + 1];
  }
  for (std::size_t i = 0; i < points; ++i)
    start[i + 1] += start[i];
  std::vector<std::uint32_t> at(start.size() > 0 ? start[points] : 0);
  std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
  for (std::uint32_t i = 0; i < kept.size(); ++i)
  {
    at[fill[kept[i].first]++] = i;
    at[fill[kept[i].last]++] = i;
  }
  // Each point's walk goes on from where it stopped: every list is walked once.
  std::vector<std::uint32_t> cursor(start.begin(), start.end() - 1);
  std::vector<bool> used(kept.size(), false);
  const auto nextAt = [&](std::uint32_t point) -> std::int64_t {
    std::uint32_t& c = cursor[point];
    while (c < start[point + 1] && used[at[c]])
      ++c;
    return c < start[point + 1] ? std::int64_t(at[c]) : -1;
  };
  std::vector<OdGePoint3d> forward, backward;
  for (std::uint32_t i = 0; i < kept.size(); ++i)
  {
    if (used[i])
      continue;
    used[i] = true;
    forward.assign(kept[i].points->begin(), kept[i].points->end());
    backward.clear();  // prepended points, nearest last
    std::uint32_t tail = kept[i].last, head = kept[i].first;
    for (std::int64_t j; (j = nextAt(tail)) >= 0;)
    {
      const Kept& e = kept[std::size_t(j)];
      used[std::size_t(j)] = true;
      const bool fromFirst = e.first == tail;
      appendWithoutFirst(*e.points, fromFirst, forward);
      tail = fromFirst ? e.last : e.first;
    }
    for (std::int64_t j; (j = nextAt(head)) >= 0;)
    {
      const Kept& e = kept[std::size_t(j)];
      used[std::size_t(j)] = true;
      const bool fromFirst = e.first == head;
      appendWithoutFirst(*e.points, fromFirst, backward);
      head = fromFirst ? e.last : e.first;
    }
    OdGePoint3dArray chain;
    chain.resize(unsigned(backward.size() + forward.size()));
    OdGePoint3d* p = chain.asArrayPtr();
    for (auto it = backward.rbegin(); it != backward.rend(); ++it)
      *p++ = *it;
    for (const OdGePoint3d& q : forward)
      *p++ = q;
    out.push_back(chain);
  }
  return out;
}

} // namespace siteobjects
} // namespace kvn
