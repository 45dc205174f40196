// Shells extruded to a level, and the textured prism segments and pyramids
// built as free triangles.
#include "kvnOCTexturedPrisms.h"

#include "kvnOCTextureManager.h"
#include "kvnOCWireBuilding.h"
#include "kvnTexturedFaces.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ShapeAnalysis_Edge.hxx>
#include <ShapeFix_Shape.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TopoDS_Shell.hxx>
#include <gce_MakePln.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace
{
  const double kLevelTol = 0.001;
  // The distance the sewn extrusion closes.
  const double kSewingTolerance = 0.001;

  bool zRange(const TopoDS_Shape& shape, double& zmin, double& zmax)
  {
    Bnd_Box box;
    BRepBndLib::Add(shape, box, true);
    if (box.IsVoid())
      return false;
    double x0, y0, x1, y1;
    box.Get(x0, y0, zmin, x1, y1, zmax);
    return true;
  }

  std::shared_ptr<kvnTexturedFaces> groupAt(const std::shared_ptr<kvnOCTextureManager>& manager, int index)
  {
    std::shared_ptr<kvnTexturedFaces> group;
    manager->getTexturedFaces(index, group);
    return group;
  }

  int vertex(kvnTexturedFaces& group, const gp_Pnt& p, double u, double v, double nz)
  {
    kvnVertexObject record;
    record.point = p;
    record.uv = gp_Pnt2d(u, v);
    record.normal = { { 0.0, 0.0, nz } };
    return group.AddVertex(record);
  }

  // A side face as the sewn extrusion makes it: the boundary edge from P to Q, its verticals and the edge at
  // the level; null when no plane takes them.
  TopoDS_Face sideFace(const TopoDS_Edge& edge, const gp_Pnt& P, const gp_Pnt& Q, const TopoDS_Edge& top, double level)
  {
    BRepBuilderAPI_MakeWire side;
    side.Add(edge);
    side.Add(BRepBuilderAPI_MakeEdge(P, gp_Pnt(P.X(), P.Y(), level)).Edge());
    side.Add(BRepBuilderAPI_MakeEdge(Q, gp_Pnt(Q.X(), Q.Y(), level)).Edge());
    side.Add(top);
    if (!side.IsDone())
      return TopoDS_Face();
    BRepBuilderAPI_MakeFace face(side.Wire(), false);
    return face.IsDone() ? face.Face() : TopoDS_Face();
  }

  // The shell's faces, one side face per boundary edge down or up to the level and the cap on their far
  // edges, sewn.
  TopoDS_Shape sewnExtrusion(const TopoDS_Shape& shell, const std::vector<TopoDS_Edge>& edges, double level)
  {
    BRepBuilderAPI_Sewing sewing(kSewingTolerance, true, true, true, false);
    for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next())
      sewing.Add(f.Current());
    std::vector<TopoDS_Edge> cap;
    ShapeAnalysis_Edge analysis;
    for (const TopoDS_Edge& edge : edges)
    {
      const gp_Pnt P = BRep_Tool::Pnt(analysis.FirstVertex(edge));
      const gp_Pnt Q = BRep_Tool::Pnt(analysis.LastVertex(edge));
      const gp_Pnt P1(P.X(), P.Y(), level), Q1(Q.X(), Q.Y(), level);
      const TopoDS_Edge bottom = BRepBuilderAPI_MakeEdge(P1, Q1).Edge();
      const TopoDS_Face side = sideFace(edge, P, Q, bottom, level);
      if (!side.IsNull())
        sewing.Add(side);
      cap.push_back(bottom);
    }
    const TopoDS_Wire capWire = kvnOCWireBuilding::chained(cap);
    if (!capWire.IsNull())
    {
      BRepBuilderAPI_MakeFace capFace(capWire, false);
      if (capFace.IsDone())
        sewing.Add(capFace.Face());
    }
    sewing.Perform();
    // Sewing may give several shells (or loose faces) where the shell's
    // pieces do not meet: each shell makes a solid, loose faces stay faces.
    const TopoDS_Shape sewn = sewing.SewedShape();
    TopoDS_Shape solid;
    if (sewn.ShapeType() == TopAbs_SHELL)
      solid = BRepBuilderAPI_MakeSolid(TopoDS::Shell(sewn)).Solid();
    else
    {
      BRep_Builder builder;
      TopoDS_Compound parts;
      builder.MakeCompound(parts);
      int count = 0;
      for (TopExp_Explorer s(sewn, TopAbs_SHELL); s.More(); s.Next(), ++count)
        builder.Add(parts, BRepBuilderAPI_MakeSolid(TopoDS::Shell(s.Current())).Solid());
      for (TopExp_Explorer f(sewn, TopAbs_FACE, TopAbs_SHELL); f.More(); f.Next(), ++count)
        builder.Add(parts, f.Current());
      if (count == 0)
        return TopoDS_Shape();
      solid = parts;
    }
    return solid;
  }

  bool straight(const TopoDS_Edge& edge)
  {
    double first = 0.0, last = 0.0;
    opencascade::handle<Geom_Curve> curve = BRep_Tool::Curve(edge, first, last);
    if (const opencascade::handle<Geom_TrimmedCurve> trimmed = opencascade::handle<Geom_TrimmedCurve>::DownCast(curve))
      curve = trimmed->BasisCurve();
    return !curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom_Line));
  }

  // How the face runs the edge (reversed when it does not hold it).
  TopAbs_Orientation runIn(const TopoDS_Face& face, const TopoDS_Edge& edge)
  {
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
      if (e.Current().IsSame(edge))
        return e.Current().Orientation();
    return TopAbs_INTERNAL;
  }

  TopoDS_Edge straightEdge(const TopoDS_Vertex& from, const TopoDS_Vertex& to)
  {
    BRep_Builder builder;
    const gp_Pnt p1 = BRep_Tool::Pnt(from), p2 = BRep_Tool::Pnt(to);
    TopoDS_Edge edge;
    builder.MakeEdge(edge, new Geom_Line(gp_Lin(p1, gp_Vec(p1, p2))), Precision::Confusion());
    builder.Add(edge, from.Oriented(TopAbs_FORWARD));
    builder.Add(edge, to.Oriented(TopAbs_REVERSED));
    builder.Range(edge, 0.0, p1.Distance(p2));
    return edge;
  }

  // The edges of a shell's faces as the faces run them, and its free edges by the indices of their end
  // vertices; the vertices found by cells as wide as the sewing's tolerance, so that a boundary point finds
  // the vertex within the kernel's confusion of it.
  class ShellEdges
  {
  public:
    // False where the shell's edges are not all run forward or back by faces of the map.
    bool take(const TopoDS_Shape& shell, const TopTools_IndexedDataMapOfShapeListOfShape& edgeFaces)
    {
      // Each edge of the shell's faces as they run it: an inner edge twice, opposite ways, a free edge once.
      m_edgeCount = size_t(edgeFaces.Extent());
      m_uses.assign(m_edgeCount + 1, 0);
      m_runs.assign(m_edgeCount + 1, 0);
      m_run.assign(m_edgeCount + 1, TopoDS_Edge());
      for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next())
      {
        m_faces.push_back(TopoDS::Face(f.Current()));
        for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next())
        {
          const size_t i = size_t(edgeFaces.FindIndex(e.Current()));
          const TopAbs_Orientation o = e.Current().Orientation();
          if (i == 0 || (o != TopAbs_FORWARD && o != TopAbs_REVERSED))
            return false;
          ++m_uses[i];
          m_runs[i] += o == TopAbs_FORWARD ? 1 : -1;
          m_run[i] = TopoDS::Edge(e.Current());
        }
      }
      return true;
    }

    // False where a free edge is not straight, or two run between the same vertices.
    bool findFreeEdges()
    {
      for (size_t i = 1; i <= m_edgeCount; ++i)
      {
        if (m_uses[i] == 2 && m_runs[i] == 0)
          continue;
        if (m_uses[i] != 1 || !straight(m_run[i]))
          return false;
        const TopoDS_Vertex a = TopExp::FirstVertex(m_run[i], true), b = TopExp::LastVertex(m_run[i], true);
        if (a.IsNull() || b.IsNull() || !m_freeEdges.emplace(std::make_pair(m_ends.Add(a), m_ends.Add(b)), i).second)
          return false;
      }
      for (int i = 1; i <= m_ends.Extent(); ++i)
        m_cells[cellOf(BRep_Tool::Pnt(TopoDS::Vertex(m_ends(i))), 0, 0, 0)].push_back(i);
      return true;
    }

    size_t freeEdgeCount() const { return m_freeEdges.size(); }
    const std::vector<TopoDS_Face>& faces() const { return m_faces; }

    // The one vertex within the confusion of the point, 0 when none or several are.
    int vertexAt(const gp_Pnt& p) const
    {
      int found = 0;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          for (int dz = -1; dz <= 1; ++dz)
          {
            const auto cell = m_cells.find(cellOf(p, dx, dy, dz));
            if (cell == m_cells.end())
              continue;
            for (int i : cell->second)
              if (BRep_Tool::Pnt(TopoDS::Vertex(m_ends(i))).Distance(p) <= Precision::Confusion())
              {
                if (found != 0)
                  return 0;
                found = i;
              }
          }
      return found;
    }

    // The free edge from vertex p to q (forward) or from q to p, taken; null when neither is left.
    TopoDS_Edge takeFreeEdge(int p, int q, bool& forward)
    {
      auto found = m_freeEdges.find(std::make_pair(p, q));
      forward = found != m_freeEdges.end();
      if (!forward)
        found = m_freeEdges.find(std::make_pair(q, p));
      if (found == m_freeEdges.end())
        return TopoDS_Edge();
      const TopoDS_Edge edge = m_run[found->second];
      m_freeEdges.erase(found);
      return edge;
    }

  private:
    using Cell = std::array<long long, 3>;
    // A coordinate's cell; coordinates beyond what a cell number holds share the outermost cells (the
    // vertices are still told apart by their distance).
    static long long cellIndex(double v)
    {
      const double c = std::floor(v / kSewingTolerance);
      const double outermost = 4e18;
      if (std::isnan(c))
        return 0;
      return (long long)std::max(-outermost, std::min(c, outermost));
    }
    static Cell cellOf(const gp_Pnt& p, int dx, int dy, int dz)
    {
      return Cell{cellIndex(p.X()) + dx, cellIndex(p.Y()) + dy, cellIndex(p.Z()) + dz};
    }

    size_t m_edgeCount = 0;
    std::vector<int> m_uses, m_runs;
    std::vector<TopoDS_Edge> m_run;
    std::vector<TopoDS_Face> m_faces;
    TopTools_IndexedMapOfShape m_ends;
    std::map<std::pair<int, int>, size_t> m_freeEdges;
    std::map<Cell, std::vector<int>> m_cells;
  };

  // The boundary's edges matched to the shell's free edges, all run alike by the shell: from P to Q (along)
  // or back; the vertices the shell's edges start (at) and end (next) at along the boundary.
  struct BoundaryMatch
  {
    std::vector<TopoDS_Edge> matched;
    std::vector<TopoDS_Vertex> at, next;
    std::vector<gp_Pnt> corner;
    bool along = true;
  };

  bool matchBoundary(ShellEdges& shellEdges, const std::vector<TopoDS_Edge>& boundary, double level,
    BoundaryMatch& m)
  {
    const size_t n = boundary.size();
    ShapeAnalysis_Edge analysis;
    m.matched.resize(n);
    m.at.resize(n);
    m.next.resize(n);
    m.corner.resize(n);
    for (size_t j = 0; j < n; ++j)
    {
      const TopoDS_Edge& edge = boundary[j];
      const TopoDS_Vertex pv = analysis.FirstVertex(edge), qv = analysis.LastVertex(edge);
      if (pv.IsNull() || qv.IsNull() || !straight(edge))
        return false;
      const gp_Pnt P = BRep_Tool::Pnt(pv), Q = BRep_Tool::Pnt(qv);
      if (gp_Pnt(P.X(), P.Y(), 0.0).Distance(gp_Pnt(Q.X(), Q.Y(), 0.0)) <= Precision::Confusion() ||
          std::fabs(P.Z() - level) <= Precision::Confusion() || std::fabs(Q.Z() - level) <= Precision::Confusion())
        return false;
      const int p = shellEdges.vertexAt(P), q = shellEdges.vertexAt(Q);
      if (p == 0 || q == 0)
        return false;
      bool forward = false;
      const TopoDS_Edge found = shellEdges.takeFreeEdge(p, q, forward);
      if (found.IsNull() || (j > 0 && forward != m.along))
        return false;
      m.along = forward;
      m.matched[j] = found;
      const TopoDS_Vertex first = TopExp::FirstVertex(found, true), last = TopExp::LastVertex(found, true);
      m.at[j] = m.along ? first : last;
      m.next[j] = m.along ? last : first;
      m.corner[j] = P;
    }
    for (size_t j = 0; j < n; ++j)
      if (!m.next[j].IsSame(m.at[(j + 1) % n]))
        return false;
    return true;
  }

  // The side face of boundary edge j, on the plane the sewn form's has, added to the result turned against
  // the shell's faces along the shared edge. False where the side cannot be made so. topAlong: whether the
  // side runs its edge at the level from P to Q, as the result holds it.
  bool addSide(BRep_Builder& builder, TopoDS_Shell& result, const BoundaryMatch& m, const TopoDS_Edge& boundaryEdge,
    size_t j, const std::vector<TopoDS_Edge>& vertical, const std::vector<TopoDS_Edge>& top, double level,
    bool& topAlong)
  {
    const size_t n = m.corner.size();
    const gp_Pnt& P = m.corner[j];
    const gp_Pnt& Q = m.corner[(j + 1) % n];
    const TopoDS_Face made = sideFace(boundaryEdge, P, Q,
      BRepBuilderAPI_MakeEdge(gp_Pnt(P.X(), P.Y(), level), gp_Pnt(Q.X(), Q.Y(), level)).Edge(), level);
    const TopAbs_Orientation o = made.IsNull() ? TopAbs_INTERNAL : runIn(made, boundaryEdge);
    if (o != TopAbs_FORWARD && o != TopAbs_REVERSED)
      return false;
    // The made face's way round: from P to Q along its boundary edge, or back.
    const bool sideAlong = o == boundaryEdge.Orientation();
    const TopoDS_Edge low = m.along == sideAlong ? m.matched[j] : TopoDS::Edge(m.matched[j].Reversed());
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    builder.Add(wire, low);
    if (sideAlong)
    {
      builder.Add(wire, vertical[(j + 1) % n]);
      builder.Add(wire, top[j].Reversed());
      builder.Add(wire, vertical[j].Reversed());
    }
    else
    {
      builder.Add(wire, vertical[j]);
      builder.Add(wire, top[j]);
      builder.Add(wire, vertical[(j + 1) % n].Reversed());
    }
    wire.Closed(true);
    TopLoc_Location location;
    const opencascade::handle<Geom_Surface> surface = BRep_Tool::Surface(made, location);
    TopoDS_Face side;
    builder.MakeFace(side, surface, location, BRep_Tool::Tolerance(made));
    builder.Add(side, wire);
    // Run against the shell's faces along the shared edge.
    const bool turned = sideAlong == m.along;
    builder.Add(result, turned ? side.Reversed() : TopoDS_Shape(side));
    topAlong = sideAlong == turned;
    return true;
  }

  // The cap on the edges at the level, turned as the first side's top edge asks. False where it cannot be made.
  bool addCap(BRep_Builder& builder, TopoDS_Shell& result, const std::vector<TopoDS_Edge>& top, bool firstTopAlong)
  {
    TopoDS_Wire rim;
    builder.MakeWire(rim);
    for (const TopoDS_Edge& edge : top)
      builder.Add(rim, edge);
    rim.Closed(true);
    BRepBuilderAPI_MakeFace capFace(rim, false);
    if (!capFace.IsDone())
      return false;
    const TopoDS_Face cap = capFace.Face();
    const TopAbs_Orientation o = runIn(cap, top[0]);
    if (o != TopAbs_FORWARD && o != TopAbs_REVERSED)
      return false;
    builder.Add(result, (o == TopAbs_FORWARD) == firstTopAlong ? cap.Reversed() : TopoDS_Shape(cap));
    return true;
  }

  // The solid the sewing gives when the boundary runs along the shell's free edges one to one (straight
  // edges with the same end points, the shell's faces turned alike), assembled without it: the shell's faces
  // as they are, each side face on the plane the sewn form's has and sharing the shell's edge, one vertical
  // edge per boundary vertex and one edge at the level per side, which the cap shares; the sides and the cap
  // turned as the shell's faces are. Null where the boundary does not fit so; the faces are sewn then.
  TopoDS_Shape assembledExtrusion(const TopoDS_Shape& shell, const TopTools_IndexedDataMapOfShapeListOfShape& edgeFaces,
    const std::vector<TopoDS_Edge>& boundary, double level)
  {
    const size_t n = boundary.size();
    if (n < 3)
      return TopoDS_Shape();
    ShellEdges shellEdges;
    if (!shellEdges.take(shell, edgeFaces) || !shellEdges.findFreeEdges() || shellEdges.freeEdgeCount() != n)
      return TopoDS_Shape();
    BoundaryMatch m;
    if (!matchBoundary(shellEdges, boundary, level, m))
      return TopoDS_Shape();

    BRep_Builder builder;
    std::vector<TopoDS_Vertex> high(n);
    std::vector<TopoDS_Edge> vertical(n), top(n);
    for (size_t j = 0; j < n; ++j)
    {
      builder.MakeVertex(high[j], gp_Pnt(m.corner[j].X(), m.corner[j].Y(), level), Precision::Confusion());
      vertical[j] = straightEdge(m.at[j], high[j]);
    }
    for (size_t j = 0; j < n; ++j)
      top[j] = straightEdge(high[j], high[(j + 1) % n]);
    TopoDS_Shell result;
    builder.MakeShell(result);
    for (const TopoDS_Face& face : shellEdges.faces())
      builder.Add(result, face);
    bool firstTopAlong = true;
    for (size_t j = 0; j < n; ++j)
    {
      bool topAlong = true;
      if (!addSide(builder, result, m, boundary[j], j, vertical, top, level, topAlong))
        return TopoDS_Shape();
      if (j == 0)
        firstTopAlong = topAlong;
    }
    if (!addCap(builder, result, top, firstTopAlong))
      return TopoDS_Shape();
    result.Closed(true);
    return BRepBuilderAPI_MakeSolid(result).Solid();
  }
}

TopoDS_Shape kvnOCTexturedPrisms::ExtrudeShell(const TopoDS_Shape& shell, const TopoDS_Wire& boundary, double level,
  std::shared_ptr<kvnOCTextureManager>& textureManager)
{
  if (shell.IsNull())
    return TopoDS_Shape();
  TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
  TopExp::MapShapesAndAncestors(shell, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
  double zmin = 0.0, zmax = 0.0;
  if (!zRange(shell, zmin, zmax) || (zmin <= level && level <= zmax))
    return TopoDS_Shape();
  const bool up = level > zmax;

  std::vector<TopoDS_Edge> edges;
  if (!boundary.IsNull())
  {
    for (BRepTools_WireExplorer ex(boundary); ex.More(); ex.Next())
      edges.push_back(ex.Current());
  }
  else
  {
    // The free edges: no other face of the shell along them.
    for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next())
      for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next())
      {
        const TopTools_ListOfShape* faces = edgeFaces.Seek(e.Current());
        bool adjacent = false;
        if (faces)
          for (const TopoDS_Shape& other : *faces)
            adjacent = adjacent || !other.IsSame(f.Current());
        if (!adjacent)
          edges.push_back(TopoDS::Edge(e.Current()));
      }
  }

  TopoDS_Shape solid = boundary.IsNull() ? TopoDS_Shape() : assembledExtrusion(shell, edgeFaces, edges, level);
  if (solid.IsNull())
    solid = sewnExtrusion(shell, edges, level);
  if (solid.IsNull())
    return TopoDS_Shape();

  if (textureManager)
  {
    textureManager->resizeTexturedFaces(std::max(3, textureManager->nbTexturedFaces()));
    for (TopExp_Explorer f(solid, TopAbs_FACE); f.More(); f.Next())
    {
      double lo = 0.0, hi = 0.0;
      if (!zRange(f.Current(), lo, hi))
        continue;
      const bool loAt = std::fabs(lo - level) < kLevelTol, hiAt = std::fabs(hi - level) < kLevelTol;
      const bool loAway = std::fabs(lo - level) > kLevelTol, hiAway = std::fabs(hi - level) > kLevelTol;
      int index = 0;
      if (up)
        index = (loAt && hiAt) ? 0 : ((hiAt && loAway) ? 2 : 1);
      else if (!loAt)
        index = 0;
      else if (hiAt)
        index = 1;
      else if (hiAway)
        index = 2;
      else
        index = 0;
      const std::shared_ptr<kvnTexturedFaces> group = groupAt(textureManager, index);
      if (group)
        group->addFace(TopoDS::Face(f.Current()), 0.0, 0.0, 0);
    }
  }
  return solid;
}

void kvnOCTexturedPrisms::ocMakePrism(double level, gp_Pnt startA, gp_Pnt startB, gp_Pnt endA, gp_Pnt endB,
  std::shared_ptr<kvnOCTextureManager>& textureManager, double& lengthA, double& lengthB, bool unitU, bool unitV,
  OcMakePrismUVType uvType, bool relativeLevel, bool alongNormal)
{
  if (!textureManager)
    return;
  double dA = startA.Distance(endA), dB = startB.Distance(endB);
  switch (uvType)
  {
  case OcPrismUVAverage:
    dA = dB = (dA + dB) * 0.5;
    break;
  case OcPrismUVShorter:
    dA = dB = std::min(dA, dB);
    break;
  case OcPrismUVLonger:
    dA = dB = std::max(dA, dB);
    break;
  default:
    break;
  }
  const double wStart = startA.Distance(startB), wEnd = endA.Distance(endB);
  const double reference = relativeLevel ? 0.0 : startA.Z();

  textureManager->newTexturedFaces(3);
  const std::shared_ptr<kvnTexturedFaces> g0 = groupAt(textureManager, 0), g1 = groupAt(textureManager, 1),
                                          sides = groupAt(textureManager, 2);
  kvnTexturedFaces& given = level >= reference ? *g1 : *g0;
  kvnTexturedFaces& shifted = level >= reference ? *g0 : *g1;

  const gp_Pnt corners[4] = { startA, startB, endA, endB };
  gp_Pnt moved[4];
  if (alongNormal)
  {
    // Corners without a plane: nothing to build, but the lengths run on.
    gce_MakePln plane(startA, startB, endA);
    if (!plane.IsDone())
    {
      lengthA += dA;
      lengthB += dB;
      return;
    }
    const gp_Vec n(plane.Value().Axis().Direction());
    for (int i = 0; i < 4; ++i)
      moved[i] = corners[i].Translated(-level * n);
  }
  else
    for (int i = 0; i < 4; ++i)
      moved[i] = relativeLevel ? corners[i].Translated(gp_Vec(0, 0, level))
                               : gp_Pnt(corners[i].X(), corners[i].Y(), level);
  const bool wind = (alongNormal || relativeLevel) && level < 0.0;

  // Given cap.
  const int sA = vertex(given, startA, unitU ? 0.0 : lengthA, 0.0, 1.0);
  const int sB = vertex(given, startB, unitU ? 0.0 : lengthB, unitV ? 1.0 : wStart, 1.0);
  const int eA = vertex(given, endA, unitU ? 1.0 : lengthA + dA, 0.0, 1.0);
  const int eB = vertex(given, endB, unitU ? 1.0 : lengthB + dB, unitV ? 1.0 : wEnd, 1.0);
  if (wind)
  {
    given.AddTriangle(sA, eA, eB, true);
    given.AddTriangle(eB, sB, sA, true);
  }
  else
  {
    given.AddTriangle(eB, eA, sA, true);
    given.AddTriangle(sA, sB, eB, true);
  }
  // Offset cap.
  const int sA1 = vertex(shifted, moved[0], lengthA, 0.0, -1.0);
  const int sB1 = vertex(shifted, moved[1], lengthB, wStart, -1.0);
  const int eA1 = vertex(shifted, moved[2], lengthA + dA, 0.0, -1.0);
  const int eB1 = vertex(shifted, moved[3], lengthB + dB, wEnd, -1.0);
  if (wind)
  {
    shifted.AddTriangle(eB1, eA1, sA1, true);
    shifted.AddTriangle(sA1, sB1, eB1, true);
  }
  else
  {
    shifted.AddTriangle(sA1, eA1, eB1, true);
    shifted.AddTriangle(eB1, sB1, sA1, true);
  }
  // Sides: from corner p to corner q with their u values; side A adds its
  // vertices from its end (startA) first.
  struct Quad
  {
    int p, q;
    double up, uq;
    bool qFirst;
  };
  const Quad quads[4] = { { 0, 1, 0.0, wStart, false }, { 1, 3, lengthB, lengthB + dB, false },
    { 3, 2, 0.0, wEnd, false }, { 2, 0, lengthA + dA, lengthA, true } };
  for (const Quad& quad : quads)
  {
    int P, P1, Q, Q1;
    auto add = [&](int corner, double u, int& plain, int& primed) {
      plain = vertex(*sides, corners[corner], u, 0.0, 1.0);
      primed = vertex(*sides, moved[corner], u, corners[corner].Z() - level, -1.0);
    };
    if (quad.qFirst)
    {
      add(quad.q, quad.uq, Q, Q1);
      add(quad.p, quad.up, P, P1);
    }
    else
    {
      add(quad.p, quad.up, P, P1);
      add(quad.q, quad.uq, Q, Q1);
    }
    if (wind)
    {
      sides->AddTriangle(P1, P, Q1, true);
      sides->AddTriangle(Q, Q1, P, true);
    }
    else
    {
      sides->AddTriangle(Q1, P, P1, true);
      sides->AddTriangle(P, Q1, Q, true);
    }
  }
  lengthA += dA;
  lengthB += dB;
}

void kvnOCTexturedPrisms::ocMakePrism(double baseLevel, double height, gp_Pnt2d startA, gp_Pnt2d startB, gp_Pnt2d endA,
  gp_Pnt2d endB, std::shared_ptr<kvnOCTextureManager>& textureManager, double& lengthA, double& lengthB, bool unitU,
  bool unitV, OcMakePrismUVType uvType)
{
  const double top = baseLevel + height;
  ocMakePrism(baseLevel, gp_Pnt(startA.X(), startA.Y(), top), gp_Pnt(startB.X(), startB.Y(), top),
    gp_Pnt(endA.X(), endA.Y(), top), gp_Pnt(endB.X(), endB.Y(), top), textureManager, lengthA, lengthB, unitU, unitV,
    uvType, false, false);
}

void kvnOCTexturedPrisms::ocMakePyramid(double height, gp_Pnt baseCentre, double sizeX, double sizeY,
  std::shared_ptr<kvnOCTextureManager>& textureManager)
{
  if (!textureManager)
    return;
  textureManager->newTexturedFaces(1);
  const std::shared_ptr<kvnTexturedFaces> group = groupAt(textureManager, 0);
  const double cx = baseCentre.X(), cy = baseCentre.Y(), cz = baseCentre.Z();
  const double hx = sizeX / 2.0, hy = sizeY / 2.0, ax = std::fabs(sizeX), ay = std::fabs(sizeY);
  const int b00 = vertex(*group, gp_Pnt(cx - hx, cy - hy, cz), 0.0, 0.0, -1.0);
  const int b01 = vertex(*group, gp_Pnt(cx - hx, cy + hy, cz), 0.0, ay, -1.0);
  const int b10 = vertex(*group, gp_Pnt(cx + hx, cy - hy, cz), ax, 0.0, -1.0);
  const int b11 = vertex(*group, gp_Pnt(cx + hx, cy + hy, cz), ax, ay, -1.0);
  const gp_Pnt apex(cx, cy, cz + height);
  const int t0 = vertex(*group, apex, std::sqrt(sizeX * sizeX + sizeY * sizeY) / 2.0, height, 1.0);
  const int t1 = vertex(*group, apex, ay / 2.0, height, 1.0);
  const int t2 = vertex(*group, apex, ax / 2.0, height, 1.0);
  const int t3 = vertex(*group, apex, ay / 2.0, height, 1.0);
  group->AddTriangle(b10, t0, b00, true);
  group->AddTriangle(b00, t1, b01, true);
  group->AddTriangle(b01, t2, b11, true);
  group->AddTriangle(b11, t3, b10, true);
  group->AddTriangle(b10, b00, b11, true);
  group->AddTriangle(b11, b00, b01, true);
}
