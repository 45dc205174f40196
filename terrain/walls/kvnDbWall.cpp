#include "kvnDbWall.h"

#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbWall, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))
