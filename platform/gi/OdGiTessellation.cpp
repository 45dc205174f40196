#include "OdGiTessellation.h"

#include "OdGeMatrix3d.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {
const double kPi = 3.14159265358979323846;
// A circle of 1024 segments deviates by 5e-6 of its radius: below a pixel on any screen.
const int kMaxSegments = 1024;
}

void odgiTessellateConic(const OdGePoint3d& center, const OdGeVector3d& a, const OdGeVector3d& b,
                         double t0, double sweep, double deviation, OdGePoint3dArray& points)
{
  // The largest semi-axis: the square root of the Gram matrix's larger eigenvalue.
  const double g11 = a.dotProduct(a), g22 = b.dotProduct(b), g12 = a.dotProduct(b);
  const double half = 0.5 * (g11 - g22);
  const double sigma = std::sqrt(std::max(0.0, 0.5 * (g11 + g22) + std::sqrt(half * half + g12 * g12)));
  const double absSweep = std::fabs(sweep);
  int n = 1;
  if (sigma > 0.0 && absSweep > 0.0)
  {
    if (deviation <= 0.0)
      deviation = sigma * 1e-3;
    double step;
    const bool circular = std::fabs(g11 - g22) <= 1e-12 * (g11 + g22) && std::fabs(g12) <= 1e-12 * (g11 + g22);
    if (deviation >= sigma)
      step = kPi / 2.0;
    else if (circular)
      step = 2.0 * std::acos(1.0 - deviation / sigma);  // sagitta r(1 - cos(h/2)) = deviation
    else
      step = std::sqrt(8.0 * deviation / sigma);  // sagitta <= h^2/8 * max|P''|
    step = std::min(step, kPi / 2.0);
    // Clamped as a double: a huge or broken sweep is no int.
    const double count = std::ceil(absSweep / step - 1e-9);
    n = count >= kMaxSegments ? kMaxSegments : count >= 1.0 ? static_cast<int>(count) : 1;
  }
  const int first = points.size();
  points.resize(first + n + 1);
  // The angle turned by a step's rotation, started again from the exact
  // angle every few steps and at the end.
  const double h = sweep / n, ch = std::cos(h), sh = std::sin(h);
  double c = 0.0, s = 0.0;
  for (int i = 0; i <= n; ++i)
  {
    if (i % 16 == 0 || i == n)
    {
      const double t = t0 + sweep * i / n;
      c = std::cos(t), s = std::sin(t);
    }
    else
    {
      const double cn = c * ch - s * sh;
      s = s * ch + c * sh, c = cn;
    }
    points[first + i] = center + a * c + b * s;
  }
}

void odgiCloseConicOutline(OdGePoint3dArray& points, bool fullTurn, OdGiArcType arcType, const OdGePoint3d& center)
{
  if (points.isEmpty())
    return;
  if (fullTurn)
    points.last() = points.first();
  else if (arcType == kOdGiArcSector)
  {
    points.push_back(center);
    points.push_back(points.first());
  }
  else if (arcType == kOdGiArcChord)
    points.push_back(points.first());
}

OdGeVector3d odgiLoopNormal(const OdGePoint3d* points, const OdInt32* indices, int count)
{
  OdGeVector3d n;
  for (int i = 0; i < count; ++i)
  {
    const OdGePoint3d& p = points[indices ? indices[i] : i];
    const OdGePoint3d& q = points[indices ? indices[(i + 1) % count] : (i + 1) % count];
    n.x += (p.y - q.y) * (p.z + q.z);
    n.y += (p.z - q.z) * (p.x + q.x);
    n.z += (p.x - q.x) * (p.y + q.y);
  }
  return n;
}

namespace {
struct Vtx
{
  OdGePoint2d p;
  OdInt32 index;
};
const size_t kSmallLoopCorners = 16;
// Faces of more corners are triangulated by the sweep: joining holes to the
// outline and clipping ears takes time square in the corners.
const size_t kSweptFaceCorners = 64;

double cross(const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& c)
{
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

template <class Loop>
double signedArea(const Loop& loop)
{
  double area = 0.0;
  for (size_t i = 0, n = loop.size(); i < n; ++i)
  {
    const OdGePoint2d& p = loop[i].p;
    const OdGePoint2d& q = loop[(i + 1) % n].p;
    area += p.x * q.y - q.x * p.y;
  }
  return 0.5 * area;
}

bool samePoint(const OdGePoint2d& a, const OdGePoint2d& b) { return a.x == b.x && a.y == b.y; }

// Whether segments ab and cd cross at a point other than a shared end.
bool segmentsCross(const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& c, const OdGePoint2d& d)
{
  if (samePoint(a, c) || samePoint(a, d) || samePoint(b, c) || samePoint(b, d))
    return false;
  const double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return true;
  auto onSegment = [](const OdGePoint2d& p, const OdGePoint2d& q, const OdGePoint2d& r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return (d1 == 0 && onSegment(a, b, c)) || (d2 == 0 && onSegment(a, b, d)) ||
         (d3 == 0 && onSegment(c, d, a)) || (d4 == 0 && onSegment(c, d, b));
}

bool crossesLoop(const OdGePoint2d& a, const OdGePoint2d& b, const std::vector<Vtx>& loop)
{
  for (size_t i = 0, n = loop.size(); i < n; ++i)
    if (segmentsCross(a, b, loop[i].p, loop[(i + 1) % n].p))
      return true;
  return false;
}

// Joins a hole into the outline through a bridge to a vertex of the outline
// that sees the hole's rightmost vertex without crossing any loop.
void bridgeHole(std::vector<Vtx>& outer, const std::vector<Vtx>& hole,
                const std::vector<std::vector<Vtx>>& otherHoles)
{
  size_t m = 0;
  for (size_t i = 1; i < hole.size(); ++i)
    if (hole[i].p.x > hole[m].p.x)
      m = i;
  const OdGePoint2d& pm = hole[m].p;
  std::vector<size_t> order(outer.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  auto dist2 = [&](size_t i) {
    const double dx = outer[i].p.x - pm.x, dy = outer[i].p.y - pm.y;
    return dx * dx + dy * dy;
  };
  std::sort(order.begin(), order.end(), [&](size_t l, size_t r) { return dist2(l) < dist2(r); });
  size_t best = order.front();
  for (size_t candidate : order)
  {
    const OdGePoint2d& pc = outer[candidate].p;
    if (crossesLoop(pm, pc, outer) || crossesLoop(pm, pc, hole))
      continue;
    bool blocked = false;
    for (const std::vector<Vtx>& other : otherHoles)
      blocked = blocked || crossesLoop(pm, pc, other);
    if (blocked)
      continue;
    best = candidate;
    break;
  }
  std::vector<Vtx> merged;
  merged.reserve(outer.size() + hole.size() + 2);
  merged.insert(merged.end(), outer.begin(), outer.begin() + best + 1);
  for (size_t k = 0; k <= hole.size(); ++k)
    merged.push_back(hole[(m + k) % hole.size()]);
  merged.insert(merged.end(), outer.begin() + best, outer.end());
  outer.swap(merged);
}

bool insideOrOn(const OdGePoint2d& p, const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& c)
{
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// A loop of a few corners kept on the stack, with the vector's members the
// ear clipping uses.
struct SmallLoop
{
  Vtx v[kSmallLoopCorners];
  size_t n = 0;
  size_t size() const { return n; }
  Vtx& operator[](size_t i) { return v[i]; }
  const Vtx& operator[](size_t i) const { return v[i]; }
  void erase(size_t i)
  {
    for (size_t k = i + 1; k < n; ++k)
      v[k - 1] = v[k];
    --n;
  }
};

void eraseAt(std::vector<Vtx>& poly, size_t i) { poly.erase(poly.begin() + i); }
void eraseAt(SmallLoop& poly, size_t i) { poly.erase(i); }

// Poly is a vector or a SmallLoop (taken by value: it is clipped), Out has push_back.
template <class Poly, class Out>
void earClip(Poly poly, Out& triangles)
{
  size_t guard = 0;
  while (poly.size() > 3)
  {
    const size_t n = poly.size();
    bool clipped = false;
    for (size_t i = 0; i < n && !clipped; ++i)
    {
      const Vtx& a = poly[(i + n - 1) % n];
      const Vtx& b = poly[i];
      const Vtx& c = poly[(i + 1) % n];
      if (cross(a.p, b.p, c.p) <= 0)
        continue;  // reflex or flat
      bool ear = true;
      for (size_t k = 0; k < n && ear; ++k)
      {
        if (k == i || k == (i + n - 1) % n || k == (i + 1) % n)
          continue;
        const OdGePoint2d& p = poly[k].p;
        if (samePoint(p, a.p) || samePoint(p, b.p) || samePoint(p, c.p))
          continue;
        ear = !insideOrOn(p, a.p, b.p, c.p);
      }
      if (!ear)
        continue;
      triangles.push_back(a.index);
      triangles.push_back(b.index);
      triangles.push_back(c.index);
      eraseAt(poly, i);
      clipped = true;
    }
    if (!clipped)
    {
      // Only flat or self-touching corners are left: drop a flat one, else
      // cut the first corner so that the loop always ends.
      size_t flat = n;
      for (size_t i = 0; i < n && flat == n; ++i)
        if (cross(poly[(i + n - 1) % n].p, poly[i].p, poly[(i + 1) % n].p) == 0)
          flat = i;
      if (flat == n)
      {
        triangles.push_back(poly[n - 1].index);
        triangles.push_back(poly[0].index);
        triangles.push_back(poly[1].index);
        flat = 0;
      }
      eraseAt(poly, flat);
    }
    if (++guard > 4 * (n + 8) * (n + 8))
      break;
  }
  if (poly.size() == 3 && cross(poly[0].p, poly[1].p, poly[2].p) > 0)
    for (size_t k = 0; k < 3; ++k)
      triangles.push_back(poly[k].index);
}
}


// ---- the sweep for large faces ----------------------------------------------
//
// The loops are cut into pieces monotone in y by diagonals found in one sweep
// from the top down (Lee and Preparata's method), and each piece is
// triangulated along its two chains: n log n in the corners, however many
// holes there are. Loops are taken as given: the outline counter-clockwise,
// the holes clockwise, the face to the left of every edge.
namespace {
struct SweepCorner
{
  OdGePoint2d p;
  OdInt32 index;  // into the caller's points
  int prev, next; // within its loop
};

// The sweep's order: higher first, then further left.
bool above(const OdGePoint2d& a, const OdGePoint2d& b) { return a.y > b.y || (a.y == b.y && a.x < b.x); }

class MonotoneSweep
{
public:
  explicit MonotoneSweep(const std::vector<SweepCorner>& corners) : m_c(corners), m_edges(EdgeOrder{this}) {}

  // The diagonals, as corner pairs.
  std::vector<std::pair<int, int>> run()
  {
    const int n = int(m_c.size());
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      order[size_t(i)] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return above(m_c[size_t(a)].p, m_c[size_t(b)].p); });
    m_helper.assign(size_t(n), -1);
    m_where.assign(size_t(n), m_edges.end());
    m_merge.assign(size_t(n), false);
    for (int v : order)
      corner(v);
    return std::move(m_diagonals);
  }

private:
  // Edge e runs from corner e to its next corner.
  struct EdgeOrder
  {
    const MonotoneSweep* sweep;
    bool operator()(int a, int b) const { return sweep->leftOf(a, b); }
  };
  using Edges = std::set<int, EdgeOrder>;

  const OdGePoint2d& at(int v) const { return m_c[size_t(v)].p; }
  int next(int v) const { return m_c[size_t(v)].next; }
  int prev(int v) const { return m_c[size_t(v)].prev; }

  // Where edge e crosses the sweep line (a level edge: at the corner swept).
  double xAt(int e) const
  {
    const OdGePoint2d& a = at(e);
    const OdGePoint2d& b = at(next(e));
    if (a.y == b.y)
      return std::min(std::max(m_x, std::min(a.x, b.x)), std::max(a.x, b.x));
    const double t = (m_y - a.y) / (b.y - a.y);
    return a.x + (b.x - a.x) * std::min(1.0, std::max(0.0, t));
  }
  // Edges in the status from left to right; the probe (-1) stands at the swept corner,
  // right of edges through it.
  bool leftOf(int a, int b) const
  {
    if (a == b)
      return false;
    const double xa = a < 0 ? m_x : xAt(a), xb = b < 0 ? m_x : xAt(b);
    if (xa != xb)
      return xa < xb;
    if (a < 0 || b < 0)
      return b < 0;
    // Through one point: the one further left below the sweep line.
    auto down = [&](int e) {
      const OdGePoint2d& p = at(e);
      const OdGePoint2d& q = at(next(e));
      return above(p, q) ? q - p : p - q;
    };
    const OdGeVector2d da = down(a), db = down(b);
    const double turn = da.x * db.y - da.y * db.x;
    if (turn != 0.0)
      return turn > 0.0;
    return a < b;
  }

  void insert(int e, int helper)
  {
    m_where[size_t(e)] = m_edges.insert(e).first;
    m_helper[size_t(e)] = helper;
  }
  void remove(int e)
  {
    if (m_where[size_t(e)] != m_edges.end())
    {
      m_edges.erase(m_where[size_t(e)]);
      m_where[size_t(e)] = m_edges.end();
    }
  }
  // The edge left of the swept corner, or -1.
  int edgeLeft() const
  {
    Edges::const_iterator it = m_edges.lower_bound(-1);
    if (it == m_edges.begin())
      return -1;
    return *--it;
  }
  void diagonal(int a, int b)
  {
    if (a >= 0 && b >= 0 && a != b)
      m_diagonals.emplace_back(a, b);
  }
  // The helper of an ending edge, joined when it is a merge corner.
  void closeEdge(int v, int e)
  {
    if (e >= 0 && m_helper[size_t(e)] >= 0 && m_merge[size_t(m_helper[size_t(e)])])
      diagonal(v, m_helper[size_t(e)]);
    remove(e);
  }
  void joinLeft(int v, bool setHelper)
  {
    const int left = edgeLeft();
    if (left < 0)
      return;
    const int helper = m_helper[size_t(left)];
    if (helper >= 0 && (m_merge[size_t(helper)] || !setHelper))
      diagonal(v, helper);
    m_helper[size_t(left)] = v;
  }

  void corner(int v)
  {
    const OdGePoint2d& p = at(v);
    m_x = p.x;
    m_y = p.y;
    const int u = prev(v), w = next(v);
    const bool prevBelow = above(p, at(u)), nextBelow = above(p, at(w));
    const double turn = (p.x - at(u).x) * (at(w).y - at(u).y) - (p.y - at(u).y) * (at(w).x - at(u).x);
    const bool convex = turn > 0.0;
    if (prevBelow && nextBelow)
    {
      if (convex)  // start
        insert(v, v);
      else
      {
        // split: joined to the helper of the edge on its left
        joinLeft(v, false);
        insert(v, v);
      }
    }
    else if (!prevBelow && !nextBelow)
    {
      if (convex)  // end
        closeEdge(v, u);
      else
      {
        m_merge[size_t(v)] = true;
        closeEdge(v, u);
        joinLeft(v, true);
      }
    }
    else if (!prevBelow)
    {
      // The face lies right of the corner: the chain goes down on the left.
      closeEdge(v, u);
      insert(v, v);
    }
    else
      joinLeft(v, true);
  }

  const std::vector<SweepCorner>& m_c;
  Edges m_edges;
  std::vector<Edges::const_iterator> m_where;
  std::vector<int> m_helper;
  std::vector<bool> m_merge;
  std::vector<std::pair<int, int>> m_diagonals;
  double m_x = 0.0, m_y = 0.0;
};

// A piece monotone in y, counter-clockwise, triangulated along its chains;
// false when the piece is not monotone.
template <class Out>
bool triangulateMonotone(const std::vector<SweepCorner>& c, const std::vector<int>& piece, Out& triangles)
{
  const size_t n = piece.size();
  if (n < 3)
    return true;
  auto pt = [&](int v) -> const OdGePoint2d& { return c[size_t(v)].p; };
  size_t top = 0, bottom = 0;
  for (size_t i = 1; i < n; ++i)
  {
    if (above(pt(piece[i]), pt(piece[top])))
      top = i;
    if (above(pt(piece[bottom]), pt(piece[i])))
      bottom = i;
  }
  // Forward from the top runs down the left chain, backward down the right one.
  std::vector<std::pair<int, bool>> sorted;  // corner, on the left chain
  sorted.reserve(n);
  size_t l = top, r = top;
  sorted.emplace_back(piece[top], true);
  for (size_t k = 1; k < n; ++k)
  {
    const size_t ln = (l + 1) % n, rn = (r + n - 1) % n;
    const bool takeLeft = l != bottom && (r == bottom || above(pt(piece[ln]), pt(piece[rn])));
    if (takeLeft)
    {
      if (above(pt(piece[ln]), pt(piece[l])))
        return false;
      l = ln;
      sorted.emplace_back(piece[l], ln != bottom);
    }
    else
    {
      if (above(pt(piece[rn]), pt(piece[r])))
        return false;
      r = rn;
      sorted.emplace_back(piece[r], false);
    }
  }
  auto emit = [&](int a, int b, int d) {
    const double area = cross(pt(a), pt(b), pt(d));
    if (area == 0.0)
      return;
    if (area < 0.0)
      std::swap(b, d);
    triangles.push_back(c[size_t(a)].index);
    triangles.push_back(c[size_t(b)].index);
    triangles.push_back(c[size_t(d)].index);
  };
  std::vector<std::pair<int, bool>> stack = {sorted[0], sorted[1]};
  for (size_t j = 2; j + 1 < n; ++j)
  {
    const std::pair<int, bool> u = sorted[j];
    if (u.second != stack.back().second)
    {
      while (stack.size() > 1)
      {
        const int a = stack.back().first;
        stack.pop_back();
        emit(u.first, a, stack.back().first);
      }
      stack.clear();
      stack.push_back(sorted[j - 1]);
      stack.push_back(u);
    }
    else
    {
      std::pair<int, bool> last = stack.back();
      stack.pop_back();
      while (!stack.empty())
      {
        const int t = stack.back().first;
        const double turn = u.second ? cross(pt(t), pt(last.first), pt(u.first))
                                     : cross(pt(u.first), pt(last.first), pt(t));
        if (turn <= 0.0)
          break;
        emit(u.first, last.first, t);
        last = stack.back();
        stack.pop_back();
      }
      stack.push_back(last);
      stack.push_back(u);
    }
  }
  const int lowest = sorted[n - 1].first;
  while (stack.size() > 1)
  {
    const int a = stack.back().first;
    stack.pop_back();
    emit(lowest, a, stack.back().first);
  }
  return true;
}
}

void odgiTriangulateFaceBySweep(const OdGePoint3d* points, const std::vector<std::vector<OdInt32>>& loops,
                                const OdGeVector3d& normal, std::vector<OdInt32>& triangles)
{
  if (loops.empty() || loops[0].size() < 3 || normal.isZeroLength())
    return;
  OdGeVector3d xAxis, yAxis;
  OdGeMatrix3d::arbitraryAxes(normal.normal(), xAxis, yAxis);
  std::vector<SweepCorner> corners;
  bool outline = true;
  for (const std::vector<OdInt32>& loop : loops)
  {
    std::vector<SweepCorner> vs;
    for (OdInt32 index : loop)
    {
      const OdGeVector3d v = points[index].asVector();
      const OdGePoint2d p(v.dotProduct(xAxis), v.dotProduct(yAxis));
      // The sweep's order needs numbers.
      if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return;
      if (vs.empty() || !samePoint(vs.back().p, p))
        vs.push_back({p, index, 0, 0});
    }
    while (vs.size() > 1 && samePoint(vs.front().p, vs.back().p))
      vs.pop_back();
    if (vs.size() < 3)
    {
      if (outline)
        return;
      continue;
    }
    if ((signedArea(vs) < 0) == outline)
      std::reverse(vs.begin(), vs.end());
    const int first = int(corners.size()), count = int(vs.size());
    for (int i = 0; i < count; ++i)
    {
      vs[size_t(i)].prev = first + (i + count - 1) % count;
      vs[size_t(i)].next = first + (i + 1) % count;
    }
    corners.insert(corners.end(), vs.begin(), vs.end());
    outline = false;
  }
  const std::vector<std::pair<int, int>> diagonals = MonotoneSweep(corners).run();

  // The pieces: the loops' edges and both sides of each diagonal, walked with
  // the face on the left, turning at each corner to the next edge clockwise.
  const int n = int(corners.size());
  struct HalfEdge
  {
    int from, to;
    double angle;
  };
  std::vector<HalfEdge> halves;
  halves.reserve(size_t(n) + 2 * diagonals.size());
  auto angleOf = [&](int a, int b) {
    return std::atan2(corners[size_t(b)].p.y - corners[size_t(a)].p.y, corners[size_t(b)].p.x - corners[size_t(a)].p.x);
  };
  for (int i = 0; i < n; ++i)
    halves.push_back({i, corners[size_t(i)].next, angleOf(i, corners[size_t(i)].next)});
  for (const std::pair<int, int>& d : diagonals)
  {
    halves.push_back({d.first, d.second, angleOf(d.first, d.second)});
    halves.push_back({d.second, d.first, angleOf(d.second, d.first)});
  }
  // The half-edges leaving each corner, by angle.
  std::vector<int> firstOut(size_t(n) + 1, 0);
  for (const HalfEdge& h : halves)
    ++firstOut[size_t(h.from) + 1];
  for (int i = 0; i < n; ++i)
    firstOut[size_t(i) + 1] += firstOut[size_t(i)];
  std::vector<int> out(halves.size());
  {
    std::vector<int> fill(firstOut.begin(), firstOut.end() - 1);
    for (int h = 0; h < int(halves.size()); ++h)
      out[size_t(fill[size_t(halves[size_t(h)].from)]++)] = h;
  }
  for (int i = 0; i < n; ++i)
    if (firstOut[size_t(i) + 1] - firstOut[size_t(i)] > 1)
      std::sort(out.begin() + firstOut[size_t(i)], out.begin() + firstOut[size_t(i) + 1],
                [&](int a, int b) { return halves[size_t(a)].angle < halves[size_t(b)].angle; });
  // After a -> b, the edge leaving b next clockwise from b -> a.
  auto following = [&](int h) {
    const int b = halves[size_t(h)].to;
    const int begin = firstOut[size_t(b)], end = firstOut[size_t(b) + 1];
    if (end - begin == 1)
      return out[size_t(begin)];
    const double back = angleOf(b, halves[size_t(h)].from);
    int best = -1;
    double bestTurn = 0.0;
    for (int k = begin; k < end; ++k)
    {
      const HalfEdge& e = halves[size_t(out[size_t(k)])];
      if (e.to == halves[size_t(h)].from)
        continue;
      double turn = back - e.angle;
      while (turn <= 0.0)
        turn += 2.0 * kPi;
      if (best < 0 || turn < bestTurn)
      {
        best = out[size_t(k)];
        bestTurn = turn;
      }
    }
    return best < 0 ? out[size_t(begin)] : best;
  };
  std::vector<bool> walked(halves.size(), false);
  std::vector<int> piece;
  for (size_t start = 0; start < halves.size(); ++start)
  {
    if (walked[start])
      continue;
    piece.clear();
    int h = int(start);
    for (size_t guard = 0; !walked[size_t(h)] && guard <= halves.size(); ++guard)
    {
      walked[size_t(h)] = true;
      piece.push_back(halves[size_t(h)].from);
      h = following(h);
    }
    if (triangulateMonotone(corners, piece, triangles))
      continue;
    // A piece that is not monotone comes only of loops that touch or cross.
    if (piece.size() <= 4 * kSmallLoopCorners)
    {
      std::vector<Vtx> poly;
      for (int v : piece)
        poly.push_back({corners[size_t(v)].p, corners[size_t(v)].index});
      if (signedArea(poly) > 0)
        earClip(poly, triangles);
    }
  }
}

void odgiTriangulateFace(const OdGePoint3d* points, const std::vector<std::vector<OdInt32>>& loops,
                         const OdGeVector3d& normal, std::vector<OdInt32>& triangles)
{
  if (loops.empty() || loops[0].size() < 3 || normal.isZeroLength())
    return;
  // Plane coordinates: x and y perpendicular to the normal, counter-clockwise about it.
  OdGeVector3d xAxis, yAxis;
  OdGeMatrix3d::arbitraryAxes(normal.normal(), xAxis, yAxis);
  std::vector<std::vector<Vtx>> planar;
  for (const std::vector<OdInt32>& loop : loops)
  {
    std::vector<Vtx> vs;
    for (OdInt32 index : loop)
    {
      const OdGeVector3d v = points[index].asVector();
      const OdGePoint2d p(v.dotProduct(xAxis), v.dotProduct(yAxis));
      if (vs.empty() || !samePoint(vs.back().p, p))
        vs.push_back({p, index});
    }
    while (vs.size() > 1 && samePoint(vs.front().p, vs.back().p))
      vs.pop_back();
    if (vs.size() >= 3 || planar.empty())
      planar.push_back(std::move(vs));
  }
  std::vector<Vtx>& outer = planar[0];
  if (outer.size() < 3)
    return;
  size_t corners = 0;
  for (const std::vector<Vtx>& loop : planar)
    corners += loop.size();
  if (corners > kSweptFaceCorners)
  {
    odgiTriangulateFaceBySweep(points, loops, normal, triangles);
    return;
  }
  if (signedArea(outer) < 0)
    std::reverse(outer.begin(), outer.end());
  std::vector<std::vector<Vtx>> holes(planar.begin() + 1, planar.end());
  for (std::vector<Vtx>& hole : holes)
    if (signedArea(hole) > 0)
      std::reverse(hole.begin(), hole.end());
  // Rightmost holes first, so that later bridges can go to earlier ones.
  std::sort(holes.begin(), holes.end(), [](const std::vector<Vtx>& l, const std::vector<Vtx>& r) {
    auto maxX = [](const std::vector<Vtx>& h) {
      double x = h[0].p.x;
      for (const Vtx& v : h)
        x = std::max(x, v.p.x);
      return x;
    };
    return maxX(l) > maxX(r);
  });
  for (size_t h = 0; h < holes.size(); ++h)
  {
    std::vector<std::vector<Vtx>> others(holes.begin() + h + 1, holes.end());
    bridgeHole(outer, holes[h], others);
  }
  earClip(outer, triangles);
}

bool odgiTriangulateLoop(const OdGePoint3d* points, const OdInt32* loop, int count, const OdGeVector3d& normal,
                         OdInt32* triangles, int& indexCount)
{
  indexCount = 0;
  if (count > int(kSmallLoopCorners))
    return false;
  if (count < 3 || normal.isZeroLength())
    return true;
  // As odgiTriangulateFace does for an outline without holes.
  OdGeVector3d xAxis, yAxis;
  OdGeMatrix3d::arbitraryAxes(normal.normal(), xAxis, yAxis);
  SmallLoop outer;
  for (int i = 0; i < count; ++i)
  {
    const OdGeVector3d v = points[loop[i]].asVector();
    const OdGePoint2d p(v.dotProduct(xAxis), v.dotProduct(yAxis));
    if (outer.n == 0 || !samePoint(outer.v[outer.n - 1].p, p))
      outer.v[outer.n++] = {p, loop[i]};
  }
  while (outer.n > 1 && samePoint(outer.v[0].p, outer.v[outer.n - 1].p))
    --outer.n;
  if (outer.n < 3)
    return true;
  if (signedArea(outer) < 0)
    std::reverse(outer.v, outer.v + outer.n);
  struct Out
  {
    OdInt32* p;
    int& n;
    void push_back(OdInt32 i) { p[n++] = i; }
  } out{triangles, indexCount};
  earClip(outer, out);
  return true;
}

OdGeVector3d odgiArcStart(const OdGeVector3d& n, const OdGeVector3d& startVector)
{
  OdGeVector3d start = startVector - n * startVector.dotProduct(n);
  if (start.isZeroLength())
  {
    OdGeVector3d y;
    OdGeMatrix3d::arbitraryAxes(n, start, y);
  }
  start.normalize();
  return start;
}
