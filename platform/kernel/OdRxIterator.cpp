/*
 * Gives OdRxIterator its run-time class members, registered without a constructor.
 */
#include "OdRxIterator.h"

#include "OdRxClass.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdRxIterator, OdRxObject)
