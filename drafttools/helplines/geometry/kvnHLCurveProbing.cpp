/*
 * Reads line, arc and frame records off drawing curves and solves helper lines from such records.
 * For a frame at a picked point, derivativesNear projects the point onto the curve and reads both
 * derivatives there, and frameFromDerivatives turns them into side, tangent and curvature centre.
 * The curve's own methods are asked first for the nearest point and the derivatives, and the
 * database utility steps in when they fail or throw OdError. The constructions from bisectLines
 * onward touch no entity. Bisectors, angle lines and axis lines are appended to the caller's list,
 * so entries already in it keep their place.
 */
#include "kvnHLCurveProbing.h"

#include "kvnHLGeometryUtils.h"
#include "kvnOdDbExUtil.h"

#include "OdDbArc.h"
#include "OdDbCircle.h"
#include "OdError.h"
#include "OdGeCircArc3d.h"
#include "OdGeCurve3d.h"
#include "OdGeLinearEnt3d.h"

#include <QObject>

#include <cmath>
#include <memory>

namespace HL {

using namespace geo;

namespace {

const double kTwoPi = 6.283185307179586;

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// The curve point closest to the point: the curve's own answer, else the
// curve utility's.
bool closestPoint(const OdDbCurve* curve, const OdGePoint3d& point, OdGePoint3d& closest)
{
  // A throw counts as a failed search, so the utility still gets its turn.
  try
  {
    if (curve->getClosestPointTo(point, closest, false) == eOk && finite(closest))
      return true;
  }
  catch (const OdError&)
  {
  }
  return closestPointOnCurve(OdDbCurvePtr(curve), point, closest) == eOk;
}

} // namespace

OdResult closestPointOnCurve(OdDbCurvePtr curve, const OdGePoint3d& point, OdGePoint3d& result)
{
  std::unique_ptr<IkvnOdDbExUtil> util = kvnOdDbExUtil::createInstance();
  // Without a utility instance the result point is left as the caller passed it.
  if (!util)
    return ePointNotOnEntity;
  return util->closestPoint(curve, point, result);
}

bool curveDerivativesAt(OdDbCurvePtr curve, const OdGePoint3d& pointOnCurve, OdGeVector3d& first, bool& firstValid,
                        OdGeVector3d& second, bool& secondValid)
{
  // Both flags are cleared first, so an early exit leaves them false whatever the caller passed
  // in.
  firstValid = secondValid = false;
  if (curve.isNull())
    return false;
  try
  {
    // One parameter search serves both derivatives.
    double param = 0.0;
    if (curve->getParamAtPoint(pointOnCurve, param) == eOk)
    {
      firstValid = curve->getFirstDeriv(param, first) == eOk && finite(first);
      secondValid = curve->getSecondDeriv(param, second) == eOk && finite(second);
    }
    else
    {
      firstValid = curve->getFirstDeriv(pointOnCurve, first) == eOk && finite(first);
      secondValid = curve->getSecondDeriv(pointOnCurve, second) == eOk && finite(second);
    }
  }
  catch (const OdError&)
  {
    // The throw may come after the first derivative was stored, so both are dropped and asked for
    // again.
    firstValid = secondValid = false;
  }
  if (!firstValid || !secondValid)
  {
    // The utility's pair goes into locals because only an invalid derivative may be replaced: a
    // first derivative the curve gave itself is kept when just the second failed.
    OdGeVector3d d1, d2;
    std::unique_ptr<IkvnOdDbExUtil> util = kvnOdDbExUtil::createInstance();
    if (util && util->derivatives(curve, pointOnCurve, d1, d2) == eOk)
    {
      if (!firstValid)
        first = d1;
      if (!secondValid)
        second = d2;
      firstValid = secondValid = true;
    }
  }
  return firstValid || secondValid;
}

// The three outputs are written only on success, so the caller's values survive a false answer.
bool getCircleData(const OdDbObjectId& id, OdGePoint3d& centre, OdGeVector3d& normal, double& radius)
{
  if (id.isNull() || id.isErased())
    return false;
  OdDbObjectPtr object = id.openObject(OdDb::kForRead);
  if (OdDbArcPtr a = OdDbArc::cast(object))
  {
    centre = a->center();
    normal = a->normal();
    radius = a->radius();
    return true;
  }
  if (OdDbCirclePtr c = OdDbCircle::cast(object))
  {
    centre = c->center();
    normal = c->normal();
    radius = c->radius();
    return true;
  }
  // Other curves qualify when their geometry is a circular arc; passing no line record makes a
  // straight curve fail here.
  HLArcData arc;
  if (!curveLinearOrArcData(OdDbEntity::cast(object).get(), nullptr, &arc) || !arc.valid)
    return false;
  centre = arc.centre;
  normal = arc.xAxis.crossProduct(arc.yAxis);
  radius = arc.radius;
  return true;
}

bool curveLinearOrArcData(const OdDbEntity* entity, HLLineData* line, HLArcData* arc)
{
  const OdDbCurve* curve = OdDbCurve::cast(entity).get();
  if (!curve)
    return false;
  OdGeCurve3d* raw = nullptr;
  try
  {
    if (curve->getOdGeCurve(raw, OdGeContext::gTol) != eOk || !raw)
      return false;
  }
  catch (const OdError&)
  {
    delete raw;
    return false;
  }
  // The caller owns the curve that getOdGeCurve allocates; from here on each return frees it.
  std::unique_ptr<OdGeCurve3d> ge(raw);
  switch (ge->type())
  {
  case OdGe::kCircArc3d:
  {
    if (!arc)
      return false;
    const OdGeCircArc3d& c = static_cast<const OdGeCircArc3d&>(*ge);
    OdGePlane plane;
    c.getPlane(plane);
    OdGePoint3d origin;
    plane.getCoordSystem(origin, arc->xAxis, arc->yAxis);
    arc->xAxis = unit(arc->xAxis);
    arc->yAxis = unit(arc->yAxis);
    arc->centre = c.center();
    arc->radius = c.radius();
    arc->startAngle = c.startAng();
    arc->endAngle = c.endAng();
    arc->valid = true;
    return true;
  }
  // These kinds share OdGeLinearEnt3d as their base, which makes the one cast below valid. A
  // segment or a ray yields only its carrying line; its ends are not kept.
  case OdGe::kLine3d:
  case OdGe::kLinearEnt3d:
  case OdGe::kLineSeg3d:
  case OdGe::kRay3d:
  {
    if (!line)
      return false;
    const OdGeLinearEnt3d& l = static_cast<const OdGeLinearEnt3d&>(*ge);
    line->point = l.pointOnLine();
    line->direction = l.direction();
    line->valid = true;
    return true;
  }
  default:
    return false;
  }
}

namespace {

// The frame at the curve point c from the derivatives there; false where
// they give none (the caller's fallback then holds).
bool frameFromDerivatives(const OdGePoint3d& c, const OdGeVector3d& d1, const OdGeVector3d& d2, OdGeVector3d& side,
                          OdGeVector3d& tangent, HLCurvatureCentre& centre)
{
  if (d1.length() < 1e-4)
    return false;
  // Where the derivatives hardly span a plane, the world z axis stands in as normal and the side
  // falls into the xy plane. For a straight curve along z the product with d1 is then zero, and
  // the length test below answers false.
  OdGeVector3d b = d1.crossProduct(d2);
  const double bend = b.length();
  if (bend < 1e-4)
    b = OdGeVector3d::kZAxis;
  // For a bent curve this vector points away from the curvature centre, since d1 x (d1 x d2) is
  // opposite to the part of d2 perpendicular to d1.
  const OdGeVector3d s = d1.crossProduct(b);
  if (s.length() <= 1e-4)
    return false;
  // This limit is lower than the one for the normal, so a very slight bend still gets a centre
  // although its side comes from z.
  if (bend > 1e-7)
  {
    const double l = d1.length();
    // The radius is |d1|^3 / |d1 x d2|. On a circle of radius 2 about the origin, at (2,0,0) with
    // d1 = (0,2,0) and d2 = (-2,0,0), it is 8 / 4 = 2; n is (-2,0,0), so the centre lands on the
    // origin.
    const double r = l * l * l / bend;
    const OdGeVector3d n = d2 - d1 * (d1.dotProduct(d2) / (l * l));
    if (n.length() > 1e-300)
    {
      centre.point = c + n * (r / n.length());
      centre.valid = finite(centre.point);
    }
    else
      centre.valid = false;
  }
  else
    centre.valid = false;
  tangent = unit(d1);
  side = unit(s);
  return true;
}

// The point of the curve closest to point, and both derivatives there;
// false for no curve or where either derivative is missing.
bool derivativesNear(const OdDbEntity* entity, const OdGePoint3d& point, OdGePoint3d& at, OdGeVector3d& d1,
                     OdGeVector3d& d2)
{
  const OdDbCurve* curve = OdDbCurve::cast(entity).get();
  if (!curve || !closestPoint(curve, point, at))
    return false;
  bool v1 = false, v2 = false;
  // curveDerivativesAt is already true with one valid derivative, so both flags are tested as
  // well.
  return curveDerivativesAt(OdDbCurvePtr(curve), at, d1, v1, d2, v2) && v1 && v2;
}

} // namespace

OdGeVector3d curveFrameAt(const OdGePoint3d& point, const OdDbEntity* entity, OdGeVector3d& tangent,
                          HLCurvatureCentre& centre)
{
  // When the search below fails, centre is not written at all; a caller that reads its valid flag
  // has to pass in a fresh record.
  tangent = OdGeVector3d::kYAxis;
  const OdGeVector3d fallback = OdGeVector3d::kXAxis;
  OdGePoint3d c;
  OdGeVector3d d1, d2;
  if (!derivativesNear(entity, point, c, d1, d2))
    return fallback;
  OdGeVector3d side;
  if (!frameFromDerivatives(c, d1, d2, side, tangent, centre))
  {
    tangent = OdGeVector3d::kYAxis;
    return fallback;
  }
  return side;
}

// The curvature centre is measured from point, so point must be the curve's position at param;
// nothing here checks that.
OdGeVector3d curveFrameAtParam(const OdDbCurve* curve, double param, const OdGePoint3d& point, OdGeVector3d& tangent,
                               HLCurvatureCentre& centre)
{
  OdGeVector3d d1, d2, side;
  try
  {
    if (curve->getFirstDeriv(param, d1) == eOk && finite(d1) && curve->getSecondDeriv(param, d2) == eOk &&
        finite(d2) && frameFromDerivatives(point, d1, d2, side, tangent, centre))
      return side;
  }
  catch (const OdError&)
  {
  }
  // Cleared because curveFrameAt may fall back without touching centre, which would leave an old
  // valid flag standing.
  centre.valid = false;
  return curveFrameAt(point, curve, tangent, centre);
}

// On success one of the two records is filled and marked valid. The other one's flag is not reset,
// so both should come in invalid if the caller tells the cases apart by the flags.
bool osculatingCircleOrTangent(const OdGePoint3d& point, const OdDbEntity* entity, HLLineData& line,
                               HLArcData& circle)
{
  OdGePoint3d c;
  OdGeVector3d d1, d2;
  if (!derivativesNear(entity, point, c, d1, d2))
    return false;
  const OdGeVector3d b = d1.crossProduct(d2);
  const double bend = b.length();
  const double l = d1.length();
  if (bend > 1e-7 && l > 1e-300)
  {
    const double r = l * l * l / bend;
    const OdGeVector3d n = d2 - d1 * (d1.dotProduct(d2) / (l * l));
    if (n.length() > 1e-300)
    {
      circle.centre = c + n * (r / n.length());
      circle.radius = r;
      // The circle is closed, so it does not matter where its angle zero falls.
      planeAxes(unit(b), circle.xAxis, circle.yAxis);
      circle.startAngle = 0.0;
      circle.endAngle = kTwoPi;
      // If the centre or radius overflows, the answer is false; the tangent line is not tried.
      circle.valid = finite(circle.centre) && std::isfinite(r);
      return circle.valid;
    }
  }
  line.point = c;
  // The direction keeps the length of the derivative and is not a unit vector.
  line.direction = d1;
  line.valid = true;
  return true;
}

bool bisectLines(const HLLineList& lines, const HLArcData& arc, int lineMode, HLLineList& result,
                 OdString& message)
{
  if (lines.size() < 2 && !arc.valid)
  {
    message = tr("Incorrect input data");
    return false;
  }
  result.reserve(result.size() + 4);
  const double tol = pointTol();
  // A failure among the lines only sets the message. The arc part still runs and the result stays
  // true, so the message or the list's size tells whether bisectors were added.
  if (lines.size() >= 2)
  {
    HLLineData a = lines[0], b = lines[1];
    if (a.direction.length() < tol || b.direction.length() < tol)
      message = tr("Wrong line data");
    else if (a.direction.isParallelTo(b.direction, OdGeContext::gTol))
      message = tr("Lines are parallel");
    else
    {
      // Both directions need equal length, or their sum and difference would not halve the angles.
      a.direction = unit(a.direction);
      b.direction = unit(b.direction);
      // u leads from line a's level to b's point in reverse, square to a. If it vanishes, b's
      // point lies on a and the lines surely share a plane; otherwise b must have no part along
      // the normal a x u.
      const OdGeVector3d u = perpendicularPart(a.point - b.point, a.direction);
      if (u.length() >= tol && std::fabs(a.direction.crossProduct(u).dotProduct(b.direction)) > tol)
        message = tr("Lines don't lie on the same plane");
      else
      {
        const OdGeVector3d r = perpendicularPart(b.direction, a.direction);
        // Moves along b until its offset from a is used up. With a on the x axis and b through
        // (1,-2) along y, u is (0,2), r is (0,1), the step is 2 and the crossing is (1,0).
        const OdGePoint3d x = b.point + b.direction * (r.dotProduct(u) / r.dotProduct(r));
        const OdGeVector3d sum = unit(a.direction + b.direction), difference = unit(a.direction - b.direction);
        result.push_back({x, sum, true});
        result.push_back({x, difference, true});
        if (lineMode != 0)
        {
          result.push_back({x, -sum, true});
          result.push_back({x, -difference, true});
        }
      }
    }
  }
  if (!arc.valid)
    return true;
  const OdGeVector3d n = arc.xAxis.crossProduct(arc.yAxis);
  if (n.length() < tol)
  {
    message = tr("Invalid arc axis");
    return true;
  }
  // The direction from the centre to the middle of the arc.
  const OdGeVector3d m = rotated(arc.xAxis, (arc.startAngle + arc.endAngle) / 2.0, n);
  result.push_back({arc.centre, -m, true});
  // This one is not a unit vector: its length passes the arc by a fifth, 12 for a radius of 10.
  if (lineMode != 0)
    result.push_back({arc.centre, m * (1.2 * arc.radius), true});
  return true;
}

bool angleLines(double angle, const OdGePoint3d& point, const OdGeVector3d& tangent, const OdGeVector3d& side,
                const OdGeVector3d& referenceNormal, int lineMode, HLSegmentList& result)
{
  const double tol = pointTol();
  // The rotation axis is the normal of the plane of tangent and side. If those are parallel or
  // zero, the reference normal's part square to the tangent replaces it, and as a last resort an
  // axis derived from the tangent alone.
  OdGeVector3d axis = tangent.crossProduct(side);
  if (axis.length() < tol)
  {
    axis = perpendicularPart(referenceNormal, tangent);
    if (axis.length() < tol)
      axis = firstPlaneAxis(tangent.length() < tol ? OdGeVector3d::kZAxis : tangent);
  }
  const OdGeVector3d t = unit(tangent);
  const OdGeVector3d d = rotated(t, angle, axis), e = rotated(t, -angle, axis);
  result.push_back({point, point + d, lineMode});
  result.push_back({point, point + e, lineMode});
  if (lineMode != 0)
  {
    result.push_back({point, point - d, 2});
    result.push_back({point, point - e, 2});
  }
  return true;
}

bool axisLines(const OdGePoint3d& base, const OdGePoint3d& second, bool secondValid, int axisMode, int lineMode,
               bool flip, int segmentAlignment, HLSegmentList& result)
{
  // Mode 3 borrows the x slot so that the loop runs its body once; the slot index plays no part in
  // its direction.
  const bool axes[3] = {axisMode == 0 || axisMode == 3 || axisMode == 4, axisMode == 1 || axisMode == 4,
                        axisMode == 2 || axisMode == 4};
  const double sign = (lineMode == 1 && flip) ? -1.0 : 1.0;
  for (int i = 0; i < 3; ++i)
  {
    if (!axes[i])
      continue;
    OdGePoint3d p = base, q = base;
    if (axisMode == 3)
    {
      if (!secondValid || second.distanceTo(base) < 1e-4)
        q = base + OdGeVector3d::kXAxis * sign;
      else
        q = second;
    }
    else if (secondValid && lineMode == 2)
      q[i] = std::fabs(second[i] - base[i]) < 1e-4 ? base[i] + 1.0 : second[i];
    else
      q[i] = base[i] + sign;
    // Mirrors the end through the base, which becomes the midpoint and doubles the length.
    if (lineMode == 2 && segmentAlignment == 1)
      p = base - (q - base);
    result.push_back({p, q, lineMode});
  }
  return true;
}

bool tangentPointsFromPoint(const OdGePoint3d& centre, double radius, const OdGePoint3d& point,
                            const OdGeVector3d& normal, OdGePoint3d& first, OdGePoint3d& second)
{
  const OdGeVector3d v = centre - point;
  const double l = v.length();
  if (radius < 1e-4 || radius > l || normal.length() < pointTol())
    return false;
  // The tangent, the radius and the line to the centre form a right triangle. With distance 5 and
  // radius 3, sin beta is 0.6, and v shortened by cos beta = 0.8 gives a tangent length of 4. A
  // point on the circle gives beta = 90 degrees, and both results fall on it.
  const double beta = std::asin(std::min(1.0, radius / l));
  first = point + rotated(v, beta, normal) * std::cos(beta);
  second = point + rotated(v, -beta, normal) * std::cos(beta);
  return true;
}

namespace {

bool tangentSegments(const OdGePoint3d& c1, double r1, const OdGePoint3d& c2, double r2, const OdGeVector3d& n,
                     bool inner, HLSegmentData& first, HLSegmentData& second)
{
  const OdGeVector3d v = c2 - c1;
  const double u = v.length();
  const double offset = inner ? std::fabs(r1 + r2) : std::fabs(r2 - r1);
  // Circle 1 must not be the larger one, so callers order the pair before the call. An offset
  // above the centre distance means that no such tangent exists.
  if (u < 1e-4 || offset > u || r1 > r2 || n.length() < pointTol())
    return false;
  // Turning v by beta + 90 degrees gives the radius direction square to the tangent. Radii 1 and 4
  // at distance 5 have an outer offset of 3 and a tangent length of 4; their inner offset is 5, so
  // the circles touch and both inner segments shrink to the touching point.
  const double beta = std::asin(std::min(1.0, offset / u));
  const double halfPi = 1.5707963267948966;
  const OdGeVector3d w1 = rotated(v, beta + halfPi, n), w2 = rotated(v, -(beta + halfPi), n);
  // An inner tangent crosses between the circles, so its point on circle 1 lies on the opposite
  // side.
  const double s1 = inner ? -1.0 : 1.0;
  first = {c1 + w1 * (s1 * r1 / u), c2 + w1 * (r2 / u), 2};
  second = {c1 + w2 * (s1 * r1 / u), c2 + w2 * (r2 / u), 2};
  return true;
}

} // namespace

bool outerTangentSegments(const OdGePoint3d& centre1, double radius1, const OdGePoint3d& centre2, double radius2,
                          const OdGeVector3d& normal, HLSegmentData& first, HLSegmentData& second)
{
  return tangentSegments(centre1, radius1, centre2, radius2, normal, false, first, second);
}

bool innerTangentSegments(const OdGePoint3d& centre1, double radius1, const OdGePoint3d& centre2, double radius2,
                          const OdGeVector3d& normal, HLSegmentData& first, HLSegmentData& second)
{
  return tangentSegments(centre1, radius1, centre2, radius2, normal, true, first, second);
}

bool linesIntersection(const HLLineData& a, const HLLineData& b, OdGePoint3d& point)
{
  const OdGeVector3d n = a.direction.crossProduct(b.direction);
  // Written as a negation so that a NaN length is refused too.
  if (!(n.length() > pointTol()))
    return false;
  // m is square to a within the plane of both directions, so w measures how far b must run back to
  // reach a. For skew lines the point lies on b, not on a.
  const OdGeVector3d m = unit(n.crossProduct(a.direction));
  const double w = (b.point - a.point).dotProduct(m) / b.direction.dotProduct(m);
  point = b.point - b.direction * w;
  return finite(point);
}

} // namespace HL
