/*
 * Checks how curves are written to a filer and read back, and the helpers that split, reverse,
 * extend and copy them. A record is a type tag, the curve's own data and a trailer with a flag and
 * a point for each end; a composite nests the records of its pieces before its own trailer. Some
 * tests write such records by hand to reach unknown tags, broken counts or ends that disagree. Two
 * properties matter throughout: a reader consumes exactly one record, and a curve that has been
 * read is written again with the same bytes.
 */
#include "kvnOCTools.h"

#include "OdGeCircArc3d.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeEllipArc3d.h"
#include "OdGeExternalCurve3d.h"
#include "OdGeKnotVector.h"
#include "OdGeLine3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeDwgIO.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeOffsetCurve3d.h"
#include "OdGePlane.h"
#include "OdGeRay3d.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"

#include <GC_MakeSegment.hxx>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
  const double kPi = 3.14159265358979323846;

  OdSmartPtr<OdDbTaggedFiler> filer() { return OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr); }

  // A cubic with six control points needs 6 + 3 + 1 = 10 knots. The end knots are repeated four
  // times, so the curve starts and ends on its first and last control points.
  OdGeNurbCurve3d wave()
  {
    OdGePoint3dArray pts;
    for (int i = 0; i < 6; ++i)
      pts.append(OdGePoint3d(i, std::sin(i * 0.9), 0.3 * i));
    OdGeDoubleArray k;
    for (double v : { 0.0, 0.0, 0.0, 0.0, 0.4, 0.7, 1.0, 1.0, 1.0, 1.0 })
      k.append(v);
    return OdGeNurbCurve3d(3, OdGeKnotVector(k), pts);
  }

  // The shared pointer takes ownership, so pass a freshly allocated curve and not the address of a
  // local.
  OdSharedPtr<OdGeCurve3d> sp(OdGeCurve3d* c) { return OdSharedPtr<OdGeCurve3d>(c); }

  OdGeCompositeCurve3d mixed()
  {
    OdGeCurve3dPtrArray list;
    list.push_back(sp(new OdGeLineSeg3d(OdGePoint3d(-2, 0, 0), OdGePoint3d(0, 0, 0))));
    const OdGeNurbCurve3d w = wave();
    // The spline starts at (0, sin 0, 0), which is the origin, so this segment has zero length.
    // Every test that uses this composite therefore also covers a degenerate middle piece.
    list.push_back(sp(new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), w.startPoint())));
    list.push_back(sp(new OdGeNurbCurve3d(w)));
    return OdGeCompositeCurve3d(list);
  }

  OdSharedPtr<OdGeCurve3d> roundTrip(const OdGeCurve3d* curve)
  {
    auto f = filer();
    kvnOCTools::serializeGeCurve(curve, f.get());
    // The number after the record is a marker. If the reader takes too little or too much, the
    // next integer read is not 99.
    f->wrInt32(99);
    f->rewind();
    OdSharedPtr<OdGeCurve3d> back = kvnOCTools::deSerializeGeCurve(f.get());
    EXPECT_EQ(f->rdInt32(), 99) << "record not consumed exactly";
    return back;
  }

  void expectSameGeometry(const OdGeCurve3d& a, const OdGeCurve3d& b, const char* what)
  {
    OdGePoint3d as, ae, bs, be;
    // Both curves must agree on whether they have an end at all before the points mean anything;
    // an unbounded line has none.
    ASSERT_EQ(a.hasStartPoint(as), b.hasStartPoint(bs)) << what;
    ASSERT_EQ(a.hasEndPoint(ae), b.hasEndPoint(be)) << what;
    if (a.hasStartPoint(as))
    {
      EXPECT_LE(as.distanceTo(bs), 1e-9) << what;
    }
    if (a.hasEndPoint(ae))
    {
      EXPECT_LE(ae.distanceTo(be), 1e-9) << what;
    }
    const OdGeInterval r = a.interval();
    // Points of a are projected onto b instead of being evaluated at the same parameter, so a
    // curve that comes back with another parameterization still passes. Unbounded curves skip this
    // and are checked by their callers.
    if (r.isBounded())
      for (double f : { 0.2, 0.5, 0.8 })
      {
        const OdGePoint3d p = a.evalPoint(r.lowerBound() + f * r.length());
        EXPECT_LE(b.closestPointTo(p).distanceTo(p), 1e-7) << what;
      }
  }
}

TEST(kvnOCToolsCurveRecords, EveryKindRoundTrips)
{
  OdGeNurbCurve3d trimmed = wave();
  trimmed.setInterval(OdGeInterval(0.15, 0.9));
  OdGeCurve3dPtrArray inner;
  inner.push_back(sp(new OdGeCompositeCurve3d(mixed())));
  inner.push_back(sp(new OdGeLineSeg3d(wave().endPoint(), OdGePoint3d(9, 9, 9))));
  const OdGeCompositeCurve3d nested(inner);
  const OdGeCircArc3d arc(OdGePoint3d(1, 2, 3), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 2.0, 0.5, 2.0);
  const OdGeEllipArc3d ell(OdGePoint3d(), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 3.0, 1.0, 0.2, 4.0);
  const OdGeOffsetCurve3d off(arc, OdGeVector3d::kZAxis, 0.5);
  const OdGeOffsetCurve3d offOfComposite(mixed(), OdGeVector3d::kZAxis, -0.25);
  const OdGeLineSeg3d seg(OdGePoint3d(1, 1, 1), OdGePoint3d(2, 3, 4));
  const OdGeExternalCurve3d ext(arc);
  const OdGeCompositeCurve3d comp = mixed();
  // The kind is the type expected after reading. It differs from the input for the external curve,
  // which wraps an arc and comes back as a plain arc.
  const struct
  {
    const char* name;
    const OdGeCurve3d* curve;
    OdGe::EntityId kind;
  } cases[] = { { "arc", &arc, OdGe::kCircArc3d }, { "ellipse", &ell, OdGe::kEllipArc3d },
    { "segment", &seg, OdGe::kLineSeg3d }, { "nurbs", &trimmed, OdGe::kNurbCurve3d },
    { "composite", &comp, OdGe::kCompositeCrv3d }, { "nested composite", &nested, OdGe::kCompositeCrv3d },
    { "offset", &off, OdGe::kOffsetCurve3d }, { "offset of a composite", &offOfComposite, OdGe::kOffsetCurve3d },
    { "external", &ext, OdGe::kCircArc3d } };
  for (const auto& c : cases)
  {
    const OdSharedPtr<OdGeCurve3d> back = roundTrip(c.curve);
    ASSERT_FALSE(back.isNull()) << c.name;
    EXPECT_EQ(back->type(), c.kind) << c.name;
    expectSameGeometry(*c.curve, *back, c.name);
  }
  // The trimmed spline keeps its ends exactly where they were.
  const OdSharedPtr<OdGeCurve3d> back = roundTrip(&trimmed);
  // Comparing points would not notice a shifted parameter range, so the interval itself is checked
  // here.
  EXPECT_NEAR(back->interval().lowerBound(), 0.15, 1e-9);
  EXPECT_NEAR(back->interval().upperBound(), 0.9, 1e-9);
}

TEST(kvnOCToolsCurveRecords, LinearKindsKeepTheirBoundsAndWritingLeavesTheCurveAlone)
{
  const OdGeLine3d line(OdGePoint3d(1, 0, 0), OdGeVector3d::kYAxis);
  const OdGeRay3d ray(OdGePoint3d(0, 0, 2), OdGeVector3d::kXAxis);
  OdSharedPtr<OdGeCurve3d> back = roundTrip(&line);
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back->type(), OdGe::kLine3d);
  // A point far from the base point shows that the line came back unbounded and not as a segment.
  EXPECT_TRUE(back->isOn(OdGePoint3d(1, 55, 0)));
  back = roundTrip(&ray);
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back->type(), OdGe::kRay3d);
  OdGePoint3d s;
  ASSERT_TRUE(back->hasStartPoint(s));
  EXPECT_EQ(s, OdGePoint3d(0, 0, 2));
  EXPECT_TRUE(back->isOn(OdGePoint3d(100, 0, 2)));

  // A narrowed composite is written through a copy: the curve itself is unchanged.
  OdGeCompositeCurve3d comp = mixed();
  const OdGeInterval whole = comp.interval();
  ASSERT_TRUE(comp.setInterval(OdGeInterval(0.5, whole.upperBound() - 0.1)));
  // Taken before writing, so that any change the writer made to the curve would show against it.
  const OdGeCompositeCurve3d before(comp);
  back = roundTrip(&comp);
  EXPECT_TRUE(comp.isEqualTo(before));
  // The pieces are compared as well, since trimming one of them in place would change data that
  // the composite holds.
  for (int i = 0; i < comp.numCurves(); ++i)
    EXPECT_TRUE(comp.curveList()[i]->isEqualTo(*before.curveList()[i]));
  expectSameGeometry(comp, *back, "narrowed composite");

  // An external curve without a native form writes a record that reads as no curve.
  const OdGeExternalCurve3d none;
  EXPECT_TRUE(roundTrip(&none).isNull());
}

TEST(kvnOCToolsCurveRecords, UnknownTagsKeepAlignmentAndBrokenRecordsAreRefused)
{
  auto f = filer();
  // A composite announcing two pieces. The first has an unknown tag and no data, just its trailer:
  // a point follows each flag even when the flag is false. The reader has to step over exactly
  // that much to find the segment's tag.
  f->wrString(OD_T("CompositeCrv3d"));
  f->wrInt32(2);
  f->wrString(OD_T("SomethingNewer"));
  f->wrBool(false);
  f->wrPoint3d(OdGePoint3d());
  f->wrBool(false);
  f->wrPoint3d(OdGePoint3d());
  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  kvnOCTools::serializeGeCurve(&seg, f.get());
  // The composite's own trailer, naming the ends of the one piece that can be read.
  f->wrBool(true);
  f->wrPoint3d(OdGePoint3d(0, 0, 0));
  f->wrBool(true);
  f->wrPoint3d(OdGePoint3d(1, 0, 0));
  f->wrInt32(7);
  f->rewind();
  const OdSharedPtr<OdGeCurve3d> curve = kvnOCTools::deSerializeGeCurve(f.get());
  ASSERT_FALSE(curve.isNull());
  // The unknown piece is dropped and the segment kept, and the 7 behind the record is still read
  // in its place.
  EXPECT_EQ(static_cast<OdGeCompositeCurve3d*>(curve.get())->numCurves(), 1);
  EXPECT_EQ(f->rdInt32(), 7);

  // The first two records end right after the count; the third goes on to a segment's tag but has
  // none of its data. Each must end in an OdError, whether the count or the missing data is
  // noticed first.
  const struct
  {
    const char* name;
    OdInt32 count;
    bool truncate;
  } broken[] = { { "negative count", -1, false }, { "count beyond the data", 1000000, false },
    { "truncated", 1, true } };
  for (const auto& b : broken)
  {
    auto g = filer();
    g->wrString(OD_T("CompositeCrv3d"));
    g->wrInt32(b.count);
    if (b.truncate)
      g->wrString(OD_T("LineSeg3d"));
    g->rewind();
    EXPECT_THROW(kvnOCTools::deSerializeGeCurve(g.get()), OdError) << b.name;
  }

  // Inconsistent NURBS data inside a record.
  auto h = filer();
  h->wrString(OD_T("NurbCurve3d"));
  // The record gives a count of three with three values and then a count of four with nothing
  // behind it.
  h->wrInt32(3);
  h->wrBool(false);
  h->wrInt32(3);
  for (int i = 0; i < 3; ++i)
    h->wrDouble(0.0);
  h->wrInt32(4);
  h->rewind();
  // EXPECT_THROW checks just the type of the exception. The error code matters here, so it is
  // caught by hand, and ADD_FAILURE covers the case where nothing is thrown.
  try
  {
    kvnOCTools::deSerializeGeCurve(h.get());
    ADD_FAILURE() << "inconsistent NURBS read";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eInvalidInput);
  }

  // Nesting without end is bounded.
  auto deep = filer();
  // Each level announces one piece, which is the next composite, and no level holds a real curve.
  for (int i = 0; i < 200; ++i)
  {
    deep->wrString(OD_T("CompositeCrv3d"));
    deep->wrInt32(1);
  }
  deep->rewind();
  EXPECT_THROW(kvnOCTools::deSerializeGeCurve(deep.get()), OdError);
}

TEST(kvnOCToolsCurveRecords, SplittingReversingExtendingAndCopying)
{
  OdGeCompositeCurve3d comp = mixed();
  const double total = comp.interval().upperBound();
  // The first segment runs from x = -2 to x = 0 over a parameter length of 1, so 0.5 cuts it at x
  // = -1. The last cut falls inside the spline, and the zero-length middle piece is still
  // returned, which makes three.
  const OdArray<OdSharedPtr<OdGeCurve3d>> part = kvnOCTools::explodeComplexCurve(&comp, 0.5, total - 0.5);
  ASSERT_EQ(part.size(), 3u);
  OdGePoint3d s;
  part[0]->hasStartPoint(s);
  EXPECT_LE(s.distanceTo(OdGePoint3d(-1, 0, 0)), 1e-12);

  OdGeCompositeCurve3d rev = mixed();
  OdGePoint3d s0, e0, s1, e1;
  rev.hasStartPoint(s0);
  rev.hasEndPoint(e0);
  kvnOCTools::reverseCurve(&rev);
  rev.hasStartPoint(s1);
  rev.hasEndPoint(e1);
  EXPECT_LE(s1.distanceTo(e0), 1e-9);
  EXPECT_LE(e1.distanceTo(s0), 1e-9);

  OdGeNurbCurve3d nurb = wave();
  // With a trimmed spline the ends that must change places are those of the interval 0.2 to 0.8,
  // not those of the full curve.
  nurb.setInterval(OdGeInterval(0.2, 0.8));
  const OdGePoint3d ns = nurb.startPoint(), ne = nurb.endPoint();
  kvnOCTools::reverseCurve(&nurb);
  EXPECT_LE(nurb.startPoint().distanceTo(ne), 1e-7);
  EXPECT_LE(nurb.endPoint().distanceTo(ns), 1e-7);

  const opencascade::handle<Geom_TrimmedCurve> segment = GC_MakeSegment(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Value();
  // Both handles refer to one object with one reference count, since the count is kept in the
  // object itself. The results are read through bounded, the handle that was passed in.
  opencascade::handle<Geom_BoundedCurve> bounded(segment.get());
  // The distances are signed along the curve and added to its ends: 0 - 2 = -2 and 1 + 3 = 4.
  kvnOCTools::extendCurve(bounded, -2.0, 3.0);
  EXPECT_LE(bounded->StartPoint().Distance(gp_Pnt(-2, 0, 0)), 1e-6);
  EXPECT_LE(bounded->EndPoint().Distance(gp_Pnt(4, 0, 0)), 1e-6);

  const OdGeNurbCurve3d source = wave();
  OdGeNurbCurve3d target;
  OdGePlane ground(OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis);
  // The source has z values up to 0.3 * 5 = 1.5. With the plane given, each copied control point
  // must land on z = 0 while their number stays the same.
  kvnOCTools::copySplineData(const_cast<OdGeNurbCurve3d*>(&source), &target, &ground);
  ASSERT_EQ(target.numControlPoints(), source.numControlPoints());
  for (int i = 0; i < target.numControlPoints(); ++i)
    EXPECT_EQ(target.controlPointAt(i).z, 0.0);
}

namespace
{
  // Returns the raw bytes of a record, so that two saves can be compared exactly and not within a
  // tolerance.
  std::vector<OdUInt8> recordOf(const OdGeCurve3d* curve)
  {
    auto f = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
    kvnOCTools::serializeGeCurve(curve, f.get());
    return f->takeData();
  }

  OdSharedPtr<OdGeCurve3d> readRecordOf(const std::vector<OdUInt8>& data)
  {
    auto f = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
    // The filer reads from the caller's buffer, which has to stay alive until this function
    // returns; a temporary passed as the argument does.
    f->openForRead(data.data(), data.size());
    return kvnOCTools::deSerializeGeCurve(f.get());
  }
}

TEST(kvnOCToolsCurveRecords, ACompositeWithBoundedPiecesIsWrittenTheSameOnEverySave)
{
  OdGeNurbCurve3d trimmed = wave();
  trimmed.setInterval(OdGeInterval(0.2, 0.8));
  OdGeCurve3dPtrArray list;
  list.push_back(sp(new OdGeLineSeg3d(OdGePoint3d(-2, 0, 0), trimmed.startPoint())));
  list.push_back(sp(new OdGeNurbCurve3d(trimmed)));
  // The centre is one unit in y from the spline's end and the reference direction points back at
  // it with radius 1. Angle 0 is therefore that end point, and the arc joins on.
  list.push_back(sp(new OdGeCircArc3d(trimmed.endPoint() + OdGeVector3d(0, 1, 0), OdGeVector3d::kZAxis,
    OdGeVector3d(0, -1, 0), 1.0, 0.0, 1.2)));
  OdGeCompositeCurve3d comp(list);
  // Trims inside the first and the last piece, so the composite's bounds come on top of those its
  // pieces already have.
  ASSERT_TRUE(comp.setInterval(OdGeInterval(0.3, comp.interval().upperBound() - 0.2)));

  const std::vector<OdUInt8> first = recordOf(&comp);
  const OdSharedPtr<OdGeCurve3d> back = readRecordOf(first);
  ASSERT_FALSE(back.isNull());
  expectSameGeometry(comp, *back, "bounded composite");
  const std::vector<OdUInt8> second = recordOf(back.get());
  EXPECT_EQ(second, first);
  // A third save catches a drift that a single read and write might not show.
  EXPECT_EQ(recordOf(readRecordOf(second).get()), first);
}

// A composite whose trailer trims it to its first piece, that piece ending
// a few bits past its own trailer's end (all within the joining tolerance):
// read and written, it is written the same on every later save.
TEST(kvnOCToolsCurveRecords, ACompositeTrimmedWithinTheToleranceIsWrittenTheSameOnEverySave)
{
  auto f = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
  f->wrString(OD_T("CompositeCrv3d"));
  f->wrInt32(2);
  // The two points differ by about 2.3e-13, far below the 1e-9 used to compare ends but enough to
  // change the bytes.
  const OdGePoint3d corner(5, 0, 0), past(5.000000000000227, 0, 0);
  f->wrString(OD_T("LineSeg3d"));
  // The segment is written field by field because its trailer must name the corner, while its data
  // ends slightly past it.
  OdGeDwgIO::outFields(f.get(), OdGeLineSeg3d(OdGePoint3d(0, 0, 0), past));
  f->wrBool(true);
  f->wrPoint3d(OdGePoint3d(0, 0, 0));
  f->wrBool(true);
  f->wrPoint3d(corner);
  const OdGeLineSeg3d up(corner, OdGePoint3d(5, 5, 0));
  kvnOCTools::serializeGeCurve(&up, f.get());
  // This trailer ends at the corner where the second piece begins, so that piece lies wholly
  // outside the trimmed range.
  f->wrBool(true);
  f->wrPoint3d(OdGePoint3d(0, 0, 0));
  f->wrBool(true);
  f->wrPoint3d(corner);
  const OdSharedPtr<OdGeCurve3d> read = readRecordOf(f->takeData());
  ASSERT_FALSE(read.isNull());
  OdGePoint3d end;
  ASSERT_TRUE(read->hasEndPoint(end));
  EXPECT_LE(end.distanceTo(corner), 1e-9);
  // The reference is the first save of the curve that was read, not the bytes written by hand:
  // reading may settle the tiny mismatch once, but after that nothing may change.
  const std::vector<OdUInt8> first = recordOf(read.get());
  EXPECT_EQ(recordOf(readRecordOf(first).get()), first);
}

TEST(kvnOCToolsCurveRecords, RecordsWhoseEndsAreNotTheCurvesAreRefused)
{
  // Pieces that do not join, or a trailer that names points off the curve,
  // cannot be written back the way they were read.
  const struct
  {
    const char* name;
    OdGePoint3d pieceEnd, secondStart, trailerEnd;
  } cases[] = {
    { "pieces that do not join", OdGePoint3d(5, 0, 0), OdGePoint3d(6, 0, 0), OdGePoint3d(5, 5, 0) },
    { "a trailer off the curve", OdGePoint3d(5, 0, 0), OdGePoint3d(5, 0, 0), OdGePoint3d(7, 7, 7) },
  };
  for (const auto& c : cases)
  {
    auto f = filer();
    f->wrString(OD_T("CompositeCrv3d"));
    f->wrInt32(2);
    const OdGeLineSeg3d a(OdGePoint3d(0, 0, 0), c.pieceEnd), b(c.secondStart, OdGePoint3d(5, 5, 0));
    kvnOCTools::serializeGeCurve(&a, f.get());
    kvnOCTools::serializeGeCurve(&b, f.get());
    f->wrBool(true);
    f->wrPoint3d(OdGePoint3d(0, 0, 0));
    f->wrBool(true);
    f->wrPoint3d(c.trailerEnd);
    f->rewind();
    try
    {
      kvnOCTools::deSerializeGeCurve(f.get());
      ADD_FAILURE() << c.name << " read";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), eInvalidInput) << c.name;
    }
  }
}

TEST(kvnOCToolsCurveRecords, ASplineWithANarrowKnotSpanEvaluatesAndReadsBack)
{
  // A span far narrower than any unit: its reciprocal overflows.
  OdGeDoubleArray k;
  // Five control points of degree 3 take 5 + 3 + 1 = 9 knots. The inner knot is a subnormal
  // number, and 1 / 4.76e-312 is about 2.1e311, beyond the largest double of about 1.8e308.
  for (double v : { 0.0, 0.0, 0.0, 0.0, 4.75849267078e-312, 1.0, 1.0, 1.0, 1.0 })
    k.append(v);
  OdGePoint3dArray pts;
  for (const OdGePoint3d& p : { OdGePoint3d(0, 0, 0), OdGePoint3d(2, 3, 0), OdGePoint3d(5, 4, 1),
         OdGePoint3d(8, 1, 1), OdGePoint3d(10, 0, 0) })
    pts.append(p);
  const OdGeNurbCurve3d narrow(3, OdGeKnotVector(k), pts);
  // 1e-312 falls inside the narrow span and 4.78e-299 just behind it, so both sides of the inner
  // knot are evaluated. An infinite factor multiplied by zero would give a NaN, which isfinite
  // rejects.
  for (double t : { 0.0, 1e-312, 4.78e-299, 0.5, 1.0 })
  {
    const OdGePoint3d p = narrow.evalPoint(t);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << t;
  }
  EXPECT_EQ(narrow.evalPoint(0.0), OdGePoint3d(0, 0, 0));
  EXPECT_EQ(narrow.evalPoint(1.0), OdGePoint3d(10, 0, 0));
  const std::vector<OdUInt8> first = recordOf(&narrow);
  const OdSharedPtr<OdGeCurve3d> back = readRecordOf(first);
  ASSERT_FALSE(back.isNull());
  // Equal bytes mean that the tiny knot came through reading without being rounded to zero or
  // merged with its neighbour.
  EXPECT_EQ(recordOf(back.get()), first);
}
