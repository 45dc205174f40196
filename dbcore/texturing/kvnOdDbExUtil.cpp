/*
 * Answers nearest-point and derivative queries on a drawing curve by converting it to an Open
 * CASCADE curve and projecting the point onto it. Both queries take the converted curve and the
 * parameter from project, then evaluate the curve there. No state is kept, so each query converts
 * the curve again.
 */
#include "kvnOdDbExUtil.h"

#include "kvnOCTools.h"

#include "OdError.h"
#include "OdGeCurve3d.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Curve.hxx>
#include <Standard_Failure.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

namespace {

class ExUtil : public IkvnOdDbExUtil
{
public:
  OdResult closestPoint(OdDbCurvePtr curve, const OdGePoint3d& point, OdGePoint3d& nearest) override
  {
    double u = 0.0;
    opencascade::handle<Geom_Curve> oc;
    if (!project(curve, point, oc, u))
      return ePointNotOnEntity;
    const gp_Pnt p = oc->Value(u);
    nearest.set(p.X(), p.Y(), p.Z());
    return eOk;
  }

  OdResult derivatives(OdDbCurvePtr curve, const OdGePoint3d& point, OdGeVector3d& first,
                       OdGeVector3d& second) override
  {
    double u = 0.0;
    opencascade::handle<Geom_Curve> oc;
    if (!project(curve, point, oc, u))
      return ePointNotOnEntity;
    try
    {
      gp_Pnt p;
      gp_Vec d1, d2;
      // D2 can throw where the second derivative is undefined; the outputs are set only after it
      // returns, so a failure leaves both unchanged. The vectors are per unit of curve parameter,
      // not arc length.
      oc->D2(u, p, d1, d2);
      first.set(d1.X(), d1.Y(), d1.Z());
      second.set(d2.X(), d2.Y(), d2.Z());
      return eOk;
    }
    catch (const Standard_Failure&)
    {
      return ePointNotOnEntity;
    }
  }

private:
  // The curve's Open CASCADE form and the parameter of the nearest projection.
  static bool project(const OdDbCurvePtr& curve, const OdGePoint3d& point, opencascade::handle<Geom_Curve>& oc,
                      double& u)
  {
    if (curve.isNull())
      return false;
    try
    {
      OdSharedPtr<OdGeCurve3d> ge = kvnOCTools::odDbCurveToGeCurve(curve.get(), 1e-6);
      if (ge.isNull())
        return false;
      oc = kvnOCTools::convertToGeomCurve(ge.get());
      if (oc.IsNull())
        return false;
      GeomAPI_ProjectPointOnCurve projection(gp_Pnt(point.x, point.y, point.z), oc);
      // Only perpendicular feet count, not end points: a segment from (0,0,0) to (10,0,0) has none
      // for (12,1,0).
      if (projection.NbPoints() < 1)
        return false;
      u = projection.LowerDistanceParameter();
      return true;
    }
    catch (const OdError&)
    {
      return false;
    }
    catch (const Standard_Failure&)
    {
      return false;
    }
  }
};

} // namespace

std::unique_ptr<IkvnOdDbExUtil> kvnOdDbExUtil::createInstance()
{
  return std::make_unique<ExUtil>();
}
