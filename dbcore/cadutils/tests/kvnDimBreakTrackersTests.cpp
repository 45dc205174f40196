// The dimension-break line through the cursor, for aligned and rotated
// dimensions, through the recording of the tracker's drawable.
#include "kvnDimBreakTrackers.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDimension.h"
#include "OdDbLine.h"
#include "OdDbServicesTestUtils.h"
#include "OdEdInitialize.h"
#include "OdGiRecorder.h"
#include "OdRxClass.h"

#include <gtest/gtest.h>

using namespace kvn::utils::tracker;

namespace {

// Drives the break trackers without a screen: a tracker is created over the segment from (0, 0, 0)
// to (10, 0, 0), given a cursor point, and its drawable is recorded as geometry that the tests
// compare. Kind 0 drops a perpendicular on the segment, kind 1 follows the Y axis turned by the
// option under key 0, and kind 2 has no drawable. SetUp brings up the editor library, the tracker
// classes and a database in that order, and TearDown undoes them in reverse. One test uses the
// selection tracker instead and asks which object ids it admits.
class DimBreakTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    odedInitialize();
    registerTrackerClasses();
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
  }
  void TearDown() override
  {
    m_pDb.release();
    unregisterTrackerClasses();
    odedUninitialize();
  }
  // The construction lines drawn for the cursor at point.
  std::vector<std::pair<OdGePoint3d, OdGePoint3d>> linesAt(int kind, const OdGePoint3d& point,
                                                           const std::map<int, OdVariant>& options = {})
  {
    OdSmartPtr<DimBreakTrackerBase> tracker =
        DimBreakTrackerBase::create(m_pDb, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(5, 0, 0), kind,
                                    options);
    tracker->setValue(point);
    std::vector<std::pair<OdGePoint3d, OdGePoint3d>> lines;
    // A missing drawable and one that records nothing both give an empty list, so the tests cannot
    // tell them apart by this result.
    if (!tracker->drawable())
      return lines;
    const OdGiRecordedGeometry rec = odgiRecordDrawable(tracker->drawable(), nullptr);
    for (size_t i = 0; i < rec.records().size(); ++i)
    {
      const OdGiRecord r = rec.records()[i];
      EXPECT_EQ(r.kind, OdGiRecord::kRay) << "from the cursor through the dimension line";
      EXPECT_EQ(rec.traitsOf(r).trueColor, OdCmEntityColor(16, 16, 16));
      // The second point of a ray is one it passes through, not its end; the tests expect it where
      // the ray meets the segment.
      lines.emplace_back(r.points[0], r.points[1]);
    }
    return lines;
  }
  // Declared before m_pDb, so the runtime outlives the database pointer.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
};

TEST_F(DimBreakTest, AlignedBreakLineMeetsTheSegmentOnly)
{
  auto inside = linesAt(0, OdGePoint3d(4, 3, 0));
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_TRUE(inside[0].first.isEqualTo(OdGePoint3d(4, 3, 0)));
  EXPECT_TRUE(inside[0].second.isEqualTo(OdGePoint3d(4, 0, 0)));
  // The perpendicular from (12, 3, 0) would land at x = 12, and the segment ends at 10.
  EXPECT_TRUE(linesAt(0, OdGePoint3d(12, 3, 0)).empty()) << "the foot lies beyond the segment";
}

TEST_F(DimBreakTest, RotatedBreakLineFollowsTheRotationAndNeedsModelSpace)
{
  auto along = linesAt(1, OdGePoint3d(3, 5, 0), {});
  ASSERT_EQ(along.size(), 1u) << "no rotation option: 0";
  EXPECT_TRUE(along[0].second.isEqualTo(OdGePoint3d(3, 0, 0))) << "along the y axis through the cursor";
  // An eighth of a turn, 45 degrees. The Y direction turned by it runs to the upper left, so going
  // down from (3, 2, 0) the line gains 2 in x and meets the segment at (5, 0, 0).
  const double quarter = 3.14159265358979323846 / 4;
  auto turned = linesAt(1, OdGePoint3d(3, 2, 0), {{0, OdVariant(quarter)}});
  ASSERT_EQ(turned.size(), 1u);
  EXPECT_TRUE(turned[0].second.isEqualTo(OdGePoint3d(5, 0, 0), OdGeTol(1e-9)));
  EXPECT_TRUE(linesAt(1, OdGePoint3d(3, 5, 0), {{0, OdVariant(quarter * 2)}}).empty())
      << "a quarter turn runs along the segment";
}

TEST_F(DimBreakTest, RotatedBreakLineInALayoutAndUnderARotatedUcs)
{
  // Model space with the UCS turned a quarter: its Y axis is the world -X.
  ASSERT_EQ(m_pDb->setCurrentUCS(OdGePoint3d::kOrigin, OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0)), eOk);
  EXPECT_TRUE(linesAt(1, OdGePoint3d(3, 5, 0)).empty()) << "the UCS Y axis is parallel to the segment";
  // Here the angle is a true quarter turn, 90 degrees. Turning the UCS Y axis (-1, 0, 0) by -90
  // degrees gives the world (0, 1, 0), so the line through x = 3 meets the segment again.
  const double quarter = 3.14159265358979323846 / 2;
  auto turned = linesAt(1, OdGePoint3d(3, 5, 0), {{0, OdVariant(-quarter)}});
  ASSERT_EQ(turned.size(), 1u);
  EXPECT_TRUE(turned[0].second.isEqualTo(OdGePoint3d(3, 0, 0), OdGeTol(1e-9)));
  // The layout's paper: the world Y axis, whatever the model's UCS.
  m_pDb->setCurrentLayout(m_pDb->getPaperSpaceId());
  // The model's turned UCS gave no line for this same cursor, so a result here shows that it is
  // not used on paper.
  auto paper = linesAt(1, OdGePoint3d(3, 5, 0));
  ASSERT_EQ(paper.size(), 1u) << "a rotated dimension in a layout shows its break line";
  EXPECT_TRUE(paper[0].second.isEqualTo(OdGePoint3d(3, 0, 0)));
  EXPECT_EQ(linesAt(0, OdGePoint3d(4, 3, 0)).size(), 1u) << "the aligned kind draws in paper space too";
}

TEST_F(DimBreakTest, TheBreakSelectionLetsDimensionsInAndOut)
{
  OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  // The temporary smart pointer from createObject lives until the append has returned the id.
  auto add = [&ms](OdDbEntity* entity) { return ms->appendOdDbEntity(entity); };
  const OdDbObjectId aligned = add(OdDbAlignedDimension::createObject());
  const OdDbObjectId rotated = add(OdDbRotatedDimension::createObject());
  const OdDbObjectId angular = add(OdDb3PointAngularDimension::createObject());
  const OdDbObjectId line = add(OdDbLine::createObject());
  const OdDbObjectId erased = add(OdDbRotatedDimension::createObject());
  // The id stays non-null after the erase, which makes this case different from the null id in the
  // table.
  erased.safeOpenObject(OdDb::kForWrite)->erase();
  OdSmartPtr<DimBreakSSetTrackerBase> tracker = DimBreakSSetTrackerBase::create();
  const struct
  {
    OdDbObjectId id;
    bool admitted;
    const char* what;
  } rows[] = {
    {aligned, true, "aligned"},   {rotated, true, "rotated"},        {angular, true, "angular (not broken later)"},
    {line, false, "a line"},      {erased, false, "an erased dimension"}, {OdDbObjectId(), false, "no object"},
  };
  for (const auto& row : rows)
  {
    EXPECT_EQ(tracker->append(row.id, nullptr), row.admitted) << row.what;
    // An id that append refuses is refused by remove too, so both calls share the expected answer.
    EXPECT_EQ(tracker->remove(row.id, nullptr), row.admitted) << row.what;
  }
  EXPECT_EQ(tracker->addDrawables(nullptr), 0);
  EXPECT_EQ(tracker->isA(), DimBreakSSetTrackerBase::desc());
}

TEST_F(DimBreakTest, OtherKindsDrawNothingAndTheClassesAreNamed)
{
  OdSmartPtr<DimBreakTrackerBase> tracker =
      DimBreakTrackerBase::create(m_pDb, OdGePoint3d(), OdGePoint3d(1, 0, 0), OdGePoint3d(), 2, {});
  EXPECT_EQ(tracker->drawable(), nullptr);
  // The count is 1 even with no drawable, while the selection tracker answers 0.
  EXPECT_EQ(tracker->addDrawables(nullptr), 1);
  // No expectation follows: the call only has to cope with a tracker that has no drawable.
  tracker->setValue(OdGePoint3d(1, 1, 0));
  EXPECT_EQ(tracker->isA()->name().toUtf8(), "kvn::utils::tracker::DimBreakTrackerBase");
  EXPECT_TRUE(tracker->isKindOf(OdEdPointTracker::desc()));
  EXPECT_TRUE(RotatedDimBreakTrackerDrawableBase::desc()->isDerivedFrom(DimBreakTrackerDrawableBase::desc()));
  EXPECT_TRUE(kvnFilteredSelectionSetTrackerBase::desc()->isDerivedFrom(OdSSetTracker::desc()));
  EXPECT_EQ(DimBreakSSetTrackerBase::desc()->name().toUtf8(), "kvn::utils::tracker::DimBreakSSetTrackerBase");
}

} // namespace
