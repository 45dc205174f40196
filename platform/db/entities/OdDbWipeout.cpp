#include "OdDbWipeout.h"

#include "OdDbAccessors.h"
#include "OdDbClassInit.h"
#include "OdDbFiler.h"
#include "OdDbGeometricEntities.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdGePlane.h"
#include "OdGiWorldDraw.h"

#include <cmath>

using namespace OdDbEntityFiling;

ODRX_DEFINE_MEMBERS_EX(OdDbWipeout, OdDbRasterImage, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent,
                       0, OD_T("WIPEOUT"), OD_T("WipeOut"))

namespace
{
const OdInt16 kWipeoutVersion = 1;

// The normal of the plane through the points (Newell's sum; a line or a
// point gives a normal perpendicular to it); false when the points leave it.
bool boundaryPlane(const OdGePoint3dArray& pts, OdGeVector3d& normal)
{
  normal = OdGeVector3d();
  for (OdUInt32 i = 0; i < pts.size(); ++i)
  {
    const OdGePoint3d& a = pts[i];
    const OdGePoint3d& b = pts[(i + 1) % pts.size()];
    normal.x += (a.y - b.y) * (a.z + b.z);
    normal.y += (a.z - b.z) * (a.x + b.x);
    normal.z += (a.x - b.x) * (a.y + b.y);
  }
  if (normal.length() <= 1e-12)
  {
    const OdGeVector3d dir = pts.last() - pts.first();
    if (dir.isZeroLength() || dir.isPerpendicularTo(OdGeVector3d::kZAxis))
      normal = OdGeVector3d::kZAxis;
    else
      normal = dir.perpVector().normal();
    return true;
  }
  normal.normalize();
  const double size = std::max(1.0, pts.first().asVector().length());
  for (const OdGePoint3d& p : pts)
    if (std::fabs((p - pts.first()).dotProduct(normal)) > 1e-9 * size)
      return false;
  return true;
}
} // namespace

OdDbWipeout::OdDbWipeout()
{
  OdDbRasterImage::setDisplayOpt(kShow, true);
}

OdResult OdDbWipeout::setBoundary(const OdGePoint3dArray& points)
{
  OdGeVector3d normal;
  if (points.size() < 2 || !boundaryPlane(points, normal))
    return eInvalidInput;
  for (const OdGePoint3d& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return eInvalidInput;
  assertWriteEnabled();
  // The image spans the boundary's extents in its plane.
  const OdGeVector3d xAxis = normal.perpVector().normal(), yAxis = normal.crossProduct(xAxis).normal();
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (OdUInt32 i = 0; i < points.size(); ++i)
  {
    const OdGeVector3d d = points[i] - points.first();
    const double x = d.dotProduct(xAxis), y = d.dotProduct(yAxis);
    minX = i ? std::min(minX, x) : x, maxX = i ? std::max(maxX, x) : x;
    minY = i ? std::min(minY, y) : y, maxY = i ? std::max(maxY, y) : y;
  }
  const double w = std::max(maxX - minX, 1e-9), h = std::max(maxY - minY, 1e-9);
  setOrientation(points.first() + xAxis * minX + yAxis * minY, xAxis * w, yAxis * h);
  m_boundary = points;
  return eOk;
}

void OdDbWipeout::boundary(OdGePoint3dArray& points) const
{
  assertReadEnabled();
  points = m_boundary;
}

bool OdDbWipeout::isClosedBoundary() const
{
  assertReadEnabled();
  return m_boundary.size() > 2 && m_boundary.first().isEqualTo(m_boundary.last());
}

ODDB_GET(OdDbWipeout, bool, isFrameVisible, m_frame)

ODDB_SET(OdDbWipeout, bool, setFrameVisible, m_frame)

OdResult OdDbWipeout::subTransformBy(const OdGeMatrix3d& xform)
{
  const OdResult res = OdDbRasterImage::subTransformBy(xform);
  if (res != eOk)
    return res;
  for (OdGePoint3d& p : m_boundary)
    p.transformBy(xform);
  return eOk;
}

bool OdDbWipeout::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  if (!isSetDisplayOpt(kShow) || m_boundary.size() < 2)
    return true;
  OdGeVector3d normal;
  if (!boundaryPlane(m_boundary, normal))
    return true;
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  const OdCmEntityColor ownColor = traits.trueColor();
  const OdGiFillType ownFill = traits.fillType();
  // A closed ring repeats its first point; the fill takes it once.
  const OdInt32 n = OdInt32(m_boundary.size()) - (isClosedBoundary() ? 1 : 0);
  if (n >= 3)
  {
    const ODCOLORREF bg = pWd->context() ? pWd->context()->paletteBackground() : ODRGB(0, 0, 0);
    traits.setTrueColor(OdCmEntityColor(ODGETRED(bg), ODGETGREEN(bg), ODGETBLUE(bg)));
    traits.setFillType(kOdGiFillAlways);
    pWd->geometry().polygon(n, m_boundary.getPtr(), &normal);
    traits.setFillType(ownFill);
    traits.setTrueColor(ownColor);
  }
  if (m_frame || n < 3)
  {
    OdGePoint3dArray ring = m_boundary;
    if (!isClosedBoundary() && n >= 3)
      ring.append(m_boundary.first());
    pWd->geometry().polyline(OdInt32(ring.size()), ring.getPtr());
  }
  return true;
}

OdResult OdDbWipeout::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  if (m_boundary.isEmpty())
    return OdDbRasterImage::subGetGeomExtents(extents);
  extents = OdGeExtents3d();
  extents.addPoints(m_boundary);
  return eOk;
}

void OdDbWipeout::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbRasterImage::dwgOutFields(pFiler);
  pFiler->wrInt16(kWipeoutVersion);
  wrPoint3dArray(pFiler, m_boundary);
  pFiler->wrBool(m_frame);
}

OdResult OdDbWipeout::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbRasterImage::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!rdVersion(pFiler, kWipeoutVersion, OD_T("OdDbWipeout")))
    return status(pFiler);
  OdGePoint3dArray points;
  if (!rdPoint3dArray(pFiler, points))
    return status(pFiler);
  const bool frame = pFiler->rdBool();
  if (status(pFiler) != eOk)
    return status(pFiler);
  OdGeVector3d normal;
  if (points.size() == 1 || (points.size() > 1 && !boundaryPlane(points, normal)))
  {
    pFiler->setError(eInvalidDrawing, OD_T("A wipeout boundary that is not planar"));
    return status(pFiler);
  }
  m_boundary = points;
  m_frame = frame;
  return eOk;
}

void odDbWipeoutModuleInit()
{
  odDbInitClass<OdDbWipeout>();
}

void odDbWipeoutModuleUninit()
{
  odDbUninitClass<OdDbWipeout>();
}
