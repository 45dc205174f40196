#include "kvnViewDataCollectorSimplifier.h"

#include "kvnDbPolyMesh.h"

#include "OdDbEntity.h"
#include "OdError.h"
#include "OdGeGbl.h"
#include "OdGiRecorder.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsParallel.h"
#include "OdUsableCores.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

namespace kvnViewDataCollector {

namespace {

std::atomic<int> g_threads{0};

OdGsThreadPool& collectorPool()
{
  static OdGsThreadPool pool;
  return pool;
}

} // namespace

void setCollectorThreads(int threads) { g_threads.store(std::max(0, threads)); }

int collectorThreads()
{
  const int threads = g_threads.load();
  if (threads > 0)
    return threads;
  // Beyond eight the memory, not the processor, is what the steps wait for.
  return int(std::max(1u, std::min(8u, odUsableCores())));
}

void runCollectorParts(int parts, const std::function<void(int)>& work)
{
  const int threads = collectorThreads();
  if (parts <= 0)
    return;
  if (threads <= 1 || parts == 1)
  {
    for (int i = 0; i < parts; ++i)
      work(i);
    return;
  }
  std::exception_ptr error;
  std::mutex mutex;
  collectorPool().run(parts, threads, [&](int i) {
    try
    {
      work(i);
    }
    catch (...)
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!error)
        error = std::current_exception();
    }
  });
  if (error)
    std::rethrow_exception(error);
}

void adviseLargePages(const void* p, size_t bytes)
{
#ifdef MADV_HUGEPAGE
  const std::uintptr_t large = std::uintptr_t(1) << 21;
  if (!p || bytes < 4 * large)
    return;
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + large - 1) & ~(large - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(large - 1);
  if (end > begin)
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

void touchInParts(void* p, size_t from, size_t to)
{
  const size_t kPage = 4096, kLeast = size_t(8) << 20;
  if (!p || to <= from || to - from < kLeast || collectorThreads() <= 1)
    return;
  volatile char* bytes = static_cast<volatile char*>(p);
  const int parts = 4 * collectorThreads();
  runCollectorParts(parts, [&](int part) {
    const size_t end = from + partBegin(to - from, part + 1, parts);
    for (size_t b = from + partBegin(to - from, part, parts); b < end; b += kPage)
      bytes[b] = 0;
  });
}

namespace {

const double kRadToDeg = 180.0 / 3.14159265358979323846;

// The vector operations of the shell walk, inline and with the same
// arithmetic (so the same results) as the geometry library's.
inline __attribute__((always_inline)) double lengthOf(const OdGeVector3d& v)
{
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// sqrt(square) <= limit, with the root taken only where the square is too close to tell.
inline __attribute__((always_inline)) bool rootAtMost(double square, double limit)
{
  const double bound = limit * limit;
  if (square > 1.001 * bound)
    return false;
  if (square < 0.999 * bound)
    return true;
  return std::sqrt(square) <= limit;
}

// lengthOf(v) <= limit.
inline __attribute__((always_inline)) bool lengthAtMost(const OdGeVector3d& v, double limit)
{
  return rootAtMost(v.x * v.x + v.y * v.y + v.z * v.z, limit);
}

// v / length as normalOf gives it, for a length worked out already.
inline __attribute__((always_inline)) OdGeVector3d normalOf(const OdGeVector3d& v, double length, double tolerance)
{
  OdGeVector3d n(v);
  if (length > tolerance && length > 0.0)
    n /= length;
  return n;
}

inline __attribute__((always_inline)) OdGeVector3d normalOf(const OdGeVector3d& v, double tolerance)
{
  return normalOf(v, lengthOf(v), tolerance);
}

// Degrees between two directions; 0 when either has no direction.
inline double degreesBetween(const OdGeVector3d& a, const OdGeVector3d& b)
{
  const double tolerance = OdGeContext::gTol.equalVector();
  if (lengthOf(a) <= tolerance || lengthOf(b) <= tolerance)
    return 0.0;
  return std::fabs(std::atan2(lengthOf(a.crossProduct(b)), a.dotProduct(b)) * kRadToDeg);
}

// degreesBetween(a, b) > limit (0 to 180) for cosLimit = cos(limit): the
// cosine decides, and the arc tangent only within a hair of the limit.
inline __attribute__((always_inline)) bool beyondDegrees(const OdGeVector3d& a, const OdGeVector3d& b, double limit,
                                                         double cosLimit)
{
  const double tolerance = OdGeContext::gTol.equalVector();
  if (lengthAtMost(a, tolerance) || lengthAtMost(b, tolerance))
    return 0.0 > limit;
  const OdGeVector3d c = a.crossProduct(b);
  const double d = a.dotProduct(b);
  const double r = std::sqrt(d * d + (c.x * c.x + c.y * c.y + c.z * c.z));
  if (r > 0.0)
  {
    const double cosine = d / r;
    if (cosine > cosLimit + 1e-9)
      return false;
    if (cosine < cosLimit - 1e-9)
      return true;
  }
  return degreesBetween(a, b) > limit;
}

// The normal the shell walk gives a corner: p0 with p1 and p2 after it;
// +Z where two of them are one point, zero where the edges are parallel.
// The three distances come from the caller (each the length of the
// difference, either way round), and the unit directions from p0 to p1
// and to p2 where the caller has them (normalOf of the differences).
inline __attribute__((always_inline)) OdGeVector3d cornerNormal(const OdGePoint3d& p0, const OdGePoint3d& p1,
                                                                const OdGePoint3d& p2, double d01, double d02,
                                                                double d12, double tolerance,
                                                                const OdGeVector3d* unit01 = nullptr,
                                                                const OdGeVector3d* unit02 = nullptr)
{
  const double samePoint = 1e-6;
  if (d01 <= samePoint || d02 <= samePoint || d12 <= samePoint)
    return OdGeVector3d::kZAxis;
  const OdGeVector3d u = p1 - p0, v = p2 - p0;
  if (d01 <= tolerance || d02 <= tolerance)
    return OdGeVector3d();
  const OdGeVector3d nu = unit01 ? *unit01 : normalOf(u, d01, tolerance);
  const OdGeVector3d nv = unit02 ? *unit02 : normalOf(v, d02, tolerance);
  if (lengthOf(nu.crossProduct(nv)) <= tolerance)
    return OdGeVector3d();
  return normalOf(u.crossProduct(v), tolerance);
}

// The corner normals of one triangle a, b, c: its distances and the unit
// directions of its edges, each made once and read by two corners (the
// direction of an edge either way round is the other's exact negation).
struct TriangleEdges
{
  double distance[3];  // |a - b|, |b - c|, |c - a|
  OdGeVector3d unit[3];  // of b - a, c - b, a - c

  void set(const OdGePoint3d* points, const OdInt32* loop, double tolerance)
  {
    for (int i = 0; i < 3; ++i)
    {
      const OdGePoint3d &from = points[loop[i]], &to = points[loop[(i + 1) % 3]];
      distance[i] = lengthOf(from - to);
      unit[i] = normalOf(to - from, distance[i], tolerance);
    }
  }
  // cornerNormal at corner k, with the next corner and the one after.
  OdGeVector3d normal(const OdGePoint3d* points, const OdInt32* loop, int k, double tolerance) const
  {
    const int next = (k + 1) % 3, after = (k + 2) % 3;
    const OdGeVector3d toAfter = -unit[after];
    return cornerNormal(points[loop[k]], points[loop[next]], points[loop[after]], distance[k], distance[after],
                        distance[next], tolerance, &unit[k], &toAfter);
  }
};

// What cornerNormal gives a triangle's corner, without its root and
// division: +Z, no direction (zero, or too short to normalise), or the
// direction of the cross product it would normalise. Where the squares are
// too close to a limit to tell, the corner is left to cornerNormal itself.
// For tolerances in [kLeastTolerance, kSamePoint] only, and finite squares
// far from overflow.
struct CornerDirection
{
  enum Kind
  {
    kNone,
    kDirection,
    kExact
  } kind;
  OdGeVector3d direction;
};

const double kSamePoint = 1e-6, kLeastTolerance = 1e-13, kLargestSquare = 1e100;

inline __attribute__((always_inline)) CornerDirection cornerDirection(const OdGePoint3d* points, const OdInt32* loop,
                                                                      int k, double tolerance)
{
  const OdGePoint3d &p0 = points[loop[k]], &p1 = points[loop[(k + 1) % 3]], &p2 = points[loop[(k + 2) % 3]];
  const OdGeVector3d a = p0 - p1, b = p0 - p2, c = p1 - p2;
  const double s01 = a.x * a.x + a.y * a.y + a.z * a.z, s02 = b.x * b.x + b.y * b.y + b.z * b.z,
               s12 = c.x * c.x + c.y * c.y + c.z * c.z;
  if (!(s01 <= kLargestSquare && s02 <= kLargestSquare && s12 <= kLargestSquare))
    return {CornerDirection::kExact, OdGeVector3d()};
  if (rootAtMost(s01, kSamePoint) || rootAtMost(s02, kSamePoint) || rootAtMost(s12, kSamePoint))
    return {CornerDirection::kDirection, OdGeVector3d::kZAxis};
  // Both edges are longer than the tolerance. Their unit directions' cross
  // product (the sine of the corner's angle) against the tolerance: the
  // square of the cross product of the edges, relative to the squares of
  // their lengths, decides where it is more than twice or less than half;
  // the rounding of either is some 1e-15 of the sine.
  const OdGeVector3d u = p1 - p0, v = p2 - p0;
  const OdGeVector3d n = u.crossProduct(v);
  const double square = n.x * n.x + n.y * n.y + n.z * n.z;
  const double bound = tolerance * tolerance * (s01 * s02);
  if (square < 0.25 * bound)
    return {CornerDirection::kNone, OdGeVector3d()};
  if (!(square > 4.0 * bound))
    return {CornerDirection::kExact, OdGeVector3d()};
  // normalOf leaves a vector no longer than the tolerance as it is: no direction.
  if (rootAtMost(square, tolerance))
    return {CornerDirection::kNone, OdGeVector3d()};
  return {CornerDirection::kDirection, n};
}

// For a and b of any length (neither zero), whether the angle between them
// is beyond the limit as beyondDegrees decides it for their normals: 1 yes,
// 0 no, -1 too close to the limit to tell this way. The cosine d / sqrt(s)
// is compared through squares, clear of the limit's window by a margin far
// above the rounding (of the normals and of these products, some 1e-15).
inline __attribute__((always_inline)) int beyondByDirection(const OdGeVector3d& a, const OdGeVector3d& b,
                                                            double cosLimit)
{
  const double margin = 1e-9 + 1e-10;
  const double high = cosLimit + margin, low = cosLimit - margin;
  const OdGeVector3d c = a.crossProduct(b);
  const double d = a.dotProduct(b);
  const double s = d * d + (c.x * c.x + c.y * c.y + c.z * c.z);
  if (!(s > 1e-280 && s < 1e280) || !(low > 0.0))
    return -1;
  if (d > 0.0 && d * d > high * high * s)
    return 0;
  if (d < 0.0 || d * d < low * low * s)
    return 1;
  return -1;
}

// Shells of triangles from this many on are written in parts on several threads.
const OdInt32 kWriteInParts = 1 << 14;

const double kCosFeatureAngle = std::cos(80.0 / kRadToDeg);
const double kCosVertexNormalAngle = std::cos(5.0 / kRadToDeg);

// The edges of a face list's loops.
size_t edgeCount(OdInt32 faceListSize, const OdInt32* faceList)
{
  size_t edges = 0;
  for (OdInt32 i = 0; i < faceListSize;)
  {
    const OdInt32 count = std::abs(faceList[i]);
    edges += size_t(count);
    i += count + 1;
  }
  return edges;
}

} // namespace

kvnViewDataCollectorSimplifier::~kvnViewDataCollectorSimplifier() = default;

// Writes triangles into the meshes of their materials in place: a mesh's
// arrays grow a run of triangles at a time (left unwritten: writeTriangle
// writes every element of the triangle it takes) and are cut to what was
// written when the writer closes. A few meshes stay open at once, for faces that alternate materials.
class kvnViewDataCollectorSimplifier::MeshWriter
{
public:
  struct Triangle
  {
    OdInt32 first;  // the number of its first corner
    OdInt32* face;
    OdInt32* kinds;
    OdGePoint3d* corners;
    OdGeVector3d* normals;
    OdGePoint3d* coords;
  };

  // expected: how many triangles may come (0: not known), for the room asked at once.
  MeshWriter(MaterialMeshes& meshes, unsigned expected) : m_meshes(meshes), m_expected(expected) {}
  MeshWriter(const MeshWriter&) = delete;
  MeshWriter& operator=(const MeshWriter&) = delete;
  ~MeshWriter()
  {
    for (int i = 0; i < m_open; ++i)
      close(m_slots[i]);
  }

  // Room for one more triangle in the material's mesh.
  Triangle next(OdDbStub* material)
  {
    Slot* slot = m_last >= 0 && m_slots[m_last].material == material ? &m_slots[m_last] : find(material);
    if (slot->written == slot->room)
      grow(*slot);
    const unsigned t = slot->written++;
    return Triangle{slot->firstCorner + OdInt32(3 * t), slot->faces + 4 * t, slot->kinds + 3 * t,
                    slot->points + 3 * t, slot->normals + 3 * t, slot->coords + 3 * t};
  }

private:
  struct Slot
  {
    OdDbStub* material = nullptr;
    MeshData* mesh = nullptr;
    unsigned points0 = 0, faces0 = 0, kinds0 = 0, normals0 = 0, coords0 = 0;  // lengths when opened
    OdInt32 firstCorner = 0;
    unsigned written = 0, room = 0, run = 0;  // triangles
    OdInt32* faces = nullptr;
    OdInt32* kinds = nullptr;
    OdGePoint3d* points = nullptr;
    OdGeVector3d* normals = nullptr;
    OdGePoint3d* coords = nullptr;
  };
  static constexpr int kSlots = 8;
  static constexpr unsigned kFirstRun = 16, kLongestRun = 1024;

  Slot* find(OdDbStub* material)
  {
    for (int i = 0; i < m_open; ++i)
      if (m_slots[i].material == material)
        return &m_slots[m_last = i];
    int i = m_open;
    if (m_open == kSlots)
    {
      // The longest open goes.
      i = m_evict;
      m_evict = (m_evict + 1) % kSlots;
      close(m_slots[i]);
    }
    else
      ++m_open;
    Slot& slot = m_slots[i];
    slot = Slot();
    slot.material = material;
    slot.mesh = &m_meshes[OdDbObjectId(material)];
    MeshData& mesh = *slot.mesh;
    slot.points0 = mesh.points.size();
    slot.faces0 = mesh.faceList.size();
    slot.kinds0 = mesh.edgeKinds.size();
    slot.normals0 = mesh.normals.size();
    slot.coords0 = mesh.mappingCoords.size();
    slot.firstCorner = OdInt32(slot.points0);
    // The only mesh of a shell of known size takes its room at once.
    if (m_expected > 1 && m_open == 1)
    {
      reserve(mesh.points, slot.points0 + 3 * m_expected);
      reserve(mesh.normals, slot.normals0 + 3 * m_expected);
      reserve(mesh.mappingCoords, slot.coords0 + 3 * m_expected);
      reserve(mesh.faceList, slot.faces0 + 4 * m_expected);
      reserve(mesh.edgeKinds, slot.kinds0 + 3 * m_expected);
    }
    return &m_slots[m_last = i];
  }

  // Room for that many, at least doubling: many shells into one mesh stay linear.
  template <class T>
  static void reserve(OdArray<T>& array, unsigned length)
  {
    reserveInParts(array, length);
  }

  void grow(Slot& slot)
  {
    slot.run = slot.run == 0 ? kFirstRun : std::min(kLongestRun, 2 * slot.run);
    if (m_expected > 0)
      slot.run = std::max(1u, std::min(slot.run, m_expected - std::min(m_expected, slot.written)));
    slot.room = slot.written + slot.run;
    MeshData& mesh = *slot.mesh;
    const unsigned room = slot.room;
    slot.points = lengthenForWriting(mesh.points, slot.points0 + 3 * room) + slot.points0;
    slot.normals = lengthenForWriting(mesh.normals, slot.normals0 + 3 * room) + slot.normals0;
    slot.coords = lengthenForWriting(mesh.mappingCoords, slot.coords0 + 3 * room) + slot.coords0;
    slot.faces = lengthenForWriting(mesh.faceList, slot.faces0 + 4 * room) + slot.faces0;
    slot.kinds = lengthenForWriting(mesh.edgeKinds, slot.kinds0 + 3 * room) + slot.kinds0;
  }

  static void close(Slot& slot)
  {
    if (!slot.mesh)
      return;
    MeshData& mesh = *slot.mesh;
    const unsigned t = slot.written;
    mesh.points.resize(slot.points0 + 3 * t);
    mesh.normals.resize(slot.normals0 + 3 * t);
    mesh.mappingCoords.resize(slot.coords0 + 3 * t);
    mesh.faceList.resize(slot.faces0 + 4 * t);
    mesh.edgeKinds.resize(slot.kinds0 + 3 * t);
    slot.mesh = nullptr;
  }

  MaterialMeshes& m_meshes;
  unsigned m_expected;
  Slot m_slots[kSlots];
  int m_open = 0, m_last = -1, m_evict = 0;
};


void kvnViewDataCollectorSimplifier::setCurrentEntity(const OdDbObjectId& id)
{
  m_currentEntity = id;
  m_currentIsPolyMesh = false;
  if (id.isNull())
    return;
  OdDbObjectPtr object = id.openObject();
  if (object.isNull())
    return;
  if (!object->isKindOf(OdDbEntity::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
  m_currentIsPolyMesh = kvnDbPolyMesh::desc() && object->isKindOf(kvnDbPolyMesh::desc());
}

kvnViewDataCollectorSimplifier::EntityState kvnViewDataCollectorSimplifier::takeEntityState()
{
  writeKeptShellNow();
  EntityState state;
  state.entity = m_currentEntity;
  state.isPolyMesh = m_currentIsPolyMesh;
  state.meshes.swap(m_meshes);
  m_currentEntity = OdDbObjectId();
  m_currentIsPolyMesh = false;
  return state;
}

void kvnViewDataCollectorSimplifier::restoreEntityState(EntityState&& state)
{
  m_currentEntity = state.entity;
  m_currentIsPolyMesh = state.isPolyMesh;
  m_meshes.swap(state.meshes);
  m_kept.reset();  // not taken: its drawable's capture ended
}

void kvnViewDataCollectorSimplifier::writeKeptShellNow()
{
  if (!m_kept)
    return;
  const std::unique_ptr<KeptShell> shell = std::move(m_kept);
  writeShell(*shell);
}

void kvnViewDataCollectorSimplifier::writeShell(const KeptShell& shell)
{
  // What the shell being drawn has set up, back as it was afterwards.
  struct Restore
  {
    kvnViewDataCollectorSimplifier& s;
    OdInt32 count;
    const OdGePoint3d* points;
    const OdGiVertexData* data;
    OdDbObjectId material;
    const OdGiFaceData* faceData;
    int faceCounter;
    const OdInt32 *shellFaceList, *triangleList;
    std::vector<OdInt32> faceStarts;
    ~Restore()
    {
      s.setVertexData(count, points, data);
      s.m_currentMaterial = material;
      s.m_faceData = faceData;
      s.m_faceCounter = faceCounter;
      s.m_shellFaceList = shellFaceList;
      s.m_triangleList = triangleList;
      s.m_faceStarts.swap(faceStarts);
    }
  } restore{*this,         vertexDataCount(), vertexDataList(), vertexData(),   m_currentMaterial,
            m_faceData,    m_faceCounter,     m_shellFaceList,  m_triangleList, {}};
  restore.faceStarts.swap(m_faceStarts);
  OdGiVertexData normals;
  if (!shell.vertexNormals.empty())
    normals.setNormals(shell.vertexNormals.data());
  const OdInt32 count = OdInt32(shell.points.size());
  setVertexData(count, shell.points.data(), shell.vertexNormals.empty() ? nullptr : &normals);
  m_currentMaterial = shell.material;
  const OdInt32* faces = shell.faceList.data();
  const OdInt32 size = OdInt32(shell.faceList.size());
  m_faceData = nullptr;
  m_faceCounter = 0;
  m_faceStarts.clear();
  m_shellFaceList = m_triangleList = faces;
  classifyShellEdges(size, faces, nullptr, nullptr);
  TriangleSource source = shell.source;
  source.points = shell.points.data();
  source.count = count;
  source.vertexNormals = shell.vertexNormals.empty() ? nullptr : shell.vertexNormals.data();
  triangleShellFaces(size / 4, faces, nullptr, &source);
}

kvnViewDataCollectorSimplifier::MaterialMeshes kvnViewDataCollectorSimplifier::writeKeptShell(const KeptShell& shell)
{
  kvnViewDataCollectorSimplifier s;
  s.writeShell(shell);
  MaterialMeshes meshes;
  meshes.swap(s.m_meshes);
  return meshes;
}

void kvnViewDataCollectorSimplifier::clearEdgeSets()
{
  m_edges.clear();
  m_visibleCount = m_smoothCount = 0;
  m_cornerBitsList = nullptr;
}

void kvnViewDataCollectorSimplifier::onRecordTraits(const OdGiTraitsData& traits, const OdGiRecord& record)
{
  OdGiGeometrySimplifier::onRecordTraits(traits, record);
  m_currentMaterial = OdDbObjectId(traits.material);
}

void kvnViewDataCollectorSimplifier::generateMeshFaces(OdInt32 numRows, OdInt32 numColumns,
                                                       const OdGiFaceData* pFaceData)
{
  writeKeptShellNow();
  m_faceData = pFaceData;
  m_faceCounter = 0;
  m_meshColumns = numColumns;
  MeshWriter writer(m_meshes, 0);
  m_writer = &writer;
  struct Forget
  {
    kvnViewDataCollectorSimplifier& s;
    ~Forget()
    {
      s.m_faceData = nullptr;
      s.m_writer = nullptr;
    }
  } forget{*this};
  OdGiGeometrySimplifier::generateMeshFaces(numRows, numColumns, pFaceData);
}

void kvnViewDataCollectorSimplifier::meshFaceOut(const OdInt32* faceList, const OdGeVector3d* pNormal)
{
  // The quad's face number from its first corner (row r, column c): hidden quads are skipped.
  if (m_meshColumns > 1)
    m_faceCounter = (faceList[0] / m_meshColumns) * (m_meshColumns - 1) + faceList[0] % m_meshColumns;
  m_inMeshFace = true;
  struct Leave
  {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{m_inMeshFace};
  OdGiGeometrySimplifier::meshFaceOut(faceList, pNormal);
}

void kvnViewDataCollectorSimplifier::generateShellFaces(OdInt32 faceListSize, const OdInt32* faceList,
                                                        const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData)
{
  m_faceData = pFaceData;
  m_faceCounter = 0;
  m_shellFaceList = faceList;
  m_faceStarts.clear();
  // A list of triangles only (the usual large one) in one pass without branches.
  bool triangles = faceListSize > 0 && faceListSize % 4 == 0;
  if (triangles)
  {
    bool other = false;
    for (OdInt32 i = 0; i < faceListSize; i += 4)
      other |= faceList[i] != 3;
    triangles = !other;
  }
  for (OdInt32 i = triangles ? faceListSize : 0; i < faceListSize;)
  {
    if (faceList[i] > 0)
      m_faceStarts.push_back(i);
    const OdInt32 count = std::abs(faceList[i]);
    if (count == 0 || faceListSize - i <= count)
      throw OdError_InvalidIndex();
    i += count + 1;
  }
  struct Forget
  {
    kvnViewDataCollectorSimplifier& s;
    ~Forget()
    {
      s.m_faceData = nullptr;
      s.m_shellFaceList = nullptr;
      s.m_triangleList = nullptr;
      s.m_cornerBitsList = nullptr;
    }
  } forget{*this};
  m_triangleList = triangles ? faceList : nullptr;
  if (m_keepShells && triangles && vertexDataList() && !m_kept && m_meshes.empty() && !m_currentEntity.isNull() &&
      !m_currentIsPolyMesh && m_visibleCount + m_smoothCount == 0 && !m_writer && !m_inMeshFace &&
      faceListSize / 4 < kWriteInParts && collectorThreads() > 1 && !(pEdgeData && pEdgeData->visibility()) &&
      !(pFaceData && (pFaceData->normals() || pFaceData->visibility() || pFaceData->materials())))
  {
    // Kept only with every corner a vertex: a damaged shell is refused now.
    const OdUInt32 count = OdUInt32(vertexDataCount());
    bool outside = false;
    for (OdInt32 i = 0; i < faceListSize; i += 4)
      outside |= (OdUInt32(faceList[i + 1]) >= count) | (OdUInt32(faceList[i + 2]) >= count) |
                 (OdUInt32(faceList[i + 3]) >= count);
    if (!outside)
    {
      std::unique_ptr<KeptShell> shell(new KeptShell);
      shell->material = m_currentMaterial;
      shell->points.assign(vertexDataList(), vertexDataList() + count);
      shell->faceList.assign(faceList, faceList + faceListSize);
      if (const OdGeVector3d* normals = vertexData() ? vertexData()->normals() : nullptr)
        shell->vertexNormals.assign(normals, normals + count);
      shell->source = triangleSource();
      m_kept = std::move(shell);
      return;
    }
  }
  writeKeptShellNow();
  classifyShellEdges(faceListSize, faceList, pEdgeData, pFaceData);
  if (triangles && vertexDataList())
  {
    triangleShellFaces(faceListSize / 4, faceList, pFaceData);
    return;
  }
  MeshWriter writer(m_meshes, 0);
  m_writer = &writer;
  struct Reset
  {
    MeshWriter*& writer;
    ~Reset() { writer = nullptr; }
  } reset{m_writer};
  OdGiGeometrySimplifier::generateShellFaces(faceListSize, faceList, pEdgeData, pFaceData);
}

void kvnViewDataCollectorSimplifier::shellFaceOut(OdInt32 faceListSize, const OdInt32* faceList,
                                                  const OdGeVector3d* pNormal)
{
  if (!m_inMeshFace && m_shellFaceList)
  {
    // The face's number: hidden faces are skipped but keep theirs.
    const OdInt32 start = OdInt32(faceList - m_shellFaceList);
    auto it = std::lower_bound(m_faceStarts.begin(), m_faceStarts.end(), start);
    if (it != m_faceStarts.end() && *it == start)
      m_faceCounter = int(it - m_faceStarts.begin());
  }
  OdGiGeometrySimplifier::shellFaceOut(faceListSize, faceList, pNormal);
}

kvnViewDataCollectorSimplifier::TriangleSource kvnViewDataCollectorSimplifier::triangleSource() const
{
  TriangleSource source;
  source.points = vertexDataList();
  source.count = vertexDataCount();
  source.vertexNormals = vertexData() ? vertexData()->normals() : nullptr;
  // Identity transforms are left out.
  source.transform = m_useModelCoordinates && m_vectorizer;
  if (source.transform)
  {
    source.toModel = m_vectorizer->worldDraw().geometry().getWorldToModelTransform();
    OdGeVector3d x, y, z;
    OdGePoint3d origin;
    source.toModel.getCoordSystem(origin, x, y, z);
    source.rotation.setCoordSystem(OdGePoint3d::kOrigin, x.isZeroLength() ? x : x.normal(),
                                   y.isZeroLength() ? y : y.normal(), z.isZeroLength() ? z : z.normal());
  }
  return source;
}

void kvnViewDataCollectorSimplifier::triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal)
{
  if (!m_writer)
    writeKeptShellNow();
  if (!vertexDataList())
    return;
  const TriangleSource source = triangleSource();
  if (m_writer)
  {
    writeTriangle(vertexIndices, pNormal, source, *m_writer);
    return;
  }
  MeshWriter writer(m_meshes, 1);
  writeTriangle(vertexIndices, pNormal, source, writer);
}

void kvnViewDataCollectorSimplifier::writeTriangle(const OdInt32* vertexIndices, const OdGeVector3d* pNormal,
                                                   const TriangleSource& source, MeshWriter& writer)
{
  const OdGePoint3d* points = source.points;
  for (int k = 0; k < 3; ++k)
    if (vertexIndices[k] < 0 || vertexIndices[k] >= source.count)
      throw OdError_InvalidIndex();

  OdDbStub* material = m_currentMaterial;
  if (m_faceData && m_faceData->materials() && m_faceCounter >= 0)
    if (OdDbStub* faceMaterial = m_faceData->materials()[m_faceCounter])
      material = faceMaterial;

  const MeshWriter::Triangle out = writer.next(material);
  out.face[0] = 3;
  for (int k = 0; k < 3; ++k)
    out.face[1 + k] = out.first + k;
  for (int k = 0; k < 3; ++k)
  {
    const std::uint8_t bits = edgeBits(vertexIndices[k], vertexIndices[(k + 1) % 3]);
    out.kinds[k] = (bits & kVisibleBit) ? kVisibleEdge : (bits & kSmoothBit) ? kSmoothEdge : kPlainEdge;
  }
  const bool transform = source.transform;
  OdGePoint3d* corners = out.corners;
  for (int k = 0; k < 3; ++k)
    corners[k] = transform ? source.toModel * points[vertexIndices[k]] : points[vertexIndices[k]];

  OdGeVector3d* normals = out.normals;
  const OdGeVector3d* vertexNormals = source.vertexNormals;
  if (vertexNormals)
    for (int k = 0; k < 3; ++k)
      normals[k] = transform ? source.rotation * vertexNormals[vertexIndices[k]] : vertexNormals[vertexIndices[k]];
  else if (pNormal)
    for (int k = 0; k < 3; ++k)
      normals[k] = transform ? source.rotation * *pNormal : *pNormal;
  else
  {
    const OdGePoint3d& p0 = corners[0];
    const double tolerance = OdGeContext::gTol.equalVector();
    OdGeVector3d a = p0 - corners[1], c = p0 - corners[2];
    if (lengthOf(a) > tolerance)
      a = normalOf(a, tolerance);
    if (lengthOf(c) > tolerance)
      c = normalOf(c, tolerance);
    const OdGeVector3d n = a.crossProduct(c);
    for (int k = 0; k < 3; ++k)
      normals[k] = n;
  }
  for (int k = 0; k < 3; ++k)
    out.coords[k] = OdGePoint3d::kOrigin;
}

void kvnViewDataCollectorSimplifier::triangleShellFaces(OdInt32 faceCount, const OdInt32* faceList,
                                                        const OdGiFaceData* pFaceData, const TriangleSource* given)
{
  // The classification's corner classes serve this list once.
  struct Forget
  {
    const OdInt32*& list;
    ~Forget() { list = nullptr; }
  } forget{m_cornerBitsList};
  const TriangleSource source = given ? *given : triangleSource();
  const OdGePoint3d* v = source.points;
  const OdInt32 count = source.count;
  // Every corner is checked before anything is written.
  bool bad = false;
  for (OdInt32 i = 0; i < 4 * faceCount; i += 4)
    bad |= (OdUInt32(faceList[i + 1]) >= OdUInt32(count)) | (OdUInt32(faceList[i + 2]) >= OdUInt32(count)) |
           (OdUInt32(faceList[i + 3]) >= OdUInt32(count));
  if (bad)
    throw OdError_InvalidIndex();
  if (faceCount >= kWriteInParts && collectorThreads() > 1 && !(pFaceData && pFaceData->materials()) &&
      triangleShellFacesInParts(faceCount, faceList, pFaceData, source))
    return;
  const OdGeVector3d* faceNormals = pFaceData ? pFaceData->normals() : nullptr;
  const OdUInt8* visibility = pFaceData ? pFaceData->visibility() : nullptr;
  const double tolerance = OdGeContext::gTol.equalVector();
  MeshWriter writer(m_meshes, unsigned(faceCount));
  for (OdInt32 f = 0; f < faceCount; ++f)
  {
    if (visibility && visibility[f] == kOdGiInvisible)
      continue;
    m_faceCounter = f;
    const OdInt32* face = faceList + 4 * f;
    // What the platform's shellFaceOut does with a triangle: its own
    // triangulation, counter-clockwise about the face's normal.
    OdInt32 tri[3] = {face[1], face[2], face[3]};
    const OdGePoint3d& a = v[tri[0]];
    const OdGeVector3d cross = (v[tri[1]] - a).crossProduct(v[tri[2]] - a);
    const OdGeVector3d* given = faceNormals ? &faceNormals[f] : nullptr;
    OdGeVector3d normal = given && !(lengthOf(*given) <= tolerance) ? *given : cross;
    const double length = lengthOf(normal);
    if (length <= tolerance)
      continue;
    if (length > 0.0)
      normal /= length;
    const double side = cross.dotProduct(normal);
    if (side == 0.0)
    {
      // No side to turn by: the platform's general triangulation.
      m_writer = &writer;
      struct Reset
      {
        MeshWriter*& writer;
        ~Reset() { writer = nullptr; }
      } reset{m_writer};
      OdGiGeometrySimplifier::shellFaceOut(4, face, given);
      continue;
    }
    if (side < 0.0)
      std::swap(tri[1], tri[2]);
    writeTriangle(tri, &normal, source, writer);
  }
}

namespace {

// A face's normal as the one-thread loop of triangleShellFaces makes it, and
// whether it is written: 1 as it is, -1 turned, 0 not at all, 2 by the
// platform's triangulation.
struct ShellFaceOut
{
  const OdInt32* faceList;
  const OdGePoint3d* v;
  const OdGeVector3d* faceNormals;
  const OdUInt8* visibility;
  double tolerance;

  int operator()(OdInt32 f, OdGeVector3d& normal) const
  {
    if (visibility && visibility[f] == kOdGiInvisible)
      return 0;
    const OdInt32* face = faceList + 4 * f;
    const OdGePoint3d& a = v[face[1]];
    const OdGeVector3d cross = (v[face[2]] - a).crossProduct(v[face[3]] - a);
    const OdGeVector3d* given = faceNormals ? &faceNormals[f] : nullptr;
    normal = given && !(lengthOf(*given) <= tolerance) ? *given : cross;
    const double length = lengthOf(normal);
    if (length <= tolerance)
      return 0;
    if (length > 0.0)
      normal /= length;
    const double side = cross.dotProduct(normal);
    return side == 0.0 ? 2 : side < 0.0 ? -1 : 1;
  }
};

} // namespace

bool kvnViewDataCollectorSimplifier::triangleShellFacesInParts(OdInt32 faceCount, const OdInt32* faceList,
                                                               const OdGiFaceData* pFaceData,
                                                               const TriangleSource& source)
{
  const OdGePoint3d* v = source.points;
  const ShellFaceOut faceOut{faceList, v, pFaceData ? pFaceData->normals() : nullptr,
                             pFaceData ? pFaceData->visibility() : nullptr, OdGeContext::gTol.equalVector()};

  const bool transform = source.transform;
  const OdGeVector3d* vertexNormals = source.vertexNormals;
  // A corner's edge classes from the classification where it left them for
  // this list; a turned face's edges are the reverse of its corners'.
  const std::uint8_t* cornerBits =
      m_cornerBitsList == faceList && m_cornerBits.size() == 3 * size_t(faceCount) ? m_cornerBits.data() : nullptr;
  // Where the mesh is new, it goes again if no triangle comes.
  const bool fresh = m_meshes.find(m_currentMaterial) == m_meshes.end();
  MeshData& mesh = m_meshes[m_currentMaterial];
  const unsigned points0 = mesh.points.size(), normals0 = mesh.normals.size(), coords0 = mesh.mappingCoords.size(),
                 faces0 = mesh.faceList.size(), kinds0 = mesh.edgeKinds.size();
  const auto cut = [&](unsigned n) {
    mesh.points.resize(points0 + 3 * n);
    mesh.normals.resize(normals0 + 3 * n);
    mesh.mappingCoords.resize(coords0 + 3 * n);
    mesh.faceList.resize(faces0 + 4 * n);
    mesh.edgeKinds.resize(kinds0 + 3 * n);
    if (n == 0 && fresh)
      m_meshes.erase(m_currentMaterial);
  };
  // The arrays lengthened at once for every face (their fresh pages touched
  // in parts), each element then written once where it is written.
  const unsigned all = unsigned(faceCount);
  const OdInt32 firstCorner = OdInt32(points0);
  OdGePoint3d* corners = nullptr;
  OdGeVector3d* normals = nullptr;
  OdGePoint3d* coords = nullptr;
  OdInt32 *faces = nullptr, *kinds = nullptr;
  try
  {
    corners = lengthenForWriting(mesh.points, points0 + 3 * all) + points0;
    normals = lengthenForWriting(mesh.normals, normals0 + 3 * all) + normals0;
    coords = lengthenForWriting(mesh.mappingCoords, coords0 + 3 * all) + coords0;
    faces = lengthenForWriting(mesh.faceList, faces0 + 4 * all) + faces0;
    kinds = lengthenForWriting(mesh.edgeKinds, kinds0 + 3 * all) + kinds0;
  }
  catch (...)
  {
    cut(0);
    throw;
  }
  // Triangle t of the mesh from face f with its normal (turned: its last two corners swapped).
  const auto put = [&](unsigned t, OdInt32 f, bool turned, const OdGeVector3d& faceNormal) {
    const OdInt32* face = faceList + 4 * f;
    const OdInt32 tri[3] = {face[1], turned ? face[3] : face[2], turned ? face[2] : face[3]};
    for (int k = 0; k < 3; ++k)
      corners[3 * t + k] = transform ? source.toModel * v[tri[k]] : v[tri[k]];
    if (vertexNormals)
      for (int k = 0; k < 3; ++k)
        normals[3 * t + k] = transform ? source.rotation * vertexNormals[tri[k]] : vertexNormals[tri[k]];
    else
    {
      const OdGeVector3d normal = transform ? source.rotation * faceNormal : faceNormal;
      for (int k = 0; k < 3; ++k)
        normals[3 * t + k] = normal;
    }
    faces[4 * t] = 3;
    for (int k = 0; k < 3; ++k)
      faces[4 * t + 1 + k] = firstCorner + OdInt32(3 * t) + k;
    for (int k = 0; k < 3; ++k)
      coords[3 * t + k] = OdGePoint3d::kOrigin;
    for (int k = 0; k < 3; ++k)
    {
      const std::uint8_t bits =
          cornerBits && !turned ? cornerBits[3 * size_t(f) + size_t(k)] : edgeBits(tri[k], tri[(k + 1) % 3]);
      kinds[3 * t + k] = (bits & kVisibleBit) ? kVisibleEdge : (bits & kSmoothBit) ? kSmoothEdge : kPlainEdge;
    }
  };

  // Every face written at its own number, as it is where none is left out;
  // the faces written, in order, in one list per part (a turned one's number
  // complemented), for where some are.
  const int parts = 4 * collectorThreads();
  std::vector<std::vector<OdInt32>> written(static_cast<size_t>(parts));
  std::vector<char> platform(static_cast<size_t>(parts), 0), left(static_cast<size_t>(parts), 0);
  runCollectorParts(parts, [&](int part) {
    const OdInt32 begin = OdInt32(partBegin(size_t(faceCount), part, parts));
    const OdInt32 end = OdInt32(partBegin(size_t(faceCount), part + 1, parts));
    std::vector<OdInt32>& list = written[size_t(part)];
    list.reserve(size_t(end - begin));
    OdGeVector3d normal;
    bool out0 = false;
    for (OdInt32 f = begin; f < end; ++f)
    {
      const int out = faceOut(f, normal);
      if (out == 2)
      {
        platform[size_t(part)] = 1;
        return;
      }
      if (!out)
      {
        out0 = true;
        continue;
      }
      list.push_back(out > 0 ? f : ~f);
      if (!out0)
        put(unsigned(f), f, out < 0, normal);
    }
    left[size_t(part)] = out0;
  });
  if (std::find(platform.begin(), platform.end(), 1) != platform.end())
  {
    cut(0);
    return false;
  }
  if (std::find(left.begin(), left.end(), 1) == left.end())
    return true;
  size_t triangles = 0;
  for (const std::vector<OdInt32>& list : written)
    triangles += list.size();
  // Some faces left out: each part's written again where its triangles begin.
  std::vector<unsigned> first(written.size() + 1, 0);
  for (size_t part = 0; part < written.size(); ++part)
    first[part + 1] = first[part] + unsigned(written[part].size());
  runCollectorParts(int(written.size()), [&](int part) {
    const std::vector<OdInt32>& list = written[size_t(part)];
    unsigned t = first[size_t(part)];
    OdGeVector3d normal;
    for (size_t i = 0; i < list.size(); ++i, ++t)
    {
      const OdInt32 f = list[i] >= 0 ? list[i] : ~list[i];
      if (!vertexNormals)
        faceOut(f, normal);
      put(t, f, list[i] < 0, normal);
    }
  });
  cut(unsigned(triangles));
  return true;
}

void kvnViewDataCollectorSimplifier::classifyShellEdges(OdInt32 faceListSize, const OdInt32* faceList,
                                                        const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData)
{
  if (m_currentIsPolyMesh && !m_currentEntity.isNull())
    classifyPolyMeshShell(faceListSize, faceList, pEdgeData);
  else
    classifyGenericShell(faceListSize, faceList, pEdgeData, pFaceData);
}

void kvnViewDataCollectorSimplifier::classifyPolyMeshShell(OdInt32 faceListSize, const OdInt32* faceList,
                                                           const OdGiEdgeData* pEdgeData)
{
  const OdUInt8* visibility = pEdgeData ? pEdgeData->visibility() : nullptr;
  m_edges.prepare(size_t(std::max(0, vertexDataCount())), edgeCount(faceListSize, faceList));
  OdInt32 edge = 0;
  for (OdInt32 i = 0; i < faceListSize;)
  {
    const OdInt32 signedCount = faceList[i];
    const OdInt32 count = std::abs(signedCount);
    const OdInt32* loop = faceList + i + 1;
    for (OdInt32 k = 0; k < count; ++k, ++edge)
    {
      const std::uint64_t key = edgeKey(loop[k], loop[(k + 1) % count]);
      if (signedCount <= 0)
        insertEdge(key, kVisibleBit);
      else if (visibility && visibility[edge] == kOdGiVisible)
        insertEdge(key, kVisibleBit);
      else if (visibility && visibility[edge] == kOdGiSilhouette)
        insertEdge(key, kSmoothBit);
    }
    i += count + 1;
  }
}

std::uint64_t kvnViewDataCollectorSimplifier::checkedEdgeKey(OdInt32 from, OdInt32 to, OdInt32 next, OdInt32 pointCount)
{
  if (from < 0 || from >= pointCount || to < 0 || to >= pointCount || next < 0 || next >= pointCount)
    throw OdError_InvalidIndex();
  return edgeKey(from, to);
}

bool kvnViewDataCollectorSimplifier::classifyGenericShell(OdInt32 faceListSize, const OdInt32* faceList,
                                                          const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData)
{
  const OdGePoint3d* points = vertexDataList();
  const OdInt32 pointCount = vertexDataCount();
  const OdUInt8* visibility = pEdgeData ? pEdgeData->visibility() : nullptr;
  const OdGeVector3d* faceNormals = pFaceData ? pFaceData->normals() : nullptr;
  const OdGeVector3d* vertexNormals = vertexData() ? vertexData()->normals() : nullptr;
  const double equalVector = OdGeContext::gTol.equalVector();
  if (!faceNormals && faceList == m_triangleList && equalVector >= kLeastTolerance && equalVector <= kSamePoint)
    return classifyTriangleShell(faceListSize / 4, faceList, visibility, vertexNormals);
  m_pending.clear();
  m_pendingNormals.clear();
  const size_t edges = edgeCount(faceListSize, faceList);
  m_pending.prepare(size_t(std::max(0, pointCount)), edges);
  m_edges.prepare(size_t(std::max(0, pointCount)), edges);
  if (edges > m_pendingNormals.capacity())
  {
    std::vector<OdGeVector3d> fresh;
    fresh.reserve(edges);
    adviseLargePages(fresh.data(), edges * sizeof(OdGeVector3d));
    m_pendingNormals.swap(fresh);
  }
  const double tolerance = OdGeContext::gTol.equalVector();
  TriangleEdges triangle;
  const OdInt32* distanceLoop = nullptr;  // the triangle it is of
  bool untouched = true;
  OdInt32 edge = 0;
  int face = -1;
  for (OdInt32 i = 0; i < faceListSize;)
  {
    const OdInt32 count = std::abs(faceList[i]);
    const OdInt32* loop = faceList + i + 1;
    // Holes take the normal of the face they belong to; a hole before any face has none.
    if (faceList[i] > 0)
      ++face;
    for (OdInt32 k = 0; k < count; ++k, ++edge)
    {
      const OdInt32 from = loop[k], to = loop[(k + 1) % count], next = loop[(k + 2) % count];
      const std::uint64_t key = checkedEdgeKey(from, to, next, pointCount);
      const EdgeStep step = edgeStep(key, visibility ? int(visibility[edge]) : int(kOdGiSilhouette), untouched);
      if (step == EdgeStep::Stop)
        return false;
      if (step == EdgeStep::Next)
        continue;
      OdGeVector3d normal;
      if (faceNormals && face >= 0)
        normal = faceNormals[face];
      else
      {
        const OdGePoint3d &p0 = points[from], &p1 = points[to], &p2 = points[next];
        // A triangle's three distances serve its three corners.
        if (count == 3)
        {
          if (distanceLoop != loop)
          {
            distanceLoop = loop;
            triangle.set(points, loop, tolerance);
          }
          normal = triangle.normal(points, loop, int(k), tolerance);
        }
        else
          normal = cornerNormal(p0, p1, p2, lengthOf(p0 - p1), lengthOf(p0 - p2), lengthOf(p1 - p2), tolerance);
      }
      if (vertexNormals && beyondDegrees(vertexNormals[from], normal, kVertexNormalAngle, kCosVertexNormalAngle))
      {
        insertEdge(key, kSmoothBit);
        untouched = false;
      }
      const std::uint64_t reverse = edgeKey(to, from);
      Pending* pending = m_pending.find(reverse);
      if (pending && pending->normal != kClosed)
      {
        const bool feature =
            beyondDegrees(m_pendingNormals[pending->normal], normal, kFeatureAngle, kCosFeatureAngle);
        pending->normal = kClosed;
        joinEdge(key, reverse, feature, untouched);
      }
      else
      {
        m_pending.get(key).normal = std::uint32_t(m_pendingNormals.size());
        m_pendingNormals.push_back(normal);
      }
    }
    i += count + 1;
  }
  // Edges no other face shares: the shell's border.
  m_pending.forEach([this](std::uint64_t key, const Pending& open) {
    if (open.normal != kClosed)
      insertEdge(key, kVisibleBit);
  });
  m_pending.clear();
  m_pendingNormals.clear();
  return true;
}

namespace {

// beyondDegrees of two corners' normals, or of a vertex normal and a
// corner's normal: by the corners' directions where those decide, else by
// each corner's normal made in full.
struct CornerNormalTests
{
  const OdGePoint3d* points;
  double tolerance;

  OdGeVector3d exactNormal(const OdInt32* loop, int k) const
  {
    TriangleEdges triangle;
    triangle.set(points, loop, tolerance);
    return triangle.normal(points, loop, k, tolerance);
  }
  // The pending corner first.
  bool cornersBeyond(const OdInt32* loopA, int kA, const CornerDirection& a, const OdInt32* loopB, int kB,
                     const CornerDirection& b) const
  {
    if (a.kind == CornerDirection::kNone || b.kind == CornerDirection::kNone)
      return false;
    if (a.kind == CornerDirection::kDirection && b.kind == CornerDirection::kDirection)
    {
      const int decided = beyondByDirection(a.direction, b.direction, kCosFeatureAngle);
      if (decided >= 0)
        return decided == 1;
    }
    return beyondDegrees(exactNormal(loopA, kA), exactNormal(loopB, kB), kvnViewDataCollectorSimplifier::kFeatureAngle,
                         kCosFeatureAngle);
  }
  bool vertexBeyond(const OdGeVector3d& vertexNormal, const OdInt32* loop, int k, const CornerDirection& corner) const
  {
    if (lengthAtMost(vertexNormal, tolerance) || corner.kind == CornerDirection::kNone)
      return false;
    if (corner.kind == CornerDirection::kDirection)
    {
      const int decided = beyondByDirection(vertexNormal, corner.direction, kCosVertexNormalAngle);
      if (decided >= 0)
        return decided == 1;
    }
    return beyondDegrees(vertexNormal, exactNormal(loop, k), kvnViewDataCollectorSimplifier::kVertexNormalAngle,
                         kCosVertexNormalAngle);
  }
};

} // namespace

// classifyTriangleShell for a large shell of only silhouette edges into
// empty edge sets, each edge met once: every edge's kind comes from its own
// corner and its reverse's alone, whatever the order, and is made in parts
// on several threads. False, with the edge sets untouched, where a corner
// is outside the vertices or an edge comes twice.
bool kvnViewDataCollectorSimplifier::classifyTriangleShellInParts(OdInt32 faceCount, const OdInt32* faceList,
                                                                  const OdGeVector3d* vertexNormals)
{
  const OdGePoint3d* points = vertexDataList();
  const OdInt32 pointCount = vertexDataCount();
  const double tolerance = OdGeContext::gTol.equalVector();
  const CornerNormalTests tests{points, tolerance};
  const size_t triangles = size_t(faceCount), corners = 3 * triangles, vertices = size_t(pointCount);
  const int parts = 4 * collectorThreads();
  const auto cornerAt = [&](size_t corner) { return faceList[4 * (corner / 3) + 1 + corner % 3]; };
  const auto nextAt = [&](size_t corner) { return faceList[4 * (corner / 3) + 1 + (corner + 1) % 3]; };
  // The corners by their first vertex: counted, then placed.
  ScratchArray<std::uint32_t> start(vertices + 1, ScratchArray<std::uint32_t>::kZeroed);
  std::vector<char> outside(static_cast<size_t>(parts), 0);
  runCollectorParts(parts, [&](int part) {
    bool x = false;
    for (size_t c = partBegin(corners, part, parts), end = partBegin(corners, part + 1, parts); c < end; ++c)
    {
      const std::uint32_t from = std::uint32_t(cornerAt(c));
      if (from >= vertices)
      {
        x = true;
        continue;
      }
      __atomic_fetch_add(&start[from + 1], 1u, __ATOMIC_RELAXED);
    }
    outside[size_t(part)] = x;
  });
  // Outside the vertices: the one-thread walk refuses the shell.
  if (std::find(outside.begin(), outside.end(), 1) != outside.end())
    return false;
  for (size_t from = 0; from < vertices; ++from)
    start[from + 1] += start[from];
  std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
  // Each corner is placed once, with its edge's second vertex, so that a
  // vertex's edges are read side by side.
  struct Placed
  {
    std::uint32_t corner;
    OdInt32 to;
  };
  ScratchArray<Placed> byFrom(corners, ScratchArray<Placed>::kUnwritten);
  runCollectorParts(parts, [&](int part) {
    for (size_t c = partBegin(corners, part, parts), end = partBegin(corners, part + 1, parts); c < end; ++c)
      byFrom[__atomic_fetch_add(&next[size_t(cornerAt(c))], 1u, __ATOMIC_RELAXED)] = {std::uint32_t(c), nextAt(c)};
  });
  // Each corner's edge's kind, as the walk gives it: the vertex normal's
  // part by the corner, the part of the edge and its reverse by the later
  // of the two (with the earlier first in the comparison) for both, or
  // by the corner alone where no reverse is.
  ScratchArray<std::uint8_t> own(corners, ScratchArray<std::uint8_t>::kZeroed),
      shared(corners, ScratchArray<std::uint8_t>::kZeroed);
  std::vector<char> twice(static_cast<size_t>(parts), 0);
  runCollectorParts(parts, [&](int part) {
    bool again = false;
    for (size_t c = partBegin(corners, part, parts), end = partBegin(corners, part + 1, parts); c < end; ++c)
    {
      const OdInt32 from = cornerAt(c), to = nextAt(c);
      for (std::uint32_t i = start[size_t(from)]; i < start[size_t(from) + 1]; ++i)
        again |= byFrom[i].corner != c && byFrom[i].to == to;
      size_t reverse = corners;
      for (std::uint32_t i = start[size_t(to)]; i < start[size_t(to) + 1]; ++i)
        if (byFrom[i].to == from)
          reverse = byFrom[i].corner;
      const OdInt32* loop = faceList + 4 * (c / 3) + 1;
      const int k = int(c % 3);
      CornerDirection corner{CornerDirection::kExact, OdGeVector3d()};
      if (vertexNormals || (reverse != corners && reverse < c))
        corner = cornerDirection(points, loop, k, tolerance);
      if (vertexNormals && tests.vertexBeyond(vertexNormals[from], loop, k, corner))
        own[c] = kSmoothBit;
      if (reverse == corners)
        shared[c] = kVisibleBit;
      else if (reverse < c)
      {
        const OdInt32* otherLoop = faceList + 4 * (reverse / 3) + 1;
        const int otherK = int(reverse % 3);
        const bool feature = tests.cornersBeyond(
            otherLoop, otherK, cornerDirection(points, otherLoop, otherK, tolerance), loop, k, corner);
        shared[c] = shared[reverse] = feature ? kVisibleBit : kSmoothBit;
      }
    }
    twice[size_t(part)] = again;
  });
  if (std::find(twice.begin(), twice.end(), 1) != twice.end())
    return false;
  // Each part's counts on a cache line of their own.
  struct alignas(64) Counts
  {
    size_t visible = 0, smooth = 0;
  };
  std::vector<Counts> counts(static_cast<size_t>(parts));
  m_edges.fillInParts(
      vertices,
      [&](size_t from, const auto& put, int part) {
        Counts& mine = counts[size_t(part)];
        for (std::uint32_t i = start[from]; i < start[from + 1]; ++i)
        {
          const std::uint8_t bits = std::uint8_t(own[byFrom[i].corner] | shared[byFrom[i].corner]);
          put(std::int32_t(byFrom[i].to), bits);
          own[byFrom[i].corner] = bits;
          mine.visible += (bits & kVisibleBit) != 0;
          mine.smooth += (bits & kSmoothBit) != 0;
        }
      },
      parts);
  for (const Counts& part : counts)
  {
    m_visibleCount += part.visible;
    m_smoothCount += part.smooth;
  }
  m_cornerBits = std::move(own);
  m_cornerBitsList = faceList;
  m_pending.clear();
  return true;
}

// classifyGenericShell for a list of triangles without face normals: a
// pending edge keeps its corner, not its normal, and the normals are
// compared by their directions, each corner's normal made in full only
// where its angle is too close to a limit to decide so.
bool kvnViewDataCollectorSimplifier::classifyTriangleShell(OdInt32 faceCount, const OdInt32* faceList,
                                                           const OdUInt8* visibility,
                                                           const OdGeVector3d* vertexNormals)
{
  const OdGePoint3d* points = vertexDataList();
  const OdInt32 pointCount = vertexDataCount();
  m_pending.clear();
  m_cornerBitsList = nullptr;
  const size_t edges = 3 * size_t(faceCount);
  m_edges.prepare(size_t(std::max(0, pointCount)), edges);
  const double tolerance = OdGeContext::gTol.equalVector();
  const CornerNormalTests tests{points, tolerance};
  // A large shell of only silhouette edges into empty edge sets goes in parts.
  if (!visibility && faceCount >= kWriteInParts && m_visibleCount + m_smoothCount == 0 && collectorThreads() > 1 &&
      m_edges.reaches(size_t(std::max(0, pointCount))) &&
      classifyTriangleShellInParts(faceCount, faceList, vertexNormals))
    return true;
  m_pending.prepare(size_t(std::max(0, pointCount)), edges);
  bool untouched = true;
  for (OdInt32 t = 0; t < faceCount; ++t)
  {
    const OdInt32* loop = faceList + 4 * t + 1;
    for (int k = 0; k < 3; ++k)
    {
      const OdInt32 edge = 3 * t + k;
      const OdInt32 from = loop[k], to = loop[(k + 1) % 3];
      const std::uint64_t key = checkedEdgeKey(from, to, loop[(k + 2) % 3], pointCount);
      const EdgeStep step = edgeStep(key, visibility ? int(visibility[edge]) : int(kOdGiSilhouette), untouched);
      if (step == EdgeStep::Stop)
        return false;
      if (step == EdgeStep::Next)
        continue;
      CornerDirection corner{CornerDirection::kExact, OdGeVector3d()};
      bool made = false;
      if (vertexNormals)
      {
        corner = cornerDirection(points, loop, k, tolerance);
        made = true;
        if (tests.vertexBeyond(vertexNormals[from], loop, k, corner))
        {
          insertEdge(key, kSmoothBit);
          untouched = false;
        }
      }
      const std::uint64_t reverse = edgeKey(to, from);
      Pending* pending = m_pending.find(reverse);
      if (pending && pending->normal != kClosed)
      {
        if (!made)
          corner = cornerDirection(points, loop, k, tolerance);
        const std::uint32_t other = pending->normal;
        const OdInt32* otherLoop = faceList + 4 * (other / 3) + 1;
        const int otherK = int(other % 3);
        const bool feature = tests.cornersBeyond(
            otherLoop, otherK, cornerDirection(points, otherLoop, otherK, tolerance), loop, k, corner);
        pending->normal = kClosed;
        joinEdge(key, reverse, feature, untouched);
      }
      else
        m_pending.get(key).normal = std::uint32_t(edge);
    }
  }
  // Edges no other face shares: the shell's border.
  m_pending.forEach([this](std::uint64_t key, const Pending& open) {
    if (open.normal != kClosed)
      insertEdge(key, kVisibleBit);
  });
  m_pending.clear();
  return true;
}

} // namespace kvnViewDataCollector
