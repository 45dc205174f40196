/*
 * Tests how kvnOCTools turns point lists and curves into wires and back, cleans them, and orders
 * loose curves into chains. Small figures on the unit square's corners have their expected points
 * stated outright. Where the answer is too long to write down it comes from a second source: the
 * kernel's wire explorer for reading order, a distance measurement for curve sampling, and a slow
 * chaining by plain scans for the sorter. Random input uses fixed seeds. Some calls append to
 * their output list, so lists used again are cleared or deliberately seeded first.
 */
#include "kvnOCTools.h"
#include "kvnPlanSplines.h"

#include "OdGeLineSeg3d.h"
#include "OdGeLine3d.h"
#include "OdGeCircArc3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdError.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <StdFail_NotDone.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Ax2.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
  OdGePoint3dArray pts(std::initializer_list<OdGePoint3d> list)
  {
    OdGePoint3dArray a;
    for (const auto& p : list)
      a.append(p);
    return a;
  }

  int edgeCount(const TopoDS_Shape& s)
  {
    int n = 0;
    for (TopExp_Explorer ex(s, TopAbs_EDGE); ex.More(); ex.Next())
      ++n;
    return n;
  }

  const OdGePoint3d A(0, 0, 0), B(1, 0, 0), C(1, 1, 0), D(0, 1, 0);

  OdSharedPtr<OdGeCurve3d> seg(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    return OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(a, b));
  }
}

// Wires whose edges are stored in walking order are read without the
// explorer; every kind of wire gives the explorer's walk.
TEST(kvnOCToolsWires, WiresAreReadInTheExplorersOrder)
{
  auto polygon = [](std::initializer_list<OdGePoint3d> points, bool close) {
    BRepBuilderAPI_MakePolygon p;
    for (const OdGePoint3d& q : points)
      p.Add(gp_Pnt(q.x, q.y, q.z));
    if (close)
      p.Close();
    return p.Wire();
  };
  // Rebuilds a wire from the same edges stored in another order. Only the storage changes, not the
  // connections, so the walk along it stays the same. The builder does not work out the closed
  // flag on its own, hence the copy from the source wire.
  auto restack = [](const TopoDS_Wire& wire, std::vector<int> order) {
    std::vector<TopoDS_Shape> edges;
    for (TopoDS_Iterator it(wire); it.More(); it.Next())
      edges.push_back(it.Value());
    TopoDS_Wire out;
    BRep_Builder b;
    b.MakeWire(out);
    for (int i : order)
      b.Add(out, edges[size_t(i)]);
    out.Closed(wire.Closed());
    return out;
  };
  const OdGePoint3d E(2, 0.5, 0);
  const TopoDS_Wire square = polygon({ A, B, C, D }, true);
  struct Case
  {
    const char* name;
    TopoDS_Wire wire;
  };
  const Case cases[] = {
    { "closed", square },
    { "open", polygon({ A, B, C, D }, false) },
    { "reversed", TopoDS::Wire(square.Reversed()) },
    { "stored out of order", restack(square, { 2, 0, 3, 1 }) },
    { "open, stored out of order", restack(polygon({ A, B, C, D, E }, false), { 3, 1, 0, 2 }) },
    { "back to a middle vertex", polygon({ A, B, C, D, B }, false) },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdGePoint3dArray expected;
    TopoDS_Vertex last;
    // The explorer yields the start vertex of each edge, so the far end of the last edge is added
    // after the loop. For a closed wire that repeats the first point: the square's four edges give
    // five points.
    for (BRepTools_WireExplorer ex(c.wire); ex.More(); ex.Next())
    {
      const gp_Pnt p = BRep_Tool::Pnt(ex.CurrentVertex());
      expected.append(OdGePoint3d(p.X(), p.Y(), p.Z()));
      last = TopExp::LastVertex(ex.Current(), true);
    }
    const gp_Pnt p = BRep_Tool::Pnt(last);
    expected.append(OdGePoint3d(p.X(), p.Y(), p.Z()));
    // IsSame asks for the very same vertex, not for another one at the same place.
    EXPECT_TRUE(kvnOCTools::ocWireStartVertex(c.wire).IsSame(BRepTools_WireExplorer(c.wire).CurrentVertex()));
    OdGePoint3dArray back;
    kvnOCTools::ocWireToPolyline(c.wire, back, false, 1e-9);
    ASSERT_EQ(back.size(), expected.size());
    for (unsigned i = 0; i < back.size(); ++i)
      EXPECT_TRUE(back[i].isEqualTo(expected[i])) << i;
  }
}

TEST(kvnOCToolsWires, PolylinesToWiresAndBack)
{
  TopoDS_Wire wire;
  kvnOCTools::ocPolylineToWire(pts({ A, B, C, D, A }), wire);
  EXPECT_TRUE(wire.Closed());
  EXPECT_EQ(edgeCount(wire), 4);
  OdGePoint3dArray back;
  kvnOCTools::ocWireToPolyline(wire, back);
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[0], back[4]);

  // An open polygon flagged closed gets its closing edge.
  kvnOCTools::ocPolylineToWire(pts({ A, B, C, D }), wire, false, true);
  EXPECT_TRUE(wire.Closed());
  EXPECT_EQ(edgeCount(wire), 4);

  kvnOCTools::ocPolylineToWire(pts({ A, B, C, D }), wire);
  EXPECT_FALSE(wire.Closed());
  // Without this the four points would follow the five already in the list, and the count would be
  // 9.
  back.clear();
  kvnOCTools::ocWireToPolyline(wire, back);
  EXPECT_EQ(back.size(), 4u);

  // Collinear vertices go when asked; the output list is appended to.
  kvnOCTools::ocPolylineToWire(pts({ A, OdGePoint3d(0.5, 0, 0), B, C }), wire);
  // The point (7, 7, 7) must stay in front. Of the wire's four points (0.5, 0, 0) goes, which
  // leaves 1 + 3 = 4 with A at index 1.
  back = pts({ OdGePoint3d(7, 7, 7) });
  kvnOCTools::ocWireToPolyline(wire, back, true, 1e-6);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[1], A);
  EXPECT_EQ(back[2], B);

  // Two kinds of failure: an empty list throws the drawing library's OdError, while two equal
  // points end in the kernel's StdFail_NotDone.
  EXPECT_THROW(kvnOCTools::ocPolylineToWire(OdGePoint3dArray(), wire), OdError);
  EXPECT_THROW(kvnOCTools::ocPolylineToWire(pts({ A, A }), wire), StdFail_NotDone);

  // In a plane: heights from the plane, 2D points from world x and y.
  OdGePoint2dArray flat;
  for (const auto& p : { A, B, C })
    flat.append(OdGePoint2d(p.x, p.y));
  // Three points flagged closed give three edges and read back as four points. The plane's origin
  // supplies the height, so B becomes (1, 0, 3).
  kvnOCTools::ocPolyline2DToWire(flat, wire, gp_Pnt(0, 0, 3), OdGeVector3d::kZAxis, true);
  EXPECT_TRUE(wire.Closed());
  OdGePoint3dArray lifted;
  kvnOCTools::ocWireToPolyline(wire, lifted);
  ASSERT_EQ(lifted.size(), 4u);
  EXPECT_EQ(lifted[1], OdGePoint3d(1, 0, 3));
  OdGePoint2dArray flatBack;
  kvnOCTools::ocWireToPolyline2D(wire, flatBack, gp_Pnt(0, 0, 3), OdGeVector3d::kZAxis);
  ASSERT_EQ(flatBack.size(), 4u);
  EXPECT_EQ(flatBack[2], OdGePoint2d(1, 1));
}

TEST(kvnOCToolsWires, CurveSampling)
{
  const opencascade::handle<Geom_Curve> circle = new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 1), gp_Dir(0, 0, 1)), 10.0);
  // The seed point A stays in front of the samples, so the loop below starts at 1, and the flat
  // list, which starts empty, is one shorter.
  OdGePoint3dArray points = pts({ A });
  kvnOCTools::ocCurveToPolyline(circle, points, 0.01);
  // On radius 10 a chord strays by 0.01 at a step of about 0.089 radians, which makes about 70
  // steps round the circle; the bound of 20 is a loose one.
  ASSERT_GT(points.size(), 20u);
  for (unsigned i = 1; i < points.size(); ++i)
    EXPECT_NEAR(OdGePoint3d(points[i].x, points[i].y, 0).distanceTo(OdGePoint3d::kOrigin), 10.0, 1e-9);
  OdGePoint3dArray tan;
  kvnOCTools::ocCurveToPolyline_Tan(circle, tan, 0.1);
  EXPECT_GE(tan.size(), 7u);
  OdGePoint2dArray flat;
  kvnOCTools::ocCurveToPolyline2D(circle, flat, 0.01, gp_Pnt(0, 0, 0), OdGeVector3d::kZAxis);
  EXPECT_EQ(flat.size(), points.size() - 1);
  EXPECT_THROW(kvnOCTools::ocCurveToPolyline(nullptr, points, 0.1), Standard_Failure);
}

namespace
{
  // The largest distance from points of the curve (at each tenth of each
  // knot span) to the polyline.
  template <class P>
  double largestGap(const opencascade::handle<Geom_BSplineCurve>& curve, const P& points)
  {
    // The last knot itself is not sampled, as j stops at 9. With fewer than two points best stays
    // at 1e300, so a sampler that returns next to nothing fails the limit instead of passing it.
    double gap = 0.0;
    for (int k = 1; k < curve->NbKnots(); ++k)
      for (int j = 0; j < 10; ++j)
      {
        const double u = curve->Knot(k) + (curve->Knot(k + 1) - curve->Knot(k)) * j / 10.0;
        const gp_Pnt c = curve->Value(u);
        double best = 1e300;
        for (unsigned i = 1; i < points.size(); ++i)
        {
          const gp_Pnt a(points[i - 1].x, points[i - 1].y, 0.0), b(points[i].x, points[i].y, 0.0);
          const gp_Vec ab(a, b), ac(a, c);
          const double l2 = ab.SquareMagnitude();
          // Clamping t to 0 through 1 keeps the nearest point on the segment rather than on the
          // line beyond it. Repeated points give l2 = 0, where the division has no meaning, so the
          // start is used.
          const double t = l2 > 0.0 ? std::max(0.0, std::min(1.0, ac.Dot(ab) / l2)) : 0.0;
          best = std::min(best, c.Distance(a.Translated(ab * t)));
        }
        gap = std::max(gap, best);
      }
    return gap;
  }
}

// Long waves whose samples a single quasi-uniform pass can reduce to the end
// points: every point of the curve stays within the deflection of the polyline.
TEST(kvnOCToolsWires, CurveSamplingFollowsLongWaves)
{
  // The sine repeats about every 62.8, so a length of 1000 holds some sixteen waves 5 high. A
  // polyline cut down to its end points would miss them by nearly 5, far beyond the limit of 0.02,
  // which is twice the deflection asked for.
  const struct
  {
    const char* name;
    double length;
    double (*y)(double);
  } cases[] = {
    { "symmetric wave, 1 km", 1000.0, [](double x) { return 5.0 * std::sin(x / 10.0); } },
    { "symmetric wave, 100 m", 100.0, [](double x) { return 5.0 * std::sin(x / 10.0); } },
    { "wave over a bow, 1 km", 1000.0,
      [](double x) { return kvnWaveOverBow(x, 1000.0); } },
  };
  for (const auto& c : cases)
  {
    const opencascade::handle<Geom_BSplineCurve> curve = kvnPlanSpline(c.length, c.y);
    OdGePoint3dArray points;
    kvnOCTools::ocCurveToPolyline(opencascade::handle<Geom_Curve>(curve), points, 0.01);
    EXPECT_LT(largestGap(curve, points), 0.02) << c.name;
    OdGePoint2dArray flat;
    kvnOCTools::ocCurveToPolyline2D(opencascade::handle<Geom_Curve>(curve), flat, 0.01, gp_Pnt(0, 0, 0), OdGeVector3d::kZAxis);
    EXPECT_LT(largestGap(curve, flat), 0.02) << c.name;
    EXPECT_EQ(flat.size(), points.size()) << c.name;
  }
}

TEST(kvnOCToolsWires, FixPolylineTable)
{
  // Each row gives the list, whether collinear points go, and the list expected. In the row that
  // stays closed, (0, 0.5, 0) lies on the side from D to A and goes, while the final A stays
  // although it equals the first point.
  const struct
  {
    const char* name;
    OdGePoint3dArray in;
    bool collinear;
    OdGePoint3dArray out;
  } cases[] = {
    { "single point", pts({ A }), true, pts({ A }) },
    { "duplicate in the middle", pts({ A, B, B, C }), false, pts({ A, B, C }) },
    { "a repeat of the first point stays without collinear removal", pts({ A, A, B }), false, pts({ A, A, B }) },
    { "a repeat of the first point goes with it", pts({ A, A, B }), true, pts({ A, B }) },
    { "collinear middle point", pts({ A, OdGePoint3d(0.5, 0, 0), B, C }), true, pts({ A, B, C }) },
    { "collinear kept when not asked", pts({ A, OdGePoint3d(0.5, 0, 0), B }), false,
      pts({ A, OdGePoint3d(0.5, 0, 0), B }) },
    { "closed stays closed", pts({ A, B, C, D, OdGePoint3d(0, 0.5, 0), A }), true, pts({ A, B, C, D, A }) },
    { "closed run of duplicates at the end", pts({ A, B, C, A, A }), false, pts({ A, B, C, A }) },
  };
  for (const auto& c : cases)
  {
    OdGePoint3dArray p = c.in;
    kvnOCTools::fixPolyline(p, c.collinear, 1e-6, 0.001);
    EXPECT_TRUE(kvnOCTools::odgeArrayEqual(p, c.out)) << c.name << " gave " << p.size() << " points";
  }
  OdGePoint2dArray p2;
  for (const auto& p : { A, B, B, C })
    p2.append(OdGePoint2d(p.x, p.y));
  kvnOCTools::fixPolyline2D(p2, false, 1e-6, 0.001);
  EXPECT_EQ(p2.size(), 3u);
}

TEST(kvnOCToolsWires, FixWireAndDirection)
{
  TopoDS_Wire null;
  EXPECT_THROW(kvnOCTools::fixWire(null, TopoDS_Face(), 0.001, true, false, true, true, true, true, true, true,
                 true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true),
    Standard_Failure);

  TopoDS_Wire wire;
  kvnOCTools::ocPolylineToWire(pts({ A, B, C, D, A }), wire, true);
  EXPECT_EQ(edgeCount(wire), 4);
  OdGePoint3dArray back;
  kvnOCTools::ocWireToPolyline(wire, back);
  EXPECT_EQ(back.size(), 5u);

  // A straight open polyline bounds no face; it still comes back whole.
  TopoDS_Wire line;
  kvnOCTools::ocPolylineToWire(pts({ A, B, OdGePoint3d(2, 0, 0) }), line);
  const TopoDS_Wire result = kvnOCTools::fixWire(line, TopoDS_Face(), 0.001, true, false, true, true, true, true,
    true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true);
  EXPECT_EQ(edgeCount(result), 2);
  // The given wire itself must come back, not a rebuilt one with equal edges.
  EXPECT_TRUE(result.IsSame(line));

  TopoDS_Wire ref, other;
  kvnOCTools::ocPolylineToWire(pts({ A, B, C }), ref);
  // The first edges point opposite ways, ref from A to B and other from B to A, so other is
  // turned.
  kvnOCTools::ocPolylineToWire(pts({ B, A, D }), other);
  const TopAbs_Orientation o = other.Orientation();
  kvnOCTools::ocForceWireSameDirection(ref, other);
  EXPECT_NE(other.Orientation(), o);
  // A right angle is not turned.
  TopoDS_Wire same;
  // From end to end this wire runs from C to A, against ref's A to C. Its first edge, from C to B,
  // stands at a right angle to ref's first edge, and that is what leaves it alone.
  kvnOCTools::ocPolylineToWire(pts({ C, B, A }), same);
  kvnOCTools::ocForceWireSameDirection(ref, same);
  EXPECT_EQ(same.Orientation(), TopAbs_FORWARD);
}

TEST(kvnOCToolsWires, SortConnectedCurves)
{
  const OdGePoint3d E(2, 1, 0), F(5, 5, 0), G(6, 5, 0);
  // Shuffled pieces of one chain: a-b, c-d, b-c, then d-e.
  OdArray<OdSharedPtr<OdGeCurve3d>> curves;
  curves.push_back(seg(A, B));
  curves.push_back(seg(C, D));
  curves.push_back(seg(B, C));
  curves.push_back(seg(D, E));
  // Matching ends to starts gives A-B, B-C, C-D, D-E, that is inputs 0, 2, 1, 3. The checks
  // compare addresses, so the chains must hold the caller's own curves.
  auto chains = kvnOCTools::sortConnectedCurves(curves, false, 1e-6);
  ASSERT_EQ(chains.size(), 1u);
  ASSERT_EQ(chains[0].size(), 4u);
  EXPECT_EQ(chains[0][0].get(), curves[0].get());
  EXPECT_EQ(chains[0][1].get(), curves[2].get());
  EXPECT_EQ(chains[0][3].get(), curves[3].get());
  EXPECT_EQ(curves.size(), 4u);

  // Two runs, joined by a line when asked.
  curves.push_back(seg(F, G));
  chains = kvnOCTools::sortConnectedCurves(curves, false, 1e-6);
  EXPECT_EQ(chains.size(), 2u);
  chains = kvnOCTools::sortConnectedCurves(curves, true, 1e-6);
  ASSERT_EQ(chains.size(), 1u);
  // Four curves, the joining line at index 4 and F-G make six. The line runs from the end of the
  // first run, E, to the start of the next, F.
  ASSERT_EQ(chains[0].size(), 6u);
  OdGePoint3d s, e;
  chains[0][4]->hasStartPoint(s);
  chains[0][4]->hasEndPoint(e);
  EXPECT_EQ(s, E);
  EXPECT_EQ(e, F);

  // A curve without end points (a full line) is not chained at the origin.
  OdArray<OdSharedPtr<OdGeCurve3d>> withLine;
  withLine.push_back(seg(A, B));
  // The line has no ends to report. Points left at their default lie at the origin, which is A, so
  // ignoring the missing ends would tie it to A-B or D-A.
  withLine.push_back(OdSharedPtr<OdGeCurve3d>(new OdGeLine3d(OdGePoint3d(9, 9, 0), OdGeVector3d::kXAxis)));
  withLine.push_back(seg(D, A));
  chains = kvnOCTools::sortConnectedCurves(withLine, false, 1e-6);
  ASSERT_EQ(chains.size(), 2u);
  EXPECT_EQ(chains[0].size(), 2u);
  EXPECT_EQ(chains[1].size(), 1u);
}

namespace
{
  // The chaining rules by plain scans: a curve goes in front of the first
  // chain starting where it ends (within the tolerance), then each chain in
  // turn takes over the first chain starting at its end (within gTol).
  std::vector<std::vector<const OdGeCurve3d*>> plainChains(
    const OdArray<OdSharedPtr<OdGeCurve3d>>& curves, double tolerance)
  {
    // A chain taken over by another is marked not alive but stays in the list, so that positions,
    // and with them the order of the result, do not shift. A curve without both end points has
    // ends false and never joins anything.
    struct Chain
    {
      std::vector<const OdGeCurve3d*> curves;
      OdGePoint3d start, end;
      bool ends = false, alive = true;
    };
    std::vector<Chain> chains;
    const OdGeTol stepTol(tolerance, tolerance);
    for (const auto& c : curves)
    {
      OdGePoint3d s, e;
      if (!c->hasStartPoint(s) || !c->hasEndPoint(e))
      {
        chains.push_back({ { c.get() }, {}, {}, false, true });
        continue;
      }
      // This pass only puts curves in front. For A-B, C-D, B-C, D-E it leaves A-B, then B-C with
      // C-D, then D-E; the second pass joins the three.
      auto hit = std::find_if(chains.begin(), chains.end(),
        [&](const Chain& ch) { return ch.ends && ch.start.isEqualTo(e, stepTol); });
      if (hit != chains.end())
      {
        hit->curves.insert(hit->curves.begin(), c.get());
        hit->start = s;
      }
      else
        chains.push_back({ { c.get() }, s, e, true, true });
    }
    for (size_t i = 0; i < chains.size(); ++i)
    {
      if (!chains[i].alive || !chains[i].ends)
        continue;
      // Each takeover moves the end, so the scan starts over from the first chain, and it finishes
      // because every takeover retires one. Leaving out j == i keeps a closed loop from taking
      // over itself.
      for (bool merged = true; merged;)
      {
        merged = false;
        for (size_t j = 0; j < chains.size(); ++j)
          if (j != i && chains[j].alive && chains[j].ends && chains[j].start.isEqualTo(chains[i].end))
          {
            chains[i].curves.insert(chains[i].curves.end(), chains[j].curves.begin(), chains[j].curves.end());
            chains[i].end = chains[j].end;
            chains[j].alive = false;
            merged = true;
            break;
          }
      }
    }
    std::vector<std::vector<const OdGeCurve3d*>> result;
    for (const Chain& ch : chains)
      if (ch.alive)
        result.push_back(ch.curves);
    return result;
  }
}

TEST(kvnOCToolsWires, SortConnectedCurvesMatchesPlainScansNearCellEdges)
{
  // Ends on the lookup's cell edges (four tolerances apart), half of them
  // moved by up to 0.9 tolerance, with branches, closed loops and curves
  // without ends: the chains of the plain scans, curve for curve.
  const double tol = 1e-3, cell = 4 * tol;
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> step(-1, 1), coin(0, 1);
  // Each coordinate moves by less than the tolerance, but two together can shift a point by up to
  // 0.9 * 1.41 = 1.27 tolerances, so ends can fall on either side of the limit.
  std::uniform_real_distribution<double> jitter(-0.9 * tol, 0.9 * tol);
  for (int round = 0; round < 4; ++round)
  {
    OdArray<OdSharedPtr<OdGeCurve3d>> curves;
    OdGePoint3d at(0, 0, 0);
    for (int i = 0; i < 600; ++i)
    {
      OdGePoint3d to = at + OdGeVector3d(step(rng), step(rng), round % 2 ? step(rng) : 0) * cell;
      // A step of zero in all directions would give a curve without length, so it becomes one cell
      // along x.
      if (to == at)
        to.x += cell;
      OdGePoint3d a = at, b = to;
      if (coin(rng))
        a += OdGeVector3d(jitter(rng), jitter(rng), jitter(rng) * (round % 2));
      curves.push_back(seg(a, b));
      if (i % 97 == 0)
        curves.push_back(OdSharedPtr<OdGeCurve3d>(new OdGeLine3d(at, OdGeVector3d::kXAxis)));
      // Now and then back to a point already passed: branches and loops.
      at = i % 53 == 0 ? OdGePoint3d(0, 0, 0) : to;
    }
    std::shuffle(curves.begin(), curves.end(), rng);
    // Both methods get the same shuffled array. The order of the curves decides which chain is
    // found first at a branch, so the results must agree in order as well as in content.
    const auto chains = kvnOCTools::sortConnectedCurves(curves, false, tol);
    const auto expected = plainChains(curves, tol);
    ASSERT_EQ(chains.size(), expected.size()) << round;
    for (size_t c = 0; c < expected.size(); ++c)
    {
      ASSERT_EQ(chains[unsigned(c)].size(), expected[c].size()) << round << " " << c;
      for (size_t k = 0; k < expected[c].size(); ++k)
        EXPECT_EQ(chains[unsigned(c)][unsigned(k)].get(), expected[c][k]) << round << " " << c << " " << k;
    }
  }
}

TEST(kvnOCToolsWires, SortConnectedCurvesAgreesWithAPlainChaining)
{
  // One long chain shuffled: every piece joins, in order.
  std::mt19937 rng(7);
  const int n = 2000;
  OdArray<OdSharedPtr<OdGeCurve3d>> ordered;
  // Piece i ends exactly where piece i + 1 starts; piece 3 runs from (3, 1) to (4, 3). x grows
  // with every piece, so no joint comes up twice and just one chain is possible.
  for (int i = 0; i < n; ++i)
    ordered.push_back(seg(OdGePoint3d(i, (i * 7) % 5, 0), OdGePoint3d(i + 1, ((i + 1) * 7) % 5, 0)));
  OdArray<OdSharedPtr<OdGeCurve3d>> shuffled = ordered;
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  const auto chains = kvnOCTools::sortConnectedCurves(shuffled, false, 1e-6);
  ASSERT_EQ(chains.size(), 1u);
  ASSERT_EQ(chains[0].size(), unsigned(n));
  for (int i = 0; i < n; ++i)
    EXPECT_EQ(chains[0][i].get(), ordered[i].get()) << i;
}
