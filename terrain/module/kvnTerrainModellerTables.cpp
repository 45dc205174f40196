/*
 * Builds the lists that start-up and unload work from: the module's classes, their property-source
 * factories, and its commands in adding and removing order. The class and source tables are
 * derived from kvnTerrainKindTable, so a class registered there reaches them without further
 * edits. Those tables are built on first use and then kept, while kvnTerrainCommands makes a new
 * set at each call. The removing order starts from the adding order, so a name added or moved
 * there carries over to both.
 */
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

#include "kvnBorderCommands.h"
#include "kvnBuildingsCommands.h"
#include "kvnDimensionsCommands.h"
#include "kvnExchangeCommands.h"
#include "kvnFencesCommands.h"
#include "kvnFillsCommands.h"
#include "kvnInvalidateEntityCommand.h"
#include "kvnPatiosCommands.h"
#include "kvnPlaceObjectsCommands.h"
#include "kvnPoolsCommands.h"
#include "kvnProfileSolidsCommands.h"
#include "kvnRoadsCommands.h"
#include "kvnSiteObjectsCommands.h"
#include "kvnSolidsCommands.h"
#include "kvnWallsCommands.h"
#include "kvnZonesCommands.h"

#include <algorithm>
#include <utility>

const std::vector<kvnSiteKindEntry>& kvnTerrainKindTable()
{
  // The lambda runs once, on the first call, even when several threads make it; later calls return
  // the same vector, so references into it stay good until the process ends.
  static const std::vector<kvnSiteKindEntry> rows = [] {
    kvnSiteKindTable table;
    // Registered by kvnDbCore: one description per process.
    table.addNamed("GripAppDataWrapper");
    table.addNamed("GenericGripData");
    table.add<kvnDbEntitiesReactor>("kvnDbEntitiesReactor");
    // The order of these calls does not place the classes named in inOrder below. A class that is
    // the parent of a named one must be named there too, ahead of its child, because a class left
    // out lands after them.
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
    // One row per entry in the same order, so walking the rows backwards gives the unload order.
    // An entry with a null rxInit still gets its row, with registeredHere false: test the flag
    // before calling through the pointer.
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
    // Flattens the factories: a class with three gives three neighbouring rows of the same
    // className, and a class with none gives no row.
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

std::unique_ptr<kvnSiteCommandSet> kvnTerrainCommands()
{
  auto commands = std::make_unique<kvnSiteCommandSet>();
  // The order of filling the set is not the stack order of the commands named in
  // kvnTerrainCommandsAdded; that list decides it.
  kvnAddBorderCommands(*commands);
  kvnAddZonesCommands(*commands);
  kvnAddWallsCommands(*commands);
  kvnAddSiteObjectsCommands(*commands);
  kvnAddBuildingsCommands(*commands);
  kvnAddPatiosCommands(*commands);
  commands->add<kvnInvalidateEntityCommand>();
  kvnAddPoolsCommands(*commands);
  kvnAddFillsCommands(*commands);
  kvnAddRoadsCommands(*commands);
  kvnAddSolidsCommands(*commands);
  kvnAddProfileSolidsCommands(*commands);
  kvnAddPlaceObjectsCommands(*commands);
  kvnAddFencesCommands(*commands);
  kvnAddExchangeCommands(*commands);
  kvnAddDimensionsCommands(*commands);
  return commands;
}

// The vector holds plain pointers and owns no command.
std::vector<kvnOdEdCommand*> kvnTerrainCommandsAdded(const kvnSiteCommandSet& commands)
{
  return commands.stacked({"contourline", "constraincurve", "border_create", "border_import", "border_refine",
                           "triangleinfo", "extractsection", "buildterrain", "wall", "Curb", "Hedge", "waterfall",
                           "Building", "Patio", "InvalidateEntity", "Patio_Detach", "Patio_Attach", "Swimpool",
                           "LinearFill", "AreaFill", "SwimpoolHopper", "SwimpoolEdge", "xzone", "gridterrainzone",
                           "radialterrainzone", "offsetterrainzone", "SelectBorder",
                           "ShowKeywords", "Pond", "extrude_vertical", "Stair", "Sweep", "Revolve", "Road",
                           "RoadJunction", "Prism", "Cone", "Sphere", "Torus", "Ramp", "PlaceObjectOnSurface", "Box",
                           "Cylinder", "CuttingShape", "RecalcEntityPlaceObjects", "Fence", "FenceGate",
                           "vozizazoconvert", "vozizazoexport", "legend", "exportBom", "mazecreate", "dimlinear",
                           "rectangle"});
}

// With Swimpool, LinearFill, AreaFill, SwimpoolHopper added in that order, the result runs
// LinearFill, AreaFill, Swimpool, SwimpoolHopper. Pass the set used for adding, since a fresh one
// holds other command objects.
std::vector<kvnOdEdCommand*> kvnTerrainCommandsRemoved(const kvnSiteCommandSet& commands)
{
  // The adding order, but for the first of each pair, taken off right after the second.
  static const std::pair<const char*, const char*> kTakenOffAfter[] = {{"Swimpool", "AreaFill"}};
  std::vector<kvnOdEdCommand*> order = kvnTerrainCommandsAdded(commands);
  // Captures the vector by reference, so a search made after the erase sees the shortened list.
  const auto named = [&order](const char* name) {
    return std::find_if(order.begin(), order.end(),
                        [name](kvnOdEdCommand* c) { return c->globalName() == OdString(name); });
  };
  for (const auto& pair : kTakenOffAfter)
  {
    const auto moved = named(pair.first);
    if (moved == order.end())
      continue;
    // The pointer is copied out first because erase invalidates the iterator.
    kvnOdEdCommand* command = *moved;
    order.erase(moved);
    const auto after = named(pair.second);
    // Without the second command of the pair, the moved one goes to the end rather than being
    // lost.
    order.insert(after == order.end() ? order.end() : after + 1, command);
  }
  return order;
}
