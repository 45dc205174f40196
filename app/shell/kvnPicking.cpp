// Picking inside block references without the graphics system: every entity
// of a block tested in parallel against the pick, hits and misses ranked by
// their distance from the eye.
#include "kvnPicking.h"
#include "OdParallelFor.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbSelectionFilter.h"
#include "OdError.h"
#include "OdGeRay3d.h"
#include "OdGs.h"
#include "kvnIPickable.h"
#include "OdRxClass.h"

#include <QHash>

#include <atomic>
#include <exception>
#include <vector>

namespace {

const unsigned kMaxPickNesting = 64;

struct PickContext
{
  std::atomic<bool> stop{ false };
  std::atomic<int> count{ 0 };
  QRecursiveMutex mutex;
  // Opened objects by id, kept open for the pick; touched under the mutex.
  QHash<OdDbStub*, OdDbObjectPtr> objects;
  std::function<bool(const int&)> stopWhen;
  kvnPickCandidateArray* candidates = nullptr;
};

OdDbObjectPtr cachedObject(PickContext& context, const OdDbObjectId& id)
{
  QMutexLocker lock(&context.mutex);
  OdDbObjectPtr& slot = context.objects[id];
  if (slot.isNull())
    slot = id.openObject();
  return slot;
}

} // namespace

void kvnPicking::pickInBlockReference(const kvnPickViewInfo& view, OdDbBlockReference* pReference, int pointCount,
                                          const OdGePoint3d* points, int mode, int flags, const OdRxObject* pFilter,
                                          OdGeMatrix3d xform, kvnPickCandidateArray& candidates,
                                          std::function<bool(const int&)> stop, OdDbObjectIdArray* containers)
{
  const OdDbSelectionFilter* filter = nullptr;
  if (pFilter) {
    filter = dynamic_cast<const OdDbSelectionFilter*>(pFilter);
    if (!filter)
      throw OdError(eNotThatKindOfClass);
  }
  PickContext context;
  context.candidates = &candidates;
  // Flags bit 1 lifts the bound of 500 tests (the converter's own walk).
  const bool bounded = !(flags & 2);
  context.stopWhen = [stop, bounded](const int& count) { return (stop && stop(count)) || (bounded && count > 500); };
  OdDbObjectIdArray path = containers ? *containers : OdDbObjectIdArray();
  pickLevel(&context, view, pReference, pointCount, points, mode, flags, filter, xform, path);
  if (containers)
    *containers = path;
}

namespace
{
// The device rectangle of the pick's points, at least a pixel each way.
QRect pickRectangle(const kvnPickViewInfo& view, int pointCount, const OdGePoint3d* points)
{
  const OdGePoint3d p0 = view.worldToDevice * points[0];
  const OdGePoint3d p1 = view.worldToDevice * points[pointCount > 1 ? 1 : 0];
  int x0 = int(std::min(p0.x, p1.x)), x1 = int(std::max(p0.x, p1.x));
  int y0 = int(std::min(p0.y, p1.y)), y1 = int(std::max(p0.y, p1.y));
  if (x0 == x1) { --x0; ++x1; }
  if (y0 == y1) { --y0; ++y1; }
  return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// The containers of the reference's entities: the reference, then those it
// stands in (innermost first).
OdDbObjectIdArray pickBasePath(OdDbBlockReference* pReference, const OdDbObjectIdArray& containers)
{
  OdDbObjectIdArray basePath;
  if (containers.isEmpty()) {
    if (!pReference->objectId().isNull())
      basePath.push_back(pReference->objectId());
  } else {
    if (containers.first() != pReference->objectId())
      basePath.push_back(pReference->objectId());
    for (const OdDbObjectId& id : containers)
      basePath.push_back(id);
  }
  return basePath;
}

// The line of sight through the pick point.
OdGeRay3d pickLine(const kvnPickViewInfo& view, const OdGePoint3d& pickPoint)
{
  OdGeRay3d line;
  if (view.perspective) {
    line.set(view.eye, pickPoint - view.eye);
  } else {
    const OdGeVector3d direction = (view.target - view.location).normal();
    const OdGePoint3d start = pickPoint - direction * direction.dotProduct(pickPoint - view.location);
    line.set(start, direction);
  }
  return line;
}
} // namespace

void kvnPicking::pickLevel(void* contextPtr, const kvnPickViewInfo& view, OdDbBlockReference* pReference,
                               int pointCount, const OdGePoint3d* points, int mode, int flags,
                               const OdDbSelectionFilter* filter, const OdGeMatrix3d& xform,
                               const OdDbObjectIdArray& containers)
{
  PickContext& context = *static_cast<PickContext*>(contextPtr);
  if (!pReference || pReference->isErased() || pReference->blockTableRecord().isNull() ||
      pReference->blockTableRecord().isErased())
    return;
  const OdGeMatrix3d contentsToWorld = xform * pReference->blockTransform();
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(cachedObject(context, pReference->blockTableRecord()));
  if (pBlock.isNull())
    return;
  // The block's own list, read in place (a bounded pick tests a few hundred of
  // a million); erased and null entries are passed over in the loop. A filter
  // is asked here, on this thread.
  const OdDbObjectIdArray& entities = pBlock->entityIds();
  std::vector<OdDbObjectId> accepted;
  if (filter) {
    for (const OdDbObjectId& id : entities)
      if (!id.isNull() && !id.isErased() && filter->accept(id))
        accepted.push_back(id);
  }
  const OdDbObjectId* ids = filter ? accepted.data() : entities.getPtr();
  const int n = static_cast<int>(filter ? accepted.size() : entities.size());

  const QRect rectangle = pickRectangle(view, pointCount, points);
  const OdDbObjectIdArray basePath = pickBasePath(pReference, containers);
  const OdGeRay3d line = pickLine(view, pointCount > 1 ? points[0] + (points[1] - points[0]) / 2.0 : points[0]);

  QRecursiveMutex* mutex = &context.mutex;
  // A serial pick (the converter's) gives the same results.
  const bool parallel = parallelPick();
  odParallelFor(0, n, [&](int i) {
    if (context.stop.load())
      return;
    const OdDbObjectId id = ids[i];
    if (id.isNull() || id.isErased())
      return;
    try {
      const int count = ++context.count;
      if (context.stopWhen(count)) {
        context.stop.exchange(true);
        return;
      }
      OdDbEntityPtr pEntity = OdDbEntity::cast(cachedObject(context, id));
      if (pEntity.isNull() || pEntity->isErased())
        return;
      OdDbObjectIdArray entityPath;
      entityPath.push_back(id);
      for (const OdDbObjectId& container : basePath)
        entityPath.push_back(container);

      // The entity's own precise pick; 3 leaves it to the generic test.
      if (const kvnIPickable* pPickable = dynamic_cast<const kvnIPickable*>(pEntity.get())) {
        QMap<qint64, OdGePoint3d> precise;
        OdResult answer;
        if (mode == 0) {
          int marker = 0;
          OdGePoint3d point;
          OdGeVector3d normal;
          answer = pPickable->rayIntersect(line, contentsToWorld, marker, point, &normal);
          if (answer == eOk)
            precise.insert(marker, point);
        } else {
          answer = pPickable->dcIntersect(
            OdGsDCRect(rectangle.left(), rectangle.right(), rectangle.top(), rectangle.bottom()),
            view.worldToDevice, contentsToWorld, line, precise);
        }
        if (answer != static_cast<OdResult>(3)) {
          context.count += precise.size();
          QMutexLocker lock(mutex);
          for (auto hit = precise.cbegin(); hit != precise.cend(); ++hit) {
            kvnPickCandidate candidate;
            candidate.path = entityPath;
            candidate.kind = 1;
            candidate.marker = static_cast<OdUInt64>(hit.key());
            candidate.distance = view.eye.distanceTo(hit.value());
            candidate.point = hit.value();
            context.candidates->push_back(candidate);
          }
          return;
        }
      }

      QMap<OdUInt64, OdGePoint3d> hits;
      const bool isReference = !OdDbBlockReference::cast(pEntity.get()).isNull();
      OdGeBoundBlock3d box;
      bool passes = false;
      OdGePoint3d centre;
      if (cachedGeomExtents(pEntity, contentsToWorld, box, mutex)) {
        centre = box.center();
        if (mode != 0 && mode != 2 && mode != 3)
          throw OdError(static_cast<OdResult>(3));
        passes = mode == 0 || entityRectangleHit(pEntity, rectangle, contentsToWorld, view.worldToDevice, mode, line,
                                                 hits, mutex);
      } else {
        passes = (flags & 1) && isReference;
      }
      if (!passes)
        return;
      // A damaged drawing can nest a block in itself: a reference already on
      // the path is not entered again, and nesting is bounded.
      if (isReference && (basePath.contains(id) || basePath.size() >= kMaxPickNesting))
        return;
      if (!context.stop.load() && (flags & 1) && isReference) {
        OdDbBlockReferencePtr pNested = OdDbBlockReference::cast(pEntity.get());
        pickLevel(&context, view.derived(contentsToWorld), pNested, pointCount, points, mode, flags, filter,
                  contentsToWorld, entityPath);
        return;
      }
      if (context.stop.load())
        return;
      OdGePoint3d hit = centre;
      OdGeVector3d normal;
      OdInt32 marker = 0;
      kvnPickCandidate candidate;
      candidate.path = entityPath;
      // Hits and misses in one unit: the plain distance (a miss by its box centre).
      candidate.hit = entityRayHit(pEntity, contentsToWorld, line, hit, normal, marker, mutex);
      candidate.distance = candidate.hit ? view.eye.distanceTo(hit) : view.eye.distanceTo(centre);
      candidate.point = candidate.hit ? hit : centre;
      QMutexLocker lock(mutex);
      context.candidates->push_back(candidate);
    } catch (...) {
      // The others stop; the loop throws the first error after it.
      context.stop.exchange(true);
      throw;
    }
  }, odParallelWhen(parallel));
}
