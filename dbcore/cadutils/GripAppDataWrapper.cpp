/*
 * Gets the wrapper back from a grip's application data by exact class match, so a derived class
 * yields null.
 */
#include "GripAppDataWrapper.h"

#include "OdRxClass.h"

ODRX_CONS_DEFINE_MEMBERS(GripAppDataWrapper, OdRxObject, RXIMPL_CONSTR);

GripAppDataWrapper* GripAppDataWrapper::of(const OdDbGripData* grip)
{
  if (!grip || !grip->appData() || !desc() || grip->appDataOdRxClass() != desc())
    return nullptr;
  return static_cast<GripAppDataWrapper*>(grip->appData());
}
