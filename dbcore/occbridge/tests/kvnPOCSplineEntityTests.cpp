/*
 * Runs the spline adapter through what it accepts, its closest points and its marker ranges, with
 * the conversion count showing when its cached curve is reused. The adapter holds one spline at a
 * time, so asking about another, or about the same one after an edit, converts again. The marker
 * it hands out follows the adapter and loses its curve on reset.
 */
#include "kvnPOCSplineEntity.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbGeometricEntities.h"
#include "OdDbPolyline.h"
#include "OdDbSpline.h"
#include "OdError.h"

#include <gtest/gtest.h>

namespace
{
  // Distinct knots 0, 1, 2, 3.
  OdDbSplinePtr spline(double lift = 0.0)
  {
    OdGePoint3dArray pts;
    for (int i = 0; i < 6; ++i)
      pts.append(OdGePoint3d(i * 2.0, (i % 2) ? 1.0 : 0.0, lift));
    // Ten knots for six poles of degree 3 (6 + 3 + 1), the ends repeated four times, so the spline
    // starts and ends on its outer poles.
    OdGeDoubleArray knots{ 0, 0, 0, 0, 1, 2, 3, 3, 3, 3 };
    OdDbSplinePtr s = OdDbSpline::createObject();
    s->setNurbsData(3, false, false, false, pts, knots, OdGeDoubleArray(), 1e-10, 1e-10);
    return s;
  }
}

TEST(kvnPOCSplineEntity, ApplicabilityCachingClosestPointsAndSpans)
{
  OdDbRuntimeScope runtime;
  odDbRegisterGeometricEntities();
  {
    // The inner block releases the adapter and the entities before their classes are unregistered.
    POC::POCSplineEntity adapter;
    const OdDbSplinePtr s = spline();
    OdDbPolylinePtr pl = OdDbPolyline::createObject();
    EXPECT_TRUE(adapter.isApplicable(s));
    EXPECT_FALSE(adapter.isApplicable(pl));
    EXPECT_FALSE(adapter.isApplicable(OdDbEntityPtr()));

    OdGePoint3d onCurve;
    s->getPointAtParam(1.5, onCurve);
    OdGePoint3d closest;
    ASSERT_TRUE(adapter.closestPoint(s, onCurve + OdGeVector3d(0, 0, 0.5), closest));
    EXPECT_LT(closest.distanceTo(onCurve), 1e-4);
    ASSERT_TRUE(adapter.closestPoint(s, onCurve, closest));
    // Two asks, one conversion: the second found the spline unchanged.
    EXPECT_EQ(adapter.conversions(), 1);
    // Edited in between: the cache follows the spline's data.
    s->setControlPointAt(2, OdGePoint3d(4, 3, 0));
    ASSERT_TRUE(adapter.closestPoint(s, onCurve, closest));
    EXPECT_EQ(adapter.conversions(), 2);
    const OdDbSplinePtr other = spline(1.0);
    ASSERT_TRUE(adapter.closestPoint(other, onCurve, closest));
    EXPECT_EQ(adapter.conversions(), 3);
    // All poles of the lifted spline lie at z = 1, so this height shows the answer came from it
    // and not from the one cached before.
    EXPECT_NEAR(closest.z, 1.0, 1e-9);
    EXPECT_THROW(adapter.closestPoint(pl, onCurve, closest), OdError);

    const OdDbSplinePtr plain = spline();
    POC::IPOCMarkerSupport* marker = adapter.markerSupport(plain);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->curve().get(), static_cast<OdDbCurve*>(plain.get()));
    const struct
    {
      // The range runs between the knots around the point. Within a span these are its ends, 1.5
      // giving 1 to 2; on the inner knot 1 it covers both neighbouring spans, 0 to 2.
      double param, lower, upper;
    } cases[] = { { 1.5, 1.0, 2.0 }, { 1.0, 0.0, 2.0 }, { 0.2, 0.0, 1.0 } };
    for (const auto& c : cases)
    {
      OdGePoint3d p;
      plain->getPointAtParam(c.param, p);
      double d = 0, a = 0, b = 0, da = 0, db = 0;
      ASSERT_TRUE(marker->segmentRange(p, d, a, b)) << c.param;
      // The marker answers in lengths along the curve, so the expected knots are turned into
      // distances first.
      plain->getDistAtParam(c.lower, da);
      plain->getDistAtParam(c.upper, db);
      EXPECT_NEAR(a, da, 1e-6) << c.param;
      EXPECT_NEAR(b, db, 1e-6) << c.param;
    }
    // A point off the spline still gets a range, through its closest point.
    double d = 0, a = 0, b = 0;
    EXPECT_TRUE(marker->segmentRange(OdGePoint3d(5, 5, 5), d, a, b));
    adapter.reset();
    EXPECT_TRUE(marker->curve().isNull());
    EXPECT_THROW(adapter.markerSupport(pl), OdError);
  }
  odDbUnregisterGeometricEntities();
}
