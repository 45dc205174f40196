#include "OdGsViewImpl.h"

#include "OdGsDatabaseLink.h"
#include "OdGsDevice.h"
#include "OdRxClass.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsView, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsViewImpl, OdGsView)

namespace
{
struct P2
{
  double x = 0.0, y = 0.0;
};

double cross(const P2& o, const P2& a, const P2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool onSegment(const P2& a, const P2& b, const P2& p)
{
  return std::min(a.x, b.x) - 1e-9 <= p.x && p.x <= std::max(a.x, b.x) + 1e-9 && std::min(a.y, b.y) - 1e-9 <= p.y &&
         p.y <= std::max(a.y, b.y) + 1e-9;
}

// Closed segments meet (touching counts).
bool segmentsMeet(const P2& a, const P2& b, const P2& c, const P2& d)
{
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return true;
  const double eps = 1e-9;
  return (std::fabs(d1) < eps && onSegment(c, d, a)) || (std::fabs(d2) < eps && onSegment(c, d, b)) ||
         (std::fabs(d3) < eps && onSegment(a, b, c)) || (std::fabs(d4) < eps && onSegment(a, b, d));
}

// Segments cross through each other's interior.
bool segmentsCrossProperly(const P2& a, const P2& b, const P2& c, const P2& d)
{
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool pointInPolygon(const P2* poly, int n, const P2& p)
{
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i++)
  {
    if (((poly[i].y > p.y) != (poly[j].y > p.y)) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      inside = !inside;
  }
  return inside;
}

double distanceToSegment(const P2& a, const P2& b, const P2& p)
{
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::max(0.0, std::min(1.0, t));
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// The selection shape in device coordinates and the tests against it.
class HitTester
{
public:
  enum Shape { kRect, kPolygon, kFence };

  HitTester(Shape shape, std::vector<P2> pts, bool wholly, const P2& center)
      : m_shape(shape), m_pts(std::move(pts)), m_wholly(wholly), m_center(center)
  {
    if (m_shape == kRect)
    {
      const P2 a = m_pts[0], b = m_pts[1];
      const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
      m_pts = {P2{x0, y0}, P2{x1, y0}, P2{x1, y1}, P2{x0, y1}};
    }
  }

  void begin()
  {
    m_hit = false;
    m_outside = false;
    m_any = false;
    m_dist = std::numeric_limits<double>::max();
  }
  bool hit() const { return m_wholly ? (m_any && !m_outside) : m_hit; }
  bool decided() const { return m_wholly ? m_outside : (m_hit && !m_wantDistance); }
  void setWantDistance(bool want) { m_wantDistance = want; }
  double distance() const { return m_dist; }

  void point(const P2& p)
  {
    m_any = true;
    if (m_wholly)
    {
      if (!inside(p))
        m_outside = true;
      return;
    }
    if (m_shape == kFence ? onFence(p) : inside(p))
      touch(std::hypot(p.x - m_center.x, p.y - m_center.y));
  }

  void segment(const P2& a, const P2& b)
  {
    m_any = true;
    if (m_wholly)
    {
      if (!inside(a) || !inside(b) || crossesBoundaryProperly(a, b))
        m_outside = true;
      return;
    }
    bool hit = false;
    if (m_shape != kFence && (inside(a) || inside(b)))
      hit = true;
    else
      hit = meetsEdges(a, b);
    if (hit)
      touch(distanceToSegment(a, b, m_center));
  }

  void area(const P2* poly, int n)
  {
    if (n <= 0)
      return;
    if (n < 3)
    {
      for (int i = 0; i + 1 < n; ++i)
        segment(poly[i], poly[i + 1]);
      if (n == 1)
        point(poly[0]);
      return;
    }
    m_any = true;
    if (m_wholly)
    {
      for (int i = 0; i < n && !m_outside; ++i)
        if (!inside(poly[i]) || crossesBoundaryProperly(poly[i], poly[(i + 1) % n]))
          m_outside = true;
      return;
    }
    bool hit = false;
    for (const P2& q : m_pts)
      if (pointInPolygon(poly, n, q))
      {
        hit = true;
        break;
      }
    for (int i = 0; i < n && !hit; ++i)
      if ((m_shape != kFence && inside(poly[i])) || meetsEdges(poly[i], poly[(i + 1) % n]))
        hit = true;
    if (hit)
    {
      double d = pointInPolygon(poly, n, m_center) ? 0.0 : std::numeric_limits<double>::max();
      for (int i = 0; i < n && d > 0.0; ++i)
        d = std::min(d, distanceToSegment(poly[i], poly[(i + 1) % n], m_center));
      touch(d);
    }
  }

  // A line through a and b (both ways), or a ray from a through b.
  void infinite(const P2& a, const P2& b, bool ray)
  {
    m_any = true;
    if (m_wholly)
    {
      m_outside = true;
      return;
    }
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    if (len <= 0.0)
    {
      point(a);
      return;
    }
    // Long enough to leave the shape on both sides.
    double reach = 0.0;
    for (const P2& q : m_pts)
      reach = std::max(reach, std::hypot(q.x - a.x, q.y - a.y));
    reach = reach * 2.0 + 10.0;
    const P2 far1{a.x + dx / len * reach, a.y + dy / len * reach};
    const P2 far0 = ray ? a : P2{a.x - dx / len * reach, a.y - dy / len * reach};
    segment(far0, far1);
  }

private:
  bool inside(const P2& p) const
  {
    if (m_shape == kRect)
      return p.x >= m_pts[0].x - 1e-9 && p.x <= m_pts[2].x + 1e-9 && p.y >= m_pts[0].y - 1e-9 &&
             p.y <= m_pts[2].y + 1e-9;
    if (m_shape == kPolygon)
      return pointInPolygon(m_pts.data(), int(m_pts.size()), p);
    return false;
  }
  bool onFence(const P2& p) const
  {
    for (size_t i = 0; i + 1 < m_pts.size(); ++i)
      if (distanceToSegment(m_pts[i], m_pts[i + 1], p) <= 0.5)
        return true;
    return false;
  }
  // Segment meets the shape's edges (closed for rectangles and polygons).
  bool meetsEdges(const P2& a, const P2& b) const
  {
    const size_t n = m_pts.size();
    const size_t edges = m_shape == kFence ? n - 1 : n;
    for (size_t i = 0; i < edges; ++i)
      if (segmentsMeet(a, b, m_pts[i], m_pts[(i + 1) % n]))
        return true;
    return false;
  }
  bool crossesBoundaryProperly(const P2& a, const P2& b) const
  {
    if (m_shape != kPolygon)
      return false;
    const size_t n = m_pts.size();
    for (size_t i = 0; i < n; ++i)
      if (segmentsCrossProperly(a, b, m_pts[i], m_pts[(i + 1) % n]))
        return true;
    return false;
  }
  void touch(double d)
  {
    m_hit = true;
    m_dist = std::min(m_dist, d);
  }

  Shape m_shape;
  std::vector<P2> m_pts;
  bool m_wholly;
  P2 m_center;
  bool m_hit = false, m_outside = false, m_any = false, m_wantDistance = false;
  double m_dist = 0.0;
};

// ---- clip boundaries ---------------------------------------------------------------

const double kInf = std::numeric_limits<double>::infinity();
// Longer concave loops are cut whole (ear clipping grows with the square).
const size_t kMaxEarClipping = 512;

double area2(const std::vector<P2>& poly)
{
  double a = 0.0;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    a += poly[j].x * poly[i].y - poly[i].x * poly[j].y;
  return a;
}

// Without repeated neighbours (nor a last point repeating the first).
std::vector<P2> withoutRepeats(std::vector<P2> poly)
{
  std::vector<P2> out;
  for (const P2& p : poly)
    if (out.empty() || p.x != out.back().x || p.y != out.back().y)
      out.push_back(p);
  while (out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y)
    out.pop_back();
  return out;
}

// Counter-clockwise and convex (collinear runs allowed).
bool isConvexCcw(const std::vector<P2>& poly)
{
  const size_t n = poly.size();
  const double scale = std::fabs(area2(poly));
  for (size_t i = 0; i < n; ++i)
    if (cross(poly[i], poly[(i + 1) % n], poly[(i + 2) % n]) < -1e-12 * scale)
      return false;
  return true;
}

// Ear clipping of a simple polygon into counter-clockwise triangles (indices
// into poly); false when the polygon is not simple enough to be cut.
bool triangulate(const std::vector<P2>& poly, std::vector<std::array<int, 3>>& tris)
{
  std::vector<int> v(poly.size());
  for (size_t i = 0; i < v.size(); ++i)
    v[i] = int(i);
  if (area2(poly) < 0.0)
    std::reverse(v.begin(), v.end());
  const double scale = std::fabs(area2(poly));
  auto strictlyInside = [&](const P2& a, const P2& b, const P2& c, const P2& p) {
    return cross(a, b, p) > 0.0 && cross(b, c, p) > 0.0 && cross(c, a, p) > 0.0;
  };
  size_t guard = 0;
  while (v.size() > 3)
  {
    bool cut = false;
    const size_t n = v.size();
    for (size_t i = 0; i < n && !cut; ++i)
    {
      const int ia = v[(i + n - 1) % n], ib = v[i], ic = v[(i + 1) % n];
      const P2 &a = poly[ia], &b = poly[ib], &c = poly[ic];
      const double turn = cross(a, b, c);
      if (std::fabs(turn) <= 1e-14 * scale)
      {
        // A collinear vertex adds nothing.
        v.erase(v.begin() + long(i));
        cut = true;
        break;
      }
      if (turn < 0.0)
        continue;
      bool ear = true;
      for (size_t k = 0; k < n && ear; ++k)
      {
        const int ik = v[k];
        if (ik == ia || ik == ib || ik == ic)
          continue;
        if (strictlyInside(a, b, c, poly[ik]))
          ear = false;
      }
      if (ear)
      {
        tris.push_back({ia, ib, ic});
        v.erase(v.begin() + long(i));
        cut = true;
      }
    }
    if (!cut || ++guard > 4 * poly.size())
      return false;
  }
  if (v.size() == 3 && cross(poly[v[0]], poly[v[1]], poly[v[2]]) > 0.0)
    tris.push_back({v[0], v[1], v[2]});
  return true;
}

// Convex parts of a polygon, each counter-clockwise.
std::vector<std::vector<P2>> convexParts(const std::vector<P2>& input)
{
  std::vector<P2> poly = withoutRepeats(input);
  std::vector<std::vector<P2>> parts;
  if (poly.size() < 3 || area2(poly) == 0.0)
    return parts;
  if (area2(poly) < 0.0)
    std::reverse(poly.begin(), poly.end());
  if (isConvexCcw(poly))
  {
    parts.push_back(poly);
    return parts;
  }
  std::vector<std::array<int, 3>> tris;
  if (poly.size() <= kMaxEarClipping && triangulate(poly, tris))
  {
    for (const auto& t : tris)
      parts.push_back({poly[t[0]], poly[t[1]], poly[t[2]]});
    return parts;
  }
  // Crossing itself: a fan, which holds for star-shaped loops.
  for (size_t i = 1; i + 1 < poly.size(); ++i)
  {
    std::vector<P2> t{poly[0], poly[i], poly[i + 1]};
    if (area2(t) < 0.0)
      std::swap(t[1], t[2]);
    if (area2(t) > 0.0)
      parts.push_back(t);
  }
  return parts;
}

// n.p + d >= 0 inside, n of unit length (world space).
struct HalfSpace
{
  OdGeVector3d n;
  double d = 0.0;
  double at(const OdGePoint3d& p) const { return n.x * p.x + n.y * p.y + n.z * p.z + d; }
};

// A clip boundary in world space: what is visible is the prism of its
// polygon (or rectangle) along the clip space's z, between the front and
// back planes when they are set, as convex cells of half-spaces.
struct ClipRegion
{
  std::vector<std::vector<HalfSpace>> cells;
  bool all = false;  // the boundary cuts nothing

  void build(const OdGiRecordedClip& clip)
  {
    const OdGiClipBoundary& b = clip.boundary;
    OdGeMatrix3d worldToModel;
    if (!clip.modelToWorld.inverse(worldToModel, 1e-300))
    {
      all = true;
      return;
    }
    const OdGeMatrix3d m = b.m_xToClipSpace * worldToModel;
    // A clip-space half-space nc.q + dc >= 0 for q = L p + t is (L^T nc).p + nc.t + dc >= 0.
    auto toWorld = [&m](double nx, double ny, double nz, double dc) {
      HalfSpace h;
      h.n.set(m.entry[0][0] * nx + m.entry[1][0] * ny + m.entry[2][0] * nz,
              m.entry[0][1] * nx + m.entry[1][1] * ny + m.entry[2][1] * nz,
              m.entry[0][2] * nx + m.entry[1][2] * ny + m.entry[2][2] * nz);
      h.d = nx * m.entry[0][3] + ny * m.entry[1][3] + nz * m.entry[2][3] + dc;
      const double len = h.n.length();
      if (len > 0.0)
      {
        h.n /= len;
        h.d /= len;
      }
      return h;
    };
    std::vector<HalfSpace> slab;
    if (b.m_bClippingFront)
      slab.push_back(toWorld(0.0, 0.0, -1.0, b.m_dFrontClipZ));
    if (b.m_bClippingBack)
      slab.push_back(toWorld(0.0, 0.0, 1.0, -b.m_dBackClipZ));
    std::vector<P2> poly;
    for (const OdGePoint2d& p : b.m_Points)
      poly.push_back(P2{p.x, p.y});
    if (poly.size() == 2)
    {
      const double x0 = std::min(poly[0].x, poly[1].x), x1 = std::max(poly[0].x, poly[1].x);
      const double y0 = std::min(poly[0].y, poly[1].y), y1 = std::max(poly[0].y, poly[1].y);
      poly = {P2{x0, y0}, P2{x1, y0}, P2{x1, y1}, P2{x0, y1}};
    }
    if (poly.size() < 2)
    {
      // No outline: only the front and back planes cut.
      all = slab.empty();
      if (!all)
        cells.push_back(slab);
      return;
    }
    for (const std::vector<P2>& part : convexParts(poly))
    {
      std::vector<HalfSpace> cell = slab;
      for (size_t i = 0; i < part.size(); ++i)
      {
        const P2& a = part[i];
        const P2& c = part[(i + 1) % part.size()];
        if (a.x == c.x && a.y == c.y)
          continue;
        const double nx = -(c.y - a.y), ny = c.x - a.x;
        cell.push_back(toWorld(nx, ny, 0.0, -(nx * a.x + ny * a.y)));
      }
      cells.push_back(std::move(cell));
    }
  }

  static double tolerance(const OdGePoint3d& p)
  {
    return 1e-9 * (1.0 + std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z));
  }

  bool contains(const OdGePoint3d& p) const
  {
    if (all)
      return true;
    const double tol = tolerance(p);
    for (const auto& cell : cells)
    {
      bool in = true;
      for (const HalfSpace& h : cell)
        if (h.at(p) < -tol)
        {
          in = false;
          break;
        }
      if (in)
        return true;
    }
    return false;
  }

  // The parameter intervals of a + t (b - a), t in [t0, t1] (infinite ends
  // allowed), that lie inside; sorted and merged.
  void intervals(const OdGePoint3d& a, const OdGePoint3d& b, double t0, double t1,
                 std::vector<std::pair<double, double>>& out) const
  {
    out.clear();
    if (all)
    {
      out.emplace_back(t0, t1);
      return;
    }
    const OdGeVector3d dir = b - a;
    const double tol = tolerance(a);
    for (const auto& cell : cells)
    {
      double lo = t0, hi = t1;
      for (const HalfSpace& h : cell)
      {
        const double f0 = h.at(a), df = h.n.dotProduct(dir);
        if (df == 0.0)
        {
          if (f0 < -tol)
          {
            lo = kInf;
            break;
          }
          continue;
        }
        const double t = -f0 / df;
        if (df > 0.0)
          lo = std::max(lo, t);
        else
          hi = std::min(hi, t);
        if (lo > hi)
          break;
      }
      if (lo <= hi)
        out.emplace_back(lo, hi);
    }
    std::sort(out.begin(), out.end());
    size_t k = 0;
    for (size_t i = 1; i < out.size(); ++i)
    {
      if (out[i].first <= out[k].second)
        out[k].second = std::max(out[k].second, out[i].second);
      else
        out[++k] = out[i];
    }
    if (!out.empty())
      out.resize(k + 1);
  }
};

// A convex polygon cut by a half-space (Sutherland-Hodgman).
void cutPolygon(const std::vector<OdGePoint3d>& in, const HalfSpace& h, std::vector<OdGePoint3d>& out)
{
  out.clear();
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i)
  {
    const OdGePoint3d& p = in[i];
    const OdGePoint3d& q = in[(i + 1) % n];
    const double fp = h.at(p), fq = h.at(q);
    if (fp >= 0.0)
      out.push_back(p);
    if ((fp >= 0.0) != (fq >= 0.0))
    {
      const double t = fp / (fp - fq);
      out.push_back(p + (q - p) * t);
    }
  }
}

// A planar loop as convex pieces: projected on its main plane and cut there.
std::vector<std::vector<OdGePoint3d>> convexPieces(const OdGePoint3d* pts, int n)
{
  std::vector<std::vector<OdGePoint3d>> pieces;
  auto same = [](const OdGePoint3d& p, const OdGePoint3d& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
  std::vector<OdGePoint3d> loop;
  for (int i = 0; i < n; ++i)
    if (loop.empty() || !same(loop.back(), pts[i]))
      loop.push_back(pts[i]);
  while (loop.size() > 1 && same(loop.front(), loop.back()))
    loop.pop_back();
  if (loop.size() < 3)
  {
    if (!loop.empty())
      pieces.push_back(loop);
    return pieces;
  }
  OdGeVector3d normal;  // Newell's
  for (size_t i = 0; i < loop.size(); ++i)
  {
    const OdGePoint3d& p = loop[i];
    const OdGePoint3d& q = loop[(i + 1) % loop.size()];
    normal.x += (p.y - q.y) * (p.z + q.z);
    normal.y += (p.z - q.z) * (p.x + q.x);
    normal.z += (p.x - q.x) * (p.y + q.y);
  }
  const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
  const int drop = az >= ax && az >= ay ? 2 : (ay >= ax ? 1 : 0);
  std::vector<P2> flat(loop.size());
  for (size_t i = 0; i < loop.size(); ++i)
  {
    const OdGePoint3d& p = loop[i];
    flat[i] = drop == 2 ? P2{p.x, p.y} : (drop == 1 ? P2{p.z, p.x} : P2{p.y, p.z});
  }
  const double a = area2(flat);
  if (a == 0.0)
  {
    pieces.push_back(loop);  // edge-on: cut as it is
    return pieces;
  }
  std::vector<P2> ccw = flat;
  if (a < 0.0)
    std::reverse(ccw.begin(), ccw.end());
  std::vector<std::array<int, 3>> tris;
  if (isConvexCcw(ccw) || loop.size() > kMaxEarClipping || !triangulate(flat, tris))
  {
    pieces.push_back(loop);
    return pieces;
  }
  for (const auto& t : tris)
    pieces.push_back({loop[t[0]], loop[t[1]], loop[t[2]]});
  return pieces;
}

// Hands what of a record's geometry is visible under its clip boundaries to
// the tester, projected to device coordinates.
class ClippedFeed
{
public:
  typedef std::function<bool(const OdGePoint3d&, P2&)> Project;
  ClippedFeed(HitTester& tester, Project project) : m_tester(tester), m_project(std::move(project)) {}

  void setRegions(std::vector<const ClipRegion*> regions) { m_regions = std::move(regions); }

  void point(const OdGePoint3d& p)
  {
    for (const ClipRegion* pRegion : m_regions)
      if (!pRegion->contains(p))
        return;
    P2 q;
    if (m_project(p, q))
      m_tester.point(q);
  }

  void segment(const OdGePoint3d& a, const OdGePoint3d& b) { line(a, b, 0.0, 1.0); }

  // A line through a and b (both ways), or a ray from a through b.
  void infinite(const OdGePoint3d& a, const OdGePoint3d& b, bool ray) { line(a, b, ray ? 0.0 : -kInf, kInf); }

  void area(const OdGePoint3d* pts, int n)
  {
    std::vector<std::vector<OdGePoint3d>> pieces = convexPieces(pts, n);
    std::vector<std::vector<OdGePoint3d>> next;
    std::vector<OdGePoint3d> work, cut;
    for (const ClipRegion* pRegion : m_regions)
    {
      if (pRegion->all)
        continue;
      next.clear();
      for (const auto& piece : pieces)
        for (const auto& cell : pRegion->cells)
        {
          if (piece.size() < 3)
          {
            // Points and segments of an edge-on area are cut as such.
            bool in = true;
            for (const HalfSpace& h : cell)
              for (const OdGePoint3d& p : piece)
                in = in && h.at(p) >= -ClipRegion::tolerance(p);
            if (in)
              next.push_back(piece);
            continue;
          }
          work = piece;
          for (const HalfSpace& h : cell)
          {
            cutPolygon(work, h, cut);
            work.swap(cut);
            if (work.empty())
              break;
          }
          if (work.size() >= 3)
            next.push_back(work);
        }
      pieces.swap(next);
    }
    std::vector<P2> dc;
    for (const auto& piece : pieces)
    {
      dc.clear();
      for (const OdGePoint3d& p : piece)
      {
        P2 q;
        if (m_project(p, q))
          dc.push_back(q);
      }
      m_tester.area(dc.data(), int(dc.size()));
    }
  }

private:
  void line(const OdGePoint3d& a, const OdGePoint3d& b, double t0, double t1)
  {
    std::vector<std::pair<double, double>> spans{{t0, t1}}, own, both;
    for (const ClipRegion* pRegion : m_regions)
    {
      pRegion->intervals(a, b, t0, t1, own);
      both.clear();
      for (const auto& s : spans)
        for (const auto& o : own)
        {
          const double lo = std::max(s.first, o.first), hi = std::min(s.second, o.second);
          if (lo <= hi)
            both.emplace_back(lo, hi);
        }
      spans.swap(both);
      if (spans.empty())
        return;
    }
    const OdGeVector3d dir = b - a;
    for (const auto& s : spans)
    {
      P2 p, q;
      if (s.first == -kInf && s.second == kInf)
      {
        if (m_project(a, p) && m_project(b, q))
          m_tester.infinite(p, q, false);
      }
      else if (s.first == -kInf || s.second == kInf)
      {
        const OdGePoint3d from = a + dir * (s.first == -kInf ? s.second : s.first);
        const OdGePoint3d toward = from + (s.first == -kInf ? -dir : dir);
        if (m_project(from, p) && m_project(toward, q))
          m_tester.infinite(p, q, true);
      }
      else if (m_project(a + dir * s.first, p) && m_project(a + dir * s.second, q))
      {
        if (p.x == q.x && p.y == q.y)
          m_tester.point(p);
        else
          m_tester.segment(p, q);
      }
    }
  }

  HitTester& m_tester;
  Project m_project;
  std::vector<const ClipRegion*> m_regions;
};

bool isFilledArea(const OdGiRecord& r)
{
  switch (r.kind)
  {
  case OdGiRecord::kText:
  case OdGiRecord::kImage:
    return true;
  case OdGiRecord::kPolygon:
  case OdGiRecord::kCircle:
  case OdGiRecord::kCircularArc:
  case OdGiRecord::kEllipArc:
    return r.filled;
  default:
    return false;
  }
}

// A record under clip boundaries, in world coordinates through the feed;
// marker follows the nearest sub-entity hit, as for records without a clip.
void feedClipped(const OdGiRecord& r, ClippedFeed& feed, const HitTester& tester, OdGsMarker& marker)
{
  switch (r.kind)
  {
  case OdGiRecord::kXline:
  case OdGiRecord::kRay:
    if (r.points.size() >= 2)
      feed.infinite(r.points[0], r.points[1], r.kind == OdGiRecord::kRay);
    return;
  case OdGiRecord::kShell:
  case OdGiRecord::kMesh:
  {
    const OdGiRecordedMesh& mesh = *r.mesh;
    const int nv = int(mesh.vertices.size());
    std::vector<OdGePoint3d> loop;
    int face = 0;
    auto faceOut = [&](std::initializer_list<OdInt32> idx, const OdInt32* pIdx, int count) {
      loop.clear();
      for (OdInt32 v : idx)
        if (v >= 0 && v < nv)
          loop.push_back(mesh.vertices[v]);
      for (int k = 0; k < count; ++k)
        if (pIdx[k] >= 0 && pIdx[k] < nv)
          loop.push_back(mesh.vertices[pIdx[k]]);
      const bool was = tester.hit();
      const double d0 = tester.distance();
      feed.area(loop.data(), int(loop.size()));
      if (!mesh.faceMarkers.isEmpty() && face < int(mesh.faceMarkers.size()) && tester.hit() &&
          (!was || tester.distance() < d0))
        marker = mesh.faceMarkers[face];
      ++face;
    };
    if (mesh.isMesh())
    {
      for (OdInt32 row = 0; row + 1 < mesh.rows; ++row)
        for (OdInt32 col = 0; col + 1 < mesh.columns; ++col)
          faceOut({row * mesh.columns + col, row * mesh.columns + col + 1, (row + 1) * mesh.columns + col + 1,
                   (row + 1) * mesh.columns + col},
                  nullptr, 0);
    }
    else
    {
      const OdInt32Array& fl = mesh.faceList;
      for (unsigned i = 0; i < fl.size();)
      {
        const OdInt32 count = std::abs(fl[i]);
        if (fl[i] > 0 && i + 1 + count <= fl.size())
          faceOut({}, fl.getPtr() + i + 1, count);
        i += count + 1;
      }
    }
    return;
  }
  default:
    break;
  }
  const OdGePoint3dArray& pts = r.points;
  if (pts.isEmpty())
    return;
  if (isFilledArea(r))
  {
    feed.area(pts.getPtr(), int(pts.size()));
    return;
  }
  bool allSame = true;
  for (const OdGePoint3d& p : pts)
    allSame = allSame && p.x == pts[0].x && p.y == pts[0].y && p.z == pts[0].z;
  if (allSame)
  {
    feed.point(pts[0]);
    return;
  }
  for (unsigned i = 0; i + 1 < pts.size(); ++i)
  {
    const bool was = tester.hit();
    const double d0 = tester.distance();
    feed.segment(pts[i], pts[i + 1]);
    if (r.baseSubEntMarker >= 0 && tester.hit() && (!was || tester.distance() < d0))
      marker = r.baseSubEntMarker + OdGsMarker(i);
  }
  if (r.kind == OdGiRecord::kPolygon)
    feed.segment(pts.last(), pts.first());
}

// Links of a reported path.
class PathNode : public OdGiPathNode
{
public:
  const OdGiPathNode* parent() const override { return m_pParent; }
  OdDbStub* persistentDrawableId() const override { return m_id; }
  const OdGiDrawable* transientDrawable() const override { return m_pDrawable; }
  const OdGeMatrix3d* modelToWorldTransform() const override { return &m_modelToWorld; }
  OdGsMarker selectionMarker() const override { return m_marker; }

  const PathNode* m_pParent = nullptr;
  OdDbStub* m_id = nullptr;
  const OdGiDrawable* m_pDrawable = nullptr;
  OdGsMarker m_marker = kNullSubentIndex;
  OdGeMatrix3d m_modelToWorld;
};

// The view's viewport as a reactor sees it for one hit: its model
// transforms are those of the hit drawable.
class HitViewport : public OdGsViewportOfView
{
public:
  HitViewport(const OdGsViewImpl* pView, const OdGeMatrix3d& modelToWorld)
    : OdGsViewportOfView(pView), m_modelToWorld(modelToWorld)
  {
  }
  OdGeMatrix3d getModelToEyeTransform() const override { return getWorldToEyeTransform() * m_modelToWorld; }
  OdGeMatrix3d getEyeToModelTransform() const override { return getModelToEyeTransform().inverse(); }

private:
  OdGeMatrix3d m_modelToWorld;
};

struct Hit
{
  std::vector<OdDbStub*> ids;            // top first
  std::vector<const OdGiDrawable*> drawables;
  std::vector<OdGsMarker> markers;
  std::vector<OdGeMatrix3d> transforms;  // model to world of each drawable
  OdUInt64 order = 0;
  double distance = 0.0;
};
// The nodes without end alone (a box that nothing finite meets).
void queryUnbounded(OdGsModelImpl& model, std::vector<OdGsNode*>& candidates)
{
  const double big = std::numeric_limits<double>::max() / 4.0;
  model.query(big, big, -big, -big, candidates);
}

// Candidates of a perspective pick: the nodes whose boxes meet the world XY
// box of the shape's frustum, between the model's nearest and farthest eye
// depth in front of the camera, cut to the model's box. False when that box
// covers the model (every node is a candidate).
bool queryPerspective(const OdGsViewImpl& view, OdGsModelImpl& model, const OdGeExtents3d& ext,
                      const OdGeMatrix3d& d2w, double dx0, double dy0, double dx1, double dy1,
                      std::vector<OdGsNode*>& candidates)
{
  const OdGeMatrix3d toEye = view.viewingMatrix();
  const double dist = (view.position() - view.target()).length();
  double e0 = std::numeric_limits<double>::max(), e1 = -e0;
  for (int i = 0; i < 8; ++i)
  {
    const OdGePoint3d c((i & 1) ? ext.maxPoint().x : ext.minPoint().x, (i & 2) ? ext.maxPoint().y : ext.minPoint().y,
                        (i & 4) ? ext.maxPoint().z : ext.minPoint().z);
    const double z = (toEye * c).z;
    e0 = std::min(e0, z);
    e1 = std::max(e1, z);
  }
  // Eye z grows toward the camera, which sits at eye z = dist.
  const double nearest = dist * (1.0 - 1e-6);
  if (e0 >= nearest)
  {
    // All behind the camera: only what has no end may still show.
    queryUnbounded(model, candidates);
    return true;
  }
  OdGeExtents3d box;
  for (double z : {e0, std::min(e1, nearest)})
  {
    // Device z of an eye depth (see screenMatrix and projectionMatrix).
    const double dz = -z / (1.0 - z / dist);
    for (int i = 0; i < 4; ++i)
      box.addPoint(d2w * OdGePoint3d((i & 1) ? dx1 : dx0, (i & 2) ? dy1 : dy0, dz));
  }
  if (e1 > nearest)
    box.addPoint(view.position());  // the frustum narrows to the camera
  const double x0 = std::max(box.minPoint().x, ext.minPoint().x), x1 = std::min(box.maxPoint().x, ext.maxPoint().x);
  const double y0 = std::max(box.minPoint().y, ext.minPoint().y), y1 = std::min(box.maxPoint().y, ext.maxPoint().y);
  if (x0 <= ext.minPoint().x && y0 <= ext.minPoint().y && x1 >= ext.maxPoint().x && y1 >= ext.maxPoint().y)
    return false;
  if (x0 > x1 || y0 > y1)
    queryUnbounded(model, candidates);  // beside the model
  else
    model.query(x0, y0, x1, y1, candidates);
  return true;
}
}

// The view as a viewport ---------------------------------------------------------

OdGeMatrix3d OdGsViewportOfView::getWorldToEyeTransform() const { return m_pView->viewingMatrix(); }
OdGeMatrix3d OdGsViewportOfView::getEyeToWorldTransform() const { return m_pView->viewingMatrix().inverse(); }
bool OdGsViewportOfView::isPerspective() const { return m_pView->isPerspective(); }

bool OdGsViewportOfView::doPerspective(OdGePoint3d& point) const
{
  if (!m_pView->isPerspective())
    return true;
  const double d = (m_pView->position() - m_pView->target()).length();
  const double w = 1.0 - point.z / d;
  if (w <= 1e-9)
    return false;
  point.x /= w;
  point.y /= w;
  return true;
}

bool OdGsViewportOfView::doInversePerspective(OdGePoint3d& point) const
{
  if (!m_pView->isPerspective())
    return true;
  const double d = (m_pView->position() - m_pView->target()).length();
  const double w = 1.0 - point.z / d;
  if (w <= 1e-9)
    return false;
  point.x *= w;
  point.y *= w;
  return true;
}

void OdGsViewportOfView::getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& pixelDensity, bool) const
{
  const double unit = m_pView->worldPerPixel();
  const double density = unit > 0.0 ? 1.0 / unit : 1.0;
  pixelDensity.set(density, density);
}

OdGePoint3d OdGsViewportOfView::getCameraLocation() const { return m_pView->position(); }
OdGePoint3d OdGsViewportOfView::getCameraTarget() const { return m_pView->target(); }
OdGeVector3d OdGsViewportOfView::getCameraUpVector() const { return m_pView->upVector(); }
OdUInt32 OdGsViewportOfView::viewportId() const { return OdUInt32(m_pView->clientViewInfo().viewportId); }

void OdGsViewportOfView::getViewportDcCorners(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const
{
  double x0, y0, x1, y1;
  m_pView->deviceBox(x0, y0, x1, y1);
  lowerLeft.set(x0, y1);
  upperRight.set(x1, y0);
}

bool OdGsViewportOfView::getFrontAndBackClipValues(bool& bClipFront, bool& bClipBack, double& front,
                                                   double& back) const
{
  bClipFront = m_pView->isFrontClipped();
  bClipBack = m_pView->isBackClipped();
  front = m_pView->frontClip();
  back = m_pView->backClip();
  return bClipFront || bClipBack;
}
bool OdGsViewportOfView::layerVisible(OdDbStub* layerId) const { return m_pView->isLayerVisible(layerId); }
OdDbStub* OdGsViewportOfView::getViewportObjectId() const { return m_pView->clientViewInfo().viewportObjectId; }

// View ---------------------------------------------------------------------------------

OdGsViewImpl::OdGsViewImpl() : m_viewport(this) {}

OdGsViewImpl::~OdGsViewImpl()
{
  eraseAll();
}

void OdGsViewImpl::init(OdGsDevice* pDevice, const OdGsClientViewInfo* pViewInfo, bool)
{
  m_pDevice = pDevice;
  if (pViewInfo)
    m_viewInfo = *pViewInfo;
  if (pDevice)
  {
    OdGsDCRect rect;
    pDevice->getSize(rect);
    onDeviceSize(rect);
    if (!m_pContext)
      m_pContext = pDevice->userGiContext();
  }
}

OdGiContext* OdGsViewImpl::userGiContext() const
{
  if (m_pContext)
    return m_pContext;
  return m_pDevice ? m_pDevice->userGiContext() : nullptr;
}

void OdGsViewImpl::onDeviceSize(const OdGsDCRect& outputRect)
{
  m_outputRect = outputRect;
  recomputeViewport();
}

void OdGsViewImpl::recomputeViewport()
{
  const OdGsDCRect out = m_outputRect.normalized();
  const double w = double(out.m_max.x - out.m_min.x), h = double(out.m_max.y - out.m_min.y);
  const long x0 = out.m_min.x + std::lround(m_vpLowerLeft.x * w);
  const long x1 = out.m_min.x + std::lround(m_vpUpperRight.x * w);
  const long yBottom = out.m_max.y - std::lround(m_vpLowerLeft.y * h);
  const long yTop = out.m_max.y - std::lround(m_vpUpperRight.y * h);
  m_dcRect = OdGsDCRect(OdGsDCPoint(x0, yBottom), OdGsDCPoint(x1, yTop));
  m_valid = false;
}

void OdGsViewImpl::setViewport(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight)
{
  m_vpLowerLeft = lowerLeft;
  m_vpUpperRight = upperRight;
  recomputeViewport();
}

void OdGsViewImpl::getViewport(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const
{
  lowerLeft = m_vpLowerLeft;
  upperRight = m_vpUpperRight;
}

void OdGsViewImpl::setViewport(const OdGsDCRect& screenRect)
{
  const OdGsDCRect r = screenRect.normalized();
  m_dcRect = OdGsDCRect(OdGsDCPoint(r.m_min.x, r.m_max.y), OdGsDCPoint(r.m_max.x, r.m_min.y));
  const OdGsDCRect out = m_outputRect.normalized();
  const double w = double(out.m_max.x - out.m_min.x), h = double(out.m_max.y - out.m_min.y);
  if (w > 0.0 && h > 0.0)
  {
    m_vpLowerLeft.set((r.m_min.x - out.m_min.x) / w, (out.m_max.y - r.m_max.y) / h);
    m_vpUpperRight.set((r.m_max.x - out.m_min.x) / w, (out.m_max.y - r.m_min.y) / h);
  }
  m_valid = false;
}

void OdGsViewImpl::getViewport(OdGsDCRect& screenRect) const { screenRect = m_dcRect; }

void OdGsViewImpl::deviceBox(double& xMin, double& yMin, double& xMax, double& yMax) const
{
  const OdGsDCRect r = m_dcRect.normalized();
  xMin = double(r.m_min.x);
  yMin = double(r.m_min.y);
  xMax = double(r.m_max.x);
  yMax = double(r.m_max.y);
}

void OdGsViewImpl::setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
                           double fieldWidth, double fieldHeight, Projection projectionType)
{
  m_position = position;
  m_target = target;
  m_up = upVector.isZeroLength() ? OdGeVector3d::kYAxis : upVector;
  m_fieldWidth = fieldWidth > 0.0 ? fieldWidth : 1.0;
  m_fieldHeight = fieldHeight > 0.0 ? fieldHeight : 1.0;
  m_perspective = projectionType == kPerspective;
  if (m_position.isEqualTo(m_target))
    m_position = m_target + OdGeVector3d::kZAxis;
  m_valid = false;
}

void OdGsViewImpl::setViewportClipRegion(int numContours, const int* numVertices, const OdGePoint2d* vertices)
{
  if (numContours < 0 || (numContours > 0 && (!numVertices || !vertices)))
    return;
  OdIntArray counts;
  OdGePoint2dArray points;
  for (int c = 0; c < numContours; ++c)
  {
    if (numVertices[c] < 0)
      return;
    counts.push_back(numVertices[c]);
    for (int i = 0; i < numVertices[c]; ++i)
      points.push_back(*vertices++);
  }
  m_clipCounts = counts;
  m_clipPoints = points;
  m_valid = false;
}

void OdGsViewImpl::viewportClipRegion(OdIntArray& counts, OdGePoint2dArray& vertices) const
{
  counts = m_clipCounts;
  vertices = m_clipPoints;
}

void OdGsViewImpl::removeViewportClipRegion()
{
  m_clipCounts.clear();
  m_clipPoints.clear();
  m_valid = false;
}

void OdGsViewImpl::setLensLength(double lensLength)
{
  if (lensLength > 0.0)
    m_lensLength = lensLength;
  m_valid = false;
}

bool OdGsViewImpl::setMode(RenderMode mode)
{
  if (mode < kBoundingBox || mode > kGouraudShadedWithWireframe)
    return false;
  m_mode = mode;
  m_valid = false;
  return true;
}

OdGeMatrix3d OdGsViewImpl::viewingMatrix() const
{
  OdGeVector3d z = m_position - m_target;
  z = z.isZeroLength() ? OdGeVector3d::kZAxis : z.normal();
  OdGeVector3d y = m_up - z * m_up.dotProduct(z);
  y = y.isZeroLength() ? z.perpVector().normal() : y.normal();
  const OdGeVector3d x = y.crossProduct(z);
  OdGeMatrix3d eyeToWorld;
  eyeToWorld.setCoordSystem(m_target, x, y, z);
  return eyeToWorld.inverse();
}

OdGeMatrix3d OdGsViewImpl::projectionMatrix() const
{
  double x0, y0, x1, y1;
  deviceBox(x0, y0, x1, y1);
  const double w = std::max(1.0, x1 - x0), h = std::max(1.0, y1 - y0);
  double fw = m_fieldWidth, fh = m_fieldHeight;
  if (fw / fh > w / h)
    fh = fw * h / w;
  else
    fw = fh * w / h;
  OdGeMatrix3d m;
  m.entry[0][0] = 2.0 / fw;
  m.entry[1][1] = 2.0 / fh;
  if (m_perspective)
    m.entry[3][2] = -1.0 / (m_position - m_target).length();
  return m;
}

OdGeMatrix3d OdGsViewImpl::screenMatrix() const
{
  double x0, y0, x1, y1;
  deviceBox(x0, y0, x1, y1);
  OdGeMatrix3d m;
  m.entry[0][0] = (x1 - x0) / 2.0;
  m.entry[0][3] = (x0 + x1) / 2.0;
  m.entry[1][1] = -(y1 - y0) / 2.0;
  m.entry[1][3] = (y0 + y1) / 2.0;
  m.entry[2][2] = -1.0;  // device z: smaller is nearer
  return m;
}

OdGeMatrix3d OdGsViewImpl::worldToDeviceMatrix() const { return screenMatrix() * projectionMatrix() * viewingMatrix(); }

bool OdGsViewImpl::toDevice(const OdGePoint3d& p, OdGePoint3d& d) const
{
  const OdGeMatrix3d m = worldToDeviceMatrix();
  const double w = m.entry[3][0] * p.x + m.entry[3][1] * p.y + m.entry[3][2] * p.z + m.entry[3][3];
  if (w <= 1e-9)
    return false;
  d.set((m.entry[0][0] * p.x + m.entry[0][1] * p.y + m.entry[0][2] * p.z + m.entry[0][3]) / w,
        (m.entry[1][0] * p.x + m.entry[1][1] * p.y + m.entry[1][2] * p.z + m.entry[1][3]) / w,
        (m.entry[2][0] * p.x + m.entry[2][1] * p.y + m.entry[2][2] * p.z + m.entry[2][3]) / w);
  return true;
}

double OdGsViewImpl::worldPerPixel() const
{
  const OdGeMatrix3d m = screenMatrix() * projectionMatrix();
  return m.entry[0][0] != 0.0 ? 1.0 / std::fabs(m.entry[0][0]) : 1.0;
}

// Camera moves ---------------------------------------------------------------------------

void OdGsViewImpl::zoom(double zoomFactor)
{
  if (zoomFactor <= 0.0)
    return;
  m_fieldWidth /= zoomFactor;
  m_fieldHeight /= zoomFactor;
  m_valid = false;
}

void OdGsViewImpl::zoomExtents(const OdGePoint3d& minPt, const OdGePoint3d& maxPt)
{
  const OdGeMatrix3d toEye = viewingMatrix();
  OdGeExtents3d box;
  for (int i = 0; i < 8; ++i)
    box.addPoint(toEye * OdGePoint3d((i & 1) ? maxPt.x : minPt.x, (i & 2) ? maxPt.y : minPt.y,
                                     (i & 4) ? maxPt.z : minPt.z));
  const OdGePoint3d c = box.center();
  const OdGeMatrix3d toWorld = toEye.inverse();
  const OdGeVector3d eyeShift = toWorld * OdGePoint3d(c.x, c.y, 0.0) - toWorld * OdGePoint3d::kOrigin;
  const OdGeVector3d dir = m_position - m_target;
  m_target += eyeShift;
  m_position = m_target + dir;
  const double w = box.maxPoint().x - box.minPoint().x, h = box.maxPoint().y - box.minPoint().y;
  const double size = std::max(w, h);
  m_fieldWidth = w > 1e-12 ? w : (size > 1e-12 ? size : 1.0);
  m_fieldHeight = h > 1e-12 ? h : (size > 1e-12 ? size : 1.0);
  m_valid = false;
}

void OdGsViewImpl::dolly(const OdGeVector3d& v) { dolly(v.x, v.y, v.z); }

void OdGsViewImpl::dolly(double x, double y, double z)
{
  const OdGeMatrix3d toWorld = viewingMatrix().inverse();
  const OdGeVector3d shift = toWorld * OdGePoint3d(x, y, z) - toWorld * OdGePoint3d::kOrigin;
  m_position += shift;
  m_target += shift;
  m_valid = false;
}

void OdGsViewImpl::pan(double xPan, double yPan) { dolly(xPan, yPan, 0.0); }

void OdGsViewImpl::orbit(double xOrbit, double yOrbit)
{
  const OdGeMatrix3d toWorld = viewingMatrix().inverse();
  const OdGeVector3d xAxis = toWorld.getCsXAxis(), yAxis = toWorld.getCsYAxis();
  OdGeMatrix3d rot = OdGeMatrix3d::rotation(yOrbit, yAxis, m_target) * OdGeMatrix3d::rotation(xOrbit, xAxis, m_target);
  m_position = rot * m_position;
  m_up = rot * (m_target + m_up) - rot * m_target;
  m_valid = false;
}

void OdGsViewImpl::roll(double rollAngle)
{
  const OdGeVector3d dir = (m_position - m_target).normal();
  m_up = OdGeMatrix3d::rotation(rollAngle, dir) * m_up;
  m_valid = false;
}

// Drawables -------------------------------------------------------------------------------

bool OdGsViewImpl::add(OdGiDrawable* pSceneGraph, OdGsModel* pModel)
{
  if (!pSceneGraph)
    return false;
  OdGsModelImpl* pImpl = dynamic_cast<OdGsModelImpl*>(pModel);
  if (!pImpl)
  {
    if (m_pOwnModel.isNull())
      m_pOwnModel = OdRxObjectImpl<OdGsModelImpl>::createObject();
    pImpl = m_pOwnModel.get();
  }
  Added entry;
  entry.id = OdGsModelImpl::persistentId(pSceneGraph);
  if (!entry.id)
    entry.transient = pSceneGraph;
  entry.pModel = pImpl == m_pOwnModel.get() ? nullptr : pImpl;
  const void* key = entry.id ? static_cast<const void*>(entry.id) : static_cast<const void*>(pSceneGraph);
  std::vector<std::list<Added>::iterator>& same = m_addedByKey[key];
  for (const auto& it : same)
    if (it->pModel == entry.pModel)
      return true;
  pImpl->setContext(userGiContext());
  pImpl->setViewport(&viewport());
  if (entry.pModel)
    entry.pModel->addRef();
  pImpl->addRoot(pSceneGraph, this);
  same.push_back(m_added.insert(m_added.end(), entry));
  m_valid = false;
  return true;
}

bool OdGsViewImpl::erase(OdGiDrawable* sceneGraph)
{
  if (!sceneGraph)
    return false;
  OdDbStub* id = OdGsModelImpl::persistentId(sceneGraph);
  auto found = m_addedByKey.find(id ? static_cast<const void*>(id) : static_cast<const void*>(sceneGraph));
  if (found == m_addedByKey.end() || found->second.empty())
    return false;
  // The first added of that drawable, whatever its model.
  const std::list<Added>::iterator it = found->second.front();
  found->second.erase(found->second.begin());
  if (found->second.empty())
    m_addedByKey.erase(found);
  OdGsModelImpl* pImpl = it->pModel ? it->pModel : m_pOwnModel.get();
  if (pImpl)
    pImpl->removeRoot(sceneGraph, this);
  OdGsModelImpl* pHeld = it->pModel;
  m_added.erase(it);
  if (pHeld)
    pHeld->release();
  m_valid = false;
  return true;
}

void OdGsViewImpl::eraseAll()
{
  std::list<Added> added;
  added.swap(m_added);
  m_addedByKey.clear();
  for (Added& a : added)
  {
    OdGsModelImpl* pImpl = a.pModel ? a.pModel : m_pOwnModel.get();
    if (pImpl)
      pImpl->removeView(this);
    if (a.pModel)
      a.pModel->release();
  }
  m_valid = false;
}

OdGiDrawablePtr OdGsViewImpl::openAdded(const Added& added) const
{
  if (!added.transient.isNull())
    return added.transient;
  OdGiContext* pContext = userGiContext();
  if (pContext)
  {
    OdGiDrawablePtr p = pContext->openDrawable(added.id);
    if (!p.isNull())
      return p;
  }
  return odgsDatabaseLink().open(added.id);
}

std::vector<OdGsModelImpl*> OdGsViewImpl::models() const
{
  const OdGiRegenType type = recordingRegenType();
  std::vector<OdGsModelImpl*> result;
  for (const Added& a : m_added)
    if (a.pModel)
    {
      OdGsModelImpl* pModel = a.pModel->forRegenType(type);
      if (std::find(result.begin(), result.end(), pModel) == result.end())
        result.push_back(pModel);
    }
  if (!m_pOwnModel.isNull())
    result.push_back(m_pOwnModel->forRegenType(type));
  return result;
}

OdGiRegenType OdGsViewImpl::recordingRegenType() const
{
  switch (m_mode)
  {
  case kFlatShaded:
  case kGouraudShaded:
  case kFlatShadedWithWireframe:
  case kGouraudShadedWithWireframe:
    return kOdGiRenderCommand;
  default:
    return kOdGiStandardDisplay;
  }
}

void OdGsViewImpl::update()
{
  // Drawables without a model are drawn anew at every update.
  if (!m_pOwnModel.isNull())
    m_pOwnModel->invalidate(OdGsModel::kInvalidateAll);
  for (OdGsModelImpl* pModel : models())
  {
    pModel->setContext(userGiContext());
    pModel->update();
  }
  m_valid = true;
}

bool OdGsViewImpl::isLayerVisible(OdDbStub* layerId) const
{
  return !layerId || m_frozenLayers.find(layerId) == m_frozenLayers.end();
}

void OdGsViewImpl::getSnapShot(OdGiRasterImagePtr& pImage, const OdGsDCRect& region)
{
  const OdGsDCRect r = region.normalized();
  QImage image(int(std::max(1L, r.width())), int(std::max(1L, r.height())), QImage::Format_ARGB32);
  const ODCOLORREF bg = m_pDevice ? m_pDevice->getBackgroundColor() : 0;
  image.fill(QColor(ODGETRED(bg), ODGETGREEN(bg), ODGETBLUE(bg)));
  pImage = odgiCreateRasterImage(image);
}

// Selection -----------------------------------------------------------------------------

void OdGsViewImpl::select(const OdGsDCPoint* pts, int nPoints, OdGsSelectionReactor* pReactor, SelectionMode mode)
{
  switch (mode)
  {
  case kWindow:
  case kCrossing:
  case kFence:
  case kWPoly:
  case kCPoly:
  case kPoint:
    break;
  default:
    throw OdError(eNotImplementedYet);
  }
  if (!pReactor || !pts || nPoints <= 0)
    return;

  // The shape in device coordinates.
  std::vector<P2> shape;
  for (int i = 0; i < nPoints; ++i)
    shape.push_back(P2{double(pts[i].x), double(pts[i].y)});
  HitTester::Shape kind = HitTester::kRect;
  bool wholly = false;
  P2 center = shape[0];
  switch (mode)
  {
  case kPoint:
    if (nPoints == 1)
    {
      const double h = m_aperture / 2.0;
      shape = {P2{center.x - h, center.y - h}, P2{center.x + h, center.y + h}};
    }
    else
      shape.resize(2);
    center = P2{(shape[0].x + shape[1].x) / 2.0, (shape[0].y + shape[1].y) / 2.0};
    break;
  case kWindow:
  case kCrossing:
    if (nPoints < 2)
      return;
    shape.resize(2);
    wholly = mode == kWindow;
    break;
  case kFence:
    if (nPoints < 2)
      return;
    kind = HitTester::kFence;
    break;
  default:
    if (nPoints < 3)
      return;
    kind = HitTester::kPolygon;
    wholly = mode == kWPoly;
    break;
  }
  double dx0 = shape[0].x, dx1 = dx0, dy0 = shape[0].y, dy1 = dy0;
  for (const P2& p : shape)
  {
    dx0 = std::min(dx0, p.x);
    dx1 = std::max(dx1, p.x);
    dy0 = std::min(dy0, p.y);
    dy1 = std::max(dy1, p.y);
  }
  HitTester tester(kind, shape, wholly, center);
  tester.setWantDistance(mode == kPoint);

  const OdGeMatrix3d w2d = worldToDeviceMatrix();
  OdGeMatrix3d d2w;
  const bool invertible = w2d.inverse(d2w, 1e-300);
  auto project = [&](const OdGePoint3d& p, P2& out) {
    const double w = w2d.entry[3][0] * p.x + w2d.entry[3][1] * p.y + w2d.entry[3][2] * p.z + w2d.entry[3][3];
    if (w <= 1e-12)
      return false;
    out.x = (w2d.entry[0][0] * p.x + w2d.entry[0][1] * p.y + w2d.entry[0][2] * p.z + w2d.entry[0][3]) / w;
    out.y = (w2d.entry[1][0] * p.x + w2d.entry[1][1] * p.y + w2d.entry[1][2] * p.z + w2d.entry[1][3]) / w;
    return true;
  };
  ClippedFeed feed(tester, project);

  // Layer states, looked up once per selection.
  std::unordered_map<OdDbStub*, bool> layerShown;
  auto layerVisible = [&](OdDbStub* layerId) {
    if (!layerId)
      return true;
    auto it = layerShown.find(layerId);
    if (it != layerShown.end())
      return it->second;
    bool shown = isLayerVisible(layerId);
    if (shown)
    {
      OdGsLayerTraits traits;
      if (odgsDatabaseLink().layerTraits(layerId, traits))
        shown = traits.shown;
    }
    layerShown[layerId] = shown;
    return shown;
  };

  std::vector<Hit> hits;
  OdUInt64 modelOrder = 0;
  for (OdGsModelImpl* pModel : models())
  {
    ++modelOrder;
    pModel->setContext(userGiContext());
    std::vector<OdGsNode*> candidates;
    bool boxed = false;
    OdGeExtents3d pickBox;  // world XY of the shape's prism, where the view is parallel
    const OdGeExtents3d ext = invertible ? pModel->extents() : OdGeExtents3d();
    if (ext.isValidExtents() && m_perspective)
      boxed = queryPerspective(*this, *pModel, ext, d2w, dx0, dy0, dx1, dy1, candidates);
    else if (ext.isValidExtents())
    {
      // The world XY box of the shape's prism over the depth of the model.
      double z0 = std::numeric_limits<double>::max(), z1 = -z0;
      for (int i = 0; i < 8; ++i)
      {
        const OdGePoint3d c((i & 1) ? ext.maxPoint().x : ext.minPoint().x, (i & 2) ? ext.maxPoint().y : ext.minPoint().y,
                            (i & 4) ? ext.maxPoint().z : ext.minPoint().z);
        const double z = (w2d * c).z;
        z0 = std::min(z0, z);
        z1 = std::max(z1, z);
      }
      OdGeExtents3d box;
      for (int i = 0; i < 8; ++i)
        box.addPoint(d2w * OdGePoint3d((i & 1) ? dx1 : dx0, (i & 2) ? dy1 : dy0, (i & 4) ? z1 : z0));
      pModel->query(box.minPoint().x, box.minPoint().y, box.maxPoint().x, box.maxPoint().y, candidates);
      pickBox = box;
      boxed = true;
    }
    if (!boxed)
    {
      const double big = std::numeric_limits<double>::max() / 4.0;
      pModel->query(-big, -big, big, big, candidates);
    }

    std::vector<P2> poly;
    std::vector<OdUInt32> nearFaces;
    for (OdGsNode* pNode : candidates)
    {
      if (!pModel->showsIn(pNode, this))
        continue;
      const OdGiRecordedGeometry& rec = pNode->recording();
      if (rec.isEmpty())
        continue;
      tester.begin();
      // The clip boundaries in world space, made when a record needs them.
      const auto& clips = rec.clipBoundaries();
      std::vector<ClipRegion> regions(clips.size());
      std::vector<char> built(clips.size(), 0);
      auto regionsOf = [&](OdInt32 clipIndex) {
        std::vector<const ClipRegion*> chain;
        for (OdInt32 c = clipIndex; c >= 0 && size_t(c) < clips.size() && chain.size() < clips.size();
             c = clips[c].parent)
        {
          if (!built[c])
          {
            regions[c].build(clips[c]);
            built[c] = 1;
          }
          chain.push_back(&regions[c]);
        }
        return chain;
      };
      int hitRecord = -1;
      OdGsMarker hitMarker = kNullSubentIndex;
      double best = std::numeric_limits<double>::max();
      const auto& records = rec.records();
      for (size_t ri = 0; ri < records.size() && !tester.decided(); ++ri)
      {
        const OdGiRecord& r = records[ri];
        const OdGiTraitsData& traits = rec.traitsOf(r);
        if (!layerVisible(traits.layer))
          continue;
        const bool wasHit = tester.hit();
        const double before = tester.distance();
        OdGsMarker marker = r.marker;
        auto toDc = [&](const OdGePoint3d& p, P2& out) {
          if (r.deviceCoords)
          {
            out.x = p.x;
            out.y = p.y;
            return true;
          }
          return project(p, out);
        };
        if (r.clipIndex >= 0 && !r.deviceCoords)
        {
          // Only what lies inside the boundaries counts.
          feed.setRegions(regionsOf(r.clipIndex));
          feedClipped(r, feed, tester, marker);
        }
        else
        {
          switch (r.kind)
          {
          case OdGiRecord::kXline:
          case OdGiRecord::kRay:
          {
            P2 a, b;
            if (r.points.size() >= 2 && toDc(r.points[0], a) && toDc(r.points[1], b))
              tester.infinite(a, b, r.kind == OdGiRecord::kRay);
            break;
          }
          case OdGiRecord::kShell:
          case OdGiRecord::kMesh:
          {
            const OdGiRecordedMesh& mesh = *r.mesh;
            // A large one is tested only on the faces near the pick (any face
            // touching it will do, so not where it must lie wholly inside).
            const OdGsFaceIndex* pIndex =
                !wholly && pickBox.isValidExtents() && !r.deviceCoords ? pModel->faceIndex(pNode, OdUInt32(ri), mesh)
                                                                        : nullptr;
            if (pIndex)
            {
              pIndex->query(pickBox.minPoint().x, pickBox.minPoint().y, pickBox.maxPoint().x, pickBox.maxPoint().y,
                            nearFaces);
              for (OdUInt32 f : nearFaces)
              {
                poly.clear();
                auto corner = [&](OdInt32 v) {
                  P2 q;
                  if (v >= 0 && v < OdInt32(mesh.vertices.size()) && toDc(mesh.vertices[v], q))
                    poly.push_back(q);
                };
                if (mesh.isMesh())
                {
                  const OdInt32 row = OdInt32(f) / (mesh.columns - 1), col = OdInt32(f) % (mesh.columns - 1);
                  const OdInt32 a = row * mesh.columns + col;
                  corner(a);
                  corner(a + 1);
                  corner(a + mesh.columns + 1);
                  corner(a + mesh.columns);
                }
                else
                {
                  const OdInt32* fl = mesh.faceList.getPtr() + pIndex->faceStart(f);
                  for (OdInt32 k = 1; k <= fl[0]; ++k)
                    corner(fl[k]);
                }
                const bool was = tester.hit();
                const double d0 = tester.distance();
                tester.area(poly.data(), int(poly.size()));
                if (!mesh.faceMarkers.isEmpty() && f < mesh.faceMarkers.size() && tester.hit() &&
                    (!was || tester.distance() < d0))
                  marker = mesh.faceMarkers[f];
                if (tester.decided())
                  break;
              }
              break;
            }
            std::vector<P2> dc(mesh.vertices.size());
            std::vector<char> ok(mesh.vertices.size());
            for (size_t i = 0; i < dc.size(); ++i)
              ok[i] = toDc(mesh.vertices[i], dc[i]);
            int face = 0;
            auto faceOut = [&](const std::vector<OdInt32>& loop) {
              poly.clear();
              for (OdInt32 v : loop)
                if (ok[v])
                  poly.push_back(dc[v]);
              const bool was = tester.hit();
              const double d0 = tester.distance();
              tester.area(poly.data(), int(poly.size()));
              if (!mesh.faceMarkers.isEmpty() && face < int(mesh.faceMarkers.size()) && tester.hit() &&
                  (!was || tester.distance() < d0))
                marker = mesh.faceMarkers[face];
              ++face;
            };
            if (mesh.isMesh())
            {
              for (OdInt32 row = 0; row + 1 < mesh.rows; ++row)
                for (OdInt32 col = 0; col + 1 < mesh.columns; ++col)
                  faceOut({row * mesh.columns + col, row * mesh.columns + col + 1, (row + 1) * mesh.columns + col + 1,
                           (row + 1) * mesh.columns + col});
            }
            else
            {
              const OdInt32Array& fl = mesh.faceList;
              for (unsigned i = 0; i < fl.size();)
              {
                const OdInt32 count = std::abs(fl[i]);
                if (fl[i] > 0)
                  faceOut(std::vector<OdInt32>(fl.getPtr() + i + 1, fl.getPtr() + i + 1 + count));
                i += count + 1;
              }
            }
            break;
          }
          case OdGiRecord::kText:
          case OdGiRecord::kImage:
          case OdGiRecord::kPolygon:
          case OdGiRecord::kCircle:
          case OdGiRecord::kCircularArc:
          case OdGiRecord::kEllipArc:
          case OdGiRecord::kNurbs:
          case OdGiRecord::kPolyline:
          case OdGiRecord::kShape:
          {
            const bool filledArea = isFilledArea(r);
            // A long polyline is tested only on the segments near the pick.
            const OdGsFaceIndex* pSegments =
                r.kind == OdGiRecord::kPolyline && !filledArea && !wholly && pickBox.isValidExtents() &&
                        !r.deviceCoords
                    ? pModel->segmentIndex(pNode, OdUInt32(ri), r.points)
                    : nullptr;
            if (pSegments)
            {
              pSegments->query(pickBox.minPoint().x, pickBox.minPoint().y, pickBox.maxPoint().x,
                               pickBox.maxPoint().y, nearFaces);
              for (OdUInt32 i : nearFaces)
              {
                P2 a, b;
                if (!toDc(r.points[i], a) || !toDc(r.points[i + 1], b))
                  continue;
                const bool was = tester.hit();
                const double d0 = tester.distance();
                tester.segment(a, b);
                if (r.baseSubEntMarker >= 0 && tester.hit() && (!was || tester.distance() < d0))
                  marker = r.baseSubEntMarker + OdGsMarker(i);
              }
              break;
            }
            poly.clear();
            for (const OdGePoint3d& p : r.points)
            {
              P2 q;
              if (toDc(p, q))
                poly.push_back(q);
            }
            if (poly.empty())
              break;
            if (filledArea)
              tester.area(poly.data(), int(poly.size()));
            else if (poly.size() == 1)
              tester.point(poly[0]);
            else
            {
              bool allSame = true;
              for (const P2& q : poly)
                allSame = allSame && q.x == poly[0].x && q.y == poly[0].y;
              if (allSame)
                tester.point(poly[0]);
              else
              {
                for (size_t i = 0; i + 1 < poly.size(); ++i)
                {
                  const bool was = tester.hit();
                  const double d0 = tester.distance();
                  tester.segment(poly[i], poly[i + 1]);
                  if (r.baseSubEntMarker >= 0 && tester.hit() && (!was || tester.distance() < d0))
                    marker = r.baseSubEntMarker + OdGsMarker(i);
                }
                if (r.kind == OdGiRecord::kPolygon)
                  tester.segment(poly.back(), poly.front());
              }
            }
            break;
          }
          }
        }
        if (!wholly && tester.hit() && (!wasHit || tester.distance() < before) && tester.distance() < best)
        {
          best = tester.distance();
          hitRecord = int(ri);
          hitMarker = marker;
        }
      }
      if (!tester.hit())
        continue;
      if (hitRecord < 0)
      {
        hitRecord = 0;
        hitMarker = records[0].marker;
      }
      // The chain from the top-level drawable to the drawable of the hit record.
      Hit hit;
      hit.order = (modelOrder << 48) + pNode->sequence();
      hit.distance = tester.distance();
      std::vector<OdInt32> chain;
      for (OdInt32 d = records[hitRecord].drawableIndex; d >= 0; d = rec.drawables()[d].parent)
        chain.push_back(d);
      if (chain.empty())
        chain.push_back(-1);
      std::reverse(chain.begin(), chain.end());
      for (size_t k = 0; k < chain.size(); ++k)
      {
        const OdInt32 d = chain[k];
        OdDbStub* id = d >= 0 && size_t(d) < pNode->drawableIds().size() ? pNode->drawableIds()[d] : pNode->id();
        const OdGiDrawable* pDrawable = nullptr;
        // A transient drawable goes to the reactor only where the model holds
        // it (the top one): a nested one may be gone since it was recorded.
        if (!id && k == 0)
          pDrawable = pNode->underlyingDrawable();
        hit.ids.push_back(id);
        hit.drawables.push_back(pDrawable);
        hit.markers.push_back(k + 1 < chain.size() ? rec.drawables()[chain[k + 1]].markerInParent : hitMarker);
        hit.transforms.push_back(d >= 0 ? rec.drawables()[d].modelToWorld : OdGeMatrix3d::kIdentity);
      }
      hits.push_back(std::move(hit));
    }
  }

  if (mode == kPoint)
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
      return a.distance < b.distance || (a.distance == b.distance && a.order < b.order);
    });
  else
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.order < b.order; });

  for (const Hit& hit : hits)
  {
    std::vector<PathNode> nodes(hit.ids.size());
    std::vector<OdGiDrawableDesc> descs(hit.ids.size());
    for (size_t k = 0; k < nodes.size(); ++k)
    {
      nodes[k].m_pParent = k ? &nodes[k - 1] : nullptr;
      nodes[k].m_id = hit.ids[k];
      nodes[k].m_pDrawable = hit.drawables[k];
      nodes[k].m_marker = hit.markers[k];
      nodes[k].m_modelToWorld = hit.transforms[k];
      descs[k].pParent = k ? &descs[k - 1] : nullptr;
      descs[k].persistId = hit.ids[k];
      descs[k].pTransientDrawable = hit.drawables[k];
      descs[k].markerToReplace = hit.markers[k];
    }
    OdStaticRxObject<HitViewport> hitViewport(this, nodes.back().m_modelToWorld);
    const OdUInt32 answer = pReactor->selected(nodes.back(), hitViewport);
    if (answer == OdGsSelectionReactor::kNotImplemented)
    {
      if (!pReactor->selected(descs.back()))
        break;
    }
    else if (answer == OdGsSelectionReactor::kBreak)
      break;
  }
}
