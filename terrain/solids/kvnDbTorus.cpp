#include "kvnDbTorus.h"
#include "kvnTerrainParents.h"

#include "OdRxClass.h"

#include <BRepPrimAPI_MakeTorus.hxx>
#include <gp_Ax2.hxx>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbTorus, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

bool kvnDbTorus::buildShape(kvnOCTextureManager& textures) const
{
  const TopoDS_Shape solid =
    BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), param(0), param(1)).Shape();
  return kvnSolidOneFaceGroup(textures, solid);
}
