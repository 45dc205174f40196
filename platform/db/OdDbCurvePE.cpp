#include "OdDbCurvePE.h"

#include "OdDbSpline.h"
#include "OdRxClass.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbCurvePE, OdRxObject)

OdResult OdDbCurvePE::getOrthoProjectedCurve(const OdDbCurve* pCurve, const OdGePlane& plane,
                                             OdDbCurvePtr* pProjectedCurve) const
{
  if (!pCurve || !pProjectedCurve)
    return eNullObjectPointer;
  return pCurve->getOrthoProjectedCurve(plane, *pProjectedCurve);
}

OdResult OdDbCurvePE::getProjectedCurve(const OdDbCurve* pCurve, const OdGePlane& plane,
                                        const OdGeVector3d& projDir, OdDbCurvePtr* pProjectedCurve) const
{
  if (!pCurve || !pProjectedCurve)
    return eNullObjectPointer;
  return pCurve->getProjectedCurve(plane, projDir, *pProjectedCurve);
}

OdResult OdDbCurvePE::getOffsetCurves(const OdDbCurve* pCurve, double offsetDist,
                                      OdRxObjectPtrArray& offsetCurves) const
{
  if (!pCurve)
    return eNullObjectPointer;
  return pCurve->getOffsetCurves(offsetDist, offsetCurves);
}

OdResult OdDbCurvePE::getOffsetCurvesGivenPlaneNormal(const OdDbCurve* pCurve, const OdGeVector3d& normal,
                                                      double offsetDist, OdRxObjectPtrArray& offsetCurves) const
{
  if (!pCurve)
    return eNullObjectPointer;
  return pCurve->getOffsetCurvesGivenPlaneNormal(normal, offsetDist, offsetCurves);
}

OdResult OdDbCurvePE::getSplitCurves(const OdDbCurve* pCurve, const OdGePoint3dArray& points,
                                     OdRxObjectPtrArray& curveSegments) const
{
  if (!pCurve)
    return eNullObjectPointer;
  return pCurve->getSplitCurves(points, curveSegments);
}

OdResult OdDbCurvePE::getSplitCurves(const OdDbCurve* pCurve, const OdGeDoubleArray& params,
                                     OdRxObjectPtrArray& curveSegments) const
{
  if (!pCurve)
    return eNullObjectPointer;
  return pCurve->getSplitCurves(params, curveSegments);
}

OdResult OdDbCurvePE::extend(OdDbCurve* pCurve, bool extendStart, const OdGePoint3d& toPoint) const
{
  if (!pCurve)
    return eNullObjectPointer;
  return pCurve->extend(extendStart, toPoint);
}

OdResult OdDbCurvePE::extend(OdDbCurve* pCurve, double newParam) const
{
  if (!pCurve)
    return eNullObjectPointer;
  return pCurve->extend(newParam);
}

OdResult OdDbCurvePE::getSpline(const OdDbCurve* pCurve, OdDbSplinePtr* pSpline) const
{
  if (!pCurve || !pSpline)
    return eNullObjectPointer;
  return pCurve->getSpline(pSpline);
}

OdResult OdDbCurvePE::getClosestPointTo(const OdDbCurve* pCurve, const OdGePoint3d& givenPoint,
                                        const OdGeVector3d& direction, OdGePoint3d& pointOnCurve,
                                        bool extend) const
{
  if (!pCurve)
    return eNullObjectPointer;
  return pCurve->getClosestPointTo(givenPoint, direction, pointOnCurve, extend);
}

OdResult OdDbCurvePE::getClosestPointTo(const OdDbCurve* pCurve, const OdGePoint3d& givenPoint,
                                        OdGePoint3d& pointOnCurve, bool extend) const
{
  if (!pCurve)
    return eNullObjectPointer;
  return pCurve->getClosestPointTo(givenPoint, pointOnCurve, extend);
}
