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

// Zeroed room below and above the mapped size: new entries are zero after
// growth, after a shrink and growth within the room, and in zeroed blocks.
TEST(OdLargeAlloc, ZeroedArraysGiveZeroEntriesWhateverWasThere)
{
  struct Pair
  {
    int a, b;
  };
  for (size_t count : {size_t(1000), size_t(3) << 20})
  {
    OdLargeZeroArray<Pair> values;
    odResizeZeroed(values, count);
    for (Pair& p : values)
      p = Pair{7, 9};
    odResizeZeroed(values, 10);
    odResizeZeroed(values, count);
    EXPECT_EQ(values[9].a, 7);
    size_t nonZero = 0;
    for (size_t i = 10; i < count; ++i)
      nonZero += values[i].a != 0 || values[i].b != 0;
    EXPECT_EQ(nonZero, 0u);
    odResizeZeroed(values, count * 2);
    EXPECT_EQ(values[count * 2 - 1].b, 0);
    EXPECT_EQ(values[5].b, 9);
    const size_t bytes = count * sizeof(double);
    double* block = static_cast<double*>(odrxAllocLargeZeroed(bytes));
    nonZero = 0;
    for (size_t i = 0; i < count; ++i)
      nonZero += block[i] != 0.0;
    EXPECT_EQ(nonZero, 0u);
    odrxFreeLarge(block, bytes);
  }
}

TEST(OdLargeAlloc, NullAndFailure)
{
  odrxFreeLarge(nullptr, 0);
  odrxFreeLarge(nullptr, size_t(64) << 20);
  EXPECT_THROW(odrxAllocLarge(size_t(-1) / 2), std::bad_alloc);
}
