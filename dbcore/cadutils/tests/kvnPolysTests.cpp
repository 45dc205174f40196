/*
 * Builds sets of closed loops through the C-style polys functions, merges or clips them, and
 * checks the flat array of records read back. Loops go in through polysOf and come out through
 * extracted, which copies the records into a vector and by default gives up the handle with the
 * same call. A closed loop reads out with its first point repeated at the end, so a loop of n
 * points makes n + 1 records. The three attribute bytes of a record belong to the edge that ends
 * there, which is how the tests tell old edges from new ones.
 */
#include "kvnPolys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct Loop
{
  std::vector<OdGePoint3d> points;
  unsigned char a = 0, b = 0, c = 0;
};

// A loop must be begun before its vertices are added and closed after the last one. The caller
// owns the returned handle until a read-out with the destroy flag takes it.
Polys* polysOf(const std::vector<Loop>& loops)
{
  Polys* p = polysCreate();
  for (const Loop& l : loops)
  {
    polysBeginLoop(p);
    for (const OdGePoint3d& point : l.points)
      polysAddVertex(p, l.a, l.b, l.c, point);
    polysCloseLoop(p, l.a, l.b, l.c);
  }
  return p;
}

std::vector<PolysLoopPoint> extracted(Polys* p, bool destroy = true)
{
  int count = -1;
  PolysLoopPoint* records = polysExtractLoops(p, &count, destroy ? 1 : 0);
  // A null array gives an empty vector, whatever the count holds.
  std::vector<PolysLoopPoint> out(records, records + (records ? count : 0));
  delete[] records;
  return out;
}

OdGePoint3d at(const PolysLoopPoint& r) { return OdGePoint3d(r.x, r.y, r.z); }

const Loop kUnit{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};

TEST(PolysTest, SquaresSideBySideFuseIntoOneOutline)
{
  // The shared side runs up in the first square and down in the second, and such opposite edges
  // cancel.
  Polys* p = polysOf({kUnit, Loop{{{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}}});
  polysMergeLoops(p, 0);
  const std::vector<PolysLoopPoint> r = extracted(p);
  // Two squares of four corners share two, which leaves 6 points, and the repeated first one makes
  // 7.
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(at(r.front()), at(r.back()));
  int onSides = 0;
  for (const PolysLoopPoint& record : r)
    onSides += at(record) == OdGePoint3d(1, 0, 0) || at(record) == OdGePoint3d(1, 1, 0);
  // Each end of the vanished side stays as a point and appears once. If the outline began at one
  // of them, the repeat would make the count 3.
  EXPECT_EQ(onSides, 2);
}

TEST(PolysTest, OverlappingSidesCancelAndKeepTheLargerSquaresAttributes)
{
  Loop big{{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 7, 8, 9};
  Loop small{{{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}}, 1, 1, 1};
  Polys* p = polysOf({big, small});
  polysMergeLoops(p, 0);
  const std::vector<PolysLoopPoint> r = extracted(p);
  ASSERT_EQ(r.size(), 8u);
  const std::vector<OdGePoint3d> outline = {{0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}, {2, 2, 0}, {0, 2, 0}};
  // The outline may begin at any corner, so the origin is looked up first. The modulo 7 then walks
  // round the loop and leaves out the closing record.
  size_t start = 0;
  while (start < 7 && at(r[start]) != OdGePoint3d(0, 0, 0))
    ++start;
  ASSERT_LT(start, 7u);
  for (size_t i = 0; i < 7; ++i)
    EXPECT_EQ(at(r[(start + i) % 7]), outline[i]) << i;
  // The rest of the big square's side, from (2, 1) to (2, 2), keeps the 7 of that square. The loop
  // starts at 1 because an edge needs the record before it.
  for (size_t i = 1; i < r.size(); ++i)
  {
    if (at(r[i]) == OdGePoint3d(2, 2, 0) && at(r[i - 1]) == OdGePoint3d(2, 1, 0))
    {
      EXPECT_EQ(r[i].a, 7);
    }
  }
}

TEST(PolysTest, AttributesOfTheFirstRecordsAndOfTheOthers)
{
  Loop first = kUnit;
  first.a = 1, first.b = 2, first.c = 3;
  Loop second{{{5, 5, 0}, {6, 5, 0}, {6, 6, 0}}, 4, 5, 6};
  const std::vector<PolysLoopPoint> r = extracted(polysOf({first, second}));
  ASSERT_EQ(r.size(), 9u);
  EXPECT_EQ((std::vector<int>{r[0].a, r[0].b, r[0].c}), (std::vector<int>{0, 0, 0}));
  for (size_t i = 1; i < 5; ++i)
    EXPECT_EQ((std::vector<int>{r[i].a, r[i].b, r[i].c}), (std::vector<int>{1, 2, 3})) << i;
  // No edge leads to the first record of a loop. The very first one reads 0, 0, 0, and that of a
  // later loop reads 0xFF, 0, 0.
  EXPECT_EQ((std::vector<int>{r[5].a, r[5].b, r[5].c}), (std::vector<int>{0xFF, 0, 0}));
  EXPECT_EQ(r[8].a, 4);
}

TEST(PolysTest, AShortEdgeGoesAtTheStartOfTheMerge)
{
  Loop withShort{{{0, 0, 0}, {1, 0, 0}, {1 + 1e-9, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
  Polys* p = polysOf({withShort});
  polysMergeLoops(p, 0);
  // Five points would read out as 6 records; the edge of length 1e-9 is gone, so 4 points and the
  // repeat remain.
  EXPECT_EQ(extracted(p).size(), 5u);
}

TEST(PolysTest, ClipThroughTheMiddleLeavesOneClosedHalf)
{
  Loop square{{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 5, 5, 5};
  Polys* p = polysOf({square});
  // The side where -x + 1 is not negative stays: x = 0 gives 1 and is kept, x = 2 gives -1 and is
  // cut off.
  const double plane[4] = {-1, 0, 0, 1};
  EXPECT_EQ(polysClipByPlane(p, plane), 1);
  const std::vector<PolysLoopPoint> r = extracted(p);
  ASSERT_EQ(r.size(), 5u);
  int newEdges = 0;
  for (size_t i = 0; i < r.size(); ++i)
  {
    EXPECT_LE(r[i].x, 1.0 + 1e-12);
    // The cut edge carries 0 where the square's own edges carry 5. Record 0 is passed over because
    // it holds zeros in any case.
    newEdges += i > 0 && r[i].a == 0;
  }
  EXPECT_EQ(newEdges, 1);
}

TEST(PolysTest, ARefusedClipLeavesTheLoopsAsTheyWere)
{
  Polys* p = polysOf({kUnit});
  const double plane[4] = {std::nan(""), 0, 0, 1};
  EXPECT_THROW(polysClipByPlane(p, plane), std::runtime_error);
  // The handle is still usable after the exception and gives the four corners and the repeat.
  EXPECT_EQ(extracted(p).size(), 5u);
}

TEST(PolysTest, TheSinglePrecisionReadOutIsTheDoubleOneRounded)
{
  // Thirds and 0.1 have no exact binary form, so rounding to float really changes the values
  // compared below.
  Loop thirds{{{1.0 / 3, 0, 0}, {1, 0.1, 0}, {1, 1, 2.0 / 3}}};
  Polys* p = polysOf({thirds});
  const std::vector<PolysLoopPoint> full = extracted(p, false);
  int count = 0;
  PolysLoopPoint* single = polysExtractLoopsSingle(p, &count, 1);
  ASSERT_EQ(size_t(count), full.size());
  for (int i = 0; i < count; ++i)
  {
    EXPECT_EQ(single[i].x, double(float(full[i].x))) << std::hexfloat << single[i].x << " " << full[i].x;
    EXPECT_EQ(single[i].z, double(float(full[i].z)));
  }
  // This array is released with free, while the one from polysExtractLoops needs delete[]; the two
  // must not be mixed up.
  std::free(single);
  int none = -1;
  EXPECT_EQ(polysExtractLoops(polysCreate(), &none, 0), nullptr);
  EXPECT_EQ(none, 0);
}

} // namespace
