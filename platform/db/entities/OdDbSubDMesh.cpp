/*
 * Stores a polygon mesh as vertices plus a flat face list and moves it between the API, DWG and
 * DXF. The face list is the master: edges are not stored as such but derived from it by edgesOf,
 * whose order of first meeting gives m_creases its meaning, while face materials follow face
 * order. Incoming faces pass validFaces before they replace m_faces, because the other walks over
 * the list trust its counts and indices. An edge list read from a file is kept beside the mesh so
 * that it can be written back in the file's own order, with creasesOnto matching creases between
 * the two orders.
 */
#include "OdDbSubDMesh.h"

#include "OdDbAccessors.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbDxfFiler.h"
#include "OdDbFace.h"
#include "OdDbFiler.h"
#include "OdDbGeometricEntities.h"
#include "OdGiFaceListScan.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

ODRX_DEFINE_MEMBERS_EX(OdDbSubDMesh, OdDbEntity, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("MESH"), ODDB_ANNO_APP)

namespace
{
// 2: the edge list of a file.
const OdInt16 kVersion = 2;
}

// The getter and the setter of a per-vertex array: empty, or one entry per
// vertex (eInvalidInput otherwise).
#define ODDB_SUBD_PER_VERTEX(Type, getter, setter, member)                                         \
  ODDB_GET_INTO(OdDbSubDMesh, Type, getter, member)                                                \
  OdResult OdDbSubDMesh::setter(const Type& values)                                                \
  {                                                                                                \
    assertReadEnabled();                                                                           \
    if (!values.isEmpty() && values.size() != m_vertices.size())                                   \
      return eInvalidInput;                                                                        \
    assertWriteEnabled();                                                                          \
    member = values;                                                                               \
    return eOk;                                                                                    \
  }

OdDbSubDMesh::OdDbSubDMesh() = default;

// The list is a run of records, each a corner count followed by that many vertex indices: {3, 0,
// 1, 2, 4, 0, 2, 3, 4} holds a triangle and a quadrilateral. False for a face with fewer than
// three corners, a record running past the end or an index outside the vertices; *pNumFaces is
// then left as it was.
bool OdDbSubDMesh::validFaces(const OdInt32Array& faces, OdUInt32 numVertices, OdUInt32* pNumFaces)
{
  // A list of triangles only (the usual large one) in one pass.
  const OdGiTriangleListScan scan = odgiScanTriangleList(faces.getPtr(), OdInt32(faces.size()), numVertices);
  if (scan.trianglesOnly)
  {
    // A triangle takes four entries, its count and three indices, so 12 entries make 3 faces.
    if (scan.indicesInRange && pNumFaces)
      *pNumFaces = faces.size() / 4;
    return scan.indicesInRange;
  }
  OdUInt32 count = 0;
  for (OdUInt32 i = 0; i < faces.size();)
  {
    const OdInt32 n = faces[i];
    // The test for n < 3 comes first so that a negative count never reaches the unsigned cast. The
    // subtraction cannot wrap, since i is below the size here.
    if (n < 3 || static_cast<OdUInt32>(n) > faces.size() - i - 1)
      return false;
    for (OdInt32 k = 1; k <= n; ++k)
      if (faces[i + k] < 0 || static_cast<OdUInt32>(faces[i + k]) >= numVertices)
        return false;
    i += static_cast<OdUInt32>(n) + 1;
    ++count;
  }
  if (pNumFaces)
    *pNumFaces = count;
  return true;
}

// Needs a list that validFaces has accepted, as the counts are used unchecked to step through it.
// {3, 0, 1, 2, 3, 0, 2, 3} gives the pairs 0-1, 1-2, 2-0, 2-3, 3-0: the second triangle's 0-2 is
// already there as 2-0. A pair keeps the direction in which it was first met.
OdInt32Array OdDbSubDMesh::edgesOf(const OdInt32Array& faces)
{
  OdInt32Array edges;
  // Each undirected edge once, in the order first met; hashed, so that a
  // mesh of a million faces takes linear time.
  std::unordered_set<std::uint64_t> seen;
  seen.reserve(faces.size());
  for (OdUInt32 i = 0; i < faces.size();)
  {
    const OdInt32 n = faces[i];
    for (OdInt32 k = 0; k < n; ++k)
    {
      // The modulo closes the outline: for the last corner, k + 1 equals n and wraps to the first.
      const OdInt32 a = faces[i + 1 + k], b = faces[i + 1 + (k + 1) % n];
      // The smaller index goes in the high half and the larger in the low half, so 0-2 and 2-0
      // give one key.
      const std::uint64_t key =
          (std::uint64_t(std::uint32_t(std::min(a, b))) << 32) | std::uint32_t(std::max(a, b));
      if (seen.insert(key).second)
      {
        edges.append(a);
        edges.append(b);
      }
    }
    i += static_cast<OdUInt32>(n) + 1;
  }
  return edges;
}

// Rearranges creases from the edge order of one pair list to that of another, whatever the
// direction of each pair. With from {0, 1, 1, 2}, creases {2, 5} and to {2, 1, 3, 0, 1, 0} the
// result is {5, 0, 2}. Edges of "to" that "from" lacks get 0, and creases of edges that "to" lacks
// are dropped.
OdGeDoubleArray OdDbSubDMesh::creasesOnto(const OdInt32Array& from, const OdGeDoubleArray& creases,
                                          const OdInt32Array& to)
{
  std::unordered_map<std::uint64_t, OdUInt32> edgeAt;
  edgeAt.reserve(to.size() / 2);
  auto key = [](OdInt32 a, OdInt32 b) {
    return (std::uint64_t(std::uint32_t(std::min(a, b))) << 32) | std::uint32_t(std::max(a, b));
  };
  // emplace keeps the first entry for a key, so if "to" repeats an edge its first place takes the
  // crease and the later ones stay 0.
  for (OdUInt32 i = 0; i + 1 < to.size(); i += 2)
    edgeAt.emplace(key(to[i], to[i + 1]), i / 2);
  OdGeDoubleArray onto;
  onto.resize(to.size() / 2, 0.0);
  // Creases may be fewer than the edges of "from"; the edges past the last crease then contribute
  // nothing.
  for (OdUInt32 i = 0; i < creases.size() && 2 * i + 1 < from.size(); ++i)
  {
    auto found = edgeAt.find(key(from[2 * i], from[2 * i + 1]));
    if (found != edgeAt.end())
      onto[found->second] = creases[i];
  }
  return onto;
}

// Replaces the whole mesh. Input is checked before write access is taken, so a refusal changes
// nothing. Per-vertex data, creases, materials and the file's edge list belonged to the old
// topology and are reset.
OdResult OdDbSubDMesh::setSubDMesh(const OdGePoint3dArray& vertexArray, const OdInt32Array& faceArray,
                                   OdInt32 subDLevel)
{
  OdUInt32 numFaces = 0;
  if (subDLevel < 0 || !validFaces(faceArray, vertexArray.size(), &numFaces))
    return eInvalidInput;
  assertWriteEnabled();
  m_vertices = vertexArray;
  m_faces = faceArray;
  // Goes with every replacement of m_faces; the two readers below do the same.
  m_checkedFaces.store(-1, std::memory_order_relaxed);
  m_level = subDLevel;
  m_normals.clear();
  m_textures.clear();
  m_colors.clear();
  m_creases.clear();
  // One crease per edge: edgesOf returns two entries for each, so a box with 24 entries gets 12
  // zero creases.
  m_creases.resize(edgesOf(m_faces).size() / 2, 0.0);
  m_fileEdges.clear();
  m_faceMaterials.clear();
  // One entry per face even when no material is set; numOfFaces relies on this size.
  m_faceMaterials.resize(numFaces);
  return eOk;
}

// The box is centred on the origin, with half of each length on either side. A negative level is
// refused by setSubDMesh.
OdResult OdDbSubDMesh::setBox(double xLen, double yLen, double zLen, int, int, int, int subDLevel)
{
  if (xLen <= 0.0 || yLen <= 0.0 || zLen <= 0.0)
    return eInvalidInput;
  const double x = xLen / 2, y = yLen / 2, z = zLen / 2;
  OdGePoint3dArray v;
  v.append(OdGePoint3d(-x, -y, -z));
  v.append(OdGePoint3d(x, -y, -z));
  v.append(OdGePoint3d(x, y, -z));
  v.append(OdGePoint3d(-x, y, -z));
  v.append(OdGePoint3d(-x, -y, z));
  v.append(OdGePoint3d(x, -y, z));
  v.append(OdGePoint3d(x, y, z));
  v.append(OdGePoint3d(-x, y, z));
  // Corners run counterclockwise seen from outside, so face normals point outward: 0, 3, 2, 1 on
  // the bottom goes along +y and then +x, which gives -z.
  const OdInt32 quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  OdInt32Array f;
  for (const auto& q : quads)
  {
    f.append(4);
    for (OdInt32 i : q)
      f.append(i);
  }
  return setSubDMesh(v, f, subDLevel);
}

ODDB_GET_INTO(OdDbSubDMesh, OdGePoint3dArray, getVertices, m_vertices)
ODDB_GET_INTO(OdDbSubDMesh, OdInt32Array, getFaceArray, m_faces)
OdResult OdDbSubDMesh::getEdgeArray(OdInt32Array& edgeArray) const
{
  assertReadEnabled();
  // Pair i of this array, at entries 2i and 2i + 1, is the edge that crease i belongs to.
  edgeArray = edgesOf(m_faces);
  return eOk;
}
// An empty array removes the data. The setters compare sizes with the current vertices, so the
// vertices must be set first; setSubDMesh also clears these arrays.
ODDB_SUBD_PER_VERTEX(OdGeVector3dArray, getNormalArray, setVertexNormalArray, m_normals)
ODDB_SUBD_PER_VERTEX(OdGePoint3dArray, getVertexTextureArray, setVertexTextureArray, m_textures)
ODDB_SUBD_PER_VERTEX(OdCmEntityColorArray, getVertexColorArray, setVertexColorArray, m_colors)
OdResult OdDbSubDMesh::subdLevel(OdInt32& level) const
{
  level = subdLevel();
  return eOk;
}
ODDB_GET(OdDbSubDMesh, OdInt32, subdLevel, m_level)
OdResult OdDbSubDMesh::setSubdLevel(OdInt32 level)
{
  if (level < 0)
    return eInvalidInput;
  assertWriteEnabled();
  // Just records the level; vertices and faces stay those of the unrefined mesh.
  m_level = level;
  return eOk;
}
OdResult OdDbSubDMesh::numOfVertices(OdInt32& count) const
{
  assertReadEnabled();
  count = static_cast<OdInt32>(m_vertices.size());
  return eOk;
}
OdResult OdDbSubDMesh::numOfFaces(OdInt32& count) const
{
  assertReadEnabled();
  // The material array has one entry per face, which saves walking the face list to count.
  count = static_cast<OdInt32>(m_faceMaterials.size());
  return eOk;
}
OdResult OdDbSubDMesh::numOfEdges(OdInt32& count) const
{
  assertReadEnabled();
  count = static_cast<OdInt32>(m_creases.size());
  return eOk;
}
OdResult OdDbSubDMesh::setCrease(double creaseValue)
{
  assertWriteEnabled();
  for (OdUInt32 i = 0; i < m_creases.size(); ++i)
    m_creases[i] = creaseValue;
  return eOk;
}
// The index is the edge's place in the order of getEdgeArray, not in that of a file's edge list.
ODDB_SET_AT(OdDbSubDMesh, double, setEdgeCrease, m_creases)
ODDB_GET_INTO(OdDbSubDMesh, OdGeDoubleArray, getCrease, m_creases)
ODDB_SET_AT(OdDbSubDMesh, const OdDbObjectId&, setFaceMaterial, m_faceMaterials)
OdDbObjectId OdDbSubDMesh::faceMaterial(OdInt32 faceIndex) const
{
  assertReadEnabled();
  // An index out of range gives a default id instead of an error.
  if (faceIndex < 0 || static_cast<OdUInt32>(faceIndex) >= m_faceMaterials.size())
    return OdDbObjectId();
  return m_faceMaterials[faceIndex];
}

OdResult OdDbSubDMesh::subTransformBy(const OdGeMatrix3d& xform)
{
  // The normals need the inverse, which a singular matrix does not have.
  if (xform.isSingular())
    return eCannotScaleNonUniformly;
  assertWriteEnabled();
  for (OdUInt32 i = 0; i < m_vertices.size(); ++i)
    m_vertices[i].transformBy(xform);
  // Normals follow the inverse transpose.
  OdGeMatrix3d normalXform = xform.inverse().transpose();
  // Normals are directions, so no translation may act on them. With x scaled by 2, the normal of
  // the plane x + y = 0 goes from (1, 1, 0) to (0.5, 1, 0) before it is made unit length again,
  // and stays perpendicular to the stretched edge (2, -1, 0).
  normalXform.setTranslation(OdGeVector3d::kIdentity);
  for (OdUInt32 i = 0; i < m_normals.size(); ++i)
    m_normals[i] = m_normals[i].transformBy(normalXform).normal();
  return eOk;
}

OdResult OdDbSubDMesh::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  // Covers the stored vertices; the subdivision level plays no part.
  return OdDbAnnoGeom::extentsOf(m_vertices, extents);
}

OdResult OdDbSubDMesh::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  gripPoints.append(m_vertices);
  return eOk;
}

// Makes face entities from the stored faces, without applying the subdivision level. A
// quadrilateral gives one entity, and a face with n other than 4 corners gives n - 2 triangles.
OdResult OdDbSubDMesh::subExplode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  if (!OdDbFace::desc())
    return eNotInitializedYet;
  OdUInt32 face = 0;
  // face counts records while i steps over entries; it is the index into m_faceMaterials.
  for (OdUInt32 i = 0; i < m_faces.size(); ++face)
  {
    const OdInt32 n = m_faces[i];
    const OdInt32* idx = m_faces.getPtr() + i + 1;
    // Quadrilaterals stay whole; larger faces become fans of triangles.
    for (OdInt32 k = 1; k + 1 < n; k += (n == 4 ? 2 : 1))
    {
      // Each triangle of a fan shares corner 0: five corners give 0-1-2, 0-2-3 and 0-3-4. For a
      // quadrilateral, k = 1 supplies the first three corners and the step of 2 ends the loop.
      const OdGePoint3d p0 = m_vertices[idx[0]], p1 = m_vertices[idx[k]], p2 = m_vertices[idx[k + 1]];
      // The face entity has four corners, so a triangle repeats its third one.
      const OdGePoint3d p3 = (n == 4) ? m_vertices[idx[3]] : p2;
      OdDbFacePtr pFace = OdDbFace::createObject();
      pFace->setPropertiesFrom(this);
      pFace->setVertexAt(0, p0);
      pFace->setVertexAt(1, p1);
      pFace->setVertexAt(2, p2);
      pFace->setVertexAt(3, p3);
      // Set after setPropertiesFrom, so that a face's own material replaces the one taken from the
      // mesh.
      if (!m_faceMaterials[face].isNull())
        pFace->setMaterial(m_faceMaterials[face]);
      entitySet.append(OdRxObjectPtr(pFace.get()));
    }
    i += static_cast<OdUInt32>(n) + 1;
  }
  return eOk;
}

// Reads in exactly the order dwgOutFields writes. The arrays go into locals and reach the members
// after the checks at the end, so inconsistent data does not replace the stored arrays.
OdResult OdDbSubDMesh::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdInt16 version = 0;
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbSubDMesh"), version))
    return pFiler->filerStatus();
  m_level = pFiler->rdInt32();
  OdInt32 n = OdDbAnnoFiling::readCount(pFiler);
  if (n < 0)
    return pFiler->filerStatus();
  OdGePoint3dArray vertices;
  vertices.reserve(odDbReserveForCount(n));
  for (OdInt32 i = 0; i < n; ++i)
    vertices.append(pFiler->rdPoint3d());
  n = OdDbAnnoFiling::readCount(pFiler);
  if (n < 0)
    return pFiler->filerStatus();
  OdInt32Array faces;
  faces.reserve(odDbReserveForCount(n));
  for (OdInt32 i = 0; i < n; ++i)
    faces.append(pFiler->rdInt32());
  OdGeVector3dArray normals;
  n = OdDbAnnoFiling::readCount(pFiler);
  for (OdInt32 i = 0; i < n; ++i)
    normals.append(pFiler->rdVector3d());
  OdGePoint3dArray textures;
  n = OdDbAnnoFiling::readCount(pFiler);
  for (OdInt32 i = 0; i < n; ++i)
    textures.append(pFiler->rdPoint3d());
  OdCmEntityColorArray colors;
  n = OdDbAnnoFiling::readCount(pFiler);
  for (OdInt32 i = 0; i < n; ++i)
  {
    OdCmEntityColor c;
    c.setColor(pFiler->rdUInt32());
    colors.append(c);
  }
  OdGeDoubleArray creases;
  n = OdDbAnnoFiling::readCount(pFiler);
  for (OdInt32 i = 0; i < n; ++i)
    creases.append(pFiler->rdDouble());
  OdDbObjectIdArray materials;
  if (!OdDbAnnoFiling::readIds(pFiler, materials, true))
    return pFiler->filerStatus();
  OdInt32Array fileEdges;
  // A version 1 record ends with the materials; reading a count there would take data that is not
  // part of it.
  n = version >= 2 ? OdDbAnnoFiling::readCount(pFiler) : 0;
  for (OdInt32 i = 0; i < n; ++i)
    fileEdges.append(pFiler->rdInt32());
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  OdUInt32 numFaces = 0;
  // Later code indexes vertices through the face list and materials by face number without further
  // checks, so both must fit here.
  if (!validFaces(faces, vertices.size(), &numFaces) || materials.size() != numFaces ||
      (!normals.isEmpty() && normals.size() != vertices.size()) ||
      (!textures.isEmpty() && textures.size() != vertices.size()) ||
      (!colors.isEmpty() && colors.size() != vertices.size()))
  {
    pFiler->setError(eInvalidDrawing, OD_T("OdDbSubDMesh: inconsistent mesh data"));
    return eInvalidDrawing;
  }
  m_vertices = vertices;
  m_faces = faces;
  m_checkedFaces.store(-1, std::memory_order_relaxed);
  m_normals = normals;
  m_textures = textures;
  m_colors = colors;
  m_creases = creases;
  m_faceMaterials = materials;
  // A file's edge list with another number of entries than the faces' edges cannot stand in for
  // them and is dropped.
  m_fileEdges = fileEdges.size() == edgesOf(faces).size() ? fileEdges : OdInt32Array();
  return eOk;
}

void OdDbSubDMesh::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  // Any change of order or type here needs the same change in dwgInFields, and a new version if
  // old records are to stay readable.
  OdDbEntity::dwgOutFields(pFiler);
  // A mesh without a file's edge list keeps the record it had before it.
  pFiler->wrInt16(m_fileEdges.empty() ? OdInt16(1) : kVersion);
  pFiler->wrInt32(m_level);
  pFiler->wrInt32(static_cast<OdInt32>(m_vertices.size()));
  for (OdUInt32 i = 0; i < m_vertices.size(); ++i)
    pFiler->wrPoint3d(m_vertices[i]);
  pFiler->wrInt32(static_cast<OdInt32>(m_faces.size()));
  for (OdUInt32 i = 0; i < m_faces.size(); ++i)
    pFiler->wrInt32(m_faces[i]);
  pFiler->wrInt32(static_cast<OdInt32>(m_normals.size()));
  for (OdUInt32 i = 0; i < m_normals.size(); ++i)
    pFiler->wrVector3d(m_normals[i]);
  pFiler->wrInt32(static_cast<OdInt32>(m_textures.size()));
  for (OdUInt32 i = 0; i < m_textures.size(); ++i)
    pFiler->wrPoint3d(m_textures[i]);
  pFiler->wrInt32(static_cast<OdInt32>(m_colors.size()));
  for (OdUInt32 i = 0; i < m_colors.size(); ++i)
    pFiler->wrUInt32(m_colors[i].color());
  pFiler->wrInt32(static_cast<OdInt32>(m_creases.size()));
  for (OdUInt32 i = 0; i < m_creases.size(); ++i)
    pFiler->wrDouble(m_creases[i]);
  OdDbAnnoFiling::writeIds(pFiler, m_faceMaterials, true);
  // Matches the version written above: a version 1 record has no edge list, not even a zero count.
  if (m_fileEdges.empty())
    return;
  pFiler->wrInt32(static_cast<OdInt32>(m_fileEdges.size()));
  for (OdUInt32 i = 0; i < m_fileEdges.size(); ++i)
    pFiler->wrInt32(m_fileEdges[i]);
}

// DXF lays a mesh out as its vertices (92, 10...), its face list (93, 90...),
// its edges (94, pairs of 90) with their creases (95, 140...) and the count
// of its overrides (90, none written here).
void OdDbSubDMesh::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbSubDMesh"));
  pFiler->wrInt16(71, 2);
  pFiler->wrInt16(72, 0);
  pFiler->wrInt32(91, m_level);
  pFiler->wrInt32(92, static_cast<OdInt32>(m_vertices.size()));
  for (OdUInt32 i = 0; i < m_vertices.size(); ++i)
    pFiler->wrPoint3d(10, m_vertices[i]);
  pFiler->wrInt32(93, static_cast<OdInt32>(m_faces.size()));
  for (OdUInt32 i = 0; i < m_faces.size(); ++i)
    pFiler->wrInt32(90, m_faces[i]);
  // Without creases no edges are written either, and both counts are 0.
  OdInt32Array edges = m_creases.isEmpty() ? OdInt32Array() : edgesOf(m_faces);
  OdGeDoubleArray creases = m_creases;
  if (!edges.isEmpty() && m_fileEdges.size() == edges.size())
  {
    // m_creases follows the order of edgesOf. When the file's edges are written instead, the
    // creases are moved to that order first, or they would land on other edges.
    creases = creasesOnto(edges, m_creases, m_fileEdges);
    edges = m_fileEdges;
  }
  pFiler->wrInt32(94, static_cast<OdInt32>(edges.size() / 2));
  for (OdUInt32 i = 0; i < edges.size(); ++i)
    pFiler->wrInt32(90, edges[i]);
  pFiler->wrInt32(95, static_cast<OdInt32>(creases.size()));
  for (OdUInt32 i = 0; i < creases.size(); ++i)
    pFiler->wrDouble(140, creases[i]);
  pFiler->wrInt32(90, 0);
}

OdResult OdDbSubDMesh::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  if (!pFiler->atSubclassData(OD_T("AcDbSubDMesh")))
    return eBadSubclassMarker;
  OdGePoint3dArray vertices;
  OdInt32Array faces, edges;
  OdGeDoubleArray creases;
  // Stays at the present level if the data has no group 91.
  OdInt32 level = m_level;
  bool edgesListed = false;
  // Group 90 holds the face list after 93, the edges after 94, then the
  // count of the overrides, which (with what follows them) are passed over.
  enum
  {
    kFaces,
    kEdges,
    kOverrides
  } list = kFaces;
  // Entries of group 90 still due for the current list. It is 64 bits wide because an edge count
  // is doubled: 1,500,000,000 edges would need 3,000,000,000, beyond a 32-bit integer.
  OdInt64 left = 0;
  while (!pFiler->atEOF())
  {
    const int code = pFiler->nextItem();
    if (code == 100)
    {
      // The marker starts the next class's data, so it is handed back for that reader.
      pFiler->pushBackItem();
      break;
    }
    if (list == kOverrides)
      continue;
    switch (code)
    {
    case 91: level = pFiler->rdInt32(); break;
    case 10: vertices.append(pFiler->rdPoint3d()); break;
    case 93:
      list = kFaces;
      // Group 93 counts entries of the face list, not faces: two triangles give 8. Group 94 counts
      // edges, each of which takes two entries.
      left = pFiler->rdInt32();
      break;
    case 94:
      list = kEdges;
      left = 2 * static_cast<OdInt64>(pFiler->rdInt32());
      edgesListed = true;
      break;
    case 90:
      // Once the announced entries are used up, the next 90 is the overrides' count. After 94 = 1,
      // two 90s make the edge and a third one ends the lists.
      if (left <= 0)
        list = kOverrides;
      else
      {
        (list == kFaces ? faces : edges).append(pFiler->rdInt32());
        --left;
      }
      break;
    case 140: creases.append(pFiler->rdDouble()); break;
    default: break;  // 71, 72, the counts 92 and 95, what this program does not keep
    }
  }
  OdUInt32 numFaces = 0;
  if (level < 0 || !validFaces(faces, vertices.size(), &numFaces))
    return eInvalidInput;
  // The creases of the listed edges go to those edges of the faces (others
  // have none); without a list they are the faces' edges' own, in order.
  const OdInt32Array faceEdges = edgesOf(faces);
  if (edgesListed)
  {
    // Fewer creases than listed edges is accepted, and creasesOnto gives the rest 0; more would
    // have no edge to go to.
    if (creases.size() > edges.size() / 2)
      return eInvalidInput;
    creases = creases.isEmpty() ? OdGeDoubleArray() : creasesOnto(edges, creases, faceEdges);
  }
  else if (!creases.isEmpty() && creases.size() != faceEdges.size() / 2)
    return eInvalidInput;
  // The DXF data read here has no normals, texture points or colours, so those already held are
  // kept while the vertex count still fits them.
  if (vertices.size() != m_vertices.size())
  {
    m_normals.clear();
    m_textures.clear();
    m_colors.clear();
  }
  // Materials are not in this data either and are kept if the face count is unchanged.
  if (numFaces != m_faceMaterials.size())
  {
    m_faceMaterials.clear();
    m_faceMaterials.resize(numFaces);
  }
  m_vertices = vertices;
  m_faces = faces;
  m_checkedFaces.store(-1, std::memory_order_relaxed);
  m_creases = creases;
  // Kept for dxfOutFields and dwgOutFields to write back; m_creases itself is already in the order
  // of the faces' edges.
  m_fileEdges = edgesListed && edges.size() == faceEdges.size() ? edges : OdInt32Array();
  m_level = level;
  return eOk;
}
