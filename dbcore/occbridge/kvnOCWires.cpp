// Polylines to wires and back, curve sampling, point-list clean-up, wire
// fixing and the chaining of loose curves.
#include "kvnOCTools.h"

#include "OdGeCurve3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGePlane.h"
#include "OdError.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepLib_MakeFace.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Plane.hxx>
#include <ShapeExtend_WireData.hxx>
#include <ShapeFix_Wire.hxx>
#include <Standard_Failure.hxx>
#include <Standard_NullObject.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

namespace
{
  double distToSegment(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b)
  {
    const OdGeVector3d ab = b - a;
    const double len2 = ab.lengthSqrd();
    if (len2 <= 0.0)
      return p.distanceTo(a);
    double t = (p - a).dotProduct(ab) / len2;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return p.distanceTo(a + ab * t);
  }

  double distToSegment(const OdGePoint2d& p, const OdGePoint2d& a, const OdGePoint2d& b)
  {
    return distToSegment(OdGePoint3d(p.x, p.y, 0), OdGePoint3d(a.x, a.y, 0), OdGePoint3d(b.x, b.y, 0));
  }

  OdGePoint3d vertexPoint(const TopoDS_Vertex& v) { return kvnOCTools::ocPtConv(BRep_Tool::Pnt(v)); }

  // One pass that keeps the rules of removal in place: a point goes when the
  // next one repeats it or when it lies on the segment between its
  // neighbours; the list is compacted, so the cost stays linear.
  template <class P, class A>
  void fixPoints(A& points, bool removeCollinear, double collinearTolerance, double duplicateTolerance)
  {
    const int n = int(points.size());
    if (n < 2)
      return;
    const P first = points[0];
    const bool closed = points[0].distanceTo(points[n - 1]) <= 1e-6;
    P* data = points.asArrayPtr();
    int out = 1;  // data[0 .. out) are kept
    for (int i = 1; i < n; ++i)
    {
      const P p = data[i];
      if (out >= 2
        && (p.distanceTo(data[out - 1]) <= duplicateTolerance
          || (removeCollinear && distToSegment(data[out - 1], data[out - 2], p) <= collinearTolerance)))
        --out;
      data[out++] = p;
    }
    points.resize(out);
    if (closed && points.size() > 1 && points[0].distanceTo(points[points.size() - 1]) > 1e-6)
      points.append(first);
  }

  struct CellKey
  {
    std::int64_t x, y, z;
    bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct CellHash
  {
    size_t operator()(const CellKey& k) const
    {
      return size_t(k.x * 73856093) ^ size_t(k.y * 19349663) ^ size_t(k.z * 83492791);
    }
  };

  // Chain starts in buckets of cells no smaller than the largest tolerance
  // used, so a point's matches lie in its cell or the 26 around it.
  class StartGrid
  {
  public:
    explicit StartGrid(double cell) : m_cell(cell) {}
    CellKey key(const OdGePoint3d& p) const
    {
      return { std::int64_t(std::floor(p.x / m_cell)), std::int64_t(std::floor(p.y / m_cell)),
        std::int64_t(std::floor(p.z / m_cell)) };
    }
    void add(const OdGePoint3d& p, int chain) { m_cells[key(p)].push_back(chain); }
    void remove(const OdGePoint3d& p, int chain)
    {
      auto it = m_cells.find(key(p));
      if (it == m_cells.end())
        return;
      auto& v = it->second;
      for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == chain)
        {
          v.erase(v.begin() + i);
          break;
        }
    }
    // The smallest chain index (other than skip, and accepted by ok) whose
    // start is within tol of p; -1 when none.
    template <class F>
    int find(const OdGePoint3d& p, const OdGeTol& tol, int skip, F ok) const
    {
      const CellKey k = key(p);
      int best = -1;
      for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy)
          for (std::int64_t dz = -1; dz <= 1; ++dz)
          {
            auto it = m_cells.find({ k.x + dx, k.y + dy, k.z + dz });
            if (it == m_cells.end())
              continue;
            for (int c : it->second)
              if (c != skip && (best < 0 || c < best) && ok(c, tol))
                best = c;
          }
      return best;
    }

  private:
    double m_cell;
    std::unordered_map<CellKey, std::vector<int>, CellHash> m_cells;
  };
}

// ---- Polylines and wires ----
namespace
{
  // The vertices of the walk along the wire's edges, its end last, when each
  // edge starts where the one before it ends, as polygon and wire makers
  // store them: the walk the wire explorer would make, without the vertex
  // maps it builds. False for any other wire.
  bool verticesInWalkingOrder(const TopoDS_Wire& wire, std::vector<TopoDS_Vertex>& vertices)
  {
    TopoDS_Vertex previous;
    std::vector<const void*> starts;
    starts.reserve(size_t(wire.NbChildren()) + 1);
    vertices.reserve(size_t(wire.NbChildren()) + 1);
    for (TopoDS_Iterator it(wire); it.More(); it.Next())
    {
      if (it.Value().ShapeType() != TopAbs_EDGE)
        return false;
      const TopoDS_Edge& edge = TopoDS::Edge(it.Value());
      TopoDS_Vertex first, last;
      TopExp::Vertices(edge, first, last, true);
      if (first.IsNull() || last.IsNull() || BRep_Tool::Degenerated(edge) || first.IsSame(last) ||
          (!vertices.empty() && !first.IsSame(previous)))
        return false;
      vertices.push_back(first);
      starts.push_back(first.TShape().get());
      previous = last;
    }
    if (vertices.empty())
      return false;
    // Every start once; a walk that comes back to a vertex other than its
    // start is left to the explorer.
    const void* end = previous.TShape().get();
    if (end != starts.front() || !previous.IsSame(vertices.front()))
      starts.push_back(end);
    std::sort(starts.begin(), starts.end());
    if (std::adjacent_find(starts.begin(), starts.end()) != starts.end())
      return false;
    vertices.push_back(previous);
    return true;
  }
}


void kvnOCTools::ocPolylineToWire(const OdGePoint3dArray& points, TopoDS_Wire& wire, bool fix, bool markClosed)
{
  BRepBuilderAPI_MakePolygon polygon;
  for (const OdGePoint3d& p : points)
    polygon.Add(ocPtConv(p));
  const bool endsEqual = points.last().isEqualTo(points[0]);
  // A wire flagged closed must have its closing edge.
  if (endsEqual || markClosed)
    polygon.Close();
  polygon.Build();
  wire = polygon.Wire();
  if (fix && !wire.IsNull())
    fixWire(wire, TopoDS_Face(), 0.001, true, false, true, true, true, true, true, true, true, true, true, true,
      true, true, true, true, true, true, true, true, true, true, true, true, true);
  wire.Closed(markClosed || endsEqual);
}

void kvnOCTools::ocPolyline2DToWire(const OdGePoint2dArray& points, TopoDS_Wire& wire, gp_Pnt planeOrigin,
  OdGeVector3d planeNormal, bool close)
{
  const opencascade::handle<Geom_Plane> plane = new Geom_Plane(planeOrigin, gp_Dir(ocVecConv(planeNormal)));
  BRepBuilderAPI_MakePolygon polygon;
  for (const OdGePoint2d& p : points)
    polygon.Add(gp_Pnt(p.x, p.y, plane->Value(p.x, p.y).Z()));
  const bool closed = close || points.last().isEqualTo(points[0]);
  if (closed)
    polygon.Close();
  polygon.Build();
  wire = polygon.Wire();
  wire.Closed(closed);
}

void kvnOCTools::ocWireToPolyline(const TopoDS_Wire& wire, OdGePoint3dArray& points, bool removeCollinear,
  double tolerance, TopoDS_Vertex* start)
{
  if (wire.IsNull())
    return;
  const bool closed = wire.Closed();
  auto take = [&](const OdGePoint3d& p) {
    if (points.isEmpty() || p.distanceTo(points.last()) > tolerance)
    {
      const int n = int(points.size());
      if (removeCollinear && n >= 2 && distToSegment(points[n - 1], points[n - 2], p) <= tolerance)
        points.removeLast();
      points.append(p);
    }
    else
      points.last() = p;
  };
  TopoDS_Vertex last;
  std::vector<TopoDS_Vertex> walk;
  if (verticesInWalkingOrder(wire, walk))
  {
    points.reserve(points.size() + unsigned(walk.size()));
    for (size_t i = 0; i + 1 < walk.size(); ++i)
      take(vertexPoint(walk[i]));
    last = walk.back();
    if (start)
      *start = walk.front();
  }
  else
    for (BRepTools_WireExplorer explorer(wire); explorer.More(); explorer.Next())
    {
      if (start && last.IsNull())
        *start = explorer.CurrentVertex();
      take(vertexPoint(explorer.CurrentVertex()));
      last = TopExp::LastVertex(explorer.Current(), true);
    }
  if (last.IsNull())
    return;
  // The vertex where the walk ended.
  take(vertexPoint(last));
  const int n = int(points.size());
  const bool endsEqual = n >= 2 && points[0].isEqualTo(points[n - 1]);
  if (closed && !endsEqual && n >= 2)
  {
    if (distToSegment(points[0], points[n - 1], points[1]) <= tolerance)
      points[0] = points[n - 1];
    else
      points.append(OdGePoint3d(points[0]));
  }
  else if (!closed && endsEqual)
    points.removeLast();
}

TopoDS_Vertex kvnOCTools::ocWireStartVertex(const TopoDS_Wire& wire)
{
  if (wire.IsNull())
    return TopoDS_Vertex();
  std::vector<TopoDS_Vertex> walk;
  if (verticesInWalkingOrder(wire, walk))
    return walk.front();
  BRepTools_WireExplorer explorer(wire);
  return explorer.More() ? explorer.CurrentVertex() : TopoDS_Vertex();
}

void kvnOCTools::ocWireToPolyline2D(const TopoDS_Wire& wire, OdGePoint2dArray& points, gp_Pnt planeOrigin,
  OdGeVector3d planeNormal, bool removeCollinear, double tolerance, TopoDS_Vertex* start)
{
  OdGePoint3dArray local;
  ocWireToPolyline(wire, local, removeCollinear, tolerance, start);
  points.reserve(points.size() + local.size());
  const OdGePlane plane(ocPtConv(planeOrigin), planeNormal);
  for (const OdGePoint3d& p : local)
  {
    const OdGePoint3d q = plane.closestPointTo(p);
    const OdGePoint2d p2(q.x, q.y);
    if (points.isEmpty() || p2.distanceTo(points.last()) > tolerance)
      points.append(p2);
  }
}

void kvnOCTools::ocCurveToPolyline(opencascade::handle<Geom_Curve> curve, OdGePoint3dArray& points,
  double deflection)
{
  if (curve.IsNull())
    throw Standard_NullObject("ocCurveToPolyline: null curve");
  GeomAdaptor_Curve adaptor(curve, curve->FirstParameter(), curve->LastParameter());
  GCPnts_QuasiUniformDeflection sampler(adaptor, deflection, GeomAbs_C0);
  const int n = sampler.NbPoints();
  for (int i = 1; i <= n; ++i)
    points.append(ocPtConv(sampler.Value(i)));
}

void kvnOCTools::ocCurveToPolyline_Tan(opencascade::handle<Geom_Curve> curve, OdGePoint3dArray& points,
  double angularDeflection)
{
  if (curve.IsNull())
    throw Standard_NullObject("ocCurveToPolyline_Tan: null curve");
  GeomAdaptor_Curve adaptor(curve, curve->FirstParameter(), curve->LastParameter());
  GCPnts_TangentialDeflection sampler(adaptor, angularDeflection, 0.01, 7, 1e-9, 1e-7);
  for (int i = 1; i <= sampler.NbPoints(); ++i)
    points.append(ocPtConv(sampler.Value(i)));
}

void kvnOCTools::ocCurveToPolyline2D(opencascade::handle<Geom_Curve> curve, OdGePoint2dArray& points,
  double deflection, gp_Pnt planeOrigin, OdGeVector3d planeNormal)
{
  const gp_Pln plane(planeOrigin, gp_Dir(ocVecConv(planeNormal)));
  const opencascade::handle<Geom2d_Curve> flat = GeomAPI::To2d(curve, plane);
  Geom2dAdaptor_Curve adaptor(flat, flat->FirstParameter(), flat->LastParameter());
  GCPnts_QuasiUniformDeflection sampler(adaptor, deflection, GeomAbs_C0);
  const int n = sampler.NbPoints();
  for (int i = 1; i <= n; ++i)
  {
    const gp_Pnt2d p = flat->Value(sampler.Parameter(i));
    points.append(OdGePoint2d(p.X(), p.Y()));
  }
}

void kvnOCTools::fixPolyline(OdGePoint3dArray& points, bool removeCollinear, double collinearTolerance,
  double duplicateTolerance)
{
  fixPoints<OdGePoint3d>(points, removeCollinear, collinearTolerance, duplicateTolerance);
}

void kvnOCTools::fixPolyline2D(OdGePoint2dArray& points, bool removeCollinear, double collinearTolerance,
  double duplicateTolerance)
{
  fixPoints<OdGePoint2d>(points, removeCollinear, collinearTolerance, duplicateTolerance);
}

TopoDS_Wire kvnOCTools::fixWire(TopoDS_Wire& wire, TopoDS_Face face, double precision, bool s1, bool s2, bool s3,
  bool, bool s5, bool s6, bool s7, bool s8, bool s9, bool s10, bool s11, bool s12, bool s13, bool s14, bool s15,
  bool s16, bool s17, bool s18, bool s19, bool s20, bool, bool s22, bool s23, bool s24, bool s25)
{
  if (wire.IsNull())
    throw Standard_Failure("Null Wire!");
  const TopoDS_Wire before = wire;
  try
  {
    if (face.IsNull())
      face = BRepLib_MakeFace(wire, false).Face();
    ShapeFix_Wire fixer(wire, face, precision);
    fixer.SetPrecision(precision);
    fixer.ModifyGeometryMode() = s1;
    fixer.ModifyTopologyMode() = s2;
    fixer.FixDegeneratedMode() = s3;
    fixer.FixConnectedMode() = s5;
    fixer.FixNotchedEdgesMode() = s6;
    fixer.FixSelfIntersectionMode() = s7;
    fixer.FixSelfIntersectingEdgeMode() = s7;
    fixer.FixIntersectingEdgesMode() = s7;
    fixer.FixNonAdjacentIntersectingEdgesMode() = s7;
    fixer.FixSmallMode() = s8;
    fixer.FixEdgeCurvesMode() = s9;
    fixer.FixLackingMode() = s10;
    fixer.FixSeamMode() = s11;
    fixer.FixTailMode() = s12;
    fixer.FixGaps2dMode() = s13;
    fixer.FixGaps3dMode() = s14;
    fixer.FixShiftedMode() = s15;
    fixer.FixGapsByRangesMode() = s16;
    fixer.FixAddPCurveMode() = s17;
    fixer.FixAddCurve3dMode() = s18;
    fixer.FixRemovePCurveMode() = s19;
    fixer.FixRemoveCurve3dMode() = s20;
    fixer.FixSameParameterMode() = s22;
    fixer.FixVertexToleranceMode() = s23;
    fixer.ModifyRemoveLoopMode() = s24;
    fixer.PreferencePCurveMode() = s25;
    fixer.FixReorderMode() = 1;
    fixer.FixReversed2dMode() = 1;
    wire.Closed(fixer.ClosedWireMode());
    fixer.Perform();
    const TopoDS_Wire fixed = fixer.WireData()->Wire();
    if (fixed.IsNull())
      wire = before;
    else
      wire = fixed;
  }
  catch (const Standard_Failure&)
  {
    // A fixing that fails half-way leaves the wire as it came.
    wire = before;
  }
  return wire;
}

TopoDS_Wire kvnOCTools::ocForceWireSameDirection(const TopoDS_Wire& reference, TopoDS_Wire& wire)
{
  auto direction = [](const TopoDS_Wire& w) {
    BRepTools_WireExplorer ex(w);
    if (!ex.More())
      return OdGeVector3d();
    const TopoDS_Vertex first = ex.CurrentVertex();
    const TopoDS_Vertex other = TopExp::LastVertex(ex.Current(), true);
    if (other.IsNull())
      return OdGeVector3d();
    return vertexPoint(other) - vertexPoint(first);
  };
  const OdGeVector3d a = direction(reference), b = direction(wire);
  if (a.length() > 0.0 && b.length() > 0.0 && std::fabs(a.angleTo(b)) > 1.5707963267948966)
    wire.Orientation(TopAbs::Reverse(wire.Orientation()));
  return wire;
}

// ---- Chaining ----

OdArray<OdArray<OdSharedPtr<OdGeCurve3d>>> kvnOCTools::sortConnectedCurves(
  OdArray<OdSharedPtr<OdGeCurve3d>>& curves, bool joinWithLines, double tolerance)
{
  typedef OdArray<OdSharedPtr<OdGeCurve3d>> Chain;
  struct Entry
  {
    // Chains are joined by splicing, so no curve is copied more than once.
    std::list<OdSharedPtr<OdGeCurve3d>> curves;
    OdGePoint3d start, end;
    bool hasEnds = false;
    bool alive = true;
  };
  std::vector<Entry> chains;
  const OdGeTol stepTol(tolerance, tolerance);
  const OdGeTol mergeTol = OdGeContext::gTol;
  StartGrid grid(std::max({ tolerance, mergeTol.equalPoint(), 1e-9 }) * 4.0);

  for (const auto& curve : curves)
  {
    OdGePoint3d s, e;
    const bool ends = !curve.isNull() && curve->hasStartPoint(s) && curve->hasEndPoint(e);
    if (!ends)
    {
      // Without both ends a curve cannot be placed: it stays a chain of its own.
      Entry entry;
      entry.curves.push_back(curve);
      chains.push_back(entry);
      continue;
    }
    const int hit = grid.find(e, stepTol, -1, [&](int c, const OdGeTol& t) { return chains[c].start.isEqualTo(e, t); });
    if (hit >= 0)
    {
      Entry& chain = chains[hit];
      chain.curves.push_front(curve);
      grid.remove(chain.start, hit);
      chain.start = s;
      grid.add(s, hit);
      continue;
    }
    Entry entry;
    entry.curves.push_back(curve);
    entry.start = s;
    entry.end = e;
    entry.hasEnds = true;
    chains.push_back(entry);
    grid.add(s, int(chains.size()) - 1);
  }

  // Merge: the first chain whose end meets another chain's start takes it
  // over (the smallest such pair first, as a restarted pair search would).
  for (int i = 0; i < int(chains.size()); ++i)
  {
    Entry& chain = chains[i];
    if (!chain.alive || !chain.hasEnds)
      continue;
    for (;;)
    {
      const int j = grid.find(chain.end, mergeTol, i,
        [&](int c, const OdGeTol& t) { return chains[c].alive && chains[c].start.isEqualTo(chain.end, t); });
      if (j < 0)
        break;
      Entry& other = chains[j];
      chain.curves.splice(chain.curves.end(), other.curves);
      chain.end = other.end;
      grid.remove(other.start, j);
      other.alive = false;
    }
  }

  std::vector<Entry*> live;
  for (auto& chain : chains)
    if (chain.alive)
      live.push_back(&chain);

  if (joinWithLines && live.size() > 1 && live[0]->hasEnds)
  {
    Entry& first = *live[0];
    std::vector<Entry*> rest(live.begin() + 1, live.end());
    std::vector<Entry*> unjoinable;
    while (!rest.empty())
    {
      double best = 999999999999999.0;
      int bestIndex = -1;
      for (int k = 0; k < int(rest.size()); ++k)
      {
        if (!rest[k]->hasEnds)
          continue;
        const double d = first.end.distanceTo(rest[k]->start);
        if (d < best)
        {
          best = d;
          bestIndex = k;
        }
      }
      if (bestIndex < 0)
        break;
      Entry& next = *rest[bestIndex];
      first.curves.push_back(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(first.end, next.start)));
      first.curves.splice(first.curves.end(), next.curves);
      first.end = next.end;
      next.alive = false;
      rest.erase(rest.begin() + bestIndex);
    }
    live.clear();
    for (auto& chain : chains)
      if (chain.alive)
        live.push_back(&chain);
  }

  OdArray<Chain> result;
  for (Entry* chain : live)
  {
    Chain curvesOfChain;
    curvesOfChain.reserve(unsigned(chain->curves.size()));
    for (const auto& c : chain->curves)
      curvesOfChain.push_back(c);
    result.push_back(curvesOfChain);
  }
  if (result.isEmpty())
    result.push_back(Chain());
  return result;
}
