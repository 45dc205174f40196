#include "OdPropServices.h"

#include "OdRxClass.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdPropServices, OdRxObject)
