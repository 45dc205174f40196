// kvnDbPolyMesh: building the topology from points and face lists, and orienting its faces.
#include "kvnDbPolyMeshData.h"

using namespace kvn::polymesh;

// ---------------------------------------------------------------- builders

namespace {

// Newell's normal of a loop of points; zero for a degenerate loop.
template <class At>
OdGeVector3d newellNormal(unsigned int n, At at)
{
  OdGeVector3d N;
  for (unsigned int i = 0; i < n; ++i)
  {
    const OdGePoint3d& a = at(i);
    const OdGePoint3d& b = at((i + 1) % n);
    N.x += (a.y - b.y) * (a.z + b.z);
    N.y += (a.z - b.z) * (a.x + b.x);
    N.z += (a.x - b.x) * (a.y + b.y);
  }
  N.normalize();
  return N.isUnitLength() ? N : OdGeVector3d();
}

// Walks the records of a face list: (position, count) of each; false when a
// record runs past the end or names a point outside [0, np).
template <class List>
bool checkFaceList(const List& faceList, OdUInt32 np, OdUInt32* corners, OdUInt32* outer)
{
  OdUInt32 c3 = 0, all = 0;
  const OdUInt64 size = faceList.size();
  for (OdUInt64 pos = 0; pos < size;)
  {
    const OdInt64 c = faceList[pos];
    const OdUInt64 count = static_cast<OdUInt64>(c < 0 ? -c : c);
    if (count > size - pos - 1)
      return false;
    for (OdUInt64 i = 1; i <= count; ++i)
      if (faceList[pos + i] < 0 || static_cast<OdUInt64>(faceList[pos + i]) >= np)
        return false;
    if (c >= 3)
      ++c3;
    all += static_cast<OdUInt32>(count);
    pos += count + 1;
  }
  if (corners)
    *corners = all;
  if (outer)
    *outer = c3;
  return true;
}

// The edge of two vertices, made on first use (start the smaller vertex).
class EdgeMaker
{
public:
  // About one edge for two corners of a closed mesh; the table grows if more come.
  EdgeMaker(OdArray<Edge>& edges, std::size_t corners) : m_edges(edges), m_of(corners / 2) {}
  Id operator()(Id a, Id b, bool* created = nullptr)
  {
    const Id lo = std::min(a, b), hi = std::max(a, b);
    const auto found = m_of.emplace((OdUInt64(lo) << 32) | hi, m_edges.size());
    if (found.created)
      m_edges.append(Edge(lo, hi));
    if (created)
      *created = found.created;
    return found.id;
  }
  void prefetch(Id a, Id b) const { m_of.prefetch((OdUInt64(std::min(a, b)) << 32) | std::max(a, b)); }

private:
  OdArray<Edge>& m_edges;
  FlatIdMap<OdUInt64, WordHash, std::equal_to<OdUInt64>> m_of;
};

// Steps every builder shares: outer records make faces (degenerate ones none,
// though they count for the materials), the hole records right after a face
// become its inner loops; then every edge learns the faces that use it.
template <class Loop, class Normal, class Material>
void walkFaceRecords(const OdArray<OdInt32>& faceList, OdArray<Face>& faces, Loop loop, Normal loopNormal,
                     Material materialOf)
{
  OdUInt32 ordinal = 0;
  bool lastMadeFace = false;
  for (OdUInt32 pos = 0; pos < faceList.size();)
  {
    const OdInt32 c = faceList[pos];
    const OdUInt32 count = static_cast<OdUInt32>(c < 0 ? -static_cast<OdInt64>(c) : c);
    if (c >= 3)
    {
      lastMadeFace = false;
      const OdGeVector3d normal = loopNormal(pos, count);
      if (!normal.isZeroLength())
      {
        // Made in its place: a face copied would copy its extras.
        faces.resize(faces.size() + 1);
        try
        {
          Face& f = faces.last();
          FaceUvqs uvqs;
          loop(pos, count, f.outerLoop(), f.outerLoopEdges(), uvqs);
          if (!uvqs.isEmpty())
            f.uvqs() = std::move(uvqs);
          f.normal() = normal;
          f.setMaterialId(materialOf(ordinal));
        }
        catch (...)
        {
          faces.removeLast();
          throw;
        }
        lastMadeFace = true;
      }
      ++ordinal;
    }
    else if (c <= -3 && lastMadeFace)
    {
      if (!loopNormal(pos, count).isZeroLength())
      {
        Face& f = faces.last();
        IdArray vs, es;
        loop(pos, count, vs, es, f.uvqs());
        f.innerLoops().append(vs);
        f.innerLoopsEdges().append(es);
      }
    }
    else
      lastMadeFace = false;
    pos += count + 1;
  }
}

// The topology's lists without the room their growth left, faces of equal
// extras sharing them.
void trimTopology(kvnDbPolyMesh::Data& d)
{
  trimRoom(d.vertices);
  trimRoom(d.edges);
  trimRoom(d.faces);
  shareFaceExtras(d.faces);
}

void linkEdgesToFaces(const OdArray<Face>& faces, OdArray<Edge>& edges)
{
  for (Id fi = 0; fi < faces.size(); ++fi)
  {
    const Face& f = faces[fi];
    for (Id e : f.getOuterLoopEdges())
      edges[e].appendFaceId(fi, false);
    for (const IdArray& hole : f.getInnerLoopsEdges())
      for (Id e : hole)
        edges[e].appendFaceId(fi, false);
  }
}

} // namespace

kvnDbPolyMesh::Data& kvnDbPolyMesh::startBuild()
{
  assertWriteEnabled();
  dropRayIndex();
  Data& d = *m_d;
  // The drawing records stay until they are made again.
  holdBackHalf(d);
  d.vertices.clear();
  d.edges.clear();
  d.faces.clear();
  return d;
}

bool kvnDbPolyMesh::buildHelper(const OdGePoint3dArray& points, const OdArray<OdGePoint3d>* uvqs,
                                const OdArray<OdInt32>& faceList, bool hasMaterial, OdDbStub* material,
                                const OdArray<OdDbStub*>* faceMaterials, const OdCmEntityColor* color, bool physics,
                                std::unordered_map<int, int>* vertexSourceIndex, double tolerance)
{
  Data& d = startBuild();
  // Everything is checked before the first vertex is appended.
  const OdUInt32 np = points.size();
  if (np < 3 || faceList.size() < 4 || faceList[0] < 3 || !(tolerance > 0.0))
    return false;
  // A material that is there but null is no material for every face.
  if (hasMaterial && !material)
    return false;
  OdUInt32 corners = 0, outer = 0;
  if (!checkFaceList(faceList, np, &corners, &outer))
    return false;
  if (!hasMaterial && faceMaterials && faceMaterials->size() != outer)
    return false;
  if (uvqs && uvqs->size() != np)
    return false;

  d.physics = physics;
  d.materialMode = hasMaterial ? kSingleMaterial : kPerFaceMaterials;
  if (hasMaterial)
    d.currentMaterial = OdDbObjectId(material);
  FlatIdMap<OdGePoint3d, PointBitsHash, PointEqual> vertexOf(np);
  d.faces.reserve(outer);
  auto vertex = [&](OdInt32 index) {
    const OdGePoint3d& p = points[index];
    const auto found = vertexOf.emplace(p, d.vertices.size());
    if (found.created)
      d.vertices.append(Vertex(p));
    if (vertexSourceIndex)
      (*vertexSourceIndex)[static_cast<int>(found.id)] = index;
    return found.id;
  };
  EdgeMaker edge(d.edges, corners);
  // The tables are far larger than the caches for big meshes: the next
  // record's points and this loop's edges are asked for before they are
  // looked up. Ids still come in the same order (vertices, then edges, each
  // in loop order).
  const OdInt32* list = faceList.getPtr();
  const OdUInt32 listSize = faceList.size();
  auto loop = [&](OdUInt32 pos, OdUInt32 n, auto& vs, auto& es, FaceUvqs& faceUvqs) {
    const OdUInt32 next = pos + n + 1;
    if (next < listSize)
    {
      const OdUInt32 m = static_cast<OdUInt32>(std::abs(static_cast<OdInt64>(list[next])));
      for (OdUInt32 i = 1; i <= m && next + i < listSize; ++i)
        if (list[next + i] >= 0 && static_cast<OdUInt32>(list[next + i]) < np)
          vertexOf.prefetch(points[list[next + i]]);
    }
    vs.reserve(n);
    es.reserve(n);
    for (OdUInt32 i = 0; i < n; ++i)
    {
      vs.append(vertex(faceList[pos + 1 + i]));
      faceUvqs.append(uvqs ? (*uvqs)[faceList[pos + 1 + i]] : OdGePoint3d());
    }
    for (OdUInt32 i = 0; i < n; ++i)
      edge.prefetch(vs[i], vs[i + 1 < n ? i + 1 : 0]);
    for (OdUInt32 i = 1; i < n; ++i)
      es.append(edge(vs[i - 1], vs[i]));
    es.append(edge(vs[n - 1], vs[0]));
  };
  auto loopNormal = [&](OdUInt32 pos, OdUInt32 n) {
    return newellNormal(n, [&](unsigned int i) -> const OdGePoint3d& { return points[faceList[pos + 1 + i]]; });
  };

  walkFaceRecords(faceList, d.faces, loop, loopNormal, [&](OdUInt32 ordinal) -> OdDbStub* {
    return hasMaterial ? material : faceMaterials ? (*faceMaterials)[ordinal] : nullptr;
  });
  linkEdgesToFaces(d.faces, d.edges);
  for (Id ei = 0; ei < d.edges.size(); ++ei)
  {
    d.vertices[d.edges[ei].getStartVertexId()].appendEdgeId(ei, true);
    d.vertices[d.edges[ei].getEndVertexId()].appendEdgeId(ei, true);
  }
  trimTopology(d);
  d.isSolid = computeIsSolid();
  if (color)
  {
    OdCmColor c;
    c.setRGB(color->red(), color->green(), color->blue());
    setColor(c, true);
  }
  return true;
}

bool kvnDbPolyMesh::buildV3(const OdGePoint3dArray& points, const OdArray<OdInt32>& faceList, double smoothAngle,
                            const OdArray<OdGePoint3d>* uvqs, const OdArray<OdDbStub*>* faceMaterials, bool physics)
{
  assertWriteEnabled();
  if (!(smoothAngle >= 0.0 && smoothAngle <= 180.0))
  {
    startBuild();
    return false;
  }
  if (!buildHelper(points, uvqs, faceList, false, nullptr, faceMaterials, nullptr, physics, nullptr, 1e-10))
    return false;
  computeEdgesSmoothing(smoothAngle, 1e-10);
  return true;
}

namespace {

// The stubs of an optional list of materials (null when absent).
const OdArray<OdDbStub*>* stubsOf(const boost::optional<OdArray<OdDbObjectId>>& ids, OdArray<OdDbStub*>& stubs)
{
  if (!ids)
    return nullptr;
  stubs.reserve(ids->size());
  for (const OdDbObjectId& id : *ids)
    stubs.append(id.stub());
  return &stubs;
}

} // namespace

bool kvnDbPolyMesh::buildV2(const OdGePoint3dArray& points, const OdArray<OdGePoint3d>& uvqs,
                            const OdArray<OdInt32>& faceList, boost::optional<unsigned int> /*cornerCount*/,
                            const boost::optional<OdDbObjectId>& material,
                            const boost::optional<OdArray<OdDbObjectId>>& faceMaterials,
                            const boost::optional<OdCmEntityColor>& color, bool isPhysics, double smoothAngle,
                            double tolerance)
{
  assertWriteEnabled();
  if (!(smoothAngle >= 0.0 && smoothAngle <= 180.0))
    return false;
  OdArray<OdDbStub*> stubs;
  const bool built = buildHelper(points, &uvqs, faceList, bool(material), material ? material->stub() : nullptr,
                                 stubsOf(faceMaterials, stubs), color ? &*color : nullptr, isPhysics, nullptr, tolerance);
  computeEdgesSmoothing(smoothAngle, tolerance);
  return built;
}

bool kvnDbPolyMesh::buildV3(const OdGePoint3dArray& points, const OdArray<OdGePoint3d>& uvqs,
                            const OdArray<OdInt32>& faceList, boost::optional<unsigned int> /*cornerCount*/,
                            const boost::optional<OdDbObjectId>& material,
                            const boost::optional<OdArray<OdDbObjectId>>& faceMaterials,
                            const boost::optional<OdCmEntityColor>& color, bool isPhysics, const EdgeSet& hardEdges,
                            const EdgeSet& invisibleEdges, const EdgeSet& smoothEdges, double smoothAngle,
                            double tolerance)
{
  assertWriteEnabled();
  if (!(smoothAngle >= 0.0 && smoothAngle <= 180.0))
    return false;
  OdArray<OdDbStub*> stubs;
  std::unordered_map<int, int> sourceIndex;
  const bool built = buildHelper(points, &uvqs, faceList, bool(material), material ? material->stub() : nullptr,
                                 stubsOf(faceMaterials, stubs), color ? &*color : nullptr, isPhysics, &sourceIndex,
                                 tolerance);
  if (built)
    computeEdgesSmoothing(smoothAngle, hardEdges, invisibleEdges, smoothEdges, sourceIndex, tolerance);
  else
    computeEdgesSmoothing(smoothAngle, tolerance);
  return built;
}

bool kvnDbPolyMesh::buildWithoutCreasingAnglesV2(const OdGePoint3dArray& points, const OdArray<OdGeVector3d>& normals,
                                                 const OdArray<OdGePoint3d>& uvqs, const OdArray<OdInt32>& faceList,
                                                 const boost::optional<OdArray<OdDbObjectId>>& faceMaterials,
                                                 OdDbObjectId material, bool isPhysics, double tolerance)
{
  Data& d = startBuild();
  const OdUInt32 np = points.size();
  if (normals.size() != np || uvqs.size() != np || material.isNull() || !(tolerance > 0.0) || faceList.size() < 4 ||
      faceList[0] < 3)
    return false;
  OdUInt32 corners = 0, outer = 0;
  if (!checkFaceList(faceList, np, &corners, &outer))
    return false;
  // One material per record of three or more corners, as for the other builders.
  if (faceMaterials && faceMaterials->size() != outer)
    return false;

  d.physics = isPhysics;
  d.materialMode = kSingleMaterial;
  d.currentMaterial = material;
  FlatIdMap<OdGePoint3d, PointBitsHash, PointEqual> vertexOf(np);
  // Per edge the (smaller, larger) point indices of each side that runs along it.
  std::vector<std::vector<std::pair<OdInt32, OdInt32>>> sides;
  auto vertex = [&](OdInt32 index) {
    const auto found = vertexOf.emplace(points[index], d.vertices.size());
    if (found.created)
      d.vertices.append(Vertex(points[index]));
    return found.id;
  };
  EdgeMaker makeEdge(d.edges, corners);
  auto edge = [&](Id a, Id b, OdInt32 pa, OdInt32 pb) {
    bool created = false;
    const Id e = makeEdge(a, b, &created);
    if (created)
      sides.emplace_back();
    sides[e].emplace_back(std::min(pa, pb), std::max(pa, pb));
    return e;
  };
  auto loop = [&](OdUInt32 pos, OdUInt32 n, auto& vs, auto& es, FaceUvqs& faceUvqs) {
    for (OdUInt32 i = 0; i < n; ++i)
    {
      vs.append(vertex(faceList[pos + 1 + i]));
      if (i > 0)
        es.append(edge(vs[i - 1], vs[i], faceList[pos + i], faceList[pos + 1 + i]));
      faceUvqs.append(uvqs[faceList[pos + 1 + i]]);
    }
    es.append(edge(vs[n - 1], vs[0], faceList[pos + n], faceList[pos + 1]));
  };
  auto loopNormal = [&](OdUInt32 pos, OdUInt32 n) {
    return newellNormal(n, [&](unsigned int i) -> const OdGePoint3d& { return points[faceList[pos + 1 + i]]; });
  };
  walkFaceRecords(faceList, d.faces, loop, loopNormal, [&](OdUInt32 ordinal) {
    return faceMaterials ? (*faceMaterials)[ordinal].stub() : material.stub();
  });
  const float t = static_cast<float>(tolerance);
  auto near = [t](const OdGeVector3d& a, const OdGeVector3d& b) {
    const float dx = float(a.x) - float(b.x), dy = float(a.y) - float(b.y), dz = float(a.z) - float(b.z);
    return dx >= -t && dx <= t && dy >= -t && dy <= t && dz >= -t && dz <= t;
  };
  for (Id ei = 0; ei < d.edges.size(); ++ei)
  {
    Edge& e = d.edges[ei];
    d.vertices[e.getStartVertexId()].appendEdgeId(ei, false);
    d.vertices[e.getEndVertexId()].appendEdgeId(ei, false);
    if (sides[ei].size() != 2)
      continue;
    const auto& P = sides[ei][0];
    const auto& Q = sides[ei][1];
    const bool smooth = near(normals[P.first], normals[Q.first]) && near(normals[P.second], normals[Q.second]);
    e.setHasSmooth(smooth);
    e.setVisibility(smooth ? Edge::kSilhouette : Edge::kVisible);
  }
  linkEdgesToFaces(d.faces, d.edges);
  trimTopology(d);
  return true;
}

bool kvnDbPolyMesh::buildWithoutCreasingAnglesV3(const OdGePoint3dArray& points, const OdArray<OdGeVector3d>& normals,
                                                 const OdArray<OdGePoint3d>& uvqs, const OdArray<OdInt32>& faceList,
                                                 OdDbObjectId material, bool isPhysics, double tolerance)
{
  return buildWithoutCreasingAnglesV2(points, normals, uvqs, faceList, boost::none, material, isPhysics, tolerance);
}

namespace
{
// A float point's key: equal coordinates (0 and -0 too) hash alike.
struct FloatPointHash
{
  std::size_t operator()(const std::array<float, 3>& k) const
  {
    const auto bits = [](float c) {
      std::uint32_t b = 0;
      if (c != 0.0f)
        std::memcpy(&b, &c, sizeof(b));
      return std::uint64_t(b);
    };
    return std::size_t(((bits(k[0]) | (bits(k[1]) << 32)) * 0x9e3779b97f4a7c15ull) ^ bits(k[2]));
  }
};

// A face record that makes a face: where it starts and its unit normal.
struct MadeFace
{
  std::size_t pos;
  OdUInt32 count;
  OdGeVector3d normal;
};

// How many records ahead of the one being read their points are asked for.
constexpr unsigned kAheadRecords = 8;

// OdGeVector3d::isParallelTo(b, OdGeTol(tol, tol)) written out in line, step for step.
inline bool parallelInLine(const OdGeVector3d& a, const OdGeVector3d& b, double tol)
{
  const double la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  if (la <= tol)
    return false;
  const double lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
  if (lb <= tol)
    return false;
  // The unit vectors, as normal() makes them with the default tolerance.
  const double unitTol = OdGeContext::gTol.equalVector();
  OdGeVector3d ua = a, ub = b;
  if (la > unitTol && la > 0.0)
    ua /= la;
  if (lb > unitTol && lb > 0.0)
    ub /= lb;
  const OdGeVector3d c = ua.crossProduct(ub);
  return std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z) <= tol;
}

OdGePoint3d widen(const std::array<float, 3>& v) { return OdGePoint3d(v[0], v[1], v[2]); }

// The faces' normals and their corners' vertices, ids given in the order the
// corners come; firstPoint gets the point each vertex was made from. The point
// table is far larger than the caches for big meshes: the points of records a
// few ahead are asked for before they are looked up.
void readFloatFaces(const std::vector<std::array<float, 3>>& points, const std::vector<int>& faceList,
                    std::vector<MadeFace>& made, std::vector<Id>& cornerVertex, std::vector<OdUInt32>& firstPoint)
{
  const size_t np = points.size();
  const int* list = faceList.data();
  const std::size_t listSize = faceList.size();
  const auto recordSize = [list](std::size_t pos) {
    const int c = list[pos];
    return static_cast<OdUInt32>(c < 0 ? -static_cast<OdInt64>(c) : c);
  };
  // Sized for a few corners on each point; the table grows if more points come.
  FlatIdMap<std::array<float, 3>, FloatPointHash, std::equal_to<std::array<float, 3>>> vertexOf(np / 4);
  std::size_t ahead = 0;
  const auto prefetchAhead = [&]() {
    if (ahead >= listSize)
      return;
    const OdUInt32 n = recordSize(ahead);
    if (list[ahead] >= 3)
      for (OdUInt32 i = 1; i <= n; ++i)
        vertexOf.prefetch(points[list[ahead + i]]);
    ahead += n + 1;
  };
  for (unsigned k = 0; k < kAheadRecords; ++k)
    prefetchAhead();
  made.reserve(listSize / 4);
  for (std::size_t pos = 0; pos < listSize;)
  {
    prefetchAhead();
    const int c = list[pos];
    const OdUInt32 count = recordSize(pos);
    if (c >= 3)
    {
      OdGeVector3d N;
      for (OdUInt32 i = 0; i < count; ++i)
      {
        const std::array<float, 3>& a = points[list[pos + 1 + i]];
        const std::array<float, 3>& b = points[list[pos + 1 + (i + 1) % count]];
        N.x += double((a[1] - b[1]) * (a[2] + b[2]));
        N.y += double((a[2] - b[2]) * (a[0] + b[0]));
        N.z += double((a[0] - b[0]) * (a[1] + b[1]));
      }
      N.normalize();
      if (N.isUnitLength())
      {
        made.push_back(MadeFace{pos, count, N});
        for (OdUInt32 i = 0; i < count; ++i)
        {
          const int index = list[pos + 1 + i];
          const std::array<float, 3>& p = points[index];
          const Id next = static_cast<Id>(firstPoint.size());
          // A point with a NaN coordinate never merges.
          const bool nan = std::isnan(p[0]) || std::isnan(p[1]) || std::isnan(p[2]);
          const Id id = nan ? next : vertexOf.emplace(p, next).id;
          if (id == next)
            firstPoint.push_back(static_cast<OdUInt32>(index));
          cornerVertex.push_back(id);
        }
      }
    }
    pos += count + 1;
  }
}

// The edges, ids in the order the loops give them: each one listed under its
// smaller vertex, where the loops that come next find it; most loops run over
// vertices made not long before. cornerEdge gets the edge of each corner.
void makeLoopEdges(const std::vector<MadeFace>& made, const std::vector<Id>& cornerVertex, std::size_t nv,
                   std::vector<Id>& cornerEdge, OdArray<Edge>& edges)
{
  std::vector<OdUInt32> start(nv + 1, 0);
  std::size_t corner = 0;
  for (const MadeFace& m : made)
  {
    const Id* loop = cornerVertex.data() + corner;
    for (OdUInt32 k = 0; k < m.count; ++k)
      ++start[std::min(loop[k], loop[(k + 1) % m.count]) + 1];
    corner += m.count;
  }
  for (std::size_t v = 0; v < nv; ++v)
    start[v + 1] += start[v];
  std::vector<OdUInt32> used(nv, 0);
  std::vector<std::pair<Id, Id>> listed(cornerVertex.size());  // (larger vertex, edge)
  std::vector<std::pair<Id, Id>> ends;
  ends.reserve(cornerVertex.size() / 2 + 16);
  corner = 0;
  for (const MadeFace& m : made)
  {
    const Id* loop = cornerVertex.data() + corner;
    for (OdUInt32 k = 0; k < m.count; ++k)
    {
      const Id a = loop[k], b = loop[(k + 1) % m.count];
      const Id lo = std::min(a, b), hi = std::max(a, b);
      std::pair<Id, Id>* first = listed.data() + start[lo];
      std::pair<Id, Id>* last = first + used[lo];
      std::pair<Id, Id>* at = first;
      while (at != last && at->first != hi)
        ++at;
      if (at == last)
      {
        *at = {hi, static_cast<Id>(ends.size())};
        ++used[lo];
        ends.emplace_back(lo, hi);
      }
      cornerEdge[corner + k] = at->second;
    }
    corner += m.count;
  }
  edges.reserve(static_cast<OdUInt32>(ends.size()));
  for (const auto& e : ends)
    edges.append(Edge(e.first, e.second));
}

// The faces, with their corners' texture coordinates; an edge is hard where
// the point's normal is its face's, as its last corner in face order says.
// Large lists are made on helper threads by face ranges, each face in its
// place; the edges take their corners' verdicts in order after.
void makeFloatFaces(const std::vector<MadeFace>& made, const std::vector<Id>& cornerVertex,
                    const std::vector<Id>& cornerEdge, const std::vector<int>& faceList,
                    const std::vector<std::array<float, 3>>& normals, const std::vector<std::array<float, 3>>& uvqs,
                    OdDbObjectId material, OdArray<Face>& faces, OdArray<Edge>& edges)
{
  const int* list = faceList.data();
  const long nf = static_cast<long>(made.size());
  std::vector<std::size_t> firstCorner(made.size() + 1, 0);
  for (std::size_t i = 0; i < made.size(); ++i)
    firstCorner[i + 1] = firstCorner[i] + made[i].count;
  faces.resize(static_cast<OdUInt32>(made.size()));
  Face* out = ownedData(faces);
  std::vector<OdUInt8> hard(cornerVertex.size());
  const double defaultTol = OdGeContext::gTol.equalVector();
  OdDbStub* const stub = material.stub();
  odParallelFor(0L, nf, [&](long fi) {
    const MadeFace& m = made[std::size_t(fi)];
    const std::size_t corner = firstCorner[std::size_t(fi)];
    const Id* loop = cornerVertex.data() + corner;
    const Id* loopEdges = cornerEdge.data() + corner;
    const OdUInt32 count = m.count;
    Face& f = out[fi];
    FaceUvqs& faceUvqs = f.uvqs();
    for (OdUInt32 i = 0; i < count; ++i)
    {
      f.outerLoop().append(loop[i]);
      faceUvqs.append(widen(uvqs[list[m.pos + 1 + i]]));
    }
    for (OdUInt32 k = 0; k < count; ++k)
    {
      f.outerLoopEdges().append(loopEdges[k]);
      const std::array<float, 3>& n = normals[list[m.pos + 1 + k]];
      hard[corner + k] = parallelInLine(OdGeVector3d(n[0], n[1], n[2]), m.normal, defaultTol) ? 1 : 0;
    }
    f.normal() = m.normal;
    f.setMaterialId(stub);
  }, kParallelItems);
  Edge* e = ownedData(edges);
  for (std::size_t c = 0; c < hard.size(); ++c)
  {
    Edge& edge = e[cornerEdge[c]];
    edge.setHasSmooth(!hard[c]);
    edge.setVisibility(hard[c] ? Edge::kVisible : Edge::kSilhouette);
  }
}

// Links faces, edges and vertices; an edge between faces parallel within the
// tolerance is smooth and not drawn.
void linkFloatTopology(OdArray<Vertex>& vertices, OdArray<Edge>& edges, OdArray<Face>& faces, float tolerance)
{
  for (Id fi = 0; fi < faces.size(); ++fi)
    for (Id e : faces[fi].getOuterLoopEdges())
      edges[e].appendFaceId(fi, false);
  Edge* e = ownedData(edges);
  const long ne = static_cast<long>(edges.size());
  for (long ei = 0; ei < ne; ++ei)
  {
    vertices[e[ei].getStartVertexId()].appendEdgeId(Id(ei), false);
    vertices[e[ei].getEndVertexId()].appendEdgeId(Id(ei), false);
  }
  const double tol = OdGeTol(tolerance, tolerance).equalVector();
  const Face* f = faces.getPtr();
  odParallelFor(0L, ne, [&](long ei) {
    const IdSpan fs = e[ei].getFaceIds();
    if (fs.size() == 2 && parallelInLine(f[fs[0]].getNormal(), f[fs[1]].getNormal(), tol))
    {
      e[ei].setHasSmooth(true);
      e[ei].setVisibility(Edge::kInvisible);
    }
  }, kParallelCheapItems);
}
} // namespace

bool kvnDbPolyMesh::buildWithoutCreasingAnglesFV3(const std::vector<std::array<float, 3>>& points,
                                                  const std::vector<std::array<float, 3>>& normals,
                                                  const std::vector<std::array<float, 3>>& uvqs,
                                                  const std::vector<int>& faceList, OdDbObjectId material,
                                                  bool isPhysics, float tolerance)
{
  Data& d = startBuild();
  const size_t np = points.size();
  if (normals.size() != np || uvqs.size() != np || material.isNull() || !(tolerance > 0.0f) || faceList.size() < 4 ||
      faceList[0] < 3 || np > 0x7fffffffu)
    return false;
  // Importers feed this one straight from files: every index and record is checked first.
  OdUInt32 corners = 0;
  if (!checkFaceList(faceList, static_cast<OdUInt32>(np), &corners, nullptr))
    return false;

  d.physics = isPhysics;
  d.materialMode = kSingleMaterial;
  d.currentMaterial = material;

  // First the faces' normals and their corners' vertices; then the edges; then the faces.
  std::vector<MadeFace> made;
  std::vector<Id> cornerVertex;
  cornerVertex.reserve(corners);
  std::vector<OdUInt32> firstPoint;
  readFloatFaces(points, faceList, made, cornerVertex, firstPoint);
  d.vertices.reserve(static_cast<OdUInt32>(firstPoint.size()));
  for (OdUInt32 index : firstPoint)
    d.vertices.append(Vertex(widen(points[index])));
  std::vector<OdUInt32>().swap(firstPoint);

  std::vector<Id> cornerEdge(cornerVertex.size());
  makeLoopEdges(made, cornerVertex, d.vertices.size(), cornerEdge, d.edges);
  makeFloatFaces(made, cornerVertex, cornerEdge, faceList, normals, uvqs, material, d.faces, d.edges);
  linkFloatTopology(d.vertices, d.edges, d.faces, tolerance);
  trimTopology(d);
  return true;
}

OdArray<OdInt32> kvnDbPolyMesh::cleanUpIndices(const OdGePoint3dArray& points, const OdArray<OdInt32>& faceList) const
{
  OdArray<OdInt32> result;
  result.reserve(faceList.size());
  const OdUInt64 size = faceList.size();
  for (OdUInt64 pos = 0; pos < size;)
  {
    const OdInt32 c = faceList[static_cast<OdUInt32>(pos)];
    const OdUInt64 count = static_cast<OdUInt64>(c < 0 ? -static_cast<OdInt64>(c) : c);
    // A record cut off by the end, or naming a point that is not there, is dropped like a degenerate one.
    if (count > size - pos - 1)
      break;
    bool inside = true;
    for (OdUInt64 i = 1; i <= count && inside; ++i)
    {
      const OdInt32 v = faceList[static_cast<OdUInt32>(pos + i)];
      inside = v >= 0 && static_cast<OdUInt32>(v) < points.size();
    }
    if (inside && count > 0 &&
        !newellNormal(static_cast<unsigned int>(count), [&](unsigned int i) -> const OdGePoint3d& {
           return points[faceList[static_cast<OdUInt32>(pos + 1 + i)]];
         }).isZeroLength())
      for (OdUInt64 i = 0; i <= count; ++i)
        result.append(faceList[static_cast<OdUInt32>(pos + i)]);
    pos += count + 1;
  }
  return result;
}

namespace {

// Turns one face over: every loop through the one loop reversal.
void turnOver(Face& f)
{
  reverseLoop(f.outerLoop(), f.outerLoopEdges(), f.uvqsIfAny(), 0);
  unsigned int uvqFirst = f.getOuterLoop().size();
  for (unsigned int h = 0; h < f.getInnerLoops().size(); ++h)
  {
    IdArray none;
    IdArray& edges = h < f.getInnerLoopsEdges().size() ? f.innerLoopsEdges()[h] : none;
    reverseLoop(f.innerLoops()[h], edges, &f.uvqs(), uvqFirst);
    uvqFirst += f.getInnerLoops()[h].size();
  }
}

// +1 when the outer loop runs from s to t, -1 from t to s, 0 when it has no such side.
int direction(const Face& f, Id s, Id t)
{
  const IdSpan loop = f.getOuterLoop();
  const unsigned int n = loop.size();
  for (unsigned int i = 0; i < n; ++i)
  {
    const Id a = loop[i], b = loop[(i + 1) % n];
    if (a == s && b == t)
      return 1;
    if (a == t && b == s)
      return -1;
  }
  return 0;
}

} // namespace

bool kvnDbPolyMesh::orientFaces()
{
  assertWriteEnabled();
  dropRayIndex();
  Data& d = *m_d;
  const OdUInt32 nf = d.faces.size();
  std::vector<bool> reached(nf, false), finished(nf, false), looked(d.edges.size(), false);
  std::vector<Id> stack;
  for (Id a = 0; a < nf; ++a)
  {
    if (finished[a])
      continue;
    stack.push_back(a);
    reached[a] = true;
    while (!stack.empty())
    {
      const Id f = stack.back();
      stack.pop_back();
      const LoopIds edges = d.faces[f].getOuterLoopEdges();
      for (Id e : edges)
      {
        if (e >= looked.size() || looked[e])
          continue;
        looked[e] = true;
        const Edge& edge = d.edges[e];
        if (edge.getFaceIds().size() != 2)
          continue;
        const Id A = edge.getFaceIds()[0], B = edge.getFaceIds()[1];
        if (A >= nf || B >= nf || (reached[A] && reached[B]))
          continue;
        const Id s = edge.getStartVertexId(), t = edge.getEndVertexId();
        const int dir = direction(d.faces[A], s, t) + direction(d.faces[B], s, t);
        const Id P = A == f ? B : A;
        reached[P] = true;
        if (!finished[P])
          stack.push_back(P);
        if (dir != 0)
          turnOver(d.faces[P]);
      }
      finished[f] = true;
    }
  }
  return true;
}

bool kvnDbPolyMesh::reverseFaces()
{
  assertWriteEnabled();
  dropRayIndex();
  for (Face& f : m_d->faces)
    turnOver(f);
  return true;
}

bool kvnDbPolyMesh::recomputeFaceNormals()
{
  assertWriteEnabled();
  dropRayIndex();
  Data& d = *m_d;
  // The back half not held is made along the normals it was drawn with.
  holdBackHalf(d);
  if (d.faces.isEmpty())
    return false;
  for (Face& f : d.faces)
  {
    const IdSpan loop = f.getOuterLoop();
    const OdUInt32 nv = d.vertices.size();
    bool valid = loop.size() >= 3;
    for (Id v : loop)
      valid = valid && v < nv;
    if (valid)
      f.normal() = newellNormal(loop.size(), [&](unsigned int i) -> const OdGePoint3d& {
        return d.vertices[loop[i]].getPosition();
      });
  }
  return true;
}
