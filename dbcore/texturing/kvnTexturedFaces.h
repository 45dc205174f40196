#ifndef KVN_TEXTURED_FACES_H
#define KVN_TEXTURED_FACES_H

// Textured-face groups: faces of a generated shape that share one texture
// space and one material slot, with free vertices and triangles beside them.
#include "OdGUID.h"

#include <ShapeAnalysis_Surface.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Lin.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

#include <array>
#include <memory>
#include <vector>

class kvnTextureSpace;

class kvnFaceObject
{
public:
  TopoDS_Face face;
  // Optional straight axis for axis-based texture coordinates.
  std::shared_ptr<gp_Lin> axisLine;
  // A parameter range on the path curve of a curve-following space; 0 when unused.
  double rangeStart = 0.0;
  double rangeEnd = 0.0;
  // Stored with the face; nothing here reads it.
  int tag = 0;
  // The face's surface analysis for the projection without a space or axis,
  // made once per face by the meshing; one thread's only (it keeps search state).
  opencascade::handle<ShapeAnalysis_Surface> projection;
};

// A free vertex with its texture coordinates and normal.
class kvnVertexObject
{
public:
  gp_Pnt point;
  gp_Pnt2d uv;
  std::array<double, 3> normal { { 0.0, 0.0, 0.0 } };
};

// A free triangle: 0-based indices into the group's free vertices, stored as
// given (the meshing leaves out triangles whose indices are out of range).
class kvnTriangleObject
{
public:
  int vertex0 = 0, vertex1 = 0, vertex2 = 0;
};

class kvnTexturedFaces
{
public:
  // An empty group with a new identifier and no material slot (-1).
  kvnTexturedFaces();
  explicit kvnTexturedFaces(const std::shared_ptr<kvnTextureSpace>& space);

  // Null faces are ignored.
  void addFace(const TopoDS_Face& face, const std::shared_ptr<gp_Lin>& axisLine);
  void addFace(const TopoDS_Face& face, double rangeStart = 0.0, double rangeEnd = 0.0, int tag = 0);
  void addFace(TopoDS_Face&& face, double rangeStart = 0.0, double rangeEnd = 0.0, int tag = 0);
  // False, output untouched, for an index out of range.
  bool getFace(int index, kvnFaceObject& record) const;
  bool getFace(int index, TopoDS_Face& face) const;
  void setFace(int index, const TopoDS_Face& face);
  int nbFaces() const { return int(m_faces.size()); }
  // Room for count more face records, so adding many grows the list once.
  void reserveFaces(int count) { m_faces.reserve(m_faces.size() + size_t(count > 0 ? count : 0)); }

  int AddVertex(const kvnVertexObject& vertex);
  void AddTriangle(int vertex0, int vertex1, int vertex2, bool flag = false);
  void AddTriangle(const kvnTriangleObject& triangle, bool flag = false);
  bool GetVertex(int index, kvnVertexObject& vertex) const;
  bool GetTriangle(int index, kvnTriangleObject& triangle) const;
  int NbVertices() const { return int(m_vertices.size()); }
  int NbTriagles() const { return int(m_triangles.size()); }

  // Texture coordinates of a point on the record's face through the group's
  // space; false without a space.
  bool getUVTexture(const kvnFaceObject& record, const gp_Pnt& point, gp_Pnt2d& uv) const;
  // The summed area of the faces (free triangles not counted).
  double calculateTotalArea() const;

  void getGUID(OdGUID& guid) const { guid = m_guid; }
  TopoDS_Shape getMainShape() const { return m_mainShape; }
  void setMainShape(const TopoDS_Shape& shape) { m_mainShape = shape; }
  std::shared_ptr<kvnTextureSpace> getTextureSpace() const { return m_textureSpace; }
  void setTexturedSpace(const std::shared_ptr<kvnTextureSpace>& space) { m_textureSpace = space; }
  int getMaterialID() const { return m_materialRefId; }
  void setMaterialID(int id) { m_materialRefId = id; }

private:
  TopoDS_Shape m_mainShape;
  std::vector<kvnFaceObject> m_faces;
  std::vector<kvnVertexObject> m_vertices;
  std::vector<kvnTriangleObject> m_triangles;
  std::shared_ptr<kvnTextureSpace> m_textureSpace;
  OdGUID m_guid;
  int m_materialRefId = -1;
};

#endif
