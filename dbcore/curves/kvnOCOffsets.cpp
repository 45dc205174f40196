// Curve and wire offsets: Open CASCADE's wire offset, optionally fitted with
// an editable spline.
#include "kvnOCOffsets.h"

#include "kvnDbXSpline.h"
#include "kvnOCXSplineOps.h"

#include <BRepOffsetAPI_MakeOffset.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Plane.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>

// Offsets a wire with corners extended until they meet rather than rounded. A null wire, an empty
// result or an Open CASCADE failure gives false.
bool kvnOCOffsets::ocMakeWireOffset(TopoDS_Wire wire, double offset, TopoDS_Wire& offsetWire)
{
  if (wire.IsNull())
    return false;
  try
  {
    // The third argument says whether the wire is open. It comes from the wire's Closed flag, so a
    // wire whose ends merely touch still counts as open until that flag is set.
    BRepOffsetAPI_MakeOffset maker(wire, GeomAbs_Intersection, !wire.Closed());
    maker.Perform(offset, 0.0);
    const TopoDS_Shape shape = maker.Shape();
    if (shape.IsNull())
      return false;
    offsetWire = TopoDS::Wire(shape);
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
  return !offsetWire.IsNull();
}

// Adds the optional spline fit. True means only that the offset wire exists: result keeps what it
// held when makeSpline is false or the fit gives a null spline, so a caller who needs the curve
// must check it.
bool kvnOCOffsets::ocMakeWireOffset(TopoDS_Wire wire, double offset, opencascade::handle<Geom_BSplineCurve>& result,
  TopoDS_Wire& offsetWire, bool makeSpline, int, int, double, GeomAbs_Shape)
{
  if (wire.IsNull())
    return false;
  try
  {
    if (!ocMakeWireOffset(wire, offset, offsetWire))
      return false;
    if (makeSpline && !offsetWire.IsNull())
    {
      const OdSmartPtr<kvnDbXSpline> spline = kvnOCXSplineOps::ocApproxXSplineFromWire(offsetWire, 0.78539816339744828);
      if (!spline.isNull())
        result = kvnOCTools::ocConvertCurve(spline.get(), false);
    }
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
  return !offsetWire.IsNull();
}

bool kvnOCOffsets::ocMakeCurveOffset(opencascade::handle<Geom_BSplineCurve> curve, double offset,
  opencascade::handle<Geom_BSplineCurve>& result, TopoDS_Wire& offsetWire, bool makeSpline, int a, int b, double c,
  bool tessellate, double angularDeflection, GeomAbs_Shape continuity)
{
  const TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromBSpline(curve, tessellate, angularDeflection);
  if (wire.IsNull())
    return false;
  return ocMakeWireOffset(wire, offset, result, offsetWire, makeSpline, a, b, c, continuity);
}

// For callers who want just the curve: the wire is dropped, and a missing curve counts as failure
// even if the offset worked.
bool kvnOCOffsets::ocMakeCurveOffset(opencascade::handle<Geom_BSplineCurve> curve, double offset,
  opencascade::handle<Geom_BSplineCurve>& result, int a, int b, double c, bool tessellate, double angularDeflection,
  GeomAbs_Shape continuity)
{
  TopoDS_Wire wire;
  return ocMakeCurveOffset(curve, offset, result, wire, true, a, b, c, tessellate, angularDeflection, continuity)
    && !result.IsNull();
}

bool kvnOCOffsets::ocMakeCurveOffsetOnCurvePlane(opencascade::handle<Geom_BSplineCurve> curve, double offset,
  gp_Pnt planeOrigin, gp_Vec planeNormal, gp_Vec direction, opencascade::handle<Geom_BSplineCurve>& result, double c,
  int a, int b, bool tessellate, double angularDeflection)
{
  // planeNormal and direction need a length, as gp_Dir normalises them. The curve is projected
  // along direction, which may be slanted to the plane but not parallel to it.
  const opencascade::handle<Geom_Plane> plane = new Geom_Plane(planeOrigin, gp_Dir(planeNormal));
  const opencascade::handle<Geom_BSplineCurve> projected = opencascade::handle<Geom_BSplineCurve>::DownCast(
    GeomProjLib::ProjectOnPlane(curve, plane, gp_Dir(direction), true));
  if (projected.IsNull())
    return false;
  return ocMakeCurveOffset(projected, offset, result, a, b, c, tessellate, angularDeflection, GeomAbs_C1);
}
