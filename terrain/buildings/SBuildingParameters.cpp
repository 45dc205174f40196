/*
 * Describes the parameters of a building once, as a table of rows, and lets that table drive the
 * defaults and the unit conversion. The roof and wall types have rows without a member, so
 * setDefaults assigns them itself, while validate limits two lengths without using the table.
 */
#include "SBuildingParameters.h"

#include "kvnFieldEntityUnitTransform.h"
#include "kvnSiteParameterTable.h"

#include "OdDbDatabase.h"

// Rows stand in filed order, so moving one would make existing records read into the wrong
// members. A row's name may differ from its member: AboveGround stands for UnderGround.
const std::array<kvnBuildingParameter, 14>& kvnBuildingParameters()
{
  using P = SBuildingParameters;
  using Row = kvnBuildingParameter;
  // Defaults in metres, the slope 30 degrees.
  static const std::array<Row, 14> table = {
    Row::elsewhere("RoofType"),
    Row::length("Elevation", &P::Elevation).publish().store("/Elevation"),
    Row::length("AboveGround", &P::UnderGround).publish().store("/UnderGround"),
    Row::length("HorizontalOffset", &P::HorizontalOffset).publish().store("/HorizontalOffset"),
    Row::length("RoofHeight", &P::RoofHeight).defaults(6.0).publish().store("/RoofHeight"),
    Row::length("WallTickness", &P::WallTickness).defaults(0.3).publish().store("/WallTickness"),
    Row::length("RoofOverhang", &P::RoofOverhang).defaults(1.0).publish().store("/RoofOverhang"),
    Row::angle("RoofSlopes", &P::RoofSlopes).defaults(0.5235987755982988).publish().store("/RoofSlopes"),
    Row::length("RoofTickness", &P::RoofTickness).defaults(0.1).publish().store("/RoofTickness"),
    Row::length("PlaneHeightBorder", &P::PlaneHeightBorder).defaults(0.2).publish().store("/PlaneHeightBorder"),
    Row::length("PlaneBordertickness", &P::PlaneBordertickness).defaults(0.3).publish()
      .store("/PlaneBordertickness"),
    Row::boolean("IsConstraint", &P::IsConstraint).defaults(1.0).sinceVersionKept(5).store("/IsConstraint"),
    Row::boolean("CreateFloor", &P::CreateFloor).defaults(1.0).sinceVersionKept(5).store("/CreateFloor"),
    Row::elsewhere("WallType"),
  };
  return table;
}

void SBuildingParameters::setDefaults(OdDbDatabasePtr database)
{
  RoofType = Pitches;
  WallType = WALL_TYPE_WALL;
  PillarFlags.clear();
  kvnSetParameterDefaults(database.get(), *this, kvnBuildingParameters());
}

void SBuildingParameters::validate(OdDbDatabasePtr database)
{
  // The limits are metres, brought to the drawing's unit: in a millimetre drawing the wall
  // thickness is kept within 50 and 1000.
  kvnFieldEntityUnitTransform::ValidateDistance(database.get(), WallTickness, 0.05, 1.0);
  kvnFieldEntityUnitTransform::ValidateDistance(database.get(), RoofHeight, 0.4, 100.0);
}

void SBuildingParameters::convertUnits(kvnFieldEntityUnitTransform& transform)
{
  // RoofSlopes is an angle row, so it stays in radians whatever the units.
  kvnConvertParameterLengths(transform, *this, kvnBuildingParameters());
}
