/*
 * Checks axis-aligned boxes in the plane and in space, the bounding block that can also be turned,
 * and parameter intervals. Boxes start out invalid and become valid by taking in points or other
 * boxes, and the tests follow that growth before they go on to containment, overlap and
 * transformation. Where coordinates are merely picked out of the input the tolerance is 0.0; where
 * a rotation or scaling computes them a small one is allowed. Tables of cases drive the overlap
 * and interval checks.
 */
#include "GeTestUtils.h"

#include "OdGeExtents2d.h"
#include "OdGeExtents3d.h"
#include "OdGeBoundBlock3d.h"
#include "OdGeInterval.h"
#include "OdGeMatrix2d.h"
#include "OdGeMatrix3d.h"

#include <cmath>

using getest::kPi;
using getest::kEps;

TEST(OdGeExtents3d, StartsInvalidAndGrowsByPoints)
{
  OdGeExtents3d ext;
  // A new box holds nothing, and the first point added becomes both its corners.
  EXPECT_FALSE(ext.isValidExtents());
  EXPECT_FALSE(OdGeExtents3d::kInvalid.isValidExtents());
  ext.addPoint(OdGePoint3d(1, 2, 3));
  EXPECT_TRUE(ext.isValidExtents());
  EXPECT_POINT_NEAR(ext.minPoint(), OdGePoint3d(1, 2, 3), 0.0);
  EXPECT_POINT_NEAR(ext.maxPoint(), OdGePoint3d(1, 2, 3), 0.0);

  OdGePoint3dArray pts;
  pts.append(OdGePoint3d(-1, 5, 0));
  pts.append(OdGePoint3d(4, -2, 8));
  ext.addPoints(pts);
  // Each axis is handled by itself: the minimum takes x from the first new point and y from the
  // second, so it need not be one of the points.
  EXPECT_POINT_NEAR(ext.minPoint(), OdGePoint3d(-1, -2, 0), 0.0);
  EXPECT_POINT_NEAR(ext.maxPoint(), OdGePoint3d(4, 5, 8), 0.0);
  EXPECT_POINT_NEAR(ext.center(), OdGePoint3d(1.5, 1.5, 4), 0.0);

  // An invalid box adds nothing; a valid one is merged.
  ext.addExt(OdGeExtents3d());
  EXPECT_POINT_NEAR(ext.minPoint(), OdGePoint3d(-1, -2, 0), 0.0);
  ext.addExt(OdGeExtents3d(OdGePoint3d(0, 0, -3), OdGePoint3d(10, 0, 0)));
  EXPECT_POINT_NEAR(ext.minPoint(), OdGePoint3d(-1, -2, -3), 0.0);
  EXPECT_POINT_NEAR(ext.maxPoint(), OdGePoint3d(10, 5, 8), 0.0);

  OdGeExtents3d sorted;
  // Takes two opposite corners in any order and sorts them axis by axis.
  sorted.comparingSet(OdGePoint3d(5, 0, 1), OdGePoint3d(0, 5, 0));
  EXPECT_POINT_NEAR(sorted.minPoint(), OdGePoint3d(0, 0, 0), 0.0);
  EXPECT_POINT_NEAR(sorted.maxPoint(), OdGePoint3d(5, 5, 1), 0.0);

  OdGeExtents3d moved(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  // The result covers the box and the box moved by the vector: the positive x raises the maximum,
  // the negative y lowers the minimum, z stays.
  moved.expandBy(OdGeVector3d(2, -1, 0));
  EXPECT_POINT_NEAR(moved.minPoint(), OdGePoint3d(0, -1, 0), 0.0);
  EXPECT_POINT_NEAR(moved.maxPoint(), OdGePoint3d(3, 1, 1), 0.0);
}

TEST(OdGeExtents3d, RangeTests)
{
  const OdGeExtents3d box(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 10));
  // Points on a face count as inside; 0.001 beyond it does not, unless a tolerance of 0.01 is
  // passed as below.
  EXPECT_TRUE(box.isWithinRange(OdGePoint3d(10, 0, 5)));
  EXPECT_FALSE(box.isWithinRange(OdGePoint3d(10.001, 0, 5)));
  EXPECT_TRUE(box.contains(OdGePoint3d(10.001, 0, 5), OdGeTol(0.01)));
  EXPECT_TRUE(box.isWithinRange(OdGeExtents3d(OdGePoint3d(1, 1, 1), OdGePoint3d(2, 2, 2))));
  // The whole of the other box has to fit; here x reaches 20.
  EXPECT_FALSE(box.isWithinRange(OdGeExtents3d(OdGePoint3d(1, 1, 1), OdGePoint3d(20, 2, 2))));
  // Both corners within 1e6 of the origin on every axis.
  EXPECT_TRUE(box.isWithinRange(OdGePoint3d::kOrigin, 1.e6));
  EXPECT_FALSE(OdGeExtents3d(OdGePoint3d(0, 0, 0), OdGePoint3d(2.e6, 1, 1)).isWithinRange(OdGePoint3d::kOrigin, 1.e6));
  // An invalid box is in no range, however wide.
  EXPECT_FALSE(OdGeExtents3d().isWithinRange(OdGePoint3d::kOrigin, 1.e6));
  // The corners differ by 1e-11, which the default tolerance lets pass.
  EXPECT_TRUE(box.isEqualTo(OdGeExtents3d(OdGePoint3d(0, 0, 1.e-11), OdGePoint3d(10, 10, 10))));
}

// A point with a coordinate that is not a number lies in no box, in the plane
// as in space.
TEST(OdGeExtents3d, APointThatIsNotANumberIsInNoBox)
{
  const double nan = std::nan("");
  const OdGeExtents3d box(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 10));
  const OdGeExtents2d flat(OdGePoint2d(0, 0), OdGePoint2d(10, 10));
  for (int axis = 0; axis < 3; ++axis)
  {
    OdGePoint3d p(5, 5, 5);
    // Comparisons with a NaN are false, so a test that looks for reasons to reject a point would
    // let it in. Each axis is spoiled in turn, so that a check missing on one of them shows.
    p[unsigned(axis)] = nan;
    EXPECT_FALSE(box.contains(p)) << axis;
    EXPECT_FALSE(box.isWithinRange(p)) << axis;
    if (axis < 2)
    {
      OdGePoint2d q(5, 5);
      q[unsigned(axis)] = nan;
      EXPECT_FALSE(flat.contains(q)) << axis;
      EXPECT_FALSE(flat.isWithinRange(q)) << axis;
    }
  }
}

TEST(OdGeExtents3d, IntersectWithReportsOverlapKind)
{
  const OdGeExtents3d a(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 10));
  // The status is seen from box a: In when the other box lies inside it, Out when the other
  // encloses it, Ok for a partial overlap. The last two points bound the shared part.
  struct Case { OdGeExtents3d other; OdGeExtents3d::IntersectionStatus status; OdGePoint3d min, max; };
  const Case cases[] = {
    { OdGeExtents3d(OdGePoint3d(2, 2, 2), OdGePoint3d(3, 3, 3)), OdGeExtents3d::kIntersectOpIn,
      OdGePoint3d(2, 2, 2), OdGePoint3d(3, 3, 3) },
    { OdGeExtents3d(OdGePoint3d(-1, -1, -1), OdGePoint3d(11, 11, 11)), OdGeExtents3d::kIntersectOpOut,
      OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 10) },
    { OdGeExtents3d(OdGePoint3d(5, 5, 5), OdGePoint3d(15, 15, 15)), OdGeExtents3d::kIntersectOk,
      OdGePoint3d(5, 5, 5), OdGePoint3d(10, 10, 10) },
    // Touching faces share a flat box.
    { OdGeExtents3d(OdGePoint3d(10, 0, 0), OdGePoint3d(12, 10, 10)), OdGeExtents3d::kIntersectOk,
      OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 10) },
  };
  for (const Case& c : cases)
  {
    OdGeExtents3d common;
    EXPECT_EQ(a.intersectWith(c.other, &common), c.status);
    EXPECT_POINT_NEAR(common.minPoint(), c.min, 0.0);
    EXPECT_POINT_NEAR(common.maxPoint(), c.max, 0.0);
  }
  OdGeExtents3d common;
  EXPECT_EQ(a.intersectWith(OdGeExtents3d(OdGePoint3d(20, 0, 0), OdGePoint3d(30, 1, 1)), &common),
    OdGeExtents3d::kIntersectNot);
  // Without an overlap the output box holds nothing.
  EXPECT_FALSE(common.isValidExtents());
  // An invalid operand gets a status of its own, distinct from boxes that merely miss each other.
  // The output box can be left out.
  EXPECT_EQ(a.intersectWith(OdGeExtents3d()), OdGeExtents3d::kIntersectUnknown);
  // Callers test "below 2" for "no overlap".
  EXPECT_LT(int(OdGeExtents3d::kIntersectNot), 2);
  EXPECT_LT(int(OdGeExtents3d::kIntersectUnknown), 2);
  EXPECT_GE(int(OdGeExtents3d::kIntersectOpIn), 2);
}

TEST(OdGeExtents3d, TransformByCoversAllCorners)
{
  OdGeExtents3d ext(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  ext.transformBy(OdGeMatrix3d::rotation(kPi / 4, OdGeVector3d::kZAxis));
  const double h = std::sqrt(0.5);
  // The corner (1, 0) goes to (h, h), (0, 1) to (-h, h) and (1, 1) to (0, 2h). Turning the two
  // stored corners alone would give a box without any width in x.
  EXPECT_POINT_NEAR(ext.minPoint(), OdGePoint3d(-h, 0, 0), 1.e-12);
  EXPECT_POINT_NEAR(ext.maxPoint(), OdGePoint3d(h, 2 * h, 1), 1.e-12);

  OdGeExtents3d mirrored(OdGePoint3d(1, 2, 3), OdGePoint3d(4, 5, 6));
  mirrored.transformBy(OdGeMatrix3d::mirroring(OdGePoint3d::kOrigin) * OdGeMatrix3d::scaling(2.0));
  // Doubled and mirrored, (4, 5, 6) becomes (-8, -10, -12), so the former maximum supplies the new
  // minimum.
  EXPECT_POINT_NEAR(mirrored.minPoint(), OdGePoint3d(-8, -10, -12), 1.e-12);
  EXPECT_POINT_NEAR(mirrored.maxPoint(), OdGePoint3d(-2, -4, -6), 1.e-12);

  OdGeExtents3d invalid;
  invalid.transformBy(OdGeMatrix3d::scaling(2.0));
  // An invalid box has no corners worth moving, so it must stay invalid.
  EXPECT_FALSE(invalid.isValidExtents());
}

TEST(OdGeExtents2d, BasicsAndTransform)
{
  OdGeExtents2d ext;
  EXPECT_FALSE(ext.isValidExtents());
  // The calls chain because addPoint hands back the box itself.
  ext.addPoint(OdGePoint2d(1, 1)).addPoint(OdGePoint2d(3, -1));
  EXPECT_POINT2D_NEAR(ext.minPoint(), OdGePoint2d(1, -1), 0.0);
  EXPECT_POINT2D_NEAR(ext.maxPoint(), OdGePoint2d(3, 1), 0.0);
  EXPECT_TRUE(ext.isWithinRange(OdGePoint2d(2, 0)));
  EXPECT_EQ(ext.intersectWith(OdGeExtents2d(OdGePoint2d(2, 0), OdGePoint2d(5, 5))), OdGeExtents2d::kIntersectOk);
  ext.transformBy(OdGeMatrix2d::rotation(kPi / 2));
  // The quarter turn takes (x, y) to (-y, x): (1, -1) goes to (1, 1) and (3, 1) to (-1, 3), and
  // the corners are sorted again.
  EXPECT_POINT2D_NEAR(ext.minPoint(), OdGePoint2d(-1, 1), 1.e-12);
  EXPECT_POINT2D_NEAR(ext.maxPoint(), OdGePoint2d(1, 3), 1.e-12);
}

TEST(OdGeBoundBlock3d, BoxAndOrientedBlock)
{
  // Corners given the wrong way round are put in order.
  OdGeBoundBlock3d block(OdGePoint3d(2, 2, 2), OdGePoint3d(0, 0, 0));
  EXPECT_TRUE(block.isBox());
  EXPECT_POINT_NEAR(block.minPoint(), OdGePoint3d(0, 0, 0), 0.0);
  EXPECT_POINT_NEAR(block.maxPoint(), OdGePoint3d(2, 2, 2), 0.0);
  EXPECT_TRUE(block.contains(OdGePoint3d(1, 1, 1)));

  // A rotation that is not a quarter turn leaves an oriented block.
  block.transformBy(OdGeMatrix3d::rotation(kPi / 4, OdGeVector3d::kZAxis));
  EXPECT_FALSE(block.isBox());
  // A point near a corner of the unturned block, carried along by the same rotation.
  EXPECT_TRUE(block.contains(OdGeMatrix3d::rotation(kPi / 4, OdGeVector3d::kZAxis) * OdGePoint3d(1.9, 0.1, 1)));
  // The corner of the axis-aligned box around it is outside the block.
  EXPECT_FALSE(block.contains(OdGePoint3d(std::sqrt(2.0), 0.1, 1)));
  const double r = std::sqrt(2.0);
  // For a turned block these are the bounds along the axes. The side of 2 reaches 2 * sqrt(0.5) =
  // sqrt(2) to either side.
  EXPECT_POINT_NEAR(block.minPoint(), OdGePoint3d(-r, 0, 0), 1.e-12);
  EXPECT_POINT_NEAR(block.maxPoint(), OdGePoint3d(r, 2 * r, 2), 1.e-12);
  // Replaces the turned block by the box around it, so a point much like the one refused above is
  // now inside.
  block.setToBox(true);
  EXPECT_TRUE(block.isBox());
  EXPECT_TRUE(block.contains(OdGePoint3d(r - 0.01, 0.1, 1)));

  // A quarter turn keeps a box.
  OdGeBoundBlock3d box(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 1, 1));
  box.transformBy(OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis));
  EXPECT_TRUE(box.isBox());
  // The turn takes (x, y) to (-y, x), so the 2 by 1 footprint becomes 1 by 2 on the negative side
  // of x.
  EXPECT_POINT_NEAR(box.minPoint(), OdGePoint3d(-1, 0, 0), 1.e-12);
  EXPECT_POINT_NEAR(box.maxPoint(), OdGePoint3d(0, 2, 1), 1.e-12);

  // Every face moves out by 1, so the maximum becomes (1, 3, 2), still short of the box at (5, 5,
  // 5).
  box.swell(1.0);
  EXPECT_POINT_NEAR(box.minPoint(), OdGePoint3d(-2, -1, -1), 1.e-12);
  EXPECT_TRUE(box.isDisjoint(OdGeBoundBlock3d(OdGePoint3d(5, 5, 5), OdGePoint3d(6, 6, 6))));
}

TEST(OdGeInterval, BoundsLengthAndContains)
{
  // Bounds given in falling order are swapped.
  const OdGeInterval bounded(3.0, 1.0);
  EXPECT_TRUE(bounded.isBounded());
  EXPECT_DOUBLE_EQ(bounded.lowerBound(), 1.0);
  EXPECT_DOUBLE_EQ(bounded.upperBound(), 3.0);
  EXPECT_DOUBLE_EQ(bounded.length(), 2.0);
  EXPECT_DOUBLE_EQ(bounded.tolerance(), 1.e-12);
  // The default tolerance of 1e-12 widens the ends: 1e-13 past the bound is in, 1e-11 is not.
  EXPECT_TRUE(bounded.contains(3.0 + 1.e-13));
  EXPECT_FALSE(bounded.contains(3.0 + 1.e-11));

  // The length is -1 as soon as one side is open, so callers must not take it for a distance
  // without checking the bounds.
  struct Case { OdGeInterval i; bool below, above; double length; };
  const Case cases[] = {
    { OdGeInterval(), false, false, -1.0 },
    { OdGeInterval(true, 2.0), true, false, -1.0 },
    { OdGeInterval(false, 2.0), false, true, -1.0 },
    { OdGeInterval(-1.0, 4.0), true, true, 5.0 },
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(c.i.isBoundedBelow(), c.below);
    EXPECT_EQ(c.i.isBoundedAbove(), c.above);
    EXPECT_EQ(c.i.isUnBounded(), !c.below && !c.above);
    EXPECT_DOUBLE_EQ(c.i.length(), c.length);
  }
  EXPECT_TRUE(OdGeInterval(true, 2.0).contains(1.e9));
  EXPECT_FALSE(OdGeInterval(true, 2.0).contains(1.9));
  // An interval open on one side offers its single finite bound.
  EXPECT_DOUBLE_EQ(OdGeInterval(false, 2.0).element(), 2.0);

  // The third argument is the tolerance: 0.5 and 0.5009 differ by less than 0.001, 0.5 and 0.502
  // by more.
  OdGeInterval i(0.0, 1.0, 1.e-3);
  EXPECT_TRUE(i.isEqualParam(0.5, 0.5009));
  EXPECT_FALSE(i.isEqualParam(0.5, 0.502));
  // Replaces both sides and leaves the upper one open. The setUpper call after it closes the
  // interval again, to 5 through 7.
  i.set(true, 5.0);
  EXPECT_FALSE(i.isBounded());
  EXPECT_DOUBLE_EQ(i.lowerBound(), 5.0);
  i.setUpper(7.0);
  EXPECT_DOUBLE_EQ(i.length(), 2.0);
  EXPECT_TRUE(OdGeInterval(2.0, 2.0).isSingleton());
}

TEST(OdGeInterval, IntersectionAndEquality)
{
  OdGeInterval common;
  EXPECT_TRUE(OdGeInterval(0.0, 5.0).intersectWith(OdGeInterval(3.0, 9.0), common));
  EXPECT_DOUBLE_EQ(common.lowerBound(), 3.0);
  EXPECT_DOUBLE_EQ(common.upperBound(), 5.0);
  EXPECT_TRUE(OdGeInterval(0.0, 5.0).intersectWith(OdGeInterval(true, 4.0), common));
  // An open side does not limit the result: the lower bound 4 comes from one interval, the upper
  // bound 5 from the other.
  EXPECT_DOUBLE_EQ(common.lowerBound(), 4.0);
  EXPECT_DOUBLE_EQ(common.upperBound(), 5.0);
  EXPECT_FALSE(OdGeInterval(0.0, 1.0).intersectWith(OdGeInterval(2.0, 3.0), common));
  EXPECT_TRUE(OdGeInterval(0.0, 1.0) == OdGeInterval(0.0, 1.0 + 1.e-13));
  // The lower bounds agree, but a bounded and an open upper side are never equal.
  EXPECT_TRUE(OdGeInterval(0.0, 1.0) != OdGeInterval(true, 0.0));
  EXPECT_TRUE(OdGeInterval(0.0, 10.0).contains(OdGeInterval(2.0, 3.0)));
  // An interval without an upper bound cannot fit into a bounded one, although its lower bound
  // does.
  EXPECT_FALSE(OdGeInterval(0.0, 10.0).contains(OdGeInterval(true, 3.0)));
}
