/*
 * Keeps a position as two public doubles and separates positions from displacements: the
 * difference of two points is a vector, and a point plus or minus a vector is a point again. The
 * simple arithmetic is inline here, while the distance, tolerance and matrix operations are
 * defined in OdGeVector3d.cpp. The mutators return *this, so calls can be chained.
 */
#ifndef OD_GE_POINT_2D_H
#define OD_GE_POINT_2D_H

#include "OdGeVector2d.h"

class OdGeMatrix2d;
class OdGeLinearEnt2d;

// A position in the plane.
class OdGePoint2d
{
public:
  constexpr OdGePoint2d() : x(0.0), y(0.0) {}
  constexpr OdGePoint2d(double xx, double yy) : x(xx), y(yy) {}

  // The constexpr constructor allows constant initialisation, so this default center is ready
  // before dynamic initialisers run.
  static const OdGePoint2d kOrigin;

  OdGePoint2d& set(double xx, double yy) { x = xx; y = yy; return *this; }

  OdGePoint2d operator+(const OdGeVector2d& v) const { return OdGePoint2d(x + v.x, y + v.y); }
  OdGePoint2d operator-(const OdGeVector2d& v) const { return OdGePoint2d(x - v.x, y - v.y); }
  OdGeVector2d operator-(const OdGePoint2d& p) const { return OdGeVector2d(x - p.x, y - p.y); }
  OdGePoint2d& operator+=(const OdGeVector2d& v) { x += v.x; y += v.y; return *this; }
  OdGePoint2d& operator-=(const OdGeVector2d& v) { x -= v.x; y -= v.y; return *this; }
  OdGePoint2d operator*(double s) const { return OdGePoint2d(x * s, y * s); }
  OdGePoint2d operator/(double s) const { return OdGePoint2d(x / s, y / s); }
  OdGePoint2d& operator*=(double s) { x *= s; y *= s; return *this; }
  OdGePoint2d& operator/=(double s) { x /= s; y /= s; return *this; }
  friend OdGePoint2d operator*(double s, const OdGePoint2d& p) { return p * s; }
  friend OdGePoint2d operator*(const OdGeMatrix2d& m, const OdGePoint2d& p);

  // Equality is by distance within OdGeContext::gTol, so it is not transitive and does not fit
  // exact-key lookups.
  bool operator==(const OdGePoint2d& p) const { return isEqualTo(p); }
  bool operator!=(const OdGePoint2d& p) const { return !isEqualTo(p); }
  bool isEqualTo(const OdGePoint2d& p, const OdGeTol& tol = OdGeContext::gTol) const;

  // Index 0 selects x and every other index selects y; there is no range check.
  double operator[](unsigned int i) const { return i == 0 ? x : y; }
  double& operator[](unsigned int i) { return i == 0 ? x : y; }

  OdGeVector2d asVector() const { return OdGeVector2d(x, y); }
  double distanceTo(const OdGePoint2d& p) const;

  OdGePoint2d& transformBy(const OdGeMatrix2d& m);
  OdGePoint2d& rotateBy(double angle, const OdGePoint2d& center = kOrigin);
  OdGePoint2d& mirror(const OdGeLinearEnt2d& line);
  OdGePoint2d& scaleBy(double factor, const OdGePoint2d& center = kOrigin);
  OdGePoint2d& setToProduct(const OdGeMatrix2d& m, const OdGePoint2d& p);
  OdGePoint2d& setToSum(const OdGePoint2d& p, const OdGeVector2d& v) { x = p.x + v.x; y = p.y + v.y; return *this; }

  double x;
  double y;
};

#endif
