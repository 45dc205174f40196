// The polyline tool's classes at the module's polyline call site: the two
// preview drawable classes, parent first, then the polyline property
// source under both class names; taken back in reverse. The keyword table
// and the texts of the polyline page and grip menu are made here, once,
// while the module loads.
#include "kvnDraftToolsRegistrations.h"

#include "OdDbXmlPropOdDbPolyline.h"
#include "kvnPolylineDrawables.h"
#include "kvnPolylineGripMenu.h"
#include "kvnPolylineInterfaces.h"

void registerPolylinePropertySource()
{
  PL::activityKeywordTable();
  PL::polylineGripMenuTexts();
  kvnDbPL::OdDbXmlPropOdDbPolyline::arcText();
  kvnDbPL::OdDbXmlPropOdDbPolyline::lineText();
  kvnDbPL::OdDbXmlPropOdDbPolyline::noSegmentText();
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
  kvnDbPL::registerPolylineSourceFactories();
}

void unregisterPolylinePropertySource()
{
  kvnDbPL::unregisterPolylineSourceFactories();
  PL::kvnLineSetDrawableBase::rxUninit();
  PL::kvnDrawableBase::rxUninit();
}
