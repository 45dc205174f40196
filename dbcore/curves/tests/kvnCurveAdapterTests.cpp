/*
 * Checks the bridge between drawing curves (OdGe) and Open CASCADE curves (Geom) in both
 * directions. The wrapper tests present a single curve or a chain as a Geom_Curve and compare
 * parameters, derivatives and continuity. The adapter test starts from an edge, gets a drawing
 * curve and passes it through a filer. The interop curve tests build on that adapter: drawing such
 * a curve fills its point cache, so they draw first and then look at what the cache holds after
 * filing or a transform.
 */
#include "kvnCurvesTestFixture.h"

#include "OdGeGeomCurveAdapter.h"

#include "OdGeCircArc3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeMatrix3d.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <GC_MakeCircle.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <TopoDS_Edge.hxx>
#include "OdGiRecorder.h"
#include "OdGeScale3d.h"

#include <cmath>

namespace {

OdSharedPtr<OdGeCompositeCurve3d> lineThenArc()
{
  // A line of length 10, then a half circle of radius 5 (length 5 pi).
  OdGeCurve3dPtrArray pieces;
  pieces.append(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0))));
  // Angle 0 lies on the reference vector -Y, at (10, 0, 0), where the line ends. The arc then
  // turns about +Z through (15, 5, 0) to (10, 10, 0), so the chain has no gap.
  pieces.append(OdSharedPtr<OdGeCurve3d>(
    new OdGeCircArc3d(OdGePoint3d(10, 5, 0), OdGeVector3d::kZAxis, -OdGeVector3d::kYAxis, 5, 0, M_PI)));
  return OdSharedPtr<OdGeCompositeCurve3d>(new OdGeCompositeCurve3d(pieces));
}

OdSharedPtr<OdGeCompositeCurve3d> twoLines(double first, double second)
{
  OdGeCurve3dPtrArray pieces;
  pieces.append(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(first, 0, 0))));
  pieces.append(
    OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(OdGePoint3d(first, 0, 0), OdGePoint3d(first, second, 0))));
  return OdSharedPtr<OdGeCompositeCurve3d>(new OdGeCompositeCurve3d(pieces));
}

} // namespace

TEST_F(CurvesTest, CompositeWrapperSplitsItsRangeByLengthShares)
{
  Handle(OdGeCompositeCurveGeomWrapper) w = new OdGeCompositeCurveGeomWrapper(twoLines(1, 3));
  ASSERT_EQ(w->NbCurves(), 2);
  const double first = w->FirstParameter(), range = w->LastParameter() - w->FirstParameter();
  double local = 0;
  // With lengths 1 and 3 the first piece owns the first quarter of the range, so 0.2 of the whole
  // is 0.2 / 0.25 = 0.8 of that piece. Pieces count from 1.
  EXPECT_EQ(w->LocateParameter(first + 0.2 * range, local), 1);
  const Handle(Geom_Curve)& c1 = w->Curve(1);
  EXPECT_NEAR((local - c1->FirstParameter()) / (c1->LastParameter() - c1->FirstParameter()), 0.8, 1e-9);
  // Past the first quarter: (0.5 - 0.25) / 0.75 = 1/3 of the second piece.
  EXPECT_EQ(w->LocateParameter(first + 0.5 * range, local), 2);
  const Handle(Geom_Curve)& c2 = w->Curve(2);
  EXPECT_NEAR((local - c2->FirstParameter()) / (c2->LastParameter() - c2->FirstParameter()), 1.0 / 3.0, 1e-9);
  // An index past the last piece gives the last piece.
  EXPECT_EQ(w->Curve(7), w->Curve(2));
  EXPECT_FALSE(w->IsClosed());
  // Local parameters map back to the global ones by the same shares.
  for (double f : {0.1, 0.2, 0.6, 0.9})
  {
    const int piece = w->LocateParameter(first + f * range, local);
    EXPECT_NEAR(w->LocalToGlobal(piece, local), first + f * range, 1e-9 * range) << f;
  }
}

TEST_F(CurvesTest, WrapperDerivativesMatchFiniteDifferences)
{
  // Unequal pieces: the scale factors must follow the length shares.
  Handle(OdGeCompositeCurveGeomWrapper) composite = new OdGeCompositeCurveGeomWrapper(lineThenArc());
  Handle(OdGeCurveToGeomCurveWrapper) single = new OdGeCurveToGeomCurveWrapper(
    OdSharedPtr<OdGeCurve3d>(new OdGeCircArc3d(OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis, 3)));
  for (const Handle(Geom_Curve)& c : {Handle(Geom_Curve)(composite), Handle(Geom_Curve)(single)})
  {
    const double a = c->FirstParameter(), b = c->LastParameter();
    for (double f : {0.1, 0.3, 0.62, 0.9})
    {
      // The step is a millionth of the range. The fractions keep clear of both ends and of the
      // joint, at 10 / (10 + 5 pi) or about 0.39, so no difference straddles two pieces.
      const double u = a + f * (b - a), h = (b - a) * 1e-6;
      gp_Pnt p;
      gp_Vec d1;
      c->D1(u, p, d1);
      const gp_Vec numeric((c->Value(u + h).XYZ() - c->Value(u - h).XYZ()) / (2 * h));
      EXPECT_NEAR((d1 - numeric).Magnitude(), 0.0, 1e-4 * std::max(1.0, numeric.Magnitude())) << f;
      EXPECT_TRUE(p.IsEqual(c->Value(u), 1e-9));
    }
  }
  // The point at the half range lies on the half of the length.
  gp_Pnt mid = composite->Value((composite->FirstParameter() + composite->LastParameter()) / 2);
  // Half of 25.708 is 12.854, which is 2.854 past the line; at radius 5 that is 0.571 radians
  // along the arc, near (12.70, 0.79, 0).
  const double half = (10 + 5 * M_PI) / 2;
  EXPECT_NEAR(mid.Distance(gp_Pnt(10 + 5 * std::sin((half - 10) / 5), 5 - 5 * std::cos((half - 10) / 5), 0)), 0.0,
              1e-6);
}

TEST_F(CurvesTest, SingleWrapperSharesItsCurve)
{
  OdSharedPtr<OdGeCurve3d> line(new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)));
  Handle(OdGeCurveToGeomCurveWrapper) w = new OdGeCurveToGeomCurveWrapper(line);
  // The copy is a new wrapper onto the same drawing curve, so moving the copy moves the original
  // too.
  Handle(Geom_Geometry) copy = w->Copy();
  gp_Trsf up;
  up.SetTranslation(gp_Vec(0, 0, 2));
  copy->Transform(up);
  EXPECT_NEAR(w->Value(w->FirstParameter()).Z(), 2.0, 1e-12) << "the copy shares the drawing curve";
  // The answer depends on the wrapped curve: a line segment reports C0 here, the arc below CN.
  EXPECT_EQ(w->Continuity(), GeomAbs_C0);
  Handle(OdGeCurveToGeomCurveWrapper) arc =
    new OdGeCurveToGeomCurveWrapper(OdSharedPtr<OdGeCurve3d>(new OdGeCircArc3d(OdGePoint3d(), OdGeVector3d::kZAxis, 1)));
  EXPECT_EQ(arc->Continuity(), GeomAbs_CN);
  EXPECT_TRUE(arc->IsCN(3));
}

TEST_F(CurvesTest, AdapterFromAShapeEvaluatesThroughAWrapperAndReadsBackNative)
{
  const gp_Circ circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2.0);
  OdGeGeomCurveAdapter adapter;
  adapter.setFromOcCurve(BRepBuilderAPI_MakeEdge(circle, 0.0, M_PI).Edge());
  ASSERT_FALSE(adapter.geCurve().isNull());
  EXPECT_FALSE(Handle(OdGeCurveToGeomCurveWrapper)::DownCast(adapter.ocCurve()).IsNull());
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
  adapter.serialize(f);
  f->rewind();
  OdGeGeomCurveAdapter back;
  back.deserialize(f);
  ASSERT_FALSE(back.ocCurve().IsNull());
  // Filing replaces the wrapper by a native Geom curve, so code that down-casts to the wrapper
  // must expect null after a read.
  EXPECT_TRUE(Handle(OdGeCurveToGeomCurveWrapper)::DownCast(back.ocCurve()).IsNull());
  EXPECT_TRUE(back.ocCurve()->Value(back.ocCurve()->FirstParameter()).IsEqual(gp_Pnt(2, 0, 0), 1e-9));
}

namespace {

// A 1 km arc as an interop curve filled from an Open CASCADE edge.
kvnDbOcInteropCurvePtr kilometreArc()
{
  // Half a circle of radius 1000 / pi has the length pi * r = 1000.
  const gp_Circ circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1000.0 / M_PI);
  kvnDbOcInteropCurvePtr c = kvnDbOcInteropCurve::createObject();
  c->ocGeCurveAdapter().setFromOcCurve(BRepBuilderAPI_MakeEdge(circle, 0.0, M_PI).Edge());
  return c;
}

// Draws the entity into a recorder and returns the size of the first polyline found, or 0 when
// there is none.
int polylinePoints(const OdDbEntity* e)
{
  OdGiRecorder recorder;
  recorder.record(e);
  for (const OdGiRecord& record : recorder.recording().records())
    if (record.kind == OdGiRecord::kPolyline)
      return static_cast<int>(record.points.size());
  return 0;
}

} // namespace

TEST_F(CurvesTest, InteropCurveSamplesOnceAndKeepsItsCache)
{
  kvnDbOcInteropCurvePtr c = kilometreArc();
  EXPECT_EQ(c->cachedDeflection(), 0.0);
  const int first = polylinePoints(c);
  EXPECT_GT(first, 2);
  EXPECT_DOUBLE_EQ(c->cachedDeflection(), 1.0) << "a new curve samples at the requested 1.0";
  double length = 0, end = 0;
  c->getEndParam(end);
  ASSERT_EQ(c->getDistAtParam(end, length), eOk);
  EXPECT_NEAR(length, 1000.0, 1e-6);

  // Read back with its cache: the filed points are drawn; without: sampled again.
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
  c->dwgOutFields(f);
  f->rewind();
  kvnDbOcInteropCurvePtr back = kvnDbOcInteropCurve::createObject();
  ASSERT_EQ(back->dwgInFields(f), eOk);
  EXPECT_EQ(back->cachedPoints().size(), c->cachedPoints().size());
  EXPECT_DOUBLE_EQ(back->requestedDeflection(), 1.0);
  EXPECT_EQ(polylinePoints(back), first);
  EXPECT_TRUE(Handle(OdGeCurveToGeomCurveWrapper)::DownCast(back->ocCurvePtr()).IsNull()) << "native after reading";
}

// Drawing refreshes the cache of a curve opened for read: no write access asked.
TEST_F(CurvesTest, AnInteropCurveInADrawingDrawsWhileOpenForRead)
{
  // The temporary pointer lets go of the curve at the end of this statement, so the next one can
  // open it for read.
  const OdDbObjectId id = addToModelSpace(kilometreArc());
  kvnDbOcInteropCurvePtr c = id.safeOpenObject();
  int points = 0;
  EXPECT_NO_THROW(points = polylinePoints(c));
  EXPECT_GT(points, 2);
  EXPECT_GT(c->cachedDeflection(), 0.0);
}

TEST_F(CurvesTest, InteropCurveFollowsANonUniformTransform)
{
  kvnDbOcInteropCurvePtr c = kilometreArc();
  // Drawing fills the cache; without it there would be no cached points to follow the transform.
  polylinePoints(c);
  OdGeMatrix3d stretch;
  stretch.setToScaling(OdGeScale3d(2, 1, 1));
  ASSERT_EQ(c->transformBy(stretch), eOk);
  OdGePoint3d start, cacheStart = c->cachedPoints().first();
  c->getStartPoint(start);
  EXPECT_TRUE(start.isEqualTo(OdGePoint3d(2000.0 / M_PI, 0, 0), OdGeTol(1e-6)));
  EXPECT_TRUE(cacheStart.isEqualTo(start, OdGeTol(1e-6)));
  // The x of the start doubles once, from 1000 / pi to 2000 / pi. Were the curve shared and
  // transformed on both sides, it would be 4000 / pi.
  const gp_Pnt oc = c->ocCurvePtr()->Value(c->ocCurvePtr()->FirstParameter());
  EXPECT_NEAR(oc.X(), 2000.0 / M_PI, 1e-6) << "the Open CASCADE side follows once";

  kvnDbOcInteropCurvePtr empty = kvnDbOcInteropCurve::createObject();
  double t = 0;
  EXPECT_NE(empty->getStartParam(t), eOk);
  EXPECT_EQ(polylinePoints(empty), 0);
}
