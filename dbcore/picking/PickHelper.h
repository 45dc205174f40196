#ifndef KVN_PICK_HELPER_H
#define KVN_PICK_HELPER_H

// What lies under the cursor in a view, also inside block references, and
// where the cursor's ray hits it. The pick box is PICKBOX pixels on a side
// round the cursor; the first drawable the current selection filter accepts
// and that is visible wins. The hit comes from the application's ray pick,
// then from intersecting the entity with a ray, then from its plane.
//
//   std::unique_ptr<OdGsSelectionReactor> reactor;  // owns the path
//   auto picked = PickHelper::getEntity(pDb, point, pView, OdDbEntity::desc(), reactor);
//
//   OdGePoint3d hit;
//   if (PickHelper::getPointOnEntity(pDb, cursor, pView, hit, 0)) ...
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbSelectionFilter.h"
#include "OdGeLine3d.h"
#include "OdGeMatrix3d.h"
#include "OdGiPathNode.h"
#include "OdGsSelectionReactor.h"
#include "OdGsView.h"

#include <memory>
#include <utility>

class kvnDynamicSelectionFilter;

// A selection filter that keeps some classes and objects out of one pick. It
// chains to the filter that was current when it was made and puts that one
// back when it is uninstalled.
class PickableEntitiesFilter : public OdDbSelectionFilter
{
public:
  PickableEntitiesFilter();
  ~PickableEntitiesFilter() override;

  bool accept(const OdDbObjectId& entityId) const override;

  OdDbObjectIdArray& excludedIds() { return m_excludedIds; }
  OdStringArray& excludedClassNames() { return m_excludedClassNames; }
  OdDbSelectionFilter* previousFilter() const { return m_pPrevious.get(); }

  // Puts the previous filter back as the application's filter 0 when this
  // one still is it.
  void uninstall();

private:
  friend class PickHelper;
  OdDbObjectIdArray m_excludedIds;
  OdStringArray m_excludedClassNames;
  OdDbSelectionFilterPtr m_pPrevious;
};
typedef OdSmartPtr<PickableEntitiesFilter> PickableEntitiesFilterPtr;

// Installs a pick filter for one pick and uninstalls it on every way out.
class PickFilterScope
{
public:
  explicit PickFilterScope(PickableEntitiesFilterPtr pFilter) : m_pFilter(std::move(pFilter)) {}
  ~PickFilterScope()
  {
    if (!m_pFilter.isNull())
      m_pFilter->uninstall();
  }
  PickFilterScope(const PickFilterScope&) = delete;
  PickFilterScope& operator=(const PickFilterScope&) = delete;

private:
  PickableEntitiesFilterPtr m_pFilter;
};

class PickHelper
{
public:
  // A picked path: the node owns its parent chain.
  class SimplifiedGsPath : public OdGiPathNode
  {
  public:
    SimplifiedGsPath(SimplifiedGsPath* pParent, OdDbStub* id, OdGsMarker marker)
        : m_pParent(pParent), m_id(id), m_marker(marker) {}
    ~SimplifiedGsPath() override { delete m_pParent; }
    SimplifiedGsPath(const SimplifiedGsPath&) = delete;
    SimplifiedGsPath& operator=(const SimplifiedGsPath&) = delete;

    const OdGiPathNode* parent() const override { return m_pParent; }
    OdDbStub* persistentDrawableId() const override { return m_id; }
    const OdGiDrawable* transientDrawable() const override { return nullptr; }
    // Not known to a picked path: throws.
    const OdGeMatrix3d* modelToWorldTransform() const override;
    OdGsMarker selectionMarker() const override { return m_marker; }

  private:
    SimplifiedGsPath* m_pParent;
    OdDbStub* m_id;
    OdGsMarker m_marker;
  };

  // Chooses the first acceptable drawable the view reports and stops.
  class SimplifiedSelectionReactor : public OdGsSelectionReactor
  {
  public:
    explicit SimplifiedSelectionReactor(bool pickSubEntities) : m_pickSubEntities(pickSubEntities) {}
    OdUInt32 selected(const OdGiPathNode& pathNode, const OdGiViewport& viewInfo) override;
    bool selected(const OdGiDrawableDesc& drawableDesc) override;
    // The chosen path, its head the innermost node; null when none.
    const SimplifiedGsPath* path() const { return m_pPath.get(); }

  private:
    std::unique_ptr<SimplifiedGsPath> m_pPath;
    bool m_pickSubEntities;
  };

  // The innermost picked object and its path when it is of the wanted class;
  // the reactor (stored in reactor) owns the path.
  static std::pair<OdDbObjectId, OdGiPathNode*> getEntity(OdDbDatabasePtr pDb, const OdGePoint3d& point,
                                                          OdGsView* pView, OdRxClass* pWanted,
                                                          std::unique_ptr<OdGsSelectionReactor>& reactor);

  // The hit of the cursor's ray on the picked entity. The trailing integer
  // has no effect on the pick.
  static bool getPointOnEntity(OdDbDatabasePtr pDb, const OdGePoint3d& point, OdGsView* pView, OdGePoint3d& hit,
                               OdDbEntityPtr& pEntity, OdGeVector3d& normal, OdGsMarker& marker,
                               OdDbObjectId& materialOwner, int unused);
  static bool getPointOnEntity(OdDbDatabasePtr pDb, const OdGePoint3d& point, OdGsView* pView, OdGePoint3d& hit,
                               OdDbEntityPtr& pEntity, OdGeVector3d& normal, int unused);
  static bool getPointOnEntity(OdDbDatabasePtr pDb, const OdGePoint3d& point, OdGsView* pView, OdGePoint3d& hit,
                               int unused);
  // In the drawing's view (through the view system), with the given objects
  // and classes left out for the call.
  static bool getPointOnEntity(OdDbDatabasePtr pDb, const OdGePoint3d& point, OdGePoint3d& hit,
                               const OdDbObjectIdArray& excludedIds, const OdStringArray& excludedClassNames,
                               int unused);

  static bool customEntityIntersectRay(OdDbEntity* pEntity, const OdGeLinearEnt3d& ray, bool pickSubEntities,
                                       const OdGeMatrix3d& blockTransform, OdInt32& marker, OdGePoint3d& point,
                                       OdGeVector3d& normal, OdDbEntityPtr& pHitEntity, int unused);

  // A new filter of the given lists, installed as the application's filter 0.
  static PickableEntitiesFilterPtr makePickableEntitiesFilter(const OdDbObjectIdArray& excludedIds,
                                                              const OdStringArray& excludedClassNames);

  // The eye of a view: a parallel view's position; in a perspective view
  // where its projection puts it (for a view without that entry, target +
  // unit(position - target) * lens / 42 * the field's diagonal).
  static OdGePoint3d viewEyePoint(const OdGsView* pView);
  // The cursor's ray through a world point: from the eye in a perspective
  // view, along the view direction from the view's plane in a parallel one.
  static OdGeLine3d pickRay(const OdGsView* pView, const OdGePoint3d& point);

  // The pick box round a world point, in device coordinates.
  static void pickRectangle(OdDbDatabase* pDb, OdGsView* pView, const OdGePoint3d& point, OdGsDCPoint corners[2]);
};

#endif
