// The polyline tool seen through its interfaces: the keyword table and the
// keywords offered at each vertex count, the attributes copied in their
// order, each segment mode's prompts, calls and arc points for a table of
// inputs (the degenerate tangent arcs falling back to straight segments),
// the one-shot actions, and the previews' records for cursor positions.
#include "kvnActivityManager.h"
#include "kvnDraftToolsRegistrations.h"
#include "kvnPolylineDrawables.h"
#include "kvnPolylineToolFakes.h"
#include "../../module/tests/kvnEditorRuntimeTest.h"

#include "OdDbServicesTestUtils.h"

#include "OdEdInitialize.h"
#include "OdError.h"
#include "OdGiRecorder.h"
#include "OdRxClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <variant>

namespace {

using namespace PL;

const double kPi = 3.14159265358979323846;

// Filters the tool's own table in row order, so comparisons with this list depend on order as well
// as content. The first test pins the result against literal lists; later tests then use it as
// their expected value.
QStringList offered(unsigned vertexCount)
{
  QStringList words;
  for (const ActivityKeyword& row : activityKeywordTable())
    if (keywordOffered(row, vertexCount))
      words << row.keyword.toQString();
  return words;
}

// std::isfinite is false for NaN and for both infinities, so a degenerate arc worked out by
// dividing by zero shows up here.
bool finite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Literal lists guard the table itself: "Start" alone with no vertex, six keywords with one, eight
// with two. "ArcTng" and "Invert" are the two that wait for a second vertex.
TEST(PolylineInterfaces, KeywordsOfferedAtEachVertexCount)
{
  EXPECT_EQ(offered(0), QStringList({"Start"}));
  EXPECT_EQ(offered(1), QStringList({"Line", "Arc23", "DelLast", "Arc32", "Arc_C_ang", "ArcTangNext"}));
  const QStringList many({"Line", "Arc23", "ArcTng", "DelLast", "Arc32", "Arc_C_ang", "ArcTangNext", "Invert"});
  EXPECT_EQ(offered(2), many);
  // A very large count gives the same list as two vertices, so no keyword has an upper limit that
  // takes effect between them.
  EXPECT_EQ(offered(100000), many);
  // "Start" plus the eight words of the list above make nine rows, so a row that is never offered
  // would be noticed here.
  EXPECT_EQ(activityKeywordTable().size(), 9u);
  // Kind 8 belongs to no row, and the lookup must answer null instead of a neighbouring row.
  // ModesAndKeywordsByVertexCount uses the same number as its unknown kind.
  EXPECT_EQ(activityKeywordRow(8), nullptr);

  // The manager's list follows the polyline as its prompts are sent.
  FakeViewModel vm;
  // The manager keeps working with the address of vm, so vm has to be declared first and destroyed
  // last.
  CActivityManager manager(&vm);
  for (unsigned n : {0u, 1u, 2u})
  {
    // The fake holds "there is a polyline" apart from its vertices, so both are set to describe
    // one state. Only the number of points matters here, not where they are.
    vm.w.held = n > 0;
    vm.w.points.assign(n, OdGePoint3d());
    // Counted before the call, so the check below demands exactly one change notice for each
    // prompt sent, not merely at least one.
    const int before = vm.promptChanges;
    manager.setPrompt(QStringLiteral("p"));
    EXPECT_EQ(manager.keywords(), offered(n)) << n;
    EXPECT_EQ(vm.promptChanges, before + 1);
  }
}

// The target records each setter as it is called. QStringList equality compares position by
// position, so a swapped, missing or repeated setter fails even when the final values agree.
TEST(PolylineInterfaces, AttributesAreCopiedInTheirOrder)
{
  RecordingWrapper source, target;
  // Linetype and thickness get values of their own, so finding them in the target shows that the
  // values went across and not only the calls.
  source.m_linetype = OD_T("DASHED");
  source.m_thickness = 7.0;
  source.applyAttributes(target);
  EXPECT_EQ(target.calls, QStringList({"setColor", "setLinetype", "setLineWeight", "setTransparency", "setLayer",
                                       "setThickness"}));
  EXPECT_EQ(target.m_linetype, OdString(OD_T("DASHED")));
  EXPECT_EQ(target.m_thickness, 7.0);
  EXPECT_EQ(target.m_transparency, source.m_transparency);
}

// One input of a step: a point or a number.
using Input = std::variant<OdGePoint3d, double>;

// Pairs an input with the prompt that must show once it has been taken. A repeated prompt means
// the input was passed over or the mode started again, so the prompts trace the steps of an
// activity.
struct Step
{
  Input input;
  const char* promptAfter;
};

// Plays the console's part for a manager over a fake view model: enter() chooses a mode, give()
// hands over one input, and steps() checks the prompt after each. Tests replace m_vm.w between
// cases while the manager keeps pointing at the same m_vm.
class ActivitiesTest : public ::testing::Test
{
protected:
  // A polyline whose last segment runs along +X and ends at the origin.
  void straightEndAtOrigin()
  {
    // The tangent is a plain field of the fake and is not worked out from the two points, so a
    // test can put another one in its place, as the case with no end tangent does.
    m_vm.w.held = true;
    m_vm.w.points = {OdGePoint3d(-1, 0, 0), OdGePoint3d(0, 0, 0)};
    m_vm.w.tangent = OdGeVector3d::kXAxis;
  }
  void enter(int kind) { m_manager.setActivity(m_manager.createActivity(kind)); }
  // Checks what the manager waits for before handing the input over: 1 is a point and 2 a number.
  // A failed ASSERT leaves only this helper, so the caller's loop still goes on with its next
  // input.
  void give(const Input& input)
  {
    if (std::holds_alternative<OdGePoint3d>(input))
    {
      ASSERT_EQ(m_manager.inputKind(), 1);
      m_manager.onPoint(std::get<OdGePoint3d>(input));
    }
    else
    {
      ASSERT_EQ(m_manager.inputKind(), 2);
      m_manager.onValue(std::get<double>(input));
    }
  }
  void steps(const std::vector<Step>& list)
  {
    for (const Step& step : list)
    {
      give(step.input);
      EXPECT_EQ(m_manager.prompt(), QString::fromLatin1(step.promptAfter));
    }
  }
  // -1 means there is no record at all. That differs from 0, the record that switches the rubber
  // band off, so a test can tell "never set" from "turned off".
  int rubberKind() const { return m_manager.rubber() ? m_manager.rubber()->kind : -1; }

  // Members are built in the order they are declared, and m_manager takes the address of m_vm, so
  // this one has to come first.
  FakeViewModel m_vm;
  CActivityManager m_manager{&m_vm};
};

TEST_F(ActivitiesTest, StartThenLinesWithTheirRubberBands)
{
  // Set by hand so that the check of isRunning() at the end sees a change: setActivity(nullptr)
  // has to clear it.
  m_manager.setRunning();
  enter(StartActivity);
  EXPECT_EQ(m_manager.prompt(), QStringLiteral("First Point of the polygon"));
  EXPECT_EQ(m_manager.keywords(), QStringList({"Start"}));
  EXPECT_EQ(m_manager.currentKeyword(), QStringLiteral("Start"));
  // The first point starts the polyline and the manager moves on to Line by itself; the test never
  // enters that mode.
  steps({{OdGePoint3d(1, 2, 0), "<Line>Next"}});
  EXPECT_EQ(m_manager.keywords(), offered(1));
  // The kind is asserted before the static_cast below, because the cast itself checks nothing and
  // is valid only if the record really is a line band.
  ASSERT_EQ(rubberKind(), 1);
  EXPECT_EQ(static_cast<const CActivityManager::CLineRubber*>(m_manager.rubber())->start, OdGePoint3d(1, 2, 0));
  steps({{OdGePoint3d(5, 2, 0), "<Line>Next"}, {OdGePoint3d(5, 6, 0), "<Line>Next"}});
  EXPECT_EQ(m_manager.keywords(), offered(2));
  EXPECT_EQ(m_vm.w.calls, QStringList({"start", "line", "line"}));
  EXPECT_EQ(static_cast<const CActivityManager::CLineRubber*>(m_manager.rubber())->start, OdGePoint3d(5, 6, 0))
      << "the rubber band starts at the new last vertex";
  EXPECT_EQ(m_manager.currentKeyword(), QStringLiteral("Line"));
  m_manager.setActivity(nullptr);
  EXPECT_EQ(rubberKind(), 0) << "leaving switches the rubber band off";
  EXPECT_FALSE(m_manager.isRunning());
}

// Arc23 asks for a point on the arc and then the end; Arc32 asks for them the other way round.
// Both rows must give the half circle from (0,0) over (1,1) to (2,0), so Arc32 has to swap its
// inputs before it calls the wrapper.
TEST_F(ActivitiesTest, ThreePointArcsInBothOrders)
{
  struct Case
  {
    int kind;
    OdGePoint3d first, second;
    const char *firstPrompt, *secondPrompt;
    // Tells the preview which part the point already entered plays. True: it lies on the arc and
    // the cursor is the end. False: it is the end and the cursor lies on the arc.
    bool secondOnArc;
  };
  const Case cases[] = {
      {Arc23Activity, OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0), "Point on the arc", "<Tng> End", true},
      {Arc32Activity, OdGePoint3d(2, 0, 0), OdGePoint3d(1, 1, 0), "<Tng> End", "Point on the arc", false},
  };
  for (const Case& c : cases)
  {
    // A new recording wrapper drops the calls and arcs of the previous case, so the size check of
    // 1 counts this case only. It also loses the polyline, which is why held and points are set
    // again.
    m_vm.w = RecordingWrapper();
    m_vm.w.held = true;
    m_vm.w.points = {OdGePoint3d(0, 0, 0)};
    enter(c.kind);
    EXPECT_EQ(m_manager.prompt(), QString::fromLatin1(c.firstPrompt));
    // With only the last vertex known the band is a straight line; it becomes an arc band once a
    // second point fixes part of the arc.
    EXPECT_EQ(rubberKind(), 1);
    steps({{c.first, c.secondPrompt}});
    ASSERT_EQ(rubberKind(), 2);
    const auto* rubber = static_cast<const CActivityManager::CArcRubber*>(m_manager.rubber());
    EXPECT_EQ(rubber->first, OdGePoint3d(0, 0, 0));
    EXPECT_EQ(rubber->second, c.first);
    EXPECT_EQ(rubber->secondOnArc, c.secondOnArc);
    // The prompt returns to that of the first step, so the mode is ready for another arc without
    // being chosen again.
    steps({{c.second, c.firstPrompt}});
    ASSERT_EQ(m_vm.w.arcs.size(), 1u) << c.kind;
    EXPECT_EQ(m_vm.w.arcs[0].start, OdGePoint3d(0, 0, 0));
    EXPECT_EQ(m_vm.w.arcs[0].onArc, OdGePoint3d(1, 1, 0)) << "the same arc either way";
    EXPECT_EQ(m_vm.w.arcs[0].end, OdGePoint3d(2, 0, 0));
  }
}

// An arc that leaves the last vertex along the end tangent exists only if there is a tangent and
// the end lies off its line. Otherwise the activity must still reach the point, with a straight
// segment.
TEST_F(ActivitiesTest, TangentArcsAndTheirStraightFallbacks)
{
  struct Case
  {
    const char* name;
    OdGeVector3d tangent;
    OdGePoint3d point;
    // The middle of the arc drawn; none: a straight segment.
    std::optional<OdGePoint3d> middle;
  };
  // For the end (2,1) with the tangent along +X the centre is (0,r), and 4 + (1-r)^2 = r^2 gives r
  // = 2.5. The arc's middle is then (1.118034, 0.263932). The end (-2,1) lies on the same circle,
  // but leaving along +X means going round the far side, so its middle is the top point (1.118034,
  // 4.736068).
  const Case cases[] = {
      {"ahead", OdGeVector3d::kXAxis, OdGePoint3d(2, 1, 0), OdGePoint3d(1.118034, 0.263932, 0)},
      {"behind: the longer arc", OdGeVector3d::kXAxis, OdGePoint3d(-2, 1, 0), OdGePoint3d(1.118034, 4.736068, 0)},
      {"on the tangent line", OdGeVector3d::kXAxis, OdGePoint3d(3, 0, 0), std::nullopt},
      {"behind on the tangent line", OdGeVector3d::kXAxis, OdGePoint3d(-3, 0, 0), std::nullopt},
      {"no end tangent", OdGeVector3d(), OdGePoint3d(2, 1, 0), std::nullopt},
      {"the last vertex again", OdGeVector3d::kXAxis, OdGePoint3d(0, 0, 0), std::nullopt},
  };
  for (const Case& c : cases)
  {
    m_vm.w = RecordingWrapper();
    straightEndAtOrigin();
    // Must come after straightEndAtOrigin(), which sets +X, and before enter(), whose rubber band
    // depends on the tangent.
    m_vm.w.tangent = c.tangent;
    enter(ArcTangentActivity);
    EXPECT_EQ(m_manager.prompt(), QStringLiteral("<Tng> End")) << c.name;
    // Without a tangent there is no arc to preview, so the band is off (0) instead of tangent (3).
    // A tangent with the point on its line still shows 3, since the point is not known yet.
    EXPECT_EQ(rubberKind(), c.tangent.isZeroLength() ? 0 : 3) << c.name;
    steps({{c.point, "<Tng> End"}});
    if (c.middle)
    {
      ASSERT_EQ(m_vm.w.arcs.size(), 1u) << c.name;
      EXPECT_LT(m_vm.w.arcs[0].onArc.distanceTo(*c.middle), 1e-5) << c.name;
      EXPECT_EQ(m_vm.w.arcs[0].end, c.point);
    }
    else
    {
      // The whole call list is compared, so a fallback that also tried an arc would fail.
      EXPECT_EQ(m_vm.w.calls, QStringList({"line"})) << c.name;
      EXPECT_EQ(m_vm.w.points.back(), c.point) << c.name;
    }
    for (const RecordingWrapper::Arc& arc : m_vm.w.arcs)
      EXPECT_TRUE(finite(arc.onArc)) << c.name;
    EXPECT_EQ(m_manager.activity()->kind(), ArcTangentActivity) << "the mode stays";
  }
}

// The arc starts at the last vertex and must arrive at the segment's start in the segment's own
// direction. For the segment (2,1) to (4,1) the centre lies straight below (2,1), at (2,-1.5) with
// radius 2.5, which is also the distance to the origin; the arc's middle is (0.881966, 0.736068).
TEST_F(ActivitiesTest, ArcTangentToTheNextSegment)
{
  struct Case
  {
    const char* name;
    OdGePoint3d segmentStart, segmentEnd;
    QStringList calls;
    // Compared only when an arc was drawn; the rows that end in straight segments leave it at the
    // default point.
    OdGePoint3d middle;
  };
  const Case cases[] = {
      {"an arc and its segment", OdGePoint3d(2, 1, 0), OdGePoint3d(4, 1, 0), {"arc", "line"},
       OdGePoint3d(0.881966, 0.736068, 0)},
      {"collinear: straight", OdGePoint3d(2, 0, 0), OdGePoint3d(4, 0, 0), {"line", "line"}, OdGePoint3d()},
      {"from the last vertex", OdGePoint3d(0, 0, 0), OdGePoint3d(4, 1, 0), {"line"}, OdGePoint3d()},
  };
  for (const Case& c : cases)
  {
    m_vm.w = RecordingWrapper();
    m_vm.w.held = true;
    m_vm.w.points = {OdGePoint3d(0, 0, 0)};
    enter(ArcTangentToSegmentActivity);
    EXPECT_EQ(m_manager.prompt(), QStringLiteral("<Zid tangent to next segment> First point of segment"));
    steps({{c.segmentStart, "<Zid tangent to next segment> Last point of segment"}});
    EXPECT_EQ(rubberKind(), 4);
    // Giving the start again would make a segment of no length, which has no direction for the arc
    // to meet. The step has to stay, and nothing may be drawn yet.
    steps({{c.segmentStart, "<Zid tangent to next segment> Last point of segment"}});
    EXPECT_TRUE(m_vm.w.calls.isEmpty()) << "an end on the start is passed over";
    steps({{c.segmentEnd, "<Zid tangent to next segment> First point of segment"}});
    // Nothing is drawn until the segment's end is known, and then both parts come in one go. When
    // the segment starts on the last vertex there is no room for an arc, so a single line remains.
    EXPECT_EQ(m_vm.w.calls, c.calls) << c.name;
    EXPECT_EQ(m_vm.w.points.back(), c.segmentEnd) << c.name;
    if (!m_vm.w.arcs.empty())
    {
      EXPECT_LT(m_vm.w.arcs[0].onArc.distanceTo(c.middle), 1e-5) << c.name;
      EXPECT_EQ(m_vm.w.arcs[0].end, c.segmentStart);
    }
  }
}

TEST_F(ActivitiesTest, CentreAndAngleRejectsAnglesOutsideOneTo360)
{
  m_vm.w.held = true;
  m_vm.w.points = {OdGePoint3d(0, 0, 0)};
  enter(ArcCenterAngleActivity);
  EXPECT_EQ(m_manager.prompt(), QStringLiteral("<Zid C-A> Center point of arc"));
  // Two inputs are repeated on purpose. A centre on the last vertex gives radius 0, and a
  // direction point on the centre gives no direction; both keep the prompt where it was.
  steps({{OdGePoint3d(0, 0, 0), "<Zid C-A> Center point of arc"},  // a centre on the last vertex: no circle
         {OdGePoint3d(1, 0, 0), "<Zid C-A> Point on plane (arc direction)"},
         {OdGePoint3d(1, 0, 0), "<Zid C-A> Point on plane (arc direction)"},  // no direction from the centre
         {OdGePoint3d(1, 7, 0), "<Zid C-A> Angle of arc"}});
  EXPECT_EQ(m_manager.inputKind(), 2);
  // The limits apply to the size of the angle, not its sign, so -0.5 and -361 fail like 0.5 and
  // 400. NaN needs its own row because it compares false with both limits and would pass a check
  // that only looks for values outside them.
  for (double rejected : {0.5, 400.0, -0.5, -361.0, std::nan("")})
  {
    give(rejected);
    EXPECT_EQ(m_manager.prompt(), QStringLiteral("<Zid C-A> Angle of arc")) << rejected;
  }
  EXPECT_TRUE(m_vm.w.angles.empty());
  // 1.0 is the lower limit itself and is accepted. After each angle the loop enters a centre and a
  // direction again, so the last round leaves an arc without its angle, and three angles are
  // recorded, not four.
  for (double accepted : {1.0, 90.0, -90.0})
  {
    give(accepted);
    EXPECT_EQ(m_manager.prompt(), QStringLiteral("<Zid C-A> Center point of arc"));
    steps({{OdGePoint3d(1, 0, 0), "<Zid C-A> Point on plane (arc direction)"},
           {OdGePoint3d(1, 7, 0), "<Zid C-A> Angle of arc"}});
  }
  ASSERT_EQ(m_vm.w.angles.size(), 3u);
  EXPECT_EQ(m_vm.w.angles[0].centre, OdGePoint3d(1, 0, 0));
  // The radius comes from the centre (1,0) and the last vertex (0,0), so it is 1. The direction
  // point (1,7) is brought back along its ray to (1,1).
  EXPECT_LT(m_vm.w.angles[0].direction.distanceTo(OdGePoint3d(1, 1, 0)), 1e-12) << "pulled onto the circle";
  // The user types degrees and the wrapper receives radians, with the sign kept: 1 becomes pi/180
  // and -90 becomes -pi/2.
  EXPECT_NEAR(m_vm.w.angles[0].sweep, kPi / 180.0, 1e-12);
  EXPECT_NEAR(m_vm.w.angles[1].sweep, kPi / 2, 1e-12);
  EXPECT_NEAR(m_vm.w.angles[2].sweep, -kPi / 2, 1e-12);
}

// DelLast and Invert act once and hand control back to the mode that was running. That mode must
// start over, because the inputs it had collected were measured from a last vertex that has
// changed.
TEST_F(ActivitiesTest, DeleteLastAndInvertResumeTheModeAtItsFirstStep)
{
  m_vm.w.held = true;
  m_vm.w.points = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
  enter(Arc23Activity);
  steps({{OdGePoint3d(2, 1, 0), "<Tng> End"}});
  enter(DeleteLastActivity);
  EXPECT_EQ(m_manager.prompt(), QStringLiteral("Point on the arc")) << "the half-entered arc is dropped";
  EXPECT_EQ(m_vm.w.points.size(), 1u);
  EXPECT_EQ(m_manager.keywords(), offered(1));
  // Removes the only vertex left. With no polyline Arc23 cannot go on, so the manager asks for a
  // first point again.
  enter(DeleteLastActivity);
  EXPECT_FALSE(m_vm.w.held);
  EXPECT_EQ(m_manager.prompt(), QStringLiteral("First Point of the polygon"));

  m_vm.w = RecordingWrapper();
  m_vm.w.held = true;
  m_vm.w.points = {OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0)};
  enter(ArcTangentToSegmentActivity);
  steps({{OdGePoint3d(7, 1, 0), "<Zid tangent to next segment> Last point of segment"}});
  enter(InvertActivity);
  EXPECT_EQ(m_vm.w.calls, QStringList({"reverse"}));
  EXPECT_EQ(m_manager.prompt(), QStringLiteral("<Zid tangent to next segment> First point of segment"));
  // Reversing (0,0), (5,0) makes the old first vertex the last one, so the band has to be built
  // again from (0,0).
  EXPECT_EQ(static_cast<const CActivityManager::CLineRubber*>(m_manager.rubber())->start, OdGePoint3d(0, 0, 0))
      << "from the new last vertex";

  // A mode not allowed at the new count falls back to Line.
  m_vm.w.points = {OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0)};
  enter(ArcTangentActivity);
  // Two vertices become one, and "ArcTng" is not in the list for one vertex.
  enter(DeleteLastActivity);
  EXPECT_EQ(m_manager.activity()->kind(), LineActivity);
}

TEST_F(ActivitiesTest, ModesAndKeywordsByVertexCount)
{
  EXPECT_EQ(m_manager.modeFor(3, 0), 0) << "no current mode";
  EXPECT_EQ(m_manager.modeFromKeyword(OD_T("Arc_C_ang")), ArcCenterAngleActivity);
  EXPECT_EQ(m_manager.modeFromKeyword(OD_T("arc_c_ang")), 0) << "case-sensitive";
  EXPECT_EQ(m_manager.keywordOfMode(0), OdString());
  EXPECT_EQ(m_manager.keywordOfMode(ArcTangentActivity), OdString(OD_T("ArcTng")));
  struct Case
  {
    int vertices, kind, mode;
  };
  // modeFor keeps a kind unless the count is below what the kind needs: {5, StartActivity} stays
  // Start although its keyword is no longer offered. A kind that does not fit, or the unknown 8,
  // becomes Line when there is a vertex and Start when there is none.
  const Case cases[] = {{1, ArcTangentActivity, LineActivity}, {0, LineActivity, StartActivity},
                        {2, ArcTangentActivity, ArcTangentActivity}, {5, StartActivity, StartActivity},
                        {1, 8, LineActivity}, {0, 8, StartActivity}};
  for (const Case& c : cases)
    EXPECT_EQ(m_manager.modeFor(c.vertices, c.kind), c.mode) << c.vertices << " " << c.kind;
  EXPECT_EQ(m_manager.createActivity(8), nullptr);
  // No activity has been set in this test, so the manager waits for neither a point (1) nor a
  // number (2).
  EXPECT_EQ(m_manager.inputKind(), 0);
  m_manager.onPoint(OdGePoint3d());
  EXPECT_FALSE(m_manager.isRunning()) << "no step: the run ends";
}

class PreviewsTest : public kvnEditorRuntimeTest
{
protected:
  // Moves the cursor first and records afterwards, so the records belong to this cursor position
  // and not to the one before.
  static OdGiRecordedGeometry draw(HL::IkvnHLLinearDrawableManager& manager, const OdGePoint3d& cursor)
  {
    manager.setValue(cursor);
    return odgiRecordDrawable(manager.drawable(), nullptr);
  }
};

TEST_F(PreviewsTest, ManagersRecordTheirSegmentsAndArcsForCursorPositions)
{
  kvnLineDrawableManager line(OdGePoint3d(0, 0, 0));
  OdGiRecordedGeometry rec = draw(line, OdGePoint3d(3, 4, 0));
  ASSERT_EQ(rec.records().size(), 1u);
  EXPECT_EQ(rec.records()[0].kind, OdGiRecord::kPolyline);
  EXPECT_EQ(rec.traitsOf(rec.records()[0]).trueColor.colorIndex(), 252);
  // A line from a point to itself has no length, and the preview must leave it out instead of
  // recording a degenerate polyline.
  EXPECT_TRUE(draw(line, OdGePoint3d(0, 0, 0)).isEmpty()) << "nothing at the start point";

  // The true flag says (1,1) lies on the arc and the cursor is its end. Through (0,0), (1,1) and
  // (2,0) the circle has centre (1,0) and radius 1.
  kvnArcDrawableManager arc23(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), true);
  rec = draw(arc23, OdGePoint3d(2, 0, 0));
  ASSERT_EQ(rec.records().size(), 1u);
  EXPECT_EQ(rec.records()[0].kind, OdGiRecord::kCircularArc);
  // The pointer is used again after later draws, so the manager has to go on changing the same
  // drawable and not make a new one for each cursor position.
  auto* preview = static_cast<kvnDrawableBase*>(arc23.drawable());
  ASSERT_EQ(preview->arcCount(), 1u);
  EXPECT_LT(preview->arc(0).centre.distanceTo(OdGePoint3d(1, 0, 0)), 1e-9);
  EXPECT_NEAR(preview->arc(0).radius, 1.0, 1e-9);
  // (3,3) is in line with (0,0) and (1,1), so no circle exists and one straight line takes the
  // arc's place.
  draw(arc23, OdGePoint3d(3, 3, 0));
  EXPECT_EQ(preview->arcCount(), 0u) << "on the line through the first two points";
  EXPECT_EQ(preview->lineCount(), 1u);

  // Here (2,0) is the end and the cursor lies on the arc. A cursor at (1,-1) must bend it
  // downwards, so every recorded point has y at or below 0, within rounding.
  kvnArcDrawableManager arc32(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), false);
  rec = draw(arc32, OdGePoint3d(1, -1, 0));
  ASSERT_EQ(rec.records().size(), 1u);
  for (const OdGePoint3d& p : rec.records()[0].points)
    EXPECT_LE(p.y, 1e-9) << "the lower half circle";

  // The same input as the "ahead" case of the activity test, so the preview is held to the circle
  // that the drawn arc lies on: centre (0,2.5), radius 2.5.
  kvnArcTanDrawableManager tangent(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis);
  draw(tangent, OdGePoint3d(2, 1, 0));
  preview = static_cast<kvnDrawableBase*>(tangent.drawable());
  ASSERT_EQ(preview->arcCount(), 1u);
  EXPECT_LT(preview->arc(0).centre.distanceTo(OdGePoint3d(0, 2.5, 0)), 1e-9);
  EXPECT_NEAR(preview->arc(0).radius, 2.5, 1e-9);
  draw(tangent, OdGePoint3d(3, 0, 0));
  ASSERT_EQ(preview->lineCount(), 1u);
  EXPECT_EQ(preview->arcCount(), 0u);
  EXPECT_EQ(preview->line(0).end, OdGePoint3d(3, 0, 0));

  // The two fixed points are the last vertex and the segment's start; the cursor is the segment's
  // end. A horizontal segment puts the centre straight below (2,1), at (2,-1.5).
  kvnArcTanToSegmentDrawableManager next(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 1, 0));
  rec = draw(next, OdGePoint3d(4, 1, 0));
  preview = static_cast<kvnDrawableBase*>(next.drawable());
  ASSERT_EQ(preview->arcCount(), 1u);
  EXPECT_LT(preview->arc(0).centre.distanceTo(OdGePoint3d(2, -1.5, 0)), 1e-9);
  EXPECT_NEAR(preview->arc(0).radius, 2.5, 1e-9);
  ASSERT_EQ(preview->lineCount(), 1u);
  EXPECT_EQ(preview->line(0).start, OdGePoint3d(2, 1, 0));
  EXPECT_EQ(preview->line(0).end, OdGePoint3d(4, 1, 0));
  EXPECT_EQ(rec.records().size(), 2u);
  // From (2,1) to (4,2) the direction is (2,1), the same as from the origin to (2,1), so the arc
  // opens out into a straight part.
  draw(next, OdGePoint3d(4, 2, 0));
  EXPECT_EQ(preview->arcCount(), 0u) << "collinear: the straight part and the segment";
  EXPECT_EQ(preview->lineCount(), 2u);
}

TEST_F(PreviewsTest, LineKindsExtentsAndAttributes)
{
  kvnLineSetDrawableBasePtr d = kvnLineSetDrawableBase::create();
  d->setArcCount(1);
  d->setArc(0, OdGePoint3d(), 1.0, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 0, kPi, 252);
  OdGeExtents3d ext;
  // A caller must not take ext as filled in here; the extents come from the lines only.
  EXPECT_EQ(d->getGeomExtents(ext), eInvalidExtents) << "arcs alone give no extents";
  d->setArcCount(0);
  d->setLineCount(1);
  // Kind and colour are read before setLine(), so these are the values a new line starts with.
  EXPECT_EQ(d->line(0).kind, 2);
  EXPECT_EQ(d->line(0).colorIndex, 252);
  d->setLine(0, OdGePoint3d(1, 2, 3), OdGePoint3d(4, 0, 5));
  // Index 3 lies beyond the single line. The call has to be ignored; otherwise the maximum below
  // would reach (9,9,9).
  d->setLine(3, OdGePoint3d(9, 9, 9), OdGePoint3d(9, 9, 9));
  ASSERT_EQ(d->getGeomExtents(ext), eOk);
  // Each coordinate is taken on its own: y runs from 0 to 2 although the first point has the
  // larger y, so the box corners are neither of the line's ends.
  EXPECT_EQ(ext.minPoint(), OdGePoint3d(1, 0, 3));
  EXPECT_EQ(ext.maxPoint(), OdGePoint3d(4, 2, 5));
  EXPECT_EQ(d->setAttributes(nullptr), 0x102u);
}

// Follows one whole registration: both classes appear with their parents linked, a second call
// throws and changes nothing, and unregistering removes both. The test ends with the classes gone,
// so it leaves no registration behind.
TEST_F(PreviewsTest, DrawableClassesRegisterParentFirstAndOnce)
{
  registerPolylinePropertySource();
  ASSERT_NE(odrxGetClass(OD_T("kvnDrawableBase")), nullptr);
  ASSERT_NE(odrxGetClass(OD_T("kvnLineSetDrawableBase")), nullptr);
  EXPECT_EQ(kvnLineSetDrawableBase::desc()->myParent(), kvnDrawableBase::desc());
  EXPECT_EQ(kvnDrawableBase::desc()->myParent(), OdGiDrawable::desc());
  EXPECT_TRUE(kvnLineSetDrawableBase::create()->isKindOf(kvnDrawableBase::desc()));
  EXPECT_THROW(registerPolylinePropertySource(), OdError);
  EXPECT_NE(odrxGetClass(OD_T("kvnLineSetDrawableBase")), nullptr) << "a failed second call keeps the first";
  unregisterPolylinePropertySource();
  EXPECT_EQ(odrxGetClass(OD_T("kvnDrawableBase")), nullptr);
  EXPECT_EQ(odrxGetClass(OD_T("kvnLineSetDrawableBase")), nullptr);
  // With nothing registered any more the call throws, so register and unregister have to be paired
  // exactly.
  EXPECT_THROW(unregisterPolylinePropertySource(), OdError);
}

} // namespace
