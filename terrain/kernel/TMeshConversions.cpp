/*
 * Turns wires into polylines, loads their points into a mesh builder, triangulates there and
 * converts the triangles back into Open CASCADE faces. shapeEdgesToPolyline is the way in for the
 * functions that take a wire or shape, and meshBuilderToShape the way out for those that return
 * triangles as a shape. Between the two the order is fixed: all vertices go in first, then the
 * triangulation runs, then the outlines are inserted as constraints. Those functions each use a
 * builder of their own, so nothing carries over between calls; gridInsideWire and
 * addPolyMeshToBuilder fill the caller's builder instead.
 */
#include "TMeshConversions.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeSegment.hxx>
#include <ShapeAnalysis_Edge.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Wireframe.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>

#include <cmath>
#include <memory>

namespace {

OdGePoint3d toPoint(const TopoDS_Vertex& v)
{
  const gp_Pnt p = BRep_Tool::Pnt(v);
  return OdGePoint3d(p.X(), p.Y(), p.Z());
}

// triangulate leaves three vertices alone; an outline with three corners is
// its own one triangle (clockwise, as the triangulation makes them).
void triangulateOutline(TMeshBuilder& builder)
{
  if (builder.vertexCount() != 3) {
    builder.triangulate(true, true);
    return;
  }
  const TMeshVertex& a = builder.vertex(1);
  const TMeshVertex& b = builder.vertex(2);
  const TMeshVertex& c = builder.vertex(3);
  // Twice the signed plan area of the triangle. Corners (0,0), (1,0), (0,1) give 1, which is
  // counter-clockwise, so the triangle is stored as 1, 3, 2 to make it clockwise.
  const double cross = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  // Corners on one line enclose no area, so the builder is left without a triangle.
  if (cross == 0.0)
    return;
  TMeshTriangle t;
  t.a = 1;
  t.b = cross < 0 ? 2 : 3;
  t.c = cross < 0 ? 3 : 2;
  builder.appendTriangle(t);
}

TopoDS_Wire outerWireOf(const TopoDS_Shape& shape)
{
  // A null shape has no type to ask for, so this test must come before ShapeType.
  if (shape.IsNull())
    return TopoDS_Wire();
  if (shape.ShapeType() == TopAbs_WIRE)
    return TopoDS::Wire(shape);
  if (shape.ShapeType() == TopAbs_FACE)
    return BRepTools::OuterWire(TopoDS::Face(shape));
  // For other shapes the first wire found counts as the outline; a shape without wires gives a
  // null wire.
  TopExp_Explorer ex(shape, TopAbs_WIRE);
  return ex.More() ? TopoDS::Wire(ex.Current()) : TopoDS_Wire();
}

} // namespace

void shapeEdgesToPolyline(const TopoDS_Wire& wire, TPolyline& polyline, bool forceClosed)
{
  polyline.clear();
  if (wire.IsNull()) {
    polyline.setClosed(forceClosed);
    return;
  }
  // ShapeAnalysis_Edge takes the edge's orientation into account, so a reversed edge still gives
  // the vertex where the travel along the wire enters it.
  ShapeAnalysis_Edge analysis;
  TopoDS_Edge last;
  for (BRepTools_WireExplorer ex(wire); ex.More(); ex.Next()) {
    polyline.appendPoint(toPoint(analysis.FirstVertex(ex.Current())));
    last = ex.Current();
  }
  // The loop adds only the start of each edge, so the end of the last one is still due. A square
  // of four edges gives five points here, the fifth on top of the first, which is why
  // closeIfEndsMeet follows.
  if (!last.IsNull())
    polyline.appendPoint(toPoint(analysis.LastVertex(last)));
  polyline.closeIfEndsMeet();
  polyline.setClosed(forceClosed || BRep_Tool::IsClosed(wire));
}

TopoDS_Wire polylineToWire(const TPolyline& polyline, bool forceClosed)
{
  BRepBuilderAPI_MakePolygon polygon;
  for (TVertex* v = polyline.firstVertex(); v; v = polyline.nextVertex(v))
    polygon.Add(gp_Pnt(v->x(), v->y(), v->z()));
  if (forceClosed || polyline.isClosed())
    polygon.Close();
  polygon.Build();
  // Without a single edge the polygon is not done, as with an empty polyline, and the caller gets
  // a null wire.
  return polygon.IsDone() ? polygon.Wire() : TopoDS_Wire();
}

TopoDS_Shape meshBuilderToShape(const TMeshBuilder& builder, bool compound)
{
  BRep_Builder bb;
  TopoDS_Compound result;
  bb.MakeCompound(result);
  // The flags after the tolerance turn on sewing, the analysis of degenerated shapes and the
  // cutting of free edges, and leave non-manifold processing off.
  BRepBuilderAPI_Sewing sewing(0.001, true, true, true, false);
  for (T_SINT32 k = 1; k <= builder.triangleCount(); ++k) {
    TMeshVertex a, b, c;
    if (!builder.getTriangleVertices(k, a, b, c))
      continue;
    const gp_Pnt p[3] = {gp_Pnt(a.x, a.y, a.z), gp_Pnt(b.x, b.y, b.z), gp_Pnt(c.x, c.y, c.z)};
    // A triangle whose wire cannot be built (a degenerate one) is left out.
    try {
      BRepBuilderAPI_MakeWire wire;
      bool ok = true;
      // The remainder closes the loop: i = 2 joins p[2] back to p[0]. The first side that fails
      // ends the loop.
      for (int i = 0; i < 3 && ok; ++i) {
        GC_MakeSegment segment(p[i], p[(i + 1) % 3]);
        ok = segment.IsDone();
        if (ok) {
          BRepBuilderAPI_MakeEdge edge(segment.Value());
          ok = edge.IsDone();
          if (ok)
            wire.Add(edge.Edge());
        }
      }
      if (!ok || !wire.IsDone())
        continue;
      BRepBuilderAPI_MakeFace face(wire.Wire());
      if (!face.IsDone())
        continue;
      // Faces put in the compound keep their own edges, so neighbours share none; sewing is what
      // joins coinciding edges.
      if (compound)
        bb.Add(result, face.Face());
      else
        sewing.Add(face.Face());
    } catch (const Standard_Failure&) {
      // Open CASCADE reports some failures by IsDone and others by throwing. Catching inside the
      // loop loses one triangle instead of the whole shape.
      continue;
    }
  }
  TopoDS_Shape shape = result;
  if (!compound) {
    sewing.Perform();
    shape = sewing.SewedShape();
  }
  // The compound is not null even when it is empty, so the triangle count is tested along with the
  // shape.
  if (builder.triangleCount() > 0 && !shape.IsNull()) {
    Handle(ShapeFix_Wireframe) wireframe = new ShapeFix_Wireframe(shape);
    wireframe->FixSmallEdges();
    wireframe->FixWireGaps();
    // The second healer works on the output of the first, so the wire gaps are handled before the
    // shape as a whole.
    Handle(ShapeFix_Shape) fix = new ShapeFix_Shape(wireframe->Shape());
    fix->Perform();
    shape = fix->Shape();
  }
  return shape;
}

TopoDS_Shape triangulatePolyline(TPolyline& polyline)
{
  polyline.closeIfEndsMeet();
  polyline.setClosed(true);
  TMeshBuilder builder;
  // The vertices must be in the builder before the triangulation, and the constraint comes last
  // because it works on existing triangles.
  builder.addPolylineVertices(polyline, false);
  triangulateOutline(builder);
  builder.insertClosedConstraint(polyline, false, false);
  return meshBuilderToShape(builder, true);
}

bool gridInsideWire(TMeshBuilder& builder, const TopoDS_Wire& wire, double spacing, double height, int pointLimit)
{
  builder.reset();
  TPolyline outline;
  shapeEdgesToPolyline(wire, outline, true);
  TBox2d box;
  outline.boundingBox2d(box);
  // The grid reaches six spacings past the outline on each side: with spacing 2, an outline from 0
  // to 10 gets a grid from -12 to 22. The outline is then cut into it.
  box.minX -= 6 * spacing;
  box.minY -= 6 * spacing;
  box.maxX += 6 * spacing;
  box.maxY += 6 * spacing;
  builder.buildGrid(box, spacing, spacing, height, pointLimit);
  // The outline's points were not added to the builder beforehand, unlike in the functions that
  // triangulate outlines, and this call alone passes true as the second argument.
  builder.insertClosedConstraint(outline, true, false);
  return true;
}

TopoDS_Shape triangulateRing(const TopoDS_Shape& shape, double innerOffset, double outerOffset,
                             const std::vector<TopoDS_Wire>* holes, bool onlyHolesInside)
{
  TPolyline outline;
  shapeEdgesToPolyline(outerWireOf(shape), outline, true);
  TMeshBuilder builder;
  std::vector<std::unique_ptr<TPolyline>> inner;
  // The offsets count only when the outer one is the larger in size: 0.5 and 2 give two lines,
  // while 2 and 0.5 leave the plain outline.
  if (std::fabs(outerOffset) > 0.0001 && std::fabs(outerOffset) > std::fabs(innerOffset)) {
    // The copy is taken before the outline itself is moved, so both offsets are measured from the
    // original line.
    std::unique_ptr<TPolyline> line(TPolyline::clone(outline));
    if (std::fabs(innerOffset) > 0.0001)
      line->offset(innerOffset);
    builder.addPolylineVertices(*line, false);
    inner.push_back(std::move(line));
    outline.offset(outerOffset);
  }
  builder.addPolylineVertices(outline, false);
  if (holes) {
    for (const TopoDS_Wire& w : *holes) {
      if (w.IsNull())
        continue;
      TPolyline hole;
      shapeEdgesToPolyline(w, hole, false);
      // The outline has already been moved by outerOffset here, so holes are tested against the
      // final outer line.
      if (onlyHolesInside && !outline.containsPolyline(hole))
        continue;
      builder.addPolylineVertices(hole, false);
      // The hole lives for one pass of the loop only, so a copy is kept for the constraints
      // inserted after the triangulation.
      inner.emplace_back(TPolyline::clone(hole));
    }
  }
  // The short cut for three corners looks at all vertices in the builder, those of inner lines and
  // holes included.
  triangulateOutline(builder);
  for (auto& line : inner)
    builder.insertConstraintPolyline(*line, false);
  builder.insertClosedConstraint(outline, false, false);
  return meshBuilderToShape(builder, false);
}

TopoDS_Shape triangulateBetweenWires(const TopoDS_Wire& outer, const TopoDS_Wire& inner)
{
  if (outer.IsNull() || inner.IsNull() || !BRep_Tool::IsClosed(outer) || !BRep_Tool::IsClosed(inner))
    return TopoDS_Shape();
  TPolyline a, b;
  shapeEdgesToPolyline(outer, a, true);
  shapeEdgesToPolyline(inner, b, true);
  TMeshBuilder builder;
  builder.addPolylineVertices(a, false);
  builder.addPolylineVertices(b, false);
  builder.triangulate(true, true);
  builder.insertClosedConstraint(a, false, false);
  // The last argument is true for the inner wire and false for the outer one, so that what remains
  // lies between them.
  builder.insertClosedConstraint(b, false, true);
  return meshBuilderToShape(builder, false);
}

TopoDS_Shape triangulateOffsetBand(const TopoDS_Wire& wire, double offset, TPolyline* offsetLine)
{
  if (wire.IsNull() || (std::fabs(offset) < 0.001 && !BRep_Tool::IsClosed(wire)))
    return TopoDS_Shape();
  TPolyline line;
  shapeEdgesToPolyline(wire, line, true);
  TPolyline moved;
  moved.copyFrom(line);
  moved.offset(offset);
  // The offset line is handed over before the triangulation, so the caller gets it whatever
  // becomes of the shape. The early return above leaves it untouched.
  if (offsetLine)
    offsetLine->copyFrom(moved);
  TMeshBuilder builder;
  builder.addPolylineVertices(line, false);
  builder.addPolylineVertices(moved, false);
  builder.triangulate(true, true);
  // The sign decides which line plays the outer part. An offset of 2 passes false for the wire and
  // true for the moved line, as triangulateBetweenWires does for outer and inner; an offset of -2
  // swaps them.
  const bool negative = offset < 0;
  builder.insertClosedConstraint(line, false, negative);
  builder.insertClosedConstraint(moved, false, !negative);
  return meshBuilderToShape(builder, false);
}

void addPolyMeshToBuilder(TMeshBuilder* builder, const OdSmartPtr<kvnDbPolyMesh>& mesh)
{
  if (!builder || mesh.isNull() || mesh->getFaces().isEmpty())
    return;
  // The builder counts from 1 and the mesh from 0. With 10 vertices already present base is 11, so
  // mesh vertex 0 becomes 11 and vertex 3 becomes 14. This holds only as long as every addVertex
  // call below appends exactly one vertex.
  const T_SINT32 base = builder->vertexCount() + 1;
  const OdGeMatrix3d& placement = mesh->getTransformation();
  const OdArray<kvn::polymesh::Vertex>& vertices = mesh->getVertices();
  for (const kvn::polymesh::Vertex& vertex : vertices)
  {
    const OdGePoint3d p = placement * vertex.getPosition();
    builder->addVertex(p.x, p.y, p.z, false);
  }
  const OdUInt32 count = vertices.size();
  for (const kvn::polymesh::Face& face : mesh->getFaces())
  {
    const kvn::polymesh::IdSpan loop = face.getOuterLoop();
    // The indices are compared with the count while still unsigned, before the conversion to
    // T_SINT32.
    if (loop.size() != 3 || loop[0] >= count || loop[1] >= count || loop[2] >= count)
      continue;
    TMeshTriangle triangle;
    triangle.a = base + T_SINT32(loop[0]);
    triangle.b = base + T_SINT32(loop[1]);
    triangle.c = base + T_SINT32(loop[2]);
    triangle.visible = 0;
    builder->appendTriangle(triangle);
  }
  for (const kvn::polymesh::Edge& edge : mesh->getEdges())
    if (edge.getStartVertexId() < count && edge.getEndVertexId() < count)
      builder->appendEdge(base + T_SINT32(edge.getStartVertexId()), base + T_SINT32(edge.getEndVertexId()));
}
