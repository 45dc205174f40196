#ifndef KVN_PICKING_H
#define KVN_PICKING_H

// The program's picking service ("kvn.IPicking"): the selection filters by
// key, the sub-entity mark of the selection, the pick inside block references
// without the graphics system, selection through views, pick-line and
// rectangle hits and the extents cache they measure with. The application
// owns it and registers it with its own services; another program on the
// same shell (the converter) brings its own kind.
#include "IkvnPicking.h"
#include "kvnDynamicSelectionFilter.h"
#include "kvnGeometryServices.h"

#include <QObject>

#include <functional>

class kvnPicking : public QObject, public IkvnPicking
{
  Q_OBJECT
  Q_INTERFACES(IkvnPicking)

public:
  kvnPicking() = default;
  ~kvnPicking() override = default;

  bool selectionHasSubentities() const override { return m_selectionHasSubentities; }
  void setSelectionHasSubentities(bool has) override { m_selectionHasSubentities = has; }
  OdDbSelectionFilter* selectionFilter(int key) const override { return m_selectionFilters.filter(key); }
  void setSelectionFilter(int key, OdDbSelectionFilter* filter) override { m_selectionFilters.set(key, filter); }
  void clearSelectionFilter(int key) override { m_selectionFilters.clear(key); }
  void setSelectionFilteringOff(bool off) override { m_selectionFilters.setOff(off); }

  // Every entity of the block tested in parallel against the pick (serially
  // where parallelPick says no), hits and misses ranked by their distance
  // from the eye.
  void pickInBlockReference(const kvnPickViewInfo& view, OdDbBlockReference* pReference, int pointCount,
                            const OdGePoint3d* points, int mode, int flags, const OdRxObject* pFilter,
                            OdGeMatrix3d xform, kvnPickCandidateArray& candidates,
                            std::function<bool(const int&)> stop, OdDbObjectIdArray* containers) override;
  void traverseSelect(OdGsView* pView, const OdGsDCPoint* points, int count, OdGsSelectionReactor* pReactor,
                      OdGsView::SelectionMode mode) override;
  void traverseSelectWithCallback(OdGsView* pView, const OdGsDCPoint* points, int count,
                                  OdGsSelectionReactor* pReactor, OdGsView::SelectionMode mode,
                                  std::function<bool(const int&)> callback) override;
  // The selection traversal both take: the view's own selection, unchanged.
  virtual void traverse_select(OdGsView* pView, const OdGsDCPoint* points, int count, OdGsSelectionReactor* pReactor,
                               OdGsView::SelectionMode mode, std::function<bool(const int&)> callback,
                               int limit) const;
  bool entityRayHit(OdDbEntity* pEntity, const OdGeMatrix3d& modelToWorld, const OdGeLinearEnt3d& line,
                    OdGePoint3d& hit, OdGeVector3d& normal, OdInt32& marker, QRecursiveMutex* mutex) override;
  bool entityRectangleHit(OdDbEntity* pEntity, const QRect& rectangle, const OdGeMatrix3d& modelToWorld,
                          const OdGeMatrix3d& worldToDevice, int mode, const OdGeLinearEnt3d& line,
                          QMap<OdUInt64, OdGePoint3d>& hits, QRecursiveMutex* mutex) override;
  bool cachedGeomExtents(OdDbObject* pObject, const OdGeMatrix3d& xform, OdGeBoundBlock3d& box,
                         QRecursiveMutex* mutex) override;
  void removeCachedGeomExtents(OdDbObject* pObject, QRecursiveMutex* mutex) override;

  kvnExtentsCache& extentsCache() { return m_extents; }
  // The extents cache follows the drawings, told by the application's
  // broadcasts after their subscribers: measured in steps at the event
  // loop's turns when a drawing changes, gone with every drawing that is no
  // longer open.
  void followDrawings(const QString& topic);

protected:
  // The pick in block references tests a block's entities on several threads.
  virtual bool parallelPick() const { return true; }

private:
  // The next step of measuring the drawing's entities, at the event loop's next turn.
  void fillStep(const OdDbDatabase* pDb);
  // One level of pickInBlockReference over the pick's shared context.
  void pickLevel(void* context, const kvnPickViewInfo& view, OdDbBlockReference* pReference, int pointCount,
                 const OdGePoint3d* points, int mode, int flags, const OdDbSelectionFilter* filter,
                 const OdGeMatrix3d& xform, const OdDbObjectIdArray& containers);

  kvnSelectionFilterSlots m_selectionFilters;
  bool m_selectionHasSubentities = false;
  kvnExtentsCache m_extents;
};

#endif
