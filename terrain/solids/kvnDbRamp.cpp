#include "kvnDbRamp.h"
#include "kvnTerrainParents.h"

#include "kvnOCTextureManager.h"
#include "kvnTextureSpace.h"
#include "kvnFieldEntityUnitTransform.h"

#include "OdRxClass.h"

#include <BRepPrimAPI_MakeWedge.hxx>
#include <gp_Ax2.hxx>

#include <QObject>

#include <algorithm>
#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbRamp, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

const std::vector<kvnSolidParameter>& kvnDbRamp::kindTable()
{
  static const std::vector<kvnSolidParameter> table = {
    {OD_T("Width"), QT_TRANSLATE_NOOP("QObject", "Width"), 2.0, true, kvnDbRamp::kMinLength},
    {OD_T("Length"), QT_TRANSLATE_NOOP("QObject", "Length"), 4.0, true, kvnDbRamp::kMinLength},
    {OD_T("Height_1"), QT_TRANSLATE_NOOP("QObject", "Height 1"), 1.0, true, kvnDbRamp::kMinLength},
    {OD_T("Height_2"), QT_TRANSLATE_NOOP("QObject", "Height 2"), 3.0, true, kvnDbRamp::kMinLength},
  };
  return table;
}

bool kvnDbRamp::subWorldDraw(OdGiWorldDraw* pWd) const
{
  // Outside a drawing the ramp draws nothing.
  if (objectId().isNull())
    return true;
  return kvnParametricSolid::subWorldDraw(pWd);
}

bool kvnDbRamp::buildShape(kvnOCTextureManager& textures) const
{
  // The least height of an end is a centimetre in the drawing's unit.
  const double least = kvnFieldEntityUnitTransform::getDefaultDistance(database(), kMinLength);
  const double width = param(0), length = param(1);
  const double height1 = std::max(param(2), least), height2 = std::max(param(3), least);
  // The wedge from the corner at -X, -Y: its face at y = 0 is height 1 high,
  // the one at y = length height 2.
  const gp_Ax2 corner(gp_Pnt(-width / 2.0, -length / 2.0, 0.0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
  const TopoDS_Shape solid = BRepPrimAPI_MakeWedge(corner, width, length, height1, 0.0, 0.0, width, height2).Shape();
  textures.setMainShape(solid);
  // Up 0, down 1, vertical 2, sloped 3.
  if (!textures.SplitFaces2(solid))
    return false;
  for (int group : {0, 2, 3})
    textures.setTexturedSpace(group, std::make_shared<kvnTextureSpaceNormalized>(1, 1, 1, 1, 0, 0, true));
  textures.setTexturedSpace(1, std::shared_ptr<kvnTextureSpace>());
  textures.setMaterialRefID(0);
  return true;
}

std::shared_ptr<kvnOCMaterialManager> kvnDbRamp::createMaterialManager(OdDbDatabase* pDb)
{
  return kvnSolidMetalSlot(pDb, QStringLiteral("ramp"), kKindName);
}
