/*
 * Builds the key values that animation items take, compares matrices and points within a
 * tolerance, and supplies a fixture that keeps the platform running for each test.
 */
#ifndef KVN_ANIMATION_TESTING_H
#define KVN_ANIMATION_TESTING_H

// Small helpers of the animation model tests.
#include "kvnAnimationItem.h"

#include "OdDbServicesTestUtils.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <cmath>

inline QVariant xyz(double x, double y, double z) { return QVariantList{x, y, z}; }
// Two triples in one key: a point and a second point, or a point and its tangent on a spline path.
inline QVariant xyzxyz(double x, double y, double z, double u, double v, double w)
{
  return QVariantList{x, y, z, u, v, w};
}

inline ::testing::AssertionResult matricesNear(const OdGeMatrix3d& a, const OdGeMatrix3d& b, double tol = 1e-9)
{
  // Stops at the first entry that differs and names its row and column. The tolerance is absolute,
  // not relative to the size.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(a(r, c) - b(r, c)) > tol)
        return ::testing::AssertionFailure() << "entry " << r << "," << c << ": " << a(r, c) << " vs " << b(r, c);
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult pointsNear(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-9)
{
  if (a.distanceTo(b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// Tests of items and tracks outside a drawing: the platform's run time only.
class kvnAnimationRuntimeTest : public ::testing::Test
{
protected:
  // Starts the platform before the test body and stops it after.
  OdDbRuntimeScope m_runtime;
};

#endif
