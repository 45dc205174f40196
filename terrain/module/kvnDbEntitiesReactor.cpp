#include "kvnDbEntitiesReactor.h"
#include "kvnTerrainParents.h"

#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbEntitiesReactor, OdDbObject, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbEntitiesReactor"), OD_T("kvnDbEntitiesReactor"))
