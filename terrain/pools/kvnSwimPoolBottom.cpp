// The pool's bottom solids.
#include "kvnSwimPoolBottom.h"

#include "kvnOCTextureManager.h"
#include "kvnTexturedFaces.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Plane.hxx>
#include <ShapeFix_Shape.hxx>
#include <Standard_Failure.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <NCollection_DataMap.hxx>
#include <NCollection_IncAllocator.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <Precision.hxx>
#include <gp_Lin.hxx>
#include <gp_Trsf.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The bottom's faces in order and, face by face, its free edges as the face
// runs them (degenerate and zero-length ones left out): what both prisms of
// one bottom share.
struct BottomFaces
{
  std::vector<TopoDS_Face> faces;
  std::vector<TopoDS_Edge> freeEdges;
  // One past each face's last free edge.
  std::vector<size_t> freeEnd;
  // The normal, as the bottom holds it, of its most level plane face; null
  // when a face is not a plane.
  gp_Vec levelNormal;
};

// Calls f on each edge of the face's wires in the order an explorer finds them.
template <class F> void forEachEdge(const TopoDS_Face& face, F&& f)
{
  for (TopoDS_Iterator w(face); w.More(); w.Next())
    if (w.Value().ShapeType() == TopAbs_WIRE)
      for (TopoDS_Iterator e(w.Value()); e.More(); e.Next())
        if (e.Value().ShapeType() == TopAbs_EDGE)
          f(TopoDS::Edge(e.Value()));
}

BottomFaces bottomFacesOf(const TopoDS_Shape& bottom, const gp_Vec& up)
{
  BottomFaces out;
  size_t count = 0;
  for (TopExp_Explorer ex(bottom, TopAbs_FACE); ex.More(); ex.Next())
    ++count;
  out.faces.reserve(count);
  for (TopExp_Explorer ex(bottom, TopAbs_FACE); ex.More(); ex.Next())
    out.faces.push_back(TopoDS::Face(ex.Current()));
  // How many face boundaries run along each edge; the nodes come from one
  // pool freed at once.
  NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> uses(
    int(std::min<size_t>(2 * count + 1, size_t(std::numeric_limits<int>::max()))), new NCollection_IncAllocator);
  for (const TopoDS_Face& face : out.faces)
    forEachEdge(face, [&](const TopoDS_Edge& edge) {
      if (int* n = uses.ChangeSeek(edge))
        ++*n;
      else
        uses.Bind(edge, 1);
    });
  out.freeEnd.reserve(count);
  bool planes = true;
  for (const TopoDS_Face& face : out.faces)
  {
    if (planes)
    {
      const opencascade::handle<Geom_Plane> plane =
        opencascade::handle<Geom_Plane>::DownCast(BRep_Tool::Surface(face));
      if (plane.IsNull())
      {
        planes = false;
        out.levelNormal = gp_Vec();
      }
      else
      {
        gp_Vec normal(plane->Pln().Axis().Direction());
        if (face.Orientation() == TopAbs_REVERSED)
          normal.Reverse();
        if (std::fabs(normal.Dot(up)) > std::fabs(out.levelNormal.Dot(up)))
          out.levelNormal = normal;
      }
    }
    forEachEdge(face, [&](const TopoDS_Edge& edge) {
      if (uses.Find(edge) != 1 || BRep_Tool::Degenerated(edge))
        return;
      if (BRep_Tool::Pnt(TopExp::FirstVertex(edge)).Distance(BRep_Tool::Pnt(TopExp::LastVertex(edge))) < 1e-12)
        return;
      out.freeEdges.push_back(edge);
    });
    out.freeEnd.push_back(out.freeEdges.size());
  }
  return out;
}

// The inner solid's volume below the water plane by cutting it with the
// half-space above the plane.
bool cutWaterVolume(const SSwimPoolBottomInput& in, const TopoDS_Shape& inner, double& volume)
{
  const gp_Pln plane(in.waterOrigin, gp_Dir(in.up));
  TopoDS_Face planeFace = BRepBuilderAPI_MakeFace(plane).Face();
  BRepPrimAPI_MakeHalfSpace half(planeFace, in.waterOrigin.Translated(in.up));
  ShapeFix_Shape fixHalf(half.Solid());
  fixHalf.Perform();
  BRepAlgoAPI_Cut water(inner, fixHalf.Shape());
  if (!water.IsDone())
    return false;
  volume = swimPoolVolumeOf(water.Shape());
  return true;
}

// A plane face bounded by straight edges: its projected area along the unit
// `up`, signed as the face is turned, and the integral over that projection of
// the height below the water point, both summed over the triangles from the
// face's first vertex to each edge (holes come in turned the other way). False
// when an edge is not a line or does not bound the face.
bool straightFaceMoments(const TopoDS_Face& face, const gp_XYZ& up, const gp_XYZ& water, double& signedArea,
                         double& heightIntegral)
{
  bool straight = true, first = true;
  gp_XYZ o;
  double area = 0.0, integral = 0.0;
  forEachEdge(face, [&](const TopoDS_Edge& edge) {
    if (!straight || BRep_Tool::Degenerated(edge))
      return;
    TopLoc_Location location;
    double t0 = 0.0, t1 = 0.0;
    opencascade::handle<Geom_Curve> curve = BRep_Tool::Curve(edge, location, t0, t1);
    if (const opencascade::handle<Geom_TrimmedCurve> trimmed = opencascade::handle<Geom_TrimmedCurve>::DownCast(curve))
      curve = trimmed->BasisCurve();
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(edge, v1, v2, true);
    if (curve.IsNull() || !curve->IsKind(STANDARD_TYPE(Geom_Line)) || v1.IsNull() || v2.IsNull() ||
        (edge.Orientation() != TopAbs_FORWARD && edge.Orientation() != TopAbs_REVERSED))
    {
      straight = false;
      return;
    }
    const gp_XYZ a = BRep_Tool::Pnt(v1).XYZ(), b = BRep_Tool::Pnt(v2).XYZ();
    if (first)
    {
      o = a;
      first = false;
    }
    const double s = 0.5 * (a - o).Crossed(b - o).Dot(up);
    area += s;
    integral += s * (water - (o + a + b) / 3.0).Dot(up);
  });
  if (!straight || first)
    return false;
  signedArea = area;
  heightIntegral = area < 0.0 ? -integral : integral;
  return true;
}

// The volume between the bottom and the water plane, summed over the bottom's
// planar faces (the height over a plane face is linear, so its projected area
// times the height at its centroid is exact). False when a face is not
// planar, a vertex lies above the water plane or above the inner solid's top,
// or the faces overlap in projection.
bool measuredWaterVolume(const SSwimPoolBottomInput& in, const std::vector<TopoDS_Face>& faces, double& volume)
{
  const gp_Dir up(in.up);
  const double tolerance = 1e-9 * std::max(1.0, std::fabs(in.height));
  const auto inRange = [&](const TopoDS_Shape& vertex) {
    const double h = gp_Vec(BRep_Tool::Pnt(TopoDS::Vertex(vertex)), in.waterOrigin).Dot(gp_Vec(up));
    return h >= -tolerance && h <= std::fabs(in.height) + tolerance;
  };
  // The vertices outside the faces here, each face's own with the face.
  for (TopExp_Explorer ex(in.bottom, TopAbs_VERTEX, TopAbs_FACE); ex.More(); ex.Next())
    if (!inRange(ex.Current()))
      return false;
  double sum = 0.0, signedArea = 0.0, area = 0.0;
  for (const TopoDS_Face& face : faces)
  {
    for (TopoDS_Iterator i(face); i.More(); i.Next())
    {
      if (i.Value().ShapeType() == TopAbs_VERTEX)
      {
        if (!inRange(i.Value()))
          return false;
        continue;
      }
      for (TopoDS_Iterator j(i.Value()); j.More(); j.Next())
      {
        if (j.Value().ShapeType() == TopAbs_VERTEX)
        {
          if (!inRange(j.Value()))
            return false;
          continue;
        }
        for (TopoDS_Iterator k(j.Value()); k.More(); k.Next())
          if (k.Value().ShapeType() == TopAbs_VERTEX && !inRange(k.Value()))
            return false;
      }
    }
    const opencascade::handle<Geom_Plane> plane = opencascade::handle<Geom_Plane>::DownCast(BRep_Tool::Surface(face));
    if (plane.IsNull())
      return false;
    double faceArea = 0.0, integral = 0.0;
    if (straightFaceMoments(face, up.XYZ(), in.waterOrigin.XYZ(), faceArea, integral))
    {
      sum += integral;
      area += std::fabs(faceArea);
      signedArea += faceArea;
      continue;
    }
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    const double cosine = plane->Pln().Axis().Direction().Dot(up);
    const double projected = props.Mass() * std::fabs(cosine);
    const double h = gp_Vec(props.CentreOfMass(), in.waterOrigin).Dot(gp_Vec(up));
    sum += projected * h;
    area += projected;
    signedArea += props.Mass() * cosine * (face.Orientation() == TopAbs_REVERSED ? -1.0 : 1.0);
  }
  // Faces turned against the others fold over them in projection.
  if (area <= 0.0 || std::fabs(std::fabs(signedArea) - area) > 1e-9 * area)
    return false;
  volume = sum;
  return true;
}

// The solid between the bottom and its copy moved by `along`, assembled from
// the bottom's own faces: the faces, their copies turned over and one plane
// side face per free edge of the bottom, all sharing their edges (the copy is
// the bottom under a translation, each vertical edge is made once per
// boundary vertex). `groups`, when given, takes the bottom's
// faces, their copies and the sides in its groups 0, 1 and 2.
TopoDS_Shape assembledPrism(const BottomFaces& bottom, const gp_Vec& along, kvnOCTextureManager* groups)
{
  const std::vector<TopoDS_Face>& faces = bottom.faces;
  if (faces.empty())
    return TopoDS_Shape();
  gp_Trsf move;
  move.SetTranslation(along);
  // The copy is the bottom itself under a translation: no geometry is copied.
  const TopLoc_Location moved(move);

  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  // Each face's group, in the order the shell holds the faces.
  std::vector<unsigned char> kinds;
  if (groups)
    kinds.reserve(2 * faces.size() + bottom.freeEdges.size());
  TopTools_DataMapOfShapeShape vertical;
  const auto verticalAt = [&](const TopoDS_Vertex& v) {
    if (const TopoDS_Shape* made = vertical.Seek(v))
      return TopoDS::Edge(*made);
    // The straight edge from the vertex to its moved copy.
    const TopoDS_Vertex top = TopoDS::Vertex(v.Moved(moved));
    const gp_Pnt p1 = BRep_Tool::Pnt(v), p2 = BRep_Tool::Pnt(top);
    TopoDS_Edge edge;
    builder.MakeEdge(edge, new Geom_Line(gp_Lin(p1, gp_Vec(p1, p2))), Precision::Confusion());
    builder.Add(edge, v.Oriented(TopAbs_FORWARD));
    builder.Add(edge, top.Oriented(TopAbs_REVERSED));
    builder.Range(edge, 0.0, p1.Distance(p2));
    vertical.Bind(v, edge);
    return edge;
  };
  size_t next = 0;
  for (size_t i = 0; i < faces.size(); ++i)
  {
    const TopoDS_Face& face = faces[i];
    builder.Add(shell, face);
    builder.Add(shell, face.Moved(moved).Reversed());
    if (groups)
    {
      kinds.push_back(0);
      kinds.push_back(1);
    }
    for (; next < bottom.freeEnd[i]; ++next)
    {
      const TopoDS_Edge& edge = bottom.freeEdges[next];
      // The side runs back along the edge, up the vertical at its start, along
      // the moved edge and down the vertical at its end.
      const TopoDS_Vertex v1 = TopExp::FirstVertex(edge, true), v2 = TopExp::LastVertex(edge, true);
      const gp_Pnt p1 = BRep_Tool::Pnt(v1), p2 = BRep_Tool::Pnt(v2);
      const gp_Vec run(p2, p1);
      const TopoDS_Edge movedEdge = TopoDS::Edge(edge.Moved(moved));
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      builder.Add(wire, edge.Reversed());
      builder.Add(wire, verticalAt(v1));
      builder.Add(wire, movedEdge);
      builder.Add(wire, verticalAt(v2).Reversed());
      TopoDS_Face side;
      builder.MakeFace(side, new Geom_Plane(gp_Pln(p2, gp_Dir(run.Crossed(along)))), Precision::Confusion());
      builder.Add(side, wire);
      builder.Add(shell, side);
      if (groups)
        kinds.push_back(2);
    }
  }
  shell.Closed(true);
  // Outward, the bottom's faces point away from `along`: the most level
  // plane face (as the shell holds it) tells whether the shell is turned in.
  const double facing = bottom.levelNormal.Dot(along);
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, facing > 0.0 ? shell.Reversed() : shell);
  if (facing == 0.0)
    BRepLib::OrientClosedSolid(solid);
  if (groups)
  {
    // The faces as the oriented solid holds them, in the shell's order.
    groups->resizeTexturedFaces(3);
    std::shared_ptr<kvnTexturedFaces> g[3];
    for (int i = 0; i < 3; ++i)
      groups->getTexturedFaces(i, g[i]);
    const size_t counts[3] = { faces.size(), faces.size(), bottom.freeEdges.size() };
    for (int i = 0; i < 3; ++i)
      if (g[i])
        g[i]->reserveFaces(int(std::min<size_t>(counts[i], size_t(std::numeric_limits<int>::max()))));
    size_t k = 0;
    for (TopoDS_Iterator s(solid); s.More(); s.Next())
      for (TopoDS_Iterator f(s.Value()); f.More() && k < kinds.size(); f.Next(), ++k)
        if (g[kinds[k]])
          g[kinds[k]]->addFace(TopoDS::Face(f.Value()), 0.0, 0.0, 0);
  }
  return solid;
}

// The prism of the bottom healed afterwards.
TopoDS_Shape prismOf(const TopoDS_Shape& bottom, const gp_Vec& along)
{
  BRepPrimAPI_MakePrism prism(bottom, along);
  if (!prism.IsDone())
    return TopoDS_Shape();
  ShapeFix_Shape fix(prism.Shape());
  fix.Perform();
  return fix.Shape();
}

bool bottomSolids(const SSwimPoolBottomInput& in, kvnOCTextureManager* slabGroups, SSwimPoolBottomSolids& out,
                  bool reference)
{
  out = SSwimPoolBottomSolids();
  if (in.bottom.IsNull() || in.up.Magnitude() < 1e-12)
    return false;
  try
  {
    const gp_Vec up = in.up.Normalized();
    BottomFaces faces;
    if (reference)
    {
      out.slab = prismOf(in.bottom, up * -std::fabs(in.thickness));
      if (!out.slab.IsNull() && slabGroups)
        slabGroups->MakePrismGenerated(out.slab, in.bottom, std::fabs(in.thickness), true);
    }
    else
    {
      faces = bottomFacesOf(in.bottom, up);
      out.slab = assembledPrism(faces, up * -std::fabs(in.thickness), slabGroups);
    }
    out.inner = reference ? prismOf(in.bottom, up * std::fabs(in.height))
                          : assembledPrism(faces, up * std::fabs(in.height), nullptr);
    if (out.inner.IsNull())
      return false;
    SSwimPoolBottomInput unit = in;
    unit.up = up;
    out.hasWaterVolume = !reference && measuredWaterVolume(unit, faces.faces, out.waterVolume);
    if (!out.hasWaterVolume)
    {
      out.waterCut = true;
      out.hasWaterVolume = cutWaterVolume(unit, out.inner, out.waterVolume);
    }
    return true;
  }
  catch (const Standard_Failure&)
  {
    out = SSwimPoolBottomSolids();
    return false;
  }
}

} // namespace

bool swimPoolBottomSolids(const SSwimPoolBottomInput& in, kvnOCTextureManager* slabGroups, SSwimPoolBottomSolids& out)
{
  return bottomSolids(in, slabGroups, out, false);
}

bool swimPoolBottomSolidsHealed(const SSwimPoolBottomInput& in, kvnOCTextureManager* slabGroups,
                                SSwimPoolBottomSolids& out)
{
  return bottomSolids(in, slabGroups, out, true);
}

double swimPoolVolumeOf(const TopoDS_Shape& shape)
{
  if (shape.IsNull())
    return 0.0;
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return std::fabs(props.Mass());
}
