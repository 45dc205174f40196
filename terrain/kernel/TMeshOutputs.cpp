// Outputs derived from a finished mesh: the boundary loops, contour lines and
// the cut and fill volume against another mesh.
#include "TMeshBuilder.h"

#include "kvnOCParallel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

const double kLevelTolerance = 1e-5;
const double kMaxSamples = 1e8;
const double kMaxLevels = 1e6;
// Meshes from this size cut their contours in runs of triangles on several threads.
const T_SINT32 kParallelTriangles = 100000;
const int kRuns = 32;
const int kMaxRunLevels = 1 << 20; // runs times levels

// The key of a point interpolated on the mesh edge (s, e): above every vertex index.
inline T_SINT64 crossingKey(T_SINT32 s, T_SINT32 e)
{
  const std::uint64_t lo = static_cast<std::uint32_t>(std::min(s, e));
  const std::uint64_t hi = static_cast<std::uint32_t>(std::max(s, e));
  return static_cast<T_SINT64>((hi << 32) | lo);
}

struct Segment
{
  OdGePoint3d a, b;
  T_SINT64 keyA, keyB;
};

inline T_SINT32 earlier(T_SINT32 a, T_SINT32 b)
{
  if (a < 0)
    return b;
  if (b < 0)
    return a;
  return std::min(a, b);
}

// Chains a level's segments into polylines as repeated passes over the
// remaining segments would: each pass joins, in segment order, every segment
// that meets an end of the polyline as it stands at that moment. The keys
// are given their slots once per level, each slot lists its segments in
// order, and a polyline's ends are followed by slot, so the chaining itself
// looks nothing up. The buffers serve every level.
class LevelChainer
{
public:
  void chain(const std::vector<Segment>& segments, bool major, TPolylineManager& manager)
  {
    if (segments.empty())
      return;
    slotKeys(segments);
    const T_SINT32 n = static_cast<T_SINT32>(segments.size());
    m_removed.assign(segments.size(), 0);
    T_SINT32 cursor = 0;
    while (cursor < n) {
      m_removed[static_cast<size_t>(cursor)] = 1;
      // The polyline as two runs of segment ends: the prepended ones, last
      // first, and the first segment's two ends with the appended ones.
      m_front.clear();
      m_back.clear();
      m_back.push_back(2 * cursor);
      m_back.push_back(2 * cursor + 1);
      T_SINT32 first = m_ends[static_cast<size_t>(2 * cursor)];
      T_SINT32 last = m_ends[static_cast<size_t>(2 * cursor + 1)];
      T_SINT32 position = -1;
      bool joined = false;
      for (;;) {
        const T_SINT32 next = earlier(nextWith(first, position), nextWith(last, position));
        if (next < 0) {
          if (!joined)
            break;
          position = -1;
          joined = false;
          continue;
        }
        // The ends in the order the polyline's join tests them.
        const T_SINT32 a = m_ends[static_cast<size_t>(2 * next)], b = m_ends[static_cast<size_t>(2 * next + 1)];
        if (last == b) {
          m_back.push_back(2 * next);
          last = a;
        } else if (last == a) {
          m_back.push_back(2 * next + 1);
          last = b;
        } else if (first == a) {
          m_front.push_back(2 * next + 1);
          first = b;
        } else {
          m_front.push_back(2 * next);
          first = a;
        }
        m_removed[static_cast<size_t>(next)] = 1;
        position = next;
        joined = true;
      }
      TPolyline* polyline = manager.addNew();
      polyline->setMajor(major);
      auto append = [&](T_SINT32 end) {
        const Segment& s = segments[static_cast<size_t>(end / 2)];
        if (end % 2 == 0)
          polyline->appendVertex(s.a, s.keyA, 0.0);
        else
          polyline->appendVertex(s.b, s.keyB, 0.0);
      };
      for (size_t k = m_front.size(); k-- > 0;)
        append(m_front[k]);
      for (T_SINT32 end : m_back)
        append(end);
      polyline->closeIfEndsMeet();
      while (cursor < n && m_removed[static_cast<size_t>(cursor)])
        ++cursor;
    }
    // Empty the used slots for the next level.
    for (T_SINT32 slot : m_used) {
      m_keys[static_cast<size_t>(slot)] = 0;
      m_slots[static_cast<size_t>(slot)] = Slot{-1, -1, -1, -1};
    }
  }

private:
  // A key's segments in segment order: two in place, any further ones in a list.
  struct Slot
  {
    T_SINT32 s0, s1, more, moreTail;
  };
  struct More
  {
    T_SINT32 segment, next;
  };

  // The first remaining segment after position that has an end in slot; -1 when none.
  T_SINT32 nextWith(T_SINT32 slot, T_SINT32 position) const
  {
    const Slot& d = m_slots[static_cast<size_t>(slot)];
    if (d.s0 > position && !m_removed[static_cast<size_t>(d.s0)])
      return d.s0;
    if (d.s1 < 0)
      return -1;
    if (d.s1 > position && !m_removed[static_cast<size_t>(d.s1)])
      return d.s1;
    for (T_SINT32 e = d.more; e >= 0; e = m_more[static_cast<size_t>(e)].next) {
      const T_SINT32 s = m_more[static_cast<size_t>(e)].segment;
      if (s > position && !m_removed[static_cast<size_t>(s)])
        return s;
    }
    return -1;
  }

  // Gives each key a slot of the hash (0 marks an empty one: no key is 0)
  // listing the segments with an end there.
  void slotKeys(const std::vector<Segment>& segments)
  {
    const size_t count = segments.size();
    size_t capacity = 16;
    while (capacity < 3 * count) // at most 2 count keys
      capacity *= 2;
    if (capacity > m_keys.size()) {
      m_keys.assign(capacity, 0);
      m_slots.assign(capacity, Slot{-1, -1, -1, -1});
    }
    int bits = 0;
    while ((size_t(1) << bits) < m_keys.size())
      ++bits;
    const size_t mask = m_keys.size() - 1;
    m_used.clear();
    m_more.clear();
    m_ends.resize(2 * count);
    auto slotOf = [&](T_SINT64 key) -> T_SINT32 {
      size_t slot = static_cast<size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
      while (m_keys[slot] != key) {
        if (m_keys[slot] == 0) {
          m_keys[slot] = key;
          m_used.push_back(static_cast<T_SINT32>(slot));
          break;
        }
        slot = (slot + 1) & mask;
      }
      return static_cast<T_SINT32>(slot);
    };
    auto add = [&](T_SINT32 slot, T_SINT32 segment) {
      Slot& d = m_slots[static_cast<size_t>(slot)];
      if (d.s0 < 0) {
        d.s0 = segment;
      } else if (d.s1 < 0) {
        d.s1 = segment;
      } else {
        const T_SINT32 e = static_cast<T_SINT32>(m_more.size());
        m_more.push_back({segment, -1});
        if (d.more < 0)
          d.more = e;
        else
          m_more[static_cast<size_t>(d.moreTail)].next = e;
        d.moreTail = e;
      }
    };
    for (size_t i = 0; i < count; ++i) {
      const T_SINT32 a = slotOf(segments[i].keyA), b = slotOf(segments[i].keyB);
      m_ends[2 * i] = a;
      m_ends[2 * i + 1] = b;
      add(a, static_cast<T_SINT32>(i));
      if (b != a)
        add(b, static_cast<T_SINT32>(i));
    }
  }

  std::vector<T_SINT64> m_keys; // the hash: keys and their slots
  std::vector<Slot> m_slots;
  std::vector<T_SINT32> m_used;
  std::vector<More> m_more;
  std::vector<T_SINT32> m_ends; // the slots of segment i's ends at 2i, 2i+1
  std::vector<unsigned char> m_removed;
  std::vector<T_SINT32> m_front, m_back; // segment ends, 2i for a, 2i+1 for b
};

// The segment a triangle gives at the level, with the keys its neighbours give the same points.
bool levelSegment(const TMeshVertex* v[3], const T_SINT32 id[3], double level, Segment& segment)
{
  auto at = [&](int i) { return std::fabs(v[i]->z - level) < kLevelTolerance; };
  auto point = [&](int i) { return OdGePoint3d(v[i]->x, v[i]->y, v[i]->z); };
  if (!at(0) && !at(1) && !at(2)) {
    // No corner on the level: the first two edges in order that cross it.
    auto crosses = [&](int s, int e) {
      const double zs = v[s]->z, ze = v[e]->z;
      return std::fabs(ze - zs) > kLevelTolerance && std::min(zs, ze) < level && level < std::max(zs, ze);
    };
    const bool c0 = crosses(0, 1), c1 = crosses(1, 2), c2 = crosses(2, 0);
    if (int(c0) + int(c1) + int(c2) == 2) {
      const int p = c0 ? 0 : 1, q = c2 ? 2 : 1;
      auto cut = [&](int s, OdGePoint3d& x, T_SINT64& key) {
        const TMeshVertex& a = *v[s];
        const TMeshVertex& b = *v[(s + 1) % 3];
        const double t = (level - a.z) / (b.z - a.z);
        x.set(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, level);
        key = crossingKey(id[s], id[(s + 1) % 3]);
      };
      cut(p, segment.a, segment.keyA);
      cut(q, segment.b, segment.keyB);
      return true;
    }
  }
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    if (at(i) && at(j)) {
      segment = {point(i), point(j), id[i], id[j]};
      return true;
    }
  }
  OdGePoint3d points[2];
  T_SINT64 keys[2] = {0, 0};
  int found = 0;
  auto add = [&](const OdGePoint3d& p, T_SINT64 key) {
    for (int k = 0; k < found; ++k)
      if (keys[k] == key)
        return;
    if (found < 2) {
      points[found] = p;
      keys[found++] = key;
    }
  };
  for (int i = 0; i < 3; ++i) {
    const int s = i, e = (i + 1) % 3;
    if (at(s)) {
      add(point(s), id[s]);
    } else if (at(e)) {
      add(point(e), id[e]);
    } else {
      const double zs = v[s]->z, ze = v[e]->z;
      if (std::fabs(ze - zs) > kLevelTolerance && std::min(zs, ze) < level && level < std::max(zs, ze)) {
        const double t = (level - zs) / (ze - zs);
        add(OdGePoint3d(v[s]->x + (v[e]->x - v[s]->x) * t, v[s]->y + (v[e]->y - v[s]->y) * t, level),
            crossingKey(id[s], id[e]));
      }
    }
  }
  if (found == 0)
    return false;
  // One vertex touching the level gives a segment of no length there.
  if (found == 1) {
    points[1] = points[0];
    keys[1] = keys[0];
  }
  segment = {points[0], points[1], keys[0], keys[1]};
  return true;
}

} // namespace

void TMeshBuilder::boundaryPolylines(TPolylineManager& manager) const
{
  manager.clear();
  // The edges used once, in edge order, and per vertex the ones that end there.
  std::vector<T_SINT32> ends; // a, b of boundary edge i at 2i, 2i+1
  for (T_SINT32 e = 1; e <= m_edgeCount; ++e) {
    const TMeshEdge& edge = m_edges[static_cast<size_t>(e)];
    if (edge.useCount != 1 || edge.a < 1 || edge.b < 1 || edge.a > m_vertexCount || edge.b > m_vertexCount)
      continue;
    ends.push_back(std::min(edge.a, edge.b));
    ends.push_back(std::max(edge.a, edge.b));
  }
  const size_t n = ends.size() / 2;
  if (n == 0)
    return;
  std::vector<T_SINT32> start(static_cast<size_t>(m_vertexCount) + 2, 0);
  for (size_t i = 0; i < n; ++i) {
    ++start[static_cast<size_t>(ends[2 * i]) + 1];
    if (ends[2 * i + 1] != ends[2 * i])
      ++start[static_cast<size_t>(ends[2 * i + 1]) + 1];
  }
  for (size_t i = 1; i < start.size(); ++i)
    start[i] += start[i - 1];
  std::vector<T_SINT32> at(ends.size());
  {
    std::vector<T_SINT32> fill(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; ++i) {
      at[static_cast<size_t>(fill[static_cast<size_t>(ends[2 * i])]++)] = static_cast<T_SINT32>(i);
      if (ends[2 * i + 1] != ends[2 * i])
        at[static_cast<size_t>(fill[static_cast<size_t>(ends[2 * i + 1])]++)] = static_cast<T_SINT32>(i);
    }
  }
  // A vertex's list is in edge order; a cursor per vertex passes the taken ones once.
  std::vector<T_SINT32> cursor(start.begin(), start.end() - 1);
  const std::vector<T_SINT32> stop(start.begin() + 1, start.end());
  std::vector<unsigned char> taken(n, 0);
  auto firstAt = [&](T_SINT32 v) -> T_SINT32 {
    T_SINT32& c = cursor[static_cast<size_t>(v)];
    while (c < stop[static_cast<size_t>(v)] && taken[static_cast<size_t>(at[static_cast<size_t>(c)])])
      ++c;
    return c < stop[static_cast<size_t>(v)] ? at[static_cast<size_t>(c)] : -1;
  };
  auto shared = [&](size_t i, size_t j) {
    const T_SINT32 a = ends[2 * i];
    return a == ends[2 * j] || a == ends[2 * j + 1] ? a : ends[2 * i + 1];
  };

  double largest = 0.0;
  std::vector<size_t> chain;
  size_t next = 0;
  while (next < n) {
    chain.clear();
    chain.push_back(next);
    taken[next] = 1;
    for (;;) {
      const size_t last = chain.back();
      const T_SINT32 e = earlier(firstAt(ends[2 * last]), firstAt(ends[2 * last + 1]));
      if (e < 0)
        break;
      taken[static_cast<size_t>(e)] = 1;
      chain.push_back(static_cast<size_t>(e));
    }
    while (next < n && taken[next])
      ++next;
    if (chain.size() <= 2)
      continue;
    TPolyline* polyline = new TPolyline;
    const T_SINT32 s = shared(chain[0], chain[1]);
    const T_SINT32 v0 = ends[2 * chain[0]] == s ? ends[2 * chain[0] + 1] : ends[2 * chain[0]];
    auto append = [&](T_SINT32 v) {
      const TMeshVertex& p = m_vertices[static_cast<size_t>(v)];
      polyline->appendVertex(OdGePoint3d(p.x, p.y, p.z), v, 0.0);
    };
    append(v0);
    for (size_t k = 0; k + 1 < chain.size(); ++k)
      append(shared(chain[k], chain[k + 1]));
    polyline->setClosed(true);
    polyline->removeShortSegments(false, 0.001);
    const double area = polyline->area();
    if (area > largest) {
      largest = area;
      manager.pushFront(polyline);
    } else {
      manager.pushBack(polyline);
    }
  }
}

T_SINT32 TMeshBuilder::contours(double interval, int minorPerMajor, TPolylineManager& manager) const
{
  manager.clear();
  if (!(interval > 0.0) || !std::isfinite(interval) || m_vertexCount == 0)
    return 0;
  const bool parallel = m_triangleCount >= kParallelTriangles;
  double zmin = 0.0, zmax = 0.0;
  if (parallel) {
    // The height range in runs, as zRange answers it: a height that is not a
    // number is passed over, unless it is the first.
    std::vector<double> lows(kRuns, std::numeric_limits<double>::infinity());
    std::vector<double> highs(kRuns, -std::numeric_limits<double>::infinity());
    kvnOCParallelFor(0, kRuns, [&](int run) {
      const T_SINT32 begin = 1 + static_cast<T_SINT32>(static_cast<std::int64_t>(m_vertexCount) * run / kRuns);
      const T_SINT32 end = 1 + static_cast<T_SINT32>(static_cast<std::int64_t>(m_vertexCount) * (run + 1) / kRuns);
      double lo = lows[static_cast<size_t>(run)], hi = highs[static_cast<size_t>(run)];
      for (T_SINT32 i = begin; i < end; ++i) {
        lo = std::min(lo, m_vertices[static_cast<size_t>(i)].z);
        hi = std::max(hi, m_vertices[static_cast<size_t>(i)].z);
      }
      lows[static_cast<size_t>(run)] = lo;
      highs[static_cast<size_t>(run)] = hi;
    }, 2);
    zmin = zmax = m_vertices[1].z;
    for (int run = 0; run < kRuns; ++run) {
      zmin = std::min(zmin, lows[static_cast<size_t>(run)]);
      zmax = std::max(zmax, highs[static_cast<size_t>(run)]);
    }
  } else {
    zRange(zmin, zmax);
  }
  if (!std::isfinite(zmin) || !std::isfinite(zmax))
    return 0;
  // Every multiple of the interval strictly between the lowest and the highest height.
  double k0 = std::floor(zmin / interval) + 1.0;
  while (k0 * interval <= zmin)
    k0 += 1.0;
  double k1 = std::ceil(zmax / interval) - 1.0;
  while (k1 * interval >= zmax)
    k1 -= 1.0;
  if (k1 < k0 || k1 - k0 + 1.0 > kMaxLevels)
    return 0;
  const int levels = static_cast<int>(k1 - k0) + 1;

  // A large mesh is cut in runs of triangles on Open CASCADE's threads, each
  // run keeping its segments per level in triangle order: the runs in turn
  // give a level's segments in triangle order, on any number of threads.
  // Fewer runs for many levels bound the lists kept.
  const int runs = parallel ? std::max(1, std::min(kRuns, kMaxRunLevels / levels)) : 1;
  std::vector<std::vector<std::vector<Segment>>> perRun(static_cast<size_t>(runs));
  kvnOCParallelFor(0, runs, [&](int run) {
    std::vector<std::vector<Segment>>& perLevel = perRun[static_cast<size_t>(run)];
    perLevel.resize(static_cast<size_t>(levels));
    const T_SINT32 begin = 1 + static_cast<T_SINT32>(static_cast<std::int64_t>(m_triangleCount) * run / runs);
    const T_SINT32 end = 1 + static_cast<T_SINT32>(static_cast<std::int64_t>(m_triangleCount) * (run + 1) / runs);
    for (T_SINT32 k = begin; k < end; ++k) {
      const TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
      if (t.a < 1 || t.b < 1 || t.c < 1 || t.a > m_vertexCount || t.b > m_vertexCount || t.c > m_vertexCount)
        continue;
      const TMeshVertex* v[3] = {&m_vertices[static_cast<size_t>(t.a)], &m_vertices[static_cast<size_t>(t.b)],
                                 &m_vertices[static_cast<size_t>(t.c)]};
      const double za = v[0]->z, zb = v[1]->z, zc = v[2]->z;
      const double lo = std::min(za, std::min(zb, zc)) - kLevelTolerance;
      const double hi = std::max(za, std::max(zb, zc)) + kLevelTolerance;
      const double first = std::max(k0, std::ceil(lo / interval));
      const double last = std::min(k1, std::floor(hi / interval));
      if (first > last)
        continue;
      if (std::fabs(za - zb) < kLevelTolerance && std::fabs(zb - zc) < kLevelTolerance &&
          std::fabs(zc - za) < kLevelTolerance)
        continue;
      const T_SINT32 id[3] = {t.a, t.b, t.c};
      for (double level = first; level <= last; level += 1.0) {
        Segment segment;
        if (levelSegment(v, id, level * interval, segment))
          perLevel[static_cast<size_t>(level - k0)].push_back(segment);
      }
    }
  }, 2);

  // The levels chained apart, in groups, each into a list of its own, then
  // handed over in level order.
  std::vector<unsigned char> major(static_cast<size_t>(levels), 0);
  for (int i = 0, counter = 0; i < levels; ++i) {
    major[static_cast<size_t>(i)] = counter == minorPerMajor ? 1 : 0;
    counter = major[static_cast<size_t>(i)] ? 0 : counter + 1;
  }
  std::unique_ptr<TPolylineManager[]> perLevel(new TPolylineManager[static_cast<size_t>(levels)]);
  const int groups = parallel ? std::min(levels, kRuns) : 1;
  kvnOCParallelFor(0, groups, [&](int group) {
    LevelChainer chainer;
    std::vector<Segment> gathered;
    for (int level = levels * group / groups; level < levels * (group + 1) / groups; ++level) {
      const size_t i = static_cast<size_t>(level);
      const std::vector<Segment>* segments = &perRun[0][i];
      if (runs > 1) {
        gathered.clear();
        for (const std::vector<std::vector<Segment>>& run : perRun)
          gathered.insert(gathered.end(), run[i].begin(), run[i].end());
        segments = &gathered;
      }
      chainer.chain(*segments, major[i] != 0, perLevel[i]);
      for (std::vector<std::vector<Segment>>& run : perRun)
        std::vector<Segment>().swap(run[i]);
    }
  }, 2);
  for (int i = 0; i < levels; ++i) {
    TPolylineManager& lines = perLevel[static_cast<size_t>(i)];
    while (TPolyline* p = lines.first()) {
      lines.detach(p);
      manager.pushBack(p);
    }
  }
  return manager.count();
}

bool TMeshBuilder::cutFillVolume(const TMeshBuilder* other, double cell, double& negative, double& positive,
                                 const TPolyline* region) const
{
  negative = positive = 0.0;
  if (!other || !(cell > 0.0) || !std::isfinite(cell) || m_vertexCount == 0)
    return false;
  OdGePoint3d mn, mx;
  boundingBox(mn, mx);
  const double ni = std::trunc(std::fabs(mx.x - mn.x) / cell);
  const double nj = std::trunc(std::fabs(mx.y - mn.y) / cell);
  if (!std::isfinite(ni) || !std::isfinite(nj) || (ni + 1.0) * (nj + 1.0) > kMaxSamples)
    return false;
  std::unique_ptr<TRingIndex> ring;
  TBox2d box;
  if (region && region->isClosed()) {
    ring.reset(new TRingIndex(*region));
    region->boundingBox2d(box);
    box.minX -= cell;
    box.minY -= cell;
    box.maxX += cell;
    box.maxY += cell;
  }
  const double cell2 = cell * cell;
  const T_SINT32 ci = static_cast<T_SINT32>(ni), cj = static_cast<T_SINT32>(nj);
  for (T_SINT32 i = 0; i <= ci; ++i)
    for (T_SINT32 j = 0; j <= cj; ++j) {
      const OdGePoint3d p(mn.x + cell * i, mn.y + cell * j, 0.0);
      if (ring && (p.x < box.minX || p.x > box.maxX || p.y < box.minY || p.y > box.maxY || !ring->contains(p.x, p.y)))
        continue;
      double here = 0.0, there = 0.0;
      if (!zAt(p, here) || !other->zAt(p, there))
        continue;
      const double e = (there - here) * cell2;
      if (e > 0.0)
        positive += e;
      else
        negative += e;
    }
  return true;
}
