/*
 * Tests the face routines of kvnOCTools by measuring what they return: areas, volumes, and counts
 * of faces and wires. Inputs include plain squares and boxes, whose results can be worked out by
 * hand, and seeded star polygons, for which two routes to the same boolean are compared. The
 * helpers in the unnamed namespaces build the point arrays and reduce a shape or a list of shapes
 * to one number, so a typical test builds, operates and then measures. The helpers share no state
 * except the message counter of QuietCheck, which is reset whenever one is constructed.
 */
#include "kvnOCTools.h"

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Circle.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gtest/gtest.h>

#include <QtGlobal>

#include <cmath>

namespace
{
  const double kPi = 3.14159265358979323846;

  // The corners run counter-clockwise seen from +z, which is why a face made from them reports
  // orientation 1. For example, square(1, 1, 2) spans 1 to 3 in both x and y.
  OdGePoint3dArray square(double x0, double y0, double size, double z = 0.0)
  {
    OdGePoint3dArray p;
    p.append(OdGePoint3d(x0, y0, z));
    p.append(OdGePoint3d(x0 + size, y0, z));
    p.append(OdGePoint3d(x0 + size, y0 + size, z));
    p.append(OdGePoint3d(x0, y0 + size, z));
    return p;
  }

  // With unit density the mass of the surface properties is the area.
  double area(const TopoDS_Shape& s)
  {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(s, props);
    return props.Mass();
  }

  // Sums face by face, so overlapping faces would count twice and an empty list gives 0.
  double area(const NCollection_List<TopoDS_Shape>& faces)
  {
    double a = 0.0;
    for (const auto& f : faces)
      a += area(f);
    return a;
  }

  // Counts the messages written while it lives.
  struct QuietCheck
  {
    // The counter is static because qInstallMessageHandler takes a plain function pointer: the
    // lambda can capture nothing and so cannot reach a member of the object.
    static int& count()
    {
      static int n = 0;
      return n;
    }
    // The former handler is kept in the same step that installs the new one, and the count is
    // zeroed only afterwards, so each object starts from 0.
    QuietCheck() : previous(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) { ++count(); }))
    {
      count() = 0;
    }
    // The handler is process-wide. Without putting the former one back, later tests would go on
    // counting here and their messages would be lost.
    ~QuietCheck() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
  };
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
  // The fourth point is lifted by 0.01, so no plane holds all five points exactly. The face must
  // still come out, with an area within 1e-3 of 2 x 2.
  for (const auto& p : { OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 2, 0.01),
         OdGePoint3d(0, 2, 0) })
    pts.append(p);
  const TopoDS_Face projected = kvnOCTools::ocMakeFace(pts, true);
  ASSERT_FALSE(projected.IsNull());
  EXPECT_NEAR(area(projected), 4.0, 1e-3);
  OdGePoint3dArray line;
  for (int i = 0; i < 4; ++i)
    line.append(OdGePoint3d(i, i, 0));
  // Four points on the line x = y fix no plane, so the result is a null face and not an exception.
  // An empty array ends the same way.
  EXPECT_TRUE(kvnOCTools::ocMakeFace(line, true).IsNull());
  EXPECT_TRUE(kvnOCTools::ocMakeFace(OdGePoint3dArray(), false).IsNull());

  const opencascade::handle<Geom_Curve> circle = new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0);
  EXPECT_NEAR(area(kvnOCTools::ocMakeFace(circle)), kPi, 1e-6);
  TopoDS_Face fromCurve;
  ASSERT_TRUE(kvnOCTools::ocMakeFaceFromCurve(circle, fromCurve));
  EXPECT_NEAR(area(fromCurve), kPi, 1e-6);
  TopoDS_Face untouched;
  // Parameters 0 to 1 cover one radian of the circle, so the curve is open and bounds no area. The
  // call must return false and leave the output face null.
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
  // The areas follow from a being the square 0 to 2. The crossing square 1 to 3 shares 1 x 1 with
  // it: common 1, fuse 4 + 4 - 1 = 7, cut 4 - 1 = 3. The touching square shares just the edge x =
  // 2, so the fuse is 4 + 4 = 8. The nested one has area 1 and lies wholly inside, which leaves 3
  // after the cut.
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
  // The operations report through their results only: they write no messages.
  QuietCheck quiet;
  for (const auto& c : cases)
  {
    NCollection_List<TopoDS_Shape> result;
    ASSERT_TRUE(kvnOCTools::ocMakeFaceOperation(a, c.tool, result, c.op)) << c.name;
    EXPECT_NEAR(area(result), c.area, 1e-6) << c.name;
    // The inputs are left as they were.
    EXPECT_NEAR(area(a), 4.0, 1e-12) << c.name;
  }
  NCollection_List<TopoDS_Shape> result;
  // The list goes in holding a face, so finding it empty afterwards shows that a refused operation
  // code clears the result and leaves no old faces behind.
  result.Append(a);
  EXPECT_FALSE(kvnOCTools::ocMakeFaceOperation(a, crossing, result, kvnOCTools::OcBoolOpType(7)));
  EXPECT_TRUE(result.IsEmpty());
  // Apart: nothing in common.
  EXPECT_FALSE(kvnOCTools::ocMakeFaceOperation(a, kvnOCTools::ocMakeFace(square(10, 10, 1), false), result,
    kvnOCTools::kCommon));
  // A tool that is no face: the modeller's errors give false.
  EXPECT_FALSE(kvnOCTools::ocMakeFaceOperation(a, TopoDS_Face(), result, kvnOCTools::kFuse));

  const opencascade::handle<Geom_Curve> c1 = new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0);
  const opencascade::handle<Geom_Curve> c2 = new Geom_Circle(gp_Ax2(gp_Pnt(10, 0, 0), gp_Dir(0, 0, 1)), 1.0);
  // With radius 1 and centres 10 apart the discs do not meet, so the fuse keeps both and the area
  // is twice pi.
  ASSERT_TRUE(kvnOCTools::ocMakeCurveOperation(c1, c2, result, kvnOCTools::kFuse));
  EXPECT_NEAR(area(result), 2 * kPi, 1e-5);
  // The count covers the failing calls above as well as the successful ones.
  EXPECT_EQ(QuietCheck::count(), 0);
}

// Faces in two planes really intersect: the fuse splits the flat one along
// the crossing line and gives the upright one that line as an inner edge.
TEST(kvnOCToolsFaces, AFuseOfFacesCrossingInSpaceSplitsThemAlongTheCrossing)
{
  const TopoDS_Face flat = kvnOCTools::ocMakeFace(square(0, 0, 2), false);
  // This face stands in the plane x = 1, with y from -1 to 3 and z from -1 to 1, so its area is 4
  // x 2 = 8. It overshoots the flat square at y = 0 and y = 2: the crossing line cuts the flat
  // face right through but ends inside this one.
  OdGePoint3dArray upright;
  upright.append(OdGePoint3d(1, -1, -1));
  upright.append(OdGePoint3d(1, 3, -1));
  upright.append(OdGePoint3d(1, 3, 1));
  upright.append(OdGePoint3d(1, -1, 1));
  NCollection_List<TopoDS_Shape> result;
  ASSERT_TRUE(kvnOCTools::ocMakeFaceOperation(flat, kvnOCTools::ocMakeFace(upright, false), result,
    kvnOCTools::kFuse));
  // Two halves of the flat face and one undivided upright face make 3, with areas 2 + 2 + 8 = 12.
  EXPECT_EQ(result.Extent(), 3);
  EXPECT_NEAR(area(result), 12.0, 1e-9);
}

TEST(kvnOCToolsFaces, OneShotCutSplitRepairAndPointOnFace)
{
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(2, 2, 2).Shape();
  const TopoDS_Shape tool = BRepPrimAPI_MakeBox(gp_Pnt(1, 1, 1), 2, 2, 2).Shape();
  // Starts at -1, so a value above 0 can only have been written by the call.
  int count = -1;
  const TopoDS_Shape cut = kvnOCTools::ocCutShape(&box, &tool, count);
  GProp_GProps props;
  BRepGProp::VolumeProperties(cut, props);
  // The two boxes overlap in the unit cube from 1 to 2 on each axis: 8 - 1 = 7 stays after the
  // cut, and the common part below is 1.
  EXPECT_NEAR(props.Mass(), 7.0, 1e-9);
  EXPECT_GT(count, 0);
  const TopoDS_Shape common = kvnOCTools::ocShapeOperation(&box, &tool, BOPAlgo_COMMON);
  BRepGProp::VolumeProperties(common, props);
  EXPECT_NEAR(props.Mass(), 1.0, 1e-9);

  const TopoDS_Face face = kvnOCTools::ocMakeFace(square(0, 0, 2), false);
  // The left edge of the knife lies on x = 1 and runs from y = -1 to 3, past both sides of the
  // face. The face falls into the strips 0 to 1 and 1 to 2, and the knife itself adds no face to
  // the count.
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
  // A point 5 above the plane still passes, because the foot point (1, 1, 0) is what has to lie
  // within the outline. At x = 3 the point is outside, and at x = 2 it lies on the boundary, which
  // does not count as on the face.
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
  // 10 x 10 less the 2 x 2 hole is 96, with one wire for the outline and one for the hole. A lost
  // hole would show as area 100 and a single wire.
  EXPECT_NEAR(area(simple), 96.0, 1e-6);
  int wires = 0;
  for (TopExp_Explorer ex(simple, TopAbs_WIRE); ex.More(); ex.Next())
    ++wires;
  EXPECT_EQ(wires, 2);
}

namespace
{
  // A spiky random star; tilted turns it about the x axis by 30 degrees.
  OdGePoint3dArray star(int n, double cx, double cy, unsigned seed, bool tilted = false)
  {
    OdGePoint3dArray p;
    unsigned state = seed;
    for (int i = 0; i < n; ++i)
    {
      // Unsigned arithmetic wraps on overflow by definition, so a given seed yields the same
      // outline on each run.
      state = state * 1664525u + 1013904223u;
      const double a = 2 * kPi * i / n;
      // Even vertices lie 6 to 10 from the centre and odd ones 4.2 to 7. As the angle only grows,
      // the outline runs counter-clockwise and cannot cross itself, whatever the radii.
      const double r = (i % 2 ? 0.7 : 1.0) * (0.6 + 0.4 * (state / 4294967295.0)) * 10;
      const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
      p.append(tilted ? OdGePoint3d(x, y * std::cos(kPi / 6), y * std::sin(kPi / 6)) : OdGePoint3d(x, y, 0));
    }
    return p;
  }

  // Counts outlines and holes alike: a face with two holes gives 3.
  int loopCount(const NCollection_List<TopoDS_Shape>& faces)
  {
    int loops = 0;
    for (const auto& f : faces)
      for (TopExp_Explorer wires(f, TopAbs_WIRE); wires.More(); wires.Next())
        ++loops;
    return loops;
  }

  NCollection_List<TopoDS_Shape> listOf(const TopoDS_Shape& shape)
  {
    NCollection_List<TopoDS_Shape> list;
    list.Append(shape);
    return list;
  }
}

// The polygon clipper's way gives the general boolean's areas and loops, in
// a tilted plane and with reversed faces too.
TEST(kvnOCToolsFaces, PlanePolygonsThroughTheClipperMatchTheGeneralBoolean)
{
  for (bool tilted : {false, true})
    for (bool reversed : {false, true})
      for (kvnOCTools::OcBoolOpType op : {kvnOCTools::kFuse, kvnOCTools::kCut, kvnOCTools::kCommon})
      {
        SCOPED_TRACE(testing::Message() << "tilted " << tilted << " reversed " << reversed << " op " << op);
        // The centres are 5 apart and no vertex is nearer than 4.2 to its own centre, so the stars
        // overlap and each of the three operations leaves at least one face for First() below.
        TopoDS_Shape a = kvnOCTools::ocMakeFace(star(200, 0, 0, 1, tilted), false);
        TopoDS_Shape b = kvnOCTools::ocMakeFace(star(200, 4, 3, 2, tilted), false);
        if (reversed)
        {
          a.Reverse();
          b.Reverse();
        }
        NCollection_List<TopoDS_Shape> general, clipped;
        ASSERT_TRUE(kvnOCTools::ocMakeShapesOperation(listOf(a), listOf(b), general, op));
        ASSERT_TRUE(kvnOCTools::ocPolygonFacesOperation(listOf(a), listOf(b), clipped, op));
        // The tolerance is relative to the area, and absolute values keep a sign that might come
        // with reversed faces out of the comparison.
        EXPECT_NEAR(std::fabs(area(clipped)), std::fabs(area(general)), std::fabs(area(general)) * 1e-6);
        EXPECT_EQ(loopCount(clipped), loopCount(general));
        EXPECT_EQ(clipped.First().Orientation(), a.Orientation());
      }
}

// Curved edges, faces in two planes and faces turned differently are left to
// the general boolean.
TEST(kvnOCToolsFaces, ThePolygonClipperRefusesCurvesAndSecondPlanes)
{
  const TopoDS_Face square1 = kvnOCTools::ocMakeFace(square(0, 0, 4), false);
  const TopoDS_Face disc = kvnOCTools::ocMakeFace(new Geom_Circle(gp_Ax2(gp_Pnt(2, 2, 0), gp_Dir(0, 0, 1)), 1.0));
  const TopoDS_Face raised = kvnOCTools::ocMakeFace(square(1, 1, 4, 0.5), false);
  NCollection_List<TopoDS_Shape> result;
  // The disc shares the plane but has a curved edge, the raised square lies at z = 0.5, and the
  // reversed copy looks the other way. False here means not handled, and the list must stay empty
  // so that another routine can fill it.
  for (const TopoDS_Face& other : {disc, raised, TopoDS::Face(square1.Reversed())})
  {
    EXPECT_FALSE(kvnOCTools::ocPolygonFacesOperation(listOf(square1), listOf(other), result, kvnOCTools::kFuse));
    EXPECT_TRUE(result.IsEmpty());
  }
  EXPECT_FALSE(kvnOCTools::ocPolygonFacesOperation(listOf(square1), listOf(square1), result, kvnOCTools::kSection));
  // Disjoint squares have no common part: handled, with no faces.
  EXPECT_TRUE(kvnOCTools::ocPolygonFacesOperation(listOf(square1), listOf(kvnOCTools::ocMakeFace(square(9, 9, 1), false)),
                                                  result, kvnOCTools::kCommon));
  // The true return sets this apart from a refusal. ocMakeFaceOperation differs: it gives false
  // for the common part of squares that lie apart.
  EXPECT_TRUE(result.IsEmpty());
}

// 10,000 vertices a side as forty 250-vertex star pairs side by side: each
// pair's part of the result is the general boolean's result for one pair.
TEST(kvnOCToolsFaces, TenThousandVerticesGiveThePiecewiseResultOfTheGeneralBoolean)
{
  const int pairs = 40;
  for (kvnOCTools::OcBoolOpType op : {kvnOCTools::kFuse, kvnOCTools::kCut, kvnOCTools::kCommon})
  {
    SCOPED_TRACE(op);
    NCollection_List<TopoDS_Shape> one;
    ASSERT_TRUE(kvnOCTools::ocMakeShapesOperation(listOf(kvnOCTools::ocMakeFace(star(250, 0, 0, 1), false)),
                                                  listOf(kvnOCTools::ocMakeFace(star(250, 4, 3, 2), false)), one, op));
    NCollection_List<TopoDS_Shape> arguments, tools, all;
    for (int i = 0; i < pairs; ++i)
    {
      // A pair reaches from -10 to 14 around its x and y, so a step of 40 keeps neighbours apart.
      // The pairs fill rows of eight: i = 13 lands in column 5, row 1, at (200, 40).
      const double x = 40.0 * (i % 8), y = 40.0 * (i / 8);
      arguments.Append(kvnOCTools::ocMakeFace(star(250, x, y, 1), false));
      tools.Append(kvnOCTools::ocMakeFace(star(250, x + 4, y + 3, 2), false));
    }
    ASSERT_TRUE(kvnOCTools::ocMakeShapesOperation(arguments, tools, all, op));
    // The same two seeds are used for each pair, so the pairs are shifted copies and both area and
    // loop count must be 40 times those of one. A loop lost, or joined across pairs, would show in
    // the count.
    EXPECT_NEAR(area(all), pairs * area(one), pairs * area(one) * 1e-6);
    EXPECT_EQ(loopCount(all), pairs * loopCount(one));
  }
}

