/*
 * Collects the triangles of mesh-like entities while a view draws them, decimates each material's
 * share apart and builds one polygon mesh per entity. During a draw the simplifier sorts triangles
 * into buckets by material; the view then moves the buckets into a pending list, together with the
 * new mesh that takes the entity's properties. reducePending decimates and builds what is pending,
 * and takePending must follow it, because it adds up the counts, hands the built meshes to the
 * simplifier's reducedMeshes and empties the list. The simplifier is shared by device and view and
 * has to be set on the device before createView, which wires it in.
 */
#include "kvnMeshReducerDevice.h"
#include "OdParallelFor.h"

#include "kvnDbFbxSceneWrapper.h"
#include "kvnDbXBlock.h"
#include "kvnMeshReducer.h"

#include "OdDb3dSolid.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbPolyFaceMesh.h"
#include "OdDbSubDMesh.h"
#include "OdGiRecorder.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <boost/optional.hpp>

#include <algorithm>
#include <cstdlib>
#include <exception>

ODRX_NO_CONS_DEFINE_MEMBERS(kvnMeshReducerDevice, OdGsBaseVectorizeDevice)

namespace {
// An entity with more triangles than this is reduced outside the shared loop; one with exactly
// 4096 still goes through it.
const OdInt32 kParallelItems = 4096;
// The triangles collected before a run decimates what it collected.
const OdUInt64 kPendingTriangles = OdUInt64(1) << 17;
} // namespace

// Simplifier ------------------------------------------------------------------------------

void kvnMeshReducerSimplifier::onRecordTraits(const OdGiTraitsData& traits, const OdGiRecord&)
{
  // Holds for the triangles that follow, unless their face names a material of its own.
  currentMaterialId = OdDbObjectId(traits.material);
}

void kvnMeshReducerSimplifier::generateMeshFaces(OdInt32 numRows, OdInt32 numColumns, const OdGiFaceData* pFaceData)
{
  // The base call below emits the faces, and triangleOut finds a face's material through this
  // pointer and index. Both belong to this one draw, so the pointer is cleared afterwards and a
  // later draw cannot read it.
  currentFaceData = pFaceData;
  currentFaceIndex = 0;
  // Two triangles per cell: 3 rows by 4 columns give 2 * 2 * 3 = 12. A single row or column has no
  // cells and gives 0, which also keeps the unsigned product from wrapping.
  m_expectedTriangles = numRows > 1 && numColumns > 1 ? 2 * OdUInt32(numRows - 1) * OdUInt32(numColumns - 1) : 0;
  OdGiGeometrySimplifier::generateMeshFaces(numRows, numColumns, pFaceData);
  m_expectedTriangles = 0;
  currentFaceData = nullptr;
}

void kvnMeshReducerSimplifier::meshFaceOut(const OdInt32* faceList, const OdGeVector3d* pNormal)
{
  // While this is set shellFaceOut leaves the index alone; otherwise a quad passed on to it would
  // move the index twice and the following quads would take the wrong material.
  m_inMeshFace = true;
  OdGiGeometrySimplifier::meshFaceOut(faceList, pNormal);
  m_inMeshFace = false;
  // Raised only after the base call, since the quad's triangles look up their material by the
  // index while it runs.
  ++currentFaceIndex;
}

void kvnMeshReducerSimplifier::generateShellFaces(OdInt32 faceListSize, const OdInt32* faceList,
                                                  const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData)
{
  currentFaceData = pFaceData;
  currentFaceIndex = 0;
  // A loop of n corners gives at most n - 2 triangles, a hole two more than its corners.
  m_expectedTriangles = 0;
  // Each loop is a count followed by that many corner indices, a negative count marking a hole.
  // For {4,0,1,2,3,-3,4,5,6} the 4 adds 2 and moves i to 5, the -3 adds 5 and moves i to 9, so 7
  // triangles are expected. The extra 1 in the step keeps the walk moving even on a count of 0.
  for (OdInt32 i = 0; i < faceListSize;)
  {
    const OdInt32 count = faceList[i];
    m_expectedTriangles += OdUInt32(count > 2 ? count - 2 : count < 0 ? 2 - count : 0);
    i += std::abs(count) + 1;
  }
  OdGiGeometrySimplifier::generateShellFaces(faceListSize, faceList, pEdgeData, pFaceData);
  m_expectedTriangles = 0;
  currentFaceData = nullptr;
}

void kvnMeshReducerSimplifier::shellFaceOut(OdInt32 faceListSize, const OdInt32* faceList, const OdGeVector3d* pNormal)
{
  OdGiGeometrySimplifier::shellFaceOut(faceListSize, faceList, pNormal);
  // A mesh quad reaches the shell output too: its own output counts it.
  if (!m_inMeshFace)
    ++currentFaceIndex;
}

MeshBucket& kvnMeshReducerSimplifier::bucketOf(const OdDbObjectId& material)
{
  // Inserting into a std::map does not move its other elements, so the remembered pointer stays
  // good as buckets are added. It goes stale once the map is emptied or moved away, which is why
  // clearBuckets resets it.
  if (m_pLastBucket && m_lastMaterial == material)
    return *m_pLastBucket;
  // Must be read before the lookup below, which inserts the bucket and would make the map
  // non-empty.
  const bool first = buckets.empty();
  MeshBucket& bucket = buckets[material];
  // One material's triangles mostly: the first bucket gets room for the whole draw.
  if (first && m_expectedTriangles && bucket.points.isEmpty())
  {
    // A triangle takes 3 corners and 4 list entries, its count and three indices: 12 expected
    // triangles reserve 36 points and 48 entries. This is only room, so a wrong estimate costs
    // memory or time but no triangles.
    bucket.points.reserve(3 * m_expectedTriangles);
    bucket.normals.reserve(3 * m_expectedTriangles);
    bucket.mappingCoords.reserve(3 * m_expectedTriangles);
    bucket.faceList.reserve(4 * m_expectedTriangles);
  }
  m_pLastBucket = &bucket;
  m_lastMaterial = material;
  return bucket;
}

void kvnMeshReducerSimplifier::triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal)
{
  // Triangles are kept only while reduceEntity has named an entity; what is drawn outside it ends
  // here.
  if (!currentEntityId.isValid())
    return;
  const OdGePoint3d* points = vertexDataList();
  if (!points)
    return;
  // A non-null material on the face wins over the one from the current traits.
  OdDbObjectId key = currentMaterialId;
  if (currentFaceData && currentFaceData->materials() && currentFaceData->materials()[currentFaceIndex])
    key = OdDbObjectId(currentFaceData->materials()[currentFaceIndex]);
  MeshBucket& bucket = bucketOf(key);
  // Corners are never shared here, so the indices simply count up: the second triangle of a bucket
  // starts at a = 3 and appends 3, 3, 4, 5. Joining equal corners is left to the reduction and its
  // thresholds.
  const OdInt32 a = OdInt32(bucket.points.length());
  for (OdInt32 v : {3, a, a + 1, a + 2})
    bucket.faceList.append(v);
  const OdGePoint3d p[3] = {points[vertexIndices[0]], points[vertexIndices[1]], points[vertexIndices[2]]};
  const OdGiVertexData* pVertexData = vertexData();
  const OdGeVector3d* pVertexNormals = pVertexData ? pVertexData->normals() : nullptr;
  const OdGePoint3d* pMapping = pVertexData ? pVertexData->mappingCoords() : nullptr;
  OdGeVector3d normals[3];
  if (pVertexNormals)
    for (int i = 0; i < 3; ++i)
      normals[i] = pVertexNormals[vertexIndices[i]];
  else
  {
    // The cross product is not normalised: its length is twice the triangle's area, and a triangle
    // without area gives a zero vector.
    const OdGeVector3d n = pNormal ? *pNormal : (p[1] - p[0]).crossProduct(p[2] - p[0]);
    normals[0] = normals[1] = normals[2] = n;
  }
  // The three arrays grow in step, so one index means the same corner in each of them. Corners
  // drawn without mapping coordinates get theirs from their position and normal.
  for (int i = 0; i < 3; ++i)
  {
    bucket.points.append(p[i]);
    bucket.normals.append(normals[i]);
    bucket.mappingCoords.append(pMapping ? pMapping[vertexIndices[i]] : kvnMeshReducer::boxMapping(p[i], normals[i]));
  }
}

// View ------------------------------------------------------------------------------------

bool kvnMeshReducerView::isReducibleEntity(const OdRxObject* pObject)
{
  // The wrapper class is tested only when its descriptor is non-null; the other classes are tested
  // directly.
  return pObject && (pObject->isKindOf(OdDbSubDMesh::desc()) || pObject->isKindOf(kvnDbPolyMesh::desc()) ||
                     pObject->isKindOf(OdDbPolyFaceMesh::desc()) || pObject->isKindOf(OdDbPolygonMesh::desc()) ||
                     (kvnDbFbxSceneWrapper::desc() && pObject->isKindOf(kvnDbFbxSceneWrapper::desc())) ||
                     pObject->isKindOf(OdDb3dSolid::desc()));
}

void kvnMeshReducerView::update()
{
  // Set before the base update, so that the simplifier already has this view's context when
  // drawing begins.
  if (m_pSimplifier)
    m_pSimplifier->setDrawContext(drawContext());
  OdGsBaseVectorizeViewDef::update();
}

void kvnMeshReducerView::beginViewVectorization()
{
  // Each run starts from nothing, and the simplifier's finished replacements go too, so the
  // results of a run have to be fetched before the next one begins.
  processedTriangles = outputTriangles = failedReductions = succeededReductions = failedBuilds = 0;
  processedIds.clear();
  processedSet.clear();
  pending.clear();
  m_pendingTriangles = 0;
  if (m_pSimplifier)
  {
    m_pSimplifier->reducedMeshes.clear();
    m_pSimplifier->clearBuckets();
  }
  OdGsBaseVectorizeViewDef::beginViewVectorization();
  // Geometry reaches the simplifier in model coordinates.
  setEyeToOutputTransform(viewingMatrix().inverse());
}

void kvnMeshReducerView::onTraitsModified()
{
  OdGsBaseVectorizeViewDef::onTraitsModified();
  if (m_pSimplifier)
    m_pSimplifier->currentMaterialId = OdDbObjectId(effectiveTraits().material());
}

void kvnMeshReducerView::draw(const OdGiDrawable* pDrawable)
{
  const OdRxObject* pObject = pDrawable;
  // Containers are left to the base, which brings their contents back through this method.
  if (pObject->isKindOf(OdDbBlockTableRecord::desc()) || pObject->isKindOf(OdDbBlockReference::desc()) ||
      (kvnDbXBlock::desc() && pObject->isKindOf(kvnDbXBlock::desc())))
  {
    OdGsBaseVectorizeViewDef::draw(pDrawable);
    return;
  }
  if (!isReducibleEntity(pObject))
    return;
  const OdDbEntity* pEntity = static_cast<const OdDbEntity*>(pDrawable);
  const OdDbObjectId id = pEntity->objectId();
  // An entity is reduced once however often it is reached. With a block inserted three times, the
  // mesh in it is reduced at the first insert; the other two draws find no current entity in the
  // simplifier and their triangles are dropped.
  if (!id.isValid() || isProcessed(id) || !m_pSimplifier)
  {
    OdGsBaseVectorizeViewDef::draw(pDrawable);
    return;
  }
  reduceEntity(pEntity);
}

void kvnMeshReducerView::reduceEntity(const OdDbEntity* pEntity)
{
  kvnMeshReducerSimplifier& s = *m_pSimplifier;
  const OdDbObjectId id = pEntity->objectId();
  // Marked before it is drawn, so an entity that yields no triangles counts as reached as well.
  processedIds.append(id);
  processedSet.insert(id.stub());
  s.currentEntityId = id;
  s.clearBuckets();
  // Runs on every way out, exceptions included. Without it, triangles drawn later would still be
  // collected under this entity.
  struct Reset
  {
    kvnMeshReducerSimplifier& s;
    ~Reset()
    {
      s.currentEntityId = OdDbObjectId();
      s.clearBuckets();
    }
  } reset{s};
  // Calls the base directly; this class's own draw would only find the entity already marked as
  // processed. The triangles arrive in the buckets during this call.
  OdGsBaseVectorizeViewDef::draw(pEntity);
  if (s.buckets.empty())
    return;
  PendingMesh mesh;
  mesh.id = id;
  // Counted before the move, after which the simplifier's map can no longer be relied on to hold
  // them.
  for (const auto& entry : s.buckets)
    m_pendingTriangles += entry.second.faceList.length() / 4;
  mesh.buckets = std::move(s.buckets);
  // The replacement stands where the entity stood: its layer, colour,
  // linetype, lineweight, transparency and visibility.
  mesh.pMesh = kvnDbPolyMesh::createObject();
  // Defaults first, then the entity's properties over them; the other order would lose the
  // entity's own. Both steps deal with the drawing, so they are done here and not in
  // reducePending's threads.
  mesh.pMesh->setDatabaseDefaults(pEntity->database());
  mesh.pMesh->setPropertiesFrom(pEntity);
  pending.push_back(std::move(mesh));
  // Keeps the collected triangles from piling up over a large drawing. The limit is 131072: with
  // 100000 pending, an entity of 40000 brings 140000 and starts a run. An entity is never split,
  // so the limit can be passed by the size of the last one.
  if (!deferReduction && m_pendingTriangles >= kPendingTriangles)
  {
    reducePending();
    takePending();
  }
}

void kvnMeshReducerView::reducePending()
{
  // Each mesh on its own; a large one alone, with its build's loops in parallel.
  const long n = long(pending.size());
  // An exception must not leave the body of a parallel loop, so each mesh stores its own in its
  // own slot, which needs no lock.
  std::vector<std::exception_ptr> errors(pending.size());
  auto reduce = [&](long i) {
    try
    {
      reduceBuckets(params, pending[size_t(i)]);
      buildReplacement(params, pending[size_t(i)]);
    }
    catch (...)
    {
      errors[size_t(i)] = std::current_exception();
    }
  };
  // Relies on the triangle sums made by the loop just below, so it may only be called after that
  // loop.
  auto large = [&](long i) { return pending[size_t(i)].processed > kParallelItems; };
  for (PendingMesh& mesh : pending)
    for (const auto& entry : mesh.buckets)
      mesh.processed += OdInt32(entry.second.faceList.length() / 4);
  odParallelFor(0L, n, [&](long i) {
    if (!large(i))
      reduce(i);
  }, 2, 0, 1);
  for (long i = 0; i < n; ++i)
    if (large(i))
      reduce(i);
  // The first mesh's error in the order reached, whatever the threads.
  for (const std::exception_ptr& error : errors)
    if (error)
      std::rethrow_exception(error);
}

// Works on one thread and in list order, and is the only place that stores replacements. The
// simplifier is not null here if anything is pending, because draw collects nothing without one.
void kvnMeshReducerView::takePending()
{
  for (PendingMesh& mesh : pending)
  {
    processedTriangles += mesh.processed;
    outputTriangles += mesh.output;
    succeededReductions += mesh.succeeded;
    failedReductions += mesh.failed;
    if (mesh.built)
      m_pSimplifier->reducedMeshes[mesh.id] = mesh.pMesh;
    else
      ++failedBuilds;
  }
  pending.clear();
  m_pendingTriangles = 0;
}

// Each bucket's arrays are its input and its output.
void kvnMeshReducerView::reduceBuckets(const MeshReductionParams& p, PendingMesh& mesh)
{
  // Succeeded and failed count buckets, not entities: an entity with three materials can add two
  // to one and one to the other.
  for (auto& entry : mesh.buckets)
  {
    MeshBucket& b = entry.second;
    // Read before the call, which writes its result into the same arrays. A failed bucket counts
    // its input as output, so 500 triangles in add 500 to the output.
    const OdInt32 trianglesIn = OdInt32(b.faceList.length() / 4);
    if (kvnMeshReducer::reduceTrianglesMesh(
          b.points.getPtr(), b.faceList.getPtr(), b.normals.getPtr(), b.mappingCoords.getPtr(), b.points, b.faceList,
          b.normals, b.mappingCoords, OdInt32(b.points.length()), OdInt32(b.faceList.length()),
          p.simplificationQualityPercentage, p.simplificationTolerance, p.lockBoundaries, p.preventUVFoldovers,
          p.preventXYFoldovers, p.joinVerticesThreshold, p.joinNormalsThreshold, p.joinUVsThreshold,
          p.eliminateTJuntions, p.joinVerticesBasedOnBB, p.normalDivergenceDeg, p.uvDistance, false))
    {
      mesh.output += OdInt32(b.faceList.length() / 4);
      ++mesh.succeeded;
    }
    else
    {
      mesh.output += trianglesIn;
      ++mesh.failed;
    }
  }
}

// The replacement's mesh from the reduced buckets; they go once it is built.
void kvnMeshReducerView::buildReplacement(const MeshReductionParams& p, PendingMesh& mesh)
{
  const std::map<OdDbObjectId, MeshBucket>& buckets = mesh.buckets;
  OdArray<OdDbObjectId> materials;
  OdGePoint3dArray points;
  OdArray<OdGeVector3d> normals;
  OdArray<OdGePoint3d> uvs;
  OdArray<OdInt32> faces;
  if (buckets.size() == 1)
  {
    // One material: the bucket's arrays as they are (shared, not copied), its
    // points into the mesh's kind of array.
    const MeshBucket& b = buckets.begin()->second;
    points.resize(b.points.length());
    std::copy(b.points.begin(), b.points.end(), points.asArrayPtr());
    normals = b.normals;
    uvs = b.mappingCoords;
    faces = b.faceList;
    materials.resize(b.faceList.length() / 4, buckets.begin()->first);
  }
  else
  {
    // Sums the sizes first so that each merged array is allocated once.
    OdUInt32 vertexCount = 0, faceListLength = 0;
    for (const auto& entry : buckets)
    {
      vertexCount += entry.second.points.length();
      faceListLength += entry.second.faceList.length();
    }
    points.reserve(vertexCount);
    normals.reserve(vertexCount);
    uvs.reserve(vertexCount);
    faces.reserve(faceListLength);
    materials.reserve(faceListLength / 4);
    for (const auto& entry : buckets)
    {
      const MeshBucket& b = entry.second;
      // Each bucket numbers its points from 0, so its indices move up by the points already
      // merged. After a bucket of 10 points, the next one's face 3, 0, 1, 2 becomes 3, 10, 11, 12;
      // the leading count is not shifted.
      const OdInt32 base = OdInt32(points.length());
      const OdInt32 triangles = OdInt32(b.faceList.length() / 4);
      materials.resize(materials.length() + OdUInt32(triangles), entry.first);
      points.resize(OdUInt32(base) + b.points.length());
      std::copy(b.points.begin(), b.points.end(), points.asArrayPtr() + base);
      normals.append(b.normals);
      uvs.append(b.mappingCoords);
      const OdUInt32 start = faces.length();
      faces.resize(start + b.faceList.length());
      OdInt32* pOut = faces.asArrayPtr() + start;
      const OdInt32* pIn = b.faceList.getPtr();
      // A copy too short to pay for a team, which would then spin idle.
      for (OdInt32 t = 0; t < triangles; ++t)
      {
        pOut[4 * t] = 3;
        for (int k = 1; k <= 3; ++k)
          pOut[4 * t + k] = pIn[4 * t + k] + base;
      }
    }
  }

  kvnDbPolyMesh* pMesh = mesh.pMesh.get();
  bool built;
  // With smoothing on, the reduced normals are not passed and the build gets the creasing angle;
  // otherwise they go in as they are.
  if (p.smoothNormals)
    built = pMesh->buildV2(points, uvs, faces, boost::none, boost::none, materials, boost::none, false,
                           p.smoothNormalsAngle, 1e-10);
  else
    // No material (no faces) fails the build as no faces do.
    built = pMesh->buildWithoutCreasingAnglesV2(points, normals, uvs, faces, materials,
                                                materials.isEmpty() ? OdDbObjectId() : materials.first(), false, 1e-10);
  // The local name buckets refers to this same map, so nothing below may read it.
  mesh.buckets.clear();
  // No replacement without faces: the entity keeps its original and counts as failed.
  mesh.built = built && !pMesh->getFaces().isEmpty();
  if (mesh.built)
    pMesh->setupVisualization(!pMesh->computeIsSolid(), true);
}

// Device ----------------------------------------------------------------------------------

OdGsViewPtr kvnMeshReducerDevice::createView(const OdGsClientViewInfo* pViewInfo, bool enableLayerVisibilityPerView)
{
  OdGsViewPtr pView = OdRxObjectImpl<kvnMeshReducerView, OdGsView>::createObject();
  kvnMeshReducerView* pReducer = static_cast<kvnMeshReducerView*>(pView.get());
  pReducer->init(this, pViewInfo, enableLayerVisibilityPerView);
  pReducer->setMode(OdGsView::kGouraudShaded);
  // The view and its output get plain pointers while the device holds the shared one, so the
  // simplifier must stay set on the device as long as the view draws. Without a simplifier the
  // view reduces nothing.
  if (m_pSimplifier)
  {
    pReducer->output().setDestGeometry(m_pSimplifier.get());
    pReducer->setSimplifier(m_pSimplifier.get());
    m_pSimplifier->setShellOutput(true, false);
  }
  return pView;
}
