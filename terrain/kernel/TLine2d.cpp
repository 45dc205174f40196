/*
 * Sets directed plan lines from points, angles or other lines, answers on which side and how far
 * away a point lies, and fits planes for height lookups. Each setter settles a normal (a, b) and
 * then takes c so that the line passes through a given point. A line runs in the direction (b, -a)
 * and gives positive values on its left; some setters keep the direction of their source, others
 * turn or reverse it. Values are plan distances only while (a, b) has unit length.
 */
#include "TLine2d.h"

#include <cmath>

namespace {
const double kTwoPi = 6.283185307179586;
const double kPi = 3.141592653589793;
}

bool TLine2d::isSameLine(const TLine2d& o) const
{
  // The cross product of the coefficient triples vanishes when one is a multiple of the other, so
  // a line also matches its reverse: (0, 1, -2) and (0, -1, 2).
  const double cx = b * o.c - c * o.b;
  const double cy = c * o.a - a * o.c;
  const double cz = a * o.b - b * o.a;
  return std::fabs(cx) < 1e-4 && std::fabs(cy) < 1e-4 && std::fabs(cz) < 1e-4;
}

bool TLine2d::setPerpendicularThrough(const OdGePoint3d& p, const OdGePoint3d& q, const OdGePoint3d& r)
{
  if (!setThroughPoints(p, q))
    return false;
  // A quarter turn to the left. With p (0, 0), q (2, 0) and r (5, 0), the normal (0, 1) becomes
  // (-1, 0) and c is 5: the line x = 5.
  const double na = -b, nb = a;
  a = na;
  b = nb;
  c = -(a * r.x + b * r.y);
  return true;
}

bool TLine2d::setPerpendicularThroughKeep(const OdGePoint3d& p, const OdGePoint3d& q, const OdGePoint3d& r)
{
  TLine2d t;
  if (!t.setPerpendicularThrough(p, q, r))
    return false;
  assign(t);
  return true;
}

bool TLine2d::setPerpendicularAtFirst(const OdGePoint3d& p, const OdGePoint3d& q)
{
  return setPerpendicularThrough(p, q, p);
}

bool TLine2d::setPerpendicularBisector(const OdGePoint3d& p, const OdGePoint3d& q)
{
  return setPerpendicularThrough(p, q, OdGePoint3d((p.x + q.x) / 2, (p.y + q.y) / 2, 0.0));
}

bool TLine2d::setPerpendicularTo(const TLine2d& line, const OdGePoint3d& r)
{
  // Both are read before a and b are written, so line may be this object itself.
  const double na = -line.b, nb = line.a;
  a = na;
  b = nb;
  c = -(a * r.x + b * r.y);
  return true;
}

bool TLine2d::setPerpendicularAtOffset(const TLine2d& line, const OdGePoint3d& r, double d, OdGePoint3d* out)
{
  OdGePoint3d s;
  line.offsetPoint(r, d, s);
  if (out)
    *out = s;
  return setPerpendicularTo(line, s);
}

bool TLine2d::setParallelTo(const TLine2d& line, const OdGePoint3d& r)
{
  // Two quarter turns make a half turn: the result runs against line, while setParallelThrough
  // keeps the direction.
  TLine2d perp;
  perp.setPerpendicularTo(line, r);
  return setPerpendicularTo(perp, r);
}

bool TLine2d::setParallelThrough(const OdGePoint3d& p, const OdGePoint3d& q, const OdGePoint3d& r)
{
  TLine2d t;
  if (!t.setThroughPoints(p, q))
    return false;
  a = t.a;
  b = t.b;
  c = -(a * r.x + b * r.y);
  return true;
}

bool TLine2d::setParallelAtDistance(const OdGePoint3d& p, const OdGePoint3d& q, double d)
{
  TLine2d t;
  if (!t.setThroughPoints(p, q))
    return false;
  // A positive d shifts to the left of p to q, and the result runs backwards: p (0, 0), q (1, 0),
  // d 2 give (0, -1, 2), the line y = 2.
  const double sx = p.x + d * t.a, sy = p.y + d * t.b;
  a = -t.a;
  b = -t.b;
  c = t.a * sx + t.b * sy;
  return true;
}

bool TLine2d::setParallelToLineAtDistance(const TLine2d& line, double d)
{
  OdGePoint3d s0(0.0, 0.0, 0.0);
  // Finds some point of line to shift: its crossing with y = 0 or, when a is 0, with x = 0. With
  // both a and b 0 there is none.
  if (!line.solvePoint(s0, 1)) {
    s0.set(0.0, 0.0, 0.0);
    if (!line.solvePoint(s0, 2))
      return false;
  }
  const double sx = s0.x + d * line.a, sy = s0.y + d * line.b;
  a = line.a;
  b = line.b;
  c = -(line.a * sx + line.b * sy);
  return true;
}

bool TLine2d::setThroughPointAtAngle(const OdGePoint3d& r, double sine, double cosine)
{
  a = -sine;
  b = cosine;
  c = -(a * r.x + b * r.y);
  return true;
}

bool TLine2d::setThroughPointWithSlope(const OdGePoint3d& r, double m, bool positive)
{
  const double angle = std::atan2(m, positive ? 1.0 : -1.0);
  return setThroughPointAtAngle(r, std::sin(angle), std::cos(angle));
}

bool TLine2d::setThroughPointWithInverseSlope(const OdGePoint3d& r, double m, bool positive)
{
  const double angle = std::atan2(positive ? 1.0 : -1.0, m);
  return setThroughPointAtAngle(r, std::sin(angle), std::cos(angle));
}

bool TLine2d::setAngleBisector(const OdGePoint3d& r, const OdGePoint3d& p, const OdGePoint3d& q)
{
  // The angles are averaged unwrapped: 170 and -170 degrees give 0, not 180, which is the same
  // line run the other way.
  const double angle = (std::atan2(p.y - r.y, p.x - r.x) + std::atan2(q.y - r.y, q.x - r.x)) / 2;
  return setThroughPointAtAngle(r, std::sin(angle), std::cos(angle));
}

bool TLine2d::setCornerBisector(const OdGePoint3d& r, const OdGePoint3d& p, const OdGePoint3d& q)
{
  const double u = std::atan2(r.y - p.y, r.x - p.x);
  const double w = std::atan2(q.y - r.y, q.x - r.x);
  // Points to the left of the path p, r, q. Coming in at 0 degrees and leaving at 90 gives 90 +
  // (180 - 90) / 2 = 135.
  const double angle = w + (kPi - wrapAnglePi(w - u)) / 2;
  return setThroughPointAtAngle(r, std::sin(angle), std::cos(angle));
}

bool TLine2d::offsetPoint(const OdGePoint3d& r, double d, OdGePoint3d& out) const
{
  out.x = r.x + b * d;
  out.y = r.y - a * d;
  out.z = r.z;
  return true;
}

int TLine2d::side(const OdGePoint3d& r) const
{
  const double v = a * r.x + b * r.y + c;
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

int TLine2d::sideAndDistance(const OdGePoint3d& r, double& distance) const
{
  const double v = a * r.x + b * r.y + c;
  distance = std::fabs(v);
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

bool TLine2d::solvePoint(OdGePoint3d& point, int mode) const
{
  if (mode == 1) {
    if (a == 0.0)
      return false;
    point.x = -(b * point.y + c) / a;
    return true;
  }
  if (mode == 2) {
    if (b == 0.0)
      return false;
    point.y = -(a * point.x + c) / b;
    return true;
  }
  point = projectPoint(point);
  return true;
}

double pointLineDistance(const OdGePoint3d& r, const OdGePoint3d& p, const OdGePoint3d& q)
{
  TLine2d line;
  if (!line.setThroughPoints(p, q))
    return 0.0;
  // Flag 3 selects no division and no absolute value, so the distance is signed: positive on the
  // left of p to q.
  return line.evaluate(r, 3);
}

double distance3d(const OdGePoint3d& p, const OdGePoint3d& q)
{
  const double dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double wrapAngle2Pi(double x)
{
  // The floor brings negative angles up too: -pi/2 has floor(-0.25) = -1 and becomes 3pi/2.
  return x - std::floor(x / kTwoPi) * kTwoPi;
}

double wrapAnglePi(double x)
{
  double w = wrapAngle2Pi(x);
  if (w > kPi)
    w -= kTwoPi;
  return w;
}

bool TPlane::setThroughPoints(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3)
{
  const double nx = (p2.y - p1.y) * (p3.z - p1.z) - (p3.y - p1.y) * (p2.z - p1.z);
  const double ny = (p3.x - p1.x) * (p2.z - p1.z) - (p2.x - p1.x) * (p3.z - p1.z);
  const double nz = (p2.x - p1.x) * (p3.y - p1.y) - (p3.x - p1.x) * (p2.y - p1.y);
  const double m = std::fmax(std::fabs(nx), std::fmax(std::fabs(ny), std::fabs(nz)));
  // Points in one line or too close together are refused before anything is written, so an earlier
  // plane stays in force.
  if (!(m >= 1e-5))
    return false;
  a = nx / m;
  b = ny / m;
  c = nz / m;
  d = -(a * p1.x + b * p1.y + c * p1.z);
  valid = true;
  return true;
}

bool TPlane::zAt(double x, double y, double& z) const
{
  // The largest of a, b and c is 1 in size, so a tiny c means a nearly vertical plane, which has
  // no single height at (x, y).
  if (!valid || std::fabs(c) < 1e-5) {
    z = 0.0;
    return false;
  }
  z = -(a * x + b * y + d) / c;
  return true;
}
