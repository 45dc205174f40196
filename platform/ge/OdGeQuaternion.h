#ifndef OD_GE_QUATERNION_H
#define OD_GE_QUATERNION_H

#include "OdGeGbl.h"

class OdGeMatrix3d;
class OdGeVector3d;

// Rotation quaternion w + xi + yj + zk.
class OdGeQuaternion
{
public:
  OdGeQuaternion() : w(1.0), x(0.0), y(0.0), z(0.0) {}
  OdGeQuaternion(double ww, double xx, double yy, double zz) : w(ww), x(xx), y(yy), z(zz) {}

  OdGeQuaternion& set(double ww, double xx, double yy, double zz) { w = ww; x = xx; y = yy; z = zz; return *this; }
  // Rotation by angle (radians, right-handed) about axis.
  OdGeQuaternion& set(const OdGeVector3d& axis, double angle);
  // The rotation part of an orthonormal matrix.
  OdGeQuaternion& set(const OdGeMatrix3d& m);
  // The rotation matrix (of the normalised quaternion).
  OdGeMatrix3d getMatrix() const;
  void getMatrix(OdGeMatrix3d& m) const;

  double length() const;
  OdGeQuaternion& normalize();
  OdGeQuaternion conjugate() const { return OdGeQuaternion(w, -x, -y, -z); }
  // Composition: (*this * q) rotates by q first, then by this.
  OdGeQuaternion operator*(const OdGeQuaternion& q) const;
  bool isEqualTo(const OdGeQuaternion& q, const OdGeTol& tol = OdGeContext::gTol) const;
  bool operator==(const OdGeQuaternion& q) const { return isEqualTo(q); }
  bool operator!=(const OdGeQuaternion& q) const { return !isEqualTo(q); }

  double w;
  double x;
  double y;
  double z;
};

#endif
