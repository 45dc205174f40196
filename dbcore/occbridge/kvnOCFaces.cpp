// Faces from points and curves, booleans, cuts, splits and shape repair.
#include "kvnOCTools.h"
#include "kvnOcPlaneCurves.h"

#include "OdGePlane.h"

#include <BOPAlgo_Alerts.hxx>
#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepLib.hxx>
#include <BRepLib_MakeEdge.hxx>
#include <BRepLib_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <GC_MakeSegment.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <BRepLib_MakeFace.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepLib_MakePolygon.hxx>
#include <BRepLib_MakeWire.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Surface.hxx>
#include <Message_Report.hxx>
#include <ShapeExtend_ComplexCurve.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_ShapeTolerance.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
  // With TopAbs_WIRE the value goes to the edges and their vertices, since a wire has no tolerance
  // of its own; with TopAbs_FACE it goes just to the faces.
  void forceTolerance(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind)
  {
    ShapeFix_ShapeTolerance().SetTolerance(shape, 1e-7, kind);
  }

  // The face inside the wire, wire and face held to the tight tolerance; a
  // null face when none can be made.
  TopoDS_Face tightFace(const TopoDS_Wire& wire)
  {
    forceTolerance(wire, TopAbs_WIRE);
    BRepLib_MakeFace face(wire, false);
    if (!face.IsDone())
      return TopoDS_Face();
    forceTolerance(face.Face(), TopAbs_FACE);
    return face.Face();
  }

  // Straight within the confusion tolerance, poles in order and weights equal:
  // such a B-spline piece is a segment (a raised line of a bulge polyline).
  bool isStraight(const opencascade::handle<Geom_BSplineCurve>& piece)
  {
    const int n = piece->NbPoles();
    const gp_Pnt a = piece->Pole(1), b = piece->Pole(n);
    const double length = a.Distance(b);
    // A closed or tiny piece has no direction to measure against, and gp_Dir throws on a zero
    // vector.
    if (length <= Precision::Confusion())
      return false;
    const gp_Dir dir(gp_Vec(a, b));
    double along = 0.0;
    for (int i = 2; i < n; ++i)
    {
      const gp_Vec v(a, piece->Pole(i));
      const double t = v.Dot(gp_Vec(dir));
      // t is the pole's distance along the line from a to b, and the cross product with the unit
      // direction its distance from that line. Poles at 0, 3, 2 and 10 along the line are refused
      // because 2 falls behind 3.
      if (t < along || t > length || v.CrossMagnitude(gp_Vec(dir)) > Precision::Confusion())
        return false;
      if (piece->IsRational() && std::abs(piece->Weight(i) - piece->Weight(1)) > 1e-12)
        return false;
      along = t;
    }
    return !piece->IsRational() || std::abs(piece->Weight(n) - piece->Weight(1)) <= 1e-12;
  }

  // A clamped B-spline is cut at its corner knots (multiplicity equal to the
  // degree), straight pieces become lines and pieces without length are
  // dropped: the boolean intersects many simple edges far faster than one
  // long spline. Each piece is built from its own poles, so the cost is linear.
  void splitAtCorners(const opencascade::handle<Geom_BSplineCurve>& spline,
    std::vector<opencascade::handle<Geom_Curve>>& pieces)
  {
    const int degree = spline->Degree(), knots = spline->NbKnots();
    std::vector<int> cuts(1, 1);
    // Knots counted with multiplicity, advanced for every knot passed even if it is no corner. At
    // a corner the curve goes through pole flat - degree: with degree 2 and multiplicities 3, 2, 3
    // the second knot gives 5 - 2 = 3, the middle one of five poles.
    int flat = spline->Multiplicity(1);
    for (int k = 2; k < knots; ++k)
    {
      flat += spline->Multiplicity(k);
      if (spline->Multiplicity(k) < degree)
        continue;
      // Tangent joins (the quarter turns of an arc) stay inside one piece.
      const int pole = flat - degree;
      const gp_Vec in(spline->Pole(pole - 1), spline->Pole(pole)), out(spline->Pole(pole), spline->Pole(pole + 1));
      // The lengths are tested first because IsParallel throws on a null vector. It also accepts
      // opposite directions, so the dot product is needed to keep a cusp, where the curve turns
      // back, as a cut.
      if (in.Magnitude() > Precision::Confusion() && out.Magnitude() > Precision::Confusion() &&
          in.IsParallel(out, 1e-9) && in.Dot(out) > 0.0)
        continue;
      cuts.push_back(k);
    }
    // A spline without an interior corner goes on whole, even if it is straight; so does a
    // periodic one.
    if (spline->IsPeriodic() || cuts.size() < 2)
    {
      pieces.push_back(spline);
      return;
    }
    cuts.push_back(knots);
    // Pole through which the curve passes at each cut.
    std::vector<int> poleAt(cuts.size());
    flat = 0;
    for (size_t c = 0, k = 1; c < cuts.size(); ++c)
    {
      for (; int(k) <= cuts[c]; ++k)
        flat += spline->Multiplicity(int(k));
      // At the clamped end the formula gives one too many: multiplicities 3, 2, 3 make 8 - 2 = 6,
      // but there are five poles. The cuts then lie at poles 1, 3 and 5, and neighbouring pieces
      // share the pole between them.
      poleAt[c] = c + 1 == cuts.size() ? spline->NbPoles() : flat - degree;
    }
    for (size_t c = 0; c + 1 < cuts.size(); ++c)
    {
      const int p0 = poleAt[c], p1 = poleAt[c + 1], k0 = cuts[c], k1 = cuts[c + 1];
      const gp_Pnt a = spline->Pole(p0), b = spline->Pole(p1);
      TColgp_Array1OfPnt poles(1, p1 - p0 + 1);
      TColStd_Array1OfReal weights(1, p1 - p0 + 1);
      bool degenerate = true;
      for (int i = p0; i <= p1; ++i)
      {
        poles(i - p0 + 1) = spline->Pole(i);
        weights(i - p0 + 1) = spline->Weight(i);
        // Every pole has to lie on the first one; comparing just the two ends would drop closed
        // pieces as well.
        degenerate = degenerate && spline->Pole(i).Distance(a) <= Precision::Confusion();
      }
      if (degenerate)
        continue;
      if (degree == 1 && p1 == p0 + 1)
      {
        pieces.push_back(GC_MakeSegment(a, b).Value());
        continue;
      }
      TColStd_Array1OfReal values(1, k1 - k0 + 1);
      TColStd_Array1OfInteger mults(1, k1 - k0 + 1);
      for (int k = k0; k <= k1; ++k)
      {
        values(k - k0 + 1) = spline->Knot(k);
        // A cut knot has multiplicity equal to the degree inside the spline but needs one more as
        // the end of a piece. For degree 2, two end knots of 3 each make 6 - 2 - 1 = 3 poles,
        // matching those copied; the constructor throws when the counts disagree.
        mults(k - k0 + 1) = k == k0 || k == k1 ? degree + 1 : spline->Multiplicity(k);
      }
      opencascade::handle<Geom_BSplineCurve> piece = spline->IsRational()
        ? new Geom_BSplineCurve(poles, weights, values, mults, degree)
        : new Geom_BSplineCurve(poles, values, mults, degree);
      if (isStraight(piece))
        pieces.push_back(GC_MakeSegment(a, b).Value());
      else
        pieces.push_back(piece);
    }
  }

  // Recursive, since a part of a complex curve can itself be complex or a B-spline with corners. A
  // trimmed B-spline fails both casts and is kept as one piece.
  void collectPieces(const opencascade::handle<Geom_Curve>& curve, std::vector<opencascade::handle<Geom_Curve>>& pieces)
  {
    if (auto complex = opencascade::handle<ShapeExtend_ComplexCurve>::DownCast(curve))
    {
      for (const auto& piece :
        kvnOCTools::explodeComplexCurve(complex.get(), complex->FirstParameter(), complex->LastParameter()))
        collectPieces(piece, pieces);
      return;
    }
    if (auto spline = opencascade::handle<Geom_BSplineCurve>::DownCast(curve))
      splitAtCorners(spline, pieces);
    else
      pieces.push_back(curve);
  }

  // Pieces that follow each other end to start become edges on shared
  // vertices in one pass; BRepLib_MakeWire searches the wire on every Add.
  bool chainWire(const std::vector<opencascade::handle<Geom_Curve>>& pieces, TopoDS_Wire& wire)
  {
    if (pieces.empty())
      return false;
    const double tol = Precision::Confusion();
    BRep_Builder builder;
    builder.MakeWire(wire);
    const gp_Pnt start = pieces.front()->Value(pieces.front()->FirstParameter());
    const TopoDS_Vertex first = BRepLib_MakeVertex(start).Vertex();
    TopoDS_Vertex previous = first;
    gp_Pnt previousPoint = start;
    bool closed = false;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
      const opencascade::handle<Geom_Curve>& piece = pieces[i];
      // A gap, or a piece running backwards, ends the quick way; the wire may be half filled by
      // then, and wireOf replaces it or reports failure.
      if (piece->Value(piece->FirstParameter()).Distance(previousPoint) > tol)
        return false;
      const gp_Pnt end = piece->Value(piece->LastParameter());
      // Closing reuses the first vertex instead of making a second one at the same place, so the
      // first and last edges are joined in the topology too.
      closed = i + 1 == pieces.size() && end.Distance(start) <= tol;
      const TopoDS_Vertex next = closed ? first : BRepLib_MakeVertex(end).Vertex();
      BRepLib_MakeEdge edge(piece, previous, next);
      if (!edge.IsDone())
        return false;
      builder.Add(wire, edge.Edge());
      previous = next;
      previousPoint = end;
    }
    // The builder does not work out this flag itself, and ocMakeFaceFromCurve refuses a wire
    // without it.
    wire.Closed(closed);
    return true;
  }

  bool wireOf(const opencascade::handle<Geom_Curve>& curve, TopoDS_Wire& wire)
  {
    std::vector<opencascade::handle<Geom_Curve>> pieces;
    collectPieces(curve, pieces);
    if (chainWire(pieces, wire))
      return true;
    // This maker also joins pieces that run against each other, but each added edge still has to
    // touch the wire built so far.
    BRepLib_MakeWire made;
    for (const auto& piece : pieces)
      made.Add(BRepLib_MakeEdge(piece).Edge());
    if (!made.IsDone())
      return false;
    wire = made.Wire();
    return true;
  }

  std::unique_ptr<BRepAlgoAPI_BooleanOperation> booleanFor(kvnOCTools::OcBoolOpType operation)
  {
    switch (operation)
    {
    case kvnOCTools::kCommon:
      return std::unique_ptr<BRepAlgoAPI_BooleanOperation>(new BRepAlgoAPI_Common);
    case kvnOCTools::kFuse:
      return std::unique_ptr<BRepAlgoAPI_BooleanOperation>(new BRepAlgoAPI_Fuse);
    case kvnOCTools::kCut:
      return std::unique_ptr<BRepAlgoAPI_BooleanOperation>(new BRepAlgoAPI_Cut);
    case kvnOCTools::kSection:
      return std::unique_ptr<BRepAlgoAPI_BooleanOperation>(new BRepAlgoAPI_Section);
    }
    return nullptr;
  }

  TopTools_ListOfShape listOf(const NCollection_List<TopoDS_Shape>& shapes)
  {
    TopTools_ListOfShape list;
    for (const auto& s : shapes)
      list.Append(s);
    return list;
  }
}

TopoDS_Face kvnOCTools::ocMakeFace(const OdGePoint3dArray& points, bool projectToPlane)
{
  const int n = int(points.size());
  if (n < 3)
    return TopoDS_Face();
  BRepLib_MakePolygon polygon;
  if (projectToPlane)
  {
    // The plane's normal from all points (Newell), so collinear leading
    // points do not leave it undefined.
    OdGeVector3d normal;
    for (int i = 0; i < n; ++i)
    {
      const OdGePoint3d& p = points[i];
      const OdGePoint3d& q = points[(i + 1) % n];
      // For the square (0,0), (1,0), (1,1), (0,1) the z terms are 0, 0, 2 and 0: twice the area,
      // positive for counter-clockwise points. The modulo above brings in the closing side.
      normal.x += (p.y - q.y) * (p.z + q.z);
      normal.y += (p.z - q.z) * (p.x + q.x);
      normal.z += (p.x - q.x) * (p.y + q.y);
    }
    // Points on one line cancel to a zero normal and span no face. The negated test refuses a NaN
    // length too.
    if (!(normal.length() > 1e-12))
      return TopoDS_Face();
    normal.normalize();
    const OdGePlane plane(points[0], normal);
    for (const OdGePoint3d& p : points)
      polygon.Add(ocPtConv(plane.closestPointTo(p)));
  }
  else
  {
    for (const OdGePoint3d& p : points)
      polygon.Add(ocPtConv(p));
  }
  polygon.Close();
  if (!polygon.IsDone())
    return TopoDS_Face();
  return tightFace(polygon.Wire());
}

TopoDS_Face kvnOCTools::ocMakeFace(opencascade::handle<Geom_Curve> curve)
{
  // The curve stays a single edge here, without the corner split of ocMakeFaceFromCurve. The
  // makers throw when the edge or wire cannot be built, so failure can show as an exception as
  // well as a null face.
  return tightFace(BRepLib_MakeWire(BRepLib_MakeEdge(curve).Edge()).Wire());
}

bool kvnOCTools::ocMakeFaceFromCurve(opencascade::handle<Geom_Curve> curve, TopoDS_Face& face)
{
  TopoDS_Wire wire;
  // An open outline bounds no face. wireOf needs a curve to work on, and the closed flag is known
  // once the wire exists; face stays untouched if a test fails.
  if (curve.IsNull() || !wireOf(curve, wire) || !wire.Closed())
    return false;
  BRepLib_MakeFace made(wire, false);
  if (!made.IsDone())
    return false;
  face = made.Face();
  if (face.IsNull())
    return false;
  // Plane curves stored on the edges: the boolean asks for them many times
  // and would project every edge again on each request.
  kvnOcStorePlaneCurves(face);
  return true;
}

namespace
{
  int edgeCount(const NCollection_List<TopoDS_Shape>& shapes)
  {
    int count = 0;
    for (NCollection_List<TopoDS_Shape>::Iterator it(shapes); it.More(); it.Next())
      for (TopExp_Explorer ex(it.Value(), TopAbs_EDGE); ex.More(); ex.Next())
        ++count;
    return count;
  }

  // Each call sets up a new algorithm, which lets ocMakeShapesOperation run the same inputs twice
  // with different fuzzy values. The options have to be set before Build. An unknown operation
  // gives a null pointer.
  std::unique_ptr<BRepAlgoAPI_BooleanOperation> buildBoolean(const NCollection_List<TopoDS_Shape>& arguments,
    const NCollection_List<TopoDS_Shape>& tools, kvnOCTools::OcBoolOpType operation, double fuzzy)
  {
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> algo = booleanFor(operation);
    if (!algo)
      return algo;
    if (!arguments.IsEmpty())
      algo->SetArguments(listOf(arguments));
    if (!tools.IsEmpty())
      algo->SetTools(listOf(tools));
    // Crossing outlines have real intersections, which gluing cannot handle;
    // the inputs are kept unchanged.
    if (fuzzy > 0.0)
      algo->SetFuzzyValue(fuzzy);
    algo->SetNonDestructive(true);
    algo->SetGlue(BOPAlgo_GlueOff);
    algo->SetCheckInverted(true);
    algo->Build();
    return algo;
  }

  // Runs the set-up builder on the one argument and the one tool: its shape
  // when it finished without errors and takes the check, else the argument;
  // a failure of the modeller gives the argument too.
  template <class Builder, class Check>
  TopoDS_Shape buildOnOrKeep(Builder& builder, const TopoDS_Shape* argument, const TopoDS_Shape* tool, Check check)
  {
    try
    {
      TopTools_ListOfShape args, tools;
      args.Append(*argument);
      tools.Append(*tool);
      builder.SetArguments(args);
      builder.SetTools(tools);
      builder.Build();
      if (builder.IsDone() && !builder.HasErrors() && check(builder.Shape()))
        return builder.Shape();
    }
    catch (const Standard_Failure&)
    {
    }
    return *argument;
  }
}

// False covers both a failure and a result without faces: the common part of two separate faces
// gives false with an empty list. Just faces are collected; loose edges and vertices of the result
// are left out.
bool kvnOCTools::ocMakeShapesOperation(const NCollection_List<TopoDS_Shape>& arguments,
  const NCollection_List<TopoDS_Shape>& tools, NCollection_List<TopoDS_Shape>& resultFaces, OcBoolOpType operation)
{
  resultFaces.Clear();
  // The general boolean compares every vertex and edge of one face with the
  // whole other face: large plane polygons go through the polygon clipper.
  if (edgeCount(arguments) + edgeCount(tools) >= kPolygonBooleanEdges &&
      ocPolygonFacesOperation(arguments, tools, resultFaces, operation))
    return !resultFaces.IsEmpty();
  std::unique_ptr<BRepAlgoAPI_BooleanOperation> algo = buildBoolean(arguments, tools, operation, 0.001);
  if (!algo)
    return false;
  // An outline with features finer than the fuzzy value (the sides of a
  // sharp spike) touches itself under it and the result is wrong: such
  // inputs are computed again with exact tolerances.
  if (!algo->HasErrors() && algo->IsDone() && algo->HasWarning(STANDARD_TYPE(BOPAlgo_AlertAcquiredSelfIntersection)))
    algo = buildBoolean(arguments, tools, operation, 0.0);
  // The modeller's error and warning reports are not passed on: the result says.
  if (algo->HasErrors() || !algo->IsDone())
    return false;
  // Joins edges and faces that the boolean has split but that lie on the same curve or surface. It
  // must come before Shape is read, and the tiny angular tolerance keeps slightly bent neighbours
  // apart.
  algo->SimplifyResult(true, true, 1e-12);
  for (TopExp_Explorer ex(algo->Shape(), TopAbs_FACE); ex.More(); ex.Next())
    resultFaces.Append(ex.Current());
  return !resultFaces.IsEmpty();
}

bool kvnOCTools::ocMakeFaceOperation(TopoDS_Face first, TopoDS_Face second,
  NCollection_List<TopoDS_Shape>& resultFaces, OcBoolOpType operation)
{
  NCollection_List<TopoDS_Shape> arguments, tools;
  arguments.Append(first);
  tools.Append(second);
  return ocMakeShapesOperation(arguments, tools, resultFaces, operation);
}

// Each curve must enclose a face by itself, so an open curve ends the operation with an empty list
// before the boolean runs.
bool kvnOCTools::ocMakeCurveOperation(opencascade::handle<Geom_Curve> first, opencascade::handle<Geom_Curve> second,
  NCollection_List<TopoDS_Shape>& resultFaces, OcBoolOpType operation)
{
  resultFaces.Clear();
  TopoDS_Face a, b;
  if (!ocMakeFaceFromCurve(first, a) || !ocMakeFaceFromCurve(second, b))
    return false;
  ocMakeFaceOperation(a, b, resultFaces, operation);
  return !resultFaces.IsEmpty();
}

// Both pointers must be set, as they are dereferenced directly. The check accepts any shape from
// an error-free run, and no fuzzy value is added.
TopoDS_Shape kvnOCTools::ocShapeOperation(const TopoDS_Shape* argument, const TopoDS_Shape* tool,
  BOPAlgo_Operation operation)
{
  BRepAlgoAPI_BooleanOperation algo;
  algo.SetOperation(operation);
  return buildOnOrKeep(algo, argument, tool, [](const TopoDS_Shape&) { return true; });
}

TopoDS_Shape kvnOCTools::ocCutShape(const TopoDS_Shape* argument, const TopoDS_Shape* tool, int& sectionEdgeCount)
{
  try
  {
    BRepAlgoAPI_Cut cut(*argument, *tool);
    if (cut.IsDone() && !cut.HasErrors())
    {
      // Written just on success, together with the cut shape; when the argument is returned
      // instead, the caller's count keeps the value it had.
      sectionEdgeCount = cut.SectionEdges().Extent();
      return cut.Shape();
    }
  }
  catch (const Standard_Failure&)
  {
  }
  return *argument;
}

TopoDS_Shape kvnOCTools::ocSplitShape(const TopoDS_Shape* argument, const TopoDS_Shape* tool)
{
  // Unlike a cut, the split keeps all parts of the argument and uses the tool just to divide them.
  BRepAlgoAPI_Splitter splitter;
  splitter.SetFuzzyValue(1e-5);
  // A split that ends with errors gives the argument back, not a null shape.
  return buildOnOrKeep(splitter, argument, tool, [](const TopoDS_Shape& shape) { return !shape.IsNull(); });
}

TopoDS_Shape kvnOCTools::fixShape(TopoDS_Shape& shape, double precision, bool fixSolid, bool fixFace, bool fixWire,
  bool fixShell, bool fixVertexTolerance, bool fixSameParameter, bool fixVertexPosition)
{
  try
  {
    opencascade::handle<ShapeFix_Shape> fixer = new ShapeFix_Shape(shape);
    // The fixer's modes are integers where -1 means its own default; a bool gives 0 or 1, so each
    // of these repairs is switched firmly off or on. Modes and precision have to be set before
    // Perform.
    fixer->FixSolidMode() = fixSolid;
    fixer->FixFreeFaceMode() = fixFace;
    fixer->FixFreeWireMode() = fixWire;
    fixer->FixFreeShellMode() = fixShell;
    fixer->FixVertexTolMode() = fixVertexTolerance;
    fixer->FixSameParameterMode() = fixSameParameter;
    fixer->FixVertexPositionMode() = fixVertexPosition;
    fixer->SetPrecision(precision);
    fixer->Perform();
    return fixer->Shape();
  }
  catch (const Standard_Failure&)
  {
    return shape;
  }
}

// It is the projection of the point on the surface that is classified; the distance between the
// two takes no part in the answer. A projection on the boundary is reported as TopAbs_ON and so
// gives false. The output pointers are optional and are filled even when a projection lies outside
// the face.
bool kvnOCTools::isPointOnFace(const OdGePoint3d& point, TopoDS_Face face, OdGePoint3d* projected,
  OdGePoint2d* faceParameters)
{
  const opencascade::handle<Geom_Surface> surface = BRep_Tool::Surface(face);
  GeomAPI_ProjectPointOnSurf projector(ocPtConv(point), surface, Extrema_ExtAlgo_Grad);
  if (projector.NbPoints() < 1)
    return false;
  double u = 0.0, v = 0.0;
  projector.LowerDistanceParameters(u, v);
  BRepClass_FaceClassifier classifier;
  classifier.Perform(face, gp_Pnt2d(u, v), 1e-7 / 100.0, false, 0.1);
  if (projected)
    *projected = ocPtConv(projector.Point(1));
  if (faceParameters)
  {
    double u1 = 0.0, v1 = 0.0;
    projector.Parameters(1, u1, v1);
    *faceParameters = OdGePoint2d(u1, v1);
  }
  return classifier.State() == TopAbs_IN;
}

// Reduces the normal to 1 or -1, or 0 where it is undefined, so that simplifyFace can compare two
// faces. It is taken at the middle of the surface's bounds, not of the face; for an infinite plane
// the bounds cancel to zero and the normal is the same everywhere.
int kvnOCTools::getFaceOrientation(const TopoDS_Face& face)
{
  const opencascade::handle<Geom_Surface> surface = BRep_Tool::Surface(face);
  double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
  surface->Bounds(u0, u1, v0, v1);
  GeomLProp_SLProps props(surface, 0.5 * (u0 + u1), 0.5 * (v0 + v1), 1, 0.01);
  if (!props.IsNormalDefined())
    return 0;
  gp_Dir n = props.Normal();
  if (face.Orientation() == TopAbs_REVERSED)
    n.Reverse();
  // The first non-zero component in the order Z, X, Y decides: (0.6, 0, -0.8) gives -1 through Z,
  // and (0, 1, 0) gives 1 through Y.
  const double c = n.Z() != 0.0 ? n.Z() : (n.X() != 0.0 ? n.X() : n.Y());
  return c < 0.0 ? -1 : 1;
}

// Rebuilds a face from approximated copies of its wires, the first wire met serving as outer
// boundary and the rest as holes. A face without wires, or a failure of the modeller, gives the
// original face back.
TopoDS_Face kvnOCTools::simplifyFace(const TopoDS_Face& face, double deflection, double tolerance)
{
  try
  {
    std::unique_ptr<BRepBuilderAPI_MakeFace> builder;
    int outerFacing = 0;
    for (TopExp_Explorer ex(face, TopAbs_WIRE); ex.More(); ex.Next())
    {
      const TopoDS_Wire& wire = TopoDS::Wire(ex.Current());
      if (!builder)
      {
        const TopoDS_Wire outer = ocApproximateWireFromWire(wire, deflection, tolerance);
        builder.reset(new BRepBuilderAPI_MakeFace(outer, false));
        outerFacing = getFaceOrientation(builder->Face());
        continue;
      }
      // Holes run against the outer boundary.
      TopoDS_Wire hole = ocApproximateWireFromWire(wire, deflection, 1e-5);
      // A face made of the hole alone shows which way the hole runs. If both give 1, the hole runs
      // like the outer wire and is reversed before Add; with 1 and -1 it is used as it is.
      if (getFaceOrientation(BRepBuilderAPI_MakeFace(hole, false).Face()) == outerFacing)
        hole.Orientation(TopAbs::Reverse(hole.Orientation()));
      builder->Add(hole);
    }
    if (!builder)
      return face;
    builder->Build();
    return TopoDS::Face(builder->Shape());
  }
  catch (const Standard_Failure&)
  {
    return face;
  }
}
