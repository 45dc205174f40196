/*
 * Checks a cubic spline made for editing: n passing points give 3n - 2 control points, passing
 * point i sits at control index 3i, and the control points between are tangent handles ruled by a
 * mode per point. Tests build a spline with fromPassingPoints, act on it, then read knots or
 * control points back through kvnOCSplineNurbs and compare them with numbers worked out by hand.
 * The filing tests write a record into a tagged filer and have to rewind it before reading. Tests
 * that need object ids, the version stamp or the named dictionary work on the fixture's database,
 * m_pDb.
 */
#include "kvnCurvesTestFixture.h"

#include "kvnDbVersion.h"
#include "kvnOCSplineNurbs.h"

#include "OdDbCircle.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "OdGiRecorder.h"

#include <cmath>
#include <limits>
#include <unordered_map>

namespace {

// The point modes and the static filing and comparison helpers are reached through this alias,
// while the spline itself is a kvnDbXSpline.
typedef kvnOdDbSplineStaticEx Ex;

kvnPointModeArray modes(std::initializer_list<Ex::PointTangentsMode> list)
{
  kvnPointModeArray a;
  for (Ex::PointTangentsMode m : list)
    a.append(m);
  return a;
}

// Takes the base class, so standard splines and editable ones are read by the same route. The
// array is returned by value and outlives the local reader.
OdGeDoubleArray knotsOf(const OdDbSpline* s)
{
  kvnOCSplineNurbs d;
  d.read(s);
  return d.knots;
}

// Gives handles as well as passing points: for three passing points the result has seven entries,
// with the points at 0, 3 and 6.
OdGePoint3dArray controlPointsOf(const OdDbSpline* s)
{
  kvnOCSplineNurbs d;
  d.read(s);
  return d.points;
}

// The tolerance holds for each coordinate on its own, not for the distance, so a failure names the
// axis that is off.
void expectNear(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-9)
{
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

// Two passing points give 3 * 2 - 2 = 4 control points and 4 + 3 + 1 = 8 knots: a single cubic
// span whose end knots are repeated four times, so the curve begins and ends on its points.
TEST_F(CurvesTest, TwoSharpPointsMakeAStraightSegment)
{
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}}), Ex::Sharp);
  ASSERT_FALSE(s.isNull());
  EXPECT_EQ(s->numControlPoints(), 4);
  const OdGeDoubleArray k = knotsOf(s);
  const double expected[] = {0, 0, 0, 0, 1, 1, 1, 1};
  ASSERT_EQ(k.size(), 8u);
  for (int i = 0; i < 8; ++i)
    EXPECT_DOUBLE_EQ(k[i], expected[i]);
  OdGePoint3d mid;
  s->getPointAtParam(0.5, mid);
  EXPECT_NEAR(mid.y, 0.0, 1e-12);
  EXPECT_NEAR(mid.z, 0.0, 1e-12);
  EXPECT_TRUE(s->validateNurbsData());
  // One point makes no segment, so the result is a null pointer and not an empty spline; callers
  // have to test for it.
  EXPECT_TRUE(kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}}), Ex::Sharp).isNull());
}

// A handle of a Spline point is a quarter as long as the chord on its side and lies along the
// bisector of the two chord directions. Here the chords run at 0 and 45 degrees, so the bisector
// is at 22.5 degrees, or pi / 8.
TEST_F(CurvesTest, SplinePointsGetBisectorHandles)
{
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {20, 10, 0}}), Ex::Spline);
  const OdGePoint3dArray c = controlPointsOf(s);
  ASSERT_EQ(c.size(), 7u);
  const OdGeVector3d b(std::cos(M_PI / 8), std::sin(M_PI / 8), 0);
  // The incoming chord is 10 long, giving a handle of 2.5; the outgoing one is sqrt(200), giving
  // about 3.54. The two handles share a line but not a length.
  expectNear(c[2], OdGePoint3d(10, 0, 0) - b * 2.5);
  expectNear(c[4], OdGePoint3d(10, 0, 0) + b * (0.25 * std::sqrt(200.0)));
  // An end point has only one chord, so its handle stays on it: (20, 10) less a quarter of (10,
  // 10).
  expectNear(c[5], OdGePoint3d(17.5, 7.5, 0));

  // All sharp: every handle on its chord, the curve is the polyline.
  kvnDbXSplinePtr sharp = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {20, 10, 0}}), Ex::Sharp);
  const OdGePoint3dArray cs = controlPointsOf(sharp);
  expectNear(cs[2], OdGePoint3d(7.5, 0, 0));
  expectNear(cs[4], OdGePoint3d(12.5, 2.5, 0));
}

// The middle point is control point 3, with its handles at 2 and 4. The last argument of
// recalcTangents, 0.25, is the same chord fraction that the handles of the previous test show.
TEST_F(CurvesTest, BezierPointsMirrorAndCornersKeepTheirHandles)
{
  OdGePoint3dArray c = pts({{0, 0, 0}, {1, 0, 0}, {9, 1, 0}, {10, 0, 0}, {0, 0, 0}, {19, 0, 0}, {20, 0, 0}});
  kvnPointModeArray m = modes({Ex::Sharp, Ex::Bezier, Ex::Sharp});
  kvnDbXSpline::recalcTangents(c, m, false, false, nullptr, 0.25);
  // The incoming handle (9, 1) is (-1, 1) away from the point (10, 0). Mirrored that is (1, -1),
  // so the outgoing handle lands on (11, -1) whatever it held before; the incoming handle leads.
  expectNear(c[4], OdGePoint3d(11, -1, 0));
  OdGePoint3dArray d = pts({{0, 0, 0}, {1, 0, 0}, {9, 1, 0}, {10, 0, 0}, {3, 3, 3}, {19, 0, 0}, {20, 0, 0}});
  // With BezierCorner the two handles are independent, so even the unrelated (3, 3, 3) has to come
  // through unchanged. Recomputing it would destroy a shape the user has set.
  kvnPointModeArray corner = modes({Ex::Sharp, Ex::BezierCorner, Ex::Sharp});
  kvnDbXSpline::recalcTangents(d, corner, false, false, nullptr, 0.25);
  expectNear(d[2], OdGePoint3d(9, 1, 0));
  expectNear(d[4], OdGePoint3d(3, 3, 3));
}

// Knots are spaced by the distance between passing points, scaled to the range 0 to 1. The chords
// here are 3 and 1 long, so the inner knot is 3 / 4 = 0.75, repeated three times because each
// inner passing point lies on the curve.
TEST_F(CurvesTest, KnotsFollowChordLengthsAndCoincidentPointsStayValid)
{
  // Handles that coincide with their points must not affect the spacing: only entries 0, 3 and 6
  // differ.
  OdGePoint3dArray c = pts({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  OdGeDoubleArray k;
  kvnDbXSpline::recomputeKnots(c, k);
  const double expected[] = {0, 0, 0, 0, 0.75, 0.75, 0.75, 1, 1, 1, 1};
  ASSERT_EQ(k.size(), 11u);
  for (int i = 0; i < 11; ++i)
    EXPECT_DOUBLE_EQ(k[i], expected[i]);

  // All points at one place: uniform knots instead of NaN.
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(pts({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}), Ex::Spline);
  ASSERT_FALSE(s.isNull());
  for (double v : knotsOf(s))
    EXPECT_FALSE(std::isnan(v));
  EXPECT_TRUE(s->validateNurbsData());
}

// A closed spline keeps its joint twice, as the first and the last control point, so five passing
// points with equal ends describe four corners. Both copies must carry the same mode.
TEST_F(CurvesTest, ClosedSplineSharesOneSmoothJoint)
{
  kvnDbXSplinePtr s =
    kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}), Ex::Spline);
  EXPECT_TRUE(s->isClosed());
  const OdGePoint3dArray c = controlPointsOf(s);
  const int n = static_cast<int>(c.size());
  // Handles on both sides of the joint on one line through it.
  const OdGeVector3d out = c[1] - c[0];
  const OdGeVector3d in = c[n - 2] - c[0];
  EXPECT_NEAR(out.crossProduct(in).length(), 0.0, 1e-9);
  // A zero cross product also holds for handles folded onto the same side; the negative dot
  // product proves that they point opposite ways and the joint is smooth.
  EXPECT_LT(out.dotProduct(in), 0.0);
  EXPECT_EQ(s->pointModes().first(), s->pointModes().last());
}

// Passing points come first, at 0, 3, 6 and 9, then only the handles a user may place. The Bezier
// point at 3 offers just 2, since its other handle is mirrored; the corner at 6 offers both 5 and
// 7; Sharp and Spline points offer none.
TEST_F(CurvesTest, GripIndicesListPointsThenPlacedHandles)
{
  kvnPointModeArray m = modes({Ex::Sharp, Ex::Bezier, Ex::BezierCorner, Ex::Spline});
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {20, 5, 0}, {30, 0, 0}}), m);
  const OdArray<int> idx = kvnDbXSpline::editableControlPointIndices(s);
  const int expected[] = {0, 3, 6, 9, 2, 5, 7};
  ASSERT_EQ(idx.size(), 7u);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(idx[i], expected[i]);
  OdDbSplinePtr plain = OdDbSpline::createObject();
  // A standard spline has no point modes to choose handles by, so it is refused with an exception
  // and not with an empty list.
  EXPECT_THROW(kvnDbXSpline::editableControlPointIndices(plain), OdError);
}

// Texts are matched exactly, including case and blanks, and an unmatched text gives the caller's
// fallback. Each failing case uses a fallback other than the named mode, so a lenient match would
// show.
TEST_F(CurvesTest, PointTypeTexts)
{
  EXPECT_EQ(kvnDbXSpline::stringToTgMode(OD_T("Bezier Corner"), Ex::Spline), Ex::BezierCorner);
  EXPECT_EQ(kvnDbXSpline::stringToTgMode(OD_T("bezier"), Ex::Spline), Ex::Spline);
  EXPECT_EQ(kvnDbXSpline::stringToTgMode(OD_T(" Sharp"), Ex::Bezier), Ex::Bezier);
  EXPECT_TRUE(kvnDbXSpline::tgModeToString(4).isEmpty());
  EXPECT_EQ(kvnDbXSpline::tgModeToString(Ex::Sharp), OdString(OD_T("Sharp")));
}

TEST_F(CurvesTest, FilingRoundTripsThroughEveryFilerKind)
{
  kvnPointModeArray m = modes({Ex::Sharp, Ex::Bezier, Ex::BezierCorner});
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {20, 5, 0}}), m);
  s->setHideCloseFlag(true);
  s->setAllowGripsMoveZ(true);
  s->disableDistancesTextNoChecks(true);
  kvnDbXSplinePtr receiver = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {1, 0, 0}}), Ex::Sharp);
  // The receiver needs an object id before the spline can refer to it, so it joins the drawing
  // first.
  const OdDbObjectId receiverId = addToModelSpace(receiver);
  s->setXSplineVCommandReciver(receiverId);
  stampDrawing();

  // The three filer kinds are checked against the same expectations, so a field dropped for only
  // copying or undo shows up under its own trace.
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kCopyFiler, OdDb::kUndoFiler})
  {
    SCOPED_TRACE(int(type));
    kvnDbXSplinePtr back = refiled<kvnDbXSpline>(s, type);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back->pointModes(), s->pointModes());
    EXPECT_TRUE(back->getHideCloseFlag());
    EXPECT_TRUE(back->getAllowGripsMoveZ());
    EXPECT_TRUE(back->isDisableDistanceText());
    EXPECT_TRUE(back->isCurveExtentValid());
    expectNear(back->curveExtent().minPoint(), s->curveExtent().minPoint());
    expectNear(back->curveExtent().maxPoint(), s->curveExtent().maxPoint());
    EXPECT_EQ(back->xsplineVCommandReceiver(), receiverId);
    EXPECT_TRUE(Ex::splineEqual(back, s));
  }
}

// The oldest tail begins directly with the point count, while the current one begins with a
// negative layout mark. The sign of the first integer therefore tells them apart: 2 is a count, -1
// a mark.
TEST_F(CurvesTest, OldestLayoutIsReadAndWrittenBackInTheCurrentOne)
{
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}}), Ex::Sharp);
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  // The qualified call writes the standard spline part alone, so the tail can be put together by
  // hand in the old order.
  s->OdDbSpline::dwgOutFields(f);
  f->wrInt32(2);
  f->wrInt8(Ex::Bezier);
  f->wrInt8(Ex::Sharp);
  f->wrBool(true);  // distances text disabled
  f->wrBool(false); // grips move in Z
  f->wrBool(false); // extents valid
  f->wrPoint3d(OdGePoint3d(0, 0, 0));
  f->wrPoint3d(OdGePoint3d(10, 0, 0));
  f->rewind();
  kvnDbXSplinePtr back = kvnDbXSpline::createObject();
  ASSERT_EQ(back->dwgInFields(f), eOk);
  EXPECT_EQ(back->pointModes(), modes({Ex::Bezier, Ex::Sharp}));
  EXPECT_TRUE(back->isDisableDistanceText());
  // The old record holds neither this flag nor a receiver, so both must come out at their
  // defaults.
  EXPECT_FALSE(back->getHideCloseFlag());
  EXPECT_TRUE(back->xsplineVCommandReceiver().isNull());

  OdSmartPtr<OdDbTaggedFiler> again = filer();
  back->dwgOutFields(again);
  again->rewind();
  OdDbSplinePtr base = OdDbSpline::createObject();
  // Reading the standard part first moves the filer to the start of the tail, where the mark is
  // expected.
  base->dwgInFields(again);
  EXPECT_EQ(again->rdInt32(), -1);
}

// A refused record must leave the target as it was. The target's modes are Spline, unlike the
// source's Sharp, so a partly taken record would show.
TEST_F(CurvesTest, DamagedRecordsAreRefusedAndNothingIsTaken)
{
  kvnDbXSplinePtr source = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}}), Ex::Sharp);
  struct Case
  {
    const char* name;
    OdInt32 mark;
    OdInt32 count;
  } cases[] = {{"unknown layout", -7, 2},
               {"mark of the lowest number", std::numeric_limits<OdInt32>::min(), 0},
               {"negative count", -1, -3},
               {"count past the end", -1, 1000000}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    source->OdDbSpline::dwgOutFields(f);
    f->wrInt32(c.mark);
    f->wrInt32(c.count);
    // The rest of the oldest layout's tail.
    for (int i = 0; i < 3; ++i)
      f->wrBool(false);
    f->wrPoint3d(OdGePoint3d::kOrigin);
    f->wrPoint3d(OdGePoint3d::kOrigin);
    f->rewind();
    kvnDbXSplinePtr target = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {5, 5, 0}}), Ex::Spline);
    EXPECT_EQ(target->dwgInFields(f), eInvalidInput);
    EXPECT_EQ(target->pointModes(), modes({Ex::Spline, Ex::Spline}));
  }
  // A standard spline part of a newer layout, then a sound spline tail.
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  source->OdDbCurve::dwgOutFields(f);
  // Stands where the standard spline part would begin. The tail behind it is well formed, so if
  // the failure of the base part were ignored, the modes would turn into Sharp, Sharp.
  f->wrInt16(99);
  f->wrInt32(-1);
  f->wrInt32(2);
  f->wrInt8(OdInt8(Ex::Sharp));
  f->wrInt8(OdInt8(Ex::Sharp));
  for (int i = 0; i < 4; ++i)
    f->wrBool(false);
  f->wrPoint3d(OdGePoint3d::kOrigin);
  f->wrPoint3d(OdGePoint3d::kOrigin);
  f->wrDbHandle(OdDbHandle());
  f->rewind();
  kvnDbXSplinePtr target = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {5, 5, 0}}), Ex::Spline);
  EXPECT_NE(target->dwgInFields(f), eOk);
  EXPECT_EQ(target->pointModes(), modes({Ex::Spline, Ex::Spline}));
}

TEST_F(CurvesTest, FilingHelpersRoundTripAndRefuseBadCounts)
{
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  const OdGePoint3dArray points = pts({{1, 2, 3}, {4, 5, 6}});
  OdGeDoubleArray values;
  values.append(0.5);
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {20, 5, 0}}), Ex::Spline);
  OdGeCurve3d* ge = nullptr;
  ASSERT_EQ(s->getOdGeCurve(ge), eOk);
  // getOdGeCurve hands over a new curve that the caller has to delete; the reference below stays
  // valid only as long as this owner.
  std::unique_ptr<OdGeCurve3d> owned(ge);
  const OdGeNurbCurve3d& nurbs = static_cast<const OdGeNurbCurve3d&>(*ge);
  Ex::serializePoints(f, points);
  Ex::serializeDoubles(f, values);
  Ex::serializeNurbs(f, nurbs);
  // A lone negative count placed after the three good blocks. The reads below must follow the
  // order of writing to reach it.
  f->wrInt32(-1);
  f->rewind();
  OdGePoint3dArray p2;
  OdGeDoubleArray v2;
  OdGeNurbCurve3d n2;
  EXPECT_EQ(Ex::deserializePoints(f, p2), eOk);
  EXPECT_EQ(Ex::deserializeDoubles(f, v2), eOk);
  EXPECT_EQ(Ex::deserializeNurbs(f, n2), eOk);
  EXPECT_TRUE(kvnOCTools::odgeArrayEqual(p2, points));
  EXPECT_TRUE(kvnOCTools::odgeArrayEqual(v2, values));
  EXPECT_TRUE(Ex::nurbsEqual(n2, nurbs));
  EXPECT_EQ(Ex::deserializePoints(f, p2), eInvalidInput);
  // The two points of the earlier good read are still there, so a failed read leaves its output
  // alone.
  EXPECT_EQ(p2.size(), 2u);
}

TEST_F(CurvesTest, ComparisonsAndPartialPolylines)
{
  OdGePoint3dArray a = pts({{0, 0, 0}, {1, 0, 0}});
  OdGePoint3dArray b = pts({{0, 0, 1e-11}, {1, 0, 0}});
  OdGePoint3dArray longer = pts({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  OdGeDoubleArray none;
  // A difference of 1e-11 in one coordinate counts as equal; the empty arrays stand for knots and
  // weights that play no part here.
  EXPECT_TRUE(Ex::curvesEqual(a, none, none, b, none, none));
  EXPECT_FALSE(Ex::curvesEqual(a, none, none, longer, none, none));

  const OdGePoint3dArray square = pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  OdGePoint3dArray part;
  ASSERT_TRUE(Ex::partialPolyline(square, OdGePoint3d(0, 5, 0), OdGePoint3d(5, 0, 0), -1, -1, part));
  // From the last segment past the end to the first.
  ASSERT_EQ(part.size(), 3u);
  expectNear(part[0], OdGePoint3d(0, 5, 0));
  expectNear(part[1], OdGePoint3d(0, 0, 0));
  expectNear(part[2], OdGePoint3d(5, 0, 0));
  // (50, 5) is not on the square, so there is no part to cut. The output is emptied on this
  // failure, although the call before left three points in it.
  EXPECT_FALSE(Ex::partialPolyline(square, OdGePoint3d(50, 5, 0), OdGePoint3d(5, 0, 0), -1, -1, part));
  EXPECT_TRUE(part.isEmpty());
  EXPECT_FALSE(Ex::partialPolyline(square, OdGePoint3d(0, 5, 0), OdGePoint3d(5, 0, 0), 1, -1, part));
}

// Closing three passing points adds one span back to the start, and so three control points: 7 + 3
// = 10. Opening takes that span away again, which must restore the earlier control points.
TEST_F(CurvesTest, CloseThenOpenGivesTheControlPointsBack)
{
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), Ex::Sharp);
  const OdGePoint3dArray before = controlPointsOf(s);
  s->toggleOpenClosed();
  EXPECT_TRUE(s->isClosed());
  EXPECT_EQ(s->numControlPoints(), 10);
  EXPECT_TRUE(s->validateNurbsData());
  s->toggleOpenClosed();
  EXPECT_FALSE(s->isClosed());
  EXPECT_TRUE(kvnOCTools::odgeArrayEqual(controlPointsOf(s), before));

  // A standard spline in another layout keeps its control points.
  OdDbSplinePtr plain = OdDbSpline::createObject();
  OdGeDoubleArray knots, weights;
  for (double k : {0., 0., 0., 0., 0.5, 1., 1., 1., 1.})
    knots.append(k);
  // Five control points do not fit the 3n - 2 pattern (4 and 7 do), so this spline has no span
  // that could be added or dropped in the editable layout.
  const OdGePoint3dArray cps = pts({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}});
  ASSERT_EQ(plain->setNurbsData(3, false, false, false, cps, knots, weights), eOk);
  kvnDbXSpline::toggleSplineOpenClosed(plain);
  EXPECT_TRUE(kvnOCTools::odgeArrayEqual(controlPointsOf(plain), cps));

  // A standard spline holding the editable layout closes with a span and opens back.
  kvnOCSplineNurbs d;
  ASSERT_TRUE(d.read(kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), Ex::Sharp).get()));
  OdDbSplinePtr layout = OdDbSpline::createObject();
  ASSERT_EQ(layout->setNurbsData(d.degree, false, false, false, d.points, d.knots, weights), eOk);
  kvnDbXSpline::toggleSplineOpenClosed(layout);
  EXPECT_TRUE(layout->isClosed());
  EXPECT_EQ(layout->numControlPoints(), 10);
  kvnDbXSpline::toggleSplineOpenClosed(layout);
  EXPECT_FALSE(layout->isClosed());
  EXPECT_TRUE(kvnOCTools::odgeArrayEqual(controlPointsOf(layout), d.points));

  // A spline of fit points closes through its first point again, both
  // tangents the unit halfway between arriving and leaving, and opens back.
  OdDbSplinePtr fitted = OdDbSpline::createObject();
  const OdGePoint3dArray through = pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  ASSERT_EQ(fitted->setFitData(through, 3, 0.0, OdGeVector3d::kIdentity, OdGeVector3d::kIdentity), eOk);
  ASSERT_FALSE(fitted->isClosed());
  kvnDbXSpline::toggleSplineOpenClosed(fitted);
  EXPECT_TRUE(fitted->isClosed());
  OdGePoint3dArray fit;
  int degree = 0;
  double tol = 0.0;
  bool tangents = false;
  OdGeVector3d start, end;
  ASSERT_EQ(fitted->getFitData(fit, degree, tol, tangents, start, end), eOk);
  ASSERT_EQ(fit.size(), 4u);
  EXPECT_EQ(fit.last(), OdGePoint3d(0, 0, 0));
  // The sum of the unit vectors is about (0.293, -0.707), which scales to (0.383, -0.924). Start
  // and end share this tangent, so the joint has no corner.
  EXPECT_EQ(degree, 3);
  // Arriving along (-1,-1)/sqrt 2, leaving along +x: halfway points down.
  const OdGeVector3d halfway = (OdGeVector3d(-1, -1, 0).normal() + OdGeVector3d::kXAxis).normal();
  EXPECT_TRUE(start.isEqualTo(halfway, OdGeTol(1e-12))) << start.x << " " << start.y;
  EXPECT_TRUE(end.isEqualTo(halfway, OdGeTol(1e-12)));
  kvnDbXSpline::toggleSplineOpenClosed(fitted);
  EXPECT_FALSE(fitted->isClosed());
  EXPECT_EQ(fitted->numFitPoints(), 3);
}

// Collinear points lie in many planes, so the call reports eInvalidInput yet still fills in a
// horizontal plane, even though this line climbs from z = 0 to z = 10.
TEST_F(CurvesTest, PlaneOfCollinearDataIsHorizontal)
{
  kvnDbXSplinePtr line = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 5}, {20, 0, 10}}), Ex::Sharp);
  OdGePlane plane;
  EXPECT_EQ(line->computePlane(plane), eInvalidInput);
  EXPECT_TRUE(plane.normal().isParallelTo(OdGeVector3d::kZAxis));
  kvnDbXSplinePtr flat = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), Ex::Spline);
  EXPECT_EQ(flat->computePlane(plane), eOk);
  EXPECT_TRUE(plane.normal().isParallelTo(OdGeVector3d::kZAxis));
  // Moving a grip of a flat spline keeps it in its plane.
  OdIntArray grip;
  // Grip index 1 is the second passing point, hence control point 3. The offset's z of 3 is
  // dropped and (10, 0, 0) ends at (11, 1, 0).
  grip.append(1);
  ASSERT_EQ(flat->moveGripPointsAt(grip, OdGeVector3d(1, 1, 3)), eOk);
  EXPECT_DOUBLE_EQ(controlPointsOf(flat)[3].z, 0.0);
  expectNear(controlPointsOf(flat)[3], OdGePoint3d(11, 1, 0));
}

// Turning only the stored box would let it grow: after 45 degrees it spans about 7.07 by 7.07, and
// turning that back gives y from -5 to 5. The extents must come from the curve itself.
TEST_F(CurvesTest, ExtentsStayTightAfterARotation)
{
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}}), Ex::Sharp);
  s->transformBy(OdGeMatrix3d::rotation(M_PI / 4, OdGeVector3d::kZAxis));
  s->transformBy(OdGeMatrix3d::rotation(-M_PI / 4, OdGeVector3d::kZAxis));
  const OdGeExtents3d e = s->curveExtent();
  EXPECT_NEAR(e.minPoint().y, 0.0, 1e-6);
  EXPECT_NEAR(e.maxPoint().y, 0.0, 1e-6);
  EXPECT_NEAR(e.maxPoint().x, 10.0, 1e-6);
}

// Indices 0 and 3 are the two copies of the joint. Index 0 alone does nothing, while index 3 moves
// both ends; otherwise the spline could be pulled open.
TEST_F(CurvesTest, ClosedJointMovesAsOnePoint)
{
  kvnDbXSplinePtr s =
    kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}}), Ex::Sharp);
  ASSERT_TRUE(s->isClosed());
  OdIntArray first, last;
  first.append(0);
  last.append(3);
  const OdGePoint3dArray before = controlPointsOf(s);
  s->moveGripPointsAt(first, OdGeVector3d(1, 0, 0));
  EXPECT_TRUE(kvnOCTools::odgeArrayEqual(controlPointsOf(s), before));
  s->moveGripPointsAt(last, OdGeVector3d(1, 0, 0));
  const OdGePoint3dArray after = controlPointsOf(s);
  expectNear(after[0], OdGePoint3d(1, 0, 0));
  expectNear(after.last(), OdGePoint3d(1, 0, 0));
}

// End mode gives every passing point, not just the two ends. The nearest point to (4, 2, 0) is its
// foot on the first segment, (4, 0, 0), as the second segment is 6 away.
TEST_F(CurvesTest, SnapsByMode)
{
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), Ex::Sharp);
  OdGePoint3dArray snaps;
  EXPECT_EQ(s->getOsnapPoints(OdDb::kOsModeEnd, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), snaps), eOk);
  EXPECT_EQ(snaps.size(), 3u);
  snaps.clear();
  EXPECT_EQ(s->getOsnapPoints(OdDb::kOsModeNear, 0, OdGePoint3d(4, 2, 0), OdGePoint3d(), OdGeMatrix3d(), snaps), eOk);
  ASSERT_EQ(snaps.size(), 1u);
  expectNear(snaps[0], OdGePoint3d(4, 0, 0), 1e-6);
  snaps.clear();
  EXPECT_EQ(s->getOsnapPoints(OdDb::kOsModeCen, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), snaps),
            eNotImplementedYet);
  EXPECT_TRUE(snaps.isEmpty());
}

TEST_F(CurvesTest, AnyCurveIsBroughtIntoTheLayout)
{
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->setCenter(OdGePoint3d(0, 0, 0));
  circle->setRadius(5);
  kvnDbXSplinePtr s = kvnDbXSpline::fromDbCurve(circle);
  ASSERT_FALSE(s.isNull());
  EXPECT_TRUE(s->validateNurbsData());
  for (Ex::PointTangentsMode m : s->pointModes())
    EXPECT_EQ(m, Ex::BezierCorner);
  OdGePoint3d p;
  s->getPointAtParam(0.3, p);
  // The wider tolerance leaves room for a cubic approximation of the circle.
  EXPECT_NEAR(p.distanceTo(OdGePoint3d::kOrigin), 5.0, 1e-3);

  // A standard cubic of five control points is not in the layout: it is
  // split into its spans, the same curve.
  OdDbSplinePtr plain = OdDbSpline::createObject();
  OdGeDoubleArray knots, weights;
  for (double k : {0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0})
    knots.append(k);
  ASSERT_EQ(plain->setNurbsData(3, false, false, false, pts({{0, 0, 0}, {2, 4, 0}, {5, 5, 0}, {8, 1, 0}, {10, 3, 0}}),
                                knots, weights),
            eOk);
  kvnDbXSplinePtr fromPlain = kvnDbXSpline::fromDbCurve(plain);
  ASSERT_FALSE(fromPlain.isNull());
  EXPECT_TRUE(fromPlain->validateNurbsData());
  OdGePoint3d onPlain, end;
  plain->getPointAtParam(0.25, onPlain);
  double distance = 1e9;
  // The converted curve may be parametrised differently, so the nearest of 401 samples is taken
  // instead of the same parameter. The control polygon is about 15.5 long, which keeps the average
  // sample spacing under 0.04.
  for (int i = 0; i <= 400; ++i)
  {
    OdGePoint3d q;
    double start = 0, stop = 0;
    fromPlain->getStartParam(start);
    fromPlain->getEndParam(stop);
    fromPlain->getPointAtParam(start + (stop - start) * i / 400, q);
    distance = std::min(distance, q.distanceTo(onPlain));
  }
  EXPECT_LT(distance, 0.05);
  fromPlain->getEndPoint(end);
  expectNear(end, OdGePoint3d(10, 3, 0), 1e-6);

  kvnPointModeArray m = modes({Ex::Sharp, Ex::Bezier});
  kvnDbXSplinePtr x = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}}), m);
  kvnDbXSplinePtr copy = kvnDbXSpline::fromDbCurve(x);
  // A spline already of this class keeps its own modes instead of being turned into corners.
  EXPECT_EQ(copy->pointModes(), m);
}

// A new point goes in after the given index: index 1 of two points appends (20, 0, 0), and index 0
// then puts (5, 5, 0) between the first two.
TEST_F(CurvesTest, PointEditsKeepTheLayout)
{
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}}), Ex::Sharp);
  ASSERT_TRUE(s->addPassingPoint(1, OdGePoint3d(20, 0, 0)));
  EXPECT_EQ(s->getPassingPoints().size(), 3u);
  expectNear(s->getPassingPoints().last(), OdGePoint3d(20, 0, 0));
  ASSERT_TRUE(s->addPassingPoint(0, OdGePoint3d(5, 5, 0)));
  EXPECT_EQ(s->getPassingPoints().size(), 4u);
  EXPECT_TRUE(s->validateNurbsData());
  ASSERT_TRUE(s->removePointNoCheck(1));
  EXPECT_EQ(s->getPassingPoints().size(), 3u);
  EXPECT_TRUE(s->validateNurbsData());
  kvnDbXSplinePtr two = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}}), Ex::Sharp);
  // Two points are the least a spline can have, so the removal is refused.
  EXPECT_FALSE(two->removePointNoCheck(0));
  // Taking away the first point of a closed spline moves the joint: still closed at its ends.
  kvnDbXSplinePtr ring =
    kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}), Ex::Sharp);
  ring->toggleOpenClosed();
  ASSERT_TRUE(ring->isClosed());
  ASSERT_TRUE(ring->removePointNoCheck(0));
  const OdGePoint3dArray left = controlPointsOf(ring);
  EXPECT_TRUE(ring->isClosed());
  EXPECT_TRUE(ring->validateNurbsData());
  // The next point, (10, 0, 0), becomes the joint and must replace both end copies, or the ring
  // would open.
  expectNear(left.first(), OdGePoint3d(10, 0, 0));
  expectNear(left.last(), OdGePoint3d(10, 0, 0));
}

TEST_F(CurvesTest, ConvertToSplineKeepsTheIdAndTheCurve)
{
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), Ex::Spline);
  const OdDbObjectId id = addToModelSpace(s);
  const OdGePoint3dArray before = controlPointsOf(s);
  s->convertToSpline();
  // The pointer is let go before the object is opened by id, so the checks see what the drawing
  // now holds under that id.
  s.release();
  OdDbObjectPtr object = id.safeOpenObject();
  EXPECT_EQ(object->isA(), OdDbSpline::desc());
  EXPECT_TRUE(kvnOCTools::odgeArrayEqual(controlPointsOf(OdDbSpline::cast(object)), before));
}

// A missing database and an unstamped one both answer false without throwing.
TEST_F(CurvesTest, FormatStampAndPointHashes)
{
  EXPECT_FALSE(databaseHasKvnDbVersion(nullptr));
  EXPECT_FALSE(databaseHasKvnDbVersion(m_pDb));
  stampDrawing();
  EXPECT_TRUE(databaseHasKvnDbVersion(m_pDb));

  // 0.0 and -0.0 compare equal but differ in their bits, so a hash of the raw bits would separate
  // equal points.
  EXPECT_EQ(hashPoint3d(OdGePoint3d(0, 0, 0)), hashPoint3d(OdGePoint3d(-0.0, 0, -0.0)));
  EXPECT_NE(hashPoint3d(OdGePoint3d(1, 0, 0)), hashPoint3d(OdGePoint3d(0, 1, 0)));
  EXPECT_NE(hashIndexPair(1, 2), hashIndexPair(2, 1));

  // Points within the tolerance weld through the quantised key.
  std::unordered_map<kvnWeldKey, int, kvnWeldKeyHash> map;
  map[kvnWeldKey(OdGePoint3d(1, 2, 3), 1e-6)] = 1;
  EXPECT_EQ(map.count(kvnWeldKey(OdGePoint3d(1 + 1e-8, 2, 3), 1e-6)), 1u);
  EXPECT_EQ(map.count(kvnWeldKey(OdGePoint3d(1.1, 2, 3), 1e-6)), 0u);
}

// An entry under the right name but of the wrong class is an error, not the same as a missing
// stamp, which gives false.
TEST_F(CurvesTest, StampedEntryOfAnotherClassThrows)
{
  OdDbDictionaryPtr nod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  nod->setAt(OD_T("kvnDbVersion"), OdDbDictionary::createObject());
  nod.release();
  EXPECT_THROW(databaseHasKvnDbVersion(m_pDb), OdError);
}

// The class is registered on entry, so a first rxInit already throws. The final rxInit puts the
// registration back for whatever runs next.
TEST_F(CurvesTest, RegistrationCodes)
{
  auto code = [](auto f) {
    try
    {
      f();
    }
    catch (const OdError& e)
    {
      return int(e.code());
    }
    return 0;
  };
  EXPECT_EQ(code([] { kvnDbXSpline::rxInit(); }), 314);
  kvnDbXSpline::rxUninit();
  EXPECT_EQ(code([] { kvnDbXSpline::rxUninit(); }), 255);
  kvnDbXSpline::rxInit();
  EXPECT_EQ(kvnDbXSpline::desc()->dxfName(), OdString(OD_T("kvnDbXSpline")));
}

namespace {

// Counts the text records of one drawing pass; the distance labels are the texts these tests look
// for.
int labelsOf(const kvnDbXSpline* s, bool dragging = false)
{
  OdGiRecorder recorder;
  recorder.setDragging(dragging);
  recorder.record(s);
  int texts = 0;
  for (const OdGiRecord& record : recorder.recording().records())
    if (record.kind == OdGiRecord::kText)
      ++texts;
  return texts;
}

// Heights alternate between 0 and step, so each segment is step * sqrt(2) long: about 141 for a
// step of 100 and 1.41 for a step of 1.
kvnDbXSplinePtr zigzag(int points, double step)
{
  OdGePoint3dArray p;
  for (int i = 0; i < points; ++i)
    p.append(OdGePoint3d(i * step, (i % 2) * step, 0));
  return kvnDbXSpline::fromPassingPoints(p, kvnOdDbSplineStaticEx::Sharp);
}

} // namespace

TEST_F(CurvesTest, SegmentLabelsOfATemporarySpline)
{
  // 50 points make 49 segments with a label each, the largest count that is still labelled.
  EXPECT_EQ(labelsOf(zigzag(50, 100)), 49);
  EXPECT_EQ(labelsOf(zigzag(51, 100)), 0) << "more than 50 points get no labels";
  // Segments shorter than the screen threshold are not labelled.
  EXPECT_EQ(labelsOf(zigzag(5, 1)), 0);
  kvnDbXSplinePtr quiet = zigzag(3, 100);
  quiet->disableDistancesTextNoChecks(true);
  EXPECT_EQ(labelsOf(quiet), 0);
  // In a drawing, without a console nothing asks for the labels.
  kvnDbXSplinePtr placed = zigzag(3, 100);
  addToModelSpace(placed);
  EXPECT_EQ(labelsOf(placed, true), 0);
}
