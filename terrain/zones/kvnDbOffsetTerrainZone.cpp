#include "kvnDbOffsetTerrainZone.h"

#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbOffsetTerrainZone, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbOffsetTerrainZone"), OD_T("kvnDbOffsetTerrainZone"))
