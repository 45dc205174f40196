/*
 * Keeps an ellipse or elliptical arc as a centre, a normal, a major axis vector, a radius ratio
 * and a parameter range, with Point(t) = centre + major cos t + minor sin t. The minor axis is not
 * stored but derived from the normal, so flipping the normal also reverses the direction of rising
 * t. Setters, transforms and the file readers bring the range to one form through
 * normalizeRange(). Curve queries build a temporary OdGeEllipArc3d from the fields and pass it to
 * OdDbGeCurveOps. Angles in the interface are true angles from the major axis and are converted to
 * and from the ellipse parameter, which differs from them unless the ratio is 1.
 */
#include "OdDbEllipse.h"

#include "OdDbAccessors.h"
#include "OdDbCurveSplit.h"
#include "OdDbGeometricEntities.h"
#include "OdGeEllipArc3d.h"
#include "OdGePlane.h"

#include <algorithm>
#include <cmath>

using namespace OdDbEntityFiling;

ODDB_DEFINE_STANDARD_CLASS(OdDbEllipse, OdDbCurve, "ELLIPSE");

namespace
{
// Written ahead of the fields by dwgOutFields(); dwgInFields() passes it to rdVersion() before it
// reads any of them.
const OdInt16 kEllipseVersion = 1;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Start in [0, 2pi), end above it by the sweep in (0, 2pi].
void normalizeRange(double& start, double& end)
{
  double sweep = end - start;
  // The full turn has to be caught before fmod, which would turn a sweep of exactly 2pi into 0.
  if (std::fabs(sweep) >= kTwoPi - 1e-12 || std::fabs(sweep) < 1e-12)
    sweep = kTwoPi;  // equal ends mean the whole ellipse
  else
  {
    sweep = std::fmod(sweep, kTwoPi);
    if (sweep < 0.0)
      sweep += kTwoPi;
  }
  // The sweep was measured before the start is wrapped, so the arc keeps its length: (-pi/2, 0)
  // has a sweep of pi/2 and becomes (3pi/2, 2pi). The end may therefore lie above 2pi, and code
  // that tests a parameter against the range has to allow for that.
  start = OdDbEntityGeom::normalizeAngle(start);
  end = start + sweep;
}
} // namespace

OdDbEllipse::OdDbEllipse() = default;

ODDB_GET_SET_REF(OdDbEllipse, OdGePoint3d, center, setCenter, m_center)
OdGeVector3d OdDbEllipse::normal() const { assertReadEnabled(); return m_normal; }
OdGeVector3d OdDbEllipse::majorAxis() const { assertReadEnabled(); return m_majorAxis; }
// Has the right length and direction only while m_normal is a unit vector perpendicular to
// m_majorAxis. It does no open check of its own; minorAxis() is the checked form.
OdGeVector3d OdDbEllipse::minorVector() const { return m_normal.crossProduct(m_majorAxis) * m_ratio; }
OdGeVector3d OdDbEllipse::minorAxis() const { assertReadEnabled(); return minorVector(); }
double OdDbEllipse::radiusRatio() const { assertReadEnabled(); return m_ratio; }

void OdDbEllipse::setRadiusRatio(double ratio)
{
  // Written as a negated range test so that NaN is refused too. The throw comes before
  // assertWriteEnabled(), so a bad ratio leaves the object untouched. The small excess let through
  // above 1 is clamped below.
  if (!(ratio > 0.0 && ratio <= 1.0 + 1e-12))
    throw OdError(eInvalidInput, OD_T("The radius ratio of an ellipse must be in (0, 1]"));
  assertWriteEnabled();
  m_ratio = std::min(ratio, 1.0);
}

double OdDbEllipse::majorRadius() const { assertReadEnabled(); return m_majorAxis.length(); }
double OdDbEllipse::minorRadius() const { assertReadEnabled(); return m_majorAxis.length() * m_ratio; }

// Inverse of angleAtParam(). With a ratio of 0.5 an angle of pi/4 gives atan2(0.7071, 0.3536), a
// parameter of about 1.107; at multiples of pi/2 angle and parameter agree.
double OdDbEllipse::paramAtAngle(double angle) const
{
  assertReadEnabled();
  // tan(angle) = b sin t / (a cos t)
  const double t = std::atan2(std::sin(angle), m_ratio * std::cos(angle));
  return OdDbEntityGeom::normalizeAngle(t);
}

double OdDbEllipse::angleAtParam(double param) const
{
  assertReadEnabled();
  return OdDbEntityGeom::normalizeAngle(std::atan2(m_ratio * std::sin(param), std::cos(param)));
}

double OdDbEllipse::startAngle() const { return angleAtParam(startParam()); }
double OdDbEllipse::endAngle() const
{
  const double a = angleAtParam(endParam());
  // angleAtParam() wraps into one turn, so a whole ellipse would report the same start and end
  // angle; the added turn keeps them 2pi apart. For an open arc that runs past the major axis the
  // end angle can be smaller than the start angle.
  return isClosed() ? a + kTwoPi : a;
}
void OdDbEllipse::setStartAngle(double angle) { setStartParam(paramAtAngle(angle)); }
void OdDbEllipse::setEndAngle(double angle) { setEndParam(paramAtAngle(angle)); }
double OdDbEllipse::startParam() const { assertReadEnabled(); return m_startParam; }
double OdDbEllipse::endParam() const { assertReadEnabled(); return m_endParam; }

// The end stays at the same place on the curve but may move by a whole turn to remain above the
// new start. A start equal to the current end, or a turn away from it, makes the ellipse whole.
void OdDbEllipse::setStartParam(double param)
{
  assertWriteEnabled();
  double end = m_endParam;
  m_startParam = param;
  normalizeRange(m_startParam, end);
  m_endParam = end;
}

// The stored start is already in range and serves as the anchor: with a start of 3, an end of 1
// has a sweep of -2, which becomes about 4.283, and is stored as about 7.283.
void OdDbEllipse::setEndParam(double param)
{
  assertWriteEnabled();
  double start = m_startParam;
  normalizeRange(start, param);
  m_startParam = start;
  m_endParam = param;
}

void OdDbEllipse::get(OdGePoint3d& center, OdGeVector3d& unitNormal, OdGeVector3d& majorAxis, double& radiusRatio,
                      double& startAngle, double& endAngle) const
{
  assertReadEnabled();
  center = m_center;
  unitNormal = m_normal;
  majorAxis = m_majorAxis;
  radiusRatio = m_ratio;
  startAngle = this->startAngle();
  endAngle = this->endAngle();
}

// The tests all come before assertWriteEnabled() and the first assignment, so a refused call
// changes nothing. The major axis gives both direction and radius and keeps its length, while the
// normal is made a unit vector.
OdResult OdDbEllipse::set(const OdGePoint3d& center, const OdGeVector3d& unitNormal, const OdGeVector3d& majorAxis,
                          double radiusRatio, double startAngle, double endAngle)
{
  if (unitNormal.isZeroLength() || majorAxis.isZeroLength() || !(radiusRatio > 0.0 && radiusRatio <= 1.0 + 1e-12))
    return eInvalidInput;
  const OdGeVector3d n = unitNormal.normal();
  if (std::fabs(n.dotProduct(majorAxis.normal())) > 1e-9)
    return eInvalidInput;
  assertWriteEnabled();
  m_center = center;
  m_normal = n;
  m_majorAxis = majorAxis;
  m_ratio = std::min(radiusRatio, 1.0);
  // Decided on the angles as given, because atan2 below drops whole turns. Equal angles also end
  // up as the whole ellipse, through normalizeRange().
  const bool full = std::fabs(endAngle - startAngle) >= kTwoPi - 1e-12;
  double start = std::atan2(std::sin(startAngle), m_ratio * std::cos(startAngle));
  double end = full ? start + kTwoPi : std::atan2(std::sin(endAngle), m_ratio * std::cos(endAngle));
  normalizeRange(start, end);
  m_startParam = start;
  m_endParam = end;
  return eOk;
}

bool OdDbEllipse::isNull() const
{
  assertReadEnabled();
  return m_majorAxis.isZeroLength();
}

// Does no open check; geArc() is the checked form. The x axis stands in for a major axis of zero
// length to avoid a division by zero, and both radii are then 0.
void OdDbEllipse::makeGe(OdGeEllipArc3d& arc) const
{
  const double a = m_majorAxis.length();
  const OdGeVector3d major = a > 0.0 ? m_majorAxis / a : OdGeVector3d::kXAxis;
  arc.set(m_center, major, m_normal.crossProduct(major), a, a * m_ratio, m_startParam, m_endParam);
}

OdGeEllipArc3d OdDbEllipse::geArc() const
{
  assertReadEnabled();
  OdGeEllipArc3d arc;
  makeGe(arc);
  return arc;
}

OdResult OdDbEllipse::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  return OdDbEntityGeom::planeThrough(m_center, m_normal, plane, planarity);
}

bool OdDbEllipse::isClosed() const
{
  assertReadEnabled();
  // This tolerance is wider than the 1e-12 of normalizeRange(), so a range can count as closed
  // without being exactly 2pi long. subTransformBy() restores the exact turn for that reason.
  return m_endParam - m_startParam >= kTwoPi - 1e-9;
}

bool OdDbEllipse::isPeriodic() const { return isClosed(); }
OdResult OdDbEllipse::getStartParam(double& param) const { param = startParam(); return eOk; }
OdResult OdDbEllipse::getEndParam(double& param) const { param = endParam(); return eOk; }

OdResult OdDbEllipse::getStartPoint(OdGePoint3d& point) const
{
  return getPointAtParam(startParam(), point);
}

OdResult OdDbEllipse::getEndPoint(OdGePoint3d& point) const
{
  return getPointAtParam(endParam(), point);
}

OdResult OdDbEllipse::getPointAtParam(double param, OdGePoint3d& point) const
{
  return OdDbGeCurveOps::pointAtParam(geArc(), param, point);
}

OdResult OdDbEllipse::getParamAtPoint(const OdGePoint3d& point, double& param) const
{
  return OdDbGeCurveOps::paramAtPoint(geArc(), point, param);
}

OdResult OdDbEllipse::getDistAtParam(double param, double& dist) const
{
  return OdDbGeCurveOps::distAtParam(geArc(), param, dist);
}

OdResult OdDbEllipse::getParamAtDist(double dist, double& param) const
{
  return OdDbGeCurveOps::paramAtDist(geArc(), dist, param);
}

OdResult OdDbEllipse::getFirstDeriv(double param, OdGeVector3d& deriv) const
{
  return OdDbGeCurveOps::firstDeriv(geArc(), param, deriv);
}

OdResult OdDbEllipse::getSecondDeriv(double param, OdGeVector3d& deriv) const
{
  return OdDbGeCurveOps::secondDeriv(geArc(), param, deriv);
}

OdResult OdDbEllipse::getClosestPointTo(const OdGePoint3d& given, OdGePoint3d& point, bool extend) const
{
  OdGeEllipArc3d arc = geArc();
  // Opens the temporary arc to the full ellipse, so the answer may lie outside the entity's own
  // range. The entity is not changed.
  if (extend)
    arc.setAngles(0.0, kTwoPi);
  return OdDbGeCurveOps::closestPoint(arc, given, point);
}

// Cuts are checked and turned into bounds before any piece is made, so the eInvalidInput returns
// leave curveSegments as it was. Each neighbouring pair of bounds then becomes one new ellipse
// with this one's properties.
OdResult OdDbEllipse::getSplitCurves(const OdGeDoubleArray& params, OdRxObjectPtrArray& curveSegments) const
{
  assertReadEnabled();
  OdGeDoubleArray cuts;
  for (double p : params)
  {
    double t = p;
    if (isClosed())
      t = m_startParam + OdDbEntityGeom::normalizeAngle(p - m_startParam);
    else if (t < m_startParam - 1e-9 || t > m_endParam + 1e-9)
      return eInvalidInput;
    cuts.append(t);
  }
  // A closed ellipse opens at the first cut and ends there again.
  OdGeDoubleArray bounds;
  if (oddbSplitBounds(cuts, isClosed(), m_startParam, m_endParam, bounds) != eOk)
    return eInvalidInput;
  for (unsigned int i = 0; i + 1 < bounds.size(); ++i)
  {
    OdDbEllipsePtr pPiece = OdDbEllipse::createObject();
    pPiece->setPropertiesFrom(this);
    pPiece->m_center = m_center;
    pPiece->m_normal = m_normal;
    pPiece->m_majorAxis = m_majorAxis;
    pPiece->m_ratio = m_ratio;
    double s = bounds[i], e = bounds[i + 1];
    // A bound can lie at 2pi or above when the parent's range does, so the piece's range is
    // wrapped before it is stored directly in the fields.
    normalizeRange(s, e);
    pPiece->m_startParam = s;
    pPiece->m_endParam = e;
    curveSegments.append(OdRxObjectPtr(pPiece.get()));
  }
  return eOk;
}

OdResult OdDbEllipse::getArea(double& area) const
{
  assertReadEnabled();
  const double a = m_majorAxis.length(), b = a * m_ratio;
  const double sweep = m_endParam - m_startParam;
  // An open arc gives the area between the arc and its chord: the circular segment 0.5 (sweep -
  // sin sweep) scaled by a and b. Half an ellipse has a sweep of pi and gives 0.5 pi a b.
  area = isClosed() ? kPi * a * b : 0.5 * a * b * (sweep - std::sin(sweep));
  return eOk;
}

OdResult OdDbEllipse::reverseCurve()
{
  assertWriteEnabled();
  // Point(t) = c + A cos t + B sin t = c + A cos(-t) + (-B) sin(-t): flipping
  // the normal negates B and the parameters.
  m_normal = -m_normal;
  // The ends swap as well as change sign, so that start stays below end: (0, pi/2) becomes (-pi/2,
  // 0) and is stored as (3pi/2, 2pi).
  double s = -m_endParam, e = -m_startParam;
  normalizeRange(s, e);
  m_startParam = s;
  m_endParam = e;
  return eOk;
}

OdResult OdDbEllipse::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol&) const
{
  // The curve is newly allocated and no pointer to it is kept here, so the caller has to delete
  // it.
  pGeCurve = new OdGeEllipArc3d(geArc());
  return eOk;
}

OdResult OdDbEllipse::setFromOdGeCurve(const OdGeCurve3d& geCurve, OdGeVector3d*, const OdGeTol&)
{
  if (geCurve.type() != OdGe::kEllipArc3d)
    return eNotApplicable;
  const OdGeEllipArc3d& e = static_cast<const OdGeEllipArc3d&>(geCurve);
  if (e.majorRadius() <= 0.0 || e.minorRadius() <= 0.0)
    return eDegenerateGeometry;
  assertWriteEnabled();
  OdGeVector3d major = e.majorAxis().normal() * e.majorRadius();
  OdGeVector3d minor = e.minorAxis().normal() * e.minorRadius();
  double s = e.startAng(), t = e.endAng();
  // The stored ratio cannot exceed 1, so the longer axis has to be the major one. The quarter turn
  // taken off the parameters keeps the end points in place.
  if (e.minorRadius() > e.majorRadius())
  {
    // Put the longer axis first: A' = B, B' = -A, t' = t - pi/2.
    const OdGeVector3d a = major;
    major = minor;
    minor = -a;
    s -= kPi / 2.0;
    t -= kPi / 2.0;
  }
  m_center = e.center();
  m_majorAxis = major;
  // Taken from the axes after any swap, so that minorVector() reproduces this minor axis with its
  // sign and the parameters keep their direction.
  m_normal = major.crossProduct(minor).normal();
  m_ratio = minor.length() / major.length();
  normalizeRange(s, t);
  m_startParam = s;
  m_endParam = t;
  return eOk;
}

// Transforms both axis vectors, which in general are no longer perpendicular, and finds the
// principal axes of the ellipse they span. Example: major (2,0), minor (0,1) and y scaled by 4
// give u = (2,0), v = (0,4) and t0 = pi/2, so a = (0,4), b = (-2,0), the ratio is 0.5 and the
// parameters drop by pi/2.
OdResult OdDbEllipse::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdGeVector3d u = xform * m_majorAxis;
  const OdGeVector3d v = xform * minorVector();
  const OdGeVector3d n = u.crossProduct(v);
  // The image is flat, a line or a point, and has no plane or ratio to store. Returning here
  // leaves the fields unchanged.
  if (n.isZeroLength())
    return eCannotScaleNonUniformly;
  // The new principal axes: where |u cos t + v sin t| is extreme.
  const double t0 = 0.5 * std::atan2(2.0 * u.dotProduct(v), u.dotProduct(u) - v.dotProduct(v));
  OdGeVector3d a = u * std::cos(t0) + v * std::sin(t0);
  OdGeVector3d b = -u * std::sin(t0) + v * std::cos(t0);
  double s = m_startParam - t0, e = m_endParam - t0;
  if (b.length() > a.length())
  {
    const OdGeVector3d oldA = a;
    a = b;
    b = -oldA;
    s -= kPi / 2.0;
    e -= kPi / 2.0;
  }
  // Keep the normal on the side the transformed normal points to.
  OdGeVector3d wanted = xform * m_normal;
  if (wanted.isZeroLength())
    wanted = n;
  // Only the sign of the product counts, since a shear can tilt the transformed normal. Negating b
  // together with the parameters keeps the same points but swaps start and end: a mirror in x of
  // an ellipse with normal z keeps the normal z and runs the other way.
  if (a.crossProduct(b).dotProduct(wanted) < 0.0)
  {
    b = -b;
    const double oldS = s;
    s = -e;
    e = -oldS;
  }
  // Read while the old range is still in the fields. The shifts above can round a whole turn to
  // slightly less, which normalizeRange() could take for an open arc.
  const bool full = isClosed();
  m_center.transformBy(xform);
  m_majorAxis = a;
  m_normal = a.crossProduct(b).normal();
  m_ratio = std::min(1.0, b.length() / a.length());
  if (full)
    e = s + kTwoPi;
  normalizeRange(s, e);
  m_startParam = s;
  m_endParam = e;
  return eOk;
}

OdResult OdDbEllipse::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = OdGeExtents3d();
  OdDbEntityGeom::addArcExtents(extents, m_center, m_majorAxis, minorVector(), m_startParam, m_endParam);
  return eOk;
}

OdResult OdDbEllipse::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  const OdGeVector3d minor = minorVector();
  gripPoints.append(m_center);
  gripPoints.append(m_center + m_majorAxis);
  gripPoints.append(m_center + minor);
  gripPoints.append(m_center - m_majorAxis);
  gripPoints.append(m_center - minor);
  return eOk;
}

OdResult OdDbEllipse::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker, const OdGePoint3d& pickPoint,
                                        const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& snapPoints) const
{
  assertReadEnabled();
  OdGePoint3d p;
  switch (osnapMode)
  {
  case OdDb::kOsModeCen:
    snapPoints.append(m_center);
    break;
  case OdDb::kOsModeEnd:
    if (!isClosed())
    {
      getStartPoint(p);
      snapPoints.append(p);
      getEndPoint(p);
      snapPoints.append(p);
    }
    break;
  case OdDb::kOsModeQuad:
    for (int k = 0; k < 4; ++k)
    {
      const double t = k * kPi / 2.0;
      OdGeEllipArc3d arc;
      makeGe(arc);
      // The quadrant is lifted by whole turns to the first value not below the start, because the
      // range may pass 2pi. For (3pi/2, 5pi/2) quadrant 0 is tested as 2pi and found, while pi
      // becomes 3pi and is left out.
      double tt = t;
      while (tt < m_startParam)
        tt += kTwoPi;
      if (tt <= m_endParam + 1e-9)
        snapPoints.append(arc.evalPoint(tt));
    }
    break;
  case OdDb::kOsModeNear:
    getClosestPointTo(pickPoint, p);
    snapPoints.append(p);
    break;
  default:
    break;
  }
  return eOk;
}

void OdDbEllipse::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbCurve::dwgOutFields(pFiler);
  // The order from here on is the file layout; dwgInFields() has to read the same fields in the
  // same order.
  pFiler->wrInt16(kEllipseVersion);
  pFiler->wrPoint3d(m_center);
  pFiler->wrVector3d(m_normal);
  pFiler->wrVector3d(m_majorAxis);
  pFiler->wrDouble(m_ratio);
  pFiler->wrDouble(m_startParam);
  pFiler->wrDouble(m_endParam);
}

OdResult OdDbEllipse::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbCurve::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!rdVersion(pFiler, kEllipseVersion, OD_T("OdDbEllipse")))
    return status(pFiler);
  m_center = pFiler->rdPoint3d();
  m_normal = pFiler->rdVector3d();
  m_majorAxis = pFiler->rdVector3d();
  m_ratio = pFiler->rdDouble();
  double s = pFiler->rdDouble();
  double e = pFiler->rdDouble();
  // Kept normalised as the setters keep them, whatever the file says.
  if (!(s >= 0.0 && s < kTwoPi && e > s && e - s <= kTwoPi))
    normalizeRange(s, e);
  m_startParam = s;
  m_endParam = e;
  return status(pFiler);
}

void OdDbEllipse::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbCurve::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbEllipse"));
  pFiler->wrPoint3d(10, m_center);
  pFiler->wrVector3d(11, m_majorAxis);
  pFiler->wrVector3d(210, m_normal);
  pFiler->wrDouble(40, m_ratio);
  pFiler->wrDouble(41, m_startParam);
  pFiler->wrDouble(42, m_endParam);
}

OdResult OdDbEllipse::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbCurve::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  // Groups are collected in locals that start from the current values, so a missing group keeps
  // its value and a refused section leaves this class's fields unchanged. The corrections below
  // also need all groups at hand, whatever order they came in.
  OdGePoint3d center = m_center;
  OdGeVector3d major = m_majorAxis, normal = m_normal;
  double ratio = m_ratio, s = m_startParam, e = m_endParam;
  res = rdDxfSection(pFiler, OD_T("AcDbEllipse"), [&](int code) {
    switch (code)
    {
    case 10: pFiler->rdPoint3d(center); break;
    case 11: pFiler->rdVector3d(major); break;
    case 210: pFiler->rdVector3d(normal); break;
    case 40: ratio = pFiler->rdDouble(); break;
    case 41: s = pFiler->rdDouble(); break;
    case 42: e = pFiler->rdDouble(); break;
    default: break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  // Perpendicularity is tested more loosely than in set(), 1e-6 against 1e-9, which leaves room
  // for coordinates rounded in a text file.
  if (normal.isZeroLength() || major.isZeroLength() || !std::isfinite(ratio) || ratio == 0.0 ||
      std::fabs(normal.normal().dotProduct(major.normal())) > 1e-6)
    return eInvalidInput;
  // Other writers give the ratio any sign and size: the same curve with a
  // ratio in (0, 1]. A negative one runs the other way round,
  if (ratio < 0.0)
  {
    ratio = -ratio;
    const double start = s;
    s = -e;
    e = -start;
  }
  // one above 1 has its minor axis for the major one, a quarter turn on.
  if (ratio > 1.0 + 1e-12)
  {
    // The normal is made a unit vector first, or its length would stretch the new axis. Major
    // (1,0,0), normal z and ratio 2 give major (0,2,0) and ratio 0.5; the point at pi/2 is then
    // found at 0.
    major = normal.normal().crossProduct(major) * ratio;
    ratio = 1.0 / ratio;
    s -= kPi / 2.0;
    e -= kPi / 2.0;
  }
  m_center = center;
  m_majorAxis = major;
  m_normal = normal.normal();
  m_ratio = std::min(ratio, 1.0);
  normalizeRange(s, e);
  m_startParam = s;
  m_endParam = e;
  return eOk;
}
