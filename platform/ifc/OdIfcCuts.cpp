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
#include <BRepLib.hxx>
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
// The largest distance of the shape's box corners from the origin of a frame, in that frame.
double reachIn(const TopoDS_Shape& s, const OdGeMatrix3d& frame)
{
  Bnd_Box box;
  BRepBndLib::Add(s, box);
  if (box.IsVoid())
    return 1.0;
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  const OdGeMatrix3d toFrame = frame.inverse();
  double reach = 1.0;
  for (int i = 0; i < 8; ++i)
  {
    const OdGePoint3d p = toFrame * OdGePoint3d(i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0);
    reach = std::max({reach, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  }
  return reach;
}
} // namespace

bool Composer::halfSpace(Record* it, const TopoDS_Shape& other, TopoDS_Shape& out)
{
  Record* surface = m_r.ref(it, "basesurface");
  if (!surface || !surface->entity || surface->entity->upperName() != "IFCPLANE")
  {
    skip(surface ? surface : it, "half space of no plane");
    return false;
  }
  const OdGeMatrix3d plane = m_r.placement(m_r.ref(surface, "position"));
  // The material lies against the normal when the flag agrees: a box that large on that side.
  const bool agrees = m_r.boolean(it, "agreementflag", true);
  const double reach = 4.0 * reachIn(other, plane);
  BRepPrimAPI_MakeBox box(gp_Pnt(-reach, -reach, agrees ? -reach : 0.0), 2 * reach, 2 * reach, reach);
  out = box.Shape();
  if (!moveShape(out, plane))
    return false;
  if (kindOf(it->entity) != kPolygonalBoundedHalfSpace)
    return true;
  const OdGeMatrix3d position = m_r.placement(m_r.ref(it, "position"));
  const double depth = 4.0 * reachIn(other, position);
  CurveReader curves(m_r, m_units, *this);
  std::vector<Seg> boundary;
  TopoDS_Wire wire;
  TopoDS_Shape face;
  if (!curves.segs(m_r.ref(it, "polygonalboundary"), OdGeMatrix3d::translation(OdGeVector3d(0, 0, -depth)), boundary, 0) ||
      !segsClosed(boundary) || !wireOf(boundary, wire) || !faceOf(wire, {}, face))
  {
    skip(it, "open boundary");
    return false;
  }
  BRepPrimAPI_MakePrism prism(face, gp_Vec(0, 0, 2 * depth));
  if (!prism.IsDone())
    return false;
  TopoDS_Shape bounded = prism.Shape();
  if (!moveShape(bounded, position))
    return false;
  const TopoDS_Shape common = booleanOf(BOPAlgo_COMMON, bounded, out);
  if (!hasFaces(common))
    return false;
  out = common;
  return true;
}

namespace
{
// More faces than a representation may hold (counted up to the bound).
bool tooManyFaces(const TopoDS_Shape& s)
{
  long n = 0;
  for (TopExp_Explorer x(s, TopAbs_FACE); x.More(); x.Next())
    if (++n > Composer::kMaxPieces)
      return true;
  return false;
}
// The tools cut from a in one boolean; false, a as it was, unless that gives
// a clean result of faces a representation may hold.
bool cutAllAtOnce(TopoDS_Shape& a, const std::vector<TopoDS_Shape>& tools)
{
  try
  {
    TopTools_ListOfShape arguments, toolList;
    arguments.Append(a);
    for (const TopoDS_Shape& t : tools)
      toolList.Append(t);
    bool clean = false;
    const TopoDS_Shape result = booleanOf(BOPAlgo_CUT, arguments, toolList, &clean);
    if (clean && hasFaces(result) && !tooManyFaces(result))
    {
      a = result;
      return true;
    }
  }
  catch (const Standard_Failure&)
  {
  }
  catch (const std::exception&)
  {
  }
  return false;
}
} // namespace

bool Composer::booleanShape(Record* it, TopoDS_Shape& out, int depth)
{
  // A chain of booleans through their first operands, ((A - B) - C) - D, outermost first, is composed
  // from A up: a run of differences of solids goes through one boolean with all its tools, and the
  // topology is checked (and healed) after a step that reports errors or warnings.
  std::vector<Record*> chain;
  // Skips the levels from k out, as each level whose operand failed is skipped.
  auto failFrom = [&](size_t k) {
    for (size_t j = k + 1; j-- > 0;)
      skip(chain[j], "unreadable operand");
    return false;
  };
  Record* first = it;
  for (;;)
  {
    chain.push_back(first);
    Record* level = first;
    first = m_r.ref(level, "firstoperand");
    if (!first || !m_r.ref(level, "secondoperand"))
      return failFrom(chain.size() - 1);
    if (kindOf(first->entity) != kBooleanResult)
      break;
    // As the first operand's own composition would: one step, then the depth.
    if (!step(first))
      return failFrom(chain.size() - 1);
    if (depth + int(chain.size()) > kMaxDepth)
    {
      skip(first, "nested too deep");
      return failFrom(chain.size() - 1);
    }
  }
  TopoDS_Shape a;
  if (!shape(first, a, depth + int(chain.size())))
    return failFrom(chain.size() - 1);
  // A step of level k that fails in modelling skips that level, as its own composition would.
  auto guarded = [&](size_t k, const std::function<bool()>& build) {
    try
    {
      return build();
    }
    catch (const Standard_Failure&)
    {
    }
    catch (const std::exception&)
    {
    }
    skip(chain[k], "modelling failed");
    return k == 0 ? false : failFrom(k - 1);
  };
  // The solid of level k is a once it stands: another level or item using
  // that boolean as an operand takes it as it is.
  auto made = [&](size_t k) {
    if (k > 0)
      m_shapes[chain[k]] = {true, a};
  };
  // One step's boolean of a with b at level k; false (skipped from k out) when
  // it leaves nothing or more faces than a representation may hold.
  auto apply = [&](size_t k, BOPAlgo_Operation op, const TopoDS_Shape& b) {
    return guarded(k, [&] {
      bool clean = false;
      const TopoDS_Shape result = booleanOf(op, a, b, &clean);
      if (!hasFaces(result))
      {
        skip(chain[k], "empty result");
        return k == 0 ? false : failFrom(k - 1);
      }
      if (tooManyFaces(result))
      {
        skip(chain[k], "too large");
        return k == 0 ? false : failFrom(k - 1);
      }
      a = clean ? result : healed(result);
      made(k);
      return hasFaces(a) || (k > 0 && failFrom(k - 1));
    });
  };
  auto plainDifference = [&](size_t k) {
    const Kind kind = kindOf(m_r.ref(chain[k], "secondoperand")->entity);
    return m_r.enumName(chain[k], "operator") == "DIFFERENCE" && kind != kHalfSpaceSolid &&
           kind != kPolygonalBoundedHalfSpace;
  };
  for (size_t k = chain.size(); k-- > 0;)
  {
    if (plainDifference(k) && solidsOnly(a))
    {
      // The run of differences from k out, its tools composed in the chain's order.
      std::vector<TopoDS_Shape> tools;
      size_t j = k + 1;
      bool solids = true;
      for (; j-- > 0 && plainDifference(j);)
      {
        TopoDS_Shape b;
        if (!shape(m_r.ref(chain[j], "secondoperand"), b, depth + int(j) + 1))
          return failFrom(j);
        tools.push_back(b);
        solids = solids && solidsOnly(b);
      }
      const size_t last = j + 1; // the run's outermost level
      const bool done = tools.size() > 1 && solids && cutAllAtOnce(a, tools);
      if (done)
        made(last);
      // Else step by step, as the chain reads.
      for (size_t n = 0; !done && n < tools.size(); ++n)
        if (!apply(k - n, BOPAlgo_CUT, tools[n]))
          return false;
      k = last;
      continue;
    }
    Record* second = m_r.ref(chain[k], "secondoperand");
    const Kind secondKind = kindOf(second->entity);
    TopoDS_Shape b;
    bool ok = false;
    if (secondKind == kHalfSpaceSolid || secondKind == kPolygonalBoundedHalfSpace)
    {
      if (!guarded(k, [&] {
            ok = halfSpace(second, a, b);
            return true;
          }))
        return false;
    }
    else
      ok = shape(second, b, depth + int(k) + 1);
    if (!ok)
      // The first operand stands as it is when the second cannot be made.
      return failFrom(k);
    const std::string op = m_r.enumName(chain[k], "operator");
    if (!apply(k, op == "UNION" ? BOPAlgo_FUSE : op == "INTERSECTION" ? BOPAlgo_COMMON : BOPAlgo_CUT, b))
      return false;
  }
  out = a;
  return hasFaces(out);
}

bool Composer::shapes(Record* rep, std::vector<TopoDS_Shape>& out)
{
  startRepresentation();
  const Value& items = m_r.at(rep, "items");
  if (items.kind() != Value::kList)
    return false;
  Counts keep = m_counts;
  for (const Value& v : items.items())
  {
    TopoDS_Shape s;
    if (v.kind() == Value::kRef && v.asRef() && shape(v.asRef(), s, 1))
      out.push_back(s);
  }
  // Openings are counted where they fail to cut, not per item here.
  m_counts.swap(keep);
  return !out.empty();
}

bool Composer::cutRepresentation(Record* rep, const std::vector<TopoDS_Shape>& tools, Pieces& out)
{
  startRepresentation();
  const Value& items = m_r.at(rep, "items");
  if (items.kind() != Value::kList)
    return false;
  // The solids go through one boolean with every tool; the rest stay as they are.
  TopTools_ListOfShape arguments;
  bool any = false;
  for (const Value& v : items.items())
  {
    Record* it = v.kind() == Value::kRef ? v.asRef() : nullptr;
    if (!it)
      continue;
    const Kind kind = kindOf(it->entity);
    TopoDS_Shape s;
    std::vector<TopoDS_Shape> solids;
    if (kind == kMappedItem && mappedSolids(it, solids, 1))
    {
      for (const TopoDS_Shape& solid : solids)
        arguments.Append(solid);
    }
    else if (kind != kMappedItem && kind != kNone && shape(it, s, 1))
      arguments.Append(s);
    else
    {
      // Surfaces and mapped surfaces are drawn as they are.
      if (kind == kMappedItem)
        skipName("IfcOpeningElement (not cut)");
      any |= item(it, out, 1);
    }
  }
  if (arguments.IsEmpty())
    return any;
  TopTools_ListOfShape toolList;
  for (const TopoDS_Shape& t : tools)
    toolList.Append(t);
  TopoDS_Shape result;
  try
  {
    // Checked and healed only when the boolean reports errors or warnings, as a chain's steps are.
    bool clean = false;
    const TopoDS_Shape cut = booleanOf(BOPAlgo_CUT, arguments, toolList, &clean);
    if (hasFaces(cut))
      result = clean ? cut : healed(cut);
  }
  catch (const Standard_Failure&)
  {
    result.Nullify();
  }
  if (!hasFaces(result))
  {
    // Left uncut, counted.
    skipName("IfcOpeningElement (not cut)");
    for (TopTools_ListIteratorOfListOfShape i(arguments); i.More(); i.Next())
      if (ShellPtr shell = tessellate(i.Value()))
        out.push_back(Piece{shell, OdGeMatrix3d(), false});
    return true;
  }
  if (ShellPtr shell = tessellate(result))
  {
    out.push_back(Piece{shell, OdGeMatrix3d(), false});
    return true;
  }
  return any;
}

namespace
{
// The corners of a planar face bounded by lines, outline first, and its outward
// normal; false for a face of any other kind.
bool planarLoops(const TopoDS_Face& f, std::vector<OdGePoint3d>& points, std::vector<std::vector<OdInt32>>& loops,
                 OdGeVector3d& normal)
{
  TopLoc_Location loc;
  Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(f, loc));
  if (plane.IsNull())
    return false;
  // The surface's own normal (u by v), so that mirrored planes and placements turn it too.
  const gp_Trsf t = loc.Transformation();
  gp_Dir n = plane->Position().XDirection().Transformed(t).Crossed(plane->Position().YDirection().Transformed(t));
  if (f.Orientation() == TopAbs_REVERSED)
    n.Reverse();
  normal.set(n.X(), n.Y(), n.Z());
  points.clear();
  loops.clear();
  const TopoDS_Wire outer = BRepTools::OuterWire(f);
  if (outer.IsNull())
    return false;
  std::vector<TopoDS_Wire> wires{outer};
  for (TopExp_Explorer ex(f, TopAbs_WIRE); ex.More(); ex.Next())
    if (!ex.Current().IsSame(outer))
      wires.push_back(TopoDS::Wire(ex.Current()));
  for (const TopoDS_Wire& w : wires)
  {
    loops.emplace_back();
    for (BRepTools_WireExplorer we(w, f); we.More(); we.Next())
    {
      const TopoDS_Edge& e = we.Current();
      if (BRep_Tool::Degenerated(e) || (e.Orientation() != TopAbs_FORWARD && e.Orientation() != TopAbs_REVERSED))
        return false;
      double a, b;
      Handle(Geom_Curve) c = BRep_Tool::Curve(e, a, b);
      while (!c.IsNull() && c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve)))
        c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
      if (c.IsNull() || !c->IsKind(STANDARD_TYPE(Geom_Line)))
        return false;
      const gp_Pnt p = BRep_Tool::Pnt(we.CurrentVertex());
      loops.back().push_back(OdInt32(points.size()));
      points.emplace_back(p.X(), p.Y(), p.Z());
    }
    if (loops.back().size() < 3)
      return false;
  }
  return true;
}

// A shape of planar faces bounded by lines triangulated from their corners; null for any other.
ShellPtr planarShell(const TopoDS_Shape& s)
{
  std::shared_ptr<Shell> shell = std::make_shared<Shell>();
  std::vector<OdGePoint3d> points;
  std::vector<std::vector<OdInt32>> loops;
  std::vector<OdInt32> triangles;
  for (TopExp_Explorer ex(s, TopAbs_FACE); ex.More(); ex.Next())
  {
    OdGeVector3d normal;
    if (!planarLoops(TopoDS::Face(ex.Current()), points, loops, normal))
      return ShellPtr();
    triangles.clear();
    odgiTriangulateFace(points.data(), loops, normal, triangles);
    // The triangles cover the outline less its holes, else the face is meshed.
    double loopArea = 0, triangleArea = 0;
    for (std::size_t k = 0; k < loops.size(); ++k)
    {
      std::vector<OdGePoint3d> loop;
      for (OdInt32 i : loops[k])
        loop.push_back(points[std::size_t(i)]);
      loopArea += (k ? -0.5 : 0.5) * newell(loop).length();
    }
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
      triangleArea += 0.5 * (points[std::size_t(triangles[t + 1])] - points[std::size_t(triangles[t])])
                                .crossProduct(points[std::size_t(triangles[t + 2])] - points[std::size_t(triangles[t])])
                                .length();
    if (!(loopArea > 0) || std::fabs(triangleArea - loopArea) > 1e-9 * loopArea)
      return ShellPtr();
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
      const OdGePoint3d& a = points[std::size_t(triangles[t])];
      const OdGePoint3d& b = points[std::size_t(triangles[t + 1])];
      const OdGePoint3d& c = points[std::size_t(triangles[t + 2])];
      if (!((b - a).crossProduct(c - a).length() > 0))
        continue;
      shell->faces.push_back(3);
      for (const OdGePoint3d* p : {&a, &b, &c})
      {
        shell->faces.push_back(OdInt32(shell->vertices.size()));
        shell->vertices.push_back(*p);
        shell->vertexNormals.push_back(normal);
      }
      shell->faceNormals.push_back(normal);
    }
  }
  return shell->empty() ? ShellPtr() : shell;
}
} // namespace

bool Composer::boxOf(const Record* it, OdGeMatrix3d& frame, Box& box) const
{
  if (!it || !it->entity || it->entity->upperName() != "IFCEXTRUDEDAREASOLID")
    return false;
  const Record* profile = m_r.ref(it, "sweptarea");
  if (!profile || !profile->entity || profile->entity->upperName() != "IFCRECTANGLEPROFILEDEF" ||
      m_r.enumName(profile, "profiletype") == "CURVE")
    return false;
  const double w = m_r.number(profile, "xdim", 0), h = m_r.number(profile, "ydim", 0), d = m_r.number(it, "depth", 0);
  OdGeVector3d dir;
  if (!(w > 0) || !(h > 0) || !(d > 0) || !m_r.direction(m_r.ref(it, "extrudeddirection"), dir))
    return false;
  const double len = dir.length();
  if (std::fabs(dir.x) > 1e-12 * len || std::fabs(dir.y) > 1e-12 * len)
    return false;
  frame = m_r.placement(m_r.ref(it, "position")) * m_r.placement(m_r.ref(profile, "position"));
  box = Box{{-w / 2, -h / 2, dir.z > 0 ? 0 : -d}, {w / 2, h / 2, dir.z > 0 ? d : 0}};
  return true;
}

bool Composer::cutBoxRepresentation(Record* rep, const std::vector<OpeningBody>& openings, Pieces& out)
{
  const Value& items = m_r.at(rep, "items");
  if (items.kind() != Value::kList || items.items().size() != 1 || items.items()[0].kind() != Value::kRef)
    return false;
  OdGeMatrix3d frame;
  Box host;
  if (!boxOf(items.items()[0].asRef(), frame, host))
    return false;
  const OdGeMatrix3d toHost = frame.inverse();
  std::vector<Box> tools;
  for (const OpeningBody& o : openings)
  {
    const Value& list = m_r.at(o.rep, "items");
    if (list.kind() != Value::kList || list.items().empty())
      return false;
    for (const Value& v : list.items())
    {
      OdGeMatrix3d toolFrame;
      Box b;
      if (v.kind() != Value::kRef || !boxOf(v.asRef(), toolFrame, b))
        return false;
      // The tool's axes along the host's, either way.
      const OdGeMatrix3d m = toHost * o.place * toolFrame;
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
          const double x = std::fabs(m(r, c));
          if (x > 1e-9 && std::fabs(x - 1) > 1e-9)
            return false;
        }
      const OdGePoint3d p = m * OdGePoint3d(b.lo[0], b.lo[1], b.lo[2]), q = m * OdGePoint3d(b.hi[0], b.hi[1], b.hi[2]);
      for (unsigned a = 0; a < 3; ++a)
      {
        b.lo[a] = std::min(p[a], q[a]);
        b.hi[a] = std::max(p[a], q[a]);
      }
      tools.push_back(b);
    }
  }
  std::shared_ptr<Shell> shell = std::make_shared<Shell>();
  if (!cutBoxes(host, tools, frame, *shell))
    return false;
  out.push_back(Piece{shell, OdGeMatrix3d(), false});
  return true;
}

ShellPtr Composer::tessellate(const TopoDS_Shape& s)
{
  if (ShellPtr planar = planarShell(s))
    return planar;
  Bnd_Box box;
  BRepBndLib::Add(s, box);
  if (box.IsVoid())
    return ShellPtr();
  const double size = std::sqrt(box.SquareExtent());
  const double floor = 0.0005 / (m_units.metresPerUnit > 0 ? m_units.metresPerUnit : 1.0);
  const double linear = std::max(0.001 * size, floor);
  // The edges of planar faces get their curves on the plane here, once: the
  // mesher would project them again at each of its many asks.
  for (TopExp_Explorer f(s, TopAbs_FACE); f.More(); f.Next())
    for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next())
      BRepLib::BuildPCurveForEdgeOnPlane(TopoDS::Edge(e.Current()), TopoDS::Face(f.Current()));
  BRepMesh_IncrementalMesh mesh(s, linear, false, 0.5, false);
  std::shared_ptr<Shell> shell = std::make_shared<Shell>();
  for (TopExp_Explorer ex(s, TopAbs_FACE); ex.More(); ex.Next())
  {
    const TopoDS_Face& f = TopoDS::Face(ex.Current());
    TopLoc_Location loc;
    const Handle(Poly_Triangulation)& tri = BRep_Tool::Triangulation(f, loc);
    if (tri.IsNull())
      continue;
    const gp_Trsf t = loc.Transformation();
    const bool reversed = f.Orientation() == TopAbs_REVERSED;
    for (int i = 1; i <= tri->NbTriangles(); ++i)
    {
      int n1, n2, n3;
      tri->Triangle(i).Get(n1, n2, n3);
      if (reversed)
        std::swap(n2, n3);
      const gp_Pnt p1 = tri->Node(n1).Transformed(t), p2 = tri->Node(n2).Transformed(t),
                   p3 = tri->Node(n3).Transformed(t);
      const OdGePoint3d a(p1.X(), p1.Y(), p1.Z()), b(p2.X(), p2.Y(), p2.Z()), c(p3.X(), p3.Y(), p3.Z());
      OdGeVector3d n = (b - a).crossProduct(c - a);
      const double len = n.length();
      if (!(len > 0))
        continue;
      n /= len;
      const OdInt32 first = OdInt32(shell->vertices.size());
      shell->faces.push_back(3);
      shell->faces.push_back(first);
      shell->faces.push_back(first + 1);
      shell->faces.push_back(first + 2);
      shell->vertices.push_back(a);
      shell->vertices.push_back(b);
      shell->vertices.push_back(c);
      for (int k = 0; k < 3; ++k)
        shell->vertexNormals.push_back(n);
      shell->faceNormals.push_back(n);
    }
  }
  return shell->empty() ? ShellPtr() : shell;
}
} // namespace OdIfcGeom
