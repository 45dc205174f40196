#include "OdIfcGeometryItems.h"

#include "OdGiTessellation.h"

#include <BRepAdaptor_CompCurve.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <GeomAbs_CurveType.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax3.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeWedge.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepFilletAPI_MakeFillet2d.hxx>
#include <BRep_Builder.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <Bnd_Box.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeArcOfEllipse.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Solid.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace OdIfcGeom
{
namespace
{
const int kMaxDepth = 64;
const double kPi = 3.14159265358979323846;

struct AttrKey
{
  const OdDAI::Entity* entity;
  const char* name;
  bool operator==(const AttrKey& o) const { return entity == o.entity && name == o.name; }
};
struct AttrKeyHash
{
  std::size_t operator()(const AttrKey& k) const
  {
    return std::hash<const void*>()(k.entity) * 31u + std::hash<const void*>()(k.name);
  }
};

// The item kinds composed, by entity name; subtypes the table lacks take their supertype's.
enum Kind
{
  kNone,
  kFaceBasedSurfaceModel,
  kShellBasedSurfaceModel,
  kFacetedBrep,
  kPolygonalFaceSet,
  kTriangulatedFaceSet,
  kMappedItem,
  kExtrudedAreaSolid,
  kExtrudedAreaSolidTapered,
  kRevolvedAreaSolid,
  kSweptDiskSolid,
  kBooleanResult,
  kCsgSolid,
  kBlock,
  kRightCircularCylinder,
  kRightCircularCone,
  kSphere,
  kRectangularPyramid,
  kHalfSpaceSolid,
  kPolygonalBoundedHalfSpace,
  kConnectedFaceSet,
  kFace,
  kSweptDiskSolidPolygonal,
  kRevolvedAreaSolidTapered,
  kAdvancedBrep,
  kBSplineSurface
};

Kind kindOf(const OdDAI::Entity* e)
{
  static const std::unordered_map<std::string, Kind> table = {
      {"IFCFACEBASEDSURFACEMODEL", kFaceBasedSurfaceModel},
      {"IFCSHELLBASEDSURFACEMODEL", kShellBasedSurfaceModel},
      {"IFCFACETEDBREP", kFacetedBrep},
      // Its supertype in the older schema is the manifold brep, not the faceted one.
      {"IFCFACETEDBREPWITHVOIDS", kFacetedBrep},
      {"IFCPOLYGONALFACESET", kPolygonalFaceSet},
      {"IFCTRIANGULATEDFACESET", kTriangulatedFaceSet},
      {"IFCMAPPEDITEM", kMappedItem},
      {"IFCEXTRUDEDAREASOLID", kExtrudedAreaSolid},
      {"IFCREVOLVEDAREASOLID", kRevolvedAreaSolid},
      {"IFCSWEPTDISKSOLID", kSweptDiskSolid},
      {"IFCBOOLEANRESULT", kBooleanResult},
      {"IFCEXTRUDEDAREASOLIDTAPERED", kExtrudedAreaSolidTapered},
      {"IFCCSGSOLID", kCsgSolid},
      {"IFCBLOCK", kBlock},
      {"IFCRIGHTCIRCULARCYLINDER", kRightCircularCylinder},
      {"IFCRIGHTCIRCULARCONE", kRightCircularCone},
      {"IFCSPHERE", kSphere},
      {"IFCRECTANGULARPYRAMID", kRectangularPyramid},
      {"IFCHALFSPACESOLID", kHalfSpaceSolid},
      {"IFCPOLYGONALBOUNDEDHALFSPACE", kPolygonalBoundedHalfSpace},
      {"IFCCONNECTEDFACESET", kConnectedFaceSet},
      {"IFCFACE", kFace},
      {"IFCSWEPTDISKSOLIDPOLYGONAL", kSweptDiskSolidPolygonal},
      {"IFCREVOLVEDAREASOLIDTAPERED", kRevolvedAreaSolidTapered},
      {"IFCADVANCEDBREP", kAdvancedBrep},
      {"IFCBSPLINESURFACEWITHKNOTS", kBSplineSurface},
  };
  // Specialised subtypes that are not their plain supertype.
  static const std::unordered_map<std::string, bool> stop = {{"IFCBOXEDHALFSPACE", true}};
  for (int n = 0; e && n < kMaxDepth; e = e->supertype(), ++n)
  {
    if (stop.count(e->upperName()))
      return kNone;
    const auto it = table.find(e->upperName());
    if (it != table.end())
      return it->second;
  }
  return kNone;
}

// The kinds built as Open CASCADE shapes and then tessellated (all solids but a surface).
bool builtAsShape(Kind k)
{
  switch (k)
  {
  case kExtrudedAreaSolid:
  case kExtrudedAreaSolidTapered:
  case kRevolvedAreaSolid:
  case kRevolvedAreaSolidTapered:
  case kSweptDiskSolid:
  case kSweptDiskSolidPolygonal:
  case kBooleanResult:
  case kCsgSolid:
  case kBlock:
  case kRightCircularCylinder:
  case kRightCircularCone:
  case kSphere:
  case kRectangularPyramid:
  case kAdvancedBrep:
  case kBSplineSurface:
    return true;
  default:
    return false;
  }
}

// The shell form's name of an entity: "IfcExtrudedAreaSolid".
std::string displayName(const Record* r)
{
  if (!r)
    return "null";
  if (!r->entity)
    return r->model->rawNames.count(r) ? r->model->rawName(r) : "unknown";
  return std::string(r->entity->name().c_str());
}

OdGeVector3d newell(const std::vector<OdGePoint3d>& loop)
{
  OdGeVector3d n(0, 0, 0);
  const std::size_t count = loop.size();
  for (std::size_t i = 0; i < count; ++i)
  {
    const OdGePoint3d& a = loop[i];
    const OdGePoint3d& b = loop[(i + 1) % count];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

// Drops repeated corners and the closing repeat of the first.
void tidy(std::vector<OdGePoint3d>& loop)
{
  std::vector<OdGePoint3d> out;
  out.reserve(loop.size());
  for (const OdGePoint3d& p : loop)
    if (out.empty() || !out.back().isEqualTo(p, OdGeTol(1e-12, 1e-12)))
      out.push_back(p);
  while (out.size() > 1 && out.front().isEqualTo(out.back(), OdGeTol(1e-12, 1e-12)))
    out.pop_back();
  loop.swap(out);
}

// Adds a planar face with its holes; false when the outline is degenerate.
bool addFace(Shell& s, std::vector<OdGePoint3d> outer, std::vector<std::vector<OdGePoint3d>> holes,
             const std::vector<OdGeVector3d>* cornerNormals = nullptr)
{
  const std::size_t given = outer.size();
  if (!cornerNormals || cornerNormals->size() != given)
  {
    tidy(outer);
    cornerNormals = nullptr;
  }
  if (outer.size() < 3)
    return false;
  OdGeVector3d n = newell(outer);
  const double len = n.length();
  if (!(len > 1e-30))
    return false;
  n /= len;
  const OdInt32 first = OdInt32(s.vertices.size());
  s.faces.push_back(OdInt32(outer.size()));
  for (std::size_t i = 0; i < outer.size(); ++i)
  {
    s.faces.push_back(first + OdInt32(i));
    s.vertices.push_back(outer[i]);
    s.vertexNormals.push_back(cornerNormals ? (*cornerNormals)[i] : n);
  }
  for (std::vector<OdGePoint3d>& hole : holes)
  {
    tidy(hole);
    if (hole.size() < 3)
      continue;
    const OdInt32 start = OdInt32(s.vertices.size());
    s.faces.push_back(-OdInt32(hole.size()));
    for (std::size_t i = 0; i < hole.size(); ++i)
    {
      s.faces.push_back(start + OdInt32(i));
      s.vertices.push_back(hole[i]);
      s.vertexNormals.push_back(n);
    }
  }
  s.faceNormals.push_back(n);
  return true;
}

// The volume the faces from that place in the face list enclose (outlines only),
// positive when they face outwards.
double enclosedVolume(const Shell& s, std::size_t from)
{
  double v = 0;
  for (std::size_t i = from; i < s.faces.size(); i += std::size_t(std::abs(s.faces[unsigned(i)])) + 1)
  {
    const OdInt32 n = s.faces[unsigned(i)];
    if (n < 3)
      continue;
    const OdGeVector3d a = s.vertices[unsigned(s.faces[unsigned(i + 1)])].asVector();
    for (OdInt32 k = 2; k < n; ++k)
      v += a.dotProduct(s.vertices[unsigned(s.faces[unsigned(i) + unsigned(k)])].asVector().crossProduct(
               s.vertices[unsigned(s.faces[unsigned(i) + unsigned(k) + 1])].asVector())) /
           6.0;
  }
  return v;
}

// Turns the faces (and their normals) from those places in the shell's lists the other way.
void turnFaces(Shell& s, std::size_t vertices, std::size_t faces, std::size_t normals)
{
  for (std::size_t i = faces; i < s.faces.size(); i += std::size_t(std::abs(s.faces[unsigned(i)])) + 1)
  {
    OdInt32* loop = s.faces.asArrayPtr() + i + 1;
    std::reverse(loop, loop + std::abs(s.faces[unsigned(i)]));
  }
  for (std::size_t i = vertices; i < s.vertexNormals.size(); ++i)
    s.vertexNormals[unsigned(i)] = -s.vertexNormals[unsigned(i)];
  for (std::size_t i = normals; i < s.faceNormals.size(); ++i)
    s.faceNormals[unsigned(i)] = -s.faceNormals[unsigned(i)];
}

gp_Pnt pnt(const OdGePoint3d& p) { return gp_Pnt(p.x, p.y, p.z); }

bool toTrsf(const OdGeMatrix3d& m, gp_Trsf& t)
{
  try
  {
    t.SetValues(m(0, 0), m(0, 1), m(0, 2), m(0, 3), m(1, 0), m(1, 1), m(1, 2), m(1, 3), m(2, 0), m(2, 1), m(2, 2),
                m(2, 3));
    return true;
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
}

bool moveShape(TopoDS_Shape& s, const OdGeMatrix3d& m)
{
  if (m.isEqualTo(OdGeMatrix3d::kIdentity))
    return true;
  gp_Trsf t;
  if (!toTrsf(m, t))
    return false;
  BRepBuilderAPI_Transform move(s, t, false);
  if (!move.IsDone())
    return false;
  s = move.Shape();
  return true;
}

bool hasFaces(const TopoDS_Shape& s)
{
  if (s.IsNull())
    return false;
  TopExp_Explorer ex(s, TopAbs_FACE);
  return ex.More();
}

// One segment of a curve: a line from a to b, an arc from a through m to b, a full circle
// or ellipse (radius2 set, the first semi-axis along xaxis), an arc of an ellipse from
// angle t0 to t1 (running back when not sense).
struct Seg
{
  enum Type { kLine, kArc, kCircle, kEllipseArc } type = kLine;
  OdGePoint3d a, m, b;
  OdGePoint3d center;
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  OdGeVector3d xaxis;
  double radius = 0, radius2 = 0;
  double t0 = 0, t1 = 0;
  bool sense = true;
};

void reverse(std::vector<Seg>& segs)
{
  std::reverse(segs.begin(), segs.end());
  for (Seg& s : segs)
  {
    std::swap(s.a, s.b);
    if (s.type == Seg::kEllipseArc)
    {
      std::swap(s.t0, s.t1);
      s.sense = !s.sense;
    }
    else
      s.normal = -s.normal;
  }
}

double sizeOf(const std::vector<Seg>& segs)
{
  double size = 0;
  for (const Seg& s : segs)
    size = std::max({size, s.a.asVector().length(), s.b.asVector().length(),
                     s.center.asVector().length() + std::max(s.radius, s.radius2)});
  return std::max(size, 1.0);
}

bool segsClosed(const std::vector<Seg>& segs)
{
  if (segs.size() == 1 && segs[0].type == Seg::kCircle)
    return true;
  if (segs.empty())
    return false;
  return segs.front().a.distanceTo(segs.back().b) <= 1e-9 * sizeOf(segs);
}

// The outline as a polygon (arcs through their middle points).
std::vector<OdGePoint3d> polygonOf(const std::vector<Seg>& segs)
{
  std::vector<OdGePoint3d> out;
  for (const Seg& s : segs)
  {
    if (s.type == Seg::kCircle)
      continue;
    out.push_back(s.a);
    if (s.type == Seg::kArc || s.type == Seg::kEllipseArc)
      out.push_back(s.m);
  }
  return out;
}

bool properlyCross(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGePoint3d& d)
{
  auto orient = [](const OdGePoint3d& p, const OdGePoint3d& q, const OdGePoint3d& r) {
    const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
  };
  const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  return o1 * o2 < 0 && o3 * o4 < 0;
}

// True when two edges of the closed polygon (in its xy plane) cross; large ones are not checked.
bool selfIntersects(const std::vector<OdGePoint3d>& poly)
{
  const std::size_t n = poly.size();
  if (n < 4 || n > 2000)
    return false;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j)
    {
      if (i == 0 && j == n - 1)
        continue;
      if (properlyCross(poly[i], poly[(i + 1) % n], poly[j], poly[(j + 1) % n]))
        return true;
    }
  return false;
}

bool wireOf(const std::vector<Seg>& segs, TopoDS_Wire& out)
{
  BRepBuilderAPI_MakeWire wire;
  bool any = false;
  for (const Seg& s : segs)
  {
    TopoDS_Edge edge;
    if (s.type == Seg::kLine)
    {
      if (s.a.distanceTo(s.b) <= 1e-12 * std::max(1.0, s.a.asVector().length()))
        continue;
      BRepBuilderAPI_MakeEdge e(pnt(s.a), pnt(s.b));
      if (!e.IsDone())
        return false;
      edge = e.Edge();
    }
    else if (s.type == Seg::kArc)
    {
      GC_MakeArcOfCircle arc(pnt(s.a), pnt(s.m), pnt(s.b));
      if (!arc.IsDone())
        return false;
      BRepBuilderAPI_MakeEdge e(arc.Value());
      if (!e.IsDone())
        return false;
      edge = e.Edge();
    }
    else
    {
      if (!(s.radius > 0) || s.normal.isZeroLength())
        return false;
      const OdGeVector3d n = s.normal.normal();
      const OdGeVector3d x = s.xaxis - n * n.dotProduct(s.xaxis);
      gp_Ax2 frame = x.length() > 1e-12 ? gp_Ax2(pnt(s.center), gp_Dir(n.x, n.y, n.z), gp_Dir(x.x, x.y, x.z))
                                        : gp_Ax2(pnt(s.center), gp_Dir(n.x, n.y, n.z));
      TopoDS_Edge made;
      if (s.radius2 > 0)
      {
        // The major axis leads: a longer second semi-axis turns the frame a quarter.
        double major = s.radius, minor = s.radius2, shift = 0;
        if (minor > major)
        {
          frame = gp_Ax2(frame.Location(), frame.Direction(), frame.YDirection());
          std::swap(major, minor);
          shift = kPi / 2;
        }
        const gp_Elips el(frame, major, minor);
        if (s.type == Seg::kEllipseArc)
        {
          // The same points either way: counter-clockwise from the lower angle.
          const double lo = s.sense ? s.t0 : s.t1, hi = s.sense ? s.t1 : s.t0;
          GC_MakeArcOfEllipse arc(el, lo - shift, hi - shift, true);
          if (!arc.IsDone())
            return false;
          BRepBuilderAPI_MakeEdge e(arc.Value());
          if (!e.IsDone())
            return false;
          made = e.Edge();
        }
        else
        {
          BRepBuilderAPI_MakeEdge e(el);
          if (!e.IsDone())
            return false;
          made = e.Edge();
        }
      }
      else
      {
        BRepBuilderAPI_MakeEdge e(gp_Circ(frame, s.radius));
        if (!e.IsDone())
          return false;
        made = e.Edge();
      }
      edge = made;
    }
    wire.Add(edge);
    if (!wire.IsDone())
      return false;
    any = true;
  }
  if (!any || !wire.IsDone())
    return false;
  out = wire.Wire();
  return true;
}

// The part of a wire between two parameters, each edge spanning one unit in the
// wire's order; false when nothing of it is left.
bool trimWire(const TopoDS_Wire& w, double from, double to, TopoDS_Wire& out)
{
  if (!(to > from))
    return false;
  BRepBuilderAPI_MakeWire wire;
  bool any = false;
  int i = 0;
  for (BRepTools_WireExplorer ex(w); ex.More(); ex.Next(), ++i)
  {
    const double a = std::max(from - i, 0.0), b = std::min(to - i, 1.0);
    if (!(b - a > 1e-9))
      continue;
    const TopoDS_Edge& e = ex.Current();
    double f = 0, l = 0;
    Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
    if (c.IsNull())
      return false;
    const bool reversed = e.Orientation() == TopAbs_REVERSED;
    const double u0 = reversed ? l - (l - f) * b : f + (l - f) * a;
    const double u1 = reversed ? l - (l - f) * a : f + (l - f) * b;
    BRepBuilderAPI_MakeEdge part(c, u0, u1);
    if (!part.IsDone())
      return false;
    wire.Add(reversed ? TopoDS::Edge(part.Edge().Reversed()) : part.Edge());
    if (!wire.IsDone())
      return false;
    any = true;
  }
  if (!any)
    return false;
  out = wire.Wire();
  return true;
}

// A closed planar wire with every corner rounded by the radius (none for zero).
bool rounded(TopoDS_Wire& w, double radius)
{
  if (!(radius > 0))
    return true;
  BRepBuilderAPI_MakeFace mf(w, true);
  if (!mf.IsDone())
    return false;
  BRepFilletAPI_MakeFillet2d fillet(mf.Face());
  TopTools_IndexedMapOfShape corners;
  TopExp::MapShapes(mf.Face(), TopAbs_VERTEX, corners);
  for (int i = 1; i <= corners.Extent(); ++i)
    fillet.AddFillet(TopoDS::Vertex(corners(i)), radius);
  fillet.Build();
  if (!fillet.IsDone())
    return false;
  TopoDS_Face face = TopoDS::Face(fillet.Shape());
  w = BRepTools::OuterWire(face);
  return !w.IsNull();
}

// A boolean's result as it is when it checks valid (topology only), else as shape healing fixes it.
TopoDS_Shape healed(const TopoDS_Shape& s)
{
  if (BRepCheck_Analyzer(s, false).IsValid())
    return s;
  ShapeFix_Shape fix(s);
  fix.Perform();
  return fix.Shape();
}

// A planar face of an outline and holes (closed wires).
bool faceOf(const TopoDS_Wire& outer, const std::vector<TopoDS_Wire>& holes, TopoDS_Shape& out)
{
  BRepBuilderAPI_MakeFace mf(outer, true);
  if (!mf.IsDone())
    return false;
  for (const TopoDS_Wire& h : holes)
    mf.Add(TopoDS::Wire(h.Reversed()));
  if (!mf.IsDone())
    return false;
  TopoDS_Face face = mf.Face();
  if (!holes.empty())
  {
    ShapeFix_Face fix(face);
    fix.FixOrientation();
    fix.Perform();
    face = fix.Face();
  }
  out = face;
  return true;
}

// The wires of a face, its outline first.
std::vector<TopoDS_Wire> faceWires(const TopoDS_Shape& face)
{
  std::vector<TopoDS_Wire> all{BRepTools::OuterWire(TopoDS::Face(face))};
  for (TopExp_Explorer ex(face, TopAbs_WIRE); ex.More(); ex.Next())
    if (!ex.Current().IsSame(all.front()))
      all.push_back(TopoDS::Wire(ex.Current()));
  return all;
}

// Sewn faces as a solid where they close, else as they are.
bool solidOf(const TopoDS_Shape& sewn, TopoDS_Shape& out)
{
  if (sewn.IsNull())
    return false;
  TopExp_Explorer shells(sewn, TopAbs_SHELL);
  if (shells.More())
  {
    ShapeFix_Solid fix;
    TopoDS_Solid solid = fix.SolidFromShell(TopoDS::Shell(shells.Current()));
    if (!solid.IsNull())
    {
      out = solid;
      return true;
    }
  }
  out = sewn;
  return hasFaces(out);
}

// Rounds the corners between lines by arcs of the radius, each line shortened at most
// to its middle; false when a segment is no line. No radius leaves the corners.
bool filleted(std::vector<Seg>& segs, double radius)
{
  if (!(radius > 0) || segs.size() < 2)
    return true;
  for (const Seg& g : segs)
    if (g.type != Seg::kLine)
      return false;
  std::vector<Seg> out;
  OdGePoint3d from = segs.front().a;
  auto line = [&](const OdGePoint3d& to) {
    if (from.isEqualTo(to, OdGeTol(1e-12)))
      return;
    Seg g;
    g.a = from;
    g.b = to;
    out.push_back(g);
    from = to;
  };
  for (std::size_t i = 0; i + 1 < segs.size(); ++i)
  {
    const OdGePoint3d corner = segs[i].b;
    OdGeVector3d u = segs[i].a - corner, v = segs[i + 1].b - corner;
    const double lu = u.length(), lv = v.length();
    const double between = lu > 0 && lv > 0 ? std::acos(std::max(-1.0, std::min(1.0, u.dotProduct(v) / (lu * lv)))) : kPi;
    const double half = between / 2;
    if (half < 1e-6 || half > kPi / 2 - 1e-6)
    {
      line(corner);
      continue;
    }
    u /= lu;
    v /= lv;
    double r = radius, t = radius / std::tan(half);
    const double most = std::min(lu, lv) / 2;
    if (t > most)
    {
      t = most;
      r = t * std::tan(half);
    }
    const OdGeVector3d w = (u + v).normal();
    const OdGePoint3d centre = corner + w * (r / std::sin(half));
    line(corner + u * t);
    Seg arc;
    arc.type = Seg::kArc;
    arc.a = corner + u * t;
    arc.m = centre - w * r;
    arc.b = corner + v * t;
    out.push_back(arc);
    from = arc.b;
  }
  line(segs.back().b);
  segs.swap(out);
  return !segs.empty();
}

gp_Ax3 ax3Of(const OdGeMatrix3d& m)
{
  OdGePoint3d o;
  OdGeVector3d x, y, z;
  m.getCoordSystem(o, x, y, z);
  return gp_Ax3(pnt(o), gp_Dir(z.x, z.y, z.z), gp_Dir(x.x, x.y, x.z));
}
} // namespace

// Reader ------------------------------------------------------------------------------

const Value& Reader::at(const Record* r, const char* lowerName) const
{
  static const Value unset;
  if (!r || !r->entity)
    return unset;
  thread_local std::unordered_map<AttrKey, int, AttrKeyHash> positions;
  const AttrKey key{r->entity, lowerName};
  auto it = positions.find(key);
  if (it == positions.end())
  {
    const OdDAI::Attribute* a = r->entity->findAttribute(lowerName);
    it = positions.emplace(key, a ? a->position() : -1).first;
  }
  const OdDAI::detail::ValueRow values = m_md->values(const_cast<Record*>(r));
  return it->second < 0 || std::size_t(it->second) >= values.size() ? unset : values[std::size_t(it->second)];
}

Record* Reader::ref(const Record* r, const char* lowerName) const
{
  const Value& v = at(r, lowerName);
  Record* to = v.kind() == Value::kRef ? v.asRef() : nullptr;
  // A record of a type the schema does not know is nothing to follow.
  return to && to->entity && !(to->flags & Record::kErased) ? to : nullptr;
}

bool Reader::number(const Value& v, double& out) const
{
  const Value* p = &v;
  for (int n = 0; p->kind() == Value::kTyped && n < 4; ++n)
  {
    const OdDAI::detail::ValueSpan items = p->items();
    if (items.empty())
      return false;
    p = &items.front();
  }
  if (p->kind() == Value::kReal)
    out = p->asReal();
  else if (p->kind() == Value::kInteger)
    out = double(p->asInteger());
  else
    return false;
  return std::isfinite(out);
}

double Reader::number(const Record* r, const char* lowerName, double fallback) const
{
  double d = 0;
  return number(at(r, lowerName), d) ? d : fallback;
}

bool Reader::boolean(const Record* r, const char* lowerName, bool fallback) const
{
  const Value& v = at(r, lowerName);
  if (v.kind() == Value::kLogical)
    return v.asLogical() == 2 ? fallback : v.asLogical() == 1;
  if (v.kind() == Value::kEnum)
    return v.asName() == "T" ? true : (v.asName() == "F" ? false : fallback);
  return fallback;
}

std::string Reader::enumName(const Record* r, const char* lowerName) const
{
  const Value& v = at(r, lowerName);
  return v.kind() == Value::kEnum ? v.asName() : std::string();
}

const OdDAI::Entity* Reader::entity(const char* name) const
{
  return m_md->schema ? m_md->schema->findEntity(name) : nullptr;
}

bool Reader::numbers(const Value& list, std::vector<double>& out) const
{
  out.clear();
  if (list.kind() != Value::kList)
    return false;
  for (const Value& v : list.items())
  {
    double d = 0;
    if (!number(v, d))
      return false;
    out.push_back(d);
  }
  return true;
}

bool Reader::integers(const Value& list, std::vector<long long>& out) const
{
  out.clear();
  if (list.kind() != Value::kList)
    return false;
  for (const Value& v : list.items())
  {
    const Value* p = &v;
    if (p->kind() == Value::kTyped && !p->items().empty())
      p = &p->items().front();
    if (p->kind() != Value::kInteger)
      return false;
    out.push_back(p->asInteger());
  }
  return true;
}

bool Reader::coords(const Record* r, OdGePoint3d& out) const
{
  std::vector<double> c;
  if (!r || !numbers(at(r, "coordinates"), c) || c.size() < 2)
    return false;
  out.set(c[0], c[1], c.size() > 2 ? c[2] : 0.0);
  return true;
}

bool Reader::direction(const Record* r, OdGeVector3d& out) const
{
  std::vector<double> c;
  if (!r || !numbers(at(r, "directionratios"), c) || c.size() < 2)
    return false;
  out.set(c[0], c[1], c.size() > 2 ? c[2] : 0.0);
  return !out.isZeroLength(OdGeTol(1e-30));
}

OdGeMatrix3d Reader::placement(const Record* r) const
{
  OdGeMatrix3d m;
  if (!r)
    return m;
  OdGePoint3d origin;
  coords(ref(r, "location"), origin);
  OdGeVector3d z = OdGeVector3d::kZAxis, x = OdGeVector3d::kXAxis;
  const bool is3d = r->entity && r->entity->findAttribute("axis") && r->entity->findAttribute("refdirection");
  if (is3d)
  {
    OdGeVector3d given;
    if (direction(ref(r, "axis"), given))
      z = given.normal();
  }
  OdGeVector3d given;
  if (direction(ref(r, "refdirection"), given))
    x = given;
  // The reference direction projected into the plane normal to the axis.
  x = x - z * x.dotProduct(z);
  if (x.length() < 1e-12)
  {
    x = OdGeVector3d::kXAxis - z * z.x;
    if (x.length() < 1e-12)
      x = OdGeVector3d::kYAxis - z * z.y;
  }
  x.normalize();
  const OdGeVector3d y = z.crossProduct(x);
  m.setCoordSystem(origin, x, y, z);
  return m;
}

bool transformationOperator(const Reader& r, const Record* op, OdGeMatrix3d& out, bool& uniform)
{
  if (!op)
    return false;
  OdGePoint3d origin;
  r.coords(r.ref(op, "localorigin"), origin);
  const double scale = r.number(op, "scale", 1.0);
  double scale2 = r.number(op, "scale2", scale), scale3 = r.number(op, "scale3", scale);
  const bool twoD = !op->entity->findAttribute("axis3");
  if (twoD)
    scale3 = 1.0;
  uniform = scale2 == scale && scale3 == scale;
  if (scale == 0 || scale2 == 0 || scale3 == 0)
    return false;
  // The operator's axes, as its base axis function makes them orthonormal.
  OdGeVector3d u1 = OdGeVector3d::kXAxis, u2 = OdGeVector3d::kYAxis, u3 = OdGeVector3d::kZAxis;
  OdGeVector3d d1, d2, d3;
  const bool has1 = r.direction(r.ref(op, "axis1"), d1), has2 = r.direction(r.ref(op, "axis2"), d2);
  const bool has3 = !twoD && r.direction(r.ref(op, "axis3"), d3);
  if (has3)
    u3 = d3.normal();
  if (has1)
    u1 = (d1 - u3 * d1.dotProduct(u3));
  else if (has2)
    u1 = d2.crossProduct(u3);
  else
    u1 = OdGeVector3d::kXAxis - u3 * u3.x;
  if (u1.length() < 1e-12)
    u1 = OdGeVector3d::kYAxis - u3 * u3.y;
  u1.normalize();
  u2 = u3.crossProduct(u1);
  if (has2 && u2.dotProduct(d2) < 0)
    u2 = -u2;
  out.setCoordSystem(origin, u1 * scale, u2 * scale2, u3 * scale3);
  return true;
}

// Composer ----------------------------------------------------------------------------

Composer::Composer(OdDAI::detail::ModelData* md, const Units& units, const Composition* shared)
    : m_r(md), m_units(units), m_shared(shared)
{
}

void Composer::skipName(const std::string& name) { ++m_counts[name]; }

void Composer::skip(const Record* r, const char* cause)
{
  std::string name = displayName(r);
  if (cause)
    name += std::string(" (") + cause + ")";
  ++m_counts[name];
}

bool Composer::step(const Record* r)
{
  if (--m_budget >= 0)
    return true;
  if (m_budget == -1)
    skip(r, "too large");
  return false;
}

bool Composer::representation(Record* rep, Pieces& out, int depth)
{
  if (depth == 0)
    m_budget = kBudget;
  if (!rep || depth > kMaxDepth || !step(rep))
    return false;
  const Value& items = m_r.at(rep, "items");
  if (items.kind() != Value::kList)
    return false;
  bool any = false;
  for (const Value& v : items.items())
    if (v.kind() == Value::kRef && v.asRef())
      any |= item(v.asRef(), out, depth + 1);
  return any;
}

bool Composer::item(Record* it, Pieces& out, int depth)
{
  if (!step(it))
    return false;
  if (depth > kMaxDepth)
  {
    skip(it, "nested too deep");
    return false;
  }
  const Kind kind = kindOf(it->entity);
  try
  {
    switch (kind)
    {
    case kFaceBasedSurfaceModel:
    case kShellBasedSurfaceModel:
    case kFacetedBrep:
    case kPolygonalFaceSet:
    case kTriangulatedFaceSet:
    {
      std::shared_ptr<Shell> shell = std::make_shared<Shell>();
      if (!faces(it, *shell, depth) || shell->empty())
      {
        skip(it, "no faces");
        return false;
      }
      out.push_back(Piece{shell, OdGeMatrix3d(), false});
      return true;
    }
    case kMappedItem:
      return mapped(it, out, depth);
    default:
      break;
    }
    if (builtAsShape(kind))
    {
      TopoDS_Shape s;
      if (!shape(it, s, depth))
        return false;
      ShellPtr shell = tessellate(s);
      if (!shell || shell->empty())
      {
        skip(it, "no triangles");
        return false;
      }
      out.push_back(Piece{shell, OdGeMatrix3d(), false});
      return true;
    }
    skip(it);
    return false;
  }
  catch (const Standard_Failure&)
  {
    skip(it, "modelling failed");
  }
  catch (const std::exception&)
  {
    skip(it, "modelling failed");
  }
  return false;
}

bool Composer::mapped(Record* it, Pieces& out, int depth)
{
  Record* source = m_r.ref(it, "mappingsource");
  Record* rep = m_r.ref(source, "mappedrepresentation");
  OdGeMatrix3d target;
  bool uniform = true;
  if (!rep || !transformationOperator(m_r, m_r.ref(it, "mappingtarget"), target, uniform))
  {
    skip(it, rep ? "zero scale" : "no mapped representation");
    return false;
  }
  const OdGeMatrix3d xform = target * m_r.placement(m_r.ref(source, "mappingorigin"));
  PiecesPtr pieces;
  const auto found = m_shared ? m_shared->maps.find(rep) : decltype(m_shared->maps)::const_iterator();
  if (m_shared && found != m_shared->maps.end())
    pieces = found->second;
  else
  {
    // Not shared (composed alone or nested): composed here, loops refused.
    if (std::find(m_stack.begin(), m_stack.end(), rep) != m_stack.end())
    {
      skip(it, "maps itself");
      return false;
    }
    m_stack.push_back(rep);
    std::shared_ptr<Pieces> own = std::make_shared<Pieces>();
    representation(rep, *own, depth + 1);
    m_stack.pop_back();
    pieces = own;
  }
  if (!pieces || pieces->empty())
  {
    skip(it, "empty mapped representation");
    return false;
  }
  for (const Piece& p : *pieces)
  {
    const OdGeMatrix3d x = xform * p.xform;
    if (uniform)
    {
      out.push_back(Piece{p.shell, x, true});
      continue;
    }
    // A non-uniform scale: the shell is scaled here, its normals by the inverse transpose.
    std::shared_ptr<Shell> scaled = std::make_shared<Shell>(*p.shell);
    OdGeMatrix3d normalX = x.inverse();
    normalX.transposeIt();
    for (OdGePoint3d& v : scaled->vertices)
      v.transformBy(x);
    for (OdGeVector3d& n : scaled->vertexNormals)
    {
      n.transformBy(normalX);
      if (!n.isZeroLength())
        n.normalize();
    }
    for (OdGeVector3d& n : scaled->faceNormals)
    {
      n.transformBy(normalX);
      if (!n.isZeroLength())
        n.normalize();
    }
    out.push_back(Piece{scaled, OdGeMatrix3d(), false});
  }
  return true;
}

bool Composer::face(Record* f, Shell& shell)
{
  const Value& bounds = m_r.at(f, "bounds");
  if (bounds.kind() != Value::kList)
    return false;
  // The outer bound, or the first when none is marked; the others are holes.
  const OdDAI::Entity* outerKind = m_r.entity("IfcFaceOuterBound");
  std::vector<std::vector<OdGePoint3d>> loops;
  std::size_t outer = 0;
  bool marked = false;
  for (const Value& b : bounds.items())
  {
    Record* bound = b.kind() == Value::kRef ? b.asRef() : nullptr;
    Record* loop = m_r.ref(bound, "bound");
    const Value& polygon = m_r.at(loop, "polygon");
    if (polygon.kind() != Value::kList)
    {
      if (loop)
        skip(loop);
      continue;
    }
    std::vector<OdGePoint3d> pts;
    pts.reserve(polygon.items().size());
    for (const Value& p : polygon.items())
    {
      OdGePoint3d pt;
      if (p.kind() == Value::kRef && m_r.coords(p.asRef(), pt))
        pts.push_back(pt);
    }
    if (!m_r.boolean(bound, "orientation", true))
      std::reverse(pts.begin(), pts.end());
    if (!marked && m_r.is(bound, outerKind))
    {
      outer = loops.size();
      marked = true;
    }
    loops.push_back(std::move(pts));
  }
  if (loops.empty())
    return false;
  std::vector<OdGePoint3d> outline = std::move(loops[outer]);
  loops.erase(loops.begin() + std::ptrdiff_t(outer));
  return addFace(shell, std::move(outline), std::move(loops));
}

bool Composer::faces(Record* it, Shell& shell, int depth)
{
  const Kind kind = kindOf(it->entity);
  auto faceList = [&](Record* set) {
    const Value& cfs = m_r.at(set, "cfsfaces");
    bool any = false;
    if (cfs.kind() == Value::kList)
      for (const Value& f : cfs.items())
        if (f.kind() == Value::kRef && f.asRef())
          any |= face(f.asRef(), shell);
    return any;
  };
  switch (kind)
  {
  case kFaceBasedSurfaceModel:
  case kShellBasedSurfaceModel:
  {
    const Value& sets = m_r.at(it, kind == kFaceBasedSurfaceModel ? "fbsmfaces" : "sbsmboundary");
    bool any = false;
    if (sets.kind() == Value::kList)
      for (const Value& s : sets.items())
        if (s.kind() == Value::kRef && s.asRef())
          any |= faceList(s.asRef());
    return any;
  }
  case kFacetedBrep:
  {
    bool any = faceList(m_r.ref(it, "outer"));
    // Each void an inner shell facing into the void, whichever way the file wrote it.
    const Value& voids = m_r.at(it, "voids");
    if (voids.kind() == Value::kList)
      for (const Value& s : voids.items())
        if (s.kind() == Value::kRef && s.asRef())
        {
          const std::size_t vertices = shell.vertices.size(), faces = shell.faces.size(),
                            normals = shell.faceNormals.size();
          if (faceList(s.asRef()))
          {
            any = true;
            if (enclosedVolume(shell, faces) > 0)
              turnFaces(shell, vertices, faces, normals);
          }
        }
    return any;
  }
  case kPolygonalFaceSet:
    return faceSet(it, shell, false);
  case kTriangulatedFaceSet:
    return faceSet(it, shell, true);
  default:
    (void)depth;
    return false;
  }
}

bool Composer::faceSet(Record* it, Shell& shell, bool triangles)
{
  // The coordinates, then the optional index map into them.
  Record* list = m_r.ref(it, "coordinates");
  const Value& coordList = m_r.at(list, "coordlist");
  if (coordList.kind() != Value::kList)
    return false;
  std::vector<OdGePoint3d> points;
  points.reserve(coordList.items().size());
  std::vector<double> c;
  for (const Value& p : coordList.items())
  {
    if (!m_r.numbers(p, c) || c.size() < 3)
      return false;
    points.emplace_back(c[0], c[1], c[2]);
  }
  std::vector<long long> pn;
  const bool mapped = m_r.integers(m_r.at(it, "pnindex"), pn) && !pn.empty();
  // A 1-based index into the points (through the map when there is one); -1 when past its list.
  auto point = [&](long long i) -> long long {
    if (mapped)
    {
      if (i < 1 || i > (long long)pn.size())
        return -1;
      i = pn[std::size_t(i - 1)];
    }
    return i >= 1 && i <= (long long)points.size() ? i - 1 : -1;
  };
  auto loopOf = [&](const std::vector<long long>& idx, std::vector<OdGePoint3d>& out) {
    out.clear();
    for (long long i : idx)
    {
      const long long k = point(i);
      if (k < 0)
        return false;
      out.push_back(points[std::size_t(k)]);
    }
    return true;
  };
  bool any = false;
  std::vector<long long> idx;
  std::vector<OdGePoint3d> loop;
  if (triangles)
  {
    const Value& index = m_r.at(it, "coordindex");
    if (index.kind() != Value::kList)
      return false;
    // Normals per corner: by their own index list where the schema has one, else by the coordinates'.
    std::vector<OdGeVector3d> normals;
    const Value& nl = m_r.at(it, "normals");
    if (nl.kind() == Value::kList)
      for (const Value& n : nl.items())
      {
        if (!m_r.numbers(n, c) || c.size() < 3)
        {
          normals.clear();
          break;
        }
        normals.emplace_back(c[0], c[1], c[2]);
      }
    const Value& normalIndex = m_r.at(it, "normalindex");
    const bool byOwnIndex = normalIndex.kind() == Value::kList && normalIndex.items().size() == index.items().size();
    std::size_t t = 0;
    std::vector<long long> nIdx;
    std::vector<OdGeVector3d> corner;
    for (const Value& tri : index.items())
    {
      if (!m_r.integers(tri, idx) || idx.size() != 3 || !loopOf(idx, loop))
        return false;
      const std::vector<OdGeVector3d>* cornerNormals = nullptr;
      if (!normals.empty())
      {
        corner.clear();
        if (byOwnIndex && m_r.integers(normalIndex.items()[t], nIdx) && nIdx.size() == 3)
        {
          for (long long k : nIdx)
            if (k >= 1 && k <= (long long)normals.size())
              corner.push_back(normals[std::size_t(k - 1)].normal());
        }
        else if (!byOwnIndex && normals.size() == points.size())
          for (long long k : idx)
            if (point(k) >= 0)
              corner.push_back(normals[std::size_t(point(k))].isZeroLength() ? OdGeVector3d::kZAxis
                                                                             : normals[std::size_t(point(k))].normal());
        if (corner.size() == 3)
          cornerNormals = &corner;
      }
      any |= addFace(shell, loop, {}, cornerNormals);
      ++t;
    }
    return any;
  }
  const Value& facesList = m_r.at(it, "faces");
  if (facesList.kind() != Value::kList)
    return false;
  for (const Value& f : facesList.items())
  {
    Record* face = f.kind() == Value::kRef ? f.asRef() : nullptr;
    if (!face || !m_r.integers(m_r.at(face, "coordindex"), idx) || !loopOf(idx, loop))
      return false;
    std::vector<std::vector<OdGePoint3d>> holes;
    const Value& inner = m_r.at(face, "innercoordindices");
    if (inner.kind() == Value::kList)
      for (const Value& h : inner.items())
      {
        std::vector<OdGePoint3d> hole;
        if (!m_r.integers(h, idx) || !loopOf(idx, hole))
          return false;
        holes.push_back(hole);
      }
    any |= addFace(shell, loop, holes);
  }
  return any;
}

// Curves and profiles -------------------------------------------------------------------

namespace
{
class CurveReader
{
public:
  CurveReader(const Reader& r, const Units& u, Composer& c) : m_r(r), m_u(u), m_c(c) {}

  // The segments of a curve, transformed; false (counted) when it is not read.
  bool segs(Record* curve, const OdGeMatrix3d& x, std::vector<Seg>& out, int depth)
  {
    if (!curve || depth > kMaxDepth || !m_c.step(curve))
      return false;
    const std::string& name = curve->entity ? curve->entity->upperName() : std::string();
    if (name == "IFCPOLYLINE")
    {
      const Value& pts = m_r.at(curve, "points");
      if (pts.kind() != Value::kList)
        return false;
      std::vector<OdGePoint3d> p;
      for (const Value& v : pts.items())
      {
        OdGePoint3d q;
        if (v.kind() != Value::kRef || !m_r.coords(v.asRef(), q))
          return false;
        p.push_back(x * q);
      }
      return lines(p, out);
    }
    if (name == "IFCINDEXEDPOLYCURVE")
      return indexed(curve, x, out);
    if (name == "IFCCOMPOSITECURVE" || name == "IFCCOMPOSITECURVEONSURFACE")
    {
      const Value& list = m_r.at(curve, "segments");
      if (list.kind() != Value::kList)
        return false;
      for (const Value& v : list.items())
      {
        Record* seg = v.kind() == Value::kRef ? v.asRef() : nullptr;
        std::vector<Seg> part;
        if (!seg || !segs(m_r.ref(seg, "parentcurve"), x, part, depth + 1))
          return false;
        if (!m_r.boolean(seg, "samesense", true))
          reverse(part);
        out.insert(out.end(), part.begin(), part.end());
      }
      return !out.empty();
    }
    if (name == "IFCTRIMMEDCURVE")
      return trimmed(curve, x, out, depth);
    if (name == "IFCCIRCLE" || name == "IFCELLIPSE")
    {
      Seg s;
      if (!circle(curve, x, s))
        return false;
      s.type = Seg::kCircle;
      out.push_back(s);
      return true;
    }
    m_c.skip(curve);
    return false;
  }

private:
  static bool lines(const std::vector<OdGePoint3d>& p, std::vector<Seg>& out)
  {
    if (p.size() < 2)
      return false;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
    {
      Seg s;
      s.a = p[i];
      s.b = p[i + 1];
      out.push_back(s);
    }
    return true;
  }

  bool pointList(Record* list, const OdGeMatrix3d& x, std::vector<OdGePoint3d>& out)
  {
    const Value& cl = m_r.at(list, "coordlist");
    if (cl.kind() != Value::kList)
      return false;
    std::vector<double> c;
    for (const Value& v : cl.items())
    {
      if (!m_r.numbers(v, c) || c.size() < 2)
        return false;
      out.push_back(x * OdGePoint3d(c[0], c[1], c.size() > 2 ? c[2] : 0.0));
    }
    return true;
  }

  bool indexed(Record* curve, const OdGeMatrix3d& x, std::vector<Seg>& out)
  {
    std::vector<OdGePoint3d> pts;
    if (!pointList(m_r.ref(curve, "points"), x, pts))
      return false;
    const Value& segments = m_r.at(curve, "segments");
    if (segments.kind() != Value::kList)
      return lines(pts, out);
    std::vector<long long> idx;
    for (const Value& s : segments.items())
    {
      if (s.kind() != Value::kTyped || s.items().empty() || !m_r.integers(s.items().front(), idx))
        return false;
      for (long long i : idx)
        if (i < 1 || i > (long long)pts.size())
          return false;
      if (s.asName() == "IFCARCINDEX")
      {
        if (idx.size() != 3)
          return false;
        Seg a;
        a.type = Seg::kArc;
        a.a = pts[std::size_t(idx[0] - 1)];
        a.m = pts[std::size_t(idx[1] - 1)];
        a.b = pts[std::size_t(idx[2] - 1)];
        out.push_back(a);
      }
      else if (s.asName() == "IFCLINEINDEX")
      {
        std::vector<OdGePoint3d> p;
        for (long long i : idx)
          p.push_back(pts[std::size_t(i - 1)]);
        if (!lines(p, out))
          return false;
      }
      else
        return false;
    }
    return !out.empty();
  }

  // A circle or an ellipse (its semi-axes).
  bool circle(Record* c, const OdGeMatrix3d& x, Seg& s)
  {
    const bool ellipse = c->entity && c->entity->upperName() == "IFCELLIPSE";
    const double r = m_r.number(c, ellipse ? "semiaxis1" : "radius", 0.0);
    const double r2 = ellipse ? m_r.number(c, "semiaxis2", 0.0) : r;
    if (!(r > 0) || !(r2 > 0))
      return false;
    const OdGeMatrix3d m = x * m_r.placement(m_r.ref(c, "position"));
    OdGePoint3d o;
    OdGeVector3d ax, ay, az;
    m.getCoordSystem(o, ax, ay, az);
    s.center = o;
    s.normal = az;
    s.xaxis = ax;
    s.radius = r * ax.length();
    s.radius2 = ellipse ? r2 * ay.length() : 0.0;
    m_frame = m;
    m_radius = r;
    m_radius2 = r2;
    return true;
  }

  bool trimmed(Record* curve, const OdGeMatrix3d& x, std::vector<Seg>& out, int depth)
  {
    Record* basis = m_r.ref(curve, "basiscurve");
    const bool sense = m_r.boolean(curve, "senseagreement", true);
    const bool byParameter = m_r.enumName(curve, "masterrepresentation") != "CARTESIAN";
    auto trim = [&](const char* name, double& param, OdGePoint3d& point, bool& hasParam, bool& hasPoint) {
      hasParam = hasPoint = false;
      const Value& v = m_r.at(curve, name);
      if (v.kind() != Value::kList)
        return;
      for (const Value& t : v.items())
      {
        if (t.kind() == Value::kRef && m_r.coords(t.asRef(), point))
          hasPoint = true;
        else if (m_r.number(t, param))
          hasParam = true;
      }
    };
    double p1 = 0, p2 = 0;
    OdGePoint3d q1, q2;
    bool hp1, hq1, hp2, hq2;
    trim("trim1", p1, q1, hp1, hq1);
    trim("trim2", p2, q2, hp2, hq2);
    if (!basis)
      return false;
    const std::string& name = basis->entity ? basis->entity->upperName() : std::string();
    if (name == "IFCLINE")
    {
      if (!hq1 || !hq2)
      {
        m_c.skip(curve, "line trimmed by parameters");
        return false;
      }
      Seg s;
      s.a = x * (sense ? q1 : q2);
      s.b = x * (sense ? q2 : q1);
      out.push_back(s);
      return true;
    }
    if (name != "IFCCIRCLE" && name != "IFCELLIPSE")
    {
      m_c.skip(basis);
      return false;
    }
    Seg c;
    if (!circle(basis, x, c))
      return false;
    // The trims as angles about the circle's own frame.
    const OdGeMatrix3d local = m_r.placement(m_r.ref(basis, "position"));
    const OdGeMatrix3d toLocal = local.inverse();
    auto angleOf = [&](bool hasParam, double param, bool hasPoint, const OdGePoint3d& point, double& out) {
      if (hasParam && (byParameter || !hasPoint))
      {
        out = param * m_u.radiansPerAngle;
        return true;
      }
      if (hasPoint)
      {
        const OdGePoint3d l = toLocal * point;
        out = std::atan2(l.y / m_radius2, l.x / m_radius);
        return true;
      }
      return false;
    };
    double a1 = 0, a2 = 0;
    if (!angleOf(hp1, p1, hq1, q1, a1) || !angleOf(hp2, p2, hq2, q2, a2))
      return false;
    // The sweep within one turn, however many turns the trims lie apart.
    double sweep = std::fmod(sense ? a2 - a1 : a1 - a2, 2 * kPi);
    if (!std::isfinite(sweep))
      return false;
    if (sweep <= 0)
      sweep += 2 * kPi;
    const double dir = sense ? 1.0 : -1.0;
    auto at = [&](double a) { return m_frame * OdGePoint3d(m_radius * std::cos(a), m_radius2 * std::sin(a), 0.0); };
    Seg s = c;
    s.type = c.radius2 > 0 ? Seg::kEllipseArc : Seg::kArc;
    s.a = at(a1);
    s.m = at(a1 + dir * sweep / 2);
    s.b = at(a1 + dir * sweep);
    s.t0 = a1;
    s.t1 = a1 + dir * sweep;
    s.sense = sense;
    (void)depth;
    out.push_back(s);
    return true;
  }

  const Reader& m_r;
  const Units& m_u;
  Composer& m_c;
  OdGeMatrix3d m_frame;
  double m_radius = 0, m_radius2 = 0;
};

// A closed polygon of profile coordinates, placed.
std::vector<Seg> polygonSegs(const std::vector<std::pair<double, double>>& corners, const OdGeMatrix3d& x)
{
  std::vector<Seg> out;
  for (std::size_t i = 0; i < corners.size(); ++i)
  {
    const std::pair<double, double>& a = corners[i];
    const std::pair<double, double>& b = corners[(i + 1) % corners.size()];
    Seg s;
    s.a = x * OdGePoint3d(a.first, a.second, 0);
    s.b = x * OdGePoint3d(b.first, b.second, 0);
    out.push_back(s);
  }
  return out;
}

std::vector<Seg> rectangle(double w, double h, const OdGeMatrix3d& x)
{
  return polygonSegs({{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}}, x);
}

// The outline of a steel section about its box's centre (I, L, T, U, C, Z), corners sharp;
// empty for sizes that give none.
std::vector<std::pair<double, double>> sectionOutline(const std::string& name, const Reader& r, const Record* p)
{
  auto size = [&](const char* attr, double fallback = 0) { return r.number(p, attr, fallback); };
  const double d = size("overalldepth", size("depth")), tw = size("webthickness"), tf = size("flangethickness");
  const double h = d / 2;
  if (name == "IFCISHAPEPROFILEDEF")
  {
    const double b = size("overallwidth") / 2;
    if (!(b > 0 && h > 0 && tw > 0 && tw < 2 * b && tf > 0 && tf < h))
      return {};
    return {{-b, -h}, {b, -h}, {b, -h + tf}, {tw / 2, -h + tf}, {tw / 2, h - tf}, {b, h - tf},
            {b, h}, {-b, h}, {-b, h - tf}, {-tw / 2, h - tf}, {-tw / 2, -h + tf}, {-b, -h + tf}};
  }
  if (name == "IFCTSHAPEPROFILEDEF")
  {
    const double b = size("flangewidth") / 2;
    if (!(b > 0 && h > 0 && tw > 0 && tw < 2 * b && tf > 0 && tf < d))
      return {};
    return {{-tw / 2, -h}, {tw / 2, -h}, {tw / 2, h - tf}, {b, h - tf}, {b, h}, {-b, h}, {-b, h - tf}, {-tw / 2, h - tf}};
  }
  if (name == "IFCUSHAPEPROFILEDEF")
  {
    const double b = size("flangewidth") / 2;
    if (!(b > 0 && h > 0 && tw > 0 && tw < 2 * b && tf > 0 && tf < h))
      return {};
    return {{-b, -h}, {b, -h}, {b, -h + tf}, {-b + tw, -h + tf}, {-b + tw, h - tf}, {b, h - tf}, {b, h}, {-b, h}};
  }
  if (name == "IFCZSHAPEPROFILEDEF")
  {
    const double f = size("flangewidth");
    if (!(f > 0 && h > 0 && tw > 0 && tw < f && tf > 0 && tf < h))
      return {};
    // The flanges to either side of the web, the lower one towards +x.
    const double w = f - tw / 2;
    return {{-tw / 2, -h}, {w, -h}, {w, -h + tf}, {tw / 2, -h + tf}, {tw / 2, h}, {-w, h}, {-w, h - tf}, {-tw / 2, h - tf}};
  }
  if (name == "IFCLSHAPEPROFILEDEF")
  {
    const double t = size("thickness"), b = size("width", d) / 2;
    if (!(b > 0 && h > 0 && t > 0 && t < 2 * b && t < d))
      return {};
    return {{-b, -h}, {b, -h}, {b, -h + t}, {-b + t, -h + t}, {-b + t, h}, {-b, h}};
  }
  if (name == "IFCCSHAPEPROFILEDEF")
  {
    const double t = size("wallthickness"), b = size("width") / 2, g = size("girth");
    if (!(b > 0 && h > 0 && t > 0 && 2 * t < 2 * b && 2 * t < d && g > t && g < h))
      return {};
    return {{-b, -h}, {b, -h}, {b, -h + g}, {b - t, -h + g}, {b - t, -h + t}, {-b + t, -h + t},
            {-b + t, h - t}, {b - t, h - t}, {b - t, h - g}, {b, h - g}, {b, h}, {-b, h}};
  }
  return {};
}

bool isSection(const std::string& name)
{
  return name == "IFCISHAPEPROFILEDEF" || name == "IFCTSHAPEPROFILEDEF" || name == "IFCUSHAPEPROFILEDEF" ||
         name == "IFCZSHAPEPROFILEDEF" || name == "IFCLSHAPEPROFILEDEF" || name == "IFCCSHAPEPROFILEDEF";
}

Seg circleSeg(double r, const OdGeMatrix3d& x)
{
  Seg s;
  s.type = Seg::kCircle;
  OdGeVector3d ax, ay, az;
  x.getCoordSystem(s.center, ax, ay, az);
  s.normal = az;
  s.radius = r;
  return s;
}
} // namespace

bool Composer::profileFace(Record* profile, TopoDS_Shape& face, int depth, bool curvesToo)
{
  if (!profile || !profile->entity || !step(profile))
    return false;
  if (depth > kMaxDepth)
  {
    skip(profile, "nested too deep");
    return false;
  }
  const std::string& name = profile->entity->upperName();
  // A curve profile sweeps to a surface: its curves as wires where the sweep takes them.
  const bool curve = m_r.enumName(profile, "profiletype") == "CURVE" && name != "IFCCENTERLINEPROFILEDEF";
  if (curve && !curvesToo)
  {
    skip(profile, "curve profile");
    return false;
  }
  if (name == "IFCARBITRARYOPENPROFILEDEF" || name == "IFCCENTERLINEPROFILEDEF")
    return openProfile(profile, face, curvesToo);
  const OdGeMatrix3d x = m_r.placement(m_r.ref(profile, "position"));
  std::vector<Seg> outer;
  std::vector<std::vector<Seg>> holes;
  double outerFillet = 0, innerFillet = 0; // radii rounding the corners
  if (name == "IFCRECTANGLEPROFILEDEF" || name == "IFCRECTANGLEHOLLOWPROFILEDEF" ||
      name == "IFCROUNDEDRECTANGLEPROFILEDEF")
  {
    const double w = m_r.number(profile, "xdim", 0), h = m_r.number(profile, "ydim", 0);
    if (!(w > 0) || !(h > 0))
    {
      skip(profile, "zero size");
      return false;
    }
    outer = rectangle(w, h, x);
    if (name == "IFCRECTANGLEHOLLOWPROFILEDEF")
    {
      const double t = m_r.number(profile, "wallthickness", 0);
      if (!(t > 0) || 2 * t >= std::min(w, h))
      {
        skip(profile, "bad wall thickness");
        return false;
      }
      holes.push_back(rectangle(w - 2 * t, h - 2 * t, x));
      outerFillet = m_r.number(profile, "outerfilletradius", 0);
      innerFillet = m_r.number(profile, "innerfilletradius", 0);
      if (!(outerFillet >= 0 && 2 * outerFillet <= std::min(w, h)) ||
          !(innerFillet >= 0 && 2 * innerFillet <= std::min(w, h) - 2 * t))
      {
        skip(profile, "bad fillet radius");
        return false;
      }
    }
    if (name == "IFCROUNDEDRECTANGLEPROFILEDEF")
    {
      outerFillet = m_r.number(profile, "roundingradius", 0);
      if (!(outerFillet > 0) || 2 * outerFillet > std::min(w, h))
      {
        skip(profile, "bad rounding radius");
        return false;
      }
    }
  }
  else if (name == "IFCDERIVEDPROFILEDEF")
  {
    // The parent profile moved (and scaled) by the operator.
    OdGeMatrix3d m;
    bool uniform = true;
    if (!transformationOperator(m_r, m_r.ref(profile, "operator"), m, uniform))
    {
      skip(profile, "zero scale");
      return false;
    }
    if (!profileFace(m_r.ref(profile, "parentprofile"), face, depth + 1, curvesToo))
      return false;
    if (uniform)
      return moveShape(face, m);
    gp_GTrsf g;
    for (int i = 0; i < 3; ++i)
    {
      for (int j = 0; j < 3; ++j)
        g.SetValue(i + 1, j + 1, m(i, j));
      g.SetValue(i + 1, 4, m(i, 3));
    }
    BRepBuilderAPI_GTransform moved(face, g, true);
    if (!moved.IsDone() || !hasFaces(moved.Shape()))
    {
      skip(profile, "modelling failed");
      return false;
    }
    face = moved.Shape();
    return true;
  }
  else if (isSection(name))
  {
    const std::vector<std::pair<double, double>> corners = sectionOutline(name, m_r, profile);
    if (corners.empty())
    {
      skip(profile, "bad section sizes");
      return false;
    }
    outer = polygonSegs(corners, x);
  }
  else if (name == "IFCCOMPOSITEPROFILEDEF")
  {
    // Its profiles side by side, as one shape of their faces.
    const Value& list = m_r.at(profile, "profiles");
    TopoDS_Compound parts;
    BRep_Builder builder;
    builder.MakeCompound(parts);
    bool any = false;
    if (list.kind() == Value::kList)
      for (const Value& v : list.items())
      {
        TopoDS_Shape part;
        if (v.kind() == Value::kRef && profileFace(v.asRef(), part, depth + 1, curvesToo))
        {
          builder.Add(parts, part);
          any = true;
        }
      }
    if (!any)
    {
      skip(profile, "no profile");
      return false;
    }
    face = parts;
    return true;
  }
  else if (name == "IFCELLIPSEPROFILEDEF")
  {
    const double a = m_r.number(profile, "semiaxis1", 0), b = m_r.number(profile, "semiaxis2", 0);
    if (!(a > 0) || !(b > 0))
    {
      skip(profile, "zero radius");
      return false;
    }
    Seg e = circleSeg(a, x);
    OdGePoint3d o;
    OdGeVector3d ay, az;
    x.getCoordSystem(o, e.xaxis, ay, az);
    e.radius2 = b;
    outer.push_back(e);
  }
  else if (name == "IFCCIRCLEPROFILEDEF" || name == "IFCCIRCLEHOLLOWPROFILEDEF")
  {
    const double r = m_r.number(profile, "radius", 0);
    if (!(r > 0))
    {
      skip(profile, "zero radius");
      return false;
    }
    outer.push_back(circleSeg(r, x));
    if (name == "IFCCIRCLEHOLLOWPROFILEDEF")
    {
      const double t = m_r.number(profile, "wallthickness", 0);
      if (!(t > 0) || t >= r)
      {
        skip(profile, "bad wall thickness");
        return false;
      }
      holes.push_back({circleSeg(r - t, x)});
    }
  }
  else if (name == "IFCARBITRARYCLOSEDPROFILEDEF" || name == "IFCARBITRARYPROFILEDEFWITHVOIDS")
  {
    CurveReader curves(m_r, m_units, *this);
    if (!curves.segs(m_r.ref(profile, "outercurve"), OdGeMatrix3d(), outer, 0))
    {
      skip(profile, "unreadable outline");
      return false;
    }
    const Value& inner = m_r.at(profile, "innercurves");
    if (inner.kind() == Value::kList)
      for (const Value& v : inner.items())
      {
        std::vector<Seg> hole;
        if (v.kind() == Value::kRef && curves.segs(v.asRef(), OdGeMatrix3d(), hole, 0))
          holes.push_back(hole);
      }
  }
  else
  {
    skip(profile);
    return false;
  }
  // A profile must close, have an area and not cross itself.
  if (!segsClosed(outer))
  {
    skip(profile, "open outline");
    return false;
  }
  const std::vector<OdGePoint3d> poly = polygonOf(outer);
  if (outer.front().type != Seg::kCircle)
  {
    std::vector<OdGePoint3d> distinct = poly;
    tidy(distinct);
    if (distinct.size() < 3)
    {
      skip(profile, "fewer than three distinct points");
      return false;
    }
    if (selfIntersects(distinct))
    {
      skip(profile, "self-intersecting outline");
      return false;
    }
    if (newell(distinct).length() <= 1e-18 * sizeOf(outer) * sizeOf(outer))
    {
      skip(profile, "no area");
      return false;
    }
  }
  TopoDS_Wire outerWire;
  if (!wireOf(outer, outerWire) || !rounded(outerWire, outerFillet))
  {
    skip(profile, "outline not a wire");
    return false;
  }
  std::vector<TopoDS_Wire> holeWires;
  for (const std::vector<Seg>& h : holes)
  {
    TopoDS_Wire w;
    if (segsClosed(h) && wireOf(h, w) && rounded(w, innerFillet))
      holeWires.push_back(w);
    else
      skip(profile, "open hole");
  }
  if (curve)
  {
    TopoDS_Compound wires;
    BRep_Builder builder;
    builder.MakeCompound(wires);
    builder.Add(wires, outerWire);
    for (const TopoDS_Wire& w : holeWires)
      builder.Add(wires, w);
    face = holeWires.empty() ? TopoDS_Shape(outerWire) : TopoDS_Shape(wires);
    return true;
  }
  if (!faceOf(outerWire, holeWires, face))
  {
    skip(profile, "no face");
    return false;
  }
  return true;
}

bool Composer::openProfile(Record* profile, TopoDS_Shape& out, bool curvesToo)
{
  const bool centreLine = profile->entity->upperName() == "IFCCENTERLINEPROFILEDEF";
  if (!centreLine && !curvesToo)
  {
    skip(profile, "curve profile");
    return false;
  }
  CurveReader curves(m_r, m_units, *this);
  std::vector<Seg> path;
  if (!curves.segs(m_r.ref(profile, "curve"), OdGeMatrix3d(), path, 0))
  {
    skip(profile, "unreadable curve");
    return false;
  }
  if (!centreLine)
  {
    TopoDS_Wire wire;
    if (!wireOf(path, wire))
    {
      skip(profile, "curve not a wire");
      return false;
    }
    out = wire;
    return true;
  }
  // The centre line widened by half the thickness to each side, mitred at its corners.
  const double half = m_r.number(profile, "thickness", 0) / 2;
  if (!(half > 0))
  {
    skip(profile, "zero thickness");
    return false;
  }
  std::vector<OdGePoint3d> line;
  for (const Seg& g : path)
  {
    if (g.type != Seg::kLine)
    {
      skip(profile, "centre line of arcs");
      return false;
    }
    if (line.empty())
      line.push_back(g.a);
    if (!line.back().isEqualTo(g.b, OdGeTol(1e-12)))
      line.push_back(g.b);
  }
  const std::size_t n = line.size();
  if (n < 2)
  {
    skip(profile, "fewer than two distinct points");
    return false;
  }
  auto normalOf = [&](std::size_t i) {
    const OdGeVector3d d = (line[i + 1] - line[i]).normal();
    return OdGeVector3d(-d.y, d.x, 0);
  };
  std::vector<OdGePoint3d> outline(2 * n);
  for (std::size_t i = 0; i < n; ++i)
  {
    OdGeVector3d offset;
    if (i == 0 || i + 1 == n)
      offset = normalOf(i == 0 ? 0 : n - 2) * half;
    else
    {
      const OdGeVector3d before = normalOf(i - 1), after = normalOf(i);
      const OdGeVector3d mitre = before + after;
      const double along = mitre.isZeroLength(OdGeTol(1e-9)) ? 0 : mitre.normal().dotProduct(after);
      if (along < 0.1)
      {
        skip(profile, "centre line turning back");
        return false;
      }
      offset = mitre.normal() * (half / along);
    }
    outline[i] = line[i] + offset;
    outline[2 * n - 1 - i] = line[i] - offset;
  }
  if (selfIntersects(outline))
  {
    skip(profile, "self-intersecting outline");
    return false;
  }
  std::vector<Seg> segs;
  for (std::size_t i = 0; i < outline.size(); ++i)
  {
    Seg g;
    g.a = outline[i];
    g.b = outline[(i + 1) % outline.size()];
    segs.push_back(g);
  }
  TopoDS_Wire wire;
  if (!wireOf(segs, wire) || !faceOf(wire, {}, out))
  {
    skip(profile, "no face");
    return false;
  }
  return true;
}

// Solids ------------------------------------------------------------------------------

bool Composer::primitive(Record* it, int kind, TopoDS_Shape& out)
{
  // Sizes by attribute; every one must be positive.
  auto size = [&](const char* name, double& v) { return (v = m_r.number(it, name, 0)) > 0; };
  double x = 0, y = 0, z = 0;
  bool ok = false;
  const gp_Ax2 frame;
  switch (kind)
  {
  case kBlock:
    if ((ok = size("xlength", x) && size("ylength", y) && size("zlength", z)))
      out = BRepPrimAPI_MakeBox(x, y, z).Shape();
    break;
  case kRightCircularCylinder:
    if ((ok = size("radius", x) && size("height", z)))
      out = BRepPrimAPI_MakeCylinder(frame, x, z).Shape();
    break;
  case kRightCircularCone:
    if ((ok = size("bottomradius", x) && size("height", z)))
      out = BRepPrimAPI_MakeCone(frame, x, 0.0, z).Shape();
    break;
  case kSphere:
    if ((ok = size("radius", x)))
      out = BRepPrimAPI_MakeSphere(frame, x).Shape();
    break;
  case kRectangularPyramid:
    // A wedge standing on its y: its x and y over the base, its top drawn to the apex.
    if ((ok = size("xlength", x) && size("ylength", y) && size("height", z)))
      out = BRepPrimAPI_MakeWedge(gp_Ax2(gp_Pnt(0, y, 0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0)), x, z, y, x / 2, y / 2,
                                  x / 2, y / 2)
                .Shape();
    break;
  default:
    break;
  }
  if (!ok)
  {
    skip(it, "zero size");
    return false;
  }
  if (!hasFaces(out))
  {
    skip(it, "modelling failed");
    return false;
  }
  return moveShape(out, m_r.placement(m_r.ref(it, "position")));
}

bool Composer::extrusion(Record* it, OdGeVector3d& v)
{
  const double d = m_r.number(it, "depth", 0);
  OdGeVector3d dir;
  if (!(d > 0))
  {
    skip(it, "zero depth");
    return false;
  }
  if (!m_r.direction(m_r.ref(it, "extrudeddirection"), dir) || std::fabs(dir.normal().z) < 1e-9)
  {
    skip(it, "direction in the profile's plane");
    return false;
  }
  v = dir.normal() * d;
  return true;
}

bool Composer::tapered(Record* it, TopoDS_Shape& out)
{
  OdGeVector3d v;
  TopoDS_Shape start, end;
  if (!extrusion(it, v) || !profileFace(m_r.ref(it, "sweptarea"), start) ||
      !profileFace(m_r.ref(it, "endsweptarea"), end))
    return false;
  gp_Trsf lift;
  lift.SetTranslation(gp_Vec(v.x, v.y, v.z));
  end = BRepBuilderAPI_Transform(end, lift, true).Shape();
  const std::vector<TopoDS_Wire> a = faceWires(start), b = faceWires(end);
  auto loft = [](const TopoDS_Wire& w0, const TopoDS_Wire& w1, TopoDS_Shape& solid) {
    BRepOffsetAPI_ThruSections thru(true, true);
    thru.AddWire(w0);
    thru.AddWire(w1);
    thru.Build();
    if (!thru.IsDone())
      return false;
    solid = thru.Shape();
    return hasFaces(solid);
  };
  return lofted(it, a, b, loft, out);
}

bool Composer::lofted(Record* it, const std::vector<TopoDS_Wire>& a, const std::vector<TopoDS_Wire>& b, const Loft& loft,
                      TopoDS_Shape& out)
{
  // The outlines lofted, then the holes' lofts cut away, pair by pair.
  if (a.size() != b.size())
  {
    skip(it, "profiles differ");
    return false;
  }
  if (!loft(a[0], b[0], out))
  {
    skip(it, "modelling failed");
    return false;
  }
  for (std::size_t i = 1; i < a.size(); ++i)
  {
    TopoDS_Shape hole;
    if (!loft(a[i], b[i], hole))
      continue;
    BRepAlgoAPI_Cut cut(out, hole);
    if (cut.IsDone() && hasFaces(cut.Shape()))
      out = healed(cut.Shape());
  }
  return moveShape(out, m_r.placement(m_r.ref(it, "position")));
}

bool Composer::mappedSolids(Record* it, std::vector<TopoDS_Shape>& out, int depth)
{
  if (!it || depth > kMaxDepth)
    return false;
  Record* source = m_r.ref(it, "mappingsource");
  Record* rep = m_r.ref(source, "mappedrepresentation");
  OdGeMatrix3d target;
  bool uniform = true;
  if (!rep || !transformationOperator(m_r, m_r.ref(it, "mappingtarget"), target, uniform) || !uniform ||
      std::find(m_stack.begin(), m_stack.end(), rep) != m_stack.end())
    return false;
  const Value& items = m_r.at(rep, "items");
  if (items.kind() != Value::kList)
    return false;
  const OdGeMatrix3d xform = target * m_r.placement(m_r.ref(source, "mappingorigin"));
  std::vector<TopoDS_Shape> found;
  m_stack.push_back(rep);
  // What the item composes to is counted where it is composed; a probe counts nothing.
  Counts keep = m_counts;
  bool all = true;
  for (const Value& v : items.items())
  {
    Record* inner = v.kind() == Value::kRef ? v.asRef() : nullptr;
    const Kind kind = inner ? kindOf(inner->entity) : kNone;
    TopoDS_Shape s;
    if (kind == kMappedItem)
      all = mappedSolids(inner, found, depth + 1);
    else if (builtAsShape(kind) && kind != kBSplineSurface)
    {
      all = shape(inner, s, depth + 1);
      if (all)
        found.push_back(s);
    }
    else
      all = false;
    if (!all)
      break;
  }
  m_stack.pop_back();
  m_counts.swap(keep);
  if (!all || found.empty())
    return false;
  for (TopoDS_Shape& s : found)
    if (!moveShape(s, xform))
      return false;
  out.insert(out.end(), found.begin(), found.end());
  return true;
}

bool Composer::shape(Record* it, TopoDS_Shape& out, int depth)
{
  if (!step(it))
    return false;
  if (!it || depth > kMaxDepth)
  {
    skip(it, "nested too deep");
    return false;
  }
  try
  {
    const Kind kind = kindOf(it->entity);
    switch (kind)
    {
    case kExtrudedAreaSolid:
    {
      OdGeVector3d v;
      TopoDS_Shape face;
      if (!extrusion(it, v) || !profileFace(m_r.ref(it, "sweptarea"), face, 0, true))
        return false;
      BRepPrimAPI_MakePrism prism(face, gp_Vec(v.x, v.y, v.z));
      if (!prism.IsDone())
      {
        skip(it, "modelling failed");
        return false;
      }
      out = prism.Shape();
      return moveShape(out, m_r.placement(m_r.ref(it, "position")));
    }
    case kRevolvedAreaSolid:
    {
      double angle = 0;
      gp_Ax1 axis;
      TopoDS_Shape face;
      if (!revolution(it, axis, angle) || !profileFace(m_r.ref(it, "sweptarea"), face, 0, true))
        return false;
      BRepPrimAPI_MakeRevol revol(face, axis, angle);
      if (!revol.IsDone())
      {
        skip(it, "modelling failed");
        return false;
      }
      out = revol.Shape();
      return moveShape(out, m_r.placement(m_r.ref(it, "position")));
    }
    case kSweptDiskSolid:
    case kSweptDiskSolidPolygonal:
      return sweptDisk(it, kind == kSweptDiskSolidPolygonal, out, depth);
    case kRevolvedAreaSolidTapered:
      return revolvedTapered(it, out);
    case kAdvancedBrep:
      return advancedBrep(it, out);
    case kBSplineSurface:
      return bsplineFace(it, out);
    case kBooleanResult:
      return booleanShape(it, out, depth);
    case kCsgSolid:
    {
      Record* root = m_r.ref(it, "treerootexpression");
      if (!root)
      {
        skip(it, "no tree");
        return false;
      }
      return shape(root, out, depth + 1);
    }
    case kBlock:
    case kRightCircularCylinder:
    case kRightCircularCone:
    case kSphere:
    case kRectangularPyramid:
      return primitive(it, kind, out);
    case kExtrudedAreaSolidTapered:
      return tapered(it, out);
    case kFaceBasedSurfaceModel:
    case kShellBasedSurfaceModel:
    case kFacetedBrep:
    case kPolygonalFaceSet:
    case kTriangulatedFaceSet:
      return facesShape(it, out, depth);
    default:
      skip(it);
      return false;
    }
  }
  catch (const Standard_Failure&)
  {
    skip(it, "modelling failed");
  }
  catch (const std::exception&)
  {
    skip(it, "modelling failed");
  }
  return false;
}

namespace
{
// The edges of a wire in its order.
std::vector<TopoDS_Edge> edgesOf(const TopoDS_Wire& w)
{
  std::vector<TopoDS_Edge> out;
  for (BRepTools_WireExplorer ex(w); ex.More(); ex.Next())
    out.push_back(ex.Current());
  return out;
}

bool straight(const TopoDS_Edge& e) { return BRepAdaptor_Curve(e).GetType() == GeomAbs_Line; }

// Points along an edge in its direction, from its start, its end left out.
void sample(const TopoDS_Edge& e, int count, std::vector<gp_Pnt>& out)
{
  BRepAdaptor_Curve c(e);
  const double f = c.FirstParameter(), l = c.LastParameter();
  const bool reversed = e.Orientation() == TopAbs_REVERSED;
  for (int i = 0; i < count; ++i)
  {
    const double t = double(i) / count;
    out.push_back(c.Value(reversed ? l - (l - f) * t : f + (l - f) * t));
  }
}

// Knots with their multiplicities, checked against the count of poles and the degree.
struct Knots
{
  std::vector<double> values;
  std::vector<int> mults;
};

bool knotsOf(const Reader& r, const Record* it, const char* mults, const char* knots, int poles, int degree, Knots& out)
{
  std::vector<long long> m;
  if (!r.integers(r.at(it, mults), m) || !r.numbers(r.at(it, knots), out.values) || m.size() != out.values.size() ||
      m.size() < 2)
    return false;
  long long sum = 0;
  for (std::size_t i = 0; i < m.size(); ++i)
  {
    const long long most = i == 0 || i + 1 == m.size() ? degree + 1 : degree;
    if (m[i] < 1 || m[i] > most || (i && !(out.values[i] > out.values[i - 1])))
      return false;
    sum += m[i];
    out.mults.push_back(int(m[i]));
  }
  return sum == poles + degree + 1;
}

TColStd_Array1OfReal reals(const std::vector<double>& v)
{
  TColStd_Array1OfReal a(1, int(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i)
    a.SetValue(int(i) + 1, v[i]);
  return a;
}

TColStd_Array1OfInteger ints(const std::vector<int>& v)
{
  TColStd_Array1OfInteger a(1, int(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i)
    a.SetValue(int(i) + 1, v[i]);
  return a;
}

bool pointsOf(const Reader& r, const Value& list, std::vector<OdGePoint3d>& out)
{
  if (list.kind() != Value::kList)
    return false;
  for (const Value& v : list.items())
  {
    OdGePoint3d p;
    if (v.kind() != Value::kRef || !r.coords(v.asRef(), p))
      return false;
    out.push_back(p);
  }
  return true;
}

const int kMaxDegree = 25;

// A B-spline curve (rational when it has weights); null when its poles, degree or knots do not agree.
Handle(Geom_Curve) bsplineCurve(const Reader& r, const Record* c)
{
  const int degree = int(r.number(c, "degree", 0));
  std::vector<OdGePoint3d> poles;
  Knots k;
  if (degree < 1 || degree > kMaxDegree || !pointsOf(r, r.at(c, "controlpointslist"), poles) ||
      int(poles.size()) < degree + 1 || !knotsOf(r, c, "knotmultiplicities", "knots", int(poles.size()), degree, k))
    return Handle(Geom_Curve)();
  TColgp_Array1OfPnt p(1, int(poles.size()));
  for (std::size_t i = 0; i < poles.size(); ++i)
    p.SetValue(int(i) + 1, pnt(poles[i]));
  std::vector<double> w;
  if (r.numbers(r.at(c, "weightsdata"), w))
  {
    if (w.size() != poles.size() || *std::min_element(w.begin(), w.end()) <= 0)
      return Handle(Geom_Curve)();
    return new Geom_BSplineCurve(p, reals(w), reals(k.values), ints(k.mults), degree);
  }
  return new Geom_BSplineCurve(p, reals(k.values), ints(k.mults), degree);
}

// A B-spline surface: its poles row by row along u (rational when it has weights).
Handle(Geom_Surface) bsplineSurface(const Reader& r, const Record* s)
{
  const int du = int(r.number(s, "udegree", 0)), dv = int(r.number(s, "vdegree", 0));
  const Value& rows = r.at(s, "controlpointslist");
  if (du < 1 || dv < 1 || du > kMaxDegree || dv > kMaxDegree || rows.kind() != Value::kList)
    return Handle(Geom_Surface)();
  std::vector<OdGePoint3d> poles;
  std::size_t nv = 0;
  for (const Value& row : rows.items())
  {
    const std::size_t before = poles.size();
    if (!pointsOf(r, row, poles) || (nv && poles.size() - before != nv))
      return Handle(Geom_Surface)();
    nv = poles.size() - before;
  }
  const int nu = int(rows.items().size());
  Knots ku, kv;
  if (nu < du + 1 || int(nv) < dv + 1 || !knotsOf(r, s, "umultiplicities", "uknots", nu, du, ku) ||
      !knotsOf(r, s, "vmultiplicities", "vknots", int(nv), dv, kv))
    return Handle(Geom_Surface)();
  TColgp_Array2OfPnt p(1, nu, 1, int(nv));
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < int(nv); ++j)
      p.SetValue(i + 1, j + 1, pnt(poles[std::size_t(i) * nv + std::size_t(j)]));
  const Value& weights = r.at(s, "weightsdata");
  if (weights.kind() == Value::kList)
  {
    TColStd_Array2OfReal w(1, nu, 1, int(nv));
    if (int(weights.items().size()) != nu)
      return Handle(Geom_Surface)();
    std::vector<double> row;
    for (int i = 0; i < nu; ++i)
    {
      if (!r.numbers(weights.items()[std::size_t(i)], row) || row.size() != nv)
        return Handle(Geom_Surface)();
      for (int j = 0; j < int(nv); ++j)
      {
        if (!(row[std::size_t(j)] > 0))
          return Handle(Geom_Surface)();
        w.SetValue(i + 1, j + 1, row[std::size_t(j)]);
      }
    }
    return new Geom_BSplineSurface(p, w, reals(ku.values), reals(kv.values), ints(ku.mults), ints(kv.mults), du, dv);
  }
  return new Geom_BSplineSurface(p, reals(ku.values), reals(kv.values), ints(ku.mults), ints(kv.mults), du, dv);
}

bool isBSplineCurve(const std::string& name)
{
  return name == "IFCBSPLINECURVEWITHKNOTS" || name == "IFCRATIONALBSPLINECURVEWITHKNOTS";
}

// The surface of a face; null (counted) for a kind not read.
// The surface of a face; null (why said) for a kind not read.
Handle(Geom_Surface) surfaceOf(const Reader& r, Record* s, std::string& why)
{
  const std::string name = s && s->entity ? s->entity->upperName() : std::string();
  if (name == "IFCPLANE")
    return new Geom_Plane(ax3Of(r.placement(r.ref(s, "position"))));
  if (name == "IFCCYLINDRICALSURFACE")
  {
    const double radius = r.number(s, "radius", 0);
    if (radius > 0)
      return new Geom_CylindricalSurface(ax3Of(r.placement(r.ref(s, "position"))), radius);
  }
  if (name == "IFCBSPLINESURFACEWITHKNOTS" || name == "IFCRATIONALBSPLINESURFACEWITHKNOTS")
  {
    Handle(Geom_Surface) b = bsplineSurface(r, s);
    if (!b.IsNull())
      return b;
    why = "poles, degree and knots of a surface disagree";
    return b;
  }
  why = "face on " + displayName(s);
  return Handle(Geom_Surface)();
}

// An edge curve from its start vertex to its end, along its geometry (a line between them without one);
// false, with why said where it is a kind not read.
bool edgeOf(const Reader& r, Record* ec, TopoDS_Edge& out, std::string& why)
{
  OdGePoint3d p0, p1;
  if (!r.coords(r.ref(r.ref(ec, "edgestart"), "vertexgeometry"), p0) ||
      !r.coords(r.ref(r.ref(ec, "edgeend"), "vertexgeometry"), p1))
    return false;
  Record* g = r.ref(ec, "edgegeometry");
  bool same = r.boolean(ec, "samesense", true);
  std::string name = g ? g->entity->upperName() : std::string();
  if (name == "IFCTRIMMEDCURVE")
  {
    // The vertices trim it.
    same = same == r.boolean(g, "senseagreement", true);
    g = r.ref(g, "basiscurve");
    name = g ? g->entity->upperName() : std::string();
  }
  const double size = std::max(1.0, std::max(p0.asVector().length(), p1.asVector().length()));
  const bool closed = p0.isEqualTo(p1, OdGeTol(1e-9 * size));
  Handle(Geom_Curve) curve;
  std::vector<OdGePoint3d> points;
  if (name == "IFCPOLYLINE" && pointsOf(r, r.at(g, "points"), points) && points.size() > 2)
  {
    // A polyline as one edge: a spline of degree one through its corners.
    TColgp_Array1OfPnt p(1, int(points.size()));
    std::vector<double> knots;
    std::vector<int> mults;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
      p.SetValue(int(i) + 1, pnt(points[i]));
      knots.push_back(double(i));
      mults.push_back(i == 0 || i + 1 == points.size() ? 2 : 1);
    }
    curve = new Geom_BSplineCurve(p, reals(knots), ints(mults), 1);
  }
  else if (!g || name == "IFCLINE" || name == "IFCPOLYLINE")
  {
    if (closed)
      return false;
    BRepBuilderAPI_MakeEdge e(pnt(p0), pnt(p1));
    if (!e.IsDone())
      return false;
    out = e.Edge();
    return true;
  }
  else if (isBSplineCurve(name))
    curve = bsplineCurve(r, g);
  else if (name == "IFCCIRCLE" || name == "IFCELLIPSE")
  {
    const gp_Ax3 frame = ax3Of(r.placement(r.ref(g, "position")));
    const double a = r.number(g, name == "IFCCIRCLE" ? "radius" : "semiaxis1", 0);
    const double b = name == "IFCCIRCLE" ? a : r.number(g, "semiaxis2", 0);
    if (!(a > 0) || !(b > 0))
      return false;
    if (name == "IFCCIRCLE")
      curve = new Geom_Circle(frame.Ax2(), a);
    else if (a >= b)
      curve = new Geom_Ellipse(frame.Ax2(), a, b);
    else
      curve = new Geom_Ellipse(gp_Ax2(frame.Location(), frame.Direction(), frame.YDirection()), b, a);
  }
  else
  {
    why = "edge along " + displayName(g);
    return false;
  }
  if (curve.IsNull())
  {
    why = "poles, degree and knots of a curve disagree";
    return false;
  }
  if (!same)
    curve->Reverse();
  BRepBuilderAPI_MakeEdge e = closed ? BRepBuilderAPI_MakeEdge(curve) : BRepBuilderAPI_MakeEdge(curve, pnt(p0), pnt(p1));
  if (!e.IsDone())
    return false;
  out = e.Edge();
  return true;
}

// An advanced face: its surface bounded by its loops, turned by its sense.
bool advancedFace(const Reader& r, Composer& c, Record* f, TopoDS_Face& out, std::string& why)
{
  Handle(Geom_Surface) surface = surfaceOf(r, r.ref(f, "facesurface"), why);
  const Value& bounds = r.at(f, "bounds");
  if (surface.IsNull() || bounds.kind() != Value::kList)
    return false;
  const OdDAI::Entity* outerKind = r.entity("IfcFaceOuterBound");
  std::vector<TopoDS_Wire> wires;
  std::size_t outer = 0;
  bool marked = false;
  for (const Value& b : bounds.items())
  {
    Record* bound = b.kind() == Value::kRef ? b.asRef() : nullptr;
    Record* loop = r.ref(bound, "bound");
    const std::string kind = loop ? loop->entity->upperName() : std::string();
    TopoDS_Wire wire;
    if (kind == "IFCEDGELOOP")
    {
      const Value& list = r.at(loop, "edgelist");
      if (list.kind() != Value::kList)
        return false;
      BRepBuilderAPI_MakeWire mw;
      for (const Value& v : list.items())
      {
        Record* oriented = v.kind() == Value::kRef ? v.asRef() : nullptr;
        TopoDS_Edge edge;
        if (!oriented || !c.step(oriented) || !edgeOf(r, r.ref(oriented, "edgeelement"), edge, why))
          return false;
        if (!r.boolean(oriented, "orientation", true))
          edge.Reverse();
        mw.Add(edge);
        if (!mw.IsDone())
          return false;
      }
      wire = mw.Wire();
    }
    else if (kind == "IFCPOLYLOOP")
    {
      std::vector<OdGePoint3d> points;
      if (!pointsOf(r, r.at(loop, "polygon"), points) || points.size() < 3)
        return false;
      BRepBuilderAPI_MakePolygon polygon;
      for (const OdGePoint3d& p : points)
        polygon.Add(pnt(p));
      polygon.Close();
      if (!polygon.IsDone())
        return false;
      wire = polygon.Wire();
    }
    else
    {
      why = "bound of " + displayName(loop);
      return false;
    }
    if (!r.boolean(bound, "orientation", true))
      wire.Reverse();
    if (!marked && r.is(bound, outerKind))
    {
      outer = wires.size();
      marked = true;
    }
    wires.push_back(wire);
  }
  if (wires.empty())
    return false;
  auto build = [&](const TopoDS_Wire& outline, TopoDS_Face& face) {
    BRepBuilderAPI_MakeFace mf(surface, outline, true);
    for (std::size_t i = 0; mf.IsDone() && i < wires.size(); ++i)
      if (i != outer)
        mf.Add(wires[i]);
    if (!mf.IsDone())
      return false;
    // Healing gives the edges their curves on the surface.
    ShapeFix_Face fix(mf.Face());
    fix.Perform();
    face = fix.Face();
    return !face.IsNull();
  };
  if (!build(wires[outer], out))
    return false;
  // An outline that runs the other way round the surface bounds the same face.
  GProp_GProps props;
  BRepGProp::SurfaceProperties(out, props);
  TopoDS_Face turned;
  if (props.Mass() < 0 && build(TopoDS::Wire(wires[outer].Reversed()), turned))
    out = turned;
  if (!r.boolean(f, "samesense", true))
    out.Reverse();
  return !out.IsNull();
}
} // namespace

bool Composer::bsplineFace(Record* it, TopoDS_Shape& out)
{
  Handle(Geom_Surface) surface = bsplineSurface(m_r, it);
  if (surface.IsNull())
  {
    skip(it, "poles, degree and knots disagree");
    return false;
  }
  BRepBuilderAPI_MakeFace face(surface, Precision::Confusion());
  if (!face.IsDone())
  {
    skip(it, "modelling failed");
    return false;
  }
  out = face.Face();
  return true;
}

bool Composer::advancedBrep(Record* it, TopoDS_Shape& out)
{
  // A closed shell of advanced faces, sewn where their edges meet.
  std::string why = "face not built";
  auto closedShell = [&](Record* shell, TopoDS_Shape& solid) {
    const Value& list = m_r.at(shell, "cfsfaces");
    if (list.kind() != Value::kList)
      return false;
    TopoDS_Compound faces;
    BRep_Builder builder;
    builder.MakeCompound(faces);
    for (const Value& v : list.items())
    {
      TopoDS_Face face;
      if (v.kind() != Value::kRef || !step(v.asRef()) || !advancedFace(m_r, *this, v.asRef(), face, why))
        return false;
      builder.Add(faces, face);
    }
    Bnd_Box box;
    BRepBndLib::Add(faces, box);
    BRepBuilderAPI_Sewing sewing(1e-6 * std::max(1.0, box.IsVoid() ? 1.0 : std::sqrt(box.SquareExtent())));
    for (TopExp_Explorer ex(faces, TopAbs_FACE); ex.More(); ex.Next())
      sewing.Add(ex.Current());
    sewing.Perform();
    return solidOf(sewing.SewedShape(), solid);
  };
  if (!closedShell(m_r.ref(it, "outer"), out))
  {
    skip(it, why.c_str());
    return false;
  }
  const Value& voids = m_r.at(it, "voids");
  if (voids.kind() == Value::kList)
    for (const Value& v : voids.items())
    {
      TopoDS_Shape hole;
      if (v.kind() != Value::kRef || !closedShell(v.asRef(), hole))
      {
        skip(it, "void not built");
        continue;
      }
      BRepAlgoAPI_Cut cut(out, hole);
      if (cut.IsDone() && hasFaces(cut.Shape()))
        out = healed(cut.Shape());
    }
  return true;
}

bool Composer::revolvedTapered(Record* it, TopoDS_Shape& out)
{
  double angle = 0;
  gp_Ax1 axis;
  TopoDS_Shape start, end;
  if (!revolution(it, axis, angle) || !profileFace(m_r.ref(it, "sweptarea"), start) ||
      !profileFace(m_r.ref(it, "endsweptarea"), end))
    return false;
  const std::vector<TopoDS_Wire> a = faceWires(start), b = faceWires(end);
  // Sections blended from the start profile to the end one, each turned by its share of the angle.
  const int steps = std::max(2, int(std::ceil(angle / (kPi / 24))));
  auto loft = [&](const TopoDS_Wire& w0, const TopoDS_Wire& w1, TopoDS_Shape& solid) {
    const std::vector<TopoDS_Edge> e0 = edgesOf(w0), e1 = edgesOf(w1);
    if (e0.empty() || e0.size() != e1.size())
      return false;
    std::vector<gp_Pnt> p0, p1;
    for (std::size_t k = 0; k < e0.size(); ++k)
    {
      const int count = straight(e0[k]) && straight(e1[k]) ? 1 : 24;
      sample(e0[k], count, p0);
      sample(e1[k], count, p1);
    }
    BRepOffsetAPI_ThruSections thru(true, true);
    for (int s = 0; s <= steps; ++s)
    {
      const double t = double(s) / steps;
      gp_Trsf turn;
      turn.SetRotation(axis, t * angle);
      BRepBuilderAPI_MakePolygon polygon;
      for (std::size_t i = 0; i < p0.size(); ++i)
        polygon.Add(gp_Pnt(p0[i].XYZ() * (1 - t) + p1[i].XYZ() * t).Transformed(turn));
      polygon.Close();
      if (!polygon.IsDone())
        return false;
      thru.AddWire(polygon.Wire());
    }
    thru.Build();
    if (!thru.IsDone())
      return false;
    solid = thru.Shape();
    return hasFaces(solid);
  };
  return lofted(it, a, b, loft, out);
}

namespace
{
// A virtual grid intersection in its grid's coordinates: the two axes (straight from their
// first to their last point), each moved to its left by its offset, and the third offset as height.
bool gridPoint(const Reader& r, const Record* at, OdGePoint3d& out)
{
  const Value& axes = r.at(at, "intersectingaxes");
  if (axes.kind() != Value::kList || axes.items().size() != 2)
    return false;
  std::vector<double> offsets;
  r.numbers(r.at(at, "offsetdistances"), offsets);
  OdGePoint3d base[2];
  OdGeVector3d dir[2];
  for (int k = 0; k < 2; ++k)
  {
    const Value& v = axes.items()[std::size_t(k)];
    Record* axis = v.kind() == Value::kRef ? v.asRef() : nullptr;
    Record* curve = r.ref(axis, "axiscurve");
    std::vector<OdGePoint3d> points;
    if (!curve || curve->entity->upperName() != "IFCPOLYLINE" || !pointsOf(r, r.at(curve, "points"), points) ||
        points.size() < 2)
      return false;
    dir[k] = points.back() - points.front();
    dir[k].z = 0;
    if (dir[k].isZeroLength(OdGeTol(1e-12)))
      return false;
    dir[k].normalize();
    if (!r.boolean(axis, "samesense", true))
      dir[k] = -dir[k];
    const double offset = offsets.size() > std::size_t(k) ? offsets[std::size_t(k)] : 0.0;
    base[k] = OdGePoint3d(points.front().x, points.front().y, 0) + OdGeVector3d(-dir[k].y, dir[k].x, 0) * offset;
  }
  const double cross = dir[0].x * dir[1].y - dir[0].y * dir[1].x;
  if (std::fabs(cross) < 1e-9)
    return false;
  const OdGeVector3d d = base[1] - base[0];
  out = base[0] + dir[0] * ((d.x * dir[1].y - d.y * dir[1].x) / cross);
  out.z = offsets.size() > 2 ? offsets[2] : 0.0;
  return true;
}
} // namespace

bool gridPlacement(const Reader& r, const Record* placement, OdGeMatrix3d& out)
{
  OdGePoint3d origin;
  if (!gridPoint(r, r.ref(placement, "placementlocation"), origin))
    return false;
  // The x axis towards a second intersection or along a direction, else the grid's own.
  OdGeVector3d x = OdGeVector3d::kXAxis;
  Record* towards = r.ref(placement, "placementrefdirection");
  OdGePoint3d second;
  if (towards && towards->entity->upperName() == "IFCDIRECTION")
    r.direction(towards, x);
  else if (towards && gridPoint(r, towards, second))
    x = second - origin;
  x.z = 0;
  if (x.isZeroLength(OdGeTol(1e-12)))
    x = OdGeVector3d::kXAxis;
  x.normalize();
  out.setCoordSystem(origin, x, OdGeVector3d::kZAxis.crossProduct(x), OdGeVector3d::kZAxis);
  return true;
}

Record* gridAxisOf(const Reader& r, const Record* placement)
{
  const Value& axes = r.at(r.ref(placement, "placementlocation"), "intersectingaxes");
  return axes.kind() == Value::kList && !axes.items().empty() && axes.items().front().kind() == Value::kRef
             ? axes.items().front().asRef()
             : nullptr;
}

bool Composer::revolution(Record* it, gp_Ax1& axis, double& angle)
{
  angle = m_r.number(it, "angle", 0) * m_units.radiansPerAngle;
  if (!(angle > 1e-12))
  {
    skip(it, "zero angle");
    return false;
  }
  angle = std::min(angle, 2 * kPi);
  Record* a = m_r.ref(it, "axis");
  OdGePoint3d o;
  OdGeVector3d d;
  m_r.coords(m_r.ref(a, "location"), o);
  if (!a || !m_r.direction(m_r.ref(a, "axis"), d))
  {
    skip(it, "no axis");
    return false;
  }
  d.normalize();
  axis = gp_Ax1(pnt(o), gp_Dir(d.x, d.y, d.z));
  return true;
}

bool Composer::sweptDisk(Record* it, bool polygonal, TopoDS_Shape& out, int depth)
{
  const double r = m_r.number(it, "radius", 0), inner = m_r.number(it, "innerradius", 0);
  if (!(r > 0))
  {
    skip(it, "zero radius");
    return false;
  }
  CurveReader curves(m_r, m_units, *this);
  std::vector<Seg> path;
  TopoDS_Wire spine;
  if (!curves.segs(m_r.ref(it, "directrix"), OdGeMatrix3d(), path, depth + 1) ||
      (polygonal && !filleted(path, m_r.number(it, "filletradius", 0))) || !wireOf(path, spine))
  {
    skip(it, "unreadable directrix");
    return false;
  }
  const Value& from = m_r.at(it, "startparam");
  const Value& to = m_r.at(it, "endparam");
  if (from.isSet() || to.isSet())
  {
    // A lone circle runs by its angle, other directrices by one unit a segment.
    const bool byAngle = path.size() == 1 && path[0].type == Seg::kCircle;
    const double scale = byAngle ? m_units.radiansPerAngle / (2 * kPi) : 1.0;
    double s0 = 0, s1 = 1e300;
    m_r.number(from, s0);
    m_r.number(to, s1);
    if (!trimWire(spine, s0 * scale, s1 * scale, spine))
    {
      skip(it, "empty parameter range");
      return false;
    }
  }
  auto pipe = [&](double radius, TopoDS_Shape& solid) {
    BRepAdaptor_CompCurve cc(spine);
    gp_Pnt p;
    gp_Vec t;
    cc.D1(cc.FirstParameter(), p, t);
    if (t.Magnitude() < 1e-12)
      return false;
    BRepBuilderAPI_MakeEdge e(gp_Circ(gp_Ax2(p, gp_Dir(t)), radius));
    BRepBuilderAPI_MakeWire w(e.Edge());
    BRepOffsetAPI_MakePipeShell shell(spine);
    shell.SetTransitionMode(BRepBuilderAPI_RightCorner);
    shell.Add(w.Wire());
    shell.Build();
    if (!shell.IsDone() || !shell.MakeSolid())
      return false;
    solid = shell.Shape();
    return hasFaces(solid);
  };
  if (!pipe(r, out))
  {
    skip(it, "modelling failed");
    return false;
  }
  TopoDS_Shape hole;
  if (inner > 0 && inner < r && pipe(inner, hole))
  {
    BRepAlgoAPI_Cut cut(out, hole);
    if (cut.IsDone() && hasFaces(cut.Shape()))
      out = cut.Shape();
  }
  return true;
}

bool Composer::facesShape(Record* it, TopoDS_Shape& out, int depth)
{
  Shell shell;
  if (!faces(it, shell, depth) || shell.empty())
  {
    skip(it, "no faces");
    return false;
  }
  BRepBuilderAPI_Sewing sewing(1e-6 * std::max(1.0, 1.0));
  const OdInt32* f = shell.faces.getPtr();
  const OdInt32 n = OdInt32(shell.faces.size());
  TopoDS_Wire outer;
  std::vector<TopoDS_Wire> holes;
  auto flush = [&]() {
    if (outer.IsNull())
      return;
    TopoDS_Shape face;
    if (faceOf(outer, holes, face))
      sewing.Add(face);
    outer.Nullify();
    holes.clear();
  };
  for (OdInt32 i = 0; i < n;)
  {
    const OdInt32 count = std::abs(f[i]);
    BRepBuilderAPI_MakePolygon poly;
    for (OdInt32 k = 1; k <= count; ++k)
      poly.Add(pnt(shell.vertices[f[i + k]]));
    poly.Close();
    if (f[i] > 0)
      flush();
    if (poly.IsDone())
    {
      if (f[i] > 0)
        outer = poly.Wire();
      else if (!outer.IsNull())
        holes.push_back(poly.Wire());
    }
    i += count + 1;
  }
  flush();
  sewing.Perform();
  return solidOf(sewing.SewedShape(), out);
}

namespace
{
// The largest distance of the shape's box corners from the origin of a frame, in that frame.
double reachIn(const TopoDS_Shape& s, const OdGeMatrix3d& frame)
{
  Bnd_Box box;
  BRepBndLib::Add(s, box);
  if (box.IsVoid())
    return 1.0;
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  const OdGeMatrix3d toFrame = frame.inverse();
  double reach = 1.0;
  for (int i = 0; i < 8; ++i)
  {
    const OdGePoint3d p = toFrame * OdGePoint3d(i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0);
    reach = std::max({reach, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  }
  return reach;
}
} // namespace

bool Composer::halfSpace(Record* it, const TopoDS_Shape& other, TopoDS_Shape& out)
{
  Record* surface = m_r.ref(it, "basesurface");
  if (!surface || !surface->entity || surface->entity->upperName() != "IFCPLANE")
  {
    skip(surface ? surface : it, "half space of no plane");
    return false;
  }
  const OdGeMatrix3d plane = m_r.placement(m_r.ref(surface, "position"));
  // The material lies against the normal when the flag agrees: a box that large on that side.
  const bool agrees = m_r.boolean(it, "agreementflag", true);
  const double reach = 4.0 * reachIn(other, plane);
  BRepPrimAPI_MakeBox box(gp_Pnt(-reach, -reach, agrees ? -reach : 0.0), 2 * reach, 2 * reach, reach);
  out = box.Shape();
  if (!moveShape(out, plane))
    return false;
  if (kindOf(it->entity) != kPolygonalBoundedHalfSpace)
    return true;
  const OdGeMatrix3d position = m_r.placement(m_r.ref(it, "position"));
  const double depth = 4.0 * reachIn(other, position);
  CurveReader curves(m_r, m_units, *this);
  std::vector<Seg> boundary;
  TopoDS_Wire wire;
  TopoDS_Shape face;
  if (!curves.segs(m_r.ref(it, "polygonalboundary"), OdGeMatrix3d::translation(OdGeVector3d(0, 0, -depth)), boundary, 0) ||
      !segsClosed(boundary) || !wireOf(boundary, wire) || !faceOf(wire, {}, face))
  {
    skip(it, "open boundary");
    return false;
  }
  BRepPrimAPI_MakePrism prism(face, gp_Vec(0, 0, 2 * depth));
  if (!prism.IsDone())
    return false;
  TopoDS_Shape bounded = prism.Shape();
  if (!moveShape(bounded, position))
    return false;
  BRepAlgoAPI_Common common(bounded, out);
  if (!common.IsDone() || !hasFaces(common.Shape()))
    return false;
  out = common.Shape();
  return true;
}

bool Composer::booleanShape(Record* it, TopoDS_Shape& out, int depth)
{
  const std::string op = m_r.enumName(it, "operator");
  Record* first = m_r.ref(it, "firstoperand");
  Record* second = m_r.ref(it, "secondoperand");
  TopoDS_Shape a, b;
  if (!first || !second || !shape(first, a, depth + 1))
  {
    skip(it, "unreadable operand");
    return false;
  }
  const Kind secondKind = kindOf(second->entity);
  const bool ok = secondKind == kHalfSpaceSolid || secondKind == kPolygonalBoundedHalfSpace ? halfSpace(second, a, b)
                                                                                          : shape(second, b, depth + 1);
  if (!ok)
  {
    // The first operand stands as it is when the second cannot be made.
    skip(it, "unreadable operand");
    return false;
  }
  TopoDS_Shape result;
  if (op == "UNION")
  {
    BRepAlgoAPI_Fuse fuse(a, b);
    if (fuse.IsDone())
      result = fuse.Shape();
  }
  else if (op == "INTERSECTION")
  {
    BRepAlgoAPI_Common common(a, b);
    if (common.IsDone())
      result = common.Shape();
  }
  else
  {
    BRepAlgoAPI_Cut cut(a, b);
    if (cut.IsDone())
      result = cut.Shape();
  }
  if (!hasFaces(result))
  {
    skip(it, "empty result");
    return false;
  }
  out = healed(result);
  return hasFaces(out);
}

bool Composer::shapes(Record* rep, std::vector<TopoDS_Shape>& out)
{
  m_budget = kBudget;
  const Value& items = m_r.at(rep, "items");
  if (items.kind() != Value::kList)
    return false;
  Counts keep = m_counts;
  for (const Value& v : items.items())
  {
    TopoDS_Shape s;
    if (v.kind() == Value::kRef && v.asRef() && shape(v.asRef(), s, 1))
      out.push_back(s);
  }
  // Openings are counted where they fail to cut, not per item here.
  m_counts.swap(keep);
  return !out.empty();
}

bool Composer::cutRepresentation(Record* rep, const std::vector<TopoDS_Shape>& tools, Pieces& out)
{
  m_budget = kBudget;
  const Value& items = m_r.at(rep, "items");
  if (items.kind() != Value::kList)
    return false;
  // The solids go through one boolean with every tool; the rest stay as they are.
  TopTools_ListOfShape arguments;
  bool any = false;
  for (const Value& v : items.items())
  {
    Record* it = v.kind() == Value::kRef ? v.asRef() : nullptr;
    if (!it)
      continue;
    const Kind kind = kindOf(it->entity);
    TopoDS_Shape s;
    std::vector<TopoDS_Shape> solids;
    if (kind == kMappedItem && mappedSolids(it, solids, 1))
    {
      for (const TopoDS_Shape& solid : solids)
        arguments.Append(solid);
    }
    else if (kind != kMappedItem && kind != kNone && shape(it, s, 1))
      arguments.Append(s);
    else
    {
      // Surfaces and mapped surfaces are drawn as they are.
      if (kind == kMappedItem)
        skipName("IfcOpeningElement (not cut)");
      any |= item(it, out, 1);
    }
  }
  if (arguments.IsEmpty())
    return any;
  TopTools_ListOfShape toolList;
  for (const TopoDS_Shape& t : tools)
    toolList.Append(t);
  TopoDS_Shape result;
  try
  {
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(arguments);
    cut.SetTools(toolList);
    cut.Build();
    if (cut.IsDone() && hasFaces(cut.Shape()))
      result = healed(cut.Shape());
  }
  catch (const Standard_Failure&)
  {
    result.Nullify();
  }
  if (!hasFaces(result))
  {
    // Left uncut, counted.
    skipName("IfcOpeningElement (not cut)");
    for (TopTools_ListIteratorOfListOfShape i(arguments); i.More(); i.Next())
      if (ShellPtr shell = tessellate(i.Value()))
        out.push_back(Piece{shell, OdGeMatrix3d(), false});
    return true;
  }
  if (ShellPtr shell = tessellate(result))
  {
    out.push_back(Piece{shell, OdGeMatrix3d(), false});
    return true;
  }
  return any;
}

namespace
{
// The corners of a planar face bounded by lines, outline first, and its outward
// normal; false for a face of any other kind.
bool planarLoops(const TopoDS_Face& f, std::vector<OdGePoint3d>& points, std::vector<std::vector<OdInt32>>& loops,
                 OdGeVector3d& normal)
{
  TopLoc_Location loc;
  Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(f, loc));
  if (plane.IsNull())
    return false;
  // The surface's own normal (u by v), so that mirrored planes and placements turn it too.
  const gp_Trsf t = loc.Transformation();
  gp_Dir n = plane->Position().XDirection().Transformed(t).Crossed(plane->Position().YDirection().Transformed(t));
  if (f.Orientation() == TopAbs_REVERSED)
    n.Reverse();
  normal.set(n.X(), n.Y(), n.Z());
  points.clear();
  loops.clear();
  const TopoDS_Wire outer = BRepTools::OuterWire(f);
  if (outer.IsNull())
    return false;
  std::vector<TopoDS_Wire> wires{outer};
  for (TopExp_Explorer ex(f, TopAbs_WIRE); ex.More(); ex.Next())
    if (!ex.Current().IsSame(outer))
      wires.push_back(TopoDS::Wire(ex.Current()));
  for (const TopoDS_Wire& w : wires)
  {
    loops.emplace_back();
    for (BRepTools_WireExplorer we(w, f); we.More(); we.Next())
    {
      const TopoDS_Edge& e = we.Current();
      if (BRep_Tool::Degenerated(e) || (e.Orientation() != TopAbs_FORWARD && e.Orientation() != TopAbs_REVERSED))
        return false;
      double a, b;
      Handle(Geom_Curve) c = BRep_Tool::Curve(e, a, b);
      while (!c.IsNull() && c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve)))
        c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
      if (c.IsNull() || !c->IsKind(STANDARD_TYPE(Geom_Line)))
        return false;
      const gp_Pnt p = BRep_Tool::Pnt(we.CurrentVertex());
      loops.back().push_back(OdInt32(points.size()));
      points.emplace_back(p.X(), p.Y(), p.Z());
    }
    if (loops.back().size() < 3)
      return false;
  }
  return true;
}

// A shape of planar faces bounded by lines triangulated from their corners; null for any other.
ShellPtr planarShell(const TopoDS_Shape& s)
{
  std::shared_ptr<Shell> shell = std::make_shared<Shell>();
  std::vector<OdGePoint3d> points;
  std::vector<std::vector<OdInt32>> loops;
  std::vector<OdInt32> triangles;
  for (TopExp_Explorer ex(s, TopAbs_FACE); ex.More(); ex.Next())
  {
    OdGeVector3d normal;
    if (!planarLoops(TopoDS::Face(ex.Current()), points, loops, normal))
      return ShellPtr();
    triangles.clear();
    odgiTriangulateFace(points.data(), loops, normal, triangles);
    // The triangles cover the outline less its holes, else the face is meshed.
    double loopArea = 0, triangleArea = 0;
    for (std::size_t k = 0; k < loops.size(); ++k)
    {
      std::vector<OdGePoint3d> loop;
      for (OdInt32 i : loops[k])
        loop.push_back(points[std::size_t(i)]);
      loopArea += (k ? -0.5 : 0.5) * newell(loop).length();
    }
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
      triangleArea += 0.5 * (points[std::size_t(triangles[t + 1])] - points[std::size_t(triangles[t])])
                                .crossProduct(points[std::size_t(triangles[t + 2])] - points[std::size_t(triangles[t])])
                                .length();
    if (!(loopArea > 0) || std::fabs(triangleArea - loopArea) > 1e-9 * loopArea)
      return ShellPtr();
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
      const OdGePoint3d& a = points[std::size_t(triangles[t])];
      const OdGePoint3d& b = points[std::size_t(triangles[t + 1])];
      const OdGePoint3d& c = points[std::size_t(triangles[t + 2])];
      if (!((b - a).crossProduct(c - a).length() > 0))
        continue;
      shell->faces.push_back(3);
      for (const OdGePoint3d* p : {&a, &b, &c})
      {
        shell->faces.push_back(OdInt32(shell->vertices.size()));
        shell->vertices.push_back(*p);
        shell->vertexNormals.push_back(normal);
      }
      shell->faceNormals.push_back(normal);
    }
  }
  return shell->empty() ? ShellPtr() : shell;
}
} // namespace

bool Composer::boxOf(const Record* it, OdGeMatrix3d& frame, Box& box) const
{
  if (!it || !it->entity || it->entity->upperName() != "IFCEXTRUDEDAREASOLID")
    return false;
  const Record* profile = m_r.ref(it, "sweptarea");
  if (!profile || !profile->entity || profile->entity->upperName() != "IFCRECTANGLEPROFILEDEF" ||
      m_r.enumName(profile, "profiletype") == "CURVE")
    return false;
  const double w = m_r.number(profile, "xdim", 0), h = m_r.number(profile, "ydim", 0), d = m_r.number(it, "depth", 0);
  OdGeVector3d dir;
  if (!(w > 0) || !(h > 0) || !(d > 0) || !m_r.direction(m_r.ref(it, "extrudeddirection"), dir))
    return false;
  const double len = dir.length();
  if (std::fabs(dir.x) > 1e-12 * len || std::fabs(dir.y) > 1e-12 * len)
    return false;
  frame = m_r.placement(m_r.ref(it, "position")) * m_r.placement(m_r.ref(profile, "position"));
  box = Box{{-w / 2, -h / 2, dir.z > 0 ? 0 : -d}, {w / 2, h / 2, dir.z > 0 ? d : 0}};
  return true;
}

bool Composer::cutBoxRepresentation(Record* rep, const std::vector<OpeningBody>& openings, Pieces& out)
{
  const Value& items = m_r.at(rep, "items");
  if (items.kind() != Value::kList || items.items().size() != 1 || items.items()[0].kind() != Value::kRef)
    return false;
  OdGeMatrix3d frame;
  Box host;
  if (!boxOf(items.items()[0].asRef(), frame, host))
    return false;
  const OdGeMatrix3d toHost = frame.inverse();
  std::vector<Box> tools;
  for (const OpeningBody& o : openings)
  {
    const Value& list = m_r.at(o.rep, "items");
    if (list.kind() != Value::kList || list.items().empty())
      return false;
    for (const Value& v : list.items())
    {
      OdGeMatrix3d toolFrame;
      Box b;
      if (v.kind() != Value::kRef || !boxOf(v.asRef(), toolFrame, b))
        return false;
      // The tool's axes along the host's, either way.
      const OdGeMatrix3d m = toHost * o.place * toolFrame;
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
          const double x = std::fabs(m(r, c));
          if (x > 1e-9 && std::fabs(x - 1) > 1e-9)
            return false;
        }
      const OdGePoint3d p = m * OdGePoint3d(b.lo[0], b.lo[1], b.lo[2]), q = m * OdGePoint3d(b.hi[0], b.hi[1], b.hi[2]);
      for (unsigned a = 0; a < 3; ++a)
      {
        b.lo[a] = std::min(p[a], q[a]);
        b.hi[a] = std::max(p[a], q[a]);
      }
      tools.push_back(b);
    }
  }
  std::shared_ptr<Shell> shell = std::make_shared<Shell>();
  if (!cutBoxes(host, tools, frame, *shell))
    return false;
  out.push_back(Piece{shell, OdGeMatrix3d(), false});
  return true;
}

ShellPtr Composer::tessellate(const TopoDS_Shape& s)
{
  if (ShellPtr planar = planarShell(s))
    return planar;
  Bnd_Box box;
  BRepBndLib::Add(s, box);
  if (box.IsVoid())
    return ShellPtr();
  const double size = std::sqrt(box.SquareExtent());
  const double floor = 0.0005 / (m_units.metresPerUnit > 0 ? m_units.metresPerUnit : 1.0);
  const double linear = std::max(0.001 * size, floor);
  BRepMesh_IncrementalMesh mesh(s, linear, false, 0.5, false);
  std::shared_ptr<Shell> shell = std::make_shared<Shell>();
  for (TopExp_Explorer ex(s, TopAbs_FACE); ex.More(); ex.Next())
  {
    const TopoDS_Face& f = TopoDS::Face(ex.Current());
    TopLoc_Location loc;
    const Handle(Poly_Triangulation)& tri = BRep_Tool::Triangulation(f, loc);
    if (tri.IsNull())
      continue;
    const gp_Trsf t = loc.Transformation();
    const bool reversed = f.Orientation() == TopAbs_REVERSED;
    for (int i = 1; i <= tri->NbTriangles(); ++i)
    {
      int n1, n2, n3;
      tri->Triangle(i).Get(n1, n2, n3);
      if (reversed)
        std::swap(n2, n3);
      const gp_Pnt p1 = tri->Node(n1).Transformed(t), p2 = tri->Node(n2).Transformed(t),
                   p3 = tri->Node(n3).Transformed(t);
      const OdGePoint3d a(p1.X(), p1.Y(), p1.Z()), b(p2.X(), p2.Y(), p2.Z()), c(p3.X(), p3.Y(), p3.Z());
      OdGeVector3d n = (b - a).crossProduct(c - a);
      const double len = n.length();
      if (!(len > 0))
        continue;
      n /= len;
      const OdInt32 first = OdInt32(shell->vertices.size());
      shell->faces.push_back(3);
      shell->faces.push_back(first);
      shell->faces.push_back(first + 1);
      shell->faces.push_back(first + 2);
      shell->vertices.push_back(a);
      shell->vertices.push_back(b);
      shell->vertices.push_back(c);
      for (int k = 0; k < 3; ++k)
        shell->vertexNormals.push_back(n);
      shell->faceNormals.push_back(n);
    }
  }
  return shell->empty() ? ShellPtr() : shell;
}
} // namespace OdIfcGeom
