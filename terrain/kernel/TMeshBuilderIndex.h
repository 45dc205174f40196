#ifndef T_MESH_BUILDER_INDEX_H
#define T_MESH_BUILDER_INDEX_H

// What the parts of the mesh builder share: small geometric helpers, the
// vertex hash of the searches within 0.001 and the plan grid of triangles.
#include "TMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

inline bool finite3(double x, double y, double z)
{
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

inline double sq(double v) { return v * v; }

inline OdGePoint3d toPoint(const TMeshVertex& v) { return OdGePoint3d(v.x, v.y, v.z); }

inline double sqDist2d(double ax, double ay, double bx, double by) { return sq(ax - bx) + sq(ay - by); }

inline TBox2d boxOf(double ax, double ay, double bx, double by)
{
  TBox2d b;
  b.minX = std::min(ax, bx);
  b.maxX = std::max(ax, bx);
  b.minY = std::min(ay, by);
  b.maxY = std::max(ay, by);
  return b;
}

// How far from the edge u-w a point is taken as on it, and a crossing of it
// as at its corner: the rounding of such points, relative to the edge's
// length and its coordinates, so that a drawing in other units (every
// coordinate scaled) decides alike.
inline double roundingOf(const double* u, const double* w)
{
  const double size = std::max({std::fabs(u[0]), std::fabs(u[1]), std::fabs(w[0]), std::fabs(w[1])});
  return 1e-9 * std::hypot(w[0] - u[0], w[1] - u[1]) + 1e-13 * size;
}

// The corners of t after v, clockwise: u, then w; false when v is none of them.
inline bool cornersAfter(const TMeshTriangle& t, T_SINT32 v, T_SINT32& u, T_SINT32& w)
{
  if (t.a == v)
    u = t.b, w = t.c;
  else if (t.b == v)
    u = t.c, w = t.a;
  else if (t.c == v)
    u = t.a, w = t.b;
  else
    return false;
  return true;
}

inline std::uint64_t edgeKey(T_SINT32 a, T_SINT32 b)
{
  const std::uint32_t lo = static_cast<std::uint32_t>(std::min(a, b));
  const std::uint32_t hi = static_cast<std::uint32_t>(std::max(a, b));
  return (static_cast<std::uint64_t>(hi) << 32) | lo;
}

} // namespace

// ------------------------------------------------------------------ indexes

// Vertices hashed by plan cell, for the searches within 0.001.
class TVertexHash
{
public:
  void build(const std::vector<TMeshVertex>& v, T_SINT32 count)
  {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (T_SINT32 i = 1; i <= count; ++i) {
      const TMeshVertex& p = v[static_cast<size_t>(i)];
      if (i == 1) {
        x0 = x1 = p.x;
        y0 = y1 = p.y;
      } else {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
      }
    }
    const double area = std::max((x1 - x0) * (y1 - y0), 0.0);
    m_h = std::max(0.002, count > 0 ? std::sqrt(area / count) * 2.0 : 1.0);
    m_builtFor = std::max<T_SINT32>(count, 64);
    m_head.clear();
    m_head.reserve(static_cast<size_t>(count) + 16);
    m_next.assign(static_cast<size_t>(count) + 1, 0);
    for (T_SINT32 i = 1; i <= count; ++i)
      insert(v, i);
  }
  bool stale(T_SINT32 count) const { return count > 4 * m_builtFor; }
  void insert(const std::vector<TMeshVertex>& v, T_SINT32 i)
  {
    if (m_next.size() <= static_cast<size_t>(i))
      m_next.resize(static_cast<size_t>(i) + 1 + m_next.size() / 2, 0);
    const TMeshVertex& p = v[static_cast<size_t>(i)];
    auto& head = m_head[key(cell(p.x), cell(p.y))];
    m_next[static_cast<size_t>(i)] = head;
    head = i;
  }
  // Takes out the vertices after keep, the last inserted first; false when
  // one is not where its insertion left it (the hash is then to be rebuilt).
  bool dropAfter(const std::vector<TMeshVertex>& v, T_SINT32 keep, T_SINT32 count)
  {
    for (T_SINT32 i = count; i > keep; --i) {
      auto it = m_head.find(key(cell(v[static_cast<size_t>(i)].x), cell(v[static_cast<size_t>(i)].y)));
      if (it == m_head.end() || it->second != i)
        return false;
      if (m_next[static_cast<size_t>(i)])
        it->second = m_next[static_cast<size_t>(i)];
      else
        m_head.erase(it);
    }
    return true;
  }
  template <class F>
  void forBox(double x, double y, double r, F&& f) const
  {
    const std::int64_t cx0 = cell(x - r), cx1 = cell(x + r), cy0 = cell(y - r), cy1 = cell(y + r);
    for (std::int64_t cx = cx0; cx <= cx1; ++cx)
      for (std::int64_t cy = cy0; cy <= cy1; ++cy) {
        auto it = m_head.find(key(cx, cy));
        if (it == m_head.end())
          continue;
        for (T_SINT32 i = it->second; i; i = m_next[static_cast<size_t>(i)])
          f(i);
      }
  }

private:
  std::int64_t cell(double v) const
  {
    // Far-out coordinates share the outermost cells instead of overflowing.
    const double c = std::floor(v / m_h);
    return static_cast<std::int64_t>(std::max(-4.0e18, std::min(4.0e18, c)));
  }
  static std::uint64_t key(std::int64_t cx, std::int64_t cy)
  {
    return (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(cy));
  }
  double m_h = 1.0;
  T_SINT32 m_builtFor = 0;
  std::unordered_map<std::uint64_t, T_SINT32> m_head;
  std::vector<T_SINT32> m_next;
};

// The triangles around each vertex: one pass over the triangles, then a list
// per vertex of the triangles a constraint split rewrites or adds. An entry
// may be stale or repeated; readers check that the triangle still has the vertex.
class TVertexStars
{
public:
  void build(const std::vector<TMeshTriangle>& t, T_SINT32 triangles, T_SINT32 vertices)
  {
    m_start.assign(static_cast<size_t>(vertices) + 2, 0);
    auto ok = [&](T_SINT32 v) { return v >= 1 && v <= vertices; };
    for (T_SINT32 k = 1; k <= triangles; ++k)
      for (T_SINT32 v : {t[static_cast<size_t>(k)].a, t[static_cast<size_t>(k)].b, t[static_cast<size_t>(k)].c})
        if (ok(v))
          ++m_start[static_cast<size_t>(v) + 1];
    for (size_t v = 1; v < m_start.size(); ++v)
      m_start[v] += m_start[v - 1];
    m_tris.resize(m_start.back());
    std::vector<std::uint32_t> fill(m_start.begin(), m_start.end() - 1);
    for (T_SINT32 k = 1; k <= triangles; ++k)
      for (T_SINT32 v : {t[static_cast<size_t>(k)].a, t[static_cast<size_t>(k)].b, t[static_cast<size_t>(k)].c})
        if (ok(v))
          m_tris[fill[static_cast<size_t>(v)]++] = k;
    m_head.assign(static_cast<size_t>(vertices) + 1, -1);
    m_extra.clear();
  }
  void add(T_SINT32 k, const TMeshTriangle& t)
  {
    for (T_SINT32 v : {t.a, t.b, t.c}) {
      if (v < 1)
        continue;
      if (m_head.size() <= static_cast<size_t>(v))
        m_head.resize(static_cast<size_t>(v) + 1 + m_head.size() / 2, -1);
      m_extra.push_back({k, m_head[static_cast<size_t>(v)]});
      m_head[static_cast<size_t>(v)] = static_cast<int>(m_extra.size() - 1);
    }
  }
  template <class F>
  void forVertex(T_SINT32 v, F&& f) const
  {
    if (static_cast<size_t>(v) + 1 < m_start.size())
      for (std::uint32_t i = m_start[static_cast<size_t>(v)]; i < m_start[static_cast<size_t>(v) + 1]; ++i)
        f(m_tris[i]);
    if (static_cast<size_t>(v) < m_head.size())
      for (int e = m_head[static_cast<size_t>(v)]; e >= 0; e = m_extra[static_cast<size_t>(e)].next)
        f(m_extra[static_cast<size_t>(e)].tri);
  }

private:
  struct Extra
  {
    T_SINT32 tri;
    int next;
  };
  std::vector<std::uint32_t> m_start; // triangles of vertex v: m_tris[m_start[v] .. m_start[v + 1])
  std::vector<T_SINT32> m_tris;
  std::vector<int> m_head;
  std::vector<Extra> m_extra;
};

// Triangles rasterised into a uniform plan grid (each widened by kReach), so
// that a point or a segment looks only at the triangles near it.
class TMeshBuilder::Index
{
public:
  static constexpr double kReach = 0.0011;

  void build(const TMeshBuilder& b)
  {
    m_owner = &b;
    // Cells follow the size of a typical triangle; the grid covers the
    // triangles of ordinary size (huge ones, like an enclosing fan, reach the
    // border cells, where queries outside the grid look too).
    const T_SINT32 n = b.m_triangleCount;
    std::vector<float> areas;
    areas.reserve(static_cast<size_t>(n));
    auto areaOf = [&](const TMeshTriangle& t) {
      if (t.a < 1 || t.b < 1 || t.c < 1 || t.a > b.m_vertexCount || t.b > b.m_vertexCount || t.c > b.m_vertexCount)
        return -1.0;
      const TMeshVertex& A = b.m_vertices[static_cast<size_t>(t.a)];
      const TMeshVertex& B = b.m_vertices[static_cast<size_t>(t.b)];
      const TMeshVertex& C = b.m_vertices[static_cast<size_t>(t.c)];
      return std::fabs((B.x - A.x) * (C.y - A.y) - (C.x - A.x) * (B.y - A.y)) / 2;
    };
    for (T_SINT32 k = 1; k <= n; ++k) {
      const double a = areaOf(b.m_triangles[static_cast<size_t>(k)]);
      if (a >= 0 && a < 1e30)
        areas.push_back(static_cast<float>(a));
    }
    double median = 0.0;
    if (!areas.empty()) {
      std::nth_element(areas.begin(), areas.begin() + static_cast<long>(areas.size() / 2), areas.end());
      median = areas[areas.size() / 2];
    }
    areas.clear();
    areas.shrink_to_fit();
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool first = true;
    for (T_SINT32 k = 1; k <= n; ++k) {
      const TMeshTriangle& t = b.m_triangles[static_cast<size_t>(k)];
      const double a = areaOf(t);
      if (a < 0 || a > 64.0 * median + 1e-300)
        continue;
      for (T_SINT32 vi : {t.a, t.b, t.c}) {
        const TMeshVertex& p = b.m_vertices[static_cast<size_t>(vi)];
        if (first) {
          x0 = x1 = p.x;
          y0 = y1 = p.y;
          first = false;
        } else {
          x0 = std::min(x0, p.x);
          x1 = std::max(x1, p.x);
          y0 = std::min(y0, p.y);
          y1 = std::max(y1, p.y);
        }
      }
    }
    const double w = std::max(x1 - x0, 1e-9), h = std::max(y1 - y0, 1e-9);
    m_cell = std::max(std::sqrt(4.0 * median), 1e-6);
    const double maxCells = std::min(4.0 * std::max<T_SINT32>(n, 1), 16.0e6);
    if ((w / m_cell + 1) * (h / m_cell + 1) > maxCells)
      m_cell = std::sqrt(w * h / maxCells) * 1.01 + std::max(w, h) / maxCells;
    if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(m_cell) || !(w / m_cell < 1e7) ||
        !(h / m_cell < 1e7)) {
      // Coordinates beyond any drawing: one cell holds everything.
      m_cell = std::numeric_limits<double>::max();
      x0 = y0 = 0.0;
    }
    m_x0 = x0;
    m_y0 = y0;
    m_nx = m_cell == std::numeric_limits<double>::max() ? 1 : std::max(1, static_cast<int>(std::ceil(w / m_cell)));
    m_ny = m_cell == std::numeric_limits<double>::max() ? 1 : std::max(1, static_cast<int>(std::ceil(h / m_cell)));
    const size_t cells = static_cast<size_t>(m_nx) * static_cast<size_t>(m_ny);
    // One rasterisation: the cells of each triangle in turn (fewer than 2^32),
    // counted per cell, then laid out cell by cell in triangle order.
    m_start.assign(cells + 1, 0);
    std::vector<std::uint32_t> cellsOf;
    std::vector<size_t> firstCell(static_cast<size_t>(n) + 2, 0);
    cellsOf.reserve(4 * static_cast<size_t>(n));
    for (T_SINT32 k = 1; k <= n; ++k) {
      firstCell[static_cast<size_t>(k)] = cellsOf.size();
      rasterise(b, k, [&](size_t cell) {
        ++m_start[cell + 1];
        cellsOf.push_back(static_cast<std::uint32_t>(cell));
      });
    }
    firstCell[static_cast<size_t>(n) + 1] = cellsOf.size();
    for (size_t c = 0; c < cells; ++c)
      m_start[c + 1] += m_start[c];
    m_entries.resize(m_start[cells]);
    std::vector<size_t> fill(m_start.begin(), m_start.end() - 1);
    for (T_SINT32 k = 1; k <= n; ++k) {
      const Entry e = entryOf(b, k);
      for (size_t i = firstCell[static_cast<size_t>(k)]; i < firstCell[static_cast<size_t>(k) + 1]; ++i)
        m_entries[fill[cellsOf[i]]++] = e;
    }
    m_extraHead.assign(cells, -1);
    m_extra.clear();
    m_extraNext.clear();
  }

  // A triangle added after the build (constraint insertion keeps the index).
  void insert(const TMeshBuilder& b, T_SINT32 k)
  {
    const Entry e = entryOf(b, k);
    rasterise(b, k, [&](size_t cell) {
      m_extra.push_back(e);
      m_extraNext.push_back(m_extraHead[cell]);
      m_extraHead[cell] = static_cast<int>(m_extra.size() - 1);
    });
  }

  // Takes out the triangles after keep that insert added, the last first
  // (their corners still as inserted); false when one is not found.
  bool dropAfter(const TMeshBuilder& b, T_SINT32 keep)
  {
    while (!m_extra.empty() && m_extra.back().tri > keep) {
      // A number a cut left beyond the stored triangles names no record to
      // look up: the index is made afresh.
      if (static_cast<size_t>(m_extra.back().tri) >= b.m_triangles.size())
        return false;
      const int last = static_cast<int>(m_extra.size() - 1);
      bool found = false;
      rasterise(b, m_extra.back().tri, [&](size_t cell) {
        if (!found && m_extraHead[cell] == last) {
          m_extraHead[cell] = m_extraNext[static_cast<size_t>(last)];
          found = true;
        }
      });
      if (!found)
        return false;
      m_extra.pop_back();
      m_extraNext.pop_back();
    }
    return true;
  }

  // The entries of triangle k, as its corners are now, take the number to (0
  // takes them out): a triangle removed, or moved into a freed number. Entries
  // the triangle had from larger corners keep k (a triangle there now, if any,
  // is a needless candidate; one beyond the count is skipped).
  void renumber(const TMeshBuilder& b, T_SINT32 k, T_SINT32 to)
  {
    rasterise(b, k, [&](size_t cell) {
      for (size_t i = m_start[cell]; i < m_start[cell + 1]; ++i)
        if (m_entries[i].tri == k)
          m_entries[i].tri = to;
      for (int e = m_extraHead[cell]; e >= 0; e = m_extraNext[static_cast<size_t>(e)])
        if (m_extra[static_cast<size_t>(e)].tri == k)
          m_extra[static_cast<size_t>(e)].tri = to;
    });
  }

private:
  struct Entry
  {
    T_SINT32 tri;
    float minX, minY, maxX, maxY; // the triangle's box relative to the grid origin, rounded outward
  };

  static float down(double v)
  {
    float f = static_cast<float>(v);
    if (static_cast<double>(f) > v)
      f = std::nextafter(f, -std::numeric_limits<float>::infinity());
    return f;
  }
  static float up(double v)
  {
    float f = static_cast<float>(v);
    if (static_cast<double>(f) < v)
      f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
  }

  Entry entryOf(const TMeshBuilder& b, T_SINT32 k) const
  {
    const TMeshTriangle& t = b.m_triangles[static_cast<size_t>(k)];
    Entry e;
    e.tri = k;
    e.minX = e.minY = e.maxX = e.maxY = 0.0f;
    for (T_SINT32 id : {t.a, t.b, t.c})
      if (id < 1 || id > b.m_vertexCount)
        return e; // not rasterised either
    const TMeshVertex& A = b.m_vertices[static_cast<size_t>(t.a)];
    const TMeshVertex& B = b.m_vertices[static_cast<size_t>(t.b)];
    const TMeshVertex& C = b.m_vertices[static_cast<size_t>(t.c)];
    e.minX = down(std::min({A.x, B.x, C.x}) - m_x0);
    e.maxX = up(std::max({A.x, B.x, C.x}) - m_x0);
    e.minY = down(std::min({A.y, B.y, C.y}) - m_y0);
    e.maxY = up(std::max({A.y, B.y, C.y}) - m_y0);
    return e;
  }

  template <class F>
  void rasterise(const TMeshBuilder& b, T_SINT32 k, F&& f) const
  {
    const TMeshTriangle& t = b.m_triangles[static_cast<size_t>(k)];
    const T_SINT32 ids[3] = {t.a, t.b, t.c};
    double px[3], py[3];
    for (int i = 0; i < 3; ++i) {
      if (ids[i] < 1 || ids[i] > b.m_vertexCount)
        return;
      const TMeshVertex& v = b.m_vertices[static_cast<size_t>(ids[i])];
      px[i] = v.x;
      py[i] = v.y;
    }
    const double ymin = std::min({py[0], py[1], py[2]}), ymax = std::max({py[0], py[1], py[2]});
    const int r0 = cy(ymin - kReach), r1 = cy(ymax + kReach);
    for (int r = r0; r <= r1; ++r) {
      // The triangle's x-extent within the row band, widened by the reach.
      double lo = m_y0 + r * m_cell - kReach, hi = m_y0 + (r + 1) * m_cell + kReach;
      if (r == 0)
        lo = -std::numeric_limits<double>::infinity();
      if (r == m_ny - 1)
        hi = std::numeric_limits<double>::infinity();
      const double bl = std::max(lo, ymin), bh = std::min(hi, ymax);
      double xa = std::numeric_limits<double>::infinity(), xb = -xa;
      for (int i = 0; i < 3; ++i) {
        if (py[i] >= bl && py[i] <= bh) {
          xa = std::min(xa, px[i]);
          xb = std::max(xb, px[i]);
        }
        const int j = (i + 1) % 3;
        if (py[i] == py[j])
          continue;
        for (double yy : {bl, bh}) {
          if ((yy - py[i]) * (yy - py[j]) <= 0.0) {
            const double x = px[i] + (yy - py[i]) * (px[j] - px[i]) / (py[j] - py[i]);
            xa = std::min(xa, x);
            xb = std::max(xb, x);
          }
        }
      }
      if (!(xa <= xb)) {
        xa = std::min({px[0], px[1], px[2]});
        xb = std::max({px[0], px[1], px[2]});
      }
      const int c0 = cx(xa - kReach), c1 = cx(xb + kReach);
      for (int c = c0; c <= c1; ++c)
        f(static_cast<size_t>(r) * static_cast<size_t>(m_nx) + static_cast<size_t>(c));
    }
  }

public:
  template <class F>
  void forPoint(double x, double y, F&& f) const
  {
    const size_t cell = static_cast<size_t>(cy(y)) * static_cast<size_t>(m_nx) + static_cast<size_t>(cx(x));
    const double qx = x - m_x0, qy = y - m_y0;
    // Boxes are floats rounded outward; the margin covers the query's rounding too.
    const double mx = kReach + 2.5e-7 * (std::fabs(qx) + 1.0), my = kReach + 2.5e-7 * (std::fabs(qy) + 1.0);
    auto visit = [&](const Entry& e) {
      if (e.tri < 1 || e.tri > m_owner->m_triangleCount)
        return;
      if (qx >= e.minX - mx && qx <= e.maxX + mx && qy >= e.minY - my && qy <= e.maxY + my)
        f(e.tri);
    };
    for (size_t i = m_start[cell]; i < m_start[cell + 1]; ++i)
      visit(m_entries[i]);
    for (int e = m_extraHead[cell]; e >= 0; e = m_extraNext[static_cast<size_t>(e)])
      visit(m_extra[static_cast<size_t>(e)]);
  }

  // Every triangle whose raster and box meet the plan box, once each.
  void inBox(const TBox2d& box, std::vector<T_SINT32>& out) const
  {
    out.clear();
    meeting(cx(box.minX), cx(box.maxX), cy(box.minY), cy(box.maxY), box.minX - m_x0, box.maxX - m_x0,
            box.minY - m_y0, box.maxY - m_y0, [&](T_SINT32 tri) { out.push_back(tri); });
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

  // Every triangle whose raster meets the segment widened by width, once each.
  void corridor(double ax, double ay, double bx, double by, double width, std::vector<T_SINT32>& out,
                std::vector<std::uint32_t>& stamp, std::uint32_t& epoch) const
  {
    out.clear();
    ++epoch;
    // Pieces about a cell long; a segment reaching far outside the grid gets
    // longer ones (their boxes still cover every cell it meets).
    const double len = std::hypot(bx - ax, by - ay);
    const double wanted = std::ceil(len / m_cell);
    const int pieces = static_cast<int>(std::max(1.0, std::min(wanted, 4.0 * (m_nx + m_ny) + 4.0)));
    for (int i = 0; i < pieces; ++i) {
      const double t0 = static_cast<double>(i) / pieces, t1 = static_cast<double>(i + 1) / pieces;
      const double sx = ax + (bx - ax) * t0, sy = ay + (by - ay) * t0;
      const double ex = ax + (bx - ax) * t1, ey = ay + (by - ay) * t1;
      const double lx = std::min(sx, ex) - width - m_x0, hx = std::max(sx, ex) + width - m_x0;
      const double ly = std::min(sy, ey) - width - m_y0, hy = std::max(sy, ey) + width - m_y0;
      meeting(cx(lx + m_x0), cx(hx + m_x0), cy(ly + m_y0), cy(hy + m_y0), lx, hx, ly, hy, [&](T_SINT32 tri) {
        if (stamp.size() <= static_cast<size_t>(tri))
          stamp.resize(static_cast<size_t>(tri) * 2 + 16, 0);
        if (stamp[static_cast<size_t>(tri)] == epoch)
          return;
        stamp[static_cast<size_t>(tri)] = epoch;
        out.push_back(tri);
      });
    }
  }

  // Each triangle of the cells c0..c1 x r0..r1 whose box meets lx..hx x ly..hy
  // (from the grid's origin) widened by the rounding of those coordinates,
  // once per cell it is listed in.
  template <class F>
  void meeting(int c0, int c1, int r0, int r1, double lx, double hx, double ly, double hy, F&& visit) const
  {
    const double mx = 2.5e-7 * (std::fabs(lx) + std::fabs(hx) + 1.0), my = 2.5e-7 * (std::fabs(ly) + std::fabs(hy) + 1.0);
    auto test = [&](const Entry& e) {
      if (e.tri >= 1 && e.tri <= m_owner->m_triangleCount && e.maxX >= lx - mx && e.minX <= hx + mx &&
          e.maxY >= ly - my && e.minY <= hy + my)
        visit(e.tri);
    };
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        const size_t cell = static_cast<size_t>(r) * static_cast<size_t>(m_nx) + static_cast<size_t>(c);
        for (size_t k = m_start[cell]; k < m_start[cell + 1]; ++k)
          test(m_entries[k]);
        for (int e = m_extraHead[cell]; e >= 0; e = m_extraNext[static_cast<size_t>(e)])
          test(m_extra[static_cast<size_t>(e)]);
      }
  }

private:
  int cx(double x) const
  {
    const double c = std::floor((x - m_x0) / m_cell);
    return static_cast<int>(std::max(0.0, std::min(static_cast<double>(m_nx - 1), c)));
  }
  int cy(double y) const
  {
    const double c = std::floor((y - m_y0) / m_cell);
    return static_cast<int>(std::max(0.0, std::min(static_cast<double>(m_ny - 1), c)));
  }

  const TMeshBuilder* m_owner = nullptr;
  double m_x0 = 0.0, m_y0 = 0.0, m_cell = 1.0;
  int m_nx = 1, m_ny = 1;
  std::vector<size_t> m_start; // entries of cell c: m_entries[m_start[c] .. m_start[c + 1])
  std::vector<Entry> m_entries;
  std::vector<int> m_extraHead; // triangles added after the build, a list per cell
  std::vector<Entry> m_extra;
  std::vector<int> m_extraNext;
};

#endif
