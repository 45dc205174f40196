/*
 * Checks polygon offsets, booleans and plane conversions, mainly against areas and extents worked
 * out by hand, so that the starting corner and direction of a result do not matter. Many results
 * are preloaded with a marker polygon: a boolean must append after it, a successful offset
 * replaces it, and a failed call must leave it alone.
 */
#include "kvnClipperTools.h"

#include "OdGePlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
  using Polygon = OdArray<OdGePoint2d>;
  using Polygons = OdArray<Polygon>;

  // The corners run counter-clockwise. The closed form repeats the first corner and has five
  // points; the booleans are given that form, while most offset cases leave the repeat out.
  Polygon rect(double x0, double y0, double x1, double y1, bool closed = true)
  {
    Polygon p;
    p.append(OdGePoint2d(x0, y0));
    p.append(OdGePoint2d(x1, y0));
    p.append(OdGePoint2d(x1, y1));
    p.append(OdGePoint2d(x0, y1));
    if (closed)
      p.append(OdGePoint2d(x0, y0));
    return p;
  }

  // Shoelace sum, positive for a counter-clockwise outline. The wrap from the last point to the
  // first makes open and closed forms agree, since a repeated point adds zero.
  double area(const Polygon& p)
  {
    double a = 0.0;
    for (unsigned i = 0; i < p.size(); ++i)
    {
      const OdGePoint2d& u = p[i];
      const OdGePoint2d& v = p[(i + 1) % p.size()];
      a += u.x * v.y - v.x * u.y;
    }
    return 0.5 * a;
  }

  // The areas keep their signs, so a hole that runs against its outer outline is subtracted.
  double totalArea(const Polygons& ps)
  {
    double a = 0.0;
    for (const Polygon& p : ps)
      a += area(p);
    return a;
  }

  // A polygon already in the result before the call, recognised afterwards by its first point
  // (100, 100).
  Polygons marker()
  {
    Polygons m;
    m.append(rect(100, 100, 101, 101));
    return m;
  }
}

TEST(kvnClipperTools, ClosedOffsetsFollowTheJoinType)
{
  const double pi = 3.14159265358979323846;
  // The source is a unit square. A mitred offset of 1 gives 3 by 3. The square join cuts each
  // corner at distance 1 from the vertex, taking off a triangle of height sqrt(2) - 1 = tan(pi/8)
  // and area about 0.1716, which leaves about 8.314. The round join has a wide tolerance because
  // its arcs are made of chords. Shrinking by 0.25 leaves 0.5 by 0.5.
  const struct
  {
    const char* name;
    ClipperLib::JoinType join;
    double delta, area, tolerance;
  } cases[] = {
    { "mitre grows", ClipperLib::jtMiter, 1.0, 9.0, 1e-9 },
    { "square grows", ClipperLib::jtSquare, 1.0, 9.0 - 4 * std::tan(pi / 8) * std::tan(pi / 8),
      1e-5 },
    { "round grows", ClipperLib::jtRound, 1.0, 1.0 + 4.0 + pi, 0.05 },
    { "mitre shrinks", ClipperLib::jtMiter, -0.25, 0.25, 1e-9 },
  };
  for (const auto& c : cases)
  {
    Polygons result;
    ASSERT_TRUE(kvnClipperTools::clMakePolygonOffset(rect(0, 0, 1, 1, false), c.delta, result, c.join,
      ClipperLib::etClosedPolygon))
      << c.name;
    ASSERT_EQ(result.size(), 1u) << c.name;
    EXPECT_NEAR(std::fabs(area(result[0])), c.area, c.tolerance) << c.name;
  }
  // The sign follows ClipperLib whatever the orientation.
  Polygon clockwise = rect(0, 0, 1, 1, false);
  // Reversed, the square has a negative signed area, yet a positive distance must still grow it to
  // 3 by 3.
  clockwise.reverse();
  Polygons grown;
  ASSERT_TRUE(kvnClipperTools::clMakePolygonOffset(clockwise, 1.0, grown, ClipperLib::jtMiter,
    ClipperLib::etClosedPolygon));
  EXPECT_NEAR(std::fabs(area(grown[0])), 9.0, 1e-9);
}

TEST(kvnClipperTools, OffsetsKeepCoordinatesOffTheOldGrid)
{
  // 0.0124 and 0.02 were truncated onto a grid of 1/40 toward the origin.
  Polygons result;
  ASSERT_TRUE(kvnClipperTools::clMakePolygonOffset(rect(0.0124, -0.02, 3.0124, 2.98, false), 0.5, result,
    ClipperLib::jtMiter, ClipperLib::etClosedPolygon));
  ASSERT_EQ(result.size(), 1u);
  // Each side moves out by 0.5, so 0.0124 becomes -0.4876 and 2.98 becomes 3.48. With 0.0124 cut
  // to 0, minX would be -0.5 and fail the 1e-6 tolerance.
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (const OdGePoint2d& p : result[0])
  {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  EXPECT_NEAR(minX, -0.4876, 1e-6);
  EXPECT_NEAR(minY, -0.52, 1e-6);
  EXPECT_NEAR(maxX, 3.5124, 1e-6);
  EXPECT_NEAR(maxY, 3.48, 1e-6);
  // Far from the origin the outline stays parallel to its source.
  Polygons far;
  ASSERT_TRUE(kvnClipperTools::clMakePolygonOffset(rect(500000.3, 700000.7, 500010.3, 700005.7, false), 0.25, far,
    ClipperLib::jtMiter, ClipperLib::etClosedPolygon));
  // The 10 by 5 rectangle grows by 0.25 on each side. The tolerance is looser here because the
  // shoelace products are near 3.5e11 and lose digits when subtracted.
  EXPECT_NEAR(std::fabs(area(far[0])), 10.5 * 5.5, 1e-4);
}

TEST(kvnClipperTools, OpenPathsOffsetOnlyOutward)
{
  Polygon path;
  path.append(OdGePoint2d(0, 0));
  path.append(OdGePoint2d(10, 0));
  Polygons result = marker();
  // An open path has no inside to shrink into, so a negative distance is refused.
  EXPECT_FALSE(kvnClipperTools::clMakePolygonOffset(path, -1.0, result, ClipperLib::jtMiter,
    ClipperLib::etOpenRound));
  EXPECT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0][0], OdGePoint2d(100, 100));
  ASSERT_TRUE(kvnClipperTools::clMakePolygonOffset(path, 1.0, result, ClipperLib::jtMiter, ClipperLib::etOpenRound));
  ASSERT_EQ(result.size(), 1u);
  // A path of length 10 widened to 2 covers 20, and the two round ends add up to one disc of
  // radius 1. Butt ends add nothing, so the next area can be checked tightly.
  EXPECT_NEAR(std::fabs(area(result[0])), 20.0 + 3.14159265358979, 0.05);
  ASSERT_TRUE(kvnClipperTools::clMakePolygonOffset(path, 1.0, result, ClipperLib::jtMiter, ClipperLib::etOpenButt));
  EXPECT_NEAR(std::fabs(area(result[0])), 20.0, 1e-9);
}

TEST(kvnClipperTools, BooleansAppendTheirPolygons)
{
  // Two 2 by 2 squares sharing a 1 by 1 corner give 4 + 4 - 1 = 7 for the union and 6 for the xor,
  // in two L-shaped pieces. The difference comes back as two paths, outline and hole, with 16 - 1
  // = 15. The path count leaves out the marker.
  const struct
  {
    const char* name;
    Polygon a, b;
    kvnClipperTools::PolygonOpType op;
    kvnClipperTools::PolygonShapeFillType fill;
    unsigned paths;
    double area;
  } cases[] = {
    { "union of overlapping", rect(0, 0, 2, 2), rect(1, 1, 3, 3), kvnClipperTools::PolygonOpUnion,
      kvnClipperTools::PolygonFillNonZero, 1, 7.0 },
    { "union of disjoint", rect(0, 0, 1, 1), rect(5, 5, 6, 6), kvnClipperTools::PolygonOpUnion,
      kvnClipperTools::PolygonFillNonZero, 2, 2.0 },
    { "intersection", rect(0, 0, 2, 2), rect(1, 1, 3, 3), kvnClipperTools::PolygonOpIntersection,
      kvnClipperTools::PolygonFillNonZero, 1, 1.0 },
    { "difference with a hole", rect(0, 0, 4, 4), rect(1, 1, 2, 2), kvnClipperTools::PolygonOpDifference,
      kvnClipperTools::PolygonFillNonZero, 2, 15.0 },
    { "xor", rect(0, 0, 2, 2), rect(1, 1, 3, 3), kvnClipperTools::PolygonOpXor, kvnClipperTools::PolygonFillEvenOdd,
      2, 6.0 },
    { "nested union", rect(0, 0, 4, 4), rect(1, 1, 2, 2), kvnClipperTools::PolygonOpUnion,
      kvnClipperTools::PolygonFillPositive, 1, 16.0 },
  };
  for (const auto& c : cases)
  {
    Polygons result = marker();
    ASSERT_TRUE(kvnClipperTools::clMakePolygonsOperation(c.a, c.b, result, c.op, c.fill)) << c.name;
    ASSERT_EQ(result.size(), 1 + c.paths) << c.name;
    EXPECT_EQ(result[0][0], OdGePoint2d(100, 100)) << c.name;
    // Only the appended polygons are summed; the marker would add 1 to the area.
    Polygons added;
    for (unsigned i = 1; i < result.size(); ++i)
      added.append(result[i]);
    EXPECT_NEAR(std::fabs(totalArea(added)), c.area, 1e-9) << c.name;
  }
  // Off the old grid: 0.0124 stays 0.0124.
  Polygons result;
  ASSERT_TRUE(kvnClipperTools::clMakePolygonsOperation(rect(0.0124, 0, 1, 1), rect(0.0124, 0.5, 2, 2), result,
    kvnClipperTools::PolygonOpIntersection, kvnClipperTools::PolygonFillNonZero));
  double minX = 1e9;
  for (const OdGePoint2d& p : result[0])
    minX = std::min(minX, p.x);
  // Both inputs start at x = 0.0124, so the value must come back to within a few units in the last
  // place.
  EXPECT_DOUBLE_EQ(minX, 0.0124);
}

TEST(kvnClipperTools, BadInputAnswersFalseAndLeavesTheResult)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Polygon notFinite = rect(0, 0, 1, 1);
  notFinite[2].x = nan;
  Polygon infinite = rect(0, 0, 1, 1);
  infinite[1].y = inf;
  const Polygon huge = rect(0, 0, 1e15, 1e15);
  // Each case has one reason to fail. The booleans want the first point repeated at the end, so
  // four-point rectangles are refused. The disjoint squares are valid input, but an empty
  // intersection answers false as well.
  const struct
  {
    const char* name;
    Polygon a, b;
    kvnClipperTools::PolygonOpType op;
  } cases[] = {
    { "empty first", Polygon(), rect(0, 0, 1, 1), kvnClipperTools::PolygonOpUnion },
    { "empty second", rect(0, 0, 1, 1), Polygon(), kvnClipperTools::PolygonOpUnion },
    { "not finite", notFinite, rect(0, 0, 1, 1), kvnClipperTools::PolygonOpUnion },
    { "infinite", rect(0, 0, 1, 1), infinite, kvnClipperTools::PolygonOpIntersection },
    { "out of range", huge, rect(0, 0, 1, 1), kvnClipperTools::PolygonOpUnion },
    { "open clip path", rect(0, 0, 2, 2), rect(1, 1, 3, 3, false), kvnClipperTools::PolygonOpIntersection },
    { "open subject path", rect(0, 0, 2, 2, false), rect(1, 1, 3, 3), kvnClipperTools::PolygonOpIntersection },
    { "unknown operation", rect(0, 0, 2, 2), rect(1, 1, 3, 3), kvnClipperTools::PolygonOpType(7) },
    { "disjoint intersection", rect(0, 0, 1, 1), rect(5, 5, 6, 6), kvnClipperTools::PolygonOpIntersection },
  };
  for (const auto& c : cases)
  {
    Polygons result = marker();
    EXPECT_FALSE(kvnClipperTools::clMakePolygonsOperation(c.a, c.b, result, c.op,
      kvnClipperTools::PolygonFillNonZero))
      << c.name;
    ASSERT_EQ(result.size(), 1u) << c.name;
    // Five points mean that the marker's closed rectangle is as it was.
    EXPECT_EQ(result[0].size(), 5u) << c.name;
  }
  // Offsetting refuses the same bad polygons, and further down a distance that is not a number.
  for (const Polygon& p : { Polygon(), notFinite, infinite, huge })
  {
    Polygons result = marker();
    EXPECT_FALSE(kvnClipperTools::clMakePolygonOffset(p, 1.0, result, ClipperLib::jtMiter,
      ClipperLib::etClosedPolygon));
    EXPECT_EQ(result.size(), 1u);
  }
  Polygons result = marker();
  EXPECT_FALSE(kvnClipperTools::clMakePolygonOffset(rect(0, 0, 1, 1), nan, result, ClipperLib::jtMiter,
    ClipperLib::etClosedPolygon));
  EXPECT_EQ(result.size(), 1u);
}

TEST(kvnClipperTools, PlaneConversions)
{
  const OdGePlane tilted(OdGePoint3d(0, 0, 5), OdGeVector3d(0, 1, 1).normal());
  OdArray<OdGePoint3d> points;
  points.append(OdGePoint3d(1, 2, 0));
  points.append(OdGePoint3d(-3, 0, 9));
  const OdArray<OdGePoint2d> flat = kvnClipperTools::clPolylineTo2D(points, tilted);
  ASSERT_EQ(flat.size(), 2u);
  // A point moves along the normal onto the plane and keeps its world x and y, not coordinates
  // within the plane. The plane is y + z = 5, so (1, 2, 0) lands on (1, 3.5, 1.5) and flattens to
  // (1, 3.5).
  for (unsigned i = 0; i < points.size(); ++i)
  {
    OdGePoint3d onPlane;
    ASSERT_TRUE(tilted.project(points[i], -tilted.normal(), onPlane));
    EXPECT_NEAR(flat[i].x, onPlane.x, 1e-12);
    EXPECT_NEAR(flat[i].y, onPlane.y, 1e-12);
  }
  const OdGePlane world(OdGePoint3d(0, 0, 2), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis);
  const OdArray<OdGePoint3d> lifted = kvnClipperTools::clPolylineTo3D(flat, world);
  ASSERT_EQ(lifted.size(), 2u);
  // This plane has the world's x and y axes, so lifting only adds its height, z = 2.
  EXPECT_TRUE(lifted[0].isEqualTo(OdGePoint3d(flat[0].x, flat[0].y, 2)));
  EXPECT_TRUE(kvnClipperTools::clPolylineTo2D(OdArray<OdGePoint3d>(), tilted).isEmpty());
}
