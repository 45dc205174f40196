/*
 * Turns a border type, a width and a thickness into a closed section wire. set stores the sizes as
 * magnitudes plus offsets, makeCopingProfile picks the rows for the type, copies them into the
 * point slots and may set a shift, and makeRoundedProfileWire walks those slots, cutting rounded
 * corners back and joining arcs with straight lines. The slots hold unshifted points; both offsets
 * and the shift are added only while the wire is made. A type without rows or a kernel failure
 * comes back as a null shape.
 */
#include "SSwimPoolCopingProfile.h"

#include "kvnSwimPoolEnums.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <vector>

namespace {

struct P2
{
  double y, z;
};

P2 operator-(P2 a, P2 b) { return { a.y - b.y, a.z - b.z }; }
P2 operator+(P2 a, P2 b) { return { a.y + b.y, a.z + b.z }; }
P2 operator*(double k, P2 a) { return { k * a.y, k * a.z }; }
double lengthOf(P2 a) { return std::hypot(a.y, a.z); }
// A zero vector stays zero instead of dividing by zero; perpendicularsMeet then gets a zero
// determinant and the corner is refused.
P2 unit(P2 a)
{
  const double l = lengthOf(a);
  return l > 0.0 ? P2{ a.y / l, a.z / l } : P2{ 0.0, 0.0 };
}
gp_Pnt at(P2 a) { return gp_Pnt(0.0, a.y, a.z); }

// Where the line through a perpendicular to da meets the line through b perpendicular to db.
bool perpendicularsMeet(P2 a, P2 da, P2 b, P2 db, P2& centre)
{
  // Points p with (p - a) . da = 0 and (p - b) . db = 0.
  const double det = da.y * db.z - da.z * db.y;
  // Parallel directions, as at a rounded corner whose two sides run straight on, have no single
  // meeting point.
  if (std::fabs(det) < 1e-15)
    return false;
  const double ca = da.y * a.y + da.z * a.z, cb = db.y * b.y + db.z * b.z;
  centre = { (ca * db.z - cb * da.z) / det, (da.y * cb - db.y * ca) / det };
  return true;
}

void addLine(BRepBuilderAPI_MakeWire& wire, P2 a, P2 b)
{
  // Corner cuts that use up a whole side leave coincident ends, and the kernel makes no edge
  // between equal points.
  if (lengthOf(b - a) < 1e-12)
    return;
  BRepBuilderAPI_MakeEdge edge(at(a), at(b));
  if (edge.IsDone())
    wire.Add(edge.Edge());
}

void appendArcAsSegments(BRepBuilderAPI_MakeWire& wire, const Handle(Geom_Curve)& curve, double deflection)
{
  const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(curve);
  BRepAdaptor_Curve adaptor(edge);
  GCPnts_QuasiUniformDeflection sampling(adaptor, deflection, GeomAbs_C0);
  if (!sampling.IsDone())
    return;
  // Sample points count from 1, so the last chord starts at NbPoints() - 1.
  for (int i = 1; i < sampling.NbPoints(); ++i)
  {
    const gp_Pnt a = sampling.Value(i), b = sampling.Value(i + 1);
    if (a.Distance(b) > 1e-12)
      wire.Add(BRepBuilderAPI_MakeEdge(a, b).Edge());
  }
}

} // namespace

SSwimPoolCopingProfile::SSwimPoolCopingProfile(int type, double w, double t, double offset, int approximate)
{
  set(type, w, t, offset, approximate);
}

void SSwimPoolCopingProfile::set(int type, double w, double t, double offset, int approximate)
{
  borderType = type;
  width = std::fabs(w);
  thickness = std::fabs(t);
  // A negative thickness hangs the section below zero: t = -0.3 gives thickness 0.3 and offset
  // -0.3, so heights 0 to T land on -0.3 to 0.
  verticalOffset = t < 0.0 ? t : 0.0;
  horizontalOffset = offset;
  approximateArcs = approximate;
  horizontalShift = 0.0;
}

void SSwimPoolCopingProfile::setPoint(int index, double radius, double y, double z)
{
  if (index < 0 || index >= kSlots)
    return;
  points[size_t(index)] = Point{ radius, y, z };
}

TopoDS_Shape makeRoundedProfileWire(const SSwimPoolCopingProfile& profile, int n)
{
  if (n < 3 || n > SSwimPoolCopingProfile::kSlots - 1)
    return TopoDS_Shape();
  try
  {
    auto placed = [&](int i) {
      const SSwimPoolCopingProfile::Point& p = profile.points[size_t(i)];
      return P2{ p.y + profile.horizontalOffset + profile.horizontalShift, p.z + profile.verticalOffset };
    };
    BRepBuilderAPI_MakeWire wire;
    // Starting from the last corner gives corner 0 its incoming side. That side is drawn only by
    // the closing line, once the cut at the last corner is known.
    P2 first = placed(0), previous = placed(n - 1);
    for (int i = 0; i < n; ++i)
    {
      const P2 current = placed(i);
      const double r = std::fabs(profile.points[size_t(i)].radius);
      if (r == 0.0)
      {
        if (i > 0)
          addLine(wire, previous, current);
        previous = current;
        continue;
      }
      const P2 next = i == n - 1 ? first : placed(i + 1);
      // The stored radius is the length cut from both sides of the corner, not the radius of the
      // arc. previous may already be a cut point, but it lies on the same side, so the direction
      // holds.
      const P2 t1 = current + r * unit(previous - current), t2 = current + r * unit(next - current);
      P2 centre;
      if (!perpendicularsMeet(t1, t1 - current, t2, t2 - current, centre))
        return TopoDS_Shape();
      const P2 in = current - previous, out = next - current;
      const double phi = std::atan2(out.z, out.y) - std::atan2(in.z, in.y);
      // The arc radius follows from the cut and the turn: 90 degrees gives R = r, 60 degrees about
      // 1.73 r. phi can be off by a full turn, which moves phi / 2 by pi and leaves the tangent as
      // it was.
      const double R = std::fabs(r / std::tan(phi / 2.0));
      const P2 m = centre + R * unit(current - centre);
      if (i > 0)
        addLine(wire, previous, t1);
      GC_MakeArcOfCircle arc(at(t1), at(m), at(t2));
      if (!arc.IsDone())
        return TopoDS_Shape();
      if (profile.approximateArcs)
        appendArcAsSegments(wire, arc.Value(), profile.arcDeflection);
      else
        wire.Add(BRepBuilderAPI_MakeEdge(arc.Value()).Edge());
      // The closing line has to end where the arc of corner 0 begins, not at the corner itself.
      if (i == 0)
        first = t1;
      previous = t2;
    }
    addLine(wire, previous, first);
    return wire.IsDone() ? TopoDS_Shape(wire.Wire()) : TopoDS_Shape();
  }
  catch (const Standard_Failure&)
  {
    return TopoDS_Shape();
  }
}

TopoDS_Shape makeCopingProfile(SSwimPoolCopingProfile& profile)
{
  // A profile can be used again for another type, and a shift left from the last one would move
  // this section.
  profile.horizontalShift = 0.0;
  const double W = profile.width, T = profile.thickness;
  // With T = 0.7 these are 0.1, 0.3 and 0.4.
  const double t7 = T / 7, t37 = (T - t7) / 2, t47 = T - t37;
  struct Row
  {
    double r, y, z;
  };
  using Rows = std::vector<Row>; // assigned whole: gcc 12 misreads an assignment from a brace list
  Rows rows;
  bool reversed = false;
  switch (profile.borderType)
  {
  case SWIMPOOL_BORDER_SQUARE:
  case SWIMPOOL_BORDER_INFINITY_SQUARE:
    rows = Rows{ { 0, W, 0 }, { 0, 0, 0 }, { 0, 0, T }, { 0, W, T } };
    break;
  case SWIMPOOL_BORDER_SQUARE_FILLET:
    rows = Rows{ { 0, W, 0 }, { T / 20, 0, 0 }, { T / 10, 0, T }, { 0, W, T } };
    // The cut at the lower corner ends at y = T / 20, so this shift puts the start of the flat
    // underside at y = 0. The bullnose and wedge cases do the same with their own cuts.
    profile.horizontalShift = -T / 20;
    break;
  case SWIMPOOL_BORDER_REBATE_SQUARE:
    rows = Rows{ { 0, 0, 0 }, { 0, W, 0 }, { 0, W, T / 2 }, { 0, -T, T / 2 }, { 0, -T, -T / 2 }, { 0, 0, -T / 2 } };
    reversed = true;
    break;
  case SWIMPOOL_BORDER_REBATE_SQUARE_FILLET:
    rows = Rows{ { 0, 0, 0 }, { 0, W, 0 }, { 0, W, T / 2 }, { T / 10, -T, T / 2 }, { T / 20, -T, -T / 2 },
             { 0, 0, -T / 2 } };
    reversed = true;
    break;
  case SWIMPOOL_BORDER_BULLNOSE:
    // Two cuts of 0.45 T on a side of height T leave 0.1 T straight between the arcs.
    rows = Rows{ { 0, W, 0 }, { 0.9 * T / 2, 0, 0 }, { 0.9 * T / 2, 0, T }, { 0, W, T } };
    profile.horizontalShift = -0.9 * T / 2;
    break;
  case SWIMPOOL_BORDER_REBATE_BULLNOSE:
    rows = Rows{ { 0, 0, 0 }, { 0, W, 0 }, { 0, W, T / 2 }, { 0.7 * T / 2, -T, T / 2 }, { 0.7 * T / 2, -T, -T / 2 },
             { 0, 0, -T / 2 } };
    reversed = true;
    break;
  case SWIMPOOL_BORDER_WEDGE:
    rows = Rows{ { 0, W, 0 }, { T / 30, 0, 0 }, { T / 20, -T / 3, T }, { 0, W, T } };
    profile.horizontalShift = -T / 30;
    break;
  case SWIMPOOL_BORDER_STANDARD_HORIZONTAL:
    rows = Rows{ { 0, W, 0 }, { 0, 0, 0 }, { 0, 0, t7 }, { 0.7 * t37, -t37, t7 }, { 0.7 * t37, -t37, T }, { 0, W, T } };
    break;
  case SWIMPOOL_BORDER_STANDARD:
    rows = Rows{ { 0, W, 0 }, { 0, 0, 0 }, { 0, 0, t7 }, { 0.5 * t37, -t37, t7 }, { 0.5 * t37, -t37, T }, { 0, 0, T },
             { 0.4 * W / 4, W / 4, t47 }, { 0, W / 2, t47 }, { 0, W, t47 } };
    break;
  case SWIMPOOL_BORDER_INFINITY_ROUNDED:
    rows = Rows{ { 0, W, 0 }, { 0, 0, 0 }, { 0.8 * T / 2, 0, T }, { 0, W, T } };
    break;
  case SWIMPOOL_BORDER_INFINITY_WEDGE:
    rows = Rows{ { 0, W, 0 }, { 0, 0, 0 }, { 0, 0, T / 2 }, { 0, W, T } };
    break;
  default:
    return TopoDS_Shape();
  }
  int n = 0;
  for (const Row& row : rows)
    profile.setPoint(n++, row.r, row.y, row.z);
  TopoDS_Shape wire = makeRoundedProfileWire(profile, n);
  // The rebate rows run round the section the opposite way to the other types; reversing the wire
  // gives them all one sense.
  if (reversed && !wire.IsNull())
    wire.Reverse();
  return wire;
}
