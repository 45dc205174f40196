#ifndef KVN_VIEW_DATA_COLLECTOR_SIMPLIFIER_H
#define KVN_VIEW_DATA_COLLECTOR_SIMPLIFIER_H

// The collector's output geometry: every triangle becomes three vertices of
// the mesh of its material, with a normal per vertex and a kind per edge;
// shells have their edges sorted into feature (visible) and smooth ones first.
#include "kvnViewDataCollectorMesh.h"

#include "OdDbObjectId.h"
#include "OdGiGeometrySimplifier.h"

#include <QVector>

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class OdGsBaseVectorizer;

namespace kvnViewDataCollector {

// Threads the collector's large steps may use (0: as many as the processor
// has, the default). The collected data are the same whatever the number.
void setCollectorThreads(int threads);
int collectorThreads();
// Runs work(0) .. work(parts - 1), each once, on up to collectorThreads()
// threads (the caller among them); a throw of any part is passed on once
// every part has ended.
void runCollectorParts(int parts, const std::function<void(int)>& work);
// [begin, end) of part i of n equal parts of count items.
inline size_t partBegin(size_t count, int i, int n) { return count * size_t(i) / size_t(n); }

// Asks the system to back the large pages inside [p, p + bytes) with large
// pages where it offers them: fresh memory then faults once per 2 MB, not
// once per 4 kB. Nothing for less than a few large pages.
void adviseLargePages(const void* p, size_t bytes);

// Touches the pages of [p + from, p + to) in parts on several threads, so
// that the system's clearing of fresh ones is shared out; nothing below 8 MB.
void touchInParts(void* p, size_t from, size_t to);

// A vector of n values with its storage advised before it is first touched
// (and touched in parts).
template <class T>
void resizeOnLargePages(std::vector<T>& v, size_t n, const T& value = T())
{
  if (n > v.capacity())
  {
    std::vector<T> fresh;
    fresh.reserve(n);
    adviseLargePages(fresh.data(), n * sizeof(T));
    touchInParts(fresh.data(), v.size() * sizeof(T), n * sizeof(T));
    fresh.assign(v.begin(), v.end());
    v.swap(fresh);
  }
  v.resize(n, value);
}

// An array of plain values for one step's own use, made without a pass over
// it: zeroed ones come from memory the system gives cleared (its pages are
// cleared where a thread first writes them, in parts), others are left
// unwritten for the step to write before it reads, or filled in parts.
template <class T>
class ScratchArray
{
  static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                "only plain values are left unwritten");

public:
  enum Start
  {
    kZeroed,
    kUnwritten
  };
  ScratchArray(size_t size, Start start) : m_size(size)
  {
    const size_t bytes = std::max<size_t>(1, size * sizeof(T));
    if (size > size_t(-1) / sizeof(T))
      throw std::bad_alloc();
    m_data.reset(static_cast<T*>(start == kZeroed ? std::calloc(1, bytes) : std::malloc(bytes)));
    if (!m_data)
      throw std::bad_alloc();
    adviseLargePages(m_data.get(), size * sizeof(T));
  }
  size_t size() const { return m_size; }
  T* data() { return m_data.get(); }
  const T* data() const { return m_data.get(); }
  T& operator[](size_t i) { return m_data.get()[i]; }
  const T& operator[](size_t i) const { return m_data.get()[i]; }
  T* begin() { return data(); }
  T* end() { return data() + m_size; }
  // Every value set, in parts on several threads where they are many.
  void fill(const T& value)
  {
    const int parts = m_size * sizeof(T) >= kFillInParts ? 4 * collectorThreads() : 1;
    T* p = data();
    runCollectorParts(parts, [&](int part) {
      std::fill(p + partBegin(m_size, part, parts), p + partBegin(m_size, part + 1, parts), value);
    });
  }

private:
  static constexpr size_t kFillInParts = size_t(1) << 20;
  struct Free
  {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T, Free> m_data;
  size_t m_size;
};

// Room for that many elements in the array, at least doubling, with its
// fresh pages beyond its length touched in parts on several threads (so
// that the system's clearing of them is shared out); nothing is made there.
// For an array that shares its buffer with no other.
template <class T, class A>
void reserveInParts(OdArray<T, A>& array, unsigned int length)
{
  if (length <= array.physicalLength())
    return;
  array.reserve(std::max(length, 2 * array.physicalLength()));
  adviseLargePages(array.getPtr(), size_t(array.physicalLength()) * sizeof(T));
  touchInParts(const_cast<T*>(array.getPtr()), size_t(array.size()) * sizeof(T), size_t(length) * sizeof(T));
}

// The array lengthened to that many elements, its new ones left for the
// caller to write every one of (in parts on several threads): its room is
// made as by reserveInParts and only its length is set, so that no thread
// writes them all first. For elements of plain bytes. Where that cannot be
// done, it is resized as usual.
template <class T, class A>
T* lengthenForWriting(OdArray<T, A>& array, unsigned int length)
{
  if (length > array.size())
  {
    array.asArrayPtr();  // its own buffer before its room is counted
    reserveInParts(array, length);
    array.lengthenUnwritten(length);
  }
  return array.resize(length).asArrayPtr();
}

// A hash table of 64-bit keys, open addressed in one array: a lookup touches
// one or two cache lines, and clearing is one step whatever its capacity.
template <class Value>
class EdgeTable
{
public:
  void clear()
  {
    m_size = 0;
    if (++m_epoch == 0)
    {
      for (Slot& slot : m_slots)
        slot.epoch = 0;
      m_epoch = 1;
    }
  }
  size_t size() const { return m_size; }
  // Room for that many more keys without a rehash.
  void reserve(size_t more)
  {
    if (full(m_size + more))
      rehash(m_size + more);
  }
  const Value* find(std::uint64_t key) const
  {
    if (m_slots.empty())
      return nullptr;
    for (size_t i = hash(key) & m_mask;; i = (i + 1) & m_mask)
    {
      const Slot& slot = m_slots[i];
      if (slot.epoch != m_epoch)
        return nullptr;
      if (slot.key == key)
        return &slot.value;
    }
  }
  Value* find(std::uint64_t key) { return const_cast<Value*>(static_cast<const EdgeTable*>(this)->find(key)); }
  // The key's value, a new Value() when the key was not there.
  Value& get(std::uint64_t key)
  {
    if (full(m_size + 1))
      rehash(m_size + 1);
    for (size_t i = hash(key) & m_mask;; i = (i + 1) & m_mask)
    {
      Slot& slot = m_slots[i];
      if (slot.epoch != m_epoch)
      {
        slot.epoch = m_epoch;
        slot.key = key;
        slot.value = Value();
        ++m_size;
        return slot.value;
      }
      if (slot.key == key)
        return slot.value;
    }
  }
  template <class F>
  void forEach(F f) const
  {
    for (const Slot& slot : m_slots)
      if (slot.epoch == m_epoch)
        f(slot.key, slot.value);
  }

private:
  struct Slot
  {
    std::uint64_t key = 0;
    std::uint32_t epoch = 0;
    Value value = Value();
  };
  // At most three quarters of the slots are used.
  bool full(size_t keys) const { return keys * 4 > m_slots.size() * 3; }
  static size_t hash(std::uint64_t key)
  {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return size_t(key);
  }
  void rehash(size_t keys)
  {
    size_t capacity = 16;
    while (keys * 4 > capacity * 3)
      capacity *= 2;
    std::vector<Slot> old;
    resizeOnLargePages(old, capacity);
    old.swap(m_slots);
    m_mask = capacity - 1;
    const std::uint32_t epoch = m_epoch;
    m_epoch = 1;
    m_size = 0;
    for (Slot& slot : old)
      if (slot.epoch == epoch)
        get(slot.key) = slot.value;
  }

  std::vector<Slot> m_slots;
  size_t m_mask = 0;
  std::uint32_t m_epoch = 1;
  size_t m_size = 0;
};

// Edge keys (from << 32 | to) kept by their first vertex: a vertex's first
// few edges lie together in one slot of an array indexed by the vertex, so
// that the edges of neighbouring triangles share cache lines; further edges
// of a vertex, and vertices beyond the array, go to a hash table.
template <class Value, int kInline>
class VertexEdgeTable
{
public:
  void clear()
  {
    m_overflow.clear();
    m_touched.clear();
    if (++m_epoch == 0)
    {
      for (Bucket& bucket : m_direct)
        bucket.epoch = 0;
      m_epoch = 1;
    }
  }
  // Vertices below the count get slots of their own; only while the table is empty.
  void prepare(size_t vertices, size_t edges)
  {
    if (m_touched.empty() && m_overflow.size() == 0 && vertices > m_direct.size() && vertices <= kMaxDirect)
      m_direct = ScratchArray<Bucket>(vertices, ScratchArray<Bucket>::kZeroed);  // zero bytes: no edge
    // Within the array's reach only a vertex's edges beyond its slot go to
    // the hash table, which grows as they come.
    if (vertices > m_direct.size())
      m_overflow.reserve(edges);
  }
  const Value* find(std::uint64_t key) const
  {
    const std::uint32_t from = std::uint32_t(key >> 32);
    if (from < m_direct.size())
    {
      const Bucket& bucket = m_direct[from];
      if (bucket.epoch != m_epoch)
        return nullptr;
      const std::int32_t to = std::int32_t(std::uint32_t(key));
      for (int k = 0; k < bucket.count; ++k)
        if (bucket.to[k] == to)
          return &bucket.value[k];
      if (bucket.count < kInline)
        return nullptr;
    }
    return m_overflow.find(key);
  }
  Value* find(std::uint64_t key) { return const_cast<Value*>(static_cast<const VertexEdgeTable*>(this)->find(key)); }
  // The key's value, a new Value() when the key was not there.
  Value& get(std::uint64_t key)
  {
    const std::uint32_t from = std::uint32_t(key >> 32);
    if (from < m_direct.size())
    {
      Bucket& bucket = m_direct[from];
      if (bucket.epoch != m_epoch)
      {
        bucket.epoch = m_epoch;
        bucket.count = 0;
        m_touched.push_back(from);
      }
      const std::int32_t to = std::int32_t(std::uint32_t(key));
      for (int k = 0; k < bucket.count; ++k)
        if (bucket.to[k] == to)
          return bucket.value[k];
      if (bucket.count < kInline)
      {
        bucket.to[bucket.count] = to;
        bucket.value[bucket.count] = Value();
        return bucket.value[bucket.count++];
      }
    }
    return m_overflow.get(key);
  }
  // Whether every vertex below the count has a slot of its own.
  bool reaches(size_t vertices) const { return vertices <= m_direct.size(); }
  // Fills an empty table that reaches every vertex, in that many parts of
  // the vertices on several threads: edges(from, put, part) calls put(to,
  // value) for each edge of the vertex, none twice.
  template <class Edges>
  void fillInParts(size_t vertices, const Edges& edges, int parts)
  {
    std::vector<std::vector<std::uint32_t>> touched(static_cast<size_t>(parts));
    std::vector<std::vector<std::pair<std::uint64_t, Value>>> beyond(static_cast<size_t>(parts));
    const std::uint32_t epoch = m_epoch;
    runCollectorParts(parts, [&](int part) {
      // Gathered apart and handed over at the end (the parts' lists share cache lines).
      std::vector<std::uint32_t> touchedHere;
      std::vector<std::pair<std::uint64_t, Value>> beyondHere;
      for (size_t from = partBegin(vertices, part, parts), end = partBegin(vertices, part + 1, parts); from < end;
           ++from)
      {
        Bucket& bucket = m_direct[from];
        bool any = false;
        const auto put = [&](std::int32_t to, const Value& value) {
          if (!any)
          {
            bucket.epoch = epoch;
            bucket.count = 0;
            touchedHere.push_back(std::uint32_t(from));
            any = true;
          }
          if (bucket.count < kInline)
          {
            bucket.to[bucket.count] = to;
            bucket.value[bucket.count++] = value;
          }
          else
            beyondHere.emplace_back((std::uint64_t(from) << 32) | std::uint32_t(to), value);
        };
        edges(from, put, part);
      }
      touched[size_t(part)].swap(touchedHere);
      beyond[size_t(part)].swap(beyondHere);
    });
    for (int part = 0; part < parts; ++part)
    {
      m_touched.insert(m_touched.end(), touched[size_t(part)].begin(), touched[size_t(part)].end());
      for (const auto& edge : beyond[size_t(part)])
        m_overflow.get(edge.first) = edge.second;
    }
  }
  template <class F>
  void forEach(F f) const
  {
    for (std::uint32_t from : m_touched)
    {
      const Bucket& bucket = m_direct[from];
      for (int k = 0; k < bucket.count; ++k)
        f((std::uint64_t(from) << 32) | std::uint32_t(bucket.to[k]), bucket.value[k]);
    }
    m_overflow.forEach(f);
  }

private:
  static constexpr size_t kMaxDirect = size_t(1) << 26;
  struct Bucket
  {
    std::uint32_t epoch = 0;
    std::int32_t count = 0;
    std::int32_t to[kInline];
    Value value[kInline];
  };
  ScratchArray<Bucket> m_direct{0, ScratchArray<Bucket>::kZeroed};
  std::vector<std::uint32_t> m_touched;
  EdgeTable<Value> m_overflow;
  std::uint32_t m_epoch = 1;
};

class kvnViewDataCollectorSimplifier : public OdGiGeometrySimplifier
{
public:
  // Edges meeting at more than this angle (degrees) are feature edges.
  static constexpr double kFeatureAngle = 80.0;
  // A vertex normal further than this (degrees) from its face makes the edge smooth.
  static constexpr double kVertexNormalAngle = 5.0;

  typedef std::map<OdDbObjectId, MeshData> MaterialMeshes;

  // Shells come straight from the draw: only their traits are read of a record.
  kvnViewDataCollectorSimplifier() { setShellsFromDraw(true); }
  ~kvnViewDataCollectorSimplifier() override;

  void generateMeshFaces(OdInt32 numRows, OdInt32 numColumns, const OdGiFaceData* pFaceData = nullptr) override;
  void meshFaceOut(const OdInt32* faceList, const OdGeVector3d* pNormal) override;
  void generateShellFaces(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* pEdgeData = nullptr,
                          const OdGiFaceData* pFaceData = nullptr) override;
  // Final: a shell of triangles only is written without them (see generateShellFaces).
  void shellFaceOut(OdInt32 faceListSize, const OdInt32* faceList, const OdGeVector3d* pNormal) final;
  void triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal) final;
  // The collector keeps triangles only: the wires of shells and meshes give nothing.
  void generateShellWires(OdInt32, const OdInt32*, const OdGiEdgeData* = nullptr,
                          const OdGiFaceData* = nullptr) override
  {
  }
  void generateMeshWires(OdInt32, OdInt32, const OdGiEdgeData* = nullptr, const OdGiFaceData* = nullptr) override {}
  // Fills the visible and smooth edge sets from one shell.
  virtual void classifyShellEdges(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* pEdgeData,
                                  const OdGiFaceData* pFaceData);

  // The entity being drawn (null: none); a polygon mesh's own edge flags classify its shells.
  void setCurrentEntity(const OdDbObjectId& id);
  const OdDbObjectId& currentEntity() const { return m_currentEntity; }
  void setCurrentMaterial(const OdDbObjectId& id) { m_currentMaterial = id; }
  const OdDbObjectId& currentMaterial() const { return m_currentMaterial; }
  MaterialMeshes& meshes() { return m_meshes; }
  QVector<OdDbObjectId>& blockStack() { return m_blockStack; }
  void clearEdgeSets();
  bool isVisibleEdge(OdInt32 from, OdInt32 to) const { return (edgeBits(from, to) & kVisibleBit) != 0; }
  bool isSmoothEdge(OdInt32 from, OdInt32 to) const { return (edgeBits(from, to) & kSmoothBit) != 0; }
  size_t visibleEdgeCount() const { return m_visibleCount; }
  size_t smoothEdgeCount() const { return m_smoothCount; }
  void setUseModelCoordinates(bool use) { m_useModelCoordinates = use; }
  bool useModelCoordinates() const { return m_useModelCoordinates; }
  // The vectorizer whose model transform model coordinates undo.
  void setVectorizer(OdGsBaseVectorizer* vectorizer) { m_vectorizer = vectorizer; }

  // What an entity's draw must not lose to a nested entity's draw.
  struct EntityState
  {
    OdDbObjectId entity;
    bool isPolyMesh = false;
    MaterialMeshes meshes;
  };
  EntityState takeEntityState();
  void restoreEntityState(EntityState&& state);

  // What every triangle of one shell or mesh shares: the vertices, the
  // transform to model coordinates and the vertex normals.
  struct TriangleSource
  {
    const OdGePoint3d* points = nullptr;
    OdInt32 count = 0;
    const OdGeVector3d* vertexNormals = nullptr;
    bool transform = false;
    OdGeMatrix3d toModel, rotation;
  };
  // A shell of triangles that is all its drawable has drawn, kept to be
  // classified and written later (on any thread) with the same result.
  struct KeptShell
  {
    OdDbObjectId material;
    std::vector<OdGePoint3d> points;
    std::vector<OdInt32> faceList;
    std::vector<OdGeVector3d> vertexNormals;
    TriangleSource source;  // its arrays' pointers are set when it is written
    size_t corners() const { return faceList.size() / 4 * 3; }
  };
  // Keeps a drawable's shell of triangles, where there are several threads
  // to write such shells side by side and nothing else of the drawable can
  // depend on its edges: the first geometry of a drawable with an entity,
  // without edge or face data the collector reads, of fewer triangles than
  // are written in parts. Anything drawn after it writes it first.
  void setKeepShells(bool keep) { m_keepShells = keep; }
  // The shell kept of what was drawn (null: none), taken from the simplifier.
  std::unique_ptr<KeptShell> takeKeptShell() { return std::move(m_kept); }
  // The meshes a kept shell gives, the same as when drawn.
  static MaterialMeshes writeKeptShell(const KeptShell& shell);

protected:
  void onRecordTraits(const OdGiTraitsData& traits, const OdGiRecord& record) override;

private:
  // The key of the edge from a corner to the next; throws for a corner of
  // its face (from, to, next) outside the vertices.
  static std::uint64_t checkedEdgeKey(OdInt32 from, OdInt32 to, OdInt32 next, OdInt32 pointCount);
  static std::uint64_t edgeKey(OdInt32 from, OdInt32 to)
  {
    return (std::uint64_t(std::uint32_t(from)) << 32) | std::uint32_t(to);
  }
  // An edge's classes: in the visible set, in the smooth set, or both.
  static constexpr std::uint8_t kVisibleBit = 1, kSmoothBit = 2;
  std::uint8_t edgeBits(OdInt32 from, OdInt32 to) const
  {
    const std::uint8_t* bits = m_edges.find(edgeKey(from, to));
    return bits ? *bits : 0;
  }
  // Puts the edge into the set; false when it was there already.
  bool insertEdge(std::uint64_t key, std::uint8_t bit)
  {
    std::uint8_t& bits = m_edges.get(key);
    if (bits & bit)
      return false;
    bits |= bit;
    ++(bit == kVisibleBit ? m_visibleCount : m_smoothCount);
    return true;
  }
  // What an edge's kind and the edges met before decide: Stop (the drawable
  // meets edges drawn before it: answer false), Next (decided), or Compare
  // (a silhouette edge not yet smooth: the normals on its sides decide).
  enum class EdgeStep
  {
    Stop,
    Next,
    Compare
  };
  EdgeStep edgeStep(std::uint64_t key, int kind, bool& untouched)
  {
    if (kind == kOdGiVisible)
    {
      if (!insertEdge(key, kVisibleBit) && untouched)
        return EdgeStep::Stop;  // drawn before within this drawable
      untouched = false;
      return EdgeStep::Next;
    }
    if (kind == kOdGiInvisible)
      return EdgeStep::Next;
    const std::uint8_t* bits = kind == kOdGiSilhouette ? m_edges.find(key) : nullptr;
    if (kind != kOdGiSilhouette || (bits && (*bits & kSmoothBit)))
      return untouched ? EdgeStep::Stop : EdgeStep::Next;
    return EdgeStep::Compare;
  }
  // An edge and its reverse met: both a feature (visible) or both smooth.
  void joinEdge(std::uint64_t key, std::uint64_t reverse, bool feature, bool& untouched)
  {
    const std::uint8_t bit = feature ? kVisibleBit : kSmoothBit;
    insertEdge(key, bit);
    insertEdge(reverse, bit);
    if (feature)
      untouched = false;
  }
  // A pending edge's face normal in m_pendingNormals (in a list of triangles:
  // its corner), or none once its reverse came.
  static constexpr std::uint32_t kClosed = 0xFFFFFFFFu;
  struct Pending
  {
    std::uint32_t normal = kClosed;
  };
  bool classifyGenericShell(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* pEdgeData,
                            const OdGiFaceData* pFaceData);
  bool classifyTriangleShell(OdInt32 faceCount, const OdInt32* faceList, const OdUInt8* visibility,
                             const OdGeVector3d* vertexNormals);
  bool classifyTriangleShellInParts(OdInt32 faceCount, const OdInt32* faceList, const OdGeVector3d* vertexNormals);
  TriangleSource triangleSource() const;
  class MeshWriter;
  // One triangle into the mesh of its material.
  void writeTriangle(const OdInt32* vertexIndices, const OdGeVector3d* pNormal, const TriangleSource& source,
                     MeshWriter& writer);
  // The faces of a shell of triangles only, as shellFaceOut and triangleOut would give them.
  void triangleShellFaces(OdInt32 faceCount, const OdInt32* faceList, const OdGiFaceData* pFaceData,
                          const TriangleSource* given = nullptr);
  // The same for a large shell into one mesh, in parts on several threads;
  // false, with nothing written, where a face would need the platform's
  // triangulation.
  bool triangleShellFacesInParts(OdInt32 faceCount, const OdInt32* faceList, const OdGiFaceData* pFaceData,
                                 const TriangleSource& source);
  void classifyPolyMeshShell(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* pEdgeData);

  const OdGiFaceData* m_faceData = nullptr;
  int m_faceCounter = 0;
  // The loop starts of the shell being triangulated and their face numbers.
  const OdInt32* m_shellFaceList = nullptr;
  // The shell's face list while it is known to hold triangles only.
  const OdInt32* m_triangleList = nullptr;
  std::vector<OdInt32> m_faceStarts;
  OdInt32 m_meshColumns = 0;
  bool m_inMeshFace = false;
  OdDbObjectId m_currentEntity;
  bool m_currentIsPolyMesh = false;
  QVector<OdDbObjectId> m_blockStack;
  OdDbObjectId m_currentMaterial;
  MaterialMeshes m_meshes;
  VertexEdgeTable<std::uint8_t, 7> m_edges;
  size_t m_visibleCount = 0, m_smoothCount = 0;
  // Each corner's edge classes (its edge's in m_edges) as the classification
  // in parts gave them, for the face list they are of (null: none).
  const OdInt32* m_cornerBitsList = nullptr;
  ScratchArray<std::uint8_t> m_cornerBits{0, ScratchArray<std::uint8_t>::kZeroed};
  // Edges met once in the shell, with their face's normal, waiting for their reverse.
  VertexEdgeTable<Pending, 7> m_pending;
  std::vector<OdGeVector3d> m_pendingNormals;
  bool m_useModelCoordinates = false;
  OdGsBaseVectorizer* m_vectorizer = nullptr;
  // Where triangleOut writes while a shell is being output (null: a writer of its own).
  MeshWriter* m_writer = nullptr;
  bool m_keepShells = false;
  std::unique_ptr<KeptShell> m_kept;
  // The kept shell written now, before what comes after it.
  void writeKeptShellNow();
  // A kept shell classified and written, its vertices in place of the current ones meanwhile.
  void writeShell(const KeptShell& shell);
};

} // namespace kvnViewDataCollector

#endif
