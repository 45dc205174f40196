#ifndef XZONE_INTERNAL_GRIP_APP_DATA_H
#define XZONE_INTERNAL_GRIP_APP_DATA_H

// The grip data of the combined terrain zone. A grip of the zone's own
// outline and rings carries its source grip (index -1); a grip of the central
// shape carries its index in the central entity's own grip list.

#include "OdDbGripData.h"
#include "OdRxObject.h"

class XZoneInternalGripAppData : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(XZoneInternalGripAppData);

  XZoneInternalGripAppData() = default;

  OdInt32 index = -1;
  OdDbGripDataPtr source;
};
typedef OdSmartPtr<XZoneInternalGripAppData> XZoneInternalGripAppDataPtr;

#endif
