#include "kvnViewDataCollectorSimplifier.h"

#include "kvnDbPolyMesh.h"

#include "OdDbEntity.h"
#include "OdError.h"
#include "OdGeGbl.h"
#include "OdGiRecorder.h"
#include "OdGsBaseVectorizeDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kvnViewDataCollector {

namespace {

const double kRadToDeg = 180.0 / 3.14159265358979323846;

// The vector operations of the shell walk, inline and with the same
// arithmetic (so the same results) as the geometry library's.
inline double lengthOf(const OdGeVector3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

inline __attribute__((always_inline)) OdGeVector3d normalOf(const OdGeVector3d& v, double tolerance)
{
  OdGeVector3d n(v);
  const double length = lengthOf(v);
  if (length > tolerance && length > 0.0)
    n /= length;
  return n;
}

inline bool isParallel(const OdGeVector3d& u, double uLength, const OdGeVector3d& v, double vLength, double tolerance)
{
  if (uLength <= tolerance || vLength <= tolerance)
    return false;
  return lengthOf(normalOf(u, tolerance).crossProduct(normalOf(v, tolerance))) <= tolerance;
}

// Degrees between two directions; 0 when either has no direction.
inline double degreesBetween(const OdGeVector3d& a, const OdGeVector3d& b)
{
  const double tolerance = OdGeContext::gTol.equalVector();
  if (lengthOf(a) <= tolerance || lengthOf(b) <= tolerance)
    return 0.0;
  return std::fabs(std::atan2(lengthOf(a.crossProduct(b)), a.dotProduct(b)) * kRadToDeg);
}

// The edges of a face list's loops.
size_t edgeCount(OdInt32 faceListSize, const OdInt32* faceList)
{
  size_t edges = 0;
  for (OdInt32 i = 0; i < faceListSize;)
  {
    const OdInt32 count = std::abs(faceList[i]);
    edges += size_t(count);
    i += count + 1;
  }
  return edges;
}

} // namespace

kvnViewDataCollectorSimplifier::~kvnViewDataCollectorSimplifier() = default;

void kvnViewDataCollectorSimplifier::setCurrentEntity(const OdDbObjectId& id)
{
  m_currentEntity = id;
  m_currentIsPolyMesh = false;
  if (id.isNull())
    return;
  OdDbObjectPtr object = id.openObject();
  if (object.isNull())
    return;
  if (!object->isKindOf(OdDbEntity::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
  m_currentIsPolyMesh = kvnDbPolyMesh::desc() && object->isKindOf(kvnDbPolyMesh::desc());
}

kvnViewDataCollectorSimplifier::EntityState kvnViewDataCollectorSimplifier::takeEntityState()
{
  EntityState state;
  state.entity = m_currentEntity;
  state.isPolyMesh = m_currentIsPolyMesh;
  state.meshes.swap(m_meshes);
  m_currentEntity = OdDbObjectId();
  m_currentIsPolyMesh = false;
  return state;
}

void kvnViewDataCollectorSimplifier::restoreEntityState(EntityState&& state)
{
  m_currentEntity = state.entity;
  m_currentIsPolyMesh = state.isPolyMesh;
  m_meshes.swap(state.meshes);
}

void kvnViewDataCollectorSimplifier::clearEdgeSets()
{
  m_edges.clear();
  m_visibleCount = m_smoothCount = 0;
}

void kvnViewDataCollectorSimplifier::onRecordTraits(const OdGiTraitsData& traits, const OdGiRecord& record)
{
  OdGiGeometrySimplifier::onRecordTraits(traits, record);
  m_currentMaterial = OdDbObjectId(traits.material);
}

void kvnViewDataCollectorSimplifier::generateMeshFaces(OdInt32 numRows, OdInt32 numColumns,
                                                       const OdGiFaceData* pFaceData)
{
  m_faceData = pFaceData;
  m_faceCounter = 0;
  m_meshColumns = numColumns;
  struct Forget
  {
    kvnViewDataCollectorSimplifier& s;
    ~Forget() { s.m_faceData = nullptr; }
  } forget{*this};
  OdGiGeometrySimplifier::generateMeshFaces(numRows, numColumns, pFaceData);
}

void kvnViewDataCollectorSimplifier::meshFaceOut(const OdInt32* faceList, const OdGeVector3d* pNormal)
{
  // The quad's face number from its first corner (row r, column c): hidden quads are skipped.
  if (m_meshColumns > 1)
    m_faceCounter = (faceList[0] / m_meshColumns) * (m_meshColumns - 1) + faceList[0] % m_meshColumns;
  m_inMeshFace = true;
  struct Leave
  {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{m_inMeshFace};
  OdGiGeometrySimplifier::meshFaceOut(faceList, pNormal);
}

void kvnViewDataCollectorSimplifier::generateShellFaces(OdInt32 faceListSize, const OdInt32* faceList,
                                                        const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData)
{
  m_faceData = pFaceData;
  m_faceCounter = 0;
  m_shellFaceList = faceList;
  m_faceStarts.clear();
  for (OdInt32 i = 0; i < faceListSize;)
  {
    if (faceList[i] > 0)
      m_faceStarts.push_back(i);
    const OdInt32 count = std::abs(faceList[i]);
    if (count == 0 || faceListSize - i <= count)
      throw OdError_InvalidIndex();
    i += count + 1;
  }
  struct Forget
  {
    kvnViewDataCollectorSimplifier& s;
    ~Forget()
    {
      s.m_faceData = nullptr;
      s.m_shellFaceList = nullptr;
    }
  } forget{*this};
  classifyShellEdges(faceListSize, faceList, pEdgeData, pFaceData);
  OdGiGeometrySimplifier::generateShellFaces(faceListSize, faceList, pEdgeData, pFaceData);
}

void kvnViewDataCollectorSimplifier::shellFaceOut(OdInt32 faceListSize, const OdInt32* faceList,
                                                  const OdGeVector3d* pNormal)
{
  if (!m_inMeshFace && m_shellFaceList)
  {
    // The face's number: hidden faces are skipped but keep theirs.
    const OdInt32 start = OdInt32(faceList - m_shellFaceList);
    auto it = std::lower_bound(m_faceStarts.begin(), m_faceStarts.end(), start);
    if (it != m_faceStarts.end() && *it == start)
      m_faceCounter = int(it - m_faceStarts.begin());
  }
  OdGiGeometrySimplifier::shellFaceOut(faceListSize, faceList, pNormal);
}

void kvnViewDataCollectorSimplifier::triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal)
{
  const OdGePoint3d* points = vertexDataList();
  const OdInt32 count = vertexDataCount();
  if (!points)
    return;
  for (int k = 0; k < 3; ++k)
    if (vertexIndices[k] < 0 || vertexIndices[k] >= count)
      throw OdError_InvalidIndex();

  // Identity transforms are left out.
  const bool transform = m_useModelCoordinates && m_vectorizer;
  OdGeMatrix3d toModel = OdGeMatrix3d::kIdentity;
  OdGeMatrix3d rotation = OdGeMatrix3d::kIdentity;
  if (transform)
  {
    toModel = m_vectorizer->worldDraw().geometry().getWorldToModelTransform();
    OdGeVector3d x, y, z;
    OdGePoint3d origin;
    toModel.getCoordSystem(origin, x, y, z);
    rotation.setCoordSystem(OdGePoint3d::kOrigin, x.isZeroLength() ? x : x.normal(),
                            y.isZeroLength() ? y : y.normal(), z.isZeroLength() ? z : z.normal());
  }

  OdDbObjectId material = m_currentMaterial;
  if (m_faceData && m_faceData->materials() && m_faceCounter >= 0)
    if (OdDbStub* faceMaterial = m_faceData->materials()[m_faceCounter])
      material = OdDbObjectId(faceMaterial);

  // Each array grows once per triangle and is written in place.
  MeshData& mesh = m_meshes[material];
  const OdInt32 b = OdInt32(mesh.points.size());
  const unsigned int faceEnd = mesh.faceList.size(), kindEnd = mesh.edgeKinds.size();
  const unsigned int normalEnd = mesh.normals.size(), coordEnd = mesh.mappingCoords.size();
  OdInt32* face = mesh.faceList.resize(faceEnd + 4).asArrayPtr() + faceEnd;
  face[0] = 3;
  for (int k = 0; k < 3; ++k)
    face[1 + k] = b + k;
  OdInt32* kinds = mesh.edgeKinds.resize(kindEnd + 3).asArrayPtr() + kindEnd;
  for (int k = 0; k < 3; ++k)
  {
    const std::uint8_t bits = edgeBits(vertexIndices[k], vertexIndices[(k + 1) % 3]);
    kinds[k] = (bits & kVisibleBit) ? kVisibleEdge : (bits & kSmoothBit) ? kSmoothEdge : kPlainEdge;
  }
  OdGePoint3d* corners = mesh.points.resize(unsigned(b) + 3).asArrayPtr() + b;
  for (int k = 0; k < 3; ++k)
    corners[k] = transform ? toModel * points[vertexIndices[k]] : points[vertexIndices[k]];

  OdGeVector3d* normals = mesh.normals.resize(normalEnd + 3).asArrayPtr() + normalEnd;
  const OdGeVector3d* vertexNormals = vertexData() ? vertexData()->normals() : nullptr;
  if (vertexNormals)
    for (int k = 0; k < 3; ++k)
      normals[k] = transform ? rotation * vertexNormals[vertexIndices[k]] : vertexNormals[vertexIndices[k]];
  else if (pNormal)
    for (int k = 0; k < 3; ++k)
      normals[k] = transform ? rotation * *pNormal : *pNormal;
  else
  {
    const OdGePoint3d& p0 = corners[0];
    const double tolerance = OdGeContext::gTol.equalVector();
    OdGeVector3d a = p0 - corners[1], c = p0 - corners[2];
    if (lengthOf(a) > tolerance)
      a = normalOf(a, tolerance);
    if (lengthOf(c) > tolerance)
      c = normalOf(c, tolerance);
    const OdGeVector3d n = a.crossProduct(c);
    for (int k = 0; k < 3; ++k)
      normals[k] = n;
  }
  OdGePoint3d* coords = mesh.mappingCoords.resize(coordEnd + 3).asArrayPtr() + coordEnd;
  for (int k = 0; k < 3; ++k)
    coords[k] = OdGePoint3d::kOrigin;
}

void kvnViewDataCollectorSimplifier::classifyShellEdges(OdInt32 faceListSize, const OdInt32* faceList,
                                                        const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData)
{
  if (m_currentIsPolyMesh && !m_currentEntity.isNull())
    classifyPolyMeshShell(faceListSize, faceList, pEdgeData);
  else
    classifyGenericShell(faceListSize, faceList, pEdgeData, pFaceData);
}

void kvnViewDataCollectorSimplifier::classifyPolyMeshShell(OdInt32 faceListSize, const OdInt32* faceList,
                                                           const OdGiEdgeData* pEdgeData)
{
  const OdUInt8* visibility = pEdgeData ? pEdgeData->visibility() : nullptr;
  m_edges.prepare(size_t(std::max(0, vertexDataCount())), edgeCount(faceListSize, faceList));
  OdInt32 edge = 0;
  for (OdInt32 i = 0; i < faceListSize;)
  {
    const OdInt32 signedCount = faceList[i];
    const OdInt32 count = std::abs(signedCount);
    const OdInt32* loop = faceList + i + 1;
    for (OdInt32 k = 0; k < count; ++k, ++edge)
    {
      const std::uint64_t key = edgeKey(loop[k], loop[(k + 1) % count]);
      if (signedCount <= 0)
        insertEdge(key, kVisibleBit);
      else if (visibility && visibility[edge] == kOdGiVisible)
        insertEdge(key, kVisibleBit);
      else if (visibility && visibility[edge] == kOdGiSilhouette)
        insertEdge(key, kSmoothBit);
    }
    i += count + 1;
  }
}

bool kvnViewDataCollectorSimplifier::classifyGenericShell(OdInt32 faceListSize, const OdInt32* faceList,
                                                          const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData)
{
  const OdGePoint3d* points = vertexDataList();
  const OdInt32 pointCount = vertexDataCount();
  const OdUInt8* visibility = pEdgeData ? pEdgeData->visibility() : nullptr;
  const OdGeVector3d* faceNormals = pFaceData ? pFaceData->normals() : nullptr;
  const OdGeVector3d* vertexNormals = vertexData() ? vertexData()->normals() : nullptr;
  m_pending.clear();
  m_pendingNormals.clear();
  const size_t edges = edgeCount(faceListSize, faceList);
  m_pending.prepare(size_t(std::max(0, pointCount)), edges);
  m_edges.prepare(size_t(std::max(0, pointCount)), edges);
  bool untouched = true;
  OdInt32 edge = 0;
  int face = -1;
  for (OdInt32 i = 0; i < faceListSize;)
  {
    const OdInt32 count = std::abs(faceList[i]);
    const OdInt32* loop = faceList + i + 1;
    // Holes take the normal of the face they belong to; a hole before any face has none.
    if (faceList[i] > 0)
      ++face;
    for (OdInt32 k = 0; k < count; ++k, ++edge)
    {
      const OdInt32 from = loop[k], to = loop[(k + 1) % count], next = loop[(k + 2) % count];
      if (from < 0 || from >= pointCount || to < 0 || to >= pointCount || next < 0 || next >= pointCount)
        throw OdError_InvalidIndex();
      const std::uint64_t key = edgeKey(from, to);
      const int kind = visibility ? int(visibility[edge]) : int(kOdGiSilhouette);
      if (kind == kOdGiVisible)
      {
        if (!insertEdge(key, kVisibleBit) && untouched)
          return false;  // drawn before within this drawable
        untouched = false;
        continue;
      }
      if (kind == kOdGiInvisible)
        continue;
      if (kind != kOdGiSilhouette)
      {
        if (untouched)
          return false;
        continue;
      }
      const std::uint8_t* bits = m_edges.find(key);
      if (bits && (*bits & kSmoothBit))
      {
        if (untouched)
          return false;
        continue;
      }
      OdGeVector3d normal;
      if (faceNormals && face >= 0)
        normal = faceNormals[face];
      else
      {
        const OdGePoint3d &p0 = points[from], &p1 = points[to], &p2 = points[next];
        const double samePoint = 1e-6, tolerance = OdGeContext::gTol.equalVector();
        const OdGeVector3d u = p1 - p0, v = p2 - p0;
        const double uLength = lengthOf(u), vLength = lengthOf(v);
        if (lengthOf(p0 - p1) <= samePoint || lengthOf(p0 - p2) <= samePoint || lengthOf(p1 - p2) <= samePoint)
          normal = OdGeVector3d::kZAxis;
        else if (uLength <= tolerance || vLength <= tolerance || isParallel(u, uLength, v, vLength, tolerance))
          normal = OdGeVector3d();
        else
          normal = normalOf(u.crossProduct(v), tolerance);
      }
      const OdGeVector3d vertexNormal = vertexNormals ? vertexNormals[from] : normal;
      if (vertexNormals && degreesBetween(vertexNormal, normal) > kVertexNormalAngle)
      {
        insertEdge(key, kSmoothBit);
        untouched = false;
      }
      const std::uint64_t reverse = edgeKey(to, from);
      Pending* pending = m_pending.find(reverse);
      if (pending && pending->normal != kClosed)
      {
        const double angle = degreesBetween(m_pendingNormals[pending->normal], normal);
        pending->normal = kClosed;
        if (angle > kFeatureAngle)
        {
          insertEdge(key, kVisibleBit);
          insertEdge(reverse, kVisibleBit);
          untouched = false;
        }
        else
        {
          insertEdge(key, kSmoothBit);
          insertEdge(reverse, kSmoothBit);
        }
      }
      else
      {
        m_pending.get(key).normal = std::uint32_t(m_pendingNormals.size());
        m_pendingNormals.push_back(normal);
      }
    }
    i += count + 1;
  }
  // Edges no other face shares: the shell's border.
  m_pending.forEach([this](std::uint64_t key, const Pending& open) {
    if (open.normal != kClosed)
      insertEdge(key, kVisibleBit);
  });
  m_pending.clear();
  m_pendingNormals.clear();
  return true;
}

} // namespace kvnViewDataCollector
