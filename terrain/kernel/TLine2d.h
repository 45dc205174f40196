/*
 * Keeps a plan line as a normal and an offset, and a plane in the same manner with a validity
 * flag. The lines from two points or from an angle have a unit normal, and the setters that start
 * from another line pass its scale on. Distances, projection and the parallel test all rest on
 * that unit length, so code that writes a, b and c directly must keep it.
 */
#ifndef T_LINE2D_H
#define T_LINE2D_H

// Plan lines in implicit form (a*x + b*y + c = 0) and planes through three
// points with a height lookup. Only x and y of the points are read unless a
// height is named.
#include "OdGePoint3d.h"

#include <cmath>

class TLine2d
{
public:
  double a = 0.0, b = 0.0, c = 0.0;

  TLine2d() = default;
  void assign(const TLine2d& other) { a = other.a; b = other.b; c = other.c; }
  // All zero is the undefined state, left by the default constructor and by a failed
  // setThroughPoints.
  bool isDefined() const { return a != 0.0 || b != 0.0 || c != 0.0; }
  bool isSameLine(const TLine2d& other) const;

  bool setThroughPoints(const OdGePoint3d& p, const OdGePoint3d& q);
  bool setPerpendicularThrough(const OdGePoint3d& p, const OdGePoint3d& q, const OdGePoint3d& r);
  // As setPerpendicularThrough, but leaves this line unchanged when p and q coincide.
  bool setPerpendicularThroughKeep(const OdGePoint3d& p, const OdGePoint3d& q, const OdGePoint3d& r);
  bool setPerpendicularAtFirst(const OdGePoint3d& p, const OdGePoint3d& q);
  bool setPerpendicularBisector(const OdGePoint3d& p, const OdGePoint3d& q);
  bool setPerpendicularTo(const TLine2d& line, const OdGePoint3d& r);
  bool setPerpendicularAtOffset(const TLine2d& line, const OdGePoint3d& r, double d, OdGePoint3d* out = nullptr);
  bool setParallelTo(const TLine2d& line, const OdGePoint3d& r);
  bool setParallelThrough(const OdGePoint3d& p, const OdGePoint3d& q, const OdGePoint3d& r);
  bool setParallelAtDistance(const OdGePoint3d& p, const OdGePoint3d& q, double d);
  bool setParallelToLineAtDistance(const TLine2d& line, double d);
  bool setThroughPointAtAngle(const OdGePoint3d& r, double sine, double cosine);
  bool setThroughPointWithSlope(const OdGePoint3d& r, double m, bool positive);
  bool setThroughPointWithInverseSlope(const OdGePoint3d& r, double m, bool positive);
  bool setAngleBisector(const OdGePoint3d& r, const OdGePoint3d& p, const OdGePoint3d& q);
  bool setCornerBisector(const OdGePoint3d& r, const OdGePoint3d& p, const OdGePoint3d& q);

  bool offsetPoint(const OdGePoint3d& r, double d, OdGePoint3d& out) const;
  int side(const OdGePoint3d& r) const;
  int sideAndDistance(const OdGePoint3d& r, double& distance) const;
  double evaluate(const OdGePoint3d& r, int flags) const;
  // Mode 1 finds x from point.y, mode 2 finds y from point.x, and other modes project the point
  // onto the line.
  bool solvePoint(OdGePoint3d& point, int mode) const;
  OdGePoint3d projectPoint(const OdGePoint3d& r) const;
  // 0 with the crossing point, 1 parallel, 2 the same line (out is then (0, 0)).
  int intersect(const TLine2d& other, OdGePoint3d& out) const;
};

// The members the mesh builder calls per triangle, inline.
inline bool TLine2d::setThroughPoints(const OdGePoint3d& p, const OdGePoint3d& q)
{
  const double dx = q.x - p.x, dy = q.y - p.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  // Written as a negated comparison so that a NaN length is refused as well.
  if (!(len > 1e-10)) {
    a = b = c = 0.0;
    return false;
  }
  // The normal points to the left of p to q: (0, 0) to (0, 2) gives (-1, 0, 0), and the point (1,
  // 0), on the right, evaluates to -1.
  a = (p.y - q.y) / len;
  b = (q.x - p.x) / len;
  c = -(a * p.x + b * p.y);
  return true;
}

inline double TLine2d::evaluate(const OdGePoint3d& r, int flags) const
{
  double v = a * r.x + b * r.y + c;
  // The low six bits choose the measure: 1 is the offset along x, 2 the offset along y, others the
  // plain value. Adding 0x40 drops the sign, so 0x41 is the absolute x offset.
  const int mode = flags & 0x3f;
  if (mode == 1)
    v = a == 0.0 ? 0.0 : v / a;
  else if (mode == 2)
    v = b == 0.0 ? 0.0 : v / b;
  if (flags & 0x40)
    v = std::fabs(v);
  return v;
}

inline OdGePoint3d TLine2d::projectPoint(const OdGePoint3d& r) const
{
  // This is r less its signed distance times the normal, with 1 - a * a replaced by b * b; it
  // holds only for a unit normal.
  return OdGePoint3d(b * b * r.x - a * b * r.y - a * c, a * a * r.y - a * b * r.x - b * c, r.z);
}

inline int TLine2d::intersect(const TLine2d& o, OdGePoint3d& out) const
{
  const double det = a * o.b - o.a * b;
  const double nx = o.c * b - c * o.b;
  const double ny = c * o.a - o.c * a;
  // For unit normals det is the sine of the angle between the lines, so the limit is an angle. The
  // lines x = 2 and y = 3 give det 1 and the point (2, 3).
  if (std::fabs(det) > 1e-5) {
    out.x = nx / det;
    out.y = ny / det;
    return 0;
  }
  out.x = out.y = 0.0;
  return (nx != 0.0 || ny != 0.0) ? 1 : 2;
}

double pointLineDistance(const OdGePoint3d& r, const OdGePoint3d& p, const OdGePoint3d& q);
double distance3d(const OdGePoint3d& p, const OdGePoint3d& q);
double wrapAngle2Pi(double x);
double wrapAnglePi(double x);

class TPlane
{
public:
  double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
  // Set by a successful setThroughPoints; until then zAt answers false with height 0.
  bool valid = false;

  TPlane() = default;
  void assign(const TPlane& other) { *this = other; }
  // The caller owns the copy and must delete it.
  TPlane* clone() const { return new TPlane(*this); }
  bool setThroughPoints(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3);
  bool zAt(double x, double y, double& z) const;
};

#endif
