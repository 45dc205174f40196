/*
 * Implements a cubic, non-rational spline that is edited through passing points and kept as a
 * chain of Bezier spans. With n passing points there are 3n - 2 control points: point i sits at
 * index 3i, its incoming handle at 3i - 1 and its outgoing handle at 3i + 1. Builders lay out the
 * control points, derive knots from the passing points, write both into the base spline, then
 * store one tangent type per passing point and let recalcTangents place the handles. Edits such as
 * addPassingPoint change a copy read from the base spline and write it back through storeSpans.
 */
#include "kvnDbXSplineShared.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbXSpline, OdDbSpline, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbXSpline"),
                       OD_T("kvnDbXSpline"))

namespace {

void resizeModes(kvnPointModeArray& modes, int n)
{
  // Shrinking drops types from the end and growing pads with Spline. An insert or removal in the
  // middle therefore has to edit the array itself before this runs, or the later points end up
  // with their neighbours' types.
  if (n < 0)
    n = 0;
  if (static_cast<int>(modes.size()) != n)
    modes.resize(n, Ex::Spline);
}

// Writes the layout's NURBS data with the building defaults.
void setLayoutData(OdDbSpline* spline, const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& knots, bool closed)
{
  OdGeDoubleArray weights;
  weights.resize(controlPoints.size(), 1.0);
  // The closed flag is passed as the periodic flag too, so a closed layout is stored as both. A
  // refusal is thrown because the callers get no result to check.
  const OdResult res = spline->setNurbsData(3, false, closed, closed, controlPoints, knots, weights, pointTol(),
                                            pointTol());
  if (res != eOk)
    throw OdError(res);
}

// Tells the chained Bezier layout from an ordinary cubic by its counts. Seven control points mean
// three passing points, so exactly three distinct knots are expected: start, joint and end. A
// clamped cubic with seven points and simple inner knots has five distinct knots and is rejected,
// since its control points are not passing points and handles.
bool layoutValid(const kvnOCSplineNurbs& d)
{
  const int c = static_cast<int>(d.points.size());
  if (d.degree != 3 || c < 4 || (c + 2) % 3 != 0)
    return false;
  OdGeKnotVector kv(d.knots, OdGeKnotVector::globalKnotTolerance);
  OdGeDoubleArray distinct;
  kv.getDistinctKnots(distinct);
  return static_cast<int>(distinct.size()) == (c + 2) / 3;
}

// A straight span from a to b: the handles at a quarter and three quarters.
// The ends are copies: they may be points of the array, which an append moves.
void appendStraightSpan(OdGePoint3dArray& points, OdGePoint3d a, OdGePoint3d b)
{
  points.append(a + (b - a) * 0.25);
  points.append(a + (b - a) * 0.75);
  points.append(b);
}


} // namespace

kvnDbXSpline::kvnDbXSpline() = default;

int kvnDbXSpline::getNumBasicEditablePoints() const
{
  assertReadEnabled();
  return (numControlPoints() + 2) / 3;
}

// Building ------------------------------------------------------------------

OdSmartPtr<kvnDbXSpline> kvnDbXSpline::fromPassingPoints(const OdGePoint3dArray& points, kvnPointModeArray& modes,
                                                         OdSmartPtr<kvnDbXSpline> target)
{
  const int n = static_cast<int>(points.size());
  // One point has no span, so the result is null and a given target stays as it was.
  if (n < 2)
    return OdSmartPtr<kvnDbXSpline>();
  if (target.isNull())
  {
    if (!desc())
      throw OdError(eNotInitializedYet);
    target = createObject();
  }
  // This changes the caller's array: it comes back with one type per point.
  resizeModes(modes, n);
  OdGePoint3dArray controlPoints;
  controlPoints.reserve(3 * n - 2);
  // Each point is repeated for its handles, twice at the ends and three times inside: four points
  // give 2 + 3 + 3 + 2 = 10 control points. The handles start on top of their point until
  // recalcTangents moves them; those of a BezierCorner point stay there.
  for (int i = 0; i < n; ++i)
  {
    if (i > 0)
      controlPoints.append(points[i]);
    controlPoints.append(points[i]);
    if (i < n - 1)
      controlPoints.append(points[i]);
  }
  OdGeDoubleArray knots;
  // The knots depend only on the passing points at every third index, so they can be computed
  // before the handles have their final place.
  recomputeKnots(controlPoints, knots);
  const bool closed = points[0].isEqualTo(points[n - 1], OdGeContext::gTol);
  recalcTangents(controlPoints, modes, closed, false, nullptr, 0.25);
  setLayoutData(target.get(), controlPoints, knots, closed);
  // This has to follow the NURBS data, because the number of types kept is taken from the control
  // points already stored.
  target->setPointModes(modes, true);
  return target;
}

OdSmartPtr<kvnDbXSpline> kvnDbXSpline::fromPassingPoints(const OdGePoint3dArray& points, PointTangentsMode mode,
                                                         OdSmartPtr<kvnDbXSpline> target)
{
  kvnPointModeArray modes;
  modes.resize(points.size(), mode);
  return fromPassingPoints(points, modes, target);
}

namespace {

// Cubic non-rational Bezier spans of any curve, chained into the layout's
// control points. Rational or higher-degree spans are approximated.
bool layoutFromGeomCurve(const Handle(Geom_Curve)& curve, OdGePoint3dArray& controlPoints)
{
  Handle(Geom_BSplineCurve) bspline = GeomConvert::CurveToBSplineCurve(curve);
  if (bspline.IsNull())
    return false;
  // A periodic curve is unrolled first, so that its first and last poles are real end points and
  // the chain starts and ends on the curve.
  if (bspline->IsPeriodic())
    bspline->SetNotPeriodic();
  GeomConvert_BSplineCurveToBezierCurve splitter(bspline);
  controlPoints.clear();
  for (Standard_Integer s = 1; s <= splitter.NbArcs(); ++s)
  {
    Handle(Geom_BezierCurve) arc = splitter.Arc(s);
    if (arc->IsRational() || arc->Degree() > 3)
    {
      // The piece is refitted to a tolerance of 1e-6 with C1 joints, at most 64 segments and
      // degree 3. The result can have several segments, so it is split into Bezier pieces again.
      GeomConvert_ApproxCurve approx(arc, 1e-6, GeomAbs_C1, 64, 3);
      if (!approx.HasResult())
        return false;
      Handle(Geom_BSplineCurve) cubic = approx.Curve();
      GeomConvert_BSplineCurveToBezierCurve inner(cubic);
      for (Standard_Integer t = 1; t <= inner.NbArcs(); ++t)
      {
        Handle(Geom_BezierCurve) piece = inner.Arc(t);
        if (piece->Degree() < 3)
          piece->Increase(3);
        // Poles count from 1. The first piece gives all four; later ones start at pole 2, because
        // their pole 1 is the end point already appended. Three pieces give 4 + 3 + 3 = 10 control
        // points, which keeps the 3n - 2 count.
        for (Standard_Integer k = controlPoints.isEmpty() ? 1 : 2; k <= 4; ++k)
          controlPoints.append(OdGePoint3d(piece->Pole(k).X(), piece->Pole(k).Y(), piece->Pole(k).Z()));
      }
      continue;
    }
    // Raising the degree keeps the shape exactly and gives lines and parabolas the four poles a
    // span needs.
    if (arc->Degree() < 3)
      arc->Increase(3);
    for (Standard_Integer k = controlPoints.isEmpty() ? 1 : 2; k <= 4; ++k)
      controlPoints.append(OdGePoint3d(arc->Pole(k).X(), arc->Pole(k).Y(), arc->Pole(k).Z()));
  }
  return controlPoints.size() >= 4;
}

} // namespace

OdSmartPtr<kvnDbXSpline> kvnDbXSpline::fromDbCurve(const OdDbCurve* curve, OdSmartPtr<kvnDbXSpline> target)
{
  if (!curve)
    return OdSmartPtr<kvnDbXSpline>();
  // A curve that is already of this class is cloned with its own types and settings; target is not
  // filled in this case.
  if (curve->isKindOf(desc()))
    return kvnDbXSpline::cast(curve->clone());

  OdGePoint3dArray controlPoints;
  bool closed = curve->isClosed();
  kvnOCSplineNurbs d;
  if (const OdDbSpline* spline = OdDbSpline::cast(curve).get())
  {
    // A plain spline already in the layout keeps its control points exactly, without a round trip
    // through the geometry kernel.
    if (d.read(spline) && !d.rational && layoutValid(d))
      controlPoints = d.points;
  }
  if (controlPoints.isEmpty())
  {
    // Any other curve: its Bezier spans, cubic and non-rational.
    OdGeCurve3d* ge = nullptr;
    if (curve->getOdGeCurve(ge) != eOk || !ge)
      return OdSmartPtr<kvnDbXSpline>();
    // The curve handed out by getOdGeCurve is freed here on each way out, including the returns
    // from inside the try block.
    std::unique_ptr<OdGeCurve3d> owned(ge);
    try
    {
      Handle(Geom_Curve) oc = kvnOCTools::convertToGeomCurve(ge);
      if (oc.IsNull() || !layoutFromGeomCurve(oc, controlPoints))
        return OdSmartPtr<kvnDbXSpline>();
    }
    catch (const Standard_Failure&)
    {
      return OdSmartPtr<kvnDbXSpline>();
    }
    // The closed state now follows from the converted end points instead of the source curve's own
    // answer.
    closed = controlPoints.first().isEqualTo(controlPoints.last(), OdGeContext::gTol);
  }
  if (target.isNull())
    target = createObject();
  OdGeDoubleArray knots;
  // New chord-length knots replace the source's. Each span is a separate Bezier piece between
  // triple knots, so the shape stays the same and only the parameters along it change.
  recomputeKnots(controlPoints, knots);
  setLayoutData(target.get(), controlPoints, knots, closed);
  kvnPointModeArray modes;
  // BezierCorner is the one type whose handles recalcTangents leaves alone. Any other type here
  // would bend the converted curve away from its source.
  modes.resize((controlPoints.size() + 2) / 3, Ex::BezierCorner);
  target->setPointModes(modes, true);
  target->recomputeKnots();
  return target;
}

void kvnDbXSpline::setPassingPoints(const OdGePoint3dArray& points, PointTangentsMode mode)
{
  if (points.size() < 2)
    return;
  assertWriteEnabled();
  fromPassingPoints(points, mode, kvnDbXSplinePtr(this));
}

OdGePoint3dArray kvnDbXSpline::getPassingPoints() const
{
  assertReadEnabled();
  OdGePoint3dArray result;
  const int c = numControlPoints();
  // Every third control point is a passing point. A closed curve returns its joint twice, as the
  // first and the last entry.
  for (int k = 0; k < c; k += 3)
  {
    OdGePoint3d p;
    getControlPointAt(k, p);
    result.append(p);
  }
  return result;
}

void kvnDbXSpline::setPassingPointAt(int index, const OdGePoint3d& point)
{
  assertWriteEnabled();
  const int n = (numControlPoints() + 2) / 3;
  if (index < 0 || index >= n)
    throw OdError_InvalidIndex();
  setControlPointAt(3 * index, point);
  // On a closed curve the first and last control points are the same joint, so moving point 0 has
  // to move the last one as well or the curve would come apart.
  if (index == 0 && isClosed())
    setControlPointAt(3 * (n - 1), point);
  // The chord lengths changed, so the knots are renewed. Handles do not travel with the point: the
  // recalculation places those of Sharp and Spline points again, while BezierCorner handles stay
  // where they were.
  recomputeKnots();
  recalcTangents(false);
}

void kvnDbXSpline::setPointModes(const kvnPointModeArray& modes, bool recalc)
{
  assertWriteEnabled();
  m_pointModes = modes;
  const int n = (numControlPoints() + 2) / 3;
  resizeModes(m_pointModes, n);
  // The joint of a closed curve has two entries. The last one wins, because recalcTangents handles
  // the joint at index n - 1 and reads its type there.
  if (isClosed() && n > 0)
    m_pointModes[0] = m_pointModes[n - 1];
  if (recalc)
    recalcTangents(false);
}

kvnPointModeArray kvnDbXSpline::pointModes() const
{
  assertReadEnabled();
  // A sized copy is returned, so callers can rely on one type per passing point even when the
  // stored array has another length; the member itself is not changed.
  kvnPointModeArray modes = m_pointModes;
  resizeModes(modes, (numControlPoints() + 2) / 3);
  return modes;
}

void kvnDbXSpline::removeDuplicatedPassingPoints(double tolerance)
{
  assertWriteEnabled();
  OdGePoint3dArray points = getPassingPoints();
  kvnPointModeArray types = pointModes();
  const OdGeTol tol(tolerance, tolerance);
  // Going backwards keeps the indices still to be visited valid after a removal. Of two equal
  // neighbours the earlier one goes, so the later point survives with its type.
  for (int i = static_cast<int>(points.size()) - 2; i >= 0; --i)
    if (points[i].isEqualTo(points[i + 1], tol))
    {
      points.removeAt(i);
      types.removeAt(i);
    }
  // The rebuild lays straight handles everywhere before the kept types are applied, so handles
  // placed by hand are not carried over.
  setPassingPoints(points, Ex::Sharp);
  setPointModes(types, true);
}

bool kvnDbXSpline::canRemovePoint() const
{
  assertReadEnabled();
  // Seven control points are three passing points, the fewest from which one can go and still
  // leave a span: 7 - 3 = 4.
  return numControlPoints() > 6;
}

bool kvnDbXSpline::validateNurbsData() const
{
  assertReadEnabled();
  kvnOCSplineNurbs d;
  return d.read(this) && layoutValid(d);
}

void kvnDbXSpline::convertToSpline()
{
  assertWriteEnabled();
  if (!OdDbSpline::desc())
    throw OdError(eNotInitializedYet, OD_T("OdDbOdDbSplineis not loaded"));
  OdDbSplinePtr spline = OdDbSpline::createObject();
  spline->copyFrom(this);
  // The plain copy takes over this entity's place in the database, so a caller should not go on
  // using this object as the resident one.
  handOverTo(spline.get(), false, false);
}

OdString kvnDbXSpline::tgModeToString(int mode)
{
  switch (mode)
  {
  case Ex::Sharp: return OdString::fromQString(QCoreApplication::translate("kvnDbXSpline", "Sharp"));
  case Ex::Spline: return OdString::fromQString(QCoreApplication::translate("kvnDbXSpline", "Spline"));
  case Ex::Bezier: return OdString::fromQString(QCoreApplication::translate("kvnDbXSpline", "Bezier"));
  case Ex::BezierCorner: return OdString::fromQString(QCoreApplication::translate("kvnDbXSpline", "Bezier Corner"));
  default: return OdString();
  }
}

// Matches against the translated labels, so the text has to be in the language the interface
// currently uses. Text that equals no label gives the fallback.
kvnDbXSpline::PointTangentsMode kvnDbXSpline::stringToTgMode(const OdString& text, PointTangentsMode fallback)
{
  for (PointTangentsMode m : {Ex::Bezier, Ex::BezierCorner, Ex::Sharp, Ex::Spline})
    if (text == tgModeToString(m))
      return m;
  return fallback;
}

// Tangents and knots --------------------------------------------------------

void kvnDbXSpline::recalcTangents(OdGePoint3dArray& controlPoints, kvnPointModeArray& modes, bool closed,
                                  bool automaticAll, const OdGePlane* /*plane*/, double factor)
{
  const int c = static_cast<int>(controlPoints.size());
  const int n = (c + 2) / 3;
  if (n <= 1)
    return;
  resizeModes(modes, n);
  const double tol = pointTol();
  // Point i sets its own two handles. The first point has no turn of its own: its outgoing handle,
  // index 1, is written while the last point is handled.
  for (int i = 1; i < n; ++i)
  {
    const bool last = i == n - 1;
    const OdGePoint3d P = cp(controlPoints, 3 * i);
    const int type = modes[i];
    if (!automaticAll)
    {
      if (type == Ex::Bezier)
      {
        // The incoming handle leads and the outgoing one is its mirror image through P: a handle
        // at x = 2 and P at x = 3 put the other at x = 4. On a closed curve the joint's mirror
        // goes to index 1.
        const OdGePoint3d H = P + (P - cp(controlPoints, 3 * i - 1));
        if (!last)
          cp(controlPoints, 3 * i + 1) = H;
        else if (closed)
          cp(controlPoints, 1) = H;
        continue;
      }
      // BezierCorner keeps both handles as they are. With automaticAll this check is skipped and
      // Bezier and BezierCorner points are smoothed like Spline ones.
      if (type != Ex::Sharp && type != Ex::Spline)
        continue;
    }
    const OdGePoint3d previous = cp(controlPoints, 3 * i - 3);
    OdGePoint3d next;
    int outIndex = -1;
    if (!last)
    {
      next = cp(controlPoints, 3 * i + 3);
      outIndex = 3 * i + 1;
    }
    else if (closed)
    {
      // At the joint the next passing point is the second one, index 3, since index 0 is the same
      // place as P.
      next = cp(controlPoints, 3);
      outIndex = 1;
    }
    else
    {
      next = cp(controlPoints, 0);
      // An open end has one neighbour. A Sharp first point gets its handle halfway along the first
      // chord, so a chord of 8 puts it at 4, where factor 0.25 would give 2.
      if (modes[0] == Ex::Sharp)
        cp(controlPoints, 1) = cp(controlPoints, 0) + (cp(controlPoints, 3) - cp(controlPoints, 0)) * 0.5;
    }
    OdGeVector3d v1 = P - previous;
    OdGeVector3d v2 = next - P;
    // Coinciding neighbours give no direction, and normalizing would divide by zero; the handles
    // stay as they are.
    if (v1.length() <= tol || v2.length() <= tol)
      continue;
    const double dIn = factor * v1.length();
    const double dOut = factor * v2.length();
    v1 /= v1.length();
    v2 /= v2.length();
    OdGePoint3d hIn = P - v1 * dIn;
    OdGePoint3d hOut = P + v2 * dOut;
    const bool openLast = last && !closed;
    // Smooth handles lie on the line halfway between the two chord directions, each a factor of
    // its own chord away. With previous (-4, 0), P (0, 0), next (0, 8) and 0.25 they are about
    // (-0.71, -0.71) and (1.41, 1.41). Parallel chords keep the straight handles, which also
    // covers a full reversal, where v1 + v2 would be zero.
    if (type != Ex::Sharp && !openLast && v2.crossProduct(v1).length() > tol)
    {
      OdGeVector3d b = v1 + v2;
      b /= b.length();
      hIn = P - b * dIn;
      hOut = P + b * dOut;
    }
    cp(controlPoints, 3 * i - 1) = hIn;
    if (outIndex >= 0)
      cp(controlPoints, outIndex) = hOut;
  }
}

void kvnDbXSpline::recalcTangents(bool automaticAll)
{
  assertWriteEnabled();
  kvnOCSplineNurbs d;
  if (!d.read(this) || d.points.size() < 4)
    return;
  // The types have to match the point count before the static overload reads them; a mismatch is
  // padded or cut at the end.
  resizeModes(m_pointModes, (static_cast<int>(d.points.size()) + 2) / 3);
  recalcTangents(d.points, m_pointModes, d.closed, automaticAll, nullptr, 0.25);
  const OdResult res = setNurbsData(d.degree, d.rational, d.closed, d.periodic, d.points, d.knots, d.weights,
                                    d.pointTol, d.knotTol);
  if (res != eOk)
    throw OdError(res);
  computeCurveExtent(true);
}

void kvnDbXSpline::recomputeKnots(const OdGePoint3dArray& controlPoints, OdGeDoubleArray& knots)
{
  const int c = static_cast<int>(controlPoints.size());
  const int n = (c + 2) / 3;
  // A cubic needs four knots more than control points: 3n - 2 + 4 = 3n + 2. The minimum of four
  // keeps the array usable for an empty net.
  knots.resize(3 * n + 2 > 4 ? 3 * n + 2 : 4);
  for (int k = 0; k < 4 && k < static_cast<int>(knots.size()); ++k)
    knots[k] = 0.0;
  if (n < 2)
    return;
  OdGeDoubleArray lengths;
  lengths.resize(n, 0.0);
  for (int i = 1; i < n; ++i)
    lengths[i] = lengths[i - 1] + controlPoints[3 * i].distanceTo(controlPoints[3 * (i - 1)]);
  const double total = lengths[n - 1];
  // Each inner passing point gets a triple knot at its share of the total chord length, which
  // makes the curve pass through it. Chords of 30 and 10 give 0 four times, 0.75 three times and 1
  // four times, 11 knots for 7 control points. The last value is set to 1.0 directly, so rounding
  // cannot leave it off the end.
  for (int i = 1; i < n; ++i)
  {
    // Coinciding points have no chords: uniform parameters keep the knots valid.
    const double t = total > 0.0 ? lengths[i] / total : double(i) / double(n - 1);
    knots[3 * i + 1] = knots[3 * i + 2] = knots[3 * i + 3] = (i == n - 1) ? 1.0 : t;
    if (i == n - 1)
      knots[3 * i + 4] = 1.0;
  }
}

void kvnDbXSpline::recomputeKnots()
{
  assertWriteEnabled();
  kvnOCSplineNurbs d;
  if (!d.read(this) || d.points.size() < 4)
    return;
  recomputeKnots(d.points, d.knots);
  const OdResult res = setNurbsData(d.degree, d.rational, d.closed, d.periodic, d.points, d.knots, d.weights,
                                    d.pointTol, d.knotTol);
  if (res != eOk)
    throw OdError(res);
  computeCurveExtent(true);
}

// Lists the passing points first, then the handles that may be dragged. Bezier offers just its
// incoming handle, since the outgoing one mirrors it; BezierCorner offers both. Types Spline,
// BezierCorner, Bezier give 0, 3, 6, 2, 4, 5. A null object or one of another class throws.
OdArray<int> kvnDbXSpline::editableControlPointIndices(const OdRxObject* object)
{
  const kvnDbXSpline* spline = dynamic_cast<const kvnDbXSpline*>(object);
  if (!spline)
    throw OdError_NotThatKindOfClass(object ? object->isA() : nullptr, desc());
  const kvnPointModeArray modes = spline->pointModes();
  const int n = static_cast<int>(modes.size());
  OdArray<int> result;
  for (int i = 0; i < n; ++i)
    result.append(3 * i);
  for (int i = 0; i < n; ++i)
  {
    if ((modes[i] == Ex::Bezier || modes[i] == Ex::BezierCorner) && i > 0)
      result.append(3 * i - 1);
    if (modes[i] == Ex::BezierCorner && i < n - 1)
      result.append(3 * i + 1);
  }
  return result;
}

void kvnDbXSpline::writeControlPoints(const OdGePoint3dArray& controlPoints, const OdGeDoubleArray* knots,
                                      const bool* closed)
{
  // Replaces the control points but keeps degree and tolerances. A null knots or closed keeps the
  // current value, and old knots fit only if the number of points is unchanged. Types and handles
  // are left to the caller.
  kvnOCSplineNurbs d;
  if (!d.read(this))
    throw OdError(eInvalidInput);
  const bool isClosedNow = closed ? *closed : d.closed;
  OdGeDoubleArray newKnots = knots ? *knots : d.knots;
  OdGeDoubleArray weights;
  weights.resize(controlPoints.size(), 1.0);
  const OdResult res = setNurbsData(d.degree, false, isClosedNow, closed ? *closed : d.periodic, controlPoints,
                                    newKnots, weights, d.pointTol, d.knotTol);
  if (res != eOk)
    throw OdError(res);
}

// Open and closed -----------------------------------------------------------

void kvnDbXSpline::toggleOpenClosed()
{
  assertWriteEnabled();
  kvnOCSplineNurbs d;
  if (!d.read(this) || !layoutValid(d))
    return;
  kvnPointModeArray modes = pointModes();
  OdGePoint3dArray points = d.points;
  if (!d.closed)
  {
    // A closing span back to the first point, which keeps its type.
    appendStraightSpan(points, points.last(), points.first());
    modes.append(modes.first());
    const bool closed = true;
    storeSpans(points, modes, &closed);
  }
  else
  {
    // Opening drops the last span, three control points. A single span of four would be left with
    // one point, so it stays closed.
    if (points.size() < 7)
      return;
    points.resize(points.size() - 3);
    modes.removeLast();
    // The two halves of the former joint are now free ends with one neighbour each, so a smooth
    // type there becomes Sharp.
    if (modes.first() == Ex::Spline)
      modes.first() = Ex::Sharp;
    if (modes.last() == Ex::Spline)
      modes.last() = Ex::Sharp;
    const bool closed = false;
    storeSpans(points, modes, &closed);
  }
  recomputeKnots();
}

void kvnDbXSpline::storeSpans(const OdGePoint3dArray& points, const kvnPointModeArray& modes, const bool* closed)
{
  OdGeDoubleArray knots;
  recomputeKnots(points, knots);
  writeControlPoints(points, &knots, closed);
  // The types go in after the points and before the recalculation, which reads both; the old array
  // would give handles to the wrong points after an insert or removal.
  m_pointModes = modes;
  recalcTangents(false);
}

void kvnDbXSpline::toggleSplineOpenClosed(OdSmartPtr<OdDbSpline> spline)
{
  if (spline.isNull())
    return;
  if (kvnDbXSpline* x = dynamic_cast<kvnDbXSpline*>(spline.get()))
  {
    x->toggleOpenClosed();
    return;
  }
  if (spline->hasFitData())
  {
    // Fit points: closed by the first point again with one tangent at the
    // joint, the unit halfway between arriving and leaving; opened by
    // dropping that last point.
    OdGePoint3dArray fit;
    int degree = 3;
    double tol = 0.0;
    bool tangents = false;
    OdGeVector3d startTangent, endTangent;
    if (spline->getFitData(fit, degree, tol, tangents, startTangent, endTangent) != eOk || fit.size() < 2)
      return;
    const bool makeClosed = !spline->isClosed();
    const bool fitClosed = fit.first().distanceTo(fit.last()) < 1e-4;
    // The fit points are already in the wanted state although the curve's flag says otherwise, so
    // there is nothing to add or drop.
    if (fitClosed == makeClosed)
      return;
    if (!spline->isWriteEnabled() && spline->objectId().isValid())
      spline->upgradeOpen();
    OdResult res = eOk;
    if (makeClosed)
    {
      // Arriving at the joint along the new closing span.
      const OdGeVector3d arriving = fit.first() - fit.last();
      const OdGeVector3d leaving = fit[1] - fit.first();
      // Adding unit vectors gives both directions the same say whatever their lengths. Leaving
      // along (1, 0) and arriving along (-0.8, -0.6) add up to (0.2, -0.6). Opposite directions
      // cancel out, and then one of the two is used alone.
      OdGeVector3d joint = leaving.normal() + arriving.normal();
      if (joint.length() <= 1e-12)
        joint = leaving.length() > 1e-12 ? leaving : arriving;
      joint.normalize();
      fit.append(fit.first());
      res = spline->setFitData(fit, degree, tol, joint, joint);
    }
    else if (fit.size() > 2)
      res = spline->removeFitPointAt(int(fit.size()) - 1);
    if (res != eOk)
      throw OdError(res);
    return;
  }
  kvnOCSplineNurbs d;
  if (!d.read(spline.get()))
    return;
  if (!d.rational && layoutValid(d))
  {
    // The same edit as toggleOpenClosed, but a plain spline has no types, so the closing span
    // simply keeps its straight handles.
    OdGePoint3dArray points = d.points;
    if (!d.closed)
      appendStraightSpan(points, points.last(), points.first());
    else if (points.size() >= 7)
      points.resize(points.size() - 3);
    else
      return;
    OdGeDoubleArray knots;
    recomputeKnots(points, knots);
    setLayoutData(spline.get(), points, knots, !d.closed);
    return;
  }
  // Another layout keeps its control points; only the flags change.
  const OdResult res = spline->setNurbsData(d.degree, d.rational, !d.closed, d.periodic && d.closed ? false : d.periodic,
                                            d.points, d.knots, d.weights, d.pointTol, d.knotTol);
  if (res != eOk)
    throw OdError(res);
}

bool kvnDbXSpline::addPassingPoint(int afterPassingPoint, const OdGePoint3d& point)
{
  assertWriteEnabled();
  kvnOCSplineNurbs d;
  if (!d.read(this) || !layoutValid(d))
    return false;
  const int n = (static_cast<int>(d.points.size()) + 2) / 3;
  if (afterPassingPoint < 0 || afterPassingPoint >= n)
    return false;
  kvnPointModeArray modes = pointModes();
  OdGePoint3dArray points = d.points;
  if (afterPassingPoint == n - 1)
  {
    // At the very end of the curve: a new last point.
    appendStraightSpan(points, points.last(), point);
    modes.append(modes.last());
  }
  else
  {
    // The insert goes between the outgoing handle of the point before and the incoming handle of
    // the point after. After point 1 the three copies take indices 5, 6 and 7: incoming handle,
    // passing point 2 at 3 * 2, outgoing handle. As a Spline point its handles are spread by
    // storeSpans.
    const int at = 3 * afterPassingPoint + 2;
    points.insertAt(at, point);
    points.insertAt(at, point);
    points.insertAt(at, point);
    modes.insertAt(afterPassingPoint + 1, Ex::Spline);
  }
  storeSpans(points, modes);
  return true;
}

bool kvnDbXSpline::removePointNoCheck(int passingPoint)
{
  assertWriteEnabled();
  kvnOCSplineNurbs d;
  if (!d.read(this) || !layoutValid(d))
    return false;
  const int n = (static_cast<int>(d.points.size()) + 2) / 3;
  if (n <= 2 || passingPoint < 0 || passingPoint >= n)
    return false;
  kvnPointModeArray modes = pointModes();
  OdGePoint3dArray points = d.points;
  if (d.closed && (passingPoint == 0 || passingPoint == n - 1))
  {
    if (n <= 4)
      return false;
    // The joint moves to the second point: drop the first span and close again.
    points.removeSubArray(0, 2);
    // The array still ends at the old joint. That point is replaced by the new first one, so five
    // passing points, 13 control points, become 10 and both ends meet again.
    points.resize(points.size() - 1);
    points.append(points.first());
    modes.removeAt(0);
    modes.last() = modes.first();
  }
  else if (passingPoint == 0)
  {
    // The first point goes with its outgoing handle and the next point's incoming handle, which
    // leaves the second passing point at index 0.
    points.removeSubArray(0, 2);
    modes.removeAt(0);
  }
  else if (passingPoint == n - 1)
  {
    points.resize(points.size() - 3);
    modes.removeLast();
  }
  else
  {
    // Both bounds are included: the point and its two handles go. The outer handles of its
    // neighbours stay and shape the merged span.
    points.removeSubArray(3 * passingPoint - 1, 3 * passingPoint + 1);
    modes.removeAt(passingPoint);
  }
  storeSpans(points, modes);
  return true;
}

// Members -------------------------------------------------------------------

bool kvnDbXSpline::getAllowGripsMoveZ() const { assertReadEnabled(); return m_allowGripsMoveZ; }
void kvnDbXSpline::setAllowGripsMoveZ(bool allow) { assertWriteEnabled(); m_allowGripsMoveZ = allow; }
bool kvnDbXSpline::isDisableDistanceText() const { assertReadEnabled(); return m_distancesTextDisabled; }
void kvnDbXSpline::disableDistancesTextNoChecks(bool disable) { assertWriteEnabled(); m_distancesTextDisabled = disable; }
bool kvnDbXSpline::getHideCloseFlag() const { assertReadEnabled(); return m_hideCloseFlag; }
void kvnDbXSpline::setHideCloseFlag(bool hide) { assertWriteEnabled(); m_hideCloseFlag = hide; }
void kvnDbXSpline::setXSplineVCommandReciver(const OdDbObjectId& id) { assertWriteEnabled(); m_vertexCommandReceiver = id; }
OdDbObjectId kvnDbXSpline::xsplineVCommandReceiver() const { assertReadEnabled(); return m_vertexCommandReceiver; }
void kvnDbXSpline::setModifyInterface(IkvnModifySplineInterface* modifyInterface) { m_modifyInterface = modifyInterface; }

void kvnDbXSpline::insertPoint(int a, bool before, bool startStretch)
{
  assertWriteEnabled();
  kvnOCSplineNurbs d;
  if (!d.read(this))
    return;
  const int c = static_cast<int>(d.points.size());
  const OdGePoint3d p = cp(d.points, 3 * a);
  int neighbour;
  if (before)
    neighbour = a > 0 ? 3 * a - 3 : c - 2;
  else
    neighbour = 3 * a < c - 3 ? 3 * a + 3 : 2;
  const OdGePoint3d m = p + (cp(d.points, neighbour) - p) * 0.5;
  kvnPointModeArray modes = pointModes();
  int q;
  if (before)
  {
    // Placed in front of the point, the first copy takes over index 3a as the new passing point
    // and the old one moves to 3a + 3. The new point gets the type of the one it was inserted at.
    d.points.insertAt(3 * a, m);
    d.points.insertAt(3 * a, m);
    d.points.insertAt(3 * a, m);
    modes.insertAt(a, modes[a]);
    q = a;
  }
  else if (!d.closed && neighbour == 2)
  {
    d.points.append(m);
    d.points.append(m);
    d.points.append(m);
    modes.append(Ex::Spline);
    q = static_cast<int>(modes.size()) - 1;
  }
  else
  {
    d.points.insertAt(3 * a + 2, m);
    d.points.insertAt(3 * a + 2, m);
    d.points.insertAt(3 * a + 2, m);
    modes.insertAt(a, modes[a]);
    q = a + 1;
  }
  // The new point's handles start from the smooth placement, then follow its own type.
  const PointTangentsMode kept = modes[q];
  // Bezier and BezierCorner use handles as they find them, and those of the new point still lie on
  // the point itself. A first pass as Spline gives them a length and direction to keep or mirror.
  modes[q] = Ex::Spline;
  recomputeKnots(d.points, d.knots);
  recalcTangents(d.points, modes, d.closed, false, nullptr, 0.25);
  d.weights.resize(d.points.size(), 1.0);
  const OdResult res = setNurbsData(d.degree, d.rational, d.closed, d.periodic, d.points, d.knots, d.weights,
                                    d.pointTol, d.knotTol);
  if (res != eOk)
    throw OdError(res);
  computeCurveExtent(true);
  if (IkvnConsole* console = getConsole())
    console->refreshToolPanels();
  modes[q] = kept;
  m_pointModes = modes;
  recalcTangents(false);
  // Taking up the new grip at once needs a view with the grip manager; none here.
  (void)startStretch;
}

void kvnDbXSpline::VertexPopupMenuCommand(VPopupMenuCommands command)
{
  assertReadEnabled();
  // Receivers forward to theirs; a chain that comes back is followed once.
  static thread_local std::set<OdDbStub*>* visiting = nullptr;
  std::set<OdDbStub*> own;
  const bool outermost = visiting == nullptr;
  if (outermost)
    visiting = &own;
  // The destructor also runs when the forwarding throws. Without it the thread's pointer would go
  // on pointing at a set that died with the outermost call.
  struct Reset
  {
    bool outermost;
    ~Reset()
    {
      if (outermost)
        visiting = nullptr;
    }
  } reset{outermost};
  // With A forwarding to B and B back to A, the call on B finds A in the set and stops.
  visiting->insert(objectId());
  const OdDbObjectId receiver = m_vertexCommandReceiver;
  if (receiver.isNull() || !receiver.isValid() || receiver == objectId() || visiting->count(receiver))
    return;
  OdDbObjectPtr object = receiver.openObject(OdDb::kForWrite);
  if (object.isNull())
    return;
  kvnDbXSpline* target = dynamic_cast<kvnDbXSpline*>(object.get());
  if (!target)
    throw OdError_NotThatKindOfClass(object->isA(), desc());
  target->VertexPopupMenuCommand(command);
}
bool kvnDbXSpline::isPointModeAllowed(PointTangentsMode) const { return true; }

// Filing --------------------------------------------------------------------

void kvnDbXSpline::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbSpline::dwgOutFields(filer);
  // A negative number cannot be a count of types, so it tells this layout from the one that starts
  // with the count itself. The order of the writes below has to match dwgInFields.
  filer->wrInt32(-1);
  filer->wrInt32(static_cast<OdInt32>(m_pointModes.size()));
  for (PointTangentsMode m : m_pointModes)
    filer->wrInt8(static_cast<OdInt8>(m));
  filer->wrBool(m_distancesTextDisabled);
  filer->wrBool(m_hideCloseFlag);
  filer->wrBool(m_allowGripsMoveZ);
  filer->wrBool(m_curveExtentInvalid);
  filer->wrPoint3d(m_curveExtent.minPoint());
  filer->wrPoint3d(m_curveExtent.maxPoint());
  // The receiver is filed by handle, because object ids hold only for the running session.
  filer->wrDbHandle(m_vertexCommandReceiver.isNull() ? OdDbHandle() : m_vertexCommandReceiver.getHandle());
}

OdResult kvnDbXSpline::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  const OdResult base = OdDbSpline::dwgInFields(filer);
  if (base != eOk)
    return base;
  const OdInt32 v = filer->rdInt32();
  int version = 0;
  OdInt32 m = v;
  if (v < 0)
  {
    // A layout mark: -1 is the only one there is.
    if (v < -1)
      return eInvalidInput;
    version = 1;
    m = filer->rdInt32();
  }
  // One tagged Int8 is two bytes.
  if (m < 0 || OdUInt64(m) * 2 > filer->bytesLeft())
    return eInvalidInput;
  kvnPointModeArray modes;
  modes.reserve(m);
  // The step through an unsigned byte keeps values above 127 positive: 200 comes back as 200, not
  // -56.
  for (OdInt32 i = 0; i < m; ++i)
    modes.append(static_cast<PointTangentsMode>(static_cast<OdUInt8>(filer->rdInt8())));
  const bool distancesDisabled = filer->rdBool();
  // The layout without a mark has neither this flag nor the receiver; both get defaults, and
  // reading them anyway would shift the fields that follow.
  const bool hideClose = version >= 1 ? filer->rdBool() : false;
  const bool allowZ = filer->rdBool();
  const bool extentInvalid = filer->rdBool();
  const OdGePoint3d lo = filer->rdPoint3d();
  const OdGePoint3d hi = filer->rdPoint3d();
  OdDbObjectId receiver;
  if (version >= 1)
  {
    const OdDbHandle h = filer->rdDbHandle();
    // The lookup does not create an id for an unknown handle, and without a database behind the
    // filer the receiver stays null.
    if (!h.isNull() && filer->database())
      receiver = filer->database()->getOdDbObjectId(h, false);
  }
  // The members are set after the reads and checks, so an early return leaves them as they were,
  // though the base spline has already been read.
  m_pointModes = modes;
  m_distancesTextDisabled = distancesDisabled;
  m_hideCloseFlag = hideClose;
  m_allowGripsMoveZ = allowZ;
  m_curveExtentInvalid = extentInvalid;
  m_curveExtent.set(lo, hi);
  m_vertexCommandReceiver = receiver;
  return eOk;
}
