#ifndef KVN_PLANE_UTILITIES_H
#define KVN_PLANE_UTILITIES_H
// Conversions between a plane's parameters and world space, and the
// normalising of 2D composite curves (pieces trimmed to a range and chained
// end to start). Stateless.
#include "OdGeCompositeCurve2d.h"
#include "OdGeMatrix3d.h"
#include "OdGePlane.h"

OdGePoint3d planePoint(const OdGePlane& plane, const OdGePoint2d& param);
OdGeVector3d planeVector(const OdGePlane& plane, const OdGeVector2d& vector);
// Origin at (0, 0), axes to (1, 0) and (0, 1).
void planeFrame(const OdGePlane& plane, OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis);
// The parameters of the point projected onto the plane; throws
// std::runtime_error("plane.project error") when it cannot be projected.
OdGePoint2d planeParamsOfPoint(const OdGePlane& plane, const OdGePoint3d& point);
void planeToWorldMatrix(const OdGePlane& plane, OdGeMatrix3d& matrix);
void worldToPlaneMatrix(const OdGePlane& plane, OdGeMatrix3d& matrix);

// The pieces of the composite that overlap [a, b] (its own interval when
// both are 0), trimmed to it and chained so that each starts where the one
// before ends. The pieces are copies: the composite is not changed.
OdGeCurve2dPtrArray curvesInRange(const OdGeCompositeCurve2d& curve, double a = 0.0, double b = 0.0);
// Runs the curve the other way round, its interval ending at the old start.
void reverseCurve2d(OdGeCurve2d& curve);
// Moves the interval's ends to the parameters of the new start and end points.
void moveIntervalToPoints(OdGeCurve2d& curve, const OdGePoint2d& start, const OdGePoint2d& end, bool adjustStart,
                          bool adjustEnd);
OdGeCurve2dPtrArray& reverseCurveList(OdGeCurve2dPtrArray& curves);

#endif
