#include "kvnIfcDumper.h"
#include "OdParallelFor.h"

#include "kvnDbPolyMesh.h"

#include "OdError.h"
#include "OdRxObjectImpl.h"

namespace
{
const double kMeshTolerance = 1e-10;
const double kSmoothingAngle = 89.0;
} // namespace

OdSmartPtr<kvnIfcDumper> kvnIfcDumper::createObject() { return OdRxObjectImpl<kvnIfcDumper>::createObject(); }

kvnIfcDumper::~kvnIfcDumper() = default;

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
  m_inShell = false;
}

void kvnIfcGeometrySimplifier::shellProc(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
                                         const OdInt32* faceList, const OdGiEdgeData* pEdgeData,
                                         const OdGiFaceData* pFaceData, const OdGiVertexData* pVertexData)
{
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
  if (mesh->buildWithoutCreasingAnglesV3(m_shellVertices, m_shellNormals, m_shellUvqs, m_shellFaces,
                                         m_context->m_defaultMaterialId, false, kMeshTolerance))
  {
    mesh->computeEdgesSmoothing(kSmoothingAngle, kMeshTolerance);
    mesh->setupVisualization(true, true);
    m_context->m_entityListStack.back().push_back(OdSmartPtr<OdDbEntity>(mesh.get()));
  }
  else
    ++m_context->m_droppedShells;
  emptyBuffers();
}

void kvnIfcGeometrySimplifier::triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal)
{
  if (!m_inShell || !vertexIndices)
    return;
  const OdInt32 n = OdInt32(m_shellVertices.size());
  for (int k = 0; k < 3; ++k)
    if (vertexIndices[k] < 0 || vertexIndices[k] >= n)
      throw OdError_InvalidIndex();
  OdGeVector3d normal;
  if (pNormal)
    normal = *pNormal;
  else
  {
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
    normals[vertexIndices[k]] = normal;
  }
}
