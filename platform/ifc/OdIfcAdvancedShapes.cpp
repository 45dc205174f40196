/*
 * Turns IFC records with curved or unusual geometry into Open CASCADE shapes: B-spline surfaces,
 * solids of advanced faces, tapered revolutions and placements on a grid. Values are read through
 * Reader and checked before a modelling class sees them. For an advanced solid, edgeOf makes the
 * edges, advancedFace joins them into wires on a surface, and Composer::advancedBrep sews the
 * faces and cuts the voids. The helpers return false or a null handle on input they cannot use and
 * pass a reason up in a shared text, which the Composer method reports.
 */
#include "OdIfcGeometryTools.h"

#include "OdGiTessellation.h"

#include <BRepAdaptor_CompCurve.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <GeomAbs_CurveType.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax3.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeWedge.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepFilletAPI_MakeFillet2d.hxx>
#include <BRep_Builder.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <Bnd_Box.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeArcOfEllipse.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Solid.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace OdIfcGeom
{

namespace
{
// The edges of a wire in its order.
std::vector<TopoDS_Edge> edgesOf(const TopoDS_Wire& w)
{
  // The explorer follows the wire from edge to connected edge, so the result does not depend on
  // the order in which the edges were stored. The loft pairs edges by position and relies on this.
  std::vector<TopoDS_Edge> out;
  for (BRepTools_WireExplorer ex(w); ex.More(); ex.Next())
    out.push_back(ex.Current());
  return out;
}

bool straight(const TopoDS_Edge& e) { return BRepAdaptor_Curve(e).GetType() == GeomAbs_Line; }

// Points along an edge in its direction, from its start, its end left out.
void sample(const TopoDS_Edge& e, int count, std::vector<gp_Pnt>& out)
{
  // The end is left out because the next edge starts there; with it, the closed polygon would get
  // each corner twice. For parameters 0 to 8 and a count of 4 this gives 0, 2, 4, 6, and on a
  // reversed edge 8, 6, 4, 2.
  BRepAdaptor_Curve c(e);
  const double f = c.FirstParameter(), l = c.LastParameter();
  const bool reversed = e.Orientation() == TopAbs_REVERSED;
  for (int i = 0; i < count; ++i)
  {
    const double t = double(i) / count;
    out.push_back(c.Value(reversed ? l - (l - f) * t : f + (l - f) * t));
  }
}

// Knots with their multiplicities, checked against the count of poles and the degree.
struct Knots
{
  std::vector<double> values;
  std::vector<int> mults;
};

// Reads the two lists into the form Open CASCADE wants, distinct knots with a multiplicity each.
// Its constructors throw on lists that disagree, so the check comes first. On false, out may be
// partly filled and is not to be used.
bool knotsOf(const Reader& r, const Record* it, const char* mults, const char* knots, int poles, int degree, Knots& out)
{
  std::vector<long long> m;
  if (!r.integers(r.at(it, mults), m) || !r.numbers(r.at(it, knots), out.values) || m.size() != out.values.size() ||
      m.size() < 2)
    return false;
  long long sum = 0;
  for (std::size_t i = 0; i < m.size(); ++i)
  {
    // An end knot may be repeated up to degree + 1 times, where the curve then starts or ends on a
    // pole. An inner one may be repeated at most degree times, as more would break the curve
    // apart.
    const long long most = i == 0 || i + 1 == m.size() ? degree + 1 : degree;
    // The knots have to rise strictly, since equal ones are expressed by the multiplicity. Written
    // as a negated greater-than, the test also turns down a value that is not a number.
    if (m[i] < 1 || m[i] > most || (i && !(out.values[i] > out.values[i - 1])))
      return false;
    sum += m[i];
    out.mults.push_back(int(m[i]));
  }
  // The basic rule of B-splines. A cubic with 4 poles and the knots 0 and 1, each taken 4 times,
  // has the sum 8 = 4 + 3 + 1.
  return sum == poles + degree + 1;
}

TColStd_Array1OfReal reals(const std::vector<double>& v)
{
  // Open CASCADE arrays are made here with bounds from 1, so element i of the vector goes to i +
  // 1.
  TColStd_Array1OfReal a(1, int(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i)
    a.SetValue(int(i) + 1, v[i]);
  return a;
}

TColStd_Array1OfInteger ints(const std::vector<int>& v)
{
  TColStd_Array1OfInteger a(1, int(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i)
    a.SetValue(int(i) + 1, v[i]);
  return a;
}

// Appends to out without clearing it, which bsplineSurface uses to gather its rows in one list.
// One entry that is no readable point fails the whole list, and the points before it stay in out.
bool pointsOf(const Reader& r, const Value& list, std::vector<OdGePoint3d>& out)
{
  if (list.kind() != Value::kList)
    return false;
  for (const Value& v : list.items())
  {
    OdGePoint3d p;
    if (v.kind() != Value::kRef || !r.coords(v.asRef(), p))
      return false;
    out.push_back(p);
  }
  return true;
}

// The highest degree Open CASCADE accepts for B-splines; its constructors throw above it.
const int kMaxDegree = 25;

// A B-spline curve (rational when it has weights); null when its poles, degree or knots do not agree.
Handle(Geom_Curve) bsplineCurve(const Reader& r, const Record* c)
{
  // A missing degree reads as 0 and is turned down by the test below.
  const int degree = int(r.number(c, "degree", 0));
  std::vector<OdGePoint3d> poles;
  Knots k;
  // The order matters: the knots can be checked only once the number of poles is known, and a
  // curve needs at least degree + 1 of them.
  if (degree < 1 || degree > kMaxDegree || !pointsOf(r, r.at(c, "controlpointslist"), poles) ||
      int(poles.size()) < degree + 1 || !knotsOf(r, c, "knotmultiplicities", "knots", int(poles.size()), degree, k))
    return Handle(Geom_Curve)();
  TColgp_Array1OfPnt p(1, int(poles.size()));
  for (std::size_t i = 0; i < poles.size(); ++i)
    p.SetValue(int(i) + 1, pnt(poles[i]));
  std::vector<double> w;
  if (r.numbers(r.at(c, "weightsdata"), w))
  {
    // The sizes are compared first, so the minimum is taken over a list that is not empty. A
    // weight of zero or less would let the rational denominator vanish.
    if (w.size() != poles.size() || *std::min_element(w.begin(), w.end()) <= 0)
      return Handle(Geom_Curve)();
    return new Geom_BSplineCurve(p, reals(w), reals(k.values), ints(k.mults), degree);
  }
  return new Geom_BSplineCurve(p, reals(k.values), ints(k.mults), degree);
}

// A B-spline surface: its poles row by row along u (rational when it has weights).
Handle(Geom_Surface) bsplineSurface(const Reader& r, const Record* s)
{
  const int du = int(r.number(s, "udegree", 0)), dv = int(r.number(s, "vdegree", 0));
  const Value& rows = r.at(s, "controlpointslist");
  if (du < 1 || dv < 1 || du > kMaxDegree || dv > kMaxDegree || rows.kind() != Value::kList)
    return Handle(Geom_Surface)();
  std::vector<OdGePoint3d> poles;
  std::size_t nv = 0;
  for (const Value& row : rows.items())
  {
    const std::size_t before = poles.size();
    if (!pointsOf(r, row, poles) || (nv && poles.size() - before != nv))
      return Handle(Geom_Surface)();
    nv = poles.size() - before;
  }
  const int nu = int(rows.items().size());
  Knots ku, kv;
  if (nu < du + 1 || int(nv) < dv + 1 || !knotsOf(r, s, "umultiplicities", "uknots", nu, du, ku) ||
      !knotsOf(r, s, "vmultiplicities", "vknots", int(nv), dv, kv))
    return Handle(Geom_Surface)();
  // The poles lie in one flat list, so row i and column j are found at i * nv + j: with nv = 4,
  // row 2 and column 1 give index 9.
  TColgp_Array2OfPnt p(1, nu, 1, int(nv));
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < int(nv); ++j)
      p.SetValue(i + 1, j + 1, pnt(poles[std::size_t(i) * nv + std::size_t(j)]));
  const Value& weights = r.at(s, "weightsdata");
  // Without a list of weights the surface is an ordinary polynomial one; with it, there has to be
  // one row for each row of poles and one positive weight for each pole.
  if (weights.kind() == Value::kList)
  {
    TColStd_Array2OfReal w(1, nu, 1, int(nv));
    if (int(weights.items().size()) != nu)
      return Handle(Geom_Surface)();
    std::vector<double> row;
    for (int i = 0; i < nu; ++i)
    {
      if (!r.numbers(weights.items()[std::size_t(i)], row) || row.size() != nv)
        return Handle(Geom_Surface)();
      for (int j = 0; j < int(nv); ++j)
      {
        if (!(row[std::size_t(j)] > 0))
          return Handle(Geom_Surface)();
        w.SetValue(i + 1, j + 1, row[std::size_t(j)]);
      }
    }
    return new Geom_BSplineSurface(p, w, reals(ku.values), reals(kv.values), ints(ku.mults), ints(kv.mults), du, dv);
  }
  return new Geom_BSplineSurface(p, reals(ku.values), reals(kv.values), ints(ku.mults), ints(kv.mults), du, dv);
}

bool isBSplineCurve(const std::string& name)
{
  return name == "IFCBSPLINECURVEWITHKNOTS" || name == "IFCRATIONALBSPLINECURVEWITHKNOTS";
}

// The surface of a face; null (counted) for a kind not read.
// The surface of a face; null (why said) for a kind not read.
Handle(Geom_Surface) surfaceOf(const Reader& r, Record* s, std::string& why)
{
  const std::string name = s && s->entity ? s->entity->upperName() : std::string();
  if (name == "IFCPLANE")
    return new Geom_Plane(ax3Of(r.placement(r.ref(s, "position"))));
  if (name == "IFCCYLINDRICALSURFACE")
  {
    const double radius = r.number(s, "radius", 0);
    // A radius that is missing or not positive falls through to the end, so the face is reported
    // like one of a kind not read.
    if (radius > 0)
      return new Geom_CylindricalSurface(ax3Of(r.placement(r.ref(s, "position"))), radius);
  }
  if (name == "IFCBSPLINESURFACEWITHKNOTS" || name == "IFCRATIONALBSPLINESURFACEWITHKNOTS")
  {
    Handle(Geom_Surface) b = bsplineSurface(r, s);
    if (!b.IsNull())
      return b;
    // The kind is known here and only its data is unusable, hence a reason of its own.
    why = "poles, degree and knots of a surface disagree";
    return b;
  }
  why = "face on " + displayName(s);
  return Handle(Geom_Surface)();
}

// An edge curve from its start vertex to its end, along its geometry (a line between them without one);
// false, with why said where it is a kind not read.
bool edgeOf(const Reader& r, Record* ec, TopoDS_Edge& out, std::string& why)
{
  OdGePoint3d p0, p1;
  if (!r.coords(r.ref(r.ref(ec, "edgestart"), "vertexgeometry"), p0) ||
      !r.coords(r.ref(r.ref(ec, "edgeend"), "vertexgeometry"), p1))
    return false;
  Record* g = r.ref(ec, "edgegeometry");
  bool same = r.boolean(ec, "samesense", true);
  std::string name = g ? g->entity->upperName() : std::string();
  if (name == "IFCTRIMMEDCURVE")
  {
    // The vertices trim it.
    same = same == r.boolean(g, "senseagreement", true);
    g = r.ref(g, "basiscurve");
    name = g ? g->entity->upperName() : std::string();
  }
  // Makes the tolerance follow the size of the coordinates: for points 5000 from the origin, two
  // vertices within 0.000005 count as one. Near the origin the size stays at 1.
  const double size = std::max(1.0, std::max(p0.asVector().length(), p1.asVector().length()));
  const bool closed = p0.isEqualTo(p1, OdGeTol(1e-9 * size));
  Handle(Geom_Curve) curve;
  std::vector<OdGePoint3d> points;
  // Only three or more points need this; a polyline of two is the straight edge of the next
  // branch.
  if (name == "IFCPOLYLINE" && pointsOf(r, r.at(g, "points"), points) && points.size() > 2)
  {
    // A polyline as one edge: a spline of degree one through its corners.
    TColgp_Array1OfPnt p(1, int(points.size()));
    std::vector<double> knots;
    std::vector<int> mults;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
      p.SetValue(int(i) + 1, pnt(points[i]));
      knots.push_back(double(i));
      // Knots 0, 1, 2, 3 with multiplicities 2, 1, 1, 2 for four corners: the sum 6 is 4 + 1 + 1,
      // as the rule for degree one asks, and the spline passes through each corner. One edge is
      // needed because the caller takes a single edge for each entry of its loop.
      mults.push_back(i == 0 || i + 1 == points.size() ? 2 : 1);
    }
    curve = new Geom_BSplineCurve(p, reals(knots), ints(mults), 1);
  }
  else if (!g || name == "IFCLINE" || name == "IFCPOLYLINE")
  {
    // A straight edge whose ends coincide has no length, so none can be made. The line record
    // itself is not read: the two vertices settle the edge and its direction.
    if (closed)
      return false;
    BRepBuilderAPI_MakeEdge e(pnt(p0), pnt(p1));
    if (!e.IsDone())
      return false;
    out = e.Edge();
    return true;
  }
  else if (isBSplineCurve(name))
    curve = bsplineCurve(r, g);
  else if (name == "IFCCIRCLE" || name == "IFCELLIPSE")
  {
    const gp_Ax3 frame = ax3Of(r.placement(r.ref(g, "position")));
    const double a = r.number(g, name == "IFCCIRCLE" ? "radius" : "semiaxis1", 0);
    const double b = name == "IFCCIRCLE" ? a : r.number(g, "semiaxis2", 0);
    if (!(a > 0) || !(b > 0))
      return false;
    if (name == "IFCCIRCLE")
      curve = new Geom_Circle(frame.Ax2(), a);
    else if (a >= b)
      curve = new Geom_Ellipse(frame.Ax2(), a, b);
    else
      curve = new Geom_Ellipse(gp_Ax2(frame.Location(), frame.Direction(), frame.YDirection()), b, a);
  }
  else
  {
    why = "edge along " + displayName(g);
    return false;
  }
  if (curve.IsNull())
  {
    why = "poles, degree and knots of a curve disagree";
    return false;
  }
  // The edge runs from p0 to p1 in the direction of the curve. On a circle, two points leave two
  // arcs, and reversing the curve selects the other one. The curve was made in this call, so no
  // other edge is changed by it.
  if (!same)
    curve->Reverse();
  // With both ends at one point there is nothing to trim between, so a closed edge takes the whole
  // curve.
  BRepBuilderAPI_MakeEdge e = closed ? BRepBuilderAPI_MakeEdge(curve) : BRepBuilderAPI_MakeEdge(curve, pnt(p0), pnt(p1));
  if (!e.IsDone())
    return false;
  out = e.Edge();
  return true;
}

// An advanced face: its surface bounded by its loops, turned by its sense.
bool advancedFace(const Reader& r, Composer& c, Record* f, TopoDS_Face& out, std::string& why)
{
  Handle(Geom_Surface) surface = surfaceOf(r, r.ref(f, "facesurface"), why);
  const Value& bounds = r.at(f, "bounds");
  if (surface.IsNull() || bounds.kind() != Value::kList)
    return false;
  // Finds the entity once for the comparisons in the loop.
  const OdDAI::Entity* outerKind = r.entity("IfcFaceOuterBound");
  std::vector<TopoDS_Wire> wires;
  std::size_t outer = 0;
  bool marked = false;
  for (const Value& b : bounds.items())
  {
    Record* bound = b.kind() == Value::kRef ? b.asRef() : nullptr;
    Record* loop = r.ref(bound, "bound");
    const std::string kind = loop ? loop->entity->upperName() : std::string();
    TopoDS_Wire wire;
    if (kind == "IFCEDGELOOP")
    {
      const Value& list = r.at(loop, "edgelist");
      if (list.kind() != Value::kList)
        return false;
      BRepBuilderAPI_MakeWire mw;
      for (const Value& v : list.items())
      {
        Record* oriented = v.kind() == Value::kRef ? v.asRef() : nullptr;
        TopoDS_Edge edge;
        if (!oriented || !c.step(oriented) || !edgeOf(r, r.ref(oriented, "edgeelement"), edge, why))
          return false;
        // The edge curve was built from its own start to its own end; a loop that uses it the
        // other way turns the edge, not the curve.
        if (!r.boolean(oriented, "orientation", true))
          edge.Reverse();
        mw.Add(edge);
        // Checked after each edge, because an edge that does not connect to the wire so far makes
        // the wire unusable.
        if (!mw.IsDone())
          return false;
      }
      wire = mw.Wire();
    }
    else if (kind == "IFCPOLYLOOP")
    {
      std::vector<OdGePoint3d> points;
      if (!pointsOf(r, r.at(loop, "polygon"), points) || points.size() < 3)
        return false;
      BRepBuilderAPI_MakePolygon polygon;
      for (const OdGePoint3d& p : points)
        polygon.Add(pnt(p));
      polygon.Close();
      if (!polygon.IsDone())
        return false;
      wire = polygon.Wire();
    }
    else
    {
      why = "bound of " + displayName(loop);
      return false;
    }
    if (!r.boolean(bound, "orientation", true))
      wire.Reverse();
    // The first bound of the outer kind becomes the outline. If none is marked, outer stays 0 and
    // the first bound is taken.
    if (!marked && r.is(bound, outerKind))
    {
      outer = wires.size();
      marked = true;
    }
    wires.push_back(wire);
  }
  if (wires.empty())
    return false;
  // Builds the face from an outline and adds the other bounds as holes. It is a function of the
  // outline because the face may have to be built twice.
  auto build = [&](const TopoDS_Wire& outline, TopoDS_Face& face) {
    BRepBuilderAPI_MakeFace mf(surface, outline, true);
    for (std::size_t i = 0; mf.IsDone() && i < wires.size(); ++i)
      if (i != outer)
        mf.Add(wires[i]);
    if (!mf.IsDone())
      return false;
    // Healing gives the edges their curves on the surface.
    ShapeFix_Face fix(mf.Face());
    // Edges made from curves in space alone lack the matching curves in the surface's parameters,
    // and later steps on curved faces need those.
    fix.Perform();
    face = fix.Face();
    return !face.IsNull();
  };
  if (!build(wires[outer], out))
    return false;
  // An outline that runs the other way round the surface bounds the same face.
  GProp_GProps props;
  BRepGProp::SurfaceProperties(out, props);
  TopoDS_Face turned;
  // The mass is a signed area, negative when the outline runs against the surface's normal. If the
  // second attempt with the turned outline fails, the first face is kept.
  if (props.Mass() < 0 && build(TopoDS::Wire(wires[outer].Reversed()), turned))
    out = turned;
  // Comes after the sign of the area is settled, so the flag turns a face that already agrees with
  // its surface.
  if (!r.boolean(f, "samesense", true))
    out.Reverse();
  return !out.IsNull();
}
} // namespace

bool Composer::bsplineFace(Record* it, TopoDS_Shape& out)
{
  Handle(Geom_Surface) surface = bsplineSurface(m_r, it);
  if (surface.IsNull())
  {
    skip(it, "poles, degree and knots disagree");
    return false;
  }
  // With no bounds given, the face covers the whole surface between its end knots. The tolerance
  // serves to recognise degenerate sides, such as one shrunk to a point.
  BRepBuilderAPI_MakeFace face(surface, Precision::Confusion());
  if (!face.IsDone())
  {
    skip(it, "modelling failed");
    return false;
  }
  out = face.Face();
  return true;
}

bool Composer::advancedBrep(Record* it, TopoDS_Shape& out)
{
  // A closed shell of advanced faces, sewn where their edges meet.
  std::string why = "face not built";
  // Serves the outer shell and each void alike. One face that cannot be built fails the whole
  // shell, since the rest would not close.
  auto closedShell = [&](Record* shell, TopoDS_Shape& solid) {
    const Value& list = m_r.at(shell, "cfsfaces");
    if (list.kind() != Value::kList)
      return false;
    TopoDS_Compound faces;
    BRep_Builder builder;
    builder.MakeCompound(faces);
    for (const Value& v : list.items())
    {
      TopoDS_Face face;
      if (v.kind() != Value::kRef || !step(v.asRef()) || !advancedFace(m_r, *this, v.asRef(), face, why))
        return false;
      builder.Add(faces, face);
    }
    Bnd_Box box;
    BRepBndLib::Add(faces, box);
    // Each face made its own copies of the edges, so neighbours only lie on one another and have
    // to be sewn. The tolerance grows with the diagonal of the box: faces spanning 3000 by 4000
    // have a diagonal of 5000 and are sewn within 0.005. An empty box counts as size 1.
    BRepBuilderAPI_Sewing sewing(1e-6 * std::max(1.0, box.IsVoid() ? 1.0 : std::sqrt(box.SquareExtent())));
    for (TopExp_Explorer ex(faces, TopAbs_FACE); ex.More(); ex.Next())
      sewing.Add(ex.Current());
    sewing.Perform();
    return solidOf(sewing.SewedShape(), solid);
  };
  if (!closedShell(m_r.ref(it, "outer"), out))
  {
    skip(it, why.c_str());
    return false;
  }
  const Value& voids = m_r.at(it, "voids");
  if (voids.kind() == Value::kList)
    for (const Value& v : voids.items())
    {
      TopoDS_Shape hole;
      // A void that fails is reported and left out, while the solid goes on without that hole.
      // Only a failed outer shell fails the whole item.
      if (v.kind() != Value::kRef || !closedShell(v.asRef(), hole))
      {
        skip(it, "void not built");
        continue;
      }
      bool clean = false;
      const TopoDS_Shape cut = booleanOf(BOPAlgo_CUT, out, hole, &clean);
      // A cut that leaves no faces is dropped and the solid before it kept. A result not flagged
      // clean is healed before it becomes the input of the next cut.
      if (hasFaces(cut))
        out = clean ? cut : healed(cut);
    }
  return true;
}

bool Composer::revolvedTapered(Record* it, TopoDS_Shape& out)
{
  double angle = 0;
  gp_Ax1 axis;
  TopoDS_Shape start, end;
  if (!revolution(it, axis, angle) || !profileFace(m_r.ref(it, "sweptarea"), start) ||
      !profileFace(m_r.ref(it, "endsweptarea"), end))
    return false;
  const std::vector<TopoDS_Wire> a = faceWires(start), b = faceWires(end);
  // Sections blended from the start profile to the end one, each turned by its share of the angle.
  const int steps = std::max(2, int(std::ceil(angle / (kPi / 24))));
  auto loft = [&](const TopoDS_Wire& w0, const TopoDS_Wire& w1, TopoDS_Shape& solid) {
    const std::vector<TopoDS_Edge> e0 = edgesOf(w0), e1 = edgesOf(w1);
    // Edges are paired by position, so outlines with different numbers of edges cannot be blended.
    if (e0.empty() || e0.size() != e1.size())
      return false;
    std::vector<gp_Pnt> p0, p1;
    for (std::size_t k = 0; k < e0.size(); ++k)
    {
      // A pair of straight edges needs just its start point; if either is curved, both get 24
      // points. Using the same count on both sides keeps the two lists equally long, so that point
      // i of one belongs to point i of the other.
      const int count = straight(e0[k]) && straight(e1[k]) ? 1 : 24;
      sample(e0[k], count, p0);
      sample(e1[k], count, p1);
    }
    // The first flag asks for a solid, the second for ruled faces between neighbouring sections.
    BRepOffsetAPI_ThruSections thru(true, true);
    for (int s = 0; s <= steps; ++s)
    {
      const double t = double(s) / steps;
      gp_Trsf turn;
      turn.SetRotation(axis, t * angle);
      BRepBuilderAPI_MakePolygon polygon;
      for (std::size_t i = 0; i < p0.size(); ++i)
        polygon.Add(gp_Pnt(p0[i].XYZ() * (1 - t) + p1[i].XYZ() * t).Transformed(turn));
      polygon.Close();
      if (!polygon.IsDone())
        return false;
      thru.AddWire(polygon.Wire());
    }
    return solidThrough(thru, solid);
  };
  // Hands over the wires of both profiles together with the function that makes a solid from one
  // pair.
  return lofted(it, a, b, loft, out);
}

namespace
{
// A virtual grid intersection in its grid's coordinates: the two axes (straight from their
// first to their last point), each moved to its left by its offset, and the third offset as height.
bool gridPoint(const Reader& r, const Record* at, OdGePoint3d& out)
{
  const Value& axes = r.at(at, "intersectingaxes");
  if (axes.kind() != Value::kList || axes.items().size() != 2)
    return false;
  std::vector<double> offsets;
  // The result is not tested because the offsets may be missing; each one not present counts as
  // zero below.
  r.numbers(r.at(at, "offsetdistances"), offsets);
  OdGePoint3d base[2];
  OdGeVector3d dir[2];
  for (int k = 0; k < 2; ++k)
  {
    const Value& v = axes.items()[std::size_t(k)];
    Record* axis = v.kind() == Value::kRef ? v.asRef() : nullptr;
    Record* curve = r.ref(axis, "axiscurve");
    std::vector<OdGePoint3d> points;
    if (!curve || curve->entity->upperName() != "IFCPOLYLINE" || !pointsOf(r, r.at(curve, "points"), points) ||
        points.size() < 2)
      return false;
    // Only the first and last points count, so the axis is taken as the straight line between
    // them, flattened to the grid plane.
    dir[k] = points.back() - points.front();
    dir[k].z = 0;
    if (dir[k].isZeroLength(OdGeTol(1e-12)))
      return false;
    dir[k].normalize();
    // Turned before the offset is applied, so left is meant along the axis's own sense.
    if (!r.boolean(axis, "samesense", true))
      dir[k] = -dir[k];
    const double offset = offsets.size() > std::size_t(k) ? offsets[std::size_t(k)] : 0.0;
    // The left normal of (x, y) is (-y, x): an axis along (1,0) with an offset of 2 moves to y =
    // 2.
    base[k] = OdGePoint3d(points.front().x, points.front().y, 0) + OdGeVector3d(-dir[k].y, dir[k].x, 0) * offset;
  }
  const double cross = dir[0].x * dir[1].y - dir[0].y * dir[1].x;
  // Both directions have unit length, so the cross product is the sine of the angle between the
  // axes. Near zero they are parallel and have no single intersection.
  if (std::fabs(cross) < 1e-9)
    return false;
  const OdGeVector3d d = base[1] - base[0];
  // Solves for the distance along the first axis. With the first axis at y = 2 along x and the
  // second at x = 5 along y, d is (5,-2) and cross is 1, so the distance is 5 and the point (5,2).
  out = base[0] + dir[0] * ((d.x * dir[1].y - d.y * dir[1].x) / cross);
  out.z = offsets.size() > 2 ? offsets[2] : 0.0;
  return true;
}
} // namespace

// Gives the frame in the grid's own coordinates; the grid's placement is not applied here. It
// fails only when the origin cannot be found, while an unusable direction falls back to the x
// axis.
bool gridPlacement(const Reader& r, const Record* placement, OdGeMatrix3d& out)
{
  OdGePoint3d origin;
  if (!gridPoint(r, r.ref(placement, "placementlocation"), origin))
    return false;
  // The x axis towards a second intersection or along a direction, else the grid's own.
  OdGeVector3d x = OdGeVector3d::kXAxis;
  Record* towards = r.ref(placement, "placementrefdirection");
  OdGePoint3d second;
  if (towards && towards->entity->upperName() == "IFCDIRECTION")
    r.direction(towards, x);
  else if (towards && gridPoint(r, towards, second))
    x = second - origin;
  // The frame stays upright, so only the flat part of the direction counts. A vertical direction,
  // or a second point above the first, leaves nothing and gives the grid's x axis.
  x.z = 0;
  if (x.isZeroLength(OdGeTol(1e-12)))
    x = OdGeVector3d::kXAxis;
  x.normalize();
  // The y axis as z cross x makes the frame right-handed: x (0,1,0) gives y (-1,0,0).
  out.setCoordSystem(origin, x, OdGeVector3d::kZAxis.crossProduct(x), OdGeVector3d::kZAxis);
  return true;
}

// Returns the first of the two intersecting axes, from which a caller can find the grid it belongs
// to; null when the list is missing, empty or does not start with a reference.
Record* gridAxisOf(const Reader& r, const Record* placement)
{
  const Value& axes = r.at(r.ref(placement, "placementlocation"), "intersectingaxes");
  return axes.kind() == Value::kList && !axes.items().empty() && axes.items().front().kind() == Value::kRef
             ? axes.items().front().asRef()
             : nullptr;
}

} // namespace OdIfcGeom
