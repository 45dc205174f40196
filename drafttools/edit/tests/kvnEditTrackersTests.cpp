// The preview trackers: the matrices they leave for their commands, what they
// draw under the preview limit, and their drawables in a view.
#include "kvnEditTrackers.h"

#include "kvnRecordingAppProps.h"
#include "kvnTestApplication.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbServicesTestUtils.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGiRecorder.h"
#include "kvnPixelDevice.h"
#include "OdGsViewImpl.h"
#include "OdRxObjectImpl.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kvn::drafttools;

namespace {

// A line that counts the drag starts and ends it gets.
class DragCountingLine : public OdDbLine
{
public:
  ODDB_DECLARE_MEMBERS(DragCountingLine);
  DragCountingLine() = default;
  // The counters belong to the class and not to an object, because the tracker drags clones that
  // the test does not create itself; a clone adds to the same two numbers as its source would.
  static int starts, ends;

protected:
  // Whatever is not kDragStart is counted as an end, an aborted drag included, so starts and ends
  // match when the drags that were begun have been closed in one way or another.
  void subDragStatus(const OdDb::DragStat status) override { ++(status == OdDb::kDragStart ? starts : ends); }
};
int DragCountingLine::starts = 0;
int DragCountingLine::ends = 0;

} // namespace

// Gives the class its runtime description with OdDbLine as the parent, which is what lets
// OdDbLine::cast accept its objects. The description is not registered here: rxInit has to run
// before the first createObject and rxUninit after the last use.
ODRX_DEFINE_MEMBERS_EX(DragCountingLine, OdDbLine, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("DRAGCOUNTINGLINE"), OD_T("EditTrackerTests"));

namespace {

const double kPi = 3.14159265358979323846;

// Holds a new metric drawing and an empty selection for a test. addLines fills both, a tracker is
// then made on m_set, and setLimit has to come before that tracker, since the move preview picks
// its entities while it is constructed.
class EditTrackerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    m_set = OdDbSelectionSet::createObject(m_pDb);
  }
  // Takes m_props out of the application again. The application object outlives the test, and
  // m_props is a member of the fixture, so a registration left behind would point to a destroyed
  // object.
  void TearDown() override { setLimit(-1); }
  // n lines from (i, 0, 0) to (i, 1, 0) in model space, all selected.
  void addLines(int n)
  {
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < n; ++i)
    {
      OdDbLinePtr line = OdDbLine::createObject();
      line->setDatabaseDefaults(m_pDb);
      line->setStartPoint(OdGePoint3d(i, 0, 0));
      line->setEndPoint(OdGePoint3d(i, 1, 0));
      // The line must be in the drawing before it can be selected, because the selection holds
      // object ids and appendOdDbEntity is what returns one. Line i stands at x = i, so a position
      // tells which line it was.
      m_set->append(space->appendOdDbEntity(line));
    }
  }
  // The preview limit variable, or none for a negative value.
  void setLimit(int limit)
  {
    const QString id = QString::fromLatin1(IkvnAppProps::serviceId());
    // Unregisters first, so that a second call replaces the earlier registration instead of adding
    // to it. TearDown also comes through here when no limit was set.
    kvnTestApplication::instance()->unregisterService(id, &m_props);
    if (limit < 0)
      return;
    m_props.ints[QStringLiteral("Vars/SELECTIONPREVIEWLIMIT")] = limit;
    kvnTestApplication::instance()->registerService(id, &m_props);
  }
  static size_t primitives(OdGiDrawable* drawable)
  {
    // Records what the drawable draws without a view or a device and counts the records, so a
    // limit can be checked by what is really drawn and not by what a tracker says of itself.
    OdGiRecorder recorder;
    recorder.record(drawable);
    return recorder.recording().records().size();
  }
  static std::vector<double> xOffsets(const OdArray<OdGeMatrix3d>& list)
  {
    // Rounds to nine decimals so that the lists can be compared with ==: an offset that comes out
    // as 4.9999999999999 is still read as 5.
    std::vector<double> out;
    for (const OdGeMatrix3d& m : list)
      out.push_back(std::round(m.translation().x * 1e9) / 1e9);
    return out;
  }
  // The rotation angle of a matrix about the axis, from where it puts (1, 0, 0)
  // relative to the center.
  static double angleOf(const OdGeMatrix3d& m, const OdGePoint3d& center, const OdGeVector3d& axis)
  {
    // Taking the center off again leaves a pure direction, whatever translation the matrix
    // carries. angleTo with a reference axis measures from 0 to a full turn around that axis, so a
    // quarter turn about +Z reads as 90 degrees about +Z and as 270 about -Z.
    const OdGeVector3d moved = (center + OdGeVector3d::kXAxis).transformBy(m) - center;
    return OdGeVector3d::kXAxis.angleTo(moved, axis);
  }

  // Declared before the drawing and the selection on purpose: members are destroyed in reverse
  // order, so both are let go while the runtime is still up.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  OdDbSelectionSetPtr m_set;
  kvnRecordingAppProps m_props;
};

// The tracker works on the caller's list and options through pointers, so the test changes an
// option between two cursor moves and reads the list after them. Method 0 fits the copies into the
// cursor's distance and counts the original: 3 over 10 gives offsets at 5 and 10. Method 1 repeats
// the whole distance: 3 copies at 10, 20 and 30.
TEST_F(EditTrackerTest, CopyOffsetsFitAndMultiple)
{
  addLines(1);
  const OdGePoint3d base = OdGePoint3d::kOrigin;
  OdArray<OdGeMatrix3d> offsets;
  CopyOptions options;
  options.doCopyBy = 0;
  options.copiesCount = 3;
  copy::CopyPointTracker tracker(m_set, &base, &offsets, &options);
  EXPECT_EQ(tracker.basePoint(), base);
  tracker.setValue(base);
  EXPECT_TRUE(offsets.isEmpty()) << "the cursor on the base point builds nothing";
  tracker.setValue(OdGePoint3d(10, 0, 0));
  EXPECT_EQ(xOffsets(offsets), (std::vector<double>{5, 10}));
  tracker.setValue(OdGePoint3d(20, 0, 0));
  EXPECT_EQ(xOffsets(offsets), (std::vector<double>{10, 20})) << "overwritten in place";
  options.doCopyBy = 1;
  tracker.setValue(OdGePoint3d(10, 0, 0));
  EXPECT_EQ(xOffsets(offsets), (std::vector<double>{10, 20, 30}));
  options.copiesCount = 5;
  tracker.setValue(OdGePoint3d(0, 2, 0));
  ASSERT_EQ(offsets.size(), 5u) << "a count change rebuilds the list";
  // The fifth copy lies at five times the cursor's offset: 5 * (0, 2, 0) = (0, 10, 0).
  EXPECT_TRUE(offsets[4].translation().isEqualTo(OdGeVector3d(0, 10, 0)));
  // The count is larger than a signed 32-bit number can hold, so it also shows that the limit is
  // applied before the value could turn negative.
  options.copiesCount = 4000000000u;
  tracker.setValue(OdGePoint3d(1, 0, 0));
  EXPECT_EQ(offsets.size(), 1000u) << "an unchecked count is held to 1000";
}

// Two cursor moves in a row show that the displacement is taken from the base point and does not
// add up: from (1, 1) to (2, 1) is (1, 0), so the line from x = 0 ends at x = 1 and the earlier
// move by (3, 4) leaves no trace.
TEST_F(EditTrackerTest, MovePreviewFollowsTheCursorAndStaysOnTheBasePoint)
{
  addLines(2);
  move::MoveTracker tracker(OdGePoint3d(1, 1, 0), m_set);
  ASSERT_EQ(tracker.previewEntities().size(), 2u);
  tracker.setValue(OdGePoint3d(4, 5, 0));
  tracker.setValue(OdGePoint3d(2, 1, 0));
  OdDbLinePtr first = OdDbLine::cast(tracker.previewEntities()[0]);
  ASSERT_FALSE(first.isNull());
  EXPECT_TRUE(first->startPoint().isEqualTo(OdGePoint3d(1, 0, 0)));
  tracker.setValue(OdGePoint3d(1, 1, 0));
  EXPECT_TRUE(first->startPoint().isEqualTo(OdGePoint3d(1, 0, 0))) << "back on the base point: left where it was";
  OdDbLinePtr source = m_set->objectIdArray()[0].safeOpenObject();
  EXPECT_TRUE(source->startPoint().isEqualTo(OdGePoint3d(0, 0, 0))) << "the drawing is not touched";
}

// Seen from the center, the reference point lies along +X and the cursor along +Y, a quarter turn.
// Flipped, the turn goes the other way round, 270 degrees about -Z, and ends at the same place.
// Method 0 splits the turn: with the default count it leaves two matrices, at 135 and 270 degrees.
TEST_F(EditTrackerTest, RotationsForMoveFlipAndFit)
{
  addLines(1);
  const OdGePoint3d center(1, 1, 0), reference(3, 1, 0), cursor(1, 4, 0);
  OdArray<OdGeMatrix3d> rotations;
  RotateOptions options;
  options.doRotateBy = 2;
  {
    rotate::RotatePointTracker tracker(m_pDb, m_set, &center, &reference, &rotations, &options);
    tracker.setValue(cursor);
    ASSERT_EQ(rotations.size(), 1u);
    EXPECT_NEAR(angleOf(rotations[0], center, OdGeVector3d::kZAxis), kPi / 2, 1e-9);
  }
  options.doFlip = true;
  {
    rotate::RotatePointTracker tracker(m_pDb, m_set, &center, &reference, &rotations, &options);
    tracker.setValue(cursor);
    ASSERT_EQ(rotations.size(), 1u);
    EXPECT_NEAR(angleOf(rotations[0], center, -OdGeVector3d::kZAxis), 3 * kPi / 2, 1e-9);
    EXPECT_TRUE(OdGePoint3d(reference).transformBy(rotations[0]).isEqualTo(OdGePoint3d(1, 3, 0))) << "the same place";
  }
  options.doRotateBy = 0;
  // Emptied so that the two matrices counted below must come from the next tracker and not from
  // the one before.
  rotations.clear();
  {
    rotate::RotatePointTracker tracker(m_pDb, m_set, &center, &reference, &rotations, &options);
    tracker.setValue(cursor);
    ASSERT_EQ(rotations.size(), 2u);
    EXPECT_NEAR(angleOf(rotations[0], center, -OdGeVector3d::kZAxis), 3 * kPi / 4, 1e-9);
    EXPECT_NEAR(angleOf(rotations[1], center, -OdGeVector3d::kZAxis), 3 * kPi / 2, 1e-9);
    // The cursor on the center shows nothing and raises nothing.
    EXPECT_NO_THROW(tracker.setValue(center));
    EXPECT_TRUE(rotations.isEmpty());
    tracker.setValue(OdGePoint3d(5, 1, 0));
    ASSERT_EQ(rotations.size(), 2u) << "flipped, the reference direction is a full turn";
    EXPECT_TRUE(OdGePoint3d(reference).transformBy(rotations[1]).isEqualTo(reference));
    options.doFlip = false;
    tracker.setValue(OdGePoint3d(6, 1, 0));
    EXPECT_TRUE(rotations.isEmpty()) << "not flipped: no turn, nothing kept from before";
  }
}

// The one-point method has a plane as soon as the tracker is made, so its matrix can be used
// before a cursor move: across x = 2, x = 5 goes to 2 * 2 - 5 = -1, and across x = 3 to 1. The
// two-point method waits for a direction and is invalid until it has one.
TEST_F(EditTrackerTest, MirrorModes)
{
  addLines(1);
  MirrorOptions options;
  OdGeMatrix3d matrix;
  {
    mirror::MirrorPointTracker tracker(m_set, m_pDb, OdGePoint3d(2, 0, 0), &matrix, &options);
    EXPECT_FALSE(tracker.isInvalid());
    EXPECT_TRUE(OdGePoint3d(5, 1, 0).transformBy(matrix).isEqualTo(OdGePoint3d(-1, 1, 0)));
    tracker.setValue(OdGePoint3d(3, 0, 0));
    EXPECT_TRUE(OdGePoint3d(5, 1, 0).transformBy(matrix).isEqualTo(OdGePoint3d(1, 1, 0))) << "the plane follows";
  }
  options.doMirrorBy = 0;
  mirror::MirrorPointTracker tracker(m_set, m_pDb, OdGePoint3d::kOrigin, &matrix, &options);
  EXPECT_TRUE(tracker.isInvalid());
  EXPECT_EQ(primitives(tracker.drawable()), 0u) << "nothing before the first cursor move";
  tracker.setValue(OdGePoint3d(1, 1, 0));
  EXPECT_FALSE(tracker.isInvalid());
  // The mirror line runs from the origin through (1, 1), which swaps x and y.
  EXPECT_TRUE(OdGePoint3d(1, 0, 0).transformBy(matrix).isEqualTo(OdGePoint3d(0, 1, 0)));
  EXPECT_EQ(primitives(tracker.drawable()), 3u) << "two construction lines and the mirrored line";
  // A cursor on the base point leaves no plane: nothing shown, nothing raised.
  EXPECT_NO_THROW(tracker.setValue(OdGePoint3d::kOrigin));
  EXPECT_TRUE(tracker.isInvalid());
  EXPECT_EQ(primitives(tracker.drawable()), 0u);
  EXPECT_NO_THROW(tracker.setValue(OdGePoint3d(0, 0, 3))) << "along the UCS normal";
  EXPECT_TRUE(tracker.isInvalid());
  // Written as try and catch because EXPECT_THROW checks the type of the exception but does not
  // let its code be compared.
  try
  {
    mirror::MirrorPointTracker none(nullptr, m_pDb, OdGePoint3d::kOrigin, &matrix, &options);
    ADD_FAILURE() << "made without a selection";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(int(e.code()), 418);
  }
}

// The tracker writes the cursor into the options as the scale origin and builds the matrix around
// it: with factors 2 and 3 about (1, 1), the point (2, 2) goes to (1 + 2 * 1, 1 + 3 * 1) = (3, 4).
TEST_F(EditTrackerTest, ScaleOriginFollowsTheCursor)
{
  addLines(1);
  ScaleOptions options;
  options.scale[0] = 2, options.scale[1] = 3, options.scale[2] = 1;
  OdGeMatrix3d matrix;
  scale::ScaleOriginTracker tracker(m_pDb, m_set, &matrix, &options);
  tracker.setValue(OdGePoint3d(1, 1, 0));
  EXPECT_EQ(options.scaleOrigin, OdGePoint3d(1, 1, 0));
  EXPECT_TRUE(OdGePoint3d(2, 2, 0).transformBy(matrix).isEqualTo(OdGePoint3d(3, 4, 0)));
  OdDbSelectionSetPtr empty = OdDbSelectionSet::createObject(m_pDb);
  // Uses the same matrix and options as the first tracker, so a write by this one would show as an
  // origin of (7, 7, 0).
  scale::ScaleOriginTracker idle(m_pDb, empty, &matrix, &options);
  idle.setValue(OdGePoint3d(7, 7, 0));
  EXPECT_EQ(options.scaleOrigin, OdGePoint3d(1, 1, 0)) << "an empty selection sets nothing";
}

// A row gives the entities, the images of an entity and the limit, then the expected step and
// count. For 25 entities and a limit of 10 the step is 25 / 10 = 2, and the count stops at 10
// although 12 would fit the step. With 5 images the limit leaves 10 / 5 = 2 entities. One entity
// remains even if its images alone exceed the limit.
TEST_F(EditTrackerTest, PreviewSamples)
{
  const struct
  {
    unsigned n, images, limit, step, count;
  } cases[] = {
    {0, 1, 10, 1, 0}, {5, 1, 10, 1, 5}, {10, 1, 10, 1, 10}, {25, 1, 10, 2, 10}, {100, 5, 10, 50, 2},
    {100, 50, 10, 100, 1}, {3, 100, 10, 3, 1},
  };
  for (const auto& c : cases)
  {
    const PreviewSample s = previewSample(c.n, c.images, c.limit);
    EXPECT_EQ(s.step, c.step) << c.n << " " << c.images;
    EXPECT_EQ(s.count, c.count) << c.n << " " << c.images;
    // The images drawn stay within the limit, or within those of a single entity where these are
    // more. The inner max keeps zero images from counting as nothing.
    EXPECT_LE(s.count * std::max(1u, c.images), std::max(c.limit, std::max(1u, c.images)));
  }
}

TEST_F(EditTrackerTest, ThePreviewLimitHoldsForEveryTracker)
{
  addLines(100);
  const OdGePoint3d base = OdGePoint3d::kOrigin;
  OdArray<OdGeMatrix3d> offsets;
  CopyOptions options;
  options.doCopyBy = 1;
  options.copiesCount = 5;
  {
    move::MoveTracker unlimited(base, m_set);
    EXPECT_EQ(unlimited.previewEntities().size(), 100u) << "the default limit is 2000";
    copy::CopyPointTracker tracker(m_set, &base, &offsets, &options);
    tracker.setValue(OdGePoint3d(1, 0, 0));
    EXPECT_EQ(primitives(tracker.drawable()), 1u + 100 * 5);
  }
  setLimit(10);
  move::MoveTracker limited(base, m_set);
  EXPECT_EQ(limited.previewEntities().size(), 10u);
  copy::CopyPointTracker tracker(m_set, &base, &offsets, &options);
  // Under a limit of 10, five offsets leave room for 10 / 5 = 2 of the 100 lines, hence 2 * 5
  // images and the rubber line.
  tracker.setValue(OdGePoint3d(1, 0, 0));
  EXPECT_EQ(offsets.size(), 5u) << "the applied list is never sampled";
  EXPECT_EQ(primitives(tracker.drawable()), 1u + 2 * 5) << "the rubber line and 2 entities under 5 offsets";
}

// The two trackers show themselves differently: the move tracker puts its rubber line and its
// clones into the view one by one, the copy tracker puts in itself. addDrawables returns 1 in both
// cases, so the result is not a number of drawables.
TEST_F(EditTrackerTest, DrawablesGoIntoTheViewAndLeaveIt)
{
  addLines(3);
  // The graphics system has to be up before the device is made. The block below ends the lives of
  // the device, the view and the trackers before odgsUninitialize is reached.
  odgsInitialize();
  {
    OdGiContextForDbDatabasePtr context;
    OdGsDevicePtr device = kvnPixelDevice(m_pDb, context);
    OdGsViewPtr view = kvnAddView(device);
    OdGsViewImpl* impl = dynamic_cast<OdGsViewImpl*>(view.get());
    ASSERT_NE(impl, nullptr);

    move::MoveTracker mover(OdGePoint3d::kOrigin, m_set);
    EXPECT_EQ(mover.addDrawables(view), 1);
    EXPECT_EQ(impl->addedDrawables().size(), 4u) << "the rubber line and three clones";
    mover.removeDrawables(view);
    EXPECT_TRUE(impl->addedDrawables().empty());

    const OdGePoint3d base = OdGePoint3d::kOrigin;
    OdArray<OdGeMatrix3d> offsets;
    CopyOptions options;
    copy::CopyPointTracker copier(m_set, &base, &offsets, &options);
    EXPECT_EQ(copier.addDrawables(view), 1);
    EXPECT_EQ(impl->addedDrawables().size(), 1u) << "the tracker draws the selection itself";
    EXPECT_TRUE(copier.hasModel());
    copier.removeDrawables(view);
    EXPECT_TRUE(impl->addedDrawables().empty());
  }
  odgsUninitialize();
}

TEST_F(EditTrackerTest, TheMovePreviewTakesEveryStepthItemAndDragsEachOnce)
{
  // Must come before the first createObject of the class.
  DragCountingLine::rxInit();
  {
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < 1000; ++i)
    {
      OdSmartPtr<DragCountingLine> line = DragCountingLine::createObject();
      // Places the lines at x = 1 to 1000, so x is the position in the selection counted from one.
      // A limit of 100 gives a step of 10, and the preview starts with the 10th line, not the
      // first.
      line->setStartPoint(OdGePoint3d(i + 1, 0, 0));
      line->setEndPoint(OdGePoint3d(i + 1, 1, 0));
      m_set->append(space->appendOdDbEntity(line));
    }
  }
  setLimit(100);
  // Set to zero right before the tracker is made, so that the numbers are those of its own drags.
  DragCountingLine::starts = DragCountingLine::ends = 0;
  {
    move::MoveTracker tracker(OdGePoint3d::kOrigin, m_set);
    ASSERT_EQ(tracker.previewEntities().size(), 100u);
    OdDbLinePtr first = OdDbLine::cast(tracker.previewEntities()[0]);
    OdDbLinePtr last = OdDbLine::cast(tracker.previewEntities()[99]);
    EXPECT_DOUBLE_EQ(first->startPoint().x, 10.0) << "the 10th, 20th, ... 1000th";
    EXPECT_DOUBLE_EQ(last->startPoint().x, 1000.0);
    // No cursor move has happened yet: the drag starts come from the construction. The ends follow
    // when the block closes and the tracker is destroyed, which is why they are checked outside
    // it.
    EXPECT_EQ(DragCountingLine::starts, 100);
    EXPECT_EQ(DragCountingLine::ends, 0);
    EXPECT_EQ(tracker.line()->colorIndex(), 3);
  }
  EXPECT_EQ(DragCountingLine::ends, 100) << "one drag end for each start";
  // The drawing owns the 1000 lines of the test class, so it is released before rxUninit takes
  // their class description away.
  m_set = OdDbSelectionSet::createObject(m_pDb);
  m_pDb.release();
  DragCountingLine::rxUninit();
}

} // namespace
