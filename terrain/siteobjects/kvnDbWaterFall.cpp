#include "kvnDbWaterFall.h"

#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbWaterFall, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))
