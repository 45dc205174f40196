#ifndef KVN_FACE_MAPPING_H
#define KVN_FACE_MAPPING_H

// What the triangle exports share for a face without its own data: the box
// projection of a corner and the triangle's own unit normal.
#include "OdGeGbl.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#include <cmath>

// The coordinate plane the normal faces most, with the side it faces: a
// tie of x and y goes to y, every tie with z to z.
enum class kvnBoxPlane { kPlusX, kMinusX, kPlusY, kMinusY, kPlusZ, kMinusZ };
inline kvnBoxPlane kvnBoxMappingPlane(const OdGeVector3d& n)
{
  const double t = 1e-10;
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ax > ay + t && ax > az + t)
    return n.x < -t ? kvnBoxPlane::kMinusX : kvnBoxPlane::kPlusX;
  if (ay > az + t)
    return n.y < -t ? kvnBoxPlane::kMinusY : kvnBoxPlane::kPlusY;
  return n.z < -t ? kvnBoxPlane::kMinusZ : kvnBoxPlane::kPlusZ;
}

// (u, v, 0) of a point on that plane.
inline OdGePoint3d kvnBoxMapped(const OdGePoint3d& p, kvnBoxPlane plane)
{
  switch (plane)
  {
  case kvnBoxPlane::kPlusX:
    return OdGePoint3d(p.y, -p.z, 0.0);
  case kvnBoxPlane::kMinusX:
    return OdGePoint3d(-p.y, -p.z, 0.0);
  case kvnBoxPlane::kPlusY:
    return OdGePoint3d(-p.x, -p.z, 0.0);
  case kvnBoxPlane::kMinusY:
    return OdGePoint3d(p.x, -p.z, 0.0);
  case kvnBoxPlane::kPlusZ:
    return OdGePoint3d(p.x, -p.y, 0.0);
  case kvnBoxPlane::kMinusZ:
    break;
  }
  return OdGePoint3d(p.x, p.y, 0.0);
}

// kvnBoxMapped of three corners of a vertex list into out, by corner index.
template <class Index>
inline __attribute__((always_inline)) void kvnBoxMapCorners(const OdGePoint3d* vertices, const Index* idx, kvnBoxPlane plane, OdGePoint3d* out)
{
  // The plane is chosen once, outside the corners.
  switch (plane)
  {
#define KVN_BOX_CORNERS(P)                                                                                           \
  case P:                                                                                                            \
    for (int k = 0; k < 3; ++k)                                                                                      \
      out[idx[k]] = kvnBoxMapped(vertices[idx[k]], P);                                                               \
    return;
    KVN_BOX_CORNERS(kvnBoxPlane::kPlusX)
    KVN_BOX_CORNERS(kvnBoxPlane::kMinusX)
    KVN_BOX_CORNERS(kvnBoxPlane::kPlusY)
    KVN_BOX_CORNERS(kvnBoxPlane::kMinusY)
    KVN_BOX_CORNERS(kvnBoxPlane::kPlusZ)
    KVN_BOX_CORNERS(kvnBoxPlane::kMinusZ)
#undef KVN_BOX_CORNERS
  }
}

// (u, v, 0) on the coordinate plane the normal faces most.
inline OdGePoint3d kvnBoxMapping(const OdGePoint3d& p, const OdGeVector3d& n)
{
  return kvnBoxMapped(p, kvnBoxMappingPlane(n));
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
