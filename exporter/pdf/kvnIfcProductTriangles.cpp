// The triangles of IFC products for the publishing PRC model.
#include "kvnIfcProductTriangles.h"

#include "kvnBimRepresentationDataOf.h"
#include "kvnBimRepresentationTree.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnIfcCapture.h"
#include "kvnIfcTypeColors.h"
#include "kvnPlacedBlockWalk.h"
#include "kvnPolyMeshRecords.h"

#include "IkvnConsole.h"

#include "OdDbBlockReference.h"
#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <QCoreApplication>

#include <cmath>

namespace kvn {
namespace pdf {

namespace {

// Transforms points and normals alike: normals by the inverse transpose of
// the linear part (here its cofactors, signed by the determinant), then
// made unit length again.
class PlacedCorners
{
public:
  // The cofactor matrix is the determinant times the inverse transpose. Since normal() restores
  // unit length, that scale can stay in and nothing is divided by the determinant, so a matrix
  // that flattens an axis still works: scales of 1, 1, 0 give the diagonal 0, 0, 1, and the normal
  // (0, 0, 1) is kept.
  explicit PlacedCorners(const OdGeMatrix3d& m) : m_m(m)
  {
    const auto a = [&m](int r, int c) { return m(unsigned(r), unsigned(c)); };
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
      {
        // Stepping cyclically to the next two rows and columns builds the cofactor's sign in, with
        // no separate factor of -1. For r = 0, c = 1 this yields a(1,2) * a(2,0) - a(1,0) *
        // a(2,2).
        const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
        m_n[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
      }
    // Expansion along the first row reuses the cofactors. A mirroring placement has a negative
    // determinant, which turns the cofactors against the inverse transpose, so their signs are
    // flipped. Mirroring x gives the diagonal 1, -1, -1 and after the flip -1, 1, 1.
    const double det = a(0, 0) * m_n[0][0] + a(0, 1) * m_n[0][1] + a(0, 2) * m_n[0][2];
    if (det < 0)
      for (auto& row : m_n)
        for (double& v : row)
          v = -v;
  }
  OdGePoint3d point(const OdGePoint3d& p) const { return m_m * p; }
  OdGeVector3d normal(const OdGeVector3d& n) const
  {
    OdGeVector3d t(m_n[0][0] * n.x + m_n[0][1] * n.y + m_n[0][2] * n.z,
                   m_n[1][0] * n.x + m_n[1][1] * n.y + m_n[1][2] * n.z,
                   m_n[2][0] * n.x + m_n[2][1] * n.y + m_n[2][2] * n.z);
    // A zero normal, or one the matrix flattens away, has no direction left; it comes back as the
    // zero vector instead of being divided by zero.
    const double length = t.length();
    return length > 0 ? t / length : OdGeVector3d::kIdentity;
  }

private:
  OdGeMatrix3d m_m;
  double m_n[3][3];
};

// One index picks both a vertex and its normal. Nothing is tested here, so callers must have
// checked the three indices against both arrays.
void appendPlaced(TriangleInfoList& list, const PlacedCorners& at, const TriangleColor& color,
                  const OdGePoint3d* vertices, const OdGeVector3d* normals, long i0, long i1, long i2)
{
  appendTriangle(list, at.normal(normals[i0]), at.normal(normals[i1]), at.normal(normals[i2]),
                 at.point(vertices[i0]), at.point(vertices[i1]), at.point(vertices[i2]), color.red, color.green,
                 color.blue, color.alpha);
}

// The triangles of one visualisation data; the number of faces left out
// because they point outside its arrays, or are cut short at the end.
unsigned appendVisualizationData(const kvn::polymesh::VisualizationData& data, const PlacedCorners& at,
                                 const TriangleColor& color, TriangleInfoList& list)
{
  const OdArray<OdInt32>& faces = data.faceList;
  const long vertexCount = long(data.vertexList.size());
  const long normalCount = long(data.vertexData.normals.size());
  // An index must be valid in both arrays, so the shorter one sets the bound: with 8 vertices and
  // 6 normals, index 6 is already refused.
  const long limit = std::min(vertexCount, normalCount);
  // An incomplete last group counts as one face left out. A list of 10 values has groups at 0 and
  // 4, and its last two values add 1.
  unsigned skipped = faces.size() % 4 ? 1u : 0u;
  // Written as i + 3 < size because size - 3 would wrap around for an unsigned size below 3.
  for (unsigned i = 0; i + 3 < faces.size(); i += 4)
  {
    // The value at i is stepped over unread, so the list has to consist of groups of four.
    const long a = faces[i + 1], b = faces[i + 2], c = faces[i + 3];
    if (a < 0 || b < 0 || c < 0 || a >= limit || b >= limit || c >= limit)
    {
      ++skipped;
      continue;
    }
    appendPlaced(list, at, color, data.vertexList.asArrayPtr(), data.vertexData.normals.asArrayPtr(), a, b, c);
  }
  return skipped;
}

// Without a console the count is dropped silently; the triangles already collected are not
// affected.
void reportSkipped(const OdDbObject& object, unsigned skipped)
{
  IkvnConsole* console = getConsole();
  if (!console)
    return;
  const QString text =
    QCoreApplication::translate("kvnExporter", "%1 %2: %3 faces of its visualisation data point outside their "
                                               "arrays and are left out.")
      .arg(object.isA()->name().toQString(), object.objectId().getHandle().ascii().toQString())
      .arg(skipped);
  console->printLine(OdString::fromQString(text), 0);
}

} // namespace

// Table values hold red in the lowest byte and alpha in the highest: 0x80FF4020 becomes red 32,
// green 64, blue 255, alpha 128.
TriangleColor ifcTypeTriangleColor(const OdString& type)
{
  TriangleColor color;
  const kvn::ifc::TypeColors& table = kvn::ifc::ifcTypeColors();
  const auto found = table.find(type.toQString().toStdWString());
  if (found == table.end())
    return color;
  const std::uint32_t v = found->second;
  color.red = OdUInt8(v & 0xFF);
  color.green = OdUInt8((v >> 8) & 0xFF);
  color.blue = OdUInt8((v >> 16) & 0xFF);
  color.alpha = OdUInt8((v >> 24) & 0xFF);
  return color;
}

// Chooses the source per subentity: triangulated data is copied straight from its arrays, anything
// else is drawn, provided the object is placed on a surface. An error raised by the drawing path
// passes through to the caller, and the console line is then not printed.
void collectNodeTriangles(const kvnIBimRepresentationNode& node, OdDbDatabase* database, TriangleInfoList& list)
{
  const OdDbObjectId id = node.getReprInstId();
  if (id.isNull() || id.isErased())
    return;
  OdDbObjectPtr object = id.openObject(OdDb::kForRead);
  const kvnIBimIfcRepresentationData* data = kvnRepresentationDataOf(object.get());
  if (!data)
    return;
  // Summed over the subentities, so that an object gets one console line however many of its data
  // have bad faces.
  unsigned skipped = 0;
  const unsigned long subents = data->getVisDataSubentCount();
  for (unsigned long s = 0; s < subents; ++s)
  {
    const TriangleColor color = ifcTypeTriangleColor(node.getType());
    if (data->areVisDataTriangulated(s))
    {
      const PlacedCorners at(data->getTransformation());
      const unsigned long count = data->getVisDataCount(s);
      for (unsigned long k = 0; k < count; ++k)
        if (const kvn::polymesh::VisualizationData* v = data->getVisDataAt(k, s))
          skipped += appendVisualizationData(*v, at, color, list);
    }
    else if (const kvnDbPlaceObjectOnSurface* placed = kvnDbPlaceObjectOnSurface::cast(object.get()).get())
      collectPlacedObjectTriangles(*placed, *data, database, color, list);
  }
  if (skipped)
    reportSkipped(*object, skipped);
}

void collectPlacedObjectTriangles(const OdDbBlockReference& placedObject, const kvnIBimIfcRepresentationData& data,
                                  OdDbDatabase* database, const TriangleColor& color, TriangleInfoList& list)
{
  // Each mesh, scene and other entity once, with every placement it was met at.
  kvnNavigationGeometry geometry;
  // Whatever code the walk fails with, the caller sees eNullObjectId. The list has not been
  // touched at this point.
  if (kvnCollectNavigationGeometry(&placedObject, geometry) != eOk)
    throw OdError(eNullObjectId);
  kvn::ifc::VectorializerInitHelper vectorizer(database);
  const OdGeMatrix3d own = data.getTransformation();
  // The length on entry is the mark to which a failure cuts the list back.
  const unsigned before = list.size();
  const auto drawAll = [&](const OdGiDrawable* drawable, const std::vector<OdGeMatrix3d>& placements) {
    vectorizer.draw(drawable);
    // Fetched after draw(), because the getters describe the latest drawing. No index array means
    // a count of 0, and so no triangles.
    const auto* indices = vectorizer.getIndices();
    const unsigned n = indices ? indices->size() : 0u;
    // The product applies own first and the placement second. With own moving by (1, 0, 0) and t
    // scaling by 2, the origin ends at (2, 0, 0).
    for (const OdGeMatrix3d& t : placements)
      appendVectorizedTriangles(vectorizer, list, color, t * own, n);
  };
  try
  {
    for (const auto& mesh : geometry.meshes)
      drawAll(mesh.first.get(), mesh.second);
    for (const auto& scene : geometry.scenes)
      drawAll(scene.first.get(), scene.second);
    for (const auto& other : geometry.others)
      drawAll(other.first.get(), other.second);
  }
  catch (...)
  {
    // appendVectorizedTriangles protects just its own call, while earlier meshes or placements may
    // have been added already. If the list held 100 triangles on entry and 40 were added before
    // the error, it returns to 100.
    list.resize(before);
    throw;
  }
}

// A missing array is passed on as a null pointer with length 0, so an index that would read from
// it fails the range check before the pointer is used.
void appendVectorizedTriangles(const kvn::ifc::VectorializerInitHelper& vectorizer, TriangleInfoList& list,
                               const TriangleColor& color, const OdGeMatrix3d& matrix, unsigned int indexCount)
{
  const auto* vertices = vectorizer.getVertices();
  const auto* normals = vectorizer.getNormals();
  const auto* indices = vectorizer.getIndices();
  appendVectorizedTriangles(vertices ? vertices->asArrayPtr() : nullptr, vertices ? vertices->size() : 0u,
                            normals ? normals->asArrayPtr() : nullptr, normals ? normals->size() : 0u,
                            indices ? indices->asArrayPtr() : nullptr, indices ? indices->size() : 0u, indexCount,
                            list, color, matrix);
}

void appendVectorizedTriangles(const OdGePoint3d* vertices, unsigned int vertexCount, const OdGeVector3d* normals,
                               unsigned int normalCount, const long* indices, unsigned int indexLength,
                               unsigned int indexCount, TriangleInfoList& list, const TriangleColor& color,
                               const OdGeMatrix3d& matrix)
{
  // Every triangle read is checked before any is added.
  unsigned triangles = 0;
  // i stands on the last index of a group, so an incomplete group at the end is not read: an
  // indexCount of 10 visits 3 and 7 and counts two triangles.
  for (unsigned i = 3; i < indexCount; i += 4, ++triangles)
  {
    // i is the highest position of its group, so this one test also covers i - 2 and i - 1.
    if (i >= indexLength)
      throw OdError(eInvalidIndex);
    for (unsigned k = i - 2; k <= i; ++k)
      if (indices[k] < 0 || indices[k] >= long(vertexCount) || indices[k] >= long(normalCount))
        throw OdError(eInvalidIndex);
  }
  const PlacedCorners at(matrix);
  // Room at least doubles, so that appends over many placements stay linear.
  if (list.physicalLength() < list.size() + triangles)
    list.reserve(std::max(list.size() + triangles, 2 * list.physicalLength()));
  // Repeats the steps of the checking loop exactly; a change to one loop's range must be made in
  // the other too, or unchecked indices get read.
  for (unsigned i = 3; i < indexCount; i += 4)
    appendPlaced(list, at, color, vertices, normals, indices[i - 2], indices[i - 1], indices[i]);
}

} // namespace pdf
} // namespace kvn
