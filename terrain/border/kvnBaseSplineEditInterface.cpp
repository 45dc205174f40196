/*
 * Supplies point callbacks that keep no state and a terrain preview for a spline being drawn. The
 * preview turns the curve into a wire, the wire into a polyline, and returns the vertices of that
 * polyline's profile over the main border.
 */
#include "kvnBaseSplineEditInterface.h"

#include "TMeshConversions.h"
#include "kvnDbBorder.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnOCTools.h"

#include "OdDbSpline.h"

#include <Standard_Failure.hxx>

namespace {

const double kTwoDegrees = 0.03490658503988659;

} // namespace

bool kvnBaseSplineEditInterface::queryElevation(const OdGePoint3d&, double& z)
{
  // The result false says that no height is supplied; the 0 only gives z a defined value.
  z = 0.0;
  return false;
}

void kvnBaseSplineEditInterface::newPoint(const OdGePoint3d&) {}
void kvnBaseSplineEditInterface::undoPoint() {}
void kvnBaseSplineEditInterface::reversePoints() {}
void kvnBaseSplineEditInterface::clearPoints() {}
bool kvnBaseSplineEditInterface::getProfileImplemented() { return true; }

bool kvnBaseSplineEditInterface::getProfile(OdSmartPtr<OdDbDatabase> drawing, const OdSmartPtr<OdDbSpline>& spline,
                                            OdGePoint3dArray& points)
{
  return getTerrainPath(drawing, OdDbObjectPtr(spline.get()), points);
}

bool kvnBaseSplineEditInterface::getTerrainPath(OdDbDatabasePtr drawing, OdDbObjectPtr object, OdGePoint3dArray& points)
{
  // Cleared first, so a false return leaves an empty array and not the points of an earlier
  // preview.
  points.clear();
  OdDbSplinePtr spline = OdDbSpline::cast(object.get());
  if (drawing.isNull() || spline.isNull())
    return false;
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(drawing.get());
  if (borderId.isNull())
    return false;
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.openObject(OdDb::kForRead).get());
  if (border.isNull())
    return false;
  TopoDS_Wire wire;
  try {
    opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(spline.get(), true);
    if (!curve.IsNull())
      // Sampled a centimetre off the curve at most, in the drawing's unit.
      wire = kvnOCTools::ocApproximateWireFromBSpline(curve, true, kTwoDegrees,
                                                      kvnFieldEntityUnitTransform::getDefaultDistance(drawing.get(), 0.01));
  } catch (const Standard_Failure&) {
    // A conversion that throws ends like one that yields no curve, with a null wire, which the
    // test after the handlers turns into false.
    wire = TopoDS_Wire();
  } catch (const OdError&) {
    wire = TopoDS_Wire();
  }
  if (wire.IsNull())
    return false;
  TPolyline path;
  shapeEdgesToPolyline(wire, path, false);
  TPolyline profile;
  if (!border->getElevationProfile(path, profile, true))
    return false;
  // True does not promise points: a profile without vertices leaves the array empty, which is why
  // the closing point is guarded too.
  for (TVertex* v = profile.firstVertex(); v; v = profile.nextVertex(v))
    points.push_back(v->getPoint());
  if (spline->isClosed() && !points.isEmpty())
    points.push_back(points.first());
  return true;
}
