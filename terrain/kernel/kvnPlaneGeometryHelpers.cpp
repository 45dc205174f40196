#include "kvnPlaneGeometryHelpers.h"

#include "kvnTerrainTolerance.h"

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
const double kTwoPi = 2.0 * kPi;
// Beyond this many turns the angle is reduced in one step.
const double kLoopLimit = 64.0 * kPi;

} // namespace

double normalizeAnglePi(double a)
{
  if (std::isnan(a))
    return a;
  if (std::isinf(a))
    return std::nan("");
  if (std::fabs(a) > kLoopLimit)
  {
    a = std::fmod(a, kTwoPi);
    // fmod keeps the sign; the loops below then take at most one turn.
  }
  while (a > kPi)
    a -= kTwoPi;
  while (a < -kPi)
    a += kTwoPi;
  return a;
}

double angleBetweenPoints2d(const OdGePoint3d& p, const OdGePoint3d& q)
{
  if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(q.x) || std::isnan(q.y))
    return std::nan("");
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  if (dx == 0.0 && dy == 0.0)
    return 0.0;
  return std::atan2(dy, dx);
}

double distance2d(const OdGePoint3d& p, const OdGePoint3d& q)
{
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  return std::sqrt(dx * dx + dy * dy);
}

bool pointsEqual2d(const OdGePoint2d& p, const OdGePoint2d& q)
{
  return IsEqual(p, q, 1e-10);
}
