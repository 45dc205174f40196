/*
 * Turns one boundary loop of vertices and arcs into a drawing entity, and a clip loop into plane
 * points. walkLoop is the shared path: it reads the segments in order, keeps the current point and
 * hands lines and arcs to a builder, which gathers them until its result is fetched.
 * buildLoopEntity picks the builder: a bulge polyline for a planar loop with circular arcs,
 * otherwise a composite curve of 3D lines and elliptical arcs. The plane builders project through
 * a frame taken once in their constructor, so fitPlane has to run first.
 */
#include "IPolylineImp.h"

#include "kvnDbCompositeCurve.h"

#include "OdGeCompositeCurve3d.h"
#include "OdGeEllipArc3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeMatrix3d.h"

#include <cmath>

namespace
{
const double kPi = 3.141592653589793;
const double kTolerance = 1e-4;

double radians(double degrees) { return degrees * kPi / 180.0; }

// A vector's length as the vector gives it, without the call.
double lengthOf(const OdGeVector3d& v) { return std::sqrt(v.lengthSqrd()); }

// Axes for the normal of a plane through two points along d.
OdGeVector3d normalAcross(const OdGeVector3d& d)
{
  // For a unit d the cross product's length is the sine of the angle to the axis, so an axis
  // within 30 degrees of d is refused. With d = (0,0,1) Z gives 0, Y gives 1 and the result is Y.
  // A null d fails both tests and ends at X.
  OdGeVector3d axis = OdGeVector3d::kZAxis;
  if (axis.crossProduct(d).length() < 0.5)
  {
    axis = OdGeVector3d::kYAxis;
    if (axis.crossProduct(d).length() < 0.5)
      axis = OdGeVector3d::kXAxis;
  }
  return (axis - d * axis.dotProduct(d)).normal();
}

// An arc gives its middle and end, and its start only if no point came before it. The middle
// matters: without it a lone half circle would be two points and fix no plane.
void samplePoints(const IDB::Loop& loop, std::vector<OdGePoint3d>& points)
{
  points.clear();
  for (const IDB::CEdgeInfo& edge : loop)
  {
    if (edge.type == IDB::CEdgeInfo::kVertex)
      points.push_back(edge.line->point);
    else if (edge.type == IDB::CEdgeInfo::kArc)
    {
      const ArcData& arc = *edge.arc;
      if (points.empty())
        points.push_back(arcPointAt(arc, 0.0));
      points.push_back(arcPointAt(arc, arc.angle / 2.0));
      points.push_back(arcPointAt(arc, arc.angle));
    }
  }
}

// The sweep whose chords are made: one full turn at most, and what lies past
// the last whole turn, so that the chords end at the arc's own end.
double chordSweep(double angle)
{
  // 800 degrees leaves a rest of 80 and gives 440; 720 gives 360; -450 stays -450. The result
  // stays below two turns, which bounds the chord count. The negated test returns a NaN angle as
  // it is.
  const double magnitude = std::fabs(angle);
  if (!(magnitude > 360.0))
    return angle;
  const double rest = std::fmod(magnitude, 360.0);
  return std::copysign(rest > 0.0 ? 360.0 + rest : 360.0, angle);
}
} // namespace

OdGePoint3d arcPointAt(const ArcData& arc, double degrees)
{
  const double t = radians(degrees);
  return arc.p + arc.i * (arc.r * std::cos(t)) + arc.j * (arc.r * std::sin(t));
}

bool isCircularLoopArc(const ArcData& arc)
{
  // The allowed difference in length grows with r (0.001 at r = 10), while the right angle is
  // tested by its cosine. A null i or j makes the quotient NaN, so the comparison fails and the
  // arc counts as not circular.
  const double li = arc.i.length(), lj = arc.j.length();
  return std::fabs(li - lj) <= arc.r * kTolerance && std::fabs(arc.i.dotProduct(arc.j)) / (li * lj) <= kTolerance;
}

bool fitPlane(const IDB::Loop& loop, OdGePlane& plane)
{
  // Kept between calls to reuse its memory; samplePoints empties it first. p0 below refers into
  // it, so nothing may be appended after that.
  static thread_local std::vector<OdGePoint3d> points;
  samplePoints(loop, points);
  if (points.empty())
  {
    plane.set(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);
    return true;
  }
  const OdGePoint3d& p0 = points[0];
  if (points.size() == 1)
  {
    plane.set(p0, OdGeVector3d::kZAxis);
    return true;
  }
  if (points.size() == 2)
  {
    plane.set(p0, normalAcross((points[1] - p0).normal()));
    return true;
  }
  size_t farthest = 1;
  // Starting below zero lets a distance of 0 win, so a point is chosen even if all coincide with
  // p0.
  double best = -1.0;
  for (size_t k = 1; k < points.size(); ++k)
  {
    const double distance = lengthOf(points[k] - p0);
    if (distance > best)
      best = distance, farthest = k;
  }
  const OdGeVector3d d = (points[farthest] - p0).normal();
  OdGeVector3d w;
  best = -1.0;
  // Looks for the point farthest from the line through p0 along d; d and that offset then span the
  // plane.
  for (size_t k = 1; k < points.size(); ++k)
  {
    const OdGeVector3d v = points[k] - p0;
    const OdGeVector3d across = v - d * v.dotProduct(d);
    const double length = lengthOf(across);
    if (length > best)
      best = length, w = across;
  }
  // The length is squared here, so points less than 0.01 from the line count as collinear and any
  // plane through the line will do.
  if (w.lengthSqrd() < kTolerance)
  {
    plane.set(p0, normalAcross(d));
    return true;
  }
  plane.set(p0, d.crossProduct(w).normal());
  const OdGePoint3d origin = plane.pointOnPlane();
  const OdGeVector3d normal = plane.normal();
  // Written as a negated "within tolerance" so that a NaN distance also makes the loop not planar.
  for (const OdGePoint3d& point : points)
    if (!(std::fabs(normal.dotProduct(point - origin)) <= kTolerance))
      return false;
  return true;
}

// An arc after another segment first gets a line to its start. The last point is not joined to the
// first, and a segment of no set type ends the walk with what was built so far. A single vertex
// makes no builder call, so the entity builders then return null.
void walkLoop(const IDB::Loop& loop, IPolylineImp& builder)
{
  bool haveCurrent = false;
  OdGePoint3d current;
  for (const IDB::CEdgeInfo& edge : loop)
  {
    if (edge.type == IDB::CEdgeInfo::kVertex)
    {
      if (haveCurrent)
        builder.addLineSegment(current, edge.line->point);
      current = edge.line->point;
    }
    else if (edge.type == IDB::CEdgeInfo::kArc)
    {
      const ArcData& arc = *edge.arc;
      if (haveCurrent)
        builder.addLineSegment(current, arcPointAt(arc, 0.0));
      builder.addArcSegment(arc);
      current = arcPointAt(arc, arc.angle);
    }
    else
      return;
    haveCurrent = true;
  }
}

// Only the first loop is used. No loops at all is a success with no points; a first loop of fewer
// than four segments, counted as segments and not as points, fails with points left empty.
bool clipBoundaryToPlane(const IDB::Loops& loops, OdGePoint2dArray& points, const OdGePlane& plane)
{
  points.clear();
  if (loops.empty())
    return true;
  if (loops.front().size() < 4)
    return false;
  CLinearPolylineImp chords(plane);
  walkLoop(loops.front(), chords);
  points = chords.points();
  return true;
}

bool arcToEllipse(const ArcData& arc, EllipseParams& out)
{
  const OdGeVector3d n = arc.i.crossProduct(arc.j).normal();
  OdGeMatrix3d m;
  m.setCoordSystem(arc.p, arc.i, arc.j, n);
  const double rho = arc.r;
  const double sweep = radians(arc.angle);

  const OdGeVector3d x = arc.i.normal();
  const OdGeVector3d nf = x.crossProduct(arc.j).normal();
  const OdGeVector3d y = nf.crossProduct(x);
  OdGeMatrix3d frame, inverse;
  frame.setCoordSystem(arc.p, x, y, nf);
  if (!frame.inverse(inverse, 1e-10))
    return false;

  // Expresses i and j in an orthonormal frame whose x runs along i. The longest and shortest radii
  // lie at the parameter theta with tan(2 theta) = 2 i.j / (|i|² - |j|²); equal lengths make d
  // zero, and theta is then 45 degrees.
  const OdGeMatrix3d l = inverse * m;
  const double d = (l(0, 0) * l(0, 0) + l(1, 0) * l(1, 0)) - (l(0, 1) * l(0, 1) + l(1, 1) * l(1, 1));
  const double theta = d != 0.0 ? 0.5 * std::atan(2.0 * (l(0, 0) * l(0, 1) + l(1, 0) * l(1, 1)) / d) : kPi / 4.0;
  const auto mapped = [&m, rho](double t) { return m * OdGeVector3d(rho * std::cos(t), rho * std::sin(t), 0.0); };
  const OdGeVector3d a1 = mapped(theta), a2 = mapped(theta + kPi / 2.0);
  // Swapping to a2 and -a1 keeps the turning sense. With i = (1,0,0), j = (0,2,0), r = 1, theta is
  // 0 and the axes become (0,2,0) and (-1,0,0).
  if (a2.lengthSqrd() > a1.lengthSqrd())
    out.majorAxis = a2, out.minorAxis = -a1;
  else
    out.majorAxis = a1, out.minorAxis = a2;
  const OdGeVector3d s = mapped(0.0);
  if (s.dotProduct(out.majorAxis) < 0.0)
    out.majorAxis = -out.majorAxis, out.minorAxis = -out.minorAxis;
  out.centre = arc.p;

  // At a full turn the start and end directions coincide and no longer tell the sweep, so it is
  // handled before the angles are taken.
  if (std::fabs(sweep) >= 6.283179023994279)
  {
    out.startAngle = 0.0;
    out.endAngle = 6.283185307179586;
    return true;
  }
  const OdGeVector3d xe = out.majorAxis.normal();
  const OdGeVector3d ne = xe.crossProduct(out.minorAxis.normal()).normal();
  const OdGeVector3d ye = ne.crossProduct(xe).normal();
  const auto polar = [&xe, &ye](const OdGeVector3d& v) {
    const OdGeVector3d u = v.normal();
    const double angle = std::atan2(u.dotProduct(ye), u.dotProduct(xe));
    return angle == kPi ? -kPi : angle;
  };
  // The middle of the sweep tells which way the arc runs between its ends. From 170 to -170
  // degrees through -180 is forward across the seam; a backward arc has its ends exchanged.
  const double a = polar(s), mid = polar(mapped(sweep / 2.0)), e = polar(mapped(sweep));
  const bool forward = a < e ? (a <= mid && mid <= e) : !(e <= mid && mid <= a);
  out.startAngle = forward ? a : e;
  out.endAngle = forward ? e : a;
  return true;
}

// ---- The builders ---------------------------------------------------------------------------

CPlanePolylineBase::CPlanePolylineBase(const OdGePlane& plane) : m_plane(plane)
{
  m_plane.getCoordSystem(m_origin, m_u, m_v);
  m_normal = m_plane.normal();
  m_uu = m_u.dotProduct(m_u);
  m_uv = m_u.dotProduct(m_v);
  m_vv = m_v.dotProduct(m_v);
  m_den = m_uu * m_vv - m_uv * m_uv;
}

// The plane's own projection (its closest point, then the parameters of
// that point in its possibly skew axes), with the frame's products kept.
OdGePoint2d CPlanePolylineBase::image(const OdGePoint3d& point) const
{
  // Drops the point onto the plane, then solves for its parameters along u and v. For u = (1,0,0),
  // v = (1,1,0) and w = (3,2,0), e = 3, f = 5 and the result is (1,2). Parallel axes make m_den
  // zero and give the 2D origin.
  const OdGePoint3d onPlane = point - m_normal * m_normal.dotProduct(point - m_origin);
  const OdGeVector3d w = onPlane - m_origin;
  const double e = m_u.dotProduct(w), f = m_v.dotProduct(w);
  if (m_den == 0.0)
    return OdGePoint2d();
  return OdGePoint2d((m_vv * e - m_uv * f) / m_den, (m_uu * f - m_uv * e) / m_den);
}

void CLinearPolylineImp::addLineSegment(const OdGePoint3d& from, const OdGePoint3d& to)
{
  // Later calls ignore from, relying on walkLoop to start each segment where the last one ended.
  if (m_points.isEmpty())
    m_points.append(image(from));
  m_points.append(image(to));
}

void CLinearPolylineImp::addArcSegment(const IDB::CEdgeInfo::CArcEdge& arc)
{
  const double sweep = chordSweep(arc.angle);
  const double count = std::ceil(std::fabs(sweep) / 360.0 * m_segmentsPerTurn);
  const int n = count >= 1.0 ? int(count) : 1;
  OdGePoint3d previous = arcPointAt(arc, 0.0);
  for (int k = 1; k <= n; ++k)
  {
    // The last chord ends at the arc's own angle, so it meets the point walkLoop continues from
    // without rounding differences.
    const OdGePoint3d next = k == n ? arcPointAt(arc, arc.angle) : arcPointAt(arc, sweep * k / n);
    addLineSegment(previous, next);
    previous = next;
  }
}

CPolylineArcImp::CPolylineArcImp(const OdGePlane& plane)
  : CPlanePolylineBase(plane), m_polyline(OdDbPolyline::createObject())
{
  OdGePoint3d origin;
  OdGeVector3d u, v;
  m_plane.getCoordSystem(origin, u, v);
  OdGeMatrix3d ocs;
  ocs.setToPlaneToWorld(m_plane.normal());
  // When the plane's axes match those the polyline derives from its normal, only the origin
  // differs, and adding a shift to each vertex replaces the transformation in createEntity.
  if (ocs.getCsXAxis().isEqualTo(u) && ocs.getCsYAxis().isEqualTo(v))
  {
    const OdGeVector3d o = origin.asVector();
    m_shifted = true;
    m_shift.set(o.dotProduct(u), o.dotProduct(v));
  }
}

void CPolylineArcImp::addVertex(const OdGePoint2d& point, double bulge)
{
  m_polyline->addVertexAt(m_count++, m_shifted ? point + m_shift : point, bulge);
}

void CPolylineArcImp::addLineSegment(const OdGePoint3d& from, const OdGePoint3d& to)
{
  if (m_count == 0)
    addVertex(image(from));
  addVertex(image(to));
}

void CPolylineArcImp::addBulge(const OdGePoint2d& s, const OdGePoint2d& m, const OdGePoint2d& e)
{
  const OdGePoint2d c((s.x + e.x) / 2.0, (s.y + e.y) / 2.0);
  // Height over half chord, which is the tangent of a quarter of the sweep. From (1,0) through
  // (0,1) to (-1,0) gives +1, and through (0,-1) gives -1. s and e must differ, or this divides by
  // zero.
  double bulge = (m - c).length() / (s - c).length();
  if ((m.y - s.y) * (e.x - s.x) - (m.x - s.x) * (e.y - s.y) > 0.0)
    bulge = -bulge;
  // A bulge belongs to the vertex its segment starts from, which the previous segment has already
  // added.
  if (m_count == 0)
    addVertex(s, bulge);
  else
    m_polyline->setBulgeAt(m_count - 1, bulge);
  addVertex(e);
}

void CPolylineArcImp::addArcSegment(const IDB::CEdgeInfo::CArcEdge& arc)
{
  const OdGePoint2d s = image(arcPointAt(arc, 0.0)), e = image(arcPointAt(arc, arc.angle)),
                    m = image(arcPointAt(arc, arc.angle / 2.0));
  if (!s.isEqualTo(e))
  {
    addBulge(s, m, e);
    return;
  }
  if (s.isEqualTo(m))
  {
    addLineSegment(arcPointAt(arc, 0.0), arcPointAt(arc, arc.angle));  // no sweep, or no radius
    return;
  }
  // A full turn has no bulge of its own: two half turns in its direction.
  const double turn = arc.angle < 0.0 ? -1.0 : 1.0;
  const OdGePoint2d half = image(arcPointAt(arc, 180.0 * turn));
  addBulge(s, image(arcPointAt(arc, 90.0 * turn)), half);
  addBulge(half, image(arcPointAt(arc, 270.0 * turn)), e);
}

OdDbEntityPtr CPolylineArcImp::createEntity()
{
  if (m_count == 0)
    return OdDbEntityPtr();
  if (m_shifted)
  {
    // The vertices are where the plane puts them in its normal's coordinate
    // system: what is left of the move to the world is the elevation.
    const OdGeVector3d normal = m_plane.normal();
    m_polyline->setNormal(normal);
    m_polyline->setElevation(m_plane.pointOnPlane().asVector().dotProduct(normal));
    return m_polyline;
  }
  // Here the vertices are still in the plane's own coordinates. The stored polyline itself is
  // moved, so a second call would move it again.
  OdGeMatrix3d toWorld;
  toWorld.setToPlaneToWorld(m_plane);
  m_polyline->transformBy(toWorld);
  return m_polyline;
}

void CPolylineEllipsImp::addLineSegment(const OdGePoint3d& from, const OdGePoint3d& to)
{
  m_curves.append(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(from, to)));
}

void CPolylineEllipsImp::addArcSegment(const IDB::CEdgeInfo::CArcEdge& arc)
{
  EllipseParams ellipse;
  if (!arcToEllipse(arc, ellipse))
    return;
  m_curves.append(OdSharedPtr<OdGeCurve3d>(
    new OdGeEllipArc3d(ellipse.centre, ellipse.majorAxis.normal(), ellipse.minorAxis.normal(),
                       ellipse.majorAxis.length(), ellipse.minorAxis.length(), ellipse.startAngle, ellipse.endAngle)));
}

OdDbEntityPtr CPolylineEllipsImp::createEntity()
{
  if (m_curves.isEmpty())
    return OdDbEntityPtr();
  OdGeCompositeCurve3d chain;
  chain.setCurveList(m_curves);
  kvnDbCompositeCurvePtr curve = kvnDbCompositeCurve::createObject();
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  curve->setGeCurve(&chain, &normal);
  return curve;
}

OdDbEntityPtr buildLoopEntity(const IDB::Loop& loop)
{
  // A loop of vertices alone stays circular, so four vertices in one plane become a polyline; lift
  // one by 1 and the loop becomes a composite curve.
  bool circular = true;
  for (const IDB::CEdgeInfo& edge : loop)
    if (edge.type == IDB::CEdgeInfo::kArc && !isCircularLoopArc(*edge.arc))
    {
      circular = false;
      break;
    }
  OdGePlane plane;
  const bool planar = fitPlane(loop, plane);
  if (circular && planar)
  {
    CPolylineArcImp builder(plane);
    walkLoop(loop, builder);
    return builder.createEntity();
  }
  CPolylineEllipsImp builder;
  walkLoop(loop, builder);
  return builder.createEntity();
}
