#include "kvnDbGridTerrainZone.h"

#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbGridTerrainZone, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbGridTerrainZone"), OD_T("kvnDbGridTerrainZone"))
