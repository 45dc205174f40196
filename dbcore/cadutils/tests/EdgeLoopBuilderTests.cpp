#include "EdgeLoopBuilder.h"

#include <gtest/gtest.h>

namespace {

void addSquare(EdgeLoopBuilder& b, double x, double y, double size, std::uint16_t firstEdge)
{
  b.beginLoop();
  b.addVertex(0, 0, 0, OdGePoint3d(x, y, 0));
  b.addVertex(0, firstEdge, 0, OdGePoint3d(x + size, y, 0));
  b.addVertex(0, firstEdge + 1, 0, OdGePoint3d(x + size, y + size, 0));
  b.addVertex(0, firstEdge + 2, 0, OdGePoint3d(x, y + size, 0));
  b.closeLoop(0, firstEdge + 3, 0);
}

int loopsIn(const std::vector<LoopRecord>& records)
{
  int n = records.empty() ? 0 : 1;
  for (size_t i = 1; i < records.size(); ++i)
    n += records[i].label0 == 255 ? 1 : 0;
  return n;
}

} // namespace

TEST(EdgeLoopBuilderTest, OneLoopComesBackClosedWithItsLabels)
{
  EdgeLoopBuilder b;
  addSquare(b, 0, 0, 1, 1);
  b.mergeLoops(false);
  const std::vector<LoopRecord> r = b.takeLoops();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].label0, 0);
  EXPECT_EQ(r[0].label1, 0);
  EXPECT_TRUE(r[4].point == r[0].point);
  EXPECT_EQ(r[4].label1, 4) << "the closing record carries the closing edge's labels";
  EXPECT_EQ(b.edgeCount(), 0u) << "released";
  EXPECT_TRUE(b.takeLoops().empty());
}

TEST(EdgeLoopBuilderTest, ShortEdgesMergeTheirVertices)
{
  EdgeLoopBuilder b;
  b.addVertex(0, 0, 0, OdGePoint3d(0, 0, 0));
  b.addVertex(0, 1, 0, OdGePoint3d(1, 0, 0));
  b.addVertex(0, 2, 0, OdGePoint3d(1, 0, 1e-9));
  b.addVertex(0, 3, 0, OdGePoint3d(1, 1, 0));
  b.addVertex(0, 4, 0, OdGePoint3d(0, 1, 0));
  b.closeLoop(0, 5, 0);
  b.mergeLoops(false);
  EXPECT_EQ(b.takeLoops().size(), 5u);
}

// Two squares touching along an edge lose the shared edge and keep one
// outline; two apart stay two loops, the second starting with label0 255.
TEST(EdgeLoopBuilderTest, TouchingLoopsKeepOneOutline)
{
  struct Case
  {
    double secondX;
    int loops;
    size_t records;
  };
  const Case cases[] = {{1.0, 1, 7}, {3.0, 2, 10}, {0.5, 1, 9}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.secondX);
    EdgeLoopBuilder b;
    addSquare(b, 0, 0, 1, 1);
    if (c.secondX == 0.5)
    {
      // Overlapping opposite edges on one line: a half-offset square on top.
      b.beginLoop();
      b.addVertex(0, 0, 0, OdGePoint3d(0.5, 1, 0));
      b.addVertex(0, 5, 0, OdGePoint3d(1.5, 1, 0));
      b.addVertex(0, 6, 0, OdGePoint3d(1.5, 2, 0));
      b.addVertex(0, 7, 0, OdGePoint3d(0.5, 2, 0));
      b.closeLoop(0, 8, 0);
    }
    else
      addSquare(b, c.secondX, 0, 1, 5);
    b.mergeLoops(false);
    const std::vector<LoopRecord> r = b.takeLoops();
    EXPECT_EQ(loopsIn(r), c.loops);
    EXPECT_EQ(r.size(), c.records);
  }
}
