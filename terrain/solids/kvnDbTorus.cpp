#include "kvnDbTorus.h"
#include "kvnTerrainParents.h"

#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnTextureSpace.h"

#include "OdRxClass.h"

#include <BRepPrimAPI_MakeTorus.hxx>
#include <gp_Ax2.hxx>

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbTorus, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

namespace {

const std::vector<kvnSolidParameter>& torusTable()
{
  static const std::vector<kvnSolidParameter> table = {
    {OD_T("Radius_1"), QT_TRANSLATE_NOOP("QObject", "Radius 1"), 6.0, true, kvnDbTorus::kMinLength},
    {OD_T("Radius_2"), QT_TRANSLATE_NOOP("QObject", "Radius 2"), 1.0, true, kvnDbTorus::kMinLength},
  };
  return table;
}

} // namespace

kvnDbTorus::kvnDbTorus()
  : kvnParametricSolid(kvnSolidIfcData(OD_T("Torus"), OD_T("CustomTorus"), OD_T("KVNCUSTOMTORUS")), torusTable())
{
}

const kvnDbTorus::Traits& kvnDbTorus::traits() const
{
  static const Traits t{"Torus", L"kvnDbTorus::Build", OD_T("torus")};
  return t;
}

const std::vector<kvnSolidParameter>& kvnDbTorus::table() const
{
  return torusTable();
}

void kvnDbTorus::getParams(double& radius1, double& radius2) const
{
  const std::vector<double> v = parameterValues();
  radius1 = v[0];
  radius2 = v[1];
}

void kvnDbTorus::setParams(const double& radius1, const double& radius2, bool build)
{
  setParameterValues({radius1, radius2}, build);
}

bool kvnDbTorus::buildShape(kvnOCTextureManager& textures) const
{
  const TopoDS_Shape solid =
    BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), param(0), param(1)).Shape();
  textures.setMainShape(solid);
  if (!textures.AddAllFaces(solid))
    return false;
  textures.setTexturedSpace(0, std::shared_ptr<kvnTextureSpace>());
  textures.setMaterialRefID(0);
  return true;
}

OdString kvnDbTorus::getIniSectionName()
{
  return OD_T("kvnDbTorus");
}

std::shared_ptr<kvnOCMaterialManager> kvnDbTorus::createMaterialManager(OdDbDatabase* pDb)
{
  return kvnOCMaterialManager::createMaterialManager(
    pDb, getIniSectionName().toQString(),
    {{QStringLiteral("Torus"), QObject::tr("Torus"), QStringLiteral("Aluminium Circular Brushed"),
      QStringLiteral("Generic/Metals")}});
}
