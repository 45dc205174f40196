#ifndef XZONE_INTERNAL_GRIP_APP_DATA_H
#define XZONE_INTERNAL_GRIP_APP_DATA_H

// The grip data of composite terrain zones.
// Its fields come with the composite zone.

#include "OdRxObject.h"

class XZoneInternalGripAppData : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(XZoneInternalGripAppData);

  XZoneInternalGripAppData() = default;
};
typedef OdSmartPtr<XZoneInternalGripAppData> XZoneInternalGripAppDataPtr;

#endif
