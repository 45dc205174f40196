/*
 * Checks the protocol extensions that answer geometric queries for curves and intersect entities.
 * The fixture keeps the extension that was registered for OdDbCurve before, attaches the tested
 * one and detaches it at the end. The queries return a result code and fill output arguments, and
 * the tests look at both, since a failed or refused query must leave the curve and the outputs as
 * they were. Expected points are worked out by hand from simple lines, arcs and boxes.
 */
#include "kvnDbCurvePE.h"

#include "kvnRuntimeTest.h"

#include "OdDbCircle.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdDbSpline.h"
#include "OdDbText.h"
#include "OdGePlane.h"
#include "OdGeKnotVector.h"
#include "OdRxClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
  class kvnCurveExtension : public kvnGeometricEntitiesTest
  {
  protected:
    void SetUp() override
    {
      kvnGeometricEntitiesTest::SetUp();
      // Taken before the attach, which puts another extension in its place; a later test compares
      // against it.
      m_default = OdDbCurve::desc()->getX(OdDbCurvePE::desc());
      kvnAttachCurvePE();
    }
    void TearDown() override
    {
      // Detached while the classes of the base fixture are still there.
      kvnDetachCurvePE();
      kvnGeometricEntitiesTest::TearDown();
    }

    static OdDbLinePtr line(const OdGePoint3d& a, const OdGePoint3d& b)
    {
      OdDbLinePtr l = OdDbLine::createObject();
      l->setStartPoint(a);
      l->setEndPoint(b);
      return l;
    }

    OdRxObjectPtr m_default;
  };
}

TEST_F(kvnCurveExtension, AttachedWhileLoadedAndThePreviousOneBackAfterwards)
{
  OdDbLinePtr l = line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  EXPECT_EQ(OdDbCurvePE::cast(OdDbCurve::desc()->getX(OdDbCurvePE::desc())).get(),
    static_cast<OdDbCurvePE*>(kvnCurvePE()));
  kvnDetachCurvePE();
  const OdRxObjectPtr back = OdDbCurve::desc()->getX(OdDbCurvePE::desc());
  EXPECT_FALSE(back.isNull());
  EXPECT_EQ(back.get(), m_default.get());
  // Attached again, so that the detach in TearDown() has its counterpart.
  kvnAttachCurvePE();
}

TEST_F(kvnCurveExtension, ClosestPointsStayOnTheCurve)
{
  const kvnDbCurvePE& pe = *kvnCurvePE();
  const OdDbSplinePtr s = wave(5.0);
  OdGePoint3d p;
  // The search runs in the view along Z, but the answer lies on the spline itself, at its height 5
  // and not at the height 0 of the given point.
  ASSERT_EQ(pe.getClosestPointTo(s, OdGePoint3d(4, 3, 0), OdGeVector3d::kZAxis, p), eOk);
  EXPECT_NEAR(p.z, 5.0, 1e-9);
  OdGePoint3d own;
  ASSERT_EQ(pe.getClosestPointTo(s, p, own), eOk);
  EXPECT_LT(own.distanceTo(p), 1e-6);
  // Seen from above, the nearest point of a line is where the plan view is nearest.
  const OdDbLinePtr tilted = line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 10));
  // In plan the line covers x from 0 to 10 and the target is (3, 4), so the nearest place is x =
  // 3, where the line is at z = 3. The target's height of -20 plays no part; in space the nearest
  // point would be the start (0, 0, 0).
  ASSERT_EQ(pe.getClosestPointTo(tilted, OdGePoint3d(3, 4, -20), OdGeVector3d::kZAxis, p), eOk);
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(3, 0, 3), OdGeTol(1e-9)));
  OdDbTextPtr text = OdDbText::createObject();
  OdGePoint3d untouched(7, 7, 7);
  // A null curve is reported by the result code, and the output point keeps its value.
  EXPECT_EQ(pe.getClosestPointTo(static_cast<const OdDbCurve*>(nullptr), OdGePoint3d(), untouched),
    kvnCurveQueryFailed);
  EXPECT_EQ(untouched, OdGePoint3d(7, 7, 7));
}

TEST_F(kvnCurveExtension, OffsetsProjectionsAndRefusals)
{
  const kvnDbCurvePE& pe = *kvnCurvePE();
  const OdDbLinePtr seg = line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0));
  OdRxObjectPtrArray offsets;
  // A line's projection is no B-spline.
  EXPECT_EQ(pe.getOffsetCurvesGivenPlaneNormal(seg, OdGeVector3d::kZAxis, 1.0, offsets), kvnCurveQueryFailed);
  // An arc's offset keeps its ends: no whole circle.
  OdDbArcPtr arc = OdDbArc::createObject();
  arc->setRadius(2.0);
  arc->setStartAngle(0.0);
  arc->setEndAngle(M_PI / 2);
  ASSERT_EQ(pe.getOffsetCurves(arc, 0.5, offsets), eOk);
  ASSERT_EQ(offsets.size(), 1u);
  OdDbCurvePtr first = OdDbCurve::cast(offsets[0]);
  ASSERT_FALSE(first.isNull());
  OdGePoint3d s, e;
  ASSERT_EQ(first->getStartPoint(s), eOk);
  ASSERT_EQ(first->getEndPoint(e), eOk);
  const double r = s.distanceTo(OdGePoint3d::kOrigin);
  // Either side is accepted for the offset: 2 + 0.5 or 2 - 0.5.
  EXPECT_TRUE(std::fabs(r - 2.5) < 1e-6 || std::fabs(r - 1.5) < 1e-6) << r;
  // The ends of a quarter arc are r * sqrt(2) apart, 3.54 for r = 2.5. On a whole circle start and
  // end would coincide and give 0.
  EXPECT_NEAR(s.distanceTo(e), r * std::sqrt(2.0), 1e-6);

  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->setRadius(2.0);
  OdRxObjectPtrArray rings;
  ASSERT_EQ(pe.getOffsetCurves(circle, 0.5, rings), eOk);
  ASSERT_EQ(rings.size(), 1u);

  OdDbCurvePtr projected;
  const OdGePlane ground(OdGePoint3d(0, 0, -1), OdGeVector3d::kZAxis);
  ASSERT_EQ(pe.getOrthoProjectedCurve(wave(5.0), ground, &projected), eOk);
  ASSERT_EQ(projected->getStartPoint(s), eOk);
  EXPECT_NEAR(s.z, -1.0, 1e-9);
  ASSERT_EQ(pe.getProjectedCurve(wave(5.0), ground, OdGeVector3d(0, 1, -1), &projected), eOk);
  ASSERT_EQ(projected->getStartPoint(s), eOk);
  EXPECT_NEAR(s.z, -1.0, 1e-9);
  // Along (0, 1, -1) the fall from z = 5 to z = -1 is 6, so y grows by 6 as well, from -1 at the
  // start of the wave to 5.
  EXPECT_NEAR(s.y, -1.0 + 6.0, 1e-9);
  // A direction along the plane reaches it nowhere: the query fails.
  EXPECT_EQ(pe.getProjectedCurve(wave(5.0), ground, OdGeVector3d(1, 0, 0), &projected), kvnCurveQueryFailed);

  OdDbSplinePtr spline;
  EXPECT_EQ(pe.getSpline(wave(0.0), &spline), eOk);
  EXPECT_FALSE(spline.isNull());

  OdRxObjectPtrArray pieces;
  // Splitting and extending are refused even for a parameter or point on the line, with a code
  // that differs from the one for a failed query.
  EXPECT_EQ(pe.getSplitCurves(seg, OdGeDoubleArray{ 0.5 }, pieces), kvnCurveQueryRefused);
  EXPECT_EQ(pe.getSplitCurves(seg, OdGePoint3dArray{ OdGePoint3d(1, 0, 0) }, pieces), kvnCurveQueryRefused);
  EXPECT_EQ(pe.extend(seg.get(), 2.0), kvnCurveQueryRefused);
  EXPECT_EQ(pe.extend(seg.get(), true, OdGePoint3d(-1, 0, 0)), kvnCurveQueryRefused);
  EXPECT_TRUE(pieces.isEmpty());
  // The refused extensions left the line's start where it was.
  ASSERT_EQ(seg->getStartPoint(s), eOk);
  EXPECT_EQ(s, OdGePoint3d(0, 0, 0));
}

TEST_F(kvnCurveExtension, IntersectionsOfCurvesAndOfBoxes)
{
  const kvnDbEntityIntersectionPE& pe = *kvnEntityIntersectionPE();
  // Both lines are diagonals of the same square of side 4 and meet at its centre (2, 2). The third
  // has the plan of the second, 3 units higher.
  const OdDbLinePtr a = line(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 4, 0));
  const OdDbLinePtr b = line(OdGePoint3d(0, 4, 0), OdGePoint3d(4, 0, 0));
  const OdDbLinePtr above = line(OdGePoint3d(0, 4, 3), OdGePoint3d(4, 0, 3));
  OdGePoint3dArray points;
  ASSERT_EQ(pe.intersectWith(a, b, OdDb::kOnBothOperands, points), eOk);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_TRUE(points[0].isEqualTo(OdGePoint3d(2, 2, 0), OdGeTol(1e-6)));
  // Crossing only in plan: dropped without a plane, found on the plane.
  points.clear();
  ASSERT_EQ(pe.intersectWith(a, above, OdDb::kOnBothOperands, points), eOk);
  EXPECT_TRUE(points.isEmpty());
  // This plane is horizontal at z = 1, so the crossing comes out at that height, on neither of the
  // two lines.
  const OdGePlane tilted(OdGePoint3d(5, 5, 1), OdGeVector3d(0, 0, 1));
  ASSERT_EQ(pe.intersectWith(a, above, OdDb::kOnBothOperands, tilted, points), eOk);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_TRUE(points[0].isEqualTo(OdGePoint3d(2, 2, 1), OdGeTol(1e-6)));

  // Boxes where their outlines cross, bottom and top.
  OdDbLinePtr boxA = line(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 1));
  OdDbLinePtr boxB = line(OdGePoint3d(1, 1, 0), OdGePoint3d(3, 3, 1));
  points.clear();
  ASSERT_EQ(pe.boundingBoxIntersectWith(boxA, boxB, OdDb::kOnBothOperands, points), eOk);
  ASSERT_EQ(points.size(), 4u);
  const OdGePoint3d expected[] = { OdGePoint3d(1, 2, 0), OdGePoint3d(2, 1, 0), OdGePoint3d(1, 2, 1),
    OdGePoint3d(2, 1, 1) };
  // The points are looked up one by one, so their order in the result is free.
  for (const OdGePoint3d& p : expected)
  {
    bool found = false;
    for (const OdGePoint3d& q : points)
      found = found || q.isEqualTo(p);
    EXPECT_TRUE(found) << p.x << " " << p.y << " " << p.z;
  }
  OdDbLinePtr far = line(OdGePoint3d(10, 10, 0), OdGePoint3d(11, 11, 0));
  points.clear();
  // Boxes that do not meet give eNoIntersections, whereas the lines above that cross in plan gave
  // eOk with no points. Callers must check both the code and the array.
  EXPECT_EQ(pe.boundingBoxIntersectWith(boxA, far, OdDb::kOnBothOperands, points), eNoIntersections);
  EXPECT_TRUE(points.isEmpty());
  OdDbTextPtr text = OdDbText::createObject();
  // A text is not a curve, and this too is answered with eNoIntersections.
  EXPECT_EQ(pe.intersectWith(text, far, OdDb::kOnBothOperands, points), eNoIntersections);
}
