/*
 * Gives the elevation of a road at a plan distance from a list of points joined by straight
 * grades, with an arc tangent to both grades at inner vertices. Points come in through addPoint or
 * dwgInFields, and flattenEnds may add one near either end. computeRoundings stores the radius,
 * tangent points and centre in the points themselves. While m_dirty is set those values count as
 * stale, and elevationAt recomputes them before it answers. Nothing here sorts the points, and the
 * interpolation expects them in order of growing distance.
 */
#include "CRoadElevationProfile.h"

#include "OdDbFiler.h"
#include "TLine2d.h"
#include "kvnPlaneGeometryHelpers.h"

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
const double kTwoPi = 2.0 * kPi;
// Doubles between 2 and 4 lie about 4.4e-16 apart, so next to pi this admits an exact match only.
// Very slight turns therefore do not count as straight in vertexTurn and go on to
// computeRoundings.
const double kEpsilon = 2.220446049250313e-16;
const double kTol = 1e-10;

bool nearZero(double v, double tol)
{
  return !isGreaterWithTol(v, 0.0, tol) && !isLessWithTol(v, 0.0, tol);
}

OdGePoint3d planePoint(double d, double e)
{
  return OdGePoint3d(d, e, 0.0);
}

} // namespace

void CRoadElevationProfile::clear()
{
  m_points.clear();
  m_dirty = true;
}

void CRoadElevationProfile::addPoint(double distance, double elevation)
{
  CRoadProfilePoint p;
  p.distance = distance;
  p.elevation = elevation;
  m_points.append(p);
  m_dirty = true;
}

void CRoadElevationProfile::flattenEnds(double riseLimit, double fraction)
{
  const int n = pointCount();
  if (n < 2)
    return;
  {
    // The far end goes first because its insertion leaves index 0 alone, and index 1 too when
    // there are three points or more. With two points the start is levelled against the new one:
    // (0,0) and (100,10) with limit 5 and fraction 0.1 gain (90,10), then (9,0).
    const CRoadProfilePoint last = m_points[n - 1];
    const CRoadProfilePoint before = m_points[n - 2];
    if (std::fabs(last.elevation - before.elevation) > riseLimit)
    {
      CRoadProfilePoint p;
      p.distance = last.distance - (last.distance - before.distance) * fraction;
      p.elevation = last.elevation;
      m_points.insertAt(n - 1, p);
    }
  }
  const CRoadProfilePoint first = m_points[0];
  const CRoadProfilePoint second = m_points[1];
  if (std::fabs(second.elevation - first.elevation) > riseLimit)
  {
    CRoadProfilePoint p;
    p.distance = first.distance + (second.distance - first.distance) * fraction;
    p.elevation = first.elevation;
    m_points.insertAt(1, p);
  }
}

// Direction from point i back to the one before it, from 0 to 2 pi. With growing distances its
// cosine is negative, so adding it in computeRoundings steps back to the start of the arc.
double CRoadElevationProfile::incomingAngle(int i) const
{
  if (i <= 0)
    return 0.0;
  const double dd = m_points[i - 1].distance - m_points[i].distance;
  const double de = m_points[i - 1].elevation - m_points[i].elevation;
  if (dd == 0.0 && de == 0.0)
    return 0.0;
  double a = std::atan2(de, dd);
  if (a < 0.0)
    a += kTwoPi;
  return a;
}

double CRoadElevationProfile::outgoingAngle(int i) const
{
  if (i >= pointCount() - 1)
    return 0.0;
  const double dd = m_points[i + 1].distance - m_points[i].distance;
  const double de = m_points[i + 1].elevation - m_points[i].elevation;
  if (nearZero(dd, kTol) && nearZero(de, kTol))
    return 0.0;
  double a = std::atan2(de, dd);
  // Only angles clearly below zero are wrapped. A level grade that comes out a hair negative stays
  // near 0 instead of jumping to almost 2 pi.
  if (isLessWithTol(a, 0.0, kTol))
    a += kTwoPi;
  return a;
}

// Reads the points on both sides of i, so i must be an inner index; turnKind and computeRoundings
// keep to that.
int CRoadElevationProfile::vertexTurn(int i, double& angle, double& shorter) const
{
  const CRoadProfilePoint& p = m_points[i];
  const OdGePoint3d here = planePoint(p.distance, p.elevation);
  const double toPrevious =
    distance2d(here, planePoint(m_points[i - 1].distance, m_points[i - 1].elevation));
  const double toNext = distance2d(here, planePoint(m_points[i + 1].distance, m_points[i + 1].elevation));
  shorter = isLessWithTol(toPrevious, toNext, kTol) ? toPrevious : toNext;
  // The angle between the two grades, signed by the side of the turn. In degrees, level then 45 up
  // gives 180 + 45 = 225, less 360 is -135: a sag of 135. Level then 45 down gives 180 + 315 - 360
  // = 135: a crest.
  double f = kPi + outgoingAngle(i) - outgoingAngle(i - 1);
  if (isGreaterWithTol(f, kPi, kTol))
    f -= kTwoPi;
  angle = std::fabs(f);
  if (std::fabs(angle - kPi) <= kEpsilon)
    return kStraight;
  if (isLessWithTol(f, 0.0, kTol))
    return kSag;
  return kCrest;
}

int CRoadElevationProfile::turnKind(int i) const
{
  if (i <= 0 || i >= pointCount() - 1)
    return kStraight;
  double angle = 0.0, shorter = 0.0;
  return vertexTurn(i, angle, shorter);
}

double CRoadElevationProfile::heightOnSegment(int i, double x) const
{
  if (i >= pointCount() - 1)
    return 0.0;
  const CRoadProfilePoint& a = m_points[i];
  const CRoadProfilePoint& b = m_points[i + 1];
  if (!(std::fabs(b.distance - a.distance) > kTol))
    return 0.0;
  return a.elevation + (x - a.distance) * (b.elevation - a.elevation) / (b.distance - a.distance);
}

void CRoadElevationProfile::computeRoundings()
{
  if (!m_dirty)
    return;
  m_dirty = false;
  const int n = pointCount();
  if (n < 2)
    return;
  // An end point has only one grade, so values left from a time when it was an inner point are
  // wiped.
  for (int end : {0, n - 1})
  {
    CRoadProfilePoint& p = m_points[end];
    p.radius = p.startDistance = p.startTangent = p.endDistance = p.endTangent = 0.0;
    p.centreDistance = p.centreElevation = 0.0;
  }
  for (int i = 1; i < n - 1; ++i)
  {
    double angle = 0.0, shorter = 0.0;
    const int kind = vertexTurn(i, angle, shorter);
    double t = 0.0, r = 0.0;
    if (kind != kStraight)
    {
      // With a third of the shorter grade as tangent length, the arcs at both ends of a grade use
      // at most two thirds of it and cannot overlap. For (0,0), (30,0), (60,30) the shorter is 30,
      // t is 10, the angle 135 degrees and the radius 10 * tan(67.5) = 24.14.
      t = shorter / 3.0;
      r = std::fabs(t * std::tan(angle / 2.0));
    }
    CRoadProfilePoint& p = m_points[i];
    p.radius = r;
    p.startTangent = p.endTangent = t;
    // Too small a radius leaves the arc's distances and centre as they were. isInRounding tests
    // the radius first, so those old values are not used.
    if (!p.hasRounding())
      continue;
    const double startDistance = p.distance + t * std::cos(incomingAngle(i));
    const double endDistance = p.distance + t * std::cos(outgoingAngle(i));
    const OdGePoint3d vertex = planePoint(p.distance, p.elevation);
    const OdGePoint3d t1 = planePoint(startDistance, heightOnSegment(i - 1, startDistance));
    const OdGePoint3d t2 = planePoint(endDistance, heightOnSegment(i, endDistance));
    // A radius meets its tangent at a right angle, so the centre lies where the perpendiculars at
    // the two tangent points cross.
    TLine2d l1, l2;
    OdGePoint3d centre;
    if (!l1.setPerpendicularThrough(vertex, t1, t1) || !l2.setPerpendicularThrough(vertex, t2, t2) ||
        l1.intersect(l2, centre) != 0)
    {
      // The turn is too slight for its centre to be found: the grade runs
      // on straight through this vertex.
      p.radius = p.startTangent = p.endTangent = 0.0;
      continue;
    }
    p.startDistance = startDistance;
    p.endDistance = endDistance;
    p.centreDistance = centre.x;
    p.centreElevation = centre.y;
  }
}

bool CRoadElevationProfile::elevationAt(double x, double& elevation)
{
  if (m_dirty)
    computeRoundings();
  elevation = 0.0;
  const int n = pointCount();
  if (n < 2)
    return false;
  if (std::fabs(x - m_points[0].distance) < 0.03)
  {
    elevation = m_points[0].elevation;
    return true;
  }
  double pd = m_points[0].distance;
  double pe = m_points[0].elevation;
  for (int i = 1; i < n; ++i)
  {
    const CRoadProfilePoint& p = m_points[i];
    // A rounded vertex is not snapped to, since the arc passes above or below it.
    if (!p.hasRounding() && std::fabs(x - p.distance) < 0.03)
    {
      elevation = p.elevation;
      return true;
    }
    // The arc at point i is tried before the loop moves on, so an x just past the vertex gets the
    // arc and not the next straight grade.
    if (p.isInRounding(x))
    {
      const double dx = x - p.centreDistance;
      const double q = p.radius * p.radius - dx * dx;
      if (q > 1e-7)
      {
        // The road is the lower half of the circle in a sag and the upper half on a crest. In the
        // (0,0), (30,0), (60,30) case the centre is (20, 24.14), and x = 30 gives 24.14 -
        // sqrt(582.8 - 100) = 2.17.
        elevation = turnKind(i) == kSag ? p.centreElevation - std::sqrt(q) : p.centreElevation + std::sqrt(q);
        return true;
      }
    }
    else if (pd < x && x < p.distance)
    {
      // Measured back from the right-hand point: from (0,10) to (100,20), x = 25 gives 20 - 10 *
      // 75 / 100 = 12.5. A segment almost without length would divide by nearly zero, so it takes
      // the point's own elevation.
      elevation = std::fabs(p.distance - pd) > 0.001 ? p.elevation - (p.elevation - pe) * (p.distance - x) / (p.distance - pd)
                                                     : p.elevation;
      return true;
    }
    pd = p.distance;
    pe = p.elevation;
  }
  return false;
}

// The reads must keep the order of dwgOutFields. Roundings are filed along with the dirty flag, so
// a profile filed with the flag down answers without recomputing. A version above 1 is refused
// with the list already emptied.
bool CRoadElevationProfile::dwgInFields(OdDbDwgFiler* filer)
{
  m_points.clear();
  const OdInt16 version = filer->rdInt16();
  if (version > 1)
    return false;
  m_dirty = filer->rdBool();
  const OdInt16 count = filer->rdInt16();
  for (OdInt16 i = 0; i < count; ++i)
  {
    CRoadProfilePoint p;
    p.distance = filer->rdDouble();
    p.elevation = filer->rdDouble();
    p.radius = filer->rdDouble();
    p.startDistance = filer->rdDouble();
    p.startTangent = filer->rdDouble();
    p.endDistance = filer->rdDouble();
    p.endTangent = filer->rdDouble();
    p.centreDistance = filer->rdDouble();
    p.centreElevation = filer->rdDouble();
    m_points.append(p);
  }
  return true;
}

bool CRoadElevationProfile::dwgOutFields(OdDbDwgFiler* filer) const
{
  filer->wrInt16(1);
  filer->wrBool(m_dirty);
  filer->wrInt16(OdInt16(m_points.size()));
  for (const CRoadProfilePoint& p : m_points)
  {
    filer->wrDouble(p.distance);
    filer->wrDouble(p.elevation);
    filer->wrDouble(p.radius);
    filer->wrDouble(p.startDistance);
    filer->wrDouble(p.startTangent);
    filer->wrDouble(p.endDistance);
    filer->wrDouble(p.endTangent);
    filer->wrDouble(p.centreDistance);
    filer->wrDouble(p.centreElevation);
  }
  return true;
}
