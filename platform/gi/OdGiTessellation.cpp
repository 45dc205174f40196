#include "OdGiTessellation.h"

#include "OdGeMatrix3d.h"

#include <algorithm>
#include <cmath>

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
  for (int i = 0; i <= n; ++i)
  {
    const double t = t0 + sweep * i / n;
    points[first + i] = center + a * std::cos(t) + b * std::sin(t);
  }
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
