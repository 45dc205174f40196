#include "kvnDbCylinder.h"
#include "kvnTerrainParents.h"

#include "OdRxClass.h"

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbCylinder, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

bool kvnDbCylinder::buildShape(kvnOCTextureManager& textures) const
{
  const double height = param(0), radius = param(1);
  const TopoDS_Shape solid = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), radius, height).Shape();
  kvnSolidRoundGroups(textures, solid, height, radius);
  return true;
}
