#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "OdGsRasterizer.h"

namespace
{
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);

QRgb px(const OdGsRasterizer& r, int x, int y)
{
  return r.image().pixel(x, y);
}

// The image as rows of '#' (not background) and '.' (background).
std::string coverage(const OdGsRasterizer& r, QRgb background = kBlack)
{
  std::string s;
  for (int y = 0; y < r.height(); ++y) {
    for (int x = 0; x < r.width(); ++x)
      s += px(r, x, y) == background ? '.' : '#';
    s += '\n';
  }
  return s;
}

int countNot(const OdGsRasterizer& r, QRgb background = kBlack)
{
  int n = 0;
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x)
      n += px(r, x, y) != background;
  return n;
}

OdGsRasterizer blackCanvas(int w, int h)
{
  OdGsRasterizer r(w, h);
  r.clear(kBlack);
  return r;
}
} // namespace

// Pixel centres inside are drawn; on an edge, only top and left edges own them.
TEST(OdGsRasterizer, TriangleCoversHandComputedPixels)
{
  struct Case { OdGePoint3d a, b, c; const char* expected; };
  const Case cases[] = {
    // No centre on any edge: i >= 1, j >= 1, i + j <= 6.
    { { 1, 1, 0 }, { 7, 1, 0 }, { 1, 7, 0 },
      "........\n"
      ".#####..\n"
      ".####...\n"
      ".###....\n"
      ".##.....\n"
      ".#......\n"
      "........\n"
      "........\n" },
    // Top and left edges through centres (kept), hypotenuse through centres (dropped); clockwise order.
    { { 0.5, 0.5, 0 }, { 0.5, 4.5, 0 }, { 4.5, 0.5, 0 },
      "####....\n"
      "###.....\n"
      "##......\n"
      "#.......\n"
      "........\n"
      "........\n"
      "........\n"
      "........\n" },
    // Partly off the image: clipped, not wrapped.
    { { -5, 6, 0 }, { 3, 6, 0 }, { 3, 12, 0 },
      "........\n"
      "........\n"
      "........\n"
      "........\n"
      "........\n"
      "........\n"
      "###.....\n"
      "###.....\n" },
  };
  for (const Case& c : cases) {
    OdGsRasterizer r = blackCanvas(8, 8);
    r.drawTriangle(c.a, c.b, c.c, kWhite);
    EXPECT_EQ(coverage(r), c.expected);
  }
}

TEST(OdGsRasterizer, DegenerateAndOffscreenTrianglesDrawNothing)
{
  OdGsRasterizer r = blackCanvas(16, 16);
  r.drawTriangle({ 1, 1, 0 }, { 8, 8, 0 }, { 15, 15, 0 }, kWhite);      // collinear
  r.drawTriangle({ 3, 3, 0 }, { 3, 3, 0 }, { 3, 3, 0 }, kWhite);        // a point
  r.drawTriangle({ -20, 1, 0 }, { -10, 1, 0 }, { -15, 9, 0 }, kWhite);  // left of the image
  r.drawTriangle({ 1, 30, 0 }, { 9, 30, 0 }, { 5, 40, 0 }, kWhite);     // below it
  EXPECT_EQ(countNot(r), 0);
}

// Meshes drawn with half-transparent white: a pixel drawn once is 128, twice
// brighter, never drawn black.
TEST(OdGsRasterizer, TrianglesSharingEdgesCoverEachPixelOnce)
{
  const QRgb half = qRgba(255, 255, 255, 128);
  struct Case { const char* name; double step, jitter, origin; };
  const Case cases[] = {
    { "vertices on pixel centres", 6.0, 0.0, 4.5 },
    { "vertices on pixel corners", 6.0, 0.0, 4.0 },
    { "jittered vertices", 6.0, 2.3, 4.25 },
    { "tiny triangles", 0.75, 0.3, 4.1 },
    { "large triangles", 27.0, 6.0, 4.5 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGsRasterizer r = blackCanvas(64, 64);
    const int n = int(std::floor(54.0 / c.step)) + 1;
    const double extent = c.step * (n - 1);
    std::vector<OdGePoint3d> verts;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        double dx = 0, dy = 0;
        if (i > 0 && j > 0 && i < n - 1 && j < n - 1) { // interior only: the outline stays a rectangle
          dx = c.jitter * std::sin(i * 12.9898 + j * 78.233);
          dy = c.jitter * std::cos(i * 39.425 + j * 11.135);
        }
        verts.emplace_back(c.origin + i * c.step + dx, c.origin + j * c.step + dy, 0.0);
      }
    std::vector<OdInt32> idx;
    for (int j = 0; j + 1 < n; ++j)
      for (int i = 0; i + 1 < n; ++i) {
        const OdInt32 v = j * n + i;
        if ((i + j) % 2) // both diagonals, both windings
          idx.insert(idx.end(), { v, v + 1, v + n + 1, v, v + n + 1, v + n });
        else
          idx.insert(idx.end(), { v, v + n, v + 1, v + 1, v + n, v + n + 1 });
      }
    std::vector<QRgb> colors(idx.size() / 3, half);
    r.drawTriangles(verts.data(), int(verts.size()), idx.data(), int(colors.size()), colors.data(), nullptr);

    int once = 0, wrong = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const double cx = x + 0.5, cy = y + 0.5;
        const bool inside = cx >= c.origin && cx < c.origin + extent && cy >= c.origin && cy < c.origin + extent;
        const int red = qRed(px(r, x, y));
        if (inside && red == 128)
          ++once;
        else if (inside || red != 0)
          ++wrong;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(once, 2000);
  }
}

// Large batches are sorted into bands of rows, one thread each; triangles
// across band borders, far beyond the fixed grid or on bad input fall into
// every band they touch, or none.
TEST(OdGsRasterizer, BandsDrawTheSameImageAsOneThread)
{
  const int n = 124; // 29,768 triangles: enough to be split
  std::vector<OdGePoint3d> verts;
  std::vector<QRgb> vertexColors;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      verts.emplace_back(-20 + i * 2.4 + std::sin(i * 7.1 + j), -20 + j * 2.4 + std::cos(j * 3.3 + i),
                         std::sin(i * 0.2) * std::cos(j * 0.3));
      vertexColors.push_back(qRgb(i * 2, j * 2, (i * j) % 256));
    }
  std::vector<OdInt32> idx;
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      const OdInt32 v = j * n + i;
      idx.insert(idx.end(), { v, v + 1, v + n + 1, v, v + n + 1, v + n });
    }
  // Drawn over the mesh: one across every band, one across a few, a
  // huge one, one on a NaN vertex and one on a bad index.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int meshTriangles = int(idx.size() / 3);
  const OdInt32 extra = OdInt32(verts.size());
  for (const OdGePoint3d& p : { OdGePoint3d(10, -5, -1.5), OdGePoint3d(40, 260, -1.5), OdGePoint3d(80, 120, -1.5),
                                OdGePoint3d(60, 30, -1.2), OdGePoint3d(200, 100, -1.2), OdGePoint3d(90, 140, -1.2),
                                OdGePoint3d(-1e12, 200, -2.0), OdGePoint3d(1e12, 210, -2.0), OdGePoint3d(128, 1e12, -2.0),
                                OdGePoint3d(nan, 50, 0.0) }) {
    verts.push_back(p);
    vertexColors.push_back(qRgb(int(p.z * 50 + 128) & 255, 200, 30));
  }
  idx.insert(idx.end(), { extra, extra + 1, extra + 2, extra + 3, extra + 4, extra + 5, extra + 6, extra + 7,
                          extra + 8, extra, extra + 9, extra + 1, extra, extra + 1, extra + 99 });
  const int nTri = int(idx.size() / 3);
  std::vector<QRgb> faceColors(static_cast<size_t>(nTri));
  for (int t = 0; t < nTri; ++t)
    faceColors[size_t(t)] = qRgba(t % 256, (t / 256) % 256, 99, t % 3 || t >= meshTriangles ? 255 : 160); // the extras opaque

  for (bool gouraud : { false, true }) {
    const int threads[] = { 1, 2, 3, 7 };
    QImage images[4];
    std::vector<float> depths[4];
    for (int k = 0; k < 4; ++k) {
      OdGsRasterizer r = blackCanvas(256, 250);
      r.setThreadCount(threads[k]);
      // Twice: the second batch reuses the first one's lists.
      for (int pass = 0; pass < 2; ++pass) {
        r.clear(kBlack);
        r.drawTriangles(verts.data(), int(verts.size()), idx.data(), nTri, gouraud ? nullptr : faceColors.data(),
                        gouraud ? vertexColors.data() : nullptr);
      }
      images[k] = r.image();
      for (int y = 0; y < 250; ++y)
        for (int x = 0; x < 256; ++x)
          depths[k].push_back(r.depthAt(x, y));
    }
    for (int k = 1; k < 4; ++k) {
      EXPECT_TRUE(images[0] == images[k]) << gouraud << " threads " << threads[k];
      EXPECT_TRUE(depths[0] == depths[k]) << gouraud << " threads " << threads[k];
    }
    // The extra triangles were drawn: the huge one covers rows 200..209 at x = 128.
    EXPECT_FLOAT_EQ(depths[0][size_t(205) * 256 + 128], -2.0f) << gouraud;
    EXPECT_FLOAT_EQ(depths[0][size_t(120) * 256 + 30], -1.5f) << gouraud;
  }
}

// Each part of a run is done once, however many threads take part, when a
// part starts a run of its own, and when several threads run on one pool at
// once; the threads are started once and kept.
TEST(OdGsThreadPool, EveryPartRunsOnceAndTheThreadsAreKept)
{
  OdGsThreadPool pool;
  struct Case { int parts, threads; };
  for (const Case c : { Case{ 1, 8 }, Case{ 2, 8 }, Case{ 7, 3 }, Case{ 64, 8 }, Case{ 1000, 2 }, Case{ 50, 1 } }) {
    std::vector<std::atomic<int>> done(static_cast<size_t>(c.parts));
    for (int round = 0; round < 20; ++round)
      pool.run(c.parts, c.threads, [&](int i) { done[size_t(i)].fetch_add(1); });
    for (int i = 0; i < c.parts; ++i)
      EXPECT_EQ(done[size_t(i)].load(), 20) << c.parts << " parts, " << c.threads << " threads, part " << i;
  }
  EXPECT_EQ(pool.workerCount(), 7);

  // A run inside a part does its parts on the thread that asks.
  std::vector<std::atomic<int>> nested(16 * 16);
  pool.run(16, 8, [&](int i) {
    const std::thread::id self = std::this_thread::get_id();
    pool.run(16, 8, [&](int k) {
      EXPECT_EQ(std::this_thread::get_id(), self);
      nested[size_t(i * 16 + k)].fetch_add(1);
    });
  });
  for (const std::atomic<int>& n : nested)
    EXPECT_EQ(n.load(), 1);

  // Four threads on one pool: each run is whole, on the pool or on its own thread.
  std::vector<std::thread> callers;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    callers.emplace_back([&] {
      for (int round = 0; round < 200; ++round) {
        std::vector<std::atomic<int>> parts(37);
        pool.run(37, 8, [&](int i) { parts[size_t(i)].fetch_add(1); });
        for (const std::atomic<int>& n : parts)
          wrong += n.load() != 1;
      }
    });
  for (std::thread& t : callers)
    t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(pool.workerCount(), 7);

  // A part that throws on the caller's thread ends the run once the workers
  // are out of it (they wait here until the caller has taken a part), and
  // the next run is whole.
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> callerIn{false};
  EXPECT_THROW(pool.run(200, 8, [&](int) {
    if (std::this_thread::get_id() == caller) {
      callerIn = true;
      throw std::runtime_error("part");
    }
    while (!callerIn)
      std::this_thread::yield();
  }), std::runtime_error);
  std::vector<std::atomic<int>> after(50);
  pool.run(50, 8, [&](int i) { after[size_t(i)].fetch_add(1); });
  for (const std::atomic<int>& n : after)
    EXPECT_EQ(n.load(), 1);
}

TEST(OdGsRasterizer, ThreadsStartWithTheFirstLargeBatchAndAreKept)
{
  const int n = 150;
  std::vector<OdGePoint3d> verts;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      verts.emplace_back(i * 1.7, j * 1.6, 0.0);
  std::vector<OdInt32> idx;
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      const OdInt32 v = j * n + i;
      idx.insert(idx.end(), { v, v + 1, v + n + 1, v, v + n + 1, v + n });
    }
  const std::vector<QRgb> colors(idx.size() / 3, kRed);
  OdGsRasterizer r = blackCanvas(256, 256);
  r.setThreadCount(4);
  EXPECT_EQ(r.startedThreads(), 0);
  for (int frame = 0; frame < 10; ++frame) {
    r.clear(kBlack);
    r.drawTriangles(verts.data(), int(verts.size()), idx.data(), int(idx.size() / 3), colors.data(), nullptr);
    EXPECT_EQ(r.startedThreads(), 3) << frame;
  }
  // Pixel centres x + 0.5 up to 253.3 and y + 0.5 up to 238.4.
  EXPECT_EQ(countNot(r), 253 * 238);
}

TEST(OdGsRasterizer, NearerTriangleWinsInEitherOrder)
{
  const OdGePoint3d nearTri[3] = { { 2, 2, 1.0 }, { 30, 2, 1.0 }, { 2, 30, 1.0 } };
  const OdGePoint3d farTri[3] = { { 4, 4, 2.0 }, { 31, 4, 2.0 }, { 4, 31, 2.0 } };
  for (bool nearFirst : { true, false }) {
    OdGsRasterizer r = blackCanvas(32, 32);
    if (nearFirst) {
      r.drawTriangle(nearTri[0], nearTri[1], nearTri[2], kRed);
      r.drawTriangle(farTri[0], farTri[1], farTri[2], kBlue);
    } else {
      r.drawTriangle(farTri[0], farTri[1], farTri[2], kBlue);
      r.drawTriangle(nearTri[0], nearTri[1], nearTri[2], kRed);
    }
    EXPECT_EQ(px(r, 8, 8), kRed) << nearFirst;
    EXPECT_EQ(px(r, 20, 12), kBlue) << nearFirst; // far only
    EXPECT_FLOAT_EQ(r.depthAt(8, 8), 1.0f);
    EXPECT_TRUE(std::isinf(r.depthAt(1, 1)));
  }

  // Depth test off: the painter's order decides.
  OdGsRasterizer r = blackCanvas(32, 32);
  r.setDepthTest(false);
  r.drawTriangle(nearTri[0], nearTri[1], nearTri[2], kRed);
  r.drawTriangle(farTri[0], farTri[1], farTri[2], kBlue);
  EXPECT_EQ(px(r, 8, 8), kBlue);
}

TEST(OdGsRasterizer, TranslucentBlendsWithoutWritingDepth)
{
  OdGsRasterizer r = blackCanvas(32, 32);
  r.drawTriangle({ 0, 0, 1.0 }, { 32, 0, 1.0 }, { 0, 32, 1.0 }, qRgba(255, 0, 0, 128));
  EXPECT_EQ(px(r, 5, 5), qRgb(128, 0, 0));
  EXPECT_TRUE(std::isinf(r.depthAt(5, 5)));
  r.drawTriangle({ 0, 0, 2.0 }, { 32, 0, 2.0 }, { 0, 32, 2.0 }, kBlue); // behind, yet nothing hides it
  EXPECT_EQ(px(r, 5, 5), kBlue);
}

TEST(OdGsRasterizer, GouraudInterpolatesColours)
{
  OdGsRasterizer r = blackCanvas(80, 80);
  // The centroid (30.5, 30.5) is the centre of pixel (30, 30).
  r.drawTriangle({ 10.5, 10.5, 0 }, { 70.5, 10.5, 0 }, { 10.5, 70.5, 0 }, kRed, qRgb(0, 255, 0), kBlue);
  const QRgb mid = px(r, 30, 30);
  EXPECT_NEAR(qRed(mid), 85, 1);
  EXPECT_NEAR(qGreen(mid), 85, 1);
  EXPECT_NEAR(qBlue(mid), 85, 1);
  EXPECT_EQ(px(r, 10, 10), kRed);
  // Along the edge from red to green, half way.
  const QRgb edge = px(r, 40, 10);
  EXPECT_NEAR(qRed(edge), 127, 1);
  EXPECT_NEAR(qGreen(edge), 127, 1);
  EXPECT_EQ(qBlue(edge), 0);
}

TEST(OdGsRasterizer, ThinLinesDrawBothEndsAndOnePixelPerStep)
{
  struct Case { OdGePoint3d a, b; std::vector<std::pair<int, int>> pixels; };
  const Case cases[] = {
    { { 2.5, 5.5, 0 }, { 6.5, 5.5, 0 }, { { 2, 5 }, { 3, 5 }, { 4, 5 }, { 5, 5 }, { 6, 5 } } },
    { { 3.5, 6.5, 0 }, { 3.5, 2.5, 0 }, { { 3, 2 }, { 3, 3 }, { 3, 4 }, { 3, 5 }, { 3, 6 } } },
    { { 1.5, 1.5, 0 }, { 4.5, 4.5, 0 }, { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 } } },
    { { 0.5, 0.5, 0 }, { 6.5, 2.5, 0 }, { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 5, 2 }, { 6, 2 } } },
    { { 4.2, 4.7, 0 }, { 4.3, 4.6, 0 }, { { 4, 4 } } }, // shorter than a pixel
  };
  for (const Case& c : cases) {
    OdGsRasterizer r = blackCanvas(8, 8);
    r.drawLine(c.a, c.b, kWhite);
    OdGsRasterizer expected = blackCanvas(8, 8);
    for (const auto& p : c.pixels)
      expected.image().setPixel(p.first, p.second, kWhite);
    EXPECT_EQ(coverage(r), coverage(expected));
  }
}

TEST(OdGsRasterizer, LinesAreClippedToTheImage)
{
  const double big = 1e12, huge = std::numeric_limits<double>::max();
  auto none = [](int, int) { return false; };
  struct Case { OdGePoint3d a, b; std::function<bool(int, int)> drawn; };
  const Case cases[] = {
    { { -big, -5, 0 }, { big, -5, 0 }, none },
    { { 100, -big, 0 }, { 100, big, 0 }, none },
    { { -big, -big + 1, 0 }, { -big + 1, -big, 0 }, none },
    { { -big, 20.5, 0 }, { big, 20.5, 0 }, [](int, int y) { return y == 20; } },
    { { -huge, 10.5, 0 }, { huge, 10.5, 0 }, [](int, int y) { return y == 10; } },
    { { 7.5, huge, 0 }, { 7.5, -huge, 0 }, [](int x, int) { return x == 7; } },
    { { -big, -big, 0 }, { big, big, 0 }, [](int x, int y) { return x == y; } },
    // Far ends on a slope: clipping must keep the slope, not clamp the ends.
    { { -1e6 + 0.5, -1e6 + 8.5, 0 }, { 1e6 + 0.5, 1e6 + 8.5, 0 }, [](int x, int y) { return y == x + 8; } },
  };
  for (const Case& c : cases) {
    OdGsRasterizer r = blackCanvas(32, 32);
    r.drawLine(c.a, c.b, kWhite);
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        wrong += (px(r, x, y) == kWhite) != c.drawn(x, y);
    EXPECT_EQ(wrong, 0) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
  }
}

TEST(OdGsRasterizer, WideLinesHaveTheirWidthAndSquareEnds)
{
  for (int width : { 2, 3, 4, 7 }) {
    SCOPED_TRACE(width);
    // Horizontal, centred on a row boundary or a row centre.
    const double y = width % 2 ? 20.5 : 20.0;
    OdGsRasterizer r = blackCanvas(64, 40);
    r.drawLine({ 10.0, y, 0 }, { 50.0, y, 0 }, kWhite, width);
    int rows = 0;
    for (int j = 0; j < 40; ++j)
      rows += px(r, 30, j) == kWhite;
    EXPECT_EQ(rows, width);
    // Square ends: half the width beyond each end point.
    const int first = int(std::ceil(10 - width / 2.0 - 0.5));
    EXPECT_EQ(px(r, first, 20), kWhite);
    EXPECT_EQ(px(r, first - 1, 20), kBlack);
    EXPECT_EQ(countNot(r), width * (40 + width));

    // Vertical.
    OdGsRasterizer v = blackCanvas(40, 64);
    v.drawLine({ y, 10.0, 0 }, { y, 50.0, 0 }, kWhite, width);
    EXPECT_EQ(countNot(v), width * (40 + width));
  }
  // A diagonal wide line is as thick across as asked, give or take a pixel.
  OdGsRasterizer d = blackCanvas(64, 64);
  d.drawLine({ 10, 10, 0 }, { 50, 50, 0 }, kWhite, 6.0);
  int across = 0;
  for (int k = -8; k <= 8; ++k)
    across += px(d, 30 + k, 30 - k) == kWhite;
  EXPECT_NEAR(across, 6.0 / std::sqrt(2.0), 1.0); // samples along the anti-diagonal are sqrt(2) apart
}

// Every pixel a line draws on its own face shows, whichever side of the
// line the pixel centre falls.
TEST(OdGsRasterizer, LinesShowOverTheirOwnFaces)
{
  const OdGePoint3d a(2, 2, 1.0), b(30, 2, 3.0), c(10, 29, 5.0);
  const OdGePoint3d mid((b.x + c.x) / 2, (b.y + c.y) / 2, (b.z + c.z) / 2);
  const OdGePoint3d lines[][2] = { { a, b }, { b, c }, { c, a }, { a, mid }, { c, b } };
  for (const auto& l : lines) {
    for (double width : { 1.0, 3.0 }) {
      OdGsRasterizer alone = blackCanvas(32, 32);
      alone.drawLine(l[0], l[1], kWhite, width);
      OdGsRasterizer r = blackCanvas(32, 32);
      r.drawTriangle(a, b, c, kBlue);
      r.drawLine(l[0], l[1], kWhite, width);
      int hidden = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
          hidden += px(alone, x, y) == kWhite && px(r, x, y) != kWhite;
      EXPECT_EQ(hidden, 0) << l[0].x << "," << l[0].y << " " << l[1].x << "," << l[1].y << " width " << width;
    }
  }

  // Ties go to the line whichever comes first.
  OdGsRasterizer f = blackCanvas(32, 32);
  f.drawLine({ 4, 8.5, 1.0 }, { 12, 8.5, 1.0 }, kWhite);
  f.drawTriangle({ 2, 2, 1.0 }, { 30, 2, 1.0 }, { 2, 30, 1.0 }, kBlue);
  EXPECT_EQ(px(f, 8, 8), kWhite);
  EXPECT_EQ(px(f, 8, 9), kBlue);

  OdGsRasterizer r = blackCanvas(32, 32);
  r.drawTriangle({ 2, 2, 1.0 }, { 30, 2, 1.0 }, { 2, 30, 1.0 }, kBlue);
  // A line clearly behind the face stays hidden; one in front shows.
  r.drawLine({ 4, 8, 1.5 }, { 12, 8, 1.5 }, kWhite);
  EXPECT_EQ(px(r, 8, 8), kBlue);
  r.drawLine({ 4, 6, 0.5 }, { 12, 6, 0.5 }, kWhite);
  EXPECT_EQ(px(r, 8, 6), kWhite);
  // Points are squares of their size, and win ties like lines.
  r.drawPoint({ 20.5, 5.5, 1.0 }, kRed, 3.0);
  EXPECT_EQ(px(r, 19, 4), kRed);
  EXPECT_EQ(px(r, 21, 6), kRed);
  EXPECT_EQ(px(r, 22, 5), kBlue);
  EXPECT_EQ(px(r, 20, 7), kBlue);
}

TEST(OdGsRasterizer, PolygonsFillEvenOdd)
{
  OdGsRasterizer r = blackCanvas(64, 64);
  // One outline: an outer square, a bridge, an inner square the other way round.
  const OdGePoint3d ring[] = { { 10, 10, 0 }, { 50, 10, 0 }, { 50, 50, 0 }, { 10, 50, 0 }, { 10, 10, 0 },
                               { 20, 20, 0 }, { 20, 40, 0 }, { 40, 40, 0 }, { 40, 20, 0 }, { 20, 20, 0 } };
  r.fillPolygon(ring, 10, kWhite);
  EXPECT_EQ(px(r, 30, 30), kBlack); // the hole
  EXPECT_EQ(px(r, 15, 30), kWhite);
  EXPECT_EQ(px(r, 45, 45), kWhite);
  EXPECT_EQ(px(r, 5, 5), kBlack);
  EXPECT_EQ(countNot(r), 40 * 40 - 20 * 20);

  // A pentagram's centre is outside under even-odd.
  OdGsRasterizer s = blackCanvas(64, 64);
  std::vector<OdGePoint3d> star;
  for (int k = 0; k < 5; ++k) {
    const double t = -M_PI / 2 + k * 4 * M_PI / 5;
    star.emplace_back(32 + 28 * std::cos(t), 32 + 28 * std::sin(t), 0.0);
  }
  s.fillPolygon(star.data(), 5, kWhite);
  EXPECT_EQ(px(s, 32, 32), kBlack);
  EXPECT_EQ(px(s, 32, 8), kWhite); // inside the top point

  // Depth follows the polygon's plane.
  OdGsRasterizer d = blackCanvas(64, 64);
  const OdGePoint3d slope[] = { { 0, 0, 0 }, { 64, 0, 64 }, { 64, 64, 64 }, { 0, 64, 0 } };
  d.fillPolygon(slope, 4, kWhite);
  EXPECT_NEAR(d.depthAt(10, 30), 10.5, 1e-3);
  EXPECT_NEAR(d.depthAt(50, 3), 50.5, 1e-3);
}

TEST(OdGsRasterizer, NonFiniteInputIsIgnoredAndHugeInputClipped)
{
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  OdGsRasterizer r = blackCanvas(32, 32);
  r.drawTriangle({ nan, 1, 0 }, { 20, 1, 0 }, { 1, 20, 0 }, kWhite);
  r.drawTriangle({ 1, 1, inf }, { 20, 1, 0 }, { 1, 20, 0 }, kRed, kWhite, kBlue);
  r.drawLine({ 1, 1, 0 }, { inf, 5, 0 }, kWhite, 1.0);
  r.drawLine({ 1, 1, 0 }, { 20, nan, 0 }, kWhite, 5.0);
  r.drawLine({ 1, 1, 0 }, { 20, 20, 0 }, kWhite, nan); // width NaN: ignored width, not the line
  const int lineOnly = countNot(r);
  EXPECT_EQ(lineOnly, 20);
  r.drawPoint({ -inf, 4, 0 }, kWhite, 3.0);
  const OdGePoint3d poly[] = { { 1, 1, 0 }, { 20, 1, nan }, { 1, 20, 0 } };
  r.fillPolygon(poly, 3, kWhite);
  const OdGePoint3d line[] = { { 25, 2, 0 }, { 25, nan, 0 }, { 28, 2, 0 } };
  r.drawPolyline(line, 3, kWhite, 1.0, true); // only the closing segment is finite
  EXPECT_EQ(countNot(r), lineOnly + 4);

  // In a batch, only the triangles on a bad vertex or index go.
  OdGsRasterizer b = blackCanvas(32, 32);
  const OdGePoint3d verts[] = { { 0, 0, 0 }, { 16, 0, 0 }, { 0, 16, 0 }, { nan, 0, 0 }, { 32, 32, 0 } };
  const OdInt32 idx[] = { 0, 1, 2, 1, 3, 2, 1, 4, 2, 1, 2, 99, -1, 0, 1 };
  const QRgb colors[] = { kWhite, kRed, kBlue, kRed, kRed };
  b.drawTriangles(verts, 5, idx, 5, colors, nullptr);
  EXPECT_EQ(px(b, 3, 3), kWhite);
  EXPECT_EQ(px(b, 20, 20), kBlue);
  EXPECT_EQ(countNot(b, kRed), 32 * 32); // no red triangle drawn

  // Triangles far beyond the fixed grid cover what they should.
  OdGsRasterizer h = blackCanvas(32, 32);
  h.drawTriangle({ -1e20, -1e20, 0 }, { 1e20, -1e20, 0 }, { 0, 1e20, 0 }, kWhite);
  EXPECT_EQ(countNot(h), 32 * 32);
  OdGsRasterizer g = blackCanvas(32, 32);
  g.drawTriangle({ -1e300, 16, 0 }, { 1e300, 16, 0 }, { 0, 1e300, 0 }, kWhite, kRed, kBlue);
  EXPECT_EQ(px(g, 16, 10), kBlack);
  EXPECT_NE(px(g, 16, 20), kBlack);
  g.drawTriangle({ 1e8, 1e8, 0 }, { 2e8, 1e8, 0 }, { 1e8, 2e8, 0 }, kWhite); // off-screen
}

TEST(OdGsRasterizer, ResizeClearsColourAndDepth)
{
  OdGsRasterizer r(16, 16);
  EXPECT_EQ(r.image().format(), QImage::Format_ARGB32);
  r.clear(kBlue);
  r.drawTriangle({ 0, 0, 1 }, { 16, 0, 1 }, { 0, 16, 1 }, kWhite);
  r.resize(24, 12);
  EXPECT_EQ(r.width(), 24);
  EXPECT_EQ(r.height(), 12);
  EXPECT_EQ(r.image().size(), QSize(24, 12));
  EXPECT_EQ(countNot(r, kBlue), 0);
  EXPECT_TRUE(std::isinf(r.depthAt(2, 2)));
  // The next frame draws from scratch.
  r.drawTriangle({ 0, 0, 5 }, { 24, 0, 5 }, { 0, 12, 5 }, kRed);
  EXPECT_EQ(px(r, 2, 2), kRed);

  // Empty and negative sizes draw nothing, safely.
  r.resize(-3, 10);
  EXPECT_EQ(r.width(), 0);
  r.drawTriangle({ 0, 0, 0 }, { 5, 0, 0 }, { 0, 5, 0 }, kRed);
  r.drawLine({ 0, 0, 0 }, { 5, 5, 0 }, kRed, 3.0);
  r.fillPolygon(nullptr, 0, kRed);
  EXPECT_TRUE(r.image().isNull());
}
