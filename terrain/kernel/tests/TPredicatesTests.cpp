/*
 * Compares the sign answers of the floating-point predicates with reference signs computed in
 * unlimited integers. Each double is turned into an integer by one common scale, so the reference
 * determinants have no rounding at all. The trials favour points that are nearly or exactly
 * collinear or cocircular, and a final count makes sure that enough of them were truly degenerate.
 */
#include "TPredicates.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using Big = boost::multiprecision::cpp_int;

// The double exactly, scaled by 2^200 (the tests' values have no bits below 2^-200).
Big exact(double v)
{
  if (v == 0.0)
    return 0;
  int e = 0;
  const double m = std::frexp(v, &e);
  // The mantissa times 2^53 is a whole number that fits 64 bits, so the cast loses nothing. For v
  // = 1, frexp gives 0.5 and exponent 1, r is 2^52, and the shift by 1 + 147 makes 2^200.
  Big r = static_cast<std::int64_t>(std::ldexp(m, 53));
  e += 200 - 53;
  EXPECT_GE(e, 0);
  return r << e;
}

int signOf(const Big& v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

int orientRef(const double* a, const double* b, const double* c)
{
  const Big acx = exact(a[0]) - exact(c[0]), acy = exact(a[1]) - exact(c[1]);
  const Big bcx = exact(b[0]) - exact(c[0]), bcy = exact(b[1]) - exact(c[1]);
  // The common scale multiplies the determinant by a positive power of two and leaves its sign
  // alone. It is positive for a counter-clockwise turn: (0, 0), (1, 0), (0, 1) gives 1.
  return signOf(acx * bcy - acy * bcx);
}

int incircleRef(const double* a, const double* b, const double* c, const double* d)
{
  const Big adx = exact(a[0]) - exact(d[0]), ady = exact(a[1]) - exact(d[1]);
  const Big bdx = exact(b[0]) - exact(d[0]), bdy = exact(b[1]) - exact(d[1]);
  const Big cdx = exact(c[0]) - exact(d[0]), cdy = exact(c[1]) - exact(d[1]);
  return signOf((adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) + (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
              (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady));
}

// Near-degenerate quadruples, where the filters give way to the exact path:
// lattices (exact differences), survey coordinates with tails, points on
// circles and lines rounded to doubles, and a few ulps either side.
TEST(TPredicates, ExactPathsAgreeWithIntegerArithmetic)
{
  std::mt19937_64 rng(5);
  std::uniform_int_distribution<int> cell(0, 6);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  struct Origin
  {
    double x, y, step;
  };
  const Origin origins[] = {{0, 0, 1}, {0.5, -3, 0.125}, {512345.25, 5401234.75, 0.5}, {512345.1, 5401234.3, 0.1},
                            {1e-3, 2e-3, 1e-7}, {-7.3, 1e5 + 0.3, 0.3}};
  int exactCalls = 0;
  for (const Origin& o : origins) {
    for (int trial = 0; trial < 1500; ++trial) {
      double p[4][2];
      const int kind = trial % 3;
      for (int i = 0; i < 4; ++i) {
        if (kind == 0) {
          p[i][0] = o.x + cell(rng) * o.step;
          p[i][1] = o.y + cell(rng) * o.step;
        } else if (kind == 1) {
          const double a = 2 * M_PI * u(rng), r = 3 * o.step;
          p[i][0] = o.x + r * std::cos(a);
          p[i][1] = o.y + r * std::sin(a);
        } else {
          const double t = 4 * u(rng);
          p[i][0] = o.x + t * o.step;
          p[i][1] = o.y + 2 * t * o.step;
        }
      }
      // Zero is left out because its neighbour is the smallest subnormal, far below the 2^-200
      // that the integer scale can hold.
      if (trial % 5 == 4 && p[3][0] != 0.0) {
        p[3][0] = std::nextafter(p[3][0], trial % 2 ? 1e300 : -1e300);
      }
      const int o3 = orientRef(p[0], p[1], p[2]);
      ASSERT_EQ(tpred::orient2d(p[0], p[1], p[2]), o3) << trial;
      ASSERT_EQ(tpred::orient2d(p[1], p[3], p[2]), orientRef(p[1], p[3], p[2])) << trial;
      ASSERT_EQ(tpred::incircle(p[0], p[1], p[2], p[3]), incircleRef(p[0], p[1], p[2], p[3])) << trial;
      // Reversed arguments take the rounded differences from another point, so the filter is tried
      // on different numbers.
      ASSERT_EQ(tpred::incircle(p[3], p[2], p[1], p[0]), incircleRef(p[3], p[2], p[1], p[0])) << trial;
      exactCalls += o3 == 0 || incircleRef(p[0], p[1], p[2], p[3]) == 0;
    }
  }
  EXPECT_GT(exactCalls, 1000) << "degenerate cases reach the exact path";
}

} // namespace
