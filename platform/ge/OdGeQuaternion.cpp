/*
 * Converts rotations between axis and angle, matrix and quaternion form, and composes and compares
 * them. The setters write w, x, y and z directly, and getMatrix() normalises a copy first, so a
 * quaternion that has drifted from unit length still gives a pure rotation.
 */
#include "OdGeQuaternion.h"
#include "OdGeMatrix3d.h"

#include <cmath>

OdGeQuaternion& OdGeQuaternion::set(const OdGeVector3d& axis, double angle)
{
  // The half angle belongs to the quaternion form: 90 degrees about Z gives w = z = 0.7071. A zero
  // axis stays zero and leaves only w.
  const OdGeVector3d k = axis.normal();
  const double s = std::sin(angle * 0.5);
  return set(std::cos(angle * 0.5), k.x * s, k.y * s, k.z * s);
}

OdGeQuaternion& OdGeQuaternion::set(const OdGeMatrix3d& m)
{
  // Shepperd's method: start from the largest of w, x, y, z for stability.
  const double m00 = m.entry[0][0], m11 = m.entry[1][1], m22 = m.entry[2][2];
  const double trace = m00 + m11 + m22;
  if (trace > 0.0)
  {
    // In each branch s is four times the component taken as largest, so the divisor stays well
    // above zero. The identity has trace 3, hence s = 4 and w = 1.
    const double s = std::sqrt(trace + 1.0) * 2.0;
    w = 0.25 * s;
    x = (m.entry[2][1] - m.entry[1][2]) / s;
    y = (m.entry[0][2] - m.entry[2][0]) / s;
    z = (m.entry[1][0] - m.entry[0][1]) / s;
  }
  else if (m00 > m11 && m00 > m22)
  {
    // A half turn about X has diagonal (1, -1, -1), so s = 4, x = 1 and w = 0.
    const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    w = (m.entry[2][1] - m.entry[1][2]) / s;
    x = 0.25 * s;
    y = (m.entry[0][1] + m.entry[1][0]) / s;
    z = (m.entry[0][2] + m.entry[2][0]) / s;
  }
  else if (m11 > m22)
  {
    const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    w = (m.entry[0][2] - m.entry[2][0]) / s;
    x = (m.entry[0][1] + m.entry[1][0]) / s;
    y = 0.25 * s;
    z = (m.entry[1][2] + m.entry[2][1]) / s;
  }
  else
  {
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    w = (m.entry[1][0] - m.entry[0][1]) / s;
    x = (m.entry[0][2] + m.entry[2][0]) / s;
    y = (m.entry[1][2] + m.entry[2][1]) / s;
    z = 0.25 * s;
  }
  return *this;
}

OdGeMatrix3d OdGeQuaternion::getMatrix() const
{
  OdGeMatrix3d m;
  getMatrix(m);
  return m;
}

void OdGeQuaternion::getMatrix(OdGeMatrix3d& m) const
{
  OdGeQuaternion q(*this);
  q.normalize();
  // Sets the entries outside the 3 x 3 block, which the lines below do not write.
  m.setToIdentity();
  m.entry[0][0] = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
  m.entry[0][1] = 2.0 * (q.x * q.y - q.z * q.w);
  m.entry[0][2] = 2.0 * (q.x * q.z + q.y * q.w);
  m.entry[1][0] = 2.0 * (q.x * q.y + q.z * q.w);
  m.entry[1][1] = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
  m.entry[1][2] = 2.0 * (q.y * q.z - q.x * q.w);
  m.entry[2][0] = 2.0 * (q.x * q.z - q.y * q.w);
  m.entry[2][1] = 2.0 * (q.y * q.z + q.x * q.w);
  m.entry[2][2] = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);
}

double OdGeQuaternion::length() const
{
  return std::sqrt(w * w + x * x + y * y + z * z);
}

OdGeQuaternion& OdGeQuaternion::normalize()
{
  const double len = length();
  // A zero quaternion stays zero, and getMatrix() then yields the identity.
  if (len > 0.0)
  {
    w /= len; x /= len; y /= len; z /= len;
  }
  return *this;
}

OdGeQuaternion OdGeQuaternion::operator*(const OdGeQuaternion& q) const
{
  // The product depends on operand order and is not renormalised.
  return OdGeQuaternion(w * q.w - x * q.x - y * q.y - z * q.z,
                        w * q.x + x * q.w + y * q.z - z * q.y,
                        w * q.y - x * q.z + y * q.w + z * q.x,
                        w * q.z + x * q.y - y * q.x + z * q.w);
}

bool OdGeQuaternion::isEqualTo(const OdGeQuaternion& q, const OdGeTol& tol) const
{
  const double t = tol.equalVector();
  // Compares component by component, so q and -q differ although they describe the same rotation.
  return std::fabs(w - q.w) <= t && std::fabs(x - q.x) <= t && std::fabs(y - q.y) <= t && std::fabs(z - q.z) <= t;
}
