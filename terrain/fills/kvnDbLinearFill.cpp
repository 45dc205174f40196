#include "kvnDbLinearFill.h"

#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbLinearFill, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbLinearFill"), OD_T("kvnDbLinearFill"))
