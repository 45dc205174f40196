/*
 * Exercises the kvnOCTools conversions between the drawing geometry classes (OdGe) and Open
 * CASCADE, covering splines, matrices, arrays and a few curve queries. The usual pattern is to
 * build a value on one side, convert it, and compare evaluated points or stored data within a
 * tolerance; several tests then convert back and compare with the start. Other cases fix the
 * answer for input that cannot be converted, which is a null handle, a false result or an
 * exception depending on the function. The test that creates a spline entity must register the
 * entity classes first and unregister them last.
 */
#include "kvnOCTools.h"
#include "kvnOCTestUtils.h"

#include "OdGeNurbCurve3d.h"
#include "OdGeKnotVector.h"
#include "OdGeLineSeg3d.h"
#include "OdGeLine3d.h"
#include "OdGeCircArc3d.h"
#include "OdGeEllipArc3d.h"
#include "OdGeOffsetCurve3d.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeExternalCurve3d.h"
#include "OdGeMatrix3d.h"
#include "OdGeScale3d.h"
#include "OdDbSpline.h"
#include "OdDbGeometricEntities.h"
#include "OdDbServicesTestUtils.h"

#include <GeomAdaptor_Curve.hxx>
#include <Standard_ConstructionError.hxx>
#include <Standard_OutOfRange.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
  const double kPi = 3.14159265358979323846;

  using octest::doubles;

  // Point i is (i, sin(0.7 i), 0.1 i). Since x grows by 1 at each step, no two poles coincide,
  // whatever n is.
  OdGePoint3dArray wave(int n)
  {
    OdGePoint3dArray pts;
    for (int i = 0; i < n; ++i)
      pts.append(OdGePoint3d(i, std::sin(0.7 * i), 0.1 * i));
    return pts;
  }

  // The tolerance applies to each axis separately, not to the distance. The checks are non-fatal,
  // so a loop that calls this goes on to its next sample.
  void expectNear(const gp_Pnt& a, const OdGePoint3d& b, double tol)
  {
    EXPECT_NEAR(a.X(), b.x, tol);
    EXPECT_NEAR(a.Y(), b.y, tol);
    EXPECT_NEAR(a.Z(), b.z, tol);
  }
}

TEST(kvnOCToolsNurbs, DrawingNurbsAndBSplinesEvaluateAlike)
{
  // Degree 3 with 7 poles needs 7 + 3 + 1 = 11 knots. The four equal values at each end clamp the
  // curve to its first and last pole.
  const OdGeDoubleArray knots = doubles({ 0, 0, 0, 0, 0.3, 0.5, 0.8, 1, 1, 1, 1 });
  const OdGePoint3dArray pts = wave(7);
  // The weights differ because equal weights describe the same curve as no weights at all, and
  // then the rational pass would prove nothing new.
  OdGeDoubleArray w = doubles({ 1, 2, 0.5, 1, 3, 1, 1 });
  for (bool rational : { false, true })
  {
    const OdGeNurbCurve3d nurb = rational ? OdGeNurbCurve3d(3, OdGeKnotVector(knots), pts, w)
                                          : OdGeNurbCurve3d(3, OdGeKnotVector(knots), pts);
    opencascade::handle<Geom_BSplineCurve> bs = kvnOCTools::ocConvertCurve(&nurb, false);
    // This has to be a fatal check, because the lines below dereference the handle.
    ASSERT_FALSE(bs.IsNull());
    EXPECT_EQ(bs->IsRational(), rational);
    // Open CASCADE stores each distinct knot once with a multiplicity: the 11 values become 0,
    // 0.3, 0.5, 0.8 and 1, with 0 counted four times.
    EXPECT_EQ(bs->NbKnots(), 5);
    EXPECT_EQ(bs->Multiplicity(1), 4);
    // The samples take in both ends, the interior knot 0.3 and points inside spans.
    for (double t : { 0.0, 0.1, 0.3, 0.42, 0.77, 1.0 })
      expectNear(bs->Value(t), nurb.evalPoint(t), 1e-12);

    // And back: the same data.
    OdGeNurbCurve3d back;
    kvnOCTools::ocConvertCurve(bs.get(), back);
    EXPECT_TRUE(back.isEqualTo(nurb, OdGeTol(1e-12)));
    // The knots must come back as the flat list with its repeats, not as the five distinct values.
    EXPECT_TRUE(kvnOCTools::odgeArrayEqual(back.knots().getArray(), knots));
  }
}

TEST(kvnOCToolsNurbs, KnotsAHairApartGiveANullHandleAndNoException)
{
  // 0.5 and 0.5 + 1e-11 are distinct values but count each other: 4 + 2 + 2 + 4 = 12 for 10 knots.
  const OdGeDoubleArray knots = doubles({ 0, 0, 0, 0, 0.5, 0.5 + 1e-11, 1, 1, 1, 1 });
  opencascade::handle<Geom_BSplineCurve> bs;
  // The handle is declared outside the macro so that the result can still be examined after the
  // call.
  EXPECT_NO_THROW(bs = kvnOCTools::ocCreateCurve(3, false, wave(6), OdGeDoubleArray(), knots, false));
  EXPECT_TRUE(bs.IsNull());
  // Values are counted within a tolerance, so 0.5 and 0.5 + 1e-11 together give 2. An empty list
  // gives 0.
  EXPECT_EQ(kvnOCTools::KnotMultiplicity(knots, 0.5), 2);
  EXPECT_EQ(kvnOCTools::KnotMultiplicity(OdGeDoubleArray(), 0.5), 0);
  // A knot count that does not match the poles.
  EXPECT_TRUE(kvnOCTools::ocConvertCurve(3, false, wave(5), OdGeDoubleArray(), doubles({ 0, 0, 0, 0, 1, 1, 1, 1 }),
    false).IsNull());
}

TEST(kvnOCToolsNurbs, RoundingCutsKnotsAndPolesToSixDecimals)
{
  OdGePoint3dArray pts = wave(4);
  // Digits are cut off toward zero, not rounded to nearest: 0.1234567 becomes 0.123456 rather than
  // 0.123457, and -2.0000009 becomes -2.0 rather than -2.000001.
  pts[1] = OdGePoint3d(0.1234567, -2.0000009, 5);
  const OdGeDoubleArray knots = doubles({ 0, 0, 0, 0, 1.0000001, 1.0000001, 1.0000001, 1.0000001 });
  opencascade::handle<Geom_BSplineCurve> bs = kvnOCTools::ocConvertCurve(3, false, pts, OdGeDoubleArray(), knots, true);
  ASSERT_FALSE(bs.IsNull());
  EXPECT_DOUBLE_EQ(bs->Pole(2).X(), 0.123456);
  EXPECT_DOUBLE_EQ(bs->Pole(2).Y(), -2.0);
  EXPECT_DOUBLE_EQ(bs->Pole(2).Z(), 5.0);
  // All four end knots are cut to the same 1.0, so they still form a single knot.
  EXPECT_DOUBLE_EQ(bs->Knot(2), 1.0);
}

TEST(kvnOCToolsNurbs, RoundingKeepsValuesBeyondTheIntegerRange)
{
  OdGePoint3dArray pts = wave(4);
  // Scaled by a million, these values do not fit a 64-bit integer, which ends near 9.2e18. Doubles
  // of this size have no decimals to cut, so exact equality is expected.
  pts[1] = OdGePoint3d(6.8e44, -1e300, 5);
  const OdGeDoubleArray knots = doubles({ 0, 0, 0, 0, 1, 1, 1, 1 });
  opencascade::handle<Geom_BSplineCurve> bs = kvnOCTools::ocConvertCurve(3, false, pts, OdGeDoubleArray(), knots, true);
  ASSERT_FALSE(bs.IsNull());
  EXPECT_EQ(bs->Pole(2).X(), 6.8e44);
  EXPECT_EQ(bs->Pole(2).Y(), -1e300);
}

TEST(kvnOCToolsNurbs, BezierPeriodicAndSplineEntity)
{
  // The runtime and the entity classes must be in place before OdDbSpline::createObject is called
  // further down.
  OdDbRuntimeScope runtime;
  odDbRegisterGeometricEntities();
  TColgp_Array1OfPnt poles(1, 4);
  for (int i = 1; i <= 4; ++i)
    poles(i) = gp_Pnt(i, i * i, 0);
  opencascade::handle<Geom_BezierCurve> bez = new Geom_BezierCurve(poles);
  // A cubic Bezier curve is a spline with no interior knots, so its four poles go with the knots 0
  // and 1, each four times.
  std::shared_ptr<OdGeNurbCurve3d> nurb = kvnOCTools::ocConvertCurve(bez.get());
  EXPECT_TRUE(kvnOCTools::odgeArrayEqual(nurb->knots().getArray(), doubles({ 0, 0, 0, 0, 1, 1, 1, 1 })));
  ASSERT_EQ(nurb->numControlPoints(), 4);
  for (double t : { 0.0, 0.25, 0.9 })
    expectNear(bez->Value(t), nurb->evalPoint(t), 1e-12);

  // A periodic Open CASCADE curve comes out as the same curve, not periodic.
  opencascade::handle<Geom_BSplineCurve> bs =
    kvnOCTools::ocConvertCurve(3, false, wave(8), OdGeDoubleArray(), doubles({ 0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1 }), false);
  ASSERT_FALSE(bs.IsNull());
  // SetPeriodic changes the curve in place, so it is applied to a copy. The converted result is
  // compared with that copy, not with bs.
  opencascade::handle<Geom_BSplineCurve> periodic = opencascade::handle<Geom_BSplineCurve>::DownCast(bs->Copy());
  periodic->SetPeriodic();
  ASSERT_TRUE(periodic->IsPeriodic());
  OdGeNurbCurve3d fromPeriodic;
  kvnOCTools::ocConvertCurve(periodic.get(), fromPeriodic);
  EXPECT_FALSE(fromPeriodic.isPeriodicFlag());
  for (double t : { 0.05, 0.5, 0.95 })
    expectNear(periodic->Value(t), fromPeriodic.evalPoint(t), 1e-9);

  OdDbSplinePtr spline = OdDbSpline::createObject();
  // Five poles of degree 3 take 9 knots, and the empty weight array goes with the false rational
  // flag.
  ASSERT_EQ(spline->setNurbsData(3, false, false, false, wave(5), doubles({ 0, 0, 0, 0, 0.5, 1, 1, 1, 1 }),
    OdGeDoubleArray()), eOk);
  opencascade::handle<Geom_BSplineCurve> fromEntity = kvnOCTools::ocConvertCurve(spline.get(), false);
  ASSERT_FALSE(fromEntity.IsNull());
  EXPECT_EQ(fromEntity->NbPoles(), 5);
  // The clamped end makes the curve finish exactly on its last pole.
  expectNear(fromEntity->EndPoint(), wave(5)[4], 1e-12);

  int degree = 0;
  // The outputs start with values that differ from the expected ones, so a call that left them
  // unset would fail the checks.
  bool rational = true, per = true;
  OdGePoint3dArray pts;
  OdGeDoubleArray weights = doubles({ 9 });
  OdGeKnotVector knots;
  double s = -1, e = -1;
  // The end parameter may be null when the caller does not want it; the start is still delivered.
  kvnOCTools::getNurbsData(nurb.get(), degree, rational, per, knots, pts, weights, &s, nullptr);
  EXPECT_EQ(degree, 3);
  EXPECT_FALSE(rational);
  EXPECT_EQ(pts.size(), 4u);
  // Appended to what was there.
  ASSERT_EQ(weights.size(), 5u);
  EXPECT_EQ(weights[0], 9.0);
  // A polynomial curve still delivers a weight of 1.0 for each control point: the one entry
  // already there plus four makes five.
  EXPECT_EQ(weights[1], 1.0);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(e, -1.0);
  // The entity is let go before its classes are unregistered; left to the end of the scope, it
  // would be destroyed after them.
  spline.release();
  odDbUnregisterGeometricEntities();
}

TEST(kvnOCToolsMatrices, SimilaritiesRoundTripAndOthersAreRefused)
{
  const OdGeMatrix3d rotation = OdGeMatrix3d::rotation(0.7, OdGeVector3d(1, 2, 3).normal(), OdGePoint3d(1, 0, 2));
  // Read from right to left: scale by 2.5 about the origin, then rotate, then move.
  const OdGeMatrix3d similar = OdGeMatrix3d::translation(OdGeVector3d(5, -1, 2)) * rotation * OdGeMatrix3d::scaling(2.5);
  OdGeMatrix3d mirror;
  // Mirroring in a point maps p to 2c - p, so (0.3, -4, 7) goes to (1.7, 6, -5). That is a uniform
  // scale of -1, which gp_Trsf can hold.
  mirror.setToMirroring(OdGePoint3d(1, 1, 1));
  for (const OdGeMatrix3d& m : { OdGeMatrix3d::kIdentity, rotation, similar, mirror })
  {
    const gp_Trsf trsf = kvnOCTools::ocMatrixConv(m);
    const OdGePoint3d p(0.3, -4, 7);
    // The same point goes through both libraries, so a transposed rotation or a misplaced
    // translation shows up as a different result.
    OdGePoint3d q = p;
    q.transformBy(m);
    gp_Pnt r = kvnOCTools::ocPtConv(p);
    r.Transform(trsf);
    expectNear(r, q, 1e-9);
    EXPECT_TRUE(kvnOCTools::ocMatrixConv(trsf).isEqualTo(m, OdGeTol(1e-9)));
  }

  // A shear keeps the determinant at 1, so looking at the determinant alone would let it through;
  // its axes are no longer perpendicular.
  OdGeMatrix3d shear;
  shear(0, 1) = 0.5;
  const OdGeMatrix3d nonUniform = OdGeMatrix3d::scaling(OdGeScale3d(1, 2, 1));
  OdGeMatrix3d singular = OdGeMatrix3d::scaling(0.0);
  OdGeMatrix3d perspective;
  // gp_Trsf has no place for a bottom row other than 0 0 0 1.
  perspective(3, 0) = 0.1;
  for (const OdGeMatrix3d& m : { shear, nonUniform, singular, perspective })
    EXPECT_THROW(kvnOCTools::ocMatrixConv(m), Standard_ConstructionError);
}

TEST(kvnOCToolsArrays, CopiesFollowTheirSizingRules)
{
  NCollection_Array1<double> src(3, 7);
  for (int i = 3; i <= 7; ++i)
    src(i) = i * 10.0;
  OdGeDoubleArray d;
  // Offset 1 and count 2 pick src(4) and src(5), that is 40 and 50. The target still gets the full
  // source length of 5, not 2.
  kvnOCTools::ocArrayCopy(src, &d, 1, 2);
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d[0], 40.0);
  EXPECT_EQ(d[1], 50.0);

  NCollection_Array1<double> back;
  // A count of -1 takes everything from the offset on. The new bounds start at 1, so back(2) is
  // d[1].
  kvnOCTools::ocArrayCopy(d, &back, 0, -1);
  EXPECT_EQ(back.Lower(), 1);
  EXPECT_EQ(back.Upper(), 5);
  EXPECT_EQ(back(2), 50.0);

  NCollection_Array1<gp_Pnt> pts(1, 4);
  for (int i = 1; i <= 4; ++i)
    pts(i) = gp_Pnt(i, 0, -i);
  OdGePoint3dArray od;
  // Here the number is an index within the source's own bounds, not an offset: 2 copies points 2
  // to 4. That is why 0, below the lower bound 1, throws further down.
  kvnOCTools::ocArrayCopy(pts, &od, 2);
  ASSERT_EQ(od.size(), 3u);
  EXPECT_EQ(od[0], OdGePoint3d(2, 0, -2));
  EXPECT_EQ(od[2], OdGePoint3d(4, 0, -4));
  EXPECT_THROW(kvnOCTools::ocArrayCopy(pts, &od, 0), Standard_OutOfRange);

  NCollection_Array1<gp_Pnt> oc(1, 9);
  // The target is resized to the source, from nine points to three.
  kvnOCTools::ocArrayCopy(od, &oc);
  ASSERT_EQ(oc.Length(), 3);
  EXPECT_EQ(oc(3).X(), 4.0);
  kvnOCTools::ocArrayCopy(OdGePoint3dArray(), &oc);
  EXPECT_EQ(oc.Length(), 0);

  // An array of the same length that only borrows its buffer is replaced:
  // the buffer keeps its points, the array gets its own, bounds 1..3.
  gp_Pnt kept[3] = {gp_Pnt(7, 7, 7), gp_Pnt(8, 8, 8), gp_Pnt(9, 9, 9)};
  NCollection_Array1<gp_Pnt> borrowed(kept[0], 0, 2);
  kvnOCTools::ocArrayCopy(od, &borrowed);
  EXPECT_EQ(borrowed.Lower(), 1);
  EXPECT_EQ(borrowed(1).X(), 2.0);
  EXPECT_EQ(borrowed(3).Z(), -4.0);
  EXPECT_EQ(kept[0].X(), 7.0);
  EXPECT_EQ(kept[2].X(), 9.0);
  // One of its own and of the same length is written again in place.
  const gp_Pnt* before = &borrowed.First();
  kvnOCTools::ocArrayCopy(od, &borrowed);
  // An unchanged address shows that no new buffer was allocated.
  EXPECT_EQ(&borrowed.First(), before);
  EXPECT_EQ(borrowed(2).X(), 3.0);

  // Large copies go parallel and give the same result.
  OdGePoint3dArray big;
  for (int i = 0; i < 300000; ++i)
    big.append(OdGePoint3d(i, 2.0 * i, -i));
  kvnOCTools::ocArrayCopy(big, &oc);
  ASSERT_EQ(oc.Length(), 300000);
  // The last element catches a range that stops short; oc(300000) is big[299999] because the
  // bounds start at 1.
  EXPECT_EQ(oc(300000).Y(), 2.0 * 299999);
}

TEST(kvnOCToolsQueries, ClassificationArraysAndProjection)
{
  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  const OdGeLine3d line(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis);
  const OdGeCircArc3d arc(OdGePoint3d(), OdGeVector3d::kZAxis, 1.0);
  const OdGeEllipArc3d ell(OdGePoint3d(), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 2, 1);
  const OdGeNurbCurve3d nurb(3, OdGeKnotVector(doubles({ 0, 0, 0, 0, 1, 1, 1, 1 })), wave(4));
  const OdGeOffsetCurve3d off(seg, OdGeVector3d::kZAxis, 1.0);
  OdGeCurve3dPtrArray pieces;
  pieces.push_back(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(seg)));
  const OdGeCompositeCurve3d comp(pieces);
  // An external curve is classified by the curve it wraps, and one that wraps nothing falls under
  // the other curves.
  const OdGeExternalCurve3d extArc(arc), extNone;
  const struct
  {
    const OdGeCurve3d* curve;
    GeomAbs_CurveType type;
  } cases[] = { { &seg, GeomAbs_Line }, { &line, GeomAbs_Line }, { &arc, GeomAbs_Circle }, { &ell, GeomAbs_Ellipse },
    { &nurb, GeomAbs_BSplineCurve }, { &off, GeomAbs_OffsetCurve }, { &comp, GeomAbs_OtherCurve },
    { &extArc, GeomAbs_Circle }, { &extNone, GeomAbs_OtherCurve } };
  for (const auto& c : cases)
    EXPECT_EQ(kvnOCTools::GetOcCurveType(c.curve), c.type) << c.curve->type();

  // A difference of 1e-10 passes as equal while 3e-10 does not, so the limit lies between the two.
  EXPECT_TRUE(kvnOCTools::odgeArrayEqual(doubles({ 0, 2 }), doubles({ 1e-10, 2 })));
  EXPECT_FALSE(kvnOCTools::odgeArrayEqual(doubles({ 1, 2 }), doubles({ 1 + 3e-10, 2 })));
  EXPECT_FALSE(kvnOCTools::odgeArrayEqual(doubles({ 1 }), doubles({ 1, 1 })));
  EXPECT_TRUE(kvnOCTools::odgeArrayEqual(OdGeDoubleArray(), OdGeDoubleArray()));
  OdGePoint3dArray a = wave(3), b = wave(3);
  EXPECT_TRUE(kvnOCTools::odgeArrayEqual(a, b));
  b[2].z += 1e-9;
  EXPECT_FALSE(kvnOCTools::odgeArrayEqual(a, b));

  opencascade::handle<Geom_BSplineCurve> bs = kvnOCTools::ocConvertCurve(&nurb, false);
  gp_Pnt closest(99, 99, 99);
  ASSERT_TRUE(kvnOCTools::ocProjectPointOnCurve(gp_Pnt(1.5, 3, 0), bs, closest));
  // The drawing library's own projection serves as an independent reference.
  const OdGePoint3d expected = nurb.closestPointTo(OdGePoint3d(1.5, 3, 0));
  expectNear(closest, expected, 1e-7);
  // With no curve the call returns false and must leave the output point as it was.
  gp_Pnt untouched(7, 7, 7);
  EXPECT_FALSE(kvnOCTools::ocProjectPointOnCurve(gp_Pnt(0, 0, 0), nullptr, untouched));
  EXPECT_EQ(untouched.X(), 7.0);
  EXPECT_EQ(kvnOCTools::getClosestPointToCurve(bs, gp_Pnt(1, 1, 1), closest), eOk);
}
