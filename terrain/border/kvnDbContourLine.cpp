#include "kvnDbContourLine.h"

#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbContourLine, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbContourLine"), OD_T("kvnDbContourLine"))
