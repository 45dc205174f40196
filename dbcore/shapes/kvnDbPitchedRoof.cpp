/*
 * Keeps a roof's pitch records in step with its spline outline and turns them into plates.
 * updateEdges cuts the outline at its passing points and stores each segment as two fractions of
 * the length; rebuildRoof then samples the outline, numbers its chords for the solver, and
 * RoofPlateCollector puts the returned surfaces back under their records. A cached copy of the
 * NURBS data tells updateModifiedEntity, on close, whether any of this is needed. Edges must be
 * updated before the roof is rebuilt, and the cache refreshed after it. Plates are filed with the
 * records, so a roof that is read back needs no solving.
 */
#include "kvnDbPitchedRoof.h"

#include "IkvnConsole.h"
#include "kvnDbVersion.h"
#include "kvnFiledCounts.h"
#include "kvnOCSplineNurbs.h"
#include "kvnOCTools.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnRoofSolver.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <BRepAdaptor_Curve.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <map>
#include <stdexcept>

ODRX_DEFINE_MEMBERS_EX(kvnDbPitchedRoof, kvnDbXSpline, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbPitchedRoof"),
                       OD_T("kvnDbPitchedRoof"))

namespace {

// About 89.99998 degrees, a hair below a right angle, because 1.570796 is pi/2 cut to six
// decimals.
const double kWallAngle = 1.570796 / M_PI * 180;
const OdInt32 kRoofVersion = 1;
// Least bytes of one filed record and of one filed plate: a count guard only.
const OdUInt64 kRecordBytes = 40;
const OdUInt64 kPlateBytes = 5;

// Records hold slopes in radians, the solver's pitches are in degrees: 0.523599 becomes about 30.
double degrees(double radians) { return radians / M_PI * 180; }

void say(const OdString& text)
{
  if (IkvnConsole* console = getConsole())
    console->printMessage(text.toQString());
}

// Collects the roof surfaces (kind 2) under the record of their segment.
class RoofPlateCollector : public RoofPlateSink
{
public:
  // Refers to the roof's own array, which must not be resized while the collector is in use.
  RoofPlateCollector(OdArray<kvnDbPitchedRoof::RoofPitchEdge>& edges) : m_edges(edges) {}
  void outputPlate(const LoopRecord* records, int count, int edgeNumber, int kind) override
  {
    if (kind != 2)
      return;
    // Solver numbers count sampled chords, so a curved segment has several that lead to one
    // record. A number missing from the map falls to record 0.
    auto it = vertexEdgeMap.find(edgeNumber);
    const int record = it == vertexEdgeMap.end() ? 0 : it->second;
    if (record < 0 || unsigned(record) >= m_edges.size())
      throw OdError_InvalidIndex();
    OdArray<OdGePoint3d> plate;
    for (int i = 0; i < count; ++i)
      plate.append(records[i].point);
    m_edges[record].plates.append(plate);
  }
  // Solver edge number, counted from 1, to index in m_edges; rebuildRoof fills it while walking
  // the outline.
  std::map<int, int> vertexEdgeMap;

private:
  OdArray<kvnDbPitchedRoof::RoofPitchEdge>& m_edges;
};

// The point at the fraction of the outline's length, measured on its Open
// CASCADE curve: the drawing curve's length integrates to far finer
// tolerances than a snap to the nearest control point needs.
bool pointAtLengthFraction(const kvnDbPitchedRoof& outline, double fraction, OdGePoint3d& point)
{
  // Phrased so that NaN fails too; the small surplus above 1 admits rounding in a quotient of two
  // lengths.
  if (!(fraction >= 0.0 && fraction <= 1.0 + 1e-12))
    return false;
  try
  {
    const opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(&outline, false);
    if (curve.IsNull())
      return false;
    // Measured on a copy of unit size: the integrations' tolerances are absolute.
    double size = 0.0;
    // Poles count from 1. The control polygon's length serves as the size; a zero sum means that
    // all poles coincide.
    for (int i = 2; i <= curve->NbPoles(); ++i)
      size += curve->Pole(i - 1).Distance(curve->Pole(i));
    if (!(size > 0.0))
      return false;
    const opencascade::handle<Geom_BSplineCurve> small =
      opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy());
    // Scaling moves the poles but not the knots, so a parameter found on the small copy also holds
    // on the full-size curve, where the point is read. A control polygon of 40000 units gives the
    // factor 0.000025.
    small->Scale(gp_Pnt(0, 0, 0), 1.0 / size);
    GeomAdaptor_Curve adaptor(small);
    const double first = curve->FirstParameter(), last = curve->LastParameter();
    const double length = GCPnts_AbscissaPoint::Length(adaptor, first, last, 1e-10);
    if (!(length > 0.0))
      return false;
    double u = last;
    if (fraction <= 0.0)
      u = first;
    else if (fraction < 1.0)
    {
      GCPnts_AbscissaPoint at(1e-12 * (last - first), adaptor, fraction * length, first);
      if (!at.IsDone())
        return false;
      u = at.Parameter();
    }
    const gp_Pnt p = curve->Value(u);
    point.set(p.X(), p.Y(), p.Z());
    return true;
  }
  catch (const Standard_Failure&)
  {
    // A failure inside Open CASCADE becomes a plain false, on which pointAt falls back to the
    // drawing curve.
    return false;
  }
}

} // namespace

// Pitch records -----------------------------------------------------------------

kvnDbPitchedRoof::RoofPitchEdge::RoofPitchEdge(kvnDbPitchedRoof* p) { setParent(p); }

// Only the step from no parent to a real one loads the roof's defaults; later calls set the
// pointer and leave edited slopes alone. Code that has already filled a record assigns parent
// directly, as setEdge and readRoofFields do, since this method could overwrite its values.
void kvnDbPitchedRoof::RoofPitchEdge::setParent(kvnDbPitchedRoof* p)
{
  if (!parent && p)
  {
    slope1 = p->defaultSlope;
    gutterHeight = p->defaultGutterHeight;
    // pi/18 is ten degrees: a first slope of 30 degrees gets a second one of 40.
    slope2 = slope1 + M_PI / 18;
    // The second slope starts 4 m up, in the roof's drawing unit.
    slope2Height = 4.0 * p->unitsPerMetre();
  }
  parent = p;
}

double kvnDbPitchedRoof::unitsPerMetre() const
{
  return database() ? kvnFieldEntityUnitTransform::getDefaultDistance(database(), 1.0)
                    : kvnFieldEntityUnitTransform::getAbsoluteValue(m_unitTransform.getLastUnit());
}

// Finds the point at the fraction of the outline's length and snaps it to the closest control
// point, so neighbouring segments that store the same fraction get the same corner. The argument
// is written only on success.
OdResult kvnDbPitchedRoof::RoofPitchEdge::pointAt(double fraction, OdGePoint3d& point) const
{
  if (!parent)
    return eNotApplicable;
  OdGePoint3d onCurve;
  if (!pointAtLengthFraction(*parent, fraction, onCurve))
  {
    double end = 0, length = 0;
    if (parent->getEndParam(end) != eOk || parent->getDistAtParam(end, length) != eOk)
      return eNotApplicable;
    if (parent->getPointAtDist(fraction * length, onCurve) != eOk)
      return eNotApplicable;
  }
  kvnOCSplineNurbs nurbs;
  nurbs.read(parent);
  const OdGePoint3dArray& controls = nurbs.points;
  if (controls.isEmpty())
    return eNotApplicable;
  double best = 1e300;
  OdGePoint3d nearest = controls.first();
  for (const OdGePoint3d& c : controls)
  {
    const double d = c.distanceTo(onCurve);
    // On equal distances the later control point wins, but a hit within 1e-4 ends the search at
    // once.
    if (d <= best)
    {
      best = d;
      nearest = c;
    }
    if (d <= 1e-4)
      break;
  }
  point = nearest;
  return eOk;
}

OdResult kvnDbPitchedRoof::RoofPitchEdge::p1(OdGePoint3d& point) const { return pointAt(startFraction, point); }
OdResult kvnDbPitchedRoof::RoofPitchEdge::p2(OdGePoint3d& point) const { return pointAt(endFraction, point); }

// Drops the result code: on failure the caller gets a default-constructed point and cannot tell it
// from a real one. The other overload reports the failure.
OdGePoint3d kvnDbPitchedRoof::RoofPitchEdge::p1() const
{
  OdGePoint3d p;
  p1(p);
  return p;
}

OdGePoint3d kvnDbPitchedRoof::RoofPitchEdge::p2() const
{
  OdGePoint3d p;
  p2(p);
  return p;
}

// The roof -------------------------------------------------------------------------

kvnDbPitchedRoof::kvnDbPitchedRoof() = default;

int kvnDbPitchedRoof::numEdges() const
{
  assertReadEnabled();
  return int(m_edges.size());
}

// The reference points into the roof's array and lasts only until that is resized or replaced, as
// by updateEdges or a read from file.
const kvnDbPitchedRoof::RoofPitchEdge& kvnDbPitchedRoof::Edge(int i) const
{
  assertReadEnabled();
  if (i < 0 || unsigned(i) >= m_edges.size())
    throw OdError_InvalidIndex();
  return m_edges[unsigned(i)];
}

// Replaces the whole record, fractions and plates included, so pass a changed copy of the existing
// one.
void kvnDbPitchedRoof::setEdge(int i, const RoofPitchEdge& record, bool rebuild)
{
  assertWriteEnabled();
  if (i < 0 || unsigned(i) >= m_edges.size())
    throw OdError_InvalidIndex();
  m_edges[unsigned(i)] = record;
  m_edges[unsigned(i)].parent = this;
  // At least one record stays pitched. If only record 2 of four is pitched and it is set to a
  // gable, its hasPitch is turned back to true.
  bool any = false;
  for (const RoofPitchEdge& e : m_edges)
    any = any || e.hasPitch;
  if (!any)
    m_edges[unsigned(i)].hasPitch = true;
  // Without a rebuild no new plates are solved, and closing does not make up for it, because
  // updateModifiedEntity looks only at the outline.
  if (rebuild)
    rebuildRoof();
}

double kvnDbPitchedRoof::curveMaxDeviation() const
{
  assertReadEnabled();
  return m_curveMaxDeviation;
}

bool kvnDbPitchedRoof::setCurveMaxDeviation(double value, bool rebuild)
{
  assertWriteEnabled();
  // A deviation of zero would discretise without end.
  if (!(value > 0.0))
    return false;
  // NaN fails the comparison above as well, so only positive values get here.
  m_curveMaxDeviation = value;
  if (rebuild)
    rebuildRoof();
  return true;
}

// Sets the unit that unitsPerMetre uses while the roof has no database. Heights already stored in
// the records are not converted.
void kvnDbPitchedRoof::resetUnits(OdDbDatabase* db)
{
  assertWriteEnabled();
  m_unitTransform.Reset(db);
}

// Records are matched by index: those that survive the resize keep their slopes and heights, new
// ones have no parent yet and get the defaults from setParent, surplus ones at the end are
// dropped.
void kvnDbPitchedRoof::updateEdges()
{
  assertWriteEnabled();
  OdGePoint3dArray points;
  OdGeDoubleArray distances;
  kvnOCTools::getSplinePassingPointsAndDistances(this, points, distances, true);
  const unsigned n = points.size() > 1 ? points.size() - 1 : 0;
  m_edges.resize(n, RoofPitchEdge());
  double end = 0, length = 0;
  getEndParam(end);
  getDistAtParam(end, length);
  if (length <= 0)
    length = 1;
  for (unsigned i = 0; i < n; ++i)
  {
    m_edges[i].setParent(this);
    // Distances 0, 10, 15, 25 and 30 on a length of 30 give the second segment 10/30 to 15/30,
    // that is 0.333 to 0.5.
    m_edges[i].startFraction = distances[i] / length;
    m_edges[i].endFraction = distances[i + 1] / length;
  }
  // The last segment ends at the fraction where the first one starts, 0 rather than 1 in that
  // example, so both snap to the same corner.
  if (isClosed() && n > 0)
    m_edges[n - 1].endFraction = m_edges[0].startFraction;
}

// With fewer than three records this returns at once and keeps the old plates. An open outline is
// closed on the way, which changes the entity itself.
void kvnDbPitchedRoof::rebuildRoof()
{
  assertWriteEnabled();
  // A roof held by its owner outside the drawing solves in the units it was reset to.
  if (m_edges.size() < 3)
    return;
  if (!isClosed())
    toggleOpenClosed();
  opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(this, false);
  if (curve.IsNull())
    throw OdError(eInvalidInput, OD_T("Unable to compute roof. The outline cannot be converted!"));
  // The default deviation of pi/36, about 0.087, becomes about 87 in a millimetre drawing.
  OdGePoint3dArray points;
  // The deviation is a length at metre size: a millimetre outline is not sampled a thousand times more finely.
  kvnOCTools::ocCurveToPolyline(curve, points, m_curveMaxDeviation * unitsPerMetre());
  if (points.isEmpty())
    throw OdError_InvalidIndex();
  // The closing point repeats the first, so a triangle already has four.
  if (points.size() < 4)
    return;
  if (!points.first().isEqualTo(points.last(), OdGeContext::gTol))
    throw OdError(eInvalidInput, OD_T("Unable to compute roof. The Curve is not closed!"));
  std::vector<LoopRecord> outline;
  std::vector<RoofPitch> pitches;
  // Pitches are keyed by edge number. Number 0 and the number after the last edge carry a wall
  // entry only.
  pitches.push_back(RoofPitch{0, kWallAngle, 0.0});
  RoofPlateCollector collector(m_edges);
  unsigned j = 0;
  const unsigned n = m_edges.size();
  // The index j runs on from segment to segment: each takes the points up to the first that
  // matches an end of the following segment. A rectangle sampled as P0, P1, P2, P3, P0 gives one
  // point to each of its four segments, and the repeated P0 stops the last walk. This relies on
  // the corners from p1 and p2 being among the sampled points.
  for (unsigned F = 0; F < n; ++F)
  {
    m_edges[F].plates.clear();
    const RoofPitchEdge& next = m_edges[(F + 1) % n];
    const OdGePoint3d A = next.p1(), B = next.p2();
    while (j < points.size() && !points[j].isEqualTo(A, OdGeContext::gTol)
           && !points[j].isEqualTo(B, OdGeContext::gTol))
    {
      LoopRecord r;
      r.label0 = r.label2 = 1;
      r.label1 = 1;
      r.point = OdGePoint3d(points[j].x, points[j].y, 0);
      outline.push_back(r);
      // Counted up before use, so edge numbers start at 1 and 0 stays free for the leading entry.
      ++j;
      pitches.push_back(RoofPitch{OdInt64(j), kWallAngle, 0.0});
      const RoofPitchEdge& f = m_edges[F];
      if (f.hasPitch)
      {
        // The first slope applies from the gutter height, the second from slope2Height. An edge
        // with both has three entries under its number, a gable only the wall.
        pitches.push_back(RoofPitch{OdInt64(j), degrees(f.slope1), f.gutterHeight});
        if (f.secondSlope)
          pitches.push_back(RoofPitch{OdInt64(j), degrees(f.slope2), f.slope2Height});
      }
      collector.vertexEdgeMap[int(j)] = int(F);
    }
  }
  pitches.push_back(RoofPitch{OdInt64(j) + 1, kWallAngle, 0.0});
  // The loop is closed by repeating its first record: four corners make five records.
  if (!outline.empty())
    outline.push_back(outline.front());
  RoofSolverParameters parameters;
  // No event is searched above 999 metres, in the drawing's unit.
  parameters.maxHeight = 999.0 * unitsPerMetre();
  parameters.lengthUnit = unitsPerMetre();
  bool ok = false;
  try
  {
    ok = kvnRoofSolver::computeRoofPlates(outline, pitches, collector, parameters);
  }
  catch (const std::exception& e)
  {
    say(OD_T("Roof creation error: ") + OdString(e.what()));
    ok = false;
  }
  if (!ok)
    say(OD_T("One or more Roof pitches where not computed"));
  // Also reached after a solver failure, so an unchanged outline is not solved again at the next
  // close.
  refreshCache();
}

void kvnDbPitchedRoof::refreshCache()
{
  int degree = 0;
  bool rational = false, closed = false, periodic = false;
  double tol = 0, ktol = 0;
  getNurbsData(degree, rational, closed, periodic, m_cachedControlPoints, m_cachedKnots, m_cachedWeights, tol, ktol);
}

// Compares control points, knots and weights with the cache, so a change of colour alone costs no
// solving. The edges come first because rebuildRoof finds the corners from their fractions.
void kvnDbPitchedRoof::updateModifiedEntity()
{
  assertWriteEnabled();
  kvnOCSplineNurbs nurbs;
  nurbs.read(this);
  if (kvnOdDbSplineStaticEx::curvesEqual(nurbs.points, nurbs.knots, nurbs.weights, m_cachedControlPoints,
                                         m_cachedKnots, m_cachedWeights))
    return;
  updateEdges();
  rebuildRoof();
}

OdResult kvnDbPitchedRoof::subClose()
{
  const OdResult res = kvnDbXSpline::subClose();
  // Nothing is solved during an undo or while object ids are in flux, as in the middle of a deep
  // clone.
  if (isModified() && isWriteEnabled() && !isUndoing() && !isOdDbObjectIdsInFlux())
  {
    // The close never throws: the roof keeps its old plates and says why.
    OdArray<RoofPitchEdge> before = m_edges;
    OdString failure;
    try
    {
      updateModifiedEntity();
    }
    catch (const OdError& e)
    {
      failure = e.description();
    }
    catch (const Standard_Failure& e)
    {
      failure = OdString(e.GetMessageString());
    }
    catch (const std::exception& e)
    {
      failure = OdString(e.what());
    }
    if (!failure.isEmpty())
    {
      // updateEdges may already have changed the number of records, so plates return only to
      // indices that both arrays have.
      for (unsigned i = 0; i < m_edges.size() && i < before.size(); ++i)
        m_edges[i].plates = before[i].plates;
      say(OD_T("Roof creation error: ") + failure);
      say(OD_T("One or more Roof pitches where not computed"));
    }
  }
  return res;
}

OdResult kvnDbPitchedRoof::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // The plates move with the outline instead of being solved again.
  for (RoofPitchEdge& e : m_edges)
    for (OdArray<OdGePoint3d>& plate : e.plates)
      for (OdGePoint3d& p : plate)
        p.transformBy(xform);
  for (OdGePoint3d& p : m_cachedControlPoints)
    p.transformBy(xform);
  const OdResult res = kvnDbXSpline::subTransformBy(xform);
  // The cache follows the outline: the next close finds no change.
  if (res == eOk)
    refreshCache();
  return res;
}

bool kvnDbPitchedRoof::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  OdGiSubEntityTraits& traits = draw->subEntityTraits();
  traits.setFillType(kOdGiFillAlways);
  traits.setTrueColor(entityColor());
  traits.setLineType(linetypeId());
  traits.setLineWeight(lineWeight());
  for (const RoofPitchEdge& e : m_edges)
    for (const OdArray<OdGePoint3d>& plate : e.plates)
      if (plate.size() >= 3)
        draw->geometry().polygon(OdInt32(plate.size()), plate.asArrayPtr());
  return kvnDbXSpline::subWorldDraw(draw);
}

// Extends a chain of points by one edge, turned to fit. If the edge touches only the start of the
// chain, the chain is reversed first, so that it grows at its end: chain A, B and an edge sampled
// from C to A give B, A, C. An edge that touches neither end changes nothing.
void kvnDbPitchedRoof::getEdgePoints(const TopoDS_Edge* edge, OdArray<OdGePoint3d>& points, bool withInnerPoints,
                                     double tolerance) const
{
  assertReadEnabled();
  if (!edge || edge->IsNull())
    return;
  BRepAdaptor_Curve curve(*edge);
  GCPnts_QuasiUniformDeflection sampler(curve, 0.1, GeomAbs_C0);
  if (!sampler.IsDone() || sampler.NbPoints() < 1)
    return;
  OdGePoint3dArray sampled;
  for (int i = 1; i <= sampler.NbPoints(); ++i)
  {
    const gp_Pnt p = sampler.Value(i);
    sampled.append(OdGePoint3d(p.X(), p.Y(), p.Z()));
  }
  const OdGePoint3d S = sampled.first(), E = sampled.last();
  const OdGeTol tol(tolerance);
  bool forward = true;
  if (points.isEmpty())
    points.append(S);
  else if (points.last().isEqualTo(S, tol))
    forward = true;
  else if (points.last().isEqualTo(E, tol))
    forward = false;
  else if (points.first().isEqualTo(S, tol))
  {
    std::reverse(points.begin(), points.end());
    forward = true;
  }
  else if (points.first().isEqualTo(E, tol))
  {
    std::reverse(points.begin(), points.end());
    forward = false;
  }
  else
    return;
  // The joint is already in the chain and the far end is appended below, so only the samples
  // between are added. The size check keeps size() - 2 from wrapping.
  if (withInnerPoints && sampled.size() > 2)
  {
    if (forward)
      for (unsigned i = 1; i + 1 < sampled.size(); ++i)
        points.append(sampled[i]);
    else
      for (unsigned i = sampled.size() - 2; i >= 1; --i)
        points.append(sampled[i]);
  }
  points.append(forward ? E : S);
}

// Filing -------------------------------------------------------------------------------

void kvnDbPitchedRoof::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnDbXSpline::dwgOutFields(filer);
  // From here on the order must match readRoofFields, where start comes before end and
  // slope2Height before slope2. The cache is not filed, as it can be taken from the outline.
  filer->wrInt32(kRoofVersion);
  filer->wrDouble(m_curveMaxDeviation);
  filer->wrInt32(OdInt32(m_edges.size()));
  for (const RoofPitchEdge& e : m_edges)
  {
    filer->wrBool(e.hasPitch);
    filer->wrDouble(e.startFraction);
    filer->wrDouble(e.endFraction);
    filer->wrDouble(e.gutterHeight);
    filer->wrDouble(e.slope1);
    filer->wrBool(e.secondSlope);
    filer->wrDouble(e.slope2Height);
    filer->wrDouble(e.slope2);
    filer->wrInt32(OdInt32(e.plates.size()));
    for (const OdArray<OdGePoint3d>& plate : e.plates)
    {
      OdGePoint3dArray points;
      points.assign(plate.begin(), plate.end());
      kvnOdDbSplineStaticEx::serializePoints(filer, points);
    }
  }
  m_unitTransform.dwgOutFields(filer);
}

// Everything is read into a copy first; a damaged record leaves the roof as it was.
OdResult kvnDbPitchedRoof::readRoofFields(OdDbDwgFiler* filer, OdInt32 version)
{
  if (version > kRoofVersion || version < 0)
    return eInvalidInput;
  const double deviation = filer->rdDouble();
  const OdInt32 n = filer->rdInt32();
  // Counts are checked before they size an array or drive a loop.
  if (!kvnFiledCountFits(filer, n, kRecordBytes))
    return eInvalidInput;
  OdArray<RoofPitchEdge> edges;
  edges.resize(unsigned(n), RoofPitchEdge());
  for (RoofPitchEdge& e : edges)
  {
    e.hasPitch = filer->rdBool();
    e.startFraction = filer->rdDouble();
    e.endFraction = filer->rdDouble();
    e.gutterHeight = filer->rdDouble();
    e.slope1 = filer->rdDouble();
    e.secondSlope = filer->rdBool();
    e.slope2Height = filer->rdDouble();
    e.slope2 = filer->rdDouble();
    const OdInt32 m = filer->rdInt32();
    if (!kvnFiledCountFits(filer, m, kPlateBytes))
      return eInvalidInput;
    for (OdInt32 k = 0; k < m; ++k)
    {
      OdGePoint3dArray points;
      const OdResult res = kvnOdDbSplineStaticEx::deserializePoints(filer, points);
      if (res != eOk)
        return res;
      OdArray<OdGePoint3d> plate;
      plate.assign(points.begin(), points.end());
      e.plates.append(plate);
    }
    // Assigned directly, because setParent would put the defaults over the values just read.
    e.parent = this;
  }
  // Version 0 has no unit data, so such a record keeps the roof's current units.
  kvnFieldEntityUnitTransform units = m_unitTransform;
  if (version > 0 && !units.dwgInFields(filer))
    return eInvalidInput;
  if (!(deviation > 0.0))
    return eInvalidInput;
  m_curveMaxDeviation = deviation;
  m_edges = edges;
  m_unitTransform = units;
  // Makes the outline just read the known one, so the next close keeps the filed plates.
  refreshCache();
  return eOk;
}

OdResult kvnDbPitchedRoof::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  return kvnReadStampedFields<kvnDbXSpline>(*this, filer, &kvnDbPitchedRoof::dwgInFields_20211018_1111, [&] { return readRoofFields(filer, filer->rdInt32()); });
}

// In this layout the version stands before the base fields, while dwgOutFields writes it after
// them. It is held until the base has been read.
OdResult kvnDbPitchedRoof::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  const OdInt32 version = filer->rdInt32();
  const OdResult base = kvnDbXSpline::dwgInFields(filer);
  if (base != eOk)
    return base;
  return readRoofFields(filer, version);
}
