#include "kvnExportGeometryDevice.h"

#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnDrawingHelpers.h"
#include "kvnExportChunkRing.h"
#include "kvnFaceMapping.h"

#include "OdGiFaceListScan.h"

#include "IkvnViewSystem.h"
#include "kvnBlockWalk.h"

#include "OdDbBlockReference.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdDbNestedDrawLimit.h"
#include "OdDbObjectIterator.h"
#include "OdDbXRefMan.h"
#include "OdError.h"
#include "OdGeGbl.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGs.h"
#include "OdGsLayoutHelper.h"
#include "OdRxClass.h"
#include "OdUsableCores.h"

#include <QDebug>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define KVN_EXPORT_AVX2 1
#include <immintrin.h>
#else
#define KVN_EXPORT_AVX2 0
#endif
#include <cmath>
#include <cstring>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

ODRX_NO_CONS_DEFINE_MEMBERS(kvnExportGeometryDevice, OdGsBaseVectorizeDevice)

// Simplifier ----------------------------------------------------------------------------

namespace {

inline double dot(const OdGeVector3d& a, const OdGeVector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline OdGeVector3d cross(const OdGeVector3d& a, const OdGeVector3d& b)
{
  return OdGeVector3d(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The unit normal of a triangle; zero when an edge has no length or the two are parallel.
inline OdGeVector3d triangleNormal(const OdGePoint3d* v, const OdInt32* idx)
{
  return kvnUnitTriangleNormal(v[idx[0]], v[idx[1]], v[idx[2]]);
}

// A triangle face's own unit normal, for a face without a normal of its
// own; false when it has no area (nothing is drawn). Zero when an edge has
// no length or the two are parallel.
inline __attribute__((always_inline)) bool ownFaceNormal(const OdGePoint3d* v, const OdInt32* idx, double tol, OdGeVector3d& normal)
{
  const OdGeVector3d a = v[idx[1]] - v[idx[0]], b = v[idx[2]] - v[idx[0]];
  const OdGeVector3d c = cross(a, b);
  const double cc = dot(c, c);
  if (cc <= tol * tol)
    return false;
  const double aa = dot(a, a), bb = dot(b, b);
  normal = aa <= tol * tol || bb <= tol * tol || cc <= tol * tol * aa * bb ? OdGeVector3d() : c / std::sqrt(cc);
  return true;
}

// ownFaceNormal of a batch of triangles, two at a time: the same
// operations in the same order, so the same normals and the same answers.
class FaceNormalBatch
{
public:
  static constexpr int kSize = 32;

  void set(int k, const OdGePoint3d* v, const OdInt32* idx)
  {
    const OdGePoint3d &p0 = v[idx[0]], &p1 = v[idx[1]], &p2 = v[idx[2]];
    m_a[0][k] = p1.x - p0.x;
    m_a[1][k] = p1.y - p0.y;
    m_a[2][k] = p1.z - p0.z;
    m_b[0][k] = p2.x - p0.x;
    m_b[1][k] = p2.y - p0.y;
    m_b[2][k] = p2.z - p0.z;
  }
  // Every lane, set or not (a lane not set gives what it gives).
  void solve(double tol)
  {
    const double tt = tol * tol;
#if KVN_EXPORT_AVX2
    // Four lanes at a time where the processor has them: the same
    // operations lane for lane (no fused multiply-add), so the same answers.
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
    {
      solveWide(tt);
      return;
    }
#endif
#ifdef __SSE2__
    const __m128d ttv = _mm_set1_pd(tt);
    for (int k = 0; k < kSize; k += 2)
    {
      const __m128d ax = _mm_load_pd(&m_a[0][k]), ay = _mm_load_pd(&m_a[1][k]), az = _mm_load_pd(&m_a[2][k]);
      const __m128d bx = _mm_load_pd(&m_b[0][k]), by = _mm_load_pd(&m_b[1][k]), bz = _mm_load_pd(&m_b[2][k]);
      const __m128d cx = _mm_sub_pd(_mm_mul_pd(ay, bz), _mm_mul_pd(az, by));
      const __m128d cy = _mm_sub_pd(_mm_mul_pd(az, bx), _mm_mul_pd(ax, bz));
      const __m128d cz = _mm_sub_pd(_mm_mul_pd(ax, by), _mm_mul_pd(ay, bx));
      const __m128d cc = _mm_add_pd(_mm_add_pd(_mm_mul_pd(cx, cx), _mm_mul_pd(cy, cy)), _mm_mul_pd(cz, cz));
      const __m128d aa = _mm_add_pd(_mm_add_pd(_mm_mul_pd(ax, ax), _mm_mul_pd(ay, ay)), _mm_mul_pd(az, az));
      const __m128d bb = _mm_add_pd(_mm_add_pd(_mm_mul_pd(bx, bx), _mm_mul_pd(by, by)), _mm_mul_pd(bz, bz));
      const __m128d length = _mm_sqrt_pd(cc);
      const __m128d zero = _mm_or_pd(_mm_or_pd(_mm_cmple_pd(aa, ttv), _mm_cmple_pd(bb, ttv)),
                                     _mm_cmple_pd(cc, _mm_mul_pd(_mm_mul_pd(ttv, aa), bb)));
      _mm_store_pd(&m_n[0][k], _mm_andnot_pd(zero, _mm_div_pd(cx, length)));
      _mm_store_pd(&m_n[1][k], _mm_andnot_pd(zero, _mm_div_pd(cy, length)));
      _mm_store_pd(&m_n[2][k], _mm_andnot_pd(zero, _mm_div_pd(cz, length)));
      const int drawn = _mm_movemask_pd(_mm_cmpnle_pd(cc, ttv));
      m_drawn[k] = (drawn & 1) != 0;
      m_drawn[k + 1] = (drawn & 2) != 0;
      // kvnBoxMappingPlane of the two normals, compare for compare.
      const __m128d sign = _mm_set1_pd(-0.0), t = _mm_set1_pd(kPlaneTolerance), minusT = _mm_set1_pd(-kPlaneTolerance);
      const __m128d nx = _mm_load_pd(&m_n[0][k]), ny = _mm_load_pd(&m_n[1][k]), nz = _mm_load_pd(&m_n[2][k]);
      const __m128d fx = _mm_andnot_pd(sign, nx), fy = _mm_andnot_pd(sign, ny), fz = _mm_andnot_pd(sign, nz);
      const __m128d zt = _mm_add_pd(fz, t);
      const int onX = _mm_movemask_pd(_mm_and_pd(_mm_cmpgt_pd(fx, _mm_add_pd(fy, t)), _mm_cmpgt_pd(fx, zt)));
      const int onY = _mm_movemask_pd(_mm_cmpgt_pd(fy, zt));
      const int minusX = _mm_movemask_pd(_mm_cmplt_pd(nx, minusT));
      const int minusY = _mm_movemask_pd(_mm_cmplt_pd(ny, minusT));
      const int minusZ = _mm_movemask_pd(_mm_cmplt_pd(nz, minusT));
      for (int lane = 0; lane < 2; ++lane)
      {
        const int bit = 1 << lane;
        m_plane[k + lane] = (onX & bit)   ? ((minusX & bit) ? kvnBoxPlane::kMinusX : kvnBoxPlane::kPlusX)
                            : (onY & bit) ? ((minusY & bit) ? kvnBoxPlane::kMinusY : kvnBoxPlane::kPlusY)
                                          : ((minusZ & bit) ? kvnBoxPlane::kMinusZ : kvnBoxPlane::kPlusZ);
      }
    }
#else
    for (int k = 0; k < kSize; ++k)
    {
      const OdGeVector3d a(m_a[0][k], m_a[1][k], m_a[2][k]), b(m_b[0][k], m_b[1][k], m_b[2][k]);
      const OdGeVector3d c = cross(a, b);
      const double cc = dot(c, c), aa = dot(a, a), bb = dot(b, b);
      m_drawn[k] = !(cc <= tt);
      const OdGeVector3d n = aa <= tt || bb <= tt || cc <= tt * aa * bb ? OdGeVector3d() : c / std::sqrt(cc);
      m_n[0][k] = n.x;
      m_n[1][k] = n.y;
      m_n[2][k] = n.z;
      m_plane[k] = kvnBoxMappingPlane(n);
    }
#endif
  }
#if KVN_EXPORT_AVX2
  __attribute__((target("avx2"))) void solveWide(double tt)
  {
    const __m256d ttv = _mm256_set1_pd(tt);
    const __m256d sign = _mm256_set1_pd(-0.0), t = _mm256_set1_pd(kPlaneTolerance),
                  minusT = _mm256_set1_pd(-kPlaneTolerance);
    for (int k = 0; k < kSize; k += 4)
    {
      const __m256d ax = _mm256_load_pd(&m_a[0][k]), ay = _mm256_load_pd(&m_a[1][k]), az = _mm256_load_pd(&m_a[2][k]);
      const __m256d bx = _mm256_load_pd(&m_b[0][k]), by = _mm256_load_pd(&m_b[1][k]), bz = _mm256_load_pd(&m_b[2][k]);
      const __m256d cx = _mm256_sub_pd(_mm256_mul_pd(ay, bz), _mm256_mul_pd(az, by));
      const __m256d cy = _mm256_sub_pd(_mm256_mul_pd(az, bx), _mm256_mul_pd(ax, bz));
      const __m256d cz = _mm256_sub_pd(_mm256_mul_pd(ax, by), _mm256_mul_pd(ay, bx));
      const __m256d cc =
          _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(cx, cx), _mm256_mul_pd(cy, cy)), _mm256_mul_pd(cz, cz));
      const __m256d aa =
          _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(ax, ax), _mm256_mul_pd(ay, ay)), _mm256_mul_pd(az, az));
      const __m256d bb =
          _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(bx, bx), _mm256_mul_pd(by, by)), _mm256_mul_pd(bz, bz));
      const __m256d length = _mm256_sqrt_pd(cc);
      const __m256d zero =
          _mm256_or_pd(_mm256_or_pd(_mm256_cmp_pd(aa, ttv, _CMP_LE_OS), _mm256_cmp_pd(bb, ttv, _CMP_LE_OS)),
                       _mm256_cmp_pd(cc, _mm256_mul_pd(_mm256_mul_pd(ttv, aa), bb), _CMP_LE_OS));
      const __m256d nx = _mm256_andnot_pd(zero, _mm256_div_pd(cx, length));
      const __m256d ny = _mm256_andnot_pd(zero, _mm256_div_pd(cy, length));
      const __m256d nz = _mm256_andnot_pd(zero, _mm256_div_pd(cz, length));
      _mm256_store_pd(&m_n[0][k], nx);
      _mm256_store_pd(&m_n[1][k], ny);
      _mm256_store_pd(&m_n[2][k], nz);
      const int drawn = _mm256_movemask_pd(_mm256_cmp_pd(cc, ttv, _CMP_NLE_UQ));
      const __m256d fx = _mm256_andnot_pd(sign, nx), fy = _mm256_andnot_pd(sign, ny), fz = _mm256_andnot_pd(sign, nz);
      const __m256d zt = _mm256_add_pd(fz, t);
      const int onX = _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(fx, _mm256_add_pd(fy, t), _CMP_GT_OS),
                                                       _mm256_cmp_pd(fx, zt, _CMP_GT_OS)));
      const int onY = _mm256_movemask_pd(_mm256_cmp_pd(fy, zt, _CMP_GT_OS));
      const int minusX = _mm256_movemask_pd(_mm256_cmp_pd(nx, minusT, _CMP_LT_OS));
      const int minusY = _mm256_movemask_pd(_mm256_cmp_pd(ny, minusT, _CMP_LT_OS));
      const int minusZ = _mm256_movemask_pd(_mm256_cmp_pd(nz, minusT, _CMP_LT_OS));
      for (int lane = 0; lane < 4; ++lane)
      {
        const int bit = 1 << lane;
        m_drawn[k + lane] = (drawn & bit) != 0;
        m_plane[k + lane] = (onX & bit)   ? ((minusX & bit) ? kvnBoxPlane::kMinusX : kvnBoxPlane::kPlusX)
                            : (onY & bit) ? ((minusY & bit) ? kvnBoxPlane::kMinusY : kvnBoxPlane::kPlusY)
                                          : ((minusZ & bit) ? kvnBoxPlane::kMinusZ : kvnBoxPlane::kPlusZ);
      }
    }
  }
#endif
  bool drawn(int k) const { return m_drawn[k]; }
  OdGeVector3d normal(int k) const { return OdGeVector3d(m_n[0][k], m_n[1][k], m_n[2][k]); }
  // kvnBoxMappingPlane of the normal.
  kvnBoxPlane plane(int k) const { return m_plane[k]; }

private:
  // kvnBoxMappingPlane's tolerance.
  static constexpr double kPlaneTolerance = 1e-10;
  alignas(32) double m_a[3][kSize] = {};
  alignas(32) double m_b[3][kSize] = {};
  alignas(32) double m_n[3][kSize];
  bool m_drawn[kSize];
  kvnBoxPlane m_plane[kSize];
};

// kvnBoxMapCorners of a triangle's corners into three entries in corner
// order, without a branch on the plane (which changes from face to face on
// a rough surface): u and v are coordinates of the point, the sign flipped
// where the mapping negates one, as a negation flips it.
struct BoxAxes
{
  int u, v;
  OdUInt64 uSign, vSign;
};
constexpr OdUInt64 kSign = 0x8000000000000000ull;
constexpr BoxAxes kBoxAxes[6] = {
    {1, 2, 0, kSign},      // +X: (y, -z)
    {1, 2, kSign, kSign},  // -X: (-y, -z)
    {0, 2, kSign, kSign},  // +Y: (-x, -z)
    {0, 2, 0, kSign},      // -Y: (x, -z)
    {0, 1, 0, kSign},      // +Z: (x, -y)
    {0, 1, 0, 0},          // -Z: (x, y)
};
inline double withSign(double value, OdUInt64 flip)
{
  OdUInt64 bits;
  std::memcpy(&bits, &value, sizeof bits);
  bits ^= flip;
  std::memcpy(&value, &bits, sizeof bits);
  return value;
}
inline __attribute__((always_inline)) void boxMapRunCorners(const OdGePoint3d* v, const OdInt32* idx,
                                                            kvnBoxPlane plane, OdGePoint3d* out)
{
  const BoxAxes& axes = kBoxAxes[int(plane)];
  for (int k = 0; k < 3; ++k)
  {
    // A point is its three coordinates in a row.
    const double* p = reinterpret_cast<const double*>(v + idx[k]);
    out[k] = OdGePoint3d(withSign(p[axes.u], axes.uSign), withSign(p[axes.v], axes.vSign), 0.0);
  }
}

// A triangle face's normal, box plane and whether it is drawn, as
// FaceNormalBatch works them out.
struct SolvedFace
{
  double n[3];
  // kvnBoxMapped of the corners on the plane: (u, v) of each.
  double uv[3][2];
  kvnBoxPlane plane;
  bool drawn;
};

// Faces first to last of a list of triangles only, a batch at a time.
void solveFaces(const OdGePoint3d* v, const OdInt32* faceList, OdInt32 first, OdInt32 last, double tol,
                SolvedFace* out)
{
  FaceNormalBatch batch;
  for (OdInt32 f = first; f < last; f += FaceNormalBatch::kSize)
  {
    const int count = int(std::min<OdInt32>(FaceNormalBatch::kSize, last - f));
    for (int k = 0; k < count; ++k)
      batch.set(k, v, faceList + 4 * (f + k) + 1);
    batch.solve(tol);
    for (int k = 0; k < count; ++k)
    {
      SolvedFace& o = out[f - first + k];
      const OdGeVector3d n = batch.normal(k);
      o.n[0] = n.x;
      o.n[1] = n.y;
      o.n[2] = n.z;
      o.plane = batch.plane(k);
      o.drawn = batch.drawn(k);
      OdGePoint3d mapped[3];
      boxMapRunCorners(v, faceList + 4 * (f + k) + 1, o.plane, mapped);
      for (int c = 0; c < 3; ++c)
      {
        o.uv[c][0] = mapped[c].x;
        o.uv[c][1] = mapped[c].y;
      }
    }
  }
}

} // namespace

// Works out the faces of a list of triangles a chunk at a time on helper
// threads, ahead of the thread that delivers them in order, into a ring of
// slots whose size does not depend on the list (kvnExportChunkRing); a
// chunk no helper has finished when it is wanted is worked out by the
// delivering thread itself. Every chunk gives the same whoever works it out.
class kvnExportFaceSolver
{
public:
  static constexpr OdInt32 kChunk = 512;
  // 128 chunks: 5 MB of solved faces.
  static constexpr OdInt32 kRing = 128;

  kvnExportFaceSolver(int helpers, OdInt32 ring)
      : m_ring(ring), m_results(new SolvedFace[size_t(m_ring.size()) * kChunk])
  {
    try
    {
      for (int i = 0; i < helpers; ++i)
        m_threads.emplace_back([this] { help(); });
    }
    catch (const std::system_error&)
    {
      // Fewer helpers: the delivering thread does the rest.
    }
  }
  ~kvnExportFaceSolver()
  {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
      t.join();
  }
  kvnExportFaceSolver(const kvnExportFaceSolver&) = delete;
  kvnExportFaceSolver& operator=(const kvnExportFaceSolver&) = delete;

  bool hasHelpers() const { return !m_threads.empty(); }
  OdInt32 ring() const { return m_ring.size(); }

  // A list whose points and faces stay as they are until end().
  void begin(const OdGePoint3d* v, const OdInt32* faceList, OdInt32 faces, double tol)
  {
    // No helper is in a list now.
    m_ring.reset((faces + kChunk - 1) / kChunk);
    m_wakeAt.store(kNever, std::memory_order_relaxed);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_v = v;
      m_faceList = faceList;
      m_faces = faces;
      m_tol = tol;
      if (++m_generation == 0)
        m_generation = 1;
      m_open = true;
    }
    m_wake.notify_all();
  }
  // Chunk c's faces, asked for in order from 0 on; each is given back with
  // done(c) before the next is asked for.
  const SolvedFace* chunk(OdInt32 c)
  {
    if (m_ring.take(c))
      return m_results.get() + m_ring.slot(c) * kChunk;
    const OdInt32 first = c * kChunk;
    solveFaces(m_v, m_faceList, first, std::min(m_faces, first + kChunk), m_tol, m_scratch);
    return m_scratch;
  }
  void done(OdInt32 c)
  {
    m_ring.done(c);
    // Helpers waiting for room woken when enough has come free.
    if (c + 1 >= m_wakeAt.load(std::memory_order_seq_cst))
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_wakeAt.store(kNever, std::memory_order_relaxed);
      m_wake.notify_all();
    }
  }
  // The helpers out of the list.
  void end()
  {
    m_ring.close();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_open = false;
    m_wake.notify_all();
    m_idle.wait(lock, [this] { return m_inside == 0; });
  }

private:
  static constexpr OdInt32 kNever = std::numeric_limits<OdInt32>::max();

  void help()
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    OdUInt32 seen = 0;
    for (;;)
    {
      m_wake.wait(lock, [&] { return m_stop || (m_open && m_generation != seen); });
      if (m_stop)
        return;
      seen = m_generation;
      ++m_inside;
      const OdGePoint3d* v = m_v;
      const OdInt32* faceList = m_faceList;
      const OdInt32 faces = m_faces;
      const double tol = m_tol;
      lock.unlock();
      for (;;)
      {
        OdInt32 c = 0;
        const kvnExportChunkRing::Claim claim = m_ring.claim(c);
        if (claim == kvnExportChunkRing::kOver)
          break;
        if (claim == kvnExportChunkRing::kNoRoom)
        {
          waitForRoom(c);
          continue;
        }
        const OdInt32 first = c * kChunk;
        solveFaces(v, faceList, first, std::min(faces, first + kChunk), tol,
                   m_results.get() + m_ring.slot(c) * kChunk);
        m_ring.written(c);
      }
      lock.lock();
      if (--m_inside == 0)
        m_idle.notify_all();
    }
  }
  // Until the delivering thread is done with half the ring more (or one
  // chunk more, or the list is over): not woken chunk by chunk.
  void waitForRoom(OdInt32 c)
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    const OdInt32 size = m_ring.size();
    const OdInt32 target = std::max(c - size + std::max<OdInt32>(size / 2, 1), m_ring.passed() + 1);
    m_wakeAt.store(std::min(m_wakeAt.load(std::memory_order_relaxed), target), std::memory_order_seq_cst);
    if (m_open && m_ring.passed() < target && m_ring.next() == c)
      m_wake.wait(lock);
  }

  kvnExportChunkRing m_ring;
  std::unique_ptr<SolvedFace[]> m_results;
  std::vector<std::thread> m_threads;
  std::mutex m_mutex;
  std::condition_variable m_wake, m_idle;
  bool m_stop = false;
  bool m_open = false;
  int m_inside = 0;
  OdUInt32 m_generation = 0;
  const OdGePoint3d* m_v = nullptr;
  const OdInt32* m_faceList = nullptr;
  OdInt32 m_faces = 0;
  double m_tol = 0;
  // The least chunk count done a waiting helper wants.
  std::atomic<OdInt32> m_wakeAt{kNever};
  SolvedFace m_scratch[kChunk];
};

// The solved faces of the triangle lists met more than once, as a block's
// shells are met once per reference: a list seen again (the same arrays,
// sizes and tolerance) is solved into an entry together with copies of its
// points and faces, and an entry whose copies equal the list gives its
// faces as they are. Lists and entries are few and small.
class kvnExportShellCache
{
  struct Entry;

public:
  static constexpr OdInt32 kMaxFaces = 1 << 16;

  // Entries stay where they are while a list is handed on.
  kvnExportShellCache() { m_entries.reserve(kEntries); }

  // The runs a solved list's faces were handed over in, for the face
  // visibility and materials copied beside them: given again as they are
  // while those are equal (the shell's own material and the entity are
  // applied as they are met).
  struct Runs
  {
    struct Span
    {
      size_t first, count;
      OdDbStub* material;  // the faces' own; null: the shell's
    };
    bool made = false;
    std::vector<Span> spans;
    std::vector<int> corners, faces;
    std::vector<OdGeVector3d> normals;
    std::vector<OdGePoint3d> texCoords;
    OdInt32 lastShown = -1;

    bool matches(const OdUInt8* visibility, OdDbStub* const* materials, OdInt32 count) const
    {
      return made && (visibility != nullptr) == m_visibilityGiven && (materials != nullptr) == m_materialsGiven &&
             (!visibility || std::memcmp(m_visibility.data(), visibility, size_t(count)) == 0) &&
             (!materials || std::memcmp(m_materials.data(), materials, size_t(count) * sizeof(OdDbStub*)) == 0);
    }
    // Made anew for these faces: spans added with add, then made set.
    void begin(const OdUInt8* visibility, OdDbStub* const* materials, OdInt32 count)
    {
      made = false;
      m_visibilityGiven = visibility != nullptr;
      m_materialsGiven = materials != nullptr;
      if (visibility)
        m_visibility.assign(visibility, visibility + count);
      if (materials)
        m_materials.assign(materials, materials + count);
      spans.clear();
      corners.clear();
      faces.clear();
      normals.clear();
      texCoords.clear();
    }
    void add(OdDbStub* material, size_t count, const int* runCorners, const int* runFaces,
             const OdGeVector3d* runNormals, const OdGePoint3d* runTexCoords)
    {
      spans.push_back(Span{faces.size(), count, material});
      corners.insert(corners.end(), runCorners, runCorners + 3 * count);
      faces.insert(faces.end(), runFaces, runFaces + count);
      normals.insert(normals.end(), runNormals, runNormals + count);
      texCoords.insert(texCoords.end(), runTexCoords, runTexCoords + 3 * count);
    }

  private:
    bool m_visibilityGiven = false, m_materialsGiven = false;
    std::vector<OdUInt8> m_visibility;
    std::vector<OdDbStub*> m_materials;
  };

  // Faces solved for the list (a hit), or room to solve it into from the
  // copies taken now (an entry that counts once solved() is told), or neither.
  struct Found
  {
    const SolvedFace* solved = nullptr;
    SolvedFace* room = nullptr;
    const OdGePoint3d* points = nullptr;  // the copies to solve from
    const OdInt32* faceList = nullptr;
    Entry* entry = nullptr;
    Runs* runs = nullptr;  // of a hit
  };
  // The room of found is solved whole.
  void solved(const Found& found)
  {
    if (found.entry)
      found.entry->complete = true;
  }
  Found find(const OdGePoint3d* v, OdInt32 numVertices, const OdInt32* faceList, OdInt32 faces, double tol)
  {
    Found found;
    if (faces > kMaxFaces || numVertices <= 0 || numVertices > 4 * kMaxFaces)
      return found;
    ++m_clock;
    Entry* entry = nullptr;
    for (Entry& e : m_entries)
      if (e.v == v && e.faceList == faceList && e.numVertices == numVertices && e.faces == faces && e.tol == tol)
        entry = &e;
    if (!entry)
    {
      // Only the list's key: a list met once costs no copies.
      Entry* oldest = nullptr;
      if (m_entries.size() < kEntries)
      {
        m_entries.emplace_back();
        oldest = &m_entries.back();
      }
      else
        for (Entry& e : m_entries)
          if (!oldest || e.used < oldest->used)
            oldest = &e;
      *oldest = Entry();
      oldest->v = v;
      oldest->faceList = faceList;
      oldest->numVertices = numVertices;
      oldest->faces = faces;
      oldest->tol = tol;
      oldest->used = m_clock;
      return found;
    }
    entry->used = m_clock;
    const size_t entries = size_t(faces) * 4;
    if (entry->complete &&
        std::memcmp(entry->points.data(), v, size_t(numVertices) * sizeof(OdGePoint3d)) == 0 &&
        std::memcmp(entry->faceCopy.data(), faceList, entries * sizeof(OdInt32)) == 0)
    {
      found.solved = entry->solved.data();
      found.runs = &entry->runs;
      return found;
    }
    entry->complete = false;
    entry->runs.made = false;
    entry->points.assign(v, v + numVertices);
    entry->faceCopy.assign(faceList, faceList + entries);
    entry->solved.resize(size_t(faces));
    found.room = entry->solved.data();
    found.points = entry->points.data();
    found.faceList = entry->faceCopy.data();
    found.entry = entry;
    return found;
  }

private:
  static constexpr size_t kEntries = 8;
  struct Entry
  {
    const OdGePoint3d* v = nullptr;
    const OdInt32* faceList = nullptr;
    OdInt32 numVertices = 0, faces = 0;
    double tol = 0;
    OdUInt64 used = 0;
    bool complete = false;  // solved holds every face of the copies
    std::vector<OdGePoint3d> points;
    std::vector<OdInt32> faceCopy;
    std::vector<SolvedFace> solved;
    Runs runs;
  };
  std::vector<Entry> m_entries;
  OdUInt64 m_clock = 0;
};

namespace {

// Lists of at least so many chunks go to the helpers: a smaller one would
// not pay for waking them.
constexpr OdInt32 kParallelChunks = 64;

// Helpers for the face solver: some of the processor's threads, leaving
// the rest to the delivering one and to others.
int solverHelpers(int asked)
{
  if (asked >= 0)
    return asked;
  const unsigned hardware = odUsableCores();
  return hardware > 1 ? int(std::min(hardware - 1, 4u)) : 0;
}

std::atomic<int> g_helpers{-1};
std::atomic<bool> g_cacheLists{true};
std::atomic<int> g_ring{kvnExportFaceSolver::kRing};

// The helpers of every export, started with the first large list and kept
// for the process, so that an export does not start threads of its own;
// one list at a time has them (a list of another export meanwhile is
// solved by its own thread).
std::mutex& sharedSolverUse()
{
  static std::mutex use;
  return use;
}
// With use held: the solver with so many helpers and a ring of so many chunks.
kvnExportFaceSolver* sharedSolver(int helpers, int ring)
{
  static std::unique_ptr<kvnExportFaceSolver> solver;
  static int made = -1;
  if (!solver || made != helpers || solver->ring() != ring)
  {
    solver.reset();
    solver.reset(new kvnExportFaceSolver(helpers, ring));
    made = helpers;
  }
  return solver.get();
}

} // namespace

void kvnExportGeometrySimplifier::setSolving(int helpers, bool cache, int ringChunks)
{
  g_helpers.store(helpers);
  g_cacheLists.store(cache);
  g_ring.store(ringChunks > 0 ? ringChunks : kvnExportFaceSolver::kRing);
}

// Room for a run of triangles handed over at once: small enough to stay in
// the nearest cache between being written and being read.
struct kvnExportGeometrySimplifier::RunRoom
{
  static constexpr size_t kSize = 128;
  // Not an int: the corners' stores cannot change it.
  size_t count = 0;
  OdDbStub* material = nullptr;
  int corners[3 * kSize];
  int faces[kSize];
  OdGeVector3d normals[kSize];
  OdGePoint3d texCoords[3 * kSize];
};

kvnExportGeometrySimplifier::kvnExportGeometrySimplifier()
    : m_run(new RunRoom), m_helpers(g_helpers.load()), m_ring(g_ring.load()), m_cacheLists(g_cacheLists.load())
{
  setShellOutput(true, false);
  setShellsFromDraw(true);
}

kvnExportGeometrySimplifier::~kvnExportGeometrySimplifier() = default;

OdGePoint3d kvnExportGeometrySimplifier::boxMapping(const OdGePoint3d& p, const OdGeVector3d& n)
{
  return kvnBoxMapping(p, n);
}

void kvnExportGeometrySimplifier::triangleOut(const OdInt32* idx, const OdGeVector3d*)
{
  emitTriangle(idx, nullptr);
}

void kvnExportGeometrySimplifier::emitTriangle(const OdInt32* idx, const OdGeVector3d* unitNormal)
{
  const OdGePoint3d* vertices = vertexDataList();
  // Within a shell or mesh the entity and the receiver were checked once.
  if (!(m_primitiveReady || (entityId.isValid() && receiver)) || !vertices)
    return;
  // Face data, traits, the entity's own, ByBlock: the first that is set.
  OdDbStub* material = nullptr;
  if (faceData && faceData->materials())
    material = faceData->materials()[faceIndex];
  if (!material)
    material = traitsMaterial;
  if (!material)
    material = entityMaterial;
  if (!material)
    material = byBlockMaterial;

  const OdInt32 highest = std::max(idx[0], std::max(idx[1], idx[2]));
  const OdGiVertexData* vertexInfo = vertexData();
  const OdGeVector3d* normals = vertexInfo ? vertexInfo->normals() : nullptr;
  const OdGePoint3d* texCoords = vertexInfo ? vertexInfo->mappingCoords() : nullptr;
  if (!texCoords)
    m_texCoords.ensure(size_t(highest) + 1);
  if (!normals)
  {
    m_normals.ensure(size_t(highest) + 1);
    OdGeVector3d normal;
    if (faceData && faceData->normals())
      normal = faceData->normals()[faceIndex];
    else
      normal = unitNormal ? *unitNormal : triangleNormal(vertices, idx);
    OdGeVector3d* own = m_normals.data();
    for (int k = 0; k < 3; ++k)
      own[idx[k]] = normal;
    normals = own;
    if (!texCoords)
    {
      // One normal, so one plane for the three corners.
      kvnBoxMapCorners(vertices, idx, kvnBoxMappingPlane(normal), m_texCoords.data());
      texCoords = m_texCoords.data();
    }
  }
  else if (!texCoords)
  {
    OdGePoint3d* own = m_texCoords.data();
    for (int k = 0; k < 3; ++k)
      own[idx[k]] = kvnBoxMapping(vertices[idx[k]], normals[idx[k]]);
    texCoords = own;
  }
  ++triangleCount;
  receiver->addTriangle(idx[0], idx[1], idx[2], faceIndex, entityId, vertices, normals, texCoords,
                        OdDbObjectId(material), OdGeMatrix3d::kIdentity);
}

namespace {

// The face data of the shell or mesh being tessellated, while it is.
struct FaceDataScope
{
  FaceDataScope(kvnExportGeometrySimplifier& s, const OdGiFaceData* data, bool& ready) : simplifier(s), flag(ready)
  {
    s.faceData = data;
    s.faceIndex = 0;
    was = ready;
    ready = s.receiver && s.entityId.isValid();
  }
  ~FaceDataScope()
  {
    simplifier.faceData = nullptr;
    flag = was;
  }
  kvnExportGeometrySimplifier& simplifier;
  bool& flag;
  bool was;
};

// At most the triangles of a face list that is not of triangles only: n - 2
// for a face of n corners, and n + 2 more for each hole of n corners bridged
// into its face.
OdUInt32 shellTriangleBound(OdInt32 faceListSize, const OdInt32* faceList)
{
  OdUInt64 bound = 0;
  for (OdInt32 i = 0; faceList && i < faceListSize;)
  {
    const OdInt64 n = faceList[i];
    const OdInt64 corners = n < 0 ? -n : n;
    // A face past the list's end counts for nothing.
    if (corners >= OdInt64(faceListSize) - i)
      break;
    bound += n < 0 ? OdUInt64(corners + 2) : OdUInt64(corners > 2 ? corners - 2 : 0);
    i += OdInt32(corners) + 1;
  }
  return OdUInt32(std::min<OdUInt64>(bound, 0xFFFFFFFFu));
}

} // namespace

// Triangles go over in runs of one material, as emitTriangle would give them
// one by one, with their own unit normals.
struct kvnExportGeometrySimplifier::ShellRuns
{
  RunRoom& room;
  kvnIGeometryExportReceiver* receiver;
  const OdGePoint3d* v;
  OdDbStub* const* faceMaterials;
  OdDbStub* fixedMaterial;
  const OdGePoint3d* givenCoords;
  kvnExportTriangleRun run{};
  // Counted into triangleCount when the shell is done.
  OdInt32 delivered = 0;
  // The runs of a list met again recorded as they go over.
  kvnExportShellCache::Runs* recording = nullptr;

  void handOver()
  {
    if (room.count == 0)
      return;
    if (recording)
      recording->add(room.material, room.count, room.corners, room.faces, room.normals, room.texCoords);
    run.material = OdDbObjectId(room.material ? room.material : fixedMaterial);
    run.count = int(room.count);
    delivered += OdInt32(room.count);
    room.count = 0;
    receiver->addTriangles(run);
  }

  // uv: the corners' box mapping on the plane when worked out already.
  __attribute__((always_inline)) void deliver(const OdInt32* idx, OdInt32 face, const OdGeVector3d& normal,
                                              kvnBoxPlane plane, const double (*uv)[2])
  {
    // The face's own material: null for the shell's.
    OdDbStub* material = faceMaterials ? faceMaterials[face] : nullptr;
    if (room.count == RunRoom::kSize || (room.count != 0 && material != room.material))
      handOver();
    room.material = material;
    const size_t t = room.count++;
    int* corners = room.corners + 3 * t;
    OdGePoint3d* coords = room.texCoords + 3 * t;
    room.faces[t] = face;
    room.normals[t] = normal;
    for (int k = 0; k < 3; ++k)
      corners[k] = idx[k];
    if (givenCoords)
      for (int k = 0; k < 3; ++k)
        coords[k] = givenCoords[idx[k]];
    else if (uv)
      for (int k = 0; k < 3; ++k)
        coords[k] = OdGePoint3d(uv[k][0], uv[k][1], 0.0);
    else
      boxMapRunCorners(v, idx, plane, coords);
  }
};

// A list of triangles only: a face every four entries, its corners read from
// the list itself. Chunk by chunk in order: a large list's chunks worked out
// ahead by the helpers, a small one's here or taken from the cache.
void kvnExportGeometrySimplifier::generateTriangleList(ShellRuns& shell, OdInt32 faceListSize, const OdInt32* faceList,
                                                       const OdUInt8* visibility, double tol)
{
  const OdGePoint3d* v = shell.v;
  OdInt32 face = 0, lastShown = -1;
  const OdInt32 faces = faceListSize / 4;
  const OdInt32 kChunk = kvnExportFaceSolver::kChunk;
  const OdInt32 chunks = (faces + kChunk - 1) / kChunk;
  kvnExportFaceSolver* solver = nullptr;
  std::unique_lock<std::mutex> solverUse;
  kvnExportShellCache::Found cached;
  if (chunks < kParallelChunks)
  {
    if (m_cacheLists && !m_cache)
      m_cache.reset(new kvnExportShellCache);
    if (m_cache)
      cached = m_cache->find(v, vertexDataCount(), faceList, faces, tol);
  }
  else if (const int helpers = solverHelpers(m_helpers))
  {
    solverUse = std::unique_lock<std::mutex>(sharedSolverUse(), std::try_to_lock);
    if (solverUse.owns_lock())
    {
      solver = sharedSolver(helpers, m_ring);
      if (!solver->hasHelpers())
        solver = nullptr;
    }
  }
  struct End
  {
    kvnExportFaceSolver* solver;
    ~End()
    {
      if (solver)
        solver->end();
    }
  } endSolver{solver};
  if (cached.runs && !shell.givenCoords)
  {
    kvnExportShellCache::Runs& runs = *cached.runs;
    if (runs.matches(visibility, shell.faceMaterials, faces))
    {
      // Handed over as before.
      for (const kvnExportShellCache::Runs::Span& span : runs.spans)
      {
        shell.run.material = OdDbObjectId(span.material ? span.material : shell.fixedMaterial);
        shell.run.count = int(span.count);
        shell.run.corners = runs.corners.data() + 3 * span.first;
        shell.run.faces = runs.faces.data() + span.first;
        shell.run.normals = runs.normals.data() + span.first;
        shell.run.texCoords = runs.texCoords.data() + 3 * span.first;
        shell.delivered += OdInt32(span.count);
        receiver->addTriangles(shell.run);
      }
      if (runs.lastShown >= 0)
        faceIndex = runs.lastShown;
      return;
    }
    runs.begin(visibility, shell.faceMaterials, faces);
    shell.recording = &runs;
  }
  if (solver)
    solver->begin(v, faceList, faces, tol);
  SolvedFace own[kvnExportFaceSolver::kChunk];
  for (OdInt32 c = 0; c < chunks; ++c)
  {
    const OdInt32 first = c * kChunk, last = std::min(faces, first + kChunk);
    const SolvedFace* solved = own;
    if (cached.solved)
      solved = cached.solved + first;
    else if (cached.room)
    {
      solveFaces(cached.points, cached.faceList, first, last, tol, cached.room + first);
      solved = cached.room + first;
    }
    else if (solver)
      solved = solver->chunk(c);
    else
      solveFaces(v, faceList, first, last, tol, own);
    for (face = first; face < last; ++face)
    {
      if (visibility && visibility[face] == kOdGiInvisible)
        continue;
      lastShown = face;
      const SolvedFace& f = solved[face - first];
      if (f.drawn)
        shell.deliver(faceList + 4 * face + 1, face, OdGeVector3d(f.n[0], f.n[1], f.n[2]), f.plane, f.uv);
    }
    // The run being gathered holds copies: the chunk's slot may go.
    if (solver)
      solver->done(c);
  }
  shell.handOver();
  if (shell.recording)
  {
    shell.recording->lastShown = lastShown;
    shell.recording->made = true;
  }
  if (cached.room)
    m_cache->solved(cached);
  if (lastShown >= 0)
    faceIndex = lastShown;
}

void kvnExportGeometrySimplifier::generateShellFaces(OdInt32 faceListSize, const OdInt32* faceList,
                                                     const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData)
{
  FaceDataScope scope(*this, pFaceData, m_primitiveReady);
  bool trianglesOnly = false;
  if (!checkedTriangleList(faceList, faceListSize, trianglesOnly))
    trianglesOnly = odgiScanTriangleList(faceList, faceListSize, INT_MAX).trianglesOnly;
  if (m_primitiveReady)
    receiver->primitiveTriangles(trianglesOnly ? OdUInt32(faceListSize / 4) : shellTriangleBound(faceListSize, faceList));
  const OdGiVertexData* vertexInfo = vertexData();
  if (!m_primitiveReady || !vertexDataList() || (pFaceData && pFaceData->normals()) ||
      (vertexInfo && vertexInfo->normals()))
  {
    OdGiGeometrySimplifier::generateShellFaces(faceListSize, faceList, pEdgeData, pFaceData);
    return;
  }
  // Faces without normals of their own: the triangles' normals are worked
  // out a batch at a time, which keeps the divisions of several triangles
  // under way at once, then the batch is drawn in order. Other faces go
  // the platform's way.
  const OdGePoint3d* v = vertexDataList();
  // Room for every corner's normal and mapping at once, not grown face by face.
  const size_t corners = size_t(std::max<OdInt32>(vertexDataCount(), 0));
  m_normals.ensure(corners);
  m_texCoords.ensure(corners);
  const double tol = OdGeContext::gTol.equalVector();
  const OdUInt8* visibility = pFaceData ? pFaceData->visibility() : nullptr;
  // What emitTriangle works out per triangle, once for the shell: the
  // material where a face has none (traits, entity, ByBlock), the arrays.
  OdDbStub* const* faceMaterials = pFaceData ? pFaceData->materials() : nullptr;
  OdDbStub* fixedMaterial = traitsMaterial;
  if (!fixedMaterial)
    fixedMaterial = entityMaterial;
  if (!fixedMaterial)
    fixedMaterial = byBlockMaterial;
  const OdGePoint3d* givenCoords = vertexInfo ? vertexInfo->mappingCoords() : nullptr;
  ShellRuns shell{*m_run, receiver, v, faceMaterials, fixedMaterial, givenCoords};
  // Counted into triangleCount when the shell is done.
  struct Count
  {
    OdInt32& total;
    const OdInt32& delivered;
    ~Count() { total += delivered; }
  } count{triangleCount, shell.delivered};
  shell.room.count = 0;
  kvnExportTriangleRun& run = shell.run;
  run.entityId = entityId;
  run.vertices = v;
  run.corners = shell.room.corners;
  run.faces = shell.room.faces;
  run.normals = shell.room.normals;
  run.texCoords = shell.room.texCoords;
  run.vertexNormals = m_normals.data();
  run.vertexTexCoords = m_texCoords.data();
  if (trianglesOnly)
  {
    generateTriangleList(shell, faceListSize, faceList, visibility, tol);
    return;
  }
  constexpr int kBatch = FaceNormalBatch::kSize;
  struct Pending
  {
    OdInt32 idx[3];
    OdInt32 face;
  } batch[kBatch];
  FaceNormalBatch normalBatch;
  int pending = 0;
  auto flush = [&]() {
    normalBatch.solve(tol);
    for (int k = 0; k < pending; ++k)
      if (normalBatch.drawn(k))
        shell.deliver(batch[k].idx, batch[k].face, normalBatch.normal(k), normalBatch.plane(k), nullptr);
    pending = 0;
  };
  // A triangle face into the batch.
  const auto queue = [&](const OdInt32* corners, OdInt32 triangleFace) {
    Pending& p = batch[pending];
    p.idx[0] = corners[0];
    p.idx[1] = corners[1];
    p.idx[2] = corners[2];
    p.face = triangleFace;
    normalBatch.set(pending, v, p.idx);
    if (++pending == kBatch)
      flush();
  };
  OdInt32 face = 0, lastShown = -1;
  for (OdInt32 i = 0; i < faceListSize;)
  {
    // A face: its outline and the holes that follow it.
    OdInt32 end = i + std::abs(faceList[i]) + 1;
    while (end < faceListSize && faceList[end] < 0)
      end += -faceList[end] + 1;
    if (faceList[i] > 0)
    {
      if (!visibility || visibility[face] != kOdGiInvisible)
      {
        lastShown = face;
        if (end - i == 4 && faceList[i] == 3)
          queue(faceList + i + 1, face);
        else
        {
          // What shellFaceOut does with a face that is not a triangle.
          flush();
          shell.handOver();
          faceIndex = face;
          OdGiGeometrySimplifier::shellFaceOut(end - i, faceList + i, nullptr);
        }
      }
      ++face;
    }
    i = end;
  }
  flush();
  shell.handOver();
  // Left as the platform's walk leaves it.
  if (lastShown >= 0)
    faceIndex = lastShown;
}

void kvnExportGeometrySimplifier::generateMeshFaces(OdInt32 numRows, OdInt32 numColumns,
                                                    const OdGiFaceData* pFaceData)
{
  FaceDataScope scope(*this, pFaceData, m_primitiveReady);
  if (m_primitiveReady && numRows > 1 && numColumns > 1)
    receiver->primitiveTriangles(
        OdUInt32(std::min<OdUInt64>(2ull * OdUInt64(numRows - 1) * OdUInt64(numColumns - 1), 0xFFFFFFFFu)));
  OdGiGeometrySimplifier::generateMeshFaces(numRows, numColumns, pFaceData);
}

// The face's index counts hidden faces, so the face data's arrays stay in step.
void kvnExportGeometrySimplifier::shellFaceOut(OdInt32 faceListSize, const OdInt32* faceList,
                                               const OdGeVector3d* pNormal)
{
  faceIndex = currentFaceIndex();
  const OdGePoint3d* v = vertexDataList();
  if (faceListSize == 4 && faceList[0] == 3 && v)
  {
    // A triangle is its own triangulation, turned counter-clockwise about
    // the face's normal, as the platform turns it; no area and no normal: nothing.
    OdInt32 idx[3] = {faceList[1], faceList[2], faceList[3]};
    const double tol = OdGeContext::gTol.equalVector();
    if (pNormal && dot(*pNormal, *pNormal) > tol * tol)
    {
      const OdGeVector3d c = cross(v[idx[1]] - v[idx[0]], v[idx[2]] - v[idx[0]]);
      const double side = dot(c, *pNormal);
      if (side != 0.0)
      {
        if (side < 0.0)
          std::swap(idx[1], idx[2]);
        emitTriangle(idx, nullptr);
        return;
      }
    }
    else
    {
      OdGeVector3d own;
      if (ownFaceNormal(v, idx, tol, own))
        emitTriangle(idx, &own);
      return;
    }
  }
  OdGiGeometrySimplifier::shellFaceOut(faceListSize, faceList, pNormal);
}

void kvnExportGeometrySimplifier::meshFaceOut(const OdInt32* faceList, const OdGeVector3d* pNormal)
{
  faceIndex = currentFaceIndex();
  OdGiGeometrySimplifier::meshFaceOut(faceList, pNormal);
}

void kvnExportGeometrySimplifier::polylineOut(OdInt32, const OdInt32*) {}

// Device and view -------------------------------------------------------------------------

OdGsViewPtr kvnExportGeometryDevice::createView(const OdGsClientViewInfo* pViewInfo,
                                                bool enableLayerVisibilityPerView)
{
  OdGsViewPtr view = OdRxObjectImpl<kvnExportGeometryView, OdGsView>::createObject();
  kvnExportGeometryView* exportView = static_cast<kvnExportGeometryView*>(view.get());
  exportView->init(this, pViewInfo, enableLayerVisibilityPerView);
  exportView->setMode(OdGsView::kGouraudShaded);
  exportView->output().setDestGeometry(simplifier.get());
  return view;
}

kvnExportGeometrySimplifier& kvnExportGeometryView::simplifier() const
{
  kvnExportGeometryDevice* device = dynamic_cast<kvnExportGeometryDevice*>(this->device());
  if (!device || !device->simplifier)
    throw OdError(eNotInitializedYet);
  return *device->simplifier;
}

void kvnExportGeometryView::update()
{
  simplifier().setDrawContext(drawContext());
  OdGsBaseVectorizeViewDef::update();
}

void kvnExportGeometryView::beginViewVectorization()
{
  OdGsBaseVectorizeViewDef::beginViewVectorization();
  setEyeToOutputTransform(viewport().getEyeToWorldTransform());
}

void kvnExportGeometryView::draw(const OdGiDrawable* pDrawable)
{
  if (!pDrawable)
    return;
  const OdDbObjectId id(pDrawable->id());
  const OdDbEntity* entity = dynamic_cast<const OdDbEntity*>(pDrawable);
  if (id.isValid() && !(entity && entity->ownerId() != entity->blockId()))
  {
    kvnExportGeometrySimplifier& s = simplifier();
    s.entityId = id;
    s.entityMaterial = entity ? entity->materialId() : OdDbObjectId();
    OdDbDatabase* database = id.database();
    s.byBlockMaterial = database ? database->byBlockMaterialId() : OdDbObjectId();
  }
  OdGsBaseVectorizeViewDef::draw(pDrawable);
}

void kvnExportGeometryView::onTraitsModified()
{
  OdGsBaseVectorizeViewDef::onTraitsModified();
  simplifier().traitsMaterial = OdDbObjectId(effectiveTraits().material());
}

OdGiRegenType kvnExportGeometryView::regenType() const
{
  // Shaded: entities draw their faces.
  return mode() >= kFlatShaded ? kOdGiHideOrShadeCommand : OdGsBaseVectorizeViewDef::regenType();
}

kvnExportGeometryDevicePtr createExportDevice(const std::shared_ptr<kvnExportGeometrySimplifier>& simplifier,
                                              kvnIGeometryExportReceiver* receiver)
{
  kvnExportGeometryDevicePtr device = OdRxObjectImpl<kvnExportGeometryDevice>::createObject();
  device->simplifier = simplifier;
  device->receiver = receiver;
  if (simplifier)
    simplifier->receiver = receiver;
  return device;
}

// The walk ----------------------------------------------------------------------------------

namespace {

OdDbBlockTableRecordPtr openBlock(const OdDbObjectId& id)
{
  OdDbObjectPtr object = id.openObject();
  return OdDbBlockTableRecord::cast(object.get());
}

} // namespace

void walkBlockForExport(kvnExportWalk& walk, OdDbObjectId byBlockMaterial, OdDbObjectId byLayerMaterial,
                        const OdDbBlockReference*, const OdDbBlockTableRecord* block, const OdGeMatrix3d& transform)
{
  if (!block)
    return;
  // An attached drawing shows its model space.
  OdDbBlockTableRecordPtr attached;
  if (block->isFromExternalReference())
  {
    OdDbDatabase* xref = OdDbXRefMan::xrefDatabase(block);
    attached = xref ? openBlock(xref->getModelSpaceId()) : OdDbBlockTableRecordPtr();
    if (attached.isNull())
    {
      walk.leaveOut(QStringLiteral("\"%1\" (%2)").arg(block->getName().toQString(), block->pathName().toQString()));
      return;
    }
    block = attached.get();
  }
  const OdDbObjectId blockId = block->objectId();
  if (int(walk.path.size()) >= kvnBlockWalkDepthLimit ||
      std::find(walk.path.begin(), walk.path.end(), blockId) != walk.path.end())
  {
    qDebug().noquote() << QStringLiteral("Export skipped block %1: nested too deep or within itself")
                              .arg(block->getName().toQString());
    return;
  }
  // Inside a reference of model space, a block placed again where it was,
  // with the same materials to inherit, exports nothing new.
  if (walk.path.size() == 1)
    walk.placed.clear();
  else if (walk.path.size() >= 2 &&
           !walk.placed.first(OdDbPlacementMix()
                                  .addPointer(blockId.stub())
                                  .add(transform)
                                  .addPointer(byBlockMaterial.stub())
                                  .addPointer(byLayerMaterial.stub())
                                  .key()))
    return;
  walk.path.push_back(blockId);
  struct Pop
  {
    std::vector<OdDbObjectId>& path;
    ~Pop() { path.pop_back(); }
  } pop{walk.path};
  // A reference placed in the layout counts what the blocks inside its block
  // export, up to a budget of its own: each entity placed there costs a node
  // and its meshes, more than the view's drawing of it.
  std::unique_ptr<OdDbNestedDrawBudget> budget;
  if (walk.path.size() == 2)
  {
    budget = std::make_unique<OdDbNestedDrawBudget>(block);
    oddbLimitNestedDraw(kvnExportNestedPlaced);
  }
  const int depth = int(walk.path.size()) - 1;
  OdDbDatabase* database = block->database();
  const OdDbObjectId byBlockId = database ? database->byBlockMaterialId() : OdDbObjectId();
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
  {
    OdDbObjectPtr object = it->objectId().openObject();
    OdDbEntity* entity = OdDbEntity::cast(object.get()).get();
    if (!entity)
      continue;
    if (!OdDbNestedDrawBudget::take(depth))
      break;
    // The layer's material, read once for a run of entities on one layer.
    const OdDbObjectId layerId = entity->layerId();
    if (layerId != walk.lastLayer)
    {
      walk.lastLayer = layerId;
      walk.lastLayerMaterial = OdDbObjectId();
      OdDbObjectPtr layerObject = layerId.openObject();
      if (const OdDbLayerTableRecord* layer = OdDbLayerTableRecord::cast(layerObject.get()).get())
        if (layer->materialId().isValid())
          walk.lastLayerMaterial = layer->materialId();
    }
    const OdDbObjectId entityByLayer = walk.lastLayerMaterial.isNull() ? byLayerMaterial : walk.lastLayerMaterial;
    if (const OdDbBlockReference* reference = OdDbBlockReference::cast(entity).get())
    {
      OdDbBlockTableRecordPtr referenced = openBlock(reference->blockTableRecord());
      if (referenced.isNull())
        continue;
      const OdDbObjectId contentByBlock =
          reference->materialId() != byBlockId ? reference->materialId() : byBlockMaterial;
      walkBlockForExport(walk, contentByBlock, entityByLayer, reference, referenced,
                         transform * reference->blockTransform());
      continue;
    }
    const kvnDbXBlock* xblock = kvnDbXBlock::desc() ? kvnDbXBlock::cast(entity).get() : nullptr;
    if (xblock)
    {
      const auto type = kvnDbXBlock::RepresentationType(walk.representation);
      OdDbBlockReferencePtr instance = xblock->getInstanceForRepresentation(type, true, false);
      OdDbBlockTableRecordPtr referenced =
          instance.isNull() ? OdDbBlockTableRecordPtr() : openBlock(instance->blockTableRecord());
      // An attached drawing that is not there leaves the object out, named as the user knows it.
      if (referenced.isNull() || (referenced->isFromExternalReference() && !OdDbXRefMan::xrefDatabase(referenced)))
      {
        const OdString path = xblock->subObjectPath(type).isEmpty() ? xblock->subObjectPath(kvnDbXBlock::kCAD2D)
                                                                     : xblock->subObjectPath(type);
        // A block without any drawing shows nothing and misses nothing.
        if (!path.isEmpty())
          walk.leaveOut(QStringLiteral("\"%1\" (%2)").arg(xblock->getName().toQString(), path.toQString()));
        continue;
      }
      OdDbObjectId contentByBlock = byBlockMaterial;
      if (instance->materialId() != byBlockId)
        contentByBlock = instance->materialId();
      else if (xblock->materialId() != byBlockId)
        contentByBlock = xblock->materialId();
      const OdGeMatrix3d placement =
          OdGeMatrix3d::scaling(xblock->getScaleForRepr(type, true)) * instance->blockTransform();
      walkBlockForExport(walk, contentByBlock, entityByLayer, instance, referenced, transform * placement);
      continue;
    }
    bool draw = false;
    walk.receiver->beginEntity(byBlockMaterial, entityByLayer, entity, transform, draw);
    if (draw && walk.view)
      walk.view->draw(entity);
    walk.receiver->endEntity(entity);
  }
}

OdInt32 exportDatabaseView(OdDbDatabasePtr database, OdDbObjectId viewportId, kvnIGeometryExportReceiver* receiver,
                           int representation)
{
  if (database.isNull() || viewportId.isNull() || !receiver)
    return 0;
  if (representation < 0 || representation >= kvnDbXBlock::kRepresentations)
    throw OdError(eInvalidInput);
  auto simplifier = std::make_shared<kvnExportGeometrySimplifier>();
  kvnExportGeometryDevicePtr device = createExportDevice(simplifier, receiver);
  OdGiContextForDbDatabasePtr context = OdGiContextForDbDatabase::createObject();
  const ODCOLORREF white = ODRGB(255, 255, 255);
  context->setPaletteBackground(white);
  device->setBackgroundColor(white);
  device->setLogicalPalette(odcmAcadPalette(white), 256);
  context->setDatabase(database, true);
  OdGsLayoutHelperPtr layout = OdDbGsManager::setupLayoutViews(database.get(), device, context);
  kvnExportGeometryView* view = layout.isNull() ? nullptr : dynamic_cast<kvnExportGeometryView*>(layout->activeView());
  if (!view)
    throw OdError(eNotInitializedYet);
  view->setMode(OdGsView::kGouraudShaded);
  simplifier->setDrawContext(view->drawContext());

  simplifier->triangleCount = 0;
  // Objects that draw by the view's representation draw the export's.
  const kvnOdDbXBlocksManager::DrawnRepresentation drawn(database.get(),
                                                         kvnDbXBlock::RepresentationType(representation));
  view->beginViewVectorization();
  {
    struct End
    {
      kvnExportGeometryView* view;
      ~End() { view->endViewVectorization(); }
    } end{view};
    OdDbBlockTableRecordPtr modelSpace = openBlock(database->getModelSpaceId());
    kvnExportWalk walk;
    walk.receiver = receiver;
    walk.view = view;
    walk.representation = representation;
    walkBlockForExport(walk, OdDbObjectId(), OdDbObjectId(), nullptr, modelSpace, OdGeMatrix3d::kIdentity);
    const QString leftOut = kvnLeftOutOfExport(walk.leftOut);
    if (!leftOut.isEmpty())
    {
      qDebug().noquote() << leftOut;
      if (OdDbHostAppServices* services = database->appServices())
        services->warning(OdString::fromQString(leftOut));
    }
  }
  const OdInt32 triangles = simplifier->triangleCount;
  qDebug().noquote() << QStringLiteral("Export View Completed. %1 triangles exported.").arg(triangles);
  if (IkvnViewSystem* views = getViewSystem())
    views->refreshViews(database.get());
  // The view goes before the layout, the context and the device.
  view = nullptr;
  simplifier->setDrawContext(nullptr);
  layout.release();
  context.release();
  device.release();
  database.release();
  return triangles;
}

QString kvnNothingToExport()
{
  return QStringLiteral("The drawing has nothing to export: it draws no faces");
}

// Names ---------------------------------------------------------------------------------------

QString elementName(const OdDbObjectId& objectId, const OdDbObjectId& secondId)
{
  if (!objectId.isValid())
    return QString();
  OdDbDatabase* database = objectId.database();
  const QString drawing = database ? QFileInfo(database->getFilename().toQString()).completeBaseName() : QString();
  OdDbObjectPtr object = objectId.openObject(OdDb::kForRead, true);
  const QString className =
      object.isNull() ? QString() : kvn::utils::standardClassName(object->isA()->name()).toQString();
  QString name;
  if (secondId.isValid())
    name = QStringLiteral("%1-%2_M%3_O%4")
               .arg(drawing, className)
               .arg(quint64(OdUInt64(secondId.getHandle())))
               .arg(quint64(OdUInt64(objectId.getHandle())));
  else
    name = QStringLiteral("%1-%2_O%3").arg(drawing, className).arg(quint64(OdUInt64(objectId.getHandle())));
  return name.replace(QStringLiteral("AcDbMaterial"), QStringLiteral("Mat"));
}

kvnOccurrenceNames::kvnOccurrenceNames()
{
  const QByteArray raw = QUuid::createUuid().toRfc4122();
  std::copy(raw.constBegin(), raw.constBegin() + 16, m_base);
}

QString kvnOccurrenceNames::at(quint64 number) const
{
  unsigned char bytes[16];
  std::copy(m_base, m_base + 16, bytes);
  quint64 low = 0;
  for (int i = 10; i < 16; ++i)
    low = (low << 8) | bytes[i];
  low = (low + number) & 0xFFFFFFFFFFFFull;
  for (int i = 15; i >= 10; --i, low >>= 8)
    bytes[i] = (unsigned char)(low & 0xFF);
  return QUuid::fromRfc4122(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), 16))
    .toString(QUuid::WithoutBraces);
}

size_t kvnExportOccurrenceHash::operator()(const kvnExportOccurrenceKey& k) const
{
  const std::hash<const void*> h;
  size_t seed = h(k.entity);
  seed ^= h(k.byBlock) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
  seed ^= h(k.byLayer) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
  return seed;
}

OdDbObjectId resolveExportMaterial(const OdDbObjectId& material, const OdDbObjectId& dbByBlock,
                                   const OdDbObjectId& dbByLayer, const OdDbObjectId& byBlock,
                                   const OdDbObjectId& byLayer)
{
  OdDbObjectId resolved = material;
  if (resolved.isNull() || resolved == dbByBlock)
    resolved = byBlock;
  if (!resolved.isNull() && resolved == dbByLayer)
    resolved = byLayer;
  return resolved;
}

void registerExportDeviceClass()
{
  if (!OdGsBaseVectorizeDevice::desc())
    odgsInitialize();
  kvnExportGeometryDevice::rxInit();
}

void unregisterExportDeviceClass() { kvnExportGeometryDevice::rxUninit(); }
