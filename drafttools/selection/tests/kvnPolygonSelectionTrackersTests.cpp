// The rubber bands of the selection polygon for no, one and several corners.
#include "kvnPolygonSelectionTrackers.h"

#include "OdGiRecorder.h"
#include "OdRxObjectImpl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kvn::utils::selection::tracker::CADPolygonSelectionTracker;
using Line = std::vector<OdGePoint3d>;

// Plays the band into a recorder and returns one point list per recorded polyline, in drawing
// order. A record of another kind fails the test but is still added. With flags given, one entry
// is pushed per line, so flags[i] belongs to lines[i].
std::vector<Line> drawn(const OdGiDrawable* band, std::vector<OdUInt32>* flags = nullptr)
{
  OdGiRecorder recorder;
  recorder.record(band);
  const OdGiRecordedGeometry rec = recorder.takeRecording();
  std::vector<Line> lines;
  for (const OdGiRecord& r : rec.records())
  {
    EXPECT_EQ(r.kind, OdGiRecord::kPolyline);
    lines.emplace_back(r.points.begin(), r.points.end());
    if (flags)
      flags->push_back(rec.traitsOf(r).drawFlags);
  }
  return lines;
}

// Adds nothing to its base, so the two polyline cases below show what the base draws by itself: no
// line from the cursor back to the first corner.
class OpenBand : public PolylineSelectionTracker
{
};

TEST(PolygonSelectionTrackers, RubberBandsForNoneOneAndSeveralCorners)
{
  const OdGePoint3d a(0, 0, 0), b(4, 0, 0), c(4, 3, 0), cursor(1, 5, 0);
  const struct
  {
    const char* name;
    OdGePoint3dArray corners;
    bool closed;
    std::vector<Line> expected;
  } cases[] = {
      {"polygon, none", {}, true, {}},
      {"polygon, one", {a}, true, {{a, cursor}}},
      {"polygon, three", {a, b, c}, true, {{a, b, c}, {c, cursor}, {cursor, a}}},
      {"polyline, one", {a}, false, {{a, cursor}}},
      {"polyline, three: no closing line", {a, b, c}, false, {{a, b, c}, {c, cursor}}},
  };
  // With corners a, b, c the closed band draws the fixed part a-b-c, then c to the cursor, then
  // the cursor to a. With one corner the closing line would only repeat the first, and a single
  // line is expected.
  for (const auto& t : cases)
  {
    SCOPED_TRACE(t.name);
    OdSmartPtr<PolylineSelectionTracker> band;
    if (t.closed)
      band = CADPolygonSelectionTracker::create(t.corners.isEmpty() ? nullptr : &t.corners);
    else
    {
      band = OdRxObjectImpl<OpenBand>::createObject();
      band->setPoints(&t.corners);
    }
    EXPECT_TRUE(band->basePoint().isEqualTo(t.corners.isEmpty() ? OdGePoint3d::kOrigin : a));
    band->setValue(cursor);
    EXPECT_TRUE(band->currentPoint().isEqualTo(cursor));
    std::vector<OdUInt32> flags;
    const std::vector<Line> lines = drawn(band.get(), &flags);
    // Stops here on a wrong count, because the loops below index both lists by the same i and j.
    ASSERT_EQ(lines.size(), t.expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
      ASSERT_EQ(lines[i].size(), t.expected[i].size());
      for (size_t j = 0; j < lines[i].size(); ++j)
        EXPECT_TRUE(lines[i][j].isEqualTo(t.expected[i][j])) << i << " " << j;
      EXPECT_EQ(flags[i] & 0x80u, 0x80u);
    }
  }
}

TEST(PolygonSelectionTrackers, TheCornersStayTheCommandsAndAreReadAtEachDraw)
{
  OdGePoint3dArray corners;
  OdSmartPtr<CADPolygonSelectionTracker> band = CADPolygonSelectionTracker::create(&corners);
  EXPECT_TRUE(drawn(band.get()).empty());
  // The corners are added after the band was created, so the three lines below can only come from
  // reading the caller's array again at the draw.
  corners.append(OdGePoint3d(1, 1, 0));
  corners.append(OdGePoint3d(2, 1, 0));
  EXPECT_EQ(drawn(band.get()).size(), 3u);
  EXPECT_EQ(corners.size(), 2u);
  EXPECT_EQ(band->model(), nullptr) << "no view, no model: moving the cursor draws nothing";
}

} // namespace
