#include "OdGsRasterizer.h"
#include "OdGsParallel.h"
#include "OdUsableCores.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <thread>

// Triangles are set up in fixed point (8 sub-pixel bits) so that two triangles
// sharing an edge evaluate exactly opposite edge functions: with the top-left
// rule every pixel centre on the shared edge belongs to exactly one of them.
// Coordinates beyond kFixedLimit pixels are clipped in double first, which
// keeps every edge product inside 64 bits.
//
// Beside its depth, each pixel keeps the depth slope of the face that wrote
// it. A line pixel lies up to "reach" pixels off the line's true position, so
// it passes where its depth is within bias + slope * reach of the stored one:
// lines drawn on a face always show, however steep the face.

namespace
{
constexpr int kSubBits = 8;
constexpr int kSub = 1 << kSubBits;
constexpr int kHalf = kSub / 2;
constexpr double kFixedLimit = double(1 << 21);                 // pixels
constexpr double kGuard = double(1 << 20);                      // clip margin for huge triangles
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kZLimit = 1e30;                                // depth kept inside float range
constexpr int kScanWidth = 24;                                  // wider rows find their span by division
constexpr OdInt32 kSmallSpan = 1 << 14;                         // fixed units: 32-bit edge functions below

enum VertexState : OdUInt32 { kFixed = 0, kHuge = 1, kBad = 2 };

inline bool finite(const OdGePoint3d& p)
{
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Round to the fixed grid; |v| < 2^29 here, so the offset keeps truncation a floor.
inline OdInt32 toFixed(double px)
{
  return OdInt32(OdInt64(px * kSub + 0.5 + 1073741824.0) - 1073741824);
}

inline float clampZ(double z)
{
  return float(std::max(-kZLimit, std::min(kZLimit, z)));
}

template <class I>
inline I floorDiv(I a, I b) // b > 0
{
  const I q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

template <class I>
inline I ceilDiv(I a, I b) // b > 0
{
  return -floorDiv(I(-a), b);
}

inline QRgb blendOver(QRgb dst, QRgb src)
{
  const unsigned sa = qAlpha(src);
  if (sa == 0)
    return dst;
  const unsigned inv = 255 - sa;
  const unsigned da = qAlpha(dst);
  if (da == 255) {
    return qRgba((qRed(src) * sa + qRed(dst) * inv + 127) / 255,
                 (qGreen(src) * sa + qGreen(dst) * inv + 127) / 255,
                 (qBlue(src) * sa + qBlue(dst) * inv + 127) / 255, 255);
  }
  // Non-premultiplied "over" onto a translucent background.
  const unsigned ws = sa * 255, wd = da * inv, w = ws + wd;
  if (w == 0)
    return 0;
  return qRgba((qRed(src) * ws + qRed(dst) * wd + w / 2) / w,
               (qGreen(src) * ws + qGreen(dst) * wd + w / 2) / w,
               (qBlue(src) * ws + qBlue(dst) * wd + w / 2) / w, (w + 127) / 255);
}

inline unsigned channel(float v)
{
  return v <= 0.f ? 0u : (v >= 255.f ? 255u : unsigned(v + 0.5f));
}

struct FxVertex
{
  OdInt32 x, y;
  float z;
};

struct ColorF
{
  float c[4]; // r g b a
  static ColorF of(QRgb v) { return { { float(qRed(v)), float(qGreen(v)), float(qBlue(v)), float(qAlpha(v)) } }; }
};

// A linear quantity over the triangle: value at the first pixel centre and
// its steps per pixel.
struct Plane
{
  double v0, dx, dy;
};

struct DoubleVertex
{
  double x, y, z;
  ColorF col;
};

// Cohen-Sutherland: each step moves the outside end onto a boundary, so the
// next step works with small numbers. Halves keep differences of huge values
// finite.
bool clipSegment(double& x0, double& y0, double& z0, double& x1, double& y1, double& z1,
                 double xmin, double ymin, double xmax, double ymax)
{
  auto code = [&](double x, double y) {
    return (x < xmin ? 1 : (x > xmax ? 2 : 0)) | (y < ymin ? 4 : (y > ymax ? 8 : 0));
  };
  int c0 = code(x0, y0), c1 = code(x1, y1);
  for (int step = 0; step < 16 && (c0 | c1); ++step) {
    if (c0 & c1)
      return false;
    const bool first = c0 != 0;
    const int c = first ? c0 : c1;
    double& px = first ? x0 : x1; double& py = first ? y0 : y1; double& pz = first ? z0 : z1;
    const double ox = first ? x1 : x0, oy = first ? y1 : y0, oz = first ? z1 : z0;
    double t;
    if (c & 3) {
      const double bound = (c & 1) ? xmin : xmax;
      t = (0.5 * bound - 0.5 * px) / (0.5 * ox - 0.5 * px);
      py = 2.0 * (0.5 * py + t * (0.5 * oy - 0.5 * py));
      px = bound;
    } else {
      const double bound = (c & 4) ? ymin : ymax;
      t = (0.5 * bound - 0.5 * py) / (0.5 * oy - 0.5 * py);
      px = 2.0 * (0.5 * px + t * (0.5 * ox - 0.5 * px));
      py = bound;
    }
    pz = 2.0 * (0.5 * pz + t * (0.5 * oz - 0.5 * pz));
    (first ? c0 : c1) = code(px, py);
  }
  // Rounding can leave an end a hair outside.
  x0 = std::max(xmin, std::min(xmax, x0)); y0 = std::max(ymin, std::min(ymax, y0));
  x1 = std::max(xmin, std::min(xmax, x1)); y1 = std::max(ymin, std::min(ymax, y1));
  return true;
}

// Sutherland-Hodgman of a convex polygon against one axis-aligned boundary.
// Works on halves for the same reason as clipSegment.
int clipPolygonAxis(const DoubleVertex* in, int n, DoubleVertex* out, int axis, double bound, bool keepBelow)
{
  auto inside = [&](const DoubleVertex& v) {
    const double c = axis == 0 ? v.x : v.y;
    return keepBelow ? c <= bound : c >= bound;
  };
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const DoubleVertex& p = in[i];
    const DoubleVertex& q = in[(i + 1) % n];
    const bool pin = inside(p), qin = inside(q);
    if (pin)
      out[m++] = p;
    if (pin != qin) {
      const double pc = 0.5 * (axis == 0 ? p.x : p.y), qc = 0.5 * (axis == 0 ? q.x : q.y);
      const double t = (0.5 * bound - pc) / (qc - pc);
      DoubleVertex v;
      v.x = axis == 0 ? bound : 2.0 * (0.5 * p.x + t * (0.5 * q.x - 0.5 * p.x));
      v.y = axis == 1 ? bound : 2.0 * (0.5 * p.y + t * (0.5 * q.y - 0.5 * p.y));
      v.z = 2.0 * (0.5 * p.z + t * (0.5 * q.z - 0.5 * p.z));
      for (int k = 0; k < 4; ++k)
        v.col.c[k] = float(p.col.c[k] + t * (q.col.c[k] - p.col.c[k]));
      out[m++] = v;
    }
  }
  return m;
}
} // namespace

struct OdGsRasterizer::Surface
{
  QRgb* bits;
  float* depth;
  float* slope;
  int w, h;
  int stride;   // in pixels
  int yLo, yHi; // the rows this surface may touch: a band when several threads draw
  bool depthTest;
};

namespace
{
// How a primitive meets the depth buffer. Faces: bias and reach 0, slope the
// value they store. Lines and points: bias and reach > 0, store slope 0.
struct DepthMode
{
  float bias;
  float reach;
  float slope;
};

template <bool kLine, class S>
inline void shadePixel(const S& s, OdInt64 row, int x, float z, QRgb color, const DepthMode& mode, bool blend)
{
  QRgb* prow = s.bits + row * s.stride;
  const OdInt64 di = row * s.w + x;
  if (s.depthTest) {
    float limit = s.depth[di];
    if (kLine)
      limit += mode.bias + s.slope[di] * mode.reach;
    if (!(z < limit))
      return;
  }
  if (blend) {
    prow[x] = blendOver(prow[x], color);
  } else {
    prow[x] = color;
    if (s.depthTest) {
      s.depth[di] = z;
      s.slope[di] = kLine ? 0.f : mode.slope;
    }
  }
}

// The scan of a set-up triangle; I and F are 64-bit integer and double for
// large triangles, 32-bit and float for small ones, where every edge value
// fits in 32 bits.
template <bool kGouraud, bool kBlend, bool kLine, class I, class F, class S>
void rasterSpans(const S& s, const FxVertex& a, const FxVertex& b, const FxVertex& c, QRgb fa, QRgb fb, QRgb fc,
                 DepthMode mode, I area, int x0, int x1, int yOrigin, int y0, int y1)
{
  // Everything is set up at row yOrigin, whatever band [y0, y1] is drawn, so
  // that bands give the same pixels as one pass.
  // Edge functions at the first pixel centre; positive inside. Pixels exactly
  // on an edge belong to it only when it is a top or left edge.
  const I px0 = I(x0) * kSub + kHalf, py0 = I(yOrigin) * kSub + kHalf;
  I A[3], B[3], E[3];
  const FxVertex* v[3] = { &a, &b, &c };
  for (int i = 0; i < 3; ++i) {
    const FxVertex& p = *v[i];
    const FxVertex& q = *v[(i + 1) % 3];
    A[i] = I(p.y) - I(q.y);
    B[i] = I(q.x) - I(p.x);
    E[i] = A[i] * (px0 - I(p.x)) + B[i] * (py0 - I(p.y)) - I(!(A[i] > 0 || (A[i] == 0 && B[i] > 0)));
  }

  const F inv = F(kSub) / F(area);
  const F ex1 = F(b.x - a.x), ey1 = F(b.y - a.y);
  const F ex2 = F(c.x - a.x), ey2 = F(c.y - a.y);
  const F ox = F(px0 - I(a.x)) / kSub, oy = F(py0 - I(a.y)) / kSub;
  auto plane = [&](F va, F vb, F vc, F& v0, F& dx, F& dy) {
    const F d1 = vb - va, d2 = vc - va;
    dx = (d1 * ey2 - d2 * ey1) * inv;
    dy = (d2 * ex1 - d1 * ex2) * inv;
    v0 = va + dx * ox + dy * oy;
  };
  F z0, zdx, zdy;
  plane(F(a.z), F(b.z), F(c.z), z0, zdx, zdy);
  if (!kLine) // |dz/dx| + |dz/dy| bounds the change over one pixel of distance
    mode.slope = float(std::min(F(1e30), F(std::fabs(zdx) + std::fabs(zdy))));
  F c0[4] = {}, cdx[4] = {}, cdy[4] = {};
  if (kGouraud) {
    const ColorF ca = ColorF::of(fa), cb = ColorF::of(fb), cc = ColorF::of(fc);
    for (int k = 0; k < 4; ++k)
      plane(F(ca.c[k]), F(cb.c[k]), F(cc.c[k]), c0[k], cdx[k], cdy[k]);
  }
  const float dzdx = float(zdx);
  float dcdx[4] = { 0.f, 0.f, 0.f, 0.f };
  if (kGouraud)
    for (int k = 0; k < 4; ++k)
      dcdx[k] = float(cdx[k]);

  const bool scan = (x1 - x0) < kScanWidth;
  const I s0 = A[0] * kSub, s1 = A[1] * kSub, s2 = A[2] * kSub;
  const I r0 = B[0] * kSub, r1 = B[1] * kSub, r2 = B[2] * kSub;
  const I skip = I(y0 - yOrigin);
  I e0 = E[0] + r0 * skip, e1 = E[1] + r1 * skip, e2 = E[2] + r2 * skip;
  for (int y = y0; y <= y1; ++y, e0 += r0, e1 += r1, e2 += r2) {
    const int dyRow = y - yOrigin;
    int sx0 = x0, sx1 = x1;
    if (!scan) {
      // The span where all three edge functions are non-negative.
      I lo = 0, hi = I(x1 - x0);
      const I e[3] = { e0, e1, e2 };
      const I st[3] = { s0, s1, s2 };
      for (int i = 0; i < 3 && lo <= hi; ++i) {
        if (st[i] > 0)
          lo = std::max(lo, ceilDiv(I(-e[i]), st[i]));
        else if (st[i] < 0)
          hi = std::min(hi, floorDiv(e[i], I(-st[i])));
        else if (e[i] < 0)
          hi = -1;
      }
      if (lo > hi)
        continue;
      sx0 = x0 + int(lo);
      sx1 = x0 + int(hi);
    }
    const int dxStart = sx0 - x0;
    float z = float(z0 + zdx * F(dxStart) + zdy * F(dyRow));
    float col[4] = { 0.f, 0.f, 0.f, 0.f };
    if (kGouraud)
      for (int k = 0; k < 4; ++k)
        col[k] = float(c0[k] + cdx[k] * F(dxStart) + cdy[k] * F(dyRow));
    I f0 = e0, f1 = e1, f2 = e2;
    if (scan && !kBlend && !kGouraud) {
      // Small flat rows: no branches to mispredict; pixels outside are written back unchanged.
      QRgb* prow = s.bits + OdInt64(y) * s.stride;
      float* drow = s.depth + OdInt64(y) * s.w;
      float* srow = s.slope + OdInt64(y) * s.w;
      for (int x = sx0; x <= sx1; ++x) {
        const float d = drow[x], sl = srow[x];
        float limit = s.depthTest ? d : kInf;
        if (kLine)
          limit += mode.bias + sl * mode.reach;
        const bool draw = ((f0 | f1 | f2) >= 0) & (z < limit);
        const bool write = draw & s.depthTest;
        prow[x] = draw ? fa : prow[x];
        drow[x] = write ? z : d;
        srow[x] = write ? (kLine ? 0.f : mode.slope) : sl;
        f0 += s0; f1 += s1; f2 += s2;
        z += dzdx;
      }
      continue;
    }
    for (int x = sx0; x <= sx1; ++x) {
      if (!scan || (f0 | f1 | f2) >= 0) {
        const QRgb color = kGouraud ? qRgba(channel(col[0]), channel(col[1]), channel(col[2]), channel(col[3])) : fa;
        shadePixel<kLine>(s, y, x, z, color, mode, kBlend);
      }
      f0 += s0; f1 += s1; f2 += s2;
      z += dzdx;
      if (kGouraud)
        for (int k = 0; k < 4; ++k)
          col[k] += dcdx[k];
    }
  }
}

// A triangle on the fixed grid, flat or Gouraud, opaque or blended, a face or
// part of a wide line.
template <bool kGouraud, bool kBlend, bool kLine, class S>
void rasterFixed(const S& s, FxVertex a, FxVertex b, FxVertex c, QRgb fa, QRgb fb, QRgb fc, const DepthMode& mode)
{
  // Pixels whose centres lie inside the bounding box, clipped to the image;
  // off-screen and sliver triangles without a pixel centre end here.
  const OdInt32 minX = std::min(a.x, std::min(b.x, c.x)), maxX = std::max(a.x, std::max(b.x, c.x));
  const OdInt32 minY = std::min(a.y, std::min(b.y, c.y)), maxY = std::max(a.y, std::max(b.y, c.y));
  const int x0 = std::max(0, int((minX - kHalf + kSub - 1) >> kSubBits));
  const int x1 = std::min(s.w - 1, int((maxX - kHalf) >> kSubBits));
  const int yOrigin = std::max(0, int((minY - kHalf + kSub - 1) >> kSubBits));
  const int y0 = std::max(s.yLo, yOrigin);
  const int y1 = std::min(s.yHi, int((maxY - kHalf) >> kSubBits));
  if (x0 > x1 || y0 > y1)
    return;
  OdInt64 area = OdInt64(b.x - a.x) * (c.y - a.y) - OdInt64(b.y - a.y) * (c.x - a.x);
  if (area == 0)
    return;
  if (area < 0) {
    std::swap(b, c);
    std::swap(fb, fc);
    area = -area;
  }
  if (maxX - minX < kSmallSpan && maxY - minY < kSmallSpan)
    rasterSpans<kGouraud, kBlend, kLine, OdInt32, float>(s, a, b, c, fa, fb, fc, mode, OdInt32(area), x0, x1, yOrigin, y0, y1);
  else
    rasterSpans<kGouraud, kBlend, kLine, OdInt64, double>(s, a, b, c, fa, fb, fc, mode, area, x0, x1, yOrigin, y0, y1);
}

template <class S>
void rasterFixedAny(const S& s, const FxVertex& a, const FxVertex& b, const FxVertex& c, QRgb ca, QRgb cb, QRgb cc,
                    const DepthMode& mode, bool line)
{
  const bool blend = qAlpha(ca) < 255 || qAlpha(cb) < 255 || qAlpha(cc) < 255;
  if (line) { // lines are flat
    if (blend)
      rasterFixed<false, true, true>(s, a, b, c, ca, ca, ca, mode);
    else
      rasterFixed<false, false, true>(s, a, b, c, ca, ca, ca, mode);
  } else if (ca != cb || ca != cc) {
    if (blend)
      rasterFixed<true, true, false>(s, a, b, c, ca, cb, cc, mode);
    else
      rasterFixed<true, false, false>(s, a, b, c, ca, cb, cc, mode);
  } else {
    if (blend)
      rasterFixed<false, true, false>(s, a, b, c, ca, ca, ca, mode);
    else
      rasterFixed<false, false, false>(s, a, b, c, ca, ca, ca, mode);
  }
}

inline QRgb packColor(const ColorF& c)
{
  return qRgba(channel(c.c[0]), channel(c.c[1]), channel(c.c[2]), channel(c.c[3]));
}

// A triangle with coordinates too large for the fixed grid: clipped to a
// guard band around the image, then fanned.
template <class S>
void rasterHuge(const S& s, const DoubleVertex& a, const DoubleVertex& b, const DoubleVertex& c, bool gouraud,
                const DepthMode& mode, bool line)
{
  // Cheap rejection before clipping.
  const double w = s.w, h = s.h;
  if (double(s.yHi) + 1.0 < std::min(a.y, std::min(b.y, c.y)) || std::max(a.y, std::max(b.y, c.y)) < double(s.yLo))
    return;
  if (std::max(a.x, std::max(b.x, c.x)) < 0.0 || std::min(a.x, std::min(b.x, c.x)) > w ||
      std::max(a.y, std::max(b.y, c.y)) < 0.0 || std::min(a.y, std::min(b.y, c.y)) > h)
    return;
  DoubleVertex bufA[16], bufB[16];
  bufA[0] = a; bufA[1] = b; bufA[2] = c;
  int n = 3;
  n = clipPolygonAxis(bufA, n, bufB, 0, -kGuard, false);
  n = clipPolygonAxis(bufB, n, bufA, 0, w + kGuard, true);
  n = clipPolygonAxis(bufA, n, bufB, 1, -kGuard, false);
  n = clipPolygonAxis(bufB, n, bufA, 1, h + kGuard, true);
  if (n < 3)
    return;
  FxVertex f[16];
  QRgb col[16];
  for (int i = 0; i < n; ++i) {
    f[i] = { toFixed(bufA[i].x), toFixed(bufA[i].y), clampZ(bufA[i].z) };
    col[i] = packColor(bufA[i].col);
  }
  for (int i = 1; i + 1 < n; ++i) {
    if (gouraud)
      rasterFixedAny(s, f[0], f[i], f[i + 1], col[0], col[i], col[i + 1], mode, line);
    else
      rasterFixedAny(s, f[0], f[i], f[i + 1], col[0], col[0], col[0], mode, line);
  }
}

inline bool fitsFixed(const OdGePoint3d& p)
{
  return std::fabs(p.x) < kFixedLimit && std::fabs(p.y) < kFixedLimit;
}

const DepthMode kFace = { 0.f, 0.f, 0.f };

constexpr int kParallelTriangles = 20000; // smaller batches stay on the calling thread
constexpr int kMinBandRows = 16;
// Parts of a threaded pass per thread: a part a late thread has not begun is
// taken by another, so that one slow thread does not hold up the pass.
constexpr int kPartsPerThread = 2;
} // namespace

OdGsRasterizer::OdGsRasterizer(int width, int height)
{
  setThreadCount(0);
  resize(width, height);
}

void OdGsRasterizer::resize(int width, int height)
{
  width = std::max(0, std::min(kMaxSize, width));
  height = std::max(0, std::min(kMaxSize, height));
  if (width == 0 || height == 0) {
    width = height = 0;
    m_image = QImage();
  } else {
    m_image = QImage(width, height, QImage::Format_ARGB32);
    if (m_image.isNull())
      width = height = 0; // QImage refused the size
  }
  m_spare = QImage();
  m_width = width;
  m_height = height;
  m_depth.assign(size_t(width) * size_t(height), kInf);
  m_slope.assign(size_t(width) * size_t(height), 0.f);
  clear(m_background);
}

int OdGsRasterizer::width() const
{
  return m_width;
}

int OdGsRasterizer::height() const
{
  return m_height;
}

void OdGsRasterizer::clear(QRgb background)
{
  m_background = background;
  if (!m_image.isNull() && !m_image.isDetached()) {
    // Someone holds the last frame: draw into the spare buffer (or a new
    // one) rather than copying pixels about to be cleared.
    QImage next;
    next.swap(m_spare);
    if (next.size() != m_image.size() || next.format() != m_image.format() || !next.isDetached())
      next = QImage(m_image.size(), m_image.format());
    if (!next.isNull()) {
      m_spare.swap(m_image);
      m_image.swap(next);
    }
  }
  // Slopes are only read beside a finite depth, which is written with them.
  if (m_image.isNull() || m_width == 0) {
    std::fill(m_depth.begin(), m_depth.end(), kInf);
    return;
  }
  QRgb* bits = reinterpret_cast<QRgb*>(m_image.bits());
  const size_t stride = size_t(m_image.bytesPerLine() / 4), w = size_t(m_width);
  const int h = m_height;
  const int bands = OdInt64(m_width) * h >= (OdInt64(1) << 18) ? std::min(kPartsPerThread * m_threads, h) : 1;
  m_pool.run(bands, m_threads, [&](int band) {
    const int first = int(OdInt64(h) * band / bands), last = int(OdInt64(h) * (band + 1) / bands);
    for (int y = first; y < last; ++y) {
      std::fill(bits + size_t(y) * stride, bits + size_t(y) * stride + w, background);
      std::fill(m_depth.begin() + size_t(y) * w, m_depth.begin() + size_t(y + 1) * w, kInf);
    }
  });
}

void OdGsRasterizer::setDepthTest(bool on)
{
  m_depthTest = on;
}

void OdGsRasterizer::setThreadCount(int n)
{
  if (n <= 0)
    n = int(odUsableCores());
  m_threads = std::max(1, std::min(n, 8));
}

int OdGsRasterizer::threadCount() const
{
  return m_threads;
}

void OdGsRasterizer::forEachPart(size_t n, const std::function<void(size_t, size_t)>& work) const
{
  const int parts = n < size_t(kParallelTriangles) || m_threads <= 1 ? 1 : kPartsPerThread * m_threads;
  if (parts == 1)
  {
    work(0, n);
    return;
  }
  m_pool.run(parts, m_threads, [&](int i) { work(n * size_t(i) / size_t(parts), n * size_t(i + 1) / size_t(parts)); });
}

void OdGsRasterizer::setLineDepthBias(double relative, double absolute)
{
  m_biasRelative = std::isfinite(relative) ? std::max(0.0, relative) : 0.0;
  m_biasAbsolute = std::isfinite(absolute) ? std::max(0.0, absolute) : 0.0;
}

float OdGsRasterizer::lineBias(double z) const
{
  // Never below the float spacing at z, so that ties always go to the line.
  const double spacing = std::max(std::fabs(z) * 2.5e-7, 1e-30);
  return float(std::min(1e30, std::max(std::max(m_biasRelative * std::fabs(z), m_biasAbsolute), spacing)));
}

const QImage& OdGsRasterizer::image() const
{
  return m_image;
}

QImage& OdGsRasterizer::image()
{
  return m_image;
}

float OdGsRasterizer::depthAt(int x, int y) const
{
  if (x < 0 || y < 0 || x >= m_width || y >= m_height)
    return kInf;
  return m_depth[size_t(y) * size_t(m_width) + size_t(x)];
}

OdGsRasterizer::Surface OdGsRasterizer::surface()
{
  Surface s;
  s.bits = m_width > 0 ? reinterpret_cast<QRgb*>(m_image.bits()) : nullptr; // detaches a shared copy
  s.depth = m_depth.data();
  s.slope = m_slope.data();
  s.w = m_width;
  s.h = m_height;
  s.yLo = 0;
  s.yHi = m_height - 1;
  s.stride = m_width > 0 ? m_image.bytesPerLine() / 4 : 0;
  s.depthTest = m_depthTest;
  return s;
}

void OdGsRasterizer::triangle(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, QRgb ca, QRgb cb,
                              QRgb cc, float bias, float reach)
{
  if (m_width == 0 || !finite(a) || !finite(b) || !finite(c))
    return;
  const Surface s = surface();
  const bool line = reach > 0.f;
  const DepthMode mode = { bias, reach, 0.f };
  if (fitsFixed(a) && fitsFixed(b) && fitsFixed(c)) {
    const FxVertex fa = { toFixed(a.x), toFixed(a.y), clampZ(a.z) };
    const FxVertex fb = { toFixed(b.x), toFixed(b.y), clampZ(b.z) };
    const FxVertex fc = { toFixed(c.x), toFixed(c.y), clampZ(c.z) };
    rasterFixedAny(s, fa, fb, fc, ca, cb, cc, mode, line);
    return;
  }
  const DoubleVertex da = { a.x, a.y, a.z, ColorF::of(ca) };
  const DoubleVertex db = { b.x, b.y, b.z, ColorF::of(cb) };
  const DoubleVertex dc = { c.x, c.y, c.z, ColorF::of(cc) };
  rasterHuge(s, da, db, dc, ca != cb || ca != cc, mode, line);
}

void OdGsRasterizer::drawTriangle(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, QRgb color)
{
  triangle(a, b, c, color, color, color, 0.f, 0.f);
}

void OdGsRasterizer::drawTriangle(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, QRgb ca,
                                  QRgb cb, QRgb cc)
{
  triangle(a, b, c, ca, cb, cc, 0.f, 0.f);
}

void OdGsRasterizer::drawTriangles(const OdGePoint3d* verts, int nVerts, const OdInt32* indices, int nTriangles,
                                   const QRgb* faceColors, const QRgb* vertexColors)
{
  if (m_width == 0 || !verts || !indices || nVerts <= 0 || nTriangles <= 0 || (!faceColors && !vertexColors))
    return;
  // Vertices go to the fixed grid once, however many triangles share them.
  // Large batches split the image into bands of rows, taken by the threads
  // one by one: the triangles are first sorted into the bands they touch, in
  // chunks whose lists each band then walks in order, so the result is the
  // same as on one.
  const int bands = nTriangles < kParallelTriangles || m_threads <= 1
                      ? 1
                      : std::max(1, std::min(kPartsPerThread * m_threads, m_height / kMinBandRows));
  m_fixed.resize(size_t(nVerts));
  FixedVertex* fv = m_fixed.data();
  m_pool.run(bands, m_threads, [&](int band) {
    const int first = int(OdInt64(nVerts) * band / bands), last = int(OdInt64(nVerts) * (band + 1) / bands);
    for (int i = first; i < last; ++i) {
      const OdGePoint3d& p = verts[i];
      if (!finite(p))
        fv[i].state = kBad;
      else if (!fitsFixed(p))
        fv[i].state = kHuge;
      else
        fv[i] = { toFixed(p.x), toFixed(p.y), clampZ(p.z), kFixed };
    }
  });

  auto valid = [nVerts](const OdInt32* tri) {
    return OdUInt32(tri[0]) < OdUInt32(nVerts) && OdUInt32(tri[1]) < OdUInt32(nVerts) &&
           OdUInt32(tri[2]) < OdUInt32(nVerts);
  };
  // One triangle of valid indices.
  auto drawOne = [&](const Surface& s, OdInt32 t) {
    const OdInt32* tri = indices + size_t(t) * 3;
    const OdInt32 i0 = tri[0], i1 = tri[1], i2 = tri[2];
    const FixedVertex& a = fv[i0];
    const FixedVertex& b = fv[i1];
    const FixedVertex& c = fv[i2];
    const OdUInt32 state = a.state | b.state | c.state;
    if (state == kFixed) {
      const FxVertex fa = { a.x, a.y, a.z }, fb = { b.x, b.y, b.z }, fc = { c.x, c.y, c.z };
      if (faceColors) {
        const QRgb color = faceColors[t];
        if (qAlpha(color) == 255)
          rasterFixed<false, false, false>(s, fa, fb, fc, color, color, color, kFace);
        else
          rasterFixedAny(s, fa, fb, fc, color, color, color, kFace, false);
      } else {
        rasterFixedAny(s, fa, fb, fc, vertexColors[i0], vertexColors[i1], vertexColors[i2], kFace, false);
      }
    } else if (!(state & kBad)) {
      const QRgb ca = faceColors ? faceColors[t] : vertexColors[i0];
      const QRgb cb = faceColors ? ca : vertexColors[i1];
      const QRgb cc = faceColors ? ca : vertexColors[i2];
      const OdGePoint3d &pa = verts[i0], &pb = verts[i1], &pc = verts[i2];
      const DoubleVertex da = { pa.x, pa.y, pa.z, ColorF::of(ca) };
      const DoubleVertex db = { pb.x, pb.y, pb.z, ColorF::of(cb) };
      const DoubleVertex dc = { pc.x, pc.y, pc.z, ColorF::of(cc) };
      rasterHuge(s, da, db, dc, ca != cb || ca != cc, kFace, false);
    }
  };

  const Surface whole = surface();
  if (bands == 1) {
    for (OdInt32 t = 0; t < nTriangles; ++t)
      if (valid(indices + size_t(t) * 3))
        drawOne(whole, t);
    return;
  }

  // Band b holds rows [h * b / bands, h * (b + 1) / bands).
  const int h = m_height, w = m_width;
  auto bandOf = [h, bands](int row) { return int((OdInt64(row + 1) * bands - 1) / h); };
  m_bins.resize(size_t(bands) * size_t(bands));
  m_pool.run(bands, m_threads, [&](int chunk) {
    std::vector<OdInt32>* bins = m_bins.data() + size_t(chunk) * size_t(bands);
    for (int b = 0; b < bands; ++b)
      bins[b].clear();
    const OdInt32 first = OdInt32(OdInt64(nTriangles) * chunk / bands);
    const OdInt32 last = OdInt32(OdInt64(nTriangles) * (chunk + 1) / bands);
    for (OdInt32 t = first; t < last; ++t) {
      const OdInt32* tri = indices + size_t(t) * 3;
      if (!valid(tri))
        continue;
      const FixedVertex& a = fv[tri[0]];
      const FixedVertex& b = fv[tri[1]];
      const FixedVertex& c = fv[tri[2]];
      const OdUInt32 state = a.state | b.state | c.state;
      if (state & kBad)
        continue;
      int bLo = 0, bHi = bands - 1;
      if (state == kFixed) {
        // The rows and columns of pixel centres it may cover; none: it goes.
        const OdInt32 minX = std::min(a.x, std::min(b.x, c.x)), maxX = std::max(a.x, std::max(b.x, c.x));
        const OdInt32 minY = std::min(a.y, std::min(b.y, c.y)), maxY = std::max(a.y, std::max(b.y, c.y));
        const int x0 = std::max(0, int((minX - kHalf + kSub - 1) >> kSubBits));
        const int x1 = std::min(w - 1, int((maxX - kHalf) >> kSubBits));
        const int y0 = std::max(0, int((minY - kHalf + kSub - 1) >> kSubBits));
        const int y1 = std::min(h - 1, int((maxY - kHalf) >> kSubBits));
        if (x0 > x1 || y0 > y1)
          continue;
        bLo = bandOf(y0);
        bHi = bandOf(y1);
      }
      for (int b = bLo; b <= bHi; ++b)
        bins[b].push_back(t);
    }
  });
  m_pool.run(bands, m_threads, [&](int band) {
    Surface s = whole;
    s.yLo = int(OdInt64(h) * band / bands);
    s.yHi = int(OdInt64(h) * (band + 1) / bands) - 1;
    for (int chunk = 0; chunk < bands; ++chunk)
      for (const OdInt32 t : m_bins[size_t(chunk) * size_t(bands) + size_t(band)])
        drawOne(s, t);
  });
}

void OdGsRasterizer::fillRect(double x0, double y0, double x1, double y1, double z, QRgb color, float reach)
{
  // Pixels whose centres lie in [x0, x1) x [y0, y1).
  auto first = [](double v, int n) { return int(std::max(0.0, std::min(double(n), std::ceil(v - 0.5)))); };
  const int i0 = first(x0, m_width), i1 = first(x1, m_width);
  const int j0 = first(y0, m_height), j1 = first(y1, m_height);
  if (i0 >= i1 || j0 >= j1)
    return;
  const Surface s = surface();
  const DepthMode mode = { lineBias(z), reach, 0.f };
  const float zf = clampZ(z);
  const bool blend = qAlpha(color) < 255;
  for (int j = j0; j < j1; ++j)
    for (int i = i0; i < i1; ++i)
      shadePixel<true>(s, j, i, zf, color, mode, blend);
}

void OdGsRasterizer::drawPoint(const OdGePoint3d& p, QRgb color, double sizePx)
{
  if (m_width == 0 || !finite(p))
    return;
  const double size = std::isfinite(sizePx) ? std::max(1.0, std::min(sizePx, double(kMaxSize))) : 1.0;
  const double h = 0.5 * size;
  // Points far outside would only clamp to an edge row or column.
  if (p.x + h < 0.0 || p.y + h < 0.0 || p.x - h > m_width || p.y - h > m_height)
    return;
  fillRect(p.x - h, p.y - h, p.x + h, p.y + h, p.z, color, float(h * 1.4142136));
}

void OdGsRasterizer::segment(const OdGePoint3d& a, const OdGePoint3d& b, QRgb color, double widthPx)
{
  if (m_width == 0 || !finite(a) || !finite(b))
    return;
  const double width = std::isfinite(widthPx) ? std::min(widthPx, double(kMaxSize)) : 1.0;
  double x0 = a.x, y0 = a.y, z0 = a.z, x1 = b.x, y1 = b.y, z1 = b.z;
  const double margin = width > 1.0 ? width + 2.0 : 1.0;
  if (!clipSegment(x0, y0, z0, x1, y1, z1, -margin, -margin, m_width + margin, m_height + margin))
    return;
  const float bias = lineBias(std::max(std::fabs(z0), std::fabs(z1)));

  if (width > 1.0) {
    // A quad of the given width with square ends, as two triangles; depth
    // runs on along the line into the ends.
    double dx = x1 - x0, dy = y1 - y0;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double hw = 0.5 * width;
    if (len < 1e-9) {
      fillRect(x0 - hw, y0 - hw, x0 + hw, y0 + hw, z0, color, float(hw * 1.4142136));
      return;
    }
    const double dz = (z1 - z0) * hw / len;
    dx *= hw / len;
    dy *= hw / len;
    const OdGePoint3d p0(x0 - dx - dy, y0 - dy + dx, z0 - dz), p1(x0 - dx + dy, y0 - dy - dx, z0 - dz);
    const OdGePoint3d p2(x1 + dx + dy, y1 + dy - dx, z1 + dz), p3(x1 + dx - dy, y1 + dy + dx, z1 + dz);
    triangle(p0, p1, p2, color, color, color, bias, float(hw));
    triangle(p0, p2, p3, color, color, color, bias, float(hw));
    return;
  }

  // One pixel per column (or row) along the major axis, sampled at the pixel
  // centre and clamped to the segment, so both end pixels are drawn.
  const Surface s = surface();
  const DepthMode mode = { bias, 0.5f, 0.f };
  const bool blend = qAlpha(color) < 255;
  const bool xMajor = std::fabs(x1 - x0) >= std::fabs(y1 - y0);
  double u0 = xMajor ? x0 : y0, u1 = xMajor ? x1 : y1;
  double v0 = xMajor ? y0 : x0, v1 = xMajor ? y1 : x1;
  if (u0 > u1) {
    std::swap(u0, u1);
    std::swap(v0, v1);
    std::swap(z0, z1);
  }
  const int uMax = xMajor ? m_width : m_height, vMax = xMajor ? m_height : m_width;
  const double du = u1 - u0;
  const double slope = du > 0.0 ? (v1 - v0) / du : 0.0, zSlope = du > 0.0 ? (z1 - z0) / du : 0.0;
  const int k0 = std::max(0, int(std::floor(u0))), k1 = std::min(uMax - 1, int(std::floor(u1)));
  for (int k = k0; k <= k1; ++k) {
    const double cu = std::max(u0, std::min(u1, k + 0.5));
    const int m = int(std::floor(v0 + (cu - u0) * slope));
    if (m < 0 || m >= vMax)
      continue;
    const float z = clampZ(z0 + (cu - u0) * zSlope);
    if (xMajor)
      shadePixel<true>(s, m, k, z, color, mode, blend);
    else
      shadePixel<true>(s, k, m, z, color, mode, blend);
  }
}

void OdGsRasterizer::drawLine(const OdGePoint3d& a, const OdGePoint3d& b, QRgb color, double widthPx)
{
  segment(a, b, color, widthPx);
}

void OdGsRasterizer::drawPolyline(const OdGePoint3d* pts, int n, QRgb color, double widthPx, bool closed)
{
  if (!pts || n <= 0)
    return;
  if (n == 1) {
    drawPoint(pts[0], color, widthPx);
    return;
  }
  for (int i = 0; i + 1 < n; ++i)
    segment(pts[i], pts[i + 1], color, widthPx);
  if (closed && n > 2)
    segment(pts[n - 1], pts[0], color, widthPx);
}

void OdGsRasterizer::fillPolygon(const OdGePoint3d* pts, int n, QRgb color)
{
  if (m_width == 0 || !pts || n < 3)
    return;
  for (int i = 0; i < n; ++i)
    if (!finite(pts[i]))
      return;

  // Depth from the polygon's best-fit plane (Newell), flat when it is seen
  // edge-on or its sums overflow.
  double nx = 0.0, ny = 0.0, nz = 0.0, cx = 0.0, cy = 0.0, cz = 0.0;
  double ymin = pts[0].y, ymax = pts[0].y;
  for (int i = 0; i < n; ++i) {
    const OdGePoint3d& p = pts[i];
    const OdGePoint3d& q = pts[(i + 1) % n];
    nx += (p.y - q.y) * (p.z + q.z);
    ny += (p.z - q.z) * (p.x + q.x);
    nz += (p.x - q.x) * (p.y + q.y);
    cx += (p.x - cx) / (i + 1);
    cy += (p.y - cy) / (i + 1);
    cz += (p.z - cz) / (i + 1);
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  double dzdx = 0.0, dzdy = 0.0;
  const double nlen = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (std::isfinite(nlen) && nlen > 0.0 && std::fabs(nz) > 1e-9 * nlen) {
    dzdx = -nx / nz;
    dzdy = -ny / nz;
  }
  const DepthMode mode = { 0.f, 0.f, float(std::min(1e30, std::fabs(dzdx) + std::fabs(dzdy))) };

  const int j0 = int(std::max(0.0, std::ceil(std::max(-1.0, ymin) - 0.5)));
  const int j1 = int(std::min(double(m_height), std::ceil(std::min(double(m_height) + 1.0, ymax) - 0.5)));
  if (j0 >= j1)
    return;

  // Edges sorted by their top; an edge covers rows whose centre yc has y0 <= yc < y1.
  struct Edge { double x0, y0, x1, y1; };
  std::vector<Edge> edges;
  edges.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    const OdGePoint3d& p = pts[i];
    const OdGePoint3d& q = pts[(i + 1) % n];
    if (p.y == q.y)
      continue;
    edges.push_back(p.y < q.y ? Edge{ p.x, p.y, q.x, q.y } : Edge{ q.x, q.y, p.x, p.y });
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.y0 < r.y0; });

  const Surface s = surface();
  const bool blend = qAlpha(color) < 255;
  std::vector<const Edge*> active;
  std::vector<double> xs;
  size_t next = 0;
  const double w = m_width;
  for (int j = j0; j < j1; ++j) {
    const double yc = j + 0.5;
    while (next < edges.size() && edges[next].y0 <= yc)
      active.push_back(&edges[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [yc](const Edge* e) { return e->y1 <= yc; }),
                 active.end());
    xs.clear();
    for (const Edge* e : active) {
      // Halves keep the differences of huge coordinates finite.
      const double t = (0.5 * yc - 0.5 * e->y0) / (0.5 * e->y1 - 0.5 * e->y0);
      const double x = 2.0 * (0.5 * e->x0 + t * (0.5 * e->x1 - 0.5 * e->x0));
      xs.push_back(std::max(-1.0, std::min(w + 1.0, x)));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Pixels whose centres lie in [xa, xb).
      const int i0 = std::max(0, int(std::ceil(xs[k] - 0.5)));
      const int i1 = std::min(m_width, int(std::ceil(xs[k + 1] - 0.5)));
      for (int i = i0; i < i1; ++i) {
        const double z = cz + dzdx * (i + 0.5 - cx) + dzdy * (yc - cy);
        shadePixel<false>(s, j, i, clampZ(std::isfinite(z) ? z : cz), color, mode, blend);
      }
    }
  }
}
