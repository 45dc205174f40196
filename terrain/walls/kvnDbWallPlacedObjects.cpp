// Objects placed on a garden wall: what the wall keeps on each of them and
// how it puts them back after a rebuild.
#include "kvnDbWall.h"

#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnOCTools.h"
#include "kvnOwnerCurveSpan.h"

#include <Geom_BSplineCurve.hxx>

#include <algorithm>
#include <cmath>

namespace {

gp_Pnt toGp(const OdGePoint3d& p) { return gp_Pnt(p.x, p.y, p.z); }
OdGePoint3d toOd(const gp_Pnt& p) { return OdGePoint3d(p.X(), p.Y(), p.Z()); }
OdGeVector3d toOd(const gp_Vec& v) { return OdGeVector3d(v.X(), v.Y(), v.Z()); }

// The path parameter of the saved span and fraction; false with fewer than two knots.
bool savedParameter(const opencascade::handle<Geom_BSplineCurve>& curve, const kvnDbPlaceObjectOnSurface* object,
                    double& u)
{
  // The saved place is relative to the span, so it still has a meaning after the curve has changed
  // its length or knots.
  const int n = curve.IsNull() ? 0 : curve->NbKnots();
  if (n < 2)
    return false;
  // A span index of 0 (a projection that failed) counts as the first span.
  int k0 = std::max(1, int(object->savedSpanIndex()));
  int k1 = k0 + 1;
  // The curve may have fewer spans than when the place was saved. With 4 knots the spans are 1 to
  // 3, so a saved index of 5 becomes the span from knot 3 to knot 4, with the fraction kept.
  if (k0 >= n)
  {
    k0 = n - 1;
    k1 = n;
  }
  // Knots at 10 and 30 with a fraction of 0.25 give u = 10 + 20 * 0.25 = 15.
  u = curve->Knot(k0) + (curve->Knot(k1) - curve->Knot(k0)) * object->savedSpanFraction();
  return true;
}

} // namespace

void kvnDbWall::pom_EventAddObject(kvnIPlacedObject* placed)
{
  kvnDbPlaceObjectOnSurface* object = kvnDbPlaceObjectOnSurface::of(placed);
  if (!object)
    return;
  // Reset before the projection, so that a failure leaves the start of the first span and not a
  // place from an earlier owner or curve.
  object->setSavedSpanIndex(0);
  object->setSavedSpanFraction(0.0);
  opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(this, false);
  if (curve.IsNull())
    return;
  tagT_POINT3D p;
  OdGeVector3d normal;
  OdInt64 marker = 0;
  object->getInsertPoint(p, normal, marker);
  double u = 0.0, offset = 0.0, height = 0.0;
  if (!projectOnOwnerCurve(curve, toGp(toGePoint(p)), u, offset, height))
    return;
  kvnSaveSpanPlacement(*object, curve, u, offset, height, normal);
  object->setSavedOnTop(CheckIsWallByGsMarker(marker) ? 0 : 1);
}

void kvnDbWall::pom_EventRecalcObject(kvnIPlacedObject* placed, bool fromSaved)
{
  kvnDbPlaceObjectOnSurface* object = kvnDbPlaceObjectOnSurface::of(placed);
  if (!object)
    return;
  // Without saved values the direction is reversed: the object stays where it is and its saved
  // place is worked out again from its insert point.
  if (!fromSaved)
  {
    pom_EventAddObject(object);
    return;
  }
  opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(this, false);
  double u = 0.0;
  if (!savedParameter(curve, object, u))
    return;
  const bool onBody = object->savedOnTop() == 0;
  // An object on the body takes the wall's present width, so it follows a change of width. One on
  // top keeps its own offset, whose sign also picks the side.
  const double offset = onBody ? std::fabs(m_params.wallWidth) : object->savedOffset();
  const bool right = onBody ? object->savedSide() > 0 : offset > 0.0;
  gp_Pnt at;
  gp_Vec direction;
  sideDirectionAt(curve, u, at, right, direction);
  at.SetZ(object->savedHeight() + m_params.elevation);
  // The point is shifted only on the side the wall lies on; otherwise it stays on the owner's
  // curve. The magnitude test is needed because Normalized() throws on a zero vector.
  if (right == m_params.wallSide && offset > 0.001 && direction.Magnitude() > 1e-12)
    at.Translate(direction.Normalized() * offset);
  if (onBody)
    object->setInsertPoint(toOd(at), toOd(direction), true);
  else
    object->PointOnEntityZUp(toOd(at));
}

void kvnDbWall::pom_GetElevationFromParent(const kvnIPlacedObject* placed, double& height) const
{
  const kvnDbPlaceObjectOnSurface* object = kvnDbPlaceObjectOnSurface::of(placed);
  if (object)
    height = object->savedHeight();
}

void kvnDbWall::pom_SetElevationFromParent(kvnIPlacedObject* placed, const double& height)
{
  kvnDbPlaceObjectOnSurface* object = kvnDbPlaceObjectOnSurface::of(placed);
  if (object)
    object->setSavedHeight(height);
}

void kvnDbWall::pom_ConstrainCoordinates(double height, const OdGePoint3d& in, OdGePoint3d& out) const
{
  out = in;
  // Only z is constrained: an elevation of 100 and a height of 2 give 102, whatever z came in.
  out.z = m_params.elevation + height;
}

// The outputs are filled even when the result is false: origin and Z axis without an object,
// otherwise the object's own insert point.
bool kvnDbWall::pom_GetPosFromSavedParams(kvnIPlacedObject* placed, OdGePoint3d& position, double& offset,
                                          OdGeVector3d& normal) const
{
  kvnDbPlaceObjectOnSurface* object = kvnDbPlaceObjectOnSurface::of(placed);
  position = OdGePoint3d::kOrigin;
  normal = OdGeVector3d::kZAxis;
  offset = 0.0;
  if (!object)
    return false;
  tagT_POINT3D p;
  object->getInsertPoint(p, normal);
  position = toGePoint(p);
  if (!object->IsConstrained())
    return false;
  const double width = std::fabs(m_params.wallWidth);
  // A listed object is placed by its distance along the wall; one not in the list falls back on
  // its saved span and fraction.
  const int listed = indexOf(object->objectId());
  if (listed >= 0)
  {
    OdGePoint3d at;
    OdGeVector3d tangent;
    if (getPointAtDist(pom_getObjectRef(listed).distanceAlongOwner, at) != eOk || getFirstDeriv(at, tangent) != eOk)
      return false;
    // The cross product points to the right of travel: a tangent of (1,0,0) gives (0,-1,0), so a
    // width of 0.3 moves the point by -0.3 in y. The shift must come before n is reversed below,
    // or it would go to the other side.
    OdGeVector3d n = tangent.crossProduct(OdGeVector3d::kZAxis);
    at.z = object->savedHeight() + m_params.elevation;
    if (object->savedSide() >= 1 && width > 0.001 && !n.isZeroLength())
      at += n.normal() * width;
    if (object->savedSide() >= 1)
      n = -n;
    position = at;
    normal = n;
    offset = object->savedOffset();
    return true;
  }
  opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(this, false);
  double u = 0.0;
  if (!savedParameter(curve, object, u))
    return false;
  const bool right = object->savedSide() >= 1;
  gp_Pnt at;
  gp_Vec direction;
  sideDirectionAt(curve, u, at, right, direction);
  normal = right ? -toOd(direction) : toOd(direction);
  at.SetZ(object->savedHeight() + m_params.elevation);
  if (right && width > 0.001 && direction.Magnitude() > 1e-12)
    at.Translate(direction.Normalized() * width);
  position = toOd(at);
  offset = object->savedOffset();
  return true;
}
