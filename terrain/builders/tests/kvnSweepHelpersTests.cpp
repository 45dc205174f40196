// The shared sweep helpers: headings and their normalisation as a table,
// offsets and profile placement on simple curves, the kernel recipes and the
// mitred polygon sweep.
#include "kvnSweepHelpers.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kvnSweep;

namespace {

opencascade::handle<Geom_BSplineCurve> line(const gp_Pnt& a, const gp_Pnt& b)
{
  TColgp_Array1OfPnt poles(1, 2);
  poles.SetValue(1, a);
  poles.SetValue(2, b);
  TColStd_Array1OfReal knots(1, 2);
  knots.SetValue(1, 0);
  knots.SetValue(2, 1);
  TColStd_Array1OfInteger mults(1, 2);
  mults.SetValue(1, 2);
  mults.SetValue(2, 2);
  return new Geom_BSplineCurve(poles, knots, mults, 1);
}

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
  GProp_GProps props;
  BRepGProp::VolumeProperties(solid, props);
  EXPECT_NEAR(std::fabs(props.Mass()), 40.0, 1e-6);

  const TopoDS_Shape rail = sweepProfileBetweenPoints(gp_Pnt(5, 5, 0), gp_Pnt(5, 15, 0), gp_Pnt(0, 0, 0), &square);
  ASSERT_FALSE(rail.IsNull());
  BRepGProp::VolumeProperties(rail, props);
  EXPECT_NEAR(std::fabs(props.Mass()), 40.0, 1e-6);
  EXPECT_TRUE(sweepProfileBetweenPoints(gp_Pnt(), gp_Pnt(1, 0, 0), gp_Pnt(), nullptr).IsNull());

  const TopoDS_Face face = BRepBuilderAPI_MakeFace(square);
  const TopoDS_Shape prism = prismFromFace(face, 3.0, 0.5);
  ASSERT_FALSE(prism.IsNull());
  BRepGProp::VolumeProperties(prism, props);
  EXPECT_NEAR(std::fabs(props.Mass()), 12.0, 1e-6);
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
  int faces = 0;
  for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next())
    ++faces;
  EXPECT_EQ(faces, 10);
  GProp_GProps props;
  BRepGProp::VolumeProperties(solid, props);
  EXPECT_NEAR(props.Mass(), 1.0 * (4.0 - 0.5 + 3.0 - 0.5), 1e-9);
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
