// The path record and the spline hook: filing (with damaged counts), the
// transform, the length, and how the path is drawn.
#include "CModifySplineInterface.h"

#include "OdDbTaggedFiler.h"
#include "OdGiRecorder.h"

#include <gtest/gtest.h>

namespace {

OdGePoint3dArray points(std::initializer_list<OdGePoint3d> list) { return OdGePoint3dArray(list); }

OdSmartPtr<OdDbTaggedFiler> newFiler() { return OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr); }

// Only the number of polylines adds up; the other fields describe the last polyline recorded.
struct Drawn
{
  int polylines = 0;
  int points = 0;
  OdGsMarker marker = 0;
  OdCmEntityColor color;
  OdCmTransparency transparency;
};

// Runs body against a recording context and reads back what it drew. Records of other kinds are
// skipped, and colour and transparency come from the traits entry the record points to by index.
Drawn drawnBy(const std::function<void(OdGiWorldDraw*)>& body)
{
  OdGiRecorder recorder;
  body(&recorder.worldDraw());
  Drawn out;
  const OdGiRecordedGeometry recording = recorder.recording();
  for (const OdGiRecord& record : recording.records())
  {
    if (record.kind != OdGiRecord::kPolyline)
      continue;
    ++out.polylines;
    out.points = int(record.points.size());
    out.marker = record.baseSubEntMarker;
    const OdGiTraitsData& traits = recording.store().traits()[record.traitsIndex];
    out.color = traits.trueColor;
    out.transparency = traits.transparency;
  }
  return out;
}

} // namespace

TEST(CModifySplineInterface, PathRecordFilesItsPointsAndRefusesCountsBeyondItsData)
{
  CModifySplineInterface::PathData path;
  EXPECT_TRUE(path.points().isEmpty());
  EXPECT_TRUE(path.database().isNull());
  EXPECT_EQ(path.color().colorMethod(), OdCmEntityColor::kByColor);
  EXPECT_EQ(path.color().red() + path.color().green() + path.color().blue(), 0);

  path.setPoints(points({ { 0, 0, 0 }, { 3, 4, 0 }, { 3, 4, 12 } }));
  OdSmartPtr<OdDbTaggedFiler> f = newFiler();
  EXPECT_TRUE(path.dwgOut(f));
  f->rewind();
  EXPECT_EQ(f->rdInt32(), 0) << "version";
  EXPECT_EQ(f->rdInt32(), 3) << "count";
  // Reading the header by hand moved the filer, so it goes back to the start for dwgIn to find the
  // version first.
  f->rewind();
  CModifySplineInterface::PathData back;
  // The point set beforehand shows that reading replaces the old path: three points are expected,
  // not four.
  back.setPoints(points({ { 9, 9, 9 } }));
  ASSERT_TRUE(back.dwgIn(f));
  ASSERT_EQ(back.points().size(), 3u);
  EXPECT_EQ(back.points()[2], OdGePoint3d(3, 4, 12));

  // Stored counts: zero and below read as an empty path; one the record
  // cannot hold is refused before anything is allocated.
  struct Case
  {
    const char* name;
    OdInt32 count;
    bool reads;
  };
  // The large count is 1,073,741,824 points, while nothing follows the count in the record.
  for (const Case& c : { Case{ "zero", 0, true }, Case{ "negative", -5, true }, Case{ "beyond the data", 1 << 30, false } })
  {
    OdSmartPtr<OdDbTaggedFiler> g = newFiler();
    // A version other than the 0 that dwgOut writes does not by itself make the read fail, as the
    // first two cases show.
    g->wrInt32(7);
    g->wrInt32(c.count);
    g->rewind();
    CModifySplineInterface::PathData read;
    // Starts with a point so that the empty result is proved to come from the read, also when the
    // read is refused.
    read.setPoints(points({ { 1, 1, 1 } }));
    EXPECT_EQ(read.dwgIn(g), c.reads) << c.name;
    EXPECT_TRUE(read.points().isEmpty()) << c.name;
  }
}

TEST(CModifySplineInterface, PathLengthAndTransformFollowItsPoints)
{
  CModifySplineInterface::PathData path;
  EXPECT_EQ(path.length(), 0.0);
  path.setPoints(points({ { 0, 0, 0 }, { 3, 4, 0 }, { 3, 4, 12 } }));
  // The legs are 5 (from 3 and 4) and 12.
  EXPECT_DOUBLE_EQ(path.length(), 17.0);
  // The right-hand factor acts first: the origin moves to (1, 0, 0) and is then doubled to (2, 0,
  // 0). Only the scaling affects the length, 17 to 34.
  path.transformBy(OdGeMatrix3d::scaling(2.0) * OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)));
  EXPECT_EQ(path.points()[0], OdGePoint3d(2, 0, 0));
  EXPECT_DOUBLE_EQ(path.length(), 34.0);
  EXPECT_EQ(path.clear(), 0);
  EXPECT_TRUE(path.points().isEmpty());
}

TEST(CModifySplineInterface, PathIsDrawnAsOnePolylineInItsColourFromTwoPointsOn)
{
  CModifySplineInterface hook;
  // One point makes no line: the call still reports true but records no polyline.
  hook.path().setPoints(points({ { 0, 0, 0 } }));
  EXPECT_EQ(drawnBy([&](OdGiWorldDraw* d) { EXPECT_TRUE(hook.path().worldDraw(d)); }).polylines, 0);

  hook.path().setPoints(points({ { 0, 0, 0 }, { 1, 0, 0 } }));
  const Drawn one = drawnBy([&](OdGiWorldDraw* d) { hook.path().worldDraw(d); });
  EXPECT_EQ(one.polylines, 1);
  EXPECT_EQ(one.points, 2);
  EXPECT_EQ(one.marker, -1);
  EXPECT_EQ(one.color, OdCmEntityColor(0, 0, 0));

  // Highlighted: drawn fully opaque, and the traits get their transparency back.
  const OdCmTransparency half(0.5);
  // The restored value is checked inside the body, where the draw context is still alive. The
  // recorded polyline carries the opaque value, while the traits afterwards read 0.5 again.
  const Drawn lit = drawnBy([&](OdGiWorldDraw* d) {
    d->subEntityTraits().setTransparency(half);
    hook.draw(d, true);
    EXPECT_EQ(d->subEntityTraits().transparency(), half);
  });
  EXPECT_EQ(lit.transparency, OdCmTransparency(1.0));
  const Drawn plain = drawnBy([&](OdGiWorldDraw* d) {
    d->subEntityTraits().setTransparency(half);
    // Without highlighting, the polyline takes whatever transparency the caller has set.
    hook.drawPath(d);
  });
  EXPECT_EQ(plain.transparency, half);
  EXPECT_EQ(hook.clearPath(), 0);
}

TEST(CModifySplineInterface, UpdateWithoutSplineKeepsThePointsAndNoBorderMeansNoTerrain)
{
  CModifySplineInterface hook;
  hook.path().setPoints(points({ { 0, 0, 0 }, { 1, 0, 0 } }));
  // Null database and spline pointers are accepted here, and the two points stay as they were.
  hook.path().update(OdDbDatabasePtr(), OdDbObjectPtr(), false, true);
  EXPECT_EQ(hook.path().points().size(), 2u);
  EXPECT_EQ(hook.path().color(), OdCmEntityColor(0, 0, 0)) << "nothing else happens without a spline";
  EXPECT_TRUE(hook.updatePath(OdDbDatabasePtr(), OdDbObjectPtr(), true));

  EXPECT_TRUE(hook.hasNoTerrain(OdDbDatabasePtr())) << "no terrain module, no border";
  // A function that returns a null id counts as having no border, the same as no function at all.
  CModifySplineInterface::setMainBorderFunction([](OdDbDatabase*) { return OdDbObjectId(); });
  EXPECT_TRUE(hook.hasNoTerrain(OdDbDatabasePtr()));
  // The function is set on the class, not on the hook, so it would stay in force for later tests
  // if it were not cleared.
  CModifySplineInterface::setMainBorderFunction(nullptr);
}
