#include "kvnMeshDecimator.h"

#include "kvnHashMix.h"
#include "OdLargeAlloc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

namespace kvn {
namespace meshreduce {
namespace {

typedef std::uint32_t Index;
const Index kNone = std::numeric_limits<Index>::max();

struct Vec3
{
  double x = 0.0, y = 0.0, z = 0.0;
};
inline Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 cross(const Vec3& a, const Vec3& b)
{
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline std::uint32_t floatBits(float f)
{
  if (f == 0.0f)
    f = 0.0f;  // -0 and +0 are one value
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

std::size_t tableSize(std::size_t count)
{
  std::size_t size = 16;
  while (size < count * 2)
    size <<= 1;
  return size;
}

// The vertex data as the weld sees it.
struct Attributes
{
  const DecimationInput& in;
  const float* p(Index v) const { return in.positions + 3 * std::size_t(v); }
  const float* n(Index v) const { return in.normals + 3 * std::size_t(v); }
  const float* t(Index v) const { return in.uvs + 2 * std::size_t(v); }

  bool sameBits(Index a, Index b) const
  {
    if (std::memcmp(p(a), p(b), 12) != 0)
      return false;
    if (in.normals && std::memcmp(n(a), n(b), 12) != 0)
      return false;
    return !in.uvs || std::memcmp(t(a), t(b), 8) == 0;
  }
  std::uint64_t bitsHash(Index v) const
  {
    // One multiply a value, the full mix once at the end.
    const std::uint64_t k = 0x9e3779b97f4a7c15ULL;
    std::uint64_t h = 0;
    for (int i = 0; i < 3; ++i)
      h = (h ^ floatBits(p(v)[i])) * k;
    if (in.normals)
      for (int i = 0; i < 3; ++i)
        h = (h ^ floatBits(n(v)[i])) * k;
    if (in.uvs)
      for (int i = 0; i < 2; ++i)
        h = (h ^ floatBits(t(v)[i])) * k;
    return kvnMixHash(h);
  }
};

// A vertex whose place, normal or texture coordinate is not finite is dropped with its triangles.
bool finiteVertex(const DecimationInput& in, Index v)
{
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(in.positions[3 * std::size_t(v) + i]) ||
        (in.normals && !std::isfinite(in.normals[3 * std::size_t(v) + i])))
      return false;
  return !in.uvs || (std::isfinite(in.uvs[2 * std::size_t(v)]) && std::isfinite(in.uvs[2 * std::size_t(v) + 1]));
}

// Normals of zero length agree only with each other.
bool normalsAgree(const float* a, const float* b, double cosLimit)
{
  const double la = double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2];
  const double lb = double(b[0]) * b[0] + double(b[1]) * b[1] + double(b[2]) * b[2];
  if (!(la > 0.0) || !(lb > 0.0))
    return !(la > 0.0) && !(lb > 0.0);
  const double d = double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
  return d >= cosLimit * std::sqrt(la * lb);
}

bool uvsAgree(const float* a, const float* b, double distance)
{
  const double du = double(a[0]) - b[0], dv = double(a[1]) - b[1];
  return du * du + dv * dv <= distance * distance;
}

struct WeldOutput
{
  std::vector<Index> remap;     // input vertex -> welded vertex (kNone for unused)
  std::vector<Index> source;    // welded vertex -> its input vertex
  std::vector<Index> posClass;  // welded vertex -> the class of vertices sharing its place
};

// Each used vertex's first exact copy (the soup repeats every shared corner bit for bit).
std::vector<Index> exactCopies(const Attributes& attr, const std::vector<char>& used)
{
  const Index n = attr.in.vertexCount;
  std::vector<Index> exact(n, kNone);
  const std::size_t size = tableSize(n);
  std::vector<Index> table(size, kNone);
  // Each slot is found and asked for a few vertices ahead, so the misses
  // overlap; the slots wait in a small ring until their vertex comes.
  const Index kAhead = 16, kRing = 32;
  std::size_t firstSlots[kRing];
  auto ask = [&](Index v) {
    firstSlots[v % kRing] = attr.bitsHash(v) & (size - 1);
    __builtin_prefetch(&table[firstSlots[v % kRing]]);
  };
  for (Index v = 0; v < n && v < kAhead; ++v)
    if (used[v])
      ask(v);
  for (Index v = 0; v < n; ++v)
  {
    if (v + kAhead < n && used[v + kAhead])
      ask(v + kAhead);
    if (!used[v])
      continue;
    std::size_t slot = firstSlots[v % kRing];
    while (table[slot] != kNone && !attr.sameBits(table[slot], v))
      slot = (slot + 1) & (size - 1);
    if (table[slot] == kNone)
      table[slot] = v;
    exact[v] = table[slot];
  }
  return exact;
}

// A cell coordinate folded to 21 bits as fmod(c, 2^21) folds it; in the
// range of a 64-bit integer the low bits of its two's complement are the same.
inline std::uint64_t foldCell(double c)
{
  if (std::fabs(c) < 4.0e18)
    return std::uint64_t(std::int64_t(c)) & 0x1fffffULL;
  return std::uint64_t(std::int64_t(std::fmod(c, 2097152.0))) & 0x1fffffULL;
}

// std::floor without its library call: from 2^52 on every double is whole.
inline double wholeBelow(double x)
{
  if (!(std::fabs(x) < 4503599627370496.0))
    return x;
  const double t = double(std::int64_t(x));
  return t > x ? t - 1.0 : t;
}

// The keys of the cells a vertex is looked for in: one for an exact place,
// else those its ball of the threshold's radius meets (its own first).
struct CellKeys
{
  std::uint64_t key[8];
  int count;
};

void gridCellKeys(const float* p, bool exactPlace, double perCell, double threshold, CellKeys& out)
{
  if (exactPlace)
  {
    out.key[0] = kvnMixHash(kvnMixHash(kvnMixHash(floatBits(p[0])) ^ floatBits(p[1])) ^ floatBits(p[2]));
    out.count = 1;
    return;
  }
  // Cells are at least twice the threshold: the ball meets one or two per axis.
  std::uint64_t cells[3][2];
  int per[3];
  for (int i = 0; i < 3; ++i)
  {
    // Scaling is monotonic, so the ball's cells hold every vertex within it.
    const double c = wholeBelow(double(p[i]) * perCell);
    const double lo = wholeBelow((double(p[i]) - threshold) * perCell);
    const double hi = wholeBelow((double(p[i]) + threshold) * perCell);
    cells[i][0] = foldCell(c);
    per[i] = 1;
    if (lo != c)
      cells[i][per[i]++] = foldCell(lo);
    else if (hi != c)
      cells[i][per[i]++] = foldCell(hi);
  }
  out.count = 0;
  for (int x = 0; x < per[0]; ++x)
    for (int y = 0; y < per[1]; ++y)
      for (int z = 0; z < per[2]; ++z)
      {
        const std::uint64_t k = (cells[0][x] * 0x1fffffULL + cells[1][y]) * 0x1fffffULL + cells[2][z];
        out.key[out.count++] = kvnMixHash(k) | 1;  // 0 marks an empty slot
      }
}

// Joins the first exact copies closer than threshold (0: the same place)
// whose attributes agree, in input order, by a grid of welded vertices.
void joinNearVertices(const Attributes& attr, const std::vector<char>& used, const std::vector<Index>& exact,
                      double threshold, double normalDivergenceDeg, double uvDistance, WeldOutput& out)
{
  const DecimationInput& in = attr.in;
  const Index n = in.vertexCount;
  // Cells of a few thresholds: most balls lie inside their own cell, and
  // the vertices a cell holds, each more than the threshold from the
  // others unless a seam, stay few.
  const bool exactPlace = !(threshold > 0.0);
  const double perCell = exactPlace ? 1.0 : 1.0 / (8.0 * threshold);
  const double cosLimit = std::cos(std::min(180.0, std::max(0.0, normalDivergenceDeg)) * M_PI / 180.0);
  const double limit2 = threshold * threshold;
  std::size_t uniqueCount = 0;
  for (Index v = 0; v < n; ++v)
    uniqueCount += used[v] && exact[v] == v;
  const std::size_t size = tableSize(uniqueCount);
  std::vector<std::uint64_t> keys(size, 0);
  std::vector<Index> heads(size, kNone);
  std::vector<Index> next;
  next.reserve(uniqueCount);
  auto findSlot = [&](std::uint64_t key) {
    std::size_t slot = key & (size - 1);
    while (keys[slot] != 0 && keys[slot] != key)
      slot = (slot + 1) & (size - 1);
    return slot;
  };

  // Each probed vertex's keys are made a few vertices ahead and its cells
  // asked for then, so the misses of the table overlap; the probes
  // themselves run in vertex order.
  const Index kAhead = 8, kRing = 16;
  CellKeys ring[kRing];
  auto probed = [&](Index v) { return used[v] && exact[v] == v; };
  auto prepare = [&](Index v) {
    CellKeys& k = ring[v % kRing];
    gridCellKeys(attr.p(v), exactPlace, perCell, threshold, k);
    for (int c = 0; c < k.count; ++c)
    {
      const std::size_t slot = k.key[c] & (size - 1);
      __builtin_prefetch(&keys[slot]);
      __builtin_prefetch(&heads[slot]);
    }
  };
  for (Index v = 0; v < n && v < kAhead; ++v)
    if (probed(v))
      prepare(v);
  for (Index v = 0; v < n; ++v)
  {
    if (v + kAhead < n && probed(v + kAhead))
      prepare(v + kAhead);
    if (!used[v])
      continue;
    if (exact[v] != v)
    {
      out.remap[v] = out.remap[exact[v]];
      continue;
    }
    const float* p = attr.p(v);
    Index joined = kNone, place = kNone;
    const CellKeys& cellsOfV = ring[v % kRing];
    for (int c = 0; c < cellsOfV.count && joined == kNone; ++c)
    {
      const std::uint64_t key = cellsOfV.key[c];
      const std::size_t slot = findSlot(key);
      if (keys[slot] == 0)
        continue;
      for (Index w = heads[slot]; w != kNone; w = next[w])
      {
        const float* q = attr.p(out.source[w]);
        const double dx = double(p[0]) - q[0], dy = double(p[1]) - q[1], dz = double(p[2]) - q[2];
        if (exactPlace ? (dx != 0.0 || dy != 0.0 || dz != 0.0) : dx * dx + dy * dy + dz * dz > limit2)
          continue;
        if (place == kNone)
          place = out.posClass[w];
        if ((!in.normals || normalsAgree(attr.n(v), attr.n(out.source[w]), cosLimit)) &&
            (!in.uvs || uvsAgree(attr.t(v), attr.t(out.source[w]), uvDistance)))
        {
          joined = w;
          break;
        }
      }
    }
    if (joined != kNone)
    {
      out.remap[v] = joined;
      continue;
    }
    const Index w = Index(out.source.size());
    out.remap[v] = w;
    out.source.push_back(v);
    out.posClass.push_back(place == kNone ? w : place);
    const std::uint64_t key = cellsOfV.key[0];
    const std::size_t slot = findSlot(key);
    keys[slot] = key;
    next.push_back(heads[slot]);
    heads[slot] = w;
  }
}

// Welds the used, finite vertices (used[v] set) in input order.
void weld(const DecimationInput& in, const std::vector<char>& used, double threshold, double normalDivergenceDeg,
          double uvDistance, WeldOutput& out)
{
  const Attributes attr{in};
  const Index n = in.vertexCount;
  out.remap.assign(n, kNone);
  out.source.clear();
  out.posClass.clear();
  const std::vector<Index> exact = exactCopies(attr, used);
  if (threshold < 0.0)
  {
    for (Index v = 0; v < n; ++v)
      if (used[v])
      {
        out.remap[v] = Index(out.source.size());
        out.source.push_back(v);
        out.posClass.push_back(out.remap[v]);
      }
    return;
  }
  joinNearVertices(attr, used, exact, threshold, normalDivergenceDeg, uvDistance, out);
}

// A symmetric 4x4 quadric of planes, with the sum of their weights.
struct Quadric
{
  double a[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  double weight = 0.0;

  void addPlane(const Vec3& n, double d, double w)
  {
    a[0] += w * n.x * n.x;
    a[1] += w * n.x * n.y;
    a[2] += w * n.x * n.z;
    a[3] += w * n.x * d;
    a[4] += w * n.y * n.y;
    a[5] += w * n.y * n.z;
    a[6] += w * n.y * d;
    a[7] += w * n.z * n.z;
    a[8] += w * n.z * d;
    a[9] += w * d * d;
    weight += w;
  }
  void add(const Quadric& q)
  {
    for (int i = 0; i < 10; ++i)
      a[i] += q.a[i];
    weight += q.weight;
  }
  double eval(const Vec3& p) const
  {
    return a[0] * p.x * p.x + 2 * a[1] * p.x * p.y + 2 * a[2] * p.x * p.z + 2 * a[3] * p.x + a[4] * p.y * p.y +
           2 * a[5] * p.y * p.z + 2 * a[6] * p.y + a[7] * p.z * p.z + 2 * a[8] * p.z + a[9];
  }
};

enum Kind : std::uint8_t { kInterior, kBorder, kLocked };

// The cheapest collapse of a vertex as a pass found it.
struct Collapse
{
  double error;
  Index from, to;
};

// An array of fixed room carved from a run's block (see Decimator::carve).
template <class T>
class Slab
{
public:
  void place(T* data, std::size_t room)
  {
    m_data = data;
    m_room = room;
    m_size = 0;
  }
  T* begin() const { return m_data; }
  T* end() const { return m_data + m_size; }
  T* data() const { return m_data; }
  T& operator[](std::size_t i) const { return m_data[i]; }
  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  void clear() { m_size = 0; }
  void push_back(const T& value) { m_data[m_size++] = value; }
  // Within the room; new entries keep what the room held.
  void resize(std::size_t size) { m_size = std::min(size, m_room); }
  void assign(std::size_t size, const T& value)
  {
    resize(size);
    std::fill(begin(), end(), value);
  }
  void swap(Slab& other)
  {
    std::swap(m_data, other.m_data);
    std::swap(m_room, other.m_room);
    std::swap(m_size, other.m_size);
  }

private:
  T* m_data = nullptr;
  std::size_t m_room = 0, m_size = 0;
};

// Sorts the collapses by error, ties kept in their order: a radix sort of the
// errors' float bits (for errors of 0 and above they order as the errors do).
void sortByError(Slab<Collapse>& items, Slab<Collapse>& scratch)
{
  const std::size_t n = items.size();
  if (n < 2)
    return;
  scratch.resize(n);
  auto key = [](const Collapse& c) {
    const float f = float(c.error);
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
  };
  const int kBits = 11;
  const std::uint32_t kMask = (1u << kBits) - 1;
  Collapse* from = items.data();
  Collapse* to = scratch.data();
  for (int shift = 0; shift < 32; shift += kBits)
  {
    std::size_t count[1u << kBits] = {};
    for (std::size_t i = 0; i < n; ++i)
      ++count[(key(from[i]) >> shift) & kMask];
    if (count[(key(from[0]) >> shift) & kMask] == n)
      continue;  // one digit for all: the round would change nothing
    std::size_t sum = 0;
    for (std::size_t& c : count)
    {
      const std::size_t here = c;
      c = sum;
      sum += here;
    }
    for (std::size_t i = 0; i < n; ++i)
      to[count[(key(from[i]) >> shift) & kMask]++] = from[i];
    std::swap(from, to);
  }
  if (from != items.data())
    items.swap(scratch);
}

// The decimation in passes. Each pass lists the triangles around every
// vertex afresh, finds each vertex's cheapest collapse and takes them in
// order of error, skipping those whose ends a collapse of this pass already
// changed, up to a little above the error of the cheapest collapses enough
// for the target; every collapse is checked against the mesh as it is then.
class Decimator
{
public:
  Decimator(std::vector<Vec3>& points, const std::vector<float>* uvs, std::vector<Index>& triangles,
            std::vector<char>& locked, const DecimationOptions& options)
    : m_points(points), m_uvs(uvs), m_tris(triangles), m_forcedLock(locked), m_options(options)
  {
  }

  double run(std::uint32_t target, double errorLimit, std::uint32_t hardCap);
  std::uint32_t aliveTriangles() const { return m_alive; }
  const std::vector<char>& triangleAlive() const { return m_triAlive; }

private:
  struct Ring
  {
    Index vertex;
    int count;  // triangles holding the edge to vertex
  };
  // A pass takes collapses up to this share above the error of the cheapest
  // ones that would reach the target.
  static constexpr double kPassSlack = 1.5;
  // The most triangles around a vertex its quick ranking takes.
  static const Index kFan = 16;

  void buildAdjacency();
  void classify();
  void gatherRing(Index v, std::vector<Ring>& ring) const;
  // f(w) for every corner w of v's live triangles, v included.
  template <class F>
  void forEachCorner(Index v, F f) const
  {
    for (Index k = m_first[v]; k < m_first[v + 1]; ++k)
    {
      const Index t = m_around[k];
      if (alive(t))
        for (int c = 0; c < 3; ++c)
          f(m_tris[3 * std::size_t(t) + c]);
    }
  }
  bool canCollapse(Index from, Index to);
  // A stamp of its own for each use of m_seen.
  std::uint64_t nextStamp() { return ++m_stamp; }
  bool collapsible(Index v) const
  {
    return !m_dead[v] && m_kind[v] != kLocked && !(m_kind[v] == kBorder && m_options.lockBoundaries) &&
           m_first[v] != m_first[v + 1];
  }
  // v's cheapest collapse for the mesh as it is; with validate the cheapest
  // that passes the checks.
  bool bestCollapse(Index v, bool validate, Collapse& best);
  // Whether v's live triangles (at most kFan, all listed alive) close
  // around it, each edge in two of them the same way round; next is then
  // each triangle's corner after v, every neighbour once.
  bool closedFan(Index v, Index* next);
  void collapse(Index from, Index to);
  // Checks c against the mesh as it is and collapses it when it passes;
  // counts what was done and what failed for the first time.
  void takeCollapse(const Collapse& c, std::size_t& done, std::size_t& failed, double& lastError);
  Vec3 triangleNormal(Index t) const;
  double uvArea(Index a, Index b, Index c) const;
  // A dead triangle's first corner is kNone, so a walk reads the corners alone.
  bool alive(Index t) const { return m_tris[3 * std::size_t(t)] != kNone; }
  bool holds(Index t, Index v) const
  {
    const Index* c = &m_tris[3 * std::size_t(t)];
    return c[0] == v || c[1] == v || c[2] == v;
  }

  const std::vector<Vec3>& m_points;
  const std::vector<float>* m_uvs;
  std::vector<Index>& m_tris;
  std::vector<char>& m_forcedLock;
  const DecimationOptions& m_options;
  // The live triangles at the start of the pass, and the ones around each
  // vertex then (m_around from m_first[v] to m_first[v + 1]). A pass changes
  // neither for a vertex it has not touched.
  Slab<Index> m_live, m_first, m_around;
  std::vector<char> m_triAlive;
  Slab<char> m_dead;
  // A collapse of the vertex failed its checks: its cheapest is found checked.
  Slab<char> m_checked;
  Slab<Index> m_touched;  // the last pass that chose a collapse from or onto the vertex
  Slab<char> m_chosen;    // the pass collapses the vertex (its cheapest collapse)
  // A vertex's cheapest collapse (from kNone for none), kept while no
  // collapse changes its ring or a neighbour's quadric.
  Slab<Collapse> m_best;
  Index m_pass = 0;
  Slab<Kind> m_kind;
  Slab<Quadric> m_quadrics;
  // What a collapse's error reads of the vertex it ends on.
  struct Place
  {
    Vec3 p;
    double self = 0.0;  // the quadric at the vertex's own place
    double weight = 0.0;
  };
  Slab<Place> m_places;
  Slab<Collapse> m_collapses, m_scratch;
  std::vector<Ring> m_ring;
  Slab<std::uint64_t> m_seen;  // marks of vertices, by stamp
  // The block the slabs are carved from: one for the run, so that a large
  // mesh's fresh pages come as few huge ones.
  OdLargeZeroArray<unsigned char> m_block;
  void carve(Index vertices, Index triangles);
  std::uint64_t m_stamp = 0;
  std::vector<std::pair<double, Index>> m_candidates;
  std::uint32_t m_alive = 0;
};

void Decimator::buildAdjacency()
{
  const Index n = Index(m_points.size());
  m_first.assign(std::size_t(n) + 1, 0);
  for (Index t : m_live)
    for (int i = 0; i < 3; ++i)
      ++m_first[m_tris[3 * std::size_t(t) + i]];
  Index sum = 0;
  for (Index v = 0; v < n; ++v)
    m_first[v] = sum += m_first[v];
  m_first[n] = sum;
  m_around.resize(sum);
  // Filled backwards from each list's end, so a list is in triangle order
  // and m_first ends at each list's start.
  for (std::size_t k = m_live.size(); k-- > 0;)
  {
    const Index t = m_live[k];
    for (int i = 3; i-- > 0;)
      m_around[--m_first[m_tris[3 * std::size_t(t) + i]]] = t;
  }
}

void Decimator::gatherRing(Index v, std::vector<Ring>& ring) const
{
  ring.clear();
  forEachCorner(v, [v, &ring](Index w) {
    if (w == v)
      return;
    auto r = std::find_if(ring.begin(), ring.end(), [w](const Ring& e) { return e.vertex == w; });
    if (r == ring.end())
      ring.push_back({w, 1});
    else
      ++r->count;
  });
}

Vec3 Decimator::triangleNormal(Index t) const
{
  const Index* c = &m_tris[3 * std::size_t(t)];
  const Vec3& a = m_places[c[0]].p;
  return cross(sub(m_places[c[1]].p, a), sub(m_places[c[2]].p, a));
}

double Decimator::uvArea(Index a, Index b, Index c) const
{
  const float* uv = m_uvs->data();
  const double ax = uv[2 * a], ay = uv[2 * a + 1];
  return (double(uv[2 * b]) - ax) * (double(uv[2 * c + 1]) - ay) - (double(uv[2 * b + 1]) - ay) * (double(uv[2 * c]) - ax);
}

bool Decimator::canCollapse(Index from, Index to)
{
  // Link condition: the two rings share exactly the vertices opposite the
  // edge (as many as the edge has triangles).
  const std::uint64_t inRing = nextStamp(), counted = nextStamp();
  forEachCorner(to, [this, inRing](Index w) { m_seen[w] = inRing; });
  int shared = 0, common = 0;
  forEachCorner(from, [&](Index w) {
    const std::uint64_t seen = m_seen[w];
    const bool hit = w != to && w != from && seen == inRing;
    shared += w == to;
    common += hit;
    m_seen[w] = hit ? counted : seen;
  });
  if (common != shared)
    return false;

  const Vec3& target = m_places[to].p;
  for (Index k = m_first[from]; k < m_first[from + 1]; ++k)
  {
    const Index t = m_around[k];
    if (!alive(t) || holds(t, to))
      continue;
    const Index* c = &m_tris[3 * std::size_t(t)];
    Vec3 p[3];
    for (int i = 0; i < 3; ++i)
      p[i] = m_places[c[i]].p;
    const Vec3 before = cross(sub(p[1], p[0]), sub(p[2], p[0]));
    for (int i = 0; i < 3; ++i)
      p[i] = c[i] == from ? target : p[i];
    const Vec3 after = cross(sub(p[1], p[0]), sub(p[2], p[0]));
    const double lb = dot(before, before), la = dot(after, after);
    const double turn = dot(before, after);
    if (!(la > 1e-30 * lb) || turn <= 0.0 || turn * turn <= 1e-6 * la * lb)
      return false;
    if (m_options.preventXYFoldovers)
    {
      const double xyBefore = before.z, xyAfter = after.z;
      if ((xyBefore > 0.0) != (xyAfter > 0.0) || (xyBefore < 0.0) != (xyAfter < 0.0))
        return false;
    }
    if (m_options.preventUVFoldovers && m_uvs)
    {
      Index q[3];
      for (int i = 0; i < 3; ++i)
        q[i] = c[i] == from ? to : c[i];
      const double uvBefore = uvArea(c[0], c[1], c[2]), uvAfter = uvArea(q[0], q[1], q[2]);
      if ((uvBefore > 0.0) != (uvAfter > 0.0) || (uvBefore < 0.0) != (uvAfter < 0.0))
        return false;
    }
  }
  return true;
}

bool Decimator::closedFan(Index v, Index* next)
{
  const Index fan = m_first[v + 1] - m_first[v];
  if (fan > kFan)
    return false;
  Index prev[kFan];
  const Index* list = &m_around[m_first[v]];
  for (Index k = 0; k < fan; ++k)
  {
    // v's place in the triangle picks the corners without a branch.
    static const unsigned char after[3] = {1, 2, 0}, before[3] = {2, 0, 1};
    const Index* c = &m_tris[3 * std::size_t(list[k])];
    const unsigned at = unsigned(c[1] == v) + 2 * unsigned(c[2] == v);
    next[k] = c[after[at]];
    prev[k] = c[before[at]];
  }
  // Each next corner once, and each previous corner one of them once. Most
  // fans' neighbours differ in six bits of a multiplicative hash (strides of
  // a grid included): a table of 64 slots on the stack then finds each
  // previous corner among the next ones.
  auto hash6 = [](Index w) { return unsigned((w * 0x9E3779B1u) >> 26); };
  std::uint64_t nextBits = 0;
  bool distinct = true;
  unsigned char slot[64];
  for (Index k = 0; k < fan; ++k)
  {
    const unsigned b = hash6(next[k]);
    distinct &= !(nextBits >> b & 1);
    nextBits |= std::uint64_t(1) << b;
    slot[b] = static_cast<unsigned char>(k);
  }
  if (distinct)
  {
    std::uint64_t prevBits = 0;
    bool closed = true;
    for (Index k = 0; k < fan; ++k)
    {
      const unsigned b = hash6(prev[k]);
      closed = closed && (nextBits >> b & 1) && !(prevBits >> b & 1) && next[slot[b]] == prev[k];
      prevBits |= std::uint64_t(1) << b;
    }
    return closed;
  }
  // Else pair by pair, in registers: the next corners distinct, and each
  // previous corner one of them and no other previous corner.
  bool closed = true;
  for (Index k = 0; k < fan; ++k)
  {
    bool found = false;
    for (Index j = 0; j < fan; ++j)
      found |= prev[k] == next[j];
    for (Index j = 0; j < k; ++j)
      closed &= next[j] != next[k] && prev[j] != prev[k];
    closed &= found;
  }
  return closed;
}

bool Decimator::bestCollapse(Index v, bool validate, Collapse& best)
{
  const Quadric& q = m_quadrics[v];
  // The mean square distance orders as its root does.
  auto meanSquare = [&q](const Place& w) {
    const double weight = q.weight + w.weight;
    const double e = q.eval(w.p) + w.self;
    return weight > 0.0 && e > 0.0 ? e / weight : 0.0;
  };
  const bool border = m_kind[v] == kBorder;
  const Index fan = m_first[v + 1] - m_first[v];
  Index next[kFan];
  if (!validate && !border && closedFan(v, next))
  {
    // Where neither v nor a neighbour took part in a collapse of the last
    // pass, v's ring and the quadrics it reads are as they were: its
    // cheapest stands. (A collapse's kept end is a neighbour of every
    // vertex whose ring it changed.)
    bool changed = m_touched[v] == m_pass;
    for (Index i = 0; i < fan; ++i)
      changed |= m_touched[next[i]] == m_pass;
    if (!changed)
      return best.from != kNone;
    {
      // Sums and weights compared crosswise: e / w < e' / w' for positive weights.
      double sum = 1.0, weight = 0.0;
      Index to = kNone;
      for (Index i = 0; i < fan; ++i)
      {
        const Index w = next[i];
        const Place& place = m_places[w];
        double ew = q.weight + place.weight, e = q.eval(place.p) + place.self;
        if (!(ew > 0.0 && e > 0.0))
        {
          e = 0.0;
          ew = 1.0;
        }
        const double lhs = e * weight, rhs = sum * ew;
        const bool better = lhs < rhs || (lhs == rhs && w < to);
        sum = better ? e : sum;
        weight = better ? ew : weight;
        to = better ? w : to;
      }
      best = {std::sqrt(sum / weight), v, to};
      return fan > 0;
    }
  }
  gatherRing(v, m_ring);
  if (!validate)
  {
    double cheapest = std::numeric_limits<double>::infinity();
    Index to = kNone;
    for (const Ring& r : m_ring)
    {
      if (r.count > 2)
        return false;  // became non-manifold: keep it
      // A border vertex moves only along a border edge.
      if (border && r.count != 1)
        continue;
      const double e = meanSquare(m_places[r.vertex]);
      if (e < cheapest || (e == cheapest && r.vertex < to))
      {
        cheapest = e;
        to = r.vertex;
      }
    }
    if (to == kNone)
      return false;
    best = {std::sqrt(cheapest), v, to};
    return true;
  }
  m_candidates.clear();
  for (const Ring& r : m_ring)
  {
    if (r.count > 2)
      return false;
    if (border && r.count != 1)
      continue;
    m_candidates.push_back({meanSquare(m_places[r.vertex]), r.vertex});
  }
  std::sort(m_candidates.begin(), m_candidates.end());
  for (const auto& candidate : m_candidates)
    if (canCollapse(v, candidate.second))
    {
      best = {std::sqrt(candidate.first), v, candidate.second};
      return true;
    }
  return false;
}

void Decimator::collapse(Index from, Index to)
{
  for (Index k = m_first[from]; k < m_first[from + 1]; ++k)
  {
    const Index t = m_around[k];
    if (!alive(t))
      continue;
    Index* c = &m_tris[3 * std::size_t(t)];
    if (holds(t, to))
    {
      c[0] = kNone;
      --m_alive;
      continue;
    }
    for (int i = 0; i < 3; ++i)
      if (c[i] == from)
        c[i] = to;
  }
  m_dead[from] = 1;
  Quadric& q = m_quadrics[to];
  q.add(m_quadrics[from]);
  m_places[to].self = q.eval(m_places[to].p);
  m_places[to].weight = q.weight;
}

// Kinds and border planes (perpendicular to the face through each border edge).
void Decimator::classify()
{
  const Index n = Index(m_points.size());
  for (Index v = 0; v < n; ++v)
  {
    if (m_forcedLock[v])
      m_kind[v] = kLocked;
    Index next[kFan];
    if (closedFan(v, next))
      continue;  // interior, no border edge
    gatherRing(v, m_ring);
    for (const Ring& r : m_ring)
    {
      if (r.count > 2)
        m_kind[v] = kLocked;
      else if (r.count == 1 && m_kind[v] == kInterior)
        m_kind[v] = kBorder;
      if (r.count != 1)
        continue;
      for (Index k = m_first[v]; k < m_first[v + 1]; ++k)
      {
        const Index t = m_around[k];
        if (!holds(t, r.vertex))
          continue;
        const Vec3 normal = triangleNormal(t);
        const Vec3 edge = sub(m_places[r.vertex].p, m_places[v].p);
        Vec3 side = cross(edge, normal);
        const double len = std::sqrt(dot(side, side));
        if (!(len > 0.0))
          break;
        side = {side.x / len, side.y / len, side.z / len};
        m_quadrics[v].addPlane(side, -dot(side, m_places[v].p), dot(edge, edge));
        break;
      }
    }
  }
}

void Decimator::takeCollapse(const Collapse& c, std::size_t& done, std::size_t& failed, double& lastError)
{
  if (!canCollapse(c.from, c.to))
  {
    if (!m_checked[c.from])
    {
      m_checked[c.from] = 1;
      ++failed;
    }
    return;
  }
  collapse(c.from, c.to);
  lastError = std::max(lastError, c.error);
  ++done;
}

void Decimator::carve(Index vertices, Index triangles)
{
  const std::size_t n = vertices, t = triangles;
  std::size_t bytes = 0;
  auto measure = [&bytes](std::size_t count, std::size_t size) { bytes += (count * size + 63) / 64 * 64; };
  measure(n, sizeof(Quadric));
  measure(n, sizeof(Place));
  measure(n, sizeof(Collapse));
  measure(n, sizeof(Collapse));
  measure(n, sizeof(Collapse));
  measure(n, sizeof(std::uint64_t));
  measure(n + 1, sizeof(Index));
  measure(n, sizeof(Index));
  measure(t, sizeof(Index));
  measure(3 * t, sizeof(Index));
  for (int i = 0; i < 4; ++i)
    measure(n, 1);
  m_block = OdLargeZeroArray<unsigned char>(bytes + 64);
  unsigned char* at = m_block.data() + (64 - reinterpret_cast<std::uintptr_t>(m_block.data()) % 64) % 64;
  auto take = [&at](auto& slab, std::size_t count) {
    using T = typename std::remove_reference<decltype(slab[0])>::type;
    // The block comes zeroed, and each slab holds plain numbers whose value
    // made without one is all zero bits: nothing to write again.
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                  "slabs hold plain values");
    T* data = reinterpret_cast<T*>(at);
    slab.place(data, count);
    at += (count * sizeof(T) + 63) / 64 * 64;
  };
  take(m_quadrics, n);
  take(m_places, n);
  take(m_best, n);
  take(m_collapses, n);
  take(m_scratch, n);
  take(m_seen, n);
  take(m_first, n + 1);
  take(m_touched, n);
  take(m_live, t);
  take(m_around, 3 * t);
  take(m_dead, n);
  take(m_checked, n);
  take(m_chosen, n);
  take(m_kind, n);
}

double Decimator::run(std::uint32_t target, double errorLimit, std::uint32_t hardCap)
{
  const Index n = Index(m_points.size());
  const Index triCount = Index(m_tris.size() / 3);
  carve(n, triCount);
  m_live.resize(triCount);
  for (Index t = 0; t < triCount; ++t)
    m_live[t] = t;
  m_alive = triCount;
  m_dead.resize(n);
  m_checked.resize(n);
  m_touched.resize(n);
  m_chosen.resize(n);
  m_seen.resize(n);
  m_best.assign(n, Collapse{0.0, kNone, kNone});
  m_kind.assign(n, kInterior);
  m_quadrics.resize(n);
  m_places.resize(n);
  for (Index v = 0; v < n; ++v)
    m_places[v].p = m_points[v];
  for (Index t = 0; t < triCount; ++t)
  {
    const Index* c = &m_tris[3 * std::size_t(t)];
    const Vec3 normal = triangleNormal(t);
    const double len = std::sqrt(dot(normal, normal));
    if (!(len > 0.0))
      continue;
    const Vec3 unit{normal.x / len, normal.y / len, normal.z / len};
    Quadric plane;
    plane.addPlane(unit, -dot(unit, m_places[c[0]].p), 0.5 * len);
    for (int i = 0; i < 3; ++i)
      m_quadrics[c[i]].add(plane);
  }
  buildAdjacency();
  classify();
  for (Index v = 0; v < n; ++v)
  {
    m_places[v].self = m_quadrics[v].eval(m_places[v].p);
    m_places[v].weight = m_quadrics[v].weight;
  }

  double lastError = 0.0;
  const std::uint32_t stopAt = std::min(target, hardCap);
  for (bool first = true; m_alive > stopAt; first = false)
  {
    if (!first)
    {
      m_live.resize(std::size_t(std::remove_if(m_live.begin(), m_live.end(), [this](Index t) { return !alive(t); }) -
                                m_live.begin()));
      buildAdjacency();
    }
    m_collapses.clear();
    for (Index v = 0; v < n; ++v)
    {
      if (!collapsible(v))
        continue;
      if (!bestCollapse(v, m_checked[v], m_best[v]))
        m_best[v].from = kNone;
      if (m_best[v].from != kNone)
        m_collapses.push_back(m_best[v]);
    }
    if (m_collapses.empty())
      break;
    sortByError(m_collapses, m_scratch);
    // Past the input's count (after T-junction splits) the error limit waits.
    const double cap = m_alive > hardCap ? std::numeric_limits<double>::infinity() : errorLimit;
    // A collapse takes two triangles, one on a border.
    const std::size_t goal = (m_alive - stopAt) / 2;
    const double passLimit =
      goal < m_collapses.size() ? std::min(cap, kPassSlack * m_collapses[goal].error) : cap;
    // The pass's collapses: in order of error, each whose ends no cheaper one
    // of the pass holds, until they would reach the target.
    ++m_pass;
    const std::size_t needed = m_alive - stopAt;
    // The next collapse under the pass's limit whose ends are free, its ends taken.
    std::size_t i = 0;
    auto claimNext = [&]() -> const Collapse* {
      for (; i < m_collapses.size() && !(m_collapses[i].error > passLimit); ++i)
      {
        const Collapse& c = m_collapses[i];
        if (m_touched[c.from] == m_pass || m_touched[c.to] == m_pass)
          continue;
        m_touched[c.from] = m_touched[c.to] = m_pass;
        ++i;
        return &c;
      }
      return nullptr;
    };
    std::size_t removable = 0;
    while (removable < needed)
    {
      const Collapse* chosen = claimNext();
      if (!chosen)
        break;
      const Collapse& c = *chosen;
      m_chosen[c.from] = 1;
      removable += m_kind[c.from] == kBorder ? 1 : 2;
    }
    // They share no vertex, so their order does not change their errors:
    // taken in vertex order, each checked against the mesh as it is then.
    std::size_t done = 0, failed = 0;
    for (Index v = 0; v < n; ++v)
      if (m_chosen[v])
      {
        m_chosen[v] = 0;
        takeCollapse(m_best[v], done, failed, lastError);
      }
    // What failed the checks is made up for in order of error, one at a time.
    while (m_alive > stopAt)
    {
      const Collapse* c = claimNext();
      if (!c)
        break;
      takeCollapse(*c, done, failed, lastError);
    }
    // A pass that neither collapsed nor learnt of a failed check would repeat itself.
    if (done == 0 && failed == 0)
      break;
  }
  m_triAlive.assign(triCount, 0);
  for (Index t = 0; t < triCount; ++t)
    m_triAlive[t] = alive(t);
  return lastError;
}

// Splits border edges at border vertices lying on them.
void removeTJunctions(const std::vector<Vec3>& points, std::vector<Index>& tris, double tolerance)
{
  const Index n = Index(points.size());
  const Index triCount = Index(tris.size() / 3);
  std::vector<std::vector<Index>> adj(n);
  for (Index t = 0; t < triCount; ++t)
    for (int i = 0; i < 3; ++i)
      adj[tris[3 * t + i]].push_back(t);
  // Border edges: (triangle, corner) whose edge corner -> corner+1 no other triangle holds.
  auto edgeCount = [&](Index a, Index b) {
    int count = 0;
    for (Index t : adj[a])
      for (int i = 0; i < 3; ++i)
        if (tris[3 * t + i] == b)
          ++count;
    return count;
  };
  std::vector<std::pair<Index, int>> borderEdges;
  std::vector<char> borderVertex(n, 0);
  double lengthSum = 0.0;
  for (Index t = 0; t < triCount; ++t)
    for (int i = 0; i < 3; ++i)
    {
      const Index a = tris[3 * t + i], b = tris[3 * t + (i + 1) % 3];
      if (edgeCount(a, b) == 1)
      {
        borderEdges.push_back({t, i});
        borderVertex[a] = borderVertex[b] = 1;
        const Vec3 e = sub(points[b], points[a]);
        lengthSum += std::sqrt(dot(e, e));
      }
    }
  if (borderEdges.empty() || !(lengthSum > 0.0))
    return;
  const double cell = lengthSum / double(borderEdges.size());
  // Grid of border vertices.
  std::vector<std::pair<std::uint64_t, Index>> grid;
  auto key = [cell](double x, double y, double z) {
    const auto c = [cell](double v) { return std::uint64_t(std::int64_t(std::floor(v / cell)) & 0x1fffff); };
    return (c(x) << 42) | (c(y) << 21) | c(z);
  };
  for (Index v = 0; v < n; ++v)
    if (borderVertex[v])
      grid.push_back({key(points[v].x, points[v].y, points[v].z), v});
  std::sort(grid.begin(), grid.end());

  std::vector<std::vector<std::pair<double, Index>>> splits(borderEdges.size());
  bool any = false;
  for (std::size_t e = 0; e < borderEdges.size(); ++e)
  {
    const Index t = borderEdges[e].first;
    const int i = borderEdges[e].second;
    const Index a = tris[3 * t + i], b = tris[3 * t + (i + 1) % 3], c = tris[3 * t + (i + 2) % 3];
    const Vec3 &pa = points[a], &pb = points[b];
    const Vec3 d = sub(pb, pa);
    const double len2 = dot(d, d);
    if (!(len2 > 0.0))
      continue;
    double lo[3] = {std::min(pa.x, pb.x), std::min(pa.y, pb.y), std::min(pa.z, pb.z)};
    double hi[3] = {std::max(pa.x, pb.x), std::max(pa.y, pb.y), std::max(pa.z, pb.z)};
    const double c0[3] = {std::floor((lo[0] - tolerance) / cell), std::floor((lo[1] - tolerance) / cell),
                          std::floor((lo[2] - tolerance) / cell)};
    const double c1[3] = {std::floor((hi[0] + tolerance) / cell), std::floor((hi[1] + tolerance) / cell),
                          std::floor((hi[2] + tolerance) / cell)};
    if ((c1[0] - c0[0] + 1) * (c1[1] - c0[1] + 1) * (c1[2] - c0[2] + 1) > 4096.0)
      continue;
    for (double x = c0[0]; x <= c1[0]; ++x)
      for (double y = c0[1]; y <= c1[1]; ++y)
        for (double z = c0[2]; z <= c1[2]; ++z)
        {
          const std::uint64_t k = key((x + 0.5) * cell, (y + 0.5) * cell, (z + 0.5) * cell);
          auto it = std::lower_bound(grid.begin(), grid.end(), std::make_pair(k, Index(0)));
          for (; it != grid.end() && it->first == k; ++it)
          {
            // The triangle's own third corner near the edge (a sliver) does
            // not split it: the halves would repeat a corner.
            const Index v = it->second;
            if (v == a || v == b || v == c)
              continue;
            const Vec3 pv = sub(points[v], pa);
            const double s = dot(pv, d) / len2;
            if (!(s > 1e-6 && s < 1.0 - 1e-6))
              continue;
            const Vec3 off{pv.x - s * d.x, pv.y - s * d.y, pv.z - s * d.z};
            if (dot(off, off) <= tolerance * tolerance)
            {
              splits[e].push_back({s, v});
              any = true;
            }
          }
        }
  }
  if (!any)
    return;
  for (std::size_t e = 0; e < borderEdges.size(); ++e)
  {
    if (splits[e].empty())
      continue;
    std::sort(splits[e].begin(), splits[e].end());
    splits[e].erase(std::unique(splits[e].begin(), splits[e].end(),
                                [](const std::pair<double, Index>& x, const std::pair<double, Index>& y) {
                                  return x.second == y.second;
                                }),
                    splits[e].end());
    const Index t = borderEdges[e].first;
    const int i = borderEdges[e].second;
    // A triangle split once already keeps the rest of its edges whole.
    const Index a = tris[3 * t + i], b = tris[3 * t + (i + 1) % 3], c = tris[3 * t + (i + 2) % 3];
    Index prev = a;
    bool first = true;
    for (const auto& s : splits[e])
    {
      if (first)
      {
        tris[3 * t] = prev;
        tris[3 * t + 1] = s.second;
        tris[3 * t + 2] = c;
        first = false;
      }
      else
        tris.insert(tris.end(), {prev, s.second, c});
      prev = s.second;
    }
    tris.insert(tris.end(), {prev, b, c});
    // The other edges of t are now edges of the split triangles: leave the rest of its splits out.
    for (std::size_t f = e + 1; f < borderEdges.size(); ++f)
      if (borderEdges[f].first == t)
        splits[f].clear();
  }
}


// The finite vertices, those the triangles of finite corners use, and their
// box's diagonal; false for a corner out of range.
bool usedVertices(const DecimationInput& in, std::vector<char>& finite, std::vector<char>& used, double& diagonal)
{
  const Index n = in.vertexCount;
  double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                  std::numeric_limits<double>::max()};
  double hi[3] = {-lo[0], -lo[1], -lo[2]};
  finite.assign(n, 0);
  for (Index v = 0; v < n; ++v)
    finite[v] = finiteVertex(in, v);
  used.assign(n, 0);
  for (Index t = 0; t < in.triangleCount; ++t)
  {
    const Index* c = in.triangles + 3 * std::size_t(t);
    if (c[0] >= n || c[1] >= n || c[2] >= n)
      return false;
    if (finite[c[0]] && finite[c[1]] && finite[c[2]])
      used[c[0]] = used[c[1]] = used[c[2]] = 1;
  }
  for (Index v = 0; v < n; ++v)
    if (used[v])
      for (int k = 0; k < 3; ++k)
      {
        lo[k] = std::min(lo[k], double(in.positions[3 * std::size_t(v) + k]));
        hi[k] = std::max(hi[k], double(in.positions[3 * std::size_t(v) + k]));
      }
  diagonal = lo[0] <= hi[0] ? std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                        (hi[2] - lo[2]) * (hi[2] - lo[2]))
                            : 0.0;
  return true;
}

// The welded vertices' places, normals and texture coordinates.
struct WeldedVertices
{
  std::vector<Vec3> points;
  std::vector<float> normals, uvs;

  WeldedVertices(const DecimationInput& in, const WeldOutput& welded)
  {
    const Index u = Index(welded.source.size());
    points.resize(u);
    normals.resize(in.normals ? 3 * std::size_t(u) : 0);
    uvs.resize(in.uvs ? 2 * std::size_t(u) : 0);
    for (Index w = 0; w < u; ++w)
    {
      const Index s = welded.source[w];
      points[w] = {in.positions[3 * std::size_t(s)], in.positions[3 * std::size_t(s) + 1],
                   in.positions[3 * std::size_t(s) + 2]};
      if (in.normals)
        std::copy(in.normals + 3 * std::size_t(s), in.normals + 3 * std::size_t(s) + 3, &normals[3 * std::size_t(w)]);
      if (in.uvs)
        std::copy(in.uvs + 2 * std::size_t(s), in.uvs + 2 * std::size_t(s) + 2, &uvs[2 * std::size_t(w)]);
    }
  }
};

// Seams: welded vertices sharing a place. The normal and texture joins
// settle near-equal attributes; vertices then equal in both merge (merge[w]
// is w's vertex); classSize counts each place's vertices left.
void joinSeams(const DecimationInput& in, const DecimationOptions& options, const WeldOutput& welded,
               WeldedVertices& vertices, std::vector<Index>& merge, std::vector<Index>& classSize)
{
  const Index u = Index(welded.source.size());
  std::vector<float>& normals = vertices.normals;
  std::vector<float>& uvs = vertices.uvs;
  merge.resize(u);
  for (Index w = 0; w < u; ++w)
    merge[w] = w;
  classSize.assign(u, 0);
  for (Index w = 0; w < u; ++w)
    ++classSize[welded.posClass[w]];
  if (std::none_of(classSize.begin(), classSize.end(), [](Index size) { return size > 1; }))
    return;  // no seam
  std::vector<Index> firstOfClass(u, kNone), nextInClass(u, kNone), lastOfClass(u, kNone);
  for (Index w = 0; w < u; ++w)
  {
    const Index c = welded.posClass[w];
    if (classSize[c] < 2)
      continue;
    if (firstOfClass[c] == kNone)
      firstOfClass[c] = w;
    else
      nextInClass[lastOfClass[c]] = w;
    lastOfClass[c] = w;
  }
  const double nLimit = options.joinNormals, tLimit = options.joinUVs;
  for (Index c = 0; c < u; ++c)
  {
    if (firstOfClass[c] == kNone)
      continue;
    int members = 0;
    for (Index w = firstOfClass[c]; w != kNone && members < 64; w = nextInClass[w], ++members)
      for (Index e = firstOfClass[c]; e != w; e = nextInClass[e])
      {
        if (merge[e] != e)
          continue;
        bool sameNormal = !in.normals, sameUv = !in.uvs;
        if (in.normals && nLimit >= 0.0)
        {
          const float* a = &normals[3 * std::size_t(w)];
          float* b = &normals[3 * std::size_t(e)];
          const double dx = double(a[0]) - b[0], dy = double(a[1]) - b[1], dz = double(a[2]) - b[2];
          if (dx * dx + dy * dy + dz * dz <= nLimit * nLimit)
          {
            std::copy(b, b + 3, &normals[3 * std::size_t(w)]);
            sameNormal = true;
          }
        }
        if (in.uvs && tLimit >= 0.0 && uvsAgree(&uvs[2 * std::size_t(w)], &uvs[2 * std::size_t(e)], tLimit))
        {
          std::copy(&uvs[2 * std::size_t(e)], &uvs[2 * std::size_t(e)] + 2, &uvs[2 * std::size_t(w)]);
          sameUv = true;
        }
        if (sameNormal && sameUv && merge[w] == w)
        {
          merge[w] = e;
          --classSize[c];
        }
      }
  }
}

// Triangles over the merged welded vertices; those that lost a corner or
// their area are dropped and counted.
std::vector<Index> weldedTriangles(const DecimationInput& in, const std::vector<char>& finite,
                                   const std::vector<char>& used, const std::vector<Index>& remap,
                                   const std::vector<Index>& merge, const std::vector<Vec3>& points, double diagonal,
                                   std::uint32_t& dropped)
{
  std::vector<Index> tris;
  tris.reserve(3 * std::size_t(in.triangleCount));
  const double areaFloor = 1e-24 * diagonal * diagonal, areaFloor2 = areaFloor * areaFloor;
  for (Index t = 0; t < in.triangleCount; ++t)
  {
    const Index* c = in.triangles + 3 * std::size_t(t);
    if (!used[c[0]] || !used[c[1]] || !used[c[2]] || !finite[c[0]] || !finite[c[1]] || !finite[c[2]])
    {
      ++dropped;
      continue;
    }
    Index w[3];
    for (int i = 0; i < 3; ++i)
      w[i] = merge[remap[c[i]]];
    const Vec3 normal = cross(sub(points[w[1]], points[w[0]]), sub(points[w[2]], points[w[0]]));
    if (w[0] == w[1] || w[1] == w[2] || w[0] == w[2] || !(dot(normal, normal) > areaFloor2))
    {
      ++dropped;
      continue;
    }
    tris.push_back(w[0]);
    tris.push_back(w[1]);
    tris.push_back(w[2]);
  }
  return tris;
}

// The run's target count and error limit for the options' target mode.
void runLimits(const DecimationOptions& options, double diagonal, std::uint32_t& target, double& errorLimit)
{
  target = 0;
  errorLimit = std::numeric_limits<double>::infinity();
  switch (options.targetMode)
  {
  case DecimationOptions::kTarget:
    target = std::max<std::uint32_t>(1, options.targetTriangles);
    if (options.errorTolerance > 0.0f)
      errorLimit = options.errorTolerance;
    break;
  case DecimationOptions::kAuto:
    target = 1;
    errorLimit = DecimationOptions::autoErrorShare * diagonal;
    if (options.errorTolerance > 0.0f)
      errorLimit = std::min(errorLimit, double(options.errorTolerance));
    break;
  case DecimationOptions::kToleranceOnly:
    target = 1;
    errorLimit = options.errorTolerance > 0.0f ? double(options.errorTolerance) : 1e-9 * diagonal;
    break;
  }
}

// Compact: vertices in index order, triangles in index order.
void writeResult(const DecimationInput& in, const WeldedVertices& vertices, const std::vector<Index>& tris,
                 const std::vector<char>& alive, std::uint32_t aliveCount, DecimationResult& result)
{
  const std::vector<Vec3>& points = vertices.points;
  const std::vector<float>& normals = vertices.normals;
  const std::vector<float>& uvs = vertices.uvs;
  const Index u = Index(points.size());
  std::vector<Index> outIndex(u, kNone);
  for (std::size_t t = 0; t < alive.size(); ++t)
    if (alive[t])
      for (int i = 0; i < 3; ++i)
        outIndex[tris[3 * t + i]] = 0;
  Index count = 0;
  for (Index w = 0; w < u; ++w)
    if (outIndex[w] != kNone)
      outIndex[w] = count++;
  result.positions.resize(3 * std::size_t(count));
  if (in.normals)
    result.normals.resize(3 * std::size_t(count));
  if (in.uvs)
    result.uvs.resize(2 * std::size_t(count));
  for (Index w = 0; w < u; ++w)
  {
    const Index o = outIndex[w];
    if (o == kNone)
      continue;
    result.positions[3 * std::size_t(o)] = float(points[w].x);
    result.positions[3 * std::size_t(o) + 1] = float(points[w].y);
    result.positions[3 * std::size_t(o) + 2] = float(points[w].z);
    if (in.normals)
      std::copy(&normals[3 * std::size_t(w)], &normals[3 * std::size_t(w)] + 3, &result.normals[3 * std::size_t(o)]);
    if (in.uvs)
      std::copy(&uvs[2 * std::size_t(w)], &uvs[2 * std::size_t(w)] + 2, &result.uvs[2 * std::size_t(o)]);
  }
  result.triangles.reserve(3 * std::size_t(aliveCount));
  for (std::size_t t = 0; t < alive.size(); ++t)
    if (alive[t])
      for (int i = 0; i < 3; ++i)
        result.triangles.push_back(outIndex[tris[3 * t + i]]);
}

} // namespace

std::uint32_t weldVertices(const DecimationInput& input, float threshold, float normalDivergenceDeg,
                           float uvDistance, std::vector<std::uint32_t>& remap)
{
  std::vector<char> used(input.vertexCount, 0);
  for (std::uint32_t i = 0; i < 3 * input.triangleCount; ++i)
    if (input.triangles[i] < input.vertexCount)
      used[input.triangles[i]] = 1;
  for (std::uint32_t v = 0; v < input.vertexCount; ++v)
    used[v] = used[v] && finiteVertex(input, v);
  WeldOutput out;
  weld(input, used, threshold, normalDivergenceDeg, uvDistance, out);
  remap.swap(out.remap);
  return std::uint32_t(out.source.size());
}

bool decimate(const DecimationInput& in, const DecimationOptions& options, DecimationResult& result)
{
  result = DecimationResult();
  std::vector<char> finite, used;
  double diagonal = 0.0;
  if (!usedVertices(in, finite, used, diagonal) || !std::isfinite(diagonal))
    return false;

  double joinDistance = options.joinVertices;
  if (joinDistance >= 0.0 && options.joinBoundingBoxPercent)
    joinDistance = joinDistance * 0.01 * diagonal;
  WeldOutput welded;
  weld(in, used, joinDistance, options.normalDivergenceDeg, options.uvDistance, welded);
  WeldedVertices vertices(in, welded);
  std::vector<Index> merge, classSize;
  joinSeams(in, options, welded, vertices, merge, classSize);

  std::vector<Index> tris =
    weldedTriangles(in, finite, used, welded.remap, merge, vertices.points, diagonal, result.droppedTriangles);
  if (tris.empty())
    return false;
  if (options.eliminateTJunctions)
  {
    const double base = joinDistance > 0.0 ? joinDistance : 1e-6 * diagonal;
    removeTJunctions(vertices.points, tris, options.tJunctionTolerance * base);
  }

  const Index u = Index(welded.source.size());
  std::vector<char> locked(u, 0);
  for (Index w = 0; w < u; ++w)
    locked[w] = classSize[welded.posClass[merge[w]]] > 1;
  const std::uint32_t inputCount = in.triangleCount;
  std::uint32_t target = 0;
  double errorLimit = 0.0;
  runLimits(options, diagonal, target, errorLimit);
  Decimator decimator(vertices.points, in.uvs ? &vertices.uvs : nullptr, tris, locked, options);
  result.lastError = decimator.run(target, errorLimit, inputCount);
  if (decimator.aliveTriangles() == 0 || decimator.aliveTriangles() > inputCount)
    return false;
  writeResult(in, vertices, tris, decimator.triangleAlive(), decimator.aliveTriangles(), result);
  return true;
}

} // namespace meshreduce
} // namespace kvn
