#ifndef KVN_CLIPPER_CURVE_OFFSETS_H
#define KVN_CLIPPER_CURVE_OFFSETS_H

// Offset outlines of open curves and spline parts through the polygon
// clipper (kvnClipperTools.h: its grid and its offsetter's settings), cut
// into their two sides, as point lists or editable splines.
#include "kvnClipperTools.h"

#include "OdSmartPtr.h"

class OdDbSpline;
class Geom_BSplineCurve;

class kvnClipperCurveOffsets
{
public:
  enum OpenCurveOffsetType
  {
    OpenCurveOffsetRound = 0,
    OpenCurveOffsetSquare = 1,
    OpenCurveOffsetFlat = 2
  };

  // The outline of an open curve offset by |offset| in plan, cut into its two
  // sides: at the tips of round caps, the middles of square caps, or where
  // the curve's end normals cross it (flat, caps dropped). The outline is
  // sampled and lifted in one frame, the plane through the curve's upper box
  // corner. True when both sides hold points.
  static bool clMakeOpenCurveOffsetPolylineOut(const Geom_BSplineCurve* curve, double offset,
    OpenCurveOffsetType type, OdArray<OdGePoint3d>& side1, OdArray<OdGePoint3d>& side2, double tolerance);
  static bool clMakeOpenCurveOffsetPolylineOut(const OdDbSpline* spline, double offset, OpenCurveOffsetType type,
    OdArray<OdGePoint3d>& side1, OdArray<OdGePoint3d>& side2, double tolerance);
  // The same for the part of a spline between two parameters: the part that
  // starts at fromParam, or a copy of the spline when the range covers it.
  static bool clMakePartialCurveOffsetPolylineOut(const OdDbSpline* spline, double fromParam, double toParam,
    double offset, OpenCurveOffsetType type, OdSmartPtr<OdDbSpline>& part, OdArray<OdGePoint3d>& side1,
    OdArray<OdGePoint3d>& side2, double tolerance);

  // The same with both sides as editable splines fitted to them (smooth up
  // to the larger of 25 degrees and three times the tolerance); all three
  // outputs null on failure.
  static bool clMakePartialCurveOffset(const OdDbSpline* spline, double fromParam, double toParam, double offset,
    OpenCurveOffsetType type, OdSmartPtr<OdDbSpline>& part, OdSmartPtr<OdDbSpline>& side1,
    OdSmartPtr<OdDbSpline>& side2, double tolerance);
};

#endif
