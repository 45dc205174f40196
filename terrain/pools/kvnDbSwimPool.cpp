#include "kvnDbSwimPool.h"

#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbSwimPool, kvnTerrainPolyShapeParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbSwimPool"), OD_T("kvnDbSwimPool"))
