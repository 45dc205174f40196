/*
 * Checks two OpenMP loop helpers by running counted items through them and comparing the counters
 * afterwards. Tables of rows feed the same bodies different serial thresholds, team sizes and
 * chunk sizes, so serial and threaded runs must agree. Bodies report through captured references:
 * atomics where threads may meet, plain variables where calls must not overlap. Errors go through
 * catchFrom, which turns a thrown exception into a count and a text.
 */
#include "OdParallelFor.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <atomic>
#include <cstddef>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// What a loop threw: how many exceptions reached the caller and the last text.
struct Thrown
{
  int count = 0;
  std::string text;
};

// Only std::runtime_error is caught; another type passes through and fails the test. One call
// throws once at most, so count is 0 or 1.
template <class Loop>
Thrown catchFrom(Loop loop)
{
  Thrown thrown;
  try
  {
    loop();
  }
  catch (const std::runtime_error& e)
  {
    ++thrown.count;
    thrown.text = e.what();
  }
  return thrown;
}
}

TEST(OdParallelFor, EveryItemRunsAndTheFirstExceptionIsThrownOnceAfterTheLoop)
{
  struct Row
  {
    long long serialBelow;
    int threads, chunk;
  } rows[] = {{0, 0, 0}, {0, 0, 3}, {0, 2, 0}, {0, 3, 1}, {1 << 20, 0, 0}, {1 << 20, 0, 5}, {odParallelWhen(false), 0, 0}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(testing::Message() << row.serialBelow << " " << row.threads << " " << row.chunk);
    const int n = 1000;
    std::vector<std::atomic<int>> runs(n);
    std::atomic<int> widestTeam{0};
    const Thrown thrown = catchFrom([&] {
      odParallelFor(0, n, [&](int i) {
        runs[std::size_t(i)]++;
        int team = omp_get_num_threads();
        // Keeps the maximum without a lock. A failed exchange reloads seen: with team 4 and seen
        // 2, another thread storing 3 causes a retry against 3, while one storing 8 ends the loop.
        for (int seen = widestTeam.load(); team > seen && !widestTeam.compare_exchange_weak(seen, team);)
        {
        }
        // Items after a throwing one must still run, since each counter has to be 1 afterwards.
        // With threads, either of the two may be recorded first.
        if (i == 37 || i == 600)
          throw std::runtime_error("item " + std::to_string(i));
      }, row.serialBelow, row.threads, row.chunk);
    });
    EXPECT_EQ(thrown.count, 1);
    EXPECT_TRUE(thrown.text == "item 37" || thrown.text == "item 600") << thrown.text;
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(runs[std::size_t(i)].load(), 1) << i;
    if (row.serialBelow > n)
    {
      // On the calling thread the items run in order: the first thrown is the lowest.
      EXPECT_EQ(widestTeam.load(), 1);
      EXPECT_EQ(thrown.text, "item 37");
    }
    if (row.threads > 0)
    {
      EXPECT_LE(widestTeam.load(), row.threads);
    }
  }
}

TEST(OdParallelFor, EmptyRangesAndOtherIndexTypes)
{
  int calls = 0;
  odParallelFor(5, 5, [&](int) { ++calls; }, 0);
  odParallelFor(5, 2, [&](int) { ++calls; }, 0);
  EXPECT_EQ(calls, 0);

  const std::vector<int> values(10000, 3);
  std::vector<long> out(values.size());
  odParallelFor(std::size_t(0), values.size(), [&](std::size_t i) { out[i] = long(values[i]) * long(i); }, 0);
  for (std::size_t i = 0; i < out.size(); ++i)
    ASSERT_EQ(out[i], 3 * long(i));
  std::atomic<long long> sum{0};
  // The bounds differ in type here, int and long long, and the body still gets long long.
  odParallelFor(0, 10000LL, [&](long long i) { sum += i; }, 0, 0, 64);
  EXPECT_EQ(sum.load(), 10000LL * 9999 / 2);
}

TEST(OdParallelFor, NestedLoopsPassTheInnerExceptionOut)
{
  std::vector<std::atomic<int>> runs(8 * 100);
  const Thrown thrown = catchFrom([&] {
    odParallelFor(0, 8, [&](int outer) {
      odParallelFor(0, 100, [&](int inner) {
        runs[std::size_t(outer * 100 + inner)]++;
        // Counter 5 * 100 + 50 = 550 belongs to the throwing item. OpenMP lets no exception leave
        // a parallel region, so the inner loop has to rethrow into outer item 5 and the outer loop
        // once more.
        if (outer == 5 && inner == 50)
          throw std::runtime_error("inner");
      }, 0);
    }, 0);
  });
  EXPECT_EQ(thrown.count, 1);
  EXPECT_EQ(thrown.text, "inner");
  for (std::size_t i = 0; i < runs.size(); ++i)
    EXPECT_EQ(runs[i].load(), 1) << i;
}

TEST(OdParallelForEach, StatePerThreadMergedOnce)
{
  struct Row
  {
    long long serialBelow;
    int threads, chunk;
  } rows[] = {{0, 0, 0}, {0, 2, 7}, {odParallelWhen(false), 0, 0}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(testing::Message() << row.serialBelow << " " << row.threads << " " << row.chunk);
    const int n = 100000;
    long long total = 0;
    int made = 0, merged = 0;
    std::atomic<int> madeCount{0};
    // Takes three callables: make a state, add an item to it, merge it. Makes may overlap between
    // threads, hence the atomic; merges write plain variables, so they must run one at a time.
    odParallelForEach(0, n, [&] {
      madeCount++;
      return std::vector<long long>(1, 0);
    }, [](std::vector<long long>& mine, int i) { mine[0] += i; }, [&](std::vector<long long>& mine) {
      total += mine[0];
      ++merged;
    }, row.serialBelow, row.threads, row.chunk);
    made = madeCount.load();
    // 100000 * 99999 / 2 is 4999950000, beyond 32 bits, so the cast comes before the product.
    EXPECT_EQ(total, (long long)n * (n - 1) / 2);
    EXPECT_EQ(merged, made);
    EXPECT_GE(made, 1);
    if (row.serialBelow > n)
    {
      EXPECT_EQ(made, 1);
    }
    if (row.threads > 0)
    {
      EXPECT_LE(made, row.threads);
    }
  }
}

TEST(OdParallelForEach, ExceptionsOfItemsMakeAndMergeReachTheCaller)
{
  for (long long serialBelow : {0LL, odParallelWhen(false)})
  {
    SCOPED_TRACE(serialBelow);
    std::atomic<int> runs{0};
    Thrown thrown = catchFrom([&] {
      odParallelForEach(0, 500, [] { return 0; }, [&](int&, int i) {
        runs++;
        if (i == 250)
          throw std::runtime_error("item");
      }, [](int&) {}, serialBelow);
    });
    EXPECT_EQ(thrown.count, 1);
    EXPECT_EQ(thrown.text, "item");
    EXPECT_EQ(runs.load(), 500);

    thrown = catchFrom([&] {
      // The body only throws, so without the spelled-out return type the state would be deduced as
      // void.
      odParallelForEach(0, 500, []() -> int { throw std::runtime_error("make"); }, [](int&, int) {}, [](int&) {},
                        serialBelow);
    });
    EXPECT_EQ(thrown.count, 1);
    EXPECT_EQ(thrown.text, "make");

    std::atomic<int> merges{0};
    thrown = catchFrom([&] {
      odParallelForEach(0, 500, [] { return 0; }, [](int&, int) {}, [&](int&) {
        merges++;
        throw std::runtime_error("merge");
      }, serialBelow);
    });
    EXPECT_EQ(thrown.count, 1);
    EXPECT_EQ(thrown.text, "merge");
    // The number of merges depends on the team size, so just a lower bound can be checked.
    EXPECT_GE(merges.load(), 1);
  }
}
