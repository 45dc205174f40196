#ifndef KVN_HL_CURVE_PROBING_H
#define KVN_HL_CURVE_PROBING_H

// An entity's local geometry (its line or arc data, its frame and curvature
// at a point, its osculating circle) and the constructions whose results are
// lines: bisectors, lines at an angle, axis lines, tangent points, tangent
// segments between circles and the crossing of two lines. No routine throws
// on bad geometry: each answers by its result, its valid flags or, for the
// bisectors, its message. "The tolerance" is OdGeContext::gTol's point
// tolerance.
#include "kvnHLRecords.h"

#include "OdDbCurve.h"
#include "OdDbEntity.h"
#include "OdResult.h"
#include "OdString.h"

namespace HL {

// The closest point of a curve through the database core's curve utility:
// eOk, or another code (149 when nothing is found).
OdResult closestPointOnCurve(OdDbCurvePtr curve, const OdGePoint3d& point, OdGePoint3d& result);
// The derivatives at a point on the curve, from the curve itself or else the
// curve utility, each with its valid flag; true when at least one is valid.
bool curveDerivativesAt(OdDbCurvePtr curve, const OdGePoint3d& pointOnCurve, OdGeVector3d& first, bool& firstValid,
                        OdGeVector3d& second, bool& secondValid);

// The straight line or the circular arc (or circle) the entity is; the
// record that is filled is marked valid. Either output may be null.
bool curveLinearOrArcData(const OdDbEntity* entity, HLLineData* line, HLArcData* arc);
// An arc's, a circle's or a circular curve's centre, normal and radius;
// false for an invalid or erased id and for anything else.
bool getCircleData(const OdDbObjectId& id, OdGePoint3d& centre, OdGeVector3d& normal, double& radius);
// The frame of the curve at its point closest to point: returns the unit side
// direction and writes the unit tangent and the curvature centre (left as it
// was where the curve is straight or the frame falls back). Falls back to the
// side x axis and the tangent y axis.
OdGeVector3d curveFrameAt(const OdGePoint3d& point, const OdDbEntity* entity, OdGeVector3d& tangent,
                          HLCurvatureCentre& centre);
// The same at a known parameter of the curve and its point there, without a
// search; the search of curveFrameAt where the curve gives no derivatives.
OdGeVector3d curveFrameAtParam(const OdDbCurve* curve, double param, const OdGePoint3d& point, OdGeVector3d& tangent,
                               HLCurvatureCentre& centre);
// The osculating circle at the closest point, or the tangent line there
// where the curve does not bend.
bool osculatingCircleOrTangent(const OdGePoint3d& point, const OdDbEntity* entity, HLLineData& line,
                               HLArcData& circle);

// Bisectors of the first two lines and the radial line of the arc, appended
// to result; message says why lines gave none. False only when there are
// fewer than two lines and no arc.
bool bisectLines(const HLLineList& lines, const HLArcData& arc, int lineMode, HLLineList& result,
                 OdString& message);
// Two lines at +-angle (radians) from the tangent, and their opposites as
// segments when lineMode is not 0.
bool angleLines(double angle, const OdGePoint3d& point, const OdGeVector3d& tangent, const OdGeVector3d& side,
                const OdGeVector3d& referenceNormal, int lineMode, HLSegmentList& result);
// Axis mode: 0 x, 1 y, 2 z, 3 towards the second point, 4 all three axes.
bool axisLines(const OdGePoint3d& base, const OdGePoint3d& second, bool secondValid, int axisMode, int lineMode,
               bool flip, int segmentAlignment, HLSegmentList& result);
bool tangentPointsFromPoint(const OdGePoint3d& centre, double radius, const OdGePoint3d& point,
                            const OdGeVector3d& normal, OdGePoint3d& first, OdGePoint3d& second);
// Each segment runs from its point on circle 1 to its point on circle 2.
bool outerTangentSegments(const OdGePoint3d& centre1, double radius1, const OdGePoint3d& centre2, double radius2,
                          const OdGeVector3d& normal, HLSegmentData& first, HLSegmentData& second);
bool innerTangentSegments(const OdGePoint3d& centre1, double radius1, const OdGePoint3d& centre2, double radius2,
                          const OdGeVector3d& normal, HLSegmentData& first, HLSegmentData& second);
// Where B crosses the plane that holds A and A x B; invalid for parallel lines.
bool linesIntersection(const HLLineData& a, const HLLineData& b, OdGePoint3d& point);

// The same routines under the names the polyline tool and older callers use.
inline bool circleOrLineOf(const OdDbEntity* entity, HLLineData* line, HLArcData* arc)
{
  return curveLinearOrArcData(entity, line, arc);
}
inline bool osculatingGeometryAt(const OdGePoint3d& point, const OdDbEntity* entity, HLLineData& line,
                                 HLArcData& circle)
{
  return osculatingCircleOrTangent(point, entity, line, circle);
}
inline bool bisectorLines(const HLLineList& lines, const HLArcData& arc, int lineMode, HLLineList& result,
                          OdString& message)
{
  return bisectLines(lines, arc, lineMode, result, message);
}
inline bool linesAtAngle(double angle, const OdGePoint3d& point, const OdGeVector3d& tangent,
                         const OdGeVector3d& normal, const OdGeVector3d& viewNormal, int lineMode,
                         HLSegmentList& result)
{
  return angleLines(angle, point, tangent, normal, viewNormal, lineMode, result);
}
inline bool externalTangents(const OdGePoint3d& ca, double a, const OdGePoint3d& cb, double b,
                             const OdGeVector3d& normal, HLSegmentData& first, HLSegmentData& second)
{
  return outerTangentSegments(ca, a, cb, b, normal, first, second);
}
inline bool internalTangents(const OdGePoint3d& ca, double a, const OdGePoint3d& cb, double b,
                             const OdGeVector3d& normal, HLSegmentData& first, HLSegmentData& second)
{
  return innerTangentSegments(ca, a, cb, b, normal, first, second);
}
inline bool lineIntersection(const HLLineData& a, const HLLineData& b, OdGePoint3d& point)
{
  return linesIntersection(a, b, point);
}

} // namespace HL

#endif
