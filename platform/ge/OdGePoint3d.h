#ifndef OD_GE_POINT_3D_H
#define OD_GE_POINT_3D_H

#include "OdGeVector3d.h"

class OdGeMatrix3d;
class OdGePlanarEnt;
class OdGePlane;
class OdGePoint2d;

// A position in space.
class OdGePoint3d
{
public:
  constexpr OdGePoint3d() : x(0.0), y(0.0), z(0.0) {}
  constexpr OdGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // The point of the plane at 2D parameter p.
  OdGePoint3d(const OdGePlanarEnt& plane, const OdGePoint2d& p);

  static const OdGePoint3d kOrigin;

  OdGePoint3d& set(double xx, double yy, double zz) { x = xx; y = yy; z = zz; return *this; }
  OdGePoint3d& set(const OdGePlanarEnt& plane, const OdGePoint2d& p);

  OdGePoint3d operator+(const OdGeVector3d& v) const { return OdGePoint3d(x + v.x, y + v.y, z + v.z); }
  OdGePoint3d operator-(const OdGeVector3d& v) const { return OdGePoint3d(x - v.x, y - v.y, z - v.z); }
  OdGeVector3d operator-(const OdGePoint3d& p) const { return OdGeVector3d(x - p.x, y - p.y, z - p.z); }
  OdGePoint3d& operator+=(const OdGeVector3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
  OdGePoint3d& operator-=(const OdGeVector3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  OdGePoint3d operator*(double s) const { return OdGePoint3d(x * s, y * s, z * s); }
  OdGePoint3d operator/(double s) const { return OdGePoint3d(x / s, y / s, z / s); }
  OdGePoint3d& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
  OdGePoint3d& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
  // Sum of two points taken as position vectors (for weighted averages).
  OdGePoint3d operator+(const OdGePoint3d& p) const { return OdGePoint3d(x + p.x, y + p.y, z + p.z); }
  friend OdGePoint3d operator*(double s, const OdGePoint3d& p) { return p * s; }
  // The transformed point (full affine map; a projective last row divides by w).
  friend OdGePoint3d operator*(const OdGeMatrix3d& m, const OdGePoint3d& p);

  bool operator==(const OdGePoint3d& p) const { return isEqualTo(p); }
  bool operator!=(const OdGePoint3d& p) const { return !isEqualTo(p); }
  // Equal when the distance is no more than tol.equalPoint.
  bool isEqualTo(const OdGePoint3d& p, const OdGeTol& tol = OdGeContext::gTol) const;

  double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : z); }

  OdGeVector3d asVector() const { return OdGeVector3d(x, y, z); }
  double distanceTo(const OdGePoint3d& p) const;
  double distSqrd(const OdGePoint3d& p) const { return (*this - p).lengthSqrd(); }

  OdGePoint3d& setToProduct(const OdGeMatrix3d& m, const OdGePoint3d& p);
  OdGePoint3d& setToSum(const OdGePoint3d& p, const OdGeVector3d& v) { x = p.x + v.x; y = p.y + v.y; z = p.z + v.z; return *this; }

  OdGePoint3d& transformBy(const OdGeMatrix3d& m);
  OdGePoint3d& rotateBy(double angle, const OdGeVector3d& axis, const OdGePoint3d& center = kOrigin);
  OdGePoint3d& mirror(const OdGePlane& plane);
  OdGePoint3d& scaleBy(double factor, const OdGePoint3d& center = kOrigin);

  // Drops z.
  OdGePoint2d convert2d() const;
  // 2D parameter of the point's orthogonal projection on the plane.
  OdGePoint2d convert2d(const OdGePlanarEnt& plane) const;

  // The point moved along projectDirection onto the plane (unchanged when
  // the direction runs parallel to the plane).
  OdGePoint3d project(const OdGePlane& plane, const OdGeVector3d& projectDirection) const;
  OdGePoint3d orthoProject(const OdGePlane& plane) const;

  double x;
  double y;
  double z;
};

#endif
