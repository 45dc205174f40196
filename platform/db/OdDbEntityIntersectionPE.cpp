/*
 * Finds the points where two curve entities meet, in space or as seen along a plane's normal, and
 * separately the crossings of their bounding boxes. intersect breaks both entities into pieces,
 * projects copies of them if a plane is given, and passes pairs to intersectPieces, which solves
 * lines and circles in closed form and leaves the rest to numeric. The solvers return parameter
 * pairs, not points. The closed-form ones ignore the pieces' ranges, so intersect must filter
 * pairs through accepts before it evaluates the unprojected first piece.
 */
#include "OdDbEntityIntersectionPE.h"

#include "OdDbCurve.h"
#include "OdDbPolyline.h"
#include "OdGeCircArc3d.h"
#include "OdGeLine3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGePlane.h"
#include "OdRxClass.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbEntityIntersectionPE, OdRxObject)

namespace
{
// Marks an open end of a line's parameter range; clipLineRange replaces it before any sampling.
const double kInf = std::numeric_limits<double>::infinity();
const double kTwoPi = 6.28318530717958647692;
// Sampling intervals per curved piece in numeric. Two curved pieces cost 256 * 256 = 65536 segment
// tests, so raising this grows the work quadratically.
const int kSamples = 256;

// One piece of an entity's geometry: a line (o + t v), a circle
// (c + r (cos t x + sin t y)) or any other curve through its evaluator.
// Lines and circles are intersected exactly, the rest numerically.
struct Piece
{
  enum Kind
  {
    kLine,
    kCircle,
    kGeneric
  } kind = kGeneric;
  // The direction v is not normalized, so a line's parameter counts lengths of v, not drawing
  // units.
  OdGePoint3d o;
  OdGeVector3d v;
  OdGePoint3d c;
  // Unit vectors: n is the circle's normal, x the direction of angle 0, and y = n cross x, so
  // angles grow counterclockwise about n.
  OdGeVector3d n, x, y;
  double r = 0.0;
  // Set for kGeneric pieces only; eval calls it without a test, so a generic piece must have it.
  std::function<OdGePoint3d(double)> f;
  double t0 = 0.0, t1 = 0.0;  // own parameter range
  bool extendable = false;
  double e0 = 0.0, e1 = 0.0;  // range when extended
  bool periodic = false;      // angle parameter of period 2 pi

  OdGePoint3d eval(double t) const
  {
    switch (kind)
    {
    case kLine:
      return o + v * t;
    case kCircle:
      return c + (x * std::cos(t) + y * std::sin(t)) * r;
    default:
      return f(t);
    }
  }
  // Asking for extension has no effect on a piece that is not extendable; it keeps its own range.
  void range(bool extended, double& lo, double& hi) const
  {
    const bool ext = extended && extendable;
    lo = ext ? e0 : t0;
    hi = ext ? e1 : t1;
  }
  // Whether t lies in the (own or extended) range; a periodic t is moved into it.
  bool accepts(double& t, bool extended) const
  {
    double lo, hi;
    range(extended, lo, hi);
    // The slack grows with the length of the range. An infinite range has no usable length, so 1.0
    // stands in for it.
    const double eps = 1e-9 * std::max(1.0, std::isfinite(hi - lo) ? hi - lo : 1.0);
    if (periodic)
    {
      // Brings the angle into one turn above lo. For an arc from 4.712 to 7.854, t = 0.5 gives
      // fmod -4.212, then u = 2.071 and t = 6.783, which lies on the arc. Without this step the
      // hit would be rejected, as atan2 angles know nothing of where the arc starts.
      double u = std::fmod(t - lo, kTwoPi);
      if (u < 0.0)
        u += kTwoPi;
      // An angle a hair below the start would otherwise land almost a full turn above it and miss
      // the range; this makes it slightly negative, within the slack.
      if (u > kTwoPi - eps)
        u -= kTwoPi;
      t = lo + u;
    }
    return t >= lo - eps && t <= hi + eps;
  }
  // Size of the coordinates involved, used by intersect to scale its tolerance. Generic pieces are
  // estimated from nine points spread over their own range, so that range must be finite.
  double magnitude() const
  {
    if (kind == kLine)
      return o.asVector().length();
    if (kind == kCircle)
      return c.asVector().length() + r;
    double m = 0.0;
    for (int i = 0; i <= 8; ++i)
      m = std::max(m, eval(t0 + (t1 - t0) * i / 8.0).asVector().length());
    return m;
  }
};
typedef std::vector<Piece> Pieces;
typedef std::vector<std::pair<double, double>> ParamPairs;

// Angle of p about the circle, in the range 0 to 2 pi. A point off the circle's plane is measured
// by its projection, since only the x and y parts count.
double angleOn(const Piece& circle, const OdGePoint3d& p)
{
  const OdGeVector3d q = p - circle.c;
  double a = std::atan2(q.dotProduct(circle.y), q.dotProduct(circle.x));
  if (a < 0.0)
    a += kTwoPi;
  return a;
}

// Fills a piece from a geometry curve; false means the curve is degenerate or is unbounded and of
// no directly handled type. Line and circle data is copied out, so the curve may be freed
// afterwards.
bool pieceOfGeCurve(std::shared_ptr<OdGeCurve3d> pGe, Piece& piece)
{
  const OdGeInterval range = pGe->interval();
  switch (pGe->type())
  {
  case OdGe::kLineSeg3d:
  case OdGe::kRay3d:
  case OdGe::kLine3d:
    piece.kind = Piece::kLine;
    piece.o = pGe->evalPoint(0.0);
    // Taking the points at parameters 0 and 1 makes o + v * t agree with the curve's own
    // parameter, so the interval bounds can be used unchanged.
    piece.v = pGe->evalPoint(1.0) - piece.o;
    if (piece.v.isZeroLength())
      return false;
    piece.t0 = range.isBoundedBelow() ? range.lowerBound() : -kInf;
    piece.t1 = range.isBoundedAbove() ? range.upperBound() : kInf;
    // A segment can grow into a full line; a ray keeps its start even when extension is asked for.
    piece.extendable = pGe->type() == OdGe::kLineSeg3d;
    piece.e0 = -kInf;
    piece.e1 = kInf;
    return true;
  case OdGe::kCircArc3d:
  {
    const OdGeCircArc3d* pArc = static_cast<const OdGeCircArc3d*>(pGe.get());
    if (pArc->radius() <= 0.0)
      return false;
    piece.kind = Piece::kCircle;
    piece.c = pArc->center();
    piece.n = pArc->normal().normal();
    piece.x = pArc->refVec().normal();
    piece.y = piece.n.crossProduct(piece.x);
    piece.r = pArc->radius();
    piece.periodic = true;
    piece.t0 = pArc->startAng();
    piece.t1 = pArc->endAng();
    // A full circle has nothing to gain from extension. An arc extends to a whole turn that begins
    // at its own start angle, so unextended parameters stay valid.
    piece.extendable = piece.t1 - piece.t0 < kTwoPi - 1e-12;
    piece.e0 = piece.t0;
    piece.e1 = piece.t0 + kTwoPi;
    return true;
  }
  default:
    if (!range.isBounded())
      return false;
    piece.kind = Piece::kGeneric;
    // The lambda holds a shared pointer to the curve, which keeps it alive for as long as any copy
    // of the piece exists.
    piece.f = [pGe](double t) { return pGe->evalPoint(t); };
    piece.t0 = range.lowerBound();
    piece.t1 = range.upperBound();
    // Elliptical arcs are solved numerically but keep their angle parameter, so they wrap and
    // extend as circular arcs do.
    if (pGe->type() == OdGe::kEllipArc3d)
    {
      piece.periodic = true;
      piece.extendable = piece.t1 - piece.t0 < kTwoPi - 1e-12;
      piece.e0 = piece.t0;
      piece.e1 = piece.t0 + kTwoPi;
    }
    return true;
  }
}

// The pieces of a standard curve entity; false for anything else.
bool piecesOf(const OdDbEntity* pEnt, Pieces& pieces)
{
  if (const OdDbPolyline* pPline = OdDbPolyline::cast(pEnt).get())
  {
    for (unsigned int i = 0; i < pPline->numSegments(); ++i)
    {
      std::shared_ptr<OdGeCurve3d> pGe;
      if (pPline->segType(i) == OdDbPolyline::kLine)
      {
        OdGeLineSeg3d* pSeg = new OdGeLineSeg3d();
        pPline->getLineSegAt(i, *pSeg);
        pGe.reset(pSeg);
      }
      else if (pPline->segType(i) == OdDbPolyline::kArc)
      {
        OdGeCircArc3d* pArc = new OdGeCircArc3d();
        pPline->getArcSegAt(i, *pArc);
        pGe.reset(pArc);
      }
      else
        continue;
      Piece piece;
      if (pieceOfGeCurve(pGe, piece))
      {
        piece.extendable = false;  // polylines are not extended
        pieces.push_back(piece);
      }
    }
    // True even when no piece was added, so such a polyline yields no points rather than
    // eNotApplicable.
    return true;
  }
  const OdDbCurve* pCurve = OdDbCurve::cast(pEnt).get();
  if (!pCurve)
    return false;
  OdGeCurve3d* pRaw = nullptr;
  if (pCurve->getOdGeCurve(pRaw) != eOk || !pRaw)
    return false;
  // Takes ownership of the curve returned by getOdGeCurve, so it is released on each way out from
  // here.
  std::shared_ptr<OdGeCurve3d> pGe(pRaw);
  Piece piece;
  if (!pieceOfGeCurve(pGe, piece))
    return false;
  if (piece.kind == Piece::kGeneric && pGe->type() != OdGe::kEllipArc3d)
    piece.extendable = false;  // splines and polylines are not extended
  pieces.push_back(piece);
  return true;
}

// The piece projected onto the plane along its normal, with the same parameters.
bool projectPiece(const Piece& piece, const OdGeMatrix3d& proj, const OdGeVector3d& planeNormal, Piece& out)
{
  // Ranges and the periodic and extendable flags are copied as they are. Because parameters keep
  // their meaning, a hit found on the projected copy can be evaluated on the original piece.
  out = piece;
  if (piece.kind == Piece::kLine)
  {
    out.o = proj * piece.o;
    out.v = proj * piece.v;
    return !out.v.isZeroLength(OdGeTol(1e-12));
  }
  // A circle parallel to the plane keeps its radius and axes, so moving the centre is enough and
  // the exact solvers still apply. A tilted one projects to an ellipse and turns generic.
  if (piece.kind == Piece::kCircle && piece.n.isParallelTo(planeNormal))
  {
    out.c = proj * piece.c;
    return true;
  }
  out.kind = Piece::kGeneric;
  // Captures the piece and matrix by value, as the lambda outlives this call.
  out.f = [piece, proj](double t) { return proj * piece.eval(t); };
  return true;
}

// Finds the closest points of the two infinite lines and accepts them if they coincide within tol.
// For a = (t, 0) and b = (2, -1 + t): d = -2, e = 1, den = 1, so ta = 2 and tb = 1, both at (2,
// 0).
ParamPairs lineLine(const Piece& a, const Piece& b, double tol)
{
  const OdGeVector3d w = a.o - b.o;
  const double aa = a.v.dotProduct(a.v), ab = a.v.dotProduct(b.v), bb = b.v.dotProduct(b.v);
  const double d = a.v.dotProduct(w), e = b.v.dotProduct(w);
  const double den = aa * bb - ab * ab;
  // den is the squared sine of the angle between the lines times aa * bb, so comparing it with aa
  // * bb makes the test independent of the vectors' lengths.
  if (den <= 1e-12 * aa * bb)
    return ParamPairs();  // parallel or the same line
  const double ta = (ab * e - bb * d) / den;
  const double tb = (aa * e - ab * d) / den;
  if (a.eval(ta).distanceTo(b.eval(tb)) > tol)
    return ParamPairs();  // skew
  return ParamPairs{{ta, tb}};
}

// (line parameter, circle angle) pairs.
ParamPairs lineCircle(const Piece& l, const Piece& c, double tol)
{
  ParamPairs out;
  const double dn = l.v.dotProduct(c.n);
  // The line pierces the circle's plane at one point, which is a hit if its distance from the
  // centre equals the radius.
  if (std::fabs(dn) > 1e-12 * l.v.length())
  {
    const double t = (c.c - l.o).dotProduct(c.n) / dn;
    const OdGePoint3d p = l.eval(t);
    if (std::fabs(p.distanceTo(c.c) - c.r) <= tol)
      out.push_back({t, angleOn(c, p)});
    return out;
  }
  // Here the line runs parallel to the circle's plane and can meet the circle only if it lies in
  // that plane.
  if (std::fabs((l.o - c.c).dotProduct(c.n)) > tol)
    return out;
  const double vv = l.v.dotProduct(l.v);
  const double tf = (c.c - l.o).dotProduct(l.v) / vv;
  const OdGePoint3d foot = l.eval(tf);
  const double h = foot.distanceTo(c.c);
  if (h > c.r + tol)
    return out;
  // Within tol of tangency one hit is returned at the foot of the perpendicular. This also keeps
  // the square root below from seeing a negative value when h is slightly above the radius.
  if (std::fabs(h - c.r) <= tol)
  {
    out.push_back({tf, angleOn(c, foot)});  // tangent
    return out;
  }
  // Half the chord, converted from length to line parameter. With radius 5, h = 3 and |v| = 2:
  // sqrt(25 - 9) / 2 = 2, so the hits lie at tf - 2 and tf + 2, four units to each side of the
  // foot.
  const double s = std::sqrt(c.r * c.r - h * h) / std::sqrt(vv);
  out.push_back({tf - s, angleOn(c, l.eval(tf - s))});
  out.push_back({tf + s, angleOn(c, l.eval(tf + s))});
  return out;
}

ParamPairs circleCircle(const Piece& a, const Piece& b, double tol)
{
  ParamPairs out;
  if (a.n.crossProduct(b.n).length() <= 1e-12)
  {
    if (std::fabs((b.c - a.c).dotProduct(a.n)) > tol)
      return out;  // parallel planes
    const OdGeVector3d dv = b.c - a.c;
    const double d = dv.length();
    // Must come before the division by d below.
    if (d <= tol)
      return out;  // concentric or the same circle
    // Too far apart to touch, or one circle wholly inside the other.
    if (d > a.r + b.r + tol || d < std::fabs(a.r - b.r) - tol)
      return out;
    const OdGeVector3d u = dv / d;
    const OdGeVector3d w = a.n.crossProduct(u);
    OdGePoint3dArray pts;
    if (std::fabs(d - (a.r + b.r)) <= tol)
      pts.append(a.c + u * a.r);
    else if (std::fabs(d - std::fabs(a.r - b.r)) <= tol)
      pts.append(a.c + u * (a.r > b.r ? a.r : -a.r));
    else
    {
      // Distance from a's centre to the common chord, with h as half the chord's length. Radii 5
      // and 5 with d = 6 give along = 36 / 12 = 3 and h = 4.
      const double along = (a.r * a.r - b.r * b.r + d * d) / (2.0 * d);
      const double h = std::sqrt(std::max(0.0, a.r * a.r - along * along));
      pts.append(a.c + u * along + w * h);
      pts.append(a.c + u * along - w * h);
    }
    for (const OdGePoint3d& p : pts)
      out.push_back({angleOn(a, p), angleOn(b, p)});
    return out;
  }
  // In tilted planes a common point must lie on the line where the planes meet. That line is cut
  // with circle a, and the results are kept if they also lie on circle b.
  OdGeLine3d meet;
  if (!OdGePlane(a.c, a.n).intersectWith(OdGePlane(b.c, b.n), meet))
    return out;
  Piece line;
  line.kind = Piece::kLine;
  line.o = meet.pointOnLine();
  line.v = meet.direction();
  for (const auto& pair : lineCircle(line, a, tol))
  {
    const OdGePoint3d p = line.eval(pair.first);
    if (std::fabs(p.distanceTo(b.c) - b.r) <= tol && std::fabs((p - b.c).dotProduct(b.n)) <= tol)
      out.push_back({pair.second, angleOn(b, p)});
  }
  return out;
}

// Closest points of the segments p0p1 and q0q1: parameters in [0, 1].
double segmentDistance(const OdGePoint3d& p0, const OdGePoint3d& p1, const OdGePoint3d& q0, const OdGePoint3d& q1,
                       double& s, double& t)
{
  const OdGeVector3d d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const double a = d1.dotProduct(d1), e = d2.dotProduct(d2), f = d2.dotProduct(r);
  if (a <= 1e-300 && e <= 1e-300)
  {
    s = t = 0.0;
    return p0.distanceTo(q0);
  }
  if (a <= 1e-300)
  {
    s = 0.0;
    t = std::min(1.0, std::max(0.0, f / e));
  }
  else
  {
    const double c = d1.dotProduct(r);
    if (e <= 1e-300)
    {
      t = 0.0;
      s = std::min(1.0, std::max(0.0, -c / a));
    }
    else
    {
      const double b = d1.dotProduct(d2), den = a * e - b * b;
      // Parallel segments have no unique closest pair, so s = 0 is taken and t follows from it.
      s = den > 1e-300 ? std::min(1.0, std::max(0.0, (b * f - c * e) / den)) : 0.0;
      t = (b * s + f) / e;
      // Clamping t moves the point on q, so s must be solved again for that end. For p from (0, 0)
      // to (4, 0) and q from (1, 1) to (1, 3), t comes out as -0.5 and is set to 0; s = 4 / 16 =
      // 0.25 and the distance is 1.
      if (t < 0.0)
      {
        t = 0.0;
        s = std::min(1.0, std::max(0.0, -c / a));
      }
      else if (t > 1.0)
      {
        t = 1.0;
        s = std::min(1.0, std::max(0.0, (b - c) / a));
      }
    }
  }
  return (p0 + d1 * s).distanceTo(q0 + d2 * t);
}

OdGeVector3d derivative(const Piece& p, double t, double h)
{
  return (p.eval(t + h) - p.eval(t - h)) / (2.0 * h);
}

// Gauss-Newton on |A(ta) - B(tb)| from a start pair, within the ranges.
bool refine(const Piece& a, double a0, double a1, const Piece& b, double b0, double b1, double& ta, double& tb,
            double tol)
{
  const double ha = 1e-7 * std::max(1.0, a1 - a0), hb = 1e-7 * std::max(1.0, b1 - b0);
  for (int it = 0; it < 80; ++it)
  {
    const OdGeVector3d r = a.eval(ta) - b.eval(tb);
    // Iterates to a thousandth of tol, tighter than the final test, so that hits reached from
    // different starts agree closely enough to be recognized as one.
    if (r.length() <= tol * 1e-3)
      break;
    const OdGeVector3d da = derivative(a, ta, ha), db = derivative(b, tb, hb);
    double m00 = da.dotProduct(da), m01 = -da.dotProduct(db), m11 = db.dotProduct(db);
    // Where the curves run parallel the matrix is singular; the small damping term keeps the step
    // solvable at tangencies.
    const double damp = 1e-12 * (m00 + m11);
    m00 += damp;
    m11 += damp;
    const double g0 = da.dotProduct(r), g1 = -db.dotProduct(r);
    const double det = m00 * m11 - m01 * m01;
    if (std::fabs(det) <= 1e-300)
      break;
    const double sa = -(m11 * g0 - m01 * g1) / det;
    const double sb = -(m00 * g1 - m01 * g0) / det;
    // Clamping after each step keeps the search inside the ranges, so a hit at the very end of a
    // curve can still be reached.
    ta = std::min(a1, std::max(a0, ta + sa));
    tb = std::min(b1, std::max(b0, tb + sb));
    if (std::fabs(sa) + std::fabs(sb) <= 1e-15 * (1.0 + std::fabs(ta) + std::fabs(tb)))
      break;
  }
  return a.eval(ta).distanceTo(b.eval(tb)) <= tol;
}

// A finite stretch of an unbounded line that covers the other piece.
void clipLineRange(const Piece& line, const Piece& other, double olo, double ohi, double& lo, double& hi)
{
  // A line that is bounded at both ends keeps its range unchanged.
  if (std::isfinite(lo) && std::isfinite(hi))
    return;
  double mn = kInf, mx = -kInf;
  const double vv = line.v.dotProduct(line.v);
  for (int i = 0; i <= kSamples; ++i)
  {
    const OdGePoint3d p = other.eval(olo + (ohi - olo) * i / kSamples);
    const double t = (p - line.o).dotProduct(line.v) / vv;
    mn = std::min(mn, t);
    mx = std::max(mx, t);
  }
  // The added 1.0 keeps the range from being empty when the other piece projects to a single
  // parameter. Projections from 5 to 15 give a margin of 2 and the range 3 to 17.
  const double margin = 0.1 * (mx - mn) + 1.0;
  // An end that is already finite is never pushed outwards. A ray pointing away from the other
  // piece may end with lo above hi, which numeric treats as no crossing.
  lo = std::max(lo, mn - margin);
  hi = std::min(hi, mx + margin);
}

// Crossings of two pieces of which one at least is not a line or circle.
ParamPairs numeric(const Piece& a, double a0, double a1, const Piece& b, double b0, double b1, double tol)
{
  ParamPairs out;
  if (a.kind == Piece::kLine)
    clipLineRange(a, b, b0, b1, a0, a1);
  if (b.kind == Piece::kLine)
    clipLineRange(b, a, a0, a1, b0, b1);
  // Written as a negated comparison so that NaN bounds are turned away along with empty ranges.
  if (!(a1 > a0) || !(b1 > b0))
    return out;
  // A line equals its chord, so one interval is enough.
  const int na = a.kind == Piece::kLine ? 1 : kSamples, nb = b.kind == Piece::kLine ? 1 : kSamples;
  std::vector<OdGePoint3d> pa(na + 1), pb(nb + 1);
  for (int i = 0; i <= na; ++i)
    pa[i] = a.eval(a0 + (a1 - a0) * i / na);
  for (int j = 0; j <= nb; ++j)
    pb[j] = b.eval(b0 + (b1 - b0) * j / nb);
  ParamPairs found;
  for (int i = 0; i < na; ++i)
  {
    const double la = pa[i].distanceTo(pa[i + 1]);
    for (int j = 0; j < nb; ++j)
    {
      const double lb = pb[j].distanceTo(pb[j + 1]);
      double s, t;
      // Curves bulge away from their chords, so pairs within half the longer chord are kept as
      // candidates; refine decides which of them really meet.
      if (segmentDistance(pa[i], pa[i + 1], pb[j], pb[j + 1], s, t) > 0.5 * std::max(la, lb) + tol)
        continue;
      // Turns the position within a chord back into a curve parameter: over a range 0 to 1, i = 10
      // and s = 0.5 give 10.5 / 256, about 0.041.
      double ta = a0 + (a1 - a0) * (i + s) / na, tb = b0 + (b1 - b0) * (j + t) / nb;
      if (!refine(a, a0, a1, b, b0, b1, ta, tb, tol))
        continue;
      // Neighbouring samples find the same crossing (by parameters: a projected
      // piece may pass one point twice).
      bool known = false;
      for (const auto& f : found)
        known = known || (std::fabs(f.first - ta) <= 1e-7 * (a1 - a0) && std::fabs(f.second - tb) <= 1e-7 * (b1 - b0));
      if (!known)
        found.push_back({ta, tb});
    }
  }
  // Drop hits where the pieces lie on each other: a little way along A
  // from the hit, A is still on B.
  const double step = 1e-3 * (a1 - a0);
  for (const auto& hit : found)
  {
    bool overlap = false;
    for (double side : {-1.0, 1.0})
    {
      const double ta = std::min(a1, std::max(a0, hit.first + side * step));
      // The hit sits at this end of A, so there is nothing to probe on this side.
      if (ta == hit.first)
        continue;
      // Stands for one fixed point: the range 0 to 0 passed to refine pins its parameter, so a
      // true result means B passes within tol of that point.
      Piece pointA;
      pointA.kind = Piece::kLine;
      pointA.o = a.eval(ta);
      pointA.v = OdGeVector3d::kXAxis;
      // Start from the nearest sample of B (the hit may sit at the seam of a closed B).
      double tb = hit.second, best = kInf;
      for (int j = 0; j <= nb; ++j)
        if (pb[j].distanceTo(pointA.o) < best)
        {
          best = pb[j].distanceTo(pointA.o);
          tb = b0 + (b1 - b0) * j / nb;
        }
      double fixed = 0.0;
      overlap = overlap || refine(pointA, 0.0, 0.0, b, b0, b1, fixed, tb, tol);
    }
    if (!overlap)
      out.push_back(hit);
  }
  return out;
}

// Picks the solver by kind. In the returned pairs the first parameter belongs to a and the second
// to b.
ParamPairs intersectPieces(const Piece& a, bool extA, const Piece& b, bool extB, double tol)
{
  if (a.kind == Piece::kLine && b.kind == Piece::kLine)
    return lineLine(a, b, tol);
  if (a.kind == Piece::kLine && b.kind == Piece::kCircle)
    return lineCircle(a, b, tol);
  if (a.kind == Piece::kCircle && b.kind == Piece::kLine)
  {
    ParamPairs swapped = lineCircle(b, a, tol);
    // lineCircle puts the line's parameter first, but here the line is b, so the pairs are turned
    // round to match a, b.
    for (auto& p : swapped)
      std::swap(p.first, p.second);
    return swapped;
  }
  if (a.kind == Piece::kCircle && b.kind == Piece::kCircle)
    return circleCircle(a, b, tol);
  // Only the numeric solver needs ranges, because it has to sample something finite.
  double a0, a1, b0, b1;
  a.range(extA, a0, a1);
  b.range(extB, b0, b1);
  return numeric(a, a0, a1, b, b0, b1, tol);
}

// Appends the crossings to points and returns eOk even if there are none. The error returns come
// before points is touched.
OdResult intersect(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt, OdDb::Intersect intType,
                   const OdGePlane* pPlane, OdGePoint3dArray& points)
{
  if (!pThisEnt || !pEnt)
    return eNullEntityPointer;
  Pieces piecesA, piecesB;
  if (!piecesOf(pThisEnt, piecesA) || !piecesOf(pEnt, piecesB))
    return eNotApplicable;
  const bool extA = intType == OdDb::kExtendThis || intType == OdDb::kExtendBoth;
  const bool extB = intType == OdDb::kExtendArg || intType == OdDb::kExtendBoth;
  // Never below 1, so small drawings use a tolerance of 1e-9, while coordinates near 1e6 use about
  // 1e-3. Measured on the unprojected pieces.
  double magnitude = 1.0;
  for (const Piece& p : piecesA)
    magnitude = std::max(magnitude, p.magnitude());
  for (const Piece& p : piecesB)
    magnitude = std::max(magnitude, p.magnitude());
  const double tol = 1e-9 * magnitude;

  OdGeMatrix3d proj;
  OdGeVector3d planeNormal;
  if (pPlane)
  {
    planeNormal = pPlane->normal();
    proj = OdGeMatrix3d::projection(*pPlane, planeNormal);
  }
  // Points the caller already had in the array are kept and take no part in the duplicate test.
  const unsigned int firstNew = points.size();
  for (const Piece& origA : piecesA)
  {
    Piece a = origA;
    if (pPlane && !projectPiece(origA, proj, planeNormal, a))
      continue;
    for (const Piece& origB : piecesB)
    {
      Piece b = origB;
      if (pPlane && !projectPiece(origB, proj, planeNormal, b))
        continue;
      // pair is a copy on purpose: accepts shifts periodic parameters into range, and the shifted
      // value is the one evaluated below.
      for (auto pair : intersectPieces(a, extA, b, extB, tol))
      {
        if (!a.accepts(pair.first, extA) || !b.accepts(pair.second, extB))
          continue;
        // Evaluated on the unprojected piece, so with a plane the point lies on the first entity
        // and not on the plane.
        const OdGePoint3d p = origA.eval(pair.first);
        bool known = false;
        // Neighbouring polyline segments both report a crossing at their shared vertex; the wider
        // tolerance merges such hits into one point.
        for (unsigned int k = firstNew; k < points.size() && !known; ++k)
          known = points[k].distanceTo(p) <= tol * 100.0;
        if (!known)
          points.append(p);
      }
    }
  }
  return eOk;
}

// Distinct corners of a box: the bottom face, then the top one.
OdGePoint3dArray cornersOf(const OdGeExtents3d& box)
{
  OdGePoint3dArray corners;
  const OdGePoint3d& a = box.minPoint();
  const OdGePoint3d& b = box.maxPoint();
  const double zs[2] = {a.z, b.z};
  const double xy[4][2] = {{a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {b.x, a.y}};
  for (double z : zs)
    for (const auto& c : xy)
    {
      const OdGePoint3d p(c[0], c[1], z);
      bool known = false;
      // A box without height gives the same four corners for both z values, so the result has 4
      // entries instead of 8; a box shrunk to a point has 1.
      for (const OdGePoint3d& q : corners)
        known = known || q.isEqualTo(p);
      if (!known)
        corners.append(p);
    }
  return corners;
}

bool isCornerOf(const OdGePoint3d& p, const OdGePoint3dArray& corners)
{
  for (const OdGePoint3d& q : corners)
    if (q.isEqualTo(p))
      return true;
  return false;
}

// Works on the extents alone, so points may be reported where the entities themselves do not meet.
OdResult boxIntersect(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt, const OdGePlane* pPlane,
                      OdGePoint3dArray& points)
{
  if (!pThisEnt || !pEnt)
    return eNullEntityPointer;
  OdGeExtents3d boxA, boxB;
  if (pThisEnt->getGeomExtents(boxA) != eOk || pEnt->getGeomExtents(boxB) != eOk)
    return eInvalidExtents;
  if (pPlane)
  {
    OdGeExtents3d* boxes[2] = {&boxA, &boxB};
    for (OdGeExtents3d* pBox : boxes)
    {
      OdGeExtents3d flat;
      flat.addPoint(pPlane->closestPointTo(pBox->minPoint()));
      flat.addPoint(pPlane->closestPointTo(pBox->maxPoint()));
      *pBox = flat;
    }
  }
  OdGeExtents3d overlap;
  // Unlike intersect, this reports a missing overlap as eNoIntersections and not as eOk with no
  // points.
  if (boxA.intersectWith(boxB, &overlap) < OdGeExtents3d::kIntersectOpIn)
    return eNoIntersections;
  const OdGePoint3dArray cornersA = cornersOf(boxA), cornersB = cornersOf(boxB);
  for (const OdGePoint3d& p : cornersOf(overlap))
    if (isCornerOf(p, cornersA) == isCornerOf(p, cornersB))
      points.append(p);
  return eOk;
}
} // namespace

// Crossings as seen along the plane's normal. The markers are ignored, so the whole entities are
// always compared.
OdResult OdDbEntityIntersectionPE::intersectWith(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt,
                                                 OdDb::Intersect intType, const OdGePlane& projPlane,
                                                 OdGePoint3dArray& points, OdGsMarker, OdGsMarker) const
{
  return intersect(pThisEnt, pEnt, intType, &projPlane, points);
}

// The null plane selects true crossings in space, where curves that merely pass over each other do
// not count.
OdResult OdDbEntityIntersectionPE::intersectWith(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt,
                                                 OdDb::Intersect intType, OdGePoint3dArray& points, OdGsMarker,
                                                 OdGsMarker) const
{
  return intersect(pThisEnt, pEnt, intType, nullptr, points);
}

// The intersection type is ignored along with the markers: boxes are never extended.
OdResult OdDbEntityIntersectionPE::boundingBoxIntersectWith(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt,
                                                            OdDb::Intersect, const OdGePlane& projPlane,
                                                            OdGePoint3dArray& points, OdGsMarker, OdGsMarker) const
{
  return boxIntersect(pThisEnt, pEnt, &projPlane, points);
}

// Compares the boxes in space, without flattening them onto a plane first.
OdResult OdDbEntityIntersectionPE::boundingBoxIntersectWith(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt,
                                                            OdDb::Intersect, OdGePoint3dArray& points, OdGsMarker,
                                                            OdGsMarker) const
{
  return boxIntersect(pThisEnt, pEnt, nullptr, points);
}
