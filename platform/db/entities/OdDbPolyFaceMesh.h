#ifndef OD_DB_POLY_FACE_MESH_H
#define OD_DB_POLY_FACE_MESH_H

// The two classic meshes as data. A polyface mesh has vertices and faces of
// up to four 1-based vertex indices (a negative index hides the edge that
// starts at it; 0 ends a triangle), each face with its own colour index
// (256, by layer, unless set). A polygon mesh is an M by N grid of
// vertices, optionally closed in either direction. Both explode into 3D faces.
#include "OdDbEntity.h"

class OdDbPolyFaceMesh : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbPolyFaceMesh);

  struct Face
  {
    OdInt16 index[4] = {0, 0, 0, 0};
    OdInt16 colorIndex = 256;
  };

  OdInt32 numVertices() const;
  OdInt32 numFaces() const;
  OdResult appendVertex(const OdGePoint3d& point);
  OdResult getVertexAt(OdInt32 index, OdGePoint3d& point) const;
  OdResult setVertexAt(OdInt32 index, const OdGePoint3d& point);
  // Indices are 1-based and must name existing vertices (eInvalidInput);
  // the first three are required.
  OdResult appendFace(OdInt16 i1, OdInt16 i2, OdInt16 i3, OdInt16 i4 = 0);
  OdResult getFaceAt(OdInt32 index, OdInt16 indices[4]) const;
  OdInt16 faceColorIndex(OdInt32 index) const;  // 256 for no face
  OdResult setFaceColorIndex(OdInt32 index, OdInt16 colorIndex);  // 0 to 256

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbPolyFaceMesh();
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;

private:
  bool validFace(const Face& face) const;

  OdGePoint3dArray m_vertices;
  OdArray<Face> m_faces;
};
typedef OdSmartPtr<OdDbPolyFaceMesh> OdDbPolyFaceMeshPtr;

class OdDbPolygonMesh : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbPolygonMesh);

  enum PolyMeshType
  {
    kSimpleMesh = 0,
    kQuadSurfaceMesh = 5,
    kCubicSurfaceMesh = 6,
    kBezierSurfaceMesh = 8
  };

  // A new grid of mSize x nSize vertices (each at least 2; eInvalidInput).
  OdResult setMesh(OdInt16 mSize, OdInt16 nSize, const OdGePoint3dArray& vertices);
  OdInt16 mSize() const;
  OdInt16 nSize() const;
  OdResult getVertexAt(OdInt16 m, OdInt16 n, OdGePoint3d& point) const;
  OdResult setVertexAt(OdInt16 m, OdInt16 n, const OdGePoint3d& point);
  bool isMClosed() const;
  bool isNClosed() const;
  void makeMClosed();
  void makeMOpen();
  void makeNClosed();
  void makeNOpen();
  PolyMeshType polyMeshType() const;
  void setPolyMeshType(PolyMeshType type);
  OdInt16 mSurfaceDensity() const;
  void setMSurfaceDensity(OdInt16 density);
  OdInt16 nSurfaceDensity() const;
  void setNSurfaceDensity(OdInt16 density);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbPolygonMesh();
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;

private:
  OdGePoint3dArray m_vertices;  // row by row: m rows of n
  OdInt16 m_m = 0, m_n = 0;
  OdInt16 m_type = kSimpleMesh;
  OdInt16 m_mDensity = 6, m_nDensity = 6;
  bool m_mClosed = false, m_nClosed = false;
};
typedef OdSmartPtr<OdDbPolygonMesh> OdDbPolygonMeshPtr;

#endif
