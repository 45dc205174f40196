#include "kvnDbBox.h"
#include "kvnTerrainParents.h"

#include "OdRxClass.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbBox, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

void kvnDbBox::getParams(double& height, double& width, double& length) const
{
  unpackParameters(height, length, width);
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
  return kvnSolidRaisedOutline(textures, makePolygon(0.0, 0.0, param(2), param(1), 0.0), param(0));
}
