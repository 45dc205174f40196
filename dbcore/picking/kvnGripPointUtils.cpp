#include "kvnGripPointUtils.h"

#include "OdGeMatrix3d.h"
#include "OdGePoint2d.h"
#include "OdGiWorldDraw.h"

#include <cmath>

double kvnGripPointUtils::getGripSize(OdGiViewportDraw* pVd, const OdGePoint3d& eyePoint, int pixels)
{
  const OdGiViewport& viewport = pVd->viewport();
  OdGePoint2d density;
  viewport.getNumPixelsInUnitSquare(viewport.getEyeToWorldTransform() * eyePoint, density, true);
  if (!(density.x > 0.0) || !std::isfinite(density.x))
    return 0.0;
  OdGeVector3d size(double(pixels) / density.x, 0.0, 0.0);
  size.transformBy(viewport.getWorldToEyeTransform());
  return size.length();
}

void kvnGripPointUtils::drawSquare(OdGiViewportDraw* pVd, const OdGePoint3d& p, int pixels)
{
  const double s = getGripSize(pVd, p, pixels);
  const OdGePoint3d corners[4] = {OdGePoint3d(p.x - s, p.y - s, p.z), OdGePoint3d(p.x - s, p.y + s, p.z),
                                  OdGePoint3d(p.x + s, p.y + s, p.z), OdGePoint3d(p.x + s, p.y - s, p.z)};
  pVd->geometry().polygonEye(4, corners);
}

void kvnGripPointUtils::drawCircle(OdGiViewportDraw* pVd, const OdGePoint3d& p, int pixels)
{
  const double s = getGripSize(pVd, p, pixels);
  OdGePoint3d samples[8];
  for (int i = 0; i < 8; ++i)
    samples[i] = OdGePoint3d(p.x + s * std::cos(i * M_PI / 4), p.y + s * std::sin(i * M_PI / 4), p.z);
  pVd->geometry().polygonEye(8, samples);
}

void kvnGripPointUtils::drawCross(OdGiViewportDraw* pVd, const OdGePoint3d& p, int pixels)
{
  const double s = getGripSize(pVd, p, pixels);
  const OdGePoint3d a[2] = {OdGePoint3d(p.x - s, p.y - s, p.z), OdGePoint3d(p.x + s, p.y + s, p.z)};
  const OdGePoint3d b[2] = {OdGePoint3d(p.x - s, p.y + s, p.z), OdGePoint3d(p.x + s, p.y - s, p.z)};
  pVd->geometry().polygonEye(2, a);
  pVd->geometry().polygonEye(2, b);
}

void kvnGripPointUtils::drawTriangle(OdGiViewportDraw* pVd, const OdGePoint3d& p, int pixels,
                                     const OdGeVector3d& direction)
{
  const double s = getGripSize(pVd, p, pixels);
  OdGeVector3d d = direction.isZeroLength() ? OdGeVector3d::kYAxis : direction.normal();
  d *= s;
  const OdGeVector3d side(-d.y, d.x, 0.0);
  const OdGePoint3d corners[3] = {p + d, p - d + side, p - d - side};
  pVd->geometry().polygonEye(3, corners);
}
