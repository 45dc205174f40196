/*
 * Converts between Open CASCADE shapes and drawing curves and checks the results by end points,
 * closedness and point modes. Wires become editable splines or external entities, drawing curves
 * become splines, and offsets are made from a spline by the clipper functions and from a wire by
 * the Open CASCADE ones. The tests share a fixture that keeps kvnDbXSpline registered, and several
 * take their input wires from the polygon helper.
 */
#include "kvnOCTools.h"
#include "kvnOCOffsets.h"
#include "kvnOCXSplineOps.h"
#include "kvnClipperTools.h"
#include "kvnClipperCurveOffsets.h"

#include "kvnRuntimeTest.h"

#include "OdDbCircle.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLine.h"
#include "OdDbSpline.h"
#include "kvnDbXSpline.h"
#include "kvnDbOcInteropCurve.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeLineSeg3d.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
  class kvnOCXSplineOpsTest : public kvnGeometricEntitiesTest
  {
  protected:
    // The desc() check keeps rxInit from running again when the class is already registered.
    void registerClasses() override
    {
      kvnGeometricEntitiesTest::registerClasses();
      if (!kvnDbXSpline::desc())
        kvnDbXSpline::rxInit();
    }
    void unregisterClasses() override
    {
      // Goes in the reverse order of registration, before the classes of the base fixture.
      kvnDbXSpline::rxUninit();
      kvnGeometricEntitiesTest::unregisterClasses();
    }
  };

  // The corners lie on a circle about the origin: 4 sides and radius 5 give (5,0), (0,5), (-5,0)
  // and (0,-5). Without close the last side is left out, so 6 corners make 5 edges.
  TopoDS_Wire polygon(int sides, double radius, bool close)
  {
    BRepBuilderAPI_MakePolygon p;
    for (int i = 0; i < sides; ++i)
    {
      const double a = 2 * M_PI * i / sides;
      p.Add(gp_Pnt(radius * std::cos(a), radius * std::sin(a), 0));
    }
    if (close)
      p.Close();
    return p.Wire();
  }
}

TEST_F(kvnOCXSplineOpsTest, WiresBecomeEditableSplinesWithCuspsAtSharpCorners)
{
  // A square turns by 90 degrees at each corner, more than the limit of 45, so every node stays at
  // mode 0.
  const OdSmartPtr<kvnDbXSpline> square = kvnOCXSplineOps::ocApproxXSplineFromWire(polygon(4, 5, true), M_PI / 4);
  ASSERT_FALSE(square.isNull());
  EXPECT_TRUE(square->isClosed());
  for (auto mode : square->pointModes())
    EXPECT_EQ(int(mode), 0);
  // Twelve sides turn by only 30 degrees at a corner, under the limit, so the nodes become mode 1.
  // The bound of 11 leaves room for one node of another mode.
  const OdSmartPtr<kvnDbXSpline> round = kvnOCXSplineOps::ocApproxXSplineFromWire(polygon(12, 5, true), M_PI / 4);
  ASSERT_FALSE(round.isNull());
  int smooth = 0;
  for (auto mode : round->pointModes())
    smooth += int(mode) == 1;
  EXPECT_GE(smooth, 11);
  const OdSmartPtr<kvnDbXSpline> open = kvnOCXSplineOps::ocApproxXSplineFromWire(polygon(6, 5, false), M_PI / 4);
  ASSERT_FALSE(open.isNull());
  EXPECT_FALSE(open->isClosed());
}

TEST_F(kvnOCXSplineOpsTest, CurvesGetTheirSplineForm)
{
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->setRadius(3.0);
  const OdSmartPtr<OdDbSpline> s = kvnOCXSplineOps::ocApproximateSplineFromDbCurve(OdSmartPtr<OdDbCurve>(circle));
  ASSERT_FALSE(s.isNull());
  EXPECT_TRUE(s->isClosed());
  OdGePoint3d p;
  ASSERT_EQ(s->getPointAtParam(0.0, p), eOk);
  EXPECT_NEAR(p.distanceTo(OdGePoint3d::kOrigin), 3.0, 0.05);
  OdDbLinePtr line = OdDbLine::createObject();
  line->setEndPoint(OdGePoint3d(4, 0, 0));
  const OdSmartPtr<OdDbSpline> straight = kvnOCXSplineOps::ocApproximateSplineFromDbCurve(OdSmartPtr<OdDbCurve>(line));
  ASSERT_FALSE(straight.isNull());
  OdGePoint3d e;
  straight->getEndPoint(e);
  EXPECT_TRUE(e.isEqualTo(OdGePoint3d(4, 0, 0), OdGeTol(1e-6)));
  // A curve that already is a spline comes back as the same object, not as a copy, so changing the
  // result changes the input.
  EXPECT_EQ(kvnOCXSplineOps::ocApproximateSplineFromDbCurve(OdSmartPtr<OdDbCurve>(s)).get(), s.get());
}

TEST_F(kvnOCXSplineOpsTest, PartialOffsetsAsSplinesAndSplineWireOffsets)
{
  OdGePoint3dArray pts;
  for (int i = 0; i < 5; ++i)
    pts.append(OdGePoint3d(10.0 * i, (i % 2) ? 5.0 : 0.0, 0.0));
  OdSmartPtr<OdDbSpline> spline = OdDbSpline::createObject();
  // Five poles of degree 3 need 5 + 3 + 1 = 9 knots.
  spline->setNurbsData(3, false, false, false, pts, OdGeDoubleArray{ 0, 0, 0, 0, 0.5, 1, 1, 1, 1 }, OdGeDoubleArray(),
    1e-10, 1e-10);
  OdSmartPtr<OdDbSpline> part, a, b;
  for (auto type : { kvnClipperCurveOffsets::OpenCurveOffsetFlat, kvnClipperCurveOffsets::OpenCurveOffsetRound,
         kvnClipperCurveOffsets::OpenCurveOffsetSquare })
  {
    ASSERT_TRUE(
      kvnClipperCurveOffsets::clMakePartialCurveOffset(spline, 0.3, 0.7, 2.0, type, part, a, b, 0.017453292519943295))
      << type;
    EXPECT_FALSE(part.isNull());
    EXPECT_FALSE(a.isNull());
    EXPECT_FALSE(b.isNull());
  }
  // A failed call also clears the outputs, which still hold the curves of the last pass above.
  EXPECT_FALSE(kvnClipperCurveOffsets::clMakePartialCurveOffset(nullptr, 0.3, 0.7, 2.0,
    kvnClipperCurveOffsets::OpenCurveOffsetFlat, part, a, b, 0.1));
  EXPECT_TRUE(part.isNull() && a.isNull() && b.isNull());

  opencascade::handle<Geom_BSplineCurve> result;
  TopoDS_Wire offset;
  ASSERT_TRUE(kvnOCOffsets::ocMakeWireOffset(polygon(12, 5, true), 1.0, result, offset, true, 0, 0, 0.0, GeomAbs_C1));
  ASSERT_FALSE(result.IsNull());
  // The corners lie 5 from the origin and the middle of a side 5 * cos(15 degrees) = 4.83, so an
  // outward offset of 1 runs between 5.83 and about 6.04, wherever its first parameter falls. An
  // inward one would fail.
  EXPECT_NEAR(result->Value(result->FirstParameter()).Distance(gp_Pnt(0, 0, 0)), 6.0, 0.3);
}

TEST_F(kvnOCXSplineOpsTest, ExternalCurvesAndWiresOfDrawingCurves)
{
  OdGeCurve3dPtrArray pieces;
  pieces.push_back(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0))));
  pieces.push_back(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(OdGePoint3d(4, 0, 0), OdGePoint3d(4, 3, 0))));
  const OdGeCompositeCurve3d comp(pieces);
  const TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromGeCurve(&comp, 0.01);
  ASSERT_FALSE(wire.IsNull());
  OdGePoint3dArray points;
  kvnOCTools::ocWireToPolyline(wire, points);
  ASSERT_GE(points.size(), 2u);
  EXPECT_TRUE(points.first().isEqualTo(OdGePoint3d(0, 0, 0), OdGeTol(1e-6)));
  EXPECT_TRUE(points.last().isEqualTo(OdGePoint3d(4, 3, 0), OdGeTol(1e-6)));
  EXPECT_TRUE(kvnOCTools::ocApproximateWireFromGeCurve(nullptr, 0.01).IsNull());

  // An entity that keeps the Open CASCADE shape.
  if (!kvnDbOcInteropCurve::desc())
    kvnDbOcInteropCurve::rxInit();
  {
    const OdSmartPtr<kvnDbOcInteropCurve> external = kvnOCXSplineOps::odDbExternalCurve(wire);
    ASSERT_FALSE(external.isNull());
    OdGePoint3d start, end;
    ASSERT_EQ(external->getStartPoint(start), eOk);
    ASSERT_EQ(external->getEndPoint(end), eOk);
    EXPECT_TRUE(start.isEqualTo(OdGePoint3d(0, 0, 0), OdGeTol(1e-6)));
    EXPECT_TRUE(end.isEqualTo(OdGePoint3d(4, 3, 0), OdGeTol(1e-6)));
  }
  // The inner block has released the entity by now, so none is left alive when its class is
  // unregistered.
  kvnDbOcInteropCurve::rxUninit();
}

TEST_F(kvnOCXSplineOpsTest, OpenCascadeSplinesBecomeEditableSplinesThroughTheSamePoints)
{
  OdGePoint3dArray poles{ OdGePoint3d(0, 0, 0), OdGePoint3d(2, 3, 0), OdGePoint3d(5, 4, 0), OdGePoint3d(8, 1, 0),
    OdGePoint3d(10, 0, 0), OdGePoint3d(12, 2, 0) };
  // Six poles of degree 3 need 10 knots. The end knots 0 and 3 stand four times each, which makes
  // the curve start at the first pole and end at the last; the inner knots 1 and 2 split it into
  // three pieces.
  const opencascade::handle<Geom_BSplineCurve> curve =
    kvnOCTools::ocConvertCurve(3, false, poles, OdGeDoubleArray(), OdGeDoubleArray{ 0, 0, 0, 0, 1, 2, 3, 3, 3, 3 }, false);
  ASSERT_FALSE(curve.IsNull());
  const OdSmartPtr<kvnDbXSpline> x = kvnOCXSplineOps::ocBSpline2XSpline(curve.get());
  ASSERT_FALSE(x.isNull());
  EXPECT_FALSE(x->isClosed());
  OdGePoint3d s, e;
  x->getStartPoint(s);
  x->getEndPoint(e);
  EXPECT_TRUE(s.isEqualTo(OdGePoint3d(0, 0, 0), OdGeTol(1e-9)));
  EXPECT_TRUE(e.isEqualTo(OdGePoint3d(12, 2, 0), OdGeTol(1e-9)));
  // Three cubic pieces: four nodes, sharp at the open ends.
  const auto modes = x->pointModes();
  ASSERT_EQ(modes.size(), 4u);
  EXPECT_EQ(int(modes.first()), 0);
  EXPECT_EQ(int(modes.last()), 0);
  EXPECT_TRUE(kvnOCXSplineOps::ocBSpline2XSpline(nullptr).isNull());
}
