// The modify trackers moved over lines and arcs in a view of the view
// system's stand-in (the square 0..100 seen from above), on small
// hand-computed cases; the pickers and the selection reactor.
#include "kvnModifyFrame.h"
#include "kvnModifyTrackers.h"

#include "kvnHLViewTestFixture.h"

#include "OdDbBlockReference.h"
#include "OdError.h"
#include "OdGiPathNode.h"
#include "OdGiWorldDraw.h"
#include "OdStaticRxObject.h"

#include <cmath>

using namespace kvn::drafttools;

namespace {

// Drives each modify tracker as a command would: it is built on a first line or arc, setValue
// moves the cursor, and the result or the previews are compared with points worked out by hand.
// Lines and arcs are appended to the fixture's database, where the trackers find the second line
// under the cursor. A failed position must hide the previews, and the same tracker must recover at
// the next good one. The remaining tests cover the selection helper, the foot of a point, the edit
// that writes previews back to the lines, and the reactor behind line picking.
const double kPi = 3.14159265358979323846;
// Half the square root of two: the x and the y part of a unit step at 45 degrees.
const double kR = 0.7071067811865476;

::testing::AssertionResult lineIs(const OdDbLine* line, const OdGePoint3d& a, const OdGePoint3d& b)
{
  // Start and end are compared in that order, so a line with its ends swapped fails. That pins
  // which end of a preview was moved.
  const OdGeTol tol(1e-9);
  if (line->startPoint().isEqualTo(a, tol) && line->endPoint().isEqualTo(b, tol))
    return ::testing::AssertionSuccess();
  // Prints the ends found, x and y alone, as the cases lie in the plane z = 0.
  return ::testing::AssertionFailure() << "(" << line->startPoint().x << "," << line->startPoint().y << ")-("
                                       << line->endPoint().x << "," << line->endPoint().y << ")";
}

::testing::AssertionResult near(const OdGePoint3d& got, const OdGePoint3d& want)
{
  if (got.isEqualTo(want, OdGeTol(1e-9)))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << got.x << "," << got.y << ")";
}

class ModifyTrackersTest : public HLViewTest
{
protected:
  void SetUp() override
  {
    HLViewTest::SetUp();
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no tracker is moved
    // without a view.
    ASSERT_NE(showInView(), nullptr);
  }
  OdDbLinePtr lineAt(const OdGePoint3d& a, const OdGePoint3d& b) { return line(a, b).safeOpenObject(); }
  // The arc is appended to the database like the lines; angles are in radians, counter-clockwise
  // from the x axis.
  OdDbArcPtr arcAt(const OdGePoint3d& centre, double radius, double start, double end)
  {
    OdDbArcPtr arc = kvnNewArc(centre, radius, start, end);
    append(arc);
    return arc;
  }
};

TEST_F(ModifyTrackersTest, ChamferFormsOnPerpendicularAndObliqueLines)
{
  const OdDbLinePtr first = lineAt({20, 20, 0}, {30, 20, 0});
  const OdDbLinePtr upright = lineAt({20, 20, 0}, {20, 30, 0});
  const OdDbLinePtr oblique = lineAt({20, 20, 0}, {30, 30, 0});
  chamfer::Options options;
  options.length = 1;
  options.lengths = {1, 2};
  options.angleAndLength = {kPi / 4, 1};
  // Leg length for a chamfer of length 1 between lines at 45 degrees. Equal legs w span a chord of
  // 2 * w * sin(22.5 degrees), and setting that to 1 gives w = 0.5 / sin(pi / 8), about 1.307.
  const double w = 0.5 / std::sin(kPi / 8);
  const struct
  {
    int form;
    bool obliqueSecond;
    // Form 0 takes the feet of the two picked points: (23, 21) drops to (23, 20). Form 1 at a
    // right angle has legs of kR, as their chord is 1. Form 2 measures 1 and 2 from the corner
    // along the lines. Form 3 on the oblique line has 45 degrees at both the corner and (21, 20),
    // so the third angle is right and the second point lies kR along the diagonal, at (20.5,
    // 20.5).
    OdGePoint3d p1, p2;
  } cases[] = {
    {0, false, {23, 20, 0}, {20, 24, 0}},
    {1, false, {20 + kR, 20, 0}, {20, 20 + kR, 0}},
    {2, false, {21, 20, 0}, {20, 22, 0}},
    {3, false, {21, 20, 0}, {20, 21, 0}},
    {1, true, {20 + w, 20, 0}, {20 + w * kR, 20 + w * kR, 0}},
    {2, true, {21, 20, 0}, {20 + 2 * kR, 20 + 2 * kR, 0}},
    {3, true, {21, 20, 0}, {20.5, 20.5, 0}},
  };
  for (const auto& c : cases)
  {
    // The three other trackers derive from TwoLineTracker, so one pointer serves all forms and the
    // checks below are shared.
    std::unique_ptr<chamfer::TwoLineTracker> tracker;
    switch (c.form)
    {
    case 0:
      tracker.reset(new chamfer::TwoLineTracker(m_db, &options, first, 140, {23, 21, 0}));
      break;
    case 1:
      tracker.reset(new chamfer::LengthTracker(m_db, &options, first, 140, {23, 21, 0}));
      break;
    case 2:
      tracker.reset(new chamfer::TwoLengthTracker(m_db, &options, first, 140, {23, 21, 0}));
      break;
    default:
      tracker.reset(new chamfer::AngleAndLengthTracker(m_db, &options, first, 140, {23, 21, 0}));
    }
    // The upright line is picked from 0.2 beside it, so the points must come from the line and not
    // from the raw cursor.
    tracker->setValue(c.obliqueSecond ? OdGePoint3d(25, 25, 0) : OdGePoint3d(20.2, 24, 0));
    const chamfer::Result r = tracker->result();
    // Fatal, because the checks below read through the lines of the result.
    ASSERT_TRUE(r.valid) << c.form << " " << c.obliqueSecond;
    EXPECT_EQ(tracker->lineUnderCursor()->objectId(), (c.obliqueSecond ? oblique : upright)->objectId());
    EXPECT_TRUE(lineIs(r.segment, c.p1, c.p2)) << c.form << " " << c.obliqueSecond;
    // Each line keeps its far end and gives up the piece between the corner and the chamfer.
    EXPECT_TRUE(lineIs(r.first, c.p1, {30, 20, 0})) << c.form;
    EXPECT_TRUE(lineIs(r.second, c.p2, c.obliqueSecond ? OdGePoint3d(30, 30, 0) : OdGePoint3d(20, 30, 0)));
    EXPECT_EQ(r.segment->colorIndex(), 140);
    EXPECT_TRUE(isPreviewShown(r.segment));
  }
}

// Three cursors give no chamfer: over a parallel line, over the first line itself, and over empty
// space. The tracker is then moved to a line that does work, so a failure must not stick.
TEST_F(ModifyTrackersTest, ChamferWithoutASolutionShowsNothing)
{
  const OdDbLinePtr first = lineAt({20, 20, 0}, {30, 20, 0});
  lineAt({20, 25, 0}, {30, 25, 0});
  const OdDbLinePtr apart = lineAt({18, 40, 0}, {18, 50, 0});
  chamfer::Options options;
  options.lengths = {1, 1};
  chamfer::TwoLengthTracker tracker(m_db, &options, first, 140, {25, 20, 0});
  for (const OdGePoint3d& cursor : {OdGePoint3d(25, 25, 0), OdGePoint3d(25, 20, 0), OdGePoint3d(60, 60, 0)})
  {
    tracker.setValue(cursor);
    EXPECT_FALSE(tracker.result().valid) << cursor.x << "," << cursor.y;
    EXPECT_FALSE(isPreviewShown(tracker.firstPreview()));
  }
  // Lines that do not touch meet at their virtual corner (18, 20).
  tracker.setValue({18, 45, 0});
  // Both lines are lengthened first. The first starts at x = 20 and now reaches 19, one unit from
  // the corner; the second starts at y = 40 and reaches down to 21.
  const chamfer::Result r = tracker.result();
  ASSERT_TRUE(r.valid);
  EXPECT_TRUE(lineIs(r.first, {19, 20, 0}, {30, 20, 0}));
  EXPECT_TRUE(lineIs(r.second, {18, 21, 0}, {18, 50, 0}));
  EXPECT_THROW(chamfer::TwoLineTracker(m_db, &options, nullptr, 140, {0, 0, 0}), OdError);
}

// The lines cross at (20, 20), so four corners could be rounded. The point picked on the first
// line and the cursor on the second choose one, and each line keeps the half on its picked side.
TEST_F(ModifyTrackersTest, FilletFollowsThePickedSides)
{
  const OdDbLinePtr x = lineAt({10, 20, 0}, {30, 20, 0});
  lineAt({20, 10, 0}, {20, 30, 0});
  fillet::Options options;
  const struct
  {
    OdGePoint3d firstPick, cursor;
    bool flip;
    // Radius 1 puts the centre one unit from both lines. For the sides right and up it is (21,
    // 21), the arc touches at (21, 20) and (20, 21), and its middle lies kR from the centre toward
    // the corner. Flipping keeps centre and touching points but takes the rest of the circle, so
    // the middle moves to the opposite side.
    OdGePoint3d first0, first1, second0, second1, middle;
  } cases[] = {
    {{25, 20, 0}, {20.2, 26, 0}, false, {21, 20, 0}, {30, 20, 0}, {20, 21, 0}, {20, 30, 0}, {21 - kR, 21 - kR, 0}},
    {{25, 20, 0}, {20.2, 26, 0}, true, {21, 20, 0}, {30, 20, 0}, {20, 21, 0}, {20, 30, 0}, {21 + kR, 21 + kR, 0}},
    {{15, 20, 0}, {20.2, 14, 0}, false, {10, 20, 0}, {19, 20, 0}, {20, 10, 0}, {20, 19, 0}, {19 + kR, 19 + kR, 0}},
    {{25, 20, 0}, {20.2, 14, 0}, false, {21, 20, 0}, {30, 20, 0}, {20, 10, 0}, {20, 19, 0}, {21 - kR, 19 + kR, 0}},
  };
  for (const auto& c : cases)
  {
    options.doFlip = c.flip;
    fillet::TwoLineTracker tracker(m_db, &options, x, 140, c.firstPick);
    tracker.setValue(c.cursor);
    ASSERT_TRUE(tracker.isValid());
    EXPECT_TRUE(lineIs(tracker.firstPreview(), c.first0, c.first1));
    EXPECT_TRUE(lineIs(tracker.secondPreview(), c.second0, c.second1));
    OdGePoint3d middle;
    const OdDbArc* arc = tracker.arcPreview();
    // Start plus half the sweep, not the mean of start and end angle, which goes wrong when an arc
    // passes angle 0. The flipped arc runs from 3pi/2 round to pi: the sweep puts the middle at
    // 9pi/4, the same as pi/4, while the plain mean 5pi/4 would be the middle of the unflipped
    // arc.
    arc->getPointAtParam((arc->startAngle() + arc->startAngle() + arc->totalAngle()) / 2, middle);
    EXPECT_TRUE(near(middle, c.middle)) << c.flip;
    EXPECT_NEAR(arc->radius(), 1.0, 1e-9);
  }
}

// Neither line reaches the corner (20, 20). Each is lengthened to its touching point, from 22 to
// 21 and from 23 to 21.
TEST_F(ModifyTrackersTest, FilletLengthensShortLinesAndRefusesParallelOnes)
{
  const OdDbLinePtr first = lineAt({22, 20, 0}, {30, 20, 0});
  lineAt({20, 23, 0}, {20, 30, 0});
  lineAt({22, 40, 0}, {30, 40, 0});
  fillet::Options options;
  fillet::TwoLineTracker tracker(m_db, &options, first, 140, {25, 20, 0});
  tracker.setValue({20.2, 26, 0});
  ASSERT_TRUE(tracker.isValid());
  EXPECT_TRUE(lineIs(tracker.firstPreview(), {21, 20, 0}, {30, 20, 0}));
  EXPECT_TRUE(lineIs(tracker.secondPreview(), {20, 21, 0}, {20, 30, 0}));
  tracker.setValue({25, 40, 0});
  EXPECT_FALSE(tracker.isValid());
  EXPECT_FALSE(isPreviewShown(tracker.arcPreview()));
  // Changed in the record while the tracker lives: the next setValue must read the new radius.
  // With radius 0 the position is still valid and the lines simply meet at the corner.
  options.radius = 0;
  tracker.setValue({20.2, 26, 0});
  ASSERT_TRUE(tracker.isValid());
  EXPECT_FALSE(isPreviewShown(tracker.arcPreview())) << "no arc of zero radius";
  EXPECT_TRUE(lineIs(tracker.firstPreview(), {20, 20, 0}, {30, 20, 0}));
}

// The trim point is the foot of the cursor on the endless line, or the cursor projected onto the
// full circle of an arc. If it falls outside the entity, a preview shows the entity lengthened to
// it.
TEST_F(ModifyTrackersTest, TrimPositionOnLinesAndArcs)
{
  const OdDbLinePtr l = lineAt({20, 20, 0}, {30, 20, 0});
  trim::Options options;
  trim::OnePointPositionTracker onLine(m_db, &options, l, 140);
  const struct
  {
    OdGePoint3d cursor, point;
    bool extension;
    // For (34, 22) the foot is (34, 20), past the end at 30, so the preview runs from 20 to 34.
    // The first case has its foot on the line and leaves these two points unset.
    OdGePoint3d from, to;
  } cases[] = {{{24, 21, 0}, {24, 20, 0}, false, {}, {}},
               {{34, 22, 0}, {34, 20, 0}, true, {20, 20, 0}, {34, 20, 0}},
               {{16, 19, 0}, {16, 20, 0}, true, {16, 20, 0}, {30, 20, 0}}};
  for (const auto& c : cases)
  {
    onLine.setValue(c.cursor);
    ASSERT_TRUE(onLine.hasPoint());
    EXPECT_TRUE(near(onLine.point(), c.point));
    EXPECT_EQ(onLine.hasExtension(), c.extension);
    // Without an extension there is nothing to compare, as from and to are unset in that case.
    if (c.extension)
    {
      EXPECT_TRUE(lineIs(onLine.linePreview(), c.from, c.to));
    }
  }
  const OdDbArcPtr arc = arcAt({50, 50, 0}, 10, 0, kPi);
  trim::OnePointPositionTracker onArc(m_db, &options, arc, 140);
  onArc.setValue({50, 65, 0});
  ASSERT_TRUE(onArc.hasPoint());
  EXPECT_TRUE(near(onArc.point(), {50, 60, 0}));
  EXPECT_FALSE(isPreviewShown(onArc.arcPreview()));
  // Below the centre the point lands on the circle but off the upper half arc, so the preview is
  // the missing half: it starts at pi and sweeps pi.
  onArc.setValue({50, 35, 0});
  EXPECT_TRUE(near(onArc.point(), {50, 40, 0}));
  ASSERT_TRUE(isPreviewShown(onArc.arcPreview())) << "the complementary arc";
  EXPECT_NEAR(onArc.arcPreview()->startAngle(), kPi, 1e-9);
  EXPECT_NEAR(onArc.arcPreview()->totalAngle(), kPi, 1e-9);
  // From the centre there is no direction to project along, so the point found before must be
  // dropped and not kept.
  onArc.setValue({50, 50, 0});
  EXPECT_FALSE(onArc.hasPoint()) << "the centre gives no point";
  OdDbCirclePtr circle = OdDbCircle::createObject();
  EXPECT_THROW(trim::OnePointPositionTracker(m_db, &options, circle, 140), OdError);
}

// The trim point is fixed at construction and the cursor chooses the part to keep. A cursor past
// the end of the line, as at x = 35, still counts for the side it lies on, and the kept part stops
// at the line's own end.
TEST_F(ModifyTrackersTest, TrimSideOnLinesAndArcs)
{
  const OdDbLinePtr l = lineAt({20, 20, 0}, {30, 20, 0});
  trim::Options options;
  trim::OnePointSideTracker side(m_db, &options, l, {24, 20, 0}, 140);
  const struct
  {
    OdGePoint3d cursor, from, to;
  } cases[] = {{{28, 21, 0}, {24, 20, 0}, {30, 20, 0}},
               {{21, 19, 0}, {20, 20, 0}, {24, 20, 0}},
               {{35, 20, 0}, {24, 20, 0}, {30, 20, 0}},
               {{10, 20, 0}, {20, 20, 0}, {24, 20, 0}}};
  for (const auto& c : cases)
  {
    side.setValue(c.cursor);
    ASSERT_TRUE(side.isValid());
    EXPECT_TRUE(lineIs(side.linePreview(), c.from, c.to)) << c.cursor.x;
  }
  const OdDbArcPtr arc = arcAt({50, 50, 0}, 10, 0, kPi);
  const struct
  {
    OdGePoint3d trim, cursor;
    // For the trim point (50, 40), at 3pi/2 and off the arc, the cursor chooses the gap to close.
    // At (58, 44) the start is carried back to 3pi/2 and the end stays at pi; at (42, 44) the
    // start stays at 0 and the end moves on to 3pi/2.
    double start, end;
  } arcs[] = {
    {{50, 60, 0}, {42, 57, 0}, kPi / 2, kPi},
    {{50, 60, 0}, {58, 56, 0}, 0, kPi / 2},
    // A trim point off the arc carries one end round to it.
    {{50, 40, 0}, {58, 44, 0}, 3 * kPi / 2, kPi},
    {{50, 40, 0}, {42, 44, 0}, 0, 3 * kPi / 2},
  };
  for (const auto& c : arcs)
  {
    trim::OnePointSideTracker arcSide(m_db, &options, arc, c.trim, 140);
    arcSide.setValue(c.cursor);
    ASSERT_TRUE(arcSide.isValid()) << c.cursor.x << "," << c.cursor.y;
    const OdDbArc* kept = arcSide.arcPreview();
    OdGePoint3d s, e;
    kept->getStartPoint(s);
    kept->getEndPoint(e);
    // Ends are compared as points, not angles, so that -pi/2 and 3pi/2 count as the same end.
    EXPECT_TRUE(near(s, OdGePoint3d(50 + 10 * std::cos(c.start), 50 + 10 * std::sin(c.start), 0)))
      << c.cursor.x << "," << c.cursor.y;
    EXPECT_TRUE(near(e, OdGePoint3d(50 + 10 * std::cos(c.end), 50 + 10 * std::sin(c.end), 0)))
      << c.cursor.x << "," << c.cursor.y;
  }
}

// The first part has a gap: the lines would meet at (26, 20), so one grows from x = 24 to 26 and
// the other from y = 21 down to 20. The second part has lines crossing at (45, 40), where the
// sides decide.
TEST_F(ModifyTrackersTest, CornerOnCrossingAndSeparateLines)
{
  const OdDbLinePtr a = lineAt({20, 20, 0}, {24, 20, 0});
  lineAt({26, 21, 0}, {26, 25, 0});
  corner::CornerTracker tracker(m_db, a, {22, 20, 0}, 140);
  // The marker is shown at the picked point from construction on, before any setValue.
  EXPECT_TRUE(isPreviewShown(tracker.marker()));
  EXPECT_TRUE(near(tracker.marker()->position(), {22, 20, 0}));
  tracker.setValue({26, 23, 0});
  ASSERT_TRUE(tracker.cornerFound());
  EXPECT_TRUE(lineIs(tracker.firstPreview(), {20, 20, 0}, {26, 20, 0}));
  EXPECT_TRUE(lineIs(tracker.secondPreview(), {26, 20, 0}, {26, 25, 0}));

  const OdDbLinePtr c = lineAt({40, 40, 0}, {50, 40, 0});
  lineAt({45, 35, 0}, {45, 45, 0});
  const struct
  {
    // The pick chooses the half kept of the first line, the cursor that of the second. Picking x =
    // 42 keeps 40 to 45, picking 48 keeps 45 to 50; a cursor at y = 43 keeps the upper half, at 37
    // the lower.
    OdGePoint3d pick, cursor, first0, first1, second0, second1;
  } cases[] = {{{42, 40, 0}, {45, 43, 0}, {40, 40, 0}, {45, 40, 0}, {45, 40, 0}, {45, 45, 0}},
               {{48, 40, 0}, {45, 43, 0}, {45, 40, 0}, {50, 40, 0}, {45, 40, 0}, {45, 45, 0}},
               {{48, 40, 0}, {45, 37, 0}, {45, 40, 0}, {50, 40, 0}, {45, 35, 0}, {45, 40, 0}}};
  for (const auto& k : cases)
  {
    corner::CornerTracker crossing(m_db, c, k.pick, 140);
    crossing.setValue(k.cursor);
    ASSERT_TRUE(crossing.cornerFound());
    EXPECT_TRUE(lineIs(crossing.firstPreview(), k.first0, k.first1));
    EXPECT_TRUE(lineIs(crossing.secondPreview(), k.second0, k.second1));
  }
  lineAt({40, 60, 0}, {50, 60, 0});
  corner::CornerTracker parallel(m_db, c, {42, 40, 0}, 140);
  parallel.setValue({45, 60, 0});
  EXPECT_FALSE(parallel.cornerFound());
  EXPECT_FALSE(isPreviewShown(parallel.firstPreview()));
}

// True means that the set holds exactly one object, not that it is a line: with a lone circle the
// call returns true and the line is null. Callers therefore have to test both.
TEST_F(ModifyTrackersTest, SinglePreselectedLineAndTheFootOfAPoint)
{
  const OdDbObjectId l = line({20, 20, 0}, {30, 20, 0}), c = circle({50, 50, 0}, 3);
  // Starts out holding a real line, so the null found after the circle case must have been written
  // by the call.
  OdDbLinePtr out = l.safeOpenObject();
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(m_db);
  EXPECT_FALSE(getSingleSelectedLine(nullptr, out));
  EXPECT_FALSE(getSingleSelectedLine(set, out));
  set->append(c);
  EXPECT_TRUE(getSingleSelectedLine(set, out));
  EXPECT_TRUE(out.isNull()) << "a stale line is never kept";
  set->append(l);
  EXPECT_FALSE(getSingleSelectedLine(set, out));
  set->remove(c);
  EXPECT_TRUE(getSingleSelectedLine(set, out));
  EXPECT_EQ(out->objectId(), l);
  {
    // The inner scope closes the line again once it is erased, while its id stays in the set. The
    // next call thus meets an id whose object can no longer be opened normally.
    OdDbEntityPtr gone = l.safeOpenObject(OdDb::kForWrite);
    gone->erase();
  }
  out.release();
  try
  {
    getSingleSelectedLine(set, out);
    // Without this the test would pass if the call returned instead of throwing.
    ADD_FAILURE();
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(int(e.code()), 21);
  }
  OdGePoint3d foot;
  EXPECT_TRUE(footOnLine({0, 0, 0}, {10, 0, 0}, {4, 3, 0}, foot));
  EXPECT_TRUE(near(foot, {4, 0, 0}));
  // The foot may lie outside the two points, since they stand for an endless line. Two equal
  // points give no direction, and the last call returns false.
  EXPECT_TRUE(footOnLine({0, 0, 0}, {10, 0, 0}, {-4, -3, 0}, foot));
  EXPECT_TRUE(near(foot, {-4, 0, 0}));
  EXPECT_FALSE(footOnLine({1, 1, 0}, {1, 1, 0}, {4, 3, 0}, foot));
}

// Run for model space and paper space, because a segment appended to a fixed space would pass in
// one of them alone.
TEST_F(ModifyTrackersTest, TheNewSegmentLandsInTheFirstLinesBlock)
{
  for (const OdDbObjectId& space : {m_db->getModelSpaceId(), m_db->getPaperSpaceId()})
  {
    OdDbBlockTableRecordPtr block = space.safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr a = OdDbLine::createObject(), b = OdDbLine::createObject();
    setLine(a, {0, 0, 0}, {10, 0, 0});
    setLine(b, {0, 0, 0}, {0, 10, 0});
    a->setColorIndex(5);
    block->appendOdDbEntity(a);
    block->appendOdDbEntity(b);
    const unsigned before = block->entityIds().size();
    // Lets go of the record before the edit, which has to add the segment to this same block; it
    // is opened again below to count the entities.
    block.release();
    OdDbLinePtr pa = makePreviewLine(m_db), pb = makePreviewLine(m_db), segment = OdDbLine::createObject();
    setLine(pa, {1, 0, 0}, {10, 0, 0});
    setLine(pb, {0, 1, 0}, {0, 10, 0});
    setLine(segment, {1, 0, 0}, {0, 1, 0});
    // Copies the ends of the previews to the two lines and appends the segment, which takes the
    // colour of the first line: 5, set above on a and on nothing else.
    applyLineEdit(a, b, pa, pb, segment, m_db);
    block = space.safeOpenObject();
    EXPECT_EQ(block->entityIds().size(), before + 1);
    EXPECT_EQ(segment->ownerId(), space);
    EXPECT_EQ(segment->colorIndex(), 5);
    EXPECT_TRUE(lineIs(a, {1, 0, 0}, {10, 0, 0}));
    EXPECT_TRUE(lineIs(b, {0, 1, 0}, {0, 10, 0}));
  }
}

// A hit node of one persistent drawable (or none).
class Node : public OdGiPathNode
{
public:
  explicit Node(const OdDbObjectId& id) : m_id(id) {}
  // No parent, so the hit is not nested in another entity and the reactor has the node's own id to
  // go by.
  const OdGiPathNode* parent() const override { return nullptr; }
  OdDbStub* persistentDrawableId() const override { return m_id; }
  const OdGiDrawable* transientDrawable() const override { return nullptr; }
  OdGsMarker selectionMarker() const override { return 0; }

private:
  OdDbObjectId m_id;
};

// The reactor answers by what the hit node stands for: 2 for a node without an object, 0 for a
// circle, 1 for a block reference and for a line. The last two share an answer but differ in
// effect, as the line alone is stored in the reactor.
TEST_F(ModifyTrackersTest, TheReactorKeepsLinesAndPassesBlocks)
{
  const OdDbObjectId l = line({20, 20, 0}, {30, 20, 0}), c = circle({50, 50, 0}, 3);
  OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
  const OdDbObjectId r = append(ref);
  // An object on the stack that reference counting does not delete; the reactor is handed it by
  // reference.
  OdStaticRxObject<OdGiViewport> viewport;
  DbLineSelectionReactor reactor;
  EXPECT_EQ(reactor.selected(Node(OdDbObjectId()), viewport), 2u);
  EXPECT_EQ(reactor.selected(Node(c), viewport), 0u);
  EXPECT_EQ(reactor.selected(Node(r), viewport), 1u);
  // Checked before the line is hit, so it shows that the three earlier nodes left nothing behind.
  EXPECT_TRUE(reactor.line.isNull());
  EXPECT_EQ(reactor.selected(Node(l), viewport), 1u);
  EXPECT_EQ(reactor.line->objectId(), l);
  EXPECT_TRUE(reactor.selected(OdGiDrawableDesc()));

  OdDbLinePtr under;
  EXPECT_TRUE(pickLineUnderCursor(m_db, {25, 20.1, 0}, under));
  EXPECT_EQ(under->objectId(), l);
  // The centre of the circle is away from every line. The call returns false and clears the line
  // found just before, so a caller cannot go on with a stale one.
  EXPECT_FALSE(pickLineUnderCursor(m_db, {50, 50, 0}, under));
  EXPECT_TRUE(under.isNull());
  EXPECT_FALSE(pickLineUnderCursor(nullptr, {25, 20, 0}, under));
}

} // namespace
