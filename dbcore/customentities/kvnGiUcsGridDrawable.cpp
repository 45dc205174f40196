/*
 * Draws a grid on the drawing's UCS plane, fitted to what one view shows, and offers snap points
 * for it. subViewportDraw copies the view's numbers into a View and hands them to drawGrid, which
 * projects the view's field onto the plane, takes the bounding rectangle there and sends the lines
 * of each level that is not too dense to a callback. drawGrid also leaves the finest accepted
 * steps in m_snapInfo, which cellAround reads later, so snapping depends on an earlier draw. Where
 * no level was accepted, the spacings are only measured in pixels.
 */
#include "kvnGiUcsGridDrawable.h"
#include "kvnDbUcsPlane.h"

#include "IkvnViewSystem.h"

#include "OdDbAbstractViewportData.h"
#include "OdDbLine.h"
#include "OdDbViewportTable.h"
#include "OdError.h"
#include "OdGePlane.h"
#include "OdGiWorldDraw.h"
#include "OdGsDevice.h"
#include "OdGsView.h"

#include <algorithm>
#include <cmath>

namespace {

const double kAboveAngle = 1.5882496193148399;             // 91 degrees
const double kAbovePerspectiveAngle = 1.7627825445142729;  // 101 degrees
const double kNoStep = 10000.0;

// The view's field rectangle at the target projected onto the plane through
// origin with the normal; false when a projection runs along the plane.
bool visibleRegion(const kvnGiUcsGridDrawable::View& v, const OdGePoint3d& origin, const OdGeVector3d& normal,
                   OdGePoint3d projected[4])
{
  OdGeVector3d d = v.target - v.position;
  OdGeVector3d up = v.up;
  if (d.isZeroLength() || up.isZeroLength())
    return false;
  d.normalize();
  up.normalize();
  // Zero when the up vector runs along the line of sight, which leaves no rectangle to span.
  OdGeVector3d right = d.crossProduct(up);
  if (right.isZeroLength())
    return false;
  right.normalize();
  const OdGeVector3d u = up * (v.fieldHeight / 2), r = right * (v.fieldWidth / 2);
  const OdGePoint3d corners[4] = {v.target - u - r, v.target - u + r, v.target + u + r, v.target + u - r};
  OdGePoint3d eye;
  if (v.perspective)
  {
    const OdGeVector3d row(v.projectionTimesViewing(3, 0), v.projectionTimesViewing(3, 1),
                           v.projectionTimesViewing(3, 2));
    // k is how much the fourth homogeneous coordinate changes from position to target. The eye is
    // put 1/k of the way from the target back to the position: k = 1 gives the position itself, k
    // = 0.5 a point twice as far from the target.
    const double k = (v.target - v.position).dotProduct(row);
    if (std::fabs(k) < 1e-300)
      return false;
    eye = v.target + (v.position - v.target) / k;
  }
  for (int i = 0; i < 4; ++i)
  {
    OdGeVector3d dir = v.perspective ? eye - corners[i] : v.position - v.target;
    if (dir.isZeroLength())
      return false;
    dir.normalize();
    const double along = dir.dotProduct(normal);
    if (std::fabs(along) <= OdGeContext::gTol.equalVector())
      return false;
    // Solves (corner + dir * t - origin) . normal = 0. With the plane at z = 0, a corner at z = 5
    // and dir straight up, along is 1 and t is -5.
    const double t = (origin - corners[i]).dotProduct(normal) / along;
    projected[i] = corners[i] + dir * t;
    if (!std::isfinite(projected[i].x) || !std::isfinite(projected[i].y) || !std::isfinite(projected[i].z))
      return false;
  }
  return true;
}

// Bounds in plane coordinates, and the same rectangle's corners in world space. w[0] to w[1] is
// the x side and w[0] to w[3] the y side; drawGrid relies on that order when it pairs line ends.
struct Rect
{
  double loX, hiX, loY, hiY;
  OdGePoint3d w[4];
};

// The region's bounds in the coordinate system and its world corners.
Rect rectOf(const OdGePoint3d projected[4], const OdGeMatrix3d& toWorld)
{
  const OdGeMatrix3d toLocal = toWorld.inverse();
  Rect r{1e300, -1e300, 1e300, -1e300, {}};
  for (int i = 0; i < 4; ++i)
  {
    const OdGePoint3d p = toLocal * projected[i];
    r.loX = std::min(r.loX, p.x);
    r.hiX = std::max(r.hiX, p.x);
    r.loY = std::min(r.loY, p.y);
    r.hiY = std::max(r.hiY, p.y);
  }
  r.w[0] = toWorld * OdGePoint3d(r.loX, r.loY, 0);
  r.w[1] = toWorld * OdGePoint3d(r.hiX, r.loY, 0);
  r.w[2] = toWorld * OdGePoint3d(r.hiX, r.hiY, 0);
  r.w[3] = toWorld * OdGePoint3d(r.loX, r.hiY, 0);
  return r;
}

double deviceDistance(const OdGeMatrix3d& worldToDevice, const OdGePoint3d& a, const OdGePoint3d& b)
{
  const OdGePoint3d da = worldToDevice * a, db = worldToDevice * b;
  return std::hypot(db.x - da.x, db.y - da.y);
}

OdGeVector3d unit(const OdGeVector3d& v) { return v.isZeroLength() ? v : v.normal(); }

// Lines per direction at most: no view shows more lines than it has pixels.
double lineLimit(const kvnGiUcsGridDrawable::View& v) { return std::max(std::max(v.deviceWidth, v.deviceHeight), 1.0); }

// The lines of one direction: values from lo to hi every s, each from
// from + t (fromEnd - from) to to + t (toEnd - to).
void drawDirection(double lo, double hi, double s, double n, const OdGePoint3d& from, const OdGePoint3d& fromEnd,
                   const OdGePoint3d& to, const OdGePoint3d& toEnd, const OdCmEntityColor& color,
                   const OdGeVector3d& normal, const kvnGiUcsGridDrawable::LineSink& line)
{
  // Also ends for bounds that are not numbers, and keeps the division by hi - lo below from being
  // by zero.
  if (!(hi > lo))
    return;
  // Moves lo up to a multiple of s; fmod keeps the sign of lo, hence the two cases. With s = 5, lo
  // = 7 gives 7 + 5 - 2 = 10 and lo = -7 gives -7 + 2 = -5. Lines thus keep their places on the
  // plane while the view pans.
  const double first = lo + ((lo > 0 ? s : 0.0) - std::fmod(lo, s));
  for (int j = 0; j <= int(n); ++j)
  {
    const double value = first + j * s;
    if (value > hi)
      break;
    const double t = (value - lo) / (hi - lo);
    line(color, from + (fromEnd - from) * t, to + (toEnd - to) * t, normal);
  }
}

OdDbXlinePtr constructionLine(const OdGePoint3d& through, const OdGeVector3d& direction)
{
  OdDbXlinePtr xline = OdDbXline::createObject();
  xline->setBasePoint(through);
  xline->setUnitDir(unit(direction));
  return xline;
}

// The foot of p on the unbounded line through a and b.
OdGePoint3d footOn(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b)
{
  const OdGeVector3d ab = b - a;
  const double len2 = ab.lengthSqrd();
  if (len2 <= 1.4210854715202004e-14)
    return a;
  // The factor is not clamped to the edge: with a = (0,0) and b = (10,0), p = (12,4) gives 120 /
  // 100 = 1.2 and the foot (12,0).
  return a + ab * ((p - a).dotProduct(ab) / len2);
}

// Zero counts as positive, so a point on an axis still gets a cell of full size.
double signOf(double v) { return v < 0 ? -1.0 : 1.0; }

} // namespace

// ---- snap info --------------------------------------------------------------

bool kvnGridSnapInfo::cellAround(const OdGePoint3d& point, OdGePoint3d cell[4]) const
{
  if (stepX.length() < 1e-8 || stepY.length() < 1e-8)
    return false;
  const OdGeVector3d n = stepX.crossProduct(stepY);
  // Parallel steps span no plane. drawGrid starts both steps as the same vector, so no cell is
  // found until a level sets them.
  if (n.isZeroLength())
    return false;
  const OdGePlane plane(OdGePoint3d::kOrigin, n);
  const OdGePoint2d px = plane.paramOf(OdGePoint3d::kOrigin + stepX);
  const OdGePoint2d py = plane.paramOf(OdGePoint3d::kOrigin + stepY);
  const double cu = px.x + py.x, cv = px.y + py.y;
  if (!(std::fabs(cu) > 1e-12) || !(std::fabs(cv) > 1e-12))
    return false;
  const OdGePoint2d p = plane.paramOf(point);
  // Cuts back to the cell side nearer zero, then steps outward: with cu = 5, p.x = 7 gives 5 and
  // 10, p.x = -7 gives -5 and -10.
  const double ua = p.x - std::fmod(std::fabs(p.x), cu) * signOf(p.x);
  const double va = p.y - std::fmod(std::fabs(p.y), cv) * signOf(p.y);
  const double ub = ua + cu * signOf(p.x), vb = va + cv * signOf(p.y);
  cell[0] = plane.evalPoint(OdGePoint2d(ua, va));
  cell[1] = plane.evalPoint(OdGePoint2d(ub, va));
  cell[2] = plane.evalPoint(OdGePoint2d(ub, vb));
  cell[3] = plane.evalPoint(OdGePoint2d(ua, vb));
  return true;
}

// Collects the points within aperture of the cursor for the modes set in mask, where mode m has
// the bit 1 << (m - 1): 0x20 goes with 6, 0x80 with 8 and 0x200 with 10. Mode 6 dereferences
// database, so addSnapPoints and getHelpCurves refuse a null one first.
std::vector<kvnGridSnapInfo::Candidate> kvnGridSnapInfo::candidates(unsigned mask, double aperture,
                                                                    const OdGeMatrix3d& worldToScreen,
                                                                    const OdGePoint3d& pickPoint,
                                                                    const OdGePoint3d* lastPoint,
                                                                    const OdDbDatabase* database) const
{
  std::vector<Candidate> found;
  const OdGePoint3d cursor = worldToScreen * pickPoint;
  const auto inReach = [&](const OdGePoint3d& p) {
    const OdGePoint3d s = worldToScreen * p;
    return std::hypot(s.x - cursor.x, s.y - cursor.y) < aperture;
  };
  OdGePoint3d cell[4];
  const bool hasCell = cellAround(pickPoint, cell);
  if (mask & 0x20)
  {
    std::vector<OdGePoint3d> points;
    if (hasCell)
      points.assign(cell, cell + 4);
    points.push_back(OdGePoint3d::kOrigin);
    for (const OdGePoint3d& p : points)
      if (inReach(p))
        found.push_back({6, p, {database->getUCSXDIR(), database->getUCSYDIR()}});
  }
  if (!hasCell)
    return found;
  const int edges[4][2] = {{0, 1}, {2, 3}, {1, 2}, {3, 0}};
  const auto feet = [&](const OdGePoint3d& from, int mode) {
    for (const auto& e : edges)
    {
      // The foot may lie beyond the edge's ends; only the aperture limits it.
      const OdGePoint3d foot = footOn(from, cell[e[0]], cell[e[1]]);
      if (inReach(foot))
        found.push_back({mode, foot, {cell[e[1]] - cell[e[0]]}});
    }
  };
  if ((mask & 0x80) && lastPoint)
    feet(*lastPoint, 8);
  if (mask & 0x200)
    feet(pickPoint, 10);
  return found;
}

bool kvnGridSnapInfo::addSnapPoints(IKvnAddSnapPoint* manager, double aperture, const OdGeMatrix3d& worldToScreen,
                                    OdGePoint3d& pickPoint, const OdGePoint3d* lastPoint, OdDbDatabasePtr database)
{
  if (database.isNull() || !manager)
    return false;
  for (const Candidate& c : candidates(manager->snapModes(), aperture, worldToScreen, pickPoint, lastPoint, database))
  {
    manager->addSnapPoint(c.mode, c.point);
    for (const OdGeVector3d& dir : c.directions)
      manager->addHelpCurve(constructionLine(c.point, dir));
  }
  int mode = 0;
  return manager->getSnappedPoint(mode, pickPoint);
}

// Appends to curves without clearing it, and returns true even when no candidate was in reach;
// false means a missing database or manager.
bool kvnGridSnapInfo::getHelpCurves(IKvnAddSnapPoint* manager, double aperture, const OdGeMatrix3d& worldToScreen,
                                    const OdGePoint3d& pickPoint, const OdGePoint3d* lastPoint,
                                    std::vector<OdSmartPtr<OdDbCurve>>& curves, OdDbDatabasePtr database)
{
  if (database.isNull() || !manager)
    return false;
  for (const Candidate& c : candidates(manager->snapModes(), aperture, worldToScreen, pickPoint, lastPoint, database))
    for (const OdGeVector3d& dir : c.directions)
      curves.push_back(constructionLine(c.point, dir));
  return true;
}

// ---- drawable -----------------------------------------------------------------

kvnGiUcsGridDrawable::kvnGiUcsGridDrawable() = default;

kvnGiUcsGridDrawable::~kvnGiUcsGridDrawable() = default;

void kvnGiUcsGridDrawable::set(double a, double b, double c, double d, OdDbDatabasePtr database,
                               std::vector<GridLineData> lines, const OdString& materialName)
{
  m_numbers[0] = a;
  m_numbers[1] = b;
  m_numbers[2] = c;
  m_numbers[3] = d;
  m_materialName = materialName;
  m_lines = std::move(lines);
  m_database = database;
  m_materialId = database.isNull() ? OdDbObjectId()
                                   : kvnDbUcsPlane::resolveMaterialId(materialName, database,
                                                                      OD_T("kvnDefaultGiUcsGridDrawableMaterial"));
}

void kvnGiUcsGridDrawable::setLoggingCallback(void* context, LoggingCallback callback)
{
  m_loggingContext = context;
  m_loggingCallback = std::move(callback);
}

// Points into this object: valid only while the drawable lives, and its contents change with later
// draws.
IKvnSnapPointsSource* kvnGiUcsGridDrawable::getSnapPointsSource() const { return &m_snapInfo; }

IKvnSnapPointsSource* getGridSnapPoints(OdSmartPtr<OdGiDrawable> drawable)
{
  // The cast yields null for a null drawable as well as for another kind. The result holds no
  // reference, so the caller must keep the drawable alive.
  const kvnGiUcsGridDrawable* grid = dynamic_cast<const kvnGiUcsGridDrawable*>(drawable.get());
  return grid ? grid->getSnapPointsSource() : nullptr;
}

OdUInt32 kvnGiUcsGridDrawable::subSetAttributes(OdGiDrawableTraits* pTraits) const
{
  return OdGiDrawableImpl<OdGiDrawable>::subSetAttributes(pTraits) | kDrawableStandardDisplaySingleLOD;
}

// Returning false makes the framework call subViewportDraw for each viewport, which the grid needs
// because its lines depend on the view.
bool kvnGiUcsGridDrawable::subWorldDraw(OdGiWorldDraw*) const { return false; }

kvnGiUcsGridDrawable::View kvnGiUcsGridDrawable::viewOf(const OdGsView* view)
{
  View v;
  v.position = view->position();
  v.target = view->target();
  v.up = view->upVector();
  v.fieldWidth = view->fieldWidth();
  v.fieldHeight = view->fieldHeight();
  v.perspective = view->isPerspective();
  OdGsDCRect rect;
  view->getViewport(rect);
  v.deviceWidth = std::fabs(double(rect.m_max.x - rect.m_min.x));
  v.deviceHeight = std::fabs(double(rect.m_max.y - rect.m_min.y));
  v.worldToDevice = view->worldToDeviceMatrix();
  v.projectionTimesViewing = view->projectionMatrix() * view->viewingMatrix();
  return v;
}

std::pair<kvnGiUcsGridDrawable::Measures, bool> kvnGiUcsGridDrawable::drawGrid(const View& v, const OdGePoint3d& o,
                                                                               const OdGeVector3d& xAxis,
                                                                               const OdGeVector3d& yAxis,
                                                                               double minDistance,
                                                                               const LineSink& line) const
{
  const OdGeVector3d d = unit(v.target - v.position);
  const OdGeVector3d z = unit(xAxis.crossProduct(yAxis));
  if (d.isZeroLength() || z.isZeroLength())
    return {Measures(), false};
  // Above 90 degrees the viewer looks against the normal, from above the plane; straight down is
  // 180.
  const double angle = d.angleTo(z);
  const bool alongAxis = d.isParallelTo(xAxis) || d.isParallelTo(yAxis) || d.isParallelTo(z);
  // Parallel views draw from one degree above the plane upward, perspective ones only when looking
  // along the world Z axis.
  const bool drawLevels = (!v.perspective && angle >= kAboveAngle) ||
                          (v.perspective && angle > kAbovePerspectiveAngle && d.isParallelTo(OdGeVector3d::kZAxis));
  OdGePoint3d projected[4];
  if (!visibleRegion(v, o, z, projected))
    return {Measures(), false};
  OdGeMatrix3d ucs;
  ucs.setCoordSystem(o, unit(xAxis), unit(yAxis), z);
  const Rect r = rectOf(projected, ucs);
  for (int i = 0; i < 4; ++i)
    m_snapInfo.corners[i] = r.w[i];
  // Reset here so that a coarse view does not keep the finer steps of an earlier one.
  m_snapInfo.stepX = m_snapInfo.stepY = OdGeVector3d(kNoStep, kNoStep, kNoStep);

  Measures measures;
  const double limit = lineLimit(v);
  if (drawLevels)
    for (const GridLineData& level : m_lines)
    {
      const double s = level.spacing;
      if (!level.enabled || !std::isfinite(s) || s <= 0)
        continue;
      const double nY = std::trunc((r.hiY - r.loY) / s), nX = std::trunc((r.hiX - r.loX) / s);
      // nY steps of minDistance pixels each must fit: at 10 pixels, 60 steps need 600 and fit a
      // height of 800, while 100 steps do not. One fitting direction is enough to keep the level.
      const bool fitsHeight = nY > 0 && v.deviceHeight >= nY * minDistance;
      const bool fitsWidth = nX > 0 && v.deviceWidth >= nX * minDistance;
      if (!fitsHeight && !fitsWidth)
        continue;
      if (nY <= limit)
        drawDirection(r.loY, r.hiY, s, nY, r.w[0], r.w[3], r.w[1], r.w[2], level.color, z, line);
      const OdGeVector3d sy = unit(r.w[3] - r.w[0]) * s;
      // The smallest spacing wins whatever the order of the levels, so snapping uses the finest
      // accepted grid.
      if (sy.length() < m_snapInfo.stepY.length())
        m_snapInfo.stepY = sy;
      if (nX <= limit)
        drawDirection(r.loX, r.hiX, s, nX, r.w[0], r.w[1], r.w[3], r.w[2], level.color, z, line);
      const OdGeVector3d sx = unit(r.w[1] - r.w[0]) * s;
      if (sx.length() < m_snapInfo.stepX.length())
        m_snapInfo.stepX = sx;
      measures.emplace_back(deviceDistance(v.worldToDevice, r.w[0], r.w[0] + sx), s);
    }

  if (measures.empty())
  {
    // Nothing drawn: the spacings measured on the plane facing the viewer.
    OdGeVector3d a = unit(xAxis), b = unit(yAxis);
    // The facing plane needs two axes across the line of sight, so a UCS axis that runs along it
    // is dropped and the normal serves as b.
    if (unit(xAxis).isParallelTo(d))
      a = unit(yAxis), b = z;
    else if (unit(yAxis).isParallelTo(d))
      a = -unit(xAxis), b = z;
    else if (!alongAxis)
    {
      // b is perpendicular to both the line of sight and the x axis; a then becomes the x axis
      // with its part along d removed.
      b = unit(d.crossProduct(unit(xAxis)));
      a = b.crossProduct(d);
    }
    OdGePoint3d facing[4];
    if (visibleRegion(v, o, d, facing))
    {
      OdGeMatrix3d system;
      system.setCoordSystem(o, a, b, d);
      const Rect f = rectOf(facing, system);
      // Only lengths are taken: no line goes out and the snap steps stay as reset.
      for (const GridLineData& level : m_lines)
        measures.emplace_back(deviceDistance(v.worldToDevice, f.w[0], f.w[0] + unit(f.w[1] - f.w[0]) * level.spacing),
                              level.spacing);
    }
  }
  // Along an axis the caller gets all the measures and true; an oblique view gets just the first
  // one and false.
  if (alongAxis || measures.empty())
    return {measures, alongAxis && !measures.empty()};
  return {Measures(1, measures.front()), false};
}

void kvnGiUcsGridDrawable::subViewportDraw(OdGiViewportDraw* pVd) const
{
  const OdDbObjectId vpId(pVd->viewportObjectId());
  OdDbObjectPtr object = vpId.openObject();
  if (object.isNull())
    return;
  OdDbViewportTableRecordPtr vp = OdDbViewportTableRecord::cast(object);
  if (vp.isNull())
    throw OdError_NotThatKindOfClass(object->isA(), OdDbViewportTableRecord::desc());
  OdDbAbstractViewportDataPtr data = OdDbAbstractViewportData::cast(vp);
  const OdGsView* view = data.isNull() ? nullptr : data->gsView(vp);
  if (!view || m_database.isNull())
    return;
  View v = viewOf(view);
  // A viewport of no width or height gives no pixels to judge spacings by, so the view found
  // through the view system replaces it. If a step of that lookup gives null, the first view's
  // values stand.
  if (v.deviceWidth == 0 || v.deviceHeight == 0)
    if (IkvnViewSystem* views = getViewSystem())
      if (IkvnView* document = views->viewOfDatabase(m_database.get(), 0, 0, false))
        if (const OdGsView* other = document->graphicsView())
          v = viewOf(other);
  OdGiViewportGeometry& geometry = pVd->geometry();
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  const auto line = [&](const OdCmEntityColor& color, const OdGePoint3d& a, const OdGePoint3d& b,
                        const OdGeVector3d& normal) {
    traits.setTrueColor(color);
    const OdGePoint3d points[2] = {a, b};
    geometry.polyline(2, points, &normal, -1);
  };
  // The UCS is read from the drawing at each draw, so a changed one shows from the next draw on;
  // 10 is the least pixel spacing for accepting a level.
  const std::pair<Measures, bool> result =
    drawGrid(v, m_database->getUCSORG(), m_database->getUCSXDIR(), m_database->getUCSYDIR(), 10.0, line);
  if (m_loggingCallback)
    m_loggingCallback(m_loggingContext, result.first, result.second);
}
