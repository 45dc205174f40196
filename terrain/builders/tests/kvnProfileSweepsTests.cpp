// The profile sweeps: volumes of mitred bodies against hand-computed bands,
// the single piece of an open curve, and the texture groups.
#include "kvnProfileSweeps.h"

#include "kvnSweepHelpers.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Iterator.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kvnSweep;

namespace {

opencascade::handle<Geom_BSplineCurve> polylineCurve(const std::vector<gp_Pnt>& points)
{
  const int n = int(points.size());
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal knots(1, n);
  TColStd_Array1OfInteger mults(1, n);
  for (int i = 0; i < n; ++i)
  {
    poles.SetValue(i + 1, points[i]);
    knots.SetValue(i + 1, i);
    mults.SetValue(i + 1, (i == 0 || i == n - 1) ? 2 : 1);
  }
  return new Geom_BSplineCurve(poles, knots, mults, 1);
}

// 0.3 across (on +Y), 2 high.
TopoDS_Wire wallProfile()
{
  return BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(0, 0.3, 0), gp_Pnt(0, 0.3, 2), gp_Pnt(0, 0, 2), true);
}

double volume(const TopoDS_Shape& shape)
{
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

int children(const TopoDS_Shape& shape)
{
  int count = 0;
  for (TopoDS_Iterator it(shape); it.More(); it.Next())
    ++count;
  return count;
}

TopoDS_Wire polygon(const std::vector<gp_Pnt>& points, bool closed)
{
  BRepBuilderAPI_MakePolygon make;
  for (const gp_Pnt& p : points)
    make.Add(p);
  if (closed)
    make.Close();
  return make.Wire();
}

const std::vector<gp_Pnt> kSquare = {gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, 10, 0), gp_Pnt(0, 10, 0)};

TEST(ProfileSweepsTest, MitreExtensionByTurn)
{
  struct Case
  {
    double turn, expected;
  } cases[] = {{0.0, 0.0}, {M_PI / 2, 1.5 * 0.3}, {-M_PI / 2, 1.5 * 0.3}, {M_PI, 0.0}};
  for (const Case& c : cases)
    EXPECT_NEAR(mitreExtension(c.turn, 0.3), c.expected, 1e-9) << c.turn;
}

TEST(ProfileSweepsTest, TwoVertexPolylineIsACompoundOfOneUncutPiece)
{
  const TopoDS_Shape body =
    sweepAlongPolyline(polygon({gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)}, false), wallProfile(), false,
                       zAxisDirection(), nullptr);
  ASSERT_FALSE(body.IsNull());
  EXPECT_EQ(body.ShapeType(), TopAbs_COMPOUND);
  EXPECT_EQ(children(body), 1);
  EXPECT_NEAR(volume(body), 10 * 0.3 * 2, 1e-6);
  EXPECT_TRUE(sweepAlongPolyline(TopoDS_Wire(), wallProfile(), false, zAxisDirection(), nullptr).IsNull());
}

TEST(ProfileSweepsTest, ClosedSquarePolylineMitresFourPiecesIntoARing)
{
  // The profile on the left of a counter-clockwise square is inside it; mirrored puts it outside.
  struct Case
  {
    bool mirrored;
    double outer;
  } cases[] = {{false, 10.0}, {true, 10.6}};
  for (const Case& c : cases)
  {
    const TopoDS_Shape body =
      sweepAlongPolyline(polygon(kSquare, true), wallProfile(), c.mirrored, zAxisDirection(), nullptr);
    ASSERT_FALSE(body.IsNull());
    EXPECT_EQ(children(body), 4);
    const double inner = c.outer - 0.6;
    EXPECT_NEAR(volume(body), (c.outer * c.outer - inner * inner) * 2, 1e-4) << c.mirrored;
  }
}

TEST(ProfileSweepsTest, BezierPiecesOfACornerMeetOnTheMitre)
{
  const auto curve = polylineCurve({gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, 10, 0)});
  // Inside the left turn the band is two 10 x 0.3 strips sharing a 0.3 square; outside they add one.
  struct Case
  {
    bool mirrored;
    double area;
  } cases[] = {{false, 6.0 - 0.09}, {true, 6.0 + 0.09}};
  for (const Case& c : cases)
  {
    const TopoDS_Shape body = sweepProfileAlongCurve(curve, wallProfile(), c.mirrored, zAxisDirection(), false, 0.1);
    ASSERT_FALSE(body.IsNull());
    EXPECT_EQ(children(body), 2);
    EXPECT_NEAR(volume(body), c.area * 2, 1e-4) << c.mirrored;
  }
}

TEST(ProfileSweepsTest, OneBezierPieceIsReturnedItselfAndTexturedInItsGroups)
{
  const auto curve = polylineCurve({gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)});
  auto textures = std::make_shared<kvnOCTextureManager>();
  const TopoDS_Shape plain = sweepAlongBezierPieces(curve, wallProfile(), false, zAxisDirection(), nullptr);
  const TopoDS_Shape textured = sweepAlongBezierPieces(curve, wallProfile(), false, zAxisDirection(), textures);
  ASSERT_FALSE(plain.IsNull());
  EXPECT_NE(plain.ShapeType(), TopAbs_COMPOUND);
  EXPECT_NEAR(volume(plain), volume(textured), 1e-9);
  ASSERT_EQ(textures->nbTexturedFaces(), 3);
  std::shared_ptr<kvnTexturedFaces> start, end, sides;
  ASSERT_TRUE(textures->getTexturedFaces(0, start));
  ASSERT_TRUE(textures->getTexturedFaces(1, end));
  ASSERT_TRUE(textures->getTexturedFaces(2, sides));
  EXPECT_EQ(start->nbFaces(), 1);
  EXPECT_EQ(end->nbFaces(), 1);
  EXPECT_EQ(sides->nbFaces(), 4);
}

TEST(ProfileSweepsTest, ClosedCurveByPolylineGivesTheTexturedRing)
{
  std::vector<gp_Pnt> closed = kSquare;
  closed.push_back(kSquare.front());
  auto textures = std::make_shared<kvnOCTextureManager>();
  const TopoDS_Shape body = sweepProfileAlongCurveTextured(polylineCurve(closed), wallProfile(), false,
                                                           zAxisDirection(), true, 0.1, textures);
  ASSERT_FALSE(body.IsNull());
  EXPECT_NEAR(volume(body), (100 - 9.4 * 9.4) * 2, 1e-3);
  EXPECT_EQ(textures->nbTexturedFaces(), 2 + children(body));
}

} // namespace
