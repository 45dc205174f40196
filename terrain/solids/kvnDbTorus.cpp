/*
 * Builds a full ring from two numbers in kindTable's order, the ring radius first and the tube
 * radius second.
 */
#include "kvnDbTorus.h"
#include "kvnTerrainParents.h"

#include "OdRxClass.h"

#include <BRepPrimAPI_MakeTorus.hxx>
#include <gp_Ax2.hxx>

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbTorus, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

const std::vector<kvnSolidParameter>& kvnDbTorus::kindTable()
{
  static const std::vector<kvnSolidParameter> table = {
    {OD_T("Radius_1"), QT_TRANSLATE_NOOP("QObject", "Radius 1"), 6.0, true, kvnDbTorus::kMinLength},
    {OD_T("Radius_2"), QT_TRANSLATE_NOOP("QObject", "Radius 2"), 1.0, true, kvnDbTorus::kMinLength},
  };
  return table;
}

bool kvnDbTorus::buildShape(kvnOCTextureManager& textures) const
{
  // The initial 6 and 1 give an outer radius of 7, a hole of radius 5 and a height from -1 to 1
  // about the base point.
  const TopoDS_Shape solid =
    BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), param(0), param(1)).Shape();
  return kvnSolidOneFaceGroup(textures, solid);
}
