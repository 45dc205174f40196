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
  // The clip boundary of an image of one pixel, as other programs give a wipeout's.
  m_cachedSize.set(1.0, 1.0);
  m_clip = clipOf(m_boundary);
  m_clipType = kPoly;
  m_clipped = true;
  return eOk;
}

OdGePoint2dArray OdDbWipeout::clipOf(const OdGePoint3dArray& points) const
{
  // Pixel coordinates of one pixel: x to the right, y down, both -0.5 to 0.5.
  OdGeMatrix3d modelToPixel;
  modelToPixel.setCoordSystem(m_origin + m_u * 0.5 + m_v * 0.5, m_u, -m_v, m_u.crossProduct(m_v).normal());
  modelToPixel.invert();
  OdGePoint2dArray clip;
  for (const OdGePoint3d& p : points)
  {
    const OdGePoint3d q = modelToPixel * p;
    clip.append(OdGePoint2d(q.x, q.y));
  }
  if (clip.size() > 2 && !clip.first().isEqualTo(clip.last()))
    clip.append(clip.first());
  return clip;
}

void OdDbWipeout::boundaryFromClip()
{
  OdGePoint2dArray clip = m_clip;
  const OdGeVector2d size = imageSize(true);
  if (clip.size() < 2)
  {
    clip.resize(2);
    clip[0].set(-0.5, -0.5);
    clip[1].set(size.x - 0.5, size.y - 0.5);
  }
  if (clip.size() == 2)
  {
    // A rectangle by two corners.
    const OdGePoint2d a = clip[0], b = clip[1];
    clip = OdGePoint2dArray();
    for (const OdGePoint2d& c : {a, OdGePoint2d(b.x, a.y), b, OdGePoint2d(a.x, b.y), a})
      clip.append(c);
  }
  OdGeMatrix3d pixelToModel;
  getPixelToModelTransform(pixelToModel);
  m_boundary.clear();
  for (const OdGePoint2d& c : clip)
    m_boundary.append(pixelToModel * OdGePoint3d(c.x, c.y, 0.0));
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

// Other programs' wipeouts: an image's fields under the marker AcDbWipeout
// (files this program wrote before give AcDbRasterImage), the boundary in
// the clip boundary of an image of one pixel.
OdResult OdDbWipeout::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  res = dxfInImage(pFiler, OD_T("AcDbWipeout"));
  if (res == eBadSubclassMarker)
    res = dxfInImage(pFiler, OD_T("AcDbRasterImage"));
  if (res != eOk)
    return res;
  boundaryFromClip();
  return eOk;
}

void OdDbWipeout::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  assertReadEnabled();
  OdDbEntity::dxfOutFields(pFiler);
  const OdGeVector2d size = m_cachedSize.x > 0.0 && m_cachedSize.y > 0.0 ? m_cachedSize : OdGeVector2d(1.0, 1.0);
  if (!m_clip.isEmpty() || m_boundary.isEmpty())
    dxfOutImage(pFiler, OD_T("AcDbWipeout"), size, m_clipType, m_clip);
  else
    dxfOutImage(pFiler, OD_T("AcDbWipeout"), size, kPoly, clipOf(m_boundary));
}

void odDbWipeoutModuleInit()
{
  odDbInitClass<OdDbWipeout>();
}

void odDbWipeoutModuleUninit()
{
  odDbUninitClass<OdDbWipeout>();
}
