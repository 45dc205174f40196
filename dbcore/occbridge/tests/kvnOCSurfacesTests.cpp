/*
 * Exercises the surface side of kvnOCTools with inputs small enough to work out by hand. Control
 * nets and knot lists from the helpers go through the conversion to a kernel B-spline surface and
 * back, then come definitions that must be refused with a null handle or an exception. The later
 * tests build filled, plate and lofted shapes from circle edges and drop a curve onto a plane. No
 * state passes between the tests.
 */
#include "kvnOCTools.h"

#include "OdError.h"
#include "OdGeNurbSurface.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeCircle.hxx>
#include <GC_MakeSegment.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Plane.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Circ.hxx>

#include <gtest/gtest.h>

namespace
{
  // Clamped knots from 0 to 1, count + degree + 1 of them: the end values stand degree + 1 times
  // each and the rest are evenly spaced between. clamped(4, 3) has no inner knots and gives four
  // zeros and four ones; clamped(5, 3) would put a single 0.5 between them.
  OdGeDoubleArray clamped(int count, int degree)
  {
    OdGeDoubleArray k;
    for (int i = 0; i <= degree; ++i)
      k.append(0.0);
    for (int i = 1; i < count - degree; ++i)
      k.append(double(i) / (count - degree));
    for (int i = 0; i <= degree; ++i)
      k.append(1.0);
    return k;
  }

  // Row-major net: V fastest.
  OdGePoint3dArray net(int countU, int countV)
  {
    OdGePoint3dArray pts;
    // Point (iu, iv) lands at index iu * countV + iv, and its x and y repeat the two indices, so a
    // misplaced pole shows by its coordinates.
    for (int iu = 0; iu < countU; ++iu)
      for (int iv = 0; iv < countV; ++iv)
        pts.append(OdGePoint3d(iu, iv, 0.1 * iu * iv));
    return pts;
  }

  OdGeDoubleArray ones(int n, double value = 1.0)
  {
    OdGeDoubleArray w;
    w.resize(unsigned(n), value);
    return w;
  }

  TopoDS_Edge circleEdge(double r, double z)
  {
    return BRepBuilderAPI_MakeEdge(GC_MakeCircle(gp_Circ(gp_Ax2(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1)), r)).Value());
  }
}

TEST(kvnOCSurfaces, DefinitionsConvertBothWaysWithANetThatIsNotSquare)
{
  const OdGePoint3dArray pts = net(4, 3);
  // Equal weights cancel out of a rational surface, so twelve fives describe a polynomial one: it
  // must come out non-rational and read back with weights of one below.
  OdGeDoubleArray weights = ones(12, 5.0);
  const opencascade::handle<Geom_BSplineSurface> s =
    kvnOCTools::ocCreateSurface(3, 2, false, false, 4, 3, pts, weights, clamped(4, 3), clamped(3, 2));
  ASSERT_FALSE(s.IsNull());
  EXPECT_EQ(s->NbUPoles(), 4);
  EXPECT_EQ(s->NbVPoles(), 3);
  EXPECT_EQ(s->UDegree(), 3);
  EXPECT_EQ(s->VDegree(), 2);
  EXPECT_FALSE(s->IsURational());
  // Kernel poles count from one: Pole(4, 2) is iu = 3, iv = 1, at index 3 * 3 + 1 = 10 with point
  // (3, 1, 0.3). A net read with U fastest would put another point there.
  EXPECT_TRUE(kvnOCTools::ocPtConv(s->Pole(4, 2)).isEqualTo(pts[3 * 3 + 1]));

  int du, dv, nu, nv;
  bool ru, rv;
  OdGePoint3dArray back;
  OdGeDoubleArray w, ku, kv;
  kvnOCTools::ocGetSurfaceDefinition(s.get(), du, dv, ru, rv, nu, nv, back, w, ku, kv);
  EXPECT_EQ(du, 3);
  EXPECT_EQ(dv, 2);
  EXPECT_EQ(nu, 4);
  EXPECT_EQ(nv, 3);
  EXPECT_FALSE(ru || rv);
  EXPECT_EQ(back, pts);
  EXPECT_EQ(ku, clamped(4, 3));
  EXPECT_EQ(kv, clamped(3, 2));
  EXPECT_EQ(w, ones(12));

  // Degrees come from the knots, not from the arguments.
  const opencascade::handle<Geom_BSplineSurface> byKnots =
    kvnOCTools::ocCreateSurface(1, 1, false, false, 4, 3, pts, weights, clamped(4, 3), clamped(3, 2));
  ASSERT_FALSE(byKnots.IsNull());
  EXPECT_EQ(byKnots->UDegree(), 3);

  // The drawing surface evaluates where the kernel's does.
  const std::shared_ptr<OdGeNurbSurface> drawing = kvnOCTools::ocConvertSurface(s.get());
  ASSERT_TRUE(drawing);
  for (double u : { 0.0, 0.3, 0.7, 1.0 })
    for (double v : { 0.0, 0.5, 1.0 })
      EXPECT_TRUE(drawing->evalPoint(OdGePoint2d(u, v)).isEqualTo(kvnOCTools::ocPtConv(s->Value(u, v)), OdGeTol(1e-9)));
  // The casts pick the overload, since a bare nullptr would fit both directions.
  EXPECT_FALSE(kvnOCTools::ocConvertSurface(static_cast<const Geom_BSplineSurface*>(nullptr)));
  EXPECT_TRUE(kvnOCTools::ocConvertSurface(static_cast<const OdGeNurbSurface*>(nullptr)).IsNull());
}

TEST(kvnOCSurfaces, RationalSurfacesKeepTheirWeights)
{
  OdGeDoubleArray weights = ones(9);
  // Index 4 of the 3 by 3 net is the middle pole, iu = 1 and iv = 1. It is Weight(2, 2) in the
  // kernel and weightAt(1, 1) in the drawing surface, and it makes the weights vary along both
  // directions.
  weights[4] = 3.0;
  const OdGeNurbSurface drawing(2, 2, OdGeNurbSurface::kRational, OdGeNurbSurface::kRational, 3, 3, net(3, 3), weights,
    OdGeKnotVector(clamped(3, 2)), OdGeKnotVector(clamped(3, 2)));
  const opencascade::handle<Geom_BSplineSurface> kernel = kvnOCTools::ocConvertSurface(&drawing);
  ASSERT_FALSE(kernel.IsNull());
  EXPECT_TRUE(kernel->IsURational() && kernel->IsVRational());
  EXPECT_DOUBLE_EQ(kernel->Weight(2, 2), 3.0);
  const std::shared_ptr<OdGeNurbSurface> back = kvnOCTools::ocConvertSurface(kernel.get());
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isRationalInU() && back->isRationalInV());
  EXPECT_DOUBLE_EQ(back->weightAt(1, 1), 3.0);
  EXPECT_TRUE(back->evalPoint(OdGePoint2d(0.4, 0.6)).isEqualTo(drawing.evalPoint(OdGePoint2d(0.4, 0.6)), OdGeTol(1e-9)));
  // A polynomial drawing surface without weights converts too.
  const OdGeNurbSurface plain(2, 2, 0, 0, 3, 3, net(3, 3), OdGeDoubleArray(), OdGeKnotVector(clamped(3, 2)),
    OdGeKnotVector(clamped(3, 2)));
  EXPECT_FALSE(kvnOCTools::ocConvertSurface(&plain).IsNull());
}

TEST(kvnOCSurfaces, BadDefinitionsGiveNullOrTheInvalidIndexError)
{
  const OdGePoint3dArray pts = net(4, 3);
  // Counts and knot lists that yield a null handle. Four poles of degree 3 need 4 + 3 + 1 = 8
  // knots: the first case has six, the second has eight but falls from 1 to 0.5.
  const struct
  {
    const char* name;
    int countU, countV;
    OdGeDoubleArray knotsU, knotsV;
  } nulls[] = {
    { "knots too few", 4, 3, OdGeDoubleArray{ 0, 0, 0, 1, 1, 1 }, clamped(3, 2) },
    { "knots decreasing", 4, 3, OdGeDoubleArray{ 0, 0, 0, 0, 1, 0.5, 1, 1 }, clamped(3, 2) },
    { "zero count", 0, 3, clamped(4, 3), clamped(3, 2) },
    { "empty knots", 4, 3, OdGeDoubleArray(), clamped(3, 2) },
  };
  for (const auto& c : nulls)
    EXPECT_TRUE(kvnOCTools::ocCreateSurface(3, 2, false, false, c.countU, c.countV, pts, ones(12), c.knotsU, c.knotsV)
                  .IsNull())
      << c.name;
  // A 4 by 2 net holds 8 points where the counts ask for 12; a list of the wrong length throws
  // instead of giving null.
  EXPECT_THROW(kvnOCTools::ocCreateSurface(3, 2, false, false, 4, 3, net(4, 2), ones(12), clamped(4, 3),
                 clamped(3, 2)),
    OdError_InvalidIndex);
  // Eleven weights for twelve poles throw too, here with the U direction flagged rational.
  EXPECT_THROW(kvnOCTools::ocCreateSurface(3, 2, true, false, 4, 3, pts, ones(11), clamped(4, 3), clamped(3, 2)),
    OdError_InvalidIndex);
}

TEST(kvnOCSurfaces, FillingPlateAndLoftSurfaces)
{
  // A filling patch over a closed circle.
  NCollection_Array1<TopoDS_Edge> circle(1, 1);
  circle.SetValue(1, circleEdge(2.0, 0.0));
  NCollection_Array1<gp_Pnt> apex(1, 1);
  apex.SetValue(1, gp_Pnt(0, 0, 0.5));
  const TopoDS_Shape filled =
    kvnOCTools::ocMakeOffsetSurface(&circle, nullptr, &apex, 3, 15, 2, false, 1e-5, 1e-4, 1e-2, 1e-1, 8, 9);
  ASSERT_FALSE(filled.IsNull());
  EXPECT_EQ(filled.ShapeType(), TopAbs_FACE);

  // The plate tries the next boundary edge when the first is open.
  NCollection_Array1<TopoDS_Edge> openFirst(1, 2);
  openFirst.SetValue(1, BRepBuilderAPI_MakeEdge(gp_Pnt(5, 5, 0), gp_Pnt(6, 5, 0)).Edge());
  openFirst.SetValue(2, circleEdge(2.0, 0.0));
  const TopoDS_Shape plate = kvnOCTools::ocMakePlateSurface(&openFirst, nullptr, &apex, 3, 15, 2, 1e-5, 1e-4, 1e-2,
    1e-1, false);
  ASSERT_FALSE(plate.IsNull());
  EXPECT_EQ(plate.ShapeType(), TopAbs_SHELL);
  NCollection_Array1<TopoDS_Edge> onlyOpen(1, 1);
  onlyOpen.SetValue(1, openFirst.Value(1));
  // With the open segment as the sole candidate there is no further edge to try, and the result is
  // null.
  EXPECT_TRUE(kvnOCTools::ocMakePlateSurface(&onlyOpen, nullptr, nullptr, 3, 15, 2, 1e-5, 1e-4, 1e-2, 1e-1, false)
                .IsNull());

  // A loft needs two sections.
  NCollection_Array1<TopoDS_Wire> sections(1, 2);
  sections.SetValue(1, BRepBuilderAPI_MakeWire(circleEdge(1.0, 0.0)).Wire());
  sections.SetValue(2, BRepBuilderAPI_MakeWire(circleEdge(2.0, 3.0)).Wire());
  const TopoDS_Shape loft = kvnOCTools::ocMakeThruSectionSurface(&sections, true, false, 1e-6, true);
  ASSERT_FALSE(loft.IsNull());
  EXPECT_EQ(loft.ShapeType(), TopAbs_SOLID);
  NCollection_Array1<TopoDS_Wire> single(1, 1);
  single.SetValue(1, sections.Value(1));
  EXPECT_TRUE(kvnOCTools::ocMakeThruSectionSurface(&single, false, false, 1e-6, true).IsNull());
}

TEST(kvnOCSurfaces, ProjectionOntoASurface)
{
  TColgp_Array1OfPnt pts(1, 5);
  for (int i = 1; i <= 5; ++i)
    pts.SetValue(i, gp_Pnt(i, 0.3 * i * i, 4.0));
  const opencascade::handle<Geom_BSplineCurve> curve = GeomAPI_PointsToBSpline(pts).Curve();
  // The plane lies at z = 1 and the curve at z = 4, so the projection lowers the points by 3 and
  // keeps x and y: the end stays at x = 5.
  const opencascade::handle<Geom_Surface> ground = new Geom_Plane(gp_Pnt(0, 0, 1), gp_Dir(0, 0, 1));
  const opencascade::handle<Geom_BSplineCurve> projected = kvnOCTools::ocProjectCurveOnSurface(curve, ground);
  ASSERT_FALSE(projected.IsNull());
  EXPECT_NEAR(projected->Value(projected->FirstParameter()).Z(), 1.0, 1e-9);
  EXPECT_NEAR(projected->Value(projected->LastParameter()).X(), 5.0, 1e-6);
}
