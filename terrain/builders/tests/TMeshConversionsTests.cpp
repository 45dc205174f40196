/*
 * Runs conversions between wires, polylines, mesh builders and faces and checks them by numbers
 * that can be worked out by hand: vertex counts, face counts and areas. Small helpers make flat
 * wires at z = 0, which the converters turn into polylines or triangulated shapes. The last test
 * feeds a polygon mesh object into a builder that already holds vertices, so its indices have to
 * be shifted. Builder numbers start at 1, while the mesh's face list counts from 0.
 */
#include "TMeshConversions.h"
#include "kvnShapeMeasures.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <gtest/gtest.h>

namespace {

TopoDS_Wire polygon(std::initializer_list<std::array<double, 2>> pts, bool closed)
{
  BRepBuilderAPI_MakePolygon p;
  for (const auto& q : pts)
    p.Add(gp_Pnt(q[0], q[1], 0));
  if (closed)
    p.Close();
  return p.Wire();
}

// Clockwise 10 x 10 square: the right of the direction of travel is inside.
TopoDS_Wire square(double x0, double y0, double side)
{
  return polygon({{x0, y0}, {x0, y0 + side}, {x0 + side, y0 + side}, {x0 + side, y0}}, true);
}

TEST(TMeshConversions, WiresAndPolylines)
{
  TPolyline p;
  shapeEdgesToPolyline(square(0, 0, 10), p, false);
  // The start point is not repeated at the end; the closed flag carries that instead.
  EXPECT_EQ(p.vertexCount(), 4);
  EXPECT_TRUE(p.isClosed());
  const TopoDS_Wire open = polygon({{0, 0}, {1, 0}, {1, 1}}, false);
  // p still holds the square, so 3 vertices and an open state afterwards show that old contents
  // are replaced.
  shapeEdgesToPolyline(open, p, false);
  EXPECT_EQ(p.vertexCount(), 3);
  EXPECT_FALSE(p.isClosed());
  shapeEdgesToPolyline(open, p, true);
  EXPECT_TRUE(p.isClosed());
  // The closed flag becomes a real edge of the wire, which is why the way back gives a closed
  // polyline although the first wire was open.
  const TopoDS_Wire back = polylineToWire(p, false);
  TPolyline q;
  shapeEdgesToPolyline(back, q, false);
  EXPECT_EQ(q.vertexCount(), 3);
  EXPECT_TRUE(q.isClosed());
}

TEST(TMeshConversions, MeshToShape)
{
  TMeshBuilder empty;
  const TopoDS_Shape c = meshBuilderToShape(empty, true);
  EXPECT_EQ(kvnSubShapeCount(c, TopAbs_FACE), 0);
  EXPECT_EQ(kvnSubShapeCount(meshBuilderToShape(empty, false), TopAbs_FACE), 0);
  TMeshBuilder b;
  b.addVertex(0, 0, 0);
  b.addVertex(0, 1, 0);
  b.addVertex(1, 0, 0);
  b.addVertex(1, 1, 1);
  b.addVertex(1, 1, 1); // a degenerate triangle is skipped
  for (std::array<int, 3> t : {std::array<int, 3>{1, 2, 3}, {2, 4, 3}, {4, 5, 3}}) {
    TMeshTriangle r;
    r.a = t[0];
    r.b = t[1];
    r.c = t[2];
    b.appendTriangle(r);
  }
  EXPECT_EQ(kvnSubShapeCount(meshBuilderToShape(b, true), TopAbs_FACE), 2);
  const TopoDS_Shape sewn = meshBuilderToShape(b, false);
  EXPECT_EQ(kvnSubShapeCount(sewn, TopAbs_FACE), 2);
  // The first triangle has area 0.5. The second has three sides of length sqrt(2), so its area is
  // sqrt(3) / 4 * 2 = sqrt(3) / 2, and the sum is about 1.366.
  EXPECT_NEAR(kvnShapeArea(sewn), 0.5 + std::sqrt(3.0) / 2, 1e-9);
}

TEST(TMeshConversions, Outlines)
{
  TPolyline sq;
  shapeEdgesToPolyline(square(0, 0, 10), sq, true);
  EXPECT_NEAR(kvnShapeArea(triangulatePolyline(sq)), 100, 1e-9);
  TPolyline tri;
  tri.appendPoint(OdGePoint3d(0, 0, 0));
  tri.appendPoint(OdGePoint3d(4, 0, 0));
  tri.appendPoint(OdGePoint3d(0, 3, 0));
  const TopoDS_Shape t = triangulatePolyline(tri);
  EXPECT_EQ(kvnSubShapeCount(t, TopAbs_FACE), 1) << "a triangular outline is its one triangle";
  EXPECT_NEAR(kvnShapeArea(t), 6, 1e-9);

  TMeshBuilder grid;
  EXPECT_TRUE(gridInsideWire(grid, square(0, 0, 10), 1.0, 3.5, 100000));
  double planar = 0;
  for (int k = 1; k <= grid.triangleCount(); ++k) {
    TMeshVertex a, b, c;
    grid.getTriangleVertices(k, a, b, c);
    // Half the cross product is the area in plan; fabs keeps triangles of opposite winding from
    // cancelling, so gaps lower the total and overlaps raise it.
    planar += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    EXPECT_EQ(a.z, 3.5);
  }
  EXPECT_NEAR(planar, 100, 1e-6);
}

TEST(TMeshConversions, RingsAndBands)
{
  const TopoDS_Wire outer = square(0, 0, 10);
  // Offsets below 0.0001 are ignored; a hole inside becomes an inner line only.
  const std::vector<TopoDS_Wire> holes = {square(3, 3, 2), square(20, 20, 2)};
  // Cutting the inner hole would leave 96, so 100 shows that it stays filled; the other hole lies
  // wholly outside the square.
  EXPECT_NEAR(kvnShapeArea(triangulateRing(outer, 0, 0.00005, &holes, true)), 100, 1e-6);
  EXPECT_GT(kvnSubShapeCount(triangulateRing(outer, 0, 0.00005, &holes, true), TopAbs_FACE),
            kvnSubShapeCount(triangulateRing(outer, 0, 0.00005, nullptr, true), TopAbs_FACE));
  // Outer offset 1 to the right (inside the clockwise square): an 8 x 8 outline.
  EXPECT_NEAR(kvnShapeArea(triangulateRing(outer, 0.5, 1, nullptr, false)), 64, 1e-6);

  // An open inner wire bounds no region, and the result is a null shape.
  EXPECT_TRUE(triangulateBetweenWires(outer, polygon({{3, 3}, {4, 3}}, false)).IsNull());
  EXPECT_NEAR(kvnShapeArea(triangulateBetweenWires(outer, square(3, 3, 2))), 96, 1e-6);

  TPolyline line;
  EXPECT_NEAR(kvnShapeArea(triangulateOffsetBand(outer, 1, &line)), 100 - 64, 1e-6) << "inside the wire";
  EXPECT_EQ(line.vertexCount(), 4);
  // The outer outline is 12 x 12 with sharp corners; rounded ones would give 40 + pi, about 43.14,
  // and not 44.
  EXPECT_NEAR(kvnShapeArea(triangulateOffsetBand(outer, -1)), 144 - 100, 1e-6) << "outside the wire";
  EXPECT_TRUE(triangulateOffsetBand(polygon({{0, 0}, {5, 0}}, false), 0.0005).IsNull());
}

} // namespace

#include "kvnCoreModuleTest.h"

namespace
{
class PolyMeshToBuilder : public kvnCoreModuleTest
{
protected:
  PolyMeshToBuilder() : kvnCoreModuleTest(OD_T("POLYMESH_TO_BUILDER_TESTS")) {}
};
} // namespace

// A triangle and a quad, placed by the mesh's transformation after two
// vertices already in the builder: the triangle comes in hidden, the quad not
// at all, every edge by the shifted numbers.
TEST_F(PolyMeshToBuilder, AppendsPlacedVerticesTrianglesAndEdges)
{
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(2, 0, 0),
                          OdGePoint3d(2, 1, 0)};
  // Each face is a corner count followed by indices: the triangle 0, 1, 2 and the quad 1, 3, 4, 2,
  // which share the edge between 1 and 2.
  ASSERT_TRUE(mesh->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2, 4, 1, 3, 4, 2}, 30.0));
  ASSERT_EQ(mesh->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 5))), eOk);

  TMeshBuilder builder;
  // These two take numbers 1 and 2, so everything from the mesh starts at 3; a smaller number in a
  // triangle or edge means an index was not shifted.
  builder.addVertex(-5, -5, 0);
  builder.addVertex(-6, -5, 0);
  addPolyMeshToBuilder(&builder, mesh);
  ASSERT_EQ(builder.vertexCount(), 2 + T_SINT32(mesh->getVertices().size()));
  TMeshVertex first;
  ASSERT_TRUE(builder.getVertex(3, first));
  const OdGePoint3d placed = mesh->getTransformation() * mesh->getVertices()[0].getPosition();
  EXPECT_NEAR(first.x, placed.x, 1e-12);
  EXPECT_NEAR(first.z, placed.z, 1e-12);
  // Plain numbers are checked as well, since the comparison above would also hold if the
  // translation had been lost.
  EXPECT_NEAR(placed.x, 10.0, 1e-9);
  EXPECT_NEAR(placed.z, 5.0, 1e-9);

  int triangles = 0;
  for (const kvn::polymesh::Face& face : mesh->getFaces())
    triangles += face.getOuterLoop().size() == 3;
  ASSERT_LT(triangles, int(mesh->getFaces().size())) << "the quad stays one face";
  ASSERT_EQ(builder.triangleCount(), triangles);
  for (T_SINT32 i = 1; i <= builder.triangleCount(); ++i)
  {
    EXPECT_EQ(builder.triangleFlag(i), 0) << "hidden from the shell, kept for heights";
    T_SINT32 a, b, c;
    ASSERT_TRUE(builder.getTriangle(i, a, b, c));
    EXPECT_GE(std::min({a, b, c}), 3);
  }
  EXPECT_EQ(builder.edgeCount(), T_SINT32(mesh->getEdges().size()));
  for (T_SINT32 i = 1; i <= builder.edgeCount(); ++i)
  {
    T_SINT32 a, b;
    ASSERT_TRUE(builder.getEdge(i, a, b));
    EXPECT_GE(std::min(a, b), 3);
  }

  // Nothing for no builder, no mesh or a mesh without faces.
  addPolyMeshToBuilder(nullptr, mesh);
  addPolyMeshToBuilder(&builder, kvnDbPolyMeshPtr());
  addPolyMeshToBuilder(&builder, kvnDbPolyMesh::createObject());
  EXPECT_EQ(builder.vertexCount(), 2 + T_SINT32(mesh->getVertices().size()));
}
