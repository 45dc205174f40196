#ifndef KVN_TERRAIN_TOLERANCE_H
#define KVN_TERRAIN_TOLERANCE_H

// Tolerant comparisons shared by the site entities: within tol means neither
// greater than tol nor less than -tol.
#include "OdGePoint2d.h"

inline bool IsPositive(double value, double tol = 1e-10)
{
  return value > tol;
}

inline bool IsNegative(double value, double tol = 1e-10)
{
  return value < -tol;
}

inline bool IsZero(double value, double tol = 1e-10)
{
  return !IsPositive(value, tol) && !IsNegative(value, tol);
}

inline bool IsEqual(double a, double b, double tol = 1e-10)
{
  return IsZero(a - b, tol);
}

// a is b within tol or greater.
inline bool IsGreaterOrEqual(double a, double b, double tol = 1e-10)
{
  return a >= b - tol;
}

inline bool IsEqual(const OdGePoint2d& a, const OdGePoint2d& b, double tol = 1e-10)
{
  return IsEqual(a.x, b.x, tol) && IsEqual(a.y, b.y, tol);
}

#endif
