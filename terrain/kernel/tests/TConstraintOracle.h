/*
 * Inserts one constraint segment at a time into a plain copy of a triangle mesh. The mesh is
 * copied out of the builder; each segment then finds or creates vertices for its ends, visits the
 * triangles near it, collects end points and edge crossings in each, and replaces the triangle
 * with smaller ones. Points created during a segment are shared through one list, so neighbouring
 * triangles meet at the same vertices.
 */
#ifndef T_CONSTRAINT_ORACLE_H
#define T_CONSTRAINT_ORACLE_H

// The constraint segment step as the design describes it, over every triangle
// present when the segment starts, in index order, with plain scans for the
// vertex searches and heights, and the fan splitting that splits every local
// triangle whose edge segment carries a point. Slow; for small meshes only.
#include "TMeshBuilder.h"

#include <array>
#include <cmath>
#include <vector>

namespace toracle {

// Slot 0 of both arrays is a filler, so indices match the builder's and 0 can mean "no vertex".
struct Mesh
{
  std::vector<TMeshVertex> v;          // 1-based
  std::vector<std::array<int, 3>> t;   // 1-based
};

inline Mesh copyOf(const TMeshBuilder& b)
{
  Mesh m;
  m.v.resize(1);
  m.t.resize(1);
  for (int i = 1; i <= b.vertexCount(); ++i)
    m.v.push_back(b.vertex(i));
  for (int k = 1; k <= b.triangleCount(); ++k)
    m.t.push_back({b.triangle(k).a, b.triangle(k).b, b.triangle(k).c});
  return m;
}

inline double sq2(double ax, double ay, double bx, double by) { return (ax - bx) * (ax - bx) + (ay - by) * (ay - by); }

// Takes the height of a corner within 0.001 (1e-6 is the squared distance), otherwise that of the
// plane of a triangle holding the point. The first triangle in index order that answers wins; z is
// 0 when none does.
inline bool scanHeight(const Mesh& m, double x, double y, double& z)
{
  z = 0;
  for (size_t k = 1; k < m.t.size(); ++k) {
    const TMeshVertex* c[3] = {&m.v[m.t[k][0]], &m.v[m.t[k][1]], &m.v[m.t[k][2]]};
    for (const TMeshVertex* w : c)
      if (sq2(w->x, w->y, x, y) < 1e-6) {
        z = w->z;
        return true;
      }
    OdGePoint3d A(c[0]->x, c[0]->y, c[0]->z), B(c[1]->x, c[1]->y, c[1]->z), C(c[2]->x, c[2]->y, c[2]->z);
    if (TMeshBuilder::pointInTriangle(A, B, C, OdGePoint3d(x, y, 0))) {
      TPlane plane;
      if (plane.setThroughPoints(A, B, C) && plane.zAt(x, y, z))
        return true;
    }
  }
  return false;
}

// Squared distance to the segment, not to its infinite line. For (5, 3) and the segment (0, 0) to
// (4, 0), t is 20/16 = 1.25, is clamped to 1, and the result is 1 + 9 = 10. A segment without
// length is treated as its first point.
inline double segDist2(double px, double py, double ax, double ay, double bx, double by)
{
  const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
  t = std::fmax(0.0, std::fmin(1.0, t));
  return sq2(px, py, ax + t * dx, ay + t * dy);
}

struct Added { double x, y; int index; };

// Looks only among the points added for the current segment, not among the older mesh vertices. On
// a hit within 0.001, p takes the x and y of that point and the vertex keeps the height it was
// created with.
inline int findOrAdd(Mesh& m, std::vector<Added>& added, OdGePoint3d& p)
{
  const Added* hit = nullptr;
  double best = 1e-6;
  for (const Added& a : added) {
    const double d = sq2(a.x, a.y, p.x, p.y);
    if (d < best) {
      best = d;
      hit = &a;
    }
  }
  if (hit) {
    p.x = hit->x;
    p.y = hit->y;
    return hit->index;
  }
  TMeshVertex v;
  v.x = p.x;
  v.y = p.y;
  v.z = p.z;
  m.v.push_back(v);
  added.push_back({p.x, p.y, static_cast<int>(m.v.size() - 1)});
  return static_cast<int>(m.v.size() - 1);
}

inline TBox2d box(double ax, double ay, double bx, double by)
{
  TBox2d b;
  b.minX = std::fmin(ax, bx);
  b.maxX = std::fmax(ax, bx);
  b.minY = std::fmin(ay, by);
  b.maxY = std::fmax(ay, by);
  return b;
}

// With drape the segment follows the mesh: new ends and crossings take the existing surface
// heights. Without it the segment's own heights are used, and triangle corners matched by both
// ends are set to them.
inline void segment(Mesh& m, OdGePoint3d p, OdGePoint3d q, bool drape)
{
  std::vector<Added> added;
  auto nearest = [&](const OdGePoint3d& e) {
    int best = 0;
    double d = 1e-6;
    for (size_t i = 1; i < m.v.size(); ++i) {
      const double di = sq2(m.v[i].x, m.v[i].y, e.x, e.y);
      if (di < d) {
        d = di;
        best = static_cast<int>(i);
      }
    }
    return best;
  };
  int vp = nearest(p), vq = nearest(q);
  // The ends go in order, so when both are new and within 0.001 of each other, q reuses the vertex
  // made for p.
  for (int end = 0; end < 2; ++end) {
    OdGePoint3d& e = end ? q : p;
    int& vi = end ? vq : vp;
    if (vi)
      continue;
    if (drape)
      scanHeight(m, e.x, e.y, e.z);
    vi = findOrAdd(m, added, e);
  }
  TLine2d line;
  line.setThroughPoints(p, q);
  const TBox2d sbox = box(p.x, p.y, q.x, q.y);
  const double tol = std::hypot(q.x - p.x, q.y - p.y) / 20;
  // The count is fixed here because pieces are appended during the loop and must not be visited
  // again for this segment.
  const size_t t0 = m.t.size();
  for (size_t k = 1; k < t0; ++k) {
    const std::array<int, 3> ids = m.t[k];
    // Copies, not references: findOrAdd may reallocate the vertex array further down.
    const TMeshVertex V[3] = {m.v[ids[0]], m.v[ids[1]], m.v[ids[2]]};
    TBox2d tb = box(V[0].x, V[0].y, V[1].x, V[1].y);
    tb.extend(OdGePoint3d(V[2].x, V[2].y, 0));
    if (!tb.overlaps(sbox, tol) && !sbox.overlaps(tb, tol))
      continue;
    static const int edges[3][2] = {{2, 0}, {0, 1}, {1, 2}};
    // Returns 1 for a point at a corner, with that corner in at, 2 for one on an edge or inside,
    // and 0 for one outside. Corners are tested first because they also lie on edges.
    auto classify = [&](const OdGePoint3d& e, int& at) {
      for (int i = 0; i < 3; ++i)
        if (std::fabs(e.x - V[i].x) < 0.001 && std::fabs(e.y - V[i].y) < 0.001) {
          at = i;
          return 1;
        }
      for (const auto& ed : edges) {
        TLine2d l;
        if (!l.setThroughPoints(OdGePoint3d(V[ed[0]].x, V[ed[0]].y, 0), OdGePoint3d(V[ed[1]].x, V[ed[1]].y, 0)))
          continue;
        const OdGePoint3d f = l.projectPoint(e);
        if (box(V[ed[0]].x, V[ed[0]].y, V[ed[1]].x, V[ed[1]].y).contains(f, 0.001) && sq2(f.x, f.y, e.x, e.y) <= 1e-6)
          return 2;
      }
      if (TMeshBuilder::pointInTriangle(OdGePoint3d(V[0].x, V[0].y, 0), OdGePoint3d(V[1].x, V[1].y, 0),
                                        OdGePoint3d(V[2].x, V[2].y, 0), e))
        return 2;
      return 0;
    };
    int ap = -1, aq = -1;
    const int cp = classify(p, ap), cq = classify(q, aq);
    // Both ends are corners of this triangle, so there is nothing to split and at most the heights
    // change.
    if (cp == 1 && cq == 1) {
      if (!drape) {
        m.v[ids[ap]].z = p.z;
        m.v[ids[aq]].z = q.z;
      }
      continue;
    }
    struct L { double x, y; int index; };
    // Entries 0 to 2 are the corners and the points to insert follow; index leads from this local
    // numbering back to the mesh.
    std::vector<L> pts = {{V[0].x, V[0].y, ids[0]}, {V[1].x, V[1].y, ids[1]}, {V[2].x, V[2].y, ids[2]}};
    if (cp == 2)
      pts.push_back({m.v[vp].x, m.v[vp].y, vp});
    if (cq == 2)
      pts.push_back({m.v[vq].x, m.v[vq].y, vq});
    for (const auto& ed : edges) {
      const TMeshVertex g = V[ed[0]], l = V[ed[1]];
      TLine2d el;
      if (!el.setThroughPoints(OdGePoint3d(g.x, g.y, 0), OdGePoint3d(l.x, l.y, 0)))
        continue;
      OdGePoint3d x;
      if (el.intersect(line, x) != 0)
        continue;
      if (!box(g.x, g.y, l.x, l.y).contains(x, 0.001) || !sbox.contains(x, 0.001))
        continue;
      // A crossing within 0.001 of an edge's end or of p or q is dropped, since a vertex already
      // stands there; keeping it would create sliver triangles.
      if (sq2(x.x, x.y, g.x, g.y) <= 1e-6 || sq2(x.x, x.y, l.x, l.y) <= 1e-6 || sq2(x.x, x.y, p.x, p.y) <= 1e-6 ||
          sq2(x.x, x.y, q.x, q.y) <= 1e-6)
        continue;
      const double fx = drape ? g.x : p.x, fy = drape ? g.y : p.y, fz = drape ? g.z : p.z;
      const double tx = drape ? l.x : q.x, ty = drape ? l.y : q.y, tz = drape ? l.z : q.z;
      const double d = std::hypot(tx - fx, ty - fy);
      // Linear by distance along the chosen line: from height 10 to 20 over a length of 4, a
      // crossing 1 from the start gets 10 + 1 * 10 / 4 = 12.5. A line too short to divide by gives
      // its starting height.
      x.z = d > 1e-4 ? fz + std::hypot(x.x - fx, x.y - fy) * (tz - fz) / d : fz;
      const int xi = findOrAdd(m, added, x);
      pts.push_back({x.x, x.y, xi});
    }
    if (pts.size() == 3)
      continue;
    // Fan splitting; a point on edge segments splits each triangle carrying it.
    std::vector<std::array<int, 3>> loc = {{0, 1, 2}};
    for (size_t j = 3; j < pts.size(); ++j) {
      bool dup = false;
      // Points are compared by mesh index, so two local entries for one vertex are inserted only
      // once.
      for (size_t i = 0; i < j; ++i)
        dup = dup || pts[i].index == pts[j].index;
      if (dup)
        continue;
      const L& P = pts[j];
      std::vector<std::array<int, 3>> next;
      bool split = false;
      for (const auto& t : loc) {
        int near = -1;
        for (int e = 0; e < 3; ++e)
          if (segDist2(P.x, P.y, pts[t[e]].x, pts[t[e]].y, pts[t[(e + 1) % 3]].x, pts[t[(e + 1) % 3]].y) < 1e-6)
            near = e;
        if (near >= 0) {
          // The edge from corner near to the next one carries the point, so both halves share the
          // opposite corner. For near = 0, (0, 1, 2) becomes (1, 2, j) and (2, 0, j), with the
          // same turning direction.
          next.push_back({t[(near + 1) % 3], t[(near + 2) % 3], static_cast<int>(j)});
          next.push_back({t[(near + 2) % 3], t[near], static_cast<int>(j)});
          split = true;
        } else {
          next.push_back(t);
        }
      }
      if (!split) {
        int inside = -1;
        for (size_t i = 0; i < next.size(); ++i) {
          const auto& t = next[i];
          if (TMeshBuilder::pointInTriangle(OdGePoint3d(pts[t[0]].x, pts[t[0]].y, 0),
                                            OdGePoint3d(pts[t[1]].x, pts[t[1]].y, 0),
                                            OdGePoint3d(pts[t[2]].x, pts[t[2]].y, 0), OdGePoint3d(P.x, P.y, 0)))
            inside = static_cast<int>(i);
        }
        if (inside >= 0) {
          // Taken by value, since its slot is overwritten and push_back may move the array. The
          // point joins to all three corners, giving three triangles in place of one.
          const auto t = next[static_cast<size_t>(inside)];
          next[static_cast<size_t>(inside)] = {t[0], t[1], static_cast<int>(j)};
          next.push_back({t[1], t[2], static_cast<int>(j)});
          next.push_back({t[2], t[0], static_cast<int>(j)});
        }
      }
      loc.swap(next);
    }
    if (loc.size() <= 1)
      continue;
    // The first piece takes over slot k and the others go to the end, so the indices of all other
    // triangles stay valid.
    m.t[k] = {pts[loc[0][0]].index, pts[loc[0][1]].index, pts[loc[0][2]].index};
    for (size_t i = 1; i < loc.size(); ++i)
      m.t.push_back({pts[loc[i][0]].index, pts[loc[i][1]].index, pts[loc[i][2]].index});
  }
}

} // namespace toracle

#endif
