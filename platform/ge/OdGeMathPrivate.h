#ifndef OD_GE_MATH_PRIVATE_H
#define OD_GE_MATH_PRIVATE_H

// Constants and small helpers shared by the geometry sources (not installed API).
#include <cmath>

namespace OdGeMath
{
  constexpr double kPi = 3.14159265358979323846;
  constexpr double k2Pi = 6.28318530717958647692;
  constexpr double kHalfPi = 1.57079632679489661923;

  inline double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

  // Angle brought into [0, 2pi).
  inline double normalizeAngle(double a)
  {
    a = std::fmod(a, k2Pi);
    if (a < 0.0)
      a += k2Pi;
    if (a >= k2Pi)
      a = 0.0;
    return a;
  }
}

#endif
