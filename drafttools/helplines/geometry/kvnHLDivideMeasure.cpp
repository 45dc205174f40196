/*
 * Builds the segments that mark a curve in equal parts or at a fixed distance. divideOrMeasure
 * takes a request, normally from one of the two make functions, which bring counts and distance
 * into range. In arc mode a circular curve gets radii from its centre through byArc; otherwise
 * divide or measure walks the curve and appendAcross sets a mark square to it at each point.
 * Results are appended to the caller's list.
 */
#include "kvnHLDivideMeasure.h"

#include "kvnHLCurveProbing.h"

#include "OdError.h"

#include <algorithm>
#include <cmath>

namespace HL {

namespace {

const double kTenthDegree = 0.0017453292519943296;
const double kTwoPi = 6.283185307179586;

OdUInt32 limited(OdUInt32 count) { return std::min(count, kMaxDivisionCount); }

// The mark across the curve at a parameter, centred on its point there.
void appendAcross(const OdDbCurve* curve, double param, const OdGePoint3d& p, double length, HLSegmentList& result)
{
  OdGeVector3d tangent;
  HLCurvatureCentre centre;
  // The side is a unit vector, so length is the full length of the mark, half on either side of
  // the curve.
  const OdGeVector3d side = curveFrameAtParam(curve, param, p, tangent, centre);
  result.push_back({p - side * (length / 2.0), p + side * (length / 2.0), 2});
}

bool byArc(const HLDivisionRequest& r, const HLArcData& arc, HLSegmentList& result)
{
  const double sweep = arc.endAngle - arc.startAngle;
  if (std::fabs(sweep) < kTenthDegree)
    return false;
  const OdUInt32 count = limited(r.count);
  auto radius = [&](double angle) {
    const OdGePoint3d p =
        arc.centre + arc.xAxis * (arc.radius * std::cos(angle)) + arc.yAxis * (arc.radius * std::sin(angle));
    result.push_back({arc.centre, p, 2});
  };
  if (r.mode == 1)
  {
    // Arc length over radius gives the angle: a distance of 5 on radius 10 steps 0.5 radians. A
    // vanishing radius gives step 0 instead of a division by zero.
    const double step = arc.radius > 1e-300 ? r.distance / arc.radius : 0.0;
    for (OdUInt32 i = 0; i <= count; ++i)
      radius(r.fromEnd ? arc.endAngle - step * i : arc.startAngle + step * i);
  }
  else
  {
    if (count == 0)
      return false;
    // On a full circle the first and last radius coincide, so the first is left out: count 4 gives
    // 4 radii there, but 5 on a half circle.
    const OdUInt32 first = std::fabs(kTwoPi - std::fabs(sweep)) < kTenthDegree ? 1 : 0;
    for (OdUInt32 i = first; i <= count; ++i)
      radius(arc.startAngle + i * sweep / count);
  }
  return true;
}

bool curveRange(const OdDbCurve* curve, double& start, double& end, double& length)
{
  try
  {
    if (curve->getStartParam(start) != eOk || curve->getEndParam(end) != eOk)
      return false;
    // Only a length that is known and tiny rejects the curve. If the query fails, the range still
    // counts as good, which is why measure asks for the length again and insists on an answer.
    if (curve->getDistAtParam(end, length) == eOk && length < 1e-4)
      return false;
    return true;
  }
  catch (const OdError&)
  {
    return false;
  }
}

bool divide(const HLDivisionRequest& r, HLSegmentList& result)
{
  double start = 0.0, end = 0.0, length = 0.0;
  if (!curveRange(r.curve.get(), start, end, length))
    return false;
  const OdUInt32 count = limited(r.count);
  if (count == 0)
    return false;
  for (OdUInt32 i = 0; i <= count; ++i)
  {
    OdGePoint3d p;
    // Both ends are included: count 4 over parameters 0 to 2 marks 0, 0.5, 1, 1.5 and 2.
    const double param = start + (end - start) * i / count;
    if (r.curve->getPointAtParam(param, p) == eOk)
      appendAcross(r.curve.get(), param, p, r.segmentLength, result);
  }
  return true;
}

bool measure(const HLDivisionRequest& r, HLSegmentList& result)
{
  double start = 0.0, end = 0.0, length = 0.0;
  if (!curveRange(r.curve.get(), start, end, length) || r.curve->getDistAtParam(end, length) != eOk)
    return false;
  const OdUInt32 count = limited(r.count);
  for (OdUInt32 i = 0; i <= count; ++i)
  {
    // On a length of 10 with distance 3, marks fall at 0, 3, 6 and 9, or from the end at 10, 7, 4
    // and 1, even if the count allows more.
    const double c = i * r.distance;
    if (c > length)
      break;
    OdGePoint3d p;
    double param = 0.0;
    if (r.curve->getParamAtDist(r.fromEnd ? length - c : c, param) == eOk && r.curve->getPointAtParam(param, p) == eOk)
      appendAcross(r.curve.get(), param, p, r.segmentLength, result);
  }
  return true;
}

} // namespace

HLDivisionRequest makeDivideRequest(OdDbCurvePtr curve, OdUInt32 parts, double segmentLength, bool arcMode)
{
  HLDivisionRequest r;
  r.mode = 0;
  r.curve = curve;
  // At least two parts, so the division by count is never by zero for requests made here.
  r.count = parts < 3 ? 2 : limited(parts);
  r.segmentLength = segmentLength;
  r.arcMode = arcMode ? 1 : 0;
  return r;
}

HLDivisionRequest makeMeasureRequest(OdDbCurvePtr curve, double distance, OdUInt32 marks, bool fromEnd,
                                     double segmentLength, bool arcMode)
{
  HLDivisionRequest r;
  r.mode = 1;
  r.curve = curve;
  r.count = marks < 2 ? 1 : limited(marks);
  // The comparison also turns a NaN distance into 0.
  r.distance = distance > 0.0 ? distance : 0.0;
  r.fromEnd = fromEnd ? 1 : 0;
  r.segmentLength = segmentLength;
  r.arcMode = arcMode ? 1 : 0;
  return r;
}

bool divideOrMeasure(const HLDivisionRequest& request, HLSegmentList& result)
{
  if (request.curve.isNull())
    return false;
  if (request.arcMode)
  {
    HLArcData arc;
    // A curve that is not circular falls through to the marks across it, although arc mode was
    // asked for.
    if (curveLinearOrArcData(request.curve.get(), nullptr, &arc) && arc.valid)
      return byArc(request, arc, result);
  }
  return request.mode == 1 ? measure(request, result) : divide(request, result);
}

} // namespace HL
