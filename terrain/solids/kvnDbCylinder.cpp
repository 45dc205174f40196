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

kvnDbCylinder::kvnDbCylinder()
  : kvnSolidKind({"Cylinder", L"kvnDbCylinder::Build", OD_T("cylinder")},
                 kvnSolidIfcData(OD_T("Cylinder"), OD_T("CustomCylinder"), OD_T("KVNCUSTOMCYLINDER")), cylinderTable())
{
}

void kvnDbCylinder::getParams(double& height, double& radius) const
{
  const std::vector<double> v = parameterValues();
  height = v[0];
  radius = v[1];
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

OdString kvnDbCylinder::getIniSectionName()
{
  return OD_T("kvnDbCylinder");
}

std::shared_ptr<kvnOCMaterialManager> kvnDbCylinder::createMaterialManager(OdDbDatabase* pDb)
{
  return kvnSolidMetalSlot(pDb, getIniSectionName().toQString(), QT_TRANSLATE_NOOP("QObject", "Cylinder"));
}
