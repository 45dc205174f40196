// The mesh builder's queries: heights at points, and the surface area.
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

// ------------------------------------------------------------------ queries

bool TMeshBuilder::corners(T_SINT32 k, const TMeshVertex*& a, const TMeshVertex*& b, const TMeshVertex*& c) const
{
  // Vertices are numbered from 1, so a corner index outside 1 to m_vertexCount is refused before
  // it is used as a subscript. The three pointers are set only when all corners pass.
  const TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
  if (t.a < 1 || t.b < 1 || t.c < 1 || t.a > m_vertexCount || t.b > m_vertexCount || t.c > m_vertexCount)
    return false;
  a = &m_vertices[static_cast<size_t>(t.a)];
  b = &m_vertices[static_cast<size_t>(t.b)];
  c = &m_vertices[static_cast<size_t>(t.c)];
  return true;
}

// Tries the corners, then the plane through them, then the longest edge, and writes z only when it
// returns true. It subscripts the vertices with the triangle's corners unchecked, so k must name a
// triangle whose corners are in range.
bool TMeshBuilder::heightOnTriangle(T_SINT32 k, double x, double y, double& z) const
{
  const TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
  const TMeshVertex& A = m_vertices[static_cast<size_t>(t.a)];
  const TMeshVertex& B = m_vertices[static_cast<size_t>(t.b)];
  const TMeshVertex& C = m_vertices[static_cast<size_t>(t.c)];
  // The limit is a squared plan distance: 1e-6 means within 0.001. Testing this before the inside
  // test lets a point just outside the triangle still take the corner's exact height.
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
  // Starting below zero lets even an edge of no length be chosen, so li is set by the first edge
  // when all corners coincide in plan.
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
  // The share of the way from s to f at the point's projection on the edge. With s at (0, 0, 10),
  // f at (4, 0, 18) and x = 3, y = 0, it is 12 / 16 = 0.75 and z becomes 16. The clamp keeps the
  // height between those of the two ends.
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
  // Triangles count from 1, so 0 stands for no answer yet.
  T_SINT32 best = 0;
  double bestZ = 0.0;
  triangleIndex().forPoint(point.x, point.y, [&](T_SINT32 k) {
    // Of several triangles that answer, as on a shared edge, the lowest index wins whatever order
    // the index visits them in. This is the rule zAtPoints follows too.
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
  // Points that no triangle answers, and those with a coordinate that is not finite, keep 0.0 and
  // false.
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
  // For 100 points spread over 200 by 50 this gives sqrt(10000 / 100) = 10, hence 21 columns and 6
  // rows.
  double cell = std::sqrt(std::max(w * h, 0.0) / double(finite));
  // Points on one line parallel to an axis, or all in one place, span no area; the longer side
  // then serves as cell size, with a floor that keeps the divisions below off zero.
  if (!(cell > 0.0) || !std::isfinite(cell))
    cell = std::max(std::max(w, h), 1e-9);
  const double maxSide = 4096.0;
  const int nx = std::max(1, std::min(int(maxSide), int(std::ceil(w / cell)) + 1));
  const int ny = std::max(1, std::min(int(maxSide), int(std::ceil(h / cell)) + 1));
  // The spacing is refitted to the clamped counts so that the first and last columns are centred
  // on x0 and x1; a single column or row takes 1.0 to avoid dividing by zero.
  const double cx = nx > 1 ? w / (nx - 1) : 1.0, cyy = ny > 1 ? h / (ny - 1) : 1.0;
  // Rounds to the nearest column centre and clamps, so a triangle box reaching past the points
  // still maps to a border column.
  const auto col = [&](double x) { return std::max(0, std::min(nx - 1, int(std::floor((x - x0) / cx + 0.5)))); };
  const auto row = [&](double y) { return std::max(0, std::min(ny - 1, int(std::floor((y - y0) / cyy + 0.5)))); };
  // Counts are stored one place up, so the running sum turns them into ranges: cells holding 2, 0
  // and 3 points give 0, 2, 2, 5, and cell c owns order[start[c]] up to order[start[c + 1]].
  std::vector<size_t> start(size_t(nx) * size_t(ny) + 1, 0);
  for (const OdGePoint3d& p : points)
    if (std::isfinite(p.x) && std::isfinite(p.y))
      ++start[size_t(row(p.y)) * size_t(nx) + size_t(col(p.x)) + 1];
  for (size_t c = 1; c < start.size(); ++c)
    start[c] += start[c - 1];
  std::vector<size_t> order(finite);
  {
    // Filling advances a copy, because start must still mark the ranges for the triangle loop.
    std::vector<size_t> fill(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; ++i)
      if (std::isfinite(points[i].x) && std::isfinite(points[i].y))
        order[fill[size_t(row(points[i].y)) * size_t(nx) + size_t(col(points[i].x))]++] = i;
  }
  // A corner within 0.001 answers too: each triangle looks as far beyond its box as the index's cells do.
  const double reach = Index::kReach;
  // Counts the finite points still unanswered, so the loop can stop before the last triangle.
  size_t open = finite;
  for (T_SINT32 k = 1; k <= m_triangleCount && open > 0; ++k) {
    const TMeshVertex *pa = nullptr, *pb = nullptr, *pc = nullptr;
    if (!corners(k, pa, pb, pc))
      continue;
    const TMeshVertex &A = *pa, &B = *pb, &C = *pc;
    const double bx0 = std::min({A.x, B.x, C.x}) - reach, bx1 = std::max({A.x, B.x, C.x}) + reach;
    const double by0 = std::min({A.y, B.y, C.y}) - reach, by1 = std::max({A.y, B.y, C.y}) + reach;
    // Written as a negation so that a bound that is not a number also skips the triangle, before
    // col and row would convert it to an integer.
    if (!(bx1 >= x0 && bx0 <= x1 && by1 >= y0 && by0 <= y1))
      continue;
    // The cell of a point is monotonic in its coordinates: the box's corner cells bound its points' cells.
    const int c0 = col(bx0), c1 = col(bx1), r0 = row(by0), r1 = row(by1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        const size_t cellIndex = size_t(r) * size_t(nx) + size_t(c);
        for (size_t e = start[cellIndex]; e < start[cellIndex + 1]; ++e) {
          const size_t i = order[e];
          // The first answer stands: overwriting it would favour a later triangle and count the
          // point off open twice.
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

// Sums half the length of each triangle's cross product, which measures the sloping surface and
// not its plan. Corners (0, 0, 0), (4, 0, 3) and (0, 2, 0) give the normal (-6, 0, 8) and an area
// of 5, against 4 in plan. The visible flag is not consulted, and triangles that corners refuses
// add nothing.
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
