// The curve utility against the curves' own answers: nearest points and
// derivatives on a spline and an arc, and 149 for what does not convert.
#include "kvnOdDbExUtil.h"

#include "../../occbridge/tests/kvnRuntimeTest.h"

#include "OdDbArc.h"
#include "OdDbGeometricEntities.h"
#include "OdDbSpline.h"
#include "OdDbText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Adds nothing to its base; it only gives these tests a suite name of their own.
class ExUtilTest : public kvnGeometricEntitiesTest
{
};

TEST_F(ExUtilTest, NearestPointAndDerivativesOnASplineAgreeWithTheSpline)
{
  OdDbSplinePtr spline = wave();
  std::unique_ptr<IkvnOdDbExUtil> util = kvnOdDbExUtil::createInstance();
  for (const OdGePoint3d& given : {OdGePoint3d(1, 3, 0), OdGePoint3d(4.2, -2, 0), OdGePoint3d(7.5, 0.5, 1)})
  {
    OdGePoint3d own, nearest;
    ASSERT_EQ(spline->getClosestPointTo(given, own), eOk);
    ASSERT_EQ(util->closestPoint(spline, given, nearest), eOk);
    EXPECT_LT(nearest.distanceTo(own), 1e-5) << given.x;

    // The spline answers derivatives by parameter, so its own nearest point is turned into one
    // first. The utility gets the off-curve point itself and has to find the same place unaided.
    double param = 0.0;
    ASSERT_EQ(spline->getParamAtPoint(own, param), eOk);
    OdGeVector3d d1, d2, ownD1, ownD2;
    ASSERT_EQ(spline->getFirstDeriv(param, ownD1), eOk);
    ASSERT_EQ(spline->getSecondDeriv(param, ownD2), eOk);
    ASSERT_EQ(util->derivatives(spline, given, d1, d2), eOk);
    // The Open CASCADE form may run over another parameter range: compare
    // directions and the curvature, which do not depend on it.
    EXPECT_TRUE(d1.isCodirectionalTo(ownD1, OdGeTol(1e-5))) << given.x;
    // Curvature is |d1 x d2| / |d1|^3. With a parameter running twice as fast, d1 doubles and the
    // part of d2 across it grows fourfold, so both numerator and denominator grow eightfold and k
    // stays the same.
    const double k = d1.crossProduct(d2).length() / std::pow(d1.length(), 3);
    const double ownK = ownD1.crossProduct(ownD2).length() / std::pow(ownD1.length(), 3);
    EXPECT_NEAR(k, ownK, 1e-5) << given.x;
  }
}

TEST_F(ExUtilTest, AnArcGivesItsPointAndDerivatives)
{
  OdDbArcPtr arc = OdDbArc::createObject();
  arc->setRadius(2.0);
  arc->setStartAngle(0.0);
  arc->setEndAngle(3.0);
  std::unique_ptr<IkvnOdDbExUtil> util = kvnOdDbExUtil::createInstance();
  OdGePoint3d nearest;
  // The nearest place to (0, 5, 0) is at angle pi/2, about 1.571, inside the arc's 0 to 3, so
  // neither end of the arc comes into play.
  ASSERT_EQ(util->closestPoint(arc, OdGePoint3d(0, 5, 0), nearest), eOk);
  EXPECT_LT(nearest.distanceTo(OdGePoint3d(0, 2, 0)), 1e-9);
  OdGeVector3d d1, d2;
  ASSERT_EQ(util->derivatives(arc, OdGePoint3d(0, 5, 0), d1, d2), eOk);
  // Counterclockwise at pi/2 the tangent points along -X and the second derivative towards the
  // centre, along -Y. Only directions are checked, so the parameter's scale does not matter.
  EXPECT_TRUE(d1.isCodirectionalTo(-OdGeVector3d::kXAxis, OdGeTol(1e-9)));
  EXPECT_TRUE(d2.isCodirectionalTo(-OdGeVector3d::kYAxis, OdGeTol(1e-9)));
}

TEST_F(ExUtilTest, WhatDoesNotConvertGives149AndLeavesTheOutputs)
{
  std::unique_ptr<IkvnOdDbExUtil> util = kvnOdDbExUtil::createInstance();
  // Non-zero starting values, so that an output reset to zero on failure would show up too.
  OdGePoint3d nearest(7, 7, 7);
  OdGeVector3d d1(1, 2, 3), d2(4, 5, 6);
  EXPECT_EQ(util->closestPoint(OdDbCurvePtr(), OdGePoint3d::kOrigin, nearest), 149);
  EXPECT_EQ(util->derivatives(OdDbCurvePtr(), OdGePoint3d::kOrigin, d1, d2), 149);
  // Unlike the null pointers above, this is a real object, but one that was given no geometry.
  OdDbSplinePtr empty = OdDbSpline::createObject();
  EXPECT_EQ(util->closestPoint(empty, OdGePoint3d::kOrigin, nearest), 149);
  EXPECT_EQ(nearest, OdGePoint3d(7, 7, 7));
  EXPECT_EQ(d1, OdGeVector3d(1, 2, 3));
}

} // namespace
