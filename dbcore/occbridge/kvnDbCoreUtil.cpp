/*
 * Answers curve questions at the point nearest to a given one: project converts the entity to an
 * Open CASCADE curve and finds the foot, and both service methods work from what it returns. They
 * pass it local variables and assign the caller's outputs only at the end, so a failure leaves
 * those unchanged. createInstance hands a new, stateless service to the caller, who owns it.
 */
#include "kvnDbCoreUtil.h"

#include "kvnOcFaceItem.h"
#include "kvnOCTools.h"

#include "OdDbEntity.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Standard_Failure.hxx>

namespace
{
  // The nearest projection's parameter on the entity's curve; false when
  // there is none.
  bool project(const OdDbObjectPtr& object, const OdGePoint3d& point, opencascade::handle<Geom_Curve>& curve,
    double& t, gp_Pnt& nearest)
  {
    const OdDbEntityPtr entity = object.isNull() ? OdDbEntityPtr() : OdDbEntityPtr(OdDbEntity::cast(object).get());
    if (!object.isNull() && entity.isNull())
      throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
    curve = entityToGeomCurve(entity);
    if (curve.IsNull())
      return false;
    try
    {
      // Only feet of perpendiculars count, so a point beyond the end of an open curve may have
      // none and gives false.
      GeomAPI_ProjectPointOnCurve projector(kvnOCTools::ocPtConv(point), curve);
      if (projector.NbPoints() == 0)
        return false;
      t = projector.LowerDistanceParameter();
      nearest = projector.NearestPoint();
      return true;
    }
    catch (const Standard_Failure&)
    {
      return false;
    }
  }
}

std::unique_ptr<IkvnDbCoreUtil> kvnDbCoreUtil::createInstance()
{
  return std::unique_ptr<IkvnDbCoreUtil>(new kvnDbCoreUtilImpl);
}

OdResult kvnDbCoreUtilImpl::getClosestPointOnCurve(const OdDbObjectPtr& curve, const OdGePoint3d& point,
  OdGePoint3d& closest)
{
  opencascade::handle<Geom_Curve> geom;
  double t = 0.0;
  gp_Pnt nearest;
  if (!project(curve, point, geom, t, nearest))
    return kvnCurveUtilFailed;
  closest = kvnOCTools::ocPtConv(nearest);
  return eOk;
}

OdResult kvnDbCoreUtilImpl::getDerivativesAtPoint(OdDbObjectPtr curve, const OdGePoint3d& point,
  OdGeVector3d& first, OdGeVector3d& second)
{
  opencascade::handle<Geom_Curve> geom;
  double t = 0.0;
  gp_Pnt nearest;
  if (!project(curve, point, geom, t, nearest))
    return kvnCurveUtilFailed;
  try
  {
    // Both are computed before either output is written, because the second may still throw. They
    // are derivatives by the curve's parameter, not unit vectors.
    const gp_Vec d1 = geom->DN(t, 1), d2 = geom->DN(t, 2);
    first = kvnOCTools::ocVecConv(d1);
    second = kvnOCTools::ocVecConv(d2);
  }
  catch (const Standard_Failure&)
  {
    return kvnCurveUtilFailed;
  }
  return eOk;
}
