/*
 * Turns the spline of a site object into the polyline its body follows, with small helpers for the
 * steps around that. splinePath flattens the curve, and terrainPath sends this plan through the
 * main border's elevation profile and thins what comes back. For a path far from the origin,
 * localShift gives an offset in plan that movePath can apply, negated or not, without touching the
 * heights.
 */
#include "kvnSiteObjectPath.h"

#include "IkvnDrawingMaterials.h"
#include "IkvnConsole.h"
#include "OdDbDatabase.h"
#include "OdDbSpline.h"
#include "TMeshConversions.h"
#include "kvnDbBorder.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"

#include <cmath>

namespace kvn {
namespace siteobjects {

namespace {
constexpr double kFiveDegrees = 0.08726646259971647;
}

bool splinePath(const Handle(Geom_BSplineCurve)& curve, TPolyline& path)
{
  if (curve.IsNull())
    return false;
  path.clear();
  shapeEdgesToPolyline(kvnOCTools::ocApproximateWireFromBSplineEx(curve, kFiveDegrees), path, false);
  return path.vertexCount() >= 2;
}

bool terrainPath(OdDbDatabase* db, const Handle(Geom_BSplineCurve)& curve, TPolyline& path)
{
  const OdDbObjectId borderId = db ? kvnDbBorder::getMainBorderId(db) : OdDbObjectId();
  if (borderId.isNull())
    return false;
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.openObject(OdDb::kForRead).get());
  if (border.isNull())
    return false;
  // The flattened curve goes into its own polyline, so a missing terrain or an unusable curve
  // returns false with the caller's path untouched.
  TPolyline plan;
  if (!splinePath(curve, plan))
    return false;
  path.clear();
  // A path lying wholly where objects cut the terrain (over a road's bed)
  // follows the surface they were cut from.
  if (!border->getElevationProfile(plan, path, false) || path.vertexCount() < 2)
    border->getElevationProfile(plan, path, true);
  // Only the crossings the profile added can go: the plan vertices are fixed.
  path.removeShortSegments(true, kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.25));
  path.removeDetours(15.0, true);
  path.removeLevelVertices(kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.1));
  path.closeIfEndsMeet();
  // The closed flag is taken from the plan after all thinning, so it overrides whatever the steps
  // before left: an open curve stays open even where its ends meet.
  path.setClosed(plan.isClosed());
  return path.vertexCount() >= 2;
}

OdGeVector3d localShift(OdDbDatabase* db, const TPolyline& path)
{
  const TVertex* first = path.firstVertex();
  const double metre = kvnFieldEntityUnitTransform::getDefaultDistance(db, 1.0);
  // The negated test also catches a NaN unit and keeps zero out of the divisions below. With a
  // metre of 1, a start at (1200.4, 300.6) is about 1237 away and gives (1200, 301), while (600,
  // 700) is about 922 away and gives no shift.
  if (!first || !(metre > 0.0) || !std::isfinite(first->x()) || !std::isfinite(first->y()) ||
      std::hypot(first->x(), first->y()) <= 1000.0 * metre)
    return OdGeVector3d();
  return OdGeVector3d(std::round(first->x() / metre) * metre, std::round(first->y() / metre) * metre, 0.0);
}

void movePath(TPolyline& path, const OdGeVector3d& by)
{
  for (TVertex* v = path.firstVertex(); v; v = path.nextVertex(v))
    v->setXY(v->x() + by.x, v->y() + by.y);
}

double clampPercent(double percent)
{
  // Written as a negation so that NaN, which fails every comparison, ends at 0 too. 140 becomes
  // 100, but positive infinity becomes 0.
  if (!(percent > 0.0) || !std::isfinite(percent))
    return 0.0;
  return percent > 100.0 ? 100.0 : percent;
}

void printLine(const QString& text)
{
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(text), 0);
}

void copyMissingMaterials(const kvnOCMaterialManager* source, const kvnOCMaterialManager* target, OdDbDatabase* db)
{
  IkvnDrawingMaterials* app = kvnFindService<IkvnDrawingMaterials>();
  if (!source || !target || !db || !app)
    return;
  for (int i = 0; i < source->getCount(); ++i)
  {
    kvnMaterialData data;
    source->getMaterialData(i, data);
    if (!data.materialId.isValid() || target->findMaterialId(data.materialName) >= 0)
      continue;
    // A material that opens as null is passed over, and the remaining slots are still copied.
    OdDbObjectPtr material = data.materialId.openObject(OdDb::kForRead);
    if (!material.isNull())
      app->copyMaterialToDrawing(material.get(), db);
  }
}

} // namespace siteobjects
} // namespace kvn
