/*
 * Draws a point marker in a plane of its own and lets it be moved, turned, snapped to and saved.
 * The plane's origin is the position, and its u and v axes, turned by m_ecsRotation, carry the
 * strokes. Drawing and grips work these out afresh through axesOf() on each call, so a setter has
 * nothing else to bring up to date. Transforms go through setPlane(), which moves a scale from the
 * axes into m_size and stores unit axes. dwgOutFields() and dwgInFields() share one field order
 * and must change together.
 */
#include "kvnDbHelpPoint.h"

#include "kvnHelpLook.h"

#include "OdDbFiler.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdGiWorldDraw.h"

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbHelpPoint, kvnDbHelpEntity, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbHelpPoint"),
                       OD_T("kvnDbHelpPoint"))

namespace {

const double kPi = 3.14159265358979323846;

void axesOf(const OdGePlane& plane, OdGePoint3d& origin, OdGeVector3d& u, OdGeVector3d& v)
{
  plane.getCoordSystem(origin, u, v);
}

} // namespace

kvnDbHelpPoint::kvnDbHelpPoint() = default;

// Takes the plane and size exactly as given; the scaling and limits of setPlane() do not apply
// here.
kvnDbHelpPoint::kvnDbHelpPoint(const OdGePlane& plane, unsigned int mode, double size)
  : m_plane(plane), m_size(size), m_mode(mode)
{
}

kvnDbHelpPoint::~kvnDbHelpPoint() = default;

// setPlane() runs first because it rescales m_size; the size given then replaces that result and
// is stored without the limits. When setPlane() turns the plane down for short axes, size and mode
// are still taken.
void kvnDbHelpPoint::set(const OdGePlane& plane, unsigned int mode, double size)
{
  assertWriteEnabled();
  setPlane(plane);
  m_size = size;
  m_mode = mode;
}

void kvnDbHelpPoint::setPlane(const OdGePlane& plane)
{
  assertWriteEnabled();
  OdGePoint3d origin;
  OdGeVector3d u, v;
  axesOf(plane, origin, u, v);
  if (u.length() <= 0.0001 || v.length() <= 0.0001)
    return;
  // With m_size 3 and a u axis of length 2 the new size is 6. The axes are stored at unit length
  // below, so the same scale is not counted again by the next call.
  double size = m_size * u.length();
  // Written as a negated comparison so that a NaN size also ends at 0.001. A size of 0 is raised
  // too, even when the plane brings no scale.
  if (!(size >= 0.001))
    size = 0.001;
  else if (size > 1000.0)
    size = 1000.0;
  m_size = size;
  m_plane.set(origin, u.normal(), v.normal());
}

OdGePlane kvnDbHelpPoint::plane() const
{
  assertReadEnabled();
  return m_plane;
}

OdGeVector3d kvnDbHelpPoint::normal() const
{
  assertReadEnabled();
  return m_plane.normal();
}

OdGePoint3d kvnDbHelpPoint::position() const
{
  assertReadEnabled();
  OdGePoint3d origin;
  OdGeVector3d u, v;
  axesOf(m_plane, origin, u, v);
  return origin;
}

// Puts the present axes back unchanged, so unlike setPlane() a move by this way never touches
// m_size.
void kvnDbHelpPoint::setPosition(const OdGePoint3d& position)
{
  assertWriteEnabled();
  OdGePoint3d origin;
  OdGeVector3d u, v;
  axesOf(m_plane, origin, u, v);
  m_plane.set(position, u, v);
}

double kvnDbHelpPoint::mode() const
{
  assertReadEnabled();
  return double(m_mode);
}

void kvnDbHelpPoint::setMode(unsigned int mode)
{
  assertWriteEnabled();
  m_mode = mode;
}

double kvnDbHelpPoint::size() const
{
  assertReadEnabled();
  return m_size;
}

void kvnDbHelpPoint::setSize(double size)
{
  assertWriteEnabled();
  m_size = size;
}

double kvnDbHelpPoint::thickness() const
{
  assertReadEnabled();
  return m_thickness;
}

void kvnDbHelpPoint::setThickness(double thickness)
{
  assertWriteEnabled();
  m_thickness = thickness;
}

double kvnDbHelpPoint::ecsRotation() const
{
  assertReadEnabled();
  return m_ecsRotation;
}

void kvnDbHelpPoint::setEcsRotation(double rotation)
{
  assertWriteEnabled();
  m_ecsRotation = rotation;
}

OdResult kvnDbHelpPoint::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  plane = m_plane;
  planarity = OdDb::kLinear;
  return eOk;
}

// Drawing ---------------------------------------------------------------------------

namespace {

// Works on a copy, so the caller's axis stays usable for the next stroke. An axis of practically
// no length gives no direction to turn about, and the vector comes back as it was.
OdGeVector3d turned(const OdGeVector3d& v, double angle, const OdGeVector3d& axis)
{
  OdGeVector3d r = v;
  if (axis.length() > 1e-300)
    r.rotateBy(angle, axis);
  return r;
}

} // namespace

// Strokes through the centre reach half the size to each side, while the pin, the circle's radius
// and the square's half side take a quarter. With size 8 a plus spans 8 units and its circle has
// radius 2.
bool kvnDbHelpPoint::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  traits.setFillType(kOdGiFillNever);
  traits.setTrueColor(entityColor());
  traits.setLineType(linetypeId().stub());
  traits.setLineTypeScale(linetypeScale());
  traits.setThickness(m_thickness);

  OdGePoint3d p;
  OdGeVector3d u, v;
  axesOf(m_plane, p, u, v);
  const OdGeVector3d n = u.crossProduct(v);
  const double d = m_size / 2.0, g = m_size / 4.0;
  // The mode holds a shape in its remainder by 32 and a frame in its quotient: 35 gives shape 3
  // and frame 1, a diagonal cross in a circle, and 98 gives shape 2 and frame 3, a plus in both
  // frames. Going through a signed 16-bit value, 0xFFFF becomes -1, which matches no shape and no
  // frame.
  const OdInt16 m = OdInt16(m_mode & 0xFFFF);
  const int shape = m % 32, frame = m / 32;
  OdGiWorldGeometry& geometry = pWd->geometry();
  auto cross = [&](double angle) {
    const OdGeVector3d u1 = turned(u, angle, n), v1 = turned(v, angle, n);
    const OdGePoint3d a[2] = {p - u1 * d, p + u1 * d};
    const OdGePoint3d b[2] = {p - v1 * d, p + v1 * d};
    geometry.polygon(2, a);
    geometry.polygon(2, b);
  };
  switch (shape)
  {
  case 0:
    geometry.polygon(1, &p);
    break;
  case 2:
    cross(m_ecsRotation);
    break;
  case 3:
    cross(m_ecsRotation + kPi / 4.0);
    break;
  case 4:
  {
    const OdGePoint3d pin[2] = {p, p + turned(v, m_ecsRotation, n) * g};
    geometry.polygon(2, pin);
    break;
  }
  // Shape 1 lands here and has no strokes, but its frame is still drawn below: mode 33 shows the
  // circle alone.
  default:
    break;
  }
  if (frame == 1 || frame == 3)
    geometry.circle(p, g, n);
  if (frame == 2 || frame == 3)
  {
    const OdGeVector3d u1 = turned(u, m_ecsRotation, n) * g, v1 = turned(v, m_ecsRotation, n) * g;
    const OdGePoint3d square[4] = {p - u1 - v1, p - u1 + v1, p + u1 + v1, p + u1 - v1};
    geometry.polygon(4, square);
  }
  // True tells the platform that this geometry serves every viewport, which is why
  // subViewportDraw() draws nothing.
  return true;
}

void kvnDbHelpPoint::subViewportDraw(OdGiViewportDraw*) const { assertReadEnabled(); }

OdResult kvnDbHelpPoint::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  const OdGePoint3d p = position();
  // A cube about the position, whatever the plane's direction: with unit axes a stroke reaches at
  // most half the size from the centre, so turning the point cannot carry it outside.
  const OdGeVector3d half(m_size / 2.0, m_size / 2.0, m_size / 2.0);
  extents.set(p - half, p + half);
  return eOk;
}

// Editing ------------------------------------------------------------------------------

OdResult kvnDbHelpPoint::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // A copy is transformed because setPlane() has to compare the new axes with the unit ones and
  // may turn them down, leaving m_plane as it was.
  OdGePlane moved(m_plane);
  moved.transformBy(xform);
  setPlane(moved);
  return eOk;
}

OdResult kvnDbHelpPoint::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  OdGePoint3d p;
  OdGeVector3d u, v;
  axesOf(m_plane, p, u, v);
  // The order is a contract with subMoveGripPointsAt(): index 0 is the centre, index 1 the
  // rotation grip, half the size out along the turned v axis.
  gripPoints.append(p);
  gripPoints.append(p + turned(v, m_ecsRotation, u.crossProduct(v)) * (m_size / 2.0));
  return eOk;
}

OdResult kvnDbHelpPoint::subGetGripPoints(OdDbGripDataPtrArray&, const double, const int, const OdGeVector3d&,
                                          const int) const
{
  return eNotImplementedYet;
}

OdResult kvnDbHelpPoint::subMoveGripPointsAt(const OdDbVoidPtrArray&, const OdGeVector3d&, int)
{
  return eNotImplementedYet;
}

// A failing step answers its own result; the point keeps what it was.
OdResult kvnDbHelpPoint::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  bool centre = false, rotation = false;
  for (int index : indices)
  {
    centre = centre || index == 0;
    rotation = rotation || index == 1;
  }
  try
  {
    // The centre wins when both grips are picked, since moving the point carries the rotation grip
    // along anyway.
    if (centre)
    {
      OdGeMatrix3d move;
      move.setToTranslation(offset);
      return transformBy(move);
    }
    if (!rotation)
      return eOk;
    OdGePoint3dArray grips;
    subGetGripPoints(grips);
    OdGePoint3d p;
    OdGeVector3d u, v;
    axesOf(m_plane, p, u, v);
    const OdGeVector3d w = grips[1] + offset - p;
    // The rotation grip lies on v, a quarter turn from u, so that quarter is taken off the angle
    // measured from u. Dragged onto the u axis, the grip gives 0 - 90 = -90 degrees, which the
    // step below turns into 270. Only the direction counts; the distance dragged does not change
    // the size.
    double angle = std::atan2(w.dotProduct(v), w.dotProduct(u)) - 1.5707963267948966;
    if (angle < 0.0)
      angle += 6.283185307179586;
    else if (angle > 6.283185307179586)
      angle -= 6.283185307179586;
    m_ecsRotation = angle;
    return eOk;
  }
  catch (const OdError& error)
  {
    return error.code();
  }
}

OdResult kvnDbHelpPoint::subGetStretchPoints(OdGePoint3dArray& stretchPoints) const
{
  stretchPoints.append(position());
  return eOk;
}

// There is a single stretch point, so the indices say nothing more and are not looked at.
OdResult kvnDbHelpPoint::subMoveStretchPointsAt(const OdIntArray&, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  setPosition(position() + offset);
  return eOk;
}

OdResult kvnDbHelpPoint::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker, const OdGePoint3d&,
                                           const OdGePoint3d&, const OdGeMatrix3d&,
                                           OdGePoint3dArray& snapPoints) const
{
  assertReadEnabled();
  // Only the insertion snap has a point to give; other modes still answer eOk and add nothing.
  if (osnapMode == OdDb::kOsModeIns)
    snapPoints.append(position());
  return eOk;
}

OdResult kvnDbHelpPoint::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker, const OdGePoint3d&,
                                           const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& snapPoints,
                                           const OdGeMatrix3d& insertionMat) const
{
  assertReadEnabled();
  // position() returns a copy, so the insertion matrix moves the snap point and not the entity.
  if (osnapMode == OdDb::kOsModeIns)
    snapPoints.append(position().transformBy(insertionMat));
  return eOk;
}

// Filing -------------------------------------------------------------------------------

void kvnDbHelpPoint::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  assertReadEnabled();
  OdDbEntity::dwgOutFields(pFiler);
  OdGePoint3d origin;
  OdGeVector3d u, v;
  axesOf(m_plane, origin, u, v);
  // dwgInFields() reads these back in the same order. The mode takes one byte, so only values up
  // to 255 come back whole.
  pFiler->wrInt64(VER2);
  pFiler->wrDouble(m_thickness);
  pFiler->wrPoint3d(origin);
  pFiler->wrVector3d(u);
  pFiler->wrVector3d(v);
  pFiler->wrDouble(m_ecsRotation);
  pFiler->wrDouble(m_size);
  pFiler->wrUInt8(OdUInt8(m_mode & 0xFF));
}

OdResult kvnDbHelpPoint::dwgInFields(OdDbDwgFiler* pFiler)
{
  assertWriteEnabled();
  OdInt64 version = 0;
  const OdResult res = HL::readEntityAndVersion(this, pFiler, version);
  if (res != eOk)
    return res;
  // VER1 is the larger number of the two, so a plain upper limit would refuse it; it is let
  // through by name and then read like VER2.
  if (version > VER2 && version != VER1)
    return eInvalidFileVersion;
  const double thickness = pFiler->rdDouble();
  const OdGePoint3d origin = pFiler->rdPoint3d();
  const OdGeVector3d u = pFiler->rdVector3d();
  const OdGeVector3d v = pFiler->rdVector3d();
  const double rotation = pFiler->rdDouble();
  const double size = pFiler->rdDouble();
  // Stays 0 for an older record when the filer has no drawing to ask for PDMODE.
  OdUInt32 mode = 0;
  if (version >= VER2)
    mode = pFiler->rdUInt8();
  else if (OdDbDatabase* db = pFiler->database())
    mode = OdUInt32(OdInt32(db->getPDMODE()));
  // The members are set only after the whole record is read, so the early returns above leave the
  // point's own fields untouched.
  m_thickness = thickness;
  m_plane.set(origin, u, v);
  m_ecsRotation = rotation;
  m_size = size;
  m_mode = mode;
  return eOk;
}
