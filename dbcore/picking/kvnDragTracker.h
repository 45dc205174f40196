#ifndef KVN_DRAG_TRACKER_H
#define KVN_DRAG_TRACKER_H

// The point tracker of a new entity placed with the mouse: the entity shows
// at the cursor as a transient copy moved by (cursor - base point), the cursor
// put down on the surface of what lies under it, then at the elevation a
// derived tracker asks for. Derived trackers rebuild the entity in subUpdate
// when the command's parameters change.
//
//   tracker->init(pEntity, basePoint);
//   point = pIO->getPoint(prompt, options, nullptr, OdString::kEmpty, tracker);
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdEdInputTracker.h"
#include "OdGeMatrix3d.h"
#include "OdGiDrawable.h"
#include "OdGsModel.h"

// Shows the dragged entity (which need not be in a database).
class kvnDragEntityDrawable : public OdGiDrawableImpl<OdGiDrawable>
{
public:
  OdDbDatabase* m_pDb = nullptr;
  OdDbEntityPtr m_pEntity;

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
};
typedef OdSmartPtr<kvnDragEntityDrawable> kvnDragEntityDrawablePtr;

class kvnDragTracker : public OdEdPointTracker
{
public:
  ODRX_DECLARE_MEMBERS(kvnDragTracker);
  kvnDragTracker() = default;
  ~kvnDragTracker() override;

  void init(OdDbEntityPtr pEntity, const OdGePoint3d& basePoint);
  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;
  void setValue(const OdGePoint3d& point) override;
  // Puts the point on the surface under it, then at the derived tracker's
  // elevation; true when it may have changed.
  virtual bool constrainPoint(OdGePoint3d& point);
  // Rebuilds the dragged entity for the command's current parameters.
  void update();

  OdDbEntityPtr getEntity() const;
  const OdGePoint3d& lastPoint() const { return m_lastPoint; }
  const OdGeMatrix3d& transform() const { return m_transform; }
  OdGsModel* model() const { return m_pModel.get(); }

protected:
  // Default: OdError(3); a tracker that is updated provides it.
  virtual void subUpdate(OdDbEntityPtr pEntity);
  // The elevation the tracker wants at the point (default: none).
  virtual bool getElevationAt(OdDbEntityPtr pEntity, OdGePoint3d point, double& elevation);

  kvnDragEntityDrawablePtr m_pDrawable;
  OdGeMatrix3d m_transform;
  OdGsModelPtr m_pModel;
  OdGePoint3d m_basePoint;
  OdGePoint3d m_lastPoint;
};
typedef OdSmartPtr<kvnDragTracker> kvnDragTrackerPtr;

#endif
