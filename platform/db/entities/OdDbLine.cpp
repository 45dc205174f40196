/*
 * Implements the straight curves: a segment between two points, and a ray and a construction line
 * that share one base class. A parameter is a distance along the curve, so converting between the
 * two is a range check and a copy. The segment keeps its end points as members and reads thickness
 * and normal through thicknessValue and normalValue, which stand in defaults while no extrusion
 * record exists; setExtrusion alone creates, changes or drops that record. The ray and the
 * construction line differ in isBoundedBelow, which decides whether negative parameters are
 * refused. In DWG filing the reader has to follow the writer field by field, after the fields of
 * OdDbCurve.
 */
#include "OdDbLine.h"

#include "OdDbAccessors.h"
#include "OdDbDwgFields.h"
#include "OdDbGeometricEntities.h"
#include "OdGeLine3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGePlane.h"
#include "OdGeRay3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace OdDbEntityFiling;

ODDB_DEFINE_STANDARD_CLASS(OdDbLine, OdDbCurve, "LINE");
ODDB_DEFINE_STANDARD_CLASS(OdDbRay, OdDbCurve, "RAY");
ODDB_DEFINE_STANDARD_CLASS(OdDbXline, OdDbCurve, "XLINE");

namespace
{
// Shared by OdDbLine and OdDbLinearInfinite, so raising it changes the DWG record of segments,
// rays and construction lines together.
const OdInt16 kLineVersion = 1;

// Runs ahead of the switch in subGetOsnapPoints. A mode handled there must be listed here too, or
// the call returns eOk without points.
bool osnapAccepts(OdDb::OsnapMode mode)
{
  return mode == OdDb::kOsModeEnd || mode == OdDb::kOsModeMid || mode == OdDb::kOsModeNear ||
         mode == OdDb::kOsModeStart || mode == OdDb::kOsModePerp;
}
} // namespace

// ---- OdDbLine ---------------------------------------------------------------

OdDbLine::OdDbLine() = default;

// Leaves m_pExtrusion null, which reads as thickness 0 with the Z axis as normal.
OdDbLine::OdDbLine(const OdGePoint3d& start, const OdGePoint3d& end) : m_start(start), m_end(end) {}

ODDB_GET_SET_REF(OdDbLine, OdGePoint3d, startPoint, setStartPoint, m_start)
ODDB_GET_SET_REF(OdDbLine, OdGePoint3d, endPoint, setEndPoint, m_end)

void OdDbLine::setExtrusion(double thickness, const OdGeVector3d& normal)
{
  // Compared bit for bit, so that a line is written back as it was read (a
  // number at a time: the normal was often just stored so).
  auto bits = [](double v) {
    // memcpy takes the bits without breaking the aliasing rules. Unlike ==, comparing them tells
    // -0.0 from 0.0.
    OdUInt64 b;
    std::memcpy(&b, &v, sizeof(b));
    return b;
  };
  // The OR is 0 only if thickness, x and y are all +0.0. So thickness 0 with normal (0,0,1) drops
  // the record, while a thickness of -0.0 or a normal of (0,0,-1) keeps one. A record that exists
  // is overwritten in place, without a new allocation.
  if ((bits(thickness) | bits(normal.x) | bits(normal.y)) == 0 && bits(normal.z) == bits(1.0))
    m_pExtrusion.reset();
  else if (m_pExtrusion)
    *m_pExtrusion = Extrusion{thickness, normal};
  else
    m_pExtrusion.reset(new Extrusion{thickness, normal});
}

double OdDbLine::thickness() const
{
  // thicknessValue checks nothing itself; the public getter adds the read check.
  assertReadEnabled();
  return thicknessValue();
}

void OdDbLine::setThickness(double thickness)
{
  assertWriteEnabled();
  // Thickness and normal share one record, so the current normal is passed back to keep it.
  setExtrusion(thickness, normalValue());
}

OdGeVector3d OdDbLine::normal() const
{
  assertReadEnabled();
  return normalValue();
}

void OdDbLine::setNormal(const OdGeVector3d& normal)
{
  // Tested before assertWriteEnabled, so a refused vector leaves the line untouched.
  if (normal.isZeroLength())
    throw OdError(eInvalidInput, OD_T("The normal of a line cannot be a zero vector"));
  assertWriteEnabled();
  // setExtrusion stores what it is given, so the vector is brought to unit length here.
  setExtrusion(thicknessValue(), normal.normal());
}

// Gives a plane through the start point that holds the line if the normal is square to it. The
// planarity is kLinear, since many planes hold a straight line.
OdResult OdDbLine::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  const OdGeVector3d dir = m_end - m_start;
  planarity = OdDb::kLinear;
  OdGeVector3d n = normalValue();
  // A plane cannot hold a line that runs along its normal. For a line from (0,0,0) to (0,0,5) with
  // the Z axis as normal, a vector perpendicular to the line is used instead. A line of zero
  // length keeps its normal.
  if (!dir.isZeroLength() && dir.isParallelTo(n))
    n = dir.perpVector();
  plane.set(m_start, n);
  return eOk;
}

OdResult OdDbLine::getStartParam(double& param) const { param = 0.0; return eOk; }

OdResult OdDbLine::getEndParam(double& param) const
{
  assertReadEnabled();
  // The end parameter is the length, so it changes whenever an end point moves.
  param = m_start.distanceTo(m_end);
  return eOk;
}

OdResult OdDbLine::getStartPoint(OdGePoint3d& point) const { point = startPoint(); return eOk; }
OdResult OdDbLine::getEndPoint(OdGePoint3d& point) const { point = endPoint(); return eOk; }

OdResult OdDbLine::getPointAtParam(double param, OdGePoint3d& point) const
{
  assertReadEnabled();
  const double len = m_start.distanceTo(m_end);
  // The margin takes up rounding in parameters computed by callers. A value inside the margin is
  // not clamped, so the point may lie up to 1e-9 past an end.
  if (param < -1e-9 || param > len + 1e-9)
    return eInvalidInput;
  // From (0,0,0) to (10,0,0), parameter 4 gives the fraction 0.4 and the point (4,0,0). The test
  // on len avoids 0/0 when the end points coincide.
  point = len > 0.0 ? m_start + (m_end - m_start) * (param / len) : m_start;
  return eOk;
}

OdResult OdDbLine::getParamAtPoint(const OdGePoint3d& point, double& param) const
{
  assertReadEnabled();
  const OdGeLineSeg3d seg(m_start, m_end);
  const OdGePoint3d onSeg = seg.closestPointTo(point);
  if (onSeg.distanceTo(point) > 1e-6 * (1.0 + m_start.distanceTo(m_end)))
    return eInvalidInput;
  // Measured to the point on the segment, not to the given one, so a small sideways error does not
  // add to the parameter.
  param = m_start.distanceTo(onSeg);
  return eOk;
}

OdResult OdDbLine::getDistAtParam(double param, double& dist) const
{
  double end = 0.0;
  // Also does the read check, which this method does not make itself.
  getEndParam(end);
  if (param < -1e-9 || param > end + 1e-9)
    return eInvalidInput;
  dist = param;
  return eOk;
}

OdResult OdDbLine::getParamAtDist(double dist, double& param) const
{
  double end = 0.0;
  getEndParam(end);
  if (dist < -1e-9 || dist > end + 1e-9)
    return eInvalidInput;
  param = dist;
  return eOk;
}

// The direction is the same at every parameter, so the parameter is ignored. It has unit length
// because parameters are distances.
OdResult OdDbLine::getFirstDeriv(double, OdGeVector3d& deriv) const
{
  assertReadEnabled();
  const OdGeVector3d dir = m_end - m_start;
  deriv = dir.isZeroLength() ? OdGeVector3d() : dir.normal();
  return eOk;
}

OdResult OdDbLine::getSecondDeriv(double, OdGeVector3d& deriv) const
{
  deriv = OdGeVector3d();
  return eOk;
}

OdResult OdDbLine::getClosestPointTo(const OdGePoint3d& given, OdGePoint3d& point, bool extend) const
{
  assertReadEnabled();
  // Coincident end points define no direction to extend along, so the start point is the answer
  // whatever extend says.
  if (m_start.isEqualTo(m_end))
  {
    point = m_start;
    return eOk;
  }
  if (extend)
    point = OdGeLine3d(m_start, m_end).closestPointTo(given);
  else
    point = OdGeLineSeg3d(m_start, m_end).closestPointTo(given);
  return eOk;
}

OdResult OdDbLine::getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const
{
  assertReadEnabled();
  const OdGeVector3d dir = m_end - m_start;
  const OdGeVector3d normal = normalValue();
  // The cross product below would be zero in both cases and give no side to offset to.
  if (dir.isZeroLength() || dir.isParallelTo(normal))
    return eDegenerateGeometry;
  // Positive distances go to the right of the direction, seen along -normal.
  const OdGeVector3d side = dir.crossProduct(normal).normal() * offsetDist;
  // For a line along +X with normal +Z, dir x normal is -Y, so an offset of 2 makes side (0,-2,0)
  // and an offset of -2 makes it (0,2,0).
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setPropertiesFrom(this);
  pLine->m_start = m_start + side;
  pLine->m_end = m_end + side;
  pLine->setExtrusion(thicknessValue(), normal);
  offsetCurves.append(OdRxObjectPtr(pLine.get()));
  return eOk;
}

OdResult OdDbLine::getSplitCurves(const OdGeDoubleArray& params, OdRxObjectPtrArray& curveSegments) const
{
  assertReadEnabled();
  const double len = m_start.distanceTo(m_end);
  OdGeDoubleArray cuts;
  cuts.append(0.0);
  // The caller's array is const and may be in any order; the cuts must rise for the pieces to
  // follow the line.
  OdGeDoubleArray sorted = params;
  std::sort(sorted.begin(), sorted.end());
  for (double p : sorted)
  {
    // Returns before any piece is appended, so a bad parameter leaves curveSegments as it was.
    if (p < -1e-9 || p > len + 1e-9)
      return eInvalidInput;
    // Skips repeated values and those at the ends, which would make pieces of no length. With a
    // length of 10, the parameters 7, 3, 3, 0 give the cuts 0, 3, 7, 10 and so three pieces.
    if (p > cuts.last() + 1e-9 && p < len - 1e-9)
      cuts.append(p);
  }
  cuts.append(len);
  // Neighbouring cuts bound one piece. Without inner cuts the result is a single piece as long as
  // the whole line.
  for (unsigned int i = 0; i + 1 < cuts.size(); ++i)
  {
    OdDbLinePtr pPiece = OdDbLine::createObject();
    pPiece->setPropertiesFrom(this);
    // The result can be ignored: the cuts are 0, len or parameters already found in range.
    getPointAtParam(cuts[i], pPiece->m_start);
    getPointAtParam(cuts[i + 1], pPiece->m_end);
    pPiece->setExtrusion(thicknessValue(), normalValue());
    curveSegments.append(OdRxObjectPtr(pPiece.get()));
  }
  return eOk;
}

OdResult OdDbLine::getArea(double& area) const
{
  area = 0.0;
  return eOk;
}

OdResult OdDbLine::reverseCurve()
{
  assertWriteEnabled();
  // Thickness and normal stay. As the direction turns round, a positive offset then goes to the
  // opposite side.
  std::swap(m_start, m_end);
  return eOk;
}

OdResult OdDbLine::extend(double newParam)
{
  assertWriteEnabled();
  const double len = m_start.distanceTo(m_end);
  // Without a length there is no direction to extend along, and the division below would fail.
  if (len <= 0.0)
    return eDegenerateGeometry;
  const OdGeVector3d unit = (m_end - m_start) / len;
  // On a line of length 10, -2 moves the start back by 2 and 15 moves the end out to 15. A value
  // from 0 to 10 changes nothing, so the line is never shortened. After the start moves,
  // parameters count from the new start.
  if (newParam < 0.0)
    m_start = m_start + unit * newParam;
  else if (newParam > len)
    m_end = m_start + unit * newParam;
  return eOk;
}

OdResult OdDbLine::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol&) const
{
  assertReadEnabled();
  // The pointer is not kept here, so the new segment is the caller's to delete.
  pGeCurve = new OdGeLineSeg3d(m_start, m_end);
  return eOk;
}

OdResult OdDbLine::setFromOdGeCurve(const OdGeCurve3d& geCurve, OdGeVector3d* normal, const OdGeTol&)
{
  // The exact type test is what makes the static_cast below valid.
  if (geCurve.type() != OdGe::kLineSeg3d)
    return eNotApplicable;
  const OdGeLineSeg3d& seg = static_cast<const OdGeLineSeg3d&>(geCurve);
  assertWriteEnabled();
  m_start = seg.startPoint();
  m_end = seg.endPoint();
  // Without a usable normal the line keeps its own; the thickness is kept either way.
  if (normal && !normal->isZeroLength())
    setExtrusion(thicknessValue(), normal->normal());
  return eOk;
}

OdResult OdDbLine::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  m_start.transformBy(xform);
  m_end.transformBy(xform);
  // The normal is the extrusion direction: it carries the thickness along.
  double thickness = thicknessValue();
  // With a thickness, the whole extrusion vector is transformed, so that its new length gives the
  // new thickness. Without one, the unit normal is transformed for its direction only.
  OdGeVector3d ext = normalValue() * (thickness == 0.0 ? 1.0 : thickness);
  ext.transformBy(xform);
  // A matrix that flattens the extrusion to nothing leaves thickness and normal as they were.
  if (!ext.isZeroLength())
  {
    if (thickness != 0.0)
      thickness = ext.length() * (thickness < 0.0 ? -1.0 : 1.0);
    // The vector points against the normal when the thickness is negative, so the sign is turned
    // back. Thickness -2 along +Z, scaled by 3, makes the vector (0,0,-6): the thickness becomes
    // -6 and the normal stays +Z.
    setExtrusion(thickness, ext.normal() * (thickness < 0.0 ? -1.0 : 1.0));
  }
  return eOk;
}

OdResult OdDbLine::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = OdGeExtents3d();
  extents.addPoint(m_start);
  extents.addPoint(m_end);
  const double thickness = thicknessValue();
  if (thickness != 0.0)
  {
    // The sign of the thickness counts, so a negative one widens the box against the normal.
    const OdGeVector3d up = normalValue() * thickness;
    extents.addPoint(m_start + up);
    extents.addPoint(m_end + up);
  }
  return eOk;
}

// The order start, middle, end gives the indices 0, 1, 2 that subMoveGripPointsAt expects.
OdResult OdDbLine::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  gripPoints.append(m_start);
  gripPoints.append(m_start + (m_end - m_start) * 0.5);
  gripPoints.append(m_end);
  return eOk;
}

OdResult OdDbLine::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  // Flags are gathered first so that each end moves at most once: the indices 0 and 1 together
  // shift the start by one offset, not two. Other indices are ignored.
  bool moveStart = false, moveEnd = false;
  for (int i : indices)
  {
    if (i == 0)
      moveStart = true;
    else if (i == 1)
      moveStart = moveEnd = true;
    else if (i == 2)
      moveEnd = true;
  }
  if (moveStart)
    m_start += offset;
  if (moveEnd)
    m_end += offset;
  return eOk;
}

OdResult OdDbLine::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker, const OdGePoint3d& pickPoint,
                                     const OdGePoint3d& lastPoint, const OdGeMatrix3d&,
                                     OdGePoint3dArray& snapPoints) const
{
  assertReadEnabled();
  if (!osnapAccepts(osnapMode))
    return eOk;
  switch (osnapMode)
  {
  case OdDb::kOsModeEnd:
    snapPoints.append(m_start);
    snapPoints.append(m_end);
    break;
  case OdDb::kOsModeStart:
    snapPoints.append(m_start);
    break;
  case OdDb::kOsModeMid:
    snapPoints.append(m_start + (m_end - m_start) * 0.5);
    break;
  case OdDb::kOsModeNear:
  {
    OdGePoint3d p;
    getClosestPointTo(pickPoint, p);
    snapPoints.append(p);
    break;
  }
  case OdDb::kOsModePerp:
  {
    OdGePoint3d p;
    // The foot of the perpendicular is taken from the last point on the extended line, so it may
    // lie beyond the end points.
    getClosestPointTo(lastPoint, p, true);
    snapPoints.append(p);
    break;
  }
  default:
    break;
  }
  return eOk;
}

// The order version, start, end, thickness, normal is the record layout that both paths of
// dwgInFields read. Thickness and normal are written even when no extrusion record exists.
void OdDbLine::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbCurve::dwgOutFields(pFiler);
  pFiler->wrInt16(kLineVersion);
  pFiler->wrPoint3d(m_start);
  pFiler->wrPoint3d(m_end);
  pFiler->wrThickness(thicknessValue());
  pFiler->wrExtrusion(normalValue());
}

OdResult OdDbLine::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbCurve::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // Read into locals, so that an unknown version leaves the geometry as it was.
  OdInt16 version = 0;
  OdGePoint3d start, end;
  double thickness = 0.0;
  OdGeVector3d normal;
  auto thicknessField = odDbDwgThickness(thickness);
  auto normalField = odDbDwgExtrusion(normal);
  // The version word with the fields in one step where the filer reads
  // plainly; else (or short of bytes) field by field, as it reports errors.
  OdDbTaggedFiler* pPlain = pFiler->plainTaggedFiler();
  if (pPlain && pPlain->readFixed(odDbDwgFixed(version), odDbDwgFixed(start), odDbDwgFixed(end),
                                  odDbDwgFixed(thicknessField), odDbDwgFixed(normalField)))
  {
    if (!knownVersion(pFiler, version, kLineVersion, OD_T("OdDbLine")))
      return status(pFiler);
  }
  else
  {
    // rdVersion takes the version word from the filer itself, so this path relies on a failed
    // readFixed leaving the read position unmoved.
    if (!rdVersion(pFiler, kLineVersion, OD_T("OdDbLine")))
      return status(pFiler);
    OdDbDwgFieldsIn{pFiler}(start, end, thicknessField, normalField);
  }
  m_start = start;
  m_end = end;
  // The normal is not brought to unit length here, as that could change its bits and so what is
  // written back.
  setExtrusion(thickness, normal);
  return status(pFiler);
}

void OdDbLine::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbCurve::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbLine"));
  // No thickness where it is none, as other programs write lines.
  pFiler->wrDoubleOpt(39, thicknessValue());
  pFiler->wrPoint3d(10, m_start);
  pFiler->wrPoint3d(11, m_end);
  pFiler->wrVector3d(210, normalValue());
}

OdResult OdDbLine::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbCurve::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  // Starting from the current values lets a group that the file leaves out keep its value. The
  // members change only once the section has been read and the normal accepted.
  OdGePoint3d start = m_start, end = m_end;
  double thickness = thicknessValue();
  OdGeVector3d normal = normalValue();
  res = rdDxfSection(pFiler, OD_T("AcDbLine"), [&](int code) {
    switch (code)
    {
    case 10: pFiler->rdPoint3d(start); break;
    case 11: pFiler->rdPoint3d(end); break;
    case 39: thickness = pFiler->rdDouble(); break;
    case 210: pFiler->rdVector3d(normal); break;
    default: break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  if (normal.isZeroLength())
    return eInvalidInput;
  m_start = start;
  m_end = end;
  // The file may hold a normal of another length, and setExtrusion would store it as it is.
  setExtrusion(thickness, normal.normal());
  return eOk;
}

// ---- rays and construction lines ------------------------------------------

ODDB_GET_SET_REF(OdDbLinearInfinite, OdGePoint3d, basePoint, setBasePoint, m_base)
OdGeVector3d OdDbLinearInfinite::unitDir() const { assertReadEnabled(); return m_dir; }

void OdDbLinearInfinite::setUnitDir(const OdGeVector3d& direction)
{
  if (direction.isZeroLength())
    throw OdError(eInvalidInput, OD_T("The direction of a ray or construction line cannot be a zero vector"));
  assertWriteEnabled();
  m_dir = direction.normal();
}

// One unit from the base point, not the point once passed to setSecondPoint: with the base at the
// origin, setting (10,0,0) gives back (1,0,0).
OdGePoint3d OdDbLinearInfinite::secondPoint() const { assertReadEnabled(); return m_base + m_dir; }
// Only the direction is kept. A point equal to the base point gives a zero vector, for which
// setUnitDir throws.
void OdDbLinearInfinite::setSecondPoint(const OdGePoint3d& point) { setUnitDir(point - basePoint()); }

// A construction line runs without limit both ways, so it has no start to report.
OdResult OdDbLinearInfinite::getStartParam(double& param) const
{
  if (!isBoundedBelow())
    return eNotApplicable;
  param = 0.0;
  return eOk;
}

OdResult OdDbLinearInfinite::getPointAtParam(double param, OdGePoint3d& point) const
{
  assertReadEnabled();
  if (isBoundedBelow() && param < -1e-9)
    return eInvalidInput;
  point = m_base + m_dir * param;
  return eOk;
}

OdResult OdDbLinearInfinite::getParamAtPoint(const OdGePoint3d& point, double& param) const
{
  assertReadEnabled();
  // As m_dir has unit length, the dot product is the signed distance from the base point.
  const double t = (point - m_base).dotProduct(m_dir);
  // The allowed distance off the line grows with |t|, as rounding does far from the base point. A
  // ray also refuses points behind its base.
  if ((m_base + m_dir * t).distanceTo(point) > 1e-6 * (1.0 + std::fabs(t)) || (isBoundedBelow() && t < -1e-9))
    return eInvalidInput;
  param = t;
  return eOk;
}

OdResult OdDbLinearInfinite::getFirstDeriv(double, OdGeVector3d& deriv) const
{
  deriv = unitDir();
  return eOk;
}

OdResult OdDbLinearInfinite::getSecondDeriv(double, OdGeVector3d& deriv) const
{
  deriv = OdGeVector3d();
  return eOk;
}

OdResult OdDbLinearInfinite::getClosestPointTo(const OdGePoint3d& given, OdGePoint3d& point, bool extend) const
{
  assertReadEnabled();
  double t = (given - m_base).dotProduct(m_dir);
  // A ray answers with its base point for anything behind it, unless extend lets it count as a
  // full line.
  if (isBoundedBelow() && !extend && t < 0.0)
    t = 0.0;
  point = m_base + m_dir * t;
  return eOk;
}

OdResult OdDbLinearInfinite::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  OdGeVector3d dir = m_dir;
  dir.transformBy(xform);
  // The direction is tested before a member changes, so a matrix that flattens it leaves the base
  // point in place too.
  if (dir.isZeroLength())
    return eDegenerateGeometry;
  m_base.transformBy(xform);
  m_dir = dir.normal();
  return eOk;
}

OdResult OdDbLinearInfinite::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  gripPoints.append(m_base);
  gripPoints.append(m_base + m_dir);
  if (!isBoundedBelow())
    gripPoints.append(m_base - m_dir);
  return eOk;
}

template <class GeLinear>
OdResult OdDbLinearInfinite::toGeCurve(OdGeCurve3d*& pGeCurve) const
{
  assertReadEnabled();
  pGeCurve = new GeLinear(m_base, m_dir);
  return eOk;
}

template <class GeLinear>
OdResult OdDbLinearInfinite::fromGeCurve(const OdGeCurve3d& geCurve, OdGe::EntityId type)
{
  // The caller must pass the type that belongs to GeLinear, since the cast below relies on this
  // test alone.
  if (geCurve.type() != type)
    return eNotApplicable;
  const GeLinear& linear = static_cast<const GeLinear&>(geCurve);
  assertWriteEnabled();
  m_base = linear.pointOnLine();
  m_dir = linear.direction();
  return eOk;
}

void OdDbLinearInfinite::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbCurve::dwgOutFields(pFiler);
  pFiler->wrInt16(kLineVersion);
  pFiler->wrPoint3d(m_base);
  pFiler->wrVector3d(m_dir);
}

OdResult OdDbLinearInfinite::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbCurve::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // The name comes from the object's own class, so a message about the version names the ray or
  // the construction line.
  if (!rdVersion(pFiler, kLineVersion, isA()->name().c_str()))
    return status(pFiler);
  m_base = pFiler->rdPoint3d();
  m_dir = pFiler->rdVector3d();
  return status(pFiler);
}

void OdDbLinearInfinite::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbCurve::dxfOutFields(pFiler);
  // The virtual marker lets one writer and one reader serve both classes.
  pFiler->wrSubclassMarker(subclassMarker());
  pFiler->wrPoint3d(10, m_base);
  pFiler->wrVector3d(11, m_dir);
}

OdResult OdDbLinearInfinite::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbCurve::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  // Kept in locals until the section is read and the direction found not to be zero, so a failed
  // read leaves both members unchanged.
  OdGePoint3d base = m_base;
  OdGeVector3d dir = m_dir;
  res = rdDxfSection(pFiler, subclassMarker(), [&](int code) {
    if (code == 10)
      pFiler->rdPoint3d(base);
    else if (code == 11)
      pFiler->rdVector3d(dir);
    return eOk;
  });
  if (res != eOk)
    return res;
  if (dir.isZeroLength())
    return eInvalidInput;
  m_base = base;
  m_dir = dir.normal();
  return eOk;
}

OdDbRay::OdDbRay() = default;

OdResult OdDbRay::getStartPoint(OdGePoint3d& point) const { point = basePoint(); return eOk; }

OdResult OdDbRay::getDistAtParam(double param, double& dist) const
{
  // Only the lower limit is tested, as a ray has no end.
  if (param < -1e-9)
    return eInvalidInput;
  dist = param;
  return eOk;
}

OdResult OdDbRay::getParamAtDist(double dist, double& param) const
{
  if (dist < -1e-9)
    return eInvalidInput;
  param = dist;
  return eOk;
}

OdResult OdDbRay::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol&) const
{
  return toGeCurve<OdGeRay3d>(pGeCurve);
}

OdResult OdDbRay::setFromOdGeCurve(const OdGeCurve3d& geCurve, OdGeVector3d*, const OdGeTol&)
{
  // The template argument and the type value must name the same class; a mismatch would make the
  // cast in fromGeCurve invalid.
  return fromGeCurve<OdGeRay3d>(geCurve, OdGe::kRay3d);
}

OdDbXline::OdDbXline() = default;

OdResult OdDbXline::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol&) const
{
  return toGeCurve<OdGeLine3d>(pGeCurve);
}

OdResult OdDbXline::setFromOdGeCurve(const OdGeCurve3d& geCurve, OdGeVector3d*, const OdGeTol&)
{
  return fromGeCurve<OdGeLine3d>(geCurve, OdGe::kLine3d);
}
