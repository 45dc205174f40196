#include "OdDbPolylineGripPointsPE.h"

#include "OdRxClass.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbPolylineGripAppData, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbPolylineGripPointsPE, OdDbGripPointsPE)

void registerPolylineGripClasses()
{
  OdDbPolylineGripAppData::rxInit();
  OdDbPolylineGripPointsPE::rxInit();
}

void unregisterPolylineGripClasses()
{
  OdDbPolylineGripPointsPE::rxUninit();
  OdDbPolylineGripAppData::rxUninit();
}
