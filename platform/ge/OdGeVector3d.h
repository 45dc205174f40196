#ifndef OD_GE_VECTOR_3D_H
#define OD_GE_VECTOR_3D_H

#include "OdGeGbl.h"

class OdGeMatrix3d;
class OdGePlanarEnt;
class OdGeVector2d;

// A direction and length in space.
class OdGeVector3d
{
public:
  constexpr OdGeVector3d() : x(0.0), y(0.0), z(0.0) {}
  constexpr OdGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // The vector of the plane's 2D coordinates (v.x along the plane's u axis,
  // v.y along its v axis).
  OdGeVector3d(const OdGePlanarEnt& plane, const OdGeVector2d& v);

  static const OdGeVector3d kIdentity;
  static const OdGeVector3d kXAxis;
  static const OdGeVector3d kYAxis;
  static const OdGeVector3d kZAxis;

  OdGeVector3d& set(double xx, double yy, double zz) { x = xx; y = yy; z = zz; return *this; }
  OdGeVector3d& set(const OdGePlanarEnt& plane, const OdGeVector2d& v);

  OdGeVector3d operator+(const OdGeVector3d& v) const { return OdGeVector3d(x + v.x, y + v.y, z + v.z); }
  OdGeVector3d operator-(const OdGeVector3d& v) const { return OdGeVector3d(x - v.x, y - v.y, z - v.z); }
  OdGeVector3d operator-() const { return OdGeVector3d(-x, -y, -z); }
  OdGeVector3d operator*(double s) const { return OdGeVector3d(x * s, y * s, z * s); }
  OdGeVector3d operator/(double s) const { return OdGeVector3d(x / s, y / s, z / s); }
  OdGeVector3d& operator+=(const OdGeVector3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
  OdGeVector3d& operator-=(const OdGeVector3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  OdGeVector3d& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
  OdGeVector3d& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
  friend OdGeVector3d operator*(double s, const OdGeVector3d& v) { return v * s; }
  // Applies the linear part of the matrix (translation does not move vectors).
  friend OdGeVector3d operator*(const OdGeMatrix3d& m, const OdGeVector3d& v);

  bool operator==(const OdGeVector3d& v) const { return isEqualTo(v); }
  bool operator!=(const OdGeVector3d& v) const { return !isEqualTo(v); }
  // Equal when the difference is no longer than tol.equalVector.
  bool isEqualTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const;

  double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : z); }

  OdGeVector3d& setToProduct(const OdGeMatrix3d& m, const OdGeVector3d& v);
  OdGeVector3d& setToProduct(const OdGeVector3d& v, double s) { x = v.x * s; y = v.y * s; z = v.z * s; return *this; }
  OdGeVector3d& setToSum(const OdGeVector3d& a, const OdGeVector3d& b) { x = a.x + b.x; y = a.y + b.y; z = a.z + b.z; return *this; }

  OdGeVector3d& transformBy(const OdGeMatrix3d& m);
  // Turns the vector by angle (radians, right-handed) about axis.
  OdGeVector3d& rotateBy(double angle, const OdGeVector3d& axis);
  // Reflects the vector in the plane whose normal is given.
  OdGeVector3d& mirror(const OdGeVector3d& normalToPlane);
  OdGeVector3d& negate() { x = -x; y = -y; z = -z; return *this; }

  // Drops z.
  OdGeVector2d convert2d() const;
  // Coordinates along the plane's u and v axes.
  OdGeVector2d convert2d(const OdGePlanarEnt& plane) const;

  // Unsigned angle between the vectors, in [0, pi].
  double angleTo(const OdGeVector3d& v) const;
  // Angle from this vector to v measured counter-clockwise about reference,
  // in [0, 2pi).
  double angleTo(const OdGeVector3d& v, const OdGeVector3d& reference) const;
  // Angle of the vector's projection onto the plane, measured from the
  // plane's u axis counter-clockwise about its normal, in [0, 2pi).
  double angleOnPlane(const OdGePlanarEnt& plane) const;

  // Unit vector of the same direction; a vector of zero length (within
  // tol.equalVector) is returned unchanged, never NaN.
  OdGeVector3d normal(const OdGeTol& tol = OdGeContext::gTol) const;
  OdGeVector3d& normalize(const OdGeTol& tol = OdGeContext::gTol);
  // As normalize, and reports k0This for a zero vector.
  OdGeVector3d& normalize(const OdGeTol& tol, OdGe::ErrorCondition& status);
  double length() const;
  double lengthSqrd() const { return x * x + y * y + z * z; }
  OdGeVector3d& setLength(double len);
  bool isUnitLength(const OdGeTol& tol = OdGeContext::gTol) const;
  bool isZeroLength(const OdGeTol& tol = OdGeContext::gTol) const;

  // A vector perpendicular to this one, by the arbitrary-axis rule of
  // drawings: when both x and y are below 1/64 of the length the result is
  // Y axis x this, otherwise Z axis x this. Not normalised.
  OdGeVector3d perpVector() const;

  double dotProduct(const OdGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  OdGeVector3d crossProduct(const OdGeVector3d& v) const
  {
    return OdGeVector3d(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }

  // Direction tests compare unit vectors against tol.equalVector; a zero
  // vector is parallel, codirectional or perpendicular to nothing.
  bool isParallelTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isCodirectionalTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isPerpendicularTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const;

  // Component of the vector in the plane, going along projectDirection.
  OdGeVector3d project(const OdGeVector3d& planeNormal, const OdGeVector3d& projectDirection) const;
  OdGeVector3d orthoProject(const OdGeVector3d& planeNormal) const;

  // Index of the component with the largest magnitude (0, 1 or 2).
  unsigned int largestElement() const;

  double x;
  double y;
  double z;
};

#endif
