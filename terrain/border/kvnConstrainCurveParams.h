#ifndef KVN_CONSTRAIN_CURVE_PARAMS_H
#define KVN_CONSTRAIN_CURVE_PARAMS_H

// The thirteen parameters of a constraint curve as the terrain build and the
// property page take them (the longest getParams), and set again as a whole.
#include "kvnDbConstrainCurve.h"

struct kvnConstrainCurveParams
{
  kvnLineSource source;
  kvnLineSmoothing smoothing;
  OdArray<double> elevations, offsets, wallHeights;
  kvnPointModeArray modes;
  kvnDbConstrainCurve::ConstrainCurveType type;
  kvnDbConstrainCurve::CCWallType wallType;
  kvnDbConstrainCurve::ConstrainCurveSide side;
  double offset = 0.0, wallWidth = 0.0, wallHeight = 0.0, wallTopHeight = 0.0;

  explicit kvnConstrainCurveParams(const kvnDbConstrainCurve* curve)
  {
    curve->getParams(source, smoothing, elevations, offsets, modes, type, wallType, side, offset, wallHeights,
                     wallWidth, wallHeight, wallTopHeight);
  }
  void applyTo(kvnDbConstrainCurve* curve) const
  {
    curve->setParams(source, smoothing, elevations, offsets, modes, type, wallType, side, offset, wallHeights,
                     wallWidth, wallHeight, wallTopHeight, true);
  }
};

#endif
