#include "kvnDbRadialTerrainZone.h"

#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbRadialTerrainZone, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbRadialTerrainZone"), OD_T("kvnDbRadialTerrainZone"))
