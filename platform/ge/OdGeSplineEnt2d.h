#ifndef OD_GE_SPLINE_ENT_2D_H
#define OD_GE_SPLINE_ENT_2D_H

#include "OdGeCurve2d.h"
#include "OdGeSplineEntT.h"

// Base of the spline curves of the plane.
class OdGeSplineEnt2d : public OdGeSplineEntT<OdGeSpace2d>
{
protected:
  OdGeSplineEnt2d() {}
  OdGeSplineEnt2d(const OdGeSplineEnt2d&) = default;
  OdGeSplineEnt2d& operator=(const OdGeSplineEnt2d&) = default;
};

#endif
