/*
 * Computes the previews that chamfer, fillet, trim and corner show while the cursor moves. On a
 * move, a tracker clears the state of the previous one, finds the second line or the cursor's
 * point on the picked curve, and lets the free functions work out the new geometry. For chamfer
 * and fillet the picked sides travel as unit directions from the corner, which decide both where
 * the cut falls and which end of a line stays. Results are written into preview entities, while
 * the picked lines and arcs are only measured. The validity flags describe the last move alone, so
 * they have to be read before the next one.
 */
#include "kvnModifyTrackers.h"

#include "kvnDrawingHelpers.h"
#include "kvnHLArcCircleConstructions.h"

#include "OdError.h"
#include "OdGeCircArc3d.h"
#include "OdGeLine3d.h"

#include <cmath>

namespace kvn {
namespace drafttools {

namespace {

const double kPi = 3.14159265358979323846;

// Called from the initialiser list, so a null line throws before a tracker exists. The move code
// then uses m_first without testing it.
OdDbLine* checkedLine(OdDbLine* line)
{
  if (!line)
    throw OdError(OdResult(418));
  return line;
}

// The angle between two vectors; a zero vector is the farthest.
double angleOf(const OdGeVector3d& a, const OdGeVector3d& b)
{
  // An end that coincides with the corner has no direction. Giving it the largest angle makes the
  // other end win in keepPickedSide.
  if (a.isZeroLength() || b.isZeroLength())
    return kPi;
  return a.angleTo(b);
}

// Whether p lies no farther from the corner x than the kept end k, along
// the line: else the line would turn round.
bool withinKeptEnd(const OdGePoint3d& x, const OdGePoint3d& k, const OdGePoint3d& p)
{
  const OdGeVector3d along = k - x;
  const double length = along.length();
  // With the kept end on the corner there is no direction to measure along, so only a point at the
  // corner itself fits.
  if (length <= OdGeContext::gTol.equalPoint())
    return p.distanceTo(x) <= OdGeContext::gTol.equalPoint();
  // Only the distance along the line counts. With the corner at 0 and the kept end at 10, a point
  // at 4 passes and one at 12 fails. The slack grows with the length, because rounding does too.
  return (p - x).dotProduct(along / length) <= length + 1e-9 * std::max(1.0, length);
}

// Lines of length whose directions are parallel.
bool parallelLines(const OdDbLine* a, const OdDbLine* b)
{
  const OdGeVector3d da = a->endPoint() - a->startPoint(), db = b->endPoint() - b->startPoint();
  const double la = da.length(), lb = db.length();
  // The cross product's length is la * lb * sin(angle), so scaling the tolerance by both lengths
  // compares the sine alone, whatever the size of the lines. Opposite directions count as
  // parallel, and a line without length does not.
  return la > OdGeContext::gTol.equalPoint() && lb > OdGeContext::gTol.equalPoint() &&
         da.crossProduct(db).length() <= OdGeContext::gTol.equalVector() * la * lb;
}

// Unit direction along the line away from the corner, towards its far end.
bool awayFromCorner(const OdDbLine* line, const OdGePoint3d& x, OdGeVector3d& out)
{
  const OdGePoint3d s = line->startPoint(), e = line->endPoint();
  const OdGeVector3d v = e - s;
  if (v.length() <= OdGeContext::gTol.equalPoint())
    return false;
  out = v.normal();
  // The vector runs from start to end, which is right while the corner is nearer the start. For a
  // line from 2 to 10, a corner at 0 keeps it and a corner at 12 reverses it.
  if (!(s.distanceTo(x) <= e.distanceTo(x) + kModifyTol))
    out.negate();
  return true;
}

// The line from its end on the picked side (direction u from the corner)
// to t, where the fillet or chamfer meets it; false when t lies past that
// end.
bool keepPickedSide(const OdDbLine* line, const OdGePoint3d& x, const OdGeVector3d& u, const OdGePoint3d& t,
                    OdDbLine* preview)
{
  const OdGePoint3d s = line->startPoint(), e = line->endPoint();
  // With the corner inside the line, one end lies at angle 0 and the other at pi, and the end at 0
  // stays. With the corner at 0 and a line from 2 to 10, both angles are equal and the distances
  // decide: 10 stays, so a cut at 3 leaves 3 to 10.
  const double as = angleOf(u, s - x), ae = angleOf(u, e - x);
  // Both ends on the picked side (a line short of the corner): the far end stays.
  const bool keepStart =
    std::fabs(as - ae) <= kModifyTol ? s.distanceTo(x) >= e.distanceTo(x) : as <= ae + kModifyTol;
  if (keepStart)
    setLine(preview, s, t);
  else
    setLine(preview, t, e);
  // The preview has been written by now even when this returns false, so callers must not show it
  // before checking the result.
  return withinKeptEnd(x, keepStart ? s : e, t);
}

// Unit direction from the corner x along the line towards the arm picked
// at p (the side of p's foot on it); towards the far end when the foot is
// the corner or off the line (no pick on it: a line selected before).
bool towardsPick(const OdDbLine* line, const OdGePoint3d& x, const OdGePoint3d& p, OdGeVector3d& out)
{
  OdGePoint3d foot;
  const OdGePoint3d s = line->startPoint(), e = line->endPoint();
  // The foot lies between the ends when its two distances add up to the line's length. On a line
  // from 0 to 10, a foot at 4 gives 4 + 6 = 10 and counts as a pick; a foot at 12 gives 12 + 2 =
  // 14 and does not.
  if (footOnLine(line, p, foot) && foot.distanceTo(x) > OdGeContext::gTol.equalPoint() &&
      foot.distanceTo(s) + foot.distanceTo(e) <= s.distanceTo(e) + kModifyTol)
  {
    out = (foot - x).normal();
    return true;
  }
  return awayFromCorner(line, x, out);
}

} // namespace

LinePairTracker::LinePairTracker(OdDbDatabase* pDb, OdDbLine* firstLine, const OdGePoint3d& firstPick)
  : ModifyTracker(pDb), m_first(checkedLine(firstLine)), m_firstPick(firstPick),
    m_firstPreview(makePreviewLine(pDb)), m_secondPreview(makePreviewLine(pDb))
{
}

bool LinePairTracker::beginMove(const OdGePoint3d& cursor)
{
  // Previews, validity and refusal are reset before the first possible return, so a failed move
  // leaves nothing of the previous one behind. On true, m_second is a line other than the first
  // and not parallel to it; the callers rely on that order.
  showPreview(m_firstPreview, false);
  showPreview(m_secondPreview, false);
  m_valid = false;
  m_refusal = Refusal::none;
  if (!pickLineUnderCursor(database(), cursor, m_second))
    return false;
  if (m_second->objectId() == m_first->objectId())
    return false;
  // Tested ahead of the intersection so that the reason can be recorded. No line under the cursor,
  // or the first line again, leaves the refusal at none.
  if (parallelLines(m_first, m_second))
  {
    m_refusal = Refusal::parallel;
    return false;
  }
  return true;
}

namespace chamfer {

// Finds the corner x, the picked directions d1 and d2, and the chamfer's end points p1 and p2.
// Form 0 uses the picks, 1 the length of the chamfer segment, 2 a length per line, 3 a length and
// an angle. On false the outputs may be partly written and must not be used.
bool chamferPoints(int form, const Options& options, const OdDbLine* first, const OdDbLine* second,
                   const OdGePoint3d& firstPick, const OdGePoint3d& cursor, OdGePoint3d& p1, OdGePoint3d& p2,
                   OdGePoint3d& x, OdGeVector3d& d1, OdGeVector3d& d2)
{
  if (!intersectUnbounded(first, second, x) || !towardsPick(first, x, firstPick, d1) ||
      !towardsPick(second, x, cursor, d2))
    return false;
  if (form == 0)
    // The first point is the foot of the first pick on the first line.
    return footOnLine(second, cursor, p2) && footOnLine(first, firstPick, p1);
  switch (form)
  {
  case 1:
  {
    const OdGeVector3d sum = d1 + d2;
    // Opposite directions cancel out and leave no bisector to measure the half angle from.
    if (sum.length() <= OdGeContext::gTol.equalVector())
      return false;
    const double half = d1.angleTo(sum.normal());
    const double s = std::sin(half);
    if (!(s > OdGeContext::gTol.equalVector()))
      return false;
    // Equal distances w on both arms give a segment of 2 * w * sin(half). For perpendicular lines
    // and length 10, half is 45 degrees and w is 5 / 0.7071 = 7.07, which makes the segment 10
    // long.
    const double w = options.length * 0.5 / s;
    p1 = x + d1 * w;
    p2 = x + d2 * w;
    return true;
  }
  case 2:
    p1 = x + d1 * options.lengths.first;
    p2 = x + d2 * options.lengths.second;
    return true;
  case 3:
  {
    p1 = x + d1 * options.angleAndLength.second;
    // This axis turns the ray from the way back to the corner towards the second arm. With d1
    // along X, d2 along Y, length 10 and 45 degrees, p1 is (10, 0), the ray points to (-0.707,
    // 0.707) and p2 becomes (0, 10).
    const OdGeVector3d axis = d2.crossProduct(d1);
    if (axis.length() <= OdGeContext::gTol.equalVector())
      return false;
    OdGeVector3d ray = -d1;
    ray.rotateBy(options.angleAndLength.first, axis.normal());
    const OdGeLine3d along(p1, ray), other(second->startPoint(), second->endPoint() - second->startPoint());
    if (!along.intersectWith(other, p2))
      return false;
    // Both lines are unbounded, so they can also meet behind p1. With arms 60 degrees apart and an
    // angle of 130 degrees the ray runs away from the second arm, and the negative product rejects
    // that meeting point.
    return (p2 - p1).dotProduct(ray) >= -kModifyTol;
  }
  default:
    return false;
  }
}

TwoLineTracker::TwoLineTracker(OdDbDatabase* pDb, const Options* options, OdDbLine* firstLine, OdUInt16 colorIndex,
                               const OdGePoint3d& firstPick)
  : LinePairTracker(pDb, firstLine, firstPick), m_options(options), m_segment(makePreviewLine(pDb))
{
  for (OdDbEntity* preview : {m_firstPreview.get(), m_secondPreview.get(), m_segment.get()})
    preview->setColorIndex(colorIndex);
  setDrawn({m_firstPreview.get(), m_secondPreview.get(), m_segment.get()});
}

void TwoLineTracker::setValue(const OdGePoint3d& cursor)
{
  showPreview(m_segment, false);
  OdGePoint3d p1, p2, x;
  OdGeVector3d d1, d2;
  // The order matters: beginMove sets m_second, which chamferPoints then reads.
  if (beginMove(cursor) &&
      chamferPoints(form(), *m_options, m_first, m_second, m_firstPick, cursor, p1, p2, x, d1, d2))
  {
    setLine(m_segment, p1, p2);
    // The first line's outcome is held in a variable so that both previews are computed before the
    // decision. A length of 20 on an arm of 10 ends as too large; a failure in chamferPoints
    // leaves the refusal at none.
    const bool firstKept = keepPickedSide(m_first, x, d1, p1, m_firstPreview);
    if (keepPickedSide(m_second, x, d2, p2, m_secondPreview) && firstKept)
    {
      for (OdDbEntity* preview : {m_firstPreview.get(), m_secondPreview.get(), m_segment.get()})
        showPreview(preview, true);
      m_valid = true;
    }
    else
      m_refusal = Refusal::tooLarge;
  }
  endMove();
}

Result TwoLineTracker::result() const
{
  Result out;
  // Only a valid last move hands out the preview entities, so the caller has to look at valid
  // before using them.
  if (!m_valid)
    return out;
  out.second = m_secondPreview;
  out.first = m_firstPreview;
  out.segment = m_segment;
  out.valid = true;
  return out;
}

} // namespace chamfer

namespace fillet {

TwoLineTracker::TwoLineTracker(OdDbDatabase* pDb, const Options* options, OdDbLine* firstLine, OdUInt16 colorIndex,
                               const OdGePoint3d& firstPick)
  : LinePairTracker(pDb, firstLine, firstPick), m_options(options), m_arc(makePreviewArc(pDb))
{
  // The list type is spelled out because line and arc pointers differ, and a plain braced list
  // could not deduce a common type.
  for (OdDbEntity* preview : std::initializer_list<OdDbEntity*>{m_firstPreview.get(), m_secondPreview.get(), m_arc.get()})
    preview->setColorIndex(colorIndex);
  setDrawn({m_firstPreview.get(), m_secondPreview.get(), m_arc.get()});
}

void TwoLineTracker::setValue(const OdGePoint3d& cursor)
{
  showPreview(m_arc, false);
  // The arms picked, as a chamfer takes them.
  OdGePoint3d x;
  OdGeVector3d u1, u2;
  // beginMove must come first, since the later tests read m_second. The early returns below call
  // endMove too, so a rejected move is finished like an accepted one.
  if (!beginMove(cursor) || !intersectUnbounded(m_first, m_second, x) || !towardsPick(m_first, x, m_firstPick, u1) ||
      !towardsPick(m_second, x, cursor, u2))
  {
    endMove();
    return;
  }
  const double radius = m_options->radius;
  // The corner is the default meeting point: with a radius below kModifyTol both lines run to it
  // and the arc stays hidden.
  OdGePoint3d t1 = x, t2 = x;
  HL::HLCircleData circle;
  // Without a radius the lines only meet at the corner.
  const bool withArc = radius >= kModifyTol;
  if (withArc)
  {
    if (!HL::tangentCircleOfTwoRays({{x, u1, true}, {x, u2, true}}, radius, circle))
    {
      endMove();
      return;
    }
    // The tangent points are the centre's projections on the arms. For perpendicular arms and
    // radius 5 the centre is 5 along each arm, and the points lie 5 from the corner.
    t1 = x + u1 * (circle.centre - x).dotProduct(u1);
    t2 = x + u2 * (circle.centre - x).dotProduct(u2);
    const double slack = 1e-9 * std::max(1.0, radius);
    // Accepts the circle only if it really passes through both projected points; the slack grows
    // with the radius.
    if (std::fabs(circle.centre.distanceTo(t1) - radius) > slack ||
        std::fabs(circle.centre.distanceTo(t2) - radius) > slack)
    {
      endMove();
      return;
    }
    OdGeVector3d toCorner = x - circle.centre;
    toCorner.normalize();
    // The middle point chooses which of the circle's two arcs is drawn. With the centre at (5, 5)
    // and radius 5, the arc bulges towards the corner through about (1.46, 1.46); flipped, it goes
    // the long way round through (8.54, 8.54).
    const OdGePoint3d middle = m_options->doFlip ? circle.centre - toCorner * radius : circle.centre + toCorner * radius;
    if (!setArcThrough(m_arc, t1, middle, t2))
    {
      endMove();
      return;
    }
  }
  const bool firstKept = keepPickedSide(m_first, x, u1, t1, m_firstPreview);
  // A tangent point past the kept end of either line makes the radius too large. The arc has been
  // computed by then but is not shown.
  if (!keepPickedSide(m_second, x, u2, t2, m_secondPreview) || !firstKept)
  {
    m_refusal = Refusal::tooLarge;
    endMove();
    return;
  }
  showPreview(m_firstPreview, true);
  showPreview(m_secondPreview, true);
  showPreview(m_arc, withArc);
  m_valid = true;
  endMove();
}

} // namespace fillet

namespace trim {

PickedCurve::PickedCurve(OdDbEntity* entity)
{
  if (!entity)
    throw OdError(OdResult(418));
  line = OdDbLine::cast(entity);
  arc = OdDbArc::cast(entity);
  // From here on exactly one of line and arc is set, which is why the trackers test only the line
  // and take the arc otherwise.
  if (line.isNull() && arc.isNull())
    throw OdError(eInvalidInput);
}

bool circlePointTowards(const OdDbArc* arc, const OdGePoint3d& cursor, OdGePoint3d& out)
{
  const OdGeVector3d n = arc->normal().normal();
  OdGeVector3d w = cursor - arc->center();
  // The part of the vector along the normal is removed, so a cursor off the arc's plane still
  // works: with centre 0, radius 5 and normal Z, a cursor at (3, 4, 7) gives (3, 4, 0). A cursor
  // straight above the centre has no direction and fails.
  w -= n * w.dotProduct(n);
  if (w.length() <= OdGeContext::gTol.equalPoint())
    return false;
  out = arc->center() + w.normal() * arc->radius();
  return true;
}

namespace {

bool onCurve(const OdGeCircArc3d& curve, const OdGePoint3d& point)
{
  // The curve is bounded, so a point on the same circle but outside the arc has an arc end as its
  // closest point and does not count.
  return curve.closestPointTo(point).isEqualTo(point);
}

// The point halfway along the arc.
OdGePoint3d arcMiddle(const OdDbArc* arc)
{
  double ps = 0.0, pe = 0.0;
  OdGePoint3d m;
  arc->getStartParam(ps);
  arc->getEndParam(pe);
  arc->getPointAtParam((ps + pe) / 2.0, m);
  return m;
}

OdGeCircArc3d arcCurve(const OdDbArc* arc)
{
  OdGePoint3d s, e;
  arc->getStartPoint(s);
  arc->getEndPoint(e);
  OdGeCircArc3d curve;
  // Three points fix the span as well as the circle: the curve runs from start to end through the
  // arc's own middle. The callers run arcEnds first, which checks that the ends can be read.
  curve.set(s, arcMiddle(arc), e);
  return curve;
}

// The ends and the length of an arc that can be measured.
bool arcEnds(const OdDbArc* arc, OdGePoint3d& s, OdGePoint3d& e)
{
  double length = 0.0, endParam = 0.0;
  // Arcs no longer than kModifyTol are rejected along with arcs whose ends or length cannot be
  // read.
  return arc->getStartPoint(s) == eOk && arc->getEndPoint(e) == eOk && arc->getEndParam(endParam) == eOk &&
         arc->getDistAtParam(endParam, length) == eOk && length > kModifyTol;
}

} // namespace

CurvePreviewTracker::CurvePreviewTracker(OdDbDatabase* pDb, OdDbEntity* entity, OdUInt16 colorIndex)
  : ModifyTracker(pDb), m_curve(entity), m_linePreview(makePreviewLine(pDb)), m_arcPreview(makePreviewArc(pDb))
{
  m_linePreview->setColorIndex(colorIndex);
  m_arcPreview->setColorIndex(colorIndex);
}

OdDbEntity* CurvePreviewTracker::curvePreview() const
{
  // Only the preview matching the picked curve is handed to setDrawn; the other one is never
  // drawn.
  if (m_curve.line.isNull())
    return m_arcPreview.get();
  return m_linePreview.get();
}

OnePointPositionTracker::OnePointPositionTracker(OdDbDatabase* pDb, const Options*, OdDbEntity* entity,
                                                 OdUInt16 colorIndex)
  : CurvePreviewTracker(pDb, entity, colorIndex), m_marker(makePreviewPoint(pDb))
{
  m_marker->setColorIndex(colorIndex);
  setDrawn({curvePreview(), m_marker.get()});
}

void OnePointPositionTracker::setValue(const OdGePoint3d& cursor)
{
  showPreview(m_marker, false);
  m_hasPoint = false;
  if (!m_curve.line.isNull())
  {
    m_hasExtension = false;
    showPreview(m_linePreview, false);
    const OdGePoint3d s = m_curve.line->startPoint(), e = m_curve.line->endPoint();
    OdGePoint3d p;
    if (footOnLine(s, e, cursor, p))
    {
      m_marker->setPosition(p);
      showPreview(m_marker, true);
      m_hasPoint = true;
      const double ds = s.distanceTo(p), de = e.distanceTo(p);
      // The foot is off the line when its distances to the ends exceed the length. On a line from
      // 0 to 10, a foot at 13 gives 13 + 3 = 16, and the preview is the line lengthened to 0 to
      // 13. A foot at 4 shows only the marker.
      if (std::fabs(ds + de - s.distanceTo(e)) > kModifyTol)
      {
        if (ds <= de + kModifyTol)
          setLine(m_linePreview, p, e);
        else
          setLine(m_linePreview, s, p);
        showPreview(m_linePreview, true);
        m_hasExtension = true;
      }
    }
  }
  else
  {
    showPreview(m_arcPreview, false);
    OdGePoint3d s, e, p;
    if (arcEnds(m_curve.arc, s, e) && circlePointTowards(m_curve.arc, cursor, p))
    {
      if (!onCurve(arcCurve(m_curve.arc), p))
      {
        // The other arc of the circle between the same ends.
        const OdGePoint3d centre = m_curve.arc->center();
        // The arc's middle mirrored through the centre is the middle of the complementary arc, so
        // the arc through it covers the missing part of the circle.
        const OdGePoint3d middle = centre - (arcMiddle(m_curve.arc) - centre);
        if (setArcThrough(m_arcPreview, s, middle, e))
          showPreview(m_arcPreview, true);
      }
      m_marker->setPosition(p);
      showPreview(m_marker, true);
      m_hasPoint = true;
    }
  }
  update();
}

OnePointSideTracker::OnePointSideTracker(OdDbDatabase* pDb, const Options*, OdDbEntity* entity,
                                         const OdGePoint3d& trimPoint, OdUInt16 colorIndex)
  : CurvePreviewTracker(pDb, entity, colorIndex), m_trim(trimPoint)
{
  setDrawn({curvePreview()});
}

void OnePointSideTracker::setValue(const OdGePoint3d& cursor)
{
  showPreview(m_linePreview, false);
  showPreview(m_arcPreview, false);
  m_valid = false;
  const OdGePoint3d& t = m_trim;
  if (!m_curve.line.isNull())
  {
    const OdGePoint3d s = m_curve.line->startPoint(), e = m_curve.line->endPoint();
    OdGePoint3d q;
    if (footOnLine(s, e, cursor, q))
    {
      const double h = s.distanceTo(q), far = e.distanceTo(q), length = s.distanceTo(e);
      const bool beyond = std::fabs(h + far - length) > kModifyTol;
      // Off the line, the end nearer the cursor is kept. On it, the cursor is compared with the
      // trim point: for a line from 0 to 10 trimmed at 6, a cursor at 3 keeps 0 to 6 and one at 8
      // keeps 6 to 10.
      const bool keepStart = beyond ? h <= far + kModifyTol : h <= s.distanceTo(t) + kModifyTol;
      if (keepStart)
        setLine(m_linePreview, s, t);
      else
        setLine(m_linePreview, t, e);
      showPreview(m_linePreview, true);
      m_valid = true;
    }
    update();
    return;
  }
  const OdDbArc* arc = m_curve.arc;
  OdGePoint3d s, e, p;
  if (!arcEnds(arc, s, e) || !circlePointTowards(arc, cursor, p))
  {
    update();
    return;
  }
  const OdGePoint3d centre = arc->center();
  const OdGeVector3d normal = arc->normal();
  const bool trimOnArc = onCurve(arcCurve(arc), t);
  OdGePoint3d first = s, second = t;
  if (trimOnArc)
  {
    OdGeCircArc3d working;
    OdGeError status = OdGe::kOk;
    // Built through the trim point, so that the parameters of start, trim point and end follow one
    // another along the arc.
    working.set(s, t, e, status);
    // The cursor's point of the circle, else the opposite one, on the working arc.
    const OdGePoint3d opposite = centre - (p - centre);
    // The second test also assigns p, so afterwards p lies on the arc and can serve as the point
    // the kept piece runs through. On an arc shorter than half a circle both candidates may miss,
    // and the move shows nothing.
    if (status != OdGe::kOk || (!onCurve(working, p) && !onCurve(working, p = opposite)))
    {
      update();
      return;
    }
    const double ps = working.paramOf(s), pt = working.paramOf(t), pp = working.paramOf(p);
    // The minimum and maximum make this independent of the parameter's direction. With the start
    // at 0, trim point at 40 and end at 90 degrees, a cursor at 20 keeps start to trim point and
    // one at 70 keeps the rest; one at 200 counts as 20.
    const bool startSide = pp >= std::min(ps, pt) - kModifyTol && pp <= std::max(ps, pt) + kModifyTol;
    if (!startSide)
      first = t, second = e;
  }
  else
  {
    // The trim point is on the circle but off the arc, so the arc is extended to it. Angles are
    // measured from the trim point about the normal: with the start at 0, end at 90 and trim point
    // at 180 degrees, a cursor at 45 gives 225 against 180 for the start, and the arc runs from
    // the start to the trim point. A cursor at 270 gives 90 and joins the trim point to the end.
    const OdGeVector3d fromT = centre - t;
    const double as = fromT.angleTo(centre - s, normal) * 180.0 / kPi;
    const double ap = fromT.angleTo(centre - p, normal) * 180.0 / kPi;
    if (as + kModifyTol >= ap)
      first = t, second = e;
  }
  // An arc needs three distinct points, so a cursor exactly on an end of the kept piece leaves the
  // move invalid.
  if (!first.isEqualTo(p) && !second.isEqualTo(p) && !first.isEqualTo(second) &&
      setArcThrough(m_arcPreview, first, p, second))
  {
    showPreview(m_arcPreview, true);
    m_valid = true;
  }
  update();
}

} // namespace trim

namespace corner {

void fitLineToCorner(const OdDbLine* line, const OdGePoint3d& corner, const OdGePoint3d& reference, OdDbLine* preview)
{
  const OdGePoint3d s = line->startPoint(), e = line->endPoint();
  const double d = s.distanceTo(corner), h = e.distanceTo(corner), length = s.distanceTo(e);
  bool keepStart;
  // A corner off the line keeps the farther end, which lengthens the line: 0 to 10 with a corner
  // at 12 becomes 0 to 12. A corner on the line cuts it, and the side holding the reference stays:
  // with a corner at 6, a reference at 3 keeps 0 to 6 and one at 8 keeps 6 to 10.
  if (std::fabs(d + h - length) > kModifyTol)
    keepStart = d >= h - kModifyTol;
  else
    keepStart = d > s.distanceTo(reference) + kModifyTol;
  if (keepStart)
    setLine(preview, s, corner);
  else
    setLine(preview, corner, e);
}

bool inPlaneDirection(const OdDbLine* line, const OdGeVector3d& normal, OdGeVector3d& out)
{
  const OdGeVector3d d = line->endPoint() - line->startPoint();
  // The double cross product leaves the part of the line's direction perpendicular to the normal.
  // A line along the normal leaves nothing and fails.
  out = normal.crossProduct(d).crossProduct(normal);
  if (out.length() <= OdGeContext::gTol.equalVector())
    return false;
  out.normalize();
  return true;
}

namespace {

// Where the plane through the point across the line's in-plane direction
// meets the unbounded line.
bool projectAcross(const OdDbLine* line, const OdGeVector3d& normal, const OdGePoint3d& point, OdGePoint3d& out)
{
  OdGeVector3d across;
  if (!inPlaneDirection(line, normal, across))
    return false;
  const OdGePoint3d s = line->startPoint();
  const OdGeVector3d v = line->endPoint() - s;
  const double along = v.dotProduct(across);
  if (std::fabs(along) <= OdGeContext::gTol.equalVector())
    return false;
  // The quotient is a fraction of the whole line, so v stays unnormalised. For a line from (0, 0,
  // 0) to (10, 0, 10), normal Z and point (4, 3, 0), it is 4 / 10 and the result is (4, 0, 4): the
  // line's own height is kept.
  out = s + v * ((point - s).dotProduct(across) / along);
  return true;
}

} // namespace

CornerTracker::CornerTracker(OdDbDatabase* pDb, OdDbLine* firstLine, const OdGePoint3d& firstPick,
                             OdUInt16 colorIndex)
  : LinePairTracker(pDb, firstLine, firstPick), m_marker(makePreviewPoint(pDb)),
    m_normal(utils::currentUcsNormal(pDb))
{
  m_firstPreview->setColorIndex(colorIndex);
  m_secondPreview->setColorIndex(colorIndex);
  m_marker->setColorIndex(colorIndex);
  m_marker->setNormal(m_normal);
  // The marker stays on the first pick; moves change only the two line previews.
  m_marker->setPosition(firstPick);
  showPreview(m_marker, true);
  setDrawn({m_firstPreview.get(), m_secondPreview.get(), m_marker.get()}, false);
}

void CornerTracker::setValue(const OdGePoint3d& cursor)
{
  m_cornerFound = false;
  OdGePoint3d x, pc;
  if (beginMove(cursor))
  {
    // Kept apart from m_valid: the lines may meet although the cursor cannot be projected, and
    // then the corner counts as found while no preview is shown.
    m_cornerFound = intersectUnbounded(m_first, m_second, x);
    if (m_cornerFound && projectAcross(m_second, m_normal, cursor, pc))
    {
      fitLineToCorner(m_first, x, m_firstPick, m_firstPreview);
      fitLineToCorner(m_second, x, pc, m_secondPreview);
      showPreview(m_firstPreview, true);
      showPreview(m_secondPreview, true);
      m_valid = true;
    }
  }
  endMove();
}

// Gives code outside this namespace the projection that setValue applies to the cursor, so a first
// pick can be brought onto its line by the same rule.
bool projectFirstPick(const OdDbLine* line, const OdGeVector3d& normal, const OdGePoint3d& point, OdGePoint3d& out)
{
  return projectAcross(line, normal, point, out);
}

} // namespace corner

} // namespace drafttools
} // namespace kvn
