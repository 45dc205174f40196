/*
 * Builds a whole sphere from a single number, the radius, centred on the local origin.
 */
#include "kvnDbSphere.h"
#include "kvnTerrainParents.h"

#include "OdRxClass.h"

#include <BRepPrimAPI_MakeSphere.hxx>
#include <gp_Ax2.hxx>

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbSphere, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

const std::vector<kvnSolidParameter>& kvnDbSphere::kindTable()
{
  static const std::vector<kvnSolidParameter> table = {
    {OD_T("Radius"), QT_TRANSLATE_NOOP("QObject", "Radius"), 2.0, true, kvnDbSphere::kMinLength},
  };
  return table;
}

bool kvnDbSphere::buildShape(kvnOCTextureManager& textures) const
{
  // With the initial radius of 2 the solid reaches from -2 to 2 along local Z, so half of it lies
  // below the base point.
  const TopoDS_Shape solid = BRepPrimAPI_MakeSphere(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), param(0)).Shape();
  return kvnSolidOneFaceGroup(textures, solid);
}
