/*
 * Checks the conversion of whole curves between the drawing geometry classes, Open CASCADE curves
 * and shapes, and drawing entities. Curves are sent across and brought back, then compared mainly
 * by their end points, since the two libraries may use different parameters for the same shape.
 * Further tests cover the ranges given to unbounded lines, the chaining of loose edges into a
 * composite, the splitting of complex curves and the fitting of an interval to two points.
 * Degenerate input is expected to give either a null handle or an exception, depending on the
 * case.
 */
#include "kvnOCTools.h"
#include "kvnOCXSplineOps.h"
#include "kvnOCTestUtils.h"

#include "OdGeLineSeg3d.h"
#include "OdGeLine3d.h"
#include "OdGeRay3d.h"
#include "OdGeCircArc3d.h"
#include "OdGeEllipArc3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeOffsetCurve3d.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeExternalCurve3d.h"
#include "OdGeKnotVector.h"
#include "OdError.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLine.h"
#include "OdDbCircle.h"
#include "OdDbServicesTestUtils.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <GC_MakeSegment.hxx>
#include <Geom_OffsetCurve.hxx>
#include <ShapeExtend_ComplexCurve.hxx>
#include <Standard_ConstructionError.hxx>
#include <TopoDS_Compound.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
  const double kPi = 3.14159265358979323846;

  using octest::doubles;

  // Six poles of degree 3 take 10 knots, and the curve runs from 0 to 1. The weights repeat 1.0,
  // 1.3, 1.6, so the rational form is a different curve from the polynomial one.
  OdGeNurbCurve3d cubic(bool rational)
  {
    OdGePoint3dArray pts;
    OdGeDoubleArray w;
    for (int i = 0; i < 6; ++i)
    {
      pts.append(OdGePoint3d(i, std::cos(i * 1.1), 0.2 * i));
      w.append(1.0 + 0.3 * (i % 3));
    }
    const OdGeKnotVector k(doubles({ 0, 0, 0, 0, 0.4, 0.7, 1, 1, 1, 1 }));
    return rational ? OdGeNurbCurve3d(3, k, pts, w) : OdGeNurbCurve3d(3, k, pts);
  }

  OdGePoint3d at(const opencascade::handle<Geom_Curve>& c, double t) { return kvnOCTools::ocPtConv(c->Value(t)); }

  // Start is compared with start and end with end, so a curve that comes back reversed fails
  // unless its ends coincide. The fatal checks leave only this helper; the calling test goes on.
  void expectEnds(const OdGeCurve3d& a, const OdGeCurve3d& b, double tol, const char* what)
  {
    OdGePoint3d as, ae, bs, be;
    ASSERT_TRUE(a.hasStartPoint(as) && a.hasEndPoint(ae)) << what;
    ASSERT_TRUE(b.hasStartPoint(bs) && b.hasEndPoint(be)) << what;
    EXPECT_LE(as.distanceTo(bs), tol) << what;
    EXPECT_LE(ae.distanceTo(be), tol) << what;
  }

  TopoDS_Edge segmentEdge(const gp_Pnt& a, const gp_Pnt& b) { return BRepBuilderAPI_MakeEdge(a, b).Edge(); }
}

TEST(kvnOCToolsCurves, EveryDrawingKindGoesThereAndBack)
{
  OdGeNurbCurve3d narrowed = cubic(true);
  // The interval is narrower than the knot range 0 to 1, so a conversion that looked only at the
  // knots would give the wrong ends.
  narrowed.setInterval(OdGeInterval(0.1, 0.85));
  const OdGeLineSeg3d seg(OdGePoint3d(1, 2, 3), OdGePoint3d(4, -2, 0));
  const OdGeCircArc3d full(OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis, 2.0);
  // A tilted plane and a start angle other than zero reveal a lost reference direction or a range
  // that silently restarts at 0.
  const OdGeCircArc3d partial(OdGePoint3d(0, 0, 5), OdGeVector3d(0, 1, 1).normal(), OdGeVector3d::kXAxis, 3.0, 0.5,
    2.5);
  const OdGeEllipArc3d ell(OdGePoint3d(0, 0, 1), OdGeVector3d(1, 1, 0).normal(), OdGeVector3d(-1, 1, 0).normal(), 4.0,
    1.5, -0.4, 3.0);
  const OdGeNurbCurve3d poly = cubic(false), rat = cubic(true);
  const OdGeOffsetCurve3d off(OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0)), OdGeVector3d::kZAxis, 1.5);
  // The external curve wraps the partial arc, so it must convert as that arc does.
  const OdGeExternalCurve3d ext(partial);
  const struct
  {
    const char* name;
    const OdGeCurve3d* curve;
  } cases[] = { { "segment", &seg }, { "full circle", &full }, { "partial arc", &partial }, { "ellipse arc", &ell },
    { "polynomial nurbs", &poly }, { "rational nurbs", &rat }, { "narrowed nurbs", &narrowed }, { "offset", &off },
    { "external", &ext } };
  for (const auto& c : cases)
  {
    const opencascade::handle<Geom_Curve> oc = kvnOCTools::convertToGeomCurve(c.curve);
    ASSERT_FALSE(oc.IsNull()) << c.name;
    OdGePoint3d s, e;
    c.curve->hasStartPoint(s);
    c.curve->hasEndPoint(e);
    // The ends are taken from the converted curve's own parameter range, which need not match the
    // range of the source.
    EXPECT_LE(at(oc, oc->FirstParameter()).distanceTo(s), 1e-6) << c.name;
    EXPECT_LE(at(oc, oc->LastParameter()).distanceTo(e), 1e-6) << c.name;
    const OdSharedPtr<OdGeCurve3d> back = kvnOCTools::convertToGeCurve(oc);
    ASSERT_FALSE(back.isNull()) << c.name;
    expectEnds(*back, *c.curve, 1e-6, c.name);
    // A point in the middle lies on the original too.
    const OdGeInterval r = back->interval();
    // Ends alone would not tell an arc from its complement, which joins the same two points the
    // other way round; the middle point does.
    const OdGePoint3d mid = back->evalPoint(0.5 * (r.lowerBound() + r.upperBound()));
    EXPECT_LE(c.curve->closestPointTo(mid).distanceTo(mid), 1e-6) << c.name;
  }
}

TEST(kvnOCToolsCurves, LinesSegmentsAndCirclesKeepTheirStatedRanges)
{
  const OdGeLine3d xAxis(OdGePoint3d(), OdGeVector3d::kXAxis);
  const opencascade::handle<Geom_TrimmedCurve> unbounded = kvnOCTools::ocLine(&xAxis);
  // An unbounded line has no ends of its own, so it is cut to 500 on either side of its origin.
  EXPECT_NEAR(unbounded->StartPoint().X(), -500.0, 1e-9);
  EXPECT_NEAR(unbounded->EndPoint().X(), 500.0, 1e-9);
  OdGeRay3d ray(OdGePoint3d(2, 0, 0), OdGeVector3d::kXAxis);
  const opencascade::handle<Geom_TrimmedCurve> fromRay = kvnOCTools::ocLine(&ray);
  // A ray keeps its own start, the lower bound of its interval, and is given a length of 1000
  // direction vectors from there.
  const OdGeInterval rr = ray.interval();
  EXPECT_NEAR(fromRay->StartPoint().Distance(kvnOCTools::ocPtConv(ray.evalPoint(rr.lowerBound()))), 0.0, 1e-9);
  EXPECT_NEAR(fromRay->StartPoint().Distance(fromRay->EndPoint()), 1000.0 * ray.direction().length(), 1e-6);

  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 4, 0));
  const opencascade::handle<Geom_Curve> oc = kvnOCTools::convertToGeomCurve(&seg);
  EXPECT_TRUE(oc->IsKind(STANDARD_TYPE(Geom_TrimmedCurve)));
  EXPECT_NEAR(oc->FirstParameter(), 0.0, 1e-12);
  // The line beneath the segment has a unit direction, so the parameter measures distance: the
  // vector (3, 4, 0) gives the range 0 to 5.
  EXPECT_NEAR(oc->LastParameter(), 5.0, 1e-12);

  const OdGeCircArc3d full(OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis, 2.0);
  const opencascade::handle<Geom_Curve> circle = kvnOCTools::convertToGeomCurve(&full);
  EXPECT_NEAR(circle->FirstParameter(), 0.0, 1e-12);
  EXPECT_NEAR(circle->LastParameter(), 2 * kPi, 1e-12);
  // A full circle must return as a circular arc from 0 to 2 pi that starts on the X axis, not as a
  // spline of the same shape.
  const OdSharedPtr<OdGeCurve3d> back = kvnOCTools::convertToGeCurve(circle);
  ASSERT_EQ(back->type(), OdGe::kCircArc3d);
  const auto* arc = static_cast<const OdGeCircArc3d*>(back.get());
  EXPECT_TRUE(arc->refVec().isEqualTo(OdGeVector3d::kXAxis));
  EXPECT_NEAR(arc->startAng(), 0.0, 1e-12);
  EXPECT_NEAR(arc->endAng(), 2 * kPi, 1e-12);

  // Degenerate input gives Open CASCADE's errors or the null handle.
  const OdGeLineSeg3d point(OdGePoint3d(1, 1, 1), OdGePoint3d(1, 1, 1));
  // Equal end points give no direction for a line, so the result is a null handle and not an
  // exception.
  EXPECT_TRUE(kvnOCTools::ocLine(&point).IsNull());
  // The zero vector cannot be made into the unit direction an offset curve needs, and that error
  // reaches the caller.
  const OdGeOffsetCurve3d flat(seg, OdGeVector3d::kIdentity, 1.0);
  EXPECT_THROW(kvnOCTools::convertToGeomCurve(&flat), Standard_ConstructionError);
  // A spline without poles gives a null handle, so callers have to test the result before using
  // it.
  const OdGeNurbCurve3d empty;
  EXPECT_TRUE(kvnOCTools::convertToGeomCurve(&empty).IsNull());
  OdGeCurve3dPtrArray pieces;
  pieces.push_back(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(seg)));
  // The second piece starts at (3, 4, 0), where the first ends, and goes on to (3, 6, 0).
  pieces.push_back(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(seg.endPoint(), seg.endPoint() + OdGeVector3d(0, 2, 0))));
  const OdGeCompositeCurve3d comp(pieces);
  // A composite goes through the complex-curve wrapper, ends where the composite ends.
  const opencascade::handle<Geom_Curve> complex = kvnOCTools::convertToGeomCurve(&comp);
  ASSERT_FALSE(complex.IsNull());
  EXPECT_TRUE(kvnOCTools::ocPtConv(complex->Value(complex->FirstParameter())).isEqualTo(seg.startPoint(), OdGeTol(1e-9)));
  EXPECT_TRUE(kvnOCTools::ocPtConv(complex->Value(complex->LastParameter()))
                .isEqualTo(seg.endPoint() + OdGeVector3d(0, 2, 0), OdGeTol(1e-9)));
}

TEST(kvnOCToolsCurves, ShapesBecomeChainedComposites)
{
  const gp_Pnt a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(2, 1, 0), far(9, 9, 9), far2(9, 10, 9);
  // a-b, c-d, b-c: the piece met before its neighbour is still chained (a-b-c-d).
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  builder.Add(compound, segmentEdge(a, b));
  builder.Add(compound, segmentEdge(c, d));
  builder.Add(compound, segmentEdge(b, c));
  OdSharedPtr<OdGeCurve3d> curve = kvnOCTools::convertToGeCurve(compound);
  ASSERT_EQ(curve->type(), OdGe::kCompositeCrv3d);
  // All three edges must be present; a single pass in the order added would meet c-d before
  // anything reaches c.
  EXPECT_EQ(static_cast<OdGeCompositeCurve3d*>(curve.get())->numCurves(), 3);
  OdGePoint3d s, e;
  curve->hasStartPoint(s);
  curve->hasEndPoint(e);
  EXPECT_LE(s.distanceTo(OdGePoint3d(0, 0, 0)), 1e-9);
  EXPECT_LE(e.distanceTo(OdGePoint3d(2, 1, 0)), 1e-9);

  // Reversed pieces are turned; pieces that touch nothing are left out.
  TopoDS_Compound mixed;
  builder.MakeCompound(mixed);
  // b-a and c-b both run against the order a, b, c and meet at b. The far edge stands between
  // them, so it must not stop the search.
  builder.Add(mixed, segmentEdge(b, a));
  builder.Add(mixed, segmentEdge(far, far2));
  builder.Add(mixed, segmentEdge(c, b));
  curve = kvnOCTools::convertToGeCurve(mixed);
  // Two unit edges remain, which gives a count of 2 and a length of 2. The direction of the chain
  // is left unchecked.
  EXPECT_EQ(static_cast<OdGeCompositeCurve3d*>(curve.get())->numCurves(), 2);
  EXPECT_NEAR(curve->length(), 2.0, 1e-9);

  // A narrower edge range gives a trimmed piece.
  const opencascade::handle<Geom_TrimmedCurve> line = GC_MakeSegment(a, gp_Pnt(10, 0, 0)).Value();
  // The parameter on this segment is the distance from a, so the range 2 to 5 is the part from x =
  // 2 to x = 5.
  curve = kvnOCTools::convertToGeCurve(BRepBuilderAPI_MakeEdge(line, 2.0, 5.0).Edge());
  curve->hasStartPoint(s);
  curve->hasEndPoint(e);
  EXPECT_LE(s.distanceTo(OdGePoint3d(2, 0, 0)), 1e-9);
  EXPECT_LE(e.distanceTo(OdGePoint3d(5, 0, 0)), 1e-9);

  // A default-constructed shape is null and is answered with an exception, not with an empty
  // curve.
  EXPECT_THROW(kvnOCTools::convertToGeCurve(TopoDS_Shape()), OdError);
}

TEST(kvnOCToolsCurves, ComplexCurvesAreSplitWithoutTouchingTheOriginal)
{
  // Open CASCADE's own complex-curve base needs a concrete class: a simple
  // two-piece chain of segments.
  class TwoPieces : public ShapeExtend_ComplexCurve
  {
  public:
    TwoPieces()
    {
      m_curves[0] = GC_MakeSegment(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Value();
      // This segment runs from (1, 2, 0) back to (1, 0, 0), so its end, not its start, touches the
      // first piece. It is the case that makes the split reverse a piece.
      m_curves[1] = GC_MakeSegment(gp_Pnt(1, 2, 0), gp_Pnt(1, 0, 0)).Value();
    }
    Standard_Integer NbCurves() const override { return 2; }
    // Open CASCADE counts the pieces from 1, the array from 0.
    const opencascade::handle<Geom_Curve>& Curve(const Standard_Integer index) const override { return m_curves[index - 1]; }
    Standard_Integer LocateParameter(const Standard_Real U, Standard_Real& UOut) const override
    {
      // The first piece covers 0 to 1 and the second 1 to 3, so U = 2.5 is 1.5 on piece 2. The
      // joint U = 1 belongs to the first piece.
      if (U <= 1.0)
      {
        UOut = U;
        return 1;
      }
      UOut = U - 1.0;
      return 2;
    }
    Standard_Real LocalToGlobal(const Standard_Integer index, const Standard_Real Ulocal) const override
    {
      // The inverse of LocateParameter: 1.5 on piece 2 gives 2.5. Adding index - 1 is right only
      // because the first piece has length 1.
      return Ulocal + (index - 1);
    }
    Standard_Real FirstParameter() const override { return 0.0; }
    // Lengths 1 and 2 added together; it has to change if either segment does.
    Standard_Real LastParameter() const override { return 3.0; }
    Standard_Boolean IsClosed() const override { return false; }
    Standard_Boolean IsPeriodic() const override { return false; }
    void Transform(const gp_Trsf&) override {}
    // The copy holds handles to the same two segments, so a change made in place to a segment
    // would show in both objects.
    opencascade::handle<Geom_Geometry> Copy() const override { return new TwoPieces(*this); }
    Standard_Real ReversedParameter(const Standard_Real U) const override { return 3.0 - U; }
    void Reverse() override {}
    GeomAbs_Shape Continuity() const override { return GeomAbs_C0; }
    Standard_Boolean IsCN(const Standard_Integer) const override { return false; }
    Standard_Real GetScaleFactor(const Standard_Integer index) const override { return index == 2 ? 0.5 : 1.0; }

  private:
    opencascade::handle<Geom_Curve> m_curves[2];
  };
  opencascade::handle<TwoPieces> complex = new TwoPieces;
  const NCollection_List<opencascade::handle<Geom_Curve>> pieces = kvnOCTools::explodeComplexCurve(complex.get());
  ASSERT_EQ(pieces.Size(), 2);
  // The second piece ran the wrong way and comes reversed; the original is kept.
  EXPECT_LE(pieces.Last()->Value(pieces.Last()->FirstParameter()).Distance(gp_Pnt(1, 0, 0)), 1e-9);
  // Piece 2 of the source must still start at (1, 2, 0). Reversing the shared curve in place
  // instead of a copy would break this.
  EXPECT_LE(complex->Curve(2)->Value(complex->Curve(2)->FirstParameter()).Distance(gp_Pnt(1, 2, 0)), 1e-9);
  // The range 0.5 to 0.75 lies wholly within the first piece, so one piece is returned, trimmed to
  // begin at 0.5.
  const NCollection_List<opencascade::handle<Geom_Curve>> part = kvnOCTools::explodeComplexCurve(complex.get(), 0.5, 0.75);
  ASSERT_EQ(part.Size(), 1);
  EXPECT_NEAR(part.First()->FirstParameter(), 0.5, 1e-12);
}

TEST(kvnOCToolsCurves, IntervalFittingAndEntities)
{
  OdGeNurbCurve3d nurb = cubic(false);
  // The interval is given as two points on the curve, and the call has to find the parameters that
  // belong to them.
  kvnOCTools::setCurveInterval(&nurb, nurb.evalPoint(0.2), nurb.evalPoint(0.9));
  EXPECT_NEAR(nurb.interval().lowerBound(), 0.2, 1e-6);
  EXPECT_NEAR(nurb.interval().upperBound(), 0.9, 1e-6);
  // An end beyond the current interval is found on the whole curve.
  kvnOCTools::setCurveInterval(&nurb, nurb.evalPoint(0.2), cubic(false).evalPoint(0.95), false, true);
  // The previous call had cut the curve at 0.9, so the target point is taken from a fresh cubic
  // that still has its full range.
  EXPECT_NEAR(nurb.interval().upperBound(), 0.95, 1e-6);
  // A null curve is accepted and nothing happens.
  kvnOCTools::setCurveInterval(nullptr, OdGePoint3d(), OdGePoint3d());

  OdDbRuntimeScope runtime;
  odDbRegisterGeometricEntities();
  {
    // The inner block destroys the entities made here before their classes are unregistered below.
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(0, 0, 0));
    line->setEndPoint(OdGePoint3d(2, 2, 0));
    OdSharedPtr<OdGeCurve3d> ge = kvnOCTools::odDbCurveToGeCurve(line.get());
    // From (0, 0) to (2, 2) the length is the root of 4 + 4.
    EXPECT_NEAR(ge->length(), std::sqrt(8.0), 1e-9);
    OdSmartPtr<OdDbCurve> entity = kvnOCXSplineOps::odGeCurve3dToDbCurve(ge.get());
    ASSERT_FALSE(entity.isNull());
    // The entity class follows the geometry: a segment becomes a line, and the full circle below
    // becomes a circle entity.
    EXPECT_TRUE(entity->isKindOf(OdDbLine::desc()));
    const OdGeCircArc3d circle(OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis, 2.0);
    entity = kvnOCXSplineOps::odGeCurve3dToDbCurve(&circle);
    ASSERT_FALSE(entity.isNull());
    EXPECT_TRUE(entity->isKindOf(OdDbCircle::desc()));
    // Unlike setCurveInterval, this function throws when it is given null.
    EXPECT_THROW(kvnOCTools::odDbCurveToGeCurve(nullptr), OdError);
  }
  odDbUnregisterGeometricEntities();
}

// A conversion that kept the ends passes the check; one that moved an end,
// or nothing to compare, does not.
TEST(kvnOCToolsCurves, ConvertedCurvesAreCheckedByTheirEnds)
{
  // The arc starts at 0.5 and ends at 2.0, so its two ends are distinct points and the comparison
  // has something to tell apart.
  const OdGeCircArc3d arc(OdGePoint3d(1, 2, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 3.0, 0.5, 2.0);
  EXPECT_TRUE(kvnOCTools::checkConvertedCurves(&arc, kvnOCTools::convertToGeomCurve(&arc)));
  const OdGeLineSeg3d segment(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0));
  // Both curves start at the origin but end at x = 4 and x = 5, so a matching start alone is not
  // enough.
  EXPECT_FALSE(kvnOCTools::checkConvertedCurves(&segment, opencascade::handle<Geom_Curve>(GC_MakeSegment(gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0)).Value())));
  EXPECT_FALSE(kvnOCTools::checkConvertedCurves(&segment, opencascade::handle<Geom_Curve>()));
  EXPECT_FALSE(kvnOCTools::checkConvertedCurves(nullptr, kvnOCTools::convertToGeomCurve(&arc)));
}
