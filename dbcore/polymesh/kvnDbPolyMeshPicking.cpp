// kvnDbPolyMesh: snaps, sub-entities, record queries and line picks.
#include "kvnDbPolyMeshData.h"

using namespace kvn::polymesh;

// ---------------------------------------------------------------- snaps and sub-entities

namespace {

// The placed position of a vertex; OdError_InvalidIndex for an id past the list.
OdGePoint3d placedVertex(const OdArray<Vertex>& vertices, Id id, const OdGeMatrix3d& placement)
{
  if (id >= vertices.size())
    throw OdError_InvalidIndex();
  // transformBy changes the point it is called on, so it runs on a fresh copy and the stored
  // vertex keeps its mesh coordinates.
  return OdGePoint3d(vertices[id].getPosition()).transformBy(placement);
}

// Returns a reference into the list, good only as long as the list is neither resized nor freed.
const Edge& edgeAt(const OdArray<Edge>& edges, Id id)
{
  if (id >= edges.size())
    throw OdError_InvalidIndex();
  return edges[id];
}

} // namespace

// Resolves the marker to one face and works out the snap points from its loops, in placed
// coordinates. An object snap mode other than end, middle, perpendicular or nearest is answered
// with eOk and no points.
OdResult kvnDbPolyMesh::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                          const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                          const OdGeMatrix3d& xWorldToEye, OdGePoint3dArray& snapPoints) const
{
  (void)xWorldToEye;
  assertReadEnabled();
  if (osnapMode != OdDb::kOsModeEnd && osnapMode != OdDb::kOsModeMid && osnapMode != OdDb::kOsModePerp &&
      osnapMode != OdDb::kOsModeNear)
    return eOk;
  const Data& d = *m_d;
  // Turns a marker into a face index. Marks of 1 or less count as 1: with startMarker 1, mark 5
  // gives face 4 and mark 0 gives face 0. The subtraction is signed and 64 bits wide, so a mark
  // below startMarker comes out negative and is refused below instead of wrapping to a large
  // index.
  const OdInt64 f = static_cast<OdInt64>(gsSelectionMark > 1 ? gsSelectionMark : 1) - d.startMarker;
  if (f < 0 || f >= static_cast<OdInt64>(d.faces.size()))
    return eInvalidInput;
  const Face& face = d.faces[static_cast<Id>(f)];
  const OdGeMatrix3d& placement = d.transformation;
  OdGePoint3dArray found;
  switch (osnapMode)
  {
  case OdDb::kOsModeEnd:
    for (Id v : face.getOuterLoop())
      found.append(placedVertex(d.vertices, v, placement));
    for (const auto& loop : face.getInnerLoops())
      for (Id v : loop)
        found.append(placedVertex(d.vertices, v, placement));
    break;
  case OdDb::kOsModeMid:
  {
    auto midpoints = [&](IdSpan loopEdges) {
      for (Id e : loopEdges)
      {
        const Edge& edge = edgeAt(d.edges, e);
        const OdGePoint3d a = placedVertex(d.vertices, edge.getStartVertexId(), placement);
        const OdGePoint3d b = placedVertex(d.vertices, edge.getEndVertexId(), placement);
        // The ends are already placed, so the mean is too: (0,0,0) and (4,2,0) give (2,1,0).
        found.append(OdGePoint3d((a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5));
      }
    };
    midpoints(face.getOuterLoopEdges());
    for (const auto& loopEdges : face.getInnerLoopsEdges())
      midpoints(loopEdges);
    break;
  }
  // Only perpendicular and nearest get here, as the test at the top let no further modes through.
  // The two differ just in the point that is projected: the last point for perpendicular, the pick
  // point for nearest. Each outer edge that has a length yields one candidate.
  default:
  {
    const OdGePoint3d& from = osnapMode == OdDb::kOsModePerp ? lastPoint : pickPoint;
    for (Id e : face.getOuterLoopEdges())
    {
      const Edge& edge = edgeAt(d.edges, e);
      const OdGePoint3d a = placedVertex(d.vertices, edge.getStartVertexId(), placement);
      const OdGePoint3d b = placedVertex(d.vertices, edge.getEndVertexId(), placement);
      if (a.isEqualTo(b))
        continue;  // a collapsed edge has no line
      found.append(OdGeLine3d(a, b).closestPointTo(from));
    }
    break;
  }
  }
  // The points are handed over in one go at the end, so an InvalidIndex thrown for a bad vertex or
  // edge id leaves the caller's array as it was.
  snapPoints.append(found);
  return eOk;
}

// The marker itself becomes the sub-entity index, unchanged. subGetGsMarkersAtSubentPath and
// subSubentPtr depend on this: the first hands the index back as a marker, the second subtracts
// startMarker from it to find the face.
OdResult kvnDbPolyMesh::subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark,
                                                    const OdGePoint3d& pickPoint, const OdGeMatrix3d& viewXform,
                                                    OdDbFullSubentPathArray& subentPaths,
                                                    const OdDbObjectIdArray* pEntAndInsertStack) const
{
  (void)type;
  (void)pickPoint;
  (void)viewXform;
  (void)pEntAndInsertStack;
  assertReadEnabled();
  subentPaths.append(OdDbFullSubentPath(objectId(), OdDb::kClassSubentType, gsMark));
  return eOk;
}

OdResult kvnDbPolyMesh::subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath,
                                                    OdGsMarkerArray& gsMarkers) const
{
  assertReadEnabled();
  gsMarkers.append(subPath.subentId().index());
  return eOk;
}

// Stands in for a face with a new point object at the first vertex of its outer loop, carrying the
// face normal. It is a separate object, so changing it does not change the mesh.
OdDbEntityPtr kvnDbPolyMesh::subSubentPtr(const OdDbFullSubentPath& path) const
{
  assertReadEnabled();
  const Data& d = *m_d;
  const OdInt64 f = static_cast<OdInt64>(path.subentId().index()) - d.startMarker;
  // The range tests must come first, since the last condition already reads the face. An empty
  // outer loop is refused because its first vertex is used below.
  if (f < 0 || f >= static_cast<OdInt64>(d.faces.size()) || d.faces[static_cast<Id>(f)].getOuterLoop().isEmpty())
    throw OdError_InvalidIndex();
  const Face& face = d.faces[static_cast<Id>(f)];
  OdDbPointPtr point = OdDbPoint::createObject();
  point->setPosition(placedVertex(d.vertices, face.getOuterLoop()[0], d.transformation));
  point->setNormal(OdGeVector3d(face.getNormal()).transformBy(d.normalTransformation));
  return point;
}

OdResult kvnDbPolyMesh::subTransformSubentPathsBy(const OdDbFullSubentPathArray&, const OdGeMatrix3d&)
{
  assertWriteEnabled();
  return eOk;
}

OdResult kvnDbPolyMesh::subGetSubentClassId(const OdDbFullSubentPath&, void*) const
{
  assertReadEnabled();
  return eOk;
}

OdResult kvnDbPolyMesh::subGetSubentPathGeomExtents(const OdDbFullSubentPath&, OdGeExtents3d&) const
{
  assertReadEnabled();
  return eOk;
}

OdResult kvnDbPolyMesh::subGetGripPointsAtSubentPath(const OdDbFullSubentPath&, OdDbGripDataPtrArray&, const double,
                                                     const int, const OdGeVector3d&, const OdUInt32) const
{
  assertReadEnabled();
  return eOk;
}

OdResult kvnDbPolyMesh::subMoveGripPointsAtSubentPaths(const OdDbFullSubentPathArray&, const OdDbVoidPtrArray&,
                                                       const OdGeVector3d&, const OdUInt32)
{
  assertWriteEnabled();
  return eOk;
}

// Moves the mesh by changing its matrix alone; vertices and faces keep their own coordinates. A
// ray index built from them therefore stays usable, because rayIntersect brings the line into mesh
// coordinates instead.
OdResult kvnDbPolyMesh::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // Multiplying from the left applies xform after the present placement. With a placement that
  // scales by 2 and a move by (5,0,0), vertex (1,0,0) goes to (2,0,0) and then to (7,0,0).
  m_d->transformation.preMultBy(xform);
  updateGeometryExtents();
  return eOk;
}

// Answers from the stored extents and computes nothing. Until the visualization has been built
// with valid extents the result is eInvalidExtents and the argument is left alone.
OdResult kvnDbPolyMesh::subGetGeomExtents(OdGeExtents3d& extents) const
{
  if (!m_d->visualizationBuilt || !m_d->extents.isValidExtents())
    return eInvalidExtents;
  extents = m_d->extents;
  return eOk;
}

// ---------------------------------------------------------------- queries

void kvnDbPolyMesh::getShellData(OdInt32& vertexCount, const OdGePoint3d*& vertexList, OdInt32& faceListSize,
                                 const OdInt32*& faceList) const
{
  const VisualizationData& v = getVisData();
  vertexCount = static_cast<OdInt32>(v.vertexList.size());
  // The caller gets a pointer into the array, not a copy, and must not free it. An empty list is
  // reported as a null pointer with a count of 0.
  vertexList = v.vertexList.isEmpty() ? nullptr : v.vertexList.asArrayPtr();
  faceListSize = static_cast<OdInt32>(v.faceList.size());
  faceList = v.faceList.isEmpty() ? nullptr : v.faceList.asArrayPtr();
}

OdGeMatrix3d kvnDbPolyMesh::getTransformationMatrix() const { return m_d->transformation; }
bool kvnDbPolyMesh::didBackFaces() const { return m_d->doubleFaces; }
void kvnDbPolyMesh::doBackFaces(bool value) { m_d->doubleFaces = value; }

// A test of counts only: a single triangle, with 3 vertices, 3 edges and 1 face, is the least that
// passes. Ids inside the records are not looked at.
bool kvnDbPolyMesh::isValid() const
{
  return m_d->vertices.size() >= 3 && m_d->edges.size() >= 3 && !m_d->faces.isEmpty();
}

namespace {

// A parallel count over the records of a list.
template <class T, class Pred>
OdUInt32 parallelCount(const OdArray<T>& list, Pred pred)
{
  const T* p = list.asArrayPtr();
  const long n = static_cast<long>(list.size());
  long count = 0;
  // Each thread counts into its own variable and the totals are added in the last callback. That
  // addition takes no lock, so it relies on the callbacks being run one at a time.
  odParallelForEach(0L, n, [] { return 0L; }, [&](long& mine, long i) {
    if (pred(p[i]))
      ++mine;
  }, [&](long& mine) { count += mine; }, kParallelItems + 1);
  return static_cast<OdUInt32>(count);
}

} // namespace

OdUInt32 kvnDbPolyMesh::edgesWithoutFacesIdsCount() const
{
  assertReadEnabled();
  return parallelCount(m_d->edges, [](const Edge& e) { return e.getFaceIds().isEmpty(); });
}

OdUInt32 kvnDbPolyMesh::verticesWithoutEdgeIdsCount() const
{
  assertReadEnabled();
  return parallelCount(m_d->vertices, [](const Vertex& v) { return v.getEdgeIds().isEmpty(); });
}

OdUInt32 kvnDbPolyMesh::invalidFaceNormalsCount() const
{
  assertReadEnabled();
  return parallelCount(m_d->faces, [](const Face& f) { return !f.getNormal().isUnitLength(); });
}

bool kvnDbPolyMesh::isFaceInSurface(OdUInt32 faceId, OdUInt32 surfaceId) const
{
  assertReadEnabled();
  // kNoSurface is a legitimate value in faceToSurface, so it is answered with false before the
  // range test could throw on it.
  if (surfaceId == kNoSurface)
    return false;
  if (surfaceId >= m_d->surfaces.size())
    throw OdError_InvalidIndex();
  return m_d->surfaces[surfaceId].isIncluded(faceId);
}

void kvnDbPolyMesh::addFaceToSurface(OdUInt32 faceId, OdUInt32 surfaceId)
{
  assertWriteEnabled();
  Data& d = *m_d;
  // Both ids are tested before anything is changed, so a bad one leaves the face set and the map
  // untouched.
  if (surfaceId >= d.surfaces.size() || faceId >= d.faces.size())
    throw OdError_InvalidIndex();
  d.surfaces[surfaceId].facesIds().insert(faceId);
  // The map may be shorter than the face list. It is filled up with kNoSurface first, so that the
  // entry for faceId exists when it is written.
  if (d.faceToSurface.size() < d.faces.size())
    d.faceToSurface.resize(d.faces.size(), kNoSurface);
  d.faceToSurface[faceId] = surfaceId;
}

// ---------------------------------------------------------------- picking

bool kvnDbPolyMesh::rayIntersectLoop(const OdGeLinearEnt3d& line, const Face& face, IdSpan loop,
                                     OdGePoint3d& point) const
{
  const Data& d = *m_d;
  // The first vertex fixes the plane, so it has to exist before the loop is walked.
  if (loop.isEmpty() || loop[0] >= d.vertices.size())
    throw OdError_InvalidIndex();
  const OdGePlane plane(d.vertices[loop[0]].getPosition(), face.getNormal());
  OdGePoint3d P;
  if (!plane.intersectWith(line, P, OdGeContext::gTol))
    return false;
  const OdGePoint2d p2 = P.convert2d(plane);
  auto at = [&](unsigned int k) {
    if (loop[k] >= d.vertices.size())
      throw OdError_InvalidIndex();
    return d.vertices[loop[k]].getPosition();
  };
  // Starting from the last vertex makes the first pass test the closing edge of the loop.
  OdGePoint2d q = at(loop.size() - 1).convert2d(plane);
  bool inside = false;
  for (unsigned int k = 0; k < loop.size(); ++k)
  {
    const OdGePoint3d v = at(k);
    const OdGePoint2d c = v.convert2d(plane);
    // A repeated vertex is skipped with q left in place, so the next edge starts from the earlier
    // of the two.
    if (c.isEqualTo(q, OdGeContext::gTol))
    {
      qDebug() << "Duplicate Point in face " << k << " " << v.x << v.y << v.z << " pt2d:" << c.x << c.y;
      continue;
    }
    // Even-odd test along a ray towards larger x. In the square (0,0), (4,0), (4,4), (0,4) with p2
    // at (1,1), the edge at x = 4 flips inside to true; the one at x = 0 lies to the left and the
    // level edges never change sides, so the point is inside. Ends on different sides also mean
    // q.y differs from c.y, which keeps the division from being by zero.
    if ((c.y > p2.y + 1e-10) != (q.y > p2.y + 1e-10) &&
        p2.x < (q.x - c.x) * (p2.y - c.y) / (q.y - c.y) + c.x - 1e-10)
      inside = !inside;
    q = c;
  }
  if (inside)
    point = P;
  return inside;
}

// Releases the mesh's share of the index. A pick that already holds the pointer finishes with the
// old one, and the next call of rayIndex() builds afresh from the current vertices and faces.
void kvnDbPolyMesh::dropRayIndex()
{
  std::lock_guard<std::mutex> guard(m_d->rayIndexLock);
  m_d->rayIndex.reset();
}

// Builds the index on first use. The lock is held during the build, so picks arriving together
// wait for one index and share it.
std::shared_ptr<const kvnPolyMeshRayIndex> kvnDbPolyMesh::rayIndex() const
{
  const Data& d = *m_d;
  std::lock_guard<std::mutex> guard(d.rayIndexLock);
  if (!d.rayIndex)
    d.rayIndex = std::make_shared<const kvnPolyMeshRayIndex>(d.vertices, d.faces);
  return d.rayIndex;
}

// Asks without building, unlike rayIndex().
bool kvnDbPolyMesh::hasRayIndex() const
{
  std::lock_guard<std::mutex> guard(m_d->rayIndexLock);
  return bool(m_d->rayIndex);
}

bool kvnDbPolyMesh::rayIntersectFace(const OdGeLinearEnt3d& line, unsigned int i, OdGePoint3d& hit) const
{
  // Read through the const list: the picking threads share it, and a
  // non-const access would copy a shared buffer under them.
  const Data& d = *m_d;
  const Face& f = d.faces[i];
  // Holes go first: a line through one misses the face even though it is inside the outer loop.
  // The hole test writes to hit as well, so hit means something only when the result is true.
  for (const IdArray& hole : f.getInnerLoops())
    if (rayIntersectLoop(line, f, hole, hit))
      return false;
  return rayIntersectLoop(line, f, f.getOuterLoop(), hit);
}

OdResult kvnDbPolyMesh::rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& matrix, int& index,
                                     OdGePoint3d& point, OdGeVector3d* normal) const
{
  return rayIntersect(line, matrix, index, point, normal, true);
}

namespace {

// The picked face among hits along a line: of the hits within the tie distance
// of the nearest one, the face turned most towards the line's origin (the
// smallest angle between its normal and the reversed line), then the nearer
// hit, then the lower face. It does not depend on the order hits come in.
class PickChoice
{
public:
  struct Hit
  {
    // Distance from the line's origin along its direction, in mesh units; negative behind the
    // origin, which counts as nearer.
    double t;
    long face;
    OdGePoint3d point;
  };
  explicit PickChoice(double tie) : m_tie(tie) {}
  void offer(double t, long face, const OdGePoint3d& point)
  {
    // Before the first hit the bound is infinite, so that hit is kept. With a tie of 0.1, hits at
    // 5.0 and 5.05 both stay; one at 4.92 then lowers the limit to 5.02 and 5.05 is dropped.
    if (t > bound())
      return;
    m_hits.push_back(Hit{t, face, point});
    if (t < m_nearest)
    {
      m_nearest = t;
      const double limit = bound();
      m_hits.erase(std::remove_if(m_hits.begin(), m_hits.end(), [limit](const Hit& h) { return h.t > limit; }),
                   m_hits.end());
    }
  }
  // Passing the hits through offer() applies the tighter of the two bounds to both sets.
  void merge(const PickChoice& other)
  {
    for (const Hit& h : other.m_hits)
      offer(h.t, h.face, h.point);
  }
  // No hit farther than this can be picked.
  double bound() const { return m_nearest + m_tie; }
  // The result points into m_hits, so it is valid only until the next offer() or merge(). It is
  // null when there were no hits.
  template <class Angle> const Hit* choose(const Angle& angleOf) const
  {
    const Hit* best = nullptr;
    double bestAngle = 0.0;
    for (const Hit& h : m_hits)
    {
      const double a = angleOf(h.face);
      if (!best || a < bestAngle || (a == bestAngle && (h.t < best->t || (h.t == best->t && h.face < best->face))))
        best = &h, bestAngle = a;
    }
    return best;
  }

private:
  double m_tie;
  double m_nearest = std::numeric_limits<double>::infinity();
  std::vector<Hit> m_hits;
};

} // namespace

OdResult kvnDbPolyMesh::rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& matrix, int& index,
                                     OdGePoint3d& point, OdGeVector3d* normal, bool indexed) const
{
  assertReadEnabled();
  const Data& d = *m_d;
  // The line in the mesh's own coordinates.
  const OdGeMatrix3d toWorld = matrix * d.transformation;
  // A singular matrix has no inverse to bring the line into mesh coordinates.
  if (toWorld.isSingular())
    return eInvalidInput;
  // The caller's line is const and transformBy works in place, hence an owned copy.
  std::unique_ptr<OdGeLinearEnt3d> local(static_cast<OdGeLinearEnt3d*>(line.copy()));
  local->transformBy(toWorld.inverse());
  const OdGePoint3d origin = local->pointOnLine();
  const long n = static_cast<long>(d.faces.size());
  const OdGeVector3d dir = local->direction();
  // Hits closer than 1e-10 in the world count as equally near.
  const double worldPerUnit = OdGeVector3d(dir).transformBy(toWorld).length();
  // Hits are measured in mesh units, so the world distance is converted: in a mesh scaled up 1000
  // times the tie is 1e-13.
  const double tie = worldPerUnit > 0.0 && std::isfinite(worldPerUnit) ? 1e-10 / worldPerUnit : 0.0;
  PickChoice choice(tie);
  const OdGePoint3d base = local->evalPoint(0.0);
  const OdGeVector3d step = local->evalPoint(1.0) - base;
  // Links the line's parameter s to the distance t used by PickChoice: t = (base - origin) · dir +
  // s * keyPerStep. With base 3 ahead of the origin and 2 per step, s = 4 gives t = 11.
  const double keyPerStep = step.dotProduct(dir);
  // The factor must be positive so that going up in s also goes up in t; otherwise nearest first
  // would not hold, and each face is tested instead.
  if (indexed && n > 0 && keyPerStep > 0.0 && std::isfinite(keyPerStep))
  {
    // Only the faces whose boxes the line crosses, nearest first.
    const OdGeInterval range = local->interval();
    // Widens the range a little so that a hit at the very end of a bounded line is not lost. The
    // tolerance is a length, and dividing by the step length makes it a parameter.
    const double margin = 1e-6 + OdGeContext::gTol.equalPoint() / step.length();
    const double sMin = range.isBoundedBelow() ? range.lowerBound() - margin : -std::numeric_limits<double>::infinity();
    const double sMax = range.isBoundedAbove() ? range.upperBound() + margin : std::numeric_limits<double>::infinity();
    rayIndex()->visit(base, step, sMin, sMax, (base - origin).dotProduct(dir), keyPerStep, [&](unsigned int i) {
      OdGePoint3d hit;
      if (rayIntersectFace(*local, i, hit))
        choice.offer((hit - origin).dotProduct(dir), long(i), hit);
      // The bound shrinks as hits come in, telling the visit how far it still has to look.
      return choice.bound();
    });
  }
  else
  {
    // Each thread's own choice (not a copy of choice: a thread that is through merges into it meanwhile).
    odParallelForEach(0L, n, [&] { return PickChoice(tie); }, [&](PickChoice& mine, long i) {
      OdGePoint3d hit;
      if (rayIntersectFace(*local, static_cast<unsigned int>(i), hit))
        mine.offer((hit - origin).dotProduct(dir), i, hit);
    }, [&](PickChoice& mine) { choice.merge(mine); }, 0);
  }
  auto worldNormal = [&](long face) {
    return OdGeVector3d(d.faces[static_cast<unsigned int>(face)].getNormal()).transformBy(toWorld);
  };
  // Angles are compared in the world, since an uneven scale in the matrix would change them.
  const OdGeVector3d towardsOrigin = -OdGeVector3d(dir).transformBy(toWorld);
  const PickChoice::Hit* best = choice.choose([&](long face) {
    const OdGeVector3d v = worldNormal(face);
    // A zero normal has no angle, so it gets the largest one and loses to a face turned any other
    // way.
    return v.isZeroLength() ? M_PI : v.angleTo(towardsOrigin);
  });
  if (!best)
    return eNotApplicable;
  // The reverse of the lookup in subGetOsnapPoints: face 4 with startMarker 1 is reported as 5. On
  // a miss, index, point and normal stay unwritten.
  index = static_cast<int>(d.startMarker + best->face);
  point = OdGePoint3d(best->point).transformBy(toWorld);
  if (normal)
    *normal = worldNormal(best->face).normal();
  return eOk;
}

// Selects faces by the device box of their outer loop against the rectangle, then records under
// each face's marker where the line meets the face's plane. The outline is not tested, so a
// recorded point may lie outside the face.
OdResult kvnDbPolyMesh::dcIntersect(const OdGsDCRect& rect, const OdGeMatrix3d& matrix1, const OdGeMatrix3d& matrix2,
                                    const OdGeLinearEnt3d& line, QMap<qint64, OdGePoint3d>& hits) const
{
  assertReadEnabled();
  const Data& d = *m_d;
  OdGePoint3d o;
  OdGeVector3d x, y, z;
  matrix2.getCoordSystem(o, x, y, z);
  OdGeMatrix3d A;
  // The axes of matrix2 without its translation, for turning normals.
  A.setCoordSystem(OdGePoint3d::kOrigin, x, y, z);
  const OdGeMatrix3d toDevice = matrix1 * matrix2 * d.transformation;
  const OdGeMatrix3d toWorld = matrix2 * d.transformation;
  const long n = static_cast<long>(d.faces.size());
  QMutex lock;
  // Tracks what this call adds; hits may already hold entries from the caller, so its size would
  // not tell.
  bool hitAny = false;
  odParallelFor(0L, n, [&](long i) {
    const Face& f = d.faces[static_cast<unsigned int>(i)];
    const IdSpan loop = f.getOuterLoop();
    if (loop.isEmpty())
      throw OdError_InvalidIndex();
    // The face's device box; minima rounded down and maxima up, so boxes at negative coordinates are not cut.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (unsigned int k = 0; k < loop.size(); ++k)
    {
      if (loop[k] >= d.vertices.size())
        throw OdError_InvalidIndex();
      const OdGePoint3d p = OdGePoint3d(d.vertices[loop[k]].getPosition()).transformBy(toDevice);
      if (k == 0 || p.x < minX)
        minX = p.x;
      if (k == 0 || p.y < minY)
        minY = p.y;
      if (k == 0 || p.x > maxX)
        maxX = p.x;
      if (k == 0 || p.y > maxY)
        maxY = p.y;
    }
    const double bx0 = std::floor(minX), by0 = std::floor(minY), bx1 = std::ceil(maxX), by1 = std::ceil(maxY);
    // On each axis the ranges are apart when the larger minimum exceeds the smaller maximum.
    // Touching counts as overlap: box 3 to 7 against rectangle 7 to 10 compares 7 > 7 and goes on.
    if (std::max(bx0, double(rect.m_min.x)) > std::min(bx1, double(rect.m_max.x)) ||
        std::max(by0, double(rect.m_min.y)) > std::min(by1, double(rect.m_max.y)))
      return;
    const OdGePoint3d origin = OdGePoint3d(d.vertices[loop[0]].getPosition()).transformBy(toWorld);
    OdGeVector3d normal = OdGeVector3d(f.getNormal()).transformBy(d.normalTransformation).transformBy(A);
    normal.normalize();
    // Without a direction there is no plane to meet, so the face is left out.
    if (normal.isZeroLength())
      return;
    OdGePoint3d hit;
    if (OdGePlane(origin, normal).intersectWith(line, hit, OdGeContext::gTol))
    {
      // Only the map and the flag are shared for writing, so the lock is taken after the geometry
      // is done.
      QMutexLocker guard(&lock);
      hits[d.startMarker + i] = hit;
      hitAny = true;
    }
  }, 0);
  return hitAny ? eOk : static_cast<OdResult>(494);
}
