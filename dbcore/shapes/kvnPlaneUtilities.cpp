/*
 * Reads a plane's frame, matrices and parameters by evaluating the plane itself, and trims, chains
 * and reverses 2D curves. The plane helpers build on planeFrame, so the matrices follow the
 * plane's own parameter scale. The curve helpers call each other: curvesInRange copies and trims
 * pieces and turns one round when it is joined to the chain by its wrong end, while reverseCurve2d
 * rebuilds a composite from curvesInRange. A reversal ends in moveIntervalToPoints, which puts the
 * interval back on the old end points.
 */
#include "kvnPlaneUtilities.h"

#include "OdGeLineSeg2d.h"
#include "OdGeNurbCurve2d.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const double kIntervalTol = 1e-12;
const OdGeTol kPointTol(1e-6);
const double kSecondPointTol = 0.001;

OdGeInterval boundedInterval(double lower, double upper)
{
  return OdGeInterval(lower, upper, kIntervalTol);
}

} // namespace

OdGePoint3d planePoint(const OdGePlane& plane, const OdGePoint2d& param)
{
  return plane.evalPoint(param);
}

OdGeVector3d planeVector(const OdGePlane& plane, const OdGeVector2d& vector)
{
  // Subtracting the point at (0, 0) cancels the plane's origin, which leaves a pure direction.
  return plane.evalPoint(OdGePoint2d(vector.x, vector.y)) - plane.evalPoint(OdGePoint2d(0, 0));
}

void planeFrame(const OdGePlane& plane, OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis)
{
  origin = plane.evalPoint(OdGePoint2d(0, 0));
  xAxis = plane.evalPoint(OdGePoint2d(1, 0)) - origin;
  yAxis = plane.evalPoint(OdGePoint2d(0, 1)) - origin;
}

OdGePoint2d planeParamsOfPoint(const OdGePlane& plane, const OdGePoint3d& point)
{
  OdGePoint3d projected;
  if (!plane.project(point, projected, OdGeContext::gTol))
    throw std::runtime_error("plane.project error");
  return plane.paramOf(projected, OdGeContext::gTol);
}

void planeToWorldMatrix(const OdGePlane& plane, OdGeMatrix3d& matrix)
{
  OdGePoint3d origin;
  OdGeVector3d x, y;
  planeFrame(plane, origin, x, y);
  // The x and y axes keep the length of one parameter step and only z is made unit, so (u, v, 0)
  // maps to the same point as evaluating the plane at (u, v).
  matrix.setCoordSystem(origin, x, y, x.crossProduct(y).normal());
}

void worldToPlaneMatrix(const OdGePlane& plane, OdGeMatrix3d& matrix)
{
  planeToWorldMatrix(plane, matrix);
  matrix.invert();
}

OdGeCurve2dPtrArray curvesInRange(const OdGeCompositeCurve2d& curve, double a, double b)
{
  if (a == 0.0 && b == 0.0)
  {
    const OdGeInterval whole = curve.interval();
    a = whole.lowerBound();
    b = whole.upperBound();
  }
  const OdGeCurve2dPtrArray& pieces = curve.curveList();
  OdGeCurve2dPtrArray kept;
  OdGePoint2d previousEnd;
  bool havePrevious = false;
  for (int i = 0; i < int(pieces.size()); ++i)
  {
    const OdGeInterval local = pieces[i]->interval();
    const double g0 = curve.localToGlobalParam(local.lowerBound(), i);
    const double g1 = curve.localToGlobalParam(local.upperBound(), i);
    const double lo = std::max(g0, a), hi = std::min(g1, b);
    if (!(hi - lo > kIntervalTol))
      continue;
    // A copy, so that a query of a sub-range leaves the composite whole.
    OdSharedPtr<OdGeCurve2d> piece(static_cast<OdGeCurve2d*>(pieces[i]->copy()));
    // Scales global lengths to the piece's own parameters. A piece with local range 0 to 1 that
    // covers 2 to 6 has ratio 0.25, so a cut at 3 gives l0 = 0.25.
    const double ratio = (g1 - g0) > 0 ? local.length() / (g1 - g0) : 1.0;
    const double l0 = local.lowerBound() + (lo - g0) * ratio;
    const double l1 = local.lowerBound() + (hi - g0) * ratio;
    if ((l0 != local.lowerBound() || l1 != local.upperBound()) && !piece->setInterval(boundedInterval(l0, l1)) &&
        piece->type() == OdGe::kLineSeg2d)
    {
      // A segment keeps its parameters 0 to 1: it is cut to its new ends instead.
      const OdGePoint2d from = piece->evalPoint(l0), to = piece->evalPoint(l1);
      static_cast<OdGeLineSeg2d&>(*piece).set(from, to);
    }
    // Equal ends alone do not drop a piece, because a closed curve such as a full circle also ends
    // where it starts. Its length must be within tolerance too.
    OdGePoint2d s, e;
    // A piece that runs nowhere (a segment from a point to itself) is dropped.
    if (piece->hasStartPoint(s) && piece->hasEndPoint(e) && s.isEqualTo(e, OdGeContext::gTol) &&
        piece->length() <= OdGeContext::gTol.equalPoint())
      continue;
    // The first piece kept sets the direction of the chain. A later one is turned only if its end,
    // and not its start, meets the previous end, so a real gap is left as it is.
    if (havePrevious && piece->hasStartPoint(s) && piece->hasEndPoint(e))
    {
      if (!s.isEqualTo(previousEnd, kPointTol) && e.isEqualTo(previousEnd, kPointTol))
        reverseCurve2d(*piece);
    }
    havePrevious = piece->hasEndPoint(previousEnd);
    kept.push_back(piece);
  }
  return kept;
}

OdGeCurve2dPtrArray& reverseCurveList(OdGeCurve2dPtrArray& curves)
{
  std::reverse(curves.begin(), curves.end());
  return curves;
}

void reverseCurve2d(OdGeCurve2d& curve)
{
  OdGePoint2d start, end;
  const bool hasStart = curve.hasStartPoint(start);
  const bool hasEnd = curve.hasEndPoint(end);
  if (curve.type() == OdGe::kCompositeCrv2d)
  {
    auto& composite = static_cast<OdGeCompositeCurve2d&>(curve);
    // The pieces are copies, so the composite stays intact until setCurveList. Both the order of
    // the list and the direction of each piece must be turned for the chain to stay connected.
    OdGeCurve2dPtrArray pieces = curvesInRange(composite);
    reverseCurveList(pieces);
    for (auto& piece : pieces)
      reverseCurve2d(*piece);
    composite.setCurveList(pieces);
  }
  else if (curve.type() == OdGe::kNurbCurve2d)
  {
    auto& nurb = static_cast<OdGeNurbCurve2d&>(curve);
    int degree = 0;
    bool rational = false, periodic = false;
    OdGeKnotVector knots;
    OdGePoint2dArray points;
    OdGeDoubleArray weights;
    nurb.getDefinitionData(degree, rational, periodic, knots, points, weights);
    if (!rational)
      weights.clear();
    if (!points.isEmpty())
      nurb.set(degree, knots, points, weights, periodic);
    nurb.reverseParam();
  }
  else
    curve.reverseParam();
  // The old ends were read before the reversal, and they are passed swapped because the curve now
  // starts at its old end.
  if (hasStart && hasEnd)
    moveIntervalToPoints(curve, end, start, true, true);
}

void moveIntervalToPoints(OdGeCurve2d& curve, const OdGePoint2d& start, const OdGePoint2d& end, bool adjustStart,
                          bool adjustEnd)
{
  const OdGeInterval range = curve.interval();
  double lower = range.lowerBound(), upper = range.upperBound();
  OdGePoint2d s, e;
  const bool hasStart = curve.hasStartPoint(s);
  const bool hasEnd = curve.hasEndPoint(e);
  bool changed = false;
  if (adjustStart && hasStart && !start.isEqualTo(s, kPointTol))
  {
    const double t = curve.paramOf(start, OdGeContext::gTol);
    if (std::isfinite(t) && t != lower)
    {
      lower = t;
      changed = true;
    }
  }
  if (adjustEnd && hasEnd && !end.isEqualTo(e, kPointTol))
  {
    // The coarse tolerance is tried first. If the point found lies more than 0.001 from the
    // target, the search is repeated with the global tolerance.
    double t = curve.paramOf(end, kPointTol);
    if (curve.evalPoint(t).distanceTo(end) > kSecondPointTol)
      t = curve.paramOf(end, OdGeContext::gTol);
    // On a closed curve the end point can resolve to the start parameter. Keeping the upper bound
    // avoids an empty interval.
    if (t == lower)
      t = upper;
    if (std::isfinite(t) && t != upper)
    {
      upper = t;
      changed = true;
    }
  }
  if (changed)
    curve.setInterval(boundedInterval(lower, upper));
}
