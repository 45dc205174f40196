// Lofting through sections: record kinds and their order for open and closed
// paths, caps, corner joints and their thresholds, profile corners, and a
// bend close to a full reversal.
#include "ThruSectionsAlgo.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Each polyline goes into a static list and stays there until the program ends, so the returned
// reference outlives the statement that built the algorithm from it. The list holds pointers, so
// when it grows the polylines already handed out do not move.
const TPolyline& path(std::initializer_list<OdGePoint3d> points, bool closed = false)
{
  static std::vector<std::unique_ptr<TPolyline>> kept;
  kept.emplace_back(new TPolyline);
  for (const OdGePoint3d& q : points)
    kept.back()->appendPoint(q);
  kept.back()->setClosed(closed);
  return *kept.back();
}

// Reads the records in index order, so the returned list also gives their sequence. The checks are
// non-fatal: a bad record is reported and the rest are still listed.
std::vector<int> kinds(const ThruSectionsAlgo& algo)
{
  std::vector<int> k;
  for (int i = 0; i < algo.resultCount(); ++i)
  {
    ThruSectionsResult r;
    EXPECT_TRUE(algo.getResult(i, r));
    EXPECT_FALSE(r.shape.IsNull()) << i;
    k.push_back(r.kind);
  }
  return k;
}

TEST(ThruSectionsTest, AnOpenTwoVertexPathGivesOnePieceAndCapsAroundIt)
{
  ThruSectionsAlgo algo(path({{0, 0, 0}, {5, 0, 0}}));
  algo.setPiecewise(true);
  ASSERT_TRUE(algo.build());
  EXPECT_EQ(kinds(algo), (std::vector<int>{1}));
  ThruSectionsResult none;
  // Index 1 is one past the only record, and reading it must fail.
  EXPECT_FALSE(algo.getResult(1, none));
  EXPECT_TRUE(algo.resultStartFace(0).IsNull() == false);
  EXPECT_TRUE(algo.resultEndFace(5).IsNull());

  for (int cap : {1, 2, 3})
  {
    SCOPED_TRACE(cap);
    ThruSectionsAlgo capped(path({{0, 0, 0}, {5, 0, 0}}));
    capped.setPiecewise(true);
    capped.setCapType(cap);
    capped.setCapLength(0.2);
    ASSERT_TRUE(capped.build());
    // Cap types 1, 2 and 3 give record kinds 4, 5 and 6, the same at both ends: cap 2 lists 5, 1,
    // 5.
    const int k = cap == 1 ? 4 : cap == 2 ? 5 : 6;
    EXPECT_EQ(kinds(capped), (std::vector<int>{k, 1, k}));
  }
}

TEST(ThruSectionsTest, AClosedPathEndsOnItsFirstProfileAndGetsNoCaps)
{
  ThruSectionsAlgo algo(path({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true));
  // The caps are asked for with a usable length, so their absence comes from the closed path
  // alone.
  algo.setCapType(1);
  algo.setCapLength(0.5);
  ASSERT_TRUE(algo.build());
  // Four vertices give four sections, and the first profile is repeated to close the loop, which
  // makes five.
  EXPECT_EQ(algo.sections().size(), 5u);
  EXPECT_EQ(kinds(algo), (std::vector<int>{0}));

  ThruSectionsAlgo pieces(path({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true));
  pieces.setPiecewise(true);
  ASSERT_TRUE(pieces.build());
  // The round brackets matter: this is four records of kind 1, one per side, where braces would
  // mean the two values 4 and 1.
  EXPECT_EQ(kinds(pieces), (std::vector<int>(4, 1)));
}

TEST(ThruSectionsTest, ARightAngleBecomesACornerJointAboveItsThreshold)
{
  // A right angle is mitred at 45 degrees: 0.3 / 0.7071 - 0.3 is about 0.124. That lies between
  // the two thresholds tried, so 0.1 gives a joint and 0.2 does not.
  const double widening = 0.3 / std::sin(M_PI / 4) - 0.3;
  for (double threshold : {0.1, 0.2})
  {
    SCOPED_TRACE(threshold);
    ThruSectionsAlgo algo(path({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}));
    algo.setPiecewise(true);
    algo.setAlignment(2);
    algo.setCornerJoints(true, threshold);
    ASSERT_TRUE(algo.build());
    // The mitred section is expected on both sides of the threshold, so a joint does not replace
    // it in the list of sections.
    bool mitre = false;
    for (const ThruSectionsSection& s : algo.sections())
      if (std::fabs(s.widening - widening) < 1e-9)
        mitre = true;
    EXPECT_TRUE(mitre);
    const std::vector<int> k = kinds(algo);
    if (threshold < widening)
      EXPECT_EQ(k, (std::vector<int>{1, 3, 1})) << "a left turn's joint between two pieces";
    else
      EXPECT_EQ(k, (std::vector<int>{1, 1}));
  }
  // Without piecewise lofting there is one loft whatever the bend.
  ThruSectionsAlgo whole(path({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}));
  whole.setCornerJoints(true, 0.1);
  ASSERT_TRUE(whole.build());
  EXPECT_EQ(kinds(whole), (std::vector<int>{0}));
}

TEST(ThruSectionsTest, ProfileCornersAndAlignmentShapeTheSection)
{
  ThruSectionsAlgo algo(path({{0, 0, 0}, {1, 0, 0}}));
  gp_Pnt2d a, b;
  const auto edges = [](const TopoDS_Wire& w) {
    int n = 0;
    for (TopExp_Explorer it(w, TopAbs_EDGE); it.More(); it.Next())
      ++n;
    return n;
  };
  EXPECT_EQ(edges(algo.makeSection(gp_Pnt(0, 0, 0), 0.0, a, b)), 4);
  EXPECT_NEAR(a.X(), -0.3, 1e-12);
  EXPECT_NEAR(b.X(), 0.0, 1e-12);
  algo.setAlignment(5);
  algo.makeSection(gp_Pnt(0, 0, 0), 0.1, a, b);
  // The widening adds to the width: 0.3 + 0.1 = 0.4, and half of it lies on each side.
  EXPECT_NEAR(a.X(), -0.2, 1e-12) << "other alignments centre the profile";
  algo.setCornerType(2, 1);
  algo.setCornerParam(2, 150);
  algo.setCornerType(3, 2);
  algo.setCornerParam(3, 1e-11);
  algo.setCornerType(4, 1);
  // The type given to corner 4 does not stick; it reads back as 0.
  EXPECT_EQ(algo.cornerType(4), 0);
  const TopoDS_Wire rounded = algo.makeSection(gp_Pnt(0, 0, 0), 0.0, a, b);
  ASSERT_FALSE(rounded.IsNull());
  // Four sides, one arc at corner 2 and one more edge from the split closing side make six. The
  // tiny parameter of corner 3 adds none.
  EXPECT_EQ(edges(rounded), 6) << "a fillet arc, a corner left sharp, the closing side in two";
  // A percentage above 100 acts as 100: the same profile as 100.
  algo.setCornerParam(2, 100);
  EXPECT_EQ(edges(algo.makeSection(gp_Pnt(0, 0, 0), 0.0, a, b)), 6);
}

TEST(ThruSectionsTest, ANearReversalIsLeftOutOrJointedButNeverWidenedWithoutBound)
{
  for (bool joints : {false, true})
  {
    SCOPED_TRACE(joints);
    // The way back is only 0.05 off over a length of 5, about 0.01 radians. An unbounded mitre
    // would be 0.3 / sin(0.005), about 60, far above the limit of 6 checked below.
    ThruSectionsAlgo algo(path({{0, 0, 0}, {5, 0, 0}, {0, 0.05, 0}}));
    algo.setPiecewise(true);
    algo.setCornerJoints(joints, 0.2);
    // The result is not checked, since the bend may be left out or jointed; only the sections that
    // come out are judged.
    algo.build();
    for (const ThruSectionsSection& s : algo.sections())
      EXPECT_LT(s.widening, 0.3 * 20) << "the widening is capped";
  }
  // A full reversal: the section lines at the bend are parallel and meet in no
  // point, so the bend is lofted as a plain mitre, never a joint about some
  // fixed point.
  ThruSectionsAlgo back(path({{20, 30, 0}, {25, 30, 0}, {20, 30, 0}}));
  back.setPiecewise(true);
  back.setCornerJoints(true, 0.2);
  back.build();
  for (int i = 0; i < back.resultCount(); ++i)
  {
    ThruSectionsResult r;
    ASSERT_TRUE(back.getResult(i, r));
    EXPECT_TRUE(r.kind != 2 && r.kind != 3) << "a joint about (" << r.centre.X() << ", " << r.centre.Y() << ")";
  }
  const TPolyline none;
  ThruSectionsAlgo empty(none);
  EXPECT_FALSE(empty.build());
  EXPECT_EQ(empty.resultCount(), 0);
}

} // namespace
