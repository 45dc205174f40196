#include "kvnDbConstrainCurve.h"

#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbConstrainCurve, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbConstrainCurve"), OD_T("kvnDbConstrainCurve"))
