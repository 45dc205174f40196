#include "kvnTerrainModellerTables.h"

#include "kvnBorderKinds.h"
#include "kvnBuildingsKinds.h"
#include "kvnDbEntitiesReactor.h"
#include "kvnExchangeKinds.h"
#include "kvnFencesKinds.h"
#include "kvnFillsKinds.h"
#include "kvnPatiosKinds.h"
#include "kvnPlaceObjectsKinds.h"
#include "kvnPoolsKinds.h"
#include "kvnProfileSolidsKinds.h"
#include "kvnRoadsKinds.h"
#include "kvnSiteObjectsKinds.h"
#include "kvnSolidsKinds.h"
#include "kvnWallsKinds.h"
#include "kvnZonesKinds.h"

const std::vector<kvnSiteKindEntry>& kvnTerrainKindTable()
{
  static const std::vector<kvnSiteKindEntry> rows = [] {
    kvnSiteKindTable table;
    // Registered by kvnDbCore: one description per process.
    table.addNamed("GripAppDataWrapper");
    table.addNamed("GenericGripData");
    table.add<kvnDbEntitiesReactor>("kvnDbEntitiesReactor");
    kvnAddBorderKinds(table);
    kvnAddZonesKinds(table);
    kvnAddWallsKinds(table);
    kvnAddSiteObjectsKinds(table);
    kvnAddBuildingsKinds(table);
    kvnAddPatiosKinds(table);
    kvnAddPoolsKinds(table);
    kvnAddFillsKinds(table);
    kvnAddProfileSolidsKinds(table);
    kvnAddRoadsKinds(table);
    kvnAddSolidsKinds(table);
    kvnAddPlaceObjectsKinds(table);
    kvnAddFencesKinds(table);
    kvnAddExchangeKinds(table);
    // The order the classes are initialised in; a class it leaves out comes after them.
    return table.inOrder({"GripAppDataWrapper", "GenericGripData", "kvnDbBorder", "kvnDbContourLine",
                          "kvnDbGridTerrainZone", "kvnDbRadialTerrainZone", "kvnDbOffsetTerrainZone",
                          "kvnDbConstrainCurve", "kvnDbXZone", "XZoneInternalGripAppData", "kvnDbEntitiesReactor",
                          "kvnDbWall", "kvnDbCurb", "kvnDbHedge", "kvnDbWaterFall", "kvnDbBuilding", "kvnDbPatio",
                          "kvnDbSwimPool", "kvnDbLinearFill", "kvnDbAreaFill", "kvnDbPond", "kvnDbExtrude",
                          "kvnDbStair", "kvnDbRevolve", "kvnDbSweep", "kvnDbRoad", "kvnDbPrism", "kvnDbCone",
                          "kvnDbSphere", "kvnDbTorus", "kvnDbRamp", "kvnDbRoadJunction", "kvnDbPlaceObjectOnSurface",
                          "kvnDbBox", "kvnDbCylinder", "kvnDbCuttingShape", "kvnDbFence", "kvnObjectsLegend"});
  }();
  return rows;
}

const std::vector<kvnTerrainClassRow>& kvnTerrainClassTable()
{
  static const std::vector<kvnTerrainClassRow> rows = [] {
    std::vector<kvnTerrainClassRow> classes;
    for (const kvnSiteKindEntry& entry : kvnTerrainKindTable())
      classes.push_back({entry.className, entry.rxInit, entry.rxUninit, entry.rxInit != nullptr});
    return classes;
  }();
  return rows;
}

const std::vector<kvnTerrainSourceRow>& kvnTerrainSourceTable()
{
  static const std::vector<kvnTerrainSourceRow> rows = [] {
    std::vector<kvnTerrainSourceRow> sources;
    for (const kvnSiteKindEntry& entry : kvnTerrainKindTable())
      for (OdPropSourceFactory factory : entry.sources)
        sources.push_back({entry.className, factory});
    return sources;
  }();
  return rows;
}

std::vector<kvnSiteKind> kvnTerrainSiteKinds()
{
  std::vector<kvnSiteKind> kinds;
  for (const kvnSiteKindEntry& entry : kvnTerrainKindTable())
    if (entry.record)
      kinds.push_back(*entry.record);
  return kinds;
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
