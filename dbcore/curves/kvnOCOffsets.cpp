// Curve and wire offsets: Open CASCADE's wire offset, the polygon clipper's
// simple offset of outlines, and vertical translation.
#include "kvnOCTools.h"

#include "kvnClipperTools.h"
#include "kvnDbXSpline.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Plane.hxx>
#include <BRep_Tool.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

#include <cmath>

namespace
{
  const double kZeroBand = 1e-5;
}

bool kvnOCTools::ocMakeWireOffset(TopoDS_Wire wire, double offset, TopoDS_Wire& offsetWire)
{
  if (wire.IsNull())
    return false;
  try
  {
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

TopoDS_Wire kvnOCTools::ocSimpleOffsetWire(const TopoDS_Wire& wire, double offset)
{
  if (wire.IsNull() || !(std::fabs(offset) > kZeroBand))
    return wire;
  // Points projected along z keep their x and y whatever the plane's height:
  // the start vertex's height is read in the same walk.
  TopoDS_Vertex start;
  OdGePoint2dArray points;
  ocWireToPolyline2D(wire, points, gp_Pnt(0, 0, 0), OdGeVector3d::kZAxis, true, 1e-6, &start);
  if (start.IsNull())
    return wire;
  const gp_Pnt origin(0, 0, BRep_Tool::Pnt(start).Z());
  OdArray<OdGePoint2d> outline;
  outline.assign(points.begin(), points.end());
  OdArray<OdArray<OdGePoint2d>> polygons;
  if (!kvnClipperTools::clMakePolygonOffset(outline, offset, polygons, ClipperLib::jtMiter,
        ClipperLib::etClosedPolygon))
    return wire;
  OdGePoint2dArray kept;
  kept.assign(polygons[0].begin(), polygons[0].end());
  TopoDS_Wire result;
  ocPolyline2DToWire(kept, result, origin, OdGeVector3d::kZAxis, true);
  return result.IsNull() ? wire : result;
}

TopoDS_Wire kvnOCTools::ocSimpleTranslateWire(const TopoDS_Wire& wire, double dz)
{
  if (wire.IsNull() || !(std::fabs(dz) > kZeroBand))
    return wire;
  gp_Trsf move;
  move.SetTranslation(gp_Vec(0, 0, dz));
  BRepBuilderAPI_Transform transform(wire, move, false);
  if (!transform.IsDone())
    return wire;
  return TopoDS::Wire(transform.Shape());
}

bool kvnOCTools::ocMakeWireOffset(TopoDS_Wire wire, double offset, opencascade::handle<Geom_BSplineCurve>& result,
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
      const OdSmartPtr<kvnDbXSpline> spline = ocApproxXSplineFromWire(offsetWire, 0.78539816339744828);
      if (!spline.isNull())
        result = ocConvertCurve(spline.get(), false);
    }
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
  return !offsetWire.IsNull();
}

bool kvnOCTools::ocMakeCurveOffset(opencascade::handle<Geom_BSplineCurve> curve, double offset,
  opencascade::handle<Geom_BSplineCurve>& result, TopoDS_Wire& offsetWire, bool makeSpline, int a, int b, double c,
  bool tessellate, double angularDeflection, GeomAbs_Shape continuity)
{
  const TopoDS_Wire wire = ocApproximateWireFromBSpline(curve, tessellate, angularDeflection);
  if (wire.IsNull())
    return false;
  return ocMakeWireOffset(wire, offset, result, offsetWire, makeSpline, a, b, c, continuity);
}

bool kvnOCTools::ocMakeCurveOffset(opencascade::handle<Geom_BSplineCurve> curve, double offset,
  opencascade::handle<Geom_BSplineCurve>& result, int a, int b, double c, bool tessellate, double angularDeflection,
  GeomAbs_Shape continuity)
{
  TopoDS_Wire wire;
  return ocMakeCurveOffset(curve, offset, result, wire, true, a, b, c, tessellate, angularDeflection, continuity)
    && !result.IsNull();
}

bool kvnOCTools::ocMakeCurveOffsetOnCurvePlane(opencascade::handle<Geom_BSplineCurve> curve, double offset,
  gp_Pnt planeOrigin, gp_Vec planeNormal, gp_Vec direction, opencascade::handle<Geom_BSplineCurve>& result, double c,
  int a, int b, bool tessellate, double angularDeflection)
{
  const opencascade::handle<Geom_Plane> plane = new Geom_Plane(planeOrigin, gp_Dir(planeNormal));
  const opencascade::handle<Geom_BSplineCurve> projected = opencascade::handle<Geom_BSplineCurve>::DownCast(
    GeomProjLib::ProjectOnPlane(curve, plane, gp_Dir(direction), true));
  if (projected.IsNull())
    return false;
  return ocMakeCurveOffset(projected, offset, result, a, b, c, tessellate, angularDeflection, GeomAbs_C1);
}
