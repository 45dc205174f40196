#include "CSplineArcOffsetter.h"

#include "kvnSweepHelpers.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_BezierCurve.hxx>
#include <Geom2d_OffsetCurve.hxx>
#include <GeomConvert_BSplineCurveToBezierCurve.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Edge.hxx>
#include <Standard_OutOfRange.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax1.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>

namespace {

// The plan form of an offset piece: the arc's poles in x, y with its weights,
// offset to the right by the signed distance, as the 3D offset about +Z is.
opencascade::handle<Geom2d_Curve> planOffset(const opencascade::handle<Geom_BezierCurve>& arc, double offset)
{
  TColgp_Array1OfPnt2d poles(1, arc->NbPoles());
  for (int k = 1; k <= arc->NbPoles(); ++k)
    poles.SetValue(k, gp_Pnt2d(arc->Pole(k).X(), arc->Pole(k).Y()));
  opencascade::handle<Geom2d_BezierCurve> flat;
  if (arc->IsRational())
  {
    TColStd_Array1OfReal weights(1, arc->NbPoles());
    arc->Weights(weights);
    flat = new Geom2d_BezierCurve(poles, weights);
  }
  else
    flat = new Geom2d_BezierCurve(poles);
  return new Geom2d_OffsetCurve(flat, offset, true);
}

bool singleCrossing(const opencascade::handle<Geom2d_Curve>& a, const opencascade::handle<Geom2d_Curve>& b,
                    gp_Pnt2d& out)
{
  Geom2dAPI_InterCurveCurve crossing(a, b, 1e-6);
  if (crossing.NbPoints() != 1)
    return false;
  out = crossing.Point(1);
  return true;
}

} // namespace

CSplineArcOffsetter::CSplineArcOffsetter(const opencascade::handle<Geom_BSplineCurve>& curve, double offset)
    : m_reference(kvnSweep::zAxisDirection()), m_offset(offset)
{
  m_curve = opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy());
  m_flatCurve = opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy());
  for (int k = 1; k <= m_flatCurve->NbPoles(); ++k)
  {
    gp_Pnt pole = m_flatCurve->Pole(k);
    pole.SetZ(0.0);
    m_flatCurve->SetPole(k, pole);
  }
}

bool CSplineArcOffsetter::build()
{
  const double planeZ = m_curve->Pole(1).Z();
  GeomConvert_BSplineCurveToBezierCurve converter(m_curve);
  const int n = converter.NbArcs();
  if (n < 1)
    return false;

  std::vector<opencascade::handle<Geom_BezierCurve>> arcs(n);
  std::vector<opencascade::handle<Geom_Curve>> pieces(n);
  std::vector<opencascade::handle<Geom2d_Curve>> flatPieces(n);
  TColStd_Array1OfReal knots(1, n + 1);
  converter.Knots(knots);
  for (int i = 0; i < n; ++i)
  {
    arcs[i] = converter.Arc(i + 1);
    pieces[i] = new Geom_OffsetCurve(arcs[i], m_offset, m_reference, true);
    flatPieces[i] = planOffset(arcs[i], m_offset);
  }

  std::vector<gp_Pnt> joins(n + 1);
  const bool closed = m_curve->IsClosed();
  int previous = n - 1;
  int start = 0;
  if (!closed)
  {
    joins[0] = pieces[0]->Value(pieces[0]->FirstParameter());
    previous = 0;
    start = 1;
  }
  for (int j = start; j < n; ++j)
  {
    const opencascade::handle<Geom_Curve>& before = pieces[previous];
    const opencascade::handle<Geom_Curve>& after = pieces[j];
    gp_Pnt e, s;
    gp_Vec te, ts;
    before->D1(before->LastParameter(), e, te);
    after->D1(after->FirstParameter(), s, ts);
    gp_Pnt join = e;
    // Lengths in proportion to the offset, whatever the drawing's unit: the
    // tangents reach the corner of any turn below about 178 degrees.
    const double width = std::fabs(m_offset);
    if (e.Distance(s) > 0.005 * width)
    {
      gp_Pnt2d crossing;
      bool found = singleCrossing(flatPieces[previous], flatPieces[j], crossing);
      if (!found)
      {
        const gp_Vec te1 = te.Magnitude() > 0 ? te.Normalized() : te;
        const gp_Vec ts1 = ts.Magnitude() > 0 ? ts.Normalized() : ts;
        const gp_Pnt e2 = e.Translated(te1 * 50.0 * width), s2 = s.Translated(ts1 * -50.0 * width);
        if (e.Distance(e2) > 0 && s.Distance(s2) > 0)
        {
          const opencascade::handle<Geom2d_Curve> a(
            GCE2d_MakeSegment(gp_Pnt2d(e.X(), e.Y()), gp_Pnt2d(e2.X(), e2.Y())).Value());
          const opencascade::handle<Geom2d_Curve> b(
            GCE2d_MakeSegment(gp_Pnt2d(s.X(), s.Y()), gp_Pnt2d(s2.X(), s2.Y())).Value());
          found = singleCrossing(a, b, crossing);
        }
      }
      if (found)
        join = gp_Pnt(crossing.X(), crossing.Y(), planeZ);
      else
        // Nothing meets once: the middle of the two piece ends stands for the corner.
        join = gp_Pnt((e.XYZ() + s.XYZ()) / 2.0);
    }
    joins[j] = join;
    previous = j;
  }
  joins[n] = closed ? joins[0] : pieces[n - 1]->Value(pieces[n - 1]->LastParameter());

  m_arcs.swap(arcs);
  m_pieces.swap(pieces);
  m_knots.assign(knots.begin(), knots.end());
  m_joins.swap(joins);
  return true;
}

void CSplineArcOffsetter::checkKnotIndex(int i) const
{
  if (i < 1 || i > knotCount())
    throw Standard_OutOfRange("CSplineArcOffsetter: knot index out of range");
}

double CSplineArcOffsetter::knot(int i) const
{
  checkKnotIndex(i);
  return m_knots[i - 1];
}

bool CSplineArcOffsetter::isClosed() const { return m_curve->IsClosed(); }

opencascade::handle<Geom_BezierCurve> CSplineArcOffsetter::arc(int i) const
{
  if (i < 1 || i > arcCount())
    return nullptr;
  return m_arcs[i - 1];
}

opencascade::handle<Geom_Curve> CSplineArcOffsetter::offsetPiece(int i) const
{
  if (i < 1 || i > arcCount())
    return nullptr;
  return m_pieces[i - 1];
}

bool CSplineArcOffsetter::pointAtKnot(int i, gp_Pnt& point) const
{
  if (i < 1 || i > knotCount())
    return false;
  point = m_curve->Value(m_knots[i - 1]);
  return true;
}

bool CSplineArcOffsetter::joinPoint(int i, gp_Pnt& point) const
{
  if (i < 1 || i > int(m_joins.size()))
    return false;
  point = m_joins[i - 1];
  return true;
}

double CSplineArcOffsetter::distanceAtKnot(int i) const
{
  gp_Pnt p, j;
  if (!pointAtKnot(i, p) || !joinPoint(i, j))
    return 0.0;
  return p.Distance(j);
}

bool CSplineArcOffsetter::isSmoothAtKnot(int i) const
{
  checkKnotIndex(i);
  if (!m_flatCurve->IsClosed() && (i == 1 || i == knotCount()))
    return false;
  const double first = m_flatCurve->FirstParameter(), last = m_flatCurve->LastParameter();
  const double u = m_knots[i - 1];
  double before = u - 1e-4, after = u + 1e-4;
  if (before < first)
    before = last - 1e-4;
  if (after > last)
    after = first + 1e-4;
  gp_Pnt p;
  gp_Vec t1, t2;
  m_flatCurve->D1(before, p, t1);
  m_flatCurve->D1(after, p, t2);
  return t1.Angle(t2) < 0.017;
}

bool CSplineArcOffsetter::pointBeforeKnot(int i, gp_Pnt& point) const
{
  const int n = knotCount();
  if (i < 1 || i > n)
    return false;
  if (i > 1)
    point = m_curve->Value(m_knots[i - 1] - std::fabs(m_knots[i - 1] - m_knots[i - 2]) / 100.0);
  else if (isClosed() && n > 1)
    point = m_curve->Value(m_knots[n - 1] - std::fabs(m_knots[n - 1] - m_knots[n - 2]) / 100.0);
  else
  {
    gp_Pnt p;
    gp_Vec t;
    m_curve->D1(m_knots[0], p, t);
    point = t.Magnitude() > 0 ? p.Translated(-t.Normalized()) : p;
  }
  return true;
}

bool CSplineArcOffsetter::pointAfterKnot(int i, gp_Pnt& point) const
{
  const int n = knotCount();
  if (i < 1 || i > n)
    return false;
  if (i < n)
    point = m_curve->Value(m_knots[i - 1] + std::fabs(m_knots[i] - m_knots[i - 1]) / 100.0);
  else if (isClosed() && n > 1)
    point = m_curve->Value(m_knots[0] + std::fabs(m_knots[1] - m_knots[0]) / 100.0);
  else
  {
    gp_Pnt p;
    gp_Vec t;
    m_curve->D1(m_knots[n - 1], p, t);
    point = t.Magnitude() > 0 ? p.Translated(t.Normalized()) : p;
  }
  return true;
}

bool CSplineArcOffsetter::turnsClockwiseAtKnot(int i) const
{
  gp_Pnt p, b, a;
  if (!pointAtKnot(i, p) || !pointBeforeKnot(i, b) || !pointAfterKnot(i, a))
    return true;
  const double d = kvnSweep::normalizeAnglePi(kvnSweep::planarAngle(p, a) - kvnSweep::planarAngle(b, p));
  return d < 0;
}

bool CSplineArcOffsetter::cuttingHalfSpaces(int i, bool side, TopoDS_Shape& behind, TopoDS_Shape& ahead,
                                            const TopoDS_Wire* wire) const
{
  gp_Pnt p, j;
  if (!pointAtKnot(i, p) || !joinPoint(i, j))
    return false;
  const gp_Vec s = gp_Vec(p, j).Normalized();
  const gp_Ax1 axis(p, m_reference);
  const gp_Vec n = s.Rotated(axis, side ? M_PI / 2 : -M_PI / 2);
  const gp_Vec m = -n;
  const gp_Pln plane(p, gp_Dir(n));
  TopoDS_Face face;
  if (wire)
  {
    double minY = -2, maxY = 2, minZ = -2, maxZ = 2;
    wireYZExtents(*wire, minY, maxY, minZ, maxZ);
    const double w = std::fabs(p.Distance(j) / m_offset) * 1.5;
    const double u = std::fabs(maxY - minY) * w;
    const double v = std::fabs(maxZ - minZ) * 2.0;
    face = BRepBuilderAPI_MakeFace(plane, -u, u, -v, v);
  }
  else
    face = BRepBuilderAPI_MakeFace(plane);
  behind = BRepPrimAPI_MakeHalfSpace(face, p.Translated(m * 10.0)).Solid();
  ahead = BRepPrimAPI_MakeHalfSpace(face, p.Translated(n * 10.0)).Solid();
  return !behind.IsNull() && !ahead.IsNull();
}

bool isStraightArc(const opencascade::handle<Geom_BezierCurve>& arc)
{
  if (arc.IsNull())
    return false;
  const gp_Pnt a = arc->StartPoint(), b = arc->EndPoint();
  const double length = a.Distance(b);
  if (length <= Precision::Confusion())
    return false;
  const gp_Vec along = gp_Vec(a, b) / length;
  for (int k = 1; k <= arc->NbPoles(); ++k)
    if (gp_Vec(a, arc->Pole(k)).Crossed(along).Magnitude() > 1e-9 * length)
      return false;
  return true;
}

bool wireYZExtents(const TopoDS_Wire& wire, double& minY, double& maxY, double& minZ, double& maxZ)
{
  BRepTools_WireExplorer edges(wire);
  if (!edges.More())
    return false;
  minY = maxY = minZ = maxZ = 0.0;
  ShapeAnalysis_Edge analysis;
  for (; edges.More(); edges.Next())
  {
    const TopoDS_Edge& edge = edges.Current();
    for (const TopoDS_Vertex& vertex : {analysis.FirstVertex(edge), analysis.LastVertex(edge)})
    {
      if (vertex.IsNull())
        continue;
      const gp_Pnt point = BRep_Tool::Pnt(vertex);
      minY = std::min(minY, point.Y());
      maxY = std::max(maxY, point.Y());
      minZ = std::min(minZ, point.Z());
      maxZ = std::max(maxZ, point.Z());
    }
  }
  return true;
}
