// "dimension_sumup", "dimension_join" and "dimension_break" at the console:
// selections and points answered as each prompt waits, the dimensions they
// leave in the drawing, undo, and the association of what they copy; the
// span geometry and the sum-up panel beside them.
#include "kvnDimensionAssociation.h"
#include "kvnDimensionSpan.h"
#include "kvnDimensionSumupPanel.h"

#include "../../module/tests/kvnDraftConsoleTest.h"
#include "kvnSnapSelectionPointTracker.h"

#include "IkvnViewSystem.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimension.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdEdException.h"
#include "OdGeLine3d.h"

#include <QSettings>
#include <QTimer>

#include <deque>
#include <functional>

using namespace kvn::drafttools::dimensions;

namespace {

const double kPi = 3.14159265358979323846;

// Fixture for the three commands. A test queues its answers with select, pick, type and check;
// nothing runs until run() starts the command and each answer meets its prompt. State between two
// passes can therefore only be looked at inside a queued check, while expectations after run() see
// the drawing once the command has ended.
class DimensionReworkTest : public kvnDraftPromptTest
{
protected:
  void SetUp() override
  {
    // The option lives in the application settings and so outlasts a test. A true left there would
    // make the sum-up erase its sources in tests that expect them to stay.
    settings().remove(QStringLiteral("m_doUnify"));
    // A fatal failure inside a called function returns only from that function; the macro makes
    // SetUp stop as well.
    ASSERT_NO_FATAL_FAILURE(startInView(OD_T("kvnDimensionReworkCommandsTests")));
  }
  void TearDown() override
  {
    stopDraftTools();
    // Removed only after the tools have stopped, since a panel writes its option back when it goes
    // and would put the key there again.
    settings().remove(QStringLiteral("m_doUnify"));
  }
  static QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }

  // The points are the two extension-line origins and a point the dimension line passes through.
  // The dimension measures the true distance between its origins, unlike the one rotated() makes.
  OdDbObjectId aligned(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& line,
                       OdDbObjectId space = OdDbObjectId())
  {
    OdDbAlignedDimensionPtr dim = OdDbAlignedDimension::createObject();
    dim->setXLine1Point(a);
    dim->setXLine2Point(b);
    dim->setDimLinePoint(line);
    const OdDbObjectId id = append(dim, space);
    // Recomputed after the append, because the block with the dimension's graphics is made in the
    // database the dimension belongs to.
    dim->recomputeDimBlock(true);
    return id;
  }
  // The rotation is in radians and gives the direction of measurement: 0 measures along X, kPi / 2
  // along Y. The two points may lie at different heights without changing a horizontal
  // measurement.
  OdDbObjectId rotated(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& line, double rotation,
                       OdDbObjectId space = OdDbObjectId())
  {
    OdDbRotatedDimensionPtr dim = OdDbRotatedDimension::createObject();
    dim->setXLine1Point(a);
    dim->setXLine2Point(b);
    dim->setDimLinePoint(line);
    dim->setRotation(rotation);
    const OdDbObjectId id = append(dim, space);
    dim->recomputeDimBlock(true);
    return id;
  }
  OdDbObjectId line(const OdGePoint3d& a, const OdGePoint3d& b) { return addLine(a, b); }
  // The live linear dimensions of a block, in its order.
  std::vector<OdDbAlignedDimensionPtr> dims(OdDbObjectId space = OdDbObjectId()) const
  {
    std::vector<OdDbAlignedDimensionPtr> out;
    // A null id stands for model space, also when a layout is current; tests in a layout or a
    // block have to pass its id.
    OdDbBlockTableRecordPtr block = (space.isNull() ? db()->getModelSpaceId() : space).safeOpenObject();
    for (const OdDbObjectId& id : block->entityIds())
    {
      if (id.isErased())
        continue;
      // A rotated dimension is an aligned one by class here, so both kinds are collected. Lines
      // and angular dimensions cast to null and drop out, which is why the counts in the tests
      // leave them aside.
      OdDbAlignedDimensionPtr dim = OdDbAlignedDimension::cast(id.openObject());
      if (!dim.isNull())
        out.push_back(dim);
    }
    return out;
  }
  // The order matters: a is compared with the first extension-line point and b with the second.
  // Where a test leaves the direction of the result open, it compares the smaller and the larger x
  // instead.
  static void expectPoints(const OdDbAlignedDimension* dim, const OdGePoint3d& a, const OdGePoint3d& b,
                           const char* what)
  {
    EXPECT_TRUE(dim->xLine1Point().isEqualTo(a))
        << what << ": first " << dim->xLine1Point().x << "," << dim->xLine1Point().y;
    EXPECT_TRUE(dim->xLine2Point().isEqualTo(b))
        << what << ": second " << dim->xLine2Point().x << "," << dim->xLine2Point().y;
  }

  void select(const char* prompt, const OdDbObjectIdArray& ids, bool endIt = true)
  {
    // The ids are captured by value because the step runs later, inside run(), when the array
    // built from the braces at the call is long gone.
    step(prompt, [this, ids, endIt]() {
      m_console->pushSelection(ids, false);
      // An empty answer ends a prompt that goes on collecting objects, as those of sum-up and join
      // do. The break prompt takes one object at a time, so its callers pass false.
      if (endIt)
        m_console->handOverText(QString());
    });
  }
  // Runs the command through the steps; the end of the steps cancels it.
  void run(const char* command)
  {
    runSteps(QString::fromLatin1(command));
    // Answers that were not used must not reach the next run; some tests run a command more than
    // once.
    m_steps.clear();
  }
  // The first and the second extension-line point of the dimension follow
  // the line from a to b, by its start and its end.
  void associate(const OdDbObjectId& dimId, const OdDbObjectId& lineId, const OdGePoint3d& a, const OdGePoint3d& b)
  {
    // The two candidates differ in nothing but their point, so a and b have to be the ends of the
    // line for each to stand for its own end.
    kvn::utils::tracker::SnapCandidate first, second;
    first.object = second.object = lineId;
    first.point = a;
    second.point = b;
    first.mode = OdDb::kOsModeEnd;
    second.mode = OdDb::kOsModeEnd;
    OdDbDimensionPtr dim = dimId.safeOpenObject(OdDb::kForWrite);
    ASSERT_TRUE(associateDimension(dim, first, second));
  }
  // The line is closed when this returns, so the change is complete before a test reads the
  // dimensions that follow it.
  void moveLine(const OdDbObjectId& id, const OdGePoint3d& a, const OdGePoint3d& b)
  {
    OdDbLinePtr l = id.safeOpenObject(OdDb::kForWrite);
    l->setStartPoint(a);
    l->setEndPoint(b);
  }
};

// ---- Geometry

TEST_F(DimensionReworkTest, ExtendSegmentToPointOnlyBeyondItsEnds)
{
  // The replacement point r lies off the segment and differs from every candidate. The result thus
  // shows that the candidate only decides which end moves, while r is what gets stored: candidate
  // (13,0,0) leaves the start at (0,0,0) and puts the end at (7,7,7).
  const OdGePoint3d s(0, 0, 0), e(10, 0, 0), r(7, 7, 7);
  const struct
  {
    OdGePoint3d candidate;
    bool changed;
    bool startMoves;
    const char* where;
  } rows[] = {
    {OdGePoint3d(-3, 0, 0), true, true, "before the start"},
    {OdGePoint3d(4, 0, 0), false, false, "inside"},
    {OdGePoint3d(13, 0, 0), true, false, "beyond the end"},
    {OdGePoint3d(0, 0, 0), false, false, "on the start"},
    {OdGePoint3d(10, 0, 0), false, false, "on the end"},
      // Two bays of one length, the second one's outer point: an end moves.
    {OdGePoint3d(-10, 0, 0), true, true, "as far before the start as the segment is long"},
    {OdGePoint3d(20, 0, 0), true, false, "as far beyond the end as the segment is long"},
  };
  for (const auto& row : rows)
  {
    // Fresh copies for each row, since the function changes the two ends in place.
    OdGePoint3d start = s, end = e;
    EXPECT_EQ(extendSegmentToPoint(start, end, row.candidate, r), row.changed) << row.where;
    EXPECT_TRUE(start.isEqualTo(row.changed && row.startMoves ? r : s)) << row.where;
    EXPECT_TRUE(end.isEqualTo(row.changed && !row.startMoves ? r : e)) << row.where;
  }
}

TEST_F(DimensionReworkTest, ExtensionDirectionOfBothKindsAndNoneOfOthers)
{
  // Runs along +Y. The default normal (0,0,1) crossed with (0,1,0) gives (-1,0,0), the direction
  // expected of the aligned dimension.
  const OdGeLine3d along(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 10, 0));
  OdDbAlignedDimensionPtr a = aligned(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 10, 0), OdGePoint3d(-3, 5, 0))
                                  .safeOpenObject();
  EXPECT_TRUE(dimensionExtensionDirection(a, db(), along)->isEqualTo(OdGeVector3d(-1, 0, 0)))
      << "the normal crossed with the line";
  // The Y axis (0,1,0) turned by a quarter is (-1,0,0). The cosine of kPi / 2 is not exactly zero
  // in floating point, hence the explicit tolerance.
  OdDbAlignedDimensionPtr r =
      rotated(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(5, 3, 0), kPi / 2).safeOpenObject();
  EXPECT_TRUE(dimensionExtensionDirection(r, db(), along)->isEqualTo(OdGeVector3d(-1, 0, 0), OdGeTol(1e-9)))
      << "the Y axis turned by the rotation, whatever the line";
  // Only the current layout changes; the dimension itself stays in model space. It is switched
  // back below before the line is added.
  db()->setCurrentLayout(db()->getPaperSpaceId());
  EXPECT_TRUE(dimensionExtensionDirection(r, db(), along)->isEqualTo(OdGeVector3d(-1, 0, 0), OdGeTol(1e-9)))
      << "in a layout: its world Y axis";
  db()->setCurrentLayout(db()->getModelSpaceId());
  OdDbLinePtr other = line(OdGePoint3d(), OdGePoint3d(1, 0, 0)).safeOpenObject();
  // The cast of a line to a dimension gives null, so this asks for the answer to a null dimension:
  // no direction, and no exception.
  EXPECT_FALSE(dimensionExtensionDirection(OdDbDimension::cast(other).get(), db(), along).has_value());
}

TEST_F(DimensionReworkTest, SpanOfThreeChainedDimensionsInAnyOrderPassesOverOtherObjects)
{
  const OdDbObjectId a = aligned(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(5, 3, 0));
  const OdDbObjectId b = aligned(OdGePoint3d(10, 0, 0), OdGePoint3d(25, 0, 0), OdGePoint3d(17, 3, 0));
  const OdDbObjectId c = aligned(OdGePoint3d(25, 0, 0), OdGePoint3d(30, 0, 0), OdGePoint3d(27, 3, 0));
  // Longer than the chain on both sides: were it counted, the span would run from -50 to 50
  // instead of 0 to 30.
  const OdDbObjectId l = line(OdGePoint3d(-50, 0, 0), OdGePoint3d(50, 0, 0));
  // Each order begins differently, with an end of the chain, the other end, the middle one or the
  // line, so the result cannot depend on the dimensions being picked from one side to the other.
  const OdDbObjectIdArray orders[] = {{a, b, c}, {c, a, b}, {b, l, c, a}, {l, b, a, c}};
  for (const OdDbObjectIdArray& order : orders)
  {
    const std::optional<DimensionSpan> span = spanOfDimensions(db(), order);
    ASSERT_TRUE(span.has_value());
    // The span may run either way depending on which dimension comes first, so only its extent is
    // compared.
    const double lo = std::min(span->start.x, span->end.x), hi = std::max(span->start.x, span->end.x);
    EXPECT_DOUBLE_EQ(lo, 0.0);
    EXPECT_DOUBLE_EQ(hi, 30.0);
    EXPECT_EQ(span->ids.size(), 3u) << "the line is passed over";
    EXPECT_NE(span->ids.first(), l);
  }
  // Two ids are given, but the line does not count towards the two dimensions a span needs.
  EXPECT_FALSE(spanOfDimensions(db(), {a, l}).has_value()) << "one dimension is no span";
  EXPECT_FALSE(spanOfDimensions(db(), {}).has_value());
}

TEST_F(DimensionReworkTest, SumupPanelOptionAndItsSetting)
{
  // Only a boolean true or the text "true" switches the option on. QVariant::toBool would also
  // turn "yes" and 3 into true, so these two rows keep a plain conversion from passing.
  const struct
  {
    QVariant stored;
    bool expected;
  } rows[] = {{QVariant(true), true}, {QVariant(QStringLiteral("true")), true},
              {QVariant(QStringLiteral("yes")), false}, {QVariant(3), false}, {QVariant(), false}};
  for (const auto& row : rows)
  {
    // An invalid variant means that the key is absent, the state of a first start.
    if (row.stored.isValid())
      settings().setValue(QStringLiteral("m_doUnify"), row.stored);
    else
      settings().remove(QStringLiteral("m_doUnify"));
    SumupMagicPanel panel(db());
    EXPECT_EQ(panel.m_doUnify, row.expected) << row.stored.toString().toStdString();
  }
  {
    // The last row left the option off, so the true found below can only come from this panel. The
    // inner scope ends its life before the setting is read.
    SumupMagicPanel panel(db());
    OdPropSource::Action_t action = OdPropSource::Action_t(0);
    // The refused value is tried first, while the action is still 0: a refusal has to leave it
    // alone, and the accepted value afterwards is what sets it.
    EXPECT_FALSE(panel.setPropertyValue(SumupMagicPanel::propertyName("do_unify"), OD_T("on"), action));
    EXPECT_EQ(int(action), 0);
    // The property name is matched whatever its case.
    EXPECT_TRUE(panel.setPropertyValue(SumupMagicPanel::propertyName("DO_UNIFY"), OD_T("true"), action));
    EXPECT_EQ(int(action), 12);
    EXPECT_TRUE(panel.m_doUnify);
    EXPECT_FALSE(panel.setPropertyValue(SumupMagicPanel::propertyName("other"), OD_T("true"), action));
    OdArray<OdString> values, icons;
    EXPECT_FALSE(panel.getPropertyPossibleValues(SumupMagicPanel::propertyName("do_unify"), values, icons));
  }
  EXPECT_EQ(settings().value(QStringLiteral("m_doUnify")).toBool(), true) << "written back when it went";
}

// ---- Sum-up

TEST_F(DimensionReworkTest, SumupPlacesTheSumAndKeepsTheSummedWithoutUnify)
{
  const OdDbObjectId a = aligned(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(5, 3, 0));
  const OdDbObjectId b = aligned(OdGePoint3d(10, 0, 0), OdGePoint3d(25, 0, 0), OdGePoint3d(17, 3, 0));
  const OdDbObjectId c = aligned(OdGePoint3d(25, 0, 0), OdGePoint3d(30, 0, 0), OdGePoint3d(27, 3, 0));
  // One dimension: asked again without anything made.
  select("Select linear dimensions to sum up:", {b});
  // The middle dimension comes first, so the copy starts with the points 10 and 25 and both ends
  // have to move, to 0 and to 30.
  select("Select linear dimensions to sum up:", {b, c, a});
  pick("Dimension position:", OdGePoint3d(12, 8, 0));
  check("Select linear dimensions to sum up:", [this]() {
    // The command asks for the next selection after each pass; by now there are the three sources
    // and one sum.
    ASSERT_EQ(dims().size(), 4u);
    EXPECT_EQ(m_console->toolPanels(db()).size(), 1) << "the panel shows while the command runs";
  });
  run("dimension_sumup");
  const std::vector<OdDbAlignedDimensionPtr> all = dims();
  // Ending the run at the next prompt does not take back the pass already finished. New entities
  // go to the end of the block, so the sum is the last one.
  ASSERT_EQ(all.size(), 4u) << "without Unify the summed dimensions stay";
  // A copy of the first selected dimension, from one outermost point to the other.
  const OdDbAlignedDimension* sum = all.back();
  EXPECT_DOUBLE_EQ(std::min(sum->xLine1Point().x, sum->xLine2Point().x), 0.0);
  EXPECT_DOUBLE_EQ(std::max(sum->xLine1Point().x, sum->xLine2Point().x), 30.0);
  EXPECT_TRUE(sum->dimLinePoint().isEqualTo(OdGePoint3d(12, 8, 0)));
  EXPECT_TRUE(m_console->toolPanels(db()).isEmpty()) << "the panel left with the run";
  m_console->runScript({QStringLiteral("undo")});
  EXPECT_EQ(dims().size(), 3u) << "undo takes the pass back";
}

TEST_F(DimensionReworkTest, SumupWithUnifyErasesTheSummedOnceTheSumIsPlaced)
{
  // Stored before the run, because the panel reads it when it is created.
  settings().setValue(QStringLiteral("m_doUnify"), true);
  const OdDbObjectId a = aligned(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(5, 3, 0));
  const OdDbObjectId b = aligned(OdGePoint3d(10, 0, 0), OdGePoint3d(20, 0, 0), OdGePoint3d(15, 3, 0));
  // A second pair apart from the first, 40 to 60 against 0 to 20, for a pass with the option off
  // in the same run.
  const OdDbObjectId c = aligned(OdGePoint3d(40, 0, 0), OdGePoint3d(50, 0, 0), OdGePoint3d(45, 3, 0));
  const OdDbObjectId d = aligned(OdGePoint3d(50, 0, 0), OdGePoint3d(60, 0, 0), OdGePoint3d(55, 3, 0));
  select("Select linear dimensions to sum up:", {a, b});
  // A position typed, with no cursor move: the line goes there.
  type("Dimension position:", QStringLiteral("10,9"));
  check("Select linear dimensions to sum up:", [&]() {
    EXPECT_TRUE(a.isErased());
    EXPECT_TRUE(b.isErased());
    // Four dimensions, less the two summed, plus the sum.
    ASSERT_EQ(dims().size(), 3u);
    EXPECT_TRUE(dims().back()->dimLinePoint().isEqualTo(OdGePoint3d(10, 9, 0)));
  });
  // Unify off before the next pass: what it sums stays.
  m_steps.push_back({QStringLiteral("Select linear dimensions to sum up:"), [this]() {
                       // This step changes the option while the prompt waits and gives it no
                       // answer, so the selection queued next still answers the same prompt.
                       const QList<OdPropSource*> panels = m_console->toolPanels(db());
                       ASSERT_EQ(panels.size(), 1);
                       OdPropSource::Action_t action = OdPropSource::Action_t(0);
                       EXPECT_TRUE(panels.front()->setPropertyValue(SumupMagicPanel::propertyName("do_unify"),
                                                                    OD_T("false"), action));
                       m_skipNext = true;
                     }});
  select("Select linear dimensions to sum up:", {c, d});
  pick("Dimension position:", OdGePoint3d(50, 9, 0));
  run("dimension_sumup");
  EXPECT_FALSE(c.isErased());
  EXPECT_FALSE(d.isErased());
  // The first sum, both sources of the second pass and the second sum.
  EXPECT_EQ(dims().size(), 4u);
  // The test stored true at its start, so the false comes from the panel's change during the run.
  EXPECT_FALSE(settings().value(QStringLiteral("m_doUnify")).toBool());
}

TEST_F(DimensionReworkTest, EscapeWhilePlacingTheSumLeavesTheDrawingAsBefore)
{
  // Unify is on so that sources erased before the position is given would show up here.
  settings().setValue(QStringLiteral("m_doUnify"), true);
  const OdDbObjectId a = aligned(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(5, 3, 0));
  const OdDbObjectId b = aligned(OdGePoint3d(10, 0, 0), OdGePoint3d(20, 0, 0), OdGePoint3d(15, 3, 0));
  select("Select linear dimensions to sum up:", {a, b});
  // No answer at "Dimension position:": the run ends with Esc there.
  run("dimension_sumup");
  EXPECT_EQ(dims().size(), 2u) << "no unplaced copy stays";
  EXPECT_FALSE(a.isErased());
  EXPECT_FALSE(b.isErased());
}

TEST_F(DimensionReworkTest, SumupOfRotatedDimensionsComparesAlongTheSpanLine)
{
  // Horizontal dimensions of points at different heights.
  const OdDbObjectId a = rotated(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 2, 0), OdGePoint3d(5, -5, 0), 0.0);
  const OdDbObjectId b = rotated(OdGePoint3d(10, 2, 0), OdGePoint3d(18, -1, 0), OdGePoint3d(14, -5, 0), 0.0);
  select("Select linear dimensions to sum up:", {a, b});
  pick("Dimension position:", OdGePoint3d(9, -9, 0));
  run("dimension_sumup");
  const std::vector<OdDbAlignedDimensionPtr> all = dims();
  ASSERT_EQ(all.size(), 3u);
  // The cast gives null if the sum is no longer a rotated dimension; it must keep the class of the
  // one it copies.
  const OdDbRotatedDimension* sum = OdDbRotatedDimension::cast(all.back()).get();
  ASSERT_NE(sum, nullptr);
  // The second point keeps its own height of -1: points are compared along the span's line but
  // stored unprojected.
  expectPoints(sum, OdGePoint3d(0, 0, 0), OdGePoint3d(18, -1, 0), "the outermost points themselves");
  EXPECT_DOUBLE_EQ(sum->rotation(), 0.0);
}

TEST_F(DimensionReworkTest, RotatedDimensionsAreSummedInALayout)
{
  const OdDbObjectId ps = db()->getPaperSpaceId();
  // The command works in the current space, while the helpers append to the space they are given;
  // the two have to agree.
  db()->setCurrentLayout(ps);
  const OdDbObjectId a = rotated(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(5, 3, 0), 0.0, ps);
  const OdDbObjectId b = rotated(OdGePoint3d(10, 0, 0), OdGePoint3d(14, 0, 0), OdGePoint3d(12, 3, 0), 0.0, ps);
  select("Select linear dimensions to sum up:", {a, b});
  pick("Dimension position:", OdGePoint3d(7, 6, 0));
  run("dimension_sumup");
  ASSERT_EQ(dims(ps).size(), 3u) << "the sum in the layout, beside what it sums";
  expectPoints(dims(ps).back(), OdGePoint3d(0, 0, 0), OdGePoint3d(14, 0, 0), "the sum");
}

TEST_F(DimensionReworkTest, TheSumOfAssociativeDimensionsKeepsItsEndsWhenTheLineMoves)
{
  const OdDbObjectId l = line(OdGePoint3d(10, 0, 0), OdGePoint3d(20, 0, 0));
  const OdDbObjectId a = aligned(OdGePoint3d(10, 0, 0), OdGePoint3d(20, 0, 0), OdGePoint3d(15, 3, 0));
  // Only a is tied to the line. The sum copies a, moves its first point from 10 to 0 and keeps the
  // second at 20, so one copied association must go and the other must stay.
  associate(a, l, OdGePoint3d(10, 0, 0), OdGePoint3d(20, 0, 0));
  const OdDbObjectId b = aligned(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(5, 3, 0));
  select("Select linear dimensions to sum up:", {a, b});
  pick("Dimension position:", OdGePoint3d(10, 9, 0));
  run("dimension_sumup");
  // Both ends of the line move. A first point still tied to the start would jump from (0,0) to
  // (10,2), while the second has to go along to (24,2).
  moveLine(l, OdGePoint3d(10, 2, 0), OdGePoint3d(24, 2, 0));
  const std::vector<OdDbAlignedDimensionPtr> all = dims();
  ASSERT_EQ(all.size(), 3u);
  expectPoints(all[0], OdGePoint3d(10, 2, 0), OdGePoint3d(24, 2, 0), "the summed dimension follows its line");
  expectPoints(all[2], OdGePoint3d(0, 0, 0), OdGePoint3d(24, 2, 0),
               "the sum: its moved end stays, its kept one follows");
}

// ---- Join

TEST_F(DimensionReworkTest, JoinReplacesTheDimensionsOnTheFirstOnesLine)
{
  // The dimension lines of a and b lie at y 3 and y 6, so the position of the result tells which
  // of the two was copied.
  const OdDbObjectId a = aligned(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(5, 3, 0));
  const OdDbObjectId b = aligned(OdGePoint3d(10, 0, 0), OdGePoint3d(25, 0, 0), OdGePoint3d(17, 6, 0));
  const OdDbObjectId c = aligned(OdGePoint3d(40, 0, 0), OdGePoint3d(60, 0, 0), OdGePoint3d(50, 3, 0));
  // Runs from 45 to 50, inside the 40 to 60 of c, so joining it extends nothing.
  const OdDbObjectId d = aligned(OdGePoint3d(45, 0, 0), OdGePoint3d(50, 0, 0), OdGePoint3d(47, 9, 0));
  select("Select linear dimensions to join:", {b});
  // Join asks for no position: the pass is complete once the selection ends, and the next prompt
  // already shows its result.
  select("Select linear dimensions to join:", {a, b});
  check("Select linear dimensions to join:", [&]() {
    EXPECT_TRUE(a.isErased()) << "gone at the next prompt";
    EXPECT_TRUE(b.isErased());
  });
  // Within the first one's points: its copy, and both go.
  select("Select linear dimensions to join:", {c, d});
  run("dimension_join");
  EXPECT_TRUE(c.isErased());
  EXPECT_TRUE(d.isErased());
  const std::vector<OdDbAlignedDimensionPtr> all = dims();
  ASSERT_EQ(all.size(), 2u);
  expectPoints(all[0], OdGePoint3d(0, 0, 0), OdGePoint3d(25, 0, 0), "the joined");
  EXPECT_TRUE(all[0]->dimLinePoint().isEqualTo(OdGePoint3d(5, 3, 0))) << "the first one's line position";
  expectPoints(all[1], OdGePoint3d(40, 0, 0), OdGePoint3d(60, 0, 0), "the first one's points");
  m_console->runScript({QStringLiteral("undo")});
  EXPECT_FALSE(c.isErased()) << "undo takes the last pass back";
  // The first joined dimension stays, c and d return, and their joined copy is gone.
  EXPECT_EQ(dims().size(), 3u);
}

TEST_F(DimensionReworkTest, AJoinedDimensionIsNotPulledBackWhenItsLineMoves)
{
  const OdDbObjectId l = line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdDbObjectId a = aligned(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(5, 3, 0));
  associate(a, l, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdDbObjectId b = aligned(OdGePoint3d(10, 0, 0), OdGePoint3d(20, 0, 0), OdGePoint3d(15, 3, 0));
  select("Select linear dimensions to join:", {a, b});
  run("dimension_join");
  // The old second point was tied to the line's end. Were that tie copied too, the joined
  // dimension would shrink from 20 back to (10,1).
  moveLine(l, OdGePoint3d(0, 1, 0), OdGePoint3d(10, 1, 0));
  const std::vector<OdDbAlignedDimensionPtr> all = dims();
  ASSERT_EQ(all.size(), 1u) << "the joined dimensions went before the prompt that was cancelled";
  const OdDbAlignedDimension* joined = all.back();
  EXPECT_TRUE(joined->xLine2Point().isEqualTo(OdGePoint3d(20, 0, 0))) << "the moved point stays";
  EXPECT_TRUE(joined->xLine1Point().isEqualTo(OdGePoint3d(0, 1, 0))) << "the kept point follows its line";
}

// ---- Break

TEST_F(DimensionReworkTest, BreakSplitsAtTheBreakLineOfEachKind)
{
  // Measures along X, but its points rise from 0 to 5. A break at x 4 falls on the line between
  // them at y 5 * 4 / 10 = 2, hence the point (4,2) below.
  const OdDbObjectId r = rotated(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 5, 0), OdGePoint3d(5, 20, 0), 0.0);
  const OdDbObjectId a = aligned(OdGePoint3d(0, 30, 0), OdGePoint3d(8, 30, 0), OdGePoint3d(4, 34, 0));
  select("Select a dimension to break:", {r}, false);
  pick("Click where to break:", OdGePoint3d(4, 20, 0));
  // A line is not taken.
  select("Select a dimension to break:", {line(OdGePoint3d(0, 50, 0), OdGePoint3d(9, 50, 0))}, false);
  // An angular dimension is taken but not broken.
  OdSmartPtr<OdDb3PointAngularDimension> angular = OdDb3PointAngularDimension::createObject();
  angular->setCenterPoint(OdGePoint3d(0, 60, 0));
  angular->setXLine1Point(OdGePoint3d(5, 60, 0));
  angular->setXLine2Point(OdGePoint3d(0, 65, 0));
  angular->setArcPoint(OdGePoint3d(3, 63, 0));
  select("Select a dimension to break:", {append(angular)}, false);
  // Closes the dimension, which has been open for write since it was created, before the command
  // has to open it.
  angular.release();
  select("Select a dimension to break:", {a}, false);
  type("Click where to break:", QString()); // the default: the middle
  run("dimension_break");
  const std::vector<OdDbAlignedDimensionPtr> all = dims();
  // The order is that of the block: the two originals, then their copies in the order of the
  // breaks. The angular dimension is not among those collected.
  ASSERT_EQ(all.size(), 4u);
  expectPoints(all[0], OdGePoint3d(0, 0, 0), OdGePoint3d(4, 2, 0), "the rotated one, up to the break");
  expectPoints(all[2], OdGePoint3d(4, 2, 0), OdGePoint3d(10, 5, 0), "its copy, from the break");
  EXPECT_NEAR(all[0]->measurement() + all[2]->measurement(), 10.0, 1e-9) << "4 and 6";
  EXPECT_TRUE(all[2]->dimLinePoint().isEqualTo(OdGePoint3d(5, 20, 0)));
  ASSERT_NE(OdDbRotatedDimension::cast(all[2]).get(), nullptr) << "the copy is of the same class";
  expectPoints(all[1], OdGePoint3d(0, 30, 0), OdGePoint3d(4, 30, 0), "the aligned one halved");
  expectPoints(all[3], OdGePoint3d(4, 30, 0), OdGePoint3d(8, 30, 0), "its other half");
  m_console->runScript({QStringLiteral("undo")});
  EXPECT_EQ(dims().size(), 3u) << "undo takes the last split back";
}

TEST_F(DimensionReworkTest, BreakClicksBeyondTheEndsChangeNothing)
{
  const OdDbObjectId a = aligned(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(5, 3, 0));
  select("Select a dimension to break:", {a}, false);
  // x -2 lies before the start at 0 and 12 beyond the end at 10. Each time the command makes no
  // copy and asks for a dimension again.
  pick("Click where to break:", OdGePoint3d(-2, 4, 0));
  select("Select a dimension to break:", {a}, false);
  pick("Click where to break:", OdGePoint3d(12, 4, 0));
  run("dimension_break");
  ASSERT_EQ(dims().size(), 1u);
  expectPoints(dims()[0], OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), "unchanged");
}

// Join and break rework dimensions of a free layer into new ones on that
// layer, not the current one; dimensions of a locked layer are said and
// left as they were, nothing new made.
TEST_F(DimensionReworkTest, JoinAndBreakKeepTheSourcesLayerAndLeaveALockedOne)
{
  const struct
  {
    const char* command;
    bool locked;
  } cases[] = {{"dimension_join", false}, {"dimension_join", true}, {"dimension_break", false}, {"dimension_break", true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.command) + (c.locked ? " locked" : " free"));
    // A new drawing for each case, so that the counts and the layer start afresh.
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    ASSERT_NE(getViewSystem()->viewOfDatabase(db(), 0, 0, true), nullptr);
    OdDbObjectId layer;
    {
      // The inner scope closes the layer table and the new record before the layer is used.
      OdDbLayerTablePtr layers = db()->getLayerTableId().safeOpenObject(OdDb::kForWrite);
      OdDbLayerTableRecordPtr record = OdDbLayerTableRecord::createObject();
      record->setName(OD_T("DIMS"));
      layer = layers->add(record);
    }
    const OdDbObjectId a = aligned(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0), OdGePoint3d(2.5, 3, 0));
    const OdDbObjectId b = aligned(OdGePoint3d(5, 0, 0), OdGePoint3d(12, 0, 0), OdGePoint3d(8.5, 3, 0));
    for (const OdDbObjectId& id : {a, b})
      OdDbEntityPtr(id.safeOpenObject(OdDb::kForWrite))->setLayer(layer);
    // Locked last, when both dimensions are already on the layer, since opening an entity on a
    // locked layer for write can be refused.
    OdDbLayerTableRecordPtr(layer.safeOpenObject(OdDb::kForWrite))->setIsLocked(c.locked);
    const bool join = std::string(c.command) == "dimension_join";
    if (join)
      select("Select linear dimensions to join:", {a, b});
    else
    {
      select("Select a dimension to break:", {b}, false);
      // A dimension on a locked layer is turned down at the selection, so no point is asked for
      // and none is queued.
      if (!c.locked)
        pick("Click where to break:", OdGePoint3d(9, 1, 0));
    }
    // Only what is said from here on is searched, so that earlier messages cannot count for this
    // run.
    const int before = m_console->history().size();
    run(c.command);
    const QString said = m_console->history().mid(before).join(QLatin1Char('|'));
    const std::vector<OdDbAlignedDimensionPtr> all = dims();
    EXPECT_EQ(said.contains(QStringLiteral("locked layer")), c.locked) << said.toStdString();
    if (c.locked)
    {
      ASSERT_EQ(all.size(), 2u) << said.toStdString();
      expectPoints(all[0], OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0), "the first, as it was");
      expectPoints(all[1], OdGePoint3d(5, 0, 0), OdGePoint3d(12, 0, 0), "the second, as it was");
    }
    else
    {
      // Join leaves one dimension in place of two. Break leaves three: a untouched, b cut from 5
      // to 9, and the new half from 9 to 12.
      ASSERT_EQ(all.size(), join ? 1u : 3u) << said.toStdString();
      if (join)
        expectPoints(all[0], OdGePoint3d(0, 0, 0), OdGePoint3d(12, 0, 0), "the joined");
      else
        expectPoints(all[2], OdGePoint3d(9, 0, 0), OdGePoint3d(12, 0, 0), "the new half");
    }
    // The new dimensions must take the layer of their source; DIMS is never made current here.
    for (const OdDbAlignedDimensionPtr& dim : all)
      EXPECT_EQ(dim->layerId(), layer);
  }
}

TEST_F(DimensionReworkTest, BreakInABlockAndOfARotatedDimensionInALayout)
{
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(OD_T("Fence"));
  OdDbBlockTablePtr table = db()->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId blockId = table->add(block);
  // The block record and its table are closed here, so that the helper can open the record again
  // to append to it.
  block.release();
  table.release();
  const OdDbObjectId inBlock = aligned(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(5, 3, 0), blockId);
  const OdDbObjectId ps = db()->getPaperSpaceId();
  const OdDbObjectId inLayout = rotated(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(5, 3, 0), 0.0, ps);
  // Model space is still current, so the copy has to go to the owner of the dimension and not to
  // the current space.
  select("Select a dimension to break:", {inBlock}, false);
  pick("Click where to break:", OdGePoint3d(3, 1, 0));
  run("dimension_break");
  ASSERT_EQ(dims(blockId).size(), 2u) << "the copy in the same block";
  expectPoints(dims(blockId)[1], OdGePoint3d(3, 0, 0), OdGePoint3d(10, 0, 0), "the copy");
  db()->setCurrentLayout(ps);
  select("Select a dimension to break:", {inLayout}, false);
  // The click lies off the measured points; only its x of 7 decides where the dimension is split.
  pick("Click where to break:", OdGePoint3d(7, 5, 0));
  run("dimension_break");
  ASSERT_EQ(dims(ps).size(), 2u) << "a rotated dimension breaks in a layout";
  expectPoints(dims(ps)[0], OdGePoint3d(0, 0, 0), OdGePoint3d(7, 0, 0), "the dimension");
}

TEST_F(DimensionReworkTest, ABrokenAssociativeDimensionKeepsTheBreakWhenItsLineMoves)
{
  const OdDbObjectId l = line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdDbObjectId a = aligned(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(5, 3, 0));
  associate(a, l, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  select("Select a dimension to break:", {a}, false);
  pick("Click where to break:", OdGePoint3d(4, 2, 0));
  run("dimension_break");
  // The ends move apart, so a tie kept by mistake shows at either break point: the first half
  // would reach to 11, or the second would begin at -1, instead of both meeting at 4.
  moveLine(l, OdGePoint3d(-1, 0, 0), OdGePoint3d(11, 0, 0));
  const std::vector<OdDbAlignedDimensionPtr> all = dims();
  ASSERT_EQ(all.size(), 2u);
  expectPoints(all[0], OdGePoint3d(-1, 0, 0), OdGePoint3d(4, 0, 0), "the dimension: its first point follows");
  expectPoints(all[1], OdGePoint3d(4, 0, 0), OdGePoint3d(11, 0, 0), "the copy: its second point follows");
}

} // namespace
