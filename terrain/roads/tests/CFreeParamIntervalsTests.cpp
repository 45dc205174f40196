// Free parameter intervals: splits, cuts at either end, ranges that wrap the
// seam, exact and wider coverage, the whole-range test and seam partners.
#include "CFreeParamIntervals.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

typedef std::vector<std::pair<double, double>> Spans;

Spans spans(const CFreeParamIntervals& list)
{
  Spans out;
  for (int i = 0; i < list.count(); ++i)
    out.emplace_back(list.at(i)->start, list.at(i)->end);
  return out;
}

// One subtract call: with wrap set, a greater than b means the cut runs through the seam, from a
// to the end and from the start to b.
struct Cut
{
  double a, b;
  bool wrap;
};

} // namespace

// Each case starts from one free span, 0 to 10, and applies its cuts in turn, so a later cut meets
// the spans the earlier ones left.
TEST(CFreeParamIntervals, SubtractLeavesTheFreeSpansInTheirOrder)
{
  struct Case
  {
    const char* name;
    std::vector<Cut> cuts;
    Spans expected;
  };
  // The pair 8, 2 shows what wrap decides: with it, 8 to 10 and 0 to 2 go and 2 to 8 stays;
  // without it, the reversed cut is ignored and the whole span stays.
  const Case cases[] = {
    { "split", { { 3, 4, false } }, { { 0, 3 }, { 4, 10 } } },
    { "front cut", { { -1, 2, false } }, { { 2, 10 } } },
    { "back cut", { { 9, 11, false } }, { { 0, 9 } } },
    { "wrapping the seam", { { 8, 2, true } }, { { 2, 8 } } },
    { "reversed without wrap", { { 8, 2, false } }, { { 0, 10 } } },
    { "exact coverage removes", { { 0, 10, false } }, {} },
    { "wider coverage removes", { { -1, 11, false } }, {} },
    { "an edge to the end", { { 2, 4, false }, { 7, 10, false } }, { { 0, 2 }, { 4, 7 } } },
    { "two splits append", { { 2, 3, false }, { 6, 7, false } }, { { 0, 2 }, { 3, 6 }, { 7, 10 } } },
    { "touching edges", { { 2, 4, false }, { 4, 6, false } }, { { 0, 2 }, { 6, 10 } } },
  };
  for (const Case& c : cases)
  {
    CFreeParamIntervals list(0, 10);
    for (const Cut& cut : c.cuts)
      list.subtract(cut.a, cut.b, cut.wrap);
    EXPECT_EQ(spans(list), c.expected) << c.name;
  }
}

TEST(CFreeParamIntervals, WholeRangeAndSeamPartners)
{
  CFreeParamIntervals list(0, 10);
  EXPECT_TRUE(list.isWholeRangeFree(0.0001));
  EXPECT_TRUE(list.isWhole(0.0001));
  EXPECT_EQ(list.at(-1), nullptr);
  EXPECT_EQ(list.at(list.count()), nullptr);

  CFreeParamIntervals cut(0, 10);
  cut.subtract(9, 11, false);
  EXPECT_FALSE(cut.isWholeRangeFree(0.0001));

  // Leaves 0 to 2, 3 to 6 and 7 to 10. The first and last touch the two ends of the range, which
  // makes them partners across the seam.
  CFreeParamIntervals seam(0, 10);
  seam.subtract(2, 3, false);
  seam.subtract(6, 7, false);
  ASSERT_EQ(seam.count(), 3);
  // The search marks the partner it returns as used, so asking is not free of side effects.
  FreeParamInterval* partner = seam.findSeamPartner(0, 0.0001);
  ASSERT_NE(partner, nullptr);
  EXPECT_EQ(std::make_pair(partner->start, partner->end), std::make_pair(7.0, 10.0));
  EXPECT_TRUE(partner->used);
  EXPECT_FALSE(seam.at(0)->used) << "the asking interval keeps its flag";
  EXPECT_EQ(seam.takeCompanion(1, 0.0001), nullptr) << "[3, 6] meets no seam";
  EXPECT_EQ(seam.findSeamPartner(2, 0.0001), seam.at(0)) << "from the far side too";
  // Index 5 lies beyond the three spans and gives null.
  EXPECT_EQ(seam.findSeamPartner(5, 0.0001), nullptr);
}
