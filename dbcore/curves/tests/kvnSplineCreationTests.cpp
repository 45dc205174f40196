/*
 * Drives the interactive spline creation with scripted answers and checks the spline it returns,
 * the exception it throws or the action it reports. Points and keywords are answered in script
 * order until Create, Enter or a pick on an existing end finishes the spline. Later tests add a
 * vertex interface, which supplies heights and is told of edits, and call the tracker directly,
 * without prompts, to see how it moves the spline, its preview and the profile drawable.
 */
#include "kvnScriptedCommandFixture.h"

#include "kvnOCSplineNurbs.h"
#include "IkvnSplineVertexInterface.h"
#include "kvnSplineTrackers.h"

#include "OdGiRecorder.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"

#include "OdEdException.h"
#include "OdError.h"

namespace {

typedef kvnOdDbSplineStaticEx Ex;

} // namespace

TEST_F(ScriptedCurvesTest, PointsThenCreateGiveAnOpenSplineInTheCurrentSpace)
{
  OdEdCommandContext* ctx = context({OD_T("0,0"), OD_T("20,0"), OD_T("20,10"), OD_T("30,15"), OD_T("Create")});
  OdSmartPtr<OdDbSpline> s = Ex::createSplineInteractive(ctx, false, true, Ex::Spline, kvnDbXSplinePtr());
  ASSERT_FALSE(s.isNull());
  kvnDbXSplinePtr x = kvnDbXSpline::cast(s);
  EXPECT_TRUE(x->objectId().isValid());
  EXPECT_FALSE(x->isClosed());
  const OdGePoint3dArray passing = x->getPassingPoints();
  ASSERT_EQ(passing.size(), 4u);
  EXPECT_TRUE(passing[3].isEqualTo(OdGePoint3d(30, 15, 0)));
  const kvnPointModeArray types = x->pointModes();
  // The ends of the open spline are sharp although Ex::Spline was asked for; the inner point has
  // the requested type.
  EXPECT_EQ(types.first(), Ex::Sharp);
  EXPECT_EQ(types.last(), Ex::Sharp);
  EXPECT_EQ(types[1], Ex::Spline);
  EXPECT_TRUE(x->validateNurbsData());
}

// Three picks closed give four passing points, because the start is counted again at the end. A
// repeated pick finishes only when there are enough points: with closeOnFinish set, the second
// 10,0 is ignored since two points cannot be closed, while without it a repeat of the third point
// ends the input.
TEST_F(ScriptedCurvesTest, EnterFinishesAndCreateClosedCloses)
{
  struct Case
  {
    const char* name;
    std::initializer_list<const OdChar*> script;
    bool closeOnFinish;
    bool closed;
    unsigned passing;
  } cases[] = {
    {"Enter finishes open", {OD_T("0,0"), OD_T("10,0"), OD_T("10,10"), OD_T("")}, false, false, 3},
    {"Enter closes an outline", {OD_T("0,0"), OD_T("10,0"), OD_T("10,10"), OD_T("")}, true, true, 4},
    {"Create_Closed", {OD_T("0,0"), OD_T("10,0"), OD_T("10,10"), OD_T("Create_Closed")}, false, true, 4},
    {"click on the first point closes", {OD_T("0,0"), OD_T("10,0"), OD_T("10,10"), OD_T("0,0")}, false, true, 4},
    {"click on the previous point finishes", {OD_T("0,0"), OD_T("10,0"), OD_T("10,10"), OD_T("10,10")}, false, false, 3},
    {"first point again too early is ignored", {OD_T("0,0"), OD_T("0,0"), OD_T("10,0"), OD_T("Create")}, false, false, 2},
    {"previous point again too early to close is ignored",
     {OD_T("0,0"), OD_T("10,0"), OD_T("10,0"), OD_T("10,10"), OD_T("")}, true, true, 4},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each pass replaces the fixture's context and source, so ctx must not be kept from one pass
    // to the next.
    OdEdCommandContext* ctx = context(c.script);
    OdSmartPtr<OdDbSpline> s = Ex::createSplineInteractive(ctx, c.closeOnFinish, true, Ex::Spline, kvnDbXSplinePtr());
    ASSERT_FALSE(s.isNull());
    kvnDbXSplinePtr x = kvnDbXSpline::cast(s);
    EXPECT_EQ(x->isClosed(), c.closed);
    EXPECT_EQ(x->getPassingPoints().size(), c.passing);
    EXPECT_TRUE(x->validateNurbsData());
  }
}

TEST_F(ScriptedCurvesTest, UndoReverseAndPointType)
{
  // Undo drops 20,0, and 10,10 then makes the list 0,0 / 10,0 / 10,10. Reverse turns it round, so
  // -10,0 is added after 0,0, at what used to be the start: 10,10 / 10,0 / 0,0 / -10,0.
  OdEdCommandContext* ctx = context({OD_T("0,0"), OD_T("10,0"), OD_T("20,0"), OD_T("Undo"), OD_T("PointType"),
                                     OD_T("Bezier"), OD_T("10,10"), OD_T("Reverse"), OD_T("-10,0"), OD_T("Create")});
  OdSmartPtr<OdDbSpline> s = Ex::createSplineInteractive(ctx, false, true, Ex::Spline, kvnDbXSplinePtr());
  ASSERT_FALSE(s.isNull());
  const OdGePoint3dArray passing = kvnDbXSpline::cast(s)->getPassingPoints();
  ASSERT_EQ(passing.size(), 4u);
  EXPECT_TRUE(passing[0].isEqualTo(OdGePoint3d(10, 10, 0)));
  EXPECT_TRUE(passing[2].isEqualTo(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(passing[3].isEqualTo(OdGePoint3d(-10, 0, 0)));
}

TEST_F(ScriptedCurvesTest, ExitAndCancelLeaveNothingInTheDrawing)
{
  // Both ways out throw the same OdEdCancel, even with two points already given.
  for (const OdChar* end : {OD_T("Exit"), OD_T("^C")})
  {
    OdEdCommandContext* ctx = context({OD_T("0,0"), OD_T("10,0"), end});
    EXPECT_THROW(Ex::createSplineInteractive(ctx, false, true, Ex::Spline, kvnDbXSplinePtr()), OdEdCancel);
  }
  // Enter before a second point: nothing to finish.
  OdEdCommandContext* ctx = context({OD_T("0,0"), OD_T("")});
  EXPECT_THROW(Ex::createSplineInteractive(ctx, false, true, Ex::Spline, kvnDbXSplinePtr()), OdEdCancel);
  // Counted after all three abandoned runs, so an entity left by one of them shows up here.
  EXPECT_EQ(entitiesInModelSpace(), 0);
}

TEST_F(ScriptedCurvesTest, FirstPromptActions)
{
  struct Case
  {
    const OdChar* answer;
    Ex::CreateSplineFirstPointAction action;
  } cases[] = {{OD_T("Select"), Ex::ActionSelect}, {OD_T("Shapes"), Ex::ActionShapes}, {OD_T(""), Ex::ActionSelect}};
  for (const Case& c : cases)
  {
    OdEdCommandContext* ctx = context({c.answer});
    Ex::ToolBarInsertMode mode = Ex::InsertNone;
    Ex::CreateSplineFirstPointAction action = Ex::ActionNothing;
    // These answers end the call with a null spline and no exception; the action is what tells the
    // caller how to go on. An empty answer counts as Select here.
    OdSmartPtr<OdDbSpline> s = Ex::createSplineInteractiveEx(ctx, mode, false, true, true, Ex::Spline,
                                                            kvnDbXSplinePtr(), true, true, false, &action, nullptr);
    EXPECT_TRUE(s.isNull());
    EXPECT_EQ(action, c.action);
  }
  OdEdCommandContext* ctx = context({OD_T("Exit")});
  Ex::ToolBarInsertMode mode = Ex::InsertNone;
  Ex::CreateSplineFirstPointAction action = Ex::ActionNothing;
  EXPECT_THROW(Ex::createSplineInteractiveEx(ctx, mode, false, true, true, Ex::Spline, kvnDbXSplinePtr(), true,
                                             false, false, &action, nullptr),
               OdEdCancel);
  // The action is written before the exception leaves the call, so a caller that catches
  // OdEdCancel can still read it.
  EXPECT_EQ(action, Ex::ActionExit);
}

TEST_F(ScriptedCurvesTest, CrossingPositionsAreRefusedWhenForbidden)
{
  // The fourth point would make the curve cross its first segment.
  OdEdCommandContext* ctx =
    context({OD_T("0,0"), OD_T("10,0"), OD_T("10,10"), OD_T("5,-5"), OD_T("0,10"), OD_T("Create")});
  // The third argument, false here, forbids crossings. The chord from (10,10) to (5,-5) meets y =
  // 0 at x = 6.67, within the first segment from 0 to 10. The refused position is dropped and the
  // prompt goes on, so 0,10 becomes the fourth point.
  OdSmartPtr<OdDbSpline> s = Ex::createSplineInteractive(ctx, false, false, Ex::Sharp, kvnDbXSplinePtr());
  ASSERT_FALSE(s.isNull());
  const OdGePoint3dArray passing = kvnDbXSpline::cast(s)->getPassingPoints();
  ASSERT_EQ(passing.size(), 4u);
  EXPECT_TRUE(passing[3].isEqualTo(OdGePoint3d(0, 10, 0)));
}

namespace {

// A terrain command's hook: heights from x, and a record of what it is told.
class SlopeVertexInterface : public IkvnSplineVertexInterface
{
public:
  bool queryElevation(const OdGePoint3d& p, double& z) override
  {
    z = p.x / 10.0;
    return true;
  }
  void newPoint(const OdGePoint3d&) override { ++newPoints; }
  void undoPoint() override { ++undone; }
  void reversePoints() override { ++reversed; }
  void clearPoints() override { ++cleared; }
  bool getProfileImplemented() override { return false; }
  bool getProfile(OdSmartPtr<OdDbDatabase>, const OdSmartPtr<OdDbSpline>&, OdGePoint3dArray&) override { return false; }
  int newPoints = 0, undone = 0, reversed = 0, cleared = 0;
};

} // namespace

TEST_F(ScriptedCurvesTest, AVertexInterfaceGivesHeightsAndHearsTheEdits)
{
  SlopeVertexInterface hook;
  // Undo takes back 20,0 and 20,5 replaces it, so three points remain, with heights 0, 1 and 2.
  // Typed points have no z of their own, so these heights come from the hook.
  OdEdCommandContext* ctx =
    context({OD_T("0,0"), OD_T("10,0"), OD_T("20,0"), OD_T("Undo"), OD_T("20,5"), OD_T("Reverse"), OD_T("Create")});
  Ex::ToolBarInsertMode mode = Ex::InsertNone;
  OdSmartPtr<OdDbSpline> s = Ex::createSplineInteractiveEx(ctx, mode, false, true, false, Ex::Spline,
                                                          kvnDbXSplinePtr(), true, false, false, nullptr, &hook);
  ASSERT_FALSE(s.isNull());
  const OdGePoint3dArray passing = kvnDbXSpline::cast(s)->getPassingPoints();
  ASSERT_EQ(passing.size(), 3u);
  for (const OdGePoint3d& p : passing)
    EXPECT_NEAR(p.z, p.x / 10.0, 1e-9);
  // Four points are typed, and the one undone still counts as new. The bound is a minimum, so
  // further newPoint calls are allowed.
  EXPECT_GE(hook.newPoints, 4);
  EXPECT_EQ(hook.undone, 1);
  EXPECT_EQ(hook.reversed, 1);
  EXPECT_EQ(hook.cleared, 0);
}

namespace {

// A profile-drawing hook: its profile is the preview's passing points lifted by 1.
class ProfileVertexInterface : public SlopeVertexInterface
{
public:
  bool getProfileImplemented() override { return true; }
  bool getProfile(OdSmartPtr<OdDbDatabase> db, const OdSmartPtr<OdDbSpline>& spline, OdGePoint3dArray& points) override
  {
    ++profiles;
    // These raw pointers are kept for comparing only and own nothing.
    lastDb = db.get();
    lastSpline = spline.get();
    points.clear();
    for (const OdGePoint3d& p : kvnDbXSpline::cast(spline)->getPassingPoints())
      points.append(p + OdGeVector3d(0, 0, 1));
    return true;
  }
  int profiles = 0;
  OdDbDatabase* lastDb = nullptr;
  OdDbSpline* lastSpline = nullptr;
};

kvnDbXSplinePtr openSpline(std::initializer_list<OdGePoint3d> list)
{
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : list)
    points.append(p);
  return kvnDbXSpline::fromPassingPoints(points, Ex::Sharp);
}

} // namespace

// The preview is a clone of the spline; positions reach the spline only
// through the prompt's view (none here) or the creation's own update, and a
// position on the first point closes the preview while the spline stays open.
TEST_F(ScriptedCurvesTest, TheTrackerMovesThePreviewAndTheSplineOnlyWhileOpen)
{
  kvnDbXSplinePtr s = openSpline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  const OdGePoint3dArray before = s->getPassingPoints();
  OdStaticRxObject<kvnSplineCreationTracker> tracker(s.get(), true, nullptr, m_pDb.get());
  ASSERT_NE(tracker.preview(), nullptr);
  // The preview has to be a separate object, since it is closed below while the spline must stay
  // open.
  EXPECT_NE(tracker.preview(), s.get());
  EXPECT_EQ(tracker.preview()->getPassingPoints(), before);

  tracker.setValue(OdGePoint3d(5, 20, 0));
  EXPECT_EQ(s->getPassingPoints(), before) << "no view: the cursor moves nothing";

  // Moves the last point instead of adding one: (10,10,0) becomes (5,20,0) in the spline and in
  // the preview.
  ASSERT_TRUE(tracker.moveTrailingEnd(OdGePoint3d(5, 20, 0)));
  EXPECT_TRUE(s->getPassingPoints().last().isEqualTo(OdGePoint3d(5, 20, 0)));
  EXPECT_TRUE(tracker.preview()->getPassingPoints().last().isEqualTo(OdGePoint3d(5, 20, 0)));
  EXPECT_FALSE(tracker.preview()->isClosed());

  ASSERT_TRUE(tracker.moveTrailingEnd(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(tracker.preview()->isClosed());
  EXPECT_TRUE(tracker.preview()->validateNurbsData());
  EXPECT_FALSE(s->isClosed());
  EXPECT_TRUE(s->getPassingPoints().last().isEqualTo(OdGePoint3d(5, 20, 0))) << "the spline keeps its last open position";

  // A single span does not close onto its own start.
  kvnDbXSplinePtr one = openSpline({{0, 0, 0}, {10, 0, 0}});
  OdStaticRxObject<kvnSplineCreationTracker> single(one.get(), true, nullptr, m_pDb.get());
  // With two points the end would fall on the only other one and leave a span without length, so
  // the move is refused and the spline keeps its end.
  EXPECT_FALSE(single.moveTrailingEnd(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(one->getPassingPoints().last().isEqualTo(OdGePoint3d(10, 0, 0)));
}

// A vertex interface that draws profiles fills the drawable from the preview
// at every accepted position; the drawable shows a red polyline once it has
// two points.
TEST_F(ScriptedCurvesTest, TheProfileDrawableShowsWhatTheVertexInterfaceGives)
{
  AdvSplineDrawablePtr drawable = OdRxObjectImpl<AdvSplineDrawable>::createObject();
  // Draws into a new recorder on each call, so the result shows the drawable's present points
  // only. The checks on kind and colour run inside, once for each record, and an empty result
  // means that nothing was drawn.
  auto drawn = [&drawable]() {
    OdGiRecorder recorder;
    recorder.record(drawable.get());
    const OdGiRecordedGeometry recording = recorder.recording();
    std::vector<OdGePoint3dArray> lines;
    for (const OdGiRecord& r : recording.records())
    {
      EXPECT_EQ(r.kind, OdGiRecord::kPolyline);
      EXPECT_EQ(recording.traitsOf(r).colorIndex(), 1);
      OdGePoint3dArray line;
      for (OdUInt32 i = 0; i < r.points.size(); ++i)
        line.append(r.points[i]);
      lines.push_back(line);
    }
    return lines;
  };
  drawable->points().append(OdGePoint3d(1, 1, 1));
  EXPECT_TRUE(drawn().empty()) << "one point draws nothing";

  // Declared before the trackers that are given its address, so it outlives them.
  ProfileVertexInterface hook;
  kvnDbXSplinePtr s = openSpline({{0, 0, 0}, {10, 0, 0}});
  OdStaticRxObject<kvnSplineCreationTracker> tracker(s.get(), true, &hook, m_pDb.get(), drawable.get());
  ASSERT_TRUE(tracker.moveTrailingEnd(OdGePoint3d(20, 5, 0)));
  EXPECT_EQ(hook.profiles, 1);
  EXPECT_EQ(hook.lastDb, m_pDb.get());
  // The hook gets the preview, not the spline s, and so sees the shape as it is shown.
  EXPECT_EQ(hook.lastSpline, tracker.preview());
  const std::vector<OdGePoint3dArray> lines = drawn();
  ASSERT_EQ(lines.size(), 1u);
  // Two points, not three: the (1,1,1) appended by hand is gone. The last one is the moved end
  // (20,5,0) lifted by 1.
  ASSERT_EQ(lines[0].size(), 2u);
  EXPECT_TRUE(lines[0][1].isEqualTo(OdGePoint3d(20, 5, 1)));

  // Without a drawable there is no profile to fill.
  OdStaticRxObject<kvnSplineCreationTracker> bare(s.get(), true, &hook, m_pDb.get());
  ASSERT_TRUE(bare.moveTrailingEnd(OdGePoint3d(20, 6, 0)));
  // The move itself succeeds, but the count stays at the 1 from the first tracker.
  EXPECT_EQ(hook.profiles, 1);
}
