/*
 * Gives infinite, half-bounded and bounded lines their grips, snaps, extents and record fields
 * through one shared base. Each concrete class describes its inner curve through getLineSettings
 * for the grips and snapFrame for the snaps. Grips come from cutting that line with the side
 * planes of the active view and are cached in m_grips; moveGrips builds its matrix from this
 * cache, so the grips must be current before a move. subTransformBy carries the cached and the
 * filed grips along with the curve. The cutting planes are reused between lines of one drawing
 * within one grip refresh.
 */
#include "kvnDbHelpLinear.h"

#include "IkvnViewSystem.h"

#include "OdDbAbstractViewportData.h"
#include "OdDbFiler.h"
#include "OdDbGripRefresh.h"
#include "OdDbViewportTable.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdGePlane.h"
#include "OdGsView.h"

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbHelpLine, kvnDbHelpCurve, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbHelpLine"),
                       OD_T("kvnDbHelpLine"))
ODRX_DEFINE_MEMBERS_EX(kvnDbHelpRay, kvnDbHelpCurve, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbHelpRay"),
                       OD_T("kvnDbHelpRay"))
ODRX_DEFINE_MEMBERS_EX(kvnDbHelpSegment, kvnDbHelpCurve, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbHelpSegment"),
                       OD_T("kvnDbHelpSegment"))

kvnDbHelpLinear::~kvnDbHelpLinear() = default;

OdGePoint3d kvnDbHelpLinear::gripPoint(int index) const
{
  assertReadEnabled();
  // An index outside 0..2 answers the origin, which a caller cannot tell from a grip that really
  // lies there.
  return index >= 0 && index < 3 ? m_grips[index] : OdGePoint3d::kOrigin;
}

// Matrices ----------------------------------------------------------------------

namespace {

// Substitute normal for two directions that span no plane. The bound lies just above the cosine of
// 45 degrees: a line in the XY plane gives 0 and takes Z, one along +Z gives 1 and takes Y.
OdGeVector3d fallbackAxis(const OdGeVector3d& u)
{
  return u.normal().dotProduct(OdGeVector3d::kZAxis) < 0.71 ? OdGeVector3d::kZAxis : OdGeVector3d::kYAxis;
}

OdGeMatrix3d frame(const OdGePoint3d& origin, const OdGeVector3d& x, const OdGeVector3d& n)
{
  OdGeMatrix3d m;
  // Y is n cross x, so with x and n of unit length and perpendicular the frame is right-handed and
  // adds no scale or mirroring of its own.
  m.setCoordSystem(origin, x, n.crossProduct(x), n);
  return m;
}

} // namespace

bool kvnDbHelpLinear::makeRotateMatrix(OdGeMatrix3d& m, const OdGePoint3d& from0, const OdGePoint3d& from1,
                                       const OdGePoint3d& to0, const OdGePoint3d& to1)
{
  const OdGeVector3d u = from1 - from0;
  const OdGeVector3d v = to1 - to0;
  // The length of u is a divisor below and u gives the X axis of the source frame, so too short a
  // source is refused first.
  if (u.length() < 1e-4)
  {
    m.setToIdentity();
    return false;
  }
  OdGeVector3d n = u.crossProduct(v);
  // The cross product vanishes for parallel directions and for a collapsed target; both frames
  // then share the substitute axis.
  n = n.length() < 1e-4 ? fallbackAxis(u) : n.normal();
  const OdGeVector3d x1 = u.normal();
  const OdGeVector3d x2 = v.length() > 1e-4 ? v.normal() : x1;
  OdGeMatrix3d scale;
  scale.setToScaling(v.length() / u.length());
  // Read from right to left: into the source frame, scale there, out through the target frame. For
  // (0,0,0)-(2,0,0) onto (0,0,0)-(0,4,0) the scale is 2, and the point (2,0,0) becomes (4,0,0) in
  // the frame and lands on (0,4,0).
  m = frame(to0, x2, n) * scale * frame(from0, x1, n).inverse();
  return true;
}

void kvnDbHelpLinear::makeRotateMatrix(OdGeMatrix3d& m, const OdGePoint3d& p1, const OdGePoint3d& p2,
                                       const OdGePoint3d& centre)
{
  const OdGeVector3d u = p1 - centre;
  const OdGeVector3d v = p2 - centre;
  OdGeVector3d n = u.crossProduct(v);
  // The bound is relative to both lengths, so it tests the sine of the angle and judges points
  // near to and far from the centre alike.
  n = n.length() < 1e-4 * u.length() * v.length() ? fallbackAxis(u) : n.normal();
  m.setToIdentity();
  // m is the identity by now, so both early returns leave a matrix that moves nothing.
  if (u.length() < 1e-300 || v.length() < 1e-300)
    return;
  const OdGeMatrix3d first = frame(centre, u.normal(), n);
  OdGeMatrix3d inverse;
  if (!first.inverse(inverse, 1e-300))
    return;
  // Both frames have unit X axes, so distances from the centre are kept. About the origin, p1
  // (5,0,0) and p2 (0,2,0) give a quarter turn that takes p1 to (0,5,0), not onto p2.
  m = frame(centre, v.normal(), n) * inverse;
}

// The visible part ------------------------------------------------------------------

KvnViewRect kvnDbHelpLinear::getViewportWcsDataByParam(OdGsView* view)
{
  KvnViewRect rect;
  if (!view)
    return rect;
  const OdGePoint3d target = view->target();
  const OdGeVector3d d = (target - view->position()).normal();
  const OdGeVector3d up = view->upVector();
  const OdGeVector3d side = d.crossProduct(up);
  const double w = view->fieldWidth() / 2.0, h = view->fieldHeight() / 2.0;
  // The order top, right, bottom, left matters: clipOf finds the opposite edge two places further
  // on. A 20 by 10 field centred on the origin, seen along -Z with Y up, gives (0,5), (10,0),
  // (0,-5), (-10,0).
  rect.points[0] = target + up * h;
  rect.points[1] = target + side * w;
  rect.points[2] = target - up * h;
  rect.points[3] = target - side * w;
  return rect;
}

namespace {

// One clipping step by the plane through p with normal n (not unit) of the
// line q + t d: the crossing parameter, and whether the line leaves the kept
// side as t grows (the sign of n . d). A line parallel to the plane within
// the vector tolerance is not cut.
bool cutByPlane(const OdGePoint3d& q, const OdGeVector3d& d, const OdGePoint3d& p, const OdGeVector3d& n,
                std::optional<double>& start, std::optional<double>& end)
{
  const double along = n.dotProduct(d);
  const double tol = OdGeContext::gTol.equalVector();
  // Squared and scaled by both lengths, so neither n nor d has to be unit. It also catches a zero
  // direction before the division below.
  if (along * along <= tol * tol * n.dotProduct(n) * d.dotProduct(d))
    return true;
  const double x = n.dotProduct(p - q) / along;
  // Here the plane bounds the end of the range. With q at the origin and d along X, a plane at x =
  // 10 with normal -X gives along = -1 and x = 10, so the end becomes 10 unless it was smaller
  // already.
  if (along < 0.0)
  {
    if (start && *start > x)
    {
      start.reset();
      end.reset();
      return false;
    }
    if (!end || *end > x)
      end = x;
    return true;
  }
  // Mirror case: the plane bounds the start, and only a larger parameter replaces it. A range
  // shrunk to one point still counts as visible, because the comparison is strict.
  if (end && x > *end)
  {
    start.reset();
    end.reset();
    return false;
  }
  if (!start || x > *start)
    start = x;
  return true;
}

// The line's point and vector in the parameters paramOf and evalPoint use.
void lineFrame(const OdGeLine3d& line, OdGePoint3d& q, OdGeVector3d& d)
{
  q = line.evalPoint(0.0);
  d = line.evalPoint(1.0) - q;
}

} // namespace

bool kvnDbHelpLinear::sectLineByPlane(const OdGeLine3d& line, const OdGePlane& plane, std::optional<double>& start,
                                      std::optional<double>& end)
{
  OdGePoint3d q, origin;
  OdGeVector3d d, u, v;
  lineFrame(line, q, d);
  // The cut needs only a point on the plane and its normal; u and v are fetched because the call
  // returns them together.
  plane.getCoordSystem(origin, u, v);
  return cutByPlane(q, d, origin, plane.normal(), start, end);
}

namespace {

// The graphics view of the drawing's active viewport, else the view system's
// view of the drawing, or null.
OdGsView* activeGsView(OdDbDatabase* db)
{
  if (!db)
    return nullptr;
  const OdDbObjectId vpId = db->activeViewportId();
  // A null id is not opened; the search then goes on to the view system, as it does when the
  // viewport has no graphics view.
  OdDbObjectPtr vp = vpId.isNull() ? OdDbObjectPtr() : vpId.openObject();
  if (!vp.isNull())
  {
    if (!vp->isKindOf(OdDbViewportTableRecord::desc()))
      throw OdError_NotThatKindOfClass(vp->isA(), OdDbViewportTableRecord::desc());
    OdDbAbstractViewportDataPtr data = OdDbAbstractViewportData::cast(vp);
    if (OdGsView* view = data.isNull() ? nullptr : data->gsView(vp))
      return view;
  }
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views ? views->viewOfDatabase(db, 0, 0, false) : nullptr;
  return view ? view->graphicsView() : nullptr;
}

// The side planes of the view that cut a help line, kept for one grip
// refresh of a selection.
struct ViewClip
{
  // Number of the grip refresh the planes were taken in; 0 means none was running, and such planes
  // are not reused.
  OdUInt64 refresh = 0;
  const OdDbDatabase* db = nullptr;
  bool hasView = false;
  int planes = 0;
  // The first planes entries are filled; point[i] lies on the plane whose normal[i] points to the
  // kept side.
  OdGePoint3d point[4];
  OdGeVector3d normal[4];
};

ViewClip& cachedClip()
{
  // One slot per thread, so no lock is needed. Another drawing or refresh overwrites it, and a
  // reference from clipOf holds its values only until that happens.
  static thread_local ViewClip clip;
  return clip;
}

const ViewClip& clipOf(OdDbDatabase* db)
{
  const OdUInt64 refresh = OdDbGripRefreshScope::current();
  ViewClip& clip = cachedClip();
  // Within one refresh the view is taken as unchanged, so many selected lines cost one lookup.
  // Outside a refresh the planes are built on each call.
  if (refresh && clip.refresh == refresh && clip.db == db)
    return clip;
  clip = ViewClip();
  clip.refresh = refresh;
  clip.db = db;
  OdGsView* view = activeGsView(db);
  if (!view)
    return clip;
  clip.hasView = true;
  const KvnViewRect rect = kvnDbHelpLinear::getViewportWcsDataByParam(view);
  const OdGePoint3d position = view->position();
  const OdGeVector3d direction = (view->target() - position).normal();
  const bool perspective = view->isPerspective();
  for (int i = 0; i < 4; ++i)
  {
    const OdGePoint3d& p = rect.points[i];
    OdGeVector3d normal;
    if (perspective)
    {
      const OdGeVector3d w = p - position;
      // The plane runs through the eye and the edge point. Removing from the view direction its
      // part along w leaves a normal perpendicular to w that points inwards: eye (0,0,10), target
      // at the origin and p (10,0,0) give w (10,0,-10) and normal (-0.5,0,-0.5).
      normal = w.length() < OdGeContext::gTol.equalPoint()
                   ? direction
                   : direction - w * (direction.dotProduct(w) / w.dotProduct(w));
    }
    else
      normal = rect.points[(i + 2) % 4] - p;
    // An edge without a usable normal, as in a parallel view of zero width, adds no plane, so
    // planes can end below 4.
    if (normal.length() >= 1e-300)
    {
      clip.point[clip.planes] = p;
      clip.normal[clip.planes++] = normal;
    }
  }
  return clip;
}

} // namespace

bool kvnDbHelpLinear::getVisibleRange(const OdGeLine3d& line, std::optional<double>& start,
                                      std::optional<double>& end) const
{
  const ViewClip& clip = clipOf(database());
  // Must be noted before the cuts: they fill in start and end, and afterwards an open end could
  // not be told from a real one.
  m_openStart = !start;
  m_openEnd = !end;
  OdGePoint3d q;
  OdGeVector3d d;
  lineFrame(line, q, d);
  // Without a view nothing cuts the line.
  for (int i = 0; i < clip.planes; ++i)
    if (!cutByPlane(q, d, clip.point[i], clip.normal[i], start, end))
      return false;
  return true;
}

// Grips --------------------------------------------------------------------------------

// The visible part is kept in parameters of the help line's own line, which
// for lines and rays are those of the inner curve; the grips are its points.
OdResult kvnDbHelpLinear::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  OdGeLine3d line;
  std::optional<double> start, end;
  if (!inner() || !getLineSettings(line, start, end))
    return eOk;
  // The range is taken anew only while dragState() is nonzero; otherwise the last one serves. A
  // line wholly outside the view, or one just read, has no valid range and answers eOk with no
  // grips added.
  if (dragState() != 0)
  {
    m_visibleValid = getVisibleRange(line, start, end);
    m_visibleStart = start;
    m_visibleEnd = end;
  }
  if (!m_visibleValid)
    return eOk;
  // b is the parameter of the start and a that of the end. An end the view did not cut is placed
  // one unit from the other, and a line cut nowhere runs from -1 to 1.
  double a, b;
  if (m_visibleStart)
  {
    b = *m_visibleStart;
    a = m_visibleEnd ? *m_visibleEnd : b + 1.0;
  }
  else if (m_visibleEnd)
  {
    a = *m_visibleEnd;
    b = a - 1.0;
  }
  else
  {
    b = -1.0;
    a = 1.0;
  }
  OdGePoint3d q;
  OdGeVector3d d;
  lineFrame(line, q, d);
  OdGePoint3d startGrip = q + d * b, endGrip = q + d * a;
  const OdGePoint3d middle = startGrip + (endGrip - startGrip) * 0.5;
  // The middle is fixed before the open ends are pulled in. A ray from 0 cut at 10 gets its middle
  // at 5 and its end at 5 + 5 * 0.75 = 8.75, while its start stays at 0.
  if (m_openStart)
    startGrip = middle + (startGrip - middle) * 0.75;
  if (m_openEnd)
    endGrip = middle + (endGrip - middle) * 0.75;
  // This order gives the indices moveGrips works with.
  m_grips[0] = startGrip;
  m_grips[1] = endGrip;
  m_grips[2] = middle;
  gripPoints.reserve(gripPoints.size() + 3);
  gripPoints.append(startGrip);
  gripPoints.append(endGrip);
  gripPoints.append(middle);
  return eOk;
}

// Grips are offered in the point form only; this form and the move that belongs to it both
// decline.
OdResult kvnDbHelpLinear::subGetGripPoints(OdDbGripDataPtrArray&, const double, const int, const OdGeVector3d&,
                                           const int) const
{
  return eNotApplicable;
}

OdResult kvnDbHelpLinear::subMoveGripPointsAt(const OdDbVoidPtrArray&, const OdGeVector3d&, int)
{
  return eNotApplicable;
}

// Stretch points are the grips in the same order, so their indices mean the same to moveGrips.
OdResult kvnDbHelpLinear::subGetStretchPoints(OdGePoint3dArray& stretchPoints) const
{
  return subGetGripPoints(stretchPoints);
}

OdResult kvnDbHelpLinear::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  return moveGrips(indices, offset);
}

OdResult kvnDbHelpLinear::subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  return moveGrips(indices, offset);
}

// A failing step answers its own result; the help line keeps what it was.
OdResult kvnDbHelpLinear::moveGrips(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  // One bit per grip: 1 start, 2 end, 4 middle. Repeated indices fall together and others are
  // ignored; with none left the call succeeds without a change.
  unsigned mask = 0;
  for (int index : indices)
    if (index >= 0 && index <= 2)
      mask |= 1u << index;
  if (mask == 0)
    return eOk;
  try
  {
    OdGeMatrix3d m;
    // One end grip, with or without the middle, turns and stretches about the other end. The
    // middle alone, or both ends, moves the whole line. If the two end grips are closer than 1e-4
    // the matrix is the identity and nothing moves.
    if (mask == 1 || mask == 5)
      makeRotateMatrix(m, m_grips[0], m_grips[1], m_grips[0] + offset, m_grips[1]);
    else if (mask == 2 || mask == 6)
      makeRotateMatrix(m, m_grips[0], m_grips[1], m_grips[0], m_grips[1] + offset);
    else
      m.setToTranslation(offset);
    return transformBy(m);
  }
  catch (const OdError& error)
  {
    return error.code();
  }
}

OdResult kvnDbHelpLinear::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdResult res = kvnDbHelpCurve::subTransformBy(xform);
  // The curve goes first: if it refuses the matrix, no grip has moved and the two stay in step.
  if (res != eOk)
    return res;
  if (m_visibleValid)
    for (OdGePoint3d& grip : m_grips)
      grip.transformBy(xform);
  for (OdGePoint3d& grip : m_filedGrips)
    grip.transformBy(xform);
  return res;
}

// Snaps ------------------------------------------------------------------------------------

namespace {

// The foot of the perpendicular from a point, kept when its distance along
// the unit direction from the base lies within [lower, upper].
void appendFoot(const OdGePoint3d& base, const OdGeVector3d& dir, const OdGePoint3d& from, double lower,
                double upper, OdGePoint3dArray& snapPoints)
{
  // t is a distance only because dir is of unit length. For a segment of length 10 along X from
  // the origin, the point (12,3,0) gives t = 12, beyond the upper limit, and no snap.
  const double t = (from - base).dotProduct(dir);
  if (t >= lower && t <= upper)
    snapPoints.append(base + dir * t);
}

using LinearKind = kvnDbHelpLinear::LinearKind;

// base and dir are in world coordinates already; dir is not unit yet.
void linearSnaps(LinearKind kind, OdDb::OsnapMode mode, const OdGePoint3d& base, const OdGeVector3d& rawDir,
                 const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint, OdGePoint3dArray& snapPoints)
{
  const double length = rawDir.length();
  // A collapsed segment keeps its zero direction rather than dividing by zero; t and both limits
  // are then 0, and the foot is the base point.
  const OdGeVector3d dir = length > 1e-300 ? rawDir / length : rawDir;
  const double lower = kind == LinearKind::Line ? -HUGE_VAL : 0.0;
  const double upper = kind == LinearKind::Segment ? length : HUGE_VAL;
  switch (mode)
  {
  case OdDb::kOsModeEnd:
    if (kind == LinearKind::Segment)
    {
      snapPoints.append(base);
      snapPoints.append(base + rawDir);
    }
    break;
  case OdDb::kOsModeMid:
    if (kind == LinearKind::Segment)
      snapPoints.append(base + rawDir * 0.5);
    break;
  // Lines and rays offer their base point here, since they answer neither the end nor the middle
  // mode.
  case OdDb::kOsModeIns:
    if (kind != LinearKind::Segment)
      snapPoints.append(base);
    break;
  case OdDb::kOsModePerp:
    // The perpendicular is dropped from the last point given, the nearest point below from the
    // pick.
    appendFoot(base, dir, lastPoint, lower, upper, snapPoints);
    break;
  case OdDb::kOsModeNear:
    appendFoot(base, dir, pickPoint, lower, upper, snapPoints);
    break;
  default:
    break;
  }
}

} // namespace

// Filing ------------------------------------------------------------------------------------

void kvnDbHelpLinear::writeLinearFields(OdDbDwgFiler* pFiler) const
{
  // readLinearFields expects this order: version, then start, end and middle grip.
  pFiler->wrInt64(kvnDbHelpLinear::VER1);
  for (const OdGePoint3d& grip : m_filedGrips)
    pFiler->wrPoint3d(grip);
}

OdResult kvnDbHelpLinear::readLinearFields(OdDbDwgFiler* pFiler)
{
  const OdInt64 version = pFiler->rdInt64();
  // A newer version is refused before its points are read. An older one has no points taken from
  // the filer and leaves the grips as they are.
  if (version > kvnDbHelpLinear::VER1)
    return eInvalidFileVersion;
  if (version == kvnDbHelpLinear::VER1)
  {
    // Read into a local array first, so a filer that throws midway leaves both sets of grips
    // untouched.
    OdGePoint3d grips[3];
    for (OdGePoint3d& grip : grips)
      grip = pFiler->rdPoint3d();
    std::copy(grips, grips + 3, m_grips);
    std::copy(grips, grips + 3, m_filedGrips);
  }
  // The kept range belonged to the line before the read and has to be worked out again.
  m_visibleValid = false;
  return eOk;
}

OdResult kvnDbHelpLinear::dwgInFields(OdDbDwgFiler* pFiler)
{
  const OdResult res = kvnDbHelpCurve::dwgInFields(pFiler);
  return res != eOk ? res : readLinearFields(pFiler);
}

void kvnDbHelpLinear::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  kvnDbHelpCurve::dwgOutFields(pFiler);
  writeLinearFields(pFiler);
}

// The three classes ----------------------------------------------------------------------------

namespace {

// Snaps in world coordinates for the form with an insertion matrix.
void transformedSnaps(LinearKind kind, OdDb::OsnapMode mode, OdGePoint3d base, OdGeVector3d dir,
                      const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint, const OdGeMatrix3d* insertion,
                      OdGePoint3dArray& snapPoints)
{
  // Applied before linearSnaps measures the direction, so a scaled insertion also scales the
  // limits: a segment of length 10 inserted at scale 2 is searched up to 20.
  if (insertion)
  {
    base.transformBy(*insertion);
    dir.transformBy(*insertion);
  }
  linearSnaps(kind, mode, base, dir, pickPoint, lastPoint, snapPoints);
}

// The base point and unit direction of an unbounded or half-bounded inner
// line; false without one.
template <class Inner>
bool basePointAndDirection(const Inner* inner, OdGePoint3d& base, OdGeVector3d& dir)
{
  if (!inner)
    return false;
  base = inner->basePoint();
  dir = inner->unitDir();
  return true;
}

// Extents of two points, per coordinate.
OdResult twoPointExtents(OdGePoint3d a, OdGePoint3d b, OdGeExtents3d& extents)
{
  kvnDbHelpCurve::fixPointForExtents(a, b);
  extents.set(a, b);
  return eOk;
}

} // namespace

std::optional<OdResult> kvnDbHelpLinear::ownOsnapPoints(OdDb::OsnapMode mode, const OdGePoint3d& pickPoint,
                                                        const OdGePoint3d& lastPoint, const OdGeMatrix3d* insertion,
                                                        OdGePoint3dArray& snapPoints) const
{
  LinearKind kind;
  OdGePoint3d base;
  OdGeVector3d dir;
  if (snapFrame(kind, base, dir))
    transformedSnaps(kind, mode, base, dir, pickPoint, lastPoint, insertion, snapPoints);
  // The result is set and eOk in each case, also when there is no inner curve or the mode yields
  // no point.
  return eOk;
}

kvnDbHelpLine::~kvnDbHelpLine() = default;
kvnDbHelpRay::~kvnDbHelpRay() = default;
kvnDbHelpSegment::~kvnDbHelpSegment() = default;

kvnDbHelpLine::kvnDbHelpLine()
{
  setInnerEntity(kvnNewHelpInner(OdDbXline::desc(), OD_T("Xline")));
  setKindCode(3);
}

void kvnDbHelpLine::set(const OdGePoint3d& p1, const OdGePoint3d& p2)
{
  assertWriteEnabled();
  // Needs the inner curve in place, which the constructor makes; the reading methods below answer
  // false or eInvalidExtents without one.
  xline()->setBasePoint(p1);
  xline()->setUnitDir(p2 - p1);
}

bool kvnDbHelpLine::getLineSettings(OdGeLine3d& line, std::optional<double>&, std::optional<double>&) const
{
  const OdDbXline* x = xline();
  if (!x)
    return false;
  // start and end are left unset, which is what marks both ends as open.
  line.set(x->basePoint(), x->unitDir());
  return true;
}

bool kvnDbHelpLine::snapFrame(LinearKind& kind, OdGePoint3d& base, OdGeVector3d& dir) const
{
  kind = LinearKind::Line;
  return basePointAndDirection(xline(), base, dir);
}

OdResult kvnDbHelpLine::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  const OdDbXline* x = xline();
  if (!x)
    return eInvalidExtents;
  const OdGeVector3d dir = x->unitDir().normal();
  // An unbounded line has no real extents, so one unit to each side of the base point is reported:
  // base (5,5,0) along X gives x from 4 to 6.
  return twoPointExtents(x->basePoint() - dir, x->basePoint() + dir, extents);
}

kvnDbHelpRay::kvnDbHelpRay()
{
  setInnerEntity(kvnNewHelpInner(OdDbRay::desc(), OD_T("Ray")));
  setKindCode(2);
}

void kvnDbHelpRay::set(const OdGePoint3d& p1, const OdGePoint3d& p2)
{
  assertWriteEnabled();
  ray()->setBasePoint(p1);
  ray()->setUnitDir(p2 - p1);
}

bool kvnDbHelpRay::getLineSettings(OdGeLine3d& line, std::optional<double>& start, std::optional<double>&) const
{
  const OdDbRay* r = ray();
  if (!r)
    return false;
  line.set(r->basePoint(), r->unitDir());
  // The base point has parameter 0 and bounds the ray; the far end stays open.
  start = 0.0;
  return true;
}

bool kvnDbHelpRay::snapFrame(LinearKind& kind, OdGePoint3d& base, OdGeVector3d& dir) const
{
  kind = LinearKind::Ray;
  return basePointAndDirection(ray(), base, dir);
}

OdResult kvnDbHelpRay::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  const OdDbRay* r = ray();
  if (!r)
    return eInvalidExtents;
  // Only the first unit of the ray counts towards the extents.
  return twoPointExtents(r->basePoint(), r->basePoint() + r->unitDir().normal(), extents);
}

kvnDbHelpSegment::kvnDbHelpSegment()
{
  setInnerEntity(kvnNewHelpInner(OdDbLine::desc(), OD_T("Line")));
  setKindCode(1);
}

void kvnDbHelpSegment::set(const OdGePoint3d& p1, const OdGePoint3d& p2)
{
  assertWriteEnabled();
  line()->setStartPoint(p1);
  line()->setEndPoint(p2);
}

bool kvnDbHelpSegment::getLineSettings(OdGeLine3d& geLine, std::optional<double>& start,
                                       std::optional<double>& end) const
{
  const OdDbLine* l = line();
  if (!l)
    return false;
  const OdGePoint3d a = l->startPoint(), b = l->endPoint();
  const OdGeVector3d dir = b - a;
  // With coinciding ends X serves as direction, so the line stays valid and both parameters come
  // out equal.
  geLine.set(a, dir.length() > 1e-300 ? dir : OdGeVector3d::kXAxis);
  start = geLine.paramOf(a);
  end = geLine.paramOf(b);
  return true;
}

bool kvnDbHelpSegment::snapFrame(LinearKind& kind, OdGePoint3d& base, OdGeVector3d& dir) const
{
  const OdDbLine* l = line();
  if (!l)
    return false;
  kind = LinearKind::Segment;
  base = l->startPoint();
  // Not normalised on purpose: linearSnaps takes the segment's length and far end from this
  // vector.
  dir = l->endPoint() - l->startPoint();
  return true;
}

OdResult kvnDbHelpSegment::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  const OdDbLine* l = line();
  if (!l)
    return eInvalidExtents;
  return twoPointExtents(l->startPoint(), l->endPoint(), extents);
}
