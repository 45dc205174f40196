#ifndef KVN_UNREAL_RENDER_SIMPLIFIER_H
#define KVN_UNREAL_RENDER_SIMPLIFIER_H

// The end of the render view's conveyor: filled surfaces only. Mesh and shell
// faces are triangulated by the platform, every triangle becomes a record of
// the entity bracket in the viewer's frame; curves and wires give nothing.
#include "OdGiGeometrySimplifier.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <vector>

class OdDbDatabase;

// The triangle records of the entity being drawn, one per accepted triangle,
// in model-wide arrays (no allocation per triangle once reserved): three
// points, three normals and three (u, v) pairs each, and the index of the
// record's material in the reference table.
struct kvnTriangleList
{
  std::vector<double> points;   // 9 per record
  std::vector<double> normals;  // 9 per record, unit length or zero
  std::vector<double> uvs;      // 6 per record
  std::vector<int> materials;   // 1 per record
  QVector<QString> references;  // the distinct material references met
  QHash<OdDbStub*, int> faceMaterials;  // face material ids resolved to references

  size_t size() const { return materials.size(); }
  bool empty() const { return materials.empty(); }
  void clear();
  void reserveMore(size_t records);
  int referenceIndex(const QString& reference);
};

// The entity in the bracket (one at a time, on the drawing thread).
struct kvnCurrentEntity
{
  QString entityId;
  QString parentId;
  QString material;  // the entity's, replaced by traits that carry a material
  quint32 colour = 0;  // of the traits, 0x00BBGGRR (red in the lowest byte)
  OdDbDatabase* database = nullptr;
  kvnTriangleList triangles;
  int materialIndex = -1;  // of material in the reference table, -1 until asked

  bool isOpen() const { return !entityId.isEmpty(); }
  void setMaterial(const QString& reference);
  int currentMaterialIndex();
};
kvnCurrentEntity& currentEntity();

class kvnUnrealRenderSimplifier : public OdGiGeometrySimplifier
{
public:
  kvnUnrealRenderSimplifier() { setShellOutput(true, false); }

  // Curves, polylines and polygons give nothing.
  void polylineProc(OdInt32, const OdGePoint3d*, const OdGeVector3d* = nullptr, const OdGeVector3d* = nullptr,
                    OdGsMarker = -1) override {}
  void polygonProc(OdInt32, const OdGePoint3d*, const OdGeVector3d* = nullptr,
                   const OdGeVector3d* = nullptr) override {}
  void circleProc(const OdGePoint3d&, double, const OdGeVector3d&, const OdGeVector3d* = nullptr) override {}
  void circularArcProc(const OdGePoint3d&, double, const OdGeVector3d&, const OdGeVector3d&, double,
                       OdGiArcType = kOdGiArcSimple, const OdGeVector3d* = nullptr) override {}
  void ellipArcProc(const OdGeEllipArc3d&, const OdGePoint3d* = nullptr, OdGiArcType = kOdGiArcSimple,
                    const OdGeVector3d* = nullptr) override {}
  void nurbsProc(const OdGeNurbCurve3d&) override {}
  void polylineOut(OdInt32, const OdGePoint3d*) override {}
  void polylineOut(OdInt32, const OdInt32*) override {}

  void generateMeshFaces(OdInt32 numRows, OdInt32 numColumns, const OdGiFaceData* pFaceData = nullptr) override;
  void generateShellFaces(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* pEdgeData = nullptr,
                          const OdGiFaceData* pFaceData = nullptr) override;
  void meshFaceOut(const OdInt32* faceList, const OdGeVector3d* pNormal) override;
  void shellFaceOut(OdInt32 faceListSize, const OdInt32* faceList, const OdGeVector3d* pNormal) override;
  void triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal) override;

  // One triangle into the current entity's records; false when rejected
  // (two corners equal, or the third on the line through the others).
  static bool collectTriangle(const OdInt32* vertexIndices, const OdGeVector3d* faceNormal,
                              const OdGePoint3d* vertexList, const OdGiVertexData* vertexData,
                              const OdGiFaceData* faceData, OdInt32 faceIndex);
  // The unit normal of (p1 - p0) x (p2 - p0); zero for a zero edge or parallel edges.
  static OdGeVector3d triangleNormal(const OdGePoint3d& p0, const OdGePoint3d& p1, const OdGePoint3d& p2);
  // A texture coordinate (u, v, 0) on the coordinate plane that faces the normal most.
  static OdGePoint3d projectUv(const OdGePoint3d& point, const OdGeVector3d& normal);

private:
  const OdGiFaceData* m_faceData = nullptr;
  OdInt32 m_faceIndex = 0;
};

#endif
