/*
 * Builds grips that carry a reference-counted record as application data and supplies the
 * callbacks that draw, heat and end them. A grip is created with the draw function of its shape;
 * all three lead to one body, which works out colour, guide figure and size for the viewport at
 * hand. The record is reached through gripRecord, which checks the class tag set at creation, and
 * its reference is given back when the grip ends or is aborted. The public draw helpers take a
 * point in eye coordinates and share the same shape functions.
 */
#include "kvnGripPointUtils.h"

#include "OdEdException.h"
#include "OdError.h"
#include "OdGeCircArc3d.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint2d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "OdRxDynamicLinker.h"

#include <cmath>

ODRX_CONS_DEFINE_MEMBERS(GenericGripData, OdRxObject, RXIMPL_CONSTR);

namespace {

const double kPi = 3.14159265358979323846;

// Other shape values than circle and triangle get the square.
OdDbGripDataPtr makeGrip(const OdGePoint3d& point, int shape, GenericGripDataPtr pRecord)
{
  OdDbGripDataPtr pGrip(new OdDbGripData());
  pGrip->setGripPoint(point);
  // The grip data holds the record's one reference until the grip ends.
  pRecord->addRef();
  pGrip->setAppData(pRecord.get());
  // gripRecord casts the untyped application data only when this tag matches, so data and tag must
  // be set together.
  pGrip->setAppDataOdRxClass(GenericGripData::desc());
  switch (shape)
  {
  case kvnGripPointUtils::kGripCircle:
    pGrip->setViewportDraw(&kvnGripPointUtils::gripPointCircleViewportDraw);
    break;
  case kvnGripPointUtils::kGripTriangle:
    pGrip->setViewportDraw(&kvnGripPointUtils::gripPointTriangleViewportDraw);
    break;
  default:
    pGrip->setViewportDraw(&kvnGripPointUtils::gripPointSquareViewportDraw);
    break;
  }
  pGrip->setGripOpStatFunc(&kvnGripPointUtils::gripPointOpStatus);
  pGrip->setHotGripFunc(&kvnGripPointUtils::gripPointSetHotGrip);
  // Added to the flags the grip already has, so that its defaults stay.
  pGrip->setBitFlags(pGrip->bitFlags() | OdDbGripData::kGizmosEnabled | OdDbGripData::kGripIsPerViewport);
  return pGrip;
}

void polygonEye(OdGiViewportDraw* pVd, std::initializer_list<OdGePoint3d> points)
{
  pVd->geometry().polygonEye(OdUInt32(points.size()), points.begin());
}

OdGeVector3d rotatedAboutZ(const OdGeVector3d& v, double degrees)
{
  OdGeVector3d r(v);
  r.rotateBy(degrees * kPi / 180.0, OdGeVector3d::kZAxis);
  return r;
}

// The shape matters only for warm and dragged grips; hover gives 1 and hot gives 6 for all of
// them. For a draw type not listed, known becomes false and the caller leaves the colour as it is.
OdUInt16 gripColor(int shape, OdDbGripOperations::DrawType type, bool& known)
{
  known = true;
  switch (type)
  {
  case OdDbGripOperations::kWarmGrip:
  case OdDbGripOperations::kDragImageGrip:
    return shape == kvnGripPointUtils::kGripCircle ? 3 : shape == kvnGripPointUtils::kGripTriangle ? 2 : 5;
  case OdDbGripOperations::kHoverGrip:
    return 1;
  case OdDbGripOperations::kHotGrip:
    return 6;
  }
  known = false;
  return 0;
}

// The shapes with their half size s in eye units already known.
void squareOf(OdGiViewportDraw* pVd, const OdGePoint3d& p, double s)
{
  polygonEye(pVd, {OdGePoint3d(p.x - s, p.y - s, p.z), OdGePoint3d(p.x - s, p.y + s, p.z),
                   OdGePoint3d(p.x + s, p.y + s, p.z), OdGePoint3d(p.x + s, p.y - s, p.z)});
}

void circleOf(OdGiViewportDraw* pVd, const OdGePoint3d& p, double s)
{
  OdGePoint3dArray samples;
  OdGeCircArc3d(p, OdGeVector3d::kZAxis, s).getSamplePoints(8, samples);
  pVd->geometry().polygonEye(samples.size(), samples.getPtr());
}

void triangleOf(OdGiViewportDraw* pVd, const OdGePoint3d& p, double s, const OdGeVector3d& direction)
{
  // A zero direction has no unit vector; the triangle then points up the Y axis.
  OdGeVector3d d = direction.isZeroLength() ? OdGeVector3d::kYAxis : direction.normal();
  d *= s;
  // Tip first, then the two base corners turned 135 and 225 degrees from it: for s = 10 pointing
  // up, (0, 10), (-7.07, -7.07) and (7.07, -7.07) around p.
  polygonEye(pVd, {p + d, p + rotatedAboutZ(d, 135.0), p + rotatedAboutZ(d, 225.0)});
}

// The half size of a grip of the given pixels at a world point, in eye units.
double sizeAtWorld(const OdGiViewport& viewport, const OdGeMatrix3d& worldToEye, const OdGePoint3d& world,
                   int pixels)
{
  OdGePoint2d density;
  viewport.getNumPixelsInUnitSquare(world, density, true);
  // The negated comparison also catches NaN. A density that cannot be used gives size 0, which
  // avoids a division by zero.
  if (!(density.x > 0.0) || !std::isfinite(density.x))
    return 0.0;
  // 10 pixels at a density of 2 pixels per unit make 5 world units. The length is carried to eye
  // space as a vector, so the translation of the view has no part in it, only its scale.
  OdGeVector3d size(double(pixels) / density.x, 0.0, 0.0);
  size.transformBy(worldToEye);
  return size.length();
}

// One body for the three shapes.
void drawGrip(int shape, OdDbGripData* pGrip, OdGiViewportDraw* pVd, OdDbGripOperations::DrawType type,
              OdGePoint3d* imageGripPoint, int gripSize)
{
  if (!pGrip || !pVd)
    return;
  const OdGeMatrix3d worldToEye = pVd->viewport().getWorldToEyeTransform();
  // While an image is dragged, the point handed in replaces the stored one, which still holds the
  // place where the grip was created.
  const OdGePoint3d world = imageGripPoint ? *imageGripPoint : pGrip->gripPoint();
  const OdGePoint3d eye = worldToEye * world;

  bool known = false;
  const OdUInt16 color = gripColor(shape, type, known);
  if (known)
  {
    // A colour that is refused must not stop the drawing; the grip then appears in the colour
    // already set.
    try
    {
      pVd->subEntityTraits().setColor(color);
    }
    catch (const OdEdException&)
    {
    }
  }

  const OdGePoint3d* pBase = pGrip->alternateBasePoint();
  // A grip with an alternate base point shows a guide from there to its current place, except when
  // it is merely warm.
  if (pBase && type != OdDbGripOperations::kWarmGrip)
  {
    // The guide is an outline only, so that it does not cover the drawing; filling is switched on
    // again before the grip itself.
    pVd->subEntityTraits().setFillType(kOdGiFillNever);
    if (shape == kvnGripPointUtils::kGripCircle)
    {
      // The circle's guide is the radius line and the full circle through the grip. The line is
      // given in eye coordinates, the circle in world coordinates because it lies parallel to the
      // world XY plane.
      const OdGePoint3d line[2] = {worldToEye * *pBase, eye};
      pVd->geometry().polylineEye(2, line);
      OdGePoint3dArray samples;
      OdGeCircArc3d(*pBase, OdGeVector3d::kZAxis, pBase->distanceTo(world)).getSamplePoints(32, samples);
      pVd->geometry().polygon(samples.size(), samples.getPtr());
    }
    else
    {
      // An upright rectangle with base point and grip at opposite corners: for (0,0,0) and (4,3,2)
      // it runs (0,0,0), (0,0,2), (4,3,2), (4,3,0).
      polygonEye(pVd, {worldToEye * *pBase, worldToEye * OdGePoint3d(pBase->x, pBase->y, world.z), eye,
                       worldToEye * OdGePoint3d(world.x, world.y, pBase->z)});
    }
  }

  pVd->subEntityTraits().setFillType(kOdGiFillAlways);
  // The grip's world point is known: the size needs no way back from the eye.
  const double size = sizeAtWorld(pVd->viewport(), worldToEye, world, gripSize);
  if (shape == kvnGripPointUtils::kGripCircle)
    circleOf(pVd, eye, size);
  else if (shape == kvnGripPointUtils::kGripTriangle)
    triangleOf(pVd, eye, size, OdGeVector3d::kYAxis);
  else
    squareOf(pVd, eye, size);
}

} // namespace

OdDbGripDataPtr kvnGripPointUtils::createGripData(const OdGePoint3d& point, int shape, const kvnGripValues& values,
                                                  const OdString& name)
{
  // The local pointer holds its own reference and drops it on return; the one added in makeGrip
  // keeps the record alive with the grip.
  GenericGripDataPtr pRecord = GenericGripData::createObject();
  pRecord->gripStatus = 0;
  pRecord->gripValues = values;
  pRecord->gripName = name;
  return makeGrip(point, shape, pRecord);
}

OdDbGripDataPtr kvnGripPointUtils::createGripData(const OdGePoint3d& point, int shape, const OdVariant& value,
                                                  const OdString& name)
{
  // A single value is stored as a list of one, so readers of the record deal with one form only.
  kvnGripValues values;
  values.push_back(value);
  return createGripData(point, shape, values, name);
}

GenericGripData* kvnGripPointUtils::gripRecord(const OdDbGripData* pGrip)
{
  // The class must match exactly. Grips whose application data is of another class, or absent,
  // give null, and the callbacks below then leave them alone.
  if (!pGrip || !pGrip->appData() || !GenericGripData::desc() || pGrip->appDataOdRxClass() != GenericGripData::desc())
    return nullptr;
  return static_cast<GenericGripData*>(pGrip->appData());
}

// The grip callback has no parameter for a shape, hence one function per shape that only supplies
// it.
void kvnGripPointUtils::gripPointSquareViewportDraw(OdDbGripData* pThis, OdGiViewportDraw* pVd, OdDbStub*,
                                                    OdDbGripOperations::DrawType type, OdGePoint3d* imageGripPoint,
                                                    int gripSize)
{
  drawGrip(kGripSquare, pThis, pVd, type, imageGripPoint, gripSize);
}

void kvnGripPointUtils::gripPointCircleViewportDraw(OdDbGripData* pThis, OdGiViewportDraw* pVd, OdDbStub*,
                                                    OdDbGripOperations::DrawType type, OdGePoint3d* imageGripPoint,
                                                    int gripSize)
{
  drawGrip(kGripCircle, pThis, pVd, type, imageGripPoint, gripSize);
}

void kvnGripPointUtils::gripPointTriangleViewportDraw(OdDbGripData* pThis, OdGiViewportDraw* pVd, OdDbStub*,
                                                      OdDbGripOperations::DrawType type,
                                                      OdGePoint3d* imageGripPoint, int gripSize)
{
  drawGrip(kGripTriangle, pThis, pVd, type, imageGripPoint, gripSize);
}

void kvnGripPointUtils::gripPointOpStatus(OdDbGripData* pThis, OdDbStub*, OdDbGripOperations::GripStatus status)
{
  GenericGripData* pRecord = gripRecord(pThis);
  if (!pRecord)
    return;
  // Other statuses keep the record, since the grip is still in use.
  if (status == OdDbGripOperations::kGripEnd || status == OdDbGripOperations::kGripAbort)
  {
    // Cleared before the release, so that a second end or abort finds no record and does not
    // release it twice.
    pThis->setAppData(nullptr);
    pRecord->release();
  }
}

OdResult kvnGripPointUtils::gripPointSetHotGrip(OdDbGripData* pThis, OdDbStub*, int)
{
  GenericGripData* pRecord = gripRecord(pThis);
  // A grip without a record is not made hot; the result sends it back to warm.
  if (!pRecord)
    return eGripHotToWarm;
  pRecord->gripStatus = 2;
  return eOk;
}

double kvnGripPointUtils::getGripSize(OdGiViewportDraw* pVd, const OdGePoint3d& eyePoint, int pixels)
{
  const OdGiViewport& viewport = pVd->viewport();
  // The pixel density is asked for at a world point, so the eye point is taken back to world
  // coordinates first.
  const OdGePoint3d world = viewport.getEyeToWorldTransform() * eyePoint;
  return sizeAtWorld(viewport, viewport.getWorldToEyeTransform(), world, pixels);
}

void kvnGripPointUtils::drawSquare(OdGiViewportDraw* pVd, const OdGePoint3d& p, int pixels)
{
  squareOf(pVd, p, getGripSize(pVd, p, pixels));
}

void kvnGripPointUtils::drawCircle(OdGiViewportDraw* pVd, const OdGePoint3d& p, int pixels)
{
  circleOf(pVd, p, getGripSize(pVd, p, pixels));
}

void kvnGripPointUtils::drawTriangle(OdGiViewportDraw* pVd, const OdGePoint3d& p, int pixels,
                                     const OdGeVector3d& direction)
{
  triangleOf(pVd, p, getGripSize(pVd, p, pixels), direction);
}

void kvnGripPointUtils::drawCross(OdGiViewportDraw* pVd, const OdGePoint3d& p, int pixels)
{
  const double s = getGripSize(pVd, p, pixels);
  // The arms reach two half sizes from the centre: with s = 5 the bars run from -10 to 10, and a
  // triangle at each end points outwards.
  const OdGePoint3d left(p.x - 2 * s, p.y, p.z), right(p.x + 2 * s, p.y, p.z);
  const OdGePoint3d bottom(p.x, p.y - 2 * s, p.z), top(p.x, p.y + 2 * s, p.z);
  polygonEye(pVd, {left, right});
  polygonEye(pVd, {bottom, top});
  drawTriangle(pVd, left, pixels, -OdGeVector3d::kXAxis);
  drawTriangle(pVd, right, pixels, OdGeVector3d::kXAxis);
  drawTriangle(pVd, bottom, pixels, -OdGeVector3d::kYAxis);
  drawTriangle(pVd, top, pixels, OdGeVector3d::kYAxis);
}

void kvnGripPointUtils::drawFlipArrow(OdGiViewportDraw* pVd, const OdGePoint3d& p, int pixels,
                                      const OdGeVector3d& direction)
{
  const double s = getGripSize(pVd, p, pixels);
  OdGeVector3d d = direction.isZeroLength() ? OdGeVector3d::kXAxis : direction.normal();
  d *= s;
  // Half the width of the arrow head; the shaft uses half of it again. For s = 4 pointing along X,
  // the head runs from (0, 3) over (4, 0) to (0, -3) and the shaft ends at x = -4 between -1.5 and
  // 1.5.
  const OdGeVector3d n = rotatedAboutZ(d, 90.0) * 0.75;
  polygonEye(pVd, {p + n / 2, p + n, p + d, p - n, p - n / 2, p - d - n / 2, p - d + n / 2});
}

void kvnGripPointUtils::drawMenuTriangle(OdGiViewportDraw* pVd, const OdGePoint3d& p, int pixels)
{
  const double s = getGripSize(pVd, p, pixels);
  // A thin bar with a triangle hanging below it: for s = 6 the bar spans y from -1 to 1, and the
  // triangle goes from y = -3 down to its tip at -12.
  polygonEye(pVd, {OdGePoint3d(p.x - s, p.y - s / 6, p.z), OdGePoint3d(p.x - s, p.y + s / 6, p.z),
                   OdGePoint3d(p.x + s, p.y + s / 6, p.z), OdGePoint3d(p.x + s, p.y - s / 6, p.z)});
  polygonEye(pVd, {OdGePoint3d(p.x - s, p.y - s / 2, p.z), OdGePoint3d(p.x + s, p.y - s / 2, p.z),
                   OdGePoint3d(p.x, p.y - 2 * s, p.z)});
}

OdRxObjectPtr kvnGripPointUtils::createObjectByClassName(const OdString& className, const OdString& moduleName)
{
  // A class that is already registered is created without loading anything.
  if (OdRxClass* pClass = odrxGetClass(className))
    return pClass->create();
  if (!moduleName.isEmpty() && odrxDynamicLinker())
  {
    odrxDynamicLinker()->loadApp(moduleName, false);
    // Loading the module may have registered the class, so it is looked up again; if it is still
    // unknown, the function throws and does not return null for it.
    if (OdRxClass* pClass = odrxGetClass(className))
      return pClass->create();
  }
  throw OdError(className + OD_T(" class was not found"));
}
