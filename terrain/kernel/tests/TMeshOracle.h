/*
 * Inserts the points one at a time into a list of triangles and returns the result as triples of
 * 1-based indices. The list starts with one large triangle on three added vertices n + 1 to n + 3.
 * Each point removes the triangles whose circle holds it and closes the gap with new ones from the
 * edges left over. The circle test stores its result in the triangle and retires triangles the
 * sweep has passed, which is valid only for points sorted by x.
 */
#ifndef T_MESH_ORACLE_H
#define T_MESH_ORACLE_H

// The plain sweep the kernel must agree with: vertices in x order, every
// triangle slot tested against every vertex, slope-based circumcircles,
// opposite work edges cancelled, the rest fanned to the vertex. Quadratic;
// for small inputs only.
#include <array>
#include <cmath>
#include <vector>

namespace toracle {

struct Pt { double x, y; };

// The vector is taken by value because the enclosing vertices are appended to it. Slot 0 is
// unused, and at least one point is needed since v[1] is read at once.
inline std::vector<std::array<int, 3>> sweep(std::vector<Pt> v /* 1-based, sorted by x */, bool keepEnclosing)
{
  const int n = static_cast<int>(v.size()) - 1;
  double x0 = v[1].x, x1 = v[1].x, y0 = v[1].y, y1 = v[1].y;
  for (int i = 1; i <= n; ++i) {
    x0 = std::fmin(x0, v[i].x);
    x1 = std::fmax(x1, v[i].x);
    y0 = std::fmin(y0, v[i].y);
    y1 = std::fmax(y1, v[i].y);
  }
  const double d = std::fmax(x1 - x0, y1 - y0);
  // Truncation goes toward zero: a middle of 2.5 becomes 2, and -2.5 becomes -2.
  const double xm = std::trunc((x0 + x1) / 2), ym = std::trunc((y0 + y1) / 2);
  v.push_back({xm - 2 * d, ym - d});
  v.push_back({xm, ym + 2 * d});
  v.push_back({xm + 2 * d, ym - d});
  struct Tri { int a, b, c; bool cached; double cx, cy, r; bool complete; };
  std::vector<Tri> t = {{n + 1, n + 2, n + 3, false, 0, 0, 0, false}};
  auto inCircle = [&](const Pt& p, Tri& tr, bool& complete) {
    const Pt& a = v[tr.a];
    const Pt& b = v[tr.b];
    const Pt& c = v[tr.c];
    if (!tr.cached) {
      // Three points level in y have no usable circle. The triangle stays, with nothing cached.
      if (std::fabs(a.y - b.y) < 1e-6 && std::fabs(b.y - c.y) < 1e-6)
        return false;
      const double mx1 = (a.x + b.x) / 2, my1 = (a.y + b.y) / 2, mx2 = (b.x + c.x) / 2, my2 = (b.y + c.y) / 2;
      double cx, cy;
      // The bisector of a level edge is vertical, so its slope would divide by zero; the centre's
      // x is the edge's middle.
      if (std::fabs(b.y - a.y) < 1e-6) {
        const double m2 = -(c.x - b.x) / (c.y - b.y);
        cx = mx1;
        cy = m2 * (cx - mx2) + my2;
      } else {
        const double m1 = -(b.x - a.x) / (b.y - a.y);
        if (std::fabs(c.y - b.y) < 1e-6) {
          cx = mx2;
          cy = m1 * (cx - mx1) + my1;
        } else {
          const double m2 = -(c.x - b.x) / (c.y - b.y);
          if (m1 != m2) {
            cx = (m1 * mx1 - m2 * mx2 + my2 - my1) / (m1 - m2);
            cy = m1 * (cx - mx1) + my1;
          } else {
            // Equal slopes mean parallel bisectors that do not meet; the centroid stands in as
            // centre.
            cx = (a.x + b.x + c.x) / 3;
            cy = (a.y + b.y + c.y) / 3;
          }
        }
      }
      tr.cx = cx;
      tr.cy = cy;
      tr.r = std::hypot(b.x - cx, b.y - cy);
      tr.cached = true;
    }
    if (p.x > tr.cx + tr.r) {
      complete = true;
      return false;
    }
    // A point exactly on the circle counts as inside.
    return tr.r * tr.r >= (p.x - tr.cx) * (p.x - tr.cx) + (p.y - tr.cy) * (p.y - tr.cy);
  };
  std::vector<std::array<int, 2>> edges;
  for (int j = 1; j <= n; ++j) {
    edges.clear();
    for (size_t k = 0; k < t.size();) {
      if (t[k].complete) {
        ++k;
        continue;
      }
      bool complete = false;
      const bool inside = inCircle(v[j], t[k], complete);
      if (complete)
        t[k].complete = true;
      if (!inside) {
        ++k;
        continue;
      }
      edges.push_back({t[k].a, t[k].b});
      edges.push_back({t[k].b, t[k].c});
      edges.push_back({t[k].c, t[k].a});
      // The last triangle moves into slot k, so k must not advance before it has been tested.
      t[k] = t.back();
      t.pop_back();
    }
    for (size_t i = 0; i < edges.size(); ++i)
      for (size_t k = i + 1; k < edges.size(); ++k)
        if (edges[i][0] && edges[i][0] == edges[k][1] && edges[i][1] == edges[k][0]) {
          // Index 0 is no vertex, so it marks a cancelled edge.
          edges[i] = {0, 0};
          edges[k] = {0, 0};
        }
    for (const auto& e : edges)
      if (e[0])
        t.push_back({e[0], e[1], j, false, 0, 0, 0, false});
  }
  std::vector<std::array<int, 3>> out;
  for (const Tri& tr : t)
    if (keepEnclosing || (tr.a <= n && tr.b <= n && tr.c <= n))
      out.push_back({tr.a, tr.b, tr.c});
  return out;
}

} // namespace toracle

#endif
