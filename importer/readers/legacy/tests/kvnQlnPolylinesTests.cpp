// Boundary loops as geometry: the plane fit, the choice of builder, bulges,
// the walk, ellipses from arcs and the chords of clip loops.
#include "IPolylineImp.h"

#include "kvnDbCompositeCurve.h"
#include "kvnDrawingCoreTest.h"

#include "OdDbPolyline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const double kPi = 3.141592653589793;

// setType has to run first, because it gives the edge the line record that the next statement
// writes through.
IDB::CEdgeInfo vertex(double x, double y, double z = 0.0)
{
  IDB::CEdgeInfo e;
  e.setType(IDB::CEdgeInfo::kVertex);
  e.line->point.set(x, y, z);
  return e;
}

// The angle is in degrees and the sweep starts at p + r * i. With the default axes a positive
// angle turns from x towards y: r 1 and angle 90 about the origin run from (1,0) to (0,1).
IDB::CEdgeInfo arcEdge(OdGePoint3d p, double r, double angle, OdGeVector3d i = OdGeVector3d::kXAxis,
                       OdGeVector3d j = OdGeVector3d::kYAxis)
{
  IDB::CEdgeInfo e;
  e.setType(IDB::CEdgeInfo::kArc);
  *e.arc = ArcData{p, r, angle, i, j};
  return e;
}

IDB::Loop square(bool repeatFirst)
{
  IDB::Loop loop = {vertex(0, 0), vertex(10, 0), vertex(10, 10), vertex(0, 10)};
  if (repeatFirst)
    loop.push_back(vertex(0, 0));
  return loop;
}

// The drawing core loaded (the fixture's drawing goes unused).
class QlnPolylines : public kvnDrawingCoreTest
{
};
} // namespace

TEST(QlnPlaneFit, NoOneTwoCollinearPlanarAndOffPlanePoints)
{
  // Loops that fix no plane still count as planar and get a fallback normal: z for no point, one
  // point or level collinear points, y for a segment along z, which no plane with normal z
  // contains. The last corner may lie 0.00005 off the plane but not 0.01, so the tolerance lies
  // between the two.
  const struct
  {
    IDB::Loop loop;
    bool planar;
    OdGeVector3d normal;  // up to its sign
  } cases[] = {
    {{}, true, OdGeVector3d::kZAxis},
    {{vertex(1, 2, 3)}, true, OdGeVector3d::kZAxis},
    {{vertex(0, 0), vertex(1, 0)}, true, OdGeVector3d::kZAxis},
    {{vertex(0, 0, 0), vertex(0, 0, 1)}, true, OdGeVector3d::kYAxis},
    {{vertex(0, 0), vertex(1, 1), vertex(2, 2), vertex(5, 5)}, true, OdGeVector3d::kZAxis},
    {square(true), true, OdGeVector3d::kZAxis},
    {{vertex(0, 0, 5), vertex(0, 4, 5), vertex(0, 4, 9)}, true, OdGeVector3d::kXAxis},
    {{vertex(0, 0), vertex(10, 0), vertex(10, 10), vertex(0, 10, 0.00005)}, true, OdGeVector3d::kZAxis},
    {{vertex(0, 0), vertex(10, 0), vertex(10, 10), vertex(0, 10, 0.01)}, false, OdGeVector3d()},
    {{IDB::CEdgeInfo(), vertex(0, 0), vertex(1, 0)}, true, OdGeVector3d::kZAxis},
  };
  int row = 0;
  for (const auto& c : cases)
  {
    OdGePlane plane;
    EXPECT_EQ(fitPlane(c.loop, plane), c.planar) << row;
    if (c.planar)
    {
      // Either direction along the normal is a valid fit, so the absolute dot product of the two
      // unit vectors is compared.
      EXPECT_NEAR(std::fabs(plane.normal().dotProduct(c.normal)), 1.0, 1e-9) << row;
    }
    ++row;
  }
  // An arc adds its start only as the first sample, then its middle and end.
  OdGePlane plane;
  EXPECT_TRUE(fitPlane({arcEdge(OdGePoint3d(0, 0, 2), 1, 90)}, plane));
  EXPECT_NEAR(plane.distanceTo(OdGePoint3d(5, 5, 2)), 0.0, 1e-9);
}

TEST_F(QlnPolylines, PlanarCircularLoopsBecomeLightweightPolylines)
{
  // The cast yields null for any other class of entity, so the null check below also tells which
  // builder was chosen.
  OdDbPolylinePtr closed = OdDbPolyline::cast(buildLoopEntity(square(true)));
  ASSERT_FALSE(closed.isNull());
  EXPECT_EQ(closed->numVerts(), 5u);
  // The repeated corner is kept as a fifth vertex and closes the outline by position. A closed
  // flag on top of it would add a side of no length.
  EXPECT_FALSE(closed->isClosed());
  for (unsigned k = 0; k < 5; ++k)
  {
    OdGePoint3d p;
    closed->getPointAt(k, p);
    EXPECT_NEAR(p.z, 0.0, 1e-9);
  }
  OdDbPolylinePtr open = OdDbPolyline::cast(buildLoopEntity(square(false)));
  ASSERT_FALSE(open.isNull());
  EXPECT_EQ(open->numVerts(), 4u);

  // A tilted plane: the vertices come back where they were.
  OdDbPolylinePtr tilted =
    OdDbPolyline::cast(buildLoopEntity({vertex(0, 0, 0), vertex(3, 0, 3), vertex(3, 2, 3), vertex(0, 2, 0)}));
  ASSERT_FALSE(tilted.isNull());
  OdGePoint3d third;
  // The four points satisfy z = x. The polyline holds them as 2D points of that plane, so reading
  // one back tests the conversion in both directions.
  tilted->getPointAt(2, third);
  EXPECT_TRUE(third.isEqualTo(OdGePoint3d(3, 2, 3), OdGeTol(1e-9))) << third.x << " " << third.y << " " << third.z;
}

TEST_F(QlnPolylines, BulgesTheirSignsAndTheWalk)
{
  // A vertex, then a semicircle starting there: two coinciding vertices, then the arc's bulge.
  OdDbPolylinePtr half =
    OdDbPolyline::cast(buildLoopEntity({vertex(1, 0), arcEdge(OdGePoint3d::kOrigin, 1, 180), vertex(-1, -3)}));
  ASSERT_FALSE(half.isNull());
  ASSERT_EQ(half->numVerts(), 4u);
  OdGePoint3d a, b;
  half->getPointAt(0, a);
  half->getPointAt(1, b);
  EXPECT_TRUE(a.isEqualTo(b));
  // A bulge is the tangent of a quarter of the sweep and belongs to the segment leaving its
  // vertex. Here tan(180 / 4 degrees) = 1 at vertex 1, while the zero-length segment before it
  // stays straight.
  EXPECT_NEAR(std::fabs(half->getBulgeAt(1)), 1.0, 1e-9);
  EXPECT_EQ(half->getBulgeAt(0), 0.0);

  OdDbPolylinePtr quarter = OdDbPolyline::cast(buildLoopEntity({arcEdge(OdGePoint3d::kOrigin, 1, 90)}));
  OdDbPolylinePtr back = OdDbPolyline::cast(buildLoopEntity({arcEdge(OdGePoint3d::kOrigin, 1, -90)}));
  ASSERT_FALSE(quarter.isNull() || back.isNull());
  EXPECT_NEAR(std::fabs(quarter->getBulgeAt(0)), std::tan(kPi / 8), 1e-9);
  // The bulge's sign keeps each arc on its own side, whichever way the fitted plane faces.
  const double h = std::sqrt(0.5);
  OdGePoint3d middle;
  // Parameter 0.5 is halfway along the first segment, at 45 degrees on the arc. A bulge of the
  // wrong sign would put the point on the other side of the chord.
  ASSERT_EQ(quarter->getPointAtParam(0.5, middle), eOk);
  EXPECT_TRUE(middle.isEqualTo(OdGePoint3d(h, h, 0), OdGeTol(1e-9))) << middle.x << " " << middle.y;
  ASSERT_EQ(back->getPointAtParam(0.5, middle), eOk);
  EXPECT_TRUE(middle.isEqualTo(OdGePoint3d(h, -h, 0), OdGeTol(1e-9))) << middle.x << " " << middle.y;

  // A full turn has no bulge of its own: two half turns.
  OdDbPolylinePtr full = OdDbPolyline::cast(buildLoopEntity({arcEdge(OdGePoint3d(5, 5, 0), 2, 360)}));
  ASSERT_FALSE(full.isNull());
  // A quarter of 360 degrees is 90, whose tangent is not finite. The split gives the vertices
  // (7,5), (3,5) and (7,5) again.
  ASSERT_EQ(full->numVerts(), 3u);
  EXPECT_NEAR(std::fabs(full->getBulgeAt(0)), 1.0, 1e-9);
  EXPECT_NEAR(std::fabs(full->getBulgeAt(1)), 1.0, 1e-9);
  OdGePoint3d opposite;
  full->getPointAt(1, opposite);
  EXPECT_TRUE(opposite.isEqualTo(OdGePoint3d(3, 5, 0), OdGeTol(1e-9)));

  // The walk ends at a segment of no kind; a loop without a segment makes nothing.
  OdDbPolylinePtr cut = OdDbPolyline::cast(buildLoopEntity({vertex(0, 0), vertex(1, 0), IDB::CEdgeInfo(), vertex(5, 5)}));
  ASSERT_FALSE(cut.isNull());
  EXPECT_EQ(cut->numVerts(), 2u);
  EXPECT_TRUE(buildLoopEntity({vertex(1, 1)}).isNull());
  EXPECT_TRUE(buildLoopEntity({IDB::CEdgeInfo()}).isNull());
  EXPECT_TRUE(buildLoopEntity({}).isNull());
}

TEST_F(QlnPolylines, OffPlaneOrNonCircularLoopsBecomeCompositeCurves)
{
  // Each row breaks one condition for a bulge: a corner 1 off the plane, a j axis twice as long as
  // i, and unit axes 120 degrees apart. In the last two the arc begins at p + r * i = (1,0), so a
  // line from (0,0) leads to it and is the other piece.
  const struct { IDB::Loop loop; int pieces; } cases[] = {
    {{vertex(0, 0), vertex(10, 0), vertex(10, 10), vertex(0, 10, 1)}, 3},
    {{vertex(0, 0), arcEdge(OdGePoint3d::kOrigin, 1, 90, OdGeVector3d(1, 0, 0), OdGeVector3d(0, 2, 0))}, 2},
    {{vertex(0, 0), arcEdge(OdGePoint3d::kOrigin, 1, 90, OdGeVector3d(1, 0, 0),
                            OdGeVector3d(std::cos(2 * kPi / 3), std::sin(2 * kPi / 3), 0))}, 2},
  };
  for (const auto& c : cases)
  {
    kvnDbCompositeCurvePtr curve = kvnDbCompositeCurve::cast(buildLoopEntity(c.loop));
    ASSERT_FALSE(curve.isNull());
    EXPECT_EQ(curve->numCurves(), c.pieces);
  }
  // An arc of no radius is no fault: the loop keeps its other pieces.
  kvnDbCompositeCurvePtr point = kvnDbCompositeCurve::cast(buildLoopEntity(
    {vertex(0, 0, 1), vertex(1, 0), arcEdge(OdGePoint3d(1, 0, 0), 0, 90, OdGeVector3d::kXAxis, OdGeVector3d(0, 2, 0))}));
  ASSERT_FALSE(point.isNull());
  EXPECT_EQ(point->numCurves(), 2);
  // An arc without a frame is dropped; the rest stays.
  kvnDbCompositeCurvePtr dropped = kvnDbCompositeCurve::cast(
    buildLoopEntity({vertex(0, 0, 1), vertex(1, 0), arcEdge(OdGePoint3d::kOrigin, 1, 90, OdGeVector3d::kXAxis,
                                                             OdGeVector3d::kXAxis)}));
  ASSERT_FALSE(dropped.isNull());
  EXPECT_EQ(dropped->numCurves(), 2);
}

TEST(QlnEllipses, ArcsAgainstHandComputedEllipses)
{
  // The arc is p + r * (cos t * i + sin t * j), and the longer half axis becomes the major one. In
  // the second row that is j, so the minor axis is (-1,0,0) and the start moves to -pi/2, where
  // the ellipse again gives (1,0,0). A sweep of 400 degrees is held to one turn, and -90 is given
  // as -pi/2 to 0, which keeps the start below the end.
  const struct
  {
    ArcData arc;
    OdGeVector3d major, minor;
    double start, end;
  } cases[] = {
    {{OdGePoint3d::kOrigin, 1, 90, {2, 0, 0}, {0, 1, 0}}, {2, 0, 0}, {0, 1, 0}, 0, kPi / 2},
    {{OdGePoint3d::kOrigin, 1, 90, {1, 0, 0}, {0, 3, 0}}, {0, 3, 0}, {-1, 0, 0}, -kPi / 2, 0},
    {{OdGePoint3d(1, 1, 1), 2, 360, {-1, 0, 0}, {0, -2, 0}}, {0, -4, 0}, {2, 0, 0}, 0, 2 * kPi},
    {{OdGePoint3d::kOrigin, 1, 400, {3, 0, 0}, {0, 1, 0}}, {3, 0, 0}, {0, 1, 0}, 0, 2 * kPi},
    {{OdGePoint3d::kOrigin, 1, -90, {2, 0, 0}, {0, 1, 0}}, {2, 0, 0}, {0, 1, 0}, -kPi / 2, 0},
  };
  int row = 0;
  for (const auto& c : cases)
  {
    EllipseParams e;
    ASSERT_TRUE(arcToEllipse(c.arc, e)) << row;
    EXPECT_TRUE(e.centre.isEqualTo(c.arc.p)) << row;
    EXPECT_TRUE(e.majorAxis.isEqualTo(c.major, OdGeTol(1e-9))) << row << ": " << e.majorAxis.x << " " << e.majorAxis.y;
    EXPECT_TRUE(e.minorAxis.isEqualTo(c.minor, OdGeTol(1e-9))) << row << ": " << e.minorAxis.x << " " << e.minorAxis.y;
    EXPECT_NEAR(e.startAngle, c.start, 1e-9) << row;
    EXPECT_NEAR(e.endAngle, c.end, 1e-9) << row;
    ++row;
  }
  EllipseParams none;
  // Parallel axes, or an axis of no length, span no ellipse.
  EXPECT_FALSE(arcToEllipse({OdGePoint3d::kOrigin, 1, 90, {1, 0, 0}, {2, 0, 0}}, none));
  EXPECT_FALSE(arcToEllipse({OdGePoint3d::kOrigin, 1, 90, {0, 0, 0}, {0, 1, 0}}, none));
}

TEST(QlnClipBoundary, ShortLoopsChordsAndHugeSweeps)
{
  const OdGePlane plane(OdGePoint3d(0, 0, 3), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis);
  OdGePoint2dArray points;
  // The leftover point shows that the call empties the array even when there is no loop to add.
  points.append(OdGePoint2d(9, 9));
  EXPECT_TRUE(clipBoundaryToPlane({}, points, plane));
  EXPECT_TRUE(points.isEmpty());
  EXPECT_FALSE(clipBoundaryToPlane({{vertex(0, 0), vertex(1, 0), vertex(1, 1)}}, points, plane));
  EXPECT_TRUE(points.isEmpty());

  ASSERT_TRUE(clipBoundaryToPlane({square(true), {vertex(50, 50)}}, points, plane));
  ASSERT_EQ(points.size(), 5u) << "only the first loop";
  EXPECT_TRUE(points[2].isEqualTo(OdGePoint2d(10, 10)));

  // A 90 degree arc: ceil(90 / 360 * 26) = 7 chords.
  ASSERT_TRUE(clipBoundaryToPlane(
    {{vertex(0, 0), vertex(1, 0), arcEdge(OdGePoint3d::kOrigin, 1, 90), vertex(0, 0)}}, points, plane));
  EXPECT_EQ(points.size(), 2u + 1u + 7u + 1u);  // the arc's start repeats the vertex
  // The two vertices and the arc's start take indices 0 to 2, the chord ends 3 to 9 and the
  // closing vertex 10.
  EXPECT_TRUE(points[9].isEqualTo(OdGePoint2d(0, 1), OdGeTol(1e-9)));

  // A sweep of 10^12 degrees retraces one circle: its chords are bounded, and they end at the arc's end.
  const double huge = 1e12;
  ASSERT_TRUE(clipBoundaryToPlane(
    {{vertex(0, 0), vertex(1, 0), arcEdge(OdGePoint3d::kOrigin, 1, huge), vertex(0, 0)}}, points, plane));
  // 52 is twice the 26 chords of a full circle. Counted like the 90 degree arc, this sweep would
  // need more than 7 * 10^10 chords.
  EXPECT_LE(points.size(), 3u + 52u + 1u);
  // The remainder is 280 degrees. The full sweep is about 1.7 * 10^10 radians, where neighbouring
  // doubles lie some 4 * 10^-6 apart, hence the wide tolerance below. The arc's end is the last
  // point but one, because the closing vertex follows it.
  const double end = std::fmod(huge, 360.0) * kPi / 180.0;
  EXPECT_TRUE(points[points.size() - 2].isEqualTo(OdGePoint2d(std::cos(end), std::sin(end)), OdGeTol(1e-4)));
}
