/*
 * Keeps a viewport's rectangle on the sheet apart from the model view shown in it, and files both
 * to DWG and DXF. The two meet only in the scale, which is not stored but follows from the sheet
 * height and the view height. Setters and the DXF reader refuse sizes that are not positive and a
 * zero view direction. What a DXF file holds beyond the known fields is kept as raw items and
 * flags and written out again, and the DWG record grows to version 2 only when there is such data.
 */
#include "OdDbViewport.h"

#include "OdDbAccessors.h"
#include "OdDbDwgFields.h"
#include "OdDbGeometricEntities.h"

#include <cmath>

using namespace OdDbEntityFiling;

ODDB_DEFINE_STANDARD_CLASS(OdDbViewport, OdDbEntity, "VIEWPORT");

namespace
{
// 2: the stacking order, other status flags and kept settings.
const OdInt16 kViewportVersion = 2;
}

OdDbViewport::OdDbViewport() = default;

ODDB_GET_SET_REF(OdDbViewport, OdGePoint3d, centerPoint, setCenterPoint, m_center)
ODDB_GET_SET_POSITIVE(OdDbViewport, width, setWidth, m_width, "The viewport width")
ODDB_GET_SET_POSITIVE(OdDbViewport, height, setHeight, m_height, "The viewport height")

ODDB_GET_SET_REF(OdDbViewport, OdGePoint2d, viewCenter, setViewCenter, m_viewCenter)
ODDB_GET_SET_POSITIVE(OdDbViewport, viewHeight, setViewHeight, m_viewHeight, "The view height")

ODDB_GET_SET_REF(OdDbViewport, OdGePoint3d, viewTarget, setViewTarget, m_viewTarget)
OdGeVector3d OdDbViewport::viewDirection() const { assertReadEnabled(); return m_viewDirection; }

// The vector is stored as given, without being normalised. The test comes before
// assertWriteEnabled, so a refused direction leaves the object untouched.
void OdDbViewport::setViewDirection(const OdGeVector3d& direction)
{
  if (direction.isZeroLength())
    throw OdError(eInvalidInput, OD_T("The view direction cannot be a zero vector"));
  assertWriteEnabled();
  m_viewDirection = direction;
}

ODDB_GET_SET(OdDbViewport, double, twistAngle, setTwistAngle, m_twist)
ODDB_GET_SET_POSITIVE(OdDbViewport, lensLength, setLensLength, m_lensLength, "The lens length")

ODDB_GET_SET(OdDbViewport, bool, isPerspectiveOn, setPerspectiveOn, m_perspective)
bool OdDbViewport::isOn() const { assertReadEnabled(); return m_on; }
// Switching on or off leaves m_stacking alone, so a viewport turned off and on again keeps its
// stacking order.
void OdDbViewport::setOn() { assertWriteEnabled(); m_on = true; }
void OdDbViewport::setOff() { assertWriteEnabled(); m_on = false; }
ODDB_GET_SET(OdDbViewport, OdInt16, number, setNumber, m_number)
bool OdDbViewport::isLocked() const { assertReadEnabled(); return m_locked; }
void OdDbViewport::setLocked() { assertWriteEnabled(); m_locked = true; }
void OdDbViewport::setUnlocked() { assertWriteEnabled(); m_locked = false; }

// A height of 200 on the sheet showing 1000 model units gives 0.2. The result follows later
// changes of either height, so a new sheet height alone also changes the scale.
double OdDbViewport::customScale() const
{
  assertReadEnabled();
  return m_height / m_viewHeight;
}

// The sheet rectangle stays and the view height gives way: height 200 at scale 0.5 shows 400 model
// units.
void OdDbViewport::setCustomScale(double scale)
{
  // Written as a negation so that NaN is refused along with zero and negative scales.
  if (!(scale > 0.0))
    throw OdError(eInvalidInput, OD_T("The viewport scale must be positive"));
  assertWriteEnabled();
  m_viewHeight = m_height / scale;
}

OdResult OdDbViewport::freezeLayersInViewport(const OdDbObjectIdArray& layerIds)
{
  assertWriteEnabled();
  // Null ids and layers already frozen are skipped, so the list holds each layer once and can be
  // filed as it is.
  for (const OdDbObjectId& id : layerIds)
    if (!id.isNull() && !m_frozenLayers.contains(id))
      m_frozenLayers.append(id);
  return eOk;
}

OdResult OdDbViewport::thawLayersInViewport(const OdDbObjectIdArray& layerIds)
{
  assertWriteEnabled();
  for (const OdDbObjectId& id : layerIds)
    m_frozenLayers.remove(id);
  return eOk;
}

OdResult OdDbViewport::thawAllLayersInViewport()
{
  assertWriteEnabled();
  m_frozenLayers.clear();
  return eOk;
}

bool OdDbViewport::isLayerFrozenInViewport(const OdDbObjectId& layerId) const
{
  assertReadEnabled();
  return m_frozenLayers.contains(layerId);
}

void OdDbViewport::getFrozenLayerList(OdDbObjectIdArray& layerIds) const
{
  assertReadEnabled();
  layerIds = m_frozenLayers;
}

OdResult OdDbViewport::subTransformBy(const OdGeMatrix3d& xform)
{
  // A map that tilts or flips the sheet plane is refused before anything changes. A turn about z
  // is accepted, but the rectangle has no angle of its own: the centre moves and the sides stay
  // parallel to the axes.
  if (!OdDbEntityGeom::isUniform(xform) || !(xform * OdGeVector3d::kZAxis).isCodirectionalTo(OdGeVector3d::kZAxis))
    return eCannotScaleNonUniformly;
  assertWriteEnabled();
  const double s = xform.scale();
  m_center.transformBy(xform);
  // The view height is not scaled along, so doubling the rectangle also doubles customScale().
  m_width *= s;
  m_height *= s;
  return eOk;
}

OdResult OdDbViewport::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  const OdGeVector3d half(m_width / 2.0, m_height / 2.0, 0.0);
  extents = OdGeExtents3d(m_center - half, m_center + half);
  return eOk;
}

OdResult OdDbViewport::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  // The corners run counterclockwise from the lower left and are appended to what the array
  // already holds.
  const double w = m_width / 2.0, h = m_height / 2.0;
  gripPoints.append(m_center + OdGeVector3d(-w, -h, 0));
  gripPoints.append(m_center + OdGeVector3d(w, -h, 0));
  gripPoints.append(m_center + OdGeVector3d(w, h, 0));
  gripPoints.append(m_center + OdGeVector3d(-w, h, 0));
  return eOk;
}

template <class Self, class Io>
void OdDbViewport::fileFields(Self& self, const Io& io)
{
  // This order is the record layout for reading and writing alike. Moving or inserting a field
  // here would misread existing drawings; later additions belong behind the frozen layers under a
  // higher version, as the stacking order does.
  io(self.m_center, self.m_width, self.m_height, self.m_viewCenter, self.m_viewHeight, self.m_viewTarget,
     self.m_viewDirection, self.m_twist, self.m_lensLength, self.m_perspective, self.m_on, self.m_number,
     self.m_locked);
}

void OdDbViewport::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  // A viewport of none of a file's settings keeps the record it had before them.
  const bool fileSettings = m_stacking != 1 || m_otherFlags != 0 || !m_settings.empty() || !m_commonItems.empty();
  // The version tells the reader where the record ends: version 1 stops after the frozen layers,
  // version 2 goes on with four more entries.
  pFiler->wrInt16(fileSettings ? kViewportVersion : OdInt16(1));
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
  pFiler->wrInt32(OdInt32(m_frozenLayers.size()));
  for (const OdDbObjectId& id : m_frozenLayers)
    pFiler->wrSoftPointerId(id);
  if (!fileSettings)
    return;
  pFiler->wrInt16(m_stacking);
  pFiler->wrInt32(m_otherFlags);
  m_settings.dwgOut(pFiler);
  m_commonItems.dwgOut(pFiler);
}

OdResult OdDbViewport::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdInt16 version = 0;
  if (!rdVersion(pFiler, kViewportVersion, OD_T("OdDbViewport"), version))
    return status(pFiler);
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  OdInt32 n = 0;
  if (!rdCount(pFiler, n))
    return status(pFiler);
  // The object may already hold layers when it is read, so the list is emptied before it is
  // filled.
  m_frozenLayers.clear();
  for (OdInt32 i = 0; i < n; ++i)
  {
    const OdDbObjectId id = pFiler->rdSoftPointerId();
    if (!id.isNull())
      m_frozenLayers.append(id);
  }
  // A version 1 record has none of these, so they return to their defaults first; otherwise an
  // object read again would keep its former settings.
  m_stacking = 1;
  m_otherFlags = 0;
  m_settings.clear();
  m_commonItems.clear();
  if (version >= 2)
  {
    m_stacking = pFiler->rdInt16();
    m_otherFlags = pFiler->rdInt32();
    m_settings.dwgIn(pFiler);
    m_commonItems.dwgIn(pFiler);
  }
  return status(pFiler);
}

void OdDbViewport::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  // These items stood before the subclass marker and must be written there, or a reader would take
  // them for the viewport's own groups.
  m_commonItems.dxfOut(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbViewport"));
  pFiler->wrPoint3d(10, m_center);
  pFiler->wrDouble(40, m_width);
  pFiler->wrDouble(41, m_height);
  // Group 68 carries two things: 0 for off, otherwise the stacking order. A stacking order of 0 is
  // written as 1 for a viewport that is on, because it would read back as off.
  pFiler->wrInt16(68, OdInt16(m_on ? (m_stacking != 0 ? m_stacking : 1) : 0));
  pFiler->wrInt16(69, m_number);
  pFiler->wrPoint2d(12, m_viewCenter);
  pFiler->wrVector3d(16, m_viewDirection);
  pFiler->wrPoint3d(17, m_viewTarget);
  pFiler->wrDouble(42, m_lensLength);
  pFiler->wrDouble(45, m_viewHeight);
  pFiler->wrAngle(51, m_twist);
  pFiler->wrInt32(90, OdInt32((m_perspective ? 1 : 0) | (m_locked ? 0x4000 : 0) | m_otherFlags));
  for (const OdDbObjectId& id : m_frozenLayers)
    pFiler->wrObjectId(331, id);
  m_settings.dxfOut(pFiler);
}

OdResult OdDbViewport::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  // Values are gathered in locals that start from the current state. A group missing from the file
  // thus keeps its value, and a failed read or check leaves the members unchanged.
  OdGePoint3d center = m_center, target = m_viewTarget;
  double w = m_width, h = m_height, lens = m_lensLength, vh = m_viewHeight, twist = m_twist;
  OdInt16 on = m_on ? 1 : 0, number = m_number;
  OdGePoint2d vc = m_viewCenter;
  OdGeVector3d dir = m_viewDirection;
  OdInt32 flags = (m_perspective ? 1 : 0) | (m_locked ? 0x4000 : 0);
  OdDbObjectIdArray frozen;
  bool frozenGiven = false;
  OdDbKeptDxfItems settings, common;
  // Takes what the entity's common part left unread, up to the next subclass marker, embedded
  // object or extended data. That item is pushed back because rdDxfSection needs to see the marker
  // itself.
  while (!pFiler->atEOF())
  {
    const int code = pFiler->nextItem();
    if (code == 100 || code == 101 || code == -3 || code == 1001)
    {
      pFiler->pushBackItem();
      break;
    }
    common.keep(pFiler);
  }
  res = rdDxfSection(pFiler, OD_T("AcDbViewport"), [&](int code) {
    switch (code)
    {
    case 10: pFiler->rdPoint3d(center); break;
    case 40: w = pFiler->rdDouble(); break;
    case 41: h = pFiler->rdDouble(); break;
    case 68: on = pFiler->rdInt16(); break;
    case 69: number = pFiler->rdInt16(); break;
    case 12: pFiler->rdPoint2d(vc); break;
    case 16: pFiler->rdVector3d(dir); break;
    case 17: pFiler->rdPoint3d(target); break;
    case 42: lens = pFiler->rdDouble(); break;
    case 45: vh = pFiler->rdDouble(); break;
    case 51: twist = pFiler->rdAngle(); break;
    case 90: flags = pFiler->rdInt32(); break;
    case 331: frozen.append(pFiler->rdObjectId()); frozenGiven = true; break;
    // Groups without a member of their own are kept for dxfOutFields to write after the known
    // ones.
    default: settings.keep(pFiler); break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  // The same rules as the setters, checked together before the first member is assigned; the
  // negated comparisons also catch NaN.
  if (!(w > 0.0) || !(h > 0.0) || !(vh > 0.0) || !(lens > 0.0) || dir.isZeroLength())
    return eInvalidInput;
  m_center = center;
  m_width = w;
  m_height = h;
  m_on = on != 0;
  // Any value but 0 means on: -1 gives an active viewport with stacking order -1, while 0 gives
  // one that is off with the default order 1.
  m_stacking = on != 0 ? on : 1;
  m_number = number;
  m_viewCenter = vc;
  m_viewDirection = dir;
  m_viewTarget = target;
  m_lensLength = lens;
  m_viewHeight = vh;
  m_twist = twist;
  m_perspective = (flags & 1) != 0;
  m_locked = (flags & 0x4000) != 0;
  // The two known bits are taken out so that dxfOutFields can add them from the current state:
  // 0x4021 sets locked and perspective and leaves 0x20 here.
  m_otherFlags = flags & ~OdInt32(1 | 0x4000);
  m_settings = settings;
  m_commonItems = common;
  // A section without group 331 leaves the present list in place.
  if (frozenGiven)
    m_frozenLayers = frozen;
  return eOk;
}
