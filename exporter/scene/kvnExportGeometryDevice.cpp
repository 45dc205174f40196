#include "kvnExportGeometryDevice.h"

#include "kvnDbXBlock.h"
#include "kvnDrawingHelpers.h"
#include "kvnFaceMapping.h"

#include "OdGiFaceListScan.h"

#include "IkvnViewSystem.h"
#include "kvnBlockWalk.h"

#include "OdDbLayerTable.h"
#include "OdDbObjectIterator.h"
#include "OdDbXRefMan.h"
#include "OdError.h"
#include "OdGeGbl.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGs.h"
#include "OdGsLayoutHelper.h"
#include "OdRxClass.h"

#include <QDebug>
#include <QFileInfo>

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
#include <functional>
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

// kvnBoxMapCorners into texture coordinates whose third entries are all
// zero already: only u and v are written.
inline __attribute__((always_inline)) void boxMapCornersUV(const OdGePoint3d* v, const OdInt32* idx, kvnBoxPlane plane,
                                                           OdGePoint3d* out)
{
  switch (plane)
  {
#define KVN_BOX_UV(P, U, V)                                                                                          \
  case P:                                                                                                            \
    for (int k = 0; k < 3; ++k)                                                                                      \
    {                                                                                                                \
      const OdGePoint3d& p = v[idx[k]];                                                                              \
      OdGePoint3d& o = out[idx[k]];                                                                                  \
      o.x = U;                                                                                                       \
      o.y = V;                                                                                                       \
    }                                                                                                                \
    return;
    KVN_BOX_UV(kvnBoxPlane::kPlusX, p.y, -p.z)
    KVN_BOX_UV(kvnBoxPlane::kMinusX, -p.y, -p.z)
    KVN_BOX_UV(kvnBoxPlane::kPlusY, -p.x, -p.z)
    KVN_BOX_UV(kvnBoxPlane::kMinusY, p.x, -p.z)
    KVN_BOX_UV(kvnBoxPlane::kPlusZ, p.x, -p.y)
    KVN_BOX_UV(kvnBoxPlane::kMinusZ, p.x, p.y)
#undef KVN_BOX_UV
  }
}

} // namespace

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
  if (!texCoords && OdInt32(m_texCoords.size()) <= highest)
    m_texCoords.resize(size_t(highest) + 1);
  if (!normals)
  {
    if (OdInt32(m_normals.size()) <= highest)
      m_normals.resize(size_t(highest) + 1);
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

void kvnExportGeometrySimplifier::generateShellFaces(OdInt32 faceListSize, const OdInt32* faceList,
                                                     const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData)
{
  FaceDataScope scope(*this, pFaceData, m_primitiveReady);
  const bool trianglesOnly = odgiScanTriangleList(faceList, faceListSize, INT_MAX).trianglesOnly;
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
  if (m_normals.size() < corners)
    m_normals.resize(corners);
  if (!(vertexInfo && vertexInfo->mappingCoords()) && m_texCoords.size() < corners)
    m_texCoords.resize(corners);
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
  OdGeVector3d* normals = m_normals.data();
  OdGePoint3d* boxCoords = m_texCoords.data();
  const OdGePoint3d* texCoords = givenCoords ? givenCoords : boxCoords;
  // A triangle with its own unit normal, as emitTriangle gives it.
  // The mapping's third entries are all zero (set so and never changed).
  const auto deliver = [&](const OdInt32* idx, OdInt32 face, const OdGeVector3d& normal, kvnBoxPlane plane)
                           __attribute__((always_inline)) {
    OdDbStub* material = faceMaterials ? faceMaterials[face] : nullptr;
    if (!material)
      material = fixedMaterial;
    for (int k = 0; k < 3; ++k)
      normals[idx[k]] = normal;
    if (!givenCoords)
      boxMapCornersUV(v, idx, plane, boxCoords);
    faceIndex = face;
    ++triangleCount;
    receiver->addTriangle(idx[0], idx[1], idx[2], face, entityId, v, normals, texCoords, OdDbObjectId(material),
                          OdGeMatrix3d::kIdentity);
  };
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
        deliver(batch[k].idx, batch[k].face, normalBatch.normal(k), normalBatch.plane(k));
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
  // A list of triangles only: a face every four entries, its corners read
  // from the list itself.
  if (trianglesOnly)
  {
    const OdInt32 faces = faceListSize / 4;
    OdInt32 batchFaces[kBatch];
    while (face < faces)
    {
      int count = 0;
      if (!visibility)
      {
        const OdInt32 last = std::min<OdInt32>(faces, face + kBatch);
        for (; face < last; ++face, ++count)
        {
          batchFaces[count] = face;
          normalBatch.set(count, v, faceList + 4 * face + 1);
        }
      }
      else
        for (; face < faces && count < kBatch; ++face)
          if (visibility[face] != kOdGiInvisible)
          {
            batchFaces[count] = face;
            normalBatch.set(count++, v, faceList + 4 * face + 1);
          }
      if (count == 0)
        break;
      lastShown = batchFaces[count - 1];
      normalBatch.solve(tol);
      for (int k = 0; k < count; ++k)
        if (normalBatch.drawn(k))
          deliver(faceList + 4 * batchFaces[k] + 1, batchFaces[k], normalBatch.normal(k), normalBatch.plane(k));
    }
    if (lastShown >= 0)
      faceIndex = lastShown;
    return;
  }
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
          faceIndex = face;
          OdGiGeometrySimplifier::shellFaceOut(end - i, faceList + i, nullptr);
        }
      }
      ++face;
    }
    i = end;
  }
  flush();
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
      return;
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
  walk.path.push_back(blockId);
  struct Pop
  {
    std::vector<OdDbObjectId>& path;
    ~Pop() { path.pop_back(); }
  } pop{walk.path};
  OdDbDatabase* database = block->database();
  const OdDbObjectId byBlockId = database ? database->byBlockMaterialId() : OdDbObjectId();
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
  {
    OdDbObjectPtr object = it->objectId().openObject();
    OdDbEntity* entity = OdDbEntity::cast(object.get()).get();
    if (!entity)
      continue;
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
      if (instance.isNull())
        continue;
      OdDbBlockTableRecordPtr referenced = openBlock(instance->blockTableRecord());
      if (referenced.isNull())
        continue;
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

void exportDatabaseView(OdDbDatabasePtr database, OdDbObjectId viewportId, kvnIGeometryExportReceiver* receiver,
                        int representation)
{
  if (database.isNull() || viewportId.isNull() || !receiver)
    return;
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
  }
  qDebug().noquote() << QStringLiteral("Export View Completed. %1 triangles exported.").arg(simplifier->triangleCount);
  if (IkvnViewSystem* views = getViewSystem())
    views->refreshViews(database.get(), 0);
  // The view goes before the layout, the context and the device.
  view = nullptr;
  simplifier->setDrawContext(nullptr);
  layout.release();
  context.release();
  device.release();
  database.release();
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
