// The curves of the plane that share their code with their twins of space.
#include "OdGeNurbCurve2d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeCompositeCurve2d.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeLineSeg2d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeCircArc2d.h"
#include "OdGeCircArc3d.h"
#include "OdGeEllipArc3d.h"
#include "OdGeMatrix2d.h"
#include "OdError.h"
#include "GeTestUtils.h"

#include <memory>

namespace
{
  // A rational quadratic quarter circle of radius 2 about the origin.
  OdGeNurbCurve2d quarterCircle2d()
  {
    // Three points and degree 2 need 3 + 2 + 1 = 6 knots. The triple end knots make the curve
    // start and end on its outer points.
    const double k[] = { 0, 0, 0, 1, 1, 1 };
    OdGePoint2dArray pts;
    pts.push_back(OdGePoint2d(2, 0));
    pts.push_back(OdGePoint2d(2, 2));
    pts.push_back(OdGePoint2d(0, 2));
    OdGeDoubleArray w;
    w.push_back(1);
    // The cosine of half the 90 degree sweep. With weight 1 the curve would be a parabola and the
    // radius checks would fail between the ends.
    w.push_back(std::sqrt(0.5));
    w.push_back(1);
    return OdGeNurbCurve2d(2, OdGeKnotVector(6, k), pts, w);
  }

  // A new segment for each call, with parameter range 0 to 1 whatever its length.
  OdSharedPtr<OdGeCurve2d> seg(double x0, double y0, double x1, double y1)
  {
    return OdSharedPtr<OdGeCurve2d>(new OdGeLineSeg2d(OdGePoint2d(x0, y0), OdGePoint2d(x1, y1)));
  }
}

TEST(OdGeNurbCurve2d, EvaluatesLikeItsTwinOfSpace)
{
  const OdGeNurbCurve2d c = quarterCircle2d();
  EXPECT_EQ(OdGe::kNurbCurve2d, c.type());
  EXPECT_TRUE(c.isKindOf(OdGe::kSplineEnt2d));
  EXPECT_TRUE(c.isRational());
  // The conversion returns a new curve that the caller must delete.
  std::unique_ptr<OdGeCurve3d> twin(c.convertTo3d());
  ASSERT_TRUE(twin);
  EXPECT_EQ(OdGe::kNurbCurve3d, twin->type());
  for (double t : { 0.0, 0.2, 0.5, 0.9, 1.0 })
  {
    OdGeVector2dArray d2;
    OdGeVector3dArray d3;
    const OdGePoint2d p = c.evalPoint(t, 2, d2);
    const OdGePoint3d q = twin->evalPoint(t, 2, d3);
    // At each parameter the point must lie on the circle of radius 2, and the twin must give the
    // same point and second derivative at z = 0.
    EXPECT_NEAR(2.0, p.asVector().length(), 1.e-12) << t;
    EXPECT_POINT_NEAR(OdGePoint3d(p.x, p.y, 0), q, 1.e-12);
    EXPECT_VECTOR_NEAR(OdGeVector3d(d2[1].x, d2[1].y, 0), d3[1], 1.e-9);
  }
  // A quarter of the circumference: 2 * pi * 2 / 4 = pi.
  EXPECT_NEAR(std::acos(-1.0), c.length(), 1.e-9);
  // The probe lies on the diagonal, 6 from the origin, so the closest point is the middle of the
  // arc, which symmetry puts at parameter 0.5.
  EXPECT_NEAR(0.5, c.paramOf(OdGePoint2d(std::sqrt(2.0) * 3, std::sqrt(2.0) * 3)), 1.e-9);
  // Half the length lies at the middle parameter of a symmetric arc.
  EXPECT_NEAR(0.5, c.paramAtLength(0.0, c.length() / 2), 1.e-6);
}

TEST(OdGeNurbCurve2d, DefinitionReverseCopyAndRefusals)
{
  OdGeNurbCurve2d c = quarterCircle2d();
  OdGeKnotVector knots;
  OdGePoint2dArray pts;
  OdGeDoubleArray w;
  // Fills pts and w as well, which the refused call at the end of this test passes back in.
  getest::expectDefinition(c, 2, true, false, knots, pts, w);
  EXPECT_EQ(6, knots.length());
  EXPECT_EQ(3u, pts.size());

  // Taken before the reversal, so it must still start at (2, 0) and no longer equal c.
  std::unique_ptr<OdGeEntity2d> copy(c.copy());
  c.reverseParam();
  EXPECT_POINT2D_NEAR(OdGePoint2d(0, 2), c.evalPoint(c.startParam()), 1.e-12);
  EXPECT_POINT2D_NEAR(OdGePoint2d(2, 0), static_cast<OdGeNurbCurve2d&>(*copy).startPoint(), 1.e-12);
  EXPECT_FALSE(copy->isEqualTo(c));

  // A knot vector of the wrong length leaves the curve as it was.
  EXPECT_THROW(c.set(2, OdGeKnotVector(), pts, w), OdError);
  EXPECT_EQ(2, c.degree());
  EXPECT_EQ(3, c.numControlPoints());
}

TEST(OdGeCompositeCurve2d, PiecesParametersLengthAndReverse)
{
  OdGeCurve2dPtrArray pieces;
  pieces.push_back(seg(0, 0, 4, 0));
  // A half circle from (4, 0) through (5, 1) to (4, 2), which joins the two straight pieces into a
  // sideways U.
  pieces.push_back(OdSharedPtr<OdGeCurve2d>(new OdGeCircArc2d(OdGePoint2d(4, 1), 1, -std::acos(-1.0) / 2,
    std::acos(-1.0) / 2)));
  pieces.push_back(seg(4, 2, 0, 2));
  OdGeCompositeCurve2d c(pieces);
  EXPECT_EQ(OdGe::kCompositeCrv2d, c.type());
  EXPECT_EQ(3, c.numCurves());
  const double pi = std::acos(-1.0);
  // Parameters add up to 1 + pi + 1, while the lengths add up to 4 + pi + 4, as each segment is 4
  // long but runs from 0 to 1.
  EXPECT_NEAR(2.0 + pi, c.interval().upperBound(), 1.e-12);
  EXPECT_NEAR(8.0 + pi, c.length(), 1.e-9);

  int seg = -1;
  // The first two pieces use up 1 + pi, which leaves 0.5 on piece 2.
  EXPECT_NEAR(0.5, c.globalToLocalParam(1.0 + pi + 0.5, seg), 1.e-12);
  EXPECT_EQ(2, seg);
  EXPECT_NEAR(1.0 + pi, c.localToGlobalParam(0.0, 2), 1.e-12);
  // A quarter of a turn into the arc's angles from -pi/2 reaches angle 0, the rightmost point.
  EXPECT_POINT2D_NEAR(OdGePoint2d(5, 1), c.evalPoint(1.0 + pi / 2), 1.e-12);
  EXPECT_POINT2D_NEAR(OdGePoint2d(5, 1), c.closestPointTo(OdGePoint2d(7, 1)), 1.e-9);
  EXPECT_NEAR(1.0 + pi / 2, c.paramOf(OdGePoint2d(7, 1)), 1.e-9);

  // The pieces are the composite's own: changing the caller's list changes nothing.
  pieces[0]->transformBy(OdGeMatrix2d::translation(OdGeVector2d(0, 10)));
  OdGePoint2d start;
  ASSERT_TRUE(c.hasStartPoint(start));
  EXPECT_POINT2D_NEAR(OdGePoint2d(0, 0), start, 1.e-12);

  std::unique_ptr<OdGeEntity2d> copy(c.copy());
  c.reverseParam();
  ASSERT_TRUE(c.hasStartPoint(start));
  EXPECT_POINT2D_NEAR(OdGePoint2d(0, 2), start, 1.e-12);
  EXPECT_NEAR(8.0 + pi, c.length(), 1.e-9);
  EXPECT_FALSE(copy->isEqualTo(c));

  // After the reversal the first segment takes 0 to 1 and the arc begins at 1, so this keeps one
  // radian of a circle of radius 1, of length 1.
  EXPECT_TRUE(c.setInterval(OdGeInterval(1.0, 2.0)));
  // Reaches past the end of the range. The length of 1 on the next line shows that the refusal
  // left the earlier interval in force.
  EXPECT_FALSE(c.setInterval(OdGeInterval(1.0, 100.0)));
  EXPECT_NEAR(1.0, c.length(), 1.e-9);
  c.transformBy(OdGeMatrix2d::translation(OdGeVector2d(1, 0)));
  ASSERT_TRUE(c.hasStartPoint(start));
  // The narrowed curve starts at the head of the reversed arc, (4, 2), and the move adds 1 to x.
  EXPECT_POINT2D_NEAR(OdGePoint2d(5, 2), start, 1.e-12);
}

TEST(OdGeCurveConversions, BetweenThePlaneAndSpace)
{
  // One curve of the plane, the type it must become in space, and a name that goes into the
  // failure messages.
  struct Case
  {
    const char* name;
    std::shared_ptr<OdGeCurve2d> curve;
    OdGe::EntityId kind3d;
  };
  OdGeCurve2dPtrArray pieces;
  pieces.push_back(seg(0, 0, 1, 0));
  pieces.push_back(seg(1, 0, 1, 1));
  const Case cases[] = {
    { "segment", std::make_shared<OdGeLineSeg2d>(OdGePoint2d(1, 2), OdGePoint2d(3, 5)), OdGe::kLineSeg3d },
    { "arc", std::make_shared<OdGeCircArc2d>(OdGePoint2d(1, 1), 2.0, 0.5, 2.0), OdGe::kCircArc3d },
    { "clockwise arc", std::make_shared<OdGeCircArc2d>(OdGePoint2d(1, 1), 2.0, 0.5, 2.0, OdGeVector2d::kYAxis, true),
      OdGe::kCircArc3d },
    { "nurbs", std::make_shared<OdGeNurbCurve2d>(quarterCircle2d()), OdGe::kNurbCurve3d },
    { "composite", std::make_shared<OdGeCompositeCurve2d>(pieces), OdGe::kCompositeCrv3d },
  };
  for (const Case& c : cases)
  {
    std::unique_ptr<OdGeCurve3d> up(c.curve->convertTo3d());
    ASSERT_TRUE(up) << c.name;
    EXPECT_EQ(c.kind3d, up->type()) << c.name;
    // Back from the converted curve rather than from the first one, so an error in either
    // direction shows up.
    std::unique_ptr<OdGeCurve2d> back(up->convertTo2d(OdGeContext::gTol, false));
    ASSERT_TRUE(back) << c.name;
    EXPECT_EQ(c.curve->type(), back->type()) << c.name;
    const OdGeInterval range = c.curve->interval();
    // The ranges must match, because the loop below evaluates the three curves at the same t.
    EXPECT_TRUE(range == up->interval()) << c.name;
    // Five samples: both ends and the quarter points. Comparing at equal t also catches a
    // clockwise arc that came back running the other way.
    for (int i = 0; i <= 4; ++i)
    {
      const double t = range.lowerBound() + range.length() * i / 4;
      const OdGePoint2d p = c.curve->evalPoint(t);
      EXPECT_POINT_NEAR(OdGePoint3d(p.x, p.y, 0), up->evalPoint(t), 1.e-12);
      EXPECT_POINT2D_NEAR(p, back->evalPoint(t), 1.e-12);
    }
  }

  // An arc seen at a slant and an ellipse are projected through sampled points.
  const OdGeCircArc3d slanted(OdGePoint3d(0, 0, 1), OdGeVector3d(1, 0, 1), 3.0);
  const OdGeEllipArc3d ellipse(OdGePoint3d(1, 1, 1), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 3.0, 1.0);
  // The casts give both list entries one pointer type; without them the list's type could not be
  // deduced.
  for (const OdGeCurve3d* curve : { static_cast<const OdGeCurve3d*>(&slanted), static_cast<const OdGeCurve3d*>(&ellipse) })
  {
    std::unique_ptr<OdGeCurve2d> flat(curve->convertTo2d(OdGeTol(1.e-4), false));
    ASSERT_TRUE(flat);
    for (double t : { 0.3, 1.7, 4.0 })
    {
      const OdGePoint3d p = curve->evalPoint(t);
      // Projection drops z but must keep the parameter, since both curves are read at the same t.
      // The bound is ten times the tolerance asked for.
      EXPECT_LE(flat->evalPoint(t).distanceTo(OdGePoint2d(p.x, p.y)), 1.e-3) << t;
    }
  }
}
