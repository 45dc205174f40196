#ifndef OD_DB_SUBD_MESH_H
#define OD_DB_SUBD_MESH_H

// A subdivision mesh as data: vertices, a face list ([n, i0, ..., in-1] per
// face), the subdivision level, per-vertex normals, texture coordinates and
// colours, edge creases (one per edge, edges in the order the faces give
// them first) and per-face materials. Exploded into 3D faces (triangles and
// quadrilaterals; larger faces as fans of triangles).
#include "OdDbEntity.h"
#include "OdGeDoubleArray.h"
#include "OdGeVector3dArray.h"

#include <atomic>

typedef OdArray<OdCmEntityColor, OdMemoryAllocator<OdCmEntityColor>> OdCmEntityColorArray;

class OdDbSubDMesh : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbSubDMesh);

  // eInvalidInput for a face of fewer than 3 vertices, an index out of range
  // or a negative level (nothing changes then). Clears the per-vertex data,
  // creases and face materials.
  OdResult setSubDMesh(const OdGePoint3dArray& vertexArray, const OdInt32Array& faceArray, OdInt32 subDLevel);
  // A box mesh (6 quadrilaterals) centred at the origin.
  OdResult setBox(double xLen, double yLen, double zLen, int divX = 1, int divY = 1, int divZ = 1,
                  int subDLevel = 0);
  OdResult getVertices(OdGePoint3dArray& vertexArray) const;
  OdResult getFaceArray(OdInt32Array& faceArray) const;
  // Pairs of vertex indices.
  OdResult getEdgeArray(OdInt32Array& edgeArray) const;
  OdResult getNormalArray(OdGeVector3dArray& normals) const;
  OdResult getVertexTextureArray(OdGePoint3dArray& textures) const;
  OdResult getVertexColorArray(OdCmEntityColorArray& colors) const;
  // One per vertex (eInvalidInput otherwise); an empty array clears.
  OdResult setVertexNormalArray(const OdGeVector3dArray& normals);
  OdResult setVertexTextureArray(const OdGePoint3dArray& textures);
  OdResult setVertexColorArray(const OdCmEntityColorArray& colors);
  OdResult subdLevel(OdInt32& level) const;
  OdInt32 subdLevel() const;
  OdResult setSubdLevel(OdInt32 level);
  OdResult numOfVertices(OdInt32& count) const;
  OdResult numOfFaces(OdInt32& count) const;
  OdResult numOfEdges(OdInt32& count) const;
  // Crease of every edge; of one edge (eInvalidIndex when out of range).
  OdResult setCrease(double creaseValue);
  OdResult setEdgeCrease(OdInt32 edgeIndex, double creaseValue);
  OdResult getCrease(OdGeDoubleArray& creases) const;
  // Material of one face (a null id: the entity's).
  OdResult setFaceMaterial(OdInt32 faceIndex, const OdDbObjectId& materialId);
  OdDbObjectId faceMaterial(OdInt32 faceIndex) const;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbSubDMesh();
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;

private:
  static bool validFaces(const OdInt32Array& faces, OdUInt32 numVertices, OdUInt32* pNumFaces);
  static OdInt32Array edgesOf(const OdInt32Array& faces);
  // The creases of the edges "from" (pairs of vertex indices) on the edges
  // "to": an edge of "to" not among "from" has none.
  static OdGeDoubleArray creasesOnto(const OdInt32Array& from, const OdGeDoubleArray& creases,
                                     const OdInt32Array& to);

  OdGePoint3dArray m_vertices;
  OdInt32Array m_faces;
  OdGeVector3dArray m_normals;
  OdGePoint3dArray m_textures;
  OdCmEntityColorArray m_colors;
  OdGeDoubleArray m_creases;
  // A file's edge list (the faces' edges in its order), written back so while the faces stay.
  OdInt32Array m_fileEdges;
  OdDbObjectIdArray m_faceMaterials;
  OdInt32 m_level = 0;
  // The faces' count as the draw last checked them, -1 before a check and
  // after every change of the vertices or faces, -2 when they were not valid.
  mutable std::atomic<OdInt64> m_checkedFaces{-1};
};
typedef OdSmartPtr<OdDbSubDMesh> OdDbSubDMeshPtr;

#endif
