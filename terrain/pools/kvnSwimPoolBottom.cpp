// The pool's bottom solids.
#include "kvnSwimPoolBottom.h"

#include "kvnOCTextureManager.h"
#include "kvnTexturedFaces.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepGProp.hxx>
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>
#include <gp_Ax3.hxx>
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
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// A free edge of the bottom with its vertices as the edge runs.
struct FreeEdge
{
  TopoDS_Edge edge;
  TopoDS_Vertex first, last;
};

// The area and height moments of a plane face bounded by straight edges,
// added up edge by edge over the triangles from the face's first vertex to
// each edge: the projected area along the unit `up`, signed as the face is
// turned, and the integral over it of the height below the water point
// (holes come in turned the other way).
// The mean over a triangle of max(h, 0), h linear with the corner values given.
double meanOfPositivePart(double h0, double h1, double h2)
{
  if (h0 > h1)
    std::swap(h0, h1);
  if (h1 > h2)
    std::swap(h1, h2);
  if (h0 > h1)
    std::swap(h0, h1);
  if (h2 <= 0.0)
    return 0.0;
  if (h0 >= 0.0)
    return (h0 + h1 + h2) / 3.0;
  // The part of one sign is the triangle at the corner of that sign alone.
  if (h1 >= 0.0)
    return (h0 + h1 + h2) / 3.0 - h0 * h0 * h0 / (3.0 * (h1 - h0) * (h2 - h0));
  return h2 * h2 * h2 / (3.0 * (h2 - h0) * (h2 - h1));
}

struct StraightMoments
{
  bool straight = true, first = true;
  gp_XYZ o;
  double area = 0.0, integral = 0.0;
  // The integral of the height below the water clamped to [0, depth]: the
  // water column over the face in a prism of that depth.
  double clamped = 0.0;

  // The edge runs from v1 to v2; an edge that is not a line ends the sum.
  void add(const TopoDS_Edge& edge, const TopoDS_Vertex& v1, const TopoDS_Vertex& v2, const gp_XYZ& up,
           const gp_XYZ& water, double depth)
  {
    if (!straight || BRep_Tool::Degenerated(edge))
      return;
    TopLoc_Location location;
    double t0 = 0.0, t1 = 0.0;
    opencascade::handle<Geom_Curve> curve = BRep_Tool::Curve(edge, location, t0, t1);
    if (const opencascade::handle<Geom_TrimmedCurve> trimmed = opencascade::handle<Geom_TrimmedCurve>::DownCast(curve))
      curve = trimmed->BasisCurve();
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
    const double ho = (water - o).Dot(up), ha = (water - a).Dot(up), hb = (water - b).Dot(up);
    clamped += s * (meanOfPositivePart(ho, ha, hb) - meanOfPositivePart(ho - depth, ha - depth, hb - depth));
  }

  // False when an edge was not a line or none bounds the face.
  bool result(double& signedArea, double& heightIntegral) const
  {
    if (!straight || first)
      return false;
    signedArea = area;
    heightIntegral = area < 0.0 ? -integral : integral;
    return true;
  }
  double clampedIntegral() const { return area < 0.0 ? -clamped : clamped; }
};

// What both prisms of one bottom share, found in one walk over its faces:
// the faces in order and, face by face, its free edges as the face runs them
// (degenerate and zero-length ones left out); the normal of its most level
// plane face; and the water volume between the bottom and the water plane
// where it can be measured from the faces.
struct BottomFaces
{
  std::vector<TopoDS_Face> faces;
  std::vector<FreeEdge> freeEdges;
  // One past each face's last free edge.
  std::vector<size_t> freeEnd;
  // The normal, as the bottom holds it, of its most level plane face; null
  // when a face is not a plane.
  gp_Vec levelNormal;
  // The water volume summed over the bottom's planar faces (the height over a
  // plane face is linear, so its projected area times the height at its
  // centroid is exact). Where a vertex lies above the water plane or above the
  // inner solid's top, the height clamped to the inner solid's column, summed
  // over the faces' edge triangles: their faces must be planes bounded by
  // lines. Not measured when a face is not planar or the faces overlap in
  // projection.
  bool measured = false;
  double waterVolume = 0.0;
};

// `in.up` is a unit vector.
BottomFaces bottomFacesOf(const SSwimPoolBottomInput& in)
{
  BottomFaces out;
  const gp_Vec& up = in.up;
  const double tolerance = 1e-9 * std::max(1.0, std::fabs(in.height));
  const auto inRange = [&](const TopoDS_Shape& vertex) {
    const double h = gp_Vec(BRep_Tool::Pnt(TopoDS::Vertex(vertex)), in.waterOrigin).Dot(up);
    return h >= -tolerance && h <= std::fabs(in.height) + tolerance;
  };
  // The vertices outside the faces here, each face's own with the face.
  bool water = true;
  for (TopExp_Explorer ex(in.bottom, TopAbs_VERTEX, TopAbs_FACE); water && ex.More(); ex.Next())
    water = inRange(ex.Current());
  double sum = 0.0, signedArea = 0.0, area = 0.0;
  // The same over the straight faces with the heights clamped, whatever the
  // vertices' heights.
  bool straight = true;
  double clampedSum = 0.0, straightSigned = 0.0, straightArea = 0.0;
  const double depth = std::fabs(in.height);

  // A shell's faces are its children: the count sizes the lists.
  const size_t hint = size_t(std::max(0, in.bottom.NbChildren()));
  out.faces.reserve(hint);
  out.freeEnd.reserve(hint);
  // Each face's edges that may be free, and one past each face's last.
  std::vector<FreeEdge> candidates;
  candidates.reserve(3 * hint);
  std::vector<size_t> candidateEnd;
  candidateEnd.reserve(hint);
  // How many face boundaries run along each edge; the nodes come from one
  // pool freed at once.
  NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> uses(
    int(std::min<size_t>(2 * hint + 1, size_t(std::numeric_limits<int>::max()))), new NCollection_IncAllocator);
  const gp_XYZ upXYZ = up.XYZ(), waterXYZ = in.waterOrigin.XYZ();
  bool planes = true;
  for (TopExp_Explorer ex(in.bottom, TopAbs_FACE); ex.More(); ex.Next())
  {
    out.faces.push_back(TopoDS::Face(ex.Current()));
    const TopoDS_Face& face = out.faces.back();
    const opencascade::handle<Geom_Plane> plane =
      planes ? opencascade::handle<Geom_Plane>::DownCast(BRep_Tool::Surface(face)) : nullptr;
    if (plane.IsNull())
    {
      planes = water = false;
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
    StraightMoments moments;
    // Each vertex of the face is checked, the edges of its wires counted and
    // added up in the order an explorer finds them.
    for (TopoDS_Iterator i(face); i.More(); i.Next())
    {
      if (i.Value().ShapeType() == TopAbs_VERTEX)
      {
        water = water && inRange(i.Value());
        continue;
      }
      const bool wire = i.Value().ShapeType() == TopAbs_WIRE;
      for (TopoDS_Iterator j(i.Value()); j.More(); j.Next())
      {
        const TopoDS_Shape& child = j.Value();
        if (child.ShapeType() == TopAbs_VERTEX)
        {
          water = water && inRange(child);
          continue;
        }
        for (TopoDS_Iterator k(child); water && k.More(); k.Next())
          if (k.Value().ShapeType() == TopAbs_VERTEX)
            water = inRange(k.Value());
        if (!wire || child.ShapeType() != TopAbs_EDGE)
          continue;
        const TopoDS_Edge& edge = TopoDS::Edge(child);
        if (int* n = uses.ChangeSeek(edge))
          ++*n;
        else
          uses.Bind(edge, 1);
        TopoDS_Vertex v1, v2;
        TopExp::Vertices(edge, v1, v2, true);
        if (water || straight)
          moments.add(edge, v1, v2, upXYZ, waterXYZ, depth);
        if (BRep_Tool::Degenerated(edge) || BRep_Tool::Pnt(v1).Distance(BRep_Tool::Pnt(v2)) < 1e-12)
          continue;
        candidates.push_back(FreeEdge { edge, v1, v2 });
      }
    }
    candidateEnd.push_back(candidates.size());
    double faceArea = 0.0, integral = 0.0;
    const bool lines = moments.result(faceArea, integral);
    straight = straight && planes && lines;
    if (straight)
    {
      clampedSum += moments.clampedIntegral();
      straightArea += std::fabs(faceArea);
      straightSigned += faceArea;
    }
    if (!water)
      continue;
    if (lines)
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
    const double h = gp_Vec(props.CentreOfMass(), in.waterOrigin).Dot(up);
    sum += projected * h;
    area += projected;
    signedArea += props.Mass() * cosine * (face.Orientation() == TopAbs_REVERSED ? -1.0 : 1.0);
  }
  size_t next = 0;
  for (const size_t end : candidateEnd)
  {
    for (; next < end; ++next)
      if (uses.Find(candidates[next].edge) == 1)
        out.freeEdges.push_back(std::move(candidates[next]));
    out.freeEnd.push_back(out.freeEdges.size());
  }
  // Faces turned against the others fold over them in projection.
  out.measured = water && area > 0.0 && std::fabs(std::fabs(signedArea) - area) <= 1e-9 * area;
  if (out.measured)
    out.waterVolume = sum;
  else if (!water && straight && straightArea > 0.0 &&
           std::fabs(std::fabs(straightSigned) - straightArea) <= 1e-9 * straightArea)
  {
    out.measured = true;
    out.waterVolume = clampedSum;
  }
  return out;
}

// The inner solid's volume below the water plane by cutting off what lies
// above the plane: a box standing on the plane round the whole solid, which
// takes the same part as the half-space would.
bool cutWaterVolume(const SSwimPoolBottomInput& in, const TopoDS_Shape& inner, double& volume)
{
  Bnd_Box bounds;
  BRepBndLib::Add(inner, bounds);
  if (bounds.IsVoid())
    return false;
  const double reach = std::sqrt(bounds.SquareExtent()) + bounds.CornerMin().Distance(in.waterOrigin) + 1.0;
  const gp_Ax3 frame(in.waterOrigin, gp_Dir(in.up));
  const gp_Pnt corner =
    in.waterOrigin.Translated(gp_Vec(frame.XDirection()) * -reach + gp_Vec(frame.YDirection()) * -reach);
  const TopoDS_Shape above =
    BRepPrimAPI_MakeBox(gp_Ax2(corner, frame.Direction(), frame.XDirection()), 2.0 * reach, 2.0 * reach, reach)
      .Shape();
  BRepAlgoAPI_Cut water(inner, above);
  if (!water.IsDone())
    return false;
  volume = swimPoolVolumeOf(water.Shape());
  return true;
}

// The solids between the bottom and its copies moved by each `along`,
// assembled together from the bottom's own faces: the faces, their copies
// turned over and one plane side face per free edge of the bottom, all
// sharing their edges (a copy is the bottom under a translation, each
// vertical edge is made once per boundary vertex). `groups`, when given,
// takes the first solid's bottom faces, their copies and the sides in its
// groups 0, 1 and 2, as the solid holds them.
void assembledPrisms(const BottomFaces& bottom, const gp_Vec (&along)[2], kvnOCTextureManager* groups,
                     TopoDS_Shape (&solids)[2])
{
  const std::vector<TopoDS_Face>& faces = bottom.faces;
  solids[0].Nullify();
  solids[1].Nullify();
  if (faces.empty())
    return;
  BRep_Builder builder;
  // A copy is the bottom itself under a translation: no geometry is copied.
  TopLoc_Location moved[2];
  TopoDS_Shell shells[2];
  for (int p = 0; p < 2; ++p)
  {
    gp_Trsf move;
    move.SetTranslation(along[p]);
    moved[p] = TopLoc_Location(move);
    builder.MakeShell(shells[p]);
  }
  // The first solid's faces by group, in the order its shell holds them.
  std::vector<TopoDS_Face> grouped[3];
  if (groups)
  {
    grouped[0].reserve(faces.size());
    grouped[1].reserve(faces.size());
    grouped[2].reserve(bottom.freeEdges.size());
  }
  // The straight edges from a boundary vertex to its moved copies, one per
  // solid; the nodes come from one pool freed at once.
  using Verticals = std::array<TopoDS_Edge, 2>;
  NCollection_DataMap<TopoDS_Shape, Verticals, TopTools_ShapeMapHasher> vertical(
    int(std::min<size_t>(bottom.freeEdges.size() + 1, size_t(std::numeric_limits<int>::max()))),
    new NCollection_IncAllocator);
  const auto verticalsAt = [&](const TopoDS_Vertex& v) -> const Verticals& {
    if (const Verticals* made = vertical.Seek(v))
      return *made;
    Verticals edges;
    const gp_Pnt p1 = BRep_Tool::Pnt(v);
    for (int p = 0; p < 2; ++p)
    {
      const TopoDS_Vertex top = TopoDS::Vertex(v.Moved(moved[p]));
      const gp_Pnt p2 = BRep_Tool::Pnt(top);
      builder.MakeEdge(edges[p], new Geom_Line(gp_Lin(p1, gp_Vec(p1, p2))), Precision::Confusion());
      builder.Add(edges[p], v.Oriented(TopAbs_FORWARD));
      builder.Add(edges[p], top.Oriented(TopAbs_REVERSED));
      builder.Range(edges[p], 0.0, p1.Distance(p2));
    }
    return *vertical.Bound(v, edges);
  };
  size_t next = 0;
  for (size_t i = 0; i < faces.size(); ++i)
  {
    const TopoDS_Face& face = faces[i];
    for (int p = 0; p < 2; ++p)
    {
      builder.Add(shells[p], face);
      builder.Add(shells[p], face.Moved(moved[p]).Reversed());
    }
    if (groups)
    {
      grouped[0].push_back(face);
      grouped[1].push_back(TopoDS::Face(face.Moved(moved[0]).Reversed()));
    }
    for (; next < bottom.freeEnd[i]; ++next)
    {
      const FreeEdge& free = bottom.freeEdges[next];
      // A side runs back along the edge, up the vertical at its start, along
      // the moved edge and down the vertical at its end.
      const gp_Pnt p1 = BRep_Tool::Pnt(free.first), p2 = BRep_Tool::Pnt(free.last);
      const gp_Vec run(p2, p1);
      const Verticals& up1 = verticalsAt(free.first);
      const Verticals& up2 = verticalsAt(free.last);
      for (int p = 0; p < 2; ++p)
      {
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        builder.Add(wire, free.edge.Reversed());
        builder.Add(wire, up1[p]);
        builder.Add(wire, free.edge.Moved(moved[p]));
        builder.Add(wire, up2[p].Reversed());
        TopoDS_Face side;
        builder.MakeFace(side, new Geom_Plane(gp_Pln(p2, gp_Dir(run.Crossed(along[p])))), Precision::Confusion());
        builder.Add(side, wire);
        builder.Add(shells[p], side);
        if (groups && p == 0)
          grouped[2].push_back(side);
      }
    }
  }
  for (int p = 0; p < 2; ++p)
  {
    shells[p].Closed(true);
    // Outward, the bottom's faces point away from `along`: the most level
    // plane face (as the shell holds it) tells whether the shell is turned in.
    const double facing = bottom.levelNormal.Dot(along[p]);
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    builder.Add(solid, facing > 0.0 ? shells[p].Reversed() : shells[p]);
    if (facing == 0.0)
      BRepLib::OrientClosedSolid(solid);
    solids[p] = solid;
  }
  if (!groups)
    return;
  // The solid holds its faces turned as its shell is held.
  const bool turned = TopoDS_Iterator(solids[0]).Value().Orientation() == TopAbs_REVERSED;
  groups->resizeTexturedFaces(3);
  for (int g = 0; g < 3; ++g)
  {
    std::shared_ptr<kvnTexturedFaces> group;
    if (!groups->getTexturedFaces(g, group) || !group)
      continue;
    group->reserveFaces(int(std::min<size_t>(grouped[g].size(), size_t(std::numeric_limits<int>::max()))));
    for (const TopoDS_Face& face : grouped[g])
      group->addFace(turned ? TopoDS::Face(face.Reversed()) : face, 0.0, 0.0, 0);
  }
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
    SSwimPoolBottomInput unit = in;
    unit.up = in.up.Normalized();
    const gp_Vec& up = unit.up;
    if (reference)
    {
      out.slab = prismOf(in.bottom, up * -std::fabs(in.thickness));
      if (!out.slab.IsNull() && slabGroups)
        slabGroups->MakePrismGenerated(out.slab, in.bottom, std::fabs(in.thickness), true);
      out.inner = prismOf(in.bottom, up * std::fabs(in.height));
    }
    else
    {
      const BottomFaces faces = bottomFacesOf(unit);
      const gp_Vec along[2] = { up * -std::fabs(in.thickness), up * std::fabs(in.height) };
      TopoDS_Shape solids[2];
      assembledPrisms(faces, along, slabGroups, solids);
      out.slab = solids[0];
      out.inner = solids[1];
      out.hasWaterVolume = faces.measured;
      out.waterVolume = faces.waterVolume;
    }
    if (out.inner.IsNull())
      return false;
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
