#ifndef OD_ED_POINT_TRACKER_WITH_SNAP_INFO_H
#define OD_ED_POINT_TRACKER_WITH_SNAP_INFO_H

// A point tracker that takes part in object snapping: it accepts or refuses
// each entity under the aperture, names the snap modes it wants for one, and
// receives the snap the manager found (point, mode, entity and marker).
#include "OdDbObjectId.h"
#include "OdEdInputTracker.h"
#include "OdGi.h"
#include "OdGePoint3d.h"

class OdDbEntity;

class OdEdPointTrackerWithSnapInfo : public OdEdPointTracker
{
public:
  ODRX_DECLARE_MEMBERS(OdEdPointTrackerWithSnapInfo);

  // What the snap manager wrote at its last query.
  struct SnapContext
  {
    bool bValid = false;           // a snap point was taken
    OdGePoint3d point;             // world coordinates
    int mode = 0;                  // the object snap mode it was taken under
    OdDbObjectId entId;            // the entity whose snap points were queried
    OdGsMarker marker = 0;         // its selection marker
  };
  SnapContext m_SnapContext;

  // Whether the entity may give snap points.
  virtual bool isTargetEntity(const OdDbEntity* pEnt) const = 0;
  // The object snap modes wanted for the entity, in the order they are queried.
  virtual void getSnapModes(const OdDbEntity* pEnt, OdArray<int>& snapModes) = 0;
};
typedef OdSmartPtr<OdEdPointTrackerWithSnapInfo> OdEdPointTrackerWithSnapInfoPtr;

#endif
