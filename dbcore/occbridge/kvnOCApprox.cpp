// Straight and fitted B-splines, and wires approximating curves and wires.
#include "kvnOCTools.h"

#include "OdDbSpline.h"
#include "OdGeLineSeg3d.h"
#include "OdGeNurbCurve3d.h"

#include <BRepAdaptor_CompCurve.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Vertex.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <GCPnts_UniformAbscissa.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomConvert_BSplineCurveToBezierCurve.hxx>
#include <Geom_Line.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Edge.hxx>
#include <TColGeom_Array1OfBezierCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
  // A Bezier piece of a split spline whose ends lie no farther apart than this is left out, unless
  // it is the only piece.
  const double kShortPiece = 0.001;
  const double kStraight = 0.002;

  // A cubic stays within the hull of its poles, so two inner poles within 0.002 of the chord's
  // line keep the whole piece that near to it. Poles at (0,0), (3,0.001), (7,0.002) and (10,0)
  // pass. Pieces of other degrees never count as straight, nor do pieces with coincident ends,
  // which give the chord no direction.
  bool isStraightCubic(const opencascade::handle<Geom_BezierCurve>& piece)
  {
    if (piece->NbPoles() != 4)
      return false;
    const gp_Pnt a = piece->Pole(1), d = piece->Pole(4);
    if (a.Distance(d) <= gp::Resolution())
      return false;
    const gp_Lin chord(a, gp_Dir(gp_Vec(a, d)));
    return chord.Distance(piece->Pole(2)) <= kStraight && chord.Distance(piece->Pole(3)) <= kStraight;
  }

  // The samples include both ends of the curve, so consecutive pieces meet at equal points. The
  // sampler is asked for at least 7 points, however flat the curve is.
  std::vector<gp_Pnt> tangentialSamples(const opencascade::handle<Geom_Curve>& curve, double angularDeflection,
                                        double curvatureDeflection = 0.01)
  {
    GeomAdaptor_Curve adaptor(curve, curve->FirstParameter(), curve->LastParameter());
    GCPnts_TangentialDeflection sampler(adaptor, angularDeflection, curvatureDeflection, 7, 1e-9, 1e-7);
    std::vector<gp_Pnt> pts;
    for (int i = 1; i <= sampler.NbPoints(); ++i)
      pts.push_back(sampler.Value(i));
    return pts;
  }

  // Edges added head to tail, each sharing its start vertex with the end of
  // the one before, so building costs one step per edge. A piece left out
  // (too short to convert) is bridged by the next one starting where the
  // last one ended.
  class EdgeChain
  {
  public:
    // BRep_Builder checks no connection between the edges it adds, so the shared vertices kept
    // below are what holds the wire together.
    EdgeChain() { m_builder.MakeWire(m_wire); }
    // The start point counts only for the first edge. Later edges leave from the last vertex:
    // after an end at (5,0), a line from (5.0005,0) to (9,0) is made from (5,0) to (9,0).
    void line(gp_Pnt from, const gp_Pnt& to)
    {
      if (!m_haveLast)
        start(from);
      // No edge can be made between coincident points. The last point stays put, so several tiny
      // steps add up until they exceed the limit.
      if (m_last.Distance(to) <= Precision::Confusion())
        return;
      const TopoDS_Vertex next = BRepBuilderAPI_MakeVertex(to).Vertex();
      add(BRepBuilderAPI_MakeEdge(m_lastVertex, next).Edge(), next, to);
    }
    void polyline(const std::vector<gp_Pnt>& pts)
    {
      for (size_t i = 1; i < pts.size(); ++i)
        line(pts[i - 1], pts[i]);
    }
    // A curve cannot be stretched to the last vertex as a line can, so a gap before it is closed
    // with a straight edge. If the curve's own edge fails, the last point is not moved on and the
    // next piece is joined from there.
    void curve(const opencascade::handle<Geom_Curve>& c)
    {
      const gp_Pnt s = c->Value(c->FirstParameter()), e = c->Value(c->LastParameter());
      if (!m_haveLast)
        start(s);
      else if (m_last.Distance(s) > Precision::Confusion())
        line(m_last, s);
      const TopoDS_Vertex next = BRepBuilderAPI_MakeVertex(e).Vertex();
      BRepBuilderAPI_MakeEdge edge(c, m_lastVertex, next);
      if (edge.IsDone())
        add(edge.Edge(), next, e);
    }
    // The wire, or a null wire when no edge was made.
    TopoDS_Wire wire() const { return m_edges > 0 ? m_wire : TopoDS_Wire(); }

  private:
    void start(const gp_Pnt& p)
    {
      m_lastVertex = BRepBuilderAPI_MakeVertex(p).Vertex();
      m_last = p;
      m_haveLast = true;
    }
    void add(const TopoDS_Edge& edge, const TopoDS_Vertex& next, const gp_Pnt& p)
    {
      m_builder.Add(m_wire, edge);
      ++m_edges;
      m_lastVertex = next;
      m_last = p;
    }
    BRep_Builder m_builder;
    TopoDS_Wire m_wire;
    TopoDS_Vertex m_lastVertex;
    gp_Pnt m_last;
    bool m_haveLast = false;
    int m_edges = 0;
  };
}

// One cubic Bezier span on 0 to 1. Both tangents point into the curve, so endTangent runs back
// from the end, against the direction of travel. They are normalised here, so they must not be
// zero, and the lengths alone place the inner poles; the first derivative at the start is three
// times startLength long.
opencascade::handle<Geom_BSplineCurve> kvnOCTools::CreateBSplineFromPointsEx(gp_Pnt start, gp_Vec startTangent,
  gp_Pnt end, gp_Vec endTangent, double startLength, double endLength)
{
  startTangent.Normalize();
  endTangent.Normalize();
  TColgp_Array1OfPnt poles(1, 4);
  poles(1) = start;
  poles(2) = start.Translated(startTangent * startLength);
  poles(3) = end.Translated(endTangent * endLength);
  poles(4) = end;
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0.0;
  knots(2) = 1.0;
  TColStd_Array1OfInteger mults(1, 2);
  mults(1) = 4;
  mults(2) = 4;
  return new Geom_BSplineCurve(poles, knots, mults, 3, false);
}

// The two directions face each other and the poles fall on the thirds, which makes position linear
// in the parameter: for a length of 9 they lie at 0, 3, 6 and 9, and parameter 0.5 is at 4.5. The
// points must differ, as a zero direction cannot be normalised.
opencascade::handle<Geom_BSplineCurve> kvnOCTools::CreateBSplineFromPoints(gp_Pnt start, gp_Pnt end)
{
  const double d = start.Distance(end);
  return CreateBSplineFromPointsEx(start, gp_Vec(start, end), end, gp_Vec(end, start), d / 3.0, d / 3.0);
}

// Only the vertices of the edges are read, so a curved edge becomes its chord. Each of the n edges
// gives one cubic span, and inner knots of multiplicity 3 make the curve pass through every node
// with its corner kept. Two edges give 7 poles and multiplicities 4, 3, 4, whose sum 11 is poles
// plus degree plus one.
opencascade::handle<Geom_BSplineCurve> kvnOCTools::CreateBSplineFromLinearWire(const TopoDS_Wire& wire,
  bool normalizeKnots, double scale)
{
  std::vector<gp_Pnt> nodes;
  ShapeAnalysis_Edge sae;
  gp_Pnt lastPoint;
  for (BRepTools_WireExplorer ex(wire); ex.More(); ex.Next())
  {
    const TopoDS_Edge& edge = ex.Current();
    if (BRep_Tool::Degenerated(edge))
      continue;
    const gp_Pnt a = BRep_Tool::Pnt(sae.FirstVertex(edge)), b = BRep_Tool::Pnt(sae.LastVertex(edge));
    nodes.push_back(gp_Pnt(a.XYZ() * scale));
    lastPoint = gp_Pnt(b.XYZ() * scale);
  }
  const int n = int(nodes.size());
  if (n == 0)
    return nullptr;
  nodes.push_back(lastPoint);
  TColgp_Array1OfPnt poles(1, 3 * n + 1);
  TColStd_Array1OfReal knots(1, n + 1);
  TColStd_Array1OfInteger mults(1, n + 1);
  knots(1) = 0.0;
  for (int k = 0; k <= n; ++k)
  {
    poles(3 * k + 1) = nodes[k];
    // Knots are running lengths: edges of 3 and 4 give 0, 3 and 7, or 0, 3/7 and 1 when
    // normalised.
    if (k > 0)
      knots(k + 1) = knots(k) + nodes[k - 1].Distance(nodes[k]);
    mults(k + 1) = (k == 0 || k == n) ? 4 : 3;
  }
  // Rising order matters: the last knot is the divisor and must be divided by itself only at the
  // end.
  if (normalizeKnots && knots(n + 1) > 0.0)
    for (int k = 2; k <= n + 1; ++k)
      knots(k) /= knots(n + 1);
  for (int k = 0; k < n; ++k)
  {
    const gp_Pnt p = nodes[k], q = nodes[k + 1];
    // The inner poles sit a tenth of the edge from its nodes, so the parameter matches length at
    // the nodes but not between them: on an edge of 10 the poles are at 0, 1, 9 and 10, and a
    // quarter of the span reaches 1.84, not 2.5. Neighbouring nodes must differ, or there is no
    // direction to normalise.
    const double l = p.Distance(q) / 10.0;
    const gp_Vec u = gp_Vec(p, q).Normalized();
    poles(3 * k + 2) = p.Translated(u * l);
    poles(3 * k + 3) = q.Translated(-u * l);
  }
  return new Geom_BSplineCurve(poles, knots, mults, 3, false);
}

opencascade::handle<Geom_BSplineCurve> kvnOCTools::ocApproximateBSplineFromGeomCurve(
  opencascade::handle<Geom_Curve> curve, double tolerance, int maxDegree, int maxSegments)
{
  if (curve.IsNull())
    return nullptr;
  // The one-edge wire lets the composite adaptor set the parameter range by length, so a parameter
  // of the result need not give the same point as on the input curve.
  const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(curve).Edge()).Wire();
  const opencascade::handle<BRepAdaptor_CompCurve> adaptor = new BRepAdaptor_CompCurve(wire, true);
  GeomConvert_ApproxCurve approx(adaptor, tolerance, GeomAbs_C1, maxSegments, maxDegree);
  // HasResult alone may be true for a fit that misses the tolerance; IsDone also demands that it
  // was met.
  if (!approx.IsDone() || !approx.HasResult())
    return nullptr;
  return approx.Curve();
}

TopoDS_Wire kvnOCTools::ocApproximateWireFromBSpline(opencascade::handle<Geom_BSplineCurve> curve, bool tessellate,
  double angularDeflection)
{
  return ocApproximateWireFromBSpline(curve, tessellate, angularDeflection, 0.01);
}

namespace {
TopoDS_Wire chainedWire(const opencascade::handle<Geom_BSplineCurve>& curve, bool tessellate, double angularDeflection,
  double curvatureDeflection);
} // namespace

TopoDS_Wire kvnOCTools::ocApproximateWireFromBSpline(opencascade::handle<Geom_BSplineCurve> curve, bool tessellate,
  double angularDeflection, double curvatureDeflection)
{
  if (curve.IsNull())
    return TopoDS_Wire();
  // Edges the modeller cannot make (points beyond its precision's reach)
  // give no wire.
  try
  {
    return chainedWire(curve, tessellate, angularDeflection, curvatureDeflection);
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Wire();
  }
}

namespace {

// Cuts the spline into Bezier pieces and chains an edge or a polyline for each. A spline of degree
// 1 needs no cutting, since its poles are the corners.
TopoDS_Wire chainedWire(const opencascade::handle<Geom_BSplineCurve>& curve, bool tessellate, double angularDeflection,
  double curvatureDeflection)
{
  EdgeChain chain;
  if (curve->Degree() == 1)
  {
    for (int i = 2; i <= curve->NbPoles(); ++i)
      chain.line(curve->Pole(i - 1), curve->Pole(i));
  }
  else
  {
    GeomConvert_BSplineCurveToBezierCurve split(curve);
    const int n = split.NbArcs();
    if (n == 0)
      chain.curve(curve);
    for (int i = 1; i <= n; ++i)
    {
      const opencascade::handle<Geom_BezierCurve> piece = split.Arc(i);
      const gp_Pnt s = piece->StartPoint(), e = piece->EndPoint();
      // A tiny piece is merged into the next: that one starts where the
      // previous one ended, so the wire has no gap.
      if (s.Distance(e) <= kShortPiece && n > 1)
        continue;
      if (isStraightCubic(piece))
      {
        if (n == 1)
        {
          const gp_Pnt m((s.XYZ() + e.XYZ()) * 0.5);
          chain.line(s, m);
          chain.line(m, e);
        }
        else
          chain.line(s, e);
      }
      else if (tessellate)
        chain.polyline(tangentialSamples(piece, angularDeflection, curvatureDeflection));
      else
        chain.curve(piece);
    }
  }
  TopoDS_Wire wire = chain.wire();
  if (wire.IsNull())
    return wire;
  // The flag is taken from the curve, because the chain never merges its last vertex with its
  // first. A null wire has to leave before this, as it has no flag to set.
  wire.Closed(curve->IsClosed());
  return wire;
}

} // namespace

// Gives one polygon of straight edges. Each piece leaves out its end, which the next piece adds as
// its start; only an open curve's last piece adds its end too, and a closed curve is joined by
// Close. Straight pieces A to B and B to C give A, B, C when open, but just A and B plus a closing
// edge when C is A.
TopoDS_Wire kvnOCTools::ocApproximateWireFromBSplineEx(opencascade::handle<Geom_BSplineCurve> curve,
  double angularDeflection, double curvatureDeflection)
{
  if (curve.IsNull())
    return TopoDS_Wire();
  const bool open = !curve->IsClosed();
  BRepBuilderAPI_MakePolygon polygon;
  if (curve->Degree() == 1)
  {
    for (int i = 1; i <= curve->NbPoles(); ++i)
      polygon.Add(curve->Pole(i));
  }
  else
  {
    GeomConvert_BSplineCurveToBezierCurve split(curve);
    const int n = split.NbArcs();
    for (int i = 1; i <= n; ++i)
    {
      const opencascade::handle<Geom_BezierCurve> piece = split.Arc(i);
      const gp_Pnt s = piece->StartPoint(), e = piece->EndPoint();
      const bool lastPiece = i == n;
      if (s.Distance(e) <= kShortPiece && n > 1)
      {
        if (open && lastPiece)
          polygon.Add(e);
        continue;
      }
      if (isStraightCubic(piece))
      {
        polygon.Add(s);
        if (n == 1)
          polygon.Add(gp_Pnt((s.XYZ() + e.XYZ()) * 0.5));
        if (open && lastPiece)
          polygon.Add(e);
      }
      else
      {
        const std::vector<gp_Pnt> pts = tangentialSamples(piece, angularDeflection, curvatureDeflection);
        const size_t count = (open && lastPiece) ? pts.size() : pts.size() - 1;
        for (size_t k = 0; k < count; ++k)
          polygon.Add(pts[k]);
      }
    }
  }
  if (!open)
    polygon.Close();
  polygon.Build();
  if (!polygon.IsDone())
    return TopoDS_Wire();
  return polygon.Wire();
}

// Samples the curve, then drops samples where the path hardly turns. Here a is the start of the
// pending edge, b the newest sample reached and p the next one; the edge a to b is written only
// when b is off the segment a to p and the path turns there by at least deflection, read as
// radians. With 0.1, the samples (0,0), (1,0), (2,0.05) and (3,0.3) lose (1,0), a turn of 0.05,
// and keep (2,0.05), a turn of 0.22.
TopoDS_Wire kvnOCTools::ocApproximateWireFromCurve(opencascade::handle<Geom_Curve> curve, double deflection)
{
  const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(curve).Edge();
  BRepAdaptor_Curve adaptor(edge);
  GCPnts_QuasiUniformDeflection sampler(adaptor, deflection, GeomAbs_C0);
  const int n = sampler.NbPoints();
  BRepBuilderAPI_MakeWire wire;
  if (n < 2)
    return TopoDS_Wire();
  const gp_Pnt first = sampler.Value(1), lastSample = sampler.Value(n);
  gp_Pnt a = first, b = first;
  auto add = [&](const gp_Pnt& p, const gp_Pnt& q) {
    if (p.Distance(q) > Precision::Confusion())
      wire.Add(BRepBuilderAPI_MakeEdge(p, q).Edge());
  };
  for (int i = 2; i <= n; ++i)
  {
    const gp_Pnt p = sampler.Value(i);
    const OdGeVector3d ab = ocPtConv(b) - ocPtConv(a), bp = ocPtConv(p) - ocPtConv(b);
    bool onChord = true;
    const gp_Vec ap(a, p);
    if (ap.SquareMagnitude() > 0.0)
    {
      const double t = std::min(1.0, std::max(0.0, gp_Vec(a, b).Dot(ap) / ap.SquareMagnitude()));
      onChord = b.Distance(a.Translated(ap * t)) <= 1e-10;
    }
    else
      onChord = a.Distance(b) <= 1e-10;
    // The length tests keep zero vectors, which have no angle, away from angleTo.
    if (!onChord && ab.length() > 0.0 && bp.length() > 0.0 && ab.angleTo(bp) >= deflection)
    {
      add(a, b);
      a = b;
    }
    b = p;
  }
  add(a, b);
  if (!wire.IsDone())
    return TopoDS_Wire();
  TopoDS_Wire result = wire.Wire();
  result.Closed(first.Distance(lastSample) <= 1e-7);
  return result;
}

// The step sets the number of points, not the exact spacing: a length of 10 and a step of 3 give 3
// points, 5 apart. The negated test also rejects a step that is NaN.
TopoDS_Wire kvnOCTools::ocApproximateWireFromCurve_Abscissa(opencascade::handle<Geom_Curve> curve, double step)
{
  if (curve.IsNull() || !(step > 0.0))
    return TopoDS_Wire();
  const bool closed = curve->IsClosed();
  GeomAdaptor_Curve adaptor(curve, curve->FirstParameter(), curve->LastParameter());
  const double length = GCPnts_AbscissaPoint::Length(adaptor, curve->FirstParameter(), curve->LastParameter());
  // At least the two ends, so a curve shorter than two steps still gives a polygon.
  const int count = std::max(2, int(length / step));
  GCPnts_UniformAbscissa placement(adaptor, count, curve->FirstParameter(), curve->LastParameter(), -1.0);
  if (!placement.IsDone())
    return TopoDS_Wire();
  BRepBuilderAPI_MakePolygon polygon;
  for (int i = 1; i <= placement.NbPoints(); ++i)
    polygon.Add(curve->Value(placement.Parameter(i)));
  if (closed)
    polygon.Close();
  polygon.Build();
  if (!polygon.IsDone())
    return TopoDS_Wire();
  return polygon.Wire();
}

// Collects the points of the edges in wire order and builds one polygon. Straight edges add their
// vertices and others their samples, without repeating the point already reached. Edges without a
// 3D curve are passed over and leave firstEdge set, so the branches that read the last point run
// only after an edge was used.
TopoDS_Wire kvnOCTools::ocApproximateWireFromWire(const TopoDS_Wire& wire, double deflection, double tolerance)
{
  std::vector<gp_Pnt> pts;
  bool firstEdge = true;
  ShapeAnalysis_Edge sae;
  for (BRepTools_WireExplorer ex(wire); ex.More(); ex.Next())
  {
    const TopoDS_Edge& edge = ex.Current();
    if (BRep_Tool::Degenerated(edge))
      continue;
    double f = 0.0, l = 0.0;
    const opencascade::handle<Geom_Curve> c = BRep_Tool::Curve(edge, f, l);
    if (c.IsNull())
      continue;
    if (c->IsKind(STANDARD_TYPE(Geom_Line)))
    {
      const gp_Pnt a = BRep_Tool::Pnt(sae.FirstVertex(edge)), b = BRep_Tool::Pnt(sae.LastVertex(edge));
      if (firstEdge)
      {
        pts.push_back(a);
        pts.push_back(b);
      }
      else
      {
        const gp_Pnt prev = pts.back();
        if (a.Distance(prev) > tolerance)
          pts.push_back(a);
        if (b.Distance(prev) > tolerance)
          pts.push_back(b);
      }
    }
    else
    {
      BRepAdaptor_Curve adaptor(edge);
      GCPnts_QuasiUniformDeflection sampler(adaptor, deflection, GeomAbs_C0);
      const int n = sampler.NbPoints();
      if (firstEdge)
        for (int i = 1; i <= n; ++i)
          pts.push_back(sampler.Value(i));
      else
      {
        // The adaptor ignores the edge's orientation, so the samples may run against the wire. If
        // the last one is at the point reached so far, they are read from the end.
        const bool backwards = pts.back().Distance(sampler.Value(n)) <= tolerance;
        gp_Pnt before = pts.back();
        for (int k = 0; k < n; ++k)
        {
          const gp_Pnt p = sampler.Value(backwards ? n - k : k + 1);
          if (p.Distance(before) > tolerance)
            pts.push_back(p);
          before = p;
        }
      }
    }
    firstEdge = false;
  }
  if (pts.size() < 2)
    return TopoDS_Wire();
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : pts)
    polygon.Add(p);
  if (pts.back().Distance(pts.front()) <= tolerance)
    polygon.Close();
  polygon.Build();
  if (!polygon.IsDone())
    return TopoDS_Wire();
  return polygon.Wire();
}

OdSmartPtr<OdDbSpline> kvnOCTools::ocApproxSplineFromWire(const TopoDS_Wire& wire)
{
  OdGePoint3dArray points;
  ocWireToPolyline(wire, points, true, OdGeContext::gTol.equalPoint());
  if (points.size() < 2)
    return OdSmartPtr<OdDbSpline>();
  NCollection_Array1<gp_Pnt> array;
  ocArrayCopy(points, &array, 0, -1);
  // The fit may use degrees 3 to 8 and aims to come within 0.001 of the points with second-order
  // continuity; it need not pass through them.
  GeomAPI_PointsToBSpline fit(array, 3, 8, GeomAbs_C2, 0.001);
  if (!fit.IsDone())
    return OdSmartPtr<OdDbSpline>();
  return ocBSpline2Spline(fit.Curve().get());
}

namespace
{
  bool onSegment(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b)
  {
    return OdGeLineSeg3d(a, b).isOn(p);
  }

  // Whether the curve meets the point's normal within 0.001 of it strictly
  // inside (a, b), by samples and Newton steps on that span alone (the
  // projection's adaptor walks the whole curve's knots at each call). Such a
  // point is an extremum the projection finds, or one nearer: where this
  // holds, the projection on the span holds too.
  bool meetsOnSpan(const Geom_BSplineCurve& curve, const gp_Pnt& p, double a, double b)
  {
    // Newton needs a start near the foot: the nearest of 17 evenly spaced points, so a span of 0
    // to 4 is tried every 0.25. The limit is squared because it is compared with squared
    // distances.
    constexpr int samples = 16;
    constexpr double near = 0.001 * 0.001;
    double t = a, best = std::numeric_limits<double>::max();
    for (int i = 0; i <= samples; ++i)
    {
      const double u = a + (b - a) * i / samples;
      const double d = curve.Value(u).SquareDistance(p);
      if (d < best)
      {
        best = d;
        t = u;
      }
    }
    for (int step = 0; step < 30; ++step)
    {
      gp_Pnt c;
      gp_Vec d1, d2;
      curve.D2(t, c, d1, d2);
      const gp_Vec r(p, c);
      // f is zero where the vector from the point to the curve is normal to the tangent; df is its
      // derivative by the parameter.
      const double f = r.Dot(d1), df = d1.SquareMagnitude() + r.Dot(d2);
      if (d1.SquareMagnitude() <= 0.0)
        return false;
      // At the foot of the normal: an extremum.
      if (std::fabs(f) <= 1e-12 * d1.SquareMagnitude() * std::max(1.0, std::sqrt(d1.SquareMagnitude())))
        return r.SquareMagnitude() < near && t > a && t < b;
      // Here the squared distance is not convex and a Newton step could lead to a maximum. False
      // is no final answer, as onCurveAt then uses the projection.
      if (df <= 0.0)
        return false;
      t = std::min(b, std::max(a, t - f / df));
    }
    return false;
  }

  // The parameter of a point within 0.001 of the curve. A pole the curve
  // passes through is met inside the span that pole moves: that span is
  // searched first, the whole curve only when the point is not found there.
  // Without a parameter wanted (t null), only whether the point is met.
  bool onCurveAt(const opencascade::handle<Geom_BSplineCurve>& curve, const TColStd_Array1OfReal& flat,
    const gp_Pnt& p, int pole, double* t)
  {
    const double first = curve->FirstParameter(), last = curve->LastParameter();
    // The pole's position is compared as well, because the index is of use only if the curve kept
    // the control points in order.
    if (!flat.IsEmpty() && pole >= 1 && pole <= curve->NbPoles()
      && curve->Pole(pole).Distance(p) <= Precision::Confusion())
    {
      // A pole acts only between its own flat knot and the one degree + 1 places further on. For a
      // cubic with flat knots 0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4, pole 2 acts from 0 to 2.
      const double a = std::max(first, flat(pole)), b = std::min(last, flat(pole + curve->Degree() + 1));
      if (!t && b > a && meetsOnSpan(*curve, p, a, b))
        return true;
      if (b > a)
      {
        GeomAPI_ProjectPointOnCurve local(p, curve, a, b);
        if (local.NbPoints() > 0 && local.LowerDistance() < 0.001)
        {
          if (t)
            *t = local.LowerDistanceParameter();
          return true;
        }
      }
    }
    GeomAPI_ProjectPointOnCurve whole(p, curve);
    if (whole.NbPoints() < 1 || !(whole.LowerDistance() < 0.001))
      return false;
    if (t)
      *t = whole.LowerDistanceParameter();
    return true;
  }

  // The control points on the curve, each with its length along the curve
  // from the start, summed piece by piece between them; the last control
  // point's is the curve's whole length. Without distances, the points alone.
  template <class Total>
  void passingPoints(const opencascade::handle<Geom_BSplineCurve>& curve, const OdGePoint3dArray& controls,
    OdGePoint3dArray& points, OdGeDoubleArray* distances, bool removeCollinear, Total total)
  {
    points.clear();
    if (distances)
      distances->clear();
    if (curve.IsNull())
      return;
    // The flat knots when the curve's poles are the control points in order.
    TColStd_Array1OfReal flat;
    if (!curve->IsPeriodic() && curve->NbPoles() == int(controls.size()))
    {
      flat.Resize(1, curve->NbPoles() + curve->Degree() + 1, false);
      curve->KnotSequence(flat);
    }
    const GeomAdaptor_Curve adaptor(curve);
    double previous = curve->FirstParameter(), length = 0.0;
    for (int i = 0; i < int(controls.size()); ++i)
    {
      const OdGePoint3d& p = controls[i];
      double t = 0.0;
      if (!onCurveAt(curve, flat, kvnOCTools::ocPtConv(p), i + 1, distances ? &t : nullptr))
        continue;
      if (distances)
      {
        // A projection can land earlier than the previous point's, for example where the curve
        // crosses itself. The length is then measured anew from the curve's start: after 0.6, a
        // parameter of 0.4 sums from the first parameter to 0.4.
        if (t < previous)
        {
          previous = curve->FirstParameter();
          length = 0.0;
        }
        if (t > previous)
          length += GCPnts_AbscissaPoint::Length(adaptor, previous, t, Precision::Confusion());
        previous = t;
      }
      const int n = int(points.size());
      // The middle of three collinear points goes, with its distance, so the arrays stay paired:
      // (0,0), (5,0), (10,0) become (0,0) and (10,0), whose distance is still 10 since length runs
      // on by itself.
      if (removeCollinear && n >= 2 && onSegment(points[n - 1], points[n - 2], p))
      {
        points.removeLast();
        if (distances)
          distances->removeLast();
      }
      points.append(p);
      if (!distances)
        continue;
      distances->append(length);
      // On a closed curve the last control point can project onto the start and get 0, so its
      // distance is replaced by the full length.
      if (i == int(controls.size()) - 1)
        distances->last() = total();
    }
  }
}

namespace
{
  OdGePoint3dArray controlPoints(const OdDbSpline* spline)
  {
    OdGePoint3dArray controls;
    for (int i = 0; i < spline->numControlPoints(); ++i)
    {
      OdGePoint3d p;
      spline->getControlPointAt(i, p);
      controls.append(p);
    }
    return controls;
  }
}

void kvnOCTools::getSplinePassingPointsAndDistances(const OdDbSpline* spline, OdGePoint3dArray& points,
  OdGeDoubleArray& distances, bool removeCollinear)
{
  points.clear();
  distances.clear();
  if (!spline)
    return;
  passingPoints(ocConvertCurve(spline, false), controlPoints(spline), points, &distances, removeCollinear, [&]() {
    double e = 0.0, d = 0.0;
    spline->getEndParam(e);
    spline->getDistAtParam(e, d);
    return d;
  });
}

void kvnOCTools::getSplinePassingPoints(const OdDbSpline* spline, OdGePoint3dArray& points, bool removeCollinear)
{
  points.clear();
  if (!spline)
    return;
  passingPoints(ocConvertCurve(spline, false), controlPoints(spline), points, nullptr, removeCollinear,
    []() { return 0.0; });
}

void kvnOCTools::getSplinePassingPointsAndDistances(const OdGeNurbCurve3d* spline, OdGePoint3dArray& points,
  OdGeDoubleArray& distances, bool removeCollinear)
{
  points.clear();
  distances.clear();
  if (!spline)
    return;
  const OdGeInterval range = spline->interval();
  passingPoints(ocConvertCurve(spline, false), spline->controlPoints(), points, &distances, removeCollinear,
    [&]() { return spline->length(range.lowerBound(), range.upperBound()); });
}

TopoDS_Wire kvnOCTools::ocApproximateWireFromGeCurve(const OdGeCurve3d* curve, double deflection)
{
  if (!curve)
    return TopoDS_Wire();
  // The shared pointer deletes what it holds, so it gets a copy; the caller keeps the curve passed
  // in.
  OdSharedPtr<OdGeCurve3d> copy(static_cast<OdGeCurve3d*>(curve->copy()));
  return ocApproximateWireFromCurve(ocCurveWrapper(copy), deflection);
}
