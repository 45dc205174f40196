/*
 * Gives solids made from a drawn profile their common behaviour: the profile is the entity's own
 * spline, and this code prepares it for the modeller, notices its edits, and draws and transforms
 * it with the solid. A build takes the curve through profileInSolidFrame, works in the placement's
 * unturned frame and returns its origin through placeOrigin. The snapshot in m_prevSpline decides
 * whether an update must build again, so code that changes the spline without wanting a build has
 * to renew it.
 */
#include "kvnProfileSolid.h"

#include "kvnNurbsData.h"
#include "kvnOCTools.h"

#include "OdDbFiler.h"
#include "OdDbGripData.h"
#include "OdDbSplineGripPointsPE.h"
#include "OdGiWorldDraw.h"

#include <TColgp_Array1OfPnt.hxx>

#include <cmath>

kvnProfileSolid::kvnProfileSolid(const Traits& traits, const kvnSolidIfcData& ifc,
                                 const std::vector<kvnSolidParameter>& table)
  : kvnParametricSolid(traits, ifc, table)
{
}

void kvnProfileSolid::updateModifiedEntity()
{
  assertWriteEnabled();
  if (!isBuilt())
    return;
  kvnParametricSolid::updateModifiedEntity();
  if (!profileChanged())
    return;
  // Renewed so that the next update does not find the same difference and build again.
  refreshSplinePrevParams();
  Build(true);
}

void kvnProfileSolid::readAfterMeshes(OdDbDwgFiler*)
{
  OdGePoint3dArray points;
  OdGeDoubleArray knots, weights;
  if (kvnOdDbSplineStaticEx::readNurbsOf(this, points, knots, weights) != eOk)
    throw damaged(QStringLiteral("profile makes no curve"));
}

OdResult kvnProfileSolid::dwgInFields(OdDbDwgFiler* pFiler)
{
  const OdResult res = kvnParametricSolid::dwgInFields(pFiler);
  // The curve just read is the one the filed meshes belong to, so it becomes the reference. After
  // a failed read the old snapshot stays.
  if (res == eOk)
    refreshSplinePrevParams();
  return res;
}

bool kvnProfileSolid::sized() const
{
  // A NaN or infinite number stops here, before it can reach the modeller.
  for (double v : parameterValues())
    if (!std::isfinite(v))
      return false;
  return numControlPoints() >= 2;
}

bool kvnProfileSolid::profileInSolidFrame(const OdGeMatrix3d& placement, opencascade::handle<Geom_BSplineCurve>& curve,
                                          TopoDS_Wire& wire, OdGeVector3d* shift) const
{
  // Only the copy lies flat; the entity's spline keeps its heights.
  const double elevation = param(0);
  return curveInSolidFrame(*this, placement, &elevation, curve, wire, nullptr, shift);
}

bool kvnProfileSolid::curveInSolidFrame(const OdDbSpline& spline, const OdGeMatrix3d& placement, const double* flatAt,
                                        opencascade::handle<Geom_BSplineCurve>& curve, TopoDS_Wire& wire,
                                        OdDbDatabase* db, OdGeVector3d* shift)
{
  // d holds its own points, so turning and shifting them leaves the spline as drawn.
  kvnNurbsData d(&spline);
  if (d.points.size() < 2)
    return false;
  OdGeMatrix3d rotation = placement;
  // Only the rotation is undone; the translation is the result of an earlier build and would
  // displace the profile.
  rotation.setTranslation(OdGeVector3d::kIdentity);
  const OdGeMatrix3d unturn = rotation.inverse();
  for (OdGePoint3d& p : d.points)
    p.transformBy(unturn);
  if (shift)
  {
    *shift = OdGeVector3d(d.points[0].x, d.points[0].y, 0.0);
    // Subtracted before the conversion, so that the modeller works with small numbers. A first
    // point at (500000, 4000000, 12) gives that shift in X and Y and becomes (0, 0, 12). The
    // caller has to add the shift to its origin again.
    for (OdGePoint3d& p : d.points)
      p -= *shift;
  }
  curve = kvnOCTools::ocConvertCurve(d.degree, d.rational, d.points, d.weights, d.knots, false);
  if (curve.IsNull())
    return false;
  // Poles count from 1. Only Z is replaced, so the plan shape is kept while a profile drawn with
  // varying heights becomes planar.
  if (flatAt)
    for (int i = 1; i <= curve->NbPoles(); ++i)
    {
      gp_Pnt pole = curve->Pole(i);
      pole.SetZ(*flatAt);
      curve->SetPole(i, pole);
    }
  wire = kvnOCTools::ocApproximateWireFromBSplineEx(
    curve, kWireAngle, kvnFieldEntityUnitTransform::getDefaultDistance(db ? db : spline.database(), 0.01));
  return !wire.IsNull();
}

bool kvnProfileSolid::profileChanged(OdGePoint3d* firstBefore, OdGePoint3d* firstNow) const
{
  if (!m_prevSpline.differs(this))
    return false;
  // Both points are written together or not at all; otherwise the caller's values stay as they
  // were, though the result is still true.
  if (firstBefore && firstNow && !m_prevSpline.points().isEmpty() && numControlPoints() > 0)
  {
    *firstBefore = m_prevSpline.points()[0];
    getControlPointAt(0, *firstNow);
  }
  return true;
}

void kvnProfileSolid::placeOrigin(OdGeMatrix3d& placement, const OdGePoint3d& origin)
{
  OdGeMatrix3d rotation = placement;
  rotation.setTranslation(OdGeVector3d::kIdentity);
  // The origin is a point of the unturned frame and has to be turned before it can be a
  // translation. With a quarter turn about Z, (2, 0, 1) becomes (0, 2, 1).
  placement.setTranslation((rotation * origin).asVector());
}

bool kvnProfileSolid::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  const bool inDrawing = objectId().isValid();
  bool drawn = false;
  if (inDrawing)
    drawn = kvnParametricSolid::subWorldDraw(pWd);
  // The profile is drawn for a solid outside a drawing, for one not built yet, and for kinds that
  // ask for it. Its result then replaces that of the meshes.
  if (!inDrawing || !isBuilt() || drawsProfileWhenBuilt())
    drawn = kvnTerrainXSplineParent::subWorldDraw(pWd);
  return drawn;
}

OdResult kvnProfileSolid::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  OdGeExtents3d profile;
  const OdResult res = kvnTerrainXSplineParent::subGetGeomExtents(profile);
  return meshManager().withDrawnMeshes(res, profile, extents);
}

OdResult kvnProfileSolid::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(xform);
  kvnFieldEntityUnitTransform unitsNow = units();
  // Asked before the transform is passed to kvnParametricSolid. When the units changed, the
  // elevation is left as that call leaves it.
  const bool unitChanged = unitsNow.ODAUnitChanged(database());
  const double elevation = param(0);
  kvnParametricSolid::subTransformBy(xform);
  if (!unitChanged)
  {
    // The elevation is a height in the turned frame: it moves as a point does.
    OdGeMatrix3d rotation = placement();
    rotation.setTranslation(OdGeVector3d::kIdentity);
    const OdGeVector3d shift = rotation.inverse() * (xform * OdGePoint3d::kOrigin).asVector();
    std::vector<double> values = parameterValues();
    // An elevation of 2 in an unturned frame, moved by (5, 0, 3), becomes 2 * 1 + 3 = 5; scaled by
    // 2 about the world origin it becomes 4. The false sets the number without a build.
    values[0] = elevation * xform.scale() + shift.z;
    setParameterValues(values, false);
  }
  refreshSplinePrevParams();
  return res;
}

void kvnProfileSolid::drawGripsWithCurves(OdDbGripDataPtrArray& grips)
{
  for (OdDbGripDataPtr& grip : grips)
    if (!grip.isNull())
      grip->setViewportDraw(&drawProfileGrip);
}

void kvnProfileSolid::drawProfileGrip(OdDbGripData* grip, OdGiViewportDraw* draw, OdDbStub* entity,
                                      OdDbGripOperations::DrawType type, OdGePoint3d* image, int gripSize)
{
  // The class of the application data is compared before the cast; a grip carrying other data
  // still gets its glyph below.
  const OdDbPBSplineGripAppData* data = grip && grip->appDataOdRxClass() == OdDbPBSplineGripAppData::desc()
                                          ? static_cast<const OdDbPBSplineGripAppData*>(grip->appData())
                                          : nullptr;
  if (data && draw && data->pointInfo().index == 0 && !draw->isDragging() && entity)
  {
    OdDbObjectPtr object = OdDbObjectId(entity).openObject();
    if (const kvnProfileSolid* solid = dynamic_cast<const kvnProfileSolid*>(object.get()))
      solid->drawCurvesAtFirstGrip(draw);
  }
  kvnDbXSpline::drawEditableGrip(grip, draw, entity, type, image, gripSize);
}

void kvnProfileSolid::drawCurvesAtFirstGrip(OdGiViewportDraw* draw) const
{
  // A separate spline is drawn because drawing the entity itself would go through subWorldDraw,
  // which may leave out the profile of a built solid.
  const kvnNurbsData d(this);
  kvnDbXSplinePtr profile = kvnDbXSpline::createObject();
  profile->setDatabaseDefaults(database());
  profile->setNurbsData(d.degree, d.rational, false, false, d.points, d.knots, d.weights, d.pointTol, d.knotTol);
  // The grip's glyph draws the distances once; the copy draws none of its own.
  profile->disableDistancesTextNoChecks(true);
  draw->geometry().draw(profile.get());
}
