// The section profiles the pool sweeps along its outline.
#include "kvnSwimPoolProfiles.h"

#include "kvnOCTools.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeSegment.hxx>
#include <Standard_Failure.hxx>

#include <cmath>
#include <vector>

namespace {

struct YZ
{
  double y;
  double z;
};

// Sections carry no x of their own; fixing it at 0 keeps every corner in one plane.
gp_Pnt sectionPoint(const YZ& p) { return gp_Pnt(0.0, p.y, p.z); }

// A closed wire of segments in the plane x = 0; empty when the wire fails.
TopoDS_Wire segmentWire(const std::vector<YZ>& points)
{
  try
  {
    BRepBuilderAPI_MakeWire wire;
    for (size_t i = 0; i < points.size(); ++i)
    {
      // The modulo joins the last corner back to the first: with four points, index 3 pairs with
      // index 0.
      const gp_Pnt a = sectionPoint(points[i]), b = sectionPoint(points[(i + 1) % points.size()]);
      // Coincident corners give no segment, so the side is skipped and the remaining ones still
      // close the wire. A slope wall whose x equals b thus becomes a triangle.
      if (a.Distance(b) < 1e-9)
        continue;
      GC_MakeSegment segment(a, b);
      if (!segment.IsDone())
        return TopoDS_Wire();
      wire.Add(BRepBuilderAPI_MakeEdge(segment.Value()).Edge());
    }
    return wire.IsDone() ? wire.Wire() : TopoDS_Wire();
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Wire();
  }
}

// Close adds the side from the last corner to the first, so callers list each corner once.
TopoDS_Wire polygonWire(const std::vector<YZ>& points)
{
  try
  {
    BRepBuilderAPI_MakePolygon polygon;
    for (const YZ& p : points)
      polygon.Add(sectionPoint(p));
    polygon.Close();
    return polygon.IsDone() ? polygon.Wire() : TopoDS_Wire();
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Wire();
  }
}

} // namespace

// A rectangle standing on z = 0 from y = 0 to a; b keeps its sign, so a negative b hangs it below.
TopoDS_Wire kvnSwimPoolProfiles::makeWallProfile(double a, double b)
{
  return segmentWire({ { 0, 0 }, { a, 0 }, { a, b }, { 0, b } });
}

// Goes round from the foot at -c, out to d, up to a ledge at -e that reaches d + f, up to z = 0,
// back to a, and up to the top at b. With d = 1, f = 0.4 and e = 0.5, the ledge runs from y = 1 to
// 1.4 at z = -0.5.
TopoDS_Wire kvnSwimPoolProfiles::makeInfinityWallProfile(double a, double b, double c, double d, double e, double f)
{
  return segmentWire({ { 0, -c }, { d, -c }, { d, -e }, { d + f, -e }, { d + f, 0 }, { a, 0 }, { a, b }, { 0, b } });
}

// Starts at y = b, is f wide and hangs a below z = 0; the third argument has no effect.
TopoDS_Wire kvnSwimPoolProfiles::makeGratingProfile(double a, double b, double, double f)
{
  return segmentWire({ { b, 0 }, { b + f, 0 }, { b + f, -a }, { b, -a } });
}

// The upper corner nearest the water is (c, d), and b counts by magnitude, downwards. With a = 1,
// b = -0.3, c = 0.2 and d = 0, it spans y 0.2 to 1.2 and z 0 to -0.3.
TopoDS_Wire kvnSwimPoolProfiles::makeRectangleProfile(double a, double b, double c, double d)
{
  const double h = std::fabs(b);
  return polygonWire({ { c, d }, { a + c, d }, { a + c, d - h }, { c, d - h } });
}

// The top falls from c at y = 0 to c - |x| at y = a, while the bottom is level at c - |b|.
TopoDS_Wire kvnSwimPoolProfiles::makeSlopeWallProfile(double a, double b, double x, double c)
{
  return segmentWire({ { 0, c }, { a, c - std::fabs(x) }, { a, c - std::fabs(b) }, { 0, c - std::fabs(b) } });
}

// The outer upper corner is a quarter circle about (a - r, c - r), and s places the arc's middle
// point at 45 degrees. With a = 0.3, c = 0 and r = 0.1, the arc runs from (0.2, 0) through about
// (0.271, -0.029) to (0.3, -0.1).
TopoDS_Wire kvnSwimPoolProfiles::makeRoundedWallProfile(double a, double b, double x, double c)
{
  const double r = std::fabs(x), s = std::fabs(r * std::sin(M_PI / 4.0));
  try
  {
    BRepBuilderAPI_MakeWire wire;
    const gp_Pnt p0 = sectionPoint({ 0, c }), p1 = sectionPoint({ a - r, c }),
                 mid = sectionPoint({ a - r + s, c - r + s }), p2 = sectionPoint({ a, c - r }),
                 p3 = sectionPoint({ a, c - std::fabs(b) }), p4 = sectionPoint({ 0, c - std::fabs(b) });
    // No zero-length side is skipped here: r must be above zero and below both a and |b|. A radius
    // of zero gives no arc, and the failure ends in the null wire.
    wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeSegment(p0, p1).Value()).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(p1, mid, p2).Value()).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeSegment(p2, p3).Value()).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeSegment(p3, p4).Value()).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeSegment(p4, p0).Value()).Edge());
    return wire.IsDone() ? wire.Wire() : TopoDS_Wire();
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Wire();
  }
}

// A right triangle with its upright side at y = c and its base, a wide, at d - |b|.
TopoDS_Wire kvnSwimPoolProfiles::makeWedgeProfile(double a, double b, double c, double d)
{
  const double h = std::fabs(b);
  return polygonWire({ { c, d }, { c, d - h }, { a + c, d - h } });
}

// Appends to the caller's wire and does not check it; the caller asks the builder whether the
// result is usable.
void kvnSwimPoolProfiles::addPolylineEdges(const OdGePoint3dArray& points, BRepBuilderAPI_MakeWire& wire, bool close)
{
  if (points.size() < 2)
    return;
  for (unsigned i = 0; i + 1 < points.size(); ++i)
    if (points[i].distanceTo(points[i + 1]) > 1e-9)
      wire.Add(BRepBuilderAPI_MakeEdge(kvnOCTools::ocPtConv(points[i]), kvnOCTools::ocPtConv(points[i + 1])).Edge());
  // The gap limit is wider than the one between neighbours: a polyline that returns to within 1e-4
  // of its start counts as closed and gets no sliver edge.
  if (close && points.last().distanceTo(points.first()) > 1e-4)
    wire.Add(BRepBuilderAPI_MakeEdge(kvnOCTools::ocPtConv(points.last()), kvnOCTools::ocPtConv(points.first())).Edge());
}
