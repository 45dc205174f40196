#ifndef T_MESH_CHECKS_H
#define T_MESH_CHECKS_H

// Invariants of a triangulated builder, shared by the kernel tests.
#include "TMeshBuilder.h"
#include "TPredicates.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tmeshcheck {

inline const double* xy(const TMeshBuilder& b, int i, double* out)
{
  out[0] = b.vertex(i).x;
  out[1] = b.vertex(i).y;
  return out;
}

// Every triangle clockwise, every edge used at most twice, no vertex inside an
// edge of a triangle. "" when the mesh passes, else the first fault.
inline std::string validMesh(const TMeshBuilder& b)
{
  std::map<std::pair<int, int>, int> uses;
  for (int k = 1; k <= b.triangleCount(); ++k) {
    const TMeshTriangle& t = b.triangle(k);
    double a[2], c[2], d[2];
    if (tpred::orient2d(xy(b, t.a, a), xy(b, t.b, c), xy(b, t.c, d)) >= 0)
      return "triangle " + std::to_string(k) + " is not clockwise";
    for (auto e : {std::make_pair(t.a, t.b), std::make_pair(t.b, t.c), std::make_pair(t.c, t.a)}) {
      if (++uses[std::minmax(e.first, e.second)] > 2)
        return "edge used more than twice at triangle " + std::to_string(k);
    }
  }
  // A vertex strictly inside an edge means a crack (T-junction).
  std::set<int> used;
  for (int k = 1; k <= b.triangleCount(); ++k)
    for (int v : {b.triangle(k).a, b.triangle(k).b, b.triangle(k).c})
      used.insert(v);
  for (const auto& e : uses) {
    if (e.second != 1)
      continue;
    double p[2], q[2], r[2];
    xy(b, e.first.first, p);
    xy(b, e.first.second, q);
    for (int v : used) {
      if (v == e.first.first || v == e.first.second)
        continue;
      xy(b, v, r);
      if (tpred::orient2d(p, q, r) == 0 && r[0] >= std::min(p[0], q[0]) && r[0] <= std::max(p[0], q[0]) &&
          r[1] >= std::min(p[1], q[1]) && r[1] <= std::max(p[1], q[1]))
        return "vertex " + std::to_string(v) + " lies inside a boundary edge";
    }
  }
  return "";
}

inline double planArea(const TMeshBuilder& b)
{
  double s = 0;
  for (int k = 1; k <= b.triangleCount(); ++k) {
    const TMeshVertex& A = b.vertex(b.triangle(k).a);
    const TMeshVertex& B = b.vertex(b.triangle(k).b);
    const TMeshVertex& C = b.vertex(b.triangle(k).c);
    s += std::fabs((B.x - A.x) * (C.y - A.y) - (C.x - A.x) * (B.y - A.y)) / 2;
  }
  return s;
}

inline double hullArea(std::vector<std::array<double, 2>> p)
{
  std::sort(p.begin(), p.end());
  p.erase(std::unique(p.begin(), p.end()), p.end());
  if (p.size() < 3)
    return 0;
  std::vector<std::array<double, 2>> h(2 * p.size());
  size_t k = 0;
  auto cross = [](const std::array<double, 2>& o, const std::array<double, 2>& a, const std::array<double, 2>& b) {
    return tpred::orient2d(o.data(), a.data(), b.data());
  };
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0)
      --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
      --k;
    h[k++] = p[i - 1];
  }
  h.resize(k - 1);
  // Relative to the first corner: large coordinates would cancel.
  double s = 0;
  for (size_t i = 1; i + 1 < h.size(); ++i) {
    const double ax = h[i][0] - h[0][0], ay = h[i][1] - h[0][1];
    const double cx = h[i + 1][0] - h[0][0], cy = h[i + 1][1] - h[0][1];
    s += ax * cy - cx * ay;
  }
  return std::fabs(s) / 2;
}

// No edge shared by two triangles has the far vertex strictly inside the
// other triangle's circle.
inline std::string delaunay(const TMeshBuilder& b)
{
  std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> opposite;
  for (int k = 1; k <= b.triangleCount(); ++k) {
    const TMeshTriangle& t = b.triangle(k);
    const int v[3] = {t.a, t.b, t.c};
    for (int i = 0; i < 3; ++i)
      opposite[std::minmax(v[i], v[(i + 1) % 3])].push_back({k, v[(i + 2) % 3]});
  }
  for (const auto& e : opposite) {
    if (e.second.size() != 2)
      continue;
    const TMeshTriangle& t = b.triangle(e.second[0].first);
    double a[2], c[2], d[2], p[2];
    // Clockwise triangles: a, c, b is counter-clockwise.
    if (tpred::incircle(xy(b, t.a, a), xy(b, t.c, c), xy(b, t.b, d), xy(b, e.second[1].second, p)) > 0)
      return "edge " + std::to_string(e.first.first) + "-" + std::to_string(e.first.second) + " is not Delaunay";
  }
  return "";
}

inline std::set<std::array<int, 3>> triangleSet(const TMeshBuilder& b)
{
  std::set<std::array<int, 3>> s;
  for (int k = 1; k <= b.triangleCount(); ++k) {
    std::array<int, 3> t = {b.triangle(k).a, b.triangle(k).b, b.triangle(k).c};
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    s.insert(t);
  }
  return s;
}

// The vertices on the segment p-q, in order, must follow mesh edges.
inline std::string segmentIsChain(const TMeshBuilder& b, const OdGePoint3d& p, const OdGePoint3d& q)
{
  std::set<std::pair<int, int>> edges;
  for (int k = 1; k <= b.triangleCount(); ++k) {
    const TMeshTriangle& t = b.triangle(k);
    edges.insert(std::minmax(t.a, t.b));
    edges.insert(std::minmax(t.b, t.c));
    edges.insert(std::minmax(t.c, t.a));
  }
  const double dx = q.x - p.x, dy = q.y - p.y, len2 = dx * dx + dy * dy;
  std::vector<std::pair<double, int>> on;
  for (int v = 1; v <= b.vertexCount(); ++v) {
    const TMeshVertex& m = b.vertex(v);
    const double t = ((m.x - p.x) * dx + (m.y - p.y) * dy) / len2;
    const double ex = p.x + t * dx - m.x, ey = p.y + t * dy - m.y;
    if (t > -1e-6 && t < 1 + 1e-6 && ex * ex + ey * ey < 1e-6)
      on.push_back({t, v});
  }
  std::sort(on.begin(), on.end());
  if (on.size() < 2)
    return "the segment's ends are not vertices";
  for (size_t i = 0; i + 1 < on.size(); ++i)
    if (!edges.count(std::minmax(on[i].second, on[i + 1].second)))
      return "no mesh edge between " + std::to_string(on[i].second) + " and " + std::to_string(on[i + 1].second);
  return "";
}

// Every edge used once lies on the convex hull: the triangulated mesh has no hole.
inline std::string convexBorder(const TMeshBuilder& b)
{
  std::map<std::pair<int, int>, int> uses;
  for (int k = 1; k <= b.triangleCount(); ++k) {
    const int v[3] = {b.triangle(k).a, b.triangle(k).b, b.triangle(k).c};
    for (int i = 0; i < 3; ++i)
      ++uses[std::minmax(v[i], v[(i + 1) % 3])];
  }
  std::set<int> used;
  for (int k = 1; k <= b.triangleCount(); ++k)
    used.insert({b.triangle(k).a, b.triangle(k).b, b.triangle(k).c});
  for (const auto& e : uses) {
    if (e.second != 1)
      continue;
    double p[2], q[2], r[2];
    xy(b, e.first.first, p);
    xy(b, e.first.second, q);
    // A crossing on a hull edge lies on it within its rounding.
    const double len = std::hypot(q[0] - p[0], q[1] - p[1]);
    int left = 0, right = 0;
    for (int v : used) {
      xy(b, v, r);
      const double d = ((q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])) / len;
      left += d > 1e-7;
      right += d < -1e-7;
    }
    if (left && right)
      return "a hole at the edge " + std::to_string(e.first.first) + "-" + std::to_string(e.first.second);
  }
  return "";
}

inline int vertexUses(const TMeshBuilder& b, int v)
{
  int n = 0;
  for (int k = 1; k <= b.triangleCount(); ++k)
    n += b.triangle(k).a == v || b.triangle(k).b == v || b.triangle(k).c == v;
  return n;
}

// The vertices that a segment's ends stand for (the nearest within 0.001)
// are joined by mesh edges between vertices within 0.002 of the segment.
inline bool joinedAlong(const TMeshBuilder& b, const OdGePoint3d& p, const OdGePoint3d& q)
{
  auto sq = [&](int v, double x, double y) {
    return (b.vertex(v).x - x) * (b.vertex(v).x - x) + (b.vertex(v).y - y) * (b.vertex(v).y - y);
  };
  auto endOf = [&](const OdGePoint3d& e) {
    int best = 0;
    for (int v = 1; v <= b.vertexCount(); ++v)
      if (sq(v, e.x, e.y) < 1e-6 && (best == 0 || sq(v, e.x, e.y) < sq(best, e.x, e.y)))
        best = v;
    return best;
  };
  const double dx = q.x - p.x, dy = q.y - p.y, l2 = dx * dx + dy * dy;
  auto near = [&](int v) {
    const double t = std::max(0.0, std::min(1.0, ((b.vertex(v).x - p.x) * dx + (b.vertex(v).y - p.y) * dy) / l2));
    return sq(v, p.x + t * dx, p.y + t * dy) < 4e-6;
  };
  const int from = endOf(p), to = endOf(q);
  if (!from || !to)
    return false;
  // An end outside the mesh: only the part inside is in it.
  if (vertexUses(b, from) == 0 || vertexUses(b, to) == 0)
    return true;
  std::map<int, std::vector<int>> next;
  for (int k = 1; k <= b.triangleCount(); ++k) {
    const int v[3] = {b.triangle(k).a, b.triangle(k).b, b.triangle(k).c};
    for (int i = 0; i < 3; ++i)
      if (near(v[i]) && near(v[(i + 1) % 3])) {
        next[v[i]].push_back(v[(i + 1) % 3]);
        next[v[(i + 1) % 3]].push_back(v[i]);
      }
  }
  std::set<int> seen = {from};
  std::vector<int> todo = {from};
  while (!todo.empty()) {
    const int v = todo.back();
    todo.pop_back();
    if (v == to)
      return true;
    for (int w : next[v])
      if (seen.insert(w).second)
        todo.push_back(w);
  }
  return false;
}

// The faults a constraint step must not leave: those of validMesh, a hole,
// the segment p-q not joined by edges; "" when there is none.
inline std::string constraintFault(const TMeshBuilder& b, const OdGePoint3d& p, const OdGePoint3d& q)
{
  std::string f = validMesh(b);
  if (f.empty())
    f = convexBorder(b);
  if (f.empty() && !joinedAlong(b, p, q))
    f = "the segment is not joined by edges";
  return f;
}

// Appends the triangle of the vertices a, b, c (numbered from 1); what
// appendTriangle answers.
inline bool appendTriangleOf(TMeshBuilder& m, int a, int b, int c)
{
  TMeshTriangle t;
  t.a = a;
  t.b = b;
  t.c = c;
  return m.appendTriangle(t);
}

// The points as vertices, then the triangles of their numbers; true when
// every triangle was taken.
inline bool meshOf(TMeshBuilder& m, std::initializer_list<OdGePoint3d> points,
                   std::initializer_list<std::array<int, 3>> triangles)
{
  for (const OdGePoint3d& p : points)
    m.addVertex(p.x, p.y, p.z);
  bool all = true;
  for (const std::array<int, 3>& t : triangles)
    all = appendTriangleOf(m, t[0], t[1], t[2]) && all;
  return all;
}

} // namespace tmeshcheck

#endif
