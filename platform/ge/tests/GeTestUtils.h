/*
 * Gives the geometry tests tolerance comparisons in the shape gtest's predicate-format macros
 * expect, so a failure prints both expressions with their values. The point and vector comparers
 * pass their coordinates to one shared three-component check, while matrices are compared entry by
 * entry. The tests reach them through the EXPECT macros at the end.
 */
#ifndef GE_TEST_UTILS_H
#define GE_TEST_UTILS_H

#include "OdGeDoubleArray.h"
#include "OdGeKnotVector.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdGeMatrix3d.h"

#include <gtest/gtest.h>
#include <cmath>

namespace getest
{
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kEps = 1.e-12;

  inline ::testing::AssertionResult near3(const char* ea, const char* eb, const char*, double ax, double ay,
    double az, double bx, double by, double bz, double tol)
  {
    // The tolerance is inclusive and applies to each coordinate separately, not to the distance.
    // With a tolerance of 0 the coordinates must be equal, and a NaN fails because its comparison
    // is false.
    if (std::fabs(ax - bx) <= tol && std::fabs(ay - by) <= tol && std::fabs(az - bz) <= tol)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ea << " = (" << ax << ", " << ay << ", " << az << ") but " << eb
                                         << " = (" << bx << ", " << by << ", " << bz << ")";
  }

  inline ::testing::AssertionResult pointNear(const char* ea, const char* eb, const char* et, const OdGePoint3d& a,
    const OdGePoint3d& b, double tol)
  {
    return near3(ea, eb, et, a.x, a.y, a.z, b.x, b.y, b.z, tol);
  }

  inline ::testing::AssertionResult vectorNear(const char* ea, const char* eb, const char* et, const OdGeVector3d& a,
    const OdGeVector3d& b, double tol)
  {
    return near3(ea, eb, et, a.x, a.y, a.z, b.x, b.y, b.z, tol);
  }

  inline ::testing::AssertionResult point2dNear(const char* ea, const char* eb, const char* et, const OdGePoint2d& a,
    const OdGePoint2d& b, double tol)
  {
    // Both z values are 0, so only x and y decide the result.
    return near3(ea, eb, et, a.x, a.y, 0.0, b.x, b.y, 0.0, tol);
  }

  inline ::testing::AssertionResult matrixNear(const char* ea, const char* eb, const char*, const OdGeMatrix3d& a,
    const OdGeMatrix3d& b, double tol)
  {
    // Reports the first entry, going row by row, that is out of tolerance; later differences are
    // not listed.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (std::fabs(a.entry[i][j] - b.entry[i][j]) > tol)
          return ::testing::AssertionFailure() << ea << " and " << eb << " differ at [" << i << "][" << j
                                               << "]: " << a.entry[i][j] << " vs " << b.entry[i][j];
    return ::testing::AssertionSuccess();
  }

  // Builds a matrix from rows.
  inline OdGeMatrix3d rows(std::initializer_list<std::initializer_list<double>> r)
  {
    // Takes at most four rows of four values; cells left out keep what the default constructor
    // gave them.
    OdGeMatrix3d m;
    int i = 0;
    for (const auto& row : r)
    {
      int j = 0;
      for (double v : row)
        m.entry[i][j++] = v;
      ++i;
    }
    return m;
  }

  // Checks a spline curve's degree, rationality and periodicity, and hands
  // out its knots, control points and weights.
  template <class Curve, class PointArray>
  void expectDefinition(const Curve& curve, int degree, bool rational, bool periodic, OdGeKnotVector& knots,
    PointArray& points, OdGeDoubleArray& weights)
  {
    // Each output starts at a value that differs from the expected one, so a call that leaves it
    // unwritten fails the checks below.
    int d = -1;
    bool r = !rational, p = !periodic;
    curve.getDefinitionData(d, r, p, knots, points, weights);
    EXPECT_EQ(degree, d);
    EXPECT_EQ(rational, r);
    EXPECT_EQ(periodic, p);
  }
}

#define EXPECT_POINT_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(getest::pointNear, a, b, tol)
#define EXPECT_VECTOR_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(getest::vectorNear, a, b, tol)
#define EXPECT_POINT2D_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(getest::point2dNear, a, b, tol)
#define EXPECT_MATRIX_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(getest::matrixNear, a, b, tol)

#endif
