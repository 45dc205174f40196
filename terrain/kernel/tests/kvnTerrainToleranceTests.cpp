/*
 * Runs tables of values through the tolerance comparisons and checks the default tolerance. A
 * value exactly at the tolerance counts as zero, and NaN is neither positive nor negative and so
 * counts as zero too.
 */
#include "kvnTerrainTolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(TerrainTolerance, ComparisonsHoldAtAndPastTheirTolerance)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct { double x, tol; bool positive, negative, zero; } signs[] = {
    {0.0, 0.1, false, false, true},   {0.1, 0.1, false, false, true},  {0.11, 0.1, true, false, false},
    {-0.1, 0.1, false, false, true},  {-0.11, 0.1, false, true, false}, {1e-11, 1e-10, false, false, true},
    {nan, 0.1, false, false, true},
  };
  for (const auto& c : signs)
  {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(IsPositive(c.x, c.tol), c.positive);
    EXPECT_EQ(IsNegative(c.x, c.tol), c.negative);
    EXPECT_EQ(IsZero(c.x, c.tol), c.zero);
  }
  const struct { double a, b, tol; bool equal, greaterOrEqual; } pairs[] = {
    {1.0, 1.0, 0.0, true, true},   {1.0, 1.05, 0.1, true, true},  {1.0, 1.2, 0.1, false, false},
    {1.2, 1.0, 0.1, false, true},  {0.95, 1.0, 0.1, true, true},  {0.89, 1.0, 0.1, false, false},
  };
  // Greater-or-equal includes values that are smaller within the tolerance: 0.95 against 1.0
  // passes at 0.1, 0.89 does not.
  for (const auto& c : pairs)
  {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    EXPECT_EQ(IsEqual(c.a, c.b, c.tol), c.equal);
    EXPECT_EQ(IsGreaterOrEqual(c.a, c.b, c.tol), c.greaterOrEqual);
  }
  EXPECT_TRUE(IsPositive(1e-9)) << "the default tolerance is 1e-10";
}

} // namespace
