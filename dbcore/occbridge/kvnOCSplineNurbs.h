#ifndef KVN_OC_SPLINE_NURBS_H
#define KVN_OC_SPLINE_NURBS_H

// The NURBS data of a spline entity, or of a NURBS curve of the geometry
// library, in one record, read once for the bridge's operations on them.
#include "OdDbSpline.h"
#include "OdGeKnotVector.h"

class OdGeNurbCurve3d;

struct kvnOCSplineNurbs
{
  int degree = 0;
  bool rational = false;
  bool closed = false;
  bool periodic = false;
  OdGePoint3dArray points;
  OdGeDoubleArray knots;
  OdGeDoubleArray weights;
  double pointTol = 0.0;
  double knotTol = 0.0;

  // False for a null spline or one whose data cannot be read.
  bool read(const OdDbSpline* spline)
  {
    return spline
      && spline->getNurbsData(degree, rational, closed, periodic, points, knots, weights, pointTol, knotTol) == eOk;
  }
};

struct kvnOCCurveNurbs
{
  int degree = 0;
  bool rational = false, periodic = false;
  OdGeKnotVector knots;
  OdGePoint3dArray points;
  // One a control point, 1 for a curve that is not rational.
  OdGeDoubleArray weights;

  explicit kvnOCCurveNurbs(const OdGeNurbCurve3d& curve);
};

#endif
