/*
 * Registers the drawing interfaces with the runtime class system and gives the viewport its
 * default behaviour. The world-to-eye matrix is rebuilt on each call from the virtual camera
 * getters, and the deviation from the virtual pixel density, so overriding those changes both
 * results. The other defaults report a unit square and no clipping.
 */
#include "OdRxClass.h"
#include "OdGiWorldDraw.h"

#include "OdGiGeometry.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGiContext, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGiCommonDraw, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGiWorldDraw, OdGiCommonDraw)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGiViewportDraw, OdGiCommonDraw)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGiViewport, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGiGeometry, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGiWorldGeometry, OdGiGeometry)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGiViewportGeometry, OdGiGeometry)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGiPolyline, OdRxObject)

OdGeMatrix3d OdGiViewport::getWorldToEyeTransform() const
{
  // Eye space: origin at the target, z towards the camera, y up.
  OdGeVector3d zAxis = viewDir();
  if (zAxis.isZeroLength())
    zAxis = OdGeVector3d::kZAxis;
  zAxis.normalize();
  OdGeVector3d yAxis = getCameraUpVector();
  // Needs the unit z above: taking out the part along z keeps the axes perpendicular when the up
  // vector is tilted.
  yAxis = yAxis - zAxis * yAxis.dotProduct(zAxis);
  // Nothing is left when up runs along the view direction.
  if (yAxis.isZeroLength())
    yAxis = zAxis.perpVector();
  yAxis.normalize();
  const OdGeVector3d xAxis = yAxis.crossProduct(zAxis);
  OdGeMatrix3d eyeToWorld;
  eyeToWorld.setCoordSystem(getCameraTarget(), xAxis, yAxis, zAxis);
  return eyeToWorld.inverse();
}

void OdGiViewport::getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& pixelDensity, bool) const
{
  pixelDensity.set(1.0, 1.0);
}

void OdGiViewport::getViewportDcCorners(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const
{
  lowerLeft.set(0.0, 0.0);
  upperRight.set(1.0, 1.0);
}

bool OdGiViewport::getFrontAndBackClipValues(bool& bClipFront, bool& bClipBack, double& front,
                                             double& back) const
{
  bClipFront = bClipBack = false;
  front = back = 0.0;
  return false;
}

double OdGiViewport::deviation(const OdGiDeviationType, const OdGePoint3d& point) const
{
  // Half a pixel at the point.
  OdGePoint2d density;
  getNumPixelsInUnitSquare(point, density);
  const double pixels = density.x > density.y ? density.x : density.y;
  // The denser axis sets the limit: densities 2 and 4 give 0.125. Without a positive density the
  // result is 0, which odgiTessellateConic takes as a thousandth of the curve's size.
  return pixels > 0.0 ? 0.5 / pixels : 0.0;
}
