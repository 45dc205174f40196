#include "OdLargeAlloc.h"
#include "OdLargePrefault.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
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

// The blocks mapped on their own are counted while they live (what the
// heap's figures leave out); small ones are the heap's.
TEST(OdLargeAlloc, MappedBytesCountTheLiveMappings)
{
  const size_t before = odrxLargeBytesMapped();
  void* pSmall = odrxAllocLarge(1000);
  EXPECT_EQ(odrxLargeBytesMapped(), before);
  void* pLarge = odrxAllocLarge(size_t(3) << 20);
  EXPECT_GE(odrxLargeBytesMapped(), before + (size_t(3) << 20));
  odrxFreeLarge(pLarge, size_t(3) << 20);
  odrxFreeLarge(pSmall, 1000);
  EXPECT_EQ(odrxLargeBytesMapped(), before);
}

#ifdef __linux__
// The last mapping freed serves the next block of its size with its pages
// (a zeroed one cleared), or smaller ones; kept mappings are not counted.
TEST(OdLargeAlloc, FreedMappingsServeTheNextBlocks)
{
  if (OD_ADDRESS_SANITIZER)
    GTEST_SKIP() << "none are kept under the address sanitizer";
  const size_t bytes = size_t(6) << 20, before = odrxLargeBytesMapped();
  unsigned char* a = static_cast<unsigned char*>(odrxAllocLarge(bytes));
  std::memset(a, 0xAB, bytes);
  odrxFreeLarge(a, bytes);
  EXPECT_EQ(odrxLargeBytesMapped(), before);

  // Its pages as they were: none had to be brought in again.
  unsigned char* again = static_cast<unsigned char*>(odrxAllocLarge(bytes));
  ASSERT_EQ(again, a);
  EXPECT_EQ(again[0], 0xAB);
  EXPECT_EQ(again[bytes - 1], 0xAB);
  odrxFreeLarge(again, bytes);

  unsigned char* zeroed = static_cast<unsigned char*>(odrxAllocLargeZeroed(bytes));
  EXPECT_EQ(zeroed, a);
  size_t nonZero = 0;
  for (size_t i = 0; i < bytes; ++i)
    nonZero += zeroed[i] != 0;
  EXPECT_EQ(nonZero, 0u);
  odrxFreeLarge(zeroed, bytes);

  // Two smaller blocks from it, each with its pages, freed apart, make it
  // whole again.
  const size_t smaller = size_t(4) << 20, rest = bytes - smaller;
  unsigned char* b = static_cast<unsigned char*>(odrxAllocLarge(smaller));
  unsigned char* c = static_cast<unsigned char*>(odrxAllocLarge(rest));
  ASSERT_EQ(b, a);
  ASSERT_EQ(c, a + smaller);
  std::memset(b, 1, smaller);
  std::memset(c, 2, rest);
  EXPECT_GE(odrxLargeBytesMapped(), before + bytes);
  odrxFreeLarge(c, rest);
  odrxFreeLarge(b, smaller);
  EXPECT_EQ(odrxLargeBytesMapped(), before);
  unsigned char* whole = static_cast<unsigned char*>(odrxAllocLarge(bytes));
  ASSERT_EQ(whole, a);
  EXPECT_EQ(whole[smaller - 1], 1);
  EXPECT_EQ(whole[smaller], 2);
  odrxFreeLarge(whole, bytes);
}
#endif

#ifdef __linux__
// Blocks filled in one go are advised huge pages, those in small pages not,
// also where one takes the mapping the other kind left.
TEST(OdLargeAlloc, SmallPageBlocksAreNotAdvisedHugePages)
{
  using kvn::testing::mappingFlags;
  const size_t bytes = size_t(4) << 20;
  void* pHuge = odrxAllocLarge(bytes);
  EXPECT_TRUE(mappingFlags(pHuge).contains(" hg")) << mappingFlags(pHuge).constData();
  odrxFreeLarge(pHuge, bytes);
  for (int round = 0; round < 2; ++round)
  {
    void* pSmall = odrxAllocLargeInSmallPages(bytes);
    const QByteArray flags = mappingFlags(pSmall);
    EXPECT_FALSE(flags.contains(" hg")) << flags.constData();
    EXPECT_TRUE(flags.contains(" nh")) << flags.constData();
    std::memset(pSmall, 7, bytes);
    odrxFreeLarge(pSmall, bytes);
  }
  void* pAgain = odrxAllocLarge(bytes);
  EXPECT_TRUE(mappingFlags(pAgain).contains(" hg")) << mappingFlags(pAgain).constData();
  odrxFreeLarge(pAgain, bytes);
}
#endif

// Faulting pages in ahead of a writer changes no byte, whether the writer
// is before or behind it, and ending it while it works leaves the blocks
// usable and freeable; small ranges and nothing added are no work.
TEST(OdLargePrefault, ContentsStayAsWrittenWhileTheHelperWorks)
{
  const size_t bytes = size_t(24) << 20, small = size_t(1) << 20;
  for (int round = 0; round < 3; ++round)
  {
    SCOPED_TRACE(round);
    unsigned char* a = static_cast<unsigned char*>(odrxAllocLargeZeroed(bytes));
    unsigned char* b = static_cast<unsigned char*>(odrxAllocLargeZeroed(bytes));
    unsigned char* c = static_cast<unsigned char*>(odrxAllocLargeZeroed(small));
    {
      OdLargePrefault prefault;
      prefault.start();  // nothing added
      prefault.add(a + 1000, bytes - 1000);
      prefault.add(b, bytes);
      prefault.add(c, small);
      prefault.start();
      // Written from the start meanwhile, as a mesh's corners are.
      for (size_t i = 0; i < bytes; i += 3001)
      {
        a[i] = static_cast<unsigned char>(i % 251 + 1);
        b[bytes - 1 - i] = static_cast<unsigned char>(i % 241 + 1);
      }
      if (round == 1)
        prefault.end();
    }
    for (size_t i = 0; i < bytes; ++i)
    {
      ASSERT_EQ(a[i], i % 3001 == 0 ? static_cast<unsigned char>(i % 251 + 1) : 0u) << i;
      const size_t j = bytes - 1 - i;
      ASSERT_EQ(b[i], j % 3001 == 0 ? static_cast<unsigned char>(j % 241 + 1) : 0u) << i;
    }
    for (size_t i = 0; i < small; ++i)
      ASSERT_EQ(c[i], 0u);
    odrxFreeLarge(a, bytes);
    odrxFreeLarge(b, bytes);
    odrxFreeLarge(c, small);
  }
}
