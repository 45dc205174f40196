/*
 * Checks lines, rays, segments and planes: evaluation, closest points, relations, intersections
 * and transformations. The expected values are simple enough to follow by hand. Intersections come
 * as tables of named cases, and those in space are asked from both sides, since either entity may
 * be the one called. The cases show that a line is endless, a ray stops at its start and a segment
 * at both ends, and that a shared stretch is not an intersection point.
 */
#include "GeTestUtils.h"

#include "OdGeLine3d.h"
#include "OdGeRay3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGePlane.h"
#include "OdGeLine2d.h"
#include "OdGeLineSeg2d.h"
#include "OdGeMatrix3d.h"
#include "OdError.h"

#include <memory>

using getest::kPi;
using getest::kEps;

TEST(OdGeLinearEnt3d, ParametersAndClosestPoints)
{
  // Lines and rays run at unit speed; segments from 0 to 1.
  const OdGeLine3d line(OdGePoint3d(1, 0, 0), OdGeVector3d(0, 5, 0));
  // The direction given as (0, 5, 0) is normalised, so parameter 2 below gives y = 2 and not 10.
  EXPECT_VECTOR_NEAR(line.direction(), OdGeVector3d::kYAxis, kEps);
  EXPECT_POINT_NEAR(line.evalPoint(2.0), OdGePoint3d(1, 2, 0), kEps);
  // A point off the line gets the parameter of its closest point, so x and z have no say here.
  EXPECT_NEAR(line.paramOf(OdGePoint3d(7, -3, 4)), -3.0, kEps);
  EXPECT_POINT_NEAR(line.closestPointTo(OdGePoint3d(7, -3, 4)), OdGePoint3d(1, -3, 0), kEps);
  EXPECT_FALSE(line.interval().isBoundedBelow());
  OdGePoint3d p;
  // An endless line reports that it has no start.
  EXPECT_FALSE(line.hasStartPoint(p));

  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0));
  EXPECT_POINT_NEAR(seg.evalPoint(0.25), OdGePoint3d(1, 0, 0), kEps);
  EXPECT_POINT_NEAR(seg.midPoint(), OdGePoint3d(2, 0, 0), kEps);
  EXPECT_DOUBLE_EQ(seg.length(), 4.0);
  EXPECT_DOUBLE_EQ(seg.length(0.0, 0.5), 2.0);
  // From the start, a length of 1 out of 4 is a quarter of the parameter range.
  EXPECT_NEAR(seg.paramAtLength(0.0, 1.0), 0.25, kEps);
  // Beyond the end the end point is closest.
  EXPECT_POINT_NEAR(seg.closestPointTo(OdGePoint3d(9, 1, 0)), OdGePoint3d(4, 0, 0), kEps);
  EXPECT_TRUE(seg.isOn(OdGePoint3d(3, 0, 0)));
  // On the same infinite line, but past the segment's end.
  EXPECT_FALSE(seg.isOn(OdGePoint3d(5, 0, 0)));
  EXPECT_TRUE(seg.hasEndPoint(p));
  EXPECT_POINT_NEAR(p, OdGePoint3d(4, 0, 0), 0.0);

  // The second point sets the direction alone: the ray runs at unit speed from z = 1, so parameter
  // 4 gives z = 5.
  const OdGeRay3d ray(OdGePoint3d(0, 0, 1), OdGePoint3d(0, 0, 3));
  // The probe lies behind the ray, so its start is closest.
  EXPECT_POINT_NEAR(ray.closestPointTo(OdGePoint3d(1, 1, -5)), OdGePoint3d(0, 0, 1), kEps);
  EXPECT_POINT_NEAR(ray.evalPoint(4.0), OdGePoint3d(0, 0, 5), kEps);

  OdGeVector3dArray d;
  seg.evalPoint(0.5, 2, d);
  ASSERT_EQ(d.size(), 2u);
  // With the range 0 to 1 the first derivative is the whole way from start to end, and the second
  // is zero.
  EXPECT_VECTOR_NEAR(d[0], OdGeVector3d(4, 0, 0), 0.0);
  EXPECT_VECTOR_NEAR(d[1], OdGeVector3d(), 0.0);
}

TEST(OdGeLinearEnt3d, IntersectWith)
{
  // The base class pointer lets one table mix the three kinds. The point counts only where hit is
  // true.
  struct Case { const char* name; std::shared_ptr<OdGeLinearEnt3d> a, b; bool hit; OdGePoint3d point; };
  auto seg = [](OdGePoint3d s, OdGePoint3d e) { return std::make_shared<OdGeLineSeg3d>(s, e); };
  auto line = [](OdGePoint3d s, OdGeVector3d v) { return std::make_shared<OdGeLine3d>(s, v); };
  auto ray = [](OdGePoint3d s, OdGeVector3d v) { return std::make_shared<OdGeRay3d>(s, v); };
  // Colinear segments that overlap share a stretch and no single point, so they are expected to
  // report false, just like parallel lines.
  const Case cases[] = {
    { "crossing lines", line(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0)), line(OdGePoint3d(1, -1, 0), OdGeVector3d(0, 1, 0)),
      true, OdGePoint3d(1, 0, 0) },
    { "tilted lines in space", line(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 1, 1)), line(OdGePoint3d(2, 2, 0), OdGeVector3d(0, 0, 1)),
      true, OdGePoint3d(2, 2, 2) },
    { "skew lines", line(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0)), line(OdGePoint3d(0, 0, 1), OdGeVector3d(0, 1, 0)),
      false, OdGePoint3d() },
    { "parallel lines", line(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0)), line(OdGePoint3d(0, 1, 0), OdGeVector3d(2, 0, 0)),
      false, OdGePoint3d() },
    { "colinear segments", seg(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0)), seg(OdGePoint3d(1, 0, 0), OdGePoint3d(3, 0, 0)),
      false, OdGePoint3d() },
    { "crossing segments", seg(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 0)), seg(OdGePoint3d(0, 2, 0), OdGePoint3d(2, 0, 0)),
      true, OdGePoint3d(1, 1, 0) },
    { "segments short of each other", seg(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)), seg(OdGePoint3d(2, -1, 0), OdGePoint3d(2, 1, 0)),
      false, OdGePoint3d() },
    { "segments meeting at ends", seg(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)), seg(OdGePoint3d(1, 0, 0), OdGePoint3d(1, 5, 0)),
      true, OdGePoint3d(1, 0, 0) },
    { "ray pointing away", ray(OdGePoint3d(0, 0, 0), OdGeVector3d(-1, 0, 0)), line(OdGePoint3d(1, -1, 0), OdGeVector3d(0, 1, 0)),
      false, OdGePoint3d() },
    { "ray pointing towards", ray(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0)), seg(OdGePoint3d(3, -1, 0), OdGePoint3d(3, 1, 0)),
      true, OdGePoint3d(3, 0, 0) },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // No case has this point as its answer, so a hit that leaves the output unwritten fails.
    OdGePoint3d p(99, 99, 99);
    EXPECT_EQ(c.a->intersectWith(*c.b, p), c.hit);
    // The swapped call writes the same p, so the point checked below is the one from this order.
    EXPECT_EQ(c.b->intersectWith(*c.a, p), c.hit);
    if (c.hit)
    {
      EXPECT_POINT_NEAR(p, c.point, 1.e-12);
    }
  }
  // A near miss within a looser tolerance counts.
  const OdGeLineSeg3d a(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0));
  // Passes over the first segment at a height of 1e-4: too far for the default tolerance, near
  // enough for 1e-3.
  const OdGeLineSeg3d b(OdGePoint3d(1, -1, 1.e-4), OdGePoint3d(1, 1, 1.e-4));
  OdGePoint3d p;
  EXPECT_FALSE(a.intersectWith(b, p));
  EXPECT_TRUE(a.intersectWith(b, p, OdGeTol(1.e-3)));
}

TEST(OdGeLinearEnt3d, RelationsAndTransforms)
{
  const OdGeLine3d x(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0));
  // Neither the opposite direction nor the different length matters for being parallel.
  EXPECT_TRUE(x.isParallelTo(OdGeLineSeg3d(OdGePoint3d(0, 1, 0), OdGePoint3d(-3, 1, 0))));
  // The line and the segment need not start at the same point. The next check shifts the segment
  // by 1 in y, which leaves it parallel but not colinear.
  EXPECT_TRUE(x.isColinearTo(OdGeLineSeg3d(OdGePoint3d(5, 0, 0), OdGePoint3d(7, 0, 0))));
  EXPECT_FALSE(x.isColinearTo(OdGeLineSeg3d(OdGePoint3d(5, 1, 0), OdGePoint3d(7, 1, 0))));
  // The directions decide: this line passes at y = 4 and never meets the x axis.
  EXPECT_TRUE(x.isPerpendicularTo(OdGeLine3d(OdGePoint3d(4, 4, 4), OdGeVector3d::kZAxis)));
  EXPECT_TRUE(x.isOn(OdGePlane::kXYPlane));
  // The plane goes through the given point and takes the line's direction as its normal.
  const OdGePlane perp = x.perpPlane(OdGePoint3d(3, 0, 0));
  EXPECT_VECTOR_NEAR(perp.normal(), OdGeVector3d::kXAxis, kEps);
  EXPECT_TRUE(perp.isOn(OdGePoint3d(3, 7, -2)));

  OdGeLineSeg3d seg(OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0));
  seg.transformBy(OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis) * OdGeMatrix3d::scaling(2.0));
  // The start (1, 0, 0) is doubled to (2, 0, 0) and then turned to (0, 2, 0). A segment takes the
  // scale into its length.
  EXPECT_POINT_NEAR(seg.startPoint(), OdGePoint3d(0, 2, 0), kEps);
  EXPECT_POINT_NEAR(seg.endPoint(), OdGePoint3d(0, 4, 0), kEps);
  seg.reverseParam();
  EXPECT_POINT_NEAR(seg.startPoint(), OdGePoint3d(0, 4, 0), kEps);

  // A scaled line keeps a unit direction.
  OdGeLine3d l(OdGePoint3d(1, 1, 1), OdGeVector3d::kXAxis);
  l.transformBy(OdGeMatrix3d::scaling(3.0));
  EXPECT_POINT_NEAR(l.pointOnLine(), OdGePoint3d(3, 3, 3), kEps);
  // One unit on from (3, 3, 3). Had the direction been scaled too, this would give x = 6.
  EXPECT_POINT_NEAR(l.evalPoint(1.0), OdGePoint3d(4, 3, 3), kEps);
}

TEST(OdGeEntity3d, KindsCopiesAndEquality)
{
  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(seg.type(), OdGe::kLineSeg3d);
  // True for the type itself and for its ancestors, and false for a sibling such as the line or
  // for the root of the plane's entities.
  EXPECT_TRUE(seg.isKindOf(OdGe::kLineSeg3d));
  EXPECT_TRUE(seg.isKindOf(OdGe::kLinearEnt3d));
  EXPECT_TRUE(seg.isKindOf(OdGe::kCurve3d));
  EXPECT_TRUE(seg.isKindOf(OdGe::kEntity3d));
  EXPECT_FALSE(seg.isKindOf(OdGe::kLine3d));
  EXPECT_FALSE(seg.isKindOf(OdGe::kSurface));
  EXPECT_FALSE(seg.isKindOf(OdGe::kEntity2d));
  EXPECT_TRUE(OdGePlane().isKindOf(OdGe::kPlanarEnt));
  EXPECT_TRUE(OdGePlane().isKindOf(OdGe::kSurface));
  // The same question asked of two type ids, without an object.
  EXPECT_TRUE(OdGe::isKindOf(OdGe::kCompositeCrv3d, OdGe::kCurve3d));
  EXPECT_TRUE(OdGe::isKindOf(OdGe::kLineSeg2d, OdGe::kEntity2d));
  EXPECT_TRUE(OdGe::isKindOf(OdGe::kNurbCurve3d, OdGe::kSplineEnt3d));

  std::unique_ptr<OdGeEntity3d> copy(seg.copy());
  EXPECT_EQ(copy->type(), OdGe::kLineSeg3d);
  EXPECT_TRUE(copy->isEqualTo(seg));
  // The copy has its own points: moving it leaves the start of seg at the origin.
  copy->translateBy(OdGeVector3d(1, 0, 0));
  EXPECT_FALSE(copy->isEqualTo(seg));
  EXPECT_POINT_NEAR(seg.startPoint(), OdGePoint3d(0, 0, 0), 0.0);
  // A line through the same two points is another kind of entity, and therefore not equal.
  EXPECT_FALSE(seg.isEqualTo(OdGeLine3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 3))));
  // The same infinite line given twice differently.
  EXPECT_TRUE(OdGeLine3d(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0))
                .isEqualTo(OdGeLine3d(OdGePoint3d(5, 0, 0), OdGeVector3d(-2, 0, 0))));
}

TEST(OdGePlane, SetForms)
{
  // Point and normal: arbitrary-axis u and v.
  const OdGePlane a(OdGePoint3d(0, 0, 5), OdGeVector3d(0, 0, 2));
  OdGePoint3d o;
  OdGeVector3d u, v;
  a.getCoordSystem(o, u, v);
  EXPECT_POINT_NEAR(o, OdGePoint3d(0, 0, 5), 0.0);
  EXPECT_VECTOR_NEAR(u, OdGeVector3d::kXAxis, kEps);
  EXPECT_VECTOR_NEAR(v, OdGeVector3d::kYAxis, kEps);
  // The normal was given with length 2 and comes back as a unit vector.
  EXPECT_VECTOR_NEAR(a.normal(), OdGeVector3d::kZAxis, kEps);
  double ca, cb, cc, cd;
  a.getCoefficients(ca, cb, cc, cd);
  EXPECT_DOUBLE_EQ(ca, 0.0);
  EXPECT_DOUBLE_EQ(cc, 1.0);
  // With a unit normal, d is minus the origin's distance along it: -(1 * 5).
  EXPECT_DOUBLE_EQ(cd, -5.0);

  // a x + b y + c z + d = 0.
  const OdGePlane b(0.0, 3.0, 4.0, -10.0);
  // The coefficients are divided by the length of (0, 3, 4), which is 5. That also turns d from
  // -10 into -2.
  EXPECT_VECTOR_NEAR(b.normal(), OdGeVector3d(0, 0.6, 0.8), kEps);
  EXPECT_TRUE(b.isOn(OdGePoint3d(7, 2, 1)));
  b.getCoefficients(ca, cb, cc, cd);
  EXPECT_NEAR(cd, -2.0, kEps);

  // Three points: u point, origin, v point.
  const OdGePlane c(OdGePoint3d(2, 0, 1), OdGePoint3d(0, 0, 1), OdGePoint3d(0, 3, 1));
  EXPECT_VECTOR_NEAR(c.normal(), OdGeVector3d::kZAxis, kEps);
  EXPECT_POINT_NEAR(c.pointOnPlane(), OdGePoint3d(0, 0, 1), 0.0);
  // The axes keep their lengths 2 and 3, so parameter (1, 1) is (0, 0, 1) plus both of them.
  EXPECT_POINT_NEAR(c.evalPoint(OdGePoint2d(1, 1)), OdGePoint3d(2, 3, 1), kEps);
  // The height of 8 above the plane is dropped; 1 along the axes of length 2 and 3 gives 1/2 and
  // 1/3.
  EXPECT_POINT2D_NEAR(c.paramOf(OdGePoint3d(1, 1, 9)), OdGePoint2d(0.5, 1.0 / 3), kEps);

  // Skew axes: the parameter still maps back onto the point.
  const OdGePlane skew(OdGePoint3d(1, 1, 1), OdGeVector3d(1, 0, 0), OdGeVector3d(1, 1, 0));
  // From the origin it is (2, 1, 0) = 1 * u + 1 * v. Dot products with the axes would not give
  // this, as the two are not perpendicular.
  EXPECT_POINT2D_NEAR(skew.paramOf(OdGePoint3d(3, 2, 1)), OdGePoint2d(1, 1), kEps);
  EXPECT_POINT_NEAR(skew.evalPoint(skew.paramOf(OdGePoint3d(5, -2, 1))), OdGePoint3d(5, -2, 1), kEps);

  // A zero normal defines no plane, so the constructor throws.
  EXPECT_THROW(OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d()), OdError);
}

TEST(OdGePlane, DistancesAndProjection)
{
  const OdGePlane p(OdGePoint3d(0, 0, 2), OdGeVector3d(0, 0, -1));
  // The normal points down, so points below z = 2 have a positive distance and points above a
  // negative one.
  EXPECT_DOUBLE_EQ(p.signedDistanceTo(OdGePoint3d(5, 5, 0)), 2.0);
  EXPECT_DOUBLE_EQ(p.signedDistanceTo(OdGePoint3d(5, 5, 3)), -1.0);
  EXPECT_DOUBLE_EQ(p.distanceTo(OdGePoint3d(5, 5, 3)), 1.0);
  EXPECT_POINT_NEAR(p.closestPointTo(OdGePoint3d(5, 5, 3)), OdGePoint3d(5, 5, 2), kEps);
  OdGePoint3d q;
  // Follows the given direction rather than the normal: one step of (1, 0, 2) reaches z = 2 at x =
  // 1. A direction parallel to the plane never gets there and returns false.
  EXPECT_TRUE(p.project(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 2), q));
  EXPECT_POINT_NEAR(q, OdGePoint3d(1, 0, 2), kEps);
  EXPECT_FALSE(p.project(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), q));
  EXPECT_TRUE(p.isCoplanarTo(OdGePlane(OdGePoint3d(9, 9, 2), OdGeVector3d::kZAxis)));
  EXPECT_FALSE(p.isCoplanarTo(OdGePlane(OdGePoint3d(9, 9, 2.1), OdGeVector3d::kZAxis)));
  EXPECT_TRUE(p.isParallelTo(OdGePlane::kXYPlane));
  EXPECT_TRUE(p.isPerpendicularTo(OdGePlane::kYZPlane));
  // Same plane, opposite normals: coplanar but not equal.
  EXPECT_FALSE(p.isEqualTo(OdGePlane(OdGePoint3d(9, 9, 2), OdGeVector3d::kZAxis)));
  // The origin may lie elsewhere in the plane and the normal may have another length, as long as
  // it points the same way.
  EXPECT_TRUE(p.isEqualTo(OdGePlane(OdGePoint3d(9, 9, 2), OdGeVector3d(0, 0, -4))));
}

TEST(OdGePlane, IntersectWithLinearEntities)
{
  const OdGePlane plane(OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis);
  struct Case { const char* name; std::shared_ptr<OdGeLinearEnt3d> ent; bool hit; OdGePoint3d point; };
  // A line in the plane meets it everywhere, and this counts as no intersection, the same as a
  // parallel line beside it. Segments and rays must reach the plane within their own extent.
  const Case cases[] = {
    { "vertical line", std::make_shared<OdGeLine3d>(OdGePoint3d(1, 2, 5), OdGeVector3d(0, 0, 1)), true, OdGePoint3d(1, 2, 0) },
    { "slanted line", std::make_shared<OdGeLine3d>(OdGePoint3d(0, 0, 2), OdGeVector3d(1, 0, -1)), true, OdGePoint3d(2, 0, 0) },
    { "parallel line", std::make_shared<OdGeLine3d>(OdGePoint3d(0, 0, 2), OdGeVector3d(1, 1, 0)), false, OdGePoint3d() },
    { "line in the plane", std::make_shared<OdGeLine3d>(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 1, 0)), false, OdGePoint3d() },
    { "segment crossing", std::make_shared<OdGeLineSeg3d>(OdGePoint3d(1, 1, -1), OdGePoint3d(1, 1, 3)), true, OdGePoint3d(1, 1, 0) },
    { "segment short of it", std::make_shared<OdGeLineSeg3d>(OdGePoint3d(1, 1, 1), OdGePoint3d(1, 1, 3)), false, OdGePoint3d() },
    { "ray away", std::make_shared<OdGeRay3d>(OdGePoint3d(0, 0, 1), OdGeVector3d(0, 0, 1)), false, OdGePoint3d() },
    { "ray towards", std::make_shared<OdGeRay3d>(OdGePoint3d(0, 0, 1), OdGeVector3d(1, 0, -1)), true, OdGePoint3d(1, 0, 0) },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdGePoint3d p;
    EXPECT_EQ(plane.intersectWith(*c.ent, p), c.hit);
    if (c.hit)
    {
      EXPECT_POINT_NEAR(p, c.point, kEps);
    }
    OdGePoint3d q;
    // Asked from the entity's side, the answer must be the same.
    EXPECT_EQ(c.ent->intersectWith(plane, q), c.hit);
  }
}

TEST(OdGePlane, IntersectWithPlane)
{
  OdGeLine3d line;
  const OdGePlane z1(OdGePoint3d(0, 0, 1), OdGeVector3d::kZAxis);
  const OdGePlane x2(OdGePoint3d(2, 0, 0), OdGeVector3d::kXAxis);
  ASSERT_TRUE(z1.intersectWith(x2, line));
  // Tests for parallel instead of equal, so the line may run either way along y.
  EXPECT_TRUE(line.direction().isParallelTo(OdGeVector3d::kYAxis));
  EXPECT_TRUE(line.isOn(OdGePoint3d(2, 17, 1)));
  EXPECT_TRUE(z1.isOn(line.pointOnLine()) && x2.isOn(line.pointOnLine()));

  const OdGePlane slanted(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 1));
  ASSERT_TRUE(z1.intersectWith(slanted, line));
  // The slanted plane is x + z = 0, so at z = 1 the line has x = -1 and y is free.
  EXPECT_TRUE(line.isOn(OdGePoint3d(-1, 5, 1)));

  // Parallel planes have no line in common.
  EXPECT_FALSE(z1.intersectWith(OdGePlane::kXYPlane, line));
}

TEST(OdGePlane, TransformAndMirror)
{
  OdGePlane p(OdGePoint3d(0, 0, 1), OdGeVector3d::kZAxis);
  p.transformBy(OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kXAxis));
  // The turn about x takes both (0, 0, 1) and the z normal to (0, -1, 0), so the plane is now y =
  // -1.
  EXPECT_VECTOR_NEAR(p.normal(), OdGeVector3d(0, -1, 0), kEps);
  EXPECT_TRUE(p.isOn(OdGePoint3d(5, -1, 9)));
  // Mirroring keeps the parameterisation: the normal follows u x v of the
  // mirrored axes, so it is not the mirrored normal.
  p.mirror(OdGePlane::kZXPlane);
  // The axes are x and z after the turn, and mirroring y changes neither, so their product stays
  // -y while the plane itself moves to y = 1.
  EXPECT_VECTOR_NEAR(p.normal(), OdGeVector3d(0, -1, 0), kEps);
  EXPECT_TRUE(p.isOn(OdGePoint3d(5, 1, 9)));
}

TEST(OdGeLinearEnt2d, IntersectionsAndEvaluation)
{
  const OdGeLineSeg2d a(OdGePoint2d(0, 0), OdGePoint2d(2, 2));
  const OdGeLineSeg2d b(OdGePoint2d(0, 2), OdGePoint2d(2, 0));
  OdGePoint2d p;
  ASSERT_TRUE(a.intersectWith(b, p));
  EXPECT_POINT2D_NEAR(p, OdGePoint2d(1, 1), kEps);
  // The vertical segment stands at x = 3, past the end of a. The endless line through the same
  // diagonal does reach it, at (3, 3), in the next check.
  EXPECT_FALSE(a.intersectWith(OdGeLineSeg2d(OdGePoint2d(3, 0), OdGePoint2d(3, 5)), p));
  ASSERT_TRUE(OdGeLine2d(OdGePoint2d(0, 0), OdGePoint2d(1, 1)).intersectWith(OdGeLineSeg2d(OdGePoint2d(3, 0), OdGePoint2d(3, 5)), p));
  EXPECT_POINT2D_NEAR(p, OdGePoint2d(3, 3), kEps);
  // Parallel and shifted by 1 in y, so there is no common point.
  EXPECT_FALSE(a.intersectWith(OdGeLineSeg2d(OdGePoint2d(0, 1), OdGePoint2d(2, 3)), p));
  EXPECT_TRUE(a.isParallelTo(OdGeLineSeg2d(OdGePoint2d(0, 1), OdGePoint2d(2, 3))));
  // The base point lies past the end of a and the direction is reversed, yet it is the same
  // infinite line.
  EXPECT_TRUE(a.isColinearTo(OdGeLine2d(OdGePoint2d(5, 5), OdGeVector2d(-1, -1))));

  EXPECT_POINT2D_NEAR(a.evalPoint(0.5), OdGePoint2d(1, 1), kEps);
  EXPECT_POINT2D_NEAR(a.startPoint(), OdGePoint2d(0, 0), 0.0);
  EXPECT_POINT2D_NEAR(a.endPoint(), OdGePoint2d(2, 2), 0.0);
  // The foot of the perpendicular from (2, 0) onto the diagonal.
  EXPECT_POINT2D_NEAR(a.closestPointTo(OdGePoint2d(2, 0)), OdGePoint2d(1, 1), kEps);
  EXPECT_NEAR(a.length(), 2.0 * std::sqrt(2.0), kEps);
}
