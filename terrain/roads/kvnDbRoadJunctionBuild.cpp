// The junction's geometry, built in its own frame and moved by its placement:
// the through road along +Y with its asphalt, straight foot paths, crossings
// and the strips that even out two branches of different size; each branch
// with its two corners (corner 0 on the +Y side, so the outline runs once
// round the junction), curved foot paths, mouth asphalt, squared skewed mouth
// and crossing. Everything is built into scratch managers and taken over only
// when the build ends normally.
#include "kvnDbRoadJunction.h"
#include "kvnSiteBuildHold.h"
#include "kvnRenderSessionsSuspended.h"
#include "kvnRoadBuildCounter.h"

#include "TCircle2d.h"
#include "kvnLogElapsed.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "kvnDbCoreModule.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnOCTexturedPrisms.h"
#include "kvnTextureSpace.h"

#include "OdDbDatabase.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <GCE2d_MakeLine.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeSegment.hxx>
#include <GccAna_Circ2d2TanRad.hxx>
#include <GccEnt.hxx>
#include <GccEnt_QualifiedLin.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ShapeFix_Shape.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Lin2d.hxx>
#include <gp_Trsf.hxx>

#include <QElapsedTimer>
#include <QObject>

#include <array>
#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

// A distance across the branch as a distance along the through-road edge.
double skew(double x, double theta)
{
  // The angle is in radians, so up to just under one degree x comes back as it is, sign included.
  // Beyond that the result is x divided by the cosine of theta and made positive: 4 at 60 degrees
  // gives 8. A left branch passes a negative x with theta near pi, where the absolute value turns
  // -4 into 4.
  if (std::fabs(theta) < 0.017)
    return x;
  return std::fabs(x / std::sin(kPi / 2.0 - std::fabs(theta)));
}

gp_Pnt2d plan(const gp_Pnt& p) { return gp_Pnt2d(p.X(), p.Y()); }
OdGePoint3d odPoint(const gp_Pnt& p) { return OdGePoint3d(p.X(), p.Y(), p.Z()); }

// The four prism corners (p1 and p4 opposite) ordered so that the top faces up.
template <class P>
void faceUp(P& p1, P& p2, P& p3, P& p4)
{
  // Twice the signed area of the triangle p1, p2, p3 in plan, negative when it runs clockwise.
  const double cross = (p2.X() - p1.X()) * (p3.Y() - p1.Y()) - (p2.Y() - p1.Y()) * (p3.X() - p1.X());
  if (cross < 0.0)
  {
    // Both pairs must be swapped together. That mirrors the order while p1 and p4 stay opposite:
    // with (0,0), (1,0), (0,-1), (1,-1) the cross product is -1 before the swaps and 1 after them.
    std::swap(p1, p2);
    std::swap(p3, p4);
  }
}

// Thrown when a branch mouth has no width and so no direction. BuildRoadJunction catches it and
// reports a failed build.
struct BuildFailed
{
};

} // namespace

// One build's scratch state and the branch steps.
struct kvnDbRoadJunction::Build
{
  // Points 1 to 3 are the curve along the asphalt, from the through road over its middle to the
  // branch. Points 4 to 6 are the curve behind the foot path in the same order. The code below
  // relies on these positions by index.
  typedef std::array<gp_Pnt, 6> Corner;   // points 1..6 at [0..5]
  // Points 1 to 3 belong to corner 0 and run from the branch to the through road, 6 to 8 belong to
  // corner 1 and run from the through road to the branch. Points 4 and 5 are the ends of the
  // mouth, in the order in which the perimeter passes them, which differs between left and right.
  typedef std::array<gp_Pnt, 8> Outline;  // points 1..8 at [0..7]

  kvnDbRoadJunction& j;
  // A reference to the junction's own record, not a copy, so the record must not change while a
  // build runs.
  const SRoadJunctionParams& p;
  OdDbDatabase* db;
  // Centre, half the through road's width, elevation, asphalt thickness, foot path thickness and
  // crossing length. All lengths later in the build derive from these.
  double cx, cy, w, E, T, F, Zc;
  double attach;
  std::shared_ptr<kvnOCTextureManager> asphalt, crossing, footpath;
  TPolyline perimeter;
  kvnRoadJoinPointData joins[kJoinPointCount];
  double chordTolerance;

  // The foot path thickness comes in as an argument because it is zero outside road mode, whatever
  // the record holds.
  Build(kvnDbRoadJunction& junction, double footPathThick)
    : j(junction), p(junction.m_params),
      db(junction.database() ? junction.database() : junction.m_previewDatabase)
  {
    cx = p.centerX;
    cy = p.centerY;
    w = p.roadWayWidth / 2.0;
    E = p.Elevation;
    T = p.RoadWayThick;
    F = footPathThick;
    Zc = std::fabs(p.zebraCrossingLength);
    attach = E - F;
    chordTolerance = kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.01);
    // The managers take the junction's material manager here, so that one must exist before a
    // Build is constructed.
    for (auto* m : {&asphalt, &crossing, &footpath})
    {
      *m = std::make_shared<kvnOCTextureManager>();
      (*m)->Init(junction.m_materialManager);
    }
    // Join points start out invalid, and only the steps that run fill them in. A junction with one
    // branch therefore ends with three valid ones.
    for (kvnRoadJoinPointData& r : joins)
      r.clear();
  }

  // Throughout the build, side is true for the right branch and false for the left.
  double sigma(bool side) const { return side ? 1.0 : -1.0; }
  double angleOf(bool side) const { return side ? p.EngagementAngleRight : p.EngagementAngleLeft; }
  // The branch's direction measured from +X. The left angle is mirrored, so a positive angle leans
  // either branch towards +Y: 0.2 on the left becomes about 2.94, whose sine is still positive.
  double theta(bool side) const { return side ? angleOf(side) : kPi - angleOf(side); }
  double radiusOf(bool side) const
  {
    const double r = side ? p.EngagementRadiusRight : p.EngagementRadiusLeft;
    // A zero or negative radius is raised to 0.01, because the corner needs a real circle to touch
    // both lines.
    return r < 0.01 ? 0.01 : r;
  }
  double pathWidth(bool side) const { return side ? p.footPathRightWidth : p.footPathLeftWidth; }
  double branchWidth(bool side) const { return side ? p.EngagementWidthRight : p.EngagementWidthLeft; }
  bool hasPath(bool side) const { return side ? p.FootPathRightCreate : p.FootPathLeftCreate; }
  bool hasCrossing(bool side) const { return side ? p.CreateZebraCrossingRight : p.CreateZebraCrossingLeft; }

  void prism2d(double base, double height, gp_Pnt2d a, gp_Pnt2d b, gp_Pnt2d c, gp_Pnt2d d,
               std::shared_ptr<kvnOCTextureManager>& manager, double& la, double& lb, bool unitU = false,
               bool unitV = false)
  {
    faceUp(a, b, c, d);
    kvnOCTexturedPrisms::ocMakePrism(base, height, a, b, c, d, manager, la, lb, unitU, unitV, kvnOCTexturedPrisms::OcPrismUVAverage);
  }

  // Unlike prism2d, each top corner brings its own height, so the top may slope. faceUp swaps
  // whole points, and the heights travel with them.
  void block3d(double bottom, gp_Pnt a, gp_Pnt b, gp_Pnt c, gp_Pnt d, std::shared_ptr<kvnOCTextureManager>& manager)
  {
    faceUp(a, b, c, d);
    double la = 0.0, lb = 0.0;
    kvnOCTexturedPrisms::ocMakePrism(bottom, a, b, c, d, manager, la, lb, false, false, kvnOCTexturedPrisms::OcPrismUVAverage, false,
                            false);
  }

  // The corner where the branch of side meets the through road: corner 0 on the +Y side.
  bool calcEngagement(double z, bool side, bool corner, Corner& out) const
  {
    // s mirrors the work between right and left, tau between the +Y and the -Y corner, so one set
    // of formulas serves all four corners.
    const double s = sigma(side), th = theta(side), tau = corner ? -1.0 : 1.0;
    const double R = radiusOf(side), pw = pathWidth(side);
    // The branch is first laid out as wide as the through road, with its edge at e and the back of
    // its foot path at m, both measured along Y. Its real width is brought in by the shift at the
    // end.
    const double d = s * w, e = skew(d, th);
    const double b = s * (w + pw), m = skew(b, th);
    const gp_Dir2d along(0.0, 1.0), branch(std::cos(th), std::sin(th));
    const gp_Lin2d L1(gp_Pnt2d(cx + d, cy + tau * e), along);
    const gp_Lin2d L2(gp_Pnt2d(cx + d, cy + tau * e), branch);
    const gp_Lin2d L3(gp_Pnt2d(cx + d, cy + tau * m), branch);
    const gp_Lin2d L4(gp_Pnt2d(cx + b, cy + tau * m), along);
    // The side of the branch edge away from the branch axis.
    const gp_XY away = gp_XY(-branch.Y(), branch.X()) * (tau * s);

    // The one tangent circle outside the through road and outside the branch.
    auto solve = [&](const gp_Lin2d& road, const gp_Lin2d& edge, double radius, gp_Pnt2d& centre, gp_Pnt2d& onRoad,
                     gp_Pnt2d& onEdge) {
      // Two crossing lines have four tangent circles of a given radius, one in each sector. The
      // two sign tests below keep the sector beyond the road edge and off the branch.
      GccAna_Circ2d2TanRad circles(GccEnt::Unqualified(road), GccEnt::Unqualified(edge), radius, 1e-7);
      if (!circles.IsDone())
        return false;
      int found = 0;
      for (int i = 1; i <= circles.NbSolutions(); ++i)
      {
        const gp_Pnt2d c = circles.ThisSolution(i).Location();
        const gp_XY fromRoad = c.XY() - road.Location().XY();
        const gp_XY fromEdge = c.XY() - edge.Location().XY();
        if (s * fromRoad.X() <= 0.0 || fromEdge.Dot(away) <= 0.0)
          continue;
        ++found;
        centre = c;
        double u = 0.0, v = 0.0;
        circles.Tangency1(i, u, v, onRoad);
        circles.Tangency2(i, u, v, onEdge);
      }
      // Anything but exactly one remaining circle counts as failure, so the tangent points handed
      // back are never ambiguous.
      return found == 1;
    };
    gp_Pnt2d ca, a1, a3, cb, b4, b6;
    // The asphalt curve has the larger radius, so both circles share a centre and the foot path
    // keeps its width round the bend. Right side, centre at the origin, w 4, path 2, R 6, angle 0:
    // the inner circle has radius 8, the outer 6, both centred at (12, 12). The inner one touches
    // at (4, 12) and (12, 4), the outer at (6, 12) and (12, 6).
    if (!solve(L1, L2, R + pw, ca, a1, a3) || !solve(L4, L3, R, cb, b4, b6))
      return false;
    // The corner points of the two line pairs.
    auto meet = [](const gp_Lin2d& l, const gp_Lin2d& k, gp_Pnt2d& at) {
      Geom2dAPI_InterCurveCurve inter(new Geom2d_Line(l), new Geom2d_Line(k), 1e-6);
      if (inter.NbPoints() < 1)
        return false;
      at = inter.Point(1);
      return true;
    };
    gp_Pnt2d k1, k2;
    if (!meet(L1, L2, k1) || !meet(L4, L3, k2))
      return false;
    // The curve's middle: its point nearest the corner.
    auto middle = [](const gp_Pnt2d& k, const gp_Pnt2d& c, double r) {
      gp_XY v = k.XY() - c.XY();
      // With the corner on the centre there is no direction to normalize, so the centre itself is
      // returned.
      if (v.Modulus() < 1e-12)
        return c;
      v.Normalize();
      return gp_Pnt2d(c.XY() + v * r);
    };
    const gp_Pnt2d a2 = middle(k1, ca, R + pw), b5 = middle(k2, cb, R);
    // The branch narrowed from the through road's width, towards its axis.
    double delta = (p.roadWayWidth - branchWidth(side)) / 2.0;
    // skew drops the sign for a slanted branch, so it is put back here. A branch wider than the
    // through road has a negative delta and moves its corners outwards.
    if (delta != 0.0)
      delta = (delta > 0.0 ? 1.0 : -1.0) * std::fabs(skew(delta, th));
    // The shift runs along Y, parallel to the through road, so points 1 and 6... stay on their
    // road lines. With a road of 8 and a branch of 6, delta is 1: corner 0 moves by -1, corner 1
    // by +1, and the branch edges land 3 from the axis.
    const double shift = -tau * delta;
    const gp_Pnt2d pts[6] = {a1, a2, a3, b4, b5, b6};
    for (int i = 0; i < 6; ++i)
      out[i] = gp_Pnt(pts[i].X(), pts[i].Y() + shift, z);
    return true;
  }

  // a and b moved in plan onto the line from `from` to `to`, shifted by offset
  // along its normal (the direction turned left); their heights stay.
  static void calcPointProjection(const gp_Pnt& from, const gp_Pnt& to, gp_Pnt& a, gp_Pnt& b, double offset)
  {
    gp_XY dir(to.X() - from.X(), to.Y() - from.Y());
    // Without a line to project onto, both points are left as they were.
    if (dir.Modulus() < 1e-12)
      return;
    dir.Normalize();
    gp_XY origin(from.X(), from.Y());
    if (std::fabs(offset) > 1e-4)
      origin += gp_XY(-dir.Y(), dir.X()) * offset;
    for (gp_Pnt* pt : {&a, &b})
    {
      const gp_XY v = gp_XY(pt->X(), pt->Y()) - origin;
      const gp_XY on = origin + dir * v.Dot(dir);
      pt->SetX(on.X());
      pt->SetY(on.Y());
    }
  }

  // The arc through three points, or null.
  static opencascade::handle<Geom_TrimmedCurve> arc(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c)
  {
    GC_MakeArcOfCircle make(a, b, c);
    return make.IsDone() ? make.Value() : opencascade::handle<Geom_TrimmedCurve>();
  }

  int segmentsOf(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c) const
  {
    double length = 0.0;
    const double step = curveLengthAndStep(odPoint(a), odPoint(b), odPoint(c), chordTolerance, length);
    // Written as a negated comparison so that a NaN step is refused too. Zero tells the callers
    // that the curve cannot be divided.
    if (!(step > 0.0) || !std::isfinite(length / step))
      return 0;
    // Rounded down, so a curve shorter than one step also gives zero: 2.9 steps become 2, 0.9
    // becomes none.
    return int(std::floor(length / step));
  }

  void makeEngagementFootPath(const Corner& c, bool side)
  {
    // On the left both curves are reversed together. Equal fractions of the two still face each
    // other across the path, which the strips below depend on.
    opencascade::handle<Geom_TrimmedCurve> inner = side ? arc(c[0], c[1], c[2]) : arc(c[2], c[1], c[0]);
    opencascade::handle<Geom_TrimmedCurve> outer = side ? arc(c[3], c[4], c[5]) : arc(c[5], c[4], c[3]);
    if (inner.IsNull() || outer.IsNull())
      return;
    // The count comes from the asphalt curve, the longer of the two, and is used for both so that
    // the strips pair up.
    const int n = segmentsOf(c[0], c[1], c[2]);
    if (n <= 0)
      return;
    double la = 0.0, lb = 0.0;
    auto at = [n](const opencascade::handle<Geom_TrimmedCurve>& curve, int k) {
      const double u0 = curve->FirstParameter(), u1 = curve->LastParameter();
      return plan(curve->Value(u0 + (u1 - u0) * k / n));
    };
    for (int k = 0; k < n; ++k)
      prism2d(E, F - T, at(inner, k), at(outer, k), at(inner, k + 1), at(outer, k + 1), footpath, la, lb);
  }

  // The mouth's asphalt slab; an empty compound when any step fails, and the
  // rest of the junction builds without it.
  TopoDS_Shape makeEngagementAsphalt(std::array<gp_Pnt, 7> pts, bool squared) const
  {
    // pts is taken by value because the next step overwrites the heights.
    BRep_Builder builder;
    TopoDS_Compound result;
    builder.MakeCompound(result);
    try
    {
      addEngagementAsphalt(pts, squared, builder, result);
    }
    catch (const Standard_Failure&)
    {
      builder.MakeCompound(result);
    }
    return result;
  }

  void addEngagementAsphalt(std::array<gp_Pnt, 7>& pts, bool squared, BRep_Builder& builder,
                            TopoDS_Compound& result) const
  {
    // All points go to one height, which makes the wire flat and lets a face be laid on it.
    for (gp_Pnt& pt : pts)
      pt.SetZ(E - T);
    BRepBuilderAPI_MakeWire wire;
    bool curvesMade = true;
    auto segment = [&](int a, int b) {
      // Coincident points are skipped, since an edge between them cannot be made and asking for it
      // would throw. This happens when two neighbouring mouth points fall together.
      if (pts[a].Distance(pts[b]) > 1e-7)
        wire.Add(BRepBuilderAPI_MakeEdge(pts[a], pts[b]).Edge());
    };
    auto curve = [&](int a, int b, int c) {
      opencascade::handle<Geom_TrimmedCurve> t = arc(pts[a], pts[b], pts[c]);
      if (t.IsNull())
        curvesMade = false;
      else
        wire.Add(BRepBuilderAPI_MakeEdge(t).Edge());
    };
    // The wire runs once round the slab: along the through road from corner 1 to corner 0, out
    // along corner 0's curve, across the mouth, and back along corner 1's curve. The edges must be
    // added in this order, as each one has to connect to the wire made so far.
    segment(3, 0);
    curve(0, 1, 2);
    if (squared)
    {
      // Point 6 is where the shorter corner was carried out to. One of these two segments runs
      // along the branch and the other across its squared mouth.
      segment(2, 6);
      segment(6, 5);
    }
    else
      segment(2, 5);
    curve(5, 4, 3);
    // Every early return leaves the compound empty, because the shape is added only in the last
    // step.
    if (!curvesMade || !wire.IsDone())
      return;
    TopoDS_Wire w0 = wire.Wire();
    TopoDS_Wire fixed = kvnOCTools::fixWire(w0, TopoDS_Face(), 0.001, true, false, true, true, true, true, true,
                                            true, true, true, true, true, true, true, true, true, true, true, true,
                                            true, true, true, true, true, true);
    BRepBuilderAPI_MakeFace face(fixed.IsNull() ? w0 : fixed, false);
    if (!face.IsDone())
      return;
    OdGeVector3d normal = kvnDbCoreModule::ucsNormal(db);
    // A zero vector cannot be normalized, so the world's Z stands in for it.
    if (normal.isZeroLength())
      normal = OdGeVector3d::kZAxis;
    normal.normalize();
    BRepPrimAPI_MakePrism prism(face.Face(), gp_Vec(normal.x * T, normal.y * T, normal.z * T), false, true);
    if (!prism.IsDone())
      return;
    ShapeFix_Shape fix(prism.Shape());
    fix.Perform();
    builder.Add(result, fix.Shape());
  }

  void BuildPedestrianCrossing(double width, double length, double wA, double wB, bool pathA, bool pathB, gp_Pnt2d pp,
                               gp_Pnt2d qq, bool flip)
  {
    const double z0 = E - T - F, top = E, inner = E - F;
    // The crossing is laid out in a local frame round M, x across the carriageway and y along
    // length, then turned into place. Callers pass a negative length, so it extends towards local
    // -y.
    const gp_Pnt2d M((pp.X() + qq.X()) / 2.0, (pp.Y() + qq.Y()) / 2.0);
    double alpha = 0.0;
    const gp_Vec2d toQ(M, qq);
    if (toQ.Magnitude() > 1e-12)
      alpha = gp_Dir2d(toQ).Angle(gp_Dir2d(1.0, 0.0));
    // The angle is measured from the edge to +X and so comes out negative for an edge pointing to
    // +Y. Its absolute value is the turn needed: for the right branch at angle 0, -90 degrees
    // becomes 90, and local -y then points to +X.
    alpha = std::fabs(alpha);
    // The left branch gets half a turn more, so that its crossing extends to -X, away from the
    // through road.
    if (flip)
      alpha += kPi;
    const bool rotate = std::fabs(alpha) > 0.00174;
    // A ramp takes up the inner fifth of the narrower path, on both sides. Width 8 with paths 2
    // and 3 gives hw 4 and r 4.4, with the outer edges at 6 and 7.
    const double hw = width / 2.0, m = std::min(wA, wB), r = hw + 0.2 * m, oA = hw + wA, oB = hw + wB;
    auto p2 = [&](double x, double y) {
      gp_Pnt2d pt(M.X() + x, M.Y() + y);
      if (rotate)
        pt.Rotate(M, alpha);
      return pt;
    };
    auto p3 = [&](double x, double y, double z) {
      const gp_Pnt2d pt = p2(x, y);
      return gp_Pnt(pt.X(), pt.Y(), z);
    };
    double la = 0.0, lb = 0.0;
    if (pathA)
    {
      prism2d(z0, F + T, p2(-oA, length), p2(-r, length), p2(-oA, 0), p2(-r, 0), footpath, la, lb);
      la = lb = 0.0;
      // The ramp drops from the path's top at r to E - F at hw, which is also the top of the
      // crossing slab laid between the two sides.
      block3d(z0, p3(-r, length, top), p3(-hw, length, inner), p3(-r, 0, top), p3(-hw, 0, inner), footpath);
    }
    if (pathB)
    {
      la = lb = 0.0;
      block3d(z0, p3(hw, length, inner), p3(r, length, top), p3(hw, 0, inner), p3(r, 0, top), footpath);
      la = lb = 0.0;
      prism2d(z0, F + T, p2(r, length), p2(oB, length), p2(r, 0), p2(oB, 0), footpath, la, lb);
    }
    prism2d(z0, T, p2(-hw, length), p2(hw, length), p2(-hw, 0), p2(hw, 0), crossing, la, lb, true, true);
  }

  bool BuildRoadJunctionSide(bool side, double& extent0, double& extent1, Outline& outline)
  {
    extent0 = extent1 = 0.0;
    Corner c0, c1;
    // Both corners are solved before anything is added, so a branch that fails here leaves no
    // geometry of its own.
    if (!calcEngagement(E - T, side, false, c0) || !calcEngagement(E - T, side, true, c1))
      return false;
    const bool path = hasPath(side);
    if (path)
    {
      makeEngagementFootPath(c0, side);
      makeEngagementFootPath(c1, side);
      // With a foot path the outline follows its back, without one the asphalt curve.
      outline[0] = c0[5], outline[1] = c0[4], outline[2] = c0[3];
      outline[5] = c1[3], outline[6] = c1[4], outline[7] = c1[5];
    }
    else
    {
      outline[0] = c0[2], outline[1] = c0[1], outline[2] = c0[0];
      outline[5] = c1[0], outline[6] = c1[1], outline[7] = c1[2];
    }
    gp_Pnt P0 = c0[2], P1 = c1[2], S(0, 0, 0);
    bool squared = false;
    const double a = angleOf(side);
    // Below a tenth of a degree the two corners count as ending on one mouth line, and no squaring
    // is done.
    if (std::fabs(a) > 0.0017453292519943296)
    {
      // The corner that ends nearer the through road is carried out to the other's mouth line.
      const bool first = a > 0.0;
      // A positive angle leans the branch towards +Y, which puts corner 0's end further out, so
      // corner 1 is the one moved.
      Corner& moved = first ? c1 : c0;
      const Corner& kept = first ? c0 : c1;
      gp_Pnt G = moved[5], H = moved[2];
      // The old ends are kept before the projection changes G and H in place. The foot path block
      // below spans from old to new.
      const gp_Pnt M6 = G, M3 = H;
      calcPointProjection(kept[5], kept[2], G, H, 0.0);
      S = H;
      (first ? P1 : P0) = H;
      squared = true;
      if (path)
      {
        gp_Pnt g(G.X(), G.Y(), E), h(H.X(), H.Y(), E), m6(M6.X(), M6.Y(), E), m3(M3.X(), M3.Y(), E);
        block3d(E - T - F, m6, m3, g, h, footpath);
      }
    }
    // The order is fixed by addEngagementAsphalt, which picks the points by index. S is used only
    // when squared is true.
    const std::array<gp_Pnt, 7> mouth = {c0[0], c0[1], c0[2], c1[0], c1[1], c1[2], S};
    asphalt->AddAllFacesEx(4, 0, makeEngagementAsphalt(mouth, squared));
    const double pw = pathWidth(side);
    // P1 and P0 already lie on the squared mouth line, so the crossing starts there and meets the
    // slab at full width.
    if (hasCrossing(side))
      BuildPedestrianCrossing(branchWidth(side), -Zc, pw, pw, path, path, plan(P1), plan(P0), !side);
    if (!side)
    {
      // The mouth points start as copies of the curve ends and are then projected. The curve ends
      // themselves stay, so the outline of a skewed branch keeps the straight piece between curve
      // and mouth.
      outline[3] = outline[7];
      outline[4] = outline[0];
    }
    else
    {
      outline[3] = outline[0];
      outline[4] = outline[7];
    }
    // P0 to P1 runs towards -Y and its left normal points to +X. The offset is therefore positive
    // on the right and negative on the left, which moves the outline out past the crossing on
    // either side.
    calcPointProjection(P0, P1, outline[3], outline[4], hasCrossing(side) ? (side ? Zc : -Zc) : 0.0);
    // How far each corner reaches along the through road from the centre. run uses these to decide
    // the length of the straight part.
    extent0 = std::fabs(c0[0].Y() - cy);
    extent1 = std::fabs(c1[0].Y() - cy);

    // The slot is not the join point number less one: the left branch, number 4, sits in slot 2,
    // and the right branch, number 3, in slot 3.
    kvnRoadJoinPointData& r = joins[side ? 3 : 2];
    r.valid = true;
    r.end = side ? 3 : 4;
    r.ownerId = j.objectId();
    r.point.set((P0.X() + P1.X()) / 2.0, (P0.Y() + P1.Y()) / 2.0, attach);
    gp_Vec dir(P0, P1);
    dir.SetZ(0.0);
    gp_Trsf turn;
    // A quarter turn makes the mouth line into the outward direction: (0, -1) becomes (1, 0) on
    // the right and (-1, 0) on the left.
    turn.SetRotation(gp_Ax1(gp_Pnt(r.point.x, r.point.y, r.point.z), gp_Dir(0, 0, 1)), side ? kPi / 2 : -kPi / 2);
    dir.Transform(turn);
    // This must come before Normalize, which cannot handle a vector without length.
    if (dir.Magnitude() < 1e-12)
      throw BuildFailed();
    dir.Normalize();
    // With a crossing, the road attaches at the crossing's outer edge instead of at the mouth.
    if (hasCrossing(side))
      r.point += OdGeVector3d(dir.X(), dir.Y(), 0.0) * Zc;
    r.direction.set(dir.X(), dir.Y(), 0.0);
    return true;
  }

  void addPoint(double x, double y) { perimeter.appendPoint(OdGePoint3d(x, y, E)); }
  void addPoint(const gp_Pnt& pt) { addPoint(pt.X(), pt.Y()); }
  void addArc(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c, bool forward)
  {
    const gp_Pnt pa(a.X(), a.Y(), E), pb(b.X(), b.Y(), E), pc(c.X(), c.Y(), E);
    opencascade::handle<Geom_TrimmedCurve> curve = forward ? arc(pa, pb, pc) : arc(pc, pb, pa);
    // When no arc passes through the three points, a straight piece between the ends takes its
    // place, in the same direction of travel.
    if (curve.IsNull())
    {
      addPoint(forward ? pa : pc);
      addPoint(forward ? pc : pa);
      return;
    }
    const int n = segmentsOf(pa, pb, pc);
    const double u0 = curve->FirstParameter(), u1 = curve->LastParameter();
    if (n <= 0)
    {
      addPoint(curve->Value(u0));
      return;
    }
    // Both ends are included, so n segments give n + 1 points.
    for (int k = 0; k <= n; ++k)
      addPoint(curve->Value(u0 + (u1 - u0) * k / n));
  }

  // Steps 7 to 11 of the build; false when a branch cannot be built.
  bool run(CEntityMeshManager& meshes)
  {
    Outline left, right;
    double e0 = 0.0, e1 = 0.0;
    bool ok = false;
    switch (p.JunctionType)
    {
    case JUNCTION_LEFT_SIDE:
      ok = BuildRoadJunctionSide(false, e0, e1, left);
      break;
    case JUNCTION_RIGHT_SIDE:
      ok = BuildRoadJunctionSide(true, e0, e1, right);
      break;
    case JUNCTION_TWO_SIDES:
    {
      double a0 = 0.0, a1 = 0.0, b0 = 0.0, b1 = 0.0;
      ok = BuildRoadJunctionSide(false, a0, a1, left) && BuildRoadJunctionSide(true, b0, b1, right);
      if (!ok)
        break;
      // The straight part must reach past the larger corner on each end. With 10 on the left and
      // 12 on the right it runs to 12.
      e0 = std::max(a0, b0);
      e1 = std::max(a1, b1);
      const double xl = w + p.footPathLeftWidth, xr = w + p.footPathRightWidth;
      double la = 0.0, lb = 0.0;
      const double base = E - T - F, height = F - T;
      if (std::fabs(a0 - b0) > 0.001 + 1e-10)
      {
        // The side whose corner ends sooner gets a strip over the difference. For 10 on the left
        // and 12 on the right, the left path is filled from cy + 10 to cy + 12.
        if (b0 > a0 && p.FootPathLeftCreate)
          prism2d(base, height, gp_Pnt2d(cx - xl, cy + a0), gp_Pnt2d(cx - w, cy + a0), gp_Pnt2d(cx - xl, cy + b0),
                  gp_Pnt2d(cx - w, cy + b0), footpath, la, lb);
        else if (b0 <= a0 && p.FootPathRightCreate)
          prism2d(base, height, gp_Pnt2d(cx + w, cy + b0), gp_Pnt2d(cx + xr, cy + b0), gp_Pnt2d(cx + w, cy + a0),
                  gp_Pnt2d(cx + xr, cy + a0), footpath, la, lb);
      }
      if (std::fabs(a1 - b1) > 0.001 + 1e-10)
      {
        if (a1 < b1 - 1e-10 && p.FootPathLeftCreate)
          prism2d(base, height, gp_Pnt2d(cx - xl, cy - b1), gp_Pnt2d(cx - w, cy - b1), gp_Pnt2d(cx - xl, cy - a1),
                  gp_Pnt2d(cx - w, cy - a1), footpath, la, lb);
        else if (!(a1 < b1 - 1e-10) && p.FootPathRightCreate)
          prism2d(base, height, gp_Pnt2d(cx + w, cy - a1), gp_Pnt2d(cx + xr, cy - a1), gp_Pnt2d(cx + w, cy - b1),
                  gp_Pnt2d(cx + xr, cy - b1), footpath, la, lb);
      }
      break;
    }
    // An unknown type leaves ok false, and the caller words the message from the type's value.
    default:
      break;
    }
    if (!ok)
      return false;

    const double xl = w + p.footPathLeftWidth, xr = w + p.footPathRightWidth;
    double la = 0.0, lb = 0.0;
    // This needs e0 and e1, which is why the branches are built first.
    prism2d(E - T, T, gp_Pnt2d(cx - w, cy - e1), gp_Pnt2d(cx + w, cy - e1), gp_Pnt2d(cx - w, cy + e0),
            gp_Pnt2d(cx + w, cy + e0), asphalt, la, lb);
    la = lb = 0.0;
    // A side without a branch has no curved paths, so one straight path covers its whole length.
    // With two branches neither of these blocks is needed.
    if (p.FootPathLeftCreate && p.JunctionType == JUNCTION_RIGHT_SIDE)
      prism2d(E, F - T, gp_Pnt2d(cx - xl, cy - e1), gp_Pnt2d(cx - w, cy - e1), gp_Pnt2d(cx - xl, cy + e0),
              gp_Pnt2d(cx - w, cy + e0), footpath, la, lb);
    if (p.FootPathRightCreate && p.JunctionType == JUNCTION_LEFT_SIDE)
      prism2d(E, F - T, gp_Pnt2d(cx + w, cy - e1), gp_Pnt2d(cx + xr, cy - e1), gp_Pnt2d(cx + w, cy + e0),
              gp_Pnt2d(cx + xr, cy + e0), footpath, la, lb);
    // Zero without a crossing, so outline and join points move outwards only at an end that has
    // one.
    const double zt = p.CreateZebraCrossingTop ? Zc : 0.0, zb = p.CreateZebraCrossingBottom ? Zc : 0.0;
    if (p.CreateZebraCrossingTop)
      BuildPedestrianCrossing(p.roadWayWidth, -Zc, p.footPathLeftWidth, p.footPathRightWidth, p.FootPathLeftCreate,
                              p.FootPathRightCreate, gp_Pnt2d(cx - w, cy + e0 + Zc), gp_Pnt2d(cx + w, cy + e0 + Zc),
                              false);
    if (p.CreateZebraCrossingBottom)
      BuildPedestrianCrossing(p.roadWayWidth, -Zc, p.footPathLeftWidth, p.footPathRightWidth, p.FootPathLeftCreate,
                              p.FootPathRightCreate, gp_Pnt2d(cx - w, cy - e1), gp_Pnt2d(cx + w, cy - e1), false);

    const double xL = cx - w - (p.FootPathLeftCreate ? p.footPathLeftWidth : 0.0);
    const double xR = cx + w + (p.FootPathRightCreate ? p.footPathRightWidth : 0.0);
    // The outline goes clockwise seen from above: top left, top right, down the right side, bottom
    // right, bottom left, up the left side. Each branch is inserted where its side is passed, and
    // changing the order would make the outline cross itself.
    addPoint(xL, cy + e0 + zt);
    addPoint(xR, cy + e0 + zt);
    if (p.hasRightSide())
    {
      // The points of corner 0 are stored from the branch inwards, so false reverses them to
      // travel from the through road out to the branch.
      addArc(right[0], right[1], right[2], false);
      addPoint(right[3]);
      addPoint(right[4]);
      addArc(right[5], right[6], right[7], false);
    }
    addPoint(xR, cy - (e1 + zb));
    addPoint(xL, cy - (e1 + zb));
    if (p.hasLeftSide())
    {
      addArc(left[7], left[6], left[5], false);
      addPoint(left[3]);
      addPoint(left[4]);
      addArc(left[2], left[1], left[0], false);
    }
    for (int i = 0; i < 2; ++i)
    {
      kvnRoadJoinPointData& r = joins[i];
      r.valid = true;
      r.end = i + 1;
      r.ownerId = j.objectId();
      // Numbers 1 and 2 lie at the +Y and -Y ends of the through road, with directions pointing
      // away from the junction.
      r.point.set(cx, i == 0 ? cy + e0 + zt : cy - (e1 + zb), attach);
      r.direction.set(0.0, i == 0 ? 1.0 : -1.0, 0.0);
    }

    // The slots are assigned before the managers are handed to the mesh manager.
    bindMaterials();
    const double deflection = kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.03);
    for (const auto& m : {asphalt, crossing, footpath})
      meshes.addTextureManager(m, deflection, 0.52, true, false, false, 0, 0, 0, 80);
    return true;
  }

  // The face groups to the seven slots, by mode.
  void bindMaterials()
  {
    const bool road = p.JunctionMode == JUNCTION_MODE_ROAD, rural = p.JunctionMode == JUNCTION_MODE_RURAL;
    asphalt->resizeTexturedFaces(4);
    crossing->resizeTexturedFaces(3);
    footpath->resizeTexturedFaces(3);
    asphalt->setTexturedSpace(0, std::make_shared<kvnTextureSpacePlanar>());
    crossing->setTexturedSpace(0, std::shared_ptr<kvnTextureSpace>());
    footpath->setTexturedSpace(0, std::shared_ptr<kvnTextureSpace>());
    const int asphaltRoad[4] = {kAsphalt, kAsphaltBottom, kAsphaltBorder, kAsphalt};
    const int pathRoad[3] = {kFootpath, kAsphaltBottom, kAsphaltBottom};
    const int crossings[3] = {kZebraCrossing, kAsphaltBottom, kAsphaltBorder};
    // In any other mode the asphalt and foot path groups keep whatever reference they had, while
    // the crossing gets its slots in every mode.
    for (int g = 0; g < 4; ++g)
      if (road || rural)
        asphalt->setMaterialRefID(g, road ? asphaltRoad[g] : int(kRural));
    for (int g = 0; g < 3; ++g)
    {
      crossing->setMaterialRefID(g, crossings[g]);
      if (road || rural)
        footpath->setMaterialRefID(g, road ? pathRoad[g] : int(kShoulder));
    }
  }
};

void kvnDbRoadJunction::BuildRoadJunction(bool)
{
  assertWriteEnabled();
  if (!kvnSiteBuildHold::mayBuild(this))
    return;
  // Cleared in the record itself, before Build reads it. Join points are built at Elevation less
  // the foot path thickness, the height that applies without FootPathOut.
  m_params.FootPathOut = false;
  const double footPathThick = m_params.isRoadMode() ? m_params.footPathThick : 0.0;
  QElapsedTimer timer;
  timer.start();
  OdDbDatabase* pDb = database() ? database() : m_previewDatabase;
  // Created on the first build and reused by later ones.
  if (!m_materialManager)
  {
    m_materialManager = createMaterialManager(pDb);
    m_materialUICollector.setMaterialManager(m_materialManager, objectId());
    logElapsed(QStringLiteral("Road Junction Material"), int(timer.elapsed()));
  }
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  // A local object, so its scope covers the whole build and ends on the failure return as well.
  kvnRenderSessionsSuspended pause;

  Build build(*this, footPathThick);
  CEntityMeshManager meshes(pDb);
  // The scratch meshes start at the marker of the current ones, which they replace at the end.
  meshes.setStartGsMarker(m_meshManager.getStartGsMarker());
  bool built = false;
  QString failure;
  // An exception leaves built false, so all failures end in the same branch below. Exception types
  // other than these three pass on to the caller.
  try
  {
    built = build.run(meshes);
    if (!built)
      failure = m_params.JunctionType >= JUNCTION_LEFT_SIDE && m_params.JunctionType <= JUNCTION_TWO_SIDES
                  ? QObject::tr("a branch's corner cannot be built")
                  : QObject::tr("its junction type %1 is none of the three").arg(int(m_params.JunctionType));
  }
  catch (const Standard_Failure& e)
  {
    failure = QString::fromLatin1(e.GetMessageString());
  }
  catch (const OdError& e)
  {
    failure = e.description().toQString();
  }
  catch (const BuildFailed&)
  {
    failure = QObject::tr("a curve cannot be built");
  }
  if (!built)
  {
    // The previous meshes, outline and join points stay.
    const QString name = app && !objectId().isNull() ? app->objectReference(objectId()) : QStringLiteral("new");
    m_lastBuildError = QObject::tr("Road Junction %1 not built: %2").arg(name, failure);
    if (IkvnConsole* console = getConsole())
      console->printLine(OdString::fromQString(m_lastBuildError), 0);
    return;
  }
  m_lastBuildError.clear();
  // Curve ends and mouth points can coincide, for example at a branch with neither skew nor
  // crossing. Such zero-length pieces go before the vertices are counted, since fewer than three
  // cannot enclose an area.
  build.perimeter.removeShortSegments(true, 0.001);
  if (build.perimeter.vertexCount() > 2)
    build.perimeter.setClosed(true);
  // Everything built in the junction's own frame moves by its placement.
  meshes.subTransformBy(m_transform);
  for (kvnRoadJoinPointData& r : build.joins)
    r.transformBy(m_transform);
  for (TVertex* v = build.perimeter.firstVertex(); v; v = build.perimeter.nextVertex(v))
    v->setPoint(OdGePoint3d(v->getPoint()).transformBy(m_transform));
  meshes.setOdCadProperty(this);
  // Compared after the placement is applied and before m_perimeter is overwritten. Moving the
  // junction thus counts as a change, whereas copying first would hide every change.
  const bool outlineChanged = !build.perimeter.isEqual(m_perimeter);
  m_meshManager = meshes;
  m_buildTextureManagers[0] = build.asphalt;
  m_buildTextureManagers[1] = build.crossing;
  m_buildTextureManagers[2] = build.footpath;
  for (int i = 0; i < kJoinPointCount; ++i)
    m_joinPoints[i] = build.joins[i];
  m_perimeter.copyFrom(build.perimeter);
  logElapsed(QStringLiteral("Road Junction"), int(timer.elapsed()));
  // The version rises only with a new outline, so a rebuild that alters just materials or
  // thickness leaves it alone.
  if (outlineChanged)
    m_buildCounter = nextBuildVersion(m_buildCounter);
  recordGraphicsModified(true);
}
