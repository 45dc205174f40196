#include "kvnSweepHelpers.h"

#include "kvnClipperTools.h"
#include "kvnOCTools.h"
#include "kvnOcPlaneCurves.h"
#include "kvnOcPlanePolygonMesh.h"
#include "kvnPlaneGeometryHelpers.h"

#include "OdGeVector3d.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopExp_Explorer.hxx>
#include <BRepLib_MakeFace.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepAdaptor_CompCurve.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kvnSweep {

namespace {

// The wire round a four-sided face: a, then b, then c and d run backwards.
TopoDS_Wire quadWire(BRep_Builder& builder, const TopoDS_Edge& a, const TopoDS_Edge& b, const TopoDS_Edge& c,
                     const TopoDS_Edge& d)
{
  TopoDS_Wire wire;
  builder.MakeWire(wire);
  builder.Add(wire, a);
  builder.Add(wire, b);
  builder.Add(wire, TopoDS::Edge(c.Reversed()));
  builder.Add(wire, TopoDS::Edge(d.Reversed()));
  return wire;
}

const double kPi = M_PI;

gp_Vec turned(const gp_Vec& v, double angle)
{
  return v.Rotated(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), angle);
}

double heading(double x1, double y1, double x2, double y2)
{
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2))
    return std::numeric_limits<double>::quiet_NaN();
  const double dx = x2 - x1, dy = y2 - y1;
  if (dx == 0.0 && dy == 0.0)
    return 0.0;
  return std::atan2(dy, dx);
}

// The pipe shell's own 3D tolerance: a spline piece that keeps within it of
// its chord sweeps as the chord.
constexpr double kSweepTolerance = 1e-4;

// The edge's oriented end points when it is a straight segment: a line, or a
// spline whose poles lie on the chord in order.
bool straightEdge(const TopoDS_Edge& edge, gp_Pnt& a, gp_Pnt& b)
{
  const double tol = kSweepTolerance;
  TopoDS_Vertex first, last;
  TopExp::Vertices(edge, first, last, true);
  if (first.IsNull() || last.IsNull())
    return false;
  a = BRep_Tool::Pnt(first);
  b = BRep_Tool::Pnt(last);
  const double length = a.Distance(b);
  if (length <= Precision::Confusion())
    return false;
  const BRepAdaptor_Curve curve(edge);
  if (curve.GetType() == GeomAbs_Line)
    return true;
  std::vector<gp_Pnt> poles;
  if (curve.GetType() == GeomAbs_BSplineCurve)
  {
    const opencascade::handle<Geom_BSplineCurve> spline = curve.BSpline();
    for (int i = 1; i <= spline->NbPoles(); ++i)
      poles.push_back(spline->Pole(i));
  }
  else if (curve.GetType() == GeomAbs_BezierCurve)
  {
    const opencascade::handle<Geom_BezierCurve> bezier = curve.Bezier();
    for (int i = 1; i <= bezier->NbPoles(); ++i)
      poles.push_back(bezier->Pole(i));
  }
  else
    return false;
  const gp_Vec along(a, b);
  const gp_Vec unit = along / length;
  double previous = -std::numeric_limits<double>::max();
  const bool reversed = edge.Orientation() == TopAbs_REVERSED;
  for (size_t n = 0; n < poles.size(); ++n)
  {
    const gp_Vec v(a, poles[reversed ? poles.size() - 1 - n : n]);
    const double s = v.Dot(unit);
    if ((v - unit * s).Magnitude() > tol || s < previous - tol)
      return false;
    previous = s;
  }
  return true;
}

// The points of a wire of straight edges in its order; the last is the first
// again when the wire closes.
bool straightWirePoints(const TopoDS_Wire& wire, std::vector<gp_Pnt>& points)
{
  points.clear();
  gp_Pnt a, b;
  for (BRepTools_WireExplorer ex(wire); ex.More(); ex.Next())
  {
    if (!straightEdge(ex.Current(), a, b))
      return false;
    if (!points.empty() && points.back().Distance(a) > Precision::Confusion())
      return false;
    if (points.empty())
      points.push_back(a);
    points.push_back(b);
  }
  return points.size() >= 2;
}

// The spine's points and the corners of the closed profile polygon, without
// its closing point; false when an edge of either is not straight or the
// profile is open.
bool sweepPolygons(const TopoDS_Wire& spine, const TopoDS_Wire& profile, std::vector<gp_Pnt>& path,
                   std::vector<gp_Pnt>& section)
{
  if (spine.IsNull() || profile.IsNull() || !straightWirePoints(spine, path) || !straightWirePoints(profile, section))
    return false;
  if (section.size() < 4 || section.front().Distance(section.back()) > Precision::Confusion())
    return false;
  section.pop_back();
  return true;
}

// The volume a closed shell of plane faces bounded by straight edges encloses,
// from each face's oriented edges (its area against a corner of it), and the
// sum of the faces' terms unsigned; false for a shell of other faces.
bool polyhedronVolume(const TopoDS_Shell& shell, double& volume, double& magnitude)
{
  volume = magnitude = 0.0;
  for (TopoDS_Iterator faces(shell); faces.More(); faces.Next())
  {
    if (faces.Value().ShapeType() != TopAbs_FACE)
      return false;
    const TopoDS_Face& face = TopoDS::Face(faces.Value());
    TopLoc_Location location;
    const opencascade::handle<Geom_Surface>& surface = BRep_Tool::Surface(face, location);
    if (surface.IsNull() || surface->DynamicType() != STANDARD_TYPE(Geom_Plane))
      return false;
    gp_XYZ corner, area(0.0, 0.0, 0.0);
    bool first = true;
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next())
    {
      TopoDS_Vertex start, end;
      if (!kvnOcLineEnds(TopoDS::Edge(edges.Current()), start, end))
        return false;
      const gp_XYZ p = BRep_Tool::Pnt(start).XYZ(), q = BRep_Tool::Pnt(end).XYZ();
      if (first)
        corner = p;
      first = false;
      area += (p - corner).Crossed(q - corner);
    }
    const double term = corner.Dot(area) / 6.0;
    volume += term;
    magnitude += std::fabs(term);
  }
  return true;
}

// The solid the closed shell bounds; null when its faces turn inward. A
// polyhedron's sense is read off its corners; another shell's, or one whose
// volume is lost in rounding, off its mass.
TopoDS_Shape solidOfShell(TopoDS_Shell& shell)
{
  shell.Closed(true);
  BRep_Builder builder;
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, shell);
  double volume = 0.0, magnitude = 0.0;
  if (!polyhedronVolume(shell, volume, magnitude) || std::fabs(volume) <= 1e-9 * magnitude)
  {
    GProp_GProps props;
    BRepGProp::VolumeProperties(solid, props);
    volume = props.Mass();
  }
  return volume > 0.0 ? TopoDS_Shape(solid) : TopoDS_Shape();
}

TopoDS_Edge segment(const TopoDS_Vertex& a, const TopoDS_Vertex& b)
{
  return BRepBuilderAPI_MakeEdge(a, b).Edge();
}

// A profile of straight edges closing in the plane x = 0: its corners, once
// each, and its turning sense (1 counter-clockwise in y, z; -1 clockwise).
bool polygonProfile(const TopoDS_Wire& profile, std::vector<gp_Pnt>& section, double& sense)
{
  const double tol = Precision::Confusion();
  if (profile.IsNull() || !straightWirePoints(profile, section))
    return false;
  if (section.size() < 4 || section.front().Distance(section.back()) > tol)
    return false;
  section.pop_back();
  const size_t K = section.size();
  double area = 0.0;
  for (size_t k = 0; k < K; ++k)
  {
    const gp_Pnt& p = section[k];
    const gp_Pnt& q = section[(k + 1) % K];
    if (std::fabs(p.X()) > tol)
      return false;
    area += p.Y() * q.Z() - q.Y() * p.Z();
  }
  if (std::fabs(area) <= tol * tol)
    return false;
  sense = area > 0 ? 1.0 : -1.0;
  return true;
}

// An end section as a plane face; null for a section of degenerate edges only.
bool planeEnd(TopoDS_Shape& end)
{
  bool degenerate = true;
  for (TopExp_Explorer it(end, TopAbs_EDGE); it.More() && degenerate; it.Next())
    degenerate = BRep_Tool::Degenerated(TopoDS::Edge(it.Current()));
  if (degenerate)
  {
    end.Nullify();
    return true;
  }
  if (end.ShapeType() != TopAbs_WIRE)
    return false;
  BRepLib_MakeFace face(TopoDS::Wire(end), Standard_True);
  if (!face.IsDone())
    return false;
  end = face.Face();
  return true;
}

// The end face turned so that it runs its first edge against the side face
// that shares it, as a consistently oriented shell needs; false when no side
// face has that edge.
bool orientEndLikeShell(TopoDS_Shape& end, const TopTools_IndexedDataMapOfShapeListOfShape& edgeFaces)
{
  TopExp_Explorer edges(end, TopAbs_EDGE);
  if (!edges.More())
    return false;
  const TopoDS_Shape& edge = edges.Current();
  const TopTools_ListOfShape* faces = edgeFaces.Seek(edge);
  if (!faces || faces->IsEmpty())
    return false;
  for (TopExp_Explorer it(faces->First(), TopAbs_EDGE); it.More(); it.Next())
    if (it.Current().IsSame(edge))
    {
      if (it.Current().Orientation() == edge.Orientation())
        end.Reverse();
      return true;
    }
  return false;
}

// +1 when the face looks back along the spine's start, -1 when it looks
// ahead, 0 when it does neither clearly.
int startFaceSense(const TopoDS_Face& face, const TopoDS_Wire& spine)
{
  // A spine may start with a zero derivative: its direction is then taken just after the start.
  BRepAdaptor_CompCurve path(spine);
  const double u0 = path.FirstParameter(), range = path.LastParameter() - u0;
  gp_Pnt start;
  gp_Vec tangent;
  for (const double step : {0.0, 1e-6, 1e-4})
  {
    path.D1(u0 + step * range, start, tangent);
    if (tangent.Magnitude() >= Precision::Confusion())
      break;
  }
  const gp_Vec normal = faceNormalAtMiddle(face);
  if (tangent.Magnitude() < Precision::Confusion() || normal.Magnitude() < Precision::Confusion())
    return 0;
  const double cosine = normal.Normalized().Dot(tangent.Normalized());
  return cosine < -0.5 ? 1 : cosine > 0.5 ? -1 : 0;
}

// The built pipe's shell closed by its end sections into a solid facing
// outwards, as the pipe's own closing makes it. The material lies ahead of the
// start section, so the start face tells the shell's sense without
// classifying a point against every face. Null, with the pipe untouched,
// when the ends cannot close the shell or the start face does not tell.
TopoDS_Shape closedPipeSolid(BRepOffsetAPI_MakePipeShell& pipe, const TopoDS_Wire& spine)
{
  TopoDS_Shape shell = pipe.Shape();
  if (shell.IsNull() || shell.ShapeType() != TopAbs_SHELL || shell.Closed())
    return TopoDS_Shape();
  TopoDS_Shape first = pipe.FirstShape(), last = pipe.LastShape();
  if (first.IsNull() || last.IsNull() || !first.Closed() || !last.Closed() || !planeEnd(first) || !planeEnd(last) ||
      first.IsNull())
    return TopoDS_Shape();
  TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
  TopExp::MapShapesAndAncestors(shell, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
  if (!orientEndLikeShell(first, edgeFaces) || (!last.IsNull() && !orientEndLikeShell(last, edgeFaces)))
    return TopoDS_Shape();
  const int sense = startFaceSense(TopoDS::Face(first), spine);
  if (sense == 0)
    return TopoDS_Shape();
  BRep_Builder builder;
  builder.Add(shell, first);
  if (!last.IsNull())
    builder.Add(shell, last);
  shell.Closed(true);
  if (sense < 0)
    shell.Reverse();
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, shell);
  solid.Closed(true);
  return solid;
}

} // namespace

gp_Vec faceNormalAtMiddle(const TopoDS_Face& face)
{
  BRepGProp_Face surface(face);
  double u0, u1, v0, v1;
  surface.Bounds(u0, u1, v0, v1);
  gp_Pnt at;
  gp_Vec normal;
  surface.Normal(0.5 * (u0 + u1), 0.5 * (v0 + v1), at, normal);
  return normal;
}

double planarAngle(const OdGePoint3d& p1, const OdGePoint3d& p2) { return heading(p1.x, p1.y, p2.x, p2.y); }
double planarAngle(const gp_Pnt& p1, const gp_Pnt& p2) { return heading(p1.X(), p1.Y(), p2.X(), p2.Y()); }

double normalizeAnglePi(double angle) { return ::normalizeAnglePi(angle); }

double normalizeAngle2Pi(double angle)
{
  if (std::isnan(angle))
    return angle;
  while (angle < 0)
    angle += 2 * kPi;
  while (angle > 2 * kPi)
    angle -= 2 * kPi;
  return angle;
}

gp_Dir xAxisDirection() { return gp_Dir(kvnOCTools::ocVecConv(OdGeVector3d::kXAxis)); }
gp_Dir yAxisDirection() { return gp_Dir(kvnOCTools::ocVecConv(OdGeVector3d::kYAxis)); }
gp_Dir zAxisDirection() { return gp_Dir(kvnOCTools::ocVecConv(OdGeVector3d::kZAxis)); }

double faceUvExtent(const TopoDS_Face& face)
{
  double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
  BRepTools::UVBounds(face, u1, u2, v1, v2);
  return std::max(u2 - u1, v2 - v1);
}

void offsetPointOnCurve(const opencascade::handle<Geom_BSplineCurve>& curve, double u, double d, gp_Pnt2d& out)
{
  gp_Pnt p;
  gp_Vec t;
  curve->D1(u, p, t);
  gp_Pnt q = p;
  if (d != 0.0 && t.Magnitude() > 0.0)
    q.Translate(turned(t.Normalized() * std::fabs(d), d > 0 ? -kPi / 2 : kPi / 2));
  out.SetCoord(q.X(), q.Y());
}

void offsetPointsOnCurve(const opencascade::handle<Geom_BSplineCurve>& curve, double u, double d1, OdGePoint3d& out1,
                         double d2, gp_Pnt2d& out2)
{
  gp_Pnt2d first;
  offsetPointOnCurve(curve, u, d1, first);
  out1.x = first.X();
  out1.y = first.Y();
  offsetPointOnCurve(curve, u, d2, out2);
}

void placeProfileOnCurve(const opencascade::handle<Geom_BSplineCurve>& curve, TopoDS_Shape& shape, double u,
                         double du, bool mirrored)
{
  gp_Pnt p;
  gp_Vec t;
  if (du != 0.0)
  {
    gp_Pnt ignored;
    curve->D1(u + du, ignored, t);
    curve->D0(u, p);
  }
  else
    curve->D1(u, p, t);
  t.Normalize();
  const gp_Pnt side = p.Translated(turned(t * 20.0, mirrored ? -kPi / 2 : kPi / 2));
  const double angle = planarAngle(p, side) - kPi / 2;
  gp_Trsf rotation;
  rotation.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), angle);
  gp_Trsf translation;
  translation.SetTranslation(gp_Vec(gp_Pnt(0, 0, 0), p));
  shape.Move(TopLoc_Location(translation * rotation));
}

void rotateAboutWorldZ(TopoDS_Shape& shape, double angle)
{
  gp_Trsf rotation;
  rotation.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), angle);
  shape.Move(TopLoc_Location(rotation));
}

bool knotCornerAngle(const opencascade::handle<Geom_BSplineCurve>& curve, int i, double& angle)
{
  const int k = curve->NbKnots();
  const bool closed = curve->IsClosed();
  if (k < 3 || (!closed && (i == 1 || i == k)) || i < 1 || i > k)
    return false;
  const double u = curve->Knot(i);
  gp_Pnt before, after, p;
  if (i >= 2)
    before = curve->Value(u - 0.1 * std::fabs(u - curve->Knot(i - 1)));
  else
  {
    const double last = curve->LastParameter();
    before = curve->Value(last - 0.1 * std::fabs(last - curve->Knot(k - 1)));
  }
  if (i + 1 <= k)
    after = curve->Value(u + 0.1 * std::fabs(curve->Knot(i + 1) - u));
  else
  {
    const double first = curve->FirstParameter();
    after = curve->Value(first + 0.1 * std::fabs(first - curve->Knot(2)));
  }
  p = curve->Value(u);
  const double turn = normalizeAnglePi(planarAngle(p, after) - planarAngle(before, p));
  angle = kPi - std::fabs(turn);
  return turn < 0;
}

TopoDS_Shape makePipeShellSolid(const TopoDS_Wire& spine, const TopoDS_Shape* profile1,
                                const TopoDS_Shape* profile2, const gp_Dir& binormal, bool flag)
{
  if ((!profile1 || profile1->IsNull()) && (!profile2 || profile2->IsNull()))
    return TopoDS_Shape();
  try
  {
    BRepOffsetAPI_MakePipeShell pipe(spine);
    pipe.SetMode(binormal);
    pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
    if (profile1 && !profile1->IsNull())
      pipe.Add(*profile1, flag, flag);
    if (profile2 && !profile2->IsNull())
      pipe.Add(*profile2, flag, flag);
    pipe.Build();
    if (!pipe.IsDone())
      return TopoDS_Shape();
    const TopoDS_Shape solid = closedPipeSolid(pipe, spine);
    if (!solid.IsNull())
      return solid;
    pipe.MakeSolid();
    return pipe.Shape();
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Shape();
  }
}

TopoDS_Shape mitredPolygonSweep(const TopoDS_Wire& spine, const TopoDS_Wire& profile)
{
  const double tol = Precision::Confusion();
  try
  {
    std::vector<gp_Pnt> path, section;
    double sense = 0.0;
    if (spine.IsNull() || !straightWirePoints(spine, path) || !polygonProfile(profile, section, sense))
      return TopoDS_Shape();
    const size_t K = section.size();

    const bool closed = path.size() > 3 && path.front().Distance(path.back()) <= tol;
    if (closed)
      path.pop_back();
    const size_t N = path.size();
    const size_t M = closed ? N : N - 1;
    for (const gp_Pnt& p : path)
      if (std::fabs(p.Z() - path.front().Z()) > tol)
        return TopoDS_Shape();
    std::vector<gp_Vec> along(M);
    for (size_t i = 0; i < M; ++i)
    {
      along[i] = gp_Vec(path[i], path[(i + 1) % N]);
      along[i].Normalize();
    }
    // Each corner's section lies in its mitre plane: the profile's y runs along
    // the mean of the two sides' left directions, stretched to meet both.
    const gp_Vec up(0, 0, 1);
    std::vector<std::vector<gp_Pnt>> points(N, std::vector<gp_Pnt>(K));
    for (size_t i = 0; i < N; ++i)
    {
      const gp_Vec& in = i > 0 ? along[i - 1] : (closed ? along[M - 1] : along[0]);
      const gp_Vec& out = i < M ? along[i] : along[M - 1];
      const double meet = 1.0 + in.Dot(out);
      if (meet < 1e-3)
        return TopoDS_Shape();
      const gp_Vec lateral = (up.Crossed(in) + up.Crossed(out)) / meet;
      for (size_t k = 0; k < K; ++k)
        points[i][k] = path[i].Translated(lateral * section[k].Y() + up * section[k].Z());
    }
    for (size_t i = 0; i < M; ++i)
      for (size_t k = 0; k < K; ++k)
        if (gp_Vec(points[i][k], points[(i + 1) % N][k]).Dot(along[i]) <= tol)
          return TopoDS_Shape();

    BRep_Builder builder;
    std::vector<std::vector<TopoDS_Vertex>> vertices(N, std::vector<TopoDS_Vertex>(K));
    std::vector<std::vector<TopoDS_Edge>> across(N, std::vector<TopoDS_Edge>(K)), lengthwise(M, std::vector<TopoDS_Edge>(K));
    for (size_t i = 0; i < N; ++i)
      for (size_t k = 0; k < K; ++k)
        builder.MakeVertex(vertices[i][k], points[i][k], tol);
    for (size_t i = 0; i < N; ++i)
      for (size_t k = 0; k < K; ++k)
        across[i][k] = segment(vertices[i][k], vertices[i][(k + 1) % K]);
    for (size_t i = 0; i < M; ++i)
      for (size_t k = 0; k < K; ++k)
        lengthwise[i][k] = segment(vertices[i][k], vertices[(i + 1) % N][k]);

    TopoDS_Shell shell;
    builder.MakeShell(shell);
    // Each face lies on its plane the way the pipe shell's surface would (the
    // texture groups follow the surface's normal), reversed where that
    // normal points into the solid.
    auto addFace = [&](const gp_Pnt& origin, const gp_Vec& normal, const TopoDS_Wire& wire, bool inward) {
      TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(origin, gp_Dir(normal)), wire, false).Face();
      if (inward)
        face.Reverse();
      builder.Add(shell, face);
    };
    // An end section, facing away from the sweep.
    auto addEnd = [&](size_t i, const gp_Vec& outward) {
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      for (size_t k = 0; k < K; ++k)
        builder.Add(wire, across[i][k]);
      const gp_Vec turning = along[std::min(i, M - 1)] * sense;
      addFace(path[i], turning, wire, turning.Dot(outward) < 0);
    };
    if (!closed)
      addEnd(0, -along[0]);
    for (size_t i = 0; i < M; ++i)
    {
      const size_t j = (i + 1) % N;
      for (size_t k = 0; k < K; ++k)
      {
        const size_t l = (k + 1) % K;
        const gp_Vec side(points[i][k], points[i][l]);
        const gp_Vec normal = side.Crossed(along[i]);
        if (normal.Magnitude() <= tol * tol)
          return TopoDS_Shape();
        addFace(points[i][k], normal, quadWire(builder, across[i][k], lengthwise[i][l], across[j][k], lengthwise[i][k]),
                sense < 0);
      }
    }
    if (!closed)
      addEnd(N - 1, along[M - 1]);
    // The volume, the texture spaces and the mesher each ask every face for
    // its edges' curves on its plane.
    kvnOcStorePlaneCurves(shell);
    return solidOfShell(shell);
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Shape();
  }
}

namespace {

// The bounds of a rectangular profile in x = 0 whose sides run along y and z;
// false for another profile.
bool profileRectangle(const std::vector<gp_Pnt>& section, double tol, double& y0, double& y1, double& z0, double& z1)
{
  y0 = section[0].Y(), y1 = y0, z0 = section[0].Z(), z1 = z0;
  for (size_t k = 0; k < 4; ++k)
  {
    const gp_Pnt& p = section[k];
    const gp_Pnt& q = section[(k + 1) % 4];
    if (std::fabs(p.X()) > tol || (std::fabs(p.Y() - q.Y()) > tol && std::fabs(p.Z() - q.Z()) > tol))
      return false;
    y0 = std::min(y0, p.Y());
    y1 = std::max(y1, p.Y());
    z0 = std::min(z0, p.Z());
    z1 = std::max(z1, p.Z());
  }
  return y1 - y0 > tol && z1 - z0 > tol;
}

// A closed level spine on Clipper's grid, with its level and twice its signed
// plan area; false for a spine that is open, not level, or turns back.
bool levelSpine(std::vector<gp_Pnt>& path, double tol, ClipperLib::Path& grid, double& level, double& area)
{
  if (path.size() < 4 || path.front().Distance(path.back()) > tol)
    return false;
  path.pop_back();
  level = path.front().Z();
  area = 0.0;
  for (size_t i = 0; i < path.size(); ++i)
  {
    const gp_Pnt& p = path[i];
    const gp_Pnt& q = path[(i + 1) % path.size()];
    const gp_Pnt& r = path[(i + 2) % path.size()];
    if (std::fabs(p.Z() - level) > tol)
      return false;
    gp_Vec in(p, q), out(q, r);
    in.SetZ(0.0);
    out.SetZ(0.0);
    if (in.Magnitude() <= tol || out.Magnitude() <= tol || 1.0 + in.Normalized().Dot(out.Normalized()) < 1e-3)
      return false;
    area += p.X() * q.Y() - q.X() * p.Y();
    ClipperLib::IntPoint point;
    if (!kvnClipperTools::clToGrid(p.X(), point.X) || !kvnClipperTools::clToGrid(p.Y(), point.Y))
      return false;
    grid.push_back(point);
  }
  return true;
}

// The band between the spine's offsets by d0 and d1 (d0 < d1).
bool offsetBand(const ClipperLib::Path& grid, double d0, double d1, ClipperLib::PolyTree& band)
{
  const auto offset = [&](double d, ClipperLib::Paths& out) {
    ClipperLib::ClipperOffset offsetter(1e3, kvnClipperTools::kRoundPrecision * kvnClipperTools::kScale);
    offsetter.AddPath(grid, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    offsetter.Execute(out, d * kvnClipperTools::kScale);
  };
  ClipperLib::Paths outer, inner;
  offset(d1, outer);
  offset(d0, inner);
  ClipperLib::Clipper clipper;
  clipper.AddPaths(outer, ClipperLib::ptSubject, true);
  clipper.AddPaths(inner, ClipperLib::ptClip, true);
  return clipper.Execute(ClipperLib::ctDifference, band, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
}

// The faces of a band's parts on their planes, the way the pipe shell's
// surface would lie: the normal out of the solid for a counter-clockwise
// profile, into it for a clockwise one, the face then reversed.
struct BandFaces
{
  BRep_Builder& builder;
  const bool inward;
  const double tol, bottomZ, topZ;

  void addFace(TopoDS_Shell& shell, const gp_Pnt& origin, const gp_Vec& outward,
               const std::vector<TopoDS_Wire>& wires) const
  {
    BRepBuilderAPI_MakeFace make(gp_Pln(origin, gp_Dir(inward ? -outward : outward)),
                                 TopoDS::Wire(inward ? wires[0].Reversed() : TopoDS_Shape(wires[0])), false);
    for (size_t w = 1; w < wires.size(); ++w)
      make.Add(TopoDS::Wire(inward ? wires[w].Reversed() : TopoDS_Shape(wires[w])));
    TopoDS_Face face = make.Face();
    if (inward)
      face.Reverse();
    builder.Add(shell, face);
  }

  // A ring's side faces, and its bottom and top wires; false for a ring too
  // short or with an edge of no length.
  bool addRing(TopoDS_Shell& shell, const ClipperLib::Path& ring, std::vector<TopoDS_Wire>& bottoms,
               std::vector<TopoDS_Wire>& tops) const
  {
    const double scale = kvnClipperTools::kScale;
    const size_t n = ring.size();
    if (n < 3)
      return false;
    std::vector<gp_Pnt> low(n), high(n);
    std::vector<TopoDS_Vertex> b(n), t(n);
    for (size_t j = 0; j < n; ++j)
    {
      const double x = double(ring[j].X) / scale, y = double(ring[j].Y) / scale;
      low[j] = gp_Pnt(x, y, bottomZ);
      high[j] = gp_Pnt(x, y, topZ);
      builder.MakeVertex(b[j], low[j], tol);
      builder.MakeVertex(t[j], high[j], tol);
    }
    std::vector<TopoDS_Edge> bottomEdges(n), topEdges(n), upright(n);
    TopoDS_Wire bottom, top;
    builder.MakeWire(bottom);
    builder.MakeWire(top);
    for (size_t j = 0; j < n; ++j)
    {
      bottomEdges[j] = segment(b[j], b[(j + 1) % n]);
      topEdges[j] = segment(t[j], t[(j + 1) % n]);
      upright[j] = segment(b[j], t[j]);
      builder.Add(bottom, bottomEdges[j]);
      builder.Add(top, topEdges[j]);
    }
    // The bottom faces down: its rings run the other way round.
    bottoms.push_back(TopoDS::Wire(bottom.Reversed()));
    tops.push_back(top);
    for (size_t j = 0; j < n; ++j)
    {
      const size_t k = (j + 1) % n;
      const gp_Vec along(low[j], low[k]);
      if (along.Magnitude() <= tol)
        return false;
      const TopoDS_Wire side = quadWire(builder, bottomEdges[j], upright[k], topEdges[j], upright[j]);
      addFace(shell, low[j], gp_Vec(along.Y(), -along.X(), 0.0), { side });
    }
    return true;
  }
};

// One solid per outer ring of the band with its holes, extruded from bottomZ
// to topZ; a compound of them when there are several.
TopoDS_Shape bandSolids(ClipperLib::PolyTree& band, const BandFaces& faces)
{
  BRep_Builder& builder = faces.builder;
  // Clipper's rings keep the band on their left: outer ones run
  // counter-clockwise, holes clockwise.
  TopoDS_Compound solids;
  builder.MakeCompound(solids);
  int count = 0;
  TopoDS_Shape single;
  for (ClipperLib::PolyNode* node = band.GetFirst(); node; node = node->GetNext())
  {
    if (node->IsHole())
      continue;
    std::vector<const ClipperLib::Path*> rings = { &node->Contour };
    for (const ClipperLib::PolyNode* hole : node->Childs)
      rings.push_back(&hole->Contour);
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    std::vector<TopoDS_Wire> bottoms, tops;
    for (const ClipperLib::Path* ring : rings)
      if (!faces.addRing(shell, *ring, bottoms, tops))
        return TopoDS_Shape();
    faces.addFace(shell, gp_Pnt(0.0, 0.0, faces.bottomZ), gp_Vec(0.0, 0.0, -1.0), bottoms);
    faces.addFace(shell, gp_Pnt(0.0, 0.0, faces.topZ), gp_Vec(0.0, 0.0, 1.0), tops);
    single = solidOfShell(shell);
    if (single.IsNull())
      return TopoDS_Shape();
    builder.Add(solids, single);
    ++count;
  }
  if (count == 0)
    return TopoDS_Shape();
  return count == 1 ? single : TopoDS_Shape(solids);
}

} // namespace

TopoDS_Shape mitredBandPrism(const TopoDS_Wire& spine, const TopoDS_Wire& profile)
{
  const double tol = Precision::Confusion();
  try
  {
    std::vector<gp_Pnt> path, section;
    if (!sweepPolygons(spine, profile, path, section) || section.size() != 4)
      return TopoDS_Shape();
    // The profile: a rectangle in x = 0 whose sides run along y and z.
    double y0, y1, z0, z1;
    if (!profileRectangle(section, tol, y0, y1, z0, z1))
      return TopoDS_Shape();

    // The spine: a closed level polygon on the grid, with its plan turning sense.
    ClipperLib::Path grid;
    double level = 0.0, area = 0.0;
    if (!levelSpine(path, tol, grid, level, area))
      return TopoDS_Shape();
    // Clipper grows a polygon by a positive delta: the left of a
    // counter-clockwise spine is its inside.
    const double sense = area > 0.0 ? -1.0 : 1.0;
    const double d0 = std::min(sense * y0, sense * y1), d1 = std::max(sense * y0, sense * y1);
    ClipperLib::PolyTree band;
    if (!offsetBand(grid, d0, d1, band))
      return TopoDS_Shape();

    double turning = 0.0;
    for (size_t k = 0; k < 4; ++k)
      turning += section[k].Y() * section[(k + 1) % 4].Z() - section[(k + 1) % 4].Y() * section[k].Z();
    BRep_Builder builder;
    return bandSolids(band, BandFaces{builder, turning < 0.0, tol, level + z0, level + z1});
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Shape();
  }
  catch (const ClipperLib::clipperException&)
  {
    return TopoDS_Shape();
  }
}

TopoDS_Shape mitredPolygonPiece(const gp_Pnt& a, const gp_Pnt& b, const TopoDS_Wire& profile, bool mirrored,
                                const gp_Pln* start, double before, const gp_Pln* end, double after)
{
  const double tol = Precision::Confusion();
  try
  {
    std::vector<gp_Pnt> section;
    double drawn = 0.0;
    const double length = a.Distance(b);
    if (!polygonProfile(profile, section, drawn) || length <= tol || std::fabs(a.Z() - b.Z()) > tol)
      return TopoDS_Shape();
    const size_t K = section.size();
    const gp_Vec up(0, 0, 1), along = gp_Vec(a, b) / length;
    // The profile's y to the left of the segment, or to its right mirrored: the
    // placed polygon turns the other way round the segment then.
    const gp_Vec lateral = up.Crossed(along) * (mirrored ? -1.0 : 1.0);
    const double sense = drawn * (mirrored ? -1.0 : 1.0);

    // Where each profile corner's line along the segment meets the end planes.
    auto reach = [&](const gp_Pnt& q, const gp_Pln* plane, double fallback, double low, double high, double& t) {
      if (!plane)
      {
        t = fallback;
        return true;
      }
      const gp_Vec n(plane->Axis().Direction());
      const double across = along.Dot(n);
      if (std::fabs(across) < 1e-9)
        return false;
      t = gp_Vec(q, plane->Location()).Dot(n) / across;
      return t >= low - tol && t <= high + tol;
    };
    std::vector<gp_Pnt> first(K), last(K);
    for (size_t k = 0; k < K; ++k)
    {
      const gp_Pnt q = a.Translated(lateral * section[k].Y() + up * section[k].Z());
      double t0 = 0.0, t1 = length;
      if (!reach(q, start, 0.0, -before, length + after, t0) || !reach(q, end, length, -before, length + after, t1) ||
          t1 - t0 <= tol)
        return TopoDS_Shape();
      first[k] = q.Translated(along * t0);
      last[k] = q.Translated(along * t1);
    }

    BRep_Builder builder;
    std::vector<TopoDS_Vertex> v0(K), v1(K);
    for (size_t k = 0; k < K; ++k)
    {
      builder.MakeVertex(v0[k], first[k], tol);
      builder.MakeVertex(v1[k], last[k], tol);
    }
    std::vector<TopoDS_Edge> across0(K), across1(K), lengthwise(K);
    for (size_t k = 0; k < K; ++k)
    {
      across0[k] = segment(v0[k], v0[(k + 1) % K]);
      across1[k] = segment(v1[k], v1[(k + 1) % K]);
      lengthwise[k] = segment(v0[k], v1[k]);
    }
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    auto addFace = [&](const gp_Pln& plane, const TopoDS_Wire& wire, bool inward) {
      TopoDS_Face face = BRepBuilderAPI_MakeFace(plane, wire, false).Face();
      if (inward)
        face.Reverse();
      builder.Add(shell, face);
    };
    // An end: its loop turns round along * sense; wound round the plane's own
    // normal, the face turned away from the piece.
    auto addEnd = [&](const std::vector<TopoDS_Edge>& edges, const gp_Pnt& origin, const gp_Pln* plane,
                      const gp_Vec& outward) {
      const gp_Pln surface = plane ? *plane : gp_Pln(origin, gp_Dir(along * sense));
      const gp_Vec normal(surface.Axis().Direction());
      const bool wound = normal.Dot(along * sense) > 0;
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      for (size_t k = 0; k < K; ++k)
        builder.Add(wire, wound ? edges[k] : TopoDS::Edge(edges[K - 1 - k].Reversed()));
      addFace(surface, wire, normal.Dot(outward) < 0);
    };
    addEnd(across0, first[0], start, -along);
    for (size_t k = 0; k < K; ++k)
    {
      const size_t l = (k + 1) % K;
      const gp_Vec normal = gp_Vec(first[k], first[l]).Crossed(along);
      if (normal.Magnitude() <= tol * tol)
        return TopoDS_Shape();
      addFace(gp_Pln(first[k], gp_Dir(normal)), quadWire(builder, across0[k], lengthwise[l], across1[k], lengthwise[k]),
              sense < 0);
    }
    addEnd(across1, last[0], end, along);
    return solidOfShell(shell);
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Shape();
  }
}

TopoDS_Shape sweepAlongCurveEdge(const opencascade::handle<Geom_BSplineCurve>& curve, const TopoDS_Shape* profile1,
                                 const TopoDS_Shape* profile2, const gp_Dir& binormal)
{
  try
  {
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(curve);
    const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(edge);
    return makePipeShellSolid(wire, profile1, profile2, binormal, false);
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Shape();
  }
}

TopoDS_Shape sweepProfileBetweenPoints(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& anchor,
                                       const TopoDS_Shape* profile)
{
  if (!profile || profile->IsNull())
    return TopoDS_Shape();
  TopoDS_Shape result;
  try
  {
    const double length = a.Distance(b);
    const TopoDS_Wire rail = BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0));
    gp_Trsf toOrigin;
    toOrigin.SetTranslation(gp_Vec(anchor, gp_Pnt(0, 0, 0)));
    const TopoDS_Shape moved = BRepBuilderAPI_Transform(*profile, toOrigin, Standard_False).Shape();
    BRepOffsetAPI_MakePipeShell pipe(rail);
    pipe.SetMode(zAxisDirection());
    pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
    pipe.Add(moved, Standard_False, Standard_True);
    pipe.Build();
    pipe.MakeSolid();
    result = pipe.Shape();
    if (!result.IsNull())
    {
      gp_Trsf place;
      place.SetDisplacement(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), gp_Ax3(a, gp_Dir(gp_Vec(a, b))));
      result = BRepBuilderAPI_Transform(result, place, Standard_False).Shape();
    }
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Shape();
  }
  return result;
}

TopoDS_Shape prismFromFace(const TopoDS_Face& face, double length, double offset)
{
  try
  {
    TopoDS_Shape base = BRepBuilderAPI_Copy(face, Standard_True, Standard_False).Shape();
    const opencascade::handle<Geom_Surface> surface = BRep_Tool::Surface(face);
    double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
    BRepTools::UVBounds(face, u1, u2, v1, v2);
    GeomLProp_SLProps props(surface, u1, v1, 1, 0.01);
    if (!props.IsNormalDefined())
      return TopoDS_Shape();
    const gp_Vec n(props.Normal());
    if (std::fabs(offset) > 1e-6)
    {
      gp_Trsf shift;
      shift.SetTranslation(n * offset);
      BRepBuilderAPI_Transform moved(face, shift, Standard_False);
      if (moved.IsDone())
        base = moved.Shape();
    }
    BRepPrimAPI_MakePrism prism(base, n * length, Standard_False, Standard_True);
    return prism.IsDone() ? prism.Shape() : TopoDS_Shape();
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Shape();
  }
}

bool mitreHalfSpaces(const gp_Pnt& p, const gp_Pnt& v, const gp_Pnt& n, TopoDS_Shape& prevSide, TopoDS_Shape& nextSide)
{
  const double turn = normalizeAnglePi(planarAngle(v, n) - planarAngle(p, v));
  const bool right = turn < 0;
  const double half = std::fabs((kPi - std::fabs(turn)) / 2);
  gp_Vec s(n.X() - v.X(), n.Y() - v.Y(), 0);
  if (s.Magnitude() <= 0.0)
    return false;
  s = turned(s, right ? -half : half);
  gp_Vec p2 = turned(s, right ? -kPi / 2 : kPi / 2).Normalized();
  gp_Vec p3 = turned(s, right ? kPi / 2 : -kPi / 2).Normalized();
  const gp_Pnt a = v.Translated(p2 * 10.0);
  const gp_Pnt c = v.Translated(p3 * 10.0);
  try
  {
    const TopoDS_Face plane = BRepBuilderAPI_MakeFace(gp_Pln(v, gp_Dir(p3)));
    prevSide = BRepPrimAPI_MakeHalfSpace(plane, a).Solid();
    nextSide = BRepPrimAPI_MakeHalfSpace(plane, c).Solid();
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
  return !prevSide.IsNull() && !nextSide.IsNull();
}

} // namespace kvnSweep
