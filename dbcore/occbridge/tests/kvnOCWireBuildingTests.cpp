/*
 * Checks kvnOCWireBuilding by holding its wires against those of the kernel's own builders. The
 * offset tests compare mitredOffset vertex by vertex with BRepOffsetAPI_MakeOffset, then go
 * through wires it must refuse by returning false. The chaining test feeds equal edge lists to
 * chained and to BRepBuilderAPI_MakeWire and compares the two wires edge by edge, down to curves,
 * tolerances and shared vertices. There the kernel supplies the expected result even where it
 * makes no wire.
 */
#include "kvnOCWireBuilding.h"

#include "kvnOCTestUtils.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_Curve.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
  // A ring about 12 across whose radius waves five times round it.
  std::vector<gp_Pnt> wavyRing(int n, bool clockwise = false, double z = 0.0)
  {
    std::vector<gp_Pnt> out;
    for (int i = 0; i < n; ++i)
    {
      // The radius runs between 5.2 and 6.8. The angle is negated inside the sine too, so the
      // clockwise ring traces the same outline backwards and differs only in its sense.
      const double a = (clockwise ? -2.0 : 2.0) * M_PI * i / n, r = 6.0 + 0.8 * std::sin(5 * a);
      out.emplace_back(r * std::cos(a), r * std::sin(a), z);
    }
    return out;
  }

  TopoDS_Wire polygon(const std::vector<gp_Pnt>& points, bool close = true)
  {
    return octest::polygon(points, close);
  }
  using octest::vertices;

  // The kernel's offset of a closed wire with intersection joins, turned to
  // run as the wire runs; false when the kernel makes none.
  bool kernelOffset(const TopoDS_Wire& wire, double offset, std::vector<gp_Pnt>& out)
  {
    BRepOffsetAPI_MakeOffset maker(wire, GeomAbs_Intersection, false);
    maker.Perform(offset, 0.0);
    // An offset that falls into several pieces comes back as another shape type than a wire; out
    // then stays as it was.
    if (!maker.IsDone() || maker.Shape().ShapeType() != TopAbs_WIRE)
      return false;
    TopoDS_Wire result = TopoDS::Wire(maker.Shape());
    const auto direction = [](const TopoDS_Wire& w) {
      BRepTools_WireExplorer ex(w);
      return gp_Vec(BRep_Tool::Pnt(ex.CurrentVertex()), BRep_Tool::Pnt(TopExp::LastVertex(ex.Current(), true)));
    };
    // More than a right angle between the first edges means that the kernel's wire runs the other
    // way. Without the turn the vertex lists would be in opposite order and could not be compared
    // by index.
    if (direction(wire).Angle(direction(result)) > M_PI / 2)
      result.Reverse();
    out = vertices(result);
    return true;
  }
}

TEST(kvnOCWireBuilding, MitredOffsetsAreTheKernelsWhereTheyKeepEverySide)
{
  // The point (5, 0) lies in the middle of a side. The two sides meeting there are in line, so
  // their offsets have no single crossing point, yet the vertex count must still match the
  // kernel's.
  const std::vector<gp_Pnt> square = { gp_Pnt(0, 0, 2.5), gp_Pnt(5, 0, 2.5), gp_Pnt(10, 0, 2.5), gp_Pnt(10, 10, 2.5),
    gp_Pnt(0, 10, 2.5) };
  // The corner at (2, 2) points inwards: grown by 0.4 its sides move to y = 2.4 and x = 2.4 and
  // meet at (2.4, 2.4), while (6, 0) goes out to (6.4, -0.4).
  const std::vector<gp_Pnt> ell = { gp_Pnt(0, 0, 0), gp_Pnt(6, 0, 0), gp_Pnt(6, 2, 0), gp_Pnt(2, 2, 0),
    gp_Pnt(2, 5, 0), gp_Pnt(0, 5, 0) };
  struct Case
  {
    std::string name;
    std::vector<gp_Pnt> points;
    double offset;
  };
  const std::vector<Case> cases = { { "wavy 12 grown", wavyRing(12), 0.3 }, { "wavy 12 shrunk", wavyRing(12), -0.3 },
    { "wavy 40 clockwise grown", wavyRing(40, true), 1.0 },
    { "wavy 40 clockwise shrunk", wavyRing(40, true), -0.3 }, { "wavy 400 grown", wavyRing(400), 0.3 },
    { "square with a straight corner, raised", square, 0.5 }, { "square shrunk", square, -0.5 },
    { "ell grown", ell, 0.4 }, { "ell shrunk", ell, -0.4 } };
  for (const Case& c : cases)
  {
    const TopoDS_Wire wire = polygon(c.points);
    std::vector<gp_Pnt> want;
    ASSERT_TRUE(kernelOffset(wire, c.offset, want)) << c.name;
    TopoDS_Wire got;
    ASSERT_TRUE(kvnOCWireBuilding::mitredOffset(wire, c.offset, got)) << c.name;
    EXPECT_TRUE(got.Closed()) << c.name;
    const std::vector<gp_Pnt> mine = vertices(got);
    ASSERT_EQ(mine.size(), want.size()) << c.name;
    for (size_t i = 0; i < mine.size(); ++i)
      EXPECT_LT(mine[i].Distance(want[i]), 1e-9) << c.name << " vertex " << i;
  }
}

TEST(kvnOCWireBuilding, MitredOffsetsThatLoseASideOrCrossThemselvesAreLeftToTheKernel)
{
  TopoDS_Wire out;
  // Shrunk past its middle: every side turns back.
  const TopoDS_Wire square = polygon({ gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 4, 0), gp_Pnt(0, 4, 0) });
  // Each side would be 4 - 2 * 2.5 = -1 long, which means that it runs backwards.
  EXPECT_FALSE(kvnOCWireBuilding::mitredOffset(square, -2.5, out));
  // A ring open by a gap of 0.4 between two faces of its tips: grown by 0.5
  // they pass each other.
  const TopoDS_Wire ring = polygon({ gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, 4.8, 0), gp_Pnt(8, 4.8, 0),
    gp_Pnt(8, 2, 0), gp_Pnt(2, 2, 0), gp_Pnt(2, 8, 0), gp_Pnt(8, 8, 0), gp_Pnt(8, 5.2, 0), gp_Pnt(10, 5.2, 0),
    gp_Pnt(10, 10, 0), gp_Pnt(0, 10, 0) });
  // Grown by 0.1 the tips at y = 4.8 and 5.2 reach 4.9 and 5.1 and stay 0.2 apart. Grown by 0.5
  // they reach 5.3 and 4.7. No side has turned back by then, so the refusal has to come from
  // finding the crossing.
  EXPECT_TRUE(kvnOCWireBuilding::mitredOffset(ring, 0.1, out));
  EXPECT_FALSE(kvnOCWireBuilding::mitredOffset(ring, 0.5, out));
  // A tip that turns back on itself.
  EXPECT_FALSE(
    kvnOCWireBuilding::mitredOffset(polygon({ gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(0, 0.5, 0) }), 0.1, out));
  // Open, tilted, curved or no wire at all.
  EXPECT_FALSE(kvnOCWireBuilding::mitredOffset(
    polygon({ gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 4, 0) }, false), 0.1, out));
  // Three corners lie at z = 0 and one at z = 1, so no plane holds all four.
  EXPECT_FALSE(kvnOCWireBuilding::mitredOffset(
    polygon({ gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 4, 1), gp_Pnt(0, 4, 0) }), 0.1, out));
  // The arc is the one curved side of an otherwise flat and closed outline, so it alone is the
  // ground for refusing.
  const TopoDS_Edge arc = BRepBuilderAPI_MakeEdge(
    GC_MakeArcOfCircle(gp_Pnt(4, 0, 0), gp_Pnt(5, 2, 0), gp_Pnt(4, 4, 0)).Value()).Edge();
  BRepBuilderAPI_MakeWire rounded;
  rounded.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0)).Edge());
  rounded.Add(arc);
  rounded.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(4, 4, 0), gp_Pnt(0, 0, 0)).Edge());
  EXPECT_FALSE(kvnOCWireBuilding::mitredOffset(rounded.Wire(), 0.1, out));
  EXPECT_FALSE(kvnOCWireBuilding::mitredOffset(TopoDS_Wire(), 0.1, out));
}

namespace
{
  // What a test compares of two wires: per edge in the wire's order its
  // curve, range and orientation, its vertices' points and tolerances, and
  // whether it shares its start with the edge before.
  void expectSameWire(const TopoDS_Wire& got, const TopoDS_Wire& want, const std::string& name)
  {
    // A failed ASSERT leaves this helper, not the calling test, so later cases still run. Two null
    // wires count as equal and have no edges to walk.
    ASSERT_EQ(got.IsNull(), want.IsNull()) << name;
    if (want.IsNull())
      return;
    EXPECT_EQ(got.Closed(), want.Closed()) << name;
    std::vector<TopoDS_Edge> a, b;
    // TopoDS_Iterator gives the edges as they are stored, so another storage order counts as a
    // difference even where the walk along the wire would be the same.
    for (TopoDS_Iterator it(got); it.More(); it.Next())
      a.push_back(TopoDS::Edge(it.Value()));
    for (TopoDS_Iterator it(want); it.More(); it.Next())
      b.push_back(TopoDS::Edge(it.Value()));
    ASSERT_EQ(a.size(), b.size()) << name;
    for (size_t k = 0; k < a.size(); ++k)
    {
      double fa = 0, la = 0, fb = 0, lb = 0;
      const opencascade::handle<Geom_Curve> ca = BRep_Tool::Curve(a[k], fa, la), cb = BRep_Tool::Curve(b[k], fb, lb);
      EXPECT_EQ(ca.get(), cb.get()) << name << " edge " << k;
      EXPECT_EQ(fa, fb) << name << " edge " << k;
      EXPECT_EQ(la, lb) << name << " edge " << k;
      EXPECT_EQ(a[k].Orientation(), b[k].Orientation()) << name << " edge " << k;
      TopoDS_Vertex a0, a1, b0, b1;
      TopExp::Vertices(a[k], a0, a1, true);
      TopExp::Vertices(b[k], b0, b1, true);
      EXPECT_LT(BRep_Tool::Pnt(a0).Distance(BRep_Tool::Pnt(b0)), 1e-12) << name << " edge " << k;
      EXPECT_LT(BRep_Tool::Pnt(a1).Distance(BRep_Tool::Pnt(b1)), 1e-12) << name << " edge " << k;
      EXPECT_NEAR(BRep_Tool::Tolerance(a0), BRep_Tool::Tolerance(b0), 1e-12) << name << " edge " << k;
      EXPECT_NEAR(BRep_Tool::Tolerance(a1), BRep_Tool::Tolerance(b1), 1e-12) << name << " edge " << k;
      EXPECT_NEAR(BRep_Tool::Parameter(a0, a[k]), BRep_Tool::Parameter(b0, b[k]), 1e-12) << name << " edge " << k;
      EXPECT_NEAR(BRep_Tool::Parameter(a1, a[k]), BRep_Tool::Parameter(b1, b[k]), 1e-12) << name << " edge " << k;
      // For the first edge this wraps to the last, so the closing joint is compared as well; a
      // single edge is held against itself. The check asks that both wires agree on sharing the
      // vertex, so an open end passes when it is open in both.
      const size_t before = (k + a.size() - 1) % a.size();
      EXPECT_EQ(TopExp::LastVertex(a[before], true).IsSame(a0), TopExp::LastVertex(b[before], true).IsSame(b0))
        << name << " edge " << k;
    }
  }

  // One straight edge per pair of neighbours, each with vertices of its own. Every start but the
  // first is shifted along x by gap while the ends stay, so the joints are open by that much.
  // Fewer than two points give no edges.
  std::vector<TopoDS_Edge> segments(const std::vector<gp_Pnt>& points, double gap)
  {
    std::vector<TopoDS_Edge> out;
    for (size_t i = 0; i + 1 < points.size(); ++i)
      out.push_back(BRepBuilderAPI_MakeEdge(points[i].Translated(gp_Vec(i > 0 ? gap : 0.0, 0, 0)), points[i + 1])
                      .Edge());
    return out;
  }
}

TEST(kvnOCWireBuilding, ChainedWiresAreTheKernelsWireBuilders)
{
  std::vector<gp_Pnt> ring = wavyRing(200);
  // Repeating the first point makes 200 edges that end where they began; the first 50 points then
  // give an open chain of 49.
  ring.push_back(ring.front());
  const std::vector<gp_Pnt> open(ring.begin(), ring.begin() + 50);
  const auto fromWire = [](const TopoDS_Wire& wire) {
    std::vector<TopoDS_Edge> out;
    for (BRepTools_WireExplorer ex(wire); ex.More(); ex.Next())
      out.push_back(ex.Current());
    return out;
  };
  // Each case makes its edges afresh: the builders move and widen the
  // vertices they join.
  struct Case
  {
    std::string name;
    std::function<std::vector<TopoDS_Edge>()> edges;
  };
  // The gaps of 4e-8 and 2e-8 are below the kernel's default vertex tolerance of 1e-7, so these
  // ends still count as meeting.
  const std::vector<Case> cases = {
    { "closed ring, ends meeting exactly", [&] { return segments(ring, 0.0); } },
    { "closed ring, starts a little off the ends", [&] { return segments(ring, 4e-8); } },
    { "open chain", [&] { return segments(open, 2e-8); } },
    { "edges on shared vertices", [&] { return fromWire(polygon(wavyRing(30))); } },
    { "one edge", [&] { return segments({ gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0) }, 0.0); } },
    { "edges out of order",
      [&] {
        std::vector<TopoDS_Edge> e = segments(open, 0.0);
        std::swap(e[3], e[7]);
        return e;
      } },
    { "a reversed edge",
      [&] {
        std::vector<TopoDS_Edge> e = segments(open, 0.0);
        e[4].Reverse();
        return e;
      } },
    { "a chain that comes back to one of its middle vertices",
      [&] {
        return segments({ gp_Pnt(0, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(2, 2, 0), gp_Pnt(1, 3, 0), gp_Pnt(2, 0, 0),
                          gp_Pnt(3, -1, 0) },
          0.0);
      } },
    { "no edges", [] { return std::vector<TopoDS_Edge>(); } },
  };
  for (const Case& c : cases)
  {
    const std::vector<TopoDS_Edge> mine = c.edges(), theirs = c.edges();
    BRepBuilderAPI_MakeWire kernel;
    for (const TopoDS_Edge& e : theirs)
      kernel.Add(e);
    // The same curves for both, so that the edges can be compared curve by curve.
    std::vector<TopoDS_Edge> same;
    // Edges made separately have equal curves that are different objects, and expectSameWire
    // compares the handles. Each pass therefore puts the curve of the kernel's edge into the
    // matching edge of the other list.
    for (size_t k = 0; k < mine.size(); ++k)
    {
      double f = 0, l = 0;
      const opencascade::handle<Geom_Curve> curve = BRep_Tool::Curve(theirs[k], f, l);
      BRep_Builder().UpdateEdge(mine[k], curve, BRep_Tool::Tolerance(mine[k]));
      same.push_back(mine[k]);
    }
    // A builder that ends undone, as with no edges, stands for a null wire, which chained must
    // then return as well.
    expectSameWire(kvnOCWireBuilding::chained(same), kernel.IsDone() ? kernel.Wire() : TopoDS_Wire(), c.name);
  }
}
