#ifndef KVN_HL_GEOMETRY_UTILS_H
#define KVN_HL_GEOMETRY_UTILS_H

// Small vector helpers the help-line constructions share.
#include "OdGeMatrix3d.h"
#include "OdGePlane.h"
#include "OdGePoint3d.h"
#include "OdGeTol.h"
#include "OdGeVector3d.h"

#include <cmath>

namespace HL {
namespace geo {

inline double pointTol() { return OdGeContext::gTol.equalPoint(); }
inline double vectorTol() { return OdGeContext::gTol.equalVector(); }

// v scaled to length 1; v itself when it is shorter than 1e-300.
inline OdGeVector3d unit(const OdGeVector3d& v)
{
  const double l = v.length();
  return l > 1e-300 ? v / l : v;
}

// The part of v at right angles to axis (axis need not be unit).
inline OdGeVector3d perpendicularPart(const OdGeVector3d& v, const OdGeVector3d& axis)
{
  const double aa = axis.dotProduct(axis);
  return aa > 1e-300 ? v - axis * (v.dotProduct(axis) / aa) : v;
}

// v turned by angle about axis (right hand).
inline OdGeVector3d rotated(const OdGeVector3d& v, double angle, const OdGeVector3d& axis)
{
  const OdGeVector3d k = unit(axis);
  return v * std::cos(angle) + k.crossProduct(v) * std::sin(angle) + k * (k.dotProduct(v) * (1.0 - std::cos(angle)));
}

// The plane's own axes for a normal, as the platform's plane makes them.
inline void planeAxes(const OdGeVector3d& normal, OdGeVector3d& xAxis, OdGeVector3d& yAxis)
{
  OdGePlane plane(OdGePoint3d::kOrigin, normal);
  OdGePoint3d origin;
  plane.getCoordSystem(origin, xAxis, yAxis);
  xAxis = unit(xAxis);
  yAxis = unit(yAxis);
}

inline OdGeVector3d firstPlaneAxis(const OdGeVector3d& normal)
{
  OdGeVector3d x, y;
  planeAxes(normal, x, y);
  return x;
}

inline bool finite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
inline bool finite(const OdGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace geo
} // namespace HL

#endif
