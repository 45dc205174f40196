#include "kvnDbTorus.h"
#include "kvnTerrainParents.h"

#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbTorus, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))
