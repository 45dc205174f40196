// The shared sweep helpers: headings and their normalisation as a table,
// offsets and profile placement on simple curves, the kernel recipes and the
// mitred polygon sweep.
#include "kvnSweepHelpers.h"
#include "kvnShapeMeasures.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GeomConvert.hxx>
#include <Geom_Circle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace kvnSweep;

namespace {

// One polynomial piece through its poles, as a B-spline.
opencascade::handle<Geom_BSplineCurve> bezierSpline(const std::vector<gp_Pnt>& points)
{
  const int n = int(points.size());
  TColgp_Array1OfPnt poles(1, n);
  for (int i = 0; i < n; ++i)
    poles.SetValue(i + 1, points[size_t(i)]);
  TColStd_Array1OfReal knots(1, 2);
  knots.SetValue(1, 0);
  knots.SetValue(2, 1);
  TColStd_Array1OfInteger mults(1, 2);
  mults.SetValue(1, n);
  mults.SetValue(2, n);
  return new Geom_BSplineCurve(poles, knots, mults, n - 1);
}

opencascade::handle<Geom_BSplineCurve> line(const gp_Pnt& a, const gp_Pnt& b) { return bezierSpline({a, b}); }

TEST(SweepHelpersTest, HeadingsAndTheirNormalisation)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(planarAngle(OdGePoint3d(1, 1, 0), OdGePoint3d(1, 1, 5)), 0.0);
  EXPECT_DOUBLE_EQ(planarAngle(gp_Pnt(0, 0, 0), gp_Pnt(0, 1, 0)), M_PI / 2);
  EXPECT_TRUE(std::isnan(planarAngle(OdGePoint3d(nan, 0, 0), OdGePoint3d(1, 1, 0))));
  const struct { double in, pi, twoPi; } cases[] = {
    {3 * M_PI / 2, -M_PI / 2, 3 * M_PI / 2}, {M_PI, M_PI, M_PI}, {-M_PI / 2, -M_PI / 2, 3 * M_PI / 2},
    {2 * M_PI, 0.0, 2 * M_PI}, {-5 * M_PI, -M_PI, M_PI}};
  for (const auto& c : cases)
  {
    EXPECT_NEAR(normalizeAnglePi(c.in), c.pi, 1e-12) << c.in;
    EXPECT_NEAR(normalizeAngle2Pi(c.in), c.twoPi, 1e-12) << c.in;
  }
  EXPECT_TRUE(std::isnan(normalizeAnglePi(nan)));
}

TEST(SweepHelpersTest, OffsetsLieRightForPositiveAndProfilesTurnWithTheCurve)
{
  gp_Pnt2d out;
  offsetPointOnCurve(line(gp_Pnt(0, 5, 0), gp_Pnt(10, 5, 0)), 0.5, 2.0, out);
  EXPECT_NEAR(out.X(), 5.0, 1e-12);
  EXPECT_NEAR(out.Y(), 3.0, 1e-12);
  offsetPointOnCurve(line(gp_Pnt(0, 5, 0), gp_Pnt(10, 5, 0)), 0.5, -2.0, out);
  EXPECT_NEAR(out.Y(), 7.0, 1e-12);

  for (bool mirrored : {false, true})
  {
    TopoDS_Shape profile = BRepBuilderAPI_MakePolygon(gp_Pnt(0, 1, 0), gp_Pnt(0, 1, 1)).Shape();
    placeProfileOnCurve(line(gp_Pnt(3, 0, 0), gp_Pnt(3, 10, 0)), profile, 0.5, 0.0, mirrored);
    TopExp_Explorer it(profile, TopAbs_VERTEX);
    ASSERT_TRUE(it.More());
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(it.Current()));
    EXPECT_NEAR(p.X(), mirrored ? 4.0 : 2.0, 1e-9) << mirrored;
    EXPECT_NEAR(p.Y(), 5.0, 1e-9);
  }
}

TEST(SweepHelpersTest, PipeShellSweepsTheOneProfileGiven)
{
  const TopoDS_Wire spine = BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0));
  const TopoDS_Wire square = BRepBuilderAPI_MakePolygon(gp_Pnt(0, -1, 0), gp_Pnt(0, 1, 0), gp_Pnt(0, 1, 2),
                                                        gp_Pnt(0, -1, 2), Standard_True);
  EXPECT_TRUE(makePipeShellSolid(spine, nullptr, nullptr, zAxisDirection(), false).IsNull());
  const TopoDS_Shape solid = makePipeShellSolid(spine, nullptr, &square, zAxisDirection(), false);
  ASSERT_FALSE(solid.IsNull());
  EXPECT_NEAR(std::fabs(kvnShapeVolume(solid)), 40.0, 1e-6);

  const TopoDS_Shape rail = sweepProfileBetweenPoints(gp_Pnt(5, 5, 0), gp_Pnt(5, 15, 0), gp_Pnt(0, 0, 0), &square);
  ASSERT_FALSE(rail.IsNull());
  EXPECT_NEAR(std::fabs(kvnShapeVolume(rail)), 40.0, 1e-6);
  EXPECT_TRUE(sweepProfileBetweenPoints(gp_Pnt(), gp_Pnt(1, 0, 0), gp_Pnt(), nullptr).IsNull());

  const TopoDS_Face face = BRepBuilderAPI_MakeFace(square);
  const TopoDS_Shape prism = prismFromFace(face, 3.0, 0.5);
  ASSERT_FALSE(prism.IsNull());
  EXPECT_NEAR(std::fabs(kvnShapeVolume(prism)), 12.0, 1e-6);
}

// What the pipe's own closing makes of the same sweep: the shell, its end
// faces and the side it is turned to.
TopoDS_Shape pipeClosedByItself(const TopoDS_Wire& spine, const TopoDS_Shape* first, const TopoDS_Shape* last)
{
  BRepOffsetAPI_MakePipeShell pipe(spine);
  pipe.SetMode(zAxisDirection());
  pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
  if (first)
    pipe.Add(*first, false, false);
  if (last)
    pipe.Add(*last, false, false);
  pipe.Build();
  if (!pipe.IsDone() || !pipe.MakeSolid())
    return TopoDS_Shape();
  return pipe.Shape();
}

std::vector<TopAbs_Orientation> faceSenses(const TopoDS_Shape& shape)
{
  std::vector<TopAbs_Orientation> senses;
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next())
    senses.push_back(it.Current().Orientation());
  return senses;
}

// A flight's section of n steps 0.3 deep and 0.15 high, drawn to the left
// of the path (y > 0) or, reversed, with the opposite turning sense.
TopoDS_Wire flightSection(int n, bool reversed)
{
  BRepBuilderAPI_MakePolygon polygon;
  polygon.Add(gp_Pnt(0, 0, 0));
  for (int i = 1; i <= n; ++i)
  {
    polygon.Add(gp_Pnt(0, 0.3 * i, -0.15 * (i - 1)));
    polygon.Add(gp_Pnt(0, 0.3 * i, -0.15 * i));
  }
  polygon.Add(gp_Pnt(0, 0, -0.15 * n));
  polygon.Close();
  TopoDS_Wire wire = polygon.Wire();
  if (reversed)
    wire.Reverse();
  return wire;
}

// The sweep closes its pipe into the solid the pipe's own closing gives
// (the same faces, each turned the same way, the same positive volume),
// without classifying a point against the faces. Curved and polygon spines,
// one spine starting with a zero derivative, profiles of either turning
// sense and on either side, one and two profiles.
TEST(SweepHelpersTest, APipeShellClosesIntoTheSolidThePipesOwnClosingGives)
{
  const opencascade::handle<Geom_BSplineCurve> arc = GeomConvert::CurveToBSplineCurve(
    new Geom_TrimmedCurve(new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 2), gp_Dir(0, 0, 1)), 6.0), 0.0, M_PI / 2));
  // A repeated first pole: no derivative at the start.
  const opencascade::handle<Geom_BSplineCurve> flatStart =
    bezierSpline({gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 0), gp_Pnt(4, 1, 0), gp_Pnt(8, 0, 0)});
  const opencascade::handle<Geom_BSplineCurve> straight = line(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0));
  const TopoDS_Wire corner = BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 3, 0));
  const struct
  {
    const char* name;
    opencascade::handle<Geom_BSplineCurve> curve;
    TopoDS_Wire spine;
    double du;
  } spines[] = {
    {"a quarter arc", arc, BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(arc).Edge()).Wire(), 0.0},
    {"a flat start", flatStart, BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(flatStart).Edge()).Wire(), 1e-4},
    {"a straight line", straight, BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)).Wire(), 0.0},
    {"a corner", straight, corner, 0.0},
  };
  int swept = 0;
  for (const auto& c : spines)
    for (const int steps : {1, 4})
      for (const bool reversed : {false, true})
        for (const bool mirrored : {false, true})
          for (const bool twoProfiles : {false, true})
          {
            // The corner's second profile would need the end of its second side.
            if (twoProfiles && c.spine.IsSame(corner))
              continue;
            TopoDS_Shape first = flightSection(steps, reversed), last;
            placeProfileOnCurve(c.curve, first, c.curve->FirstParameter(), c.du, mirrored);
            if (twoProfiles)
            {
              last = flightSection(steps, reversed);
              placeProfileOnCurve(c.curve, last, c.curve->LastParameter(), 0.0, mirrored);
            }
            const TopoDS_Shape* second = twoProfiles ? &last : nullptr;
            const TopoDS_Shape expected = pipeClosedByItself(c.spine, &first, second);
            const TopoDS_Shape solid = makePipeShellSolid(c.spine, &first, second, zAxisDirection(), false);
            const std::string what = std::string(c.name) + ", " + std::to_string(steps) + " steps" +
                                     (reversed ? ", reversed" : "") + (mirrored ? ", mirrored" : "") +
                                     (twoProfiles ? ", two profiles" : "");
            ASSERT_FALSE(expected.IsNull()) << what;
            ASSERT_FALSE(solid.IsNull()) << what;
            EXPECT_EQ(solid.ShapeType(), TopAbs_SOLID) << what;
            EXPECT_EQ(solid.Orientation(), expected.Orientation()) << what;
            EXPECT_EQ(faceSenses(solid), faceSenses(expected)) << what;
            const double volume = kvnShapeVolume(expected);
            EXPECT_GT(volume, 0.0) << what;
            EXPECT_DOUBLE_EQ(kvnShapeVolume(solid), volume) << what;
            ++swept;
          }
  EXPECT_EQ(swept, 56);
}

TEST(SweepHelpersTest, MitreAtAStraightCornerIsThePlaneAcrossThePath)
{
  TopoDS_Shape prev, next;
  ASSERT_TRUE(mitreHalfSpaces(gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0), gp_Pnt(10, 0, 0), prev, next));
  BRepClass3d_SolidClassifier before(prev, gp_Pnt(4, 3, 0), 1e-7), after(next, gp_Pnt(6, -3, 0), 1e-7);
  EXPECT_EQ(before.State(), TopAbs_IN);
  EXPECT_EQ(after.State(), TopAbs_IN);
  BRepClass3d_SolidClassifier wrong(prev, gp_Pnt(6, 0, 0), 1e-7);
  EXPECT_EQ(wrong.State(), TopAbs_OUT);

  // A right-angle corner: the mitre runs along the bisector.
  ASSERT_TRUE(mitreHalfSpaces(gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0), gp_Pnt(5, 5, 0), prev, next));
  BRepClass3d_SolidClassifier onPrev(prev, gp_Pnt(4, 0.5, 0), 1e-7), onNext(next, gp_Pnt(4.5, 1, 0), 1e-7);
  EXPECT_EQ(onPrev.State(), TopAbs_IN);
  EXPECT_EQ(onNext.State(), TopAbs_IN);
}

} // namespace

// A 1 m square profile to the left of an L-shaped path, 4 m then 3 m: one
// face per side and profile edge and the two ends; its volume is the
// profile's area times its centroid's path, 0.5 m inside the corner.
TEST(SweepHelpersTest, AMitredSweepTurnsACornerOnItsMitrePlane)
{
  const TopoDS_Wire spine = BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 3, 0));
  const TopoDS_Wire square =
    BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(0, 1, 0), gp_Pnt(0, 1, 1), gp_Pnt(0, 0, 1), true);
  const TopoDS_Shape solid = mitredPolygonSweep(spine, square);
  ASSERT_FALSE(solid.IsNull());
  EXPECT_TRUE(BRepCheck_Analyzer(solid).IsValid());
  EXPECT_EQ(kvnSubShapeCount(solid, TopAbs_FACE), 10);
  EXPECT_NEAR(kvnShapeVolume(solid), 1.0 * (4.0 - 0.5 + 3.0 - 0.5), 1e-9);
}

// What the mitred sweep refuses, each against the L-shaped path and the
// square profile it takes.
TEST(SweepHelpersTest, AMitredSweepNeedsALevelPolygonSpineAPolygonProfileAndRoomForItsMitres)
{
  const TopoDS_Wire spine = BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 3, 0));
  const TopoDS_Wire square =
    BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(0, 1, 0), gp_Pnt(0, 1, 1), gp_Pnt(0, 0, 1), true);
  const gp_Circ arc(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 4.0);
  BRepBuilderAPI_MakeWire curved(BRepBuilderAPI_MakeEdge(arc, 0.0, M_PI / 2).Edge());
  const gp_Circ round(gp_Ax2(gp_Pnt(0, 0.5, 0.5), gp_Dir(1, 0, 0)), 0.5);
  BRepBuilderAPI_MakeWire disc(BRepBuilderAPI_MakeEdge(round).Edge());
  const struct
  {
    const char* name;
    TopoDS_Wire spine, profile;
  } cases[] = {
    { "a curved spine", curved.Wire(), square },
    { "a sloping spine", BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 1), gp_Pnt(4, 3, 1)), square },
    { "a round profile", spine, disc.Wire() },
    { "an open profile", spine, BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(0, 1, 0), gp_Pnt(0, 1, 1)) },
    { "a side shorter than its mitres",
      BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 0.5, 0), gp_Pnt(0, 0.5, 0)), square },
  };
  ASSERT_FALSE(mitredPolygonSweep(spine, square).IsNull());
  for (const auto& c : cases)
    EXPECT_TRUE(mitredPolygonSweep(c.spine, c.profile).IsNull()) << c.name;
}

// A rectangle profile (1 wide, 2 high, or 0.15 by 1) along a closed level
// polygon, to the left of it: inside a counter-clockwise spine, outside a
// clockwise one. Round a 0.2 wide tab the mitres cross; the band is then the
// tab itself and a ring 0.15 wide inside the 10 m square. The faces lie on
// their planes as the mitred sweep's do: forward for a counter-clockwise
// profile, reversed for a clockwise one.
TEST(SweepHelpersTest, ABandPrismIsTheMitredSweepOfARectangleAndHoldsWhereItsMitresCross)
{
  const auto polygon = [](std::vector<gp_Pnt> points, bool reversed = false) {
    if (reversed)
      std::reverse(points.begin(), points.end());
    BRepBuilderAPI_MakePolygon wire;
    for (const gp_Pnt& p : points)
      wire.Add(p);
    wire.Close();
    return wire.Wire();
  };
  const std::vector<gp_Pnt> square = { { 0, 0, 0 }, { 10, 0, 0 }, { 10, 10, 0 }, { 0, 10, 0 } };
  const std::vector<gp_Pnt> tab = { { 0, 0, 0 },    { 10, 0, 0 },  { 10, 10, 0 }, { 5.1, 10, 0 },
                                    { 5.1, 11, 0 }, { 4.9, 11, 0 }, { 4.9, 10, 0 }, { 0, 10, 0 } };
  const std::vector<gp_Pnt> wide = { { 0, 0, 0 }, { 0, 1, 0 }, { 0, 1, 2 }, { 0, 0, 2 } };
  const std::vector<gp_Pnt> thin = { { 0, 0, 0 }, { 0, 0.15, 0 }, { 0, 0.15, 1 }, { 0, 0, 1 } };
  const struct
  {
    const char* name;
    TopoDS_Wire spine, profile;
    double volume;
    bool mitred, reversed;
  } cases[] = {
    { "inside a square", polygon(square), polygon(wide), 36.0 * 2.0, true, false },
    { "outside a clockwise square", polygon(square, true), polygon(wide), 44.0 * 2.0, true, false },
    { "a clockwise profile", polygon(square), polygon(wide, true), 36.0 * 2.0, true, true },
    { "round a thin tab", polygon(tab), polygon(thin), 100.2 - 9.7 * 9.7, false, false },
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const TopoDS_Shape solid = mitredBandPrism(c.spine, c.profile);
    ASSERT_FALSE(solid.IsNull());
    EXPECT_TRUE(BRepCheck_Analyzer(solid).IsValid());
    EXPECT_NEAR(kvnShapeVolume(solid), c.volume, 1e-5);
    EXPECT_EQ(mitredPolygonSweep(c.spine, c.profile).IsNull(), !c.mitred);
    for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next())
      EXPECT_EQ(it.Current().Orientation(), c.reversed ? TopAbs_REVERSED : TopAbs_FORWARD);
  }

  const struct
  {
    const char* name;
    TopoDS_Wire spine, profile;
  } refused[] = {
    { "an open spine", BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 3, 0)), polygon(wide) },
    { "a sloping spine", polygon({ { 0, 0, 0 }, { 10, 0, 1 }, { 10, 10, 1 }, { 0, 10, 0 } }), polygon(wide) },
    { "a slanting profile", polygon(square), polygon({ { 0, 0, 0 }, { 0, 1, 0 }, { 0, 1.5, 2 }, { 0, 0, 2 } }) },
    { "a spine turning back", polygon({ { 0, 0, 0 }, { 10, 0, 0 }, { 0, 0.001, 0 }, { 0, 10, 0 } }), polygon(wide) },
  };
  for (const auto& c : refused)
    EXPECT_TRUE(mitredBandPrism(c.spine, c.profile).IsNull()) << c.name;
}
