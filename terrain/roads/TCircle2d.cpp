/*
 * Finds the circle through three plan points by crossing the perpendicular bisectors of a-b and
 * b-c, and from that circle the chord and arc length for splitting a curve. The centre and radius
 * are stored only once both bisectors and their crossing are found, and D, E and F are then
 * derived from them.
 */
#include "TCircle2d.h"

#include "TLine2d.h"
#include "kvnPlaneGeometryHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

const double kHalfPi = 1.57079632679489661923;

bool samePlanPoint(const OdGePoint3d& p, const OdGePoint3d& q)
{
  return std::fabs(q.x - p.x) < 1e-8 && std::fabs(q.y - p.y) < 1e-8;
}

// The angle is that of a chord with midpoint m. A quarter turn more gives the bisector's
// direction, and the second point lies 1000 units along it.
OdGePoint3d bisectorEnd(const OdGePoint3d& m, double angle)
{
  return OdGePoint3d(m.x + 1000.0 * std::cos(angle + kHalfPi), m.y + 1000.0 * std::sin(angle + kHalfPi), 0.0);
}

} // namespace

double distance2dSquared(const OdGePoint3d& a, const OdGePoint3d& b)
{
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  return dx * dx + dy * dy;
}

bool TCircle2d::updateEquation()
{
  D = -2.0 * centreX;
  E = -2.0 * centreY;
  F = centreX * centreX + centreY * centreY - m_radius * m_radius;
  return true;
}

bool TCircle2d::setThroughThreePoints(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c)
{
  if (samePlanPoint(a, b) || samePlanPoint(b, c))
    return false;
  const double a1 = std::atan2(b.y - a.y, b.x - a.x);
  const double a2 = std::atan2(c.y - b.y, c.x - b.x);
  const OdGePoint3d m1((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 0.0);
  const OdGePoint3d m2((b.x + c.x) / 2.0, (b.y + c.y) / 2.0, 0.0);
  TLine2d l1, l2;
  if (!l1.setThroughPoints(m1, bisectorEnd(m1, a1)) || !l2.setThroughPoints(m2, bisectorEnd(m2, a2)))
    return false;
  OdGePoint3d centre;
  if (l1.intersect(l2, centre) != 0)
    return false;
  centreX = centre.x;
  centreY = centre.y;
  m_radius = distance2d(a, centre);
  return updateEquation();
}

double arcChordForTolerance(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, double h,
  double& length)
{
  TCircle2d circle;
  const double span = distance2d(a, c);
  if (!circle.setThroughThreePoints(a, b, c) || !(circle.radius() > 0.0) || !std::isfinite(circle.radius()))
  {
    length = span;
    return span > 0.0 ? span : 2.0 * h;
  }
  const double r = circle.radius();
  // Rounding can put the half span a hair beyond the radius.
  const double theta = std::asin(std::min(1.0, span / (2.0 * r)));
  length = 2.0 * r * theta;
  // With r = 5 and h = 0.5 this is 2 * sqrt(5 - 0.25), about 4.36.
  return 2.0 * std::sqrt(2.0 * r * h - h * h);
}
