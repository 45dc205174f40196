/*
 * Breaks an entity's curve into measured pieces and then marks them all with one turning sense.
 * curveToSegments explodes a polyline and converts each part, or converts another curve whole, and
 * passes the result to geCurveToSegments, which picks the measuring by curve kind. Composites come
 * back to that function for each component, so nested ones are broken down too. The orientation
 * pass runs last because it needs the pieces complete. entityEndPoints stands apart and asks the
 * entity for its snap points.
 */
#include "kvnCurveSegments.h"

#include "OdDbCurve.h"
#include "OdDbPolyline.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeInterval.h"
#include "OdGeMatrix3d.h"
#include "OdGeNurbCurve3d.h"
#include "kvnOCTools.h"

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

double direction(const OdGePoint3d& from, const OdGePoint3d& to) { return std::atan2(to.y - from.y, to.x - from.x); }

// One correction is enough, as the difference of two atan2 results stays within a full turn either
// way. From 170 to -170 degrees the difference is -340, which becomes a left turn of 20.
double intoHalfTurn(double angle)
{
  if (angle > kPi)
    angle -= 2.0 * kPi;
  else if (angle < -kPi)
    angle += 2.0 * kPi;
  return angle;
}

// The parameter of a point on the curve at or after lower: the end of a
// closed curve, not its start, for the point both share.
double paramAfter(const OdGeCurve3d& curve, const OdGePoint3d& point, double lower, double upper)
{
  double p = curve.paramOf(point);
  // On a closed curve running from 0 to 10 the shared point may come back as 0 while lower is
  // already 8; it then counts as 10.
  if (p < lower - 1e-12 && curve.evalPoint(upper).isEqualTo(point))
    p = upper;
  return std::max(lower, std::min(upper, p));
}

// Turns a failed conversion into a null pointer, the same as for a null curve, so callers have one
// case to test.
OdSharedPtr<OdGeCurve3d> curveOf(const OdDbCurve* curve)
{
  if (!curve)
    return OdSharedPtr<OdGeCurve3d>();
  try
  {
    return kvnOCTools::odDbCurveToGeCurve(curve, 1e-6);
  }
  catch (const OdError&)
  {
    return OdSharedPtr<OdGeCurve3d>();
  }
}

} // namespace

bool geCurveToSegments(const OdGeCurve3d& curve, std::vector<kvnCurveSegment>& segments)
{
  OdGePoint3d start, end;
  switch (kvnOCTools::GetOcCurveType(&curve))
  {
  case GeomAbs_Line:
    if (!curve.hasStartPoint(start) || !curve.hasEndPoint(end))
      return false;
    segments.emplace_back(true, start, end, start + (end - start) / 2.0, curve.length());
    return true;
  case GeomAbs_Circle:
  case GeomAbs_Ellipse:
    if (!curve.hasStartPoint(start) || !curve.hasEndPoint(end))
      return false;
    segments.emplace_back(false, start, end, curve.midPoint(0.5), curve.length());
    return true;
  case GeomAbs_BSplineCurve:
    // Spline kinds without their NURBS form give nothing to measure.
    return curve.type() == OdGe::kNurbCurve3d && splineToSegments(static_cast<const OdGeNurbCurve3d&>(curve), segments);
  case GeomAbs_BezierCurve:
  case GeomAbs_OffsetCurve: return false;
  default: return compositeCurveToSegments(curve, segments);
  }
}

bool splineToSegments(const OdGeNurbCurve3d& spline, std::vector<kvnCurveSegment>& segments)
{
  OdGePoint3dArray points;
  OdGeDoubleArray distances;
  kvnOCTools::getSplinePassingPointsAndDistances(&spline, points, distances, true);
  if (points.size() < 2)
    return true;
  const double first = spline.startParam(), last = spline.endParam();
  const double lo = std::min(first, last), hi = std::max(first, last);
  OdGeInterval search(first, last, 1e-12);
  for (unsigned i = 0; i + 1 < points.size(); ++i)
  {
    double b = paramAfter(spline, points[i], search.lowerBound(), search.upperBound());
    // Moving the lower bound up to each point found keeps the search going forward along the
    // spline.
    search = OdGeInterval(b, search.upperBound(), 1e-12);
    double c = paramAfter(spline, points[i + 1], search.lowerBound(), search.upperBound());
    if ((b > hi && c > hi) || (b < lo && c < lo))
      continue;
    b = std::max(lo, std::min(hi, b));
    c = std::max(lo, std::min(hi, c));
    // Spans this short in parameter, as between coinciding passing points, are left out.
    if (std::fabs(b - c) < 1e-4)
      continue;
    segments.emplace_back(false, spline.evalPoint(b), spline.evalPoint(c), spline.evalPoint((b + c) / 2.0),
                          spline.length(std::min(b, c), std::max(b, c)));
  }
  return true;
}

bool compositeCurveToSegments(const OdGeCurve3d& curve, std::vector<kvnCurveSegment>& segments)
{
  // Other kinds add nothing and still count as success, so a true result does not promise new
  // pieces.
  if (curve.type() != OdGe::kCompositeCrv3d)
    return true;
  const OdGeCompositeCurve3d copy(static_cast<const OdGeCompositeCurve3d&>(curve));
  bool all = true;
  // A failing component does not end the loop: the pieces of the others are still added.
  for (const OdSharedPtr<OdGeCurve3d>& piece : copy.curveList())
    if (piece.isNull() || !geCurveToSegments(*piece, segments))
      all = false;
  return all;
}

bool curveToSegments(OdDbEntityPtr entity, std::vector<kvnCurveSegment>& segments)
{
  const size_t first = segments.size();
  bool result = false;
  if (!entity.isNull() && entity->isKindOf(OdDbPolyline::desc()))
  {
    // A polyline is the chain of its lines and arcs, each one piece.
    OdRxObjectPtrArray pieces;
    if (entity->explode(pieces) != eOk || pieces.isEmpty())
      return false;
    result = true;
    for (const OdRxObjectPtr& piece : pieces)
    {
      OdSharedPtr<OdGeCurve3d> curve = curveOf(OdDbCurve::cast(piece).get());
      // The old result stands last so that an earlier failure does not short-circuit the measuring
      // of later parts.
      result = !curve.isNull() && geCurveToSegments(*curve, segments) && result;
    }
  }
  else
  {
    OdSmartPtr<OdDbCurve> dbCurve;
    if (!kvnOCTools::isDbCurve(entity, dbCurve) || dbCurve.isNull())
      return false;
    OdSharedPtr<OdGeCurve3d> curve = curveOf(dbCurve.get());
    if (curve.isNull())
      return false;
    result = geCurveToSegments(*curve, segments);
  }
  if (segments.size() > first)
  {
    double sum = 0.0;
    for (size_t k = first; k < segments.size(); ++k)
    {
      const kvnCurveSegment& s = segments[k];
      // The last piece is followed by the first, which adds the corner where a closed outline
      // joins up. A counter-clockwise square of four lines turns 90 degrees at each of its four
      // corners, in sum 360, so it is not clockwise.
      const kvnCurveSegment& next = k + 1 < segments.size() ? segments[k + 1] : segments[first];
      const double a1 = direction(s.start, s.middle), a2 = direction(s.middle, s.end);
      const double a3 = direction(next.start, next.middle);
      sum += intoHalfTurn(a2 - a1) + intoHalfTurn(a3 - a2);
    }
    for (size_t k = first; k < segments.size(); ++k)
      segments[k].clockwise = sum < 0.0;
  }
  return result;
}

bool entityEndPoints(OdDbEntityPtr entity, OdGePoint3dArray& points)
{
  if (entity.isNull())
    return false;
  const OdGePoint3d origin;
  const OdGeMatrix3d view;
  for (OdDb::OsnapMode mode : {OdDb::kOsModeEnd, OdDb::kOsModeNode})
  {
    OdGePoint3dArray snaps;
    if (entity->getOsnapPoints(mode, 0, origin, origin, view, snaps) == eOk && !snaps.isEmpty())
    {
      // Only a successful query reaches the caller's array, so a false result leaves it as it was.
      points.append(snaps);
      return true;
    }
  }
  return false;
}
