#include "TMeshBuilder.h"

#include "TMeshChecks.h"
#include "TConstraintOracle.h"
#include "TMeshOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

using namespace tmeshcheck;

OdGePoint3d P(double x, double y, double z = 0.0) { return OdGePoint3d(x, y, z); }

std::vector<std::array<double, 2>> planPoints(const TMeshBuilder& b, int upTo)
{
  std::vector<std::array<double, 2>> p;
  for (int i = 1; i <= upTo; ++i)
    p.push_back({b.vertex(i).x, b.vertex(i).y});
  return p;
}

void randomPoints(TMeshBuilder& b, int n, unsigned seed, double size = 1000, double x0 = 0, double y0 = 0)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, size);
  for (int i = 0; i < n; ++i) {
    const double x = x0 + u(rng), y = y0 + u(rng);
    b.addVertex(x, y, 2 * x + 3 * y + 1);
  }
}

std::string describe(const std::set<std::array<int, 3>>& ours, const std::set<std::array<int, 3>>& ref)
{
  for (const auto& t : ref)
    if (!ours.count(t))
      return "missing " + std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]);
  for (const auto& t : ours)
    if (!ref.count(t))
      return "extra " + std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]);
  return "";
}

// The first triangle in index order that answers: a corner within 0.001,
// else the plane of a triangle that holds the point.
void expectScanHeight(const TMeshBuilder& b, const OdGePoint3d& q)
{
  double expect = 0;
  bool found = false;
  for (int k = 1; k <= b.triangleCount() && !found; ++k) {
    for (int c : {b.triangle(k).a, b.triangle(k).b, b.triangle(k).c}) {
      const TMeshVertex& w = b.vertex(c);
      if (!found && (w.x - q.x) * (w.x - q.x) + (w.y - q.y) * (w.y - q.y) < 1e-6) {
        expect = w.z;
        found = true;
      }
    }
    if (!found && b.triangleContains(k, q)) {
      TMeshVertex A, B, C;
      b.getTriangleVertices(k, A, B, C);
      TPlane plane;
      plane.setThroughPoints(P(A.x, A.y, A.z), P(B.x, B.y, B.z), P(C.x, C.y, C.z));
      found = plane.zAt(q.x, q.y, expect);
    }
  }
  double got = 0;
  EXPECT_EQ(b.zAt(q, got), found) << q.x << "," << q.y;
  EXPECT_EQ(got, expect) << q.x << "," << q.y;
}

TEST(TMeshBuilder, TriangulationAgreesWithThePlainSweep)
{
  for (unsigned seed : {1u, 2u, 3u}) {
    for (bool keep : {true, false}) {
      TMeshBuilder b;
      randomPoints(b, 1500, seed);
      ASSERT_TRUE(b.triangulate(true, keep));
      const int n = keep ? b.vertexCount() - 3 : b.vertexCount();
      std::vector<toracle::Pt> pts(1);
      for (int i = 1; i <= n; ++i)
        pts.push_back({b.vertex(i).x, b.vertex(i).y});
      std::set<std::array<int, 3>> ref;
      for (auto t : toracle::sweep(pts, keep)) {
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        ref.insert(t);
      }
      const auto ours = triangleSet(b);
      if (keep) {
        EXPECT_EQ(describe(ours, ref), "") << "seed " << seed;
      } else {
        // The plain sweep misses hull triangles; every one it has is ours.
        for (const auto& t : ref)
          EXPECT_TRUE(ours.count(t)) << "seed " << seed;
        EXPECT_GE(ours.size(), ref.size());
        EXPECT_NEAR(planArea(b), hullArea(planPoints(b, n)), 1e-6 * hullArea(planPoints(b, n)));
      }
      EXPECT_EQ(validMesh(b), "");
      EXPECT_EQ(delaunay(b), "");
    }
  }
}

TEST(TMeshBuilder, TriangulationCases)
{
  struct Case
  {
    const char* name;
    std::vector<OdGePoint3d> points;
    bool keep;
    int vertices;  // after the call
    int triangles; // -1: not checked
  };
  std::vector<OdGePoint3d> collinear, lattice, tiny, cocircular;
  for (int i = 0; i < 10; ++i)
    collinear.push_back(P(i, 2 * i));
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 9; ++j)
      lattice.push_back(P(i, j));
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 0.9);
  for (int i = 0; i < 30; ++i)
    tiny.push_back(P(100.55 + u(rng), 7.35 + u(rng)));
  std::vector<OdGePoint3d> nearOrigin; // its centre truncates to the origin, outside the points' box
  for (int i = 0; i < 30; ++i)
    nearOrigin.push_back(P(0.05 + u(rng), 0.05 + u(rng)));
  for (int i = 0; i < 16; ++i)
    cocircular.push_back(P(50 + 10 * std::cos(i * M_PI / 8), 50 + 10 * std::sin(i * M_PI / 8)));
  std::vector<OdGePoint3d> surveyed; // survey coordinates: large values, small extent, a lattice inside
  for (int i = 0; i < 150; ++i)
    surveyed.push_back(P(512345.25 + 10 * u(rng), 5401234.75 + 10 * u(rng)));
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j)
      surveyed.push_back(P(512346.0 + i * 0.5, 5401235.0 + j * 0.5));
  const Case cases[] = {
      {"three points stay untriangulated", {P(0, 0), P(1, 0), P(0, 1)}, false, 3, 0},
      {"a close pair merges to three", {P(0, 0), P(1, 0), P(0, 1), P(1.005, 0.005)}, false, 3, 0},
      {"four points", {P(0, 0), P(1, 0), P(0, 1), P(1, 1.5)}, false, 4, 2},
      {"collinear run has no triangle", collinear, false, 10, 0},
      {"collinear run with the enclosing vertices", collinear, true, 13, -1},
      {"lattice", lattice, false, 108, 2 * 11 * 8},
      {"cocircular ring", cocircular, false, 16, 14},
      {"tiny input away from the origin", tiny, true, 33, -1},
      {"tiny input, no enclosing vertices", tiny, false, 30, -1},
      {"tiny input whose truncated centre lies off its box", nearOrigin, true, 33, -1},
      {"survey coordinates", surveyed, false, 214, -1},
      {"survey coordinates with the enclosing vertices", surveyed, true, 217, -1},
  };
  for (const Case& c : cases) {
    TMeshBuilder b;
    for (const OdGePoint3d& p : c.points)
      b.addVertex(p.x, p.y, p.z);
    ASSERT_TRUE(b.triangulate(true, c.keep)) << c.name;
    EXPECT_EQ(b.vertexCount(), c.vertices) << c.name;
    if (c.triangles >= 0) {
      EXPECT_EQ(b.triangleCount(), c.triangles) << c.name;
    }
    EXPECT_EQ(validMesh(b), "") << c.name;
    EXPECT_EQ(delaunay(b), "") << c.name;
    const int n = c.keep ? b.vertexCount() : b.vertexCount();
    if (b.triangleCount() > 0) {
      // No overlaps: the triangles tile the hull exactly.
      const double hull = hullArea(planPoints(b, n));
      EXPECT_NEAR(planArea(b), hull, 1e-9 * hull) << c.name;
      if (c.keep) {
        // The enclosing vertices hold every other one: they are the hull.
        const std::vector<std::array<double, 2>> all = planPoints(b, n);
        const double enclosing = hullArea({all[all.size() - 3], all[all.size() - 2], all[all.size() - 1]});
        EXPECT_NEAR(hull, enclosing, 1e-9 * hull) << c.name;
      }
    }
    for (int k = 1; k <= b.triangleCount(); ++k)
      for (int v : {b.triangle(k).a, b.triangle(k).b, b.triangle(k).c})
        EXPECT_TRUE(v >= 1 && v <= b.vertexCount()) << c.name;
  }
}

// The mesh as one number: its vertices' bits and its triangles in index order.
std::uint64_t fingerprint(const TMeshBuilder& b)
{
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  };
  auto bits = [](double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
  };
  mix(static_cast<std::uint64_t>(b.vertexCount()));
  mix(static_cast<std::uint64_t>(b.triangleCount()));
  for (int i = 1; i <= b.vertexCount(); ++i) {
    mix(bits(b.vertex(i).x));
    mix(bits(b.vertex(i).y));
    mix(bits(b.vertex(i).z));
  }
  for (int k = 1; k <= b.triangleCount(); ++k) {
    mix(static_cast<std::uint64_t>(b.triangle(k).a));
    mix(static_cast<std::uint64_t>(b.triangle(k).b));
    mix(static_cast<std::uint64_t>(b.triangle(k).c));
  }
  return h;
}

// Structured inputs (lattices, points in common circles, nested contour
// rings with spot heights) keep the very triangles, in the same order, that
// the kernel has always made of them: a faster path must decide alike.
TEST(TMeshBuilder, StructuredInputsKeepTheirTriangles)
{
  struct Case
  {
    const char* name;
    double x0, y0, step, jitter;
    int side, rings;
    bool keep;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {"lattice", 0, 0, 2, 0, 60, 0, false, 12134364841689557974ull},
      {"lattice with the enclosing vertices", 0, 0, 2, 0, 60, 0, true, 756103399346930945ull},
      {"lattice in survey coordinates", 512345.1, 5401234.3, 0.1, 0, 40, 0, false, 9928655606672341294ull},
      {"jittered lattice", 0, 0, 2, 1e-3, 60, 0, false, 312269760447378074ull},
      {"contour rings and spot heights", 0, 0, 0, 0, 0, 6, false, 14816675093902505296ull},
      {"contour rings in survey coordinates", 512000.3, 5401000.7, 0, 0, 0, 4, true, 1999832557602171638ull},
  };
  for (const Case& c : cases) {
    TMeshBuilder b;
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < c.side; ++i)
      for (int j = 0; j < c.side; ++j)
        b.addVertex(c.x0 + i * c.step + (c.jitter > 0 ? c.jitter * (2 * u(rng) - 1) : 0),
                    c.y0 + j * c.step + (c.jitter > 0 ? c.jitter * (2 * u(rng) - 1) : 0), 0);
    TConstraintEdgeManager edges;
    for (int r = 0; r < c.rings; ++r) {
      // Star-shaped nested rings around (100, 100), each evenly sampled.
      TPolyline ring;
      const int m = 40 + 20 * r;
      for (int k = 0; k < m; ++k) {
        const double a = k * 2 * M_PI / m, rad = (90 - 13 * r) * (1 + 0.2 * std::sin(3 * a));
        ring.appendPoint(P(c.x0 + 100 + rad * std::cos(a), c.y0 + 100 + rad * std::sin(a), 1.0 + r));
      }
      ring.setClosed(true);
      for (TVertex* v = ring.firstVertex(); v; v = ring.nextVertex(v))
        b.addVertex(v->x(), v->y(), v->z());
      edges.addPolyline(ring);
    }
    for (int i = 0; c.rings > 0 && i < 400; ++i)
      b.addVertex(c.x0 + 200 * u(rng), c.y0 + 200 * u(rng), 0.5);
    ASSERT_TRUE(b.triangulate(true, c.keep)) << c.name;
    if (c.rings > 0) {
      ASSERT_TRUE(b.insertConstraintEdges(edges, false)) << c.name;
    }
    EXPECT_EQ(validMesh(b), "") << c.name;
    EXPECT_EQ(fingerprint(b), c.expected) << c.name;
  }
}

TEST(TMeshBuilder, MergeKeepsTheLaterVertexWithItsHeight)
{
  TMeshBuilder b;
  b.addVertex(5, 5, 1);
  b.addVertex(5.004, 5.003, 2); // later in x order: survives
  b.addVertex(0, 0, 0);
  b.addVertex(9, 0, 0);
  b.addVertex(0, 9, 0);
  b.mergeCloseVertices();
  ASSERT_EQ(b.vertexCount(), 4);
  EXPECT_EQ(b.vertex(1).x, 0);
  EXPECT_EQ(b.vertex(3).x, 5.004);
  EXPECT_EQ(b.vertex(3).z, 2);
  // Equal x: the order goes by y, then by the vertex's old place.
  TMeshBuilder c;
  c.addVertex(1, 0.005, 7);
  c.addVertex(1, 0.0, 8);
  c.mergeCloseVertices();
  ASSERT_EQ(c.vertexCount(), 1);
  EXPECT_EQ(c.vertex(1).z, 7);
  // Exact repeats, many of them: the later of each pair survives, whatever
  // the sort makes of equal keys.
  TMeshBuilder d;
  for (int i = 0; i < 64; ++i)
    d.addVertex(10.0 * (i % 8), 10.0 * (i / 8), 1);
  for (int i = 0; i < 64; ++i)
    d.addVertex(10.0 * (i % 8), 10.0 * (i / 8), 2);
  d.mergeCloseVertices();
  ASSERT_EQ(d.vertexCount(), 64);
  for (int i = 1; i <= d.vertexCount(); ++i)
    EXPECT_EQ(d.vertex(i).z, 2) << i;
}

TEST(TMeshBuilder, DuplicatesAndRepeatedRunsAreDeterministic)
{
  TMeshBuilder a, b;
  for (TMeshBuilder* m : {&a, &b}) {
    randomPoints(*m, 3000, 11);
    // exact duplicates and a lattice-like patch, without merging
    for (int i = 0; i < 50; ++i)
      m->addVertex(m->vertex(i + 1).x, m->vertex(i + 1).y, 0);
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j)
        m->addVertex(400 + i, 400 + j, 0);
  }
  ASSERT_TRUE(a.triangulate(false, false));
  ASSERT_TRUE(b.triangulate(false, false));
  ASSERT_EQ(a.triangleCount(), b.triangleCount());
  for (int k = 1; k <= a.triangleCount(); ++k) {
    ASSERT_EQ(a.triangle(k).a, b.triangle(k).a) << k;
    ASSERT_EQ(a.triangle(k).b, b.triangle(k).b) << k;
    ASSERT_EQ(a.triangle(k).c, b.triangle(k).c) << k;
  }
  EXPECT_EQ(validMesh(a), "");
  EXPECT_EQ(delaunay(a), "");
  // A second triangulation of the same builder gives the same mesh.
  const auto first = triangleSet(a);
  ASSERT_TRUE(a.triangulate(false, false));
  EXPECT_EQ(triangleSet(a), first);
}

TEST(TMeshBuilder, VerticesRefuseNonFiniteAndFindTheLowestIndex)
{
  TMeshBuilder b;
  EXPECT_EQ(b.addVertex(std::numeric_limits<double>::quiet_NaN(), 0, 0), 0);
  EXPECT_EQ(b.addVertex(0, std::numeric_limits<double>::infinity(), 0), 0);
  EXPECT_EQ(b.addVertex(1, 1, 5), 1);
  EXPECT_EQ(b.addVertex(1.0005, 1.0005, 6), 2);
  EXPECT_EQ(b.addVertex(1.0007, 0.9995, 9, true), 1) << "the lowest index of the matches";
  EXPECT_EQ(b.vertex(1).z, 5) << "its height stays";
  EXPECT_EQ(b.findVertex(1.002, 1), 0);
  for (int i = 0; i < 2000; ++i)
    b.addVertex(i * 0.5, 3, 0);
  EXPECT_EQ(b.findVertex(500.0002, 3.0001), 3 + 1000);
  // Pairs 0.0008 apart, the lower index first, at many places: some lie on
  // both sides of an index cell's edge.
  for (int i = 0; i < 400; ++i)
  {
    const double x = -50.0 + 0.2537 * i;
    const T_SINT32 low = b.addVertex(x - 0.0004, -7, 0);
    b.addVertex(x + 0.0004, -7, 0);
    EXPECT_EQ(b.findVertex(x, -7), low) << x;
  }
}

TEST(TMeshBuilder, EmptyBuildersAndTrianglesNamingMissingVertices)
{
  TMeshBuilder empty;
  double z = 4;
  EXPECT_FALSE(empty.zAt(P(0, 0), z));
  EXPECT_EQ(z, 0);
  double lo = 1, hi = 1;
  EXPECT_FALSE(empty.zRange(lo, hi));
  OdGePoint3d a, b;
  EXPECT_TRUE(empty.boundingBox(a, b));
  TSegmentContext ctx;
  EXPECT_FALSE(empty.insertConstraintSegment(ctx, P(0, 0), P(1, 1), false));
  EXPECT_EQ(empty.triangleCount(), 0);
  EXPECT_EQ(empty.removeDegenerateTriangles(), 0);
  EXPECT_FALSE(empty.removeTriangle(1));
  EXPECT_FALSE(empty.triangleContains(1, P(0, 0)));

  TMeshBuilder m;
  // The first triangle names a vertex the builder lacks.
  meshOf(m, {P(0, 0), P(0, 10), P(10, 0)}, {{1, 2, 9}, {1, 2, 3}});
  EXPECT_TRUE(m.zAt(P(2, 2), z));
  m.insertConstraintSegment(ctx, P(1, 1), P(3, 4), false);
  m.buildEdges();
  m.computeNormals();
  EXPECT_GT(m.surfaceArea(), 0);
}

TEST(TMeshBuilder, HeightsOnAKnownPlane)
{
  TMeshBuilder b;
  randomPoints(b, 2000, 5);
  ASSERT_TRUE(b.triangulate(true, false));
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(100, 900);
  for (int i = 0; i < 500; ++i) {
    const double x = u(rng), y = u(rng);
    double z = 0;
    ASSERT_TRUE(b.zAt(P(x, y), z));
    EXPECT_NEAR(z, 2 * x + 3 * y + 1, 1e-6);
  }
  double z = 3;
  EXPECT_FALSE(b.zAt(P(-50, -50), z));
  EXPECT_EQ(z, 0);
  const TMeshVertex& v = b.vertex(17);
  EXPECT_TRUE(b.zAt(P(v.x + 0.0005, v.y), z));
  EXPECT_EQ(z, v.z) << "a point near a vertex takes its stored height";
  // zAt answers what the scan over the triangles in index order answers.
  for (int i = 0; i < 200; ++i)
    expectScanHeight(b, OdGePoint3d(u(rng), u(rng), 0));
}

TEST(TMeshBuilder, HeightsOfManyPointsAtOnceAreThoseOfEachQuery)
{
  TMeshBuilder b;
  randomPoints(b, 3000, 11);
  ASSERT_TRUE(b.triangulate(true, false));
  // Points inside and outside, on and near vertices, a lattice and a non-finite one.
  std::vector<OdGePoint3d> points;
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> u(-100, 1100);
  for (int i = 0; i < 2000; ++i)
    points.push_back(P(u(rng), u(rng)));
  for (int i = 1; i <= b.vertexCount(); i += 7)
    points.push_back(P(b.vertex(i).x + (i % 2 ? 0.0009 : 0.0), b.vertex(i).y));
  for (int i = 0; i <= 40; ++i)
    for (int j = 0; j <= 40; ++j)
      points.push_back(P(i * 25.0, j * 25.0));
  points.push_back(P(std::numeric_limits<double>::quiet_NaN(), 5));
  std::vector<double> heights;
  std::vector<bool> found;
  b.zAtPoints(points, heights, found);
  ASSERT_EQ(heights.size(), points.size());
  int answered = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    double z = 0;
    const bool one = b.zAt(points[i], z);
    ASSERT_EQ(found[i], one) << points[i].x << "," << points[i].y;
    EXPECT_EQ(heights[i], z) << points[i].x << "," << points[i].y;
    answered += one ? 1 : 0;
  }
  EXPECT_GT(answered, 1000);
  EXPECT_LT(answered, int(points.size()));
  b.zAtPoints({}, heights, found);
  EXPECT_TRUE(heights.empty());
}

TEST(TMeshBuilder, HeightsAfterConstraintsFollowTheScan)
{
  // The index is kept up to date while constraints split triangles.
  TMeshBuilder b;
  randomPoints(b, 1500, 8);
  ASSERT_TRUE(b.triangulate(true, true));
  double z0 = 0;
  b.zAt(P(500, 500), z0); // builds the index before the edits
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(0, 1000);
  TSegmentContext ctx;
  for (int i = 0; i < 40; ++i)
    b.insertConstraintSegment(ctx, P(u(rng), u(rng), 7), P(u(rng), u(rng), 9), i % 2 == 0);
  EXPECT_EQ(validMesh(b), "");
  for (int i = 0; i < 300; ++i)
    expectScanHeight(b, OdGePoint3d(u(rng), u(rng), 0));
}

TEST(TMeshBuilder, HeightInsideASliver)
{
  // A millimetre sliver: the plane refuses it, the longest edge answers.
  TMeshBuilder b;
  meshOf(b, {P(0, 0, 1), P(0.01, 0.0004, 1), P(0.02, 0, 1)}, {{1, 2, 3}});
  TPlane plane;
  ASSERT_FALSE(plane.setThroughPoints(P(0, 0, 1), P(0.01, 0.0004, 1), P(0.02, 0, 1)));
  double z = 0;
  ASSERT_TRUE(b.zAt(P(0.006, 0.0001), z));
  EXPECT_DOUBLE_EQ(z, 1);
}

TEST(TMeshBuilder, ConstraintCases)
{
  struct Case
  {
    const char* name;
    OdGePoint3d p, q;
    bool drape;
  };
  const Case cases[] = {
      {"ending inside triangles", P(123.4, 234.5, 10), P(456.7, 567.8, 20), false},
      {"draped", P(123.4, 234.5, 10), P(456.7, 567.8, 20), true},
      {"through the mesh", P(-10, 500, 0), P(1010, 480, 0), false},
      {"short", P(500.1, 500.2, 3), P(500.9, 500.4, 4), false},
  };
  for (const Case& c : cases) {
    TMeshBuilder b;
    randomPoints(b, 800, 21);
    b.addVertex(-20, -20, 0);
    b.addVertex(1020, -20, 0);
    b.addVertex(1020, 1020, 0);
    b.addVertex(-20, 1020, 0);
    ASSERT_TRUE(b.triangulate(true, false));
    const double area = planArea(b);
    TSegmentContext ctx;
    EXPECT_TRUE(b.insertConstraintSegment(ctx, c.p, c.q, c.drape)) << c.name;
    EXPECT_EQ(validMesh(b), "") << c.name;
    EXPECT_EQ(segmentIsChain(b, c.p, c.q), "") << c.name;
    EXPECT_NEAR(planArea(b), area, 1e-9 * area) << c.name;
    double z = 0;
    ASSERT_TRUE(b.zAt(c.p, z));
    if (c.drape) {
      EXPECT_NEAR(z, 2 * c.p.x + 3 * c.p.y + 1, 1e-6) << c.name;
    } else {
      EXPECT_EQ(z, c.p.z) << c.name;
    }
  }
}

TEST(TMeshBuilder, ConstraintsAgreeWithTheLoopOverEveryTriangle)
{
  // From the same mesh, each segment gives the same vertices and the same set
  // of triangles as the step run over every triangle.
  for (unsigned seed : {41u, 42u, 43u}) {
    for (bool drape : {false, true}) {
      TMeshBuilder b;
      randomPoints(b, 600, seed);
      ASSERT_TRUE(b.triangulate(true, true));
      std::mt19937 rng(seed * 7);
      std::uniform_real_distribution<double> u(0, 1000);
      TSegmentContext ctx;
      for (int i = 0; i < 25; ++i) {
        const OdGePoint3d p(u(rng), u(rng), 3), q(u(rng), u(rng), 8);
        toracle::Mesh ref = toracle::copyOf(b);
        b.insertConstraintSegment(ctx, p, q, drape);
        toracle::segment(ref, p, q, drape);
        ASSERT_EQ(b.vertexCount(), static_cast<int>(ref.v.size()) - 1) << "seed " << seed << " segment " << i;
        for (int v = 1; v <= b.vertexCount(); ++v) {
          ASSERT_EQ(b.vertex(v).x, ref.v[static_cast<size_t>(v)].x) << "vertex " << v;
          ASSERT_EQ(b.vertex(v).y, ref.v[static_cast<size_t>(v)].y) << "vertex " << v;
          ASSERT_EQ(b.vertex(v).z, ref.v[static_cast<size_t>(v)].z) << "vertex " << v;
        }
        std::set<std::array<int, 3>> theirs;
        for (size_t k = 1; k < ref.t.size(); ++k) {
          auto t = ref.t[k];
          std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
          theirs.insert(t);
        }
        ASSERT_EQ(describe(triangleSet(b), theirs), "") << "seed " << seed << " segment " << i;
      }
      EXPECT_EQ(validMesh(b), "");
    }
  }
}

// A mesh of 700 random points with a dense patch of 120 more (triangles
// about 0.3 across, smaller than the step's distances) at (x0 + 500, y0 + 500),
// and segments between or near its vertices of eight kinds (every odd one from
// a triangle in the patch): along an edge, chords, ends within 0.001 of a
// vertex, lines grazing vertices, short ones from a vertex into or through its
// triangles or just past their edges.
struct VertexSegments
{
  TMeshBuilder mesh;
  double px, py;
  std::mt19937 rng;
  VertexSegments(double y0, bool triangulateWithEnclosing, unsigned seed) : rng(seed)
  {
    randomPoints(mesh, 700, 51, 1000, 0.5 * y0, y0);
    px = 0.5 * y0 + 500, py = y0 + 500;
    randomPoints(mesh, 120, 52, 4, px, py);
    mesh.triangulate(true, triangulateWithEnclosing);
  }
  int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  OdGePoint3d at(int v, double dx = 0, double dy = 0)
  {
    return P(mesh.vertex(v).x + dx, mesh.vertex(v).y + dy, 10 + pick(7));
  }
  bool inPatch(const TMeshTriangle& t) const
  {
    for (T_SINT32 v : {t.a, t.b, t.c})
      if (mesh.vertex(v).x < px || mesh.vertex(v).x > px + 4 || mesh.vertex(v).y < py || mesh.vertex(v).y > py + 4)
        return false;
    return true;
  }
  // Segment i (its kind is (i / 2) % 8).
  void next(int i, OdGePoint3d& p, OdGePoint3d& q)
  {
    TMeshTriangle t = mesh.triangle(1 + pick(mesh.triangleCount()));
    for (int tries = 0; i % 2 == 1 && !inPatch(t) && tries < 10000; ++tries)
      t = mesh.triangle(1 + pick(mesh.triangleCount()));
    const TMeshTriangle u = mesh.triangle(1 + pick(mesh.triangleCount()));
    const TMeshVertex &A = mesh.vertex(t.a), &B = mesh.vertex(t.b), &C = mesh.vertex(t.c);
    switch ((i / 2) % 8) {
    case 0: p = at(t.a), q = at(t.b); break;                                    // along an edge
    case 1: p = at(t.a), q = at(u.b); break;                                    // a chord
    case 2: p = at(t.a, 0.0007, -0.0004), q = at(t.c, -0.0002, 0.0009); break; // near the vertices
    case 3:                                                                     // grazing t's third corner
      p = at(t.a);
      q = P(2 * C.x - A.x + 0.0012, 2 * C.y - A.y - 0.0011, 3);
      break;
    case 4: p = at(t.b), q = P(B.x + 15.3, B.y - 7.1, 2); break; // to a free point
    case 5:
    case 6: { // into t, or through its far edge
      const double f = (i / 2) % 8 == 5 ? 0.4 : 1.3;
      p = at(t.a);
      q = P(A.x + f * ((B.x + C.x) / 2 - A.x), A.y + f * ((B.y + C.y) / 2 - A.y), 4);
      break;
    }
    default: { // to 0.0009 outside t's first edge
      const double l = std::hypot(B.x - A.x, B.y - A.y), f = std::min(0.05, 0.5 / l);
      p = at(t.a);
      q = P(A.x + f * (B.x - A.x) - 0.0009 * (B.y - A.y) / l, A.y + f * (B.y - A.y) + 0.0009 * (B.x - A.x) / l, 4);
      break;
    }
    }
  }
  // Three closed rings through 12 random vertices each.
  TConstraintEdgeManager rings()
  {
    TConstraintEdgeManager out;
    for (int r = 0; r < 3; ++r) {
      TPolyline ring;
      for (int k = 0; k < 12; ++k)
        ring.appendPoint(at(1 + pick(mesh.vertexCount())));
      ring.setClosed(true);
      out.addPolyline(ring);
    }
    return out;
  }
};

TEST(TMeshBuilder, ConstraintsFromVerticesAgreeWithTheTriangleGrid)
{
  // The triangulated mesh (its segments' triangles found by the walk over the
  // vertex stars) and its copy (which knows nothing of how its triangles were
  // made: the triangle grid and the full step) end the same, vertex for
  // vertex and triangle for triangle.
  for (double y0 : {0.0, 5401234.3}) {
    for (bool drape : {false, true}) {
      VertexSegments s(y0, y0 > 0, drape ? 5 : 6);
      TMeshBuilder& a = s.mesh;
      TMeshBuilder b;
      ASSERT_TRUE(b.append(&a, false));
      TSegmentContext ca, cb;
      for (int i = 0; i < 240; ++i) {
        OdGePoint3d p, q;
        s.next(i, p, q);
        const bool sa = a.insertConstraintSegment(ca, p, q, drape);
        const bool sb = b.insertConstraintSegment(cb, p, q, drape);
        ASSERT_EQ(sa, sb) << "segment " << i;
        ASSERT_EQ(fingerprint(a), fingerprint(b)) << "segment " << i << " (" << (i / 2) % 8 << ")";
      }
      const TConstraintEdgeManager rings = s.rings();
      ASSERT_TRUE(a.insertConstraintEdges(rings, drape));
      ASSERT_TRUE(b.insertConstraintEdges(rings, drape));
      EXPECT_EQ(fingerprint(a), fingerprint(b));
    }
  }
}

// The oracle's mesh as a builder, for the checks.
void builderOf(const toracle::Mesh& m, TMeshBuilder& b)
{
  b.reset();
  for (size_t i = 1; i < m.v.size(); ++i)
    b.appendVertexRecord(m.v[i]);
  for (size_t k = 1; k < m.t.size(); ++k)
    appendTriangleOf(b, m.t[k][0], m.t[k][1], m.t[k][2]);
}

std::set<std::array<int, 3>> oracleTriangles(const toracle::Mesh& m)
{
  std::set<std::array<int, 3>> s;
  for (size_t k = 1; k < m.t.size(); ++k) {
    auto t = m.t[k];
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    s.insert(t);
  }
  return s;
}

TEST(TMeshBuilder, ConstraintStepsKeepAValidTriangulation)
{
  // After every step the mesh still tiles the plan and holds the segment as
  // a chain of edges: short chords in the dense patch, chords in survey
  // coordinates, the rings through the vertices.
  struct Case
  {
    const char* name;
    double y0;
    bool drape;
    unsigned seed;
  };
  const Case cases[] = {
      {"dense patch", 0, false, 6},
      {"dense patch, draped", 0, true, 5},
      {"survey coordinates", 5401234.3, false, 6},
      {"survey coordinates, draped", 5401234.3, true, 5},
  };
  for (const Case& c : cases) {
    VertexSegments s(c.y0, c.y0 > 0, c.seed);
    TMeshBuilder& a = s.mesh;
    const double area = planArea(a);
    TSegmentContext ctx;
    std::string fault;
    for (int i = 0; i < 240 && fault.empty(); ++i) {
      OdGePoint3d p, q;
      s.next(i, p, q);
      a.insertConstraintSegment(ctx, p, q, c.drape);
      fault = constraintFault(a, p, q);
      if (!fault.empty())
        fault += ", segment " + std::to_string(i) + " (" + std::to_string((i / 2) % 8) + ")";
    }
    if (!fault.empty()) {
      ADD_FAILURE() << c.name << ": " << fault;
      continue;
    }
    // The steps undone left the vertex and triangle searches as the mesh is.
    for (int v = 1; v <= a.vertexCount(); v += 7) {
      const T_SINT32 found = a.findVertex(a.vertex(v).x, a.vertex(v).y);
      ASSERT_TRUE(found >= 1 && found <= v) << c.name << ", vertex " << v;
    }
    // (In survey coordinates the scan and zAt disagree before any constraint.)
    for (int k = 1; k <= 40 && c.y0 == 0; ++k)
      expectScanHeight(a, P(s.px + 0.1 * k, s.py + 0.097 * k));
    const TConstraintEdgeManager rings = s.rings();
    ASSERT_TRUE(a.insertConstraintEdges(rings, c.drape)) << c.name;
    EXPECT_EQ(validMesh(a), "") << c.name;
    EXPECT_EQ(convexBorder(a), "") << c.name;
    EXPECT_NEAR(planArea(a), area, 1e-9 * area) << c.name;
  }
}

TEST(TMeshBuilder, ConstraintsFromVerticesAgainstTheLoopOverEveryTriangle)
{
  // Segments whose ends are vertices, each from the same mesh as the step
  // run over every triangle: the kernel's mesh is always valid, and where the
  // loop's is valid too the two are the same.
  for (double y0 : {0.0, 5401234.3}) {
    for (bool drape : {false, true}) {
      VertexSegments s(y0, y0 > 0, drape ? 5 : 6);
      TMeshBuilder& a = s.mesh;
      TSegmentContext ctx;
      for (int i = 0; i < 120; ++i) {
        OdGePoint3d p, q;
        s.next(i, p, q);
        toracle::Mesh ref = toracle::copyOf(a);
        a.insertConstraintSegment(ctx, p, q, drape);
        toracle::segment(ref, p, q, drape);
        TMeshBuilder theirs;
        builderOf(ref, theirs);
        const std::string where = "y0 " + std::to_string(y0) + (drape ? " draped" : "") + ", segment " +
                                  std::to_string(i) + " (" + std::to_string((i / 2) % 8) + ")";
        ASSERT_EQ(constraintFault(a, p, q), "") << where;
        if (constraintFault(theirs, p, q).empty()) {
          EXPECT_EQ(describe(triangleSet(a), oracleTriangles(ref)), "") << where;
          EXPECT_EQ(a.vertexCount(), theirs.vertexCount()) << where;
        }
      }
    }
  }
}

// A site as a drawing in metres and in millimetres (every coordinate given
// 1000 times larger): a trimmed terrain and a road's outline whose long side
// runs, to rounding, along an edge its first segments made. Each step leaves
// a valid mesh holding its segment, and both drawings end in the same mesh.
TEST(TMeshBuilder, ASiteInMillimetresMeshesAsInMetres)
{
  struct Site
  {
    TMeshBuilder mesh;
    std::string fault;
  };
  auto build = [](double unit, Site& site) {
    TMeshBuilder& b = site.mesh;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 40; ++i)
      b.addVertex((2 + 116 * u(rng)) * unit, (2 + 76 * u(rng)) * unit, 0);
    TPolyline border;
    for (const OdGePoint3d& c : {P(0, 0), P(120, 0), P(120, 80), P(0, 80)}) {
      border.appendPoint(P(c.x * unit, c.y * unit));
      b.addVertex(c.x * unit, c.y * unit, 0);
    }
    border.setClosed(true);
    ASSERT_TRUE(b.triangulate(true, true));
    ASSERT_TRUE(b.insertClosedConstraint(border, false, false));
    // The outline: its far side beyond the border, its near side 41 points on
    // the line from its first corner to its last.
    const OdGePoint3d a = P(10.093720716850761, 72.251171325969537), e = P(50.093720716850761, 73.251171325969537);
    std::vector<OdGePoint3d> outline;
    for (int k = 0; k <= 40; ++k)
      outline.push_back(P((a.x + k / 40.0 * (e.x - a.x)) * unit, (a.y + k / 40.0 * (e.y - a.y)) * unit, 1));
    for (int k = 0; k <= 20; ++k)
      outline.push_back(P((49.906279283149239 - 2 * k) * unit, (80.748828674030463 - 0.05 * k) * unit, 1));
    TSegmentContext ctx;
    ctx.chained = true;
    for (size_t k = 0; k < outline.size() && site.fault.empty(); ++k) {
      const OdGePoint3d& p = outline[k == 0 ? outline.size() - 1 : k - 1];
      const OdGePoint3d& q = outline[k];
      b.insertConstraintSegment(ctx, p, q, false);
      site.fault = validMesh(b);
      if (site.fault.empty() && k <= 40 && !joinedAlong(b, p, q))
        site.fault = "the segment is not joined by edges";
      if (!site.fault.empty())
        site.fault += ", segment " + std::to_string(k);
    }
  };
  Site metres, millimetres;
  build(1.0, metres);
  build(1000.0, millimetres);
  EXPECT_EQ(metres.fault, "");
  EXPECT_EQ(millimetres.fault, "");
  EXPECT_EQ(millimetres.mesh.vertexCount(), metres.mesh.vertexCount());
  EXPECT_EQ(describe(triangleSet(millimetres.mesh), triangleSet(metres.mesh)), "");
}

TEST(TMeshBuilder, ConstraintWalkReachesTrianglesBeyondAVertexNearTheSegment)
{
  // Vertex C lies 0.0005 above the segment; its edge to X leaves it away from
  // the segment at 28 degrees, so the segment's line meets that edge's line
  // 0.00107 behind C, within the edge's box: the step adds a crossing there,
  // to triangles wholly above the segment. The walk must look at them too.
  const double a28 = 28.0 * M_PI / 180.0;
  std::vector<OdGePoint3d> pts = {P(-10, 0, 1), P(20, 0, 2), P(5, 0.0005, 3),
                                  P(5 + 3 * std::cos(a28), 0.0005 + 3 * std::sin(a28), 4), P(3, 1.2, 5), P(9, 0.8, 5)};
  for (int k = 0; k < 16; ++k)
    pts.push_back(P(5 + 30 * std::cos(k * M_PI / 8), 30 * std::sin(k * M_PI / 8), 0));
  for (double x : {-6.0, -2.0, 2.0, 4.0, 6.0, 8.0, 12.0, 16.0})
    pts.push_back(P(x, -1.5, 0));
  for (double x : {-6.0, -2.0, 12.0, 16.0})
    pts.push_back(P(x, 1.5, 0));
  for (bool drape : {false, true}) {
    TMeshBuilder a;
    for (const OdGePoint3d& p : pts)
      a.addVertex(p.x, p.y, p.z);
    ASSERT_TRUE(a.triangulate(false, false));
    TMeshBuilder b;
    ASSERT_TRUE(b.append(&a, false));
    const int before = a.vertexCount();
    TSegmentContext ca, cb;
    EXPECT_EQ(a.insertConstraintSegment(ca, P(-10, 0, 1), P(20, 0, 2), drape),
              b.insertConstraintSegment(cb, P(-10, 0, 1), P(20, 0, 2), drape));
    EXPECT_EQ(fingerprint(a), fingerprint(b));
    EXPECT_GT(b.vertexCount(), before);
  }
}

TEST(TMeshBuilder, ConstraintAlongAnEdgeAndThroughVertices)
{
  TMeshBuilder b;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j)
      b.addVertex(i * 10 + (j % 2) * 0.37, j * 10 + (i % 3) * 0.21, 0);
  ASSERT_TRUE(b.triangulate(true, false));
  const TMeshTriangle t = b.triangle(1);
  const TMeshVertex A = b.vertex(t.a), B = b.vertex(t.b);
  const int count = b.triangleCount();
  TSegmentContext ctx;
  EXPECT_FALSE(b.insertConstraintSegment(ctx, P(A.x, A.y, 5), P(B.x, B.y, 6), false)) << "an edge splits nothing";
  EXPECT_EQ(b.triangleCount(), count);
  EXPECT_EQ(b.vertex(t.a).z, 5);
  EXPECT_EQ(b.vertex(t.b).z, 6);
  // Wholly outside the mesh: no triangle changes.
  const double area = planArea(b);
  EXPECT_FALSE(b.insertConstraintSegment(ctx, P(200, 200, 0), P(260, 210, 0), false));
  EXPECT_EQ(b.triangleCount(), count);
  EXPECT_EQ(planArea(b), area);
  // Through existing vertices, crossing another constraint.
  const OdGePoint3d p = P(b.vertex(1).x, b.vertex(1).y, 0), q = P(b.vertex(25).x, b.vertex(25).y, 0);
  b.insertConstraintSegment(ctx, p, q, false);
  b.insertConstraintSegment(ctx, P(0.5, 39, 1), P(39, 0.5, 1), false);
  EXPECT_EQ(validMesh(b), "");
  EXPECT_EQ(segmentIsChain(b, p, q), "");
  EXPECT_EQ(segmentIsChain(b, P(0.5, 39, 1), P(39, 0.5, 1)), "");
}

TEST(TMeshBuilder, SegmentEndingOnAFanEdgeLeavesNoHangingVertex)
{
  TMeshBuilder b;
  meshOf(b, {P(0, 0, 0), P(0, 100, 10), P(100, 0, 20)}, {{1, 2, 3}});
  TSegmentContext ctx;
  EXPECT_TRUE(b.insertConstraintSegment(ctx, P(30, 30, 5), P(20, 20, 5), false));
  EXPECT_EQ(validMesh(b), "");
  EXPECT_EQ(segmentIsChain(b, P(30, 30), P(20, 20)), "");
  EXPECT_NEAR(planArea(b), 5000, 1e-9);
}

TEST(TMeshBuilder, CrossingsNearAVertexStayOnTheirEdges)
{
  // The segment passes 0.0012 from vertex 1 and crosses its two steep edges
  // less than 0.001 apart: each crossing keeps its own vertex on its edge.
  TMeshBuilder b;
  meshOf(b, {P(0, 0), P(1, 5), P(-1, 5), P(-5, 0), P(5, 0), P(0, -5)},
         {{1, 3, 2}, {1, 4, 3}, {1, 2, 5}, {1, 5, 6}, {1, 6, 4}});
  const double area = planArea(b);
  TSegmentContext ctx;
  EXPECT_TRUE(b.insertConstraintSegment(ctx, P(-3, 0.0012, 1), P(3, 0.0012, 1), false));
  EXPECT_EQ(validMesh(b), "");
  EXPECT_EQ(segmentIsChain(b, P(-3, 0.0012), P(3, 0.0012)), "");
  EXPECT_NEAR(planArea(b), area, 1e-9);
}

TEST(TMeshBuilder, AnEndAtAVertexNearAnotherTrianglesEdgeLeavesThatTriangle)
{
  // Vertex 3 lies 0.0009 above the edge 1-2 of triangle 1 (a sliver, 2, holds
  // it): a segment from it must not split triangle 1 as if it lay on that edge.
  TMeshBuilder b;
  meshOf(b, {P(0, 0), P(10, 0), P(5, 0.0009), P(5, -5), P(5, 5)}, {{1, 2, 4}, {1, 3, 2}, {1, 5, 3}, {3, 5, 2}});
  TSegmentContext ctx;
  b.insertConstraintSegment(ctx, P(5, 0.0009, 1), P(5, 5, 2), false);
  EXPECT_EQ(validMesh(b), "");
  EXPECT_EQ(b.triangleCount(), 4);
  EXPECT_EQ(b.vertex(3).z, 1);
}

TEST(TMeshBuilder, ClosedConstraintsTrimCutAndExtract)
{
  auto make = [](TMeshBuilder& b) {
    randomPoints(b, 1500, 31);
    ASSERT_TRUE(b.triangulate(true, true));
  };
  TPolyline outline;
  for (const OdGePoint3d& p : {P(100, 100), P(900, 120), P(880, 870), P(130, 900)})
    outline.appendPoint(p);
  outline.setClosed(true);
  TPolyline hole;
  for (const OdGePoint3d& p : {P(400, 400), P(600, 400), P(600, 600), P(400, 600)})
    hole.appendPoint(p);
  hole.setClosed(true);

  TMeshBuilder b;
  make(b);
  TPolyline open;
  open.copyFrom(outline);
  open.setClosed(false);
  const int before = b.triangleCount();
  EXPECT_FALSE(b.insertClosedConstraint(open, false, false));
  EXPECT_EQ(b.triangleCount(), before);

  ASSERT_TRUE(b.insertClosedConstraint(outline, true, false));
  EXPECT_EQ(validMesh(b), "");
  EXPECT_NEAR(planArea(b), outline.area(), 1e-6);
  ASSERT_TRUE(b.insertClosedConstraint(hole, true, true));
  EXPECT_NEAR(planArea(b), outline.area() - hole.area(), 1e-6);
  EXPECT_EQ(validMesh(b), "");

  TMeshBuilder c;
  make(c);
  const int enclosing = c.vertexCount();
  c.insertClosedConstraint(outline, true, false);
  TMeshBuilder part;
  ASSERT_TRUE(c.extractInside(hole, part, 0)) << "the hole was not burned: the inner points decide";
  double flagged = 0;
  for (int k = 1; k <= c.triangleCount(); ++k)
    flagged += c.triangleFlag(k) == 0;
  EXPECT_EQ(flagged, part.triangleCount());
  EXPECT_GT(part.triangleCount(), 0);
  EXPECT_GT(part.edgeCount(), 0);
  EXPECT_EQ(validMesh(part), "");
  TMeshBuilder none;
  EXPECT_FALSE(c.extractInside(open, none, 0));

  // compact drops the enclosing vertices that the trim left unused
  std::set<int> used;
  for (int k = 1; k <= c.triangleCount(); ++k)
    for (int w : {c.triangle(k).a, c.triangle(k).b, c.triangle(k).c})
      used.insert(w);
  for (int e = 1; e <= c.edgeCount(); ++e) {
    used.insert(c.edge(e).a);
    used.insert(c.edge(e).b);
  }
  for (int e = enclosing - 2; e <= enclosing; ++e)
    EXPECT_FALSE(used.count(e)) << "the enclosing vertices are unused after the trim";
  const double area = planArea(c);
  c.compact();
  EXPECT_EQ(c.vertexCount(), static_cast<int>(used.size()));
  EXPECT_NEAR(planArea(c), area, 1e-9 * area);
  EXPECT_EQ(validMesh(c), "");
}

TEST(TMeshBuilder, DegenerateTrianglesEdgesNormalsCompaction)
{
  TMeshBuilder b;
  b.addVertex(0, 0, 0);      // 1
  b.addVertex(0, 1, 0);      // 2
  b.addVertex(1, 0, 0);      // 3
  b.addVertex(1, 1, 0);      // 4
  b.addVertex(1.00001, 1, 0); // 5: next to 4
  b.addVertex(7, 7, 7);      // 6: unused
  auto tri = [&](int a, int c, int d) { appendTriangleOf(b, a, c, d); };
  tri(1, 2, 3);
  tri(3, 2, 1); // the same vertices
  tri(4, 5, 2); // degenerate
  tri(2, 4, 3);
  tri(2, 3, 1); // the same vertices again
  EXPECT_EQ(b.removeDegenerateTriangles(), 3);
  ASSERT_EQ(b.triangleCount(), 2);
  EXPECT_EQ(b.triangle(1).a, 1);
  b.buildEdges();
  EXPECT_EQ(b.edgeCount(), 5);
  int shared = 0;
  for (int e = 1; e <= b.edgeCount(); ++e)
    shared += b.edge(e).useCount == 2;
  EXPECT_EQ(shared, 1);
  b.computeNormals();
  EXPECT_NEAR(b.vertex(1).nz, 1, 1e-12) << "clockwise triangles face +z";
  EXPECT_EQ(b.vertex(6).nz, 0);
  b.compact();
  EXPECT_EQ(b.vertexCount(), 4);
  for (int k = 1; k <= b.triangleCount(); ++k)
    for (int v : {b.triangle(k).a, b.triangle(k).b, b.triangle(k).c})
      EXPECT_LE(v, 4);
  EXPECT_NEAR(b.surfaceArea(), 1, 1e-12);

  TMeshBuilder one;
  meshOf(one, {P(0, 0, 0), P(0, 1, 0), P(1, 0, 0)}, {{1, 2, 3}});
  EXPECT_EQ(one.removeDegenerateTriangles(), 0);
  one.buildEdges();
  EXPECT_EQ(one.edgeCount(), 3);
  EXPECT_EQ(one.edge(1).useCount, 1);
}

TEST(TMeshBuilder, Grids)
{
  TBox2d box;
  box.minX = 0;
  box.minY = 0;
  box.maxX = 10;
  box.maxY = 5;
  TMeshBuilder b;
  ASSERT_TRUE(b.buildGrid(box, 1, 1, 2.5, 1000));
  EXPECT_EQ(b.vertexCount(), 50);
  EXPECT_EQ(b.triangleCount(), 2 * 9 * 4);
  EXPECT_EQ(b.vertex(50).x, 9);
  ASSERT_TRUE(b.buildGrid(box, 1, 1, 0, 0));
  EXPECT_EQ(b.vertexCount(), 9) << "no points allowed: a 3 x 3 grid";
  ASSERT_TRUE(b.buildGrid(box, 1, 1, 0, 18));
  EXPECT_EQ(b.vertexCount(), 18);
  ASSERT_TRUE(b.buildGrid(box, 6, 6, 0, 1000));
  EXPECT_EQ(b.vertexCount(), 0) << "shorter than two steps";
  for (double step : {0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(b.buildGrid(box, step, 1, 0, 1000));
    EXPECT_EQ(b.vertexCount(), 0);
  }
  EXPECT_FALSE(b.buildGrid(box, 1e-4, 1e-4, 0, std::numeric_limits<int>::max()));
  EXPECT_EQ(b.vertexCount(), 0);
  EXPECT_FALSE(b.lastError().empty());
}

} // namespace

// Cuts and appended meshes keep the triangle index: each cut removes the
// triangles a pass over all of them removes, in the same order, and the mesh
// then answers heights and takes a constraint as a copy whose index is made
// afresh does.
TEST(TMeshBuilder, CutsAndAppendsKeepTheIndexAsAFreshOneWouldBe)
{
  TMeshBuilder b;
  randomPoints(b, 1500, 41);
  ASSERT_TRUE(b.triangulate(true, true));
  double z = 0;
  ASSERT_TRUE(b.zAt(P(500, 500), z)) << "the index is made before the cuts";
  // The triangles a pass from the last down leaves, each removed one taking the last into its number.
  auto passOverAll = [](const TMeshBuilder& m, const TPolyline& ring) {
    std::vector<std::array<int, 3>> t;
    for (int k = 1; k <= m.triangleCount(); ++k)
      t.push_back({m.triangle(k).a, m.triangle(k).b, m.triangle(k).c});
    const TRingIndex inside(ring);
    for (int k = static_cast<int>(t.size()); k >= 1; --k) {
      const TMeshVertex &a = m.vertex(t[k - 1][0]), &c = m.vertex(t[k - 1][1]), &d = m.vertex(t[k - 1][2]);
      if (inside.contains(((a.x + c.x) / 2 + d.x) / 2, ((a.y + c.y) / 2 + d.y) / 2)) {
        t[k - 1] = t.back();
        t.pop_back();
      }
    }
    return t;
  };
  auto triangles = [](const TMeshBuilder& m) {
    std::vector<std::array<int, 3>> t;
    for (int k = 1; k <= m.triangleCount(); ++k)
      t.push_back({m.triangle(k).a, m.triangle(k).b, m.triangle(k).c});
    return t;
  };
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0.15, 0.85);
  for (int cell = 0; cell < 12; ++cell) {
    SCOPED_TRACE(cell);
    const double x0 = (cell % 4) * 250.0, y0 = (cell / 4) * 333.0;
    TPolyline ring;
    for (const auto& corner : {std::array<double, 2>{0, 0}, {1, 0}, {1, 1}, {0, 1}})
      ring.appendPoint(P(x0 + 250 * (corner[0] ? u(rng) + 0.15 : u(rng) - 0.15) * 0.8,
                         y0 + 333 * (corner[1] ? u(rng) + 0.15 : u(rng) - 0.15) * 0.8));
    ring.setClosed(true);
    ASSERT_TRUE(b.insertConstraintPolyline(ring, false));
    const std::vector<std::array<int, 3>> expected = passOverAll(b, ring);
    ASSERT_TRUE(b.insertClosedConstraint(ring, false, true));
    EXPECT_EQ(triangles(b), expected);
    if (cell % 3 != 0)
      continue;
    // A fan over the ring fills the hole again.
    TMeshBuilder fan;
    const int centre = fan.addVertex(x0 + 100, y0 + 133, 7);
    for (TVertex* v = ring.firstVertex(); v; v = ring.nextVertex(v))
      fan.addVertex(v->x(), v->y(), 7);
    for (int i = 0; i < 4; ++i) {
      TMeshTriangle t;
      t.a = centre;
      t.b = 2 + i;
      t.c = 2 + (i + 1) % 4;
      double p[2], q[2], r[2];
      if (tpred::orient2d(xy(fan, t.a, p), xy(fan, t.b, q), xy(fan, t.c, r)) > 0)
        std::swap(t.b, t.c);
      ASSERT_TRUE(fan.appendTriangle(t));
    }
    ASSERT_TRUE(b.append(&fan, true));
  }
  TMeshBuilder fresh;
  ASSERT_TRUE(fresh.append(&b, true));
  for (double x = 3; x < 1000; x += 37)
    for (double y = 5; y < 1000; y += 41) {
      double zb = 0, zf = 0;
      ASSERT_EQ(b.zAt(P(x, y), zb), fresh.zAt(P(x, y), zf)) << x << "," << y;
      ASSERT_EQ(zb, zf) << x << "," << y;
    }
  for (TMeshBuilder* m : {&b, &fresh}) {
    TPolyline across;
    for (const OdGePoint3d& p : {P(20, 30, 1), P(480, 520, 2), P(970, 960, 3)})
      across.appendPoint(p);
    ASSERT_TRUE(m->insertConstraintPolyline(across, true));
  }
  EXPECT_EQ(triangles(b), triangles(fresh));
  ASSERT_EQ(b.vertexCount(), fresh.vertexCount());
  for (int i = 1; i <= b.vertexCount(); ++i)
    ASSERT_TRUE(b.vertex(i).x == fresh.vertex(i).x && b.vertex(i).y == fresh.vertex(i).y &&
                b.vertex(i).z == fresh.vertex(i).z) << i;
}
