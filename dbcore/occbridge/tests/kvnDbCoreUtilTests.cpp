/*
 * Checks nearest points and derivatives on a line and a circle, then what the same calls do with
 * objects that have no curve. The drawing objects live in an inner block, so their smart pointers
 * let go before the entity classes are unregistered.
 */
#include "kvnDbCoreUtil.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbCircle.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbText.h"

#include <gtest/gtest.h>

TEST(kvnDbCoreUtil, NearestPointsAndDerivativesWithTheirFailureValues)
{
  OdDbRuntimeScope runtime;
  odDbRegisterGeometricEntities();
  {
    const std::unique_ptr<IkvnDbCoreUtil> util = kvnDbCoreUtil::createInstance();
    ASSERT_TRUE(util);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(10, 0, 0));
    OdGePoint3d p;
    ASSERT_EQ(util->getClosestPointOnCurve(line, OdGePoint3d(3, 4, 0), p), eOk);
    EXPECT_TRUE(p.isEqualTo(OdGePoint3d(3, 0, 0)));
    OdGeVector3d d1, d2;
    // The count must be the same after the call, which shows that no reference to the line is left
    // behind.
    const long refs = line->numRefs();
    ASSERT_EQ(util->getDerivativesAtPoint(line, OdGePoint3d(3, 4, 0), d1, d2), eOk);
    EXPECT_EQ(line->numRefs(), refs);
    // The derivatives belong to the nearest point, (3, 0, 0). The first has length 1 on a line of
    // length 10, so the parameter runs with the length.
    EXPECT_TRUE(d1.isEqualTo(OdGeVector3d(1, 0, 0)));
    EXPECT_TRUE(d2.isEqualTo(OdGeVector3d(0, 0, 0)));

    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setRadius(5.0);
    ASSERT_EQ(util->getClosestPointOnCurve(circle, OdGePoint3d(10, 0, 0), p), eOk);
    EXPECT_TRUE(p.isEqualTo(OdGePoint3d(5, 0, 0), OdGeTol(1e-9)));
    ASSERT_EQ(util->getDerivativesAtPoint(circle, OdGePoint3d(10, 0, 0), d1, d2), eOk);
    // Here the parameter is the angle: the first derivative is as long as the radius, and the
    // second points from (5, 0, 0) to the centre.
    EXPECT_NEAR(d1.length(), 5.0, 1e-9);
    EXPECT_NEAR(d1.x, 0.0, 1e-9);
    EXPECT_TRUE(d2.isEqualTo(OdGeVector3d(-5, 0, 0), OdGeTol(1e-9)));
    ASSERT_EQ(util->getClosestPointOnCurve(circle, OdGePoint3d(0, 5, 0), p), eOk);
    EXPECT_TRUE(p.isEqualTo(OdGePoint3d(0, 5, 0), OdGeTol(1e-9)));

    // Known values in the outputs show that a failed call does not write them.
    const OdGePoint3d kept(7, 7, 7);
    const OdGeVector3d keptV(1, 2, 3);
    p = kept;
    d1 = d2 = keptV;
    OdDbTextPtr text = OdDbText::createObject();
    EXPECT_EQ(util->getClosestPointOnCurve(OdDbObjectPtr(), OdGePoint3d(), p), kvnCurveUtilFailed);
    EXPECT_EQ(util->getClosestPointOnCurve(text, OdGePoint3d(), p), kvnCurveUtilFailed);
    EXPECT_EQ(util->getDerivativesAtPoint(text, OdGePoint3d(), d1, d2), kvnCurveUtilFailed);
    EXPECT_EQ(p, kept);
    EXPECT_EQ(d1, keptV);
    EXPECT_EQ(d2, keptV);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    // A text is an entity and gets the failure code; a layer record is not one, and the call
    // throws.
    EXPECT_THROW(util->getClosestPointOnCurve(layer, OdGePoint3d(), p), OdError_NotThatKindOfClass);
  }
  odDbUnregisterGeometricEntities();
}
