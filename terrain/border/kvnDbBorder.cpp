#include "kvnDbBorder.h"

#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbBorder, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbBorder"), OD_T("kvnDbBorder"))
