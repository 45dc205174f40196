#include "AnimationGripAppData.h"

#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

ODRX_CONS_DEFINE_MEMBERS(AnimationGripAppData, OdRxObject, RXIMPL_CONSTR);
