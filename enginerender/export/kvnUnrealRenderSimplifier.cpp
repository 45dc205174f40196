/*
 * Collects the triangles of the entity being drawn into flat arrays in the viewer's frame. The
 * platform calls the generate methods with a mesh or shell, which note its face data and reserve
 * room; the face methods then note the face index, and triangleOut passes each triangle to
 * collectTriangle. All of it lands in the one current entity, which the view's trait handling also
 * updates. Material references are kept once in a list, and each triangle stores an index into it.
 */
#include "kvnUnrealRenderSimplifier.h"

#include "kvnEngineFrame.h"
#include "kvnEngineReferences.h"
#include "kvnFaceMapping.h"

#include "OdDbDatabase.h"
#include "OdGeGbl.h"
#include "OdGeLineSeg3d.h"

#include <cmath>

void kvnTriangleList::clear()
{
  points.clear();
  normals.clear();
  uvs.clear();
  materials.clear();
  references.clear();
  faceMaterials.clear();
}

void kvnTriangleList::reserveMore(size_t records)
{
  const size_t wanted = size() + records;
  // The capacity of materials stands for all four arrays, since they are reserved together here.
  if (materials.capacity() >= wanted)
    return;
  // A triangle has three corners with three coordinates each, and two texture coordinates per
  // corner. With 10 triangles held and 5 more expected, this reserves 135 points, 135 normals, 90
  // uvs and 15 materials.
  points.reserve(9 * wanted);
  normals.reserve(9 * wanted);
  uvs.reserve(6 * wanted);
  materials.reserve(wanted);
}

// Equal references share one index: with "A" and "B" listed, "B" gives 1 and "C" is appended as 2.
int kvnTriangleList::referenceIndex(const QString& reference)
{
  const int found = references.indexOf(reference);
  if (found >= 0)
    return found;
  references.append(reference);
  return references.size() - 1;
}

// Only marks the index as unresolved with -1. The reference enters the list when a triangle first
// asks for it, so a material that is set but never used leaves no entry.
void kvnCurrentEntity::setMaterial(const QString& reference)
{
  if (reference == material && materialIndex >= 0)
    return;
  material = reference;
  materialIndex = -1;
}

int kvnCurrentEntity::currentMaterialIndex()
{
  if (materialIndex < 0)
    materialIndex = triangles.referenceIndex(material);
  return materialIndex;
}

// A single shared object, so only one entity can be collected at a time; the view tests isOpen on
// it to tell nested drawing apart.
kvnCurrentEntity& currentEntity()
{
  static kvnCurrentEntity entity;
  return entity;
}

namespace {

inline double dot(const OdGeVector3d& a, const OdGeVector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline OdGeVector3d cross(const OdGeVector3d& a, const OdGeVector3d& b)
{
  return OdGeVector3d(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline bool isZero(const OdGeVector3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

// Face data of the primitive being triangulated, while it is.
struct FaceDataScope
{
  FaceDataScope(const OdGiFaceData*& slot, OdInt32& index, const OdGiFaceData* data) : slot(slot)
  {
    slot = data;
    index = 0;
  }
  ~FaceDataScope() { slot = nullptr; }
  const OdGiFaceData*& slot;
};

} // namespace

OdGeVector3d kvnUnrealRenderSimplifier::triangleNormal(const OdGePoint3d& p0, const OdGePoint3d& p1,
                                                        const OdGePoint3d& p2)
{
  return kvnUnitTriangleNormal(p0, p1, p2);
}

OdGePoint3d kvnUnrealRenderSimplifier::projectUv(const OdGePoint3d& p, const OdGeVector3d& n)
{
  return kvnBoxMapping(p, n);
}

// Rejected triangles return before anything is appended. An accepted one adds 9 point values, 9
// normal values, 6 uvs and one material, which keeps the arrays in step.
bool kvnUnrealRenderSimplifier::collectTriangle(const OdInt32* idx, const OdGeVector3d* faceNormal,
                                                const OdGePoint3d* vertexList, const OdGiVertexData* vertexData,
                                                const OdGiFaceData* faceData, OdInt32 faceIndex)
{
  if (!idx || !vertexList)
    return false;
  const OdGePoint3d& p0 = vertexList[idx[0]];
  const OdGePoint3d& p1 = vertexList[idx[1]];
  const OdGePoint3d& p2 = vertexList[idx[2]];
  const OdGeTol& tol = OdGeContext::gTol;
  if (p0.isEqualTo(p1, tol) || p1.isEqualTo(p2, tol) || p0.isEqualTo(p2, tol))
    return false;
  {
    // The third corner within 1e-6 of the line through the other two.
    const OdGeVector3d edge = p1 - p0;
    const OdGeVector3d toThird = p2 - p0;
    const double length = std::sqrt(dot(edge, edge));
    // The cross product's length divided by the edge's is the distance to the line. Corners
    // (0,0,0), (10,0,0) and (5,0.0000005,0) give 0.000005 / 10 = 0.0000005, so that triangle is
    // dropped.
    if (length <= 1e-6 || std::sqrt(dot(cross(edge, toThird), cross(edge, toThird))) / length <= 1e-6)
      return false;
  }

  kvnCurrentEntity& entity = currentEntity();
  kvnTriangleList& list = entity.triangles;
  const OdGePoint3d q[3] = {toEnginePoint(p0), toEnginePoint(p1), toEnginePoint(p2)};
  for (const OdGePoint3d& p : q)
  {
    list.points.push_back(p.x);
    list.points.push_back(p.y);
    list.points.push_back(p.z);
  }

  OdGeVector3d n[3];
  const OdGeVector3d* vertexNormals = vertexData ? vertexData->normals() : nullptr;
  // The vertex normals are used for all three corners or for none: a single zero normal switches
  // the whole triangle to its face normal.
  if (vertexNormals && !isZero(vertexNormals[idx[0]]) && !isZero(vertexNormals[idx[1]]) &&
      !isZero(vertexNormals[idx[2]]))
  {
    for (int k = 0; k < 3; ++k)
      n[k] = vertexNormals[idx[k]];
  }
  else
  {
    // The triangle's own normal from the drawing's corners: the converted
    // corners wind the other way in the mirrored frame.
    const OdGeVector3d face = faceNormal ? *faceNormal : triangleNormal(p0, p1, p2);
    n[0] = n[1] = n[2] = face;
  }
  for (OdGeVector3d& v : n)
  {
    // Unit length once here, so the packing only converts.
    v = toEngineVector(v);
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector stays zero, as dividing by its length would put NaN into the output.
    if (length > 0.0 && length != 1.0)
      v /= length;
    list.normals.push_back(v.x);
    list.normals.push_back(v.y);
    list.normals.push_back(v.z);
  }

  const OdGePoint3d* mapping = vertexData ? vertexData->mappingCoords() : nullptr;
  for (int k = 0; k < 3; ++k)
  {
    // The drawing's own mapping is taken unchanged. The projection uses the converted corner and
    // normal, so it has to come after the normal loop above.
    const OdGePoint3d uv = mapping ? mapping[idx[k]] : projectUv(q[k], n[k]);
    list.uvs.push_back(uv.x);
    list.uvs.push_back(uv.y);
  }

  int material = -1;
  if (faceData && faceData->materials())
  {
    OdDbStub* id = faceData->materials()[faceIndex];
    // A face material that is ByLayer or ByBlock leaves the index at -1, and the triangle then
    // takes the entity's material.
    if (id && !isByLayerOrByBlock(OdDbObjectId(id), entity.database))
    {
      // Remembers the index per material id, so the reference text is built once per material and
      // not for every triangle.
      auto found = list.faceMaterials.constFind(id);
      if (found == list.faceMaterials.constEnd())
        found = list.faceMaterials.insert(id, list.referenceIndex(engineReference(OdDbObjectId(id))));
      material = found.value();
    }
  }
  list.materials.push_back(material >= 0 ? material : entity.currentMaterialIndex());
  return true;
}

void kvnUnrealRenderSimplifier::generateMeshFaces(OdInt32 numRows, OdInt32 numColumns, const OdGiFaceData* pFaceData)
{
  FaceDataScope scope(m_faceData, m_faceIndex, pFaceData);
  // Each grid cell gives two triangles: 4 rows by 5 columns make 3 * 4 * 2 = 24. The check also
  // keeps a count below one from turning into a huge unsigned number.
  if (numRows > 1 && numColumns > 1)
    currentEntity().triangles.reserveMore(size_t(numRows - 1) * size_t(numColumns - 1) * 2);
  OdGiGeometrySimplifier::generateMeshFaces(numRows, numColumns, pFaceData);
}

void kvnUnrealRenderSimplifier::generateShellFaces(OdInt32 faceListSize, const OdInt32* faceList,
                                                   const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData)
{
  FaceDataScope scope(m_faceData, m_faceIndex, pFaceData);
  // A shell of triangles has a face list four entries per face.
  if (faceListSize > 0)
    currentEntity().triangles.reserveMore(size_t(faceListSize) / 4 + 1);
  OdGiGeometrySimplifier::generateShellFaces(faceListSize, faceList, pEdgeData, pFaceData);
}

// The platform's face index counts hidden faces, so the face data's arrays stay in step.
void kvnUnrealRenderSimplifier::meshFaceOut(const OdInt32* faceList, const OdGeVector3d* pNormal)
{
  // Must be set before the base call, which leads on to triangleOut, where the index selects the
  // face's material.
  m_faceIndex = currentFaceIndex();
  OdGiGeometrySimplifier::meshFaceOut(faceList, pNormal);
}

void kvnUnrealRenderSimplifier::shellFaceOut(OdInt32 faceListSize, const OdInt32* faceList,
                                             const OdGeVector3d* pNormal)
{
  m_faceIndex = currentFaceIndex();
  OdGiGeometrySimplifier::shellFaceOut(faceListSize, faceList, pNormal);
}

void kvnUnrealRenderSimplifier::triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal)
{
  // The result is ignored, so a degenerate triangle is simply left out of the mesh.
  collectTriangle(vertexIndices, pNormal, vertexDataList(), vertexData(), m_faceData, m_faceIndex);
}
