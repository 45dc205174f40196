/*
 * Gives the solid-placing commands their starting numbers and panel rows, and decides where ramps
 * and boxes land. The cylinder, prism, ramp, sphere, torus and box commands each keep one static
 * set of values, and their rows point straight into it, so an edit through a row is seen by later
 * runs too. The box can also take its height from the terrain. The last function registers the
 * commands with the site's command set.
 */
#include "kvnSolidsCommands.h"

#include "kvnSiteCommandSet.h"

#include "kvnDbBorder.h"

#include <QtGlobal>

// The set is static, so it outlives the command object and the pointers handed out by rows() stay
// valid. The numbers start in metres, and the unit is kept beside them.
kvnCylinderCommand::Values& kvnCylinderCommand::values()
{
  static Values v{2.0, 2.0, 0.0, OdDb::kUnitsMeters};
  return v;
}

std::vector<kvnSolidCommand::Row> kvnCylinderCommand::rows() const
{
  Values& v = values();
  // The last number of the size rows follows the order of the kind's table in
  // kvnSolidKindTables.cpp, here Height 0 and Radius 1. If one order changes, the other has to
  // follow. Elevation is not in that table and carries kElevation instead.
  return {
    {OD_T("Height"), "Height", QT_TRANSLATE_NOOP("QObject", "Height"), Row::Length, &v.height, 0},
    {OD_T("Radius"), "Radius", QT_TRANSLATE_NOOP("QObject", "Radius"), Row::Length, &v.radius, 1},
    {OD_T("Elevation"), "Elevation", QT_TRANSLATE_NOOP("QObject", "Elevation"), Row::Length, &v.elevation, Row::kElevation},
  };
}

kvnPrismCommand::Values& kvnPrismCommand::values()
{
  // The number of sides is held as the double 4.0, because a row points to a double whatever its
  // kind.
  static Values v{2.0, 1.0, 4.0, 0.0, OdDb::kUnitsMeters};
  return v;
}

std::vector<kvnSolidCommand::Row> kvnPrismCommand::rows() const
{
  Values& v = values();
  return {
    {OD_T("Height"), "Height", QT_TRANSLATE_NOOP("QObject", "Height"), Row::Length, &v.height, 0},
    {OD_T("SideLength"), "SideLength", QT_TRANSLATE_NOOP("QObject", "Side Length"), Row::Length, &v.sideLength, 1},
    {OD_T("SidesNumber"), "SidesNumber", QT_TRANSLATE_NOOP("QObject", "SidesNumber"), Row::Count, &v.sidesNumber, 2},
    {OD_T("Elevation"), "Elevation", QT_TRANSLATE_NOOP("QObject", "Elevation"), Row::Length, &v.elevation, Row::kElevation},
  };
}

kvnRampCommand::Values& kvnRampCommand::values()
{
  static Values v{2.0, 3.0, 0.0, 1.0, 0.0, OdDb::kUnitsMeters};
  return v;
}

std::vector<kvnSolidCommand::Row> kvnRampCommand::rows() const
{
  Values& v = values();
  // Width comes before Length here, as in the ramp's table, unlike the box, which starts with
  // Height.
  return {
    {OD_T("Width"), "Width", QT_TRANSLATE_NOOP("QObject", "Width"), Row::Length, &v.width, 0},
    {OD_T("Length"), "Length", QT_TRANSLATE_NOOP("QObject", "Length"), Row::Length, &v.length, 1},
    {OD_T("Height_1"), "Height_1", QT_TRANSLATE_NOOP("QObject", "Height 1"), Row::Length, &v.height1, 2},
    {OD_T("Height_2"), "Height_2", QT_TRANSLATE_NOOP("QObject", "Height 2"), Row::Length, &v.height2, 3},
    {OD_T("Elevation"), "Elevation", QT_TRANSLATE_NOOP("QObject", "Elevation"), Row::Length, &v.elevation, Row::kElevation},
  };
}

kvnSphereCommand::Values& kvnSphereCommand::values()
{
  static Values v{2.0, 0.0, OdDb::kUnitsMeters};
  return v;
}

std::vector<kvnSolidCommand::Row> kvnSphereCommand::rows() const
{
  Values& v = values();
  return {
    {OD_T("Radius"), "Radius", QT_TRANSLATE_NOOP("QObject", "Radius"), Row::Length, &v.radius, 0},
    {OD_T("Elevation"), "Elevation", QT_TRANSLATE_NOOP("QObject", "Elevation"), Row::Length, &v.elevation, Row::kElevation},
  };
}

kvnTorusCommand::Values& kvnTorusCommand::values()
{
  static Values v{2.0, 0.5, 0.0, OdDb::kUnitsMeters};
  return v;
}

std::vector<kvnSolidCommand::Row> kvnTorusCommand::rows() const
{
  Values& v = values();
  return {
    {OD_T("Radius_1"), "Radius_1", QT_TRANSLATE_NOOP("QObject", "Radius 1"), Row::Length, &v.radius1, 0},
    {OD_T("Radius_2"), "Radius_2", QT_TRANSLATE_NOOP("QObject", "Radius 2"), Row::Length, &v.radius2, 1},
    {OD_T("Elevation"), "Elevation", QT_TRANSLATE_NOOP("QObject", "Elevation"), Row::Length, &v.elevation, Row::kElevation},
  };
}

kvnBoxCommand::Values& kvnBoxCommand::values()
{
  // These are the command's own starting numbers, separate from the initial values in the kind's
  // table.
  static Values v{3.0, 2.0, 2.0, 0.0, 1.0, OdDb::kUnitsMeters};
  return v;
}

std::vector<kvnSolidCommand::Row> kvnBoxCommand::rows() const
{
  Values& v = values();
  // The Flag row also points to a double: 0.0 means off, and another value makes the box follow
  // the terrain.
  return {
    {OD_T("Height"), "Height", QT_TRANSLATE_NOOP("QObject", "Height"), Row::Length, &v.height, 0},
    {OD_T("Length"), "Length", QT_TRANSLATE_NOOP("QObject", "Length"), Row::Length, &v.length, 1},
    {OD_T("Width"), "Width", QT_TRANSLATE_NOOP("QObject", "Width"), Row::Length, &v.width, 2},
    {OD_T("Elevation"), "Elevation", QT_TRANSLATE_NOOP("QObject", "Elevation"), Row::Length, &v.elevation, Row::kElevation},
    {OD_T("Elevation_From_Terrain"), "", QT_TRANSLATE_NOOP("QObject", "Elevation from Terrain"), Row::Flag, &v.elevationFromTerrain, -2},
  };
}

// Passes the picked point in both places and false for moved, so a ramp is placed from the picked
// point even when the tracked one differs. The call names the base class to avoid calling this
// override again.
OdGePoint3d kvnRampCommand::placedPoint(OdDbEntity* solid, const OdGePoint3d& picked, const OdGePoint3d&, bool) const
{
  return kvnSolidCommand::placedPoint(solid, picked, picked, false);
}

// Returns false with height 0.0 when the entity is not a box or the terrain option is off;
// otherwise the box itself looks up the terrain under the point in its drawing.
bool kvnBoxCommand::elevationAt(OdDbEntity* solid, const OdGePoint3d& point, double& height) const
{
  kvnDbBox* box = kvnDbBox::cast(solid).get();
  if (!box || values().elevationFromTerrain == 0.0)
  {
    height = 0.0;
    return false;
  }
  return box->getTerrainElevation(box->database(), point, height);
}

OdGePoint3d kvnBoxCommand::placedPoint(OdDbEntity* solid, const OdGePoint3d& picked, const OdGePoint3d& tracked,
                                       bool moved) const
{
  OdGePoint3d point = moved ? tracked : picked;
  const Values& v = values();
  if (v.elevationFromTerrain == 0.0)
  {
    // With the option off, the elevation is added to the point's own height: z 10 with elevation
    // 0.5 gives 10.5.
    point.z += v.elevation;
    return point;
  }
  double terrain = 0.0;
  // The terrain height replaces the point's z and is not added to it: terrain 12.5 with elevation
  // 0.5 gives 13.0, whatever z was picked. When no terrain height is found, z stays as it was.
  if (elevationAt(solid, point, terrain))
    point.z = terrain + v.elevation;
  return point;
}

void kvnBoxCommand::placed(OdDbEntity* solid) const
{
  // The box has to be in the drawing by now, since an entity not yet added has neither a database
  // nor an object id to pass on.
  kvnDbBorder::StaticAddToUpdateList(solid->database(), solid->objectId());
}

// Each command is registered by its type alone, so a new command class needs a line here to join
// the set.
void kvnAddSolidsCommands(kvnSiteCommandSet& commands)
{
  commands.add<kvnPrismCommand>();
  commands.add<kvnConeCommand>();
  commands.add<kvnSphereCommand>();
  commands.add<kvnTorusCommand>();
  commands.add<kvnRampCommand>();
  commands.add<kvnBoxCommand>();
  commands.add<kvnCylinderCommand>();
  commands.add<kvnRectangleCommand>();
}
