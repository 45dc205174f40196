#include "kvnMazeEdges.h"

#include "kvnDbVersion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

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

// A coordinate on the 0.001 grid, as the welding key rounds it (half away
// from zero), without a library call for the values a drawing holds.
std::int64_t onJoinGrid(double v)
{
  const double q = v / kJoin;
  if (!(std::fabs(q) < 4.0e18))
    return kvnWeldKey::quantise(v, kJoin);
  std::int64_t r = static_cast<std::int64_t>(q);
  const double rest = q - static_cast<double>(r);  // exact
  r += rest >= 0.5 ? 1 : (rest <= -0.5 ? -1 : 0);
  return r;
}

// Dense ids of the end points, equal ends (on the 0.001 grid) sharing one;
// open addressing in flat arrays, so that a maze's segments take one probe
// each, and in front a small table of the points met lately, which a walk
// over neighbouring segments meets again.
class PointIds
{
public:
  explicit PointIds(std::size_t expected) : m_recent(kRecent)
  {
    std::size_t capacity = 16;
    while (capacity < expected * 2)
      capacity *= 2;
    m_slots.assign(capacity, -1);
    m_keys.reserve(expected);
  }
  std::uint32_t idOf(const kvnWeldKey& k)
  {
    const std::uint64_t h = hashOf(k);
    Recent& r = m_recent[std::size_t(h >> 52) & (kRecent - 1)];
    if (r.id >= 0 && r.key == k)
      return std::uint32_t(r.id);
    const std::uint32_t id = lookUp(k, h);
    r.key = k;
    r.id = std::int32_t(id);
    return id;
  }
  std::size_t count() const { return m_keys.size(); }

private:
  static const std::size_t kRecent = 4096;
  struct Recent
  {
    kvnWeldKey key;
    std::int32_t id = -1;
  };
  static std::uint64_t hashOf(const kvnWeldKey& k)
  {
    return mixed(std::uint64_t(k.x) * 0x9e3779b97f4a7c15ull ^ std::uint64_t(k.y) * 0xc2b2ae3d27d4eb4full ^
                 std::uint64_t(k.z));
  }
  std::uint32_t lookUp(const kvnWeldKey& k, std::uint64_t h)
  {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = h & mask;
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
  void grow()
  {
    std::vector<kvnWeldKey> keys;
    keys.swap(m_keys);
    m_slots.assign(m_slots.size() * 2, -1);
    m_keys.reserve(keys.size() * 2);
    for (const kvnWeldKey& k : keys)
      lookUp(k, hashOf(k));
  }
  std::vector<std::int32_t> m_slots;
  std::vector<kvnWeldKey> m_keys;
  std::vector<Recent> m_recent;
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
  const std::int64_t zKey = onJoinGrid(z0);
  const auto keyOf = [zKey](const OdGePoint3d& p) {
    kvnWeldKey k;
    k.x = onJoinGrid(p.x);
    k.y = onJoinGrid(p.y);
    k.z = zKey;
    return k;
  };
  // The end point ids of the polylines of two points or more; consecutive
  // polylines often start at one point, so the last first point is kept.
  PointIds ids(polylines.size() / 2);
  struct Kept
  {
    const OdGePoint3dArray* points;
    std::uint32_t first, last;  // end point ids
  };
  std::vector<Kept> kept;
  kept.reserve(polylines.size());
  kvnWeldKey previous;
  std::uint32_t previousId = 0;
  for (const OdGePoint3dArray& e : polylines)
  {
    if (e.size() < 2)
      continue;
    const kvnWeldKey s = keyOf(e.first());
    if (kept.empty() || !(s == previous))
    {
      previous = s;
      previousId = ids.idOf(s);
    }
    kept.push_back({&e, previousId, ids.idOf(keyOf(e.last()))});
  }
  // The polylines at each end point, in input order (offsets into one list).
  const std::size_t points = ids.count();
  std::vector<std::uint32_t> start(points + 1, 0);
  for (const Kept& k : kept)
  {
    ++start[k.first + 1];
    ++start[k.last + 1];
  }
  for (std::size_t i = 0; i < points; ++i)
    start[i + 1] += start[i];
  std::vector<std::uint32_t> at(start[points]);
  {
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::uint32_t i = 0; i < kept.size(); ++i)
    {
      at[fill[kept[i].first]++] = i;
      at[fill[kept[i].last]++] = i;
    }
  }
  // One polyline of each pair of ends, in either direction, the first met:
  // a later one is taken as used. The earlier polylines at the end with the
  // fewer are compared; ends shared by many go through a set of pairs.
  const std::uint32_t kFewAtEnd = 16;
  std::vector<std::uint8_t> used(kept.size(), 0);
  std::unique_ptr<PairSet> seen;
  for (std::uint32_t i = 0; i < kept.size(); ++i)
  {
    const std::uint32_t s = kept[i].first, t = kept[i].last;
    const std::uint32_t atS = start[s + 1] - start[s], atT = start[t + 1] - start[t];
    const std::uint32_t end = atS <= atT ? s : t, fewer = std::min(atS, atT);
    if (fewer > kFewAtEnd)
    {
      if (!seen)
        seen.reset(new PairSet(64));
      used[i] = seen->insert(s, t) ? 0 : 1;
      continue;
    }
    for (std::uint32_t c = start[end]; c < start[end + 1] && at[c] < i; ++c)
    {
      const Kept& o = kept[at[c]];
      if ((o.first == s && o.last == t) || (o.first == t && o.last == s))
      {
        used[i] = 1;
        break;
      }
    }
  }
  // Each point's walk goes on from where it stopped: every list is walked once.
  std::vector<std::uint32_t> cursor(start.begin(), start.end() - 1);
  const auto nextAt = [&](std::uint32_t point) -> std::int64_t {
    std::uint32_t& c = cursor[point];
    while (c < start[point + 1] && used[at[c]])
      ++c;
    return c < start[point + 1] ? std::int64_t(at[c]) : -1;
  };
  // Grows the chain on from the end point through unused edges, appending their points.
  const auto extend = [&](std::uint32_t end, std::vector<OdGePoint3d>& into) {
    for (std::int64_t j; (j = nextAt(end)) >= 0;)
    {
      const Kept& e = kept[std::size_t(j)];
      used[std::size_t(j)] = 1;
      const bool fromFirst = e.first == end;
      appendWithoutFirst(*e.points, fromFirst, into);
      end = fromFirst ? e.last : e.first;
    }
  };
  std::vector<OdGePoint3d> forward, backward;
  for (std::uint32_t i = 0; i < kept.size(); ++i)
  {
    if (used[i])
      continue;
    used[i] = 1;
    forward.assign(kept[i].points->begin(), kept[i].points->end());
    backward.clear();  // prepended points, nearest last
    extend(kept[i].last, forward);
    extend(kept[i].first, backward);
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
