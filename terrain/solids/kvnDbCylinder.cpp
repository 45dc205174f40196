#include "kvnDbCylinder.h"
#include "kvnTerrainParents.h"

#include "OdRxClass.h"

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbCylinder, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

namespace {

const std::vector<kvnSolidParameter>& cylinderTable()
{
  static const std::vector<kvnSolidParameter> table = {
    {OD_T("Height"), QT_TRANSLATE_NOOP("QObject", "Height"), 3.0, true, kvnDbCylinder::kMinLength},
    {OD_T("Radius"), QT_TRANSLATE_NOOP("QObject", "Radius"), 2.0, true, kvnDbCylinder::kMinLength},
  };
  return table;
}

} // namespace

kvnDbCylinder::kvnDbCylinder() : kvnSolidKind(cylinderTable())
{
}

void kvnDbCylinder::getParams(double& height, double& radius) const
{
  unpackParameters(height, radius);
}

void kvnDbCylinder::setParams(const double& height, const double& radius, bool build)
{
  setParameterValues({height, radius}, build);
}

bool kvnDbCylinder::buildShape(kvnOCTextureManager& textures) const
{
  const double height = param(0), radius = param(1);
  const TopoDS_Shape solid = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), radius, height).Shape();
  kvnSolidRoundGroups(textures, solid, height, radius);
  return true;
}
