/*
 * Exercises face items, their collector, plane cuts, curve Booleans and the diagnostic writers on
 * small planar shapes whose bounds, areas and volumes can be worked out by hand. A local helper
 * compares an item's bounds with the expected corners. The cut tests go from plain rectangles to
 * faces that the plane only touches and to faces placed freely in space, and the later ones also
 * check that the caller's shape is left unchanged. The Boolean test needs the entity classes
 * registered before it creates entities, and takes them down again in reverse order.
 */
#include "kvnOcFaceItem.h"
#include "kvnOcShapeInfo.h"
#include "kvnShapeBoundaryCurves.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbCircle.h"
#include "kvnDbCompositeCurve.h"
#include "OdDbGeometricEntities.h"
#include "OdGeScale3d.h"
#include "OdDbLine.h"
#include "OdDbText.h"
#include "OdError.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepLib.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <GC_MakeCircle.hxx>
#include <Geom_Circle.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>
#include <gp_Circ.hxx>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
  // Both corners get z = 0, so the area to expect from a test face is simply (x1 - x0) * (y1 -
  // y0).
  TopoDS_Face rect(double x0, double y0, double x1, double y1)
  {
    TopoDS_Face f;
    ocMakeRectFace(f, gp_Pnt(x0, y0, 0), gp_Pnt(x1, y1, 0), false);
    return f;
  }

  // The x and y bounds may be off by 1e-6, but the upper z bound must be exactly 0, so a bounding
  // box widened by a tolerance would fail here. The label tells which of several calls in a test
  // failed.
  void expectBounds(const kvnOcFaceItem& item, double x0, double y0, double x1, double y1, const char* what)
  {
    EXPECT_NEAR(item.boundsMin.x, x0, 1e-6) << what;
    EXPECT_NEAR(item.boundsMin.y, y0, 1e-6) << what;
    EXPECT_NEAR(item.boundsMax.x, x1, 1e-6) << what;
    EXPECT_NEAR(item.boundsMax.y, y1, 1e-6) << what;
    EXPECT_EQ(item.boundsMax.z, 0.0) << what;
  }

  opencascade::handle<Geom_Curve> circle(double x, double y, double r)
  {
    return new Geom_Circle(gp_Ax2(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1)), r);
  }
}

TEST(kvnOcFaceItem, MeasuresTransformsAndWires)
{
  kvnOcFaceItem item(rect(0, 0, 4, 2));
  expectBounds(item, 0, 0, 4, 2, "rectangle");
  EXPECT_DOUBLE_EQ(item.width(), 4.0);
  EXPECT_TRUE(item.centre().isEqualTo(OdGePoint3d(2, 1, 0)));
  EXPECT_NEAR(item.area(), 8.0, 1e-9);
  EXPECT_NEAR(item.perimeter(), 12.0, 1e-9);
  TopoDS_Face viaPolygon;
  // The same rectangle built by the other helper must give the same area, 4 * 2 = 8.
  ocRectangleFace(viaPolygon, gp_Pnt(0, 0, 0), gp_Pnt(4, 2, 0), 1);
  EXPECT_NEAR(ocShapeArea(viaPolygon), 8.0, 1e-9);

  ASSERT_TRUE(item.buildEdgeWires());
  EXPECT_EQ(item.wires.size(), 4u);
  // A second call has to succeed without appending the wires again: the count stays at one per
  // side, not eight.
  EXPECT_TRUE(item.buildEdgeWires());
  EXPECT_EQ(item.wires.size(), 4u);
  // The four wires have indices 0 to 3, so 4 is the first index out of range and must give a null
  // curve.
  EXPECT_TRUE(faceItemWireCurve(item, 4, nullptr).isNull());

  // A copy transformed leaves its source alone.
  kvnOcFaceItem copy(item);
  gp_Trsf turn;
  // A turn by -90 degrees about the origin takes (x, y) to (y, -x). The corner (4, 2) lands on (2,
  // -4), which gives the bounds 0..2 by -4..0 expected below.
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), -M_PI / 2);
  BRepBuilderAPI_Transform t(turn);
  copy.transform(t, true);
  expectBounds(copy, 0, -4, 2, 0, "turned copy");
  // Wires built before the turn would lie at the old position, so a transformed item must hold
  // none. The source, which was not moved, still has its four.
  EXPECT_TRUE(copy.wires.empty());
  expectBounds(item, 0, 0, 4, 2, "source");
  EXPECT_EQ(item.wires.size(), 4u);

  // Similarities and a non-uniform scale, which a gp_Trsf would make orthogonal.
  kvnOcFaceItem moved(item);
  moved.transform(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)));
  expectBounds(moved, 10, 0, 14, 2, "moved");
  OdGeMatrix3d stretch;
  // Scaling by 2 and 0.5 turns the 4 x 2 rectangle into 8 x 1. The area stays 8, so only the
  // bounds show that the two directions were scaled differently.
  stretch.setToScaling(OdGeScale3d(2.0, 0.5, 1.0));
  kvnOcFaceItem stretched(item);
  stretched.transform(stretch);
  expectBounds(stretched, 0, 0, 8, 1, "stretched");
  EXPECT_NEAR(stretched.area(), 8.0, 1e-9);
}

TEST(kvnOcFaceItem, TheCollectorAppendsAndReplaces)
{
  // The collector hands its group number, 3, to each item it appends and numbers the items 0, 1, 2
  // in the order they arrive.
  boolean::CShapeInfo info(3);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(addFaceToShapeInfo(rect(i, 0, i + 1, 1), info));
  ASSERT_EQ(info.items.size(), 3u);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(info.items[size_t(i)].groupIndex, 3);
    EXPECT_EQ(info.items[size_t(i)].serialIndex, i);
    EXPECT_TRUE(info.items[size_t(i)].wires.empty());
  }
  // With current set, the next face overwrites that item in place and keeps its serial number.
  // This holds for one face only: the one after it is appended as the fourth item with serial 3.
  info.current = &info.items[0];
  addFaceToShapeInfo(rect(0, 5, 2, 6), info);
  ASSERT_EQ(info.items.size(), 3u);
  expectBounds(info.items[0], 0, 5, 2, 6, "replaced");
  EXPECT_EQ(info.items[0].serialIndex, 0);
  addFaceToShapeInfo(rect(7, 0, 8, 1), info);
  ASSERT_EQ(info.items.size(), 4u);
  EXPECT_EQ(info.items[3].serialIndex, 3);

  boolean::CShapeInfo empty;
  bool collect = true;
  // The flag is passed by reference, so it has to be a variable. A null shape adds no item and
  // must switch the flag off.
  empty.addWire(TopoDS_Shape(), collect);
  EXPECT_FALSE(collect);
  EXPECT_TRUE(empty.items.empty());
  // A collector that asks for wires gets the outer wire.
  boolean::CShapeInfo withWires;
  withWires.collectWires = true;
  addFaceToShapeInfo(rect(0, 0, 1, 1), withWires);
  EXPECT_EQ(withWires.items[0].wires.size(), 1u);
}

TEST(kvnOcFaceItem, PlaneCutsAndSlabs)
{
  const TopoDS_Face strip = rect(0, 0, 10, 2);
  // The plane goes through p1 at right angles to the direction from p1 to p2, and the side of p2
  // is kept. With p1 at x = 4 and p2 at x = 0 the part 0..4 stays, area 4 * 2 = 8. With the plane
  // on the left edge and p2 to its right the whole strip stays, area 20.
  const struct
  {
    const char* name;
    gp_Pnt p1, p2;
    double x0, x1;
  } cases[] = {
    { "cut at x = 4", gp_Pnt(4, 1, 0), gp_Pnt(0, 1, 0), 0, 4 },
    { "nothing beyond", gp_Pnt(0, 1, 0), gp_Pnt(4, 1, 0), 0, 10 },
  };
  for (const auto& c : cases)
  {
    const TopoDS_Shape cut = ocCutByPlane(strip, c.p1, c.p2);
    ASSERT_FALSE(cut.IsNull()) << c.name;
    kvnOcFaceItem item(cut);
    expectBounds(item, c.x0, 0, c.x1, 2, c.name);
    EXPECT_NEAR(ocShapeArea(cut), (c.x1 - c.x0) * 2, 1e-6) << c.name;
  }
  // The part between x = 3 and x = 6 is 3 wide and 2 high, hence the area 6.
  const TopoDS_Shape slab = ocClipBetweenPlanes(strip, gp_Pnt(3, 1, 0), gp_Pnt(6, 1, 0));
  EXPECT_NEAR(ocShapeArea(slab), 6.0, 1e-6);
  expectBounds(kvnOcFaceItem(slab), 3, 0, 6, 2, "slab");
  // Equal points give no direction for the plane's normal, so the cut must throw instead of
  // returning a shape.
  EXPECT_THROW(ocCutByPlane(strip, gp_Pnt(1, 1, 0), gp_Pnt(1, 1, 0)), Standard_Failure);
}

// A half-space that holds the whole face but for a vertex or an edge on its
// plane leaves nothing of it; one that only touches it leaves all of it.
TEST(kvnOcFaceItem, PlaneCutsThatTouchTheFaceOnItsBoundary)
{
  // A square standing on its corner, with both diagonals 2 long, so its area is 2 * 2 / 2 = 2.
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : {gp_Pnt(0, 1, 0), gp_Pnt(1, 0, 0), gp_Pnt(2, 1, 0), gp_Pnt(1, 2, 0)})
    polygon.Add(p);
  polygon.Close();
  const TopoDS_Face diamond = BRepBuilderAPI_MakeFace(polygon.Wire()).Face();
  gp_Trsf turn;
  // Turning by 0.5 radians moves the vertices to coordinates that are not round numbers, so the
  // on-plane test has to work with rounding errors too.
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0.5);
  const TopoDS_Face turned = TopoDS::Face(BRepBuilderAPI_Transform(diamond, turn, true).Shape());
  // In these cases p1 lies on the boundary and p2 picks the side. With p1 at the left vertex (0,
  // 1), p2 = (-1, 1) keeps x <= 0, which meets the diamond in that vertex alone, area 0. With p2 =
  // (1, 1) the kept side holds the whole diamond, area 2.
  const struct
  {
    const char* name;
    TopoDS_Shape face;
    gp_Pnt p1, p2;
    double area;
  } cases[] = {
    { "all but the left vertex", diamond, gp_Pnt(0, 1, 0), gp_Pnt(-1, 1, 0), 0.0 },
    { "all but the right vertex", diamond, gp_Pnt(2, 1, 0), gp_Pnt(3, 1, 0), 0.0 },
    { "all but the bottom vertex", diamond, gp_Pnt(1, 0, 0), gp_Pnt(1, -1, 0), 0.0 },
    { "touching the left vertex", diamond, gp_Pnt(0, 1, 0), gp_Pnt(1, 1, 0), 2.0 },
    { "touching the right vertex", diamond, gp_Pnt(2, 1, 0), gp_Pnt(1, 1, 0), 2.0 },
    { "all but an edge", rect(0, 0, 10, 2), gp_Pnt(0, 1, 0), gp_Pnt(-1, 1, 0), 0.0 },
    { "all but a vertex, turned", turned, gp_Pnt(0, 1, 0).Transformed(turn), gp_Pnt(-1, 1, 0).Transformed(turn), 0.0 },
    { "all but the last vertex, turned", turned, gp_Pnt(2, 1, 0).Transformed(turn), gp_Pnt(3, 1, 0).Transformed(turn), 0.0 },
  };
  for (const auto& c : cases)
  {
    const TopoDS_Shape cut = ocCutByPlane(c.face, c.p1, c.p2);
    // An empty cut may come back as a null shape or as a shape without area. Both count as 0, and
    // a null shape must not reach the area function.
    EXPECT_NEAR(cut.IsNull() ? 0.0 : ocShapeArea(cut), c.area, 1e-9) << c.name;
  }
}

namespace
{
  // A 10 x 4 rectangle under a gable 2 high: area 50, 19.2 of it below x = 4.
  TopoDS_Wire gableWire()
  {
    // The rectangle gives 10 * 4 = 40 and the gable 10 * 2 / 2 = 10. At x = 4 the roof is 4 + 2 *
    // 4 / 5 = 5.6 high, so the part to the left has the area 4 * (4 + 5.6) / 2 = 19.2.
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt& p : {gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, 4, 0), gp_Pnt(5, 6, 0), gp_Pnt(0, 4, 0)})
      polygon.Add(p);
    polygon.Close();
    return polygon.Wire();
  }

  // How many of the face's edges store a curve on it.
  int storedPlaneCurves(const TopoDS_Shape& face)
  {
    int stored = 0;
    for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next())
    {
      double first = 0, last = 0;
      Standard_Boolean isStored = Standard_False;
      // For a plane face the library computes a curve when the edge stores none, so getting a
      // curve back proves nothing. Only the flag tells a stored curve from a computed one.
      BRep_Tool::CurveOnSurface(TopoDS::Edge(ex.Current()), TopoDS::Face(face), first, last, &isStored);
      stored += isStored ? 1 : 0;
    }
    return stored;
  }
}

// Shapes whose plane faces hold no edge curves are cut through a copy: the
// result is whole (edges shared between faces stay shared) and the caller's
// edges still hold no curves afterwards.
TEST(kvnOcFaceItem, PlaneCutsOfShapesWithoutEdgeCurvesLeaveTheInputAlone)
{
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(gableWire()).Face();
  const TopoDS_Shape prism = BRepPrimAPI_MakePrism(face, gp_Vec(0, 0, 3)).Shape();
  // This has to hold before the cut, or the same count after it would not show that the cut left
  // the edges alone.
  ASSERT_EQ(storedPlaneCurves(face), 0);
  const TopoDS_Shape half = ocCutByPlane(face, gp_Pnt(4, 0, 0), gp_Pnt(0, 0, 0));
  ASSERT_FALSE(half.IsNull());
  EXPECT_NEAR(ocShapeArea(half), 19.2, 1e-9);
  const TopoDS_Shape solid = ocCutByPlane(prism, gp_Pnt(4, 0, 0), gp_Pnt(0, 0, 0));
  ASSERT_FALSE(solid.IsNull());
  // Volume alone would not reveal faces that no longer share their edges, so the solid's validity
  // is checked as well.
  EXPECT_TRUE(BRepCheck_Analyzer(solid).IsValid());
  GProp_GProps props;
  BRepGProp::VolumeProperties(solid, props);
  // The cut face has the area 19.2 and the prism is 3 high: 19.2 * 3 = 57.6.
  EXPECT_NEAR(props.Mass(), 57.6, 1e-9);
  EXPECT_EQ(storedPlaneCurves(face), 0);
}

// The plane curves the cut writes on its copy fit every way a plane face can
// be placed: moved by a location, turned in its geometry, reversed, with a
// circular hole (no straight edge) and with some curves stored before. The
// cut is valid (curves agree with the edges), has the area of the cut in
// place, and the caller's edges and vertices keep their curves and tolerances.
TEST(kvnOcFaceItem, PlaneCutsFitTheirCurvesToEveryPlacementOfTheFace)
{
  const TopoDS_Face plain = BRepBuilderAPI_MakeFace(gableWire()).Face();
  BRepBuilderAPI_MakeFace holed(plain);
  // The circle's axis points down, so the hole runs against the outline, which goes
  // counter-clockwise seen from above. It spans x = 1 to 3 and lies wholly in the kept part, so
  // the expected area drops by pi * 1 * 1.
  holed.Add(TopoDS::Wire(BRepBuilderAPI_MakeWire(
    BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(2, 2, 0), gp_Dir(0, 0, -1)), 1.0)).Edge()).Wire()));
  gp_Trsf turn;
  turn.SetRotation(gp_Ax1(gp_Pnt(1, 2, 3), gp_Dir(1, 2, 2)), 0.7);
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(-3, 5, 2));
  // PreMultiply puts the shift after the rotation: a point is turned about the slanted axis first
  // and then moved.
  turn.PreMultiply(shift);
  // This face gets a wire of its own. Storing curves on the edges of the plain face would change
  // the other cases, which share those edges.
  TopoDS_Face partlyStored = TopoDS::Face(BRepBuilderAPI_MakeFace(gableWire()).Face());
  {
    TopTools_ListOfShape some;
    // Of the five edges, numbers 0, 2 and 4 get a stored curve and the other two stay without, so
    // the cut meets both kinds in one face.
    int i = 0;
    for (TopExp_Explorer ex(partlyStored, TopAbs_EDGE); ex.More(); ex.Next())
      if (i++ % 2 == 0)
        some.Append(ex.Current());
    BRepLib::BuildPCurveForEdgesOnPlane(some, partlyStored);
  }
  const struct
  {
    const char* name;
    TopoDS_Shape face;
    // The cut points are taken through this transformation, so the plane meets the face where x =
    // 4 was before the move. In the case moved back and forth the two locations cancel, which
    // leaves only the turn of the geometry.
    gp_Trsf placed;
    double area;
  } cases[] = {
    { "in place", plain, gp_Trsf(), 19.2 },
    { "reversed", plain.Reversed(), gp_Trsf(), 19.2 },
    { "moved by a location", plain.Moved(TopLoc_Location(turn)), turn, 19.2 },
    { "turned geometry", BRepBuilderAPI_Transform(plain, turn, true).Shape(), turn, 19.2 },
    { "turned, moved back and forth",
      BRepBuilderAPI_Transform(plain, turn, true).Shape().Moved(TopLoc_Location(turn)).Moved(
        TopLoc_Location(turn.Inverted())),
      turn, 19.2 },
    { "circular hole", holed.Face(), gp_Trsf(), 19.2 - M_PI },
    { "circular hole, moved", holed.Face().Moved(TopLoc_Location(turn)), turn, 19.2 - M_PI },
    { "some curves stored", partlyStored, gp_Trsf(), 19.2 },
  };
  for (const auto& c : cases)
  {
    // The shapes kept here share their underlying vertices and edges with the caller's face.
    // Reading them again after the cut therefore shows a tolerance changed in place. Vertices
    // shared by two edges are listed more than once, which does no harm.
    std::vector<std::pair<TopoDS_Shape, double>> tolerances;
    const int stored = storedPlaneCurves(c.face);
    for (TopExp_Explorer ex(c.face, TopAbs_VERTEX); ex.More(); ex.Next())
      tolerances.emplace_back(ex.Current(), BRep_Tool::Tolerance(TopoDS::Vertex(ex.Current())));
    for (TopExp_Explorer ex(c.face, TopAbs_EDGE); ex.More(); ex.Next())
      tolerances.emplace_back(ex.Current(), BRep_Tool::Tolerance(TopoDS::Edge(ex.Current())));
    const TopoDS_Shape half =
      ocCutByPlane(c.face, gp_Pnt(4, 0, 0).Transformed(c.placed), gp_Pnt(0, 0, 0).Transformed(c.placed));
    ASSERT_FALSE(half.IsNull()) << c.name;
    EXPECT_TRUE(BRepCheck_Analyzer(half).IsValid()) << c.name;
    GProp_GProps props;
    BRepGProp::SurfaceProperties(half, props);
    EXPECT_NEAR(props.Mass(), c.area, 1e-7) << c.name;
    // Brought back to the unplaced position, the centre of mass must lie left of the cutting line
    // and in the plane z = 0. This tells that the right side was kept and that the result did not
    // leave its plane.
    const gp_Pnt centre = props.CentreOfMass().Transformed(c.placed.Inverted());
    EXPECT_LT(centre.X(), 4.0) << c.name;
    EXPECT_NEAR(centre.Z(), 0.0, 1e-7) << c.name;
    for (const auto& t : tolerances)
      EXPECT_EQ(t.first.ShapeType() == TopAbs_VERTEX ? BRep_Tool::Tolerance(TopoDS::Vertex(t.first))
                                                      : BRep_Tool::Tolerance(TopoDS::Edge(t.first)),
        t.second)
        << c.name;
    // The count is compared with the one taken before the cut, not with zero, since one case
    // starts with stored curves.
    EXPECT_EQ(storedPlaneCurves(c.face), stored) << c.name;
  }
}

TEST(kvnOcFaceItem, BooleansRefuseWithTheirMessagesAndLeaveTheCurvesAlone)
{
  OdDbRuntimeScope runtime;
  odDbRegisterGeometricEntities();
  // The class may be registered already, and then it must not be registered a second time.
  if (!kvnDbCompositeCurve::desc())
    kvnDbCompositeCurve::rxInit();
  {
    // The entities and curves live in this inner block so that their smart pointers let go before
    // the classes are unregistered below.
    OdArray<OdDbEntityPtr> result;
    OdString message;
    const opencascade::handle<Geom_Curve> a = circle(0, 0, 1), b = circle(5, 0, 1);
    const gp_Pnt aStart = a->Value(a->FirstParameter());
    // The circles have radius 1 and centres 5 apart, so they share no area. Code 3 is refused as
    // an operation, while code 0 gives the other message. Neither call may leave entities in the
    // result.
    EXPECT_FALSE(geomCurvesBoolean(a, b, 3, nullptr, result, message));
    EXPECT_EQ(message, OdString(OD_T("Invalid Boolean Operation!")));
    EXPECT_FALSE(geomCurvesBoolean(a, b, 0, nullptr, result, message));
    EXPECT_EQ(message, OdString(OD_T("Boolean Operation not computed!")));
    EXPECT_TRUE(result.isEmpty());
    // Common and cut reverse their second curve: on copies.
    const gp_Pnt bMid = b->Value(1.0);
    geomCurvesBoolean(a, b, 2, nullptr, result, message);
    // Reversing this circle in place would keep its start point but mirror the point at parameter
    // 1.0, from y = 0.84 to y = -0.84. That makes it a good place to see whether b itself was
    // turned round.
    EXPECT_TRUE(b->Value(1.0).IsEqual(bMid, 1e-12));
    EXPECT_TRUE(a->Value(a->FirstParameter()).IsEqual(aStart, 1e-12));

    OdDbTextPtr text = OdDbText::createObject();
    OdDbCirclePtr c = OdDbCircle::createObject();
    c->setRadius(1.0);
    // A text has no outline curve to build a face from, so the call is refused with a third
    // message although the circle is usable.
    EXPECT_FALSE(curveEntitiesBoolean(text, c, 1, nullptr, result, message));
    EXPECT_EQ(message, OdString(OD_T("Invalid Shapes in Boolean Operation!")));

    EXPECT_TRUE(entityToGeomCurve(text).IsNull());
    EXPECT_TRUE(entityToGeomCurve(OdDbEntityPtr()).IsNull());
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(3, 0, 0));
    const opencascade::handle<Geom_Curve> lc = entityToGeomCurve(line);
    ASSERT_FALSE(lc.IsNull());
    // The converted curve must be bounded by the line's own end points: its last parameter gives
    // the end at x = 3, not a far point on an endless line.
    EXPECT_NEAR(lc->Value(lc->LastParameter()).X(), 3.0, 1e-9);

    // The union of two overlapping circles gives one outline: a composite curve entity.
    OdArray<OdDbEntityPtr> outline;
    ASSERT_TRUE(geomCurvesBoolean(circle(0, 0, 1), circle(1, 0, 1), 1, nullptr, outline, message));
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_TRUE(outline[0]->isKindOf(OdDbCurve::desc()));

    // A single-edge face converts to one drawing curve.
    const TopoDS_Face disc = BRepBuilderAPI_MakeFace(
      BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle(0, 0, 2)).Edge()).Wire()).Face();
    OdArray<OdDbEntityPtr> curves;
    EXPECT_TRUE(appendShapeBoundaryCurves(disc, nullptr, curves));
    ASSERT_EQ(curves.size(), 1u);
    // A closed circular edge must come back as a true circle entity, not as a composite curve with
    // one segment.
    EXPECT_TRUE(curves[0]->isKindOf(OdDbCircle::desc()));
  }
  kvnDbCompositeCurve::rxUninit();
  odDbUnregisterGeometricEntities();
}

TEST(kvnOcFaceItem, DiagnosticWritersProduceSourceText)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString face = dir.filePath("face.txt"), cut = dir.filePath("cut.txt");
  dumpFaceCodeToFile(face, rect(0, 0, 1, 2));
  dumpPlaneCutCodeToFile(cut, rect(0, 0, 1, 2), gp_Pnt(0.5, 1, 0), gp_Pnt(0, 1, 0));
  QFile f(face), c(cut);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  ASSERT_TRUE(c.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  // The variable's spelling is part of the text being compared, so it can only change together
  // with the writer.
  EXPECT_TRUE(text.startsWith("BRepBuilderAPI_MakeFace makeFace;\n{\nBRepBuilderAPI_MakePolygon makePoligon;\n"));
  // Four points for four corners: the start point is not written again at the end.
  EXPECT_EQ(text.count("makePoligon.Add(gp_Pnt("), 4);
  EXPECT_TRUE(text.contains("makePoligon.Add(gp_Pnt(1, 2, 0));"));
  EXPECT_TRUE(text.endsWith("makeFace.Build();\nauto faceResult = TopoDS::Face(makeFace.Face());\n"));
  const QString cutText = QString::fromUtf8(c.readAll());
  EXPECT_TRUE(cutText.startsWith("gp_Pnt p1(0.5,1,0);\ngp_Pnt p2(0,1,0);\n//cut with plane in p1 with dir (p2-p1);\n"));
  // A folder that does not exist writes nothing and says nothing.
  dumpFaceCodeToFile(dir.filePath("missing/face.txt"), rect(0, 0, 1, 1));
  EXPECT_FALSE(QFile::exists(dir.filePath("missing/face.txt")));
}
