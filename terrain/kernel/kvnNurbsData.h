#ifndef KVN_NURBS_DATA_H
#define KVN_NURBS_DATA_H

// A spline's NURBS data read on construction and written back whole, as the
// site entities compare and rewrite their outlines and axes.
#include "kvnOCSplineNurbs.h"

struct kvnNurbsData : kvnOCSplineNurbs
{
  explicit kvnNurbsData(const OdDbSpline* spline) { read(spline); }
  OdResult writeTo(OdDbSpline* spline) const
  {
    return spline->setNurbsData(degree, rational, closed, periodic, points, knots, weights, pointTol, knotTol);
  }
};

#endif
