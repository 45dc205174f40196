/*
 * Builds splines, asks for their grips, moves chosen ones through their app data and compares the
 * control points read back with worked coordinates. The fixture registers the app data class and
 * attaches the grip extension around each test; grips are released last, because that clears the
 * app data the moves need. Drawing tests replay a grip into a recorder and count what it drew.
 * Menu tests open a grip's right-click menu, keep the callback it hands out and call it with item
 * numbers, then reopen the spline by id to see the edit.
 */
#include "kvnCurvesTestFixture.h"

#include "OdDbSplineGripPointsPE.h"
#include "kvnOCSplineNurbs.h"

#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "OdGiRecorder.h"
#include "OdDbGripMenu.h"
#include <vector>

#include <cmath>

namespace {

typedef kvnOdDbSplineStaticEx Ex;
typedef OdDbPBSplineGripAppData App;

class SplineGripsTest : public CurvesTest
{
protected:
  void SetUp() override
  {
    CurvesTest::SetUp();
    // The app data class is registered before the extension is attached, since the control spline
    // grips carry that app data. TearDown undoes the steps in reverse order.
    OdDbPBSplineGripAppData::rxInit();
    OdDbSplineGripPointsPE::attach();
  }
  void TearDown() override
  {
    OdDbSplineGripPointsPE::detach();
    OdDbPBSplineGripAppData::rxUninit();
    CurvesTest::TearDown();
  }
  // Sends kGripEnd to each grip's status function, which also drops the app data:
  // ControlSplineStretchPointsAreItsControlPoints sees a null pointer afterwards. Call it only
  // after the last use of appData().
  static void release(OdDbGripDataPtrArray& grips)
  {
    for (OdDbGripDataPtr& g : grips)
      g->gripOpStatFunc()(g.get(), nullptr, OdDbGripOperations::kGripEnd);
  }
  // Picks the app data of the grips at the given indices, which tells moveGripPointsAt what to
  // move. The pointers belong to the grips, so use the result before release() runs.
  static OdDbVoidPtrArray appData(const OdDbGripDataPtrArray& grips, std::initializer_list<int> which)
  {
    OdDbVoidPtrArray a;
    for (int i : which)
      a.append(grips[i]->appData());
    return a;
  }
};

OdGePoint3dArray controlPointsOf(const OdDbSpline* s)
{
  kvnOCSplineNurbs d;
  d.read(s);
  return d.points;
}

} // namespace

TEST_F(SplineGripsTest, FitSplineGripsHandlesAndCentre)
{
  OdDbSplinePtr s = OdDbSpline::createObject();
  ASSERT_EQ(s->setFitData(pts({{0, 0, 0}, {10, 0, 0}, {20, 10, 0}}), 3, 0.0, OdGeVector3d(), OdGeVector3d()), eOk);
  OdGePoint3dArray grips;
  ASSERT_EQ(s->getGripPoints(grips), eOk);
  // Six grips: the three fit points at 0 to 2, the start and end tangent handles at 3 and 4, and
  // the centre at 5.
  ASSERT_EQ(grips.size(), 6u);
  // Unset tangents: +x from the first point, the end handle a quarter chord along +x from the last.
  EXPECT_TRUE(grips[3].isEqualTo(OdGePoint3d(2.5, 0, 0)));
  // The last chord runs from (10, 0) to (20, 10) and is about 14.142 long; a quarter of that puts
  // the end handle near x = 23.536. The first chord is 10 long, hence the 2.5 above.
  const double lastChord = std::sqrt(200.0);
  EXPECT_TRUE(grips[4].isEqualTo(OdGePoint3d(20 + 0.25 * lastChord, 10, 0), OdGeTol(1e-9)));
  OdGeExtents3d ext;
  s->getGeomExtents(ext);
  EXPECT_TRUE(grips[5].isEqualTo(ext.minPoint() + (ext.maxPoint() - ext.minPoint()) * 0.5));

  // The centre grip moves the whole spline.
  OdIntArray centre;
  centre.append(5);
  ASSERT_EQ(s->moveGripPointsAt(centre, OdGeVector3d(0, 0, 4)), eOk);
  OdGePoint3d p;
  s->getFitPointAt(1, p);
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(10, 0, 4)));
}

TEST_F(SplineGripsTest, ControlSplineStretchPointsAreItsControlPoints)
{
  OdDbSplinePtr s = OdDbSpline::createObject();
  OdGeDoubleArray knots, weights;
  // Eight knots for four control points of degree 3 (4 + 3 + 1), all at the ends, so the curve is
  // a single cubic segment. The weights stay empty because the spline is not rational.
  for (double k : {0., 0., 0., 0., 1., 1., 1., 1.})
    knots.append(k);
  ASSERT_EQ(s->setNurbsData(3, false, false, false, pts({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}), knots, weights),
            eOk);
  OdGePoint3dArray stretch;
  ASSERT_EQ(s->getStretchPoints(stretch), eOk);
  EXPECT_EQ(stretch, controlPointsOf(s));
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(s->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(grips.size(), 5u);
  EXPECT_EQ(static_cast<App*>(grips[4]->appData())->pointInfo().kind, App::kCentre);
  EXPECT_EQ(static_cast<App*>(grips[1]->appData())->pointInfo().kind, App::kControlPoint);
  ASSERT_EQ(s->moveGripPointsAt(appData(grips, {1}), OdGeVector3d(0, 1, 0), 0), eOk);
  EXPECT_TRUE(controlPointsOf(s)[1].isEqualTo(OdGePoint3d(1, 2, 0)));
  release(grips);
  EXPECT_EQ(grips[0]->appData(), nullptr);
}

TEST_F(SplineGripsTest, DerivedSplinesKeepTheirOwnGripsAndSnaps)
{
  // Four passing points give 3 * 3 + 1 = 10 control points: passing point i sits at 3i, its
  // incoming handle at 3i - 1 and its outgoing handle at 3i + 1.
  kvnPointModeArray m;
  for (Ex::PointTangentsMode t : {Ex::Sharp, Ex::Bezier, Ex::BezierCorner, Ex::BezierCorner})
    m.append(t);
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {20, 5, 0}, {30, 0, 0}}), m);
  OdGePoint3dArray none;
  // Asked directly, the extension declines a kvnDbXSpline, and that refusal is what lets the
  // entity's own grips through in the call below.
  EXPECT_EQ(OdDbSplineGripPointsPE::instance()->getGripPoints(s.get(), none), eNotHandled);

  // Through the entity the platform falls back to the spline's own grips.
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(s->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  struct Expected
  {
    // Kind 0 is a passing point, 1 an incoming handle, 2 an outgoing one and 3 the single handle
    // that stands for both sides of a Bezier point. Passing points come first, then handles in
    // curve order: the Sharp start has none, Bezier point 1 shows control point 2, corner point 2
    // shows 5 and 7, and corner point 3, being the last, shows only 8.
    int controlPoint, kind;
  } expected[] = {{0, 0}, {3, 0}, {6, 0}, {9, 0}, {2, 3}, {5, 1}, {7, 2}, {8, 1}};
  ASSERT_EQ(grips.size(), 8u);
  for (int i = 0; i < 8; ++i)
  {
    const App* data = static_cast<const App*>(grips[i]->appData());
    EXPECT_EQ(data->pointInfo().index, expected[i].controlPoint) << i;
    EXPECT_EQ(data->pointInfo().kind, expected[i].kind) << i;
    EXPECT_EQ(grips[i]->isRubberBandLineDisabled(), expected[i].kind != 0) << i;
  }
  OdGePoint3dArray snaps;
  EXPECT_EQ(s->getOsnapPoints(OdDb::kOsModeEnd, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), snaps), eOk);
  EXPECT_EQ(snaps.size(), 4u) << "every passing point, not the standard start and end";

  // A handle grip moves that handle alone.
  const OdGePoint3dArray before = controlPointsOf(s);
  // Grip 6 is the outgoing handle of point 2, control point 7. Its passing point, control point 6,
  // has to stay where it was.
  ASSERT_EQ(s->moveGripPointsAt(appData(grips, {6}), OdGeVector3d(0, 2, 0), 0), eOk);
  const OdGePoint3dArray after = controlPointsOf(s);
  EXPECT_TRUE(after[7].isEqualTo(before[7] + OdGeVector3d(0, 2, 0)));
  EXPECT_TRUE(after[6].isEqualTo(before[6]));
  release(grips);
}

TEST_F(SplineGripsTest, AMoveThatWouldCrossItselfIsTakenBackExactly)
{
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 10, 0}}),
                                                      Ex::Spline);
  const OdGePoint3dArray before = controlPointsOf(s);
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(s->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  // The last point dragged back across the first segment.
  ASSERT_EQ(s->moveGripPointsAt(appData(grips, {3}), OdGeVector3d(-15, -15, 0), 0), eOk);
  // The move would put the last point at (5, -5); the straight line there from (10, 10) meets y =
  // 0 near x = 6.67, within the first segment. The call still returns eOk, so only the unchanged
  // control points show the refusal.
  EXPECT_EQ(controlPointsOf(s), before);
  // A harmless move stays.
  ASSERT_EQ(s->moveGripPointsAt(appData(grips, {3}), OdGeVector3d(5, 0, 0), 0), eOk);
  EXPECT_TRUE(controlPointsOf(s).last().isEqualTo(OdGePoint3d(25, 10, 0)));
  release(grips);
}

// Moving a point out and back does not give its coordinates back to the last
// bit (0.1 + 15.3 - 15.3 != 0.1): the data before the move is what comes back.
TEST_F(SplineGripsTest, ACrossingMoveLeavesEveryNumberAsItWas)
{
  // The last point would land at (15.4, 15.6); the line to it from (10, 0) crosses y = 10 near x =
  // 13.46, on the first segment.
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(
    pts({{20, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0.1, 0.3, 0}}), Ex::Spline);
  kvnOCSplineNurbs before;
  before.read(s);
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(s->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(s->moveGripPointsAt(appData(grips, {3}), OdGeVector3d(15.3, 15.3, 0), 0), eOk);
  kvnOCSplineNurbs after;
  after.read(s);
  ASSERT_EQ(after.points.size(), before.points.size());
  for (unsigned i = 0; i < before.points.size(); ++i)
  {
    // Compared as plain doubles, without the tolerance of isEqualTo, because a difference in the
    // last bit is just what this test has to catch. The knots are held to the same rule.
    EXPECT_EQ(after.points[i].x, before.points[i].x) << i;
    EXPECT_EQ(after.points[i].y, before.points[i].y) << i;
    EXPECT_EQ(after.points[i].z, before.points[i].z) << i;
  }
  ASSERT_EQ(after.knots.length(), before.knots.length());
  for (unsigned i = 0; i < before.knots.length(); ++i)
    EXPECT_EQ(after.knots[i], before.knots[i]) << i;
  release(grips);
}

TEST_F(SplineGripsTest, ClosedJointGripMovesBothEnds)
{
  // The first and last passing points coincide, so the joint is held twice, as the first and the
  // last control point. If grip 0 moved one copy only, the curve would come open.
  kvnDbXSplinePtr s =
    kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}}), Ex::Sharp);
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(s->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(s->moveGripPointsAt(appData(grips, {0}), OdGeVector3d(-1, 0, 0), 0), eOk);
  const OdGePoint3dArray after = controlPointsOf(s);
  EXPECT_TRUE(after.first().isEqualTo(OdGePoint3d(-1, 0, 0)));
  EXPECT_TRUE(after.last().isEqualTo(OdGePoint3d(-1, 0, 0)));
  EXPECT_TRUE(s->isClosed());
  release(grips);
}

TEST_F(SplineGripsTest, GripGlyphsByKind)
{
  kvnPointModeArray m;
  for (Ex::PointTangentsMode t : {Ex::Sharp, Ex::Bezier, Ex::Sharp})
    m.append(t);
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {20, 5, 0}}), m);
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(s->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(grips.size(), 4u);
  // Replays one grip into a fresh recorder. Whatever is not a polygon counts as a line, so lines
  // == 0 also rules out text. No entity id is passed, and a passing point then records its square
  // alone.
  auto draw = [](const OdDbGripDataPtr& grip, int& polygons, int& lines) {
    OdGiRecorder recorder;
    grip->viewportDraw()(grip.get(), &recorder.viewportDraw(), nullptr, OdDbGripOperations::kWarmGrip, nullptr, 5);
    polygons = lines = 0;
    for (const OdGiRecord& r : recorder.recording().records())
      (r.kind == OdGiRecord::kPolygon ? polygons : lines) += 1;
  };
  int polygons = 0, lines = 0;
  draw(grips[0], polygons, lines);
  EXPECT_EQ(polygons, 1) << "a passing point is a square";
  EXPECT_EQ(lines, 0);
  // The incoming handle of a Bezier point: its circle, the mirrored triangle and the line between.
  draw(grips[3], polygons, lines);
  EXPECT_EQ(polygons, 2);
  EXPECT_EQ(lines, 1);
  release(grips);
}

TEST_F(SplineGripsTest, TheFirstPointsGripShowsTheSegmentLengthsWhileTheViewIsNotDragging)
{
  const OdDbObjectId id = addToModelSpace(
    kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}), Ex::Sharp).get());
  auto labels = [&id](int gripIndex, bool dragging) {
    OdDbGripDataPtrArray grips;
    {
      // The spline is opened in its own scope, so that it is closed again before the grip is drawn
      // from its id.
      kvnDbXSplinePtr s = kvnDbXSpline::cast(id.safeOpenObject());
      EXPECT_EQ(s->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
    }
    OdGiRecorder recorder;
    recorder.setDragging(dragging);
    const OdDbGripDataPtr& grip = grips[gripIndex];
    grip->viewportDraw()(grip.get(), &recorder.viewportDraw(), static_cast<OdDbStub*>(id),
                         OdDbGripOperations::kWarmGrip, nullptr, 5);
    release(grips);
    int texts = 0;
    for (const OdGiRecord& r : recorder.recording().records())
      texts += r.kind == OdGiRecord::kText ? 1 : 0;
    return texts;
  };
  EXPECT_EQ(labels(0, false), 2) << "one label per segment, drawn by the first point's grip";
  EXPECT_EQ(labels(1, false), 0) << "the other grips draw no labels";
  EXPECT_EQ(labels(0, true), 0) << "not while the view drags";
  kvnDbXSpline::cast(id.safeOpenObject(OdDb::kForWrite))->disableDistancesTextNoChecks(true);
  EXPECT_EQ(labels(0, false), 0) << "a spline whose lengths are suppressed";
}

namespace {

// Receives the menu edits of a spline, as entities built on one do.
class ReceivingSpline : public kvnDbXSpline
{
public:
  ODDB_DECLARE_MEMBERS(ReceivingSpline);
  void VertexPopupMenuCommand(VPopupMenuCommands command) override
  {
    received.push_back(command);
    kvnDbXSpline::VertexPopupMenuCommand(command);
  }
  // Shared by all instances and outliving them, so a test can read it after closing the receiver;
  // SetUp has to empty it between tests.
  static std::vector<int> received;
};
std::vector<int> ReceivingSpline::received;
ODRX_DEFINE_MEMBERS_EX(ReceivingSpline, kvnDbXSpline, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("ReceivingSpline"),
                       OD_T("ReceivingSpline"))

} // namespace

class VertexMenuTest : public SplineGripsTest
{
protected:
  void SetUp() override
  {
    SplineGripsTest::SetUp();
    ReceivingSpline::rxInit();
    ReceivingSpline::received.clear();
  }
  void TearDown() override
  {
    ReceivingSpline::rxUninit();
    SplineGripsTest::TearDown();
  }
  // Opens the menu on grip index of the spline and answers its model.
  std::unique_ptr<OdDbGripMenu> openMenu(const OdDbObjectId& id, int gripIndex)
  {
    // Right-clicks one grip and keeps the callback in m_callback. The spline is released before
    // rtClk runs, and takeMenu turns the raw menu handle into an owned model. The grips are gone
    // by the time the callback is called; it gets only an item number and edits the spline of the
    // last menu opened.
    kvnDbXSplinePtr s = kvnDbXSpline::cast(id.safeOpenObject());
    OdDbGripDataPtrArray grips;
    s->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0);
    s.release();
    OdDbGripDataArray hot;
    hot.append(*grips[gripIndex]);
    OdDbStubPtrArray ents;
    ents.append(id);
    OdString name;
    ODHMENU menu = nullptr;
    ContextMenuItemIndexPtr callback = nullptr;
    EXPECT_EQ(hot[0].rtClk()(hot, ents, name, menu, callback), eOk);
    m_callback = callback;
    release(grips);
    return OdDbGripMenu::takeMenu(menu);
  }
  ContextMenuItemIndexPtr m_callback = nullptr;
};

TEST_F(VertexMenuTest, MenuItemsForOpenAndClosedSplines)
{
  const OdDbObjectId open = addToModelSpace(kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), Ex::Sharp));
  std::unique_ptr<OdDbGripMenu> menu = openMenu(open, 1);
  ASSERT_EQ(menu->items().size(), 5u);
  EXPECT_EQ(menu->items()[0].text, OdString(OD_T("Add Point")));
  EXPECT_EQ(menu->items()[1].text, OdString(OD_T("Delete Point")));
  EXPECT_EQ(menu->items()[2].text, OdString(OD_T("Close Curve")));
  EXPECT_TRUE(menu->items()[3].separator);
  ASSERT_TRUE(menu->items()[4].subMenu);
  EXPECT_EQ(menu->items()[4].subMenu->items().front().text, OdString(OD_T("Bezier Corner")));

  // Close from the menu, then the menu offers to open.
  m_callback(11);
  // Item 11 switches between closed and open. Closing repeats the first point at the end and
  // opening takes it off again, hence three passing points after both calls.
  EXPECT_TRUE(kvnDbXSpline::cast(open.safeOpenObject())->isClosed());
  EXPECT_EQ(openMenu(open, 1)->items()[2].text, OdString(OD_T("Open Curve")));
  m_callback(11);
  EXPECT_FALSE(kvnDbXSpline::cast(open.safeOpenObject())->isClosed());
  EXPECT_EQ(kvnDbXSpline::cast(open.safeOpenObject())->getPassingPoints().size(), 3u);
}

TEST_F(VertexMenuTest, DeleteAndTypeEditsReachTheReceiverOnce)
{
  kvnDbXSplinePtr receiver = ReceivingSpline::createObject();
  kvnDbXSpline::fromPassingPoints(pts({{0, 0, 5}, {1, 0, 5}}), Ex::Sharp, receiver);
  const OdDbObjectId receiverId = addToModelSpace(receiver);
  const OdDbObjectId id =
    addToModelSpace(kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), Ex::Sharp));
  {
    kvnDbXSplinePtr s = kvnDbXSpline::cast(id.safeOpenObject(OdDb::kForWrite));
    s->setXSplineVCommandReciver(receiverId);
  }
  // The receiver forwards back to the spline: the loop is followed once.
  receiver->setXSplineVCommandReciver(id);
  receiver.release();

  openMenu(id, 1);
  m_callback(5);
  EXPECT_EQ(kvnDbXSpline::cast(id.safeOpenObject())->pointModes()[1], Ex::Bezier);
  openMenu(id, 1);
  m_callback(1);
  EXPECT_EQ(kvnDbXSpline::cast(id.safeOpenObject())->getPassingPoints().size(), 2u);
  // Each edit is listed once although receiver and spline point at each other: one kSetBezier from
  // item 5 and one kRemovePoint from item 1.
  EXPECT_EQ(ReceivingSpline::received, (std::vector<int>{kvnDbXSpline::kSetBezier, kvnDbXSpline::kRemovePoint}));

  // Two points left: Delete Point changes nothing; a spline erased meanwhile neither.
  openMenu(id, 1);
  m_callback(1);
  EXPECT_EQ(kvnDbXSpline::cast(id.safeOpenObject())->getPassingPoints().size(), 2u);
  openMenu(id, 0);
  id.safeOpenObject(OdDb::kForWrite)->erase(true);
  m_callback(11);
  // Still the two earlier commands: neither the refused delete nor item 11 on the erased spline
  // reached the receiver.
  EXPECT_EQ(ReceivingSpline::received.size(), 2u);
}

TEST_F(VertexMenuTest, InsertPointTakesTheNeighbourMidpoint)
{
  kvnPointModeArray m;
  for (Ex::PointTangentsMode t : {Ex::Sharp, Ex::Bezier, Ex::Sharp})
    m.append(t);
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), m);
  // With true the point goes before point 1, halfway between (0, 0) and (10, 0). With false, as
  // below, it goes after the given point.
  s->insertPoint(1, true, false);
  OdGePoint3dArray passing = s->getPassingPoints();
  ASSERT_EQ(passing.size(), 4u);
  EXPECT_TRUE(passing[1].isEqualTo(OdGePoint3d(5, 0, 0)));
  EXPECT_EQ(s->pointModes()[1], Ex::Bezier) << "the new point takes the type of its point";
  // After the last point of an open curve: appended at the end.
  s->insertPoint(3, false, false);
  passing = s->getPassingPoints();
  ASSERT_EQ(passing.size(), 5u);
  // Point 3 has no neighbour beyond it to take a midpoint with, so the test asks only that the new
  // point does not coincide with it.
  EXPECT_FALSE(passing[4].isEqualTo(passing[3]));
  EXPECT_TRUE(s->validateNurbsData());
}
