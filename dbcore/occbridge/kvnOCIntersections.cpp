// Angles, orientation of curves, closest points and intersections.
#include "kvnOCTools.h"

#include "OdGeCurve3d.h"
#include "OdGeLine3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGePlane.h"
#include "OdDbCurve.h"
#include "kvnOCParallel.h"
#include "kvnOCSplineNurbs.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <IntRes2d_IntersectionPoint.hxx>
#include <Geom2dInt_GInter.hxx>
#include <GeomAPI.hxx>
#include <GeomAPI_IntCS.hxx>
#include <Geom_Plane.hxx>
#include <Standard_Failure.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>
#include <vector>

namespace
{
  const double k2Pi = 6.28318530717958647692;
  const double kPi = 3.14159265358979323846;
  // Samples of a closed curve for the sign of its area in plan.
  const int kAreaSamples = 256;

  // Twice the signed area in plan of the points (counter-clockwise positive).
  template <class F>
  double planArea(F pointAt, int samples)
  {
    // Shoelace sum: the unit square (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2, and the
    // same square walked the other way gives -2.
    double sum = 0.0;
    OdGePoint3d prev = pointAt(0);
    for (int i = 1; i <= samples; ++i)
    {
      // The remainder brings the last step back to point 0, so the loop closes exactly even if the
      // curve's two ends differ by rounding.
      const OdGePoint3d p = pointAt(i % samples);
      sum += prev.x * p.y - p.x * prev.y;
      prev = p;
    }
    return sum;
  }

  // Clockwise +1, counter-clockwise -1, 0 when undetermined; the turn at
  // the middle for open curves, the sign of the area for closed ones.
  template <class F>
  int orientation(F pointAt, double s, double e, bool closed)
  {
    if (closed)
    {
      const double a = planArea([&](int i) { return pointAt(s + (e - s) * i / kAreaSamples); }, kAreaSamples);
      // Only an exact zero or a non-finite sum is undetermined; a very thin loop still gets a
      // sign.
      if (a == 0.0 || !std::isfinite(a))
        return 0;
      return a < 0.0 ? 1 : -1;
    }
    const OdGePoint3d p1 = pointAt(s + 0.25 * (e - s)), p2 = pointAt(s + 0.5 * (e - s)), p3 = pointAt(s + 0.75 * (e - s));
    // Coincident neighbours leave a chord without a direction to measure.
    if (p1.isEqualTo(p2) || p2.isEqualTo(p3))
      return 0;
    if (OdGeLine3d(p1, p3).isOn(p2))
      return 0;
    // Turn from the first chord to the second. Points (0,0), (1,1), (2,0) have chord angles pi/4
    // and -pi/4, so d = -pi/2 and the result is 1. The wrap matters where the angles jump: chords
    // at 170 and -170 degrees differ by -340, which becomes +20, a counter-clockwise turn.
    const double d = kvnOCTools::normalizzeDevAng0_2PI(kvnOCTools::calcAbsAngle(p2, p3) - kvnOCTools::calcAbsAngle(p1, p2));
    return d < 0.0 ? 1 : -1;
  }
}

// ---- Angles ----

double kvnOCTools::NormalizzeAng0_2PI(double angle)
{
  // Adding a turn to an infinity changes nothing, so the loops below would never end. Otherwise
  // -pi/2 becomes 3pi/2, while exactly 2pi stays 2pi and is not folded to 0.
  if (!std::isfinite(angle))
    return angle;
  while (angle < 0.0)
    angle += k2Pi;
  while (angle > k2Pi)
    angle -= k2Pi;
  return angle;
}

// Brings an angle difference into -pi to pi, both ends included, so that its sign tells the side
// of the turn: 3pi/2 becomes -pi/2.
double kvnOCTools::normalizzeDevAng0_2PI(double angle)
{
  if (!std::isfinite(angle))
    return angle;
  while (angle > kPi)
    angle -= k2Pi;
  while (angle < -kPi)
    angle += k2Pi;
  return angle;
}

// Works in plan: z is ignored, so two points one above the other count as coincident and give 0.
// Other results run from -pi to pi, not from 0 to 2pi.
double kvnOCTools::calcAbsAngle(const OdGePoint3d& from, const OdGePoint3d& to)
{
  const double dx = to.x - from.x, dy = to.y - from.y;
  return dx == 0.0 && dy == 0.0 ? 0.0 : std::atan2(dy, dx);
}

double kvnOCTools::calcAbsAngle(const gp_Pnt2d& from, const gp_Pnt2d& to)
{
  return calcAbsAngle(OdGePoint3d(from.X(), from.Y(), 0.0), OdGePoint3d(to.X(), to.Y(), 0.0));
}

double kvnOCTools::calcAbsAngle(const gp_Pnt& from, const gp_Pnt& to)
{
  return calcAbsAngle(ocPtConv(from), ocPtConv(to));
}

// ---- Orientation ----

int kvnOCTools::getCurveOrientation(const OdDbCurve* curve)
{
  double s = 0.0, e = 0.0;
  // A missing curve or an unreadable parameter range is reported like a straight curve, with 0.
  if (!curve || curve->getStartParam(s) != eOk || curve->getEndParam(e) != eOk)
    return 0;
  return orientation(
    [&](double t) {
      OdGePoint3d p;
      curve->getPointAtParam(t, p);
      return p;
    },
    s, e, curve->isClosed());
}

int kvnOCTools::getCurveOrientation(const OdGeCurve3d* curve)
{
  if (!curve)
    return 0;
  const OdGeInterval range = curve->interval();
  const double s = range.lowerBound();
  // An unbounded interval reports the length -1, which enters as such.
  const double e = s + range.length();
  // Closedness counts only on a bounded range; everything else is judged by the turn at the
  // middle.
  return orientation([&](double t) { return curve->evalPoint(t); }, s, e, range.isBounded() && curve->isClosed());
}

// Unlike the sampling overloads, this one spans a face over the curve and takes the sign from
// getFaceOrientation. Only a face that cannot be built gives 0: Edge() and Wire() throw when their
// own step has failed.
int kvnOCTools::getCurveOrientation(opencascade::handle<Geom_Curve> curve)
{
  const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(curve).Edge();
  const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(edge).Wire();
  BRepBuilderAPI_MakeFace face(wire, false);
  if (!face.IsDone())
    return 0;
  return getFaceOrientation(face.Face());
}

bool kvnOCTools::isSplineClockWise(const OdDbSpline* spline)
{
  // Control points 0, 3 and 6 are read below, hence the minimum of seven. A null or shorter spline
  // answers true.
  if (!spline || spline->numControlPoints() < 7)
    return true;
  // An undetermined orientation (0) of a closed spline comes out as false here.
  if (spline->isClosed())
    return getCurveOrientation(static_cast<const OdDbCurve*>(spline)) > 0;
  OdGePoint3d c0, c3, c6;
  spline->getControlPointAt(0, c0);
  spline->getControlPointAt(3, c3);
  spline->getControlPointAt(6, c6);
  // The control polygon stands in for the curve: (0,0), (1,0), (1,-1) turn by -pi/2, so the answer
  // is true.
  return normalizzeDevAng0_2PI(calcAbsAngle(c3, c6) - calcAbsAngle(c0, c3)) < 0.0;
}

// ---- Closest points and crossings ----

OdResult kvnOCTools::getClosestPointToPoligon(const OdGePoint3dArray& polygon, gp_Pnt from, gp_Pnt to,
  gp_Pnt& crossing, int& segment)
{
  // Stays -1 on every failure, and crossing is then left as the caller passed it.
  segment = -1;
  const gp_Pnt2d f(from.X(), from.Y()), t(to.X(), to.Y());
  if (f.Distance(t) <= gp::Resolution())
    return eExtendedError;
  const opencascade::handle<Geom2d_TrimmedCurve> s = GCE2d_MakeSegment(f, t).Value();
  // The edges are those between consecutive points; the last point is not joined to the first, so
  // a closed outline must repeat its first point. The search ends at the first edge that
  // qualifies, in array order.
  for (int i = 1; i < int(polygon.size()); ++i)
  {
    const OdGePoint3d& p0 = polygon[i - 1];
    const OdGePoint3d& p1 = polygon[i];
    const gp_Pnt2d q0(p0.x, p0.y), q1(p1.x, p1.y);
    // A zero-length edge has no direction from which to make a segment.
    if (q0.Distance(q1) <= gp::Resolution())
      continue;
    const opencascade::handle<Geom2d_TrimmedCurve> edge = GCE2d_MakeSegment(q0, q1).Value();
    Geom2dAPI_InterCurveCurve inter(edge, s, 1e-6);
    // An edge without exactly one crossing, such as a parallel one, is passed over.
    if (inter.NbPoints() != 1)
      continue;
    const gp_Pnt2d x = inter.Point(1);
    const double len = q0.Distance(q1);
    // The height comes from the polygon edge, not from from or to: with z going from 0 to 10 over
    // a plan length of 4, a crossing 1 from q0 gets 2.5.
    const double z = std::fabs(len) <= 1e-5 ? p0.z : p0.z + q0.Distance(x) * (p1.z - p0.z) / len;
    crossing.SetCoord(x.X(), x.Y(), z);
    // Index of the edge's end point: the edge runs from polygon[segment - 1] to polygon[segment].
    segment = i;
    return eOk;
  }
  return eExtendedError;
}

// Results are appended to whatever the arrays already hold. True means that the curves could be
// converted and compared, even if no point was found.
bool kvnOCTools::ocCurveCurveIntersections(const OdDbCurve* c1, const OdDbCurve* c2, OdGePoint3dArray& points,
  OdGeDoubleArray* params1, OdGeDoubleArray* params2, double tol)
{
  OdSharedPtr<OdGeCurve3d> g1, g2;
  opencascade::handle<Geom_Curve> o1, o2;
  try
  {
    g1 = odDbCurveToGeCurve(c1, 1e-6);
    g2 = odDbCurveToGeCurve(c2, 1e-6);
    o1 = convertToGeomCurve(g1.get());
    o2 = convertToGeomCurve(g2.get());
  }
  catch (const OdError&)
  {
    return false;
  }
  if (o1.IsNull() || o2.IsNull())
    return false;
  // Both curves in plan in one frame: curves at different heights meet
  // where their plans cross.
  const gp_Pln plan(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  Geom2dAPI_InterCurveCurve inter(GeomAPI::To2d(o1, plan), GeomAPI::To2d(o2, plan), tol);
  const int n = inter.NbPoints();
  struct Hit
  {
    bool found = false;
    OdGePoint3d point;
    double t1 = 0.0, t2 = 0.0;
  };
  // One slot per crossing lets each item write only its own, without a lock, and keeps the order
  // for the loop below.
  std::vector<Hit> hits(n);
  kvnParallelFor(0, n, [&](int k) {
    const IntRes2d_IntersectionPoint& ip = inter.Intersector().Point(k + 1);
    // The point of each curve above or below the crossing.
    const OdGePoint3d a = ocPtConv(o1->Value(ip.ParamOnFirst())), b = ocPtConv(o2->Value(ip.ParamOnSecond()));
    const OdGePoint3d onA = g1->closestPointTo(a), onB = g2->closestPointTo(b);
    // Each point is checked against its own curve, which drops crossings off the curve's real
    // extent. The two points are not compared with each other, as their heights may differ.
    if (onA.distanceTo(a) < tol && onB.distanceTo(b) < tol)
    {
      hits[k].found = true;
      // The first curve supplies the point: with c1 at z = 0 and c2 at z = 10 the result has z =
      // 0, so swapping the arguments changes it.
      hits[k].point = onA;
      hits[k].t1 = g1->paramOf(onA);
      hits[k].t2 = g2->paramOf(onB);
    }
  });
  // In the order of the intersections, whatever the number of threads.
  for (const Hit& h : hits)
  {
    if (!h.found)
      continue;
    points.append(h.point);
    if (params1)
      params1->append(h.t1);
    if (params2)
      params2->append(h.t2);
  }
  return true;
}

void kvnOCTools::ocCurvePlaneIntersection(const OdGePoint3d& origin, const OdGeVector3d& normal, int degree,
  bool rational, const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& knots, const OdGeDoubleArray& weights,
  OdGePoint3dArray& points, OdGeDoubleArray& params, bool sort, OdGePoint3d from)
{
  // Weights come before knots in this call but after them in this method's own parameters. Both
  // are OdGeDoubleArray, so a mix-up would still compile.
  const opencascade::handle<Geom_BSplineCurve> curve =
    ocConvertCurve(degree, rational, controlPoints, weights, knots, false);
  points.clear();
  params.clear();
  // A curve that cannot be built has no intersections.
  if (curve.IsNull() || controlPoints.isEmpty())
    return;
  // gp_Dir scales the normal to unit length, and throws if its length is zero.
  const opencascade::handle<Geom_Plane> plane = new Geom_Plane(ocPtConv(origin), gp_Dir(ocVecConv(normal)));
  GeomAPI_IntCS inter(curve, plane);
  if (!inter.IsDone())
    return;
  const int n = inter.NbPoints();
  points.resize(n);
  params.resize(n);
  for (int k = 0; k < n; ++k)
  {
    double u = 0.0, v = 0.0, w = 0.0;
    // u and v are the place on the plane; only w, the parameter on the curve, is kept.
    inter.Parameters(k + 1, u, v, w);
    points[k] = ocPtConv(inter.Point(k + 1));
    params[k] = w;
  }
  if (sort)
  {
    const OdGeVector3d dir = controlPoints.last() - from;
    // With from at the last control point there is no direction to sort along, and the order stays
    // as found.
    if (dir.length() > 0.0)
    {
      const OdGeVector3d d = dir.normal();
      std::stable_sort(points.begin(), points.end(),
        [&](const OdGePoint3d& a, const OdGePoint3d& b) { return (a - from).dotProduct(d) < (b - from).dotProduct(d); });
    }
  }
}

// The curve is dereferenced at once and must not be null.
void kvnOCTools::ocCurvePlaneIntersection(const OdGePlane& plane, const OdGeNurbCurve3d* curve,
  OdGePoint3dArray& points, OdGeDoubleArray& params, bool sort, OdGePoint3d from)
{
  const kvnOCCurveNurbs nurbs(*curve);
  ocCurvePlaneIntersection(plane.pointOnPlane(), plane.normal(), nurbs.degree, nurbs.rational, nurbs.points,
    nurbs.knots.getArray(), nurbs.weights, points, params, sort, from);
}

void kvnOCTools::ocCurvePlaneIntersection(const OdGePlane& plane, const OdDbSpline* spline,
  OdGePoint3dArray& points, OdGeDoubleArray& params, bool sort, OdGePoint3d from)
{
  kvnOCSplineNurbs data;
  // An unreadable spline empties both arrays, so results of an earlier call are not mistaken for
  // its own.
  if (!data.read(spline))
  {
    points.clear();
    params.clear();
    return;
  }
  // Missing weights are filled with 1.0, the neutral weight, so that every control point has one.
  if (data.weights.size() < data.points.size())
    data.weights.resize(data.points.size(), 1.0);
  ocCurvePlaneIntersection(plane.pointOnPlane(), plane.normal(), data.degree, data.rational, data.points, data.knots,
    data.weights, points, params, sort, from);
}

bool kvnOCTools::isDbCurve(OdSmartPtr<OdDbEntity> entity, OdSmartPtr<OdDbCurve>& curve)
{
  // Reset first, so that a false return also leaves the caller with a null pointer.
  curve = OdSmartPtr<OdDbCurve>();
  if (entity.isNull())
    return false;
  // Entities defined by one curve come with the site entities; until then
  // only curve entities answer.
  if (entity->isKindOf(OdDbCurve::desc()))
    curve = OdSmartPtr<OdDbCurve>(static_cast<OdDbCurve*>(entity.get()));
  return !curve.isNull();
}
