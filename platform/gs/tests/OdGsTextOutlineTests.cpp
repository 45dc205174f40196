// The outlines of a text as the devices draw them: their level of detail
// follows the size of the glyphs on the device, down to one stroke.
#include "OdGsRecordStyle.h"

#include "OdGeMatrix3d.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Counted
{
  size_t loops = 0, points = 0;
};

Counted outlinesUnder(const OdGiRecord& record, double pixelsPerUnit)
{
  Counted c;
  odgsForEachTextOutline(record, OdGeMatrix3d::scaling(pixelsPerUnit), [&](std::vector<OdGePoint3d>& loop) {
    ++c.loops;
    c.points += loop.size();
  });
  return c;
}

// A long text seen from afar is one stroke; near, the loops of every glyph,
// as odgsTextOutlines gives them.
TEST(GsTextOutlines, ALongTextFarAwayIsOneStrokeAndNearEveryGlyph)
{
  OdGiRecordedText text;
  text.normal = OdGeVector3d::kZAxis;
  text.direction = OdGeVector3d::kXAxis;
  text.upVector = OdGeVector3d::kYAxis;
  text.height = 1.0;
  text.text = OdString((std::wstring(2000, L'a') + L"bcdefghij").c_str());
  OdGiRecord record;
  record.kind = OdGiRecord::kText;
  record.text = &text;

  std::vector<std::vector<OdGePoint3d>> all;
  odgsTextOutlines(record, all);
  size_t allPoints = 0;
  for (const std::vector<OdGePoint3d>& loop : all)
    allPoints += loop.size();

  const Counted far = outlinesUnder(record, 1e-3);
  const Counted near = outlinesUnder(record, 1e3);
  if (all.empty())
  {
    EXPECT_EQ(far.loops, 0u) << "no glyphs and no box: nothing";
    return;
  }
  EXPECT_EQ(far.loops, 1u);
  EXPECT_EQ(far.points, 2u);
  EXPECT_EQ(near.loops, all.size());
  EXPECT_EQ(near.points, allPoints);
  EXPECT_GE(near.loops, 2000u) << "one loop a glyph at least";
}

} // namespace
