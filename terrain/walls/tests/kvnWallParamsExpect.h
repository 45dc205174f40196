/*
 * Non-fatal EXPECT checks let one run report every field that differs. The doubles may differ by
 * up to four units in the last place, while the point heights go through their own equality
 * operator.
 */
#ifndef KVN_WALL_PARAMS_EXPECT_H
#define KVN_WALL_PARAMS_EXPECT_H
// Two wall parameter records alike field by field, the point heights exactly.
#include "kvnDbWall.h"

#include <gtest/gtest.h>

inline void expectSameParams(const SWallParameters& a, const SWallParameters& b)
{
  EXPECT_EQ(a.buildMode, b.buildMode);
  EXPECT_DOUBLE_EQ(a.elevation, b.elevation);
  EXPECT_DOUBLE_EQ(a.wallWidth, b.wallWidth);
  EXPECT_DOUBLE_EQ(a.wallHeight, b.wallHeight);
  EXPECT_DOUBLE_EQ(a.wallTopHeight, b.wallTopHeight);
  EXPECT_DOUBLE_EQ(a.wallTopOverhang, b.wallTopOverhang);
  EXPECT_EQ(a.steppedMode, b.steppedMode);
  EXPECT_EQ(a.wallSide, b.wallSide);
  EXPECT_EQ(a.pointHeights, b.pointHeights);
}

#endif
