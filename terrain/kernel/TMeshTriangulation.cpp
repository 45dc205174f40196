// The mesh builder's triangulation and the insertion of constraint segments,
// polylines and closed outlines.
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
#include <unordered_set>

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
    m_tiled = true;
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

// A triangle's corner as the segment step reads it.
struct Corner
{
  double x, y, z;
};

OdGePoint3d toPoint(const Corner& c) { return OdGePoint3d(c.x, c.y, c.z); }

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

namespace {

// Most candidates are done with before their corners are copied: nothing of
// the segment comes near the triangle, or the segment runs along one of its
// edges (both ends at corners), whose corners then take the segment's heights
// unless it drapes.
bool doneBeforeCopying(const TSegmentContext& ctx, TMeshVertex* const R[3], const OdGePoint3d& p,
                       const OdGePoint3d& q, bool drape)
{
  TBox2d tb = boxOf(R[0]->x, R[0]->y, R[1]->x, R[1]->y);
  tb.extend(OdGePoint3d(R[2]->x, R[2]->y, 0));
  if (!tb.overlaps(ctx.box, ctx.boxTolerance) && !ctx.box.overlaps(tb, ctx.boxTolerance))
    return true;
  // Nothing of the segment comes within 0.01 of this triangle: no extra point.
  if (tb.minX > ctx.box.maxX + 0.01 || tb.maxX < ctx.box.minX - 0.01 || tb.minY > ctx.box.maxY + 0.01 ||
      tb.maxY < ctx.box.minY - 0.01)
    return true;
  if (ctx.line.isDefined()) {
    const double s0 = ctx.line.evaluate(toPoint(*R[0]), 3), s1 = ctx.line.evaluate(toPoint(*R[1]), 3),
                 s2 = ctx.line.evaluate(toPoint(*R[2]), 3);
    if ((s0 > 0.01 && s1 > 0.01 && s2 > 0.01) || (s0 < -0.01 && s1 < -0.01 && s2 < -0.01))
      return true;
  }
  auto cornerAt = [&](const OdGePoint3d& pt) {
    for (int i = 0; i < 3; ++i)
      if (std::fabs(pt.x - R[i]->x) < 0.001 && std::fabs(pt.y - R[i]->y) < 0.001)
        return i;
    return -1;
  };
  const int vp = cornerAt(p), vq = vp < 0 ? -1 : cornerAt(q);
  if (vp < 0 || vq < 0)
    return false;
  if (!drape) {
    R[vp]->z = p.z;
    R[vq]->z = q.z;
  }
  return true;
}

// A triangle with one end of the segment exactly at a corner and its other
// two corners either beyond 0.01 on one side of the line (the other end an
// older vertex strictly outside it) or more than 0.01 behind that end: the
// segment meets it only at that corner, so the step adds nothing (its
// crossings fall on the corner or outside the far edge's or the segment's
// box, the other end is left out or too far). Far from the origin the
// rounding of those crossings nears the tolerance: there the step decides.
bool untouchedAtCorner(const TSegmentContext& ctx, TMeshVertex* const R[3], const OdGePoint3d& p,
                       const OdGePoint3d& q, const TMeshVertex* endVertex[2])
{
  static const double kMaxCoordinate = 1e7;
  if (!ctx.line.isDefined() || sqDist2d(p.x, p.y, q.x, q.y) <= 1e-4)
    return false;
  for (int end = 0; end < 2; ++end) {
    const OdGePoint3d& e = end == 0 ? p : q;
    const TMeshVertex* other = endVertex[1 - end];
    int corner = -1;
    for (int i = 0; i < 3; ++i)
      if (R[i]->x == e.x && R[i]->y == e.y)
        corner = i;
    if (corner < 0)
      continue;
    const TMeshVertex& X = *R[(corner + 1) % 3];
    const TMeshVertex& Y = *R[(corner + 2) % 3];
    if (std::max({std::fabs(e.x), std::fabs(e.y), std::fabs(X.x), std::fabs(X.y), std::fabs(Y.x), std::fabs(Y.y)}) >
        kMaxCoordinate)
      return false;
    const OdGePoint3d& f = end == 0 ? q : p;
    const double len = std::sqrt(sqDist2d(p.x, p.y, q.x, q.y)), dx = (f.x - e.x) / len, dy = (f.y - e.y) / len;
    if ((X.x - e.x) * dx + (X.y - e.y) * dy < -0.01 && (Y.x - e.x) * dx + (Y.y - e.y) * dy < -0.01)
      return true;
    const double sx = ctx.line.a * X.x + ctx.line.b * X.y + ctx.line.c;
    const double sy = ctx.line.a * Y.x + ctx.line.b * Y.y + ctx.line.c;
    if (!((sx > 0.01 && sy > 0.01) || (sx < -0.01 && sy < -0.01)))
      return false;
    if (!other)
      return false;
    const double a[2] = {R[0]->x, R[0]->y}, b[2] = {R[1]->x, R[1]->y}, c[2] = {R[2]->x, R[2]->y};
    const double o[2] = {other->x, other->y};
    const int s = tpred::orient2d(a, b, c);
    return s != 0 && (tpred::orient2d(a, b, o) == -s || tpred::orient2d(b, c, o) == -s ||
                      tpred::orient2d(c, a, o) == -s);
  }
  return false;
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
  TMeshVertex* corners[3] = {&m_vertices[static_cast<size_t>(tri.a)], &m_vertices[static_cast<size_t>(tri.b)],
                             &m_vertices[static_cast<size_t>(tri.c)]};
  if (doneBeforeCopying(ctx, corners, p, q, drape))
    return true;
  // Copies: adding a crossing vertex may move the vertex storage.
  Corner Vv[3];
  for (int i = 0; i < 3; ++i) {
    const TMeshVertex& v = m_vertices[static_cast<size_t>(ids[i])];
    Vv[i] = Corner{v.x, v.y, v.z};
  }
  const Corner* V[3] = {&Vv[0], &Vv[1], &Vv[2]};
  static const int edges[3][2] = {{2, 0}, {0, 1}, {1, 2}};
  TLine2d edgeLine[3];
  bool edgeDefined[3];
  TBox2d edgeBox[3];
  for (int i = 0; i < 3; ++i) {
    const Corner& g = *V[edges[i][0]];
    const Corner& l = *V[edges[i][1]];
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
  // Kept between calls: most steps need no allocation.
  static thread_local std::vector<LocalPoint> pts;
  pts.clear();
  for (int i = 0; i < 3; ++i)
    pts.push_back({V[i]->x, V[i]->y, ids[i], -1, 0.0});
  // The place of a point along a local edge, 0 at its first corner.
  auto along = [&](int edge, double x, double y) {
    const Corner& a = *V[edge];
    const Corner& b = *V[(edge + 1) % 3];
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
    const Corner& g = *V[edges[i][0]];
    const Corner& l = *V[edges[i][1]];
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
  static thread_local std::vector<LocalTriangle> local;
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
  if (m_stars)
    m_stars->add(k, first);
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
    if (m_stars)
      m_stars->add(m_triangleCount, t);
  }
  return true;
}

// In a tiled mesh every triangle the step can change lies within a few
// thousandths of the segment, and a straight path from it to an end vertex
// runs through triangles as near, each sharing with the next an edge as near
// or a vertex on the path. The walk from the triangles around the end
// vertices across the edges that can come within kNear of the segment (the
// triangles around an edge's first vertex hold the one across it) finds them all.
bool TMeshBuilder::nearCandidates(const TSegmentContext& ctx, const OdGePoint3d& p, const OdGePoint3d& q,
                                  std::vector<T_SINT32>& out)
{
  static const double kNear = 0.02;
  // Far from the origin the rounding of a crossing nears the tolerances.
  static const double kMaxCoordinate = 1e7;
  if (!m_tiled || std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(q.x), std::fabs(q.y)}) > kMaxCoordinate)
    return false;
  if (!m_stars) {
    m_stars.reset(new TVertexStars);
    m_stars->build(m_triangles, m_triangleCount, m_vertexCount);
  }
  // A shape is far when its box misses the segment's box widened by kNear,
  // or all its points lie beyond kNear on one side of the segment's line or
  // past one of its ends.
  const double x0 = std::min(p.x, q.x) - kNear, x1 = std::max(p.x, q.x) + kNear;
  const double y0 = std::min(p.y, q.y) - kNear, y1 = std::max(p.y, q.y) + kNear;
  const bool line = ctx.line.isDefined();
  const double len = std::hypot(q.x - p.x, q.y - p.y);
  const double dx = line ? (q.x - p.x) / len : 0.0, dy = line ? (q.y - p.y) / len : 0.0;
  auto far = [&](const TMeshVertex* const* v, int n) {
    double lx = v[0]->x, hx = lx, ly = v[0]->y, hy = ly;
    for (int i = 1; i < n; ++i) {
      lx = std::min(lx, v[i]->x);
      hx = std::max(hx, v[i]->x);
      ly = std::min(ly, v[i]->y);
      hy = std::max(hy, v[i]->y);
    }
    if (hx < x0 || lx > x1 || hy < y0 || ly > y1)
      return true;
    if (!line)
      return false;
    int above = 0, below = 0, before = 0, after = 0;
    for (int i = 0; i < n; ++i) {
      const double s = ctx.line.a * v[i]->x + ctx.line.b * v[i]->y + ctx.line.c;
      const double t = (v[i]->x - p.x) * dx + (v[i]->y - p.y) * dy;
      above += s > kNear;
      below += s < -kNear;
      before += t < -kNear;
      after += t > len + kNear;
    }
    return above == n || below == n || before == n || after == n;
  };
  auto vertexAt = [&](T_SINT32 i) { return &m_vertices[static_cast<size_t>(i)]; };
  // Thread-local once per call: each use of one costs a lookup.
  static thread_local std::vector<std::uint32_t> seenStamps, scannedStamps;
  static thread_local std::uint32_t epochs = 0;
  static thread_local std::vector<T_SINT32> pendingList;
  std::vector<std::uint32_t>& seen = seenStamps;
  std::vector<std::uint32_t>& scanned = scannedStamps;
  std::uint32_t& epochRef = epochs;
  if (seen.size() <= static_cast<size_t>(m_triangleCount))
    seen.resize(static_cast<size_t>(m_triangleCount) * 2 + 16, 0);
  if (scanned.size() <= static_cast<size_t>(m_vertexCount))
    scanned.resize(static_cast<size_t>(m_vertexCount) * 2 + 16, 0);
  if (++epochRef == 0) {
    std::fill(seen.begin(), seen.end(), 0);
    std::fill(scanned.begin(), scanned.end(), 0);
    epochRef = 1;
  }
  const std::uint32_t epoch = epochRef;
  // The ends that are vertices from before this segment.
  const TMeshVertex* older[2] = {nullptr, nullptr};
  for (int end = 0; end < 2; ++end) {
    const T_SINT32 v = end == 0 ? ctx.vertexP : ctx.vertexQ;
    if (v >= 1 && v < ctx.firstAdded && v <= m_vertexCount)
      older[end] = &m_vertices[static_cast<size_t>(v)];
  }
  // Every near triangle is walked from; those that only touch an end are
  // left out of the step. Pending: the vertices whose triangles are still to
  // be looked at, one end of each near edge of a near triangle (the edges at
  // the vertex being scanned are covered by that scan).
  std::vector<T_SINT32>& pending = pendingList;
  pending.clear();
  out.clear();
  bool anyNear = false;
  auto scan = [&](T_SINT32 v) {
    scanned[static_cast<size_t>(v)] = epoch;
    // The triangles around an end have a corner within 0.001 of the segment.
    const bool atEnd = v == ctx.vertexP || v == ctx.vertexQ;
    m_stars->forVertex(v, [&](T_SINT32 k) {
      if (k < 1 || k > m_triangleCount || seen[static_cast<size_t>(k)] == epoch)
        return;
      const TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
      T_SINT32 u = 0, w = 0;
      if (!cornersAfter(t, v, u, w))
        return; // an entry the triangle's rewrite left behind
      if (u < 1 || w < 1 || u > m_vertexCount || w > m_vertexCount)
        return;
      seen[static_cast<size_t>(k)] = epoch;
      TMeshVertex* c[3] = {vertexAt(v), vertexAt(u), vertexAt(w)};
      if (!atEnd && far(c, 3))
        return;
      anyNear = true;
      if (!atEnd || !untouchedAtCorner(ctx, c, p, q, older))
        out.push_back(k);
      if (scanned[static_cast<size_t>(u)] != epoch && scanned[static_cast<size_t>(w)] != epoch && !far(c + 1, 2))
        pending.push_back(u);
    });
  };
  for (T_SINT32 v : {ctx.vertexP, ctx.vertexQ})
    if (v >= 1 && v <= m_vertexCount && scanned[static_cast<size_t>(v)] != epoch)
      scan(v);
  if (!anyNear)
    return false; // neither end is a vertex of the triangles
  while (!pending.empty()) {
    const T_SINT32 v = pending.back();
    pending.pop_back();
    if (scanned[static_cast<size_t>(v)] != epoch)
      scan(v);
  }
  std::sort(out.begin(), out.end());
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
  // A polyline's segment starts where the last one ended: with no vertex
  // added since, that end's vertex is still the nearest.
  ctx.vertexP = ctx.chained && ctx.lastCount == m_vertexCount && ctx.lastX == p.x && ctx.lastY == p.y
                    ? ctx.lastVertex
                    : nearestVertex(p.x, p.y, ctx.sqTolerance);
  ctx.vertexQ = nearestVertex(q.x, q.y, ctx.sqTolerance);
  ctx.lastX = q.x;
  ctx.lastY = q.y;
  ctx.lastVertex = ctx.vertexQ;
  ctx.lastCount = m_vertexCount;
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
  static thread_local std::vector<T_SINT32> candidates;
  static thread_local std::vector<std::uint32_t> stamp;
  static thread_local std::uint32_t epoch = 0;
  if (!nearCandidates(ctx, p, q, candidates)) {
    triangleIndex().corridor(p.x, p.y, q.x, q.y, 0.003, candidates, stamp, epoch);
    std::sort(candidates.begin(), candidates.end());
  }
  bool split = false;
  m_error.clear();
  static thread_local std::vector<T_SINT32> changed;
  static thread_local std::vector<std::pair<T_SINT32, TMeshTriangle>> before;
  const T_SINT32 v0 = m_vertexCount;
  const size_t added0 = ctx.added.size();
  auto steps = [&](bool keep) {
    changed.clear();
    before.clear();
    for (T_SINT32 k : candidates) {
      if (k > t0)
        break;
      const TMeshTriangle old = m_triangles[static_cast<size_t>(k)];
      bool here = false;
      if (!segmentStep(ctx, k, p, q, drape, here))
        return false;
      if (here) {
        split = true;
        changed.push_back(k);
        if (keep)
          before.push_back({k, old});
      }
    }
    return true;
  };
  if (!steps(true)) {
    m_tiled = false;
    return false;
  }
  if (!m_stars) {
    m_stars.reset(new TVertexStars);
    m_stars->build(m_triangles, m_triangleCount, m_vertexCount);
  }
  if (!split && joined(ctx, p, q))
    return false;
  for (T_SINT32 k = t0 + 1; k <= m_triangleCount; ++k)
    changed.push_back(k);
  // The splits cover what the triangles they replace covered.
  auto area = [&](const TMeshTriangle& t) {
    const TMeshVertex &a = m_vertices[static_cast<size_t>(t.a)], &b = m_vertices[static_cast<size_t>(t.b)],
                      &c = m_vertices[static_cast<size_t>(t.c)];
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
  };
  double was = 0.0, now = 0.0;
  for (const auto& b : before)
    was += area(b.second);
  for (T_SINT32 k : changed)
    now += area(m_triangles[static_cast<size_t>(k)]);
  bool tiled = m_tiled;
  if (split && std::fabs(now - was) <= 1e-7 * was && fansValid(changed, tiled) && joined(ctx, p, q)) {
    m_tiled = tiled;
    return true;
  }
  // The splits do not tile or miss the segment: back to the mesh before
  // them, then the walk.
  for (auto it = before.rbegin(); it != before.rend(); ++it)
    m_triangles[static_cast<size_t>(it->first)] = it->second;
  if (m_triIndex && !m_triIndex->dropAfter(*this, t0)) {
    m_triIndexReady.store(nullptr, std::memory_order_release);
    m_triIndex.reset();
  }
  m_triangles.resize(static_cast<size_t>(t0) + 1);
  m_triangleCount = t0;
  if (m_vertexHash && !m_vertexHash->dropAfter(m_vertices, v0, m_vertexCount))
    invalidateVertexIndex();
  m_vertices.resize(static_cast<size_t>(v0) + 1);
  m_vertexCount = v0;
  ctx.added.resize(added0);
  split = false;
  changed.clear();
  if (walkSegment(ctx, p, q, drape, split, changed)) {
    bool tiled = m_tiled;
    if (m_tiled && split && !fansValid(changed, tiled))
      tiled = false;
    m_tiled = tiled;
    return split;
  }
  // Neither end in the mesh: the splits as they were.
  if (!steps(false)) {
    m_tiled = false;
    return false;
  }
  m_tiled = m_tiled && !split;
  return split;
}

bool TMeshBuilder::joined(const TSegmentContext& ctx, const OdGePoint3d& p, const OdGePoint3d& q) const
{
  const double dx = q.x - p.x, dy = q.y - p.y, l2 = dx * dx + dy * dy;
  auto near = [&](T_SINT32 v) {
    if (v == ctx.vertexP || v == ctx.vertexQ)
      return true;
    const TMeshVertex& m = m_vertices[static_cast<size_t>(v)];
    const double t = l2 > 0.0 ? std::max(0.0, std::min(1.0, ((m.x - p.x) * dx + (m.y - p.y) * dy) / l2)) : 0.0;
    return sqDist2d(m.x, m.y, p.x + t * dx, p.y + t * dy) < 4e-6;
  };
  bool edge = ctx.vertexP == ctx.vertexQ;
  m_stars->forVertex(ctx.vertexP, [&](T_SINT32 j) {
    if (!edge && j >= 1 && j <= m_triangleCount) {
      const TMeshTriangle& t = m_triangles[static_cast<size_t>(j)];
      edge = (t.a == ctx.vertexP || t.b == ctx.vertexP || t.c == ctx.vertexP) &&
             (t.a == ctx.vertexQ || t.b == ctx.vertexQ || t.c == ctx.vertexQ);
    }
  });
  if (edge)
    return true;
  static thread_local std::vector<T_SINT32> todo;
  static thread_local std::unordered_set<T_SINT32> seen;
  todo.assign(1, ctx.vertexP);
  seen.clear();
  seen.insert(ctx.vertexP);
  bool found = false;
  while (!todo.empty() && !found) {
    const T_SINT32 v = todo.back();
    todo.pop_back();
    m_stars->forVertex(v, [&](T_SINT32 j) {
      if (found || j < 1 || j > m_triangleCount)
        return;
      const TMeshTriangle& t = m_triangles[static_cast<size_t>(j)];
      if (t.a != v && t.b != v && t.c != v)
        return;
      for (T_SINT32 w : {t.a, t.b, t.c}) {
        if (w == ctx.vertexQ)
          found = true;
        else if (w != v && near(w) && seen.insert(w).second)
          todo.push_back(w);
      }
    });
  }
  return found;
}

bool TMeshBuilder::insertConstraintPolyline(TPolyline& polyline, bool drape)
{
  polyline.removeShortSegments(true, 0.001);
  TSegmentContext ctx;
  ctx.chained = true;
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
  ctx.chained = true;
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
  if (!removeInside || !ring.valid() || m_triangleCount == 0) {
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
  // The same removals, from the highest number down, among the triangles the
  // index finds in the ring's box: each removed one takes the last triangle
  // (kept, as every higher one is by then) into its number, and the index
  // follows the move. The vertex stars are made again when next asked for
  // (their order decides between equal walks).
  static thread_local std::vector<T_SINT32> inside;
  triangleIndex().inBox(ring.box(), inside);
  size_t kept = 0;
  for (T_SINT32 k : inside) {
    OdGePoint3d c;
    if (triangleInnerPoint(k, c) && ring.contains(c.x, c.y))
      inside[kept++] = k;
  }
  inside.resize(kept);
  for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
    const T_SINT32 k = *it, last = m_triangleCount;
    m_triIndex->renumber(*this, k, 0);
    if (k != last) {
      m_triIndex->renumber(*this, last, k);
      m_triangles[static_cast<size_t>(k)] = m_triangles[static_cast<size_t>(last)];
    }
    m_triangles.pop_back();
    --m_triangleCount;
  }
  // A hole: the walks over neighbouring triangles no longer reach everything.
  forgetNeighbourWalks();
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
