#ifndef KVN_HL_ARC_CIRCLE_CONSTRUCTIONS_H
#define KVN_HL_ARC_CIRCLE_CONSTRUCTIONS_H

// Arcs and circles from picked points, tangent lines and circles, a radius or
// an arc method. Several have more than one solution and append them in a
// fixed order, which the previews colour and the commands offer in that
// order. Degenerate input answers false or fewer solutions, never an
// exception; no record carries a NaN.
//
// Arc methods (with the length L and the angle A in radians): 4, 5, 6 by
// length from the start, the end, the middle; 8, 9, 10 by angle the same
// way; any other value the full arc from the start point to the end point.
#include "kvnHLCurveProbing.h"
#include "kvnHLRecords.h"

#include <optional>

namespace HL {

// The arc from start through middle to end, or, for collinear points, the
// straight fallback in line; false when the centre cannot be solved.
bool arcThrough3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end, int method,
                       double length, double angle, HLLineData& line, HLArcData& arc);
// The arc that leaves start towards tangentPoint and ends at end.
bool tangentArc(const OdGePoint3d& start, const OdGePoint3d& tangentPoint, const OdGePoint3d& end, int method,
                double length, double angle, HLLineData& line, HLArcData& arc);
// The arc about centre from start counter-clockwise about normal to end, cut
// by the method.
bool arcFromCentre(const OdGePoint3d& start, const OdGePoint3d& end, const OdGePoint3d& centre,
                   const OdGeVector3d& normal, int method, double length, double angle, HLArcData& arc);
// The segment from start to end, cut by the length methods.
bool straightArcFallback(const OdGePoint3d& start, const OdGePoint3d& end, int method, double length,
                         HLLineData& line);

// The circle through three points, or for collinear points the line that
// covers them.
bool circleThrough3Points(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3, HLLineData& line,
                          HLCircleData& circle);
// Up to two circles of the radius through both points, the one on the side
// point's side first.
bool circlesThrough2PointsWithRadius(const OdGePoint3d& p1, const OdGePoint3d& p2, double radius,
                                     const OdGePoint3d& side, HLCircleList& result);
// Up to two circles of the radius through the point and the cursor, both
// taken into the plane through the point with the normal.
bool circlesThroughPointWithRadius(const OdGePoint3d& point, const OdGePoint3d& cursor, double radius,
                                   const OdGeVector3d& normal, HLCircleList& result);
// The circle through both points tangent to the line, or the chord as a line
// when both points lie on it; false when no such circle exists.
bool circleThrough2PointsTangentToLine(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& linePoint,
                                       const OdGeVector3d& lineDirection, HLLineData& line, HLCircleData& circle);
// The circles through the point tangent to the first two lines.
bool circlesTangentTo2LinesThroughPoint(const HLLineList& lines, const OdGePoint3d& point, HLCircleList& result);
// The circles of the radius tangent to exactly two crossing lines: those on
// the bisector along u0 - u1 first; with a near point only the nearest.
bool circlesTangentTo2LinesWithRadius(const HLLineList& lines, double radius,
                                      const std::optional<OdGePoint3d>& nearPoint, HLCircleList& result);
// The circle of the radius in the angle the two directions open.
bool circleInCornerWithRadius(const HLLineList& lines, double radius, HLCircleData& circle);
// Centre at the point and radius to the cursor, or the circle on the two as
// its diameter; in the plane of the normal that holds both.
bool circleByPointAndCursor(const OdGePoint3d& point, const OdGePoint3d& cursor, bool centreAtPoint,
                            const OdGeVector3d& normal, HLCircleData& circle);
// The circles tangent to exactly three lines.
bool circlesTangentTo3Lines(const HLLineList& lines, HLCircleList& result);
// The bisectors at the crossing v of lines a and b; w1 and w2 are the
// crossings with the third line (invalid points are given as nullopt).
bool vertexBisectors(const HLLineData& a, const HLLineData& b, const std::optional<OdGePoint3d>& v,
                     const std::optional<OdGePoint3d>& w1, const std::optional<OdGePoint3d>& w2,
                     HLLineList& result);
// Circles of the radius tangent to two of the given lines and circles.
bool circlesTangentToTwoWithRadius(const HLLineList& lines, const HLCircleList& circles, double radius,
                                   HLCircleList& result);
// Qualifiers: 1 enclosed, 2 outside, any other value unqualified.
bool circlesTangentTo2CirclesWithRadius(const HLCircleData& first, const HLCircleData& second, double radius,
                                        int qualifier1, int qualifier2, HLCircleList& result);
bool circlesTangentToCircleAndLineWithRadius(const HLCircleData& circle, const HLLineData& line, double radius,
                                             int qualifier1, int qualifier2, HLCircleList& result);

// The same routines under the names the polyline tool and older callers use.
inline bool arcThroughThreePoints(const OdGePoint3d& s, const OdGePoint3d& m, const OdGePoint3d& e, int method,
                                  double length, double angle, HLLineData& line, HLArcData& arc)
{
  return arcThrough3Points(s, m, e, method, length, angle, line, arc);
}
inline bool arcFromStartTangentEnd(const OdGePoint3d& s, const OdGePoint3d& t, const OdGePoint3d& e, int method,
                                   double length, double angle, HLLineData& line, HLArcData& arc)
{
  return tangentArc(s, t, e, method, length, angle, line, arc);
}
inline bool circleThroughThreePoints(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3,
                                     HLLineData& line, HLCircleData& circle)
{
  return circleThrough3Points(p1, p2, p3, line, circle);
}
inline bool circleFromTwoPoints(const OdGePoint3d& p1, const OdGePoint3d& p2, bool byRadiusPoint,
                                const OdGeVector3d& normal, HLCircleData& circle)
{
  return circleByPointAndCursor(p1, p2, byRadiusPoint, normal, circle);
}
inline bool lineBisectors(const HLLineData& a, const HLLineData& b, const std::optional<OdGePoint3d>& v,
                          const std::optional<OdGePoint3d>& w1, const std::optional<OdGePoint3d>& w2,
                          HLLineList& result)
{
  return vertexBisectors(a, b, v, w1, w2, result);
}

inline bool arcByMethod(const OdGePoint3d& start, const OdGePoint3d& end, const OdGePoint3d& centre,
                        const OdGeVector3d& normal, int method, double length, double angle, HLArcData& arc)
{
  return arcFromCentre(start, end, centre, normal, method, length, angle, arc);
}
inline bool segmentByMethod(const OdGePoint3d& start, const OdGePoint3d& end, int method, double length,
                            HLLineData& line)
{
  return straightArcFallback(start, end, method, length, line);
}
inline bool circleThroughTwoPointsTangentToLine(const OdGePoint3d& p1, const OdGePoint3d& p2,
                                                const OdGePoint3d& linePoint, const OdGeVector3d& lineDirection,
                                                HLLineData& line, HLCircleData& circle)
{
  return circleThrough2PointsTangentToLine(p1, p2, linePoint, lineDirection, line, circle);
}
inline bool circlesTangentToTwoLinesThroughPoint(const HLLineList& lines, const OdGePoint3d& point,
                                                 HLCircleList& result)
{
  return circlesTangentTo2LinesThroughPoint(lines, point, result);
}
inline bool circlesTangentToTwoLinesWithRadius(const HLLineList& lines, double radius,
                                               const std::optional<OdGePoint3d>& nearPoint, HLCircleList& result)
{
  return circlesTangentTo2LinesWithRadius(lines, radius, nearPoint, result);
}

// The names the fillet preview uses.
inline bool tangentCircleOfTwoRays(const HLLineList& rays, double radius, HLCircleData& circle)
{
  return circleInCornerWithRadius(rays, radius, circle);
}
inline bool intersectLines(const HLLineData& a, const HLLineData& b, OdGePoint3d& point)
{
  return linesIntersection(a, b, point);
}

} // namespace HL

#endif
