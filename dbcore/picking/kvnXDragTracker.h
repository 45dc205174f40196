#ifndef KVN_X_DRAG_TRACKER_H
#define KVN_X_DRAG_TRACKER_H

// Insertion of a block reference by dragging it to its place: a clone (not in
// the drawing) follows the cursor, stands on the surface under it or on the
// view's working plane, and takes the rotation, mirroring and uniform scale
// asked for; the inserted reference receives the clone's transform when the
// prompt ends. dragToInsertionPoint asks "Insertion Point" with it; on empty
// input, cancel or any error every object the insertion made is erased in one
// transaction, and the dragged id leaves the selection filter and the terrain
// border is unlocked on every way out.
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdEdCommandContext.h"
#include "OdEdInputTracker.h"
#include "OdGeMatrix3d.h"
#include "OdGePlane.h"
#include "OdGsModel.h"
#include "OdStaticRxObject.h"

#include <QString>

#include <functional>
#include <memory>

class kvnXDragTracker : public OdStaticRxObject<OdEdPointTracker>
{
public:
  // pDb: the drawing the clone takes its defaults from (the console's current
  // one when empty). noClone: the reference itself is dragged.
  kvnXDragTracker(const OdDbObjectId& entityId, OdDbDatabasePtr& pDb, bool noClone);
  ~kvnXDragTracker() override;

  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;
  void setValue(const OdGePoint3d& point) override;

  // Puts the copy at the point the prompt answered (a typed point moves no
  // cursor), on the surface under it in the view the prompt drew into, and
  // gives the inserted reference its transform.
  void place(const OdGePoint3d& point);

  void setRotationAngle(double radians) { m_rotation = radians; }
  void setScaleTransform(const OdGeMatrix3d& scale) { m_scale = scale; }
  // The normal of the mirror plane; a zero vector: no mirroring.
  void setMirrorAxis(const OdGeVector3d& axis) { m_mirrorAxis = axis; }
  const OdGeMatrix3d& insertionTransform() const { return m_insertion; }
  const OdGePlane& workingPlane() const { return m_plane; }
  OdDbEntity* dragEntity() const { return m_pDragEntity.get(); }
  bool dragsClone() const { return m_clone; }

private:
  void setReferenceTempVisibility(OdDb::Visibility visibility);
  void moveTo(const OdGePoint3d& point, OdGsView* pView);

  OdDbObjectId m_entityId;
  OdDbEntityPtr m_pDragEntity;
  OdGePlane m_plane;
  OdGsView* m_pView = nullptr;
  // The view of the last drag, kept past the prompt's end for the answer's pick.
  OdGsViewPtr m_pPickView;
  OdGsModelPtr m_pModel;
  OdGeMatrix3d m_insertion, m_scale, m_mirror;
  OdGeVector3d m_mirrorAxis;
  double m_rotation = 0.0;
  bool m_clone = false;
  bool m_locked = false;
};

// True when a point was given. False after empty input (emptyInput set) or
// any other failure; createdIds are erased then.
bool dragToInsertionPoint(OdEdCommandContext* pCtx, const OdDbObjectId& entityId, OdDbObjectIdArray createdIds,
                          bool& emptyInput);

namespace ns_placemodelex {
struct Data;
class MagicPanel;
}

// dragToInsertionPoint driven by the place-model options: the prompt starts
// again whenever the panel changes an option, and "Set by two points" asks for
// two points to measure the scale (their in-plane distance over the object's
// extent along them) or the rotation. The console's end-of-input clean-up runs
// before the created objects are erased.
bool dragToInsertionPointWithOptions(OdEdCommandContext* pCtx, const OdDbObjectId& entityId,
                                     OdDbObjectIdArray createdIds, bool& emptyInput,
                                     std::shared_ptr<ns_placemodelex::Data> data, ns_placemodelex::MagicPanel* pPanel);
inline bool placeModelLoop(OdEdCommandContext* pCtx, const OdDbObjectId& entityId, OdDbObjectIdArray createdIds,
                           bool& emptyInput, std::shared_ptr<ns_placemodelex::Data> data,
                           ns_placemodelex::MagicPanel* pPanel)
{
  return dragToInsertionPointWithOptions(pCtx, entityId, createdIds, emptyInput, data, pPanel);
}
inline bool dragToInsertionPointWithPanel(OdEdCommandContext* pCtx, const OdDbObjectId& entityId,
                                          OdDbObjectIdArray createdIds, bool& emptyInput,
                                          std::shared_ptr<ns_placemodelex::Data> data,
                                          ns_placemodelex::MagicPanel* pPanel)
{
  return dragToInsertionPointWithOptions(pCtx, entityId, createdIds, emptyInput, data, pPanel);
}

// Inserts the block at the preliminary transform, drags it to its place and
// turns it into an anonymous selectable group of its exploded contents. After
// empty input the follow-up command (when given) runs; a cancelled or empty
// drag leaves no group and no reference.
void insertBlockAsGroup(OdEdCommandContext* pCtx, const OdDbObjectId& blockRecordId, const OdGeMatrix3d& transform,
                        const QString& nextCommand);
inline void insertAsGroup(OdEdCommandContext* pCtx, const OdDbObjectId& blockRecordId, const OdGeMatrix3d& transform,
                          const QString& nextCommand)
{
  insertBlockAsGroup(pCtx, blockRecordId, transform, nextCommand);
}

#endif
