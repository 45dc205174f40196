// The picking service's geometry over the extents cache: the hits of a pick
// line or rectangle, and selection through views.
#include "kvnPicking.h"

#include "IkvnConsole.h"
#include "kvnEntityRayHit.h"
#include "OdDbCurve.h"
#include "OdDbLine.h"
#include "OdError.h"
#include "OdGeExtents3d.h"
#include "OdGePlane.h"

#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Locks a recursive mutex when one is given.
struct OptionalLock
{
  // A null mutex turns the guard into a no-op. A given mutex must outlive the guard and, being
  // recursive, may already be held by the calling thread.
  explicit OptionalLock(QRecursiveMutex* mutex) : m_mutex(mutex)
  {
    if (m_mutex)
      m_mutex->lock();
  }
  ~OptionalLock()
  {
    if (m_mutex)
      m_mutex->unlock();
  }
  QRecursiveMutex* m_mutex;
};

} // namespace

void kvnPicking::followDrawings(const QString& topic)
{
  // Case and spaces don't count: "<Event-Refresh: Database_Changed>" matches the same branch as
  // the lower-case form without the space.
  const QString normalised = topic.toLower().remove(QLatin1Char(' '));
  if (normalised == QLatin1String("<event-refresh:database_changed>")) {
    // A drawing that already has a map is left alone, so repeated change broadcasts don't restart
    // its measuring. startFill comes before fillStep because each step goes on only while hasMap
    // knows the drawing.
    if (IkvnConsole* console = getConsole())
      if (OdDbDatabase* pDb = OdDbDatabase::cast(console->currentDatabase()).get())
        if (!m_extents.hasMap(pDb)) {
          // Measured in steps at the event loop's turns: a drawing just
          // opened shows without waiting for it.
          m_extents.startFill(pDb);
          fillStep(pDb);
        }
  } else if (normalised == QLatin1String("<event-refresh:database_closed>")) {
    // With no console the list of open drawings is empty, so no drawing is named to be kept.
    IkvnConsole* console = getConsole();
    m_extents.keepOnly(console ? console->openDatabases() : QList<OdDbDatabase*>());
  }
}

void kvnPicking::fillStep(const OdDbDatabase* pDb)
{
  // The timer is bound to this object, so a pending step is dropped if the service is destroyed
  // first. hasMap is asked before fillSome because the drawing may have closed between two turns;
  // the chain then ends without using its pointer.
  QTimer::singleShot(0, this, [this, pDb]() {
    // 20,000 entities a turn: a few milliseconds.
    if (m_extents.hasMap(pDb) && !m_extents.fillSome(pDb, 20000))
      fillStep(pDb);
  });
}

bool kvnPicking::cachedGeomExtents(OdDbObject* pObject, const OdGeMatrix3d& xform, OdGeBoundBlock3d& box,
                                       QRecursiveMutex* mutex)
{
  if (!pObject)
    return false;
  // Held until the result is computed, so threads that share the mutex take turns at the cache,
  // which has no lock of its own here.
  OptionalLock lock(mutex);
  return m_extents.extents(pObject, xform, box);  // refuses a transform of scale 0
}

void kvnPicking::removeCachedGeomExtents(OdDbObject* pObject, QRecursiveMutex* mutex)
{
  if (!pObject)
    return;
  OptionalLock lock(mutex);
  m_extents.remove(pObject);
}

// Mode 2 needs the rectangle to contain the entity's device box, mode 3 needs the two to meet, and
// mode 0 skips the box test. A curve must then also have a sampled point near the rectangle, while
// any other entity is judged by its box alone.
bool kvnPicking::entityRectangleHit(OdDbEntity* pEntity, const QRect& rectangle, const OdGeMatrix3d& modelToWorld,
                                        const OdGeMatrix3d& worldToDevice, int mode, const OdGeLinearEnt3d&,
                                        QMap<OdUInt64, OdGePoint3d>& hits, QRecursiveMutex* mutex)
{
  if (mode != 0 && mode != 2 && mode != 3)
    throw OdError(static_cast<OdResult>(3));
  OdGeBoundBlock3d box;
  // The mutex is held only inside this call, so several threads can project boxes and sample
  // curves at the same time.
  if (!cachedGeomExtents(pEntity, modelToWorld, box, mutex))
    return false;
  const OdGePoint3d centre = box.center();
  OdGePoint3d lo, hi;
  box.getMinMaxPoints(lo, hi);
  OdGeExtents3d device(lo, hi);
  device.transformBy(worldToDevice);
  const OdGePoint3d& dMin = device.minPoint();
  const OdGePoint3d& dMax = device.maxPoint();
  // One device unit is added on each side, then the fraction is cut: x from 10.4 to 20.7 becomes 9
  // to 21. A flat horizontal line at y 5 thus still gets a height, from 4 to 6.
  const QRect widened(QPoint(int(dMin.x - 1), int(dMin.y - 1)), QPoint(int(dMax.x + 1), int(dMax.y + 1)));
  if (mode == 2 && !rectangle.contains(widened))
    return false;
  if (mode == 3 && !rectangle.intersects(widened))
    return false;

  OdGePoint3d hit = centre;
  if (const OdDbCurve* pCurve = dynamic_cast<const OdDbCurve*>(pEntity)) {
    double start = 0, end = 0, length = 0;
    if (pCurve->getStartParam(start) != eOk || pCurve->getEndParam(end) != eOk ||
        pCurve->getDistAtParam(end, length) != eOk)
      return false;
    // Sampled by length, but never finer than the device shows it.
    const int count =
      kvnCurveSampleCount(length * modelToWorld.scale(), (dMax.x - dMin.x) + (dMax.y - dMin.y));
    // Both ends are sampled: a count of 4 over parameters 0 to 2 tests 0, 0.5, 1, 1.5 and 2. The
    // loop stops at the first match, so the reported point is the one nearest the curve's start.
    bool found = false;
    for (int i = 0; i <= count && !found; ++i) {
      OdGePoint3d point;
      if (pCurve->getPointAtParam(start + i * (end - start) / count, point) != eOk)
        continue;
      const OdGePoint3d world = modelToWorld * point;
      const OdGePoint3d device = worldToDevice * world;
      // Each sample stands for a small square, so a curve passing just beside the rectangle still
      // counts: device x 12.6 covers 11 to 13.
      const QRect square(QPoint(int(device.x - 1), int(device.y - 1)), QPoint(int(device.x + 1), int(device.y + 1)));
      if (square.intersects(rectangle)) {
        hit = world;
        found = true;
      }
    }
    if (!found)
      return false;
  }
  // Locked again because the caller's threads may share the map. The key is 0 for any hit, so a
  // second insert into the same map replaces the first.
  OptionalLock lock(mutex);
  hits.insert(0, hit);
  return true;
}

// The box is passed as a callback, so the cache is read, and the mutex taken, only when the ray
// test asks for it.
bool kvnPicking::entityRayHit(OdDbEntity* pEntity, const OdGeMatrix3d& modelToWorld, const OdGeLinearEnt3d& line,
                                  OdGePoint3d& hit, OdGeVector3d& normal, OdInt32& marker, QRecursiveMutex* mutex)
{
  return kvnEntityRayHit(pEntity, modelToWorld, line, hit, normal, marker, [&](OdGeBoundBlock3d& box) {
    return cachedGeomExtents(pEntity, modelToWorld, box, mutex);
  });
}

// The callback and the limit are accepted but not used here; they are there for an override. Both
// public entries come through this method, so one override changes both.
void kvnPicking::traverse_select(OdGsView* pView, const OdGsDCPoint* points, int count,
                                     OdGsSelectionReactor* pReactor, OdGsView::SelectionMode mode,
                                     std::function<bool(const int&)>, int) const
{
  if (pView)
    pView->select(points, count, pReactor, mode);
}

void kvnPicking::traverseSelect(OdGsView* pView, const OdGsDCPoint* points, int count,
                                    OdGsSelectionReactor* pReactor, OdGsView::SelectionMode mode)
{
  traverse_select(pView, points, count, pReactor, mode, std::function<bool(const int&)>(), 0);
}

void kvnPicking::traverseSelectWithCallback(OdGsView* pView, const OdGsDCPoint* points, int count,
                                                OdGsSelectionReactor* pReactor, OdGsView::SelectionMode mode,
                                                std::function<bool(const int&)> callback)
{
  traverse_select(pView, points, count, pReactor, mode, std::move(callback), 15000);
}
