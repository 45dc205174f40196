// The profile sweeps: volumes of mitred bodies against hand-computed bands,
// the single piece of an open curve, and the texture groups.
#include "kvnProfileSweeps.h"

#include "kvnOCTools.h"
#include "kvnPolylineSpline.h"
#include "kvnShapeMeasures.h"
#include "kvnSweepHelpers.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kvnSweep;

namespace {

// 0.3 across (on +Y), 2 high.
TopoDS_Wire wallProfile()
{
  return BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(0, 0.3, 0), gp_Pnt(0, 0.3, 2), gp_Pnt(0, 0, 2), true);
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
  EXPECT_NEAR(kvnShapeVolume(body), 10 * 0.3 * 2, 1e-6);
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
    EXPECT_NEAR(kvnShapeVolume(body), (c.outer * c.outer - inner * inner) * 2, 1e-4) << c.mirrored;
  }
}

TEST(ProfileSweepsTest, BezierPiecesOfACornerMeetOnTheMitre)
{
  const auto curve = kvnPolylineSpline({gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, 10, 0)});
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
    EXPECT_NEAR(kvnShapeVolume(body), c.area * 2, 1e-4) << c.mirrored;
  }
}

TEST(ProfileSweepsTest, OneBezierPieceIsReturnedItselfAndTexturedInItsGroups)
{
  const auto curve = kvnPolylineSpline({gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)});
  auto textures = std::make_shared<kvnOCTextureManager>();
  const TopoDS_Shape plain = sweepAlongBezierPieces(curve, wallProfile(), false, zAxisDirection(), nullptr);
  const TopoDS_Shape textured = sweepAlongBezierPieces(curve, wallProfile(), false, zAxisDirection(), textures);
  ASSERT_FALSE(plain.IsNull());
  EXPECT_NE(plain.ShapeType(), TopAbs_COMPOUND);
  EXPECT_NEAR(kvnShapeVolume(plain), kvnShapeVolume(textured), 1e-9);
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
  const TopoDS_Shape body = sweepProfileAlongCurveTextured(kvnPolylineSpline(closed), wallProfile(), false,
                                                           zAxisDirection(), true, 0.1, textures);
  ASSERT_FALSE(body.IsNull());
  EXPECT_NEAR(kvnShapeVolume(body), (100 - 9.4 * 9.4) * 2, 1e-3);
  EXPECT_EQ(textures->nbTexturedFaces(), 2 + children(body));
}

} // namespace

namespace {

// The same solid, face for face, with the same faces in each group of the path's texturing.
void expectSameSolid(const TopoDS_Shape& made, const TopoDS_Shape& reference,
                     const opencascade::handle<Geom_BSplineCurve>& path)
{
  EXPECT_NEAR(kvnShapeVolume(made), kvnShapeVolume(reference), 1e-7 * kvnShapeVolume(reference));
  EXPECT_NEAR(kvnShapeArea(made), kvnShapeArea(reference), 1e-7 * kvnShapeArea(reference));
  EXPECT_EQ(kvnSubShapeCount(made, TopAbs_FACE), kvnSubShapeCount(reference, TopAbs_FACE));
  const std::vector<double> a = kvnPathGroupAreas(made, path), b = kvnPathGroupAreas(reference, path);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_NEAR(a[i], b[i], 1e-7 * std::max(1.0, b[i])) << "group " << i;
}

} // namespace

// Straight pieces are made from their faces; with a texture manager the
// pieces are still swept and cut. Both give the same solids, face for face,
// and the same faces in each group a path's texturing sorts them into.
TEST(ProfileSweepsTest, StraightPiecesFromTheirFacesAreThePiecesSweptAndCut)
{
  struct Case
  {
    const char* name;
    std::vector<gp_Pnt> points;
    bool mirrored;
  };
  const std::vector<gp_Pnt> closedSquare = {gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, 10, 0), gp_Pnt(0, 10, 0),
                                            gp_Pnt(0, 0, 0)};
  const std::vector<gp_Pnt> zigzag = {gp_Pnt(0, 0, 1), gp_Pnt(4, 3, 1), gp_Pnt(8, 0, 1), gp_Pnt(12, 3, 1)};
  const Case cases[] = {
    {"closed square, inside", closedSquare, false},
    {"closed square, outside", closedSquare, true},
    {"open zigzag, left", zigzag, false},
    {"open zigzag, right", zigzag, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const auto curve = kvnPolylineSpline(c.points);
    auto textures = std::make_shared<kvnOCTextureManager>();
    const TopoDS_Shape direct = sweepAlongBezierPieces(curve, wallProfile(), c.mirrored, zAxisDirection(), nullptr);
    const TopoDS_Shape swept = sweepAlongBezierPieces(curve, wallProfile(), c.mirrored, zAxisDirection(), textures);
    ASSERT_FALSE(direct.IsNull());
    ASSERT_FALSE(swept.IsNull());
    EXPECT_EQ(children(direct), children(swept));
    expectSameSolid(direct, swept, curve);
  }
}

// One piece made from its faces against the pipe shell along the same
// segment cut by the same planes: the same solid, face for face, in the
// same groups; null where a plane meets an edge beyond the reach given.
TEST(ProfileSweepsTest, AMitredPieceIsThePipeShellCutOnItsPlanes)
{
  const gp_Pnt a(1, 2, 0.5), b(9, 6, 0.5);
  const gp_Vec along = gp_Vec(a, b).Normalized();
  // Vertical planes turned 30 and 20 degrees off square to the segment.
  const gp_Pln start(a, gp_Dir(along.Rotated(gp_Ax1(a, gp_Dir(0, 0, 1)), M_PI / 6)));
  const gp_Pln end(b, gp_Dir(along.Rotated(gp_Ax1(b, gp_Dir(0, 0, 1)), M_PI / 9)));
  const auto path = kvnPolylineSpline({a, b});
  for (bool mirrored : {false, true})
  {
    SCOPED_TRACE(mirrored ? "mirrored" : "as drawn");
    const TopoDS_Shape piece = mitredPolygonPiece(a, b, wallProfile(), mirrored, &start, 1.0, &end, 1.0);
    ASSERT_FALSE(piece.IsNull());
    // The reference: swept along the segment lengthened by a metre each way, then cut.
    opencascade::handle<Geom_BoundedCurve> longer = kvnPolylineSpline({a, b});
    kvnOCTools::extendCurve(longer, 1.0, 1.0);
    const auto spine = opencascade::handle<Geom_BSplineCurve>::DownCast(longer);
    TopoDS_Shape first = wallProfile(), last = wallProfile();
    placeProfileOnCurve(spine, first, spine->FirstParameter(), 0.0, mirrored);
    placeProfileOnCurve(spine, last, spine->LastParameter(), 0.0, mirrored);
    TopoDS_Shape swept = makePipeShellSolid(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(spine)), &first, &last,
                                            zAxisDirection(), false);
    const TopoDS_Face startFace = BRepBuilderAPI_MakeFace(start, -10, 10, -10, 10);
    const TopoDS_Face endFace = BRepBuilderAPI_MakeFace(end, -10, 10, -10, 10);
    swept = BRepAlgoAPI_Cut(swept, BRepPrimAPI_MakeHalfSpace(startFace, a.Translated(-along)).Solid()).Shape();
    swept = BRepAlgoAPI_Cut(swept, BRepPrimAPI_MakeHalfSpace(endFace, b.Translated(along)).Solid()).Shape();
    expectSameSolid(piece, swept, path);
    // Either way one plane meets an edge beyond a reach of a centimetre.
    EXPECT_TRUE(mitredPolygonPiece(a, b, wallProfile(), mirrored, &start, 0.01, &end, 0.01).IsNull());
  }
}
