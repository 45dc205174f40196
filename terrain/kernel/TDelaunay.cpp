#include "TDelaunay.h"

#include "TPredicates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace tdelaunay {
namespace {

// Position along a Hilbert curve of order 16 of the cell (x, y). Level by
// level, from the top bit: the quadrant's digit, then the remaining bits
// seen swapped (x and y) and/or inverted, as the quadrant turns the curve.
// The turn so far is a state (bit 0: swapped, bit 1: inverted); a table
// takes four levels at once.
struct HilbertTable
{
  // For a state and four bits of x (high nibble) and y: eight bits of
  // position and the state after.
  std::uint8_t digits[4][256];
  std::uint8_t next[4][256];
  HilbertTable()
  {
    for (unsigned state = 0; state < 4; ++state)
      for (unsigned xy = 0; xy < 256; ++xy) {
        unsigned t = state, d = 0;
        for (int level = 3; level >= 0; --level) {
          unsigned bx = (xy >> (4 + level)) & 1u, by = (xy >> level) & 1u;
          if (t & 2u) {
            bx ^= 1u;
            by ^= 1u;
          }
          if (t & 1u)
            std::swap(bx, by);
          d = (d << 2) | ((3u * bx) ^ by);
          if (by == 0)
            t ^= bx ? 3u : 1u;
        }
        digits[state][xy] = static_cast<std::uint8_t>(d);
        next[state][xy] = static_cast<std::uint8_t>(t);
      }
  }
};

std::uint32_t hilbertKey(std::uint32_t x, std::uint32_t y)
{
  static const HilbertTable table;
  std::uint32_t d = 0, state = 0;
  for (int shift = 12; shift >= 0; shift -= 4) {
    const std::uint32_t xy = (((x >> shift) & 15u) << 4) | ((y >> shift) & 15u);
    d = (d << 8) | table.digits[state][xy];
    state = table.next[state][xy];
  }
  return d;
}

class Mesh
{
public:
  Mesh(const double* xy, int n) : m_xy(xy), m_n(n), m_inf(n) {}

  void run(int insertFirst, std::vector<int>& out);

private:
  const double* pt(int v) const { return m_xy + 2 * v; }
  bool isGhost(int t) const
  {
    const int* v = m_t[static_cast<size_t>(t)].v;
    return v[0] == m_inf || v[1] == m_inf || v[2] == m_inf;
  }
  int newTriangle(int a, int b, int c);
  bool conflicts(int t, const double* p) const;
  int locate(const double* p);
  void insert(int pi);
  bool start(const std::vector<int>& order, size_t& next);

  const double* m_xy;
  int m_n;
  int m_inf;
  // A triangle's vertices (counter-clockwise; v[0] -1 marks a free slot), the
  // neighbour opposite each and the cavity stamp, together in one record.
  struct Tri
  {
    int v[3];
    int nb[3];
    std::uint32_t stamp;
    int unused;
  };
  std::vector<Tri> m_t;
  std::vector<int> m_free;
  std::uint32_t m_epoch = 0;
  int m_last = -1;
  std::uint32_t m_rng = 0x9e3779b9u;

  struct Boundary { int u, v, outer, slot; };
  std::vector<int> m_cavity;
  std::vector<Boundary> m_boundary;
  std::vector<int> m_startAt, m_endAt;
  std::vector<int> m_created;
};

int Mesh::newTriangle(int a, int b, int c)
{
  int t;
  if (!m_free.empty()) {
    t = m_free.back();
    m_free.pop_back();
  } else {
    t = static_cast<int>(m_t.size());
    m_t.push_back(Tri{{0, 0, 0}, {-1, -1, -1}, 0, 0});
  }
  m_t[static_cast<size_t>(t)].v[0] = a;
  m_t[static_cast<size_t>(t)].v[1] = b;
  m_t[static_cast<size_t>(t)].v[2] = c;
  return t;
}

bool Mesh::conflicts(int t, const double* p) const
{
  const int* v = m_t[static_cast<size_t>(t)].v;
  int k = -1;
  for (int i = 0; i < 3; ++i)
    if (v[i] == m_inf)
      k = i;
  if (k < 0)
    return tpred::incircle(pt(v[0]), pt(v[1]), pt(v[2]), p) > 0;
  const double* a = pt(v[(k + 1) % 3]);
  const double* b = pt(v[(k + 2) % 3]);
  const int o = tpred::orient2d(a, b, p);
  if (o != 0)
    return o > 0;
  // On the hull edge's line: in conflict only strictly inside the edge.
  if (a[0] != b[0])
    return (p[0] > std::min(a[0], b[0])) && (p[0] < std::max(a[0], b[0]));
  return (p[1] > std::min(a[1], b[1])) && (p[1] < std::max(a[1], b[1]));
}

int Mesh::locate(const double* p)
{
  int t = m_last;
  for (;;) {
    if (isGhost(t))
      return t;
    const int* v = m_t[static_cast<size_t>(t)].v;
    m_rng = m_rng * 1664525u + 1013904223u;
    const int s = static_cast<int>((m_rng >> 16) % 3);
    int next = -1;
    for (int k = 0; k < 3; ++k) {
      const int i = (s + k) % 3;
      if (tpred::orient2d(pt(v[(i + 1) % 3]), pt(v[(i + 2) % 3]), p) < 0) {
        next = m_t[static_cast<size_t>(t)].nb[i];
        break;
      }
    }
    if (next < 0)
      return t;
    t = next;
  }
}

void Mesh::insert(int pi)
{
  const double* p = pt(pi);
  const int t0 = locate(p);
  if (!isGhost(t0)) {
    for (int i = 0; i < 3; ++i) {
      const double* q = pt(m_t[static_cast<size_t>(t0)].v[i]);
      if (q[0] == p[0] && q[1] == p[1])
        return; // a duplicate of a vertex
    }
  }
  ++m_epoch;
  m_cavity.clear();
  m_boundary.clear();
  m_cavity.push_back(t0);
  m_t[static_cast<size_t>(t0)].stamp = m_epoch;
  // A neighbour that is not in conflict when first met never joins the
  // cavity: its edge is a boundary edge, in the order of the cavity.
  for (size_t c = 0; c < m_cavity.size(); ++c) {
    const int t = m_cavity[c];
    for (int i = 0; i < 3; ++i) {
      const int o = m_t[static_cast<size_t>(t)].nb[i];
      if (m_t[static_cast<size_t>(o)].stamp == m_epoch)
        continue;
      if (conflicts(o, p)) {
        m_t[static_cast<size_t>(o)].stamp = m_epoch;
        m_cavity.push_back(o);
        continue;
      }
      int slot = 0;
      while (m_t[static_cast<size_t>(o)].nb[slot] != t)
        ++slot;
      const int* v = m_t[static_cast<size_t>(t)].v;
      m_boundary.push_back({v[(i + 1) % 3], v[(i + 2) % 3], o, slot});
    }
    // Its edges are done with: the slot is free (the search reads only
    // triangles not in the cavity).
    m_t[static_cast<size_t>(t)].v[0] = -1;
    m_free.push_back(t);
  }
  m_created.clear();
  for (const Boundary& b : m_boundary) {
    const int nt = newTriangle(b.u, b.v, pi);
    m_t[static_cast<size_t>(nt)].nb[2] = b.outer;
    m_t[static_cast<size_t>(b.outer)].nb[b.slot] = nt;
    m_startAt[static_cast<size_t>(b.u)] = nt;
    m_endAt[static_cast<size_t>(b.v)] = nt;
    m_created.push_back(nt);
  }
  for (const int nt : m_created) {
    const int u = m_t[static_cast<size_t>(nt)].v[0], v = m_t[static_cast<size_t>(nt)].v[1];
    m_t[static_cast<size_t>(nt)].nb[0] = m_startAt[static_cast<size_t>(v)];
    m_t[static_cast<size_t>(nt)].nb[1] = m_endAt[static_cast<size_t>(u)];
    if (!isGhost(nt))
      m_last = nt;
  }
}

bool Mesh::start(const std::vector<int>& order, size_t& next)
{
  // The first three points that span a triangle, in insertion order.
  const size_t n = order.size();
  const int i0 = order[0];
  size_t k1 = 1;
  while (k1 < n && pt(order[k1])[0] == pt(i0)[0] && pt(order[k1])[1] == pt(i0)[1])
    ++k1;
  if (k1 >= n)
    return false;
  const int i1 = order[k1];
  size_t k2 = k1 + 1;
  int o = 0;
  while (k2 < n && (o = tpred::orient2d(pt(i0), pt(i1), pt(order[k2]))) == 0)
    ++k2;
  if (k2 >= n)
    return false;
  int a = i0, b = i1, c = order[k2];
  if (o < 0)
    std::swap(b, c);
  const int t0 = newTriangle(a, b, c);
  const int g[3] = {newTriangle(c, b, m_inf), newTriangle(a, c, m_inf), newTriangle(b, a, m_inf)};
  const int all[4] = {t0, g[0], g[1], g[2]};
  for (int t : all) {
    for (int i = 0; i < 3; ++i) {
      const int u = m_t[static_cast<size_t>(t)].v[(i + 1) % 3], w = m_t[static_cast<size_t>(t)].v[(i + 2) % 3];
      for (int s : all) {
        if (s == t)
          continue;
        for (int j = 0; j < 3; ++j)
          if (m_t[static_cast<size_t>(s)].v[(j + 1) % 3] == w &&
              m_t[static_cast<size_t>(s)].v[(j + 2) % 3] == u)
            m_t[static_cast<size_t>(t)].nb[i] = s;
      }
    }
  }
  m_last = t0;
  // The skipped points (duplicates and collinear ones) come right after.
  std::vector<int> rest;
  for (size_t k = 1; k < k2; ++k)
    if (k != k1)
      rest.push_back(order[k]);
  m_startAt.assign(static_cast<size_t>(m_n) + 1, -1);
  m_endAt.assign(static_cast<size_t>(m_n) + 1, -1);
  for (int r : rest)
    insert(r);
  next = k2 + 1;
  return true;
}

void Mesh::run(int insertFirst, std::vector<int>& out)
{
  out.clear();
  if (m_n < 3)
    return;
  double x0 = m_xy[0], x1 = m_xy[0], y0 = m_xy[1], y1 = m_xy[1];
  for (int i = 1; i < m_n; ++i) {
    x0 = std::min(x0, m_xy[2 * i]);
    x1 = std::max(x1, m_xy[2 * i]);
    y0 = std::min(y0, m_xy[2 * i + 1]);
    y1 = std::max(y1, m_xy[2 * i + 1]);
  }
  const double sx = x1 > x0 ? 65535.0 / (x1 - x0) : 0.0;
  const double sy = y1 > y0 ? 65535.0 / (y1 - y0) : 0.0;
  const int body = m_n - insertFirst;
  // Each point's curve position above its index, in index order; a stable
  // sort by position (the bytes of the high half, lowest first) gives the
  // order of position, then index.
  std::vector<std::uint64_t> keyed(static_cast<size_t>(body)), sorted(static_cast<size_t>(body));
  for (int i = 0; i < body; ++i) {
    const auto hx = static_cast<std::uint32_t>((m_xy[2 * i] - x0) * sx);
    const auto hy = static_cast<std::uint32_t>((m_xy[2 * i + 1] - y0) * sy);
    keyed[static_cast<size_t>(i)] =
        (static_cast<std::uint64_t>(hilbertKey(hx, hy)) << 32) | static_cast<std::uint32_t>(i);
  }
  for (int shift = 32; shift < 64; shift += 8) {
    size_t at[257] = {};
    for (const std::uint64_t k : keyed)
      ++at[((k >> shift) & 255u) + 1];
    for (int b = 0; b < 256; ++b)
      at[b + 1] += at[b];
    for (const std::uint64_t k : keyed)
      sorted[at[(k >> shift) & 255u]++] = k;
    keyed.swap(sorted);
  }
  std::vector<int> perm;
  perm.reserve(static_cast<size_t>(m_n));
  for (int i = body; i < m_n; ++i)
    perm.push_back(i);
  for (const std::uint64_t k : keyed)
    perm.push_back(static_cast<int>(k & 0xffffffffu));
  keyed.clear();
  keyed.shrink_to_fit();
  sorted.clear();
  sorted.shrink_to_fit();
  // The points in insertion order, so that the walk and the cavities read
  // neighbouring memory; the triangles are mapped back at the end.
  std::vector<double> local(2 * static_cast<size_t>(m_n));
  for (size_t k = 0; k < perm.size(); ++k) {
    local[2 * k] = m_xy[2 * static_cast<size_t>(perm[k])];
    local[2 * k + 1] = m_xy[2 * static_cast<size_t>(perm[k]) + 1];
  }
  m_xy = local.data();
  std::vector<int> order(static_cast<size_t>(m_n));
  for (int k = 0; k < m_n; ++k)
    order[static_cast<size_t>(k)] = k;

  const size_t estimate = 2 * static_cast<size_t>(m_n) + 16;
  m_t.reserve(estimate);
  size_t next = 0;
  if (!start(order, next))
    return;
  for (size_t k = next; k < order.size(); ++k)
    insert(order[k]);

  const size_t slots = m_t.size();
  out.reserve(3 * (2 * static_cast<size_t>(m_n)));
  for (size_t t = 0; t < slots; ++t) {
    const int* v = m_t[static_cast<size_t>(t)].v;
    if (v[0] < 0 || v[0] == m_inf || v[1] == m_inf || v[2] == m_inf)
      continue;
    out.push_back(perm[static_cast<size_t>(v[0])]);
    out.push_back(perm[static_cast<size_t>(v[1])]);
    out.push_back(perm[static_cast<size_t>(v[2])]);
  }
}

} // namespace

void triangulate(const double* xy, int n, int insertFirst, std::vector<int>& triangles)
{
  Mesh mesh(xy, n);
  mesh.run(insertFirst, triangles);
}

} // namespace tdelaunay
