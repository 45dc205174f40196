// The marks of the face solver's ring, driven step by step from one thread
// in the orders that helpers and the reader can meet in.
#include "kvnExportChunkRing.h"

#include <gtest/gtest.h>

namespace {

using Ring = kvnExportChunkRing;

int32_t claimed(Ring& ring)
{
  int32_t c = -1;
  EXPECT_EQ(ring.claim(c), Ring::kClaimed);
  return c;
}

Ring::Claim refused(Ring& ring)
{
  int32_t c = -1;
  return ring.claim(c);
}

TEST(ExportChunkRing, ASlotTakesChunkCPlusSizeOnlyOnceChunkCIsReadAndNoHelperWritesIt)
{
  Ring ring(2);
  ring.reset(7);
  // Helpers claim as far as the ring goes.
  EXPECT_EQ(claimed(ring), 0);
  EXPECT_EQ(claimed(ring), 1);
  EXPECT_EQ(refused(ring), Ring::kNoRoom);
  ring.written(1);
  EXPECT_EQ(refused(ring), Ring::kNoRoom);
  // Chunk 0 is wanted while its helper still writes: the reader works it
  // out itself, and the slot stays the helper's until it has finished.
  EXPECT_FALSE(ring.take(0));
  ring.done(0);
  EXPECT_EQ(ring.passed(), 1);
  EXPECT_EQ(refused(ring), Ring::kNoRoom);
  // Chunk 1 was written: read from its slot, which stays unclaimed until read.
  EXPECT_TRUE(ring.take(1));
  EXPECT_EQ(refused(ring), Ring::kNoRoom);
  ring.written(0);  // the late helper of chunk 0: its slot is free for chunk 2
  EXPECT_EQ(claimed(ring), 2);
  ring.done(1);
  EXPECT_EQ(claimed(ring), 3);
  EXPECT_EQ(refused(ring), Ring::kNoRoom);
  // Chunk 2's helper is slow again; chunk 3's has finished.
  ring.written(3);
  EXPECT_FALSE(ring.take(2));
  ring.done(2);
  EXPECT_TRUE(ring.take(3));
  ring.done(3);
  // Chunk 4's slot is still chunk 2's helper's: no helper may have chunk 4,
  // the reader works it out, and chunk 5 goes on.
  EXPECT_EQ(refused(ring), Ring::kNoRoom);
  EXPECT_FALSE(ring.take(4));
  EXPECT_EQ(ring.next(), 5);
  EXPECT_EQ(claimed(ring), 5);
  ring.done(4);
  EXPECT_EQ(refused(ring), Ring::kNoRoom);
  // Chunk 2's helper finishes after the reader went past chunk 4 in its
  // slot: the slot is for chunk 6 then, not for what was written.
  ring.written(2);
  EXPECT_FALSE(ring.take(5));  // not written yet
  ring.written(5);
  ring.done(5);
  EXPECT_EQ(claimed(ring), 6);
  EXPECT_EQ(refused(ring), Ring::kOver);
  ring.written(6);
  EXPECT_TRUE(ring.take(6));
  ring.done(6);
  EXPECT_EQ(ring.passed(), 7);
}

TEST(ExportChunkRing, AChunkNoHelperHasIsTheReadersAndAClosedOrNewListStartsOver)
{
  const struct
  {
    int32_t size, chunks;
  } cases[] = {{1, 5}, {3, 10}, {128, 300}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "ring " << c.size << ", " << c.chunks << " chunks");
    Ring ring(c.size);
    ring.reset(c.chunks);
    // No helper at all: every chunk is the reader's, none is in a slot.
    for (int32_t k = 0; k < c.chunks; ++k)
    {
      EXPECT_FALSE(ring.take(k));
      ring.done(k);
    }
    EXPECT_EQ(refused(ring), Ring::kOver);
    // A new list: every slot free again, the helpers claim a ring's worth.
    ring.reset(c.chunks);
    for (int32_t k = 0; k < c.size; ++k)
      EXPECT_EQ(claimed(ring), k);
    EXPECT_EQ(refused(ring), Ring::kNoRoom);
    // Written and read in turn, a slot at a time: each chunk from its slot.
    for (int32_t k = 0; k < c.chunks; ++k)
    {
      ring.written(k);
      EXPECT_TRUE(ring.take(k));
      ring.done(k);
      if (k + c.size < c.chunks)
      {
        EXPECT_EQ(claimed(ring), k + c.size);
      }
    }
    EXPECT_EQ(refused(ring), Ring::kOver);
    ring.reset(c.chunks);
    ring.close();
    EXPECT_EQ(refused(ring), Ring::kOver);
  }
}

} // namespace
