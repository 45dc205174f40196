#ifndef KVN_NURBS_DATA_H
#define KVN_NURBS_DATA_H

// A spline's NURBS data in one piece, as the site entities compare and
// rewrite their outlines and axes.
#include "OdDbSpline.h"

struct kvnNurbsData
{
  int degree = 0;
  bool rational = false, closed = false, periodic = false;
  double tolerance = 0.0, knotTolerance = 0.0;
  OdGePoint3dArray points;
  OdGeDoubleArray knots, weights;

  explicit kvnNurbsData(const OdDbSpline* spline)
  {
    spline->getNurbsData(degree, rational, closed, periodic, points, knots, weights, tolerance, knotTolerance);
  }
  OdResult writeTo(OdDbSpline* spline) const
  {
    return spline->setNurbsData(degree, rational, closed, periodic, points, knots, weights, tolerance, knotTolerance);
  }
};

#endif
