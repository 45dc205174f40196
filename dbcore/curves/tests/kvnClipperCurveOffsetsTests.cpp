#include "kvnClipperTools.h"
#include "kvnClipperCurveOffsets.h"

#include "kvnOCTools.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbGeometricEntities.h"
#include "OdDbSpline.h"
#include "kvnDbXSpline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
  OdSmartPtr<OdDbSpline> arcLike(double x0, double y0)
  {
    OdGePoint3dArray pts;
    for (int i = 0; i < 5; ++i)
      pts.append(OdGePoint3d(x0 + 10.0 * i, y0 + ((i % 2) ? 5.0 : 0.0), 0.0));
    OdGeDoubleArray knots{ 0, 0, 0, 0, 0.5, 1, 1, 1, 1 };
    OdSmartPtr<OdDbSpline> s = OdDbSpline::createObject();
    s->setNurbsData(3, false, false, false, pts, knots, OdGeDoubleArray(), 1e-10, 1e-10);
    return s;
  }

  double nearestOnSpline(const OdDbSpline* s, const OdGePoint3d& p)
  {
    OdGePoint3d c;
    s->getClosestPointTo(p, c, false);
    return c.distanceTo(p);
  }

  void expectOffsetSide(const OdDbSpline* s, const OdArray<OdGePoint3d>& side, double offset, const char* what)
  {
    ASSERT_GT(side.size(), 2u) << what;
    // Inner points of a side lie at the offset distance from the curve.
    const OdGePoint3d& mid = side[side.size() / 2];
    EXPECT_NEAR(nearestOnSpline(s, mid), offset, 0.05) << what;
  }
}

// Round caps of several widths: the two sides meet at the caps' tips, one
// offset beyond each end along its direction, whether or not a tip is a
// vertex of the outline.
TEST(kvnClipperCurveOffsets, RoundSidesMeetAtTheCapsTips)
{
  OdDbRuntimeScope runtime;
  odDbRegisterGeometricEntities();
  if (!kvnDbXSpline::desc())
    kvnDbXSpline::rxInit();
  {
    const OdSmartPtr<OdDbSpline> s = arcLike(0.0, 0.0);
    OdGePoint3d start, end;
    s->getStartPoint(start);
    s->getEndPoint(end);
    double u0 = 0.0, u1 = 0.0;
    s->getStartParam(u0);
    s->getEndParam(u1);
    OdGeVector3d ds, de;
    s->getFirstDeriv(u0, ds);
    s->getFirstDeriv(u1, de);
    for (double offset : { 0.37, 0.5, 1.0, 1.3, 2.0, 2.71 })
    {
      OdArray<OdGePoint3d> a, b;
      ASSERT_TRUE(kvnClipperCurveOffsets::clMakeOpenCurveOffsetPolylineOut(s.get(), offset,
        kvnClipperCurveOffsets::OpenCurveOffsetRound, a, b, 0.05)) << offset;
      expectOffsetSide(s.get(), a, offset, "side 1");
      expectOffsetSide(s.get(), b, offset, "side 2");
      // Side 1 runs from the end's tip to the start's, side 2 back: each tip
      // on its cap, one offset from the curve's end and about straight ahead
      // of it (as far as the first or last chord turns from the tangent).
      auto expectTip = [&](const OdGePoint3d& tip, const OdGePoint3d& from, const OdGeVector3d& ahead) {
        EXPECT_NEAR(tip.distanceTo(from), offset, 0.01) << offset;
        EXPECT_LT((tip - from).angleTo(ahead), 0.1) << offset;
      };
      expectTip(a.first(), end, de);
      expectTip(a.last(), start, -ds);
      EXPECT_TRUE(b.first().isEqualTo(a.last())) << offset;
      EXPECT_TRUE(b.last().isEqualTo(a.first())) << offset;
    }
  }
  kvnDbXSpline::rxUninit();
  odDbUnregisterGeometricEntities();
}

TEST(kvnClipperCurveOffsets, OpenCurveOutlinesCutIntoTwoSides)
{
  OdDbRuntimeScope runtime;
  odDbRegisterGeometricEntities();
  if (!kvnDbXSpline::desc())
    kvnDbXSpline::rxInit();
  {
    for (auto type : { kvnClipperCurveOffsets::OpenCurveOffsetFlat, kvnClipperCurveOffsets::OpenCurveOffsetRound,
           kvnClipperCurveOffsets::OpenCurveOffsetSquare })
    {
      // Far from the origin: the outline lands on the curve, not shifted (one frame).
      const OdSmartPtr<OdDbSpline> s = arcLike(500000.0, 300000.0);
      OdArray<OdGePoint3d> a, b;
      ASSERT_TRUE(kvnClipperCurveOffsets::clMakeOpenCurveOffsetPolylineOut(s.get(), 2.0, type, a, b, 0.05)) << type;
      expectOffsetSide(s.get(), a, 2.0, "side 1");
      expectOffsetSide(s.get(), b, 2.0, "side 2");
      OdGePoint3d start;
      s->getStartPoint(start);
      if (type == kvnClipperCurveOffsets::OpenCurveOffsetFlat)
      {
        // Flat sides end on the end normals: two offsets from the curve's start, not beyond it.
        const double d = std::min(a.first().distanceTo(start), a.last().distanceTo(start));
        EXPECT_NEAR(d, 2.0, 0.05);
      }
    }
    // The whole range of a spline, and a part in the middle.
    const OdSmartPtr<OdDbSpline> s = arcLike(0, 0);
    OdSmartPtr<OdDbSpline> part;
    OdArray<OdGePoint3d> a, b;
    ASSERT_TRUE(kvnClipperCurveOffsets::clMakePartialCurveOffsetPolylineOut(s.get(), 0.0, 1.0, 1.0,
      kvnClipperCurveOffsets::OpenCurveOffsetFlat, part, a, b, 0.05));
    ASSERT_FALSE(part.isNull());
    ASSERT_TRUE(kvnClipperCurveOffsets::clMakePartialCurveOffsetPolylineOut(s.get(), 0.3, 0.7, 1.0,
      kvnClipperCurveOffsets::OpenCurveOffsetFlat, part, a, b, 0.05));
    ASSERT_FALSE(part.isNull());
    OdGePoint3d partStart, expected;
    part->getStartPoint(partStart);
    s->getPointAtParam(0.3, expected);
    EXPECT_TRUE(partStart.isEqualTo(expected, OdGeTol(1e-6)));
    // A range starting at the start parameter takes the piece from there.
    ASSERT_TRUE(kvnClipperCurveOffsets::clMakePartialCurveOffsetPolylineOut(s.get(), 0.0, 0.4, 1.0,
      kvnClipperCurveOffsets::OpenCurveOffsetRound, part, a, b, 0.05));
    part->getStartPoint(partStart);
    s->getStartPoint(expected);
    EXPECT_TRUE(partStart.isEqualTo(expected, OdGeTol(1e-6)));
    EXPECT_FALSE(kvnClipperCurveOffsets::clMakeOpenCurveOffsetPolylineOut(static_cast<const OdDbSpline*>(nullptr), 1.0,
      kvnClipperCurveOffsets::OpenCurveOffsetFlat, a, b, 0.05));
    EXPECT_FALSE(kvnClipperCurveOffsets::clMakeOpenCurveOffsetPolylineOut(s.get(), 1.0,
      kvnClipperCurveOffsets::OpenCurveOffsetType(7), a, b, 0.05));
  }
  kvnDbXSpline::rxUninit();
  odDbUnregisterGeometricEntities();
}
