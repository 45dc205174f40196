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
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <Precision.hxx>
#include <gp_Trsf.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<TopoDS_Face> facesOf(const TopoDS_Shape& shape)
{
  std::vector<TopoDS_Face> out;
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
    out.push_back(TopoDS::Face(ex.Current()));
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

// The volume between the bottom and the water plane, summed over the bottom's
// planar faces (the height over a plane face is linear, so its projected area
// times the height at its centroid is exact). False when a face is not
// planar, a vertex lies above the water plane or above the inner solid's top,
// or the faces overlap in projection.
bool measuredWaterVolume(const SSwimPoolBottomInput& in, double& volume)
{
  const gp_Dir up(in.up);
  const double tolerance = 1e-9 * std::max(1.0, std::fabs(in.height));
  for (TopExp_Explorer ex(in.bottom, TopAbs_VERTEX); ex.More(); ex.Next())
  {
    const double h = gp_Vec(BRep_Tool::Pnt(TopoDS::Vertex(ex.Current())), in.waterOrigin).Dot(gp_Vec(up));
    if (h < -tolerance || h > std::fabs(in.height) + tolerance)
      return false;
  }
  double sum = 0.0, signedArea = 0.0, area = 0.0;
  for (TopExp_Explorer ex(in.bottom, TopAbs_FACE); ex.More(); ex.Next())
  {
    const TopoDS_Face& face = TopoDS::Face(ex.Current());
    const opencascade::handle<Geom_Plane> plane = opencascade::handle<Geom_Plane>::DownCast(BRep_Tool::Surface(face));
    if (plane.IsNull())
      return false;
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
TopoDS_Shape assembledPrism(const TopoDS_Shape& bottom, const gp_Vec& along, kvnOCTextureManager* groups)
{
  const std::vector<TopoDS_Face> faces = facesOf(bottom);
  if (faces.empty())
    return TopoDS_Shape();
  gp_Trsf move;
  move.SetTranslation(along);
  // The copy is the bottom itself under a translation: no geometry is copied.
  const TopLoc_Location moved(move);
  TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
  TopExp::MapShapesAndAncestors(bottom, TopAbs_EDGE, TopAbs_FACE, edgeFaces);

  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  std::vector<TopoDS_Face> copies;
  TopTools_DataMapOfShapeShape vertical;
  const auto verticalAt = [&](const TopoDS_Vertex& v) {
    if (!vertical.IsBound(v))
    {
      vertical.Bind(v, BRepBuilderAPI_MakeEdge(v, TopoDS::Vertex(v.Moved(moved))).Edge());
    }
    return TopoDS::Edge(vertical.Find(v));
  };
  for (const TopoDS_Face& face : faces)
  {
    builder.Add(shell, face);
    const TopoDS_Face copy = TopoDS::Face(face.Moved(moved).Reversed());
    builder.Add(shell, copy);
    copies.push_back(copy);
    for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next())
    {
      const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
      const int index = edgeFaces.FindIndex(edge);
      if (index == 0 || edgeFaces(index).Extent() != 1 || BRep_Tool::Degenerated(edge))
        continue;
      // The side runs back along the edge, up the vertical at its start, along
      // the moved edge and down the vertical at its end.
      const TopoDS_Vertex v1 = TopExp::FirstVertex(edge, true), v2 = TopExp::LastVertex(edge, true);
      const gp_Pnt p1 = BRep_Tool::Pnt(v1), p2 = BRep_Tool::Pnt(v2);
      const gp_Vec run(p2, p1);
      if (run.Magnitude() < 1e-12)
        continue;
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
    }
  }
  shell.Closed(true);
  // Outward, the bottom's faces point away from `along`: the steepest
  // plane face (as the shell holds it) tells whether the shell is turned in.
  double facing = 0.0;
  for (const TopoDS_Face& face : faces)
  {
    const opencascade::handle<Geom_Plane> plane = opencascade::handle<Geom_Plane>::DownCast(BRep_Tool::Surface(face));
    if (plane.IsNull())
    {
      facing = 0.0;
      break;
    }
    double dot = gp_Vec(plane->Pln().Axis().Direction()).Dot(along);
    if (face.Orientation() == TopAbs_REVERSED)
      dot = -dot;
    if (std::fabs(dot) > std::fabs(facing))
      facing = dot;
  }
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, facing > 0.0 ? shell.Reversed() : shell);
  if (facing == 0.0)
    BRepLib::OrientClosedSolid(solid);
  if (groups)
  {
    // The faces as the oriented solid holds them.
    groups->resizeTexturedFaces(3);
    std::shared_ptr<kvnTexturedFaces> g[3];
    for (int i = 0; i < 3; ++i)
      groups->getTexturedFaces(i, g[i]);
    TopTools_IndexedMapOfShape bottomFaces, copyFaces;
    for (const TopoDS_Face& f : faces)
      bottomFaces.Add(f);
    for (const TopoDS_Face& f : copies)
      copyFaces.Add(f);
    for (TopExp_Explorer ex(solid, TopAbs_FACE); ex.More(); ex.Next())
    {
      const int k = bottomFaces.Contains(ex.Current()) ? 0 : (copyFaces.Contains(ex.Current()) ? 1 : 2);
      if (g[k])
        g[k]->addFace(TopoDS::Face(ex.Current()), 0.0, 0.0, 0);
    }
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
    if (reference)
    {
      out.slab = prismOf(in.bottom, up * -std::fabs(in.thickness));
      if (!out.slab.IsNull() && slabGroups)
        slabGroups->MakePrismGenerated(out.slab, in.bottom, std::fabs(in.thickness), true);
    }
    else
    {
      out.slab = assembledPrism(in.bottom, up * -std::fabs(in.thickness), slabGroups);
    }
    out.inner = reference ? prismOf(in.bottom, up * std::fabs(in.height))
                          : assembledPrism(in.bottom, up * std::fabs(in.height), nullptr);
    if (out.inner.IsNull())
      return false;
    SSwimPoolBottomInput unit = in;
    unit.up = up;
    out.hasWaterVolume = !reference && measuredWaterVolume(unit, out.waterVolume);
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
