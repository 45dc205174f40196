#ifndef KVN_OC_WIRE_BUILDING_H
#define KVN_OC_WIRE_BUILDING_H

// Wires of many edges built without a search over all of their vertices per
// edge: edges joined head to tail through a grid of vertex cells, and the
// sharp-cornered offset of a plan polygon checked for crossings through a
// grid of segment buckets. Each gives the kernel's result for such input and
// hands any other input to the kernel.
#include "OdGePoint3dArray.h"

#include <TopoDS_Edge.hxx>
#include <TopoDS_Wire.hxx>

#include <vector>

class kvnOCWireBuilding
{
public:
  // The wire of the edges added one by one, as the kernel's wire builder
  // (BRepBuilderAPI_MakeWire) makes it: an edge that starts within the
  // tolerances of the wire's end shares that vertex (moved and widened to
  // hold both), an end that comes back to the start closes the wire. Edges
  // that do not run head to tail in their own direction, or that meet the
  // wire anywhere else, go through the kernel's builder. The null wire when
  // the builder is not done (no edges among them).
  static TopoDS_Wire chained(const std::vector<TopoDS_Edge>& edges);

  // The closed polygon of straight edges at one height offset in its plane
  // with sharp corners, a positive offset growing it whatever its
  // orientation: one vertex per vertex of the polygon, from the same start in
  // the same direction, as the kernel's wire offset (BRepOffsetAPI_MakeOffset
  // with intersection joins) gives it where the offset has every side and
  // does not cross itself. False for such offsets (the kernel trims them), for
  // a corner that turns back almost on itself and for any other wire.
  static bool mitredOffset(const TopoDS_Wire& polygon, double offset, TopoDS_Wire& result);

  // Whether two segments of the polyline that are not neighbours cross or
  // touch (within tol); a closed polyline (last point on the first) may meet
  // itself at its first point.
  static bool polylineCrossesItself(const OdGePoint3dArray& points, double tol);
};

#endif
