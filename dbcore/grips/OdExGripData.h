#ifndef OD_EX_GRIP_DATA_H
#define OD_EX_GRIP_DATA_H
// Grip and drag records of the grip manager: drawables the manager adds to
// its views, never stored in a drawing.
#include "OdDbGripData.h"
#include "OdDbSubentPath.h"
#include "OdGeVector3d.h"
#include "OdGiDrawable.h"
#include "OdRxObjectImpl.h"

#include <memory>

class OdBaseGripManager;
class OdGiCommonDraw;

// Grip status; the same numbers go to the grip callbacks as draw type.
enum OdExGripStatus
{
  kGripWarm = 0,
  kGripHover = 1,
  kGripHot = 2,
  kGripDragImage = 3
};

class OdExGripData : public OdGiDrawableImpl<OdGiDrawable>
{
public:
  static OdSmartPtr<OdExGripData> makeEntityGrip(const OdDbObjectId& id, const OdDbGripDataPtr& data,
                                                 const OdGePoint3d& point, OdBaseGripManager* owner, int index);
  static OdSmartPtr<OdExGripData> makeSubentGrip(const OdDbFullSubentPath& path, const OdDbGripDataPtr& data,
                                                 const OdGePoint3d& point, OdBaseGripManager* owner);

  // The point a dragged grip is drawn at (status 3 with flag 8 only).
  bool imagePoint(OdGePoint3d& point) const;
  // The grip's entity: the last object id of its path.
  OdDbStub* entityStub() const;

  int status = kGripWarm;
  bool invisible = false;
  bool shared = false;
  OdGePoint3d point;
  OdDbGripDataPtr gripData;
  OdDbFullSubentPath subentPath;
  OdBaseGripManager* owner = nullptr;
  // The drawable of the views that draws this grip (its entity's), while shown.
  OdGiDrawable* drawnBy = nullptr;
  // Its place in the manager's records (the order that breaks ties when
  // coincident grips are grouped): the record's entity, then the grip's
  // index among the record's grips.
  OdDbStub* recordKey = nullptr;
  OdUInt32 recordPlace = 0;
  // Its index in the manager's hover grid when the grid was built.
  OdUInt32 gridPlace = 0xFFFFFFFFu;

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;
};
typedef OdSmartPtr<OdExGripData> OdExGripDataPtr;
typedef OdArray<OdExGripDataPtr> OdExGripDataPtrArray;

class OdExGripDrag : public OdGiDrawableImpl<OdGiDrawable>
{
public:
  static OdSmartPtr<OdExGripDrag> makeEntityDrag(const OdDbObjectId& id, OdBaseGripManager* owner);
  static OdSmartPtr<OdExGripDrag> makeSubentDrag(const OdDbFullSubentPath& path, OdBaseGripManager* owner);

  // OdError_InvalidIndex on an empty path.
  OdDbObjectId draggedEntityId() const;
  bool hasSubentity(OdDbFullSubentPath* path = nullptr) const;

  void refreshClone();
  void dragTo(const OdGePoint3d& point);
  void applyMove(const OdGePoint3d& point);
  bool activeGripIndices(OdIntArray& indices) const;
  void beginEntityDrag();
  void endEntityDrag();
  void abortEntityDrag();
  virtual void drawCloneGrips(OdGiCommonDraw* pDraw) const;

  mutable bool cloneDrawn = false;
  mutable bool gripsInViewport = false;
  OdDbFullSubentPath subentPath;
  OdGiDrawablePtr clone;
  OdBaseGripManager* owner = nullptr;

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;

private:
  const OdExGripDataPtrArray* recordedGrips() const;
  OdGeVector3d offsetTo(const OdGePoint3d& point) const;
  void notifyDrag(int dragStatus, bool begin);
};
typedef OdSmartPtr<OdExGripDrag> OdExGripDragPtr;
typedef OdArray<OdExGripDragPtr> OdExGripDragPtrArray;

#endif
