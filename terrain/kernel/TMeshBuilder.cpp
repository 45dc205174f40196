#include "TMeshBuilder.h"

#include "TDelaunay.h"
#include "TEdgeGrid.h"
#include "TPredicates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <numeric>
#include <set>
#include <unordered_map>

namespace {

inline bool finite3(double x, double y, double z)
{
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

inline double sq(double v) { return v * v; }

inline OdGePoint3d toPoint(const TMeshVertex& v) { return OdGePoint3d(v.x, v.y, v.z); }

inline double sqDist2d(double ax, double ay, double bx, double by) { return sq(ax - bx) + sq(ay - by); }

TBox2d boxOf(double ax, double ay, double bx, double by)
{
  TBox2d b;
  b.minX = std::min(ax, bx);
  b.maxX = std::max(ax, bx);
  b.minY = std::min(ay, by);
  b.maxY = std::max(ay, by);
  return b;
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

// Triangles rasterised into a uniform plan grid (each widened by kReach), so
// that a point or a segment looks only at the triangles near it.
class TMeshBuilder::Index
{
public:
  static constexpr double kReach = 0.0011;

  void build(const TMeshBuilder& b)
  {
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
    // Two passes: count the entries of each cell, then lay them out cell by cell.
    m_start.assign(cells + 1, 0);
    for (T_SINT32 k = 1; k <= n; ++k)
      rasterise(b, k, [&](size_t cell) { ++m_start[cell + 1]; });
    for (size_t c = 0; c < cells; ++c)
      m_start[c + 1] += m_start[c];
    m_entries.resize(m_start[cells]);
    std::vector<size_t> fill(m_start.begin(), m_start.end() - 1);
    for (T_SINT32 k = 1; k <= n; ++k) {
      const Entry e = entryOf(b, k);
      rasterise(b, k, [&](size_t cell) { m_entries[fill[cell]++] = e; });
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
      if (qx >= e.minX - mx && qx <= e.maxX + mx && qy >= e.minY - my && qy <= e.maxY + my)
        f(e.tri);
    };
    for (size_t i = m_start[cell]; i < m_start[cell + 1]; ++i)
      visit(m_entries[i]);
    for (int e = m_extraHead[cell]; e >= 0; e = m_extraNext[static_cast<size_t>(e)])
      visit(m_extra[static_cast<size_t>(e)]);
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
      const double mx = 2.5e-7 * (std::fabs(lx) + std::fabs(hx) + 1.0), my = 2.5e-7 * (std::fabs(ly) + std::fabs(hy) + 1.0);
      auto visit = [&](const Entry& e) {
        if (e.maxX < lx - mx || e.minX > hx + mx || e.maxY < ly - my || e.minY > hy + my)
          return;
        if (stamp.size() <= static_cast<size_t>(e.tri))
          stamp.resize(static_cast<size_t>(e.tri) * 2 + 16, 0);
        if (stamp[static_cast<size_t>(e.tri)] == epoch)
          return;
        stamp[static_cast<size_t>(e.tri)] = epoch;
        out.push_back(e.tri);
      };
      const int c0 = cx(lx + m_x0), c1 = cx(hx + m_x0);
      const int r0 = cy(ly + m_y0), r1 = cy(hy + m_y0);
      for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
          const size_t cell = static_cast<size_t>(r) * static_cast<size_t>(m_nx) + static_cast<size_t>(c);
          for (size_t k = m_start[cell]; k < m_start[cell + 1]; ++k)
            visit(m_entries[k]);
          for (int e = m_extraHead[cell]; e >= 0; e = m_extraNext[static_cast<size_t>(e)])
            visit(m_extra[static_cast<size_t>(e)]);
        }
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

  double m_x0 = 0.0, m_y0 = 0.0, m_cell = 1.0;
  int m_nx = 1, m_ny = 1;
  std::vector<size_t> m_start; // entries of cell c: m_entries[m_start[c] .. m_start[c + 1])
  std::vector<Entry> m_entries;
  std::vector<int> m_extraHead; // triangles added after the build, a list per cell
  std::vector<Entry> m_extra;
  std::vector<int> m_extraNext;
};

// ------------------------------------------------------------------ basics

TMeshBuilder::TMeshBuilder()
{
  reset();
}

TMeshBuilder::~TMeshBuilder() = default;

void TMeshBuilder::reset()
{
  m_vertices.resize(1);
  m_triangles.resize(1);
  m_edges.resize(1);
  m_vertexCount = m_triangleCount = m_edgeCount = 0;
  invalidateTriangleIndex();
  invalidateVertexIndex();
}

bool TMeshBuilder::fail(const std::string& text)
{
  m_error = text;
  return false;
}

void TMeshBuilder::invalidateTriangleIndex()
{
  m_triIndexReady.store(nullptr, std::memory_order_release);
  m_triIndex.reset();
  invalidateEdgeGrid();
}

void TMeshBuilder::invalidateVertexIndex()
{
  m_vertexHash.reset();
}

const TMeshBuilder::Index& TMeshBuilder::triangleIndex() const
{
  if (const Index* ready = m_triIndexReady.load(std::memory_order_acquire))
    return *ready;
  const std::lock_guard<std::mutex> lock(m_triIndexBuild);
  if (!m_triIndex) {
    std::unique_ptr<Index> index(new Index);
    index->build(*this);
    m_triIndex = std::move(index);
  }
  m_triIndexReady.store(m_triIndex.get(), std::memory_order_release);
  return *m_triIndex;
}

void TMeshBuilder::indexVertex(T_SINT32 index) const
{
  if (m_vertexHash)
    m_vertexHash->insert(m_vertices, index);
}

T_SINT32 TMeshBuilder::addVertex(double x, double y, double z, bool findExisting, double nx, double ny, double nz)
{
  if (!finite3(x, y, z))
    return 0;
  if (findExisting) {
    const T_SINT32 found = findVertex(x, y, z);
    if (found)
      return found;
  }
  if (m_vertexCount >= kMaxVertices) {
    fail("the mesh holds the most vertices it can (5000000)");
    return 0;
  }
  TMeshVertex v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.nx = nx;
  v.ny = ny;
  v.nz = nz;
  m_vertices.push_back(v);
  ++m_vertexCount;
  indexVertex(m_vertexCount);
  return m_vertexCount;
}

T_SINT32 TMeshBuilder::findVertex(double x, double y, double) const
{
  if (m_vertexCount == 0)
    return 0;
  if (!m_vertexHash || m_vertexHash->stale(m_vertexCount)) {
    m_vertexHash.reset(new TVertexHash);
    m_vertexHash->build(m_vertices, m_vertexCount);
  }
  T_SINT32 best = 0;
  m_vertexHash->forBox(x, y, 0.001, [&](T_SINT32 i) {
    const TMeshVertex& v = m_vertices[static_cast<size_t>(i)];
    if (std::fabs(v.x - x) < 0.001 && std::fabs(v.y - y) < 0.001 && (best == 0 || i < best))
      best = i;
  });
  return best;
}

T_SINT32 TMeshBuilder::nearestVertex(double x, double y, double sqTolerance) const
{
  if (m_vertexCount == 0)
    return 0;
  findVertex(x, y); // builds the hash
  T_SINT32 best = 0;
  double bestD = sqTolerance;
  m_vertexHash->forBox(x, y, 0.001, [&](T_SINT32 i) {
    const TMeshVertex& v = m_vertices[static_cast<size_t>(i)];
    const double d = sqDist2d(v.x, v.y, x, y);
    if (d < sqTolerance && (best == 0 || d < bestD || (d == bestD && i < best))) {
      bestD = d;
      best = i;
    }
  });
  return best;
}

T_SINT32 TMeshBuilder::appendVertexRecord(const TMeshVertex& record)
{
  if (m_vertexCount >= kMaxVertices) {
    fail("the mesh holds the most vertices it can (5000000)");
    return kMaxVertices;
  }
  TMeshVertex v = record;
  v.mark = 0;
  v.newIndex = 0;
  m_vertices.push_back(v);
  ++m_vertexCount;
  indexVertex(m_vertexCount);
  return m_vertexCount;
}

bool TMeshBuilder::getVertex(T_SINT32 index, TMeshVertex& record) const
{
  if (index < 1 || index > m_vertexCount)
    return false;
  record = m_vertices[static_cast<size_t>(index)];
  return true;
}

bool TMeshBuilder::setVertexZ(T_SINT32 index, double z)
{
  if (index < 1 || index > m_vertexCount || !std::isfinite(z))
    return false;
  m_vertices[static_cast<size_t>(index)].z = z;
  return true;
}

void TMeshBuilder::addPolylineVertices(const TPolyline& polyline, bool findExisting)
{
  for (TVertex* v = polyline.firstVertex(); v; v = polyline.nextVertex(v))
    addVertex(v->x(), v->y(), v->z(), findExisting);
}

bool TMeshBuilder::boundingBox(OdGePoint3d& mn, OdGePoint3d& mx) const
{
  mn.set(0, 0, 0);
  mx.set(0, 0, 0);
  for (T_SINT32 i = 1; i <= m_vertexCount; ++i) {
    const TMeshVertex& v = m_vertices[static_cast<size_t>(i)];
    if (i == 1) {
      mn.set(v.x, v.y, v.z);
      mx = mn;
    } else {
      mn.set(std::min(mn.x, v.x), std::min(mn.y, v.y), std::min(mn.z, v.z));
      mx.set(std::max(mx.x, v.x), std::max(mx.y, v.y), std::max(mx.z, v.z));
    }
  }
  return true;
}

bool TMeshBuilder::zRange(double& mn, double& mx) const
{
  mn = mx = 0.0;
  if (m_vertexCount == 0)
    return false;
  OdGePoint3d a, b;
  boundingBox(a, b);
  mn = a.z;
  mx = b.z;
  return true;
}

OdGePoint3d TMeshBuilder::minCorner() const
{
  OdGePoint3d a, b;
  boundingBox(a, b);
  return a;
}

bool TMeshBuilder::appendTriangle(const TMeshTriangle& record)
{
  if (m_triangleCount >= kMaxTriangles)
    return fail("the mesh holds the most triangles it can (15000000)");
  m_triangles.push_back(record);
  ++m_triangleCount;
  invalidateTriangleIndex();
  return true;
}

bool TMeshBuilder::removeTriangle(T_SINT32 index)
{
  if (index < 1 || index > m_triangleCount)
    return false;
  m_triangles[static_cast<size_t>(index)] = m_triangles[static_cast<size_t>(m_triangleCount)];
  m_triangles.pop_back();
  --m_triangleCount;
  invalidateTriangleIndex();
  return true;
}

bool TMeshBuilder::getTriangle(T_SINT32 index, T_SINT32& a, T_SINT32& b, T_SINT32& c) const
{
  if (index < 1 || index > m_triangleCount)
    return false;
  const TMeshTriangle& t = m_triangles[static_cast<size_t>(index)];
  a = t.a;
  b = t.b;
  c = t.c;
  return true;
}

bool TMeshBuilder::getTriangleVertices(T_SINT32 index, TMeshVertex& a, TMeshVertex& b, TMeshVertex& c) const
{
  T_SINT32 i, j, k;
  if (!getTriangle(index, i, j, k))
    return false;
  return getVertex(i, a) && getVertex(j, b) && getVertex(k, c);
}

unsigned char TMeshBuilder::triangleFlag(T_SINT32 index) const
{
  if (index < 1 || index > m_triangleCount)
    return 0;
  return m_triangles[static_cast<size_t>(index)].visible;
}

bool TMeshBuilder::setTriangleFlag(T_SINT32 index, unsigned char flag)
{
  if (index < 1 || index > m_triangleCount)
    return false;
  m_triangles[static_cast<size_t>(index)].visible = flag;
  return true;
}

bool TMeshBuilder::triangleInnerPoint(T_SINT32 index, OdGePoint3d& point) const
{
  TMeshVertex a, b, c;
  if (!getTriangleVertices(index, a, b, c))
    return false;
  point.x = ((a.x + b.x) / 2 + c.x) / 2;
  point.y = ((a.y + b.y) / 2 + c.y) / 2;
  return true;
}

bool TMeshBuilder::pointInTriangle(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                                   const OdGePoint3d& p)
{
  int n = 0;
  if (parityCrosses(p.x, p.y, a.x, a.y, b.x, b.y))
    ++n;
  if (parityCrosses(p.x, p.y, b.x, b.y, c.x, c.y))
    ++n;
  if (parityCrosses(p.x, p.y, c.x, c.y, a.x, a.y))
    ++n;
  return (n & 1) != 0;
}

bool TMeshBuilder::triangleContains(T_SINT32 index, const OdGePoint3d& point) const
{
  TMeshVertex a, b, c;
  if (!getTriangleVertices(index, a, b, c))
    return false;
  return pointInTriangle(toPoint(a), toPoint(b), toPoint(c), point);
}

T_SINT32 TMeshBuilder::vertexUseCount(T_SINT32 index) const
{
  T_SINT32 n = 0;
  for (T_SINT32 k = 1; k <= m_triangleCount; ++k) {
    const TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
    n += (t.a == index) + (t.b == index) + (t.c == index);
  }
  return n;
}

int TMeshBuilder::orientation(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b)
{
  const double cr = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  if (std::fabs(cr) < 1e-9)
    return 0;
  return cr > 0 ? -1 : 1;
}

bool TMeshBuilder::collinear2d(const OdGePoint3d& p, const OdGePoint3d& q, const OdGePoint3d& r)
{
  return std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) < 1e-4;
}

bool TMeshBuilder::collinear3d(const OdGePoint3d& p, const OdGePoint3d& q, const OdGePoint3d& r)
{
  return std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) < 1e-14 &&
         std::fabs((q.x - p.x) * (r.z - p.z) - (r.x - p.x) * (q.z - p.z)) < 1e-14;
}

bool TMeshBuilder::appendEdge(T_SINT32 a, T_SINT32 b)
{
  if (m_edgeCount >= kMaxEdges)
    return fail("the mesh holds the most edges it can (45000000)");
  TMeshEdge e;
  e.a = a;
  e.b = b;
  m_edges.push_back(e);
  ++m_edgeCount;
  invalidateEdgeGrid();
  return true;
}

bool TMeshBuilder::getEdge(T_SINT32 index, T_SINT32& a, T_SINT32& b) const
{
  if (index < 1 || index > m_edgeCount)
    return false;
  a = m_edges[static_cast<size_t>(index)].a;
  b = m_edges[static_cast<size_t>(index)].b;
  return true;
}

bool TMeshBuilder::getEdgeVertices(T_SINT32 index, TMeshVertex& a, TMeshVertex& b) const
{
  T_SINT32 i, j;
  return getEdge(index, i, j) && getVertex(i, a) && getVertex(j, b);
}

bool TMeshBuilder::append(const TMeshBuilder* other, bool withEdges)
{
  if (!other)
    return true;
  if (static_cast<std::int64_t>(m_vertexCount) + other->m_vertexCount > kMaxVertices)
    return fail("the mesh holds the most vertices it can (5000000)");
  if (static_cast<std::int64_t>(m_triangleCount) + other->m_triangleCount > kMaxTriangles)
    return fail("the mesh holds the most triangles it can (15000000)");
  if (withEdges && static_cast<std::int64_t>(m_edgeCount) + other->m_edgeCount > kMaxEdges)
    return fail("the mesh holds the most edges it can (45000000)");
  const T_SINT32 base = m_vertexCount;
  for (T_SINT32 i = 1; i <= other->m_vertexCount; ++i)
    m_vertices.push_back(other->m_vertices[static_cast<size_t>(i)]);
  m_vertexCount += other->m_vertexCount;
  for (T_SINT32 k = 1; k <= other->m_triangleCount; ++k) {
    TMeshTriangle t = other->m_triangles[static_cast<size_t>(k)];
    t.a += base;
    t.b += base;
    t.c += base;
    m_triangles.push_back(t);
  }
  m_triangleCount += other->m_triangleCount;
  if (withEdges) {
    for (T_SINT32 e = 1; e <= other->m_edgeCount; ++e) {
      TMeshEdge d = other->m_edges[static_cast<size_t>(e)];
      d.a += base;
      d.b += base;
      m_edges.push_back(d);
    }
    m_edgeCount += other->m_edgeCount;
  }
  invalidateTriangleIndex();
  invalidateVertexIndex();
  return true;
}

// ------------------------------------------------------------------ triangulation

namespace {

// The vertices sorted by x (then y, then their old place), the earlier of
// each close neighbouring pair in that order left out.
std::vector<TMeshVertex> mergedVertices(const std::vector<TMeshVertex>& v, T_SINT32 count)
{
  std::vector<T_SINT32> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 1);
  std::sort(order.begin(), order.end(), [&](T_SINT32 i, T_SINT32 j) {
    const TMeshVertex& a = v[static_cast<size_t>(i)];
    const TMeshVertex& b = v[static_cast<size_t>(j)];
    if (a.x != b.x)
      return a.x < b.x;
    if (a.y != b.y)
      return a.y < b.y;
    return i < j;
  });
  std::vector<TMeshVertex> out(1);
  out.reserve(static_cast<size_t>(count) + 4);
  for (size_t k = 0; k < order.size(); ++k) {
    const TMeshVertex& cur = v[static_cast<size_t>(order[k])];
    if (k + 1 < order.size()) {
      const TMeshVertex& nxt = v[static_cast<size_t>(order[k + 1])];
      if (std::fabs(cur.x - nxt.x) < 0.01 && std::fabs(cur.y - nxt.y) < 0.01)
        continue;
    }
    out.push_back(cur);
  }
  return out;
}

} // namespace

void TMeshBuilder::mergeCloseVertices()
{
  std::vector<TMeshVertex> merged = mergedVertices(m_vertices, m_vertexCount);
  m_vertices.swap(merged);
  m_vertexCount = static_cast<T_SINT32>(m_vertices.size() - 1);
  invalidateVertexIndex();
  invalidateTriangleIndex();
}

bool TMeshBuilder::triangulate(bool mergeFirst, bool keepEnclosing)
{
  try {
    std::vector<TMeshVertex> verts;
    if (mergeFirst)
      verts = mergedVertices(m_vertices, m_vertexCount);
    const std::vector<TMeshVertex>& v = mergeFirst ? verts : m_vertices;
    const T_SINT32 n = static_cast<T_SINT32>(v.size() - 1);
    if (n <= 3) {
      if (mergeFirst) {
        m_vertices.swap(verts);
        m_vertexCount = n;
        invalidateVertexIndex();
        invalidateTriangleIndex();
      }
      return true;
    }
    if (keepEnclosing && n + 3 > kMaxVertices)
      return fail("the mesh holds the most vertices it can (5000000)");
    const int total = n + (keepEnclosing ? 3 : 0);
    std::vector<double> xy(2 * static_cast<size_t>(total));
    double x0 = v[1].x, x1 = v[1].x, y0 = v[1].y, y1 = v[1].y, zSum = 0.0;
    for (T_SINT32 i = 1; i <= n; ++i) {
      const TMeshVertex& p = v[static_cast<size_t>(i)];
      xy[2 * static_cast<size_t>(i - 1)] = p.x;
      xy[2 * static_cast<size_t>(i - 1) + 1] = p.y;
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
      zSum += p.z;
    }
    TMeshVertex enclosing[3];
    if (keepEnclosing) {
      // The enclosing triangle around the truncated centre, or, when that one
      // does not hold every vertex strictly inside, one around the exact centre.
      double d = std::max(x1 - x0, y1 - y0);
      double xm = std::trunc((x0 + x1) / 2), ym = std::trunc((y0 + y1) / 2);
      double factor = 2.0;
      for (int attempt = 0;; ++attempt) {
        const double e[6] = {xm - factor * d, ym - d * factor / 2, xm, ym + factor * d, xm + factor * d,
                             ym - d * factor / 2};
        bool inside = d > 0.0;
        for (int i = 0; inside && i < n; ++i) {
          const double* p = &xy[2 * static_cast<size_t>(i)];
          inside = tpred::orient2d(&e[0], &e[4], p) > 0 && tpred::orient2d(&e[4], &e[2], p) > 0 &&
                   tpred::orient2d(&e[2], &e[0], p) > 0;
        }
        if (inside || attempt > 60) {
          for (int i = 0; i < 3; ++i) {
            enclosing[i].x = e[2 * i];
            enclosing[i].y = e[2 * i + 1];
            enclosing[i].z = zSum / n;
          }
          break;
        }
        xm = (x0 + x1) / 2;
        ym = (y0 + y1) / 2;
        if (d <= 0.0)
          d = 1.0;
        if (attempt > 0)
          factor *= 2.0;
      }
      for (int i = 0; i < 3; ++i) {
        xy[2 * static_cast<size_t>(n + i)] = enclosing[i].x;
        xy[2 * static_cast<size_t>(n + i) + 1] = enclosing[i].y;
      }
    }
    std::vector<int> tris;
    tdelaunay::triangulate(xy.data(), total, keepEnclosing ? 3 : 0, tris);
    const size_t t = tris.size() / 3;
    if (t > static_cast<size_t>(kMaxTriangles))
      return fail("the mesh holds the most triangles it can (15000000)");
    std::vector<TMeshTriangle> triangles(t + 1);
    for (size_t k = 0; k < t; ++k) {
      // Counter-clockwise from the kernel; the mesh keeps them clockwise.
      TMeshTriangle& r = triangles[k + 1];
      r.a = tris[3 * k] + 1;
      r.b = tris[3 * k + 2] + 1;
      r.c = tris[3 * k + 1] + 1;
      r.visible = 1;
    }
    if (mergeFirst)
      m_vertices.swap(verts);
    if (keepEnclosing)
      for (int i = 0; i < 3; ++i)
        m_vertices.push_back(enclosing[i]);
    m_vertices.resize(static_cast<size_t>(total) + 1);
    m_vertexCount = total;
    m_triangles.swap(triangles);
    m_triangleCount = static_cast<T_SINT32>(t);
    m_edges.resize(1);
    m_edgeCount = 0;
    invalidateVertexIndex();
    invalidateTriangleIndex();
    return true;
  } catch (const std::exception& e) {
    return fail(std::string("triangulation failed: ") + e.what());
  }
}

// ------------------------------------------------------------------ constraints

// The crossing of an edge that the current segment made already is that
// point again (seen from the triangle on the other side); an end is the added
// point within 0.001. Crossings of two edges are never merged, even when they
// lie close to the edges' common vertex: each stays on its own edge.
T_SINT32 TMeshBuilder::findOrAdd(TSegmentContext& ctx, OdGePoint3d& m, std::uint64_t edge)
{
  const TSegmentContext::Added* hit = nullptr;
  double bestD = ctx.sqTolerance;
  for (const TSegmentContext::Added& a : ctx.added) {
    if (edge) {
      if (a.edge == edge) {
        hit = &a;
        break;
      }
      continue;
    }
    const double d = sqDist2d(a.x, a.y, m.x, m.y);
    if (d < bestD) {
      bestD = d;
      hit = &a;
    }
  }
  if (hit) {
    m.x = hit->x;
    m.y = hit->y;
    return hit->index;
  }
  const T_SINT32 index = addVertex(m.x, m.y, m.z, false);
  if (index && static_cast<int>(ctx.added.size()) < TSegmentContext::kMaxAdded)
    ctx.added.push_back({m.x, m.y, index, edge});
  return index;
}

namespace {

struct LocalPoint
{
  double x, y;
  T_SINT32 index;
  int carrier; // the triangle edge (0: corner 0-1, 1: 1-2, 2: 2-0) the point lies on, -1 inside
  double t;    // its place along that edge, 0 at the edge's first corner
};

struct LocalTriangle
{
  std::array<int, 3> v;
  std::array<int, 3> label; // per edge v[i]->v[i+1]: the triangle edge it is part of, -1 inside
};

void splitOnEdge(std::vector<LocalTriangle>& tris, size_t k, int i, int j)
{
  const LocalTriangle t = tris[k];
  const int a = t.v[static_cast<size_t>(i)], b = t.v[static_cast<size_t>((i + 1) % 3)],
            c = t.v[static_cast<size_t>((i + 2) % 3)];
  const int la = t.label[static_cast<size_t>(i)], lb = t.label[static_cast<size_t>((i + 1) % 3)],
            lc = t.label[static_cast<size_t>((i + 2) % 3)];
  tris[k] = {{b, c, j}, {lb, -1, la}};
  tris.push_back({{c, a, j}, {lc, la, -1}});
}

// Fan splitting of a triangle's points: corners first, then the extra points.
// A point on a triangle edge (a crossing, or an end within 0.001 of it) is
// taken as lying on that edge, so that every triangle sharing the edge splits
// it at the same vertex and none is left hanging in a neighbour's edge; other
// points split the local triangle that holds them by exact orientation.
void localTriangulate(const std::vector<LocalPoint>& pts, std::vector<LocalTriangle>& tris)
{
  tris.clear();
  if (pts.size() < 3)
    return;
  auto xy = [&](int i) { return &pts[static_cast<size_t>(i)].x; };
  auto param = [&](int i, int edge) {
    const LocalPoint& p = pts[static_cast<size_t>(i)];
    if (i < 3)
      return i == edge ? 0.0 : 1.0;
    return p.t;
  };
  tris.push_back({{0, 1, 2}, {0, 1, 2}});
  const int s = tpred::orient2d(xy(0), xy(1), xy(2));
  for (size_t j = 3; j < pts.size(); ++j) {
    const LocalPoint& p = pts[j];
    bool duplicate = false;
    for (size_t i = 0; i < j && !duplicate; ++i)
      duplicate = pts[i].index == p.index || (pts[i].x == p.x && pts[i].y == p.y);
    if (duplicate)
      continue;
    const int jj = static_cast<int>(j);
    if (p.carrier >= 0) {
      for (size_t k = 0, n = tris.size(); k < n; ++k)
        for (int i = 0; i < 3; ++i) {
          if (tris[k].label[static_cast<size_t>(i)] != p.carrier)
            continue;
          const double t0 = param(tris[k].v[static_cast<size_t>(i)], p.carrier);
          const double t1 = param(tris[k].v[static_cast<size_t>((i + 1) % 3)], p.carrier);
          if (p.t > std::min(t0, t1) && p.t < std::max(t0, t1)) {
            splitOnEdge(tris, k, i, jj);
            k = n; // one sub-edge holds the point
            break;
          }
        }
      continue;
    }
    if (s == 0)
      continue;
    std::vector<std::pair<size_t, int>> onEdge;
    int inside = -1;
    for (size_t k = 0; k < tris.size(); ++k) {
      const auto& v = tris[k].v;
      int o[3], zeros = 0;
      bool in = true;
      for (int e = 0; e < 3; ++e) {
        o[e] = tpred::orient2d(xy(v[static_cast<size_t>(e)]), xy(v[static_cast<size_t>((e + 1) % 3)]), &p.x);
        if (o[e] == 0)
          ++zeros;
        else if (o[e] != s)
          in = false;
      }
      if (!in || zeros > 1)
        continue;
      if (zeros == 0) {
        inside = static_cast<int>(k);
        break;
      }
      for (int e = 0; e < 3; ++e)
        if (o[e] == 0)
          onEdge.push_back({k, e});
    }
    if (inside >= 0) {
      const LocalTriangle t = tris[static_cast<size_t>(inside)];
      tris[static_cast<size_t>(inside)] = {{t.v[0], t.v[1], jj}, {t.label[0], -1, -1}};
      tris.push_back({{t.v[1], t.v[2], jj}, {t.label[1], -1, -1}});
      tris.push_back({{t.v[2], t.v[0], jj}, {t.label[2], -1, -1}});
    } else {
      for (const auto& oe : onEdge)
        splitOnEdge(tris, oe.first, oe.second, jj);
    }
  }
}

} // namespace

bool TMeshBuilder::segmentStep(TSegmentContext& ctx, T_SINT32 k, const OdGePoint3d& p, const OdGePoint3d& q,
                               bool drape, bool& split)
{
  const TMeshTriangle tri = m_triangles[static_cast<size_t>(k)];
  const T_SINT32 ids[3] = {tri.a, tri.b, tri.c};
  for (T_SINT32 id : ids)
    if (id < 1 || id > m_vertexCount)
      return true;
  // Copies: adding a crossing vertex may move the vertex storage.
  const TMeshVertex Vv[3] = {m_vertices[static_cast<size_t>(tri.a)], m_vertices[static_cast<size_t>(tri.b)],
                             m_vertices[static_cast<size_t>(tri.c)]};
  const TMeshVertex* V[3] = {&Vv[0], &Vv[1], &Vv[2]};
  TBox2d tb = boxOf(V[0]->x, V[0]->y, V[1]->x, V[1]->y);
  tb.extend(OdGePoint3d(V[2]->x, V[2]->y, 0));
  if (!tb.overlaps(ctx.box, ctx.boxTolerance) && !ctx.box.overlaps(tb, ctx.boxTolerance))
    return true;
  // Nothing of the segment comes within 0.01 of this triangle: no extra point.
  if (tb.minX > ctx.box.maxX + 0.01 || tb.maxX < ctx.box.minX - 0.01 || tb.minY > ctx.box.maxY + 0.01 ||
      tb.maxY < ctx.box.minY - 0.01)
    return true;
  if (ctx.line.isDefined()) {
    const double s0 = ctx.line.evaluate(toPoint(*V[0]), 3), s1 = ctx.line.evaluate(toPoint(*V[1]), 3),
                 s2 = ctx.line.evaluate(toPoint(*V[2]), 3);
    if ((s0 > 0.01 && s1 > 0.01 && s2 > 0.01) || (s0 < -0.01 && s1 < -0.01 && s2 < -0.01))
      return true;
  }
  static const int edges[3][2] = {{2, 0}, {0, 1}, {1, 2}};
  TLine2d edgeLine[3];
  bool edgeDefined[3];
  TBox2d edgeBox[3];
  for (int i = 0; i < 3; ++i) {
    const TMeshVertex& g = *V[edges[i][0]];
    const TMeshVertex& l = *V[edges[i][1]];
    edgeDefined[i] = edgeLine[i].setThroughPoints(toPoint(g), toPoint(l));
    edgeBox[i] = boxOf(g.x, g.y, l.x, l.y);
  }

  // 0: not here, 1: at a vertex (which), 2: on an edge (which, as a local edge) or inside (-1).
  static const int localEdge[3] = {2, 0, 1};
  int onEdgeP = -1, onEdgeQ = -1;
  auto classify = [&](const OdGePoint3d& pt, int& atVertex, int& onEdge) -> int {
    for (int i = 0; i < 3; ++i)
      if (std::fabs(pt.x - V[i]->x) < 0.001 && std::fabs(pt.y - V[i]->y) < 0.001) {
        atVertex = i;
        return 1;
      }
    for (int i = 0; i < 3; ++i) {
      if (!edgeDefined[i])
        continue;
      const OdGePoint3d foot = edgeLine[i].projectPoint(pt);
      if (edgeBox[i].contains(foot, 0.001) && sqDist2d(foot.x, foot.y, pt.x, pt.y) <= 1e-6) {
        onEdge = localEdge[i];
        return 2;
      }
    }
    if (pointInTriangle(toPoint(*V[0]), toPoint(*V[1]), toPoint(*V[2]), pt))
      return 2;
    return 0;
  };
  int vp = -1, vq = -1;
  const int cp = classify(p, vp, onEdgeP), cq = classify(q, vq, onEdgeQ);
  if (cp == 1 && cq == 1) {
    if (!drape) {
      m_vertices[static_cast<size_t>(ids[vp])].z = p.z;
      m_vertices[static_cast<size_t>(ids[vq])].z = q.z;
    }
    return true;
  }
  std::vector<LocalPoint> pts;
  pts.reserve(8);
  for (int i = 0; i < 3; ++i)
    pts.push_back({V[i]->x, V[i]->y, ids[i], -1, 0.0});
  // The place of a point along a local edge, 0 at its first corner.
  auto along = [&](int edge, double x, double y) {
    const TMeshVertex& a = *V[edge];
    const TMeshVertex& b = *V[(edge + 1) % 3];
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    return l2 > 0.0 ? ((x - a.x) * dx + (y - a.y) * dy) / l2 : 0.0;
  };
  // An end that is a vertex of the mesh already has its own triangles: outside
  // this one (within the tolerance) it would only cover them twice.
  auto strictlyOutside = [&](const TMeshVertex& e) {
    const double a[2] = {V[0]->x, V[0]->y}, b[2] = {V[1]->x, V[1]->y}, c[2] = {V[2]->x, V[2]->y};
    const double x[2] = {e.x, e.y};
    const int s = tpred::orient2d(a, b, c);
    return tpred::orient2d(a, b, x) == -s || tpred::orient2d(b, c, x) == -s || tpred::orient2d(c, a, x) == -s;
  };
  for (int end = 0; end < 2; ++end) {
    if ((end == 0 ? cp : cq) != 2)
      continue;
    const T_SINT32 vi = end == 0 ? ctx.vertexP : ctx.vertexQ;
    const TMeshVertex& e = m_vertices[static_cast<size_t>(vi)];
    if (vi < ctx.firstAdded && strictlyOutside(e))
      continue;
    const int edge = end == 0 ? onEdgeP : onEdgeQ;
    pts.push_back({e.x, e.y, vi, edge, edge >= 0 ? along(edge, e.x, e.y) : 0.0});
  }
  for (int i = 0; i < 3; ++i) {
    const TMeshVertex& g = *V[edges[i][0]];
    const TMeshVertex& l = *V[edges[i][1]];
    if (!edgeDefined[i])
      continue;
    OdGePoint3d m;
    if (edgeLine[i].intersect(ctx.line, m) != 0)
      continue;
    if (!edgeBox[i].contains(m, 0.001) || !ctx.box.contains(m, 0.001))
      continue;
    if (sqDist2d(m.x, m.y, g.x, g.y) <= 1e-6 || sqDist2d(m.x, m.y, l.x, l.y) <= 1e-6 ||
        sqDist2d(m.x, m.y, p.x, p.y) <= 1e-6 || sqDist2d(m.x, m.y, q.x, q.y) <= 1e-6)
      continue;
    const double fx = drape ? g.x : p.x, fy = drape ? g.y : p.y, fz = drape ? g.z : p.z;
    const double tx = drape ? l.x : q.x, ty = drape ? l.y : q.y, tz = drape ? l.z : q.z;
    const double dft = std::hypot(tx - fx, ty - fy);
    m.z = dft > 1e-4 ? fz + std::hypot(m.x - fx, m.y - fy) * (tz - fz) / dft : fz;
    const T_SINT32 mi = findOrAdd(ctx, m, edgeKey(ids[edges[i][0]], ids[edges[i][1]]));
    if (!mi)
      return fail("the mesh holds the most vertices it can (5000000)");
    pts.push_back({m.x, m.y, mi, localEdge[i], along(localEdge[i], m.x, m.y)});
  }
  if (pts.size() == 3)
    return true;
  std::vector<LocalTriangle> local;
  localTriangulate(pts, local);
  if (local.size() <= 1)
    return true;
  if (m_triangleCount + static_cast<T_SINT32>(local.size()) - 1 > kMaxTriangles)
    return fail("the mesh holds the most triangles it can (15000000)");
  split = true;
  TMeshTriangle& first = m_triangles[static_cast<size_t>(k)];
  first.a = pts[static_cast<size_t>(local[0].v[0])].index;
  first.b = pts[static_cast<size_t>(local[0].v[1])].index;
  first.c = pts[static_cast<size_t>(local[0].v[2])].index;
  first.circleCached = 0;
  const unsigned char visible = first.visible;
  for (size_t i = 1; i < local.size(); ++i) {
    TMeshTriangle t;
    t.a = pts[static_cast<size_t>(local[i].v[0])].index;
    t.b = pts[static_cast<size_t>(local[i].v[1])].index;
    t.c = pts[static_cast<size_t>(local[i].v[2])].index;
    t.visible = visible;
    m_triangles.push_back(t);
    ++m_triangleCount;
    if (m_triIndex)
      m_triIndex->insert(*this, m_triangleCount);
  }
  return true;
}

bool TMeshBuilder::insertConstraintSegment(TSegmentContext& ctx, const OdGePoint3d& p0, const OdGePoint3d& q0,
                                           bool drape)
{
  ctx.builder = this;
  ctx.added.clear();
  ctx.sqTolerance = 1e-6;
  OdGePoint3d p = p0, q = q0;
  if (!finite3(p.x, p.y, p.z) || !finite3(q.x, q.y, q.z))
    return false;
  ctx.firstAdded = m_vertexCount + 1;
  ctx.vertexP = nearestVertex(p.x, p.y, ctx.sqTolerance);
  ctx.vertexQ = nearestVertex(q.x, q.y, ctx.sqTolerance);
  for (int end = 0; end < 2; ++end) {
    OdGePoint3d& e = end == 0 ? p : q;
    T_SINT32& vi = end == 0 ? ctx.vertexP : ctx.vertexQ;
    if (vi)
      continue;
    if (drape) {
      double z = 0.0;
      zAt(e, z);
      e.z = z;
    }
    vi = findOrAdd(ctx, e, 0);
    if (!vi)
      return fail("the mesh holds the most vertices it can (5000000)");
  }
  ctx.line.setThroughPoints(p, q);
  ctx.box = boxOf(p.x, p.y, q.x, q.y);
  ctx.boxTolerance = std::hypot(q.x - p.x, q.y - p.y) / 20;
  if (m_triangleCount == 0)
    return false;
  const T_SINT32 t0 = m_triangleCount;
  std::vector<T_SINT32> candidates;
  static thread_local std::vector<std::uint32_t> stamp;
  static thread_local std::uint32_t epoch = 0;
  triangleIndex().corridor(p.x, p.y, q.x, q.y, 0.003, candidates, stamp, epoch);
  std::sort(candidates.begin(), candidates.end());
  bool split = false;
  m_error.clear();
  for (T_SINT32 k : candidates) {
    if (k > t0)
      break;
    if (!segmentStep(ctx, k, p, q, drape, split))
      return false;
  }
  return split;
}

bool TMeshBuilder::insertConstraintPolyline(TPolyline& polyline, bool drape)
{
  polyline.removeShortSegments(true, 0.001);
  TSegmentContext ctx;
  m_error.clear();
  if (polyline.isClosed() && polyline.vertexCount() > 1) {
    insertConstraintSegment(ctx, polyline.lastVertex()->getPoint(), polyline.firstVertex()->getPoint(), drape);
    if (!m_error.empty())
      return false;
  }
  for (TVertex* v = polyline.firstVertex(); v && polyline.nextVertex(v); v = polyline.nextVertex(v)) {
    insertConstraintSegment(ctx, v->getPoint(), polyline.nextVertex(v)->getPoint(), drape);
    if (!m_error.empty())
      return false;
  }
  return true;
}

bool TMeshBuilder::insertConstraintEdges(const TConstraintEdgeManager& edges, bool drape)
{
  TSegmentContext ctx;
  m_error.clear();
  const T_SINT32 n = edges.count();
  for (T_SINT32 i = 0; i < n; ++i) {
    const TConstraintEdge& e = edges.at(i);
    if (!e.active)
      continue;
    insertConstraintSegment(ctx, e.a, e.b, drape);
    if (!m_error.empty())
      return false;
  }
  return true;
}

bool TMeshBuilder::removeByPolygon(const TPolyline& polyline, bool removeInside)
{
  const TRingIndex ring(polyline);
  // From the last triangle down: the triangle moved into a freed slot has
  // been looked at already.
  for (T_SINT32 k = m_triangleCount; k >= 1; --k) {
    OdGePoint3d c;
    triangleInnerPoint(k, c);
    if (ring.contains(c.x, c.y) == removeInside) {
      m_triangles[static_cast<size_t>(k)] = m_triangles[static_cast<size_t>(m_triangleCount)];
      m_triangles.pop_back();
      --m_triangleCount;
    }
  }
  invalidateTriangleIndex();
  return true;
}

bool TMeshBuilder::insertClosedConstraint(TPolyline& polyline, bool drape, bool removeInside)
{
  if (!polyline.isClosed())
    return false;
  polyline.removeShortSegments(true, 0.001);
  if (!insertConstraintPolyline(polyline, drape))
    return false;
  return removeByPolygon(polyline, removeInside);
}

bool TMeshBuilder::extractInside(const TPolyline& polyline, TMeshBuilder& target, unsigned char flagValue)
{
  target.reset();
  if (!polyline.isClosed())
    return false;
  for (T_SINT32 i = 1; i <= m_vertexCount; ++i) {
    TMeshVertex& v = m_vertices[static_cast<size_t>(i)];
    v.mark = v.newIndex = v.oldIndex = 0;
  }
  const TRingIndex ring(polyline);
  for (T_SINT32 k = 1; k <= m_triangleCount; ++k) {
    OdGePoint3d c;
    triangleInnerPoint(k, c);
    if (!ring.contains(c.x, c.y))
      continue;
    TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
    t.visible = flagValue;
    TMeshTriangle copy;
    T_SINT32* ids[3] = {&copy.a, &copy.b, &copy.c};
    const T_SINT32 src[3] = {t.a, t.b, t.c};
    for (int i = 0; i < 3; ++i) {
      if (src[i] < 1 || src[i] > m_vertexCount)
        continue;
      TMeshVertex& v = m_vertices[static_cast<size_t>(src[i])];
      if (v.newIndex == 0) {
        const T_SINT32 n = target.appendVertexRecord(v);
        if (target.vertexCount() != n)
          return fail(target.lastError());
        v.newIndex = n;
      }
      *ids[i] = v.newIndex;
    }
    copy.visible = 1;
    if (!target.appendTriangle(copy))
      return fail(target.lastError());
  }
  target.buildEdges();
  return true;
}

bool TMeshBuilder::setFlagInside(const TPolyline& polyline, unsigned char flagValue)
{
  if (!polyline.isClosed())
    return false;
  const TRingIndex ring(polyline);
  for (T_SINT32 k = 1; k <= m_triangleCount; ++k) {
    OdGePoint3d c;
    triangleInnerPoint(k, c);
    if (ring.contains(c.x, c.y))
      m_triangles[static_cast<size_t>(k)].visible = flagValue;
  }
  return true;
}

// ------------------------------------------------------------------ cleaning and derived lists

T_SINT32 TMeshBuilder::removeDegenerateTriangles()
{
  if (m_triangleCount < 2)
    return 0;
  const T_SINT32 n = m_triangleCount;
  // Triangles only move (the last into a freed slot), so the classes of equal
  // vertex sets are fixed: group them once, then replay the removals in order.
  std::vector<std::pair<std::array<T_SINT32, 3>, T_SINT32>> keys(static_cast<size_t>(n));
  for (T_SINT32 k = 1; k <= n; ++k) {
    const TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
    std::array<T_SINT32, 3> s = {t.a, t.b, t.c};
    std::sort(s.begin(), s.end());
    keys[static_cast<size_t>(k - 1)] = {s, k};
  }
  std::sort(keys.begin(), keys.end());
  std::vector<T_SINT32> group(static_cast<size_t>(n) + 1, -1); // triangle id -> group, -1 when alone
  std::vector<std::vector<T_SINT32>> members;
  for (size_t i = 0; i < keys.size();) {
    size_t j = i + 1;
    while (j < keys.size() && keys[j].first == keys[i].first)
      ++j;
    if (j - i > 1) {
      members.emplace_back();
      for (size_t m = i; m < j; ++m) {
        group[static_cast<size_t>(keys[m].second)] = static_cast<T_SINT32>(members.size() - 1);
        members.back().push_back(keys[m].second);
      }
    }
    i = j;
  }
  keys.clear();
  std::vector<T_SINT32> idAt(static_cast<size_t>(n) + 1), slotOf(static_cast<size_t>(n) + 1);
  for (T_SINT32 k = 1; k <= n; ++k)
    idAt[static_cast<size_t>(k)] = slotOf[static_cast<size_t>(k)] = k;
  std::vector<char> alive(static_cast<size_t>(n) + 1, 1);
  T_SINT32 count = n;
  T_SINT32 removed = 0;
  auto removeAt = [&](T_SINT32 slot) {
    const T_SINT32 id = idAt[static_cast<size_t>(slot)];
    alive[static_cast<size_t>(id)] = 0;
    if (slot != count) {
      const T_SINT32 moved = idAt[static_cast<size_t>(count)];
      idAt[static_cast<size_t>(slot)] = moved;
      slotOf[static_cast<size_t>(moved)] = slot;
      m_triangles[static_cast<size_t>(slot)] = m_triangles[static_cast<size_t>(count)];
    }
    --count;
    ++removed;
  };
  auto degenerate = [&](const TMeshTriangle& t) {
    const T_SINT32 ids[3] = {t.a, t.b, t.c};
    for (T_SINT32 id : ids)
      if (id < 1 || id > m_vertexCount)
        return false;
    const TMeshVertex& a = m_vertices[static_cast<size_t>(t.a)];
    const TMeshVertex& b = m_vertices[static_cast<size_t>(t.b)];
    const TMeshVertex& c = m_vertices[static_cast<size_t>(t.c)];
    auto close = [](const TMeshVertex& p, const TMeshVertex& q) {
      return std::fabs(p.x - q.x) < 1e-4 && std::fabs(p.y - q.y) < 1e-4;
    };
    return close(a, b) || close(b, c) || close(a, c);
  };
  for (T_SINT32 k = 1; k <= count;) {
    if (degenerate(m_triangles[static_cast<size_t>(k)])) {
      removeAt(k);
      continue;
    }
    const T_SINT32 g = group[static_cast<size_t>(idAt[static_cast<size_t>(k)])];
    if (g >= 0) {
      std::set<T_SINT32> later;
      for (T_SINT32 id : members[static_cast<size_t>(g)])
        if (alive[static_cast<size_t>(id)] && slotOf[static_cast<size_t>(id)] > k)
          later.insert(slotOf[static_cast<size_t>(id)]);
      while (!later.empty()) {
        const T_SINT32 m = *later.begin();
        const T_SINT32 last = count;
        const bool lastIsDup = later.count(last) != 0;
        removeAt(m);
        later.erase(last);
        if (!(lastIsDup && m != last))
          later.erase(m);
      }
    }
    ++k;
  }
  m_triangles.resize(static_cast<size_t>(count) + 1);
  m_triangleCount = count;
  if (removed)
    invalidateTriangleIndex();
  return removed;
}

void TMeshBuilder::buildEdges()
{
  invalidateEdgeGrid();
  m_edges.resize(1);
  m_edgeCount = 0;
  if (m_triangleCount == 0)
    return;
  std::vector<std::uint64_t> keys;
  keys.reserve(3 * static_cast<size_t>(m_triangleCount));
  for (T_SINT32 k = 1; k <= m_triangleCount; ++k) {
    const TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
    keys.push_back(edgeKey(t.a, t.b));
    keys.push_back(edgeKey(t.b, t.c));
    keys.push_back(edgeKey(t.c, t.a));
  }
  std::sort(keys.begin(), keys.end());
  for (size_t i = 0; i < keys.size();) {
    size_t j = i + 1;
    while (j < keys.size() && keys[j] == keys[i])
      ++j;
    const T_SINT32 hi = static_cast<T_SINT32>(keys[i] >> 32);
    const T_SINT32 lo = static_cast<T_SINT32>(keys[i] & 0xffffffffu);
    if (hi <= m_vertexCount && lo <= m_vertexCount && m_edgeCount < kMaxEdges) {
      TMeshEdge e;
      e.useCount = static_cast<T_SINT32>(j - i);
      e.a = lo;
      e.b = hi;
      m_edges.push_back(e);
      ++m_edgeCount;
    }
    i = j;
  }
}

void TMeshBuilder::computeNormals()
{
  for (T_SINT32 i = 1; i <= m_vertexCount; ++i) {
    TMeshVertex& v = m_vertices[static_cast<size_t>(i)];
    v.nx = v.ny = v.nz = 0.0;
  }
  for (T_SINT32 k = 1; k <= m_triangleCount; ++k) {
    const TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
    if (t.a < 1 || t.b < 1 || t.c < 1 || t.a > m_vertexCount || t.b > m_vertexCount || t.c > m_vertexCount)
      continue;
    TMeshVertex& A = m_vertices[static_cast<size_t>(t.a)];
    TMeshVertex& B = m_vertices[static_cast<size_t>(t.b)];
    TMeshVertex& C = m_vertices[static_cast<size_t>(t.c)];
    const double ux = C.x - A.x, uy = C.y - A.y, uz = C.z - A.z;
    const double vx = B.x - A.x, vy = B.y - A.y, vz = B.z - A.z;
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double l2 = nx * nx + ny * ny + nz * nz;
    if (l2 < 1e-5) {
      nx = ny = nz = 0.0;
    } else {
      const double l = std::sqrt(l2);
      nx /= l;
      ny /= l;
      nz /= l;
    }
    for (TMeshVertex* v : {&A, &B, &C}) {
      v->nx += nx;
      v->ny += ny;
      v->nz += nz;
    }
  }
  for (T_SINT32 i = 1; i <= m_vertexCount; ++i) {
    TMeshVertex& v = m_vertices[static_cast<size_t>(i)];
    const double l2 = v.nx * v.nx + v.ny * v.ny + v.nz * v.nz;
    if (l2 < 1e-5) {
      v.nx = v.ny = v.nz = 0.0;
    } else {
      const double l = std::sqrt(l2);
      v.nx /= l;
      v.ny /= l;
      v.nz /= l;
    }
  }
}

void TMeshBuilder::compact()
{
  invalidateEdgeGrid();
  // The marks and old numbers live in small arrays beside the records, so the
  // counting passes do not walk the whole records.
  const size_t n = static_cast<size_t>(m_vertexCount);
  std::vector<unsigned char> mark(n + 1, 0);
  size_t used = 0;
  auto count = [&](T_SINT32 i) {
    if (i >= 1 && i <= m_vertexCount && !mark[static_cast<size_t>(i)]) {
      mark[static_cast<size_t>(i)] = 1;
      ++used;
    }
  };
  // The counting stops as soon as every vertex is known to be used.
  for (T_SINT32 k = 1; k <= m_triangleCount && used < n; ++k) {
    const TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
    count(t.a);
    count(t.b);
    count(t.c);
  }
  for (T_SINT32 e = 1; e <= m_edgeCount && used < n; ++e) {
    count(m_edges[static_cast<size_t>(e)].a);
    count(m_edges[static_cast<size_t>(e)].b);
  }
  if (used == n)
    return;
  std::vector<T_SINT32> oldIndex(n + 1), newIndex(n + 1);
  for (size_t k = 1; k <= n; ++k)
    oldIndex[k] = newIndex[k] = static_cast<T_SINT32>(k);
  // From the top down, the highest remaining vertex fills each hole.
  size_t i = n;
  T_SINT32 removed = 0;
  for (size_t j = n; j >= 1; --j) {
    if (mark[j] >= 1)
      continue;
    newIndex[static_cast<size_t>(oldIndex[i])] = static_cast<T_SINT32>(j);
    if (j != i) {
      m_vertices[j] = m_vertices[i];
      mark[j] = mark[i];
      oldIndex[j] = oldIndex[i];
    }
    --i;
    ++removed;
  }
  if (removed == 0)
    return;
  auto remap = [&](T_SINT32& v) {
    if (v >= 1 && v <= m_vertexCount)
      v = newIndex[static_cast<size_t>(v)];
  };
  for (T_SINT32 k = 1; k <= m_triangleCount; ++k) {
    TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
    remap(t.a);
    remap(t.b);
    remap(t.c);
  }
  for (T_SINT32 e = 1; e <= m_edgeCount; ++e) {
    remap(m_edges[static_cast<size_t>(e)].a);
    remap(m_edges[static_cast<size_t>(e)].b);
  }
  m_vertexCount -= removed;
  m_vertices.resize(static_cast<size_t>(m_vertexCount) + 1);
  invalidateVertexIndex();
  invalidateTriangleIndex();
}

bool TMeshBuilder::buildGrid(const TBox2d& box, double stepX, double stepY, double z, int maxPoints)
{
  reset();
  if (!std::isfinite(stepX) || !std::isfinite(stepY) || stepX == 0.0 || stepY == 0.0 || !std::isfinite(z) ||
      !std::isfinite(box.minX) || !std::isfinite(box.minY) || !std::isfinite(box.maxX) || !std::isfinite(box.maxY))
    return fail("the grid needs finite, non-zero steps and a finite box");
  const double w = box.width(), h = box.height();
  const double limit = std::fabs(static_cast<double>(maxPoints));
  double fx = std::trunc(std::fabs(w / stepX)), fy = std::trunc(std::fabs(h / stepY));
  if (!(fx < 1e9) || !(fy < 1e9))
    return fail("the grid has more points than a mesh can hold");
  std::int64_t nx = static_cast<std::int64_t>(fx), ny = static_cast<std::int64_t>(fy);
  if (limit < static_cast<double>(nx) * static_cast<double>(ny)) {
    nx = ny > 0 ? static_cast<std::int64_t>(std::trunc(std::sqrt(static_cast<double>(nx) / ny * limit))) : 0;
    if (nx < 1) {
      nx = ny = 3;
    } else {
      ny = static_cast<std::int64_t>(limit) / nx;
    }
    stepX = std::fabs(w / nx);
    stepY = std::fabs(h / ny);
  }
  if (nx < 2 || ny < 2)
    return true;
  if (nx * ny > kMaxVertices || 2 * (nx - 1) * (ny - 1) > kMaxTriangles) {
    reset();
    return fail("the grid has more points than a mesh can hold");
  }
  m_vertices.reserve(static_cast<size_t>(nx * ny) + 1);
  for (std::int64_t r = 0; r < ny; ++r)
    for (std::int64_t c = 0; c < nx; ++c)
      addVertex(box.minX + c * stepX, box.minY + r * stepY, z);
  m_triangles.reserve(static_cast<size_t>(2 * (nx - 1) * (ny - 1)) + 1);
  for (std::int64_t r = 1; r < ny; ++r)
    for (std::int64_t c = 1; c < nx; ++c) {
      const T_SINT32 hh = static_cast<T_SINT32>(c + nx * (r - 1)), l = static_cast<T_SINT32>(c + nx * r);
      TMeshTriangle t1, t2;
      t1.a = hh;
      t1.b = hh + 1;
      t1.c = l;
      t2.a = l + 1;
      t2.b = l;
      t2.c = hh + 1;
      m_triangles.push_back(t1);
      m_triangles.push_back(t2);
      m_triangleCount += 2;
    }
  invalidateTriangleIndex();
  return true;
}

// ------------------------------------------------------------------ queries

bool TMeshBuilder::corners(T_SINT32 k, const TMeshVertex*& a, const TMeshVertex*& b, const TMeshVertex*& c) const
{
  const TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
  if (t.a < 1 || t.b < 1 || t.c < 1 || t.a > m_vertexCount || t.b > m_vertexCount || t.c > m_vertexCount)
    return false;
  a = &m_vertices[static_cast<size_t>(t.a)];
  b = &m_vertices[static_cast<size_t>(t.b)];
  c = &m_vertices[static_cast<size_t>(t.c)];
  return true;
}

bool TMeshBuilder::heightOnTriangle(T_SINT32 k, double x, double y, double& z) const
{
  const TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
  const TMeshVertex& A = m_vertices[static_cast<size_t>(t.a)];
  const TMeshVertex& B = m_vertices[static_cast<size_t>(t.b)];
  const TMeshVertex& C = m_vertices[static_cast<size_t>(t.c)];
  for (const TMeshVertex* v : {&A, &B, &C})
    if (sqDist2d(v->x, v->y, x, y) < 1e-6) {
      z = v->z;
      return true;
    }
  const OdGePoint3d point(x, y, 0.0);
  if (!pointInTriangle(toPoint(A), toPoint(B), toPoint(C), point))
    return false;
  TPlane plane;
  double h = 0.0;
  if (plane.setThroughPoints(toPoint(A), toPoint(B), toPoint(C)) && plane.zAt(x, y, h)) {
    z = h;
    return true;
  }
  // A sliver the plane refuses: the height along its longest edge.
  const TMeshVertex* e[3][2] = {{&A, &B}, {&B, &C}, {&C, &A}};
  int li = 0;
  double ll = -1.0;
  for (int i = 0; i < 3; ++i) {
    const double l = sqDist2d(e[i][0]->x, e[i][0]->y, e[i][1]->x, e[i][1]->y);
    if (l > ll) {
      ll = l;
      li = i;
    }
  }
  const TMeshVertex& s = *e[li][0];
  const TMeshVertex& f = *e[li][1];
  double tt = ll > 0.0 ? ((x - s.x) * (f.x - s.x) + (y - s.y) * (f.y - s.y)) / ll : 0.0;
  tt = std::max(0.0, std::min(1.0, tt));
  z = s.z + tt * (f.z - s.z);
  return true;
}

bool TMeshBuilder::zAt(const OdGePoint3d& point, double& z) const
{
  z = 0.0;
  if (m_triangleCount == 0 || !std::isfinite(point.x) || !std::isfinite(point.y))
    return false;
  T_SINT32 best = 0;
  double bestZ = 0.0;
  triangleIndex().forPoint(point.x, point.y, [&](T_SINT32 k) {
    if (best && k > best)
      return;
    double h = 0.0;
    if (heightOnTriangle(k, point.x, point.y, h)) {
      best = k;
      bestZ = h;
    }
  });
  if (!best)
    return false;
  z = bestZ;
  return true;
}

void TMeshBuilder::zAtPoints(const std::vector<OdGePoint3d>& points, std::vector<double>& z,
                             std::vector<bool>& found) const
{
  const size_t n = points.size();
  z.assign(n, 0.0);
  found.assign(n, false);
  if (m_triangleCount == 0 || n == 0)
    return;
  // The points go into a plan grid of about one point per cell; the triangles
  // are then taken in index order, each testing the points near it that have
  // no answer yet, so every point gets the lowest-index triangle that answers.
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  size_t finite = 0;
  for (const OdGePoint3d& p : points)
    if (std::isfinite(p.x) && std::isfinite(p.y)) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
      ++finite;
    }
  if (finite == 0)
    return;
  const double w = x1 - x0, h = y1 - y0;
  double cell = std::sqrt(std::max(w * h, 0.0) / double(finite));
  if (!(cell > 0.0) || !std::isfinite(cell))
    cell = std::max(std::max(w, h), 1e-9);
  const double maxSide = 4096.0;
  const int nx = std::max(1, std::min(int(maxSide), int(std::ceil(w / cell)) + 1));
  const int ny = std::max(1, std::min(int(maxSide), int(std::ceil(h / cell)) + 1));
  const double cx = nx > 1 ? w / (nx - 1) : 1.0, cyy = ny > 1 ? h / (ny - 1) : 1.0;
  const auto col = [&](double x) { return std::max(0, std::min(nx - 1, int(std::floor((x - x0) / cx + 0.5)))); };
  const auto row = [&](double y) { return std::max(0, std::min(ny - 1, int(std::floor((y - y0) / cyy + 0.5)))); };
  std::vector<size_t> start(size_t(nx) * size_t(ny) + 1, 0);
  for (const OdGePoint3d& p : points)
    if (std::isfinite(p.x) && std::isfinite(p.y))
      ++start[size_t(row(p.y)) * size_t(nx) + size_t(col(p.x)) + 1];
  for (size_t c = 1; c < start.size(); ++c)
    start[c] += start[c - 1];
  std::vector<size_t> order(finite);
  {
    std::vector<size_t> fill(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; ++i)
      if (std::isfinite(points[i].x) && std::isfinite(points[i].y))
        order[fill[size_t(row(points[i].y)) * size_t(nx) + size_t(col(points[i].x))]++] = i;
  }
  // A corner within 0.001 answers too: each triangle looks as far beyond its box as the index's cells do.
  const double reach = Index::kReach;
  size_t open = finite;
  for (T_SINT32 k = 1; k <= m_triangleCount && open > 0; ++k) {
    const TMeshVertex *pa = nullptr, *pb = nullptr, *pc = nullptr;
    if (!corners(k, pa, pb, pc))
      continue;
    const TMeshVertex &A = *pa, &B = *pb, &C = *pc;
    const double bx0 = std::min({A.x, B.x, C.x}) - reach, bx1 = std::max({A.x, B.x, C.x}) + reach;
    const double by0 = std::min({A.y, B.y, C.y}) - reach, by1 = std::max({A.y, B.y, C.y}) + reach;
    if (!(bx1 >= x0 && bx0 <= x1 && by1 >= y0 && by0 <= y1))
      continue;
    // The cell of a point is monotonic in its coordinates: the box's corner cells bound its points' cells.
    const int c0 = col(bx0), c1 = col(bx1), r0 = row(by0), r1 = row(by1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        const size_t cellIndex = size_t(r) * size_t(nx) + size_t(c);
        for (size_t e = start[cellIndex]; e < start[cellIndex + 1]; ++e) {
          const size_t i = order[e];
          if (found[i])
            continue;
          const OdGePoint3d& p = points[i];
          if (p.x < bx0 || p.x > bx1 || p.y < by0 || p.y > by1)
            continue;
          double height = 0.0;
          if (heightOnTriangle(k, p.x, p.y, height)) {
            z[i] = height;
            found[i] = true;
            --open;
          }
        }
      }
  }
}

double TMeshBuilder::surfaceArea() const
{
  double area = 0.0;
  for (T_SINT32 k = 1; k <= m_triangleCount; ++k) {
    const TMeshVertex *pa = nullptr, *pb = nullptr, *pc = nullptr;
    if (!corners(k, pa, pb, pc))
      continue;
    const TMeshVertex &A = *pa, &B = *pb, &C = *pc;
    const double ux = B.x - A.x, uy = B.y - A.y, uz = B.z - A.z;
    const double vx = C.x - A.x, vy = C.y - A.y, vz = C.z - A.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    area += std::sqrt(nx * nx + ny * ny + nz * nz) / 2;
  }
  return area;
}
