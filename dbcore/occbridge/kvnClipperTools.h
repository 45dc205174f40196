#ifndef KVN_CLIPPER_TOOLS_H
#define KVN_CLIPPER_TOOLS_H

// Polygon offsets and booleans of drawing point lists through ClipperLib,
// and the conversions between 3D point lists and a plane. Static operations
// only; they keep nothing between calls and may run on several threads.
//
// Both operations work on one integer grid of 10^6 per drawing unit,
// rounded to the nearest integer. A coordinate that is not finite, or whose
// integer form leaves ClipperLib's range, makes an operation answer false
// with its result untouched; ClipperLib's own exceptions never leave here.
//
// Sign of an offset: ClipperLib's. With etClosedPolygon a positive delta
// grows the polygon whatever its orientation; an open end type or
// etClosedLine with a delta of zero or less gives nothing.
#include "OdArray.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"

#include <polyclipping/clipper.hpp>

class OdGePlane;

class kvnClipperTools
{
public:
  enum PolygonOpType
  {
    PolygonOpIntersection = ClipperLib::ctIntersection,
    PolygonOpUnion = ClipperLib::ctUnion,
    PolygonOpDifference = ClipperLib::ctDifference,
    PolygonOpXor = ClipperLib::ctXor
  };
  enum PolygonShapeFillType
  {
    PolygonFillEvenOdd = ClipperLib::pftEvenOdd,
    PolygonFillNonZero = ClipperLib::pftNonZero,
    PolygonFillPositive = ClipperLib::pftPositive,
    PolygonFillNegative = ClipperLib::pftNegative
  };

  // Integer units per drawing unit, and the offsetter's settings: round
  // joins and ends within 0.00625 drawing units, mitres up to twice the
  // distance.
  static constexpr double kScale = 1000000.0;
  static constexpr double kRoundPrecision = 0.00625;
  static constexpr double kMiterLimit = 2.0;

  // A coordinate on the integer grid; false when it is not finite or leaves
  // the range the operations allow.
  static bool clToGrid(double v, ClipperLib::cInt& out);

  kvnClipperTools& operator=(const kvnClipperTools&) { return *this; }
  kvnClipperTools& operator=(kvnClipperTools&&) { return *this; }

  // result is replaced by the offset paths in ClipperLib's order; false and
  // result untouched when there is none.
  static bool clMakePolygonOffset(const OdArray<OdGePoint2d>& polygon, double delta,
    OdArray<OdArray<OdGePoint2d>>& result, ClipperLib::JoinType joinType, ClipperLib::EndType endType);

  // The solution paths are appended to result. A polygon is closed when its
  // first and last points are equal within the global tolerance; the second
  // is a clip path, except for a union, where it is a second subject.
  static bool clMakePolygonsOperation(const OdArray<OdGePoint2d>& first, const OdArray<OdGePoint2d>& second,
    OdArray<OdArray<OdGePoint2d>>& result, PolygonOpType op, PolygonShapeFillType fill);

  // Points projected onto the plane along its normal, as world x and y; a
  // point that does not project keeps its own x and y.
  static OdArray<OdGePoint2d> clPolylineTo2D(const OdArray<OdGePoint3d>& points, const OdGePlane& plane);
  // Points of the plane at the given parameter pairs.
  static OdArray<OdGePoint3d> clPolylineTo3D(const OdArray<OdGePoint2d>& points, const OdGePlane& plane);
};

#endif
