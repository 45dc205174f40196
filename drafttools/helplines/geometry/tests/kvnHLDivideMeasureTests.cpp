// Divide and measure along a segment, an arc, a full circle, a polyline and
// a spline, forward and from the end, with the refusals.
#include "kvnHLDivideMeasure.h"
#include "kvnHLGeometryTestFixture.h"

#include <cmath>

namespace {

using namespace HL;

const double kPi = 3.14159265358979323846;

OdGePoint3d middle(const HLSegmentData& s) { return s.first + (s.second - s.first) / 2.0; }

std::vector<double> xs(const HLSegmentList& segments)
{
  std::vector<double> out;
  for (const HLSegmentData& s : segments)
    out.push_back(std::round(middle(s).x * 1000) / 1000);
  return out;
}

TEST_F(HLGeometryTest, DivideASegmentByCount)
{
  OdDbLinePtr l = line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  HLSegmentList out;
  ASSERT_TRUE(divideOrMeasure(makeDivideRequest(l, 4, 1.0, false), out));
  EXPECT_EQ(xs(out), (std::vector<double>{0, 2.5, 5, 7.5, 10}));
  for (const HLSegmentData& s : out)
  {
    EXPECT_EQ(s.lineMode, 2);
    EXPECT_NEAR(s.first.distanceTo(s.second), 1.0, 1e-12);
    EXPECT_NEAR((s.second - s.first).x, 0.0, 1e-12) << "across the line";
  }
  out.clear();
  ASSERT_TRUE(divideOrMeasure(makeDivideRequest(l, 1, 1.0, true), out));
  EXPECT_EQ(out.size(), 3u) << "one part is taken as two";
  EXPECT_EQ(makeDivideRequest(l, 40000, 1.0, true).count, kMaxDivisionCount);
  EXPECT_EQ(makeMeasureRequest(l, 1.0, 100000, false, 1.0, true).count, kMaxDivisionCount);
}

TEST_F(HLGeometryTest, MeasureASegmentForwardAndFromTheEnd)
{
  OdDbLinePtr l = line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  struct Case
  {
    double distance;
    OdUInt32 marks;
    bool fromEnd;
    std::vector<double> at;
  };
  const Case cases[] = {{3, 10, false, {0, 3, 6, 9}}, {3, 2, false, {0, 3, 6}}, {3, 10, true, {10, 7, 4, 1}},
                        {0, 2, false, {0, 0, 0}},     {-1, 2, true, {10, 10, 10}}, {3, 0, false, {0, 3}}};
  for (const Case& c : cases)
  {
    HLSegmentList out;
    ASSERT_TRUE(divideOrMeasure(makeMeasureRequest(l, c.distance, c.marks, c.fromEnd, 1.0, true), out));
    EXPECT_EQ(xs(out), c.at) << c.distance << " " << c.marks << " " << c.fromEnd;
  }
}

TEST_F(HLGeometryTest, ArcsAndCirclesByAngle)
{
  HLSegmentList out;
  ASSERT_TRUE(divideOrMeasure(makeDivideRequest(circle(OdGePoint3d(1, 1, 0), 2.0), 4, 1.0, true), out));
  ASSERT_EQ(out.size(), 4u) << "a full circle's start is not repeated";
  const OdGePoint3d ends[4] = {{1, 3, 0}, {-1, 1, 0}, {1, -1, 0}, {3, 1, 0}};
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_TRUE(near(out[i].first, OdGePoint3d(1, 1, 0)));
    EXPECT_TRUE(near(out[i].second, ends[i], 1e-9)) << i;
  }
  out.clear();
  ASSERT_TRUE(divideOrMeasure(makeDivideRequest(arc(OdGePoint3d(), 1.0, 0.0, kPi), 4, 1.0, true), out));
  EXPECT_EQ(out.size(), 5u) << "a half circle in four parts";

  out.clear();
  ASSERT_TRUE(divideOrMeasure(makeMeasureRequest(arc(OdGePoint3d(), 1.0, 0.0, kPi / 2), 3.0, 2, false, 1.0, true), out));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_TRUE(near(out[2].second, OdGePoint3d(std::cos(6.0), std::sin(6.0), 0), 1e-9)) << "marks beyond the arc's end";
  out.clear();
  ASSERT_TRUE(divideOrMeasure(makeMeasureRequest(arc(OdGePoint3d(), 1.0, 0.0, kPi / 2), 0.5, 1, true, 1.0, true), out));
  EXPECT_TRUE(near(out[1].second, OdGePoint3d(std::cos(kPi / 2 - 0.5), std::sin(kPi / 2 - 0.5), 0), 1e-9));

  // Without arc mode an arc is worked like any curve.
  out.clear();
  ASSERT_TRUE(divideOrMeasure(makeDivideRequest(arc(OdGePoint3d(), 1.0, 0.0, kPi), 2, 1.0, false), out));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_NEAR(out[1].first.distanceTo(out[1].second), 1.0, 1e-9);
  EXPECT_TRUE(near(middle(out[1]), OdGePoint3d(0, 1, 0), 1e-9));
}

TEST_F(HLGeometryTest, PolylinesAndSplinesFollowTheirParameters)
{
  HLSegmentList out;
  ASSERT_TRUE(divideOrMeasure(makeDivideRequest(corner(), 2, 0.5, true), out));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_TRUE(near(middle(out[0]), OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(near(middle(out[1]), OdGePoint3d(4, 0, 0)));
  EXPECT_TRUE(near(middle(out[2]), OdGePoint3d(4, 4, 0)));
  out.clear();
  ASSERT_TRUE(divideOrMeasure(makeMeasureRequest(corner(), 6.0, 5, false, 0.5, true), out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(near(middle(out[1]), OdGePoint3d(4, 2, 0)));
  EXPECT_NEAR(out[1].first.distanceTo(out[1].second), 0.5, 1e-12);

  OdDbSplinePtr s = wave();
  out.clear();
  ASSERT_TRUE(divideOrMeasure(makeDivideRequest(s, 4, 1.0, true), out));
  ASSERT_EQ(out.size(), 5u);
  double start = 0, end = 0;
  ASSERT_EQ(s->getStartParam(start), eOk);
  ASSERT_EQ(s->getEndParam(end), eOk);
  for (int i = 0; i <= 4; ++i)
  {
    OdGePoint3d p;
    ASSERT_EQ(s->getPointAtParam(start + (end - start) * i / 4, p), eOk);
    EXPECT_TRUE(near(middle(out[i]), p, 1e-9)) << i;
  }
}

TEST_F(HLGeometryTest, TinySweepsShortCurvesAndNoCurveAreRefused)
{
  HLSegmentList out;
  EXPECT_FALSE(divideOrMeasure(makeDivideRequest(OdDbCurvePtr(), 4, 1.0, true), out));
  EXPECT_FALSE(divideOrMeasure(makeDivideRequest(arc(OdGePoint3d(), 1.0, 0.0, 0.001), 4, 1.0, true), out));
  EXPECT_FALSE(divideOrMeasure(makeDivideRequest(line(OdGePoint3d(), OdGePoint3d(5e-5, 0, 0)), 4, 1.0, true), out));
  EXPECT_FALSE(divideOrMeasure(makeMeasureRequest(line(OdGePoint3d(), OdGePoint3d(5e-5, 0, 0)), 1, 4, false, 1.0, true), out));
  EXPECT_TRUE(out.empty());
}

} // namespace
