#include "kvnOcPlanePolygonMesh.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <cmath>

namespace {

double cross(const gp_Pnt2d& a, const gp_Pnt2d& b, const gp_Pnt2d& c)
{
  return (b.X() - a.X()) * (c.Y() - a.Y()) - (b.Y() - a.Y()) * (c.X() - a.X());
}

// Whether d lies strictly inside the circle through a, b, c (counter-clockwise).
bool inCircle(const gp_Pnt2d& a, const gp_Pnt2d& b, const gp_Pnt2d& c, const gp_Pnt2d& d)
{
  const double ax = a.X() - d.X(), ay = a.Y() - d.Y();
  const double bx = b.X() - d.X(), by = b.Y() - d.Y();
  const double cx = c.X() - d.X(), cy = c.Y() - d.Y();
  const double det = (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
                     (cx * cx + cy * cy) * (ax * by - bx * ay);
  return det > 0.0;
}

} // namespace

bool kvnOcLineEnds(const TopoDS_Edge& edge, TopoDS_Vertex& start, TopoDS_Vertex& end)
{
  TopLoc_Location location;
  double first = 0.0, last = 0.0;
  const opencascade::handle<Geom_Curve>& curve = BRep_Tool::Curve(edge, location, first, last);
  if (curve.IsNull() || curve->DynamicType() != STANDARD_TYPE(Geom_Line))
    return false;
  TopExp::Vertices(edge, start, end, true);
  return !start.IsNull() && !end.IsNull();
}

bool kvnOcMeshPlanePolygon(const TopoDS_Face& face, double deflection)
{
  if (face.IsNull())
    return false;
  // Walked forward and in its own frame, where the triangulation is held: the
  // triangulation is the face's whichever way it is turned and placed.
  const TopoDS_Face own = TopoDS::Face(face.Oriented(TopAbs_FORWARD).Located(TopLoc_Location()));
  TopLoc_Location surfaceLocation;
  const opencascade::handle<Geom_Surface>& surface = BRep_Tool::Surface(own, surfaceLocation);
  if (surface.IsNull() || surface->DynamicType() != STANDARD_TYPE(Geom_Plane))
    return false;
  const gp_Pln plane = static_cast<const Geom_Plane*>(surface.get())->Pln();

  TopoDS_Iterator wires(own);
  if (!wires.More() || wires.Value().ShapeType() != TopAbs_WIRE)
    return false;
  const TopoDS_Shape wire = wires.Value();
  wires.Next();
  if (wires.More())
    return false;

  // The corners in the wire's order, each edge's start; the edges must run on
  // one after another and close (a reversed wire runs its edges backwards).
  TopoDS_Edge edges[4];
  int n = 0;
  for (TopoDS_Iterator it(wire); it.More(); it.Next())
  {
    if (n == 4 || it.Value().ShapeType() != TopAbs_EDGE)
      return false;
    edges[n++] = TopoDS::Edge(it.Value());
  }
  if (wire.Orientation() == TopAbs_REVERSED)
    std::reverse(edges, edges + n);
  gp_Pnt corners[4];
  TopoDS_Vertex firstStart, previousEnd;
  for (int i = 0; i < n; ++i)
  {
    const TopoDS_Edge& edge = edges[i];
    if ((edge.Orientation() != TopAbs_FORWARD && edge.Orientation() != TopAbs_REVERSED) ||
        BRep_Tool::Degenerated(edge))
      return false;
    TopoDS_Vertex start, end;
    if (!kvnOcLineEnds(edge, start, end) || start.IsSame(end))
      return false;
    if (i == 0)
      firstStart = start;
    else if (!start.IsSame(previousEnd))
      return false;
    previousEnd = end;
    corners[i] = BRep_Tool::Pnt(start);
  }
  if (n < 3 || !previousEnd.IsSame(firstStart))
    return false;

  // The parameters are the surface's, placed in the face's frame by its location.
  const gp_Trsf toSurface = surfaceLocation.Transformation().Inverted();
  gp_Pnt nodes[4];
  gp_Pnt2d uv[4];
  double size = 0.0;
  for (int i = 0; i < n; ++i)
  {
    nodes[i] = corners[i];
    const gp_Pnt onSurface = surfaceLocation.IsIdentity() ? corners[i] : corners[i].Transformed(toSurface);
    // A corner off the plane is left to the mesher.
    if (plane.Distance(onSurface) > Precision::Confusion())
      return false;
    double u = 0.0, v = 0.0;
    ElSLib::Parameters(plane, onSurface, u, v);
    uv[i].SetCoord(u, v);
    size = std::max(size, std::max(std::fabs(u), std::fabs(v)));
  }
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (uv[i].Distance(uv[j]) <= Precision::Confusion())
        return false;
  // Counter-clockwise in the parameters, as the mesher winds its triangles.
  double area = 0.0;
  for (int i = 0; i < n; ++i)
    area += uv[i].X() * uv[(i + 1) % n].Y() - uv[(i + 1) % n].X() * uv[i].Y();
  if (area < 0.0)
  {
    std::reverse(nodes, nodes + n);
    std::reverse(uv, uv + n);
  }
  // Strictly convex: every corner turns left by more than rounding.
  const double straight = 1e-12 * std::max(1.0, size * size);
  for (int i = 0; i < n; ++i)
    if (cross(uv[i], uv[(i + 1) % n], uv[(i + 2) % n]) <= straight)
      return false;

  opencascade::handle<Poly_Triangulation> triangulation = new Poly_Triangulation(n, n - 2, true);
  for (int i = 0; i < n; ++i)
  {
    triangulation->SetNode(i + 1, nodes[i]);
    triangulation->SetUVNode(i + 1, uv[i]);
  }
  if (n == 3)
    triangulation->SetTriangle(1, Poly_Triangle(1, 2, 3));
  else if (inCircle(uv[0], uv[1], uv[2], uv[3]))
  {
    triangulation->SetTriangle(1, Poly_Triangle(1, 2, 4));
    triangulation->SetTriangle(2, Poly_Triangle(2, 3, 4));
  }
  else
  {
    triangulation->SetTriangle(1, Poly_Triangle(1, 2, 3));
    triangulation->SetTriangle(2, Poly_Triangle(1, 3, 4));
  }
  triangulation->Deflection(deflection);
  BRep_Builder().UpdateFace(face, triangulation);
  return true;
}
