#include "kvnDbBox.h"
#include "kvnTerrainParents.h"

#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnTextureSpace.h"

#include "OdRxClass.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Vec.hxx>

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbBox, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

namespace {

const std::vector<kvnSolidParameter>& boxTable()
{
  static const std::vector<kvnSolidParameter> table = {
    {OD_T("Height"), QT_TRANSLATE_NOOP("QObject", "Height"), 3.0, true, kvnDbBox::kMinLength},
    {OD_T("Length"), QT_TRANSLATE_NOOP("QObject", "Length"), 2.0, true, kvnDbBox::kMinLength},
    {OD_T("Width"), QT_TRANSLATE_NOOP("QObject", "Width"), 2.0, true, kvnDbBox::kMinLength},
  };
  return table;
}

} // namespace

kvnDbBox::kvnDbBox()
  : kvnParametricSolid(kvnSolidIfcData(OD_T("Box"), OD_T("CustomBox"), OD_T("KVNCUSTOMBOX")), boxTable())
{
}

const kvnDbBox::Traits& kvnDbBox::traits() const
{
  static const Traits t{"Box", L"kvnDbBox::Build", OD_T("box")};
  return t;
}

const std::vector<kvnSolidParameter>& kvnDbBox::table() const
{
  return boxTable();
}

void kvnDbBox::getParams(double& height, double& width, double& length) const
{
  const std::vector<double> v = parameterValues();
  height = v[0];
  length = v[1];
  width = v[2];
}

void kvnDbBox::setParams(const double& height, const double& width, const double& length, bool build)
{
  setParameterValues({height, length, width}, build);
}

TopoDS_Wire kvnDbBox::makePolygon(double centreX, double centreY, double sizeX, double sizeY, double z)
{
  BRepBuilderAPI_MakePolygon polygon;
  polygon.Add(gp_Pnt(centreX - sizeX / 2.0, centreY - sizeY / 2.0, z));
  polygon.Add(gp_Pnt(centreX - sizeX / 2.0, centreY + sizeY / 2.0, z));
  polygon.Add(gp_Pnt(centreX + sizeX / 2.0, centreY + sizeY / 2.0, z));
  polygon.Add(gp_Pnt(centreX + sizeX / 2.0, centreY - sizeY / 2.0, z));
  polygon.Close();
  polygon.Build();
  return polygon.Wire();
}

bool kvnDbBox::buildShape(kvnOCTextureManager& textures) const
{
  const TopoDS_Wire outline = makePolygon(0.0, 0.0, param(2), param(1), 0.0);
  const TopoDS_Shape face = BRepBuilderAPI_MakeFace(outline).Shape();
  BRepPrimAPI_MakePrism prism(face, gp_Vec(0, 0, 1) * param(0), false, true);
  prism.Build();
  if (!prism.IsDone())
    return false;
  textures.setMainShape(prism.Shape());
  if (!textures.AddAllFaces(prism.Shape()))
    return false;
  textures.setTexturedSpace(0, std::shared_ptr<kvnTextureSpace>());
  textures.setMaterialRefID(0);
  return true;
}

OdString kvnDbBox::getIniSectionName()
{
  return OD_T("kvnDbBox");
}

std::shared_ptr<kvnOCMaterialManager> kvnDbBox::createMaterialManager(OdDbDatabase* pDb)
{
  return kvnOCMaterialManager::createMaterialManager(
    pDb, getIniSectionName().toQString(),
    {{QStringLiteral("Box"), QObject::tr("Box"), QStringLiteral("Aluminium Circular Brushed"),
      QStringLiteral("Generic/Metals")}});
}
