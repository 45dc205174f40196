// The UCS grid drawable: the levels drawn for a view, the first lines, views
// from below and oblique ones, the measures the logging callback gets, and
// the snap candidates its source hands to a snap manager.
#include "kvnCustomEntitiesFixture.h"

#include "kvnGiUcsGridDrawable.h"
#include "kvnDbUcsPlane.h"

#include "OdDbAbstractViewportData.h"
#include "OdDbLine.h"
#include "OdGiRecorder.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdRxObjectImpl.h"

#include <cmath>

namespace {

struct Line
{
  OdGePoint3d a, b;
};

// A parallel top view of the world XY plane showing fieldWidth x fieldHeight
// units around (cx, cy) on a device of w x h pixels.
kvnGiUcsGridDrawable::View topView(double cx, double cy, double fieldWidth, double fieldHeight, double w, double h)
{
  // The viewer stands 10 above the target and looks down -Z, so with Y up the view's right is
  // world X and the region is centre plus or minus half a field.
  kvnGiUcsGridDrawable::View v;
  v.position = OdGePoint3d(cx, cy, 10);
  v.target = OdGePoint3d(cx, cy, 0);
  v.up = OdGeVector3d::kYAxis;
  v.fieldWidth = fieldWidth;
  v.fieldHeight = fieldHeight;
  v.deviceWidth = w;
  v.deviceHeight = h;
  // One uniform scale, taken from the width: 1000 pixels over 50 units gives 20 pixels per unit.
  // The device height does not enter here.
  v.worldToDevice.setToScaling(w / fieldWidth);
  return v;
}

class UcsGridTest : public CustomEntitiesTest
{
protected:
  void SetUp() override
  {
    CustomEntitiesTest::SetUp();
    m_grid = OdRxObjectImpl<kvnGiUcsGridDrawable>::createObject();
    setLevels({{true, 1.0}, {true, 0.1}});
  }
  void TearDown() override
  {
    // The grid was handed m_pDb by set(), so it is let go before the base class tears its fixture
    // down.
    m_grid.release();
    CustomEntitiesTest::TearDown();
  }
  // Each pair is a shown flag and a spacing, in drawing units. One colour serves all levels, and
  // so the callback in draw() can ignore the colour it receives.
  void setLevels(std::vector<std::pair<bool, double>> levels)
  {
    std::vector<kvnGiUcsGridDrawable::GridLineData> lines;
    for (const auto& l : levels)
      lines.push_back({l.first, l.second, OdCmEntityColor(200, 200, 200)});
    m_grid->set(0, 0, 0, 0, m_pDb, lines, OdString());
  }
  // Draws on the world XY plane with a minimum line distance of 10 pixels and keeps the end points
  // the callback gets. Clearing m_lines first means that values() and the emptiness checks see the
  // lines of the latest call alone. The pair returned holds the measures and the flag telling
  // whether the view is square to the plane.
  std::pair<kvnGiUcsGridDrawable::Measures, bool> draw(const kvnGiUcsGridDrawable::View& v)
  {
    m_lines.clear();
    return m_grid->drawGrid(v, OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 10.0,
                            [this](const OdCmEntityColor&, const OdGePoint3d& a, const OdGePoint3d& b,
                                   const OdGeVector3d&) { m_lines.push_back({a, b}); });
  }
  // The values of the lines parallel to X (their y) or to Y (their x).
  std::vector<double> values(bool parallelToX) const
  {
    // A line counts as parallel to X when both ends share their y; whatever else was drawn falls
    // into the other group, so the result has a meaning only for lines along the axes.
    std::vector<double> found;
    for (const Line& l : m_lines)
      if (parallelToX == (std::fabs(l.a.y - l.b.y) < 1e-9))
        found.push_back(parallelToX ? l.a.y : l.a.x);
    return found;
  }

  OdSmartPtr<kvnGiUcsGridDrawable> m_grid;
  std::vector<Line> m_lines;
};

// A snap manager that takes every point and keeps the first as the candidate.
class TestSnapManager : public IKvnAddSnapPoint
{
public:
  std::vector<std::pair<int, OdGePoint3d>> points;
  std::vector<OdSmartPtr<OdDbCurve>> curves;
  unsigned snapModes() override { return 0xffff; }
  bool addSnapPointAt(int mode, const OdGePoint3d& point, const OdGePoint3d*, OdGsView*) override
  {
    return addSnapPoint(mode, point);
  }
  bool addSnapPoint(int mode, const OdGePoint3d& point) override
  {
    // Duplicates are kept, so points.size() counts the offers made, not the distinct places.
    points.emplace_back(mode, point);
    return true;
  }
  bool getSnappedPoint(int& mode, OdGePoint3d& point) override
  {
    if (points.empty())
      return false;
    // The first offer wins even if a later one lies closer to the pick, so what the caller sees as
    // snapped depends on the order of the offers.
    mode = points.front().first;
    point = points.front().second;
    return true;
  }
  void addHelpCurve(const OdSmartPtr<OdDbCurve>& curve) override { curves.push_back(curve); }
  bool has(int mode, const OdGePoint3d& p) const
  {
    for (const auto& e : points)
      if (e.first == mode && e.second.isEqualTo(p, OdGeTol(1e-9)))
        return true;
    return false;
  }
};

// The viewport of a recorder that names the drawing's active viewport record.
class RecordViewport : public OdGiViewport
{
public:
  // Null until a test sets it. The grid gets from this id to the viewport record and from there to
  // the graphics view tied to it.
  OdDbStub* m_id = nullptr;
  OdDbStub* getViewportObjectId() const override { return m_id; }
};

} // namespace

TEST_F(UcsGridTest, ATopViewDrawsTheLevelsThatStayTenPixelsApart)
{
  // 50 x 40 units on 1000 x 800 pixels: level 1 needs 500 pixels, level 0.1 would need 5000.
  const auto result = draw(topView(25, 20, 50, 40, 1000, 800));
  ASSERT_EQ(result.first.size(), 1u);
  // 1000 pixels over 50 units puts neighbouring lines of level 1 at 20 pixels, above the limit of
  // 10; level 0.1 would come to 2.
  EXPECT_NEAR(result.first[0].first, 20, 1e-6);
  EXPECT_EQ(result.first[0].second, 1);
  EXPECT_TRUE(result.second);
  for (double x : values(false))
    EXPECT_NEAR(x, std::round(x), 1e-9) << "no line of level 0.1";
  // From 0 to 50 there are 51 whole numbers, from 0 to 40 there are 41. The lower bounds leave
  // open whether a line on the region's border is drawn.
  EXPECT_GE(values(false).size(), 50u);
  EXPECT_GE(values(true).size(), 40u);
  EXPECT_NEAR(m_grid->snapInfo().stepX.length(), 1, 1e-9);
  EXPECT_NEAR(m_grid->snapInfo().stepY.length(), 1, 1e-9);
  // Corners 0 and 2 are opposite ones: 25 - 25 and 20 - 20 give the lower left, 25 + 25 and 20 +
  // 20 the upper right.
  EXPECT_TRUE(m_grid->snapInfo().corners[0].isEqualTo(OdGePoint3d(0, 0, 0), OdGeTol(1e-9)));
  EXPECT_TRUE(m_grid->snapInfo().corners[2].isEqualTo(OdGePoint3d(50, 40, 0), OdGeTol(1e-9)));

  // A device too low for level 1 across the height still draws it both ways.
  draw(topView(25, 20, 50, 40, 1000, 100));
  EXPECT_GE(values(true).size(), 40u);
}

TEST_F(UcsGridTest, TheFirstLineFollowsTheSignOfTheRegionsStart)
{
  setLevels({{true, 1.0}});
  struct Case
  {
    double centreY;  // the region starts 20 below
    double first;
  };
  // Centres 23 and 18 start the region at 3 and -2, exactly on a line: the positive start skips
  // that line and begins at 4, the negative one keeps -2. Centres 22.5 and 17.5 start it at 2.5
  // and -2.5, between lines, and the next line up comes first, 3 and -2.
  for (const Case& c : {Case{23, 4}, Case{18, -2}, Case{22.5, 3}, Case{17.5, -2}})
  {
    draw(topView(25, c.centreY, 50, 40, 1000, 800));
    const std::vector<double> ys = values(true);
    // This must end the test: min_element of an empty list returns its end, which the next check
    // would dereference.
    ASSERT_FALSE(ys.empty());
    EXPECT_NEAR(*std::min_element(ys.begin(), ys.end()), c.first, 1e-9) << c.centreY;
  }
}

TEST_F(UcsGridTest, FromBelowNothingIsDrawnAndObliqueViewsReportOneMeasure)
{
  kvnGiUcsGridDrawable::View below = topView(25, 20, 50, 40, 1000, 800);
  below.position = OdGePoint3d(25, 20, -10);
  below.up = OdGeVector3d::kYAxis;
  auto result = draw(below);
  EXPECT_TRUE(m_lines.empty());
  // Both levels are measured here, while the same view from above reported level 1 alone.
  EXPECT_EQ(result.first.size(), 2u) << "every level measured on the plane facing the viewer";
  EXPECT_TRUE(result.second);

  kvnGiUcsGridDrawable::View oblique = topView(0, 0, 50, 40, 1000, 800);
  oblique.position = OdGePoint3d(-10, -10, 10);
  // Up has to stand square to the view direction (10, 10, -10): 10 + 10 - 20 is 0.
  oblique.up = OdGeVector3d(1, 1, 2).normal();
  result = draw(oblique);
  EXPECT_FALSE(m_lines.empty());
  EXPECT_EQ(result.first.size(), 1u);
  EXPECT_FALSE(result.second);

  // A view along the plane: no region, no lines, no measures, snap info kept.
  const OdGeVector3d stepX = m_grid->snapInfo().stepX;
  kvnGiUcsGridDrawable::View edgeOn = topView(0, 0, 50, 40, 1000, 800);
  edgeOn.position = OdGePoint3d(0, -10, 0);
  edgeOn.up = OdGeVector3d::kZAxis;
  result = draw(edgeOn);
  EXPECT_TRUE(m_lines.empty());
  EXPECT_TRUE(result.first.empty());
  // Compared without a tolerance, since the step taken from the oblique draw has to be left
  // untouched rather than computed again.
  EXPECT_EQ(m_grid->snapInfo().stepX, stepX);

  // Spacings that are no length draw nothing.
  setLevels({{true, 0.0}, {true, -1.0}, {true, std::nan("")}, {false, 1.0}});
  draw(topView(25, 20, 50, 40, 1000, 800));
  EXPECT_TRUE(m_lines.empty());
}

TEST_F(UcsGridTest, TheSourceOffersGridIntersectionsFeetAndNearestPointsWithinTheAperture)
{
  OdGeMatrix3d toScreen;
  // 20 pixels per unit turns the aperture of 10 pixels into 0.5 units: a pick 0.4 away from the
  // origin is at 8 pixels and snaps, one 0.5 away is at exactly 10 and does not.
  toScreen.setToScaling(20);
  TestSnapManager before;
  OdGePoint3d pick(0.4, 0, 0);
  // No cell before the first draw: an intersection snap still offers the drawing origin.
  EXPECT_TRUE(m_grid->getSnapPointsSource()->addSnapPoints(&before, 10, toScreen, pick, nullptr, m_pDb));
  ASSERT_EQ(before.points.size(), 1u);
  EXPECT_TRUE(before.has(6, OdGePoint3d::kOrigin));
  // The pick is passed by reference and comes back changed, so it has to be set anew before each
  // call that depends on it.
  EXPECT_EQ(pick, OdGePoint3d::kOrigin) << "moved onto the snapped point";
  EXPECT_EQ(before.curves.size(), 2u);
  TestSnapManager atAperture;
  pick = OdGePoint3d(0.5, 0, 0);
  EXPECT_FALSE(m_grid->getSnapPointsSource()->addSnapPoints(&atAperture, 10, toScreen, pick, nullptr, m_pDb))
    << "a candidate exactly at the aperture is out";

  draw(topView(25, 20, 50, 40, 1000, 800));
  TestSnapManager manager;
  // The grid point (2, 3) is about 2.2 pixels away. The foot of the last point on x = 2 is (2,
  // 3.5), about 9.2 pixels away and just inside; its foot on y = 3 is (0.5, 3), 32 pixels away and
  // out. The nearest points on y = 3 and x = 2 are 1 and 2 pixels away.
  pick = OdGePoint3d(2.1, 3.05, 0);
  const OdGePoint3d last(0.5, 3.5, 0);
  EXPECT_TRUE(m_grid->getSnapPointsSource()->addSnapPoints(&manager, 10, toScreen, pick, &last, m_pDb));
  EXPECT_TRUE(manager.has(6, OdGePoint3d(2, 3, 0)));
  EXPECT_TRUE(manager.has(8, OdGePoint3d(2, 3.5, 0)));
  EXPECT_TRUE(manager.has(10, OdGePoint3d(2.1, 3, 0)));
  EXPECT_TRUE(manager.has(10, OdGePoint3d(2, 3.05, 0)));
  EXPECT_EQ(manager.points.size(), 4u);
  // Two grid lines for the intersection, one for the foot and one for each of the two nearest
  // points.
  EXPECT_EQ(manager.curves.size(), 2u + 1 + 2);
  EXPECT_FALSE(OdDbXline::cast(manager.curves[0]).isNull());
  // Without a last point no perpendicular foot; the help curves alone.
  std::vector<OdSmartPtr<OdDbCurve>> curves;
  EXPECT_TRUE(m_grid->getSnapPointsSource()->getHelpCurves(&manager, 10, toScreen, OdGePoint3d(2.1, 3.05, 0), nullptr,
                                                            curves, m_pDb));
  // The intersection's two lines and the two of the nearest points; the foot's line is missing
  // from the 5 above.
  EXPECT_EQ(curves.size(), 4u);
  EXPECT_FALSE(m_grid->getSnapPointsSource()->getHelpCurves(&manager, 10, toScreen, pick, nullptr, curves,
                                                             OdDbDatabasePtr()));

  // Negative coordinates take the cell toward negative values, zero toward positive ones.
  OdGePoint3d cell[4];
  // Both -0.3 and 0.3 cut to 0, so the sign has to choose the side: this point belongs to the cell
  // from -1 to 0 on both axes.
  ASSERT_TRUE(m_grid->snapInfo().cellAround(OdGePoint3d(-0.3, -0.4, 0), cell));
  for (const OdGePoint3d& c : cell)
    EXPECT_TRUE(c.x <= 1e-9 && c.y <= 1e-9 && c.x >= -1 - 1e-9 && c.y >= -1 - 1e-9) << c.x << "," << c.y;
  ASSERT_TRUE(m_grid->snapInfo().cellAround(OdGePoint3d(0, 0, 0), cell));
  for (const OdGePoint3d& c : cell)
    EXPECT_TRUE(c.x >= -1e-9 && c.y >= -1e-9) << c.x << "," << c.y;
}

TEST_F(UcsGridTest, TheSourceIsFoundOnlyOnAGridDrawable)
{
  EXPECT_EQ(getGridSnapPoints(OdSmartPtr<OdGiDrawable>()), nullptr);
  EXPECT_EQ(getGridSnapPoints(m_grid.get()), m_grid->getSnapPointsSource());
  // A line is a drawable as well, so a valid pointer is not enough: the type decides.
  OdDbLinePtr line = OdDbLine::createObject();
  EXPECT_EQ(getGridSnapPoints(line.get()), nullptr);
}

TEST_F(UcsGridTest, EachViewportDrawReportsToTheCallbackAndUsesTheUcs)
{
  OdGsDevicePtr device = OdRxObjectImpl<OdGsBaseVectorizeDevice, OdGsDevice>::createObject();
  // Device y grows downward: the lower left corner is (0, 800), the upper right (1000, 0).
  device->onSize(OdGsDCRect(OdGsDCPoint(0, 800), OdGsDCPoint(1000, 0)));
  OdGsViewPtr view = device->createView();
  device->addView(view);
  view->setView(OdGePoint3d(25, 20, 10), OdGePoint3d(25, 20, 0), OdGeVector3d::kYAxis, 50, 40);
  OdDbObjectPtr vp = m_pDb->activeViewportId().safeOpenObject();
  // Ties the view to the viewport record whose id the recorder's viewport returns. Without this
  // link the draw finds no view, as the end of the test shows.
  OdDbAbstractViewportData::cast(vp)->setGsView(vp, view);
  setLevels({{true, 1.0}});
  m_pDb->setUCSORG(OdGePoint3d(0.5, 0, 0));

  std::vector<std::pair<kvnGiUcsGridDrawable::Measures, bool>> reports;
  // The lambda captures nothing; the list reaches it through the context pointer, so reports has
  // to live as long as draws may call back.
  m_grid->setLoggingCallback(&reports, [](void* context, const kvnGiUcsGridDrawable::Measures& m, bool along) {
    static_cast<std::vector<std::pair<kvnGiUcsGridDrawable::Measures, bool>>*>(context)->emplace_back(m, along);
  });
  OdRxObjectImpl<RecordViewport> viewport;
  viewport.m_id = m_pDb->activeViewportId();
  OdGiRecorder recorder;
  recorder.setViewport(&viewport);
  recorder.record(m_grid);
  // Taking the recording also empties the recorder, on which the emptiness check after the second
  // draw relies.
  const OdGiRecordedGeometry drawn = recorder.takeRecording();
  int lines = 0;
  bool halfway = true;
  for (const OdGiRecord& record : drawn.records())
    if (record.kind == OdGiRecord::kPolyline)
    {
      ++lines;
      // Just the lines along Y are tested, as the UCS origin is shifted in x alone: x = 7.5 leaves
      // 0.5 after its floor, x = 7 would leave 0 and fail.
      if (std::fabs(record.points[0].x - record.points[1].x) < 1e-9)
        halfway = halfway && std::fabs(record.points[0].x - std::floor(record.points[0].x) - 0.5) < 1e-9;
    }
  EXPECT_GT(lines, 80);
  EXPECT_TRUE(halfway) << "the lines follow the UCS origin";
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].second);
  OdDbAbstractViewportData::cast(vp)->setGsView(vp, nullptr);
  // Without a view nothing is drawn and nothing reported.
  recorder.record(m_grid);
  EXPECT_TRUE(recorder.takeRecording().isEmpty());
  EXPECT_EQ(reports.size(), 1u);
}
