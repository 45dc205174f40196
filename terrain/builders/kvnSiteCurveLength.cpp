/*
 * Turns both ways the arc-length search can fail, a result not done and a thrown Standard_Failure,
 * into one false return.
 */
#include "kvnSiteCurveLength.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <Standard_Failure.hxx>

bool kvnParameterAtLength(const GeomAdaptor_Curve& curve, double length, double& u)
{
  try
  {
    GCPnts_AbscissaPoint point(curve, length, curve.FirstParameter());
    if (!point.IsDone())
      return false;
    u = point.Parameter();
    return true;
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
}
