/*
 * Builds a regular prism by placing the corners of its base on a circle and raising that outline
 * by the height. The side count is stored as a double beside the two lengths and turned into an
 * int when the shape is built.
 */
#include "kvnDbPrism.h"
#include "kvnTerrainParents.h"

#include "OdRxClass.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <TopoDS_Wire.hxx>

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbPrism, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

const std::vector<kvnSolidParameter>& kvnDbPrism::kindTable()
{
  static const std::vector<kvnSolidParameter> table = {
    {OD_T("Height"), QT_TRANSLATE_NOOP("QObject", "Height"), 3.0, true, kvnDbPrism::kMinLength},
    {OD_T("SideLength"), QT_TRANSLATE_NOOP("QObject", "Side Length"), 1.0, true, kvnDbPrism::kMinLength},
    {OD_T("SidesNumber"), QT_TRANSLATE_NOOP("QObject", "Sides Number"), 4, true, double(kvnDbPrism::kMinSides),
     kvnSolidParameter::Count, double(kvnDbPrism::kMaxSides)},
  };
  return table;
}

TopoDS_Wire kvnDbPrism::makePolygon(double centreX, double centreY, int sides, double sideLength, double z)
{
  // The circle's radius follows from half a side and half the step angle: 4 sides of 1 give 0.5 /
  // sin(45 degrees), about 0.707. There is no check on the count here; it has to be 3 or more.
  const double step = 2.0 * M_PI / sides;
  const double radius = (sideLength / 2.0) / std::sin(step / 2.0);
  BRepBuilderAPI_MakePolygon polygon;
  // Vertex k at k steps from +Y towards +X: the last one on +Y.
  for (int k = 1; k <= sides; ++k)
    polygon.Add(gp_Pnt(centreX + radius * std::sin(k * step), centreY + radius * std::cos(k * step), z));
  polygon.Close();
  polygon.Build();
  return polygon.Wire();
}

bool kvnDbPrism::buildShape(kvnOCTextureManager& textures) const
{
  return kvnSolidRaisedOutline(textures, makePolygon(0.0, 0.0, int(param(2)), param(1), 0.0), param(0));
}
