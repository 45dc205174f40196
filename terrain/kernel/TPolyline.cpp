/*
 * Stores terrain lines as linked vertices and does mostly plan (x, y) geometry on them,
 * interpolating or carrying heights along. A closed line does not repeat its first vertex: each
 * walk that needs the closing segment adds last-to-first itself. Stations are plan distances
 * stored on the vertices, and edits to the geometry leave them as they were until they are
 * assigned again. Constraint edges are copied out of the lines, then clipped against an offset
 * polygon with the help of a banded point-in-ring index, and thinned where they cross. Edges
 * dropped on the way are switched inactive, not erased, so positions in the edge vector stay
 * valid.
 */
#include "TPolyline.h"

#include "OdDbFiler.h"
#include "OdError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Plan distance: z is ignored, so points above one another are at distance 0. Stations, offsets
// and crossings are all measured this way.
double dist2d(const OdGePoint3d& p, const OdGePoint3d& q)
{
  return std::hypot(q.x - p.x, q.y - p.y);
}

// Squared, which is enough for comparing distances and saves the root. Callers with a limit must
// square it too, as removeShortSegments does.
double sqDist(const OdGePoint3d& p, const OdGePoint3d& q, bool flat)
{
  const double dx = q.x - p.x, dy = q.y - p.y, dz = flat ? 0.0 : q.z - p.z;
  return dx * dx + dy * dy + dz * dz;
}

// Compares axis by axis, height included, so two points at the same x, y but with different z are
// not equal. The limit itself is excluded, and a NaN coordinate never equals anything.
bool equalPoints(const OdGePoint3d& p, const OdGePoint3d& q, double t = 1e-5)
{
  return std::fabs(p.x - q.x) < t && std::fabs(p.y - q.y) < t && std::fabs(p.z - q.z) < t;
}

TBox2d segmentBox(const OdGePoint3d& p, const OdGePoint3d& q) { return TBox2d::ofSegment(p, q); }

// The tolerance is absolute, whatever the size of the values. NaN fails the test even against NaN,
// so isEqual answers false for a line holding one.
bool nearlyEqual(double a, double b) { return std::fabs(a - b) <= 1e-10; }

// Visits the segments, a closed line's closing one first, until visit answers
// true; true when it did.
template <class Visit>
bool anySegment(const TPolyline& line, Visit&& visit)
{
  // The closing segment needs two vertices, otherwise it would run from a vertex to itself. As it
  // comes first, callers that stop at the first hit prefer it over the other segments.
  if (line.isClosed() && line.vertexCount() > 1 && visit(line.lastVertex(), line.firstVertex()))
    return true;
  for (TVertex* v = line.firstVertex(); v && line.nextVertex(v); v = line.nextVertex(v))
    if (visit(v, line.nextVertex(v)))
      return true;
  return false;
}

} // namespace

// ---------------------------------------------------------------- TBox2d

void TBox2d::translate(double dx, double dy)
{
  minX += dx;
  maxX += dx;
  minY += dy;
  maxY += dy;
}

// ---------------------------------------------------------------- TVertex

int TVertex::compare(const CBVList2LinkObject* other, int key) const
{
  // Only key 0, the station, defines an order; any other key makes all vertices compare equal.
  // sortByStation passes this key.
  if (key != 0 || !other)
    return 0;
  const double s = static_cast<const TVertex*>(other)->m_d.station;
  return m_d.station > s ? 1 : (m_d.station < s ? -1 : 0);
}

// Copies the data record but no list links, so the result belongs to no line until it is inserted.
TVertex* TVertex::clone() const
{
  TVertex* v = new TVertex;
  v->m_d = m_d;
  return v;
}

// ---------------------------------------------------------------- TPolyline

TVertex* TPolyline::nextWrapped(const TVertex* v, int* counter) const
{
  // The counter limits how often a closed line may wrap, which ends a loop that would otherwise
  // circle forever. Starting at the first of three vertices with a counter of 1, the calls give
  // the second, the third, the first again, then null. Without a counter a closed line never ends
  // the walk. An open line ends at its last vertex and leaves the counter alone.
  if (!v || (counter && *counter <= 0 && isClosed()))
    return nullptr;
  TVertex* n = nextVertex(v);
  if (n || !isClosed())
    return n;
  if (counter) {
    if (*counter <= 0)
      return nullptr;
    --*counter;
  }
  return firstVertex();
}

TVertex* TPolyline::previousWrapped(const TVertex* v, int* counter) const
{
  // Mirror of nextWrapped, except that a used-up counter ends the walk on an open line as well.
  if (!v || (counter && *counter <= 0))
    return nullptr;
  TVertex* p = previousVertex(v);
  if (p || !isClosed())
    return p;
  if (counter)
    --*counter;
  return lastVertex();
}

TVertex* TPolyline::appendPoint(const OdGePoint3d& p, bool fixed)
{
  return appendVertex(p, 0, 0.0, fixed);
}

TVertex* TPolyline::prependPoint(const OdGePoint3d& p, bool fixed)
{
  return prependVertex(p, 0, 0.0, fixed);
}

namespace {

TVertex* newVertex(const OdGePoint3d& p, T_SINT64 key, double z2, bool fixed)
{
  TVertex* v = new TVertex;
  v->setPoint(p);
  v->setKey(key);
  v->setZ2(z2);
  v->setFixed(fixed);
  return v;
}

} // namespace

TVertex* TPolyline::appendVertex(const OdGePoint3d& p, T_SINT64 key, double z2, bool fixed)
{
  TVertex* v = newVertex(p, key, z2, fixed);
  m_vertices.pushBack(v);
  return v;
}

TVertex* TPolyline::prependVertex(const OdGePoint3d& p, T_SINT64 key, double z2, bool fixed)
{
  TVertex* v = newVertex(p, key, z2, fixed);
  m_vertices.pushFront(v);
  return v;
}

TVertex* TPolyline::appendEmptyVertex()
{
  TVertex* v = new TVertex;
  m_vertices.pushBack(v);
  return v;
}

TVertex* TPolyline::insertEmptyVertexBefore(TVertex* before)
{
  TVertex* v = new TVertex;
  m_vertices.insertBefore(v, before);
  return v;
}

void TPolyline::copyFrom(const TPolyline& other)
{
  // Without this check clear() would empty the source before it is read.
  if (&other == this)
    return;
  clear();
  appendPointsOf(other, false);
  m_closed = other.m_closed;
  m_major = other.m_major;
  m_wall = other.m_wall;
}

// Gives a new heap object that is in no manager's list; the caller has to take care of it.
TPolyline* TPolyline::clone(const TPolyline& other)
{
  TPolyline* p = new TPolyline;
  p->copyFrom(other);
  return p;
}

void TPolyline::appendPointsOf(const TPolyline& other, bool reversed)
{
  // The source vertices are collected before anything is appended, so a line can be appended to
  // itself without the walk chasing its own new vertices.
  std::vector<const TVertex*> src;
  for (TVertex* v = other.firstVertex(); v; v = other.nextVertex(v))
    src.push_back(v);
  if (reversed)
    std::reverse(src.begin(), src.end());
  // Only point, key and z2 are carried over. The new vertices are not fixed, and station, value
  // and curve parameter are not taken from the source. copyFrom and clone inherit this.
  for (const TVertex* v : src)
    appendVertex(v->getPoint(), v->key(), v->z2(), false);
}

void TPolyline::appendNearest(const TPolyline& other)
{
  if (other.vertexCount() < 2 || vertexCount() == 0)
    return;
  const OdGePoint3d& e = lastVertex()->getPoint();
  const double toFirst = sqDist(e, other.firstVertex()->getPoint(), false);
  const double toLast = sqDist(e, other.lastVertex()->getPoint(), false);
  // Starts with whichever end of the other line is nearer in 3D to this line's last vertex. With 5
  // to its first and 2 to its last vertex, the other line is appended backwards. A tie keeps its
  // own direction.
  appendPointsOf(other, toFirst > toLast);
}

bool TPolyline::isEqual(const TPolyline& o) const
{
  if (m_closed != o.m_closed || m_major != o.m_major || m_wall != o.m_wall || vertexCount() != o.vertexCount())
    return false;
  // Vertices are compared pairwise from the start, so the same ring beginning at another vertex
  // counts as different. Keys and fixed flags must match exactly, the numbers within the tolerance
  // of nearlyEqual.
  for (TVertex *a = firstVertex(), *b = o.firstVertex(); a && b; a = nextVertex(a), b = o.nextVertex(b)) {
    if (!nearlyEqual(a->x(), b->x()) || !nearlyEqual(a->y(), b->y()) || !nearlyEqual(a->z(), b->z()) ||
        !nearlyEqual(a->z2(), b->z2()) || !nearlyEqual(a->curveParameter(), b->curveParameter()) ||
        !nearlyEqual(a->value(), b->value()) || !nearlyEqual(a->station(), b->station()) ||
        a->key() != b->key() || a->isFixed() != b->isFixed())
      return false;
  }
  return true;
}

void TPolyline::removeShortSegments(bool flat, double distance)
{
  TVertex* keep = firstVertex();
  if (!keep)
    return;
  // Distances are measured from the last kept vertex, not from the direct neighbour, so a chain of
  // tiny steps cannot vanish as a whole. With x = 0, 0.4, 0.8, 1.2 and distance 1, the vertices at
  // 0.4 and 0.8 go and 1.2 stays. The closing segment of a closed line is not looked at.
  OdGePoint3d ref = keep->getPoint();
  const double d2 = distance * distance;
  TVertex* v = nextVertex(keep);
  while (v) {
    // Fetched before v may be removed, because the walk could not go on from a removed vertex.
    TVertex* following = nextVertex(v);
    if (sqDist(ref, v->getPoint(), flat) < d2) {
      if (!v->isFixed()) {
        removeVertex(v);
      } else if (!keep->isFixed()) {
        // A fixed vertex too close to a free one wins: the earlier vertex is removed and the fixed
        // one becomes the new reference. If both are fixed, both stay and the reference remains
        // the earlier one.
        removeVertex(keep);
        keep = v;
        ref = v->getPoint();
      }
    } else {
      keep = v;
      ref = v->getPoint();
    }
    v = following;
  }
}

namespace {

// Walks the inner vertices (every vertex of a closed line) with their
// neighbours and removes each one that drop answers true for and that is not
// fixed.
template <class Drop>
void removeInnerVertices(TPolyline& line, Drop&& drop)
{
  TVertex* prev = line.isClosed() ? line.lastVertex() : line.firstVertex();
  TVertex* cur =
    line.isClosed() ? line.firstVertex() : (line.firstVertex() ? line.nextVertex(line.firstVertex()) : nullptr);
  TVertex* next = cur ? line.nextVertex(cur) : nullptr;
  while (cur && next && prev && prev != cur) {
    // After a removal prev stays, so the following vertex is judged against the last survivor and
    // not against a vertex that is gone. next was read beforehand and remains a valid place to
    // continue.
    if (drop(*prev, *cur, *next) && !cur->isFixed())
      line.removeVertex(cur);
    else
      prev = cur;
    cur = next;
    next = line.nextVertex(cur);
  }
}

} // namespace

void TPolyline::removeDetours(double percent, bool flat)
{
  const double p = percent / 100.0;
  removeInnerVertices(*this, [p, flat](const TVertex& prev, const TVertex& cur, const TVertex& next) {
    const double direct = std::sqrt(sqDist(prev.getPoint(), next.getPoint(), flat));
    const double via = std::sqrt(sqDist(prev.getPoint(), cur.getPoint(), flat)) +
                       std::sqrt(sqDist(cur.getPoint(), next.getPoint(), flat));
    // Drops a vertex when the way through it is more than percent longer than the direct way. With
    // 10 percent and neighbours at (0,0) and (10,0), the limit is 11: a vertex at (5,3) makes
    // 11.66 and goes, one at (5,1) makes 10.2 and stays.
    return via > direct * (1.0 + p);
  });
}

void TPolyline::removeLevelVertices(double tolerance)
{
  removeInnerVertices(*this, [tolerance](const TVertex& prev, const TVertex& cur, const TVertex& next) {
    // The height must be within tolerance of both neighbours. A vertex where a slope begins or
    // ends differs from one of them and is kept.
    return std::fabs(cur.z() - prev.z()) < tolerance && std::fabs(cur.z() - next.z()) < tolerance;
  });
}

bool TPolyline::offset(double distance)
{
  if (vertexCount() < 2)
    return false;
  // The parallels are built from a snapshot, because the loop overwrites the vertices. Reading
  // neighbours from the list would mix moved and unmoved points.
  const std::vector<OdGePoint3d> pts = points();
  const size_t n = pts.size();
  auto valid = [](const OdGePoint3d& p) { return !std::isnan(p.x) && !std::isnan(p.y); };
  TVertex* v = firstVertex();
  for (size_t i = 0; i < n; ++i, v = nextVertex(v)) {
    const OdGePoint3d& cur = pts[i];
    // NaN in x or y marks an invalid vertex. It is normalised to NaN in both, and its neighbours
    // treat it as missing, so the line is offset as if it ended there.
    if (!valid(cur)) {
      v->setXY(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
      continue;
    }
    const OdGePoint3d* prev = nullptr;
    const OdGePoint3d* next = nullptr;
    if (i > 0)
      prev = &pts[i - 1];
    else if (isClosed())
      prev = &pts[n - 1];
    if (i + 1 < n)
      next = &pts[i + 1];
    else if (isClosed())
      next = &pts[0];
    if (prev && !valid(*prev))
      prev = nullptr;
    if (next && !valid(*next))
      next = nullptr;
    // Right of the direction of travel: the left-hand parallel at -distance.
    TLine2d l1, l2, perp;
    const bool has1 = prev && l1.setParallelAtDistance(*prev, cur, -distance);
    const bool has2 = next && l2.setParallelAtDistance(cur, *next, -distance);
    OdGePoint3d out = cur;
    bool moved = false;
    // At a corner the moved vertex is where the two parallels meet. For (0,0), (10,0), (10,10) and
    // distance 3 they are y = -3 and x = 13, so the corner goes to (13,-3). A counter-clockwise
    // ring therefore grows with a positive distance and shrinks with a negative one.
    if (has1 && has2) {
      const double off = std::fabs(pointLineDistance(cur, *prev, *next));
      // On a nearly straight run the two parallels almost coincide and their intersection would be
      // unstable, so the perpendicular at the vertex is used instead. Neighbours at the same place
      // mean the line folds back on itself, which does not count as straight.
      const bool straight = !(off > 1e-4) && dist2d(*prev, *next) > 1e-10;
      if (!straight && l1.intersect(l2, out) == 0) {
        moved = true;
      } else if (perp.setPerpendicularThrough(*prev, cur, cur) && l2.intersect(perp, out) == 0) {
        moved = true;
      }
    } else if (has1) {
      // With a neighbour on one side only, the vertex moves square to that segment: the start
      // (0,0) of a line going to (10,0) ends at (0,-3) for distance 3.
      moved = perp.setPerpendicularThrough(*prev, cur, cur) && l1.intersect(perp, out) == 0;
    } else if (has2) {
      moved = perp.setPerpendicularThrough(*next, cur, cur) && l2.intersect(perp, out) == 0;
    }
    // A vertex for which no intersection was found keeps its place. Heights are never changed, as
    // only x and y are written.
    if (moved)
      v->setXY(out.x, out.y);
  }
  return true;
}

void TPolyline::raiseZ(double dz)
{
  for (TVertex* v = firstVertex(); v; v = nextVertex(v))
    v->addZ(dz);
}

void TPolyline::setZ(double z)
{
  for (TVertex* v = firstVertex(); v; v = nextVertex(v))
    v->setZ(z);
}

void TPolyline::swapHeights()
{
  for (TVertex* v = firstVertex(); v; v = nextVertex(v))
    v->swapZ();
}

void TPolyline::closeIfEndsMeet()
{
  TVertex* f = firstVertex();
  TVertex* l = lastVertex();
  if (f && l && equalPoints(f->getPoint(), l->getPoint())) {
    // The last vertex repeats the first and has to go, since the closed flag already implies the
    // segment back to the start. Leaving it would add a segment of zero length.
    removeVertex(l);
    setClosed(true);
  }
}

void TPolyline::boundingBox2d(TBox2d& box) const
{
  box.zero();
  bool first = true;
  for (TVertex* v = firstVertex(); v; v = nextVertex(v)) {
    // Invalid vertices are skipped, as a NaN would spoil the box. If no valid vertex remains, the
    // box stays as zero() left it.
    if (std::isnan(v->x()) || std::isnan(v->y()))
      continue;
    if (first) {
      // The first valid point replaces the zeroed box instead of extending it, otherwise the
      // origin would always be inside.
      box.minX = box.maxX = v->x();
      box.minY = box.maxY = v->y();
      first = false;
    } else {
      box.extend(v->getPoint());
    }
  }
}

double TPolyline::length() const
{
  double len = 0.0;
  // True 3D length, unlike the stations: a segment covering 3 in plan and rising 4 adds 5 here but
  // 3 to the stations.
  for (TVertex* v = firstVertex(); v && nextVertex(v); v = nextVertex(v))
    len += distance3d(v->getPoint(), nextVertex(v)->getPoint());
  if (isClosed() && vertexCount() > 1)
    len += distance3d(lastVertex()->getPoint(), firstVertex()->getPoint());
  return len;
}

double TPolyline::area() const
{
  if (!isClosed() || vertexCount() <= 2)
    return 0.0;
  double s = 0.0;
  const TVertex* prev = lastVertex();
  // Shoelace sum over the plan, starting with the closing segment. Its sign depends on the ring's
  // direction, so the absolute value is returned.
  for (TVertex* v = firstVertex(); v; prev = v, v = nextVertex(v))
    s += prev->x() * v->y() - prev->y() * v->x();
  return std::fabs(s) / 2.0;
}

OdGePoint3d TPolyline::centroid() const
{
  // Mean of the vertices, not the centre of the enclosed area: closely spaced vertices pull it
  // towards them. z stays 0, and an empty line gives the origin.
  OdGePoint3d c(0.0, 0.0, 0.0);
  const int n = vertexCount();
  if (n == 0)
    return c;
  for (TVertex* v = firstVertex(); v; v = nextVertex(v)) {
    c.x += v->x();
    c.y += v->y();
  }
  c.x /= n;
  c.y /= n;
  return c;
}

double TPolyline::maxDistanceFrom(const OdGePoint3d& p) const
{
  double m = 0.0;
  for (TVertex* v = firstVertex(); v; v = nextVertex(v))
    m = std::max(m, dist2d(p, v->getPoint()));
  return m;
}

double TPolyline::verticalArea(double z0) const
{
  double a = 0.0;
  auto add = [&](const OdGePoint3d& p, const OdGePoint3d& q) {
    // Trapezoid between the segment and the level z0, using absolute heights. Ends 2 and 4 above
    // z0 and 10 apart in plan give (2 + 4) * 10 / 2 = 30.
    a += (std::fabs(p.z - z0) + std::fabs(q.z - z0)) * dist2d(p, q) / 2.0;
  };
  for (TVertex* v = firstVertex(); v && nextVertex(v); v = nextVertex(v))
    add(v->getPoint(), nextVertex(v)->getPoint());
  if (isClosed() && vertexCount() > 1)
    add(lastVertex()->getPoint(), firstVertex()->getPoint());
  return a;
}

double TPolyline::firstStation() const
{
  return firstVertex() ? firstVertex()->station() : 0.0;
}

double TPolyline::lengthFromStations() const
{
  if (!lastVertex())
    return 0.0;
  // Relies on stations being assigned. It equals the plan length only when they start at 0, since
  // the first station is not subtracted.
  double s = lastVertex()->station();
  if (isClosed())
    s += dist2d(lastVertex()->getPoint(), firstVertex()->getPoint());
  return s;
}

bool TPolyline::containsPoint(const OdGePoint3d& p, const TBox2d* box) const
{
  if (!isClosed() || vertexCount() < 3)
    return false;
  // The box is optional and only saves work: a point outside it cannot be inside the ring. It must
  // be this line's own box.
  if (box && !box->contains(p, 0.0))
    return false;
  int crossings = 0;
  const TVertex* prev = lastVertex();
  for (TVertex* v = firstVertex(); v; prev = v, v = nextVertex(v)) {
    if (std::isnan(v->x()) || std::isnan(v->y()))
      return false;
    if (parityCrosses(p.x, p.y, prev->x(), prev->y(), v->x(), v->y()))
      ++crossings;
  }
  // Even-odd rule: an odd number of crossings means inside. For a ring that crosses itself, a
  // region enclosed twice therefore counts as outside.
  return (crossings & 1) != 0;
}

bool TPolyline::containsPolyline(const TPolyline& other) const
{
  if (vertexCount() <= 2 || other.vertexCount() <= 2)
    return true;
  TBox2d box;
  boundingBox2d(box);
  // Tests the vertices of the other line, not its segments. The box is computed once and handed to
  // each test so that far points are rejected cheaply.
  for (TVertex* v = other.firstVertex(); v; v = other.nextVertex(v))
    if (!containsPoint(v->getPoint(), &box))
      return false;
  return true;
}

void TPolyline::assignStations(double start)
{
  if (vertexCount() < 2)
    return;
  TVertex* prev = firstVertex();
  prev->setStation(start);
  // Each station builds on the one just written before it, so the order of the walk matters. The
  // closing segment gets no station of its own; lengthFromStations adds it.
  for (TVertex* v = nextVertex(prev); v; prev = v, v = nextVertex(v))
    v->setStation(prev->station() + dist2d(prev->getPoint(), v->getPoint()));
}

void TPolyline::stationsFrom(const TPolyline& other)
{
  for (TVertex* v = firstVertex(); v; v = nextVertex(v)) {
    OdGePoint3d r;
    double station = 0.0;
    if (other.closestPoint(v->getPoint(), 0.1, r, station))
      v->setStation(station);
  }
}

void TPolyline::sortByStation(bool descending)
{
  m_vertices.sort(descending, 0);
}

bool TPolyline::closestPoint(const OdGePoint3d& p, double reach, OdGePoint3d& result, double& station) const
{
  if (vertexCount() < 2)
    return false;
  station = 0.0;
  // Plan distance from the first vertex to the start of the current segment. The reported station
  // is built from it and so counts from 0, whatever station the first vertex holds.
  double running = 0.0;
  auto visit = [&](const TVertex* r, const TVertex* s) {
    TLine2d line;
    if (line.setThroughPoints(r->getPoint(), s->getPoint())) {
      const OdGePoint3d x = line.projectPoint(p);
      const double d = dist2d(x, p);
      // A segment counts only where the foot of the perpendicular lands on it, with 0.001 of slack
      // at the ends.
      if (segmentBox(r->getPoint(), s->getPoint()).contains(x, 0.001) && d < reach) {
        station = running + dist2d(r->getPoint(), x);
        result.x = x.x;
        result.y = x.y;
        const double ds = s->station() - r->station();
        // The height is interpolated through the stored stations, so these must have been assigned
        // from 0 to agree with the computed one. Between station 10 at height 100 and station 20
        // at height 110, a foot at 14 gets 104.
        result.z = std::fabs(ds) > 0.001 ? r->z() + (s->z() - r->z()) * (station - r->station()) / ds : r->z();
        // Each hit lowers the limit to its own distance, so a later segment must be strictly
        // closer to replace it, and the first of equal ones wins.
        reach = d;
      }
    }
    running += dist2d(r->getPoint(), s->getPoint());
  };
  for (TVertex* v = firstVertex(); v && nextVertex(v); v = nextVertex(v))
    visit(v, nextVertex(v));
  if (isClosed())
    visit(lastVertex(), firstVertex());
  return true;
}

bool TPolyline::pointAtStation(double station, OdGePoint3d& result) const
{
  TVertex* first = firstVertex();
  if (!first)
    return false;
  // Only the first vertex's stored station is read; the rest is accumulated from plan distances.
  // With a start of 100 and a first segment of 10, station 104 lies 0.4 of the way along it.
  double a = first->station();
  const TVertex* u = nullptr;
  auto step = [&](const TVertex* v) -> bool {
    const double b = u ? dist2d(u->getPoint(), v->getPoint()) : 0.0;
    const double c = a + b;
    // Near a vertex its exact point is returned, so rounding does not yield a point slightly
    // beside it. This also handles the first call, where there is no previous vertex yet.
    if (std::fabs(station - c) < 0.001) {
      result = v->getPoint();
      return true;
    }
    if (u && a <= station && station <= c) {
      const double t = station - a;
      result.z = b > 0.001 ? u->z() + (v->z() - u->z()) * t / b : u->z();
      const double f = b > 0.0 ? t / b : 0.0;
      result.x = u->x() + (v->x() - u->x()) * f;
      result.y = u->y() + (v->y() - u->y()) * f;
      return true;
    }
    a = c;
    u = v;
    return false;
  };
  for (TVertex* v = first; v; v = nextVertex(v))
    if (step(v))
      return true;
  // Going to the first vertex once more covers the closing segment, with a and u still standing at
  // the last vertex.
  if (isClosed() && vertexCount() > 1 && step(first))
    return true;
  return false;
}

bool TPolyline::heightAt(const OdGePoint3d& p, double& z) const
{
  z = 0.0;
  auto visit = [&](const TVertex* s, const TVertex* e) -> bool {
    const OdGePoint3d& sp = s->getPoint();
    const OdGePoint3d& ep = e->getPoint();
    if (dist2d(p, sp) < 1e-4) {
      z = sp.z;
      return true;
    }
    if (dist2d(p, ep) < 1e-4) {
      z = ep.z;
      return true;
    }
    // This is a box test and not a distance to the segment, so p is expected to lie on the line
    // already.
    if (segmentBox(sp, ep).contains(p, 0.001)) {
      const double ds = dist2d(sp, p), de = dist2d(ep, p), l = dist2d(sp, ep);
      if (ds < 0.001)
        z = sp.z;
      else if (de < 0.001)
        z = ep.z;
      else
        z = l > 0.001 ? sp.z + (ep.z - sp.z) * ds / l : sp.z;
      return true;
    }
    return false;
  };
  return anySegment(*this, visit);
}

T_SINT32 TPolyline::segmentIntersections(const OdGePoint3d& p, const OdGePoint3d& q,
                                         std::vector<OdGePoint3d>& out) const
{
  out.clear();
  TLine2d pq;
  if (!pq.setThroughPoints(p, q))
    return 0;
  const TBox2d pqBox = segmentBox(p, q);
  const double dpq = dist2d(p, q);
  // Every segment: the visit never stops the walk.
  anySegment(*this, [&](const TVertex* r, const TVertex* s) {
    TLine2d seg;
    if (!seg.setThroughPoints(r->getPoint(), s->getPoint()))
      return false;
    OdGePoint3d x;
    if (pq.intersect(seg, x) != 0)
      return false;
    // The lines are infinite, so the crossing must lie within both segments' boxes. The slack of
    // 0.001 keeps crossings right at an end, which is why one at a shared vertex can be reported
    // twice.
    if (!pqBox.contains(x, 0.001) || !segmentBox(r->getPoint(), s->getPoint()).contains(x, 0.001))
      return false;
    if (std::fabs(pq.evaluate(x, 3)) > 1e-5)
      return false;
    // The height comes from p to q, not from this line. With heights 10 and 20 over a plan length
    // of 10, a crossing 3 from p gets 13.
    x.z = dpq > 1e-4 ? p.z + dist2d(p, x) * (q.z - p.z) / dpq : p.z;
    out.push_back(x);
    return false;
  });
  if (out.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    throw std::overflow_error("result > std::numeric_limits<int>::max()");
  return static_cast<T_SINT32>(out.size());
}

bool TPolyline::projectOntoSegments(OdGePoint3d& p) const
{
  auto visit = [&](const TVertex* r, const TVertex* s) -> bool {
    TLine2d line;
    if (!line.setThroughPoints(r->getPoint(), s->getPoint()))
      return false;
    // Takes the first segment in walking order that has the foot of the perpendicular on it, with
    // no limit on the distance. p keeps its z and is untouched when the answer is false.
    const OdGePoint3d x = line.projectPoint(p);
    if (!segmentBox(r->getPoint(), s->getPoint()).contains(x, 0.001))
      return false;
    p.x = x.x;
    p.y = x.y;
    return true;
  };
  return anySegment(*this, visit);
}

void TPolyline::snapOnto(const TPolyline& other)
{
  for (TVertex* v = firstVertex(); v; v = nextVertex(v)) {
    // Works on a copy, so a vertex with no foot on the other line stays where it is.
    OdGePoint3d p = v->getPoint();
    if (other.projectOntoSegments(p))
      v->setXY(p.x, p.y);
  }
}

bool TPolyline::nearestPoint(const OdGePoint3d& p, const std::vector<OdGePoint3d>& points, OdGePoint3d& result)
{
  if (points.empty())
    return false;
  double best = std::numeric_limits<double>::infinity();
  for (const OdGePoint3d& q : points) {
    const double d = sqDist(p, q, false);
    // Compares in 3D; of several equally near points the earliest in the vector is returned.
    if (d < best) {
      best = d;
      result = q;
    }
  }
  return true;
}

void TPolyline::sortByDistance(const OdGePoint3d& p, std::vector<OdGePoint3d>& points, bool flat)
{
  // Equally distant points keep their order because the sort is stable. The coordinates must not
  // be NaN, as the comparison would then be no valid ordering.
  std::stable_sort(points.begin(), points.end(), [&](const OdGePoint3d& a, const OdGePoint3d& b) {
    return sqDist(p, a, flat) < sqDist(p, b, flat);
  });
}

bool TPolyline::joinMessyEdge(const TMessyEdge& e)
{
  TVertex* f = firstVertex();
  TVertex* l = lastVertex();
  if (!f)
    return false;
  // The edge is matched by key and its far end is added: if the last key is 8, an edge with keys 8
  // and 12 appends the point of 12. The last vertex is tried before the first. An edge that
  // completes a ring adds the start point a second time, which closeIfEndsMeet can then turn into
  // a closed line.
  if (l->key() == e.keyB()) {
    appendVertex(e.pointA(), e.keyA(), 0.0);
  } else if (l->key() == e.keyA()) {
    appendVertex(e.pointB(), e.keyB(), 0.0);
  } else if (f->key() == e.keyA()) {
    prependVertex(e.pointB(), e.keyB(), 0.0);
  } else if (f->key() == e.keyB()) {
    prependVertex(e.pointA(), e.keyA(), 0.0);
  } else {
    return false;
  }
  return true;
}

bool TPolyline::joinEdgeByPoints(const TMessyEdge& e)
{
  TVertex* f = firstVertex();
  TVertex* l = lastVertex();
  if (!f)
    return false;
  // Same as joinMessyEdge but matched by coordinates, height included, within 1e-5 per axis. Here
  // the first vertex is tried before the last for each end of the edge.
  if (equalPoints(f->getPoint(), e.pointA()))
    prependVertex(e.pointB(), e.keyB(), 0.0);
  else if (equalPoints(l->getPoint(), e.pointA()))
    appendVertex(e.pointB(), e.keyB(), 0.0);
  else if (equalPoints(f->getPoint(), e.pointB()))
    prependVertex(e.pointA(), e.keyA(), 0.0);
  else if (equalPoints(l->getPoint(), e.pointB()))
    appendVertex(e.pointA(), e.keyA(), 0.0);
  else
    return false;
  return true;
}

std::vector<OdGePoint3d> TPolyline::points() const
{
  std::vector<OdGePoint3d> pts;
  pts.reserve(static_cast<size_t>(vertexCount()));
  for (TVertex* v = firstVertex(); v; v = nextVertex(v))
    pts.push_back(v->getPoint());
  return pts;
}

bool TPolyline::dwgOutFields(OdDbDwgFiler* filer) const
{
  // Format version, followed by fields in the exact order dwgInFields reads them. A changed layout
  // needs a higher number here and a matching branch there. The fixed flag is not written, so
  // vertices come back unfixed.
  filer->wrInt32(1);
  filer->wrBool(isClosed());
  filer->wrBool(isMajor());
  filer->wrBool(wallFlag());
  filer->wrInt32(vertexCount());
  for (TVertex* v = firstVertex(); v; v = nextVertex(v)) {
    filer->wrDouble(v->x());
    filer->wrDouble(v->y());
    filer->wrDouble(v->z());
    filer->wrInt64(v->key());
    filer->wrDouble(v->z2());
    filer->wrDouble(v->curveParameter());
    filer->wrDouble(v->value());
    filer->wrDouble(v->station());
  }
  return true;
}

bool TPolyline::dwgInFields(OdDbDwgFiler* filer)
{
  // The line is reset before reading, so a failed read leaves it empty and open and not with its
  // old contents.
  clear();
  setClosed(false);
  setMajor(false);
  setWallFlag(false);
  try {
    const OdInt32 version = filer->rdInt32();
    if (filer->filerStatus() != eOk)
      return false;
    // A newer version is refused, since its fields could not be told apart. The count is checked
    // likewise, as a negative one would pass for an empty line.
    if (version > 1) {
      filer->setError(eInvalidFileVersion, OdString("Unknown terrain polyline version"));
      return false;
    }
    const bool closed = filer->rdBool();
    const bool major = filer->rdBool();
    const bool wall = filer->rdBool();
    const OdInt32 n = filer->rdInt32();
    if (filer->filerStatus() != eOk)
      return false;
    if (n < 0) {
      filer->setError(eInvalidInput, OdString("Negative terrain polyline vertex count"));
      return false;
    }
    // The vertices grow only with what the stream really holds.
    for (OdInt32 i = 0; i < n; ++i) {
      OdGePoint3d p;
      p.x = filer->rdDouble();
      p.y = filer->rdDouble();
      p.z = filer->rdDouble();
      const T_SINT64 key = filer->rdInt64();
      const double z2 = filer->rdDouble();
      const double param = filer->rdDouble();
      const double value = filer->rdDouble();
      const double station = filer->rdDouble();
      // The status is checked before the vertex is added, so values from a failed read never enter
      // the list. The vertices read so far are dropped too.
      if (filer->filerStatus() != eOk) {
        clear();
        return false;
      }
      TVertex* v = appendVertex(p, key, z2, false);
      v->setCurveParameter(param);
      v->setValue(value);
      v->setStation(station);
    }
    // The flags are set only once all vertices have arrived, so a failed read cannot leave an
    // empty line marked as closed.
    setClosed(closed);
    setMajor(major);
    setWallFlag(wall);
    return true;
  } catch (const OdError& e) {
    clear();
    // An error already on the filer is kept, as it is the earlier cause; otherwise the exception's
    // code is passed on. OdError does not leave this method.
    if (filer->filerStatus() == eOk)
      filer->setError(e.code(), e.description());
    return false;
  }
}

// ---------------------------------------------------------------- TPolylineManager

TPolyline* TPolylineManager::addNew()
{
  TPolyline* p = new TPolyline;
  m_list.pushBack(p);
  return p;
}

void TPolylineManager::bounds(OdGePoint3d& mn, OdGePoint3d& mx) const
{
  // Spans all polylines: the first vertex found anywhere starts the box, so the incoming values of
  // mn and mx do not matter.
  bool any = false;
  for (TPolyline* p = first(); p; p = next(p)) {
    for (TVertex* v = p->firstVertex(); v; v = p->nextVertex(v)) {
      const OdGePoint3d& q = v->getPoint();
      if (!any) {
        mn = mx = q;
        any = true;
      } else {
        mn.set(std::min(mn.x, q.x), std::min(mn.y, q.y), std::min(mn.z, q.z));
        mx.set(std::max(mx.x, q.x), std::max(mx.y, q.y), std::max(mx.z, q.z));
      }
    }
  }
  if (!any) {
    // Without any vertex the caller gets a unit box, which has a size other than zero.
    mn.set(0.0, 0.0, 0.0);
    mx.set(1.0, 1.0, 1.0);
  }
}

// ---------------------------------------------------------------- TRingIndex

TRingIndex::TRingIndex(const TPolyline& ring)
{
  // An open line, a ring of fewer than three vertices or one with a NaN coordinate returns before
  // the index is marked valid, and contains then answers false. The coordinates are copied, so
  // later changes to the ring do not reach the index.
  if (!ring.isClosed() || ring.vertexCount() < 3)
    return;
  for (TVertex* v = ring.firstVertex(); v; v = ring.nextVertex(v)) {
    if (std::isnan(v->x()) || std::isnan(v->y()))
      return;
    m_xy.push_back(v->x());
    m_xy.push_back(v->y());
  }
  ring.boundingBox2d(m_box);
  const int n = static_cast<int>(m_xy.size() / 2);
  // About one band per edge, at least 1 and at most 65536, which keeps the edges per band few for
  // ordinary rings.
  m_bands = std::max(1, std::min(n, 1 << 16));
  m_y0 = m_box.minY;
  const double h = m_box.maxY - m_box.minY;
  // A ring without height would give 0 and a division by zero in band; 1.0 then puts everything
  // into band 0.
  m_bandHeight = h > 0.0 ? h / m_bands : 1.0;
  auto band = [&](double y) {
    const double b = std::floor((y - m_y0) / m_bandHeight);
    // Clamped because the topmost y falls one band too far: with y from 0 to 10 and 4 bands of
    // 2.5, y = 10 gives 4 and must become 3.
    return static_cast<int>(std::max(0.0, std::min(static_cast<double>(m_bands - 1), b)));
  };
  std::vector<int> counts(static_cast<size_t>(m_bands) + 1, 0);
  // Two passes store all bands in one flat array: the first counts edges per band, the second
  // places them. For a square with 4 bands, the two upright edges lie in all bands and the level
  // ones in the lowest and the highest. The counts are 3, 2, 2, 3 and the starts 0, 3, 5, 7, 10.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      const double y0 = m_xy[2 * i + 1], y1 = m_xy[2 * j + 1];
      const int b0 = band(std::min(y0, y1)), b1 = band(std::max(y0, y1));
      for (int b = b0; b <= b1; ++b) {
        // Counted one slot further on, so that the running sum turns the counts into start
        // positions in place.
        if (pass == 0)
          ++counts[static_cast<size_t>(b) + 1];
        else
          m_bandEdges[static_cast<size_t>(counts[static_cast<size_t>(b)]++)] = i;
      }
    }
    if (pass == 0) {
      for (int b = 0; b < m_bands; ++b)
        counts[static_cast<size_t>(b) + 1] += counts[static_cast<size_t>(b)];
      // Saved before the second pass, which uses counts as write positions and moves them on.
      m_bandStart = counts;
      m_bandEdges.resize(static_cast<size_t>(counts[static_cast<size_t>(m_bands)]));
    }
  }
  m_valid = true;
}

bool TRingIndex::contains(double x, double y) const
{
  if (!m_valid)
    return false;
  // Written as a positive test so that a NaN coordinate fails it and counts as outside.
  if (!(m_box.minX <= x && x <= m_box.maxX && m_box.minY <= y && y <= m_box.maxY))
    return false;
  const int n = static_cast<int>(m_xy.size() / 2);
  // Must stay the same formula as in the constructor. Each edge was entered in every band its y
  // range touches, so the one band of y holds all edges that can cross at that height.
  const double bf = std::floor((y - m_y0) / m_bandHeight);
  const int b = static_cast<int>(std::max(0.0, std::min(static_cast<double>(m_bands - 1), bf)));
  int crossings = 0;
  for (int k = m_bandStart[static_cast<size_t>(b)]; k < m_bandStart[static_cast<size_t>(b) + 1]; ++k) {
    const int i = m_bandEdges[static_cast<size_t>(k)];
    const int j = (i + 1) % n;
    if (parityCrosses(x, y, m_xy[2 * i], m_xy[2 * i + 1], m_xy[2 * j], m_xy[2 * j + 1]))
      ++crossings;
  }
  return (crossings & 1) != 0;
}

// ---------------------------------------------------------------- TConstraintEdgeManager

T_SINT32 TConstraintEdgeManager::count() const
{
  // Counts inactive edges as well, since they stay in the vector.
  if (m_edges.size() > static_cast<size_t>(std::numeric_limits<T_SINT32>::max()))
    throw std::overflow_error("result > std::numeric_limits<T_SINT32>::max()");
  return static_cast<T_SINT32>(m_edges.size());
}

bool TConstraintEdgeManager::addEdge(const OdGePoint3d& a, const OdGePoint3d& b, bool exempt, bool carried)
{
  TConstraintEdge e;
  e.exempt = exempt ? 1 : 0;
  e.active = 1;
  e.carried = carried ? 1 : 0;
  e.a = a;
  e.b = b;
  m_edges.push_back(e);
  return true;
}

void TConstraintEdgeManager::addPolyline(const TPolyline& polyline, bool exempt, bool carried)
{
  // A closed line of k vertices gives k edges, an open one k - 1. The closing edge comes first,
  // and the order matters because removeCrossing favours earlier edges.
  if (polyline.isClosed() && polyline.vertexCount() > 1)
    addEdge(polyline.lastVertex()->getPoint(), polyline.firstVertex()->getPoint(), exempt, carried);
  for (TVertex* v = polyline.firstVertex(); v && polyline.nextVertex(v); v = polyline.nextVertex(v))
    addEdge(v->getPoint(), polyline.nextVertex(v)->getPoint(), exempt, carried);
}

void TConstraintEdgeManager::clipByPolygon(const TPolyline& polygon, double distance)
{
  // The polygon is offset on a copy, so the caller's outline stays as it is. Crossings and inside
  // tests both use this copy and therefore agree.
  TPolyline copy;
  copy.copyFrom(polygon);
  copy.offset(distance);
  TBox2d box;
  copy.boundingBox2d(box);
  const double tol = std::fabs(distance) / 3.0;
  const TRingIndex inside(copy);
  const size_t n = m_edges.size();
  // New pieces wait here until the loop is done. Adding them to m_edges at once could move its
  // storage while e refers into it.
  std::vector<TConstraintEdge> added;
  std::vector<OdGePoint3d> xs;
  for (size_t i = 0; i < n; ++i) {
    TConstraintEdge& e = m_edges[i];
    if (!e.active || e.exempt)
      continue;
    const TBox2d eb = segmentBox(e.a, e.b);
    if (!eb.overlaps(box, tol) && !box.overlaps(eb, tol))
      continue;
    copy.segmentIntersections(e.a, e.b, xs);
    // A crossing at a polygon vertex is found on both of its segments: count it once.
    std::vector<OdGePoint3d> unique;
    // Each crossing flips between inside and outside further down, so a duplicate would flip twice
    // and keep the wrong parts.
    for (const OdGePoint3d& x : xs) {
      bool seen = false;
      for (const OdGePoint3d& u : unique)
        if (dist2d(u, x) < 0.001)
          seen = true;
      if (!seen)
        unique.push_back(x);
    }
    const bool aInside = inside.contains(e.a.x, e.a.y);
    if (unique.empty()) {
      if (aInside && inside.contains(e.b.x, e.b.y))
        e.active = 0;
    } else if (unique.size() == 1) {
      // When a lies inside, the outer part runs from the old b to the crossing, so the edge
      // changes direction: from 0 to 10 with a crossing at 4 it becomes 10 to 4.
      if (aInside)
        e.a = e.b;
      e.b = unique[0];
    } else {
      const OdGePoint3d a = e.a;
      // Sorted along the edge from a, since the crossings arrive in the polygon's order. The far
      // end is appended afterwards as the end of the last piece.
      std::stable_sort(unique.begin(), unique.end(), [&](const OdGePoint3d& p, const OdGePoint3d& q) {
        return dist2d(a, p) < dist2d(a, q);
      });
      unique.push_back(e.b);
      OdGePoint3d start = a;
      bool in = aInside;
      bool first = true;
      bool any = false;
      // Walks the pieces and keeps those outside. An edge from 0 to 10 with crossings at 3 and 6
      // and both ends outside gives 0 to 3, skips 3 to 6 and gives 6 to 10. The first kept piece
      // reuses e, the others become new edges.
      for (const OdGePoint3d& p : unique) {
        if (!in) {
          if (first) {
            e.a = start;
            e.b = p;
            first = false;
          } else {
            TConstraintEdge piece;
            // Exempt edges were skipped above, so a piece never comes from one.
            piece.exempt = 0;
            piece.active = 1;
            piece.carried = e.carried;
            piece.a = start;
            piece.b = p;
            added.push_back(piece);
          }
          any = true;
        }
        start = p;
        in = !in;
      }
      if (!any)
        e.active = 0;
    }
  }
  m_edges.insert(m_edges.end(), added.begin(), added.end());
}

namespace {

bool edgesShareEnd(const TConstraintEdge& r, const TConstraintEdge& s)
{
  // Edges that meet in a common node are connected, not crossing. Without this test neighbouring
  // edges of the same polyline would remove each other.
  return equalPoints(r.a, s.a, 0.01) || equalPoints(r.a, s.b, 0.01) || equalPoints(r.b, s.a, 0.01) ||
         equalPoints(r.b, s.b, 0.01);
}

bool edgesCross(const TConstraintEdge& r, const TConstraintEdge& s)
{
  if (edgesShareEnd(r, s))
    return false;
  TLine2d lr, ls;
  if (!lr.setThroughPoints(r.a, r.b) || !ls.setThroughPoints(s.a, s.b))
    return false;
  OdGePoint3d x;
  if (lr.intersect(ls, x) != 0)
    return false;
  // The intersection belongs to infinite lines, so it must lie on both edges. The slack of 0.001
  // lets an edge that just touches the other count as crossing.
  return segmentBox(r.a, r.b).contains(x, 0.001) && segmentBox(s.a, s.b).contains(x, 0.001);
}

} // namespace

void TConstraintEdgeManager::removeCrossing()
{
  const size_t n = m_edges.size();
  if (n < 2)
    return;
  // A uniform grid of the edges' boxes finds the candidates of each edge.
  TBox2d all;
  bool firstBox = true;
  for (const TConstraintEdge& e : m_edges) {
    const TBox2d b = segmentBox(e.a, e.b);
    if (firstBox) {
      all = b;
      firstBox = false;
    } else {
      all.extend(OdGePoint3d(b.minX, b.minY, 0));
      all.extend(OdGePoint3d(b.maxX, b.maxY, 0));
    }
  }
  // The lower limit keeps the cell size above zero when all edges lie on one level or upright
  // line.
  const double w = std::max(all.width(), 1e-9), h = std::max(all.height(), 1e-9);
  const double cells = std::max(1.0, std::min(static_cast<double>(n), 4.0e6));
  double cell = std::sqrt(w * h / cells);
  // Aims at one cell per edge but at most about 4096 along the longer side, which bounds the grid
  // for long, thin extents. 100 edges over 100 by 100 give cells of 10 and 11 cells each way.
  cell = std::max(cell, std::max(w, h) / 4096.0);
  const int nx = std::max(1, static_cast<int>(std::ceil(w / cell)) + 1);
  const int ny = std::max(1, static_cast<int>(std::ceil(h / cell)) + 1);
  auto cx = [&](double x) { return std::max(0, std::min(nx - 1, static_cast<int>(std::floor((x - all.minX) / cell)))); };
  auto cy = [&](double y) { return std::max(0, std::min(ny - 1, static_cast<int>(std::floor((y - all.minY) / cell)))); };
  std::vector<std::vector<int>> grid(static_cast<size_t>(nx) * static_cast<size_t>(ny));
  for (size_t i = 0; i < n; ++i) {
    const TBox2d b = segmentBox(m_edges[i].a, m_edges[i].b);
    // The margin of 0.002 exceeds the 0.001 slack in edgesCross, so two edges that just touch
    // still share a cell.
    for (int y = cy(b.minY - 0.002); y <= cy(b.maxY + 0.002); ++y)
      for (int x = cx(b.minX - 0.002); x <= cx(b.maxX + 0.002); ++x)
        grid[static_cast<size_t>(y) * nx + x].push_back(static_cast<int>(i));
  }
  // Holds for each edge the last r it was tested against. Edges sharing several cells are tested
  // once per r, and nothing needs clearing between rounds.
  std::vector<int> seen(n, -1);
  for (size_t r = 0; r < n; ++r) {
    if (!m_edges[r].active)
      continue;
    const TBox2d rb = segmentBox(m_edges[r].a, m_edges[r].b);
    for (int y = cy(rb.minY - 0.002); y <= cy(rb.maxY + 0.002); ++y) {
      for (int x = cx(rb.minX - 0.002); x <= cx(rb.maxX + 0.002); ++x) {
        for (int s : grid[static_cast<size_t>(y) * nx + x]) {
          // Only later edges are candidates, so each pair is handled once and the earlier edge
          // wins.
          if (static_cast<size_t>(s) <= r || seen[static_cast<size_t>(s)] == static_cast<int>(r))
            continue;
          seen[static_cast<size_t>(s)] = static_cast<int>(r);
          TConstraintEdge& e = m_edges[static_cast<size_t>(s)];
          if (!e.active)
            continue;
          if (rb.overlaps(segmentBox(e.a, e.b), 1.0) && edgesCross(m_edges[r], e))
            e.active = 0;
        }
      }
    }
  }
}
