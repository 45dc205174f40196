#ifndef IKVN_PICKING_H
#define IKVN_PICKING_H

// Picking and selection: the selection filters by key, the sub-entity mark of the
// selection, the pick inside block references, selection through views and
// viewports, the hit of a pick line or rectangle on an entity and the cached extents.
// The application is the provider (kvnFindService<IkvnPicking>()); a plain application
// answers neutrally, so callers test the answers they depend on.
#include "kvnBlockPick.h"
#include "kvnServices.h"
#include "OdDbEntity.h"
#include "OdDbSelectionFilter.h"
#include "OdDbSelectionSet.h"
#include "OdGeBoundBlock3d.h"
#include "OdGeLinearEnt3d.h"
#include "OdGeMatrix3d.h"
#include "OdGsView.h"

#include <QMap>
#include <QRect>
#include <QRecursiveMutex>
#include <QtPlugin>

#include <functional>

class OdDbBlockReference;

#define KVN_PICKING_IID "kvn.IPicking"

class IkvnPicking
{
public:
  virtual ~IkvnPicking() = default;

  static constexpr const char* serviceId() { return KVN_PICKING_IID; }

  // The current selection holds sub-entities (commands that cannot use them end).
  virtual bool selectionHasSubentities() const { return false; }
  bool hasSubEntitySelection() const { return selectionHasSubentities(); }
  virtual void setSelectionHasSubentities(bool has) { (void)has; }

  // Selection filters by key; while filtering is off every lookup answers none.
  // The filter of a key, the default filter for a key without one, null while filtering is off.
  virtual OdDbSelectionFilter* selectionFilter(int key) const
  {
    (void)key;
    return nullptr;
  }
  virtual void setSelectionFilter(int key, OdDbSelectionFilter* filter) { (void)key; (void)filter; }
  OdDbSelectionFilter* pickFilterOf(int kind) const { return selectionFilter(kind); }
  // Later lookups of the key get the default filter.
  virtual void clearSelectionFilter(int key) { (void)key; }
  virtual void setSelectionFilteringOff(bool off) { (void)off; }

  // The entities inside a block reference under a pick (mode 0 point, 2
  // window, 3 crossing; flags bit 0: into nested references), appended to
  // candidates unordered. Errors of the test reach the caller after all threads ended.
  virtual void pickInBlockReference(const kvnPickViewInfo& view, OdDbBlockReference* pReference, int pointCount,
                                    const OdGePoint3d* points, int mode, int flags, const OdRxObject* pFilter,
                                    OdGeMatrix3d xform, kvnPickCandidateArray& candidates,
                                    std::function<bool(const int&)> stop, OdDbObjectIdArray* containers)
  {
    (void)view; (void)pReference; (void)pointCount; (void)points; (void)mode; (void)flags; (void)pFilter; (void)xform;
    (void)candidates; (void)stop; (void)containers;
  }

  // Selection through a view (the program's traversal; a plain application
  // selects through the view directly).
  virtual void traverseSelect(OdGsView* pView, const OdGsDCPoint* points, int count, OdGsSelectionReactor* pReactor,
                              OdGsView::SelectionMode mode)
  {
    if (pView)
      pView->select(points, count, pReactor, mode);
  }
  virtual void traverseSelectWithCallback(OdGsView* pView, const OdGsDCPoint* points, int count,
                                          OdGsSelectionReactor* pReactor, OdGsView::SelectionMode mode,
                                          std::function<bool(const int&)> callback)
  {
    (void)callback;
    if (pView)
      pView->select(points, count, pReactor, mode);
  }
  // OdDbSelectionSet::select in a viewport.
  virtual OdDbSelectionSetPtr selectInViewport(const OdDbObjectId& viewportId, int count, const OdGePoint3d* points,
                                               OdDbVisualSelection::Mode mode,
                                               OdDbVisualSelection::SubentSelectionMode subentMode,
                                               const OdRxObject* pFilter)
  {
    return OdDbSelectionSet::select(viewportId, count, points, mode, subentMode, pFilter);
  }

  // The hit of a pick line on an entity's box (or the curve itself).
  virtual bool entityRayHit(OdDbEntity* pEntity, const OdGeMatrix3d& modelToWorld, const OdGeLinearEnt3d& line,
                            OdGePoint3d& hit, OdGeVector3d& normal, OdInt32& marker, QRecursiveMutex* mutex)
  {
    (void)pEntity; (void)modelToWorld; (void)line; (void)hit; (void)normal; (void)marker; (void)mutex;
    return false;
  }
  // An entity under a device rectangle (mode 0 point, 2 window, 3 crossing);
  // the hit point under marker 0 of hits.
  virtual bool entityRectangleHit(OdDbEntity* pEntity, const QRect& rectangle, const OdGeMatrix3d& modelToWorld,
                                  const OdGeMatrix3d& worldToDevice, int mode, const OdGeLinearEnt3d& line,
                                  QMap<OdUInt64, OdGePoint3d>& hits, QRecursiveMutex* mutex)
  {
    (void)pEntity; (void)rectangle; (void)modelToWorld; (void)worldToDevice; (void)mode; (void)line; (void)hits;
    (void)mutex;
    return false;
  }
  // An entity's extents from the per-drawing cache, through the transform.
  virtual bool cachedGeomExtents(OdDbObject* pObject, const OdGeMatrix3d& xform, OdGeBoundBlock3d& box,
                                 QRecursiveMutex* mutex)
  {
    (void)pObject; (void)xform; (void)box; (void)mutex;
    return false;
  }
  // Forgets an object's cached extents (under the caller's mutex when given).
  virtual void removeCachedGeomExtents(OdDbObject* pObject, QRecursiveMutex* mutex)
  {
    (void)pObject; (void)mutex;
  }

  void selectInView(OdGsView* pView, const OdGsDCPoint* points, int count, OdGsSelectionReactor* pReactor,
                    OdGsView::SelectionMode mode, std::function<bool(const int&)> predicate = {})
  {
    (void)predicate;
    traverseSelect(pView, points, count, pReactor, mode);
  }
  bool intersectEntityWithRay(OdDbEntity* pEntity, const OdGeMatrix3d& blockTransform, const OdGeLinearEnt3d& ray,
                              OdGePoint3d& point, OdGeVector3d& normal, OdInt32& marker)
  {
    return entityRayHit(pEntity, blockTransform, ray, point, normal, marker, nullptr);
  }
};

Q_DECLARE_INTERFACE(IkvnPicking, KVN_PICKING_IID)

#endif
