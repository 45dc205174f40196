#ifndef OD_GE_VECTOR_2D_H
#define OD_GE_VECTOR_2D_H

#include "OdGeGbl.h"

class OdGeMatrix2d;

// A direction and length in the plane.
class OdGeVector2d
{
public:
  constexpr OdGeVector2d() : x(0.0), y(0.0) {}
  constexpr OdGeVector2d(double xx, double yy) : x(xx), y(yy) {}

  static const OdGeVector2d kIdentity;
  static const OdGeVector2d kXAxis;
  static const OdGeVector2d kYAxis;

  OdGeVector2d& set(double xx, double yy) { x = xx; y = yy; return *this; }

  OdGeVector2d operator+(const OdGeVector2d& v) const { return OdGeVector2d(x + v.x, y + v.y); }
  OdGeVector2d operator-(const OdGeVector2d& v) const { return OdGeVector2d(x - v.x, y - v.y); }
  OdGeVector2d operator-() const { return OdGeVector2d(-x, -y); }
  OdGeVector2d operator*(double s) const { return OdGeVector2d(x * s, y * s); }
  OdGeVector2d operator/(double s) const { return OdGeVector2d(x / s, y / s); }
  OdGeVector2d& operator+=(const OdGeVector2d& v) { x += v.x; y += v.y; return *this; }
  OdGeVector2d& operator-=(const OdGeVector2d& v) { x -= v.x; y -= v.y; return *this; }
  OdGeVector2d& operator*=(double s) { x *= s; y *= s; return *this; }
  OdGeVector2d& operator/=(double s) { x /= s; y /= s; return *this; }
  friend OdGeVector2d operator*(double s, const OdGeVector2d& v) { return v * s; }
  // Applies the linear part of the matrix (translation does not move vectors).
  friend OdGeVector2d operator*(const OdGeMatrix2d& m, const OdGeVector2d& v);

  bool operator==(const OdGeVector2d& v) const { return isEqualTo(v); }
  bool operator!=(const OdGeVector2d& v) const { return !isEqualTo(v); }
  bool isEqualTo(const OdGeVector2d& v, const OdGeTol& tol = OdGeContext::gTol) const;

  double operator[](unsigned int i) const { return i == 0 ? x : y; }
  double& operator[](unsigned int i) { return i == 0 ? x : y; }

  OdGeVector2d& transformBy(const OdGeMatrix2d& m);
  OdGeVector2d& rotateBy(double angle);
  OdGeVector2d& mirror(const OdGeVector2d& line);
  OdGeVector2d& negate() { x = -x; y = -y; return *this; }
  OdGeVector2d& setToProduct(const OdGeVector2d& v, double s) { x = v.x * s; y = v.y * s; return *this; }
  OdGeVector2d& setToSum(const OdGeVector2d& a, const OdGeVector2d& b) { x = a.x + b.x; y = a.y + b.y; return *this; }

  // Angle of the vector from the X axis, counter-clockwise, in [0, 2pi).
  double angle() const;
  // Unsigned angle between the two vectors, in [0, pi].
  double angleTo(const OdGeVector2d& v) const;
  // Counter-clockwise angle from this vector to v, in [0, 2pi).
  double angleToCCW(const OdGeVector2d& v) const;

  double length() const;
  double lengthSqrd() const { return x * x + y * y; }
  OdGeVector2d& setLength(double len);
  // Unit vector of the same direction; a vector of zero length (within
  // tol.equalVector) is returned unchanged.
  OdGeVector2d normal(const OdGeTol& tol = OdGeContext::gTol) const;
  OdGeVector2d& normalize(const OdGeTol& tol = OdGeContext::gTol);
  bool isUnitLength(const OdGeTol& tol = OdGeContext::gTol) const;
  bool isZeroLength(const OdGeTol& tol = OdGeContext::gTol) const;

  double dotProduct(const OdGeVector2d& v) const { return x * v.x + y * v.y; }
  // The z component of the 3D cross product.
  double crossProduct(const OdGeVector2d& v) const { return x * v.y - y * v.x; }
  // This vector turned by +90 degrees.
  OdGeVector2d perpVector() const { return OdGeVector2d(-y, x); }

  bool isParallelTo(const OdGeVector2d& v, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isCodirectionalTo(const OdGeVector2d& v, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isPerpendicularTo(const OdGeVector2d& v, const OdGeTol& tol = OdGeContext::gTol) const;

  double x;
  double y;
};

#endif
