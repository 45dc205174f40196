// The mesh builder's cleaning (degenerate triangles, compaction) and the
// lists derived from its triangles: edges, normals, a grid.
#include "TMeshBuilder.h"
#include "TMeshBuilderIndex.h"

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

// ------------------------------------------------------------------ cleaning and derived lists

T_SINT32 TMeshBuilder::removeDegenerateTriangles()
{
  // Removes triangles with two corners at one place in plan and repeats of the same three
  // vertices, and returns how many went. The triangles that stay may get new numbers. With fewer
  // than two triangles nothing is tested.
  if (m_triangleCount < 2)
    return 0;
  const T_SINT32 n = m_triangleCount;
  // Triangles only move (the last into a freed slot), so the classes of equal
  // vertex sets are fixed: group them once, then replay the removals in order.
  std::vector<std::pair<std::array<T_SINT32, 3>, T_SINT32>> keys(static_cast<size_t>(n));
  for (T_SINT32 k = 1; k <= n; ++k) {
    const TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
    std::array<T_SINT32, 3> s = {t.a, t.b, t.c};
    // Sorted vertex numbers put 1, 2, 3 and 3, 1, 2 in one group, whatever their winding or flag.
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
  // idAt gives the original number of the triangle in a slot and slotOf the reverse; removeAt
  // keeps them in step. Removing slot 2 of 5 puts number 5 there, so idAt[2] is 5 and slotOf[5] is
  // 2.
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
    // A triangle that names no existing vertex at some corner is not called degenerate, since its
    // corners cannot be compared.
    for (T_SINT32 id : ids)
      if (id < 1 || id > m_vertexCount)
        return false;
    const TMeshVertex& a = m_vertices[static_cast<size_t>(t.a)];
    const TMeshVertex& b = m_vertices[static_cast<size_t>(t.b)];
    const TMeshVertex& c = m_vertices[static_cast<size_t>(t.c)];
    auto close = [](const TMeshVertex& p, const TMeshVertex& q) {
      // Heights play no part: corners one above the other count as close, so a triangle with an
      // upright side is removed.
      return std::fabs(p.x - q.x) < 1e-4 && std::fabs(p.y - q.y) < 1e-4;
    };
    return close(a, b) || close(b, c) || close(a, c);
  };
  for (T_SINT32 k = 1; k <= count;) {
    if (degenerate(m_triangles[static_cast<size_t>(k)])) {
      // k stays where it is, because the last triangle has moved into this slot and is still to be
      // tested.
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
        // If the last slot holds a repeat too, that repeat moves into m, so m stays in the set and
        // last leaves it. With repeats in slots 3 and 5 of 5, the first pass moves 5 into 3 and
        // keeps 3; the second moves 4 into 3 and drops 3, leaving three triangles.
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
  // Entry 0 is a filler that lets the numbers start at 1, hence the one extra element.
  m_triangles.resize(static_cast<size_t>(count) + 1);
  m_triangleCount = count;
  if (removed)
    invalidateTriangleIndex();
  return removed;
}

// Lists each edge once with the number of triangle sides on it, by sorting the keys of the sides
// and counting runs of equal ones. The edge grid is dropped even for a mesh without triangles,
// because the old edges go in that case too.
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
    // The upper half of the key becomes b and the lower half a, so the edges come out ordered by
    // b, then a. An edge shared by two triangles is a run of 2. Once kMaxEdges is reached, further
    // edges are left out without an error.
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

// Gives each vertex the normalized sum of its triangles' unit normals, so a triangle counts the
// same whatever its area, as long as it passes the limit below.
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
    // The product is C - A by B - A, so a triangle running counterclockwise in plan gets a normal
    // pointing down: 0,0 and 1,0 and 0,1 give nz = -1.
    const double ux = C.x - A.x, uy = C.y - A.y, uz = C.z - A.z;
    const double vx = B.x - A.x, vy = B.y - A.y, vz = B.z - A.z;
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double l2 = nx * nx + ny * ny + nz * nz;
    // The length here is twice the area. Legs of 0.05 at a right angle give 0.0025, squared
    // 6.25e-6, so such a triangle adds nothing.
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
    // Normals that cancel out, or a vertex in no triangle, leave the zero vector, so a reader
    // cannot count on unit length.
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

// Drops the vertices that no triangle or edge names and renumbers the rest, without keeping their
// order. Numbers held elsewhere are out of date afterwards.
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
  // An edge keeps its vertices as well, even where no triangle names them.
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
  // i is the highest slot still in use, and the slots above j up to i are all filled. With 2 and 4
  // unused of 5, vertex 5 first moves to 4 and then to 2; oldIndex still knows it as 5, so
  // newIndex[5] ends as 2 and three vertices remain.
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
    // The test needs the old vertex count, so m_vertexCount may shrink only after both loops
    // below. A number out of range is left as it is.
    if (v >= 1 && v <= m_vertexCount)
      v = newIndex[static_cast<size_t>(v)];
  };
  for (T_SINT32 k = 1; k <= m_triangleCount; ++k) {
    TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
    remap(t.a);
    remap(t.b);
    remap(t.c);
  }
  // The edges may lose the order buildEdges gave them, and a may come to exceed b: with 5 now 2,
  // the edge 3, 5 becomes 3, 2.
  for (T_SINT32 e = 1; e <= m_edgeCount; ++e) {
    remap(m_edges[static_cast<size_t>(e)].a);
    remap(m_edges[static_cast<size_t>(e)].b);
  }
  m_vertexCount -= removed;
  m_vertices.resize(static_cast<size_t>(m_vertexCount) + 1);
  invalidateVertexIndex();
  invalidateTriangleIndex();
}

// Replaces the mesh by a level grid at height z. The old content goes first, so it is lost even
// when the call fails.
bool TMeshBuilder::buildGrid(const TBox2d& box, double stepX, double stepY, double z, int maxPoints)
{
  reset();
  if (!std::isfinite(stepX) || !std::isfinite(stepY) || stepX == 0.0 || stepY == 0.0 || !std::isfinite(z) ||
      !std::isfinite(box.minX) || !std::isfinite(box.minY) || !std::isfinite(box.maxX) || !std::isfinite(box.maxY))
    return fail("the grid needs finite, non-zero steps and a finite box");
  const double w = box.width(), h = box.height();
  const double limit = std::fabs(static_cast<double>(maxPoints));
  // The quotient is used as the number of points, not of steps: a width of 100 and a step of 10
  // give 10 columns, the last one 90 from minX.
  double fx = std::trunc(std::fabs(w / stepX)), fy = std::trunc(std::fabs(h / stepY));
  // Written as a negation so that a NaN fails too. Below 1e9 the casts fit, and the products of nx
  // and ny stay within 64 bits.
  if (!(fx < 1e9) || !(fy < 1e9))
    return fail("the grid has more points than a mesh can hold");
  std::int64_t nx = static_cast<std::int64_t>(fx), ny = static_cast<std::int64_t>(fy);
  // Thins the grid to the limit while roughly keeping its proportions: 100 by 50 with a limit of
  // 200 gives nx = sqrt(2 * 200) = 20 and ny = 200 / 20 = 10. A limit too small for one column
  // falls back to 3 by 3, which can exceed it.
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
  // Too few points for a single cell is no error: the call succeeds without adding a vertex.
  if (nx < 2 || ny < 2)
    return true;
  if (nx * ny > kMaxVertices || 2 * (nx - 1) * (ny - 1) > kMaxTriangles) {
    reset();
    return fail("the grid has more points than a mesh can hold");
  }
  m_vertices.reserve(static_cast<size_t>(nx * ny) + 1);
  // The corner numbers worked out below count on this order, row by row from 1.
  for (std::int64_t r = 0; r < ny; ++r)
    for (std::int64_t c = 0; c < nx; ++c)
      addVertex(box.minX + c * stepX, box.minY + r * stepY, z);
  m_triangles.reserve(static_cast<size_t>(2 * (nx - 1) * (ny - 1)) + 1);
  for (std::int64_t r = 1; r < ny; ++r)
    for (std::int64_t c = 1; c < nx; ++c) {
      // hh is a corner in one row and l the corner beside it in the next. With nx = 4 the first
      // cell has hh = 1 and l = 5 and gives 1, 2, 5 and 6, 5, 2, which share the side 2, 5 and
      // turn the same way.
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
