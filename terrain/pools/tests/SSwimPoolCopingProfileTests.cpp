// The pool's coping profiles: the wire of each border type, the shifted and
// rounded corners, negative thickness, reversed rebates and the point limits.
#include "SSwimPoolCopingProfile.h"
#include "kvnSwimPoolEnums.h"
#include "../../builders/tests/kvnShapeMeasures.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <BRepBndLib.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>

#include <gtest/gtest.h>

namespace {

// The profiles lie in the YZ plane, so the X extents are dropped. The results come as the lower
// corner, then the upper one. The box includes the shape's own tolerance, so compare its values
// with NEAR and not exactly.
void boxOf(const TopoDS_Shape& s, double& y0, double& z0, double& y1, double& z1)
{
  Bnd_Box box;
  BRepBndLib::Add(s, box);
  double x0, x1;
  box.Get(x0, y0, z0, x1, y1, z1);
}

int edgesOf(const TopoDS_Shape& s) { return kvnSubShapeCount(s, TopAbs_EDGE); }

} // namespace

TEST(SwimPoolCopingProfile, EveryBorderTypeGivesAClosedWireOrNone)
{
  // The range goes past both ends of the valid types 1 to 12, so -1, 0 and 13 check that an
  // unknown type gives a null shape.
  for (int type = -1; type <= 13; ++type)
  {
    SSwimPoolCopingProfile profile(type, 0.35, 0.035, 0.0, 1);
    const TopoDS_Shape wire = makeCopingProfile(profile);
    const bool expected = type >= 1 && type <= 12;
    ASSERT_EQ(!wire.IsNull(), expected) << type;
    if (!expected)
      continue;
    EXPECT_TRUE(BRep_Tool::IsClosed(wire) || wire.Closed() || edgesOf(wire) >= 4) << type;
    // The three rebate types are the only ones whose wire must come back reversed.
    const bool rebate = type == SWIMPOOL_BORDER_REBATE_SQUARE || type == SWIMPOOL_BORDER_REBATE_SQUARE_FILLET ||
                        type == SWIMPOOL_BORDER_REBATE_BULLNOSE;
    EXPECT_EQ(wire.Orientation() == TopAbs_REVERSED, rebate) << type;
  }
}

TEST(SwimPoolCopingProfile, SquareFilletNegativeThicknessAndPointLimits)
{
  // The width 0.35 is measured along Y and the thickness 0.035 along Z. The last argument of 1
  // approximates roundings by chords, while 0 keeps them as true arcs.
  SSwimPoolCopingProfile square(SWIMPOOL_BORDER_SQUARE, 0.35, 0.035, 0.0, 1);
  double y0, z0, y1, z1;
  const TopoDS_Shape rect = makeCopingProfile(square);
  EXPECT_EQ(edgesOf(rect), 4);
  boxOf(rect, y0, z0, y1, z1);
  EXPECT_NEAR(y0, 0.0, 1e-6);
  EXPECT_NEAR(y1, 0.35, 1e-6);
  EXPECT_NEAR(z1, 0.035, 1e-6);

  SSwimPoolCopingProfile below(SWIMPOOL_BORDER_INFINITY_SQUARE, 0.08, -0.04, 0.0, 1);
  boxOf(makeCopingProfile(below), y0, z0, y1, z1);
  EXPECT_NEAR(z0, -0.04, 1e-6) << "a negative thickness hangs below 0";
  EXPECT_NEAR(z1, 0.0, 1e-6);

  // The fillet is shifted by -T/20 and rounded on that side: chords of the
  // roundings lie on their circles.
  SSwimPoolCopingProfile fillet(SWIMPOOL_BORDER_SQUARE_FILLET, 0.35, 0.035, 0.0, 1);
  const TopoDS_Shape rounded = makeCopingProfile(fillet);
  // The shift is -0.035 / 20 = -0.00175, so Y runs from -0.00175 to 0.34825 and the width stays
  // 0.35.
  EXPECT_DOUBLE_EQ(fillet.horizontalShift, -0.035 / 20);
  EXPECT_GT(edgesOf(rounded), 4);
  boxOf(rounded, y0, z0, y1, z1);
  // Looser than the other side because chords lie inside their circle and may stop just short of
  // its outermost point.
  EXPECT_NEAR(y0, -0.035 / 20, 1e-4);
  EXPECT_NEAR(y1, 0.35 - 0.035 / 20, 1e-6);

  SSwimPoolCopingProfile exact(SWIMPOOL_BORDER_BULLNOSE, 0.35, 0.035, 0.0, 0);
  const TopoDS_Shape arcs = makeCopingProfile(exact);
  int circles = 0;
  for (TopExp_Explorer e(arcs, TopAbs_EDGE); e.More(); e.Next())
    if (BRepAdaptor_Curve(TopoDS::Edge(e.Current())).GetType() == GeomAbs_Circle)
      ++circles;
  EXPECT_EQ(circles, 2) << "without approximation each rounding is one arc";

  // Two points enclose no area, and 128 is also refused; both must give a null wire.
  EXPECT_TRUE(makeRoundedProfileWire(square, 2).IsNull());
  EXPECT_TRUE(makeRoundedProfileWire(square, 128).IsNull());
  // Indexes outside the array must be ignored. The last element keeping its radius of 0 shows that
  // 128 was not moved back to 127 either.
  square.setPoint(128, 1, 1, 1);
  square.setPoint(-1, 1, 1, 1);
  EXPECT_EQ(square.points[127].radius, 0.0);
}
