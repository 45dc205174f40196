/*
 * Stores a hatch as boundary loops in a plane given by normal and elevation, plus a line pattern
 * or gradient that fills them, and keeps the pattern library it draws on. A loop is either
 * vertices with bulges or a list of edges, and the kPolyline bit of its type says which. Loops
 * built from database curves keep the curve ids; as a persistent reactor of those curves the hatch
 * rebuilds such loops in modified(). Area, extents and transformation all read the stored 2D
 * loops, not the source curves, so the loops must be current before those are asked for.
 */
#include "OdDbHatch.h"

#include "OdDbAccessors.h"
#include "OdDbCircle.h"
#include "OdDbCurve.h"
#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdGeCircArc3d.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeMatrix3d.h"
#include "OdDbGeometricEntities.h"
#include "OdError.h"
#include "OdGeCircArc2d.h"
#include "OdGeCompositeCurve2d.h"
#include "OdGeNurbCurve2d.h"
#include "OdGeLineSeg2d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGePlane.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <memory>
#include <mutex>

using namespace OdDbEntityFiling;

ODDB_DEFINE_STANDARD_CLASS(OdDbHatch, OdDbEntity, "HATCH");

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Z component of the cross product, with points taken as vectors from the origin. It is positive
// when b lies counter-clockwise from a: (1,0) and (0,1) give 1. The sign carries through the area
// sums and the mirror test in subTransformBy.
double cross(const OdGePoint2d& a, const OdGePoint2d& b) { return a.x * b.y - b.x * a.y; }
double cross(const OdGeVector2d& a, const OdGeVector2d& b) { return a.x * b.y - b.x * a.y; }

// Quarter turn counter-clockwise: (1,0) becomes (0,1). Ellipse edges store no minor axis; it is
// derived from the major axis with this.
OdGeVector2d perp(const OdGeVector2d& v) { return OdGeVector2d(-v.y, v.x); }

// Sweep from start to end along the arc's direction, in (0, 2pi].
double sweepOf(const OdDbHatchEdge& e)
{
  // Equal angles count as a full turn, since a sweep of 0 is lifted to 2pi. An arc from 350 to 10
  // degrees gives -340, which becomes 20. The difference is tested against a full turn first,
  // because fmod would reduce an exact 2pi to 0 and rounding could leave a tiny sweep.
  double s = e.endAngle - e.startAngle;
  if (std::fabs(s) >= kTwoPi - 1e-12)
    return kTwoPi;
  s = std::fmod(s, kTwoPi);
  if (s <= 0.0)
    s += kTwoPi;
  return s;
}

// Builds a temporary 3D curve at z = 0 for evaluation. Weights are passed on when the edge is
// rational; otherwise an empty array stands for a plain B-spline.
OdGeNurbCurve3d splineCurve(const OdDbHatchEdge& e)
{
  OdGePoint3dArray ctrl;
  for (const OdGePoint2d& p : e.controlPoints)
    ctrl.append(OdGePoint3d(p.x, p.y, 0.0));
  return OdGeNurbCurve3d(e.degree, OdGeKnotVector(e.knots), ctrl, e.rational ? e.weights : OdGeDoubleArray(),
                         e.periodic);
}

// Twice the signed area contribution of an edge (Green's theorem, x dy - y dx).
double edgeArea2(const OdDbHatchEdge& e)
{
  switch (e.type)
  {
  // The sum is taken about the OCS origin, so the value of one edge has no meaning alone. The
  // parts that depend on the origin cancel once the edges of a closed loop are added up.
  case OdDbHatchEdge::kLine:
    return cross(e.start, e.end);
  case OdDbHatchEdge::kCirArc:
  {
    // Chord part plus the circular segment between chord and arc, negative for clockwise arcs. A
    // full counter-clockwise circle of radius 2 has s equal to t, so the chord gives 0 and the
    // rest is 4 * 2pi = 8pi, twice its area of 4pi.
    const double sweep = sweepOf(e) * (e.ccw ? 1.0 : -1.0);
    const OdGePoint2d s = e.pointAt(0.0), t = e.pointAt(1.0);
    return cross(s, t) + e.radius * e.radius * (sweep - std::sin(sweep));
  }
  case OdDbHatchEdge::kEllArc:
  {
    // x(t) = c + A cos t + B sin t (B = +-ratio * perp(A)): integral of x x x' dt.
    const OdGeVector2d a = e.majorAxis;
    const OdGeVector2d b = perp(a) * (e.ratio * (e.ccw ? 1.0 : -1.0));
    const double t0 = e.startAngle, t1 = e.startAngle + sweepOf(e);
    const OdGeVector2d c = e.center.asVector();
    return cross(c, a * (std::cos(t1) - std::cos(t0)) + b * (std::sin(t1) - std::sin(t0))) + cross(a, b) * (t1 - t0);
  }
  case OdDbHatchEdge::kSpline:
  {
    // Splines are summed as short chords, 256 per control point, so the result is an
    // approximation. The curve is built once here instead of through pointAt, which would build it
    // anew for each sample.
    const OdGeNurbCurve3d curve = splineCurve(e);
    const double s = curve.startParam(), t = curve.endParam();
    const int n = 256 * std::max<int>(1, int(e.controlPoints.size()));
    double sum = 0.0;
    OdGePoint3d prev = curve.evalPoint(s);
    for (int i = 1; i <= n; ++i)
    {
      const OdGePoint3d p = curve.evalPoint(s + (t - s) * i / n);
      sum += prev.x * p.y - p.x * prev.y;
      prev = p;
    }
    return sum;
  }
  }
  return 0.0;
}

const OdChar* const kGradientNames[] = {OD_T("LINEAR"),        OD_T("CYLINDER"),      OD_T("INVCYLINDER"),
                                        OD_T("SPHERICAL"),     OD_T("INVSPHERICAL"),  OD_T("HEMISPHERICAL"),
                                        OD_T("INVHEMISPHERICAL"), OD_T("CURVED"),     OD_T("INVCURVED")};

// Gives one spelling for comparing names, so pattern and gradient lookups ignore case.
OdString upper(const OdString& s)
{
  OdString r;
  for (int i = 0; i < s.getLength(); ++i)
    r += OdChar(towupper(s[i]));
  return r;
}
} // namespace

// ---- edges ------------------------------------------------------------------------------

OdDbHatchEdge OdDbHatchEdge::line(const OdGePoint2d& start, const OdGePoint2d& end)
{
  OdDbHatchEdge e;
  e.type = kLine;
  e.start = start;
  e.end = end;
  return e;
}

// Angles are measured in the arc's own turning direction. For a clockwise arc pointAt negates the
// sine, so a start angle of 90 degrees lies at the bottom of the circle, not at the top.
OdDbHatchEdge OdDbHatchEdge::arc(const OdGePoint2d& center, double radius, double startAngle, double endAngle,
                                 bool ccw)
{
  OdDbHatchEdge e;
  e.type = kCirArc;
  e.center = center;
  e.radius = radius;
  e.startAngle = startAngle;
  e.endAngle = endAngle;
  e.ccw = ccw;
  return e;
}

// The angles are ellipse parameters, not the directions of points seen from the centre. The minor
// axis has the length of majorAxis times ratio and lies to the left of it when ccw is true, to the
// right otherwise.
OdDbHatchEdge OdDbHatchEdge::ellipse(const OdGePoint2d& center, const OdGeVector2d& majorAxis, double ratio,
                                     double startAngle, double endAngle, bool ccw)
{
  OdDbHatchEdge e;
  e.type = kEllArc;
  e.center = center;
  e.majorAxis = majorAxis;
  e.ratio = ratio;
  e.startAngle = startAngle;
  e.endAngle = endAngle;
  e.ccw = ccw;
  return e;
}

OdDbHatchEdge OdDbHatchEdge::spline(int degree, const OdGeDoubleArray& knots, const OdGePoint2dArray& controlPoints,
                                    const OdGeDoubleArray& weights, bool periodic)
{
  OdDbHatchEdge e;
  e.type = kSpline;
  e.degree = degree;
  e.knots = knots;
  e.controlPoints = controlPoints;
  e.weights = weights;
  // An empty weight array is what makes the edge non-rational; splineCurve relies on this flag
  // when it chooses whether to pass weights on.
  e.rational = !weights.isEmpty();
  e.periodic = periodic;
  return e;
}

// Maps f from 0 to 1 onto the edge from its start to its end, following the turning direction. A
// spline edge rebuilds its NURBS curve on each call, so dense sampling of one is costly.
OdGePoint2d OdDbHatchEdge::pointAt(double f) const
{
  switch (type)
  {
  case kLine:
    return start + (end - start) * f;
  case kCirArc:
  {
    const double t = startAngle + sweepOf(*this) * f;
    return OdGePoint2d(center.x + radius * std::cos(t), center.y + radius * std::sin(t) * (ccw ? 1.0 : -1.0));
  }
  case kEllArc:
  {
    const double t = startAngle + sweepOf(*this) * f;
    const OdGeVector2d b = perp(majorAxis) * (ratio * (ccw ? 1.0 : -1.0));
    return center + majorAxis * std::cos(t) + b * std::sin(t);
  }
  case kSpline:
  {
    const OdGeNurbCurve3d c = splineCurve(*this);
    const OdGePoint3d p = c.evalPoint(c.startParam() + (c.endParam() - c.startParam()) * f);
    return OdGePoint2d(p.x, p.y);
  }
  }
  return OdGePoint2d();
}

// Compares the stored definition, not the shape: arcs from 0 to 2pi and from 2pi to 4pi trace the
// same circle but differ here. Fields the edge type does not use take part too; edges made by the
// same factory agree in them because they keep their defaults.
bool OdDbHatchEdge::operator==(const OdDbHatchEdge& o) const
{
  return type == o.type && start == o.start && end == o.end && center == o.center && radius == o.radius &&
         majorAxis == o.majorAxis && ratio == o.ratio && startAngle == o.startAngle && endAngle == o.endAngle &&
         ccw == o.ccw && degree == o.degree && rational == o.rational && periodic == o.periodic &&
         knots == o.knots && controlPoints == o.controlPoints && weights == o.weights && fitPoints == o.fitPoints &&
         startTangent == o.startTangent && endTangent == o.endTangent;
}

bool OdDbHatchEdge::hasFitData() const
{
  // A zero tangent counts as not given, so a spline with no fit points and two zero tangents has
  // no fit data.
  const auto given = [](const OdGeVector2d& v) { return v.x != 0.0 || v.y != 0.0; };
  return type == kSpline && (!fitPoints.isEmpty() || given(startTangent) || given(endTangent));
}

// ---- pattern manager ----------------------------------------------------------------------------

OdHatchPatternManager& OdHatchPatternManager::instance()
{
  // Built on first use and shared by all callers, so patterns appended anywhere are seen by every
  // later lookup until clear() is called.
  static OdHatchPatternManager s_manager;
  return s_manager;
}

OdHatchPatternManager::OdHatchPatternManager() { clear(); }

// Drops everything appended and puts back the built-in patterns; the constructor uses it for the
// first fill. Each built-in is entered twice, once per measurement system, which gives 12 entries.
void OdHatchPatternManager::clear()
{
  m_entries.clear();
  // Takes the angle in degrees and stores radians. The offset is in the axes of the line: x shifts
  // the dashes along it, y is the distance to the next parallel line.
  auto line = [](double angleDeg, double bx, double by, double ox, double oy, OdGeDoubleArray dashes) {
    OdHatchPatternLine l;
    l.m_dLineAngle = angleDeg * kPi / 180.0;
    l.m_basePoint.set(bx, by);
    l.m_patternOffset.set(ox, oy);
    l.m_dashes = dashes;
    return l;
  };
  struct Builtin
  {
    const OdChar* name;
    OdHatchPattern lines;
  };
  // Positive entries are drawn lengths, negative ones are gaps and zero is a dot. ANGLE thus draws
  // 0.2 and skips 0.075, while DOTS sets a dot every 0.0625 units.
  OdGeDoubleArray angleDashes;
  angleDashes.append(0.2);
  angleDashes.append(-0.075);
  OdGeDoubleArray dotDashes;
  dotDashes.append(0.0);
  dotDashes.append(-0.0625);
  Builtin builtins[6];
  // SOLID has no lines. The fill is recognised by its name in isSolidFill, so an empty pattern
  // found under this name is a valid result.
  builtins[0].name = OD_T("SOLID");
  builtins[1].name = OD_T("ANSI31");
  builtins[1].lines.append(line(45.0, 0, 0, 0, 0.125, OdGeDoubleArray()));
  builtins[2].name = OD_T("ANGLE");
  builtins[2].lines.append(line(0.0, 0, 0, 0, 0.275, angleDashes));
  builtins[2].lines.append(line(90.0, 0, 0, 0, 0.275, angleDashes));
  builtins[3].name = OD_T("LINE");
  builtins[3].lines.append(line(0.0, 0, 0, 0, 0.125, OdGeDoubleArray()));
  builtins[4].name = OD_T("NET");
  builtins[4].lines.append(line(0.0, 0, 0, 0, 0.125, OdGeDoubleArray()));
  builtins[4].lines.append(line(90.0, 0, 0, 0, 0.125, OdGeDoubleArray()));
  builtins[5].name = OD_T("DOTS");
  // The x offset of 0.03125 is half the dot spacing of 0.0625, which staggers neighbouring rows.
  builtins[5].lines.append(line(0.0, 0, 0, 0.03125, 0.0625, dotDashes));
  for (const Builtin& b : builtins)
  {
    Entry english{OdInt16(OdDbHatch::kPreDefined), OdInt16(OdDb::kEnglish), b.name, b.lines};
    m_entries.append(english);
    Entry metric = english;
    metric.measurement = OdDb::kMetric;
    // Lengths are converted from inches to millimetres, so the 0.125 spacing of ANSI31 becomes
    // 3.175. The line angle has no length in it and stays.
    for (OdHatchPatternLine& l : metric.pattern)
    {
      l.m_basePoint.set(l.m_basePoint.x * 25.4, l.m_basePoint.y * 25.4);
      l.m_patternOffset *= 25.4;
      for (double& d : l.m_dashes)
        d *= 25.4;
    }
    m_entries.append(metric);
  }
}

OdResult OdHatchPatternManager::retrievePattern(OdDbHatch::HatchPatternType patType, const OdString& name,
                                                OdDb::MeasurementValue measurement, OdHatchPattern& pattern) const
{
  const OdString key = upper(name);
  // Searches from the newest entry back, so a pattern appended under an existing name, type and
  // measurement hides the earlier one. When nothing matches, the output pattern is left untouched,
  // which setPattern relies on.
  for (int i = int(m_entries.size()) - 1; i >= 0; --i)
  {
    const Entry& e = m_entries[i];
    if (e.type == patType && e.measurement == measurement && upper(e.name) == key)
    {
      pattern = e.pattern;
      return eOk;
    }
  }
  return eKeyNotFound;
}

void OdHatchPatternManager::appendPattern(OdDbHatch::HatchPatternType patType, const OdString& name,
                                          OdDb::MeasurementValue measurement, const OdHatchPattern& pattern)
{
  if (name.isEmpty())
    throw OdError(eInvalidInput, OD_T("A hatch pattern needs a name"));
  // Nothing is replaced: a repeated name adds another entry, and the backward search in
  // retrievePattern makes the last one win.
  m_entries.append(Entry{OdInt16(patType), OdInt16(measurement), name, pattern});
}

bool OdHatchPatternManager::hasPattern(OdDbHatch::HatchPatternType patType, const OdString& name,
                                       OdDb::MeasurementValue measurement) const
{
  OdHatchPattern unused;
  return retrievePattern(patType, name, measurement, unused) == eOk;
}

OdStringArray OdHatchPatternManager::patternNames(OdDbHatch::HatchPatternType patType,
                                                  OdDb::MeasurementValue measurement) const
{
  OdStringArray names;
  for (const Entry& e : m_entries)
    if (e.type == patType && e.measurement == measurement)
    {
      // Names that differ just in case are listed once, in the spelling of the oldest entry, even
      // though retrievePattern would return the newest.
      bool seen = false;
      for (const OdString& n : names)
        seen = seen || upper(n) == upper(e.name);
      if (!seen)
        names.append(e.name);
    }
  return names;
}

// ---- OdDbHatch ----------------------------------------------------------------------------------

OdDbHatch::OdDbHatch() = default;

// Guards access to an existing loop. Insertion has its own test, because there an index equal to
// the number of loops is valid.
void OdDbHatch::checkLoop(int loopIndex) const
{
  if (loopIndex < 0 || loopIndex >= int(m_loops.size()))
    throw OdError_InvalidIndex();
}

int OdDbHatch::numLoops() const { assertReadEnabled(); return int(m_loops.size()); }

OdInt32 OdDbHatch::loopTypeAt(int loopIndex) const
{
  assertReadEnabled();
  checkLoop(loopIndex);
  return m_loops[loopIndex].type;
}

void OdDbHatch::appendLoop(OdInt32 loopType, const OdGePoint2dArray& vertices, const OdGeDoubleArray& bulges)
{
  // The insertion index is the current count, so the new loop goes to the end. Validation and the
  // change itself are left to insertLoopAt.
  insertLoopAt(numLoops(), loopType, vertices, bulges);
}

void OdDbHatch::appendLoop(OdInt32 loopType, const OdDbHatchEdgeArray& edges)
{
  insertLoopAt(numLoops(), loopType, edges);
}

namespace
{
  // One curve as hatch edges: a composite gives its pieces in order.
  void appendHatchEdges(const OdGeCurve2d* pCurve, OdDbHatchEdgeArray& converted)
  {
    if (!pCurve)
      throw OdError(eInvalidInput, OD_T("A hatch edge is missing"));
    if (pCurve->type() == OdGe::kLineSeg2d)
    {
      const OdGeLineSeg2d* pLine = static_cast<const OdGeLineSeg2d*>(pCurve);
      converted.append(OdDbHatchEdge::line(pLine->startPoint(), pLine->endPoint()));
    }
    else if (pCurve->type() == OdGe::kCircArc2d)
    {
      const OdGeCircArc2d* pArc = static_cast<const OdGeCircArc2d*>(pCurve);
      // Angles from the OCS x axis in the arc's own turning direction.
      const OdGeVector2d ref = pArc->refVec();
      // Hatch angles start at the x axis, while the arc counts from its reference vector, so that
      // vector's angle is added. For a clockwise arc it is negated: with refVec (0,1) a start of 0
      // becomes -90 degrees, and pointAt turns that back into the top of the circle, where the arc
      // begins.
      const double refAngle = std::atan2(ref.y, ref.x) * (pArc->isClockWise() ? -1.0 : 1.0);
      converted.append(OdDbHatchEdge::arc(pArc->center(), pArc->radius(), pArc->startAng() + refAngle,
                                          pArc->endAng() + refAngle, !pArc->isClockWise()));
    }
    else if (pCurve->type() == OdGe::kNurbCurve2d)
    {
      const OdGeNurbCurve2d* pNurb = static_cast<const OdGeNurbCurve2d*>(pCurve);
      OdGeDoubleArray knots;
      for (int i = 0; i < pNurb->numKnots(); ++i)
        knots.append(pNurb->knotAt(i));
      converted.append(OdDbHatchEdge::spline(pNurb->degree(), knots, pNurb->controlPoints(),
                                             pNurb->isRational() ? pNurb->weights() : OdGeDoubleArray(),
                                             pNurb->isPeriodicFlag()));
    }
    else if (pCurve->type() == OdGe::kCompositeCrv2d)
    {
      // Pieces are flattened recursively and in order, since neighbouring edges of a loop must
      // follow one another. A missing piece throws.
      for (const auto& piece : static_cast<const OdGeCompositeCurve2d*>(pCurve)->curveList())
        appendHatchEdges(piece.get(), converted);
    }
    else
      throw OdError(eInvalidInput, OD_T("Hatch edges of this curve kind are given as OdDbHatchEdge"));
  }
}

void OdDbHatch::appendLoop(OdInt32 loopType, const EdgeArray& edges)
{
  // The curves are read and copied into edge values, and nothing here deletes them, so they stay
  // with the caller. All are converted before the loop is added; an unsupported curve throws and
  // leaves the hatch unchanged.
  OdDbHatchEdgeArray converted;
  for (const OdGeCurve2d* pCurve : edges)
    appendHatchEdges(pCurve, converted);
  appendLoop(loopType, converted);
}

namespace {

// The 2D edges of a curve of the space, mapped into a plane's coordinates.
bool appendPlaneEdges(const OdGeCurve3d& curve, const OdGeMatrix3d& toPlane, const OdGeVector3d& normal,
                      OdDbHatch::EdgeArray& edges, int depth = 0)
{
  // Limits the nesting of composite curves, so a deep or self-containing chain ends in a refusal
  // and not in endless recursion.
  if (depth > 16)
    return false;
  // Projects by dropping z, so a point off the hatch plane is moved onto it along the normal. The
  // distance is not checked here.
  auto flat = [&toPlane](const OdGePoint3d& p) {
    const OdGePoint3d q = toPlane * p;
    return OdGePoint2d(q.x, q.y);
  };
  switch (curve.type())
  {
  case OdGe::kLineSeg3d:
  {
    const OdGeLineSeg3d& line = static_cast<const OdGeLineSeg3d&>(curve);
    edges.append(new OdGeLineSeg2d(flat(line.startPoint()), flat(line.endPoint())));
    return true;
  }
  case OdGe::kCircArc3d:
  {
    const OdGeCircArc3d& arc = static_cast<const OdGeCircArc3d&>(curve);
    // An arc tilted against the hatch plane projects to an ellipse, so it leaves the switch and is
    // sampled as straight pieces below.
    if (!arc.normal().isParallelTo(normal))
      break;
    // The reference direction is taken as the difference of two mapped points, which removes any
    // shift the matrix may hold. An arc whose normal points against the hatch normal is seen from
    // behind and therefore runs clockwise.
    const OdGePoint3d ref = toPlane * (arc.center() + arc.refVec());
    const OdGePoint2d centre = flat(arc.center());
    const OdGeVector2d refVec = (OdGePoint2d(ref.x, ref.y) - centre).normal();
    edges.append(new OdGeCircArc2d(centre, arc.radius(), arc.startAng(), arc.endAng(), refVec,
                                   arc.normal().dotProduct(normal) < 0.0));
    return true;
  }
  case OdGe::kNurbCurve3d:
  {
    const OdGeNurbCurve3d& nurbs = static_cast<const OdGeNurbCurve3d&>(curve);
    int degree = 0;
    bool rational = false, periodic = false;
    OdGeKnotVector knots;
    OdGePoint3dArray points;
    OdGeDoubleArray weights;
    nurbs.getDefinitionData(degree, rational, periodic, knots, points, weights);
    OdGePoint2dArray flatPoints;
    for (const OdGePoint3d& p : points)
      flatPoints.append(flat(p));
    edges.append(rational ? new OdGeNurbCurve2d(degree, knots, flatPoints, weights, periodic)
                          : new OdGeNurbCurve2d(degree, knots, flatPoints, periodic));
    return true;
  }
  case OdGe::kCompositeCrv3d:
  {
    const OdGeCompositeCurve3d& chain = static_cast<const OdGeCompositeCurve3d&>(curve);
    for (const auto& piece : chain.curveList())
      if (!piece.get() || !appendPlaneEdges(*piece, toPlane, normal, edges, depth + 1))
        return false;
    return !chain.curveList().isEmpty();
  }
  default:
    break;
  }
  // Other curves (ellipses, arcs out of the plane ...) as 64 straight pieces.
  const OdGeInterval range = curve.interval();
  if (!range.isBounded())
    return false;
  // With a full circle cut into 64 pieces the chord misses the curve by about 0.12 percent of the
  // radius. Each piece starts at the exact end point of the one before, so no gaps arise. An
  // unbounded curve has no ends to sample between and is refused above.
  const int pieces = 64;
  OdGePoint2d last = flat(curve.evalPoint(range.lowerBound()));
  for (int i = 1; i <= pieces; ++i)
  {
    const OdGePoint2d next =
      flat(curve.evalPoint(range.lowerBound() + (range.upperBound() - range.lowerBound()) * i / pieces));
    edges.append(new OdGeLineSeg2d(last, next));
    last = next;
  }
  return true;
}

// id's object: pOpen where it stands for id, else opened for read and held in pHeld.
const OdDbObject* heldOrOpen(const OdDbObjectId& id, const OdDbObject* pOpen, OdDbObjectPtr& pHeld)
{
  // In modified() the changed curve is already at hand, so it is used directly and not opened a
  // second time while it is sending its notification. The returned pointer is valid only as long
  // as pHeld, or the caller's pOpen, keeps the object.
  if (pOpen && pOpen->objectId() == id)
    return pOpen;
  pHeld = id.openObject();
  return pHeld.get();
}

} // namespace

// Fills the geometry of loop from the curves in the order of ids, and sets or clears kPolyline to
// match what was stored. It does not touch assocIds, so modified() can pass the id list of the
// very loop being filled. It changes nothing in the hatch itself.
bool OdDbHatch::boundaryOf(const OdDbObjectIdArray& ids, const OdDbObject* pOpen, Loop& loop) const
{
  const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToPlane(m_normal);
  EdgeArray edges;
  // The array holds raw pointers, so this guard deletes the curves on every way out, including the
  // early returns and exceptions. It is declared after edges and is therefore destroyed while the
  // array still exists.
  struct Owned
  {
    EdgeArray& e;
    ~Owned()
    {
      for (OdGeCurve2d* c : e)
        delete c;
    }
  } owned{edges};
  for (const OdDbObjectId& id : ids)
  {
    OdDbObjectPtr pHeld;
    const OdDbObject* pObject = heldOrOpen(id, pOpen, pHeld);
    const OdDbCurve* pCurve = pObject && pObject->isKindOf(OdDbCurve::desc()) ? static_cast<const OdDbCurve*>(pObject)
                                                                               : nullptr;
    if (!pCurve)
      return false;
    // A single polyline or circle stays a polyline loop: exact and cheap.
    if (ids.size() == 1)
    {
      OdGePoint2dArray vertices;
      OdGeDoubleArray bulges;
      if (const OdDbPolyline* pl = OdDbPolyline::cast(pCurve).get())
      {
        if (!pl->normal().isParallelTo(m_normal) || pl->numVerts() < 2)
          return false;
        // Seen from the other side a left-hand arc turns right, so bulges change sign when the two
        // normals are opposed: 0.5 becomes -0.5.
        const bool flipped = pl->normal().dotProduct(m_normal) < 0.0;
        for (unsigned i = 0; i < pl->numVerts(); ++i)
        {
          OdGePoint3d p;
          pl->getPointAt(i, p);
          const OdGePoint3d q = toPlane * p;
          vertices.append(OdGePoint2d(q.x, q.y));
          bulges.append(flipped ? -pl->getBulgeAt(i) : pl->getBulgeAt(i));
        }
      }
      else if (const OdDbCircle* c = OdDbCircle::cast(pCurve).get())
      {
        if (!(c->radius() > 0.0))
          return false;
        const OdGePoint3d centre = toPlane * c->center();
        // A bulge is the tangent of a quarter of the arc's angle, so 1 means a half turn. Two
        // opposite vertices with bulge 1 each make the full circle, counter-clockwise.
        vertices.append(OdGePoint2d(centre.x - c->radius(), centre.y));
        vertices.append(OdGePoint2d(centre.x + c->radius(), centre.y));
        bulges.append(1.0);
        bulges.append(1.0);
      }
      if (!vertices.isEmpty())
      {
        loop.type |= kPolyline;
        loop.vertices = vertices;
        loop.bulges = bulges;
        return true;
      }
    }
    OdGeCurve3d* pGe = nullptr;
    if (pCurve->getOdGeCurve(pGe) != eOk || !pGe)
      return false;
    // The curve from getOdGeCurve is owned here and freed at the end of the pass; appendPlaneEdges
    // makes its own 2D copies, so none of the edges refer to it.
    std::unique_ptr<OdGeCurve3d> ge(pGe);
    if (!appendPlaneEdges(*ge, toPlane, m_normal, edges))
      return false;
  }
  if (edges.isEmpty())
    return false;
  loop.type &= ~kPolyline;
  for (const OdGeCurve2d* pCurve : edges)
    appendHatchEdges(pCurve, loop.edges);
  return !loop.edges.isEmpty();
}

// Adds or removes this hatch as persistent reactor of the curves, which is what leads to
// modified() being called. A hatch without an object id cannot be named as a reactor, so nothing
// happens for it. Curves that cannot be opened for write are skipped without an error.
void OdDbHatch::listenTo(const OdDbObjectIdArray& ids, bool listen)
{
  const OdDbObjectId self = objectId();
  if (self.isNull())
    return;
  for (const OdDbObjectId& id : ids)
  {
    OdDbObjectPtr pCurve = id.openObject(OdDb::kForWrite);
    if (pCurve.isNull())
      continue;
    if (listen)
      pCurve->addPersistentReactor(self);
    else
      pCurve->removePersistentReactor(self);
  }
}

void OdDbHatch::appendLoop(OdInt32 loopType, const OdDbObjectIdArray& dbObjIds)
{
  if (dbObjIds.isEmpty())
    throw OdError(eInvalidInput, OD_T("An associative loop needs at least one curve"));
  assertWriteEnabled();
  // The first loop lies in the plane of the first curve.
  const OdGeVector3d oldNormal = m_normal;
  const double oldElevation = m_elevation;
  // Only while the hatch is empty may a curve set the plane, since the 2D coordinates of existing
  // loops are tied to the present one. A straight first curve counts too, as the test refuses just
  // kNonPlanar.
  if (m_loops.isEmpty())
  {
    OdDbCurvePtr pFirst = OdDbCurve::cast(dbObjIds[0].openObject());
    OdGePlane plane;
    OdDb::Planarity planarity = OdDb::kNonPlanar;
    if (!pFirst.isNull() && pFirst->getPlane(plane, planarity) == eOk && planarity != OdDb::kNonPlanar)
    {
      OdGeVector3d n = plane.normal();
      // A curve's normal may point either way; the side nearer to the present normal is kept, so
      // the hatch is not turned over for no reason. With a hatch normal of (0,0,1), a curve normal
      // of (0,0,-1) leaves it as it is.
      if (n.dotProduct(m_normal) < 0.0)
        n = -n;
      m_normal = n.normal();
      m_elevation = (OdGeMatrix3d::worldToPlane(m_normal) * plane.pointOnPlane()).z;
    }
  }
  Loop loop;
  loop.type = loopType;
  if (!boundaryOf(dbObjIds, nullptr, loop))
  {
    // The plane was changed before the boundary was known to be usable, because boundaryOf
    // projects along m_normal. A failed call must put both values back.
    m_normal = oldNormal;
    m_elevation = oldElevation;
    throw OdError(eInvalidInput, OD_T("The curves give no closed boundary for the hatch"));
  }
  loop.assocIds = dbObjIds;
  m_loops.append(loop);
  // The ids are stored in either case, but the curves get this hatch as a reactor here only if it
  // is associative at this moment.
  if (m_associative)
    listenTo(dbObjIds, true);
}

void OdDbHatch::getAssocObjIdsAt(int loopIndex, OdDbObjectIdArray& dbObjIds) const
{
  assertReadEnabled();
  checkLoop(loopIndex);
  dbObjIds = m_loops[loopIndex].assocIds;
}

void OdDbHatch::getAssocObjIds(OdDbObjectIdArray& dbObjIds) const
{
  assertReadEnabled();
  // The result is replaced, not extended. A curve that bounds two loops appears twice.
  dbObjIds.clear();
  for (const Loop& loop : m_loops)
    dbObjIds.append(loop.assocIds);
}

void OdDbHatch::removeAssocObjIds()
{
  assertWriteEnabled();
  OdDbObjectIdArray all;
  for (Loop& loop : m_loops)
  {
    // The loops forget their curves before the curves are opened for write, so a notification
    // arriving meanwhile matches no loop and modified() leaves the geometry alone. The loops
    // themselves stay as plain boundaries.
    all.append(loop.assocIds);
    loop.assocIds.clear();
  }
  listenTo(all, false);
}

namespace {

// The elevation along normal of the plane all the curves lie in (pOpen stands
// for its own id); false when one is not planar, not parallel or elsewhere.
bool commonElevation(const OdDbObjectIdArray& ids, const OdDbObject* pOpen, const OdGeVector3d& normal,
                     double& elevation)
{
  const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToPlane(normal);
  bool first = true;
  for (const OdDbObjectId& id : ids)
  {
    OdDbObjectPtr pHeld;
    const OdDbObject* pObject = heldOrOpen(id, pOpen, pHeld);
    const OdDbEntity* pEntity = pObject && pObject->isKindOf(OdDbEntity::desc())
                                    ? static_cast<const OdDbEntity*>(pObject)
                                    : nullptr;
    OdGePlane plane;
    OdDb::Planarity planarity = OdDb::kNonPlanar;
    // The curve must fix a plane by itself: a straight line lies in many planes and is refused
    // here, although appendLoop accepts one.
    if (!pEntity || pEntity->getPlane(plane, planarity) != eOk || planarity != OdDb::kPlanar ||
        !plane.normal().isParallelTo(normal))
      return false;
    const double z = (toPlane * plane.pointOnPlane()).z;
    // The tolerance grows with the height: at z = 1000 the curves may differ by 1e-7, and below 1
    // the limit stays at 1e-10.
    if (!first && std::fabs(z - elevation) > 1e-10 * std::max(1.0, std::fabs(z)))
      return false;
    elevation = z;
    first = false;
  }
  // An empty id list gives false, since no elevation was found.
  return !first;
}

} // namespace

void OdDbHatch::modified(const OdDbObject* pObject)
{
  if (!pObject || !m_associative || pObject->isErased())
    return;
  const OdDbObjectId changed = pObject->objectId();
  for (unsigned i = 0; i < m_loops.size(); ++i)
  {
    // A curve may bound several loops, so the search goes on after a match and rebuilds each loop
    // that names it.
    if (!m_loops[i].assocIds.contains(changed))
      continue;
    Loop rebuilt;
    // The new loop is built aside and takes over the old type flags and ids. Just the kPolyline
    // bit may change, for instance when a lone curve no longer fits the polyline form.
    rebuilt.type = m_loops[i].type;
    rebuilt.assocIds = m_loops[i].assocIds;
    // A curve that no longer gives a boundary leaves the loop as it was.
    if (!boundaryOf(rebuilt.assocIds, pObject, rebuilt))
      continue;
    bool wasWritable = false;
    // The hatch is reached through a notification and may not be open for write, so it is raised
    // to write state for the change. wasWritable carries the former state to downgradeToNotify,
    // and the two calls must stay paired.
    upgradeFromNotify(wasWritable);
    assertWriteEnabled();
    m_loops[i] = rebuilt;
    // Boundaries lifted together along the normal take the hatch with them.
    OdDbObjectIdArray all;
    for (const Loop& loop : m_loops)
      all.append(loop.assocIds);
    // A copy is passed because commonElevation may write to it before it returns false. The
    // elevation follows only if the curves of all associative loops share one plane; moving one of
    // two boundaries up leaves the hatch where it is.
    double elevation = m_elevation;
    if (commonElevation(all, pObject, m_normal, elevation))
      m_elevation = elevation;
    downgradeToNotify(wasWritable);
  }
}

void OdDbHatch::insertLoopAt(int loopIndex, OdInt32 loopType, const OdGePoint2dArray& vertices,
                             const OdGeDoubleArray& bulges)
{
  if (loopIndex < 0 || loopIndex > int(m_loops.size()))
    throw OdError_InvalidIndex();
  if (vertices.size() < 2 || (!bulges.isEmpty() && bulges.size() != vertices.size()))
    throw OdError(eInvalidInput, OD_T("A polyline loop needs two vertices and one bulge per vertex"));
  assertWriteEnabled();
  Loop loop;
  loop.type = loopType | kPolyline;
  loop.vertices = vertices;
  loop.bulges = bulges;
  // Missing bulges are filled with zeros, so a stored polyline loop has one bulge per vertex. The
  // bulge at i belongs to the side from vertex i to the next, and the last one to the closing
  // side.
  if (loop.bulges.isEmpty())
    loop.bulges.resize(vertices.size(), 0.0);
  m_loops.insertAt(loopIndex, loop);
}

void OdDbHatch::insertLoopAt(int loopIndex, OdInt32 loopType, const OdDbHatchEdgeArray& edges)
{
  if (loopIndex < 0 || loopIndex > int(m_loops.size()))
    throw OdError_InvalidIndex();
  if (edges.isEmpty())
    throw OdError(eInvalidInput, OD_T("An edge loop needs at least one edge"));
  assertWriteEnabled();
  Loop loop;
  // The bit is forced off whatever the caller passed, because every reader of a loop uses it to
  // decide between edges and vertices.
  loop.type = loopType & ~kPolyline;
  loop.edges = edges;
  m_loops.insertAt(loopIndex, loop);
}

void OdDbHatch::getLoopAt(int loopIndex, OdInt32& loopType, OdGePoint2dArray& vertices,
                          OdGeDoubleArray& bulges) const
{
  assertReadEnabled();
  checkLoop(loopIndex);
  const Loop& loop = m_loops[loopIndex];
  // Each overload reads one kind of loop and throws for the other, leaving the outputs as they
  // were. Test loopTypeAt for kPolyline to pick the right one.
  if (!(loop.type & kPolyline))
    throw OdError(eNotApplicable, OD_T("The hatch loop is an edge loop"));
  loopType = loop.type;
  vertices = loop.vertices;
  bulges = loop.bulges;
}

void OdDbHatch::getLoopAt(int loopIndex, OdInt32& loopType, OdDbHatchEdgeArray& edges) const
{
  assertReadEnabled();
  checkLoop(loopIndex);
  const Loop& loop = m_loops[loopIndex];
  if (loop.type & kPolyline)
    throw OdError(eNotApplicable, OD_T("The hatch loop is a polyline loop"));
  loopType = loop.type;
  edges = loop.edges;
}

void OdDbHatch::removeLoopAt(int loopIndex)
{
  checkLoop(loopIndex);
  assertWriteEnabled();
  m_loops.removeAt(loopIndex);
}

// Positive for a counter-clockwise loop, negative for a clockwise one. A unit circle stored as
// (-1,0) and (1,0) with bulges 1 has chords that cancel, and two half turns that add pi each; half
// of that 2pi is the area pi.
double OdDbHatch::signedLoopArea(const Loop& loop) const
{
  double sum2 = 0.0;
  if (loop.type & kPolyline)
  {
    const unsigned int n = loop.vertices.size();
    for (unsigned int i = 0; i < n; ++i)
    {
      const OdGePoint2d& a = loop.vertices[i];
      const OdGePoint2d& b = loop.vertices[(i + 1) % n];
      sum2 += cross(a, b);
      const double bulge = i < loop.bulges.size() ? loop.bulges[i] : 0.0;
      // A side without length has no arc to compute, even with a bulge. The segment added below
      // relies on bulgeArc giving the sweep the sign of the bulge, so arcs bending inwards reduce
      // the area.
      if (std::fabs(bulge) > 1e-12 && !a.isEqualTo(b))
      {
        OdGePoint2d c;
        double r = 0.0, a0 = 0.0, sweep = 0.0;
        OdDbEntityGeom::bulgeArc(a, b, bulge, c, r, a0, sweep);
        sum2 += r * r * (sweep - std::sin(sweep));
      }
    }
  }
  else
  {
    for (const OdDbHatchEdge& e : loop.edges)
      sum2 += edgeArea2(e);
  }
  return 0.5 * sum2;
}

double OdDbHatch::loopArea(int loopIndex) const
{
  assertReadEnabled();
  checkLoop(loopIndex);
  return std::fabs(signedLoopArea(m_loops[loopIndex]));
}

// Loops flagged external or outermost are added and the others subtracted, so a 10 by 10 outline
// with a 2 by 2 hole gives 96. If no loop carries either flag, the first counts as the outline.
// Direction plays no part, and a negative total is reported as 0.
OdResult OdDbHatch::getArea(double& area) const
{
  assertReadEnabled();
  bool anyExternal = false;
  for (const Loop& l : m_loops)
    anyExternal = anyExternal || (l.type & (kExternal | kOutermost)) != 0;
  area = 0.0;
  for (unsigned int i = 0; i < m_loops.size(); ++i)
  {
    const Loop& l = m_loops[i];
    const bool outer = anyExternal ? (l.type & (kExternal | kOutermost)) != 0 : i == 0;
    const double a = std::fabs(signedLoopArea(l));
    area += outer ? a : -a;
  }
  if (area < 0.0)
    area = 0.0;
  return eOk;
}

OdDbHatch::HatchStyle OdDbHatch::hatchStyle() const { assertReadEnabled(); return HatchStyle(m_style); }
void OdDbHatch::setHatchStyle(HatchStyle style) { assertWriteEnabled(); m_style = OdInt16(style); }
OdDbHatch::HatchObjectType OdDbHatch::hatchObjectType() const { assertReadEnabled(); return HatchObjectType(m_objectType); }
void OdDbHatch::setHatchObjectType(HatchObjectType type) { assertWriteEnabled(); m_objectType = OdInt16(type); }

bool OdDbHatch::isSolidFill() const
{
  assertReadEnabled();
  // A gradient counts as a solid fill whatever pattern name is still stored from before.
  return m_objectType == kGradientObject || m_patternName.iCompare(OD_T("SOLID")) == 0;
}

ODDB_GET_SET(OdDbHatch, bool, associative, setAssociative, m_associative)
ODDB_GET_SET(OdDbHatch, double, elevation, setElevation, m_elevation)
ODDB_GET_SET_NORMAL(OdDbHatch, "a hatch")

OdDbHatch::HatchPatternType OdDbHatch::patternType() const { assertReadEnabled(); return HatchPatternType(m_patternType); }
OdString OdDbHatch::patternName() const { assertReadEnabled(); return m_patternName; }

void OdDbHatch::setPattern(HatchPatternType patType, const OdString& patName)
{
  OdHatchPattern pattern;
  // A user-defined pattern is not looked up. One line with unit offset is stored for it, while
  // getPatternDefinitionAt works from the angle and spacing of the hatch instead.
  if (patType == kUserDefined)
  {
    OdHatchPatternLine line;
    line.m_patternOffset.set(0.0, 1.0);
    pattern.append(line);
  }
  else
  {
    OdDbDatabase* pDb = database();
    const OdDb::MeasurementValue measurement = pDb ? OdDb::MeasurementValue(pDb->getMEASUREMENT()) : OdDb::kEnglish;
    // The library is asked in the drawing's measurement first, then in English units. If both
    // fail, a predefined name throws before anything is changed, but another type is stored with
    // an empty pattern.
    if (OdHatchPatternManager::instance().retrievePattern(patType, patName, measurement, pattern) != eOk &&
        OdHatchPatternManager::instance().retrievePattern(patType, patName, OdDb::kEnglish, pattern) != eOk)
    {
      if (patType == kPreDefined)
        throw OdError(eInvalidInput, OdString(OD_T("Unknown hatch pattern: ")) + patName);
    }
  }
  setPattern(patType, patName, pattern);
}

void OdDbHatch::setPattern(HatchPatternType patType, const OdString& patName, const OdHatchPattern& pattern)
{
  assertWriteEnabled();
  m_patternType = OdInt16(patType);
  m_patternName = patType == kUserDefined && patName.isEmpty() ? OdString(OD_T("_USER")) : patName;
  m_pattern = pattern;
  // Setting a pattern ends gradient mode; setGradient switches the other way. The gradient
  // settings themselves are kept.
  m_objectType = kHatchObject;
}

ODDB_GET_SET(OdDbHatch, double, patternAngle, setPatternAngle, m_patternAngle)
ODDB_GET_SET_POSITIVE(OdDbHatch, patternScale, setPatternScale, m_patternScale, "The pattern scale")

ODDB_GET_SET_POSITIVE(OdDbHatch, patternSpace, setPatternSpace, m_patternSpace, "The pattern spacing")

ODDB_GET_SET(OdDbHatch, bool, patternDouble, setPatternDouble, m_patternDouble)
OdHatchPattern OdDbHatch::pattern() const { assertReadEnabled(); return m_pattern; }

int OdDbHatch::numPatternDefinitions() const
{
  assertReadEnabled();
  // Double hatching adds a second family of lines that is not in m_pattern, so the count comes
  // from the flag and may exceed the stored size.
  if (m_patternType == kUserDefined)
    return m_patternDouble ? 2 : 1;
  return int(m_pattern.size());
}

void OdDbHatch::getPatternDefinitionAt(int index, double& angle, double& baseX, double& baseY, double& offsetX,
                                       double& offsetY, OdGeDoubleArray& dashes) const
{
  assertReadEnabled();
  if (index < 0 || index >= numPatternDefinitions())
    throw OdError_InvalidIndex();
  if (m_patternType == kUserDefined)
  {
    // Lines at the pattern angle (and a quarter turn on for double hatching), patternSpace apart.
    angle = m_patternAngle + (index == 1 ? kPi / 2.0 : 0.0);
    baseX = baseY = 0.0;
    // The offset is the line direction turned by a quarter. With angle 0 and spacing 2 the first
    // family steps by (0,2), and the second, at 90 degrees, by (-2,0). This branch must return
    // before m_pattern is indexed, as index 1 may not exist there.
    offsetX = -std::sin(angle) * m_patternSpace;
    offsetY = std::cos(angle) * m_patternSpace;
    dashes.clear();
    return;
  }
  const OdHatchPatternLine& l = m_pattern[index];
  // Base points turn with the hatch angle, while offsets turn with the full line angle. For ANSI31
  // at angle 0 and scale 1 the line angle is 45 degrees, so the offset (0, 0.125) comes out as
  // about (-0.088, 0.088).
  const double c = std::cos(m_patternAngle), s = std::sin(m_patternAngle);
  angle = l.m_dLineAngle + m_patternAngle;
  baseX = (l.m_basePoint.x * c - l.m_basePoint.y * s) * m_patternScale;
  baseY = (l.m_basePoint.x * s + l.m_basePoint.y * c) * m_patternScale;
  // The offset is given in the line's own axes.
  const double lc = std::cos(angle), ls = std::sin(angle);
  offsetX = (l.m_patternOffset.x * lc - l.m_patternOffset.y * ls) * m_patternScale;
  offsetY = (l.m_patternOffset.x * ls + l.m_patternOffset.y * lc) * m_patternScale;
  dashes = l.m_dashes;
  for (double& d : dashes)
    d *= m_patternScale;
}

OdDbHatch::GradientPatternType OdDbHatch::gradientType() const
{
  assertReadEnabled();
  return GradientPatternType(m_gradientType);
}

OdString OdDbHatch::gradientName() const { assertReadEnabled(); return m_gradientName; }

void OdDbHatch::setGradient(GradientPatternType gradType, const OdString& gradName)
{
  const OdString key = upper(gradName);
  // A user-defined gradient may have any name; the others must be in kGradientNames. Case is
  // ignored, and a predefined name is stored in capitals, so "linear" becomes "LINEAR".
  bool known = gradType == kUserDefinedGradient;
  for (const OdChar* name : kGradientNames)
    known = known || key == name;
  if (!known)
    throw OdError(eInvalidInput, OdString(OD_T("Unknown gradient: ")) + gradName);
  assertWriteEnabled();
  m_gradientType = OdInt16(gradType);
  m_gradientName = gradType == kPreDefinedGradient ? key : gradName;
  m_objectType = kGradientObject;
}

ODDB_GET_SET(OdDbHatch, double, gradientAngle, setGradientAngle, m_gradientAngle)
ODDB_GET_SET(OdDbHatch, double, gradientShift, setGradientShift, m_gradientShift)
ODDB_GET_SET(OdDbHatch, bool, getGradientOneColorMode, setGradientOneColorMode, m_gradientOneColor)
ODDB_GET_SET(OdDbHatch, double, getShadeTintValue, setShadeTintValue, m_shadeTint)

void OdDbHatch::getGradientColors(unsigned int& count, OdCmColorArray& colors, OdGeDoubleArray& values) const
{
  assertReadEnabled();
  count = m_gradientColors.size();
  colors = m_gradientColors;
  values = m_gradientValues;
}

void OdDbHatch::setGradientColors(unsigned int count, const OdCmColor* colors, const double* values)
{
  // Everything is checked before the old lists are cleared, so a bad value leaves the gradient as
  // it was. A count of 0 needs no arrays and empties both lists.
  if (count > 0 && (!colors || !values))
    throw OdError(eInvalidInput, OD_T("Gradient colours and values must both be given"));
  for (unsigned int i = 0; i < count; ++i)
    if (values[i] < 0.0 || values[i] > 1.0)
      throw OdError(eInvalidInput, OD_T("Gradient values lie between 0 and 1"));
  assertWriteEnabled();
  m_gradientColors.clear();
  m_gradientValues.clear();
  for (unsigned int i = 0; i < count; ++i)
  {
    m_gradientColors.append(colors[i]);
    m_gradientValues.append(values[i]);
  }
}

OdCmColor OdDbHatch::backgroundColor() const { assertReadEnabled(); return m_background; }
namespace
{
// The changes a hatch records itself (undoFiler).
const OdUInt8 kUndoBackground = 1;
}

void OdDbHatch::setBackgroundColor(const OdCmColor& color)
{
  // The first argument turns off the automatic undo record, because a small record with just the
  // colour is written here instead. It must hold the old colour, so it is written before the
  // assignment.
  assertWriteEnabled(false, true);
  if (OdDbDwgFiler* pFiler = undoFiler())
  {
    pFiler->wrAddress(OdDbHatch::desc());
    pFiler->wrUInt8(kUndoBackground);
    m_background.dwgOut(pFiler);
  }
  m_background = color;
}

OdResult OdDbHatch::applyPartialUndo(OdDbDwgFiler* pFiler, OdRxClass* pClass)
{
  // Records of other classes go to the base. For this class the order of reading must match
  // setBackgroundColor: the change code, then the colour; the class entry has been turned into
  // pClass by then.
  if (pClass != OdDbHatch::desc())
    return OdDbEntity::applyPartialUndo(pFiler, pClass);
  if (pFiler->rdUInt8() != kUndoBackground)
    return eInvalidDrawing;
  // The colour is read into a temporary, so a filer error leaves the present one intact.
  OdCmColor background;
  background.dwgIn(pFiler);
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  m_background = background;
  return eOk;
}
int OdDbHatch::numSeedPoints() const { assertReadEnabled(); return int(m_seeds.size()); }

// The reference points into the seed array and may be invalid once seed points are appended.
const OdGePoint2d& OdDbHatch::getSeedPointAt(unsigned int index) const
{
  assertReadEnabled();
  if (index >= m_seeds.size())
    throw OdError_InvalidIndex();
  return m_seeds[index];
}

void OdDbHatch::appendSeedPoint(const OdGePoint2d& point) { assertWriteEnabled(); m_seeds.append(point); }
ODDB_GET_SET_REF(OdDbHatch, OdGePoint2d, originPoint, setOriginPoint, m_origin)
void OdDbHatch::regeneratePattern(bool) { assertWriteEnabled(); }

OdResult OdDbHatch::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  // The plane passes through the point at the elevation on the OCS z axis, brought to world
  // coordinates; it does not depend on the loops.
  return OdDbEntityGeom::planeThrough(OdDbEntityGeom::toWcs(OdGePoint3d(0, 0, m_elevation), m_normal), m_normal, plane,
                                      planarity);
}

void OdDbHatch::loopPoints(const Loop& loop, OdGePoint2dArray& points) const
{
  if (loop.type & kPolyline)
  {
    const unsigned int n = loop.vertices.size();
    for (unsigned int i = 0; i < n; ++i)
    {
      points.append(loop.vertices[i]);
      const double bulge = i < loop.bulges.size() ? loop.bulges[i] : 0.0;
      if (std::fabs(bulge) > 1e-12)
      {
        OdGePoint2d c;
        double r = 0.0, a0 = 0.0, sweep = 0.0;
        OdDbEntityGeom::bulgeArc(loop.vertices[i], loop.vertices[(i + 1) % n], bulge, c, r, a0, sweep);
        // Adds the 63 points inside the arc; its ends are the vertices added by this pass and the
        // next.
        for (int k = 1; k < 64; ++k)
        {
          const double t = a0 + sweep * k / 64.0;
          points.append(OdGePoint2d(c.x + r * std::cos(t), c.y + r * std::sin(t)));
        }
      }
    }
    return;
  }
  for (const OdDbHatchEdge& e : loop.edges)
  {
    // A line needs just its two ends, while curved edges get 257 points. Both ends are included,
    // so joints between edges appear twice, which does no harm when extents are taken.
    const int steps = e.type == OdDbHatchEdge::kLine ? 1 : 256;
    for (int k = 0; k <= steps; ++k)
      points.append(e.pointAt(double(k) / steps));
  }
}

OdResult OdDbHatch::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = OdGeExtents3d();
  if (m_loops.isEmpty())
    return eInvalidExtents;
  for (const Loop& loop : m_loops)
  {
    OdGePoint2dArray pts;
    loopPoints(loop, pts);
    for (const OdGePoint2d& p : pts)
      extents.addPoint(OdDbEntityGeom::toWcs(p, m_elevation, m_normal));
    if (!(loop.type & kPolyline))
      for (const OdDbHatchEdge& e : loop.edges)
        if (e.type == OdDbHatchEdge::kCirArc)
        {
          // Exact quadrant points of circular edges.
          for (int q = 0; q < 4; ++q)
          {
            const double t = q * kPi / 2.0;
            // Measures how far along the arc the quadrant direction lies; for clockwise arcs the
            // angle is negated to match their stored angles. For an arc from 45 to 135 degrees the
            // top is 45 into a sweep of 90 and counts, while the right side is 315 in and does
            // not.
            double rel = std::fmod((e.ccw ? t : -t) - e.startAngle, kTwoPi);
            if (rel < 0.0)
              rel += kTwoPi;
            if (rel <= sweepOf(e) + 1e-12)
              extents.addPoint(OdDbEntityGeom::toWcs(
                OdGePoint2d(e.center.x + e.radius * std::cos(t), e.center.y + e.radius * std::sin(t)), m_elevation,
                m_normal));
          }
        }
  }
  return eOk;
}

OdResult OdDbHatch::subTransformBy(const OdGeMatrix3d& xform)
{
  // Bulges and curved edges limit which transformations can be represented, so planeMapOf is told
  // about them. If it refuses, the hatch has not been touched yet.
  bool curved = false;
  for (const Loop& loop : m_loops)
  {
    for (double b : loop.bulges)
      curved = curved || std::fabs(b) > 1e-12;
    for (const OdDbHatchEdge& e : loop.edges)
      curved = curved || e.type != OdDbHatchEdge::kLine;
  }
  OdDbEntityGeom::PlaneMap plane;
  const OdResult res = OdDbEntityGeom::planeMapOf(xform, m_normal, curved, plane);
  if (res != eOk)
    return res;
  assertWriteEnabled();
  // The plane map from the old OCS to the new one (a similarity when uniform).
  const OdGeMatrix3d m = plane.toOcs * xform * OdDbEntityGeom::ocsToWorld(m_normal);
  auto map = [&](const OdGePoint2d& p) {
    const OdGePoint3d q = m * OdGePoint3d(p.x, p.y, m_elevation);
    return OdGePoint2d(q.x, q.y);
  };
  auto mapVec = [&](const OdGeVector2d& v) {
    const OdGeVector3d q = m * OdGeVector3d(v.x, v.y, 0.0);
    return OdGeVector2d(q.x, q.y);
  };
  // The images of the two OCS axes show what the map does in the plane: their cross product is
  // negative for a mirror image, and the first one gives the scale and the turn.
  const OdGeVector2d ex = mapVec(OdGeVector2d(1, 0)), ey = mapVec(OdGeVector2d(0, 1));
  const bool reflect = cross(ex, ey) < 0.0;
  const double scale = ex.length();
  const double turn = std::atan2(ex.y, ex.x);
  for (Loop& loop : m_loops)
  {
    for (OdGePoint2d& p : loop.vertices)
      p = map(p);
    if (reflect)
      for (double& b : loop.bulges)
        b = -b;
    for (OdDbHatchEdge& e : loop.edges)
    {
      switch (e.type)
      {
      case OdDbHatchEdge::kLine:
        e.start = map(e.start);
        e.end = map(e.end);
        break;
      case OdDbHatchEdge::kCirArc:
      {
        // The end points and the full-circle test need the old centre, radius and angles, so they
        // are taken before any of these change. A full circle has equal end points, and its sweep
        // could not be recovered reliably from them.
        const OdGePoint2d s = map(e.pointAt(0.0)), t = map(e.pointAt(1.0));
        const bool full = sweepOf(e) >= kTwoPi - 1e-12;
        e.center = map(e.center);
        e.radius *= scale;
        if (reflect)
          e.ccw = !e.ccw;
        const double sign = e.ccw ? 1.0 : -1.0;
        // The sign fits the clockwise convention of pointAt. A quarter arc from 0 to 90 degrees
        // mirrored in the y axis starts at the left and becomes clockwise, with angles -180 and
        // -90, which leads from the left to the top.
        e.startAngle = sign * std::atan2(s.y - e.center.y, s.x - e.center.x);
        e.endAngle = full ? e.startAngle + kTwoPi : sign * std::atan2(t.y - e.center.y, t.x - e.center.x);
        break;
      }
      case OdDbHatchEdge::kEllArc:
        e.center = map(e.center);
        // The parameters stay as they are: the minor axis follows from the mapped major axis and
        // ccw, so flipping ccw is enough to mirror the edge.
        e.majorAxis = mapVec(e.majorAxis);
        if (reflect)
          e.ccw = !e.ccw;
        break;
      case OdDbHatchEdge::kSpline:
        // Moving the control points moves the whole spline, so knots and weights are kept.
        // Tangents are directions and go through mapVec, which leaves out the shift.
        for (OdGePoint2d& p : e.controlPoints)
          p = map(p);
        for (OdGePoint2d& p : e.fitPoints)
          p = map(p);
        e.startTangent = mapVec(e.startTangent);
        e.endTangent = mapVec(e.endTangent);
        break;
      }
    }
  }
  for (OdGePoint2d& p : m_seeds)
    p = map(p);
  m_origin = map(m_origin);
  // The map lambda reads m_elevation by reference, so the elevation must be replaced after the
  // loops, seeds and origin have been mapped. Doing it earlier would send the remaining points
  // through from the wrong height.
  m_elevation = (m * OdGePoint3d(0, 0, m_elevation)).z;
  m_normal = plane.normal;
  // Scale and spacing follow only a uniform map, since one factor cannot describe a different
  // stretch in x and y.
  if (plane.uniform)
  {
    m_patternScale *= scale;
    m_patternSpace *= scale;
    m_patternAngle = OdDbEntityGeom::normalizeAngle(m_patternAngle + (reflect ? -turn : turn));
  }
  return eOk;
}
