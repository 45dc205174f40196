/*
 * Checks wire offsetting, wire translation and offset-curve conversion against shapes small enough
 * to work out by hand. Each test builds a polygon, passes it through the kernel bridge and
 * compares the resulting points with known coordinates. For null input or a negligible distance
 * the tests pin down what comes back instead: false, a null shape, or the very wire that was
 * passed in.
 */
#include "kvnOCTools.h"
#include "kvnOCOffsets.h"
#include "kvnOCTestUtils.h"

#include "OdGeLineSeg3d.h"
#include "OdGeOffsetCurve3d.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

#include <gtest/gtest.h>

#include <vector>

namespace
{
  using octest::polygon;
  using octest::vertices;

  TopoDS_Wire square(double side, double z)
  {
    return polygon({ gp_Pnt(0, 0, z), gp_Pnt(side, 0, z), gp_Pnt(side, side, z), gp_Pnt(0, side, z) }, true);
  }

  // Every vertex on the square [lo, hi]^2 boundary corners.
  void expectSquareCorners(const std::vector<gp_Pnt>& pts, double lo, double hi, double z)
  {
    // A failed ASSERT returns from this helper, not from the test that called it.
    ASSERT_EQ(pts.size(), 4u);
    for (const gp_Pnt& p : pts)
    {
      EXPECT_TRUE(std::fabs(p.X() - lo) < 1e-6 || std::fabs(p.X() - hi) < 1e-6) << p.X();
      EXPECT_TRUE(std::fabs(p.Y() - lo) < 1e-6 || std::fabs(p.Y() - hi) < 1e-6) << p.Y();
      EXPECT_NEAR(p.Z(), z, 1e-9);
    }
  }
}

TEST(kvnOCOffsets, WireOffsetsHaveSharpCornersAndKeepOpenWiresOpen)
{
  TopoDS_Wire out;
  ASSERT_TRUE(kvnOCOffsets::ocMakeWireOffset(square(4, 0), 1.0, out));
  EXPECT_TRUE(out.Closed());
  const std::vector<gp_Pnt> grown = vertices(out);
  // The kernel's side follows the wire's orientation: a counter-clockwise square grows.
  expectSquareCorners(grown, -1.0, 5.0, 0.0);

  TopoDS_Wire open;
  ASSERT_TRUE(kvnOCOffsets::ocMakeWireOffset(polygon({ gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0), gp_Pnt(5, 5, 0) }, false), 0.5,
    open));
  EXPECT_FALSE(open.Closed());

  // On failure the output argument must keep its old value, so it starts as a real square whose
  // four corners can be counted afterwards.
  TopoDS_Wire untouched = square(1, 0);
  EXPECT_FALSE(kvnOCOffsets::ocMakeWireOffset(TopoDS_Wire(), 1.0, untouched));
  EXPECT_EQ(vertices(untouched).size(), 4u);
}

TEST(kvnOCOffsets, SimpleOffsetsGrowWhateverTheOrientationAndKeepTheirHeight)
{
  const TopoDS_Wire ccw = square(4, 5.0);
  expectSquareCorners(vertices(kvnOCTools::ocSimpleOffsetWire(ccw, 1.0)), -1.0, 5.0, 5.0);
  // The same square walked clockwise. Here the sign of the distance decides between growing and
  // shrinking, not the winding, so +1 still gives -1 to 5.
  const TopoDS_Wire cw =
    polygon({ gp_Pnt(0, 0, 5), gp_Pnt(0, 4, 5), gp_Pnt(4, 4, 5), gp_Pnt(4, 0, 5) }, true);
  expectSquareCorners(vertices(kvnOCTools::ocSimpleOffsetWire(cw, 1.0)), -1.0, 5.0, 5.0);
  expectSquareCorners(vertices(kvnOCTools::ocSimpleOffsetWire(ccw, -0.5)), 0.5, 3.5, 5.0);
  // Off the old 1/40 grid.
  expectSquareCorners(vertices(kvnOCTools::ocSimpleOffsetWire(ccw, 0.0124)), -0.0124, 4.0124, 5.0);
  // IsSame compares the underlying shape and its location, so this asks for the input wire itself,
  // not an equal copy.
  EXPECT_TRUE(kvnOCTools::ocSimpleOffsetWire(ccw, 0.00001).IsSame(ccw));
  EXPECT_TRUE(kvnOCTools::ocSimpleOffsetWire(TopoDS_Wire(), 1.0).IsNull());

  // A pinched outline that a shrink splits in two keeps one of its polygons.
  const TopoDS_Wire pinched = polygon({ gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 4, 0), gp_Pnt(2.2, 4, 0),
                                        gp_Pnt(2.2, 0.8, 0), gp_Pnt(1.8, 0.8, 0), gp_Pnt(1.8, 4, 0), gp_Pnt(0, 4, 0) },
    true);
  // The bridge between the legs is 0.8 high, less than the 2 * 0.5 the shrink takes off, so it
  // vanishes. Each leg keeps 1.8 - 1.0 = 0.8 of its width; both together would span 3.0.
  const std::vector<gp_Pnt> half = vertices(kvnOCTools::ocSimpleOffsetWire(pinched, -0.5));
  ASSERT_FALSE(half.empty());
  double minX = 1e9, maxX = -1e9;
  for (const gp_Pnt& p : half)
  {
    minX = std::min(minX, p.X());
    maxX = std::max(maxX, p.X());
  }
  EXPECT_NEAR(maxX - minX, 0.8, 1e-6) << "one leg only";
}

TEST(kvnOCOffsets, TranslationAndOffsetCurves)
{
  const TopoDS_Wire w = square(2, 1.0);
  for (const gp_Pnt& p : vertices(kvnOCTools::ocSimpleTranslateWire(w, 2.0)))
    EXPECT_NEAR(p.Z(), 3.0, 1e-12);
  EXPECT_TRUE(kvnOCTools::ocSimpleTranslateWire(w, -0.000005).IsSame(w));

  OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  OdGeOffsetCurve3d off(seg, OdGeVector3d::kZAxis, 2.0);
  ASSERT_TRUE(off.setInterval(OdGeInterval(0.2, 0.7)));
  double s = 0, e = 0;
  // s and e receive the kernel curve's own end parameters, so the checks compare points and not
  // parameter values.
  const opencascade::handle<Geom_OffsetCurve> oc = kvnOCTools::ocOffsetCurve(&off, s, e);
  ASSERT_FALSE(oc.IsNull());
  EXPECT_NEAR(oc->Value(s).Distance(kvnOCTools::ocPtConv(off.evalPoint(0.2))), 0.0, 1e-9);
  EXPECT_NEAR(oc->Value(e).Distance(kvnOCTools::ocPtConv(off.evalPoint(0.7))), 0.0, 1e-9);
  EXPECT_TRUE(kvnOCTools::ocOffsetCurve(&seg, s, e).IsNull());
}
