/*
 * Splits polygons into convex pieces, cuts convex polygons by half-spaces and passes recorded
 * geometry to a clipped hit test. The flat and the spatial splitter work alike: repeated points
 * go, a convex loop stays whole, and other loops are cut into triangles by ear clipping, with a
 * fallback where that fails. feedClipped sorts a record by kind into infinite lines, areas, points
 * or segments for the feed, and reads the tester around each segment to keep the marker of the
 * nearest hit. Nothing is kept here between calls.
 */
#include "OdGsViewPick.h"

#include <array>

namespace OdGsPick
{
namespace
{
// Longer concave loops are cut whole (ear clipping grows with the square).
const size_t kMaxEarClipping = 512;

// Twice the signed area, positive for a counter-clockwise loop with y up: the unit square (0, 0),
// (1, 0), (1, 1), (0, 1) gives 2. An empty loop gives 0, since the loop body is not entered.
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
  // A closed loop written as A B B C A comes out as A B C; the comparison is exact, so nearly
  // equal points both stay.
  while (out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y)
    out.pop_back();
  return out;
}

// Counter-clockwise and convex (collinear runs allowed).
bool isConvexCcw(const std::vector<P2>& poly)
{
  const size_t n = poly.size();
  // The tolerance is taken relative to the loop's area because cross products grow with the area
  // too; a small and a large copy of a loop then get the same answer.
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
  // Only the index list is turned round, so the triangles name positions in the caller's poly
  // whichever way it winds.
  if (area2(poly) < 0.0)
    std::reverse(v.begin(), v.end());
  const double scale = std::fabs(area2(poly));
  // Strict on all three sides: a vertex that merely touches the border of a candidate ear does not
  // block it.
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
      // A reflex corner cannot be an ear, as its triangle lies outside the polygon.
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
    // A pass has to take out one vertex; when none can go the loop crosses itself or is too
    // degenerate. tris may hold some triangles by then, so it is only good for use when the result
    // is true.
    if (!cut || ++guard > 4 * poly.size())
      return false;
  }
  if (v.size() == 3 && cross(poly[v[0]], poly[v[1]], poly[v[2]]) > 0.0)
    tris.push_back({v[0], v[1], v[2]});
  return true;
}

}

// Convex parts of a polygon, each counter-clockwise.
std::vector<std::vector<P2>> convexParts(const std::vector<P2>& input)
{
  std::vector<P2> poly = withoutRepeats(input);
  std::vector<std::vector<P2>> parts;
  // Fewer than three distinct points, or no area at all, give no parts.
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
  // The length is tested first, so that a long loop never starts the costly cutting and goes
  // straight to the fan.
  if (poly.size() <= kMaxEarClipping && triangulate(poly, tris))
  {
    for (const auto& t : tris)
      parts.push_back({poly[t[0]], poly[t[1]], poly[t[2]]});
    return parts;
  }
  // Crossing itself: a fan, which holds for star-shaped loops.
  for (size_t i = 1; i + 1 < poly.size(); ++i)
  {
    // Fan triangles may come out either way round; clockwise ones are turned and those without
    // area dropped, so that each part is counter-clockwise as promised.
    std::vector<P2> t{poly[0], poly[i], poly[i + 1]};
    if (area2(t) < 0.0)
      std::swap(t[1], t[2]);
    if (area2(t) > 0.0)
      parts.push_back(t);
  }
  return parts;
}

// A convex polygon cut by a half-space (Sutherland-Hodgman).
void cutPolygon(const std::vector<OdGePoint3d>& in, const HalfSpace& h, std::vector<OdGePoint3d>& out)
{
  // Cleared before in is read, so in and out must be two different vectors.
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
      // The signs differ here, so the divisor is not zero. With fp = 3 and fq = -1, t is 0.75,
      // three quarters of the way from p to q.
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
    // One or two distinct points are still something to hit, so they come back as a single piece;
    // an empty loop gives none.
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
  // The axis with the largest normal component is dropped, which keeps the projected area as large
  // as possible; z wins a tie, then y.
  const int drop = az >= ax && az >= ay ? 2 : (ay >= ax ? 1 : 0);
  std::vector<P2> flat(loop.size());
  for (size_t i = 0; i < loop.size(); ++i)
  {
    const OdGePoint3d& p = loop[i];
    // The remaining axes are taken in cyclic order, so the winding of flat agrees with the sign of
    // the dropped component of the normal.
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
  // triangulate gets flat and not ccw, because its indices must also be valid for loop, which
  // still has the original order.
  if (isConvexCcw(ccw) || loop.size() > kMaxEarClipping || !triangulate(flat, tris))
  {
    pieces.push_back(loop);
    return pieces;
  }
  for (const auto& t : tris)
    pieces.push_back({loop[t[0]], loop[t[1]], loop[t[2]]});
  return pieces;
}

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
    size_t face = 0;
    forEachMeshFace(mesh, [&](const OdInt32* pIdx, int count) {
      loop.clear();
      // Indices outside the vertex array are skipped, leaving the face with the corners that
      // remain.
      for (int k = 0; k < count; ++k)
        if (pIdx[k] >= 0 && pIdx[k] < nv)
          loop.push_back(mesh.vertices[pIdx[k]]);
      // The number goes up for each face visited, so it follows the order of the mesh's face list.
      testMeshFace(tester, mesh, face++, marker, [&] { feed.area(loop.data(), int(loop.size())); });
    });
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
  // Coinciding points, or a single one, have no segment with a length to test, so they are fed as
  // one point.
  if (allSame)
  {
    feed.point(pts[0]);
    return;
  }
  for (unsigned i = 0; i + 1 < pts.size(); ++i)
  {
    // The tester's state before the segment is kept to tell whether this segment made the first
    // hit or a nearer one. Only then does the marker move: with a base of 5, a hit on the third
    // segment gives 7.
    const bool was = tester.hit();
    const double d0 = tester.distance();
    feed.segment(pts[i], pts[i + 1]);
    if (r.baseSubEntMarker >= 0 && tester.hit() && (!was || tester.distance() < d0))
      marker = r.baseSubEntMarker + OdGsMarker(i);
  }
  // Filled polygons have left above as areas; an outline still needs the edge from its last point
  // back to its first.
  if (r.kind == OdGiRecord::kPolygon)
    feed.segment(pts.last(), pts.first());
}

}
