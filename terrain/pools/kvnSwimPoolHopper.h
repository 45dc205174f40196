#ifndef KVN_SWIM_POOL_HOPPER_H
#define KVN_SWIM_POOL_HOPPER_H

// The hopper that deepens part of a pool's bottom: its outline (the pool's
// own copy of a spline), its depth and a depth per segment of the outline.
// The filed flag is set with an outline and kept when the outline is taken
// away again.
#include "kvnDbXSpline.h"

#include "OdGeDoubleArray.h"

#include <Geom_BSplineCurve.hxx>

class OdGeMatrix3d;
class kvnFieldEntityUnitTransform;

struct kvnSwimPoolHopper
{
  bool flag = false;
  double depth = 0.0;
  OdGeDoubleArray depths;
  OdSmartPtr<kvnDbXSpline> outline;

  // A copy of the spline, every segment at the depth.
  void set(const kvnDbXSpline& spline, double depth);
  void removeOutline();
  // The outline's vertex poles (every third) at their depths below the top
  // level, the handles between them levelled (kvnBezierHandles.h).
  void elevate(const opencascade::handle<Geom_BSplineCurve>& curve, double topLevel) const;
  void transformBy(const OdGeMatrix3d& xform);
  void convertUnits(const kvnFieldEntityUnitTransform& units);
};

#endif
