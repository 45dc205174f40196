/*
 * Gives the composers of shape items a common vocabulary for geometry: item kinds, face and solid
 * operations, and the Seg record to which curves are reduced. CurveReader does that reduction:
 * segs picks a branch by entity name, calls itself for the parts of a composite curve, and appends
 * transformed segments to the caller's vector, the form that wireOf and polygonOf take. Full and
 * trimmed conics share one method, circle, which also leaves its frame and radii in the reader, so
 * trimmed must call it before it computes angles or points.
 */
#ifndef OD_IFC_GEOMETRY_TOOLS_H
#define OD_IFC_GEOMETRY_TOOLS_H

// Helpers shared by the composers of representation items: item kinds, faces of
// shells, curve segments as wires and the reading of curves.

#include "OdIfcGeometryItems.h"

#include <BOPAlgo_Operation.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <string>
#include <vector>

class BRepOffsetAPI_ThruSections;

namespace OdIfcGeom
{
// Bounds the recursion through nested composite curves, so a curve that refers back to itself ends
// in failure instead of exhausting the stack.
const int kMaxDepth = 64;
const double kPi = 3.14159265358979323846;

// Key for looking up an attribute of an entity. It owns neither pointer, so both must outlive the
// key.
struct AttrKey
{
  const OdDAI::Entity* entity;
  const char* name;
  // Names compare by address, not by text: the same word held in two buffers makes two different
  // keys.
  bool operator==(const AttrKey& o) const { return entity == o.entity && name == o.name; }
};

struct AttrKeyHash
{
  std::size_t operator()(const AttrKey& k) const
  {
    // Hashes the same two addresses that equality compares, so equal keys get equal hashes. The
    // factor 31 keeps the two parts from being interchangeable.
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

Kind kindOf(const OdDAI::Entity* e);
bool builtAsShape(Kind k);
std::string displayName(const Record* r);
OdGeVector3d newell(const std::vector<OdGePoint3d>& loop);
void tidy(std::vector<OdGePoint3d>& loop);
// The loops are taken by value, so the caller's copies stay as they were.
bool addFace(Shell& s, std::vector<OdGePoint3d> outer, std::vector<std::vector<OdGePoint3d>> holes,
             const std::vector<OdGeVector3d>* cornerNormals = nullptr);
double enclosedVolume(const Shell& s, std::size_t from);
void turnFaces(Shell& s, std::size_t vertices, std::size_t faces, std::size_t normals);
inline gp_Pnt pnt(const OdGePoint3d& p) { return gp_Pnt(p.x, p.y, p.z); }
bool toTrsf(const OdGeMatrix3d& m, gp_Trsf& t);
bool moveShape(TopoDS_Shape& s, const OdGeMatrix3d& m);
bool hasFaces(const TopoDS_Shape& s);
// Builds the solid through the sections added to thru; false where that fails
// or gives no faces.
bool solidThrough(BRepOffsetAPI_ThruSections& thru, TopoDS_Shape& solid);

// One segment of a curve: a line from a to b, an arc from a through m to b, a full circle
// or ellipse (radius2 set, the first semi-axis along xaxis), an arc of an ellipse from
// angle t0 to t1 (running back when not sense).
struct Seg
{
  // A full ellipse also has type kCircle; radius2 above zero is what tells it from a true circle.
  enum Type { kLine, kArc, kCircle, kEllipseArc } type = kLine;
  OdGePoint3d a, m, b;
  OdGePoint3d center;
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  OdGeVector3d xaxis;
  double radius = 0, radius2 = 0;
  // Radians measured from xaxis. For an ellipse they are the parameter of the cosine and sine
  // form, not the geometric angle to the point.
  double t0 = 0, t1 = 0;
  bool sense = true;
};

void reverse(std::vector<Seg>& segs);
double sizeOf(const std::vector<Seg>& segs);
bool segsClosed(const std::vector<Seg>& segs);
std::vector<OdGePoint3d> polygonOf(const std::vector<Seg>& segs);
bool properlyCross(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGePoint3d& d);
bool selfIntersects(const std::vector<OdGePoint3d>& poly);
bool wireOf(const std::vector<Seg>& segs, TopoDS_Wire& out);
bool trimWire(const TopoDS_Wire& w, double from, double to, TopoDS_Wire& out);
bool rounded(TopoDS_Wire& w, double radius);
TopoDS_Shape healed(const TopoDS_Shape& s);
// The boolean of the arguments with the tools, without the history of the
// pieces (nothing asks for it); null when it is not done. clean, when given,
// tells whether it is done with neither errors nor warnings.
TopoDS_Shape booleanOf(BOPAlgo_Operation op, const TopTools_ListOfShape& arguments, const TopTools_ListOfShape& tools,
                       bool* clean = nullptr);
TopoDS_Shape booleanOf(BOPAlgo_Operation op, const TopoDS_Shape& argument, const TopoDS_Shape& tool,
                       bool* clean = nullptr);
// A solid, or a compound of nothing but solids.
bool solidsOnly(const TopoDS_Shape& s);
bool faceOf(const TopoDS_Wire& outer, const std::vector<TopoDS_Wire>& holes, TopoDS_Shape& out);
std::vector<TopoDS_Wire> faceWires(const TopoDS_Shape& face);
bool solidOf(const TopoDS_Shape& sewn, TopoDS_Shape& out);
bool filleted(std::vector<Seg>& segs, double radius);
gp_Ax3 ax3Of(const OdGeMatrix3d& m);

// Curves and profiles -------------------------------------------------------------------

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
        // Each parent curve is read into its own list, so that a reversal below turns this segment
        // alone and not those already in out.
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
  // Joins consecutive points, so three points give two segments. No closing segment is added: a
  // closed outline has to repeat its first point.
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
      // Points with two coordinates get z = 0 before the transform, so planar and spatial lists
      // share this path.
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
    // Without a segment list the points are joined in their stored order as one polyline.
    if (segments.kind() != Value::kList)
      return lines(pts, out);
    std::vector<long long> idx;
    for (const Value& s : segments.items())
    {
      if (s.kind() != Value::kTyped || s.items().empty() || !m_r.integers(s.items().front(), idx))
        return false;
      // Indices count from 1, so with four points 1 to 4 pass. Checking before the subtraction
      // below keeps an index of 0 from wrapping to a huge unsigned position.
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
        // One line entry may run through many points: indices 1, 2, 3 become the segments 1-2 and
        // 2-3.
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
    // Written as a negation so that NaN is refused together with zero and negative radii; angleOf
    // later divides by these values.
    if (!(r > 0) || !(r2 > 0))
      return false;
    const OdGeMatrix3d m = x * m_r.placement(m_r.ref(c, "position"));
    OdGePoint3d o;
    OdGeVector3d ax, ay, az;
    m.getCoordSystem(o, ax, ay, az);
    s.center = o;
    s.normal = az;
    s.xaxis = ax;
    // The axis lengths carry the scale of the transform: radius 2 under a scale of 1000 becomes
    // 2000.
    s.radius = r * ax.length();
    s.radius2 = ellipse ? r2 * ay.length() : 0.0;
    // The frame already contains that scale, so the radii kept beside it stay unscaled; storing
    // the scaled ones would apply it twice.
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
    // A trim may give a point, a parameter or both, so each is flagged separately. The point stays
    // in the curve's own coordinates, without x.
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
      // A line against the sense of its basis runs from the second trim to the first.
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
      // The parameter wins unless the file prefers cartesian trims and a point is present. Either
      // form serves as fallback for the other.
      if (hasParam && (byParameter || !hasPoint))
      {
        out = param * m_u.radiansPerAngle;
        return true;
      }
      if (hasPoint)
      {
        const OdGePoint3d l = toLocal * point;
        // Dividing by the semi-axes turns the point into the ellipse parameter. With semi-axes 4
        // and 2, the point (2.83, 1.41) gives 45 degrees, though its plain angle is about 27.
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
    // An infinite or NaN angle makes fmod return NaN, which would slip past the comparison below.
    if (!std::isfinite(sweep))
      return false;
    // Brings the sweep above zero and up to one full turn. From 350 to 10 degrees with sense, -340
    // becomes 20; equal trims become a full turn.
    if (sweep <= 0)
      sweep += 2 * kPi;
    const double dir = sense ? 1.0 : -1.0;
    auto at = [&](double a) { return m_frame * OdGePoint3d(m_radius * std::cos(a), m_radius2 * std::sin(a), 0.0); };
    Seg s = c;
    s.type = c.radius2 > 0 ? Seg::kEllipseArc : Seg::kArc;
    s.a = at(a1);
    // The middle point fixes which way round the arc goes, since its two ends alone would fit
    // either side of the circle.
    s.m = at(a1 + dir * sweep / 2);
    s.b = at(a1 + dir * sweep);
    s.t0 = a1;
    // Not wrapped into one turn, so that t1 - t0 keeps the signed sweep: 350 degrees plus 20 gives
    // 370.
    s.t1 = a1 + dir * sweep;
    s.sense = sense;
    (void)depth;
    out.push_back(s);
    return true;
  }

  // Held by reference, so the reader, units and composer must outlive this object.
  const Reader& m_r;
  const Units& m_u;
  Composer& m_c;
  // Overwritten by each call of circle, so these three values describe only the conic read last.
  OdGeMatrix3d m_frame;
  double m_radius = 0, m_radius2 = 0;
};
} // namespace OdIfcGeom

#endif
