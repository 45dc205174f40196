/*
 * Checks how curves are cut into segments that carry a middle, a length, a line flag and a
 * direction flag. Database entities go in through curveToSegments, while geometry curves are
 * handed straight to splineToSegments or geCurveToSegments. Results are appended to the caller's
 * vector, and the polyline test depends on that by using one vector for two calls. The last test
 * covers entityEndPoints, which collects points instead of segments.
 */
#include "kvnCurveSegments.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdGeLineSeg3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeOffsetCurve3d.h"

#include <gtest/gtest.h>

namespace {

OdDbPolylinePtr outline(std::initializer_list<OdGePoint2d> points)
{
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  unsigned i = 0;
  for (const OdGePoint2d& point : points)
    p->addVertexAt(i++, point);
  p->setClosed(true);
  return p;
}

// A curve of the Bezier kind, which has no pieces to give.
class BezierKind : public OdGeOffsetCurve3d
{
public:
  using OdGeOffsetCurve3d::OdGeOffsetCurve3d;
  // Only the reported type changes; the object is still an offset curve, so code choosing by
  // type() takes its Bezier case without a Bezier being built.
  OdGe::EntityId type() const override { return OdGe::kBezierCurve3d; }
};

class CurveSegmentsTest : public ::testing::Test
{
protected:
  // Entities made in a test body are locals and are released before this scope ends with the
  // fixture.
  OdDbRuntimeScope m_runtime;
};

} // namespace

TEST_F(CurveSegmentsTest, ALineIsOnePiece)
{
  OdDbLinePtr line = OdDbLine::createObject();
  line->setStartPoint(OdGePoint3d(0, 0, 0));
  line->setEndPoint(OdGePoint3d(10, 0, 0));
  std::vector<kvnCurveSegment> segments;
  ASSERT_TRUE(curveToSegments(OdDbEntityPtr(line.get()), segments));
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_TRUE(segments[0].isLine);
  EXPECT_EQ(segments[0].middle, OdGePoint3d(5, 0, 0));
  EXPECT_DOUBLE_EQ(segments[0].length, 10.0);
}

TEST_F(CurveSegmentsTest, PolylinesAreOrientedAndASecondCallOrientsOnlyItsOwn)
{
  std::vector<kvnCurveSegment> segments;
  OdDbPolylinePtr clockwise = outline({{0, 0}, {0, 3}, {4, 3}, {4, 0}});
  ASSERT_TRUE(curveToSegments(OdDbEntityPtr(clockwise.get()), segments));
  ASSERT_EQ(segments.size(), 4u);
  OdDbPolylinePtr counter = outline({{0, 0}, {4, 0}, {4, 3}, {0, 3}});
  // Bulge 0.5 at vertex 1 bends the edge from (4,0) to (4,3) into an arc. It is the second piece
  // of the second call, so index 4 + 1 = 5, and it must be longer than its chord of 3 (about
  // 3.48).
  counter->setBulgeAt(1, 0.5);
  ASSERT_TRUE(curveToSegments(OdDbEntityPtr(counter.get()), segments));
  ASSERT_EQ(segments.size(), 8u);
  for (size_t i = 0; i < segments.size(); ++i)
    EXPECT_EQ(segments[i].clockwise, i < 4) << i;
  EXPECT_TRUE(segments[4].isLine);
  EXPECT_FALSE(segments[5].isLine);
  EXPECT_GT(segments[5].length, 3.0);
}

TEST_F(CurveSegmentsTest, SplinePiecesRunBetweenPassingPointsAndSkipTinyOnes)
{
  // Degree 1: every control point lies on the curve; the second sits 5e-5
  // after the first in parameter, the piece between them is dropped.
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1e-5, 0, 0), OdGePoint3d(1e-5, 4, 0),
                               OdGePoint3d(3, 4, 0)})
    points.append(p);
  OdGeDoubleArray knots;
  // Four points at degree 1 need 4 + 1 + 1 = 6 knots, which puts the points at parameters 0, 5e-5,
  // 0.5 and 1.
  for (double k : {0.0, 0.0, 5e-5, 0.5, 1.0, 1.0})
    knots.append(k);
  const OdGeNurbCurve3d spline(1, OdGeKnotVector(knots), points);
  std::vector<kvnCurveSegment> segments;
  ASSERT_TRUE(splineToSegments(spline, segments));
  ASSERT_EQ(segments.size(), 2u);
  // A spline piece is not flagged as a line even where it is straight, as here.
  EXPECT_FALSE(segments[0].isLine);
  EXPECT_TRUE(segments[0].end.isEqualTo(OdGePoint3d(1e-5, 4, 0)));
  EXPECT_NEAR(segments[1].length, 3.0 - 1e-5, 1e-9);
}

TEST_F(CurveSegmentsTest, BezierAndOffsetCurvesGiveNothing)
{
  const OdGeLineSeg3d base(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0));
  std::vector<kvnCurveSegment> segments;
  EXPECT_FALSE(geCurveToSegments(OdGeOffsetCurve3d(base, OdGeVector3d::kZAxis, 1.0), segments));
  EXPECT_FALSE(geCurveToSegments(BezierKind(base, OdGeVector3d::kZAxis, 1.0), segments));
  EXPECT_TRUE(segments.empty());
}

TEST_F(CurveSegmentsTest, EndPointsComeFromTheEndSnaps)
{
  OdDbLinePtr line = OdDbLine::createObject();
  line->setEndPoint(OdGePoint3d(2, 0, 0));
  OdGePoint3dArray points;
  ASSERT_TRUE(entityEndPoints(OdDbEntityPtr(line.get()), points));
  EXPECT_EQ(points.size(), 2u);
  EXPECT_FALSE(entityEndPoints(OdDbEntityPtr(), points));
}
