#ifndef KVN_OC_XSPLINE_OPS_H
#define KVN_OC_XSPLINE_OPS_H

// The geometry bridge's operations that make or toggle editable splines, and
// the curve entities made from platform curves and Open CASCADE shapes.
// Static functions only, like kvnOCTools.h whose conversions they use.
#include "kvnOCTools.h"

class kvnDbOcInteropCurve;
class kvnDbXSpline;

class kvnOCXSplineOps
{
public:
  // A drawing curve as an entity; a composite becomes the composite curve
  // entity (the platform would make a polyline of it).
  static OdSmartPtr<OdDbCurve> odGeCurve3dToDbCurve(const OdGeCurve3d* curve, OdGeVector3d* normal = nullptr);
  static OdSmartPtr<kvnDbOcInteropCurve> odDbExternalCurve(TopoDS_Shape shape);

  // Editable splines of Open CASCADE curves and wires, and a spline through
  // any curve entity (a spline is answered as it is).
  static OdSmartPtr<kvnDbXSpline> ocBSpline2XSpline(const Geom_BSplineCurve* curve);
  static void toggleSplineOpenClosed(OdSmartPtr<OdDbSpline> spline);
  static OdSmartPtr<kvnDbXSpline> ocApproxXSplineFromWire(const TopoDS_Wire& wire, double maxSmoothAngle);
  static OdSmartPtr<OdDbSpline> ocApproximateSplineFromDbCurve(OdSmartPtr<OdDbCurve> curve);
};

#endif
