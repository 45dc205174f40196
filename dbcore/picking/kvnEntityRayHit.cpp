/*
 * Finds where a pick line meets an entity, in up to three stages. An entity that can pick itself
 * decides first and may pass the question on; then the line is tested against the six faces of the
 * world box, which settles whether there is a hit at all; last, the face point is replaced by a
 * better one where possible. If that refinement finds nothing, the face point stands. The outputs
 * are written only on the way to a hit.
 */
#include "kvnEntityRayHit.h"

#include "kvnIPickable.h"

#include "OdDbCurve.h"
#include "OdDbLine.h"
#include "OdGeExtents3d.h"
#include "OdGePlane.h"

#include <cmath>

namespace {

// The pick line through the parallelogram base + s*u + t*v (0 <= s, t <= 1).
bool hitFace(const OdGeLinearEnt3d& line, const OdGePoint3d& base, const OdGeVector3d& u, const OdGeVector3d& v,
             OdGePoint3d& point, OdGeVector3d& normal)
{
  normal = u.crossProduct(v);
  // Sides that are parallel or of no length span no face and have no normal to normalize.
  if (normal.length() < 1e-20)
    return false;
  normal.normalize();
  const OdGeVector3d direction = line.direction();
  const double denominator = normal.dotProduct(direction);
  // The line runs parallel to the face, so the division below would have no usable result.
  if (std::fabs(denominator) < 1e-12)
    return false;
  const double t = normal.dotProduct(base - line.pointOnLine()) / denominator;
  point = line.pointOnLine() + direction * t;
  const OdGeVector3d w = point - base;
  // Solves w = s*u + r*v through the dot products, so the sides need not be at right angles. For u
  // = (4,0,0), v = (0,2,0), w = (1,1,0): det = 64, s = 16/64 = 0.25, r = 32/64 = 0.5, a point
  // inside.
  const double uu = u.dotProduct(u), vv = v.dotProduct(v), uv = u.dotProduct(v);
  const double wu = w.dotProduct(u), wv = w.dotProduct(v);
  const double det = uu * vv - uv * uv;
  if (std::fabs(det) < 1e-30)
    return false;
  const double s = (wu * vv - wv * uv) / det;
  const double r = (wv * uu - wu * uv) / det;
  const double tol = 1e-10;
  return s >= -tol && s <= 1 + tol && r >= -tol && r <= 1 + tol;
}

} // namespace

bool kvnEntityRayHit(OdDbEntity* pEntity, const OdGeMatrix3d& modelToWorld, const OdGeLinearEnt3d& line,
                     OdGePoint3d& hit, OdGeVector3d& normal, OdInt32& marker, const kvnWorldBoxFunc& worldBox, bool distanceOnly)
{
  if (!pEntity)
    return false;
  if (const kvnIPickable* pPickable = dynamic_cast<const kvnIPickable*>(pEntity))
  {
    // A working copy, so that the caller's marker stays untouched unless there is a hit.
    int index = int(marker);
    OdGePoint3d point;
    OdGeVector3d surfaceNormal;
    const OdResult result = pPickable->rayIntersect(line, modelToWorld, index, point, &surfaceNormal);
    if (result == eOk)
    {
      hit = point;
      normal = surfaceNormal;
      marker = OdInt32(index);
      return true;
    }
    // Result 3 hands the entity over to the box test below; other results end as a miss.
    if (result != static_cast<OdResult>(3))
      return false;
  }

  OdGeBoundBlock3d box;
  if (!worldBox || !worldBox(box))
    return false;
  OdGePoint3d base;
  OdGeVector3d sides[3];
  box.get(base, sides[0], sides[1], sides[2]);
  const OdGePoint3d far = base + sides[0] + sides[1] + sides[2];
  const OdGePoint3d origin = line.pointOnLine();
  bool found = false;
  double best = 0;
  const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto& pair : pairs)
  {
    const OdGeVector3d& u = sides[pair[0]];
    const OdGeVector3d& v = sides[pair[1]];
    // A flat box, with sides such as 5, 3 and 0, is tested only on the pair that spans an area.
    if (u.length() <= 1e-5 || v.length() <= 1e-5)
      continue;
    // Opposite faces come from opposite corners: the second starts at the far corner with both
    // sides reversed.
    const struct
    {
      OdGePoint3d at;
      OdGeVector3d u, v;
    } faces[2] = {{base, u, v}, {far, -u, -v}};
    for (const auto& face : faces)
    {
      OdGePoint3d point;
      OdGeVector3d faceNormal;
      if (!hitFace(line, face.at, face.u, face.v, point, faceNormal))
        continue;
      const double distance = origin.distanceTo(point);
      // The distance has no sign, a point 5 behind the base measuring the same as one 5 ahead, so
      // the direction is tested separately.
      const bool ahead = distanceOnly || (point - origin).dotProduct(line.direction()) >= -1e-10;
      if (!found || (distance <= best && ahead))
      {
        found = true;
        best = distance;
        hit = point;
        normal = faceNormal;
      }
    }
  }
  if (!found)
    return false;
  if (const OdDbCurve* pCurve = dynamic_cast<const OdDbCurve*>(pEntity))
  {
    OdDbLinePtr pPick = OdDbLine::createObject();
    // The curve lies in model coordinates, so the pick line is brought there and the result taken
    // back; the matrix must be invertible.
    const OdGeMatrix3d worldToModel = modelToWorld.inverse();
    pPick->setStartPoint(worldToModel * origin);
    pPick->setEndPoint(worldToModel * (origin + line.direction() * 10000.0));
    OdGePoint3dArray points;
    // Both are extended, so the 10000 above only fixes the line's direction and does not limit its
    // reach.
    if (pCurve->intersectWith(pPick, OdDb::kExtendBoth, points) == eOk && !points.isEmpty())
    {
      hit = modelToWorld * points[0];
      OdGePlane plane;
      OdDb::Planarity planarity;
      if (pCurve->getPlane(plane, planarity) == eOk)
        normal = plane.normal().transformBy(modelToWorld);
    }
  }
  else
  {
    const OdGePoint3d centre = box.center();
    const OdGeVector3d planeNormal = -line.direction();
    const double denominator = planeNormal.dotProduct(line.direction());
    if (std::fabs(denominator) > 1e-12)
    {
      // For a box from (0,0,0) to (10,10,4) and a line down from (2,3,100), t = 98 and the hit
      // moves from the top face to (2,3,2). A point outside the box is not taken.
      const double t = planeNormal.dotProduct(centre - origin) / denominator;
      const OdGePoint3d point = origin + line.direction() * t;
      if (box.contains(point))
      {
        hit = point;
        normal = planeNormal;
      }
    }
  }
  return true;
}

bool kvnEntityRayHit(OdDbEntity* pEntity, const OdGeMatrix3d& modelToWorld, const OdGeLinearEnt3d& line,
                     OdGePoint3d& hit, OdGeVector3d& normal, OdInt32& marker)
{
  return kvnEntityRayHit(pEntity, modelToWorld, line, hit, normal, marker, [&](OdGeBoundBlock3d& box) {
    OdGeExtents3d extents;
    if (!pEntity || pEntity->getGeomExtents(extents) != eOk || !extents.isValidExtents())
      return false;
    box.set(extents.minPoint(), extents.maxPoint());
    // The extents are in model coordinates, while the line and the hit are in world coordinates.
    if (modelToWorld != OdGeMatrix3d::kIdentity)
      box.transformBy(modelToWorld);
    return true;
  });
}
