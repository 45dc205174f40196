#ifndef KVN_PLANE_GEOMETRY_HELPERS_H
#define KVN_PLANE_GEOMETRY_HELPERS_H

// Angles, plan distances and tolerant comparisons in the XY plane; z is
// never read.
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"

// Into [-pi, pi]: a NaN comes back unchanged, an infinite angle gives NaN.
double normalizeAnglePi(double a);
// Direction from p to q in (-pi, pi]; 0 when they coincide, NaN when a
// coordinate is NaN.
double angleBetweenPoints2d(const OdGePoint3d& p, const OdGePoint3d& q);
inline bool isGreaterWithTol(double a, double b, double tol) { return a > b + tol; }
inline bool isLessWithTol(double a, double b, double tol) { return a < b - tol; }
double distance2d(const OdGePoint3d& p, const OdGePoint3d& q);
// Both coordinates within 1e-10.
bool pointsEqual2d(const OdGePoint2d& p, const OdGePoint2d& q);

#endif
