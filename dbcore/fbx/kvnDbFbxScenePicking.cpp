// Picking the wrapper face by face: the nearest face a ray hits, the faces
// under a pick rectangle, and faces as sub-entities.
#include "kvnDbFbxSceneWrapper.h"
#include "OdParallelFor.h"

#include "OdDbPoint.h"
#include "OdDbSubentPath.h"
#include "OdGeGbl.h"
#include "OdGeLinearEnt3d.h"
#include "OdGePlane.h"
#include "OdGeRay3d.h"
#include "OdGs.h"
#include "OdRxClass.h"

#include <cmath>
#include <mutex>

namespace
{
// The axes of a matrix at the origin, their lengths kept.
OdGeMatrix3d rotationOf(const OdGeMatrix3d& m)
{
  OdGeMatrix3d r;
  // Axis lengths carry any scaling along, so both intersect methods normalise a normal after
  // turning it.
  r.setCoordSystem(OdGePoint3d::kOrigin, m.getCsXAxis(), m.getCsYAxis(), m.getCsZAxis());
  return r;
}

// The even-odd test of the ray's point on the face's plane.
bool rayHitsFace(const OdGeLinearEnt3d& ray, const OdGeVector3d& faceNormal, int count, const OdInt32* indices,
                 const OdGePoint3d* vertices, OdGePoint3d& hit)
{
  // A face whose corners span no area has a zero normal and therefore no plane to hit.
  if (count < 1 || faceNormal.isZeroLength())
    return false;
  const OdGePlane plane(vertices[indices[0]], faceNormal);
  OdGePoint3d point;
  if (!plane.intersectWith(ray, point, OdGeContext::gTol))
    return false;
  const OdGePoint2d p = plane.paramOf(point, OdGeContext::gTol);
  // Starting from the last corner puts the closing edge into the test.
  OdGePoint2d prev = plane.paramOf(vertices[indices[count - 1]], OdGeContext::gTol);
  bool inside = false;
  for (int k = 0; k < count; ++k)
  {
    const OdGePoint2d cur = plane.paramOf(vertices[indices[k]], OdGeContext::gTol);
    // Comparing with > on both ends counts a corner shared by two edges once, and it ensures that
    // prev.y and cur.y differ before the division. For the square (0,0) (2,0) (2,2) (0,2) and the
    // point (1,1), the edge at x = 2 flips inside and the edge at x = 0 does not, so the point is
    // inside.
    if ((cur.y > p.y) != (prev.y > p.y) && (prev.x - cur.x) * (p.y - cur.y) / (prev.y - cur.y) + cur.x > p.x)
      inside = !inside;
    prev = cur;
  }
  if (inside)
    hit = point;
  return inside;
}

// Where the face's record starts in the face list (its corner count, then
// the corners) and how many corners it has; false when the record lies
// outside the list.
bool faceRecord(const kvnDbFbxSceneWrapper::MeshDataContainer& c, int face, OdInt32& at, int& count)
{
  at = c.faceOffsets[face];
  if (at < 0 || at >= OdInt32(c.faceList.size()))
    return false;
  count = c.faceList[at];
  // The last corner sits at at + count and has to lie in the list: a lone triangle is 3, 0, 1, 2,
  // and 0 + 3 < 4 holds.
  return count >= 0 && at + count < OdInt32(c.faceList.size());
}

// The sub-entity marker of a face (its selection marker + 1).
OdGsMarker faceMarker(const kvnDbFbxSceneWrapper::MeshDataContainer& c, int face)
{
  return (face < int(c.faceSelectionMarkers.size()) ? c.faceSelectionMarkers[size_t(face)] : 0) + 1;
}

// For each mesh, placed by the wrapper's transform and its node's,
// start(mesh, placement, normal rotation) gives the test of one face, then
// run side by side on the faces whose record lies in the face list as
// test(face, record start, corner count).
template <class Start>
void forEachPlacedFace(const kvnDbFbxSceneWrapper::MeshDataContainers& containers, const OdGeMatrix3d& transform,
                       const OdGeMatrix3d& xform, Start start)
{
  for (auto it = containers.begin(); it != containers.end(); ++it)
  {
    // A reference of its own keeps the container alive while the faces are tested.
    const OdSharedPtr<kvnDbFbxSceneWrapper::MeshDataContainer> held = it.value();
    const kvnDbFbxSceneWrapper::MeshDataContainer& c = *held;
    const OdGeMatrix3d m = transform * c.nodeTransform;
    // Runs once per mesh before the parallel part, so inverses and products of matrices are not
    // worked out again for each face.
    const auto test = start(c, m, rotationOf(xform) * rotationOf(m));
    // The tests index both arrays by face, so the shorter one sets the limit.
    const int faces = int(std::min(c.faceOffsets.size(), c.faceNormals.size()));
    odParallelFor(0, faces, [&](int i) {
      OdInt32 at = 0;
      int count = 0;
      if (faceRecord(c, i, at, count))
        test(i, at, count);
    }, 0);
  }
}
}

// Takes the ray into each mesh's own coordinates, tests the faces there and brings hits back to
// world coordinates. The nearest hit wins. The output arguments are written only on a hit, so they
// mean nothing after eNoIntersections.
OdResult kvnDbFbxSceneWrapper::rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& xform, int& faceIndex,
                                            OdGePoint3d& hitPoint, OdGeVector3d* pNormal) const
{
  assertReadEnabled();
  const OdGePoint3d origin = line.pointOnLine();
  // Against the reversed direction, a face turned towards the ray's origin has a small angle.
  const OdGeVector3d back = -line.direction();
  OdGeRay3d ray(origin, line.direction());
  // First out of world coordinates by xform; the rest of the way, through the wrapper's and the
  // node's transform, is taken per mesh below.
  ray.transformBy(xform.inverse());
  double bestDistance = -1.0, bestAngle = -1.0;
  std::mutex lock;
  forEachPlacedFace(m_meshDataContainers, m_transform, xform, [&](const MeshDataContainer& c, const OdGeMatrix3d& m,
                                                                  const OdGeMatrix3d& normalRotation) {
    OdGeRay3d local(ray);
    local.transformBy(m.inverse());
    // local, m and normalRotation are captured by value, because the locals of the outer call are
    // gone by the time the faces are tested.
    return [&, local, m, normalRotation](int i, OdInt32 at, int count) {
      OdGePoint3d localHit;
      if (!rayHitsFace(local, c.faceNormals[i], count, &c.faceList[at + 1], c.vertices.data(), localHit))
        return;
      OdGeVector3d worldNormal = normalRotation * c.faceNormals[i];
      if (!worldNormal.isZeroLength())
        worldNormal.normalize();
      const OdGePoint3d worldHit = xform * (m * localHit);
      // Measured in world units, since distances inside meshes of different scale cannot be
      // compared.
      const double t = origin.distanceTo(worldHit);
      const double a = worldNormal.angleTo(back);
      std::lock_guard<std::mutex> guard(lock);
      // A bestDistance of -1 means no hit yet. Faces within 1e-10 of each other are decided by the
      // smaller angle, so of two hits at distance 5 with angles 0.2 and 1.4 the first wins
      // whichever thread comes first.
      if (bestDistance < -1e-10 || t < bestDistance || (std::fabs(t - bestDistance) <= 1e-10 && a < bestAngle))
      {
        bestDistance = t;
        bestAngle = a;
        faceIndex = int(faceMarker(c, i));
        hitPoint = worldHit;
        if (pNormal)
          *pNormal = worldNormal;
      }
    };
  });
  return bestDistance >= 0.0 ? eOk : eNoIntersections;
}

// Collects the faces whose bounding box on the device overlaps the rectangle. The point stored for
// a face is where the line meets the face's plane, which may lie outside the face. Entries already
// in hits stay unless a face has the same marker.
OdResult kvnDbFbxSceneWrapper::dcIntersect(const OdGsDCRect& rect, const OdGeMatrix3d& worldToDevice,
                                           const OdGeMatrix3d& xform, const OdGeLinearEnt3d& line,
                                           QMap<qint64, OdGePoint3d>& hits) const
{
  assertReadEnabled();
  std::mutex lock;
  bool found = false;
  forEachPlacedFace(m_meshDataContainers, m_transform, xform, [&](const MeshDataContainer& c, const OdGeMatrix3d& m,
                                                                  const OdGeMatrix3d& normalRotation) {
    const OdGeMatrix3d toWorld = xform * m;
    const OdGeMatrix3d toDevice = worldToDevice * toWorld;
    return [&, toWorld, toDevice, normalRotation](int i, OdInt32 at, int count) {
      long box[4] = {0, 0, 0, 0};  // min x, min y, max x, max y
      for (int k = 0; k < count; ++k)
      {
        const OdGePoint3d d = toDevice * c.vertices[c.faceList[at + 1 + k]];
        const long x = long(d.x), y = long(d.y);
        if (k == 0 || x < box[0]) box[0] = x;
        if (k == 0 || y < box[1]) box[1] = y;
        if (k == 0 || x > box[2]) box[2] = x;
        if (k == 0 || y > box[3]) box[3] = y;
      }
      // The intervals overlap unless the larger minimum exceeds the smaller maximum. Touching
      // counts: 10..20 and 20..30 compare 20 with 20 and are kept.
      if (std::max(rect.m_min.x, box[0]) > std::min(rect.m_max.x, box[2]) ||
          std::max(rect.m_min.y, box[1]) > std::min(rect.m_max.y, box[3]))
        return;
      if (count < 1)
        return;
      OdGeVector3d normal = normalRotation * c.faceNormals[i];
      if (normal.isZeroLength())
        return;
      normal.normalize();
      // The plane is built in world coordinates, the same as the line it is cut with.
      const OdGePlane plane(toWorld * c.vertices[c.faceList[at + 1]], normal);
      OdGePoint3d point;
      if (!plane.intersectWith(line, point, OdGeContext::gTol))
        return;
      std::lock_guard<std::mutex> guard(lock);
      hits[qint64(faceMarker(c, i))] = point;
      found = true;
    };
  });
  return found ? eOk : eNoIntersections;
}

// Passes the marker on unchecked, so subSubentPtr has to cope with an index that belongs to no
// face.
OdResult kvnDbFbxSceneWrapper::subGetSubentPathsAtGsMarker(OdDb::SubentType, OdGsMarker gsMark, const OdGePoint3d&,
                                                           const OdGeMatrix3d&, OdDbFullSubentPathArray& subentPaths,
                                                           const OdDbObjectIdArray*) const
{
  assertReadEnabled();
  subentPaths.append(OdDbFullSubentPath(objectId(), OdDb::kClassSubentType, gsMark));
  return eOk;
}

// Stands in for a face with a new point at the face's first corner. The index less one counts
// faces through the containers in key order: with meshes of 10 and 5 faces, index 13 gives 12,
// then 12 - 10 = 2, the third face of the second mesh. An index outside the faces gives null.
OdDbEntityPtr kvnDbFbxSceneWrapper::subSubentPtr(const OdDbFullSubentPath& path) const
{
  assertReadEnabled();
  long long k = (long long)path.subentId().index() - 1;
  if (k < 0)
    return OdDbEntityPtr();
  for (auto it = m_meshDataContainers.begin(); it != m_meshDataContainers.end(); ++it)
  {
    const MeshDataContainer& c = *it.value();
    const long long n = (long long)c.faceOffsets.size();
    if (k >= n)
    {
      k -= n;
      continue;
    }
    if (!OdDbPoint::desc())
      throw OdError(OD_T("OdDbOdDbPointis not loaded"));
    const OdInt32 at = c.faceOffsets[size_t(k)];
    if (at < 0 || at + 1 >= OdInt32(c.faceList.size()))
      return OdDbEntityPtr();
    const OdInt32 v = c.faceList[at + 1];
    if (v < 0 || v >= OdInt32(c.vertices.size()))
      return OdDbEntityPtr();
    const OdGeMatrix3d m = m_transform * c.nodeTransform;
    OdDbPointPtr point = OdDbPoint::createObject();
    point->setPosition(m * c.vertices[size_t(v)]);
    // A mesh with normals per face has no vertex normals; its point keeps the default normal.
    if (v < OdInt32(c.vertexNormals.size()))
    {
      OdGeMatrix3d r;
      r.setCoordSystem(OdGePoint3d::kOrigin, m.getCsXAxis().normal(), m.getCsYAxis().normal(),
                       m.getCsZAxis().normal());
      point->setNormal(r * c.vertexNormals[size_t(v)]);
    }
    return point;
  }
  return OdDbEntityPtr();
}
