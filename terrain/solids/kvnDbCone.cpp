/*
 * Builds a cone, or a cylinder for nearly equal radii, from three numbers kept in kindTable's
 * order. The table limits the height alone; sized() holds the rules for the radii.
 */
#include "kvnDbCone.h"
#include "kvnTerrainParents.h"

#include "OdRxClass.h"

#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Precision.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbCone, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

const std::vector<kvnSolidParameter>& kvnDbCone::kindTable()
{
  // The radii carry no minimum because one of them may be zero, which gives a pointed cone.
  static const std::vector<kvnSolidParameter> table = {
    {OD_T("Height"), QT_TRANSLATE_NOOP("QObject", "Height"), 3.0, true, kvnDbCone::kMinHeight},
    {OD_T("RadiusTop"), QT_TRANSLATE_NOOP("QObject", "Radius Top"), 1.0, false, 0.0},
    {OD_T("RadiusBottom"), QT_TRANSLATE_NOOP("QObject", "Radius Bottom"), 4.0, false, 0.0},
  };
  return table;
}

double kvnDbCone::linearDeflection(OdDbDatabase* pDb)
{
  return kvnSolidLinearDeflection(pDb, 0.003);
}

bool kvnDbCone::sized() const
{
  // Top 0 with bottom 4 passes; 0 with 0 fails, as does a NaN or infinite number.
  const double top = param(1), bottom = param(2);
  // The modeller takes a zero or negative radius as it comes; no solid has one.
  return std::isfinite(param(0)) && std::isfinite(top) && std::isfinite(bottom) && top >= 0.0 && bottom >= 0.0 &&
         std::max(top, bottom) > Precision::Confusion();
}

bool kvnDbCone::buildShape(kvnOCTextureManager& textures) const
{
  const double height = param(0), top = param(1), bottom = param(2);
  const gp_Ax2 axes(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  TopoDS_Shape solid;
  // The cone maker needs two different radii. Radii 2.0 and 2.0005 become a cylinder of the top
  // radius, 2.0; radii 1 and 4 stay a cone.
  if (std::fabs(bottom - top) <= kCylinderTolerance)
    solid = BRepPrimAPI_MakeCylinder(axes, top, height).Shape();
  else
    solid = BRepPrimAPI_MakeCone(axes, bottom, top, height).Shape();
  kvnSolidRoundGroups(textures, solid, height, std::max(bottom, top));
  return true;
}
