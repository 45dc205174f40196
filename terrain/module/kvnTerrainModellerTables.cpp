#include "kvnTerrainModellerTables.h"

#include "kvnDbBorder.h"
#include "kvnDbContourLine.h"
#include "kvnDbGridTerrainZone.h"
#include "kvnDbRadialTerrainZone.h"
#include "kvnDbOffsetTerrainZone.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbXZone.h"
#include "XZoneInternalGripAppData.h"
#include "kvnDbEntitiesReactor.h"
#include "kvnDbWall.h"
#include "kvnDbCurb.h"
#include "kvnDbHedge.h"
#include "kvnDbWaterFall.h"
#include "kvnDbBuilding.h"
#include "kvnDbPatio.h"
#include "kvnDbSwimPool.h"
#include "kvnDbLinearFill.h"
#include "kvnDbAreaFill.h"
#include "kvnDbPond.h"
#include "kvnDbExtrude.h"
#include "kvnDbStair.h"
#include "kvnDbRevolve.h"
#include "kvnDbSweep.h"
#include "kvnDbRoad.h"
#include "kvnDbPrism.h"
#include "kvnDbCone.h"
#include "kvnDbSphere.h"
#include "kvnDbTorus.h"
#include "kvnDbRamp.h"
#include "kvnDbRoadJunction.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbBox.h"
#include "kvnDbCylinder.h"
#include "kvnDbCuttingShape.h"
#include "kvnDbFence.h"
#include "kvnObjectsLegend.h"
#include "OdDbXmlPropAreaFill.h"
#include "OdDbXmlPropBorder.h"
#include "OdDbXmlPropBox.h"
#include "OdDbXmlPropBuilding.h"
#include "OdDbXmlPropCone.h"
#include "OdDbXmlPropConstrainCurve.h"
#include "OdDbXmlPropContourLine.h"
#include "OdDbXmlPropCurb.h"
#include "OdDbXmlPropCuttingShape.h"
#include "OdDbXmlPropCylinder.h"
#include "OdDbXmlPropExtrude.h"
#include "OdDbXmlPropFence.h"
#include "OdDbXmlPropGridTerrainZone.h"
#include "OdDbXmlPropHedge.h"
#include "OdDbXmlPropLinearFill.h"
#include "OdDbXmlPropObjectsLegend.h"
#include "OdDbXmlPropOffsetTerrainZone.h"
#include "OdDbXmlPropPatio.h"
#include "OdDbXmlPropPlaceObjectOnSurface.h"
#include "OdDbXmlPropPond.h"
#include "OdDbXmlPropPrism.h"
#include "OdDbXmlPropRadialTerrainZone.h"
#include "OdDbXmlPropRamp.h"
#include "OdDbXmlPropRevolve.h"
#include "OdDbXmlPropRoad.h"
#include "OdDbXmlPropRoadJunction.h"
#include "OdDbXmlPropSphere.h"
#include "OdDbXmlPropStair.h"
#include "OdDbXmlPropSweep.h"
#include "OdDbXmlPropSwimPool.h"
#include "OdDbXmlPropTorus.h"
#include "OdDbXmlPropWall.h"
#include "OdDbXmlPropWaterFall.h"
#include "OdDbXmlPropXZone.h"
#include "OdDbXmlPropModify3D.h"

namespace {

template <class T>
void rxInitOf() { T::rxInit(); }
template <class T>
void rxUninitOf() { T::rxUninit(); }

} // namespace

const std::vector<kvnTerrainClassRow>& kvnTerrainClassTable()
{
  static const std::vector<kvnTerrainClassRow> rows = {
    // Registered by kvnDbCore: one description per process.
    {"GripAppDataWrapper", nullptr, nullptr, false},
    {"GenericGripData", nullptr, nullptr, false},
    {"kvnDbBorder", &rxInitOf<kvnDbBorder>, &rxUninitOf<kvnDbBorder>, true},
    {"kvnDbContourLine", &rxInitOf<kvnDbContourLine>, &rxUninitOf<kvnDbContourLine>, true},
    {"kvnDbGridTerrainZone", &rxInitOf<kvnDbGridTerrainZone>, &rxUninitOf<kvnDbGridTerrainZone>, true},
    {"kvnDbRadialTerrainZone", &rxInitOf<kvnDbRadialTerrainZone>, &rxUninitOf<kvnDbRadialTerrainZone>, true},
    {"kvnDbOffsetTerrainZone", &rxInitOf<kvnDbOffsetTerrainZone>, &rxUninitOf<kvnDbOffsetTerrainZone>, true},
    {"kvnDbConstrainCurve", &rxInitOf<kvnDbConstrainCurve>, &rxUninitOf<kvnDbConstrainCurve>, true},
    {"kvnDbXZone", &rxInitOf<kvnDbXZone>, &rxUninitOf<kvnDbXZone>, true},
    {"XZoneInternalGripAppData", &rxInitOf<XZoneInternalGripAppData>, &rxUninitOf<XZoneInternalGripAppData>, true},
    {"kvnDbEntitiesReactor", &rxInitOf<kvnDbEntitiesReactor>, &rxUninitOf<kvnDbEntitiesReactor>, true},
    {"kvnDbWall", &rxInitOf<kvnDbWall>, &rxUninitOf<kvnDbWall>, true},
    {"kvnDbCurb", &rxInitOf<kvnDbCurb>, &rxUninitOf<kvnDbCurb>, true},
    {"kvnDbHedge", &rxInitOf<kvnDbHedge>, &rxUninitOf<kvnDbHedge>, true},
    {"kvnDbWaterFall", &rxInitOf<kvnDbWaterFall>, &rxUninitOf<kvnDbWaterFall>, true},
    {"kvnDbBuilding", &rxInitOf<kvnDbBuilding>, &rxUninitOf<kvnDbBuilding>, true},
    {"kvnDbPatio", &rxInitOf<kvnDbPatio>, &rxUninitOf<kvnDbPatio>, true},
    {"kvnDbSwimPool", &rxInitOf<kvnDbSwimPool>, &rxUninitOf<kvnDbSwimPool>, true},
    {"kvnDbLinearFill", &rxInitOf<kvnDbLinearFill>, &rxUninitOf<kvnDbLinearFill>, true},
    {"kvnDbAreaFill", &rxInitOf<kvnDbAreaFill>, &rxUninitOf<kvnDbAreaFill>, true},
    {"kvnDbPond", &rxInitOf<kvnDbPond>, &rxUninitOf<kvnDbPond>, true},
    {"kvnDbExtrude", &rxInitOf<kvnDbExtrude>, &rxUninitOf<kvnDbExtrude>, true},
    {"kvnDbStair", &rxInitOf<kvnDbStair>, &rxUninitOf<kvnDbStair>, true},
    {"kvnDbRevolve", &rxInitOf<kvnDbRevolve>, &rxUninitOf<kvnDbRevolve>, true},
    {"kvnDbSweep", &rxInitOf<kvnDbSweep>, &rxUninitOf<kvnDbSweep>, true},
    {"kvnDbRoad", &rxInitOf<kvnDbRoad>, &rxUninitOf<kvnDbRoad>, true},
    {"kvnDbPrism", &rxInitOf<kvnDbPrism>, &rxUninitOf<kvnDbPrism>, true},
    {"kvnDbCone", &rxInitOf<kvnDbCone>, &rxUninitOf<kvnDbCone>, true},
    {"kvnDbSphere", &rxInitOf<kvnDbSphere>, &rxUninitOf<kvnDbSphere>, true},
    {"kvnDbTorus", &rxInitOf<kvnDbTorus>, &rxUninitOf<kvnDbTorus>, true},
    {"kvnDbRamp", &rxInitOf<kvnDbRamp>, &rxUninitOf<kvnDbRamp>, true},
    {"kvnDbRoadJunction", &rxInitOf<kvnDbRoadJunction>, &rxUninitOf<kvnDbRoadJunction>, true},
    {"kvnDbPlaceObjectOnSurface", &rxInitOf<kvnDbPlaceObjectOnSurface>, &rxUninitOf<kvnDbPlaceObjectOnSurface>, true},
    {"kvnDbBox", &rxInitOf<kvnDbBox>, &rxUninitOf<kvnDbBox>, true},
    {"kvnDbCylinder", &rxInitOf<kvnDbCylinder>, &rxUninitOf<kvnDbCylinder>, true},
    {"kvnDbCuttingShape", &rxInitOf<kvnDbCuttingShape>, &rxUninitOf<kvnDbCuttingShape>, true},
    {"kvnDbFence", &rxInitOf<kvnDbFence>, &rxUninitOf<kvnDbFence>, true},
    {"kvnObjectsLegend", &rxInitOf<kvnObjectsLegend>, &rxUninitOf<kvnObjectsLegend>, true},
  };
  return rows;
}

const std::vector<kvnTerrainSourceRow>& kvnTerrainSourceTable()
{
  static const std::vector<kvnTerrainSourceRow> rows = {
    {"kvnDbContourLine", &OdDbXmlPropContourLine::createObject},
    {"kvnDbConstrainCurve", &OdDbXmlPropConstrainCurve::createObject},
    {"kvnDbBorder", &OdDbXmlPropBorder::createObject},
    {"kvnDbBorder", &OdDbXmlPropBorderMaterial::createObject},
    {"kvnDbBorder", &OdDbXmlPropBorderBillOfMaterial::createObject},
    {"kvnDbBorder", &OdDbXmlPropBorderSpawner::createObject},
    {"kvnDbXZone", &OdDbXmlPropXZone::createObject},
    {"kvnDbXZone", &OdDbXmlPropXZoneMaterial::createObject},
    {"kvnDbXZone", &OdDbXmlPropXZoneBillOfMaterial::createObject},
    {"kvnDbXZone", &OdDbXmlPropXZoneSpawner::createObject},
    {"kvnDbGridTerrainZone", &OdDbXmlPropGridTerrainZone::createObject},
    {"kvnDbGridTerrainZone", &OdDbXmlPropGridTerrainZoneMaterial::createObject},
    {"kvnDbRadialTerrainZone", &OdDbXmlPropRadialTerrainZone::createObject},
    {"kvnDbRadialTerrainZone", &OdDbXmlPropRadialTerrainZoneMaterial::createObject},
    {"kvnDbOffsetTerrainZone", &OdDbXmlPropOffsetTerrainZone::createObject},
    {"kvnDbOffsetTerrainZone", &OdDbXmlPropOffsetTerrainZoneMaterial::createObject},
    {"kvnDbWall", &OdDbXmlPropWall::createObject},
    {"kvnDbWall", &OdDbXmlPropWallMaterial::createObject},
    {"kvnDbWall", &OdDbXmlPropWallBillOfMaterial::createObject},
    {"kvnDbWall", &OdDbXmlPropWallBimData::createObject},
    {"kvnDbCurb", &OdDbXmlPropCurb::createObject},
    {"kvnDbCurb", &OdDbXmlPropCurbMaterial::createObject},
    {"kvnDbCurb", &OdDbXmlPropCurbBillOfMaterial::createObject},
    {"kvnDbCurb", &OdDbXmlPropCurbBimData::createObject},
    {"kvnDbHedge", &OdDbXmlPropHedge::createObject},
    {"kvnDbHedge", &OdDbXmlPropHedgeMaterial::createObject},
    {"kvnDbHedge", &OdDbXmlPropHedgeBillOfMaterial::createObject},
    {"kvnDbHedge", &OdDbXmlPropHedgeSpawner::createObject},
    {"kvnDbWaterFall", &OdDbXmlPropWaterFall::createObject},
    {"kvnDbWaterFall", &OdDbXmlPropWaterFallMaterial::createObject},
    {"kvnDbBuilding", &OdDbXmlPropBuilding::createObject},
    {"kvnDbBuilding", &OdDbXmlPropBuildingRoof::createObject},
    {"kvnDbBuilding", &OdDbXmlPropBuildingMaterial::createObject},
    {"kvnDbBuilding", &OdDbXmlPropBuildingBillOfMaterial::createObject},
    {"kvnDbPatio", &OdDbXmlPropPatio::createObject},
    {"kvnDbPatio", &OdDbXmlPropPatioMaterial::createObject},
    {"kvnDbPatio", &OdDbXmlPropPatioBillOfMaterial::createObject},
    {"kvnDbSwimPool", &OdDbXmlPropSwimPool::createObject},
    {"kvnDbSwimPool", &OdDbXmlPropSwimPoolMaterial::createObject},
    {"kvnDbSwimPool", &OdDbXmlPropSwimPoolBillOfMaterial::createObject},
    {"kvnDbSwimPool", &OdDbXmlPropSwimPoolEdges::createObject},
    {"kvnDbLinearFill", &OdDbXmlPropLinearFill::createObject},
    {"kvnDbLinearFill", &OdDbXmlPropLinearFillReport::createObject},
    {"kvnDbAreaFill", &OdDbXmlPropAreaFill::createObject},
    {"kvnDbAreaFill", &OdDbXmlPropAreaFillMaterial::createObject},
    {"kvnDbAreaFill", &OdDbXmlPropAreaFillSpawner::createObject},
    {"kvnDbAreaFill", &OdDbXmlPropAreaFillReport::createObject},
    {"kvnDbPond", &OdDbXmlPropPond::createObject},
    {"kvnDbPond", &OdDbXmlPropPondMaterial::createObject},
    {"kvnDbPond", &OdDbXmlPropPondBillOfMaterial::createObject},
    {"kvnDbExtrude", &OdDbXmlPropExtrude::createObject},
    {"kvnDbExtrude", &OdDbXmlPropExtrudeMaterial::createObject},
    {"kvnDbStair", &OdDbXmlPropStair::createObject},
    {"kvnDbStair", &OdDbXmlPropStairMaterial::createObject},
    {"kvnDbStair", &OdDbXmlPropStairBillOfMaterial::createObject},
    {"kvnDbSweep", &OdDbXmlPropSweep::createObject},
    {"kvnDbSweep", &OdDbXmlPropSweepMaterial::createObject},
    {"kvnDbRevolve", &OdDbXmlPropRevolve::createObject},
    {"kvnDbRevolve", &OdDbXmlPropRevolveMaterial::createObject},
    {"kvnDbRoad", &OdDbXmlPropRoad::createObject},
    {"kvnDbRoad", &OdDbXmlPropRoadMaterial::createObject},
    {"kvnDbRoad", &OdDbXmlPropRoadBillOfMaterial::createObject},
    {"kvnDbPrism", &OdDbXmlPropPrism::createObject},
    {"kvnDbPrism", &OdDbXmlPropPrismMaterial::createObject},
    {"kvnDbCone", &OdDbXmlPropCone::createObject},
    {"kvnDbCone", &OdDbXmlPropConeMaterial::createObject},
    {"kvnDbSphere", &OdDbXmlPropSphere::createObject},
    {"kvnDbSphere", &OdDbXmlPropSphereMaterial::createObject},
    {"kvnDbTorus", &OdDbXmlPropTorus::createObject},
    {"kvnDbTorus", &OdDbXmlPropTorusMaterial::createObject},
    {"kvnDbRamp", &OdDbXmlPropRamp::createObject},
    {"kvnDbRamp", &OdDbXmlPropRampMaterial::createObject},
    {"kvnDbRoadJunction", &OdDbXmlPropRoadJunction::createObject},
    {"kvnDbRoadJunction", &OdDbXmlPropRoadJunctionMaterial::createObject},
    {"kvnDbPlaceObjectOnSurface", &OdDbXmlPropPlaceObjectOnSurface::createObject},
    {"kvnDbPlaceObjectOnSurface", &OdDbXmlPropModify3D::createObject},
    {"kvnDbBox", &OdDbXmlPropBox::createObject},
    {"kvnDbBox", &OdDbXmlPropBoxMaterial::createObject},
    {"kvnDbCylinder", &OdDbXmlPropCylinder::createObject},
    {"kvnDbCylinder", &OdDbXmlPropCylinderMaterial::createObject},
    {"kvnDbCuttingShape", &OdDbXmlPropCuttingShape::createObject},
    {"kvnDbFence", &OdDbXmlPropFence::createObject},
    {"kvnDbFence", &OdDbXmlPropFenceMaterial::createObject},
    {"kvnDbFence", &OdDbXmlPropFenceBillOfMaterial::createObject},
    {"kvnObjectsLegend", &OdDbXmlPropObjectsLegend::createObject},
  };
  return rows;
}

const std::vector<kvnTerrainCommandRow>& kvnTerrainCommandTable()
{
  // Member, adding position (0: built with the module, never added).
  static const std::vector<kvnTerrainCommandRow> rows = {
    {1, 1},  // contourline
    {2, 2},  // constraincurve
    {3, 3},  // border_create
    {4, 4},  // border_import
    {5, 5},  // border_refine
    {6, 6},  // triangleinfo
    {7, 7},  // extractsection
    {8, 8},  // buildterrain
    {9, 23},  // xzone
    {10, 9},  // wall
    {11, 10},  // Curb
    {12, 11},  // Hedge
    {13, 12},  // waterfall
    {14, 13},  // Building
    {15, 14},  // Patio
    {16, 0},  // Pool-Deck
    {17, 15},  // InvalidateEntity
    {18, 16},  // Patio_Detach
    {19, 17},  // Patio_Attach
    {20, 18},  // Swimpool
    {21, 19},  // LinearFill
    {22, 20},  // AreaFill
    {23, 21},  // SwimpoolHopper
    {24, 22},  // SwimpoolEdge
    {25, 0},  // gridterrainzone
    {26, 0},  // radialterrainzone
    {27, 0},  // offsetterrainzone
    {28, 24},  // SelectBorder
    {29, 25},  // ShowKeywords
    {30, 26},  // Pond
    {31, 31},  // Road
    {32, 32},  // RoadJunction
    {33, 33},  // Prism
    {34, 34},  // Cone
    {35, 35},  // Sphere
    {36, 36},  // Torus
    {37, 37},  // Ramp
    {38, 27},  // extrude_vertical
    {39, 29},  // Sweep
    {40, 30},  // Revolve
    {41, 28},  // Stair
    {42, 38},  // PlaceObjectOnSurface
    {43, 42},  // RecalcEntityPlaceObjects
    {44, 43},  // Fence
    {45, 44},  // FenceGate
    {46, 39},  // Box
    {47, 40},  // Cylinder
    {48, 41},  // CuttingShape
    {49, 45},  // vozizazoconvert
    {50, 46},  // vozizazoexport
    {51, 47},  // legend
    {52, 48},  // exportBom
    {53, 49},  // mazecreate
    {54, 50},  // dimlinear
    {55, 51},  // rectangle
  };
  return rows;
}
