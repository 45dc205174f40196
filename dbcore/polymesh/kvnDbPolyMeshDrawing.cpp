// kvnDbPolyMesh: edge classification, surfaces and the data the shells are drawn from.
#include "kvnDbPolyMeshData.h"
#include "kvnPolyMeshSettings.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>

using namespace kvn::polymesh;

// ---------------------------------------------------------------- classification

namespace {

// The out-of-range error a caller shows, in the words the system uses.
[[noreturn]] void throwMissingKey()
{
  throw std::out_of_range("invalid unordered_map<K, T> key");
}

} // namespace

bool kvnDbPolyMesh::computeIsSolid() const
{
  const OdArray<Edge>& edges = m_d->edges;
  const long n = static_cast<long>(edges.size());
  const Edge* e = edges.asArrayPtr();
  std::atomic<bool> solid(true);
  odParallelFor(0L, n, [&](long i) {
    if (solid.load(std::memory_order_relaxed) && e[i].getFaceIds().size() < 2)
      solid.store(false, std::memory_order_relaxed);
  }, kParallelCheapItems);
  return solid.load();
}

namespace {

// The angle rule of an edge between faces of normals a and b.
inline void angleRule(const OdGeVector3d& a, const OdGeVector3d& b, const OdGeTol& tol, double smoothAngle,
                      double tolerance, bool& smooth, Edge::Visibility& visibility)
{
  if (a.isEqualTo(b, tol))
    smooth = true, visibility = Edge::kInvisible;
  else if (a.angleTo(b) / 3.141592653589793 * 180.0 < smoothAngle - tolerance)
    smooth = true, visibility = Edge::kSilhouette;
}

// The smoothing with forced edges: an edge of two faces is forced when forced() decides
// it, else the angle rule decides; any other edge is hard.
template <class Forced>
void classifyEdges(OdArray<Face>& faces, OdArray<Edge>& edges, double smoothAngle,
                   double tolerance, Forced forced)
{
  const OdGeTol tol(tolerance, tolerance);
  for (Edge& e : edges)
  {
    const IdSpan fs = e.getFaceIds();
    bool smooth = false;
    Edge::Visibility visibility = Edge::kVisible;
    if (fs.size() == 2)
    {
      if (fs[0] >= faces.size() || fs[1] >= faces.size())
        throw OdError_InvalidIndex();
      if (!forced(e, smooth, visibility))
        angleRule(faces[fs[0]].getNormal(), faces[fs[1]].getNormal(), tol, smoothAngle, tolerance, smooth,
                  visibility);
    }
    e.setHasSmooth(smooth);
    e.setVisibility(visibility);
  }
}

} // namespace

void kvnDbPolyMesh::computeEdgesSmoothing(double smoothAngle, double tolerance)
{
  assertWriteEnabled();
  Data& d = *m_d;
  d.smoothAngle = smoothAngle;
  d.smoothAngleSet = true;
  // The angle rule alone: each edge on its own, on helper threads for very
  // large lists, every face index checked before any edge changes.
  const long n = static_cast<long>(d.edges.size());
  const OdUInt32 nf = d.faces.size();
  Edge* edges = n ? ownedData(d.edges) : nullptr;
  const Face* faces = d.faces.getPtr();
  std::atomic<bool> bad(false);
  odParallelFor(0L, n, [&](long i) {
    const IdSpan fs = edges[i].getFaceIds();
    if (fs.size() == 2 && (fs[0] >= nf || fs[1] >= nf))
      bad.store(true, std::memory_order_relaxed);
  }, kParallelCheapItems);
  if (bad.load())
    throw OdError_InvalidIndex();
  const OdGeTol tol(tolerance, tolerance);
  odParallelFor(0L, n, [&](long i) {
    Edge& e = edges[i];
    const IdSpan fs = e.getFaceIds();
    bool smooth = false;
    Edge::Visibility visibility = Edge::kVisible;
    if (fs.size() == 2)
      angleRule(faces[fs[0]].getNormal(), faces[fs[1]].getNormal(), tol, smoothAngle, tolerance, smooth, visibility);
    e.setHasSmooth(smooth);
    e.setVisibility(visibility);
  }, kParallelCheapItems);
}

void kvnDbPolyMesh::computeEdgesSmoothing(double smoothAngle, const EdgeSet& hardEdges, const EdgeSet& invisibleEdges,
                                          const EdgeSet& smoothEdges,
                                          const std::unordered_map<int, int>& vertexSourceIndex, double tolerance)
{
  assertWriteEnabled();
  Data& d = *m_d;
  d.smoothAngle = smoothAngle;
  d.smoothAngleSet = true;
  auto source = [&](Id v) {
    auto it = vertexSourceIndex.find(static_cast<int>(v));
    if (it == vertexSourceIndex.end())
      throwMissingKey();
    return it->second;
  };
  auto in = [](const EdgeSet& set, int s, int t) { return set.count({s, t}) || set.count({t, s}); };
  classifyEdges(d.faces, d.edges, smoothAngle, tolerance, [&](const Edge& e, bool& smooth, Edge::Visibility& visibility) {
    const int s = source(e.getStartVertexId()), t = source(e.getEndVertexId());
    if (in(hardEdges, s, t))
      return true;
    if (in(invisibleEdges, s, t))
      smooth = true, visibility = Edge::kInvisible;
    else if (in(smoothEdges, s, t))
      smooth = true, visibility = Edge::kSilhouette;
    else
      return false;
    return true;
  });
}

void kvnDbPolyMesh::computeInvisibleEdges(double tolerance)
{
  assertWriteEnabled();
  Data& d = *m_d;
  const OdGeTol tol(tolerance, tolerance);
  const long n = long(d.edges.size());
  Edge* edges = n ? ownedData(d.edges) : nullptr;
  const OdArray<Face>& faces = d.faces;
  bool badIndex = false;
  odParallelForEach(0L, n, [] { return false; }, [&](bool& bad, long i) {
    Edge& e = edges[i];
    const IdSpan fs = e.getFaceIds();
    if (fs.size() != 2 || e.visibility() != Edge::kSilhouette)
      return;
    if (fs[0] >= faces.size() || fs[1] >= faces.size())
    {
      bad = true;
      return;
    }
    if (faces[fs[0]].getNormal().isEqualTo(faces[fs[1]].getNormal(), tol))
    {
      e.setHasSmooth(true);
      e.setVisibility(Edge::kInvisible);
    }
  }, [&](bool& bad) { badIndex = badIndex || bad; }, kParallelItems + 1);
  if (badIndex)
    throw OdError_InvalidIndex();
}

namespace {

// The records' id arrays are separate blocks: passes in list order ask for
// the block a few records ahead, so its first line is there when needed.
const OdUInt32 kPrefetchAhead = 32;
template <class T, class A> inline void prefetch(const OdArray<T, A>& list, int lines = 1)
{
  const char* start = reinterpret_cast<const char*>(list.getPtr()) - 16;
  for (int i = 0; i < lines; ++i)
    __builtin_prefetch(start + 64 * i);
}
// Values kept in place are asked for with their record (without reading
// it: the few lists past their record are not asked for).
template <class T, unsigned int N> inline void prefetch(const SmallArray<T, N>& list, int lines = 1)
{
  const char* start = reinterpret_cast<const char*>(&list);
  for (int i = 0; i < lines; ++i)
    __builtin_prefetch(start + 64 * i);
}

// Writes a list in place: sized once for what is expected, doubled when
// more comes, cut to what was written at the end.
template <class T> class ListWriter
{
public:
  // Filled with one value (one plain loop) rather than element by element.
  ListWriter(OdArray<T>& list, std::size_t expected) : m_list(list)
  {
    m_list.resize(0);
    m_list.resize(static_cast<unsigned int>(std::max<std::size_t>(expected, 4)), T());
    m_next = m_list.asArrayPtr();
    m_end = m_next + m_list.size();
  }
  void put(T value)
  {
    if (m_next == m_end)
      grow();
    *m_next++ = value;
  }
  std::size_t size() const { return m_next - m_list.getPtr(); }
  void finish()
  {
    m_list.resize(static_cast<unsigned int>(m_next - m_list.getPtr()));
    trimRoom(m_list);
  }

private:
  void grow()
  {
    const std::size_t used = m_next - m_list.getPtr();
    m_list.resize(static_cast<unsigned int>(used * 2), T());
    m_next = m_list.asArrayPtr() + used;
    m_end = m_list.asArrayPtr() + m_list.size();
  }
  OdArray<T>& m_list;
  T* m_next;
  T* m_end;
};

} // namespace

namespace {

// What the surfaces' passes read once and the shell fill reads again: each
// edge's drawn byte and each face's outer edges, in order.
struct CompactTopology
{
  std::vector<OdUInt8> edgeVisibility;
  std::vector<OdUInt32> faceEdgeStart;
  std::vector<Id> faceEdges;
};

} // namespace

static void computeSurfacesOf(kvnDbPolyMesh::Data& d, CompactTopology& topology, bool withVisibility);

void kvnDbPolyMesh::computeSurfaces()
{
  CompactTopology topology;
  computeSurfacesOf(*m_d, topology, false);
}

// The walk that groups faces into surfaces; when asked, the same pass over
// the edges gives each edge's drawn byte.
static void computeSurfacesOf(kvnDbPolyMesh::Data& d, CompactTopology& topology, bool withVisibility)
{
  // Every run starts from nothing, so faces and edges get the same surfaces.
  d.surfaces.clear();
  d.edgeToSurface.clear();
  const OdUInt32 nf = d.faces.size(), ne = d.edges.size();
  d.edgeToSurface.resize(ne, kNoSurface);
  d.faceToSurface.assign(nf, kNoSurface);
  OdUInt32* edgeSurface = d.edgeToSurface.asArrayPtr();
  OdUInt32* faceSurface = d.faceToSurface.data();
  // The walk reads compact copies of what it needs, made in one pass in
  // order over each list (the records' id arrays lie in list order in
  // memory; the walk's jumps through them would wait on each one): per edge
  // in one entry its first two faces, whether it is smooth and whether it
  // joins a surface (smooth or invisible), further faces in a side list; per
  // face its outer edges. Const pointers: no copy-on-write check per access.
  const OdUInt32 kSmooth = 0x80000000u, kJoins = 0x40000000u, kCount = 0x3FFFFFFFu;
  struct EdgeLink
  {
    Id faces[2];
    OdUInt32 countAndFlags;
    OdUInt32 more;  // where faces 2 and on start in the side list
  };
  const Edge* edges = d.edges.getPtr();
  const Face* faces = d.faces.getPtr();
  std::vector<EdgeLink> links(ne);
  std::vector<Id> moreFaces;
  std::vector<OdUInt8>& edgeVisibility = topology.edgeVisibility;
  if (withVisibility)
    edgeVisibility.resize(ne);
  for (Id e = 0; e < ne; ++e)
  {
    if (e + kPrefetchAhead < ne)
      prefetch(edges[e + kPrefetchAhead].getFaceIds());
    const Edge& edge = edges[e];
    const IdSpan fs = edge.getFaceIds();
    const OdUInt32 n = fs.size();
    const Id* ids = fs.getPtr();
    if (n > kCount)
    {
      d.faceToSurface.clear();
      throw OdError_InvalidIndex();
    }
    EdgeLink& link = links[e];
    link.countAndFlags = n | (edge.hasSmooth() ? kSmooth | kJoins : 0) |
                         (edge.visibility() == Edge::kInvisible ? kJoins : 0);
    link.faces[0] = n > 0 ? ids[0] : 0;
    link.faces[1] = n > 1 ? ids[1] : 0;
    link.more = static_cast<OdUInt32>(moreFaces.size());
    if (n > 2)
      moreFaces.insert(moreFaces.end(), ids + 2, ids + n);
    if (withVisibility)
      edgeVisibility[e] = static_cast<OdUInt8>(edge.visibilityAsGiVisibility());
  }
  std::vector<OdUInt32>& faceEdgeStart = topology.faceEdgeStart;
  std::vector<Id>& faceEdges = topology.faceEdges;
  faceEdgeStart.assign(nf + 1, 0);
  faceEdges.clear();
  faceEdges.reserve(std::size_t(nf) * 3);
  for (Id f = 0; f < nf; ++f)
  {
    if (f + kPrefetchAhead < nf)
      prefetch(faces[f + kPrefetchAhead].getOuterLoopEdges());
    const IdSpan es = faces[f].getOuterLoopEdges();
    faceEdgeStart[f] = static_cast<OdUInt32>(faceEdges.size());
    for (const Id* e = es.getPtr(), *end = e + es.size(); e != end; ++e)
    {
      if (*e >= ne)
      {
        d.faceToSurface.clear();
        throw OdError_InvalidIndex();
      }
      faceEdges.push_back(*e);
    }
  }
  faceEdgeStart[nf] = static_cast<OdUInt32>(faceEdges.size());

  std::vector<OdUInt8> visited(nf, 0);
  std::vector<Id> stack;
  auto reach = [&](Id g) {
    if (g < nf && !visited[g])
    {
      visited[g] = 1;
      stack.push_back(g);
    }
  };
  OdUInt32 surfaceCount = 0;
  for (Id i = 0; i < nf; ++i)
  {
    if (visited[i])
      continue;
    OdUInt32 current = kNoSurface;
    visited[i] = 1;
    stack.push_back(i);
    while (!stack.empty())
    {
      const Id f = stack.back();
      stack.pop_back();
      const Id* first = faceEdges.data() + faceEdgeStart[f];
      const Id* last = faceEdges.data() + faceEdgeStart[f + 1];
      bool seen = false, found = false;
      for (const Id* e = first; e != last; ++e)
      {
        if (!(links[*e].countAndFlags & kSmooth))
          continue;
        seen = true;
        if (edgeSurface[*e] != kNoSurface)
        {
          current = edgeSurface[*e];
          found = true;
          break;
        }
      }
      if (!found && seen)
        current = surfaceCount++;
      if (current == kNoSurface)
        continue;
      if (faceSurface[f] == kNoSurface)
        faceSurface[f] = current;
      for (const Id* e = first; e != last; ++e)
      {
        const EdgeLink& link = links[*e];
        if (!(link.countAndFlags & kJoins))
          continue;
        edgeSurface[*e] = current;
        const OdUInt32 n = link.countAndFlags & kCount;
        for (OdUInt32 k = 0; k < n && k < 2; ++k)
          reach(link.faces[k]);
        for (OdUInt32 k = 2; k < n; ++k)
          reach(moreFaces[link.more + k - 2]);
      }
    }
  }
  d.surfaces.resize(surfaceCount);
  // Each surface's faces in ascending order: one append each.
  std::vector<OdUInt32> sizes(surfaceCount, 0);
  for (Id f = 0; f < nf; ++f)
    if (faceSurface[f] != kNoSurface)
      ++sizes[faceSurface[f]];
  Surface* surfaces = d.surfaces.asArrayPtr();
  for (OdUInt32 s = 0; s < surfaceCount; ++s)
    surfaces[s].facesIds().reserve(sizes[s]);
  for (Id f = 0; f < nf; ++f)
    if (faceSurface[f] != kNoSurface)
      surfaces[faceSurface[f]].facesIds().insert(f);
}

// ---------------------------------------------------------------- drawing data

namespace {

// Corners merge when they share vertex, surface and texture coordinate.
struct CornerKey
{
  Id vertex;
  OdUInt32 group;
  OdGePoint3d uvq;
};

struct CornerKeyEqual
{
  bool operator()(const CornerKey& a, const CornerKey& b) const
  {
    return a.vertex == b.vertex && a.group == b.group && PointEqual()(a.uvq, b.uvq);
  }
};

struct CornerKeyHash
{
  std::size_t operator()(const CornerKey& k) const
  {
    return PointBitsHash()(k.uvq) ^ ((OdUInt64(k.group) << 32) | k.vertex);
  }
};

} // namespace

namespace {

// The fill of the drawing data's shells from the records, and the corners'
// normals. The passes read the records through const pointers: no
// copy-on-write check per access.
class ShellFill
{
public:
  ShellFill(kvnDbPolyMesh::Data& d, const std::vector<OdUInt8>& edgeVisibility, bool mergedVertices)
    : d(d), edgeVisibility(edgeVisibility), mergedVertices(mergedVertices), nv(d.vertices.size()),
      nf(d.faces.size()), ne(d.edges.size()), vertices(d.vertices.getPtr()), faces(d.faces.getPtr()),
      faceSurface(d.faceToSurface.data()), vertexSlots(nv)
  {
    // Faces alone in their surface (every face along hard edges) merge
    // corners only among their own.
    std::vector<OdUInt32> faceCount(nf, 0);
    for (Id fi = 0; fi < nf; ++fi)
      if (faceSurface[fi] < nf)
        ++faceCount[faceSurface[fi]];
    alone.resize(nf);
    for (Id fi = 0; fi < nf; ++fi)
      alone[fi] = faceSurface[fi] == kNoSurface || (faceSurface[fi] < nf && faceCount[faceSurface[fi]] == 1);
  }

  void fill(VisualizationData& out, bool withBackFaces, bool withAttributes);

private:
  // The lists one fill writes in place.
  struct Lists
  {
    ListWriter<OdInt32>& faceList;
    ListWriter<OdUInt8>& visibilities;
    ListWriter<OdGePoint3d>& vertexList;
    ListWriter<OdGePoint3d>& drawnUvqs;
    OdGsMarker* markers;
    OdDbStub** materials;
    bool withAttributes;
  };
  // The corners a face alone in its surface has drawn, when it has few.
  static const OdUInt32 kAloneCorners = 16;
  struct OwnCorner
  {
    Id vertex;
    OdInt32 index;
    OdGePoint3d uvq;
  };
  // One face of one pass, as its loops are drawn.
  struct DrawnFace
  {
    const Face& f;
    Id fi;
    bool back;
    OdUInt32 group;
    const OdGePoint3d* uvqs;
    OdUInt32 uvqCount;
    OdUInt32 uvq;
    bool ownCorners;  // alone in its surface with at most kAloneCorners corners
    OdUInt32 ownCount;
    OwnCorner own[kAloneCorners];
  };

  // A face in no surface is a group of its own.
  OdUInt32 groupOf(Id fi) const { return faceSurface[fi] != kNoSurface ? faceSurface[fi] : 0x80000000u + fi; }
  static OdUInt64 key(Id v, OdUInt32 group) { return (OdUInt64(group) << 32) | v; }
  void addNormal(IdSpan loop, OdUInt32 group, const OdGeVector3d& n);
  OdGeVector3d cornerNormal(Id f, Id v) const;
  void fillPass(Lists& lists, bool back, bool sum);
  void emitLoop(Lists& lists, DrawnFace& face, IdSpan loop, const Id* edgeIds, OdUInt32 edgeCount, bool hole);
  void writeNormals(VisualizationData& out, bool withBackFaces) const;
  static void setDescriptors(VisualizationData& out, bool withBackFaces, bool withAttributes);

  kvnDbPolyMesh::Data& d;
  const std::vector<OdUInt8>& edgeVisibility;
  const bool mergedVertices;
  const OdUInt32 nv, nf, ne;
  const Vertex* vertices;
  const Face* faces;
  const OdUInt32* faceSurface;
  std::vector<bool> alone;

  // A corner's drawing normal averages the faces of its surface around its
  // vertex (smooth and invisible edges); a face in no surface keeps its own.
  // The sums are made while the front faces are drawn the first time and the
  // normals written when all are in. Per vertex the first two surfaces seen
  // get sums in its slot (a vertex on a hard edge has two); further surfaces
  // of the same vertex go to a table. The same slot holds the vertex's first
  // two drawn corners, further ones a table: two lines of memory per vertex.
  struct alignas(64) Slot
  {
    OdUInt32 group = kNoSurface;
    OdUInt32 sumGroup2 = kNoSurface;
    OdUInt32 drawnGroup = kNoSurface;
    OdInt32 drawnIndex = -1;
    // The vertex's second drawn corner.
    OdUInt32 secondGroup = kNoSurface;
    OdInt32 secondIndex = -1;
    OdGeVector3d sum;
    OdGeVector3d sum2;
    OdGePoint3d drawnUvq;
    OdGePoint3d secondUvq;
  };
  static_assert(sizeof(Slot) == 128, "a slot is two lines of memory");
  std::vector<Slot> vertexSlots;
  bool slotsDrawn = false;  // fresh slots need no clearing before the first pass
  FlatIdMap<OdUInt64, WordHash, std::equal_to<OdUInt64>> moreSumOf{0};
  std::vector<OdGeVector3d> moreSums;
  bool summed = false;

  // Drawn corners: the first of each vertex in its slot, the others in a map.
  FlatIdMap<CornerKey, CornerKeyHash, CornerKeyEqual> drawn{0};
  // The face and vertex each drawn vertex was made from, for its normal.
  std::vector<std::pair<Id, Id>> madeFrom;
};

void ShellFill::addNormal(IdSpan loop, OdUInt32 group, const OdGeVector3d& n)
{
  for (const Id* v = loop.getPtr(), *end = v + loop.size(); v != end; ++v)
  {
    if (*v >= nv)
      throw OdError_InvalidIndex();
    Slot& slot = vertexSlots[*v];
    if (slot.group == kNoSurface || slot.group == group)
    {
      slot.group = group;
      slot.sum += n;
    }
    else if (slot.sumGroup2 == kNoSurface || slot.sumGroup2 == group)
    {
      slot.sumGroup2 = group;
      slot.sum2 += n;
    }
    else
    {
      const auto found = moreSumOf.emplace(key(*v, group), Id(moreSums.size()));
      if (found.created)
        moreSums.emplace_back();
      moreSums[found.id] += n;
    }
  }
}

OdGeVector3d ShellFill::cornerNormal(Id f, Id v) const
{
  const OdUInt32 group = faceSurface[f];
  if (group == kNoSurface)
    return faces[f].getNormal();
  const Slot& slot = vertexSlots[v];
  OdGeVector3d sum;
  if (alone[f])
    sum += faces[f].getNormal();
  else if (slot.group == group)
    sum = slot.sum;
  else if (slot.sumGroup2 == group)
    sum = slot.sum2;
  else
  {
    const Id found = moreSumOf.find(key(v, group));
    if (found != moreSumOf.kMissing)
      sum = moreSums[found];
  }
  // isZeroLength and normalize with the default tolerance, in line.
  const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
  if (length <= OdGeContext::gTol.equalVector())
    return faces[f].getNormal();
  return OdGeVector3d(sum.x / length, sum.y / length, sum.z / length);
}

void ShellFill::fill(VisualizationData& out, bool withBackFaces, bool withAttributes)
{
  out.clear();
  out.edgeData.clear();
  const OdUInt32 passes = withBackFaces ? 2 : 1;
  // The face, edge and face-data lists are written in place; the first two
  // are sized for triangles and grow when the faces have more corners.
  ListWriter<OdInt32> faceList(out.faceList, std::size_t(nf) * 4 * passes);
  ListWriter<OdUInt8> visibilities(out.edgeData.visibilities, std::size_t(nf) * 3 * passes);
  out.faceData.resize(nf * passes);
  OdGsMarker* markers = out.faceData.selectionMarkers.asArrayPtr();
  OdDbStub** materials = out.faceData.materials.asArrayPtr();
  // The drawn vertices and their texture coordinates likewise; the normals
  // are written when all corners are in.
  const std::size_t expectedVertices = std::size_t(mergedVertices ? nv : nf * 3) * passes;
  ListWriter<OdGePoint3d> vertexList(out.vertexList, expectedVertices);
  OdArray<OdGePoint3d> noUvqs;
  ListWriter<OdGePoint3d> drawnUvqs(withAttributes ? out.vertexData.textureCoordinates : noUvqs,
                                    withAttributes ? expectedVertices : 0);
  madeFrom.clear();
  if (withAttributes)
    madeFrom.reserve(expectedVertices);
  Lists lists{faceList, visibilities, vertexList, drawnUvqs, markers, materials, withAttributes};
  for (OdUInt32 pass = 0; pass < passes; ++pass)
  {
    const bool back = pass == 1;
    const bool sum = withAttributes && !back && !summed;
    fillPass(lists, back, sum);
    if (sum)
      summed = true;
  }
  faceList.finish();
  visibilities.finish();
  vertexList.finish();
  if (withAttributes)
  {
    drawnUvqs.finish();
    out.vertexData.dropZeroCoordinates();
    writeNormals(out, withBackFaces);
  }
  setDescriptors(out, withBackFaces, withAttributes);
}

// One pass over the faces: the front faces, or the back faces offset behind them.
void ShellFill::fillPass(Lists& lists, bool back, bool sum)
{
  drawn.clear();
  if (mergedVertices && slotsDrawn)
    for (Slot& slot : vertexSlots)
    {
      slot.drawnGroup = kNoSurface;
      slot.drawnIndex = -1;
      slot.secondIndex = -1;
    }
  slotsDrawn = true;
  for (Id fi = 0; fi < nf; ++fi)
  {
    if (fi + kPrefetchAhead < nf)
    {
      const Face& ahead = faces[fi + kPrefetchAhead];
      prefetch(ahead.getOuterLoop());
      prefetch(ahead.getUvqs(), 2);
    }
    const Face& f = faces[fi];
    const IdArrays& holes = f.getInnerLoops();
    if (sum && !alone[fi])
    {
      addNormal(f.getOuterLoop(), faceSurface[fi], f.getNormal());
      for (const IdArray& hole : holes)
        addNormal(hole, faceSurface[fi], f.getNormal());
    }
    const OdUInt32 group = back ? groupOf(fi) ^ 0x40000000u : groupOf(fi);
    const FaceUvqs& faceUvqs = f.getUvqs();
    OdUInt32 corners = f.getOuterLoop().size();
    for (const IdArray& hole : holes)
      corners += hole.size();
    DrawnFace face{f, fi, back, group, faceUvqs.getPtr(), faceUvqs.size(), 0, alone[fi] && corners <= kAloneCorners, 0, {}};
    emitLoop(lists, face, f.getOuterLoop(), f.getOuterLoopEdges().data(), f.getOuterLoopEdges().size(), false);
    const IdArrays& holeEdges = f.getInnerLoopsEdges();
    for (OdUInt32 h = 0; h < holes.size(); ++h)
    {
      const bool withEdges = h < holeEdges.size();
      emitLoop(lists, face, holes[h], withEdges ? holeEdges[h].getPtr() : nullptr,
               withEdges ? holeEdges[h].size() : 0, true);
    }
    *lists.markers++ = static_cast<OdGsMarker>(d.startMarker + fi);
    *lists.materials++ = d.materialMode == kvnDbPolyMesh::kSingleMaterial ? d.currentMaterial.stub() : f.materialId();
  }
}

// One loop of a face: its corners (merged with equal ones already drawn when
// asked), its record in the face list and its edges' visibility.
void ShellFill::emitLoop(Lists& lists, DrawnFace& face, IdSpan loop, const Id* edgeIds, OdUInt32 edgeCount,
                         bool hole)
{
  const OdUInt32 n = loop.size();
  const Id* loopIds = loop.getPtr();
  lists.faceList.put(hole ? -static_cast<OdInt32>(n) : static_cast<OdInt32>(n));
  for (OdUInt32 k = 0; k < n; ++k)
  {
    // Back faces run the other way round, keeping their first corner.
    const OdUInt32 c = face.back ? (n - k) % n : k;
    const Id v = loopIds[c];
    if (v >= nv)
      throw OdError_InvalidIndex();
    const OdGePoint3d t = face.uvq + c < face.uvqCount ? face.uvqs[face.uvq + c] : OdGePoint3d();
    OdInt32 index = -1;
    Slot* first = nullptr;
    if (mergedVertices && face.ownCorners)
    {
      for (OdUInt32 i = 0; i < face.ownCount && index < 0; ++i)
        if (face.own[i].vertex == v && PointEqual()(face.own[i].uvq, t))
          index = face.own[i].index;
      if (index < 0)
        face.own[face.ownCount++] = OwnCorner{v, static_cast<OdInt32>(lists.vertexList.size()), t};
    }
    else if (mergedVertices)
    {
      first = &vertexSlots[v];
      if (first->drawnIndex >= 0 && first->drawnGroup == face.group && PointEqual()(first->drawnUvq, t))
        index = first->drawnIndex;
      else if (first->secondIndex >= 0 && first->secondGroup == face.group && PointEqual()(first->secondUvq, t))
        index = first->secondIndex;
      else if (first->secondIndex >= 0)
      {
        // A corner not drawn yet takes the next index at once.
        const auto found = drawn.emplace(CornerKey{v, face.group, t}, Id(lists.vertexList.size()));
        if (!found.created)
          index = static_cast<OdInt32>(found.id);
        else
          first = nullptr;
      }
    }
    if (index < 0)
    {
      index = static_cast<OdInt32>(lists.vertexList.size());
      OdGePoint3d p = vertices[v].getPosition();
      if (face.back)
        p -= face.f.getNormal() * d.backFaceOffset;
      lists.vertexList.put(p);
      if (lists.withAttributes)
      {
        lists.drawnUvqs.put(t);
        madeFrom.emplace_back(face.fi, v);
      }
      if (first && first->drawnIndex < 0)
      {
        first->drawnGroup = face.group;
        first->drawnUvq = t;
        first->drawnIndex = index;
      }
      else if (first)
      {
        first->secondGroup = face.group;
        first->secondUvq = t;
        first->secondIndex = index;
      }
    }
    lists.faceList.put(index);
    // Edge k of the drawn loop joins its corners k and k+1.
    const OdUInt32 e = face.back ? (n + n - 1 - k) % n : k;
    OdUInt8 visibility = static_cast<OdUInt8>(kOdGiVisible);
    if (e < edgeCount)
    {
      if (edgeIds[e] >= ne)
        throw OdError_InvalidIndex();
      visibility = edgeVisibility[edgeIds[e]];
    }
    lists.visibilities.put(visibility);
  }
  face.uvq += n;
}

// Back faces (the second half) take the reversed normal of their front.
void ShellFill::writeNormals(VisualizationData& out, bool withBackFaces) const
{
  out.vertexData.normals.resize(static_cast<unsigned int>(madeFrom.size()), OdGeVector3d());
  OdGeVector3d* normals = out.vertexData.normals.asArrayPtr();
  const long front = static_cast<long>(withBackFaces ? madeFrom.size() / 2 : madeFrom.size());
  // Each normal on its own: on helper threads for large lists.
  odParallelFor(0L, static_cast<long>(madeFrom.size()), [&](long i) {
    const OdGeVector3d n = cornerNormal(madeFrom[std::size_t(i)].first, madeFrom[std::size_t(i)].second);
    normals[i] = i < front ? n : -n;
  }, kParallelItems);
}

void ShellFill::setDescriptors(VisualizationData& out, bool withBackFaces, bool withAttributes)
{
  out.drawingVertexCount = static_cast<OdInt32>(withBackFaces ? out.vertexList.size() / 2 : out.vertexList.size());
  out.faceListSize = static_cast<OdInt32>(withBackFaces ? out.faceList.size() / 2 : out.faceList.size());
  const VisualizationData& c = out;
  if (withAttributes)
  {
    out.vertexDescriptor.setNormals(c.vertexData.normals.asArrayPtr());
    out.vertexDescriptor.setMappingCoords(c.vertexData.coordinates().getPtr());
  }
  out.edgeDescriptor.setVisibility(c.edgeData.visibilities.isEmpty() ? nullptr : c.edgeData.visibilities.asArrayPtr());
  out.faceDescriptor.setSelectionMarkers(c.faceData.selectionMarkers.isEmpty() ? nullptr
                                                                               : c.faceData.selectionMarkers.asArrayPtr());
  // Set whenever there are faces, so a first face without material does not hide the others'.
  if (!c.faceData.materials.isEmpty())
    out.faceDescriptor.setMaterials(const_cast<OdDbStub**>(c.faceData.materials.asArrayPtr()));
}

} // namespace

namespace
{
// Appends to a double-faced shell's front half of N vertices its back half:
// back vertex N+j is front vertex j moved back by the offset along its own
// drawing normal, with that normal reversed and its texture coordinate kept;
// each back loop is its front loop with the first n-1 corners reversed and
// the last kept (a, b, c gives b, a, c), on the back vertices; edge k of a
// back loop is the front edge joining the same two corners; each face keeps
// its marker and material. faces gives each face's holes (the records after
// its outer loop) and, for a shell without normals, the normal a vertex is
// moved back along (that of the first face using it). False, with the shell
// unchanged, when the face list does not follow the faces. onFrontVertices:
// the back loops use the front vertices (the hidden-line shell), the back
// vertices are still appended, unused.
bool appendBackHalf(VisualizationData& v, const Face* faces, OdUInt32 nf, double offset, bool onFrontVertices = false)
{
  const OdUInt32 nv = v.vertexList.size();
  const OdUInt32 listSize = v.faceList.size();
  const OdInt32* list = v.faceList.getPtr();
  const OdArray<OdUInt8>& visibilities = v.edgeData.visibilities;
  const OdUInt8* visible = visibilities.getPtr();
  const bool ownNormals = v.vertexData.normals.size() == nv;
  const Id kNoFace = ~Id(0);
  std::vector<Id> firstFace(ownNormals ? 0 : nv, kNoFace);
  std::vector<OdInt32> backList;
  backList.reserve(listSize);
  std::vector<OdUInt8> backVisible;
  backVisible.reserve(visibilities.size());
  OdUInt32 pos = 0, corner = 0;
  for (Id fi = 0; fi < nf; ++fi)
  {
    const OdUInt32 loops = 1 + faces[fi].getInnerLoops().size();
    for (OdUInt32 l = 0; l < loops; ++l)
    {
      if (pos >= listSize)
        return false;
      const OdInt32 count = list[pos];
      const OdUInt32 n = static_cast<OdUInt32>(count < 0 ? -static_cast<OdInt64>(count) : count);
      if (n > listSize - pos - 1 || (!visibilities.isEmpty() && corner + n > visibilities.size()))
        return false;
      backList.push_back(count);
      for (OdUInt32 k = 0; k < n; ++k)
      {
        const OdUInt32 c = k + 1 < n ? n - 2 - k : n - 1;
        const OdInt32 front = list[pos + 1 + c];
        if (front < 0 || static_cast<OdUInt32>(front) >= nv)
          return false;
        if (!ownNormals && firstFace[static_cast<std::size_t>(front)] == kNoFace)
          firstFace[static_cast<std::size_t>(front)] = fi;
        backList.push_back(onFrontVertices ? front : static_cast<OdInt32>(nv) + front);
        // Back corners k and k+1 are front corners c and c-1 (the last two
        // wrap): the front edge that joins them.
        if (!visibilities.isEmpty())
          backVisible.push_back(visible[corner + static_cast<OdUInt32>((2 * OdInt64(n) - 3 - k) % n)]);
      }
      pos += n + 1;
      corner += n;
    }
  }
  if (pos != listSize)
    return false;

  // The descriptors set before, pointed at the grown lists after.
  const bool normalsSet = v.vertexDescriptor.normals() != nullptr;
  const bool coordinatesSet = v.vertexDescriptor.mappingCoords() != nullptr;
  const bool visibilitySet = v.edgeDescriptor.visibility() != nullptr;
  const bool markersSet = v.faceDescriptor.selectionMarkers() != nullptr;
  const bool materialsSet = v.faceDescriptor.materials() != nullptr;

  v.vertexList.reserve(2 * nv);
  OdArray<OdGeVector3d>& normals = v.vertexData.normals;
  for (OdUInt32 j = 0; j < nv; ++j)
  {
    // A vertex no face uses stays where it is.
    const OdGeVector3d along = ownNormals ? normals[j]
                               : firstFace[j] != kNoFace ? faces[firstFace[j]].getNormal() : OdGeVector3d();
    v.vertexList.append(v.vertexList[j] - along * offset);
  }
  if (ownNormals)
  {
    normals.reserve(2 * nv);
    for (OdUInt32 j = 0; j < nv; ++j)
      normals.append(-normals[j]);
  }
  if (v.vertexData.zeroCoordinates == nv && nv > 0)
    v.vertexData.zeroCoordinates = 2 * nv;
  else if (v.vertexData.textureCoordinates.size() == nv)
  {
    OdArray<OdGePoint3d>& uvqs = v.vertexData.textureCoordinates;
    uvqs.reserve(2 * nv);
    for (OdUInt32 j = 0; j < nv; ++j)
      uvqs.append(uvqs[j]);
  }
  if (v.savedUvqs.size() == nv && nv > 0)
  {
    v.savedUvqs.reserve(2 * nv);
    for (OdUInt32 j = 0; j < nv; ++j)
      v.savedUvqs.append(v.savedUvqs[j]);
  }
  v.faceList.reserve(listSize + static_cast<OdUInt32>(backList.size()));
  for (OdInt32 i : backList)
    v.faceList.append(i);
  if (!backVisible.empty())
  {
    OdArray<OdUInt8>& to = v.edgeData.visibilities;
    to.reserve(to.size() + static_cast<OdUInt32>(backVisible.size()));
    for (OdUInt8 b : backVisible)
      to.append(b);
  }
  FaceData& fd = v.faceData;
  const OdUInt32 markers = fd.selectionMarkers.size(), materials = fd.materials.size();
  fd.selectionMarkers.reserve(2 * markers);
  for (OdUInt32 i = 0; i < markers; ++i)
    fd.selectionMarkers.append(fd.selectionMarkers[i]);
  fd.materials.reserve(2 * materials);
  for (OdUInt32 i = 0; i < materials; ++i)
    fd.materials.append(fd.materials[i]);
  v.drawingVertexCount = static_cast<OdInt32>(nv);
  v.faceListSize = static_cast<OdInt32>(listSize);

  const VisualizationData& c = v;
  if (normalsSet)
    v.vertexDescriptor.setNormals(c.vertexData.normals.asArrayPtr());
  if (coordinatesSet)
    v.vertexDescriptor.setMappingCoords(c.vertexData.coordinates().getPtr());
  if (visibilitySet)
    v.edgeDescriptor.setVisibility(c.edgeData.visibilities.asArrayPtr());
  if (markersSet)
    v.faceDescriptor.setSelectionMarkers(c.faceData.selectionMarkers.asArrayPtr());
  if (materialsSet)
    v.faceDescriptor.setMaterials(const_cast<OdDbStub**>(c.faceData.materials.asArrayPtr()));
  return true;
}
} // namespace

VisualizationData wholeMainShellOf(const kvnDbPolyMesh::Data& d)
{
  VisualizationData whole(d.main);
  if (d.backHalfDerived)
    appendBackHalf(whole, d.faces.getPtr(), d.faces.size(), d.backFaceOffset);
  return whole;
}

void holdBackHalf(kvnDbPolyMesh::Data& d)
{
  std::lock_guard<std::mutex> lock(d.backHalfLock);
  if (!d.backHalfDerived)
    return;
  appendBackHalf(d.main, d.faces.getPtr(), d.faces.size(), d.backFaceOffset);
  d.backHalfDerived = false;
}

void kvnDbPolyMesh::setupVisualization(bool doubleFaces, bool hiddenLine)
{
  setupVisualization(m_d->startMarker, doubleFaces, true, hiddenLine);
}

OdInt64 kvnDbPolyMesh::setupVisualization(OdInt64 startMarker, bool doubleFaces, bool mergedVertices, bool hiddenLine)
{
  // Without faces there is nothing to show: the mesh stays as it is.
  if (m_d->faces.empty())
    return startMarker;
  assertWriteEnabled();
  Data& d = *m_d;
  d.startMarker = startMarker < 1 ? 1 : startMarker;
  d.doubleFaces = doubleFaces;
  d.mergedVertices = mergedVertices;
  d.hiddenLineMode = hiddenLine ? 1 : 0;
  d.hiddenLine.reset();
  if (mergedVertices)
  {
    if (doubleFaces)
      createShellWithMergedVertices();
    else
      createShellWithMergedVerticesNoDoubleFaces();
    if (hiddenLine)
    {
      if (doubleFaces)
        createShellWithMergedVerticesHL();
      else
        createShellWithMergedVerticesNoDoubleFacesHL();
      setupShellForHLData();
    }
  }
  else
  {
    CompactTopology topology;
    computeSurfacesOf(d, topology, true);
    ShellFill shells(d, topology.edgeVisibility, false);
    shells.fill(d.main, false, true);
    d.backHalfDerived = doubleFaces;
    // One drawn vertex per corner either way: the main shell serves hidden lines.
    if (hiddenLine)
      d.hiddenLineMode = 3;
  }
  updateGeometryExtents();
  d.visualizationBuilt = true;
  const OdInt64 drawnFaces = static_cast<OdInt64>(d.main.faceData.selectionMarkers.size());
  return d.startMarker - 1 + (d.backHalfDerived ? 2 * drawnFaces : drawnFaces);
}

void kvnDbPolyMesh::createShellWithMergedVertices() { fillMainShell(true); }
void kvnDbPolyMesh::createShellWithMergedVerticesNoDoubleFaces() { fillMainShell(false); }
void kvnDbPolyMesh::createShellWithMergedVerticesHL() { fillHiddenLineShell(true); }
void kvnDbPolyMesh::createShellWithMergedVerticesNoDoubleFacesHL() { fillHiddenLineShell(false); }

void kvnDbPolyMesh::fillMainShell(bool doubleFaces)
{
  assertWriteEnabled();
  Data& d = *m_d;
  // The drawn byte of every edge comes with the surfaces' pass.
  CompactTopology topology;
  computeSurfacesOf(d, topology, true);
  // A double-faced shell holds its front half: the back half is made from it.
  ShellFill shells(d, topology.edgeVisibility, true);
  shells.fill(d.main, false, true);
  d.backHalfDerived = doubleFaces;
}

namespace
{
// A corner of the hidden-line shell: merged with an equal one drawn before
// (positions and normals equal within the default tolerance, tags equal).
struct HiddenLineCorner
{
  OdGePoint3d position;
  OdGeVector3d normal;
  OdInt32 tag;  // -1 at a vertex counted smooth, else the corner's edge
};

// The bits of a double, every zero alike.
std::uint64_t hashBits(double value)
{
  if (value == 0.0)
    return 0;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

struct HiddenLineCornerHash
{
  std::size_t operator()(const HiddenLineCorner& c) const
  {
    const std::uint64_t m = 0xc6a4a7935bd1e995ULL;
    std::uint64_t seed = 0;
    const auto combine = [&](std::uint64_t k) {
      k *= m;
      k ^= k >> 47;
      k *= m;
      seed ^= k;
      seed *= m;
      seed += 0xe6546b64;
    };
    for (double v : {c.position.x, c.position.y, c.position.z, c.normal.x, c.normal.y, c.normal.z})
      combine(hashBits(v));
    combine(static_cast<std::uint64_t>(static_cast<std::int64_t>(c.tag)));
    return static_cast<std::size_t>(seed);
  }
};

struct HiddenLineCornerEqual
{
  bool operator()(const HiddenLineCorner& a, const HiddenLineCorner& b) const
  {
    return a.tag == b.tag && a.position.isEqualTo(b.position, OdGeContext::gTol) &&
           a.normal.isEqualTo(b.normal, OdGeContext::gTol);
  }
};
} // namespace

void kvnDbPolyMesh::fillHiddenLineShell(bool doubleFaces)
{
  assertWriteEnabled();
  Data& d = *m_d;
  CompactTopology topology;
  computeSurfacesOf(d, topology, false);
  const OdUInt32 nf = d.faces.size(), nv = d.vertices.size(), ne = d.edges.size();
  const Face* faces = d.faces.getPtr();
  const Edge* edges = d.edges.getPtr();
  const Vertex* vertices = d.vertices.getPtr();
  const auto surfaceOf = [&](Id f) { return f < d.faceToSurface.size() ? d.faceToSurface[f] : kNoSurface; };
  // The corner's attributes: smooth where an edge of its vertex is smooth and
  // not visible; the normal averaged over the faces of the vertex's edges in
  // the face's surface, smooth or not.
  const auto cornerOf = [&](Id v, Id e, Id f) {
    const Vertex& vertex = vertices[v];
    bool smooth = false;
    for (Id ve : vertex.getEdgeIds())
      if (ve < ne && edges[ve].hasSmooth() && edges[ve].visibility() != Edge::kVisible)
        smooth = true;
    HiddenLineCorner corner{vertex.getPosition(), faces[f].getNormal().normal(OdGeContext::gTol),
                            smooth ? -1 : static_cast<OdInt32>(e)};
    const OdUInt32 s = surfaceOf(f);
    if (s == kNoSurface)
      return corner;
    OdGeVector3d sum;
    int count = 0;
    for (Id ve : vertex.getEdgeIds())
    {
      if (ve >= ne || ve >= d.edgeToSurface.size() || d.edgeToSurface[ve] != s)
        continue;
      for (Id ef : edges[ve].getFaceIds())
      {
        if (ef >= nf || faces[ef].getNormal().isZeroLength(OdGeContext::gTol))
          continue;
        sum += faces[ef].getNormal().normal(OdGeContext::gTol);
        ++count;
      }
    }
    if (count > 0)
    {
      const OdGeVector3d mean = sum / count;
      if (!mean.isZeroLength(OdGeContext::gTol))
        corner.normal = mean.normal(OdGeContext::gTol);
    }
    return corner;
  };

  VisualizationData& out = d.hiddenLine.own();
  out.clear();
  out.edgeData.clear();
  OdUInt32 corners = 0, loops = 0;
  for (Id f = 0; f < nf; ++f)
  {
    corners += faces[f].getOuterLoop().size();
    loops += 1 + faces[f].getInnerLoops().size();
    for (const IdArray& hole : faces[f].getInnerLoops())
      corners += hole.size();
  }
  out.faceList.reserve(corners + loops);
  out.edgeData.reserve(corners);
  out.faceData.reserve(nf);
  std::unordered_map<HiddenLineCorner, OdInt32, HiddenLineCornerHash, HiddenLineCornerEqual> merged;
  merged.reserve(corners);
  const auto emitLoop = [&](IdSpan loop, const Id* loopEdges, OdUInt32 edgeCount, Id f, bool hole) {
    const OdUInt32 n = loop.size();
    const Id* ids = loop.getPtr();
    out.faceList.append(hole ? -static_cast<OdInt32>(n) : static_cast<OdInt32>(n));
    for (OdUInt32 k = 0; k < n; ++k)
    {
      const Id v = ids[k];
      if (v >= nv || k >= edgeCount || loopEdges[k] >= ne)
        throw OdError_InvalidIndex();
      const Id e = loopEdges[k];
      const HiddenLineCorner corner = cornerOf(v, e, f);
      const auto found = merged.emplace(corner, static_cast<OdInt32>(out.vertexList.size()));
      if (found.second)
      {
        out.vertexList.append(corner.position);
        out.vertexData.normals.append(corner.normal);
      }
      out.faceList.append(found.first->second);
      out.edgeData.appendData(static_cast<OdUInt8>(edges[e].visibility()));
    }
  };
  for (Id f = 0; f < nf; ++f)
  {
    const Face& face = faces[f];
    out.faceData.selectionMarkers.append(static_cast<OdGsMarker>(d.startMarker + f));
    out.faceData.materials.append(d.materialMode == kSingleMaterial ? d.currentMaterial.stub() : face.materialId());
    emitLoop(face.getOuterLoop(), face.getOuterLoopEdges().data(), face.getOuterLoopEdges().size(), f, false);
    const IdArrays& holes = face.getInnerLoops();
    const IdArrays& holeEdges = face.getInnerLoopsEdges();
    for (OdUInt32 h = 0; h < holes.size(); ++h)
    {
      const bool withEdges = h < holeEdges.size();
      emitLoop(holes[h], withEdges ? holeEdges[h].getPtr() : nullptr, withEdges ? holeEdges[h].size() : 0, f, true);
    }
  }
  // No texture coordinates: all zero.
  out.vertexData.zeroCoordinates = out.vertexList.size();
  out.drawingVertexCount = static_cast<OdInt32>(out.vertexList.size());
  out.faceListSize = static_cast<OdInt32>(out.faceList.size());
  const VisualizationData& c = out;
  out.vertexDescriptor.setNormals(c.vertexData.normals.isEmpty() ? nullptr : c.vertexData.normals.asArrayPtr());
  out.edgeDescriptor.setVisibility(c.edgeData.visibilities.isEmpty() ? nullptr : c.edgeData.visibilities.asArrayPtr());
  out.faceDescriptor.setSelectionMarkers(c.faceData.selectionMarkers.isEmpty() ? nullptr
                                                                               : c.faceData.selectionMarkers.asArrayPtr());
  // The back faces: the front loops turned over on the front vertices.
  if (doubleFaces)
    appendBackHalf(out, faces, nf, 0.0, true);
}

void kvnDbPolyMesh::setupShellForHLData()
{
  assertWriteEnabled();
  Data& d = *m_d;
  const OdUInt32 hiddenLineVertices = d.hiddenLine.get().vertexList.size();
  const OdUInt32 mainVertices = d.main.vertexList.size() * (d.backHalfDerived ? 2 : 1);
  if (hiddenLineVertices == mainVertices)
  {
    d.hiddenLineMode = 3;
    d.hiddenLine.clear();
  }
  else
    d.hiddenLineMode = 2;
}

bool kvnDbPolyMesh::resetVisualization()
{
  assertWriteEnabled();
  if (!m_d->visualizationBuilt)
    return false;
  setupVisualization(m_d->startMarker, m_d->doubleFaces, m_d->mergedVertices, m_d->hiddenLineMode != 0);
  if (!m_d->uvTranslation.isEqualTo(OdGeMatrix2d::kIdentity) || !m_d->uvRotation.isEqualTo(OdGeMatrix2d::kIdentity) ||
      !m_d->uvScale.isEqualTo(OdGeMatrix2d::kIdentity))
    applyUVTransformation();
  return true;
}

void kvnDbPolyMesh::setVertexData(OdUInt32 pointIndex, OdUInt32 vertexId, OdUInt32 faceId, OdUInt32 cornerIndex,
                                  VisualizationData& data)
{
  assertWriteEnabled();
  const Data& d = *m_d;
  data.vertexData.holdCoordinates();
  if (vertexId >= d.vertices.size() || faceId >= d.faces.size() || pointIndex >= data.vertexData.normals.size() ||
      pointIndex >= data.vertexData.textureCoordinates.size())
    throw OdError_InvalidIndex();
  const Face& face = d.faces[faceId];
  if (cornerIndex >= face.getUvqs().size())
    throw OdError_InvalidIndex();
  auto unit = [](OdGeVector3d v) { return v.isZeroLength() ? v : v.normalize(); };
  OdGeVector3d normal = unit(face.getNormal());
  const OdUInt32 surface = getSurfaceId(faceId);
  if (surface != kNoSurface)
  {
    // Each face of each edge of the vertex in the face's surface, once per edge.
    OdGeVector3d sum;
    unsigned int count = 0;
    for (Id e : d.vertices[vertexId].getEdgeIds())
    {
      if (e >= d.edges.size())
        throw OdError_InvalidIndex();
      if (e >= d.edgeToSurface.size() || d.edgeToSurface[e] != surface)
        continue;
      for (Id f : d.edges[e].getFaceIds())
      {
        if (f >= d.faces.size())
          throw OdError_InvalidIndex();
        const OdGeVector3d n = d.faces[f].getNormal();
        if (n.isZeroLength())
          continue;
        sum += unit(n);
        ++count;
      }
    }
    if (count > 0)
    {
      sum /= double(count);
      if (!sum.isZeroLength())
        normal = sum.normalize();
    }
  }
  data.vertexData.setData(pointIndex, normal, face.getUvqs()[cornerIndex]);
}

Edge::Visibility kvnDbPolyMesh::setEdgeData(OdUInt32 edgeIndex, OdUInt32 edgeId, VisualizationData& data)
{
  assertWriteEnabled();
  if (edgeId >= m_d->edges.size())
    throw OdError_InvalidIndex();
  const Edge& edge = m_d->edges[edgeId];
  data.edgeData.setData(edgeIndex, static_cast<OdUInt8>(edge.visibilityAsGiVisibility()));
  return edge.visibility();
}

void kvnDbPolyMesh::setFaceData(OdUInt32 faceId, OdInt64 marker, VisualizationData& data)
{
  assertWriteEnabled();
  if (faceId >= m_d->faces.size())
    throw OdError_InvalidIndex();
  const Data& d = *m_d;
  OdDbStub* material = d.materialMode == kSingleMaterial ? d.currentMaterial.stub() : d.faces[faceId].materialId();
  data.faceData.setData(faceId, material, marker);
}

void kvnDbPolyMesh::updateGeometryExtents()
{
  OdGeExtents3d extents;
  // Fewer than three vertices span no face: the extents stay empty.
  if (m_d->vertices.size() >= 3)
    for (const Vertex& v : m_d->vertices)
    extents.addPoint(OdGePoint3d(v.getPosition()).transformBy(m_d->transformation));
  m_d->extents = extents;
}

bool kvnDbPolyMesh::subWorldDraw(OdGiWorldDraw* pWd) const
{
  const Data& d = *m_d;
  if (!d.visualizationBuilt)
    return true;
  // The hidden-line shell for the view-data collector, and for an ordinary
  // view while the drawing's document view draws hidden lines.
  const OdGiViewKind kind = pWd->viewKind();
  bool hiddenLine = false;
  if (!d.hiddenLine.get().vertexList.isEmpty())
  {
    if (kind == OdGiViewKind::kViewDataCollector)
      hiddenLine = true;
    else if (kind == OdGiViewKind::kNone && database())
    {
      IkvnViewSystem* views = getViewSystem();
      IkvnView* view = views ? views->viewOfDatabase(database(), 0, 0, false) : nullptr;
      const OdGsView* gsView = view ? view->graphicsView() : nullptr;
      hiddenLine = gsView && (gsView->mode() == OdGsView::kHiddenLine ||
                              gsView->mode() == OdGsView::kGouraudShadedWithWireframe);
    }
  }
  // These views take the front faces only (the hidden-line shell is drawn whole);
  // a writer too: the back faces are a display setting, not geometry.
  const bool frontOnly = hiddenLine || !d.doubleFaces || kind == OdGiViewKind::kViewDataCollector ||
                         kind == OdGiViewKind::kMainDocumentView || kind == OdGiViewKind::kGeometryExport;
  // Others draw the back faces too, made for the draw when not held.
  std::unique_ptr<VisualizationData> whole;
  if (!frontOnly && d.backHalfDerived)
    whole.reset(new VisualizationData(wholeMainShellOf(d)));
  const VisualizationData& v = whole ? *whole : hiddenLine ? d.hiddenLine.get() : d.main;
  OdInt32 points = static_cast<OdInt32>(v.vertexList.size());
  OdInt32 faceListSize = static_cast<OdInt32>(v.faceList.size());
  if (points < 1 || faceListSize < 1)
    return true;
  if (d.doubleFaces && !hiddenLine && frontOnly && !d.backHalfDerived)
  {
    points /= 2;
    faceListSize /= 2;
  }
  OdGiWorldGeometry& geometry = pWd->geometry();
  const bool placed = !d.transformation.isEqualTo(OdGeMatrix3d::kIdentity);
  if (placed)
    geometry.pushModelTransform(d.transformation);
  const OdGiEdgeData* edges = v.edgeData.visibilities.isEmpty() ? nullptr : &v.edgeDescriptor;
  const OdGiVertexData* vertexData = v.vertexData.normals.isEmpty() ? nullptr : &v.vertexDescriptor;
  geometry.shell(points, v.vertexList.asArrayPtr(), faceListSize, v.faceList.asArrayPtr(), edges, &v.faceDescriptor,
                 vertexData);
  if (kvnPolyMeshSettings::showNormals())
    kvnFbx::drawMeshNormals(pWd, points, v.vertexList.asArrayPtr(), faceListSize, v.faceList.asArrayPtr(),
                            OdUInt32(quintptr(&v.faceDescriptor) & 0xFFFFFFFFu), vertexData);
  if (placed)
    geometry.popModelTransform();
  return true;
}
