// The stored curve record, composite splitting, reversing, extending and
// copying spline data.
//
// Stored curve record (records nest):
//   string tag: "CircArc3d" | "EllipArc3d" | "Line3d" | "LineSeg3d" |
//               "NurbCurve3d" | "CompositeCrv3d" | "OffsetCurve3d" | "None"
//   body:       the OdGeDwgIO fields of the kind; for "CompositeCrv3d" an
//               int32 count and that many records; for "OffsetCurve3d" the
//               double distance, the vector3d normal and the base record;
//               nothing for "None" (a kind that cannot be stored)
//   trailer:    bool hasStart, point3d start, bool hasEnd, point3d end
// Rays and other linear kinds are stored as "Line3d" whose trailer marks
// the bounds they have. A reader meeting a tag it does not know reads the
// trailer and answers no curve, so the enclosing record stays aligned.
#include "kvnOCTools.h"

#include "OdGeCircArc3d.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeEllipArc3d.h"
#include "OdGeExternalCurve3d.h"
#include "OdGeLine3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeOffsetCurve3d.h"
#include "OdGePlane.h"
#include "OdGeRay3d.h"
#include "OdGeDwgIO.h"
#include "OdError.h"
#include "OdDbFiler.h"
#include "kvnOCSplineNurbs.h"

#include <GeomLib.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
  // The outermost record has depth 0, so depths 0 to 64 are read and the next level throws. This
  // bounds the recursion when damaged data keeps opening nested records.
  const int kMaxDepth = 64;

  // The shared pointer owns the new copy, so trimming or replacing it leaves the source curve
  // alone.
  OdSharedPtr<OdGeCurve3d> copyOf(const OdGeCurve3d& curve)
  {
    return OdSharedPtr<OdGeCurve3d>(static_cast<OdGeCurve3d*>(curve.copy()));
  }

  // Both points are written even when a flag is false, with the origin filling the gap. The
  // trailer therefore has one fixed layout, which readRecord can consume without knowing the curve
  // kind.
  void writeTrailer(OdDbDwgFiler* f, bool hasStart, const OdGePoint3d& start, bool hasEnd, const OdGePoint3d& end)
  {
    f->wrBool(hasStart);
    f->wrPoint3d(hasStart ? start : OdGePoint3d::kOrigin);
    f->wrBool(hasEnd);
    f->wrPoint3d(hasEnd ? end : OdGePoint3d::kOrigin);
  }

  // Works on a copy, so the base held by the offset curve keeps its own interval. A null base
  // gives a null pointer, which writeRecord stores as "None".
  OdSharedPtr<OdGeCurve3d> trimmedTo(const OdGeCurve3d* base, const OdGeInterval& range)
  {
    if (!base)
      return OdSharedPtr<OdGeCurve3d>();
    OdSharedPtr<OdGeCurve3d> copy = copyOf(*base);
    const OdGeInterval whole = base->interval();
    // An unbounded range, or one that matches the base at both ends, needs no trimming.
    if (!range.isBounded() || (whole.isEqualAtLower(range.lowerBound()) && whole.isEqualAtUpper(range.upperBound())))
      return copy;
    // A segment that refuses the new interval is rebuilt from points evaluated on the untouched
    // base. With a base from (0,0,0) to (10,0,0) and a range of 0.2 to 0.5, the new segment runs
    // from (2,0,0) to (5,0,0).
    if (!copy->setInterval(range) && copy->type() == OdGe::kLineSeg3d)
      copy = OdSharedPtr<OdGeCurve3d>(
        new OdGeLineSeg3d(base->evalPoint(range.lowerBound()), base->evalPoint(range.upperBound())));
    return copy;
  }

  // Writes the tag, the body and the trailer in exactly the order readRecord expects; a change to
  // one must be made in the other. A null curve becomes "None" with both trailer flags false.
  void writeRecord(const OdGeCurve3d* curve, OdDbDwgFiler* f)
  {
    OdGePoint3d s, e;
    bool hasS = curve && curve->hasStartPoint(s);
    bool hasE = curve && curve->hasEndPoint(e);
    const OdGe::EntityId kind = curve ? curve->type() : OdGe::kEntity3d;
    switch (kind)
    {
    case OdGe::kCircArc3d:
      f->wrString(OD_T("CircArc3d"));
      OdGeDwgIO::outFields(f, *static_cast<const OdGeCircArc3d*>(curve));
      break;
    case OdGe::kEllipArc3d:
      f->wrString(OD_T("EllipArc3d"));
      OdGeDwgIO::outFields(f, *static_cast<const OdGeEllipArc3d*>(curve));
      break;
    case OdGe::kLineSeg3d:
      f->wrString(OD_T("LineSeg3d"));
      OdGeDwgIO::outFields(f, *static_cast<const OdGeLineSeg3d*>(curve));
      break;
    case OdGe::kLine3d:
    case OdGe::kRay3d:
    case OdGe::kLinearEnt3d:
    {
      // Only a point and a direction go into the body. What makes it a ray or a full line is left
      // to the trailer flags set at the top.
      const auto* linear = static_cast<const OdGeLinearEnt3d*>(curve);
      f->wrString(OD_T("Line3d"));
      OdGeDwgIO::outFields(f, OdGeLine3d(linear->pointOnLine(), linear->direction()));
      break;
    }
    case OdGe::kCompositeCrv3d:
    {
      // Splitting trims the pieces: a copy keeps the curve as it is.
      OdGeCompositeCurve3d copy(*static_cast<const OdGeCompositeCurve3d*>(curve));
      // The two zeros ask for the whole interval. The pieces come back trimmed and turned to
      // follow one another, which the join check in readRecord depends on.
      const OdArray<OdSharedPtr<OdGeCurve3d>> pieces = kvnOCTools::explodeComplexCurve(&copy, 0.0, 0.0);
      f->wrString(OD_T("CompositeCrv3d"));
      f->wrInt32(OdInt32(pieces.size()));
      for (const auto& piece : pieces)
        writeRecord(piece.get(), f);
      // The trailer names the ends of the pieces written: the composite's
      // own, evaluated at its bounds, can differ from them in the last bits,
      // and the curve read back would then be written otherwise.
      if (!pieces.isEmpty())
      {
        hasS = pieces.first()->hasStartPoint(s);
        hasE = pieces.last()->hasEndPoint(e);
      }
      break;
    }
    case OdGe::kOffsetCurve3d:
    {
      const auto* off = static_cast<const OdGeOffsetCurve3d*>(curve);
      f->wrString(OD_T("OffsetCurve3d"));
      // The offset's own interval is not a field of the body; it travels as the trimmed interval
      // of the nested base record.
      f->wrDouble(off->offsetDistance());
      f->wrVector3d(off->normal());
      // The base carries the offset's bounds exactly; the trailer alone
      // would lose a trim below its dead band.
      writeRecord(trimmedTo(off->curve(), off->interval()).get(), f);
      break;
    }
    case OdGe::kExternalCurve3d:
    {
      OdGeCurve3d* native = nullptr;
      if (static_cast<const OdGeExternalCurve3d*>(curve)->isNativeCurve(native))
      {
        // The native curve is handed over to this function, so it is deleted here once written.
        std::unique_ptr<OdGeCurve3d> owned(native);
        writeRecord(owned.get(), f);
        // The nested call has already written a complete record with its trailer. Falling through
        // to writeTrailer would add a second one and shift everything the reader takes after it.
        return;
      }
      f->wrString(OD_T("None"));
      break;
    }
    default:
      // The cast also accepts classes derived from the NURBS curve, whatever type they report, and
      // yields null for a null curve.
      if (const auto* nurb = dynamic_cast<const OdGeNurbCurve3d*>(curve))
      {
        f->wrString(OD_T("NurbCurve3d"));
        OdGeDwgIO::outFields(f, *nurb);
      }
      else
        f->wrString(OD_T("None"));
      break;
    }
    writeTrailer(f, hasS, s, hasE, e);
  }

  // Within a millionth of a unit, or of the coordinates' size far out.
  bool samePoint(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    // The tolerance scales with the largest coordinate of the first point only: near the origin it
    // is 0.000001, at x = 2000 it is 0.002.
    const double size = std::max({ 1.0, std::fabs(a.x), std::fabs(a.y), std::fabs(a.z) });
    return a.distanceTo(b) <= 1e-6 * size;
  }

  // A record's trailer names the curve's own end points; a record whose
  // curve does not end there would be written differently on every save.
  void checkEnds(const OdGeCurve3d& curve, bool hasS, const OdGePoint3d& s, bool hasE, const OdGePoint3d& e)
  {
    OdGePoint3d cs, ce;
    const bool curS = curve.hasStartPoint(cs), curE = curve.hasEndPoint(ce);
    // The flags must agree before any point is compared, and a point is compared only when its
    // flag is set, since an absent end carries just a placeholder.
    if (curS != hasS || curE != hasE || (hasS && !samePoint(cs, s)) || (hasE && !samePoint(ce, e)))
      throw OdError(eInvalidInput, OD_T("curve record whose end points are not the curve's"));
  }

  // Turns a result code into an exception, so a failed body read abandons the whole record instead
  // of going on with a half-filled curve.
  void check(OdResult res)
  {
    if (res != eOk)
      throw OdError(res);
  }

  // Reads one record, calling itself for pieces and offset bases. A null result means a curve that
  // was not stored or not recognised, while malformed data throws.
  OdSharedPtr<OdGeCurve3d> readRecord(OdDbDwgFiler* f, int depth)
  {
    if (depth > kMaxDepth)
      throw OdError(eInvalidInput, OD_T("curve record nested too deeply"));
    const OdString tag = f->rdString();
    OdSharedPtr<OdGeCurve3d> curve;
    bool linear = false;
    OdGeVector3d lineDir;
    if (tag == OD_T("CircArc3d"))
    {
      auto* c = new OdGeCircArc3d;
      // The shared pointer takes the object before its fields are read, so it is released if check
      // throws. The other kinds follow the same order.
      curve = OdSharedPtr<OdGeCurve3d>(c);
      check(OdGeDwgIO::inFields(f, *c));
    }
    else if (tag == OD_T("EllipArc3d"))
    {
      auto* c = new OdGeEllipArc3d;
      curve = OdSharedPtr<OdGeCurve3d>(c);
      check(OdGeDwgIO::inFields(f, *c));
    }
    else if (tag == OD_T("LineSeg3d"))
    {
      auto* c = new OdGeLineSeg3d;
      curve = OdSharedPtr<OdGeCurve3d>(c);
      check(OdGeDwgIO::inFields(f, *c));
    }
    else if (tag == OD_T("Line3d"))
    {
      auto* c = new OdGeLine3d;
      curve = OdSharedPtr<OdGeCurve3d>(c);
      check(OdGeDwgIO::inFields(f, *c));
      // The line is provisional: the trailer decides below whether a line, ray or segment is
      // returned, and the direction is kept for the ray.
      linear = true;
      lineDir = c->direction();
    }
    else if (tag == OD_T("NurbCurve3d"))
    {
      auto* c = new OdGeNurbCurve3d;
      curve = OdSharedPtr<OdGeCurve3d>(c);
      check(OdGeDwgIO::inFields(f, *c));
    }
    else if (tag == OD_T("CompositeCrv3d"))
    {
      const OdInt32 n = f->rdInt32();
      // A negative or oversized count is refused before any piece is read.
      if (n < 0 || n > OdGeDwgIO::kMaxCount)
        throw OdError(eInvalidInput, OD_T("composite curve record with a bad piece count"));
      // Read one by one: a count larger than the data ends at the filer's end.
      OdGeCurve3dPtrArray pieces;
      for (OdInt32 i = 0; i < n; ++i)
      {
        OdSharedPtr<OdGeCurve3d> piece = readRecord(f, depth + 1);
        // Pieces that read back as null are dropped. The join check then compares the neighbours
        // that remain, so a gap left by a dropped middle piece makes the record fail.
        if (!piece.isNull())
          pieces.push_back(piece);
      }
      auto* c = new OdGeCompositeCurve3d;
      curve = OdSharedPtr<OdGeCurve3d>(c);
      OdGePoint3d prevEnd;
      for (int i = 0; i < int(pieces.size()); ++i)
      {
        OdGePoint3d s, e;
        if (!pieces[i]->interval().isBounded() || !pieces[i]->hasStartPoint(s) || !pieces[i]->hasEndPoint(e))
          throw OdError(eInvalidInput, OD_T("composite curve record with an unbounded piece"));
        // Each piece must start where the one before it ended, within samePoint's tolerance; the
        // first has nothing to be compared with.
        if (i > 0 && !samePoint(prevEnd, s))
          throw OdError(eInvalidInput, OD_T("composite curve record whose pieces do not join"));
        prevEnd = e;
      }
      c->setCurveList(pieces);
    }
    else if (tag == OD_T("OffsetCurve3d"))
    {
      const double distance = f->rdDouble();
      const OdGeVector3d normal = f->rdVector3d();
      OdSharedPtr<OdGeCurve3d> base = readRecord(f, depth + 1);
      // Rejects infinities and NaN before they reach the offset curve's constructor.
      if (!std::isfinite(distance) || !std::isfinite(normal.x) || !std::isfinite(normal.y) || !std::isfinite(normal.z))
        throw OdError(eInvalidInput, OD_T("offset curve record with bad values"));
      // Without a base the curve stays null, but the trailer is still read below.
      if (!base.isNull())
        curve = OdSharedPtr<OdGeCurve3d>(new OdGeOffsetCurve3d(*base, normal, distance));
    }
    // The trailer is consumed before any return, also for an unknown tag, so the filer stands at
    // the start of the next record.
    const bool hasS = f->rdBool();
    const OdGePoint3d s = f->rdPoint3d();
    const bool hasE = f->rdBool();
    const OdGePoint3d e = f->rdPoint3d();
    if (curve.isNull())
      return curve;
    if (linear)
    {
      // The trailer tells lines, rays and segments apart.
      if ((hasS && !samePoint(curve->closestPointTo(s), s)) || (hasE && !samePoint(curve->closestPointTo(e), e)))
        throw OdError(eInvalidInput, OD_T("curve record whose end points are not the curve's"));
      // Bounds at both ends give a segment between the trailer's points themselves, not their
      // projections on the line.
      if (hasS && hasE)
        return OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(s, e));
      if (hasS)
        return OdSharedPtr<OdGeCurve3d>(new OdGeRay3d(s, lineDir));
      // With an end alone, the ray starts at that end and runs against the stored direction.
      // Direction (1,0,0) and end (5,0,0) give a ray from (5,0,0) towards negative x.
      if (hasE)
        return OdSharedPtr<OdGeCurve3d>(new OdGeRay3d(e, -lineDir));
      return curve;
    }
    // The other kinds get their bounds from the trailer's points. The check has to follow, because
    // it compares the ends the curve has after this call with the stored ones.
    kvnOCTools::setCurveInterval(curve.get(), s, e, hasS, hasE);
    checkEnds(*curve, hasS, s, hasE, e);
    return curve;
  }
}

void kvnOCTools::serializeGeCurve(const OdGeCurve3d* curve, OdDbDwgFiler* filer)
{
  writeRecord(curve, filer);
}

// Counterpart of serializeGeCurve; nesting is counted from zero for each top-level record.
OdSharedPtr<OdGeCurve3d> kvnOCTools::deSerializeGeCurve(OdDbDwgFiler* filer)
{
  return readRecord(filer, 0);
}

// Returns the composite's pieces that overlap the range from first to last, in order. The entries
// are the composite's own shared curves, trimmed and reversed in place, so a caller that needs the
// composite unchanged must pass a copy.
OdArray<OdSharedPtr<OdGeCurve3d>> kvnOCTools::explodeComplexCurve(const OdGeCompositeCurve3d* curve, double first,
  double last)
{
  OdArray<OdSharedPtr<OdGeCurve3d>> result;
  if (!curve)
    return result;
  // Two zeros stand for the whole curve.
  if (first == 0.0 && last == 0.0)
  {
    const OdGeInterval whole = curve->interval();
    first = whole.lowerBound();
    last = whole.upperBound();
  }
  const OdGeInterval range(first, last, 1e-12);
  const OdGeCurve3dPtrArray& pieces = curve->curveList();
  OdGePoint3d prevEnd;
  for (int i = 0; i < int(pieces.size()); ++i)
  {
    OdSharedPtr<OdGeCurve3d> piece = pieces[i];
    const OdGeInterval local = piece->interval();
    const double a = local.lowerBound(), b = local.upperBound();
    // The composite numbers its parameters across all pieces, so each piece's local bounds are
    // mapped to that scale before being compared with the range.
    const double ga = curve->localToGlobalParam(a, i), gb = curve->localToGlobalParam(b, i);
    OdGeInterval common;
    // A piece outside the range, or one that only touches it at a single parameter, is left out.
    if (!OdGeInterval(ga, gb, 1e-12).intersectWith(range, common) || !common.isBounded() || !(common.length() > 0.0))
      continue;
    // Maps the overlap linearly back to the piece's own parameters. A piece with local 0 to 1 and
    // global 5 to 15, cut by the range 7 to 10, gives lo = 0.1 * 2 = 0.2 and hi = 0.1 * 3 + 0.2 =
    // 0.5.
    const double lo = (b - a) / (gb - ga) * (common.lowerBound() - ga) + a;
    const double hi = (b - a) / (gb - ga) * (common.upperBound() - common.lowerBound()) + lo;
    // A piece that lies wholly inside the range is passed on untrimmed.
    if (!local.isEqualAtLower(lo) || !local.isEqualAtUpper(hi))
    {
      if (!piece->setInterval(OdGeInterval(lo, hi, 1e-12)))
      {
        // Segments keep the interval [0, 1]: the trimmed piece is a new segment.
        if (piece->type() == OdGe::kLineSeg3d)
          piece = OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(piece->evalPoint(lo), piece->evalPoint(hi)));
      }
    }
    OdGePoint3d s, e;
    if (!result.isEmpty() && piece->hasStartPoint(s) && piece->hasEndPoint(e))
    {
      // A piece is turned only if its start misses the previous end and its own end meets it.
      // After an end at (5,0,0), a piece from (9,0,0) to (5,0,0) is reversed. The first piece
      // keeps its direction, as there is nothing before it.
      if (s.distanceTo(prevEnd) > 1e-6 && e.distanceTo(prevEnd) <= 1e-6)
        reverseCurve(piece.get());
    }
    // Taken after a possible reversal, so the next piece is compared with the end this one really
    // has now.
    piece->hasEndPoint(prevEnd);
    result.push_back(piece);
  }
  return result;
}

void kvnOCTools::reverseCurve(Geom_Curve* curve)
{
  if (curve)
    curve->Reverse();
}

void kvnOCTools::reverseCurve(OdGeCurve3d* curve)
{
  if (!curve)
    return;
  OdGePoint3d s, e;
  // The ends are noted before anything changes, because they are put back in swapped order at the
  // bottom.
  const bool hasS = curve->hasStartPoint(s), hasE = curve->hasEndPoint(e);
  if (curve->type() == OdGe::kCompositeCrv3d)
  {
    auto* comp = static_cast<OdGeCompositeCurve3d*>(curve);
    const OdArray<OdSharedPtr<OdGeCurve3d>> pieces = explodeComplexCurve(comp, 0.0, 0.0);
    OdGeCurve3dPtrArray reversed;
    // Both the order and the direction of the pieces have to turn: A to B, B to C becomes C to B,
    // B to A. Pieces that are composites themselves are handled by the recursion.
    for (int i = int(pieces.size()) - 1; i >= 0; --i)
    {
      reverseCurve(pieces[i].get());
      reversed.push_back(pieces[i]);
    }
    comp->setCurveList(reversed);
  }
  else if (curve->type() == OdGe::kNurbCurve3d)
  {
    auto* nurb = static_cast<OdGeNurbCurve3d*>(curve);
    // Stays empty for a curve that is not rational, which hands set() no weights.
    OdGeDoubleArray weights;
    if (nurb->isRational())
      for (int i = 0; i < nurb->numControlPoints(); ++i)
        weights.append(nurb->weightAt(i));
    // Knots and points are held in local copies, since set() overwrites the curve they come from.
    const OdGeKnotVector knots = nurb->knots();
    const OdGePoint3dArray points = nurb->controlPoints();
    nurb->set(nurb->degree(), knots, points, weights, nurb->isPeriodicFlag());
    nurb->reverseParam();
  }
  else
    curve->reverseParam();
  // The old end becomes the start and the old start the end. Curves open at one or both ends skip
  // this, having no pair of points to bound them.
  if (hasS && hasE)
    setCurveInterval(curve, e, s, true, true);
}

// Lengthens the curve along its end tangents. The signs of the lengths are ignored and a zero
// length leaves that end alone. The handle is passed by reference because the kernel puts the
// extended curve into it.
void kvnOCTools::extendCurve(opencascade::handle<Geom_BoundedCurve>& curve, double startLength, double endLength)
{
  if (curve.IsNull())
    return;
  startLength = std::fabs(startLength);
  endLength = std::fabs(endLength);
  gp_Pnt p;
  gp_Vec d;
  if (startLength > 0.0)
  {
    curve->D1(curve->FirstParameter(), p, d);
    // A vanishing tangent gives no direction and cannot be normalised, so that end is skipped.
    // Otherwise the target lies backwards along the tangent: start (0,0,0), tangent along x and
    // length 2 give (-2,0,0).
    if (d.Magnitude() > gp::Resolution())
      GeomLib::ExtendCurveToPoint(curve, p.Translated(-d.Normalized() * startLength), 1, false);
  }
  if (endLength > 0.0)
  {
    // The last parameter is asked for only now, as extending the start may have replaced the curve
    // and its parameter range.
    curve->D1(curve->LastParameter(), p, d);
    if (d.Magnitude() > gp::Resolution())
      GeomLib::ExtendCurveToPoint(curve, p.Translated(d.Normalized() * endLength), 1, true);
  }
}

// Copies through a separate record, so the source's points stay as they are when a plane flattens
// the copy. Knots and weights are not affected by the projection.
void kvnOCTools::copySplineData(OdGeNurbCurve3d* source, OdGeNurbCurve3d* target, OdGePlane* plane)
{
  if (!source || !target)
    return;
  kvnOCCurveNurbs nurbs(*source);
  if (plane)
    for (auto& p : nurbs.points)
      p = plane->closestPointTo(p);
  // The record holds a weight of 1 per point for a curve that is not rational; an empty array is
  // passed instead so the target does not get them as weights.
  target->set(nurbs.degree, nurbs.knots, nurbs.points, nurbs.rational ? nurbs.weights : OdGeDoubleArray(),
    nurbs.periodic);
}

void kvnOCTools::copySplineData(OdDbSpline* source, OdDbSpline* target, OdGePlane* plane, bool copyProperties)
{
  kvnOCSplineNurbs data;
  // read() also refuses a null source, so the property copy further down can use the pointer
  // freely.
  if (!target || !data.read(source))
    return;
  if (plane)
    for (auto& p : data.points)
      p = plane->closestPointTo(p);
  target->setNurbsData(data.degree, data.rational, data.closed, data.periodic, data.points, data.knots, data.weights,
    data.pointTol, data.knotTol);
  if (copyProperties)
  {
    target->setColor(source->color(), true);
    target->setLayer(source->layerId(), true);
    target->setLinetype(source->linetype(), true);
    target->setLineWeight(source->lineWeight(), true);
  }
}

OdSmartPtr<OdDbSpline> kvnOCTools::ocBSpline2Spline(const Geom_BSplineCurve* curve)
{
  if (!curve)
    return OdSmartPtr<OdDbSpline>();
  // A periodic curve is handed over as its unrolled copy: the spline entity's
  // periodic convention is not Open CASCADE's.
  opencascade::handle<Geom_BSplineCurve> open = opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy());
  // Unrolling happens on the copy, and the caller's curve remains periodic.
  if (open->IsPeriodic())
    open->SetNotPeriodic();
  int degree = 0;
  bool rational = false;
  OdGePoint3dArray poles;
  OdGeDoubleArray weights, knots;
  ocGetCurveDefinition(open.get(), degree, rational, poles, weights, knots);
  // Closure is judged from the geometry, by whether the first and last poles coincide. A
  // circle-like periodic curve thus arrives as closed but not periodic.
  const bool closed = poles.first().isEqualTo(poles.last());
  OdSmartPtr<OdDbSpline> spline = OdDbSpline::createObject();
  if (spline->setNurbsData(degree, rational, closed, false, poles, knots, rational ? weights : OdGeDoubleArray(),
        OdGeContext::gTol.equalPoint()) != eOk)
    return OdSmartPtr<OdDbSpline>();
  return spline;
}
