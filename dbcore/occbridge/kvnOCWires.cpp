// Polylines to wires and back, curve sampling, point-list clean-up, wire
// fixing, the chaining of loose curves, the polygon clipper's simple offset
// and the vertical translation of outlines, wires of many edges and the
// sharp offsets of polygons.
#include "kvnOCTools.h"

#include "kvnClipperTools.h"
#include "kvnHashMix.h"
#include "kvnOCWireBuilding.h"

#include "OdGeCurve3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGePlane.h"
#include "OdError.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepLib_MakeFace.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Plane.hxx>
#include <ShapeExtend_WireData.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <ShapeFix_Wire.hxx>
#include <Standard_Failure.hxx>
#include <Standard_NullObject.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <Precision.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
  };

  // Chain starts in cells at least four times the largest tolerance used, so
  // a point's matches lie in the cells its tolerance box touches: one cell
  // mostly, at most two along each axis. One flat table, probed in line, at
  // most half full, holds each chain under its cell's hash; a probe yields
  // every chain of the cell (and now and then one of a cell of equal hash,
  // which the caller's distance test drops).
  class StartGrid
  {
  public:
    StartGrid(double cell, size_t expected) : m_cell(cell)
    {
      size_t capacity = 16;
      while (capacity < expected * 2)
        capacity <<= 1;
      m_slots.resize(capacity);
    }
    void add(const OdGePoint3d& p, int chain)
    {
      if ((m_size + 1) * 2 > m_slots.size())
        grow();
      place({ hashOf(key(p.x, p.y, p.z)), chain });
      ++m_size;
    }
    void remove(const OdGePoint3d& p, int chain)
    {
      const size_t mask = m_slots.size() - 1;
      const std::uint32_t h = hashOf(key(p.x, p.y, p.z));
      size_t i = h & mask;
      for (; m_slots[i].chain != chain; i = (i + 1) & mask)
        if (m_slots[i].chain < 0)
          return;
      // Backward shift: a later entry moves up unless its home lies after
      // the gap, so every probe still reaches it before a free slot.
      for (size_t j = (i + 1) & mask; m_slots[j].chain >= 0; j = (j + 1) & mask)
      {
        const size_t home = m_slots[j].hash & mask;
        if (((j - home) & mask) >= ((j - i) & mask))
        {
          m_slots[i] = m_slots[j];
          i = j;
        }
      }
      m_slots[i] = Slot();
      --m_size;
    }
    // Asks for the table line of p's cell ahead of a find or an add there.
    void prefetch(const OdGePoint3d& p) const
    {
      __builtin_prefetch(&m_slots[hashOf(key(p.x, p.y, p.z)) & (m_slots.size() - 1)]);
    }
    // The smallest chain index (other than skip, and accepted by ok) whose
    // start is within tol of p; -1 when none.
    template <class F>
    int find(const OdGePoint3d& p, const OdGeTol& tol, int skip, F ok) const
    {
      // A little wider than the tolerance against rounding, still under half a cell.
      const double r = tol.equalPoint() * 1.25;
      const CellKey lo = key(p.x - r, p.y - r, p.z - r), hi = key(p.x + r, p.y + r, p.z + r);
      const size_t mask = m_slots.size() - 1;
      int best = -1;
      for (std::int64_t x = lo.x; x <= hi.x; ++x)
        for (std::int64_t y = lo.y; y <= hi.y; ++y)
          for (std::int64_t z = lo.z; z <= hi.z; ++z)
          {
            const std::uint32_t h = hashOf({ x, y, z });
            for (size_t i = h & mask; m_slots[i].chain >= 0; i = (i + 1) & mask)
            {
              const int c = m_slots[i].chain;
              if (m_slots[i].hash == h && c != skip && (best < 0 || c < best) && ok(c, tol))
                best = c;
            }
          }
      return best;
    }

  private:
    struct Slot
    {
      std::uint32_t hash = 0;
      int chain = -1;
    };
    static std::uint32_t hashOf(const CellKey& k)
    {
      return std::uint32_t(kvnMixHash(std::uint64_t(k.x) * 0x9e3779b97f4a7c15ull
                                      ^ std::uint64_t(k.y) * 0xc2b2ae3d27d4eb4full
                                      ^ std::uint64_t(k.z) * 0x165667b19e3779f9ull));
    }
    void place(const Slot& slot)
    {
      const size_t mask = m_slots.size() - 1;
      size_t i = slot.hash & mask;
      while (m_slots[i].chain >= 0)
        i = (i + 1) & mask;
      m_slots[i] = slot;
    }
    void grow()
    {
      std::vector<Slot> old(m_slots.size() * 2);
      old.swap(m_slots);
      for (const Slot& slot : old)
        if (slot.chain >= 0)
          place(slot);
    }
    // Coordinates far out (or not numbers) share the outermost cells, which
    // keeps the index in range; their matches are still checked by distance.
    std::int64_t index(double v) const
    {
      double d = std::floor(v / m_cell);
      if (!(d > -4e18))
        d = -4e18;
      if (!(d < 4e18))
        d = 4e18;
      return std::int64_t(d);
    }
    CellKey key(double x, double y, double z) const { return { index(x), index(y), index(z) }; }

    double m_cell;
    std::vector<Slot> m_slots;
    size_t m_size = 0;
  };
}

// ---- Curve sampling ----
namespace
{
  double chordGap(const gp_Pnt& p, const gp_Pnt& a, const gp_Pnt& b)
  {
    return distToSegment(kvnOCTools::ocPtConv(p), kvnOCTools::ocPtConv(a), kvnOCTools::ocPtConv(b));
  }
  double chordGap(const gp_Pnt2d& p, const gp_Pnt2d& a, const gp_Pnt2d& b)
  {
    return distToSegment(OdGePoint2d(p.X(), p.Y()), OdGePoint2d(a.X(), a.Y()), OdGePoint2d(b.X(), b.Y()));
  }

  // The parameters of a quasi-uniform sampling of the curve. One pass over a
  // long B-spline can step over many knot spans where the curve happens to
  // meet its chords; a step holding knots is checked at them and between
  // them, and a step that strays more than twice the deflection is sampled
  // again span by span.
  template <class Adaptor>
  std::vector<double> sampleParameters(const Adaptor& curve, double deflection)
  {
    std::vector<double> out;
    GCPnts_QuasiUniformDeflection sampler(curve, deflection, GeomAbs_C0);
    const int n = sampler.NbPoints();
    out.reserve(size_t(std::max(n, 0)));
    for (int i = 1; i <= n; ++i)
      out.push_back(sampler.Parameter(i));
    if (n < 2 || curve.GetType() != GeomAbs_BSplineCurve)
      return out;
    const TColStd_Array1OfReal& knots = curve.BSpline()->Knots();
    std::vector<double> fixed, inside;
    fixed.reserve(out.size());
    fixed.push_back(out[0]);
    int k = knots.Lower();
    for (size_t i = 1; i < out.size(); ++i)
    {
      const double a = out[i - 1], b = out[i];
      inside.clear();
      for (; k <= knots.Upper() && knots(k) < b; ++k)
        if (knots(k) > a)
          inside.push_back(knots(k));
      bool strays = false;
      if (!inside.empty())
      {
        const auto pa = curve.Value(a), pb = curve.Value(b);
        double from = a;
        for (size_t j = 0; j <= inside.size() && !strays; ++j)
        {
          const double to = j < inside.size() ? inside[j] : b;
          strays = chordGap(curve.Value(0.5 * (from + to)), pa, pb) > 2.0 * deflection
            || (j < inside.size() && chordGap(curve.Value(to), pa, pb) > 2.0 * deflection);
          from = to;
        }
      }
      if (strays)
      {
        double from = a;
        for (size_t j = 0; j <= inside.size(); ++j)
        {
          const double to = j < inside.size() ? inside[j] : b;
          GCPnts_QuasiUniformDeflection span(curve, deflection, from, to, GeomAbs_C0);
          for (int m = 2; m <= span.NbPoints(); ++m)
            fixed.push_back(span.Parameter(m));
          if (span.NbPoints() < 2)
            fixed.push_back(to);
          from = to;
        }
      }
      else
        fixed.push_back(b);
    }
    return fixed;
  }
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
  double deflection, std::vector<double>* parameters)
{
  if (curve.IsNull())
    throw Standard_NullObject("ocCurveToPolyline: null curve");
  GeomAdaptor_Curve adaptor(curve, curve->FirstParameter(), curve->LastParameter());
  const std::vector<double> params = sampleParameters(adaptor, deflection);
  points.reserve(points.size() + unsigned(params.size()));
  for (double u : params)
    points.append(ocPtConv(adaptor.Value(u)));
  if (parameters)
    parameters->insert(parameters->end(), params.begin(), params.end());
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
  const std::vector<double> params = sampleParameters(adaptor, deflection);
  points.reserve(points.size() + unsigned(params.size()));
  for (double u : params)
  {
    const gp_Pnt2d p = flat->Value(u);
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

namespace
{
  // The chaining of curves end to start. A chain's curves are a list linked
  // through `next`: node k is curves[k], or a joining line of `lines` past
  // them. Chains are joined by relinking, so no curve is copied before the
  // result.
  class CurveChains
  {
  public:
    typedef OdArray<OdSharedPtr<OdGeCurve3d>> Chain;
    struct Entry
    {
      int head = -1, tail = -1;
      unsigned count = 0;
      OdGePoint3d start, end;
      bool hasEnds = false;
      bool alive = true;
    };

    CurveChains(int n, double tolerance)
      : m_n(n), m_next(size_t(n), -1), m_stepTol(tolerance, tolerance), m_mergeTol(OdGeContext::gTol),
        m_grid(std::max({ tolerance, m_mergeTol.equalPoint(), 1e-9 }) * 4.0, size_t(n))
    {
      m_chains.reserve(size_t(n));
    }

    void placeCurves(Chain& curves);
    void merge();
    std::vector<Entry*> live();
    void joinWithLines(std::vector<Entry*>& live);
    OdArray<Chain> result(Chain& curves, const std::vector<Entry*>& live) const;

  private:
    static Entry single(int node)
    {
      Entry entry;
      entry.head = entry.tail = node;
      entry.count = 1;
      return entry;
    }
    void append(Entry& chain, Entry& other)
    {
      m_next[size_t(chain.tail)] = other.head;
      chain.tail = other.tail;
      chain.count += other.count;
      chain.end = other.end;
      other.alive = false;
    }

    static const int kAhead = 8;
    const int m_n;
    std::vector<int> m_next;
    std::vector<OdSharedPtr<OdGeCurve3d>> m_lines;
    std::vector<Entry> m_chains;
    const OdGeTol m_stepTol;
    const OdGeTol m_mergeTol;
    StartGrid m_grid;
  };

  // Each curve onto the front of the chain whose start its end meets, or a
  // chain of its own. The ends first, in one pass over the curves, so that
  // the grid's lines can be asked for a few curves ahead.
  void CurveChains::placeCurves(Chain& curves)
  {
    struct Ends
    {
      OdGePoint3d start, end;
      bool known;
    };
    std::vector<Ends> ends(static_cast<size_t>(m_n));
    for (int k = 0; k < m_n; ++k)
    {
      const OdSharedPtr<OdGeCurve3d>& curve = curves[unsigned(k)];
      Ends& at = ends[size_t(k)];
      at.known = !curve.isNull() && curve->hasStartPoint(at.start) && curve->hasEndPoint(at.end);
    }
    for (int k = 0; k < m_n; ++k)
    {
      if (k + kAhead < m_n)
      {
        m_grid.prefetch(ends[size_t(k + kAhead)].end);
        m_grid.prefetch(ends[size_t(k + kAhead)].start);
      }
      const OdGePoint3d s = ends[size_t(k)].start, e = ends[size_t(k)].end;
      if (!ends[size_t(k)].known)
      {
        // Without both ends a curve cannot be placed: it stays a chain of its own.
        m_chains.push_back(single(k));
        continue;
      }
      const int hit =
        m_grid.find(e, m_stepTol, -1, [&](int c, const OdGeTol& t) { return m_chains[c].start.isEqualTo(e, t); });
      if (hit >= 0)
      {
        Entry& chain = m_chains[hit];
        m_next[size_t(k)] = chain.head;
        chain.head = k;
        ++chain.count;
        m_grid.remove(chain.start, hit);
        chain.start = s;
        m_grid.add(s, hit);
        continue;
      }
      Entry entry = single(k);
      entry.start = s;
      entry.end = e;
      entry.hasEnds = true;
      m_chains.push_back(entry);
      m_grid.add(s, int(m_chains.size()) - 1);
    }
  }

  // Merge: the first chain whose end meets another chain's start takes it
  // over (the smallest such pair first, as a restarted pair search would).
  void CurveChains::merge()
  {
    for (int i = 0; i < int(m_chains.size()); ++i)
    {
      if (i + kAhead < int(m_chains.size()))
        m_grid.prefetch(m_chains[size_t(i + kAhead)].end);
      Entry& chain = m_chains[i];
      if (!chain.alive || !chain.hasEnds)
        continue;
      for (;;)
      {
        const int j = m_grid.find(chain.end, m_mergeTol, i,
          [&](int c, const OdGeTol& t) { return m_chains[c].alive && m_chains[c].start.isEqualTo(chain.end, t); });
        if (j < 0)
          break;
        m_grid.remove(m_chains[j].start, j);
        append(chain, m_chains[j]);
      }
    }
  }

  std::vector<CurveChains::Entry*> CurveChains::live()
  {
    std::vector<Entry*> chains;
    for (auto& chain : m_chains)
      if (chain.alive)
        chains.push_back(&chain);
    return chains;
  }

  // The first chain takes the others, nearest start first, each after a line from its end.
  void CurveChains::joinWithLines(std::vector<Entry*>& live)
  {
    Entry& first = *live[0];
    std::vector<Entry*> rest(live.begin() + 1, live.end());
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
      Entry& other = *rest[bestIndex];
      m_lines.push_back(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(first.end, other.start)));
      m_next.push_back(-1);
      Entry line = single(m_n + int(m_lines.size()) - 1);
      line.end = other.start;
      append(first, line);
      append(first, other);
      rest.erase(rest.begin() + bestIndex);
    }
  }

  OdArray<CurveChains::Chain> CurveChains::result(Chain& curves, const std::vector<Entry*>& live) const
  {
    OdArray<Chain> result;
    result.reserve(unsigned(live.size()));
    for (Entry* chain : live)
    {
      Chain curvesOfChain;
      curvesOfChain.reserve(chain->count);
      for (int k = chain->head; k >= 0; k = m_next[size_t(k)])
        curvesOfChain.push_back(k < m_n ? curves[unsigned(k)] : m_lines[size_t(k - m_n)]);
      result.push_back(curvesOfChain);
    }
    if (result.isEmpty())
      result.push_back(Chain());
    return result;
  }
}

OdArray<OdArray<OdSharedPtr<OdGeCurve3d>>> kvnOCTools::sortConnectedCurves(
  OdArray<OdSharedPtr<OdGeCurve3d>>& curves, bool joinWithLines, double tolerance)
{
  CurveChains chains(int(curves.size()), tolerance);
  chains.placeCurves(curves);
  chains.merge();
  std::vector<CurveChains::Entry*> live = chains.live();
  if (joinWithLines && live.size() > 1 && live[0]->hasEnds)
  {
    chains.joinWithLines(live);
    live = chains.live();
  }
  return chains.result(curves, live);
}

namespace
{
  const double kZeroBand = 1e-5;
}

TopoDS_Wire kvnOCTools::ocSimpleOffsetWire(const TopoDS_Wire& wire, double offset)
{
  if (wire.IsNull() || !(std::fabs(offset) > kZeroBand))
    return wire;
  // Points projected along z keep their x and y whatever the plane's height:
  // the start vertex's height is read in the same walk.
  TopoDS_Vertex start;
  OdGePoint2dArray points;
  ocWireToPolyline2D(wire, points, gp_Pnt(0, 0, 0), OdGeVector3d::kZAxis, true, 1e-6, &start);
  if (start.IsNull())
    return wire;
  const gp_Pnt origin(0, 0, BRep_Tool::Pnt(start).Z());
  OdArray<OdGePoint2d> outline;
  outline.assign(points.begin(), points.end());
  OdArray<OdArray<OdGePoint2d>> polygons;
  if (!kvnClipperTools::clMakePolygonOffset(outline, offset, polygons, ClipperLib::jtMiter,
        ClipperLib::etClosedPolygon))
    return wire;
  OdGePoint2dArray kept;
  kept.assign(polygons[0].begin(), polygons[0].end());
  TopoDS_Wire result;
  ocPolyline2DToWire(kept, result, origin, OdGeVector3d::kZAxis, true);
  return result.IsNull() ? wire : result;
}

TopoDS_Wire kvnOCTools::ocSimpleTranslateWire(const TopoDS_Wire& wire, double dz)
{
  if (wire.IsNull() || !(std::fabs(dz) > kZeroBand))
    return wire;
  gp_Trsf move;
  move.SetTranslation(gp_Vec(0, 0, dz));
  BRepBuilderAPI_Transform transform(wire, move, false);
  if (!transform.IsDone())
    return wire;
  return TopoDS::Wire(transform.Shape());
}

// ---- Wires of many edges and sharp polygon offsets ----
namespace
{
  TopoDS_Wire kernelWire(const std::vector<TopoDS_Edge>& edges)
  {
    BRepBuilderAPI_MakeWire wire;
    for (const TopoDS_Edge& edge : edges)
      wire.Add(edge);
    return wire.IsDone() ? wire.Wire() : TopoDS_Wire();
  }

  // The start and the end vertex of an edge with two distinct ones.
  bool endsOf(const TopoDS_Edge& edge, TopoDS_Vertex& start, TopoDS_Vertex& end)
  {
    int n = 0;
    for (TopoDS_Iterator it(edge); it.More(); it.Next(), ++n)
    {
      const TopoDS_Vertex& v = TopoDS::Vertex(it.Value());
      if (v.Orientation() == TopAbs_FORWARD && start.IsNull())
        start = v;
      else if (v.Orientation() == TopAbs_REVERSED && end.IsNull())
        end = v;
      else
        return false;
    }
    return n == 2 && !start.IsSame(end);
  }

  // The smallest ball holding both vertices' tolerance balls becomes the
  // kept vertex's point and tolerance.
  void widen(const BRep_Builder& builder, const TopoDS_Vertex& kept, const TopoDS_Vertex& other)
  {
    if (kept.IsSame(other))
      return;
    const gp_Pnt p = BRep_Tool::Pnt(kept), q = BRep_Tool::Pnt(other);
    const double tp = BRep_Tool::Tolerance(kept), tq = BRep_Tool::Tolerance(other), l = p.Distance(q);
    if (l + tq <= tp)
      return;
    if (l + tp <= tq)
    {
      builder.UpdateVertex(kept, q, tq);
      return;
    }
    const double radius = 0.5 * (l + tp + tq);
    builder.UpdateVertex(kept, gp_Pnt(p.XYZ() + (q.XYZ() - p.XYZ()) * ((radius - tp) / l)), radius);
  }

  // Edges running head to tail, each start within the tolerances of the
  // end before it and every other vertex well away from the wire's others
  // (so that the kernel's builder, which joins a vertex to the first one of
  // the wire within the tolerances, could join none elsewhere); the last
  // end may come back to the first start. Read only: the joins are made
  // once the whole chain is known to hold.
  bool headToTail(const std::vector<TopoDS_Edge>& edges, std::vector<TopoDS_Vertex>& starts,
    std::vector<TopoDS_Vertex>& ends, bool& closes)
  {
    const size_t n = edges.size();
    starts.resize(n);
    ends.resize(n);
    double tol = 0.0;
    for (size_t k = 0; k < n; ++k)
    {
      if (edges[k].Orientation() != TopAbs_FORWARD || !endsOf(edges[k], starts[k], ends[k]))
        return false;
      tol = std::max({ tol, BRep_Tool::Tolerance(starts[k]), BRep_Tool::Tolerance(ends[k]) });
    }
    // Wide enough for the joins' moves and widenings.
    const double reach = 4.0 * tol;
    std::vector<OdGePoint3d> points;
    points.reserve(n + 1);
    StartGrid grid(std::max(16.0 * tol, 1e-9), n + 1);
    const auto keep = [&](const TopoDS_Vertex& v) {
      points.push_back(vertexPoint(v));
      grid.add(points.back(), int(points.size()) - 1);
    };
    // Another vertex of the wire than the one at index expected near v.
    const auto crowded = [&](const TopoDS_Vertex& v, int expected) {
      const OdGePoint3d p = vertexPoint(v);
      return grid.find(p, OdGeTol(reach), expected,
               [&](int c, const OdGeTol&) { return points[size_t(c)].distanceTo(p) <= reach; })
        >= 0;
    };
    const auto meets = [](const TopoDS_Vertex& a, const TopoDS_Vertex& b) {
      const double l = BRep_Tool::Pnt(a).Distance(BRep_Tool::Pnt(b));
      return a.IsSame(b) || l < BRep_Tool::Tolerance(a) || l < BRep_Tool::Tolerance(b);
    };
    keep(starts[0]);
    if (crowded(ends[0], -1))
      return false;
    keep(ends[0]);
    closes = false;
    for (size_t k = 1; k < n; ++k)
    {
      const int last = int(k);
      if (!meets(starts[k], ends[k - 1]) || crowded(starts[k], last))
        return false;
      const bool closing = k + 1 == n && meets(ends[k], starts[0]);
      if (crowded(ends[k], closing ? 0 : -1) || (!closing && ends[k].IsSame(starts[0])))
        return false;
      closes = closing;
      keep(ends[k]);
    }
    return true;
  }
}

TopoDS_Wire kvnOCWireBuilding::chained(const std::vector<TopoDS_Edge>& edges)
{
  std::vector<TopoDS_Vertex> starts, ends;
  bool closes = false;
  if (edges.empty() || !headToTail(edges, starts, ends, closes))
    return kernelWire(edges);
  BRep_Builder builder;
  TopoDS_Wire wire;
  builder.MakeWire(wire);
  builder.Add(wire, edges[0]);
  for (size_t k = 1; k < edges.size(); ++k)
  {
    const TopoDS_Edge& edge = edges[k];
    const bool closing = closes && k + 1 == edges.size();
    const TopoDS_Vertex& end = ends[k - 1];
    // An edge already on the wire's vertices is taken as it is; otherwise a
    // copy of it runs between them.
    if (starts[k].IsSame(end) && (!closing || ends[k].IsSame(starts[0])))
    {
      builder.Add(wire, edge);
      continue;
    }
    TopoDS_Edge joined = TopoDS::Edge(edge.EmptyCopied());
    for (TopoDS_Iterator it(edge); it.More(); it.Next())
    {
      const TopoDS_Vertex& v = TopoDS::Vertex(it.Value());
      const bool atStart = v.Orientation() == TopAbs_FORWARD;
      TopoDS_Vertex onWire = atStart ? end : (closing ? starts[0] : v);
      widen(builder, onWire, v);
      onWire.Orientation(v.Orientation());
      builder.Add(joined, onWire);
      builder.Transfert(edge, joined, v, onWire);
    }
    builder.Add(wire, joined);
  }
  wire.Closed(closes);
  return wire;
}

bool kvnOCWireBuilding::mitredOffset(const TopoDS_Wire& polygon, double offset, TopoDS_Wire& result)
{
  if (polygon.IsNull())
    return false;
  std::vector<gp_Pnt> p;
  std::vector<gp_XY> plan;
  TopoDS_Vertex last;
  for (BRepTools_WireExplorer ex(polygon); ex.More(); ex.Next())
  {
    if (BRepAdaptor_Curve(ex.Current()).GetType() != GeomAbs_Line)
      return false;
    p.push_back(BRep_Tool::Pnt(ex.CurrentVertex()));
    plan.emplace_back(p.back().X(), p.back().Y());
    last = TopExp::LastVertex(ex.Current(), true);
  }
  const size_t n = p.size();
  if (n < 3 || last.IsNull() || BRep_Tool::Pnt(last).Distance(p[0]) > Precision::Confusion())
    return false;
  const double z = p[0].Z();
  double area = 0.0;
  for (size_t i = 0; i < n; ++i)
  {
    const gp_Pnt& a = p[i];
    const gp_Pnt& b = p[(i + 1) % n];
    if (std::fabs(a.Z() - z) > Precision::Confusion())
      return false;
    area += a.X() * b.Y() - b.X() * a.Y();
  }
  if (!(std::fabs(area) > Precision::Confusion()))
    return false;
  // Along the left normal of each side: outward is to the right of a
  // counter-clockwise polygon.
  const double d = area > 0.0 ? -offset : offset;
  std::vector<gp_XY> left(n), along(n);
  for (size_t i = 0; i < n; ++i)
  {
    const gp_XY s = plan[(i + 1) % n] - plan[i];
    const double l = s.Modulus();
    if (!(l > Precision::Confusion()))
      return false;
    along[i] = s / l;
    left[i] = gp_XY(-along[i].Y(), along[i].X());
  }
  // A corner that turns back on itself by more than about 165 degrees (its
  // sides' offset lines meet more than eight offsets away) is the kernel's.
  const double kTurnBack = 0.03;
  std::vector<gp_XY> q(n);
  for (size_t j = 0; j < n; ++j)
  {
    const gp_XY& a = left[(j + n - 1) % n];
    const gp_XY& b = left[j];
    const double k = 1.0 + a.Dot(b);
    if (!(k > kTurnBack))
      return false;
    q[j] = plan[j] + (a + b) * (d / k);
  }
  // Every side keeps its direction and some length, and the offset keeps
  // the polygon's orientation and does not cross itself.
  const double kShortest = 10.0 * Precision::Confusion();
  double offsetArea = 0.0;
  OdGePoint3dArray ring;
  ring.reserve(unsigned(n + 1));
  for (size_t i = 0; i < n; ++i)
  {
    const gp_XY s = q[(i + 1) % n] - q[i];
    if (!(s.Dot(along[i]) > kShortest))
      return false;
    offsetArea += q[i].X() * q[(i + 1) % n].Y() - q[(i + 1) % n].X() * q[i].Y();
    ring.append(OdGePoint3d(q[i].X(), q[i].Y(), z));
  }
  ring.append(ring.first());
  if ((offsetArea > 0.0) != (area > 0.0) || polylineCrossesItself(ring, Precision::Confusion()))
    return false;
  BRepBuilderAPI_MakePolygon made;
  for (size_t i = 0; i < n; ++i)
    made.Add(gp_Pnt(q[i].X(), q[i].Y(), z));
  made.Close();
  made.Build();
  if (!made.IsDone())
    return false;
  result = made.Wire();
  return true;
}
