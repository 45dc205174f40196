/*
 * Keeps the shape of solids, regions, bodies and surfaces as a block of modeler bytes that this
 * code stores and files but does not interpret. Beside the bytes stand a placement matrix, a box
 * in local coordinates and, for simple solids, a primitive kind with its parameters. Transforms
 * change just the placement, extents are the local box carried through it, and volume is computed
 * from the parameters. One macro gives the four base kinds the same accessors and filing, each
 * handing its work to OdDbModelerGeometryData. The swept and NURBS surfaces build on OdDbSurface
 * and add their own section after its fields, so readers and writers must keep the same order of
 * sections.
 */
#include "OdDb3dSolid.h"

#include "OdDbAccessors.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"

#include <algorithm>
#include <cmath>

ODRX_DEFINE_MEMBERS_EX(OdDb3dSolid, OdDbEntity, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("3DSOLID"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbRegion, OdDbEntity, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("REGION"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbBody, OdDbEntity, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("BODY"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbSurface, OdDbEntity, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("SURFACE"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbSweptSurface, OdDbSurface, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent,
                       0, OD_T("SWEPTSURFACE"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbNurbSurface, OdDbSurface, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent,
                       0, OD_T("NURBSURFACE"), ODDB_ANNO_APP)

namespace
{
// Written once per class level. A swept surface's DWG fields therefore hold it twice: once ahead
// of the geometry, from OdDbSurface, and once after it, from its own fields.
const OdInt16 kVersion = 1;
const double kPi = 3.141592653589793;
// Largest number of bytes put in one 310 item: 300 bytes go out as 127, 127 and 46.
const OdUInt32 kChunk = 127;
} // namespace

// ============================================================================
// OdDbModelerGeometryData

void OdDbModelerGeometryData::clear()
{
  // The isoline densities are left out of the reset on purpose of no caller: after clear() they
  // keep their values, so giving a surface new modeler data does not change its display density.
  bytes.clear();
  placement.setToIdentity();
  localExtents = OdGeExtents3d();
  primitive = kNoPrimitive;
  parameters.clear();
}

// Moves the shape without touching the bytes or the local box. The new matrix is multiplied in
// from the left, so transforms apply in the order of the calls: a move by (10, 0, 0) and then a
// quarter turn about z put the local origin at (0, 10, 0). A refused matrix leaves the placement
// as it was.
OdResult OdDbModelerGeometryData::transformBy(const OdGeMatrix3d& xform)
{
  if (!xform.isUniScaledOrtho())
    return eCannotScaleNonUniformly;
  placement.preMultBy(xform);
  return eOk;
}

// Boxes the eight placed corners of the local box, so the answer encloses the shape but may be
// larger than it. A sphere of radius 1 turned 45 degrees about z reports about 1.414 in x and y
// instead of 1. Without a valid local box, result is not written.
OdResult OdDbModelerGeometryData::extents(OdGeExtents3d& result) const
{
  if (!localExtents.isValidExtents())
    return eInvalidExtents;
  const OdGePoint3d& a = localExtents.minPoint();
  const OdGePoint3d& b = localExtents.maxPoint();
  result = OdGeExtents3d();
  for (int i = 0; i < 8; ++i)
  {
    // The three low bits of i pick the minimum or maximum per axis: i = 5 (binary 101) takes b.x,
    // a.y, b.z.
    OdGePoint3d p((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
    result.addPoint(p.transformBy(placement));
  }
  return eOk;
}

// The order of the items is the format, since nothing in the stream names them. A change here
// needs the same change in dwgIn.
void OdDbModelerGeometryData::dwgOut(OdDbDwgFiler* pFiler) const
{
  OdDbAnnoFiling::writeBytes(pFiler, bytes);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      pFiler->wrDouble(placement(r, c));
  const bool hasExtents = localExtents.isValidExtents();
  // The flag tells dwgIn whether two points follow; without it a missing box would shift
  // everything read after it.
  pFiler->wrBool(hasExtents);
  if (hasExtents)
  {
    pFiler->wrPoint3d(localExtents.minPoint());
    pFiler->wrPoint3d(localExtents.maxPoint());
  }
  pFiler->wrInt16(primitive);
  pFiler->wrInt32(static_cast<OdInt32>(parameters.size()));
  for (OdUInt32 i = 0; i < parameters.size(); ++i)
    pFiler->wrDouble(parameters[i]);
  pFiler->wrInt16(uIsolines);
  pFiler->wrInt16(vIsolines);
}

OdResult OdDbModelerGeometryData::dwgIn(OdDbDwgFiler* pFiler)
{
  // Everything is read into a local object and assigned at the end, so a read that fails partway
  // leaves the current geometry intact.
  OdDbModelerGeometryData read;
  if (!OdDbAnnoFiling::readBytes(pFiler, read.bytes))
    return pFiler->filerStatus();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      read.placement(r, c) = pFiler->rdDouble();
  if (pFiler->rdBool())
  {
    const OdGePoint3d a = pFiler->rdPoint3d();
    const OdGePoint3d b = pFiler->rdPoint3d();
    read.localExtents.set(a, b);
  }
  read.primitive = pFiler->rdInt16();
  // A negative count ends the read with the filer's status; zero is valid and leaves the
  // parameters empty.
  const OdInt32 n = OdDbAnnoFiling::readCount(pFiler);
  if (n < 0)
    return pFiler->filerStatus();
  for (OdInt32 i = 0; i < n; ++i)
    read.parameters.append(pFiler->rdDouble());
  read.uIsolines = pFiler->rdInt16();
  read.vIsolines = pFiler->rdInt16();
  // The single reads above are not checked one by one, so this test is what keeps values from a
  // failed read out of the object.
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  *this = read;
  return eOk;
}

// Unlike DWG, the isoline densities are not written here; dxfIn makes up for that by keeping the
// ones the object already has.
void OdDbModelerGeometryData::dxfOut(OdDbDxfFiler* pFiler) const
{
  pFiler->wrSubclassMarker(OD_T("AcDbModelerGeometry"));
  pFiler->wrInt16(70, 1);
  // With no bytes the loop writes no 310 item at all, and reading gives an empty block again.
  for (OdUInt32 at = 0; at < bytes.size(); at += kChunk)
    pFiler->wrBinaryChunk(310, bytes.getPtr() + at, std::min(kChunk, bytes.size() - at));
  pFiler->wrInt16(71, primitive);
  // Parameters carry no index: their order among the 41 items is their meaning, and getVolume
  // relies on it.
  for (OdUInt32 i = 0; i < parameters.size(); ++i)
    pFiler->wrDouble(41, parameters[i]);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      pFiler->wrDouble(40, placement(r, c));
  pFiler->wrBool(290, localExtents.isValidExtents());
  if (localExtents.isValidExtents())
  {
    pFiler->wrPoint3d(10, localExtents.minPoint());
    pFiler->wrPoint3d(11, localExtents.maxPoint());
  }
}

// Reads the section by group code, so different codes may come in any order, while items that
// repeat a code (310, 41, 40) are taken in sequence. Each error return comes before the final
// assignment and leaves the object unchanged.
OdResult OdDbModelerGeometryData::dxfIn(OdDbDxfFiler* pFiler)
{
  if (!pFiler->atSubclassData(OD_T("AcDbModelerGeometry")))
    return eBadSubclassMarker;
  OdDbModelerGeometryData read;
  // The section has no items for these, so they are carried over; otherwise the assignment at the
  // end would reset them to the defaults.
  read.uIsolines = uIsolines;
  read.vIsolines = vIsolines;
  int placementItems = 0;
  bool hasExtents = false;
  OdGePoint3d a, b;
  while (!pFiler->atEOF())
  {
    switch (pFiler->nextItem())
    {
    // The value is read to get past it and is not checked.
    case 70: pFiler->rdInt16(); break;
    case 310:
    {
      OdBinaryData chunk;
      pFiler->rdBinaryChunk(chunk);
      read.bytes.append(chunk);
      break;
    }
    case 71: read.primitive = pFiler->rdInt16(); break;
    case 41: read.parameters.append(pFiler->rdDouble()); break;
    case 40:
      // Tested before the read, because a seventeenth item would index a fifth row of the matrix.
      if (placementItems >= 16)
        return eInvalidInput;
      // Row by row, as dxfOut writes them: item 6 lands in row 1, column 2.
      read.placement(placementItems / 4, placementItems % 4) = pFiler->rdDouble();
      ++placementItems;
      break;
    case 290: hasExtents = pFiler->rdBool(); break;
    case 10: pFiler->rdPoint3d(a); break;
    case 11: pFiler->rdPoint3d(b); break;
    // A code that does not belong here is put back for the next reader, usually the subclass
    // marker that follows. The goto is needed since a break would leave just the switch and go on
    // with the loop.
    default: pFiler->pushBackItem(); goto done;
    }
  }
done:
  // A matrix comes whole or not at all; a partial one would mix file values with those of the
  // identity.
  if (placementItems != 0 && placementItems != 16)
    return eInvalidInput;
  // A section without a matrix keeps the placement the object had before the read.
  if (placementItems == 0)
    read.placement = placement;
  // Points from 10 and 11 count only if 290 was true. The test waits until the loop has ended
  // because 290 may come after them.
  if (hasExtents)
    read.localExtents.set(a, b);
  *this = read;
  return eOk;
}

// ============================================================================
// The shared members.

#define ODDB_MODELER_GEOMETRY_DEFINE(ClassName, Base, marker)                                       \
  bool ClassName::isNull() const                                                                   \
  {                                                                                                \
    assertReadEnabled();                                                                           \
    return m_geometry.isNull();                                                                    \
  }                                                                                                \
  OdBinaryData ClassName::modelerData() const                                                      \
  {                                                                                                \
    assertReadEnabled();                                                                           \
    return m_geometry.bytes;                                                                       \
  }                                                                                                \
  void ClassName::setModelerData(const OdBinaryData& data, const OdGeExtents3d& localExtents)     \
  {                                                                                                \
    assertWriteEnabled();                                                                          \
    m_geometry.clear();                                                                            \
    m_geometry.bytes = data;                                                                       \
    m_geometry.localExtents = localExtents;                                                        \
  }                                                                                                \
  OdGeMatrix3d ClassName::placement() const                                                        \
  {                                                                                                \
    assertReadEnabled();                                                                           \
    return m_geometry.placement;                                                                   \
  }                                                                                                \
  const OdDbModelerGeometryData& ClassName::geometryData() const                                   \
  {                                                                                                \
    assertReadEnabled();                                                                           \
    return m_geometry;                                                                             \
  }                                                                                                \
  OdResult ClassName::subTransformBy(const OdGeMatrix3d& xform)                                    \
  {                                                                                                \
    if (!xform.isUniScaledOrtho())                                                                 \
      return eCannotScaleNonUniformly;                                                             \
    assertWriteEnabled();                                                                          \
    return m_geometry.transformBy(xform);                                                          \
  }                                                                                                \
  OdResult ClassName::subGetGeomExtents(OdGeExtents3d& extents) const                              \
  {                                                                                                \
    assertReadEnabled();                                                                           \
    return m_geometry.extents(extents);                                                            \
  }                                                                                                \
  OdResult ClassName::dwgInFields(OdDbDwgFiler* pFiler)                                            \
  {                                                                                                \
    OdResult res = Base::dwgInFields(pFiler);                                                      \
    if (res != eOk)                                                                                \
      return res;                                                                                  \
    if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T(#ClassName)))                          \
      return pFiler->filerStatus();                                                                \
    return m_geometry.dwgIn(pFiler);                                                               \
  }                                                                                                \
  void ClassName::dwgOutFields(OdDbDwgFiler* pFiler) const                                         \
  {                                                                                                \
    Base::dwgOutFields(pFiler);                                                                    \
    pFiler->wrInt16(kVersion);                                                                     \
    m_geometry.dwgOut(pFiler);                                                                     \
  }                                                                                                \
  OdResult ClassName::dxfInFields(OdDbDxfFiler* pFiler)                                            \
  {                                                                                                \
    OdResult res = Base::dxfInFields(pFiler);                                                      \
    if (res != eOk)                                                                                \
      return res;                                                                                  \
    res = m_geometry.dxfIn(pFiler);                                                                \
    if (res != eOk)                                                                                \
      return res;                                                                                  \
    if (!pFiler->atSubclassData(OD_T(marker)))                                                     \
      return eBadSubclassMarker;                                                                   \
    return eOk;                                                                                    \
  }                                                                                                \
  void ClassName::dxfOutFields(OdDbDxfFiler* pFiler) const                                         \
  {                                                                                                \
    Base::dxfOutFields(pFiler);                                                                    \
    m_geometry.dxfOut(pFiler);                                                                     \
    pFiler->wrSubclassMarker(OD_T(marker));                                                        \
  }

// In each expansion setModelerData clears first, so the placement returns to identity and the
// primitive kind is dropped, after which getVolume answers eNotApplicable. subTransformBy tests
// the matrix before assertWriteEnabled, so a refused transform does not touch the object. In DXF
// the shared geometry section comes before the class's own marker, and dxfInFields insists on that
// order.
ODDB_MODELER_GEOMETRY_DEFINE(OdDb3dSolid, OdDbEntity, "AcDb3dSolid")
ODDB_MODELER_GEOMETRY_DEFINE(OdDbRegion, OdDbEntity, "AcDbRegion")
ODDB_MODELER_GEOMETRY_DEFINE(OdDbBody, OdDbEntity, "AcDbBody")
ODDB_MODELER_GEOMETRY_DEFINE(OdDbSurface, OdDbEntity, "AcDbSurface")

OdDb3dSolid::OdDb3dSolid() = default;
OdDbRegion::OdDbRegion() = default;
OdDbBody::OdDbBody() = default;
OdDbSurface::OdDbSurface() = default;

// ---- simple solids -----------------------------------------------------------------

OdResult OdDb3dSolid::createBox(double xLen, double yLen, double zLen)
{
  // Written as a negated "greater than" so that NaN fails too, as every comparison with NaN is
  // false. The test comes before assertWriteEnabled and clear, so bad input leaves the solid
  // unchanged.
  if (!(xLen > 0.0 && yLen > 0.0 && zLen > 0.0))
    return eInvalidInput;
  assertWriteEnabled();
  m_geometry.clear();
  m_geometry.primitive = OdDbModelerGeometryData::kBox;
  m_geometry.parameters.append(xLen);
  m_geometry.parameters.append(yLen);
  m_geometry.parameters.append(zLen);
  // The box is centred on the local origin: lengths 4, 2, 6 give (-2, -1, -3) to (2, 1, 3). The
  // byte block stays empty; kind and parameters alone describe the solid.
  m_geometry.localExtents.set(OdGePoint3d(-xLen / 2, -yLen / 2, -zLen / 2), OdGePoint3d(xLen / 2, yLen / 2, zLen / 2));
  return eOk;
}

// The axis runs along local z with the middle of the height at the origin. A top radius of zero is
// allowed and makes a cone; xRadius must be positive because the top's y radius is found by
// dividing by it.
OdResult OdDb3dSolid::createFrustum(double height, double xRadius, double yRadius, double topXRadius)
{
  if (!(height > 0.0 && xRadius > 0.0 && yRadius > 0.0 && topXRadius >= 0.0))
    return eInvalidInput;
  assertWriteEnabled();
  m_geometry.clear();
  m_geometry.primitive = OdDbModelerGeometryData::kFrustum;
  m_geometry.parameters.append(height);
  m_geometry.parameters.append(xRadius);
  m_geometry.parameters.append(yRadius);
  m_geometry.parameters.append(topXRadius);
  const double rx = std::max(xRadius, topXRadius);
  // The top keeps the base's proportions, and it may be the wider end: radii 4 and 2 with a top x
  // radius of 6 give a top y radius of 3, so the box reaches 6 in x and 3 in y.
  const double ry = std::max(yRadius, yRadius * topXRadius / xRadius);
  m_geometry.localExtents.set(OdGePoint3d(-rx, -ry, -height / 2), OdGePoint3d(rx, ry, height / 2));
  return eOk;
}

OdResult OdDb3dSolid::createSphere(double radius)
{
  if (!(radius > 0.0))
    return eInvalidInput;
  assertWriteEnabled();
  m_geometry.clear();
  m_geometry.primitive = OdDbModelerGeometryData::kSphere;
  m_geometry.parameters.append(radius);
  m_geometry.localExtents.set(OdGePoint3d(-radius, -radius, -radius), OdGePoint3d(radius, radius, radius));
  return eOk;
}

OdResult OdDb3dSolid::createPyramid(double height, int sides, double radius, double topRadius)
{
  if (!(height > 0.0 && radius > 0.0 && topRadius >= 0.0) || sides < 3 || sides > 1024)
    return eInvalidInput;
  assertWriteEnabled();
  m_geometry.clear();
  m_geometry.primitive = OdDbModelerGeometryData::kPyramid;
  m_geometry.parameters.append(height);
  // The count is stored as a real so that it fits the parameter list; getVolume turns it back with
  // floor.
  m_geometry.parameters.append(double(sides));
  m_geometry.parameters.append(radius);
  m_geometry.parameters.append(topRadius);
  // Radii run to the polygon's corners, so a square of half-width r holds the outline at any turn.
  // For a triangle the box is looser than the shape.
  const double r = std::max(radius, topRadius);
  m_geometry.localExtents.set(OdGePoint3d(-r, -r, -height / 2), OdGePoint3d(r, r, height / 2));
  return eOk;
}

// Works from the primitive kind and its parameters, without looking at the modeler bytes, so
// shapes set through setModelerData get eNotApplicable. The argument is written only on success.
OdResult OdDb3dSolid::getVolume(double& volume) const
{
  assertReadEnabled();
  const OdGeDoubleArray& p = m_geometry.parameters;
  double local = 0.0;
  switch (m_geometry.primitive)
  {
  case OdDbModelerGeometryData::kBox:
    // Parameters may come from a file with any count, so each case checks the size before it
    // indexes the list.
    if (p.size() < 3)
      return eNotApplicable;
    local = p[0] * p[1] * p[2];
    break;
  case OdDbModelerGeometryData::kFrustum:
  {
    // The x radius is a divisor below, and a value read from a file has not passed createFrustum's
    // checks.
    if (p.size() < 4 || p[1] == 0.0)
      return eNotApplicable;
    const double a1b1 = p[1] * p[2];
    const double a2b2 = p[3] * (p[2] * p[3] / p[1]);
    // The frustum rule h / 3 * (A1 + A2 + sqrt(A1 * A2)), with pi taken out of the areas. Height
    // 3, radii 4 and 2, top 6: the products are 8 and 18, the root is 12, and the volume is 38 pi,
    // about 119.4. Equal ends give a cylinder, a zero top a cone.
    local = p[0] / 3.0 * kPi * (a1b1 + a2b2 + std::sqrt(a1b1 * a2b2));
    break;
  }
  case OdDbModelerGeometryData::kSphere:
    if (p.size() < 1)
      return eNotApplicable;
    local = 4.0 / 3.0 * kPi * p[0] * p[0] * p[0];
    break;
  case OdDbModelerGeometryData::kPyramid:
  {
    // Keeps zero and NaN away from the division by n.
    if (p.size() < 4 || !(p[1] >= 3.0))
      return eNotApplicable;
    // A regular polygon of n sides and circumradius r has the area n r^2 sin(2 pi / n) / 2.
    const double n = std::floor(p[1]);
    // Area for a radius of 1; scaling by the radius squared gives each end. For n = 4 it is 2, so
    // radius 3 has a base of 18, and height 6 with a zero top gives a volume of 36.
    const double polygon = n / 2.0 * std::sin(2.0 * kPi / n);
    const double base = polygon * p[2] * p[2];
    const double top = polygon * p[3] * p[3];
    local = p[0] / 3.0 * (base + top + std::sqrt(base * top));
    break;
  }
  default:
    return eNotApplicable;
  }
  // The parameters are in local units, so the placement's scale is applied here: a scale of 2
  // multiplies the volume by 8. A mirrored placement has a negative determinant, hence fabs.
  volume = local * std::fabs(m_geometry.placement.det());
  return eOk;
}

// ---- surfaces ------------------------------------------------------------------------

ODDB_GET_SET(OdDbSurface, OdInt16, uIsolineDensity, setUIsolineDensity, m_geometry.uIsolines)
ODDB_GET_SET(OdDbSurface, OdInt16, vIsolineDensity, setVIsolineDensity, m_geometry.vIsolines)

OdDbSweptSurface::OdDbSweptSurface() = default;
OdDbNurbSurface::OdDbNurbSurface() = default;

namespace
{
// A swept surface's own section as readers expect it whole (ezdxf refuses a
// file whose swept surface lacks a matrix): the class holds none of it, so
// no swept or path entity, identity matrices, no draft, twist or alignment.
const int kSweptMatrixCodes[] = {40, 41, 46, 47};
// Used by the reader alone. The writer lists its real codes itself, with 49 after 48, so a code
// added here must be added there too; kSweptZeroInts serves both.
const int kSweptZeroReals[] = {42, 43, 44, 45, 49};
const int kSweptZeroInts[] = {290, 70, 71, 292, 293, 294, 295, 296};

void writeSweptSection(OdDbDxfFiler* pFiler)
{
  auto identity = [pFiler](int code) {
    // Positions 0, 5, 10 and 15 of the sixteen are the diagonal, whichever way the matrix is read.
    for (int i = 0; i < 16; ++i)
      pFiler->wrDouble(code, i % 5 == 0 ? 1.0 : 0.0);
  };
  pFiler->wrInt32(90, 0);  // the swept entity, then the size of its data
  pFiler->wrInt32(90, 0);
  pFiler->wrInt32(91, 0);  // the path entity, then the size of its data
  pFiler->wrInt32(90, 0);
  identity(40);
  identity(41);
  for (int code : {42, 43, 44, 45})
    pFiler->wrDouble(code, 0.0);
  pFiler->wrDouble(48, 1.0);
  pFiler->wrDouble(49, 0.0);
  identity(46);
  identity(47);
  for (int code : kSweptZeroInts)
    pFiler->wrInt16(code, 0);
  pFiler->wrVector3d(11, OdGeVector3d());
}

// Reads such a section as far as it holds only what writeSweptSection
// writes: at anything else the item is left unread, and a DXF read keeps the
// record whole as the file has it.
void readSweptSection(OdDbDxfFiler* pFiler)
{
  // Items seen so far for each matrix code, in the order of kSweptMatrixCodes. They are counted
  // apart, so the four matrices need not come one after another.
  int matrixItems[4] = {0, 0, 0, 0};
  while (!pFiler->atEOF())
  {
    const int code = pFiler->nextItem();
    // Stays false for a code that no branch knows, which ends the read just as an unexpected value
    // does.
    bool plain = false;
    try
    {
      auto among = [code](const auto& codes) { return std::find(std::begin(codes), std::end(codes), code) != std::end(codes); };
      if (code == 90 || code == 91 || among(kSweptZeroInts))
        plain = pFiler->rdInt32() == 0;
      else if (code == 48)
        plain = pFiler->rdDouble() == 1.0;
      else if (code == 11)
      {
        const OdGeVector3d v = pFiler->rdVector3d();
        plain = v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
      }
      else if (among(kSweptZeroReals))
        plain = pFiler->rdDouble() == 0.0;
      else
        for (int m = 0; m < 4; ++m)
          if (code == kSweptMatrixCodes[m])
          {
            // The position sets the expected value: item 5 must be 1.0, item 6 must be 0.0. A
            // seventeenth item has at = 16 and fails before its value is read.
            const int at = matrixItems[m]++;
            plain = at < 16 && pFiler->rdDouble() == (at % 5 == 0 ? 1.0 : 0.0);
          }
    }
    catch (const OdError&)
    {
      plain = false;  // a value of another kind
    }
    if (!plain)
    {
      pFiler->pushBackItem();
      return;
    }
  }
}
} // namespace

// These classes add nothing to the surface data in DWG but a version number of their own. It must
// still be read after the base fields, or the stream would be one item off for whatever follows.
#define ODDB_SURFACE_KIND_DWG_DEFINE(ClassName)                                                     \
  OdResult ClassName::dwgInFields(OdDbDwgFiler* pFiler)                                            \
  {                                                                                                \
    OdResult res = OdDbSurface::dwgInFields(pFiler);                                               \
    if (res != eOk)                                                                                \
      return res;                                                                                  \
    OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T(#ClassName));                               \
    return pFiler->filerStatus();                                                                  \
  }                                                                                                \
  void ClassName::dwgOutFields(OdDbDwgFiler* pFiler) const                                         \
  {                                                                                                \
    OdDbSurface::dwgOutFields(pFiler);                                                             \
    pFiler->wrInt16(kVersion);                                                                     \
  }

ODDB_SURFACE_KIND_DWG_DEFINE(OdDbSweptSurface)
ODDB_SURFACE_KIND_DWG_DEFINE(OdDbNurbSurface)

OdResult OdDbSweptSurface::dxfInFields(OdDbDxfFiler* pFiler)
{
  // The base read must come first: it consumes the geometry section and the AcDbSurface marker,
  // leaving the filer at this class's own marker.
  OdResult res = OdDbSurface::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  if (!pFiler->atSubclassData(OD_T("AcDbSweptSurface")))
    return eBadSubclassMarker;
  // An early stop in the section is not an error: the result is eOk, with the first item that
  // differs still waiting in the filer.
  readSweptSection(pFiler);
  return eOk;
}

void OdDbSweptSurface::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbSurface::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbSweptSurface"));
  writeSweptSection(pFiler);
}

OdResult OdDbNurbSurface::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbSurface::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  // Just the marker is checked; items after it are left unread in the filer.
  return pFiler->atSubclassData(OD_T("AcDbNurbSurface")) ? eOk : eBadSubclassMarker;
}

void OdDbNurbSurface::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbSurface::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbNurbSurface"));
}
