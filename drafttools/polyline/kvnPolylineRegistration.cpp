// The polyline tool's classes at the module's polyline call site: the two
// preview drawable classes, parent first, taken back in reverse. The
// keyword table is made here, once, while the module loads.
#include "kvnDraftToolsRegistrations.h"

#include "kvnPolylineDrawables.h"
#include "kvnPolylineInterfaces.h"

void registerPolylinePropertySource()
{
  PL::activityKeywordTable();
  PL::kvnDrawableBase::rxInit();
  try
  {
    PL::kvnLineSetDrawableBase::rxInit();
  }
  catch (...)
  {
    PL::kvnDrawableBase::rxUninit();
    throw;
  }
}

void unregisterPolylinePropertySource()
{
  PL::kvnLineSetDrawableBase::rxUninit();
  PL::kvnDrawableBase::rxUninit();
}
