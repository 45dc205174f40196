#include "OdDbPolyline.h"

#include "OdDbAccessors.h"
#include "OdDbCircle.h"
#include "OdDbDwgFields.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLine.h"
#include "OdDbSpline.h"
#include "OdDbSubentPath.h"
#include "OdError.h"
#include "OdGeCircArc2d.h"
#include "OdGeCircArc3d.h"
#include "OdGeLineSeg2d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGePlane.h"

#include <cmath>

using namespace OdDbEntityFiling;

ODDB_DEFINE_STANDARD_CLASS(OdDbPolyline, OdDbCurve, "LWPOLYLINE");

namespace
{
const OdInt16 kPolylineVersion = 1;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

bool isArcBulge(double bulge) { return std::fabs(bulge) > 1e-12; }

// The closest point of a 2D segment (line or bulge arc) and its fraction.
OdGePoint2d closestOnSegment(const OdGePoint2d& p1, const OdGePoint2d& p2, double bulge, const OdGePoint2d& q,
                             double& fraction)
{
  if (!isArcBulge(bulge) || p1.isEqualTo(p2))
  {
    const OdGeVector2d d = p2 - p1;
    const double len2 = d.dotProduct(d);
    fraction = len2 > 0.0 ? std::max(0.0, std::min(1.0, (q - p1).dotProduct(d) / len2)) : 0.0;
    return p1 + d * fraction;
  }
  OdGePoint2d c;
  double r = 0.0, a0 = 0.0, sweep = 0.0;
  OdDbEntityGeom::bulgeArc(p1, p2, bulge, c, r, a0, sweep);
  double a = std::atan2(q.y - c.y, q.x - c.x);
  // The angle along the sweep direction from the start.
  double rel = (a - a0) * (sweep > 0.0 ? 1.0 : -1.0);
  rel = std::fmod(rel, kTwoPi);
  if (rel < 0.0)
    rel += kTwoPi;
  const double span = std::fabs(sweep);
  if (rel > span)
  {
    // Outside the arc: the nearer end point.
    fraction = q.distanceTo(p1) < q.distanceTo(p2) ? 0.0 : 1.0;
  }
  else
    fraction = rel / span;
  const double t = a0 + sweep * fraction;
  return OdGePoint2d(c.x + r * std::cos(t), c.y + r * std::sin(t));
}
} // namespace

OdDbPolyline::OdDbPolyline() = default;

void OdDbPolyline::checkIndex(unsigned int index) const
{
  if (index >= m_vertices.size())
    throw OdError_InvalidIndex();
}

const OdDbPolyline::Vertex& OdDbPolyline::vertex(unsigned int index) const
{
  assertReadEnabled();
  checkIndex(index);
  return m_vertices[index];
}

OdDbPolyline::Vertex& OdDbPolyline::vertexForWrite(unsigned int index)
{
  checkIndex(index);
  assertWriteEnabled();
  return m_vertices[index];
}

OdGePoint3d OdDbPolyline::wcs(const OdGePoint2d& p) const
{
  return OdDbEntityGeom::toWcs(p, m_elevation, m_normal);
}

unsigned int OdDbPolyline::numVerts() const { assertReadEnabled(); return m_vertices.size(); }

void OdDbPolyline::addVertexAt(unsigned int index, const OdGePoint2d& point, double bulge, double startWidth,
                               double endWidth, OdInt32 vertexIdentifier)
{
  if (index > m_vertices.size())
    throw OdError_InvalidIndex();
  assertWriteEnabled();
  Vertex v;
  v.point = point;
  v.bulge = bulge;
  v.startWidth = startWidth < 0.0 ? m_constantWidth : startWidth;
  v.endWidth = endWidth < 0.0 ? m_constantWidth : endWidth;
  v.identifier = vertexIdentifier;
  m_vertices.insertAt(index, v);
}

void OdDbPolyline::removeVertexAt(unsigned int index)
{
  checkIndex(index);
  assertWriteEnabled();
  m_vertices.removeAt(index);
}

void OdDbPolyline::reset(bool reuse, unsigned int numVerts)
{
  assertWriteEnabled();
  if (!reuse)
    m_vertices.clear();
  else if (numVerts < m_vertices.size())
    m_vertices.resize(numVerts);
}

void OdDbPolyline::getPointAt(unsigned int index, OdGePoint2d& point) const
{
  point = vertex(index).point;
}

void OdDbPolyline::getPointAt(unsigned int index, OdGePoint3d& point) const
{
  point = wcs(vertex(index).point);
}

void OdDbPolyline::setPointAt(unsigned int index, const OdGePoint2d& point)
{
  vertexForWrite(index).point = point;
}

double OdDbPolyline::getBulgeAt(unsigned int index) const
{
  return vertex(index).bulge;
}

void OdDbPolyline::setBulgeAt(unsigned int index, double bulge)
{
  vertexForWrite(index).bulge = bulge;
}

void OdDbPolyline::getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const
{
  const Vertex& v = vertex(index);
  startWidth = v.startWidth;
  endWidth = v.endWidth;
}

void OdDbPolyline::setWidthsAt(unsigned int index, double startWidth, double endWidth)
{
  checkIndex(index);
  if (startWidth < 0.0 || endWidth < 0.0)
    throw OdError(eInvalidInput, OD_T("Polyline widths cannot be negative"));
  Vertex& v = vertexForWrite(index);
  v.startWidth = startWidth;
  v.endWidth = endWidth;
}

OdInt32 OdDbPolyline::getVertexIdentifierAt(unsigned int index) const
{
  return vertex(index).identifier;
}

void OdDbPolyline::setVertexIdentifierAt(unsigned int index, OdInt32 identifier)
{
  vertexForWrite(index).identifier = identifier;
}

unsigned int OdDbPolyline::numSegments() const
{
  assertReadEnabled();
  const unsigned int n = m_vertices.size();
  if (n < 2)
    return 0;
  return m_closed ? n : n - 1;
}

OdDbPolyline::SegType OdDbPolyline::segType(unsigned int index) const
{
  assertReadEnabled();
  const unsigned int n = m_vertices.size();
  if (n == 0)
    return kEmpty;
  checkIndex(index);
  if (n == 1 || index >= numSegments())
    return kPoint;
  const Vertex& a = m_vertices[index];
  const Vertex& b = m_vertices[(index + 1) % n];
  if (a.point.isEqualTo(b.point))
    return kCoincident;
  return isArcBulge(a.bulge) ? kArc : kLine;
}

void OdDbPolyline::getLineSegAt(unsigned int index, OdGeLineSeg2d& line) const
{
  assertReadEnabled();
  checkIndex(index);
  const unsigned int n = m_vertices.size();
  line.set(m_vertices[index].point, m_vertices[(index + 1) % n].point);
}

void OdDbPolyline::getLineSegAt(unsigned int index, OdGeLineSeg3d& line) const
{
  assertReadEnabled();
  checkIndex(index);
  const unsigned int n = m_vertices.size();
  line.set(wcs(m_vertices[index].point), wcs(m_vertices[(index + 1) % n].point));
}

void OdDbPolyline::getArcSegAt(unsigned int index, OdGeCircArc2d& arc) const
{
  assertReadEnabled();
  checkIndex(index);
  const unsigned int n = m_vertices.size();
  const Vertex& a = m_vertices[index];
  if (!isArcBulge(a.bulge))
    throw OdError(eNotApplicable, OD_T("The polyline segment is not an arc"));
  OdGePoint2d c;
  double r = 0.0, a0 = 0.0, sweep = 0.0;
  OdDbEntityGeom::bulgeArc(a.point, m_vertices[(index + 1) % n].point, a.bulge, c, r, a0, sweep);
  if (sweep > 0.0)
    arc.set(c, r, a0, a0 + sweep, OdGeVector2d::kXAxis, false);
  else
    arc.set(c, r, -a0, -a0 - sweep, OdGeVector2d::kXAxis, true);
}

void OdDbPolyline::getArcSegAt(unsigned int index, OdGeCircArc3d& arc) const
{
  assertReadEnabled();
  checkIndex(index);
  const unsigned int n = m_vertices.size();
  const Vertex& a = m_vertices[index];
  if (!isArcBulge(a.bulge))
    throw OdError(eNotApplicable, OD_T("The polyline segment is not an arc"));
  OdGePoint3d c;
  double r = 0.0;
  OdGeVector3d u;
  const OdGePoint3d p1 = wcs(a.point), p2 = wcs(m_vertices[(index + 1) % n].point);
  OdDbEntityGeom::bulgeArc3d(p1, p2, a.bulge, m_normal, c, r, u);
  // Starts at the segment's first vertex; a clockwise arc turns about -normal.
  const OdGeVector3d n3 = a.bulge > 0.0 ? m_normal : -m_normal;
  arc.set(c, n3, u, r, 0.0, 4.0 * std::atan(std::fabs(a.bulge)));
}

void OdDbPolyline::setClosed(bool closed) { assertWriteEnabled(); m_closed = closed; }
bool OdDbPolyline::isClosed() const { assertReadEnabled(); return m_closed; }

bool OdDbPolyline::hasBulges() const
{
  assertReadEnabled();
  for (const Vertex& v : m_vertices)
    if (isArcBulge(v.bulge))
      return true;
  return false;
}

bool OdDbPolyline::hasWidth() const
{
  assertReadEnabled();
  for (const Vertex& v : m_vertices)
    if (v.startWidth != 0.0 || v.endWidth != 0.0)
      return true;
  return false;
}

bool OdDbPolyline::isOnlyLines() const { return !hasBulges(); }

bool OdDbPolyline::getConstantWidth(double& width) const
{
  assertReadEnabled();
  if (m_vertices.isEmpty())
  {
    width = m_constantWidth;
    return true;
  }
  const double w = m_vertices[0].startWidth;
  for (const Vertex& v : m_vertices)
    if (v.startWidth != w || v.endWidth != w)
      return false;
  width = w;
  return true;
}

void OdDbPolyline::setConstantWidth(double width)
{
  if (width < 0.0)
    throw OdError(eInvalidInput, OD_T("Polyline widths cannot be negative"));
  assertWriteEnabled();
  m_constantWidth = width;
  for (Vertex& v : m_vertices)
    v.startWidth = v.endWidth = width;
}

ODDB_GET_SET(OdDbPolyline, bool, hasPlinegen, setPlinegen, m_plinegen)
ODDB_GET_SET(OdDbPolyline, double, elevation, setElevation, m_elevation)
ODDB_THICKNESS_NORMAL(OdDbPolyline, "a polyline")

OdResult OdDbPolyline::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  return OdDbEntityGeom::planeThrough(wcs(OdGePoint2d()), m_normal, plane, planarity);
}

// ---- segment geometry --------------------------------------------------------

OdGePoint3d OdDbPolyline::segPoint(unsigned int seg, double f) const
{
  const unsigned int n = m_vertices.size();
  const Vertex& a = m_vertices[seg];
  const OdGePoint2d& p2 = m_vertices[(seg + 1) % n].point;
  if (!isArcBulge(a.bulge) || a.point.isEqualTo(p2))
    return wcs(a.point + (p2 - a.point) * f);
  OdGePoint2d c;
  double r = 0.0, a0 = 0.0, sweep = 0.0;
  OdDbEntityGeom::bulgeArc(a.point, p2, a.bulge, c, r, a0, sweep);
  const double t = a0 + sweep * f;
  return wcs(OdGePoint2d(c.x + r * std::cos(t), c.y + r * std::sin(t)));
}

OdGeVector3d OdDbPolyline::segDeriv(unsigned int seg, double f, int order) const
{
  const unsigned int n = m_vertices.size();
  const Vertex& a = m_vertices[seg];
  const OdGePoint2d& p2 = m_vertices[(seg + 1) % n].point;
  OdGeVector3d d;
  if (!isArcBulge(a.bulge) || a.point.isEqualTo(p2))
  {
    if (order == 1)
      d.set(p2.x - a.point.x, p2.y - a.point.y, 0.0);
  }
  else
  {
    OdGePoint2d c;
    double r = 0.0, a0 = 0.0, sweep = 0.0;
    OdDbEntityGeom::bulgeArc(a.point, p2, a.bulge, c, r, a0, sweep);
    const double t = a0 + sweep * f;
    if (order == 1)
      d.set(-r * sweep * std::sin(t), r * sweep * std::cos(t), 0.0);
    else
      d.set(-r * sweep * sweep * std::cos(t), -r * sweep * sweep * std::sin(t), 0.0);
  }
  return OdDbEntityGeom::ocsToWorld(m_normal) * d;
}

double OdDbPolyline::segLength(unsigned int seg) const
{
  const unsigned int n = m_vertices.size();
  const Vertex& a = m_vertices[seg];
  const OdGePoint2d& p2 = m_vertices[(seg + 1) % n].point;
  if (!isArcBulge(a.bulge) || a.point.isEqualTo(p2))
    return a.point.distanceTo(p2);
  OdGePoint2d c;
  double r = 0.0, a0 = 0.0, sweep = 0.0;
  OdDbEntityGeom::bulgeArc(a.point, p2, a.bulge, c, r, a0, sweep);
  return r * std::fabs(sweep);
}

bool OdDbPolyline::splitParam(double param, unsigned int& seg, double& fraction) const
{
  const unsigned int numSegs = numSegments();
  if (numSegs == 0 || param < -1e-9 || param > numSegs + 1e-9)
    return false;
  double whole = std::floor(param);
  if (whole >= numSegs)
    whole = numSegs - 1;
  if (whole < 0.0)
    whole = 0.0;
  seg = unsigned(whole);
  fraction = std::max(0.0, std::min(1.0, param - whole));
  return true;
}

OdResult OdDbPolyline::getStartParam(double& param) const { param = 0.0; return eOk; }

OdResult OdDbPolyline::getEndParam(double& param) const
{
  assertReadEnabled();
  if (m_vertices.isEmpty())
    return eDegenerateGeometry;
  param = double(numSegments());
  return eOk;
}

OdResult OdDbPolyline::getStartPoint(OdGePoint3d& point) const
{
  assertReadEnabled();
  if (m_vertices.isEmpty())
    return eDegenerateGeometry;
  point = wcs(m_vertices.first().point);
  return eOk;
}

OdResult OdDbPolyline::getEndPoint(OdGePoint3d& point) const
{
  assertReadEnabled();
  if (m_vertices.isEmpty())
    return eDegenerateGeometry;
  point = wcs(m_closed ? m_vertices.first().point : m_vertices.last().point);
  return eOk;
}

OdResult OdDbPolyline::getPointAtParam(double param, OdGePoint3d& point) const
{
  assertReadEnabled();
  if (m_vertices.size() == 1 && std::fabs(param) < 1e-9)
  {
    point = wcs(m_vertices[0].point);
    return eOk;
  }
  unsigned int seg = 0;
  double f = 0.0;
  if (!splitParam(param, seg, f))
    return eInvalidInput;
  point = segPoint(seg, f);
  return eOk;
}

OdResult OdDbPolyline::getParamAtPoint(const OdGePoint3d& point, double& param) const
{
  assertReadEnabled();
  const unsigned int numSegs = numSegments();
  if (numSegs == 0)
    return eDegenerateGeometry;
  const OdGePoint3d q = OdDbEntityGeom::toOcs(point, m_normal);
  const OdGePoint2d q2(q.x, q.y);
  double best = 1e300;
  const unsigned int n = m_vertices.size();
  for (unsigned int i = 0; i < numSegs; ++i)
  {
    double f = 0.0;
    const OdGePoint2d c =
      closestOnSegment(m_vertices[i].point, m_vertices[(i + 1) % n].point, m_vertices[i].bulge, q2, f);
    const double d = c.distanceTo(q2);
    if (d < best - 1e-12)
    {
      best = d;
      param = i + f;
    }
  }
  const double dz = q.z - m_elevation;
  if (std::sqrt(best * best + dz * dz) > 1e-6 * (1.0 + point.asVector().length()))
    return eInvalidInput;
  return eOk;
}

OdResult OdDbPolyline::getDistAtParam(double param, double& dist) const
{
  assertReadEnabled();
  unsigned int seg = 0;
  double f = 0.0;
  if (!splitParam(param, seg, f))
    return eInvalidInput;
  dist = 0.0;
  for (unsigned int i = 0; i < seg; ++i)
    dist += segLength(i);
  dist += segLength(seg) * f;
  return eOk;
}

OdResult OdDbPolyline::getParamAtDist(double dist, double& param) const
{
  assertReadEnabled();
  const unsigned int numSegs = numSegments();
  if (dist < -1e-9 || numSegs == 0)
    return eInvalidInput;
  double walked = 0.0;
  for (unsigned int i = 0; i < numSegs; ++i)
  {
    const double len = segLength(i);
    if (dist <= walked + len + 1e-9)
    {
      param = i + (len > 0.0 ? std::min(1.0, std::max(0.0, (dist - walked) / len)) : 0.0);
      return eOk;
    }
    walked += len;
  }
  return eInvalidInput;
}

OdResult OdDbPolyline::derivAtParam(double param, int order, OdGeVector3d& deriv) const
{
  assertReadEnabled();
  unsigned int seg = 0;
  double f = 0.0;
  if (!splitParam(param, seg, f))
    return eInvalidInput;
  deriv = segDeriv(seg, f, order);
  return eOk;
}

OdResult OdDbPolyline::getFirstDeriv(double param, OdGeVector3d& deriv) const
{
  return derivAtParam(param, 1, deriv);
}

OdResult OdDbPolyline::getSecondDeriv(double param, OdGeVector3d& deriv) const
{
  return derivAtParam(param, 2, deriv);
}

OdResult OdDbPolyline::getClosestPointTo(const OdGePoint3d& given, OdGePoint3d& point, bool) const
{
  assertReadEnabled();
  const unsigned int numSegs = numSegments();
  if (m_vertices.isEmpty())
    return eDegenerateGeometry;
  if (numSegs == 0)
  {
    point = wcs(m_vertices[0].point);
    return eOk;
  }
  const OdGePoint3d q = OdDbEntityGeom::toOcs(given, m_normal);
  const OdGePoint2d q2(q.x, q.y);
  const unsigned int n = m_vertices.size();
  double best = 1e300;
  for (unsigned int i = 0; i < numSegs; ++i)
  {
    double f = 0.0;
    const OdGePoint2d c =
      closestOnSegment(m_vertices[i].point, m_vertices[(i + 1) % n].point, m_vertices[i].bulge, q2, f);
    if (c.distanceTo(q2) < best)
    {
      best = c.distanceTo(q2);
      point = wcs(c);
    }
  }
  return eOk;
}

OdResult OdDbPolyline::getClosestPointTo(const OdGePoint3d& given, const OdGeVector3d& normal, OdGePoint3d& point,
                                         bool extend) const
{
  assertReadEnabled();
  if (normal.isZeroLength())
    return eInvalidInput;
  // Seen along the polyline's own normal, distances in its plane decide.
  const OdGeVector3d dir = normal.normal();
  if (dir.isParallelTo(m_normal) || numSegments() == 0)
    return getClosestPointTo(given, point, extend);
  // Otherwise distances across the direction: exact for lines, searched on arcs.
  auto across = [&](const OdGePoint3d& p) {
    const OdGeVector3d d = p - given;
    return (d - dir * d.dotProduct(dir)).length();
  };
  const unsigned int n = m_vertices.size();
  double best = 1e300;
  for (unsigned int i = 0; i < numSegments(); ++i)
  {
    double f = 0.0;
    if (!isArcBulge(m_vertices[i].bulge) || m_vertices[i].point.isEqualTo(m_vertices[(i + 1) % n].point))
    {
      const OdGePoint3d a = segPoint(i, 0.0), b = segPoint(i, 1.0);
      OdGeVector3d u = b - a, w = given - a;
      u -= dir * u.dotProduct(dir);
      w -= dir * w.dotProduct(dir);
      const double len2 = u.dotProduct(u);
      f = len2 > 0.0 ? std::max(0.0, std::min(1.0, w.dotProduct(u) / len2)) : 0.0;
    }
    else
    {
      const int steps = 64;
      double bestStep = 1e300;
      for (int k = 0; k <= steps; ++k)
      {
        const double d = across(segPoint(i, double(k) / steps));
        if (d < bestStep)
        {
          bestStep = d;
          f = double(k) / steps;
        }
      }
      double lo = std::max(0.0, f - 1.0 / steps), hi = std::min(1.0, f + 1.0 / steps);
      for (int k = 0; k < 60; ++k)
      {
        const double m1 = lo + (hi - lo) / 3.0, m2 = hi - (hi - lo) / 3.0;
        if (across(segPoint(i, m1)) < across(segPoint(i, m2)))
          hi = m2;
        else
          lo = m1;
      }
      f = 0.5 * (lo + hi);
    }
    const OdGePoint3d p = segPoint(i, f);
    const double d = across(p);
    if (d < best)
    {
      best = d;
      point = p;
    }
  }
  return eOk;
}

OdResult OdDbPolyline::getArea(double& area) const
{
  assertReadEnabled();
  const unsigned int n = m_vertices.size();
  double signedArea = 0.0;
  for (unsigned int i = 0; i < n; ++i)
  {
    const OdGePoint2d& a = m_vertices[i].point;
    const OdGePoint2d& b = m_vertices[(i + 1) % n].point;
    signedArea += 0.5 * (a.x * b.y - b.x * a.y);
    // The closing segment of an open polyline is straight.
    if ((m_closed || i + 1 < n) && isArcBulge(m_vertices[i].bulge) && !a.isEqualTo(b))
    {
      OdGePoint2d c;
      double r = 0.0, a0 = 0.0, sweep = 0.0;
      OdDbEntityGeom::bulgeArc(a, b, m_vertices[i].bulge, c, r, a0, sweep);
      signedArea += 0.5 * r * r * (sweep - std::sin(sweep));
    }
  }
  area = std::fabs(signedArea);
  return eOk;
}

OdResult OdDbPolyline::reverseCurve()
{
  assertWriteEnabled();
  const unsigned int n = m_vertices.size();
  if (n < 2)
    return eOk;
  OdArray<Vertex> reversed;
  reversed.reserve(n);
  for (unsigned int k = 0; k < n; ++k)
  {
    Vertex v = m_vertices[n - 1 - k];
    // New segment k runs backwards along old segment n-2-k (the closing one last).
    const unsigned int oldSeg = k + 1 < n ? n - 2 - k : n - 1;
    const Vertex& o = m_vertices[oldSeg];
    v.bulge = (k + 1 < n || m_closed) ? -o.bulge : 0.0;
    v.startWidth = o.endWidth;
    v.endWidth = o.startWidth;
    reversed.append(v);
  }
  m_vertices = reversed;
  return eOk;
}

OdResult OdDbPolyline::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol&) const
{
  assertReadEnabled();
  OdGePoint3dArray pts;
  OdGeDoubleArray bulges;
  for (const Vertex& v : m_vertices)
  {
    pts.append(wcs(v.point));
    bulges.append(v.bulge);
  }
  OdGeNurbCurve3d* pNurbs = OdDbEntityGeom::nurbsOfBulgePolyline(pts, bulges, m_closed, m_normal);
  if (!pNurbs)
    return eDegenerateGeometry;
  pGeCurve = pNurbs;
  return eOk;
}

OdResult OdDbPolyline::subTransformBy(const OdGeMatrix3d& xform)
{
  OdDbEntityGeom::PlaneMap map;
  const OdResult res = OdDbEntityGeom::planeMapOf(xform, m_normal, hasBulges(), map);
  if (res != eOk)
    return res;
  assertWriteEnabled();
  double elevation = m_elevation;
  bool first = true;
  for (Vertex& v : m_vertices)
  {
    const OdGePoint3d p = map.toOcs * (xform * wcs(v.point));
    v.point.set(p.x, p.y);
    if (first)
      elevation = p.z;
    first = false;
    OdDbEntityGeom::mapBulgeVertex(v, map);
  }
  if (m_vertices.isEmpty())
    elevation = (map.toOcs * (xform * wcs(OdGePoint2d()))).z;
  if (map.uniform)
  {
    m_constantWidth *= map.scale;
    m_thickness *= map.scale;
  }
  m_elevation = elevation;
  m_normal = map.normal;
  return eOk;
}

OdResult OdDbPolyline::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = OdGeExtents3d();
  if (m_vertices.isEmpty())
    return eInvalidExtents;
  const unsigned int n = m_vertices.size();
  const OdGeMatrix3d toWcs = OdDbEntityGeom::ocsToWorld(m_normal);
  for (unsigned int i = 0; i < n; ++i)
  {
    extents.addPoint(wcs(m_vertices[i].point));
    if (i < numSegments() && isArcBulge(m_vertices[i].bulge))
    {
      OdGePoint2d c;
      double r = 0.0, a0 = 0.0, sweep = 0.0;
      OdDbEntityGeom::bulgeArc(m_vertices[i].point, m_vertices[(i + 1) % n].point, m_vertices[i].bulge, c, r, a0,
                               sweep);
      const double s = sweep > 0.0 ? a0 : a0 + sweep;
      OdDbEntityGeom::addArcExtents(extents, wcs(c), toWcs * OdGeVector3d(r, 0, 0), toWcs * OdGeVector3d(0, r, 0),
                                    s, s + std::fabs(sweep));
    }
  }
  if (m_thickness != 0.0)
  {
    OdGeExtents3d top = extents;
    top.translate(m_normal * m_thickness);
    extents.addExt(top);
  }
  return eOk;
}

OdDbEntityPtr OdDbPolyline::segmentEntity(unsigned int seg) const
{
  const unsigned int n = m_vertices.size();
  const Vertex& a = m_vertices[seg];
  const OdGePoint2d& p2 = m_vertices[(seg + 1) % n].point;
  if (a.point.isEqualTo(p2))
    return OdDbEntityPtr();
  if (!isArcBulge(a.bulge))
  {
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setPropertiesFrom(this);
    pLine->setStartPoint(wcs(a.point));
    pLine->setEndPoint(wcs(p2));
    pLine->setNormal(m_normal);
    pLine->setThickness(m_thickness);
    return OdDbEntityPtr(pLine.get());
  }
  OdGePoint2d c;
  double r = 0.0, a0 = 0.0, sweep = 0.0;
  OdDbEntityGeom::bulgeArc(a.point, p2, a.bulge, c, r, a0, sweep);
  const double s = sweep > 0.0 ? a0 : a0 + sweep;
  OdDbArcPtr pArc = OdDbArc::createObject();
  pArc->setPropertiesFrom(this);
  pArc->setNormal(m_normal);
  pArc->setCenter(wcs(c));
  pArc->setRadius(r);
  pArc->setStartAngle(s);
  pArc->setEndAngle(s + std::fabs(sweep));
  pArc->setThickness(m_thickness);
  return OdDbEntityPtr(pArc.get());
}

OdResult OdDbPolyline::subExplode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  const unsigned int numSegs = numSegments();
  for (unsigned int i = 0; i < numSegs; ++i)
  {
    OdDbEntityPtr pSegment = segmentEntity(i);
    if (!pSegment.isNull())
      entitySet.append(OdRxObjectPtr(pSegment.get()));
  }
  return eOk;
}

OdDbEntityPtr OdDbPolyline::subSubentPtr(const OdDbFullSubentPath& path) const
{
  assertReadEnabled();
  if (path.subentId().type() != OdDb::kEdgeSubentType)
    return OdDbEntityPtr();
  const OdGsMarker marker = path.subentId().index();
  if (marker < 1 || marker > OdGsMarker(numSegments()))
    return OdDbEntityPtr();
  return segmentEntity(unsigned(marker - 1));
}

OdResult OdDbPolyline::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  for (const Vertex& v : m_vertices)
    gripPoints.append(wcs(v.point));
  return eOk;
}

OdResult OdDbPolyline::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  const OdGeVector3d d = OdDbEntityGeom::worldToOcs(m_normal) * offset;
  for (int i : indices)
    if (i >= 0 && unsigned(i) < m_vertices.size())
      m_vertices[i].point += OdGeVector2d(d.x, d.y);
  return eOk;
}

OdResult OdDbPolyline::subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark, const OdGePoint3d&,
                                                  const OdGeMatrix3d&, OdDbFullSubentPathArray& subentPaths,
                                                  const OdDbObjectIdArray*) const
{
  assertReadEnabled();
  if (type != OdDb::kEdgeSubentType || gsMark < 1 || gsMark > OdGsMarker(numSegments()))
    return eInvalidInput;
  subentPaths.append(OdDbFullSubentPath(objectId(), type, gsMark));
  return eOk;
}

OdResult OdDbPolyline::subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath, OdGsMarkerArray& gsMarkers) const
{
  assertReadEnabled();
  const OdDbSubentId sub = subPath.subentId();
  if (sub.type() != OdDb::kEdgeSubentType || sub.index() < 1 || sub.index() > OdGsMarker(numSegments()))
    return eInvalidInput;
  gsMarkers.append(sub.index());
  return eOk;
}

OdResult OdDbPolyline::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker, const OdGePoint3d& pickPoint,
                                         const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& snapPoints) const
{
  assertReadEnabled();
  const unsigned int n = m_vertices.size();
  switch (osnapMode)
  {
  case OdDb::kOsModeEnd:
    for (const Vertex& v : m_vertices)
      snapPoints.append(wcs(v.point));
    break;
  case OdDb::kOsModeMid:
    for (unsigned int i = 0; i < numSegments(); ++i)
      snapPoints.append(segPoint(i, 0.5));
    break;
  case OdDb::kOsModeCen:
    for (unsigned int i = 0; i < numSegments(); ++i)
      if (isArcBulge(m_vertices[i].bulge))
      {
        OdGePoint2d c;
        double r = 0.0, a0 = 0.0, sweep = 0.0;
        OdDbEntityGeom::bulgeArc(m_vertices[i].point, m_vertices[(i + 1) % n].point, m_vertices[i].bulge, c, r,
                                 a0, sweep);
        snapPoints.append(wcs(c));
      }
    break;
  case OdDb::kOsModeNear:
  {
    OdGePoint3d p;
    if (getClosestPointTo(pickPoint, p) == eOk)
      snapPoints.append(p);
    break;
  }
  default:
    break;
  }
  return eOk;
}

template <class Self, class Io>
void OdDbPolyline::fileFields(Self& self, const Io& io)
{
  io(self.m_closed, self.m_plinegen, self.m_constantWidth, self.m_elevation, odDbDwgThickness(self.m_thickness),
     odDbDwgExtrusion(self.m_normal));
}

void OdDbPolyline::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbCurve::dwgOutFields(pFiler);
  pFiler->wrInt16(kPolylineVersion);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
  pFiler->wrInt32(OdInt32(m_vertices.size()));
  for (const Vertex& v : m_vertices)
  {
    pFiler->wrPoint2d(v.point);
    pFiler->wrDouble(v.bulge);
    pFiler->wrDouble(v.startWidth);
    pFiler->wrDouble(v.endWidth);
    pFiler->wrInt32(v.identifier);
  }
}

OdResult OdDbPolyline::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbCurve::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!rdVersion(pFiler, kPolylineVersion, OD_T("OdDbPolyline")))
    return status(pFiler);
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  OdInt32 count = 0;
  if (!rdCount(pFiler, count))
    return status(pFiler);
  m_vertices.clear();
  m_vertices.reserve(odDbReserveForCount(count));
  for (OdInt32 i = 0; i < count; ++i)
  {
    Vertex v;
    v.point = pFiler->rdPoint2d();
    v.bulge = pFiler->rdDouble();
    v.startWidth = pFiler->rdDouble();
    v.endWidth = pFiler->rdDouble();
    v.identifier = pFiler->rdInt32();
    m_vertices.append(v);
  }
  return status(pFiler);
}

void OdDbPolyline::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbCurve::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbPolyline"));
  pFiler->wrInt32(90, OdInt32(m_vertices.size()));
  pFiler->wrInt16(70, OdInt16((m_closed ? 1 : 0) | (m_plinegen ? 128 : 0)));
  // A constant width is given once; the vertices' widths then go unsaid, as
  // other programs write them (a reader takes them for the constant).
  double width = 0.0;
  const bool constant = getConstantWidth(width);
  if (constant)
    pFiler->wrDouble(43, width);
  pFiler->wrDouble(38, m_elevation);
  pFiler->wrDouble(39, m_thickness);
  for (const Vertex& v : m_vertices)
  {
    pFiler->wrPoint2d(10, v.point);
    if (!constant)
    {
      pFiler->wrDouble(40, v.startWidth);
      pFiler->wrDouble(41, v.endWidth);
    }
    pFiler->wrDouble(42, v.bulge);
    pFiler->wrInt32(91, v.identifier);
  }
  pFiler->wrVector3d(210, m_normal);
}

OdResult OdDbPolyline::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbCurve::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  OdArray<Vertex> vertices;
  OdInt16 flags = OdInt16((m_closed ? 1 : 0) | (m_plinegen ? 128 : 0));
  double constantWidth = -1.0, elevation = m_elevation, thickness = m_thickness;
  OdGeVector3d normal = m_normal;
  res = rdDxfSection(pFiler, OD_T("AcDbPolyline"), [&](int code) {
    switch (code)
    {
    case 10:
    {
      Vertex v;
      pFiler->rdPoint2d(v.point);
      vertices.append(v);
      break;
    }
    case 40:
    case 41:
    case 42:
    case 91:
      if (vertices.isEmpty())
        return eInvalidInput;
      if (code == 40)
        vertices.last().startWidth = pFiler->rdDouble();
      else if (code == 41)
        vertices.last().endWidth = pFiler->rdDouble();
      else if (code == 42)
        vertices.last().bulge = pFiler->rdDouble();
      else
        vertices.last().identifier = pFiler->rdInt32();
      break;
    case 70: flags = pFiler->rdInt16(); break;
    case 43: constantWidth = pFiler->rdDouble(); break;
    case 38: elevation = pFiler->rdDouble(); break;
    case 39: thickness = pFiler->rdDouble(); break;
    case 210: pFiler->rdVector3d(normal); break;
    default: break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  if (normal.isZeroLength() || constantWidth < -1.0)
    return eInvalidInput;
  for (const Vertex& v : vertices)
    if (v.startWidth < 0.0 || v.endWidth < 0.0)
      return eInvalidInput;
  if (constantWidth >= 0.0)
  {
    m_constantWidth = constantWidth;
    for (Vertex& v : vertices)
      if (v.startWidth == 0.0 && v.endWidth == 0.0)
        v.startWidth = v.endWidth = constantWidth;
  }
  m_vertices = vertices;
  m_closed = (flags & 1) != 0;
  m_plinegen = (flags & 128) != 0;
  m_elevation = elevation;
  m_thickness = thickness;
  m_normal = normal.normal();
  return eOk;
}

OdResult OdDbPolyline::getSpline(OdDbSplinePtr* spline) const
{
  if (!spline)
    return eNullObjectPointer;
  OdGeCurve3d* curve = nullptr;
  const OdResult res = getOdGeCurve(curve);
  if (res != eOk || !curve)
    return res != eOk ? res : eNotApplicable;
  OdDbSplinePtr made = OdDbSpline::createObject();
  const OdResult set = made->setFromOdGeCurve(*curve);
  delete curve;
  if (set != eOk)
    return set;
  *spline = made;
  return eOk;
}
