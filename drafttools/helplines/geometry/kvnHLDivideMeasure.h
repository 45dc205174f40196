#ifndef KVN_HL_DIVIDE_MEASURE_H
#define KVN_HL_DIVIDE_MEASURE_H

// Points along a curve, each with a short segment across it: equal parameter
// steps (divide) or fixed distances (measure). Arcs and circles can be
// worked by angle, with radii as segments.
#include "kvnHLRecords.h"

#include "OdDbCurve.h"

namespace HL {

struct HLDivisionRequest
{
  int mode = 0;  // 0 divide, 1 measure
  OdDbCurvePtr curve;
  OdUInt32 count = 0;  // divide: the parts; measure: the largest mark index
  double distance = 0.0;
  int fromEnd = 0;
  double segmentLength = 1.0;
  int arcMode = 0;
};

// The largest count the division takes; larger ones are taken as it.
const OdUInt32 kMaxDivisionCount = 32767;

// At least 2 parts.
HLDivisionRequest makeDivideRequest(OdDbCurvePtr curve, OdUInt32 parts, double segmentLength, bool arcMode);
// At least 1 mark; a distance not above 0 is 0.
HLDivisionRequest makeMeasureRequest(OdDbCurvePtr curve, double distance, OdUInt32 marks, bool fromEnd,
                                     double segmentLength, bool arcMode);
// Appends one segment (line mode 2) per mark; true when any was made.
bool divideOrMeasure(const HLDivisionRequest& request, HLSegmentList& result);

// The same under the names older callers use.
struct CurveDivision
{
  static HLDivisionRequest byCount(OdDbCurvePtr curve, OdUInt32 number, double segmentLength, bool arc)
  {
    return makeDivideRequest(curve, number, segmentLength, arc);
  }
  static HLDivisionRequest byDistance(OdDbCurvePtr curve, double distance, OdUInt32 number, bool reverse,
                                      double segmentLength, bool arc)
  {
    return makeMeasureRequest(curve, distance, number, reverse, segmentLength, arc);
  }
  static bool build(const HLDivisionRequest& request, HLSegmentList& result) { return divideOrMeasure(request, result); }
};

} // namespace HL

#endif
