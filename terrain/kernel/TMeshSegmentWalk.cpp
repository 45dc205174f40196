// The mesh builder's check of the fans a constraint segment's splits leave,
// and its walk of the segment over the triangles where those splits do not
// tile or miss the segment.
#include "TMeshBuilder.h"
#include "TMeshBuilderIndex.h"

#include "TPredicates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

bool hasCorner(const TMeshTriangle& t, T_SINT32 v) { return t.a == v || t.b == v || t.c == v; }

// A triangle at a vertex: its corners after the vertex, clockwise.
struct Wedge
{
  T_SINT32 from, to;
};

// The checks of the fans around the corners of a segment step's triangles.
class FanCheck
{
public:
  FanCheck(const std::vector<TMeshVertex>& vertices, const std::vector<TMeshTriangle>& triangles,
           T_SINT32 vertexCount, T_SINT32 triangleCount, const TVertexStars& stars)
      : m_vertices(vertices), m_triangles(triangles), m_vertexCount(vertexCount), m_triangleCount(triangleCount),
        m_stars(stars)
  {
  }

  // The wedges of the triangles around v and the angle they turn through;
  // false at one out of range or not clockwise, or with the first or the last
  // side of another.
  bool gather(T_SINT32 v, std::vector<Wedge>& fan, std::vector<T_SINT32>& seen, double& turn) const
  {
    bool ok = true;
    m_stars.forVertex(v, [&](T_SINT32 j) {
      if (!ok || j < 1 || j > m_triangleCount || std::find(seen.begin(), seen.end(), j) != seen.end())
        return;
      const TMeshTriangle& t = m_triangles[static_cast<size_t>(j)];
      Wedge w{0, 0};
      if (!cornersAfter(t, v, w.from, w.to))
        return;
      seen.push_back(j);
      if (w.from < 1 || w.to < 1 || w.from > m_vertexCount || w.to > m_vertexCount ||
          tpred::orient2d(xy(v), xy(w.from), xy(w.to)) >= 0) {
        ok = false;
        return;
      }
      const double* a = xy(v);
      const double* b = xy(w.from);
      const double* d = xy(w.to);
      const double ux = b[0] - a[0], uy = b[1] - a[1], wx = d[0] - a[0], wy = d[1] - a[1];
      turn += std::atan2(-(ux * wy - uy * wx), ux * wx + uy * wy);
      for (const Wedge& f : fan)
        if (f.from == w.from || f.to == w.to)
          ok = false;
      fan.push_back(w);
    });
    return ok;
  }

  // Each wedge leads to at most one other: the fan is chains and loops. A
  // loop is the whole fan, closed once around v; else every chain runs from
  // a wedge no other one leads to (a vertex on the border, or where a
  // trimmed mesh's parts meet) and ends at no vertex inside an edge. False
  // otherwise; start and at are the first chain's first and last wedges.
  bool chainsOf(T_SINT32 v, const std::vector<Wedge>& fan, size_t& chains, size_t& start, size_t& at) const
  {
    size_t covered = 0;
    chains = start = at = 0;
    auto successor = [&](size_t i) {
      for (size_t j = 0; j < fan.size(); ++j)
        if (fan[j].from == fan[i].to)
          return j;
      return fan.size();
    };
    for (size_t i = 0; i < fan.size(); ++i) {
      bool led = false;
      for (const Wedge& f : fan)
        led = led || f.to == fan[i].from;
      if (led)
        continue;
      size_t last = i;
      ++covered;
      for (size_t next = successor(i); next != fan.size(); next = successor(last)) {
        last = next;
        if (++covered > fan.size())
          return false;
      }
      if (insideAnEdgeAt(fan[i].from, v) || insideAnEdgeAt(fan[last].to, v))
        return false;
      if (chains++ == 0)
        start = i, at = last;
    }
    const bool open = chains > 0;
    for (size_t next = 0; !open && covered <= fan.size();) {
      ++covered;
      next = successor(next);
      if (next == 0 || next == fan.size())
        break;
    }
    return covered == fan.size();
  }

  // Two wedges overlap when a side of one lies strictly inside the other or
  // both have the same sides.
  bool overlap(T_SINT32 v, const std::vector<Wedge>& fan) const
  {
    auto inside = [&](const Wedge& w, T_SINT32 r) {
      return tpred::orient2d(xy(v), xy(w.from), xy(r)) < 0 && tpred::orient2d(xy(v), xy(r), xy(w.to)) < 0;
    };
    auto along = [&](T_SINT32 r, T_SINT32 s) {
      const double* o = xy(v);
      const double* a = xy(r);
      const double* b = xy(s);
      return tpred::orient2d(o, a, b) == 0 && (a[0] - o[0]) * (b[0] - o[0]) + (a[1] - o[1]) * (b[1] - o[1]) > 0;
    };
    for (size_t i = 0; i < fan.size(); ++i)
      for (size_t j = i + 1; j < fan.size(); ++j) {
        const Wedge &f = fan[i], &g = fan[j];
        if (inside(f, g.from) || inside(f, g.to) || inside(g, f.from) || inside(g, f.to) ||
            (along(f.from, g.from) && along(f.to, g.to)))
          return true;
      }
    return false;
  }

  // A triangle has the edge from u to w (either way round).
  bool hasEdge(T_SINT32 u, T_SINT32 w) const
  {
    bool found = false;
    m_stars.forVertex(u, [&](T_SINT32 k) {
      if (!found && k >= 1 && k <= m_triangleCount)
        found = hasCorner(m_triangles[static_cast<size_t>(k)], u) && hasCorner(m_triangles[static_cast<size_t>(k)], w);
    });
    return found;
  }

private:
  const double* xy(T_SINT32 v) const { return &m_vertices[static_cast<size_t>(v)].x; }

  // v inside an edge at u of a triangle without v, or within 1e-6 of it
  // (a crossing rounded off the edge leaves a crack as well).
  bool insideAnEdgeAt(T_SINT32 u, T_SINT32 v) const
  {
    bool inside = false;
    m_stars.forVertex(u, [&](T_SINT32 j) {
      if (inside || j < 1 || j > m_triangleCount)
        return;
      const TMeshTriangle& t = m_triangles[static_cast<size_t>(j)];
      if (!hasCorner(t, u) || hasCorner(t, v))
        return;
      for (T_SINT32 w : {t.a, t.b, t.c}) {
        if (w == u)
          continue;
        const double* a = xy(u);
        const double* b = xy(w);
        const double* c = xy(v);
        const double ex = b[0] - a[0], ey = b[1] - a[1], l2 = ex * ex + ey * ey;
        const double s = (c[0] - a[0]) * ey - (c[1] - a[1]) * ex;
        inside = inside || ((s * s <= 1e-12 * l2 || tpred::orient2d(a, b, c) == 0) &&
                            (c[0] - a[0]) * ex + (c[1] - a[1]) * ey > 0 &&
                            (c[0] - b[0]) * -ex + (c[1] - b[1]) * -ey > 0);
      }
    });
    return inside;
  }

  const std::vector<TMeshVertex>& m_vertices;
  const std::vector<TMeshTriangle>& m_triangles;
  const T_SINT32 m_vertexCount, m_triangleCount;
  const TVertexStars& m_stars;
};

} // namespace

bool TMeshBuilder::fansValid(const std::vector<T_SINT32>& triangles, bool& tiled)
{
  static thread_local std::vector<Wedge> fan;
  static thread_local std::vector<T_SINT32> corners, seen;
  // The corners of the triangles, each once.
  corners.clear();
  for (T_SINT32 k : triangles) {
    const TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
    corners.insert(corners.end(), {t.a, t.b, t.c});
  }
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  const FanCheck check(m_vertices, m_triangles, m_vertexCount, m_triangleCount, *m_stars);
  for (T_SINT32 v : corners) {
    if (v < 1 || v > m_vertexCount)
      return false;
    fan.clear();
    seen.clear();
    double turn = 0.0;
    if (!check.gather(v, fan, seen, turn) || fan.empty())
      return false;
    size_t chains = 0, start = 0, at = 0;
    if (!check.chainsOf(v, fan, chains, start, at))
      return false;
    // A loop turns once around v, an open fan by less than a full turn.
    const bool open = chains > 0;
    if (!open && !(turn > 5.0 && turn < 7.5))
      return false;
    if (open && turn > 2 * M_PI - 1e-9)
      return false;
    if (chains > 1) {
      if (check.overlap(v, fan))
        return false;
      tiled = false;
    }
    if (tiled && open && (turn > M_PI + 1e-6 || check.hasEdge(fan[at].to, fan[start].from)))
      tiled = false;
  }
  return true;
}

// The walk of one segment over the triangles, with the edits it makes.
class TMeshBuilder::SegmentWalk
{
public:
  SegmentWalk(TMeshBuilder& mesh, TSegmentContext& ctx, const OdGePoint3d& p, const OdGePoint3d& q, bool drape,
              bool& split, std::vector<T_SINT32>& changed)
      : m(mesh), m_ctx(ctx), m_p(p), m_q(q), m_drape(drape), m_split(split), m_changed(changed)
  {
  }

  bool inMesh(T_SINT32 v) const
  {
    bool found = false;
    m.m_stars->forVertex(v, [&](T_SINT32 j) {
      found = found || (j >= 1 && j <= m.m_triangleCount && hasCorner(m.m_triangles[static_cast<size_t>(j)], v));
    });
    return found;
  }

  // An end e with no triangles of its own goes into the one that holds it;
  // false when the mesh has no room for that.
  bool placeEnd(T_SINT32 e)
  {
    int edge = -1;
    const T_SINT32 holder = holderOf(e, edge);
    if (!holder)
      return true;
    if (!room(3))
      return false;
    const TMeshTriangle t = m.m_triangles[static_cast<size_t>(holder)];
    const T_SINT32 c[3] = {t.a, t.b, t.c};
    if (edge < 0)
      edge = edgeNear(c, e);
    if (edge >= 0) {
      splitEdge(holder, c[edge], c[(edge + 1) % 3], e);
    } else {
      set(holder, t.a, t.b, e);
      append(t.b, t.c, e, t.visible);
      append(t.c, t.a, e, t.visible);
      m_split = true;
    }
    return true;
  }

  // The next vertex from v along the segment to the far end: a corner of a
  // triangle at v straight ahead, else the one it adds where the segment
  // crosses the edge opposite v; 0 where the walk ends.
  T_SINT32 step(T_SINT32 v, T_SINT32 to, const std::unordered_set<T_SINT32>& path)
  {
    T_SINT32 next = 0, k = 0, a = 0, b = 0;
    m.m_stars->forVertex(v, [&](T_SINT32 j) {
      if (next || k || j < 1 || j > m.m_triangleCount)
        return;
      const TMeshTriangle& t = m.m_triangles[static_cast<size_t>(j)];
      T_SINT32 u = 0, w = 0;
      if (!cornersAfter(t, v, u, w))
        return;
      const double* V = xy(v);
      const double* Q = xy(to);
      auto ahead = [&](T_SINT32 x) {
        return (xy(x)[0] - V[0]) * (Q[0] - V[0]) + (xy(x)[1] - V[1]) * (Q[1] - V[1]) > 0;
      };
      const int ou = orient(v, u, to), ow = orient(w, v, to);
      if (ou == 0 && ahead(u))
        next = u;
      else if (ow == 0 && ahead(w))
        next = w;
      else if (ou < 0 && ow < 0)
        k = j, a = u, b = w;
    });
    if (!next && k)
      next = cross(v, to, k, a, b, path);
    return next;
  }

private:
  const double* xy(T_SINT32 v) const { return &m.m_vertices[static_cast<size_t>(v)].x; }
  int orient(T_SINT32 a, T_SINT32 b, T_SINT32 c) const { return tpred::orient2d(xy(a), xy(b), xy(c)); }

  // The triangle with the edge from u to w, 0 when none.
  T_SINT32 across(T_SINT32 u, T_SINT32 w) const
  {
    T_SINT32 found = 0;
    m.m_stars->forVertex(u, [&](T_SINT32 j) {
      if (found || j < 1 || j > m.m_triangleCount)
        return;
      const TMeshTriangle& t = m.m_triangles[static_cast<size_t>(j)];
      if ((t.a == u && t.b == w) || (t.b == u && t.c == w) || (t.c == u && t.a == w))
        found = j;
    });
    return found;
  }

  // The corner of t on neither u nor w.
  static T_SINT32 opposite(const TMeshTriangle& t, T_SINT32 u, T_SINT32 w)
  {
    return t.a != u && t.a != w ? t.a : t.b != u && t.b != w ? t.b : t.c;
  }

  void set(T_SINT32 k, T_SINT32 a, T_SINT32 b, T_SINT32 c)
  {
    TMeshTriangle& t = m.m_triangles[static_cast<size_t>(k)];
    t.a = a;
    t.b = b;
    t.c = c;
    t.circleCached = 0;
    m.m_stars->add(k, t);
    m_changed.push_back(k);
  }

  void append(T_SINT32 a, T_SINT32 b, T_SINT32 c, unsigned char visible)
  {
    TMeshTriangle t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.visible = visible;
    m.m_triangles.push_back(t);
    ++m.m_triangleCount;
    if (m.m_triIndex)
      m.m_triIndex->insert(m, m.m_triangleCount);
    m.m_stars->add(m.m_triangleCount, t);
    m_changed.push_back(m.m_triangleCount);
  }

  // The split of the edge u-w at x: of its triangle and of the one across.
  void splitEdge(T_SINT32 k, T_SINT32 u, T_SINT32 w, T_SINT32 x)
  {
    const TMeshTriangle t = m.m_triangles[static_cast<size_t>(k)];
    const T_SINT32 c = opposite(t, u, w);
    const T_SINT32 n = across(w, u);
    set(k, u, x, c);
    append(x, w, c, t.visible);
    if (n) {
      const TMeshTriangle o = m.m_triangles[static_cast<size_t>(n)];
      const T_SINT32 d = opposite(o, u, w);
      set(n, w, x, d);
      append(x, u, d, o.visible);
    }
    m_split = true;
  }

  bool room(int triangles)
  {
    if (m.m_triangleCount + triangles <= kMaxTriangles)
      return true;
    m.fail("the mesh holds the most triangles it can (15000000)");
    return false;
  }

  // The lowest numbered triangle that holds e inside or on one edge (edge,
  // else -1); 0 when none.
  T_SINT32 holderOf(T_SINT32 e, int& edge) const
  {
    T_SINT32 holder = 0;
    const double ex = m.m_vertices[static_cast<size_t>(e)].x, ey = m.m_vertices[static_cast<size_t>(e)].y;
    m.triangleIndex().forPoint(ex, ey, [&](T_SINT32 k) {
      if (k < 1 || k > m.m_triangleCount || (holder && holder < k))
        return;
      const TMeshTriangle& t = m.m_triangles[static_cast<size_t>(k)];
      const T_SINT32 c[3] = {t.a, t.b, t.c};
      int zeros = 0, on = -1;
      for (int i = 0; i < 3; ++i) {
        const int o = orient(c[i], c[(i + 1) % 3], e);
        if (o > 0)
          return;
        if (o == 0)
          ++zeros, on = i;
      }
      if (zeros <= 1) {
        holder = k;
        edge = zeros ? on : -1;
      }
    });
    return holder;
  }

  // Off an edge by no more than its rounding, the end splits that edge when
  // the triangle across keeps its turn: which side a point on a line rounds
  // to does not decide the mesh. The nearest such edge of corners c, else -1.
  int edgeNear(const T_SINT32 c[3], T_SINT32 e) const
  {
    const double ex = m.m_vertices[static_cast<size_t>(e)].x, ey = m.m_vertices[static_cast<size_t>(e)].y;
    double nearest = std::numeric_limits<double>::infinity();
    int near = -1;
    for (int i = 0; i < 3; ++i) {
      const T_SINT32 u = c[i], w = c[(i + 1) % 3];
      const double* U = xy(u);
      const double* W = xy(w);
      const double len = std::hypot(W[0] - U[0], W[1] - U[1]);
      const double d = std::fabs((W[0] - U[0]) * (ey - U[1]) - (W[1] - U[1]) * (ex - U[0])) / len;
      if (!(d <= roundingOf(U, W) && d < nearest))
        continue;
      const T_SINT32 n = across(w, u);
      if (n) {
        const T_SINT32 f = opposite(m.m_triangles[static_cast<size_t>(n)], u, w);
        if (orient(w, e, f) >= 0 || orient(e, u, f) >= 0)
          continue;
      }
      nearest = d;
      near = i;
    }
    return near;
  }

  // The segment leaves triangle k at v over its edge a-b: the next vertex is
  // a corner the crossing lies within rounding of (or must go to, the split
  // not keeping its turn), not yet on the path, else the one added there;
  // 0 where the walk ends.
  T_SINT32 cross(T_SINT32 v, T_SINT32 to, T_SINT32 k, T_SINT32 a, T_SINT32 b,
                 const std::unordered_set<T_SINT32>& path)
  {
    if (orient(a, b, to) <= 0)
      return 0; // the far end inside the triangle: not a tiling
    const double* A = xy(a);
    const double* B = xy(b);
    const double* V = xy(v);
    const double* Q = xy(to);
    // The edge's crossing with the segment's line, else with the line on to the far end.
    const double ex = B[0] - A[0], ey = B[1] - A[1];
    auto crossing = [&](double fx, double fy, double sx, double sy) {
      return ((fx - A[0]) * sy - (fy - A[1]) * sx) / (ex * sy - ey * sx);
    };
    double t = crossing(m_p.x, m_p.y, m_q.x - m_p.x, m_q.y - m_p.y);
    if (!(t > 0.0 && t < 1.0))
      t = crossing(V[0], V[1], Q[0] - V[0], Q[1] - V[1]);
    OdGePoint3d x(A[0] + t * ex, A[1] + t * ey, 0.0);
    const double snap = roundingOf(A, B) * roundingOf(A, B);
    const bool nearA = sqDist2d(x.x, x.y, A[0], A[1]) <= snap, nearB = sqDist2d(x.x, x.y, B[0], B[1]) <= snap;
    const T_SINT32 nearer = sqDist2d(x.x, x.y, A[0], A[1]) <= sqDist2d(x.x, x.y, B[0], B[1]) ? a : b;
    const bool visited = path.count(nearer) > 0;
    // The split's triangles must keep their turn, the crossing strictly inside the edge.
    const T_SINT32 n = across(b, a);
    bool fits = t > 0.0 && t < 1.0;
    if (fits) {
      double mx[2] = {x.x, x.y};
      const double* W = n ? xy(opposite(m.m_triangles[static_cast<size_t>(n)], a, b)) : nullptr;
      fits = tpred::orient2d(V, A, mx) < 0 && tpred::orient2d(V, mx, B) < 0 &&
             (!W || (tpred::orient2d(B, mx, W) < 0 && tpred::orient2d(mx, A, W) < 0));
    }
    if ((nearA || nearB || !fits) && !visited)
      return nearer;
    if (!fits)
      return 0;
    const T_SINT32 next = splitAt(k, a, b, x);
    return n ? next : 0; // without a triangle across, the segment leaves the mesh
  }

  // The split of triangle k's edge a-b at x, its height from the edge's ends
  // when draped, else from the segment's: the vertex added, 0 when none.
  T_SINT32 splitAt(T_SINT32 k, T_SINT32 a, T_SINT32 b, OdGePoint3d& x)
  {
    if (!room(2))
      return 0;
    const double* G = m_drape ? xy(a) : xy(m_ctx.vertexP);
    const double* L = m_drape ? xy(b) : xy(m_ctx.vertexQ);
    const double fz = m_drape ? m.m_vertices[static_cast<size_t>(a)].z : m_p.z;
    const double tz = m_drape ? m.m_vertices[static_cast<size_t>(b)].z : m_q.z;
    const double dft = std::hypot(L[0] - G[0], L[1] - G[1]);
    x.z = dft > 1e-4 ? fz + std::hypot(x.x - G[0], x.y - G[1]) * (tz - fz) / dft : fz;
    const std::uint64_t key = edgeKey(a, b);
    const T_SINT32 next = m.addVertex(x.x, x.y, x.z, false);
    if (!next) {
      m.fail("the mesh holds the most vertices it can (5000000)");
      return 0;
    }
    if (static_cast<int>(m_ctx.added.size()) < TSegmentContext::kMaxAdded)
      m_ctx.added.push_back({x.x, x.y, next, key});
    splitEdge(k, a, b, next);
    return next;
  }

  TMeshBuilder& m;
  TSegmentContext& m_ctx;
  const OdGePoint3d& m_p;
  const OdGePoint3d& m_q;
  const bool m_drape;
  bool& m_split;
  std::vector<T_SINT32>& m_changed;
};

bool TMeshBuilder::walkSegment(TSegmentContext& ctx, const OdGePoint3d& p, const OdGePoint3d& q, bool drape,
                               bool& split, std::vector<T_SINT32>& changed)
{
  SegmentWalk walk(*this, ctx, p, q, drape, split, changed);
  for (T_SINT32 e : {ctx.vertexP, ctx.vertexQ})
    if (!walk.inMesh(e) && !walk.placeEnd(e))
      return true;
  // The walk runs from an end in the mesh to the other, never through a vertex twice.
  T_SINT32 from = ctx.vertexP, to = ctx.vertexQ;
  if (!walk.inMesh(from))
    std::swap(from, to);
  if (!walk.inMesh(from))
    return false;
  if (!drape) {
    m_vertices[static_cast<size_t>(ctx.vertexP)].z = p.z;
    m_vertices[static_cast<size_t>(ctx.vertexQ)].z = q.z;
  }
  std::unordered_set<T_SINT32> path = {from};
  for (T_SINT32 v = from; v != to;) {
    const T_SINT32 next = walk.step(v, to, path);
    if (!next || !path.insert(next).second)
      return true;
    v = next;
  }
  return true;
}
