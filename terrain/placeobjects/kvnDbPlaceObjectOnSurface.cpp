#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnTerrainParents.h"

#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbPlaceObjectOnSurface, OdDbBlockReference, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))
