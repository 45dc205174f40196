#include "kvnOcShapeInfo.h"

#include "OdDbCurve.h"
#include "OdDbEntity.h"
#include "OdGeCurve3d.h"
#include "OdGeTol.h"
#include "OdGeVector3d.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepLib_MakeWire.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_CurveRepresentation.hxx>
#include <BRep_ListIteratorOfListOfCurveRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Edge.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Pln.hxx>

#include <BinTools.hxx>

#include <sstream>

#include <QFile>
#include <QString>
#include <QTextStream>

#include <cmath>
#include <vector>

void boolean::CShapeInfo::beginFace(const TopoDS_Shape& face, bool& collect)
{
  if (!current)
  {
    items.emplace_back(face);
    current = &items.back();
    current->groupIndex = groupIndex;
    current->serialIndex = nextSerial++;
  }
  else
  {
    current->face = face;
    current->updateBounds();
  }
  collect = collectWires;
}

void boolean::CShapeInfo::addWire(const TopoDS_Shape& wire, bool& collect)
{
  if (items.empty())
  {
    collect = false;
    return;
  }
  collect = collectWires;
  items.back().wires.push_back(wire);
}

bool addFaceToShapeInfo(const TopoDS_Face& face, boolean::IShapeInfo& info)
{
  bool collect = false;
  info.beginFace(face, collect);
  if (collect)
  {
    const TopoDS_Wire outer = BRepTools::OuterWire(face);
    if (!outer.IsNull())
      info.addWire(outer, collect);
    else
    {
      TopTools_IndexedDataMapOfShapeListOfShape map;
      TopExp::MapShapesAndAncestors(face, TopAbs_EDGE, TopAbs_FACE, map);
      for (int i = 1; i <= map.Extent() && collect; ++i)
        info.addWire(BRepLib_MakeWire(TopoDS::Edge(map.FindKey(i))).Wire(), collect);
    }
  }
  info.endFace();
  return true;
}

namespace
{
  // A copy of the whole topology, each shared sub-shape copied once; the
  // geometry is shared, the edges' curve records and the vertices' points and
  // tolerances are copies, so whatever the cut stores on the copy leaves the
  // original as it was.
  TopoDS_Shape topologyCopy(const TopoDS_Shape& shape, TopTools_DataMapOfShapeShape& copies)
  {
    const TopoDS_Shape key = shape.Located(TopLoc_Location()).Oriented(TopAbs_FORWARD);
    if (const TopoDS_Shape* done = copies.Seek(key))
      return done->Located(shape.Location()).Oriented(shape.Orientation());
    TopoDS_Shape copy = key.EmptyCopied();
    BRep_Builder builder;
    for (TopoDS_Iterator it(key, false, false); it.More(); it.Next())
      builder.Add(copy, topologyCopy(it.Value(), copies));
    copy.Closed(key.Closed());
    copy.Orientable(key.Orientable());
    copy.Infinite(key.Infinite());
    copy.Convex(key.Convex());
    copies.Bind(key, copy);
    return copy.Located(shape.Location()).Oriented(shape.Orientation());
  }

  // A straight edge that lies in its plane face (within the edge's tolerance)
  // gets the plane curve written directly: the line through the point and
  // direction in the plane's frame, on the edge's own parameter. Other edges
  // are left to the general projection (false).
  bool storeLinePlaneCurve(const TopoDS_Edge& edge, const TopoDS_Face& face)
  {
    TopLoc_Location curveLocation, faceLocation;
    const opencascade::handle<Geom_Surface>& surface = BRep_Tool::Surface(face, faceLocation);
    const opencascade::handle<Geom_Plane> plane = opencascade::handle<Geom_Plane>::DownCast(surface);
    if (plane.IsNull())
      return false;
    // A curve already stored stays (asking BRep_Tool would project one when none is).
    const TopLoc_Location onFace = faceLocation.Predivided(edge.Location());
    const auto* tedge = static_cast<const BRep_TEdge*>(edge.TShape().get());
    for (BRep_ListIteratorOfListOfCurveRepresentation it(tedge->Curves()); it.More(); it.Next())
      if (it.Value()->IsCurveOnSurface(surface, onFace))
        return true;
    double first = 0.0, last = 0.0;
    opencascade::handle<Geom_Curve> curve = BRep_Tool::Curve(edge, curveLocation, first, last);
    if (curve.IsNull())
      return false;
    while (curve->IsKind(STANDARD_TYPE(Geom_TrimmedCurve)))
      curve = opencascade::handle<Geom_TrimmedCurve>::DownCast(curve)->BasisCurve();
    const opencascade::handle<Geom_Line> line = opencascade::handle<Geom_Line>::DownCast(curve);
    if (line.IsNull() || Precision::IsInfinite(first) || Precision::IsInfinite(last))
      return false;
    // The line in the plane's own frame.
    gp_Trsf toPlane = faceLocation.Transformation().Inverted();
    toPlane.Multiply(curveLocation.Transformation());
    const gp_Lin lin = line->Lin().Transformed(toPlane);
    const gp_Pln& pln = plane->Pln();
    const double tolerance = BRep_Tool::Tolerance(edge);
    if (pln.Distance(ElCLib::Value(first, lin)) > tolerance || pln.Distance(ElCLib::Value(last, lin)) > tolerance)
      return false;
    const gp_Ax3& frame = pln.Position();
    const gp_Dir& d = lin.Direction();
    double u = 0.0, v = 0.0;
    ElSLib::Parameters(pln, lin.Location(), u, v);
    const double du = d.Dot(frame.XDirection()), dv = d.Dot(frame.YDirection());
    // Only a direction in the plane keeps the edge's parameter as it is.
    if (std::abs(std::hypot(du, dv) - 1.0) > Precision::Angular())
      return false;
    BRep_Builder().UpdateEdge(edge, new Geom2d_Line(gp_Pnt2d(u, v), gp_Dir2d(du, dv)), face, tolerance);
    return true;
  }

  // A plane face's edges without stored plane curves are projected again on
  // every request of the boolean, which may not store them on its input in
  // non-destructive mode: such shapes are cut as a copy (geometry shared)
  // that holds the curves. `copied` tells whether the result is such a copy,
  // which no caller sees and the cut may change in place.
  TopoDS_Shape withPlaneCurves(const TopoDS_Shape& shape, bool& copied)
  {
    copied = false;
    bool missing = false;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More() && !missing; faces.Next())
    {
      const TopoDS_Face& face = TopoDS::Face(faces.Current());
      if (!BRep_Tool::Surface(face)->IsKind(STANDARD_TYPE(Geom_Plane)))
        continue;
      for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More() && !missing; edges.Next())
      {
        double first = 0.0, last = 0.0;
        Standard_Boolean stored = Standard_True;
        BRep_Tool::CurveOnSurface(TopoDS::Edge(edges.Current()), face, first, last, &stored);
        missing = !stored;
      }
    }
    if (!missing)
      return shape;
    TopTools_DataMapOfShapeShape copies;
    const TopoDS_Shape copy = topologyCopy(shape, copies);
    copied = true;
    for (TopExp_Explorer faces(copy, TopAbs_FACE); faces.More(); faces.Next())
    {
      const TopoDS_Face& face = TopoDS::Face(faces.Current());
      if (!BRep_Tool::Surface(face)->IsKind(STANDARD_TYPE(Geom_Plane)))
        continue;
      TopTools_ListOfShape edges;
      for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next())
        if (!storeLinePlaneCurve(TopoDS::Edge(ex.Current()), face))
          edges.Append(ex.Current());
      BRepLib::BuildPCurveForEdgesOnPlane(edges, face);
    }
    return copy;
  }

  // Whether a piece of a plane cut lies in the removed half-space (points
  // with `side` > 0). Each piece lies on one side of the plane, so a vertex
  // on the kept side keeps it; a piece with none (all on the plane or beyond
  // it) is decided by its centre of mass, which lies on the piece's side.
  bool pieceIsRemoved(const TopoDS_Shape& piece, const gp_Pln& plane, const gp_Dir& side)
  {
    const gp_Pnt& origin = plane.Location();
    const double tolerance = Precision::Confusion();
    const auto signedDistance = [&](const gp_Pnt& p) { return gp_Vec(origin, p).Dot(gp_Vec(side)); };
    for (TopExp_Explorer ex(piece, TopAbs_VERTEX); ex.More(); ex.Next())
      if (signedDistance(BRep_Tool::Pnt(TopoDS::Vertex(ex.Current()))) < -tolerance)
        return false;
    GProp_GProps props;
    if (TopExp_Explorer(piece, TopAbs_SOLID).More())
      BRepGProp::VolumeProperties(piece, props);
    else if (TopExp_Explorer(piece, TopAbs_FACE).More())
      BRepGProp::SurfaceProperties(piece, props);
    else if (TopExp_Explorer(piece, TopAbs_EDGE).More())
      BRepGProp::LinearProperties(piece, props);
    else
      return TopExp_Explorer(piece, TopAbs_VERTEX).More();
    return props.Mass() > 0.0 && signedDistance(props.CentreOfMass()) > tolerance;
  }

  // The cut's result without the pieces the kernel kept on the removed side
  // (a shape that touches the plane at a vertex only may be left whole).
  TopoDS_Shape withoutRemovedPieces(const TopoDS_Shape& result, const gp_Pln& plane, const gp_Dir& side)
  {
    if (result.IsNull())
      return result;
    if (result.ShapeType() != TopAbs_COMPOUND)
    {
      if (!pieceIsRemoved(result, plane, side))
        return result;
      TopoDS_Compound empty;
      BRep_Builder().MakeCompound(empty);
      return empty;
    }
    std::vector<TopoDS_Shape> kept;
    bool dropped = false;
    for (TopoDS_Iterator it(result); it.More(); it.Next())
    {
      if (pieceIsRemoved(it.Value(), plane, side))
        dropped = true;
      else
        kept.push_back(it.Value());
    }
    if (!dropped)
      return result;
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& piece : kept)
      builder.Add(compound, piece);
    return compound;
  }
}

std::string ocShapeBytes(const TopoDS_Shape& shape)
{
  std::ostringstream bytes;
  BinTools::Write(shape, bytes, Standard_False, Standard_False, BinTools_FormatVersion_CURRENT);
  return bytes.str();
}

TopoDS_Shape ocCutByPlane(const TopoDS_Shape& shape, const gp_Pnt& p1, const gp_Pnt& p2)
{
  const OdGeVector3d d = OdGeVector3d(p1.X() - p2.X(), p1.Y() - p2.Y(), p1.Z() - p2.Z()).normal(OdGeContext::gTol);
  const gp_Dir n(d.x, d.y, d.z);
  const gp_Pln plane(p1, n);
  const TopoDS_Face planeFace = BRepBuilderAPI_MakeFace(plane).Face();
  const TopoDS_Shape halfSpace = BRepPrimAPI_MakeHalfSpace(planeFace, p1.Translated(gp_Vec(n) * 10.0)).Solid();
  BRepAlgoAPI_Cut cut;
  TopTools_ListOfShape objects, tools;
  bool copied = false;
  objects.Append(withPlaneCurves(shape, copied));
  tools.Append(halfSpace);
  cut.SetArguments(objects);
  cut.SetTools(tools);
  // The caller's shape is cut without change to it; a copy of our own (and
  // the half-space) may take the curves and tolerances the cut stores.
  cut.SetNonDestructive(!copied);
  cut.SetCheckInverted(true);
  // Only the shape is returned: no history of the pieces.
  cut.SetToFillHistory(false);
  cut.SetRunParallel(false);
  cut.Build();
  // A failed cut is no empty strip.
  if (cut.HasErrors() || !cut.IsDone())
    return TopoDS_Shape();
  return withoutRemovedPieces(cut.Shape(), plane, n);
}

TopoDS_Shape ocClipBetweenPlanes(const TopoDS_Shape& shape, const gp_Pnt& p1, const gp_Pnt& p2)
{
  const TopoDS_Shape first = ocCutByPlane(shape, p1, p2);
  if (first.IsNull())
    return first;
  return ocCutByPlane(first, p2, p1);
}

namespace
{
  void writePoint(QTextStream& stream, const gp_Pnt& p)
  {
    stream << "makePoligon.Add(gp_Pnt(" << p.X() << ", " << p.Y() << ", " << p.Z() << "));\n";
  }
}

void dumpWireCode(QTextStream& stream, const TopoDS_Wire& wire)
{
  stream << "BRepBuilderAPI_MakePolygon makePoligon;\n";
  ShapeAnalysis_Edge analysis;
  TopoDS_Edge last;
  for (BRepTools_WireExplorer ex(wire); ex.More(); ex.Next())
  {
    last = ex.Current();
    writePoint(stream, BRep_Tool::Pnt(analysis.FirstVertex(last)));
  }
  if (!last.IsNull() && !wire.Closed())
    writePoint(stream, BRep_Tool::Pnt(analysis.LastVertex(last)));
}

void dumpFaceCode(QTextStream& stream, TopoDS_Shape shape)
{
  stream << "BRepBuilderAPI_MakeFace makeFace;\n";
  bool first = true;
  for (TopExp_Explorer ex(shape, TopAbs_WIRE); ex.More(); ex.Next())
  {
    stream << "{\n";
    dumpWireCode(stream, TopoDS::Wire(ex.Current()));
    stream << "makePoligon.Close();\n"
           << "makePoligon.Build();\n"
           << "auto outWire = makePoligon.Wire();\n";
    stream << (first ? "makeFace = BRepBuilderAPI_MakeFace(outWire);\n" : "makeFace.Add(outWire);\n");
    stream << "}\n";
    first = false;
  }
  stream << "makeFace.Build();\n"
         << "auto faceResult = TopoDS::Face(makeFace.Face());\n";
}

void dumpFaceCodeToFile(QString path, TopoDS_Shape shape)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
    return;
  QTextStream stream(&file);
  dumpFaceCode(stream, shape);
}

void dumpPlaneCutCodeToFile(QString path, TopoDS_Shape shape, const gp_Pnt& p1, const gp_Pnt& p2)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
    return;
  QTextStream stream(&file);
  auto point = [&](const char* name, const gp_Pnt& p) {
    stream << "gp_Pnt " << name << "(" << QString::number(p.X(), 'g', 6) << "," << QString::number(p.Y(), 'g', 6)
           << "," << QString::number(p.Z(), 'g', 6) << ");\n";
  };
  point("p1", p1);
  point("p2", p2);
  stream << "//cut with plane in p1 with dir (p2-p1);\n";
  dumpFaceCode(stream, shape);
}
