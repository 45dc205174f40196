/*
 * Builds a box by drawing its bottom rectangle about the base point and raising it by the height.
 * The three numbers sit in one list in kindTable's order, and the other methods reach them by
 * position.
 */
#include "kvnDbBox.h"
#include "kvnTerrainParents.h"

#include "OdRxClass.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <TopoDS_Wire.hxx>

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbBox, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

const std::vector<kvnSolidParameter>& kvnDbBox::kindTable()
{
  static const std::vector<kvnSolidParameter> table = {
    {OD_T("Height"), QT_TRANSLATE_NOOP("QObject", "Height"), 3.0, true, kvnDbBox::kMinLength},
    {OD_T("Length"), QT_TRANSLATE_NOOP("QObject", "Length"), 2.0, true, kvnDbBox::kMinLength},
    {OD_T("Width"), QT_TRANSLATE_NOOP("QObject", "Width"), 2.0, true, kvnDbBox::kMinLength},
  };
  return table;
}

void kvnDbBox::getParams(double& height, double& width, double& length) const
{
  unpackParameters(height, length, width);
}

void kvnDbBox::setParams(const double& height, const double& width, const double& length, bool build)
{
  // The list holds length before width, the arguments the reverse: a box 3 high, 2 wide and 5 long
  // is stored as 3, 5, 2.
  setParameterValues({height, length, width}, build);
}

TopoDS_Wire kvnDbBox::makePolygon(double centreX, double centreY, double sizeX, double sizeY, double z)
{
  BRepBuilderAPI_MakePolygon polygon;
  // Clockwise seen from above, from the corner at -X, -Y. Sizes 2 and 4 about the origin span -1
  // to 1 and -2 to 2.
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
