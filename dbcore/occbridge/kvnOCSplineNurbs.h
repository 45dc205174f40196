#ifndef KVN_OC_SPLINE_NURBS_H
#define KVN_OC_SPLINE_NURBS_H

// The NURBS data of a spline entity in one record, read once for the
// bridge's operations on spline entities.
#include "OdDbSpline.h"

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

#endif
