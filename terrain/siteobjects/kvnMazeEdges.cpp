#include "kvnMazeEdges.h"

#include "kvnDbVersion.h"

#include <unordered_map>
#include <unordered_set>

namespace kvn {
namespace siteobjects {

namespace {

struct PairKey
{
  kvnWeldKey s, t;
  bool operator==(const PairKey& o) const { return s == o.s && t == o.t; }
};

struct PairKeyHash
{
  size_t operator()(const PairKey& k) const
  {
    const kvnWeldKeyHash h;
    return h(k.s) * 1000003u ^ h(k.t);
  }
};

const double kJoin = 0.001;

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
  const auto level = [z0](OdGePoint3d p) {
    p.z = z0;
    return p;
  };
  // One polyline of each pair of ends, in either direction.
  std::vector<const OdGePoint3dArray*> kept;
  kept.reserve(polylines.size());
  std::unordered_set<PairKey, PairKeyHash> seen;
  seen.reserve(polylines.size() * 2);
  for (const OdGePoint3dArray& e : polylines)
  {
    if (e.size() < 2)
      continue;
    const kvnWeldKey s(level(e.first()), kJoin), t(level(e.last()), kJoin);
    if (!seen.insert(PairKey{s, t}).second)
      continue;
    seen.insert(PairKey{t, s});
    kept.push_back(&e);
  }
  // The polylines at each end point, in input order.
  std::unordered_map<kvnWeldKey, std::vector<std::size_t>, kvnWeldKeyHash> atPoint;
  atPoint.reserve(kept.size() * 2);
  for (std::size_t i = 0; i < kept.size(); ++i)
  {
    atPoint[kvnWeldKey(level(kept[i]->first()), kJoin)].push_back(i);
    atPoint[kvnWeldKey(level(kept[i]->last()), kJoin)].push_back(i);
  }
  std::unordered_map<kvnWeldKey, std::size_t, kvnWeldKeyHash> cursor;
  std::vector<bool> used(kept.size(), false);
  // The next unused polyline at a point, the walk over its list going on from where it stopped.
  const auto nextAt = [&](const OdGePoint3d& p) -> std::ptrdiff_t {
    const kvnWeldKey key(level(p), kJoin);
    const auto list = atPoint.find(key);
    if (list == atPoint.end())
      return -1;
    std::size_t& c = cursor[key];
    while (c < list->second.size() && used[list->second[c]])
      ++c;
    return c < list->second.size() ? std::ptrdiff_t(list->second[c]) : -1;
  };
  const auto sameEnd = [&](const OdGePoint3d& a, const OdGePoint3d& b) {
    return level(a).distanceTo(level(b)) <= kJoin;
  };
  for (std::size_t i = 0; i < kept.size(); ++i)
  {
    if (used[i])
      continue;
    used[i] = true;
    std::vector<OdGePoint3d> forward(kept[i]->begin(), kept[i]->end());
    std::vector<OdGePoint3d> backward;  // prepended points, nearest last
    for (std::ptrdiff_t j; (j = nextAt(forward.back())) >= 0;)
    {
      used[std::size_t(j)] = true;
      const OdGePoint3dArray& e = *kept[std::size_t(j)];
      appendWithoutFirst(e, sameEnd(e.first(), forward.back()), forward);
    }
    for (std::ptrdiff_t j; (j = nextAt(backward.empty() ? forward.front() : backward.back())) >= 0;)
    {
      used[std::size_t(j)] = true;
      const OdGePoint3dArray& e = *kept[std::size_t(j)];
      const OdGePoint3d& head = backward.empty() ? forward.front() : backward.back();
      appendWithoutFirst(e, sameEnd(e.first(), head), backward);
    }
    OdGePoint3dArray chain;
    chain.reserve(unsigned(backward.size() + forward.size()));
    for (auto it = backward.rbegin(); it != backward.rend(); ++it)
      chain.push_back(*it);
    for (const OdGePoint3d& p : forward)
      chain.push_back(p);
    out.push_back(chain);
  }
  return out;
}

} // namespace siteobjects
} // namespace kvn
