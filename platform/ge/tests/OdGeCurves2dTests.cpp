// The composite and NURBS curves of the plane.
#include "OdGeCompositeCurve2d.h"
#include "OdGeGbl.h"
#include "OdGeKnotVector.h"
#include "OdGeLineSeg2d.h"
#include "OdGeMatrix2d.h"
#include "OdGeNurbCurve2d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two unit segments that meet at (1, 0), so the path is 2 long and ends at (1, 1). Each call
// builds new pieces.
OdGeCurve2dPtrArray lShape()
{
  OdGeCurve2dPtrArray pieces;
  pieces.append(OdSharedPtr<OdGeCurve2d>(new OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(1, 0))));
  pieces.append(OdSharedPtr<OdGeCurve2d>(new OdGeLineSeg2d(OdGePoint2d(1, 0), OdGePoint2d(1, 1))));
  return pieces;
}

} // namespace

TEST(OdGeCompositeCurve2dTest, PiecesEvaluateOneAfterTheOther)
{
  OdGeCompositeCurve2d c(lShape());
  EXPECT_EQ(c.numCurves(), 2);
  EXPECT_EQ(c.type(), OdGe::kCompositeCrv2d);
  const OdGeInterval range = c.interval();
  // Measured as a difference, and later parameters are taken from the lower bound, so the test
  // does not assume that the range starts at 0.
  EXPECT_DOUBLE_EQ(range.upperBound() - range.lowerBound(), 2.0);
  // 1.5 is the whole first piece and half of the second.
  EXPECT_TRUE(c.evalPoint(range.lowerBound() + 1.5).isEqualTo(OdGePoint2d(1, 0.5)));
  EXPECT_NEAR(c.length(), 2.0, 1e-9);
  EXPECT_NEAR(c.paramOf(OdGePoint2d(1, 0.5)) - range.lowerBound(), 1.5, 1e-6);
  int piece = -1;
  const double local = c.globalToLocalParam(range.lowerBound() + 1.5, piece);
  EXPECT_EQ(piece, 1);
  // Local and back to global must return the same parameter.
  EXPECT_NEAR(c.localToGlobalParam(local, piece), range.lowerBound() + 1.5, 1e-12);
  OdGePoint2d start, end;
  c.reverseParam();
  ASSERT_TRUE(c.hasStartPoint(start) && c.hasEndPoint(end));
  EXPECT_TRUE(start.isEqualTo(OdGePoint2d(1, 1)));
  EXPECT_TRUE(end.isEqualTo(OdGePoint2d(0, 0)));
  c.transformBy(OdGeMatrix2d::translation(OdGeVector2d(5, 0)));
  c.hasStartPoint(start);
  // The reversed curve starts at (1, 1), and the move by 5 in x takes it to (6, 1).
  EXPECT_TRUE(start.isEqualTo(OdGePoint2d(6, 1)));
  OdSharedPtr<OdGeEntity2d> copy(c.copy());
  EXPECT_TRUE(copy->isEqualTo(c));
}

TEST(OdGeNurbCurve2dTest, DefinitionEvaluationAndReversal)
{
  OdGePoint2dArray poles;
  poles.append(OdGePoint2d(0, 0));
  poles.append(OdGePoint2d(1, 2));
  poles.append(OdGePoint2d(2, 0));
  const double k[] = {0, 0, 0, 1, 1, 1};
  OdGeKnotVector knots(6, k);
  OdGeNurbCurve2d curve(2, knots, poles);
  EXPECT_EQ(curve.type(), OdGe::kNurbCurve2d);
  // The points weigh 1/4, 1/2 and 1/4 here: x = 0.5 + 0.5 = 1 and y = 0.5 * 2 = 1.
  EXPECT_TRUE(curve.evalPoint(0.5).isEqualTo(OdGePoint2d(1, 1)));
  OdGeVector2dArray d;
  curve.evalPoint(0.0, 1, d);
  ASSERT_EQ(d.size(), 1u);
  // At the start the derivative is the degree times the first leg: 2 * (1, 2).
  EXPECT_TRUE(d[0].isEqualTo(OdGeVector2d(2, 4)));
  int degree = 0;
  // Starts out true, so the false expected below must have been written by the call.
  bool rational = true, periodic = true;
  OdGeKnotVector backKnots;
  OdGePoint2dArray backPoles;
  OdGeDoubleArray weights;
  curve.getDefinitionData(degree, rational, periodic, backKnots, backPoles, weights);
  EXPECT_EQ(degree, 2);
  EXPECT_FALSE(rational);
  EXPECT_EQ(backPoles.size(), 3u);
  curve.reverseParam();
  EXPECT_TRUE(curve.startPoint().isEqualTo(OdGePoint2d(2, 0)));
  // A definition with the wrong knot count is refused; the curve stays.
  const double bad[] = {0, 0, 1, 1};
  OdGeContext::ErrorFunc old = OdGeContext::gErrorFunc;
  // The handler is global. With one that does nothing, the refused call comes back with false; the
  // old one has to be restored, or later tests would run without theirs.
  OdGeContext::gErrorFunc = [](OdResult) {};
  // Four knots where 3 + 2 + 1 = 6 are needed.
  EXPECT_FALSE(curve.set(2, OdGeKnotVector(4, bad), poles, OdGeDoubleArray()));
  OdGeContext::gErrorFunc = old;
  EXPECT_EQ(curve.numControlPoints(), 3);
}

