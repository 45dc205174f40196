/*
 * Turns a path into lofted bodies in two stages: build lists one upright section per path vertex,
 * then joins the enabled sections into result records. Between the stages it edits only that list:
 * sections overlapped by a sharper bend are switched off, and with corner joints on, a wide bend
 * is bracketed by a section of kind 1 and one of kind 2. Sections are disabled rather than erased,
 * so later steps must test the flag. Both lists are cleared when build starts, so the result
 * getters and the start and end directions describe the last build, and changed options show only
 * after the next one.
 */
#include "ThruSectionsAlgo.h"

#include "TMeshConversions.h"
#include "kvnOCTools.h"
#include "kvnSweepHelpers.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <QtGlobal>

#include <algorithm>
#include <cmath>

using kvnSweep::normalizeAnglePi;
using kvnSweep::planarAngle;

namespace {

const double kPi = M_PI;
// Below this sine of the half interior angle a bend is a near-reversal: the
// mitre would widen without bound.
const double kMinMitreSine = 0.05;

double planDistance(const gp_Pnt2d& a, const gp_Pnt2d& b) { return a.Distance(b); }
gp_Pnt2d plan(const gp_Pnt& p) { return gp_Pnt2d(p.X(), p.Y()); }

// Samples the normal at the lower corner of the face's parameter range, which is enough for a flat
// face. The face's orientation is not applied, so a caller that needs the outward side must
// reverse the vector itself. An undefined normal comes back as the zero vector.
gp_Vec faceNormal(const TopoDS_Face& face)
{
  double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
  BRepTools::UVBounds(face, u1, u2, v1, v2);
  GeomLProp_SLProps props(BRep_Tool::Surface(face), u1, v1, 1, 0.01);
  return props.IsNormalDefined() ? gp_Vec(props.Normal()) : gp_Vec(0, 0, 0);
}

// Finds the far face by its outward normal and treats the edges around it; the first match ends
// the search. When no face matches, the maker is not done or Open CASCADE throws, the given shape
// is returned, so a cap stays square instead of being lost.
TopoDS_Shape roundFarFace(const TopoDS_Shape& shape, double size, const gp_Vec& direction, bool fillet)
{
  try
  {
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next())
    {
      const TopoDS_Face& face = TopoDS::Face(it.Current());
      gp_Vec n = faceNormal(face);
      if (face.Orientation() == TopAbs_REVERSED)
        n.Reverse();
      // The zero vector has no angle to compare, so it is rejected first. The last argument is an
      // angle of 0.008 radians, about 0.46 degrees; both vectors have unit length, so the angle
      // decides.
      if (n.Magnitude() <= 0.0 || !n.IsEqual(direction, 0.1, 0.008))
        continue;
      if (fillet)
      {
        BRepFilletAPI_MakeFillet maker(shape, ChFi3d_Rational);
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
          maker.Add(size, TopoDS::Edge(e.Current()));
        maker.Build();
        return maker.IsDone() ? maker.Shape() : shape;
      }
      BRepFilletAPI_MakeChamfer maker(shape);
      for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
        maker.Add(size, TopoDS::Edge(e.Current()));
      maker.Build();
      return maker.IsDone() ? maker.Shape() : shape;
    }
  }
  catch (const Standard_Failure& e)
  {
    qWarning("lofting: an end cap could not be rounded: %s", e.GetMessageString());
  }
  return shape;
}

} // namespace

// Projects q onto the line through a and b, then accepts the foot only inside the segment's box.
// With a (0,0), b (10,0) and q (4,3), t is 0.4 and the foot (4,0); q (12,3) gives t 1.2 and is
// refused. The foot gets height 0, and is left untouched on failure.
bool footOnSegment(const gp_Pnt2d& a, const gp_Pnt2d& b, const gp_Pnt2d& q, gp_Pnt& foot)
{
  const gp_Vec2d ab(a, b);
  const double length2 = ab.SquareMagnitude();
  if (length2 <= 0.0)
    return false;
  const double t = gp_Vec2d(a, q).Dot(ab) / length2;
  const gp_Pnt2d f(a.X() + t * ab.X(), a.Y() + t * ab.Y());
  // The slack keeps a foot that falls on an end point from being lost to rounding.
  // insertCornerJoints meets that case when a base end is the path vertex itself.
  const double t0 = 0.001;
  if (f.X() < std::min(a.X(), b.X()) - t0 || f.X() > std::max(a.X(), b.X()) + t0 ||
      f.Y() < std::min(a.Y(), b.Y()) - t0 || f.Y() > std::max(a.Y(), b.Y()) + t0)
    return false;
  foot.SetCoord(f.X(), f.Y(), 0.0);
  return true;
}

ThruSectionsAlgo::ThruSectionsAlgo(const Geom_BSplineCurve* curve) : m_curve(curve) {}

// m_curve stays null here, and that is what makes isClosed, pathHeightAt and build read m_path
// directly.
ThruSectionsAlgo::ThruSectionsAlgo(const TPolyline& path)
{
  m_path.copyFrom(path);
}

ThruSectionsAlgo::~ThruSectionsAlgo() = default;

// Puts back the same defaults as the member initialisers in the class; the two must be changed
// together. The path and the last build's sections and results are kept.
void ThruSectionsAlgo::resetOptions()
{
  m_alignment = 1;
  m_piecewise = false;
  m_solid = true;
  std::fill(std::begin(m_cornerTypes), std::end(m_cornerTypes), 0);
  std::fill(std::begin(m_cornerParams), std::end(m_cornerParams), 0.0);
  m_capType = 0;
  m_capLength = 0.0;
  m_cornerJoints = false;
  m_cornerJointThreshold = 0.0;
  m_width = 0.3;
  m_height = 1.2;
}

void ThruSectionsAlgo::setCornerType(int index, int type)
{
  if (index >= 0 && index < 4)
    m_cornerTypes[index] = type;
}

void ThruSectionsAlgo::setCornerParam(int index, double percent)
{
  if (index >= 0 && index < 4)
    m_cornerParams[index] = percent;
}

void ThruSectionsAlgo::setAllCornerTypes(int type)
{
  std::fill(std::begin(m_cornerTypes), std::end(m_cornerTypes), type);
}

void ThruSectionsAlgo::setAllCornerParams(double percent)
{
  std::fill(std::begin(m_cornerParams), std::end(m_cornerParams), percent);
}

int ThruSectionsAlgo::cornerType(int index) const
{
  return index >= 0 && index < 4 ? m_cornerTypes[index] : 0;
}

double ThruSectionsAlgo::cornerParam(int index) const
{
  return index >= 0 && index < 4 ? m_cornerParams[index] : 0.0;
}

bool ThruSectionsAlgo::isClosed() const
{
  return m_curve ? m_curve->IsClosed() == Standard_True : m_path.isClosed();
}

bool ThruSectionsAlgo::getResult(int index, ThruSectionsResult& result) const
{
  if (index < 0 || index >= resultCount())
    return false;
  result = m_results[size_t(index)];
  return true;
}

// Cap records carry no wires, so they give a null face here, just as an index out of range does.
TopoDS_Face ThruSectionsAlgo::resultStartFace(int index) const
{
  if (index < 0 || index >= resultCount() || m_results[size_t(index)].startWire.IsNull())
    return TopoDS_Face();
  BRepBuilderAPI_MakeFace face(m_results[size_t(index)].startWire, Standard_False);
  return face.IsDone() ? face.Face() : TopoDS_Face();
}

TopoDS_Face ThruSectionsAlgo::resultEndFace(int index) const
{
  if (index < 0 || index >= resultCount() || m_results[size_t(index)].endWire.IsNull())
    return TopoDS_Face();
  BRepBuilderAPI_MakeFace face(m_results[size_t(index)].endWire, Standard_False);
  return face.IsDone() ? face.Face() : TopoDS_Face();
}

// Uses the first two entries of the section list, whether enabled or not, and keeps the slope. The
// vector is zero before a build and when the two positions coincide.
gp_Vec ThruSectionsAlgo::startDirection() const
{
  if (m_sections.size() < 2)
    return gp_Vec(0, 0, 0);
  gp_Vec v(m_sections[0].position, m_sections[1].position);
  return v.Magnitude() > 0 ? v.Normalized() : v;
}

gp_Vec ThruSectionsAlgo::endDirection() const
{
  if (m_sections.size() < 2)
    return gp_Vec(0, 0, 0);
  gp_Vec v(m_sections[m_sections.size() - 2].position, m_sections.back().position);
  return v.Magnitude() > 0 ? v.Normalized() : v;
}

// Height 0 also stands for "no height found". Code that must tell the two apart has to ask m_path
// itself, as insertCornerJoints does.
double ThruSectionsAlgo::pathHeightAt(const gp_Pnt2d& point) const
{
  if (m_curve)
  {
    GeomAPI_ProjectPointOnCurve projection(gp_Pnt(point.X(), point.Y(), 0.0), m_curve);
    return projection.NbPoints() > 0 ? projection.NearestPoint().Z() : 0.0;
  }
  double z = 0.0;
  return m_path.heightAt(OdGePoint3d(point.X(), point.Y(), 0.0), z) ? z : 0.0;
}

// Works out how a section stands at v between its neighbours p and n, either of which may be null
// at the end of an open path. The turn is positive to the left. The profile is built along X, so a
// quarter turn sets it square to the path and half the turn more lays it on the mitre: heading 0
// then 90 degrees gives 0 + 90 + 45 = 135.
ThruSectionsAlgo::Frame ThruSectionsAlgo::sectionFrame(const gp_Pnt& v, const gp_Pnt* p, const gp_Pnt* n) const
{
  Frame f;
  if (p && n)
    f.turn = normalizeAnglePi(planarAngle(v, *n) - planarAngle(*p, v));
  if (p)
    f.rotation = planarAngle(*p, v) + kPi / 2 + f.turn / 2;
  else if (n)
    f.rotation = planarAngle(v, *n) + kPi / 2;
  // The incoming leg is preferred; the distance tests skip a neighbour at the same point, which
  // could not be normalized.
  if (p && p->Distance(v) > 0)
    f.direction = gp_Vec(*p, v).Normalized();
  else if (n && n->Distance(v) > 0)
    f.direction = gp_Vec(v, *n).Normalized();
  if (std::fabs(f.turn) > 1e-5)
  {
    // A near-reversal is capped; with corner joints on it becomes a joint.
    const double s = std::max(std::sin((kPi - std::fabs(f.turn)) / 2), kMinMitreSine);
    // The mitre cuts the body obliquely, so its section must be width / s long. For width 0.3 and
    // a 90 degree turn, s is 0.707, the section 0.424 and the widening 0.124. At the lower limit
    // of s the section is 20 widths long.
    f.widening = std::fabs(m_width / s) - m_width;
  }
  return f;
}

// Builds the profile along X at the point; addSection turns it afterwards. Corners run 0 to 3 from
// the base start to the base end, then the top above the end and the top above the start. A null
// wire reports failure, though the base ends are set by then.
TopoDS_Wire ThruSectionsAlgo::makeSection(const gp_Pnt& point, double extraWidth, gp_Pnt2d& baseStart,
                                          gp_Pnt2d& baseEnd)
{
  const double x = point.X(), y = point.Y(), z = point.Z();
  const double w = m_width + extraWidth, h = m_height;
  double x0 = x - w / 2, x1 = x + w / 2;
  // After addSection's turn the base start lies to the right of the path, so alignment 1 puts the
  // base end on the path and alignment 2 the base start.
  if (m_alignment == 1)
    x0 = x - w, x1 = x;
  else if (m_alignment == 2)
    x0 = x, x1 = x + w;
  const gp_Pnt p[4] = {{x0, y, z}, {x1, y, z}, {x1, y, z + h}, {x0, y, z + h}};
  baseStart.SetCoord(x0, y);
  baseEnd.SetCoord(x1, y);
  int type[4];
  bool any = false;
  for (int i = 0; i < 4; ++i)
  {
    // A corner with a type but no size counts as square, so no zero-radius arc is attempted.
    type[i] = m_cornerTypes[i] != 0 && std::fabs(m_cornerParams[i]) > 1e-10 ? m_cornerTypes[i] : 0;
    any = any || type[i] != 0;
  }
  try
  {
    if (!any)
      return BRepBuilderAPI_MakePolygon(p[0], p[1], p[2], p[3], Standard_True).Wire();
    // Staying below half the shorter side keeps two neighbouring corners from meeting: 0.3 by 1.2
    // allows 0.144, and two of those leave 0.012 of the side. The plain width is used, not the
    // widened one, so corners have the same size in each section of a build.
    const double big = std::fabs(std::min(m_height, m_width)) * 0.48;
    double r[4];
    for (int i = 0; i < 4; ++i)
      r[i] = type[i] ? big * std::min(std::fabs(m_cornerParams[i]), 100.0) / 100.0 : 0.0;
    const gp_Vec X(1, 0, 0), Z(0, 0, 1);
    // Going round the profile, a is where a corner begins, b where it ends and c the centre of its
    // arc. For a square corner the three coincide with p.
    const gp_Pnt a[4] = {p[0].Translated(Z * r[0]), p[1].Translated(-X * r[1]), p[2].Translated(-Z * r[2]),
                         p[3].Translated(X * r[3])};
    const gp_Pnt b[4] = {p[0].Translated(X * r[0]), p[1].Translated(Z * r[1]), p[2].Translated(-X * r[2]),
                         p[3].Translated(-Z * r[3])};
    const gp_Pnt c[4] = {p[0].Translated(X * r[0] + Z * r[0]), p[1].Translated(-X * r[1] + Z * r[1]),
                         p[2].Translated(-X * r[2] - Z * r[2]), p[3].Translated(X * r[3] - Z * r[3])};
    BRepBuilderAPI_MakeWire wire;
    // An edge between coincident points cannot be made and would throw, so such a side is skipped.
    const auto segment = [&wire](const gp_Pnt& from, const gp_Pnt& to) {
      if (from.Distance(to) > 1e-12)
        wire.Add(BRepBuilderAPI_MakeEdge(from, to).Edge());
    };
    const auto corner = [&](int i) {
      if (!type[i] || r[i] <= 0.0)
        return;
      if (type[i] == 1)
      {
        // The arc's middle point lies on the ray from the centre to the sharp corner, at distance
        // r.
        const gp_Pnt m = c[i].Translated(gp_Vec(c[i], p[i]).Normalized() * r[i]);
        wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(a[i], m, b[i]).Value()).Edge());
      }
      else
        segment(a[i], b[i]);
    };
    corner(0);
    segment(b[0], a[1]);
    corner(1);
    segment(b[1], a[2]);
    corner(2);
    segment(b[2], a[3]);
    corner(3);
    // The closing side is made of two edges, with the extra vertex 95 percent of the way down to
    // the first corner.
    const gp_Pnt k = b[3].Translated(gp_Vec(b[3], a[0]) * 0.95);
    segment(b[3], k);
    segment(k, a[0]);
    return wire.IsDone() ? wire.Wire() : TopoDS_Wire();
  }
  catch (const Standard_Failure& e)
  {
    qWarning("lofting: a profile could not be made: %s", e.GetMessageString());
    return TopoDS_Wire();
  }
}

// Makes the profile, turns it about the vertical through the position and stores it. An index
// outside the list, such as -1, appends. Inserting can move the whole vector, so callers must not
// hold references or pointers into m_sections across this call.
void ThruSectionsAlgo::addSection(const gp_Pnt& position, const gp_Vec& direction, double widening, double rotation,
                                  double turn, bool protectedEnd, int kind, int index)
{
  ThruSectionsSection s;
  s.wire = makeSection(position, widening, s.baseStart, s.baseEnd);
  gp_Trsf turnAbout;
  turnAbout.SetRotation(gp_Ax1(position, gp_Dir(0, 0, 1)), rotation);
  if (!s.wire.IsNull())
    s.wire.Move(TopLoc_Location(turnAbout));
  // The base ends are separate plan points and do not follow the wire's location, so they get the
  // same rotation; the collision and joint tests rely on them.
  s.baseStart.Rotate(plan(position), rotation);
  s.baseEnd.Rotate(plan(position), rotation);
  s.protectedEnd = protectedEnd;
  s.turn = turn;
  s.rotation = rotation;
  s.widening = widening;
  s.position = position;
  s.direction = direction;
  s.kind = kind;
  if (index < 0 || index >= int(m_sections.size()))
    m_sections.push_back(s);
  else
    m_sections.insert(m_sections.begin() + index, s);
}

// Compares the base lines in plan: they collide when two of their ends are closer than t, or when
// they cross within both boxes grown by t. A bad index or a disabled section counts as no
// collision, which also ends the walk in build.
bool ThruSectionsAlgo::sectionsCollide(int i, int k, double t) const
{
  if (i < 0 || k < 0 || i >= int(m_sections.size()) || k >= int(m_sections.size()))
    return false;
  const ThruSectionsSection& a = m_sections[size_t(i)];
  const ThruSectionsSection& b = m_sections[size_t(k)];
  if (a.disabled || b.disabled)
    return false;
  for (const gp_Pnt2d& p : {a.baseStart, a.baseEnd})
    for (const gp_Pnt2d& q : {b.baseStart, b.baseEnd})
      if (planDistance(p, q) < t)
        return true;
  if (a.baseStart.Distance(a.baseEnd) <= 1e-10 || b.baseStart.Distance(b.baseEnd) <= 1e-10)
    return false;
  const auto lineOf = [](const ThruSectionsSection& s, double& la, double& lb, double& lc) {
    la = s.baseEnd.Y() - s.baseStart.Y();
    lb = s.baseStart.X() - s.baseEnd.X();
    lc = -(la * s.baseStart.X() + lb * s.baseStart.Y());
  };
  double a1, b1, c1, a2, b2, c2;
  lineOf(a, a1, b1, c1);
  lineOf(b, a2, b2, c2);
  const double det = a1 * b2 - a2 * b1;
  // The determinant is the product of both base lengths and the sine of the angle between them.
  // For two bases of 0.3 the limit is about 0.0001 radians; below it the lines count as parallel.
  if (std::fabs(det) <= 1e-5)
    return false;
  const double x = (b1 * c2 - b2 * c1) / det, y = (c1 * a2 - c2 * a1) / det;
  const auto inBox = [x, y, t](const ThruSectionsSection& s) {
    return x >= std::min(s.baseStart.X(), s.baseEnd.X()) - t && x <= std::max(s.baseStart.X(), s.baseEnd.X()) + t &&
           y >= std::min(s.baseStart.Y(), s.baseEnd.Y()) - t && y <= std::max(s.baseStart.Y(), s.baseEnd.Y()) + t;
  };
  return inBox(a) && inBox(b);
}

// Brackets each bend widened beyond the threshold with two unwidened sections, one square to each
// leg. Kind 1 goes before the vertex and kind 2 after it. The vertex section between a full pair
// is left enabled here and is switched off by build's later pass.
void ThruSectionsAlgo::insertCornerJoints()
{
  // The height of an inserted section: the path's, else interpolated between the two vertices.
  const auto heightOf = [this](const gp_Pnt& c, const gp_Pnt& from, const gp_Pnt& to) {
    double z = 0.0;
    if (m_curve)
      return pathHeightAt(plan(c));
    if (m_path.heightAt(OdGePoint3d(c.X(), c.Y(), 0.0), z))
      return z;
    const double length = plan(from).Distance(plan(to));
    const double t = length > 0 ? std::min(1.0, plan(from).Distance(plan(c)) / length) : 0.0;
    return from.Z() + t * (to.Z() - from.Z());
  };
  for (size_t j = 0; j < m_sections.size(); ++j)
  {
    // A copy, because addSection below may reallocate m_sections.
    ThruSectionsSection s = m_sections[j];
    if (s.disabled || s.widening <= m_cornerJointThreshold)
      continue;
    // For alignments 1 and 2, f1 is the base end away from the path and f2 the one on it. On the
    // outside of a bend the foot of f1 falls behind the vertex and is refused, so f2 gives the
    // vertex itself.
    const gp_Pnt2d f1 = m_alignment == 1 ? s.baseStart : s.baseEnd;
    const gp_Pnt2d f2 = m_alignment == 1 ? s.baseEnd : s.baseStart;
    const auto side = [&](size_t other, gp_Pnt& foot) {
      const gp_Pnt2d from = plan(s.position), through = plan(m_sections[other].position);
      gp_Vec2d along(from, through);
      if (along.Magnitude() <= 0.0)
        return false;
      // The leg is extended well past the neighbour, since a wide body on a short leg can have its
      // foot beyond it. Sections passed over this way end up between kinds 1 and 2.
      const gp_Pnt2d beyond = through.Translated(along.Normalized() * 1000.0);
      return footOnSegment(from, beyond, f1, foot) || footOnSegment(from, beyond, f2, foot);
    };
    gp_Pnt qp, qn;
    const bool hasPrev = j > 0 && side(j - 1, qp);
    const bool hasNext = j + 1 < m_sections.size() && side(j + 1, qn);
    size_t inserted = 0;
    if (hasNext)
    {
      const gp_Pnt& next = m_sections[j + 1].position;
      gp_Vec step(s.position, next);
      step.SetZ(0);
      // Moving on by a tenth of the width leaves the joint an inner radius. For a 90 degree right
      // bend with alignment 1 and width 0.3, the foot is 0.3 from the vertex and the section goes
      // to 0.33; at the foot itself both inner ends would coincide.
      gp_Pnt cn = qn.Translated(step.Normalized() * 0.1 * m_width);
      cn.SetZ(heightOf(cn, s.position, next));
      const gp_Pnt from(s.position.X(), s.position.Y(), 0), to(cn.X(), cn.Y(), 0);
      const double rotation = planarAngle(from, to) + kPi / 2;
      // Points back to the vertex, as the kind 1 direction points forward to it; cornerJoint hands
      // both to its spline.
      gp_Vec back(to, from);
      // With a neighbour on one side only, the single new section takes the vertex's place, as
      // happens at both ends of a closed path's list.
      if (!hasPrev)
      {
        m_sections[j].disabled = true;
        m_sections[j].protectedEnd = false;
      }
      // The later section goes in first, so that index j still names the vertex when the earlier
      // one is inserted.
      addSection(cn, back.Magnitude() > 0 ? back.Normalized() : back, 0.0, rotation, s.turn, true, 2, int(j + 1));
      ++inserted;
    }
    if (hasPrev)
    {
      const gp_Pnt& prev = m_sections[j - 1].position;
      gp_Vec step(s.position, prev);
      step.SetZ(0);
      gp_Pnt cp = qp.Translated(step.Normalized() * 0.1 * m_width);
      cp.SetZ(heightOf(cp, s.position, prev));
      const gp_Pnt from(cp.X(), cp.Y(), 0), to(s.position.X(), s.position.Y(), 0);
      const double rotation = planarAngle(from, to) + kPi / 2;
      gp_Vec dir(from, to);
      if (!hasNext)
      {
        m_sections[j].disabled = true;
        m_sections[j].protectedEnd = false;
      }
      addSection(cp, dir.Magnitude() > 0 ? dir.Normalized() : dir, 0.0, rotation, s.turn, true, 1, int(j));
      ++inserted;
    }
    // Steps over the new sections so they are not examined as bends themselves.
    j += inserted;
  }
}

bool ThruSectionsAlgo::loft(const std::vector<const ThruSectionsSection*>& sections, ThruSectionsResult& result) const
{
  try
  {
    // The second argument asks for ruled faces, so the body runs straight from section to section.
    BRepOffsetAPI_ThruSections maker(m_solid, Standard_True, 1e-6);
    // Wires are taken as they are, without being matched to each other, so they need corresponding
    // edges in the same order. makeSection must therefore keep one edge layout for a whole build.
    maker.CheckCompatibility(Standard_False);
    for (const ThruSectionsSection* s : sections)
      if (!s->wire.IsNull())
        maker.AddWire(s->wire);
    maker.Build();
    if (!maker.IsDone())
      return false;
    result.shape = maker.Shape();
    return true;
  }
  catch (const Standard_Failure& e)
  {
    qWarning("lofting: a loft failed and was left out: %s", e.GetMessageString());
    return false;
  }
}

// Sweeps from a to b along a spine through their inner base ends. False means nothing was
// recorded, and build then lofts the pair instead.
bool ThruSectionsAlgo::cornerJoint(const ThruSectionsSection& a, const ThruSectionsSection& b)
{
  // The inner side of the bend is the one where the base ends lie closer together.
  const bool startInner = planDistance(a.baseEnd, b.baseEnd) > planDistance(a.baseStart, b.baseStart);
  const gp_Pnt2d ia = startInner ? a.baseStart : a.baseEnd, ib = startInner ? b.baseStart : b.baseEnd;
  const gp_Pnt i1(ia.X(), ia.Y(), a.position.Z()), i2(ib.X(), ib.Y(), b.position.Z());
  try
  {
    const gp_Vec2d da(a.baseStart, a.baseEnd), db(b.baseStart, b.baseEnd);
    if (da.Magnitude() <= 0 || db.Magnitude() <= 0)
      return false;
    opencascade::handle<Geom2d_Line> la = new Geom2d_Line(a.baseStart, gp_Dir2d(da));
    opencascade::handle<Geom2d_Line> lb = new Geom2d_Line(b.baseStart, gp_Dir2d(db));
    Geom2dAPI_InterCurveCurve meet(la, lb, 1e-6);
    // Section lines that do not meet in one point give no bend: the caller lofts a plain mitre.
    if (meet.NbPoints() != 1)
      return false;
    const gp_Pnt2d c = meet.Point(1);
    // The section lines meet at the bend's centre. In the 90 degree example of width 0.3 the inner
    // radius is 0.03, and the recorded outer radius 0.33.
    const double r = c.Distance(ia);
    const bool symmetric = std::fabs(r - c.Distance(ib)) <= 0.001;
    gp_Vec2d sum = gp_Vec2d(c, ia) + gp_Vec2d(c, ib);
    if (sum.Magnitude() <= 0)
      return false;
    sum.Normalize();
    const gp_Pnt m(c.X() + r * sum.X(), c.Y() + r * sum.Y(), (i1.Z() + i2.Z()) / 2);
    opencascade::handle<Geom_Curve> spine;
    // An arc about c needs both inner ends equally far from it; otherwise a spline that uses the
    // two section directions joins them.
    if (symmetric)
      spine = GC_MakeArcOfCircle(i1, m, i2).Value();
    else
    {
      const double length = i1.Distance(i2);
      spine = kvnOCTools::CreateBSplineFromPointsEx(i1, a.direction, i2, b.direction, length / 20, length / 20);
    }
    if (spine.IsNull())
      return false;
    const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(spine).Edge());
    BRepOffsetAPI_MakePipeShell pipe(wire);
    // A fixed vertical binormal keeps the profile upright when the spine climbs.
    pipe.SetMode(gp_Dir(0, 0, 1));
    pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
    pipe.Add(a.wire, Standard_False, Standard_False);
    pipe.Add(b.wire, Standard_False, Standard_False);
    pipe.Build();
    if (!pipe.IsDone())
      return false;
    ThruSectionsResult record;
    record.shape = pipe.Shape();
    record.startPoint = a.position;
    record.endPoint = b.position;
    record.centre = c;
    record.radius = r + std::fabs(m_width);
    record.startWire = a.wire;
    record.endWire = b.wire;
    record.kind = b.turn < 0 ? 2 : 3;
    m_results.push_back(record);
    return true;
  }
  catch (const Standard_Failure& e)
  {
    qWarning("lofting: a corner joint failed: %s", e.GetMessageString());
    return false;
  }
}

// Closes one end of an open path; a cap that cannot be made adds no record. A start cap goes to
// the front of m_results and shifts the index of the other results by one.
void ThruSectionsAlgo::addCap(const ThruSectionsSection& section, bool atStart)
{
  if (section.wire.IsNull())
    return;
  try
  {
    BRepBuilderAPI_MakeFace makeFace(section.wire, Standard_False);
    if (!makeFace.IsDone())
      return;
    const TopoDS_Face face = makeFace.Face();
    const gp_Pnt b((section.baseStart.X() + section.baseEnd.X()) / 2, (section.baseStart.Y() + section.baseEnd.Y()) / 2,
                   section.position.Z());
    ThruSectionsResult record;
    record.startPoint = record.endPoint = b;
    if (m_capType == 1 || m_capType == 2)
    {
      gp_Vec n = faceNormal(face);
      if (n.Magnitude() <= 0)
        return;
      if (atStart)
        n.Reverse();
      n.Normalize();
      BRepPrimAPI_MakePrism prism(face, n * m_capLength, Standard_False, Standard_True);
      if (!prism.IsDone())
        return;
      // The size stays under the cap's length, so the treated edges do not reach back to the
      // section.
      record.shape = roundFarFace(prism.Shape(), m_capLength * 0.9, n, m_capType == 1);
      record.kind = m_capType == 1 ? 4 : 5;
    }
    else if (m_capType == 3)
    {
      const gp_Pnt q(section.baseEnd.X(), section.baseEnd.Y(), b.Z());
      gp_Vec toQ(b, q);
      if (toQ.Magnitude() <= 0)
        return;
      const TopoDS_Face plane = BRepBuilderAPI_MakeFace(gp_Pln(b, gp_Dir(toQ)));
      const TopoDS_Shape half = BRepPrimAPI_MakeHalfSpace(plane, q).Solid();
      // The half space lies on the base end's side, so the half towards the base start remains.
      BRepAlgoAPI_Cut cut(face, half);
      if (!cut.IsDone())
        return;
      // The remaining half turns about the vertical through the base's middle. From the right of
      // the path a positive half turn sweeps ahead of the end, a negative one behind the start.
      BRepPrimAPI_MakeRevol revol(cut.Shape(), gp_Ax1(b, gp_Dir(0, 0, 1)), atStart ? -kPi : kPi, Standard_True);
      record.shape = revol.Shape();
      record.kind = 6;
    }
    else
      return;
    if (atStart)
      m_results.insert(m_results.begin(), record);
    else
      m_results.push_back(record);
  }
  catch (const Standard_Failure& e)
  {
    qWarning("lofting: an end cap failed and was left out: %s", e.GetMessageString());
  }
}

bool ThruSectionsAlgo::build()
{
  m_sections.clear();
  m_results.clear();
  if (m_curve)
  {
    try
    {
      // Works on a copy, so the caller's curve is not handed to the helper.
      opencascade::handle<Geom_BSplineCurve> copy =
        opencascade::handle<Geom_BSplineCurve>::DownCast(m_curve->Copy());
      m_path.clear();
      shapeEdgesToPolyline(kvnOCTools::ocApproximateWireFromBSplineEx(copy, kPi / 36), m_path, false);
    }
    catch (const Standard_Failure& e)
    {
      qWarning("lofting: the path could not be approximated: %s", e.GetMessageString());
      return false;
    }
  }
  const bool closed = isClosed();
  std::vector<gp_Pnt> points;
  for (TVertex* v = m_path.firstVertex(); v; v = m_path.nextVertex(v))
    points.emplace_back(v->x(), v->y(), v->z());
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i)
  {
    // On a closed path the first and last vertices are each other's neighbours, so the seam gets a
    // mitre too.
    const gp_Pnt* p = i > 0 ? &points[i - 1] : (closed && n > 1 ? &points[n - 1] : nullptr);
    const gp_Pnt* q = i + 1 < n ? &points[i + 1] : (closed && n > 1 ? &points[0] : nullptr);
    const Frame f = sectionFrame(points[i], p, q);
    addSection(points[i], f.direction, f.widening, f.rotation, f.turn, i == 0 || i + 1 == n, 0, -1);
  }
  if (closed && m_sections.size() > 2)
  {
    // The repeated first section closes the ring, so the last vertex is no longer an end and may
    // give way to a sharper bend.
    m_sections.back().protectedEnd = false;
    m_sections.push_back(m_sections.front());
  }

  // Neighbours that overlap a sharp bend's section give way to it.
  const int count = int(m_sections.size());
  const double t = 0.2 * m_width;
  for (int i = 1; i + 1 < count; ++i)
  {
    const ThruSectionsSection& s = m_sections[size_t(i)];
    if (s.disabled || std::fabs(s.turn) <= 1e-4)
      continue;
    // Walks outwards both ways while sections still collide, and stops at the first that does not
    // or is already off. Equal turns leave each other alone. With width 0.3 the tolerance is 0.06.
    for (int step : {-1, 1})
      for (int k = i + step; sectionsCollide(i, k, t); k += step)
      {
        ThruSectionsSection& other = m_sections[size_t(k)];
        if (!other.protectedEnd && std::fabs(other.turn) < std::fabs(s.turn))
          other.disabled = true;
      }
  }
  // A near-reversal without corner joints is left out rather than widened without bound.
  for (ThruSectionsSection& s : m_sections)
    if (!m_cornerJoints && !s.protectedEnd && std::fabs(s.turn) > 0 &&
        std::sin((kPi - std::fabs(s.turn)) / 2) < kMinMitreSine)
      s.disabled = true;

  if (m_cornerJoints && m_sections.size() > 2)
    insertCornerJoints();

  const auto firstEnabled = std::find_if(m_sections.begin(), m_sections.end(),
                                         [](const ThruSectionsSection& s) { return !s.disabled; });
  // On a closed path the bend at the seam is split: its kind 2 section stands at the front and its
  // kind 1 near the back. A copy at the end completes the pair, and the original becomes a plain
  // start.
  if (firstEnabled != m_sections.end() && firstEnabled->kind == 2)
  {
    const size_t index = size_t(firstEnabled - m_sections.begin());
    m_sections.push_back(m_sections[index]);
    m_sections[index].kind = 0;
  }
  if (m_cornerJoints && m_sections.size() > 2)
  {
    bool inside = false;
    for (ThruSectionsSection& s : m_sections)
    {
      // Testing kind 2 before and kind 1 after the switch-off keeps a pair's own sections enabled
      // while those between them are dropped.
      if (s.kind == 2)
        inside = false;
      if (inside)
      {
        s.disabled = true;
        s.protectedEnd = false;
      }
      if (s.kind == 1)
        inside = true;
    }
  }

  // These pointers lead into m_sections, so the list must not grow from here on.
  std::vector<const ThruSectionsSection*> enabled;
  for (const ThruSectionsSection& s : m_sections)
    if (!s.disabled)
      enabled.push_back(&s);
  if (!m_piecewise)
  {
    ThruSectionsResult record;
    if (enabled.size() >= 2 && loft(enabled, record))
    {
      record.startWire = enabled.front()->wire;
      record.endWire = enabled.back()->wire;
      record.kind = 0;
      m_results.push_back(record);
    }
  }
  else
    for (size_t i = 1; i < enabled.size(); ++i)
    {
      const ThruSectionsSection& a = *enabled[i - 1];
      const ThruSectionsSection& b = *enabled[i];
      // A joint that fails falls through to a plain loft, so the bend is still filled.
      if (a.kind == 1 && b.kind == 2 && cornerJoint(a, b))
        continue;
      ThruSectionsResult record;
      if (!loft({&a, &b}, record))
        continue;
      record.startPoint = a.position;
      record.endPoint = b.position;
      record.startWire = a.wire;
      record.endWire = b.wire;
      record.kind = 1;
      m_results.push_back(record);
    }

  // Taken before the caps are added, so caps alone do not count as success.
  const bool made = !m_results.empty();
  if (!closed && !m_sections.empty() && m_capType != 0)
  {
    const ThruSectionsSection first = m_sections.front(), last = m_sections.back();
    addCap(first, true);
    addCap(last, false);
  }
  return made;
}

bool loftProfileAlongCurve(TopoDS_Shape& result, const Geom_BSplineCurve* curve, int alignment, double width,
                           double height)
{
  ThruSectionsAlgo algo(curve);
  algo.setAlignment(alignment);
  algo.setWidth(width);
  algo.setHeight(height);
  algo.setPiecewise(false);
  algo.setSolid(true);
  ThruSectionsResult first;
  // No cap type is set here, so result 0 is the loft and not a start cap.
  if (!algo.build() || !algo.getResult(0, first))
  {
    result = TopoDS_Shape();
    return false;
  }
  result = first.shape;
  return true;
}
