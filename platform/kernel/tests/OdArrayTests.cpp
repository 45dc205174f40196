/*
 * Exercises the copy-on-write array and the allocation functions through their visible effects.
 * Buffer addresses from getPtr() show whether two arrays share storage or a write detached one,
 * and an instance counter shows whether elements are constructed and destroyed in balance. Room is
 * often trimmed to the exact length first, so that the next insertion has to reallocate. The last
 * tests turn to raw blocks: their contents across reallocation, and the reuse of large freed ones,
 * judged by address and by pages in memory.
 */
#include "OdAlloc.h"
#include "OdArray.h"
#include "OdString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace
{
// Counts live instances, to catch leaks and double destruction.
struct Tracked
{
  // Shared by all instances and a plain int, so it suits tests on one thread only. Assignments
  // leave it alone, as they create no instance.
  static int live;
  int value;
  Tracked(int v = 0) : value(v) { ++live; }
  Tracked(const Tracked& o) : value(o.value) { ++live; }
  // The source is marked with -1, so an element read after it was moved away shows up as a wrong
  // value.
  Tracked(Tracked&& o) noexcept : value(o.value) { ++live; o.value = -1; }
  Tracked& operator=(const Tracked&) = default;
  Tracked& operator=(Tracked&&) = default;
  ~Tracked() { --live; }
  bool operator==(const Tracked& o) const { return value == o.value; }
};
int Tracked::live = 0;

OdIntArray ints(std::initializer_list<int> values) { return OdIntArray(values); }

#ifdef __linux__
// The pages of [p, p + bytes) that are in memory, and all of them.
size_t residentPages(const void* p, size_t bytes, size_t& pages)
{
  // mincore needs a page-aligned start, so the range is widened to whole pages. With 4096-byte
  // pages, p = 5000 and bytes = 4000 give from = 4096, to = 12288 and two pages.
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t from = reinterpret_cast<uintptr_t>(p) / page * page;
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes + page - 1) / page * page;
  pages = (to - from) / page;
  std::vector<unsigned char> in(pages);
  // On failure the count is 0, while pages is already set.
  if (mincore(reinterpret_cast<void*>(from), to - from, in.data()) != 0)
    return 0;
  size_t count = 0;
  // Only the lowest bit of each entry tells whether the page is in memory.
  for (unsigned char c : in)
    count += c & 1;
  return count;
}
#endif
}

TEST(OdArray, DefaultArraysShareOneEmptyBuffer)
{
  OdIntArray a, b;
  OdStringArray c;
  OdArray<Tracked> d;
  EXPECT_EQ(a.getPtr(), b.getPtr());
  // Compared as void pointers because the element types differ: one empty buffer serves them all.
  EXPECT_EQ(static_cast<const void*>(a.getPtr()), static_cast<const void*>(c.getPtr()));
  EXPECT_EQ(static_cast<const void*>(a.getPtr()), static_cast<const void*>(d.getPtr()));
  EXPECT_EQ(a.physicalLength(), 0u);
  EXPECT_TRUE(a.isEmpty());
  // Non-const iteration over an empty array writes nothing, so it stays shared.
  for (int& v : a)
    (void)v;
  a.clear();
  EXPECT_EQ(a.getPtr(), b.getPtr());
  // Emptying a filled array never writes into the shared buffer.
  a.append(1);
  EXPECT_NE(a.getPtr(), b.getPtr());
  // Dropping all room returns the array to the shared empty buffer; had the append above written
  // there, b would no longer be empty.
  a.setPhysicalLength(0);
  EXPECT_EQ(a.getPtr(), b.getPtr());
  EXPECT_TRUE(b.isEmpty());
}

TEST(OdArray, CopiesShareUntilWritten)
{
  OdIntArray a;
  for (int i = 0; i < 1000; ++i)
    a.append(i);
  // Const, so that b[10] picks the reading operator and does not detach.
  const OdIntArray b(a);
  OdIntArray c;
  c = a;
  EXPECT_EQ(b.getPtr(), a.getPtr());
  EXPECT_EQ(c.getPtr(), a.getPtr());

  // Const access reads the shared buffer.
  EXPECT_EQ(b[10], 10);
  EXPECT_EQ(b.getPtr(), a.getPtr());

  // Each kind of write detaches only the written array.
  const std::vector<std::pair<const char*, std::function<void(OdIntArray&)>>> writes = {
      {"operator[]", [](OdIntArray& x) { x[0] = -1; }},
      {"at", [](OdIntArray& x) { x.at(1) = -1; }},
      {"setAt", [](OdIntArray& x) { x.setAt(2, -1); }},
      {"begin", [](OdIntArray& x) { *x.begin() = -1; }},
      {"asArrayPtr", [](OdIntArray& x) { x.asArrayPtr()[0] = -1; }},
      {"append", [](OdIntArray& x) { x.append(-1); }},
      {"removeAt", [](OdIntArray& x) { x.removeAt(0); }},
      {"insertAt", [](OdIntArray& x) { x.insertAt(0, -1); }},
      {"reverse", [](OdIntArray& x) { x.reverse(); }},
      {"resize", [](OdIntArray& x) { x.resize(5); }},
      {"clear", [](OdIntArray& x) { x.clear(); }},
      {"first", [](OdIntArray& x) { x.first() = -1; }},
  };
  for (const auto& w : writes)
  {
    SCOPED_TRACE(w.first);
    // A fresh copy for each write starts out sharing a's buffer, so a changed address can only
    // come from that write.
    OdIntArray copy(a);
    w.second(copy);
    EXPECT_NE(copy.getPtr(), a.getPtr());
    EXPECT_EQ(a.size(), 1000u);
    const OdIntArray& readOnly = a;  // a non-const a[i] would detach a itself
    for (int i = 0; i < 1000; ++i)
      ASSERT_EQ(readOnly[i], i);
  }
  EXPECT_EQ(b.getPtr(), a.getPtr());

  // A unique array is written in place.
  OdIntArray u(ints({1, 2, 3}));
  // With no other owner there is nothing to detach from, and the address must stay.
  const int* p = u.getPtr();
  u[0] = 9;
  EXPECT_EQ(u.getPtr(), p);
}

TEST(OdArray, AppendingOwnElementAcrossReallocation)
{
  OdStringArray a;
  a.append(OdString(L"first element, long enough to live on the heap"));
  for (int i = 0; i < 200; ++i)
  {
    a.setPhysicalLength(a.length());  // the next append must reallocate
    // The argument refers into the buffer that this append replaces, so the value has to outlive
    // or be taken before the old elements go.
    a.append(a[0]);
    a.append(a.last());
  }
  // One element at the start and two for each of the 200 rounds.
  ASSERT_EQ(a.size(), 401u);
  for (const OdString& s : a)
    ASSERT_EQ(s, L"first element, long enough to live on the heap");

  OdArray<Tracked> t;
  t.append(Tracked(7));
  t.setPhysicalLength(1);
  // Each step passes an element of the array itself while no room is spare. The lengths run 1, 2,
  // 5 and, with the whole array inserted into itself, 10; a value taken after its source was moved
  // away would read -1.
  t.insertAt(0, t[0]);
  t.setPhysicalLength(2);
  t.resize(5, t[1]);
  t.setPhysicalLength(5);
  t.insert(t.begin() + 1, t.begin(), t.end());
  ASSERT_EQ(t.size(), 10u);
  for (const Tracked& x : t)
    EXPECT_EQ(x.value, 7);

  OdIntArray m(ints({5}));
  for (int i = 0; i < 100; ++i)
    m.append(m[m.size() - 1]);
  EXPECT_EQ(m.size(), 101u);
  EXPECT_EQ(m.last(), 5);

  OdIntArray self(ints({1, 2}));
  // The source grows while it is read; its length before the call decides how much is added,
  // giving four elements.
  self.append(self);
  EXPECT_EQ(self, ints({1, 2, 1, 2}));
}

TEST(OdArray, OutOfRangeThrowsInvalidIndex)
{
  // Each case starts from three elements, so 3 is the first bad index. insertAt is tried with 4,
  // because inserting at 3 is a valid append.
  const std::vector<std::pair<const char*, std::function<void(OdIntArray&)>>> cases = {
      {"operator[]", [](OdIntArray& x) { x[3]; }},
      {"const operator[]", [](OdIntArray& x) { static_cast<const OdIntArray&>(x)[3]; }},
      {"at", [](OdIntArray& x) { x.at(3); }},
      {"getAt", [](OdIntArray& x) { x.getAt(100); }},
      {"setAt", [](OdIntArray& x) { x.setAt(3, 0); }},
      {"removeAt", [](OdIntArray& x) { x.removeAt(3); }},
      {"insertAt", [](OdIntArray& x) { x.insertAt(4, 0); }},
      {"removeSubArray", [](OdIntArray& x) { x.removeSubArray(2, 3); }},
      {"removeSubArray reversed", [](OdIntArray& x) { x.removeSubArray(2, 1); }},
      {"swap", [](OdIntArray& x) { x.swap(0, 3); }},
      {"first of empty", [](OdIntArray& x) { x.clear(); x.first(); }},
      {"last of empty", [](OdIntArray& x) { x.clear(); x.last(); }},
      {"removeLast of empty", [](OdIntArray& x) { x.clear(); x.removeLast(); }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.first);
    OdIntArray a(ints({1, 2, 3}));
    // Only the index exception is caught; one of another type leaves the body and fails the test.
    try
    {
      c.second(a);
      ADD_FAILURE() << "no exception";
    }
    catch (const OdError_InvalidIndex& e)
    {
      EXPECT_EQ(e.code(), eInvalidIndex);
    }
  }
}

// One array is carried through all the steps, so each expected value depends on the edits before
// it.
TEST(OdArray, Editing)
{
  OdIntArray a(ints({1, 2, 3, 4, 5, 6}));
  a.removeSubArray(1, 2);  // both ends included
  EXPECT_EQ(a, ints({1, 4, 5, 6}));
  // The second insertion is at index 5, the length by then, and so appends.
  a.insertAt(1, 9).insertAt(5, 7);
  EXPECT_EQ(a, ints({1, 9, 4, 5, 6, 7}));
  // Removes by value, not by index: 1, 9, 4, 5, 6, 7 loses its 4.
  EXPECT_TRUE(a.remove(4));
  EXPECT_FALSE(a.remove(42));
  a.removeFirst().removeLast();
  EXPECT_EQ(a, ints({9, 5, 6}));
  EXPECT_TRUE(a.contains(5));
  // The search starts at index 1 and so misses the 9 at index 0.
  EXPECT_FALSE(a.contains(9, 1));
  OdIntArray::size_type at = 0;
  EXPECT_TRUE(a.find(6, at));
  EXPECT_EQ(at, 2u);
  a.reverse();
  EXPECT_EQ(a, ints({6, 5, 9}));
  a.swap(0, 2);
  EXPECT_EQ(a, ints({9, 5, 6}));
  a.erase(a.begin(), a.begin() + 2);
  EXPECT_EQ(a, ints({6}));
  a.insert(a.begin(), 2, 3);
  EXPECT_EQ(a, ints({3, 3, 6}));
  *a.append() = 8;
  a.push_back(10);
  a.pop_back();
  EXPECT_EQ(a, ints({3, 3, 6, 8}));
  a.resize(6);
  EXPECT_EQ(a, ints({3, 3, 6, 8, 0, 0}));
  // The fill value plays no part when the array gets shorter.
  a.resize(2, 1);
  EXPECT_EQ(a, ints({3, 3}));
  const int raw[] = {4, 5};
  a.assign(raw, raw + 2);
  EXPECT_EQ(a, ints({4, 5}));
  a.setAll(1);
  EXPECT_EQ(a, ints({1, 1}));

  // The two numbers are room and grow length; the array starts with no elements.
  OdIntArray r(10, 4);
  EXPECT_EQ(r.size(), 0u);
  EXPECT_EQ(r.physicalLength(), 10u);
  EXPECT_EQ(r.growLength(), 4);
  for (int i = 0; i < 11; ++i)
    r.append(i);
  // The eleventh append exceeds the room of 10, and 11 rounded up to a multiple of the grow length
  // 4 is 12; adding 4 to the old room would give 14.
  EXPECT_EQ(r.physicalLength(), 12u);
  r.reserve(100);
  EXPECT_EQ(r.physicalLength(), 100u);
  // Room below the length cuts the elements too.
  r.setPhysicalLength(3);
  EXPECT_EQ(r, ints({0, 1, 2}));
  r.setLogicalLength(1);
  EXPECT_EQ(r.length(), 1u);

  OdIntArray x(ints({1})), y(ints({2, 3}));
  x.swap(y);
  EXPECT_EQ(x, ints({2, 3}));
  EXPECT_EQ(y, ints({1}));
  OdIntArray moved(std::move(x));
  EXPECT_EQ(moved, ints({2, 3}));
  // The moved-from array must be empty and still usable, not merely unspecified.
  EXPECT_TRUE(x.isEmpty());
}

TEST(OdArray, ObjectsAreConstructedAndDestroyedOnce)
{
  // The counter is static, so it is reset for this test alone.
  Tracked::live = 0;
  {
    OdArray<Tracked> a;
    for (int i = 0; i < 100; ++i)
      a.append(Tracked(i));
    OdArray<Tracked> b(a);
    b.removeSubArray(10, 19);
    b.insertAt(5, Tracked(-5));
    b.erase(b.begin(), b.begin() + 3);
    b.resize(200);
    b.resize(50);
    OdArray<Tracked, OdPlainObjectsAllocator<Tracked>> p;
    for (int i = 0; i < 20; ++i)
      p.insertAt(0, Tracked(i));
    p.removeAt(3);
    EXPECT_EQ(p[0].value, 19);
    EXPECT_EQ(a.size(), 100u);
    EXPECT_EQ(a[99].value, 99);
    // After the removal and insertion b starts 0, 1, 2, 3, 4, -5, 5, 6, 7; without its first three
    // entries, index 5 holds 7.
    EXPECT_EQ(b[5].value, 7);
    a.clear();
    b.clear();
  }
  // Checked after the block, once the arrays and temporaries are gone. Above zero means a leak,
  // below zero a double destruction.
  EXPECT_EQ(Tracked::live, 0);
}

// The threads raise and lower the owner count of one buffer at once, and every thousandth copy
// detaches from it by a write. The shared array itself is not written until the threads have been
// joined.
TEST(OdArray, CopiesOnSeveralThreads)
{
  OdStringArray shared;
  for (int i = 0; i < 100; ++i)
    shared.append(OdString().format(L"item %d", i));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&shared] {
      for (int i = 0; i < 20000; ++i)
      {
        OdStringArray copy(shared);
        if (i % 1000 == 0)
          copy.append(OdString(L"local"));
      }
    });
  for (std::thread& t : threads)
    t.join();
  const OdString* before = shared.getPtr();
  // A count left too high by a lost decrement would make this write move to a new buffer, and the
  // address would change.
  shared[0] = L"written";  // unique again: written in place
  EXPECT_EQ(shared.getPtr(), before);
  EXPECT_EQ(shared[99], L"item 99");
}

TEST(OdArray, LengthenedUnwrittenOnlyWithinItsOwnRoom)
{
  OdArray<int> a;
  EXPECT_FALSE(a.lengthenUnwritten(1)) << "the shared empty buffer";
  EXPECT_EQ(a.size(), 0u);
  a.reserve(8);
  a.push_back(5);
  // The entries added are left unwritten, so only the one stored before is read back.
  EXPECT_TRUE(a.lengthenUnwritten(8));
  EXPECT_EQ(a.size(), 8u);
  EXPECT_EQ(a[0], 5);
  EXPECT_FALSE(a.lengthenUnwritten(9)) << "beyond its room";
  EXPECT_FALSE(a.lengthenUnwritten(4)) << "shorter";
  const OdArray<int> copy = a;
  EXPECT_FALSE(a.lengthenUnwritten(8)) << "a buffer shared with a copy";
  EXPECT_EQ(a.size(), 8u);
  EXPECT_EQ(copy.size(), 8u);
}

TEST(OdAlloc, AllocReallocFree)
{
  char* p = static_cast<char*>(odrxAlloc(0));
  ASSERT_NE(p, nullptr);
  p = static_cast<char*>(odrxRealloc(p, 4, 1));
  std::memcpy(p, "abc", 4);
  // The last argument is the old size: the four bytes are "abc" with its terminator, and they must
  // survive the move.
  p = static_cast<char*>(odrxRealloc(p, 1 << 20, 4));
  EXPECT_STREQ(p, "abc");
  odrxFree(p);
  odrxFree(nullptr);
  // An impossible request throws instead of returning null.
  EXPECT_THROW(odrxAlloc(size_t(-1) / 2), OdError);
}

// While large blocks are kept, room from 8 MB on that went is given to the
// next allocation of at least half its size and not more, with its pages in
// memory already; another gets fresh room. Either grows and goes as any other.
TEST(OdAlloc, LargeRoomThatWentIsGivenToTheNextOfAboutItsSize)
{
#if defined(__linux__) && defined(__GLIBC__)
  const size_t bytes = size_t(24) << 20;
  struct Case
  {
    size_t request;
    bool sameRoom;
  };
  // Against a freed block of 24 MB: the same size, 20 MB and just over 12 MB get its room; just
  // under 12 MB is less than half, and 8 KB more than 24 MB does not fit.
  const Case cases[] = {{bytes, true},
                        {bytes - (4 << 20), true},
                        {bytes / 2 + 4096, true},
                        {bytes / 2 - 4096, false},
                        {bytes + 8192, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.request);
    // Dropping kept blocks first stops the room of one case from serving the next.
    odrxReleaseKeptBlocks();
    odrxKeepLargeBlocks();
    char* went = static_cast<char*>(odrxAlloc(bytes));
    // Writing brings the pages into memory, which is what the count below looks for in reused
    // room.
    std::memset(went, 7, bytes);
    odrxFree(went);
    char* p = static_cast<char*>(odrxAlloc(c.request));
    size_t pages = 0;
    // Must be counted before p is written, since the write itself would bring in the pages.
    const size_t resident = residentPages(p, c.request, pages);
    if (c.sameRoom)
    {
      EXPECT_EQ(p, went);
      EXPECT_EQ(resident, pages);
    }
    else
    {
      EXPECT_NE(p, went);
      EXPECT_LT(resident, pages / 2);
    }
    std::memset(p, 3, c.request);
    // The last byte of the old part is read back to show that growth copied the whole block.
    p = static_cast<char*>(odrxRealloc(p, 2 * c.request, c.request));
    EXPECT_EQ(p[c.request - 1], 3);
    odrxFree(p);
  }
  odrxReleaseKeptBlocks();
#else
  GTEST_SKIP() << "the heap keeps no room here";
#endif
}
