/*
 * Checks that curves written by OdGeDwgIO::outFields come back unchanged through inFields, and
 * that malformed records are turned down with a set result code. The good curves pass through
 * roundTrip, which writes a curve and a marker to a filer, rewinds it and reads both back. The
 * refusal tests write the raw fields by hand in the order the reader takes them, so a change to
 * that order has to be repeated here. Where a curve holds known values before a refused read,
 * those values are compared afterwards.
 */
#include "OdGeDwgIO.h"
#include "OdDbTaggedFiler.h"
#include "OdGeLineSeg3d.h"
#include "OdGeLine3d.h"
#include "OdGeCircArc3d.h"
#include "OdGeEllipArc3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeKnotVector.h"
#include "OdError.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>

namespace
{
  const double kPi = 3.14159265358979323846;

  OdSmartPtr<OdDbTaggedFiler> filer() { return OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr); }

  // C needs a default constructor and overloads of outFields and inFields. The read-back curve
  // starts from its default state, so equality with the input can only come from the filed fields.
  template <class C>
  C roundTrip(const C& in, OdResult expected = eOk)
  {
    auto pFiler = filer();
    OdGeDwgIO::outFields(pFiler.get(), in);
    // A reader that took one field too few or too many would not meet 4711 at its next rdInt32.
    pFiler->wrInt32(4711);
    // One filer serves for writing and reading, so its position has to go back to the first field.
    pFiler->rewind();
    C out;
    EXPECT_EQ(OdGeDwgIO::inFields(pFiler.get(), out), expected);
    // The record is consumed exactly: the next field follows.
    EXPECT_EQ(pFiler->rdInt32(), 4711);
    return out;
  }

  // Degree 3 with 6 control points needs 6 + 3 + 1 = 10 knots, the length of the list below. The
  // fourfold end knots tie the curve to its first and last point. Rational weights run from 1.0 to
  // 2.25.
  OdGeNurbCurve3d sampleNurb(bool rational)
  {
    OdGeDoubleArray k;
    for (double v : { 0.0, 0.0, 0.0, 0.0, 0.25, 0.6, 1.0, 1.0, 1.0, 1.0 })
      k.append(v);
    OdGePoint3dArray pts;
    OdGeDoubleArray w;
    for (int i = 0; i < 6; ++i)
    {
      pts.append(OdGePoint3d(i, std::sin(i * 1.0), 0.5 * i));
      w.append(rational ? 1.0 + 0.25 * i : 1.0);
    }
    return rational ? OdGeNurbCurve3d(3, OdGeKnotVector(k), pts, w) : OdGeNurbCurve3d(3, OdGeKnotVector(k), pts);
  }
}

TEST(OdGeDwgIO, EveryKindRoundTrips)
{
  const OdGeLineSeg3d seg(OdGePoint3d(1, 2, 3), OdGePoint3d(-4, 5.5, 6));
  // A tolerance of zero asks for the very same doubles, so a format that rounded them would fail
  // here.
  EXPECT_TRUE(roundTrip(seg).isEqualTo(seg, OdGeTol(0.0)));

  const OdGeLine3d line(OdGePoint3d(1, 0, 0), OdGeVector3d(0, 3, 4));
  const OdGeLine3d lineBack = roundTrip(line);
  EXPECT_EQ(lineBack.pointOnLine(), line.pointOnLine());
  // The direction (0, 3, 4) has length 5, hence the unit vector (0, 0.6, 0.8); dividing may round,
  // so the default tolerance applies.
  EXPECT_TRUE(lineBack.direction().isEqualTo(OdGeVector3d(0, 0.6, 0.8)));

  const OdGeCircArc3d arc(OdGePoint3d(1, 1, 1), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 1, 0).normal(), 2.5, 0.3,
    4.0);
  const OdGeCircArc3d arcBack = roundTrip(arc);
  EXPECT_TRUE(arcBack.isEqualTo(arc, OdGeTol(0.0)));
  EXPECT_EQ(arcBack.startAng(), 0.3);
  EXPECT_EQ(arcBack.endAng(), 4.0);

  const OdGeEllipArc3d ell(OdGePoint3d(0, 0, 2), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 3.0, 1.5, -1.0, kPi);
  const OdGeEllipArc3d ellBack = roundTrip(ell);
  EXPECT_TRUE(ellBack.isEqualTo(ell, OdGeTol(0.0)));
  // The start angle has to stay negative; shifted by a full turn it would read about 5.28 and
  // fail.
  EXPECT_EQ(ellBack.startAng(), -1.0);

  for (bool rational : { false, true })
  {
    OdGeNurbCurve3d nurb = sampleNurb(rational);
    const OdGeNurbCurve3d back = roundTrip(nurb);
    EXPECT_TRUE(back.isEqualTo(nurb, OdGeTol(0.0))) << rational;
    EXPECT_EQ(back.isRational(), rational);
    // 0.4 lies between the inner knots 0.25 and 0.6, so the point depends on the inner knots and
    // not just on the curve's ends.
    EXPECT_EQ(back.evalPoint(0.4), nurb.evalPoint(0.4));

    // A narrowed interval comes back narrowed.
    ASSERT_TRUE(nurb.setInterval(OdGeInterval(0.1, 0.8)));
    const OdGeNurbCurve3d narrowed = roundTrip(nurb);
    // 0.1 and 0.8 are not knots, so the interval cannot be worked out again from the knot vector
    // and has to be filed by itself.
    EXPECT_EQ(narrowed.interval().lowerBound(), 0.1);
    EXPECT_EQ(narrowed.interval().upperBound(), 0.8);
    EXPECT_EQ(narrowed.startPoint(), nurb.startPoint());
  }
}

TEST(OdGeDwgIO, InconsistentNurbsAreRefusedAndTheCurveKept)
{
  struct Case
  {
    const char* name;
    std::function<void(OdDbDwgFiler*)> write;
    OdResult expected;
  };
  auto knots = [](OdDbDwgFiler* f, std::initializer_list<double> k) {
    f->wrInt32(OdInt32(k.size()));
    for (double v : k)
      f->wrDouble(v);
  };
  auto points = [](OdDbDwgFiler* f, int n) {
    f->wrInt32(n);
    for (int i = 0; i < n; ++i)
      f->wrPoint3d(OdGePoint3d(i, 0, 0));
  };
  // Ends a record: the weight count, that many copies of w, then the interval's bounds. A count of
  // 0 stands for a curve without weights, as in the sound cubic.
  auto tail = [](OdDbDwgFiler* f, int weights, double w, double lo, double hi) {
    f->wrInt32(weights);
    for (int i = 0; i < weights; ++i)
      f->wrDouble(w);
    f->wrDouble(lo);
    f->wrDouble(hi);
  };
  // Cases with a complete record break one rule each. Four points of degree 3 need 8 knots, and
  // the second case gives 7. The decreasing knots number 9 for five points, which is right, so
  // just the step from 0.5 to 0.2 is wrong. Degree zero has the 2 knots that one point would need.
  // Records that stop early give eEndOfObject instead of eInvalidInput.
  const Case cases[] = {
    { "sound cubic", [&](OdDbDwgFiler* f) { f->wrInt32(3); f->wrBool(false);
        knots(f, { 0, 0, 0, 0, 1, 1, 1, 1 }); points(f, 4); tail(f, 0, 1, 0, 1); }, eOk },
    { "knot count does not match", [&](OdDbDwgFiler* f) { f->wrInt32(3); f->wrBool(false);
        knots(f, { 0, 0, 0, 1, 1, 1, 1 }); points(f, 4); tail(f, 0, 1, 0, 1); }, eInvalidInput },
    { "decreasing knots", [&](OdDbDwgFiler* f) { f->wrInt32(3); f->wrBool(false);
        knots(f, { 0, 0, 0, 0.5, 0.2, 1, 1, 1, 1 }); points(f, 5); tail(f, 0, 1, 0, 1); }, eInvalidInput },
    { "zero weight", [&](OdDbDwgFiler* f) { f->wrInt32(3); f->wrBool(false);
        knots(f, { 0, 0, 0, 0, 1, 1, 1, 1 }); points(f, 4); tail(f, 4, 0.0, 0, 1); }, eInvalidInput },
    { "weight count", [&](OdDbDwgFiler* f) { f->wrInt32(3); f->wrBool(false);
        knots(f, { 0, 0, 0, 0, 1, 1, 1, 1 }); points(f, 4); tail(f, 3, 1.0, 0, 1); }, eInvalidInput },
    { "degree zero", [&](OdDbDwgFiler* f) { f->wrInt32(0); f->wrBool(false);
        knots(f, { 0, 1 }); points(f, 1); tail(f, 0, 1, 0, 1); }, eInvalidInput },
    { "negative count", [&](OdDbDwgFiler* f) { f->wrInt32(2); f->wrBool(false); f->wrInt32(-3); }, eInvalidInput },
    { "count beyond the data", [&](OdDbDwgFiler* f) { f->wrInt32(2); f->wrBool(false); f->wrInt32(100000);
        f->wrDouble(0.0); }, eEndOfObject },
    { "not a number", [&](OdDbDwgFiler* f) { f->wrInt32(3); f->wrBool(false);
        knots(f, { 0, 0, 0, 0, 1, 1, 1, 1 }); points(f, 4); tail(f, 0, 1, 0, std::nan("")); }, eInvalidInput },
    { "interval outside the knots", [&](OdDbDwgFiler* f) { f->wrInt32(3); f->wrBool(false);
        knots(f, { 0, 0, 0, 0, 1, 1, 1, 1 }); points(f, 4); tail(f, 0, 1, -1, 1); }, eInvalidInput },
    { "truncated", [&](OdDbDwgFiler* f) { f->wrInt32(3); f->wrBool(false);
        knots(f, { 0, 0, 0, 0, 1, 1, 1, 1 }); f->wrInt32(4); f->wrPoint3d(OdGePoint3d()); }, eEndOfObject },
  };
  for (const Case& c : cases)
  {
    auto pFiler = filer();
    c.write(pFiler.get());
    pFiler->rewind();
    // Starting from a rational curve lets a half-done read show up in the weights as well as in
    // the knots and points.
    OdGeNurbCurve3d curve = sampleNurb(true);
    const OdGeNurbCurve3d before = curve;
    const OdResult res = OdGeDwgIO::inFields(pFiler.get(), curve);
    EXPECT_EQ(res, c.expected) << c.name;
    if (res != eOk)
    {
      EXPECT_TRUE(curve.isEqualTo(before, OdGeTol(0.0))) << c.name;
    }
  }
}

TEST(OdGeDwgIO, BadArcsAndLinesAreRefused)
{
  auto pFiler = filer();
  pFiler->wrPoint3d(OdGePoint3d());
  pFiler->wrVector3d(OdGeVector3d::kIdentity);  // zero normal
  pFiler->wrVector3d(OdGeVector3d::kXAxis);
  pFiler->wrDouble(1.0);
  pFiler->wrDouble(0.0);
  pFiler->wrDouble(1.0);
  pFiler->rewind();
  // The centre (5, 5, 5) differs from the origin in the record, so a centre taken over before the
  // normal was judged would be seen.
  OdGeCircArc3d arc(OdGePoint3d(5, 5, 5), OdGeVector3d::kZAxis, 1.0);
  EXPECT_EQ(OdGeDwgIO::inFields(pFiler.get(), arc), eInvalidInput);
  EXPECT_EQ(arc.center(), OdGePoint3d(5, 5, 5));

  auto pLine = filer();
  pLine->wrPoint3d(OdGePoint3d());
  // The record holds a point but no direction, so the reader runs out of fields halfway.
  pLine->rewind();
  OdGeLine3d line;
  EXPECT_EQ(OdGeDwgIO::inFields(pLine.get(), line), eEndOfObject);
}
