#include "kvnDbTorus.h"
#include "kvnTerrainParents.h"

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

kvnDbTorus::kvnDbTorus() : kvnSolidKind(torusTable())
{
}

void kvnDbTorus::getParams(double& radius1, double& radius2) const
{
  unpackParameters(radius1, radius2);
}

void kvnDbTorus::setParams(const double& radius1, const double& radius2, bool build)
{
  setParameterValues({radius1, radius2}, build);
}

bool kvnDbTorus::buildShape(kvnOCTextureManager& textures) const
{
  const TopoDS_Shape solid =
    BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), param(0), param(1)).Shape();
  return kvnSolidOneFaceGroup(textures, solid);
}
