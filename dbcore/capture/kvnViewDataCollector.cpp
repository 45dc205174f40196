#include "kvnViewDataCollector.h"

#include "kvnDbFbxSceneWrapper.h"
#include "kvnHashMix.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnTriangulationHelper.h"

#include "IkvnViewSystem.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbHostAppServices.h"
#include "OdDbPlacementKey.h"
#include "OdDbObjectIterator.h"
#include "OdDbPolyFaceMesh.h"
#include "OdDbSubDMesh.h"
#include "OdDbXRefMan.h"
#include "OdError.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGs.h"
#include "OdGsLayoutHelper.h"
#include "OdRxClass.h"

#include <QtGlobal>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace kvnViewDataCollector {

ODRX_NO_CONS_DEFINE_MEMBERS(kvnViewDataCollectorDevice, OdGsBaseVectorizeDevice)

namespace {

// Blocks nest at most this deep in a walk; deeper (or cyclic) references are not followed.
const int kMaxNesting = 64;

// A key of one vertex: position, normal and texture coordinate snapped to grids.
struct VertexKey
{
  std::int64_t v[9];
  bool operator==(const VertexKey& o) const { return std::memcmp(v, o.v, sizeof(v)) == 0; }
};

struct VertexKeyHash
{
  // Each part by its own odd constant, so that the products are made side by side.
  size_t operator()(const VertexKey& k) const
  {
    static const std::uint64_t kOdd[9] = {0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull,
                                          0xd6e8feb86659fd93ull, 0xff51afd7ed558ccdull, 0xc4ceb9fe1a85ec53ull,
                                          0x94d049bb133111ebull, 0xbf58476d1ce4e5b9ull, 0x2545f4914f6cdd1dull};
    std::uint64_t h = 0;
    for (int i = 0; i < 9; ++i)
    {
      const std::uint64_t x = std::uint64_t(k.v[i]) * kOdd[i];
      h += x ^ (x >> 29);
    }
    return size_t(kvnMixHash(h));
  }
};

// The grid cell of a value, for its quotient by the step worked out
// already; values that are not finite keep their bits.
inline std::int64_t snapQuotient(double value, double quotient)
{
  if (value == 0.0)
    return 0;
  if (!std::isfinite(value))
  {
    std::int64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
  }
  const double y = quotient + 0.5;
  // floor(y) by conversion where that is exact (well within 2^53).
  if (std::fabs(y) < 4.0e15)
  {
    const std::int64_t truncated = std::int64_t(y);
    return double(truncated) > y ? truncated - 1 : truncated;
  }
  const double cell = std::floor(y);
  return cell >= 9.2e18 ? INT64_MAX : cell <= -9.2e18 ? INT64_MIN : std::int64_t(cell);
}

inline std::int64_t snap(double value, double step) { return snapQuotient(value, value / step); }

const double kWeldStep = 1e-10;

// The weld step for positions: 1e-10, or coarser where the coordinates
// cannot tell that apart. The largest coordinate of many points is sought in
// parts on several threads (the same whatever the order).
double positionStep(const OdArray<OdGePoint3d>& points)
{
  const OdGePoint3d* p = points.getPtr();
  const size_t count = points.size();
  const int parts = count >= (size_t(1) << 16) && collectorThreads() > 1 ? 4 * collectorThreads() : 1;
  std::vector<double> largest(size_t(parts), 0.0);
  runCollectorParts(parts, [&](int part) {
    double most = 0.0;
    for (size_t i = partBegin(count, part, parts), end = partBegin(count, part + 1, parts); i < end; ++i)
      for (double c : {p[i].x, p[i].y, p[i].z})
        if (std::isfinite(c))
          most = std::max(most, std::fabs(c));
    largest[size_t(part)] = most;
  });
  return std::max(kWeldStep, *std::max_element(largest.begin(), largest.end()) * 8.0 * DBL_EPSILON);
}

// A cache line on its way to be written: owned when it comes, where the
// processor can so ask for it, so that an atomic write to it does not wait
// for memory (an atomic write waits for the loads before it).
#if defined(__x86_64__) || defined(__i386__)
inline void prefetchOwned(const void* p) { __asm__("prefetchw %0" : : "m"(*static_cast<const char*>(p))); }

bool canPrefetchOwned()
{
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid(0x80000001u, &a, &b, &c, &d) && (c & (1u << 8)) != 0;
}

inline void prefetchForWriting(const void* p)
{
  static const bool owned = canPrefetchOwned();
  if (owned)
    prefetchOwned(p);
  else
    __builtin_prefetch(p);
}
#else
inline void prefetchForWriting(const void* p) { __builtin_prefetch(p, 1); }
#endif

// Face lists from this length on are welded in parts on several threads.
const unsigned int kWeldInParts = 1u << 16;
// Meshes of fewer corners are welded several at a time, once this many
// corners wait (a bound on the memory they hold).
const size_t kWeldAlone = kWeldInParts / 4 * 3, kWeldTogether = size_t(1) << 20;

// Statics::weldMeshData for a list of triangles, in parts on several
// threads, with the same result: the vertices of equal key are one, and the
// welded vertices are numbered in order of their first corner. Each group
// of vertices of equal key keeps its vertex of the earliest first corner; a
// count of the groups' first corners in each part of the list then gives
// each group its number.
class TriangleWeldInParts
{
public:
  explicit TriangleWeldInParts(const MeshData& source)
    : m_source(source), m_list(source.faceList.getPtr()), m_faceListSize(source.faceList.size()),
      m_triangles(m_faceListSize / 4), m_corners(3 * m_triangles), m_count(source.points.size()),
      m_parts(4 * collectorThreads()), m_firstCorner(m_count, ScratchArray<std::uint32_t>::kUnwritten),
      m_cells(cellCapacity(m_count), ScratchArray<std::uint64_t>::kUnwritten),
      m_mask(cellCapacity(m_count) - 1), m_group(m_count, ScratchArray<std::uint32_t>::kUnwritten)
  {
  }

  // Every loop a triangle and every corner a vertex, before anything is
  // written to the destination, and each vertex's first corner. False for a
  // list that holds another loop than a triangle.
  bool findFirstCorners();
  // Each vertex's group: the vertex of equal key with the earliest first corner.
  template <class KeyOf>
  void groupVertices(const KeyOf& keyOf);
  // The groups left at their vertices; answers their count, and whether the
  // vertices' first corners rise with the vertices.
  std::uint32_t settleGroups(bool& rising);
  // Where no two vertices are one and each is numbered as it is, an empty
  // destination shares the source's arrays; false otherwise.
  bool shareSource(std::uint32_t welded, bool rising, MeshData& destination) const;
  void write(std::uint32_t welded, MeshData& destination);

private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // At most three quarters full.
  static size_t cellCapacity(std::uint32_t count)
  {
    size_t capacity = 16;
    while (3 * capacity < 4 * size_t(count))
      capacity *= 2;
    return capacity;
  }
  void partOf(size_t items, int part, size_t& begin, size_t& end) const
  {
    begin = partBegin(items, part, m_parts);
    end = partBegin(items, part + 1, m_parts);
  }
  // A corner is its group's first when its vertex is the group's and the
  // vertex's first corner is the corner; the groups are numbered in that order.
  bool isFirst(size_t corner, std::uint32_t v) const { return m_group[v] == v && m_firstCorner[v] == corner; }
  // Where each part's first corners begin in the numbering.
  std::vector<std::uint32_t> partFirsts() const;

  const MeshData& m_source;
  const OdInt32* m_list;
  const unsigned int m_faceListSize;
  const size_t m_triangles, m_corners;
  const std::uint32_t m_count;
  const int m_parts;
  ScratchArray<std::uint32_t> m_firstCorner;
  // One table, filled from all threads (a probe mostly stays in its cache
  // line, and the table in cache): a cell holds a group's hash (high half)
  // and its vertex + 1 (0: empty); a cell once taken keeps its group, whose
  // vertex may become an earlier one.
  ScratchArray<std::uint64_t> m_cells;
  const size_t m_mask;
  // A vertex first keeps its group's cell, then the group's vertex; written
  // for each vertex with a corner, the only ones read.
  ScratchArray<std::uint32_t> m_group;
};

bool TriangleWeldInParts::findFirstCorners()
{
  m_firstCorner.fill(kNone);
  // The cells are cleared in parts with the first corners, before the
  // threads look at them (a page first read would be faulted twice).
  std::vector<char> other(size_t(m_parts), 0), outside(size_t(m_parts), 0);
  runCollectorParts(m_parts, [&](int part) {
    size_t begin, end;
    partOf(m_cells.size(), part, begin, end);
    std::fill(m_cells.data() + begin, m_cells.data() + end, std::uint64_t(0));
    partOf(m_triangles, part, begin, end);
    bool o = false, x = false;
    for (size_t t = begin; t < end; ++t)
    {
      const OdInt32* face = m_list + 4 * t;
      o |= face[0] != 3;
      for (int k = 0; k < 3; ++k)
      {
        const std::uint32_t v = std::uint32_t(face[1 + k]);
        if (v >= m_count)
        {
          x = true;
          continue;
        }
        std::uint32_t* first = &m_firstCorner[v];
        const std::uint32_t corner = std::uint32_t(3 * t + size_t(k));
        std::uint32_t seen = __atomic_load_n(first, __ATOMIC_RELAXED);
        while (corner < seen &&
               !__atomic_compare_exchange_n(first, &seen, corner, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
        {
        }
      }
    }
    other[size_t(part)] = o;
    outside[size_t(part)] = x;
  });
  if (std::find(other.begin(), other.end(), 1) != other.end())
    return false;
  if (std::find(outside.begin(), outside.end(), 1) != outside.end())
    throw OdError_InvalidIndex();
  return true;
}

template <class KeyOf>
void TriangleWeldInParts::groupVertices(const KeyOf& keyOf)
{
  runCollectorParts(m_parts, [&](int part) {
    size_t begin, end;
    partOf(m_count, part, begin, end);
    // Hashes a few vertices ahead, so that their cells are on their way from memory.
    constexpr size_t kAhead = 16;
    std::uint32_t ahead[kAhead] = {};
    VertexKey aheadKey[kAhead];
    const auto prepare = [&](size_t v) {
      if (v >= end || m_firstCorner[v] == kNone)
        return;
      aheadKey[v % kAhead] = keyOf(OdInt32(v));
      ahead[v % kAhead] = std::uint32_t(VertexKeyHash()(aheadKey[v % kAhead]) >> 32);
      prefetchForWriting(&m_cells[size_t(ahead[v % kAhead]) & m_mask]);
    };
    for (size_t v = begin; v < begin + kAhead; ++v)
      prepare(v);
    for (size_t v = begin; v < end; ++v)
    {
      const std::uint32_t hash = ahead[v % kAhead];
      const bool used = m_firstCorner[v] != kNone;
      const VertexKey key = aheadKey[v % kAhead];
      prepare(v + kAhead);
      if (!used)
        continue;
      const std::uint64_t mine = (std::uint64_t(hash) << 32) | (std::uint64_t(v) + 1);
      size_t slot = size_t(hash) & m_mask;
      for (;; slot = (slot + 1) & m_mask)
      {
        std::uint64_t cell = __atomic_load_n(&m_cells[slot], __ATOMIC_ACQUIRE);
        if (!cell)
        {
          if (__atomic_compare_exchange_n(&m_cells[slot], &cell, mine, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            break;
          // Taken meanwhile: the cell is looked at again.
        }
        if (std::uint32_t(cell >> 32) != hash)
          continue;
        if (!(keyOf(OdInt32(std::uint32_t(cell) - 1)) == key))
          continue;
        // The group's: its vertex becomes this one when this one's first corner is earlier.
        while (m_firstCorner[v] < m_firstCorner[std::uint32_t(cell) - 1] &&
               !__atomic_compare_exchange_n(&m_cells[slot], &cell, mine, true, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        {
        }
        break;
      }
      m_group[v] = std::uint32_t(slot);
    }
  });
}

std::uint32_t TriangleWeldInParts::settleGroups(bool& rising)
{
  // Whether the vertices' first corners rise with the vertices: then, where
  // no two vertices are one, the weld numbers them as they are. The groups
  // are counted at their vertices (the welded vertices, one for each).
  std::vector<char> risingParts(size_t(m_parts), 0);
  std::vector<std::uint32_t> groups(size_t(m_parts), 0);
  runCollectorParts(m_parts, [&](int part) {
    size_t begin, end;
    partOf(m_count, part, begin, end);
    // The cells a few vertices ahead on their way from memory.
    constexpr size_t kAhead = 16;
    bool up = true;
    std::uint32_t own = 0;
    for (size_t v = begin; v < end; ++v)
    {
      if (v + kAhead < end && m_firstCorner[v + kAhead] != kNone)
        __builtin_prefetch(&m_cells[m_group[v + kAhead]]);
      if (m_firstCorner[v] != kNone)
      {
        m_group[v] = std::uint32_t(m_cells[m_group[v]]) - 1;
        own += m_group[v] == v;
      }
      up &= v + 1 == m_count || m_firstCorner[v] < m_firstCorner[v + 1];
    }
    risingParts[size_t(part)] = up;
    groups[size_t(part)] = own;
  });
  rising = std::find(risingParts.begin(), risingParts.end(), 0) == risingParts.end();
  std::uint32_t welded = 0;
  for (std::uint32_t n : groups)
    welded += n;
  return welded;
}

bool TriangleWeldInParts::shareSource(std::uint32_t welded, bool rising, MeshData& destination) const
{
  // No two vertices one (as many groups as vertices, each vertex its own)
  // and each numbered as it is: an empty destination is the source itself,
  // its arrays shared, not copied.
  if (welded != m_count || !rising || m_source.normals.size() != m_count ||
      m_source.mappingCoords.size() != m_count || m_source.edgeKinds.size() != m_corners ||
      destination.points.size() != 0 || !destination.normals.empty() || !destination.mappingCoords.empty() ||
      !destination.faceList.empty() || !destination.edgeKinds.empty())
    return false;
  destination.points = m_source.points;
  destination.normals = m_source.normals;
  destination.mappingCoords = m_source.mappingCoords;
  destination.faceList = m_source.faceList;
  destination.edgeKinds = m_source.edgeKinds;
  return true;
}

std::vector<std::uint32_t> TriangleWeldInParts::partFirsts() const
{
  std::vector<std::uint32_t> firsts(size_t(m_parts) + 1, 0);
  runCollectorParts(m_parts, [&](int part) {
    size_t begin, end;
    partOf(m_triangles, part, begin, end);
    std::uint32_t n = 0;
    for (size_t t = begin; t < end; ++t)
      for (int k = 0; k < 3; ++k)
        n += isFirst(3 * t + size_t(k), std::uint32_t(m_list[4 * t + 1 + k]));
    firsts[size_t(part) + 1] = n;
  });
  for (int part = 0; part < m_parts; ++part)
    firsts[size_t(part) + 1] += firsts[size_t(part)];
  return firsts;
}

void TriangleWeldInParts::write(std::uint32_t welded, MeshData& destination)
{
  const std::vector<std::uint32_t> firsts = partFirsts();
  const unsigned int base = destination.points.size();
  const bool hasNormals = m_source.normals.size() == m_count, hasCoords = m_source.mappingCoords.size() == m_count;
  const unsigned int faceStart = destination.faceList.size(), kindStart = destination.edgeKinds.size();
  // Each element of the welded arrays is written once, in parts.
  const auto grow = [](auto& array, unsigned int length) { return lengthenForWriting(array, length); };
  const unsigned int normalStart = destination.normals.size(), coordStart = destination.mappingCoords.size();
  OdGePoint3d* points = grow(destination.points, base + welded) + base;
  OdGeVector3d* normals = grow(destination.normals, normalStart + welded) + normalStart;
  OdGePoint3d* coords = grow(destination.mappingCoords, coordStart + welded) + coordStart;
  OdInt32* faces = grow(destination.faceList, faceStart + m_faceListSize) + faceStart;
  OdInt32* kinds = grow(destination.edgeKinds, kindStart + unsigned(m_corners)) + kindStart;
  const OdGePoint3d* sourcePoints = m_source.points.getPtr();
  const OdGeVector3d* sourceNormals = hasNormals ? m_source.normals.getPtr() : nullptr;
  const OdGePoint3d* sourceCoords = hasCoords ? m_source.mappingCoords.getPtr() : nullptr;
  const OdInt32* sourceKinds = m_source.edgeKinds.getPtr();
  const size_t sourceKindCount = m_source.edgeKinds.size();

  // The groups' numbers (kept at their vertices) and the welded vertices.
  // Written for each group's vertex, the only ones read.
  ScratchArray<std::uint32_t> number(m_count, ScratchArray<std::uint32_t>::kUnwritten);
  runCollectorParts(m_parts, [&](int part) {
    size_t begin, end;
    partOf(m_triangles, part, begin, end);
    std::uint32_t n = firsts[size_t(part)];
    for (size_t t = begin; t < end; ++t)
      for (int k = 0; k < 3; ++k)
      {
        const std::uint32_t v = std::uint32_t(m_list[4 * t + 1 + k]);
        if (!isFirst(3 * t + size_t(k), v))
          continue;
        number[v] = n;
        points[n] = sourcePoints[v];
        normals[n] = sourceNormals ? sourceNormals[v] : OdGeVector3d();
        coords[n] = sourceCoords ? sourceCoords[v] : OdGePoint3d();
        ++n;
      }
  });

  // The face list and the kinds, one per corner.
  runCollectorParts(m_parts, [&](int part) {
    size_t begin, end;
    partOf(m_triangles, part, begin, end);
    for (size_t t = begin; t < end; ++t)
    {
      OdInt32* face = faces + 4 * t;
      face[0] = 3;
      for (int k = 0; k < 3; ++k)
        face[1 + k] = OdInt32(base + number[m_group[size_t(m_list[4 * t + 1 + k])]]);
    }
    const size_t from = 3 * begin, to = 3 * end, copied = std::min(to, std::max(from, sourceKindCount));
    if (copied > from)
      std::memcpy(kinds + from, sourceKinds + from, (copied - from) * sizeof(OdInt32));
    for (size_t c = copied; c < to; ++c)
      kinds[c] = kPlainEdge;
  });
}

// False, with nothing written, for a list that holds another loop than a triangle.
template <class KeyOf>
bool weldTrianglesInParts(const MeshData& source, const KeyOf& keyOf, MeshData& destination)
{
  TriangleWeldInParts weld(source);
  if (!weld.findFirstCorners())
    return false;
  weld.groupVertices(keyOf);
  bool rising = false;
  const std::uint32_t welded = weld.settleGroups(rising);
  if (!weld.shareSource(welded, rising, destination))
    weld.write(welded, destination);
  return true;
}

OdDbDatabase* databaseOfContext(OdGiContext* context)
{
  OdDbDatabase* database = context ? dynamic_cast<OdDbDatabase*>(context->database()) : nullptr;
  if (!database)
    throw OdError_NotThatKindOfClass(nullptr, OdDbDatabase::desc());
  return database;
}

// The reference an xBlock shows in the drawing's current representation.
OdDbBlockReferencePtr xBlockInstance(const kvnDbXBlock* xblock, OdDbDatabase* database, bool create)
{
  const kvnDbXBlock::RepresentationType type = kvnOdDbXBlocksManager::currentRepresentationType(database, 0);
  return create ? xblock->getInstanceForRepresentation(type, true, false) : xblock->existingInstance(type);
}

OdGeMatrix3d xBlockTransform(const kvnDbXBlock* xblock, const OdDbBlockReference* instance, OdDbDatabase* database)
{
  const kvnDbXBlock::RepresentationType type = kvnOdDbXBlocksManager::currentRepresentationType(database, 0);
  return OdGeMatrix3d::scaling(xblock->getScaleForRepr(type, true)) * instance->blockTransform();
}

} // namespace

// Device ---------------------------------------------------------------------------------

kvnViewDataCollectorDevice::~kvnViewDataCollectorDevice() = default;

OdGsViewPtr kvnViewDataCollectorDevice::createView(const OdGsClientViewInfo* pViewInfo,
                                                   bool enableLayerVisibilityPerView)
{
  OdGsViewPtr view = OdRxObjectImpl<kvnViewDataCollectorView, OdGsView>::createObject();
  kvnViewDataCollectorView* collector = static_cast<kvnViewDataCollectorView*>(view.get());
  collector->init(this, pViewInfo, enableLayerVisibilityPerView);
  collector->output().setDestGeometry(m_simplifier.get());
  return view;
}

// View -----------------------------------------------------------------------------------

kvnViewDataCollectorView::~kvnViewDataCollectorView() = default;

kvnViewDataCollectorSimplifier& kvnViewDataCollectorView::simplifier() const
{
  kvnViewDataCollectorDevice* device = dynamic_cast<kvnViewDataCollectorDevice*>(this->device());
  if (!device || !device->simplifier())
    throw OdError(eNotInitializedYet);
  return *device->simplifier();
}

void kvnViewDataCollectorView::setCollectorOptions(const CollectCallback* callback, bool useModelCoordinates,
                                                   bool weldVertices)
{
  if (callback)
    m_callback = *callback;
  m_weldVertices = weldVertices;
  simplifier().setKeepShells(true);
  simplifier().setUseModelCoordinates(useModelCoordinates);
  simplifier().setVectorizer(this);
  setMode(kGouraudShaded);
}

void kvnViewDataCollectorView::update()
{
  simplifier().setDrawContext(drawContext());
  // Only the vectorising pass: the collector keeps no graphics cache to bring up to date.
  updateViewport();
}

void kvnViewDataCollectorView::beginViewVectorization()
{
  m_pendingWelds.clear();
  m_pendingShells.clear();
  m_pendingCorners = 0;
  simplifier().takeKeptShell();
  m_entityMeshes.clear();
  m_blockContents.clear();
  simplifier().meshes().clear();
  OdGsBaseVectorizeViewDef::beginViewVectorization();
  setEyeToOutputTransform(viewport().getEyeToWorldTransform());
}

void kvnViewDataCollectorView::endViewVectorization()
{
  struct Forget
  {
    kvnViewDataCollectorView& view;
    ~Forget()
    {
      view.m_pendingWelds.clear();
      view.m_pendingShells.clear();
      view.m_pendingCorners = 0;
      view.m_entityMeshes.clear();
      view.m_blockContents.clear();
    }
  } forget{*this};
  OdGsBaseVectorizeViewDef::endViewVectorization();
  finishPending();
  if (!m_entityMeshes.empty())
    report();
}

void kvnViewDataCollectorView::onTraitsModified()
{
  OdGsBaseVectorizeViewDef::onTraitsModified();
  simplifier().setCurrentMaterial(OdDbObjectId(effectiveTraits().material()));
}

void kvnViewDataCollectorView::draw(const OdGiDrawable* pDrawable)
{
  if (!pDrawable)
    return;
  kvnViewDataCollectorSimplifier& s = simplifier();
  s.clearEdgeSets();
  if (const OdDbBlockTableRecord* block = dynamic_cast<const OdDbBlockTableRecord*>(pDrawable))
  {
    drawBlock(block->objectId(), block);
    return;
  }
  const OdDbBlockReference* reference = dynamic_cast<const OdDbBlockReference*>(pDrawable);
  const kvnDbXBlock* xblock = reference ? nullptr : dynamic_cast<const kvnDbXBlock*>(pDrawable);
  OdDbBlockReferencePtr instance;
  if (xblock)
  {
    instance = xBlockInstance(xblock, databaseOfContext(giContext()), true);
    reference = instance.get();
  }
  if (reference)
  {
    // Not drawn itself: its block, once, in block coordinates.
    const OdDbObjectId top = s.blockStack().isEmpty() ? OdDbObjectId() : s.blockStack().last();
    const OdDbObjectId id = xblock ? xblock->objectId() : reference->objectId();
    if (!id.isNull())
      m_blockContents[top].insert(id);
    if (s.blockStack().size() >= kMaxNesting || s.blockStack().contains(reference->blockTableRecord()))
      return;
    OdDbObjectPtr object = reference->blockTableRecord().openObject();
    OdDbBlockTableRecord* block = OdDbBlockTableRecord::cast(object.get()).get();
    if (!block)
      throw OdError_NotThatKindOfClass(object.isNull() ? nullptr : object->isA(), OdDbBlockTableRecord::desc());
    drawBlock(block->objectId(), block);
    return;
  }
  const OdDbObject* object = dynamic_cast<const OdDbObject*>(pDrawable);
  drawEntity(object ? object->objectId() : OdDbObjectId(pDrawable->id()), pDrawable);
}

void kvnViewDataCollectorView::drawBlock(const OdDbObjectId& blockId, const OdGiDrawable* pBlock)
{
  // A block definition is tessellated at most once per pass.
  if (m_blockContents.count(blockId))
    return;
  m_blockContents[blockId];
  kvnViewDataCollectorSimplifier& s = simplifier();
  s.blockStack().push_back(blockId);
  struct Pop
  {
    QVector<OdDbObjectId>& stack;
    ~Pop() { stack.pop_back(); }
  } pop{s.blockStack()};
  OdGsBaseVectorizeViewDef::draw(pBlock);
}

void kvnViewDataCollectorView::drawEntity(const OdDbObjectId& id, const OdGiDrawable* pDrawable)
{
  if (id.isNull())
  {
    OdGsBaseVectorizeViewDef::draw(pDrawable);
    return;
  }
  kvnViewDataCollectorSimplifier& s = simplifier();
  // An entity drawn inside another's draw keeps the outer one's triangles.
  struct Restore
  {
    kvnViewDataCollectorSimplifier& s;
    kvnViewDataCollectorSimplifier::EntityState outer;
    ~Restore() { s.restoreEntityState(std::move(outer)); }
  } restore{s, s.takeEntityState()};
  s.setCurrentEntity(id);
  try
  {
    OdGsBaseVectorizeViewDef::draw(pDrawable);
  }
  catch (const OdError& e)
  {
    if (e.code() != eInvalidIndex)
      throw;
    // A damaged shell ends this entity's capture only.
    const OdString handle = id.getHandle().ascii();
    m_skipped.append(handle);
    qWarning("The view data collector skipped entity %s: its shell indexes outside its arrays",
             handle.toUtf8().c_str());
    if (OdDbDatabase* database = id.database())
      if (OdDbHostAppServices* services = database->appServices())
        services->warning("", OdString(OD_T("Entity ")) + handle + OD_T(" was not captured: a shell indexes outside its arrays"));
    return;
  }
  std::unique_ptr<kvnViewDataCollectorSimplifier::KeptShell> kept = s.takeKeptShell();
  const OdDbObjectId top = s.blockStack().isEmpty() ? OdDbObjectId() : s.blockStack().last();
  std::unordered_set<OdDbObjectId, StubHash>& gathered = m_blockContents[top];
  if ((s.meshes().empty() && !kept) || !gathered.insert(id).second)
    return;
  const bool fresh = m_entityMeshes.find(id) == m_entityMeshes.end();
  MaterialMeshes& stored = m_entityMeshes[id];
  if (kept && fresh)
  {
    // The entity's only mesh: written later with others.
    m_pendingCorners += kept->corners();
    MeshData* destination = &stored[kept->material];
    m_pendingShells.push_back({std::move(kept), id, destination});
  }
  else if (kept)
  {
    finishPending();
    s.meshes() = kvnViewDataCollectorSimplifier::writeKeptShell(*kept);
  }
  for (auto& material : s.meshes())
  {
    MeshData& mesh = stored[material.first];
    const size_t corners = material.second.edgeKinds.size();
    if (!m_weldVertices)
      mesh = material.second;
    else if (fresh && corners < kWeldAlone)
    {
      // The entity's meshes are new: welded later with others.
      m_pendingCorners += corners;
      m_pendingWelds.push_back({std::move(material.second), &mesh});
    }
    else
    {
      if (!fresh)
        finishPending();
      Statics::weldMeshData(material.second, mesh);
    }
  }
  if (m_pendingCorners >= kWeldTogether)
    finishPending();
}

void kvnViewDataCollectorView::finishPending()
{
  std::vector<PendingShell> shells;
  shells.swap(m_pendingShells);
  std::vector<PendingWeld> welds;
  welds.swap(m_pendingWelds);
  m_pendingCorners = 0;
  const bool weld = m_weldVertices;
  std::vector<char> empty(shells.size(), 0);
  runCollectorParts(int(shells.size() + welds.size()), [&](int i) {
    if (size_t(i) >= shells.size())
    {
      const PendingWeld& pending = welds[size_t(i) - shells.size()];
      Statics::weldMeshData(pending.source, *pending.destination);
      return;
    }
    const PendingShell& pending = shells[size_t(i)];
    MaterialMeshes meshes = kvnViewDataCollectorSimplifier::writeKeptShell(*pending.shell);
    const auto written = meshes.find(pending.shell->material);
    if (written == meshes.end())
    {
      empty[size_t(i)] = 1;
      return;
    }
    if (weld)
      Statics::weldMeshData(written->second, *pending.destination);
    else
      *pending.destination = std::move(written->second);
  });
  // A shell that gave no triangle gives its entity no mesh, as when drawn.
  for (size_t i = 0; i < shells.size(); ++i)
    if (empty[i])
    {
      auto entity = m_entityMeshes.find(shells[i].entity);
      if (entity == m_entityMeshes.end())
        continue;
      entity->second.erase(shells[i].shell->material);
      if (entity->second.empty())
        m_entityMeshes.erase(entity);
    }
}

void kvnViewDataCollectorView::report()
{
  OdDbDatabase* database = databaseOfContext(giContext());
  // Model space, through every reference: each entity with meshes once per place.
  struct Walker
  {
    kvnViewDataCollectorView& view;
    OdDbDatabase* database;
    std::vector<OdDbObjectId> path;
    OdDbPlacedBlocks placed;  // inside the reference of model space walked now
    void walk(const OdDbObjectId& blockId, const OdGeMatrix3d& transform)
    {
      if (int(path.size()) >= kMaxNesting || std::find(path.begin(), path.end(), blockId) != path.end())
        return;
      // A block placed again where it was gives the same meshes: once.
      if (path.size() == 1)
        placed.clear();
      else if (path.size() >= 2 && !placed.first(OdDbPlacementMix().addPointer(blockId.stub()).add(transform).key()))
        return;
      // An external reference places its drawing's model space, as the view draws it.
      OdDbBlockTableRecordPtr block =
          OdDbXRefMan::drawnBlock(OdDbBlockTableRecord::cast(blockId.openObject().get()).get());
      if (block.isNull())
        return;
      path.push_back(blockId);
      // A reference in model space places what the blocks inside its block
      // hold up to the budget the view draws.
      std::unique_ptr<OdDbNestedDrawBudget> budget;
      if (path.size() == 2)
        budget = std::make_unique<OdDbNestedDrawBudget>(block.get());
      const int depth = int(path.size()) - 1;
      for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done() && OdDbNestedDrawBudget::take(depth); it->step())
      {
        const OdDbObjectId id = it->objectId();
        auto meshes = view.m_entityMeshes.find(id);
        if (meshes != view.m_entityMeshes.end())
        {
          OdDbEntityPtr entity = it->entity();
          // An external drawing's entities are the host's reference block's.
          const OdDbObjectId owner = entity.isNull() || block->objectId() != blockId ? blockId : entity->ownerId();
          for (const auto& material : meshes->second)
            view.m_callback(id, material.first, material.second, blockId, owner, transform);
          continue;
        }
        OdDbEntityPtr entity = it->entity();
        if (const OdDbBlockReference* reference = OdDbBlockReference::cast(entity.get()).get())
          walk(reference->blockTableRecord(), transform * reference->blockTransform());
        else if (const kvnDbXBlock* xblock = kvnDbXBlock::desc() ? kvnDbXBlock::cast(entity.get()).get() : nullptr)
        {
          OdDbBlockReferencePtr instance = xBlockInstance(xblock, database, false);
          if (!instance.isNull())
            walk(instance->blockTableRecord(), transform * xBlockTransform(xblock, instance, database));
        }
      }
      path.pop_back();
    }
  } walker{*this, database, {}, {}};
  walker.walk(database->getModelSpaceId(), OdGeMatrix3d::kIdentity);
}

// Statics --------------------------------------------------------------------------------

namespace {

struct CollectorSetup
{
  OdSharedPtr<kvnViewDataCollectorSimplifier> simplifier;
  OdSmartPtr<kvnViewDataCollectorDevice> device;
  OdGiContextForDbDatabasePtr context;
  OdGsLayoutHelperPtr layoutHelper;
  kvnViewDataCollectorView* view = nullptr;

  CollectorSetup(OdDbDatabase* database, const CollectCallback* callback, bool useModelCoordinates,
                 bool weldVertices)
  {
    simplifier = OdSharedPtr<kvnViewDataCollectorSimplifier>(new kvnViewDataCollectorSimplifier);
    device = OdRxObjectImpl<kvnViewDataCollectorDevice>::createObject();
    device->setSimplifier(simplifier);
    context = OdGiContextForDbDatabase::createObject();
    const ODCOLORREF white = ODRGB(255, 255, 255);
    context->setPaletteBackground(white);
    device->setBackgroundColor(white);
    device->setLogicalPalette(odcmAcadPalette(white), 256);
    context->setDatabase(database, true);
    layoutHelper = OdDbGsManager::setupLayoutViews(database->currentLayoutId(), device, context);
    view = layoutHelper.isNull() ? nullptr : dynamic_cast<kvnViewDataCollectorView*>(layoutHelper->activeView());
    if (!view)
      throw OdError(eNotInitializedYet);
    simplifier->setDrawContext(view->drawContext());
    view->setCollectorOptions(callback, useModelCoordinates, weldVertices);
  }
  ~CollectorSetup()
  {
    // The view goes before the layout helper, the context and the device.
    view = nullptr;
    layoutHelper.release();
    context.release();
    device.release();
  }
};

} // namespace

void Statics::collectData(OdSmartPtr<OdDbDatabase> database, CollectCallback* callback, bool useModelCoordinates,
                          bool weldVertices)
{
  if (database.isNull())
    return;
  IkvnViewSystem* views = getViewSystem();
  IkvnView* active = views ? views->activeView() : nullptr;
  OdDbDatabase* shown = active ? active->database() : nullptr;
  {
    CollectorSetup setup(database, callback, useModelCoordinates, weldVertices);
    setup.view->update();  // one pass: begin, the layout's content, end (which reports)
  }
  if (views && shown)
    views->refreshViews(shown);
}

void Statics::collectObjectsData(OdArray<OdDbObjectId> ids, CollectCallback* callback, bool weldVertices)
{
  if (ids.isEmpty())
    return;
  OdDbDatabase* database = ids.first().database();
  if (!database)
    return;
  // Forwards to the caller's callback, which stays the caller's.
  CollectCallback forward = [callback](const OdDbObjectId& entity, const OdDbObjectId& material, const MeshData& mesh,
                                       const OdDbObjectId& block, const OdDbObjectId& owner, const OdGeMatrix3d& toModel) {
    (*callback)(entity, material, mesh, block, owner, toModel);
  };
  CollectorSetup setup(database, callback ? &forward : nullptr, false, weldVertices);
  kvnViewDataCollectorView* view = setup.view;
  struct Visitor
  {
    kvnViewDataCollectorView* view;
    OdDbDatabase* database;
    void visitBlock(const OdDbObjectId& blockId)
    {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject().get());
      if (block.isNull())
        return;
      for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
        if (it->objectId().isValid())
          visit(it->objectId());
    }
    void visit(const OdDbObjectId& id)
    {
      OdDbObjectPtr object = id.openObject();
      if (object.isNull())
        return;
      if (const OdDbBlockReference* reference = OdDbBlockReference::cast(object.get()).get())
        visitBlock(reference->blockTableRecord());
      else if (const kvnDbXBlock* xblock = kvnDbXBlock::desc() ? kvnDbXBlock::cast(object.get()).get() : nullptr)
      {
        OdDbBlockReferencePtr instance = xBlockInstance(xblock, database, true);
        if (!instance.isNull())
          visitBlock(instance->blockTableRecord());
      }
      else if (const OdGiDrawable* drawable = dynamic_cast<const OdGiDrawable*>(object.get()))
        view->draw(drawable);
    }
  } visitor{view, database};
  setup.simplifier->setDrawContext(view->drawContext());
  for (const OdDbObjectId& id : ids)
  {
    view->beginViewVectorization();
    visitor.visit(id);
    view->endViewVectorization();
  }
}

bool Statics::isMeshEntity(const OdGiDrawable* drawable)
{
  const OdRxObject* object = dynamic_cast<const OdRxObject*>(drawable);
  if (!object)
    return false;
  for (OdRxClass* cls : {OdDbSubDMesh::desc(), kvnDbPolyMesh::desc(), OdDbPolyFaceMesh::desc(),
                         OdDbPolygonMesh::desc(), kvnDbFbxSceneWrapper::desc()})
    if (cls && object->isKindOf(cls))
      return true;
  return false;
}

namespace {

// The weld's key of a vertex: its position, normal and texture coordinate snapped.
struct WeldKeyOf
{
  double step;
  const OdGePoint3d* points;
  const OdGeVector3d* normals;
  const OdGePoint3d* coords;

  VertexKey operator()(OdInt32 v) const
  {
    const OdGePoint3d& p = points[v];
    const OdGeVector3d normal = normals ? normals[v] : OdGeVector3d();
    const OdGePoint3d coord = coords ? coords[v] : OdGePoint3d();
    // The six quotients of position and normal, two at a time where the
    // processor divides so (each the same as divided alone).
    double q[6];
#ifdef __SSE2__
    _mm_storeu_pd(q, _mm_div_pd(_mm_set_pd(p.y, p.x), _mm_set1_pd(step)));
    _mm_storeu_pd(q + 2, _mm_div_pd(_mm_set_pd(normal.x, p.z), _mm_set_pd(kWeldStep, step)));
    _mm_storeu_pd(q + 4, _mm_div_pd(_mm_set_pd(normal.z, normal.y), _mm_set1_pd(kWeldStep)));
#else
    const double values[6] = {p.x, p.y, p.z, normal.x, normal.y, normal.z};
    for (int i = 0; i < 6; ++i)
      q[i] = values[i] / (i < 3 ? step : kWeldStep);
#endif
    return VertexKey{{snapQuotient(p.x, q[0]), snapQuotient(p.y, q[1]), snapQuotient(p.z, q[2]),
                      snapQuotient(normal.x, q[3]), snapQuotient(normal.y, q[4]), snapQuotient(normal.z, q[5]),
                      snap(coord.x, kWeldStep), snap(coord.y, kWeldStep), snap(coord.z, kWeldStep)}};
  }
};

// The corners' vertices of a face list, checked before anything is written.
std::vector<OdInt32> cornerVertices(const OdInt32* faceList, unsigned int faceListSize, unsigned int count)
{
  std::vector<OdInt32> cornerVertex;
  cornerVertex.reserve(faceListSize);
  adviseLargePages(cornerVertex.data(), faceListSize * sizeof(OdInt32));
  for (unsigned int i = 0; i < faceListSize;)
  {
    const unsigned int loop = unsigned(std::abs(faceList[i]));
    if (i + loop >= faceListSize)
      throw OdError_InvalidIndex();
    for (unsigned int k = 1; k <= loop; ++k)
    {
      const OdInt32 v = faceList[i + k];
      if (v < 0 || unsigned(v) >= count)
        throw OdError_InvalidIndex();
      cornerVertex.push_back(v);
    }
    i += loop + 1;
  }
  return cornerVertex;
}

// An open-addressed table of the welded vertices, at most half full: each
// cell holds the key's hash (high half) and its number + 1 (0: empty).
struct WeldCells
{
  std::vector<std::uint64_t> cells;
  size_t mask = 0;

  explicit WeldCells(size_t most)
  {
    size_t capacity = 16;
    while (capacity < 2 * most)
      capacity *= 2;
    resizeOnLargePages(cells, capacity, std::uint64_t(0));
    mask = capacity - 1;
  }
  void grow()
  {
    std::vector<std::uint64_t> larger;
    resizeOnLargePages(larger, cells.size() * 2, std::uint64_t(0));
    const size_t largerMask = larger.size() - 1;
    for (std::uint64_t cell : cells)
      if (cell)
      {
        size_t slot = size_t(cell >> 32) & largerMask;
        while (larger[slot])
          slot = (slot + 1) & largerMask;
        larger[slot] = cell;
      }
    cells.swap(larger);
    mask = largerMask;
  }
};

// Room in the destination for the welded mesh: the face list and edge kinds
// lengthened in place (the face list keeps the source's layout, the kinds
// are one per corner), the vertex arrays reserved for up to most more.
void makeWeldRoom(MeshData& destination, unsigned int faceListSize, size_t corners, unsigned int most)
{
  for (OdArray<OdInt32>* array : {&destination.faceList, &destination.edgeKinds})
  {
    const unsigned int length = array->size() + unsigned(array == &destination.faceList ? faceListSize : corners);
    if (length > array->physicalLength())
    {
      array->reserve(std::max(length, 2 * array->physicalLength()));
      adviseLargePages(array->getPtr(), size_t(array->physicalLength()) * sizeof(OdInt32));
    }
  }
  destination.faceList.resize(destination.faceList.size() + faceListSize);
  destination.edgeKinds.resize(destination.edgeKinds.size() + unsigned(corners));
  destination.points.reserve(destination.points.size() + most);
  destination.normals.reserve(destination.normals.size() + most);
  destination.mappingCoords.reserve(destination.mappingCoords.size() + most);
  adviseLargePages(destination.points.getPtr(), destination.points.physicalLength() * sizeof(OdGePoint3d));
  adviseLargePages(destination.normals.getPtr(), destination.normals.physicalLength() * sizeof(OdGeVector3d));
  adviseLargePages(destination.mappingCoords.getPtr(), destination.mappingCoords.physicalLength() * sizeof(OdGePoint3d));
}

} // namespace

void Statics::weldMeshData(const MeshData& source, MeshData& destination)
{
  const unsigned int count = source.points.size();
  const bool hasNormals = source.normals.size() == count, hasCoords = source.mappingCoords.size() == count;
  const OdGePoint3d* points = source.points.getPtr();
  const OdGeVector3d* normals = hasNormals ? source.normals.getPtr() : nullptr;
  const OdGePoint3d* coords = hasCoords ? source.mappingCoords.getPtr() : nullptr;
  const WeldKeyOf keyOf{positionStep(source.points), points, normals, coords};
  const auto hashOf = [](const VertexKey& key) {
    return std::uint64_t(std::uint32_t(VertexKeyHash()(key) >> 32)) << 32;
  };

  const OdInt32* faceList = source.faceList.getPtr();
  const unsigned int faceListSize = source.faceList.size();
  if (faceListSize >= kWeldInParts && faceListSize % 4 == 0 && count <= faceListSize && collectorThreads() > 1 &&
      weldTrianglesInParts(source, keyOf, destination))
    return;

  const std::vector<OdInt32> cornerVertex = cornerVertices(faceList, faceListSize, count);
  const size_t corners = cornerVertex.size();

  // A welded vertex's key is made again from its first corner's vertex when
  // a hash matches. Sized for as many vertices as can come (no more than
  // the corners or the source's points), so that it never grows.
  WeldCells table(std::min<size_t>(count, corners));
  std::vector<std::uint64_t>& cells = table.cells;
  std::vector<OdInt32> firstVertex;
  firstVertex.reserve(std::min<size_t>(count, corners));
  adviseLargePages(firstVertex.data(), firstVertex.capacity() * sizeof(OdInt32));

  const OdInt32 base = OdInt32(destination.points.size());
  const unsigned int faceStart = destination.faceList.size(), kindStart = destination.edgeKinds.size();
  makeWeldRoom(destination, faceListSize, corners, std::min<unsigned>(count, unsigned(corners)));
  OdInt32* faces = destination.faceList.asArrayPtr() + faceStart;
  OdInt32* kinds = destination.edgeKinds.asArrayPtr() + kindStart;

  // Keys and hashes are made a few corners ahead, so that the cell each
  // will probe is on its way from memory when its corner comes.
  constexpr size_t kAhead = 8;
  VertexKey aheadKey[kAhead];
  std::uint64_t aheadHash[kAhead];
  const auto prepare = [&](size_t corner) {
    if (corner >= corners)
      return;
    VertexKey& key = aheadKey[corner % kAhead];
    key = keyOf(cornerVertex[corner]);
    aheadHash[corner % kAhead] = hashOf(key);
    __builtin_prefetch(&cells[size_t(aheadHash[corner % kAhead] >> 32) & table.mask]);
  };
  for (size_t corner = 0; corner < kAhead; ++corner)
    prepare(corner);

  size_t corner = 0;
  for (unsigned int i = 0; i < faceListSize;)
  {
    const OdInt32 n = faceList[i];
    faces[i] = n;
    const unsigned int loop = unsigned(std::abs(n));
    for (unsigned int k = 1; k <= loop; ++k, ++corner)
    {
      const VertexKey key = aheadKey[corner % kAhead];
      const std::uint64_t hash = aheadHash[corner % kAhead];
      prepare(corner + kAhead);
      size_t slot = size_t(hash >> 32) & table.mask;
      OdInt32 number = -1;
      for (; cells[slot]; slot = (slot + 1) & table.mask)
        if ((cells[slot] & 0xFFFFFFFF00000000ull) == hash &&
            keyOf(firstVertex[size_t(cells[slot] & 0xFFFFFFFFull) - 1]) == key)
        {
          number = OdInt32((cells[slot] & 0xFFFFFFFFull) - 1);
          break;
        }
      if (number < 0)
      {
        const OdInt32 v = cornerVertex[corner];
        number = OdInt32(firstVertex.size());
        cells[slot] = hash | std::uint64_t(number + 1);
        firstVertex.push_back(v);
        destination.points.append(points[v]);
        destination.normals.append(normals ? normals[v] : OdGeVector3d());
        destination.mappingCoords.append(coords ? coords[v] : OdGePoint3d());
        if (firstVertex.size() * 2 > cells.size())
          table.grow();
      }
      faces[i + k] = base + number;
      // The kind of the edge that starts at this corner.
      kinds[corner] = corner < source.edgeKinds.size() ? source.edgeKinds[unsigned(corner)] : OdInt32(kPlainEdge);
    }
    i += loop + 1;
  }
}

void registerClasses()
{
  // The devices derive from the graphics system's classes.
  if (!OdGsBaseVectorizeDevice::desc())
    odgsInitialize();
  if (!kvnViewDataCollectorDevice::desc())
    kvnViewDataCollectorDevice::rxInit();
  if (!kvnTriangulatorDevice::desc())
    kvnTriangulatorDevice::rxInit();
}

void unregisterClasses()
{
  if (kvnTriangulatorDevice::desc())
    kvnTriangulatorDevice::rxUninit();
  if (kvnViewDataCollectorDevice::desc())
    kvnViewDataCollectorDevice::rxUninit();
}

} // namespace kvnViewDataCollector
