#include "OdDbCurve.h"

#include "OdGeCurve3d.h"
#include "OdGeCircArc3d.h"
#include "OdGe.h"
#include "OdRxClass.h"

#include <utility>

ODRX_DEFINE_MEMBERS_EX(OdDbCurve, OdDbEntity, EMPTY_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OdString(), ODDB_STANDARD_APP_NAME)

OdDbCurve::OdDbCurve() {}

bool OdDbCurve::isClosed() const { return false; }
bool OdDbCurve::isPeriodic() const { return false; }
OdResult OdDbCurve::getStartParam(double&) const { return eNotImplementedYet; }
OdResult OdDbCurve::getEndParam(double&) const { return eNotImplementedYet; }

OdResult OdDbCurve::getStartPoint(OdGePoint3d& startPoint) const
{
  double param;
  OdResult res = getStartParam(param);
  return res == eOk ? getPointAtParam(param, startPoint) : res;
}

OdResult OdDbCurve::getEndPoint(OdGePoint3d& endPoint) const
{
  double param;
  OdResult res = getEndParam(param);
  return res == eOk ? getPointAtParam(param, endPoint) : res;
}

OdResult OdDbCurve::getPointAtParam(double, OdGePoint3d&) const { return eNotImplementedYet; }
OdResult OdDbCurve::getParamAtPoint(const OdGePoint3d&, double&) const { return eNotImplementedYet; }
OdResult OdDbCurve::getDistAtParam(double, double&) const { return eNotImplementedYet; }
OdResult OdDbCurve::getParamAtDist(double, double&) const { return eNotImplementedYet; }

OdResult OdDbCurve::getDistAtPoint(const OdGePoint3d& pointOnCurve, double& dist) const
{
  double param;
  OdResult res = getParamAtPoint(pointOnCurve, param);
  return res == eOk ? getDistAtParam(param, dist) : res;
}

OdResult OdDbCurve::getPointAtDist(double dist, OdGePoint3d& pointOnCurve) const
{
  double param;
  OdResult res = getParamAtDist(dist, param);
  return res == eOk ? getPointAtParam(param, pointOnCurve) : res;
}

OdResult OdDbCurve::getFirstDeriv(double, OdGeVector3d&) const { return eNotImplementedYet; }

OdResult OdDbCurve::getFirstDeriv(const OdGePoint3d& pointOnCurve, OdGeVector3d& firstDeriv) const
{
  double param;
  OdResult res = getParamAtPoint(pointOnCurve, param);
  return res == eOk ? getFirstDeriv(param, firstDeriv) : res;
}

OdResult OdDbCurve::getSecondDeriv(double, OdGeVector3d&) const { return eNotImplementedYet; }

OdResult OdDbCurve::getSecondDeriv(const OdGePoint3d& pointOnCurve, OdGeVector3d& secondDeriv) const
{
  double param;
  OdResult res = getParamAtPoint(pointOnCurve, param);
  return res == eOk ? getSecondDeriv(param, secondDeriv) : res;
}

OdResult OdDbCurve::getClosestPointTo(const OdGePoint3d&, OdGePoint3d&, bool) const { return eNotImplementedYet; }
OdResult OdDbCurve::getClosestPointTo(const OdGePoint3d&, const OdGeVector3d&, OdGePoint3d&, bool) const
{
  return eNotImplementedYet;
}
OdResult OdDbCurve::getOrthoProjectedCurve(const OdGePlane&, OdDbCurvePtr&) const { return eNotImplementedYet; }
OdResult OdDbCurve::getProjectedCurve(const OdGePlane&, const OdGeVector3d&, OdDbCurvePtr&) const
{
  return eNotImplementedYet;
}
OdResult OdDbCurve::getOffsetCurves(double, OdRxObjectPtrArray&) const { return eNotImplementedYet; }
OdResult OdDbCurve::getOffsetCurvesGivenPlaneNormal(const OdGeVector3d&, double, OdRxObjectPtrArray&) const
{
  return eNotImplementedYet;
}
OdResult OdDbCurve::getSplitCurves(const OdGeDoubleArray&, OdRxObjectPtrArray&) const { return eNotImplementedYet; }

OdResult OdDbCurve::getSplitCurves(const OdGePoint3dArray& points, OdRxObjectPtrArray& curveSegments) const
{
  OdGeDoubleArray params;
  for (const OdGePoint3d& p : points)
  {
    double param;
    OdResult res = getParamAtPoint(p, param);
    if (res != eOk)
      return res;
    params.append(param);
  }
  return getSplitCurves(params, curveSegments);
}

OdResult OdDbCurve::getSpline(OdDbSplinePtr*) const { return eNotImplementedYet; }
OdResult OdDbCurve::extend(double) { return eNotImplementedYet; }
OdResult OdDbCurve::extend(bool, const OdGePoint3d&) { return eNotImplementedYet; }
OdResult OdDbCurve::getArea(double&) const { return eNotImplementedYet; }
OdResult OdDbCurve::reverseCurve() { return eNotImplementedYet; }
OdResult OdDbCurve::getOdGeCurve(OdGeCurve3d*&, const OdGeTol&) const { return eNotImplementedYet; }
OdResult OdDbCurve::setFromOdGeCurve(const OdGeCurve3d&, OdGeVector3d*, const OdGeTol&) { return eNotImplementedYet; }

int OdDbCurve::findVertexIndex(const OdGePoint3d&, const OdGeTol&) const { return -1; }

OdResult OdDbCurve::createFromOdGeCurve(const OdGeCurve3d& geCurve, OdDbCurvePtr& pDbCurve, OdGeVector3d* normal,
                                        const OdGeTol& tol)
{
  pDbCurve.release();
  // The database class of each kind of curve (an arc's depends on whether it is closed).
  static const std::pair<OdGe::EntityId, const OdChar*> kClasses[] = {
    {OdGe::kLineSeg3d, L"OdDbLine"},         {OdGe::kLine3d, L"OdDbXline"},
    {OdGe::kRay3d, L"OdDbRay"},              {OdGe::kEllipArc3d, L"OdDbEllipse"},
    {OdGe::kNurbCurve3d, L"OdDbSpline"},     {OdGe::kCompositeCrv3d, L"OdDb3dPolyline"},
    {OdGe::kPolyline3d, L"OdDb3dPolyline"},
  };
  const OdChar* className = nullptr;
  if (geCurve.type() == OdGe::kCircArc3d)
    className = static_cast<const OdGeCircArc3d&>(geCurve).isClosed() ? L"OdDbCircle" : L"OdDbArc";
  for (const auto& c : kClasses)
    if (c.first == geCurve.type())
      className = c.second;
  if (!className)
    return eNotApplicable;
  OdRxClass* pClass = odrxGetClass(className);
  if (!pClass)
    return eNotInitializedYet;
  OdDbCurvePtr pCurve = OdDbCurve::cast(pClass->create());
  if (pCurve.isNull())
    return eNotInitializedYet;
  OdResult res = pCurve->setFromOdGeCurve(geCurve, normal, tol);
  if (res == eOk)
    pDbCurve = pCurve;
  return res;
}

OdResult OdDbCurve::createFromOdGeCurve(const OdGeCurve3d& geCurve, OdDbCurve*& pDbCurve, OdGeVector3d* normal,
                                        const OdGeTol& tol)
{
  OdDbCurvePtr pCurve;
  OdResult res = createFromOdGeCurve(geCurve, pCurve, normal, tol);
  pDbCurve = pCurve.detach();
  return res;
}
