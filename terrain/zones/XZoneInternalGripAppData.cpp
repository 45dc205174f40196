/*
 * Supplies the ODA run-time class members of XZoneInternalGripAppData, with RXIMPL_CONSTR as its
 * pseudo-constructor.
 */
#include "XZoneInternalGripAppData.h"

#include "OdRxClass.h"

ODRX_CONS_DEFINE_MEMBERS(XZoneInternalGripAppData, OdRxObject, RXIMPL_CONSTR)
