/*
 * Defines the constants and the out-of-line operations of the 2D and 3D vector and point classes.
 * Vectors carry the basic work (length, normalising, rotation), and points reuse it by subtracting
 * a center or another point, working on the resulting vector and adding it back. Matrix products
 * move points by the translation column but leave it out for vectors. Vector tests compare against
 * equalVector and point tests against equalPoint. Degenerate input such as a zero axis mostly
 * leaves the value unchanged instead of raising an error.
 */
#include "OdGeVector3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector2d.h"
#include "OdGePoint2d.h"
#include "OdGeMatrix3d.h"
#include "OdGeMatrix2d.h"
#include "OdGePlane.h"
#include "OdGeLine2d.h"
#include "OdGeMathPrivate.h"

#include <cmath>

// The zero vector is the identity of addition; it has no direction.
const OdGeVector3d OdGeVector3d::kIdentity(0.0, 0.0, 0.0);
const OdGeVector3d OdGeVector3d::kXAxis(1.0, 0.0, 0.0);
const OdGeVector3d OdGeVector3d::kYAxis(0.0, 1.0, 0.0);
const OdGeVector3d OdGeVector3d::kZAxis(0.0, 0.0, 1.0);
const OdGePoint3d OdGePoint3d::kOrigin(0.0, 0.0, 0.0);
const OdGeVector2d OdGeVector2d::kIdentity(0.0, 0.0);
const OdGeVector2d OdGeVector2d::kXAxis(1.0, 0.0);
const OdGeVector2d OdGeVector2d::kYAxis(0.0, 1.0);
const OdGePoint2d OdGePoint2d::kOrigin(0.0, 0.0);

// ---------------------------------------------------------------- OdGeVector3d

OdGeVector3d::OdGeVector3d(const OdGePlanarEnt& plane, const OdGeVector2d& v)
{
  set(plane, v);
}

OdGeVector3d& OdGeVector3d::set(const OdGePlanarEnt& plane, const OdGeVector2d& v)
{
  OdGePoint3d origin;
  OdGeVector3d u, w;
  // The axes are used at the length the plane supplies, so v is in plane parameters, not
  // necessarily in drawing distance. The origin is fetched but ignored, because a vector has no
  // position.
  plane.getCoordSystem(origin, u, w);
  *this = u * v.x + w * v.y;
  return *this;
}

OdGeVector3d operator*(const OdGeMatrix3d& m, const OdGeVector3d& v)
{
  // Column 3, the translation, is left out, and so is the last row: no division by w takes place
  // here.
  return OdGeVector3d(m.entry[0][0] * v.x + m.entry[0][1] * v.y + m.entry[0][2] * v.z,
                      m.entry[1][0] * v.x + m.entry[1][1] * v.y + m.entry[1][2] * v.z,
                      m.entry[2][0] * v.x + m.entry[2][1] * v.y + m.entry[2][2] * v.z);
}

bool OdGeVector3d::isEqualTo(const OdGeVector3d& v, const OdGeTol& tol) const
{
  return (*this - v).length() <= tol.equalVector();
}

// The product is a complete temporary before the assignment, so v may be this same vector.
OdGeVector3d& OdGeVector3d::setToProduct(const OdGeMatrix3d& m, const OdGeVector3d& v)
{
  *this = m * v;
  return *this;
}

OdGeVector3d& OdGeVector3d::transformBy(const OdGeMatrix3d& m)
{
  *this = m * *this;
  return *this;
}

// Splits the work into the part kept (cosine), the part turned sideways (cross product, sine) and
// the part along the axis. Turning (1, 0, 0) by 90 degrees about Z leaves only the cross product
// and gives (0, 1, 0).
OdGeVector3d& OdGeVector3d::rotateBy(double angle, const OdGeVector3d& axis)
{
  const OdGeVector3d k = axis.normal();
  // An axis without length gives no direction to turn about, so the vector stays as it is.
  if (k.isZeroLength(OdGeContext::gZeroTol))
    return *this;
  // Rodrigues' rotation formula.
  const double c = std::cos(angle), s = std::sin(angle);
  *this = *this * c + k.crossProduct(*this) * s + k * (k.dotProduct(*this) * (1.0 - c));
  return *this;
}

OdGeVector3d& OdGeVector3d::mirror(const OdGeVector3d& normalToPlane)
{
  // Subtracting twice the normal component is a reflection only for a unit normal. For (1, 2, 3)
  // and normal (0, 0, 5), n is (0, 0, 1), the dot product is 3 and the result is (1, 2, -3).
  const OdGeVector3d n = normalToPlane.normal();
  *this -= n * (2.0 * dotProduct(n));
  return *this;
}

OdGeVector2d OdGeVector3d::convert2d() const
{
  return OdGeVector2d(x, y);
}

OdGeVector2d OdGeVector3d::convert2d(const OdGePlanarEnt& plane) const
{
  // Taking the difference of two parameters cancels the plane's origin, which would otherwise
  // shift the result.
  const OdGePoint3d origin = plane.pointOnPlane();
  const OdGePoint2d a = plane.paramOf(origin);
  const OdGePoint2d b = plane.paramOf(origin + *this);
  return b - a;
}

// The cross product's length is never negative, so the angle lies in [0, pi] and does not tell on
// which side v lies.
double OdGeVector3d::angleTo(const OdGeVector3d& v) const
{
  // atan2 keeps precision near 0 and pi, where acos of the dot product does not.
  return std::atan2(crossProduct(v).length(), dotProduct(v));
}

double OdGeVector3d::angleTo(const OdGeVector3d& v, const OdGeVector3d& reference) const
{
  double a = angleTo(v);
  // The reference decides the side: from X to Y the angle is pi/2 with reference Z and 3pi/2 with
  // reference -Z. A reference perpendicular to the cross product leaves the unsigned angle.
  if (crossProduct(v).dotProduct(reference) < 0.0)
    a = OdGeMath::k2Pi - a;
  // For a tiny angle, 2pi - a can round to 2pi itself; folding it to 0 keeps the result below 2pi.
  if (a >= OdGeMath::k2Pi)
    a = 0.0;
  return a;
}

double OdGeVector3d::angleOnPlane(const OdGePlanarEnt& plane) const
{
  OdGePoint3d origin;
  OdGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  const OdGeVector3d n = plane.normal();
  const OdGeVector3d xAxis = u.normal();
  // The second axis is built from the normal and u instead of taken from v, so the angle is
  // measured in a right-angled frame even if the plane's own axes are skewed or of unequal length.
  const OdGeVector3d yAxis = n.crossProduct(xAxis);
  const double a = std::atan2(dotProduct(yAxis), dotProduct(xAxis));
  return OdGeMath::normalizeAngle(a);
}

OdGeVector3d OdGeVector3d::normal(const OdGeTol& tol) const
{
  OdGeVector3d v(*this);
  return v.normalize(tol);
}

OdGeVector3d& OdGeVector3d::normalize(const OdGeTol& tol)
{
  const double len = length();
  // The second test prevents division by zero even if the tolerance passed in is negative.
  if (len > tol.equalVector() && len > 0.0)
    *this /= len;
  return *this;
}

OdGeVector3d& OdGeVector3d::normalize(const OdGeTol& tol, OdGe::ErrorCondition& status)
{
  const double len = length();
  // Same rule as the overload above, but status lets the caller tell a normalised vector from one
  // that was too short and kept its value.
  if (len > tol.equalVector() && len > 0.0)
  {
    *this /= len;
    status = OdGe::kOk;
  }
  else
    status = OdGe::k0This;
  return *this;
}

double OdGeVector3d::length() const
{
  return std::sqrt(x * x + y * y + z * z);
}

OdGeVector3d& OdGeVector3d::setLength(double len)
{
  const double cur = length();
  // A zero vector cannot be stretched and stays zero. A negative len reverses the direction; (3,
  // 4, 0) set to length 10 is multiplied by 2 and gives (6, 8, 0).
  if (cur > 0.0)
    *this *= len / cur;
  return *this;
}

bool OdGeVector3d::isUnitLength(const OdGeTol& tol) const
{
  return std::fabs(length() - 1.0) <= tol.equalVector();
}

bool OdGeVector3d::isZeroLength(const OdGeTol& tol) const
{
  return length() <= tol.equalVector();
}

OdGeVector3d OdGeVector3d::perpVector() const
{
  // Near the Z axis a cross product with Z would shrink towards zero, so the Y axis takes over
  // when both x and y are below 1/64 of the length. Thus (0, 0, 2) gives (2, 0, 0). The result is
  // not normalised, and a zero vector gives a zero vector.
  const double limit = length() / 64.0;
  if (std::fabs(x) < limit && std::fabs(y) < limit)
    return kYAxis.crossProduct(*this);
  return kZAxis.crossProduct(*this);
}

bool OdGeVector3d::isParallelTo(const OdGeVector3d& v, const OdGeTol& tol) const
{
  // A vector without length has no direction, so it counts as parallel to nothing, not even to
  // itself.
  if (isZeroLength(tol) || v.isZeroLength(tol))
    return false;
  // For unit vectors this length is the sine of the angle between them, so opposite directions
  // also pass.
  return normal().crossProduct(v.normal()).length() <= tol.equalVector();
}

bool OdGeVector3d::isCodirectionalTo(const OdGeVector3d& v, const OdGeTol& tol) const
{
  if (isZeroLength(tol) || v.isZeroLength(tol))
    return false;
  // Compares the unit vectors themselves, so opposite directions, which are 2 apart, fail here.
  return normal().isEqualTo(v.normal(), tol);
}

bool OdGeVector3d::isPerpendicularTo(const OdGeVector3d& v, const OdGeTol& tol) const
{
  if (isZeroLength(tol) || v.isZeroLength(tol))
    return false;
  // The dot product of unit vectors is the cosine of their angle, which vanishes at 90 degrees.
  return std::fabs(normal().dotProduct(v.normal())) <= tol.equalVector();
}

OdGeVector3d OdGeVector3d::project(const OdGeVector3d& planeNormal, const OdGeVector3d& projectDirection) const
{
  // Slides the vector along the direction until its component along the normal is gone. Neither
  // argument needs unit length, since both lengths cancel. For (1, 2, 3), normal (0, 0, 1) and
  // direction (1, 0, 1), dn is 1 and the result is (-2, 2, 0).
  const double dn = projectDirection.dotProduct(planeNormal);
  // A direction lying in the plane can never reach it. The limit only guards the division; it is
  // not a geometric tolerance.
  if (std::fabs(dn) <= 1.e-300)
    return *this;
  return *this - projectDirection * (dotProduct(planeNormal) / dn);
}

OdGeVector3d OdGeVector3d::orthoProject(const OdGeVector3d& planeNormal) const
{
  // Unit length matters here because n enters the product twice.
  const OdGeVector3d n = planeNormal.normal();
  return *this - n * dotProduct(n);
}

unsigned int OdGeVector3d::largestElement() const
{
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  // Ties go to the lower index: (-3, 3, 1) gives 0 and (1, 2, 2) gives 1.
  if (ax >= ay && ax >= az)
    return 0;
  return ay >= az ? 1 : 2;
}

// ----------------------------------------------------------------- OdGePoint3d

OdGePoint3d::OdGePoint3d(const OdGePlanarEnt& plane, const OdGePoint2d& p)
{
  set(plane, p);
}

OdGePoint3d& OdGePoint3d::set(const OdGePlanarEnt& plane, const OdGePoint2d& p)
{
  *this = plane.evalPoint(p);
  return *this;
}

OdGePoint3d operator*(const OdGeMatrix3d& m, const OdGePoint3d& p)
{
  const double* r0 = m.entry[0];
  const double* r1 = m.entry[1];
  const double* r2 = m.entry[2];
  const double* r3 = m.entry[3];
  OdGePoint3d res(r0[0] * p.x + r0[1] * p.y + r0[2] * p.z + r0[3],
                  r1[0] * p.x + r1[1] * p.y + r1[2] * p.z + r1[3],
                  r2[0] * p.x + r2[1] * p.y + r2[2] * p.z + r2[3]);
  // Uses the untouched p, not res. With a last row of (0, 0, 0, 2), w is 2 and the result is
  // halved.
  const double w = r3[0] * p.x + r3[1] * p.y + r3[2] * p.z + r3[3];
  // Affine matrices give w = 1 and skip the division; at w = 0 there is no finite image, and the
  // undivided coordinates are returned.
  if (w != 1.0 && w != 0.0)
    res /= w;
  return res;
}

bool OdGePoint3d::isEqualTo(const OdGePoint3d& p, const OdGeTol& tol) const
{
  return distanceTo(p) <= tol.equalPoint();
}

double OdGePoint3d::distanceTo(const OdGePoint3d& p) const
{
  return (*this - p).length();
}

OdGePoint3d& OdGePoint3d::setToProduct(const OdGeMatrix3d& m, const OdGePoint3d& p)
{
  *this = m * p;
  return *this;
}

OdGePoint3d& OdGePoint3d::transformBy(const OdGeMatrix3d& m)
{
  *this = m * *this;
  return *this;
}

OdGePoint3d& OdGePoint3d::rotateBy(double angle, const OdGeVector3d& axis, const OdGePoint3d& center)
{
  // The rotation acts about the origin of vectors, so the center is taken off first and added back
  // afterwards.
  OdGeVector3d v = *this - center;
  v.rotateBy(angle, axis);
  *this = center + v;
  return *this;
}

OdGePoint3d& OdGePoint3d::mirror(const OdGePlane& plane)
{
  // The signed distance makes this work from both sides: a point at z = 3 above the XY plane moves
  // by -6 to z = -3.
  const double d = plane.signedDistanceTo(*this);
  *this -= plane.normal() * (2.0 * d);
  return *this;
}

OdGePoint3d& OdGePoint3d::scaleBy(double factor, const OdGePoint3d& center)
{
  *this = center + (*this - center) * factor;
  return *this;
}

OdGePoint2d OdGePoint3d::convert2d() const
{
  return OdGePoint2d(x, y);
}

OdGePoint2d OdGePoint3d::convert2d(const OdGePlanarEnt& plane) const
{
  return plane.paramOf(*this);
}

OdGePoint3d OdGePoint3d::project(const OdGePlane& plane, const OdGeVector3d& projectDirection) const
{
  OdGePoint3d res;
  // res is used only after success; otherwise the caller gets the original point back with no
  // other signal.
  if (!plane.project(*this, projectDirection, res, OdGeContext::gZeroTol))
    return *this;
  return res;
}

OdGePoint3d OdGePoint3d::orthoProject(const OdGePlane& plane) const
{
  // Steps back by the signed distance once, where mirror() does it twice.
  return *this - plane.normal() * plane.signedDistanceTo(*this);
}

// ---------------------------------------------------------------- OdGeVector2d

OdGeVector2d operator*(const OdGeMatrix2d& m, const OdGeVector2d& v)
{
  return OdGeVector2d(m.entry[0][0] * v.x + m.entry[0][1] * v.y, m.entry[1][0] * v.x + m.entry[1][1] * v.y);
}

bool OdGeVector2d::isEqualTo(const OdGeVector2d& v, const OdGeTol& tol) const
{
  return (*this - v).length() <= tol.equalVector();
}

OdGeVector2d& OdGeVector2d::transformBy(const OdGeMatrix2d& m)
{
  *this = m * *this;
  return *this;
}

OdGeVector2d& OdGeVector2d::rotateBy(double angle)
{
  // set() receives both new coordinates already computed from the old x and y; assigning x first
  // would spoil y.
  const double c = std::cos(angle), s = std::sin(angle);
  set(x * c - y * s, x * s + y * c);
  return *this;
}

OdGeVector2d& OdGeVector2d::mirror(const OdGeVector2d& line)
{
  // Reflection in the direction of the line: 2 (v.d) d - v.
  const OdGeVector2d d = line.normal();
  // Without this test a zero direction would turn the formula below into -v. In the regular case
  // (1, 2) mirrored in the X axis gives (2, 0) - (1, 2) = (1, -2).
  if (d.isZeroLength(OdGeContext::gZeroTol))
    return *this;
  *this = d * (2.0 * dotProduct(d)) - *this;
  return *this;
}

double OdGeVector2d::angle() const
{
  // atan2 returns negative angles below the X axis; (0, -1) gives -pi/2, which becomes 3pi/2.
  return OdGeMath::normalizeAngle(std::atan2(y, x));
}

double OdGeVector2d::angleTo(const OdGeVector2d& v) const
{
  // Dropping the sign loses the turning side: from X to -Y this gives pi/2, while angleToCCW()
  // gives 3pi/2.
  return std::fabs(std::atan2(crossProduct(v), dotProduct(v)));
}

double OdGeVector2d::angleToCCW(const OdGeVector2d& v) const
{
  return OdGeMath::normalizeAngle(std::atan2(crossProduct(v), dotProduct(v)));
}

double OdGeVector2d::length() const
{
  return std::sqrt(x * x + y * y);
}

OdGeVector2d& OdGeVector2d::setLength(double len)
{
  const double cur = length();
  if (cur > 0.0)
    *this *= len / cur;
  return *this;
}

OdGeVector2d OdGeVector2d::normal(const OdGeTol& tol) const
{
  OdGeVector2d v(*this);
  return v.normalize(tol);
}

OdGeVector2d& OdGeVector2d::normalize(const OdGeTol& tol)
{
  const double len = length();
  if (len > tol.equalVector() && len > 0.0)
    *this /= len;
  return *this;
}

bool OdGeVector2d::isUnitLength(const OdGeTol& tol) const
{
  return std::fabs(length() - 1.0) <= tol.equalVector();
}

bool OdGeVector2d::isZeroLength(const OdGeTol& tol) const
{
  return length() <= tol.equalVector();
}

bool OdGeVector2d::isParallelTo(const OdGeVector2d& v, const OdGeTol& tol) const
{
  if (isZeroLength(tol) || v.isZeroLength(tol))
    return false;
  // The 2D cross product is signed, so the absolute value is needed to treat both turning sides
  // alike.
  return std::fabs(normal().crossProduct(v.normal())) <= tol.equalVector();
}

bool OdGeVector2d::isCodirectionalTo(const OdGeVector2d& v, const OdGeTol& tol) const
{
  if (isZeroLength(tol) || v.isZeroLength(tol))
    return false;
  return normal().isEqualTo(v.normal(), tol);
}

bool OdGeVector2d::isPerpendicularTo(const OdGeVector2d& v, const OdGeTol& tol) const
{
  if (isZeroLength(tol) || v.isZeroLength(tol))
    return false;
  return std::fabs(normal().dotProduct(v.normal())) <= tol.equalVector();
}

// ----------------------------------------------------------------- OdGePoint2d

OdGePoint2d operator*(const OdGeMatrix2d& m, const OdGePoint2d& p)
{
  // The third column adds the translation. Unlike the 3D product, the last row is not read and
  // nothing is divided.
  return OdGePoint2d(m.entry[0][0] * p.x + m.entry[0][1] * p.y + m.entry[0][2],
                     m.entry[1][0] * p.x + m.entry[1][1] * p.y + m.entry[1][2]);
}

bool OdGePoint2d::isEqualTo(const OdGePoint2d& p, const OdGeTol& tol) const
{
  return distanceTo(p) <= tol.equalPoint();
}

double OdGePoint2d::distanceTo(const OdGePoint2d& p) const
{
  return (*this - p).length();
}

OdGePoint2d& OdGePoint2d::transformBy(const OdGeMatrix2d& m)
{
  *this = m * *this;
  return *this;
}

OdGePoint2d& OdGePoint2d::rotateBy(double angle, const OdGePoint2d& center)
{
  OdGeVector2d v = *this - center;
  v.rotateBy(angle);
  *this = center + v;
  return *this;
}

OdGePoint2d& OdGePoint2d::mirror(const OdGeLinearEnt2d& line)
{
  // Reflection in the infinite line through the entity.
  const OdGePoint2d base = line.pointOnLine();
  const OdGeVector2d d = line.direction();
  // The foot of the perpendicular is right only if direction() has unit length. For the X axis and
  // the point (2, 3) the foot is (2, 0), and stepping the same way again gives (2, -3).
  const OdGePoint2d foot = base + d * d.dotProduct(*this - base);
  *this = foot + (foot - *this);
  return *this;
}

// The center stays fixed: factor 2 about (1, 1) takes (2, 3) to (3, 5), and factor 0 collapses
// every point onto the center.
OdGePoint2d& OdGePoint2d::scaleBy(double factor, const OdGePoint2d& center)
{
  *this = center + (*this - center) * factor;
  return *this;
}

// p may be this same point, because the product is finished before it is assigned.
OdGePoint2d& OdGePoint2d::setToProduct(const OdGeMatrix2d& m, const OdGePoint2d& p)
{
  *this = m * p;
  return *this;
}
