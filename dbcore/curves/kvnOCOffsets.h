#ifndef KVN_OC_OFFSETS_H
#define KVN_OC_OFFSETS_H

// Open CASCADE's offsets of wires and curves, optionally fitted with an
// editable spline. The polygon clipper's simple offset of an outline is the
// bridge's (kvnOCTools::ocSimpleOffsetWire).
#include "kvnOCTools.h"

class kvnOCOffsets
{
public:
  // Open CASCADE's wire offset with intersection joins: the side follows the
  // wire's orientation. An open wire gives an open offset. Kernel failures
  // answer false.
  static bool ocMakeWireOffset(TopoDS_Wire wire, double offset, TopoDS_Wire& offsetWire);
  // With makeSpline, an editable spline fitted to the offset (smooth up to
  // pi/4) as an Open CASCADE B-spline in result; the other values have no effect.
  static bool ocMakeWireOffset(TopoDS_Wire wire, double offset, opencascade::handle<Geom_BSplineCurve>& result,
    TopoDS_Wire& offsetWire, bool makeSpline, int, int, double, GeomAbs_Shape);
  // The curve's approximating wire offset.
  static bool ocMakeCurveOffset(opencascade::handle<Geom_BSplineCurve> curve, double offset,
    opencascade::handle<Geom_BSplineCurve>& result, TopoDS_Wire& offsetWire, bool makeSpline, int, int, double,
    bool tessellate, double angularDeflection, GeomAbs_Shape);
  static bool ocMakeCurveOffset(opencascade::handle<Geom_BSplineCurve> curve, double offset,
    opencascade::handle<Geom_BSplineCurve>& result, int, int, double, bool tessellate, double angularDeflection,
    GeomAbs_Shape);
  // The curve projected along direction onto the plane, then offset.
  static bool ocMakeCurveOffsetOnCurvePlane(opencascade::handle<Geom_BSplineCurve> curve, double offset,
    gp_Pnt planeOrigin, gp_Vec planeNormal, gp_Vec direction, opencascade::handle<Geom_BSplineCurve>& result, double,
    int, int, bool tessellate, double angularDeflection);
};

#endif
