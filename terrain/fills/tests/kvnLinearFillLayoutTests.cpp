// Positions along one side of a linear fill's path on straight guides: the
// distance modes, the sides, turns, heights and the paths laid out in parallel.
#include "kvnFillTestFixture.h"
#include "kvnLinearFillLayout.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <cmath>

namespace {

// Checks how copies are spread along a linear fill's guide, from the side curve up to the finished
// fill. Most tests take the same route: a guide gives a side curve, the items are resolved to
// blocks, and the placements are compared with positions worked out by hand. Others test the
// measuring beneath it, an arc length table and a speed evaluator for spline spans, against the
// geometry library's own results. The rest cover curves kept between calls, terrain heights,
// parallel layout and the limit on positions.
constexpr double kPi = 3.141592653589793;

// The straight guides used with this start at x 0 and run along x, so the x of a transformed
// origin is the distance walked.
std::vector<double> abscissasOf(const FillPlacementList& placements)
{
  std::vector<double> xs;
  for (const FillPlacement& p : placements)
    xs.push_back((p.transform * OdGePoint3d::kOrigin).x);
  return xs;
}

} // namespace

class LinearLayoutTest : public FillTest
{
protected:
  // Lays out one side without going through a path. Side 0 is the guide itself, 1 the left and 2
  // the right; d is the offset, which side 0 ignores.
  FillPlacementList side(const OdGePoint3dArray& guideLine, double d, int sideNumber, const FillItemList& items)
  {
    kvnDbLinearFillPtr fill = newLinearFill(guideLine);
    const LinearFillGuide g = fill->guide();
    FillPlacementList out;
    placeAlongSide(linearFillSideCurve(g, d, sideNumber), gatherLinearFillItems(items, m_pDb), out);
    return out;
  }
};

TEST_F(LinearLayoutTest, TheDistanceModesStepAlongTheGuide)
{
  const OdDbObjectId a = addBlock("A");
  addBlock("B");
  {
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(a);
    block->upgradeOpen();
    // The footprints differ in x, 1 for A and 2 for B, so the bounds case can tell which block's
    // size went into a step.
    block->setFootPrint(OdGeVector3d(1, 1, 1));
  }
  {
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getXBlockByName(m_pDb, QStringLiteral("B"));
    block->upgradeOpen();
    block->setFootPrint(OdGeVector3d(2, 1, 1));
  }
  // Spacing 1 and the 2 that density adds make a step of 3: 0, 3, 6, 9, with 12 beyond the end of
  // 10.
  FillItem dense = spaced("A", 1, kDistanceDensity);
  dense.density = 0.25;
  FillItem noDensity = spaced("A", 4, kDistanceDensity);
  noDensity.density = 0.0;
  struct Case { const char* name; double length; FillItemList items; std::vector<double> xs; };
  // A step takes the spacing of the item it leads to. With A at 2 and B at 3, A stands at 0, B at
  // 3, A at 5, B at 8 and A at 10. A position exactly on the end counts. Spacings that add up to
  // nothing, or one block that cannot be found, leave the whole side empty.
  const Case cases[] = {
    {"one item of 5 on 12", 12, {spaced("A", 5)}, {0, 5, 10}},
    {"2 and 3 on 10: 13 lies beyond the end", 10, {spaced("A", 2), spaced("B", 3)}, {0, 3, 5, 8, 10}},
    {"density 0.25 adds 2", 10, {dense}, {0, 3, 6, 9}},
    {"density 0 adds nothing", 10, {noDensity}, {0, 4, 8}},
    {"bounds add the footprints", 6, {spaced("A", 0.5, kDistanceBounds), spaced("B", 0.5, kDistanceBounds)},
     {0, 1.5, 5}},
    {"spacings of 0", 10, {spaced("A", 0)}, {}},
    {"no items", 10, {}, {}},
    {"a missing block empties the side", 10, {spaced("A", 2), spaced("Missing", 2)}, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::vector<double> xs = abscissasOf(side(line(c.length), 0, 0, c.items));
    // Must stop the case here, as the loop below indexes the expected list by the size of the
    // result.
    ASSERT_EQ(xs.size(), c.xs.size());
    for (size_t i = 0; i < xs.size(); ++i)
      EXPECT_NEAR(xs[i], c.xs[i], 1e-7) << i;
  }
}

TEST_F(LinearLayoutTest, SidesLieBesideTheGuideAndNumberTheirOwnPositions)
{
  addBlock("A");
  struct Case { const char* name; int side; double d; double y; };
  // An offset of 0.01 still leaves the row on the guide, while 0.02 moves it. The centre row stays
  // at y 0 although it is given a distance of 2.
  const Case cases[] = {
    {"centre", 0, 2, 0},
    {"left", 1, 2, 2},
    {"right", 2, 2, -2},
    {"left at the threshold", 1, 0.01, 0},
    {"right just above it", 2, 0.02, -0.02},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const FillPlacementList out = side(line(10), c.d, c.side, {spaced("A", 5)});
    ASSERT_EQ(out.size(), 3u);
    for (size_t i = 0; i < out.size(); ++i)
    {
      EXPECT_NEAR(at(out[i]).y, c.y, 1e-7);
      // The index counts positions along the side, not entries of the item list: a single item
      // yields 0, 1 and 2.
      EXPECT_EQ(out[i].itemIndex, OdInt32(i));
    }
    EXPECT_NEAR(at(out[0]).x, 0.0, 1e-7) << "each side starts at the guide's start";
  }

  // Left+Right: both rows in one list, left first, each counted from 0.
  const OdDbObjectId id = addLinearFill(line(10), {path(kPathLeftRight, 2, {spaced("A", 5)})});
  kvnDbLinearFillPtr fill = id.safeOpenObject();
  const FillPlacementList& both = fill->placementsOf(0);
  ASSERT_EQ(both.size(), 6u);
  for (size_t i = 0; i < 6; ++i)
  {
    EXPECT_NEAR(at(both[i]).y, i < 3 ? 2.0 : -2.0, 1e-7);
    // The count starts again for the right row, so the fourth placement has index 0 and the index
    // alone does not identify a copy within the path.
    EXPECT_EQ(both[i].itemIndex, OdInt32(i % 3));
  }
}

// Side curves are kept between rebuilds: asked again they are the same, and a
// guide that moved or another distance gets its own.
TEST_F(LinearLayoutTest, AKeptSideCurveIsTheOneOfItsGuideAndDistance)
{
  addBlock("A");
  const FillPlacementList first = side(line(10), 2, 1, {spaced("A", 5)});
  // The helper builds a new fill for each call, so the equal result cannot depend on it being the
  // same fill object.
  const FillPlacementList again = side(line(10), 2, 1, {spaced("A", 5)});
  ASSERT_EQ(first.size(), again.size());
  for (size_t i = 0; i < first.size(); ++i)
    EXPECT_TRUE(at(first[i]).isEqualTo(at(again[i]), OdGeTol(1e-12)));
  OdGePoint3dArray moved;
  moved.push_back(OdGePoint3d(0, 5, 0));
  moved.push_back(OdGePoint3d(10, 5, 0));
  const FillPlacementList shifted = side(moved, 2, 1, {spaced("A", 5)});
  // The same guide with another distance: a row still at y 2 would mean the kept curve was found
  // by its guide alone.
  const FillPlacementList wider = side(line(10), 3, 1, {spaced("A", 5)});
  ASSERT_EQ(shifted.size(), 3u);
  ASSERT_EQ(wider.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(at(shifted[i]).y, 7.0, 1e-7);
    EXPECT_NEAR(at(wider[i]).y, 3.0, 1e-7);
  }
  // A kept curve handed out is the caller's own: changing it leaves the kept one alone.
  kvnDbLinearFillPtr fill = newLinearFill(line(10));
  opencascade::handle<Geom_BSplineCurve> c = linearFillSideCurve(fill->guide(), 2, 1);
  ASSERT_FALSE(c.IsNull());
  c->Reverse();
  // Had the kept curve itself been handed out, the reversal above would make it start at x 10.
  EXPECT_NEAR(linearFillSideCurve(fill->guide(), 2, 1)->StartPoint().X(), 0.0, 1e-7);
}

TEST_F(LinearLayoutTest, TurnsFollowTheOrientationLessTheItemAngle)
{
  addBlock("A");
  struct Case { const char* name; int orientation; double angle; double turn; };
  // The expected turn is the orientation's angle minus the item's own: Right with 0.5 gives pi/2 -
  // 0.5.
  const Case cases[] = {
    {"front", kOrientFront, 0, 0},
    {"rear", kOrientRear, 0, kPi},
    {"right", kOrientRight, 0, kPi / 2},
    {"left", kOrientLeft, 0, -kPi / 2},
    {"front less 0.3", kOrientFront, 0.3, -0.3},
    {"right less 0.5", kOrientRight, 0.5, kPi / 2 - 0.5},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    FillItem it = spaced("A", 5);
    it.orientation = c.orientation;
    it.angle = c.angle;
    const FillPlacementList out = side(line(10), 0, 0, {it});
    ASSERT_FALSE(out.empty());
    // The remainder drops full turns, so a rear copy measured as -pi matches the expected pi.
    EXPECT_NEAR(std::remainder(turnOf(out[0]) - c.turn, 2 * kPi), 0.0, 1e-9);
  }
  FillItem random = spaced("A", 0.5);
  random.orientation = kOrientRandom;
  // Spacing 0.5 on a length of 10 gives 21 copies. Each random turn has to be a whole number of
  // degrees from 0 to 359.
  for (const FillPlacement& p : side(line(10), 0, 0, {random}))
  {
    double degrees = turnOf(p) * 180.0 / kPi;
    // A measured turn can be negative; -90 degrees becomes 270 before the range is checked.
    if (degrees < 0)
      degrees += 360.0;
    EXPECT_NEAR(degrees, std::round(degrees), 1e-6);
    EXPECT_LT(std::round(degrees), 360.0);
  }
}

TEST_F(LinearLayoutTest, AClosedGuideIsWalkedOnceAndNoPositionLiesBeyondItsEnd)
{
  addBlock("A");
  // A closed square of side 10: 40 long, positions every 10 up to its end.
  FillPlacementList out = side(square(10), 0, 0, {spaced("A", 10)});
  // Positions 0, 10, 20, 30 and 40: on a closed guide the last falls on the same corner as the
  // first, and both are placed.
  EXPECT_EQ(out.size(), 5u);
  out = side(square(10), 1, 1, {spaced("A", 10)});
  EXPECT_FALSE(out.empty()) << "the offset of a closed guide";
  // 7 on 20 asks for 0, 7, 14 and 21: the last is beyond the end.
  EXPECT_EQ(side(line(20), 0, 0, {spaced("A", 7)}).size(), 3u);
}

TEST_F(LinearLayoutTest, AnArcLengthTableAgreesWithTheCurvesOwnMeasure)
{
  TColgp_Array1OfPnt points(1, 7);
  for (int i = 1; i <= 7; ++i)
    points(i) = gp_Pnt(i * 10.0, 5.0 * std::sin(i * 0.9), 0.0);
  // Straight cubic spans meeting at corners, as an offset side is made: the
  // speed jumps at each knot.
  const int corners = 6;
  // Six cubic spans sharing their corner poles need 3 * 6 + 1 = 19 poles.
  TColgp_Array1OfPnt poles(1, 3 * corners + 1);
  TColStd_Array1OfReal knots(1, corners + 1);
  TColStd_Array1OfInteger mults(1, corners + 1);
  for (int k = 0; k <= corners; ++k)
  {
    poles(3 * k + 1) = gp_Pnt(7.0 * k + (k % 2) * 3.0, 4.0 * (k % 2), 0.0);
    // Each knot lies one chord length after the one before, and pole 3k - 2 is the previous
    // corner. The first chord, from (0, 0) to (10, 4), puts the second knot near 10.77.
    knots(k + 1) = k == 0 ? 0.0 : knots(k) + poles(3 * k + 1).Distance(poles(3 * k - 2));
    // Multiplicity 3 on a cubic lets the curve bend sharply at the knot. The sum 4 + 5 * 3 + 4 =
    // 23 equals poles plus degree plus one, which the curve's constructor requires.
    mults(k + 1) = k == 0 || k == corners ? 4 : 3;
  }
  // A second pass, because the inner poles of a span need the corners at both of its ends.
  for (int k = 0; k < corners; ++k)
  {
    const gp_Pnt p = poles(3 * k + 1), q = poles(3 * k + 4);
    // Inner poles at 0.1 and 0.9 instead of the thirds make the speed uneven, 0.3 at a corner and
    // 1.35 in mid span, so the parameter cannot pass for arc length.
    poles(3 * k + 2) = gp_Pnt(p.XYZ() + 0.1 * (q.XYZ() - p.XYZ()));
    poles(3 * k + 3) = gp_Pnt(p.XYZ() + 0.9 * (q.XYZ() - p.XYZ()));
  }
  const opencascade::handle<Geom_BSplineCurve> curves[] = {GeomAPI_PointsToBSpline(points).Curve(),
                                                            new Geom_BSplineCurve(poles, knots, mults, 3)};
  for (const opencascade::handle<Geom_BSplineCurve>& curve : curves)
  {
    SCOPED_TRACE(curve->NbKnots());
    const CurveAbscissa table(curve);
    GeomAdaptor_Curve adaptor(curve);
    EXPECT_NEAR(table.length(), GCPnts_AbscissaPoint::Length(adaptor), 1e-8);
    // Steps of 0.37 land at varying places within the spans instead of on the knots.
    for (double q = 0.0; q < table.length(); q += 0.37)
    {
      double u = 0.0;
      ASSERT_TRUE(table.parameterAt(q, u));
      // Against the measure to a tolerance: one fixed Gauss rule over a long span of high degree is off by 1e-8.
      EXPECT_NEAR(GCPnts_AbscissaPoint::Length(adaptor, curve->FirstParameter(), u, 1e-12), q, 1e-8) << q;
    }
    double u = 0.0;
    // The full length is still a valid distance; anything past it by 1e-6, or negative, is
    // refused.
    EXPECT_TRUE(table.parameterAt(table.length(), u));
    EXPECT_FALSE(table.parameterAt(table.length() + 1e-6, u));
    EXPECT_FALSE(table.parameterAt(-1.0, u));
  }
}

// The speed along a span is the adaptor's to the bit on every kind of curve:
// at the span's ends, next to them, inside, for spans loaded in any order.
TEST_F(LinearLayoutTest, ASpansSpeedIsTheAdaptorsToTheBit)
{
  TColgp_Array1OfPnt points(1, 9);
  for (int i = 1; i <= 9; ++i)
    points(i) = gp_Pnt(i * 7.5, 6.0 * std::sin(i * 0.8), i % 3 == 0 ? 0.4 * i : 0.0);
  // Six points about 60 degrees apart on an ellipse. The first is not repeated at the end, since
  // the periodic flag below closes the curve.
  opencascade::handle<TColgp_HArray1OfPnt> closed = new TColgp_HArray1OfPnt(1, 6);
  for (int i = 1; i <= 6; ++i)
    closed->SetValue(i, gp_Pnt(10.0 * std::cos(i * 1.047), 7.0 * std::sin(i * 1.047), 0.0));
  GeomAPI_Interpolate periodic(closed, true, 1e-9);
  periodic.Perform();
  // Corners: knots of full multiplicity less one.
  TColgp_Array1OfPnt poles(1, 7);
  for (int i = 1; i <= 7; ++i)
    poles(i) = gp_Pnt(3.0 * i, i % 2 ? 0.0 : 2.5, 0.0);
  TColStd_Array1OfReal knots(1, 3);
  TColStd_Array1OfInteger mults(1, 3);
  knots(1) = 0.0, knots(2) = 1.7, knots(3) = 5.0;
  mults(1) = 4, mults(2) = 3, mults(3) = 4;
  opencascade::handle<Geom_BSplineCurve> rational = GeomAPI_PointsToBSpline(points).Curve();
  // One weight unlike the others makes the curve truly rational. It is a separate curve, so the
  // cubic case below keeps equal weights.
  rational->SetWeight(3, 1.8);
  const struct
  {
    const char* name;
    opencascade::handle<Geom_BSplineCurve> curve;
  } cases[] = {
    {"cubic", GeomAPI_PointsToBSpline(points).Curve()},
    {"quadratic", GeomAPI_PointsToBSpline(points, 2, 2).Curve()},
    {"quintic", GeomAPI_PointsToBSpline(points, 5, 5).Curve()},
    {"polyline", GeomAPI_PointsToBSpline(points, 1, 1).Curve()},
    {"periodic", periodic.Curve()},
    {"corners", new Geom_BSplineCurve(poles, knots, mults, 3)},
    {"rational", rational},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.curve.IsNull());
    // One evaluator serves all spans of the curve, so anything left over from the span loaded
    // before would show up.
    SpanSpeed speed(c.curve);
    GeomAdaptor_Curve adaptor;
    const int n = c.curve->NbKnots();
    // Forwards, then back from the last span: each span as the abscissa loads it.
    std::vector<int> order;
    for (int k = 1; k < n; ++k)
      order.push_back(k);
    for (int k = n - 1; k >= 1; --k)
      order.push_back(k);
    int evaluated = 0;
    for (int k : order)
    {
      const double a = c.curve->Knot(k), b = c.curve->Knot(k + 1);
      speed.load(a, b);
      adaptor.Load(c.curve, a, b);
      // The midpoint comes first and again last, after the ends and their nearest representable
      // neighbours, so a value that depends on the calls before it is caught.
      const double inside[] = {0.5 * (a + b), std::nextafter(a, b), std::nextafter(b, a), a, b,
                               a + 0.01 * (b - a), b - 1e-13 * (b - a), a + 0.77 * (b - a), 0.5 * (a + b)};
      for (double u : inside)
      {
        gp_Pnt p;
        gp_Vec d;
        adaptor.D1(u, p, d);
        // Compared for equality with no tolerance: the evaluator has to reproduce the adaptor's
        // result, not come close to it.
        EXPECT_EQ(speed.at(u), d.Magnitude()) << "span " << k << " at " << u;
        ++evaluated;
      }
    }
    // Each load makes nine evaluations and each span is loaded twice, so even a single span gives
    // 18. The check fails for a curve that went through the loops without being tested.
    EXPECT_GT(evaluated, 9);
  }
}

TEST_F(LinearLayoutTest, ASideLaidOutAgainIsTheSameAndACurveChangedSinceIsMeasuredAsItIsNow)
{
  addBlock("A");
  // Cubic spans, several: a walk loads one span after another.
  TColgp_Array1OfPnt points(1, 40);
  for (int i = 1; i <= 40; ++i)
    points(i) = gp_Pnt(i * 2.5, 5.0 * std::sin(i * 0.35) + 0.02 * i * i, 0.0);
  const opencascade::handle<Geom_BSplineCurve> curve = GeomAPI_PointsToBSpline(points, 3, 3, GeomAbs_C2, 1e-4).Curve();
  ASSERT_GT(curve->NbKnots(), 4);
  // Resolved once and used for each layout below, so a difference can only come from the curve.
  const LinearFillSideItems items = gatherLinearFillItems({spaced("A", 0.7)}, m_pDb);
  const auto laidOut = [&](const opencascade::handle<Geom_BSplineCurve>& c) {
    FillPlacementList out;
    placeAlongSide(c, items, out);
    return out;
  };
  // Compares the matrices entry by entry without tolerance, since a layout repeated from equal
  // data has to be identical and not merely close.
  const auto same = [](const FillPlacementList& a, const FillPlacementList& b) {
    if (a.size() != b.size())
      return false;
    for (size_t i = 0; i < a.size(); ++i)
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          if (!(a[i].transform(r, c) == b[i].transform(r, c)))
            return false;
    return true;
  };
  const FillPlacementList first = laidOut(curve);
  ASSERT_GT(first.size(), 100u);
  EXPECT_TRUE(same(laidOut(curve), first)) << "laid out again, to the last bit";
  // Copied before the curve is reversed, so it keeps the original data for the comparison
  // afterwards.
  const opencascade::handle<Geom_BSplineCurve> copy = opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy());
  EXPECT_TRUE(same(laidOut(copy), first)) << "a curve of the same data";
  // The caller's curve turned round in place: measured from its new start,
  // and what was measured of it before still holds for a curve as it was.
  curve->Reverse();
  // Would fail if measurements were tied to the curve object or overwritten when it changed,
  // instead of following the curve's data.
  EXPECT_TRUE(same(laidOut(copy), first)) << "the curve as it was, beside the one turned round";
  const FillPlacementList reversed = laidOut(curve);
  ASSERT_FALSE(reversed.empty());
  const gp_Pnt start = curve->StartPoint();
  EXPECT_NEAR(at(reversed[0]).distanceTo(OdGePoint3d(start.X(), start.Y(), start.Z())), 0.0, 1e-9);
  // Turned back (its knots to rounding as they were): the positions as before.
  curve->Reverse();
  const FillPlacementList back = laidOut(curve);
  ASSERT_EQ(back.size(), first.size());
  for (size_t i = 0; i < back.size(); ++i)
    EXPECT_NEAR(at(back[i]).distanceTo(at(first[i])), 0.0, 1e-9) << i;
}

TEST_F(LinearLayoutTest, HeightsComeFromTheTerrainOrTheCurve)
{
  addBlock("A");
  // Without terrain: height 0 whatever the guide's.
  OdDbObjectId id = addLinearFill(line(10, 3.0), {path(kPathCenter, 0, {spaced("A", 5)})});
  {
    kvnDbLinearFillPtr fill = id.safeOpenObject();
    ASSERT_EQ(fill->placementsOf(0).size(), 3u);
    for (const FillPlacement& p : fill->placementsOf(0))
      EXPECT_EQ(at(p).z, 0.0);
  }
  // With a terrain over part of the guide: its height there, the curve's outside.
  OdGePoint3dArray ground;
  // A rectangle at height 2 from x -1 to 6, its first point repeated to close it. Positions 0 and
  // 5 lie inside, 10 outside.
  for (const OdGePoint3d& p : {OdGePoint3d(-1, -5, 2), OdGePoint3d(-1, 5, 2), OdGePoint3d(6, 5, 2),
                               OdGePoint3d(6, -5, 2), OdGePoint3d(-1, -5, 2)})
    ground.push_back(p);
  // The border has to be there before the second fill is made, as that fill takes its heights from
  // it.
  addBorder(m_pDb, ground, true);
  id = addLinearFill(line(10, 3.0), {path(kPathCenter, 0, {spaced("A", 5)})});
  kvnDbLinearFillPtr fill = id.safeOpenObject();
  const FillPlacementList& placed = fill->placementsOf(0);
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_NEAR(at(placed[0]).z, 2.0, 1e-9);
  EXPECT_NEAR(at(placed[1]).z, 2.0, 1e-9);
  // Beyond the terrain the guide's own height of 3 is used, unlike the case without any terrain,
  // where it is dropped for 0.
  EXPECT_NEAR(at(placed[2]).z, 3.0, 1e-9);
}

TEST_F(LinearLayoutTest, PathsLaidOutInParallelEqualThemOneAfterAnother)
{
  addBlock("A");
  addBlock("B");
  OdGePoint3dArray guideLine;
  for (int i = 0; i <= 20; ++i)
    guideLine.push_back(OdGePoint3d(i * 10.0, 8.0 * std::sin(i * 0.7), 0.0));
  kvnDbLinearFillPtr fill = newLinearFill(guideLine);
  const std::vector<LinearFillPath> paths = {
    path(kPathCenter, 0, {spaced("A", 3), spaced("B", 2)}), path(kPathLeft, 4, {spaced("B", 1.5)}),
    path(kPathRight, 3, {spaced("A", 2.5)}), path(kPathLeftRight, 6, {spaced("A", 4), spaced("B", 1)}),
  };
  // Entry i holds the resolved items of path i; the layout takes both lists side by side, so their
  // order must match.
  std::vector<LinearFillSideItems> sides;
  for (const LinearFillPath& p : paths)
    sides.push_back(gatherLinearFillItems(p.items, m_pDb));
  std::vector<FillPlacementList> one, many;
  std::vector<bool> refused;
  // The last argument is the difference between the two calls: 1 lays the paths out one after
  // another, 4 in parallel.
  kvnDbLinearFill::layoutPaths(fill->guide(), paths, sides, m_pDb, one, refused, 1);
  kvnDbLinearFill::layoutPaths(fill->guide(), paths, sides, m_pDb, many, refused, 4);
  ASSERT_EQ(one.size(), many.size());
  for (size_t i = 0; i < one.size(); ++i)
  {
    SCOPED_TRACE(i);
    // Two empty results would also be equal, so each path must have placed something for the
    // comparison to mean anything.
    ASSERT_FALSE(one[i].empty());
    ASSERT_EQ(one[i].size(), many[i].size());
    for (size_t j = 0; j < one[i].size(); ++j)
    {
      EXPECT_TRUE(one[i][j].transform.isEqualTo(many[i][j].transform));
      EXPECT_EQ(one[i][j].blockRecordId, many[i][j].blockRecordId);
      EXPECT_EQ(one[i][j].itemIndex, many[i][j].itemIndex);
    }
  }
}

TEST_F(LinearLayoutTest, ALayoutOfMoreThanAMillionPositionsIsRefusedAndTheCopiesStay)
{
  addBlock("A");
  const OdDbObjectId id = addLinearFill(line(10), {path(kPathCenter, 0, {spaced("A", 5)})});
  kvnDbLinearFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
  ASSERT_EQ(fill->placementsOf(0).size(), 3u);
  const OdDbObjectId first = fill->placementsOf(0)[0].blockReferenceId;
  LinearFillPathList paths;
  fill->getPaths(paths);
  // A spacing of 1e-9 on a guide of 10 asks for about 10,000,000,000 positions, far over the
  // limit.
  paths[0].items[0].distance = 1e-9;
  fill->setPaths(paths, true);
  EXPECT_EQ(fill->placementsOf(0).size(), 3u);
  // The same reference id shows that the old copies were left alone and not erased and made again.
  EXPECT_EQ(fill->placementsOf(0)[0].blockReferenceId, first);
  EXPECT_TRUE(historyHas(QStringLiteral("was not laid out")));
}
