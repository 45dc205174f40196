#include "OdLargeAlloc.h"

#include <gtest/gtest.h>

#include <new>

// Arrays below and above the mapped size keep their entries through growth
// and shrinking, and new entries are zero.
TEST(OdLargeAlloc, ArraysGrowShrinkAndStartZero)
{
  for (size_t count : {size_t(1000), size_t(3) << 20})
  {
    OdLargeArray<double> values(count);
    EXPECT_EQ(values.front(), 0.0);
    EXPECT_EQ(values.back(), 0.0);
    for (size_t i = 0; i < count; i += 4096)
      values[i] = double(i);
    values.resize(count * 2);
    EXPECT_EQ(values[count * 2 - 1], 0.0);
    for (size_t i = 0; i < count; i += 4096)
      ASSERT_EQ(values[i], double(i));
    values.resize(1);
    values.shrink_to_fit();
    EXPECT_EQ(values[0], 0.0);
  }
}

TEST(OdLargeAlloc, NullAndFailure)
{
  odrxFreeLarge(nullptr, 0);
  odrxFreeLarge(nullptr, size_t(64) << 20);
  EXPECT_THROW(odrxAllocLarge(size_t(-1) / 2), std::bad_alloc);
}
