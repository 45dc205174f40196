/*
 * Builds an upright cylinder from two numbers, height then radius, in the order kindTable sets.
 * The solid then goes through the same round grouping as the cone's.
 */
#include "kvnDbCylinder.h"
#include "kvnTerrainParents.h"

#include "OdRxClass.h"

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbCylinder, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

const std::vector<kvnSolidParameter>& kvnDbCylinder::kindTable()
{
  static const std::vector<kvnSolidParameter> table = {
    {OD_T("Height"), QT_TRANSLATE_NOOP("QObject", "Height"), 3.0, true, kvnDbCylinder::kMinLength},
    {OD_T("Radius"), QT_TRANSLATE_NOOP("QObject", "Radius"), 2.0, true, kvnDbCylinder::kMinLength},
  };
  return table;
}

bool kvnDbCylinder::buildShape(kvnOCTextureManager& textures) const
{
  // These positions are the rows of kindTable: reordering the table without changing them would
  // swap height and radius.
  const double height = param(0), radius = param(1);
  const TopoDS_Shape solid = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), radius, height).Shape();
  kvnSolidRoundGroups(textures, solid, height, radius);
  return true;
}
