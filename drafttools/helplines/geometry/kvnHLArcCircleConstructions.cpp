/*
 * Builds arcs and circles in 3D from points, lines, other circles and radii. Arcs through three
 * points and tangent arcs share one helper, which finds the centre as the meeting point of three
 * planes and hands it to arcFromCentre for the angles. Points in a row do not fail there but give
 * a straight line, so a caller has to see whether the line or the curve was marked valid. Tangency
 * to lines alone is worked out from angle bisectors, while fixed radius tangency to a circle goes
 * to the Open CASCADE 2D solver in a frame laid on that circle. No state is kept between calls.
 */
#include "kvnHLArcCircleConstructions.h"

#include "kvnHLCurveProbing.h"
#include "kvnHLGeometryUtils.h"

#include "OdGeLine3d.h"

#include <GccAna_Circ2d2TanRad.hxx>
#include <GccEnt_QualifiedCirc.hxx>
#include <GccEnt_QualifiedLin.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax22d.hxx>
#include <gp_Circ2d.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Lin2d.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cmath>

namespace HL {

using namespace geo;

namespace {

const double kTwoPi = 6.283185307179586;
const double kSolverTol = 1e-7;

OdGeVector3d asVector(const OdGePoint3d& p) { return p.asVector(); }

// The point that satisfies x . u1 = h1, x . u2 = h2, x . n = h3.
bool centreByThreePlanes(const OdGeVector3d& u1, double h1, const OdGeVector3d& u2, double h2,
                         const OdGeVector3d& n, double h3, OdGePoint3d& centre)
{
  // Cramer's rule written with cross products. With u1, u2, n along x, y, z and heights 1, 2, 0,
  // the determinant is 1 and the point comes out as (1, 2, 0).
  const OdGeVector3d c23 = u2.crossProduct(n), c31 = n.crossProduct(u1), c12 = u1.crossProduct(u2);
  // For unit vectors with n square to u1 and u2 this is the sine of the angle between them, so it
  // nears zero as the two planes become parallel and the division below would blow up.
  const double det = u1.dotProduct(c23);
  if (std::fabs(det) < pointTol())
    return false;
  const OdGeVector3d x = (c23 * h1 + c31 * h2 + c12 * h3) / det;
  centre = OdGePoint3d::kOrigin + x;
  return finite(centre);
}

// Maps the qualifier numbers of the tangency functions to the solver's own. Anything but 1 and 2,
// such as the 3 passed by circlesTangentToTwoWithRadius, leaves the side of the tangency open.
GccEnt_Position position(int qualifier)
{
  return qualifier == 1 ? GccEnt_enclosed : qualifier == 2 ? GccEnt_outside : GccEnt_unqualified;
}

// A working plane: origin, its axes and normal.
struct Frame
{
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  // Takes a vector, not a point: the origin has to be subtracted by the caller first. The z part
  // is then the height above the plane.
  OdGeVector3d local(const OdGeVector3d& v) const { return OdGeVector3d(v.dotProduct(x), v.dotProduct(y), v.dotProduct(z)); }
  OdGePoint3d world(double u, double v) const { return origin + x * u + y * v; }
};

// Puts the origin at the circle's centre, so that this circle sits at (0, 0) in the solver's
// plane. The normal may have any length above the tolerance, since it is normalised here.
bool frameOf(const HLCircleData& circle, Frame& frame)
{
  if (circle.normal.length() < pointTol())
    return false;
  frame.origin = circle.centre;
  frame.z = unit(circle.normal);
  planeAxes(frame.z, frame.x, frame.y);
  return true;
}

// Lifts the solver's 2D circles back into the plane of the frame. Existing entries of the list
// stay, and a solver that is not done adds nothing.
template <class Solver>
void appendSolutions(const Solver& solver, const Frame& frame, HLCircleList& result)
{
  if (!solver.IsDone())
    return;
  // Solutions are numbered from 1, not from 0.
  for (int i = 1; i <= solver.NbSolutions(); ++i)
  {
    const gp_Circ2d c = solver.ThisSolution(i);
    HLCircleData circle;
    circle.centre = frame.world(c.Location().X(), c.Location().Y());
    circle.normal = frame.z;
    circle.radius = c.Radius();
    circle.valid = true;
    if (finite(circle.centre) && std::isfinite(circle.radius))
      result.push_back(circle);
  }
}

gp_Circ2d directCircle(double u, double v, double radius)
{
  return gp_Circ2d(gp_Ax22d(gp_Pnt2d(u, v), gp_Dir2d(1, 0), gp_Dir2d(0, 1)), radius);
}

} // namespace

// Replaces an arc whose points lie in a row by a segment on the chord, from f to g measured from
// start. For a chord of 10 and a length of 4, method 4 gives 0 to 4, method 5 gives 6 to 10 and
// method 6 gives 3 to 7; other methods give the whole chord.
bool straightArcFallback(const OdGePoint3d& start, const OdGePoint3d& end, int method, double length,
                         HLLineData& line)
{
  OdGeVector3d v = end - start;
  // These values hold when start and end nearly coincide: the direction is then the tiny
  // difference itself, and the length is not applied.
  double f = 0.0, g = 1.0;
  if (v.length() >= pointTol())
  {
    g = v.length();
    v = unit(v);
    f = g - length;
    if (method == 4)
    {
      f = 0.0;
      g = length;
    }
    else if (method == 6)
    {
      f = (g - length) / 2.0;
      g = f + length;
    }
    else if (method != 5)
      f = 0.0;
  }
  // The direction carries the length of the segment, so point plus direction is its far end.
  line.point = start + v * f;
  line.direction = v * (g - f);
  line.valid = true;
  return true;
}

// Computes the arc's angles counterclockwise about normal, with zero at start. The radius is the
// distance to start; end only fixes the angle theta. Methods 4 to 6 cut the sweep to a given
// length, 8 to 10 to a given angle, and others run from start to end.
bool arcFromCentre(const OdGePoint3d& start, const OdGePoint3d& end, const OdGePoint3d& centre,
                   const OdGeVector3d& normal, int method, double length, double angle, HLArcData& arc)
{
  const OdGeVector3d a = start - centre, b = end - centre;
  const double r = a.length();
  // The clamp before acos keeps rounding, such as a dot product just above 1, from giving a NaN
  // angle.
  double theta = 0.0;
  if (r > 1e-300 && b.length() > 1e-300)
    theta = std::acos(std::max(-1.0, std::min(1.0, unit(a).dotProduct(unit(b)))));
  // acos only answers 0 to pi. When end lies clockwise of start about normal, the way round
  // counterclockwise is the rest of the turn: 90 degrees becomes 270.
  if (a.crossProduct(b).dotProduct(normal) < 0.0)
    theta = kTwoPi - theta;
  // Arc length over radius is the angle, held to one full turn; a zero radius takes the full turn
  // rather than a division by zero.
  const double lambda = r > 1e-300 ? std::min(length / r, kTwoPi) : kTwoPi;
  const double alpha = angle > 0.0 ? std::min(angle, kTwoPi) : 0.0;
  double first = 0.0, sweep = theta;
  // In each group of three the sweep is anchored at start, at end, or centred between them. With
  // theta at 90 degrees and an angle of 30, method 8 gives 0 to 30, method 9 gives 60 to 90 and
  // method 10 gives 30 to 60. A sweep wider than theta makes the first angle negative for the last
  // two.
  switch (method)
  {
  case 4: first = 0.0; sweep = lambda; break;
  case 5: first = theta - lambda; sweep = lambda; break;
  case 6: first = (theta - lambda) / 2.0; sweep = lambda; break;
  case 8: first = 0.0; sweep = alpha; break;
  case 9: first = theta - alpha; sweep = alpha; break;
  case 10: first = (theta - alpha) / 2.0; sweep = alpha; break;
  default: break;
  }
  arc.centre = centre;
  arc.radius = r;
  arc.xAxis = unit(a);
  arc.yAxis = unit(unit(normal).crossProduct(arc.xAxis));
  arc.startAngle = first;
  arc.endAngle = first + sweep;
  arc.valid = true;
  return true;
}

namespace {

// The arc from start to end in the plane of a and b, about the centre on the
// plane across a through onA and the plane across b through onB; the
// straight fallback when a and b are parallel.
bool arcAcross(const OdGePoint3d& start, const OdGePoint3d& end, const OdGeVector3d& a, const OdGePoint3d& onA,
               const OdGeVector3d& b, const OdGePoint3d& onB, int method, double length, double angle,
               HLLineData& line, HLArcData& arc)
{
  // The order of the product sets the sense of the arc: counterclockwise about n it leaves start
  // towards the middle point or along the tangent. Swapping a and b would give the complementary
  // arc.
  OdGeVector3d n = a.crossProduct(b);
  if (n.length() < pointTol())
    return straightArcFallback(start, end, method, length, line);
  n = unit(n);
  const OdGeVector3d u1 = unit(a), u2 = unit(b);
  OdGePoint3d centre;
  if (!centreByThreePlanes(u1, asVector(onA).dotProduct(u1), u2, asVector(onB).dotProduct(u2), n,
                           asVector(start).dotProduct(n), centre))
    return false;
  return arcFromCentre(start, end, centre, n, method, length, angle, arc);
}

} // namespace

// The two planes are the perpendicular bisectors of the chords start to middle and middle to end,
// both of which hold the centre. Only one of line and arc is written and the other is left
// untouched, so pass both in as not valid.
bool arcThrough3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end, int method,
                       double length, double angle, HLLineData& line, HLArcData& arc)
{
  return arcAcross(start, end, middle - start, start + (middle - start) / 2.0, end - middle,
                   middle + (end - middle) / 2.0, method, length, angle, line, arc);
}

// The centre lies on the plane square to the tangent at start and on the bisector plane of the
// chord to end. A tangent point in line with the chord gives the straight fallback.
bool tangentArc(const OdGePoint3d& start, const OdGePoint3d& tangentPoint, const OdGePoint3d& end, int method,
                double length, double angle, HLLineData& line, HLArcData& arc)
{
  return arcAcross(start, end, tangentPoint - start, start, end - start, start + (end - start) / 2.0, method, length,
                   angle, line, arc);
}

bool circleThrough3Points(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3, HLLineData& line,
                          HLCircleData& circle)
{
  OdGeVector3d n = (p2 - p1).crossProduct(p3 - p2);
  if (n.length() < pointTol())
  {
    // For points in a row the line spans the two outermost. With p1, p2, p3 at 0, 5 and 3 neither
    // p2 nor p1 is between, so the line runs from p1 to p2. When p1 coincides with another point
    // it counts as between, and p2 to p3 is used.
    const bool p2Between = (p2 - p3).dotProduct(p1 - p2) > 0.0;
    const bool p1Between = !((p1 - p3).dotProduct(p1 - p2) > 0.0);
    if (p2Between && !p1Between)
      line = {p1, p3 - p1, true};
    else if (p1Between)
      line = {p2, p3 - p2, true};
    else
      line = {p1, p2 - p1, true};
    return true;
  }
  n = unit(n);
  const OdGeVector3d u1 = unit(p2 - p1), u2 = unit(p3 - p2);
  const double h1 = asVector(p1 + (p2 - p1) / 2.0).dotProduct(u1);
  const double h2 = asVector(p2 + (p3 - p2) / 2.0).dotProduct(u2);
  OdGePoint3d centre;
  if (!centreByThreePlanes(u1, h1, u2, h2, n, n.dotProduct(asVector(p1)), centre))
    return false;
  circle = {centre, n, p1.distanceTo(centre), true};
  return true;
}

// Appends the circles of this radius through both points, in the plane that side spans with them;
// the one centred towards side comes first. Coincident points, or a side point in line with them,
// span no plane and are refused.
bool circlesThrough2PointsWithRadius(const OdGePoint3d& p1, const OdGePoint3d& p2, double radius,
                                     const OdGePoint3d& side, HLCircleList& result)
{
  const OdGeVector3d c = p2 - p1;
  // Written as a negated comparison so that a NaN radius is refused too. A chord longer than the
  // diameter fits no circle.
  if (!(radius >= 1e-4) || c.length() > 2.0 * radius)
    return false;
  OdGeVector3d n = c.crossProduct(side - p1);
  if (n.length() < pointTol())
    return false;
  n = unit(n);
  const OdGeVector3d q = unit(perpendicularPart(side - p1, c));
  const double half = c.length() / 2.0;
  // Height of the centre above the chord by Pythagoras: a chord of 6 and a radius of 5 give 4. A
  // chord equal to the diameter gives 0, and both centres merge into the one circle pushed below.
  const double h = std::sqrt(std::max(0.0, radius * radius - half * half));
  const OdGePoint3d middle = p1 + c / 2.0;
  result.push_back({middle + q * h, n, radius, true});
  if (h > vectorTol())
    result.push_back({middle - q * h, n, radius, true});
  return true;
}

bool circlesThroughPointWithRadius(const OdGePoint3d& point, const OdGePoint3d& cursor, double radius,
                                   const OdGeVector3d& normal, HLCircleList& result)
{
  if (normal.length() < pointTol() || !(radius >= 1e-4))
    return false;
  const OdGeVector3d n = unit(normal);
  // The cursor is dropped onto the plane through point, and the circles pass through that
  // projection as well. A cursor straight above point leaves no chord and is refused further down.
  const OdGeVector3d c = perpendicularPart(cursor - point, n);
  if (c.length() > 2.0 * radius)
    return false;
  OdGeVector3d p = n.crossProduct(c);
  if (!(p.length() > vectorTol()))
    return false;
  p = unit(p);
  const double square = radius * radius - (c.length() / 2.0) * (c.length() / 2.0);
  const double h = square > 0.0 ? std::sqrt(square) : 0.0;
  const OdGePoint3d middle = point + c / 2.0;
  result.push_back({middle + p * h, n, radius, true});
  if (h != 0.0)
    result.push_back({middle - p * h, n, radius, true});
  return true;
}

// Finds the point of tangency on the line first and leaves the rest to circleThrough3Points. The
// result may therefore be a line instead of a circle.
bool circleThrough2PointsTangentToLine(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& linePoint,
                                       const OdGeVector3d& lineDirection, HLLineData& line, HLCircleData& circle)
{
  const double tol = pointTol();
  const OdGeVector3d c = p2 - p1;
  if (c.length() < tol || lineDirection.length() < tol)
    return false;
  const OdGeVector3d d = unit(lineDirection);
  OdGePoint3d tangent;
  if (c.isParallelTo(d, OdGeContext::gTol))
  {
    if (perpendicularPart(p1 - linePoint, d).length() < tol)
    {
      line = {p1, c, true};
      return true;
    }
    // With the chord parallel to the line, symmetry puts the tangency opposite the middle of the
    // chord.
    tangent = p1 + c / 2.0 + perpendicularPart(linePoint - p1, d);
  }
  else
  {
    const OdGeVector3d n = unit(d.crossProduct(c));
    // The chord and the line must share a plane; it is enough to test p1, since n is square to
    // both directions.
    if (std::fabs((p1 - linePoint).dotProduct(n)) > tol)
      return false;
    const OdGeVector3d m = unit(n.crossProduct(d));
    // The crossing of the chord's line with the given line, found by moving from p1 along c until
    // the distance along m is gone.
    const OdGePoint3d x = p1 - c * ((p1 - linePoint).dotProduct(m) / m.dotProduct(c));
    // The chord crossing the line between its points: no circle touches it.
    if ((p1 - x).dotProduct(p2 - x) < 0.0)
      return false;
    // By the power of a point, the distance from x to the tangency squared equals the product of
    // the distances to p1 and p2: 4 and 9 give 6. Of the two tangencies the one along the line's
    // direction is taken, so reversing the line selects the other circle.
    tangent = x + d * std::sqrt(p2.distanceTo(x) * p1.distanceTo(x));
  }
  return circleThrough3Points(p1, p2, tangent, line, circle);
}

bool circlesTangentTo2LinesThroughPoint(const HLLineList& lines, const OdGePoint3d& point, HLCircleList& result)
{
  const double tol = pointTol();
  if (lines.size() < 2 || lines[0].direction.length() < tol || lines[1].direction.length() < tol)
    return false;
  const OdGeLine3d l0(lines[0].point, lines[0].direction), l1(lines[1].point, lines[1].direction);
  OdGePoint3d x;
  if (!l0.intersectWith(l1, x))
    return false;
  const OdGeVector3d cross = lines[0].direction.crossProduct(lines[1].direction);
  if (cross.length() < tol)
    return false;
  const OdGeVector3d n = unit(cross);
  const OdGeVector3d toPoint = point - x;
  if (toPoint.length() < tol)
    return false;
  // Normals of the two lines, turned below to face the point. Their sum then bisects the sector
  // the point lies in, the one that holds the centres.
  OdGeVector3d p0 = unit(n.crossProduct(lines[0].direction)), p1 = unit(n.crossProduct(lines[1].direction));
  if (toPoint.dotProduct(p0) < 0.0)
    p0 = -p0;
  if (toPoint.dotProduct(p1) < 0.0)
    p1 = -p1;
  const OdGeVector3d b = unit(p0 + p1);
  // A centre at distance t along b is t(b.p0) away from the lines. Setting that equal to its
  // distance from the point gives m t² + q t - pp = 0. For the x and y axes and the point (1, 1)
  // the radii come out as 2 + √2 and 2 - √2.
  const double q = 2.0 * toPoint.dotProduct(b);
  const double m = b.dotProduct(p0) * b.dotProduct(p0) - 1.0;
  const double pp = toPoint.dotProduct(toPoint);
  const double disc = q * q + 4.0 * m * pp;
  if (disc < 0.0 || std::fabs(m) < 1e-300)
    return false;
  const double roots[2] = {(-std::sqrt(disc) - q) / (2.0 * m), (std::sqrt(disc) - q) / (2.0 * m)};
  const int count = disc > 0.0 ? 2 : 1;
  for (int i = 0; i < count; ++i)
  {
    const OdGePoint3d centre = x + b * roots[i];
    if (finite(centre))
      result.push_back({centre, n, point.distanceTo(centre), true});
  }
  return true;
}

bool circlesTangentTo2LinesWithRadius(const HLLineList& lines, double radius,
                                      const std::optional<OdGePoint3d>& nearPoint, HLCircleList& result)
{
  const double tol = pointTol();
  if (lines.size() != 2 || !(lines[0].direction.length() > tol) || !(lines[1].direction.length() > tol) ||
      !(radius >= 1e-4))
    return false;
  const OdGeVector3d u0 = unit(lines[0].direction), u1 = unit(lines[1].direction);
  const OdGeVector3d n = u0.crossProduct(u1);
  if (!(n.length() > tol))
    return false;
  OdGePoint3d x;
  if (!linesIntersection(lines[0], lines[1], x))
    return false;
  HLCircleList candidates;
  // The two signs give the two bisectors of the crossing, and each carries a centre on either
  // side, so there are four candidates.
  for (double sigma : {-1.0, 1.0})
  {
    // Sine of half the angle between the directions. The centre lies radius / s from the crossing:
    // for lines at right angles and radius 1 that is about 1.414, with centres at (±1, ±1).
    const double s = std::sin(std::acos(std::max(-1.0, std::min(1.0, sigma * u0.dotProduct(u1)))) / 2.0);
    if (!(s > tol))
      continue;
    const OdGeVector3d w = unit(u0 + u1 * sigma);
    candidates.push_back({x + w * (radius / s), n, radius, true});
    candidates.push_back({x - w * (radius / s), n, radius, true});
  }
  if (nearPoint && !candidates.empty())
  {
    std::size_t best = 0;
    // The small margin keeps the earlier candidate on a tie, so rounding does not make the choice
    // jump.
    for (std::size_t i = 1; i < candidates.size(); ++i)
      if (candidates[i].centre.distanceTo(*nearPoint) < candidates[best].centre.distanceTo(*nearPoint) - 1e-10)
        best = i;
    candidates = {candidates[best]};
  }
  result.insert(result.end(), candidates.begin(), candidates.end());
  return !candidates.empty();
}

// Unlike circlesTangentTo2LinesWithRadius this fills one sector only, the one between the two
// directions. Both must point away from the corner along the sides to be rounded; reversing one
// moves the circle to the neighbouring sector.
bool circleInCornerWithRadius(const HLLineList& lines, double radius, HLCircleData& circle)
{
  const double tol = pointTol();
  if (lines.size() != 2 || !(lines[0].direction.length() > tol) || !(lines[1].direction.length() > tol))
    return false;
  const OdGeVector3d u0 = unit(lines[0].direction), u1 = unit(lines[1].direction);
  const OdGeVector3d n = u0.crossProduct(u1);
  OdGePoint3d x;
  if (!(n.length() > tol) || !linesIntersection(lines[0], lines[1], x))
    return false;
  const double s = std::sin(std::acos(std::max(-1.0, std::min(1.0, u0.dotProduct(u1)))) / 2.0);
  if (!(s > tol))
    return false;
  circle = {x + unit(u0 + u1) * (radius / s), n, radius, true};
  return true;
}

bool circleByPointAndCursor(const OdGePoint3d& point, const OdGePoint3d& cursor, bool centreAtPoint,
                            const OdGeVector3d& normal, HLCircleData& circle)
{
  const double tol = pointTol();
  // Only the part of the normal square to the direction of the cursor is kept, so the cursor lies
  // in the circle's plane. When the normal runs along that direction nothing is left, and an axis
  // square to it serves instead.
  OdGeVector3d m = perpendicularPart(normal, cursor - point);
  if (m.length() < tol)
    m = normal.length() < tol ? OdGeVector3d() : firstPlaneAxis(normal);
  if (m.length() < tol)
    return false;
  m = unit(m);
  if (centreAtPoint)
    circle = {point, m, point.distanceTo(cursor), true};
  else
    circle = {point + (cursor - point) / 2.0, m, point.distanceTo(cursor) / 2.0, true};
  return true;
}

// Bisectors of lines a and b for circlesTangentTo3Lines. v is their crossing; w1 and w2 are where
// a and b meet the third line.
bool vertexBisectors(const HLLineData& a, const HLLineData& b, const std::optional<OdGePoint3d>& v,
                     const std::optional<OdGePoint3d>& w1, const std::optional<OdGePoint3d>& w2,
                     HLLineList& result)
{
  const double tol = pointTol();
  // Without a crossing a and b run parallel, and their bisector is the line halfway between. If
  // the third line misses either of them, nothing can be built.
  if (!v)
  {
    if (!w1 || !w2 || a.direction.length() < tol)
      return false;
    result.push_back({a.point + (b.point - a.point) / 2.0, unit(a.direction), true});
    return true;
  }
  // With all three corners known, only the inner bisector of the triangle at v is taken. Three
  // lines through one point make p or q vanish and are refused.
  if (w1 && w2)
  {
    const OdGeVector3d p = *w1 - *v, q = *w2 - *v;
    if (p.length() < tol || q.length() < tol)
      return false;
    const OdGeVector3d d = unit(p) + unit(q);
    if (d.length() < tol)
      return false;
    result.push_back({*v, unit(d), true});
    return true;
  }
  if (a.direction.length() < tol || b.direction.length() < tol)
    return false;
  // The third line is parallel to one of these two, so there is no triangle to prefer a side, and
  // both bisectors are kept.
  const OdGeVector3d da = unit(a.direction), db = unit(b.direction);
  if ((da + db).length() < tol || (da - db).length() < tol)
    return false;
  result.push_back({*v, unit(da + db), true});
  result.push_back({*v, unit(da - db), true});
  return true;
}

bool circlesTangentTo3Lines(const HLLineList& lines, HLCircleList& result)
{
  const double tol = pointTol();
  if (lines.size() != 3)
    return false;
  for (const HLLineData& line : lines)
    if (!(line.direction.length() > tol))
      return false;
  auto crossing = [&](int i, int j) -> std::optional<OdGePoint3d> {
    OdGePoint3d p;
    if (linesIntersection(lines[i], lines[j], p))
      return p;
    return std::nullopt;
  };
  const std::optional<OdGePoint3d> q01 = crossing(0, 1), q02 = crossing(0, 2), q12 = crossing(1, 2);
  const OdGeVector3d& d0 = lines[0].direction;
  const OdGeVector3d& d1 = lines[1].direction;
  const OdGeVector3d& d2 = lines[2].direction;
  const OdGeVector3d n = q01 ? d0.crossProduct(d1) : q02 ? d0.crossProduct(d2) : q12 ? d1.crossProduct(d2)
                                                                                      : OdGeVector3d::kZAxis;
  HLLineList b01, b12;
  if (!vertexBisectors(lines[0], lines[1], q01, q02, q12, b01) || !vertexBisectors(lines[1], lines[2], q12, q01, q02, b12))
    return false;
  bool any = false;
  for (const HLLineData& first : b01)
    for (const HLLineData& second : b12)
    {
      OdGePoint3d centre;
      // Parallel bisectors do not meet. For y = 0, x = 0 and y = 2 each corner has two bisectors;
      // two of the four pairs are parallel, the others meet at (1, 1) and (-1, 1), with radius 1.
      if (!linesIntersection(first, second, centre))
        continue;
      const double radius = perpendicularPart(centre - lines[0].point, d0).length();
      result.push_back({centre, n, radius, true});
      any = true;
    }
  return any;
}

// Chooses the construction by the number of lines: with none the first two circles are used, with
// one the first circle, and with two the circles are ignored.
bool circlesTangentToTwoWithRadius(const HLLineList& lines, const HLCircleList& circles, double radius,
                                   HLCircleList& result)
{
  if (lines.empty())
    return circles.size() >= 2 && circlesTangentTo2CirclesWithRadius(circles[0], circles[1], radius, 3, 3, result);
  if (lines.size() == 1)
    return !circles.empty() && circlesTangentToCircleAndLineWithRadius(circles[0], lines[0], radius, 3, 3, result);
  return circlesTangentTo2LinesWithRadius(lines, radius, std::nullopt, result);
}

// True means that the solver ran, not that it found a circle, so look at the list as well.
bool circlesTangentTo2CirclesWithRadius(const HLCircleData& first, const HLCircleData& second, double radius,
                                        int qualifier1, int qualifier2, HLCircleList& result)
{
  Frame frame;
  if (!frameOf(first, frame) || !(radius >= 1e-4) || second.normal.length() < pointTol())
    return false;
  if (!second.normal.isParallelTo(frame.z, OdGeContext::gTol))
    return false;
  // The second centre must have no height over the first circle's plane, as the solver sees only x
  // and y.
  const OdGeVector3d c2 = frame.local(second.centre - frame.origin);
  if (std::fabs(c2.z) > vectorTol())
    return false;
  try
  {
    const GccEnt_QualifiedCirc q1(directCircle(0.0, 0.0, first.radius), position(qualifier1));
    const GccEnt_QualifiedCirc q2(directCircle(c2.x, c2.y, second.radius), position(qualifier2));
    const GccAna_Circ2d2TanRad solver(q1, q2, radius, kSolverTol);
    appendSolutions(solver, frame, result);
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
  return true;
}

bool circlesTangentToCircleAndLineWithRadius(const HLCircleData& circle, const HLLineData& line, double radius,
                                             int qualifier1, int qualifier2, HLCircleList& result)
{
  Frame frame;
  if (!frameOf(circle, frame) || !(radius >= 1e-4))
    return false;
  // Only the in-plane coordinates go to the solver, so the line counts by its projection onto the
  // circle's plane.
  const OdGeVector3d p = frame.local(line.point - frame.origin);
  const OdGeVector3d d = frame.local(line.direction);
  // The geometry is built inside the try as well, because its constructors, not just the solver,
  // can raise Standard_Failure.
  try
  {
    const gp_Lin2d lin(gp_Pnt2d(p.x, p.y), gp_Dir2d(d.x, d.y));
    const GccEnt_QualifiedCirc q1(directCircle(0.0, 0.0, circle.radius), position(qualifier1));
    const GccEnt_QualifiedLin q2(lin, position(qualifier2));
    const GccAna_Circ2d2TanRad solver(q1, q2, radius, kSolverTol);
    appendSolutions(solver, frame, result);
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
  return true;
}

} // namespace HL
