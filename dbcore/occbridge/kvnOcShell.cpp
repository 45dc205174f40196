/*
 * Builds a shell entity from Open CASCADE shapes or from point and face lists, draws it and files
 * it. Points are welded through an index keyed by position, and faces go into one flat list of
 * records, each a corner count followed by vertex indices. The vertex, normal and mapping arrays
 * run in parallel, and the visibility array follows the order of the face list, so a change to one
 * must be matched in the others. The drawing library's data objects hold raw pointers into these
 * arrays, which are set again once the arrays have changed. Reading a drawing replaces the arrays
 * and derives index and pointers afresh.
 */
#include "kvnOcShell.h"

#include "kvnOCParallel.h"
#include "kvnOcTriangulations.h"

#include "OdCmColor.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdGeTol.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_ConstructionError.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

// Registers the class with the drawing library and supplies desc(), whose name also serves as the
// DXF subclass marker in dxfOutFields and dxfInFields.
ODRX_DEFINE_MEMBERS_EX(kvnOcShell, OdDbEntity, DBOBJECT_CONSTR, OdDb::DwgVersion(23), OdDb::MaintReleaseVer(0), 3069,
  OD_T("KVNOCSHELL"), OD_T("kvnOcShell|Description: KVN Custom Object"))

namespace
{
  // Written ahead of the shell's own data in DWG and DXF; both readers turn away a record with a
  // higher number.
  const int kVersion = 2;

  // A count read from the record must fit in what the record still holds.
  OdUInt32 readCount(OdDbDwgFiler* filer, unsigned int bytesPerEntry, const wchar_t* what)
  {
    const OdInt32 n = filer->rdInt32();
    if (n < 0)
      throw OdError(eInvalidDrawing, OdString().format(L"kvnOcShell: the shell's %ls count %d is negative", what, n));
    // Only a tagged filer can tell how much of the record is left; with other filers just the sign
    // is checked. At 75 bytes a vertex, a count of 100 needs 7500 bytes left. The product is taken
    // in 64 bits so that a large count cannot wrap round and pass.
    if (const OdDbTaggedFiler* tagged = dynamic_cast<const OdDbTaggedFiler*>(filer))
    {
      const OdUInt64 used = tagged->tell(), length = tagged->recordLength();
      // The lengths are unsigned, so a position past the end has to give 0 here rather than a huge
      // remainder.
      const OdUInt64 left = length > used ? length - used : 0;
      if (OdUInt64(n) * bytesPerEntry > left)
        throw OdError(eInvalidDrawing,
          OdString().format(L"kvnOcShell: the shell's %ls count %d is more than the record holds", what, n));
    }
    return OdUInt32(n);
  }

  void reverseRecord(OdInt32* rec)
  {
    // (n, v1, v2, ..., vn) turns into (n, v2, v1, vn, ..., v3): a triangle
    // (3, A, B, C) into (3, B, A, C).
    const OdInt32 n = rec[0];
    // Also stops zero and negative counts, which have no corners to copy.
    if (n < 2)
      return;
    // The record is overwritten in place, so its corners are read from a copy.
    std::vector<OdInt32> loop(rec + 1, rec + 1 + n);
    rec[1] = loop[1];
    rec[2] = loop[0];
    // With n = 4, k = 3 takes loop[3] and k = 4 takes loop[2], so (4, A, B, C, D) becomes (4, B,
    // A, D, C).
    for (OdInt32 k = 3; k <= n; ++k)
      rec[k] = loop[size_t(n - (k - 2))];
  }
}

kvnOcShell::kvnOcShell()
{
  refreshPointers();
}

int kvnOcShell::getVersion()
{
  return kVersion;
}

size_t kvnOcShell::KeyHash::operator()(const Key& k) const
{
  // Multiplying between the steps makes the order of the coordinates count, so that swapped x and
  // y do not simply cancel into the same value.
  size_t h = std::hash<int64_t>()(k.x);
  h = h * 1000003u ^ std::hash<int64_t>()(k.y);
  h = h * 1000003u ^ std::hash<int64_t>()(k.z);
  return h;
}

kvnOcShell::Key kvnOcShell::keyOf(const OdGePoint3d& p)
{
  // One grid cell per point tolerance, for hashing and comparing alike.
  const double cell = OdGeContext::gTol.equalPoint();
  // Rounding to a cell is not a distance test. With a cell of 0.01, x = 0.014 gives 1 and x =
  // 0.016 gives 2, so these points stay apart although they are only 0.002 from each other.
  return Key{ std::llround(p.x / cell), std::llround(p.y / cell), std::llround(p.z / cell) };
}

// The first point to reach a cell decides the vertex: a later one gets the same index, and its own
// position, normal and mapping coordinate are dropped. At a sharp corner the vertex therefore
// keeps the normal of the face that came first.
OdUInt32 kvnOcShell::vertexAt(const OdGePoint3d& p, const OdGeVector3d& normal, const OdGePoint3d& uv, bool* added)
{
  const auto found = m_vertexIndex.find(keyOf(p));
  if (found != m_vertexIndex.end())
  {
    if (added)
      *added = false;
    return found->second;
  }
  // Taken before the appends, while the size is still the index of the new vertex. The three
  // arrays grow together to stay parallel.
  const OdUInt32 index = m_vertices.size();
  m_vertices.append(p);
  m_normals.append(normal);
  m_mappingCoords.append(uv);
  m_vertexIndex.emplace(keyOf(p), index);
  if (added)
    *added = true;
  return index;
}

void kvnOcShell::refreshPointers()
{
  // An append can move an array's buffer and leave the old pointer dangling, so each method that
  // changes the arrays ends with this call. An empty array is passed as null, meaning that the
  // data is absent.
  m_vertexData.setNormals(m_normals.isEmpty() ? nullptr : m_normals.asArrayPtr());
  m_vertexData.setMappingCoords(m_mappingCoords.isEmpty() ? nullptr : m_mappingCoords.asArrayPtr());
  m_edgeData.setVisibility(m_edgeVisibility.isEmpty() ? nullptr : m_edgeVisibility.asArrayPtr());
}

void kvnOcShell::rebuildVertexIndex()
{
  m_vertexIndex.clear();
  // emplace keeps the entry already there, so where several vertices share a cell the lowest index
  // wins. Reversed copies come after their originals and thus never take their place.
  for (OdUInt32 i = 0; i < m_vertices.size(); ++i)
    m_vertexIndex.emplace(keyOf(m_vertices[i]), i);
}

void kvnOcShell::append(const TopoDS_Shape& shape, bool followFaceOrientation, bool doubleSided,
  double linearDeflection, double angularDeflection, bool relative)
{
  assertWriteEnabled();
  if (shape.IsNull())
    return;
  // Constructing this object does the meshing; the triangulation is stored in the shape's faces,
  // where the loop below picks it up.
  BRepMesh_IncrementalMesh(shape, linearDeflection, relative, angularDeflection, true);
  // Where this call's vertices and face entries begin; the later steps work from here on and leave
  // earlier content alone.
  const unsigned int V0 = m_vertices.size(), H = m_faceList.size();
  ocForEachTriangulation(shape, [&](const TopoDS_Face& face, const opencascade::handle<Poly_Triangulation>& tri,
                                    const gp_Trsf& trsf) {
    // Fills in the normals that tri->Normal reads below, so it has to come first.
    Poly::ComputeNormals(tri);
    const bool reversed = face.Orientation() == TopAbs_REVERSED;
    // Open CASCADE numbers nodes from 1, so slot 0 stays unused.
    std::vector<OdUInt32> nodeVertex(size_t(tri->NbNodes()) + 1);
    for (int j = 1; j <= tri->NbNodes(); ++j)
    {
      // Nodes are stored in the face's local frame; the placement moves them to where the shape
      // stands.
      const gp_Pnt p = tri->Node(j).Transformed(trsf);
      gp_Dir n = tri->Normal(j).Transformed(trsf);
      if (reversed)
        n.Reverse();
      const gp_Pnt2d uv = tri->HasUVNodes() ? tri->UVNode(j) : gp_Pnt2d(0, 0);
      nodeVertex[size_t(j)] = vertexAt(OdGePoint3d(p.X(), p.Y(), p.Z()), OdGeVector3d(n.X(), n.Y(), n.Z()),
        OdGePoint3d(uv.X(), uv.Y(), 1.0));
    }
    // The order is kept when exactly one of the two flags is set. With followFaceOrientation on, a
    // forward face gives (A, B, C) and a reversed one (C, B, A); with it off, the two are
    // exchanged.
    const bool keep = followFaceOrientation != reversed;
    for (int i = 1; i <= tri->NbTriangles(); ++i)
    {
      int p = 0, q = 0, r = 0;
      tri->Triangle(i).Get(p, q, r);
      const OdInt32 A = OdInt32(nodeVertex[size_t(p)]), B = OdInt32(nodeVertex[size_t(q)]),
                    C = OdInt32(nodeVertex[size_t(r)]);
      // Welding can bring two corners of a thin triangle to one vertex; such a triangle has no
      // area and is left out.
      if (A == B || B == C || A == C)
        continue;
      m_faceList.append(3);
      m_faceList.append(keep ? A : C);
      m_faceList.append(B);
      m_faceList.append(keep ? C : A);
    }
    return true;
  });
  if (doubleSided)
    appendReversedCopy(V0, H);
  // Runs after the reversed copy, because visibilities are appended for all entries from H to the
  // end of the list.
  computeEdgeVisibilities(H);
  refreshPointers();
}

void kvnOcShell::append(const OdArray<OdGePoint3d>& points, const OdArray<OdGeVector3d>& normals,
  const OdArray<OdInt32>& faceList, bool mergeVertices)
{
  // An empty uv list gives each new vertex the mapping coordinate (0, 0, 1).
  append(points, normals, OdArray<OdGePoint2d>(), faceList, mergeVertices);
}

void kvnOcShell::append(const OdArray<OdGePoint3d>& points, const OdArray<OdGeVector3d>& normals,
  const OdArray<OdGePoint2d>& uvs, const OdArray<OdInt32>& faceList, bool mergeVertices)
{
  assertWriteEnabled();
  if (!mergeVertices)
    throw std::runtime_error("Not implemented!");
  // Everything is checked before anything is added.
  const unsigned int n = points.size();
  if (normals.size() < n || (!uvs.isEmpty() && uvs.size() < n))
    throw OdError_InvalidIndex();
  // The comparison is negated so that a NaN length, for which any comparison is false, is refused
  // as well.
  for (unsigned int i = 0; i < n; ++i)
    if (!(normals[i].length() > 2.2250738585072014e-308))
      throw Standard_ConstructionError("gp_Dir() - input vector has zero norm");
  // A count of zero or less stands alone as a single entry. The record end is computed in 64 bits,
  // since a large count could wrap a 32-bit sum.
  for (unsigned int at = 0; at < faceList.size();)
  {
    const OdInt32 count = faceList[at];
    if (count <= 0)
    {
      ++at;
      continue;
    }
    if (OdUInt64(at) + 1 + OdUInt64(count) > faceList.size())
      throw OdError(eInvalidInput, OD_T("kvnOcShell: a face record runs past the face list"));
    for (OdInt32 k = 1; k <= count; ++k)
      if (faceList[at + unsigned(k)] < 0 || OdUInt32(faceList[at + unsigned(k)]) >= n)
        throw OdError(eInvalidInput, OD_T("kvnOcShell: a face record names a point outside the list"));
    at += unsigned(count) + 1;
  }

  const unsigned int V0 = m_vertices.size(), H = m_faceList.size();
  // Room for the points and their reversed copies at once.
  m_vertices.reserve(V0 + 2 * n);
  m_normals.reserve(V0 + 2 * n);
  m_mappingCoords.reserve(V0 + 2 * n);
  m_vertexIndex.reserve(m_vertexIndex.size() + n);
  // Maps each position in the caller's list to its vertex in the shell. Points that weld share
  // one: if points 0 and 2 coincide, entries 0 and 2 are equal.
  m_inputIndex.assign(n, 0);
  for (unsigned int i = 0; i < n; ++i)
  {
    const OdGePoint3d uv = uvs.isEmpty() ? OdGePoint3d(0, 0, 1.0) : OdGePoint3d(uvs[i].x, uvs[i].y, 1.0);
    m_inputIndex[i] = vertexAt(points[i], normals[i] / normals[i].length(), uv);
  }
  m_faceList.reserve(H + faceList.size());
  for (unsigned int at = 0; at < faceList.size();)
  {
    // Non-positive counts are copied as they stand, and the inner loop then does nothing. Unlike
    // the shape version, records whose corners have welded together are kept.
    const OdInt32 count = faceList[at];
    m_faceList.append(count);
    ++at;
    for (OdInt32 k = 0; k < count; ++k, ++at)
      m_faceList.append(OdInt32(m_inputIndex[size_t(faceList[at])]));
  }
  appendReversedCopy(V0, H);
  computeEdgeVisibilities(H);
  refreshPointers();
}

void kvnOcShell::appendReversedCopy(unsigned int firstVertex, unsigned int firstEntry)
{
  // Fixed before the loop, as the array grows while it runs.
  const unsigned int c = m_vertices.size() - firstVertex;
  for (unsigned int i = 0; i < c; ++i)
  {
    // Copies of the vertices keep one normal each, turned round.
    m_vertices.append(m_vertices[firstVertex + i]);
    m_normals.append(-m_normals[firstVertex + i]);
    m_mappingCoords.append(m_mappingCoords[firstVertex + i]);
  }
  const unsigned int end = m_faceList.size();
  // Records differ in length, so their starts can only be found by walking the list in order; this
  // is done up front to let the reversal run in parallel.
  std::vector<unsigned int> starts;
  for (unsigned int at = firstEntry; at < end;)
  {
    starts.push_back(at);
    at += m_faceList[at] > 0 ? unsigned(m_faceList[at]) + 1 : 1;
  }
  m_faceList.resize(end + (end - firstEntry));
  // Fetched after the resize, which may move the buffer. The copy lands right behind the source:
  // with firstEntry 8 and end 12, shift is 4 and the record at 8 is copied to 12.
  OdInt32* list = m_faceList.asArrayPtr();
  std::copy(list + firstEntry, list + end, list + end);
  const unsigned int shift = end - firstEntry;
  // Each task rewrites one copied record, and records do not overlap, so the tasks need no lock.
  kvnParallelFor(0, int(starts.size()), [&](int k) { reverseRecord(list + starts[size_t(k)] + shift); });
}

void kvnOcShell::computeEdgeVisibilities(unsigned int firstEntry)
{
  // Two passes are needed: the first collects the faces at each edge, the second writes one
  // visibility per edge in face list order. In a single-sided square split into (3, 0, 1, 2) and
  // (3, 0, 2, 3), edge 0-2 has two parallel faces and is hidden, while the outer four edges are
  // drawn.
  std::map<std::pair<OdInt32, OdInt32>, std::vector<int>> edges;
  std::vector<OdGeVector3d> faceNormals;
  const unsigned int end = m_faceList.size();
  auto forEachEdge = [&](unsigned int at, OdInt32 count, auto&& f) {
    for (OdInt32 k = 0; k < count; ++k)
    {
      const OdInt32 a = m_faceList[at + 1 + unsigned(k)];
      // The modulo closes the loop: with three corners, k = 2 joins the third to the first.
      // Sorting the pair gives neighbours that run along an edge in opposite directions the same
      // key.
      const OdInt32 b = m_faceList[at + 1 + unsigned((k + 1) % count)];
      f(std::make_pair(std::min(a, b), std::max(a, b)));
    }
  };
  for (unsigned int at = firstEntry; at < end;)
  {
    const OdInt32 count = m_faceList[at];
    if (count <= 0)
    {
      ++at;
      continue;
    }
    const int face = int(faceNormals.size());
    OdGeVector3d normal;
    // A record with fewer than three corners has no plane, but its normal is still pushed so that
    // face numbers keep matching faceNormals.
    if (count >= 3)
    {
      const OdGePoint3d& p1 = m_vertices[unsigned(m_faceList[at + 1])];
      const OdGePoint3d& p2 = m_vertices[unsigned(m_faceList[at + 2])];
      const OdGePoint3d& p3 = m_vertices[unsigned(m_faceList[at + 3])];
      normal = (p2 - p1).crossProduct(p3 - p1).normal(OdGeContext::gTol);
    }
    faceNormals.push_back(normal);
    forEachEdge(at, count, [&](const std::pair<OdInt32, OdInt32>& e) { edges[e].push_back(face); });
    at += unsigned(count) + 1;
  }
  for (unsigned int at = firstEntry; at < end;)
  {
    const OdInt32 count = m_faceList[at];
    if (count <= 0)
    {
      // A lone entry has no edges, yet takes one slot in the visibility array.
      m_edgeVisibility.append(0);
      ++at;
      continue;
    }
    forEachEdge(at, count, [&](const std::pair<OdInt32, OdInt32>& e) {
      const std::vector<int>& faces = edges[e];
      // An edge with one face, or with more than two, stays visible whatever the normals are.
      const bool hidden = faces.size() == 2
        && faceNormals[size_t(faces[0])].isParallelTo(faceNormals[size_t(faces[1])], OdGeContext::gTol);
      m_edgeVisibility.append(hidden ? OdUInt8(kOdGiInvisible) : OdUInt8(kOdGiSilhouette));
    });
    at += unsigned(count) + 1;
  }
}

void kvnOcShell::appendTopoEntities(const TopoDS_Shape& shape, double linearDeflection, double angularDeflection,
  bool relative)
{
  assertWriteEnabled();
  if (shape.IsNull())
    return;
  BRepMesh_IncrementalMesh(shape, linearDeflection, relative, angularDeflection, true);
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next())
  {
    std::vector<std::pair<OdInt32, OdInt32>> segments;
    for (TopExp_Explorer w(f.Current(), TopAbs_WIRE); w.More(); w.Next())
      for (TopExp_Explorer e(w.Current(), TopAbs_EDGE); e.More(); e.Next())
      {
        OdInt32 ends[2] = { -1, -1 };
        int found = 0;
        for (TopExp_Explorer v(e.Current(), TopAbs_VERTEX); v.More() && found < 2; v.Next(), ++found)
        {
          const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(v.Current()));
          ends[found] = OdInt32(vertexAt(OdGePoint3d(p.X(), p.Y(), p.Z()), OdGeVector3d(), OdGePoint3d(0, 0, 1.0)));
        }
        // An edge for which fewer than two vertices are found gives no segment.
        if (found == 2)
          segments.emplace_back(ends[0], ends[1]);
      }
    const size_t d = segments.size();
    // Orders the edges head to tail. From (0,1), (2,3), (2,1), (3,0), nothing starts at 1, so
    // (2,1) is turned to (1,2) and moved up, giving 0, 1, 2, 3. When no edge meets the tail, the
    // next one stays where it is.
    for (size_t i = 1; i < d; ++i)
    {
      const OdInt32 tail = segments[i - 1].second;
      size_t j = i;
      while (j < d && segments[j].first != tail)
        ++j;
      if (j < d)
      {
        std::swap(segments[i], segments[j]);
        continue;
      }
      j = i;
      while (j < d && segments[j].second != tail)
        ++j;
      if (j < d)
      {
        std::swap(segments[j].first, segments[j].second);
        std::swap(segments[i], segments[j]);
      }
    }
    if (d == 0)
      continue;
    m_faceList.append(OdInt32(d));
    for (const auto& s : segments)
      m_faceList.append(s.first);
    m_faceList.append(OdInt32(d));
    for (size_t k = d; k-- > 0;)
      m_faceList.append(segments[k].first);
    // Each of the two records has d corners and therefore d edges, hence 2 * d entries.
    for (size_t k = 0; k < 2 * d; ++k)
      m_edgeVisibility.append(OdUInt8(kOdGiSilhouette));
  }
  refreshPointers();
}

void kvnOcShell::add(const TopoDS_Shape& shape, bool, bool, double linearDeflection, double angularDeflection,
  bool relative)
{
  assertWriteEnabled();
  // The mesh is kept in the shape's own faces, so the effect shows in the caller's shape and not
  // in the shell.
  if (!shape.IsNull())
    BRepMesh_IncrementalMesh(shape, linearDeflection, relative, angularDeflection, true);
}

OdUInt32 kvnOcShell::facesCount() const
{
  assertReadEnabled();
  return (m_faceList.size() / 4) * 3;
}

bool kvnOcShell::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  OdCmEntityColor red;
  red.setRGB(255, 0, 0);
  pWd->subEntityTraits().setTrueColor(red);
  pWd->geometry().shell(OdInt32(m_vertices.size()), m_vertices.isEmpty() ? nullptr : m_vertices.asArrayPtr(),
    OdInt32(m_faceList.size()), m_faceList.isEmpty() ? nullptr : m_faceList.asArrayPtr(), &m_edgeData, nullptr,
    nullptr);
  // True tells the drawing library that no separate drawing per viewport is needed.
  return true;
}

void kvnOcShell::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbEntity::dwgOutFields(filer);
  // dwgInFields reads the same fields in this order, so both must change together. The position
  // index is not filed, as it can be rebuilt from the vertices.
  filer->wrInt16(OdInt16(kVersion));
  filer->wrInt32(OdInt32(m_vertices.size()));
  for (unsigned int i = 0; i < m_vertices.size(); ++i)
  {
    filer->wrPoint3d(m_vertices[i]);
    filer->wrVector3d(m_normals[i]);
    filer->wrPoint3d(m_mappingCoords[i]);
  }
  filer->wrInt32(OdInt32(m_faceList.size()));
  for (OdInt32 v : m_faceList)
    filer->wrInt32(v);
  filer->wrInt32(OdInt32(m_edgeVisibility.size()));
  for (OdUInt8 v : m_edgeVisibility)
    filer->wrUInt8(v);
}

OdResult kvnOcShell::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  const OdResult res = OdDbEntity::dwgInFields(filer);
  if (res != eOk)
    return res;
  const OdInt16 version = filer->rdInt16();
  if (version > kVersion)
    return OdResult(1);
  OdArray<OdGePoint3d> vertices, uvs;
  OdArray<OdGeVector3d> normals;
  OdArray<OdInt32> faces;
  OdArray<OdUInt8> visibility;
  // An older record skips this block, and the empty arrays replace whatever the shell held.
  if (version >= 2)
  {
    // Read into new arrays; the shell takes them over only when all was read.
    const OdUInt32 nv = readCount(filer, 3 * 25, L"vertex");
    vertices.reserve(nv);
    normals.reserve(nv);
    uvs.reserve(nv);
    for (OdUInt32 i = 0; i < nv; ++i)
    {
      vertices.append(filer->rdPoint3d());
      normals.append(filer->rdVector3d());
      uvs.append(filer->rdPoint3d());
    }
    const OdUInt32 nf = readCount(filer, 5, L"face list");
    faces.reserve(nf);
    for (OdUInt32 i = 0; i < nf; ++i)
    {
      const OdInt32 v = filer->rdInt32();
      faces.append(v);
    }
    const OdUInt32 ne = readCount(filer, 2, L"edge visibility");
    visibility.reserve(ne);
    for (OdUInt32 i = 0; i < ne; ++i)
      visibility.append(filer->rdUInt8());
    // Checked before the takeover, because drawing and the edge code use these entries as vertex
    // indices.
    for (unsigned int at = 0; at < faces.size();)
    {
      const OdInt32 count = faces[at];
      if (count > 0 && OdUInt64(at) + 1 + OdUInt64(count) > faces.size())
        throw OdError(eInvalidDrawing, OD_T("kvnOcShell: a face record runs past the shell's face list"));
      for (OdInt32 k = 1; count > 0 && k <= count; ++k)
        if (faces[at + unsigned(k)] < 0 || OdUInt32(faces[at + unsigned(k)]) >= nv)
          throw OdError(eInvalidDrawing, OD_T("kvnOcShell: a face record names a vertex the shell does not have"));
      at += count > 0 ? unsigned(count) + 1 : 1;
    }
  }
  m_vertices = vertices;
  m_normals = normals;
  m_mappingCoords = uvs;
  m_faceList = faces;
  m_edgeVisibility = visibility;
  m_inputIndex.clear();
  // Both calls depend on the new arrays: the old index and pointers still describe the replaced
  // ones.
  rebuildVertexIndex();
  refreshPointers();
  return eOk;
}

void kvnOcShell::dxfOutFields(OdDbDxfFiler* filer) const
{
  assertReadEnabled();
  OdDbEntity::dxfOutFields(filer);
  filer->wrSubclassMarker(desc()->name());
  filer->wrInt16(70, OdInt16(kVersion));
}

OdResult kvnOcShell::dxfInFields(OdDbDxfFiler* filer)
{
  assertWriteEnabled();
  const OdResult res = OdDbEntity::dxfInFields(filer);
  if (res != eOk)
    return res;
  if (!filer->atSubclassData(desc()->name()))
    return OdResult(69);
  // Steps from the subclass marker to the version item that dxfOutFields writes right after it.
  filer->nextItem();
  if (filer->rdInt16() > kVersion)
    return OdResult(1);
  return eOk;
}
