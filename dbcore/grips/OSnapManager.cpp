/*
 * Finds the object snap point near the cursor and looks after the tracking crosses and dashed help
 * lines that go with it. snapWithCurves runs a query: the view's select() calls selected() for
 * what lies in the aperture box, checkEntitySnapPoints asks those entities for points, and
 * evaluateCandidate keeps the best in m_snapPoint, m_snapMode and m_bestDistance. Curves gathered
 * on the way feed intersectionPass and, once the cursor rests, onHelpLineTimer. The winner stays
 * as the one to beat in the next query, and subViewportDraw paints it. Help lines are real model
 * space entities, so they are taken out around a save.
 */
#include "OSnapManager.h"

#include "IkvnAppProps.h"
#include "IkvnAppSettings.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbEllipse.h"
#include "OdDbLine.h"
#include "OdDbLinetypeTable.h"
#include "OdDbLinetypeTableRecord.h"
#include "OdDbSelectionSet.h"
#include "OdEdPointTrackerWithSnapInfo.h"
#include "OdGiWorldDraw.h"
#include "OdGsViewImpl.h"
#include "OdParallelFor.h"
#include "SimplifiedViewportInfo.h"
#include "kvnConversions.h"
#include "OdDbHostAppServices.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

namespace {

// Bounds the curves selected() gathers, because intersectionPass works on pairs: 100 curves
// already make 100 * 99 / 2 = 4950 of them.
const int kMaxCurves = 100;
// More buffered points than this end the selection. Points stay in the buffer only when a
// snap-info tracker is set; the other branch of checkEntitySnapPoints empties it after each mode.
const int kStopPoints = 50;
// A list holds at most 8 points. The first walk over the drawing fills at most 7, so the first
// point hovered afterwards still fits without pushing one out.
const int kTrackingWindow = 8;
const int kInitialTracking = 7;
// Nesting of block references the tracking walk follows.
const int kMaxBlockDepth = 32;
// Below these sizes the loops run on the calling thread alone.
const int kParallelPoints = 64;
const int kParallelPairs = 16;

// The position is the rank and the lower one wins: an end point (0) beats a midpoint (2) even when
// the midpoint is nearer the cursor.
const int kPriorityOrder[] = {OdDb::kOsModeEnd,  OdDb::kOsModeStart,  OdDb::kOsModeMid,  OdDb::kOsModeCen,
                              OdDb::kOsModeIntersec, OdDb::kOsModeApint, OdDb::kOsModePerp, OdDb::kOsModeTan,
                              OdDb::kOsModeIns,  OdDb::kOsModeNear,   OdDb::kOsModePar,  OdDb::kOsModeNode,
                              OdDb::kOsModeQuad};
// Indexed by the mode's own value, so a mode added to the order above must be below 14, and the
// loop count in buildPriorities must follow.
int g_priority[14];
std::once_flag g_priorityOnce;

void buildPriorities()
{
  // Mode 0, no snap, ranks behind the listed modes; evaluateCandidate compares with this 100 to
  // recognise it.
  g_priority[0] = 100;
  for (int i = 0; i < 13; ++i)
    g_priority[kPriorityOrder[i]] = i;
}

// Null both for no tracker and for a tracker of another type; the callers then snap in the
// ordinary way.
OdEdPointTrackerWithSnapInfo* snapInfoTracker(OdEdInputTracker* tracker)
{
  return dynamic_cast<OdEdPointTrackerWithSnapInfo*>(tracker);
}

// Rounds half away from zero into the 32-bit range; the platform's error beyond it.
long roundDevice(double v)
{
  // The range test is negated so that NaN, which fails both comparisons, throws as well.
  const double r = std::round(v);
  if (!(r >= double(std::numeric_limits<OdInt32>::min()) && r <= double(std::numeric_limits<OdInt32>::max())))
    throw OdError(OdResult(310));
  return long(r);
}

// The order is from the inside out: path[0] is the entity, the enclosing nodes follow.
// addTrackingPoint compares such paths and refreshTrackingPoints multiplies transforms along them,
// so both depend on this order.
OdDbObjectIdArray pathOf(const OdGiPathNode& node)
{
  OdDbObjectIdArray path;
  for (const OdGiPathNode* n = &node; n; n = n->parent())
    path.append(OdDbObjectId(n->persistentDrawableId()));
  return path;
}

// Asks without a cursor: pick point and last point are the origin and the view transform is
// identity. It therefore suits modes whose points belong to the entity itself, here centres and
// insertion points. A refusal or an OdError gives an empty array.
OdGePoint3dArray snapPointsOf(const OdDbEntity* entity, OdDb::OsnapMode mode)
{
  OdGePoint3dArray points;
  try
  {
    if (entity->getOsnapPoints(mode, 0, OdGePoint3d::kOrigin, OdGePoint3d::kOrigin, OdGeMatrix3d::kIdentity, points) !=
        eOk)
      points.clear();
  }
  catch (const OdError&)
  {
    points.clear();
  }
  return points;
}

} // namespace

// An entity in a database is remembered by id and opened again when used; one outside is held by
// its pointer, since it has no id to find it by. onHelpLineTimer takes only references that have
// an id.
CurveRef makeCurveRef(OdDbEntity* entity, const OdGeMatrix3d& transform)
{
  CurveRef ref;
  ref.transform = transform;
  if (entity && entity->objectId().isValid())
    ref.id = entity->objectId();
  else
    ref.entity = entity;
  return ref;
}

// Takes the help lines out before a save and puts them back afterwards, also when the save is
// aborted. addRef and release do nothing because m_saveWatch owns the object; counting by others
// must not delete it.
struct OdBaseSnapManager::SaveWatch : public OdDbDatabaseReactor
{
  OdBaseSnapManager* manager = nullptr;
  void beginSave(const OdDbDatabase*, const OdString&) override { manager->helpLinesBeforeSave(); }
  void saveComplete(const OdDbDatabase*, const OdString&) override { manager->helpLinesAfterSave(); }
  void abortSave(const OdDbDatabase*) override { manager->helpLinesAfterSave(); }
  void addRef() override {}
  void release() override {}
};

OdBaseSnapManager::OdBaseSnapManager()
  : m_bestDistance(std::numeric_limits<double>::max()), m_helpLineTimer(new QTimer), m_saveWatch(new SaveWatch)
{
  std::call_once(g_priorityOnce, buildPriorities);
  m_saveWatch->manager = this;
  // The manager owns its timer: it goes with the manager.
  QObject::connect(m_helpLineTimer.get(), &QTimer::timeout, [this] {
    // Runs from Qt's event loop, which an exception must not pass through.
    try
    {
      onHelpLineTimer();
    }
    catch (const OdError&)
    {
    }
  });
  // A first interval only; readHelpLineSettings sets the configured one at the first query.
  m_helpLineTimer->start(5000);
}

OdBaseSnapManager::~OdBaseSnapManager()
{
  m_helpLineTimer->stop();
  // Help lines never outlive the manager in the drawing.
  try
  {
    removeAllHelpLines();
  }
  catch (const OdError&)
  {
  }
  // Comes after the removal above, which needs m_database to erase the lines.
  watchDatabase(nullptr);
  m_database.release();
  m_tracker = nullptr;
  m_drawViewport = nullptr;
}

// Follows one database at a time. The early return keeps the reactor from being added twice when
// query after query comes from the same drawing.
void OdBaseSnapManager::watchDatabase(OdDbDatabase* db)
{
  if (m_database.get() == db)
    return;
  if (!m_database.isNull())
    m_database->removeReactor(m_saveWatch.get());
  m_database = db;
  if (db)
    db->addReactor(m_saveWatch.get());
}

OSnapManager::~OSnapManager() = default;

// ---- modes -------------------------------------------------------------------------------

unsigned OdBaseSnapManager::snapModeBit(int mode) { return 1u << ((unsigned(mode) - 1u) % 32u); }

// Gives -1 for a mode outside the table, which evaluateCandidate ranks below the known modes. The
// table is also built here, so the answer does not depend on a manager having been constructed
// before.
int OdBaseSnapManager::modePriority(int mode)
{
  std::call_once(g_priorityOnce, buildPriorities);
  return mode >= 0 && mode < 14 ? g_priority[mode] : -1;
}

// The bits of modes 1 to 16: snapModeBit(1) is 0x1 and snapModeBit(16) is 0x8000.
unsigned OdBaseSnapManager::snapModes() { return 0xFFFF; }

// ---- IKvnAddSnapPoint ---------------------------------------------------------------------

bool OdBaseSnapManager::addSnapPointAt(int mode, const OdGePoint3d& point, const OdGePoint3d* pickPoint, OdGsView* view)
{
  // The pointer is kept, not the point, so it must stay valid for as long as addSnapPoint is
  // called after this.
  m_pickPoint = pickPoint;
  m_view = view;
  return addSnapPoint(mode, point);
}

bool OdBaseSnapManager::addSnapPoint(int mode, const OdGePoint3d& point)
{
  if (!m_pickPoint)
    return false;
  return evaluateCandidate(mode, point);
}

// True only for a held snap that differs from the point passed in; otherwise both arguments keep
// their values.
bool OdBaseSnapManager::getSnappedPoint(int& mode, OdGePoint3d& point)
{
  if (point.isEqualTo(m_snapPoint) || m_snapMode == 0 || m_snapMode >= kNoCandidate)
    return false;
  mode = m_snapMode;
  point = m_snapPoint;
  return true;
}

void OdBaseSnapManager::addHelpCurve(const OdSmartPtr<OdDbCurve>& curve)
{
  if (!curve.isNull())
    m_candidateCurves.push_back(makeCurveRef(curve.get()));
}

// ---- candidates ---------------------------------------------------------------------------

bool OdBaseSnapManager::cannotBeat(int mode) const
{
  // Strictly greater, because a mode of equal rank can still win by distance. With no snap held
  // the rank is -1 or 100 and no mode is ruled out.
  const int current = modePriority(m_snapMode);
  return current >= 0 && modePriority(mode) > current;
}

// Lets a point compete for the snap. It first has to lie near enough to the cursor on the screen,
// then rank decides, and distance only between equal ranks. Needs m_pickPoint set and
// m_worldToDevice current; it writes shared state, so the parallel loops call it under a lock.
bool OdBaseSnapManager::evaluateCandidate(int mode, const OdGePoint3d& point, bool ofHoveredEntity)
{
  // Distance is measured in device pixels and ignores depth, so points behind each other count as
  // equally near.
  const OdGePoint3d a = m_worldToDevice * *m_pickPoint, b = m_worldToDevice * point;
  const double d = std::hypot(a.x - b.x, a.y - b.y);
  const bool awayFromTheCursor = ofHoveredEntity && (mode == OdDb::kOsModeCen || mode == OdDb::kOsModeQuad ||
                                                     mode == OdDb::kOsModePerp || mode == OdDb::kOsModeTan);
  // Centre, quadrant, perpendicular and tangent points may lie far from the spot where their
  // entity is hovered, such as the centre of a big circle touched at its rim, so any finite
  // distance will do for them. The negated comparison also turns NaN away.
  if (!(d < m_hitRadius) && !(awayFromTheCursor && std::isfinite(d)))
    return false;
  const int newPriority = modePriority(mode), curPriority = modePriority(m_snapMode);
  const bool byDistance = m_bestDistance > d || m_bestDistance == 0.0;
  bool take;
  // Example: with a midpoint (2) held at 1 pixel, an end point (0) at 6 pixels takes over, while
  // another midpoint at 3 pixels does not. A mode without a rank wins only when no ranked snap is
  // held.
  if (newPriority >= 0)
    take = curPriority < 0 || newPriority < curPriority || (newPriority == curPriority && byDistance);
  else
    take = (curPriority < 0 || curPriority == 100) && byDistance;
  // An equal distance reports success without changing anything. This keeps the old snap when a
  // query repeats with the cursor unmoved: it is measured against itself and comes out equal.
  if (!take)
    return d == m_bestDistance;
  m_bestDistance = d;
  m_snapPoint = point;
  m_snapMode = mode;
  if (OdEdPointTrackerWithSnapInfo* t = snapInfoTracker(m_tracker))
  {
    // Mirrors the winner for the tracker; snapWithCurves clears bValid when a query starts, so it
    // is true only after a candidate was taken.
    t->m_SnapContext.point = point;
    t->m_SnapContext.mode = mode;
    t->m_SnapContext.bValid = true;
  }
  return true;
}

// ---- the query ----------------------------------------------------------------------------

void OdBaseSnapManager::setTracker(OdEdInputTracker* tracker)
{
  m_tracker = tracker;
  if (IkvnConsole* console = getConsole())
  {
    QString name;
    console->currentCommandName(name, nullptr);
    // Help lines belong to the command they were made in; the next command starts without them.
    if (name != m_lastCommandName)
    {
      removeAllHelpLines();
      m_lastCommandName = name;
    }
  }
}

void OdBaseSnapManager::reset()
{
  m_centerPoints.clear();
  m_insertionPoints.clear();
  removeAllHelpLines();
}

void OdBaseSnapManager::clearSnapMarker()
{
  if (m_snapMode == kNoSnap)
    return;
  // Must come before the mode is reset, as invalidateSnapMarker does nothing for mode 0.
  invalidateSnapMarker(m_snapPoint);
  m_snapMode = kNoSnap;
}

int OdBaseSnapManager::databaseAperture(OdDbDatabase* database)
{
  if (!database || !database->appServices())
    return 0;
  return int(OdInt16(database->appServices()->getAPERTURE()));
}

bool OdBaseSnapManager::snap(OdGsView* view, OdGePoint3d& point, const OdGePoint3d* lastPoint,
                             bool* trackingChangedOut, bool* cancelFlag)
{
  // The flag belongs to the caller. The destructor drops the pointer on return and on a throw
  // alike, so that a later timer tick or query does not read a variable that is gone.
  struct Clear
  {
    bool*& flag;
    ~Clear() { flag = nullptr; }
  } clear{m_cancelFlag};
  m_cancelFlag = cancelFlag;
  return snapWithCurves(view, point, lastPoint, trackingChangedOut, std::vector<OdDbEntityPtr>());
}

// Runs one query in the numbered steps below. The result tells whether the snap point differs from
// that of the previous query, not whether there is one; point is moved onto the snap only when a
// real mode won. Throws eNotThatKindOfClass when the view leads to no database.
bool OdBaseSnapManager::snapWithCurves(OdGsView* view, OdGePoint3d& point, const OdGePoint3d* lastPoint,
                                       bool* trackingChangedOut, const std::vector<OdDbEntityPtr>& extraCurves)
{
  // 1-2
  if (OdEdPointTrackerWithSnapInfo* t = snapInfoTracker(m_tracker))
    t->m_SnapContext.bValid = false;
  m_trackingChanged = false;
  if (trackingChangedOut)
    *trackingChangedOut = false;
  m_pointBuffer.clear();
  m_view = view;
  m_worldToDevice = view->worldToDeviceMatrix();
  // 3
  OdGiContext* context = view->userGiContext();
  OdDbDatabase* db = context ? OdDbDatabase::cast(context->database()).get() : nullptr;
  if (!db)
    throw OdError(eNotThatKindOfClass);
  watchDatabase(db);
  // 4-5
  m_pickPoint = &point;
  m_lastPoint = lastPoint;
  m_candidateCurves.clear();
  m_blockReferences.clear();
  m_pairCount = 0;
  m_inputFlags = 0;
  m_workingSet.release();
  if (IkvnConsole* console = getConsole())
  {
    if (IkvnInputHelper* helper = console->inputHelper())
      helper->modifierFlags(m_inputFlags, QGuiApplication::queryKeyboardModifiers(), 0, 0x7FFFFFF);
    // What is in this selection set is skipped by selected(), so such objects offer no snap
    // points.
    m_workingSet = console->selectionSetOf(db);
  }
  // 6
  m_lastSnapTime = now();
  readHelpLineSettings();
  // 7
  const unsigned modes = snapModes();
  const unsigned intersec = snapModeBit(OdDb::kOsModeIntersec);
  if (modes & intersec)
    for (const OdDbEntityPtr& curve : extraCurves)
      if (!curve.isNull())
        m_candidateCurves.push_back(makeCurveRef(curve.get()));
  // 8: the previous snap stays the one to beat while it still holds.
  const OdGePoint3d previousPoint = m_snapPoint;
  const int previousMode = m_snapMode;
  // Still measured with the previous query's hit radius, as the new aperture is read in step 10.
  // The old snap stays if the cursor came nearer, did not move, or stood exactly on it before and
  // is still in reach; otherwise the search starts afresh.
  if (m_snapMode == 0 || !evaluateCandidate(previousMode, previousPoint))
  {
    m_bestDistance = std::numeric_limits<double>::max();
    // 1e100 stands for nowhere; the repainting at the end tests for it, because roundDevice would
    // throw for such a point.
    m_snapPoint = OdGePoint3d(1e100, 1e100, 1e100);
    m_snapMode = kNoCandidate;
  }
  // 9
  const OdGePoint3d device = m_worldToDevice * point;
  // Leaves before roundDevice, which throws for a device point that is NaN or infinite.
  if (!std::isnormal(device.x) || !std::isnormal(device.y))
    return false;
  // 10
  const int a = databaseAperture(db);
  const long X = roundDevice(device.x), Y = roundDevice(device.y);
  // With an aperture of 10 and the cursor at (200, 150) the box runs from (190, 140) to (210,
  // 160). The box only picks entities; a point near its corner, 14 pixels away, is still outside
  // the hit radius of 10.
  const OdGsDCPoint box[2] = {OdGsDCPoint(X - a, Y - a), OdGsDCPoint(X + a, Y + a)};
  m_hitRadius = a;
  // 11-13
  {
    OdGsViewImpl* impl = dynamic_cast<OdGsViewImpl*>(view);
    // Marks the view as being in a snap query for the length of the selection; the destructor
    // takes the mark back even when select() throws. A view of another class gives a null impl and
    // goes unmarked.
    struct Flag
    {
      OdGsViewImpl* impl;
      Flag(OdGsViewImpl* v) : impl(v)
      {
        if (impl)
          impl->setViewFlags(impl->viewFlags() | OdGsViewImpl::kSnapQuery);
      }
      ~Flag()
      {
        if (impl)
          impl->setViewFlags(impl->viewFlags() & ~OdUInt32(OdGsViewImpl::kSnapQuery));
      }
    } flag(impl);
    if (!cancelled())
    {
      view->select(box, 2, this, OdGsView::kCrossing);
      // With help lines switched off this removes those still standing; otherwise it usually
      // returns early, as the idle clock has just been restarted.
      if (!cancelled())
        onHelpLineTimer();
      // The costly pass is left out where it cannot matter: a filled buffer means a tracker's
      // target has already given points, and a held end, start, mid or centre snap (ranks 0 to 3)
      // outranks an intersection (4).
      if (!cancelled() && (modes & intersec) && m_candidateCurves.size() > 1 && m_pointBuffer.empty() &&
          !cannotBeat(OdDb::kOsModeIntersec))
        intersectionPass();
    }
  }
  m_workingSet.release();
  // 14
  if (m_snapMode < 1 || m_snapMode > 99)
  {
    if (previousMode >= 1 && previousMode <= 99)
      invalidateSnapMarker(previousPoint);
    // Set only now, because invalidateSnapMarker above needs a mode other than 0.
    m_snapMode = 0;
  }
  else
    point = m_snapPoint;
  // 15-16
  const bool changed = !m_snapPoint.isEqualTo(previousPoint);
  if (changed && m_snapMode != 0)
  {
    // Twice the marker size to each side, since glyphs reach beyond the size itself; the centre
    // circle has 1.4 times it as radius.
    const int s = 2 * snapMarkerSize();
    if (previousPoint.x < 1e100)
      invalidateAround(previousPoint, s);
    if (m_snapPoint.x < 1e100)
      invalidateAround(m_snapPoint, s);
  }
  if (trackingChangedOut)
    *trackingChangedOut = m_trackingChanged;
  return changed;
}

// ---- the selection reactor ----------------------------------------------------------------

OdUInt32 OdBaseSnapManager::selected(const OdGiPathNode& pathNode, const OdGiViewport& viewInfo)
{
  // M takes the entity's coordinates to world; its inverse brings the cursor into them.
  OdGeMatrix3d M;
  if (const SimplifiedViewportInfo* simple = dynamic_cast<const SimplifiedViewportInfo*>(&viewInfo))
    M = simple->modelTransform();
  else
    M = viewInfo.getEyeToWorldTransform() * viewInfo.getModelToEyeTransform();
  const OdGeMatrix3d Minv = M.inverse();
  if (cancelled())
    return kBreak;
  const OdDbObjectId id(pathNode.persistentDrawableId());
  const unsigned modes0 = snapModes();
  if (id.isNull() || id.isErased())
  {
    if (pathNode.transientDrawable() != static_cast<const OdGiDrawable*>(this))
      return kContinue;
    // The crosses of the tracking points: the marker names the record.
    const OdGsMarker m = pathNode.selectionMarker();
    if (m < 0)
      return kContinue;
    // subViewportDraw numbers the crosses of both lists from 0, so marker 2 offers the third
    // centre and the third insertion point alike; the size checks cover lists of different length.
    if ((modes0 & snapModeBit(OdDb::kOsModeCen)) && size_t(m) < m_centerPoints.size())
      evaluateCandidate(OdDb::kOsModeCen, m_centerPoints[size_t(m)].point);
    if ((modes0 & snapModeBit(OdDb::kOsModeIns)) && size_t(m) < m_insertionPoints.size())
      evaluateCandidate(OdDb::kOsModeIns, m_insertionPoints[size_t(m)].point);
    return kContinue;
  }
  if (!m_workingSet.isNull() && m_workingSet->isMember(id))
    return kSkipDrawable;
  OdDbEntityPtr entity = OdDbEntity::cast(id.safeOpenObject());
  if (entity.isNull())
    throw OdError(eNotThatKindOfClass);
  unsigned modes = modes0;
  // Help lines are made from these curves too, so they are gathered even when intersection
  // snapping is off. M is stored because the same curve can be met under different block
  // transforms.
  if (((modes & snapModeBit(OdDb::kOsModeIntersec)) || m_autoHelpLinesOn) &&
      int(m_candidateCurves.size()) < kMaxCurves && entity->isKindOf(OdDbCurve::desc()))
    m_candidateCurves.push_back(makeCurveRef(entity.get(), M));
  if (entity->isKindOf(OdDbBlockReference::desc()) && !m_blockReferences.contains(id))
    m_blockReferences.append(id);
  // Perpendicular and tangent points are built from the previous point, so without one these modes
  // are not asked.
  if (!m_lastPoint)
    modes &= ~(snapModeBit(OdDb::kOsModePerp) | snapModeBit(OdDb::kOsModeTan));
  checkEntitySnapPoints(entity.get(), pathNode, modes, pathNode.selectionMarker(), M, Minv,
                        viewInfo.getWorldToEyeTransform());
  if (int(m_pointBuffer.size()) > kStopPoints)
    return kBreak;
  // Model space entities other than references let the selection go on. For references and for
  // entities owned by other blocks that depends on kNestedPick in the input flags.
  if (m_database.get() && entity->ownerId() == m_database->getModelSpaceId() &&
      !entity->isKindOf(OdDbBlockReference::desc()))
    return kContinue;
  return (m_inputFlags & IkvnInputHelper::kNestedPick) ? kContinue : kSkipDrawable;
}

bool OdBaseSnapManager::selected(const OdGiDrawableDesc& drawableDesc)
{
  // Answers for a drawable known only by its persistent id: true when it is a block reference the
  // other overload has recorded in this query.
  return drawableDesc.persistId && m_blockReferences.contains(OdDbObjectId(drawableDesc.persistId));
}

// Asks one entity for its points in one of two ways. Without a snap-info tracker the enabled modes
// are tried in turn and centres and insertion points also go to the tracking lists. With one, only
// the tracker's target entity is asked, for the modes the tracker names, and the modes argument
// plays no part.
void OdBaseSnapManager::checkEntitySnapPoints(OdDbEntity* entity, const OdGiPathNode& pathNode, unsigned modes,
                                              OdGsMarker marker, const OdGeMatrix3d& M, const OdGeMatrix3d& Minv,
                                              const OdGeMatrix3d& worldToEye)
{
  // The entity works in its own coordinates, so the points go in through Minv and the answers come
  // back through M. The origin used without a last point is harmless, as selected() has then
  // removed the modes that need it.
  const OdGePoint3d p = Minv * *m_pickPoint;
  const OdGePoint3d l = m_lastPoint ? Minv * *m_lastPoint : OdGePoint3d::kOrigin;
  // Turns an OdError into an error code, so an entity that cannot answer one mode does not end the
  // whole selection.
  auto query = [&](int mode) {
    try
    {
      return entity->getOsnapPoints(OdDb::OsnapMode(mode), marker, p, l, worldToEye, m_pointBuffer);
    }
    catch (const OdError&)
    {
      return eInvalidInput;
    }
  };

  OdEdPointTrackerWithSnapInfo* t = snapInfoTracker(m_tracker);
  if (!t)
  {
    for (int mode = OdDb::kOsModeEnd; mode <= OdDb::kOsModeNear; ++mode)
    {
      if (!(modes & snapModeBit(mode)))
        continue;
      // A mode that cannot beat the current candidate is not asked (centres
      // and insertion points still go to the tracking lists).
      const bool tracked = mode == OdDb::kOsModeCen || mode == OdDb::kOsModeIns;
      if (!tracked && cannotBeat(mode))
        continue;
      m_pointBuffer.clear();
      if (query(mode) != eOk)
      {
        m_pointBuffer.clear();
        continue;
      }
      const int n = int(m_pointBuffer.size());
      if (n == 0)
        continue;
      TrackingPoint record;
      if (tracked)
      {
        // The path is built once per mode and shared by its points, and only where a record is
        // going to be stored.
        record.path = pathOf(pathNode);
        record.marker = pathNode.selectionMarker();
      }
      TrackingPoints& list = mode == OdDb::kOsModeCen ? m_centerPoints : m_insertionPoints;
      OdGePoint3d* points = m_pointBuffer.asArrayPtr();
      auto take = [&](const OdGePoint3d& w) {
        evaluateCandidate(mode, w, true);
        if (tracked)
        {
          TrackingPoint r = record;
          r.point = w;
          addTrackingPoint(list, r);
          m_trackingChanged = true;
        }
      };
      if (n > kParallelPoints)
      {
        // Only the transform runs in parallel. Candidates and tracking lists are shared, so they
        // change under the lock; the order in which points are taken is then not fixed.
        std::mutex taking;
        odParallelFor(0, n, [&](int k) {
          if (cancelled())
            return;
          const OdGePoint3d w = M * points[k];
          const std::lock_guard<std::mutex> lock(taking);
          take(w);
        }, 0);
      }
      else
        for (int k = 0; k < n && !cancelled(); ++k)
          take(M * points[k]);
      m_pointBuffer.clear();
    }
    return;
  }

  if (!t->isTargetEntity(entity))
    return;
  // Puts the normal hit radius back on leaving, also on a throw, so the wide one applies to the
  // target entity alone.
  struct Radius
  {
    double& radius;
    double saved;
    ~Radius() { radius = saved; }
  } radius{m_hitRadius, m_hitRadius};
  // In device pixels: ordinary modes of the target, such as an end point, then compete from 1500
  // pixels away instead of from inside the aperture.
  m_hitRadius = 1500.0;
  OdArray<int> wanted;
  t->getSnapModes(entity, wanted);
  for (int mode : wanted)
  {
    // Points of the modes pile up in the buffer here. Remembering where this mode starts lets a
    // failed query be cut off without losing earlier points, and keeps M from being applied to
    // them twice.
    const unsigned before = m_pointBuffer.size();
    if (query(mode) != eOk)
    {
      m_pointBuffer.resize(before);
      continue;
    }
    t->m_SnapContext.entId = entity->objectId();
    t->m_SnapContext.marker = marker;
    for (unsigned k = before; k < m_pointBuffer.size(); ++k)
    {
      m_pointBuffer[k] = M * m_pointBuffer[k];
      evaluateCandidate(mode, m_pointBuffer[k], true);
    }
  }
}

void OdBaseSnapManager::intersectionPass()
{
  // Every curve is opened here, on the calling thread; the loop only reads.
  const int n = int(m_candidateCurves.size());
  std::vector<OdDbEntityPtr> curves(static_cast<size_t>(n)), world(static_cast<size_t>(n));
  bool mixed = false;
  for (int i = 0; i < n; ++i)
  {
    const CurveRef& ref = m_candidateCurves[size_t(i)];
    try
    {
      // A curve that does not open leaves an empty slot instead of being dropped, so that an index
      // means the same curve in curves, world and m_candidateCurves.
      OdDbEntityPtr e = ref.entity.isNull() ? OdDbEntity::cast(ref.id.openObject()) : ref.entity;
      if (!e.isNull() && e->isKindOf(OdDbCurve::desc()))
        curves[size_t(i)] = e;
    }
    catch (const OdError&)
    {
    }
    // Comparing with the first is enough: if none differs from it, they share one transform and no
    // copies are needed.
    mixed = mixed || !ref.transform.isEqualTo(m_candidateCurves[0].transform);
  }
  // Curves of different coordinate systems meet as world copies.
  if (mixed)
    for (int i = 0; i < n; ++i)
    {
      if (curves[size_t(i)].isNull())
        continue;
      const OdGeMatrix3d& T = m_candidateCurves[size_t(i)].transform;
      if (T.isIdentity())
        world[size_t(i)] = curves[size_t(i)];
      else
      {
        try
        {
          OdDbEntityPtr copy;
          // Where no copy can be made the slot stays null, and the curve then meets only curves
          // that have its own transform.
          if (curves[size_t(i)]->getTransformedCopy(T, copy) == eOk)
            world[size_t(i)] = copy;
        }
        catch (const OdError&)
        {
        }
      }
    }
  std::vector<std::pair<int, int>> pairs;
  // Each pair comes once, with i below j: four usable curves give six pairs.
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (!curves[size_t(i)].isNull() && !curves[size_t(j)].isNull())
        pairs.emplace_back(i, j);
  m_pairCount = int(pairs.size());
  const int count = int(pairs.size());
  auto intersect = [&](int k) {
    const int i = pairs[size_t(k)].first, j = pairs[size_t(k)].second;
    const OdGeMatrix3d& Ti = m_candidateCurves[size_t(i)].transform;
    // Curves under one transform are intersected in their own coordinates and take() brings the
    // points to world with Ti; world copies give world points already. The flag travels with the
    // points so that take() can tell the two apart.
    const bool same = Ti.isEqualTo(m_candidateCurves[size_t(j)].transform);
    OdGePoint3dArray points;
    try
    {
      if (same)
        curves[size_t(i)]->intersectWith(curves[size_t(j)].get(), OdDb::kExtendBoth, points, 0, 0);
      else if (!world[size_t(i)].isNull() && !world[size_t(j)].isNull())
        world[size_t(i)]->intersectWith(world[size_t(j)].get(), OdDb::kExtendBoth, points, 0, 0);
    }
    catch (...)
    {
      // A pair that fails counts as one without points, so the other pairs still run.
      points.clear();
    }
    return std::make_pair(same, points);
  };
  auto take = [&](int k, bool same, const OdGePoint3dArray& points) {
    const OdGeMatrix3d& Ti = m_candidateCurves[size_t(pairs[size_t(k)].first)].transform;
    // Both curves were extended, so a point may lie far off their ends; the hit radius in
    // evaluateCandidate keeps only those near the cursor.
    if (!cancelled())
      for (const OdGePoint3d& q : points)
        evaluateCandidate(OdDb::kOsModeIntersec, same ? Ti * q : q);
  };
  // Six curves make 15 pairs and stay on this thread, seven make 21 and run in parallel. The
  // intersecting itself is done outside the lock.
  if (count > kParallelPairs)
  {
    std::mutex taking;
    odParallelFor(0, count, [&](int k) {
      if (cancelled())
        return;
      const auto found = intersect(k);
      const std::lock_guard<std::mutex> lock(taking);
      take(k, found.first, found.second);
    }, 0);
  }
  else
    for (int k = 0; k < count && !cancelled(); ++k)
    {
      const auto found = intersect(k);
      take(k, found.first, found.second);
    }
}

// ---- tracking points ----------------------------------------------------------------------

bool OdBaseSnapManager::addTrackingPoint(TrackingPoints& list, const TrackingPoint& record)
{
  // Path and marker identify a record, not the point: hovering an entity again adds nothing, and
  // of several points given under the same marker only the first gets in.
  for (const TrackingPoint& r : list)
    if (r.marker == record.marker && r.path == record.path)
      return false;
  // The oldest record makes room, so the list never grows past kTrackingWindow here.
  if (int(list.size()) > kTrackingWindow - 1)
    list.erase(list.begin());
  list.push_back(record);
  return true;
}

// Fills the tracking lists from the space the user works in. False only when the object is no
// database; a space that does not open leaves the lists empty and still returns true.
bool OdBaseSnapManager::initTrackingPoints(OdRxObject* database)
{
  m_centerPoints.clear();
  m_insertionPoints.clear();
  OdDbDatabase* db = OdDbDatabase::cast(database).get();
  if (!db)
    return false;
  m_dashedLinetypeId = ensureLinetype(db, OD_T("Dashed"));
  OdDbObjectId spaceId = db->currentSpaceId();
  // A layout with one of its model viewports active walks model space.
  if (spaceId != db->getModelSpaceId() && db->getCVPORT() > 1)
    spaceId = db->getModelSpaceId();
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(spaceId.openObject());
  if (space.isNull())
    return true;
  m_trackingBlockWalks = 0;
  BlockTrackingPoints found;
  std::map<OdDbObjectId, BlockTrackingPoints> blocks;
  std::vector<OdDbObjectId> onPath;
  collectBlockTrackingPoints(space.get(), found, blocks, onPath);
  for (const BlockTrackingPoints::Item& item : found.items)
  {
    TrackingPoint record;
    record.path = item.path;
    for (const OdGePoint3d& c : item.centres)
    {
      record.point = c;
      // Appended directly and not through addTrackingPoint, which would drop further points of an
      // entity because they share its path. The limit was already kept while collecting.
      m_centerPoints.push_back(record);
    }
    for (const OdGePoint3d& c : item.inserts)
    {
      record.point = c;
      m_insertionPoints.push_back(record);
    }
  }
  return true;
}

// Centres and insertion points are counted apart, each up to kInitialTracking over the whole
// block. With 5 centres held, an entity offering 4 more gets 2 of them in. An entity that adds
// nothing leaves no item.
void OdBaseSnapManager::BlockTrackingPoints::add(const OdDbObjectIdArray& path, const OdGePoint3dArray& centres,
                                                 const OdGePoint3dArray& inserts, const OdGeMatrix3d& M)
{
  Item item;
  item.path = path;
  for (const OdGePoint3d& c : centres)
    if (centreCount + int(item.centres.size()) < kInitialTracking)
      item.centres.append(M * c);
  for (const OdGePoint3d& c : inserts)
    if (insertCount + int(item.inserts.size()) < kInitialTracking)
      item.inserts.append(M * c);
  if (item.centres.isEmpty() && item.inserts.isEmpty())
    return;
  centreCount += int(item.centres.size());
  insertCount += int(item.inserts.size());
  items.push_back(item);
}

void OdBaseSnapManager::collectBlockTrackingPoints(OdDbBlockTableRecord* pBlock, BlockTrackingPoints& points,
                                                   std::map<OdDbObjectId, BlockTrackingPoints>& blocks,
                                                   std::vector<OdDbObjectId>& onPath)
{
  // The points of a block in its own coordinates, in walk order, as many as
  // the lists take: past kInitialTracking centres the walk stops, as the
  // lists' would. Each block is walked once; its references place its points.
  // A block already on the path (inside itself) and blocks deeper than
  // kMaxBlockDepth are left out.
  ++m_trackingBlockWalks;
  onPath.push_back(pBlock->objectId());
  for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
  {
    // Only centres end the walk; insertion points past the limit are dropped by add() while the
    // search for centres goes on.
    if (points.centreCount >= kInitialTracking)
      break;
    OdDbEntityPtr entity = it->entity();
    if (entity.isNull())
      continue;
    if (entity->isKindOf(OdDbBlockReference::desc()))
    {
      const OdDbBlockReference* ref = static_cast<const OdDbBlockReference*>(entity.get());
      const OdDbObjectId inner = ref->blockTableRecord();
      if (int(onPath.size()) > kMaxBlockDepth || std::find(onPath.begin(), onPath.end(), inner) != onPath.end())
        continue;
      auto known = blocks.find(inner);
      if (known == blocks.end())
      {
        OdDbBlockTableRecordPtr innerBlock = OdDbBlockTableRecord::cast(inner.openObject());
        if (innerBlock.isNull())
          continue;
        BlockTrackingPoints innerPoints;
        collectBlockTrackingPoints(innerBlock.get(), innerPoints, blocks, onPath);
        // Stored in the block's own coordinates, so that one entry serves each reference under its
        // own transform.
        known = blocks.emplace(inner, std::move(innerPoints)).first;
      }
      const OdGeMatrix3d M = ref->blockTransform();
      for (const BlockTrackingPoints::Item& item : known->second.items)
      {
        if (points.centreCount >= kInitialTracking)
          break;
        OdDbObjectIdArray path = item.path;
        // The reference goes behind the inner path, giving the same inside-out order as pathOf.
        path.append(ref->objectId());
        points.add(path, item.centres, item.inserts, M);
      }
      continue;
    }
    OdDbObjectIdArray path;
    path.append(entity->objectId());
    points.add(path, snapPointsOf(entity.get(), OdDb::kOsModeCen),
               snapPointsOf(entity.get(), OdDb::kOsModeIns), OdGeMatrix3d::kIdentity);
  }
  onPath.pop_back();
}

void OdBaseSnapManager::refreshTrackingPoints()
{
  // Each list follows its own entities: a record whose entity is gone goes,
  // the others take the entity's first point of their mode, under the
  // transforms of the references on their path.
  auto refresh = [](TrackingPoints& list, OdDb::OsnapMode mode) {
    // Runs from the back, so an erased record does not shift those still to be visited.
    for (size_t k = list.size(); k-- > 0;)
    {
      TrackingPoint& r = list[k];
      if (r.path.isEmpty())
        continue;
      OdDbEntityPtr entity;
      try
      {
        entity = OdDbEntity::cast(r.path[0].openObject());
      }
      catch (const OdError&)
      {
      }
      if (entity.isNull())
      {
        list.erase(list.begin() + long(k));
        continue;
      }
      OdGeMatrix3d M;
      // Starts with the outermost node: for the path {entity, inner, outer} the result is outer *
      // inner. Nodes that are not block references are passed over.
      for (unsigned i = r.path.size(); i-- > 1;)
      {
        OdDbBlockReferencePtr ref = OdDbBlockReference::cast(r.path[i].openObject());
        if (!ref.isNull())
          M = M * ref->blockTransform();
      }
      const OdGePoint3dArray points = snapPointsOf(entity.get(), mode);
      // Without a point of this mode the record keeps its last position.
      if (!points.isEmpty())
        r.point = M * points[0];
    }
  };
  refresh(m_centerPoints, OdDb::kOsModeCen);
  refresh(m_insertionPoints, OdDb::kOsModeIns);
}

// ---- markers and repainting ---------------------------------------------------------------

namespace {
OdCmEntityColor indexedColor(OdInt16 index)
{
  OdCmEntityColor c(OdCmEntityColor::kByColor);
  c.setColorIndex(index);
  return c;
}
} // namespace

OdCmEntityColor OdBaseSnapManager::snapMarkerColor() const { return indexedColor(2); }
OdCmEntityColor OdBaseSnapManager::centerPointColor() const { return indexedColor(7); }
OdCmEntityColor OdBaseSnapManager::insertionPointColor() const { return indexedColor(4); }

int OdBaseSnapManager::snapMarkerSize() const
{
  IkvnAppProps* props = getAppProps();
  const int size = props ? int(OdInt16(props->intValue(OD_T("Options/Display/SnapMarkerSize"), 5))) : 5;
  // Held between 1 and 64 pixels: a setting of 0 gives 1, one of 200 gives 64.
  return std::min(64, std::max(1, size));
}

void OdBaseSnapManager::invalidateAround(const OdGePoint3d& point, int halfSize)
{
  if (!m_view)
    return;
  const OdGePoint3d d = m_worldToDevice * point;
  // roundDevice throws for a point outside the 32-bit device range, so callers keep the 1e100
  // placeholder away from here.
  const long X = roundDevice(d.x), Y = roundDevice(d.y);
  m_view->invalidate(OdGsDCRect(X - halfSize, X + halfSize, Y - halfSize, Y + halfSize));
}

void OdBaseSnapManager::invalidateSnapMarker(const OdGePoint3d& point)
{
  if (m_snapMode == 0)
    return;
  invalidateAround(point, 2 * snapMarkerSize());
}

void OdBaseSnapManager::invalidateTrackingPoints(const TrackingPoints& list)
{
  const int s = snapMarkerSize();
  for (const TrackingPoint& r : list)
    invalidateAround(r.point, s);
}

void OdBaseSnapManager::subViewportDraw(OdGiViewportDraw* vd) const
{
  const OdGiViewport& vp = vd->viewport();
  m_drawViewport = &vp;
  const OdGeMatrix3d W = vp.getWorldToEyeTransform();
  OdGePoint2d density;
  // Pixels per drawing unit at the camera target make the glyphs equally large at any zoom: at 20
  // pixels per unit e, one pixel, is 0.05 units, and t for a size of 5 is 0.25.
  vp.getNumPixelsInUnitSquare(vp.getCameraTarget(), density, true);
  const double e = density.x != 0.0 ? 1.0 / density.x : 1.0;
  const double t = snapMarkerSize() * e;
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  OdGiViewportGeometry& geom = vd->geometry();
  const OdUInt32 oldFlags = traits.drawFlags();
  if (!(oldFlags & 0x80))
    traits.setDrawFlags(oldFlags | 0x80);

  auto closed = [&](std::initializer_list<OdGePoint3d> pts) {
    std::vector<OdGePoint3d> v(pts);
    geom.polygonEye(OdUInt32(v.size()), v.data());
  };
  auto open = [&](std::initializer_list<OdGePoint3d> pts) {
    std::vector<OdGePoint3d> v(pts);
    geom.polylineEye(OdUInt32(v.size()), v.data());
  };
  auto circle = [&](const OdGePoint3d& centre, double r) {
    // circle() takes model coordinates while the centre is in eye coordinates, so the eye-to-world
    // transform is pushed for this one call.
    geom.pushModelTransform(vp.getEyeToWorldTransform());
    geom.circle(centre, r, OdGeVector3d::kZAxis);
    geom.popModelTransform();
  };

  if (m_snapMode >= 1 && m_snapMode <= 99)
  {
    traits.setTrueColor(snapMarkerColor());
    traits.setFillType(kOdGiFillNever);
    traits.setSelectionMarker(0);
    // The glyph is laid out around this point in the eye plane with z at 0, so it faces the viewer
    // whatever the view direction.
    OdGePoint3d c = W * m_snapPoint;
    vp.doPerspective(c);
    const double cx = c.x, cy = c.y;
    auto P = [](double x, double y) { return OdGePoint3d(x, y, 0.0); };
    switch (m_snapMode)
    {
    case OdDb::kOsModeEnd:
      // Drawn twice, one pixel apart, to make the outline look thicker; other glyphs below do the
      // same with e.
      for (double s : {t, t + e})
        closed({P(cx + s, cy + s), P(cx - s, cy + s), P(cx - s, cy - s), P(cx + s, cy - s)});
      break;
    case OdDb::kOsModeMid:
      closed({P(cx - 1.2 * t, cy - 0.6 * t), P(cx, cy + 1.4 * t), P(cx + 1.2 * t, cy - 0.6 * t)});
      closed({P(cx - 1.2 * t - e, cy - 0.6 * t - e), P(cx, cy + 1.4 * t + e), P(cx + 1.2 * t + e, cy - 0.6 * t - e)});
      break;
    case OdDb::kOsModeCen:
      circle(P(cx, cy), 1.4 * t);
      break;
    case OdDb::kOsModeQuad:
      closed({P(cx, cy - t), P(cx - t, cy), P(cx, cy + t), P(cx + t, cy)});
      closed({P(cx, cy - t - e), P(cx - t - e, cy), P(cx, cy + t + e), P(cx + t + e, cy)});
      break;
    case OdDb::kOsModePerp:
      open({P(cx - t, cy + t + e), P(cx - t, cy - t), P(cx + t + e, cy - t)});
      open({P(cx - t - e, cy + t + e), P(cx - t - e, cy - t - e), P(cx + t + e, cy - t - e)});
      open({P(cx - t, cy), P(cx, cy), P(cx, cy - t)});
      open({P(cx - t - e, cy + e), P(cx + e, cy + e), P(cx + e, cy - t)});
      break;
    case OdDb::kOsModeTan:
      circle(P(cx, cy), t);
      open({P(cx - t, cy + t), P(cx + t, cy + t)});
      open({P(cx - t, cy + t + e), P(cx + t, cy + t + e)});
      break;
    case OdDb::kOsModeNear:
      // The corners are joined crosswise, which gives an hourglass and not a square.
      for (double s : {t, t + e})
        closed({P(cx + s, cy + s), P(cx - s, cy + s), P(cx + s, cy - s), P(cx - s, cy - s)});
      break;
    default:
      // Modes without a glyph of their own, intersection among them, get a cross inside a square.
      closed({P(cx - t, cy + t), P(cx + t, cy - t)});
      closed({P(cx - t, cy - t), P(cx + t, cy + t)});
      closed({P(cx + t + e, cy + t + e), P(cx - t - e, cy + t + e), P(cx - t - e, cy - t - e),
              P(cx + t + e, cy - t - e)});
      break;
    }
  }
  auto crosses = [&](const TrackingPoints& list, const OdCmEntityColor& color) {
    if (list.empty())
      return;
    traits.setTrueColor(color);
    for (size_t i = 0; i < list.size(); ++i)
    {
      // The marker is the index in the list; selected() reads it back to find the point.
      traits.setSelectionMarker(OdGsMarker(i));
      const OdGePoint3d q = W * list[i].point;
      closed({OdGePoint3d(q.x, q.y + t, 0.0), OdGePoint3d(q.x, q.y - t, 0.0)});
      closed({OdGePoint3d(q.x + t, q.y, 0.0), OdGePoint3d(q.x - t, q.y, 0.0)});
    }
  };
  crosses(m_centerPoints, centerPointColor());
  crosses(m_insertionPoints, insertionPointColor());
  if (!(oldFlags & 0x80))
    traits.setDrawFlags(oldFlags);
}

// ---- help lines ---------------------------------------------------------------------------

void OdBaseSnapManager::readHelpLineSettings()
{
  IkvnAppProps* props = getAppProps();
  m_autoHelpLinesOn = props ? props->boolValue(OD_T("Vars/AutoHelpLines"), true) : true;
  const int timeout = props ? int(props->intValue(OD_T("Vars/AutoHelpLinesTimeout"), 1000)) : 1000;
  m_helpLineTimeout = std::max(100, timeout);
  // Set only when it differs, because setInterval restarts a running timer, and with frequent
  // queries it would then never fire.
  if (m_helpLineTimer->interval() != m_helpLineTimeout)
    m_helpLineTimer->setInterval(m_helpLineTimeout);
  if (m_autoHelpLinesOn)
  {
    if (!m_helpLineTimer->isActive())
      m_helpLineTimer->start();
  }
  else if (m_helpLineTimer->isActive())
    m_helpLineTimer->stop();
}

OdUInt32 OdBaseSnapManager::helpLineKey(const OdDbObjectId& id) { return OdUInt32(OdUInt64(id.getHandle()) & 0xFFFFFFFFu); }

// Makes the full curve of which the source is a piece: a circle for an arc, a whole ellipse for an
// elliptical arc, an endless line for a line. Null for other curves and where there is nothing to
// extend. The result belongs to no database until addHelpLine appends it.
OdDbEntityPtr OdBaseSnapManager::makeHelpLine(const OdDbCurve* source)
{
  const double kFull = 359.0;
  if (const OdDbArc* arc = OdDbArc::cast(source).get())
  {
    // An arc from 30 to 120 degrees spans 90 and gets its circle; one from 0 to 360 is as good as
    // closed and gets none.
    if (std::fabs(arc->startAngle() - arc->endAngle()) * 180.0 / M_PI >= kFull)
      return OdDbEntityPtr();
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setCenter(arc->center());
    circle->setRadius(arc->radius());
    circle->setNormal(arc->normal());
    return circle;
  }
  if (const OdDbEllipse* ellipse = OdDbEllipse::cast(source).get())
  {
    if (std::fabs(ellipse->startAngle() - ellipse->endAngle()) * 180.0 / M_PI >= kFull)
      return OdDbEntityPtr();
    OdDbEllipsePtr full = OdDbEllipse::createObject();
    if (full->set(ellipse->center(), ellipse->normal(), ellipse->majorAxis(), ellipse->radiusRatio(), 0.0,
                  2.0 * M_PI) != eOk)
      return OdDbEntityPtr();
    return full;
  }
  if (const OdDbLine* line = OdDbLine::cast(source).get())
  {
    const OdGeVector3d d = line->endPoint() - line->startPoint();
    // A line without length has no direction to extend.
    if (d.isZeroLength())
      return OdDbEntityPtr();
    const OdGeVector3d u = d.normal();
    OdDbXlinePtr xline = OdDbXline::createObject();
    xline->setBasePoint(line->startPoint() - 100.0 * u);
    xline->setUnitDir(u);
    return xline;
  }
  return OdDbEntityPtr();
}

void OdBaseSnapManager::onHelpLineTimer()
{
  OdDbDatabase* db = m_database.get();
  if (!m_autoHelpLinesOn || !db)
  {
    removeAllHelpLines();
    if (m_helpLineTimer->isActive())
      m_helpLineTimer->stop();
    return;
  }
  const qint64 idle = m_lastSnapTime.isValid() ? m_lastSnapTime.msecsTo(now()) : 0;
  // With a timeout of 1000 ms, lines appear after 1000 and go after 2000 if no command is running;
  // with 1500 ms the cap makes that 2500. While a command runs they stay.
  if (idle > std::min<qint64>(2 * qint64(m_helpLineTimeout), 2500))
  {
    // Without a console the drawing counts as idle.
    OdUInt32 state = 0;
    if (IkvnConsole* console = getConsole())
      console->commandStateOf(state, db);
    if (state == 0)
    {
      removeAllHelpLines();
      // The next query starts the timer again through readHelpLineSettings.
      if (m_helpLineTimer->isActive())
        m_helpLineTimer->stop();
      return;
    }
  }
  if (idle <= m_helpLineTimeout)
    return;
  // A copy, so the loop does not depend on the member staying unchanged while addHelpLine notifies
  // the view system.
  const std::vector<CurveRef> curves = m_candidateCurves;
  for (const CurveRef& ref : curves)
  {
    if (ref.id.isNull() || m_helpLines.contains(helpLineKey(ref.id)))
      continue;
    OdDbCurvePtr curve = OdDbCurve::cast(ref.id.openObject());
    if (curve.isNull())
      continue;
    OdDbEntityPtr helpLine = makeHelpLine(curve);
    if (helpLine.isNull())
      continue;
    helpLine->setDatabaseDefaults(db);
    helpLine->setColorIndex(3);
    addHelpLine(ref.id, helpLine);
  }
}

void OdBaseSnapManager::addHelpLine(const OdDbObjectId& sourceId, OdDbEntity* entity)
{
  OdDbDatabase* db = m_database.get();
  if (!db || !entity)
    return;
  // An id is valid in its own database only, so the linetype is looked up again when the drawing
  // changed.
  if (!m_dashedLinetypeId.isValid() || m_dashedLinetypeId.database() != db)
    m_dashedLinetypeId = ensureLinetype(db, OD_T("Dashed"));
  OdDbEntityPtr keep(entity);
  // Construction aids, not edits: no undo record, the modified flag as it was.
  OdDbUpkeepScope upkeep(db);
  if (entity->database() != db)
    entity->setDatabaseDefaults(db);
  entity->setLinetype(m_dashedLinetypeId);
  entity->setLinetypeScale(0.03);
  entity->setColorIndex(3);
  entity->setVisibility(OdDb::kVisible);
  const OdUInt32 key = helpLineKey(sourceId);
  // Entered before the entity is in the drawing; the removal passes over entries without a valid
  // object id. m_helpLineKeys repeats the keys of the map and has to be renewed whenever the map
  // changes.
  m_helpLines[key] = keep;
  m_helpLineSources[key] = sourceId;
  m_helpLineKeys = m_helpLines.keys();
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId id = space->appendOdDbEntity(entity);
  entity->recordGraphicsModified(true);
  // The map keeps the entity open, so it is left open for reading only; this is why the removal
  // has to upgrade it first.
  entity->downgradeOpen();
  if (IkvnViewSystem* views = getViewSystem())
  {
    views->objectAppended(id, 0);
    views->databaseModified(db);
  }
}

void OdBaseSnapManager::removeAllHelpLines()
{
  bool erased = false;
  OdDbDatabase* db = m_database.get();
  if (db && !m_helpLines.isEmpty())
  {
    OdDbUpkeepScope upkeep(db);
    for (OdUInt32 key : m_helpLineKeys)
    {
      OdDbEntityPtr e = m_helpLines.value(key);
      // A line may have been erased by other means since it was made; erasing it again is avoided.
      if (e.isNull() || !e->objectId().isValid() || e->isErased())
        continue;
      if (!e->isWriteEnabled())
        e->upgradeOpen();
      e->erase(true);
      e->downgradeOpen();
      erased = true;
    }
  }
  if (erased)
    if (IkvnViewSystem* views = getViewSystem())
      views->databaseModified(db);
  // The records go even when there is no database left to erase from.
  m_helpLineKeys.clear();
  m_helpLines.clear();
  m_helpLineSources.clear();
}

void OdBaseSnapManager::removeHelpLine(const OdDbObjectId& sourceId)
{
  const OdUInt32 key = helpLineKey(sourceId);
  OdDbEntityPtr e = m_helpLines.value(key);
  if (!e.isNull() && e->objectId().isValid() && !e->isErased() && m_database.get())
  {
    OdDbUpkeepScope upkeep(m_database.get());
    if (!e->isWriteEnabled())
      e->upgradeOpen();
    e->erase(true);
    e->downgradeOpen();
  }
  m_helpLines.remove(key);
  m_helpLineSources.remove(key);
  m_helpLineKeys = m_helpLines.keys();
}

void OdBaseSnapManager::helpLinesBeforeSave()
{
  m_sourcesOverSave.clear();
  // The source ids must be copied first, since the removal empties m_helpLineSources.
  for (const OdDbObjectId& id : m_helpLineSources)
    m_sourcesOverSave.append(id);
  removeAllHelpLines();
}

void OdBaseSnapManager::helpLinesAfterSave()
{
  // Taken over and cleared at once, so a further call without a new save finds nothing to restore.
  const OdDbObjectIdArray sources = m_sourcesOverSave;
  m_sourcesOverSave.clear();
  for (const OdDbObjectId& id : sources)
  {
    OdDbCurvePtr curve = OdDbCurve::cast(id.openObject());
    // A source that no longer opens as a curve gets no line.
    OdDbEntityPtr helpLine = curve.isNull() ? OdDbEntityPtr() : makeHelpLine(curve);
    if (helpLine.isNull())
      continue;
    helpLine->setDatabaseDefaults(m_database.get());
    addHelpLine(id, helpLine);
  }
}

// Looks for the linetype in the drawing, then in the acadiso.lin of the templates folder, and at
// last makes a simple dashed one, so a drawing without the file still gets it. A null database
// gives a null id.
OdDbObjectId OdBaseSnapManager::ensureLinetype(OdDbDatabase* database, const OdString& name)
{
  if (!database)
    return OdDbObjectId();
  OdDbLinetypeTablePtr table = database->getLinetypeTableId().safeOpenObject();
  if (table->has(name))
    return table->getAt(name);
  OdDbUpkeepScope upkeep(database);
  {
    IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
    if (app)
    {
      const QString fallback = QStringLiteral("%UserProfile%/") + app->fixedAppName() + QStringLiteral("/Templates");
      const QString folder = app->expandPathVariables(
        app->applicationSettings()->value(QStringLiteral("project_manager/vars/templatesFolder"), fallback).toString());
      const QString file = folder + QStringLiteral("/acadiso.lin");
      if (QFileInfo(file).isFile())
      {
        try
        {
          database->loadLineTypeFile(name, kvnToOdString(file), OdDb::kDltIgnore, OdDb::TextFileEncoding(0));
        }
        catch (const OdError&)
        {
          // A file the loader refuses gives the made linetype.
        }
      }
    }
  }
  // Asked again, because the file may have brought the linetype in.
  if (!table->has(name))
  {
    table->upgradeOpen();
    OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::createObject();
    OdDbSymbolTableIteratorPtr it = table->newIterator();
    if (!it->done())
    {
      OdDbObjectPtr first = it->getRecord();
      // Starts from the values of an existing record; name and dash pattern are then replaced.
      if (!first.isNull())
        record->copyFrom(first);
    }
    record->setName(name);
    record->setPatternLength(0.1);
    // The count comes before the lengths, as it makes the places they are written to. A positive
    // length is a dash, a negative one a gap.
    record->setNumDashes(2);
    record->setDashLengthAt(0, 0.2);
    record->setDashLengthAt(1, -0.2);
    table->add(record);
    record->downgradeOpen();
    table->downgradeOpen();
  }
  return table->getAt(name);
}
