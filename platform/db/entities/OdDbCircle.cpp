/*
 * Implements circle and arc entities on one shared base, which holds centre, radius, unit normal
 * and thickness and gets the angular range from startAng(), endAng() and isClosed(). Queries
 * mostly go through geArc(), which builds a temporary geometry arc from the current fields, so no
 * cached curve can go stale. A parameter is an angle in radians about the normal, counted from the
 * axis that refVecOf derives from that normal. Code that changes the normal but must keep the arc
 * in place therefore takes the end points first and recomputes the angles afterwards. Filing runs
 * base class first, then the circle part, then the arc's angles, in the same order for reading and
 * writing.
 */
#include "OdDbCircle.h"

#include "OdDbAccessors.h"
#include "OdDbEllipse.h"
#include "OdDbCurveSplit.h"
#include "OdDbDwgFields.h"
#include "OdDbGeometricEntities.h"
#include "OdGeCircArc3d.h"
#include "OdGePlane.h"

#include <algorithm>
#include <cmath>

using namespace OdDbEntityFiling;
using OdDbEntityGeom::normalizeAngle;

ODDB_DEFINE_STANDARD_CLASS(OdDbCircle, OdDbCurve, "CIRCLE");
ODDB_DEFINE_STANDARD_CLASS(OdDbArc, OdDbCurve, "ARC");

namespace
{
// Written at the head of the circle part by writeCircle and checked by readCircle; circles and
// arcs share it, so a change to that layout affects both.
const OdInt16 kCircleVersion = 1;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Gives the direction of angle 0 in the curve's plane. It depends on the normal alone, so turning
// the normal also moves the zero direction: for +Z it is +X, for -Z it is -X.
OdGeVector3d refVecOf(const OdGeVector3d& normal)
{
  OdGeVector3d x, y;
  OdGeMatrix3d::arbitraryAxes(normal, x, y);
  return x;
}
} // namespace

// ---- common part ----------------------------------------------------------

ODDB_GET_SET_REF(OdDbCircularCurve, OdGePoint3d, center, setCenter, m_center)
ODDB_GET_SET_POSITIVE(OdDbCircularCurve, radius, setRadius, m_radius, "The radius")

OdGeVector3d OdDbCircularCurve::normal() const { assertReadEnabled(); return m_normal; }

// A zero vector is refused before the object is touched. The angles of an arc keep their numbers
// and from now on count from the zero direction of the new normal, so the arc turns with its
// plane.
void OdDbCircularCurve::setNormal(const OdGeVector3d& normal)
{
  if (normal.isZeroLength())
    throw OdError(eInvalidInput, OD_T("The normal cannot be a zero vector"));
  assertWriteEnabled();
  m_normal = normal.normal();
}

ODDB_GET_SET(OdDbCircularCurve, double, thickness, setThickness, m_thickness)

OdResult OdDbCircularCurve::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  return OdDbEntityGeom::planeThrough(m_center, m_normal, plane, planarity);
}

// Makes no check of the open state itself; callers do that first. The transform and reversal code
// uses it to take a snapshot before the fields change.
void OdDbCircularCurve::makeGe(OdGeCircArc3d& arc) const
{
  arc.set(m_center, m_normal, refVecOf(m_normal), m_radius, startAng(), endAng());
}

OdGeCircArc3d OdDbCircularCurve::geArc() const
{
  assertReadEnabled();
  OdGeCircArc3d arc;
  makeGe(arc);
  return arc;
}

// Fills a fresh entity made by the caller. Angles are not copied here, so an arc sets them on its
// copy beforehand. A positive distance grows the radius and a negative one shrinks it.
OdResult OdDbCircularCurve::appendOffsetCopy(OdDbCircularCurve* pCopy, double offsetDist,
                                             OdRxObjectPtrArray& offsetCurves) const
{
  assertReadEnabled();
  const double r = m_radius + offsetDist;
  // Radius 5 with distance -5 gives 0 and is refused; written in the negated form, the test also
  // refuses NaN. Nothing has been appended at this point.
  if (!(r > 0.0))
    return eDegenerateGeometry;
  pCopy->setPropertiesFrom(this);
  pCopy->m_center = m_center;
  pCopy->m_normal = m_normal;
  pCopy->m_radius = r;
  pCopy->m_thickness = m_thickness;
  offsetCurves.append(OdRxObjectPtr(pCopy));
  return eOk;
}

OdResult OdDbCircularCurve::getStartParam(double& param) const { assertReadEnabled(); param = startAng(); return eOk; }
OdResult OdDbCircularCurve::getEndParam(double& param) const { assertReadEnabled(); param = endAng(); return eOk; }

OdResult OdDbCircularCurve::getStartPoint(OdGePoint3d& point) const
{
  point = geArc().startPoint();
  return eOk;
}

OdResult OdDbCircularCurve::getEndPoint(OdGePoint3d& point) const
{
  point = geArc().endPoint();
  return eOk;
}

OdResult OdDbCircularCurve::getPointAtParam(double param, OdGePoint3d& point) const
{
  return OdDbGeCurveOps::pointAtParam(geArc(), param, point);
}
OdResult OdDbCircularCurve::getParamAtPoint(const OdGePoint3d& point, double& param) const
{
  return OdDbGeCurveOps::paramAtPoint(geArc(), point, param);
}
OdResult OdDbCircularCurve::getDistAtParam(double param, double& dist) const
{
  assertReadEnabled();
  // For an arc that passes angle 0 the range runs beyond a full turn: from 300 to 60 degrees it is
  // 300 to 420, so a parameter of 30 degrees is rejected and has to be given as 390. The small
  // tolerance accepts rounding at the ends.
  if (param < startAng() - 1e-9 || param > endAng() + 1e-9)
    return eInvalidInput;
  // Arc length is angle times radius: with start pi/2 and radius 2, parameter pi lies at distance
  // pi. getParamAtDist is the inverse and has to change together with this.
  dist = (param - startAng()) * m_radius;
  return eOk;
}
OdResult OdDbCircularCurve::getParamAtDist(double dist, double& param) const
{
  assertReadEnabled();
  if (dist < -1e-9 || dist > (endAng() - startAng()) * m_radius + 1e-9)
    return eInvalidInput;
  param = startAng() + dist / m_radius;
  return eOk;
}
OdResult OdDbCircularCurve::getFirstDeriv(double param, OdGeVector3d& deriv) const
{
  return OdDbGeCurveOps::firstDeriv(geArc(), param, deriv);
}
OdResult OdDbCircularCurve::getSecondDeriv(double param, OdGeVector3d& deriv) const
{
  return OdDbGeCurveOps::secondDeriv(geArc(), param, deriv);
}

OdResult OdDbCircularCurve::getClosestPointTo(const OdGePoint3d& given, OdGePoint3d& point, bool extend) const
{
  OdGeCircArc3d arc = geArc();
  // Extending replaces the arc by the full circle it lies on, so the nearest point may fall
  // outside the arc's own sweep.
  if (extend)
    arc.setAngles(0.0, kTwoPi);
  point = arc.closestPointTo(given);
  return eOk;
}

// Cuts the curve into new arcs, also when the source is a circle. The parameters are all checked
// before the first piece is made, so a refusal leaves curveSegments as it was.
OdResult OdDbCircularCurve::getSplitCurves(const OdGeDoubleArray& params, OdRxObjectPtrArray& curveSegments) const
{
  assertReadEnabled();
  const double s0 = startAng(), e0 = endAng();
  const bool closed = isClosed();
  OdGeDoubleArray cuts;
  for (double p : params)
  {
    // On a closed curve a cut may be given in any turn and is brought back to one. On an open arc
    // it is taken literally and must lie between startAng() and endAng().
    double t = closed ? normalizeAngle(p) : p;
    if (!closed && (t < s0 - 1e-9 || t > e0 + 1e-9))
      return eInvalidInput;
    cuts.append(t);
  }
  OdGeDoubleArray bounds;
  if (oddbSplitBounds(cuts, closed, s0, e0, bounds) != eOk)
    return eInvalidInput;
  // Neighbouring bounds enclose one piece, so n bounds give n - 1 arcs; the i + 1 form also copes
  // with an empty list, where size() - 1 would wrap around.
  for (unsigned int i = 0; i + 1 < bounds.size(); ++i)
  {
    OdDbArcPtr pArc = OdDbArc::createObject();
    pArc->setPropertiesFrom(this);
    pArc->m_center = m_center;
    pArc->m_radius = m_radius;
    pArc->m_normal = m_normal;
    pArc->m_thickness = m_thickness;
    // The call goes through the base type, whose protected members this class may use, whatever
    // access the override has in OdDbArc.
    static_cast<OdDbCircularCurve*>(pArc.get())->setAngles(bounds[i], bounds[i + 1]);
    curveSegments.append(OdRxObjectPtr(pArc.get()));
  }
  return eOk;
}

OdResult OdDbCircularCurve::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol&) const
{
  // Allocated with new and not kept by the entity, so the caller has to delete it.
  pGeCurve = new OdGeCircArc3d(geArc());
  return eOk;
}

OdResult OdDbCircularCurve::subTransformBy(const OdGeMatrix3d& xform)
{
  // Checked before write access is asked for, so a refused matrix changes nothing.
  // subGetTransformedCopy handles such matrices by producing an ellipse.
  if (!OdDbEntityGeom::isUniform(xform))
    return eCannotScaleNonUniformly;
  assertWriteEnabled();
  // The end points must be taken from the old fields; once centre, radius and normal are
  // overwritten they can no longer be derived.
  OdGeCircArc3d arc;
  makeGe(arc);
  OdGePoint3d s = arc.startPoint(), e = arc.endPoint();
  const double scale = xform.scale();
  OdGeVector3d n = xform * m_normal;
  n.normalize();
  m_center.transformBy(xform);
  m_radius *= scale;
  m_thickness *= scale;
  m_normal = n;
  if (!isClosed())
  {
    s.transformBy(xform);
    e.transformBy(xform);
    // A mirror turns the arc's direction about the transformed normal.
    if (xform.det() < 0.0)
      std::swap(s, e);
    // The angles are measured anew because the zero direction may have moved with the normal.
    // Example: a quarter arc from 0 to 90 degrees about Z, mirrored in x, has ends at 180 and 90
    // degrees; the swap makes it 90 to 180, while unswapped it would sweep 270 degrees.
    setAngles(OdDbEntityGeom::ocsAngle(s - m_center, m_normal), OdDbEntityGeom::ocsAngle(e - m_center, m_normal));
  }
  return eOk;
}

OdResult OdDbCircularCurve::subGetTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const
{
  assertReadEnabled();
  if (OdDbEntityGeom::isUniform(xform))
    return OdDbCurve::subGetTransformedCopy(xform, pCopy);
  // The image of a circle under non-uniform scaling is an ellipse.
  OdDbEllipsePtr pEllipse = OdDbEllipse::createObject();
  pEllipse->setPropertiesFrom(this);
  OdGeCircArc3d arc;
  makeGe(arc);
  // Starts as a full ellipse of ratio 1 whose major axis is the circle's zero direction. Ellipse
  // parameters then equal the circle's angles, so the arc's limits can be set directly below.
  OdResult res = pEllipse->set(m_center, m_normal, arc.refVec() * m_radius, 1.0, 0.0, kTwoPi);
  if (res != eOk)
    return res;
  if (!isClosed())
  {
    pEllipse->setStartParam(startAng());
    pEllipse->setEndParam(endAng());
  }
  // The limits are set before the transform because they are valid only for the round shape; the
  // ellipse's own transform carries them over. pCopy is assigned only once this has succeeded.
  res = pEllipse->transformBy(xform);
  if (res != eOk)
    return res;
  pCopy = pEllipse;
  return eOk;
}

OdResult OdDbCircularCurve::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = OdGeExtents3d();
  // u and v are the plane's axes scaled by the radius, so a curve point is centre + u cos t + v
  // sin t, with t running from startAng() to endAng().
  const OdGeVector3d u = refVecOf(m_normal) * m_radius;
  const OdGeVector3d v = m_normal.crossProduct(refVecOf(m_normal)) * m_radius;
  OdDbEntityGeom::addArcExtents(extents, m_center, u, v, startAng(), endAng());
  // Thickness sweeps the curve along its normal, so the box of the far edge is the same box
  // shifted; the union of both covers the whole wall, for negative thickness too.
  if (m_thickness != 0.0)
  {
    OdGeExtents3d top = extents;
    top.translate(m_normal * m_thickness);
    extents.addExt(top);
  }
  return eOk;
}

OdResult OdDbCircularCurve::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker, const OdGePoint3d& pickPoint,
                                              const OdGePoint3d& lastPoint, const OdGeMatrix3d&,
                                              OdGePoint3dArray& snapPoints) const
{
  const OdGeCircArc3d arc = geArc();
  switch (osnapMode)
  {
  case OdDb::kOsModeCen:
    snapPoints.append(m_center);
    break;
  case OdDb::kOsModeEnd:
    if (!isClosed())
    {
      snapPoints.append(arc.startPoint());
      snapPoints.append(arc.endPoint());
    }
    break;
  case OdDb::kOsModeMid:
    if (!isClosed())
      snapPoints.append(arc.evalPoint(0.5 * (startAng() + endAng())));
    break;
  case OdDb::kOsModeQuad:
    // Eight quarter turns are tried because endAng() may exceed a full turn: an arc from 300 to 60
    // degrees runs to 420 and meets the quadrant at 360, which is k = 4. A closed curve stops at k
    // = 3, or the point at angle 0 would be given twice.
    for (int k = 0; k < 8; ++k)
    {
      const double t = k * kPi / 2.0;
      if (t >= startAng() - 1e-9 && t <= endAng() + 1e-9 && (k < 4 || !isClosed()))
        snapPoints.append(arc.evalPoint(t));
    }
    break;
  case OdDb::kOsModeNear:
    snapPoints.append(arc.closestPointTo(pickPoint));
    break;
  case OdDb::kOsModePerp:
  {
    // The foot is taken on the full circle, so for an arc it can lie outside the sweep.
    OdGeCircArc3d full(m_center, m_normal, m_radius);
    snapPoints.append(full.closestPointTo(lastPoint));
    break;
  }
  case OdDb::kOsModeTan:
  {
    // The points where lines from the last point (in the plane) touch the
    // curve; none from inside the circle.
    const OdGeVector3d n = m_normal.normal();
    OdGeVector3d toLast = lastPoint - m_center;
    toLast -= n * toLast.dotProduct(n);
    const double d = toLast.length();
    if (!(d > m_radius * (1.0 + 1e-12)))
      break;
    const OdGeVector3d u = toLast / d;
    // The radius to a touch point is at right angles to the tangent, so cos(alpha) = radius / d.
    // With radius 1 and the last point at distance 2, alpha is 60 degrees and the touch points lie
    // 60 degrees to either side of the direction to that point.
    const double alpha = std::acos(m_radius / d);
    for (double turn : {alpha, -alpha})
    {
      OdGeVector3d radial = u;
      radial.rotateBy(turn, n);
      const OdGePoint3d touch = m_center + radial * m_radius;
      // On an arc only touch points within the sweep count. The tolerance grows with the radius
      // above 1: for radius 1000 it is 1e-6.
      if (isClosed() || arc.isOn(touch, OdGeTol(1e-9 * std::max(1.0, m_radius))))
        snapPoints.append(touch);
    }
    break;
  }
  default:
    break;
  }
  return eOk;
}

void OdDbCircularCurve::writeCircle(OdDbDwgFiler* pFiler) const
{
  pFiler->wrInt16(kCircleVersion);
  pFiler->wrPoint3d(m_center);
  pFiler->wrDouble(m_radius);
  pFiler->wrThickness(m_thickness);
  pFiler->wrExtrusion(m_normal);
}

OdResult OdDbCircularCurve::readCircle(OdDbDwgFiler* pFiler)
{
  if (!rdVersion(pFiler, kCircleVersion, isA() ? isA()->name().c_str() : OD_T("OdDbCircle")))
    return status(pFiler);
  // The fields must stay in the order writeCircle puts them, since this format has no codes to
  // tell them apart.
  OdDbDwgFieldsIn{pFiler}(m_center, m_radius, odDbDwgThickness(m_thickness), odDbDwgExtrusion(m_normal));
  return status(pFiler);
}

void OdDbCircularCurve::writeCircleDxf(OdDbDxfFiler* pFiler) const
{
  pFiler->wrSubclassMarker(OD_T("AcDbCircle"));
  pFiler->wrDouble(39, m_thickness);
  // The centre is given in the OCS, as drawing exchange files have it.
  pFiler->wrPoint3d(10, OdDbEntityGeom::toOcs(m_center, m_normal));
  pFiler->wrDouble(40, m_radius);
  pFiler->wrVector3d(210, m_normal);
}

OdResult OdDbCircularCurve::readCircleDxf(OdDbDxfFiler* pFiler)
{
  // Values are collected in locals that start from the present state: a group missing from the
  // input keeps its old value, and a failed read leaves the entity unchanged. The centre starts in
  // OCS form because group 10 is in that form.
  OdGePoint3d center = OdDbEntityGeom::toOcs(m_center, m_normal);
  double radius = m_radius, thickness = m_thickness;
  OdGeVector3d normal = m_normal;
  OdResult res = rdDxfSection(pFiler, OD_T("AcDbCircle"), [&](int code) {
    switch (code)
    {
    case 10: pFiler->rdPoint3d(center); break;
    case 40: radius = pFiler->rdDouble(); break;
    case 39: thickness = pFiler->rdDouble(); break;
    case 210: pFiler->rdVector3d(normal); break;
    default: break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  if (!(radius > 0.0) || normal.isZeroLength())
    return eInvalidInput;
  // The normal has to be known before the centre can be converted, and group 210 is written after
  // group 10, so the conversion waits until the section is read. With normal (0, 0, -1) an OCS
  // centre of (5, 2, 0) becomes (-5, 2, 0) in the world.
  m_normal = normal.normal();
  m_center = OdDbEntityGeom::toWcs(center, m_normal);
  m_radius = radius;
  m_thickness = thickness;
  return eOk;
}

// ---- OdDbCircle -------------------------------------------------------------

OdDbCircle::OdDbCircle() = default;

OdDbCircle::OdDbCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal)
{
  m_center = center;
  m_radius = radius;
  // Unlike setNormal, a zero vector is accepted here and stands for the Z axis.
  m_normal = normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal();
}

double OdDbCircle::circumference() const { return kTwoPi * radius(); }
double OdDbCircle::diameter() const { return 2.0 * radius(); }
void OdDbCircle::setDiameter(double diameter) { setRadius(diameter / 2.0); }

OdResult OdDbCircle::getArea(double& area) const
{
  area = kPi * radius() * radius();
  return eOk;
}

OdResult OdDbCircle::getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const
{
  // The temporary smart pointer lives until the end of this full expression, so the new circle is
  // still alive while appendOffsetCopy fills it and stores its own pointer.
  return appendOffsetCopy(OdDbCircle::createObject().get(), offsetDist, offsetCurves);
}

OdResult OdDbCircle::reverseCurve()
{
  assertWriteEnabled();
  // The circle covers the same points but is traversed the other way; angle 0 also moves, for
  // instance from the +X side to the -X side when Z becomes -Z.
  m_normal = -m_normal;
  return eOk;
}

OdResult OdDbCircle::setFromOdGeCurve(const OdGeCurve3d& geCurve, OdGeVector3d*, const OdGeTol&)
{
  // The type test is what makes the static_cast below valid. An open arc is not applicable here
  // either; OdDbArc takes those.
  if (geCurve.type() != OdGe::kCircArc3d)
    return eNotApplicable;
  const OdGeCircArc3d& arc = static_cast<const OdGeCircArc3d&>(geCurve);
  if (!arc.isClosed() || !(arc.radius() > 0.0))
    return eNotApplicable;
  assertWriteEnabled();
  m_center = arc.center();
  m_radius = arc.radius();
  m_normal = arc.normal().normal();
  return eOk;
}

OdResult OdDbCircle::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  const OdGeCircArc3d arc = geArc();
  gripPoints.append(m_center);
  // The order fixes the grip indices that subMoveGripPointsAt relies on: 0 is the centre, 1 to 4
  // are the points at 0, 90, 180 and 270 degrees.
  for (int k = 0; k < 4; ++k)
    gripPoints.append(arc.evalPoint(k * kPi / 2.0));
  return eOk;
}

OdResult OdDbCircle::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  if (indices.isEmpty() || offset.isZeroLength())
    return eOk;
  // If the centre is among the grips the whole circle moves and the others are ignored, so the
  // radius stays.
  if (std::find(indices.begin(), indices.end(), 0) != indices.end())
  {
    assertWriteEnabled();
    m_center += offset;
    return eOk;
  }
  // Without the centre, only the first index decides the new radius, even when several quadrant
  // grips are given.
  const int k = indices.first();
  if (k < 1 || k > 4)
    return eInvalidIndex;
  OdGeVector3d toGrip = geArc().evalPoint((k - 1) * kPi / 2.0) + offset - m_center;
  // The part of the move along the normal is dropped, so the circle stays in its plane. Radius 5,
  // grip 1 on the X axis and offset (3, 0, 7) give radius 8.
  toGrip -= m_normal * toGrip.dotProduct(m_normal);
  const double radius = toGrip.length();
  if (!(radius > OdGeContext::gTol.equalPoint()) || !std::isfinite(radius))
    return eDegenerateGeometry;
  assertWriteEnabled();
  m_radius = radius;
  return eOk;
}

OdResult OdDbCircle::subGetStretchPoints(OdGePoint3dArray& stretchPoints) const
{
  assertReadEnabled();
  stretchPoints.append(m_center);
  return eOk;
}

OdResult OdDbCircle::subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  // A circle has one stretch point, its centre, so stretching either moves it whole or does
  // nothing.
  if (std::find(indices.begin(), indices.end(), 0) == indices.end())
    return eOk;
  assertWriteEnabled();
  m_center += offset;
  return eOk;
}

void OdDbCircle::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbCurve::dwgOutFields(pFiler);
  writeCircle(pFiler);
}

OdResult OdDbCircle::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbCurve::dwgInFields(pFiler);
  return res != eOk ? res : readCircle(pFiler);
}

void OdDbCircle::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbCurve::dxfOutFields(pFiler);
  writeCircleDxf(pFiler);
}

OdResult OdDbCircle::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbCurve::dxfInFields(pFiler);
  return res != eOk ? res : readCircleDxf(pFiler);
}

// ---- OdDbArc ----------------------------------------------------------------

OdDbArc::OdDbArc() = default;

OdDbArc::OdDbArc(const OdGePoint3d& center, double radius, double startAngle, double endAngle)
  : OdDbArc(center, OdGeVector3d::kZAxis, radius, startAngle, endAngle)
{
}

OdDbArc::OdDbArc(const OdGePoint3d& center, const OdGeVector3d& normal, double radius, double startAngle,
                 double endAngle)
{
  m_center = center;
  m_radius = radius;
  m_normal = normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal();
  setAngles(startAngle, endAngle);
}

double OdDbArc::startAngle() const { assertReadEnabled(); return m_startAngle; }
double OdDbArc::endAngle() const { assertReadEnabled(); return m_endAngle; }

void OdDbArc::setStartAngle(double angle)
{
  assertWriteEnabled();
  m_startAngle = normalizeAngle(angle);
}

void OdDbArc::setEndAngle(double angle)
{
  assertWriteEnabled();
  m_endAngle = normalizeAngle(angle);
}

// Turns the stored pair into an ascending range. From 300 to 60 degrees the end becomes 420; equal
// angles become a full turn, never an empty arc. Code that needs the sweep must use this and not
// m_endAngle, which may be smaller than the start.
double OdDbArc::endAng() const
{
  return m_endAngle > m_startAngle + 1e-12 ? m_endAngle : m_endAngle + kTwoPi;
}

// Makes no check of the open state; callers ask for write access themselves or work on an object
// they have just created.
void OdDbArc::setAngles(double startAng, double endAng)
{
  m_startAngle = normalizeAngle(startAng);
  m_endAngle = normalizeAngle(endAng);
}

double OdDbArc::totalAngle() const
{
  assertReadEnabled();
  return endAng() - m_startAngle;
}

double OdDbArc::length() const { return totalAngle() * radius(); }

OdResult OdDbArc::getArea(double& area) const
{
  // The region between the arc and its chord.
  const double sweep = totalAngle();
  // Sector minus triangle. For radius 2 and a half turn the sine is 0 and the area is 2 pi, half
  // the disc; above a half turn the sine is negative, so the triangle is added.
  area = 0.5 * radius() * radius() * (sweep - std::sin(sweep));
  return eOk;
}

OdResult OdDbArc::getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const
{
  assertReadEnabled();
  OdDbArcPtr pArc = OdDbArc::createObject();
  pArc->m_startAngle = m_startAngle;
  pArc->m_endAngle = m_endAngle;
  return appendOffsetCopy(pArc.get(), offsetDist, offsetCurves);
}

OdResult OdDbArc::reverseCurve()
{
  assertWriteEnabled();
  OdGeCircArc3d arc;
  makeGe(arc);
  const OdGePoint3d s = arc.startPoint(), e = arc.endPoint();
  // The end points were taken above with the old normal; from here on angles count about the
  // flipped one. A quarter arc from 0 to 90 degrees about Z becomes 90 to 180 about -Z: the same
  // points, run from the old end to the old start.
  m_normal = -m_normal;
  setAngles(OdDbEntityGeom::ocsAngle(e - m_center, m_normal), OdDbEntityGeom::ocsAngle(s - m_center, m_normal));
  return eOk;
}

OdResult OdDbArc::extend(double newParam)
{
  assertWriteEnabled();
  // The parameter is compared in the ascending range, then stored normalised. For the arc from 300
  // to 60 degrees, 450 exceeds 420 and the end becomes 90. A parameter within the range changes
  // nothing.
  if (newParam < m_startAngle)
    m_startAngle = normalizeAngle(newParam);
  else if (newParam > endAng())
    m_endAngle = normalizeAngle(newParam);
  return eOk;
}

OdResult OdDbArc::setFromOdGeCurve(const OdGeCurve3d& geCurve, OdGeVector3d*, const OdGeTol&)
{
  if (geCurve.type() != OdGe::kCircArc3d)
    return eNotApplicable;
  const OdGeCircArc3d& arc = static_cast<const OdGeCircArc3d&>(geCurve);
  if (!(arc.radius() > 0.0))
    return eDegenerateGeometry;
  assertWriteEnabled();
  m_center = arc.center();
  m_radius = arc.radius();
  m_normal = arc.normal().normal();
  // The source arc may count its angles from another zero direction, so they are measured from its
  // end points instead of being copied.
  setAngles(OdDbEntityGeom::ocsAngle(arc.startPoint() - m_center, m_normal),
            OdDbEntityGeom::ocsAngle(arc.endPoint() - m_center, m_normal));
  return eOk;
}

OdResult OdDbArc::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  const OdGeCircArc3d arc = geArc();
  // The order is relied on by subMoveGripPointsAt: start, middle, end, then centre.
  gripPoints.append(arc.startPoint());
  gripPoints.append(arc.evalPoint(0.5 * (startAng() + endAng())));
  gripPoints.append(arc.endPoint());
  gripPoints.append(m_center);
  return eOk;
}

OdResult OdDbArc::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  if (indices.isEmpty() || offset.isZeroLength())
    return eOk;
  const auto moved = [&](int k) { return std::find(indices.begin(), indices.end(), k) != indices.end(); };
  // Moving the centre, or all three curve points together, is a plain shift that leaves radius and
  // angles alone.
  if (moved(3) || (moved(0) && moved(1) && moved(2)))
  {
    assertWriteEnabled();
    m_center += offset;
    return eOk;
  }
  OdGePoint3dArray grips;
  subGetGripPoints(grips);
  // The points moved, then laid into the arc's plane.
  for (int k = 0; k < 3; ++k)
  {
    if (moved(k))
      grips[k] += offset;
    grips[k] -= m_normal * (grips[k] - m_center).dotProduct(m_normal);
  }
  OdGeError status = OdGe::kOk;
  OdGeCircArc3d through;
  // Any other move fits a new arc through the three points, with the unmoved ones staying where
  // they are. Points on one line have no such circle; the entity is still unchanged when that is
  // refused.
  through.set(grips[0], grips[1], grips[2], status);
  if (status != OdGe::kOk)
    return eDegenerateGeometry;
  // The same points the other way round when the three turn against the normal.
  if (through.normal().dotProduct(m_normal) < 0.0)
    through.set(grips[2], grips[1], grips[0], status);
  if (status != OdGe::kOk || !(through.radius() > 0.0) || !std::isfinite(through.radius()))
    return eDegenerateGeometry;
  assertWriteEnabled();
  // m_normal is kept, so a reversed fit exchanges the ends. With start (1, 0), end (0, 1) and the
  // middle dragged to (0, 0), the points turn clockwise about Z; the new arc has centre (0.5, 0.5)
  // and starts at (0, 1).
  m_center = through.center();
  m_radius = through.radius();
  setAngles(OdDbEntityGeom::ocsAngle(through.startPoint() - m_center, m_normal),
            OdDbEntityGeom::ocsAngle(through.endPoint() - m_center, m_normal));
  return eOk;
}

void OdDbArc::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbCurve::dwgOutFields(pFiler);
  writeCircle(pFiler);
  // The stored angles are filed, not the range from endAng(), so the end may be the smaller
  // number.
  pFiler->wrDouble(m_startAngle);
  pFiler->wrDouble(m_endAngle);
}

OdResult OdDbArc::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbCurve::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  res = readCircle(pFiler);
  if (res != eOk)
    return res;
  // Kept normalised as the setters keep them, whatever the file says.
  double s = 0.0, e = 0.0;
  OdDbDwgFieldsIn{pFiler}(s, e);
  setAngles(s, e);
  return status(pFiler);
}

void OdDbArc::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbCurve::dxfOutFields(pFiler);
  writeCircleDxf(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbArc"));
  pFiler->wrAngle(50, m_startAngle);
  pFiler->wrAngle(51, m_endAngle);
}

OdResult OdDbArc::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbCurve::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  res = readCircleDxf(pFiler);
  if (res != eOk)
    return res;
  // An angle group missing from the input leaves that angle as it was. Both go through setAngles
  // only after the section has been read without error.
  double s = m_startAngle, e = m_endAngle;
  res = rdDxfSection(pFiler, OD_T("AcDbArc"), [&](int code) {
    if (code == 50)
      s = pFiler->rdAngle();
    else if (code == 51)
      e = pFiler->rdAngle();
    return eOk;
  });
  if (res != eOk)
    return res;
  setAngles(s, e);
  return eOk;
}
