/*
 * Holds the faces of a textured body along with the vertices and triangles made from them, and
 * computes texture coordinates for a point. An attached texture space decides the mapping;
 * otherwise the face record does, through its axis line or the face's own surface. Indices start
 * at 0, and the getters answer false for one out of range, leaving the output untouched.
 */
#include "kvnTexturedFaces.h"
#include "kvnTextureSpace.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRep_Tool.hxx>
#include <ShapeAnalysis_Surface.hxx>

#include <cmath>

#include <limits>
#include <stdexcept>
#include <utility>

namespace
{
  // Index of the element just added, so the push must come first: a size of 5 gives 4.
  int checkedIndex(size_t size)
  {
    if (size > size_t(std::numeric_limits<int>::max()))
      throw std::length_error("result > std::numeric_limits<int>::max()");
    return int(size) - 1;
  }
}

kvnTexturedFaces::kvnTexturedFaces() : m_guid(OdGUID::generate())
{
}

kvnTexturedFaces::kvnTexturedFaces(const std::shared_ptr<kvnTextureSpace>& space)
  : m_textureSpace(space), m_guid(OdGUID::generate())
{
}

void kvnTexturedFaces::addFace(const TopoDS_Face& face, const std::shared_ptr<gp_Lin>& axisLine)
{
  // Null faces are dropped without notice, so indices count only the accepted ones.
  if (face.IsNull())
    return;
  kvnFaceObject record;
  record.face = face;
  record.axisLine = axisLine;
  m_faces.push_back(std::move(record));
}

void kvnTexturedFaces::addFace(const TopoDS_Face& face, double rangeStart, double rangeEnd, int tag)
{
  if (face.IsNull())
    return;
  kvnFaceObject record;
  record.face = face;
  // The range limits where kvnTextureSpaceOnCurve looks for the nearest place; leaving both ends
  // at 0 means no limit.
  record.rangeStart = rangeStart;
  record.rangeEnd = rangeEnd;
  record.tag = tag;
  m_faces.push_back(std::move(record));
}

bool kvnTexturedFaces::getFace(int index, kvnFaceObject& record) const
{
  if (index < 0 || index >= nbFaces())
    return false;
  record = m_faces[index];
  return true;
}

bool kvnTexturedFaces::getFace(int index, TopoDS_Face& face) const
{
  if (index < 0 || index >= nbFaces())
    return false;
  face = m_faces[index].face;
  return true;
}

void kvnTexturedFaces::setFace(int index, const TopoDS_Face& face)
{
  // Only the face is replaced; the record's range, tag and axis line stay.
  if (index >= 0 && index < nbFaces())
    m_faces[index].face = face;
}

int kvnTexturedFaces::AddVertex(const kvnVertexObject& vertex)
{
  m_vertices.push_back(vertex);
  return checkedIndex(m_vertices.size());
}

// Vertex indices are stored as given, without a range check, and the flag is ignored.
void kvnTexturedFaces::AddTriangle(int vertex0, int vertex1, int vertex2, bool)
{
  kvnTriangleObject t;
  t.vertex0 = vertex0;
  t.vertex1 = vertex1;
  t.vertex2 = vertex2;
  m_triangles.push_back(t);
}

void kvnTexturedFaces::AddTriangle(const kvnTriangleObject& triangle, bool)
{
  m_triangles.push_back(triangle);
}

bool kvnTexturedFaces::GetVertex(int index, kvnVertexObject& vertex) const
{
  if (index < 0 || index >= NbVertices())
    return false;
  vertex = m_vertices[index];
  return true;
}

bool kvnTexturedFaces::GetTriangle(int index, kvnTriangleObject& triangle) const
{
  if (index < 0 || index >= NbTriagles())
    return false;
  triangle = m_triangles[index];
  return true;
}

bool kvnTexturedFaces::getUVTexture(const kvnFaceObject& record, const gp_Pnt& point, gp_Pnt2d& uv) const
{
  if (m_textureSpace)
    return m_textureSpace->getUVTexture(record, point, uv);
  if (record.face.IsNull())
    return false;
  if (!record.axisLine)
  {
    // The point's own parameters on the face's surface.
    opencascade::handle<ShapeAnalysis_Surface> surface = record.projection;
    // A projection already in the record spares building a new one for each point.
    if (surface.IsNull())
      surface = new ShapeAnalysis_Surface(BRep_Tool::Surface(record.face));
    uv = surface->ValueOfUV(point, 0.01);
    return true;
  }
  // Along and around the axis: u the signed distance along it, v the
  // distance from it.
  const gp_Pnt o = record.axisLine->Location();
  const gp_Dir d = record.axisLine->Direction();
  const gp_Vec op(o, point);
  const double h = op.Crossed(gp_Vec(d)).Magnitude();
  const double t = op.Magnitude();
  // The direction has unit length, so h is the distance from the axis and the rest follows from
  // Pythagoras. For an offset of (3, 4, 0) from an X axis, h = 4, t = 5 and w = 3. The absolute
  // value keeps rounding from producing the root of a negative number.
  double w = std::sqrt(std::fabs(t * t - h * h));
  // More than a right angle from the direction means behind the origin, so (-3, 4, 0) gives -3.
  // The length test comes first because Angle raises an error for a null vector.
  if (t > 0.01 && gp_Vec(d).Angle(op) > 1.5707963267948966)
    w = -w;
  uv = gp_Pnt2d(w, h);
  return true;
}

double kvnTexturedFaces::calculateTotalArea() const
{
  double area = 0.0;
  for (const kvnFaceObject& record : m_faces)
  {
    // Fresh properties for each face, since the kernel adds to what is already there; the mass is
    // then that face's area.
    GProp_GProps props;
    BRepGProp::SurfaceProperties(record.face, props);
    area += props.Mass();
  }
  return area;
}
