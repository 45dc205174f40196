/*
 * Collects an entity's snap points and measures its curve piece by piece. entityMeasureSegments
 * turns the entity into one or more geometric curves and hands them in order to appendSegment,
 * which adds a record and its share of the turning. The sign of the sum then sets the same flag on
 * the records added by this call; those already in the vector stay as they are.
 */
#include "kvnEntityMeasures.h"

#include "OdDbCurve.h"
#include "OdDbPolyline.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeMatrix3d.h"
#include "kvnOCTools.h"

bool entitySnapPoints(OdDbEntityPtr entity, OdGePoint3dArray& points)
{
  if (entity.isNull())
    return false;
  const OdGePoint3d origin;
  const OdGeMatrix3d view;
  const OdDb::OsnapMode modes[] = {OdDb::kOsModeEnd, OdDb::kOsModeNode};
  bool found = false;
  for (OdDb::OsnapMode mode : modes)
  {
    OdGePoint3dArray snaps;
    if (entity->getOsnapPoints(mode, 0, origin, origin, view, snaps) == eOk && !snaps.isEmpty())
    {
      points.append(snaps);
      found = true;
      break;
    }
  }
  entity.release();
  return found;
}

namespace
{
// Turning is summed as the bends of the chords start-middle-end, within
// each piece and from one piece to the next.
void appendSegment(const OdGeCurve3d& curve, std::vector<kvnMeasureSegment>& segments, size_t first, double& turning)
{
  OdGeInterval range = curve.interval();
  // A curve without bounds adds no record and no turning.
  if (!range.isBounded())
    return;
  kvnMeasureSegment s;
  s.start = curve.evalPoint(range.lowerBound());
  s.end = curve.evalPoint(range.upperBound());
  s.middle = curve.evalPoint((range.lowerBound() + range.upperBound()) / 2.0);
  s.length = curve.length(range.lowerBound(), range.upperBound());
  const OdGeVector3d a = s.middle - s.start, b = s.end - s.middle;
  // The cross product is positive for a left bend: from (1, 0) over (0, 1) to (-1, 0) the chords
  // (-1, 1) and (-1, -1) give 1 + 1 = 2, counter-clockwise.
  turning += a.x * b.y - a.y * b.x;
  // Records from before this call belong to another curve, so the first new piece has no joint to
  // add.
  if (segments.size() > first)
  {
    const kvnMeasureSegment& p = segments.back();
    const OdGeVector3d c = p.end - p.middle;
    turning += c.x * a.y - c.y * a.x;
  }
  // Added last, since back() above must still be the previous piece.
  segments.push_back(s);
}
} // namespace

bool entityMeasureSegments(OdDbEntityPtr entity, std::vector<kvnMeasureSegment>& segments)
{
  // Polylines measure segment by segment.
  if (!entity.isNull() && entity->isKindOf(OdDbPolyline::desc()))
  {
    OdRxObjectPtrArray pieces;
    if (entity->explode(pieces) != eOk || pieces.isEmpty())
      return false;
    const size_t first = segments.size();
    double turning = 0.0;
    for (const OdRxObjectPtr& piece : pieces)
    {
      OdSmartPtr<OdDbCurve> part = OdDbCurve::cast(piece);
      OdSharedPtr<OdGeCurve3d> geCurve = part.isNull() ? OdSharedPtr<OdGeCurve3d>()
                                                       : kvnOCTools::odDbCurveToGeCurve(part.get(), 1e-6);
      // Parts that are no curve or do not convert are skipped, and the call still succeeds if
      // another part was measured.
      if (!geCurve.isNull())
        appendSegment(*geCurve, segments, first, turning);
    }
    for (size_t i = first; i < segments.size(); ++i)
      segments[i].clockwise = turning < 0.0;
    return segments.size() > first;
  }
  OdSmartPtr<OdDbCurve> curve;
  if (!kvnOCTools::isDbCurve(entity, curve) || curve.isNull())
    return false;
  OdSharedPtr<OdGeCurve3d> geCurve = kvnOCTools::odDbCurveToGeCurve(curve.get(), 1e-6);
  if (geCurve.isNull())
    return false;
  const size_t first = segments.size();
  double turning = 0.0;
  if (geCurve->type() == OdGe::kCompositeCrv3d)
  {
    for (const OdSharedPtr<OdGeCurve3d>& piece : static_cast<const OdGeCompositeCurve3d&>(*geCurve).curveList())
      if (!piece.isNull())
        appendSegment(*piece, segments, first, turning);
  }
  else
    appendSegment(*geCurve, segments, first, turning);
  // A straight curve sums to 0 and counts as not clockwise.
  const bool clockwise = turning < 0.0;
  for (size_t i = first; i < segments.size(); ++i)
    segments[i].clockwise = clockwise;
  return segments.size() > first;
}
