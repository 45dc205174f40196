/*
 * Turns IFC profile records into Open CASCADE faces, or into wires for curve profiles when the
 * caller accepts them. profileFace is the entry and picks the route by entity name: derived and
 * composite profiles call it again for their parts, open and centre line profiles build their
 * shape directly, and the rest first become loops of Seg pieces and then a face. The loops travel
 * in a ProfileOutline, filled by profileOutline and checked, rounded and built by outlineFace.
 * Profiles that cannot be built are reported through skip with a reason, and the method returns
 * false. The depth argument bounds the nesting of profiles within profiles.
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

// A closed polygon of profile coordinates, placed.
std::vector<Seg> polygonSegs(const std::vector<std::pair<double, double>>& corners, const OdGeMatrix3d& x)
{
  std::vector<Seg> out;
  for (std::size_t i = 0; i < corners.size(); ++i)
  {
    const std::pair<double, double>& a = corners[i];
    // The modulo joins the last corner back to the first, so four corners give four segments and a
    // closed loop.
    const std::pair<double, double>& b = corners[(i + 1) % corners.size()];
    Seg s;
    s.a = x * OdGePoint3d(a.first, a.second, 0);
    s.b = x * OdGePoint3d(b.first, b.second, 0);
    out.push_back(s);
  }
  return out;
}

// Centred on the origin of the profile's placement and listed counter-clockwise in its plane.
std::vector<Seg> rectangle(double w, double h, const OdGeMatrix3d& x)
{
  return polygonSegs({{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}}, x);
}

// The outline of a steel section about its box's centre (I, L, T, U, C, Z), corners sharp;
// empty for sizes that give none.
std::vector<std::pair<double, double>> sectionOutline(const std::string& name, const Reader& r, const Record* p)
{
  // Absent sizes read as 0 and then fail the checks below. Those are written as a negated "all
  // good", so a NaN is refused too.
  auto size = [&](const char* attr, double fallback = 0) { return r.number(p, attr, fallback); };
  // The depth goes by one of two attribute names depending on the section, so one serves as the
  // fallback of the other.
  const double d = size("overalldepth", size("depth")), tw = size("webthickness"), tf = size("flangethickness");
  const double h = d / 2;
  if (name == "IFCISHAPEPROFILEDEF")
  {
    const double b = size("overallwidth") / 2;
    // Two flanges share the depth, hence tf < h, half the depth. A 200 deep, 100 wide section with
    // tw 6 and tf 10 has its web between x = -3 and 3 and its flanges' inner sides at y = -90 and
    // 90.
    if (!(b > 0 && h > 0 && tw > 0 && tw < 2 * b && tf > 0 && tf < h))
      return {};
    return {{-b, -h}, {b, -h}, {b, -h + tf}, {tw / 2, -h + tf}, {tw / 2, h - tf}, {b, h - tf},
            {b, h}, {-b, h}, {-b, h - tf}, {-tw / 2, h - tf}, {-tw / 2, -h + tf}, {-b, -h + tf}};
  }
  if (name == "IFCTSHAPEPROFILEDEF")
  {
    const double b = size("flangewidth") / 2;
    // With a single flange, at the top, its thickness is bounded by the full depth instead of
    // half.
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
    // The flange width includes the web. With f = 60 and tw = 6, w is 57, so the lower flange runs
    // from -3 to 57 and the upper one from -57 to 3.
    return {{-tw / 2, -h}, {w, -h}, {w, -h + tf}, {tw / 2, -h + tf}, {tw / 2, h}, {-w, h}, {-w, h - tf}, {-tw / 2, h - tf}};
  }
  if (name == "IFCLSHAPEPROFILEDEF")
  {
    // A missing width falls back to the depth, which gives an angle with equal legs.
    const double t = size("thickness"), b = size("width", d) / 2;
    if (!(b > 0 && h > 0 && t > 0 && t < 2 * b && t < d))
      return {};
    return {{-b, -h}, {b, -h}, {b, -h + t}, {-b + t, -h + t}, {-b + t, h}, {-b, h}};
  }
  if (name == "IFCCSHAPEPROFILEDEF")
  {
    const double t = size("wallthickness"), b = size("width") / 2, g = size("girth");
    // The girth is the length of the lips. It must exceed the wall to show at all and stay below
    // half the depth so that the two lips do not meet.
    if (!(b > 0 && h > 0 && t > 0 && 2 * t < 2 * b && 2 * t < d && g > t && g < h))
      return {};
    return {{-b, -h}, {b, -h}, {b, -h + g}, {b - t, -h + g}, {b - t, -h + t}, {-b + t, -h + t},
            {-b + t, h - t}, {b - t, h - t}, {b - t, h - g}, {b, h - g}, {b, h}, {-b, h}};
  }
  return {};
}

// Must list the same names as sectionOutline. One listed only here would be reported as having bad
// sizes, and one listed only there would not be reached.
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
  // The circle lies in the placement's xy plane, so its z axis is the normal. The x axis is not
  // stored here; the ellipse sets it itself.
  x.getCoordSystem(s.center, ax, ay, az);
  s.normal = az;
  s.radius = r;
  return s;
}
} // namespace

// What profileOutline hands to outlineFace. Both radii stay 0 for sharp corners, and innerFillet
// applies to each of the holes.
struct Composer::ProfileOutline
{
  std::vector<Seg> outer;
  std::vector<std::vector<Seg>> holes;
  double outerFillet = 0, innerFillet = 0; // radii rounding the corners
};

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
  // Settled before the placement is read, since these are described by a curve of their own.
  if (name == "IFCARBITRARYOPENPROFILEDEF" || name == "IFCCENTERLINEPROFILEDEF")
    return openProfile(profile, face, curvesToo);
  const OdGeMatrix3d x = m_r.placement(m_r.ref(profile, "position"));
  if (name == "IFCDERIVEDPROFILEDEF")
    return derivedProfile(profile, face, depth, curvesToo);
  if (name == "IFCCOMPOSITEPROFILEDEF")
    return compositeProfile(profile, face, depth, curvesToo);
  ProfileOutline outline;
  if (!profileOutline(profile, name, x, outline))
    return false;
  return outlineFace(profile, outline, curve, face);
}

// The parent profile moved (and scaled) by the operator.
bool Composer::derivedProfile(Record* profile, TopoDS_Shape& face, int depth, bool curvesToo)
{
  OdGeMatrix3d m;
  bool uniform = true;
  // The operator is read first, so a scale of zero is refused before the parent profile is built.
  if (!transformationOperator(m_r, m_r.ref(profile, "operator"), m, uniform))
  {
    skip(profile, "zero scale");
    return false;
  }
  // depth + 1 lets the check in profileFace stop a derived profile that leads back to itself.
  if (!profileFace(m_r.ref(profile, "parentprofile"), face, depth + 1, curvesToo))
    return false;
  if (uniform)
    return moveShape(face, m);
  // An unequal scale cannot be held in a gp_Trsf, so it goes through a general transformation.
  // gp_GTrsf counts rows and columns from 1 and the matrix from 0; column 4 takes the translation.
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

// Its profiles side by side, as one shape of their faces.
bool Composer::compositeProfile(Record* profile, TopoDS_Shape& face, int depth, bool curvesToo)
{
  const Value& list = m_r.at(profile, "profiles");
  TopoDS_Compound parts;
  BRep_Builder builder;
  builder.MakeCompound(parts);
  bool any = false;
  if (list.kind() == Value::kList)
    for (const Value& v : list.items())
    {
      TopoDS_Shape part;
      // A part that fails is left out and the others are still used. Only a composite without a
      // single usable part fails as a whole.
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

bool Composer::rectangleOutline(Record* profile, const std::string& name, const OdGeMatrix3d& x, ProfileOutline& outline)
{
  const double w = m_r.number(profile, "xdim", 0), h = m_r.number(profile, "ydim", 0);
  if (!(w > 0) || !(h > 0))
  {
    skip(profile, "zero size");
    return false;
  }
  outline.outer = rectangle(w, h, x);
  if (name == "IFCRECTANGLEHOLLOWPROFILEDEF")
  {
    const double t = m_r.number(profile, "wallthickness", 0);
    // The wall is taken off both sides, so twice its thickness must be less than the shorter side.
    // A 200 by 100 profile with wall 5 gets a hole of 190 by 90.
    if (!(t > 0) || 2 * t >= std::min(w, h))
    {
      skip(profile, "bad wall thickness");
      return false;
    }
    outline.holes.push_back(rectangle(w - 2 * t, h - 2 * t, x));
    outline.outerFillet = m_r.number(profile, "outerfilletradius", 0);
    outline.innerFillet = m_r.number(profile, "innerfilletradius", 0);
    // Opposite fillets may meet but not overlap. For 200 by 100 with wall 5 the outer radius can
    // be at most 50 and the inner at most 45, half of the hole's shorter side of 90.
    if (!(outline.outerFillet >= 0 && 2 * outline.outerFillet <= std::min(w, h)) ||
        !(outline.innerFillet >= 0 && 2 * outline.innerFillet <= std::min(w, h) - 2 * t))
    {
      skip(profile, "bad fillet radius");
      return false;
    }
  }
  if (name == "IFCROUNDEDRECTANGLEPROFILEDEF")
  {
    outline.outerFillet = m_r.number(profile, "roundingradius", 0);
    // Here the radius must be above 0, unlike the fillets of the hollow profile, where 0 is
    // accepted.
    if (!(outline.outerFillet > 0) || 2 * outline.outerFillet > std::min(w, h))
    {
      skip(profile, "bad rounding radius");
      return false;
    }
  }
  return true;
}

// The outline and holes of a closed profile; false (counted) for one that gives none.
bool Composer::profileOutline(Record* profile, const std::string& name, const OdGeMatrix3d& x, ProfileOutline& outline)
{
  if (name == "IFCRECTANGLEPROFILEDEF" || name == "IFCRECTANGLEHOLLOWPROFILEDEF" ||
      name == "IFCROUNDEDRECTANGLEPROFILEDEF")
    return rectangleOutline(profile, name, x, outline);
  if (isSection(name))
  {
    const std::vector<std::pair<double, double>> corners = sectionOutline(name, m_r, profile);
    if (corners.empty())
    {
      skip(profile, "bad section sizes");
      return false;
    }
    outline.outer = polygonSegs(corners, x);
  }
  else if (name == "IFCELLIPSEPROFILEDEF")
  {
    const double a = m_r.number(profile, "semiaxis1", 0), b = m_r.number(profile, "semiaxis2", 0);
    if (!(a > 0) || !(b > 0))
    {
      skip(profile, "zero radius");
      return false;
    }
    // The ellipse starts as a circle of the first semi-axis. The placement's x axis then gives
    // that axis its direction, and radius2 holds the second.
    Seg e = circleSeg(a, x);
    OdGePoint3d o;
    OdGeVector3d ay, az;
    x.getCoordSystem(o, e.xaxis, ay, az);
    e.radius2 = b;
    outline.outer.push_back(e);
  }
  else if (name == "IFCCIRCLEPROFILEDEF" || name == "IFCCIRCLEHOLLOWPROFILEDEF")
  {
    const double r = m_r.number(profile, "radius", 0);
    if (!(r > 0))
    {
      skip(profile, "zero radius");
      return false;
    }
    outline.outer.push_back(circleSeg(r, x));
    if (name == "IFCCIRCLEHOLLOWPROFILEDEF")
    {
      const double t = m_r.number(profile, "wallthickness", 0);
      // The wall must be thinner than the radius, or no hole would remain. Radius 50 with wall 5
      // leaves a hole of radius 45.
      if (!(t > 0) || t >= r)
      {
        skip(profile, "bad wall thickness");
        return false;
      }
      outline.holes.push_back({circleSeg(r - t, x)});
    }
  }
  else if (name == "IFCARBITRARYCLOSEDPROFILEDEF" || name == "IFCARBITRARYPROFILEDEFWITHVOIDS")
  {
    CurveReader curves(m_r, m_units, *this);
    // The curve is read with a default matrix instead of x, as its points are already profile
    // coordinates.
    if (!curves.segs(m_r.ref(profile, "outercurve"), OdGeMatrix3d(), outline.outer, 0))
    {
      skip(profile, "unreadable outline");
      return false;
    }
    const Value& inner = m_r.at(profile, "innercurves");
    if (inner.kind() == Value::kList)
      for (const Value& v : inner.items())
      {
        std::vector<Seg> hole;
        // A void whose curve cannot be read is not added, and the profile is still built from its
        // outer curve.
        if (v.kind() == Value::kRef && curves.segs(v.asRef(), OdGeMatrix3d(), hole, 0))
          outline.holes.push_back(hole);
      }
  }
  else
  {
    skip(profile);
    return false;
  }
  return true;
}

// The face of an outline (its wires, for a curve profile).
bool Composer::outlineFace(Record* profile, const ProfileOutline& outline, bool curve, TopoDS_Shape& face)
{
  // A profile must close, have an area and not cross itself.
  if (!segsClosed(outline.outer))
  {
    skip(profile, "open outline");
    return false;
  }
  const std::vector<OdGePoint3d> poly = polygonOf(outline.outer);
  // An outline that starts with a circle segment skips these polygon tests, which are about the
  // corners of a loop.
  if (outline.outer.front().type != Seg::kCircle)
  {
    // tidy changes its argument, so it works on a copy of the polygon. The tests after it need the
    // points it leaves, the count first of all.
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
    // The limit grows with the square of the outline's size, as an area does, so the test does not
    // depend on the length unit. A size of 1000 gives 1e-18 * 1000 * 1000 = 1e-12.
    if (newell(distinct).length() <= 1e-18 * sizeOf(outline.outer) * sizeOf(outline.outer))
    {
      skip(profile, "no area");
      return false;
    }
  }
  TopoDS_Wire outerWire;
  // The wire is made with sharp corners and rounded afterwards, before any face is built from it.
  if (!wireOf(outline.outer, outerWire) || !rounded(outerWire, outline.outerFillet))
  {
    skip(profile, "outline not a wire");
    return false;
  }
  std::vector<TopoDS_Wire> holeWires;
  for (const std::vector<Seg>& h : outline.holes)
  {
    TopoDS_Wire w;
    // A hole that does not close or cannot be made into a wire is reported and dropped, but does
    // not fail the profile.
    if (segsClosed(h) && wireOf(h, w) && rounded(w, outline.innerFillet))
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
    // A lone outer wire is returned as it is; a compound is used only when there are hole wires to
    // go with it.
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

// Two results come from one entry: a centre line gives a face, any other open profile gives its
// bare wire and needs curvesToo.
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
  // Negated so that a NaN thickness is refused along with zero and negative ones.
  if (!(half > 0))
  {
    skip(profile, "zero thickness");
    return false;
  }
  std::vector<OdGePoint3d> line;
  for (const Seg& g : path)
  {
    // The widening below offsets straight pieces only, so a path with any other kind of segment is
    // refused.
    if (g.type != Seg::kLine)
    {
      skip(profile, "centre line of arcs");
      return false;
    }
    if (line.empty())
      line.push_back(g.a);
    // Repeated points are dropped because normalOf needs a direction between neighbours, and a
    // zero-length piece has none.
    if (!line.back().isEqualTo(g.b, OdGeTol(1e-12)))
      line.push_back(g.b);
  }
  const std::size_t n = line.size();
  if (n < 2)
  {
    skip(profile, "fewer than two distinct points");
    return false;
  }
  // Unit normal to the left of piece i, the direction turned by 90 degrees in the profile plane:
  // (1, 0) gives (0, 1). Valid for i up to n - 2.
  auto normalOf = [&](std::size_t i) {
    const OdGeVector3d d = (line[i + 1] - line[i]).normal();
    return OdGeVector3d(-d.y, d.x, 0);
  };
  std::vector<OdGePoint3d> outline(2 * n);
  for (std::size_t i = 0; i < n; ++i)
  {
    OdGeVector3d offset;
    // An end point has only one piece beside it, so the end is cut square: the first point takes
    // the normal of piece 0, the last that of piece n - 2.
    if (i == 0 || i + 1 == n)
      offset = normalOf(i == 0 ? 0 : n - 2) * half;
    else
    {
      const OdGeVector3d before = normalOf(i - 1), after = normalOf(i);
      const OdGeVector3d mitre = before + after;
      // The cosine of half the turning angle. Dividing by it lengthens the corner offset so that
      // both sides stay half the thickness away: a right-angled turn gives about 0.707, hence an
      // offset of 1.414 * half.
      const double along = mitre.isZeroLength(OdGeTol(1e-9)) ? 0 : mitre.normal().dotProduct(after);
      // Below 0.1 the mitre would reach out more than ten times half the thickness, at turns
      // beyond about 168 degrees. A full reversal has a zero sum and counts as 0.
      if (along < 0.1)
      {
        skip(profile, "centre line turning back");
        return false;
      }
      offset = mitre.normal() * (half / along);
    }
    // The left side fills the array forwards and the right side backwards, so the points form one
    // loop. A line from (0, 0) to (10, 0) with thickness 2 gives (0, 1), (10, 1), (10, -1), (0,
    // -1).
    outline[i] = line[i] + offset;
    outline[2 * n - 1 - i] = line[i] - offset;
  }
  // Sound corners are not enough: pieces that lie closer together than the thickness, or that
  // cross, still overlap once widened.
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
    // The modulo closes the loop with the square end at the start of the line.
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

} // namespace OdIfcGeom
