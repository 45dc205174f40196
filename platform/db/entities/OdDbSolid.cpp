/*
 * Implements two four-cornered entities: a solid with a thickness and a normal, and a face with a
 * visibility bit for each edge. Both keep their corners in a fixed array of four, so an index
 * above 3 is refused with eInvalidIndex. DWG filing writes the corners as stored, and the solid's
 * DXF filing converts them to and from the OCS of its normal. The DXF readers work on local copies
 * and store them only after their checks pass.
 */
#include "OdDbSolid.h"

#include "OdDbAccessors.h"
#include "OdDbGeometricEntities.h"
#include "OdGePlane.h"

using namespace OdDbEntityFiling;

ODDB_DEFINE_STANDARD_CLASS(OdDbSolid, OdDbEntity, "SOLID");
ODDB_DEFINE_STANDARD_CLASS(OdDbFace, OdDbEntity, "3DFACE");

namespace
{
// Shared by both classes: raising it for one changes the version that the other writes and checks
// as well.
const OdInt16 kSolidVersion = 1;
}

// ---- OdDbSolid --------------------------------------------------------------

OdDbSolid::OdDbSolid() = default;

OdDbSolid::OdDbSolid(const OdGePoint3d& pt0, const OdGePoint3d& pt1, const OdGePoint3d& pt2, const OdGePoint3d& pt3)
  : m_points{pt0, pt1, pt2, pt3}
{
}

// A triangle still fills four corners: the third point is repeated as the fourth.
OdDbSolid::OdDbSolid(const OdGePoint3d& pt0, const OdGePoint3d& pt1, const OdGePoint3d& pt2)
  : m_points{pt0, pt1, pt2, pt2}
{
}

OdResult OdDbSolid::getPointAt(OdUInt16 index, OdGePoint3d& point) const
{
  assertReadEnabled();
  if (index > 3)
    return eInvalidIndex;
  point = m_points[index];
  return eOk;
}

OdResult OdDbSolid::setPointAt(OdUInt16 index, const OdGePoint3d& point)
{
  if (index > 3)
    return eInvalidIndex;
  assertWriteEnabled();
  m_points[index] = point;
  return eOk;
}

ODDB_THICKNESS_NORMAL(OdDbSolid, "a solid")

OdResult OdDbSolid::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  return OdDbEntityGeom::planeThrough(m_points[0], m_normal, plane, planarity);
}

OdResult OdDbSolid::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // Kept in a local because the thickness below still needs the old normal; m_normal is replaced
  // last.
  const OdGeVector3d n = OdDbEntityGeom::transformNormal(xform, m_normal);
  for (OdGePoint3d& p : m_points)
    p.transformBy(xform);
  // The thickness grows by the stretch along the old normal: under a uniform scale of 2 the unit
  // normal becomes 2 long, and a thickness of 3 becomes 6.
  if (m_thickness != 0.0)
    m_thickness *= (xform * m_normal).length();
  m_normal = n;
  return eOk;
}

OdResult OdDbSolid::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = OdGeExtents3d();
  for (const OdGePoint3d& p : m_points)
  {
    extents.addPoint(p);
    // The extruded copy of each corner counts too; a negative thickness extends the box against
    // the normal.
    if (m_thickness != 0.0)
      extents.addPoint(p + m_normal * m_thickness);
  }
  return eOk;
}

OdResult OdDbSolid::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  for (const OdGePoint3d& p : m_points)
    gripPoints.append(p);
  return eOk;
}

void OdDbSolid::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kSolidVersion);
  for (const OdGePoint3d& p : m_points)
    pFiler->wrPoint3d(p);
  pFiler->wrThickness(m_thickness);
  pFiler->wrExtrusion(m_normal);
}

OdResult OdDbSolid::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!rdVersion(pFiler, kSolidVersion, OD_T("OdDbSolid")))
    return status(pFiler);
  // Must follow the order of dwgOutFields: four corners, thickness, normal.
  for (OdGePoint3d& p : m_points)
    p = pFiler->rdPoint3d();
  m_thickness = pFiler->rdThickness();
  m_normal = pFiler->rdExtrusion();
  return status(pFiler);
}

void OdDbSolid::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbTrace"));
  // Corners in the OCS.
  for (int i = 0; i < 4; ++i)
    pFiler->wrPoint3d(10 + i, OdDbEntityGeom::toOcs(m_points[i], m_normal));
  pFiler->wrDouble(39, m_thickness);
  pFiler->wrVector3d(210, m_normal);
}

OdResult OdDbSolid::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  OdGePoint3d ocs[4];
  // The current corners are put in the OCS first, so a corner missing from the record keeps its
  // place when the normal is unchanged.
  for (int i = 0; i < 4; ++i)
    ocs[i] = OdDbEntityGeom::toOcs(m_points[i], m_normal);
  double thickness = m_thickness;
  OdGeVector3d normal = m_normal;
  res = rdDxfSection(pFiler, OD_T("AcDbTrace"), [&](int code) {
    // The group code gives the corner directly: 12 fills ocs[2].
    if (code >= 10 && code <= 13)
      pFiler->rdPoint3d(ocs[code - 10]);
    else if (code == 39)
      thickness = pFiler->rdDouble();
    else if (code == 210)
      pFiler->rdVector3d(normal);
    return eOk;
  });
  if (res != eOk)
    return res;
  // Checked before any member is set, so a zero normal leaves the solid as it was.
  if (normal.isZeroLength())
    return eInvalidInput;
  // The corners can be converted only now: their OCS depends on the normal, which dxfOutFields
  // writes after them as group 210.
  m_normal = normal.normal();
  for (int i = 0; i < 4; ++i)
    m_points[i] = OdDbEntityGeom::toWcs(ocs[i], m_normal);
  m_thickness = thickness;
  return eOk;
}

// ---- OdDbFace ---------------------------------------------------------------

OdDbFace::OdDbFace() = default;

OdDbFace::OdDbFace(const OdGePoint3d& pt0, const OdGePoint3d& pt1, const OdGePoint3d& pt2, const OdGePoint3d& pt3,
                   bool e0vis, bool e1vis, bool e2vis, bool e3vis)
  : m_points{pt0, pt1, pt2, pt3}
{
  // A set bit means hidden, so 0 stands for all edges visible. With edges 1 and 3 hidden the mask
  // is 2 | 8 = 10.
  m_invisibleEdges = OdUInt16((e0vis ? 0 : 1) | (e1vis ? 0 : 2) | (e2vis ? 0 : 4) | (e3vis ? 0 : 8));
}

OdResult OdDbFace::getVertexAt(OdUInt16 index, OdGePoint3d& point) const
{
  assertReadEnabled();
  if (index > 3)
    return eInvalidIndex;
  point = m_points[index];
  return eOk;
}

OdResult OdDbFace::setVertexAt(OdUInt16 index, const OdGePoint3d& point)
{
  if (index > 3)
    return eInvalidIndex;
  assertWriteEnabled();
  m_points[index] = point;
  return eOk;
}

OdResult OdDbFace::isEdgeVisibleAt(OdUInt16 index, bool& visible) const
{
  assertReadEnabled();
  if (index > 3)
    return eInvalidIndex;
  // Bit number index belongs to that edge: with a mask of 10, edge 1 tests 10 & 2 and is hidden,
  // while edge 2 tests 10 & 4 and is visible.
  visible = !(m_invisibleEdges & (1 << index));
  return eOk;
}

OdResult OdDbFace::makeEdgeVisibleAt(OdUInt16 index)
{
  if (index > 3)
    return eInvalidIndex;
  assertWriteEnabled();
  // Clears only this edge's bit: a mask of 10 with index 1 becomes 8. Repeating the call changes
  // nothing.
  m_invisibleEdges = OdUInt16(m_invisibleEdges & ~(1 << index));
  return eOk;
}

OdResult OdDbFace::makeEdgeInvisibleAt(OdUInt16 index)
{
  if (index > 3)
    return eInvalidIndex;
  assertWriteEnabled();
  m_invisibleEdges = OdUInt16(m_invisibleEdges | (1 << index));
  return eOk;
}

OdResult OdDbFace::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // The corners are all the geometry a face has, with no normal or thickness to keep in step, so
  // any matrix is accepted.
  for (OdGePoint3d& p : m_points)
    p.transformBy(xform);
  return eOk;
}

OdResult OdDbFace::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = OdGeExtents3d();
  for (const OdGePoint3d& p : m_points)
    extents.addPoint(p);
  return eOk;
}

OdResult OdDbFace::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  for (const OdGePoint3d& p : m_points)
    gripPoints.append(p);
  return eOk;
}

void OdDbFace::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kSolidVersion);
  for (const OdGePoint3d& p : m_points)
    pFiler->wrPoint3d(p);
  pFiler->wrUInt16(m_invisibleEdges);
}

OdResult OdDbFace::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!rdVersion(pFiler, kSolidVersion, OD_T("OdDbFace")))
    return status(pFiler);
  for (OdGePoint3d& p : m_points)
    p = pFiler->rdPoint3d();
  // Only the four edge bits are kept; higher bits in the record are dropped, so 0x1A is read as
  // 10.
  m_invisibleEdges = OdUInt16(pFiler->rdUInt16() & 0xF);
  return status(pFiler);
}

void OdDbFace::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbFace"));
  // Unlike the solid's corners, these are written as stored, without an OCS conversion.
  for (int i = 0; i < 4; ++i)
    pFiler->wrPoint3d(10 + i, m_points[i]);
  pFiler->wrInt16(70, OdInt16(m_invisibleEdges));
}

OdResult OdDbFace::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  OdGePoint3d pts[4] = {m_points[0], m_points[1], m_points[2], m_points[3]};
  // Starts from the current mask, so a record without group 70 leaves the edges' visibility alone.
  OdInt16 flags = OdInt16(m_invisibleEdges);
  res = rdDxfSection(pFiler, OD_T("AcDbFace"), [&](int code) {
    if (code >= 10 && code <= 13)
      pFiler->rdPoint3d(pts[code - 10]);
    else if (code == 70)
      flags = pFiler->rdInt16();
    return eOk;
  });
  if (res != eOk)
    return res;
  // Here a value outside the four bits refuses the whole record, before any corner is replaced.
  if (flags < 0 || flags > 15)
    return eInvalidInput;
  for (int i = 0; i < 4; ++i)
    m_points[i] = pts[i];
  m_invisibleEdges = OdUInt16(flags);
  return eOk;
}
