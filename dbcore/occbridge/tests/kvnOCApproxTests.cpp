/*
 * Checks the conversions between Open CASCADE curves, wires and spline entities, and the search
 * for control points that lie on a spline. Shapes with known lengths, knots or corners are built,
 * converted and measured again, by sampling points or summing edge lengths, because the exact
 * poles of an approximation are not fixed. Tests that create drawing entities register the classes
 * first and let their objects go in time for the unregistering at the end.
 */
#include "kvnOCTools.h"

#include "OdDbSpline.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeKnotVector.h"
#include "OdDbGeometricEntities.h"
#include "OdDbServicesTestUtils.h"

#include <BRepGProp.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <GC_MakeSegment.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Circle.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Ax2.hxx>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
  const double kPi = 3.14159265358979323846;

  // Counts by visits, so an edge used twice in the shape would count twice.
  int edges(const TopoDS_Shape& s)
  {
    int n = 0;
    for (TopExp_Explorer ex(s, TopAbs_EDGE); ex.More(); ex.Next())
      ++n;
    return n;
  }

  double length(const TopoDS_Shape& s)
  {
    GProp_GProps p;
    // For linear properties the mass is the length.
    BRepGProp::LinearProperties(s, p);
    return p.Mass();
  }

  // A cubic B-spline with a span shorter than 0.001 in the middle.
  opencascade::handle<Geom_BSplineCurve> withTinySpan()
  {
    TColgp_Array1OfPnt poles(1, 7);
    const double xs[] = { 0, 1, 2, 3, 3.0002, 3.0004, 3.0006 };
    for (int i = 0; i < 7; ++i)
      poles(i + 1) = gp_Pnt(xs[i], (i % 2) * 0.5, 0);
    // Multiplicities 4 + 3 + 4 = 11 match 7 poles + degree 3 + 1. The middle knot is as multiple
    // as the degree, so the curve passes through the fourth pole there and falls into two separate
    // cubic pieces.
    TColStd_Array1OfReal knots(1, 3);
    knots(1) = 0;
    knots(2) = 0.5;
    knots(3) = 1;
    TColStd_Array1OfInteger mults(1, 3);
    mults(1) = 4;
    mults(2) = 3;
    mults(3) = 4;
    return new Geom_BSplineCurve(poles, knots, mults, 3);
  }
}

TEST(kvnOCToolsApprox, StraightCubicsAndLinearWires)
{
  const opencascade::handle<Geom_BSplineCurve> straight = kvnOCTools::CreateBSplineFromPoints(gp_Pnt(0, 0, 0), gp_Pnt(3, 0, 0));
  // A straight cubic has its inner poles at the thirds of the segment, here x = 1 and x = 2.
  ASSERT_EQ(straight->NbPoles(), 4);
  EXPECT_NEAR(straight->Pole(2).X(), 1.0, 1e-12);
  EXPECT_NEAR(straight->Pole(3).X(), 2.0, 1e-12);
  // A start tangent of zero length has no direction, and the call throws.
  EXPECT_THROW(kvnOCTools::CreateBSplineFromPointsEx(gp_Pnt(), gp_Vec(0, 0, 0), gp_Pnt(1, 0, 0), gp_Vec(-1, 0, 0), 1, 1),
    Standard_Failure);

  OdGePoint3dArray pts;
  for (const auto& p : { OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 3, 0) })
    pts.append(p);
  TopoDS_Wire wire;
  kvnOCTools::ocPolylineToWire(pts, wire);
  const opencascade::handle<Geom_BSplineCurve> linear = kvnOCTools::CreateBSplineFromLinearWire(wire, false, 2.0);
  // Two sides, each a cubic span, share a pole: 2 * 3 + 1 = 7. The scale of 2 turns the lengths 2
  // and 3 into 4 and 6, so the knots are 0, 4 and 10. Parameter 7 lies 3 along the second side, at
  // (4, 3).
  ASSERT_EQ(linear->NbPoles(), 7);
  EXPECT_NEAR(linear->Knot(2), 4.0, 1e-12);
  EXPECT_NEAR(linear->Knot(3), 10.0, 1e-12);
  EXPECT_LE(linear->Value(7.0).Distance(gp_Pnt(4, 3, 0)), 1e-9);
  EXPECT_LE(linear->Value(10.0).Distance(gp_Pnt(4, 6, 0)), 1e-9);
  const opencascade::handle<Geom_BSplineCurve> normalised = kvnOCTools::CreateBSplineFromLinearWire(wire, true, 1.0);
  // With the flag set the knots are scaled so that the last one is 1.
  EXPECT_NEAR(normalised->Knot(3), 1.0, 1e-12);

  const opencascade::handle<Geom_Curve> circle = new Geom_Circle(gp_Ax2(gp_Pnt(), gp_Dir(0, 0, 1)), 2.0);
  const opencascade::handle<Geom_BSplineCurve> approx = kvnOCTools::ocApproximateBSplineFromGeomCurve(circle, 1e-4, 3, 100);
  ASSERT_FALSE(approx.IsNull());
  for (double t : { 0.1, 0.4, 0.7 })
  {
    // The samples are taken as fractions of the result's own parameter range, which need not be
    // that of the circle.
    const gp_Pnt p = approx->Value(approx->FirstParameter() + t * (approx->LastParameter() - approx->FirstParameter()));
    EXPECT_NEAR(std::hypot(p.X(), p.Y()), 2.0, 1e-3);
  }
}

TEST(kvnOCToolsApprox, WiresFromBSplinesBridgeTinyPieces)
{
  const opencascade::handle<Geom_BSplineCurve> curve = withTinySpan();
  for (bool tessellate : { true, false })
  {
    const TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromBSpline(curve, tessellate, 0.087);
    ASSERT_FALSE(wire.IsNull()) << tessellate;
    // The wire runs from the curve's start to its end without a gap.
    OdGePoint3dArray pts;
    // Reading the wire back as a polyline checks both ends. The end may be off by 1e-3, the start
    // only by 1e-9.
    kvnOCTools::ocWireToPolyline(wire, pts);
    ASSERT_GE(pts.size(), 2u);
    EXPECT_LE(pts[0].distanceTo(kvnOCTools::ocPtConv(curve->StartPoint())), 1e-9);
    EXPECT_LE(pts.last().distanceTo(kvnOCTools::ocPtConv(curve->EndPoint())), 1e-3);
  }
  // One straight piece: two edges through the midpoint.
  const TopoDS_Wire straight = kvnOCTools::ocApproximateWireFromBSpline(
    kvnOCTools::CreateBSplineFromPoints(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0)), true, 0.087);
  EXPECT_EQ(edges(straight), 2);
  EXPECT_NEAR(length(straight), 4.0, 1e-9);
  // A null curve gives a null wire instead of an exception.
  EXPECT_TRUE(kvnOCTools::ocApproximateWireFromBSpline(nullptr, true, 0.1).IsNull());

  const TopoDS_Wire poly = kvnOCTools::ocApproximateWireFromBSplineEx(curve, 0.087);
  ASSERT_FALSE(poly.IsNull());
  EXPECT_GE(edges(poly), 2);
}

TEST(kvnOCToolsApprox, WiresFromCurvesAndWires)
{
  const opencascade::handle<Geom_Curve> circle = new Geom_Circle(gp_Ax2(gp_Pnt(), gp_Dir(0, 0, 1)), 10.0);
  const TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromCurve(circle, 0.08726646259971647);
  EXPECT_TRUE(wire.Closed());
  // The chords of an inscribed polygon fall short of the circumference, about 62.83, hence the
  // wide tolerance.
  EXPECT_NEAR(length(wire), 2 * kPi * 10.0, 0.5);

  // A curve shorter than two steps still gives a polygon of its two ends.
  const opencascade::handle<Geom_Curve> shortSeg(GC_MakeSegment(gp_Pnt(0, 0, 0), gp_Pnt(1.5, 0, 0)).Value().get());
  const TopoDS_Wire coarse = kvnOCTools::ocApproximateWireFromCurve_Abscissa(shortSeg, 1.0);
  ASSERT_FALSE(coarse.IsNull());
  EXPECT_NEAR(length(coarse), 1.5, 1e-9);
  const TopoDS_Wire ring = kvnOCTools::ocApproximateWireFromCurve_Abscissa(circle, 1.0);
  EXPECT_TRUE(ring.Closed());
  // A circumference of about 62.83 walked in steps of 1 needs some 60 edges or more.
  EXPECT_GE(edges(ring), 60);

  // The wire is already made of straight edges, so approximating it again must keep it closed and
  // leave its length alone.
  const TopoDS_Wire again = kvnOCTools::ocApproximateWireFromWire(wire, 0.01, 1e-5);
  EXPECT_TRUE(again.Closed());
  EXPECT_NEAR(length(again), length(wire), 1e-6);
}

TEST(kvnOCToolsApprox, SplineEntitiesFromBSplinesAndWires)
{
  OdDbRuntimeScope runtime;
  odDbRegisterGeometricEntities();
  {
    // A periodic curve is handed over unrolled and evaluates alike.
    TColgp_Array1OfPnt poles(1, 6);
    for (int i = 1; i <= 6; ++i)
      poles(i) = gp_Pnt(std::cos(i * 1.0), std::sin(i * 1.0), 0.1 * i);
    // In a periodic curve the multiplicities without the last one add up to the number of poles:
    // six here, with a period from 0 to 6.
    TColStd_Array1OfReal knots(1, 7);
    TColStd_Array1OfInteger mults(1, 7);
    for (int i = 1; i <= 7; ++i)
    {
      knots(i) = i - 1;
      mults(i) = 1;
    }
    const opencascade::handle<Geom_BSplineCurve> periodic = new Geom_BSplineCurve(poles, knots, mults, 3, true);
    OdSmartPtr<OdDbSpline> spline = kvnOCTools::ocBSpline2Spline(periodic.get());
    ASSERT_FALSE(spline.isNull());
    OdGeCurve3d* ge = nullptr;
    ASSERT_EQ(spline->getOdGeCurve(ge), eOk);
    // The curve returned by getOdGeCurve belongs to the caller, so it is held here; the reset
    // further down frees it before taking the next one.
    std::unique_ptr<OdGeCurve3d> owned(ge);
    for (double t : { 0.3, 2.5, 5.7 })
    {
      const OdGePoint3d p = kvnOCTools::ocPtConv(periodic->Value(t));
      // Distance to the curve is compared instead of values at equal parameters, so the check does
      // not depend on how the entity is parametrised.
      EXPECT_LE(ge->closestPointTo(p).distanceTo(p), 1e-7) << t;
    }

    OdGePoint3dArray pts;
    for (int i = 0; i <= 20; ++i)
      pts.append(OdGePoint3d(i, std::sin(i * 0.3), 0));
    TopoDS_Wire wire;
    kvnOCTools::ocPolylineToWire(pts, wire);
    OdSmartPtr<OdDbSpline> fitted = kvnOCTools::ocApproxSplineFromWire(wire);
    ASSERT_FALSE(fitted.isNull());
    ASSERT_EQ(fitted->getOdGeCurve(ge), eOk);
    owned.reset(ge);
    // The fitted spline need not pass through the polyline's corners, only stay within 2e-3 of
    // them.
    for (const auto& p : pts)
      EXPECT_LE(ge->closestPointTo(p).distanceTo(p), 2e-3);
  }
  odDbUnregisterGeometricEntities();
}

TEST(kvnOCToolsApprox, PassingPointsAndDistances)
{
  // A degree-1 NURBS passes through every control point.
  OdGePoint3dArray pts;
  for (const auto& p : { OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 3, 0) })
    pts.append(p);
  OdGeDoubleArray k;
  for (double v : { 0.0, 0.0, 1.0, 2.0, 3.0, 3.0 })
    k.append(v);
  const OdGeNurbCurve3d poly(1, OdGeKnotVector(k), pts);
  OdGePoint3dArray passing;
  OdGeDoubleArray distances;
  kvnOCTools::getSplinePassingPointsAndDistances(&poly, passing, distances, false);
  ASSERT_EQ(passing.size(), 4u);
  // The sides are 1, 1 and 3 long, so the running distances are 0, 1, 2 and 5.
  EXPECT_NEAR(distances[1], 1.0, 1e-6);
  EXPECT_NEAR(distances[3], 5.0, 1e-6);
  kvnOCTools::getSplinePassingPointsAndDistances(&poly, passing, distances, true);
  // With the flag set, (1, 0, 0) drops out because it lies straight between its neighbours. The
  // arrays are reused, so the count of three also shows that each call starts them afresh.
  ASSERT_EQ(passing.size(), 3u);
  EXPECT_EQ(passing[1], OdGePoint3d(2, 0, 0));

  // Control points off the curve except the ends: two points, 0 and the length.
  OdGePoint3dArray wave;
  for (int i = 0; i < 4; ++i)
    wave.append(OdGePoint3d(i, (i % 3) ? 2.0 : 0.0, 0));
  OdGeDoubleArray bk;
  for (double v : { 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0 })
    bk.append(v);
  const OdGeNurbCurve3d bez(3, OdGeKnotVector(bk), wave);
  kvnOCTools::getSplinePassingPointsAndDistances(&bez, passing, distances, false);
  ASSERT_EQ(passing.size(), 2u);
  EXPECT_NEAR(distances[0], 0.0, 1e-9);
  // The two inner poles at height 2 only pull the curve towards them, so the second distance is
  // the arc length of the whole curve.
  EXPECT_NEAR(distances[1], bez.length(0.0, 1.0), 1e-9);
}

// Closed outlines of 60 corners, the way outlines are drawn: a polygon and a
// chain of bowed cubic sides. Through the curve and through the spline
// entity, each corner is found once in order, its distance the sum of the
// smooth sides' lengths before it, the closing one the whole length.
TEST(kvnOCToolsApprox, PassingPointsOfClosedOutlinesLieAtTheirLengths)
{
  OdDbRuntimeScope runtime;
  odDbRegisterGeometricEntities();
  const int corners = 60;
  // The index wraps, so corner 60 is exactly corner 0 and the outline closes without a rounding
  // gap. The radius swings between 5.2 and 6.8, which gives sides of different lengths.
  const auto corner = [&](int i) {
    const double a = 2.0 * kPi * (i % corners) / corners, r = 6.0 + 0.8 * std::sin(5 * a);
    return OdGePoint3d(r * std::cos(a), r * std::sin(a), 0.0);
  };
  for (int degree : { 1, 3 })
  {
    SCOPED_TRACE(degree);
    // Each side a span between knots of full multiplicity.
    OdGePoint3dArray poles;
    OdGeDoubleArray knots;
    knots.append(0.0);
    for (int i = 0; i < corners; ++i)
    {
      const OdGePoint3d a = corner(i), b = corner(i + 1);
      poles.append(a);
      // The inner poles of a cubic side stand off the chord: only the
      // corners are on the curve.
      const OdGeVector3d chord = b - a, out(chord.y, -chord.x, 0.0);
      // The normal is as long as the chord, so the two inner poles of a cubic side stand off by
      // 0.3 of its length. At degree 1 the loop adds none.
      for (int k = 1; k < degree; ++k)
        poles.append(a + chord * (double(k) / degree) + out * 0.3);
      // Together with the single 0 above, the first corner gets degree + 1 zeros, and each later
      // one degree copies. For degree 3 that makes 1 + 180 + 4 = 185 knots for 181 poles, as 181 +
      // 3 + 1 requires.
      for (int m = 0; m < degree; ++m)
        knots.append(double(i));
    }
    poles.append(corner(0));
    for (int m = 0; m <= degree; ++m)
      knots.append(double(corners));
    const OdGeNurbCurve3d curve(degree, OdGeKnotVector(knots), poles);
    OdDbSplinePtr entity = OdDbSpline::createObject();
    ASSERT_EQ(entity->setNurbsData(degree, false, true, false, poles, knots, OdGeDoubleArray()), eOk);
    // Both overloads, for the geometric curve and for the entity, must give the same points and
    // distances from the same data.
    for (int form = 0; form < 2; ++form)
    {
      SCOPED_TRACE(form == 0 ? "curve" : "spline entity");
      OdGePoint3dArray passing;
      OdGeDoubleArray distances;
      if (form == 0)
        kvnOCTools::getSplinePassingPointsAndDistances(&curve, passing, distances, false);
      else
        kvnOCTools::getSplinePassingPointsAndDistances(entity.get(), passing, distances, false);
      ASSERT_EQ(passing.size(), unsigned(corners + 1));
      ASSERT_EQ(distances.size(), passing.size());
      double along = 0.0;
      for (int i = 0; i <= corners; ++i)
      {
        EXPECT_TRUE(passing[i].isEqualTo(corner(i))) << i;
        EXPECT_NEAR(distances[i], along, 1e-7) << i;
        // Added after the comparison, so corner i is measured against the sides before it only and
        // the first distance must be 0.
        along += curve.length(double(i), double(i + 1));
      }
    }
  }
  odDbUnregisterGeometricEntities();
}
