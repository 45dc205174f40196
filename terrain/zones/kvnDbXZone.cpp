#include "kvnDbXZone.h"
#include "kvnTerrainParents.h"

#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbXZone, kvnDbOffsetTerrainZone, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXZone"), OD_T("kvnDbXZone"))
