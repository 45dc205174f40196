/*
 * Turns parsed IFC records into the pieces that composing needs: numbers, frames, planar shell
 * faces and Open CASCADE shapes. kindOf picks how an item is built. Reader follows a record's
 * attributes to values and placements. Curves arrive as lists of Seg, become wires in wireOf,
 * faces in faceOf, and bodies or boolean results after that. Faces kept as plain polygons go
 * through addFace into a Shell, whose lists enclosedVolume and turnFaces then walk from a place
 * noted before the faces were added. Most helpers answer false for input they cannot use, and the
 * attribute positions Reader remembers are kept per thread.
 */
#include "OdIfcGeometryTools.h"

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
#include <BRepAlgoAPI_BooleanOperation.hxx>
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
#include <TopoDS_Iterator.hxx>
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

// Climbs from the entity through its supertypes, and the nearest one listed decides.
// IFCBOOLEANCLIPPINGRESULT, for example, has no row, so its supertype IFCBOOLEANRESULT makes it
// kBooleanResult. A new subtype therefore silently takes its ancestor's kind unless it gets a row
// of its own or an entry in the stop table. Keys are upper case to match upperName. A null entity
// gives kNone.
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
    // Tested before the table at each level: a boxed half space would otherwise climb to
    // IFCHALFSPACESOLID and be taken for a plain one.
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
  // Faceted breps, face sets, surface models, mapped items and half spaces answer false. A new
  // kind does too until it is listed here.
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
  // A record of a type the schema does not know has no entity; its name is then looked up among
  // the model's raw names.
  if (!r->entity)
    return r->model->rawNames.count(r) ? r->model->rawName(r) : "unknown";
  return std::string(r->entity->name().c_str());
}

// The loop's normal by Newell's sum over its edges, the last edge wrapping round to the first
// corner. Every edge adds its share, so concave loops work as well. The length is twice the area:
// the unit square (0,0), (1,0), (1,1), (0,1) at z 0 gives (0, 0, 2), pointing to the side from
// which the loop runs counter-clockwise. The result is not normalised, and a loop without area
// gives about zero.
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
  // Each corner is compared with the last one kept, so A A B C A becomes A B C. A loop of equal
  // points shrinks to a single one, which addFace then refuses by its count.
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
             const std::vector<OdGeVector3d>* cornerNormals)
{
  const std::size_t given = outer.size();
  // Corner normals belong to corners by index, so an outline that comes with a matching set must
  // keep all its corners, repeats included. Without such a set the outline is tidied and every
  // corner gets the face's own normal.
  if (!cornerNormals || cornerNormals->size() != given)
  {
    tidy(outer);
    cornerNormals = nullptr;
  }
  if (outer.size() < 3)
    return false;
  OdGeVector3d n = newell(outer);
  const double len = n.length();
  // Written as a negated comparison so that a NaN length is refused too. Both refusals come before
  // the first append, so a false return leaves the shell as it was.
  if (!(len > 1e-30))
    return false;
  n /= len;
  // A loop is stored as its corner count followed by its vertex indices, and a hole has its count
  // negated. A square with a triangular hole in an empty shell gives 4 0 1 2 3 -3 4 5 6. Vertices
  // are not shared between faces, so each corner can carry its own normal.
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
    // A degenerate hole is dropped while the face itself stays.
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
  // One normal per outline and none per hole, so this list counts faces and not the loops of the
  // face list.
  s.faceNormals.push_back(n);
  return true;
}

// The volume the faces from that place in the face list enclose (outlines only),
// positive when they face outwards.
double enclosedVolume(const Shell& s, std::size_t from)
{
  // Sums the signed volumes of tetrahedra from the origin to the triangles of each outline's fan.
  // The sum means a volume when the faces close; for an open set it depends on where the origin
  // lies. The start must be the index of a loop's count, since the walk steps by the count's size
  // plus one.
  double v = 0;
  for (std::size_t i = from; i < s.faces.size(); i += std::size_t(std::abs(s.faces[unsigned(i)])) + 1)
  {
    const OdInt32 n = s.faces[unsigned(i)];
    // Holes have negative counts, so this passes over them as well.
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
  // The three places are the sizes the lists had before the faces in question were added. Each
  // loop is reversed behind its count, which keeps its sign, so 3 0 1 2 becomes 3 2 1 0 and holes
  // stay holes. Normals have to be negated along with the loops, or shading and winding would
  // disagree.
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

// A gp_Trsf holds a rotation or mirroring, one uniform scale and a move, so a matrix with unequal
// scales cannot be carried over as it is. SetValues throws for a singular matrix, which is turned
// into false here.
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

// Replaces the shape when the move succeeds and leaves it as it was otherwise. The identity
// returns early to spare the work.
bool moveShape(TopoDS_Shape& s, const OdGeMatrix3d& m)
{
  if (m.isEqualTo(OdGeMatrix3d::kIdentity))
    return true;
  gp_Trsf t;
  if (!toTrsf(m, t))
    return false;
  // The false asks for no copy: a rigid move changes just the shape's location and goes on sharing
  // its geometry.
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

// The sections must have been added to the maker before this call. A finished loft without any
// face counts as a failure too, and in that case the output has already been overwritten.
bool solidThrough(BRepOffsetAPI_ThruSections& thru, TopoDS_Shape& solid)
{
  thru.Build();
  if (!thru.IsDone())
    return false;
  solid = thru.Shape();
  return hasFaces(solid);
}

// Walks the outline backwards: the order of the segments, the ends of each and its turning sense
// all change, while an arc's middle point stays. An ellipse arc keeps its normal and swaps its
// angles together with its sense. One from 0 to 90 degrees becomes 90 to 0 with sense false, which
// wireOf resolves to the same points.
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

// The farthest the outline reaches from the origin, not its own extent, and at least 1. It scales
// tolerances, since coordinates far from the origin carry larger rounding errors.
double sizeOf(const std::vector<Seg>& segs)
{
  double size = 0;
  for (const Seg& s : segs)
    size = std::max({size, s.a.asVector().length(), s.b.asVector().length(),
                     s.center.asVector().length() + std::max(s.radius, s.radius2)});
  return std::max(size, 1.0);
}

// A lone circle closes by itself. Otherwise the last end must meet the first start within 1e-9 of
// the size, so an outline reaching 5000 units may have a gap of 5e-6. Joints between inner
// segments are not looked at.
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
  // A segment's end is left out because the next one starts there: line A to B, arc B over M to C
  // and line C to A give A B M C. The end of an open outline is therefore missing, and full
  // circles add nothing.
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

// Compares strict signs in xy and ignores z. Edges that merely touch, share a corner or lie on one
// line do not count as crossing.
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
  // A triangle cannot cross itself. The pairs grow with the square of the count, hence the upper
  // limit, so false means that no crossing was found and not that there is none.
  const std::size_t n = poly.size();
  if (n < 4 || n > 2000)
    return false;
  // Neighbouring edges share a corner, so the inner loop starts two further on, and the skip below
  // leaves out the last edge against the first. The bow tie (0,0), (1,1), (1,0), (0,1) is found at
  // edges 0 and 2.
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

namespace
{
// The maker's edge; false when it made none.
bool edgeOf(BRepBuilderAPI_MakeEdge&& e, TopoDS_Edge& out)
{
  if (!e.IsDone())
    return false;
  out = e.Edge();
  return true;
}
} // namespace

// The segments must follow one another end to start, because each edge has to connect to the wire
// made so far. A single edge that fails makes the whole call false, with the output untouched.
bool wireOf(const std::vector<Seg>& segs, TopoDS_Wire& out)
{
  BRepBuilderAPI_MakeWire wire;
  bool any = false;
  for (const Seg& s : segs)
  {
    TopoDS_Edge edge;
    if (s.type == Seg::kLine)
    {
      // Open CASCADE makes no edge between coincident points, so an empty line is passed over
      // instead of failing the wire. The tolerance grows with the distance from the origin.
      if (s.a.distanceTo(s.b) <= 1e-12 * std::max(1.0, s.a.asVector().length()))
        continue;
      if (!edgeOf(BRepBuilderAPI_MakeEdge(pnt(s.a), pnt(s.b)), edge))
        return false;
    }
    else if (s.type == Seg::kArc)
    {
      GC_MakeArcOfCircle arc(pnt(s.a), pnt(s.m), pnt(s.b));
      if (!arc.IsDone() || !edgeOf(BRepBuilderAPI_MakeEdge(arc.Value()), edge))
        return false;
    }
    else
    {
      // What remains are full circles, full ellipses and ellipse arcs. A positive second radius
      // makes it an ellipse, also for the type kCircle. The radius and normal are checked first
      // because gp_Dir throws for a zero vector.
      if (!(s.radius > 0) || s.normal.isZeroLength())
        return false;
      const OdGeVector3d n = s.normal.normal();
      // The given x axis is projected into the curve's plane. When nothing of it is left, gp_Ax2
      // chooses an x direction itself.
      const OdGeVector3d x = s.xaxis - n * n.dotProduct(s.xaxis);
      gp_Ax2 frame = x.length() > 1e-12 ? gp_Ax2(pnt(s.center), gp_Dir(n.x, n.y, n.z), gp_Dir(x.x, x.y, x.z))
                                        : gp_Ax2(pnt(s.center), gp_Dir(n.x, n.y, n.z));
      TopoDS_Edge made;
      if (s.radius2 > 0)
      {
        // The major axis leads: a longer second semi-axis turns the frame a quarter.
        double major = s.radius, minor = s.radius2, shift = 0;
        // gp_Elips needs its major radius first. With radii 1 and 2 the frame's old y axis becomes
        // its x axis and the angles drop by 90 degrees: the point at 90 degrees, 2 along the old
        // y, is then at angle 0 of the turned ellipse.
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
          // Angles 90 to 0 with sense false give 0 to 90 here. The edge then runs from the lower
          // angle, whichever way the segment itself goes.
          GC_MakeArcOfEllipse arc(el, lo - shift, hi - shift, true);
          if (!arc.IsDone() || !edgeOf(BRepBuilderAPI_MakeEdge(arc.Value()), made))
            return false;
        }
        else
        {
          if (!edgeOf(BRepBuilderAPI_MakeEdge(el), made))
            return false;
        }
      }
      else
      {
        if (!edgeOf(BRepBuilderAPI_MakeEdge(gp_Circ(frame, s.radius)), made))
          return false;
      }
      edge = made;
    }
    wire.Add(edge);
    if (!wire.IsDone())
      return false;
    any = true;
  }
  // An outline made up of empty lines has added no edge and is refused here.
  if (!any || !wire.IsDone())
    return false;
  out = wire.Wire();
  return true;
}

// The part of a wire between two parameters, each edge spanning one unit in the
// wire's order; false when nothing of it is left.
bool trimWire(const TopoDS_Wire& w, double from, double to, TopoDS_Wire& out)
{
  // From 0.5 to 2.25 on a wire of three edges keeps the second half of the first, all of the
  // second and the first quarter of the third. The fractions are of each edge's curve parameter,
  // not of its length.
  if (!(to > from))
    return false;
  BRepBuilderAPI_MakeWire wire;
  bool any = false;
  int i = 0;
  // The wire explorer visits edges in the order they connect, which the unit counting depends on;
  // a plain explorer would give them in storage order.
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
    // A reversed edge is walked from its last parameter to its first, so the fractions count from
    // the far end. With the range 0 to 10, the first quarter is 7.5 to 10. The new edge is then
    // reversed again to run the way the wire does.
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
  // Fillets are made on a face, so the wire gets a temporary planar one and its outline is read
  // back afterwards. A wire that is not planar fails here, with the input left unchanged.
  BRepBuilderAPI_MakeFace mf(w, true);
  if (!mf.IsDone())
    return false;
  BRepFilletAPI_MakeFillet2d fillet(mf.Face());
  // The map holds each vertex once, while an explorer would meet a corner once for each edge that
  // ends there and fillet it twice. Its indices start at 1.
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
  // Healing is costly and may alter a shape, so a valid result is passed through untouched.
  if (BRepCheck_Analyzer(s, false).IsValid())
    return s;
  ShapeFix_Shape fix(s);
  fix.Perform();
  return fix.Shape();
}

// Gives a null shape when the operation was not done, which callers have to test. The clean flag
// is stricter: a shape may come back with clean false because the operation gave warnings. The
// history of modified faces is switched off as nothing here reads it.
TopoDS_Shape booleanOf(BOPAlgo_Operation op, const TopTools_ListOfShape& arguments, const TopTools_ListOfShape& tools,
                       bool* clean)
{
  BRepAlgoAPI_BooleanOperation b;
  b.SetOperation(op);
  b.SetArguments(arguments);
  b.SetTools(tools);
  b.SetToFillHistory(false);
  b.Build();
  if (clean)
    *clean = b.IsDone() && !b.HasErrors() && !b.HasWarnings();
  return b.IsDone() ? b.Shape() : TopoDS_Shape();
}

TopoDS_Shape booleanOf(BOPAlgo_Operation op, const TopoDS_Shape& argument, const TopoDS_Shape& tool, bool* clean)
{
  TopTools_ListOfShape arguments, tools;
  arguments.Append(argument);
  tools.Append(tool);
  return booleanOf(op, arguments, tools, clean);
}

// Looks into nested compounds down to their solids. One loose face or shell anywhere makes it
// false, and so does an empty compound.
bool solidsOnly(const TopoDS_Shape& s)
{
  if (s.IsNull())
    return false;
  if (s.ShapeType() == TopAbs_SOLID)
    return true;
  if (s.ShapeType() != TopAbs_COMPOUND && s.ShapeType() != TopAbs_COMPSOLID)
    return false;
  bool any = false;
  for (TopoDS_Iterator i(s); i.More(); i.Next(), any = true)
    if (!solidsOnly(i.Value()))
      return false;
  return any;
}

// A planar face of an outline and holes (closed wires).
bool faceOf(const TopoDS_Wire& outer, const std::vector<TopoDS_Wire>& holes, TopoDS_Shape& out)
{
  // The true asks for a planar face, so an outline that lies in no plane fails.
  BRepBuilderAPI_MakeFace mf(outer, true);
  if (!mf.IsDone())
    return false;
  for (const TopoDS_Wire& h : holes)
    mf.Add(TopoDS::Wire(h.Reversed()));
  if (!mf.IsDone())
    return false;
  TopoDS_Face face = mf.Face();
  // Holes must run against the outline. Reversing them above assumes they came the same way round
  // as it does; the orientation fix settles the cases where they did not.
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
  // The shape has to be a face, or the cast throws. IsSame ignores orientation, so the outline is
  // recognised and not listed a second time among the holes.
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
  // A sewn result without a shell, such as a lone face, is handed on as it is and counts as long
  // as it holds a face.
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
  // Tested before the segment types, so with no radius or a single segment even arcs pass,
  // unchanged.
  if (!(radius > 0) || segs.size() < 2)
    return true;
  for (const Seg& g : segs)
    if (g.type != Seg::kLine)
      return false;
  std::vector<Seg> out;
  OdGePoint3d from = segs.front().a;
  // Draws from where the output ended to the given point and drops empty lines, as happens when
  // two fillets meet at the middle of a line.
  auto line = [&](const OdGePoint3d& to) {
    if (from.isEqualTo(to, OdGeTol(1e-12)))
      return;
    Seg g;
    g.a = from;
    g.b = to;
    out.push_back(g);
    from = to;
  };
  // Works on the inner corners; the first start and the last end stay where they are, even when
  // the two coincide.
  for (std::size_t i = 0; i + 1 < segs.size(); ++i)
  {
    const OdGePoint3d corner = segs[i].b;
    OdGeVector3d u = segs[i].a - corner, v = segs[i + 1].b - corner;
    const double lu = u.length(), lv = v.length();
    // The angle between the two legs seen from the corner. Clamping keeps a rounding error such as
    // 1.0000000001 from making acos return NaN, and a leg without length counts as going straight
    // on.
    const double between = lu > 0 && lv > 0 ? std::acos(std::max(-1.0, std::min(1.0, u.dotProduct(v) / (lu * lv)))) : kPi;
    const double half = between / 2;
    // Legs folded back on each other or running straight on have no usable arc, so the corner is
    // kept.
    if (half < 1e-6 || half > kPi / 2 - 1e-6)
    {
      line(corner);
      continue;
    }
    u /= lu;
    v /= lv;
    // t is how far from the corner the arc touches each leg. Limiting it to half the shorter leg
    // keeps the fillets at both ends of a line from overlapping. A right angle with legs 10 and 4
    // and radius 3 wants t = 3 but may take 2, so the radius shrinks to 2 as well.
    double r = radius, t = radius / std::tan(half);
    const double most = std::min(lu, lv) / 2;
    if (t > most)
    {
      t = most;
      r = t * std::tan(half);
    }
    const OdGeVector3d w = (u + v).normal();
    // The centre lies on the bisector at r / sin(half) from the corner. The arc's middle point is
    // the radius back from there towards the corner.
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

// Takes the origin and the directions of z and x. Lengths are normalised away and y is derived
// right-handed, so neither a scale nor a mirroring in the matrix survives.
gp_Ax3 ax3Of(const OdGeMatrix3d& m)
{
  OdGePoint3d o;
  OdGeVector3d x, y, z;
  m.getCoordSystem(o, x, y, z);
  return gp_Ax3(pnt(o), gp_Dir(z.x, z.y, z.z), gp_Dir(x.x, x.y, x.z));
}

// Reader ------------------------------------------------------------------------------

const Value& Reader::at(const Record* r, const char* lowerName) const
{
  // Static, so the reference returned for a missing value stays valid after the call.
  static const Value unset;
  if (!r || !r->entity)
    return unset;
  // Remembers where each entity keeps an attribute, with -1 for one it lacks, so the search by
  // name happens once. Being per thread, it needs no lock while several composers read.
  thread_local std::unordered_map<AttrKey, int, AttrKeyHash> positions;
  const AttrKey key{r->entity, lowerName};
  auto it = positions.find(key);
  if (it == positions.end())
  {
    const OdDAI::Attribute* a = r->entity->findAttribute(lowerName);
    it = positions.emplace(key, a ? a->position() : -1).first;
  }
  const OdDAI::detail::ValueRow values = m_md->values(const_cast<Record*>(r));
  // A record may hold fewer values than its entity declares; the missing ones read as unset.
  return it->second < 0 || std::size_t(it->second) >= values.size() ? unset : values[std::size_t(it->second)];
}

// Gives null for anything but a live reference. Since at, coords, direction and placement accept
// null, calls can be chained without a test in between.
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
  // Unwraps typed values, so IFCLENGTHMEASURE(2.5) reads as 2.5. The depth is limited to four, and
  // a value still wrapped after that is refused.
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
  // The output is already written when an infinite or NaN value is refused, so go by the result.
  return std::isfinite(out);
}

double Reader::number(const Record* r, const char* lowerName, double fallback) const
{
  // A value of the wrong kind gives the fallback just as an unset one does.
  double d = 0;
  return number(at(r, lowerName), d) ? d : fallback;
}

bool Reader::boolean(const Record* r, const char* lowerName, bool fallback) const
{
  const Value& v = at(r, lowerName);
  // The logical 2 is neither true nor false and takes the fallback. The enumeration names T and F
  // are accepted as well.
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
  // An empty list succeeds with nothing in it. At the first item that is no number it fails,
  // leaving the earlier ones in the output.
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
    // Reals are refused rather than rounded, so 3.0 is no index.
    if (p->kind() != Value::kInteger)
      return false;
    out.push_back(p->asInteger());
  }
  return true;
}

namespace
{
// Two or three numbers of the attribute as a point or vector (z 0 when left out).
template <class Xyz>
bool readXyz(const Reader& reader, const Record* r, const char* lowerName, Xyz& out)
{
  std::vector<double> c;
  // On failure the output keeps its value, which placement relies on for a missing location.
  // Numbers beyond the third are ignored.
  if (!r || !reader.numbers(reader.at(r, lowerName), c) || c.size() < 2)
    return false;
  out.set(c[0], c[1], c.size() > 2 ? c[2] : 0.0);
  return true;
}
} // namespace

bool Reader::coords(const Record* r, OdGePoint3d& out) const
{
  return readXyz(*this, r, "coordinates", out);
}

bool Reader::direction(const Record* r, OdGeVector3d& out) const
{
  // A zero vector is refused so that callers can normalise what they get.
  return readXyz(*this, r, "directionratios", out) && !out.isZeroLength(OdGeTol(1e-30));
}

OdGeMatrix3d Reader::placement(const Record* r) const
{
  OdGeMatrix3d m;
  if (!r)
    return m;
  OdGePoint3d origin;
  coords(ref(r, "location"), origin);
  OdGeVector3d z = OdGeVector3d::kZAxis, x = OdGeVector3d::kXAxis;
  // The schema tells the two forms apart: a 2D placement has no axis attribute and keeps z as its
  // normal. Its reference direction (3, 4) gives x = (0.6, 0.8) and y = (-0.8, 0.6).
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
  // The reference direction runs along the axis, so another is needed: world x less its part along
  // z, or world y when z is itself world x. For z = (1, 0, 0) this gives x = (0, 1, 0) and y = (0,
  // 0, 1).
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
  // Scales left out follow the first, so an operator with just scale 2 in 3D is uniform.
  double scale2 = r.number(op, "scale2", scale), scale3 = r.number(op, "scale3", scale);
  const bool twoD = !op->entity->findAttribute("axis3");
  // A 2D operator leaves z unscaled. With a scale of 2 it therefore counts as not uniform, since
  // the comparison below includes the third scale.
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
  // The first axis is made perpendicular to the third. When just the second is given, the first
  // follows from it: y cross z is x.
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
  // With the first axis given, the second one decides merely which side u2 points to. Axes (1,0,0)
  // and (0,-1,0) give u2 = (0,-1,0), a mirrored frame, and uniform says nothing about that.
  if (has2 && u2.dotProduct(d2) < 0)
    u2 = -u2;
  out.setCoordSystem(origin, u1 * scale, u2 * scale2, u3 * scale3);
  return true;
}
} // namespace OdIfcGeom
