#include "kvnOCTools.h"

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Circle.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
  const double kPi = 3.14159265358979323846;

  OdGePoint3dArray square(double x0, double y0, double size, double z = 0.0)
  {
    OdGePoint3dArray p;
    p.append(OdGePoint3d(x0, y0, z));
    p.append(OdGePoint3d(x0 + size, y0, z));
    p.append(OdGePoint3d(x0 + size, y0 + size, z));
    p.append(OdGePoint3d(x0, y0 + size, z));
    return p;
  }

  double area(const TopoDS_Shape& s)
  {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(s, props);
    return props.Mass();
  }

  double area(const NCollection_List<TopoDS_Shape>& faces)
  {
    double a = 0.0;
    for (const auto& f : faces)
      a += area(f);
    return a;
  }
}

TEST(kvnOCToolsFaces, FacesFromPointsAndCurves)
{
  const TopoDS_Face face = kvnOCTools::ocMakeFace(square(0, 0, 2), false);
  ASSERT_FALSE(face.IsNull());
  EXPECT_NEAR(area(face), 4.0, 1e-9);
  EXPECT_EQ(kvnOCTools::getFaceOrientation(face), 1);
  EXPECT_EQ(kvnOCTools::getFaceOrientation(TopoDS::Face(face.Reversed())), -1);

  // Collinear first points: the plane comes from all of them.
  OdGePoint3dArray pts;
  for (const auto& p : { OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 2, 0.01),
         OdGePoint3d(0, 2, 0) })
    pts.append(p);
  const TopoDS_Face projected = kvnOCTools::ocMakeFace(pts, true);
  ASSERT_FALSE(projected.IsNull());
  EXPECT_NEAR(area(projected), 4.0, 1e-3);
  OdGePoint3dArray line;
  for (int i = 0; i < 4; ++i)
    line.append(OdGePoint3d(i, i, 0));
  EXPECT_TRUE(kvnOCTools::ocMakeFace(line, true).IsNull());
  EXPECT_TRUE(kvnOCTools::ocMakeFace(OdGePoint3dArray(), false).IsNull());

  const opencascade::handle<Geom_Curve> circle = new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0);
  EXPECT_NEAR(area(kvnOCTools::ocMakeFace(circle)), kPi, 1e-6);
  TopoDS_Face fromCurve;
  ASSERT_TRUE(kvnOCTools::ocMakeFaceFromCurve(circle, fromCurve));
  EXPECT_NEAR(area(fromCurve), kPi, 1e-6);
  TopoDS_Face untouched;
  const opencascade::handle<Geom_Curve> open = new Geom_TrimmedCurve(circle, 0.0, 1.0);
  EXPECT_FALSE(kvnOCTools::ocMakeFaceFromCurve(open, untouched));
  EXPECT_TRUE(untouched.IsNull());
}

TEST(kvnOCToolsFaces, BooleansOnCrossingTouchingAndNestedContours)
{
  const TopoDS_Face a = kvnOCTools::ocMakeFace(square(0, 0, 2), false);
  const TopoDS_Face crossing = kvnOCTools::ocMakeFace(square(1, 1, 2), false);
  const TopoDS_Face touching = kvnOCTools::ocMakeFace(square(2, 0, 2), false);
  const TopoDS_Face nested = kvnOCTools::ocMakeFace(square(0.5, 0.5, 1), false);
  const struct
  {
    const char* name;
    TopoDS_Face tool;
    kvnOCTools::OcBoolOpType op;
    double area;
  } cases[] = {
    { "crossing common", crossing, kvnOCTools::kCommon, 1.0 },
    { "crossing fuse", crossing, kvnOCTools::kFuse, 7.0 },
    { "crossing cut", crossing, kvnOCTools::kCut, 3.0 },
    { "touching fuse", touching, kvnOCTools::kFuse, 8.0 },
    { "nested cut", nested, kvnOCTools::kCut, 3.0 },
    { "nested common", nested, kvnOCTools::kCommon, 1.0 },
  };
  for (const auto& c : cases)
  {
    NCollection_List<TopoDS_Shape> result;
    ASSERT_TRUE(kvnOCTools::ocMakeFaceOperation(a, c.tool, result, c.op)) << c.name;
    EXPECT_NEAR(area(result), c.area, 1e-6) << c.name;
    // The inputs are left as they were.
    EXPECT_NEAR(area(a), 4.0, 1e-12) << c.name;
  }
  NCollection_List<TopoDS_Shape> result;
  result.Append(a);
  EXPECT_FALSE(kvnOCTools::ocMakeFaceOperation(a, crossing, result, kvnOCTools::OcBoolOpType(7)));
  EXPECT_TRUE(result.IsEmpty());
  // Apart: nothing in common.
  EXPECT_FALSE(kvnOCTools::ocMakeFaceOperation(a, kvnOCTools::ocMakeFace(square(10, 10, 1), false), result,
    kvnOCTools::kCommon));

  const opencascade::handle<Geom_Curve> c1 = new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0);
  const opencascade::handle<Geom_Curve> c2 = new Geom_Circle(gp_Ax2(gp_Pnt(10, 0, 0), gp_Dir(0, 0, 1)), 1.0);
  ASSERT_TRUE(kvnOCTools::ocMakeCurveOperation(c1, c2, result, kvnOCTools::kFuse));
  EXPECT_NEAR(area(result), 2 * kPi, 1e-5);
}

TEST(kvnOCToolsFaces, OneShotCutSplitRepairAndPointOnFace)
{
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(2, 2, 2).Shape();
  const TopoDS_Shape tool = BRepPrimAPI_MakeBox(gp_Pnt(1, 1, 1), 2, 2, 2).Shape();
  int count = -1;
  const TopoDS_Shape cut = kvnOCTools::ocCutShape(&box, &tool, count);
  GProp_GProps props;
  BRepGProp::VolumeProperties(cut, props);
  EXPECT_NEAR(props.Mass(), 7.0, 1e-9);
  EXPECT_GT(count, 0);
  const TopoDS_Shape common = kvnOCTools::ocShapeOperation(&box, &tool, BOPAlgo_COMMON);
  BRepGProp::VolumeProperties(common, props);
  EXPECT_NEAR(props.Mass(), 1.0, 1e-9);

  const TopoDS_Face face = kvnOCTools::ocMakeFace(square(0, 0, 2), false);
  const TopoDS_Face knife = kvnOCTools::ocMakeFace(square(1, -1, 4), false);
  const TopoDS_Shape split = kvnOCTools::ocSplitShape(&face, &knife);
  int faces = 0;
  for (TopExp_Explorer ex(split, TopAbs_FACE); ex.More(); ex.Next())
    ++faces;
  EXPECT_EQ(faces, 2);
  // A null tool: the argument comes back.
  const TopoDS_Shape none;
  EXPECT_TRUE(kvnOCTools::ocSplitShape(&face, &none).IsSame(face));

  TopoDS_Shape input = face;
  const TopoDS_Shape fixed = kvnOCTools::fixShape(input, 1e-7, true, true, true, true, true, true, false);
  EXPECT_NEAR(area(fixed), 4.0, 1e-9);

  OdGePoint3d projected;
  OdGePoint2d uv;
  EXPECT_TRUE(kvnOCTools::isPointOnFace(OdGePoint3d(1, 1, 5), face, &projected, &uv));
  EXPECT_EQ(projected, OdGePoint3d(1, 1, 0));
  EXPECT_FALSE(kvnOCTools::isPointOnFace(OdGePoint3d(3, 1, 0), face));
  EXPECT_FALSE(kvnOCTools::isPointOnFace(OdGePoint3d(2, 1, 0), face));
}

TEST(kvnOCToolsFaces, SimplifiedFaceKeepsItsHole)
{
  const TopoDS_Face outer = kvnOCTools::ocMakeFace(square(0, 0, 10), false);
  const TopoDS_Face inner = kvnOCTools::ocMakeFace(square(3, 3, 2), false);
  NCollection_List<TopoDS_Shape> result;
  ASSERT_TRUE(kvnOCTools::ocMakeFaceOperation(outer, inner, result, kvnOCTools::kCut));
  const TopoDS_Face holed = TopoDS::Face(result.First());
  const TopoDS_Face simple = kvnOCTools::simplifyFace(holed, 0.01, 1e-5);
  EXPECT_NEAR(area(simple), 96.0, 1e-6);
  int wires = 0;
  for (TopExp_Explorer ex(simple, TopAbs_WIRE); ex.More(); ex.Next())
    ++wires;
  EXPECT_EQ(wires, 2);
}
