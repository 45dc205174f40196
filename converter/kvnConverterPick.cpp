// The converter's point selection: no window draws the drawing, so a pick is
// a ray through the model space, every entity tested, the hits ranked from
// the ray's base and reported to the caller's reactor; the last pick is kept
// and answered again while the view, the points and the drawing stay as they were.
#include "kvnConverterApplication.h"

#include "kvnEntityRayHit.h"
#include "kvnIPickable.h"
#include "kvnSimplifiedSelection.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbObjectIterator.h"
#include "OdGeExtents3d.h"
#include "OdGeLine3d.h"
#include "OdGeRay3d.h"
#include "OdGeTol.h"
#include "OdStaticRxObject.h"

#include <QRecursiveMutex>

#include <algorithm>
#include <cmath>

// Counts the changes of the drawing the cached pick was made in.
class kvnConverterPickCache::ChangeCounter : public OdDbDatabaseReactor
{
public:
  OdUInt64 changes = 0;
  const OdDbDatabase* database = nullptr;

  void objectAppended(const OdDbDatabase*, const OdDbObject*) override { ++changes; }
  void objectUnAppended(const OdDbDatabase*, const OdDbObject*) override { ++changes; }
  void objectReAppended(const OdDbDatabase*, const OdDbObject*) override { ++changes; }
  void objectOpenedForModify(const OdDbDatabase*, const OdDbObject*) override { ++changes; }
  void objectModified(const OdDbDatabase*, const OdDbObject*) override { ++changes; }
  void objectErased(const OdDbDatabase*, const OdDbObject*, bool) override { ++changes; }
  void goodbye(const OdDbDatabase*) override
  {
    database = nullptr;
    ++changes;
  }
};

kvnConverterPickCache::kvnConverterPickCache() : m_counter(new OdStaticRxObject<ChangeCounter>) {}

kvnConverterPickCache::~kvnConverterPickCache()
{
  watch(nullptr);
}

void kvnConverterPickCache::watch(const OdDbDatabase* pDb)
{
  if (m_counter->database == pDb)
    return;
  if (m_counter->database)
    m_counter->database->removeReactor(m_counter.get());
  m_counter->database = pDb;
  ++m_counter->changes;
  if (pDb)
    pDb->addReactor(m_counter.get());
}

OdUInt64 kvnConverterPickCache::changes() const
{
  return m_counter->changes;
}

namespace {

struct Hit
{
  OdDbObjectIdArray path;  // innermost first
  OdGsMarker marker = 0;
  double distance = 0.0;   // from the ray's base
};

// A device point (depth 0) in world coordinates.
OdGePoint3d deviceToWorld(const OdGsView& view, const OdGsDCPoint& point)
{
  OdGePoint3d p(double(point.x), double(point.y), 0.0);
  p.transformBy(view.screenMatrix().inverse());
  p.transformBy(view.projectionMatrix().inverse());
  p.z = 0.0;
  p.transformBy(view.viewingMatrix().inverse());
  return p;
}

bool sameMatrix(const OdGeMatrix3d& a, const OdGeMatrix3d& b)
{
  const double tolerance = OdGeContext::gTol.equalPoint();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(a(i, j) - b(i, j)) > tolerance)
        return false;
  return true;
}

// The ray meets the box (slabs, with a margin for flat boxes).
// A parallel view's pick is the whole line: what lies behind the camera's
// plane is seen as well.
bool rayMeetsBox(const OdGeRay3d& ray, const OdGePoint3d& lo, const OdGePoint3d& hi, bool wholeLine)
{
  const OdGePoint3d o = ray.pointOnLine();
  const OdGeVector3d d = ray.direction();
  const double margin = 1e-9 * (1.0 + lo.distanceTo(hi));
  double t0 = wholeLine ? -1e300 : 0.0, t1 = 1e300;
  for (int k = 0; k < 3; ++k) {
    const double a = lo[k] - margin, b = hi[k] + margin;
    if (std::fabs(d[k]) < 1e-300) {
      if (o[k] < a || o[k] > b)
        return false;
      continue;
    }
    double u = (a - o[k]) / d[k], v = (b - o[k]) / d[k];
    if (u > v)
      std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1)
      return false;
  }
  return true;
}

bool stillThere(const OdDbObjectIdArray& path)
{
  for (const OdDbObjectId& id : path)
    if (id.isNull() || id.isErased() || id.openObject().isNull())
      return false;
  return true;
}

// The ray of a point pick through the middle of the two world points: from
// the eye in a perspective view, along the view direction from the camera's
// plane in a parallel one.
OdGeRay3d pickRay(const kvnPickViewInfo& viewInfo, const OdGePoint3d* worlds)
{
  const OdGePoint3d middle = worlds[0] + (worlds[1] - worlds[0]) / 2.0;
  OdGeRay3d ray;
  if (viewInfo.perspective) {
    ray.set(viewInfo.eye, middle - viewInfo.eye);
  } else {
    const OdGeVector3d direction = (viewInfo.target - viewInfo.location).normal();
    ray.set(middle - direction * direction.dotProduct(middle - viewInfo.location), direction);
  }
  return ray;
}

// The last pick's paths reported again, those whose objects are gone left out.
void replayCachedPick(kvnConverterPickCache& cache, kvnInternalSelectionReactor& internal)
{
  ++cache.replays;
  const std::vector<OdDbObjectIdArray> paths = cache.paths;
  const std::vector<OdGsMarker> markers = cache.markers;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!stillThere(paths[i]))
      continue;
    if (internal.report(paths[i], markers[i]) == OdGsSelectionReactor::kBreak)
      break;
  }
}

} // namespace

kvnConverterPicking::kvnConverterPicking() : m_pick(new kvnConverterPickCache) {}

kvnConverterPicking::~kvnConverterPicking() = default;

void kvnConverterPicking::traverse_select(OdGsView* pView, const OdGsDCPoint* points, int count,
                                          OdGsSelectionReactor* pReactor, OdGsView::SelectionMode mode,
                                          std::function<bool(const int&)> callback, int limit) const
{
  if (!pView || !pReactor || !points || count < 1)
    return;
  if (mode != OdGsView::kPoint) {
    pView->select(points, count, pReactor, mode);
    return;
  }
  // The progress runs whoever stops the walk; a limit below 1 is no limit.
  std::function<bool(const int&)> builtIn = kvnSelectionProgress::start(limit);
  std::function<bool(const int&)> stop = callback ? callback : builtIn;
  struct Finish
  {
    ~Finish() { kvnSelectionProgress::finish(); }
  } finish;

  const OdGsDCPoint d0 = points[0];
  const OdGsDCPoint d1 = points[count > 1 ? 1 : 0];
  OdDbDatabase* pDb = pView->userGiContext() ? OdDbDatabase::cast(pView->userGiContext()->database()).get() : nullptr;
  if (!pDb)
    return;
  const OdGePoint3d worlds[2] = {deviceToWorld(*pView, d0), deviceToWorld(*pView, d1)};
  auto* self = const_cast<kvnConverterPicking*>(this);
  kvnInternalSelectionReactor internal(*self, pReactor, pView, mode, worlds, 2, stop);

  kvnConverterPickCache& cache = *m_pick;
  const OdGeMatrix3d worldToDevice = pView->worldToDeviceMatrix();
  if (cache.valid && cache.view == pView && cache.database == pDb && cache.changesSeen == cache.changes() &&
      cache.mode == mode && cache.d0 == d0 && cache.d1 == d1 && sameMatrix(cache.worldToDevice, worldToDevice)) {
    replayCachedPick(cache, internal);
    return;
  }

  ++cache.traversals;
  QRecursiveMutex& mutex = cache.mutex;
  const kvnPickViewInfo viewInfo = kvnPickViewInfo::fromView(*pView, OdGeMatrix3d());
  OdGeRay3d ray = pickRay(viewInfo, worlds);
  const OdGePoint3d base = ray.pointOnLine();
  const bool parallel = !viewInfo.perspective;
  const OdGeVector3d along = ray.direction().normal();
  // Nearest first: in a parallel view by the place along the view direction
  // (behind the camera's plane is nearer), in a perspective one by the distance from the eye.
  auto rank = [&](const OdGePoint3d& at) { return parallel ? (at - base).dotProduct(along) : base.distanceTo(at); };

  std::vector<Hit> hits;
  int running = 0;
  OdDbBlockTableRecordPtr space;
  {
    QMutexLocker lock(&mutex);
    space = OdDbBlockTableRecord::cast(pDb->getModelSpaceId().openObject());
  }
  if (!space.isNull()) {
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      const OdDbObjectId id = it->objectId();
      if (id.isNull() || id.isErased())
        continue;
      if (stop(++running))
        break;
      OdDbEntityPtr entity;
      {
        QMutexLocker lock(&mutex);
        entity = OdDbEntity::cast(id.openObject());
      }
      if (entity.isNull())
        continue;
      OdGePoint3d point;
      OdGeVector3d normal;
      OdInt32 marker = 0;
      // The box first: most entities lie beside the ray. An entity that picks
      // itself is asked whatever its box.
      // (The converter measures every box afresh: the entity's extents in
      // model space are the box its extents cache would give.)
      OdGeExtents3d extents(OdGePoint3d(1e20, 1e20, 1e20), OdGePoint3d(-1e20, -1e20, -1e20));
      bool boxed = false;
      {
        QMutexLocker lock(&mutex);
        boxed = entity->getGeomExtents(extents) == eOk && extents.isValidExtents();
      }
      const bool picksItself = dynamic_cast<const kvnIPickable*>(entity.get()) != nullptr;
      if (boxed && !picksItself && !rayMeetsBox(ray, extents.minPoint(), extents.maxPoint(), parallel))
        continue;
      OdGeBoundBlock3d box;
      if (boxed) {
        box.set(extents.minPoint(), extents.maxPoint());
        box.setToBox(true);
      }
      if (OdDbBlockReference* reference = OdDbBlockReference::cast(entity.get()).get()) {
        kvnPickCandidateArray candidates;
        self->pickInBlockReference(viewInfo, reference, 2, worlds, 0, 1 | 2, nullptr, OdGeMatrix3d(), candidates,
                                   [&stop, &running](const int&) { return stop(++running); }, nullptr);
        for (const kvnPickCandidate& candidate : candidates) {
          if (!candidate.hit)
            continue;
          Hit hit;
          hit.path = candidate.path;
          hit.marker = OdGsMarker(candidate.marker);
          hit.distance = rank(candidate.point);
          hits.push_back(hit);
        }
        continue;
      }
      const bool met = kvnEntityRayHit(
        entity, OdGeMatrix3d(), ray, point, normal, marker,
        [&](OdGeBoundBlock3d& known) {
          known = box;
          return boxed;
        },
        true);
      if (!met)
        continue;
      Hit hit;
      hit.path.push_back(id);
      hit.marker = marker;
      hit.distance = rank(point);
      hits.push_back(hit);
    }
  }
  if (hits.size() > 1)
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
  for (const Hit& hit : hits)
    if (internal.report(hit.path, hit.marker) == OdGsSelectionReactor::kBreak)
      break;

  cache.valid = true;
  cache.view = pView;
  cache.database = pDb;
  cache.watch(pDb);
  cache.changesSeen = cache.changes();
  cache.mode = mode;
  cache.d0 = d0;
  cache.d1 = d1;
  cache.worldToDevice = worldToDevice;
  cache.paths = internal.reportedPaths();
  cache.markers = internal.reportedMarkers();
}

bool kvnConverterPicking::entityRayHit(OdDbEntity* pEntity, const OdGeMatrix3d& modelToWorld,
                                       const OdGeLinearEnt3d& line, OdGePoint3d& hit, OdGeVector3d& normal,
                                       OdInt32& marker, QRecursiveMutex* mutex)
{
  // The converter's box rule: the nearer face wins by its distance alone.
  return kvnEntityRayHit(
    pEntity, modelToWorld, line, hit, normal, marker,
    [&](OdGeBoundBlock3d& box) { return cachedGeomExtents(pEntity, modelToWorld, box, mutex); }, true);
}

bool kvnConverterPicking::cachedGeomExtents(OdDbObject* pObject, const OdGeMatrix3d& xform, OdGeBoundBlock3d& box,
                                            QRecursiveMutex* mutex)
{
  const OdDbEntity* pEntity = pObject ? OdDbEntity::cast(pObject).get() : nullptr;
  if (!pEntity || xform.scale() < 1e-10)
    return false;
  if (mutex) {
    mutex->lock();
    bool valid = false;
    try {
      valid = cachedGeomExtents(pObject, xform, box, nullptr);
    } catch (...) {
      mutex->unlock();
      throw;
    }
    mutex->unlock();
    return valid;
  }
  OdGeExtents3d extents(OdGePoint3d(1e20, 1e20, 1e20), OdGePoint3d(-1e20, -1e20, -1e20));
  if (pEntity->getGeomExtents(extents) != eOk)
    return false;
  const OdGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
  if (hi.x < lo.x || hi.y < lo.y || hi.z < lo.z)
    return false;
  box.set(lo, hi);
  box.setToBox(true);
  box.transformBy(xform);
  return true;
}
