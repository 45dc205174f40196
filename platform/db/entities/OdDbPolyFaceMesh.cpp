/*
 * Implements two meshes: one of free vertices with faces that index them, and one whose vertices
 * form an M by N grid. Both transform by moving their vertices, and both explode into OdDbFace
 * entities through makeFace. Edits and readers check indices or grid sizes before storing, because
 * exploding and vertex access index the arrays without further checks. In DXF files each writes
 * only its header, while other DXF filers also receive the vertex and face lists.
 */
#include "OdDbPolyFaceMesh.h"

#include "OdDbAccessors.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbDxfFiler.h"
#include "OdDbFace.h"
#include "OdDbFiler.h"
#include "OdDbGeometricEntities.h"

#include <cstdlib>

// Both classes share the DXF name POLYLINE, so the name alone does not tell them apart. Their
// subclass markers and the flags in group 70 do: 64 for the face mesh, 16 for the grid.
ODRX_DEFINE_MEMBERS_EX(OdDbPolyFaceMesh, OdDbEntity, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent,
                       0, OD_T("POLYLINE"), ODDB_ANNO_APP)
ODRX_DEFINE_MEMBERS_EX(OdDbPolygonMesh, OdDbEntity, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent,
                       0, OD_T("POLYLINE"), ODDB_ANNO_APP)

namespace
{
// Also the version the polygon mesh writes, though its record has no colours. Raising it affects
// both classes.
const OdInt16 kVersion = 2;  // 2: faces' colours

OdRxObjectPtr makeFace(const OdDbEntity* pFrom, const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                       const OdGePoint3d& d, const bool visible[4])
{
  // The mesh's properties come first, so a colour that the caller sets on the returned face
  // afterwards replaces the inherited one. Edge i starts at vertex i, which is why visible[i] goes
  // with the i-th corner.
  OdDbFacePtr pFace = OdDbFace::createObject();
  pFace->setPropertiesFrom(pFrom);
  pFace->setVertexAt(0, a);
  pFace->setVertexAt(1, b);
  pFace->setVertexAt(2, c);
  pFace->setVertexAt(3, d);
  for (OdUInt16 i = 0; i < 4; ++i)
    if (!visible[i])
      pFace->makeEdgeInvisibleAt(i);
  return OdRxObjectPtr(pFace.get());
}

OdResult transformPoints(OdGePoint3dArray& points, const OdGeMatrix3d& xform)
{
  for (OdUInt32 i = 0; i < points.size(); ++i)
    points[i].transformBy(xform);
  return eOk;
}

} // namespace

using OdDbAnnoGeom::extentsOf;

// ============================================================================
// OdDbPolyFaceMesh

OdDbPolyFaceMesh::OdDbPolyFaceMesh() = default;

OdInt32 OdDbPolyFaceMesh::numVertices() const
{
  assertReadEnabled();
  return static_cast<OdInt32>(m_vertices.size());
}
OdInt32 OdDbPolyFaceMesh::numFaces() const
{
  assertReadEnabled();
  return static_cast<OdInt32>(m_faces.size());
}
OdResult OdDbPolyFaceMesh::appendVertex(const OdGePoint3d& point)
{
  assertWriteEnabled();
  // Faces refer to vertices by 16 bit signed numbers starting at 1, so 32767 is the highest vertex
  // a face can name.
  if (m_vertices.size() >= 32767)
    return eInvalidInput;
  m_vertices.append(point);
  return eOk;
}
OdResult OdDbPolyFaceMesh::getVertexAt(OdInt32 index, OdGePoint3d& point) const
{
  assertReadEnabled();
  if (index < 0 || static_cast<OdUInt32>(index) >= m_vertices.size())
    return eInvalidIndex;
  point = m_vertices[index];
  return eOk;
}
ODDB_SET_AT(OdDbPolyFaceMesh, const OdGePoint3d&, setVertexAt, m_vertices)
bool OdDbPolyFaceMesh::validFace(const Face& face) const
{
  // Indices count from 1 and the sign only carries edge visibility, so the absolute value is
  // checked. A zero is allowed only in the fourth place, where it makes a triangle. With 4
  // vertices, {1,-2,3,0} passes, while {1,0,3,4} and {1,2,3,5} fail.
  const int n = static_cast<int>(m_vertices.size());
  for (int i = 0; i < 4; ++i)
  {
    // Widened to int before abs, because the absolute value of -32768 does not fit in 16 bits. It
    // becomes 32768 and is refused as out of range.
    const int v = std::abs(static_cast<int>(face.index[i]));
    if ((i < 3 && v == 0) || v > n)
      return false;
  }
  return true;
}
OdResult OdDbPolyFaceMesh::appendFace(OdInt16 i1, OdInt16 i2, OdInt16 i3, OdInt16 i4)
{
  assertReadEnabled();
  Face face;
  face.index[0] = i1;
  face.index[1] = i2;
  face.index[2] = i3;
  face.index[3] = i4;
  // Checked against the vertices present now, so append the vertices before the faces that use
  // them. Write access is asserted only after the check, so a refused face never gets that far.
  if (!validFace(face))
    return eInvalidInput;
  assertWriteEnabled();
  m_faces.append(face);
  return eOk;
}
OdResult OdDbPolyFaceMesh::getFaceAt(OdInt32 index, OdInt16 indices[4]) const
{
  assertReadEnabled();
  if (index < 0 || static_cast<OdUInt32>(index) >= m_faces.size())
    return eInvalidIndex;
  // The raw values are handed out, signs and the zero of a triangle included. Callers must take
  // the absolute value and subtract 1 to use them with getVertexAt, which counts from 0.
  for (int i = 0; i < 4; ++i)
    indices[i] = m_faces[index].index[i];
  return eOk;
}
OdInt16 OdDbPolyFaceMesh::faceColorIndex(OdInt32 index) const
{
  assertReadEnabled();
  // A bad index answers 256, the same as a face without a colour of its own, so the result does
  // not show whether the face exists.
  return index < 0 || static_cast<OdUInt32>(index) >= m_faces.size() ? OdInt16(256) : m_faces[index].colorIndex;
}
OdResult OdDbPolyFaceMesh::setFaceColorIndex(OdInt32 index, OdInt16 colorIndex)
{
  assertReadEnabled();
  if (index < 0 || static_cast<OdUInt32>(index) >= m_faces.size())
    return eInvalidIndex;
  // 256 is accepted as the way to remove a face's own colour, so that it follows the mesh again.
  if (colorIndex < 0 || colorIndex > 256)
    return eInvalidInput;
  assertWriteEnabled();
  m_faces[index].colorIndex = colorIndex;
  return eOk;
}

OdResult OdDbPolyFaceMesh::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // Faces hold vertex numbers, not points, so moving the vertices is enough.
  return transformPoints(m_vertices, xform);
}
OdResult OdDbPolyFaceMesh::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  return extentsOf(m_vertices, extents);
}
OdResult OdDbPolyFaceMesh::subExplode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  // Without a registered OdDbFace class no faces can be created, so the call stops before adding
  // anything to entitySet.
  if (!OdDbFace::desc())
    return eNotInitializedYet;
  for (OdUInt32 f = 0; f < m_faces.size(); ++f)
  {
    const Face& face = m_faces[f];
    OdGePoint3d p[4];
    bool visible[4];
    // A zero fourth index marks a triangle. It must not go through the loop below, where it would
    // give position -1.
    int count = face.index[3] == 0 ? 3 : 4;
    for (int i = 0; i < count; ++i)
    {
      // Takes the sign off and moves from counting at 1 to counting at 0: index -3 reads
      // m_vertices[2] and hides the edge that starts there.
      p[i] = m_vertices[std::abs(static_cast<int>(face.index[i])) - 1];
      visible[i] = face.index[i] > 0;
    }
    if (count == 3)
    {
      // A triangle becomes a four-cornered face with its last corner doubled. Edge 2 then has no
      // length, and edge 3 is the real closing edge, so it takes over the visibility of the third
      // index. For {1,2,-3,0} the edge from vertex 3 back to vertex 1 is hidden.
      p[3] = p[2];
      visible[3] = visible[2];
    }
    OdRxObjectPtr pFace = makeFace(this, p[0], p[1], p[2], p[3], visible);
    // Only a face with its own colour is changed; the others keep the mesh's colour that makeFace
    // copied.
    if (face.colorIndex != 256)
      static_cast<OdDbFace*>(pFace.get())->setColorIndex(static_cast<OdUInt16>(face.colorIndex));
    entitySet.append(pFace);
  }
  return eOk;
}

OdResult OdDbPolyFaceMesh::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdInt16 version = 0;
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbPolyFaceMesh"), version))
    return pFiler->filerStatus();
  OdInt32 n = OdDbAnnoFiling::readCount(pFiler);
  if (n < 0)
    return pFiler->filerStatus();
  OdGePoint3dArray vertices;
  for (OdInt32 i = 0; i < n; ++i)
    vertices.append(pFiler->rdPoint3d());
  n = OdDbAnnoFiling::readCount(pFiler);
  if (n < 0)
    return pFiler->filerStatus();
  OdArray<Face> faces;
  for (OdInt32 i = 0; i < n; ++i)
  {
    Face face;
    for (int k = 0; k < 4; ++k)
      face.index[k] = pFiler->rdInt16();
    faces.append(face);
  }
  // The colours follow as a separate run after all the indices, so the fields of a version 1
  // record are laid out exactly like the start of a version 2 record. An unknown colour number
  // falls back to 256 instead of failing the drawing.
  if (version >= 2)
    for (Face& face : faces)
    {
      face.colorIndex = pFiler->rdInt16();
      if (face.colorIndex < 0 || face.colorIndex > 256)
        face.colorIndex = 256;
    }
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  m_vertices = vertices;
  for (OdUInt32 i = 0; i < faces.size(); ++i)
    if (!validFace(faces[i]))
    {
      pFiler->setError(eInvalidDrawing, OD_T("OdDbPolyFaceMesh: face index out of range"));
      return eInvalidDrawing;
    }
  m_faces = faces;
  return eOk;
}
void OdDbPolyFaceMesh::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  // A mesh of no face colours keeps the record it had before them.
  bool colored = false;
  // One coloured face is enough to select version 2, and then every face writes a colour, those
  // with 256 included. The reader expects exactly one per face.
  for (const Face& face : m_faces)
    colored = colored || face.colorIndex != 256;
  pFiler->wrInt16(colored ? kVersion : OdInt16(1));
  pFiler->wrInt32(static_cast<OdInt32>(m_vertices.size()));
  for (OdUInt32 i = 0; i < m_vertices.size(); ++i)
    pFiler->wrPoint3d(m_vertices[i]);
  pFiler->wrInt32(static_cast<OdInt32>(m_faces.size()));
  for (OdUInt32 i = 0; i < m_faces.size(); ++i)
    for (int k = 0; k < 4; ++k)
      pFiler->wrInt16(m_faces[i].index[k]);
  if (colored)
    for (const Face& face : m_faces)
      pFiler->wrInt16(face.colorIndex);
}
// The polyline's own data as DXF has it (a point of no meaning, the flags
// and the counts). In a DXF file the vertices and faces follow as VERTEX
// records, which the file's writer and reader take care of; the object's
// DXF data elsewhere (oddbEntGet) carries them as lists to edit.
void OdDbPolyFaceMesh::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbPolyFaceMesh"));
  pFiler->wrPoint3d(10, OdGePoint3d::kOrigin);
  // Must come after the dummy point above and before the vertex list below: dxfInFields uses the
  // flags to tell the first group 10 from the real vertices.
  pFiler->wrInt16(70, 64);
  pFiler->wrInt16(71, static_cast<OdInt16>(m_vertices.size()));
  pFiler->wrInt16(72, static_cast<OdInt16>(m_faces.size()));
  if (pFiler->filerType() == OdDb::kFileFiler)
    return;
  for (OdUInt32 i = 0; i < m_vertices.size(); ++i)
    pFiler->wrPoint3d(10, m_vertices[i]);
  for (OdUInt32 i = 0; i < m_faces.size(); ++i)
    for (int k = 0; k < 4; ++k)
      pFiler->wrInt16(171 + k, m_faces[i].index[k]);
}
OdResult OdDbPolyFaceMesh::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = oddbStartDxfSection(OdDbEntity::dxfInFields(pFiler), pFiler, OD_T("AcDbPolyFaceMesh"));
  if (res != eOk)
    return res;
  OdGePoint3dArray vertices;
  OdArray<Face> faces;
  // A point before the flags is the one of no meaning; points after them are vertices.
  bool flagsRead = false;
  while (!pFiler->atEOF())
  {
    const int code = pFiler->nextItem();
    if (code == 70 || code == 71 || code == 72)
    {
      // Flags and counts are read and dropped, since the lists themselves give the sizes. Any of
      // the three marks the end of the dummy point.
      pFiler->rdInt16();
      flagsRead = true;
    }
    else if (code == 10 && !flagsRead)
      pFiler->rdPoint3d();
    else if (code == 10)
      vertices.append(pFiler->rdPoint3d());
    else if (code >= 171 && code <= 174)
    {
      // Group 171 opens a new face and 172 to 174 fill the one opened last. For 171, 172, 173,
      // 174, 171 the fifth item begins a second face. An index that comes before any 171 has no
      // face to go to and is refused.
      if (code == 171)
        faces.append(Face());
      if (faces.isEmpty())
        return eInvalidInput;
      faces.last().index[code - 171] = pFiler->rdInt16();
    }
    else if (code == 100)
    {
      // The next subclass marker belongs to another reader, so it is put back.
      pFiler->pushBackItem();
      break;
    }
    // Other items (66, the old "vertices follow" flag) are passed over.
  }
  // No lists: the vertices and faces are the mesh's own (or follow as VERTEX records).
  if (faces.isEmpty() && vertices.isEmpty())
    return eOk;
  // validFace measures against m_vertices, so the new vertices have to be in place during the
  // check. The old ones are kept to restore the mesh if a face does not fit.
  const OdGePoint3dArray old = m_vertices;
  m_vertices = vertices;
  for (OdUInt32 i = 0; i < faces.size(); ++i)
    if (!validFace(faces[i]))
    {
      m_vertices = old;
      return eInvalidInput;
    }
  // The two lists replace the mesh together: vertices without faces leave a mesh with no faces,
  // and faces without vertices have already failed the check.
  m_faces = faces;
  return eOk;
}

// ============================================================================
// OdDbPolygonMesh

OdDbPolygonMesh::OdDbPolygonMesh() = default;

OdResult OdDbPolygonMesh::setMesh(OdInt16 mSize, OdInt16 nSize, const OdGePoint3dArray& vertices)
{
  // The product is formed in 32 bits, since 300 by 300 is 90000 and exceeds the 16 bit sizes.
  // Fewer than two vertices in a direction would make no cell.
  if (mSize < 2 || nSize < 2 || vertices.size() != static_cast<OdUInt32>(mSize) * static_cast<OdUInt32>(nSize))
    return eInvalidInput;
  assertWriteEnabled();
  m_m = mSize;
  m_n = nSize;
  m_vertices = vertices;
  return eOk;
}
ODDB_GET(OdDbPolygonMesh, OdInt16, mSize, m_m)
ODDB_GET(OdDbPolygonMesh, OdInt16, nSize, m_n)
OdResult OdDbPolygonMesh::getVertexAt(OdInt16 m, OdInt16 n, OdGePoint3d& point) const
{
  assertReadEnabled();
  if (m < 0 || n < 0 || m >= m_m || n >= m_n)
    return eInvalidIndex;
  // The vertices are stored with N running fastest. In a grid of 3 by 4, vertex (2,1) is at 2 * 4
  // + 1 = 9. Filing and exploding rely on the same layout.
  point = m_vertices[m * m_n + n];
  return eOk;
}
OdResult OdDbPolygonMesh::setVertexAt(OdInt16 m, OdInt16 n, const OdGePoint3d& point)
{
  assertReadEnabled();
  if (m < 0 || n < 0 || m >= m_m || n >= m_n)
    return eInvalidIndex;
  assertWriteEnabled();
  m_vertices[m * m_n + n] = point;
  return eOk;
}
ODDB_GET(OdDbPolygonMesh, bool, isMClosed, m_mClosed)
ODDB_GET(OdDbPolygonMesh, bool, isNClosed, m_nClosed)
void OdDbPolygonMesh::makeMClosed()
{
  assertWriteEnabled();
  m_mClosed = true;
}
void OdDbPolygonMesh::makeMOpen()
{
  assertWriteEnabled();
  m_mClosed = false;
}
void OdDbPolygonMesh::makeNClosed()
{
  assertWriteEnabled();
  m_nClosed = true;
}
void OdDbPolygonMesh::makeNOpen()
{
  assertWriteEnabled();
  m_nClosed = false;
}
OdDbPolygonMesh::PolyMeshType OdDbPolygonMesh::polyMeshType() const
{
  assertReadEnabled();
  return static_cast<PolyMeshType>(m_type);
}
void OdDbPolygonMesh::setPolyMeshType(PolyMeshType type)
{
  assertWriteEnabled();
  m_type = static_cast<OdInt16>(type);
}
ODDB_GET_SET(OdDbPolygonMesh, OdInt16, mSurfaceDensity, setMSurfaceDensity, m_mDensity)
ODDB_GET_SET(OdDbPolygonMesh, OdInt16, nSurfaceDensity, setNSurfaceDensity, m_nDensity)

OdResult OdDbPolygonMesh::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  return transformPoints(m_vertices, xform);
}
OdResult OdDbPolygonMesh::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  return extentsOf(m_vertices, extents);
}
OdResult OdDbPolygonMesh::subExplode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  if (!OdDbFace::desc())
    return eNotInitializedYet;
  // A closed direction has one more cell, joining the last line to the first. A 3 by 4 grid gives
  // 2 * 3 = 6 faces when open, 3 * 3 = 9 when closed in M and 3 * 4 = 12 when closed in both.
  const int rows = m_mClosed ? m_m : m_m - 1;
  const int cols = m_nClosed ? m_n : m_n - 1;
  const bool visible[4] = {true, true, true, true};
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j)
    {
      // The remainder wraps the last line of a closed grid to 0; in an open one it changes
      // nothing. The corners are then passed round the cell, not row by row, which would give a
      // crossed face.
      const int i1 = (i + 1) % m_m, j1 = (j + 1) % m_n;
      entitySet.append(makeFace(this, m_vertices[i * m_n + j], m_vertices[i * m_n + j1],
                                m_vertices[i1 * m_n + j1], m_vertices[i1 * m_n + j], visible));
    }
  return eOk;
}

OdResult OdDbPolygonMesh::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // No version is taken out here, because the fields are read in the same way whichever accepted
  // version the record has.
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbPolygonMesh")))
    return pFiler->filerStatus();
  const OdInt16 m = pFiler->rdInt16();
  const OdInt16 n = pFiler->rdInt16();
  m_type = OdInt16(odDbCheckedEnumOf(pFiler->rdInt16(),
                                     {kSimpleMesh, kQuadSurfaceMesh, kCubicSurfaceMesh, kBezierSurfaceMesh},
                                     L"the surface type"));
  m_mDensity = pFiler->rdInt16();
  m_nDensity = pFiler->rdInt16();
  m_mClosed = pFiler->rdBool();
  m_nClosed = pFiler->rdBool();
  const OdInt32 count = OdDbAnnoFiling::readCount(pFiler);
  if (count < 0)
    return pFiler->filerStatus();
  // A count of 0 is accepted for an empty mesh when a size is 0 as well. The second test is needed
  // beside the product: sizes -2 and -3 with 6 vertices multiply correctly but are no grid.
  if (count != static_cast<OdInt32>(m) * n || (count != 0 && (m < 2 || n < 2)))
  {
    pFiler->setError(eInvalidDrawing, OD_T("OdDbPolygonMesh: vertex count does not fit the grid"));
    return eInvalidDrawing;
  }
  OdGePoint3dArray vertices;
  for (OdInt32 i = 0; i < count; ++i)
    vertices.append(pFiler->rdPoint3d());
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  // The sizes and the vertices change together, and only once all points have been read without
  // error, so the index m * m_n + n stays within the array.
  m_m = m;
  m_n = n;
  m_vertices = vertices;
  return eOk;
}
void OdDbPolygonMesh::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kVersion);
  pFiler->wrInt16(m_m);
  pFiler->wrInt16(m_n);
  pFiler->wrInt16(m_type);
  pFiler->wrInt16(m_mDensity);
  pFiler->wrInt16(m_nDensity);
  pFiler->wrBool(m_mClosed);
  pFiler->wrBool(m_nClosed);
  pFiler->wrInt32(static_cast<OdInt32>(m_vertices.size()));
  for (OdUInt32 i = 0; i < m_vertices.size(); ++i)
    pFiler->wrPoint3d(m_vertices[i]);
}
void OdDbPolygonMesh::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbPolygonMesh"));
  pFiler->wrPoint3d(10, OdGePoint3d::kOrigin);
  // Bit 16 marks a polygon mesh, 1 closes it in M and 32 in N: a mesh closed both ways writes 16 +
  // 1 + 32 = 49.
  pFiler->wrInt16(70, static_cast<OdInt16>(16 | (m_mClosed ? 1 : 0) | (m_nClosed ? 32 : 0)));
  pFiler->wrInt16(71, m_m);
  pFiler->wrInt16(72, m_n);
  pFiler->wrInt16(73, m_mDensity);
  pFiler->wrInt16(74, m_nDensity);
  pFiler->wrInt16(75, m_type);
  if (pFiler->filerType() == OdDb::kFileFiler)
    return;
  for (OdUInt32 i = 0; i < m_vertices.size(); ++i)
    pFiler->wrPoint3d(10, m_vertices[i]);
}
OdResult OdDbPolygonMesh::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = oddbStartDxfSection(OdDbEntity::dxfInFields(pFiler), pFiler, OD_T("AcDbPolygonMesh"));
  if (res != eOk)
    return res;
  // The sizes start from the present grid, so a list without groups 71 and 72 must fit the grid as
  // it is. Flags of 16 mean open both ways if group 70 never comes.
  OdInt16 m = m_m, n = m_n, flags = 16;
  OdGePoint3dArray vertices;
  // A point before the flags is the one of no meaning; points after them are vertices.
  bool flagsRead = false;
  while (!pFiler->atEOF())
  {
    switch (pFiler->nextItem())
    {
    case 70:
      flags = pFiler->rdInt16();
      flagsRead = true;
      break;
    case 71: m = pFiler->rdInt16(); break;
    case 72: n = pFiler->rdInt16(); break;
    case 73: m_mDensity = pFiler->rdInt16(); break;
    case 74: m_nDensity = pFiler->rdInt16(); break;
    case 75:
      m_type = OdInt16(odDbCheckedEnumOf(pFiler->rdInt16(),
                                         {kSimpleMesh, kQuadSurfaceMesh, kCubicSurfaceMesh, kBezierSurfaceMesh},
                                         L"the surface type"));
      break;
    case 10:
      if (flagsRead)
        vertices.append(pFiler->rdPoint3d());
      break;
    // A break would leave only the switch and go on reading, so the jump is what ends the loop.
    case 100: pFiler->pushBackItem(); goto done;
    default: break;  // 66, the old "vertices follow" flag, and the like
    }
  }
done:
  // No list: the grid stays the mesh's own (or follows as VERTEX records).
  if (!vertices.isEmpty())
  {
    // The list has to fill the grid exactly: sizes 3 and 4 need 12 points, and 11 or 13 are
    // refused before the stored grid is touched.
    if (m < 2 || n < 2 || vertices.size() != static_cast<OdUInt32>(m) * static_cast<OdUInt32>(n))
      return eInvalidInput;
    m_m = m;
    m_n = n;
    m_vertices = vertices;
  }
  // Applied with or without a vertex list, so a header alone can open or close the existing grid.
  m_mClosed = (flags & 1) != 0;
  m_nClosed = (flags & 32) != 0;
  return eOk;
}
