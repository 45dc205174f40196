/*
 * Checks a road's elevation profile: points of distance and elevation joined by straight grades,
 * with an arc rounding the turn at an inner vertex. The tests add points, let computeRoundings
 * derive the arcs, then compare elevations along the road with worked values or bounds. Adding a
 * point makes the profile dirty, and elevationAt works out roundings that are still due, so some
 * tests query without calling computeRoundings first. The last test sends profiles through a filer
 * and checks that derived fields and the dirty flag survive.
 */
#include "CRoadElevationProfile.h"
#include "OdDbTaggedFiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

CRoadElevationProfile profileOf(const std::vector<std::pair<double, double>>& points)
{
  CRoadElevationProfile p;
  for (const auto& pt : points)
    p.addPoint(pt.first, pt.second);
  return p;
}

// Takes the profile by non-const reference because a query may first have to compute the
// roundings. A refused distance fails the check and names x.
double at(CRoadElevationProfile& p, double x)
{
  double e = -1;
  EXPECT_TRUE(p.elevationAt(x, e)) << x;
  return e;
}

} // namespace

// Flattening puts a level stretch at each end. The far one begins at 100 - 0.2 * 100 = 80; the
// near one ends at 16, which is 0.2 of the 80 that remain, not of the full 100.
TEST(CRoadElevationProfile, FlattenEnds)
{
  CRoadElevationProfile p = profileOf({{0, 0}, {100, 10}});
  p.flattenEnds(0.2, 0.2);
  ASSERT_EQ(p.pointCount(), 4);
  const double expected[4][2] = {{0, 0}, {16, 0}, {80, 10}, {100, 10}};
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_DOUBLE_EQ(p.point(i).distance, expected[i][0]) << i;
    EXPECT_DOUBLE_EQ(p.point(i).elevation, expected[i][1]) << i;
  }
  // A rise of only 0.2 over 100 is left as it is, and so is a single point, which has no segment
  // to split.
  CRoadElevationProfile gentle = profileOf({{0, 0}, {100, 0.2}});
  gentle.flattenEnds(0.2, 0.2);
  EXPECT_EQ(gentle.pointCount(), 2);
  CRoadElevationProfile one = profileOf({{0, 0}});
  one.flattenEnds(0.2, 0.2);
  EXPECT_EQ(one.pointCount(), 1);
}

TEST(CRoadElevationProfile, CrestRoundingAndEnds)
{
  CRoadElevationProfile p = profileOf({{0, 0}, {10, 1}, {20, 0}});
  p.computeRoundings();
  EXPECT_FALSE(p.isDirty());
  // The tangent is a third of the 10.04988 long segment, 3.34996. Half the turn has tangent 0.1,
  // so the radius is 3.34996 / 0.1 = 33.4996. The centre lies 33.66667 below the vertex at
  // elevation 1, hence -32.66667.
  const CRoadProfilePoint& v = p.point(1);
  EXPECT_NEAR(v.startTangent, 3.34996, 1e-5);
  EXPECT_NEAR(v.radius, 33.49959, 1e-5);
  EXPECT_NEAR(v.startDistance, 6.66667, 1e-5);
  EXPECT_NEAR(v.endDistance, 13.33333, 1e-5);
  EXPECT_NEAR(v.centreDistance, 10.0, 1e-9);
  EXPECT_NEAR(v.centreElevation, -32.66667, 1e-5);
  EXPECT_EQ(p.turnKind(1), CRoadElevationProfile::kCrest);
  // At 10 the arc's top is -32.66667 + 33.49959 = 0.83292, below the vertex at 1. Distances 0.02
  // outside either end are still answered, with the end's elevation.
  const double cases[][2] = {{5, 0.5}, {7, 0.69832}, {10, 0.83292}, {13, 0.69832}, {20, 0}, {-0.02, 0}, {20.02, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(at(p, c[0]), c[1], 1e-5) << c[0];
  // A refused query overwrites the output with 0, so callers cannot rely on a value they set
  // beforehand.
  double e = 5;
  EXPECT_FALSE(p.elevationAt(20.05, e));
  EXPECT_EQ(e, 0.0);
  EXPECT_FALSE(p.elevationAt(-0.05, e));
  EXPECT_FALSE(p.elevationAt(std::numeric_limits<double>::quiet_NaN(), e));
  EXPECT_EQ(e, 0.0);
  // One point spans no grade, so even its own distance is refused.
  CRoadElevationProfile single = profileOf({{0, 4}});
  EXPECT_FALSE(single.elevationAt(0, e));

  // A sag rounds the other way, below the straight grades.
  CRoadElevationProfile sag = profileOf({{0, 1}, {10, 0}, {20, 1}});
  EXPECT_EQ(sag.turnKind(1), CRoadElevationProfile::kSag);
  EXPECT_NEAR(at(sag, 10), 1.0 - 0.83292, 1e-5);
}

TEST(CRoadElevationProfile, SmallAndNoRoundings)
{
  // Radius at most 0.1: no rounding, the vertex snaps within 0.03.
  CRoadElevationProfile tight = profileOf({{0, 0}, {0.2, 0.2}, {0.4, 0}});
  tight.computeRoundings();
  // A third of the 0.2828 long segment is 0.0943, and at a half turn of 45 degrees the radius
  // equals that tangent.
  EXPECT_NEAR(tight.point(1).radius, 0.0943, 1e-4);
  EXPECT_FALSE(tight.point(1).hasRounding());
  // The straight grade would give 0.18 here; 0.22 is within 0.03 of the vertex at 0.2, so the
  // vertex elevation is returned.
  EXPECT_DOUBLE_EQ(at(tight, 0.22), 0.2);
  EXPECT_NEAR(at(tight, 0.1), 0.1, 1e-12);
  EXPECT_NEAR(at(tight, 0.3), 0.1, 1e-12);
  CRoadElevationProfile level = profileOf({{0, 2}, {10, 2}, {25, 2}, {40, 2}});
  for (double x = 0; x <= 40; x += 2.5)
    EXPECT_DOUBLE_EQ(at(level, x), 2.0) << x;
  for (int i = 0; i < level.pointCount(); ++i)
    EXPECT_EQ(level.point(i).radius, 0.0);
}

// Turns too slight for a rounding centre run straight: every answer lies
// between the neighbouring elevations, plus the sag of a real rounding.
TEST(CRoadElevationProfile, NearlyStraightVerticesStayOnTheGrade)
{
  struct Case
  {
    const char* what;
    std::vector<std::pair<double, double>> points;
    bool rounded;
  };
  // Without a cutoff a slight turn gives an enormous radius: a turn of 1e-14 per unit over
  // segments of 10 puts the centre so far away that subtracting elevations loses the digits that
  // matter.
  const Case cases[] = {
    {"turn just above machine epsilon", {{0, 0}, {10, 0}, {20, 1e-13}}, false},
    {"turn of 1e-6", {{0, 0}, {10, 0}, {20, 1e-5}}, false},
    {"turn of 1e-5 on a grade", {{0, 5}, {100, 6}, {200, 7.001}}, false},
    {"turn around 1e-5 radians", {{0, 0}, {10, 0}, {20, 1e-4}}, false},
    {"long gentle grade", {{0, 100}, {250, 100.5}, {500, 101.0000001}, {750, 101.5}, {1000, 102}}, false},
    {"clear crest", {{0, 0}, {10, 1}, {20, 0}}, true},
  };
  for (const Case& c : cases)
  {
    CRoadElevationProfile p = profileOf(c.points);
    p.computeRoundings();
    bool anyRounding = false;
    for (int i = 1; i + 1 < p.pointCount(); ++i)
      anyRounding = anyRounding || p.point(i).hasRounding();
    EXPECT_EQ(anyRounding, c.rounded) << c.what;
    const double first = c.points.front().first, last = c.points.back().first;
    // With 97 steps no sample lands on an inner vertex; in the profile from 0 to 20, the vertex at
    // 10 lies at step 48.5.
    for (double x = first; x <= last; x += (last - first) / 97.0)
    {
      double e = 0;
      ASSERT_TRUE(p.elevationAt(x, e)) << c.what << " at " << x;
      auto hi = std::upper_bound(c.points.begin(), c.points.end(), x,
        [](double v, const std::pair<double, double>& pt) { return v < pt.first; });
      // At the last distance no later point exists, so stepping back keeps lo and hi on the final
      // segment.
      if (hi == c.points.end())
        --hi;
      auto lo = hi == c.points.begin() ? hi : hi - 1;
      const double sag = c.rounded ? 1.0 : 0.0;
      EXPECT_GE(e, std::min(lo->second, hi->second) - sag - 1e-9) << c.what << " at " << x;
      EXPECT_LE(e, std::max(lo->second, hi->second) + sag + 1e-9) << c.what << " at " << x;
    }
  }
}

TEST(CRoadElevationProfile, GentleCurveOverFourKilometres)
{
  CRoadElevationProfile p;
  double lowest = 1e300, highest = -1e300;
  for (double d = 0; d <= 4000.0 + 1e-9; d += 10.0)
  {
    const double e = 5.0 * std::sin(d / 300.0) + 0.001 * d;
    p.addPoint(d, e);
    lowest = std::min(lowest, e);
    highest = std::max(highest, e);
  }
  p.computeRoundings();
  // The sag of a rounding is bounded by its tangent length times its turn.
  double sag = 0;
  for (int i = 1; i + 1 < p.pointCount(); ++i)
  {
    const CRoadProfilePoint& v = p.point(i);
    // This is how far an arc falls away over its tangent length. For the crest of radius 33.49959
    // and tangent 3.34996 it is about 0.168. The inner max keeps the root real when the tangent is
    // longer than the radius.
    if (v.hasRounding())
      sag = std::max(sag, v.radius - std::sqrt(std::max(0.0, v.radius * v.radius - v.startTangent * v.startTangent)));
  }
  for (double x = 0; x <= 4000.0; x += 10.0)
  {
    double e = 0;
    ASSERT_TRUE(p.elevationAt(x, e)) << x;
    EXPECT_GE(e, lowest - sag - 1e-6) << x;
    EXPECT_LE(e, highest + sag + 1e-6) << x;
  }
}

TEST(CRoadElevationProfile, RecordRoundTripAndNewerVersion)
{
  CRoadElevationProfile p = profileOf({{0, 0}, {10, 1}, {20, 0}, {35, 2}});
  p.computeRoundings();
  // The clean pass must run first, because the dirty pass adds a point to the same profile.
  for (bool dirty : {false, true})
  {
    if (dirty)
      p.addPoint(50, 2);
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
    ASSERT_TRUE(p.dwgOutFields(filer));
    filer->rewind();
    // Starts with a point of its own, which reading has to replace rather than add to.
    CRoadElevationProfile read = profileOf({{1, 1}});
    ASSERT_TRUE(read.dwgInFields(filer));
    EXPECT_EQ(filer->bytesLeft(), 0u);
    EXPECT_EQ(read.isDirty(), dirty);
    ASSERT_EQ(read.pointCount(), p.pointCount());
    for (int i = 0; i < p.pointCount(); ++i)
    {
      const CRoadProfilePoint& a = p.point(i);
      const CRoadProfilePoint& b = read.point(i);
      const double va[9] = {a.distance, a.elevation, a.radius, a.startDistance, a.startTangent, a.endDistance,
        a.endTangent, a.centreDistance, a.centreElevation};
      const double vb[9] = {b.distance, b.elevation, b.radius, b.startDistance, b.startTangent, b.endDistance,
        b.endTangent, b.centreDistance, b.centreElevation};
      for (int k = 0; k < 9; ++k)
        EXPECT_EQ(va[k], vb[k]) << i << "/" << k;
    }
  }
  OdSmartPtr<OdDbTaggedFiler> newer = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  newer->wrInt16(2);
  newer->wrBool(false);
  newer->wrInt16(0);
  newer->rewind();
  CRoadElevationProfile read = profileOf({{1, 1}, {2, 2}});
  // A version of 2 is refused after the version word alone, yet the points held before are already
  // gone, so a failed read does not keep the old profile.
  EXPECT_FALSE(read.dwgInFields(newer));
  EXPECT_EQ(read.pointCount(), 0);
  EXPECT_EQ(newer->tell(), 3u);
}
