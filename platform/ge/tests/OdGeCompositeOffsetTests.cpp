/*
 * Checks composite, offset and external curves of space, then interval comparison and knot
 * continuity, against values worked out by hand. The composite tests get a fresh curve from one
 * helper, so no state passes from test to test. Several tests copy a curve or hand it over, change
 * one side, and look at the other to see that nothing is shared.
 */
#include "GeTestUtils.h"

#include "OdGeCompositeCurve3d.h"
#include "OdGeOffsetCurve3d.h"
#include "OdGeExternalCurve3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeCircArc3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeKnotVector.h"
#include "OdGeMatrix3d.h"
#include "OdError.h"

#include <cmath>

using getest::kPi;

namespace
{
  // Each call allocates a new segment at z = 0, owned by the returned pointer. Its parameter runs
  // from 0 to 1 whatever its length, which the composite's parameter sums below rely on.
  OdSharedPtr<OdGeCurve3d> seg(double x0, double y0, double x1, double y1)
  {
    return OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(OdGePoint3d(x0, y0, 0), OdGePoint3d(x1, y1, 0)));
  }

  // a-b, then a quarter arc round (1, 1) from (1, 0) to (2, 1), then a segment up.
  OdGeCompositeCurve3d lineArcLine()
  {
    OdGeCurve3dPtrArray list;
    list.push_back(seg(0, 0, 1, 0));
    // The reference vector (0, -1, 0) puts angle 0 at (1, 0) and pi/2 at (2, 1), so the arc starts
    // and ends exactly where its neighbours do.
    list.push_back(OdSharedPtr<OdGeCurve3d>(new OdGeCircArc3d(OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis,
      OdGeVector3d(0, -1, 0), 1.0, 0.0, kPi / 2)));
    list.push_back(seg(2, 1, 2, 3));
    return OdGeCompositeCurve3d(list);
  }
}

TEST(OdGeCompositeCurve3d, GlobalParametersRunOverThePiecesInOrder)
{
  const OdGeCompositeCurve3d c = lineArcLine();
  ASSERT_EQ(c.numCurves(), 3);
  const OdGeInterval range = c.interval();
  EXPECT_NEAR(range.lowerBound(), 0.0, 1e-15);
  // The ranges of the pieces add up: 1 for the first segment, pi/2 for the arc in radians, 1 for
  // the last segment although it is 2 long.
  EXPECT_NEAR(range.upperBound(), 2.0 + kPi / 2, 1e-12);

  // Starts at a value that is no piece index, so a call that failed to write it would show.
  int seg = -1;
  EXPECT_NEAR(c.globalToLocalParam(0.5, seg), 0.5, 1e-15);
  EXPECT_EQ(seg, 0);
  // The first piece uses up 1 of the parameter; the remaining pi/4 is the arc's own angle.
  EXPECT_NEAR(c.globalToLocalParam(1.0 + kPi / 4, seg), kPi / 4, 1e-12);
  EXPECT_EQ(seg, 1);
  EXPECT_NEAR(c.localToGlobalParam(0.5, 2), 1.5 + kPi / 2, 1e-12);
  // Pieces are numbered 0 to 2, so 3 is one past the last.
  EXPECT_THROW(c.localToGlobalParam(0.0, 3), OdError);

  OdGePoint3d s, e;
  ASSERT_TRUE(c.hasStartPoint(s));
  ASSERT_TRUE(c.hasEndPoint(e));
  EXPECT_PRED_FORMAT3(getest::pointNear, s, OdGePoint3d(0, 0, 0), 1e-12);
  EXPECT_PRED_FORMAT3(getest::pointNear, e, OdGePoint3d(2, 3, 0), 1e-12);
  // This parameter is the joint of arc and last segment. Both give (2, 1), so the check holds
  // whichever piece is picked.
  EXPECT_PRED_FORMAT3(getest::pointNear, c.evalPoint(1.0 + kPi / 2), OdGePoint3d(2, 1, 0), 1e-12);
  // Length: 1 + pi/2 + 2.
  EXPECT_NEAR(c.length(), 3.0 + kPi / 2, 1e-9);

  OdGeVector3dArray d;
  // The middle of the arc: radius 1 run by angle gives a first derivative of length 1.
  c.evalPoint(1.0 + kPi / 4, 1, d);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_NEAR(d[0].length(), 1.0, 1e-12);

  const OdGePoint3d probe(2.5, 2.0, 0.0);
  EXPECT_PRED_FORMAT3(getest::pointNear, c.closestPointTo(probe), OdGePoint3d(2, 2, 0), 1e-9);
  // The last segment is twice as long as its parameter range.
  EXPECT_NEAR(c.paramOf(probe), 1.5 + kPi / 2, 1e-9);
}

TEST(OdGeCompositeCurve3d, ReverseTransformCopyAndRefusedPieces)
{
  OdGeCompositeCurve3d c = lineArcLine();
  // Must be taken before the reversal, as it stands for the untouched curve below.
  OdGeCompositeCurve3d copy(c);
  c.reverseParam();
  OdGePoint3d s, e;
  c.hasStartPoint(s);
  c.hasEndPoint(e);
  EXPECT_PRED_FORMAT3(getest::pointNear, s, OdGePoint3d(2, 3, 0), 1e-12);
  EXPECT_PRED_FORMAT3(getest::pointNear, e, OdGePoint3d(0, 0, 0), 1e-12);
  EXPECT_NEAR(c.length(), copy.length(), 1e-9);
  // The copy owns its pieces: reversing the original left it alone.
  copy.hasStartPoint(s);
  EXPECT_PRED_FORMAT3(getest::pointNear, s, OdGePoint3d(0, 0, 0), 1e-12);

  copy.transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5)));
  copy.hasEndPoint(e);
  EXPECT_PRED_FORMAT3(getest::pointNear, e, OdGePoint3d(2, 3, 5), 1e-12);

  OdGeCompositeCurve3d narrowed = lineArcLine();
  // Cuts half of the first and half of the last segment away and leaves the arc whole.
  ASSERT_TRUE(narrowed.setInterval(OdGeInterval(0.5, 1.0 + kPi / 2 + 0.5)));
  narrowed.hasStartPoint(s);
  narrowed.hasEndPoint(e);
  EXPECT_PRED_FORMAT3(getest::pointNear, s, OdGePoint3d(0.5, 0, 0), 1e-12);
  EXPECT_PRED_FORMAT3(getest::pointNear, e, OdGePoint3d(2, 2, 0), 1e-12);
  EXPECT_FALSE(narrowed.setInterval(OdGeInterval(-1.0, 1.0)));

  OdGeCurve3dPtrArray bad;
  bad.push_back(seg(0, 0, 1, 0));
  // The null piece comes after a good one, so the zero count below also shows that the good one
  // was not kept.
  bad.push_back(OdSharedPtr<OdGeCurve3d>());
  OdGeCompositeCurve3d empty;
  EXPECT_THROW(empty.setCurveList(bad), OdError);
  EXPECT_EQ(empty.numCurves(), 0);
  EXPECT_FALSE(empty.hasStartPoint(s));
}

TEST(OdGeOffsetCurve3d, OffsetsToTheRightOfTheBaseAndKeepsItsOwnCopy)
{
  OdGeLineSeg3d base(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  OdGeOffsetCurve3d off(base, OdGeVector3d::kZAxis, 2.0);
  // Moves the base after the offset was built. Had the offset followed it, parameter 0.5 would
  // give (0.5, 3, 0).
  base.set(OdGePoint3d(0, 5, 0), OdGePoint3d(1, 5, 0));
  // x cross z = -y: a positive distance goes to -y.
  EXPECT_PRED_FORMAT3(getest::pointNear, off.evalPoint(0.5), OdGePoint3d(5, -2, 0), 1e-12);
  ASSERT_NE(off.curve(), nullptr);
  EXPECT_EQ(off.curve()->type(), OdGe::kLineSeg3d);

  // On a circle of radius 3 run counter-clockwise, the right side is outside.
  OdGeCircArc3d circle(OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis, 3.0);
  OdGeOffsetCurve3d ring(circle, OdGeVector3d::kZAxis, 1.0);
  OdGeVector3dArray d;
  const OdGePoint3d p = ring.evalPoint(kPi / 3, 2, d);
  EXPECT_NEAR(p.distanceTo(OdGePoint3d::kOrigin), 4.0, 1e-12);
  // The offset circle has radius 3 + 1 = 4 and is run by angle, so both derivatives have length 4.
  // The second one is held to a looser bound.
  EXPECT_NEAR(d[0].length(), 4.0, 1e-9);
  EXPECT_NEAR(d[1].length(), 4.0, 1e-4);

  OdGeOffsetCurve3d moved(ring);
  moved.transformBy(OdGeMatrix3d::scaling(2.0));
  // Scaling by 2 must act on the base radius and the distance alike: 6 + 2 = 8.
  EXPECT_NEAR(moved.evalPoint(0.0).distanceTo(OdGePoint3d::kOrigin), 8.0, 1e-12);
  EXPECT_NEAR(moved.offsetDistance(), 2.0, 1e-15);

  OdGeOffsetCurve3d reversed(off);
  reversed.reverseParam();
  OdGePoint3d s;
  ASSERT_TRUE(reversed.hasStartPoint(s));
  // Reversing the base swaps its right and left. The offset has to make up for that, or the start
  // would land at (10, 2, 0).
  EXPECT_PRED_FORMAT3(getest::pointNear, s, OdGePoint3d(10, -2, 0), 1e-9);
}

TEST(OdGeExternalCurve3d, NativeCurveIsHandedOutAsACopy)
{
  OdGeExternalCurve3d none;
  // A non-null start value, never dereferenced, so that the null check shows the failed call
  // cleared the pointer.
  OdGeCurve3d* native = reinterpret_cast<OdGeCurve3d*>(1);
  EXPECT_FALSE(none.isNativeCurve(native));
  EXPECT_EQ(native, nullptr);
  OdGePoint3d s;
  EXPECT_FALSE(none.hasStartPoint(s));

  // The segment is a temporary that dies with this statement, so the later calls cannot depend on
  // it.
  OdGeExternalCurve3d ext(OdGeLineSeg3d(OdGePoint3d(1, 2, 3), OdGePoint3d(4, 5, 6)));
  ASSERT_TRUE(ext.isNativeCurve(native));
  // The caller owns the curve it was handed and has to delete it.
  std::unique_ptr<OdGeCurve3d> owned(native);
  EXPECT_EQ(owned->type(), OdGe::kLineSeg3d);
  EXPECT_PRED_FORMAT3(getest::pointNear, ext.evalPoint(1.0), OdGePoint3d(4, 5, 6), 1e-15);
}

TEST(OdGeIntervalAndKnots, EqualAtEitherSideAndContinuityAtKnots)
{
  // The flag tells which side the number bounds: up has an upper bound of 1 and no lower one, unb
  // has neither.
  const OdGeInterval a(0.0, 1.0), b(0.0, 2.0), up(false, 1.0), unb;
  EXPECT_TRUE(a.isEqualAtLower(b));
  EXPECT_FALSE(a.isEqualAtUpper(b));
  EXPECT_TRUE(a.isEqualAtUpper(up));
  EXPECT_FALSE(a.isEqualAtLower(up));
  // Two sides without a bound count as equal, whereas an open side equals no number, as the last
  // check of this group shows.
  EXPECT_TRUE(up.isEqualAtLower(unb));
  EXPECT_TRUE(a.isEqualAtLower(0.5e-12));
  EXPECT_FALSE(a.isEqualAtLower(1e-9));
  EXPECT_FALSE(up.isEqualAtLower(0.0));

  OdGeDoubleArray k;
  // Degree 3 with 7 points needs 7 + 3 + 1 = 11 knots. The inner knot 0.7 is double.
  for (double v : { 0.0, 0.0, 0.0, 0.0, 0.5, 0.7, 0.7, 1.0, 1.0, 1.0, 1.0 })
    k.append(v);
  OdGePoint3dArray pts;
  for (int i = 0; i < 7; ++i)
    pts.append(OdGePoint3d(i, i % 2, 0));
  const OdGeNurbCurve3d nurb(3, OdGeKnotVector(k), pts);
  // Continuity is the degree less the multiplicity: 3 - 1 = 2 at 0.5 and 3 - 2 = 1 at 0.7.
  EXPECT_EQ(nurb.continuityAtKnot(4), 2);
  EXPECT_EQ(nurb.continuityAtKnot(5), 1);
  // Neither the start of the curve nor index 11, one past the last knot, has a continuity to
  // report.
  EXPECT_EQ(nurb.continuityAtKnot(0), -1);
  EXPECT_EQ(nurb.continuityAtKnot(11), -1);
  // A looser tolerance merges 0.5 and 0.7.
  EXPECT_EQ(nurb.continuityAtKnot(4, OdGeTol(0.3)), 0);
}
