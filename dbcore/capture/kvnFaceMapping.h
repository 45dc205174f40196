#ifndef KVN_FACE_MAPPING_H
#define KVN_FACE_MAPPING_H

// What the triangle exports share for a face without its own data: the box
// projection of a corner and the triangle's own unit normal.
#include "OdGeGbl.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#include <cmath>

// (u, v, 0) on the coordinate plane the normal faces most; a tie of x and y
// goes to y, every tie with z to z.
inline OdGePoint3d kvnBoxMapping(const OdGePoint3d& p, const OdGeVector3d& n)
{
  const double t = 1e-10;
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ax > ay + t && ax > az + t)
    return OdGePoint3d(n.x < -t ? -p.y : p.y, -p.z, 0.0);
  if (ay > az + t)
    return OdGePoint3d(n.y < -t ? p.x : -p.x, -p.z, 0.0);
  return OdGePoint3d(p.x, n.z < -t ? p.y : -p.y, 0.0);
}

// The unit vector of (p1 - p0) x (p2 - p0); zero when an edge has no length
// or the two are parallel (the global vector tolerance).
inline OdGeVector3d kvnUnitTriangleNormal(const OdGePoint3d& p0, const OdGePoint3d& p1, const OdGePoint3d& p2)
{
  const OdGeVector3d a = p1 - p0, b = p2 - p0;
  const OdGeVector3d c(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  const double tol = OdGeContext::gTol.equalVector();
  const double aa = a.x * a.x + a.y * a.y + a.z * a.z, bb = b.x * b.x + b.y * b.y + b.z * b.z;
  const double cc = c.x * c.x + c.y * c.y + c.z * c.z;
  if (aa <= tol * tol || bb <= tol * tol || cc <= tol * tol * aa * bb)
    return OdGeVector3d();
  return c / std::sqrt(cc);
}

#endif
