/*
 * Shapes are fed to a capturing simplifier and the geometry that comes out is checked: chord
 * errors against the exact curve, triangle counts and areas against sums done by hand, centroids
 * against the holes. Primitives go in through the proc calls or a replayed recording and come back
 * through triangleOut and polylineOut into vectors. A draw context that forbids filling turns a
 * polygon into its outline. Other tests call the triangulation functions directly with index
 * loops, comparing the small-loop path with the general one and running the sweep over combs, a
 * star, a spiral, many holes and broken input.
 */
#include "GiTestUtils.h"
#include "OdGiGeometrySimplifier.h"
#include "OdGiRecorder.h"
#include "OdGiTessellation.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
const double kPi = 3.14159265358979323846;

// Keeps every triangle (as points) and every polyline.
class kvnCaptureSimplifier : public OdGiGeometrySimplifier
{
public:
  struct Triangle
  {
    OdGePoint3d p[3];
    OdGeVector3d normal;
  };
  std::vector<Triangle> triangles;
  std::vector<std::vector<OdGePoint3d>> polylines;

  void triangleOut(const OdInt32* indices, const OdGeVector3d* pNormal) override
  {
    Triangle t;
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_GE(indices[i], 0);
      EXPECT_LT(indices[i], vertexDataCount());
      // The indices refer to the simplifier's current vertex list, so the points are looked up and
      // copied here; the triangle can then be examined after the shell or mesh call has returned.
      t.p[i] = vertexDataList()[indices[i]];
    }
    t.normal = pNormal ? *pNormal : OdGeVector3d();
    triangles.push_back(t);
  }
  // This override hides the base's other polylineOut overloads, so the using-declaration below
  // brings them back into scope.
  void polylineOut(OdInt32 n, const OdGePoint3d* pts) override { polylines.emplace_back(pts, pts + n); }
  using OdGiGeometrySimplifier::polylineOut;

  // Sum of the triangles' areas, each signed by its turn about its normal.
  double signedArea() const
  {
    // Half the cross product of two edges, dotted with the unit normal: (0,0), (1,0), (1,1) gives
    // +0.5 with a +z normal and -0.5 with a -z normal. Triangles that turn the wrong way therefore
    // lower the sum instead of hiding in it.
    double area = 0.0;
    for (const Triangle& t : triangles)
      area += 0.5 * (t.p[1] - t.p[0]).crossProduct(t.p[2] - t.p[0]).dotProduct(t.normal.normal());
    return area;
  }
  bool allCounterClockwise() const
  {
    // A triangle of no area gives a product of 0 and fails as well. With no triangles the answer
    // is true, so callers also check a count or an area.
    for (const Triangle& t : triangles)
      if ((t.p[1] - t.p[0]).crossProduct(t.p[2] - t.p[0]).dotProduct(t.normal) <= 0)
        return false;
    return true;
  }
};

// A draw context whose traits have the given fill type.
class kvnFillContext : public OdGiConveyorContext
{
public:
  explicit kvnFillContext(OdGiFillType fill) { m_traits.setFillType(fill); }
  OdGiContext* giContext() const override { return nullptr; }
  OdGiSubEntityTraits& subEntityTraits() const override { return m_traits; }
  // Mutable because subEntityTraits is const yet hands out a reference through which the traits
  // can be changed.
  mutable OdStaticRxObject<OdGiTraitsDataTraits> m_traits;
};

double distanceToSegment(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b)
{
  const OdGeVector3d ab = b - a;
  // The foot of the perpendicular is clamped to the segment, so a point past an end is measured to
  // that end. A segment of no length takes t = 0, which avoids dividing by zero and measures to a.
  double t = ab.lengthSqrd() > 0 ? (p - a).dotProduct(ab) / ab.lengthSqrd() : 0.0;
  t = std::max(0.0, std::min(1.0, t));
  return p.distanceTo(a + ab * t);
}

// The largest distance from the curve to the polyline, sampled densely in each
// segment's parameter span (the points are at equal parameter steps).
template <class Curve>
double maxChordError(const std::vector<OdGePoint3d>& pts, double t0, double sweep, Curve curve)
{
  // At least two points are needed: with one, n is 0 and nothing is sampled, and with none the
  // unsigned subtraction wraps. The caller asserts the size first.
  const size_t n = pts.size() - 1;
  double worst = 0.0;
  for (size_t i = 0; i < n; ++i)
    for (int k = 1; k < 32; ++k)
    {
      // Sample k of segment i. With 4 segments over a full turn, i = 1 and k = 16 give t = 2 pi *
      // 1.5 / 4 = 3 pi / 4, the middle of the second segment. The loop leaves out k = 0 and k =
      // 32, the segment's own ends.
      const double t = t0 + sweep * (i + k / 32.0) / n;
      worst = std::max(worst, distanceToSegment(curve(t), pts[i], pts[i + 1]));
    }
  return worst;
}
}

TEST(GiSimplifierTest, ArcsAndEllipsesStayWithinTheDeviation)
{
  struct Case
  {
    double major, minor, sweep, deviation;
  };
  // With filling forbidden a closed arc comes out as a polyline, which is what the chord check
  // needs.
  kvnFillContext outlines(kOdGiFillNever);
  // The first case is just too curved for one chord: over pi/3 on a unit circle a single chord
  // strays by 1 - cos(pi/6) = 0.134, more than 0.1, while two chords stray by 1 - cos(pi/12) =
  // 0.034.
  const Case cases[] = {{1.0, 1.0, kPi / 3, 0.1},   {1.0, 1.0, 2 * kPi, 1e-3}, {100.0, 100.0, 2 * kPi, 0.01},
                        {100.0, 100.0, 0.1, 1e-4},  {10.0, 2.0, 2 * kPi, 0.01}, {10.0, 0.5, kPi, 1e-3}};
  for (const Case& c : cases)
  {
    kvnCaptureSimplifier s;
    s.setDrawContext(&outlines);
    s.setDeviation(c.deviation);
    const OdGePoint3d center(3, 4, 5);
    // For the ellipses t is the curve parameter, not the polar angle: with axes 10 and 2, t = pi/4
    // lies at (7.07, 1.41) from the center. Equal parameter steps are what maxChordError assumes.
    std::function<OdGePoint3d(double)> curve = [&](double t) {
      return center + OdGeVector3d::kXAxis * (c.major * std::cos(t)) + OdGeVector3d::kYAxis * (c.minor * std::sin(t));
    };
    if (c.major == c.minor)
      s.circularArcProc(center, c.major, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, c.sweep, kOdGiArcSimple);
    else
    {
      OdGeEllipArc3d arc(center, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, c.major, c.minor);
      arc.setAngles(0.0, c.sweep);
      s.ellipArcProc(arc);
    }
    // These two checks are fatal because the code below takes polylines[0] and divides by the
    // number of segments.
    ASSERT_EQ(s.polylines.size(), 1u);
    const std::vector<OdGePoint3d>& pts = s.polylines[0];
    ASSERT_GE(pts.size(), 2u);
    // A chord over the step h strays from a circle of radius r by about r * h * h / 8. For r = 1
    // and a deviation of 1e-3 a full turn needs 71 segments; the upper limit below lets up to 802
    // points through, so it catches only gross waste. The factor 1 + 1e-9 leaves room for
    // rounding.
    EXPECT_LE(maxChordError(pts, 0.0, c.sweep, curve), c.deviation * (1 + 1e-9))
        << c.major << " " << c.minor << " " << c.deviation;
    // Not absurdly fine either: halving the segments would break the deviation.
    EXPECT_LT(pts.size(), 4u * std::sqrt(c.major / c.deviation) * c.sweep + 8);
    // The end must be hit, not just approached within the deviation, or consecutive curves would
    // not join.
    EXPECT_NEAR(pts.back().distanceTo(curve(c.sweep)), 0.0, 1e-9);
  }
}

TEST(GiSimplifierTest, FacesTriangulateIntoTheirArea)
{
  // Outline then holes; both orientations of holes are accepted.
  struct Case
  {
    const char* name;
    std::vector<OdGePoint3d> vertices;
    // A count followed by that many vertex indices; a negative count opens a hole in the face
    // before it. So 4, 0, 1, 2, 3, -4, 4, 5, 6, 7 is one square with one square hole.
    std::vector<OdInt32> faceList;
    double area;
    // An outline with h holes and n corners in total gives n + 2h - 2 triangles: 6 - 2 = 4 for the
    // L, 8 + 2 - 2 = 8 with one hole, 12 + 4 - 2 = 14 with two.
    size_t triangles;
  };
  // Vertices 4 to 7 go round the hole clockwise seen from +z; a face list that names them
  // backwards gives the other orientation. The area left is 16 - 4 = 12.
  const std::vector<OdGePoint3d> squareWithHole = {
      {0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}};
  const std::vector<OdGePoint3d> twoHoles = {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}, {2, 1, 0}, {3, 1, 0},
                                             {3, 2, 0}, {2, 2, 0},  {6, 2, 0},  {7, 2, 0}, {7, 3, 0}, {6, 3, 0}};
  // The areas are sums of rectangles: the L is 2 + 1, the comb a 5 x 1 back plus three teeth of 1
  // x 2, the face with two holes 40 - 1 - 1.
  const Case cases[] = {
      {"concave L", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, {6, 0, 1, 2, 3, 4, 5}, 3.0, 4},
      {"comb", {{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {4, 3, 0}, {4, 1, 0}, {3, 1, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}},
       {12, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 5.0 + 6.0, 10},
      {"square with clockwise hole", squareWithHole, {4, 0, 1, 2, 3, -4, 4, 5, 6, 7}, 12.0, 8},
      {"square with counter-clockwise hole", squareWithHole, {4, 0, 1, 2, 3, -4, 7, 6, 5, 4}, 12.0, 8},
      {"clockwise outline", squareWithHole, {4, 3, 2, 1, 0, -4, 4, 5, 6, 7}, 12.0, 8},
      {"two holes", twoHoles, {4, 0, 1, 2, 3, -4, 4, 5, 6, 7, -4, 8, 9, 10, 11}, 38.0, 14},
  };
  for (const Case& c : cases)
  {
    kvnCaptureSimplifier s;
    // Faces without edges: the first flag asks for triangles, the second for edge polylines.
    s.setShellOutput(true, false);
    s.shellProc(OdInt32(c.vertices.size()), c.vertices.data(), OdInt32(c.faceList.size()), c.faceList.data());
    EXPECT_EQ(s.triangles.size(), c.triangles) << c.name;
    EXPECT_NEAR(std::fabs(s.signedArea()), c.area, 1e-9) << c.name;
    EXPECT_TRUE(s.allCounterClockwise()) << c.name;
    // No triangle lies in a hole: the centroids are inside the face.
    if (c.vertices.size() == 8)
      for (const auto& t : s.triangles)
      {
        // The cases with eight vertices all use squareWithHole, so the hole's bounds of 1 and 3
        // can be written out here.
        const OdGePoint3d g((t.p[0].x + t.p[1].x + t.p[2].x) / 3, (t.p[0].y + t.p[1].y + t.p[2].y) / 3, 0);
        EXPECT_FALSE(g.x > 1 && g.x < 3 && g.y > 1 && g.y < 3) << c.name;
      }
  }
}

TEST(GiSimplifierTest, ConcavePolygonInSpaceFillsAndOutlinesWhenNotFilled)
{
  // The L-shape on a tilted plane.
  const OdGeMatrix3d tilt = OdGeMatrix3d::rotation(0.7, OdGeVector3d(1, 1, 0).normal());
  std::vector<OdGePoint3d> pts = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  for (OdGePoint3d& p : pts)
    p.transformBy(tilt);
  // No draw context is set here, and the polygon is filled.
  kvnCaptureSimplifier s;
  s.polygonProc(OdInt32(pts.size()), pts.data());
  EXPECT_EQ(s.triangles.size(), 4u);
  EXPECT_NEAR(s.signedArea(), 3.0, 1e-9);
  EXPECT_TRUE(s.triangles[0].normal.isParallelTo(tilt * OdGeVector3d::kZAxis));

  kvnFillContext context(kOdGiFillNever);
  kvnCaptureSimplifier outline;
  outline.setDrawContext(&context);
  ASSERT_EQ(outline.traits(), &context.m_traits);
  outline.polygonProc(OdInt32(pts.size()), pts.data());
  EXPECT_TRUE(outline.triangles.empty());
  ASSERT_EQ(outline.polylines.size(), 1u);
  // Six corners and the first one again, which closes the outline.
  EXPECT_EQ(outline.polylines[0].size(), 7u);
}

TEST(GiSimplifierTest, MeshQuadsGiveTwoTrianglesEachAndHiddenFacesNone)
{
  const int rows = 3, cols = 4;
  std::vector<OdGePoint3d> grid;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      grid.emplace_back(c * 2.0, r * 1.0, 0.0);
  std::vector<OdUInt8> visibility((rows - 1) * (cols - 1), kOdGiVisible);
  for (bool hideOne : {false, true})
  {
    // There are three quads to a row, so index 4 is the middle quad of the second row.
    visibility[4] = hideOne ? kOdGiInvisible : kOdGiVisible;
    OdGiFaceData faceData;
    faceData.setVisibility(visibility.data());
    kvnCaptureSimplifier s;
    s.meshProc(rows, cols, grid.data(), nullptr, &faceData);
    const size_t quads = (rows - 1) * (cols - 1) - (hideOne ? 1 : 0);
    // A 3 x 4 grid of points has 2 x 3 = 6 quads of area 2. All visible, they give 12 triangles
    // and an area of 12; with one hidden, 10 and 10.
    EXPECT_EQ(s.triangles.size(), 2 * quads);
    EXPECT_NEAR(std::fabs(s.signedArea()), quads * 2.0, 1e-9);
    // 3 rows of 3 edges and 2 x 4 edges between the rows make 17. The count is the same in both
    // rounds: hiding a face takes away its triangles but not its edges.
    EXPECT_EQ(s.polylines.size(), size_t(rows * (cols - 1) + (rows - 1) * cols));  // every edge
  }
}

// The face index during shellFaceOut and meshFaceOut counts hidden faces, so
// per-face arrays stay in step past a hidden face.
TEST(GiSimplifierTest, TheCurrentFaceIndexCountsHiddenFaces)
{
  class FaceIndices : public OdGiGeometrySimplifier
  {
  public:
    std::vector<OdInt32> seen;
    // Keeps the face index in force at the moment a triangle is sent out, so a quad leaves its
    // index twice.
    void triangleOut(const OdInt32*, const OdGeVector3d*) override { seen.push_back(currentFaceIndex()); }
  };
  const OdGePoint3d points[6] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0),
                                 OdGePoint3d(0, 1, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 1, 0)};
  // Three faces: a triangle, a hidden triangle, a quad (two triangles).
  const OdInt32 faces[] = {3, 0, 1, 2, 3, 0, 2, 3, 4, 1, 4, 5, 2};
  const OdUInt8 hidden[3] = {kOdGiVisible, kOdGiInvisible, kOdGiVisible};
  OdGiFaceData faceData;
  faceData.setVisibility(hidden);
  FaceIndices shell;
  shell.setShellOutput(true, false);
  shell.shellProc(6, points, OdInt32(sizeof(faces) / sizeof(faces[0])), faces, nullptr, &faceData);
  // Face 1 is hidden and sends nothing, yet the quad after it is still face 2 and not 1. A
  // per-face array read by this index thus yields the quad's own entry.
  EXPECT_EQ(shell.seen, (std::vector<OdInt32>{0, 2, 2}));

  // A 2 x 3 mesh: quads 0 and 1, the first hidden.
  const OdGePoint3d grid[6] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0),
                               OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 1, 0)};
  const OdUInt8 firstHidden[2] = {kOdGiInvisible, kOdGiVisible};
  faceData.setVisibility(firstHidden);
  FaceIndices mesh;
  mesh.setShellOutput(true, false);
  mesh.meshProc(2, 3, grid, nullptr, &faceData);
  // The hidden quad 0 is counted here too, so both triangles carry index 1.
  EXPECT_EQ(mesh.seen, (std::vector<OdInt32>{1, 1}));
}

TEST(GiSimplifierTest, ShellEdgesFollowTheirVisibilityAndBadIndicesAreRefused)
{
  const OdGePoint3d quad[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)};
  const OdInt32 faces[5] = {4, 0, 1, 2, 3};
  const OdUInt8 visibility[4] = {kOdGiVisible, kOdGiInvisible, kOdGiVisible, kOdGiInvisible};
  OdGiEdgeData edgeData;
  edgeData.setVisibility(visibility);
  kvnCaptureSimplifier s;
  // Edges without faces, so that the polylines counted below can come from nothing but the edges.
  s.setShellOutput(false, true);
  s.shellProc(4, quad, 5, faces, &edgeData);
  EXPECT_TRUE(s.triangles.empty());
  // Edges are numbered in the order of the face list: edge 0 runs from vertex 0 to 1, edge 3 from
  // 3 back to 0. Edges 0 and 2 are visible.
  EXPECT_EQ(s.polylines.size(), 2u);
  // Four vertices allow the indices 0 to 3, so 4 is the first one out of range.
  const OdInt32 broken[5] = {4, 0, 1, 2, 4};
  EXPECT_THROW(s.shellProc(4, quad, 5, broken), OdError_InvalidIndex);
  // The count promises four indices but three follow; reading on would run past the end of the
  // list.
  const OdInt32 shortList[4] = {4, 0, 1, 2};
  EXPECT_THROW(s.shellProc(4, quad, 4, shortList), OdError_InvalidIndex);
}

TEST_F(GiTest, ARecordingReplaysThroughTheSimplifier)
{
  kvnGiTestDrawablePtr pDrawable = makeTestDrawable();
  pDrawable->world = [](OdGiWorldDraw* pWd) {
    const OdGePoint3d quad[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 2, 0), OdGePoint3d(0, 2, 0)};
    const OdInt32 faces[5] = {4, 0, 1, 2, 3};
    pWd->geometry().pushModelTransform(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5)));
    pWd->geometry().shell(4, quad, 5, faces);
    pWd->geometry().circle(OdGePoint3d(0, 0, 0), 1.0, OdGeVector3d::kZAxis);
    return true;
  };
  const OdGiRecordedGeometry rec = odgiRecordDrawable(pDrawable, nullptr);
  kvnCaptureSimplifier s;
  // With edge output off, the shell adds no polylines and the one expected below must be the
  // circle.
  s.setShellOutput(true, false);
  s.setDeviation(0.01);
  s.process(rec);
  EXPECT_EQ(s.triangles.size(), 2u);
  EXPECT_NEAR(s.signedArea(), 4.0, 1e-9);
  // The quad was drawn at z = 0; the height comes from the transform pushed while recording, so
  // the replay gets points already in world coordinates.
  EXPECT_DOUBLE_EQ(s.triangles[0].p[0].z, 5.0);
  ASSERT_EQ(s.polylines.size(), 1u);  // the circle, not filled
  for (const OdGePoint3d& p : s.polylines[0])
    EXPECT_NEAR(p.distanceTo(OdGePoint3d(0, 0, 5)), 1.0, 1e-9);
}

// An outline without holes is triangulated on the stack up to 16 corners; it
// must give the triangles the general triangulation gives.
TEST(GiSimplifierTest, ASmallOutlineTriangulatesAsTheGeneralTriangulation)
{
  // Points on a ring whose odd corners lie at radius 1 + wobble: 16 corners with -0.6 alternate
  // between 1 and 0.4. The height runs through 0, 0.1 and 0.2, so the outline is not flat.
  auto ring = [](int n, double wobble, bool clockwise) {
    std::vector<OdGePoint3d> p;
    for (int i = 0; i < n; ++i)
    {
      const double a = (clockwise ? -2 : 2) * kPi * i / n;
      const double r = 1.0 + (i % 2 ? wobble : 0.0);
      p.emplace_back(r * std::cos(a), r * std::sin(a), 0.1 * (i % 3));
    }
    return p;
  };
  const struct
  {
    const char* name;
    std::vector<OdGePoint3d> points;
    std::vector<OdInt32> loop;
  } cases[] = {
    {"convex quad", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3}},
    {"concave L", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, {0, 1, 2, 3, 4, 5}},
    {"clockwise", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 1, 2, 3}},
    {"collinear and repeated", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}, {0, 1, 2, 3, 4, 5, 6}},
    {"indices out of order", {{2, 2, 0}, {0, 0, 0}, {0, 2, 0}, {2, 0, 0}}, {1, 3, 0, 2}},
    {"two corners", {{0, 0, 0}, {1, 0, 0}}, {0, 1}},
    {"star of 16, not flat", ring(16, -0.6, false), {}},
    {"star of 16, clockwise", ring(16, 0.8, true), {}},
    {"17 corners: the general path", ring(17, -0.5, false), {}},
  };
  for (const auto& c : cases)
  {
    std::vector<OdInt32> loop = c.loop;
    // An empty loop stands for the points taken in their own order.
    if (loop.empty())
      for (OdInt32 i = 0; i < OdInt32(c.points.size()); ++i)
        loop.push_back(i);
    OdGeVector3d normal = odgiLoopNormal(c.points.data(), loop.data(), int(loop.size()));
    // Two corners span no plane and may leave a normal of no length, which cannot be normalized;
    // +z takes its place.
    if (normal.isZeroLength())
      normal = OdGeVector3d::kZAxis;
    normal.normalize();
    std::vector<OdInt32> expected;
    odgiTriangulateFace(c.points.data(), {loop}, normal, expected);
    // Room for 16 triangles; a simple outline of 16 corners needs 14, that is 42 indices.
    OdInt32 triangles[3 * 16];
    // Starts at a value no result has, so that the 0 expected when the loop is too large must have
    // been written by the call.
    int count = -1;
    const bool small = odgiTriangulateLoop(c.points.data(), loop.data(), int(loop.size()), normal, triangles, count);
    EXPECT_EQ(small, loop.size() <= 16) << c.name;
    // The indices are compared one by one, so the order of the triangles and the corner each
    // starts from have to agree as well, not just the covered area.
    if (small)
      EXPECT_EQ(std::vector<OdInt32>(triangles, triangles + count), expected) << c.name;
    else
      EXPECT_EQ(count, 0) << c.name;
  }
}

namespace {
// The triangles of the sweep over a face: their area (each counted
// counter-clockwise about +z), and whether every one turns that way.
struct SweptFace
{
  double area = 0.0;
  bool counterClockwise = true;
  std::vector<OdGePoint3d> centroids;
};

SweptFace sweep(const std::vector<OdGePoint3d>& points, const std::vector<std::vector<OdInt32>>& loops)
{
  std::vector<OdInt32> triangles;
  odgiTriangulateFaceBySweep(points.data(), loops, OdGeVector3d::kZAxis, triangles);
  SweptFace face;
  EXPECT_EQ(triangles.size() % 3, 0u);
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
  {
    const OdGePoint3d& a = points[size_t(triangles[t])];
    const OdGePoint3d& b = points[size_t(triangles[t + 1])];
    const OdGePoint3d& c = points[size_t(triangles[t + 2])];
    // The z component of the cross product makes this the area about +z, the normal given to the
    // sweep: positive for a counter-clockwise triangle, 0 for corners in line, negative otherwise.
    const double area = 0.5 * (b - a).crossProduct(c - a).z;
    face.area += area;
    face.counterClockwise = face.counterClockwise && area > 0.0;
    face.centroids.emplace_back((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, 0.0);
  }
  return face;
}

// A square of side `cells` * 2 with a hole of side 1 in the middle of each
// 2 x 2 cell, clockwise or not by turns.
void squareWithHoles(int cells, std::vector<OdGePoint3d>& points, std::vector<std::vector<OdInt32>>& loops)
{
  // For 10 cells the side is 20 and there are 100 holes: 4 + 400 points, 101 loops and an area of
  // 400 - 100 = 300. Loop 0 is the outline, and the shell test relies on its coming first.
  const double side = 2.0 * cells;
  points = {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}};
  loops = {{0, 1, 2, 3}};
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j)
    {
      const OdInt32 first = OdInt32(points.size());
      const double x = 2.0 * i + 0.5, y = 2.0 * j + 0.5;
      for (const OdGePoint3d& p : {OdGePoint3d(x, y, 0), OdGePoint3d(x + 1, y, 0), OdGePoint3d(x + 1, y + 1, 0),
                                   OdGePoint3d(x, y + 1, 0)})
        points.push_back(p);
      // Where i + j is odd the hole runs counter-clockwise like the outline, elsewhere clockwise,
      // so neighboring holes differ in orientation.
      if ((i + j) % 2)
        loops.push_back({first, first + 1, first + 2, first + 3});
      else
        loops.push_back({first + 3, first + 2, first + 1, first});
    }
}

bool inAHole(const OdGePoint3d& p)
{
  // The place within the 2 x 2 cell as a fraction: a hole from 0.5 to 1.5 covers 0.25 to 0.75. For
  // (3, 5) both fractions are 0.5, inside the hole of cell (1, 2). The fractions repeat, so this
  // holds for any number of cells.
  const double fx = p.x / 2.0 - std::floor(p.x / 2.0), fy = p.y / 2.0 - std::floor(p.y / 2.0);
  return fx > 0.25 && fx < 0.75 && fy > 0.25 && fy < 0.75;
}
} // namespace

// The sweep covers each face exactly, with triangles that turn the face's way
// and none in a hole: outlines convex, concave, spiralled, with level edges
// and corners in line, holes side by side on one level.
TEST(GiSimplifierTest, TheSweepTriangulatesFacesIntoTheirArea)
{
  struct Case
  {
    const char* name;
    std::vector<OdGePoint3d> points;
    std::vector<std::vector<OdInt32>> loops;
    double area;
  };
  std::vector<Case> cases = {
    {"comb", {{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {4, 3, 0}, {4, 1, 0}, {3, 1, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}},
     {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, 11.0},
    {"comb upside down and clockwise",
     {{0, 0, 0}, {5, 0, 0}, {5, -3, 0}, {4, -3, 0}, {4, -1, 0}, {3, -1, 0}, {3, -3, 0}, {2, -3, 0}, {2, -1, 0}, {1, -1, 0}, {1, -3, 0}, {0, -3, 0}},
     {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, 11.0},
    {"corners in line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {0, 2, 0}, {0, 1, 0}},
     {{0, 1, 2, 3, 4, 5, 6, 7}}, 4.0},
    {"two holes on one level",
     {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}, {2, 1, 0}, {3, 1, 0}, {3, 2, 0}, {2, 2, 0}, {6, 1, 0}, {7, 1, 0}, {7, 2, 0}, {6, 2, 0}},
     {{0, 1, 2, 3}, {4, 5, 6, 7}, {11, 10, 9, 8}}, 38.0},
  };
  // A star of 200 points and a circle of 1000.
  for (int kind = 0; kind < 2; ++kind)
  {
    Case c{kind ? "circle" : "star", {}, {{}}, 0.0};
    const int n = kind ? 1000 : 200;
    for (int i = 0; i < n; ++i)
    {
      // The star's corners alternate between radius 10 and 4; the circle keeps 10 throughout.
      const double r = kind || i % 2 == 0 ? 10.0 : 4.0, t = 2.0 * kPi * i / n;
      c.points.emplace_back(r * std::cos(t), r * std::sin(t), 0.0);
      c.loops[0].push_back(i);
    }
    for (int i = 0; i < n; ++i)
    {
      const OdGePoint3d& p = c.points[size_t(i)];
      const OdGePoint3d& q = c.points[size_t((i + 1) % n)];
      // The shoelace sum over the edges p to q, with the last corner joined to the first by the
      // modulus, gives the expected area without any triangulation.
      c.area += 0.5 * (p.x * q.y - q.x * p.y);
    }
    cases.push_back(c);
  }
  // A spiral: a long thin outline that turns about itself.
  {
    Case c{"spiral", {}, {{}}, 0.0};
    std::vector<OdGePoint3d> inner, outer;
    for (int i = 0; i <= 300; ++i)
    {
      // The angle runs to 15 radians, about 2.4 turns. The radius grows by 0.3 * 2 pi = 1.9 in a
      // turn while the band is 0.2 wide, so neighboring turns do not touch.
      const double t = 0.05 * i, r = 1.0 + 0.3 * t;
      outer.emplace_back((r + 0.2) * std::cos(t), (r + 0.2) * std::sin(t), 0.0);
      inner.emplace_back(r * std::cos(t), r * std::sin(t), 0.0);
    }
    c.points = outer;
    // Out along the outer side and back along the inner one. In any other order the two sides
    // would not form a single outline that does not cross itself.
    c.points.insert(c.points.end(), inner.rbegin(), inner.rend());
    for (int i = 0; i < int(c.points.size()); ++i)
      c.loops[0].push_back(i);
    for (size_t i = 0; i < c.points.size(); ++i)
    {
      const OdGePoint3d& p = c.points[i];
      const OdGePoint3d& q = c.points[(i + 1) % c.points.size()];
      c.area += 0.5 * (p.x * q.y - q.x * p.y);
    }
    cases.push_back(c);
  }
  {
    Case c{"holes side by side", {}, {}, 20.0 * 20.0 - 100.0};
    squareWithHoles(10, c.points, c.loops);
    cases.push_back(c);
  }
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const SweptFace face = sweep(c.points, c.loops);
    // The tolerance is relative to the area, and the absolute value covers outlines that run
    // clockwise.
    EXPECT_NEAR(face.area, std::fabs(c.area), 1e-9 * std::fabs(c.area));
    EXPECT_TRUE(face.counterClockwise);
    // The names are char pointers, so the comparison goes through std::string to compare text and
    // not addresses.
    if (std::string(c.name) == "holes side by side")
    {
      for (const OdGePoint3d& g : face.centroids)
        EXPECT_FALSE(inAHole(g)) << g.x << " " << g.y;
    }
  }
}

// A shell face of 40,000 holes (a hatch of as many loops) is triangulated
// by the sweep; joining each hole to the outline in turn took hours.
TEST(GiSimplifierTest, AFaceOfFortyThousandHolesTriangulates)
{
  std::vector<OdGePoint3d> points;
  std::vector<std::vector<OdInt32>> loops;
  squareWithHoles(200, points, loops);
  std::vector<OdInt32> faceList;
  for (const std::vector<OdInt32>& loop : loops)
  {
    // The list is empty just for the first loop, the outline, whose count stays positive; the
    // later loops get a negative count and so become holes of that face.
    faceList.push_back(faceList.empty() ? OdInt32(loop.size()) : -OdInt32(loop.size()));
    faceList.insert(faceList.end(), loop.begin(), loop.end());
  }
  kvnCaptureSimplifier s;
  s.setShellOutput(true, false);
  s.shellProc(OdInt32(points.size()), points.data(), OdInt32(faceList.size()), faceList.data());
  EXPECT_NEAR(std::fabs(s.signedArea()), 400.0 * 400.0 - 40000.0, 1e-6);
  EXPECT_TRUE(s.allCounterClockwise());
  // Collected into one flag, because some 240,000 triangles checked one at a time could flood the
  // log with failures.
  bool anyInAHole = false;
  for (const auto& t : s.triangles)
    anyInAHole = anyInAHole || inAHole(OdGePoint3d((t.p[0].x + t.p[1].x + t.p[2].x) / 3,
                                                   (t.p[0].y + t.p[1].y + t.p[2].y) / 3, 0));
  EXPECT_FALSE(anyInAHole);
}

// Loops that cross themselves and each other, or points that are no
// numbers, give what triangles they give: each of points of the face.
TEST(GiSimplifierTest, TheSweepTakesBrokenLoops)
{
  std::vector<OdGePoint3d> points;
  std::vector<std::vector<OdInt32>> loops(3);
  unsigned seed = 12345;
  // A small generator with a fixed seed, so the tangle can be reproduced. The values are whole
  // numbers from 0 to 63, which makes crossings, level edges and repeated coordinates likely.
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 16) % 64);
  };
  for (size_t l = 0; l < loops.size(); ++l)
    for (int i = 0; i < 100; ++i)
    {
      loops[l].push_back(OdInt32(points.size()));
      points.emplace_back(next(), next(), 0.0);
    }
  for (int broken = 0; broken < 2; ++broken)
  {
    // The second round spoils one corner of the first loop, the outline. A comparison with a NaN
    // is false either way, which can upset an ordering by height.
    if (broken)
      points[7].x = std::nan("");
    std::vector<OdInt32> triangles;
    odgiTriangulateFaceBySweep(points.data(), loops, OdGeVector3d::kZAxis, triangles);
    EXPECT_EQ(triangles.size() % 3, 0u);
    // No area is expected of such loops; what must hold is that whole triangles come out and that
    // their indices can be used to read the points.
    for (OdInt32 index : triangles)
      ASSERT_TRUE(index >= 0 && index < OdInt32(points.size()));
  }
}
