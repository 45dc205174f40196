/*
 * Checks the packer through its results on 25-long rolls: exact layouts for small inputs, and
 * general rules for seeded random ones. The layouts list item indices, so they pin the order of
 * rolls and items as well as the grouping. First-fit-decreasing serves as the yardstick that the
 * main packer may not exceed in rolls.
 */
#include "kvnRollPacker.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <limits>
#include <random>

using Rolls = std::vector<std::vector<uint64_t>>;

TEST(kvnRollPacker, ThePartsKindsOfInput)
{
  const struct
  {
    const char* name;
    std::vector<double> lengths;
    Rolls expected;
  } cases[] = {
    { "empty", {}, { {} } },
    { "long items and a forced placement", { 20, 15, 10 }, { { 0 }, { 1, 2 } } },
    { "all long", { 24, 13, 30 }, { { 2 }, { 0 }, { 1 } } },
    { "one roll", { 10, 10, 5 }, { { 0, 1, 2 } } },
    { "slack inside the search", { 10, 5, 10.00005 }, { { 0, 1, 2 } } },
  };
  for (const auto& c : cases)
  {
    Rolls rolls;
    packLengthsIntoRolls(c.lengths, 25.0, rolls);
    EXPECT_EQ(rolls, c.expected) << c.name;
  }
  // Every item once, no roll over its length.
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> dist(0.5, 12.5);
  std::vector<double> lengths(40);
  for (double& l : lengths)
    l = dist(gen);
  Rolls rolls;
  packLengthsIntoRolls(lengths, 25.0, rolls);
  std::vector<int> seen(lengths.size(), 0);
  for (const auto& roll : rolls)
  {
    double sum = 0.0;
    for (uint64_t t : roll)
    {
      ++seen[size_t(t)];
      sum += lengths[size_t(t)];
    }
    EXPECT_LE(sum, 25.0 + 1e-3);
  }
  for (int s : seen)
    EXPECT_EQ(s, 1);
  double total = 0.0;
  for (double l : lengths)
    total += l;
  Rolls ffd;
  packLengthsFirstFitDecreasing(lengths, 25.0, ffd);
  // No layout can use fewer rolls than the total length divided by 25, rounded up.
  EXPECT_GE(rolls.size(), size_t(std::ceil(total / 25.0)));
  EXPECT_LE(rolls.size(), ffd.size());
}

TEST(kvnRollPacker, TheSameLayoutOnAnyNumberOfThreads)
{
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> dist(0.1, 12.5);
  std::vector<double> lengths(64);
  for (double& l : lengths)
    l = dist(gen);
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
  Rolls one;
  packLengthsIntoRolls(lengths, 25.0, one);
  omp_set_num_threads(8);
  Rolls eight;
  packLengthsIntoRolls(lengths, 25.0, eight);
  // Restored before the checks, so later tests run with the thread count they started with.
  omp_set_num_threads(threads);
  EXPECT_EQ(one, eight);
  Rolls ffd;
  packLengthsFirstFitDecreasing(lengths, 25.0, ffd);
  EXPECT_LE(one.size(), ffd.size());
}

TEST(kvnRollPacker, BadLengthsGiveNoLayout)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& lengths : { std::vector<double>{ 5, 0 }, std::vector<double>{ 5, -1 }, std::vector<double>{ nan },
         std::vector<double>{ std::numeric_limits<double>::infinity() } })
  {
    // Starts with a stale roll, so an empty result proves that the call cleared its output.
    Rolls rolls{ { 9 } };
    packLengthsIntoRolls(lengths, 25.0, rolls);
    EXPECT_TRUE(rolls.empty());
  }
  for (double rollLength : { 0.0, -3.0, nan })
  {
    Rolls rolls{ { 9 } };
    packLengthsIntoRolls({ 5, 6 }, rollLength, rolls);
    EXPECT_TRUE(rolls.empty());
  }
}
