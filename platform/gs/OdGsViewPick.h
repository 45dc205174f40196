#pragma once

// Shapes and clip regions of a pick in device coordinates, shared by the view's
// selection and its clip boundary geometry.

#include "OdGiRecorder.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace OdGsPick
{
struct P2
{
  double x = 0.0, y = 0.0;
};

inline double cross(const P2& o, const P2& a, const P2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

inline bool onSegment(const P2& a, const P2& b, const P2& p)
{
  return std::min(a.x, b.x) - 1e-9 <= p.x && p.x <= std::max(a.x, b.x) + 1e-9 && std::min(a.y, b.y) - 1e-9 <= p.y &&
         p.y <= std::max(a.y, b.y) + 1e-9;
}

// Closed segments meet (touching counts).
inline bool segmentsMeet(const P2& a, const P2& b, const P2& c, const P2& d)
{
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return true;
  const double eps = 1e-9;
  return (std::fabs(d1) < eps && onSegment(c, d, a)) || (std::fabs(d2) < eps && onSegment(c, d, b)) ||
         (std::fabs(d3) < eps && onSegment(a, b, c)) || (std::fabs(d4) < eps && onSegment(a, b, d));
}

// Segments cross through each other's interior.
inline bool segmentsCrossProperly(const P2& a, const P2& b, const P2& c, const P2& d)
{
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

inline bool pointInPolygon(const P2* poly, int n, const P2& p)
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

inline double distanceToSegment(const P2& a, const P2& b, const P2& p)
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

const double kInf = std::numeric_limits<double>::infinity();

// n.p + d >= 0 inside, n of unit length (world space).
struct HalfSpace
{
  OdGeVector3d n;
  double d = 0.0;
  double at(const OdGePoint3d& p) const { return n.x * p.x + n.y * p.y + n.z * p.z + d; }
};

// Convex parts of a polygon, each counter-clockwise.
std::vector<std::vector<P2>> convexParts(const std::vector<P2>& input);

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
void cutPolygon(const std::vector<OdGePoint3d>& in, const HalfSpace& h, std::vector<OdGePoint3d>& out);
// A planar loop as convex pieces: projected on its main plane and cut there.
std::vector<std::vector<OdGePoint3d>> convexPieces(const OdGePoint3d* pts, int n);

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

bool isFilledArea(const OdGiRecord& r);

// Calls faceOut(indices, count) with the vertex indices of each face of a
// recorded mesh (a quad a cell) or shell (the outline of a face), in face order.
template <class FaceOut>
void forEachMeshFace(const OdGiRecordedMesh& mesh, FaceOut faceOut)
{
  if (mesh.isMesh())
  {
    for (OdInt32 row = 0; row + 1 < mesh.rows; ++row)
      for (OdInt32 col = 0; col + 1 < mesh.columns; ++col)
      {
        const OdInt32 quad[4] = {row * mesh.columns + col, row * mesh.columns + col + 1,
                                 (row + 1) * mesh.columns + col + 1, (row + 1) * mesh.columns + col};
        faceOut(quad, 4);
      }
    return;
  }
  const OdInt32Array& fl = mesh.faceList;
  for (unsigned i = 0; i < fl.size();)
  {
    const OdInt32 count = std::abs(fl[i]);
    if (fl[i] > 0 && i + 1 + count <= fl.size())
      faceOut(fl.getPtr() + i + 1, int(count));
    i += count + 1;
  }
}

// Runs test (which feeds face number face of mesh to tester); marker follows
// the face's marker where the face is hit nearer than anything before it.
template <class Test>
void testMeshFace(const HitTester& tester, const OdGiRecordedMesh& mesh, size_t face, OdGsMarker& marker, Test test)
{
  const bool was = tester.hit();
  const double d0 = tester.distance();
  test();
  if (!mesh.faceMarkers.isEmpty() && face < mesh.faceMarkers.size() && tester.hit() &&
      (!was || tester.distance() < d0))
    marker = mesh.faceMarkers[face];
}


// A record under clip boundaries, in world coordinates through the feed;
// marker follows the nearest sub-entity hit, as for records without a clip.
void feedClipped(const OdGiRecord& r, ClippedFeed& feed, const HitTester& tester, OdGsMarker& marker);
}
