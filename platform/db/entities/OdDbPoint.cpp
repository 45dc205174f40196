/*
 * Implements the point entity: its transformation, extents, grips, snaps and filing. The position
 * is joined by a signed thickness along a unit normal and by a rotation measured in the coordinate
 * system that this normal defines. Transforming and filing therefore have to keep normal,
 * thickness and rotation consistent with one another.
 */
#include "OdDbPoint.h"

#include "OdDbAccessors.h"
#include "OdDbDwgFields.h"
#include "OdDbGeometricEntities.h"
#include "OdGePlane.h"

using namespace OdDbEntityFiling;

ODDB_DEFINE_STANDARD_CLASS(OdDbPoint, OdDbEntity, "POINT");

namespace
{
const OdInt16 kPointVersion = 1;
}

OdDbPoint::OdDbPoint() = default;
OdDbPoint::OdDbPoint(const OdGePoint3d& position) : m_position(position) {}

ODDB_GET_SET_REF(OdDbPoint, OdGePoint3d, position, setPosition, m_position)
ODDB_THICKNESS_NORMAL(OdDbPoint, "a point")

ODDB_GET_SET(OdDbPoint, double, ecsRotation, setEcsRotation, m_ecsRotation)

OdResult OdDbPoint::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  return OdDbEntityGeom::planeThrough(m_position, m_normal, plane, planarity);
}

OdResult OdDbPoint::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // Taken before the normal changes, since the angle has a meaning only relative to the old
  // normal. The direction is transformed below and measured again against the new one.
  const OdGeVector3d xDir = OdDbEntityGeom::ocsDirection(m_ecsRotation, m_normal);
  m_position.transformBy(xform);
  // Transforms the extrusion as one vector, so that scaling reaches the thickness. A zero
  // thickness would give no direction, so the bare normal is used instead.
  OdGeVector3d ext = xform * (m_normal * (m_thickness == 0.0 ? 1.0 : m_thickness));
  if (!ext.isZeroLength())
  {
    // A length has no sign, so the old sign is put back. With normal (0,0,1), thickness -5 and a
    // uniform scale of 2, ext is (0,0,-10): the thickness becomes -10, and the second sign factor
    // turns the normal back to (0,0,1).
    if (m_thickness != 0.0)
      m_thickness = ext.length() * (m_thickness < 0.0 ? -1.0 : 1.0);
    m_normal = ext.normal() * (m_thickness < 0.0 ? -1.0 : 1.0);
  }
  // If the transformation flattens the direction to nothing, there is no angle to measure and the
  // old rotation stays.
  const OdGeVector3d newX = xform * xDir;
  if (!newX.isZeroLength())
    m_ecsRotation = OdDbEntityGeom::ocsAngle(newX, m_normal);
  return eOk;
}

OdResult OdDbPoint::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = OdGeExtents3d(m_position, m_position);
  // The thickness is signed, so the second point may lie on either side of the position.
  if (m_thickness != 0.0)
    extents.addPoint(m_position + m_normal * m_thickness);
  return eOk;
}

OdResult OdDbPoint::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  gripPoints.append(position());
  return eOk;
}

OdResult OdDbPoint::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                      const OdGeMatrix3d&, OdGePoint3dArray& snapPoints) const
{
  // A point has no extent for snapping, so the nearest point on it is the position itself,
  // whatever the cursor.
  if (osnapMode == OdDb::kOsModeNode || osnapMode == OdDb::kOsModeNear)
    snapPoints.append(position());
  return eOk;
}

void OdDbPoint::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kPointVersion);
  pFiler->wrPoint3d(m_position);
  pFiler->wrThickness(m_thickness);
  pFiler->wrExtrusion(m_normal);
  pFiler->wrDouble(m_ecsRotation);
}

OdResult OdDbPoint::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!rdVersion(pFiler, kPointVersion, OD_T("OdDbPoint")))
    return status(pFiler);
  // The order must match dwgOutFields: position, thickness, normal, rotation. The wrappers pair
  // with wrThickness and wrExtrusion there.
  OdDbDwgFieldsIn{pFiler}(m_position, odDbDwgThickness(m_thickness), odDbDwgExtrusion(m_normal), m_ecsRotation);
  return status(pFiler);
}

void OdDbPoint::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbPoint"));
  pFiler->wrPoint3d(10, m_position);
  pFiler->wrDoubleOpt(39, m_thickness);
  pFiler->wrVector3d(210, m_normal);
  pFiler->wrAngle(50, m_ecsRotation);
}

OdResult OdDbPoint::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  // Read into locals that start from the present values: a missing group keeps its value, and a
  // failed read leaves these members untouched.
  OdGePoint3d position = m_position;
  double thickness = m_thickness, rotation = m_ecsRotation;
  OdGeVector3d normal = m_normal;
  res = rdDxfSection(pFiler, OD_T("AcDbPoint"), [&](int code) {
    switch (code)
    {
    case 10: pFiler->rdPoint3d(position); break;
    case 39: thickness = pFiler->rdDouble(); break;
    case 210: pFiler->rdVector3d(normal); break;
    case 50: rotation = pFiler->rdAngle(); break;
    default: break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  // A zero vector cannot be normalised. Other lengths are accepted and reduced to a unit normal,
  // so (0,0,2) is stored as (0,0,1), which the thickness arithmetic relies on.
  if (normal.isZeroLength())
    return eInvalidInput;
  m_position = position;
  m_thickness = thickness;
  m_normal = normal.normal();
  m_ecsRotation = rotation;
  return eOk;
}
