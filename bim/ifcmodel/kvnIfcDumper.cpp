/*
 * Turns the shells an IFC draw sends into polygon meshes and gathers them under their products'
 * proxies. For each shell the simplifier copies the vertices, lets the base class split the faces
 * into triangleOut calls, and then either builds the mesh at once or queues it with its data.
 * flushMeshes builds the queue in parallel and afterwards, on the calling thread, counts refusals
 * and fills the proxies.
 */
#include "kvnIfcDumper.h"
#include "OdParallelFor.h"

#include "kvnDbIfcReprProxy.h"
#include "kvnDbPolyMesh.h"

#include "OdError.h"
#include "OdRxObjectImpl.h"

namespace
{
const double kMeshTolerance = 1e-10;
const double kSmoothingAngle = 89.0;

// The mesh of a shell: built, its edges smoothed and its visualization set up (back faces only on an open
// shell); false when the build refuses it.
bool buildMesh(kvnDbPolyMesh* mesh, const OdGePoint3dArray& vertices, const OdArray<OdGeVector3d>& normals,
               const OdArray<OdGePoint3d>& uvqs, const OdArray<OdInt32>& faces, const OdDbObjectId& material)
{
  // Also runs on the worker threads of flushMeshes, so it must touch nothing but its arguments and
  // the constants above.
  if (!mesh->buildWithoutCreasingAnglesV3(vertices, normals, uvqs, faces, material, false, kMeshTolerance))
    return false;
  mesh->computeEdgesSmoothing(kSmoothingAngle, kMeshTolerance);
  // A closed shell is seen from outside only: back faces where it is open.
  const bool solid = mesh->computeIsSolid();
  mesh->setIsSolid(solid);
  mesh->setupVisualization(!solid, true);
  return true;
}
} // namespace

OdSmartPtr<kvnIfcDumper> kvnIfcDumper::createObject() { return OdRxObjectImpl<kvnIfcDumper>::createObject(); }

kvnIfcDumper::~kvnIfcDumper() = default;

void kvnIfcDumper::flushMeshes()
{
  // Each job owns its arrays and its mesh, which no drawing holds yet.
  std::vector<char> built(m_meshJobs.size(), 0);
  odParallelFor(0L, long(m_meshJobs.size()), [&](long i) {
    MeshJob& job = m_meshJobs[std::size_t(i)];
    // The flags are char because vector<bool> packs its elements into shared words, and threads
    // setting neighbouring flags would race.
    built[std::size_t(i)] = buildMesh(static_cast<kvnDbPolyMesh*>(job.mesh.get()), job.vertices, job.normals,
                                      job.uvqs, job.faces, m_defaultMaterialId);
    // The shell's data goes as soon as its mesh is made.
    job.vertices = OdGePoint3dArray();
    job.normals = OdArray<OdGeVector3d>();
    job.uvqs = OdArray<OdGePoint3d>();
    job.faces = OdArray<OdInt32>();
  }, 2, 0, 1);
  for (std::size_t i = 0; i < m_meshJobs.size(); ++i)
    if (!built[i])
    {
      // Counted after the parallel loop, so neither the counter nor the set needs a lock.
      ++m_droppedShells;
      m_failedMeshes.insert(m_meshJobs[i].mesh.get());
    }
  m_meshJobs.clear();
  m_batchedVertices = 0;
  for (PendingProduct& product : m_pendingProducts)
  {
    kvnDbIfcReprProxy* proxy = static_cast<kvnDbIfcReprProxy*>(product.proxy.get());
    // With meshes A, B and C of which B was refused, erase gives 0 for A and C, which are
    // appended, and 1 for B, which is skipped and forgotten. A product whose meshes were all
    // refused leaves this false, and its proxy goes with the pending list.
    bool any = false;
    for (const OdSmartPtr<OdDbEntity>& mesh : product.meshes)
      if (m_failedMeshes.erase(mesh.get()) == 0)
      {
        proxy->appendDbEntity(mesh);
        any = true;
      }
    if (any)
      m_entities.push_back(product.proxy);
  }
  m_pendingProducts.clear();
}

void kvnIfcDumper::dropBatch()
{
  m_meshJobs.clear();
  m_batchedVertices = 0;
  m_pendingProducts.clear();
  // The set holds bare addresses; one left behind could match a later mesh allocated at the same
  // place and keep it out of its proxy.
  m_failedMeshes.clear();
}

OdSharedPtr<kvnIfcGeometrySimplifier> kvnIfcGeometrySimplifier::createObject(kvnIfcDumper* context)
{
  return OdSharedPtr<kvnIfcGeometrySimplifier>(new kvnIfcGeometrySimplifier(context));
}

OdSharedPtr<kvnIfcGeometrySimplifier> createIfcGeometrySimplifier(kvnIfcDumper* dumper)
{
  return kvnIfcGeometrySimplifier::createObject(dumper);
}

bool ifcValueToString(const OdRxValue& value, OdString& text)
{
  OdString out;
  if (!value.toString(out))
    return false;
  text = out;
  return true;
}

void kvnIfcGeometrySimplifier::copyVertices(OdInt32 numVertices, const OdGePoint3d* vertexList, bool parallel)
{
  // A negative count becomes 0 here, since a plain cast would turn -1 into 4294967295 elements.
  const OdUInt32 n = numVertices > 0 ? OdUInt32(numVertices) : 0;
  m_shellVertices.resize(n);
  m_shellUvqs.resize(n);
  // Sole owners of their buffers before the loop, so the threads only write elements.
  OdGePoint3d* points = m_shellVertices.asArrayPtr();
  OdGePoint3d* uvqs = m_shellUvqs.asArrayPtr();
  const long count = long(n);
  odParallelFor(0L, count, [&](long i) {
    points[i] = vertexList[i];
    uvqs[i].set(0.0, 0.0, 0.0);
  }, odParallelWhen(parallel));
}

void kvnIfcGeometrySimplifier::emptyBuffers()
{
  // Length 0, capacity kept for the next shell.
  m_shellVertices.resize(0);
  m_shellUvqs.resize(0);
  m_shellNormals.resize(0);
  m_shellFaces.resize(0);
  // Also closes the shell, so that triangleOut ignores calls until the next one opens.
  m_inShell = false;
}

void kvnIfcGeometrySimplifier::shellProc(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
                                         const OdInt32* faceList, const OdGiEdgeData* pEdgeData,
                                         const OdGiFaceData* pFaceData, const OdGiVertexData* pVertexData)
{
  // Needed at the start too: an exception other than the one caught below leaves the arrays filled
  // and the shell open.
  emptyBuffers();
  if (numVertices <= 0 || !vertexList)
    return;
  copyVertices(numVertices, vertexList, numVertices >= kParallelCopyThreshold);
  // A vertex no triangle uses keeps the zero normal.
  m_shellNormals.resize(OdUInt32(numVertices), OdGeVector3d());
  m_inShell = true;
  try
  {
    OdGiGeometrySimplifier::shellProc(numVertices, vertexList, faceListSize, faceList, pEdgeData, pFaceData,
                                      pVertexData);
  }
  catch (const OdError_InvalidIndex&)
  {
    // One bad index costs the whole shell, but the draw goes on with the next.
    if (m_context)
      ++m_context->m_droppedShells;
    emptyBuffers();
    return;
  }
  m_inShell = false;
  if (!m_context || m_context->m_entityListStack.empty())
  {
    if (m_context)
      ++m_context->m_droppedShells;
    emptyBuffers();
    return;
  }
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  if (!m_context->m_database.isNull())
    mesh->setDatabaseDefaults(m_context->m_database);
  if (m_context->m_batchMeshes)
  {
    // Built with its batch; the shell's arrays go with it.
    kvnIfcDumper::MeshJob job;
    // The job and the product's list share this one mesh, so building it later fills the entity
    // already on the list.
    job.mesh = OdSmartPtr<OdDbEntity>(mesh.get());
    job.vertices.swap(m_shellVertices);
    job.normals.swap(m_shellNormals);
    job.uvqs.swap(m_shellUvqs);
    job.faces.swap(m_shellFaces);
    // Read after the swap, when the job has the vertices, and before the move takes them away.
    m_context->m_batchedVertices += job.vertices.size();
    m_context->m_meshJobs.push_back(std::move(job));
    m_context->m_entityListStack.back().push_back(OdSmartPtr<OdDbEntity>(mesh.get()));
  }
  else if (buildMesh(mesh.get(), m_shellVertices, m_shellNormals, m_shellUvqs, m_shellFaces,
                     m_context->m_defaultMaterialId))
    m_context->m_entityListStack.back().push_back(OdSmartPtr<OdDbEntity>(mesh.get()));
  else
    ++m_context->m_droppedShells;
  emptyBuffers();
}

void kvnIfcGeometrySimplifier::triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal)
{
  if (!m_inShell || !vertexIndices)
    return;
  // All three indices are checked before anything is written: with 4 vertices, 0 to 3 pass and 4
  // throws, which shellProc catches.
  const OdInt32 n = OdInt32(m_shellVertices.size());
  for (int k = 0; k < 3; ++k)
    if (vertexIndices[k] < 0 || vertexIndices[k] >= n)
      throw OdError_InvalidIndex();
  OdGeVector3d normal;
  if (pNormal)
    normal = *pNormal;
  else
  {
    // The corner order sets the direction: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). Corners on one
    // line give a zero vector, which is kept as it is because it has no direction to normalize.
    const OdGePoint3d& a = m_shellVertices[OdUInt32(vertexIndices[0])];
    normal = (m_shellVertices[OdUInt32(vertexIndices[1])] - a).crossProduct(m_shellVertices[OdUInt32(vertexIndices[2])] - a);
    if (!normal.isZeroLength())
      normal.normalize();
  }
  m_shellFaces.append(3);
  OdGeVector3d* normals = m_shellNormals.asArrayPtr();
  for (int k = 0; k < 3; ++k)
  {
    m_shellFaces.append(vertexIndices[k]);
    // Vertices are shared between triangles here, so a corner keeps the normal of the last
    // triangle that used it.
    normals[vertexIndices[k]] = normal;
  }
}
