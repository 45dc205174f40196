// The arc offsetter on polylines and a smooth curve: arcs, knots, corners on
// the inner and outer side, closed curves, probes, turning and the cutting
// half-spaces; and the section extents.
#include "CSplineArcOffsetter.h"
#include "../../builders/tests/kvnPolylineSpline.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRep_Builder.hxx>
#include <Standard_OutOfRange.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A cubic with one inner knot: two arcs meeting tangent-continuously.
opencascade::handle<Geom_BSplineCurve> smoothCurve()
{
  // Flat at z = 2, so any change of height in an offset built from this curve would show.
  TColgp_Array1OfPnt poles(1, 5);
  const double xy[5][2] = {{0, 0}, {5, 0}, {10, 5}, {15, 0}, {20, 0}};
  for (int i = 0; i < 5; ++i)
    poles.SetValue(i + 1, gp_Pnt(xy[i][0], xy[i][1], 2.0));
  TColStd_Array1OfReal knots(1, 3);
  knots.SetValue(1, 0);
  knots.SetValue(2, 1);
  knots.SetValue(3, 2);
  // Multiplicities must add up to poles + degree + 1: here 4 + 1 + 4 = 9 for five poles of degree
  // 3. The end knots' 4 makes the curve start and end on its outer poles, and the inner knot's 1
  // keeps the tangent continuous there.
  TColStd_Array1OfInteger mults(1, 3);
  mults.SetValue(1, 4);
  mults.SetValue(2, 1);
  mults.SetValue(3, 4);
  return new Geom_BSplineCurve(poles, knots, mults, 3);
}

// Compares each axis by itself, so a failure shows which one is off; `what` names the point,
// because the reported line is the one in here and not the caller's.
void expectNear(const gp_Pnt& actual, double x, double y, double z, const char* what)
{
  EXPECT_NEAR(actual.X(), x, 1e-6) << what;
  EXPECT_NEAR(actual.Y(), y, 1e-6) << what;
  EXPECT_NEAR(actual.Z(), z, 1e-6) << what;
}

// Runs along +x, then +y: two arcs and three knots, with the corner at knot 2.
const std::vector<gp_Pnt> kLeftTurn = {gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, 10, 0)};
// The repeated first point closes the curve, giving four arcs and five knots; knots 1 and 5 are
// the same corner.
const std::vector<gp_Pnt> kSquareCcw = {gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, 10, 0), gp_Pnt(0, 10, 0),
                                        gp_Pnt(0, 0, 0)};

// The line runs along +x, so its right side is -y: an offset of 1 lands at y = -1 and an offset of
// -1 at y = 1, hence the expected y of -offset. The distance at a knot has no sign and is 1 in
// both cases.
TEST(SplineArcOffsetterTest, OneSpanOffsetsRightForPositiveAndLeftForNegative)
{
  for (double offset : {1.0, -1.0})
  {
    CSplineArcOffsetter offsetter(kvnPolylineSpline({gp_Pnt(0, 0, 3), gp_Pnt(10, 0, 3)}), offset);
    ASSERT_TRUE(offsetter.build());
    EXPECT_EQ(offsetter.arcCount(), 1);
    EXPECT_EQ(offsetter.knotCount(), 2);
    gp_Pnt j1, j2;
    ASSERT_TRUE(offsetter.joinPoint(1, j1));
    ASSERT_TRUE(offsetter.joinPoint(2, j2));
    expectNear(j1, 0, -offset, 3, "start");
    expectNear(j2, 10, -offset, 3, "end");
    EXPECT_NEAR(offsetter.distanceAtKnot(1), 1.0, 1e-9);
  }
}

TEST(SplineArcOffsetterTest, CornersCrossOnTheInnerSideAndMitreOnTheOuter)
{
  // The corner is (10,0). With -1 the pieces lie on y = 1 and x = 9 and cross at (9,1); with 1
  // they lie on y = -1 and x = 11, which meet at (11,-1) once extended.
  struct Case
  {
    double offset;
    double x, y;
  } cases[] = {
    {-1.0, 9, 1},   // inner side of the left turn: the pieces cross
    {1.0, 11, -1},  // outer side: their tangent extensions meet
  };
  for (const Case& c : cases)
  {
    CSplineArcOffsetter offsetter(kvnPolylineSpline(kLeftTurn), c.offset);
    ASSERT_TRUE(offsetter.build());
    ASSERT_EQ(offsetter.arcCount(), 2);
    gp_Pnt join;
    ASSERT_TRUE(offsetter.joinPoint(2, join));
    expectNear(join, c.x, c.y, 0, "corner");
    // Either join is one unit away from the corner in both x and y, so the distance is the square
    // root of 2 and not the offset itself.
    EXPECT_NEAR(offsetter.distanceAtKnot(2), std::sqrt(2.0), 1e-6);
    EXPECT_FALSE(offsetter.isSmoothAtKnot(2));
    // The two ends of an open curve have one arc each and count as not smooth, like the corner.
    EXPECT_FALSE(offsetter.isSmoothAtKnot(1));
    EXPECT_FALSE(offsetter.isSmoothAtKnot(3));
    // The turn belongs to the guide, so both signs of the offset give the same answer.
    EXPECT_FALSE(offsetter.turnsClockwiseAtKnot(2));
  }
}

TEST(SplineArcOffsetterTest, ClosedCurveJoinsTheLastPieceToTheFirst)
{
  // On a counterclockwise square the left side is the inside, so -1 pulls the corner at (0,0) in
  // to (1,1), and knots 1 and 5 must both give that join.
  CSplineArcOffsetter offsetter(kvnPolylineSpline(kSquareCcw), -1.0);
  ASSERT_TRUE(offsetter.build());
  ASSERT_TRUE(offsetter.isClosed());
  ASSERT_EQ(offsetter.arcCount(), 4);
  gp_Pnt first, last;
  ASSERT_TRUE(offsetter.joinPoint(1, first));
  ASSERT_TRUE(offsetter.joinPoint(5, last));
  expectNear(first, 1, 1, 0, "first corner");
  expectNear(last, 1, 1, 0, "last corner");
  for (int i = 1; i <= 5; ++i)
    EXPECT_FALSE(offsetter.isSmoothAtKnot(i)) << i;
  // Probes wrap: before knot 1 lies on the last side, after the last knot on the first.
  gp_Pnt before, after;
  ASSERT_TRUE(offsetter.pointBeforeKnot(1, before));
  ASSERT_TRUE(offsetter.pointAfterKnot(5, after));
  // The last side comes down from (0,10) to the origin, so a step back from knot 1 has x = 0 and a
  // small positive y.
  expectNear(before, 0, 0.1, 0, "probe before knot 1");
  expectNear(after, 0.1, 0, 0, "probe after the last knot");

  // The same square walked the other way turns right at each corner, and its inside is now on the
  // right, hence the positive offset.
  std::vector<gp_Pnt> clockwise(kSquareCcw.rbegin(), kSquareCcw.rend());
  CSplineArcOffsetter reversed(kvnPolylineSpline(clockwise), 1.0);
  ASSERT_TRUE(reversed.build());
  for (int i = 1; i <= 4; ++i)
  {
    EXPECT_TRUE(reversed.turnsClockwiseAtKnot(i)) << i;
    EXPECT_FALSE(offsetter.turnsClockwiseAtKnot(i)) << i;
  }
}

TEST(SplineArcOffsetterTest, SmoothKnotJoinsAtThePreviousPieceEnd)
{
  CSplineArcOffsetter offsetter(smoothCurve(), 0.5);
  ASSERT_TRUE(offsetter.build());
  ASSERT_EQ(offsetter.arcCount(), 2);
  EXPECT_TRUE(offsetter.isSmoothAtKnot(2));
  gp_Pnt join;
  ASSERT_TRUE(offsetter.joinPoint(2, join));
  // The join is compared with the end of piece 1 itself, so the curve's true offset need not be
  // worked out here.
  const gp_Pnt end = offsetter.offsetPiece(1)->Value(offsetter.offsetPiece(1)->LastParameter());
  EXPECT_LT(join.Distance(end), 1e-9);
  EXPECT_NEAR(join.Z(), 2.0, 1e-9);
  // No mitre lengthens a smooth join: the distance is the plain offset, unlike the square root of
  // 2 at a right-angled corner.
  EXPECT_NEAR(offsetter.distanceAtKnot(2), 0.5, 1e-6);
}

TEST(SplineArcOffsetterTest, IndexesOutsideTheRangeAnswerTheirNeutralValues)
{
  CSplineArcOffsetter offsetter(kvnPolylineSpline(kLeftTurn), 1.0);
  gp_Pnt point;
  // Before build() there are no arcs, and joinPoint refuses instead of failing.
  EXPECT_EQ(offsetter.arcCount(), 0);
  EXPECT_FALSE(offsetter.joinPoint(1, point));
  ASSERT_TRUE(offsetter.build());
  // Indexes count from 1. This guide has two arcs and three knots, so arcs 0 and 3 and knots 0 and
  // 4 are just outside.
  EXPECT_TRUE(offsetter.arc(0).IsNull());
  EXPECT_TRUE(offsetter.arc(3).IsNull());
  EXPECT_FALSE(offsetter.arc(2).IsNull());
  EXPECT_EQ(offsetter.distanceAtKnot(0), 0.0);
  // The answer for a bad index is true here, not false, so a caller can't tell it from a real
  // clockwise turn.
  EXPECT_TRUE(offsetter.turnsClockwiseAtKnot(0));
  EXPECT_FALSE(offsetter.pointAtKnot(4, point));
  EXPECT_FALSE(offsetter.pointBeforeKnot(0, point));
  // knot and isSmoothAtKnot throw on a bad index, while the calls above answer with null, zero or
  // a flag.
  EXPECT_THROW(offsetter.knot(0), Standard_OutOfRange);
  EXPECT_THROW(offsetter.isSmoothAtKnot(4), Standard_OutOfRange);
  // Past the ends of an open curve the probes go one unit along the tangent.
  ASSERT_TRUE(offsetter.pointBeforeKnot(1, point));
  // The tangent at the start is +x, so one unit back from the origin is (-1,0); at the other end
  // it is +y, so one unit on from (10,10) is (10,11).
  expectNear(point, -1, 0, 0, "before the start");
  ASSERT_TRUE(offsetter.pointAfterKnot(3, point));
  expectNear(point, 10, 11, 0, "after the end");
  // A straight run turns neither way.
  CSplineArcOffsetter straight(kvnPolylineSpline({gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0), gp_Pnt(10, 0, 0)}), 1.0);
  ASSERT_TRUE(straight.build());
  EXPECT_FALSE(straight.turnsClockwiseAtKnot(2));
}

TEST(SplineArcOffsetterTest, HalfSpacesLieBehindAndAheadOfTheKnot)
{
  // A right turn with the offset on the right: side set.
  CSplineArcOffsetter offsetter(kvnPolylineSpline({gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, -10, 0)}), 1.0);
  ASSERT_TRUE(offsetter.build());
  // A closed rectangle in the YZ plane, 1 wide and 2 high, serves as the section.
  BRepBuilderAPI_MakePolygon section(gp_Pnt(0, 0, 0), gp_Pnt(0, 1, 0), gp_Pnt(0, 1, 2), gp_Pnt(0, 0, 2), true);
  TopoDS_Wire emptyWire;
  BRep_Builder().MakeWire(emptyWire);
  // The section is optional: a null pointer and a wire without edges must give usable half-spaces
  // just as a real section does.
  for (const TopoDS_Wire* wire : {static_cast<const TopoDS_Wire*>(nullptr), &section.Wire(),
                                  static_cast<const TopoDS_Wire*>(&emptyWire)})
  {
    TopoDS_Shape behind, ahead;
    ASSERT_TRUE(offsetter.cuttingHalfSpaces(2, true, behind, ahead, wire));
    // Each point lies on its arc, 2 units from the corner at (10,0), and at a height within the
    // section.
    const gp_Pnt onFirstArc(8, 0, 0.5), onSecondArc(10, -2, 0.5);
    BRepClass3d_SolidClassifier inBehind(behind, onFirstArc, 1e-7), aheadInBehind(behind, onSecondArc, 1e-7);
    BRepClass3d_SolidClassifier inAhead(ahead, onSecondArc, 1e-7), behindInAhead(ahead, onFirstArc, 1e-7);
    EXPECT_EQ(inBehind.State(), TopAbs_IN);
    // Each point is tested against both shapes: being inside its own wouldn't show that the other
    // leaves it out.
    EXPECT_EQ(aheadInBehind.State(), TopAbs_OUT);
    EXPECT_EQ(inAhead.State(), TopAbs_IN);
    EXPECT_EQ(behindInAhead.State(), TopAbs_OUT);
  }
  TopoDS_Shape behind, ahead;
  EXPECT_FALSE(offsetter.cuttingHalfSpaces(0, true, behind, ahead));
}

TEST(SplineArcOffsetterTest, SectionExtentsIncludeTheOrigin)
{
  // 7 matches no extent expected below, so an output that was written to can be told from one left
  // alone.
  double minY = 7, maxY = 7, minZ = 7, maxZ = 7;
  TopoDS_Wire emptyWire;
  BRep_Builder().MakeWire(emptyWire);
  // A wire without edges gives false and leaves minY as the caller set it.
  EXPECT_FALSE(wireYZExtents(emptyWire, minY, maxY, minZ, maxZ));
  EXPECT_EQ(minY, 7.0);
  // The section spans y 0.1 to 0.4 and z 0.5 to 2, so the two minimums of 0 expected below can
  // come just from the origin being counted in.
  BRepBuilderAPI_MakePolygon section(gp_Pnt(0, 0.1, 0.5), gp_Pnt(0, 0.4, 0.5), gp_Pnt(0, 0.4, 2), true);
  ASSERT_TRUE(wireYZExtents(section.Wire(), minY, maxY, minZ, maxZ));
  EXPECT_DOUBLE_EQ(minY, 0.0);
  EXPECT_DOUBLE_EQ(maxY, 0.4);
  EXPECT_DOUBLE_EQ(minZ, 0.0);
  EXPECT_DOUBLE_EQ(maxZ, 2.0);
}

} // namespace
