#ifndef OD_GE_SPLINE_ENT_3D_H
#define OD_GE_SPLINE_ENT_3D_H

#include "OdGeCurve3d.h"
#include "OdGeSplineEntT.h"

// Base of the spline curves of space.
class OdGeSplineEnt3d : public OdGeSplineEntT<OdGeSpace3d>
{
protected:
  OdGeSplineEnt3d() {}
  OdGeSplineEnt3d(const OdGeSplineEnt3d&) = default;
  OdGeSplineEnt3d& operator=(const OdGeSplineEnt3d&) = default;
};

#endif
