// Booleans of plane faces bounded by straight edges, through ClipperLib:
// linear in the vertices where the general boolean compares every vertex and
// edge of one face with the whole other face.
#include "kvnClipperTools.h"
#include "kvnOCTools.h"
#include "kvnOcPlaneCurves.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepLib.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{
  using ClipperLib::cInt;
  using ClipperLib::IntPoint;
  using ClipperLib::Path;
  using ClipperLib::Paths;

  const double kPlaneTolerance = 1e-7;

  struct PointHash
  {
    size_t operator()(const IntPoint& p) const
    {
      return std::hash<cInt>()(p.X) * 1000003u ^ std::hash<cInt>()(p.Y);
    }
  };

  struct PointEqual
  {
    bool operator()(const IntPoint& a, const IntPoint& b) const { return a.X == b.X && a.Y == b.Y; }
  };

  // The common plane of the faces and the exact plane coordinates of every
  // input vertex by its grid point: result vertices that are input vertices
  // keep their exact place, only crossings are rounded to the grid.
  struct PolygonSet
  {
    bool havePlane = false;
    gp_Pln plane;
    opencascade::handle<Geom_Surface> surface;
    TopAbs_Orientation orientation = TopAbs_FORWARD;
    std::unordered_map<IntPoint, gp_Pnt2d, PointHash, PointEqual> exact;
  };

  bool isLine(const TopoDS_Edge& edge)
  {
    double first = 0, last = 0;
    opencascade::handle<Geom_Curve> curve = BRep_Tool::Curve(edge, first, last);
    while (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom_TrimmedCurve)))
      curve = opencascade::handle<Geom_TrimmedCurve>::DownCast(curve)->BasisCurve();
    return !curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom_Line));
  }

  // The face's region as paths in the common plane: its loops filled
  // even-odd, so the face's orientation does not matter.
  bool facePaths(const TopoDS_Shape& shape, PolygonSet& set, Paths& out)
  {
    if (shape.IsNull() || shape.ShapeType() != TopAbs_FACE)
      return false;
    const TopoDS_Face face = TopoDS::Face(shape);
    const opencascade::handle<Geom_Surface> surface = BRep_Tool::Surface(face);
    const opencascade::handle<Geom_Plane> plane = opencascade::handle<Geom_Plane>::DownCast(surface);
    if (plane.IsNull())
      return false;
    if (!set.havePlane)
    {
      set.havePlane = true;
      set.plane = plane->Pln();
      set.surface = surface;
      set.orientation = face.Orientation();
    }
    // Faces turned differently are not merged by the general boolean either.
    else if (face.Orientation() != set.orientation || !set.plane.Axis().IsParallel(plane->Pln().Axis(), 1e-9) ||
             set.plane.Distance(plane->Pln().Location()) > kPlaneTolerance)
      return false;
    Paths loops;
    for (TopExp_Explorer wires(face, TopAbs_WIRE); wires.More(); wires.Next())
    {
      Path path;
      for (BRepTools_WireExplorer ex(TopoDS::Wire(wires.Current()), face); ex.More(); ex.Next())
      {
        if (BRep_Tool::Degenerated(ex.Current()) || !isLine(ex.Current()))
          return false;
        const gp_Pnt p = BRep_Tool::Pnt(ex.CurrentVertex());
        if (set.plane.Distance(p) > kPlaneTolerance)
          return false;
        double u = 0, v = 0;
        ElSLib::Parameters(set.plane, p, u, v);
        IntPoint grid;
        if (!kvnClipperTools::clToGrid(u, grid.X) || !kvnClipperTools::clToGrid(v, grid.Y))
          return false;
        set.exact.emplace(grid, gp_Pnt2d(u, v));
        path.push_back(grid);
      }
      if (path.size() < 3)
        return false;
      loops.push_back(path);
    }
    if (loops.empty())
      return false;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(loops, ClipperLib::ptSubject, true);
    return clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  }

  bool listPaths(const NCollection_List<TopoDS_Shape>& shapes, PolygonSet& set, Paths& out)
  {
    for (NCollection_List<TopoDS_Shape>::Iterator it(shapes); it.More(); it.Next())
    {
      Paths face;
      if (!facePaths(it.Value(), set, face))
        return false;
      out.insert(out.end(), face.begin(), face.end());
    }
    return true;
  }

  TopoDS_Wire wireOf(const Path& path, const PolygonSet& set)
  {
    BRepBuilderAPI_MakePolygon polygon;
    for (const IntPoint& grid : path)
    {
      const auto found = set.exact.find(grid);
      const gp_Pnt2d uv = found != set.exact.end()
                            ? found->second
                            : gp_Pnt2d(double(grid.X) / kvnClipperTools::kScale, double(grid.Y) / kvnClipperTools::kScale);
      polygon.Add(ElSLib::Value(uv.X(), uv.Y(), set.plane));
    }
    polygon.Close();
    return polygon.IsDone() ? polygon.Wire() : TopoDS_Wire();
  }

  // An outer contour of the tree with its holes becomes a face; outers
  // inside the holes follow as faces of their own.
  bool appendFaces(const ClipperLib::PolyNode& outer, const PolygonSet& set, NCollection_List<TopoDS_Shape>& faces)
  {
    const TopoDS_Wire outerWire = wireOf(outer.Contour, set);
    if (outerWire.IsNull())
      return false;
    BRepBuilderAPI_MakeFace made(set.surface, outerWire, true);
    for (const ClipperLib::PolyNode* hole : outer.Childs)
    {
      const TopoDS_Wire holeWire = wireOf(hole->Contour, set);
      if (holeWire.IsNull())
        return false;
      made.Add(holeWire);
    }
    if (!made.IsDone())
      return false;
    TopoDS_Face face = made.Face();
    kvnOcStorePlaneCurves(face);
    if (set.orientation == TopAbs_REVERSED)
      face.Reverse();
    faces.Append(face);
    for (const ClipperLib::PolyNode* hole : outer.Childs)
      for (const ClipperLib::PolyNode* inner : hole->Childs)
        if (!appendFaces(*inner, set, faces))
          return false;
    return true;
  }

  size_t pointCount(const Paths& paths)
  {
    size_t n = 0;
    for (const Path& path : paths)
      n += path.size();
    return n;
  }

  // The part of a loop on one side of the line x = at (y = at when !alongX),
  // clipped edge by edge: a loop that leaves the side and comes back is
  // joined along the line by edges that cancel in the region's fill. Cut
  // points are rounded to the grid.
  void clipLoop(const Path& loop, bool alongX, cInt at, bool below, Path& out)
  {
    out.clear();
    auto key = [&](const IntPoint& p) { return alongX ? p.X : p.Y; };
    auto inside = [&](const IntPoint& p) { return below ? key(p) <= at : key(p) >= at; };
    auto cut = [&](const IntPoint& p, const IntPoint& q) {
      const double t = double(at - key(p)) / double(key(q) - key(p));
      const cInt other = alongX ? p.Y + cInt(std::llround(t * double(q.Y - p.Y)))
                                : p.X + cInt(std::llround(t * double(q.X - p.X)));
      return alongX ? IntPoint(at, other) : IntPoint(other, at);
    };
    for (size_t i = 0, n = loop.size(); i < n; ++i)
    {
      const IntPoint& p = loop[i];
      const IntPoint& q = loop[(i + 1) % n];
      const bool pIn = inside(p), qIn = inside(q);
      if (pIn)
        out.push_back(p);
      if (pIn != qIn && key(p) != at && key(q) != at)
        out.push_back(cut(p, q));
    }
    if (out.size() < 3)
      out.clear();
  }

  // Halves the region along the longer side of its box until each piece has
  // at most maxPoints vertices; the pieces become faces. Every level passes
  // over the vertices once; loops wholly on one side are not touched.
  bool appendTiles(const Paths& region, cInt x0, cInt y0, cInt x1, cInt y1, size_t maxPoints, int depth,
                   const PolygonSet& set, NCollection_List<TopoDS_Shape>& faces)
  {
    const bool alongX = x1 - x0 >= y1 - y0;
    const cInt middle = alongX ? x0 + (x1 - x0) / 2 : y0 + (y1 - y0) / 2;
    if (pointCount(region) <= maxPoints || depth >= 40 || middle == (alongX ? x0 : y0))
    {
      ClipperLib::PolyTree tree;
      ClipperLib::Clipper clipper;
      clipper.AddPaths(region, ClipperLib::ptSubject, true);
      if (!clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
        return false;
      for (const ClipperLib::PolyNode* outer : tree.Childs)
        if (!appendFaces(*outer, set, faces))
          return false;
      return true;
    }
    Paths low, high;
    Path piece;
    for (const Path& loop : region)
    {
      cInt lo = alongX ? loop[0].X : loop[0].Y, hi = lo;
      for (const IntPoint& p : loop)
      {
        lo = std::min(lo, alongX ? p.X : p.Y);
        hi = std::max(hi, alongX ? p.X : p.Y);
      }
      if (hi <= middle)
        low.push_back(loop);
      else if (lo >= middle)
        high.push_back(loop);
      else
      {
        clipLoop(loop, alongX, middle, true, piece);
        if (!piece.empty())
          low.push_back(piece);
        clipLoop(loop, alongX, middle, false, piece);
        if (!piece.empty())
          high.push_back(piece);
      }
    }
    if (!low.empty() &&
        !appendTiles(low, x0, y0, alongX ? middle : x1, alongX ? y1 : middle, maxPoints, depth + 1, set, faces))
      return false;
    return high.empty() ||
           appendTiles(high, alongX ? middle : x0, alongX ? y0 : middle, x1, y1, maxPoints, depth + 1, set, faces);
  }
}

bool kvnOCTools::ocPolygonFaceTiles(const TopoDS_Face& face, int maxVertices, NCollection_List<TopoDS_Shape>& tiles)
{
  tiles.Clear();
  if (maxVertices < 3)
    return false;
  PolygonSet set;
  Paths region;
  try
  {
    if (!facePaths(face, set, region))
      return false;
    if (region.empty())
      return true;
    cInt x0 = region[0][0].X, x1 = x0, y0 = region[0][0].Y, y1 = y0;
    for (const Path& path : region)
      for (const IntPoint& p : path)
      {
        x0 = std::min(x0, p.X);
        x1 = std::max(x1, p.X);
        y0 = std::min(y0, p.Y);
        y1 = std::max(y1, p.Y);
      }
    NCollection_List<TopoDS_Shape> faces;
    if (!appendTiles(region, x0, y0, x1, y1, size_t(maxVertices), 0, set, faces))
      return false;
    tiles = faces;
  }
  catch (const ClipperLib::clipperException&)
  {
    return false;
  }
  return true;
}

bool kvnOCTools::ocPolygonFacesOperation(const NCollection_List<TopoDS_Shape>& arguments,
  const NCollection_List<TopoDS_Shape>& tools, NCollection_List<TopoDS_Shape>& resultFaces, OcBoolOpType operation)
{
  resultFaces.Clear();
  ClipperLib::ClipType type = ClipperLib::ctUnion;
  switch (operation)
  {
  case kFuse: type = ClipperLib::ctUnion; break;
  case kCut: type = ClipperLib::ctDifference; break;
  case kCommon: type = ClipperLib::ctIntersection; break;
  default: return false;
  }
  if (arguments.IsEmpty() || tools.IsEmpty())
    return false;
  PolygonSet set;
  Paths subject, clip;
  if (!listPaths(arguments, set, subject) || !listPaths(tools, set, clip))
    return false;
  ClipperLib::PolyTree tree;
  try
  {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    if (!clipper.Execute(type, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
      return false;
  }
  catch (const ClipperLib::clipperException&)
  {
    return false;
  }
  NCollection_List<TopoDS_Shape> faces;
  for (const ClipperLib::PolyNode* outer : tree.Childs)
    if (!appendFaces(*outer, set, faces))
      return false;
  resultFaces = faces;
  return true;
}
